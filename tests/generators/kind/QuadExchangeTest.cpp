// The hole a sub-division child cuts into its parent's cage faces: the boundary walk, which accepts only
// one closed loop, and the cut's answers on grids of unit quads.

#include "generators/kind/QuadExchange.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/generators/QuadGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
using SEdge = std::pair<int, int>;

// The edges of a closed polygon through the vertices, smaller index first, in ascending order.
std::vector<SEdge> Polygon(const std::vector<int>& vVertices)
{
    std::vector<SEdge> vEdges;
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        const int a = vVertices[i];
        const int b = vVertices[(i + 1) % vVertices.size()];
        vEdges.emplace_back(std::min(a, b), std::max(a, b));
    }
    return vEdges;
}

std::vector<SEdge> Sorted(std::vector<SEdge> vEdges)
{
    std::sort(vEdges.begin(), vEdges.end());
    return vEdges;
}

std::vector<SEdge> Joined(std::vector<SEdge> a, const std::vector<SEdge>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return Sorted(a);
}

struct SWalkCase
{
    const char* m_pName;
    std::vector<SEdge> m_vEdges;
    bool m_bClosed;
    std::vector<int> m_vLoop;
};

TEST(QuadExchange, TheBoundaryWalkAcceptsOnlyOneClosedLoopOfFourOrMore)
{
    const SWalkCase aCases[] = {
        {"OneSquare", Sorted(Polygon({0, 1, 2, 3})), true, {0, 1, 2, 3}},
        {"SixAroundTwoQuads", Sorted(Polygon({0, 1, 2, 5, 4, 3})), true, {0, 1, 2, 5, 4, 3}},
        // Two holes: the walk closes around the first and leaves the second's edges.
        {"TwoIslands", Joined(Polygon({0, 1, 2, 3}), Polygon({10, 11, 12, 13})), false, {}},
        // Two squares meeting at vertex 2: the walk passes it twice.
        {"Pinch", Joined(Polygon({0, 1, 2, 3}), Polygon({2, 4, 5, 6})), false, {}},
        // A boundary with a gap ends where nothing continues it.
        {"Open", Sorted({{0, 1}, {1, 2}, {2, 3}, {3, 4}}), false, {}},
        {"Triangle", Sorted(Polygon({0, 1, 2})), false, {}},
    };
    for (const SWalkCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        std::vector<int> vLoop;
        EXPECT_EQ(dvkind::WalkHoleBoundary(sCase.m_vEdges, 0, SEdge(0, 1), vLoop), sCase.m_bClosed);
        if (sCase.m_bClosed)
        {
            EXPECT_EQ(vLoop, sCase.m_vLoop);
        }
    }
    // A first edge that does not leave the start is refused.
    std::vector<int> vLoop;
    EXPECT_FALSE(dvkind::WalkHoleBoundary(Sorted(Polygon({0, 1, 2, 3})), 0, SEdge(1, 2), vLoop));
}

class QuadExchangeCut : public testing::Test
{
protected:
    // A child at (x, y, 1) growing along +Z (its frame's Y axis).
    dvkind::EHoleCut Cut(float x, float y, float fRadius, dvkind::SHoleCut& sCut)
    {
        dvkind::SHoleRequest sRequest;
        sRequest.m_vecPosition = OrlVec3(x, y, 1.0f);
        sRequest.m_matFrame = OrlMatrix3(OrlVec3(1, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, -1, 0), true);
        sRequest.m_fRadius = fRadius;
        return dvkind::CutHole(m_vFaces, m_vQuads, m_vVertices, nullptr, sRequest, sCut);
    }

    std::vector<SSubDivFace> m_vFaces;
    std::vector<CQuad> m_vQuads;
    std::vector<CSubDivVertex> m_vVertices;
};

TEST_F(QuadExchangeCut, ACutMeetsOnlyFacesLookingAlongTheGrowthDirection)
{
    dvtest::AppendQuadGrid(m_vFaces, m_vQuads, m_vVertices, 4, nullptr);
    dvkind::SHoleCut sCut;
    ASSERT_EQ(Cut(2.5f, 2.5f, 0.1f, sCut), dvkind::EHoleCut::TAKEN);
    EXPECT_EQ(sCut.m_vTaken, std::vector<int>{10});
    EXPECT_VEC3_NEAR(sCut.m_vecHit, OrlVec3(2.5f, 2.5f, 0.0f), 1e-6f);
    EXPECT_EQ(sCut.m_vLoop.size(), 4u);

    // A grid facing away from the growth direction is never met, though the line crosses it first; the
    // one behind it is.
    m_vFaces.clear();
    m_vQuads.clear();
    m_vVertices.clear();
    dvtest::AppendQuadGrid(m_vFaces, m_vQuads, m_vVertices, 4, nullptr, 0.5f);
    for (std::size_t f = 0; f < 16; ++f)
    {
        std::swap(m_vFaces[f][1], m_vFaces[f][3]);
        std::swap(m_vQuads[f].m_anVertices[1], m_vQuads[f].m_anVertices[3]);
    }
    dvtest::AppendQuadGrid(m_vFaces, m_vQuads, m_vVertices, 4, nullptr, 0.0f);
    dvkind::SHoleCut sBehind;
    ASSERT_EQ(Cut(2.5f, 2.5f, 0.1f, sBehind), dvkind::EHoleCut::TAKEN);
    EXPECT_EQ(sBehind.m_vTaken, std::vector<int>{16 + 10});
}

TEST_F(QuadExchangeCut, TwoLayersUnderTheFootprintLeaveTwoIslandsAndTheTakenFacesListed)
{
    dvtest::AppendQuadGrid(m_vFaces, m_vQuads, m_vVertices, 4, nullptr, 0.0f);
    dvtest::AppendQuadGrid(m_vFaces, m_vQuads, m_vVertices, 4, nullptr, -0.5f);
    dvkind::SHoleCut sCut;
    EXPECT_EQ(Cut(2.5f, 2.5f, 0.6f, sCut), dvkind::EHoleCut::NO_LOOP);
    // Both plus shapes were taken; the caller gives them back.
    EXPECT_EQ(sCut.m_vTaken, (std::vector<int>{6, 9, 10, 11, 14, 22, 25, 26, 27, 30}));
    EXPECT_TRUE(sCut.m_vLoop.empty());
    dvkind::GiveBackHole(m_vFaces, m_vQuads, sCut.m_vTaken);
    EXPECT_TRUE(sCut.m_vTaken.empty());
    EXPECT_TRUE(
        std::all_of(m_vFaces.begin(), m_vFaces.end(), [](const SSubDivFace& s) { return s.m_bActive; }));
}

TEST_F(QuadExchangeCut, AFaceInTheWayOrAMissTakesNothing)
{
    dvtest::AppendQuadGrid(m_vFaces, m_vQuads, m_vVertices, 4, nullptr);
    dvkind::SHoleCut sCut;
    EXPECT_EQ(Cut(10.0f, 10.0f, 0.1f, sCut), dvkind::EHoleCut::NO_HIT);
    // A neighbour of the hit face that is not takeable.
    m_vFaces[11].m_bQuad = false;
    EXPECT_EQ(Cut(2.5f, 2.5f, 0.6f, sCut), dvkind::EHoleCut::BLOCKED);
    EXPECT_TRUE(sCut.m_vTaken.empty());
    // A quad naming a vertex the parent does not have.
    m_vFaces[11].m_bQuad = true;
    m_vQuads[11].m_anVertices[2] = 1000;
    EXPECT_EQ(Cut(2.5f, 2.5f, 0.6f, sCut), dvkind::EHoleCut::BLOCKED);
    EXPECT_TRUE(
        std::all_of(m_vFaces.begin(), m_vFaces.end(), [](const SSubDivFace& s) { return s.m_bActive; }));
}

// The loop runs every boundary edge the way the taken face on it runs it, so that the faces a child joins to
// it meet the parent's remaining faces edge against edge: inside the grid and where the hole reaches any of
// its open edges (along the top edge the boundary runs along U both ways from the start vertex).
TEST_F(QuadExchangeCut, TheLoopIsWoundAsTheTakenFacesAlsoWhereTheHoleReachesTheOpenEdge)
{
    struct SPlaceCase
    {
        const char* m_pName;
        float x, y;
        std::size_t m_uiLoop;
    };
    const SPlaceCase aCases[] = {
        {"Inside", 2.5f, 2.5f, 12}, {"Bottom", 2.5f, 0.0f, 8}, {"Top", 2.5f, 4.0f, 8},
        {"Left", 0.0f, 2.5f, 8},    {"Right", 4.0f, 2.5f, 8},
    };
    for (const SPlaceCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_vFaces.clear();
        m_vQuads.clear();
        m_vVertices.clear();
        dvtest::AppendQuadGrid(m_vFaces, m_vQuads, m_vVertices, 4, nullptr);
        dvkind::SHoleCut sCut;
        ASSERT_EQ(Cut(sCase.x, sCase.y, 0.6f, sCut), dvkind::EHoleCut::TAKEN);
        ASSERT_EQ(sCut.m_vLoop.size(), sCase.m_uiLoop);
        // The grid's vertex (i, j) is number 5 j + i.
        const auto Index = [](const CSubDivVertex& sVertex)
        { return static_cast<int>(sVertex.m_vecPosition.x + 5.0f * sVertex.m_vecPosition.y); };
        for (std::size_t e = 0; e < sCut.m_vLoop.size(); ++e)
        {
            const int a = Index(sCut.m_vLoop[e]);
            const int b = Index(sCut.m_vLoop[(e + 1) % sCut.m_vLoop.size()]);
            const bool bAlongATakenFace =
                std::any_of(sCut.m_vTaken.begin(), sCut.m_vTaken.end(),
                            [&](int f)
                            {
                                const CQuad& cQuad = m_vQuads[static_cast<std::size_t>(f)];
                                for (int c = 0; c < 4; ++c)
                                {
                                    if (cQuad.m_anVertices[c] == a && cQuad.m_anVertices[(c + 1) % 4] == b)
                                    {
                                        return true;
                                    }
                                }
                                return false;
                            });
            EXPECT_TRUE(bAlongATakenFace) << a << " to " << b;
        }
    }
}

// A cut's request at (x, y, z): a child growing along +Z tilted towards +X by fTilt.
struct SRequestCase
{
    float x, y, fRadius, fUpper, fLower, fTilt;
};

dvkind::SHoleRequest HoleRequest(const SRequestCase& sCase, float z)
{
    dvkind::SHoleRequest sRequest;
    sRequest.m_vecPosition = OrlVec3(sCase.x, sCase.y, z);
    const auto Unit = [](OrlVec3 v)
    {
        v.Normalize();
        return v;
    };
    const OrlVec3 vecUp = Unit(OrlVec3(sCase.fTilt, 0.0f, 1.0f));
    const OrlVec3 vecSide = Unit(OrlVec3(0.0f, 1.0f, 0.0f).Cross(vecUp));
    sRequest.m_matFrame = OrlMatrix3(vecSide, vecUp, vecSide.Cross(vecUp), true);
    sRequest.m_fRadius = sCase.fRadius;
    sRequest.m_fUpperSpread = sCase.fUpper;
    sRequest.m_fLowerSpread = sCase.fLower;
    return sRequest;
}

// Moves every vertex and face corner of a parent; fnMove is told whether the point lies at or after the
// given first vertex or face.
template <class FMove>
void MoveParent(std::vector<CSubDivVertex>& vVertices, std::vector<SSubDivFace>& vFaces, std::size_t uiVertex,
                std::size_t uiFace, FMove fnMove)
{
    for (std::size_t v = 0; v < vVertices.size(); ++v)
    {
        fnMove(vVertices[v].m_vecPosition, v >= uiVertex);
    }
    for (std::size_t f = 0; f < vFaces.size(); ++f)
    {
        for (SSubDivCorner& sCorner : vFaces[f])
        {
            fnMove(sCorner.m_vecPosition, f >= uiFace);
        }
    }
}

// The blocks of face spheres only let a cut pass over faces that their own spheres would pass over: on a
// bent grid of 25 blocks, cuts at many places, sizes, spreads and tilts (and with a radius that is not a
// number) end alike with and without them, with the same hit, twist, taken faces and loop.
TEST_F(QuadExchangeCut, SphereBlocksChangeNoCut)
{
    dvtest::AppendQuadGrid(m_vFaces, m_vQuads, m_vVertices, 40, nullptr);
    MoveParent(m_vVertices, m_vFaces, 0, 0,
               [](OrlVec3& v, bool) { v.z = 0.3f * std::sin(0.4f * v.x) * std::cos(0.3f * v.y); });
    std::vector<OrlVec4> vSpheres;
    std::vector<OrlVec4> vBlocks;
    dvkind::ComputeFaceSpheres(m_vFaces, vSpheres);
    dvkind::ComputeSphereBlocks(vSpheres, vBlocks);
    ASSERT_EQ(vBlocks.size(), 25u);

    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const SRequestCase aCases[] = {
        {2.5f, 2.5f, 0.1f, 0.0f, 0.0f, 0.0f},   {20.3f, 17.8f, 0.6f, 0.5f, 0.5f, 0.0f},
        {39.9f, 0.1f, 1.5f, 0.0f, 2.0f, 0.2f},  {12.0f, 30.0f, 3.0f, 1.0f, 0.0f, -0.3f},
        {25.5f, 25.5f, 0.0f, 0.0f, 0.0f, 0.0f}, {7.7f, 33.3f, 6.0f, 0.5f, 0.5f, 0.5f},
        {50.0f, 50.0f, 1.0f, 0.0f, 0.0f, 0.0f}, {19.5f, 19.5f, fNaN, 0.0f, 0.0f, 0.0f},
        {31.0f, 8.0f, 0.9f, 4.0f, 4.0f, -0.6f}, {0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.1f},
    };
    int nTaken = 0;
    for (const SRequestCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.x << ", " << sCase.y << " r " << sCase.fRadius);
        const dvkind::SHoleRequest sRequest = HoleRequest(sCase, 1.0f);
        dvkind::SHoleCut sPlain;
        dvkind::SHoleCut sBlocked;
        const dvkind::EHoleCut ePlain =
            dvkind::CutHole(m_vFaces, m_vQuads, m_vVertices, &vSpheres, sRequest, sPlain);
        std::vector<int> vTaken = sPlain.m_vTaken;
        dvkind::GiveBackHole(m_vFaces, m_vQuads, vTaken);
        const dvkind::EHoleCut eBlocked =
            dvkind::CutHole(m_vFaces, m_vQuads, m_vVertices, &vSpheres, sRequest, sBlocked, &vBlocks);
        EXPECT_EQ(eBlocked, ePlain);
        nTaken += ePlain == dvkind::EHoleCut::TAKEN ? 1 : 0;
        EXPECT_EQ(sBlocked.m_vTaken, sPlain.m_vTaken);
        EXPECT_EQ(sBlocked.m_vLoop.size(), sPlain.m_vLoop.size());
        if (ePlain != dvkind::EHoleCut::NO_HIT)
        {
            EXPECT_EQ(std::memcmp(&sBlocked.m_vecHit, &sPlain.m_vecHit, sizeof(OrlVec3)), 0);
            EXPECT_EQ(std::memcmp(&sBlocked.m_fTwist, &sPlain.m_fTwist, sizeof(float)), 0);
        }
        dvkind::GiveBackHole(m_vFaces, m_vQuads, sBlocked.m_vTaken);
    }
    EXPECT_GE(nTaken, 5);
    // A block holding a sphere that is not a number is never passed over.
    std::vector<OrlVec4> vWithNaN = vSpheres;
    vWithNaN[70].w = fNaN;
    dvkind::ComputeSphereBlocks(vWithNaN, vBlocks);
    EXPECT_TRUE(std::isinf(vBlocks[1].w));
    EXPECT_FALSE(std::isinf(vBlocks[0].w));
}
} // namespace

namespace
{
// Groups of sphere blocks pass over whole runs of blocks the same way, and strips over parts of a block:
// on two bent grids of 64 by 256 faces (eight groups of 64 rows), the second lower and to the side, one
// series of cuts that keeps every hole (holes across group borders, a footprint reaching into a group and
// strips whose spheres the line misses, the first face of a group and a strip hit from beside them, a hole
// overlapping an earlier one, a line into a hole, a line between the grids, tilted lines, a radius that is
// not a number) ends alike with the face spheres alone, with their blocks, and with blocks and groups,
// strips or both: the same answers, hits, twists, taken faces and loops, word for word.
TEST(QuadExchangeGroups, SphereGroupsChangeNoCutInASeriesOfCuts)
{
    constexpr int c_nWidth = 64;
    constexpr int c_nLength = 256;
    struct SParent
    {
        std::vector<SSubDivFace> m_vFaces;
        std::vector<CQuad> m_vQuads;
        std::vector<CSubDivVertex> m_vVertices;
    };
    SParent sStart;
    dvtest::AppendQuadGrid(sStart.m_vFaces, sStart.m_vQuads, sStart.m_vVertices, c_nWidth, nullptr, 0.0f,
                           c_nLength);
    const std::size_t uiFirstFaces = sStart.m_vFaces.size();
    const std::size_t uiFirstVertices = sStart.m_vVertices.size();
    dvtest::AppendQuadGrid(sStart.m_vFaces, sStart.m_vQuads, sStart.m_vVertices, c_nWidth, nullptr, -3.0f,
                           c_nLength);
    MoveParent(sStart.m_vVertices, sStart.m_vFaces, uiFirstVertices, uiFirstFaces,
               [](OrlVec3& v, bool bSecond)
               {
                   v.x += bSecond ? 200.0f : 0.0f;
                   v.z += 0.4f * std::sin(0.11f * v.x) * std::cos(0.07f * v.y);
               });
    std::vector<OrlVec4> vSpheres;
    std::vector<OrlVec4> vBlocks;
    std::vector<OrlVec4> vGroups;
    std::vector<OrlVec4> vStrips;
    dvkind::ComputeFaceSpheres(sStart.m_vFaces, vSpheres);
    dvkind::ComputeSphereBlocks(vSpheres, vBlocks);
    dvkind::ComputeSphereGroups(vSpheres, vGroups);
    dvkind::ComputeSphereStrips(vSpheres, vStrips);
    ASSERT_EQ(vGroups.size(), 8u);
    ASSERT_EQ(vStrips.size(), 4096u);

    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // A group is 64 rows of a strip: rows 64, 128 and 192 begin new groups.
    const SRequestCase aCases[] = {
        {10.5f, 63.6f, 1.2f, 0.0f, 0.0f, 0.0f},   {40.2f, 128.1f, 2.5f, 0.5f, 0.5f, 0.1f},
        {40.2f, 128.1f, 0.5f, 0.0f, 0.0f, 0.0f},  {44.0f, 128.1f, 1.5f, 0.0f, 0.0f, 0.0f},
        {32.0f, 50.0f, 8.0f, 0.0f, 1.0f, 0.0f},   {200.1f, 64.9f, 0.0f, 0.0f, 0.0f, 0.0f},
        {50.5f, 200.9f, 6.0f, 1.0f, 0.0f, -0.4f}, {60.9f, 3.1f, 1.5f, 0.0f, 2.0f, 0.2f},
        {32.0f, 192.0f, 0.0f, 0.0f, 0.0f, 0.0f},  {160.0f, 20.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {30.5f, 160.5f, fNaN, 0.0f, 0.0f, 0.0f},  {5.5f, 250.5f, 3.0f, 4.0f, 4.0f, -0.7f},
        {230.5f, 140.5f, 2.0f, 0.0f, 0.0f, 0.0f}, {233.8f, 140.5f, 1.5f, 0.0f, 0.0f, 0.0f},
        {20.5f, 10.5f, 0.3f, 0.0f, 0.0f, 0.6f},
    };
    struct SAnswer
    {
        dvkind::EHoleCut m_eCut;
        dvkind::SHoleCut m_sCut;
    };
    // 0: spheres alone; 1: with blocks; 2: with blocks and groups; 3: with blocks and strips; 4: with all.
    const auto Series = [&](int nAids)
    {
        SParent sParent = sStart;
        std::vector<SAnswer> vAnswers;
        for (const SRequestCase& sCase : aCases)
        {
            const dvkind::SHoleRequest sRequest = HoleRequest(sCase, 2.0f);
            SAnswer sAnswer;
            sAnswer.m_eCut = dvkind::CutHole(
                sParent.m_vFaces, sParent.m_vQuads, sParent.m_vVertices, &vSpheres, sRequest, sAnswer.m_sCut,
                nAids >= 1 ? &vBlocks : nullptr, nAids == 2 || nAids == 4 ? &vGroups : nullptr,
                nAids >= 3 ? &vStrips : nullptr);
            vAnswers.push_back(sAnswer);
        }
        return vAnswers;
    };
    const std::vector<SAnswer> vPlain = Series(0);
    int nTaken = 0;
    int nRefused = 0;
    for (int nAids = 1; nAids <= 4; ++nAids)
    {
        const std::vector<SAnswer> vAided = Series(nAids);
        ASSERT_EQ(vAided.size(), vPlain.size());
        for (std::size_t i = 0; i < vPlain.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "aids " << nAids << ", cut " << i);
            const dvkind::SHoleCut& a = vPlain[i].m_sCut;
            const dvkind::SHoleCut& b = vAided[i].m_sCut;
            EXPECT_EQ(vAided[i].m_eCut, vPlain[i].m_eCut);
            EXPECT_EQ(b.m_vTaken, a.m_vTaken);
            ASSERT_EQ(b.m_vLoop.size(), a.m_vLoop.size());
            for (std::size_t k = 0; k < a.m_vLoop.size(); ++k)
            {
                EXPECT_EQ(
                    std::memcmp(&b.m_vLoop[k].m_vecPosition, &a.m_vLoop[k].m_vecPosition, sizeof(OrlVec3)),
                    0);
            }
            if (vPlain[i].m_eCut != dvkind::EHoleCut::NO_HIT)
            {
                EXPECT_EQ(std::memcmp(&b.m_vecHit, &a.m_vecHit, sizeof(OrlVec3)), 0);
                EXPECT_EQ(std::memcmp(&b.m_fTwist, &a.m_fTwist, sizeof(float)), 0);
            }
        }
    }
    for (const SAnswer& sAnswer : vPlain)
    {
        nTaken += sAnswer.m_eCut == dvkind::EHoleCut::TAKEN ? 1 : 0;
        nRefused += sAnswer.m_eCut == dvkind::EHoleCut::BLOCKED ? 1 : 0;
    }
    // The series holds holes, refused cuts (a hole overlapping an earlier one), a line into a hole, a
    // line between the grids, and a hole in the second grid's groups.
    EXPECT_GE(nTaken, 5);
    EXPECT_GE(nRefused, 2);
    EXPECT_EQ(vPlain[2].m_eCut, dvkind::EHoleCut::NO_HIT);
    EXPECT_EQ(vPlain[9].m_eCut, dvkind::EHoleCut::NO_HIT);
    EXPECT_EQ(vPlain[12].m_eCut, dvkind::EHoleCut::TAKEN);
    ASSERT_FALSE(vPlain[12].m_sCut.m_vTaken.empty());
    EXPECT_GE(vPlain[12].m_sCut.m_vTaken.front(), static_cast<int>(uiFirstFaces));
    // The footprint below a group border takes faces of the next group; the first face of a group is
    // hit by a line that passes outside the group before it.
    EXPECT_TRUE(std::any_of(vPlain[4].m_sCut.m_vTaken.begin(), vPlain[4].m_sCut.m_vTaken.end(),
                            [](int f) { return f >= 64 * c_nWidth; }));
    EXPECT_EQ(vPlain[5].m_sCut.m_vTaken, std::vector<int>{static_cast<int>(uiFirstFaces) + 64 * c_nWidth});
    // A group holding a sphere that is not a number is never passed over.
    std::vector<OrlVec4> vWithNaN = vSpheres;
    vWithNaN[5000].x = fNaN;
    dvkind::ComputeSphereGroups(vWithNaN, vGroups);
    EXPECT_TRUE(std::isinf(vGroups[1].w));
    EXPECT_FALSE(std::isinf(vGroups[0].w));
}
} // namespace
