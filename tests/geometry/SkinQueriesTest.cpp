#include "geometry/CSkin.h"
#include "geometry/SkinRayHit.h"

#include "framework/OrlCameraDescription.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
CSkin MakeSkin(const std::vector<OrlVec3>& vPositions, const std::vector<unsigned int>& vIndices)
{
    CSkin cSkin;
    cSkin.SetNumVertices(static_cast<unsigned int>(vPositions.size()));
    for (std::size_t i = 0; i < vPositions.size(); ++i)
    {
        cSkin.GetVertices()[i].m_vecPosition = vPositions[i];
        cSkin.GetVertices()[i].m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    }
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

// The triangle (0,0,0), (1,0,0), (0,1,0) facing +Z, seen counter-clockwise from above.
CSkin Unit()
{
    return MakeSkin({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
}

// Two triangles facing +Z, one at height 0 and one at height 1, the lower one first in index order.
// Identity model view and projection over a 100 x 100 viewport, looking along -Z: one world unit is 50
// pixels. A record's matrices start at zero, so the test sets them.
OrlCameraDescription UnitOrthographicView()
{
    OrlCameraDescription cCamera;
    cCamera.m_vecLook = OrlVec3(0.0f, 0.0f, -1.0f);
    for (int i = 0; i < 16; ++i)
    {
        cCamera.m_adModelView[i] = i % 5 == 0 ? 1.0 : 0.0;
        cCamera.m_adProjection[i] = cCamera.m_adModelView[i];
    }
    for (int i = 0; i < 4; ++i)
    {
        cCamera.m_aiViewport[i] = i < 2 ? 0 : 100;
    }
    return cCamera;
}

CSkin Stacked()
{
    return MakeSkin({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 1}, {4, 0, 1}, {0, 4, 1}}, {0, 1, 2, 3, 4, 5});
}

bool Hit(const CSkin& cSkin, const OrlRay& cRay, float& fDistance, float fAccept = 0.0f,
         unsigned int uiStart = 0, bool bStop = true, float fFacing = 1.0f)
{
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    return cSkin.RayIntersects(cRay, cVertex, cExtra, fDistance, fAccept, uiStart, false, bStop, fFacing);
}
} // namespace

TEST(SkinQueriesTest, RayHitsOnlyFrontFacesAndReverseOnlyBackFaces)
{
    const CSkin cSkin = Unit();
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    float fDistance = -1.0f;
    const OrlRay cDown(OrlVec3(0.25f, 0.25f, 2.0f), OrlVec3(0.0f, 0.0f, -1.0f));
    const OrlRay cUp(OrlVec3(0.25f, 0.25f, -2.0f), OrlVec3(0.0f, 0.0f, 1.0f));
    const OrlRay cInPlane(OrlVec3(-1.0f, 0.25f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(cSkin.RayIntersects(cDown, cVertex, cExtra, fDistance, 0.0f, 0, false, true, 1.0f));
    EXPECT_NEAR(fDistance, 2.0f, 1e-5f);
    EXPECT_NEAR(cVertex.m_vecPosition.x, 0.25f, 1e-5f);
    EXPECT_FALSE(cSkin.RayIntersects(cUp, cVertex, cExtra, fDistance, 0.0f, 0, false, true, 1.0f));
    EXPECT_TRUE(cSkin.RayIntersectsReverse(cUp, cVertex, cExtra, false));
    EXPECT_NEAR(cVertex.m_vecPosition.y, 0.25f, 1e-5f);
    EXPECT_FALSE(cSkin.RayIntersectsReverse(cDown, cVertex, cExtra, false));
    EXPECT_FALSE(cSkin.RayIntersects(cInPlane, cVertex, cExtra, fDistance, 0.0f, 0, false, true, 1.0f));
    EXPECT_FALSE(cSkin.RayIntersectsReverse(cInPlane, cVertex, cExtra, false));
    // Behind the origin.
    EXPECT_FALSE(cSkin.RayIntersects(OrlRay(OrlVec3(0.25f, 0.25f, -1.0f), OrlVec3(0.0f, 0.0f, -1.0f)),
                                     cVertex, cExtra, fDistance, 0.0f, 0, false, true, 1.0f));
}

TEST(SkinQueriesTest, EdgesCountAndStartIndexAndStopFlagChooseTheHit)
{
    float fDistance = 0.0f;
    const CSkin cUnit = Unit();
    EXPECT_TRUE(Hit(cUnit, OrlRay(OrlVec3(0.0f, 0.5f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f)), fDistance));
    EXPECT_TRUE(Hit(cUnit, OrlRay(OrlVec3(0.5f, 0.5f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f)), fDistance));
    EXPECT_FALSE(Hit(cUnit, OrlRay(OrlVec3(-0.01f, 0.5f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f)), fDistance));

    // From above, the upper triangle is nearer, but it comes second in index order.
    const CSkin cStacked = Stacked();
    const OrlRay cDown(OrlVec3(1.0f, 1.0f, 3.0f), OrlVec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(Hit(cStacked, cDown, fDistance, 0.0f));
    EXPECT_NEAR(fDistance, 2.0f, 1e-5f);
    ASSERT_TRUE(Hit(cStacked, cDown, fDistance, 100.0f));
    EXPECT_NEAR(fDistance, 3.0f, 1e-5f);
    ASSERT_TRUE(Hit(cStacked, cDown, fDistance, 100.0f, 3));
    EXPECT_NEAR(fDistance, 2.0f, 1e-5f);
    EXPECT_FALSE(Hit(cStacked, cDown, fDistance, 0.0f, 6));
    EXPECT_FALSE(Hit(cStacked, cDown, fDistance, 0.0f, 7));
}

TEST(SkinQueriesTest, FacingLimitRejectsTrianglesWhoseNormalsDoNotFaceTheRay)
{
    CSkin cSkin = Unit();
    for (unsigned int i = 0; i < 3; ++i)
    {
        cSkin.GetVertices()[i].m_vecNormal = OrlVec3(1.0f, 0.0f, 0.0f);
    }
    const OrlRay cDown(OrlVec3(0.25f, 0.25f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f));
    float fDistance = 0.0f;
    EXPECT_FALSE(Hit(cSkin, cDown, fDistance, 0.0f, 0, true, -0.25f));
    EXPECT_TRUE(Hit(cSkin, cDown, fDistance, 0.0f, 0, true, 1.0f));
}

TEST(SkinQueriesTest, HitInterpolatesTheCornersAndKeepsOtherFields)
{
    // Large enough that the test's tolerance in its divisor does not move the weights.
    CSkin cSkin = MakeSkin({{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}}, {0, 1, 2});
    const unsigned char aucRed[3] = {0, 255, 255};
    for (unsigned int i = 0; i < 3; ++i)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_aucColor[0] = aucRed[i];
        cVertex.m_fU = static_cast<float>(i);
        cVertex.m_sWindData.m_afData[2] = static_cast<float>(4 * i);
        cVertex.m_sWindData.m_afData[3] = static_cast<float>(i + 7);
        cSkin.GetExtras()[i].m_afInterpolatedValues[0] = static_cast<float>(8 * i);
    }
    cSkin.SetPositionOffset(OrlVec3(10.0f, 0.0f, 0.0f), false);
    CSkinVertex cVertex;
    cVertex.m_uiPickIndex = 77;
    cVertex.m_fPositionW = 5.0f;
    CSkinVertexExtra cExtra;
    cExtra.m_uiBoneID = 9;
    float fDistance = 0.0f;
    const OrlRay cDown(OrlVec3(260.0f, 250.0f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(cSkin.RayIntersects(cDown, cVertex, cExtra, fDistance, 0.0f, 0, true, true, 1.0f));
    // Weights (0.5, 0.25, 0.25).
    EXPECT_EQ(cVertex.m_aucColor[0], 128);
    EXPECT_NEAR(cVertex.m_vecPosition.x, 260.0f, 1e-3f);
    EXPECT_NEAR(cVertex.m_fU, 0.75f, 1e-5f);
    EXPECT_NEAR(cVertex.m_sWindData.m_afData[2], 3.0f, 1e-5f);
    EXPECT_EQ(cVertex.m_sWindData.m_afData[3], 7.0f);
    EXPECT_NEAR(cExtra.m_afInterpolatedValues[0], 6.0f, 1e-5f);
    EXPECT_EQ(cVertex.m_uiPickIndex, 77u);
    EXPECT_EQ(cVertex.m_fPositionW, 5.0f);
    EXPECT_EQ(cExtra.m_uiBoneID, 9u);
}

TEST(SkinQueriesTest, PlaneNormalQueriesWorkWithStaleOrMissingData)
{
    CSkin cSkin = Unit();
    cSkin.PrecomputeComputationData();
    // The data now describes one triangle; a second one makes it stale, and it must not be read.
    cSkin = Stacked();
    EXPECT_FALSE(cSkin.HasComputationData());
    CSkin cFresh = Stacked();
    for (CSkin* pSkin : {&cSkin, &cFresh})
    {
        OrlVec3 vecPoint;
        OrlVec3 vecNormal;
        float fDistance = 0.0f;
        ASSERT_TRUE(pSkin->RayIntersects(OrlRay(OrlVec3(1.0f, 1.0f, 3.0f), OrlVec3(0.0f, 0.0f, -1.0f)),
                                         vecPoint, vecNormal, fDistance));
        EXPECT_NEAR(fDistance, 2.0f, 1e-5f);
        EXPECT_EQ(vecNormal, OrlVec3(0.0f, 0.0f, 1.0f));
        ASSERT_TRUE(
            pSkin->IntersectsSingleTriangle(3, OrlRay(OrlVec3(1.0f, 1.0f, 3.0f), OrlVec3(0.0f, 0.0f, -1.0f)),
                                            vecPoint, vecNormal, fDistance));
        EXPECT_NEAR(vecPoint.z, 1.0f, 1e-5f);
        EXPECT_FALSE(
            pSkin->IntersectsSingleTriangle(3, OrlRay(OrlVec3(1.0f, 1.0f, -3.0f), OrlVec3(0.0f, 0.0f, 1.0f)),
                                            vecPoint, vecNormal, fDistance));
        EXPECT_FALSE(
            pSkin->IntersectsSingleTriangle(6, OrlRay(OrlVec3(1.0f, 1.0f, 3.0f), OrlVec3(0.0f, 0.0f, -1.0f)),
                                            vecPoint, vecNormal, fDistance));
        pSkin->PrecomputeComputationData();
    }
    EXPECT_TRUE(cSkin.HasComputationData());
}

TEST(SkinQueriesTest, ClosestTriangleWithAndWithoutData)
{
    struct SCase
    {
        OrlVec3 m_vecPoint;
        bool m_bBothSides;
        unsigned int m_uiExpected;
        OrlVec3 m_vecClosest;
        float m_fDistance;
    };
    const SCase asCases[] = {
        {{0.5f, 0.5f, 3.0f}, false, 3, {0.5f, 0.5f, 1.0f}, 2.0f},
        {{0.5f, 0.5f, 0.5f}, false, 0, {0.5f, 0.5f, 0.0f}, 0.5f},
        {{0.0f, 0.0f, 1.0f}, false, 3, {0.0f, 0.0f, 1.0f}, 0.0f},
        {{0.5f, 0.5f, -1.0f}, false, 0xFFFFFFFFu, {9.0f, 9.0f, 9.0f}, 1.8446743e19f},
        {{0.5f, 0.5f, -1.0f}, true, 0, {0.5f, 0.5f, 0.0f}, 1.0f},
        {{-3.0f, -4.0f, 0.0f}, true, 0, {0.0f, 0.0f, 0.0f}, 5.0f},
    };
    for (int nWithData = 0; nWithData < 2; ++nWithData)
    {
        CSkin cSkin = Stacked();
        if (nWithData == 1)
        {
            cSkin.PrecomputeComputationData();
        }
        for (const SCase& sCase : asCases)
        {
            SCOPED_TRACE(sCase.m_vecPoint.String());
            for (int nBrute = 0; nBrute < 2; ++nBrute)
            {
                OrlVec3 vecClosest(9.0f, 9.0f, 9.0f);
                float fDistance = -1.0f;
                const unsigned int uiResult =
                    nBrute == 1 ? cSkin.FindClosestTriangleBruteForce(sCase.m_vecPoint, vecClosest, fDistance,
                                                                      sCase.m_bBothSides)
                                : cSkin.FindClosestTriangle(sCase.m_vecPoint, vecClosest, fDistance,
                                                            sCase.m_bBothSides);
                EXPECT_EQ(uiResult, sCase.m_uiExpected);
                EXPECT_FLOAT_EQ(fDistance, sCase.m_fDistance);
                EXPECT_NEAR(vecClosest.x, sCase.m_vecClosest.x, 1e-5f);
                EXPECT_NEAR(vecClosest.y, sCase.m_vecClosest.y, 1e-5f);
                EXPECT_NEAR(vecClosest.z, sCase.m_vecClosest.z, 1e-5f);
            }
        }
    }
    CSkin cEmpty;
    OrlVec3 vecClosest;
    float fDistance = 0.0f;
    EXPECT_EQ(cEmpty.FindClosestTriangle(OrlVec3(), vecClosest, fDistance, true), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(fDistance, std::sqrt(FLT_MAX));
    EXPECT_EQ(cEmpty.FindClosestTriangleTest(OrlVec3(), vecClosest, fDistance), 0xFFFFFFFFu);
}

TEST(SkinQueriesTest, AreasAndBoundingSphere)
{
    EXPECT_FLOAT_EQ(Stacked().ComputeSurfaceArea(), 16.0f);
    EXPECT_EQ(CSkin().ComputeSurfaceArea(), 0.0f);

    CSkin cPair = MakeSkin({{0, 0, 0}, {2, 0, 0}}, {});
    OrlVec4 vecSphere;
    cPair.ComputeCollisionInfo(vecSphere);
    EXPECT_EQ(vecSphere.x, 1.0f);
    EXPECT_EQ(vecSphere.y, 0.0f);
    EXPECT_EQ(vecSphere.z, 0.0f);
    EXPECT_EQ(vecSphere.w, 1.0f);
    cPair.SetPositionOffset(OrlVec3(0.0f, 5.0f, 0.0f), true);
    cPair.ComputeCollisionInfo(vecSphere);
    EXPECT_EQ(vecSphere.y, 5.0f);
    CSkin().ComputeCollisionInfo(vecSphere);
    EXPECT_EQ(vecSphere.w, 0.0f);
}

TEST(SkinQueriesTest, ScreenAreaCullsAndDropsTrianglesOutsideTheDepthRange)
{
    // An orthographic view of the unit cube as a 100 x 100 viewport: one world unit is 50 pixels.
    const OrlCameraDescription cCamera = UnitOrthographicView();
    const CSkin cSkin = Unit();
    EXPECT_FLOAT_EQ(cSkin.ComputeScreenArea(&cCamera, 0), 0.5f * 50.0f * 50.0f);
    EXPECT_FLOAT_EQ(cSkin.ComputeScreenArea(&cCamera, GL_BACK), 0.5f * 50.0f * 50.0f);
    EXPECT_EQ(cSkin.ComputeScreenArea(&cCamera, GL_FRONT), 0.0f);
    EXPECT_EQ(cSkin.ComputeScreenArea(nullptr, 0), 0.0f);
    // A corner past the far plane (window depth above 1) drops the triangle.
    const CSkin cDeep = MakeSkin({{0, 0, 0}, {1, 0, 0}, {0, 1, -3}}, {0, 1, 2});
    EXPECT_EQ(cDeep.ComputeScreenArea(&cCamera, 0), 0.0f);
}

// A skin built in memory is not checked as a file's is: a triangle naming a vertex the skin lacks is
// skipped by every query, as the ray searches skip it.
TEST(SkinQueriesTest, QueriesSkipTrianglesThatNameMissingVertices)
{
    CSkin cSkin = MakeSkin({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 0x40000000u, 0, 1, 2});
    EXPECT_FLOAT_EQ(0.5f, cSkin.ComputeSurfaceArea());

    const OrlCameraDescription cCamera = UnitOrthographicView();
    EXPECT_FLOAT_EQ(0.5f * 50.0f * 50.0f, cSkin.ComputeScreenArea(&cCamera, 0));

    for (bool bWithData : {false, true})
    {
        if (bWithData)
        {
            cSkin.PrecomputeComputationData();
            ASSERT_TRUE(cSkin.HasComputationData());
        }
        for (bool bBothSides : {false, true})
        {
            OrlVec3 vecClosest;
            float fDistance = -1.0f;
            EXPECT_EQ(
                3u, cSkin.FindClosestTriangle(OrlVec3(0.25f, 0.25f, 1.0f), vecClosest, fDistance, bBothSides))
                << bWithData << bBothSides;
            EXPECT_FLOAT_EQ(1.0f, fDistance);
        }
    }
    OrlVec3 vecClosest;
    float fDistance = -1.0f;
    EXPECT_EQ(3u,
              cSkin.FindClosestTriangleBruteForce(OrlVec3(0.25f, 0.25f, 1.0f), vecClosest, fDistance, true));
}

TEST(SkinQueriesTest, OctreeEntryPointsAreStubs)
{
    const CSkin cSkin = Unit();
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    float fDistance = 7.0f;
    EXPECT_FALSE(cSkin.RayIntersectsOctree(OrlRay(), cVertex, cExtra, fDistance, false));
    OrlVec3 vecClosest(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(cSkin.FindClosestTriangleOctree(OrlVec3(), vecClosest, fDistance, true), 0u);
    EXPECT_EQ(fDistance, 7.0f);
    EXPECT_EQ(vecClosest, OrlVec3(1.0f, 2.0f, 3.0f));
}

// The four-lane triangle test against the single one, lane by lane: the same lanes hit, and each hit
// lane's t, u and v have the single test's bits. Triangles near the ray (so that many rays graze an edge
// or a corner), facing either way, of no area, and with a corner that is not a number.
TEST(SkinQueriesTest, FourLaneTriangleTestAnswersAsTheSingleTestBitForBit)
{
    std::mt19937 cRandom(41);
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    const auto Random = [&]() { return OrlVec3(cUnit(cRandom), cUnit(cRandom), cUnit(cRandom)); };
    const auto Bits = [](float f)
    {
        std::uint32_t ui = 0;
        std::memcpy(&ui, &f, sizeof(ui));
        return ui;
    };
    int nHits = 0;
    int nMisses = 0;
    for (int nRound = 0; nRound < 2000; ++nRound)
    {
        const OrlVec3 vecOrigin = Random() * 2.0f;
        OrlVec3 vecDirection = Random();
        vecDirection.Normalize();
        alignas(16) float afCorner[3][4];
        alignas(16) float afEdge1[3][4];
        alignas(16) float afEdge2[3][4];
        OrlVec3 avecA[4];
        OrlVec3 avecE1[4];
        OrlVec3 avecE2[4];
        for (int l = 0; l < 4; ++l)
        {
            // A corner a little off the ray's line two units along it, the edges from it short.
            avecA[l] = vecOrigin + vecDirection * 2.0f + Random() * 0.2f;
            avecE1[l] = Random() * 0.5f;
            avecE2[l] = Random() * 0.5f;
            const int nKind = (nRound + l) % 16;
            if (nKind == 5)
            {
                avecE2[l] = avecE1[l] * 2.0f;
            }
            else if (nKind == 9)
            {
                avecA[l].y = std::numeric_limits<float>::quiet_NaN();
            }
            else if (nKind == 12)
            {
                avecE1[l] = avecE1[l] * -1.0f;
            }
            for (int k = 0; k < 3; ++k)
            {
                afCorner[k][l] = avecA[l][k];
                afEdge1[k][l] = avecE1[l][k];
                afEdge2[k][l] = avecE2[l][k];
            }
        }
        float afT[4];
        float afU[4];
        float afV[4];
        const int nLanes =
            RayHitsTriangleEdges4(vecOrigin, vecDirection, afCorner, afEdge1, afEdge2, afT, afU, afV);
        float afTOnly[4];
        EXPECT_EQ(RayHitsTriangleEdges4(vecOrigin, vecDirection, afCorner, afEdge1, afEdge2, afTOnly),
                  nLanes);
        for (int l = 0; l < 4; ++l)
        {
            float t = 0.0f;
            float u = 0.0f;
            float v = 0.0f;
            const bool bHit =
                RayHitsTriangleEdges(vecOrigin, vecDirection, avecA[l], avecE1[l], avecE2[l], t, u, v);
            ASSERT_EQ((nLanes >> l & 1) != 0, bHit) << nRound << " " << l;
            if (!bHit)
            {
                ++nMisses;
                continue;
            }
            ++nHits;
            EXPECT_EQ(Bits(afT[l]), Bits(t)) << nRound << " " << l;
            EXPECT_EQ(Bits(afTOnly[l]), Bits(t)) << nRound << " " << l;
            EXPECT_EQ(Bits(afU[l]), Bits(u)) << nRound << " " << l;
            EXPECT_EQ(Bits(afV[l]), Bits(v)) << nRound << " " << l;
        }
    }
    // Both answers come up often.
    EXPECT_GT(nHits, 500);
    EXPECT_GT(nMisses, 500);
}
