// Placing the region points: probing for the nearest walls from random rays of a fixed seed, the tube's
// direction, centring a click between the walls it passes and centring a placed point on request.
#include "generators/tools/CConversionToolsNode.h"

#include "tests/generators/tools/ConversionToolsFixture.h"

#include "framework/CRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using C = CConversionToolsNode;

class ConversionCentre : public dvtest::CConversionFixture
{
protected:
    void SetUp() override
    {
        CConversionFixture::SetUp();
        m_pNode = &AddConverter();
        m_pSource->RayStartEdit();
    }

    C* m_pNode = nullptr;
};

float DistanceFromZAxis(const OrlVec3& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}
} // namespace

TEST_F(ConversionCentre, ProbingWithoutSweepsOrHitsLeavesTheClosestPoint)
{
    CRandom cRandom(444);
    OrlVec3 vecClosest(7.0f, 8.0f, 9.0f);
    m_pNode->FindClosestFromRandomOctants(m_pSource, vecClosest, OrlVec3(0.0f, 0.0f, 5.0f), cRandom, 0, false,
                                          OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(vecClosest, OrlVec3(7.0f, 8.0f, 9.0f));
    // Far outside the tube nothing is hit.
    m_pNode->FindClosestFromRandomOctants(m_pSource, vecClosest, OrlVec3(50.0f, 0.0f, 5.0f), cRandom, 5,
                                          false, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(vecClosest, OrlVec3(7.0f, 8.0f, 9.0f));
    // Inside, the nearest wall lies about one radius away.
    m_pNode->FindClosestFromRandomOctants(m_pSource, vecClosest, OrlVec3(0.0f, 0.0f, 5.0f), cRandom, 5, false,
                                          OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(DistanceFromZAxis(vecClosest), 1.0f, 2e-3f);
    EXPECT_LT(std::fabs(vecClosest.z - 5.0f), 1.0f);
}

TEST_F(ConversionCentre, ProbingRaysNeverPointBelowThePoint)
{
    // A floor below the point and nothing else: no ray goes down to it.
    dvtest::STube sFloor;
    for (const OrlVec3& p :
         {OrlVec3(-50.0f, -50.0f, 0.0f), OrlVec3(50.0f, -50.0f, 0.0f), OrlVec3(0.0f, 50.0f, 0.0f)})
    {
        CSkinVertex cVertex;
        CSkinVertex::SetDefaultValues(&cVertex);
        cVertex.m_vecPosition = p;
        sFloor.m_vVertices.push_back(cVertex);
    }
    sFloor.m_vIndices = {0, 1, 2};
    m_pSource->SetTube(sFloor);
    m_pSource->RayStartEdit();
    CRandom cRandom(444);
    OrlVec3 vecClosest(1.0f, 0.0f, 0.0f);
    m_pNode->FindClosestFromRandomOctants(m_pSource, vecClosest, OrlVec3(0.0f, 0.0f, 0.5f), cRandom, 20,
                                          false, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(vecClosest, OrlVec3(1.0f, 0.0f, 0.0f));
}

TEST_F(ConversionCentre, TheTubesDirectionIsItsAxisAndTheSameEveryTime)
{
    const OrlVec3 vecPoint(0.2f, -0.1f, 6.0f);
    const OrlVec3 vecDirection = m_pNode->FindDirectionFromPoint(m_pSource, vecPoint);
    EXPECT_NEAR(vecDirection.Length(), 1.0f, 1e-5f);
    EXPECT_GT(std::fabs(vecDirection.z), 0.95f);
    EXPECT_EQ(m_pNode->FindDirectionFromPoint(m_pSource, vecPoint), vecDirection);
    // Without any hit it works from its start values, which lie in the XY plane.
    const OrlVec3 vecOutside = m_pNode->FindDirectionFromPoint(m_pSource, OrlVec3(80.0f, 0.0f, 0.0f));
    EXPECT_NEAR(vecOutside.Length(), 1.0f, 1e-5f);
}

TEST_F(ConversionCentre, AClickThroughTheTubeIsCentredBetweenItsWalls)
{
    OrlVec3 vecCentred(9.0f, 9.0f, 9.0f);
    ASSERT_TRUE(
        m_pNode->CenterPointFromClick(OrlVec3(-10.0f, 0.3f, 5.0f), OrlVec3(1.0f, 0.0f, 0.0f), vecCentred));
    EXPECT_NEAR(DistanceFromZAxis(vecCentred), 0.0f, 2e-3f);
    EXPECT_NEAR(vecCentred.z, 5.0f, 0.1f);
}

TEST_F(ConversionCentre, AClickThatLeavesThroughAnOpeningOrMissesIsRefused)
{
    m_pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 10.0f, 5), 1.0f, 48, false));
    m_pSource->RayStartEdit();
    OrlVec3 vecDirection(1.0f, 0.0f, 4.0f);
    vecDirection.Normalize();
    OrlVec3 vecCentred(9.0f, 9.0f, 9.0f);
    // In through the wall, out through the open top.
    EXPECT_FALSE(m_pNode->CenterPointFromClick(OrlVec3(-2.0f, 0.0f, 0.0f), vecDirection, vecCentred));
    // Past the tube.
    EXPECT_FALSE(
        m_pNode->CenterPointFromClick(OrlVec3(-10.0f, 5.0f, 5.0f), OrlVec3(1.0f, 0.0f, 0.0f), vecCentred));
    // From a place no ray can start from.
    EXPECT_FALSE(
        m_pNode->CenterPointFromClick(OrlVec3(3e38f, 0.0f, 5.0f), OrlVec3(-1.0f, 0.0f, 0.0f), vecCentred));
    EXPECT_EQ(vecCentred, OrlVec3(9.0f, 9.0f, 9.0f));
}

TEST_F(ConversionCentre, APlacedPointIsCentredAcrossTheCourseOrUprightWithoutOne)
{
    C& cNode = *m_pNode;
    cNode.m_vecTopWorld = OrlVec3(0.4f, 0.2f, 12.0f);
    cNode.m_vecBottomWorld = OrlVec3(-0.3f, 0.0f, 3.0f);
    cNode.m_vecCustomWorld = OrlVec3(0.5f, 0.0f, 7.0f);
    // No course yet: T and B are centred across (0, 0, 1), like the custom point.
    for (int nIndex = 0; nIndex < 3; ++nIndex)
    {
        OrlVec3 vecCentred;
        EXPECT_FALSE(cNode.CenterFromGui(nIndex, vecCentred)) << nIndex;
        EXPECT_NEAR(DistanceFromZAxis(vecCentred), 0.0f, 2e-3f) << nIndex;
        EXPECT_NEAR(vecCentred.z, cNode.WorldPoint(nIndex).z, 1e-2f) << nIndex;
    }
    // With a course, T follows its last frame: turned a quarter about X, the section runs along the tube.
    cNode.m_vSamples.resize(2);
    cNode.m_vSamples.back().m_cBasis.RotateX(90.0f);
    OrlVec3 vecAcross;
    cNode.CenterFromGui(0, vecAcross);
    EXPECT_GT(std::fabs(vecAcross.z - 12.0f), 0.1f);
    // A point outside the mesh stays where it is, reported as failed.
    cNode.m_vecCustomWorld = OrlVec3(40.0f, 0.0f, 7.0f);
    OrlVec3 vecUnmoved;
    EXPECT_TRUE(cNode.CenterFromGui(2, vecUnmoved));
    EXPECT_EQ(vecUnmoved, cNode.m_vecCustomWorld);
}

TEST_F(ConversionCentre, WithoutASourceNothingIsCentred)
{
    C& cOrphan = AddNode();
    OrlVec3 vecCentred(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(cOrphan.CenterFromGui(2, vecCentred));
    EXPECT_FALSE(
        cOrphan.CenterPointFromClick(OrlVec3(-10.0f, 0.0f, 5.0f), OrlVec3(1.0f, 0.0f, 0.0f), vecCentred));
    EXPECT_EQ(vecCentred, OrlVec3(1.0f, 2.0f, 3.0f));
}
