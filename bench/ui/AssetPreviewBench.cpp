// The asset preview on a mesh level of about a million triangles (a 708 x 708 grid of quads, two
// triangles each, rippled so that the lighting varies): compiling its display list, a lit frame without
// the wire and a scribed one, each frame drawing the list without compiling it again; and a frame of the
// material preview model (the sample's first material, or the library's default) in the program's window.
#include "bench/ui/BenchMainWindow.h"

#include "ui/assets/COpenGLPreview.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"

#include <QApplication>
#include <QSurfaceFormat>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace
{
// The preview with its paint reachable, so that a frame is drawn without the window's composition.
class CBenchPreview : public COpenGLPreview
{
public:
    using COpenGLPreview::CompileMesh;
    using COpenGLPreview::COpenGLPreview;
    using COpenGLPreview::paintGL;
};

void MakeGrid(SMeshInfo::SLod& sLod, int nCells)
{
    const int nSide = nCells + 1;
    sLod.m_vVertices.resize(static_cast<std::size_t>(nSide) * static_cast<std::size_t>(nSide));
    for (int j = 0; j < nSide; ++j)
    {
        for (int i = 0; i < nSide; ++i)
        {
            SMeshAssetVertex& sVertex = sLod.m_vVertices[static_cast<std::size_t>(j * nSide + i)];
            const float x = static_cast<float>(i) / static_cast<float>(nCells) - 0.5f;
            const float y = static_cast<float>(j) / static_cast<float>(nCells) - 0.5f;
            sVertex.m_vecPosition = OrlVec3(x, y, 0.05f * std::sin(40.0f * x) * std::cos(40.0f * y));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        }
    }
    sLod.m_vTriangles.clear();
    sLod.m_vTriangles.reserve(static_cast<std::size_t>(nCells) * static_cast<std::size_t>(nCells) * 6);
    for (int j = 0; j < nCells; ++j)
    {
        for (int i = 0; i < nCells; ++i)
        {
            const int a = j * nSide + i;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                     {a, a + 1, a + nSide + 1, a, a + nSide + 1, a + nSide});
        }
    }
}

// A shown 256 x 256 preview in the format; null (and the state told) when it gets no context.
std::unique_ptr<CBenchPreview> ShownPreview(benchmark::State& state, const QSurfaceFormat& cFormat)
{
    auto pPreview = std::make_unique<CBenchPreview>(nullptr, &cFormat);
    pPreview->resize(256, 256);
    pPreview->show();
    for (int i = 0; i < 50 && pPreview->context() == nullptr; ++i)
        QApplication::processEvents();
    if (pPreview->context() == nullptr)
    {
        state.SkipWithError("the preview got no OpenGL context");
        return nullptr;
    }
    return pPreview;
}

// The preview of the grid, its context current.
std::unique_ptr<CBenchPreview> ShownPreview(benchmark::State& state, CAssets::SMesh& sMesh)
{
    MakeGrid(sMesh.m_vLods[0], 708);
    std::unique_ptr<CBenchPreview> pPreview = ShownPreview(state, QSurfaceFormat::defaultFormat());
    if (pPreview == nullptr)
        return nullptr;
    pPreview->SetMesh(&sMesh);
    pPreview->makeCurrent();
    return pPreview;
}
} // namespace

// The list compile alone (the reload's compile of the level with the last list deleted, finished by the
// driver), and beside it, as a counter, the same with the first lit frame that draws the new list (the
// driver finishes some of a list's work at its first call).
static void BM_MeshPreviewCompile(benchmark::State& state)
{
    CAssets::SMesh sMesh;
    std::unique_ptr<CBenchPreview> pPreview = ShownPreview(state, sMesh);
    if (pPreview == nullptr)
        return;
    pPreview->SetMeshSwitches(true, false, false);
    pPreview->paintGL();
    glFinish();
    double dWithFrameMs = 0.0;
    for (auto _ : state)
    {
        pPreview->ForceDataReload();
        const auto tStart = std::chrono::steady_clock::now();
        pPreview->CompileMesh();
        glFinish();
        const auto tCompiled = std::chrono::steady_clock::now();
        pPreview->paintGL();
        glFinish();
        const auto tDrawn = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(tCompiled - tStart).count());
        dWithFrameMs += std::chrono::duration<double, std::milli>(tDrawn - tStart).count();
    }
    state.counters["triangles"] = static_cast<double>(sMesh.m_vLods[0].m_vTriangles.size() / 3);
    state.counters["with_first_frame_ms"] = dWithFrameMs / static_cast<double>(state.iterations());
    pPreview->doneCurrent();
}
BENCHMARK(BM_MeshPreviewCompile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Argument 0: lit, without the wire; 1: scribed (lit, with the wire).
static void BM_MeshPreviewFrame(benchmark::State& state)
{
    CAssets::SMesh sMesh;
    std::unique_ptr<CBenchPreview> pPreview = ShownPreview(state, sMesh);
    if (pPreview == nullptr)
        return;
    pPreview->SetMeshSwitches(true, false, state.range(0) == 1);
    pPreview->paintGL();
    glFinish();
    const int nCompiles = pPreview->GetMeshCompiles();
    for (auto _ : state)
    {
        pPreview->paintGL();
        glFinish();
    }
    if (pPreview->GetMeshCompiles() != nCompiles)
        state.SkipWithError("a frame compiled the list again");
    pPreview->doneCurrent();
}
BENCHMARK(BM_MeshPreviewFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_MaterialPreviewFrame(benchmark::State& state)
{
    std::unique_ptr<MainWindow> pWindow = dvbench::ShownMainWindow();
    if (!pWindow->LoadFile(QString::fromStdString(pWindow->GetExePath() + "/../samples/sample_tree.dvm"),
                           false, false))
    {
        state.SkipWithError("the sample did not open");
        return;
    }
    CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
    if (pTree == nullptr)
    {
        state.SkipWithError("the sample has no window");
        return;
    }
    CTreeModel& cModel = pTree->GetModel();
    std::unique_ptr<CBenchPreview> pPreview = ShownPreview(state, pWindow->GetTreeWindowGLFormat());
    if (pPreview == nullptr)
        return;
    pPreview->SetModel(&cModel);
    // The sample's first material, else the library's default one.
    CAssets& cAssets = *cModel.GetAssets();
    pPreview->SetMaterial(cAssets.Materials().empty() ? &cAssets.GetDefaultMaterial()
                                                      : &cAssets.Materials().front());
    pPreview->makeCurrent();
    pPreview->paintGL();
    glFinish();
    for (auto _ : state)
    {
        pPreview->paintGL();
        glFinish();
    }
    pPreview->doneCurrent();
    pPreview.reset();
    pWindow.reset();
}
BENCHMARK(BM_MaterialPreviewFrame)->Unit(benchmark::kMillisecond);
