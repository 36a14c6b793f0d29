// One frame of the shipped VFX broadleaf (bench/support/DrawBenchPlant.h) at 1280 x 1024, seen whole from the
// side: the plant's level-0 render buffers copied into skins and filled into tree buffers of their own,
// drawn three ways: through CTreeBuffer (its twelve attributes bound) with the standard
// program bound; by a bare glDrawElements of the same vertices and indices with the same program, only
// the four attributes it reads pointed at them by plain GL calls; and without a program, positions only,
// by fixed-function drawing. The argument chooses buffer objects (0) or client arrays (1); the ratio of
// the first to the second at one argument is the cost of drawing through the tree buffers, of the second
// to the third that of the program. Each frame clears, draws and waits for the drawing to end.
#include "render/display/CShader.h"

#include "bench/support/DrawBenchPlant.h"
#include "bench/support/FramebufferFrame.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"

#include "framework/CShaderConstants.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nWidth = 1280;
constexpr int c_nHeight = 1024;

// The frame's buffers, made once for every benchmark: the same content uploaded into buffer objects
// and kept for client arrays, and raw buffer objects of it for the bare draw.
struct SScene
{
    std::unique_ptr<dvbench::CDrawBenchPlant> m_pPlant;
    // The side view that frames the plant, as the clip transform of every draw.
    double m_adFit[16] = {};
    std::vector<std::unique_ptr<CSkin>> m_vSkins;
    std::vector<std::unique_ptr<CTreeBuffer>> m_vUploaded;
    std::vector<std::unique_ptr<CTreeBuffer>> m_vClient;
    std::vector<GLuint> m_vRawVertices;
    std::vector<GLuint> m_vRawIndices;
    std::unique_ptr<QOpenGLFramebufferObject> m_pTarget;
    CShader m_cShader;
    bool m_bReady = false;
    std::int64_t m_nTriangles = 0;
};

SScene& Scene()
{
    static SScene s_sScene;
    if (s_sScene.m_bReady || s_sScene.m_pTarget)
        return s_sScene;
    SScene& s = s_sScene;
    s.m_pTarget =
        std::make_unique<QOpenGLFramebufferObject>(c_nWidth, c_nHeight, QOpenGLFramebufferObject::Depth);
    s.m_pPlant = std::make_unique<dvbench::CDrawBenchPlant>();
    if (!s.m_pPlant->Error().empty())
        return s;
    s.m_pPlant->FitToClip(s.m_adFit);
    dvbench::ForEachLevelZeroBuffer(
        s.m_pPlant->Model(),
        [&s](const CTreeBuffer& cPlantBuffer)
        {
            if (cPlantBuffer.NumIndices() == 0)
                return;
            auto pSkin = std::make_unique<CSkin>();
            pSkin->SetNumVertices(static_cast<unsigned int>(cPlantBuffer.GetVertices().size()));
            std::copy(cPlantBuffer.GetVertices().begin(), cPlantBuffer.GetVertices().end(),
                      pSkin->GetVertices());
            pSkin->CopyIndices(cPlantBuffer.GetIndices());
            s.m_vSkins.push_back(std::move(pSkin));
            for (auto* pList : {&s.m_vUploaded, &s.m_vClient})
            {
                pList->push_back(std::make_unique<CTreeBuffer>());
                pList->back()->Add(s.m_vSkins.back().get(), 1, false);
            }
            s.m_vUploaded.back()->Finish();
            const CTreeBuffer& cBuffer = *s.m_vClient.back();
            GLuint auiRaw[2] = {};
            glGenBuffers(2, auiRaw);
            glBindBuffer(GL_ARRAY_BUFFER, auiRaw[0]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cBuffer.NumVertices()) * GLsizeiptr(sizeof(CSkinVertex)),
                         cBuffer.GetVertexData(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, auiRaw[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         GLsizeiptr(cBuffer.NumIndices()) * GLsizeiptr(sizeof(unsigned int)),
                         cBuffer.GetIndices().data(), GL_STATIC_DRAW);
            s.m_vRawVertices.push_back(auiRaw[0]);
            s.m_vRawIndices.push_back(auiRaw[1]);
            s.m_nTriangles += cBuffer.GetPolygonCount();
        });
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The side view at float 0 frames the plant for the program; the light looks straight in.
    for (int i = 0; i < 16; ++i)
        g_cShaderConstants[std::size_t(i)] = static_cast<float>(s.m_adFit[i]);
    g_cShaderConstants[108] = -1.0f;
    s.m_bReady = s.m_pTarget->isValid() && !s.m_vUploaded.empty() && s.m_vUploaded.front()->IsUploaded() &&
                 s.m_cShader.Load("_____Standard.fx",
                                  "#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n", true) == 0;
    return s;
}

// Binds the target with the plant's side view as the fixed-function projection (the programs take it from
// the shader constants).
void BeginFrame(SScene& s)
{
    dvbench::BeginFramebufferFrame(*s.m_pTarget, c_nWidth, c_nHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(s.m_adFit);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EndFrame(SScene& s, benchmark::State& state)
{
    dvbench::EndFramebufferFrame(*s.m_pTarget, state);
}

void Report(const SScene& s, benchmark::State& state)
{
    state.counters["triangles"] = static_cast<double>(s.m_nTriangles);
    state.counters["triangles_per_second"] =
        benchmark::Counter(static_cast<double>(s.m_nTriangles) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_FrameThroughTreeBuffersWithStandardProgram(benchmark::State& state)
{
    SScene& s = Scene();
    if (!s.m_bReady)
    {
        state.SkipWithError("the frame's buffers, target or program could not be made");
        return;
    }
    const auto& vBuffers = state.range(0) == 0 ? s.m_vUploaded : s.m_vClient;
    for (auto _ : state)
    {
        BeginFrame(s);
        s.m_cShader.Bind();
        for (const auto& pBuffer : vBuffers)
        {
            pBuffer->BindVertexBuffer();
            pBuffer->BindIndexBuffer();
            glDrawElements(GL_TRIANGLES, GLsizei(pBuffer->NumIndices()), GL_UNSIGNED_INT,
                           pBuffer->IndexPointer());
            CTreeBuffer::UnBindIndexBuffer();
            CTreeBuffer::UnBindVertexBuffer();
        }
        CShader::UnBind();
        EndFrame(s, state);
    }
    Report(s, state);
}
BENCHMARK(BM_FrameThroughTreeBuffersWithStandardProgram)
    ->ArgName("client_arrays")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FrameBareDrawElements(benchmark::State& state)
{
    SScene& s = Scene();
    if (!s.m_bReady)
    {
        state.SkipWithError("the frame's buffers, target or program could not be made");
        return;
    }
    const bool bClient = state.range(0) != 0;
    // Position, normal, texture coordinates and colour: what the standard lit path reads.
    const struct
    {
        GLuint m_uiLocation;
        GLint m_nSize;
        GLenum m_eType;
        std::size_t m_uiOffset;
    } aAttributes[] = {
        {0, 4, GL_FLOAT, 0}, {1, 4, GL_FLOAT, 16}, {4, 4, GL_FLOAT, 60}, {11, 4, GL_UNSIGNED_BYTE, 160}};
    for (auto _ : state)
    {
        BeginFrame(s);
        s.m_cShader.Bind();
        for (const auto& a : aAttributes)
            glEnableVertexAttribArray(a.m_uiLocation);
        for (std::size_t i = 0; i < s.m_vClient.size(); ++i)
        {
            const CTreeBuffer& cBuffer = *s.m_vClient[i];
            glBindBuffer(GL_ARRAY_BUFFER, bClient ? 0 : s.m_vRawVertices[i]);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bClient ? 0 : s.m_vRawIndices[i]);
            const char* pBase = bClient ? reinterpret_cast<const char*>(cBuffer.GetVertexData()) : nullptr;
            for (const auto& a : aAttributes)
                glVertexAttribPointer(a.m_uiLocation, a.m_nSize, a.m_eType, a.m_eType == GL_UNSIGNED_BYTE,
                                      sizeof(CSkinVertex), pBase + a.m_uiOffset);
            glDrawElements(GL_TRIANGLES, GLsizei(cBuffer.NumIndices()), GL_UNSIGNED_INT,
                           bClient ? cBuffer.GetIndices().data() : nullptr);
        }
        for (const auto& a : aAttributes)
            glDisableVertexAttribArray(a.m_uiLocation);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        CShader::UnBind();
        EndFrame(s, state);
    }
    Report(s, state);
}
BENCHMARK(BM_FrameBareDrawElements)
    ->ArgName("client_arrays")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FrameFixedFunctionPositions(benchmark::State& state)
{
    SScene& s = Scene();
    if (!s.m_bReady)
    {
        state.SkipWithError("the frame's buffers, target or program could not be made");
        return;
    }
    const bool bClient = state.range(0) != 0;
    for (auto _ : state)
    {
        BeginFrame(s);
        glEnableClientState(GL_VERTEX_ARRAY);
        for (std::size_t i = 0; i < s.m_vClient.size(); ++i)
        {
            const CTreeBuffer& cBuffer = *s.m_vClient[i];
            glBindBuffer(GL_ARRAY_BUFFER, bClient ? 0 : s.m_vRawVertices[i]);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bClient ? 0 : s.m_vRawIndices[i]);
            glVertexPointer(3, GL_FLOAT, sizeof(CSkinVertex), bClient ? cBuffer.GetVertexData() : nullptr);
            glDrawElements(GL_TRIANGLES, GLsizei(cBuffer.NumIndices()), GL_UNSIGNED_INT,
                           bClient ? cBuffer.GetIndices().data() : nullptr);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        EndFrame(s, state);
    }
    Report(s, state);
}
BENCHMARK(BM_FrameFixedFunctionPositions)
    ->ArgName("client_arrays")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
