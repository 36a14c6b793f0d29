// Hand-drawn sub-division nodes: the drawn spine from strokes good and bad (complete segments only, a
// straight line without one, no spine without length, no singular frame where the curve turns back), the
// control points with their kinds and links, switching the mode, conversion data and where a new stroke
// starts; and a drawn child that still takes its parent's quads.

#include "generators/spine/CSpineNode.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlBezierSpline.h"

#include "tests/generators/subdiv/SubDivNodeFixture.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using dvsubdivtest::S;

bool IsFiniteFrame(const OrlMatrix3& m)
{
    for (int i = 0; i < 9; ++i)
    {
        if (!std::isfinite(m[i]))
        {
            return false;
        }
    }
    return true;
}

class SubDivHandDrawn : public dvsubdivtest::SubDivFixture
{
protected:
    // A placed node on the cage, hand-drawn with the given stroke (in the drawing frame, unscaled).
    CSubDivNode& Drawn(const std::vector<OrlVec3>& vStroke, int nAccuracy = 20)
    {
        CSubDivNode& cNode = AddPlain();
        Set(cNode, S::REC_SEGMENTS_ACCURACY, nAccuracy);
        cNode.SetHandDrawn(true, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), 0.5f, false);
        EXPECT_TRUE(cNode.IsHandDrawn());
        cNode.m_pHandDrawn->m_cSpline.SetPoints(vStroke);
        cNode.m_pHandDrawn->m_fStartSizeScalar = 1.0f;
        cNode.m_bValidPosition.store(true);
        return cNode;
    }

    static std::vector<OrlVec3> Line(int nPoints, float fStep)
    {
        std::vector<OrlVec3> v;
        for (int i = 0; i < nPoints; ++i)
        {
            v.emplace_back(0.0f, 0.0f, fStep * static_cast<float>(i));
        }
        return v;
    }

    static void ExpectFiniteSpine(const CSubDivNode& cNode)
    {
        for (const CSpineVertex& cPoint : cNode.m_vSpine)
        {
            EXPECT_TRUE(std::isfinite(cPoint.m_vPosition.x) && std::isfinite(cPoint.m_vPosition.y) &&
                        std::isfinite(cPoint.m_vPosition.z));
            EXPECT_TRUE(IsFiniteFrame(cPoint.m_mFrame));
        }
    }
};

// The curve through complete Bezier segments: the second of two starts at l = 0.5, and a stroke of five
// points uses its first four.
TEST_F(SubDivHandDrawn, TheCurveUsesCompleteSegmentsOnly)
{
    std::vector<OrlVec3> vSeven;
    for (int i = 0; i < 7; ++i)
    {
        vSeven.emplace_back(static_cast<float>(i), static_cast<float>(i * i), 0.0f);
    }
    std::vector<OrlVec3> vCurve;
    ASSERT_TRUE(CSpineNode::SampleBezierPath(vSeven, 5, vCurve));
    ASSERT_EQ(vCurve.size(), 5u);
    EXPECT_VEC3_NEAR(vCurve[2], vSeven[3], 1e-5f);
    EXPECT_VEC3_NEAR(vCurve[4], vSeven[6], 1e-5f);

    // Five points on a line, the fifth far off: the spine is as long as the first four.
    CSubDivNode& cNode =
        Drawn({OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, 0, 2), OrlVec3(0, 0, 3), OrlVec3(0, 0, 40)});
    cNode.ComputeHandDrawnSpine();
    EXPECT_NEAR(cNode.m_fLength, 3.0f, 1e-3f);
    ASSERT_EQ(cNode.m_vSpine.size(), 20u);
    EXPECT_NEAR(cNode.m_vSpine.back().m_vPosition.z, 3.0f, 1e-3f);
    EXPECT_TRUE(cNode.m_pHandDrawn->m_bSpineComputed);
}

// A straight stroke along the start's Z axis: every frame is the anchor frame, the points evenly spaced.
TEST_F(SubDivHandDrawn, AStraightStrokeKeepsTheAnchorFrame)
{
    CSubDivNode& cNode = Drawn(Line(4, 2.0f), 7);
    cNode.ComputeHandDrawnSpine();
    ASSERT_EQ(cNode.m_vSpine.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
    {
        EXPECT_NEAR(cNode.m_vSpine[i].m_vPosition.z, static_cast<float>(i), 1e-4f) << i;
        EXPECT_VEC3_NEAR(cNode.m_vSpine[i].m_mFrame.Column(2), OrlVec3(0.0f, 0.0f, 1.0f), 1e-5f);
        EXPECT_VEC3_NEAR(cNode.m_vSpine[i].m_mFrame.Column(0), cNode.m_vSpine[0].m_mFrame.Column(0), 1e-5f);
    }
}

// Bad strokes give a straight spine or no spine, each with its message, and never a number that is not one.
TEST_F(SubDivHandDrawn, BadStrokesGiveAStraightOrNoSpineWithAMessage)
{
    // Two or three points: the straight line from the first to the last.
    for (const std::vector<OrlVec3>& vStroke :
         {std::vector<OrlVec3>{OrlVec3(0, 0, 0), OrlVec3(0, 0, 5)},
          std::vector<OrlVec3>{OrlVec3(0, 0, 0), OrlVec3(3, 0, 1), OrlVec3(0, 0, 5)}})
    {
        ClearReports();
        CSubDivNode& cNode = Drawn(vStroke, 6);
        cNode.ComputeHandDrawnSpine();
        ASSERT_EQ(cNode.m_vSpine.size(), 6u);
        EXPECT_NEAR(cNode.m_fLength, 5.0f, 1e-4f);
        EXPECT_VEC3_NEAR(cNode.m_vSpine.back().m_vPosition, OrlVec3(0.0f, 0.0f, 5.0f), 1e-4f);
        EXPECT_TRUE(cNode.m_bValidPosition.load());
        ExpectFiniteSpine(cNode);
        EXPECT_EQ(Reports(), std::vector<int>{114}) << vStroke.size();
    }
    // No point or one: no length, no spine, no place.
    for (const std::vector<OrlVec3>& vStroke :
         {std::vector<OrlVec3>{}, std::vector<OrlVec3>{OrlVec3(0, 0, 1)}})
    {
        ClearReports();
        CSubDivNode& cNode = Drawn(vStroke);
        cNode.m_vSpine.resize(3);
        cNode.m_fLength = 2.0f;
        cNode.ComputeHandDrawnSpine();
        EXPECT_FALSE(cNode.m_bValidPosition.load()) << vStroke.size();
        EXPECT_EQ(cNode.m_fLength, 0.0f);
        EXPECT_EQ(Reports(), std::vector<int>{116}) << vStroke.size();
        cNode.ComputeFrame();
        EXPECT_TRUE(cNode.m_vSpine.empty()) << "the frame pass empties the node";
    }
    // All points on one spot: no length, no place.
    {
        ClearReports();
        CSubDivNode& cNode = Drawn(std::vector<OrlVec3>(4, OrlVec3(1, 2, 3)));
        cNode.ComputeHandDrawnSpine();
        EXPECT_EQ(cNode.m_fLength, 0.0f);
        EXPECT_FALSE(cNode.m_bValidPosition.load());
        EXPECT_EQ(Reports(), std::vector<int>{116});
    }
    // Five points: the incomplete last segment is left out, and said so.
    {
        ClearReports();
        CSubDivNode& cNode = Drawn(Line(5, 1.0f));
        cNode.ComputeHandDrawnSpine();
        EXPECT_NEAR(cNode.m_fLength, 3.0f, 1e-3f);
        EXPECT_EQ(Reports(), std::vector<int>{115});
    }
    // An accuracy below 2 still gives two points, like the procedural spine without a message; a good
    // stroke reports nothing.
    for (int nAccuracy : {0, 1, 20})
    {
        ClearReports();
        CSubDivNode& cNode = Drawn(Line(4, 1.0f), nAccuracy);
        cNode.ComputeHandDrawnSpine();
        EXPECT_EQ(cNode.m_vSpine.size(), nAccuracy < 2 ? 2u : 20u) << nAccuracy;
        EXPECT_NEAR(cNode.m_fLength, 3.0f, 1e-4f);
        ExpectFiniteSpine(cNode);
        EXPECT_TRUE(Reports().empty()) << nAccuracy;
    }
    // An accuracy above the cap is held to it.
    {
        ClearReports();
        CSubDivNode& cNode = Drawn(Line(4, 1.0f), 5000000);
        cNode.ComputeHandDrawnSpine();
        EXPECT_LE(cNode.m_vSpine.size(), static_cast<std::size_t>(S::c_nMaxSpinePoints));
        EXPECT_EQ(Reports(), std::vector<int>{112});
    }
}

// A stroke that runs straight back along its way: the frame there turns half about its X axis instead of
// losing its axes, and the turns between frames stay numbers.
TEST_F(SubDivHandDrawn, AStrokeThatTurnsStraightBackStaysFramed)
{
    CSubDivNode& cNode = Drawn({OrlVec3(0, 0, 0), OrlVec3(0, 0, 2), OrlVec3(0, 0, 4), OrlVec3(0, 0, 6),
                                OrlVec3(0, 0, 4), OrlVec3(0, 0, 2), OrlVec3(0, 0, 1)},
                               9);
    cNode.ComputeHandDrawnSpine();
    ASSERT_FALSE(cNode.m_vSpine.empty());
    ExpectFiniteSpine(cNode);
    for (const CSpineVertex& cPoint : cNode.m_vSpine)
    {
        EXPECT_NEAR(std::fabs(cPoint.m_mFrame.Column(2).z), 1.0f, 1e-4f);
    }
}

// A drawn spine jinks at the jink frequency itself (not raised as on a grown spine), with no spacing
// between jinks: with flat curves, a frequency of 0.5 turns about half of its points.
TEST_F(SubDivHandDrawn, JinksFollowTheUnraisedFrequency)
{
    CSubDivNode& cNode = Drawn(Line(4, 30.0f), 201);
    Set(cNode, S::REC_SPINE_PERTURBANCE_ENABLED, true);
    Set(cNode, S::REC_SPINE_DISTURBANCE, 0.0f);
    Set(cNode, S::REC_SPINE_JINK_AMOUNT, 0.2f);
    Set(cNode, S::REC_SPINE_JINK_FREQUENCY, 0.5f);
    for (int nRecord :
         {static_cast<int>(S::REC_SPINE_JINK_AMOUNT), static_cast<int>(S::REC_SPINE_JINK_FREQUENCY)})
    {
        dvkind::GeneratorProfileCurve(cNode.m_pGenerator, nRecord)->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    cNode.ComputeHandDrawnSpine();
    ASSERT_EQ(cNode.m_vSpine.size(), 201u);
    ExpectFiniteSpine(cNode);
    int nTurns = 0;
    for (std::size_t i = 1; i + 1 < cNode.m_vSpine.size(); ++i)
    {
        const OrlVec3 a = cNode.m_vSpine[i].m_vPosition - cNode.m_vSpine[i - 1].m_vPosition;
        const OrlVec3 b = cNode.m_vSpine[i + 1].m_vPosition - cNode.m_vSpine[i].m_vPosition;
        nTurns += a.AngleTo(b) > 0.01f ? 1 : 0;
    }
    EXPECT_GT(nTurns, 60);
    EXPECT_LT(nTurns, 140);
}

// A stroke of four points: curve, handle after, handle before, curve; linked along the chain.
TEST_F(SubDivHandDrawn, ControlPointsOfAFourPointStroke)
{
    CSubDivNode& cNode = Drawn(Line(4, 1.0f));
    cNode.ComputeHandDrawnSpine();
    cNode.UpdateControlPoints();
    const std::vector<CControlPoint*>& v = cNode.m_pControlPoints->m_vControlPoints;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(m_cTree.Model().GetControlPoints().size(), 4u);
    const int anKinds[4] = {CControlPoint::PART_CENTER, CControlPoint::PART_OUT_HANDLE,
                            CControlPoint::PART_IN_HANDLE, CControlPoint::PART_CENTER};
    for (std::size_t i = 0; i < 4; ++i)
    {
        ASSERT_NE(v[i], nullptr);
        EXPECT_EQ(v[i]->GetPart(), anKinds[i]) << i;
        EXPECT_EQ(v[i]->GetIndex(), static_cast<int>(i));
        EXPECT_EQ(v[i]->GetNode(), &cNode);
    }
    EXPECT_EQ(v[0]->GetNext(), v[1]);
    EXPECT_EQ(v[0]->GetNextCenter(), v[3]);
    EXPECT_EQ(v[1]->GetPrevious(), v[0]);
    EXPECT_EQ(v[1]->GetNextCenter(), v[3]);
    EXPECT_EQ(v[2]->GetNext(), v[3]);
    EXPECT_EQ(v[2]->GetPreviousCenter(), v[0]);
    EXPECT_EQ(v[3]->GetPrevious(), v[2]);
    EXPECT_EQ(v[3]->GetPreviousCenter(), v[0]);
    EXPECT_EQ(v[3]->GetNext(), nullptr);

    // A stroke of five: the old points go through the model, the new ones name no point past the end.
    cNode.m_pHandDrawn->m_cSpline.SetPoints(Line(5, 1.0f));
    cNode.ComputeHandDrawnSpine();
    cNode.UpdateControlPoints();
    ASSERT_EQ(cNode.m_pControlPoints->m_vControlPoints.size(), 5u);
    EXPECT_EQ(m_cTree.Model().GetControlPoints().size(), 5u);
    const std::vector<CControlPoint*>& w = cNode.m_pControlPoints->m_vControlPoints;
    EXPECT_EQ(w[3]->GetNextCenter(), nullptr);
    EXPECT_EQ(w[4]->GetNextCenter(), nullptr);
    EXPECT_EQ(w[4]->GetPrevious(), w[3]);

    // A stroke emptied of its points: none of the old points stays with the model.
    cNode.m_pHandDrawn->m_cSpline.SetPoints({});
    cNode.ComputeHandDrawnSpine();
    cNode.UpdateControlPoints();
    EXPECT_TRUE(cNode.m_pControlPoints->m_vControlPoints.empty());
    EXPECT_TRUE(m_cTree.Model().GetControlPoints().empty());
    EXPECT_FALSE(cNode.m_bValidPosition.load());

    // Switching off drops the curve.
    cNode.SetHandDrawn(false, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), 0.5f, false);
    EXPECT_FALSE(cNode.IsHandDrawn());
    EXPECT_EQ(cNode.m_pControlPoints, nullptr);
    EXPECT_TRUE(m_cTree.Model().GetControlPoints().empty());
}

TEST_F(SubDivHandDrawn, SettingsSwitchingAndConversionData)
{
    CSubDivNode& cNode = AddPlain();
    Set(cNode, S::REC_HAND_DRAWN_NEW_CURVE_FIT, 0.25f);
    Set(cNode, S::REC_HAND_DRAWN_RESAMPLE_CURVE_FIT, -2.0f);
    EXPECT_FLOAT_EQ(cNode.GetCurveFitForNewHandDrawnObjects(), 0.25f);
    EXPECT_EQ(cNode.GetResampleCurveFitScalar(), 0.0f);
    Set(cNode, S::REC_SPINE_START_ANGLE, 0.5f);
    const OrlMatrix3 O = cNode.ComputeHandDrawnStartOrientation();
    EXPECT_VEC3_NEAR(O * OrlVec3::kUnitZ, OrlVec3(0.0f, 1.0f, 0.0f), 1e-5f);

    cNode.m_vSpine.resize(3);
    cNode.m_vSpine[2].m_vPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    std::vector<OrlVec3> vPoints;
    cNode.GetConvertToHandDrawnPoints(vPoints);
    ASSERT_EQ(vPoints.size(), 3u);
    EXPECT_EQ(vPoints[2], OrlVec3(1.0f, 2.0f, 3.0f));
    // An empty skin leaves the caller's values.
    OrlVec3 vecPoint(7.0f, 7.0f, 7.0f);
    float fU = 9.0f;
    OrlVec3 vecDirection(0.0f, 0.0f, 0.0f);
    cNode.GetAnchorDataForConversion(vecPoint, fU, vecDirection);
    EXPECT_EQ(vecPoint, OrlVec3(7.0f, 7.0f, 7.0f));
    EXPECT_EQ(fU, 9.0f);

    cNode.SetHandDrawn(true, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), 0.5f, false);
    ASSERT_TRUE(cNode.IsHandDrawn());
    EXPECT_TRUE(cNode.CeaseBeingHandDrawn());
    EXPECT_FALSE(cNode.IsHandDrawn());
}

// Where a stroke starts: on the plane through the anchor, its angle from the anchor frame's Y axis; no start
// for a ray that does not face the plane, nor on a loser.
TEST_F(SubDivHandDrawn, WhereANewStrokeStarts)
{
    CSubDivNode& cNode = AddPlain();
    cNode.m_vSamples = dvsubdivtest::StraightSamples(11, 10.0f, 1.0f);
    cNode.m_bValidPosition.store(true);
    float fPercent = -1.0f;
    float fAngle = -1.0f;
    CNode::ESeedRequirements eRequirements = CNode::SEED_REQUIREMENT_LEFT;
    // The plane of X and Y at the stroke point's height, seen from above.
    const OrlVec3 vecX(1.0f, 0.0f, 0.0f);
    const OrlVec3 vecY(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(cNode.GetNearestHandDrawnOriginationPercents(
        OrlVec3(0.0f, 3.0f, 5.0f), fPercent, fAngle, eRequirements, vecY, vecX, OrlVec3(0.0f, 0.0f, -1.0f)));
    EXPECT_EQ(eRequirements, CNode::SEED_REQUIREMENT_NONE);
    EXPECT_NEAR(fPercent, 0.5f, 1e-4f);
    EXPECT_TRUE(std::isfinite(fAngle));
    EXPECT_GE(fAngle, -0.5f);
    EXPECT_LE(fAngle, 0.5f);
    // A ray that does not face the plane, or runs along it.
    EXPECT_FALSE(cNode.GetNearestHandDrawnOriginationPercents(
        OrlVec3(0.0f, 3.0f, 5.0f), fPercent, fAngle, eRequirements, vecY, vecX, OrlVec3(0.0f, 0.0f, 1.0f)));
    EXPECT_FALSE(cNode.GetNearestHandDrawnOriginationPercents(
        OrlVec3(0.0f, 3.0f, 5.0f), fPercent, fAngle, eRequirements, vecY, vecX, OrlVec3(1.0f, 0.0f, 0.0f)));
    cNode.m_bSubDivLoser = true;
    EXPECT_FALSE(cNode.GetNearestHandDrawnOriginationPercents(
        OrlVec3(0.0f, 3.0f, 5.0f), fPercent, fAngle, eRequirements, vecY, vecX, OrlVec3(0.0f, 0.0f, -1.0f)));
}

// A drawn child of a sub-division parent still cuts its hole.
TEST_F(SubDivHandDrawn, ADrawnChildStillTakesQuads)
{
    dvsubdivtest::CQuadParent& cParent = AddQuadParent();
    CSubDivNode& cChild = AddPlain(&cParent);
    cChild.SetHandDrawn(true, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), 0.5f, false);
    ASSERT_TRUE(cChild.IsHandDrawn());
    cChild.m_pHandDrawn->m_cSpline.SetPoints(Line(4, 1.0f));
    cChild.ComputeFrame();
    EXPECT_EQ(cParent.m_nTakes, 1);
    EXPECT_TRUE(cChild.m_bValidPosition.load());
    EXPECT_FALSE(cChild.m_vSpine.empty());
}
} // namespace
