// The vertex editor's overlay under Mesa: the wires, the large points, the dots and the falloff circle of a
// skin of about 100,000 vertices (a 317 x 317 sheet, two triangles a cell) with a block of 400 vertices
// selected and their neighbours soft-selected, drawn into a 1,024-pixel view at a perspective camera and
// ended with glFinish; target at most 5 ms. Beside it, the bare draw of the same triangles filled from
// client arrays, the renderer's own floor for the same vertex and index traffic.
#include "bench/ui/ViewBenchSetup.h"

#include "tests/ui/editing/ManipulatorCamera.h"

#include "geometry/CSkin.h"
#include "geometry/CVertexEditor.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int c_nSize = 1024;
constexpr unsigned int c_uiSide = 317;

// The sheet over -1..1 in x and y, with its middle 20 x 20 vertices selected.
void MakeSheet(CSkin& cSkin, CVertexEditor& cEditor)
{
    cSkin.SetNumVertices(c_uiSide * c_uiSide);
    const float fStep = 2.0f / static_cast<float>(c_uiSide - 1);
    for (unsigned int y = 0; y < c_uiSide; ++y)
    {
        for (unsigned int x = 0; x < c_uiSide; ++x)
            cSkin.GetVertices()[y * c_uiSide + x].m_vecPosition =
                OrlVec3(-1.0f + fStep * static_cast<float>(x), -1.0f + fStep * static_cast<float>(y), 0.0f);
    }
    std::vector<unsigned int> vIndices;
    vIndices.reserve(6 * (c_uiSide - 1) * (c_uiSide - 1));
    for (unsigned int y = 0; y + 1 < c_uiSide; ++y)
    {
        for (unsigned int x = 0; x + 1 < c_uiSide; ++x)
        {
            const unsigned int a = y * c_uiSide + x;
            vIndices.insert(vIndices.end(), {a, a + 1, a + c_uiSide + 1, a, a + c_uiSide + 1, a + c_uiSide});
        }
    }
    cSkin.CopyIndices(vIndices);
    cEditor.InitFromSkin(nullptr, &cSkin, 0, 0);
    cEditor.SetSoftSelection(true);
    for (unsigned int y = 148; y < 168; ++y)
    {
        for (unsigned int x = 148; x < 168; ++x)
            cEditor.Vertices()[y * c_uiSide + x].m_bSelected = true;
    }
    cEditor.UpdateSoftSelection(0.2f, CVertexEditor::FALLOFF_S_CURVE);
}

const OrlCameraDescription& Camera()
{
    static const OrlCameraDescription c_cCamera =
        dvtest::ManipulatorCamera(OrlVec3(0.0f, -1.5f, 2.0f), OrlVec3(0.0f, 0.0f, 1.0f), c_nSize, false);
    return c_cCamera;
}

// The view bound, the sheet made and the camera loaded; false when the view cannot be drawn.
bool BeginOverlayBench(benchmark::State& state, QOpenGLFramebufferObject& cTarget, CSkin& cSkin,
                       CVertexEditor& cEditor)
{
    if (!dvbench::BeginViewBench(state, cTarget))
        return false;
    MakeSheet(cSkin, cEditor);
    dvtest::LoadCamera(Camera());
    return true;
}

void VertexOverlay(benchmark::State& state)
{
    QOpenGLFramebufferObject cTarget(c_nSize, c_nSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    CSkin cSkin;
    CVertexEditor cEditor(0, 0);
    if (!BeginOverlayBench(state, cTarget, cSkin, cEditor))
        return;
    for (auto _ : state)
    {
        cEditor.Draw(&Camera());
        glFinish();
    }
    state.counters["vertices"] = static_cast<double>(cSkin.GetNumVertices());
    cTarget.release();
}
BENCHMARK(VertexOverlay)->Unit(benchmark::kMillisecond);

void VertexOverlayBareDraw(benchmark::State& state)
{
    QOpenGLFramebufferObject cTarget(c_nSize, c_nSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    CSkin cSkin;
    CVertexEditor cEditor(0, 0);
    if (!BeginOverlayBench(state, cTarget, cSkin, cEditor))
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(CSkinVertex), &cSkin.GetVertices()->m_vecPosition);
    for (auto _ : state)
    {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cSkin.GetNumIndices()), GL_UNSIGNED_INT,
                       cSkin.GetIndices());
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    cTarget.release();
}
BENCHMARK(VertexOverlayBareDraw)->Unit(benchmark::kMillisecond);
} // namespace
