// The tree window's overlay at 1,920 x 1,080 with its panels shown: the status lines, the polygon
// statistics with a row of every kind, the level-of-detail scale of three levels, the wind gauge with
// gusting on and the screenshot safe frame (the message panel needs the window's message dialog, which
// only a window in the main window has, and the lightmap view takes the LOD scale's place; argument 1
// draws the lightmap view over 20,000 triangles instead of the scale, the same layout every round, so that
// the view lays its kept wireframe over the square; argument 2 the same with a new layout generation every
// round, so that the wireframe is drawn again each time). The draw finishes each round.
// - BM_OverlayPass: one DrawOverlay; target at most 2 ms.
// - BM_OverlayMotion: one pointer motion without a button through the window's motion handler, up and
//   down the wind gauge so that its hovers change, all of it taken by the overlay's hit tests; target at
//   most 10 us per event.
#include "ui/treewindow/CTreeWindow.h"

#include "bench/ui/ViewBenchSetup.h"

#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlInputState.h"
#include "framework/OrlProperty.h"

#include <benchmark/benchmark.h>

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <memory>

namespace
{
constexpr int c_nWidth = 1920;
constexpr int c_nHeight = 1080;

// A window of the overlay's size with every panel it can show without the main window; null (the
// benchmark skipped) when the wind cannot be switched on.
std::unique_ptr<CTreeWindow> OverlayWindow(benchmark::State& state, bool bLightmap)
{
    auto pWindow = std::make_unique<CTreeWindow>();
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nWidth, c_nHeight, c_nWidth, c_nHeight);
    pWindow->WindowCreated();
    pWindow->InitOpenGL();
    pWindow->WindowResized(c_nWidth, c_nHeight);
    CTreeModel& cModel = pWindow->GetModel();
    for (int i = 0; i < 19; ++i)
        cModel.m_sStats.m_auiPolygons[i] = 1000u * static_cast<unsigned int>(i + 1);
    cModel.m_sStats.m_uiBones = 120;
    cModel.m_sStats.m_uiCageQuads = 64;
    cModel.m_sStats.m_uiProxies = 3;
    cModel.SetNumLods(3);
    cModel.m_sLodData.m_bEnabled = true;
    CFan* pFan = cModel.GetFan();
    if (pFan == nullptr)
    {
        state.SkipWithError("the model has no wind object");
        return nullptr;
    }
    if (!cModel.IsWindEnabled())
        pWindow->ToggleWind();
    if (!pFan->IsGustingEnabled())
        pFan->ToggleGusting();
    cModel.m_cWindStateMgr.SetMode(Dravolith::SDK);
    if (!cModel.IsWindEnabled())
    {
        state.SkipWithError("the wind does not switch on");
        return nullptr;
    }
    pWindow->GetSetting(CTreeWindow::PROP_SAFE_FRAME_SHOW)->SetAsBool(true);
    // One paint of the window places its view, whose top the gauge hangs from.
    pWindow->Draw();
    glFinish();
    if (bLightmap)
    {
        cModel.m_bLightmap = true;
        cModel.m_nLightmapResolution = 256;
        cModel.m_nLightmapResolutionUsed = 512;
        for (int i = 0; i < 20000; ++i)
        {
            const float fU = static_cast<float>(i % 200) / 200.0f;
            const float fV = static_cast<float>(i / 200) / 100.0f;
            cModel.m_vecLightmapTexCoords.insert(
                cModel.m_vecLightmapTexCoords.end(),
                {OrlVec2(fU, fV), OrlVec2(fU + 0.004f, fV), OrlVec2(fU, fV + 0.008f)});
            cModel.m_vecLightmapOwners.push_back(nullptr);
        }
        ++cModel.m_uiLightmapLayoutGeneration;
    }
    return pWindow;
}
} // namespace

static void BM_OverlayPass(benchmark::State& state)
{
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight, QOpenGLFramebufferObject::Depth);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    std::unique_ptr<CTreeWindow> pWindow = OverlayWindow(state, state.range(0) >= 1);
    if (!pWindow)
        return;
    glViewport(0, 0, c_nWidth, c_nHeight);
    pWindow->DrawOverlay();
    glFinish();
    if (!pWindow->m_boxStatsPanel.IsValid() || !pWindow->m_boxWindSection.IsValid())
    {
        state.SkipWithError("a panel was not drawn");
        return;
    }
    const bool bNewLayouts = state.range(0) == 2;
    for (auto _ : state)
    {
        if (bNewLayouts)
            ++pWindow->GetModel().m_uiLightmapLayoutGeneration;
        pWindow->DrawOverlay();
        glFinish();
    }
    cTarget.release();
}
BENCHMARK(BM_OverlayPass)
    ->ArgName("lightmap")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_OverlayMotion(benchmark::State& state)
{
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight, QOpenGLFramebufferObject::Depth);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    std::unique_ptr<CTreeWindow> pWindow = OverlayWindow(state, false);
    if (!pWindow)
        return;
    glViewport(0, 0, c_nWidth, c_nHeight);
    pWindow->DrawOverlay();
    glFinish();
    const OrlBox2 box = pWindow->m_boxWindSection;
    if (!box.IsValid())
    {
        state.SkipWithError("no wind gauge");
        return;
    }
    const float fX = pWindow->m_boxStrengthKnob.m_vecMin.x + 2.0f;
    const int nRange = static_cast<int>(box.m_vecMax.y - box.m_vecMin.y) - 2;
    int nStep = 0;
    bool bReset = false;
    // The motions reach the gauge's hit tests: one on the strength knob hovers it.
    OrlMouseState cOnKnob;
    cOnKnob.SetCoords(OrlVec2(fX, pWindow->m_fStrengthKnobY));
    pWindow->MouseMotion(cOnKnob, OrlVec2(0.0f, 1.0f), bReset);
    if (!pWindow->m_bStrengthKnobHover)
    {
        state.SkipWithError("the motion does not reach the gauge");
        return;
    }
    for (auto _ : state)
    {
        OrlMouseState cMouse;
        cMouse.SetCoords(OrlVec2(fX, box.m_vecMin.y + 1.0f + static_cast<float>(nStep++ % nRange)));
        benchmark::DoNotOptimize(pWindow->MouseMotion(cMouse, OrlVec2(0.0f, 1.0f), bReset));
    }
    cTarget.release();
}
BENCHMARK(BM_OverlayMotion)->Unit(benchmark::kMicrosecond);
