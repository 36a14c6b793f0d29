// The transform manipulator's steps that follow the pointer, at a perspective camera of a 1280 x 1024 view:
// - DragStep: one translate drag step with 10,000 targets (argument: the target count); target at most
//   2 ms;
// - Hover: one hover test of a pointer that no handle is under (every handle is tried), for the translate
//   and the rotate gizmo (argument 0, 1); target at most 20 us;
// - DrawGizmo: the gizmo of each family drawn once with its info overlay (argument 0 translate, 1 rotate,
//   2 scale), ended with glFinish; target at most 0.5 ms under Mesa.
#include "bench/ui/ViewBenchSetup.h"

#include "tests/ui/editing/ManipulatorCamera.h"

#include "ui/editing/CManipulator.h"

#include "framework/OrlDisplayObject.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 1024;

using CMovable = dvtest::CManipulatorTarget;

const unsigned int c_auiMasks[3] = {CManipulator::c_uiTranslationParts, CManipulator::c_uiRotationParts,
                                    CManipulator::c_uiScaleParts};

OrlCameraDescription Camera()
{
    return dvtest::ManipulatorCamera(OrlVec3(4.0f, -6.0f, 4.0f), OrlVec3(0.0f, 0.0f, 1.0f), c_nSize, false);
}

// The gizmo of a family on one object at the origin.
void Prepare(CManipulator& cManipulator, CMovable& cObject, const OrlCameraDescription& cCamera, int nFamily)
{
    cManipulator.SetSizeScale(1.0f);
    cManipulator.SetPartMask(c_auiMasks[nFamily]);
    cManipulator.UpdateManipulatorList(&cCamera, {&cObject});
}

void DragStep(benchmark::State& state)
{
    const int nCount = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CMovable>> vObjects;
    std::vector<OrlDisplayObject*> vTargets;
    for (int i = 0; i < nCount; ++i)
    {
        vObjects.push_back(std::make_unique<CMovable>());
        // A lattice around the origin, so that the pivot stays there.
        const float x = static_cast<float>(i % 100 - 50) * 0.02f;
        const float y = static_cast<float>(i / 100 - 50) * 0.02f;
        vObjects.back()->SetTranslation(OrlVec3(x, y, 0.0f));
        vTargets.push_back(vObjects.back().get());
    }
    const OrlCameraDescription cCamera = Camera();
    CManipulator cManipulator;
    cManipulator.SetSizeScale(1.0f);
    cManipulator.SetPartMask(CManipulator::c_uiTranslationParts);
    cManipulator.UpdateManipulatorList(&cCamera, vTargets);
    const CManipulator::SHandle* pAxis = nullptr;
    for (const CManipulator::SHandle& sHandle : cManipulator.GetHandles())
    {
        if (sHandle.m_eMode == CManipulator::MODE_TRANSLATE_X)
            pAxis = &sHandle;
    }
    if (pAxis == nullptr)
    {
        state.SkipWithError("no x axis handle");
        return;
    }
    const OrlVec2 vecGrab(0.5f * (pAxis->m_vecStart.x + pAxis->m_vecEnd.x),
                          0.5f * (pAxis->m_vecStart.y + pAxis->m_vecEnd.y));
    const OrlVec2 vecAlong(pAxis->m_vecEnd.x - pAxis->m_vecStart.x, pAxis->m_vecEnd.y - pAxis->m_vecStart.y);
    OrlMouseState cMouse;
    cMouse.SetCoords(vecGrab);
    if (!cManipulator.InitManipulating(&cCamera, cMouse, static_cast<int>(vecGrab.x),
                                       static_cast<int>(vecGrab.y)))
    {
        state.SkipWithError("the x axis was not grabbed");
        return;
    }
    const CManipulator::SSnapSettings sSnap;
    int nStep = 0;
    for (auto _ : state)
    {
        const float t = static_cast<float>(nStep++ % 20) * 0.05f;
        cMouse.SetCoords(OrlVec2(vecGrab.x + vecAlong.x * t, vecGrab.y + vecAlong.y * t));
        OrlVec2 vecMotion(vecAlong.x * 0.05f, vecAlong.y * 0.05f);
        cManipulator.AdvanceManipulators(&cCamera, cMouse, vecMotion, &sSnap);
        benchmark::DoNotOptimize(vObjects.front()->GetTranslation());
    }
    cManipulator.EndManipulation();
}
BENCHMARK(DragStep)->Arg(10000)->Unit(benchmark::kMillisecond);

void Hover(benchmark::State& state)
{
    CMovable cObject;
    const OrlCameraDescription cCamera = Camera();
    CManipulator cManipulator;
    Prepare(cManipulator, cObject, cCamera, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(cManipulator.CheckHandles(10, 10, false));
    state.counters["handles"] = static_cast<double>(cManipulator.GetHandles().size());
}
BENCHMARK(Hover)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void DrawGizmo(benchmark::State& state)
{
    QOpenGLFramebufferObject cTarget(c_nSize, c_nSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    CMovable cObject;
    const OrlCameraDescription cCamera = Camera();
    CManipulator cManipulator;
    Prepare(cManipulator, cObject, cCamera, static_cast<int>(state.range(0)));
    // The hovered x handle shows the overlay's text too.
    for (const CManipulator::SHandle& sHandle : cManipulator.GetHandles())
    {
        if (sHandle.m_eMode != CManipulator::MODE_NONE)
        {
            cManipulator.CheckHandles(static_cast<int>(sHandle.m_vecEnd.x),
                                      static_cast<int>(sHandle.m_vecEnd.y), false);
            break;
        }
    }
    dvtest::LoadCamera(cCamera);
    for (auto _ : state)
    {
        cManipulator.Draw(&cCamera, true, false);
        glFinish();
    }
    cTarget.release();
}
BENCHMARK(DrawGizmo)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
