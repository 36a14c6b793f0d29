// The model's drawing of the shipped VFX broadleaf (bench/support/DrawBenchPlant.h), seen whole from the
// side, into a 1024 x 1024 framebuffer object with depth and stencil, with fixed-function state as the
// stages draw until their programs bind:
// - BM_PrepareAndPassCpu: the preparation of a frame and the main and overlay passes with nothing dirty,
//   as the calling thread's CPU time; argument 0 draws with draw flags 0 (the model's own walk over its
//   generators and records, no stage drawn), 1 with the model's flags (the driver's submission too).
// - BM_SetupGlobalShaderVariables: one set-up of the shared constants for a camera.
// - BM_MainPassFrame: one whole frame (clear, draw, wait for the end of the drawing) drawn by the main
//   pass (argument 0) or by a bare glDrawElements of the same vertex and index data, with the arrays
//   the pass points at, from buffer objects of its own (argument 1); the ratio of the two is the cost of the pass. Run with LP_NUM_THREADS=1 and
//   4 for the frame time on one and four rasteriser threads.
#include "bench/support/BareBufferDraw.h"
#include "bench/support/DrawBenchPlant.h"

#include "framework/OrlCameraDescription.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QString>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 1024;

// The raw copy of the model's render records for the bare draw.
struct SScene
{
    std::unique_ptr<dvbench::CDrawBenchPlant> m_pTree;
    std::unique_ptr<QOpenGLFramebufferObject> m_pTarget;
    // The side view that frames the plant, as the projection.
    double m_adFit[16] = {};
    std::vector<dvbench::SRawBuffer> m_vRaw;
    OrlCameraDescription m_cCamera;
    bool m_bReady = false;
};

SScene& Scene()
{
    static SScene s_sScene;
    if (s_sScene.m_pTree)
    {
        return s_sScene;
    }
    s_sScene.m_pTree = std::make_unique<dvbench::CDrawBenchPlant>();
    s_sScene.m_pTarget = std::make_unique<QOpenGLFramebufferObject>(
        c_nSize, c_nSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!s_sScene.m_pTarget->isValid() || !s_sScene.m_pTree->Error().empty())
    {
        return s_sScene;
    }
    s_sScene.m_pTree->FitToClip(s_sScene.m_adFit);
    for (int i = 0; i < 16; ++i)
    {
        s_sScene.m_cCamera.m_adProjection[i] = s_sScene.m_adFit[i];
        s_sScene.m_cCamera.m_adPickProjection[i] = s_sScene.m_adFit[i];
        s_sScene.m_cCamera.m_adModelView[i] = i % 5 == 0 ? 1.0 : 0.0;
    }
    s_sScene.m_cCamera.m_aiViewport[2] = c_nSize;
    s_sScene.m_cCamera.m_aiViewport[3] = c_nSize;
    s_sScene.m_vRaw = dvbench::CopyLevelZeroBuffers(s_sScene.m_pTree->Model());
    s_sScene.m_bReady = true;
    return s_sScene;
}

// Binds the target with the plant's side view over the whole view.
bool BeginFrame(SScene& sScene)
{
    if (!sScene.m_bReady || !sScene.m_pTarget->bind())
    {
        return false;
    }
    glViewport(0, 0, c_nSize, c_nSize);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(sScene.m_adFit);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    return true;
}

void DrawBare(const SScene& sScene)
{
    dvbench::DrawBare(sScene.m_vRaw);
}

void BM_PrepareAndPassCpu(benchmark::State& state)
{
    SScene& sScene = Scene();
    if (!BeginFrame(sScene))
    {
        state.SkipWithError("no framebuffer object of the view's size, or no plant");
        return;
    }
    CTreeModel& cModel = sScene.m_pTree->Model();
    const unsigned int uiFlags = cModel.GetDrawFlags();
    cModel.SetDrawFlags(state.range(0) != 0 ? uiFlags : 0u);
    for (auto _ : state)
    {
        cModel.PrepareToDraw(&sScene.m_cCamera);
        cModel.Draw3D(10000000, false, &sScene.m_cCamera, false);
        cModel.Draw3D(10000000, false, &sScene.m_cCamera, true);
    }
    glFinish();
    cModel.SetDrawFlags(uiFlags);
    sScene.m_pTarget->release();
}
BENCHMARK(BM_PrepareAndPassCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SetupGlobalShaderVariables(benchmark::State& state)
{
    SScene& sScene = Scene();
    CTreeModel& cModel = sScene.m_pTree->Model();
    for (auto _ : state)
    {
        cModel.SetupGlobalShaderVariables(&sScene.m_cCamera);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetupGlobalShaderVariables)->Unit(benchmark::kNanosecond);

void BM_MainPassFrame(benchmark::State& state)
{
    SScene& sScene = Scene();
    if (!BeginFrame(sScene))
    {
        state.SkipWithError("no framebuffer object of the view's size, or no plant");
        return;
    }
    CTreeModel& cModel = sScene.m_pTree->Model();
    const bool bBare = state.range(0) != 0;
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (bBare)
        {
            DrawBare(sScene);
        }
        else
        {
            cModel.Draw3D(10000000, false, &sScene.m_cCamera, false);
        }
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(sScene.m_pTree->Triangles());
    // DV_BENCH_GRAB names a picture file for the last frame, to look at what is drawn.
    if (const char* szGrab = std::getenv("DV_BENCH_GRAB"))
        sScene.m_pTarget->toImage().save(QString::fromLocal8Bit(szGrab) +
                                         (bBare ? "_bare.png" : "_pass.png"));
    sScene.m_pTarget->release();
}
BENCHMARK(BM_MainPassFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
