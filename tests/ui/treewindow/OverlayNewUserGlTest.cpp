// A new user's first look at the overlay in the program's own window on the test display: they open the
// sample with File > Open..., read the polygon statistics at the top left, drag the level-of-detail
// marker at the left edge down and see the tree coarsen, then right-click the light's square at the top
// right and choose a preset from its menu. The pointer is the X server's (XTest), the menus the program's
// own, walked with the keys; each view is compared with its reference. A document whose geometry force is
// built from its branches, opened the same way, tells in the status lines that growth is held.
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/OrlLight.h"

#include "framework/OrlProperty.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/support/model/GeneratorForce.h"
#include "tests/ui/shell/MainWindowTestFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class OverlayNewUser : public dvtest::MainWindowExportTest
{
protected:
    // The sample with growth on in its timeline and a geometry force built from its branches; its path.
    static std::string WriteHeldGrowthDocument(const dvtest::TempDir& cDir)
    {
        CTreeDocument cDocument;
        EXPECT_TRUE(cDocument.LoadFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm"));
        CTreeModel& cModel = cDocument.GetModel();
        EXPECT_NE(nullptr, dvtest::AddGeneratorBuiltForce(cModel));
        STimelineData sTimeline = cModel.GetTimelineData();
        sTimeline.m_bGrowth = true;
        cModel.SetTimelineData(sTimeline);
        const std::string strDocument = cDir.File("held growth.dvm");
        EXPECT_TRUE(cDocument.SaveFile(strDocument, false, false));
        return strDocument;
    }
};
} // namespace

TEST_F(OverlayNewUser, ReadTheCountsCoarsenTheTreeAndChooseALightPreset)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    CTreeModel& cModel = pTree->GetModel();
    // The sample comes without levels of detail; the tree generator's switch gives it three, as its
    // property rows would.
    CGenerator* pGenerator = cModel.GetTreeGenerator();
    ASSERT_NE(nullptr, pGenerator);
    pGenerator->GetProperty("Dynamic LOD:Enabled")->SetAsBool(true);
    pGenerator->GetProperty("Dynamic LOD:Number")->SetAsInt(3);
    cModel.UpdateLodData();
    cModel.SetLodStyle(CTreeModel::LOD_STYLE_MANUAL);
    cModel.m_fLodValue = 0.0f;
    ASSERT_TRUE(Settle(*pTree));

    // The counts at the top left, the scale at the left edge.
    const QImage cStart = Grab(*pTree);
    const OrlBox2 boxStats = pTree->m_boxStatsPanel;
    ASSERT_TRUE(boxStats.IsValid());
    const int nHeight = cStart.height();
    const QImage cStats = cStart.copy(0, 0, static_cast<int>(std::ceil(boxStats.m_vecMax.x)) + 1,
                                      nHeight - static_cast<int>(std::floor(boxStats.m_vecMin.y)) + 1);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_new_user_statistics", 2, 10).Matches(cStats));
    ASSERT_TRUE(pTree->m_boxLodMarker.IsValid());
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_new_user_start", 2, 40).Matches(cStart));

    // The marker dragged down to the scale's bottom: the lowest detail.
    const float fMarkerX = 0.5f * (pTree->m_boxLodMarker.m_vecMin.x + pTree->m_boxLodMarker.m_vecMax.x);
    MoveToWindowPixel(cPointer, *pTree, fMarkerX, pTree->m_fLodMarkerY);
    ASSERT_TRUE(pTree->m_bLodMarkerHover);
    EXPECT_TRUE(cPointer.PressAndWait(1));
    MoveToWindowPixel(cPointer, *pTree, fMarkerX, 0.5f * (pTree->m_fLodMarkerY + pTree->m_fLodBarBottom));
    MoveToWindowPixel(cPointer, *pTree, fMarkerX, pTree->m_fLodBarBottom - 20.0f);
    EXPECT_TRUE(cPointer.ReleaseAndWait(1));
    EXPECT_FLOAT_EQ(1.0f, cModel.m_fLodValue);
    // Away from the scale, so that its marker is not drawn hovered.
    MoveToWindowPixel(cPointer, *pTree, 0.5f * static_cast<float>(pTree->GetWidth()),
                      0.9f * static_cast<float>(nHeight));
    ASSERT_TRUE(Settle(*pTree));
    const QImage cCoarse = Grab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_new_user_coarse", 2, 40).Matches(cCoarse));
    EXPECT_NE(cStart, cCoarse);

    // The light's menu from its square at the top right, a preset chosen in it.
    OrlLight* pLight = cModel.GetLight();
    ASSERT_NE(nullptr, pLight);
    ASSERT_GE(pLight->GetPresets().size(), 2u);
    const QString strPreset = QString::fromStdString(pLight->GetPresets()[1].m_strName);
    dvtest::PopupMenuChooser cChooser({QStringLiteral("Presets"), strPreset});
    MoveToWindowPixel(cPointer, *pTree, static_cast<float>(pTree->GetWidth()) - 20.0f,
                      static_cast<float>(nHeight) - 20.0f);
    EXPECT_TRUE(cPointer.PressAndWait(3));
    EXPECT_TRUE(dvtest::WaitUntil([&cChooser]() { return !cChooser.Walking(); }, 10000));
    EXPECT_TRUE(cPointer.ReleaseAndWait(3));
    EXPECT_TRUE(cChooser.Opened());
    EXPECT_TRUE(cChooser.Chosen());
    ASSERT_TRUE(Settle(*pTree));
    const QImage cLit = Grab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_new_user_preset", 2, 40).Matches(cLit));
    EXPECT_NE(cCoarse, cLit);
}

TEST_F(OverlayNewUser, ADocumentWhoseForceIsBuiltFromItsBranchesSaysItsGrowthIsHeld)
{
    dvtest::TempDir cDir;
    const std::string strDocument = WriteHeldGrowthDocument(cDir);
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenDocumentByMenu(pWindow, pTree, strDocument));
    EXPECT_TRUE(pTree->GetModel().IsGrowthHeldByGeneratorForces());
    // F11 stops computing, so that the first line no longer carries timings; the line above it stays.
    CDisplaySystemWidget* pView = pTree->GetViewWidget();
    pView->setFocus();
    QTest::keyClick(pView, Qt::Key_F11);
    pWindow->OnIdle();
    ASSERT_TRUE(pTree->GetModel().IsComputeOff());
    ASSERT_TRUE(Settle(*pTree));
    const QImage cFrame = Grab(*pTree);
    const OrlBox2 box = pTree->m_boxTextBounds;
    ASSERT_TRUE(box.IsValid());
    const int nLeft = static_cast<int>(std::floor(box.m_vecMin.x));
    const int nTop = cFrame.height() - static_cast<int>(std::ceil(box.m_vecMax.y));
    const QImage cLines = cFrame.copy(nLeft, nTop, cFrame.width() - nLeft, cFrame.height() - nTop);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_growth_held_status", 2, 10).Matches(cLines));
}
