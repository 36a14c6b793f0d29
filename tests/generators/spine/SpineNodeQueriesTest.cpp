/*
 * Checks the questions other code can put to a finished spine: which samples surround a percent,
 * where an anchor or handle sits, which part lies nearest a point, and whether a spot passes a
 * mask. Most tests fill a node with straight, evenly spaced samples, so that each expected number
 * can be worked out by hand. Output arguments often start with odd values, which shows whether a
 * call wrote them or left them alone. The mask tests replace the node's ray test with a fixed
 * answer, so no surface geometry is needed there.
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeRecords.h"

#include "framework/OrlImage.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using spinetest::Sample;
using spinetest::SpineFixture;
using spinetest::Straight;

constexpr float c_fTolerance = 1e-5f;

TEST(SpineSearch, APercentFindsTheFirstSampleAtOrAboveIt)
{
    // Percents 0, 0.25, 0.5, 0.75, 1.
    const std::vector<CSpineVertex> vSamples = Straight(5);
    struct SCase
    {
        float m_fPercent;
        bool m_bFound;
        int m_nLower;
        int m_nUpper;
        float m_fBlend;
    };
    // 0.4 lies between the samples at 0.25 and 0.5, and (0.4 - 0.25) / 0.25 gives the blend 0.6. A
    // percent that hits a sample has that sample as its upper one with blend 1. At or below 0 both
    // indices are 0, while anything above 1 is not found. The last case sits a rounding step below
    // 0.75 and must still land on sample 3 with a blend of about 1.
    const SCase asCases[] = {
        {0.5f, true, 1, 2, 1.0f},          {0.4f, true, 1, 2, 0.6f}, {0.0f, true, 0, 0, 1.0f},
        {-0.3f, true, 0, 0, 1.0f},         {1.0f, true, 3, 4, 1.0f}, {1.01f, false, 0, 0, 0.0f},
        {0.75f - 5e-8f, true, 2, 3, 1.0f},
    };
    for (const SCase& sCase : asCases)
    {
        int nLower = -1;
        int nUpper = -1;
        float t = -1.0f;
        ASSERT_EQ(sCase.m_bFound, CSpineNode::SearchSamples(vSamples, sCase.m_fPercent, nLower, nUpper, t))
            << sCase.m_fPercent;
        // After a failed search the indices and the blend are not checked, so callers should not
        // count on them.
        if (sCase.m_bFound)
        {
            EXPECT_EQ(sCase.m_nLower, nLower) << sCase.m_fPercent;
            EXPECT_EQ(sCase.m_nUpper, nUpper) << sCase.m_fPercent;
            EXPECT_NEAR(sCase.m_fBlend, t, 1e-5f) << sCase.m_fPercent;
        }
    }
    int nLower = 0;
    int nUpper = 0;
    float t = 0.0f;
    EXPECT_FALSE(CSpineNode::SearchSamples({}, 0.0f, nLower, nUpper, t));

    OrlVec3 vecPosition(9.0f, 9.0f, 9.0f);
    EXPECT_TRUE(CSpineNode::QuickFindSpinePoint(vSamples, vecPosition, 0.6f));
    // 0.6 is 0.4 of the way from the sample at 0.5 (z 2) to the one at 0.75 (z 3), hence 2.4.
    EXPECT_NEAR(2.4f, vecPosition.z, c_fTolerance);
}

class SpineQueries : public SpineFixture
{
protected:
    // The unturned anchor at fPercent on the first choice (no hints, no child generator): its position and
    // attachment frame, its distance along the spine and its radius limit; false when none is found.
    static bool AnchorAt(CSpineNode& cNode, float fPercent, OrlVec3& vecPosition, OrlMatrix3& matFrame,
                         float& fDistance, float& fLimit)
    {
        OrlMatrix3 matOrientation;
        return cNode.ComputeAnchorPoint(fPercent, 0.0f, 0, vecPosition, matOrientation, matFrame, fDistance,
                                        fLimit, nullptr, 0, nullptr, false);
    }
};

TEST_F(SpineQueries, BeyondTheForkOddChoicesGoRightAndEvenOnesLeft)
{
    CSpineNode& cNode = AddSpine();
    cNode.SetBifurcated(true);
    // Choices matter only past this percent: 0.75 is looked up in a side part, 0.25 in the main
    // one.
    cNode.m_fBifurcationSpot = 0.5f;
    // The three parts start at z 0, 10 and 20, so the z of a found sample tells which part it came
    // from.
    std::vector<CSpineVertex> vLeft = Straight(3, 1.0f, 10.0f);
    std::vector<CSpineVertex> vRight = Straight(3, 1.0f, 20.0f);
    Fill(cNode, Straight(3), vLeft, vRight);
    for (const unsigned int uiChoice : {6u, 7u})
    {
        const CSpineVertex* pUpper = nullptr;
        const CSpineVertex* pLower = nullptr;
        float t = 0.0f;
        CNode::SWeldHints sHints;
        CSpineNode::EParts ePart = CSpineNode::PART_MAIN;
        ASSERT_TRUE(cNode.FindPointOnSpine(0.75f, pUpper, pLower, t, &sHints, uiChoice, &ePart));
        EXPECT_EQ(uiChoice == 7 ? CSpineNode::PART_RIGHT : CSpineNode::PART_LEFT, ePart);
        EXPECT_EQ(static_cast<int>(ePart), sHints.m_nPart);
        // The percent is used in the side part as it is, not stretched to the part's own range.
        // 0.75 falls halfway between that part's samples at 0.5 and 1, so the lower one is sample
        // 1, at z 20 + 1 or 10 + 1, and the spot is 0.5 past it.
        EXPECT_FLOAT_EQ(uiChoice == 7 ? 21.0f : 11.0f, pLower->m_vPosition.z);
        EXPECT_EQ(1u, sHints.m_uiSampleIndex);
        EXPECT_NEAR(0.5f, sHints.m_fDistancePastSample, c_fTolerance);
    }
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 0.0f;
    CNode::SWeldHints sHints;
    // No part has this number, so the 0 below proves that the hint was written. Choice 7 is odd,
    // yet below the fork it stays on the main part.
    sHints.m_nPart = 9;
    ASSERT_TRUE(cNode.FindPointOnSpine(0.25f, pUpper, pLower, t, &sHints, 7));
    EXPECT_EQ(0, sHints.m_nPart);
    EXPECT_FLOAT_EQ(1.0f, pUpper->m_vPosition.z);
}

TEST_F(SpineQueries, AnAnchorTurnsItsFrameByTheAngleAndAddsTheStartDistance)
{
    CSpineNode& cNode = AddSpine();
    cNode.m_fStartDistance = 5.0f;
    std::vector<CSpineVertex> vSamples = Straight(3);
    // At 0.25 the spot is halfway between samples 0 and 1, so radii 1 and 2 blend to 1.5.
    vSamples[1].m_fRadius = 2.0f;
    Fill(cNode, vSamples);
    OrlVec3 vecPosition;
    OrlMatrix3 matOrientation;
    OrlMatrix3 matAttachment;
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    ASSERT_TRUE(cNode.ComputeAnchorPoint(0.25f, 0.25f, 0, vecPosition, matOrientation, matAttachment,
                                         fDistance, fLimit, nullptr, 0, nullptr, false));
    EXPECT_NEAR(0.5f, vecPosition.z, c_fTolerance);
    // The start distance 5 plus 0.5 along the spine. The position above does not include the start
    // distance.
    EXPECT_NEAR(5.5f, fDistance, c_fTolerance);
    EXPECT_NEAR(0.85f * 1.5f, fLimit, c_fTolerance);
    // A quarter turn puts the X axis where the Y axis was.
    EXPECT_NEAR(0.0f, (matAttachment.Column(0) - OrlVec3(0.0f, 1.0f, 0.0f)).Length(), c_fTolerance);
    EXPECT_NEAR(0.0f, (matAttachment.Column(1) - OrlVec3(-1.0f, 0.0f, 0.0f)).Length(), c_fTolerance);
    // With no hints and no child generator in the call, the two frames come out equal.
    EXPECT_EQ(matAttachment, matOrientation);

    // With the flag and no branch the limit is -1, but the anchor is still found.
    Set(cNode, CSpineNode::REC_GEOMETRY_BRANCH, false);
    EXPECT_TRUE(cNode.ComputeAnchorPoint(0.25f, 0.0f, 0, vecPosition, matOrientation, matAttachment,
                                         fDistance, fLimit, nullptr, 0, nullptr, true));
    EXPECT_FLOAT_EQ(-1.0f, fLimit);
    float fSecond = 0.0f;
    // This query gives the same -1 for a node without a branch, though it is passed no flag.
    EXPECT_FLOAT_EQ(-1.0f, cNode.GetRadiusLimitFromPosition(0.25f, 0, fSecond));

    Set(cNode, CSpineNode::REC_GEOMETRY_BRANCH, true);
    vSamples[1].m_fBaseRadius = 4.0f;
    Fill(cNode, vSamples);
    EXPECT_NEAR(0.85f * 1.5f, cNode.GetRadiusLimitFromPosition(0.25f, 0, fSecond), c_fTolerance);
    // The second value blends the base radii the same way: 1 and 4 give 2.5, which is then scaled
    // by 0.85 like the first.
    EXPECT_NEAR(0.85f * 2.5f, fSecond, c_fTolerance);
    // Past the spine's end the limit is 0, which callers can tell from the -1 for a missing
    // branch.
    EXPECT_FLOAT_EQ(0.0f, cNode.GetRadiusLimitFromPosition(2.0f, 0, fSecond));
}

TEST_F(SpineQueries, AnchorsAndProfileHandlesSinkAlongTheMainPartsSecondFrame)
{
    CSpineNode& cNode = AddSpine();
    std::vector<CSpineVertex> vSamples = Straight(3);
    vSamples[1].m_fRadius = 2.0f;
    // The second sample's Z axis points along +X, so that the sink is told from a sink along the blended
    // frame or along another sample's frame.
    vSamples[1].m_mFrame = OrlMatrix3::Rotation(OrlVec3(0.0f, 1.0f, 0.0f), 90.0f);
    Fill(cNode, vSamples);
    // At 0.25 the surrounding samples are 0 and 1, and the sink follows the frame of the upper
    // one.
    const OrlVec3 vecSinkAxis = vSamples[1].m_mFrame.Column(2);
    ASSERT_NEAR(1.0f, vecSinkAxis.x, c_fTolerance);

    for (const float fSink : {0.0f, 0.5f, -2.0f})
    {
        cNode.SetSink(fSink);
        // A sink of 0.5 moves the spot (0, 0, 0.5) to (-0.5, 0, 0.5), and a sink of -2 pushes it
        // out to (2, 0, 0.5).
        const OrlVec3 vecExpected = OrlVec3(0.0f, 0.0f, 0.5f) - vecSinkAxis * fSink;

        OrlVec3 vecAnchor;
        OrlMatrix3 matAnchor;
        float fDistance = 0.0f;
        float fLimit = 0.0f;
        ASSERT_TRUE(AnchorAt(cNode, 0.25f, vecAnchor, matAnchor, fDistance, fLimit)) << fSink;
        EXPECT_NEAR(0.0f, (vecAnchor - vecExpected).Length(), c_fTolerance) << fSink;
        // The sink moves the place, not its distance along the spine or its radius limit.
        EXPECT_NEAR(0.5f, fDistance, c_fTolerance) << fSink;
        EXPECT_NEAR(0.85f * 1.5f, fLimit, c_fTolerance) << fSink;

        OrlVec3 vecHandle;
        OrlMatrix3 matHandle;
        int nKind = 0;
        float fRadius = 0.0f;
        ASSERT_TRUE(cNode.ComputeProfileHandle(0.25f, vecHandle, matHandle, 0, nKind, fRadius));
        EXPECT_EQ(14, nKind);
        EXPECT_NEAR(0.0f, (vecHandle - vecExpected).Length(), c_fTolerance) << fSink;
        // The handle must use the anchor's frame as well as its place, so that both stay together
        // whatever the sink.
        EXPECT_NEAR(0.0f, (matHandle.Column(0) - matAnchor.Column(0)).Length(), c_fTolerance) << fSink;
        EXPECT_NEAR(0.0f, (matHandle.Column(2) - matAnchor.Column(2)).Length(), c_fTolerance) << fSink;
    }

    // A handle past the spine's end is not found and writes no place.
    OrlVec3 vecHandle(1.0f, 2.0f, 3.0f);
    OrlMatrix3 matHandle;
    int nKind = 0;
    float fRadius = 7.0f;
    EXPECT_FALSE(cNode.ComputeProfileHandle(2.0f, vecHandle, matHandle, 0, nKind, fRadius));
    EXPECT_EQ(OrlVec3(1.0f, 2.0f, 3.0f), vecHandle);
    EXPECT_FLOAT_EQ(7.0f, fRadius);
}

TEST_F(SpineQueries, ANodeWithoutLevelsFindsNothing)
{
    // Fill is not called here, so the node has no level to search.
    CSpineNode& cNode = AddSpine();
    OrlVec3 vecPosition(1.0f, 2.0f, 3.0f);
    OrlMatrix3 matOrientation;
    OrlMatrix3 matAttachment;
    float fDistance = 7.0f;
    float fLimit = 7.0f;
    EXPECT_FALSE(cNode.ComputeAnchorPoint(0.5f, 0.0f, 0, vecPosition, matOrientation, matAttachment,
                                          fDistance, fLimit, nullptr, 0, nullptr, false));
    // The position and distance keep their starting values, so a caller has to test the result
    // before using them.
    EXPECT_EQ(OrlVec3(1.0f, 2.0f, 3.0f), vecPosition);
    EXPECT_FLOAT_EQ(7.0f, fDistance);
    // This query has no way to report failure and answers 0, the same number as the spine's start.
    EXPECT_FLOAT_EQ(0.0f, cNode.GetAnchorPercentFromPosition(OrlVec3(0.0f, 0.0f, 0.0f)));
}

TEST(SpineClosestPoint, TheNearestSegmentGivesThePercent)
{
    OrlVec3 vecClosest(9.0f, 9.0f, 9.0f);
    float fPercent = 0.0f;
    // A single sample makes no segment to measure against: the percent becomes -1 and the point is
    // left as it was.
    CSpineNode::FindClosestPointOnSpine(OrlVec3(1.0f, 0.0f, 0.0f), Straight(1), vecClosest, fPercent);
    EXPECT_FLOAT_EQ(-1.0f, fPercent);
    EXPECT_EQ(OrlVec3(9.0f, 9.0f, 9.0f), vecClosest);

    CSpineNode::FindClosestPointOnSpine(OrlVec3(3.0f, 0.0f, 2.5f), Straight(5), vecClosest, fPercent);
    EXPECT_NEAR(2.5f, vecClosest.z, c_fTolerance);
    // The spine is 4 long, so z 2.5 gives 2.5 / 4 = 0.625. The distance of 3 to the side does not
    // count.
    EXPECT_NEAR(0.625f, fPercent, c_fTolerance);
    CSpineNode::FindClosestPointOnSpine(OrlVec3(0.0f, 0.0f, 9.0f), Straight(5), vecClosest, fPercent);
    // The point lies beyond the last sample at z 4, so the answer is held at the end.
    EXPECT_NEAR(1.0f, fPercent, c_fTolerance);

    // Samples at equal distances along the spine still give a finite percent.
    std::vector<CSpineVertex> vSamples = Straight(2);
    // The two positions still differ, but the recorded length between them is 0, so dividing by it
    // would not give a finite number. The point halfway between the samples must still give 0.5.
    vSamples[1].m_fLength = vSamples[0].m_fLength;
    CSpineNode::FindClosestPointOnSpine(OrlVec3(0.0f, 0.0f, 0.5f), vSamples, vecClosest, fPercent);
    EXPECT_TRUE(std::isfinite(fPercent));
    EXPECT_NEAR(0.5f, fPercent, c_fTolerance);
}

TEST_F(SpineQueries, TheAnchorPercentOfAForkedNodeComesFromTheNearestPart)
{
    CSpineNode& cNode = AddSpine();
    cNode.SetBifurcated(true);
    std::vector<CSpineVertex> vLeft = Straight(3, 1.0f, 4.0f);
    std::vector<CSpineVertex> vRight = Straight(3, 1.0f, 4.0f);
    // The side parts are moved to x -2 and 2, away from the main part at x 0, so that each query
    // has one clear winner.
    for (CSpineVertex& cSample : vLeft)
    {
        cSample.m_vPosition.x = -2.0f;
    }
    for (CSpineVertex& cSample : vRight)
    {
        cSample.m_vPosition.x = 2.0f;
    }
    Fill(cNode, Straight(5), vLeft, vRight);
    CSpineNode::EParts ePart = CSpineNode::PART_MAIN;
    // The point is 0.5 from the right part, 4.5 from the left one and more than 2 from the main
    // part's end at z 4. The part comes back through the second argument.
    cNode.GetAnchorPercentFromPosition(OrlVec3(2.5f, 0.0f, 5.0f), ePart);
    EXPECT_EQ(CSpineNode::PART_RIGHT, ePart);
    cNode.GetAnchorPercentFromPosition(OrlVec3(-2.5f, 0.0f, 5.0f), ePart);
    EXPECT_EQ(CSpineNode::PART_LEFT, ePart);
    cNode.GetAnchorPercentFromPosition(OrlVec3(0.1f, 0.0f, 1.0f), ePart);
    EXPECT_EQ(CSpineNode::PART_MAIN, ePart);
}

TEST_F(SpineQueries, AHandDrawnStrokeStartsAtTheNearestPointAroundTheSpine)
{
    CSpineNode& cNode = AddSpine();
    Fill(cNode, Straight(5));
    float fPercent = -1.0f;
    float fAngle = -1.0f;
    // Starts with a value the call has to replace, so NONE below proves it was written.
    CNode::ESeedRequirements eRequirements = CNode::SEED_REQUIREMENT_RIGHT;
    const OrlVec3 vecZ(0.0f, 0.0f, 1.0f);
    const OrlVec3 vecX(1.0f, 0.0f, 0.0f);
    const OrlVec3 vecY(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(cNode.GetNearestHandDrawnOriginationPercents(OrlVec3(1.0f, -5.0f, 2.0f), fPercent, fAngle,
                                                             eRequirements, vecZ, vecX, vecY));
    // The point's height of 2 on a spine of length 4 gives 0.5. The angle is in whole turns, so
    // -0.25 is a quarter turn from X towards -Y, the side the point lies on.
    EXPECT_NEAR(0.5f, fPercent, c_fTolerance);
    EXPECT_NEAR(-0.25f, fAngle, c_fTolerance);
    EXPECT_EQ(CNode::SEED_REQUIREMENT_NONE, eRequirements);
    // Looking away from the plane finds nothing.
    EXPECT_FALSE(cNode.GetNearestHandDrawnOriginationPercents(OrlVec3(1.0f, -5.0f, 2.0f), fPercent, fAngle,
                                                              eRequirements, vecZ, vecX, -vecY));
}

TEST_F(SpineQueries, AVertexAroundARingIsBlendedFromItsTwoNeighbours)
{
    CSpineNode& cNode = AddSpine();
    std::vector<CSpineVertex> vSamples = Straight(2);
    // Two rings of five vertices lie one after the other in the skin: 0 to 4 and 5 to 9.
    vSamples[0].m_nBranchVertexStart = 0;
    vSamples[0].m_nBranchVertexCount = 5;
    vSamples[1].m_nBranchVertexStart = 5;
    vSamples[1].m_nBranchVertexCount = 5;
    CSpineNode::SLod& sLod = Fill(cNode, vSamples);
    CSkin& cSkin = *(sLod.m_apGeometry[0]->m_pBranchSkin = std::make_unique<CSkin>());
    cSkin.SetNumVertices(10);
    for (unsigned int i = 0; i < 10; ++i)
    {
        // Each vertex holds its own index as X, so a blended X shows directly which two vertices
        // were mixed and how much.
        cSkin.GetVertices()[i].m_vecPosition = OrlVec3(static_cast<float>(i), 0.0f, 0.0f);
        cSkin.GetVertices()[i].m_fU = static_cast<float>(i) * 0.1f;
        cSkin.GetExtras()[i].m_afSurfaceValues[0] = static_cast<float>(i);
    }
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    cNode.FindVertexByPercent(sLod, 1.0f, 1, cVertex, cExtra);
    // Percent 1 is the ring's last vertex, 5 + 4 = 9, which has no next neighbour to blend with.
    EXPECT_EQ(OrlVec3(9.0f, 0.0f, 0.0f), cVertex.m_vecPosition);
    EXPECT_FLOAT_EQ(9.0f, cExtra.m_afSurfaceValues[0]);
    cNode.FindVertexByPercent(sLod, 0.375f, 1, cVertex, cExtra);
    // Five vertices have four gaps, so 0.375 * 4 = 1.5 steps into the ring that starts at 5 gives
    // 6.5.
    EXPECT_NEAR(6.5f, cVertex.m_vecPosition.x, c_fTolerance);
    EXPECT_NEAR(0.65f, cVertex.m_fU, c_fTolerance);
}

TEST_F(SpineQueries, TerrainMasksTestElevationAndSlopeAndInvertWhenExclusive)
{
    CSpineNode& cNode = AddSpine();
    CSpineNode::SSpotMask sMask;
    sMask.m_nType = 0;
    // Elevations are compared as they stand: 5 is within 0 to 10 and 11 is not.
    sMask.m_bUseRelative = false;
    sMask.m_fAbsMinElevation = 0.0f;
    sMask.m_fAbsMaxElevation = 10.0f;
    sMask.m_fMinSlope = 0.0f;
    sMask.m_fMaxSlope = 1.0f;
    const OrlMatrix3 matUpright;
    EXPECT_TRUE(cNode.SpotPassesMask(OrlVec3(0.0f, 0.0f, 5.0f), matUpright, sMask));
    EXPECT_FALSE(cNode.SpotPassesMask(OrlVec3(0.0f, 0.0f, 11.0f), matUpright, sMask));
    sMask.m_bExclusive = true;
    EXPECT_FALSE(cNode.SpotPassesMask(OrlVec3(0.0f, 0.0f, 5.0f), matUpright, sMask));
    // The same mask is changed step by step, so the flag has to go back before the slope is
    // tested.
    sMask.m_bExclusive = false;

    // A lying frame has slope 0: a minimum slope of one half rejects it.
    const OrlMatrix3 matLying = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 90.0f);
    sMask.m_fMinSlope = 0.5f;
    // The elevation of 5 still passes, so the slope alone rejects the spot. The upright frame
    // passes the same limit.
    EXPECT_FALSE(cNode.SpotPassesMask(OrlVec3(0.0f, 0.0f, 5.0f), matLying, sMask));
    EXPECT_TRUE(cNode.SpotPassesMask(OrlVec3(0.0f, 0.0f, 5.0f), matUpright, sMask));

    // Any other type fails, and passes when exclusive.
    sMask.m_nType = 7;
    EXPECT_FALSE(cNode.SpotPassesMask(OrlVec3(0.0f, 0.0f, 5.0f), matUpright, sMask));
    sMask.m_bExclusive = true;
    EXPECT_TRUE(cNode.SpotPassesMask(OrlVec3(0.0f, 0.0f, 5.0f), matUpright, sMask));
}

TEST(SpineSpotRandom, TheSameSpotAlwaysGetsTheSameValue)
{
    const OrlVec3 vecSpot(0.125f, 3.5f, -1.25f);
    const float fFirst = SpotMasks::SpotRandomValue(vecSpot);
    // Exact equality is meant: the value depends on the position alone and not on how often it was
    // asked for.
    EXPECT_EQ(fFirst, SpotMasks::SpotRandomValue(vecSpot));
    EXPECT_GE(fFirst, 0.0f);
    EXPECT_LT(fFirst, 1.0f);
    // A step of a thousandth in X is enough to give another value.
    EXPECT_NE(fFirst, SpotMasks::SpotRandomValue(OrlVec3(0.126f, 3.5f, -1.25f)));
    // Far-off and broken positions still give a value.
    const float fFar = SpotMasks::SpotRandomValue(OrlVec3(3e30f, 0.0f, 0.0f));
    EXPECT_GE(fFar, 0.0f);
    EXPECT_LT(fFar, 1.0f);
    // A comparison with NaN is false, so this also shows that a NaN position does not give a NaN
    // value.
    EXPECT_GE(SpotMasks::SpotRandomValue(OrlVec3(std::nanf(""), 0.0f, 0.0f)), 0.0f);
}

// A spine node whose own surface answers every ray with fixed texture coordinates.
class CTexturedSpine : public CSpineNode
{
public:
    bool RayIntersects(const OrlRay& cRay, float, CSkinVertex& cVertex, CSkinVertexExtra&, unsigned int,
                       float, SWeldHints*, int& nIndex) override
    {
        // The ray is kept before the hit is decided, so a test can look at it after a miss as
        // well.
        m_cLastRay = cRay;
        if (!m_bHits)
        {
            return false;
        }
        cVertex.m_fU = m_fU;
        cVertex.m_fV = m_fV;
        nIndex = 0;
        return true;
    }

    OrlRay m_cLastRay;
    bool m_bHits = true;
    float m_fU = 0.25f;
    float m_fV = 0.75f;
};

TEST(SpineMasks, UVAndImageMasksReadTheSurfaceUnderTheSpot)
{
    CTexturedSpine cNode;
    // The ray's start depends on the size: ten sizes of 2 put it 20 units out along Y.
    cNode.m_fSize = 2.0f;
    CSpineNode::SSpotMask sMask;
    sMask.m_nType = 1;
    sMask.m_fMinU = 0.0f;
    sMask.m_fMaxU = 0.5f;
    sMask.m_fMinV = 0.5f;
    sMask.m_fMaxV = 1.0f;
    const OrlVec3 vecSpot(0.0f, 0.0f, 1.0f);
    const OrlMatrix3 matFrame;
    EXPECT_TRUE(cNode.SpotPassesMask(vecSpot, matFrame, sMask));
    // The ray comes from ten sizes out along the frame's Y axis, pointing back.
    EXPECT_EQ(OrlVec3(0.0f, 20.0f, 1.0f), cNode.m_cLastRay.m_vecOrigin);
    EXPECT_EQ(OrlVec3(0.0f, -1.0f, 0.0f), cNode.m_cLastRay.m_vecDirection);
    // 0.6 is just outside the U range of 0 to 0.5, while V stays inside its own.
    cNode.m_fU = 0.6f;
    EXPECT_FALSE(cNode.SpotPassesMask(vecSpot, matFrame, sMask));
    // Without a surface under the spot there are no coordinates to test, and the mask fails.
    cNode.m_bHits = false;
    EXPECT_FALSE(cNode.SpotPassesMask(vecSpot, matFrame, sMask));

    // Image: a 2 x 2 image whose right column is white passes spots on that column.
    sMask.m_pImage = std::make_shared<std::vector<float>>(std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f});
    sMask.m_nImageWidth = 2;
    sMask.m_nImageHeight = 2;
    sMask.m_nType = 2;
    cNode.m_bHits = true;
    // 0.5 * 2 gives column 1, the white one, and a U of 0 gives column 0.
    cNode.m_fU = 0.5f;
    EXPECT_TRUE(cNode.SpotPassesMask(vecSpot, matFrame, sMask));
    cNode.m_fU = 0.0f;
    EXPECT_FALSE(cNode.SpotPassesMask(vecSpot, matFrame, sMask));
    // A mask without an image reads as 0.
    EXPECT_FLOAT_EQ(0.0f, CAssets::GetValueFromMaskImage(CAssets::SMask(), 0.5f, 0.5f));
}
} // namespace
