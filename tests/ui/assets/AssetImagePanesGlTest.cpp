// The displacement and mask panes in the program's own window with the sample open. As a new user meets
// them: a height image dropped on the Displacements dock is listed with its grey preview; "Smoothing"
// dragged across blurs the preview under one undo step, which Ctrl+Z takes back; grass.TGA dropped on
// the Masks dock becomes the image mask "grass". And the mask pane's spin boxes: a drag by the pointer
// records one undo step and writes the values it passes, keys step a box and Enter commits one step, and
// the type list shows the three pages, each compared with its reference.

#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/assets/AssetImageFiles.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/CAssetDisplacementPane.h"
#include "ui/assets/CAssetMaskPane.h"
#include "ui/assets/Ui_AssetDisplacementPane.h"
#include "ui/assets/Ui_AssetMaskPane.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSmartSlider.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QDir>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class AssetImagePanes : public dvtest::MainWindowTest
{
protected:
    // The pointer, and the window with the sample open and its tree drawn.
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        m_pPointer = std::make_unique<dvtest::XTestPointer>(dvtest::TestDisplay());
        ASSERT_TRUE(m_pPointer->IsOpen());
        OpenSampleWindow(m_pWindow, m_pTree);
        ASSERT_TRUE(WaitForTheTree(*m_pTree, true));
    }
    void TearDown() override
    {
        m_pWindow.reset();
        dvtest::MainWindowTest::TearDown();
    }
    // The dock floated at a size of its own, shown and active.
    static bool Float(QDockWidget& cPane, int nX)
    {
        cPane.show();
        cPane.setFloating(true);
        cPane.move(nX, 40);
        cPane.resize(360, 420);
        return QTest::qWaitForWindowExposed(&cPane) &&
               dvtest::WaitUntil([&]() { return cPane.width() == 360 && cPane.height() == 420; }) &&
               Activate(cPane);
    }
    static QPoint UpArrow(QAbstractSpinBox& cSpin)
    {
        QStyleOptionSpinBox cOption;
        cOption.initFrom(&cSpin);
        cOption.subControls = QStyle::SC_SpinBoxUp;
        cOption.frame = true;
        return cSpin.style()
            ->subControlRect(QStyle::CC_SpinBox, &cOption, QStyle::SC_SpinBoxUp, &cSpin)
            .center();
    }
    static QImage PaneFrame(QDockWidget& cPane)
    {
        cPane.update();
        QApplication::processEvents();
        return dvtest::GrabWindow(cPane);
    }

    std::unique_ptr<dvtest::XTestPointer> m_pPointer;
    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
};
} // namespace

TEST_F(AssetImagePanes, NewUserDropsAHeightImageSmoothsItUndoesAndDropsAMask)
{
    dvtest::XTestPointer& cPointer = *m_pPointer;
    MainWindow& cWindow = *m_pWindow;
    CTreeWindow* pTree = m_pTree;
    CAssets& cAssets = *pTree->GetModel().GetAssets();

    // The files lie in a folder whose name is longer than the file fields show, so that the fields show
    // the same text whatever the temporary folder is called.
    dvtest::TempDir cDir;
    const std::string strFolder = cDir.File("pictures-for-a-new-users-round-of-the-panes");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(strFolder)));
    const std::string strHeight = strFolder + "/height.png";
    const std::string strGrass = strFolder + "/grass.TGA";
    ASSERT_TRUE(dvtest::WriteStripes(strHeight, 128, 128, 8));
    ASSERT_TRUE(dvtest::WriteRamp(strGrass, 64, 64, FIF_TARGA));

    // The height image dropped on the Displacements dock: listed, shown, its preview grey stripes.
    auto* pDisplacements = cWindow.findChild<CAssetDisplacementPane*>();
    ASSERT_NE(nullptr, pDisplacements);
    ASSERT_TRUE(Float(*pDisplacements, 700));
    Ui_AssetDisplacementPane& d = *pDisplacements->GetForm();
    const size_t uiBefore = cAssets.RoughnessAssets().size();
    ASSERT_TRUE(dvtest::DropFile(*pDisplacements, QString::fromStdString(strHeight)));
    ASSERT_EQ(uiBefore + 1, cAssets.RoughnessAssets().size());
    const int nHeightId = cAssets.RoughnessAssets().back().m_nId;
    EXPECT_EQ("height", d.m_pwNameCombo->currentText().toStdString());
    EXPECT_EQ(static_cast<int>(uiBefore), pDisplacements->GetCurrentIndex());
    const QPoint cAway = pDisplacements->mapToGlobal(QPoint(-40, pDisplacements->height() + 20));
    ASSERT_TRUE(cPointer.MoveToAndWait(cAway.x(), cAway.y()));
    const QImage cDropped = PaneFrame(*pDisplacements);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/displacement_new_user_dropped", 2, 80).Matches(cDropped));

    // "Smoothing" dragged across by the pointer: every value applied, one undo step, the preview blurred.
    const std::size_t uiUndo = pTree->GetUndoBuffer().size();
    CClickSlider& cSlider = *d.m_pSmoothing;
    const int nY = cSlider.height() / 2;
    const QPoint cStart = cSlider.mapToGlobal(QPoint(12, nY));
    ASSERT_TRUE(cPointer.MoveToAndWait(cStart.x(), cStart.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    for (int nStep = 1; nStep <= 8; ++nStep)
    {
        const QPoint cAt = cSlider.mapToGlobal(QPoint(12 + (cSlider.width() - 30) * nStep / 8, nY));
        ASSERT_TRUE(cPointer.MoveToAndWait(cAt.x(), cAt.y()));
    }
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cSlider.value() > 8000; }));
    const CAssets::SRoughness* pHeight = cAssets.GetRoughness(nHeightId);
    ASSERT_NE(nullptr, pHeight);
    EXPECT_GT(pHeight->m_fSmooth, 8.0f);
    EXPECT_EQ(uiUndo + 1, pTree->GetUndoBuffer().size());
    cWindow.OnIdle();
    EXPECT_EQ("Undo displacement change", cWindow.actionUndo->text());
    ASSERT_TRUE(cPointer.MoveToAndWait(cAway.x(), cAway.y()));
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pDisplacements->GetValueReloads() > 0; }));
    const QImage cSmoothed = PaneFrame(*pDisplacements);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cDropped, cSmoothed, 40), 500);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/displacement_new_user_smoothed", 2, 80).Matches(cSmoothed));

    // Ctrl+Z once: the smoothing is as it was before the drag.
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    pHeight = cAssets.GetRoughness(nHeightId);
    ASSERT_NE(nullptr, pHeight);
    EXPECT_EQ(0.0f, pHeight->m_fSmooth);
    EXPECT_EQ(uiUndo, pTree->GetUndoBuffer().size());
    EXPECT_EQ(0, d.m_pSmoothing->value());

    // grass.TGA dropped on the Masks dock: the mask "grass" on the Image page.
    auto* pMasks = cWindow.findChild<CAssetMaskPane*>();
    ASSERT_NE(nullptr, pMasks);
    ASSERT_TRUE(Float(*pMasks, 300));
    ASSERT_TRUE(dvtest::DropFile(*pMasks, QString::fromStdString(strGrass)));
    Ui_AssetMaskPane& m = *pMasks->GetForm();
    EXPECT_EQ("grass", m.m_pwNameCombo->currentText().toStdString());
    EXPECT_EQ(0, m.m_pwStack->currentIndex());
    EXPECT_EQ(2, m.m_pwType->currentIndex());
    ASSERT_EQ("grass", cAssets.Masks().back().m_strName);
    EXPECT_TRUE(cAssets.Masks().back().m_pImage);
    const QPoint cAwayFromMasks = pMasks->mapToGlobal(QPoint(-40, pMasks->height() + 20));
    ASSERT_TRUE(cPointer.MoveToAndWait(cAwayFromMasks.x(), cAwayFromMasks.y()));
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/mask_new_user_grass", 2, 80).Matches(PaneFrame(*pMasks)));
}

TEST_F(AssetImagePanes, MaskPaneSpinDragKeysAndTheThreePages)
{
    dvtest::XTestPointer& cPointer = *m_pPointer;
    MainWindow& cWindow = *m_pWindow;
    CTreeWindow* pTree = m_pTree;
    CAssets& cAssets = *pTree->GetModel().GetAssets();

    // A terrain mask of its own, shown in the floated dock.
    const unsigned int uiMask = cAssets.MakeNewMask("Slopes", -1);
    const int nId = cAssets.Masks()[uiMask].m_nId;
    cAssets.ComputeMapping();
    cWindow.RepopulateAssetBars();
    auto* pPane = cWindow.findChild<CAssetMaskPane*>();
    ASSERT_NE(nullptr, pPane);
    ASSERT_TRUE(Float(*pPane, 600));
    Ui_AssetMaskPane& u = *pPane->GetForm();
    ASSERT_TRUE(dvtest::StepListTo(u.m_pwNameCombo, static_cast<int>(uiMask)));
    ASSERT_EQ(1, u.m_pwStack->currentIndex());
    auto Mask = [&]() -> CAssets::SMask&
    { return cAssets.Masks()[static_cast<size_t>(cAssets.MaskPosition(nId))]; };

    // A drag up from the up arrow of "Min" slope: one undo step, every value written at once.
    const std::size_t uiUndo = pTree->GetUndoBuffer().size();
    const QPoint cArrow = u.m_pwMin1->mapToGlobal(UpArrow(*u.m_pwMin1));
    ASSERT_TRUE(cPointer.MoveToAndWait(cArrow.x(), cArrow.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            int nX = 0;
            int nY = 0;
            cPointer.Position(nX, nY);
            cPointer.MoveTo(cArrow.x(), cArrow.y() - (nY == cArrow.y() - 40 ? 41 : 40));
            EXPECT_EQ(static_cast<float>(u.m_pwMin1->value()), Mask().m_fMinSlope);
            return u.m_pwMin1->value() > 0.3;
        },
        20000));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    EXPECT_EQ(static_cast<float>(u.m_pwMin1->value()), Mask().m_fMinSlope);
    EXPECT_GT(Mask().m_fMinSlope, 0.3f);
    EXPECT_EQ(uiUndo + 1, pTree->GetUndoBuffer().size());
    cWindow.OnIdle();
    EXPECT_EQ("Undo min slope change", cWindow.actionUndo->text());

    // Two Down keys in "Max" slope, then Enter: one more step.
    u.m_pwMax1->setFocus();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return u.m_pwMax1->hasFocus(); }));
    QTest::keyClick(u.m_pwMax1, Qt::Key_Down);
    QTest::keyClick(u.m_pwMax1, Qt::Key_Down);
    QTest::keyClick(u.m_pwMax1, Qt::Key_Return);
    EXPECT_LT(Mask().m_fMaxSlope, 1.0f);
    EXPECT_EQ(static_cast<float>(u.m_pwMax1->value()), Mask().m_fMaxSlope);
    EXPECT_EQ(uiUndo + 2, pTree->GetUndoBuffer().size());

    // Ctrl+Z twice: both steps go back, and the boxes show the values as they were.
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(uiUndo, pTree->GetUndoBuffer().size());
    ASSERT_GE(cAssets.MaskPosition(nId), 0);
    EXPECT_EQ(0.0f, Mask().m_fMinSlope);
    EXPECT_EQ(1.0f, Mask().m_fMaxSlope);
    EXPECT_EQ(0.0, u.m_pwMin1->value());
    EXPECT_EQ(1.0, u.m_pwMax1->value());

    // The pages by the type list, each as its reference shows it.
    ASSERT_TRUE(Activate(*pPane));
    const QPoint cAway = pPane->mapToGlobal(QPoint(-40, pPane->height() + 20));
    ASSERT_TRUE(cPointer.MoveToAndWait(cAway.x(), cAway.y()));
    const struct
    {
        int m_nType;
        int m_nPage;
        const char* m_pszReference;
    } asPages[] = {{0, 1, "assets/mask_pane_terrain"},
                   {1, 2, "assets/mask_pane_texcoord"},
                   {2, 0, "assets/mask_pane_image"}};
    for (const auto& sPage : asPages)
    {
        // The arrow keys go to the list as to the focused one; it keeps no focus frame for the grab.
        ASSERT_TRUE(dvtest::StepListTo(u.m_pwType, sPage.m_nType));
        EXPECT_EQ(sPage.m_nType, Mask().m_nType);
        EXPECT_EQ(sPage.m_nPage, u.m_pwStack->currentIndex());
        u.m_pwType->clearFocus();
        QApplication::processEvents();
        EXPECT_TRUE(
            dvtest::GlReferenceImage(sPage.m_pszReference, 2, 80).Matches(dvtest::GrabWindow(*pPane)));
    }
    // The type changes recorded nothing.
    EXPECT_EQ(uiUndo, pTree->GetUndoBuffer().size());
}
