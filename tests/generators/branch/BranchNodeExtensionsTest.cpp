/*
 * Checks how a branch end is split into two round spots and how its first rings are drawn onto the
 * parent's surface. BuildRings fills a LOD with a straight spine and matching rings; the spot
 * tests then run ComputeTwoExtensionSpots on it and read back two spine lists and the moved
 * vertices, while the shaping tests run ShapeExtension against a cylinder parent whose answers
 * each case sets. Both calls change the skin in place, so tests that compare several runs build
 * the rings anew for each. Two static helpers, for the fade along the branch and the split of the
 * tiles, are checked first from plain tables.
 */
#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/OrlMathConstants.h"

#include "tests/support/DomainAsserts.h"

#include <omp.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using dvtest::BranchFixture;
using dvtest::CCylinderParent;

// Straight samples up +Z from fBase with identity frames and rings of nRing vertices (the last the seam duplicate)
// of radius fRadius in the LOD's branch skin.
void BuildRings(CBranchNode::SLod& sLod, int nSamples, float fStep, float fRadius, int nRing,
                float fBase = 0.0f)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    vSamples.clear();
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    // Sized before the loop writes through GetVertices(). Ring i takes vertices i * nRing to i *
    // nRing + nRing - 1, so the rings lie back to back and sample i can point at its own by that
    // product.
    cSkin.SetNumVertices(static_cast<unsigned int>(nSamples * nRing));
    // A single sample gives length 0, which is why the percent below is guarded: 0 / 0 would put a
    // NaN into the spine.
    const float fLength = fStep * static_cast<float>(nSamples - 1);
    for (int i = 0; i < nSamples; ++i)
    {
        CSpineVertex sSample;
        sSample.m_vPosition = OrlVec3(0.0f, 0.0f, fBase + fStep * static_cast<float>(i));
        sSample.m_fLength = fStep * static_cast<float>(i);
        sSample.m_fPercent = fLength > 0.0f ? sSample.m_fLength / fLength : 0.0f;
        sSample.m_fRadius = fRadius;
        sSample.m_nBranchVertexStart = i * nRing;
        sSample.m_nBranchVertexCount = nRing;
        vSamples.push_back(sSample);
        for (int k = 0; k < nRing; ++k)
        {
            // Dividing by nRing - 1 brings the last vertex round to the full turn: with 9 vertices
            // the step is 45 degrees and k = 8 lands on vertex 0 again. A ring of one vertex has
            // no step and takes angle 0.
            const float a =
                nRing > 1 ? c_fTwoPi * static_cast<float>(k) / static_cast<float>(nRing - 1) : 0.0f;
            CSkinVertex& cVertex = cSkin.GetVertices()[i * nRing + k];
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition = sSample.m_vPosition + OrlVec3(std::cos(a), std::sin(a), 0.0f) * fRadius;
            cVertex.m_vecLodPosition = cVertex.m_vecPosition;
        }
    }
}

// The expected values fit |2a - 1| raised to the power: a = 0.75 with power 2 gives 0.5 * 0.5 =
// 0.25, and a = 0.1 with power 3 gives 0.8 cubed, 0.512. With a NaN the base counts as 0, so power
// 1 yields 0 and power 0 yields 1.
TEST(BranchExtensionOutPercent, IsOneAtBothEndsAndZeroInTheMiddle)
{
    struct SCase
    {
        float a;
        float fPower;
        float fExpected;
    };
    const SCase aCases[] = {
        {0.0f, 1.0f, 1.0f},
        {1.0f, 1.0f, 1.0f},
        {0.5f, 1.0f, 0.0f},
        {0.25f, 1.0f, 0.5f},
        {0.75f, 2.0f, 0.25f},
        {0.1f, 3.0f, 0.512f},
        // Not a number: 0 to the power.
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f},
    };
    for (const SCase& sCase : aCases)
    {
        EXPECT_NEAR(CBranchNode::ComputeOutPercent(sCase.a, sCase.fPower), sCase.fExpected, 1e-6f)
            << "a " << sCase.a << " power " << sCase.fPower;
    }
}

TEST(BranchExtensionSpotTiles, ClampsToOneTileOnEachSideAndMovesTheBalance)
{
    struct SCase
    {
        int nTiles;
        float fBalance;
        int nExpected;
        float fExpectedBalance;
    };
    const SCase aCases[] = {
        {2, 0.5f, 1, 0.5f},    {4, 0.5f, 2, 0.5f},   {4, 0.05f, 1, 0.125f}, {4, 0.0f, 1, 0.125f},
        {4, 0.95f, 3, 0.875f}, {4, 1.0f, 3, 0.875f}, {3, 0.2f, 1, 0.2f},    {5, 0.01f, 1, 0.1f},
    };
    for (const SCase& sCase : aCases)
    {
        // The balance is passed by reference and may be rewritten, so the call gets a copy and the
        // table's value stays intact for the message.
        float fBalance = sCase.fBalance;
        EXPECT_EQ(CBranchNode::SplitSpotZeroTiles(sCase.nTiles, fBalance), sCase.nExpected)
            << sCase.nTiles << " tiles, balance " << sCase.fBalance;
        EXPECT_NEAR(fBalance, sCase.fExpectedBalance, 1e-6f);
    }
}

// Holds one branch without a parent. A test sets the records it needs, calls Split, then reads the
// result through Vertex and Spot; records set after Split have no effect on what was computed.
class BranchExtensionSpots : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pNode = &AddBranch(nullptr);
        m_pNode->m_fLength = 10.0f;
    }

    // Splits the branch of nSamples rings of nRing vertices with nTiles tiles around.
    void Split(int nSamples, int nRing, float fTiles)
    {
        BuildRings(m_pNode->m_cLod0, nSamples, 1.0f, 0.5f, nRing);
        // Copied before the split, which moves vertices in place, so that a test can show which of
        // them stayed put.
        m_vBefore.assign(m_pNode->m_cLod0.m_cGeometry.m_cSkin.GetVertices(),
                         m_pNode->m_cLod0.m_cGeometry.m_cSkin.GetVertices() + nSamples * nRing);
        STexCoordValues sValues;
        sValues.m_fUTileCount = fTiles;
        m_pNode->ComputeTwoExtensionSpots(m_pNode->m_cLod0, sValues);
    }

    // Goes through the sample's own start index, so nSample counts rings and k counts vertices
    // within that ring, the seam duplicate included.
    const CSkinVertex& Vertex(int nSample, int k) const
    {
        const CBranchNode::SLod& sLod = m_pNode->m_cLod0;
        return sLod.m_cGeometry.m_cSkin
            .GetVertices()[sLod.m_cGeometry.m_vSamples[nSample].m_nBranchVertexStart + k];
    }

    // Needs a Split first, since that call is what fills m_pExtensionSpines. Entry i of a spot
    // belongs to sample i of the branch.
    const std::vector<CSpineVertex>& Spot(int n) const { return (*m_pNode->m_cLod0.m_pExtensionSpines)[n]; }

    CBranchNode* m_pNode = nullptr;
    std::vector<CSkinVertex> m_vBefore;
};

TEST_F(BranchExtensionSpots, HalfBalanceOverTwoTilesPutsTheMiddleVertexAtTheCrotch)
{
    const int nRing = 9;
    Split(5, nRing, 2.0f);
    ASSERT_NE(m_pNode->m_cLod0.m_pExtensionSpines, nullptr);
    ASSERT_EQ(Spot(0).size(), 5u);
    ASSERT_EQ(Spot(1).size(), 5u);
    // For 9 vertices L is 4: spot 0 covers 0 to 4 and spot 1 covers 4 to 8. Both count 5, together
    // one more than the ring holds.
    const int L = nRing / 2;
    const CSpineVertex& sLast = m_pNode->m_cLod0.m_cGeometry.m_vSamples.back();
    // Spot 0 takes vertices 0..L, spot 1 L..c-1: vertex L is shared.
    EXPECT_EQ(Spot(0).back().m_nBranchVertexStart, sLast.m_nBranchVertexStart);
    EXPECT_EQ(Spot(0).back().m_nBranchVertexCount, L + 1);
    EXPECT_EQ(Spot(1).back().m_nBranchVertexStart, sLast.m_nBranchVertexStart + L);
    EXPECT_EQ(Spot(1).back().m_nBranchVertexCount, nRing - L);
    // With no spread or expansion the radii are r b and r (1 - b), and the circles touch at the crotch.
    EXPECT_NEAR(Spot(0).back().m_fRadius, 0.25f, 1e-6f);
    EXPECT_NEAR(Spot(1).back().m_fRadius, 0.25f, 1e-6f);
    // Each circle begins and ends at the crotch, so vertices 0 and L meet there. With equal radii
    // this is the old ring's centre: two circles of diameter 0.5 side by side within one of
    // diameter 1.
    const OrlVec3 vecCrotch = Vertex(4, L).m_vecPosition;
    EXPECT_VEC3_NEAR(vecCrotch, Vertex(4, 0).m_vecPosition, 1e-5f);
    EXPECT_VEC3_NEAR(vecCrotch, sLast.m_vPosition, 1e-5f);
    // Equal spots count as the first being the smaller.
    EXPECT_TRUE(m_pNode->m_bFirstSpotSmaller);
}

TEST_F(BranchExtensionSpots, TheLastRingLiesOnTheTwoCirclesAndTheFirstIsUntouched)
{
    const int nRing = 13;
    Split(4, nRing, 2.0f);
    for (int k = 0; k < nRing; ++k)
    {
        // Tolerance 0 asks for unchanged values: the split grows along the branch and must not
        // touch the ring at its base.
        EXPECT_VEC3_NEAR(Vertex(0, k).m_vecPosition, m_vBefore[static_cast<std::size_t>(k)].m_vecPosition,
                         0.0f)
            << "base vertex " << k;
    }
    // The spot centres at t = 1 are the circle centres.
    const int L = nRing / 2;
    for (int k = 0; k < nRing; ++k)
    {
        // Vertex L belongs to both circles and could be measured against either; here it goes with
        // spot 0.
        const CSpineVertex& sSpot = k <= L ? Spot(0).back() : Spot(1).back();
        const float fDistance = (Vertex(3, k).m_vecPosition - sSpot.m_vPosition).Length();
        EXPECT_NEAR(fDistance, sSpot.m_fRadius, 1e-5f) << "vertex " << k;
        EXPECT_NEAR(Vertex(3, k).m_vecPosition.z, 3.0f, 1e-5f) << "the last ring gets no forward push";
        EXPECT_VEC3_NEAR(Vertex(3, k).m_vecLodPosition, Vertex(3, k).m_vecPosition, 0.0f);
    }
    // Two circles that touch from outside have centres exactly the sum of their radii apart. A
    // smaller distance would mean overlap, a larger one a gap at the crotch.
    const float fCentres = (Spot(0).back().m_vPosition - Spot(1).back().m_vPosition).Length();
    EXPECT_NEAR(fCentres, Spot(0).back().m_fRadius + Spot(1).back().m_fRadius, 1e-5f);
}

TEST_F(BranchExtensionSpots, BalanceAndMirroringChooseTheSpotRanges)
{
    struct SCase
    {
        float fBalance;
        bool bMirrored;
        bool bFirstSmaller;
        // Ring ranges relative to the ring start: spot 0, then spot 1.
        int aRanges[4];
    };
    // Ring of 17 around 4 tiles: 4 vertex steps a tile.
    const SCase aCases[] = {
        {0.25f, false, true, {0, 5, 4, 13}},
        {0.75f, false, false, {0, 13, 12, 5}},
        {0.5f, false, true, {0, 9, 8, 9}},
        // A mirrored node counts its spots from the other end of the ring; each spot keeps its circle's
        // vertices.
        {0.25f, true, true, {12, 5, 0, 13}},
        {0.75f, true, false, {4, 13, 0, 5}},
        // Balance 0 still leaves spot 0 one tile.
        {0.0f, false, true, {0, 5, 4, 13}},
    };
    for (const SCase& sCase : aCases)
    {
        // Balance and mirroring are read during the split, so both must be set before it. Split
        // also rebuilds the rings, so a case does not start from the shape the previous one left.
        Set(*m_pNode, CBranchNode::REC_SPLITS_BALANCE, sCase.fBalance);
        m_pNode->m_bMirrored.store(sCase.bMirrored);
        Split(3, 17, 4.0f);
        EXPECT_EQ(m_pNode->m_bFirstSpotSmaller, sCase.bFirstSmaller) << "balance " << sCase.fBalance;
        // Sample 1's ring starts at vertex 17, and taking that off leaves positions within the
        // ring. At balance 0.25 spot 0 gets one tile of 4 steps, vertices 0 to 4, and spot 1 gets
        // 4 to 16. Mirrored, spot 0 starts at 16 - 4 = 12 and spot 1 runs from 0 to 12.
        const int aActual[4] = {Spot(0)[1].m_nBranchVertexStart - 17, Spot(0)[1].m_nBranchVertexCount,
                                Spot(1)[1].m_nBranchVertexStart - 17, Spot(1)[1].m_nBranchVertexCount};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(aActual[k], sCase.aRanges[k])
                << "balance " << sCase.fBalance << (sCase.bMirrored ? " mirrored" : "") << ", entry " << k;
        }
        // Every vertex of a spot's range lies on that spot's circle at the tip.
        for (int nSpot = 0; nSpot < 2; ++nSpot)
        {
            const CSpineVertex& sTip = Spot(nSpot).back();
            // The two ranges overlap in one vertex, so the shared one is measured against both
            // circles.
            for (int k = 0; k < sTip.m_nBranchVertexCount; ++k)
            {
                const OrlVec3& vec =
                    m_pNode->m_cLod0.m_cGeometry.m_cSkin.GetVertices()[sTip.m_nBranchVertexStart + k]
                        .m_vecPosition;
                EXPECT_NEAR((vec - sTip.m_vPosition).Length(), sTip.m_fRadius, 1e-5f)
                    << "balance " << sCase.fBalance << (sCase.bMirrored ? " mirrored" : "") << ", spot "
                    << nSpot << ", vertex " << k;
            }
        }
    }
}

TEST_F(BranchExtensionSpots, RingsCoarserThanTheTilesAndEmptyLodsStaySound)
{
    // Three vertices around four tiles: spot 0 still gets one edge and nothing divides by zero.
    Split(3, 3, 4.0f);
    // A ring of 3 has two edges, one for each spot, which makes 2 vertices each with the middle
    // one shared.
    ASSERT_EQ(Spot(0).size(), 3u);
    EXPECT_EQ(Spot(0).back().m_nBranchVertexCount, 2);
    EXPECT_EQ(Spot(1).back().m_nBranchVertexCount, 2);
    for (int i = 0; i < 3; ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            const OrlVec3& vec = Vertex(i, k).m_vecPosition;
            EXPECT_TRUE(std::isfinite(vec.x) && std::isfinite(vec.y) && std::isfinite(vec.z));
        }
    }
    // A LOD without samples gets two empty spot lists.
    m_pNode->m_cLod0.m_cGeometry.m_vSamples.clear();
    // The split above left lists of three entries, so finding them empty also shows that a new
    // call replaces old lists.
    m_pNode->ComputeTwoExtensionSpots(m_pNode->m_cLod0, STexCoordValues());
    ASSERT_NE(m_pNode->m_cLod0.m_pExtensionSpines, nullptr);
    EXPECT_TRUE(Spot(0).empty());
    EXPECT_TRUE(Spot(1).empty());
}

// A cylinder parent (radius 2 around Z) that shapes its extensions over the first fLength units. Its
// reverse rays may come from several threads at once, so they only read the skin.
class CShapingParent : public CCylinderParent
{
public:
    bool RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra) override
    {
        return m_cLod0.m_cGeometry.m_cSkin.RayIntersectsReverse(cRay, cVertex, cExtra, false);
    }
    // The three values are written even when the answer is false, so the caller has to go by the
    // return value and not by what it finds in them.
    bool GetShapingInfo(float& fInset, float& fLength, float& fReach) override
    {
        fInset = m_fInset;
        fLength = m_fLength;
        fReach = m_fReach;
        return m_bShapes;
    }
    // The same weight at every place from 0 up, so all shaped rings move by the same share and one
    // expected radius serves them all.
    float EvaluateShapingProfile(float fX) override { return m_fWeight * (fX >= 0.0f ? 1.0f : 0.0f); }

    bool m_bShapes = true;
    float m_fInset = 0.0f;
    float m_fLength = 2.0f;
    float m_fReach = 10.0f;
    float m_fWeight = 1.0f;
};

class BranchExtensionShaping : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pParent = &MakeParent<CShapingParent>(true);
        m_pChild = &AddBranch(m_pParent);
        // Rings of radius 1 inside the parent, one every unit up the parent's axis.
        BuildRings(m_pChild->m_cLod0, 5, 1.0f, 1.0f, 9, 0.5f);
    }

    // Distance from the Z axis, which is the parent's axis too. The index assumes rings of 9
    // vertices.
    float RingRadius(int nSample, int k) const
    {
        const CSkinVertex& cVertex = m_pChild->m_cLod0.m_cGeometry.m_cSkin.GetVertices()[nSample * 9 + k];
        return std::hypot(cVertex.m_vecPosition.x, cVertex.m_vecPosition.y);
    }

    CShapingParent* m_pParent = nullptr;
    CBranchNode* m_pChild = nullptr;
};

TEST_F(BranchExtensionShaping, PullsTheFirstRingsOntoTheParentSurface)
{
    struct SCase
    {
        bool bShapes;
        float fInset;
        float fReach;
        float fWeight;
        float fShapedRadius;
    };
    // Unshaped rings have radius 1 and the parent surface lies at 2. Weight 1 goes all the way to
    // 2, weight 0.5 half of it to 1.5, and an inset of 0.25 brings the target itself down to 1.5.
    const SCase aCases[] = {
        {true, 0.0f, 10.0f, 1.0f, 2.0f},
        {true, 0.25f, 10.0f, 1.0f, 1.5f},
        {true, 0.0f, 10.0f, 0.5f, 1.5f},
        // A hit beyond the reach, or a parent that does not shape, leaves the ring.
        {true, 0.0f, 1.5f, 1.0f, 1.0f},
        {false, 0.0f, 10.0f, 1.0f, 1.0f},
    };
    for (const SCase& sCase : aCases)
    {
        // ShapeExtension moves the rings in place; without new ones a case would begin at the
        // radius the last case ended with.
        BuildRings(m_pChild->m_cLod0, 5, 1.0f, 1.0f, 9, 0.5f);
        m_pParent->m_bShapes = sCase.bShapes;
        m_pParent->m_fInset = sCase.fInset;
        m_pParent->m_fReach = sCase.fReach;
        m_pParent->m_fWeight = sCase.fWeight;
        m_pChild->ShapeExtension(m_pChild->m_cLod0);
        // Samples 0, 1 and 2 have lengths 0, 1 and 2 and count as shaped, the limit included.
        // Sample 2 stands at height 2.5, so it is the length along the spine that decides and not
        // the height.
        for (int i = 0; i < 5; ++i)
        {
            // Samples beyond the shaping length (2) are never shaped.
            const float fExpected = i <= 2 ? sCase.fShapedRadius : 1.0f;
            for (int k = 0; k < 9; ++k)
            {
                EXPECT_NEAR(RingRadius(i, k), fExpected, 1e-4f)
                    << "inset " << sCase.fInset << " reach " << sCase.fReach << " sample " << i << " vertex "
                    << k;
            }
        }
    }
}

TEST_F(BranchExtensionShaping, GivesTheSameRingsOnOneAndManyThreads)
{
    BuildRings(m_pChild->m_cLod0, 5, 1.0f, 1.0f, 129, 0.5f);
    // omp_set_num_threads stays in force after the test, so the former maximum is kept and put
    // back once both runs are done.
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    m_pChild->ShapeExtension(m_pChild->m_cLod0);
    // A copy by value, because the second run writes into the same skin.
    const CSkin cSingle = m_pChild->m_cLod0.m_cGeometry.m_cSkin;
    BuildRings(m_pChild->m_cLod0, 5, 1.0f, 1.0f, 129, 0.5f);
    omp_set_num_threads(16);
    m_pChild->ShapeExtension(m_pChild->m_cLod0);
    omp_set_num_threads(nThreads);
    const CSkin& cMany = m_pChild->m_cLod0.m_cGeometry.m_cSkin;
    // Stops the test on unequal counts, since the loop indexes both vertex arrays with one bound.
    ASSERT_EQ(cSingle.GetNumVertices(), cMany.GetNumVertices());
    for (unsigned int v = 0; v < cMany.GetNumVertices(); ++v)
    {
        // Compared without tolerance: the share of work each thread gets must not alter a single
        // bit of the result's value.
        EXPECT_EQ(cSingle.GetVertices()[v].m_vecPosition, cMany.GetVertices()[v].m_vecPosition) << v;
    }
}
} // namespace
