// The model's programs and its main pass. LoadShaders of a model's whole program set cold (the program
// map and its cache file emptied before each round, so every program is compiled) and warm (the map
// emptied after its binaries were written to the cache file, so every program comes back from them).
// A frame of the shipped VFX broadleaf (bench/support/DrawBenchPlant.h), seen whole from the side, at
// 1024 x 1024 drawn the way the view draws the model (its generators' buffers through the stage programs of
// the standard mode, with their materials and states), against a bare glDrawElements of the same buffers
// with a trivial program through the same clip transform: the ratio of the two is the cost of the
// model's drawing path and its standard look. Each frame clears, draws and waits for the drawing to end.
#include "render/display/CShader.h"
#include "render/draw/ModelShaders.h"
#include "render/draw/RenderServices.h"

#include "bench/support/DrawBenchPlant.h"
#include "bench/support/FramebufferFrame.h"
#include "model/services/SModelServices.h"

#include "framework/CShaderConstants.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <QOpenGLFramebufferObject>

// After GL with its prototypes.
#include "bench/support/BareBufferDraw.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nSide = 1024;

// The drawing layer installed for the benchmarks' whole run.
SRenderServices& RenderServices()
{
    static SRenderServices s_sServices;
    static const bool s_bInstalled = []
    {
        SModelServices sServices = ModelServices();
        s_sServices.FillIn(sServices, true);
        InstallModelServices(sServices);
        return true;
    }();
    (void)s_bInstalled;
    return s_sServices;
}

bool CompleteSet(const CTreeModel& cModel)
{
    return ModelShaders::Find(cModel.GetRenderStage(0).m_auiShaders[0]) != nullptr &&
           ModelShaders::Find(cModel.GetRenderStage(21).m_auiShaders[3]) != nullptr &&
           ModelShaders::Find(cModel.GetModelShader(CTreeModel::MODEL_SHADER_ENVIRONMENT)) != nullptr;
}

void BM_LoadShadersCold(benchmark::State& state)
{
    RenderServices();
    CTreeModel cModel;
    std::uint64_t uiCompiled = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CShader::FlushCache(false);
        cModel.SetModelShader(CTreeModel::MODEL_SHADER_MATERIAL_ASSET, 0);
        const std::uint64_t uiBefore = CShader::CompiledShaderCount();
        state.ResumeTiming();
        cModel.LoadShaders();
        state.PauseTiming();
        uiCompiled = CShader::CompiledShaderCount() - uiBefore;
        state.ResumeTiming();
    }
    if (!CompleteSet(cModel))
        state.SkipWithError(
            "the standard mode's programs could not be built (data folders beside the program?)");
    state.counters["shaders_compiled"] = static_cast<double>(uiCompiled);
    CShader::FlushCache(false);
}
BENCHMARK(BM_LoadShadersCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadShadersWarm(benchmark::State& state)
{
    RenderServices();
    CTreeModel cModel;
    CShader::FlushCache(false);
    cModel.LoadShaders();
    CShader::FlushCache(true);
    std::uint64_t uiCompiled = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        cModel.SetModelShader(CTreeModel::MODEL_SHADER_MATERIAL_ASSET, 0);
        const std::uint64_t uiBefore = CShader::CompiledShaderCount();
        state.ResumeTiming();
        cModel.LoadShaders();
        state.PauseTiming();
        uiCompiled = CShader::CompiledShaderCount() - uiBefore;
        CShader::FlushCache(true);
        state.ResumeTiming();
    }
    if (!CompleteSet(cModel))
        state.SkipWithError(
            "the standard mode's programs could not be built (data folders beside the program?)");
    if (uiCompiled != 0)
        state.SkipWithError("a warm load compiled programs: the cache file's binaries were not used");
    state.counters["shaders_compiled"] = static_cast<double>(uiCompiled);
    CShader::FlushCache(false);
}
BENCHMARK(BM_LoadShadersWarm)->Unit(benchmark::kMillisecond)->Iterations(10);

// The model, its programs, the frame's target and the bare draw's buffers and program, made once.
struct SFrame
{
    std::unique_ptr<dvbench::CDrawBenchPlant> m_pTree;
    std::unique_ptr<QOpenGLFramebufferObject> m_pTarget;
    std::vector<dvbench::SRawBuffer> m_vRaw;
    // The side view that frames the plant, as the clip transform of both draws.
    double m_adFit[16] = {};
    GLuint m_uiTrivial = 0;
    std::int64_t m_nTriangles = 0;
    bool m_bReady = false;
};

GLuint TrivialProgram()
{
    const char* const szVertex = "#version 120\nattribute vec4 in_vPosition;\nuniform mat4 u_mClip;\n"
                                 "void main() { gl_Position = u_mClip * vec4(in_vPosition.xyz, 1.0); }\n";
    const char* const szFragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const GLuint uiProgram = glCreateProgram();
    for (const auto& [eKind, szText] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, szVertex},
                                        std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, szFragment}})
    {
        const GLuint uiShader = glCreateShader(eKind);
        glShaderSource(uiShader, 1, &szText, nullptr);
        glCompileShader(uiShader);
        glAttachShader(uiProgram, uiShader);
        glDeleteShader(uiShader);
    }
    glBindAttribLocation(uiProgram, 0, "in_vPosition");
    glLinkProgram(uiProgram);
    GLint iLinked = 0;
    glGetProgramiv(uiProgram, GL_LINK_STATUS, &iLinked);
    return iLinked != 0 ? uiProgram : 0;
}

SFrame& Frame()
{
    static SFrame s_sFrame;
    if (s_sFrame.m_pTree)
        return s_sFrame;
    SFrame& s = s_sFrame;
    RenderServices();
    s.m_pTree = std::make_unique<dvbench::CDrawBenchPlant>();
    if (!s.m_pTree->Error().empty())
        return s;
    s.m_pTree->Model().InitOpenGL();
    s.m_pTree->FillBuffers();
    s.m_pTree->Model().LoadShaders();
    s.m_pTree->FitToClip(s.m_adFit);
    s.m_pTarget =
        std::make_unique<QOpenGLFramebufferObject>(c_nSide, c_nSide, QOpenGLFramebufferObject::Depth);
    s.m_vRaw = dvbench::CopyLevelZeroBuffers(s.m_pTree->Model());
    s.m_nTriangles = s.m_pTree->Triangles();
    s.m_uiTrivial = TrivialProgram();
    if (s.m_uiTrivial != 0)
    {
        GLfloat afClip[16];
        for (int i = 0; i < 16; ++i)
            afClip[i] = static_cast<GLfloat>(s.m_adFit[i]);
        glUseProgram(s.m_uiTrivial);
        glUniformMatrix4fv(glGetUniformLocation(s.m_uiTrivial, "u_mClip"), 1, GL_FALSE, afClip);
        glUseProgram(0);
    }
    s.m_bReady = s.m_pTarget->isValid() && s.m_uiTrivial != 0 && CompleteSet(s.m_pTree->Model());
    return s;
}

void BeginFrame(SFrame& s)
{
    dvbench::BeginFramebufferFrame(*s.m_pTarget, c_nSide, c_nSide);
}

void EndFrame(SFrame& s, benchmark::State& state)
{
    dvbench::EndFramebufferFrame(*s.m_pTarget, state);
    state.counters["triangles"] = static_cast<double>(s.m_nTriangles);
}

void BM_ModelMainPassStandardMode(benchmark::State& state)
{
    SFrame& s = Frame();
    if (!s.m_bReady)
    {
        state.SkipWithError("the model, its programs or the frame's target could not be made");
        return;
    }
    // The side view at float 0 frames the plant; the light looks straight in.
    for (int i = 0; i < 16; ++i)
        g_cShaderConstants[std::size_t(i)] = static_cast<float>(s.m_adFit[i]);
    g_cShaderConstants[106] = 0.0f;
    g_cShaderConstants[107] = 0.0f;
    g_cShaderConstants[108] = -1.0f;
    auto fnDraw = [&s]
    {
        unsigned int uiCounter = 0;
        for (CGenerator* pGenerator : s.m_pTree->Model().GetActiveGenerators())
            pGenerator->Draw(DRAW_SHADED, 0, 0, uiCounter, false);
        CShader::UnBind();
    };
    // The first bind of a program in a state of the features builds its variant for that state: one
    // frame drawn untimed, so that the frames measured draw as the view's do after its first.
    BeginFrame(s);
    fnDraw();
    glFinish();
    s.m_pTarget->release();
    for (auto _ : state)
    {
        BeginFrame(s);
        fnDraw();
        EndFrame(s, state);
    }
}
BENCHMARK(BM_ModelMainPassStandardMode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModelBareDrawElements(benchmark::State& state)
{
    SFrame& s = Frame();
    if (!s.m_bReady)
    {
        state.SkipWithError("the model, its programs or the frame's target could not be made");
        return;
    }
    for (auto _ : state)
    {
        BeginFrame(s);
        glUseProgram(s.m_uiTrivial);
        glEnableVertexAttribArray(0);
        for (const dvbench::SRawBuffer& sRaw : s.m_vRaw)
        {
            glBindBuffer(GL_ARRAY_BUFFER, sRaw.m_uiVertices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sRaw.m_uiIndices);
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(CSkinVertex), nullptr);
            glDrawElements(GL_TRIANGLES, sRaw.m_nCount, GL_UNSIGNED_INT, nullptr);
        }
        glDisableVertexAttribArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glUseProgram(0);
        EndFrame(s, state);
    }
}
BENCHMARK(BM_ModelBareDrawElements)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
