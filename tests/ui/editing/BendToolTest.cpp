// The bend tool without drawing, on a branch whose spine runs up the view: the brush values and the bend
// index, where the handles are placed for a camera, which one the pointer finds, and what drags on them
// hand to the node (bends, twists) or do to the brush and the node's place on its parent; bad input (a
// value or a travel that is no number, a spine along the view, a kind without lines, a pointer off the
// node) changes nothing it should not.
#include "tests/ui/editing/BendToolFixture.h"
#include "tests/ui/editing/BendToolNodes.h"

#include "ui/editing/CNodeManipulator.h"

#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/ui/editing/ManipulatorCamera.h"

#include "framework/OrlProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using SHandle = CNodeManipulator::SHandle;
constexpr int c_nSize = 200;
constexpr float c_fNaN = std::numeric_limits<float>::quiet_NaN();

// Looks down -z at the origin; orthographic at 100 pixels per unit, world (x, y) on window (100 + 100 x,
// 100 + 100 y).
OrlCameraDescription TopCamera(bool bOrthographic = true)
{
    return dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize,
                                     bOrthographic);
}

// The services of these tests: the shared test services, the window's choice of coordinates and the
// free-hand panel's refreshes.
class CBendApp : public dvtest::TestSysApp
{
public:
    CBendApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CBendApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CBendApp(const CBendApp&) = delete;
    CBendApp& operator=(const CBendApp&) = delete;
    bool IsUsingLocalCoordinates() override { return m_bLocal; }
    void UpdateFreeHandGUI() override { ++m_nPanelRefreshes; }

    bool m_bLocal = false;
    int m_nPanelRefreshes = 0;

private:
    OrlSysApp* m_pPrevious;
};

// A branch whose kind answers a position off the node for every pointer.
class COffNodeBranch : public CBranchNode
{
public:
    float ConvertLineToPosition(OrlLine& /*cLine*/) override { return m_fAnswer; }
    float m_fAnswer = 1.5f;
};

bool Finite(const OrlVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class BendTool : public dvtest::CBendToolFixture
{
protected:
    const SHandle& Tool(int nBit) { return *Manipulator().GetToolHandle(nBit); }
    // What a draw records for the camera between two pointer events.
    void Frame()
    {
        CNodeManipulator& m = Manipulator();
        m.PrepareBendToolForView(m_cCamera);
        if (m.IsBendLocked())
        {
            m.UpdateTwistHandle(m_cCamera);
            m.UpdateBrushHandle(m_cCamera);
        }
        for (int nBit :
             {CNodeManipulator::BIT_BEND_PIVOT, CNodeManipulator::BIT_BRUSH_SIZE, CNodeManipulator::BIT_TWIST,
              CNodeManipulator::BIT_BEND_RING_X, CNodeManipulator::BIT_BEND_RING_Y,
              CNodeManipulator::BIT_BEND_RING_Z, CNodeManipulator::BIT_MOVE_PIVOT})
        {
            SHandle& sHandle = *m.GetToolHandle(nBit);
            if (sHandle.m_bVisible)
                m.RecordOutline(sHandle, m_cCamera);
        }
    }
    // The pointer moves to (nX, nY), with a draw after the placement as the view does.
    void HoverAt(int nX, int nY)
    {
        m_nX = nX;
        m_nY = nY;
        Manipulator().Hover(nX, nY, &m_cCamera);
        Frame();
        Manipulator().Hover(nX, nY, &m_cCamera);
    }
    // Hover and press at (nX, nY); true when a drag of the tool handle nBit started.
    bool Grab(int nX, int nY, int nBit)
    {
        HoverAt(nX, nY);
        const SHandle* pActive = Manipulator().GetActiveHandle();
        if (pActive == nullptr || pActive->m_nToolBit != nBit)
            return false;
        return Manipulator().Init(&m_cCamera, nX, nY);
    }
    bool Step(int nDx, int nDy)
    {
        m_nX += nDx;
        m_nY += nDy;
        return Manipulator().Manipulate(&m_cCamera, m_nX, m_nY,
                                        OrlVec2(static_cast<float>(nDx), static_cast<float>(nDy)));
    }
    // A drag from (nX, nY) in nSteps equal steps by (nDx, nDy) in all, then the release.
    bool Drag(int nX, int nY, int nBit, int nDx, int nDy, int nSteps = 4)
    {
        if (!Grab(nX, nY, nBit))
            return false;
        // The first step records where the drag starts.
        Step(0, 0);
        for (int i = 0; i < nSteps; ++i)
            Step(nDx / nSteps, nDy / nSteps);
        Manipulator().Finish();
        return true;
    }
    // The window point of world point v under the test camera.
    static OrlVec3 Window(const OrlVec3& v)
    {
        return OrlVec3(100.0f + 100.0f * v.x, 100.0f + 100.0f * v.y, 0.0f);
    }
    std::vector<SFreeHandBend> Bends(CBranchNode& cNode) const
    {
        return cNode.m_pFreeHandData != nullptr ? cNode.m_pFreeHandData->m_vBends
                                                : std::vector<SFreeHandBend>();
    }

    CBendApp m_cApp;
    OrlCameraDescription m_cCamera = TopCamera();
    int m_nX = 0;
    int m_nY = 0;
};

TEST_F(BendTool, BrushValuesAreHeldWithinZeroAndOneAndValuesThatAreNoNumbersAreRefused)
{
    struct SCase
    {
        const char* m_pszWhat;
        std::function<void(CNodeManipulator&)> m_fnSet;
        std::function<float(const CNodeManipulator&)> m_fnGet;
        float m_fExpected;
    };
    const auto fnSize = [](const CNodeManipulator& m) { return m.GetBendBrushSize(); };
    const auto fnCurvature = [](const CNodeManipulator& m) { return m.GetBendCurvature(); };
    const SCase asCases[] = {
        {"size 1.7", [](CNodeManipulator& m) { m.SetBendBrushSize(1.7f); }, fnSize, 1.0f},
        {"size -0.2", [](CNodeManipulator& m) { m.SetBendBrushSize(-0.2f); }, fnSize, 0.0f},
        {"size NaN", [](CNodeManipulator& m) { m.SetBendBrushSize(c_fNaN); }, fnSize, 0.25f},
        {"curvature 3", [](CNodeManipulator& m) { m.SetBendCurvature(3.0f); }, fnCurvature, 1.0f},
        {"curvature NaN", [](CNodeManipulator& m) { m.SetBendCurvature(c_fNaN); }, fnCurvature, 0.25f},
        {"step +1 at 0.995",
         [](CNodeManipulator& m)
         {
             m.SetBendBrushSize(0.995f);
             m.AdjustBendBrushSize(1.0f);
         },
         fnSize, 1.0f},
        {"step -1", [](CNodeManipulator& m) { m.AdjustBendBrushSize(-1.0f); }, fnSize, 0.24f},
        {"step NaN", [](CNodeManipulator& m) { m.AdjustBendBrushSize(c_fNaN); }, fnSize, 0.25f},
        {"step infinite",
         [](CNodeManipulator& m) { m.AdjustBendBrushSize(std::numeric_limits<float>::infinity()); }, fnSize,
         0.25f},
    };
    for (const SCase& sCase : asCases)
    {
        CNodeManipulator cManipulator;
        sCase.m_fnSet(cManipulator);
        EXPECT_NEAR(sCase.m_fExpected, sCase.m_fnGet(cManipulator), 1e-6f) << sCase.m_pszWhat;
    }
}

TEST_F(BendTool, TheBendIndexStepsWithinItsBendsAndItsLabelFollows)
{
    CNodeManipulator& m = Manipulator();
    EXPECT_EQ("- None -", m.GetBendIndexString());
    m.AdjustBendIndex(1);
    m.ClearBends();

    CBranchNode& cNode = AddEdited();
    EXPECT_EQ("No bends", m.GetBendIndexString());
    cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    cNode.m_pFreeHandData->m_vBends.resize(3);
    cNode.m_pFreeHandData->m_nCurrentBendIndex = 2;
    m.AdjustBendIndex(5);
    EXPECT_EQ(3, cNode.GetBendIndex());
    EXPECT_EQ("Bend: 3 of 3", m.GetBendIndexString());
    m.AdjustBendIndex(-5);
    EXPECT_EQ(0, cNode.GetBendIndex());
    EXPECT_EQ("Bend: 0 of 3", m.GetBendIndexString());
    // The largest steps neither wrap nor pass the ends.
    m.AdjustBendIndex(std::numeric_limits<int>::max());
    EXPECT_EQ(3, cNode.GetBendIndex());
    m.AdjustBendIndex(std::numeric_limits<int>::min());
    EXPECT_EQ(0, cNode.GetBendIndex());

    m.ClearBends();
    EXPECT_EQ(0, cNode.GetNumBends());
    EXPECT_EQ("No bends", m.GetBendIndexString());
}

TEST_F(BendTool, TheBrushTakesTheCurrentBendAndAnIndexPastTheBendsLeavesItAsItWas)
{
    CBranchNode& cNode = AddEdited();
    cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    SFreeHandBend sBend;
    sBend.m_fPivot = 0.2f;
    sBend.m_fGrab = 0.5f;
    sBend.m_fCurvature = 0.7f;
    cNode.m_pFreeHandData->m_vBends = {sBend, sBend};
    // A document's index past its bends: no current bend, nothing taken.
    cNode.m_pFreeHandData->m_nCurrentBendIndex = 7;
    CNodeManipulator& m = Manipulator();
    m.SetBendsDirty();
    m.UpdateBendHandle(m_cCamera, false);
    EXPECT_FLOAT_EQ(0.6f, m.GetBendEnd());
    EXPECT_FLOAT_EQ(0.25f, m.GetBendCurvature());

    m.AdjustBendIndex(0);
    EXPECT_EQ(2, cNode.GetBendIndex());
    m.UpdateBendHandle(m_cCamera, false);
    EXPECT_FLOAT_EQ(0.2f, m.GetBendStart());
    EXPECT_FLOAT_EQ(0.5f, m.GetBendEnd());
    EXPECT_NEAR(0.3f, m.GetBendBrushSize(), 1e-6f);
    EXPECT_FLOAT_EQ(0.7f, m.GetBendCurvature());

    // A bend whose values are no numbers is not taken.
    cNode.m_pFreeHandData->m_vBends[1].m_fGrab = c_fNaN;
    m.SetBendBrushSize(0.1f);
    m.SetBendsDirty();
    m.UpdateBendHandle(m_cCamera, false);
    EXPECT_NEAR(0.1f, m.GetBendBrushSize(), 1e-6f);
    EXPECT_FLOAT_EQ(0.5f, m.GetBendEnd());
}

TEST_F(BendTool, ThePivotSitsAtTheBrushEndTheRingsAtItsStartAndThePathRunsBetween)
{
    AddEdited();
    CNodeManipulator& m = Manipulator();
    CNodeManipulator::SetShowBendGizmo(true);
    m.UpdateBendHandle(m_cCamera, false);

    // The brush end 0.6 is sample 6 at y 0.16; the start 0.35 lands on sample 4 (3.5 rounds up) at -0.16.
    EXPECT_TRUE(Tool(CNodeManipulator::BIT_BEND_PIVOT).m_bVisible);
    EXPECT_NEAR(0.16f, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition.y, 1e-5f);
    EXPECT_FLOAT_EQ(0.35f, m.GetBendStart());
    for (int nRing : {CNodeManipulator::BIT_BEND_RING_X, CNodeManipulator::BIT_BEND_RING_Y,
                      CNodeManipulator::BIT_BEND_RING_Z})
    {
        const SHandle& sRing = Tool(nRing);
        EXPECT_TRUE(sRing.m_bVisible) << nRing;
        EXPECT_NEAR(-0.16f, sRing.m_vPosition.y, 1e-5f) << nRing;
        // World axes unless the window edits in local coordinates.
        EXPECT_EQ(OrlVec3(1.0f, 0.0f, 0.0f), sRing.m_mOrientation.Column(0)) << nRing;
    }
    EXPECT_TRUE(Tool(CNodeManipulator::BIT_SLIDE_BRUSH).m_bVisible);
    EXPECT_TRUE(Tool(CNodeManipulator::BIT_TWIST).m_bVisible);
    EXPECT_TRUE(Tool(CNodeManipulator::BIT_BRUSH_SIZE).m_bVisible);
    // The path: the spine's segments from sample 4 to sample 6, in window points.
    const std::vector<OrlVec3>& vPath = m.GetBrushPath();
    ASSERT_EQ(4u, vPath.size());
    EXPECT_NEAR(84.0f, vPath.front().y, 1e-3f);
    EXPECT_NEAR(116.0f, vPath.back().y, 1e-3f);
    for (const OrlVec3& vecPoint : vPath)
    {
        EXPECT_NEAR(100.0f, vecPoint.x, 1e-3f);
        EXPECT_EQ(0.0f, vecPoint.z);
    }
    // The brush-size disc sits 20 pixels beside the pivot, opposite the twist arc.
    m.PrepareBendToolForView(m_cCamera);
    m.UpdateBrushHandle(m_cCamera);
    m.UpdateTwistHandle(m_cCamera);
    const OrlVec3 vecDisc = Window(Tool(CNodeManipulator::BIT_BRUSH_SIZE).m_vPosition);
    EXPECT_NEAR(120.0f, vecDisc.x, 1e-3f);
    EXPECT_NEAR(116.0f, vecDisc.y, 1e-3f);
    const SHandle& sTwist = Tool(CNodeManipulator::BIT_TWIST);
    EXPECT_NEAR(-1.0f, sTwist.m_mOrientation.Column(1).x, 1e-5f);

    // Without the gizmo the rings go; the other handles stay.
    CNodeManipulator::SetShowBendGizmo(false);
    m.UpdateBendHandle(m_cCamera, false);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_BEND_RING_Y).m_bVisible);
    EXPECT_TRUE(Tool(CNodeManipulator::BIT_SLIDE_BRUSH).m_bVisible);
}

// A pointer event places the handles on the spine of the moment; the computation of the edit then
// moves the spine, and the handles follow it once the view hears of the computation, also while a drag
// is under way; outside free-hand bending nothing is placed.
TEST_F(BendTool, AfterAComputationThePivotRingsAndPathSitOnTheComputedSpine)
{
    CBranchNode& cNode = AddEdited();
    CNodeManipulator& m = Manipulator();
    CNodeManipulator::SetShowBendGizmo(true);
    m.UpdateBendHandle(m_cCamera, false);
    ASSERT_NEAR(0.0f, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition.x, 1e-6f);
    const auto fnComputed = [&](float fX)
    {
        const std::vector<CSpineVertex> vSamples =
            dvtest::SpineSamples(OrlVec3(fX, -0.8f, 0.0f), OrlVec3(fX, 0.8f, 0.0f), 11,
                                 dvtest::FrameAlong(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)));
        cNode.m_vSpine = vSamples;
        cNode.m_cLod0.m_cGeometry.m_vSamples = vSamples;
    };
    const auto fnExpectOn = [&](float fX, const char* szWhen)
    {
        EXPECT_NEAR(fX, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition.x, 1e-5f) << szWhen;
        EXPECT_NEAR(0.16f, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition.y, 1e-5f) << szWhen;
        EXPECT_NEAR(fX, Tool(CNodeManipulator::BIT_BEND_RING_Z).m_vPosition.x, 1e-5f) << szWhen;
        ASSERT_FALSE(m.GetBrushPath().empty()) << szWhen;
        for (const OrlVec3& vecPoint : m.GetBrushPath())
            EXPECT_NEAR(100.0f + 100.0f * fX, vecPoint.x, 1e-3f) << szWhen;
    };

    fnComputed(0.2f);
    EXPECT_NEAR(0.0f, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition.x, 1e-6f);
    m.FollowComputedSpine(m_cCamera);
    fnExpectOn(0.2f, "after the computation");
    EXPECT_FLOAT_EQ(0.6f, m.GetBendEnd());
    EXPECT_FLOAT_EQ(0.35f, m.GetBendStart());

    // During a pivot drag: the drag goes on from where it started, the handles on the new spine.
    const OrlVec3 vecPivot = Window(Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition);
    ASSERT_TRUE(
        Grab(static_cast<int>(vecPivot.x), static_cast<int>(vecPivot.y), CNodeManipulator::BIT_BEND_PIVOT));
    Step(0, 0);
    Step(10, 0);
    fnComputed(0.3f);
    m.FollowComputedSpine(m_cCamera);
    EXPECT_TRUE(m.IsManipulating());
    fnExpectOn(0.3f, "during a drag");
    EXPECT_FLOAT_EQ(0.6f, m.GetBendEnd());
    m.Finish();

    // Node editing: the bend handles stay hidden.
    m.SetEditMode(CNodeManipulator::EDIT_NODE);
    m.UpdateBendHandle(m_cCamera, false);
    fnComputed(0.4f);
    m.FollowComputedSpine(m_cCamera);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_BEND_PIVOT).m_bVisible);
    EXPECT_NEAR(0.3f, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition.x, 1e-5f);
}

TEST_F(BendTool, LocalCoordinatesChosenInTheWindowTurnTheRingsAlongTheSpine)
{
    AddEdited();
    CNodeManipulator::SetShowBendGizmo(true);
    m_cApp.m_bLocal = true;
    Manipulator().UpdateBendHandle(m_cCamera, false);
    const OrlMatrix3& matRing = Tool(CNodeManipulator::BIT_BEND_RING_Z).m_mOrientation;
    // Z along the spine (+y), X lined up with the node's own X axis.
    EXPECT_NEAR(1.0f, matRing.Column(2).y, 1e-5f);
    EXPECT_NEAR(1.0f, matRing.Column(0).x, 1e-5f);
}

TEST_F(BendTool, OutsideFreeHandBendingOrOnAKindThatCannotBendTheBendHandlesHide)
{
    CBranchNode& cNode = AddEdited();
    CNodeManipulator& m = Manipulator();
    m.UpdateBendHandle(m_cCamera, false);
    ASSERT_TRUE(Tool(CNodeManipulator::BIT_BEND_PIVOT).m_bVisible);
    m.SetFreeHandMode(CNodeManipulator::TOOL_PAINT);
    m.UpdateBendHandle(m_cCamera, false);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_BEND_PIVOT).m_bVisible);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_TWIST).m_bVisible);

    m.SetFreeHandMode(CNodeManipulator::TOOL_BEND);
    m_cTree.Model().SetHelperNode(nullptr);
    m.UpdateBendHandle(m_cCamera, false);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_BEND_PIVOT).m_bVisible);
    EXPECT_EQ(nullptr, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_pNode);

    // A node without a spine hides the pivot, the twist and the disc.
    cNode.m_vSpine.clear();
    m_cTree.Model().SetHelperNode(&cNode);
    m.UpdateBendHandle(m_cCamera, false);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_BEND_PIVOT).m_bVisible);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_TWIST).m_bVisible);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_BRUSH_SIZE).m_bVisible);
    EXPECT_TRUE(m.GetBrushPath().empty());
}

TEST_F(BendTool, WithCtrlHeldThePivotFollowsThePointerAlongTheNodeAndStaysWhenReleased)
{
    AddEdited();
    CNodeManipulator& m = Manipulator();
    m_cApp.SetModifiers(false, true, false);
    // Window y 60 is world -0.4, a quarter of the way up; the pivot takes the nearest sample, sample 3.
    HoverAt(100, 60);
    EXPECT_FALSE(m.IsBendLocked());
    EXPECT_NEAR(0.25f, m.GetBendEnd(), 1e-5f);
    EXPECT_NEAR(-0.32f, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition.y, 1e-5f);
    EXPECT_NEAR(0.0f, m.GetBendStart(), 1e-6f);
    // Unlocked only the pivot is offered.
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_SLIDE_BRUSH).m_bVisible);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_TWIST).m_bVisible);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_BRUSH_SIZE).m_bVisible);

    // Beyond the tip the pivot holds at the tip.
    HoverAt(100, 195);
    EXPECT_FLOAT_EQ(1.0f, m.GetBendEnd());
    const OrlVec3 vecTip = Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition;
    EXPECT_NEAR(0.8f, vecTip.y, 1e-5f);
    HoverAt(100, 199);
    EXPECT_EQ(vecTip, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition);

    HoverAt(100, 120);
    const float fEnd = m.GetBendEnd();
    // Ctrl released: the brush stays where it was last placed.
    m_cApp.SetModifiers(false, false, false);
    HoverAt(100, 40);
    EXPECT_TRUE(m.IsBendLocked());
    EXPECT_FLOAT_EQ(fEnd, m.GetBendEnd());
}

TEST_F(BendTool, APointerOffTheNodeLeavesEveryHandleAsItWas)
{
    COffNodeBranch& cNode = AddNodeOfKind(std::make_unique<COffNodeBranch>());
    cNode.m_vSpine =
        dvtest::SpineSamples(OrlVec3(0.0f, -0.8f, 0.0f), OrlVec3(0.0f, 0.8f, 0.0f), 11, OrlMatrix3());
    cNode.m_bValidPosition.store(true);
    m_cTree.Model().SetHelperNode(&cNode);
    CNodeManipulator& m = Manipulator();
    m.UpdateBendHandle(m_cCamera, false);
    const OrlVec3 vecPivot = Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition;
    const std::vector<OrlVec3> vPath = m.GetBrushPath();
    m_cApp.SetModifiers(false, true, false);
    for (float fAnswer : {1.5f, -1.0f, c_fNaN})
    {
        cNode.m_fAnswer = fAnswer;
        m.Hover(100, 150, &m_cCamera);
        EXPECT_FLOAT_EQ(0.6f, m.GetBendEnd()) << fAnswer;
        EXPECT_EQ(vecPivot, Tool(CNodeManipulator::BIT_BEND_PIVOT).m_vPosition) << fAnswer;
        EXPECT_EQ(vPath, m.GetBrushPath()) << fAnswer;
    }
}

TEST_F(BendTool, APivotDragBendsTheNodeTowardsThePointerAndRefreshesThePanelOnce)
{
    CBranchNode& cNode = AddEdited();
    // The pivot at window (100, 116), dragged 40 pixels to the right.
    ASSERT_TRUE(Drag(100, 116, CNodeManipulator::BIT_BEND_PIVOT, 40, 0));
    const std::vector<SFreeHandBend> vBends = Bends(cNode);
    ASSERT_EQ(1u, vBends.size());
    EXPECT_FLOAT_EQ(0.35f, vBends[0].m_fPivot);
    EXPECT_FLOAT_EQ(0.6f, vBends[0].m_fGrab);
    EXPECT_NEAR(0.4f, vBends[0].m_vecBendPos.x, 1e-4f);
    EXPECT_NEAR(0.16f, vBends[0].m_vecBendPos.y, 1e-4f);
    EXPECT_NEAR(0.16f, vBends[0].m_vecGrabAtBend.y, 1e-4f);
    EXPECT_FALSE(vBends[0].m_bShift);
    EXPECT_EQ(1, m_cApp.m_nPanelRefreshes);
    EXPECT_EQ("Bend: 1 of 1", Manipulator().GetBendIndexString());
    EXPECT_EQ(CNodeManipulator::BITS_ALL, Manipulator().GetActiveToolBits());

    // With Space the bend stretches.
    m_cApp.SetCharacterDown(' ', true);
    ASSERT_TRUE(Drag(100, 116, CNodeManipulator::BIT_BEND_PIVOT, 0, 30));
    m_cApp.SetCharacterDown(' ', false);
    ASSERT_EQ(2u, Bends(cNode).size());
    EXPECT_TRUE(Bends(cNode)[1].m_bShift);
}

TEST_F(BendTool, ARingDragTurnsFiveTimesAsFarInAnOrthographicViewAndATwistDoesNot)
{
    CBranchNode& cNode = AddEdited();
    CNodeManipulator::SetShowBendGizmo(true);
    struct SResult
    {
        float m_fAngle = 0.0f;
        float m_fTwist = 0.0f;
    };
    // The same camera matrices, told orthographic or not: the same pointer travel.
    const auto fnDrags = [&](bool bOrthographic)
    {
        m_cCamera = TopCamera();
        m_cCamera.m_bOrthographic = bOrthographic;
        CNodeManipulator::SetShowBendGizmo(true);
        SResult sResult;
        Manipulator().ClearBends();
        // The Z ring about the brush start (window (100, 84), 40 pixels across), grabbed at its lower
        // right and dragged along it.
        EXPECT_TRUE(Drag(128, 56, CNodeManipulator::BIT_BEND_RING_Z, 40, 40));
        std::vector<SFreeHandBend> vBends = Bends(cNode);
        EXPECT_EQ(1u, vBends.size());
        if (vBends.empty())
            return sResult;
        const OrlVec3 vecStart(0.0f, -0.16f, 0.0f);
        // The turn in the view's plane, in degrees.
        const OrlVec3 a = vBends[0].m_vecGrabAtBend - vecStart;
        const OrlVec3 b = vBends[0].m_vecBendPos - vecStart;
        sResult.m_fAngle = std::atan2(a.Cross(b).z, a.Dot(b)) * 57.29578f;

        // The twist arc lies across the spine: seen from above and behind it shows as a band.
        m_cCamera =
            dvtest::ManipulatorCamera(OrlVec3(0.0f, -6.0f, 8.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, true);
        m_cCamera.m_bOrthographic = bOrthographic;
        Manipulator().ClearBends();
        CNodeManipulator::SetShowBendGizmo(false);
        HoverAt(0, 0);
        const SHandle& sTwist = Tool(CNodeManipulator::BIT_TWIST);
        EXPECT_EQ(48u, sTwist.m_vScreenOutline.size());
        if (sTwist.m_vScreenOutline.size() != 48u)
            return sResult;
        // Grabbed inside the middle sector and dragged along the arc.
        OrlVec3 vecGrab(0.0f, 0.0f, 0.0f);
        for (std::size_t i = 24; i < 28; ++i)
            vecGrab = vecGrab + sTwist.m_vScreenOutline[i] * 0.25f;
        const OrlVec3 vecAlong3 = sTwist.m_vScreenOutline[26] - sTwist.m_vScreenOutline[24];
        const float fAlong = std::hypot(vecAlong3.x, vecAlong3.y);
        const OrlVec2 vecAcross(vecAlong3.x / fAlong, vecAlong3.y / fAlong);
        EXPECT_TRUE(Drag(static_cast<int>(std::lround(vecGrab.x)), static_cast<int>(std::lround(vecGrab.y)),
                         CNodeManipulator::BIT_TWIST, static_cast<int>(std::lround(vecAcross.x * 40.0f)),
                         static_cast<int>(std::lround(vecAcross.y * 40.0f))));
        vBends = Bends(cNode);
        EXPECT_EQ(1u, vBends.size());
        if (!vBends.empty())
            sResult.m_fTwist = vBends[0].m_fTwist;
        return sResult;
    };
    const SResult sPerspective = fnDrags(false);
    const SResult sOrthographic = fnDrags(true);
    EXPECT_GT(sPerspective.m_fAngle, 0.1f);
    EXPECT_NEAR(5.0f * sPerspective.m_fAngle, sOrthographic.m_fAngle, 1e-2f);
    EXPECT_NE(0.0f, sPerspective.m_fTwist);
    EXPECT_FLOAT_EQ(sPerspective.m_fTwist, sOrthographic.m_fTwist);
}

TEST_F(BendTool, ARingTurnsByTheDistanceFromThePressHoweverTheMotionsArriveOnTheWay)
{
    CBranchNode& cNode = AddEdited();
    CNodeManipulator::SetShowBendGizmo(true);
    // The same drag along the Z ring, reported in eight motions or in one (as a busy system merges them).
    std::vector<OrlVec3> vTargets;
    for (int nSteps : {8, 1})
    {
        Manipulator().ClearBends();
        ASSERT_TRUE(Grab(128, 56, CNodeManipulator::BIT_BEND_RING_Z));
        for (int i = 0; i < nSteps; ++i)
            Step(40 / nSteps, 40 / nSteps);
        Manipulator().Finish();
        ASSERT_EQ(1u, Bends(cNode).size());
        vTargets.push_back(Bends(cNode)[0].m_vecBendPos);
    }
    EXPECT_NEAR(0.0f, (vTargets[0] - vTargets[1]).Length(), 1e-5f);
    EXPECT_GT((vTargets[0] - Bends(cNode)[0].m_vecGrabAtBend).Length(), 1e-3f);
}

TEST_F(BendTool, DuringARingDragOnlyThatRingThePivotAndTheBrushTakePartAfterwardsAllDo)
{
    AddEdited();
    CNodeManipulator::SetShowBendGizmo(true);
    CNodeManipulator& m = Manipulator();
    // The Y ring is edge-on: a line across the view through the brush start.
    ASSERT_TRUE(Grab(120, 84, CNodeManipulator::BIT_BEND_RING_Y));
    const int nBits = CNodeManipulator::BIT_BEND_RING_Y | CNodeManipulator::BIT_BEND_PIVOT |
                      CNodeManipulator::BIT_SLIDE_BRUSH;
    EXPECT_EQ(nBits, m.GetActiveToolBits());
    Step(0, 0);
    Step(0, 20);
    for (int nBit : {CNodeManipulator::BIT_BEND_RING_X, CNodeManipulator::BIT_BEND_RING_Z,
                     CNodeManipulator::BIT_TWIST, CNodeManipulator::BIT_BRUSH_SIZE})
        EXPECT_FALSE(m.HandleValid(Tool(nBit))) << nBit;
    for (int nBit : {CNodeManipulator::BIT_BEND_RING_Y, CNodeManipulator::BIT_BEND_PIVOT,
                     CNodeManipulator::BIT_SLIDE_BRUSH})
        EXPECT_TRUE(m.HandleValid(Tool(nBit))) << nBit;
    m.Finish();
    EXPECT_EQ(CNodeManipulator::BITS_ALL, m.GetActiveToolBits());
    EXPECT_TRUE(m.HandleValid(Tool(CNodeManipulator::BIT_TWIST)));
}

TEST_F(BendTool, ABendRingUnderThePointerWinsOverEveryOtherHandle)
{
    // The move pivot sits at the parent's base, window (20, 20); the edited node rises from window (60, 20),
    // so that its rings about the brush start at its base pass over the move pivot.
    CBranchNode& cParent = AddParent(40.0f);
    CBranchNode& cNode = AddSpine(&cParent, OrlVec3(-0.4f, -0.8f, 0.0f), OrlVec3(-0.4f, 0.8f, 0.0f), 11,
                                  dvtest::FrameAlong(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)));
    m_cTree.Model().SetHelperNode(&cNode);
    CNodeManipulator::SetShowBendGizmo(true);
    CNodeManipulator& m = Manipulator();
    m.SetBendBrushSize(0.6f);
    HoverAt(21, 20);
    const OrlVec3 vecMovePivot = Window(Tool(CNodeManipulator::BIT_MOVE_PIVOT).m_vPosition);
    ASSERT_NEAR(20.0f, vecMovePivot.x, 1e-3f);
    ASSERT_NEAR(20.0f, vecMovePivot.y, 1e-3f);
    OrlVec3 vecA;
    OrlVec3 vecB;
    ASSERT_TRUE(CNodeManipulator::MouseInsideHandle(OrlVec3(21.0f, 20.0f, 0.0f),
                                                    Tool(CNodeManipulator::BIT_MOVE_PIVOT), vecA, vecB));
    ASSERT_NE(nullptr, m.GetActiveHandle());
    EXPECT_EQ(CNodeManipulator::BIT_BEND_RING_Z, m.GetActiveHandle()->m_nToolBit);

    // Without the rings the move pivot is found.
    CNodeManipulator::SetShowBendGizmo(false);
    HoverAt(21, 20);
    ASSERT_NE(nullptr, m.GetActiveHandle());
    EXPECT_EQ(CNodeManipulator::BIT_MOVE_PIVOT, m.GetActiveHandle()->m_nToolBit);
}

TEST_F(BendTool, AnArcSeenEdgeOnIsHitNowhere)
{
    // From straight above the twist arc, which lies across the spine, projects onto a line.
    AddEdited();
    HoverAt(0, 0);
    const SHandle& sTwist = Tool(CNodeManipulator::BIT_TWIST);
    ASSERT_FALSE(sTwist.m_vScreenOutline.empty());
    OrlVec3 vecA;
    OrlVec3 vecB;
    const OrlVec3 vecBeside = sTwist.m_vScreenOutline[5] + OrlVec3(0.0f, 3.0f, 0.0f);
    for (const OrlVec3& vecPoint : {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(150.0f, 30.0f, 0.0f), vecBeside})
        EXPECT_FALSE(CNodeManipulator::MouseInsideHandle(vecPoint, sTwist, vecA, vecB))
            << vecPoint.x << " " << vecPoint.y;
    EXPECT_EQ(nullptr, Manipulator().GetActiveHandle());
}

TEST_F(BendTool, ASlideKeepsTheBrushWidthAndStopsAtEitherEndOfTheNode)
{
    CBranchNode& cNode = AddEdited();
    CNodeManipulator& m = Manipulator();
    // The path runs from window y 84 to 116; grabbed in the middle.
    ASSERT_TRUE(Drag(100, 100, CNodeManipulator::BIT_SLIDE_BRUSH, 0, 80));
    EXPECT_FLOAT_EQ(1.0f, m.GetBendEnd());
    EXPECT_NEAR(0.75f, m.GetBendStart(), 1e-6f);
    ASSERT_TRUE(Drag(100, 156, CNodeManipulator::BIT_SLIDE_BRUSH, 0, -160));
    EXPECT_FLOAT_EQ(0.0f, m.GetBendStart());
    EXPECT_NEAR(0.25f, m.GetBendEnd(), 1e-6f);
    // The node is not bent.
    EXPECT_EQ(0, cNode.GetNumBends());
}

TEST_F(BendTool, ABrushSizeDragSetsTheSizeAndWithSpaceTheCurvature)
{
    AddEdited();
    CNodeManipulator& m = Manipulator();
    // The disc sits at window (120, 116); its drag follows the pointer along the node.
    ASSERT_TRUE(Drag(120, 116, CNodeManipulator::BIT_BRUSH_SIZE, 0, 32));
    EXPECT_FLOAT_EQ(0.35f, m.GetBendStart());
    EXPECT_NEAR(0.45f, m.GetBendBrushSize(), 1e-4f);
    EXPECT_NEAR(0.8f, m.GetBendEnd(), 1e-4f);

    // The disc's drag line runs across its top; Space drags change the curvature along it.
    m_cApp.SetCharacterDown(' ', true);
    const float fSize = m.GetBendBrushSize();
    HoverAt(100, 0);
    const OrlVec3 vecDisc = Window(Tool(CNodeManipulator::BIT_BRUSH_SIZE).m_vPosition);
    ASSERT_TRUE(Grab(static_cast<int>(std::lround(vecDisc.x)), static_cast<int>(std::lround(vecDisc.y)),
                     CNodeManipulator::BIT_BRUSH_SIZE));
    Step(0, 0);
    Step(20, 0);
    Step(-60, 0);
    m.Finish();
    m_cApp.SetCharacterDown(' ', false);
    EXPECT_NE(0.25f, m.GetBendCurvature());
    EXPECT_GE(m.GetBendCurvature(), 0.0f);
    EXPECT_LE(m.GetBendCurvature(), 1.0f);
    EXPECT_FLOAT_EQ(fSize, m.GetBendBrushSize());
}

TEST_F(BendTool, TheMovePivotTravelsByTheParentsSizeAndNotAtAllOnAParentOfSizeZero)
{
    struct SCase
    {
        float m_fParentSize;
        bool m_bOrthographic;
        float m_fScale;
        bool m_bMoves;
    };
    const SCase asCases[] = {
        {40.0f, false, 4.0f, true}, {40.0f, true, 0.4f, true}, {0.0f, true, 0.0f, false}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_fParentSize);
        CBranchNode& cParent = AddParent(sCase.m_fParentSize);
        CBranchNode& cNode = AddEdited(&cParent);
        m_cCamera = TopCamera();
        m_cCamera.m_bOrthographic = sCase.m_bOrthographic;
        CNodeManipulator& m = Manipulator();
        m.UpdateBendHandle(m_cCamera, false);
        const SHandle& sPivot = Tool(CNodeManipulator::BIT_MOVE_PIVOT);
        ASSERT_TRUE(sPivot.m_bVisible);
        EXPECT_NEAR(sCase.m_fScale, sPivot.m_fDragScale, 1e-5f);
        // At the parent's anchor for the node's start: its base, window (20, 20).
        const OrlVec3 vecAt = Window(sPivot.m_vPosition);
        EXPECT_NEAR(20.0f, vecAt.x, 1e-3f);
        EXPECT_NEAR(20.0f, vecAt.y, 1e-3f);

        cNode.AddPropertiesIfNecessary();
        OrlProperty* pPosition = cNode.GetCommonProperty(CNode::COMMON_POSITION);
        ASSERT_NE(nullptr, pPosition);
        const double dBefore = pPosition->GetAsDouble();
        ASSERT_TRUE(Drag(20, 20, CNodeManipulator::BIT_MOVE_PIVOT, 0, -30));
        const double dAfter = pPosition->GetAsDouble();
        EXPECT_TRUE(std::isfinite(dAfter));
        if (sCase.m_bMoves)
            EXPECT_NE(dBefore, dAfter);
        else
            EXPECT_EQ(dBefore, dAfter);
        m_cTree.Model().SetHelperNode(nullptr);
    }
}

TEST_F(BendTool, ASpineRunningStraightAtTheCameraShowsTheTwistArcWithoutNotANumber)
{
    CBranchNode& cNode = AddSpine(nullptr, OrlVec3(0.0f, 0.0f, -0.8f), OrlVec3(0.0f, 0.0f, 0.8f), 11,
                                  dvtest::FrameAlong(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f)));
    m_cTree.Model().SetHelperNode(&cNode);
    CNodeManipulator& m = Manipulator();
    m.UpdateBendHandle(m_cCamera, false);
    Frame();
    for (int nBit : {CNodeManipulator::BIT_TWIST, CNodeManipulator::BIT_BRUSH_SIZE})
    {
        const SHandle& sHandle = Tool(nBit);
        EXPECT_TRUE(sHandle.m_bVisible) << nBit;
        EXPECT_TRUE(Finite(sHandle.m_vPosition)) << nBit;
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(Finite(sHandle.m_mOrientation.Column(c))) << nBit;
        for (const OrlVec3& vecPoint : sHandle.m_vScreenOutline)
            EXPECT_TRUE(Finite(vecPoint)) << nBit;
        EXPECT_FALSE(sHandle.m_vScreenOutline.empty()) << nBit;
    }
    // The arc lies to the right of the pivot (the camera's right), the disc to its left.
    EXPECT_GT(Tool(CNodeManipulator::BIT_TWIST).m_mOrientation.Column(1).x, 0.99f);
    EXPECT_LT(Tool(CNodeManipulator::BIT_BRUSH_SIZE).m_vPosition.x, 0.0f);
}

TEST_F(BendTool, AFrameWhoseYAxisOpposesTheSideIsTurnedOverOntoIt)
{
    // Frames with Y along +x: after the quarter turn about Y it points away from the side (-x).
    CBranchNode& cNode = AddSpine(nullptr, OrlVec3(0.0f, -0.8f, 0.0f), OrlVec3(0.0f, 0.8f, 0.0f), 11,
                                  dvtest::FrameAlong(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f)));
    m_cTree.Model().SetHelperNode(&cNode);
    ASSERT_NEAR(1.0f, cNode.m_vSpine[0].m_mFrame.Column(1).x, 1e-6f);
    Manipulator().UpdateBendHandle(m_cCamera, false);
    Manipulator().UpdateTwistHandle(m_cCamera);
    const OrlMatrix3& matArc = Tool(CNodeManipulator::BIT_TWIST).m_mOrientation;
    EXPECT_NEAR(-1.0f, matArc.Column(1).x, 1e-5f);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(Finite(matArc.Column(c)));
}

TEST_F(BendTool, ASpineWithTwoEqualNeighbourSamplesHidesTheTwistAndTheDisc)
{
    CBranchNode& cNode = AddEdited();
    // Samples 5 and 6 at one place: the brush end 0.6 has no direction.
    cNode.m_vSpine[5].m_vPosition = cNode.m_vSpine[6].m_vPosition;
    Manipulator().UpdateBendHandle(m_cCamera, false);
    Frame();
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_TWIST).m_bVisible);
    EXPECT_FALSE(Tool(CNodeManipulator::BIT_BRUSH_SIZE).m_bVisible);
    EXPECT_TRUE(Tool(CNodeManipulator::BIT_BEND_PIVOT).m_bVisible);
}

TEST_F(BendTool, ACameraRecordWhosePlaneCannotBeMetLeavesThePivotDragOut)
{
    CBranchNode& cNode = AddEdited();
    HoverAt(100, 116);
    ASSERT_NE(nullptr, Manipulator().GetActiveHandle());
    // A camera whose right and up axes coincide faces no plane: the drag plane has no normal.
    m_cCamera.m_vecRight = m_cCamera.m_vecUp;
    m_nX = 100;
    m_nY = 116;
    ASSERT_TRUE(Manipulator().Init(&m_cCamera, 100, 116));
    Step(0, 0);
    Step(30, 0);
    Manipulator().Finish();
    for (const SFreeHandBend& sBend : Bends(cNode))
        EXPECT_TRUE(Finite(sBend.m_vecBendPos));
    EXPECT_EQ(0, cNode.GetNumBends());
}
} // namespace
