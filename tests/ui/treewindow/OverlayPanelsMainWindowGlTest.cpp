// The overlay's panels in the program's own window with the sample open: the polygon statistics at the
// top left, the red screenshot safe frame, the level-of-detail scale, the wind gauge, the selected
// message and the lightmap UV view, each grab compared with its reference; and the tooltip over a spine
// node's handle, by the real pointer.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowLightmapCache.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "ui/dialogs/CErrorDialog.h"
#include "ui/editing/CNodeManipulator.h"

#include "model/document/CMessageCatalogue.h"
#include "model/document/CMessageReporter.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#include "model/tree/CStartNode.h"
#include "scene/OrlLight.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

    // The lightmap view on with a layout of two triangles, at the bottom left and the top right, owned by
    // a node of each of the first two generators with nodes besides the tree's own (returned), and a
    // stray point after them that the view leaves out.
    std::vector<CGenerator*> LayOutTwoOwnedTriangles()
    {
        CTreeModel& cModel = m_pTree->GetModel();
        SettledFrame();
        std::vector<CGenerator*> vWithNodes;
        for (CGenerator* pGenerator : cModel.GetGenerators())
            if (!pGenerator->GetNodes().empty() && pGenerator != cModel.GetTreeGenerator())
                vWithNodes.push_back(pGenerator);
        if (vWithNodes.size() < 2)
            return vWithNodes;
        cModel.m_bLightmap = true;
        SettledFrame();
        cModel.m_vecLightmapTexCoords = {OrlVec2(0.1f, 0.1f),   OrlVec2(0.45f, 0.1f), OrlVec2(0.1f, 0.45f),
                                         OrlVec2(0.55f, 0.55f), OrlVec2(0.9f, 0.55f), OrlVec2(0.9f, 0.9f),
                                         OrlVec2(0.0f, 0.0f)};
        cModel.m_vecLightmapOwners = {static_cast<const void*>(vWithNodes[0]->GetNodes().front()),
                                      static_cast<const void*>(vWithNodes[1]->GetNodes().front())};
        ++cModel.m_uiLightmapLayoutGeneration;
        return vWithNodes;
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

    // Dynamic LOD on the tree generator with three levels, in the manual style.
    void ThreeManualLodLevels()
    {
        CTreeModel& cModel = m_pTree->GetModel();
        CGenerator* pTree = cModel.GetTreeGenerator();
        ASSERT_NE(nullptr, pTree);
        pTree->GetProperty("Dynamic LOD:Enabled")->SetAsBool(true);
        pTree->GetProperty("Dynamic LOD:Number")->SetAsInt(3);
        cModel.UpdateLodData();
        cModel.SetLodStyle(0);
    }

    void MoveTo(dvtest::XTestPointer& cPointer, float fX, float fY)
    {
        MoveToWindowPixel(cPointer, *m_pTree, fX, fY);
    }
    // A left drag from one window pixel to another, over a middle point so that the program sees it move.
    void Drag(dvtest::XTestPointer& cPointer, float fX, float fFromY, float fToY)
    {
        MoveTo(cPointer, fX, fFromY);
        EXPECT_TRUE(cPointer.PressAndWait(1));
        MoveTo(cPointer, fX, 0.5f * (fFromY + fToY));
        MoveTo(cPointer, fX, fToY);
        EXPECT_TRUE(cPointer.ReleaseAndWait(1));
        QApplication::processEvents();
    }
    void RightClick(dvtest::XTestPointer& cPointer, float fX, float fY)
    {
        MoveTo(cPointer, fX, fY);
        EXPECT_TRUE(cPointer.PressAndWait(3));
        EXPECT_TRUE(cPointer.ReleaseAndWait(3));
        QApplication::processEvents();
    }

    // The entries of a menu as "text", "text [x]" when checked, "text (off)" when disabled, "-" for a
    // separator and "text >" with the sub-menu's entries after it.
    static void ListMenu(const QMenu& cMenu, std::vector<std::string>& vEntries)
    {
        for (const QAction* pAction : cMenu.actions())
        {
            if (pAction->isSeparator())
            {
                vEntries.push_back("-");
                continue;
            }
            std::string strEntry = pAction->text().toStdString();
            if (pAction->isChecked())
                strEntry += " [x]";
            if (!pAction->isEnabled())
                strEntry += " (off)";
            if (pAction->menu() != nullptr)
            {
                vEntries.push_back(strEntry + " >");
                ListMenu(*pAction->menu(), vEntries);
                vEntries.push_back("<");
            }
            else
            {
                vEntries.push_back(strEntry);
            }
        }
    }
    // The entry of the menu or its sub-menus with the text.
    static QAction* Entry(const QMenu& cMenu, const QString& strText)
    {
        for (QAction* pAction : cMenu.actions())
        {
            if (pAction->text() == strText)
                return pAction;
            if (pAction->menu() != nullptr)
                if (QAction* pFound = Entry(*pAction->menu(), strText))
                    return pFound;
        }
        return nullptr;
    }
    // The tree window's menus answered by the test: the menu is listed, then the entry with the text
    // (none for an empty text) is chosen and triggered as the menu's own loop does.
    void AnswerMenus(const QString& strChoice)
    {
        m_vMenus.clear();
        m_pTree->m_fnExecMenu = [this, strChoice](QMenu& cMenu) -> QAction*
        {
            m_vMenus.emplace_back();
            ListMenu(cMenu, m_vMenus.back());
            QAction* pChosen = strChoice.isEmpty() ? nullptr : Entry(cMenu, strChoice);
            if (pChosen != nullptr)
                pChosen->trigger();
            return pChosen;
        };
    }

    static std::string Display() { return dvtest::TestDisplay(); }

    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
    std::vector<std::vector<std::string>> m_vMenus;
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
    ASSERT_NO_FATAL_FAILURE(ThreeManualLodLevels());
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
    ++cModel.m_uiLightmapLayoutGeneration;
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

// The lightmap view's wireframe is drawn once into a texture and laid over the square in later frames:
// the picture is the lines' own (the direct drawing, as without the framebuffer extensions), a frame
// with nothing changed draws neither arrays nor texture again, and a new selection, layout or window
// size draws both again with what changed.
class LightmapViewCacheInTheMainWindow : public OverlayPanelsInTheMainWindow
{
protected:
    CTreeWindowLightmapCache& Cache() { return m_pTree->GetLightmapCache(); }

    // The view's square in window pixels (y up) and its part of a frame.
    OrlBox2 Square()
    {
        float fLeft = 0.0f;
        float fRight = 0.0f;
        float fBottom = 0.0f;
        float fTop = 0.0f;
        m_pTree->ComputeUVBounds(fLeft, fRight, fBottom, fTop);
        return OrlBox2(OrlVec2(fLeft, fBottom), OrlVec2(fRight, fTop));
    }
    QImage SquarePart(const QImage& cFrame) { return Part(cFrame, Square(), 4); }

    // The same frame drawn directly (the extensions taken away) and the number of pixels of the square
    // that differ from cKept by more than the comparer's tolerance. A few may: where a line covers part
    // of a pixel over a scene edge, the texture lays one resolved colour over the pixel's samples while
    // the lines replace some of them.
    int PixelsOffTheDirectDrawing(const QImage& cKept)
    {
        Cache().SetExtensionsForTests("GL_EXT_framebuffer_object GL_EXT_framebuffer_blit");
        const QImage cDirect = SquarePart(SettledFrame());
        EXPECT_FALSE(Cache().DrewFromTexture());
        Cache().ClearExtensionsForTests();
        static int nDbg = 0;
        ++nDbg;
        cKept.save(QString("/tmp/hl_kept%1.png").arg(nDbg));
        cDirect.save(QString("/tmp/hl_direct%1.png").arg(nDbg));
        return dvtest::GlReferenceImage::DifferingPixels(cKept, cDirect, 2);
    }

    // The pixels in the square's part of uv box (u0, v0) .. (u1, v1) that fnColour takes.
    template <typename FnColour>
    int Count(const QImage& cFrame, float fU0, float fV0, float fU1, float fV1, FnColour fnColour)
    {
        const OrlBox2 box = Square();
        const float fW = box.m_vecMax.x - box.m_vecMin.x;
        const float fH = box.m_vecMax.y - box.m_vecMin.y;
        int nCount = 0;
        for (int x = static_cast<int>(box.m_vecMin.x + fW * fU0);
             x < static_cast<int>(box.m_vecMin.x + fW * fU1); ++x)
            for (int y = static_cast<int>(box.m_vecMin.y + fH * fV0);
                 y < static_cast<int>(box.m_vecMin.y + fH * fV1); ++y)
                nCount += fnColour(cFrame.pixel(x, cFrame.height() - 1 - y)) ? 1 : 0;
        return nCount;
    }
    static bool IsCyan(QRgb c) { return qRed(c) < 120 && qGreen(c) > 180 && qBlue(c) > 180; }
    static bool IsWhite(QRgb c) { return qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) > 180; }
};

TEST_F(LightmapViewCacheInTheMainWindow, TheKeptWireframeDrawsAsTheLinesAndIsNotDrawnAgainUnchanged)
{
    CTreeModel& cModel = m_pTree->GetModel();
    SettledFrame();
    // The sample's own layout, a generator of it selected.
    cModel.m_bLightmap = true;
    SettledFrame();
    ASSERT_GT(cModel.m_vecLightmapOwners.size(), 100u);
    cModel.SelectAll(false, true);
    cModel.GetGenerators().front()->Select(true);
    const QImage cKept = SquarePart(SettledFrame());
    EXPECT_TRUE(Cache().DrewFromTexture());
    const std::uint64_t uiRenders = Cache().GetTextureRenders();
    const std::uint64_t uiBuilds = Cache().GetArrayBuilds();
    const QImage cAgain = SquarePart(SettledFrame());
    EXPECT_TRUE(Cache().DrewFromTexture());
    EXPECT_EQ(uiRenders, Cache().GetTextureRenders());
    EXPECT_EQ(uiBuilds, Cache().GetArrayBuilds());
    EXPECT_EQ(0, dvtest::GlReferenceImage::DifferingPixels(cKept, cAgain, 0));
    EXPECT_GE(10, PixelsOffTheDirectDrawing(cKept));
    cModel.m_bLightmap = false;
}

// Without all three framebuffer extensions the lines are drawn directly, and the view still matches its
// reference.
TEST_F(LightmapViewCacheInTheMainWindow, WithoutTheExtensionsTheLinesAreDrawnDirectly)
{
    CTreeModel& cModel = m_pTree->GetModel();
    SettledFrame();
    CGenerator* pGenerator = cModel.GetGenerators().front();
    ASSERT_FALSE(pGenerator->GetNodes().empty());
    cModel.m_bLightmap = true;
    SettledFrame();
    cModel.m_nLightmapResolution = 256;
    cModel.m_nLightmapResolutionUsed = 512;
    cModel.m_vecLightmapTexCoords = {OrlVec2(0.1f, 0.1f),   OrlVec2(0.45f, 0.1f), OrlVec2(0.1f, 0.45f),
                                     OrlVec2(0.55f, 0.55f), OrlVec2(0.9f, 0.55f), OrlVec2(0.9f, 0.9f)};
    cModel.m_vecLightmapOwners = {static_cast<const void*>(pGenerator->GetNodes().front()), nullptr};
    ++cModel.m_uiLightmapLayoutGeneration;
    cModel.SelectAll(false, true);
    pGenerator->Select(true);
    for (const char* szExtensions : {"", "GL_EXT_framebuffer_object GL_EXT_framebuffer_multisample",
                                     "GL_EXT_framebuffer_multisample GL_EXT_framebuffer_blit"})
    {
        SCOPED_TRACE(szExtensions);
        Cache().SetExtensionsForTests(szExtensions);
        const std::uint64_t uiRenders = Cache().GetTextureRenders();
        const QImage cFrame = SettledFrame();
        EXPECT_FALSE(Cache().DrewFromTexture());
        EXPECT_EQ(uiRenders, Cache().GetTextureRenders());
        const OrlBox2 box = Square();
        EXPECT_TRUE(
            dvtest::GlReferenceImage("tree_window/overlay_lightmap_view", 2, 10)
                .Matches(
                    Part(cFrame, OrlBox2(OrlVec2(box.m_vecMin.x, box.m_vecMin.y - 20.0f), box.m_vecMax), 4)));
    }
    Cache().ClearExtensionsForTests();
    SettledFrame();
    EXPECT_TRUE(Cache().DrewFromTexture());
    cModel.m_bLightmap = false;
}

TEST_F(LightmapViewCacheInTheMainWindow, ASelectionANewLayoutAndANewSizeDrawTheWireframeAgain)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    CTreeModel& cModel = m_pTree->GetModel();
    const std::vector<CGenerator*> vWithNodes = LayOutTwoOwnedTriangles();
    ASSERT_GE(vWithNodes.size(), 2u);
    cModel.SelectAll(false, true);
    QImage cFrame = SettledFrame();
    EXPECT_TRUE(Cache().DrewFromTexture());
    std::uint64_t uiRenders = Cache().GetTextureRenders();
    EXPECT_EQ(0, Count(cFrame, 0.0f, 0.0f, 1.0f, 1.0f, IsCyan));
    EXPECT_GT(Count(cFrame, 0.05f, 0.05f, 0.5f, 0.5f, IsWhite), 20);

    // A click on the first triangle selects its owner's generator: its lines turn cyan.
    const OrlBox2 box = Square();
    MoveTo(cPointer, box.m_vecMin.x + 0.2f * (box.m_vecMax.x - box.m_vecMin.x),
           box.m_vecMin.y + 0.2f * (box.m_vecMax.y - box.m_vecMin.y));
    EXPECT_TRUE(cPointer.PressAndWait(1));
    EXPECT_TRUE(cPointer.ReleaseAndWait(1));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return vWithNodes[0]->IsSelected(); }, 5000));
    cFrame = SettledFrame();
    EXPECT_EQ(uiRenders + 1, Cache().GetTextureRenders());
    uiRenders = Cache().GetTextureRenders();
    EXPECT_GT(Count(cFrame, 0.05f, 0.05f, 0.5f, 0.5f, IsCyan), 20);
    EXPECT_EQ(0, Count(cFrame, 0.5f, 0.5f, 1.0f, 1.0f, IsCyan));
    EXPECT_GE(10, PixelsOffTheDirectDrawing(SquarePart(cFrame)));

    // A new layout with a third triangle at the bottom right.
    EXPECT_EQ(0, Count(cFrame, 0.55f, 0.05f, 0.95f, 0.45f, IsWhite));
    cModel.m_vecLightmapTexCoords.resize(6);
    cModel.m_vecLightmapTexCoords.insert(cModel.m_vecLightmapTexCoords.end(),
                                         {OrlVec2(0.6f, 0.1f), OrlVec2(0.9f, 0.1f), OrlVec2(0.9f, 0.4f)});
    cModel.m_vecLightmapOwners.push_back(nullptr);
    ++cModel.m_uiLightmapLayoutGeneration;
    cFrame = SettledFrame();
    EXPECT_GT(Cache().GetTextureRenders(), uiRenders);
    uiRenders = Cache().GetTextureRenders();
    EXPECT_GT(Count(cFrame, 0.55f, 0.05f, 0.95f, 0.45f, IsWhite), 20);

    // A smaller window, a smaller square.
    const float fRight = box.m_vecMax.x;
    const QSize cSize = m_pWindow->size();
    m_pWindow->resize(cSize.width() - 120, cSize.height() - 120);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return Square().m_vecMax.x < fRight - 10.0f; }, 5000));
    cFrame = SettledFrame();
    EXPECT_GT(Cache().GetTextureRenders(), uiRenders);
    EXPECT_TRUE(Cache().DrewFromTexture());
    EXPECT_GT(Count(cFrame, 0.55f, 0.05f, 0.95f, 0.45f, IsWhite), 20);
    EXPECT_GE(10, PixelsOffTheDirectDrawing(SquarePart(cFrame)));
    cModel.m_bLightmap = false;
}

// A right click in the window's top-right square opens the light menu, one just below it the wind menu,
// with wind off too; a left click in either goes to the views.
TEST_F(OverlayPanelsInTheMainWindow, RightClicksInTheCornerSquaresOpenTheLightAndWindMenus)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    CTreeModel& cModel = m_pTree->GetModel();
    ASSERT_FALSE(cModel.IsWindEnabled());
    OrlLight* pLight = cModel.GetLight();
    ASSERT_NE(nullptr, pLight);
    pLight->GetProperty("Shadows:Quality")->SetAsInt(2);
    SettledFrame();
    const float fWidth = static_cast<float>(m_pTree->GetWidth());
    const float fHeight = static_cast<float>(m_pTree->GetHeight());
    AnswerMenus("");
    RightClick(cPointer, fWidth - 20.0f, fHeight - 20.0f);
    ASSERT_EQ(1u, m_vMenus.size());
    std::vector<std::string> vExpected = {"Edit light properties...", "Presets >"};
    for (const OrlLight::SPreset& sPreset : pLight->GetPresets())
        vExpected.push_back(sPreset.m_strName);
    for (const char* pszEntry :
         {"<", "Shadows >", "Disabled", "Low quality", "Medium quality [x]", "High quality",
          "Very high quality", "Ultra quality", "<", "Ambient occlusion >", "Render\tO", "Clear", "<"})
        vExpected.emplace_back(pszEntry);
    EXPECT_EQ(vExpected, m_vMenus[0]);

    RightClick(cPointer, fWidth - 20.0f, fHeight - 65.0f - 20.0f);
    ASSERT_EQ(2u, m_vMenus.size());
    const std::vector<std::string> vWind = {"Edit wind properties...",
                                            "Edit selected object's wind properties (off)",
                                            "-",
                                            "Enabled\t8",
                                            "-",
                                            "Show fan >",
                                            "Always",
                                            "When wind is on",
                                            "Never",
                                            "<"};
    // The sample's engine wind mode keeps the two edit entries, the switch and "Show fan".
    ASSERT_EQ(Dravolith::ENGINE, cModel.m_cWindStateMgr.GetMode());
    ASSERT_GE(m_vMenus[1].size(), 6u);
    EXPECT_EQ(vWind[0], m_vMenus[1][0]);
    EXPECT_EQ(vWind[3], m_vMenus[1][3]);
    EXPECT_EQ(vWind[5], m_vMenus[1][5]);
    EXPECT_EQ(10u, m_vMenus[1].size());
    // Choosing "Enabled" turns the wind on through the menu's result slot.
    // (Away from the last click, which a second click at the same place would make a double click.)
    AnswerMenus("Enabled\t8");
    RightClick(cPointer, fWidth - 40.0f, fHeight - 65.0f - 40.0f);
    ASSERT_EQ(1u, m_vMenus.size());
    // The model takes the switched wind at its next compute.
    cModel.ToggleCompute();
    EXPECT_TRUE(Settle(*m_pTree));
    EXPECT_TRUE(cModel.IsWindEnabled());
}

// The light menu's choices: a shadow quality and a preset are taken; values that name no quality or
// preset of the light (as a menu built before the light changed may hold) do nothing.
TEST_F(OverlayPanelsInTheMainWindow, TheLightMenuTakesOnlyValuesTheLightHas)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    OrlLight* pLight = m_pTree->GetModel().GetLight();
    ASSERT_NE(nullptr, pLight);
    OrlProperty* pQuality = pLight->GetProperty("Shadows:Quality");
    pQuality->SetAsInt(1);
    SettledFrame();
    const float fX = static_cast<float>(m_pTree->GetWidth()) - 20.0f;
    const float fY = static_cast<float>(m_pTree->GetHeight()) - 20.0f;
    AnswerMenus("High quality");
    RightClick(cPointer, fX, fY);
    EXPECT_EQ(3, pQuality->GetAsInt());

    const int nPresets = static_cast<int>(pLight->GetPresets().size());
    int nMenus = 0;
    float fOffset = 0.0f;
    for (const int nValue : {1000 + OrlLight::NumShadowQualities(), 999999, nPresets, -1})
    {
        m_pTree->m_fnExecMenu = [nValue, &nMenus](QMenu& cMenu) -> QAction*
        {
            ++nMenus;
            QAction* pStale = cMenu.addAction("stale");
            pStale->setData(nValue);
            return pStale;
        };
        // Each click away from the last, which would otherwise make a double click.
        fOffset = fOffset == 0.0f ? 25.0f : 0.0f;
        RightClick(cPointer, fX - fOffset, fY - fOffset);
        EXPECT_EQ(3, pQuality->GetAsInt()) << nValue;
    }
    EXPECT_EQ(4, nMenus);
}

// Dragging the gust knob below the strength knob leaves the smallest gust, 0.026; raising the variance
// band by a quarter of the gauge raises the variance by 0.25, and pulling it far down stops it at 0.
TEST_F(OverlayPanelsInTheMainWindow, TheGaugesKnobsAndBandDrag)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    CFan& cFan = WindWithSteadyGusts();
    SettledFrame();
    ASSERT_TRUE(m_pTree->m_boxGustKnob.IsValid());
    const OrlBox2 boxGust = m_pTree->m_boxGustKnob;
    const float fGustX = 0.5f * (boxGust.m_vecMin.x + boxGust.m_vecMax.x);
    Drag(cPointer, fGustX, m_pTree->m_fGustKnobY, m_pTree->m_fStrengthKnobY - 20.0f);
    EXPECT_FLOAT_EQ(0.026f, cFan.GetMaxGust());
    EXPECT_FALSE(m_pTree->m_bGustDragging);

    SettledFrame();
    const OrlBox2 boxBand = m_pTree->m_boxGustVarianceBand;
    ASSERT_TRUE(boxBand.IsValid());
    const float fBandX = 0.5f * (boxBand.m_vecMin.x + boxBand.m_vecMax.x);
    const float fBandY = 0.5f * (boxBand.m_vecMin.y + boxBand.m_vecMax.y);
    const float fQuarter = 0.25f * (m_pTree->m_fWindGaugeTop - m_pTree->m_fWindGaugeBottom);
    const float fBefore = cFan.GetGustVariance();
    Drag(cPointer, fBandX, fBandY, fBandY + fQuarter);
    EXPECT_NEAR(fBefore + 0.25f, cFan.GetGustVariance(), 1.0f / fQuarter);

    // Far down: the band would turn over below 0.
    SettledFrame();
    const OrlBox2 boxRaised = m_pTree->m_boxGustVarianceBand;
    Drag(cPointer, fBandX, 0.5f * (boxRaised.m_vecMin.y + boxRaised.m_vecMax.y), 5.0f);
    EXPECT_FLOAT_EQ(0.0f, cFan.GetGustVariance());
}

// The LOD menu from a right click on the scale: the enabled switch, the manual style and the two screen
// area styles, the current one checked; a style chosen is the model's.
TEST_F(OverlayPanelsInTheMainWindow, TheLodMenuSetsTheStyle)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    CTreeModel& cModel = m_pTree->GetModel();
    ASSERT_NO_FATAL_FAILURE(ThreeManualLodLevels());
    SettledFrame();
    ASSERT_TRUE(m_pTree->m_boxLodSection.IsValid());
    AnswerMenus("Far");
    RightClick(cPointer, 10.0f, 0.5f * (m_pTree->m_fLodBarBottom + m_pTree->m_fLodBarTop));
    ASSERT_EQ(1u, m_vMenus.size());
    const std::vector<std::string> vExpected = {"LOD enabled [x]", "-",   "Manual [x]", "Screen area >",
                                                "Close",           "Far", "<"};
    EXPECT_EQ(vExpected, m_vMenus[0]);
    EXPECT_EQ(2, cModel.GetLodStyle());
}

// With V held, a left drag of (10, 3) away from the panels turns the light by 10 degrees about the z axis
// (20 with Shift) and leaves its height; the view does not orbit.
TEST_F(OverlayPanelsInTheMainWindow, DraggingWithVTurnsTheLightAboutTheUpAxis)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    OrlLight* pLight = m_pTree->GetModel().GetLight();
    ASSERT_NE(nullptr, pLight);
    SettledFrame();
    CDisplaySystemWidget* pView = m_pTree->GetViewWidget();
    const float fX = 0.4f * static_cast<float>(m_pTree->GetWidth());
    const float fY = 0.8f * static_cast<float>(m_pTree->GetHeight());
    auto azimuth = [pLight]()
    {
        OrlMatrix4 matLight;
        pLight->GetTransform(matLight);
        const OrlVec3 vecAt = matLight * OrlVec3(0.0f, 0.0f, -1.0f);
        return std::atan2(vecAt.y, vecAt.x) * 180.0f / 3.14159265f;
    };
    auto height = [pLight]()
    {
        OrlMatrix4 matLight;
        pLight->GetTransform(matLight);
        return (matLight * OrlVec3(0.0f, 0.0f, -1.0f)).z;
    };
    auto turn = [&](float fStartX)
    {
        MoveTo(cPointer, fStartX, fY);
        QTest::keyPress(pView, Qt::Key_V);
        EXPECT_TRUE(cPointer.PressAndWait(1));
        MoveTo(cPointer, fStartX + 10.0f, fY + 3.0f);
        EXPECT_TRUE(cPointer.ReleaseAndWait(1));
        QTest::keyRelease(pView, Qt::Key_V);
        QApplication::processEvents();
    };
    const OrlCameraDescription cCamera = *m_pTree->DisplaySystem().GetCurrentCameraDescription();
    const float fHeight = height();
    const float fBefore = azimuth();
    turn(fX);
    EXPECT_NEAR(10.0f, std::remainder(azimuth() - fBefore, 360.0f), 0.05f);
    EXPECT_NEAR(fHeight, height(), 1e-3f);
    EXPECT_EQ(cCamera.m_vecPosition, m_pTree->DisplaySystem().GetCurrentCameraDescription()->m_vecPosition);
    {
        dvtest::HeldModifiers cShift(Qt::ShiftModifier, Display());
        ASSERT_TRUE(cShift.IsHeld());
        const float fShiftBefore = azimuth();
        turn(fX + 40.0f);
        EXPECT_NEAR(20.0f, std::remainder(azimuth() - fShiftBefore, 360.0f), 0.05f);
    }
}

// The LOD marker under the pointer shows the pointing hand; dragged above the scale's top it gives the
// highest detail (0), below its bottom the lowest (1); off the section the arrow is back.
TEST_F(OverlayPanelsInTheMainWindow, TheLodMarkerDragsToTheScalesEnds)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    ASSERT_NO_FATAL_FAILURE(ThreeManualLodLevels());
    CTreeModel& cModel = m_pTree->GetModel();
    cModel.m_fLodValue = 0.5f;
    SettledFrame();
    const OrlBox2 boxMarker = m_pTree->m_boxLodMarker;
    ASSERT_TRUE(boxMarker.IsValid());
    const float fMarkerX = 0.5f * (boxMarker.m_vecMin.x + boxMarker.m_vecMax.x);
    MoveTo(cPointer, fMarkerX, m_pTree->m_fLodMarkerY);
    EXPECT_TRUE(m_pTree->m_bLodMarkerHover);
    EXPECT_EQ(Qt::PointingHandCursor, m_pTree->GetViewWidget()->cursor().shape());
    Drag(cPointer, fMarkerX, m_pTree->m_fLodMarkerY, m_pTree->m_fLodBarTop + 30.0f);
    EXPECT_FLOAT_EQ(0.0f, cModel.m_fLodValue);

    SettledFrame();
    MoveTo(cPointer, fMarkerX, m_pTree->m_fLodMarkerY);
    Drag(cPointer, fMarkerX, m_pTree->m_fLodMarkerY, m_pTree->m_fLodBarBottom - 20.0f);
    EXPECT_FLOAT_EQ(1.0f, cModel.m_fLodValue);
    MoveTo(cPointer, 0.5f * static_cast<float>(m_pTree->GetWidth()),
           0.8f * static_cast<float>(m_pTree->GetHeight()));
    EXPECT_NE(Qt::PointingHandCursor, m_pTree->GetViewWidget()->cursor().shape());
}

// In the lightmap view a click on a triangle selects its owner's generator (generator editing), replacing
// the selection; with Ctrl held it adds to it.
TEST_F(OverlayPanelsInTheMainWindow, AClickInTheLightmapViewPicksATrianglesOwner)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    CTreeModel& cModel = m_pTree->GetModel();
    const std::vector<CGenerator*> vWithNodes = LayOutTwoOwnedTriangles();
    ASSERT_GE(vWithNodes.size(), 2u);
    ASSERT_EQ(0, m_pTree->GetEditMode());
    cModel.SelectAll(false, true);
    vWithNodes[1]->Select(true);
    SettledFrame();
    float fLeft = 0.0f;
    float fRight = 0.0f;
    float fBottom = 0.0f;
    float fTop = 0.0f;
    m_pTree->ComputeUVBounds(fLeft, fRight, fBottom, fTop);
    auto at = [&](float fU, float fV)
    { return OrlVec2(fLeft + (fRight - fLeft) * fU, fBottom + (fTop - fBottom) * fV); };
    auto click = [&](const OrlVec2& vecAt)
    {
        MoveTo(cPointer, vecAt.x, vecAt.y);
        EXPECT_TRUE(cPointer.PressAndWait(1));
        EXPECT_TRUE(cPointer.ReleaseAndWait(1));
        QApplication::processEvents();
    };
    click(at(0.2f, 0.2f));
    std::vector<CGenerator*> vSelected;
    cModel.GetSelectedGenerators(vSelected);
    EXPECT_EQ(std::vector<CGenerator*>{vWithNodes[0]}, vSelected);
    {
        dvtest::HeldModifiers cControl(Qt::ControlModifier, Display());
        ASSERT_TRUE(cControl.IsHeld());
        click(at(0.85f, 0.7f));
    }
    vSelected.clear();
    cModel.GetSelectedGenerators(vSelected);
    EXPECT_EQ(2u, vSelected.size());
    cModel.m_bLightmap = false;
}

// Over the message panel its hover is set; a click opens the message dialog under the pointer.
TEST_F(OverlayPanelsInTheMainWindow, AClickOnTheMessagePanelOpensTheMessageDialog)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    CTreeModel& cModel = m_pTree->GetModel();
    SettledFrame();
    CGenerator* pGenerator = cModel.GetGenerators().back();
    ASSERT_FALSE(pGenerator->GetNodes().empty());
    EMessage eMessage = MESSAGE_NONE;
    for (int i = 0; i < c_nMessageCount && eMessage == MESSAGE_NONE; ++i)
    {
        const SMessageData* pData = CMessageReporter::GetMessageData(static_cast<EMessage>(i));
        if (pData != nullptr && pData->m_nSeverity == c_nSeverityWarning)
            eMessage = static_cast<EMessage>(i);
    }
    ASSERT_NE(MESSAGE_NONE, eMessage);
    cModel.GetReporter()->Clear();
    cModel.GetReporter()->ReportNew(eMessage, pGenerator->GetNodes().front());
    m_pTree->GetErrorDialog()->Update();
    SettledFrame();
    const OrlBox2 box = m_pTree->m_boxErrorSection;
    ASSERT_TRUE(box.IsValid());
    MoveTo(cPointer, box.m_vecMin.x + 10.0f, 0.5f * (box.m_vecMin.y + box.m_vecMax.y));
    EXPECT_TRUE(m_pTree->m_bErrorSectionHover);
    EXPECT_TRUE(cPointer.PressAndWait(1));
    EXPECT_TRUE(cPointer.ReleaseAndWait(1));
    QApplication::processEvents();
    CErrorDialog* pDialog = m_pTree->GetErrorDialog();
    ASSERT_TRUE(pDialog->isVisible());
    int nX = 0;
    int nY = 0;
    cPointer.Position(nX, nY);
    // Centred on the pointer, as far as the screen lets it be.
    EXPECT_TRUE(pDialog->frameGeometry().contains(QPoint(nX, nY)));
    pDialog->hide();
}

// In the SDK wind mode the wind menu holds every entry; its choices act through the result slot: gusting,
// a condition, the fan's visibility.
TEST_F(OverlayPanelsInTheMainWindow, TheWindMenusChoicesActOnTheWindObject)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    CFan& cFan = WindWithSteadyGusts();
    m_pWindow->SetFanVisibility(OrlSysApp::FAN_ALWAYS);
    SettledFrame();
    const float fX = static_cast<float>(m_pTree->GetWidth()) - 20.0f;
    const float fY = static_cast<float>(m_pTree->GetHeight()) - 65.0f - 20.0f;
    AnswerMenus("Gusting");
    RightClick(cPointer, fX, fY);
    ASSERT_EQ(1u, m_vMenus.size());
    const std::vector<std::string> vExpected = {"Edit wind properties...",
                                                "Edit selected object's wind properties (off)",
                                                "-",
                                                "Enabled\t8 [x]",
                                                "Gusting [x]",
                                                "-",
                                                "Wind wizard...",
                                                "Set automatic wind weights",
                                                "Set conditions >",
                                                "Breezy",
                                                "Calm, occasional gusts",
                                                "Calm, occasional breezes",
                                                "Calm",
                                                "Stormy",
                                                "<",
                                                "-",
                                                "Copy",
                                                "Paste (off)",
                                                "-",
                                                "Show fan >",
                                                "Always [x]",
                                                "When wind is on",
                                                "Never",
                                                "<"};
    EXPECT_EQ(vExpected, m_vMenus[0]);
    EXPECT_FALSE(cFan.IsGustingEnabled());

    AnswerMenus("Never");
    RightClick(cPointer, fX - 25.0f, fY - 25.0f);
    EXPECT_EQ(OrlSysApp::FAN_NEVER, m_pWindow->GetFanVisibility());
    AnswerMenus("Always");
    RightClick(cPointer, fX, fY);
    EXPECT_EQ(OrlSysApp::FAN_ALWAYS, m_pWindow->GetFanVisibility());
}

// A gauge that shrank under 40 pixels since it was drawn (a window made smaller mid-drag) leaves the
// dragged strength alone, also at no height at all; the drag itself still ends with the release.
TEST_F(OverlayPanelsInTheMainWindow, AKnobDragOnAShrunkGaugeChangesNothing)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    CFan& cFan = WindWithSteadyGusts();
    SettledFrame();
    OrlProperty* pStrength = cFan.GetProperty("Settings:Strength");
    ASSERT_NE(nullptr, pStrength);
    const OrlBox2 boxKnob = m_pTree->m_boxStrengthKnob;
    const float fX = 0.5f * (boxKnob.m_vecMin.x + boxKnob.m_vecMax.x);
    MoveTo(cPointer, fX, m_pTree->m_fStrengthKnobY);
    ASSERT_TRUE(m_pTree->m_bStrengthKnobHover);
    EXPECT_TRUE(cPointer.PressAndWait(1));
    ASSERT_TRUE(m_pTree->m_bStrengthDragging);
    const double dBefore = pStrength->GetAsDouble();
    // With the overlay hidden no paint records the gauge again, so the shrunk heights stay.
    m_pTree->GetSetting(CTreeWindow::PROP_SHOW_OVERLAY)->SetAsBool(false);
    for (const float fHeight : {10.0f, 0.0f, -50.0f})
    {
        m_pTree->m_fWindGaugeTop = m_pTree->m_fWindGaugeBottom + fHeight;
        MoveTo(cPointer, fX, m_pTree->m_fWindGaugeBottom + 30.0f + fHeight);
        EXPECT_DOUBLE_EQ(dBefore, pStrength->GetAsDouble()) << fHeight;
    }
    EXPECT_TRUE(cPointer.ReleaseAndWait(1));
    QApplication::processEvents();
    EXPECT_FALSE(m_pTree->m_bStrengthDragging);
}

namespace
{
// The sample with its trunk replaced by a spine generator ("Stem"), whose node handles carry the hover
// texts the tooltip shows.
class OverlayTooltipInTheMainWindow : public OverlayPanelsInTheMainWindow
{
protected:
    void SetUp() override
    {
        OverlayPanelsInTheMainWindow::SetUp();
        if (HasFatalFailure())
            return;
        CTreeModel& cModel = m_pTree->GetModel();
        std::vector<OrlPropertyContainer*> vSampleGenerators;
        for (CGenerator* pGenerator : cModel.GetGenerators())
            if (pGenerator != cModel.GetTreeGenerator())
                vSampleGenerators.push_back(pGenerator);
        ASSERT_TRUE(cModel.DeleteObjects(vSampleGenerators, false));
        m_pStem = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Spine"));
        ASSERT_NE(nullptr, m_pStem);
        ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), m_pStem));
        m_pStem->SetName("Stem");
        m_pWindow->OnIdle();
        ASSERT_TRUE(Settle(*m_pTree));
    }

    // Tab for node editing, then a click on the stem: its node is the one edited, and its handles are
    // drawn and recorded.
    void EditTheStemsNode(dvtest::XTestPointer& cPointer)
    {
        CDisplaySystemWidget& cView = *m_pTree->GetViewWidget();
        cView.setFocus();
        QTest::keyClick(&cView, Qt::Key_Tab);
        m_pWindow->OnIdle();
        ASSERT_EQ(1, m_pTree->GetEditMode());
        // The stem leans left of the start node's disc: the first run of four pixels on it at 55 % of the
        // view's height.
        const QPoint cStem = FirstRunOnTree(Grab(*m_pTree), 55, 4);
        ASSERT_GE(cStem.x(), 0);
        Click(cPointer, cView, cStem);
        m_pWindow->OnIdle();
        ASSERT_TRUE(Settle(*m_pTree));
        const CNode* pEdited = m_pTree->GetModel().GetHelperNode();
        ASSERT_NE(nullptr, pEdited);
        ASSERT_EQ(m_pStem, pEdited->GetGenerator());
    }

    // The recorded handle of the edited node with the hover text, drawn inside the view away from its
    // edges and the overlay's panels; null when none is.
    const CNodeManipulator::SHandle* DrawnHandle(const std::string& strText)
    {
        const CDisplaySystemWidget& cView = *m_pTree->GetViewWidget();
        for (const CNodeManipulator::SHandle& sHandle :
             m_pTree->DisplaySystem().m_cNodeManipulator.GetHandles())
        {
            if (sHandle.m_strName != strText || sHandle.m_vScreenOutline.size() < 4)
                continue;
            const OrlVec3 m = HandleMiddle(sHandle);
            const OrlBox2& boxStats = m_pTree->m_boxStatsPanel;
            const bool bUnderStats = m.x <= boxStats.m_vecMax.x + 4.0f && m.y >= boxStats.m_vecMin.y - 4.0f;
            if (m.x > 100.0f && m.x < cView.width() - 200.0f && m.y > 100.0f &&
                m.y < cView.height() - 100.0f && !bUnderStats)
                return &sHandle;
        }
        return nullptr;
    }
    // The middle of a ring sector's recorded outline (halfway across its middle pair) or of an arrow's
    // bar, in window pixels (y up).
    static OrlVec3 HandleMiddle(const CNodeManipulator::SHandle& sHandle)
    {
        const std::vector<OrlVec3>& P = sHandle.m_vScreenOutline;
        if (sHandle.m_eShape == CNodeManipulator::SHAPE_ARROW)
            return (P[1] + P[2] + P[3] + P[4]) * 0.25f;
        const std::size_t uiMiddle = 2 * (P.size() / 4);
        return (P[uiMiddle] + P[uiMiddle + 1]) * 0.5f;
    }

    // Frames until the tooltip's box is recorded (bShown) or gone, at most twenty seconds.
    bool WaitForTooltip(bool bShown)
    {
        QElapsedTimer cTimer;
        cTimer.start();
        while (cTimer.elapsed() < 20000)
        {
            m_pTree->GetViewWidget()->update();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (m_pTree->m_boxHoverTooltip.IsValid() == bShown)
                return true;
        }
        return false;
    }

    CGenerator* m_pStem = nullptr;
};
} // namespace

// Over a handle the tooltip with the handle's name comes after half a second beside the pointer, and goes
// when the pointer leaves the handle.
TEST_F(OverlayTooltipInTheMainWindow, RestingOnAHandleShowsItsNameAfterHalfASecond)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    ASSERT_NO_FATAL_FAILURE(EditTheStemsNode(cPointer));
    const CNodeManipulator::SHandle* pRoll = DrawnHandle("Roll");
    ASSERT_NE(nullptr, pRoll);
    const OrlVec3 vecAt = HandleMiddle(*pRoll);
    const float fX = std::round(vecAt.x);
    const float fY = std::round(vecAt.y);
    EXPECT_FALSE(m_pTree->m_boxHoverTooltip.IsValid());

    QElapsedTimer cSinceTheMove;
    cSinceTheMove.start();
    MoveTo(cPointer, fX, fY);
    ASSERT_TRUE(WaitForTooltip(true));
    EXPECT_GE(cSinceTheMove.elapsed(), 500);
    const CNodeManipulator::SHandle* pActive = m_pTree->DisplaySystem().m_cNodeManipulator.GetActiveHandle();
    ASSERT_NE(nullptr, pActive);
    EXPECT_EQ("Roll", pActive->m_strName);
    // The box hangs from 10 pixels right of and below the pointer, its bevelled ends 8 pixels out.
    const OrlBox2 box = m_pTree->m_boxHoverTooltip;
    EXPECT_NEAR(fX + 2.0f, box.m_vecMin.x, 1.0f);
    EXPECT_NEAR(fY - 6.0f, box.m_vecMax.y, 1.0f);
    EXPECT_GT(box.m_vecMax.x - box.m_vecMin.x, 30.0f);
    const QImage cFrame = Grab(*m_pTree);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("tree_window/overlay_handle_tooltip", 2, 10).Matches(Part(cFrame, box, 2)));

    // Off the handles the tooltip goes at the next frame.
    MoveTo(cPointer, 150.0f, 150.0f);
    ASSERT_TRUE(WaitForTooltip(false));
    EXPECT_EQ(nullptr, m_pTree->DisplaySystem().m_cNodeManipulator.GetActiveHandle());
}
