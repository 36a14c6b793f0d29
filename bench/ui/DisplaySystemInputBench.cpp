// The 3D views' picking and editing in a 1280 x 1024 window, on the plant of the drawing benchmarks (the
// shipped VFX broadleaf, bench/support/DrawBenchPlant.h):
// - PickPass: one pick pass of the active view (a navigation-focus pick: the model draws its pick
//   identifiers and one pixel is read; argument 1), beside one main-pass frame of the same view
//   (argument 0); target: the pick pass at most one frame;
// - RectangularSelection: a box selection over 100,000 display objects (1000 parents of 99 children);
//   target at most 10 ms;
// - StrokePoint: the 2,000th point of a hand-drawn stroke on its plane, handed with all points before it
//   to the node being drawn; target at most 2 ms.
// Every GL step ends with glFinish, so that the rasteriser's work is counted on the drawing thread.
#include "bench/support/DrawBenchPlant.h"
#include "bench/support/DrawBenchTree.h"

#include "bench/ui/ViewBenchSetup.h"

#include "ui/treewindow/C3dDisplaySystem.h"

#include "render/draw/RenderServices.h"

#include "model/services/SModelServices.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlTextureText.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nWidth = 1280;
constexpr int c_nHeight = 1024;

void PickPass(benchmark::State& state)
{
    const bool bPick = state.range(0) == 1;
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    SRenderServices sRender;
    SModelServices sServices = ModelServices();
    sRender.FillIn(sServices, true);
    CModelServicesScope cScope(sServices);
    dvbench::CDrawBenchPlant cTree;
    if (!cTree.Error().empty())
    {
        state.SkipWithError(cTree.Error().c_str());
        return;
    }
    C3dDisplaySystem cView;
    cView.m_bTextureMapping = false;
    cView.SetModel(&cTree.Model());
    cView.AddObject(&cTree.Model());
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nWidth, c_nHeight, c_nWidth, c_nHeight);
    cView.WindowResized(c_nWidth, c_nHeight);
    cView.InitOpenGL();
    cView.ZoomAll(true);
    OrlMouseState cMouse;
    cMouse.SetCoords(OrlVec2(c_nWidth / 2.0f, c_nHeight / 2.0f));
    cView.m_cMouse = cMouse;
    cView.Draw();
    glFinish();
    for (auto _ : state)
    {
        if (bPick)
        {
            cView.m_nPickRequest = 6;
            cView.PickOneView();
        }
        else
        {
            cView.Draw();
        }
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(cTree.Triangles());
    cView.WindowDestroyed();
    cTarget.release();
}
BENCHMARK(PickPass)->ArgName("pick")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

class CBoxObject : public OrlDisplayObject
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Bench box"; }
    bool CanDraw3D() const override { return true; }
};

void RectangularSelection(benchmark::State& state)
{
    std::vector<std::unique_ptr<CBoxObject>> vObjects;
    C3dDisplaySystem cView;
    for (int nParent = 0; nParent < 1000; ++nParent)
    {
        vObjects.push_back(std::make_unique<CBoxObject>());
        CBoxObject* pParent = vObjects.back().get();
        pParent->AddTransformProperties(true, false, false);
        pParent->SetTranslation(
            OrlVec3(static_cast<float>(nParent % 40), static_cast<float>(nParent / 40), 0.0f));
        pParent->SetExtents(OrlBox3(OrlVec3(-0.4f, -0.4f, -0.4f), OrlVec3(0.4f, 0.4f, 0.4f)));
        cView.AddObject(pParent);
        for (int nChild = 0; nChild < 99; ++nChild)
        {
            vObjects.push_back(std::make_unique<CBoxObject>());
            CBoxObject* pChild = vObjects.back().get();
            pChild->AddTransformProperties(true, false, false);
            pChild->SetTranslation(OrlVec3(0.0f, 0.0f, static_cast<float>(nChild)));
            pChild->SetExtents(OrlBox3(OrlVec3(-0.1f, -0.1f, -0.1f), OrlVec3(0.1f, 0.1f, 0.1f)));
            pParent->AddChild(pChild, true);
        }
    }
    // Half of the scene inside the box.
    OrlBox3 cBox(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(20.0f, 30.0f, 50.0f));
    for (auto _ : state)
    {
        cView.RectangularSelection(cBox, false);
        benchmark::DoNotOptimize(vObjects.back()->IsSelected());
    }
    state.counters["objects"] = static_cast<double>(vObjects.size());
    for (auto& pObject : vObjects)
        cView.RemoveObject(pObject.get());
    for (auto& pObject : vObjects)
        pObject->RemoveFromHierarchy();
}
BENCHMARK(RectangularSelection)->Unit(benchmark::kMillisecond);

void StrokePoint(benchmark::State& state)
{
    C3dDisplaySystem cView;
    cView.m_uiWidth = 100;
    cView.m_uiHeight = 100;
    OrlCameraDescription& cRecord = *cView.GetCurrentCameraDescription();
    // A camera at (0, -10, 1) looking along +y with z up, 45 degrees, in a 100 x 100 view.
    const double adModelView[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -1, -10, 1};
    const double dF = 1.0 / std::tan(22.5 * 3.14159265358979 / 180.0);
    const double adProjection[16] = {dF,           0, 0, 0, 0, dF, 0, 0, 0, 0, -100.1 / 99.9, -1, 0, 0,
                                     -20.0 / 99.9, 0};
    std::copy(std::begin(adModelView), std::end(adModelView), cRecord.m_adModelView);
    std::copy(std::begin(adProjection), std::end(adProjection), cRecord.m_adProjection);
    cRecord.m_aiViewport[2] = 100;
    cRecord.m_aiViewport[3] = 100;
    // A node of a tree, so that it keeps a hand-drawn curve of its own (a grid's node: the step works on
    // the stroke, not on what the node holds).
    dvbench::CDrawBenchTree cTree;
    CNode& cNode = *cTree.Nodes().front();
    cNode.SetHandDrawn(true, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), 1.0f, false);
    cView.m_pHandDrawnNode = &cNode;
    cView.m_cHandDrawPlane.Set(OrlVec3(0.0f, -1.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f));
    cView.m_fHandDrawSpacing = 0.001f;
    std::vector<OrlVec3> vStroke;
    for (int n = 0; n < 1999; ++n)
        vStroke.emplace_back(0.001f * static_cast<float>(n), 0.0f, std::sin(0.01f * static_cast<float>(n)));
    int n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        cView.m_vHandDrawnPoints = vStroke;
        state.ResumeTiming();
        cView.AddHandDrawnPoint(60 + (n & 1) * 10, 70);
        ++n;
    }
    state.counters["points"] = static_cast<double>(cView.m_vHandDrawnPoints.size());
    cView.m_pHandDrawnNode = nullptr;
}
BENCHMARK(StrokePoint)->Unit(benchmark::kMicrosecond);
} // namespace
