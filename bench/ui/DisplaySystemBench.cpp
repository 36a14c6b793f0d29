// The 3D views of a tree window on a 1280 x 1024 framebuffer:
// - a frame of one view and of four views, each of a scene that draws nothing in the place of the model
//   (the display system's own share of a frame: views, grids, labels, splitters; target at most 2 ms) and
//   of a scene of one million triangles (counters: the frame and its share per view; target: four views
//   at most 4.2 times one view). Until the model draws its own
//   geometry the million triangles are one display object drawing them from a vertex array, the way a
//   model's buffers are drawn;
// - the world transforms of 100,000 display objects (ComputeTransforms, target at most 10 ms);
// - one mouse motion through the display widget to its display system, without a redraw (target at most
//   0.1 ms).
// Every frame ends with glFinish, so that the rasteriser's work is counted on the drawing thread.
#include "bench/ui/ViewBenchSetup.h"

#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/view/CDisplaySystemWidget.h"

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
constexpr int c_nTriangles = 1000000;

class CBenchObject : public OrlDisplayObject
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Bench object"; }
};

// A million small triangles over a 10 x 10 x 10 box, drawn as one vertex array in both passes.
class CTriangleCloud : public CBenchObject
{
public:
    CTriangleCloud()
    {
        m_vVertices.reserve(static_cast<size_t>(c_nTriangles) * 9);
        const int nSide = static_cast<int>(std::cbrt(static_cast<double>(c_nTriangles))) + 1;
        const float fStep = 10.0f / static_cast<float>(nSide);
        for (int n = 0; n < c_nTriangles; ++n)
        {
            const float fX = -5.0f + fStep * static_cast<float>(n % nSide);
            const float fY = -5.0f + fStep * static_cast<float>((n / nSide) % nSide);
            const float fZ = fStep * static_cast<float>(n / (nSide * nSide));
            const float afCorners[9] = {fX, fY, fZ, fX + fStep, fY, fZ, fX, fY + fStep, fZ + fStep};
            m_vVertices.insert(m_vVertices.end(), afCorners, afCorners + 9);
        }
        SetExtents(OrlBox3(OrlVec3(-5.0f, -5.0f, 0.0f), OrlVec3(5.0f, 5.0f, 10.0f)));
    }
    void Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                bool bSecondPass) override
    {
        if (bSecondPass)
            return;
        glColor3f(0.3f, 0.8f, 0.4f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, m_vVertices.data());
        glDrawArrays(GL_TRIANGLES, 0, c_nTriangles * 3);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

private:
    std::vector<float> m_vVertices;
};

// The cloud's place in the scene without its triangles.
class CEmptyCloud : public CBenchObject
{
public:
    CEmptyCloud() { SetExtents(OrlBox3(OrlVec3(-5.0f, -5.0f, 0.0f), OrlVec3(5.0f, 5.0f, 10.0f))); }
    void Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                bool /*bSecondPass*/) override
    {
    }
};

CTriangleCloud& Cloud()
{
    static CTriangleCloud s_cCloud;
    return s_cCloud;
}

void Frame(benchmark::State& state)
{
    const bool bFourViews = state.range(0) == 1;
    const bool bScene = state.range(1) == 1;
    QOpenGLFramebufferObject cTarget(c_nWidth, c_nHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    C3dDisplaySystem cView;
    cView.m_bTextureMapping = false;
    CEmptyCloud cEmpty;
    if (bScene)
        cView.AddObject(&Cloud());
    else
        cView.AddObject(&cEmpty);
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
