// The control points of a hand-drawn branch and the model's list they live in.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/OrlProperty.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include <omp.h>

#include <memory>
#include <vector>

namespace
{
// Compares two views of the same points: the list held with the branch's hand-drawn data and the
// model's list, which is searched by owner. A refresh has to keep both in step.
class BranchControlPoints : public dvtest::BranchFixture
{
protected:
    // A hand-drawn branch whose curve has nPoints points up the Z axis.
    CBranchNode& HandDrawn(int nPoints)
    {
        CBranchNode& cNode = AddBranch(nullptr);
        // Has to exist before SetCurve(), which writes into its spline without a null check.
        cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
        SetCurve(cNode, nPoints);
        return cNode;
    }
    // Replaces the spline only. The control points keep their old state until
    // UpdateControlPoints() or a queued refresh runs, so tests can look at the moment in between.
    // Point i lies at z = i.
    static void SetCurve(CBranchNode& cNode, int nPoints)
    {
        std::vector<OrlVec3> vPoints;
        for (int i = 0; i < nPoints; ++i)
        {
            vPoints.emplace_back(0.0f, 0.0f, static_cast<float>(i));
        }
        cNode.m_pHandDrawn->m_cSpline.SetPoints(vPoints);
    }
    // Counts by owner, so points of other nodes do not disturb the result, while leftovers of an
    // earlier chain of the same node raise it.
    std::size_t ModelPointsOf(const CNode* pNode) const
    {
        std::size_t uiCount = 0;
        for (const auto& pPoint : m_cTree.Model().GetControlPoints())
        {
            uiCount += pPoint->GetNode() == pNode ? 1 : 0;
        }
        return uiCount;
    }
    static const std::vector<CControlPoint*>& Points(const CBranchNode& cNode)
    {
        return cNode.m_pHandDrawnData->m_vControlPoints;
    }
};

TEST_F(BranchControlPoints, AChainOfSevenPointsIsLinkedByPart)
{
    CBranchNode& cNode = HandDrawn(7);
    cNode.UpdateControlPoints();
    const std::vector<CControlPoint*>& v = Points(cNode);
    ASSERT_EQ(7u, v.size());
    EXPECT_EQ(7u, ModelPointsOf(&cNode));
    struct SCase
    {
        int m_nPoint;
        int m_nPart;
        int m_nPrevious;
        int m_nNext;
        int m_nPreviousCenter;
        int m_nNextCenter;
    };
    // Parts repeat as 1, 2, 0, which is (index + 1) % 3, so the centres are 0, 3 and 6. Previous
    // and next link only within the group around one centre: 2, 3 and 4 belong together, and 4 has
    // no next. The centre links skip the point's own centre: point 2 belongs to 3, so it gets 0
    // and 6.
    const SCase asCases[] = {
        {0, 1, -1, 1, -1, 3}, {1, 2, 0, -1, -1, 3}, {2, 0, -1, 3, 0, 6},  {3, 1, 2, 4, 0, 6},
        {4, 2, 3, -1, 0, 6},  {5, 0, -1, 6, 3, -1}, {6, 1, 5, -1, 3, -1},
    };
    // Turns -1 into null, the value the getters return at the end of a group or of the chain.
    const auto Of = [&v](int n) { return n < 0 ? nullptr : v[static_cast<std::size_t>(n)]; };
    for (const SCase& sCase : asCases)
    {
        const CControlPoint& cPoint = *v[static_cast<std::size_t>(sCase.m_nPoint)];
        EXPECT_EQ(sCase.m_nPart, cPoint.GetPart()) << sCase.m_nPoint;
        EXPECT_EQ(Of(sCase.m_nPrevious), cPoint.GetPrevious()) << sCase.m_nPoint;
        EXPECT_EQ(Of(sCase.m_nNext), cPoint.GetNext()) << sCase.m_nPoint;
        EXPECT_EQ(Of(sCase.m_nPreviousCenter), cPoint.GetPreviousCenter()) << sCase.m_nPoint;
        EXPECT_EQ(Of(sCase.m_nNextCenter), cPoint.GetNextCenter()) << sCase.m_nPoint;
        EXPECT_EQ(sCase.m_nPoint, cPoint.GetIndex());
        EXPECT_EQ("cp." + std::to_string(sCase.m_nPoint), cPoint.GetName());
    }
}

TEST_F(BranchControlPoints, OnePointIsALoneAnchorWithNoOffsetOnASingleSample)
{
    CBranchNode& cNode = HandDrawn(1);
    // Set before the refresh, which then meets a spine without a single segment. The offset must
    // still come out as exactly zero.
    cNode.m_cLod0.m_cGeometry.m_vSamples.resize(1);
    cNode.UpdateControlPoints();
    ASSERT_EQ(1u, Points(cNode).size());
    const CControlPoint& cPoint = *Points(cNode)[0];
    EXPECT_EQ(CControlPoint::PART_CENTER, cPoint.GetPart());
    EXPECT_EQ(nullptr, cPoint.GetPrevious());
    EXPECT_EQ(nullptr, cPoint.GetNext());
    EXPECT_EQ(nullptr, cPoint.GetPreviousCenter());
    EXPECT_EQ(nullptr, cPoint.GetNextCenter());
    EXPECT_EQ(0.0f, cPoint.GetOffset().LengthSquared());
}

TEST_F(BranchControlPoints, AnUnchangedCountKeepsTheObjectsAndAChangedCountReplacesThemInTheModel)
{
    CBranchNode& cNode = HandDrawn(4);
    cNode.UpdateControlPoints();
    // A copy, not a reference: a reference would follow the branch's list and the comparison below
    // would compare it with itself.
    const std::vector<CControlPoint*> vFirst = Points(cNode);
    // Same count, double spacing. Point 2 moves from z = 2 to z = 4 in the existing object, so
    // pointers and links held elsewhere stay good.
    cNode.m_pHandDrawn->m_cSpline.SetPoints({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}});
    cNode.UpdateControlPoints();
    EXPECT_EQ(vFirst, Points(cNode));
    EXPECT_EQ(vFirst[0], Points(cNode)[1]->GetPrevious());
    EXPECT_EQ(4.0f, Points(cNode)[2]->GetLocalPosition().z);

    // Going from four points to seven replaces the chain, so the pointers in vFirst must not be
    // followed from here on.
    SetCurve(cNode, 7);
    cNode.UpdateControlPoints();
    EXPECT_EQ(7u, Points(cNode).size());
    // The four old points left the model's list with the old chain.
    EXPECT_EQ(7u, ModelPointsOf(&cNode));
    // Styles and offsets are stored per point and indexed alongside the curve, so both lists have
    // to grow with it.
    EXPECT_EQ(7u, cNode.m_pHandDrawn->m_vControlPointStyles.size());
    EXPECT_EQ(7u, cNode.m_pHandDrawn->m_vControlPointOffsets.size());
}

TEST_F(BranchControlPoints, ARefreshAskedForOnAWorkerThreadWaitsForTheGuiThread)
{
    CBranchNode& cNode = HandDrawn(4);
#pragma omp parallel num_threads(2)
    {
#pragma omp single
        m_cTree.Model().QueueControlPointUpdate(&cNode);
    }
    EXPECT_EQ(0u, ModelPointsOf(&cNode));
    // Despite its name, this call also carries out the refreshes that were put off.
    m_cTree.Model().DrainControlPointKills();
    EXPECT_EQ(4u, ModelPointsOf(&cNode));
    // Outside a parallel region the refresh runs at once.
    SetCurve(cNode, 1);
    m_cTree.Model().QueueControlPointUpdate(&cNode);
    EXPECT_EQ(1u, ModelPointsOf(&cNode));
}
// Selected centres count as centres for every owner: with one the buttons that walk and add are
// editable, with two they are read-only.
TEST_F(BranchControlPoints, SelectedCentresAreCountedAndTwoMakeTheWalkAndAddButtonsReadOnly)
{
    CBranchNode& cNode = HandDrawn(7);
    cNode.UpdateControlPoints();
    // Centre 3 is the one to watch because it has a centre on both sides, 0 and 6, so a missing
    // neighbour cannot be what makes its walk buttons read-only.
    const std::vector<CControlPoint*> v = Points(cNode);
    ASSERT_EQ(7u, v.size());
    CTreeModel& cModel = m_cTree.Model();
    v[3]->Select(true);
    EXPECT_EQ(1, cModel.GetNumCenterControlPointsSelected());
    v[3]->UpdateButtons();
    EXPECT_TRUE(v[3]->GetControlProperty(CControlPoint::PROP_ADD_AFTER)->IsGuiEditable());
    v[6]->Select(true);
    EXPECT_EQ(2, cModel.GetNumCenterControlPointsSelected());
    // The buttons are refreshed again because the selection that changed was on another point,
    // v[6], while v[3] is the one examined.
    v[3]->UpdateButtons();
    for (CControlPoint::EProperty e : {CControlPoint::PROP_SELECT_NEXT, CControlPoint::PROP_SELECT_PREVIOUS,
                                       CControlPoint::PROP_ADD_AFTER, CControlPoint::PROP_ADD_BEFORE})
    {
        EXPECT_FALSE(v[3]->GetControlProperty(e)->IsGuiEditable()) << e;
    }
    // Leaves the model with no selected centre at the end of the test.
    v[3]->Select(false);
    v[6]->Select(false);
}

} // namespace
