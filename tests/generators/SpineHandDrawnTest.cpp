/*
 * Checks the control point objects that a hand-drawn spine node keeps in the model for its
 * polygon. The fixture fills the node's drawn points and curve points with the same count, and
 * UpdateControlPoints then makes or moves one object per point and links each to its neighbours.
 * The tests look at those links, at the reuse of the objects when the count stays, and at their
 * replacement when it changes.
 */
#include "generators/CSpineNode.h"

#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "tests/generators/SpineNodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class SpineControlPoints : public spinetest::SpineFixture
{
protected:
    // A hand-drawn node whose polygon has n points along X.
    CSpineNode& HandDrawn(std::size_t n)
    {
        CSpineNode& cNode = AddSpine();
        cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
        cNode.m_pHandDrawnCurve = std::make_unique<CSpineNode::SHandDrawnCurve>();
        Resize(cNode, n);
        return cNode;
    }

    static void Resize(CSpineNode& cNode, std::size_t n)
    {
        // Both lists are refilled to the same length. The point objects still belong to the old
        // polygon until UpdateControlPoints runs.
        cNode.m_pHandDrawn->m_vHandDrawnPoints.clear();
        cNode.m_pHandDrawnCurve->m_vControlPoints.clear();
        for (std::size_t i = 0; i < n; ++i)
        {
            cNode.m_pHandDrawn->m_vHandDrawnPoints.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
            cNode.m_pHandDrawnCurve->m_vControlPoints.emplace_back(static_cast<float>(i), 0.0f, 1.0f);
        }
    }

    std::size_t ModelPoints() const { return m_cTree.Model().GetControlPoints().size(); }
};

TEST_F(SpineControlPoints, AFourPointPolygonLinksItsHandlesToTheirOnCurvePoints)
{
    CSpineNode& cNode = HandDrawn(4);
    cNode.UpdateControlPoints();
    const std::vector<CControlPoint*>& p = cNode.m_pHandDrawnCurve->m_vControlPointObjects;
    ASSERT_EQ(4u, p.size());
    EXPECT_EQ(4u, ModelPoints());
    // Points 0 and 3 lie on the curve, as every third point does; 1 is the handle leaving point 0
    // and 2 the handle arriving at point 3.
    const int anKinds[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(anKinds[i], p[static_cast<std::size_t>(i)]->GetKind()) << i;
        EXPECT_EQ(i, p[static_cast<std::size_t>(i)]->GetIndex()) << i;
    }
    EXPECT_EQ(nullptr, p[0]->GetPrevious());
    EXPECT_EQ(p[1], p[0]->GetNext());
    // The on-curve links skip the two handles between, so point 0 reaches point 3 directly, while
    // a handle's plain links touch only its own on-curve point.
    EXPECT_EQ(p[3], p[0]->GetNextOnCurve());
    EXPECT_EQ(p[0], p[1]->GetPrevious());
    EXPECT_EQ(nullptr, p[1]->GetNext());
    EXPECT_EQ(p[3], p[1]->GetNextOnCurve());
    EXPECT_EQ(p[3], p[2]->GetNext());
    EXPECT_EQ(p[0], p[2]->GetPreviousOnCurve());
    EXPECT_EQ(nullptr, p[2]->GetNextOnCurve());
    EXPECT_EQ(p[2], p[3]->GetPrevious());
    EXPECT_EQ(nullptr, p[3]->GetNext());
    EXPECT_EQ(p[0], p[3]->GetPreviousOnCurve());
    EXPECT_EQ(OrlVec3(3.0f, 0.0f, 1.0f), p[3]->GetCurvePosition());
}

TEST_F(SpineControlPoints, ARefillHandsTheOldPointsBackAndAShortPolygonLinksNothingPastItsEnd)
{
    CSpineNode& cNode = HandDrawn(4);
    cNode.UpdateControlPoints();
    // A copy, not a reference, so that it still holds the old pointers when the node's own list is
    // updated.
    const std::vector<CControlPoint*> vFirst = cNode.m_pHandDrawnCurve->m_vControlPointObjects;
    // The same length: the points stay and move.
    cNode.m_pHandDrawnCurve->m_vControlPoints[1] = OrlVec3(9.0f, 9.0f, 9.0f);
    cNode.UpdateControlPoints();
    EXPECT_EQ(vFirst, cNode.m_pHandDrawnCurve->m_vControlPointObjects);
    EXPECT_EQ(OrlVec3(9.0f, 9.0f, 9.0f), vFirst[1]->GetCurvePosition());
    EXPECT_EQ(4u, ModelPoints());

    // Five points, not 3k + 1: the old points leave the model, and no link reaches past the end.
    Resize(cNode, 5);
    cNode.UpdateControlPoints();
    const std::vector<CControlPoint*>& p = cNode.m_pHandDrawnCurve->m_vControlPointObjects;
    ASSERT_EQ(5u, p.size());
    EXPECT_EQ(5u, ModelPoints());
    // The on-curve point after 3 would be 6, which five points do not have; handle 4 would lead to
    // the same missing point.
    EXPECT_EQ(nullptr, p[3]->GetNextOnCurve());
    EXPECT_EQ(nullptr, p[4]->GetNextOnCurve());
    EXPECT_EQ(p[3], p[4]->GetPrevious());
    EXPECT_EQ(5u, cNode.m_pHandDrawn->m_vControlPointOffsets.size());
    EXPECT_EQ(5u, cNode.m_pHandDrawn->m_vControlPointStyles.size());
}
} // namespace
