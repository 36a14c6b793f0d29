// The paint-map overlay under Mesa: a frame of the node manipulator in free-hand editing with the paint
// tool and the map shown, its edited node holding a displacement layer of 1,024 x 1,024 values, drawn
// into a view of 1,100 pixels and ended with glFinish; target at most 3 ms per frame. PaintMapOverlay
// draws the map as it stands (the texture kept), PaintMapOverlayPainted changes one value before every
// frame (as a stroke does), so that every frame converts and uploads the layer again.
#include "bench/ui/ViewBenchSetup.h"

#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/editing/HandleNodeKinds.h"
#include "tests/ui/editing/ManipulatorCamera.h"

#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/CPaintTextures.h"

#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int c_nView = 1100;
constexpr int c_nSide = 1024;

void DrawPaintMap(benchmark::State& state, bool bPainted)
{
    QOpenGLFramebufferObject cTarget(c_nView, c_nView, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!dvbench::BeginViewBench(state, cTarget))
        return;
    dvtest::CTestTreeBuilder cTree;
    dvtest::CHandleNode* pNode = dvtest::AddComputedHandleNode(cTree);
    pNode->m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    SFreeHandPaint& sLayer = pNode->m_pFreeHandData->m_sPaintDisplacement;
    sLayer.Allocate(c_nSide);
    for (int k = 0; k < c_nSide * c_nSide; ++k)
        sLayer.m_pData[static_cast<std::size_t>(k)] = static_cast<float>(k % 977) / 977.0f - 0.5f;
    cTree.Model().SetHelperNode(pNode);
    {
        CNodeManipulator cManipulator;
        cManipulator.SetTreeModel(&cTree.Model());
        cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
        cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_PAINT);
        cManipulator.m_bShowPaintMap = true;
        const OrlCameraDescription cCamera =
            dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nView, true);
        dvtest::LoadCamera(cCamera);
        // The first frame makes the texture.
        cManipulator.Draw(&cCamera, true, false);
        glFinish();
        std::size_t uiTouched = 0;
        for (auto _ : state)
        {
            if (bPainted)
            {
                uiTouched = (uiTouched + 7919) % (static_cast<std::size_t>(c_nSide) * c_nSide);
                sLayer.m_pData[uiTouched] += 0.001f;
            }
            cManipulator.Draw(&cCamera, true, false);
            glFinish();
        }
        const CPaintTextures* pTextures = cManipulator.GetPaintTextures();
        const int nExpected = bPainted ? static_cast<int>(state.iterations()) + 1 : 1;
        if (pTextures == nullptr || pTextures->MapUploads() != nExpected)
            state.SkipWithError("the map was not uploaded as often as it changed");
    }
    cTree.Model().SetHelperNode(nullptr);
    cTarget.release();
}

void PaintMapOverlay(benchmark::State& state)
{
    DrawPaintMap(state, false);
}
void PaintMapOverlayPainted(benchmark::State& state)
{
    DrawPaintMap(state, true);
}
BENCHMARK(PaintMapOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintMapOverlayPainted)->Unit(benchmark::kMillisecond);
} // namespace
