// The node manipulator's steps that follow the pointer, at an orthographic camera of a 1,000-pixel view,
// without drawing and without the model's recompute:
// - DragStep: one node-editing drag step of the edited node's arrow with that many selected nodes of the
//   same kind (argument: the node count), each with the arrow's property; target at most 0.2 ms for
//   1,000 nodes on one core;
// - Hover: one hover test over the edited node's published handles (argument: the handle count), the
//   pointer on none of them, so that every handle is tried; target at most 20 us for 200 handles;
// - VertexHover: the vertex tool's hover over an edit skin of about 200,000 triangles (a grid of 316 x
//   316 cells) after the first, which builds the ray caster's scene (argument 0: the pointer on the mesh
//   over a vertex, one cast; 1: beside the mesh, all nine casts miss); target at most 2 ms on one core;
// - ClickPlaceId: the identifier of a click on the parent of the edited node's generator, which has no
//   identifier yet, among that many sibling generators holding 1 to 8 (argument: the sibling count);
//   target at most 10 us for 100 siblings;
// - ScreenSpaceStep: one step of the screen-space move of that many objects (argument: the object
//   count); target at most 0.5 ms for 1,000 objects;
// - BendPlacement: the bend tool's placement on a branch of that many spine samples with Ctrl held, so
//   that the brush end follows the pointer along the node (argument: the sample count); target at most
//   50 us for 200 samples on one core;
// - BendHover: the bend tool's hit test with the rings shown, the pointer on none of its handles, so that
//   every ring segment and the brush path are tried; target at most 20 us;
// - RingDragStep: one step of a drag of the Z ring on a branch of 200 samples, the bend handed to the
//   node without its recompute; target at most 0.1 ms on one core.
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/CScreenSpaceManipulator.h"

#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/editing/BendToolNodes.h"
#include "tests/ui/editing/DirectEditingNodes.h"
#include "tests/ui/editing/HandleNodeKinds.h"
#include "tests/ui/editing/ManipulatorCamera.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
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

void VertexHover(benchmark::State& state)
{
    CButtonDownApp cApp;
    dvtest::CTestTreeBuilder cTree;
    CNode* pKind = cTree.KeepTemplate(std::make_unique<dvtest::CGridEditNode>(1));
    CGenerator* pGenerator = cTree.AddGenerator(
        pKind, dvtest::SGeneratorOptions().Named("Edited").Below(cTree.Model().GetTreeGenerator()));
    auto* pNode = cTree.AddNode(std::make_unique<dvtest::CGridEditNode>(316), pGenerator, nullptr);
    cTree.Model().SetHelperNode(pNode);
    CNodeManipulator cManipulator;
    cManipulator.SetTreeModel(&cTree.Model());
    cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
    cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_VERTEX);
    cManipulator.BeginVertexEdit();
    // The unit square fills window 500 to 600; vertex (0.5, 0.5) lies under (550, 550).
    const OrlCameraDescription cCamera = Camera();
    const bool bBeside = state.range(0) != 0;
    const int nX = bBeside ? 400 : 550;
    const int nY = 550;
    bool bFound = cManipulator.VertexEditHover(nX, nY, &cCamera);
    for (auto _ : state)
    {
        bFound = cManipulator.VertexEditHover(nX, nY, &cCamera);
        benchmark::DoNotOptimize(bFound);
    }
    if (bFound == bBeside)
        state.SkipWithError("the hover found what it should not");
    cTree.Model().SetHelperNode(nullptr);
}
BENCHMARK(VertexHover)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void ClickPlaceId(benchmark::State& state)
{
    CButtonDownApp cApp;
    dvtest::CTestTreeBuilder cTree;
    CNode* pKind = cTree.KeepTemplate(std::make_unique<dvtest::CClickKind>());
    const auto fnGenerator = [&](const std::string& strName, CGenerator* pParent)
    { return cTree.AddGenerator(pKind, dvtest::SGeneratorOptions().Named(strName).Below(pParent)); };
    CGenerator* pTrunk = fnGenerator("Trunk", cTree.Model().GetTreeGenerator());
    CNode* pTrunkNode = cTree.AddNode(pTrunk->GetTemplateNode()->Clone(), pTrunk, nullptr);
    for (int i = 0; i < state.range(0); ++i)
        fnGenerator("Sibling " + std::to_string(i), pTrunk)->HandleClickPlace(1 + i % 8);
    CGenerator* pEdited = fnGenerator("Edited", pTrunk);
    cTree.Model().SetHelperNode(cTree.AddNode(pEdited->GetTemplateNode()->Clone(), pEdited, pTrunkNode));
    CNodeManipulator cManipulator;
    cManipulator.SetTreeModel(&cTree.Model());
    int nId = 0;
    for (auto _ : state)
    {
        // The edited generator goes back to "Any", so that every step searches the siblings.
        pEdited->HandleClickPlace(-1);
        nId = cManipulator.GetNextClickPlaceID(pTrunkNode);
        benchmark::DoNotOptimize(nId);
    }
    if (nId != 9)
        state.SkipWithError("the free identifier is not 9");
    cTree.Model().SetHelperNode(nullptr);
}
BENCHMARK(ClickPlaceId)->Arg(100)->Unit(benchmark::kMicrosecond);

void ScreenSpaceStep(benchmark::State& state)
{
    CButtonDownApp cApp;
    std::vector<std::unique_ptr<dvtest::CManipulatorTarget>> vObjects;
    std::vector<OrlDisplayObject*> vTargets;
    for (int i = 0; i < state.range(0); ++i)
    {
        vObjects.push_back(std::make_unique<dvtest::CManipulatorTarget>());
        vObjects.back()->SetTranslation(OrlVec3(0.001f * static_cast<float>(i), 0.0f, 0.0f));
        vTargets.push_back(vObjects.back().get());
    }
    const OrlCameraDescription cCamera = Camera();
    CScreenSpaceManipulator cMove;
    cMove.Init(&cCamera, OrlIVec2(500, 500), 0.5f, vTargets);
    int nStep = 0;
    for (auto _ : state)
    {
        // The pointer goes back and forth, so that every step moves every object.
        cMove.Manipulate(&cCamera, OrlIVec2(500 + 1 + (nStep++ % 50), 520));
    }
    if (!(vObjects.front()->GetTranslation().y > 0.0f))
        state.SkipWithError("the objects did not move");
}
BENCHMARK(ScreenSpaceStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Application services with Ctrl held or not.
class CCtrlApp : public CButtonDownApp
{
public:
    bool IsCtrlDown() override { return m_bCtrl; }
    bool m_bCtrl = false;
};

// A branch up the view's middle, from window y 100 to 900, edited with the bend tool, its rings shown.
struct SBendBranch
{
    explicit SBendBranch(int nSamples)
    {
        CNodeManipulator::m_bShowBendGizmo = true;
        pNode = &dvtest::AddSpineBranch(
            cTree, *pGenerator, nullptr, OrlVec3(0.0f, -4.0f, 0.0f), OrlVec3(0.0f, 4.0f, 0.0f), nSamples,
            dvtest::FrameAlong(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)));
        cTree.Model().SetHelperNode(pNode);
        cManipulator.SetTreeModel(&cTree.Model());
        cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
        cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_BEND);
    }
    ~SBendBranch()
    {
        cTree.Model().SetHelperNode(nullptr);
        CNodeManipulator::m_bShowBendGizmo = bShowGizmo;
    }
    SBendBranch(const SBendBranch&) = delete;
    SBendBranch& operator=(const SBendBranch&) = delete;
    // The handles placed and recorded as a draw records them.
    void Frame()
    {
        cManipulator.Hover(500, 500, &cCamera);
        cManipulator.PrepareBendToolForView(cCamera);
        cManipulator.UpdateTwistHandle(cCamera);
        cManipulator.UpdateBrushHandle(cCamera);
        for (int nBit : {1, 2, 4, 8, 32, 64})
            cManipulator.RecordOutline(*cManipulator.GetToolHandle(nBit), cCamera);
    }

    CCtrlApp cApp;
    bool bShowGizmo = CNodeManipulator::m_bShowBendGizmo;
    dvtest::CTestTreeBuilder cTree;
    CBranchNode* pTemplate = cTree.KeepTemplate(std::make_unique<CBranchNode>());
    CGenerator* pGenerator = cTree.AddGenerator(pTemplate);
    CBranchNode* pNode = nullptr;
    CNodeManipulator cManipulator;
    const OrlCameraDescription cCamera = Camera();
};

void BendPlacement(benchmark::State& state)
{
    SBendBranch sBranch(static_cast<int>(state.range(0)));
    sBranch.cApp.m_bCtrl = true;
    sBranch.cManipulator.Hover(500, 700, &sBranch.cCamera);
    if (sBranch.cManipulator.GetBrushPath().empty())
    {
        state.SkipWithError("the bend tool was not placed");
        return;
    }
    for (auto _ : state)
    {
        sBranch.cManipulator.UpdateBendHandle(sBranch.cCamera, false);
        benchmark::DoNotOptimize(sBranch.cManipulator.GetBendEnd());
    }
}
BENCHMARK(BendPlacement)->Arg(200)->Unit(benchmark::kMicrosecond);

void BendHover(benchmark::State& state)
{
    SBendBranch sBranch(200);
    sBranch.Frame();
    OrlVec3 vecFirst;
    OrlVec3 vecSecond;
    // A pointer far from every handle.
    sBranch.cManipulator.Hover(50, 50, &sBranch.cCamera);
    if (!sBranch.cManipulator.IsBendToolVisible())
    {
        state.SkipWithError("the bend tool is not shown");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sBranch.cManipulator.HoverBendRings(vecFirst, vecSecond, sBranch.cCamera));
}
BENCHMARK(BendHover)->Unit(benchmark::kMicrosecond);

void RingDragStep(benchmark::State& state)
{
    SBendBranch sBranch(200);
    sBranch.Frame();
    // The Z ring about the brush start (window y 640) at its lower right.
    const SManipulatorHandle& sRing = *sBranch.cManipulator.GetToolHandle(CNodeManipulator::BIT_BEND_RING_Z);
    const OrlVec3 vecOn =
        sRing.m_vScreenOutline.size() > 56 ? sRing.m_vScreenOutline[55] : OrlVec3(0.0f, 0.0f, 0.0f);
    const int nX = static_cast<int>(vecOn.x);
    const int nY = static_cast<int>(vecOn.y);
    sBranch.cManipulator.Hover(nX, nY, &sBranch.cCamera);
    const SManipulatorHandle* pActive = sBranch.cManipulator.GetActiveHandle();
    if (pActive == nullptr || pActive->m_nToolBit != CNodeManipulator::BIT_BEND_RING_Z ||
        !sBranch.cManipulator.Init(&sBranch.cCamera, nX, nY))
    {
        state.SkipWithError("the ring was not grabbed");
        return;
    }
    sBranch.cManipulator.Manipulate(&sBranch.cCamera, nX, nY, OrlVec2(0.0f, 0.0f));
    int nStep = 0;
    for (auto _ : state)
    {
        // Back and forth along the ring, one pixel a step.
        const int d = (nStep++ % 20) < 10 ? 1 : -1;
        benchmark::DoNotOptimize(sBranch.cManipulator.Manipulate(
            &sBranch.cCamera, nX + d, nY + d, OrlVec2(static_cast<float>(d), static_cast<float>(d))));
    }
    sBranch.cManipulator.Finish();
}
BENCHMARK(RingDragStep)->Unit(benchmark::kMicrosecond);
} // namespace
