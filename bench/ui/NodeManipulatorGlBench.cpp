// The node manipulator's part of a frame under Mesa: DrawHandles draws the handles an edited branch shows
// (eight ring sectors of 40 segments, two arrows and a disc, as many as a spine node publishes) into a
// 1,024-pixel view at a perspective camera, with the nodes asked to bring them up to date first, ended
// with glFinish; target at most 1 ms.
#include "bench/ui/ViewBenchSetup.h"

#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/editing/HandleNodeKinds.h"
#include "tests/ui/editing/ManipulatorCamera.h"

#include "ui/editing/CNodeManipulator.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// One benchmark times CNodeManipulator::Draw on a fixed set of handles that a test node publishes
// as the model's helper node. BranchHandles builds the set, Refresh gathers it from the node, and
// each timed pass draws it into an offscreen framebuffer. The outlines that drawing leaves in the
// handles are counted after the loop, which shows whether the measured frames drew them all.
constexpr int c_nSize = 1024;

std::vector<SManipulatorHandle> BranchHandles(OrlProperty* pProperty)
{
    std::vector<SManipulatorHandle> vHandles;
    for (int i = 0; i < 8; ++i)
    {
        SManipulatorHandle sRing;
        sRing.m_strName = "Ring";
        sRing.m_eShape = CNodeManipulator::SHAPE_FLAT_RING;
        // Turned by 45 degrees each, the eight sectors go once round the Z axis.
        sRing.m_mOrientation.RotateZ(45.0f * static_cast<float>(i));
        // The inner radius cycles through 2.0, 2.5 and 3.0; i = 4 gives 2.5 and an outer radius of
        // 2.9.
        sRing.m_fInnerRadius = 2.0f + 0.5f * static_cast<float>(i % 3);
        sRing.m_fOuterRadius = sRing.m_fInnerRadius + 0.4f;
        sRing.m_nSegments = 40;
        sRing.m_fArcStart = -0.3f;
        sRing.m_fArcEnd = 0.3f;
        vHandles.push_back(sRing);
    }
    for (int i = 0; i < 2; ++i)
    {
        SManipulatorHandle sArrow;
        sArrow.m_strName = "Arrow";
        sArrow.m_eShape = CNodeManipulator::SHAPE_ARROW;
        // The first arrow points along X to (1, 0, 0), the second along Z to (0, 0, 1).
        sArrow.m_vTip = OrlVec3(i == 0 ? 1.0f : 0.0f, 0.0f, i == 0 ? 0.0f : 1.0f);
        sArrow.m_fSize = 0.25f;
        vHandles.push_back(sArrow);
    }
    SManipulatorHandle sDisc;
    sDisc.m_strName = "Disc";
    sDisc.m_eShape = CNodeManipulator::SHAPE_DISC;
    sDisc.m_vPosition = OrlVec3(0.0f, 0.0f, 2.0f);
    sDisc.m_fSize = 0.2f;
    sDisc.m_nSegments = 25;
    vHandles.push_back(sDisc);
    // All eleven handles share the caller's property by plain pointer, so it must outlive their
    // use.
    for (SManipulatorHandle& sHandle : vHandles)
        sHandle.m_pProperty = pProperty;
    return vHandles;
}

void DrawHandles(benchmark::State& state)
{
    QOpenGLFramebufferObject cTarget(c_nSize, c_nSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    dvtest::CTestTreeBuilder cTree;
    dvtest::CHandleNode* pNode = dvtest::AddComputedHandleNode(cTree);
    OrlProperty cProperty("Common:Position", nullptr, ORL_REAL, true);
    pNode->m_vPublished = BranchHandles(&cProperty);
    cTree.Model().SetHelperNode(pNode);
    {
        // The inner block destroys the manipulator while the node, its property and the model are
        // still there.
        CNodeManipulator cManipulator;
        cManipulator.SetTreeModel(&cTree.Model());
        cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
        // An empty selection leaves the helper node as the one source of handles.
        cManipulator.Refresh({}, 0, 0, nullptr);
        const OrlCameraDescription cCamera =
            dvtest::ManipulatorCamera(OrlVec3(4.0f, -6.0f, 4.0f), OrlVec3(0.0f, 0.0f, 1.0f), c_nSize, false);
        dvtest::LoadCamera(cCamera);
        for (auto _ : state)
        {
            cManipulator.Draw(&cCamera, true, false);
            // Waits until GL has completed the frame; without it the time could cover little more
            // than queueing the commands.
            glFinish();
        }
        std::size_t uiDrawn = 0;
        for (const SManipulatorHandle& sHandle : cManipulator.GetHandles())
            uiDrawn += sHandle.m_vScreenOutline.empty() ? 0 : 1;
        // The outlines are those of the last frame; a handle without one fails the run.
        if (uiDrawn != cManipulator.GetHandles().size())
            state.SkipWithError("not every handle was drawn");
    }
    cTree.Model().SetHelperNode(nullptr);
    cTarget.release();
}
BENCHMARK(DrawHandles)->Unit(benchmark::kMicrosecond);
} // namespace
