#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/VariantValues.h"

#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;
// Allowed error for values that went through rotations, fits or interpolation; values that are
// merely stored are compared exactly.
constexpr float kTolerance = 1e-4f;

// A parent that answers its anchor with a set frame and records what it was asked.
class CAnchorNode : public CTestNode
{
public:
    // The request is recorded before the refusal, so a test can see what was asked even when no
    // anchor is given. On refusal the position and orientation keep the caller's values.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3&, float&, float&, SWeldHints*,
                            unsigned int uiSeedId, CGenerator*, bool) override
    {
        m_fAskedPercent = fPercent;
        m_fAskedAngle = fAnglePercent;
        m_nAskedAnchor = nAnchorIndex;
        m_uiAskedSeed = uiSeedId;
        if (!m_bAnchorOk)
            return false;
        vecPosition = m_vecAnchor;
        matOrientation = m_matAnchor;
        return true;
    }

    OrlVec3 m_vecAnchor{0, 0, 0};
    OrlMatrix3 m_matAnchor{true};
    bool m_bAnchorOk = true;
    // The start values differ from the answers the tests expect (such as anchor -1 or seed 0), so
    // a call that never came cannot pass as a right one.
    float m_fAskedPercent = -9.0f;
    float m_fAskedAngle = -9.0f;
    int m_nAskedAnchor = -9;
    unsigned int m_uiAskedSeed = 99;
};

// A hand-drawn kind with its own start orientation and resample settings.
class CDrawnNode : public CTestNode
{
public:
    // The overrides hand out plain members, so a test can change the kind's answers between two
    // calls on the same node.
    OrlMatrix3 ComputeHandDrawnStartOrientation() override { return m_matStartOrientationHook; }
    float GetResampleCurveFitScalar() override { return m_fResampleScalar; }
    int GetResamplePointStyle() override { return m_nResampleStyle; }

    OrlMatrix3 m_matStartOrientationHook{true};
    float m_fResampleScalar = 1.0f;
    int m_nResampleStyle = 1;
};

// Turns counter-clockwise about +Z in degrees: 90 takes +X to +Y, which the expected positions
// below rely on.
OrlMatrix3 RotationZ(float fDegrees)
{
    return OrlMatrix3::Rotation(OrlVec3(0, 0, 1), fDegrees);
}

// The last point lies nCount - 1 steps from vecFrom, so 11 points with a unit step span a length
// of 10. A count of 0 gives an empty list.
std::vector<OrlVec3> Line(int nCount, const OrlVec3& vecFrom, const OrlVec3& vecStep)
{
    std::vector<OrlVec3> vPoints;
    for (int i = 0; i < nCount; ++i)
        vPoints.push_back(vecFrom + vecStep * static_cast<float>(i));
    return vPoints;
}

class HandDrawnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message log is shared through SysApp, so it is emptied here; otherwise messages from
        // an earlier test would count in this one.
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        m_cNode.SetGenerator(&m_cGenerator);
        // SetHandDrawn refuses a node without a parent, so the link must exist before a test body
        // runs.
        m_cParent.AddChild(&m_cNode, true);
    }
    // Node and parent are both plain members of the fixture, so the link is undone before either
    // is destroyed.
    void TearDown() override { m_cParent.RemoveChild(&m_cNode, true); }

    // Hand-drawn at vecStart with the identity frame and a stroke along +Z from there.
    void Draw(const OrlVec3& vecStart, int nPoints = 11)
    {
        // The record has to be made first, because SetHandDrawnData does nothing without one. With
        // the default 11 points the fit gives four control points: an anchor point at each end and
        // two handles between.
        m_cNode.SetHandDrawn(true, vecStart, OrlMatrix3(true), 1.0f, false);
        ASSERT_TRUE(m_cNode.IsHandDrawn());
        m_cNode.SetHandDrawnData(Line(nPoints, vecStart, OrlVec3(0, 0, 1)), 1.0f, 1);
    }

    // Needs a record, as the pointer is not checked. The result refers to the live list, so a test
    // that wants the state before a change must copy it.
    const std::vector<OrlVec3>& ControlPoints() { return m_cNode.m_pHandDrawn->m_cSpline.GetPoints(); }

    void SetControlPoints(int nCount)
    {
        // Replaces the spline's points alone, putting entry i at z = i. Offsets, styles and
        // deletion marks keep their old lengths, so tests that depend on matching lists assign
        // those themselves.
        m_cNode.m_pHandDrawn->m_cSpline.SetPoints(Line(nCount, OrlVec3(0, 0, 0), OrlVec3(0, 0, 1)));
    }

    // Members are built in this order and destroyed in reverse: the model and template exist
    // before the generator takes their addresses, and the node goes before its parent.
    dvtest::CViewNoticesRecorder m_cNotices;
    CTreeModel m_cModel;
    CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CAnchorNode m_cParent;
    CDrawnNode m_cNode;
};

TEST_F(HandDrawnTest, SetHandDrawnMakesTheRecordInTheGivenFrame)
{
    m_cParent.SetLocalSizeScalar(2.0f);
    m_cNode.m_matStartOrientationHook = OrlMatrix3::Rotation(OrlVec3(1, 0, 0), 90.0f);
    m_cNode.SetHandDrawn(true, OrlVec3(1, 2, 3), RotationZ(90.0f), 0.75f, false);
    ASSERT_TRUE(m_cNode.IsHandDrawn());
    const CNode::SHandDrawnData& sRecord = *m_cNode.m_pHandDrawn;
    EXPECT_EQ(OrlVec3(1, 2, 3), sRecord.m_vecStartPos);
    // The given frame stands on the left and the kind's own orientation on the right. Turns about
    // Z and X do not commute, so a swapped product would fail here.
    EXPECT_MAT3_NEAR(RotationZ(90.0f) * m_cNode.m_matStartOrientationHook, sRecord.m_matStart, kTolerance);
    EXPECT_MAT3_NEAR(OrlMatrix3(true), sRecord.m_matStartInverse * sRecord.m_matStart, kTolerance);
    // The node's own scalar was not touched; the 2 set on the parent is what arrives in the
    // record.
    EXPECT_EQ(2.0f, sRecord.m_fStartSizeScalar);
    EXPECT_EQ(0.75f, sRecord.m_fControlPointScalar);
    EXPECT_TRUE(sRecord.m_vHandDrawnPoints.empty());

    // On again keeps everything; off ends it.
    m_cNode.SetHandDrawn(true, OrlVec3(9, 9, 9), OrlMatrix3(true), 5.0f, false);
    EXPECT_EQ(OrlVec3(1, 2, 3), m_cNode.m_pHandDrawn->m_vecStartPos);
    EXPECT_EQ(0.75f, m_cNode.m_pHandDrawn->m_fControlPointScalar);
    m_cNode.SetHandDrawn(false, OrlVec3(), OrlMatrix3(true), 1.0f, false);
    EXPECT_FALSE(m_cNode.IsHandDrawn());
    // The return value tells whether there was a record to end, so a second end answers false.
    EXPECT_FALSE(m_cNode.CeaseBeingHandDrawn());
}

TEST_F(HandDrawnTest, CeasingToBeHandDrawnAllowsForcesAgain)
{
    // The common properties, and with them the allow-forces switch, exist only after the property
    // records are added.
    m_cNode.AddPropertiesFromRecs(m_cNode.m_vPropertyRecs);
    ASSERT_NE(nullptr, m_cNode.m_pCommonProperties);
    OrlProperty* pAllowForces = m_cNode.m_pCommonProperties->m_pAllowForces;
    ASSERT_NE(nullptr, pAllowForces);
    pAllowForces->SetAsBool(false);
    m_cNode.SetHandDrawn(true, OrlVec3(), OrlMatrix3(true), 1.0f, false);
    // Becoming hand-drawn leaves the switch as it was; it is the end of the hand-drawn state that
    // turns it on.
    EXPECT_EQ(0, pAllowForces->GetAsInt());
    EXPECT_TRUE(m_cNode.CeaseBeingHandDrawn());
    EXPECT_EQ(1, pAllowForces->GetAsInt());
}

TEST_F(HandDrawnTest, ANodeWithoutParentIsNotMadeHandDrawn)
{
    CDrawnNode cOrphan;
    cOrphan.SetHandDrawn(true, OrlVec3(1, 2, 3), OrlMatrix3(true), 1.0f, false);
    EXPECT_FALSE(cOrphan.IsHandDrawn());
    // The refusal is reported in the message log, not through a return value.
    EXPECT_TRUE(dvtest::SysApp().Contains("has no parent node"));
}

TEST_F(HandDrawnTest, OperationsWithoutRecordAnswerNeutrally)
{
    // One recognisable point goes in, so the check further down shows that the two getters leave
    // the caller's list alone when there is no record, instead of clearing it.
    std::vector<OrlVec3> vPoints = {OrlVec3(1, 1, 1)};
    m_cNode.SetHandDrawnData(Line(5, OrlVec3(), OrlVec3(1, 0, 0)), 1.0f, 1);
    m_cNode.GetHandDrawnPoints(vPoints);
    m_cNode.GetHandDrawnPointsInCurrentSpace(vPoints);
    m_cNode.ResampleHandDrawn();
    m_cNode.ResetHandDrawn();
    m_cNode.RecordControlPointOffset(0, OrlVec3(1, 1, 1));
    m_cNode.AccumulateControlPointsForDeletion(0);
    m_cNode.DeleteAccumulatedControlPoints();
    EXPECT_FALSE(m_cNode.ForceNewPointsWhenResampled());
    EXPECT_EQ(-1, m_cNode.GetHighestControlPointRank());
    EXPECT_EQ((std::vector<OrlVec3>{OrlVec3(1, 1, 1)}), vPoints);
    EXPECT_FALSE(m_cNode.IsHandDrawn());
    // Missing records are an ordinary state for these calls, so they must stay silent.
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    // Start values that differ from the neutral answers prove that the outputs are written even
    // though the call returns false.
    float fPercent = 5.0f, fAngle = 5.0f;
    CNode::ESeedRequirements eRequirements = CNode::SEED_REQUIREMENT_RIGHT;
    EXPECT_FALSE(m_cNode.GetNearestHandDrawnOriginationPercents(OrlVec3(), fPercent, fAngle, eRequirements,
                                                                OrlVec3(), OrlVec3(), OrlVec3()));
    EXPECT_EQ(-1.0f, fPercent);
    EXPECT_EQ(-1.0f, fAngle);
    EXPECT_EQ(CNode::SEED_REQUIREMENT_NONE, eRequirements);
}

TEST_F(HandDrawnTest, StoringAStrokeFitsItInStartSpace)
{
    m_cNode.m_fResampleScalar = 2.0f;
    m_cNode.SetHandDrawn(true, OrlVec3(1, 0, 0), RotationZ(90.0f), 1.0f, false);
    // Making the record may already have marked the frame, so the flag is lowered here to tie the
    // later check to SetHandDrawnData.
    m_cNode.m_bFrameDirty.store(false);
    const std::vector<OrlVec3> vStroke = Line(11, OrlVec3(1, 0, 0), OrlVec3(0, 1, 0));
    m_cNode.SetHandDrawnData(vStroke, 3.0f, 2);

    std::vector<OrlVec3> vPoints;
    m_cNode.GetHandDrawnPoints(vPoints);
    EXPECT_EQ(vStroke, vPoints);
    // The fit value is stored divided by the resample scalar.
    EXPECT_EQ(1.5f, m_cNode.m_pHandDrawn->m_fControlPointScalar);
    // The stroke runs along world +Y, which is the start frame's +X.
    ASSERT_EQ(4u, ControlPoints().size());
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 0), ControlPoints().front(), kTolerance);
    // Worked through: the last stroke point is (1, 10, 0); less the start (1, 0, 0) that is (0,
    // 10, 0), and undoing the 90 degree turn gives (10, 0, 0).
    EXPECT_VEC3_NEAR(OrlVec3(10, 0, 0), ControlPoints().back(), kTolerance);
    EXPECT_EQ(std::vector<CPointSpline::EPointStyle>(4, CPointSpline::POINT_STYLE_SMOOTH),
              m_cNode.m_pHandDrawn->m_vControlPointStyles);
    // The rank is the index of the last control point, so four points give 3; without a record it
    // is -1.
    EXPECT_EQ(3, m_cNode.GetHighestControlPointRank());
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
}

TEST_F(HandDrawnTest, NodesOfLevelOneStartTheirCurveUpright)
{
    // The same stroke along +X is fitted at both levels. At level 1 the first handle points along
    // +Z whatever the stroke does, and at level 2 it follows the stroke.
    for (int nLevel : {1, 2})
    {
        SCOPED_TRACE(nLevel);
        m_cGenerator.SetLevel(nLevel);
        // SetHandDrawn keeps an existing record, so the second round must end the first one's. In
        // the first round there is nothing to end and the call is harmless.
        m_cNode.CeaseBeingHandDrawn();
        m_cNode.SetHandDrawn(true, OrlVec3(), OrlMatrix3(true), 1.0f, false);
        m_cNode.SetHandDrawnData(Line(4, OrlVec3(), OrlVec3(1, 0, 0)), 1.0f, 1);
        ASSERT_EQ(4u, ControlPoints().size());
        OrlVec3 vecHandle = ControlPoints()[1] - ControlPoints()[0];
        // The handle's length depends on the fit, so just its direction is compared.
        vecHandle.Normalize();
        EXPECT_VEC3_NEAR(nLevel == 1 ? OrlVec3(0, 0, 1) : OrlVec3(1, 0, 0), vecHandle, kTolerance);
    }
}

TEST_F(HandDrawnTest, CurrentSpaceCarriesTheStrokeToTheParentsAnchor)
{
    // Three different values that must reach the parent's ComputeAnchorPoint unchanged, so that
    // the anchor is looked up at the node's own place.
    m_cNode.m_fAbsoluteStartPercent = 0.4f;
    m_cNode.m_fAngleStartPercent = 0.7f;
    m_cNode.m_uiSeedId = 3;
    m_cNode.SetHandDrawn(true, OrlVec3(1, 0, 0), OrlMatrix3(true), 1.0f, false);
    m_cNode.SetHandDrawnData({OrlVec3(1, 0, 0), OrlVec3(2, 0, 0), OrlVec3(2, 0, 5)}, 1.0f, 1);

    m_cParent.m_vecAnchor = OrlVec3(0, 0, 10);
    m_cParent.m_matAnchor = RotationZ(90.0f);
    std::vector<OrlVec3> vPoints;
    m_cNode.GetHandDrawnPointsInCurrentSpace(vPoints);
    ASSERT_EQ(3u, vPoints.size());
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 10), vPoints[0], kTolerance);
    EXPECT_VEC3_NEAR(OrlVec3(0, 1, 10), vPoints[1], kTolerance);
    // Worked through: (2, 0, 5) less the start (1, 0, 0) is (1, 0, 5); the 90 degree turn makes it
    // (0, 1, 5), and adding the anchor (0, 0, 10) gives (0, 1, 15).
    EXPECT_VEC3_NEAR(OrlVec3(0, 1, 15), vPoints[2], kTolerance);
    EXPECT_EQ(0.4f, m_cParent.m_fAskedPercent);
    EXPECT_EQ(0.7f, m_cParent.m_fAskedAngle);
    // The node's anchor index was never set here, so its default of -1 is passed on.
    EXPECT_EQ(-1, m_cParent.m_nAskedAnchor);
    EXPECT_EQ(3u, m_cParent.m_uiAskedSeed);

    // A parent without an anchor leaves the stroke where it was drawn.
    m_cParent.m_bAnchorOk = false;
    // The list still holds the carried points from above; the call has to replace them with the
    // drawn ones, not append to them.
    m_cNode.GetHandDrawnPointsInCurrentSpace(vPoints);
    EXPECT_VEC3_NEAR(OrlVec3(2, 0, 5), vPoints[2], kTolerance);
}

TEST_F(HandDrawnTest, ResamplingWaitsForTheFirstSpine)
{
    Draw(OrlVec3());
    // A copy, not a reference, since ControlPoints returns the live list that a resample would
    // change.
    const std::vector<OrlVec3> vBefore = ControlPoints();
    // The changed style makes a resample visible: the stroke is the same, but a new fit would turn
    // the points into corners.
    m_cNode.m_nResampleStyle = 0;
    m_cNode.m_bFrameDirty.store(false);
    m_cNode.ResampleHandDrawn();
    EXPECT_EQ(vBefore, ControlPoints());
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());

    // In this test the flag is raised by hand, because no spine is ever built. Until it is set,
    // ResampleHandDrawn returns without touching the points or the dirty flag.
    m_cNode.m_pHandDrawn->m_bSpineComputed = true;
    m_cNode.ResampleHandDrawn();
    EXPECT_EQ(
        std::vector<CPointSpline::EPointStyle>(ControlPoints().size(), CPointSpline::POINT_STYLE_CORNER),
        m_cNode.m_pHandDrawn->m_vControlPointStyles);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
}

TEST_F(HandDrawnTest, AForcedResampleWithOneControlPointChangesNothing)
{
    Draw(OrlVec3());
    m_cNode.m_pHandDrawn->m_bSpineComputed = true;
    // A single point describes no curve on which new stroke points could be placed.
    SetControlPoints(1);
    const std::vector<OrlVec3> vStroke = m_cNode.m_pHandDrawn->m_vHandDrawnPoints;
    EXPECT_TRUE(m_cNode.ForceNewPointsWhenResampled());
    m_cNode.m_bFrameDirty.store(false);
    m_cNode.ResampleHandDrawn();
    EXPECT_EQ(vStroke, m_cNode.m_pHandDrawn->m_vHandDrawnPoints);
    // The request stays pending, so it is not lost and can still be carried out once there are
    // enough control points.
    EXPECT_TRUE(m_cNode.m_pHandDrawn->m_bForceNewPoints);
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());
}

TEST_F(HandDrawnTest, AForcedResampleMovesTheStrokeThroughTheOffsetControlPoints)
{
    // The stroke has 7 points while the spline gets 4 afterwards, which shows that a forced
    // resample keeps the number of stroke points and not that of control points.
    Draw(OrlVec3(), 7);
    m_cNode.m_pHandDrawn->m_bSpineComputed = true;
    SetControlPoints(4);
    // One offset per control point, each moving the curve by 1 along X.
    m_cNode.m_pHandDrawn->m_vControlPointOffsets.assign(4, OrlVec3(1, 0, 0));
    m_cParent.m_vecAnchor = OrlVec3(0, 5, 0);
    m_cNode.m_nAnchorIndex = 2;
    // The request has to come before the resample; it makes the stroke follow the curve, where a
    // plain resample merely fits the stroke again.
    m_cNode.ForceNewPointsWhenResampled();
    m_cNode.ResampleHandDrawn();

    const CNode::SHandDrawnData& sRecord = *m_cNode.m_pHandDrawn;
    EXPECT_FALSE(sRecord.m_bForceNewPoints);
    // The offsets are now part of the stroke itself. Keeping them would move the curve a second
    // time.
    EXPECT_TRUE(sRecord.m_vControlPointOffsets.empty());
    ASSERT_EQ(7u, sRecord.m_vHandDrawnPoints.size());
    // The curve runs from z = 0 to 3, so 7 points lie 3 / 6 = 0.5 apart. X comes from the offsets
    // and Y from the new anchor: point 4 is (1, 5, 2).
    for (size_t i = 0; i < 7; ++i)
        EXPECT_VEC3_NEAR(OrlVec3(1, 5, 0.5f * static_cast<float>(i)), sRecord.m_vHandDrawnPoints[i],
                         kTolerance);
    EXPECT_EQ(OrlVec3(0, 5, 0), sRecord.m_vecStartPos);
    // This time an anchor index was set on the node, and it is passed to the parent as it stands.
    EXPECT_EQ(2, m_cParent.m_nAskedAnchor);
    EXPECT_EQ(0u, m_cParent.m_uiAskedSeed);
    // Refitted in the new start frame.
    EXPECT_VEC3_NEAR(OrlVec3(1, 0, 0), ControlPoints().front(), kTolerance);
    // Control points are relative to the start: the last stroke point (1, 5, 3) less the new start
    // (0, 5, 0) is (1, 0, 3).
    EXPECT_VEC3_NEAR(OrlVec3(1, 0, 3), ControlPoints().back(), kTolerance);
}

TEST_F(HandDrawnTest, OffsetsAreNormalisedByTheSizeRatioAndIndicesChecked)
{
    Draw(OrlVec3());
    // The offset is scaled by start size over current size, 1.5 / 3 = 0.5, so (2, 4, 6) is stored
    // as (1, 2, 3). That keeps it tied to the size at which the stroke was drawn.
    m_cNode.m_pHandDrawn->m_fStartSizeScalar = 1.5f;
    m_cNode.SetLocalSizeScalar(3.0f);
    // RecordControlPointOffset writes to entries that exist and does not grow the list, so it must
    // be given its four entries first.
    m_cNode.m_pHandDrawn->m_vControlPointOffsets.assign(4, OrlVec3());
    m_cNode.RecordControlPointOffset(2, OrlVec3(2, 4, 6));
    EXPECT_EQ(OrlVec3(1, 2, 3), m_cNode.m_pHandDrawn->m_vControlPointOffsets[2]);
    m_cNode.RecordControlPointStyle(3, CPointSpline::POINT_STYLE_CORNER);
    EXPECT_EQ(CPointSpline::POINT_STYLE_CORNER, m_cNode.m_pHandDrawn->m_vControlPointStyles[3]);

    // The two indices just outside the valid range 0 to 3.
    for (int nIndex : {-1, 4})
    {
        SCOPED_TRACE(nIndex);
        // Cleared in each round, so the counts below belong to one index. Offset and style each
        // report once.
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        m_cNode.RecordControlPointOffset(nIndex, OrlVec3(1, 1, 1));
        m_cNode.RecordControlPointStyle(nIndex, 0);
        EXPECT_EQ(1, dvtest::SysApp().Count("has no offset entry"));
        EXPECT_EQ(1, dvtest::SysApp().Count("has no style entry"));
    }
    // The refused calls must not have lengthened the lists either.
    EXPECT_EQ(4u, m_cNode.m_pHandDrawn->m_vControlPointOffsets.size());
    EXPECT_EQ(4u, m_cNode.m_pHandDrawn->m_vControlPointStyles.size());
}

// With 7 entries the anchor points are 0, 3 and 6 and the rest are handles. An inner anchor takes
// the handle on each side, so 3 marks 2 to 4; an end anchor takes the two entries next to it, so 0
// marks 0 to 2 and 6 marks 4 to 6. Removing three leaves 4, still a whole curve.
TEST_F(HandDrawnTest, ControlPointsAreMarkedForDeletionThreeAtATime)
{
    struct SCase
    {
        int nIndex;
        std::vector<bool> vMarks;
    };
    const SCase aCases[] = {{0, {1, 1, 1, 0, 0, 0, 0}},
                            {6, {0, 0, 0, 0, 1, 1, 1}},
                            {3, {0, 0, 1, 1, 1, 0, 0}},
                            {7, {0, 0, 0, 0, 0, 0, 0}},
                            {-1, {0, 0, 0, 0, 0, 0, 0}}};
    Draw(OrlVec3());
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.nIndex);
        SetControlPoints(7);
        // Marks add up from call to call, so those of the previous case have to go.
        m_cNode.m_pHandDrawn->m_vbMarkedForDeletion.clear();
        m_cNode.AccumulateControlPointsForDeletion(sCase.nIndex);
        // An index outside the curve marks nothing, yet the list is still sized to the control
        // points.
        EXPECT_EQ(sCase.vMarks, m_cNode.m_pHandDrawn->m_vbMarkedForDeletion);
    }

    // Four entries are just two anchor points with their handles. Taking three away would leave a
    // single point, so the request is refused with a message.
    SetControlPoints(4);
    m_cNode.m_pHandDrawn->m_vbMarkedForDeletion.clear();
    m_cNode.AccumulateControlPointsForDeletion(1);
    EXPECT_EQ(std::vector<bool>(4, false), m_cNode.m_pHandDrawn->m_vbMarkedForDeletion);
    EXPECT_TRUE(dvtest::SysApp().Contains("The last two control points cannot be deleted"));
}

TEST_F(HandDrawnTest, DeletingMarkedPointsKeepsTheOthersInOrder)
{
    Draw(OrlVec3());
    CNode::SHandDrawnData& sRecord = *m_cNode.m_pHandDrawn;
    SetControlPoints(5);
    sRecord.m_vControlPointOffsets = Line(5, OrlVec3(), OrlVec3(1, 0, 0));
    sRecord.m_vControlPointStyles = {CPointSpline::POINT_STYLE_CORNER, CPointSpline::POINT_STYLE_LINEAR,
                                     CPointSpline::POINT_STYLE_SMOOTH, CPointSpline::POINT_STYLE_CORNER,
                                     CPointSpline::POINT_STYLE_LINEAR};
    // Offsets shorter than the points: only the entries that exist are removed.
    sRecord.m_vControlPointOffsets.resize(2);
    // Set by hand, and deliberately just two marks: the deletion follows the list as it finds it
    // and does not insist on groups of three.
    sRecord.m_vbMarkedForDeletion = {false, true, true, false, false};
    m_cNode.m_bFrameDirty.store(false);
    m_cNode.DeleteAccumulatedControlPoints();
    // Entries 1 and 2 are gone, and those from z = 0, 3 and 4 move together.
    EXPECT_EQ((std::vector<OrlVec3>{OrlVec3(0, 0, 0), OrlVec3(0, 0, 3), OrlVec3(0, 0, 4)}), ControlPoints());
    // The two offsets covered entries 0 and 1; entry 1 was marked, so the first remains. The mark
    // on entry 2 has no offset to remove.
    EXPECT_EQ((std::vector<OrlVec3>{OrlVec3(0, 0, 0)}), sRecord.m_vControlPointOffsets);
    EXPECT_EQ((std::vector<CPointSpline::EPointStyle>{CPointSpline::POINT_STYLE_CORNER,
                                                      CPointSpline::POINT_STYLE_CORNER,
                                                      CPointSpline::POINT_STYLE_LINEAR}),
              sRecord.m_vControlPointStyles);
    // Emptied so that the next deletion starts afresh; old marks would hit the wrong points after
    // the shift.
    EXPECT_TRUE(sRecord.m_vbMarkedForDeletion.empty());
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
}

// One set of start percents with the user's edits. Each edit is added to its percent: the angle is
// then brought back into 0 to 1 by whole turns, while the position is cut off at 0 and 1.
struct SResetCase : dvtest::NamedCase
{
    // Examples: 2.0 + 0.25 = 2.25 loses two turns and becomes 0.25; -0.25 - 0.25 = -0.5 gains one
    // and becomes 0.5. A sum of exactly 1 is kept and not turned into 0.
    float fAngle;
    float fRotationEdit;
    float fExpectedAngle;
    // Examples: 0.9 + 0.3 = 1.2 becomes 1, and -0.2 + 0.1 = -0.1 becomes 0.
    float fPosition;
    float fPositionEdit;
    float fExpectedPosition;
};

class HandDrawnResetTest : public HandDrawnTest, public ::testing::WithParamInterface<SResetCase>
{
};

TEST_P(HandDrawnResetTest, ResetTakesANewStartFrameAtTheEditedPercents)
{
    const SResetCase& sCase = GetParam();
    Draw(OrlVec3());
    m_cNode.m_pHandDrawn->m_vControlPointOffsets.assign(4, OrlVec3(1, 1, 1));
    m_cNode.m_fAngleStartPercent = sCase.fAngle;
    m_cNode.m_fAbsoluteStartPercent = sCase.fPosition;
    // Edits are found through an index table, so both the edit list and the two table entries must
    // be filled for ResetHandDrawn to see them.
    m_cNode.m_vEdits.resize(2);
    m_cNode.m_vEdits[0].m_cOffset = dvtest::FloatValue(sCase.fRotationEdit);
    m_cNode.m_vEdits[1].m_cOffset = dvtest::FloatValue(sCase.fPositionEdit);
    m_cNode.m_anCommonEditIndex[CNode::COMMON_ROTATION] = 0;
    m_cNode.m_anCommonEditIndex[CNode::COMMON_POSITION] = 1;
    m_cParent.m_vecAnchor = OrlVec3(3, 2, 1);
    m_cParent.m_matAnchor = RotationZ(90.0f);

    m_cNode.ResetHandDrawn();
    EXPECT_EQ(sCase.fExpectedAngle, m_cNode.m_fAngleStartPercent);
    EXPECT_EQ(sCase.fExpectedPosition, m_cNode.m_fAbsoluteStartPercent);
    // The relative percents take the same clamped value, so the three descriptions of the position
    // agree after a reset.
    EXPECT_EQ(sCase.fExpectedPosition, m_cNode.m_fRelativeStartPercent);
    EXPECT_EQ(sCase.fExpectedPosition, m_cNode.m_fRelativeStartPercentForParentCurve);
    // The parent is asked with the edited and wrapped angle, which shows that the percents are
    // updated before the new frame is fetched.
    EXPECT_EQ(sCase.fExpectedAngle, m_cParent.m_fAskedAngle);
    EXPECT_EQ(-1, m_cParent.m_nAskedAnchor);
    const CNode::SHandDrawnData& sRecord = *m_cNode.m_pHandDrawn;
    EXPECT_EQ(OrlVec3(3, 2, 1), sRecord.m_vecStartPos);
    // The stored inverse has to follow the new frame: the parent's 90 degrees become -90.
    EXPECT_MAT3_NEAR(RotationZ(-90.0f), sRecord.m_matStartInverse, kTolerance);
    EXPECT_TRUE(sRecord.m_vHandDrawnPoints.empty());
    EXPECT_TRUE(sRecord.m_cSpline.GetPoints().empty());
    // The reset empties the stroke and the spline but leaves the four offsets and styles in place.
    EXPECT_EQ(4u, sRecord.m_vControlPointOffsets.size());
    EXPECT_EQ(4u, sRecord.m_vControlPointStyles.size());
}

INSTANTIATE_TEST_SUITE_P(
    HandDrawn, HandDrawnResetTest,
    ::testing::Values(SResetCase{{"AboveOneLosesWholeTurns"}, 2.0f, 0.25f, 0.25f, 0.5f, 0.25f, 0.75f},
                      SResetCase{{"BelowZeroGainsTurns"}, -0.25f, -0.25f, 0.5f, 0.5f, 0.0f, 0.5f},
                      SResetCase{{"ExactlyOneStays"}, 0.75f, 0.25f, 1.0f, 0.9f, 0.3f, 1.0f},
                      SResetCase{{"PositionClampedAtZero"}, 0.5f, 0.0f, 0.5f, -0.2f, 0.1f, 0.0f}),
    dvtest::CaseName());

TEST_F(HandDrawnTest, ResetOfAParentGeneratedNodeStartsAtTheParentsStart)
{
    Draw(OrlVec3());
    // For such a node the start comes from the parent's own start position and orientation. The
    // anchor is left at the origin here, so using it by mistake would show in the position.
    m_cNode.m_bParentGeneration.store(true);
    m_cNode.m_fAngleStartPercent = 0.5f;
    m_cNode.m_fAbsoluteStartPercent = 0.5f;
    m_cParent.m_vecStartPosition = OrlVec3(4, 5, 6);
    m_cParent.m_matStartOrientation = RotationZ(90.0f);
    m_cNode.ResetHandDrawn();
    // Both percents go to zero, since the node now sits at the very beginning of its parent.
    EXPECT_EQ(0.0f, m_cNode.m_fAngleStartPercent);
    EXPECT_EQ(0.0f, m_cNode.m_fAbsoluteStartPercent);
    EXPECT_EQ(0.0f, m_cNode.m_fRelativeStartPercentForParentCurve);
    EXPECT_EQ(OrlVec3(4, 5, 6), m_cNode.m_pHandDrawn->m_vecStartPos);
    EXPECT_MAT3_NEAR(RotationZ(90.0f), m_cNode.m_pHandDrawn->m_matStart, kTolerance);
}

class BendTest : public HandDrawnTest
{
protected:
    // Appends to the bends already there and makes the freehand data if needed. Each pivot equals
    // the position in the list on a first call, so a test can tell which bend it was given.
    void AddBends(int nCount)
    {
        if (m_cNode.m_pFreeHandData == nullptr)
            m_cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
        for (int i = 0; i < nCount; ++i)
        {
            CNode::SFreeHandData::SBend sBend;
            sBend.m_fPivot = static_cast<float>(i);
            m_cNode.m_pFreeHandData->m_vBends.push_back(sBend);
        }
    }
};

TEST_F(BendTest, TheBendIndexStaysWithinTheBends)
{
    m_cNode.SetBendIndex(2);
    m_cNode.ClearBends();
    // Clearing without data must not create any.
    EXPECT_EQ(nullptr, m_cNode.m_pFreeHandData);
    EXPECT_EQ(0, m_cNode.GetBendIndex());
    EXPECT_EQ(0, m_cNode.GetNumBends());
    EXPECT_EQ(nullptr, m_cNode.GetCurrentBend());

    AddBends(3);
    // The index counts from one, with 0 for no bend. Of three bends, 5 is cut to 3, and that is
    // the one at list position 2, with pivot 2.
    m_cNode.SetBendIndex(5);
    EXPECT_EQ(3, m_cNode.GetBendIndex());
    ASSERT_NE(nullptr, m_cNode.GetCurrentBend());
    EXPECT_EQ(2.0f, m_cNode.GetCurrentBend()->m_fPivot);
    m_cNode.SetBendIndex(0);
    EXPECT_EQ(nullptr, m_cNode.GetCurrentBend());

    m_cNode.SetBendIndex(2);
    m_cNode.m_bFrameDirty.store(false);
    m_cNode.ClearBends();
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    // Clearing does not touch the index, so it can point past the bends for a while;
    // GetCurrentBend answers null then, and the next SetBendIndex cuts it to the new count of 0.
    EXPECT_EQ(2, m_cNode.GetBendIndex());
    EXPECT_EQ(nullptr, m_cNode.GetCurrentBend());
    m_cNode.SetBendIndex(5);
    EXPECT_EQ(0, m_cNode.GetBendIndex());
}

TEST_F(BendTest, ClearFreehandDropsTheDataAndMarksTheFrame)
{
    // The frame is marked even when there is no freehand data to drop.
    m_cNode.m_bFrameDirty.store(false);
    m_cNode.ClearFreehand();
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    AddBends(2);
    m_cNode.ClearFreehand();
    EXPECT_EQ(nullptr, m_cNode.m_pFreeHandData);
    EXPECT_EQ(0, m_cNode.GetNumBends());
}

// --- Stubs and added control points ------------------------------------------------------------------------

// A parent with a chosen anchor width, size, generator level and sub-division answer.
class CStubParent : public CAnchorNode
{
public:
    // The width travels in fRadiusLimit, which the base class ignores, so it can be set before the
    // call is passed on. With no width the caller's own start value of that argument stays in
    // force.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachment, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pGenerator, bool bFinal) override
    {
        if (m_fWidth > 0.0f)
            fRadiusLimit = m_fWidth;
        return CAnchorNode::ComputeAnchorPoint(fPercent, fAnglePercent, nAnchorIndex, vecPosition,
                                               matOrientation, matAttachment, fStartDistance, fRadiusLimit,
                                               pHints, uiSeedId, pGenerator, bFinal);
    }
    // The size enters the stub's length through the term 2w + 0.05 size, so it matters for a
    // parent that is large compared with its width.
    float GetSize() override { return m_fSize; }
    bool IsSubDivNode() const override { return m_bSubDiv; }

    // 0 or less: the width is left to its start value.
    float m_fWidth = 0.0f;
    float m_fSize = 0.0f;
    bool m_bSubDiv = false;
};

struct SStubCase : dvtest::NamedCase
{
    // A negative level leaves the parent without a generator.
    int nParentLevel;
    float fWidth;
    float fParentSize;
    bool bSubDiv;
    // The stub runs against this direction, except on a level 0 parent, where it goes straight up.
    OrlVec3 vecDirection;
    OrlVec3 vecFirst;
    OrlVec3 vecLast;
};

// The parent's anchor lies at (1, 0, 0) with an upright frame and the stub starts from the origin, so
// the plane normal is -Y: directions are flattened into the XZ plane.
class StubTest : public ::testing::TestWithParam<SStubCase>
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cParent.m_vecAnchor = OrlVec3(1, 0, 0);
        // Reaches the record as its start size scalar and also sets the length at level 0: 3 * 2 =
        // 6.
        m_cParent.SetLocalSizeScalar(2.0f);
        m_cNode.SetGenerator(&m_cGenerator);
        m_cParent.AddChild(&m_cNode, true);
    }
    void TearDown() override { m_cParent.RemoveChild(&m_cNode, true); }

    CTreeModel m_cModel;
    CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    // A generator of its own for the parent, so its level can be chosen without changing the
    // node's.
    CGenerator m_cParentGenerator{&m_cModel, &m_cTemplate};
    CStubParent m_cParent;
    CDrawnNode m_cNode;
};

TEST_P(StubTest, TheStubRunsTwentyPointsFromTheAnchor)
{
    const SStubCase& sCase = GetParam();
    if (sCase.nParentLevel >= 0)
    {
        m_cParentGenerator.SetLevel(sCase.nParentLevel);
        m_cParent.SetGenerator(&m_cParentGenerator);
    }
    m_cParent.m_fWidth = sCase.fWidth;
    m_cParent.m_fSize = sCase.fParentSize;
    m_cParent.m_bSubDiv = sCase.bSubDiv;
    m_cNode.m_fResampleScalar = 0.5f;
    // The 0.8 does not show up in the stored fit: 0.8 / 0.5 would be 1.6, while 2 is expected
    // below, which is a fit of 1 over the resample scalar 0.5.
    m_cNode.StubHandDrawn(OrlVec3(0, 0, 0), 0.8f, sCase.vecDirection);

    ASSERT_TRUE(m_cNode.IsHandDrawn());
    const CNode::SHandDrawnData& sRecord = *m_cNode.m_pHandDrawn;
    // The record starts at the anchor in every case, even on a sub-division parent, where the
    // points themselves begin at the start that was passed in.
    EXPECT_EQ(OrlVec3(1, 0, 0), sRecord.m_vecStartPos);
    EXPECT_EQ(2.0f, sRecord.m_fStartSizeScalar);
    ASSERT_EQ(20u, sRecord.m_vHandDrawnPoints.size());
    EXPECT_VEC3_NEAR(sCase.vecFirst, sRecord.m_vHandDrawnPoints.front(), kTolerance);
    EXPECT_VEC3_NEAR(sCase.vecLast, sRecord.m_vHandDrawnPoints.back(), kTolerance);
    // Evenly spaced: the eleventh point lies 10/19 of the way.
    EXPECT_VEC3_NEAR(sCase.vecFirst + (sCase.vecLast - sCase.vecFirst) * (10.0f / 19.0f),
                     sRecord.m_vHandDrawnPoints[10], kTolerance);
    // A stub of some length is fitted with control points (coinciding points fit to none).
    EXPECT_EQ(sCase.vecFirst != sCase.vecLast, !sRecord.m_cSpline.GetPoints().empty());
    // The record's fit is the kind's fit for new objects over its resample scalar.
    EXPECT_FLOAT_EQ(2.0f, sRecord.m_fControlPointScalar);
}

// Lengths worked through: width 0.5 and size 100 give max(2.5, 1 + 5) = 6, so the stub ends at x =
// 1 - 6 = -5. Width 2 and size 0 give max(10, 4) = 10 and an end at -9; (3, 4, 0) is flattened to
// (3, 0, 0) and scaled to unit length first, or the end would lie further out.
INSTANTIATE_TEST_SUITE_P(
    Stubs, StubTest,
    ::testing::Values(
        // Level 0: straight up, three times the parent's effective size scalar.
        SStubCase{{"UprightOnTheTreeLevel"},
                  0,
                  0.5f,
                  100.0f,
                  false,
                  OrlVec3(1, 0, 0),
                  OrlVec3(1, 0, 0),
                  OrlVec3(1, 0, 6)},
        // Length max(5w, 2w + 0.05 size): 6 for w 0.5 and size 100; against the direction.
        SStubCase{{"AgainstTheDirection"},
                  1,
                  0.5f,
                  100.0f,
                  false,
                  OrlVec3(1, 0, 0),
                  OrlVec3(1, 0, 0),
                  OrlVec3(-5, 0, 0)},
        // The Y part is flattened away; length 5w = 10.
        SStubCase{{"FlattenedIntoThePlane"},
                  2,
                  2.0f,
                  0.0f,
                  false,
                  OrlVec3(3, 4, 0),
                  OrlVec3(1, 0, 0),
                  OrlVec3(-9, 0, 0)},
        // A direction along the normal leaves nothing: every point at the origin.
        SStubCase{
            {"AlongTheNormal"}, 1, 1.0f, 0.0f, false, OrlVec3(0, 1, 0), OrlVec3(1, 0, 0), OrlVec3(1, 0, 0)},
        // A parent without a width starts from 1 (length 5); a parent without generator is not level 0.
        SStubCase{{"WithoutWidthOrGenerator"},
                  -1,
                  0.0f,
                  0.0f,
                  false,
                  OrlVec3(0, 0, -1),
                  OrlVec3(1, 0, 0),
                  OrlVec3(1, 0, 5)},
        // On a sub-division parent the stub starts at the given start.
        SStubCase{{"FromTheStartOnASubDivisionParent"},
                  1,
                  1.0f,
                  0.0f,
                  true,
                  OrlVec3(1, 0, 0),
                  OrlVec3(0, 0, 0),
                  OrlVec3(-5, 0, 0)}),
    dvtest::CaseName());

TEST_F(HandDrawnTest, AStubReplacesTheRecordAndAStubWithoutParentIsRefused)
{
    Draw(OrlVec3(5, 5, 5));
    m_cNode.m_pHandDrawn->m_vControlPointOffsets.assign(4, OrlVec3(1, 1, 1));
    // SetHandDrawn would keep the existing record; a stub discards it, so the 11 old points, the
    // old start and the offsets must all be gone.
    m_cNode.StubHandDrawn(OrlVec3(0, 0, 0), 1.0f, OrlVec3(1, 0, 0));
    ASSERT_TRUE(m_cNode.IsHandDrawn());
    EXPECT_EQ(20u, m_cNode.m_pHandDrawn->m_vHandDrawnPoints.size());
    EXPECT_EQ(OrlVec3(0, 0, 0), m_cNode.m_pHandDrawn->m_vecStartPos);
    EXPECT_TRUE(m_cNode.m_pHandDrawn->m_vControlPointOffsets.empty());

    // A stub needs the parent's anchor, so a node without a parent gets no record, just a message.
    CDrawnNode cOrphan;
    cOrphan.StubHandDrawn(OrlVec3(0, 0, 0), 1.0f, OrlVec3(1, 0, 0));
    EXPECT_FALSE(cOrphan.IsHandDrawn());
    EXPECT_TRUE(dvtest::SysApp().Contains("no hand-drawn stub"));
}

// Three entries are added between entry nIndex + 1 and the one after it, at 0.2, 0.5 and 0.8 of
// the way: index 2 gives 3.2, 3.5 and 3.8. Past the last entry the same fractions cover a span of
// 6: 3 + 1.2, 3 + 3 and 3 + 4.8. Adding three at a time keeps the pattern of anchor points and
// handles.
TEST_F(HandDrawnTest, ControlPointsAreAddedBetweenOrBeyondTheAnchorPoints)
{
    struct SCase
    {
        const char* szName;
        int nCount;
        int nIndex;
        // The z of every entry afterwards (the curve runs along +Z, entry i at z = i).
        std::vector<float> vZ;
    };
    const SCase aCases[] = {
        {"BetweenTheSecondAndThirdAnchor", 7, 2, {0, 1, 2, 3, 3.2f, 3.5f, 3.8f, 4, 5, 6}},
        {"BeforeTheFirstHandle", 7, -1, {0, 0.2f, 0.5f, 0.8f, 1, 2, 3, 4, 5, 6}},
        {"BeyondTheEnd", 4, 3, {0, 1, 2, 3, 4.2f, 6, 7.8f}},
        {"ThreeEntriesAddNothingAtTheEnd", 3, 1, {0, 1, 2}},
        {"AnIndexPastTheCurveAddsNothing", 7, 9, {0, 1, 2, 3, 4, 5, 6}},
        {"AnIndexBeforeTheCurveAddsNothing", 7, -4, {0, 1, 2, 3, 4, 5, 6}},
    };
    Draw(OrlVec3());
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szName);
        SetControlPoints(sCase.nCount);
        // Offsets and styles are given the length of the curve, since insertion has to keep the
        // three lists in step.
        m_cNode.m_pHandDrawn->m_vControlPointOffsets.assign(static_cast<size_t>(sCase.nCount), OrlVec3());
        m_cNode.m_pHandDrawn->m_vControlPointStyles.assign(static_cast<size_t>(sCase.nCount),
                                                           CPointSpline::EPointStyle(1));
        // The recorder keeps counting over all cases, so each one compares with the count at its
        // own start.
        const int nChanges = m_cNotices.SelectionChanges();
        m_cNode.m_bFrameDirty.store(false);
        m_cNode.AddControlPointAfter(sCase.nIndex);

        const size_t nAfter = sCase.vZ.size();
        ASSERT_EQ(nAfter, ControlPoints().size());
        for (size_t i = 0; i < nAfter; ++i)
            EXPECT_VEC3_NEAR(OrlVec3(0, 0, sCase.vZ[i]), ControlPoints()[i], kTolerance) << "entry " << i;
        ASSERT_EQ(nAfter, m_cNode.m_pHandDrawn->m_vControlPointOffsets.size());
        ASSERT_EQ(nAfter, m_cNode.m_pHandDrawn->m_vControlPointStyles.size());
        // New entries have style 0, old ones keep theirs.
        const int nNewStyles = static_cast<int>(
            std::count(m_cNode.m_pHandDrawn->m_vControlPointStyles.begin(),
                       m_cNode.m_pHandDrawn->m_vControlPointStyles.end(), CPointSpline::EPointStyle(0)));
        EXPECT_EQ(static_cast<int>(nAfter) - sCase.nCount, nNewStyles);
        // One selection notice is sent even when no entry was added, and the frame is marked in
        // the same way.
        EXPECT_EQ(nChanges + 1, m_cNotices.SelectionChanges());
        EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    }
}

TEST_F(HandDrawnTest, AddedControlPointsFollowTheOffsetPositions)
{
    Draw(OrlVec3());
    SetControlPoints(7);
    std::vector<OrlVec3>& vOffsets = m_cNode.m_pHandDrawn->m_vControlPointOffsets;
    vOffsets.assign(7, OrlVec3());
    // Entry 3 now appears at (1, 0, 3) while entry 4 stays at (0, 0, 4). The new points divide
    // that line: 0.2 of the way is (0.8, 0, 3.2).
    vOffsets[3] = OrlVec3(1, 0, 0);
    m_cNode.AddControlPointAfter(2);
    ASSERT_EQ(10u, ControlPoints().size());
    EXPECT_VEC3_NEAR(OrlVec3(0.8f, 0, 3.2f), ControlPoints()[4], kTolerance);
    EXPECT_VEC3_NEAR(OrlVec3(0.5f, 0, 3.5f), ControlPoints()[5], kTolerance);
    EXPECT_VEC3_NEAR(OrlVec3(0.2f, 0, 3.8f), ControlPoints()[6], kTolerance);
    EXPECT_EQ(OrlVec3(1, 0, 0), vOffsets[3]);
    // The new points already lie on the offset curve, so their own offsets are zero; the old entry
    // keeps its offset.
    EXPECT_EQ(OrlVec3(), vOffsets[4]);

    // Without a record nothing happens.
    CDrawnNode cPlain;
    const int nChanges = m_cNotices.SelectionChanges();
    cPlain.AddControlPointAfter(0);
    // Without a record not even the notice is sent, unlike the case of an index outside the curve.
    EXPECT_EQ(nChanges, m_cNotices.SelectionChanges());
}

// --- Document record -------------------------------------------------------------------------------------

class HandDrawnDocumentTest : public HandDrawnTest
{
protected:
    // Saves the node's record into a document and loads it into a fresh node below the same parent.
    void RoundTrip(CDrawnNode& cTarget)
    {
        OrlMasterXMLInterface cOut;
        // The root element has to exist before saving, because the record is written below it.
        cOut.NewData("Node", "");
        m_cNode.SaveHandDrawn(&cOut);
        Load(cOut.SaveDataToString(), cTarget);
    }

    void Load(const std::string& strDocument, CDrawnNode& cTarget)
    {
        OrlMasterXMLInterface cIn;
        // Checked before the target is attached, so leaving early here does not keep a link to the
        // caller's node.
        ASSERT_TRUE(cIn.LoadDataFromString(strDocument));
        m_cParent.AddChild(&cTarget, true);
        cTarget.LoadHandDrawn(&cIn);
        // Loading must bring the reader back to the element it started from, or whatever is read
        // next would look in the wrong place.
        EXPECT_EQ("Node", cIn.GetNodeName());
        // The target belongs to the caller and dies before the fixture's parent does, so it must
        // not stay attached.
        m_cParent.RemoveChild(&cTarget, true);
    }
};

TEST_F(HandDrawnDocumentTest, TheRecordSurvivesARoundTrip)
{
    m_cParent.SetLocalSizeScalar(1.25f);
    m_cNode.SetHandDrawn(true, OrlVec3(1, 2, 3), RotationZ(30.0f), 0.5f, false);
    // The resample scalar is 1, so the fit of 0.5 is stored undivided.
    m_cNode.SetHandDrawnData(Line(9, OrlVec3(1, 2, 3), OrlVec3(0.1f, 0.2f, 0.3f)), 0.5f, 2);
    m_cNode.m_pHandDrawn->m_vControlPointOffsets.assign(4, OrlVec3(0.5f, 0, 0));
    m_cNode.m_pHandDrawn->m_vControlPointStyles[1] = CPointSpline::POINT_STYLE_CORNER;

    CDrawnNode cLoaded;
    RoundTrip(cLoaded);
    ASSERT_TRUE(cLoaded.IsHandDrawn());
    const CNode::SHandDrawnData& sSaved = *m_cNode.m_pHandDrawn;
    const CNode::SHandDrawnData& sLoaded = *cLoaded.m_pHandDrawn;
    // Compared exactly and not within the tolerance: a save and load must not round anything, or a
    // document would drift each time it is stored.
    EXPECT_EQ(sSaved.m_vHandDrawnPoints, sLoaded.m_vHandDrawnPoints);
    EXPECT_EQ(sSaved.m_cSpline.GetPoints(), sLoaded.m_cSpline.GetPoints());
    EXPECT_EQ(sSaved.m_vControlPointOffsets, sLoaded.m_vControlPointOffsets);
    EXPECT_EQ(sSaved.m_vControlPointStyles, sLoaded.m_vControlPointStyles);
    EXPECT_EQ(sSaved.m_vecStartPos, sLoaded.m_vecStartPos);
    EXPECT_EQ(sSaved.m_matStart, sLoaded.m_matStart);
    EXPECT_EQ(sSaved.m_matStartInverse, sLoaded.m_matStartInverse);
    EXPECT_EQ(1.25f, sLoaded.m_fStartSizeScalar);
    EXPECT_EQ(0.5f, sLoaded.m_fControlPointScalar);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    // A node that is not hand-drawn writes nothing and loads as not hand-drawn.
    m_cNode.CeaseBeingHandDrawn();
    CDrawnNode cPlain;
    RoundTrip(cPlain);
    EXPECT_FALSE(cPlain.IsHandDrawn());
}

TEST_F(HandDrawnDocumentTest, AStubWithAnAddedControlPointSurvivesARoundTrip)
{
    m_cParent.m_vecAnchor = OrlVec3(0, 0, 1);
    m_cNode.StubHandDrawn(OrlVec3(0, 0, 0), 1.0f, OrlVec3(0, 0, -1));
    ASSERT_TRUE(m_cNode.IsHandDrawn());
    const size_t nBefore = ControlPoints().size();
    ASSERT_GE(nBefore, 4u);
    // The last index adds three entries beyond the end, whose lists must then be saved at their
    // new length.
    m_cNode.AddControlPointAfter(static_cast<int>(nBefore) - 1);
    ASSERT_EQ(nBefore + 3, ControlPoints().size());

    CDrawnNode cLoaded;
    RoundTrip(cLoaded);
    ASSERT_TRUE(cLoaded.IsHandDrawn());
    EXPECT_EQ(ControlPoints(), cLoaded.m_pHandDrawn->m_cSpline.GetPoints());
    EXPECT_EQ(m_cNode.m_pHandDrawn->m_vControlPointOffsets, cLoaded.m_pHandDrawn->m_vControlPointOffsets);
    EXPECT_EQ(m_cNode.m_pHandDrawn->m_vControlPointStyles, cLoaded.m_pHandDrawn->m_vControlPointStyles);
    EXPECT_EQ(m_cNode.m_pHandDrawn->m_vHandDrawnPoints, cLoaded.m_pHandDrawn->m_vHandDrawnPoints);
}

struct SDamageCase : dvtest::NamedCase
{
    // The content of the HandDrawn element alone; the test adds the elements around it.
    std::string strBody;
    std::string strWarning;
};

class HandDrawnDamageTest : public HandDrawnDocumentTest, public ::testing::WithParamInterface<SDamageCase>
{
};

// A count of 2 needs 24 bytes but 12 are given, and a count of 1 without data fails the same way.
// Counts of 2000000000 and -3 are refused for the number itself, whatever data follows.
TEST_P(HandDrawnDamageTest, DamagedListsLoadEmptyWithAWarning)
{
    const SDamageCase& sCase = GetParam();
    CDrawnNode cLoaded;
    Load("<Node><HandDrawn>" + sCase.strBody + "</HandDrawn></Node>", cLoaded);
    // The element's presence makes the node hand-drawn, even when its content cannot be used.
    ASSERT_TRUE(cLoaded.IsHandDrawn());
    EXPECT_TRUE(cLoaded.m_pHandDrawn->m_vHandDrawnPoints.empty());
    // None of the bodies has a start frame, so other warnings may appear too; the expected one
    // just has to be among them.
    EXPECT_TRUE(dvtest::SysApp().Contains(sCase.strWarning))
        << ::testing::PrintToString(dvtest::SysApp().Messages());
    // The warning names the node, so a user can find the damaged one in a large document.
    EXPECT_TRUE(dvtest::SysApp().Contains(cLoaded.GetName()));
}

// One point (0, 0, 0) is 12 zero bytes: "AAAAAAAAAAAAAAAA".
INSTANTIATE_TEST_SUITE_P(
    HandDrawn, HandDrawnDamageTest,
    ::testing::Values(
        SDamageCase{
            {"CountAboveTheData"},
            "<NumHandDrawnPoints>2</NumHandDrawnPoints><HandDrawnPoints>AAAAAAAAAAAAAAAA</HandDrawnPoints>",
            "does not match its count"},
        SDamageCase{
            {"DataMissing"}, "<NumHandDrawnPoints>1</NumHandDrawnPoints>", "does not match its count"},
        SDamageCase{
            {"HugeCount"},
            "<NumHandDrawnPoints>2000000000</NumHandDrawnPoints><HandDrawnPoints>AAAA</HandDrawnPoints>",
            "out of range"},
        SDamageCase{{"NegativeCount"}, "<NumHandDrawnPoints>-3</NumHandDrawnPoints>", "out of range"},
        SDamageCase{{"FrameMissing"}, "", "start frame is missing or damaged"}),
    dvtest::CaseName());
} // namespace
