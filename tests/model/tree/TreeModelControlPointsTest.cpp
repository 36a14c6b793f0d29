/*
 * Checks how a tree model keeps the editing points of its nodes: registering and dropping them,
 * growing, shrinking and counting the selection, and inserting new curve points. The tests share a
 * fixture in which the model owns the points and two counting nodes are the ones the points belong
 * to. Grow, shrink and insert requests take two steps: a flag or a map entry is left in the model,
 * and a later ProcessControlPointSelectionRequests or Compute carries it out. The table-driven
 * tests reuse one model for their cases, so state left by a case has to be emptied before the
 * next.
 */
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/DisplayRecorder.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include "framework/CPointSpline.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;
using dvtest::SysApp;

// A node that counts how often the model tells it to drop its control points.
class CPointOwner : public CTestNode
{
public:
    void KillControlPoints() override { ++m_nKills; }
    int m_nKills = 0;
};

class ControlPointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cNotices.Clear();
        for (CPointOwner* pNode : {&m_cFirst, &m_cSecond})
        {
            // The generator is what ties a node to m_cModel; a node without one counts as outside
            // any model, like cLoose further down.
            pNode->SetGenerator(&m_cGenerator);
            m_cParent.AddChild(pNode, true);
        }
    }

    void TearDown() override
    {
        // The points and the map refer to the nodes by pointer, and the nodes are destroyed before
        // the model, so both are emptied while the nodes still exist. This comes ahead of the
        // clearing below, which also wipes whatever the clean-up itself records.
        m_cModel.KillControlPointsNow(nullptr, true);
        m_cModel.m_mapControlPointsToAdd.clear();
        for (CPointOwner* pNode : {&m_cFirst, &m_cSecond})
            m_cParent.RemoveChild(pNode, true);
        SysApp().Clear();
        m_cNotices.Clear();
    }

    // nCount points of pNode linked along one curve, indices 0, 3, 6, ... (handles by default, so that
    // selecting one selects nothing else).
    std::vector<CControlPoint*> Curve(CNode* pNode, int nCount, int nKind = CControlPoint::PART_OUT_HANDLE)
    {
        std::vector<CControlPoint*> vPoints;
        for (int i = 0; i < nCount; ++i)
        {
            // The model takes ownership; the returned raw pointers are good only until the model
            // drops the points.
            vPoints.push_back(m_cModel.AddControlPoint(std::make_unique<CControlPoint>(pNode, nKind)));
            vPoints.back()->SetIndex(3 * i);
        }
        // Linking needs a second pass because a point's next neighbour does not exist yet while
        // the first loop runs. The two ends get a null neighbour.
        for (int i = 0; i < nCount; ++i)
        {
            vPoints[static_cast<size_t>(i)]->SetNeighbours(
                i > 0 ? vPoints[static_cast<size_t>(i - 1)] : nullptr,
                i + 1 < nCount ? vPoints[static_cast<size_t>(i + 1)] : nullptr);
        }
        return vPoints;
    }

    static std::set<int> Selected(const std::vector<CControlPoint*>& vPoints)
    {
        std::set<int> setSelected;
        for (size_t i = 0; i < vPoints.size(); ++i)
        {
            if (vPoints[i]->IsSelected())
                setSelected.insert(static_cast<int>(i));
        }
        return setSelected;
    }

    dvtest::CViewNoticesRecorder m_cNotices;
    // Declaration order matters: the generator is constructed from the model and the template, so
    // both must come before it.
    CTreeModel m_cModel;
    CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CTestNode m_cParent;
    CPointOwner m_cFirst;
    CPointOwner m_cSecond;
};

TEST_F(ControlPointsTest, RegisteredPointsAreMarkedJustAddedAndShownInTheWindow)
{
    // Has to exist before the points are registered, since it records what they add to the
    // display.
    dvtest::CActiveDisplayScope cWindow;
    const std::vector<CControlPoint*> vPoints = Curve(&m_cFirst, 2);
    ASSERT_EQ(m_cModel.GetControlPoints().size(), 2u);
    for (CControlPoint* pPoint : vPoints)
        EXPECT_TRUE(pPoint->IsJustAdded());
    // The views of the active window get them, and the same views lose them again.
    const std::vector<const OrlDisplayObject*> vShown(vPoints.begin(), vPoints.end());
    EXPECT_EQ(cWindow.m_cApp.m_cDisplay.m_vAdded, vShown);
    EXPECT_EQ(m_cModel.AddControlPoint(nullptr), nullptr);
    m_cModel.KillControlPoints(&m_cFirst, true);
    // The model has dropped its points by now, so vShown serves only to compare addresses.
    EXPECT_EQ(cWindow.m_cApp.m_cDisplay.m_vRemoved, vShown);
}

TEST_F(ControlPointsTest, KillingANodesPointsRespectsSelectionUnlessForced)
{
    struct SCase
    {
        const char* szWhat;
        bool bSelectOne;
        bool bForce;
        size_t nPointsLeft;
        int nOwnerKills;
        int nEndManipulations;
    };
    // Each case starts with 3 + 2 = 5 points. A selected point blocks only the unforced kill, and
    // force alone decides whether the manipulation is ended, even with nothing selected. The
    // second node's points come last, so its first one sits at nPointsLeft - 2: entry 3 when all
    // five stay, entry 0 when two are left.
    const SCase aCases[] = {
        {"unselected, not forced", false, false, 2u, 1, 0},
        {"selected, not forced", true, false, 5u, 0, 0},
        {"selected, forced", true, true, 2u, 1, 1},
        {"unselected, forced", false, true, 2u, 1, 1},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        SysApp().Clear();
        m_cNotices.Clear();
        // Reset at the start of a case, so that the clean-up ending the previous one cannot show
        // in the count.
        m_cFirst.m_nKills = 0;
        const std::vector<CControlPoint*> vFirst = Curve(&m_cFirst, 3);
        const std::vector<CControlPoint*> vSecond = Curve(&m_cSecond, 2);
        if (sCase.bSelectOne)
            vFirst[1]->Select(true);

        m_cModel.KillControlPoints(&m_cFirst, sCase.bForce);

        EXPECT_EQ(m_cModel.GetControlPoints().size(), sCase.nPointsLeft);
        EXPECT_EQ(m_cFirst.m_nKills, sCase.nOwnerKills);
        EXPECT_EQ(SysApp().EndManipulationCalls(), sCase.nEndManipulations);
        // The other node's points keep their order.
        EXPECT_EQ(m_cModel.GetControlPoints()[sCase.nPointsLeft - 2].get(), vSecond[0]);
        m_cModel.KillControlPointsNow(nullptr, true);
    }
}

TEST_F(ControlPointsTest, KillingEveryPointTellsEachOwnerOnce)
{
    Curve(&m_cFirst, 4);
    Curve(&m_cSecond, 3);
    // The first node's points now lie on both sides of the second's. Telling an owner whenever the
    // node changes along the list would reach the first node twice.
    Curve(&m_cFirst, 2);

    m_cModel.KillControlPoints(nullptr, true);

    EXPECT_TRUE(m_cModel.GetControlPoints().empty());
    EXPECT_EQ(m_cFirst.m_nKills, 1);
    EXPECT_EQ(m_cSecond.m_nKills, 1);
    // With nothing listed the nodes hear nothing.
    m_cModel.KillControlPoints(&m_cFirst, true);
    EXPECT_EQ(m_cFirst.m_nKills, 1);
}

TEST_F(ControlPointsTest, GrowingAndShrinkingWorkOnEverySelectedRun)
{
    struct SCase
    {
        const char* szWhat;
        bool bGrow;
        std::set<int> setSelected;
        std::set<int> setExpected;
    };
    // Growing looks at the selection as it was before the call: {0} gives {0, 1} and does not run
    // on to the end of the curve. Shrinking drops a point with an unselected or absent neighbour,
    // so {4, 5, 6} leaves {5} and the whole curve loses both its ends.
    const SCase aCases[] = {
        {"grow one interior point", true, {3}, {2, 3, 4}},
        {"grow from the first point", true, {0}, {0, 1}},
        {"grow two runs", true, {1, 5}, {0, 1, 2, 4, 5, 6}},
        {"grow the whole curve", true, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}},
        {"shrink three interior points", false, {2, 3, 4}, {3}},
        {"shrink a single point", false, {3}, {}},
        {"shrink a run at the end", false, {4, 5, 6}, {5}},
        {"shrink the whole curve", false, {0, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        const std::vector<CControlPoint*> vPoints = Curve(&m_cFirst, 7);
        for (int nIndex : sCase.setSelected)
            vPoints[static_cast<size_t>(nIndex)]->Select(true);
        // Both requests are raised so that the checks below can tell that an operation clears its
        // own flag and leaves the other one standing.
        m_cModel.m_bGrowControlPointSelection = true;
        m_cModel.m_bShrinkControlPointSelection = true;

        if (sCase.bGrow)
            m_cModel.GrowControlPointSelection();
        else
            m_cModel.ShrinkControlPointSelection();

        EXPECT_EQ(Selected(vPoints), sCase.setExpected);
        EXPECT_EQ(m_cModel.m_bGrowControlPointSelection, !sCase.bGrow);
        EXPECT_EQ(m_cModel.m_bShrinkControlPointSelection, sCase.bGrow);
        m_cModel.KillControlPointsNow(nullptr, true);
    }
}

TEST_F(ControlPointsTest, RequestsOfThePointsReachTheModel)
{
    const std::vector<CControlPoint*> vPoints = Curve(&m_cFirst, 3);
    vPoints[1]->Select(true);
    // The request comes from an unselected point: it acts on the model's whole selection, not on
    // the point it was made through.
    vPoints[0]->GrowSelection();
    EXPECT_TRUE(m_cModel.m_bGrowControlPointSelection);

    // The draw preparation carries the request out.
    m_cModel.ProcessControlPointSelectionRequests();
    EXPECT_EQ(Selected(vPoints), (std::set<int>{0, 1, 2}));
    EXPECT_FALSE(m_cModel.m_bGrowControlPointSelection);

    vPoints[2]->ShrinkSelection();
    m_cModel.ProcessControlPointSelectionRequests();
    EXPECT_EQ(Selected(vPoints), (std::set<int>{1}));

    // Curve points are added at a centre, and "after" only while it is the one selected centre.
    for (CControlPoint* pPoint : vPoints)
    {
        // Without this, selecting a centre could select its linked neighbours as well and upset
        // the cases that need a single selected centre.
        pPoint->SetNeighbours(nullptr, nullptr);
        pPoint->SetPart(CControlPoint::PART_CENTER);
    }
    struct SCase
    {
        const char* szWhat;
        int nPoint;
        bool bAfter;
        bool bQueued;
        int nIndex;
        bool bSecondSelected;
    };
    // The queued index is that of the anchor the new point follows. "After" takes the point's own
    // index, 6 for the third point; "before" takes the previous anchor's, 3 - 3 = 0 for the
    // second. The first anchor has no predecessor, so nothing is queued.
    const SCase aCases[] = {
        {"after the first anchor", 0, true, true, 0, false},
        {"after the last anchor", 2, true, true, 6, false},
        {"before the second anchor", 1, false, true, 0, false},
        {"before the first anchor", 0, false, false, 0, false},
        {"after, with two centres selected", 0, true, false, 0, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        m_cModel.m_mapControlPointsToAdd.clear();
        CControlPoint* pPoint = vPoints[static_cast<size_t>(sCase.nPoint)];
        for (CControlPoint* pOther : vPoints)
            pOther->Select(pOther == pPoint || (sCase.bSecondSelected && pOther == vPoints[1]));
        if (sCase.bAfter)
            pPoint->AddControlPointAfter();
        else
            pPoint->AddControlPointBefore();
        // Checked ahead of the lookup below, because operator[] would create a missing entry with
        // index 0, the very value two of the queued cases expect.
        ASSERT_EQ(m_cModel.m_mapControlPointsToAdd.count(&m_cFirst), sCase.bQueued ? 1u : 0u);
        if (sCase.bQueued)
        {
            EXPECT_EQ(m_cModel.m_mapControlPointsToAdd[&m_cFirst], sCase.nIndex);
        }
    }

    // A point of a node outside any model asks nothing.
    CTestNode cLoose;
    // These calls have no result to compare; the test only requires that they return without a
    // model or a node to turn to.
    CControlPoint cPoint(&cLoose);
    cPoint.SetIndex(0);
    cPoint.GrowSelection();
    cPoint.AddControlPointAfter();
    CControlPoint cNoNode(nullptr);
    cNoNode.ShrinkSelection();
}

TEST_F(ControlPointsTest, SelectionQueriesAndVisibility)
{
    // A deliberately stale count: the getter must count afresh and store the result in the member,
    // not return what was there.
    m_cModel.m_nNumCenterControlPointsSelected = 5;
    EXPECT_EQ(m_cModel.GetNumCenterControlPointsSelected(), 0);
    EXPECT_EQ(m_cModel.m_nNumCenterControlPointsSelected, 0);
    EXPECT_FALSE(m_cModel.AnyControlPointsSelected());

    const std::vector<CControlPoint*> vCenters = Curve(&m_cFirst, 3, CControlPoint::PART_CENTER);
    // Centres without handles: each selection is its own.
    for (CControlPoint* pCenter : vCenters)
        pCenter->SetNeighbours(nullptr, nullptr);
    const std::vector<CControlPoint*> vOthers = Curve(&m_cSecond, 2);
    EXPECT_FALSE(m_cModel.AnyControlPointsSelected());
    vCenters[0]->Select(true);
    vCenters[2]->Select(true);
    vOthers[1]->Select(true);
    EXPECT_TRUE(m_cModel.AnyControlPointsSelected());
    // Three points are selected, but the second node's is a handle and does not count as a centre.
    EXPECT_EQ(m_cModel.GetNumCenterControlPointsSelected(), 2);
    EXPECT_EQ(m_cModel.m_nNumCenterControlPointsSelected, 2);

    // Hiding comes first, so the second round also shows that hidden points become visible again.
    for (bool bHighlighting : {false, true})
    {
        m_cModel.m_bHighlighting = bHighlighting;
        m_cModel.HideOrShowControlPoints();
        for (const std::unique_ptr<CControlPoint>& pPoint : m_cModel.GetControlPoints())
            EXPECT_EQ(pPoint->IsHiddenRaw(), !bHighlighting);
    }
}

TEST_F(ControlPointsTest, PendingInsertionsRunWithTheNextComputeAndSelectTheirNodes)
{
    m_cModel.SetUseQuantumComputing(false);
    m_cFirst.SetHandDrawn(true, OrlVec3(0, 0, 0), OrlMatrix3(true), 1.0f, false);
    ASSERT_TRUE(m_cFirst.IsHandDrawn());
    // Seven entries make three anchors, at 0, 3 and 6, with two handles between neighbouring
    // anchors. Each z equals its entry's index, which makes the insertion place readable from the
    // values.
    std::vector<OrlVec3> vCurve;
    for (int i = 0; i < 7; ++i)
        vCurve.emplace_back(0.0f, 0.0f, static_cast<float>(i));
    m_cFirst.m_pHandDrawn->m_cSpline.SetPoints(vCurve);

    // Only the later index counts.
    m_cModel.AddControlPointToNode(&m_cFirst, 3);
    m_cModel.AddControlPointToNode(&m_cFirst, 0);
    m_cModel.AddControlPointToNode(nullptr, 2);
    // One entry proves both that the second request replaced the first and that the null node was
    // ignored.
    ASSERT_EQ(m_cModel.m_mapControlPointsToAdd.size(), 1u);
    EXPECT_FALSE(m_cFirst.IsSelected());
    SysApp().Clear();
    m_cNotices.Clear();
    SysApp().SetEditMode(1);

    m_cModel.NeedsCompute();
    m_cModel.Compute();

    const std::vector<OrlVec3>& vPoints = m_cFirst.m_pHandDrawn->m_cSpline.GetPoints();
    // 7 + 3: an insertion adds an anchor with a handle on either side. Had index 3 won, entry 2
    // would still be at z = 2.
    ASSERT_EQ(vPoints.size(), 10u);
    // Inserted between entries 1 and 2 (after the handle that follows anchor 0).
    EXPECT_FLOAT_EQ(vPoints[2].z, 1.2f);
    EXPECT_FLOAT_EQ(vPoints[3].z, 1.5f);
    EXPECT_FLOAT_EQ(vPoints[4].z, 1.8f);
    // The node was unselected before the compute, so the selection comes from the insertion.
    EXPECT_TRUE(m_cFirst.IsSelected());
    EXPECT_TRUE(m_cModel.m_mapControlPointsToAdd.empty());
    const auto vRedraws = m_cNotices.PropertyBarRedraws();
    ASSERT_FALSE(vRedraws.empty());
    EXPECT_TRUE(vRedraws.front().m_bRefill);
    EXPECT_FALSE(vRedraws.front().m_bImmediate);

    // Nothing pending: no refill is asked for.
    SysApp().Clear();
    m_cNotices.Clear();
    m_cModel.NeedsCompute();
    m_cModel.Compute();
    EXPECT_EQ(m_cFirst.m_pHandDrawn->m_cSpline.GetPoints().size(), 10u);
    // Other redraws are allowed here; only the combination the insertion asked for, a refill that
    // is not immediate, must be absent.
    for (const auto& sRedraw : m_cNotices.PropertyBarRedraws())
        EXPECT_FALSE(sRedraw.m_bRefill && !sRedraw.m_bImmediate);
}
} // namespace
