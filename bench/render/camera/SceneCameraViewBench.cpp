// The plane views and the scene cameras' share of a frame of the tree window, on a 1280 x 1024
// framebuffer: a plane view's PrepareToRender with its info pass (target at most 20 us), and one
// picture-in-picture overlay of a selected scene camera drawing a scene of four shaded boxes through a
// scene-camera view of its own (target at most 2 ms). Each overlay iteration ends with glFinish, so that
// the rasteriser's work is counted on the drawing thread (LP_NUM_THREADS=0).
#include "render/camera/CPlaneProjection.h"
#include "render/camera/CSceneCameraProjection.h"
#include "render/camera/CViewGrid.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlGrid.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlSysApp.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneCameraViewHost.h"

#include "bench/support/FramebufferFrame.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int c_nViewWidth = 1280;
constexpr int c_nViewHeight = 1024;

std::unique_ptr<QOpenGLFramebufferObject> BindTarget(benchmark::State& state)
{
    return dvbench::BindViewTarget(state, c_nViewWidth, c_nViewHeight);
}

void PlanePrepareToRender(benchmark::State& state)
{
    const auto pTarget = BindTarget(state);
    if (pTarget == nullptr)
        return;
    OrlGrid cFrameworkGrid;
    CViewGrid cGrid(&cFrameworkGrid);
    OrlCameraDescription cRecord;
    CXZPlane cPlane(&cGrid, &cRecord);
    cPlane.SetExtents(OrlBox3(OrlVec3(-5.0f, -5.0f, 0.0f), OrlVec3(5.0f, 5.0f, 12.0f)));
    cPlane.ZoomAll(OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    for (auto _ : state)
    {
        cPlane.SetProjectionDimensions(c_nViewWidth, c_nViewHeight);
        cPlane.PrepareToRender(false);
        benchmark::DoNotOptimize(cRecord.m_fUnitsPerPixel);
    }
}
BENCHMARK(PlanePrepareToRender)->Unit(benchmark::kMicrosecond);

// A window of the view's size whose overlay scene is four shaded boxes seen through the camera.
class CBoxWindow : public OrlDisplaySystem, public CSceneCameraViewHost
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "BoxWindow"; }
    void GetSceneCameraWindowSize(int& rWidth, int& rHeight) const override
    {
        rWidth = c_nViewWidth;
        rHeight = c_nViewHeight;
    }
    void DrawSceneForOverlay(CSceneCamera* pCamera, int nWidth, int nHeight) override
    {
        CViewGrid cGrid;
        OrlCameraDescription cRecord;
        CSceneCameraProjection cView(&cGrid, &cRecord);
        cView.SetSceneCamera(pCamera);
        cView.SetProjectionDimensions(static_cast<unsigned int>(nWidth), static_cast<unsigned int>(nHeight));
        cView.PrepareToRender(false);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        const float afBoxes[4][7] = {{-0.5f, -0.5f, 0.5f, 0.5f, 1.0f, 0.8f, 0.1f},
                                     {1.5f, -0.5f, 2.5f, 0.5f, 1.0f, 0.1f, 0.7f},
                                     {-0.5f, 1.5f, 0.5f, 2.5f, 0.5f, 0.2f, 0.9f},
                                     {1.5f, -2.5f, 2.5f, -1.5f, 2.0f, 0.9f, 0.8f}};
        for (const float* b : afBoxes)
        {
            glColor3f(b[5], b[6], 0.3f);
            glBegin(GL_QUADS);
            for (float z : {0.0f, b[4]})
            {
                glVertex3f(b[0], b[1], z);
                glVertex3f(b[2], b[1], z);
                glVertex3f(b[2], b[3], z);
                glVertex3f(b[0], b[3], z);
            }
            for (float y : {b[1], b[3]})
            {
                glVertex3f(b[0], y, 0.0f);
                glVertex3f(b[2], y, 0.0f);
                glVertex3f(b[2], y, b[4]);
                glVertex3f(b[0], y, b[4]);
            }
            for (float x : {b[0], b[2]})
            {
                glVertex3f(x, b[1], 0.0f);
                glVertex3f(x, b[3], 0.0f);
                glVertex3f(x, b[3], b[4]);
                glVertex3f(x, b[1], b[4]);
            }
            glEnd();
        }
    }
};

// The benchmark program's services with the box window as the active display system.
class CBoxWindowApp : public OrlSysApp
{
public:
    explicit CBoxWindowApp(OrlDisplaySystem* pWindow) : m_pWindow(pWindow) {}
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pWindow; }

private:
    OrlDisplaySystem* m_pWindow;
};

void SceneCameraOverlay(benchmark::State& state)
{
    const auto pTarget = BindTarget(state);
    if (pTarget == nullptr)
        return;
    CBoxWindow cWindow;
    CBoxWindowApp cApp(&cWindow);
    OrlSysApp* pPrevious = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cApp;
    CSceneCamera cCamera(nullptr);
    cCamera.SetTranslation(OrlVec3(1.0f, -9.0f, 1.0f));
    OrlMatrix4 matTransform;
    cCamera.GetTransform(matTransform);
    cCamera.SetCompositeTransform(matTransform);
    cCamera.Select(true);
    cCamera.InvokeCalculate();
    for (auto _ : state)
    {
        cCamera.DrawOverlay(nullptr);
        glFinish();
    }
    OrlSysApp::m_pOrlSysApp = pPrevious;
}
BENCHMARK(SceneCameraOverlay)->Unit(benchmark::kMillisecond);
} // namespace
