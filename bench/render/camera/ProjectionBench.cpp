// A perspective view's share of a frame of the tree window, on a 1280 x 1024 framebuffer: PrepareToRender
// with its info pass (the matrices set and read back, the record filled: target at most 20 us) and the
// label overlay (the letterbox bars and the label "perspective" in the bitmap font: target at most
// 0.2 ms of the 2 ms that the views' overlays may take). Each overlay iteration ends with glFinish, so
// that the rasteriser's work is counted on the drawing thread (LP_NUM_THREADS=0).
#include "render/camera/CFrustumView.h"
#include "render/camera/CViewGrid.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlTextureText.h"

#include "bench/support/FramebufferFrame.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int c_nViewWidth = 1280;
constexpr int c_nViewHeight = 1024;

struct SView
{
    CViewGrid m_cGrid;
    OrlCameraDescription m_cRecord;
    CPerspective m_cProjection{&m_cGrid, &m_cRecord};

    SView()
    {
        m_cProjection.SetExtents(OrlBox3(OrlVec3(-5.0f, -5.0f, 0.0f), OrlVec3(5.0f, 5.0f, 12.0f)));
        m_cProjection.ZoomAll(OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    }
};

std::unique_ptr<QOpenGLFramebufferObject> BindTarget(benchmark::State& state)
{
    return dvbench::BindViewTarget(state, c_nViewWidth, c_nViewHeight);
}

void PrepareToRender(benchmark::State& state)
{
    const auto pTarget = BindTarget(state);
    if (pTarget == nullptr)
        return;
    SView sView;
    for (auto _ : state)
    {
        sView.m_cProjection.SetProjectionDimensions(c_nViewWidth, c_nViewHeight);
        sView.m_cProjection.PrepareToRender(false);
        benchmark::DoNotOptimize(sView.m_cRecord.m_fUnitsPerPixel);
    }
}
BENCHMARK(PrepareToRender)->Unit(benchmark::kMicrosecond);

// The overlay of a view; with the argument 1 also the letterbox bars of a scene-camera view (two
// 1280 x 40 quads).
void LabelOverlay(benchmark::State& state)
{
    std::string strReason;
    if (!OrlTextureText::InitializeFromFile(std::string(DV_APP_DATA_DIR) + "/DejaVuSans.fnt", strReason))
    {
        state.SkipWithError(("the font does not load: " + strReason).c_str());
        return;
    }
    const auto pTarget = BindTarget(state);
    if (pTarget == nullptr)
        return;
    SView sView;
    if (state.range(0) != 0)
    {
        sView.m_cProjection.SetLetterBoxes(OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(1280.0f, 40.0f)),
                                           OrlBox2(OrlVec2(0.0f, 984.0f), OrlVec2(1280.0f, 1024.0f)));
    }
    sView.m_cProjection.SetProjectionDimensions(c_nViewWidth, c_nViewHeight);
    for (auto _ : state)
    {
        sView.m_cProjection.DrawOverlay(true, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), true);
        glFinish();
    }
}
BENCHMARK(LabelOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
