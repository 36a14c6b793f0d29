// The material pane's own ways to add and hand out a material, as a new user meets them in the program's
// window: "Add" in the Materials dock with bark_Color.png chosen (bark_Normal.png beside it), the new
// material dragged by the pane's drag button onto the trunk, its variation slider moved, the document
// saved and opened again.

#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QFile>
#include <QMimeData>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
class AssetMaterialPaneManageNewUser : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
    }

    static const CAssets::SMaterial* Material(CTreeModel& cModel, const std::string& strName)
    {
        for (const CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
            if (sMaterial.m_strName == strName)
                return &sMaterial;
        return nullptr;
    }

    // The Materials dock floated at its form's size, so that its boxes have room.
    static bool FloatPane(CAssetMaterialPane& cPane)
    {
        cPane.setFloating(true);
        cPane.move(760, 40);
        cPane.resize(446, 613);
        return QTest::qWaitForWindowExposed(&cPane) &&
               dvtest::WaitUntil([&]() { return cPane.height() == 613 && cPane.width() == 446; }) &&
               Activate(cPane);
    }

    // The pane once its textures are in and its previews painted again, the pointer parked off it.
    static QImage PaneFrame(dvtest::XTestPointer& cPointer, CTreeModel& cModel, CAssetMaterialPane& cPane)
    {
        const QPoint cAway = cPane.mapToGlobal(QPoint(-40, cPane.height() + 20));
        EXPECT_TRUE(cPointer.MoveToAndWait(cAway.x(), cAway.y()));
        dvtest::WaitUntil([&]() { return !cModel.GetAssets()->IsLoadingTextures(nullptr); }, 20000);
        cPane.RedrawPreview();
        QApplication::processEvents();
        return dvtest::GrabWindow(cPane);
    }

    static QPoint Centre(QWidget& cWidget) { return cWidget.mapToGlobal(cWidget.rect().center()); }

    // The global centre of the slider's handle.
    static QPoint Handle(QSlider& cSlider)
    {
        QStyleOptionSlider cOption;
        cOption.initFrom(&cSlider);
        cOption.orientation = cSlider.orientation();
        cOption.minimum = cSlider.minimum();
        cOption.maximum = cSlider.maximum();
        cOption.sliderPosition = cSlider.sliderPosition();
        cOption.sliderValue = cSlider.value();
        const QRect cRect =
            cSlider.style()->subControlRect(QStyle::CC_Slider, &cOption, QStyle::SC_SliderHandle, &cSlider);
        return cSlider.mapToGlobal(cRect.center());
    }
};
} // namespace

TEST_F(AssetMaterialPaneManageNewUser, AddsBarkDragsItOnTheTrunkShiftsItsVariationSavesAndReopens)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();

    dvtest::TempDir cDir;
    const std::string strTextures = cWindow.GetExePath() + "/../textures/plants/";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(strTextures + "bark_furrowed.png"),
                            QString::fromStdString(cDir.File("bark_Color.png"))));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(strTextures + "bark_furrowed_normal.png"),
                            QString::fromStdString(cDir.File("bark_Normal.png"))));

    CAssetMaterialPane& cPane = *cWindow.GetMaterialPane();
    ASSERT_TRUE(FloatPane(cPane));
    Ui_AssetMaterialPane& u = *cPane.GetForm();

    // "Add", and bark_Color.png chosen in the file dialog: "bark" with its Color and Normal maps.
    {
        const QString strColor = QString::fromStdString(cDir.File("bark_Color.png"));
        dvtest::ModalDialogDriver<QFileDialog> cChoose([&](QFileDialog& cDialog)
                                                       { dvtest::ChooseFiles(cDialog, {strColor}); });
        const QPoint cAdd = Centre(*u.m_pwAddSpecial);
        ASSERT_TRUE(cPointer.ClickAndWait(cAdd.x(), cAdd.y()));
        ASSERT_TRUE(
            dvtest::WaitUntil([&]() { return cChoose.Acted() && Material(cModel, "bark") != nullptr; }));
    }
    const CAssets::SMaterial* pBark = Material(cModel, "bark");
    ASSERT_NE(nullptr, pBark);
    const int nBark = pBark->m_nId;
    EXPECT_EQ(cDir.File("bark_Color.png"), pBark->m_aMaps[MAP_COLOR].m_strTexFilename);
    EXPECT_EQ(cDir.File("bark_Normal.png"), pBark->m_aMaps[MAP_NORMAL].m_strTexFilename);
    EXPECT_EQ("bark", u.m_pwNameCombo->currentText().toStdString());
    cWindow.OnIdle();
    EXPECT_EQ("Undo add material", cWindow.actionUndo->text());
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            const CAssets::SMaterial* pShown = cModel.GetAssets()->FindMaterial(nBark);
            cPane.RedrawPreview();
            return pShown->m_aMaps[MAP_COLOR].m_vecTexSize.x > 0.0f &&
                   pShown->m_aMaps[MAP_NORMAL].m_vecTexSize.x > 0.0f;
        },
        20000));
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/material_pane_add_bark", 2, 60)
                    .Matches(PaneFrame(cPointer, cModel, cPane)));

    // The pane's drag button pressed: its drag, the pane's own record, carried onto the trunk and dropped
    // there (the drag's events are sent as the display would send them: the test display has no drag
    // and drop driver), then the button released. The drag runs its own event loop from the press until
    // the release, so the rest of the gesture is queued.
    ASSERT_TRUE(Settle(*pTree));
    const QImage cBefore = Grab(*pTree);
    const QPoint cTrunk = TrunkPoint(cBefore);
    ASSERT_GE(cTrunk.x(), 0);
    const QPoint cDrag = Centre(*u.m_pwDrag);
    ASSERT_TRUE(cPointer.MoveToAndWait(cDrag.x(), cDrag.y()));
    bool bDropped = false;
    const std::vector<int> vRecord = dvtest::DragFromPaneButton(
        cPointer, cPane, QStringLiteral("DV_Material"),
        [&](const QMimeData& cData) { bDropped = dvtest::DropAssetData(*pTree, cData, cTrunk); });
    EXPECT_TRUE(bDropped);
    EXPECT_EQ(vRecord, (std::vector<int>{1, cPane.GetCurrentIndex(), nBark}));
    cWindow.OnIdle();
    EXPECT_EQ("Undo dropped material", cWindow.actionUndo->text());
    // The pointer taken off the view, which would outline what it hovers.
    const QPoint cOff = pTree->GetViewWidget()->mapToGlobal(QPoint(-30, -30));
    ASSERT_TRUE(cPointer.MoveToAndWait(cOff.x(), cOff.y()));
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    const QImage cBarked = Grab(*pTree);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cBefore, cBarked, 20), 100);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/material_pane_bark_on_trunk", 2, 60).Matches(cBarked));

    // The variation slider dragged a quarter of its way: the amount follows, the tab shows it.
    ASSERT_TRUE(Activate(cPane));
    u.m_pSettingsTabs->setCurrentIndex(0);
    QSlider& cSlider = *u.m_pVariationAmount;
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cSlider.isVisible(); }));
    const QPoint cGrip = Handle(cSlider);
    ASSERT_TRUE(cPointer.MoveToAndWait(cGrip.x(), cGrip.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    ASSERT_TRUE(cPointer.MoveToAndWait(cGrip.x() + cSlider.width() / 4, cGrip.y()));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    EXPECT_GT(cSlider.value(), 1000);
    const float fAmount = cModel.GetAssets()->FindMaterial(nBark)->m_fVariationAmount;
    EXPECT_GT(fAmount, 0.3f);
    EXPECT_NEAR(fAmount * fAmount * 10000.0f, static_cast<float>(cSlider.value()), 1.0f);
    cWindow.OnIdle();
    EXPECT_EQ("Undo material change", cWindow.actionUndo->text());
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/material_pane_variation", 2, 60)
                    .Matches(PaneFrame(cPointer, cModel, cPane)));

    // Saved under a new name, the window closed, the file opened again: the material is there.
    const QString strSaved = QString::fromStdString(cDir.File("barked.dvm"));
    ASSERT_TRUE(Activate(cWindow));
    {
        dvtest::FileDialogAnswer cSaveAs(strSaved);
        dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionSaveAs);
        ASSERT_TRUE(cSaveAs.Answered());
    }
    ASSERT_TRUE(QFile::exists(strSaved));
    CloseWithoutSaving(pWindow);

    pWindow = std::make_unique<MainWindow>(true, true);
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    {
        dvtest::FileDialogAnswer cOpen(strSaved);
        dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionOpen);
        ASSERT_TRUE(cOpen.Answered());
    }
    CTreeWindow* pReopened = pWindow->GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pReopened);
    ASSERT_TRUE(WaitForTheTree(*pReopened, true));
    const CAssets::SMaterial* pSaved = Material(pReopened->GetModel(), "bark");
    ASSERT_NE(nullptr, pSaved);
    EXPECT_EQ(nBark, pSaved->m_nId);
    EXPECT_EQ(cDir.File("bark_Normal.png"), pSaved->m_aMaps[MAP_NORMAL].m_strTexFilename);
    EXPECT_FLOAT_EQ(fAmount, pSaved->m_fVariationAmount);
    EXPECT_GE(pWindow->GetMaterialPane()->GetForm()->m_pwNameCombo->findText("bark"), 0);
    ASSERT_TRUE(Settle(*pReopened));
    EXPECT_TRUE(
        dvtest::GlReferenceImage("assets/material_pane_bark_reopened", 2, 60).Matches(Grab(*pReopened)));
    CloseWithoutSaving(pWindow);
}
