// The 3D views of a tree window on a 1280 x 1024 framebuffer:
// - a frame of one view and of four views, each of a scene that draws nothing in the place of the model
//   (the display system's own share of a frame: views, grids, labels, splitters; target at most 2 ms) and
//   of the plant of the drawing benchmarks, the shipped VFX broadleaf (bench/support/DrawBenchPlant.h;
//   counters: the frame and its share per view; target: four views at most 4.2 times one view);
// - the world transforms of 100,000 display objects (ComputeTransforms, target at most 10 ms);
// - one mouse motion through the display widget to its display system, without a redraw (target at most
//   0.1 ms).
// Every frame ends with glFinish, so that the rasteriser's work is counted on the drawing thread.
#include "bench/support/DrawBenchPlant.h"
#include "bench/ui/ViewBenchSetup.h"

#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "render/draw/RenderServices.h"

#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlTextureText.h"

#include <QApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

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

class CBenchObject : public OrlDisplayObject
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Bench object"; }
};

// An object of the model's size that draws nothing, in the model's place.
class CEmptyScene : public CBenchObject
{
public:
    CEmptyScene() { SetExtents(OrlBox3(OrlVec3(-1.0f, -1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 0.1f))); }
    void Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                bool /*bSecondPass*/) override
    {
    }
};

void Frame(benchmark::State& state)
{
    const bool bFourViews = state.range(0) == 1;
    const bool bScene = state.range(1) == 1;
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    SRenderServices sRender;
    SModelServices sServices = ModelServices();
    sRender.FillIn(sServices, true);
    CModelServicesScope cScope(sServices);
    // The plant of the drawing benchmarks, or an object that draws nothing in its place.
    std::unique_ptr<dvbench::CDrawBenchPlant> pTree;
    CEmptyScene cEmpty;
    C3dDisplaySystem cView;
    cView.m_bTextureMapping = false;
    if (bScene)
    {
        pTree = std::make_unique<dvbench::CDrawBenchPlant>();
        if (!pTree->Error().empty())
        {
            state.SkipWithError(pTree->Error().c_str());
            return;
        }
        cView.SetModel(&pTree->Model());
        cView.AddObject(&pTree->Model());
    }
    else
    {
        cView.AddObject(&cEmpty);
    }
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nWidth, c_nHeight, c_nWidth, c_nHeight);
    cView.WindowResized(c_nWidth, c_nHeight);
    cView.InitOpenGL();
    if (bFourViews)
        cView.SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    cView.ZoomAll(true);
    cView.Draw();
    glFinish();
    for (auto _ : state)
    {
        cView.Draw();
        glFinish();
    }
    if (pTree != nullptr)
        state.counters["triangles"] = static_cast<double>(pTree->Triangles());
    const double dViews = bFourViews ? 4.0 : 1.0;
    state.counters["views"] = dViews;
    state.counters["ms_per_view"] = benchmark::Counter(
        dViews / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    cView.WindowDestroyed();
    cTarget.release();
}
BENCHMARK(Frame)
    ->ArgNames({"four_views", "scene"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void ComputeTransforms(benchmark::State& state)
{
    // 1000 parents of 99 children each, every one with its own translation.
    std::vector<std::unique_ptr<CBenchObject>> vObjects;
    std::vector<CBenchObject*> vRoots;
    for (int nParent = 0; nParent < 1000; ++nParent)
    {
        vObjects.push_back(std::make_unique<CBenchObject>());
        CBenchObject* pParent = vObjects.back().get();
        pParent->AddTransformProperties(true, true, false);
        pParent->SetTranslation(OrlVec3(static_cast<float>(nParent), 0.0f, 0.0f));
        vRoots.push_back(pParent);
        for (int nChild = 0; nChild < 99; ++nChild)
        {
            vObjects.push_back(std::make_unique<CBenchObject>());
            CBenchObject* pChild = vObjects.back().get();
            pChild->AddTransformProperties(true, true, false);
            pChild->SetTranslation(OrlVec3(0.0f, static_cast<float>(nChild), 1.0f));
            pParent->AddChild(pChild, true);
        }
    }
    C3dDisplaySystem cView;
    for (auto _ : state)
    {
        cView.m_nSelectedCount = 0;
        for (CBenchObject* pRoot : vRoots)
            cView.ComputeTransforms(pRoot, OrlMatrix4());
        benchmark::DoNotOptimize(vRoots.back()->GetCompositeTransform());
    }
    state.counters["objects"] = static_cast<double>(vObjects.size());
    for (CBenchObject* pRoot : vRoots)
        pRoot->RemoveFromHierarchy();
}
BENCHMARK(ComputeTransforms)->Unit(benchmark::kMillisecond);

// A window around a 3D display system that hands mouse motion to it, as the tree window does.
class CMotionWindow : public OrlDisplaySystem
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Bench window"; }
    bool MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bReset) override
    {
        return m_cView.MouseMotion(cMouse, vecDelta, bReset, 1.0f);
    }
    C3dDisplaySystem m_cView;
};

void MouseMotionThroughTheWidget(benchmark::State& state)
{
    QOpenGLContext* pBenchContext = QOpenGLContext::currentContext();
    QSurface* pBenchSurface = pBenchContext != nullptr ? pBenchContext->surface() : nullptr;
    QSurfaceFormat cFormat;
    cFormat.setVersion(2, 1);
    cFormat.setDepthBufferSize(24);
    // The widget goes before the benchmark's context is made current again: its destruction leaves no
    // context current.
    {
        CDisplaySystemWidget cWidget(nullptr, &cFormat);
        auto* pWindow = new CMotionWindow;
        cWidget.SetDisplaySystem(pWindow);
        cWidget.resize(640, 480);
        cWidget.show();
        cWidget.activateWindow();
        for (int n = 0; n < 200 && !(cWidget.isActiveWindow() && cWidget.isVisible()); ++n)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!cWidget.isActiveWindow())
            state.SkipWithError("the widget's window did not become active");
        int n = 0;
        for (auto _ : state)
        {
            const QPointF cAt(100 + (n & 1), 100);
            QMouseEvent cMove(QEvent::MouseMove, cAt, cWidget.mapToGlobal(cAt.toPoint()), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&cWidget, &cMove);
            ++n;
        }
        cWidget.hide();
    }
    if (pBenchContext != nullptr)
        pBenchContext->makeCurrent(pBenchSurface);
}
BENCHMARK(MouseMotionThroughTheWidget)->Unit(benchmark::kMicrosecond);
} // namespace
