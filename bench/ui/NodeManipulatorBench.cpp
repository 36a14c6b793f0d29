// The node manipulator's steps that follow the pointer, at an orthographic camera of a 1,000-pixel view,
// without drawing and without the model's recompute:
// - DragStep: one node-editing drag step of the edited node's arrow with that many selected nodes of the
//   same kind (argument: the node count), each with the arrow's property; target at most 0.2 ms for
//   1,000 nodes on one core;
// - Hover: one hover test over the edited node's published handles (argument: the handle count), the
//   pointer on none of them, so that every handle is tried; target at most 20 us for 200 handles.
#include "ui/editing/CNodeManipulator.h"

#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/editing/HandleNodeKinds.h"
#include "tests/ui/editing/ManipulatorCamera.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 1000;

// Application services that hold the left button down, published while a benchmark runs.
class CButtonDownApp : public OrlSysApp
{
public:
    CButtonDownApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CButtonDownApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CButtonDownApp(const CButtonDownApp&) = delete;
    CButtonDownApp& operator=(const CButtonDownApp&) = delete;
    bool IsMouseButtonDown(OrlMouseState::EMouseButtonType eButton) override
    {
        return eButton == OrlMouseState::MOUSE_BUTTON_LEFT;
    }
    void RedrawActiveDisplaySystem() override {}

private:
    OrlSysApp* m_pPrevious;
};

// Down -z at the origin, 100 pixels per unit: world (x, y) is window (500 + 100 x, 500 + 100 y).
OrlCameraDescription Camera()
{
    return dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, true);
}

SManipulatorHandle Arrow(const OrlVec3& vecBase, OrlProperty* pProperty)
{
    SManipulatorHandle sHandle;
    sHandle.m_strName = "Position";
    sHandle.m_eShape = CNodeManipulator::SHAPE_ARROW;
    sHandle.m_vPosition = vecBase;
    sHandle.m_vTip = vecBase + OrlVec3(1.0f, 0.0f, 0.0f);
    sHandle.m_fSize = 0.25f;
    sHandle.m_fDragScale = 100.0f;
    sHandle.m_pProperty = pProperty;
    return sHandle;
}

// A tree of handle nodes under one generator, the first of them the edited node.
struct SHandleTree
{
    explicit SHandleTree(int nNodes)
    {
        dvtest::CHandleNode* pTemplate = cTree.KeepTemplate(std::make_unique<dvtest::CHandleNode>());
        pGenerator = cTree.AddGenerator(pTemplate);
        for (int i = 0; i < nNodes; ++i)
        {
            vProperties.push_back(std::make_unique<OrlProperty>("Common:Position", nullptr, ORL_REAL, true));
            vProperties.back()->SetClamp(-1e9f, 1e9f);
            dvtest::CHandleNode* pNode =
                cTree.AddNode(std::make_unique<dvtest::CHandleNode>(), pGenerator, nullptr);
            pNode->m_bValidPosition.store(true);
            pNode->m_bHasSkin.store(true);
            vNodes.push_back(pNode);
        }
        cTree.Model().SetHelperNode(vNodes.front());
        cManipulator.SetTreeModel(&cTree.Model());
        cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
        cManipulator.SetHandleScale(0.4f);
    }
    ~SHandleTree() { cTree.Model().SetHelperNode(nullptr); }
    // Records the outlines of the edited node's handles, as a draw does.
    void Record()
    {
        for (SManipulatorHandle& sHandle : cManipulator.GetHandles())
        {
            if (sHandle.m_pNode == vNodes.front())
                cManipulator.RecordOutline(sHandle, cCamera);
        }
    }

    dvtest::CTestTreeBuilder cTree;
    CGenerator* pGenerator = nullptr;
    std::vector<std::unique_ptr<OrlProperty>> vProperties;
    std::vector<dvtest::CHandleNode*> vNodes;
    CNodeManipulator cManipulator;
    const OrlCameraDescription cCamera = Camera();
};

void DragStep(benchmark::State& state)
{
    CButtonDownApp cApp;
    const int nNodes = static_cast<int>(state.range(0));
    SHandleTree sTree(nNodes);
    std::vector<OrlDisplayObject*> vSelection;
    for (std::size_t i = 0; i < sTree.vNodes.size(); ++i)
    {
        sTree.vNodes[i]->m_vPublished = {Arrow(OrlVec3(0.0f, 0.0f, 0.0f), sTree.vProperties[i].get())};
        vSelection.push_back(sTree.vNodes[i]);
    }
    sTree.cManipulator.Refresh(vSelection, 0, 0, nullptr);
    sTree.Record();
    // The arrow's bar runs from window x 526 to 578 along y 500.
    if (!sTree.cManipulator.Hover(550, 500, &sTree.cCamera) ||
        !sTree.cManipulator.Init(&sTree.cCamera, 550, 500))
    {
        state.SkipWithError("the arrow was not grabbed");
        return;
    }
    int nStep = 1;
    int nX = 550;
    for (auto _ : state)
    {
        nX += nStep;
        nStep = -nStep;
        benchmark::DoNotOptimize(sTree.cManipulator.Manipulate(&sTree.cCamera, nX, 500, OrlVec2(1.0f, 0.0f)));
    }
    sTree.cManipulator.Finish();
    if (std::abs(sTree.vProperties.back()->GetAsDouble()) > 0.02)
        state.SkipWithError("the drag did not come back");
}
BENCHMARK(DragStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

void Hover(benchmark::State& state)
{
    const int nHandles = static_cast<int>(state.range(0));
    SHandleTree sTree(1);
    std::vector<SManipulatorHandle> vPublished;
    for (int i = 0; i < nHandles; ++i)
    {
        // A lattice of arrows over the view's middle.
        const float x = static_cast<float>(i % 20 - 10) * 0.3f;
        const float y = static_cast<float>(i / 20 - 5) * 0.3f;
        vPublished.push_back(Arrow(OrlVec3(x, y, 0.0f), sTree.vProperties.front().get()));
    }
    sTree.vNodes.front()->m_vPublished = vPublished;
    sTree.cManipulator.Refresh({}, 0, 0, nullptr);
    sTree.Record();
    if (sTree.cManipulator.GetHandles().size() != static_cast<std::size_t>(nHandles))
    {
        state.SkipWithError("the handles were not gathered");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sTree.cManipulator.Hover(2, 2, &sTree.cCamera));
}
BENCHMARK(Hover)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace
