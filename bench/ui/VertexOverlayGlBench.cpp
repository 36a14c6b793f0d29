// The vertex editor's overlay under Mesa: the wires, the large points, the dots and the falloff circle of a
// skin of about 100,000 vertices (a 317 x 317 sheet, two triangles a cell) with a block of 400 vertices
// selected and their neighbours soft-selected, drawn into a 1,024-pixel view at a perspective camera and
// ended with glFinish; target at most 5 ms. Beside it, the bare draw of the same triangles filled from
// client arrays, the renderer's own floor for the same vertex and index traffic; the overlay in the
// state the node manipulator draws it in (blending, smooth lines, depth-tested against the sheet); and
// the bare draw of one large point a vertex, the floor of the large points alone.
#define GL_GLEXT_PROTOTYPES
#include "bench/ui/ViewBenchSetup.h"

#include "tests/ui/editing/ManipulatorCamera.h"

#include "geometry/CSkin.h"
#include "geometry/CVertexEditor.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <GL/glext.h>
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

// The sheet in its view: fnPrepare(skin) once, then fnFrame(skin, editor) each iteration ended with
// glFinish; the state the two leave is put back afterwards.
template <class Prepare, class Frame>
void RunOverlayBench(benchmark::State& state, Prepare fnPrepare, Frame fnFrame)
{
    QOpenGLFramebufferObject cTarget(c_nSize, c_nSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    CSkin cSkin;
    CVertexEditor cEditor(0, 0);
    if (!BeginOverlayBench(state, cTarget, cSkin, cEditor))
        return;
    fnPrepare(cSkin);
    for (auto _ : state)
    {
        fnFrame(cSkin, cEditor);
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glPointSize(1.0f);
    state.counters["vertices"] = static_cast<double>(cSkin.GetNumVertices());
    cTarget.release();
}

void DrawOverlay(CSkin&, CVertexEditor& cEditor)
{
    cEditor.Draw(&Camera());
}

void DrawSheetTriangles(CSkin& cSkin, CVertexEditor&)
{
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cSkin.GetNumIndices()), GL_UNSIGNED_INT,
                   cSkin.GetIndices());
}

void UseSheetPositions(CSkin& cSkin)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(CSkinVertex), &cSkin.GetVertices()->m_vecPosition);
}

void VertexOverlay(benchmark::State& state)
{
    RunOverlayBench(
        state, [](CSkin&) {}, DrawOverlay);
}
BENCHMARK(VertexOverlay)->Unit(benchmark::kMillisecond);

void VertexOverlayBareDraw(benchmark::State& state)
{
    RunOverlayBench(state, UseSheetPositions, DrawSheetTriangles);
}
BENCHMARK(VertexOverlayBareDraw)->Unit(benchmark::kMillisecond);

void VertexOverlayInTheView(benchmark::State& state)
{
    // The sheet's depth, as the view leaves it under the node manipulator's drawing, and its state.
    const auto fnPrepare = [](CSkin& cSkin)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        UseSheetPositions(cSkin);
        CVertexEditor cNone(0, 0);
        DrawSheetTriangles(cSkin, cNone);
        glDisableClientState(GL_VERTEX_ARRAY);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        glEnable(GL_LINE_SMOOTH);
    };
    RunOverlayBench(state, fnPrepare, DrawOverlay);
}
BENCHMARK(VertexOverlayInTheView)->Unit(benchmark::kMillisecond);

void VertexOverlayBarePoints(benchmark::State& state)
{
    std::vector<OrlVec3> vPositions;
    const auto fnPrepare = [&vPositions](CSkin& cSkin)
    {
        vPositions.resize(cSkin.GetNumVertices());
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
            vPositions[i] = cSkin.GetVertices()[i].m_vecPosition;
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(OrlVec3), vPositions.data());
        glPointSize(10.0f);
    };
    const auto fnFrame = [&vPositions](CSkin&, CVertexEditor&)
    { glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(vPositions.size())); };
    RunOverlayBench(state, fnPrepare, fnFrame);
}
BENCHMARK(VertexOverlayBarePoints)->Unit(benchmark::kMillisecond);
} // namespace
