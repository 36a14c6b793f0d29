// The overlay's panels in the program's own window with the sample open: the polygon statistics at the
// top left, the red screenshot safe frame, the level-of-detail scale, the wind gauge, the selected
// message and the lightmap UV view, each grab compared with its reference.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "ui/dialogs/CErrorDialog.h"

#include "model/document/CMessageCatalogue.h"
#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/OrlProperty.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QElapsedTimer>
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
        CMessageReporter::m_bFullMessage = true;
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

    // The part of the frame inside the box (window pixels, y up), grown by nMargin on every side.
    static QImage Part(const QImage& cFrame, const OrlBox2& box, int nMargin)
    {
        const int nLeft = std::max(0, static_cast<int>(std::floor(box.m_vecMin.x)) - nMargin);
        const int nRight = std::min(cFrame.width(), static_cast<int>(std::ceil(box.m_vecMax.x)) + nMargin);
        const int nTop = std::max(0, cFrame.height() - static_cast<int>(std::ceil(box.m_vecMax.y)) - nMargin);
        const int nBottom = std::min(
            cFrame.height(), cFrame.height() - static_cast<int>(std::floor(box.m_vecMin.y)) + nMargin);
        return cFrame.copy(nLeft, nTop, nRight - nLeft, nBottom - nTop);
    }

    // Wind on with gusting and no gusts starting, and the blended strength at its target, so that the
    // gauge's bar stands still.
    CFan& WindWithSteadyGusts()
    {
        CTreeModel& cModel = m_pTree->GetModel();
        CFan* pFan = cModel.GetFan();
        EXPECT_NE(nullptr, pFan);
        // The sample's engine mode shows no gauge; the SDK mode does.
        pFan->GetProperty("Settings:Mode")->SetAsInt(1);
        if (!cModel.IsWindEnabled())
            m_pTree->ToggleWind();
        if (!pFan->IsGustingEnabled())
            pFan->ToggleGusting();
        pFan->SetGustFrequency(0.0f);
        pFan->SetMaxGust(0.3f);
        pFan->SetGustVariance(0.1f);
        EXPECT_TRUE(cModel.IsWindEnabled());
        QElapsedTimer cTimer;
        cTimer.start();
        const Dravolith::CWindStateMgr& cWind = cModel.m_cWindStateMgr;
        while (cTimer.elapsed() < 20000 &&
               (cWind.GetMode() != Dravolith::SDK ||
                std::abs(cWind.GetCurrentStrength() - cWind.GetStrength()) > 1e-3f))
        {
            m_pTree->GetViewWidget()->update();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(Dravolith::SDK, cWind.GetMode());
        EXPECT_NEAR(cWind.GetStrength(), cWind.GetCurrentStrength(), 1e-3f);
        return *pFan;
    }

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

// Wind on with gusting: the gauge at the right edge below the direction widgets, its knobs where the
// strength, the gust and the frequency put them, and the variance band around the gust knob.
TEST_F(OverlayPanelsInTheMainWindow, TheWindGaugeShowsItsKnobsAtTheRightEdge)
{
    CFan& cFan = WindWithSteadyGusts();
    const QImage cFrame = SettledFrame();
    const Dravolith::CWindStateMgr& cWind = m_pTree->GetModel().m_cWindStateMgr;
    const float fBottom = m_pTree->m_fWindGaugeBottom;
    const float fTop = m_pTree->m_fWindGaugeTop;
    ASSERT_GT(fTop - fBottom, 40.0f);
    const float fRange = fTop - fBottom;
    EXPECT_FLOAT_EQ(static_cast<float>(cFrame.height()) / 2.0f + 5.0f, fBottom);
    EXPECT_FLOAT_EQ(static_cast<float>(cFrame.height()) - 65.0f - 0.9f * 65.0f - 5.0f, fTop);
    EXPECT_FLOAT_EQ(fBottom + fRange * cWind.GetStrength(), m_pTree->m_fStrengthKnobY);
    EXPECT_FLOAT_EQ(std::min(fTop, fBottom + fRange * (cFan.GetMaxGust() + cWind.GetStrength())),
                    m_pTree->m_fGustKnobY);
    EXPECT_FLOAT_EQ(fBottom, m_pTree->m_fGustFrequencyKnobY);
    EXPECT_FLOAT_EQ(static_cast<float>(cFrame.width()) - 49.0f, m_pTree->m_boxWindSection.m_vecMin.x);
    EXPECT_TRUE(m_pTree->m_boxStrengthKnob.IsValid());
    EXPECT_TRUE(m_pTree->m_boxGustKnob.IsValid());
    EXPECT_TRUE(m_pTree->m_boxGustVarianceBand.IsValid());
    // Up to the gauge's top: the wind object's direction widget above it turns with the wind.
    OrlBox2 boxGauge = m_pTree->m_boxWindSection;
    boxGauge.m_vecMax.y -= 14.0f;
    const QImage cGauge = Part(cFrame, boxGauge, 14);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_wind_gauge", 2, 10).Matches(cGauge));
}

// Fan visibility "Never", or a window under 100 pixels high, draw no gauge: the section keeps no area.
TEST_F(OverlayPanelsInTheMainWindow, NoWindGaugeWhenTheFanIsNeverShown)
{
    WindWithSteadyGusts();
    m_pWindow->SetFanVisibility(OrlSysApp::FAN_NEVER);
    m_pTree->m_boxWindSection.MakeEmpty();
    SettledFrame();
    EXPECT_FALSE(m_pTree->m_boxWindSection.IsValid());
    m_pWindow->SetFanVisibility(OrlSysApp::FAN_ALWAYS);
    SettledFrame();
    EXPECT_TRUE(m_pTree->m_boxWindSection.IsValid());
}

// A message of the model on the dark panel just above the status lines, its counter after the title, and
// the same panel icon-only with the choice of the message dialog.
TEST_F(OverlayPanelsInTheMainWindow, TheSelectedMessageStandsAboveTheStatusLines)
{
    CTreeModel& cModel = m_pTree->GetModel();
    SettledFrame();
    EMessage eMessage = MESSAGE_NONE;
    for (int i = 0; i < c_nMessageCount && eMessage == MESSAGE_NONE; ++i)
    {
        const SMessageData* pData = CMessageReporter::GetMessageData(static_cast<EMessage>(i));
        if (pData != nullptr && std::string(pData->m_szTitle) == "Weld failed, mesh kept")
            eMessage = static_cast<EMessage>(i);
    }
    ASSERT_NE(MESSAGE_NONE, eMessage);
    CGenerator* pGenerator = nullptr;
    for (CGenerator* pCandidate : cModel.GetGenerators())
        if (pCandidate->GetNodes().size() >= 2)
        {
            pGenerator = pCandidate;
            break;
        }
    ASSERT_NE(nullptr, pGenerator);
    cModel.GetReporter()->Clear();
    cModel.GetReporter()->ReportNew(eMessage, pGenerator->GetNodes()[0]);
    cModel.GetReporter()->ReportNew(eMessage, pGenerator->GetNodes()[1]);
    m_pTree->GetErrorDialog()->Update();
    const QImage cFrame = SettledFrame();
    const OrlBox2& box = m_pTree->m_boxErrorSection;
    ASSERT_TRUE(box.IsValid());
    EXPECT_FLOAT_EQ(m_pTree->GetMessageBase() + 5.0f, box.m_vecMin.y);
    EXPECT_FLOAT_EQ(static_cast<float>(cFrame.width()) - 5.0f, box.m_vecMax.x);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("tree_window/overlay_message_panel", 2, 10).Matches(Part(cFrame, box, 6)));

    // Icon only: no text, the panel 25 + 5 pixels wide to the window's edge with the picture in its
    // lower-left corner.
    CMessageReporter::m_bFullMessage = false;
    const QImage cIconOnly = SettledFrame();
    CMessageReporter::m_bFullMessage = true;
    EXPECT_FLOAT_EQ(static_cast<float>(cIconOnly.width()) - 30.0f, box.m_vecMin.x);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_message_icon_only", 2, 10)
                    .Matches(Part(cIconOnly, box, 6)));
}

// The lightmap view: the layout's triangles on the shaded square at the bottom left, a selected owner's in
// cyan (a node of the selected generator), the layout packed at 512 for 256 asked ("(x2 requested)" in orange); the LOD scale gives way.
TEST_F(OverlayPanelsInTheMainWindow, TheLightmapViewShowsTheLayoutInItsSquare)
{
    CTreeModel& cModel = m_pTree->GetModel();
    SettledFrame();
    CGenerator* pGenerator = cModel.GetGenerators().front();
    ASSERT_FALSE(pGenerator->GetNodes().empty());
    CNode* pNode = pGenerator->GetNodes().front();
    // The first lightmap frame lays the sample out; the layout then stays until the next compute, and
    // the test's own takes its place.
    cModel.m_bLightmap = true;
    SettledFrame();
    EXPECT_FALSE(cModel.m_vecLightmapTexCoords.empty());
    cModel.m_nLightmapResolution = 256;
    cModel.m_nLightmapResolutionUsed = 512;
    cModel.m_vecLightmapTexCoords = {OrlVec2(0.1f, 0.1f),   OrlVec2(0.45f, 0.1f), OrlVec2(0.1f, 0.45f),
                                     OrlVec2(0.55f, 0.55f), OrlVec2(0.9f, 0.55f), OrlVec2(0.9f, 0.9f)};
    cModel.m_vecLightmapOwners = {static_cast<const void*>(pNode), nullptr};
    cModel.SelectAll(false, true);
    pGenerator->Select(true);
    const QImage cFrame = SettledFrame();
    ASSERT_TRUE(pGenerator->IsSelected());
    float fLeft = 0.0f;
    float fRight = 0.0f;
    float fBottom = 0.0f;
    float fTop = 0.0f;
    m_pTree->ComputeUVBounds(fLeft, fRight, fBottom, fTop);
    const float fSide = static_cast<float>(std::min(cFrame.width(), cFrame.height()));
    EXPECT_FLOAT_EQ(0.03f * fSide, fLeft);
    EXPECT_FLOAT_EQ(fLeft, fBottom);
    EXPECT_GT(fRight, fLeft);
    const OrlBox2 box(OrlVec2(fLeft, fBottom - 20.0f), OrlVec2(fRight, fTop));
    EXPECT_TRUE(
        dvtest::GlReferenceImage("tree_window/overlay_lightmap_view", 2, 10).Matches(Part(cFrame, box, 4)));
    cModel.m_bLightmap = false;
}
