// The material pane's lists and menus in the program's window: "Edit..." on an empty cutout row makes the
// material's cutout mesh and Ctrl+Z takes it away again, "Add" on the UV tab opens the new area in the UV
// editor, the copy menu's Duplicate shows the copy, and a drag on the unwrap scale records one step.

#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/CNoAdjustComboBox.h"
#include "ui/uvtools/COptimalMeshDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class AssetMaterialPaneLists : public dvtest::MainWindowTest
{
protected:
    // The sample's window with a plain material "Bark" added, shown in the floated pane.
    void OpenWithBark(std::unique_ptr<MainWindow>& pWindow, CTreeWindow*& pTree)
    {
        OpenSampleWindow(pWindow, pTree);
        ASSERT_TRUE(WaitForTheTree(*pTree));
        CAssets* pAssets = pTree->GetModel().GetAssets();
        const unsigned int uiIndex = pAssets->MakeNewMaterial("Bark", -1);
        m_nBark = pAssets->Materials()[uiIndex].m_nId;
        pAssets->ComputeMapping();
        pWindow->RepopulateAssetBars();
        CAssetMaterialPane& cPane = *pWindow->GetMaterialPane();
        cPane.setFloating(true);
        cPane.move(760, 40);
        cPane.resize(446, 613);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cPane));
        ASSERT_TRUE(Activate(cPane));
        QComboBox* pList = cPane.GetForm()->m_pwNameCombo;
        ASSERT_TRUE(dvtest::StepListTo(pList, pList->findText("Bark")));
    }
    CAssets::SMaterial* Bark(CTreeWindow& cTree)
    {
        return cTree.GetModel().GetAssets()->FindMaterial(m_nBark);
    }

    int m_nBark = -1;
};
} // namespace

TEST_F(AssetMaterialPaneLists, EditOnAnEmptyCutoutRowMakesTheMeshAndCtrlZTakesItAway)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenWithBark(pWindow, pTree);
    CAssetMaterialPane& cPane = *pWindow->GetMaterialPane();
    Ui_AssetMaterialPane& u = *cPane.GetForm();
    u.m_pSettingsTabs->setCurrentWidget(u.Meshes);
    ASSERT_EQ(cPane.GetCutoutRows().size(), 1u);

    // "Add" gives a second row with "None" and an enabled "X".
    QTest::mouseClick(u.m_pAddMeshButton, Qt::LeftButton);
    // Each edit is an undo step of its own once the window has had an idle pass.
    pWindow->OnIdle();
    ASSERT_EQ(cPane.GetCutoutRows().size(), 2u);
    EXPECT_EQ(cPane.GetCutoutRows()[1].m_pCombo->currentText(), "None");
    EXPECT_TRUE(cPane.GetCutoutRows()[1].m_pDelete->isEnabled());

    CAssets* pAssets = pTree->GetModel().GetAssets();
    const size_t uiMeshes = pAssets->Meshes().size();
    // The cutout editor opens on the new mesh (and is closed again here).
    QString strEditorTitle;
    dvtest::ModalDialogDriver<COptimalMeshDialog> cEditor(
        [&strEditorTitle](COptimalMeshDialog& cDialog)
        {
            strEditorTitle = cDialog.windowTitle();
            cDialog.reject();
        });
    QTest::mouseClick(cPane.GetCutoutRows()[0].m_pEdit, Qt::LeftButton);
    EXPECT_TRUE(cEditor.Acted());
    EXPECT_EQ("Edit Mesh - Bark Cutout", strEditorTitle.toStdString());
    ASSERT_EQ(pAssets->Meshes().size(), uiMeshes + 1);
    const CAssets::SMesh& sMesh = pAssets->Meshes().back();
    EXPECT_EQ(sMesh.m_strName, "Bark Cutout");
    EXPECT_EQ(sMesh.m_nCutoutMaterialId, Bark(*pTree)->m_nId);
    EXPECT_EQ(Bark(*pTree)->m_nCutoutMeshId, sMesh.m_nId);
    EXPECT_EQ(cPane.GetCutoutRows()[0].m_pCombo->currentText(), "Bark Cutout");
    // The mesh pane comes to the front with the new mesh.
    EXPECT_TRUE(pWindow->GetMeshPane()->isVisible());
    pWindow->OnIdle();
    EXPECT_EQ("Undo material change", pWindow->actionUndo->text());

    ASSERT_TRUE(Activate(*pWindow));
    QTest::keyClick(pWindow.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pAssets->Meshes().size(), uiMeshes);
    ASSERT_NE(nullptr, Bark(*pTree));
    EXPECT_EQ(Bark(*pTree)->m_nCutoutMeshId, -1);
    EXPECT_EQ(Bark(*pTree)->m_vSupplementalCutoutMeshIds.size(), 1u);
    EXPECT_EQ(cPane.GetCutoutRows()[0].m_pCombo->currentText(), "None");
    CloseWithoutSaving(pWindow);
}

TEST_F(AssetMaterialPaneLists, AddOnTheUvTabOpensTheNewAreaInTheUvEditor)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenWithBark(pWindow, pTree);
    CAssetMaterialPane& cPane = *pWindow->GetMaterialPane();
    Ui_AssetMaterialPane& u = *cPane.GetForm();
    u.m_pSettingsTabs->setCurrentWidget(u.UVs);
    QTest::mouseClick(u.m_pAddUVButton, Qt::LeftButton);
    ASSERT_EQ(Bark(*pTree)->m_vUVAreas.size(), 1u);
    EXPECT_EQ(Bark(*pTree)->m_vUVAreas[0].m_strName, "Area");
    QWidget* pEditor = cPane.GetUVEditor();
    ASSERT_NE(nullptr, pEditor);
    EXPECT_EQ(pEditor->objectName(), "UVEditor");
    EXPECT_EQ(pEditor->parentWidget(), pWindow.get());
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return pEditor->isVisible(); }));
    ASSERT_EQ(cPane.GetUVRows().size(), 1u);
    EXPECT_EQ(cPane.GetUVRows()[0].m_pEdit->text(), "Area");

    // The area deleted while the editor shows it: the editor lets go of it.
    QTest::mouseClick(cPane.GetUVRows()[0].m_pDelete, Qt::LeftButton);
    EXPECT_TRUE(Bark(*pTree)->m_vUVAreas.empty());
    EXPECT_TRUE(cPane.GetUVRows().empty());
    EXPECT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            pEditor->update();
            return !pEditor->isVisible();
        }));
    CloseWithoutSaving(pWindow);
}

TEST_F(AssetMaterialPaneLists, DuplicateFromTheCopyMenuShowsTheCopyAndADragOnTheUnwrapScaleIsOneStep)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenWithBark(pWindow, pTree);
    CAssetMaterialPane& cPane = *pWindow->GetMaterialPane();
    Ui_AssetMaterialPane& u = *cPane.GetForm();

    // The copy menu opens on a click; Duplicate is chosen in it.
    QTimer::singleShot(0,
                       [&]()
                       {
                           dvtest::WaitUntil([&]() { return QApplication::activePopupWidget() != nullptr; });
                           auto* pPopup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           if (pPopup == nullptr)
                               return;
                           for (QAction* pAction : pPopup->actions())
                               if (pAction->text() == "Duplicate")
                                   QTest::mouseClick(pPopup, Qt::LeftButton, Qt::NoModifier,
                                                     pPopup->actionGeometry(pAction).center());
                       });
    QTest::mouseClick(u.m_pwCopyPaste, Qt::LeftButton);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return u.m_pwNameCombo->currentText() == "Bark 2"; }));
    CAssets* pAssets = pTree->GetModel().GetAssets();
    const CAssets::SMaterial& sShown = pAssets->Materials()[static_cast<size_t>(cPane.GetCurrentIndex())];
    EXPECT_EQ(sShown.m_strName, "Bark 2");
    EXPECT_NE(sShown.m_nId, m_nBark);
    pWindow->OnIdle();
    EXPECT_EQ("Undo duplicate material", pWindow->actionUndo->text());

    // A drag on the unwrap scale: one step, the value following every move.
    u.m_pSettingsTabs->setCurrentIndex(0);
    CDoubleSpinBox* pScale = u.m_pwUnwrapScale;
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pScale->isVisible(); }));
    const QPoint cStart = pScale->rect().center();
    QTest::mousePress(pScale, Qt::LeftButton, Qt::NoModifier, cStart);
    for (int i = 1; i <= 6; ++i)
    {
        QMouseEvent cMove(QEvent::MouseMove, cStart - QPoint(0, 8 * i),
                          pScale->mapToGlobal(cStart - QPoint(0, 8 * i)), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pScale, &cMove);
    }
    QTest::mouseRelease(pScale, Qt::LeftButton, Qt::NoModifier, cStart - QPoint(0, 48));
    const CAssets::SMaterial& sCopy = pAssets->Materials()[static_cast<size_t>(cPane.GetCurrentIndex())];
    EXPECT_NE(sCopy.m_fUnwrapScale, 1.0f);
    EXPECT_FLOAT_EQ(sCopy.m_fUnwrapScale, static_cast<float>(pScale->value()));
    pWindow->OnIdle();
    EXPECT_EQ("Undo unwrap scale change", pWindow->actionUndo->text());
    ASSERT_TRUE(Activate(*pWindow));
    QTest::keyClick(pWindow.get(), Qt::Key_Z, Qt::ControlModifier);
    const CAssets::SMaterial* pUndone = pAssets->FindMaterial(sShown.m_nId);
    ASSERT_NE(nullptr, pUndone);
    EXPECT_FLOAT_EQ(pUndone->m_fUnwrapScale, 1.0f);
    CloseWithoutSaving(pWindow);
}

TEST_F(AssetMaterialPaneLists, AClickOnTheTrunkShowsItsMaterialInThePane)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenWithBark(pWindow, pTree);
    CAssetMaterialPane& cPane = *pWindow->GetMaterialPane();
    QComboBox* pList = cPane.GetForm()->m_pwNameCombo;
    CAssets* pAssets = pTree->GetModel().GetAssets();
    // The sample's trunk is drawn with material 0, which the library now lists as "Trunk"; Leaf shown.
    const int nTrunk = pAssets->Materials()[pAssets->MakeNewMaterial("Trunk", 0)].m_nId;
    ASSERT_EQ(nTrunk, 0);
    pAssets->MakeNewMaterial("Leaf", -1);
    pAssets->ComputeMapping();
    pWindow->RepopulateAssetBars();
    ASSERT_TRUE(Settle(*pTree));
    const QPoint cTrunk = TrunkPoint(Grab(*pTree));
    ASSERT_GE(cTrunk.x(), 0);
    ASSERT_TRUE(dvtest::StepListTo(pList, pList->findText("Leaf")));
    ASSERT_EQ(pList->currentText(), "Leaf");

    // A click on the trunk picks it: the pane, bound again, shows the trunk's material.
    Click(cPointer, *pTree->GetViewWidget(), cTrunk);
    EXPECT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            pWindow->OnIdle();
            return pList->currentText() == "Trunk";
        },
        20000))
        << pList->currentText().toStdString();
    EXPECT_EQ(pTree->GetModel().m_nPickedBufferIndex, nTrunk);
    CloseWithoutSaving(pWindow);
}
