// Ray and closest-point queries against a skin through the Embree scene.
#include "scene/CRayCast.h"
#include "scene/EmbreeRay.h"

#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <embree3/rtcore.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// A unit square in the plane z = 0 as two triangles, with texture coordinates equal to x and y.
void MakeSquare(CSkin& cSkin)
{
    cSkin.SetNumVertices(4);
    const OrlVec3 avecCorners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (unsigned int v = 0; v < 4; ++v)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[v];
        cVertex.m_vecPosition = avecCorners[v];
        cVertex.m_vecNormal = OrlVec3(0, 0, 1);
        cVertex.m_fU = avecCorners[v].x;
        cVertex.m_fV = avecCorners[v].y;
        cSkin.GetExtras()[v].m_afInterpolatedValues[0] = avecCorners[v].x * 10.0f;
    }
    cSkin.SetNumIndices(6);
    const unsigned int auiIndices[] = {0, 1, 2, 0, 2, 3};
    std::copy(auiIndices, auiIndices + 6, cSkin.GetIndices());
}

// A grid of n x n unit cells in the plane z = 0, two triangles a cell: large enough that its scene takes a
// while to build.
void MakeGrid(CSkin& cSkin, unsigned int n)
{
    cSkin.SetNumVertices((n + 1) * (n + 1));
    for (unsigned int y = 0; y <= n; ++y)
        for (unsigned int x = 0; x <= n; ++x)
            cSkin.GetVertices()[y * (n + 1) + x].m_vecPosition =
                OrlVec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
    cSkin.SetNumIndices(n * n * 6);
    unsigned int* pIndices = cSkin.GetIndices();
    for (unsigned int y = 0; y < n; ++y)
        for (unsigned int x = 0; x < n; ++x)
        {
            const unsigned int a = y * (n + 1) + x;
            const unsigned int auiCell[] = {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1};
            pIndices = std::copy(auiCell, auiCell + 6, pIndices);
        }
}

TEST(RayCast, HitsInterpolateTheVertexAtTheHitPoint)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cRayCast;
    cRayCast.Start(&cSkin);
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    ASSERT_TRUE(
        cRayCast.CastForWeld(OrlVec3(0.25f, 0.75f, 5.0f), OrlVec3(0, 0, -1), FLT_MAX, cVertex, cExtra));
    EXPECT_VEC3_NEAR(OrlVec3(0.25f, 0.75f, 0.0f), cVertex.m_vecPosition, 1e-5f);
    EXPECT_NEAR(0.25f, cVertex.m_fU, 1e-5f);
    EXPECT_NEAR(0.75f, cVertex.m_fV, 1e-5f);
    EXPECT_NEAR(2.5f, cExtra.m_afInterpolatedValues[0], 1e-4f);
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 1), cVertex.m_vecNormal, 1e-6f);

    // Without the extra record the vertex is the same.
    CSkinVertex cAlone;
    ASSERT_TRUE(cRayCast.CastForWeld(OrlVec3(0.25f, 0.75f, 5.0f), OrlVec3(0, 0, -1), FLT_MAX, cAlone));
    for (const auto& pair : {std::make_pair(cAlone.m_vecPosition, cVertex.m_vecPosition),
                             std::make_pair(cAlone.m_vecLodPosition, cVertex.m_vecLodPosition),
                             std::make_pair(cAlone.m_vecNormal, cVertex.m_vecNormal),
                             std::make_pair(cAlone.m_vecTangent, cVertex.m_vecTangent),
                             std::make_pair(cAlone.m_vecBinormal, cVertex.m_vecBinormal)})
        EXPECT_VEC3_NEAR(pair.first, pair.second, 0.0f);
    EXPECT_EQ(cAlone.m_fU, cVertex.m_fU);
    EXPECT_EQ(cAlone.m_fV, cVertex.m_fV);
    EXPECT_FALSE(cRayCast.CastForWeld(OrlVec3(2, 2, 5), OrlVec3(0, 0, -1), FLT_MAX, cAlone));

    CRayCast::SHit sHit;
    EXPECT_FALSE(cRayCast.Cast(OrlVec3(2, 2, 5), OrlVec3(0, 0, -1), FLT_MAX, sHit));
    EXPECT_FALSE(cRayCast.Cast(OrlVec3(0.5f, 0.5f, 5), OrlVec3(0, 0, -1), 4.0f, sHit));
    ASSERT_TRUE(cRayCast.Cast(OrlVec3(0.5f, 0.25f, 5), OrlVec3(0, 0, -1), 6.0f, sHit));
    EXPECT_NEAR(5.0f, sHit.m_fDistance, 1e-5f);
    EXPECT_EQ(0, sHit.m_nTriangle);
}

TEST(RayCast, ClosestPointFindsTheNearestTriangle)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cRayCast;
    cRayCast.Start(&cSkin);
    OrlVec3 vecClosest;
    float fDistance = 0.0f;
    EXPECT_EQ(1, cRayCast.ClosestPoint(OrlVec3(-1.0f, 0.75f, 2.0f), vecClosest, fDistance));
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 0.75f, 0.0f), vecClosest, 1e-5f);
    EXPECT_NEAR(std::sqrt(5.0f), fDistance, 1e-5f);
}

TEST(RayCast, NoSessionOrEmptySkinFindsNothingAndEndForgetsTheSkin)
{
    CRayCast cRayCast;
    CRayCast::SHit sHit;
    EXPECT_FALSE(cRayCast.Cast(OrlVec3(0, 0, 1), OrlVec3(0, 0, -1), FLT_MAX, sHit));
    CSkin cEmpty;
    cRayCast.Start(&cEmpty);
    EXPECT_TRUE(cRayCast.IsStarted());
    EXPECT_FALSE(cRayCast.Cast(OrlVec3(0, 0, 1), OrlVec3(0, 0, -1), FLT_MAX, sHit));
    OrlVec3 vecClosest;
    float fDistance = 0.0f;
    EXPECT_EQ(-1, cRayCast.ClosestPoint(OrlVec3(0, 0, 0), vecClosest, fDistance));
    cRayCast.End();
    EXPECT_FALSE(cRayCast.IsStarted());
    EXPECT_EQ(nullptr, cRayCast.GetSkin());
    // Indices that name no vertex make no hit and no fault.
    CSkin cBroken;
    MakeSquare(cBroken);
    cBroken.GetIndices()[1] = 99;
    cRayCast.Start(&cBroken);
    EXPECT_FALSE(cRayCast.Cast(OrlVec3(0.75f, 0.25f, 1), OrlVec3(0, 0, -1), FLT_MAX, sHit));
    EXPECT_TRUE(cRayCast.Cast(OrlVec3(0.25f, 0.75f, 1), OrlVec3(0, 0, -1), FLT_MAX, sHit));
}

TEST(RayCast, ManyThreadsQueryOneCasterAtOnce)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cRayCast;
    cRayCast.Start(&cSkin);
    std::vector<int> vHits(8, 0);
    std::vector<std::thread> vThreads;
    for (size_t t = 0; t < vHits.size(); ++t)
    {
        vThreads.emplace_back(
            [&cRayCast, &vHits, t]
            {
                for (int i = 0; i < 200; ++i)
                {
                    CRayCast::SHit sHit;
                    const float f = static_cast<float>(i) / 200.0f;
                    vHits[t] +=
                        cRayCast.Cast(OrlVec3(f, 1.0f - f * 0.5f, 1), OrlVec3(0, 0, -1), FLT_MAX, sHit) ? 1
                                                                                                        : 0;
                }
            });
    }
    for (std::thread& cThread : vThreads)
        cThread.join();
    for (const int nHits : vHits)
        EXPECT_EQ(200, nHits);
}

TEST(RayCast, ManyThreadsStartingOneCasterShareOneScene)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cRayCast;
    std::vector<int> vHits(8, 0);
    std::vector<std::thread> vThreads;
    for (size_t t = 0; t < vHits.size(); ++t)
    {
        vThreads.emplace_back(
            [&cRayCast, &cSkin, &vHits, t]
            {
                // Every thread starts the caster on the same skin before it casts, as welding siblings do.
                cRayCast.Start(&cSkin);
                for (int i = 0; i < 100; ++i)
                {
                    CRayCast::SHit sHit;
                    const float f = static_cast<float>(i) / 100.0f;
                    vHits[t] += cRayCast.Cast(OrlVec3(f, 0.5f, 1), OrlVec3(0, 0, -1), FLT_MAX, sHit) ? 1 : 0;
                }
            });
    }
    for (std::thread& cThread : vThreads)
        cThread.join();
    for (const int nHits : vHits)
        EXPECT_EQ(100, nHits);
    EXPECT_TRUE(cRayCast.IsStarted());
    EXPECT_EQ(&cSkin, cRayCast.GetSkin());
}
// Siblings that start the caster together find its build under way: they wait for it and hit what a cast
// after the build hits.
TEST(RayCast, ThreadsArrivingDuringTheBuildWaitForItAndHitTheSameTriangles)
{
    const unsigned int n = 160;
    CSkin cSkin;
    MakeGrid(cSkin, n);
    const auto Ray = [n](int i)
    {
        const float f = (static_cast<float>(i) + 0.3f) * static_cast<float>(n) / 64.0f;
        return OrlVec3(f, static_cast<float>(n) - f * 0.5f, 1.0f);
    };
    CRayCast cRayCast;
    std::atomic<bool> bGo{false};
    std::vector<std::vector<int>> vTriangles(8);
    std::vector<std::thread> vThreads;
    for (size_t t = 0; t < vTriangles.size(); ++t)
    {
        vThreads.emplace_back(
            [&, t]
            {
                while (!bGo.load())
                    std::this_thread::yield();
                cRayCast.Start(&cSkin);
                for (int i = 0; i < 64; ++i)
                {
                    CRayCast::SHit sHit;
                    vTriangles[t].push_back(
                        cRayCast.Cast(Ray(i), OrlVec3(0, 0, -1), FLT_MAX, sHit) ? sHit.m_nTriangle : -1);
                }
            });
    }
    bGo.store(true);
    for (std::thread& cThread : vThreads)
        cThread.join();
    std::vector<int> vExpected;
    for (int i = 0; i < 64; ++i)
    {
        CRayCast::SHit sHit;
        ASSERT_TRUE(cRayCast.Cast(Ray(i), OrlVec3(0, 0, -1), FLT_MAX, sHit));
        vExpected.push_back(sHit.m_nTriangle);
    }
    for (const std::vector<int>& vThread : vTriangles)
        EXPECT_EQ(vExpected, vThread);
}
// Starting again on the skin already built passes without a rebuild; any other skin, an Update or an End
// in between make the next query see the skin as it is now.
TEST(RayCast, AStartOnAnotherSkinOrAfterAnUpdateOrEndSeesTheSkinAsItIs)
{
    CSkin cLow;
    MakeSquare(cLow);
    CSkin cHigh;
    MakeSquare(cHigh);
    for (unsigned int v = 0; v < 4; ++v)
        cHigh.GetVertices()[v].m_vecPosition.z = 0.5f;
    CRayCast cRayCast;
    const auto Distance = [&cRayCast]()
    {
        CRayCast::SHit sHit;
        return cRayCast.Cast(OrlVec3(0.75f, 0.25f, 1), OrlVec3(0, 0, -1), FLT_MAX, sHit) ? sHit.m_fDistance
                                                                                         : -1.0f;
    };
    cRayCast.Start(&cLow);
    EXPECT_FLOAT_EQ(1.0f, Distance());
    cRayCast.Start(&cLow);
    EXPECT_FLOAT_EQ(1.0f, Distance());
    cRayCast.Start(&cHigh);
    EXPECT_FLOAT_EQ(0.5f, Distance());
    cRayCast.Start(&cLow);
    EXPECT_FLOAT_EQ(1.0f, Distance());

    // The skin moved in place: an Update, or an End and a new Start, build the scene again.
    for (unsigned int v = 0; v < 4; ++v)
        cLow.GetVertices()[v].m_vecPosition.z = 0.25f;
    cRayCast.Update(&cLow);
    cRayCast.Start(&cLow);
    EXPECT_FLOAT_EQ(0.75f, Distance());
    for (unsigned int v = 0; v < 4; ++v)
        cLow.GetVertices()[v].m_vecPosition.z = 0.0f;
    cRayCast.End();
    EXPECT_FLOAT_EQ(-1.0f, Distance());
    cRayCast.Start(&cLow);
    EXPECT_FLOAT_EQ(1.0f, Distance());
    EXPECT_EQ(&cLow, cRayCast.GetSkin());
}

// A caster ended and started again on a skin recomputed to the same triangles answers as before; the same
// positions joined by other triangles, or a moved corner, are cast against as they are now.
TEST(RayCast, AStartAfterAnEndOnTheSameTrianglesAnswersAsANewBuild)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cRayCast;
    const auto Hit = [&cRayCast]()
    {
        CRayCast::SHit sHit;
        EXPECT_TRUE(cRayCast.Cast(OrlVec3(0.75f, 0.25f, 1), OrlVec3(0, 0, -1), FLT_MAX, sHit));
        return sHit;
    };
    cRayCast.Start(&cSkin);
    const CRayCast::SHit sFirst = Hit();
    EXPECT_EQ(0, sFirst.m_nTriangle);
    cRayCast.End();
    MakeSquare(cSkin);
    cRayCast.Start(&cSkin);
    const CRayCast::SHit sAgain = Hit();
    EXPECT_EQ(sFirst.m_nTriangle, sAgain.m_nTriangle);
    EXPECT_EQ(sFirst.m_fDistance, sAgain.m_fDistance);
    EXPECT_EQ(sFirst.m_fU, sAgain.m_fU);
    EXPECT_EQ(sFirst.m_fV, sAgain.m_fV);

    // The two triangles swapped: the hit is the second triangle now.
    cRayCast.End();
    const unsigned int auiSwapped[] = {0, 2, 3, 0, 1, 2};
    std::copy(auiSwapped, auiSwapped + 6, cSkin.GetIndices());
    cRayCast.Start(&cSkin);
    EXPECT_EQ(1, Hit().m_nTriangle);

    // One corner lowered: the ray meets the moved corner's triangle farther on.
    cRayCast.End();
    MakeSquare(cSkin);
    cSkin.GetVertices()[1].m_vecPosition.z = -1.0f;
    cRayCast.Start(&cSkin);
    EXPECT_GT(Hit().m_fDistance, sFirst.m_fDistance);
}
} // namespace

// --- The hit record, ranges and radii ----------------------------------------------------------------------

TEST(RayCastHits, AHitCarriesItsPointGeometricNormalAndIndexAndDistancesCountInDirectionLengths)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cCast;
    cCast.Start(&cSkin);

    // A direction of length 2: a maximum distance of 1 reaches 2 units of space.
    CRayCast::SHit sHit;
    ASSERT_TRUE(cCast.Cast(OrlVec3(0.75f, 0.25f, 2.0f), OrlVec3(0.0f, 0.0f, -2.0f), 1.0f, sHit));
    EXPECT_FLOAT_EQ(sHit.m_fDistance, 1.0f);
    EXPECT_VEC3_NEAR(sHit.m_vecPoint, OrlVec3(0.75f, 0.25f, 0.0f), 1e-6f);
    EXPECT_EQ(sHit.m_nTriangle, 0);
    EXPECT_EQ(sHit.m_nIndex, 0);
    // Not a unit vector: its length is twice the area of the triangle (a half unit square).
    EXPECT_NEAR(sHit.m_vecNormal.Length(), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(sHit.m_vecNormal.z), 1.0f, 1e-6f);

    CRayCast::SHit sSecond;
    ASSERT_TRUE(cCast.Cast(OrlVec3(0.25f, 0.75f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f), FLT_MAX, sSecond));
    EXPECT_EQ(sSecond.m_nTriangle, 1);
    EXPECT_EQ(sSecond.m_nIndex, 3);

    // Just short of the surface: no hit, the record untouched.
    CRayCast::SHit sMiss;
    sMiss.m_nIndex = 77;
    EXPECT_FALSE(cCast.Cast(OrlVec3(0.75f, 0.25f, 2.0f), OrlVec3(0.0f, 0.0f, -2.0f), 0.999f, sMiss));
    EXPECT_EQ(sMiss.m_nIndex, 77);
    cCast.End();
}

TEST(RayCastHits, ClosestPointKeepsToItsRadiusAndFindsAPointOnAnEdgeItself)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cCast;
    cCast.Start(&cSkin);
    struct SCase
    {
        const char* m_pName;
        OrlVec3 m_vecPoint;
        float m_fRadius;
        int m_nTriangle;
        OrlVec3 m_vecClosest;
    };
    const SCase aCases[] = {
        {"within the radius", OrlVec3(0.75f, 0.25f, 2.0f), 2.5f, 0, OrlVec3(0.75f, 0.25f, 0.0f)},
        {"beyond the radius", OrlVec3(0.75f, 0.25f, 2.0f), 1.5f, -1, OrlVec3(9.0f, 9.0f, 9.0f)},
        {"on an edge", OrlVec3(1.0f, 0.5f, 0.0f), 1e-3f, 0, OrlVec3(1.0f, 0.5f, 0.0f)},
        {"no radius given", OrlVec3(5.0f, 0.5f, 0.0f), std::numeric_limits<float>::infinity(), 0,
         OrlVec3(1.0f, 0.5f, 0.0f)},
        {"a radius that is not a number", OrlVec3(0.5f, 0.2f, 0.0f), std::nanf(""), -1,
         OrlVec3(9.0f, 9.0f, 9.0f)},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        OrlVec3 vecClosest(9.0f, 9.0f, 9.0f);
        float fDistance = -1.0f;
        EXPECT_EQ(cCast.ClosestPoint(sCase.m_vecPoint, vecClosest, fDistance, sCase.m_fRadius),
                  sCase.m_nTriangle);
        EXPECT_VEC3_NEAR(vecClosest, sCase.m_vecClosest, 1e-6f);
        if (sCase.m_nTriangle < 0)
        {
            EXPECT_EQ(fDistance, -1.0f);
        }
    }
    cCast.End();
}

// A segment that passes the skin within the reach takes the skin's point nearest to it, with the corner of
// largest weight there, where a ray along it would miss: a ray in the plane of an open edge meets the edge
// or not as rounding decides.
TEST(RayCastHits, ASegmentPassingWithinTheReachTakesTheNearestPointOfTheSkin)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cCast;
    struct SCase
    {
        const char* m_pName;
        OrlVec3 m_vecFrom;
        OrlVec3 m_vecTo;
        float m_fReach;
        bool m_bFound;
        OrlVec3 m_vecPoint;
        unsigned int m_uiCorner;
    };
    const SCase aCases[] = {
        {"crossing the face", OrlVec3(0.25f, 0.75f, 1.0f), OrlVec3(0.25f, 0.75f, -1.0f), 0.0f, true,
         OrlVec3(0.25f, 0.75f, 0.0f), 3},
        {"past an open edge by a hair", OrlVec3(1.000001f, 0.5f, 1.0f), OrlVec3(1.000001f, 0.5f, -1.0f),
         1e-5f, true, OrlVec3(1.0f, 0.5f, 0.0f), 1},
        {"past an open edge beyond the reach", OrlVec3(1.000001f, 0.5f, 1.0f),
         OrlVec3(1.000001f, 0.5f, -1.0f), 1e-7f, false, OrlVec3(9.0f, 9.0f, 9.0f), 7},
        {"in the plane of an edge, towards it", OrlVec3(0.75f, -1.0f, 0.0f), OrlVec3(0.75f, -0.000002f, 0.0f),
         1e-5f, true, OrlVec3(0.75f, 0.0f, 0.0f), 1},
        {"ending short of the face", OrlVec3(0.75f, 0.25f, 1.0f), OrlVec3(0.75f, 0.25f, 0.000003f), 1e-5f,
         true, OrlVec3(0.75f, 0.25f, 0.0f), 1},
        {"ending short of the face beyond the reach", OrlVec3(0.75f, 0.25f, 1.0f),
         OrlVec3(0.75f, 0.25f, 0.001f), 1e-5f, false, OrlVec3(9.0f, 9.0f, 9.0f), 7},
        {"a reach that is not a number", OrlVec3(0.25f, 0.75f, 1.0f), OrlVec3(0.25f, 0.75f, -1.0f),
         std::nanf(""), false, OrlVec3(9.0f, 9.0f, 9.0f), 7},
    };
    for (const bool bStarted : {false, true})
    {
        if (bStarted)
            cCast.Start(&cSkin);
        for (const SCase& sCase : aCases)
        {
            SCOPED_TRACE(std::string(sCase.m_pName) + (bStarted ? "" : ", no session"));
            OrlVec3 vecPoint(9.0f, 9.0f, 9.0f);
            unsigned int uiCorner = 7;
            const bool bFound = bStarted && sCase.m_bFound;
            EXPECT_EQ(bFound, cCast.NearestToSegment(sCase.m_vecFrom, sCase.m_vecTo, sCase.m_fReach, vecPoint,
                                                     uiCorner));
            EXPECT_VEC3_NEAR(bFound ? sCase.m_vecPoint : OrlVec3(9.0f, 9.0f, 9.0f), vecPoint, 1e-6f);
            EXPECT_EQ(bFound ? sCase.m_uiCorner : 7u, uiCorner);
        }
    }
    // A ray along the hair's segment misses the square.
    CRayCast::SHit sHit;
    EXPECT_FALSE(cCast.Cast(OrlVec3(1.000001f, 0.5f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f), FLT_MAX, sHit));
    cCast.End();
}

TEST(RayCastHits, ASkinShrunkWithoutAnUpdateGivesNoHitInsteadOfReadingPastItsVertices)
{
    CSkin cSkin;
    MakeGrid(cSkin, 4);
    CRayCast cCast;
    cCast.Start(&cSkin);
    CRayCast::SHit sHit;
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    // The far corner of the grid uses its last vertices.
    ASSERT_TRUE(cCast.Cast(OrlVec3(3.5f, 3.6f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f), FLT_MAX, sHit));

    // The skin recomputed to a few vertices; the caster's scene still holds the old triangles.
    cSkin.SetNumVertices(7);
    EXPECT_FALSE(cCast.Cast(OrlVec3(3.5f, 3.6f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f), FLT_MAX, sHit));
    EXPECT_FALSE(
        cCast.CastForWeld(OrlVec3(3.5f, 3.6f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f), FLT_MAX, cVertex, cExtra));
    // A triangle of the first row still lies within the live vertices.
    EXPECT_TRUE(
        cCast.CastForWeld(OrlVec3(0.6f, 0.3f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f), FLT_MAX, cVertex, cExtra));
    cCast.End();
}

TEST(RayCastHits, TheStartedMarkIsReadWithoutTheLock)
{
    CRayCast cCast;
    EXPECT_FALSE(cCast.IsStarted());
    cCast.Start(nullptr);
    EXPECT_TRUE(cCast.IsStarted());
    cCast.End();
    EXPECT_FALSE(cCast.IsStarted());
}

// --- Sixteen weld rays at once ---------------------------------------------------------------------------

namespace
{
// Sixteen rays straight down at (x, 0.25) for x = x0 + (lane + 0.5) / 16, lane l with the id 15 - l.
RTCRayHit16 DownRays(float fX0)
{
    RTCRayHit16 sRays{};
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        sRays.ray.org_x[nLane] = fX0 + (static_cast<float>(nLane) + 0.5f) / 16.0f;
        sRays.ray.org_y[nLane] = 0.25f;
        sRays.ray.org_z[nLane] = 1.0f;
        sRays.ray.dir_z[nLane] = -1.0f;
        sRays.ray.tfar[nLane] = FLT_MAX;
        sRays.ray.mask[nLane] = 0xFFFFFFFFu;
        sRays.ray.id[nLane] = static_cast<unsigned int>(15 - nLane);
    }
    return sRays;
}
} // namespace

TEST(RayCastBatch, SixteenRaysWriteTheVerticesTheirIdsNameAsSingleWeldCastsWould)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cCast;
    cCast.Start(&cSkin);
    int aiValid[16];
    std::fill(aiValid, aiValid + 16, -1);
    RTCRayHit16 sRays = DownRays(0.0f);
    std::vector<CSkinVertex> vVertices(16);
    std::vector<CSkinVertexExtra> vExtras(16);
    ASSERT_TRUE(cCast.CastWeldBatch16(aiValid, sRays, &vVertices, &vExtras));
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        SCOPED_TRACE(nLane);
        CSkinVertex cSingle;
        CSkinVertexExtra cSingleExtra;
        const OrlVec3 vecOrigin(sRays.ray.org_x[nLane], 0.25f, 1.0f);
        ASSERT_TRUE(cCast.CastForWeld(vecOrigin, OrlVec3(0.0f, 0.0f, -1.0f), FLT_MAX, cSingle, cSingleExtra));
        const CSkinVertex& cBatch = vVertices[static_cast<size_t>(15 - nLane)];
        EXPECT_VEC3_NEAR(cBatch.m_vecPosition, cSingle.m_vecPosition, 1e-6f);
        EXPECT_FLOAT_EQ(cBatch.m_fU, cSingle.m_fU);
        EXPECT_FLOAT_EQ(cBatch.m_fV, cSingle.m_fV);
        EXPECT_FLOAT_EQ(vExtras[static_cast<size_t>(15 - nLane)].m_afInterpolatedValues[0],
                        cSingleExtra.m_afInterpolatedValues[0]);
    }
    cCast.End();
}

namespace
{
// An n x n grid whose vertices differ in every word past the position, and whose extra records differ in
// every word.
void MakeDistinctWordGrid(CSkin& cSkin, unsigned int n = 6)
{
    MakeGrid(cSkin, n);
    constexpr size_t c_uiWords = sizeof(CSkinVertex) / sizeof(float);
    constexpr size_t c_uiExtraWords = sizeof(CSkinVertexExtra) / sizeof(float);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
    {
        float afWords[c_uiWords];
        std::memcpy(afWords, &cSkin.GetVertices()[v], sizeof(afWords));
        for (size_t w = 3; w < c_uiWords; ++w)
            afWords[w] = static_cast<float>(v) * 0.37f + static_cast<float>(w) + 0.5f;
        std::memcpy(&cSkin.GetVertices()[v], afWords, sizeof(afWords));
        float afExtraWords[c_uiExtraWords];
        for (size_t w = 0; w < c_uiExtraWords; ++w)
            afExtraWords[w] = static_cast<float>(v) * 1.25f - static_cast<float>(w);
        std::memcpy(&cSkin.GetExtras()[v], afExtraWords, sizeof(afExtraWords));
    }
}
} // namespace

// Every word of a batch's vertex and extra record but the position matches the single weld cast's, byte
// for byte, on a skin whose vertices differ in every word (the words copied from the heaviest corner as
// well as the interpolated ones); the position is the hit point. Lanes hit their cells at different
// weights, so that each corner is the heaviest somewhere.
TEST(RayCastBatch, EveryWordButThePositionMatchesTheSingleWeldCast)
{
    CSkin cSkin;
    MakeDistinctWordGrid(cSkin);
    CRayCast cCast;
    cCast.Start(&cSkin);
    alignas(64) RTCRayHit16 sRays{};
    OrlVec3 avecOrigins[16];
    OrlVec3 avecDirections[16];
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        avecOrigins[nLane] =
            OrlVec3(0.3f + 0.37f * static_cast<float>(nLane), 5.7f - 0.33f * static_cast<float>(nLane), 2.0f);
        avecDirections[nLane] = OrlVec3(0.05f * static_cast<float>(nLane % 5) - 0.1f, 0.02f, -1.0f);
        CRayCast::SetWeldLane(sRays, nLane, avecOrigins[nLane], avecDirections[nLane],
                              static_cast<unsigned int>(nLane));
    }
    int aiValid[16];
    std::fill(aiValid, aiValid + 16, -1);
    std::vector<CSkinVertex> vVertices(16);
    std::vector<CSkinVertexExtra> vExtras(16);
    ASSERT_TRUE(cCast.CastWeldBatch16(aiValid, sRays, &vVertices, &vExtras));
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        SCOPED_TRACE(nLane);
        CSkinVertex cSingle;
        CSkinVertexExtra cSingleExtra;
        ASSERT_TRUE(
            cCast.CastForWeld(avecOrigins[nLane], avecDirections[nLane], FLT_MAX, cSingle, cSingleExtra));
        CRayCast::SHit sHit;
        ASSERT_TRUE(cCast.Cast(avecOrigins[nLane], avecDirections[nLane], FLT_MAX, sHit));
        const CSkinVertex& cBatch = vVertices[static_cast<size_t>(nLane)];
        EXPECT_EQ(0, std::memcmp(&cBatch.m_fPositionW, &cSingle.m_fPositionW,
                                 sizeof(CSkinVertex) - offsetof(CSkinVertex, m_fPositionW)));
        EXPECT_EQ(0,
                  std::memcmp(&vExtras[static_cast<size_t>(nLane)], &cSingleExtra, sizeof(CSkinVertexExtra)));
        EXPECT_EQ(sHit.m_vecPoint, cBatch.m_vecPosition);
    }
    cCast.End();
}

namespace
{
// The corner of largest weight at weights u and v (0, 1 or 2), the first of equals.
int ReferenceHeaviest(float fU, float fV)
{
    const float afWeights[3] = {1.0f - fU - fV, fU, fV};
    int nMost = 0;
    for (int k = 1; k < 3; ++k)
        if (afWeights[k] > afWeights[nMost])
            nMost = k;
    return nMost;
}

// The vertex and extra record a weld gives at weights u and v of the triangle of corners pCorners, value by
// value: each interpolated value summed corner by corner from 0 (the position only with bPosition, else
// the hit point), the normal then normalised, every other word from the corner of largest weight (the
// first of equals).
void ReferenceWeld(const CSkin& cSkin, const unsigned int* pCorners, float fU, float fV, bool bPosition,
                   const OrlVec3& vecPoint, CSkinVertex& cVertex, CSkinVertexExtra& cExtra)
{
    const float afWeights[3] = {1.0f - fU - fV, fU, fV};
    const int nMost = ReferenceHeaviest(fU, fV);
    cVertex = cSkin.GetVertices()[pCorners[nMost]];
    cExtra = cSkin.GetExtras()[pCorners[nMost]];
    const auto Sum = [&](auto tValue)
    {
        float fSum = 0.0f;
        for (int k = 0; k < 3; ++k)
            fSum += tValue(cSkin.GetVertices()[pCorners[k]], cSkin.GetExtras()[pCorners[k]]) * afWeights[k];
        return fSum;
    };
    const auto SumVec3 = [&](OrlVec3 CSkinVertex::*pMember)
    {
        return OrlVec3(Sum([&](const CSkinVertex& c, const CSkinVertexExtra&) { return (c.*pMember).x; }),
                       Sum([&](const CSkinVertex& c, const CSkinVertexExtra&) { return (c.*pMember).y; }),
                       Sum([&](const CSkinVertex& c, const CSkinVertexExtra&) { return (c.*pMember).z; }));
    };
    cVertex.m_vecPosition = bPosition ? SumVec3(&CSkinVertex::m_vecPosition) : vecPoint;
    cVertex.m_vecNormal = SumVec3(&CSkinVertex::m_vecNormal);
    cVertex.m_vecNormal.Normalize();
    cVertex.m_vecBinormal = SumVec3(&CSkinVertex::m_vecBinormal);
    cVertex.m_vecTangent = SumVec3(&CSkinVertex::m_vecTangent);
    cVertex.m_vecLodPosition = SumVec3(&CSkinVertex::m_vecLodPosition);
    cVertex.m_fU = Sum([](const CSkinVertex& c, const CSkinVertexExtra&) { return c.m_fU; });
    cVertex.m_fV = Sum([](const CSkinVertex& c, const CSkinVertexExtra&) { return c.m_fV; });
    for (int n = 0; n < 2; ++n)
    {
        cExtra.m_afInterpolatedValues[n] =
            Sum([n](const CSkinVertex&, const CSkinVertexExtra& e) { return e.m_afInterpolatedValues[n]; });
        cExtra.m_afExtraTexCoords[n] =
            Sum([n](const CSkinVertex&, const CSkinVertexExtra& e) { return e.m_afExtraTexCoords[n]; });
    }
}
} // namespace

// The single weld cast and the weld batch give, byte for byte, the records worked out value by value from
// the hit's triangle and weights, on a skin whose vertices differ in every word; some of the grid's words
// are negative zeros and tiny values, whose sums show the order of the additions.
TEST(RayCastBatch, WeldsSumEachInterpolatedValueCornerByCornerAndCopyTheRest)
{
    CSkin cSkin;
    MakeDistinctWordGrid(cSkin);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); v += 3)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[v];
        cVertex.m_vecNormal.y = -0.0f;
        cVertex.m_vecTangent.z = 1e-30f * static_cast<float>(v);
        cVertex.m_vecLodPosition.x = -0.0f;
        cSkin.GetExtras()[v].m_afExtraTexCoords[1] = -0.0f;
    }
    CRayCast cCast;
    cCast.Start(&cSkin);
    alignas(64) RTCRayHit16 sRays{};
    OrlVec3 avecOrigins[16];
    const OrlVec3 vecDown(0.0f, 0.0f, -1.0f);
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        avecOrigins[nLane] = OrlVec3(0.21f + 0.31f * static_cast<float>(nLane),
                                     4.9f - 0.29f * static_cast<float>(nLane), 2.0f);
        CRayCast::SetWeldLane(sRays, nLane, avecOrigins[nLane], vecDown, static_cast<unsigned int>(nLane));
    }
    int aiValid[16];
    std::fill(aiValid, aiValid + 16, -1);
    std::vector<CSkinVertex> vVertices(16);
    std::vector<CSkinVertexExtra> vExtras(16);
    ASSERT_TRUE(cCast.CastWeldBatch16(aiValid, sRays, &vVertices, &vExtras));
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        SCOPED_TRACE(nLane);
        CRayCast::SHit sHit;
        ASSERT_TRUE(cCast.Cast(avecOrigins[nLane], vecDown, FLT_MAX, sHit));
        const unsigned int* pCorners = cSkin.GetIndices() + sHit.m_nIndex;
        CSkinVertex cExpected;
        CSkinVertexExtra cExpectedExtra;
        ReferenceWeld(cSkin, pCorners, sHit.m_fU, sHit.m_fV, true, sHit.m_vecPoint, cExpected,
                      cExpectedExtra);
        CSkinVertex cSingle;
        CSkinVertexExtra cSingleExtra;
        ASSERT_TRUE(cCast.CastForWeld(avecOrigins[nLane], vecDown, FLT_MAX, cSingle, cSingleExtra));
        EXPECT_EQ(0, std::memcmp(&cExpected, &cSingle, sizeof(CSkinVertex)));
        EXPECT_EQ(0, std::memcmp(&cExpectedExtra, &cSingleExtra, sizeof(CSkinVertexExtra)));
        ReferenceWeld(cSkin, pCorners, sHit.m_fU, sHit.m_fV, false, sHit.m_vecPoint, cExpected,
                      cExpectedExtra);
        EXPECT_EQ(0, std::memcmp(&cExpected, &vVertices[static_cast<size_t>(nLane)], sizeof(CSkinVertex)));
        EXPECT_EQ(
            0, std::memcmp(&cExpectedExtra, &vExtras[static_cast<size_t>(nLane)], sizeof(CSkinVertexExtra)));
    }
    cCast.End();
}

// A corner batch lane is its triangle's corner of largest weight whole, the words a weld interpolates
// included, with the weld batch's hit point as its position, and the extra record is that corner's; a lane
// that misses keeps its records and fails the batch, and a lane left out is not cast. The skin's vertices
// differ in every word, and the lanes hit their cells at different weights.
TEST(RayCastBatch, ACornerBatchLaneIsItsHeaviestCornerAtTheWeldBatchsHitPoint)
{
    CSkin cSkin;
    MakeDistinctWordGrid(cSkin);
    CRayCast cCast;
    cCast.Start(&cSkin);
    alignas(64) RTCRayHit16 sRays{};
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        const OrlVec3 vecOrigin(0.3f + 0.37f * static_cast<float>(nLane),
                                5.7f - 0.33f * static_cast<float>(nLane), 2.0f);
        const OrlVec3 vecDirection(0.05f * static_cast<float>(nLane % 5) - 0.1f, 0.02f, -1.0f);
        CRayCast::SetWeldLane(sRays, nLane, vecOrigin, vecDirection, static_cast<unsigned int>(nLane));
    }
    // Lane 6 misses the grid; lane 11 is left out.
    sRays.ray.org_x[6] = 40.0f;
    int aiValid[16];
    std::fill(aiValid, aiValid + 16, -1);
    aiValid[11] = 0;
    const RTCRayHit16 sRaysBefore = sRays;
    std::vector<CSkinVertex> vWeld(16);
    std::vector<CSkinVertexExtra> vWeldExtras(16);
    EXPECT_FALSE(cCast.CastWeldBatch16(aiValid, sRays, &vWeld, &vWeldExtras));
    const RTCRayHit16 sHits = sRays;
    sRays = sRaysBefore;
    CSkinVertex cUntouched;
    cUntouched.m_vecPosition = OrlVec3(-7.0f, -7.0f, -7.0f);
    std::vector<CSkinVertex> vCorner(16, cUntouched);
    std::vector<CSkinVertexExtra> vCornerExtras(16);
    for (CSkinVertexExtra& cExtra : vCornerExtras)
        cExtra.m_afInterpolatedValues[0] = -7.0f;
    EXPECT_FALSE(cCast.CastCornerBatch16(aiValid, sRays, vCorner.data(), vCornerExtras.data(), 16));
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        SCOPED_TRACE(nLane);
        const CSkinVertex& cVertex = vCorner[static_cast<size_t>(nLane)];
        const CSkinVertexExtra& cExtra = vCornerExtras[static_cast<size_t>(nLane)];
        if (nLane == 6 || nLane == 11)
        {
            EXPECT_EQ(OrlVec3(-7.0f, -7.0f, -7.0f), cVertex.m_vecPosition);
            EXPECT_EQ(-7.0f, cExtra.m_afInterpolatedValues[0]);
            continue;
        }
        ASSERT_EQ(sHits.hit.primID[nLane], sRays.hit.primID[nLane]);
        const unsigned int uiCorner =
            cSkin.GetIndices()[3 * sHits.hit.primID[nLane] +
                               ReferenceHeaviest(sHits.hit.u[nLane], sHits.hit.v[nLane])];
        const CSkinVertex& cSource = cSkin.GetVertices()[uiCorner];
        EXPECT_EQ(0, std::memcmp(&cVertex.m_fPositionW, &cSource.m_fPositionW,
                                 sizeof(CSkinVertex) - offsetof(CSkinVertex, m_fPositionW)));
        EXPECT_EQ(0, std::memcmp(&cExtra, &cSkin.GetExtras()[uiCorner], sizeof(CSkinVertexExtra)));
        EXPECT_EQ(0, std::memcmp(&cVertex.m_vecPosition, &vWeld[static_cast<size_t>(nLane)].m_vecPosition,
                                 sizeof(OrlVec3)));
    }
    cCast.End();
}

// A batch that leaves the normal to its caller writes every lane as the weld batch does, byte for byte,
// but for the normal's three words, which are the corner of largest weight's (the weld batch's are its
// corners' normalised blend, which differs on this skin); the extra record is the weld batch's whole. A
// lane that misses keeps its records and fails the batch, a lane left out is not cast, and a lane whose
// ray id lies past the records writes nothing. The rays slant, so that the lanes hit at different weights.
TEST(RayCastBatch, ACornerNormalBatchLaneIsTheWeldLaneWithItsHeaviestCornersNormal)
{
    CSkin cSkin;
    MakeDistinctWordGrid(cSkin);
    CRayCast cCast;
    cCast.Start(&cSkin);
    alignas(64) RTCRayHit16 sRays{};
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        const OrlVec3 vecOrigin(0.27f + 0.35f * static_cast<float>(nLane),
                                5.6f - 0.31f * static_cast<float>(nLane), 2.0f);
        const OrlVec3 vecDirection(0.04f * static_cast<float>(nLane % 4) - 0.06f, -0.03f, -1.0f);
        CRayCast::SetWeldLane(sRays, nLane, vecOrigin, vecDirection, static_cast<unsigned int>(nLane));
    }
    // Lane 3 misses the grid and lane 9 is left out; lanes 14 and 15, whose ray ids lie past the 14
    // records, write nowhere.
    sRays.ray.org_y[3] = -40.0f;
    int aiValid[16];
    std::fill(aiValid, aiValid + 16, -1);
    aiValid[9] = 0;
    const std::size_t uiCount = 14;
    const RTCRayHit16 sRaysBefore = sRays;
    CSkinVertex cUntouched;
    cUntouched.m_vecPosition = OrlVec3(-7.0f, -7.0f, -7.0f);
    cUntouched.m_vecNormal = OrlVec3(-7.0f, -7.0f, -7.0f);
    CSkinVertexExtra cUntouchedExtra;
    cUntouchedExtra.m_afInterpolatedValues[0] = -7.0f;
    std::vector<CSkinVertex> vWeld(uiCount, cUntouched);
    std::vector<CSkinVertexExtra> vWeldExtras(uiCount, cUntouchedExtra);
    EXPECT_FALSE(cCast.CastWeldBatch16(aiValid, sRays, vWeld.data(), vWeldExtras.data(), uiCount));
    const RTCRayHit16 sHits = sRays;
    sRays = sRaysBefore;
    std::vector<CSkinVertex> vOwn(uiCount, cUntouched);
    std::vector<CSkinVertexExtra> vOwnExtras(uiCount, cUntouchedExtra);
    EXPECT_FALSE(cCast.CastWeldBatch16CornerNormal(aiValid, sRays, vOwn.data(), vOwnExtras.data(), uiCount));
    EXPECT_EQ(RTC_INVALID_GEOMETRY_ID, sRays.hit.geomID[3]);
    int nNormalsApart = 0;
    for (std::size_t uiLane = 0; uiLane < uiCount; ++uiLane)
    {
        SCOPED_TRACE(uiLane);
        const CSkinVertex& cVertex = vOwn[uiLane];
        EXPECT_EQ(0, std::memcmp(&vOwnExtras[uiLane], &vWeldExtras[uiLane], sizeof(CSkinVertexExtra)));
        if (uiLane == 3 || uiLane == 9)
        {
            EXPECT_EQ(0, std::memcmp(&cVertex, &cUntouched, sizeof(CSkinVertex)));
            continue;
        }
        ASSERT_EQ(sHits.hit.primID[uiLane], sRays.hit.primID[uiLane]);
        constexpr std::size_t c_uiNormal = offsetof(CSkinVertex, m_vecNormal);
        const auto* pOwn = reinterpret_cast<const unsigned char*>(&cVertex);
        const auto* pWeld = reinterpret_cast<const unsigned char*>(&vWeld[uiLane]);
        EXPECT_EQ(0, std::memcmp(pOwn, pWeld, c_uiNormal));
        EXPECT_EQ(0, std::memcmp(pOwn + c_uiNormal + sizeof(OrlVec3), pWeld + c_uiNormal + sizeof(OrlVec3),
                                 sizeof(CSkinVertex) - c_uiNormal - sizeof(OrlVec3)));
        const unsigned int uiCorner =
            cSkin.GetIndices()[3 * sHits.hit.primID[uiLane] +
                               ReferenceHeaviest(sHits.hit.u[uiLane], sHits.hit.v[uiLane])];
        EXPECT_EQ(0, std::memcmp(&cVertex.m_vecNormal, &cSkin.GetVertices()[uiCorner].m_vecNormal,
                                 sizeof(OrlVec3)));
        nNormalsApart += std::memcmp(&cVertex.m_vecNormal, &vWeld[uiLane].m_vecNormal, sizeof(OrlVec3)) != 0;
    }
    // The skin tells the two normals apart: a batch that blended them would fail above.
    EXPECT_GT(nNormalsApart, 0);
    cCast.End();
}

// A corner index batch answers as the corner batch does, bit for bit: a lane that the corner batch answers
// gives its hit point as the corner batch's position and the number of a skin corner whose records are the
// corner batch's past the position; every other active lane gives no corner. Both leave the same geometry
// ids and the same answer. Cases: every lane hits; a lane misses and one is left out; ids run backwards and
// some lie past the count (they take nothing); far limits stop some lanes short; the skin is shrunk
// without an update, so that lanes over its far rows hit triangles it no longer has.
TEST(RayCastBatch, ACornerIndexLaneNamesTheCornerTheCornerBatchCopiesAtItsHitPoint)
{
    struct SCase
    {
        const char* m_pszName;
        int m_nMissing;
        int m_nLeftOut;
        bool m_bBackwards;
        std::size_t m_uiCount;
        bool m_bLimits;
        unsigned int m_uiShrunkTo;
    };
    const SCase asCases[] = {
        {"every lane hits", -1, -1, false, 16, false, 0},
        {"a lane misses and one is left out", 6, 11, false, 16, false, 0},
        {"ids backwards, some past the count", 3, -1, true, 12, false, 0},
        {"far limits stop some lanes", -1, 9, false, 16, true, 0},
        {"skin shrunk without an update", -1, -1, false, 16, false, 9},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        CSkin cSkin;
        MakeDistinctWordGrid(cSkin);
        CRayCast cCast;
        cCast.Start(&cSkin);
        if (sCase.m_uiShrunkTo != 0)
            cSkin.SetNumVertices(sCase.m_uiShrunkTo);
        alignas(64) RTCRayHit16 sRays{};
        for (int nLane = 0; nLane < 16; ++nLane)
        {
            const OrlVec3 vecOrigin(0.3f + 0.37f * static_cast<float>(nLane),
                                    5.7f - 0.33f * static_cast<float>(nLane), 2.0f);
            const OrlVec3 vecDirection(0.05f * static_cast<float>(nLane % 5) - 0.1f, 0.02f, -1.0f);
            const float fFar = sCase.m_bLimits && nLane % 3 == 0 ? 1.5f : FLT_MAX;
            const unsigned int uiId = static_cast<unsigned int>(sCase.m_bBackwards ? 15 - nLane : nLane);
            CRayCast::SetWeldLane(sRays, nLane, vecOrigin, vecDirection, uiId, fFar);
        }
        if (sCase.m_nMissing >= 0)
            sRays.ray.org_x[sCase.m_nMissing] = 40.0f;
        if (sCase.m_uiShrunkTo != 0)
        {
            // Lane 15 straight down over the first row, which the shrunk skin keeps.
            sRays.ray.org_x[15] = 0.6f;
            sRays.ray.org_y[15] = 0.3f;
            sRays.ray.dir_x[15] = 0.0f;
            sRays.ray.dir_y[15] = 0.0f;
        }
        int aiValid[16];
        std::fill(aiValid, aiValid + 16, -1);
        if (sCase.m_nLeftOut >= 0)
            aiValid[sCase.m_nLeftOut] = 0;
        alignas(64) RTCRayHit16 sIndexRays = sRays;

        CSkinVertex cUntouched;
        cUntouched.m_vecPosition = OrlVec3(-7.0f, -7.0f, -7.0f);
        std::vector<CSkinVertex> vCorner(16, cUntouched);
        std::vector<CSkinVertexExtra> vCornerExtras(16);
        const bool bCorner =
            cCast.CastCornerBatch16(aiValid, sRays, vCorner.data(), vCornerExtras.data(), sCase.m_uiCount);
        const OrlVec3 vecUntouched(-9.0f, -9.0f, -9.0f);
        constexpr unsigned int c_uiUntouched = 0xABCDu;
        std::vector<OrlVec3> vPoints(16, vecUntouched);
        std::vector<unsigned int> vCorners(16, c_uiUntouched);
        const bool bIndex = cCast.CastCornerIndexBatch16(aiValid, sIndexRays, vPoints.data(), vCorners.data(),
                                                         sCase.m_uiCount);
        EXPECT_EQ(bCorner, bIndex);
        EXPECT_EQ(sCase.m_nMissing < 0 && !sCase.m_bLimits && sCase.m_uiShrunkTo == 0, bIndex);
        int nAnswered = 0;
        for (int nLane = 0; nLane < 16; ++nLane)
        {
            SCOPED_TRACE(nLane);
            EXPECT_EQ(sRays.hit.geomID[nLane], sIndexRays.hit.geomID[nLane]);
            const std::size_t uiId = sRays.ray.id[nLane];
            if (uiId >= sCase.m_uiCount)
                continue;
            if (aiValid[nLane] == 0)
            {
                EXPECT_EQ(c_uiUntouched, vCorners[uiId]);
                EXPECT_EQ(vecUntouched, vPoints[uiId]);
                continue;
            }
            const CSkinVertex& cVertex = vCorner[uiId];
            if (sRays.hit.geomID[nLane] == RTC_INVALID_GEOMETRY_ID)
            {
                EXPECT_EQ(cUntouched.m_vecPosition, cVertex.m_vecPosition);
                EXPECT_EQ(CRayCast::c_uiNoCorner, vCorners[uiId]);
                EXPECT_EQ(vecUntouched, vPoints[uiId]);
                continue;
            }
            ++nAnswered;
            ASSERT_LT(vCorners[uiId], cSkin.GetNumVertices());
            EXPECT_EQ(0, std::memcmp(&vPoints[uiId], &cVertex.m_vecPosition, sizeof(OrlVec3)));
            const CSkinVertex& cSource = cSkin.GetVertices()[vCorners[uiId]];
            EXPECT_EQ(0, std::memcmp(&cVertex.m_fPositionW, &cSource.m_fPositionW,
                                     sizeof(CSkinVertex) - offsetof(CSkinVertex, m_fPositionW)));
            EXPECT_EQ(0, std::memcmp(&vCornerExtras[uiId], &cSkin.GetExtras()[vCorners[uiId]],
                                     sizeof(CSkinVertexExtra)));
        }
        // Every case answers some lanes.
        EXPECT_GT(nAnswered, 0);
        cCast.End();
    }
}

namespace
{
// The cases of the coherent packets' tests, on a flat grid of 40 cells, so that rays straight down through a
// cell's diagonal or a corner of six triangles meet several at the same distance, where the order of the
// tests decides which one counts: side by side rays as a fin or a knot casts them (the packet walked as a
// whole), rays fanned out and some upwards from below (another octant, walked apart), and lanes that miss,
// lie idle, are emptied, stop short, start past the grid or carry ids past the count (odd lanes; odd lanes'
// ids run backwards, the last two past the count of 14); and a skin shrunk without an update.
struct SCoherentCase
{
    const char* m_pszName;
    float m_fSpread;
    bool m_bOdd;
    unsigned int m_uiShrunkTo;
};
const SCoherentCase c_asCoherentCases[] = {
    {"side by side", 0.02f, false, 0},
    {"fanned out, odd lanes", 1.0f, true, 0},
    {"side by side, odd lanes", 0.02f, true, 0},
    {"skin shrunk without an update", 0.3f, false, 700},
};
// The grid of the coherent cases, n cells a side.
constexpr unsigned int c_uiCoherentCells = 40;
// The number of records a case's lanes write into.
std::size_t CoherentCaseCount(const SCoherentCase& sCase)
{
    return sCase.m_bOdd ? 14 : 16;
}
// Whether lane nLane of a case's packet nPacket runs straight down through a cell's diagonal or corner.
bool CoherentCaseStraight(int nPacket, int nLane)
{
    return (nPacket * 16 + nLane) % 4 == 0;
}
// Packet nPacket of a coherent case: its rays and active lanes.
void MakeCoherentCasePacket(const SCoherentCase& sCase, int nPacket, RTCRayHit16& sRays, int aiValid[16])
{
    sRays = RTCRayHit16{};
    const float fCellX = static_cast<float>((nPacket * 7) % 37);
    const float fCellY = static_cast<float>((nPacket * 11) % 37);
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        const int i = nPacket * 16 + nLane;
        const float fU = static_cast<float>(std::fmod(i * 0.6180339887, 1.0));
        const float fV = static_cast<float>(std::fmod(i * 0.4142135624, 1.0));
        // Every fourth ray straight down through a cell's diagonal, every eighth through a corner.
        const float fX = fCellX + (i % 8 == 0 ? std::floor(3.0f * fU) : 3.0f * fU);
        const float fY = fCellY + (i % 4 == 0 ? std::floor(3.0f * fV) + (fX - std::floor(fX)) : 3.0f * fV);
        const bool bStraight = CoherentCaseStraight(nPacket, nLane);
        const bool bUp = sCase.m_bOdd && i % 5 == 1;
        const OrlVec3 vecOrigin(fX, fY, bUp ? -2.0f : 3.0f);
        const OrlVec3 vecDirection(bStraight ? 0.0f : sCase.m_fSpread * (fV - 0.5f),
                                   bStraight ? 0.0f : sCase.m_fSpread * (fU - 0.5f), bUp ? 1.0f : -1.0f);
        const unsigned int uiId = static_cast<unsigned int>(sCase.m_bOdd ? 15 - nLane : nLane);
        CRayCast::SetWeldLane(sRays, nLane, vecOrigin, vecDirection, uiId);
        aiValid[nLane] = -1;
        if (!sCase.m_bOdd)
            continue;
        if (i % 13 == 5)
            sRays.ray.org_x[nLane] += 60.0f;
        if (i % 11 == 7)
            sRays.ray.tnear[nLane] = 5.0f;
        if (i % 17 == 3)
            sRays.ray.tfar[nLane] = 1.0f;
        if (i % 7 == 2)
            aiValid[nLane] = 0;
        if (i % 19 == 4)
        {
            CRayCast::SetEmptyWeldLane(sRays, nLane);
            sRays.ray.id[nLane] = uiId;
        }
    }
}
// Runs fPacket on packets 0 to 119 of every coherent case, with a caster started on the grid that fMakeGrid
// makes of the cases' cells; fPacket counts the lanes answered and the ties among them, of which every case
// has many.
template <class TMakeGrid, class TPacket>
void ForEachCoherentCasePacket(TMakeGrid&& fMakeGrid, TPacket&& fPacket)
{
    for (const SCoherentCase& sCase : c_asCoherentCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        CSkin cSkin;
        fMakeGrid(cSkin, c_uiCoherentCells);
        CRayCast cCast;
        cCast.Start(&cSkin);
        if (sCase.m_uiShrunkTo != 0)
            cSkin.SetNumVertices(sCase.m_uiShrunkTo);
        const std::size_t uiCount = CoherentCaseCount(sCase);
        int nTies = 0;
        int nAnswered = 0;
        for (int nPacket = 0; nPacket < 120; ++nPacket)
        {
            SCOPED_TRACE(nPacket);
            alignas(64) RTCRayHit16 sRays;
            int aiValid[16];
            MakeCoherentCasePacket(sCase, nPacket, sRays, aiValid);
            fPacket(sCase, cCast, nPacket, sRays, aiValid, uiCount, nTies, nAnswered);
        }
        EXPECT_GT(nAnswered, 100);
        if (sCase.m_uiShrunkTo == 0)
        {
            EXPECT_GT(nTies, 50);
        }
        cCast.End();
    }
}
} // namespace

// A coherent packet of eight answers as a half of the corner index batch of sixteen does, bit for bit:
// every active lane of each half gives the same hit point, corner and geometry id, and each half the answer
// its lanes give (the coherent cases).
TEST(RayCastBatch, ACoherentPacketOfEightAnswersAsAHalfOfTheCornerIndexBatch)
{
    ForEachCoherentCasePacket(
        MakeGrid,
        [](const SCoherentCase& sCase, const CRayCast& cCast, int nPacket, RTCRayHit16& sRays,
           const int* aiValid, std::size_t uiCount, int& nTies, int& nAnswered)
        {
            alignas(32) RTCRayHit8 asHalves[2];
            for (int nHalf = 0; nHalf < 2; ++nHalf)
                for (int nLane = 0; nLane < 8; ++nLane)
                {
                    const int k = nHalf * 8 + nLane;
                    CRayCast::SetWeldLane(asHalves[nHalf], nLane,
                                          OrlVec3(sRays.ray.org_x[k], sRays.ray.org_y[k], sRays.ray.org_z[k]),
                                          OrlVec3(sRays.ray.dir_x[k], sRays.ray.dir_y[k], sRays.ray.dir_z[k]),
                                          sRays.ray.id[k], sRays.ray.tfar[k]);
                    asHalves[nHalf].ray.tnear[nLane] = sRays.ray.tnear[k];
                    asHalves[nHalf].ray.mask[nLane] = sRays.ray.mask[k];
                    asHalves[nHalf].ray.id[nLane] = sRays.ray.id[k];
                }
            const OrlVec3 vecUntouched(-9.0f, -9.0f, -9.0f);
            constexpr unsigned int c_uiUntouched = 0xABCDu;
            std::vector<OrlVec3> vPoints(16, vecUntouched);
            std::vector<unsigned int> vCorners(16, c_uiUntouched);
            const bool bSixteen =
                cCast.CastCornerIndexBatch16(aiValid, sRays, vPoints.data(), vCorners.data(), uiCount);
            bool bHalves = true;
            for (int nHalf = 0; nHalf < 2; ++nHalf)
            {
                SCOPED_TRACE(nHalf);
                std::vector<OrlVec3> vHalfPoints(16, vecUntouched);
                std::vector<unsigned int> vHalfCorners(16, c_uiUntouched);
                bool bLanes = true;
                const bool bHalf = cCast.CastCoherentCornerIndexBatch8(
                    aiValid + nHalf * 8, asHalves[nHalf], vHalfPoints.data(), vHalfCorners.data(), uiCount);
                bHalves = bHalves && bHalf;
                for (int nLane = 0; nLane < 8; ++nLane)
                {
                    SCOPED_TRACE(nLane);
                    const int k = nHalf * 8 + nLane;
                    if (aiValid[k] == 0)
                        continue;
                    const bool bHit = sRays.hit.geomID[k] != RTC_INVALID_GEOMETRY_ID;
                    bLanes = bLanes && bHit;
                    EXPECT_EQ(sRays.hit.geomID[k], asHalves[nHalf].hit.geomID[nLane]);
                    const std::size_t uiId = sRays.ray.id[k];
                    if (uiId >= uiCount)
                        continue;
                    EXPECT_EQ(vCorners[uiId], vHalfCorners[uiId]);
                    EXPECT_EQ(0, std::memcmp(&vPoints[uiId], &vHalfPoints[uiId], sizeof(OrlVec3)));
                    if (!bHit)
                        continue;
                    ++nAnswered;
                    // Straight down onto a diagonal or a corner: several triangles at one distance.
                    nTies += sCase.m_uiShrunkTo == 0 && CoherentCaseStraight(nPacket, k) ? 1 : 0;
                }
                EXPECT_EQ(bLanes, bHalf);
            }
            EXPECT_EQ(bSixteen, bHalves);
        });
}

// The coherent weld batches write what the weld batch and the corner-normal batch write, bit for bit: every
// active lane's vertex and extra record, the records of the lanes that miss or are left out untouched, the
// same geometry ids and triangles on return and the same answer (the coherent cases, on a grid whose
// vertices differ in every word).
TEST(RayCastBatch, ACoherentWeldBatchWritesWhatTheWeldBatchWrites)
{
    ForEachCoherentCasePacket(
        MakeDistinctWordGrid,
        [](const SCoherentCase& sCase, const CRayCast& cCast, int nPacket, RTCRayHit16& sRays,
           const int* aiValid, std::size_t uiCount, int& nTies, int& nAnswered)
        {
            for (const bool bNormals : {true, false})
            {
                SCOPED_TRACE(bNormals ? "interpolated normals" : "corner normals");
                CSkinVertex cUntouched;
                cUntouched.m_vecPosition = OrlVec3(-9.0f, -9.0f, -9.0f);
                CSkinVertexExtra cUntouchedExtra;
                cUntouchedExtra.m_afInterpolatedValues[0] = -9.0f;
                std::vector<CSkinVertex> vWeld(uiCount, cUntouched);
                std::vector<CSkinVertexExtra> vWeldExtras(uiCount, cUntouchedExtra);
                std::vector<CSkinVertex> vCoherent(uiCount, cUntouched);
                std::vector<CSkinVertexExtra> vCoherentExtras(uiCount, cUntouchedExtra);
                alignas(64) RTCRayHit16 sWeldRays = sRays;
                alignas(64) RTCRayHit16 sCoherentRays = sRays;
                const bool bWeld =
                    bNormals
                        ? cCast.CastWeldBatch16(aiValid, sWeldRays, vWeld.data(), vWeldExtras.data(), uiCount)
                        : cCast.CastWeldBatch16CornerNormal(aiValid, sWeldRays, vWeld.data(),
                                                            vWeldExtras.data(), uiCount);
                const bool bCoherent =
                    bNormals ? cCast.CastCoherentWeldBatch16(aiValid, sCoherentRays, vCoherent.data(),
                                                             vCoherentExtras.data(), uiCount)
                             : cCast.CastCoherentWeldBatch16CornerNormal(
                                   aiValid, sCoherentRays, vCoherent.data(), vCoherentExtras.data(), uiCount);
                EXPECT_EQ(bWeld, bCoherent);
                EXPECT_EQ(0, std::memcmp(vWeld.data(), vCoherent.data(), uiCount * sizeof(CSkinVertex)));
                EXPECT_EQ(0, std::memcmp(vWeldExtras.data(), vCoherentExtras.data(),
                                         uiCount * sizeof(CSkinVertexExtra)));
                for (int nLane = 0; nLane < 16; ++nLane)
                {
                    SCOPED_TRACE(nLane);
                    EXPECT_EQ(sWeldRays.hit.geomID[nLane], sCoherentRays.hit.geomID[nLane]);
                    if (aiValid[nLane] == 0 || sWeldRays.hit.geomID[nLane] == RTC_INVALID_GEOMETRY_ID)
                        continue;
                    EXPECT_EQ(sWeldRays.hit.primID[nLane], sCoherentRays.hit.primID[nLane]);
                    EXPECT_EQ(sWeldRays.ray.tfar[nLane], sCoherentRays.ray.tfar[nLane]);
                    if (!bNormals)
                        continue;
                    ++nAnswered;
                    nTies += sCase.m_uiShrunkTo == 0 && CoherentCaseStraight(nPacket, nLane) ? 1 : 0;
                }
            }
        });
}

// A batch lane copies the words past the interpolated ones from the corner of largest weight, the first of
// equals: rays straight down at weights drawn at random and at weights where two corners would tie take
// the pick index of that corner.
TEST(RayCastBatch, ALaneCopiesTheCornerOfLargestWeightTheFirstOfEquals)
{
    constexpr unsigned int c_uiCells = 8;
    CSkin cSkin;
    MakeGrid(cSkin, c_uiCells);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
        cSkin.GetVertices()[v].m_uiPickIndex = v;
    CRayCast cCast;
    cCast.Start(&cSkin);
    // Weights of the second and third corners of a cell's first triangle (corners (0, 0), (1, 0), (1, 1)),
    // in eighths and sixteenths, where two corners would tie (the hit's weights may round apart, but those
    // of the second and third corners do tie at some), then drawn ones.
    std::vector<std::pair<float, float>> vWeights = {
        {0.375f, 0.25f},    {0.25f, 0.375f},   {0.375f, 0.375f},    {0.4375f, 0.125f},  {0.125f, 0.4375f},
        {0.4375f, 0.4375f}, {0.3125f, 0.375f}, {0.46875f, 0.0625f}, {0.0625f, 0.46875f}};
    for (int i = 0; i < 151; ++i)
    {
        const float fU = static_cast<float>(std::fmod(i * 0.6180339887, 1.0));
        const float fV = static_cast<float>(std::fmod(i * 0.4142135624, 1.0)) * (1.0f - fU);
        vWeights.emplace_back(fU, fV);
    }
    int nTies = 0;
    for (std::size_t uiFirst = 0; uiFirst < vWeights.size(); uiFirst += 16)
    {
        alignas(64) RTCRayHit16 sRays{};
        int aiValid[16];
        for (int nLane = 0; nLane < 16; ++nLane)
        {
            const std::size_t k = std::min(uiFirst + static_cast<std::size_t>(nLane), vWeights.size() - 1);
            const float fCellX = static_cast<float>(k % c_uiCells);
            const float fCellY = static_cast<float>((k / c_uiCells) % c_uiCells);
            const OrlVec3 vecOrigin(fCellX + vWeights[k].first + vWeights[k].second,
                                    fCellY + vWeights[k].second, 3.0f);
            CRayCast::SetWeldLane(sRays, nLane, vecOrigin, OrlVec3(0.0f, 0.0f, -1.0f),
                                  static_cast<unsigned int>(nLane));
            aiValid[nLane] = -1;
        }
        std::vector<CSkinVertex> vVertices(16);
        ASSERT_TRUE(cCast.CastWeldBatch16(aiValid, sRays, &vVertices, nullptr));
        for (int nLane = 0; nLane < 16; ++nLane)
        {
            SCOPED_TRACE(uiFirst + static_cast<std::size_t>(nLane));
            const float fU = sRays.hit.u[nLane];
            const float fV = sRays.hit.v[nLane];
            const float afWeights[3] = {1.0f - fU - fV, fU, fV};
            const int nMost = ReferenceHeaviest(fU, fV);
            // Another corner as heavy as the heaviest.
            for (int c = 0; c < 3; ++c)
                nTies += c != nMost && afWeights[c] == afWeights[nMost] ? 1 : 0;
            const unsigned int* pCorners = cSkin.GetIndices() + 3 * sRays.hit.primID[nLane];
            EXPECT_EQ(pCorners[nMost], vVertices[static_cast<std::size_t>(nLane)].m_uiPickIndex);
        }
    }
    // Ties of the heaviest corners were there to be decided.
    EXPECT_GE(nTies, 1);
    cCast.End();
}

TEST(RayCastBatch, InactiveLanesAreIgnoredAndOneMissingLaneFailsTheBatchWhileTheOthersWrite)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cCast;
    int aiValid[16];
    std::fill(aiValid, aiValid + 16, 0);
    std::vector<CSkinVertex> vVertices(16);
    for (CSkinVertex& cVertex : vVertices)
        cVertex.m_vecPosition = OrlVec3(-7.0f, -7.0f, -7.0f);
    // Not started: nothing is cast.
    RTCRayHit16 sRays = DownRays(0.0f);
    EXPECT_FALSE(cCast.CastWeldBatch16(aiValid, sRays, &vVertices, nullptr));

    cCast.Start(&cSkin);
    // Every lane starts over the square but lane 9, moved beyond it; only 2, 4 and 9 are active.
    sRays = DownRays(0.0f);
    sRays.ray.org_x[9] = 1.5f;
    aiValid[2] = aiValid[4] = aiValid[9] = -1;
    EXPECT_FALSE(cCast.CastWeldBatch16(aiValid, sRays, &vVertices, nullptr));
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        SCOPED_TRACE(nLane);
        const bool bWritten = nLane == 2 || nLane == 4;
        // A written lane lies on the square (to the intersection's rounding); the others keep -7.
        const float fZ = vVertices[static_cast<size_t>(15 - nLane)].m_vecPosition.z;
        EXPECT_EQ(std::fabs(fZ) < 1e-6f, bWritten) << fZ;
        if (!bWritten)
        {
            EXPECT_EQ(fZ, -7.0f);
        }
    }
    // Without lane 9 every active lane hits.
    aiValid[9] = 0;
    sRays = DownRays(0.0f);
    EXPECT_TRUE(cCast.CastWeldBatch16(aiValid, sRays, &vVertices, nullptr));
    cCast.End();
}

TEST(RayCastBatch, AnEmptiedLaneIsNoRayAndLeavesTheOtherLanesTheirAnswers)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cCast;
    cCast.Start(&cSkin);
    int aiValid[16];
    std::fill(aiValid, aiValid + 16, -1);
    RTCRayHit16 sRays = DownRays(0.0f);
    std::vector<CSkinVertex> vWhole(16);
    ASSERT_TRUE(cCast.CastWeldBatch16(aiValid, sRays, &vWhole, nullptr));
    // The second half emptied (its rays left over from the cast above) but still marked for casting: it
    // misses and writes nothing, and the first half hits as before, byte for byte.
    sRays = DownRays(0.0f);
    for (int nLane = 8; nLane < 16; ++nLane)
        CRayCast::SetEmptyWeldLane(sRays, nLane);
    std::vector<CSkinVertex> vHalf(16);
    for (CSkinVertex& cVertex : vHalf)
        cVertex.m_vecPosition = OrlVec3(-7.0f, -7.0f, -7.0f);
    EXPECT_FALSE(cCast.CastWeldBatch16(aiValid, sRays, &vHalf, nullptr));
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        SCOPED_TRACE(nLane);
        const std::size_t uiId = static_cast<std::size_t>(15 - nLane);
        if (nLane < 8)
            EXPECT_EQ(0, std::memcmp(&vWhole[uiId], &vHalf[uiId], sizeof(CSkinVertex)));
        else
            EXPECT_EQ(OrlVec3(-7.0f, -7.0f, -7.0f), vHalf[uiId].m_vecPosition);
    }
    cCast.End();
}

// A ray whose origin or direction is not a finite number, or so large that its square is not (a vertex
// of 1e30 in a damaged mesh), is handed to no kernel: every kind of cast answers it with no hit, and the
// sound rays beside it keep their answers.
TEST(RayCastBatch, RaysThatCannotBeCastMissInEveryKindOfCast)
{
    CSkin cSkin;
    MakeSquare(cSkin);
    CRayCast cCast;
    cCast.Start(&cSkin);
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    const OrlVec3 vecOrigin(0.5f, 0.25f, 1.0f);
    const OrlVec3 vecDown(0.0f, 0.0f, -1.0f);
    const struct
    {
        const char* m_szName;
        OrlVec3 m_vecOrigin;
        OrlVec3 m_vecDirection;
    } aCases[] = {
        {"origin NaN", OrlVec3(fNaN, 0.25f, 1.0f), vecDown},
        {"origin infinite", OrlVec3(0.5f, -fInf, 1.0f), vecDown},
        {"origin 1e30", OrlVec3(0.5f, 0.25f, 1e30f), vecDown},
        {"direction NaN", vecOrigin, OrlVec3(0.0f, fNaN, -1.0f)},
        {"direction infinite", vecOrigin, OrlVec3(0.0f, 0.0f, -fInf)},
        {"direction -1e30", vecOrigin, OrlVec3(0.0f, 0.0f, -1e30f)},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CRayCast::SHit sHit;
        EXPECT_FALSE(cCast.Cast(sCase.m_vecOrigin, sCase.m_vecDirection, FLT_MAX, sHit));
        CSkinVertex cVertex;
        EXPECT_FALSE(cCast.CastForWeld(sCase.m_vecOrigin, sCase.m_vecDirection, FLT_MAX, cVertex));

        // A packet of a sound ray, the ray that cannot be cast and a sound ray.
        const OrlVec3 avecOrigins[] = {vecOrigin, sCase.m_vecOrigin, OrlVec3(0.25f, 0.5f, 1.0f)};
        const OrlVec3 avecDirections[] = {vecDown, sCase.m_vecDirection, vecDown};
        CRayCast::SHit asHits[3];
        bool abHit[3] = {false, true, false};
        cCast.CastPacket(3, avecOrigins, avecDirections, FLT_MAX, asHits, abHit);
        EXPECT_TRUE(abHit[0]);
        EXPECT_FALSE(abHit[1]);
        EXPECT_TRUE(abHit[2]);

        // Lane 5 of the batches.
        int aiValid[16];
        std::fill(aiValid, aiValid + 16, -1);
        RTCRayHit16 sRays = DownRays(0.0f);
        CRayCast::SetWeldLane(sRays, 5, sCase.m_vecOrigin, sCase.m_vecDirection, 10u);
        std::vector<CSkinVertex> vVertices(16);
        EXPECT_FALSE(cCast.CastWeldBatch16(aiValid, sRays, &vVertices, nullptr));
        for (int nLane = 0; nLane < 16; ++nLane)
            EXPECT_EQ(nLane == 5, sRays.hit.geomID[nLane] == RTC_INVALID_GEOMETRY_ID) << nLane;
        alignas(32) RTCRayHit8 sHalf{};
        for (int nLane = 0; nLane < 8; ++nLane)
            CRayCast::SetWeldLane(sHalf, nLane, vecOrigin, vecDown, static_cast<unsigned int>(nLane));
        CRayCast::SetWeldLane(sHalf, 5, sCase.m_vecOrigin, sCase.m_vecDirection, 5u);
        OrlVec3 avecPoints[8];
        unsigned int auiCorners[8];
        EXPECT_FALSE(cCast.CastCoherentCornerIndexBatch8(aiValid, sHalf, avecPoints, auiCorners, 8));
        for (int nLane = 0; nLane < 8; ++nLane)
            EXPECT_EQ(nLane == 5, sHalf.hit.geomID[nLane] == RTC_INVALID_GEOMETRY_ID) << nLane;
        EXPECT_EQ(CRayCast::c_uiNoCorner, auiCorners[5]);
    }
    cCast.End();
}

// A lane whose far limit falls short of the skin misses and is told by its geometry id, as is a lane that
// hits a triangle past the live vertices of a skin shrunk without an update; the lanes told so, cast again
// without a limit, write the very records a batch without limits writes, and the dead triangle fails again.
TEST(RayCastBatch, LanesLeftUnansweredAreToldByTheirGeometryIdForACastWithoutLimit)
{
    CSkin cSkin;
    MakeDistinctWordGrid(cSkin);
    CRayCast cCast;
    cCast.Start(&cSkin);
    int aiValid[16];
    std::fill(aiValid, aiValid + 16, -1);
    aiValid[13] = 0;
    // The grid lies 2 units below the origins along rays of unit length and more: limits of 1.5 and of 1.9
    // fall short of it, one of 2.5 and none reach it.
    const auto Rays = [](bool bLimits)
    {
        alignas(64) RTCRayHit16 sRays{};
        for (int nLane = 0; nLane < 16; ++nLane)
        {
            const OrlVec3 vecOrigin(0.4f + 0.35f * static_cast<float>(nLane),
                                    5.6f - 0.3f * static_cast<float>(nLane), 2.0f);
            const OrlVec3 vecDirection(0.03f * static_cast<float>(nLane % 4), -0.02f, -1.0f);
            const float fFar = !bLimits ? FLT_MAX : nLane % 3 == 0 ? 1.5f : nLane % 3 == 1 ? 1.9f : 2.5f;
            CRayCast::SetWeldLane(sRays, nLane, vecOrigin, vecDirection, static_cast<unsigned int>(nLane),
                                  fFar);
        }
        return sRays;
    };
    alignas(64) RTCRayHit16 sWhole = Rays(false);
    std::vector<CSkinVertex> vWhole(16);
    std::vector<CSkinVertexExtra> vWholeExtras(16);
    ASSERT_TRUE(cCast.CastWeldBatch16(aiValid, sWhole, &vWhole, &vWholeExtras));

    alignas(64) RTCRayHit16 sShort = Rays(true);
    CSkinVertex cUntouched;
    cUntouched.m_vecPosition = OrlVec3(-7.0f, -7.0f, -7.0f);
    std::vector<CSkinVertex> vShort(16, cUntouched);
    std::vector<CSkinVertexExtra> vShortExtras(16);
    EXPECT_FALSE(cCast.CastWeldBatch16(aiValid, sShort, &vShort, &vShortExtras));
    int aiAgain[16];
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        SCOPED_TRACE(nLane);
        // Lane 13 is not cast: it writes nothing, and its geometry id stays as it was.
        const bool bShort = nLane != 13 && nLane % 3 != 2;
        EXPECT_EQ(bShort, sShort.hit.geomID[nLane] == RTC_INVALID_GEOMETRY_ID);
        EXPECT_EQ(nLane % 3 != 2 || nLane == 13,
                  vShort[static_cast<std::size_t>(nLane)].m_vecPosition == cUntouched.m_vecPosition);
        aiAgain[nLane] = bShort ? -1 : 0;
        if (bShort)
            sShort.ray.tfar[nLane] = FLT_MAX;
    }
    EXPECT_TRUE(cCast.CastWeldBatch16(aiAgain, sShort, &vShort, &vShortExtras));
    for (int nLane = 0; nLane < 16; ++nLane)
    {
        SCOPED_TRACE(nLane);
        const std::size_t uiId = static_cast<std::size_t>(nLane);
        if (nLane == 13)
            continue;
        EXPECT_EQ(0, std::memcmp(&vWhole[uiId], &vShort[uiId], sizeof(CSkinVertex)));
        EXPECT_EQ(0, std::memcmp(&vWholeExtras[uiId], &vShortExtras[uiId], sizeof(CSkinVertexExtra)));
    }

    // Shrunk to the grid's first row of vertices and a little more: a lane over the far rows hits a triangle
    // the skin no longer has, is told so and finds it again when cast anew; one over the first row is
    // answered.
    cSkin.SetNumVertices(9);
    alignas(64) RTCRayHit16 sDead = Rays(false);
    std::fill(aiValid, aiValid + 16, 0);
    aiValid[0] = -1;
    aiValid[15] = -1;
    sDead.ray.org_x[15] = 0.6f;
    sDead.ray.org_y[15] = 0.3f;
    sDead.ray.dir_x[15] = 0.0f;
    sDead.ray.dir_y[15] = 0.0f;
    std::vector<CSkinVertex> vDead(16, cUntouched);
    EXPECT_FALSE(cCast.CastWeldBatch16(aiValid, sDead, &vDead, nullptr));
    EXPECT_EQ(RTC_INVALID_GEOMETRY_ID, sDead.hit.geomID[0]);
    EXPECT_EQ(cUntouched.m_vecPosition, vDead[0].m_vecPosition);
    EXPECT_NE(RTC_INVALID_GEOMETRY_ID, sDead.hit.geomID[15]);
    EXPECT_NE(cUntouched.m_vecPosition, vDead[15].m_vecPosition);
    aiValid[15] = 0;
    sDead.ray.tfar[0] = FLT_MAX;
    EXPECT_FALSE(cCast.CastWeldBatch16(aiValid, sDead, &vDead, nullptr));
    EXPECT_EQ(RTC_INVALID_GEOMETRY_ID, sDead.hit.geomID[0]);
    cCast.End();
}

namespace
{
template <typename T>
unsigned int Bits(T x)
{
    unsigned int ui = 0;
    std::memcpy(&ui, &x, sizeof(ui));
    return ui;
}
// The hit a cast should give, found without Embree: every triangle of the skin met in double precision
// (ExactHitInside) within the ray's segment, the nearest, the lower number of equals.
struct SExpectedHit
{
    bool m_bHit = false;
    unsigned int m_uiTriangle = 0;
    float m_fDistance = 0.0f;
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    OrlVec3 m_vecNormal;
};
SExpectedHit NearestExactHit(const CSkin& cSkin, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                             float fNear, float fFar)
{
    SExpectedHit sBest;
    const CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int t = 0; t < cSkin.GetNumIndices() / 3; ++t)
    {
        const unsigned int* pCorners = cSkin.GetIndices() + 3 * t;
        SExpectedHit sHit;
        if (!ExactHitInside(pVertices[pCorners[0]].m_vecPosition, pVertices[pCorners[1]].m_vecPosition,
                            pVertices[pCorners[2]].m_vecPosition, vecOrigin, vecDirection, sHit.m_fDistance,
                            sHit.m_fU, sHit.m_fV, sHit.m_vecNormal) ||
            !(sHit.m_fDistance >= fNear && sHit.m_fDistance <= fFar))
            continue;
        if (!sBest.m_bHit || sHit.m_fDistance < sBest.m_fDistance)
        {
            sBest = sHit;
            sBest.m_bHit = true;
            sBest.m_uiTriangle = t;
        }
    }
    return sBest;
}
} // namespace

// A weld batch answers every active lane with the nearest triangle met in double precision (the lower
// number of equals), to the bit. On the flat grid, rays through its
// cells' diagonals and corners meet several triangles at the same distance, where Embree's choice follows
// the order of its tests; other lanes miss, lie idle, or carry an empty segment.
TEST(RayCastBatch, EveryActiveLaneIsTheNearestTriangleMetInDoublePrecision)
{
    CSkin cSkin;
    MakeGrid(cSkin, 40);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
        cSkin.GetVertices()[v].m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    CRayCast cCast;
    cCast.Start(&cSkin);
    std::vector<CSkinVertex> vVertices(16);
    int nDiagonalHits = 0;
    for (int nPacket = 0; nPacket < 200; ++nPacket)
    {
        SCOPED_TRACE(nPacket);
        alignas(64) RTCRayHit16 sRays{};
        alignas(64) int aiValid[16];
        for (int nLane = 0; nLane < 16; ++nLane)
        {
            const int i = nPacket * 16 + nLane;
            const float fU = static_cast<float>(std::fmod(i * 0.6180339887, 1.0));
            const float fV = static_cast<float>(std::fmod(i * 0.4142135624, 1.0));
            // Every fourth ray runs straight down through a cell's diagonal (x - floor x == y - floor y),
            // every eighth through a corner of six triangles.
            const float fX = i % 8 == 0 ? std::floor(40.0f * fU) : 40.0f * fU;
            const float fY = i % 4 == 0 ? std::floor(40.0f * fV) + (fX - std::floor(fX)) : 40.0f * fV;
            sRays.ray.org_x[nLane] = i % 13 == 5 ? fX + 60.0f : fX;
            sRays.ray.org_y[nLane] = fY;
            sRays.ray.org_z[nLane] = 3.0f;
            sRays.ray.dir_x[nLane] = i % 4 == 0 ? 0.0f : 0.05f * (fV - 0.5f);
            sRays.ray.dir_y[nLane] = i % 4 == 0 ? 0.0f : 0.05f * (fU - 0.5f);
            sRays.ray.dir_z[nLane] = -1.0f;
            sRays.ray.tnear[nLane] = i % 11 == 7 ? 5.0f : 0.0f;
            sRays.ray.tfar[nLane] = i % 17 == 3 ? 1.0f : FLT_MAX;
            sRays.ray.mask[nLane] = 0xFFFFFFFFu;
            sRays.ray.id[nLane] = static_cast<unsigned int>(nLane);
            sRays.hit.geomID[nLane] = RTC_INVALID_GEOMETRY_ID;
            sRays.hit.primID[nLane] = RTC_INVALID_GEOMETRY_ID;
            sRays.hit.instID[0][nLane] = RTC_INVALID_GEOMETRY_ID;
            aiValid[nLane] = i % 7 == 2 ? 0 : -1;
        }
        alignas(64) const RTCRayHit16 sBefore = sRays;
        cCast.CastWeldBatch16(aiValid, sRays, &vVertices, nullptr);
        for (int nLane = 0; nLane < 16; ++nLane)
        {
            SCOPED_TRACE(nLane);
            // An idle lane is no part of the answer (Embree may trace it along with its half).
            if (aiValid[nLane] == 0)
                continue;
            const SExpectedHit sExpected = NearestExactHit(
                cSkin, OrlVec3(sBefore.ray.org_x[nLane], sBefore.ray.org_y[nLane], sBefore.ray.org_z[nLane]),
                OrlVec3(sBefore.ray.dir_x[nLane], sBefore.ray.dir_y[nLane], sBefore.ray.dir_z[nLane]),
                sBefore.ray.tnear[nLane], sBefore.ray.tfar[nLane]);
            ASSERT_EQ(sExpected.m_bHit, sRays.hit.geomID[nLane] != RTC_INVALID_GEOMETRY_ID);
            if (!sExpected.m_bHit)
            {
                EXPECT_EQ(Bits(sBefore.ray.tfar[nLane]), Bits(sRays.ray.tfar[nLane]));
                continue;
            }
            EXPECT_EQ(sExpected.m_uiTriangle, sRays.hit.primID[nLane]);
            EXPECT_EQ(Bits(sExpected.m_fDistance), Bits(sRays.ray.tfar[nLane]));
            EXPECT_EQ(Bits(sExpected.m_fU), Bits(sRays.hit.u[nLane]));
            EXPECT_EQ(Bits(sExpected.m_fV), Bits(sRays.hit.v[nLane]));
            EXPECT_EQ(Bits(sExpected.m_vecNormal.x), Bits(sRays.hit.Ng_x[nLane]));
            EXPECT_EQ(Bits(sExpected.m_vecNormal.y), Bits(sRays.hit.Ng_y[nLane]));
            EXPECT_EQ(Bits(sExpected.m_vecNormal.z), Bits(sRays.hit.Ng_z[nLane]));
            const int i = nPacket * 16 + nLane;
            if (i % 4 == 0)
                ++nDiagonalHits;
        }
    }
    // The ties were there to be decided.
    EXPECT_GT(nDiagonalHits, 100);
    cCast.End();
}

// A single cast is the nearest triangle met in double precision, the lower number of equals, to the bit:
// distance, triangle, barycentric weights and normal, with the hit point reckoned from that distance. The
// grid is flat, so that rays straight down through a cell's diagonal or a corner of six triangles meet
// several at the same distance; others are slanted, reach short of the grid, pass beside it, point away
// from it or carry a direction of another length.
TEST(RayCastHits, EveryCastIsTheNearestTriangleMetInDoublePrecision)
{
    CSkin cSkin;
    MakeGrid(cSkin, 40);
    CRayCast cCast;
    cCast.Start(&cSkin);
    int nHits = 0;
    int nTies = 0;
    for (int i = 0; i < 6000; ++i)
    {
        SCOPED_TRACE(i);
        const float fU = static_cast<float>(std::fmod(i * 0.6180339887, 1.0));
        const float fV = static_cast<float>(std::fmod(i * 0.4142135624, 1.0));
        // Every fourth ray runs straight down through a cell's diagonal, every eighth through a corner.
        const bool bStraight = i % 4 == 0;
        const float fX = i % 8 == 0 ? std::floor(40.0f * fU) : 40.0f * fU;
        const float fY = bStraight ? std::floor(40.0f * fV) + (fX - std::floor(fX)) : 40.0f * fV;
        const OrlVec3 vecOrigin(i % 13 == 5 ? fX + 60.0f : fX, fY, 3.0f);
        const float fLength = i % 5 == 1 ? 2.5f : 1.0f;
        const OrlVec3 vecDirection =
            OrlVec3(bStraight ? 0.0f : 0.05f * (fV - 0.5f), bStraight ? 0.0f : 0.05f * (fU - 0.5f),
                    i % 19 == 9 ? 1.0f : -1.0f) *
            fLength;
        const float fMax = i % 17 == 3 ? 2.0f / fLength : i % 23 == 4 ? 4.0f / fLength : FLT_MAX;

        const SExpectedHit sExpected = NearestExactHit(cSkin, vecOrigin, vecDirection, 0.0f, fMax);
        CRayCast::SHit sHit;
        const bool bHit = cCast.Cast(vecOrigin, vecDirection, fMax, sHit);
        ASSERT_EQ(sExpected.m_bHit, bHit);
        if (!bHit)
            continue;
        ++nHits;
        nTies += bStraight ? 1 : 0;
        EXPECT_EQ(Bits(sExpected.m_fDistance), Bits(sHit.m_fDistance));
        EXPECT_EQ(static_cast<int>(sExpected.m_uiTriangle), sHit.m_nTriangle);
        EXPECT_EQ(3 * sHit.m_nTriangle, sHit.m_nIndex);
        EXPECT_EQ(Bits(sExpected.m_fU), Bits(sHit.m_fU));
        EXPECT_EQ(Bits(sExpected.m_fV), Bits(sHit.m_fV));
        EXPECT_EQ(Bits(sExpected.m_vecNormal.x), Bits(sHit.m_vecNormal.x));
        EXPECT_EQ(Bits(sExpected.m_vecNormal.y), Bits(sHit.m_vecNormal.y));
        EXPECT_EQ(Bits(sExpected.m_vecNormal.z), Bits(sHit.m_vecNormal.z));
        const OrlVec3 vecPoint = vecOrigin + vecDirection * sExpected.m_fDistance;
        EXPECT_EQ(0, std::memcmp(&vecPoint, &sHit.m_vecPoint, sizeof(OrlVec3)));
    }
    // Hits, ties and misses were all there to be answered.
    EXPECT_GT(nHits, 3000);
    EXPECT_GT(nTies, 1000);
    EXPECT_LT(nHits, 5800);
    cCast.End();
}

// The origin and direction may be read from the hit record the cast writes (a caller stepping on from its
// last hit): the answer is the one a cast from copies gives.
TEST(RayCastHits, AnOriginOrDirectionInTheHitRecordItselfGivesTheSameAnswer)
{
    CSkin cSkin;
    MakeGrid(cSkin, 4);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
        cSkin.GetVertices()[v].m_vecPosition.z = 0.1f * static_cast<float>(v % 3);
    CRayCast cCast;
    cCast.Start(&cSkin);
    const struct
    {
        OrlVec3 m_vecOrigin;
        OrlVec3 m_vecDirection;
    } asRays[] = {
        {{1.3f, 2.6f, 3.0f}, {0.05f, -0.02f, -1.0f}},
        {{0.2f, 0.7f, 1.0f}, {0.0f, 0.0f, -2.0f}},
        {{3.9f, 0.1f, 2.0f}, {-0.3f, 0.2f, -1.5f}},
    };
    for (const auto& sRay : asRays)
    {
        CRayCast::SHit sExpected;
        ASSERT_TRUE(cCast.Cast(sRay.m_vecOrigin, sRay.m_vecDirection, FLT_MAX, sExpected));
        CRayCast::SHit sFromPoint;
        sFromPoint.m_vecPoint = sRay.m_vecOrigin;
        ASSERT_TRUE(cCast.Cast(sFromPoint.m_vecPoint, sRay.m_vecDirection, FLT_MAX, sFromPoint));
        EXPECT_EQ(0, std::memcmp(&sExpected, &sFromPoint, sizeof(CRayCast::SHit)));
        CRayCast::SHit sAlongNormal;
        sAlongNormal.m_vecNormal = sRay.m_vecDirection;
        ASSERT_TRUE(cCast.Cast(sRay.m_vecOrigin, sAlongNormal.m_vecNormal, FLT_MAX, sAlongNormal));
        EXPECT_EQ(0, std::memcmp(&sExpected, &sAlongNormal, sizeof(CRayCast::SHit)));
        CRayCast::SHit sBoth;
        sBoth.m_vecPoint = sRay.m_vecDirection;
        sBoth.m_vecNormal = sRay.m_vecOrigin;
        ASSERT_TRUE(cCast.Cast(sBoth.m_vecNormal, sBoth.m_vecPoint, FLT_MAX, sBoth));
        EXPECT_EQ(0, std::memcmp(&sExpected, &sBoth, sizeof(CRayCast::SHit)));
    }
    cCast.End();
}

namespace
{
// Application services whose one ray-tracing device is made with the configuration given, published for
// the object's life in place of the test program's.
class CDeviceSysApp : public OrlSysApp
{
public:
    explicit CDeviceSysApp(const char* szConfig)
        : m_pPrevious(OrlSysApp::m_pOrlSysApp), m_hDevice(rtcNewDevice(szConfig))
    {
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CDeviceSysApp() override
    {
        OrlSysApp::m_pOrlSysApp = m_pPrevious;
        if (m_hDevice != nullptr)
            rtcReleaseDevice(m_hDevice);
    }
    RTCDevice GetEmbreeDevice() override { return m_hDevice; }

private:
    OrlSysApp* m_pPrevious;
    RTCDevice m_hDevice;
};

// Every value of a hit as bytes, for comparing answers to the bit.
void AppendHit(std::vector<unsigned int>& vBytes, bool bHit, unsigned int uiTriangle, float fDistance,
               float fU, float fV, float fNx, float fNy, float fNz)
{
    vBytes.push_back(bHit ? 1u : 0u);
    if (!bHit)
        return;
    for (const unsigned int ui :
         {uiTriangle, Bits(fDistance), Bits(fU), Bits(fV), Bits(fNx), Bits(fNy), Bits(fNz)})
        vBytes.push_back(ui);
}

// The answers of single casts, the packet cast, the corner index batch of sixteen and the coherent batch of
// eight on a rolling grid, through a caster whose scene is built on the device of the configuration.
std::vector<unsigned int> AnswersOnDevice(const CSkin& cSkin, const char* szConfig)
{
    CDeviceSysApp cApp(szConfig);
    std::vector<unsigned int> vBytes;
    if (cApp.GetEmbreeDevice() == nullptr)
        return vBytes;
    CSkin cCopy(cSkin);
    CRayCast cCast;
    cCast.Start(&cCopy);
    std::vector<OrlVec3> vOrigins;
    std::vector<OrlVec3> vDirections;
    for (int i = 0; i < 4096; ++i)
    {
        const float fU = static_cast<float>(std::fmod(i * 0.6180339887, 1.0));
        const float fV = static_cast<float>(std::fmod(i * 0.4142135624, 1.0));
        // Straight down through the grid's vertices, along its lines and cells' diagonals, and slanted.
        const float fX = i % 3 == 0 ? std::floor(24.0f * fU) : 24.0f * fU;
        const float fY = i % 5 == 0   ? std::floor(24.0f * fV)
                         : i % 5 == 1 ? std::floor(24.0f * fV) + (fX - std::floor(fX))
                                      : 24.0f * fV;
        const bool bStraight = i % 2 == 0;
        vOrigins.emplace_back(fX, fY, 4.0f);
        vDirections.emplace_back(bStraight ? 0.0f : 0.3f * (fV - 0.5f), bStraight ? 0.0f : 0.3f * (fU - 0.5f),
                                 -1.0f - 0.1f * fU);
    }
    for (size_t i = 0; i < vOrigins.size(); ++i)
    {
        CRayCast::SHit sHit;
        const bool bHit = cCast.Cast(vOrigins[i], vDirections[i], FLT_MAX, sHit);
        AppendHit(vBytes, bHit, static_cast<unsigned int>(sHit.m_nTriangle), sHit.m_fDistance, sHit.m_fU,
                  sHit.m_fV, sHit.m_vecNormal.x, sHit.m_vecNormal.y, sHit.m_vecNormal.z);
    }
    std::vector<CRayCast::SHit> vHits(vOrigins.size());
    std::unique_ptr<bool[]> abHit(new bool[vOrigins.size()]);
    cCast.CastPacket(static_cast<int>(vOrigins.size()), vOrigins.data(), vDirections.data(), FLT_MAX,
                     vHits.data(), abHit.get());
    for (size_t i = 0; i < vOrigins.size(); ++i)
        AppendHit(vBytes, abHit[i], static_cast<unsigned int>(vHits[i].m_nTriangle), vHits[i].m_fDistance,
                  vHits[i].m_fU, vHits[i].m_fV, vHits[i].m_vecNormal.x, vHits[i].m_vecNormal.y,
                  vHits[i].m_vecNormal.z);
    std::vector<OrlVec3> vPoints(16);
    std::vector<unsigned int> vCorners(16);
    for (size_t uiFirst = 0; uiFirst < vOrigins.size(); uiFirst += 16)
    {
        alignas(64) RTCRayHit16 sRays{};
        alignas(64) int aiValid[16];
        for (int nLane = 0; nLane < 16; ++nLane)
        {
            CRayCast::SetWeldLane(sRays, nLane, vOrigins[uiFirst + nLane], vDirections[uiFirst + nLane],
                                  static_cast<unsigned int>(nLane));
            aiValid[nLane] = -1;
        }
        cCast.CastCornerIndexBatch16(aiValid, sRays, vPoints.data(), vCorners.data(), 16);
        for (int nHalf = 0; nHalf < 16; nHalf += 8)
        {
            alignas(32) RTCRayHit8 sHalf{};
            for (int nLane = 0; nLane < 8; ++nLane)
                CRayCast::SetWeldLane(sHalf, nLane, vOrigins[uiFirst + nHalf + nLane],
                                      vDirections[uiFirst + nHalf + nLane], static_cast<unsigned int>(nLane));
            cCast.CastCoherentCornerIndexBatch8(aiValid, sHalf, vPoints.data(), vCorners.data(), 16);
            for (int nLane = 0; nLane < 8; ++nLane)
                AppendHit(vBytes, sHalf.hit.geomID[nLane] != RTC_INVALID_GEOMETRY_ID, sHalf.hit.primID[nLane],
                          sHalf.ray.tfar[nLane], sHalf.hit.u[nLane], sHalf.hit.v[nLane],
                          sHalf.hit.Ng_x[nLane], sHalf.hit.Ng_y[nLane], sHalf.hit.Ng_z[nLane]);
        }
        for (int nLane = 0; nLane < 16; ++nLane)
            AppendHit(vBytes, sRays.hit.geomID[nLane] != RTC_INVALID_GEOMETRY_ID, sRays.hit.primID[nLane],
                      sRays.ray.tfar[nLane], sRays.hit.u[nLane], sRays.hit.v[nLane], sRays.hit.Ng_x[nLane],
                      sRays.hit.Ng_y[nLane], sRays.hit.Ng_z[nLane]);
    }
    cCast.End();
    return vBytes;
}
} // namespace

// A document places its geometry alike on every machine: the hits of every kind of cast are the same bytes
// whichever instruction set Embree's kernels use (each rounds its reciprocals otherwise, and the packets of
// four, eight and sixteen lanes test triangles in other orders). The grid rolls, so that distances and
// weights are no round numbers, and rays through its vertices, lines and diagonals meet several
// triangles at one distance.
TEST(RayCastHits, HitsAreTheSameBytesWithEveryInstructionSet)
{
    CSkin cSkin;
    MakeGrid(cSkin, 24);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
    {
        OrlVec3& vecPosition = cSkin.GetVertices()[v].m_vecPosition;
        vecPosition.z =
            0.7f * std::sin(0.61f * vecPosition.x) * std::cos(0.43f * vecPosition.y) + 0.013f * vecPosition.x;
    }
    const std::vector<unsigned int> vAvx2 = AnswersOnDevice(cSkin, "max_isa=avx2");
    ASSERT_FALSE(vAvx2.empty()) << "Embree gives no device";
    for (const char* szConfig : {"max_isa=sse4.2", "max_isa=avx", "max_isa=avx512"})
    {
        SCOPED_TRACE(szConfig);
        const std::vector<unsigned int> vOther = AnswersOnDevice(cSkin, szConfig);
        ASSERT_EQ(vAvx2.size(), vOther.size());
        size_t uiDiffering = 0;
        for (size_t i = 0; i < vAvx2.size(); ++i)
            uiDiffering += vAvx2[i] != vOther[i] ? 1 : 0;
        EXPECT_EQ(0u, uiDiffering);
    }
}

namespace
{
// A triangle's hit as the double-precision plane solution reads: the corners, origin and direction widened
// to double, the edges from the first corner, the determinant and the three quotients, each sum taken left
// to right; false where the determinant is zero or any value is not finite.
bool PlainExactHit(const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, const OrlVec3& o,
                   const OrlVec3& d, float& fDistance, float& fU, float& fV, OrlVec3& vecNormal)
{
    const double ax = p0.x, ay = p0.y, az = p0.z;
    const double e1x = double(p1.x) - ax, e1y = double(p1.y) - ay, e1z = double(p1.z) - az;
    const double e2x = double(p2.x) - ax, e2y = double(p2.y) - ay, e2z = double(p2.z) - az;
    const double dx = d.x, dy = d.y, dz = d.z;
    const double cx = dy * e2z - dz * e2y, cy = dz * e2x - dx * e2z, cz = dx * e2y - dy * e2x;
    const double det = e1x * cx + e1y * cy + e1z * cz;
    if (det == 0.0 || !std::isfinite(det))
        return false;
    const double fx = double(o.x) - ax, fy = double(o.y) - ay, fz = double(o.z) - az;
    const double ux = fy * e1z - fz * e1y, uy = fz * e1x - fx * e1z, uz = fx * e1y - fy * e1x;
    const double u = (fx * cx + fy * cy + fz * cz) / det;
    const double v = (dx * ux + dy * uy + dz * uz) / det;
    const double t = (e2x * ux + e2y * uy + e2z * uz) / det;
    const double nx = e1y * e2z - e1z * e2y, ny = e1z * e2x - e1x * e2z, nz = e1x * e2y - e1y * e2x;
    for (double x : {u, v, t, nx, ny, nz})
        if (!std::isfinite(x))
            return false;
    fDistance = static_cast<float>(t);
    fU = static_cast<float>(std::clamp(u, 0.0, 1.0));
    fV = static_cast<float>(std::clamp(v, 0.0, 1.0));
    vecNormal = OrlVec3(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz));
    return true;
}
} // namespace

// Every cast's hit is made exact by this solution, and the casts' answers must stay the same bytes: the
// answer and each value are the plain reckoning's, over triangles and rays of every size and for values
// that are no numbers or infinite (no answer).
TEST(RayCastHits, TheExactHitIsThePlainDoubleSolutionBitForBit)
{
    constexpr float c_fInf = std::numeric_limits<float>::infinity();
    const float c_fNaN = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        OrlVec3 p0, p1, p2, o, d;
    };
    std::vector<SCase> vCases = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25f, 0.25f, 1}, {0, 0, -1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 1}, {0, 0, -1}},         // off the triangle: still solved
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25f, 0.25f, 1}, {1, 0, 0}},  // within the plane: none
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0.25f, 0.25f, 1}, {0, 0, -1}}, // no area: none
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {c_fInf, 0, 1}, {0, 0, -1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, c_fNaN, 1}, {0, 0, -1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, c_fNaN}},
        {{0, 0, 0}, {c_fInf, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}},
        {{3e38f, 0, 0}, {-3e38f, 1, 0}, {0, -3e38f, 3e38f}, {1, 1, 1}, {0.3f, -0.2f, -1}},
        {{1e-30f, 0, 0}, {0, 1e-30f, 0}, {0, 0, 1e-30f}, {1, 1, 1}, {-1, -1, -1}},
    };
    // Rays of neighbouring origins at skins of every scale, as the kinds cast them.
    std::mt19937 cRandom(12345u);
    std::uniform_real_distribution<float> cSpread(-1.0f, 1.0f);
    const auto Next = [&]() { return cSpread(cRandom); };
    for (int n = 0; n < 2000; ++n)
    {
        const float fScale = std::pow(10.0f, static_cast<float>(n % 9) - 4.0f);
        const auto Point = [&]() { return OrlVec3(Next(), Next(), Next()) * fScale; };
        vCases.push_back({Point(), Point(), Point(), Point() * 3.0f, OrlVec3(Next(), Next(), Next())});
    }
    int nAnswered = 0;
    for (std::size_t i = 0; i < vCases.size(); ++i)
    {
        const SCase& s = vCases[i];
        float afGot[3] = {-7.0f, -7.0f, -7.0f};
        float afWant[3] = {-7.0f, -7.0f, -7.0f};
        OrlVec3 vecGot(-7.0f, -7.0f, -7.0f);
        OrlVec3 vecWant(-7.0f, -7.0f, -7.0f);
        const bool bGot = ExactHit(s.p0, s.p1, s.p2, s.o, s.d, afGot[0], afGot[1], afGot[2], vecGot);
        const bool bWant =
            PlainExactHit(s.p0, s.p1, s.p2, s.o, s.d, afWant[0], afWant[1], afWant[2], vecWant);
        ASSERT_EQ(bWant, bGot) << "case " << i;
        nAnswered += bGot ? 1 : 0;
        EXPECT_EQ(0, std::memcmp(afWant, afGot, sizeof(afGot))) << "case " << i;
        EXPECT_EQ(0, std::memcmp(&vecWant, &vecGot, sizeof(vecGot))) << "case " << i;
    }
    EXPECT_GT(nAnswered, 2000);
}

namespace
{
// An Embree scene of the triangles listed in the first uiSceneTriangles triangles of vCorners (three corners
// a triangle, each its own vertex), for the settling of ties.
struct SListedScene
{
    RTCDevice m_hDevice = nullptr;
    RTCScene m_hScene = nullptr;
    SListedScene(const std::vector<OrlVec3>& vCorners, unsigned int uiSceneTriangles)
    {
        m_hDevice = NewEmbreeDevice();
        if (m_hDevice == nullptr)
            return;
        m_hScene = rtcNewScene(m_hDevice);
        rtcSetSceneFlags(m_hScene, RTC_SCENE_FLAG_ROBUST);
        RTCGeometry hGeometry = rtcNewGeometry(m_hDevice, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* pfVertices = static_cast<float*>(rtcSetNewGeometryBuffer(hGeometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                                       RTC_FORMAT_FLOAT3, 3 * sizeof(float),
                                                                       uiSceneTriangles * 3));
        auto* puiIndices = static_cast<unsigned int*>(
            rtcSetNewGeometryBuffer(hGeometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                    3 * sizeof(unsigned int), uiSceneTriangles));
        for (unsigned int k = 0; k < uiSceneTriangles * 3; ++k)
        {
            pfVertices[k * 3] = vCorners[k].x;
            pfVertices[k * 3 + 1] = vCorners[k].y;
            pfVertices[k * 3 + 2] = vCorners[k].z;
            puiIndices[k] = k;
        }
        rtcCommitGeometry(hGeometry);
        rtcAttachGeometry(m_hScene, hGeometry);
        rtcReleaseGeometry(hGeometry);
        rtcCommitScene(m_hScene);
    }
    ~SListedScene()
    {
        if (m_hScene != nullptr)
            rtcReleaseScene(m_hScene);
        if (m_hDevice != nullptr)
            rtcReleaseDevice(m_hDevice);
    }
};

// The lanes of a packet as arrays, with their hits as Embree might have left them.
struct SLaneArrays
{
    // Origin, direction, near and far distances, then the hit's distance, weights and normal.
    static constexpr int c_nFields = 14;
    explicit SLaneArrays(int nLanes)
        : m_vfValues(static_cast<std::size_t>(nLanes) * c_nFields),
          m_vuiTriangle(static_cast<std::size_t>(nLanes))
    {
    }
    float* Field(int nField)
    {
        return m_vfValues.data() + static_cast<std::size_t>(nField) * m_vuiTriangle.size();
    }
    SPacketLanes Lanes()
    {
        SPacketLanes s;
        s.m_pOriginX = Field(0);
        s.m_pOriginY = Field(1);
        s.m_pOriginZ = Field(2);
        s.m_pDirectionX = Field(3);
        s.m_pDirectionY = Field(4);
        s.m_pDirectionZ = Field(5);
        s.m_pNear = Field(6);
        s.m_pFar = Field(7);
        s.m_pDistance = Field(8);
        s.m_pU = Field(9);
        s.m_pV = Field(10);
        s.m_pNormalX = Field(11);
        s.m_pNormalY = Field(12);
        s.m_pNormalZ = Field(13);
        s.m_pTriangle = m_vuiTriangle.data();
        return s;
    }
    std::vector<float> m_vfValues;
    std::vector<unsigned int> m_vuiTriangle;
};
} // namespace

// The packets' hits are made exact four lanes at a time where the processor allows: every lane's triangle,
// distance, weights and normal must be the bytes of its ray's exact hit alone, and a lane without a hit or
// without an answer keeps its values. Rays meet a rolled grid at its vertices, along its edges and in its
// cells (whose ties are settled among the neighbours), run within a triangle's plane, miss their triangle,
// meet triangles without area, of every scale, or carry values that are no numbers or infinite; lanes
// without a hit name no triangle at all.
TEST(RayCastHits, PacketsOfExactHitsAreEachRaysOwnExactHitBitForBit)
{
    constexpr float c_fInf = std::numeric_limits<float>::infinity();
    const float c_fNaN = std::numeric_limits<float>::quiet_NaN();
    // The rolled grid, each triangle its own three corners, away from the triangles of the plain cases
    // below (whose ties then stand as they are rounded).
    constexpr unsigned int c_uiCells = 12;
    constexpr float c_fAway = 50.0f;
    std::vector<OrlVec3> vCorners;
    const auto Height = [](float x, float y)
    { return 0.7f * std::sin(0.61f * x) * std::cos(0.43f * y) + 0.013f * x; };
    const auto Vertex = [&](unsigned int x, unsigned int y)
    {
        const float fx = static_cast<float>(x) + c_fAway;
        const float fy = static_cast<float>(y) + c_fAway;
        return OrlVec3(fx, fy, Height(fx, fy));
    };
    for (unsigned int y = 0; y < c_uiCells; ++y)
        for (unsigned int x = 0; x < c_uiCells; ++x)
            for (const OrlVec3& p : {Vertex(x, y), Vertex(x + 1, y), Vertex(x + 1, y + 1), Vertex(x, y),
                                     Vertex(x + 1, y + 1), Vertex(x, y + 1)})
                vCorners.push_back(p);
    const unsigned int uiGridTriangles = static_cast<unsigned int>(vCorners.size() / 3);
    SListedScene sScene(vCorners, uiGridTriangles);
    ASSERT_NE(nullptr, sScene.m_hScene) << "Embree gives no device";

    struct SRay
    {
        OrlVec3 o, d;
        unsigned int uiTriangle;
        float fNear, fFar;
    };
    std::vector<SRay> vRays;
    // The grid from above and aslant, through its vertices, edges' midpoints and cells, each ray naming a
    // triangle of the cell it falls in (as Embree's choice may be either of a tie).
    std::mt19937 cRandom(4321u);
    std::uniform_real_distribution<float> cSpread(-1.0f, 1.0f);
    const auto Next = [&]() { return cSpread(cRandom); };
    for (unsigned int y = 1; y < c_uiCells; ++y)
        for (unsigned int x = 1; x < c_uiCells; ++x)
            for (const OrlVec3& vecAt :
                 {OrlVec3(0, 0, 0), OrlVec3(0.5f, 0, 0), OrlVec3(0, 0.5f, 0), OrlVec3(0.5f, 0.5f, 0),
                  OrlVec3(0.3f, 0.6f, 0), OrlVec3(0.0005f, 0.7f, 0), OrlVec3(0.37f, 0.21f, 0)})
            {
                const float fx = static_cast<float>(x) + c_fAway + vecAt.x;
                const float fy = static_cast<float>(y) + c_fAway + vecAt.y;
                const OrlVec3 vecTarget(fx, fy, Height(fx, fy));
                const OrlVec3 vecDirection =
                    (x + y) % 3 == 0 ? OrlVec3(0, 0, -1) : OrlVec3(0.2f * Next(), 0.2f * Next(), -1.0f);
                const unsigned int uiTriangle = (y * c_uiCells + x) * 2 + (x % 2);
                vRays.push_back({vecTarget - vecDirection * 3.0f, vecDirection, uiTriangle, 0.0f, 100.0f});
                // A segment that ends before the grid: its neighbours are not met.
                vRays.push_back({vecTarget - vecDirection * 3.0f, vecDirection, uiTriangle, 0.0f, 2.5f});
                // Grazing the grid nearly in its plane.
                vRays.push_back({vecTarget + OrlVec3(-2.0f, 0.1f, 0.05f), OrlVec3(1.0f, -0.05f, -0.025f),
                                 uiTriangle, 0.0f, 100.0f});
            }
    // Triangles of their own after the grid's (not in the scene): the plain cases and triangles of every
    // scale.
    struct SCase
    {
        OrlVec3 p0, p1, p2, o, d;
    };
    std::vector<SCase> vCases = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25f, 0.25f, 1}, {0, 0, -1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 1}, {0, 0, -1}},         // off the triangle
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25f, 0.25f, 1}, {1, 0, 0}},  // within the plane: none
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0.5f, 0}, {1, 0, 0}},      // along the plane: none
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0.25f, 0.25f, 1}, {0, 0, -1}}, // no area: none
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {c_fInf, 0, 1}, {0, 0, -1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, c_fNaN, 1}, {0, 0, -1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, c_fNaN}},
        {{0, 0, 0}, {c_fInf, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}},
        {{0, 0, c_fNaN}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}},
        {{3e38f, 0, 0}, {-3e38f, 1, 0}, {0, -3e38f, 3e38f}, {1, 1, 1}, {0.3f, -0.2f, -1}},
        {{1e-30f, 0, 0}, {0, 1e-30f, 0}, {0, 0, 1e-30f}, {1, 1, 1}, {-1, -1, -1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.0f / 2048.0f, 0.5f, 1}, {0, 0, -1}}, // within the edge band
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}, {0, 0, -1}},           // on the long edge
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}},                 // on a corner
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0f, -0.0f, 1}, {-0.0f, -0.0f, -1}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}}, // a weight of -0, clamped to itself
    };
    for (int n = 0; n < 1500; ++n)
    {
        const float fScale = std::pow(10.0f, static_cast<float>(n % 9) - 4.0f);
        const auto Point = [&]() { return OrlVec3(Next(), Next(), Next()) * fScale; };
        vCases.push_back({Point(), Point(), Point(), Point() * 3.0f, OrlVec3(Next(), Next(), Next())});
    }
    for (const SCase& s : vCases)
    {
        const unsigned int uiTriangle = static_cast<unsigned int>(vCorners.size() / 3);
        for (const OrlVec3& p : {s.p0, s.p1, s.p2})
            vCorners.push_back(p);
        vRays.push_back({s.o, s.d, uiTriangle, 0.0f, c_fInf});
    }

    // Packets of eight and of sixteen lanes, a lane in five without a hit (no triangle: Embree's invalid
    // number), every lane's hit values what Embree might have left.
    int nAnswered = 0;
    int nUnanswered = 0;
    int nSettledElsewhere = 0;
    for (const int nLanes : {8, 16})
    {
        SCOPED_TRACE(nLanes);
        for (std::size_t uiFirst = 0; uiFirst < vRays.size(); uiFirst += static_cast<std::size_t>(nLanes))
        {
            SLaneArrays sIn(nLanes);
            std::vector<int> viHit(static_cast<std::size_t>(nLanes), 0);
            for (int l = 0; l < nLanes; ++l)
            {
                const std::size_t i = uiFirst + static_cast<std::size_t>(l);
                const bool bRay = i < vRays.size() && (i + static_cast<std::size_t>(nLanes)) % 5 != 0;
                const SRay sRay = i < vRays.size() ? vRays[i] : SRay{{0, 0, 0}, {0, 0, 1}, 0u, 0.0f, 1.0f};
                const float afRay[8] = {sRay.o.x, sRay.o.y, sRay.o.z,   sRay.d.x,
                                        sRay.d.y, sRay.d.z, sRay.fNear, sRay.fFar};
                for (int f = 0; f < 8; ++f)
                    sIn.Field(f)[l] = afRay[f];
                for (int f = 8; f < SLaneArrays::c_nFields; ++f)
                    sIn.Field(f)[l] = -7.0f - static_cast<float>(f);
                sIn.m_vuiTriangle[static_cast<std::size_t>(l)] =
                    bRay ? sRay.uiTriangle : RTC_INVALID_GEOMETRY_ID;
                viHit[static_cast<std::size_t>(l)] = bRay ? 1 : 0;
            }
            SLaneArrays sWide = sIn;
            SLaneArrays sOneByOne = sIn;
            SLaneArrays sAlone = sIn;
            ExactPacketHits(sScene.m_hScene, vCorners.data(), nLanes, viHit.data(), sWide.Lanes());
            ExactPacketHitsOneByOne(sScene.m_hScene, vCorners.data(), nLanes, viHit.data(),
                                    sOneByOne.Lanes());
            // Each ray alone through the scene's exact hit.
            const SPacketLanes s = sAlone.Lanes();
            for (int l = 0; l < nLanes; ++l)
            {
                if (viHit[static_cast<std::size_t>(l)] == 0)
                    continue;
                SSceneTriangle sTriangle;
                sTriangle.m_uiTriangle = s.m_pTriangle[l];
                OrlVec3 vecNormal(s.m_pNormalX[l], s.m_pNormalY[l], s.m_pNormalZ[l]);
                const bool bAnswered = ExactSceneHit(
                    sScene.m_hScene, ListedSceneCorners, vCorners.data(),
                    OrlVec3(s.m_pOriginX[l], s.m_pOriginY[l], s.m_pOriginZ[l]),
                    OrlVec3(s.m_pDirectionX[l], s.m_pDirectionY[l], s.m_pDirectionZ[l]), s.m_pNear[l],
                    s.m_pFar[l], sTriangle, s.m_pDistance[l], s.m_pU[l], s.m_pV[l], vecNormal);
                nAnswered += bAnswered ? 1 : 0;
                nUnanswered += bAnswered ? 0 : 1;
                nSettledElsewhere += sTriangle.m_uiTriangle != s.m_pTriangle[l] ? 1 : 0;
                s.m_pTriangle[l] = sTriangle.m_uiTriangle;
                s.m_pNormalX[l] = vecNormal.x;
                s.m_pNormalY[l] = vecNormal.y;
                s.m_pNormalZ[l] = vecNormal.z;
            }
            for (int l = 0; l < nLanes; ++l)
            {
                const auto Bytes = [l](SLaneArrays& a)
                {
                    std::vector<float> v;
                    for (int f = 0; f < SLaneArrays::c_nFields; ++f)
                        v.push_back(a.Field(f)[l]);
                    std::vector<unsigned char> vBytes(v.size() * sizeof(float) + sizeof(unsigned int));
                    std::memcpy(vBytes.data(), v.data(), v.size() * sizeof(float));
                    std::memcpy(vBytes.data() + v.size() * sizeof(float),
                                &a.m_vuiTriangle[static_cast<std::size_t>(l)], sizeof(unsigned int));
                    return vBytes;
                };
                const std::vector<unsigned char> vAlone = Bytes(sAlone);
                EXPECT_EQ(vAlone, Bytes(sWide)) << "ray " << uiFirst + static_cast<std::size_t>(l);
                EXPECT_EQ(vAlone, Bytes(sOneByOne)) << "ray " << uiFirst + static_cast<std::size_t>(l);
                if (viHit[static_cast<std::size_t>(l)] == 0)
                {
                    EXPECT_EQ(Bytes(sIn), Bytes(sWide)) << "ray " << uiFirst + static_cast<std::size_t>(l);
                }
            }
        }
    }
    // The rays reach every way through: answers, rays without one and ties settled on another triangle.
    EXPECT_GT(nAnswered, 1000);
    EXPECT_GT(nUnanswered, 10);
    EXPECT_GT(nSettledElsewhere, 10);
}

// A packet answers each of its rays as the ray's own cast answers it, whatever the number of rays (whole
// groups of four and eight lanes and the lanes left over), the reach (none, short, zero, below zero, not a
// number) and the rays: sound ones down and aslant at a rolled grid, directions of zero or too short a length
// to square above zero (no ray: a miss), coordinates that are no numbers, infinite or beyond what Embree
// takes. A ray that misses leaves its record as it was.
TEST(RayCastBatch, APacketAnswersEachRayAsItsOwnCastForEveryCountAndReach)
{
    CSkin cSkin;
    MakeGrid(cSkin, 8);
    for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
    {
        OrlVec3& vecPosition = cSkin.GetVertices()[v].m_vecPosition;
        vecPosition.z = 0.4f * std::sin(0.7f * vecPosition.x) * std::cos(0.5f * vecPosition.y);
    }
    CRayCast cCast;
    cCast.Start(&cSkin);
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    std::vector<OrlVec3> vOrigins;
    std::vector<OrlVec3> vDirections;
    for (int i = 0; i < 40; ++i)
    {
        const float fX = 0.5f + 0.173f * static_cast<float>(i);
        const float fY = 0.3f + 0.191f * static_cast<float>((i * 7) % 40);
        OrlVec3 vecOrigin(fX, fY, 2.0f);
        OrlVec3 vecDirection = i % 2 == 0 ? OrlVec3(0.0f, 0.0f, -1.0f) : OrlVec3(0.1f, -0.05f, -0.8f);
        switch (i % 11)
        {
            case 3:
                vecDirection = OrlVec3(0.0f, -0.0f, 0.0f);
                break;
            case 5:
                vecDirection = OrlVec3(1e-30f, 0.0f, -1e-25f);
                break;
            case 6:
                vecOrigin.y = fNaN;
                break;
            case 8:
                vecDirection.z = -fInf;
                break;
            case 9:
                vecOrigin.x = 1e30f;
                break;
            case 10:
                vecDirection = OrlVec3(-0.0f, 0.0f, -2.0f);
                break;
            default:
                break;
        }
        vOrigins.push_back(vecOrigin);
        vDirections.push_back(vecDirection);
    }
    CRayCast::SHit sUnset;
    sUnset.m_fDistance = -3.0f;
    sUnset.m_nTriangle = -5;
    const auto Same = [](const CRayCast::SHit& a, const CRayCast::SHit& b)
    { return std::memcmp(&a, &b, sizeof(CRayCast::SHit)) == 0; };
    int nHits = 0;
    for (const float fReach : {FLT_MAX, 1.9f, 0.0f, -1.0f, fNaN})
        for (const int nCount : {1, 2, 3, 4, 5, 7, 8, 9, 12, 16, 19, 24, 29})
            for (const int nFrom : {0, 3, 11})
            {
                SCOPED_TRACE(testing::Message()
                             << "reach " << fReach << ", " << nCount << " rays from " << nFrom);
                std::vector<CRayCast::SHit> vHits(static_cast<std::size_t>(nCount), sUnset);
                std::unique_ptr<bool[]> abHit(new bool[static_cast<std::size_t>(nCount)]);
                cCast.CastPacket(nCount, vOrigins.data() + nFrom, vDirections.data() + nFrom, fReach,
                                 vHits.data(), abHit.get());
                for (int k = 0; k < nCount; ++k)
                {
                    const std::size_t i = static_cast<std::size_t>(nFrom + k);
                    CRayCast::SHit sAlone = sUnset;
                    const bool bAlone = vDirections[i].LengthSquared() > 0.0f &&
                                        cCast.Cast(vOrigins[i], vDirections[i], fReach, sAlone);
                    nHits += bAlone ? 1 : 0;
                    EXPECT_EQ(bAlone, abHit[static_cast<std::size_t>(k)]) << "ray " << i;
                    EXPECT_TRUE(Same(sAlone, vHits[static_cast<std::size_t>(k)])) << "ray " << i;
                }
            }
    EXPECT_GT(nHits, 200);
    cCast.End();
}
