// One mouse-motion event through each navigation mode of the program camera, and one SetupCamera: each
// is a small part of what a tree window may spend on one input event, and the target is at most 5 us.
// The drags are those a user makes: an orbit in the standard and trackball modes, a pan and a dolly in
// the standard mode, a walk in the traveler mode.
#include "render/camera/C3dCamera.h"
#include "render/camera/CNavigation.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlInputState.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <benchmark/benchmark.h>

namespace
{
// Application services that hold the buttons of the benchmarked drag.
class CBenchSysApp : public OrlSysApp
{
public:
    CBenchSysApp() : OrlSysApp(this) {}

    bool IsMouseButtonDown(OrlMouseState::EMouseButtonType eButton) override
    {
        return eButton >= 0 && eButton < 3 && m_abDown[eButton];
    }
    bool ShouldBeRotating() override { return m_abDown[0] && !m_abDown[1]; }
    bool ShouldBePanning(bool) override { return m_abDown[1] && !m_abDown[0]; }
    bool ShouldBeZooming(bool) override { return m_abDown[0] && m_abDown[1]; }
    void PrintToConsole(const std::string&) const override {}

    bool m_abDown[3] = {false, false, false};
};

// A camera of the navigation type framing a unit cube, with the drag's buttons held.
void RunDrag(benchmark::State& state, int nType, bool bLeft, bool bMiddle)
{
    CBenchSysApp cApp;
    C3dCamera cCamera;
    cCamera.GetProperty("Navigation type")->SetAsInt(nType);
    cCamera.InvokeCalculate();
    cCamera.Zoom(OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f)), OrlVec3::kUnitX,
                 OrlVec3::kUnitZ, 1.0f);
    cApp.m_abDown[0] = bLeft;
    cApp.m_abDown[1] = bMiddle;
    OrlMouseState cMouse;
    cMouse.SetViewSize(1280, 1024);
    // Back and forth, so that the camera stays where it started.
    float fSign = 1.0f;
    for (auto _ : state)
    {
        bool bMoved = false;
        cCamera.MouseMotion(cMouse, OrlVec2(3.0f * fSign, 2.0f * fSign), bMoved);
        benchmark::DoNotOptimize(bMoved);
        fSign = -fSign;
    }
}

void BM_StandardOrbit(benchmark::State& state)
{
    RunDrag(state, CNavigation::NAVIGATION_STANDARD, true, false);
}
BENCHMARK(BM_StandardOrbit);

void BM_StandardPan(benchmark::State& state)
{
    RunDrag(state, CNavigation::NAVIGATION_STANDARD, false, true);
}
BENCHMARK(BM_StandardPan);

void BM_StandardDolly(benchmark::State& state)
{
    RunDrag(state, CNavigation::NAVIGATION_STANDARD, true, true);
}
BENCHMARK(BM_StandardDolly);

void BM_TrackballOrbit(benchmark::State& state)
{
    RunDrag(state, CNavigation::NAVIGATION_TRACKBALL, true, false);
}
BENCHMARK(BM_TrackballOrbit);

void BM_TravelerWalk(benchmark::State& state)
{
    RunDrag(state, CNavigation::NAVIGATION_TRAVELER, true, false);
}
BENCHMARK(BM_TravelerWalk);

void BM_SetupCamera(benchmark::State& state)
{
    CBenchSysApp cApp;
    C3dCamera cParent;
    C3dCamera cCamera;
    cCamera.SetParent(&cParent, true);
    cCamera.Zoom(OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f)), OrlVec3::kUnitX,
                 OrlVec3::kUnitZ, 1.0f);
    OrlCameraDescription cRecord;
    for (auto _ : state)
    {
        cCamera.SetupCamera(&cRecord);
        benchmark::DoNotOptimize(cRecord.m_matCameraToWorld);
    }
    cCamera.SetParent(nullptr, true);
}
BENCHMARK(BM_SetupCamera);
} // namespace

BENCHMARK_MAIN();
