// The model's drawing of about a million triangles (bench/support/DrawBenchTree.h) into a 1024 x 1024
// framebuffer object with depth and stencil, with fixed-function state as the stages draw until their
// programs bind:
// - BM_PrepareAndPassCpu: the preparation of a frame and the main and overlay passes with nothing dirty,
//   as the calling thread's CPU time; argument 0 draws with draw flags 0 (the model's own walk over its
//   generators and records, no stage drawn), 1 with the model's flags (the driver's submission too).
// - BM_SetupGlobalShaderVariables: one set-up of the shared constants for a camera.
// - BM_MainPassFrame: one whole frame (clear, draw, wait for the end of the drawing) drawn by the main
//   pass (argument 0) or by a bare glDrawElements of the same vertex and index data, with the arrays
//   the pass points at, from buffer objects of its own (argument 1); the ratio of the two is the cost of the pass. Run with LP_NUM_THREADS=1 and
//   4 for the frame time on one and four rasteriser threads.
#include "bench/support/DrawBenchTree.h"

#include "framework/OrlCameraDescription.h"

#include <benchmark/benchmark.h>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 1024;

// The raw copy of the model's render records for the bare draw.
struct SRawBuffer
{
    GLuint m_uiVertices = 0;
    GLuint m_uiIndices = 0;
    GLsizei m_nCount = 0;
};

struct SScene
{
    std::unique_ptr<dvbench::CDrawBenchTree> m_pTree;
    std::unique_ptr<QOpenGLFramebufferObject> m_pTarget;
    std::vector<SRawBuffer> m_vRaw;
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
    s_sScene.m_pTree = std::make_unique<dvbench::CDrawBenchTree>();
    s_sScene.m_pTarget = std::make_unique<QOpenGLFramebufferObject>(
        c_nSize, c_nSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!s_sScene.m_pTarget->isValid())
    {
        return s_sScene;
    }
    s_sScene.m_cCamera.m_vecLook = OrlVec3(0.0f, 0.0f, -1.0f);
    s_sScene.m_cCamera.m_aiViewport[2] = c_nSize;
    s_sScene.m_cCamera.m_aiViewport[3] = c_nSize;
    QOpenGLFunctions* pF = QOpenGLContext::currentContext()->functions();
    for (CGenerator* pGenerator : s_sScene.m_pTree->Model().GetActiveGenerators())
    {
        if (pGenerator->m_vRenderPasses.empty())
        {
            continue;
        }
        for (const CGenerator::SRenderPass& mapPass : pGenerator->m_vRenderPasses[0])
        {
            for (const auto& cEntry : mapPass)
            {
                const CTreeBuffer& cBuffer = cEntry.second->m_cBuffer;
                if (cBuffer.NumIndices() == 0)
                {
                    continue;
                }
                SRawBuffer sRaw;
                pF->glGenBuffers(1, &sRaw.m_uiVertices);
                pF->glBindBuffer(GL_ARRAY_BUFFER, sRaw.m_uiVertices);
                pF->glBufferData(GL_ARRAY_BUFFER,
                                 static_cast<GLsizeiptr>(cBuffer.GetVertices().size() * sizeof(CSkinVertex)),
                                 cBuffer.GetVertices().data(), GL_STATIC_DRAW);
                pF->glGenBuffers(1, &sRaw.m_uiIndices);
                pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sRaw.m_uiIndices);
                pF->glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                                 static_cast<GLsizeiptr>(cBuffer.GetIndices().size() * sizeof(unsigned int)),
                                 cBuffer.GetIndices().data(), GL_STATIC_DRAW);
                sRaw.m_nCount = static_cast<GLsizei>(cBuffer.NumIndices());
                s_sScene.m_vRaw.push_back(sRaw);
            }
        }
    }
    pF->glBindBuffer(GL_ARRAY_BUFFER, 0);
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    s_sScene.m_bReady = true;
    return s_sScene;
}

// Binds the target with identity matrices over the whole view.
bool BeginFrame(SScene& sScene)
{
    if (!sScene.m_bReady || !sScene.m_pTarget->bind())
    {
        return false;
    }
    glViewport(0, 0, c_nSize, c_nSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    return true;
}

void DrawBare(const SScene& sScene)
{
    QOpenGLFunctions* pF = QOpenGLContext::currentContext()->functions();
    // The arrays that the fixed-function drawing of a tree buffer points at.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const SRawBuffer& sRaw : sScene.m_vRaw)
    {
        pF->glBindBuffer(GL_ARRAY_BUFFER, sRaw.m_uiVertices);
        pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sRaw.m_uiIndices);
        glVertexPointer(3, GL_FLOAT, sizeof(CSkinVertex),
                        reinterpret_cast<const void*>(offsetof(CSkinVertex, m_vecPosition)));
        glNormalPointer(GL_FLOAT, sizeof(CSkinVertex),
                        reinterpret_cast<const void*>(offsetof(CSkinVertex, m_vecNormal)));
        glTexCoordPointer(2, GL_FLOAT, sizeof(CSkinVertex),
                          reinterpret_cast<const void*>(offsetof(CSkinVertex, m_fU)));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(CSkinVertex),
                       reinterpret_cast<const void*>(offsetof(CSkinVertex, m_aucColor)));
        glDrawElements(GL_TRIANGLES, sRaw.m_nCount, GL_UNSIGNED_INT, nullptr);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    pF->glBindBuffer(GL_ARRAY_BUFFER, 0);
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void BM_PrepareAndPassCpu(benchmark::State& state)
{
    SScene& sScene = Scene();
    if (!BeginFrame(sScene))
    {
        state.SkipWithError("no framebuffer object of the view's size");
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
        state.SkipWithError("no framebuffer object of the view's size");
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
    sScene.m_pTarget->release();
}
BENCHMARK(BM_MainPassFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
