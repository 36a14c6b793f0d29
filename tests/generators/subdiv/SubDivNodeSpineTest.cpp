// The frame pass of the sub-division node: its start on a cage or a sub-division parent (spreads, losers,
// given-back quads), the raw spine (points, start angle, sink, roll, perturbance switch), the sampled spine
// (distributions, the smooth join), the look-ups for children, values at the ends of their ranges, and a
// model's nodes computed alike on any thread count, whole or sliced.
#include "tests/generators/subdiv/SubDivNodeFixture.h"

#include "generators/branch/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/ScriptedForce.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using dvsubdivtest::CQuadParent;
using dvsubdivtest::S;
using dvtest::CTurningForce;
using dvtest::LinkForce;

constexpr float c_fTolerance = 1e-4f;

void ExpectNear(const OrlVec3& a, const OrlVec3& b, float fTolerance = c_fTolerance)
{
    EXPECT_NEAR(a.x, b.x, fTolerance);
    EXPECT_NEAR(a.y, b.y, fTolerance);
    EXPECT_NEAR(a.z, b.z, fTolerance);
}

class SubDivSpine : public dvsubdivtest::SubDivFixture
{
protected:
    // Frame pass, then skin pass.
    static void Compute(CSubDivNode& cNode)
    {
        cNode.ComputeFrame();
        cNode.ComputeSkin();
    }
};

TEST_F(SubDivSpine, GrowsAStraightSpineFromItsPlaceOnTheCageAndSaysItIsNoLongerSupported)
{
    CSubDivNode& cNode = AddPlain();
    cNode.m_fAbsoluteStartPercent = 0.5f;
    Set(cNode, S::REC_SEGMENTS_ACCURACY, 5);
    cNode.ComputeFrame();
    EXPECT_EQ(Count(S::c_nMsgNoLongerSupported), 1);
    ASSERT_TRUE(cNode.m_bValidPosition.load());
    ASSERT_EQ(cNode.m_vSpine.size(), 5u);
    EXPECT_EQ(cNode.m_fLength, 20.0f);
    EXPECT_EQ(cNode.GetSize(), 20.0f);
    for (int i = 0; i < 5; ++i)
    {
        ExpectNear(cNode.m_vSpine[static_cast<std::size_t>(i)].m_vPosition,
                   OrlVec3(0.0f, 0.0f, 5.0f + 5.0f * static_cast<float>(i)));
    }
    cNode.ComputeFrame();
    EXPECT_EQ(Count(S::c_nMsgNoLongerSupported), 2) << "every pass says it";
}

TEST_F(SubDivSpine, AnAccuracyBelowTwoGivesTwoPointsAndOneAboveTheCapIsHeldToIt)
{
    CSubDivNode& cNode = AddPlain();
    for (int nAccuracy : {0, 1, 2})
    {
        Set(cNode, S::REC_SEGMENTS_ACCURACY, nAccuracy);
        cNode.ComputeFrame();
        EXPECT_EQ(cNode.m_vSpine.size(), 2u) << nAccuracy;
        ExpectNear(cNode.m_vSpine[1].m_vPosition, OrlVec3(0.0f, 0.0f, 20.0f));
    }
    EXPECT_EQ(Count(112), 0);
    Set(cNode, S::REC_SEGMENTS_ACCURACY, S::c_nMaxSpinePoints);
    cNode.ComputeFrame();
    EXPECT_EQ(cNode.m_vSpine.size(), static_cast<std::size_t>(S::c_nMaxSpinePoints));
    EXPECT_EQ(Count(112), 0) << "the cap itself is allowed";
    Set(cNode, S::REC_SEGMENTS_ACCURACY, 5000000);
    cNode.ComputeFrame();
    EXPECT_EQ(cNode.m_vSpine.size(), static_cast<std::size_t>(S::c_nMaxSpinePoints));
    EXPECT_EQ(Count(112), 1);
    EXPECT_TRUE(cNode.m_bValidPosition.load());
}

// Lengths, radii and accuracies at the ends of their ranges or not numbers at all: the node computes
// (saying it is unsupported) and is emptied, or computes a finite spine; it never keeps points that are
// not numbers.
TEST_F(SubDivSpine, ValuesAtTheEndsOfTheirRangesOrNotNumbersEmptyTheNode)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fMax = std::numeric_limits<float>::max();
    struct SCase
    {
        int m_nRecord;
        float m_fValue;
        bool m_bPlaced;
    };
    for (const SCase& sCase :
         {SCase{S::REC_SPINE_LENGTH, 0.0f, false}, SCase{S::REC_SPINE_LENGTH, fNaN, false},
          SCase{S::REC_SPINE_LENGTH, fMax, true}, SCase{S::REC_BRANCH_ABSOLUTE_RADIUS, fNaN, true},
          SCase{S::REC_SPINE_START_ANGLE, fNaN, true}, SCase{S::REC_SPINE_DISTURBANCE, fMax, false},
          SCase{S::REC_SEGMENTS_RELATIVE_LENGTH, fMax, true}})
    {
        SCOPED_TRACE(sCase.m_nRecord);
        ClearReports();
        CSubDivNode& cNode = AddPlain();
        Set(cNode, S::REC_SEGMENTS_LENGTH_STYLE, 0);
        Set(cNode, sCase.m_nRecord, sCase.m_fValue);
        Compute(cNode);
        EXPECT_TRUE(Reported(S::c_nMsgNoLongerSupported));
        EXPECT_EQ(cNode.m_bValidPosition.load(), sCase.m_bPlaced);
        if (!sCase.m_bPlaced)
        {
            EXPECT_TRUE(cNode.m_vSpine.empty());
            EXPECT_TRUE(cNode.m_vSamples.empty());
            EXPECT_EQ(cNode.m_fLength, 0.0f);
        }
        for (const CSpineVertex& cSample : cNode.m_vSamples)
        {
            EXPECT_TRUE(std::isfinite(cSample.m_vPosition.z));
        }
    }
}

// Under any parent but a cage or a sub-division node (a branch among them), or without a parent, the node
// computes nothing and is emptied.
TEST_F(SubDivSpine, UnderABranchOrWithoutAParentTheNodeIsEmptied)
{
    CBranchNode& cBranch = AddNodeOfKind(std::make_unique<CBranchNode>(), m_pCage);
    cBranch.m_bValidPosition.store(true);
    for (CNode* pParent : {static_cast<CNode*>(&cBranch), static_cast<CNode*>(nullptr)})
    {
        ClearReports();
        CSubDivNode& cNode = pParent != nullptr ? AddPlain(pParent) : AddNode();
        Plain(cNode);
        cNode.m_vSpine = dvsubdivtest::StraightSamples(3, 1.0f, 1.0f);
        cNode.m_vSamples = cNode.m_vSpine;
        cNode.m_fLength = 1.0f;
        Compute(cNode);
        EXPECT_EQ(Count(S::c_nMsgNoLongerSupported), 1);
        EXPECT_FALSE(cNode.m_bValidPosition.load());
        EXPECT_TRUE(cNode.m_vSpine.empty());
        EXPECT_TRUE(cNode.m_vSamples.empty());
        EXPECT_EQ(cNode.m_fLength, 0.0f);
        EXPECT_FALSE(cNode.GetExtents().IsValid());
    }
}

// The spreads handed to the parent grow on the side the spine leans away from: by |a - 90| / 90 x 4 + 1.
TEST_F(SubDivSpine, TheStartAngleScalesTheSpreadsItAsksItsParentFor)
{
    CQuadParent& cParent = AddQuadParent();
    struct SCase
    {
        float m_fStartAngle;
        float m_fUpper;
        float m_fLower;
    };
    for (const SCase& sCase : {SCase{0.0f, 0.1f, 0.5f}, SCase{0.25f, 0.1f, 0.3f}, SCase{0.5f, 0.1f, 0.1f},
                               SCase{1.0f, 0.5f, 0.1f}})
    {
        SCOPED_TRACE(sCase.m_fStartAngle);
        CSubDivNode& cNode = AddPlain(&cParent);
        Set(cNode, S::REC_SPINE_START_ANGLE, sCase.m_fStartAngle);
        Set(cNode, S::REC_INTERSECTION_UPPER_SPREAD, 0.1f);
        Set(cNode, S::REC_INTERSECTION_LOWER_SPREAD, 0.1f);
        cNode.ComputeFrame();
        EXPECT_TRUE(cNode.m_bValidPosition.load());
        EXPECT_NEAR(cParent.m_fUpper, sCase.m_fUpper, 1e-6f);
        EXPECT_NEAR(cParent.m_fLower, sCase.m_fLower, 1e-6f);
        EXPECT_NEAR(cParent.m_fRadiusAsked, 0.85f, 1e-6f) << "the radius within the parent's limit";
    }
}

// A node whose parent refuses it its quads grows its spine, then is emptied, handing back what it was given,
// and places no children until a later pass is given quads.
TEST_F(SubDivSpine, ANodeThatLosesTheQuadExchangeGivesItsQuadsBackAndPlacesNoChildren)
{
    CQuadParent& cParent = AddQuadParent();
    cParent.m_nAnswer = 1;
    cParent.m_vQuads = {3, 4};
    CSubDivNode& cNode = AddPlain(&cParent);
    Compute(cNode);
    EXPECT_TRUE(cNode.IsSubDivLoser());
    EXPECT_FALSE(cNode.m_bValidPosition.load());
    EXPECT_TRUE(cNode.m_vSpine.empty());
    EXPECT_TRUE(cNode.m_vTakenQuads.empty());
    EXPECT_EQ(cParent.m_vGivenBack, (std::vector<int>{3, 4}));
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matAttachment(true);
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    cNode.m_vSamples = dvsubdivtest::StraightSamples(3, 1.0f, 1.0f);
    EXPECT_FALSE(cNode.ComputeAnchorPoint(0.5f, 0.0f, -1, vecPosition, matFrame, matAttachment, fDistance,
                                          fLimit, nullptr, 0, nullptr, false));

    cParent.m_nAnswer = 0;
    Compute(cNode);
    EXPECT_FALSE(cNode.IsSubDivLoser());
    EXPECT_TRUE(cNode.m_bValidPosition.load());
    EXPECT_EQ(cNode.m_vTakenQuads, (std::vector<int>{3, 4}));
    // Emptied later, it hands them back.
    cNode.Destroy();
    EXPECT_EQ(cParent.m_vGivenBack, (std::vector<int>{3, 4, 3, 4}));

    // A deleted node asks for nothing.
    const int nTakes = cParent.m_nTakes;
    cNode.m_bDeleted.store(true);
    cNode.ComputeFrame();
    EXPECT_EQ(cParent.m_nTakes, nTakes);
    EXPECT_FALSE(cNode.m_bValidPosition.load());
}

TEST_F(SubDivSpine, OnASubDivisionParentTheSpineStartsOutsideItsRadius)
{
    CQuadParent& cParent = AddQuadParent();
    CSubDivNode& cNode = AddPlain(&cParent);
    cNode.m_fAbsoluteStartPercent = 0.5f;
    Set(cNode, S::REC_SEGMENTS_ACCURACY, 3);
    cNode.ComputeFrame();
    ASSERT_TRUE(cNode.m_bValidPosition.load());
    ExpectNear(cNode.m_vSpine[0].m_vPosition, OrlVec3(0.0f, 0.85f, 5.0f));
    ExpectNear(cNode.m_vSpine[2].m_vPosition, OrlVec3(0.0f, 0.85f, 25.0f));
}

TEST_F(SubDivSpine, TheStartAngleTurnsTheSpineAndTheSinkStartsItBelowTheAnchor)
{
    CSubDivNode& cNode = AddPlain();
    Set(cNode, S::REC_SEGMENTS_ACCURACY, 3);
    Set(cNode, S::REC_SPINE_START_ANGLE, 0.5f);
    cNode.m_fSink = 2.0f;
    cNode.ComputeFrame();
    ASSERT_EQ(cNode.m_vSpine.size(), 3u);
    // Turned about -X by 90 degrees, the spine grows along +Y, starting 2 back along it.
    ExpectNear(cNode.m_vSpine[0].m_vPosition, OrlVec3(0.0f, -2.0f, 0.0f));
    ExpectNear(cNode.m_vSpine[2].m_vPosition, OrlVec3(0.0f, 18.0f, 0.0f));
    ExpectNear(cNode.m_vSpine[1].m_mFrame.Column(2), OrlVec3(0.0f, 1.0f, 0.0f));
}

TEST_F(SubDivSpine, RollTurnsAccumulateAlongTheSpine)
{
    CSubDivNode& cNode = AddPlain();
    Set(cNode, S::REC_SEGMENTS_ACCURACY, 5);
    Set(cNode, S::REC_SPINE_ROLL, 0.5f);
    OrlBezierSpline* pCurve = m_cGenerator.GetProfileCurveForDerivedProperty(S::REC_SPINE_ROLL);
    ASSERT_NE(pCurve, nullptr);
    pCurve->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    cNode.ComputeFrame();
    ASSERT_EQ(cNode.m_vSpine.size(), 5u);
    // Each point turns by 90 x t more than the one before: 0, 22.5, 67.5, 135, 225 degrees in all.
    const OrlVec3 vecFirst = cNode.m_vSpine[0].m_mFrame.Column(0);
    EXPECT_NEAR(vecFirst.AngleTo(cNode.m_vSpine[1].m_mFrame.Column(0)), 22.5f, 1e-2f);
    EXPECT_NEAR(vecFirst.AngleTo(cNode.m_vSpine[2].m_mFrame.Column(0)), 67.5f, 1e-2f);
    EXPECT_NEAR(vecFirst.AngleTo(cNode.m_vSpine[3].m_mFrame.Column(0)), 135.0f, 1e-2f);
    EXPECT_NEAR(vecFirst.AngleTo(cNode.m_vSpine[4].m_mFrame.Column(0)), 135.0f, 1e-2f) << "225 degrees round";
}

// The roll profile read at every point, for each kind of curve: a recognised shape on the generator's curve
// alone or under a node's own curve (their sum), and a curve read through its table. Each point turns about
// Z by 180 x roll x (profile(t) - profile(0)) more than the one before.
TEST_F(SubDivSpine, EveryKindOfRollProfileTurnsEachPointByItsRiseSinceTheStart)
{
    struct SCase
    {
        const char* m_pName;
        OrlBezierSpline::EPreset m_eGenerator;
        // PRESET_COUNT for no curve of the node's own.
        OrlBezierSpline::EPreset m_eNode;
        // The profile at t.
        float (*m_fnProfile)(float);
    };
    const SCase aCases[] = {
        {"growth", OrlBezierSpline::PRESET_LINEAR_GROWTH, OrlBezierSpline::PRESET_COUNT,
         [](float t) { return t; }},
        {"decay", OrlBezierSpline::PRESET_LINEAR_DECAY, OrlBezierSpline::PRESET_COUNT,
         [](float t) { return 1.0f - t; }},
        {"max", OrlBezierSpline::PRESET_MAX, OrlBezierSpline::PRESET_COUNT, [](float) { return 1.0f; }},
        {"min", OrlBezierSpline::PRESET_MIN, OrlBezierSpline::PRESET_COUNT, [](float) { return 0.0f; }},
        {"max node curve over growth", OrlBezierSpline::PRESET_LINEAR_GROWTH, OrlBezierSpline::PRESET_MAX,
         [](float t) { return 1.0f + t; }},
        {"decay node curve over min", OrlBezierSpline::PRESET_MIN, OrlBezierSpline::PRESET_LINEAR_DECAY,
         [](float t) { return 1.0f - t; }},
        {"growth node curve over a table", OrlBezierSpline::PRESET_CUSTOM,
         OrlBezierSpline::PRESET_LINEAR_GROWTH, [](float t) { return 0.2f + 0.5f * t + t; }},
        {"table", OrlBezierSpline::PRESET_CUSTOM, OrlBezierSpline::PRESET_COUNT,
         [](float t) { return 0.2f + 0.5f * t; }},
    };
    constexpr float c_fRoll = 0.25f;
    constexpr int c_nPoints = 5;
    OrlBezierSpline* pCurve = m_cGenerator.GetProfileCurveForDerivedProperty(S::REC_SPINE_ROLL);
    ASSERT_NE(pCurve, nullptr);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        if (sCase.m_eGenerator == OrlBezierSpline::PRESET_CUSTOM)
        {
            // A straight curve from 0.2 to 0.7 that is no recognised shape.
            *pCurve = OrlBezierSpline::Curve(0.2f, 0.0f, 0.7f, 0.0f);
            ASSERT_EQ(pCurve->GetShortCut(), 0);
        }
        else
        {
            pCurve->SelectPreset(sCase.m_eGenerator);
        }
        CSubDivNode& cNode = AddPlain();
        Set(cNode, S::REC_SEGMENTS_ACCURACY, c_nPoints);
        Set(cNode, S::REC_SPINE_ROLL, c_fRoll);
        if (sCase.m_eNode != OrlBezierSpline::PRESET_COUNT)
        {
            // The node's own curve, as the curve editor gives it: an edit of no offset that holds it.
            SEdit sEdit;
            sEdit.m_cOffset = 0.0f;
            sEdit.m_pProfile = std::make_unique<OrlBezierSpline>();
            sEdit.m_pProfile->SelectPreset(sCase.m_eNode);
            cNode.m_vEdits.push_back(std::move(sEdit));
            cNode.m_pOffsetProperties[S::REC_SPINE_ROLL].SetNodeEditIndex(
                static_cast<int>(cNode.m_vEdits.size()) - 1);
        }
        cNode.ComputeFrame();
        ASSERT_EQ(cNode.m_vSpine.size(), static_cast<std::size_t>(c_nPoints));
        const OrlMatrix3& matFirst = cNode.m_vSpine[0].m_mFrame;
        float fExpected = 0.0f;
        for (int i = 0; i < c_nPoints; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(c_nPoints - 1);
            fExpected += 180.0f * c_fRoll * (sCase.m_fnProfile(t) - sCase.m_fnProfile(0.0f));
            // The signed turn of the X axis about Z from the first point's.
            const OrlVec3 X = cNode.m_vSpine[static_cast<std::size_t>(i)].m_mFrame.Column(0);
            const float fTurn =
                std::atan2(X.Dot(matFirst.Column(1)), X.Dot(matFirst.Column(0))) * 180.0f / 3.14159265f;
            EXPECT_NEAR(fTurn, fExpected, 0.1f) << "point " << i;
        }
    }
}

// What a collision answers for a step: a turn bends the rest of the spine, a stop of forces and collisions
// ends the asking, a removal empties the node, an answer of no meaning is told and passed over.
TEST_F(SubDivSpine, CollisionAnswersBendStopOrRemoveTheSpine)
{
    struct SCase
    {
        int m_nResult;
        int m_nCalls;
        bool m_bPlaced;
        float m_fEndX;
    };
    for (const SCase& sCase :
         {SCase{CForceObject::COLLISION_NONE, 11, true, 0.0f},
          SCase{CForceObject::COLLISION_STOP, 11, true, 0.0f},
          SCase{CForceObject::COLLISION_DIRECTION_CHANGED, 11, true, 16.0f},
          SCase{CForceObject::COLLISION_PRUNE, 3, true, 0.0f},
          SCase{CForceObject::COLLISION_REMOVE, 3, false, 0.0f}, SCase{7, 11, true, 0.0f}})
    {
        SCOPED_TRACE(sCase.m_nResult);
        dvtest::SysApp().Clear();
        CTurningForce cForce;
        cForce.InitForCompute();
        cForce.m_nResultStep = 2;
        cForce.m_nResult = sCase.m_nResult;
        CSubDivNode& cNode = AddPlain();
        Set(cNode, S::REC_SEGMENTS_ACCURACY, 11);
        LinkForce(cNode, cForce);
        cNode.ComputeFrame();
        EXPECT_EQ(cForce.m_nCalls, sCase.m_nCalls);
        EXPECT_EQ(cNode.m_bValidPosition.load(), sCase.m_bPlaced);
        if (sCase.m_bPlaced)
        {
            ASSERT_EQ(cNode.m_vSpine.size(), 11u);
            // Turned along +X after the third point, the spine runs 2 x 8 further that way.
            EXPECT_NEAR(cNode.m_vSpine.back().m_vPosition.x, sCase.m_fEndX, c_fTolerance);
        }
        else
        {
            EXPECT_TRUE(cNode.m_vSpine.empty());
        }
        EXPECT_EQ(dvtest::SysApp().Contains("Invalid collision type"), sCase.m_nResult == 7);
        cNode.m_vForceOffsetProperties.clear();
    }
}

// A spine with forces is walked apart from one without: a force of no strength that never collides leaves
// a disturbed, jinking, rolling and returning spine byte for byte as it is without the force, whether the
// jink frequency's curve is a recognised shape or one read through its table (which the walk without
// forces reads for all its points before it starts).
TEST_F(SubDivSpine, AForceOfNoStrengthLeavesTheSpineAsWithoutForces)
{
    struct SCase
    {
        const char* m_pName;
        // PRESET_CUSTOM for a rising straight curve that is no recognised shape.
        OrlBezierSpline::EPreset m_eJinkFrequency;
    };
    const SCase aCases[] = {
        {"jink frequency of a recognised shape", OrlBezierSpline::PRESET_MAX},
        {"jink frequency read through its table", OrlBezierSpline::PRESET_CUSTOM},
    };
    OrlBezierSpline* pRoll = m_cGenerator.GetProfileCurveForDerivedProperty(S::REC_SPINE_ROLL);
    OrlBezierSpline* pJinks = m_cGenerator.GetProfileCurveForDerivedProperty(S::REC_SPINE_JINK_FREQUENCY);
    ASSERT_NE(pRoll, nullptr);
    ASSERT_NE(pJinks, nullptr);
    pRoll->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        if (sCase.m_eJinkFrequency == OrlBezierSpline::PRESET_CUSTOM)
        {
            *pJinks = OrlBezierSpline::Curve(0.2f, 0.0f, 1.0f, 0.0f);
            ASSERT_EQ(pJinks->GetShortCut(), 0);
        }
        else
        {
            pJinks->SelectPreset(sCase.m_eJinkFrequency);
        }
        CTurningForce cForce;
        cForce.InitForCompute();
        CSubDivNode& cNode = AddPlain();
        Set(cNode, S::REC_SEGMENTS_ACCURACY, 40);
        Set(cNode, S::REC_SPINE_DISTURBANCE, 0.6f);
        Set(cNode, S::REC_SPINE_JINK_AMOUNT, 0.7f);
        Set(cNode, S::REC_SPINE_JINK_FREQUENCY, 0.9f);
        Set(cNode, S::REC_SPINE_RETURN, 0.3f);
        Set(cNode, S::REC_SPINE_ROLL, 0.4f);
        cNode.ComputeFrame();
        ASSERT_EQ(cNode.m_vSpine.size(), 40u);
        const std::vector<unsigned char> vFree = dvsubdivtest::SpineBytes(cNode.m_vSpine);

        CNode::SForceOffsetProperty sLink;
        sLink.m_pForce = &cForce;
        sLink.m_bEnabledOnGenerator = true;
        sLink.m_fStrength = 0.0f;
        cNode.m_vForceOffsetProperties.push_back(sLink);
        cNode.ComputeFrame();
        EXPECT_EQ(cForce.m_nCalls, 40) << "the force was asked at every point";
        EXPECT_EQ(dvsubdivtest::SpineBytes(cNode.m_vSpine), vFree);
        cNode.m_vForceOffsetProperties.clear();
    }
}

// The frame pass of a list of nodes gives every node what its own frame pass gives it, byte for byte,
// with the same reports in the same order, whatever the mix: walks without forces of different lengths
// that go side by side (eight or four at a time, then the rest), a node with a force, one without length,
// one that is not placed, one whose walk runs into values that are not numbers, one on a sub-division
// parent and one held to the point cap; on one thread over the whole list, and on 16 threads each over its
// share.
TEST_F(SubDivSpine, AListOfNodesGetsWhatEachNodeGetsAlone)
{
    const float fMax = std::numeric_limits<float>::max();
    struct SCase
    {
        int m_nAccuracy;
        float m_fDisturbance;
        float m_fJinks;
        float m_fReturn;
        float m_fRoll;
        // 0: a plain node on the cage; 1: with a force; 2: on a sub-division parent; 3: without length.
        int m_nKind;
    };
    const SCase aCases[] = {
        {40, 0.6f, 0.7f, 0.3f, 0.4f, 0},      {17, 0.3f, 0.0f, 0.0f, 0.0f, 0},
        {30, 0.5f, 0.4f, 0.2f, 0.1f, 1},      {63, 0.2f, 0.0f, 0.1f, 0.1f, 0},
        {100, 0.8f, 0.9f, 0.0f, 0.3f, 0},     {20, 0.4f, 0.0f, 0.0f, 0.2f, 2},
        {2, 0.5f, 0.5f, 0.5f, 0.5f, 0},       {10, 0.3f, 0.0f, 0.0f, 0.0f, 3},
        {55, fMax, 0.2f, 0.1f, 0.0f, 0},      {33, 0.0f, 0.0f, 0.0f, 0.2f, 0},
        {5000000, 0.1f, 0.3f, 0.0f, 0.0f, 0}, {12, 0.7f, 0.0f, 0.4f, 0.0f, 0},
        {80, 0.5f, 0.6f, 0.0f, 0.25f, 0},
    };
    OrlBezierSpline* pRoll = m_cGenerator.GetProfileCurveForDerivedProperty(S::REC_SPINE_ROLL);
    ASSERT_NE(pRoll, nullptr);
    pRoll->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    CQuadParent& cQuadParent = AddQuadParent();
    // The table ten times over with other seeds and lengths, so that every thread's share holds several
    // walks; one node on the sub-division parent, and a force of its own for every node with one.
    constexpr int c_nRounds = 10;
    std::vector<std::unique_ptr<CTurningForce>> vForces;
    std::vector<CSubDivNode*> vNodes;
    int nSeed = 1;
    for (int nRound = 0; nRound < c_nRounds; ++nRound)
    {
        for (const SCase& sCase : aCases)
        {
            const bool bOnQuadParent = sCase.m_nKind == 2 && nRound == 0;
            CSubDivNode& cNode = AddPlain(bOnQuadParent ? &cQuadParent : nullptr);
            // The point cap once; a long walk in the other rounds.
            const bool bCapped = sCase.m_nAccuracy > S::c_nMaxSpinePoints;
            Set(cNode, S::REC_SEGMENTS_ACCURACY, bCapped && nRound > 0 ? 300 : sCase.m_nAccuracy);
            Set(cNode, S::REC_SPINE_DISTURBANCE, sCase.m_fDisturbance);
            Set(cNode, S::REC_SPINE_JINK_AMOUNT, sCase.m_fJinks);
            Set(cNode, S::REC_SPINE_JINK_FREQUENCY, sCase.m_fJinks);
            Set(cNode, S::REC_SPINE_RETURN, sCase.m_fReturn);
            Set(cNode, S::REC_SPINE_ROLL, sCase.m_fRoll);
            Set(cNode, S::REC_SPINE_LENGTH,
                sCase.m_nKind == 3 ? 0.0f : 10.0f + 0.25f * static_cast<float>(nSeed));
            cNode.AddPropertiesIfNecessary();
            cNode.GetNodeEditProperty(S::REC_SPINE_PERTURBANCE_SEED)->SetAsInt(100 * nSeed++);
            cNode.InvokeCalculate();
            if (sCase.m_nKind == 1)
            {
                vForces.push_back(std::make_unique<CTurningForce>());
                vForces.back()->InitForCompute();
                CNode::SForceOffsetProperty sLink;
                sLink.m_pForce = vForces.back().get();
                sLink.m_bEnabledOnGenerator = true;
                sLink.m_fStrength = 0.0f;
                cNode.m_vForceOffsetProperties.push_back(sLink);
            }
            vNodes.push_back(&cNode);
        }
    }

    struct SResult
    {
        std::vector<unsigned char> m_vBytes;
        bool m_bPlaced = false;
        float m_fLength = 0.0f;
    };
    const auto Results = [&vNodes]()
    {
        std::vector<SResult> vResults;
        for (CSubDivNode* pNode : vNodes)
        {
            vResults.push_back({dvsubdivtest::SpineBytes(pNode->m_vSpine), pNode->m_bValidPosition.load(),
                                pNode->m_fLength});
            // The next pass starts from nothing, so that it must write every byte itself.
            pNode->m_vSpine.clear();
            pNode->m_fLength = -1.0f;
        }
        return vResults;
    };
    const auto Expect = [&](const std::vector<SResult>& vResults, const std::vector<SResult>& vAlone)
    {
        ASSERT_EQ(vResults.size(), vAlone.size());
        for (std::size_t j = 0; j < vResults.size(); ++j)
        {
            SCOPED_TRACE(j);
            EXPECT_EQ(vResults[j].m_bPlaced, vAlone[j].m_bPlaced);
            EXPECT_EQ(vResults[j].m_fLength, vAlone[j].m_fLength);
            EXPECT_TRUE(vResults[j].m_vBytes == vAlone[j].m_vBytes);
        }
    };

    ClearReports();
    for (CSubDivNode* pNode : vNodes)
    {
        pNode->ComputeFrame();
    }
    const std::vector<int> vAloneReports = Reports();
    const std::vector<SResult> vAlone = Results();
    // The mix is what it says: distinct walks, the node without length and the one that ran into values
    // that are not numbers left unplaced, the node on the sub-division parent placed.
    for (std::size_t j = 0; j < vAlone.size(); ++j)
    {
        for (std::size_t k = 0; k < j; ++k)
        {
            EXPECT_TRUE(vAlone[j].m_vBytes.empty() || vAlone[j].m_vBytes != vAlone[k].m_vBytes) << j << k;
        }
    }
    const std::size_t uiCases = std::size(aCases);
    for (std::size_t j = 0; j < vAlone.size(); ++j)
    {
        const std::size_t uiCase = j % uiCases;
        EXPECT_EQ(vAlone[j].m_bPlaced, uiCase != 7 && uiCase != 8) << j;
    }
    EXPECT_EQ(std::count(vAloneReports.begin(), vAloneReports.end(), 112), 1);

    ClearReports();
    CSubDivNode::ComputeFrames(vNodes.data(), vNodes.size());
    EXPECT_EQ(Reports(), vAloneReports);
    Expect(Results(), vAlone);

    // 16 threads, each over its share of the list in order.
    const int nThreads = 16;
    const auto nCount = static_cast<int>(vNodes.size());
#pragma omp parallel for schedule(static, 1) num_threads(nThreads)
    for (int t = 0; t < nThreads; ++t)
    {
        const int nBegin = nCount * t / nThreads;
        const int nEnd = nCount * (t + 1) / nThreads;
        CSubDivNode::ComputeFrames(vNodes.data() + nBegin, static_cast<std::size_t>(nEnd - nBegin));
    }
    Expect(Results(), vAlone);
}

// The model's frame pass of a generator's nodes, through the template, gives every node what its own
// ComputeFrameOnly gives it: nodes whose pass is not due (clean or pruned) keep their spines and marks,
// and the others get the spine and the marks of a pass done alone.
TEST_F(SubDivSpine, TheModelsFramePassOfAListSkipsNodesNotDueAndMarksTheOthers)
{
    std::vector<CSubDivNode*> vNodes;
    for (int j = 0; j < 41; ++j)
    {
        CSubDivNode& cNode = AddPlain();
        Set(cNode, S::REC_SEGMENTS_ACCURACY, 10 + 7 * (j % 9));
        Set(cNode, S::REC_SPINE_DISTURBANCE, 0.1f * static_cast<float>(j % 5));
        Set(cNode, S::REC_SPINE_JINK_AMOUNT, 0.3f);
        Set(cNode, S::REC_SPINE_LENGTH, 10.0f + 0.5f * static_cast<float>(j));
        cNode.AddPropertiesIfNecessary();
        cNode.GetNodeEditProperty(S::REC_SPINE_PERTURBANCE_SEED)->SetAsInt(37 * j + 1);
        cNode.InvokeCalculate();
        vNodes.push_back(&cNode);
    }
    // Every third node is clean, every seventh pruned; the others' passes are due.
    const auto Prepare = [&vNodes]()
    {
        for (std::size_t j = 0; j < vNodes.size(); ++j)
        {
            CSubDivNode& cNode = *vNodes[j];
            cNode.m_vSpine = dvsubdivtest::StraightSamples(3, 1.0f, 1.0f);
            cNode.m_bFrameDirty.store(j % 3 != 1);
            cNode.m_bPruned.store(j % 7 == 4);
            cNode.m_bSkinDirty.store(false);
            cNode.m_bChildrenDirty.store(false);
            cNode.m_bHasSkin.store(true);
        }
    };
    const auto State = [&vNodes]()
    {
        std::vector<std::vector<unsigned char>> vState;
        for (CSubDivNode* pNode : vNodes)
        {
            std::vector<unsigned char> vBytes = dvsubdivtest::SpineBytes(pNode->m_vSpine);
            vBytes.push_back(pNode->m_bFrameDirty.load() ? 1 : 0);
            vBytes.push_back(pNode->m_bSkinDirty.load() ? 1 : 0);
            vBytes.push_back(pNode->m_bChildrenDirty.load() ? 1 : 0);
            vBytes.push_back(pNode->m_bHasSkin.load() ? 1 : 0);
            vState.push_back(std::move(vBytes));
        }
        return vState;
    };
    Prepare();
    ClearReports();
    for (CSubDivNode* pNode : vNodes)
    {
        pNode->ComputeFrameOnly();
    }
    const std::vector<int> vAloneReports = Reports();
    const std::vector<std::vector<unsigned char>> vAlone = State();
    // The mix is what it says: the skipped nodes kept their three samples, the others walked.
    for (std::size_t j = 0; j < vNodes.size(); ++j)
    {
        const bool bDue = j % 3 != 1 && j % 7 != 4;
        EXPECT_EQ(vNodes[j]->m_vSpine.size() != 3, bDue) << j;
    }

    Prepare();
    ClearReports();
    const std::vector<CNode*> vList(vNodes.begin(), vNodes.end());
    m_cTemplate.ComputeFramesOnly(vList);
    EXPECT_EQ(Reports(), vAloneReports);
    EXPECT_TRUE(State() == vAlone);
}

// The perturbance switch leaves the draws in place: a spine with it off is the spine of zero disturbance
// and jinks, point for point, and both differ from a disturbed one.
TEST_F(SubDivSpine, PerturbanceOffGivesTheSpineOfZeroDisturbance)
{
    const auto Spine = [&](bool bEnabled, float fDisturbance, float fJink)
    {
        CSubDivNode& cNode = AddPlain();
        Set(cNode, S::REC_SEGMENTS_ACCURACY, 30);
        Set(cNode, S::REC_SPINE_PERTURBANCE_ENABLED, bEnabled);
        Set(cNode, S::REC_SPINE_DISTURBANCE, fDisturbance);
        Set(cNode, S::REC_SPINE_JINK_AMOUNT, fJink);
        Set(cNode, S::REC_SPINE_JINK_FREQUENCY, 1.0f);
        Set(cNode, S::REC_SPINE_RETURN, 0.1f);
        cNode.ComputeFrame();
        return dvsubdivtest::SpineBytes(cNode.m_vSpine);
    };
    const std::vector<unsigned char> vOff = Spine(false, 0.8f, 0.9f);
    EXPECT_EQ(vOff, Spine(true, 0.0f, 0.0f));
    EXPECT_NE(vOff, Spine(true, 0.8f, 0.9f));
    EXPECT_EQ(Spine(true, 0.8f, 0.9f), Spine(true, 0.8f, 0.9f)) << "equal seeds, equal spines";
}

TEST_F(SubDivSpine, SamplesFollowTheLengthSegmentsAbsoluteOrRelative)
{
    CSubDivNode& cNode = AddPlain();
    Set(cNode, S::REC_SEGMENTS_ACCURACY, 11);
    Set(cNode, S::REC_SEGMENTS_ABSOLUTE_LENGTH, 4);
    Compute(cNode);
    // Four length segments: five samples.
    ASSERT_EQ(cNode.m_vSamples.size(), 5u);
    EXPECT_EQ(cNode.m_vSamples.front().m_fPercent, 0.0f);
    EXPECT_EQ(cNode.m_vSamples.back().m_fPercent, 1.0f);
    ExpectNear(cNode.m_vSamples.back().m_vPosition, OrlVec3(0.0f, 0.0f, 20.0f));
    EXPECT_NEAR(cNode.m_fSampledLength, 20.0f, c_fTolerance);
    EXPECT_NEAR(cNode.m_vSamples.back().m_fLength, 20.0f, c_fTolerance);
    EXPECT_EQ(cNode.m_vSamples[1].m_fRadius, 1.0f * cNode.m_vSamples[1].m_fRadius);
    EXPECT_TRUE(cNode.m_bHasSkin.load());

    // Relative: 0.04 segments per unit of length and per unit of the value, at least two.
    Set(cNode, S::REC_SEGMENTS_LENGTH_STYLE, 0);
    for (const auto& pairCase :
         {std::pair<float, std::size_t>{1.0f, 3u}, std::pair<float, std::size_t>{10.0f, 9u}})
    {
        Set(cNode, S::REC_SEGMENTS_RELATIVE_LENGTH, pairCase.first);
        Compute(cNode);
        EXPECT_EQ(cNode.m_vSamples.size(), pairCase.second) << pairCase.first;
    }
    // A relative value that asks for more than the node's budget is held to it.
    Set(cNode, S::REC_SEGMENTS_RELATIVE_LENGTH, 1.0e30f);
    Compute(cNode);
    EXPECT_LE(cNode.m_vSamples.size(), static_cast<std::size_t>(S::c_nMaxSpinePoints));
    EXPECT_GE(cNode.m_vSamples.size(), 2u);
    EXPECT_EQ(Count(113), 1);
    // Within the budget again: no report.
    ClearReports();
    Set(cNode, S::REC_SEGMENTS_RELATIVE_LENGTH, 10.0f);
    Compute(cNode);
    EXPECT_EQ(Count(113), 0);
}

// On a sub-division parent the samples start at the smooth join: two samples at f and e, then those at or
// above the cut.
// The sampled frames, against the matrices' own blend and Gram-Schmidt frame by frame: each sample's frame
// blended from its two raw points and made orthonormal, then five passes of the mean of its neighbours' frames
// made orthonormal again, the ends kept. Bit for bit, for counts of samples that leave every remainder of
// four frames worked side by side.
TEST_F(SubDivSpine, SampledFramesAreTheBlendedFramesSmoothedFiveTimes)
{
    const auto Blend = [](const OrlMatrix3& a, const OrlMatrix3& b, float t)
    {
        OrlMatrix3 mat(false);
        for (int i = 0; i < 9; ++i)
        {
            mat[i] = a[i] + (b[i] - a[i]) * t;
        }
        return mat;
    };
    CSubDivNode& cNode = AddPlain();
    Set(cNode, S::REC_SEGMENTS_ACCURACY, 13);
    Set(cNode, S::REC_SPINE_DISTURBANCE, 0.7f);
    Set(cNode, S::REC_SPINE_RETURN, 0.2f);
    for (int nSegments : {2, 3, 4, 5, 6, 7, 8, 9, 21})
    {
        SCOPED_TRACE(nSegments);
        Set(cNode, S::REC_SEGMENTS_ABSOLUTE_LENGTH, nSegments);
        Compute(cNode);
        const std::vector<CSpineVertex>& vSpine = cNode.m_vSpine;
        const std::vector<CSpineVertex>& vSamples = cNode.m_vSamples;
        ASSERT_EQ(vSamples.size(), static_cast<std::size_t>(nSegments + 1));
        const std::size_t m = vSpine.size();
        std::vector<OrlMatrix3> vExpected;
        for (const CSpineVertex& cSample : vSamples)
        {
            const float x = std::min(std::max(cSample.m_fPercent, 0.0f), 1.0f) * static_cast<float>(m - 1);
            const auto lo = static_cast<std::size_t>(x);
            const float w = x - static_cast<float>(lo);
            OrlMatrix3 mat =
                Blend(vSpine[std::min(lo, m - 1)].m_mFrame, vSpine[std::min(lo + 1, m - 1)].m_mFrame, w);
            mat.OrthoNormalize();
            vExpected.push_back(mat);
        }
        for (int nPass = 0; vExpected.size() > 2 && nPass < 5; ++nPass)
        {
            const std::vector<OrlMatrix3> vBefore = vExpected;
            for (std::size_t j = 1; j + 1 < vExpected.size(); ++j)
            {
                vExpected[j] = Blend(vBefore[j - 1], vBefore[j + 1], 0.5f);
                vExpected[j].OrthoNormalize();
            }
        }
        for (std::size_t j = 0; j < vSamples.size(); ++j)
        {
            for (int i = 0; i < 9; ++i)
            {
                EXPECT_EQ(vSamples[j].m_mFrame[i], vExpected[j][i]) << "sample " << j << ", value " << i;
            }
        }
    }
}

TEST_F(SubDivSpine, OnASubDivisionParentTheSamplesStartAtTheSmoothJoin)
{
    CQuadParent& cParent = AddQuadParent();
    CSubDivNode& cNode = AddPlain(&cParent);
    Set(cNode, S::REC_SEGMENTS_ABSOLUTE_LENGTH, 40);
    Set(cNode, S::REC_INTERSECTION_SMOOTH, 0.5f);
    Compute(cNode);
    ASSERT_GE(cNode.m_vSamples.size(), 3u);
    // Radius limit 0.85: a = 0.425, b = 0.85, e = 0.85 / 20, f = 0.425 / 20, cut = (e - f) / 2 + e.
    const float e = 0.85f / 20.0f;
    const float f = 0.425f / 20.0f;
    EXPECT_NEAR(cNode.m_vSamples[0].m_fPercent, f, 1e-6f);
    EXPECT_NEAR(cNode.m_vSamples[1].m_fPercent, e, 1e-6f);
    EXPECT_GE(cNode.m_vSamples[2].m_fPercent, (e - f) * 0.5f + e);
    EXPECT_EQ(cNode.m_vSamples.size(), 2u + 38u) << "the samples at 0, 1/40 and 2/40 fall below the cut";

    // A join longer than the spine is held to its end.
    Set(cNode, S::REC_INTERSECTION_SMOOTH, 1000.0f);
    Compute(cNode);
    ASSERT_FALSE(cNode.m_vSamples.empty());
    for (const CSpineVertex& cSample : cNode.m_vSamples)
    {
        EXPECT_LE(cSample.m_fPercent, 1.0f);
        EXPECT_LE(cSample.m_vPosition.z, 25.0f + c_fTolerance);
    }
    // A spine of no length has no join to divide by: the node gets no place.
    cNode.m_fLength = 0.0f;
    cNode.SampleSpine();
    EXPECT_TRUE(cNode.m_vSamples.empty());
    EXPECT_FALSE(cNode.m_bValidPosition.load());
}

TEST_F(SubDivSpine, ChildrenFindTheirAnchorsAlongTheSampledSpine)
{
    CSubDivNode& cNode = AddPlain();
    cNode.m_vSamples = dvsubdivtest::StraightSamples(5, 8.0f, 2.0f);
    cNode.m_fStartDistance = 3.0f;
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matAttachment(true);
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    CNode::SWeldHints sHints;
    ASSERT_TRUE(cNode.ComputeAnchorPoint(0.6f, 0.25f, -1, vecPosition, matFrame, matAttachment, fDistance,
                                         fLimit, &sHints, 0, nullptr, false));
    ExpectNear(vecPosition, OrlVec3(0.0f, 0.0f, 4.8f));
    EXPECT_NEAR(fDistance, 7.8f, c_fTolerance);
    EXPECT_NEAR(fLimit, 1.7f, c_fTolerance);
    ExpectNear(matFrame.Column(0), OrlVec3(0.0f, 1.0f, 0.0f));
    ExpectNear(matAttachment.Column(0), OrlVec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(sHints.m_uiSampleIndex, 2u);
    EXPECT_NEAR(sHints.m_fDistancePastSample, 0.8f, c_fTolerance);

    // Percent 0 gives the first sample; a percent beyond the last gives no anchor.
    ASSERT_TRUE(cNode.ComputeAnchorPoint(0.0f, 0.0f, -1, vecPosition, matFrame, matAttachment, fDistance,
                                         fLimit, nullptr, 0, nullptr, false));
    ExpectNear(vecPosition, OrlVec3(0.0f, 0.0f, 0.0f));
    vecPosition = OrlVec3(9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(cNode.ComputeAnchorPoint(1.5f, 0.0f, -1, vecPosition, matFrame, matAttachment, fDistance,
                                          fLimit, nullptr, 0, nullptr, false));
    ExpectNear(vecPosition, OrlVec3(9.0f, 9.0f, 9.0f));

    // The sink moves the anchor back along the second sample's direction.
    cNode.m_fSink = 0.5f;
    ASSERT_TRUE(cNode.ComputeAnchorPoint(0.5f, 0.0f, -1, vecPosition, matFrame, matAttachment, fDistance,
                                         fLimit, nullptr, 0, nullptr, false));
    ExpectNear(vecPosition, OrlVec3(0.0f, 0.0f, 3.5f));

    float fSecond = -5.0f;
    EXPECT_NEAR(cNode.GetRadiusLimitFromPosition(0.5f, 0, fSecond), 1.7f, c_fTolerance);
    EXPECT_NEAR(fSecond, 0.85f, c_fTolerance);
}

// A child's thread asks an empty spine for its radius limit: the answer is 0 and nothing of the node is
// written.
TEST_F(SubDivSpine, AnEmptySpineAnswersNoRadiusLimitAndWritesNothing)
{
    CSubDivNode& cNode = AddPlain();
    cNode.m_fRadiusLimit = 0.75f;
    cNode.m_fSecondRadiusLimit = 0.5f;
    float fSecond = -5.0f;
    EXPECT_EQ(cNode.GetRadiusLimitFromPosition(0.5f, 0, fSecond), 0.0f);
    EXPECT_EQ(fSecond, -5.0f);
    EXPECT_EQ(cNode.m_fRadiusLimit, 0.75f);
    EXPECT_EQ(cNode.m_fSecondRadiusLimit, 0.5f);
}

// A node's own edits travel with its document element: reloaded, the node grows the same spine, samples and
// wind records.
TEST_F(SubDivSpine, ANodeReloadedFromItsElementGrowsTheSameSpine)
{
    const auto Make = [&]() -> CSubDivNode&
    {
        CSubDivNode& cNode = AddPlain();
        Set(cNode, S::REC_SEGMENTS_ACCURACY, 20);
        Set(cNode, S::REC_SPINE_DISTURBANCE, 0.5f);
        Set(cNode, S::REC_WIND_APPLY, true);
        return cNode;
    };
    const auto Bytes = [](CSubDivNode& cNode)
    {
        cNode.ComputeFrame();
        cNode.ComputeSkin();
        std::vector<unsigned char> vBytes = dvsubdivtest::SpineBytes(cNode.m_vSpine);
        const std::vector<unsigned char> vSamples = dvsubdivtest::SpineBytes(cNode.m_vSamples);
        vBytes.insert(vBytes.end(), vSamples.begin(), vSamples.end());
        return vBytes;
    };
    CSubDivNode& cNode = Make();
    const std::vector<unsigned char> vPlain = Bytes(cNode);
    cNode.AddPropertiesIfNecessary();
    cNode.GetNodeEditProperty(S::REC_SPINE_PERTURBANCE_SEED)->SetAsInt(1234);
    cNode.GetNodeEditProperty(S::REC_SPINE_ROLL)->SetAsDouble(0.25);
    cNode.InvokeCalculate();
    const std::vector<unsigned char> vEdited = Bytes(cNode);
    ASSERT_NE(vEdited, vPlain);
    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    cNode.Save(&cXml);
    OrlMasterXMLInterface cRead;
    ASSERT_TRUE(cRead.LoadDataFromString(cXml.SaveDataToString()));
    CSubDivNode& cLoaded = Make();
    cLoaded.Load(&cRead);
    EXPECT_EQ(Bytes(cLoaded), vEdited);
}

// A model of cages with many sub-division nodes each: the spines, samples and wind records are the same on
// one and on sixteen threads, whole or sliced.
TEST(SubDivTree, ComputesTheSameSpinesOnAnyThreadCountWholeOrSliced)
{
    // Generators are seeded from the clock: every model gets the same seeds.
    const CModelServicesScope cClock(dvtest::ServicesWithFixedSeedClock<1700000000>());
    std::vector<unsigned char> vReference;
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
    };
    for (const SCase& sCase : {SCase{1, false}, SCase{16, false}, SCase{16, true}, SCase{1, true}})
    {
        SCOPED_TRACE(sCase.m_nThreads);
        omp_set_num_threads(sCase.m_nThreads);
        dvtest::SysApp().Clear();
        dvtest::CTestTreeBuilder cTree;
        CTreeModel& cModel = cTree.Model();
        cModel.SetComputeThreadCount(sCase.m_nThreads);
        cModel.SetUseQuantumComputing(sCase.m_bSliced);
        double dClock = 0.0;
        cModel.SetComputeClock(
            [&dClock]()
            {
                dClock += 0.01;
                return dClock;
            });
        auto* pCageTemplate = cTree.KeepTemplate(std::make_unique<dvsubdivtest::CTestCage>());
        auto* pTemplate = cTree.KeepTemplate(std::make_unique<CSubDivNode>());
        dvtest::CRowGenerator* pCages = cTree.AddRowGenerator(pCageTemplate, cModel.GetTreeGenerator(), 2);
        dvtest::CRowGenerator* pSubDivs = cTree.AddRowGenerator(pTemplate, pCages, 40);
        pSubDivs->GetDerivedProperty(S::REC_WIND_APPLY)->SetAsBool(true);
        pSubDivs->GetDerivedProperty(S::REC_SEGMENTS_ACCURACY)->SetAsInt(60);
        bool bDone = false;
        for (int nCall = 0; nCall < 10000 && !bDone; ++nCall)
        {
            bDone = cTree.Compute() && !cModel.IsComputeNeeded();
        }
        ASSERT_TRUE(bDone);
        std::vector<unsigned char> vBytes;
        const std::vector<CSubDivNode*> vNodes = cTree.TreeNodes<CSubDivNode>();
        ASSERT_EQ(vNodes.size(), 80u);
        std::size_t uiPlaced = 0;
        for (const CSubDivNode* pNode : vNodes)
        {
            uiPlaced += pNode->m_bValidPosition.load() ? 1u : 0u;
            for (const std::vector<CSpineVertex>* pList : {&pNode->m_vSpine, &pNode->m_vSamples})
            {
                const std::vector<unsigned char> vList = dvsubdivtest::SpineBytes(*pList);
                vBytes.insert(vBytes.end(), vList.begin(), vList.end());
            }
        }
        EXPECT_EQ(uiPlaced, 80u);
        if (vReference.empty())
        {
            vReference = vBytes;
        }
        EXPECT_TRUE(vBytes == vReference) << "sliced " << sCase.m_bSliced;
    }
    omp_set_num_threads(4);
}
} // namespace
