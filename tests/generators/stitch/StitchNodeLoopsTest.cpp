// The loop through a cut: its start, winding and closing, the tolerance it closed with, edges found
// twice, damaged skins; the weld tolerance of a point set; arc lengths along a loop; the jittered
// back-face cast.
#include "generators/stitch/CStitchNode.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "tests/generators/stitch/StitchNodeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using StitchLoops = dvtest::CStitchFixture;
using S = CStitchNode;

CSkinVertex Vertex(const OrlVec3& vecPosition, float fBlend)
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    cVertex.m_vecPosition = vecPosition;
    cVertex.m_fLodValue = fBlend;
    return cVertex;
}

OrlVec3 OnRing(int k, int n, float fRadius)
{
    const float fAngle = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
    return OrlVec3(fRadius * std::cos(fAngle), fRadius * std::sin(fAngle), 0.0f);
}

// A cut through a tube: n cut vertices on the unit ring (on the cut), n outer ones (below the plane),
// one triangle per cut edge whose first two corners run round the ring the given way.
struct SCut
{
    std::vector<CSkinVertex> m_vVertices;
    std::vector<unsigned int> m_vIndices;
    std::vector<OrlVec3> m_vPoints;

    SCut(int n, bool bCounterClockwise)
    {
        for (int k = 0; k < n; ++k)
        {
            m_vVertices.push_back(Vertex(OnRing(k, n, 1.0f), -2.0f));
            m_vPoints.push_back(OnRing(k, n, 1.0f));
        }
        for (int k = 0; k < n; ++k)
        {
            m_vVertices.push_back(Vertex(OnRing(k, n, 1.5f), -1.0f));
        }
        for (int k = 0; k < n; ++k)
        {
            const unsigned int a = static_cast<unsigned int>(k);
            const unsigned int b = static_cast<unsigned int>((k + 1) % n);
            AddTriangle(bCounterClockwise ? a : b, bCounterClockwise ? b : a,
                        static_cast<unsigned int>(n + k));
        }
    }
    void AddTriangle(unsigned int a, unsigned int b, unsigned int c)
    {
        m_vIndices.insert(m_vIndices.end(), {a, b, c});
    }
    unsigned int AddVertex(const OrlVec3& vecPosition, float fBlend)
    {
        m_vVertices.push_back(Vertex(vecPosition, fBlend));
        return static_cast<unsigned int>(m_vVertices.size() - 1);
    }
    CSkin Skin() const
    {
        CSkin cSkin;
        cSkin.CopyVertices(m_vVertices);
        cSkin.CopyIndices(m_vIndices);
        return cSkin;
    }
};

class StitchLoopsOnTheAxis : public StitchLoops
{
protected:
    CStitchNode& Stitch()
    {
        CStitchNode& cStitch = AddStitch();
        cStitch.m_bValidPosition.store(true);
        CSpineVertex cSample;
        cStitch.m_vAnchorSpine = {cSample, cSample};
        return cStitch;
    }
};

void ExpectRing(const std::vector<CSkinVertex>& vLoop, int n)
{
    ASSERT_EQ(vLoop.size(), static_cast<std::size_t>(n + 1));
    for (int k = 0; k <= n; ++k)
    {
        const OrlVec3 vecExpected = OnRing(k % n, n, 1.0f);
        EXPECT_NEAR(vLoop[static_cast<std::size_t>(k)].m_vecPosition.x, vecExpected.x, 1e-6f) << k;
        EXPECT_NEAR(vLoop[static_cast<std::size_t>(k)].m_vecPosition.y, vecExpected.y, 1e-6f) << k;
    }
}
} // namespace

TEST_F(StitchLoopsOnTheAxis, AClosedCutStartsAtTheReferenceDirectionAndWindsCounterClockwise)
{
    CStitchNode& cStitch = Stitch();
    for (bool bCounterClockwise : {true, false})
    {
        const SCut sCut(8, bCounterClockwise);
        std::vector<CSkinVertex> vLoop;
        EXPECT_TRUE(cStitch.ComputeLoop(sCut.m_vPoints, sCut.Skin(), vLoop, cStitch.m_cTopPlane));
        ExpectRing(vLoop, 8);
        EXPECT_TRUE(cStitch.m_bValidPosition.load());
    }
}

TEST_F(StitchLoopsOnTheAxis, TheDebugSegmentIsTheEdgeAtThePlaceTheSettingNames)
{
    CStitchNode& cStitch = Stitch();
    const SCut sCut(8, true);
    std::vector<CSkinVertex> vLoop;
    for (float fPlace : {2.0f, 8.0f, 1e30f, std::nanf("")})
    {
        cStitch.m_cDrawHelp.Clear();
        dvtest::Set(cStitch, S::REC_SETTINGS_LOOP_TOLERANCE_SCALE, fPlace);
        EXPECT_TRUE(cStitch.ComputeLoop(sCut.m_vPoints, sCut.Skin(), vLoop, cStitch.m_cTopPlane)) << fPlace;
        EXPECT_EQ(cStitch.m_cDrawHelp.GetSegments().size(), fPlace == 2.0f ? 1u : 0u) << fPlace;
    }
}

TEST_F(StitchLoopsOnTheAxis, AnEdgeFoundTwiceIsStoredOnceAndDamagedTrianglesArePassedOver)
{
    CStitchNode& cStitch = Stitch();
    SCut sCut(8, true);
    // A second copy of the edge from vertex 2 to 3, made of other vertices at the same places; and
    // triangles that name vertices past the list or are removed.
    const unsigned int a = sCut.AddVertex(OnRing(2, 8, 1.0f), -2.0f);
    const unsigned int b = sCut.AddVertex(OnRing(3, 8, 1.0f), -2.0f);
    sCut.AddTriangle(a, b, 9);
    sCut.AddTriangle(0, 1, 4000);
    sCut.AddTriangle(0xFFFFFFFFu, 2, 3);
    sCut.AddTriangle(0, 0, 0);
    std::vector<CSkinVertex> vLoop;
    EXPECT_TRUE(cStitch.ComputeLoop(sCut.m_vPoints, sCut.Skin(), vLoop, cStitch.m_cTopPlane));
    ExpectRing(vLoop, 8);
}

TEST_F(StitchLoopsOnTheAxis, ALoopClosedAtHalfTheToleranceKeepsThatTolerance)
{
    CStitchNode& cStitch = Stitch();
    SCut sCut(8, true);
    float fLongest = 0.0f;
    for (int k = 0; k < 8; ++k)
    {
        fLongest = std::max(fLongest, (OnRing(k + 1, 8, 1.0f) - OnRing(k, 8, 1.0f)).Length());
    }
    // A stray cut vertex S beside vertex 3, within the full tolerance of it but not within half, and an
    // edge from a lone cut point D to S: at the full tolerance the walk turns off to D and ends there.
    const OrlVec3 vecThree = OnRing(3, 8, 1.0f);
    const unsigned int uiStray = sCut.AddVertex(vecThree + OrlVec3(-0.0075f * fLongest, 0.0f, 0.0f), -2.0f);
    const OrlVec3 vecLone = vecThree + OrlVec3(-0.3f, 0.0f, 0.0f);
    const unsigned int uiLone = sCut.AddVertex(vecLone, -2.0f);
    sCut.m_vPoints.push_back(vecLone);
    sCut.AddTriangle(uiLone, uiStray, 11);
    std::vector<CSkinVertex> vLoop;
    EXPECT_TRUE(cStitch.ComputeLoop(sCut.m_vPoints, sCut.Skin(), vLoop, cStitch.m_cTopPlane));
    ExpectRing(vLoop, 8);
    EXPECT_EQ(cStitch.m_fLoopTolerance, 0.01f * fLongest * 0.5f);
}

TEST_F(StitchLoopsOnTheAxis, AFailedSearchLeavesNoPartialLoopAndTooFewEdgesInvalidateTheStitch)
{
    CStitchNode& cStitch = Stitch();
    // An open cut: one edge of the ring missing.
    SCut sOpen(8, true);
    sOpen.m_vIndices.resize(sOpen.m_vIndices.size() - 3);
    std::vector<CSkinVertex> vLoop;
    EXPECT_FALSE(cStitch.ComputeLoop(sOpen.m_vPoints, sOpen.Skin(), vLoop, cStitch.m_cTopPlane));
    EXPECT_TRUE(vLoop.empty());
    EXPECT_TRUE(cStitch.m_bValidPosition.load());

    // Two edges only, and an empty skin.
    SCut sShort(8, true);
    sShort.m_vIndices.resize(6);
    EXPECT_FALSE(cStitch.ComputeLoop(sShort.m_vPoints, sShort.Skin(), vLoop, cStitch.m_cTopPlane));
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    cStitch.m_bValidPosition.store(true);
    EXPECT_FALSE(cStitch.ComputeLoop({}, CSkin(), vLoop, cStitch.m_cTopPlane));
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
    // An invalid stitch does not search.
    const SCut sRing(8, true);
    EXPECT_FALSE(cStitch.ComputeLoop(sRing.m_vPoints, sRing.Skin(), vLoop, cStitch.m_cTopPlane));
}

TEST(StitchTolerance, HalfTheSmallestDistanceAboveTheLimitMatchingEveryPair)
{
    EXPECT_EQ(S::ComputeTolerance({}), 1.7014117e38f);
    EXPECT_EQ(
        S::ComputeTolerance({Vertex(OrlVec3(1.0f, 2.0f, 3.0f), 0.0f), Vertex(OrlVec3(1.0f, 2.0f, 3.0f), 0.0f),
                             Vertex(OrlVec3(1.0f, 2.0f, 3.000001f), 0.0f)}),
        1.7014117e38f);
    // Pairs 0.000001 apart do not count.
    EXPECT_FLOAT_EQ(S::ComputeTolerance({Vertex(OrlVec3(0.0f, 0.0f, 0.0f), 0.0f),
                                         Vertex(OrlVec3(0.000001f, 0.0f, 0.0f), 0.0f),
                                         Vertex(OrlVec3(0.0f, 0.3f, 0.0f), 0.0f),
                                         Vertex(OrlVec3(0.0f, 1.0f, 0.0f), 0.0f)}),
                    0.15f);
    std::mt19937 cRandom(7);
    std::uniform_real_distribution<float> cCoordinate(-5.0f, 5.0f);
    for (int nRound = 0; nRound < 4; ++nRound)
    {
        std::vector<CSkinVertex> vPoints;
        for (int i = 0; i < 600; ++i)
        {
            // Planar sets too, as cut loops are.
            vPoints.push_back(Vertex(OrlVec3(cCoordinate(cRandom), cCoordinate(cRandom),
                                             nRound % 2 == 0 ? 0.0f : cCoordinate(cRandom)),
                                     0.0f));
        }
        vPoints.push_back(vPoints[17]);
        float fBest = 1e30f;
        for (std::size_t i = 0; i < vPoints.size(); ++i)
        {
            for (std::size_t j = 0; j < vPoints.size(); ++j)
            {
                const float fDistance = (vPoints[i].m_vecPosition - vPoints[j].m_vecPosition).Length();
                if (i != j && fDistance > 0.00001f && fDistance < fBest)
                {
                    fBest = fDistance;
                }
            }
        }
        EXPECT_EQ(S::ComputeTolerance(vPoints), fBest * 0.5f) << nRound;
    }
}

// Whether two of the first vertices lie within the limit of each other, told beside the same tolerance:
// a repeated or nearly repeated point among them says so, one repeated only by a later vertex or among
// the later ones does not, points that are not numbers are passed over, and a set with no pair apart tells
// nothing.
TEST(StitchTolerance, TellsWhetherTheFirstVerticesHoldAPairWithinTheLimit)
{
    // A cloud of points well apart, 0.05 and more, in a grid.
    std::vector<CSkinVertex> vCloud;
    for (int i = 0; i < 300; ++i)
    {
        vCloud.push_back(
            Vertex(OrlVec3(0.05f * static_cast<float>(i % 7), 0.07f * static_cast<float>(i / 7 % 6),
                           0.11f * static_cast<float>(i / 42)),
                   0.0f));
    }
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        const char* m_szName;
        // The vertex copied, the copy's offset, and where it goes: among the first 200 or after them.
        std::size_t m_uiCopied;
        OrlVec3 m_vecOffset;
        bool m_bAmongFirst;
        bool m_bFirstApart;
    };
    const SCase asCases[] = {
        {"no copy", 0, OrlVec3(0.0f, 0.0f, 0.0f), false, true},
        {"a repeat among the first", 17, OrlVec3(0.0f, 0.0f, 0.0f), true, false},
        {"a near repeat among the first", 5, OrlVec3(0.000004f, -0.000003f, 0.000002f), true, false},
        {"a repeat of a first vertex after them", 17, OrlVec3(0.0f, 0.0f, 0.0f), false, true},
        {"a repeat among the later vertices", 250, OrlVec3(0.0f, 0.0f, 0.0f), false, true},
        {"a copy beyond the limit among the first", 9, OrlVec3(0.00003f, 0.0f, 0.0f), true, true},
        {"a point that is no number among the first", 3, OrlVec3(fNan, 0.0f, 0.0f), true, true},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        std::vector<CSkinVertex> vPoints = vCloud;
        if (sCase.m_uiCopied != 0)
        {
            CSkinVertex cCopy = vPoints[sCase.m_uiCopied];
            cCopy.m_vecPosition = cCopy.m_vecPosition + sCase.m_vecOffset;
            vPoints.insert(vPoints.begin() + (sCase.m_bAmongFirst ? 100 : 260), cCopy);
        }
        bool bFirstApart = !sCase.m_bFirstApart;
        const float fTolerance = S::ComputeTolerance(vPoints, 200, bFirstApart);
        EXPECT_EQ(bFirstApart, sCase.m_bFirstApart);
        EXPECT_EQ(fTolerance, S::ComputeTolerance(vPoints));
    }
    // No pair apart: nothing to tell.
    bool bFirstApart = true;
    EXPECT_EQ(S::ComputeTolerance(
                  {Vertex(OrlVec3(1.0f, 2.0f, 3.0f), 0.0f), Vertex(OrlVec3(4.0f, 2.0f, 3.0f), 0.0f)}, 1,
                  bFirstApart),
              1.5f);
    EXPECT_TRUE(bFirstApart);
    EXPECT_EQ(S::ComputeTolerance(
                  {Vertex(OrlVec3(1.0f, 2.0f, 3.0f), 0.0f), Vertex(OrlVec3(1.0f, 2.0f, 3.0f), 0.0f)}, 2,
                  bFirstApart),
              1.7014117e38f);
    EXPECT_FALSE(bFirstApart);
}

// Sets that a search along one axis or a grid can get wrong, each against every pair.
TEST(StitchTolerance, AwkwardSetsGiveTheSameAnswerAsEveryPair)
{
    std::mt19937 cRandom(21);
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    struct SCase
    {
        const char* m_szName;
        std::vector<OrlVec3> m_vPoints;
    };
    std::vector<SCase> vCases;
    {
        // Two sheets far apart along x: every point of a sheet has the same x.
        SCase sCase{"two flat sheets", {}};
        for (int i = 0; i < 800; ++i)
        {
            sCase.m_vPoints.emplace_back(i % 2 == 0 ? 0.0f : 100.0f, 5.0f * cUnit(cRandom),
                                         5.0f * cUnit(cRandom));
        }
        vCases.push_back(sCase);
    }
    {
        // A lattice: many pairs tie at the smallest distance, and every point sits on a cell's edge.
        SCase sCase{"lattice", {}};
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                for (int k = 0; k < 9; ++k)
                    sCase.m_vPoints.emplace_back(0.25f * i, 0.25f * j, 0.25f * k);
        vCases.push_back(sCase);
    }
    {
        // Clusters of points within the limit of each other, some repeated exactly, a little apart.
        SCase sCase{"clusters", {}};
        for (int c = 0; c < 40; ++c)
        {
            const OrlVec3 vecCentre(3.0f * cUnit(cRandom), 3.0f * cUnit(cRandom), 3.0f * cUnit(cRandom));
            for (int i = 0; i < 6; ++i)
            {
                sCase.m_vPoints.push_back(vecCentre + OrlVec3(2e-6f * static_cast<float>(i), 0.0f, 0.0f));
                sCase.m_vPoints.push_back(vecCentre);
            }
        }
        vCases.push_back(sCase);
    }
    {
        // Far from the origin: large coordinates, small gaps.
        SCase sCase{"far away", {}};
        for (int i = 0; i < 500; ++i)
        {
            sCase.m_vPoints.emplace_back(2.0e6f + 4.0f * cUnit(cRandom), 1.0e6f + 4.0f * cUnit(cRandom),
                                         -3.0e6f + 4.0f * cUnit(cRandom));
        }
        vCases.push_back(sCase);
    }
    {
        // A long thin row: thousands of cells along x against one or two along y and z, so that the
        // axes' cell numbers differ widely in size; the nearest pair lies far along the row.
        SCase sCase{"long row", {}};
        for (int i = 0; i < 3000; ++i)
        {
            sCase.m_vPoints.emplace_back(static_cast<float>(i) + 0.3f * cUnit(cRandom), 0.2f * cUnit(cRandom),
                                         0.2f * cUnit(cRandom));
        }
        sCase.m_vPoints.emplace_back(2876.0f, 0.5f, 0.5f);
        sCase.m_vPoints.emplace_back(2876.0f, 0.5f, 0.53f);
        vCases.push_back(sCase);
    }
    {
        // A point repeated many times beside two others: no more work than the three.
        SCase sCase{"one point many times", std::vector<OrlVec3>(20000, OrlVec3(1.0f, 1.0f, 1.0f))};
        sCase.m_vPoints.emplace_back(1.0f, 1.0f, 1.5f);
        sCase.m_vPoints.emplace_back(1.0f, 1.25f, 1.0f);
        vCases.push_back(sCase);
    }
    for (const SCase& sCase : vCases)
    {
        std::vector<CSkinVertex> vPoints;
        for (const OrlVec3& p : sCase.m_vPoints)
        {
            vPoints.push_back(Vertex(p, 0.0f));
        }
        // Every ordered pair of distinct points, as the definition says.
        std::vector<OrlVec3> vDistinct = sCase.m_vPoints;
        std::sort(vDistinct.begin(), vDistinct.end(),
                  [](const OrlVec3& a, const OrlVec3& b) {
                      return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
                  });
        vDistinct.erase(std::unique(vDistinct.begin(), vDistinct.end()), vDistinct.end());
        float fBest = FLT_MAX;
        for (const OrlVec3& a : vDistinct)
        {
            for (const OrlVec3& b : vDistinct)
            {
                const float fDistance = (a - b).Length();
                if (fDistance > 0.00001f && fDistance < fBest)
                {
                    fBest = fDistance;
                }
            }
        }
        EXPECT_EQ(S::ComputeTolerance(vPoints), fBest * 0.5f) << sCase.m_szName;
    }
}

TEST(StitchLoopDistances, ArcLengthsAndPointsAlongTheLoop)
{
    const std::vector<CSkinVertex> vLoop = {
        Vertex(OrlVec3(0.0f, 0.0f, 0.0f), 0.0f), Vertex(OrlVec3(1.0f, 0.0f, 0.0f), 0.0f),
        Vertex(OrlVec3(1.0f, 0.0f, 0.0f), 0.0f), Vertex(OrlVec3(1.0f, 2.0f, 0.0f), 0.0f)};
    std::vector<float> vDistances = {9.0f};
    float fTotal = -1.0f;
    S::CacheLoopDistances(vLoop, vDistances, fTotal);
    EXPECT_EQ(vDistances, (std::vector<float>{9.0f, 0.0f, 1.0f, 1.0f, 3.0f}));
    EXPECT_EQ(fTotal, 3.0f);
    vDistances.erase(vDistances.begin());
    EXPECT_EQ(S::FindPointOnLoop(vLoop, vDistances, fTotal, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(S::FindPointOnLoop(vLoop, vDistances, fTotal, 0.5f), OrlVec3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(S::FindPointOnLoop(vLoop, vDistances, fTotal, 1.0f), OrlVec3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(S::FindPointOnLoop(vLoop, vDistances, fTotal, std::nanf("")), OrlVec3(1.0f, 2.0f, 0.0f));
    S::CacheLoopDistances({}, vDistances, fTotal);
    EXPECT_EQ(fTotal, 0.0f);
}

TEST(StitchSureFireCast, AFirstHitLeavesTheRayAndMissesMoveIt)
{
    CSkin cSkin;
    cSkin.CopyVertices({Vertex(OrlVec3(-1.0f, -1.0f, 1.0f), 0.0f), Vertex(OrlVec3(1.0f, -1.0f, 1.0f), 0.0f),
                        Vertex(OrlVec3(0.0f, 1.0f, 1.0f), 0.0f)});
    cSkin.CopyIndices({0, 1, 2, 0, 2, 1});
    CSkinVertex cHit;
    CSkinVertexExtra cExtra;
    OrlRay cRay(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(S::CastSureFireHitReverse(cRay, cSkin, cHit, cExtra, 0.01f));
    EXPECT_EQ(cRay.m_vecOrigin, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(cHit.m_vecPosition.z, 1.0f, 1e-6f);
    OrlRay cAway(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, -1.0f));
    EXPECT_FALSE(S::CastSureFireHitReverse(cAway, cSkin, cHit, cExtra, 0.01f));
    EXPECT_NE(cAway.m_vecOrigin, OrlVec3(0.0f, 0.0f, 0.0f));
}
