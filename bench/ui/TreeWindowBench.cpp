// The tree window's paint of the shipped VFX broadleaf (bench/support/DrawBenchPlant.h), framed whole, in one
// 800 x 600 perspective view, into a framebuffer object with depth and stencil, with the drawing layer's services
// installed as the program installs them (the model draws through its render mode's programs); every
// frame ends with glFinish, so that the rasteriser's work is counted on the drawing thread:
// - BM_TreeWindowDraw: the window's whole Draw (argument 0 shadows off, 1 shadows on at the light's
//   default quality, which draws the scene once more into the shadow map; 2 only the display system's
//   frame of it, shadows off, for the window's own share); target with shadows off at most 1.3 times
//   BM_BareVboDraw.
// - BM_BareVboDraw: the same triangles from buffer objects of their own, through the same camera, with a
//   bare glDrawElements each.
// - BM_TreeWindowDrawAgainstBare: the two in turns, frame by frame, each timed on its own, with their
//   ratio: the comparison in one state of the process.
// - BM_EmptyWindowDraw and BM_EmptyViewsDraw: a paint of the window with nothing in its scene, and the
//   display system's own frame of the same scene; their difference is the window's own share of a paint
//   (target at most 2 ms).
// - BM_TreeWindowMotion: a pointer motion without a button over the plant through the window
//   (argument 0) and through the display system alone (1); their difference is the window's own motion
//   handling (marks, fades, overlay tests; target at most 20 us per event).
// - BM_TreeWindowOrbitFrame: a left-drag motion through the window and the paint that follows it; target
//   at most 1.3 times BM_BareVboDraw plus 1 ms.
#include "bench/support/BareBufferDraw.h"
#include "bench/support/DrawBenchPlant.h"

#include "ui/treewindow/CTreeWindow.h"

#include "render/draw/RenderServices.h"

#include "model/services/SModelServices.h"

#include "scene/OrlLight.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlTextureText.h"

#include <benchmark/benchmark.h>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nWidth = 800;
constexpr int c_nHeight = 600;

// A window that has opened the plant, as a document's window does, and the bare copy of its buffers.
struct SWindowScene
{
    std::unique_ptr<dvbench::CDrawBenchPlant> m_pTree;
    std::unique_ptr<CTreeWindow> m_pWindow;
    std::unique_ptr<QOpenGLFramebufferObject> m_pTarget;
    std::vector<dvbench::SRawBuffer> m_vRaw;
    bool m_bReady = false;
};

// Installs the drawing layer's services for the rest of the process, as the program does at start-up:
// without them a model draws with fixed-function state instead of its render mode's programs.
void InstallDrawingServices()
{
    static bool s_bInstalled = false;
    if (s_bInstalled)
        return;
    s_bInstalled = true;
    static SRenderServices& s_sRender = *new SRenderServices;
    SModelServices sServices = ModelServices();
    s_sRender.FillIn(sServices, true);
    InstallModelServices(sServices);
}

bool MakeWindow(std::unique_ptr<CTreeWindow>& pWindow, OrlDisplayObject* pScene)
{
    InstallDrawingServices();
    std::string strReason;
    if (!OrlTextureText::IsInitialized() &&
        !OrlTextureText::InitializeFromFile(std::string(DV_APP_DATA_DIR) + "/DejaVuSans.fnt", strReason))
        return false;
    pWindow = std::make_unique<CTreeWindow>();
    if (pScene != nullptr)
        pWindow->AddObject(pScene);
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nWidth, c_nHeight, c_nWidth, c_nHeight);
    pWindow->WindowCreated();
    pWindow->InitOpenGL();
    pWindow->WindowResized(c_nWidth, c_nHeight);
    pWindow->DisplaySystem().ZoomAll(true);
    return true;
}

SWindowScene& Scene()
{
    // Kept to the end of the process: its GL names cannot be deleted once the context is gone.
    static SWindowScene& s_sScene = *new SWindowScene;
    if (s_sScene.m_pTarget)
        return s_sScene;
    s_sScene.m_pTarget = std::make_unique<QOpenGLFramebufferObject>(
        c_nWidth, c_nHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!s_sScene.m_pTarget->isValid() || !s_sScene.m_pTarget->bind())
        return s_sScene;
    // The window's model takes the kinds' templates when it is made.
    dvbench::CDrawBenchPlant::RegisterKinds();
    if (!MakeWindow(s_sScene.m_pWindow, nullptr))
        return s_sScene;
    // The plant is the window's own model, as a document's tree is.
    CTreeWindow& cWindow = *s_sScene.m_pWindow;
    cWindow.AddObject(&cWindow.GetModel());
    s_sScene.m_pTree = std::make_unique<dvbench::CDrawBenchPlant>(&cWindow);
    if (!s_sScene.m_pTree->Error().empty())
    {
        std::fprintf(stderr, "%s\n", s_sScene.m_pTree->Error().c_str());
        return s_sScene;
    }
    cWindow.DisplaySystem().m_bExtentsDirty = true;
    cWindow.DisplaySystem().ZoomAll(true);
    s_sScene.m_vRaw = dvbench::CopyLevelZeroBuffers(s_sScene.m_pTree->Model());
    s_sScene.m_bReady = true;
    return s_sScene;
}

// The scene with its framebuffer bound, or null (the benchmark skipped) when there is none.
SWindowScene* BoundScene(benchmark::State& state)
{
    SWindowScene& sScene = Scene();
    if (!sScene.m_bReady || !sScene.m_pTarget->bind())
    {
        state.SkipWithError("no framebuffer object of the view's size");
        return nullptr;
    }
    return &sScene;
}

void SetShadows(CTreeWindow& cWindow, bool bOn)
{
    OrlLight* pLight = cWindow.GetModel().GetLight();
    pLight->SetShadowQuality(bOn ? 2 : 0);
    pLight->CalculateIfDirty();
    cWindow.RebuildShadowBuffer();
}

// One frame of the bare draw through the camera of the window's view, as its paint draws, after setting
// the state that the window's paint leaves otherwise.
void DrawBareFrame(SWindowScene& sScene)
{
    const OrlCameraDescription& cCamera = *sScene.m_pWindow->DisplaySystem().GetCurrentCameraDescription();
    glViewport(0, 0, c_nWidth, c_nHeight);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(cCamera.m_adProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(cCamera.m_adModelView);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    dvbench::DrawBare(sScene.m_vRaw);
    glFinish();
}

void BM_TreeWindowDraw(benchmark::State& state)
{
    SWindowScene* pScene = BoundScene(state);
    if (pScene == nullptr)
        return;
    SWindowScene& sScene = *pScene;
    CTreeWindow& cWindow = *sScene.m_pWindow;
    SetShadows(cWindow, state.range(0) == 1);
    const bool bViewsOnly = state.range(0) == 2;
    cWindow.Draw();
    glFinish();
    for (auto _ : state)
    {
        if (bViewsOnly)
            cWindow.DisplaySystem().Draw();
        else
            cWindow.Draw();
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(sScene.m_pTree->Triangles());
    sScene.m_pTarget->release();
}
BENCHMARK(BM_TreeWindowDraw)
    ->ArgName("shadows")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BareVboDraw(benchmark::State& state)
{
    SWindowScene* pScene = BoundScene(state);
    if (pScene == nullptr)
        return;
    SWindowScene& sScene = *pScene;
    CTreeWindow& cWindow = *sScene.m_pWindow;
    cWindow.Draw();
    glFinish();
    for (auto _ : state)
        DrawBareFrame(sScene);
    state.counters["triangles"] = static_cast<double>(sScene.m_pTree->Triangles());
    sScene.m_pTarget->release();
}
BENCHMARK(BM_BareVboDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's paint (shadows off) and the bare draw in turns, each timed on its own: both meet the same
// state of the process (the allocator's and the renderer's memory that the benchmarks before leave behind),
// which the two benchmarks above, run one after the other, do not. Counters: the mean of each and the ratio.
void BM_TreeWindowDrawAgainstBare(benchmark::State& state)
{
    SWindowScene* pScene = BoundScene(state);
    if (pScene == nullptr)
        return;
    SWindowScene& sScene = *pScene;
    CTreeWindow& cWindow = *sScene.m_pWindow;
    SetShadows(cWindow, false);
    cWindow.Draw();
    glFinish();
    DrawBareFrame(sScene);
    using SClock = std::chrono::steady_clock;
    double dWindow = 0.0;
    double dBare = 0.0;
    for (auto _ : state)
    {
        const SClock::time_point tStart = SClock::now();
        cWindow.Draw();
        glFinish();
        const SClock::time_point tWindow = SClock::now();
        DrawBareFrame(sScene);
        const SClock::time_point tBare = SClock::now();
        dWindow += std::chrono::duration<double>(tWindow - tStart).count();
        dBare += std::chrono::duration<double>(tBare - tWindow).count();
        state.SetIterationTime(std::chrono::duration<double>(tBare - tStart).count());
    }
    const double dFrames = static_cast<double>(state.iterations());
    state.counters["window_ms"] = dFrames > 0.0 ? 1000.0 * dWindow / dFrames : 0.0;
    state.counters["bare_ms"] = dFrames > 0.0 ? 1000.0 * dBare / dFrames : 0.0;
    state.counters["ratio"] = dBare > 0.0 ? dWindow / dBare : 0.0;
    sScene.m_pTarget->release();
}
BENCHMARK(BM_TreeWindowDrawAgainstBare)->Unit(benchmark::kMillisecond)->UseManualTime();

// A window with nothing in its scene (argument 1: only the display system's frame of it).
void EmptyDraw(benchmark::State& state, bool bViewsOnly)
{
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    std::unique_ptr<CTreeWindow> pWindow;
    if (!cTarget.isValid() || !cTarget.bind() || !MakeWindow(pWindow, nullptr))
    {
        state.SkipWithError("no framebuffer object of the view's size, or no font");
        return;
    }
    SetShadows(*pWindow, false);
    pWindow->Draw();
    glFinish();
    for (auto _ : state)
    {
        if (bViewsOnly)
            pWindow->DisplaySystem().Draw();
        else
            pWindow->Draw();
        glFinish();
    }
    pWindow.reset();
    cTarget.release();
}

void BM_EmptyWindowDraw(benchmark::State& state)
{
    EmptyDraw(state, false);
}
BENCHMARK(BM_EmptyWindowDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyViewsDraw(benchmark::State& state)
{
    EmptyDraw(state, true);
}
BENCHMARK(BM_EmptyViewsDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

OrlMouseState Pointer(int nX, int nY, bool bLeft)
{
    OrlMouseState cMouse;
    cMouse.SetCoords(OrlVec2(static_cast<float>(nX), static_cast<float>(nY)));
    cMouse.SetEventButton(OrlMouseState::MOUSE_BUTTON_LEFT);
    cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, bLeft);
    return cMouse;
}

void BM_TreeWindowMotion(benchmark::State& state)
{
    SWindowScene& sScene = Scene();
    if (!sScene.m_bReady)
    {
        state.SkipWithError("no framebuffer object of the view's size");
        return;
    }
    CTreeWindow& cWindow = *sScene.m_pWindow;
    cWindow.m_boxTextBounds = OrlBox2(OrlVec2(10.0f, 10.0f), OrlVec2(200.0f, 60.0f));
    const bool bViewsOnly = state.range(0) == 1;
    int nStep = 0;
    bool bReset = false;
    for (auto _ : state)
    {
        // Back and forth across the view's middle, one pixel a motion.
        const int nX = c_nWidth / 2 + (nStep++ % 64) - 32;
        const OrlMouseState cMouse = Pointer(nX, c_nHeight / 2, false);
        bool bRepaint = false;
        if (bViewsOnly)
            bRepaint = cWindow.DisplaySystem().MouseMotion(cMouse, OrlVec2(1.0f, 0.0f), bReset, 1.0f);
        else
            bRepaint = cWindow.MouseMotion(cMouse, OrlVec2(1.0f, 0.0f), bReset);
        benchmark::DoNotOptimize(bRepaint);
    }
}
BENCHMARK(BM_TreeWindowMotion)->ArgName("views_only")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TreeWindowOrbitFrame(benchmark::State& state)
{
    SWindowScene* pScene = BoundScene(state);
    if (pScene == nullptr)
        return;
    SWindowScene& sScene = *pScene;
    CTreeWindow& cWindow = *sScene.m_pWindow;
    SetShadows(cWindow, false);
    cWindow.MouseButtonPress(Pointer(c_nWidth / 2, c_nHeight - 20, true));
    cWindow.Draw();
    glFinish();
    int nStep = 0;
    bool bReset = false;
    for (auto _ : state)
    {
        const int nX = c_nWidth / 2 + (nStep++ % 64);
        cWindow.MouseMotion(Pointer(nX, c_nHeight - 20, true), OrlVec2(1.0f, 0.0f), bReset);
        cWindow.Draw();
        glFinish();
    }
    cWindow.MouseButtonRelease(Pointer(c_nWidth / 2, c_nHeight - 20, false));
    state.counters["triangles"] = static_cast<double>(sScene.m_pTree->Triangles());
    sScene.m_pTarget->release();
}
BENCHMARK(BM_TreeWindowOrbitFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
