// The 2D grid of a 1920 x 1080 view with a selection rectangle being dragged over it, as an orthographic
// view draws them each frame (target: at most 1 ms of the drawing thread's CPU a frame): OrlGrid::Draw
// (both axes and the lattice) and OrlGrid::DrawOverlay (the stippled crossing rectangle). The argument is
// the lattice's spacing in pixels: 4 is the finest the 2D view draws (480 + 270 lines, about a million
// blended pixels), 10 a usual one. Each frame ends with glFinish, so that the rasteriser's work of the
// frame is done before the next one starts; with llvmpipe's own threads that work is not the drawing
// thread's CPU, with LP_NUM_THREADS=0 it is (then the frame is the rasteriser's cost of the pixels, the
// same for lines drawn as quads). The view is not cleared: the clear belongs to the view, not to the grid.
#include "framework/OrlGrid.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int c_nViewWidth = 1920;
constexpr int c_nViewHeight = 1080;

void GridAndOverlayFrame(benchmark::State& state)
{
    const auto pTarget = std::make_unique<QOpenGLFramebufferObject>(c_nViewWidth, c_nViewHeight,
                                                                    QOpenGLFramebufferObject::Depth);
    if (!pTarget->isValid() || !pTarget->bind())
    {
        state.SkipWithError("no framebuffer of the view's size");
        return;
    }
    glViewport(0, 0, c_nViewWidth, c_nViewHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Lattice lines a little more than the spacing apart, so that the four-pixel limit lets them be
    // drawn; the view is centred on the origin.
    const float fPixelsPerUnit = static_cast<float>(state.range(0)) + 0.01f;
    const float fHalfWidth = 0.5f * static_cast<float>(c_nViewWidth) / fPixelsPerUnit;
    const float fHalfHeight = 0.5f * static_cast<float>(c_nViewHeight) / fPixelsPerUnit;
    OrlGrid cGrid;
    cGrid.SetMapDimensions(c_nViewWidth, c_nViewHeight);
    cGrid.SetCurrentView(OrlBox2(OrlVec2(-fHalfWidth, -fHalfHeight), OrlVec2(fHalfWidth, fHalfHeight)));
    // Dragged from right to left: the crossing rectangle, stippled.
    cGrid.SetZoomStart(1500, 200, OrlGrid::DRAG_SELECT);
    cGrid.UpdateZoomPosition(300, 900);

    for (auto _ : state)
    {
        cGrid.Draw();
        cGrid.DrawOverlay(true, false);
        glFinish();
    }
    state.counters["lines"] =
        static_cast<double>(2 + c_nViewWidth / state.range(0) + c_nViewHeight / state.range(0));
    pTarget->release();
}
BENCHMARK(GridAndOverlayFrame)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);
} // namespace
