// The overlay's panels in the program's own window with the sample open: the polygon statistics at the
// top left and the red screenshot safe frame, each grab compared with its reference.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
class OverlayPanelsInTheMainWindow : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        OpenSampleWindow(m_pWindow, m_pTree);
        ASSERT_NE(nullptr, m_pTree);
        ASSERT_TRUE(Settle(*m_pTree));
    }
    void TearDown() override
    {
        m_pWindow.reset();
        dvtest::MainWindowTest::TearDown();
    }

    // A frame with nothing left to compute, the compute then switched off so that the status line carries
    // no timings.
    QImage SettledFrame()
    {
        EXPECT_TRUE(Settle(*m_pTree));
        if (!m_pTree->GetModel().IsComputeOff())
            m_pTree->GetModel().ToggleCompute();
        EXPECT_TRUE(Settle(*m_pTree));
        return Grab(*m_pTree);
    }

    static bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
};
} // namespace

// The sample's counts on the dark panel in the view's top-left corner.
TEST_F(OverlayPanelsInTheMainWindow, TheStatisticsPanelShowsTheSamplesCounts)
{
    const QImage cFrame = SettledFrame();
    const OrlBox2& box = m_pTree->m_boxStatsPanel;
    ASSERT_TRUE(box.IsValid());
    const int nHeight = cFrame.height();
    const int nRight = static_cast<int>(std::ceil(box.m_vecMax.x)) + 1;
    const int nBottom = nHeight - static_cast<int>(std::floor(box.m_vecMin.y)) + 1;
    ASSERT_LT(nRight, cFrame.width());
    ASSERT_LT(nBottom, nHeight);
    const QImage cPanel = cFrame.copy(0, 0, nRight, nBottom);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_statistics", 2, 10).Matches(cPanel));
}

// A 1024 x 512 frame across the view's full width, centred, with its tick up from the bottom middle.
TEST_F(OverlayPanelsInTheMainWindow, TheSafeFrameIsRedAroundTheScreenshotArea)
{
    m_pTree->GetSetting(CTreeWindow::PROP_SAFE_FRAME_WIDTH)->SetAsInt(1024);
    m_pTree->GetSetting(CTreeWindow::PROP_SAFE_FRAME_HEIGHT)->SetAsInt(512);
    m_pTree->GetSetting(CTreeWindow::PROP_SAFE_FRAME_SHOW)->SetAsBool(true);
    const QImage cFrame = SettledFrame();
    const int nWidth = cFrame.width();
    const int nHeight = cFrame.height();
    const OrlBox2 box = CTreeWindow::SafeFrameBounds(static_cast<float>(nWidth), static_cast<float>(nHeight),
                                                     1024.0f, 512.0f);
    ASSERT_TRUE(box.IsValid());
    // Image rows are y down.
    const int nTopRow = nHeight - static_cast<int>(std::lround(box.m_vecMax.y));
    const int nBottomRow = nHeight - static_cast<int>(std::lround(box.m_vecMin.y));
    auto redInRow = [&](int nRow)
    {
        int nRed = 0;
        for (int nY = std::max(0, nRow - 1); nY <= std::min(nHeight - 1, nRow + 1); ++nY)
            for (int nX = nWidth / 4; nX < 3 * nWidth / 4; ++nX)
                nRed += IsRed(cFrame.pixel(nX, nY)) ? 1 : 0;
        return nRed;
    };
    EXPECT_GT(redInRow(nTopRow), nWidth / 2 - 10);
    EXPECT_GT(redInRow(nBottomRow), nWidth / 2 - 10);
    EXPECT_LT(redInRow((nTopRow + nBottomRow) / 2 + 3), 10);
    // The tick: red in the middle column just above the bottom edge, for 5 % of the frame's height.
    const int nTick = static_cast<int>(0.05f * (box.m_vecMax.y - box.m_vecMin.y));
    int nTickRed = 0;
    for (int nY = nBottomRow - nTick + 1; nY < nBottomRow - 1; ++nY)
        for (int nX = nWidth / 2 - 2; nX <= nWidth / 2 + 2; ++nX)
            nTickRed += IsRed(cFrame.pixel(nX, nY)) ? 1 : 0;
    EXPECT_GE(nTickRed, nTick - 3);
    const QImage cTick = cFrame.copy(nWidth / 2 - 40, nBottomRow - nTick - 8, 80, nTick + 16);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_safe_frame_tick", 2, 10).Matches(cTick));
}

// Three levels of detail: the scale with its ticks, labels and marker at the left edge, the menu button
// in the corner below it.
TEST_F(OverlayPanelsInTheMainWindow, TheLodScaleShowsAtTheLeftEdge)
{
    CTreeModel& cModel = m_pTree->GetModel();
    CGenerator* pTree = cModel.GetTreeGenerator();
    ASSERT_NE(nullptr, pTree);
    pTree->GetProperty("Dynamic LOD:Enabled")->SetAsBool(true);
    pTree->GetProperty("Dynamic LOD:Number")->SetAsInt(3);
    cModel.UpdateLodData();
    cModel.SetLodStyle(0);
    cModel.m_fLodValue = 0.5f;
    const QImage cFrame = SettledFrame();
    ASSERT_EQ(3, cModel.GetNumLods());
    const OrlBox2& box = m_pTree->m_boxLodSection;
    ASSERT_TRUE(box.IsValid());
    EXPECT_FLOAT_EQ(0.5f * (m_pTree->m_fLodBarBottom + m_pTree->m_fLodBarTop), m_pTree->m_fLodMarkerY);
    const int nTop = cFrame.height() - static_cast<int>(std::ceil(box.m_vecMax.y)) - 2;
    const QImage cSection = cFrame.copy(0, nTop, 40, cFrame.height() - nTop);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_lod_section", 2, 10).Matches(cSection));
}
