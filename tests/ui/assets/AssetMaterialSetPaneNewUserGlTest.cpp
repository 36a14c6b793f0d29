// The material-set pane in the program's own window, as a new user meets it: two bark images imported as
// materials, a set of both made with weights 1 and 3 in the Material Sets dock, the set dropped on the
// trunk by the pane's drag button, and the drop undone with Ctrl+Z.

#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/assets/AssetPaneTestSupport.h"
#include "tests/ui/assets/PointerDrag.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/AssetMaterialSetPaneForm.h"
#include "ui/assets/CAssetAddRemoveDialog.h"
#include "ui/assets/CAssetMaterialSetPane.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QDrag>
#include <QLineEdit>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class AssetMaterialSetPaneNewUser : public dvtest::SampleWindowTest
{
protected:
    // A click on the main window's dock tab of the title; false without one.
    static bool ClickDockTab(MainWindow& cWindow, const QString& strTitle)
    {
        int nTab = -1;
        QTabBar* pBar = dvtest::DockTabs(cWindow, strTitle, nTab);
        if (pBar == nullptr)
            return false;
        QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nTab).center());
        return pBar->currentIndex() == nTab;
    }
};
} // namespace

TEST_F(AssetMaterialSetPaneNewUser, MakesASetOfTwoBarksDropsItOnTheTrunkAndUndoesTheDrop)
{
    dvtest::XTestPointer& cPointer = *m_pPointer;
    CTreeWindow* pTree = m_pTree;
    MainWindow& cWindow = *m_pWindow;
    CTreeModel& cModel = pTree->GetModel();

    // File > Import material asset..., twice.
    dvtest::TempDir cDir;
    ASSERT_TRUE(
        ImportMaterialFromTexture(cWindow, "plants/bark_furrowed.png", cDir.Path(), "bark_Color.png"));
    ASSERT_TRUE(ImportMaterialFromTexture(cWindow, "plants/bark_pale.png", cDir.Path(), "pale_Color.png"));
    const int nBark = dvtest::MaterialIdNamed(cModel, "bark");
    const int nPale = dvtest::MaterialIdNamed(cModel, "pale");
    ASSERT_NE(-1, nBark);
    ASSERT_NE(-1, nPale);

    // The Material Sets tab, its dock floated at its form's size.
    ASSERT_TRUE(ClickDockTab(cWindow, "Material Sets"));
    CAssetMaterialSetPane& cPane = *cWindow.GetMaterialSetPane();
    Ui_AssetMaterialSetPane& u = *cPane.GetForm();
    EXPECT_EQ("No material sets", u.m_pwNameCombo->currentText().toStdString());
    cPane.setFloating(true);
    cPane.move(760, 40);
    cPane.resize(425, 686);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cPane));
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cPane.height() == 686 && cPane.width() == 425; }));
    ASSERT_TRUE(Activate(cPane));

    // "+/-", "Add new", OK: a set.
    {
        dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cDriver(
            [](CAssetAddRemoveDialog& cDialog)
            {
                QTest::mouseClick(cDialog.findChild<QPushButton*>("m_pwAdd"), Qt::LeftButton);
                QTest::mouseClick(cDialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
            });
        QTest::mouseClick(u.m_pwAddRemove, Qt::LeftButton);
        ASSERT_TRUE(cDriver.Acted());
    }
    ASSERT_EQ("Material Set", u.m_pwNameCombo->currentText().toStdString());
    const CAssets::SMaterial* pSet =
        &cModel.GetAssets()->Materials()[static_cast<size_t>(cPane.GetCurrentSet())];
    const int nSet = pSet->m_nId;
    ASSERT_TRUE(pSet->m_bGroup);

    // "Add" twice; the second member becomes the pale bark with the weight 3, typed.
    QTest::mouseClick(u.m_pAddChild, Qt::LeftButton);
    QTest::mouseClick(u.m_pAddChild, Qt::LeftButton);
    ASSERT_EQ(2u, cPane.GetChildren().size());
    QApplication::processEvents();
    Ui_MaterialGroupChild& r = cPane.GetChildren()[1]->Form();
    ASSERT_TRUE(dvtest::StepListTo(r.m_pMaterial, r.m_pMaterial->findText("pale")));
    // The rows were made again by the choice: the second row is that of the pale bark.
    Ui_MaterialGroupChild& rPale = cPane.GetChildren()[1]->Form();
    QTest::mouseClick(rPale.m_pWeight->findChild<QLineEdit*>(), Qt::LeftButton);
    // The keys go to the focused box.
    QTest::keyClick(rPale.m_pWeight, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(rPale.m_pWeight, "3");
    QTest::keyClick(rPale.m_pWeight, Qt::Key_Return);
    pSet = cModel.GetAssets()->FindMaterial(nSet);
    ASSERT_NE(nullptr, pSet);
    ASSERT_EQ(2u, pSet->m_vChildren.size());
    EXPECT_EQ(nBark, pSet->m_vChildren[0].m_nMaterialId);
    EXPECT_FLOAT_EQ(1.0f, pSet->m_vChildren[0].m_fWeight);
    EXPECT_EQ(nPale, pSet->m_vChildren[1].m_nMaterialId);
    EXPECT_FLOAT_EQ(3.0f, pSet->m_vChildren[1].m_fWeight);
    cWindow.OnIdle();
    EXPECT_EQ("Undo child material change", cWindow.actionUndo->text());

    // The pointer parked off the pane: left over one of its controls it would light it in the grab.
    const QPoint cAway = cPane.mapToGlobal(QPoint(-40, cPane.height() + 20));
    ASSERT_TRUE(cPointer.MoveToAndWait(cAway.x(), cAway.y()));
    // Tab leaves the weight box, as a person moves on: no caret or selection blinks in the grab.
    ASSERT_TRUE(Activate(cPane));
    QTest::keyClick(rPale.m_pWeight, Qt::Key_Tab);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return !rPale.m_pWeight->hasFocus(); }));
    cWindow.OnIdle();
    EXPECT_EQ("Undo child material change", cWindow.actionUndo->text());
    EXPECT_FLOAT_EQ(3.0f, cModel.GetAssets()->FindMaterial(nSet)->m_vChildren[1].m_fWeight);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/material_set_pane_new_user", 2, 60)
                    .Matches(dvtest::GrabWindow(cPane)));

    // The drag button pressed with the display's pointer starts the pane's drag. The drag's own data goes
    // onto the trunk as the view's drop events (the display's drag-and-drop does not carry an in-program
    // drag to the view reliably), and the released button ends the drag.
    ASSERT_TRUE(Settle(*pTree));
    const QImage cBefore = Grab(*pTree);
    const QPoint cTrunk = TrunkPoint(cBefore);
    ASSERT_GE(cTrunk.x(), 0);
    ASSERT_TRUE(Activate(cPane));
    bool bDropped = false;
    ASSERT_TRUE(dvtest::DragFromButton(
        cPointer, cPane, *cPane.GetDragWidget(),
        [&](QDrag& cDrag) { bDropped = dvtest::DropAssetData(*pTree, *cDrag.mimeData(), cTrunk); }));
    ASSERT_TRUE(bDropped);
    cWindow.OnIdle();
    EXPECT_EQ("Undo dropped material", cWindow.actionUndo->text());
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    const QImage cDropped = Grab(*pTree);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cBefore, cDropped, 20), 200);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/material_set_new_user_dropped", 2, 60).Matches(cDropped));

    // Ctrl+Z: the trunk looks as before the drop.
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    EXPECT_LT(dvtest::GlReferenceImage::DifferingPixels(cBefore, Grab(*pTree), 20), 60);
    // The set itself stays as it was made.
    pSet = cModel.GetAssets()->FindMaterial(nSet);
    ASSERT_NE(nullptr, pSet);
    EXPECT_EQ(2u, pSet->m_vChildren.size());
}
