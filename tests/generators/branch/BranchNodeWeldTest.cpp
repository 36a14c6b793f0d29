#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/OrlBezierSpline.h"

#include <omp.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float c_fTolerance = 1e-3f;

float RadiusAroundZ(const OrlVec3& vec)
{
    return std::sqrt(vec.x * vec.x + vec.y * vec.y);
}

// A welding branch at the middle of the cylinder parent, leaving it at right angles.
class BranchWeld : public dvtest::BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_cGenerator.m_bResolutionLocked = true;
        Prepare(m_cTrunk);
    }

    void Prepare(CBranchNode& cBranch)
    {
        Set(cBranch, CBranchNode::REC_WELDING_ENABLED, true);
        Set(cBranch, CBranchNode::REC_START_ANGLE, 0.5f);
        // No flares, so that rings are plain circles on the parent.
        Set(cBranch, 41, 0.0f);
    }

    // The frame pass up to the weld: the start on the parent, then the weld ring alone.
    void Start(CBranchNode& cBranch)
    {
        ASSERT_TRUE(cBranch.FetchStartData(cBranch.m_pWeldHints.get(), nullptr));
        cBranch.m_fRadius = cBranch.GetRealRadius();
        cBranch.m_bWelded = true;
    }

    static std::vector<float> Positions(const CBranchNode::SWeldData& sWeld)
    {
        std::vector<float> vValues;
        for (const std::vector<CSkinVertex>* pRing :
             {&sWeld.m_vRing, &sWeld.m_vInnerRing, &sWeld.m_vTextureRing})
        {
            for (const CSkinVertex& cVertex : *pRing)
            {
                vValues.insert(vValues.end(), {cVertex.m_vecPosition.x, cVertex.m_vecPosition.y,
                                               cVertex.m_vecPosition.z, cVertex.m_fU, cVertex.m_fV});
            }
        }
        return vValues;
    }

    dvtest::CCylinderParent& m_cParent = MakeParent<dvtest::CCylinderParent>(true);
    CBranchNode& m_cTrunk = AddBranch(&m_cParent, dvtest::SNodeOptions().Along(0.5f));
};

TEST_F(BranchWeld, TheRingsLieOnTheParentAndTheStartMovesOntoIt)
{
    Start(m_cTrunk);
    const OrlVec3 vecUnwelded = m_cTrunk.m_vecStartPosition;
    m_cTrunk.ComputeWeldRing(false);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    const CBranchNode::SWeldData& sWeld = *m_cTrunk.m_pWeldData;
    EXPECT_TRUE(sWeld.m_bValid);
    EXPECT_EQ(sWeld.m_vecUnweldedStart, vecUnwelded);
    EXPECT_NEAR(RadiusAroundZ(sWeld.m_vecCenter), 2.0f, 0.01f);
    // Offset 1 moves the start r = 0.5 out of the skin along the branch; at 90 degrees there is no slant.
    EXPECT_NEAR((m_cTrunk.m_vecStartPosition - sWeld.m_vecCenter).Length(), 0.5f, c_fTolerance);
    EXPECT_FLOAT_EQ(sWeld.m_fSpreadWeight, 0.0f);
    EXPECT_TRUE(sWeld.m_bPinchFlares);

    const std::size_t n = static_cast<std::size_t>(m_cTrunk.ComputeMasterSegments(0.0f, 0));
    ASSERT_EQ(sWeld.m_vRing.size(), n);
    ASSERT_EQ(sWeld.m_vRingExtras.size(), n);
    ASSERT_EQ(sWeld.m_vInnerRing.size(), n);
    ASSERT_EQ(sWeld.m_vTextureRing.size(), n);
    for (const std::vector<CSkinVertex>* pRing : {&sWeld.m_vRing, &sWeld.m_vInnerRing, &sWeld.m_vTextureRing})
    {
        for (const CSkinVertex& cVertex : *pRing)
        {
            EXPECT_NEAR(RadiusAroundZ(cVertex.m_vecPosition), 2.0f, 0.01f);
            EXPECT_LT((cVertex.m_vecPosition - sWeld.m_vecCenter).Length(), 1.0f);
        }
        EXPECT_LT((pRing->front().m_vecPosition - pRing->back().m_vecPosition).Length(), c_fTolerance);
    }
    // The weld ring is wider than the inner ring, which is wider than the texture ring.
    const auto Spread = [&sWeld](const std::vector<CSkinVertex>& vRing)
    {
        float fLargest = 0.0f;
        for (const CSkinVertex& cVertex : vRing)
        {
            fLargest = std::max(fLargest, (cVertex.m_vecPosition - sWeld.m_vecCenter).Length());
        }
        return fLargest;
    };
    EXPECT_GT(Spread(sWeld.m_vRing), Spread(sWeld.m_vInnerRing));
    EXPECT_GT(Spread(sWeld.m_vInnerRing), Spread(sWeld.m_vTextureRing));
}

TEST_F(BranchWeld, RingsAreBitIdenticalOnOneAndSixteenThreadsAndThroughTheSharedScene)
{
    Start(m_cTrunk);
    const OrlVec3 vecStart = m_cTrunk.m_vecStartPosition;
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    m_cTrunk.ComputeWeldRing(false);
    const std::vector<float> vOne = Positions(*m_cTrunk.m_pWeldData);
    omp_set_num_threads(16);
    m_cTrunk.m_vecStartPosition = vecStart;
    m_cTrunk.m_bWelded = true;
    m_cTrunk.ComputeWeldRing(false);
    const std::vector<float> vSixteen = Positions(*m_cTrunk.m_pWeldData);
    ASSERT_EQ(vOne.size(), vSixteen.size());
    EXPECT_EQ(std::memcmp(vOne.data(), vSixteen.data(), vOne.size() * sizeof(float)), 0);

    // The shared scene of the parent's skin finds the same points.
    m_cTrunk.m_vecStartPosition = vecStart;
    m_cTrunk.m_bWelded = true;
    m_cParent.m_nRays = 0;
    m_cTrunk.ComputeWeldRing(true);
    omp_set_num_threads(nThreads);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    EXPECT_EQ(m_cParent.m_nRays, 0);
    const std::vector<float> vShared = Positions(*m_cTrunk.m_pWeldData);
    ASSERT_EQ(vShared.size(), vOne.size());
    for (std::size_t i = 0; i < vOne.size(); ++i)
    {
        EXPECT_NEAR(vShared[i], vOne[i], c_fTolerance) << i;
    }
    m_cParent.m_cRayCast.End();
}

// Branches at the angles of the parent's vertex columns cast their centre rays (and every ray of a ring
// point at the branch's own angle) exactly along the parent's edges between two triangles: the shared
// scene must still find the near side of the parent there, as the parent's own search does.
TEST_F(BranchWeld, RaysAlongTheParentsEdgesFindItsNearSideThroughTheSharedScene)
{
    constexpr int c_nColumns = 32;
    // One thread: the point is the rays, and a team per ring only waits on a busy machine.
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    int nCompared = 0;
    for (float fAlong : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f})
    {
        for (int k = 0; k < c_nColumns; ++k)
        {
            const float fAround = static_cast<float>(k) / static_cast<float>(c_nColumns);
            CBranchNode& cBranch =
                AddBranch(&m_cParent, dvtest::SNodeOptions().Along(fAlong).Around(fAround));
            Prepare(cBranch);
            Start(cBranch);
            const OrlVec3 vecStart = cBranch.m_vecStartPosition;
            cBranch.ComputeWeldRing(false);
            EXPECT_TRUE(cBranch.m_bWelded) << fAlong << " " << k;
            if (!cBranch.m_bWelded)
            {
                continue;
            }
            const std::vector<float> vSearched = Positions(*cBranch.m_pWeldData);
            const OrlVec3 vecCentre = cBranch.m_pWeldData->m_vecCenter;

            cBranch.m_vecStartPosition = vecStart;
            cBranch.m_bWelded = true;
            cBranch.ComputeWeldRing(true);
            EXPECT_TRUE(cBranch.m_bWelded) << fAlong << " " << k;
            EXPECT_LT((cBranch.m_pWeldData->m_vecCenter - vecCentre).Length(), c_fTolerance)
                << fAlong << " " << k;
            const std::vector<float> vShared = Positions(*cBranch.m_pWeldData);
            EXPECT_EQ(vShared.size(), vSearched.size()) << fAlong << " " << k;
            // Five values a vertex; at the parent's U seam the two sides' triangles answer U a period apart.
            for (std::size_t i = 0; i < std::min(vShared.size(), vSearched.size()); ++i)
            {
                const float fDifference = vShared[i] - vSearched[i];
                EXPECT_NEAR(i % 5 == 3 ? fDifference - std::round(fDifference) : fDifference, 0.0f,
                            c_fTolerance)
                    << fAlong << " " << k << " " << i;
            }
            ++nCompared;
        }
    }
    omp_set_num_threads(nThreads);
    EXPECT_EQ(nCompared, 5 * c_nColumns);
    m_cParent.m_cRayCast.End();
}

// A branch leaning up its parent spreads the lower half of its weld ring further down the parent, its upper
// half as far as at right angles; a branch that low on its parent fails as too low, and is removed.
TEST_F(BranchWeld, ALeaningBranchsRingReachesFurtherDownItsParent)
{
    struct SReach
    {
        float m_fBelow = 0.0f;
        float m_fAbove = 0.0f;
    };
    const auto Weld = [this](float fStartAngle, float fAlong, SReach& sReach)
    {
        CBranchNode& cBranch = AddBranch(&m_cParent, dvtest::SNodeOptions().Along(fAlong));
        Prepare(cBranch);
        Set(cBranch, CBranchNode::REC_START_ANGLE, fStartAngle);
        Start(cBranch);
        const float z = cBranch.m_vecStartPosition.z;
        ClearReports();
        cBranch.ComputeWeldRing(false);
        for (const CSkinVertex& cVertex : cBranch.m_pWeldData->m_vRing)
        {
            sReach.m_fBelow = std::max(sReach.m_fBelow, z - cVertex.m_vecPosition.z);
            sReach.m_fAbove = std::max(sReach.m_fAbove, cVertex.m_vecPosition.z - z);
        }
        return cBranch.m_bWelded;
    };
    SReach sRight;
    SReach sLeaning;
    ASSERT_TRUE(Weld(0.5f, 0.5f, sRight));
    ASSERT_TRUE(Weld(0.3f, 0.5f, sLeaning));
    // At right angles both halves reach (1 + 0.25) x the ring size times the sine at the ring's points; the
    // highest point lies at sine 1. At 54 degrees the lower scale 0.25 grows by 2 x 0.4 x (1 + spread 0.1)
    // x the sine's size, the upper one stays.
    const float V = sRight.m_fAbove / 1.25f;
    const float fSine = sRight.m_fBelow / sRight.m_fAbove;
    EXPECT_NEAR(sLeaning.m_fBelow, V * fSine * (1.0f + 0.25f * (1.0f + 0.88f * fSine)), c_fTolerance);
    EXPECT_NEAR(sLeaning.m_fAbove, sRight.m_fAbove, c_fTolerance);

    // Between the two reaches above the parent's base (40 long): at right angles the branch welds.
    const float fAlong = (sRight.m_fBelow + sLeaning.m_fBelow) * 0.5f / 40.0f;
    SReach sUnused;
    EXPECT_TRUE(Weld(0.5f, fAlong, sUnused));
    EXPECT_FALSE(Weld(0.3f, fAlong, sUnused));
    EXPECT_EQ(Reports(), std::vector<int>{28});
    EXPECT_FALSE(m_cGenerator.GetNodes().back()->m_bValidPosition.load());
}

TEST_F(BranchWeld, RingCountsRoundToTheUTilesBeforeTheSkinPassHasTileData)
{
    Start(m_cTrunk);
    const int n = m_cTrunk.ComputeMasterSegments(0.0f, 0);
    ASSERT_NE((n - 1) % 3, 0) << "the rounding would not show";
    // Three U tiles, the segments rounded to them: 3 x ((n + 1) / 3) + 1 vertices.
    Set(m_cTrunk, CBranchNode::REC_UV_TILING_STYLE, 1);
    Set(m_cTrunk, CBranchNode::REC_UV_TILING_OPTIMIZE_SEGMENTS, true);
    Set(m_cTrunk, CBranchNode::REC_UV_U_ABSOLUTE, 3);
    Set(m_cTrunk, CBranchNode::REC_UV_U_RELATIVE, 0.0f);
    const std::size_t uiTiled = static_cast<std::size_t>(3 * ((n + 1) / 3) + 1);
    ASSERT_EQ(m_cTrunk.m_pUvCutData, nullptr);

    m_cTrunk.ComputeWeldRing(false);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    const CBranchNode::SWeldData& sWeld = *m_cTrunk.m_pWeldData;
    EXPECT_EQ(sWeld.m_vRing.size(), uiTiled);
    EXPECT_EQ(sWeld.m_vInnerRing.size(), uiTiled);
    EXPECT_EQ(sWeld.m_vTextureRing.size(), uiTiled);

    // The mesh weld and the ground weld round alike.
    Set(m_cTrunk, 173, true);
    Start(m_cTrunk);
    m_cTrunk.ComputeWeldRing(false);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    EXPECT_EQ(m_cTrunk.m_pWeldData->m_vRing.size(), uiTiled);
    m_cTrunk.m_matStartOrientation = OrlMatrix3();
    m_cTrunk.ComputeStartNodeWeldRing();
    EXPECT_EQ(m_cTrunk.m_pWeldData->m_vRing.size(), uiTiled);

    // Without the rounding the count is the radial segments'.
    Set(m_cTrunk, CBranchNode::REC_UV_TILING_OPTIMIZE_SEGMENTS, false);
    m_cTrunk.ComputeStartNodeWeldRing();
    EXPECT_EQ(m_cTrunk.m_pWeldData->m_vRing.size(), static_cast<std::size_t>(n));
}

TEST_F(BranchWeld, TheWeldIsSizedByTheRadiusAtTheBaseOfItsProfile)
{
    // A radius profile of one half: the start moves r x offset = 0.25 out of the skin, and the rings are
    // narrower than those of the full radius.
    Start(m_cTrunk);
    m_cTrunk.ComputeWeldRing(false);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    const float fFullSpread =
        (m_cTrunk.m_pWeldData->m_vInnerRing[0].m_vecPosition - m_cTrunk.m_pWeldData->m_vecCenter).Length();
    m_cGenerator.GetProfileCurveForDerivedProperty(CBranchNode::REC_RADIUS_ABSOLUTE)
        ->SelectPreset(OrlBezierSpline::PRESET_HALF);
    Start(m_cTrunk);
    m_cTrunk.ComputeWeldRing(false);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    const CBranchNode::SWeldData& sWeld = *m_cTrunk.m_pWeldData;
    EXPECT_NEAR((m_cTrunk.m_vecStartPosition - sWeld.m_vecCenter).Length(), 0.25f, c_fTolerance);
    EXPECT_LT((sWeld.m_vInnerRing[0].m_vecPosition - sWeld.m_vecCenter).Length(), 0.75f * fFullSpread);

    // A shape that fell back to a constant radius welds with the whole radius.
    m_cTrunk.m_bShapeFallback = true;
    Start(m_cTrunk);
    m_cTrunk.ComputeWeldRing(false);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    EXPECT_NEAR((m_cTrunk.m_vecStartPosition - m_cTrunk.m_pWeldData->m_vecCenter).Length(), 0.5f,
                c_fTolerance);
}

TEST_F(BranchWeld, AMissedCentreRayNamesWhereTheBranchSits)
{
    m_cParent.m_cLod0.m_cGeometry.m_cSkin.Clear();
    struct SCase
    {
        float m_fPercent;
        int m_nMessage;
    };
    for (const SCase& sCase : {SCase{0.05f, 28}, SCase{0.5f, 30}, SCase{0.95f, 29}})
    {
        CBranchNode& cBranch = AddBranch(&m_cParent, dvtest::SNodeOptions().Along(sCase.m_fPercent));
        Prepare(cBranch);
        Start(cBranch);
        ClearReports();
        cBranch.ComputeWeldRing(false);
        EXPECT_FALSE(cBranch.m_bWelded);
        EXPECT_FALSE(cBranch.m_bValidPosition.load());
        EXPECT_EQ(Reports(), std::vector<int>{sCase.m_nMessage}) << sCase.m_fPercent;
        EXPECT_NE(cBranch.m_pWeldData->m_vecFailedRayDirection.Length(), 0.0f);
    }
}

TEST_F(BranchWeld, ARingPastTheParentsEndFailsWithAMessageAndKeepsTheBranchWhenAsked)
{
    CBranchNode& cBranch = AddBranch(&m_cParent, dvtest::SNodeOptions().Along(0.999f));
    Prepare(cBranch);
    Set(cBranch, 172, true);
    Start(cBranch);
    const OrlVec3 vecStart = cBranch.m_vecStartPosition;
    cBranch.ComputeWeldRing(false);
    EXPECT_FALSE(cBranch.m_bWelded);
    EXPECT_TRUE(cBranch.m_bValidPosition.load());
    EXPECT_EQ(cBranch.m_vecStartPosition, vecStart);
    EXPECT_TRUE(cBranch.m_pWeldData->m_vRing.empty());
    EXPECT_FALSE(cBranch.m_pWeldData->m_bValid);
    EXPECT_EQ(Count(29), 1);

    Set(cBranch, 172, false);
    cBranch.m_bWelded = true;
    cBranch.ComputeWeldRing(false);
    EXPECT_FALSE(cBranch.m_bValidPosition.load());
}

TEST_F(BranchWeld, AWeldParentOfSizeZeroFailsEveryRingPoint)
{
    Start(m_cTrunk);
    m_cParent.m_fSize = 0.0f;
    m_cTrunk.ComputeWeldRing(false);
    EXPECT_FALSE(m_cTrunk.m_bWelded);
    EXPECT_EQ(Count(30), 1);
}

TEST_F(BranchWeld, NoRadiusLimitOrAnExtensionDoesNotWeld)
{
    Start(m_cTrunk);
    m_cTrunk.m_fRadiusLimit = 0.0f;
    m_cTrunk.ComputeWeldRing(false);
    EXPECT_FALSE(m_cTrunk.m_bWelded);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BranchWeld, TheFramePassWeldsAndSamplingLeadsInFromTheCentre)
{
    m_cTrunk.ComputeFrame();
    ASSERT_TRUE(m_cTrunk.m_bValidPosition.load());
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    const OrlVec3 vecCenter = m_cTrunk.m_pWeldData->m_vecCenter;
    EXPECT_LT((m_cTrunk.m_vSpine.front().m_vPosition - m_cTrunk.m_vecStartPosition).Length(), c_fTolerance);
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    ASSERT_TRUE(m_cTrunk.m_bValidPosition.load());
    const std::vector<CSpineVertex>& vSamples = m_cTrunk.m_cLod0.m_cGeometry.m_vSamples;
    ASSERT_GT(vSamples.size(), static_cast<std::size_t>(m_cTrunk.m_pWeldData->m_nWeldSamples) + 1);
    EXPECT_LT((vSamples.front().m_vPosition - vecCenter).Length(), c_fTolerance);
}

TEST_F(BranchWeld, GrowthRecastsTheCachedRings)
{
    Start(m_cTrunk);
    m_cTrunk.m_pGrowth = std::make_unique<CBranchNode::SGrowthCache>();
    m_cTrunk.m_pGrowth->m_vecStartPosition = m_cTrunk.m_vecStartPosition;
    m_cTrunk.ComputeWeldRing(false);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    m_cTrunk.CacheWeldRing();
    const std::vector<CSkinVertex> vRing = m_cTrunk.m_pWeldData->m_vRing;
    ASSERT_NE(m_cTrunk.m_pGrowth->m_pWeldRingCache, nullptr);
    EXPECT_EQ(m_cTrunk.m_pGrowth->m_pWeldRingCache->m_vRing.size(), vRing.size());

    // Fully grown from the original start, the rings come back where they were.
    m_cTrunk.m_vecStartPosition = m_cTrunk.m_pGrowth->m_vecStartPosition;
    m_cTrunk.m_fGrowthScale = 1.0f;
    ASSERT_TRUE(m_cTrunk.ComputeGrowthWeldRingFromCache(OrlMatrix3(), &m_cParent));
    for (std::size_t i = 0; i < vRing.size(); ++i)
    {
        EXPECT_LT((m_cTrunk.m_pWeldData->m_vRing[i].m_vecPosition - vRing[i].m_vecPosition).Length(), 0.01f)
            << i;
    }
    // A parent without a skin misses.
    m_cParent.m_cLod0.m_cGeometry.m_cSkin.Clear();
    EXPECT_FALSE(m_cTrunk.ComputeGrowthWeldRingFromCache(OrlMatrix3(), &m_cParent));
}

TEST_F(BranchWeld, LowerLevelsResampleTheRingsAndLeadInWithOneSample)
{
    Start(m_cTrunk);
    m_cTrunk.ComputeWeldRing(false);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    const CBranchNode::SWeldData& sWeld = *m_cTrunk.m_pWeldData;
    CBranchNode::SWeldData sLower;
    m_cTrunk.FakeAWeldRing(sLower, 1, 0.5f);
    EXPECT_EQ(sLower.m_nWeldSamples, 1);
    EXPECT_EQ(sLower.m_vecCenter, sWeld.m_vecCenter);
    EXPECT_EQ(sLower.m_bValid, sWeld.m_bValid);
    ASSERT_EQ(sLower.m_vRing.size(), sWeld.m_vRing.size());
    EXPECT_LT((sLower.m_vRing.front().m_vecPosition - sWeld.m_vRing.front().m_vecPosition).Length(),
              c_fTolerance);
    EXPECT_LT((sLower.m_vRing.back().m_vecPosition - sWeld.m_vRing.back().m_vecPosition).Length(),
              c_fTolerance);
    EXPECT_TRUE(sLower.m_vecFailedRayDirection == OrlVec3(0.0f, 0.0f, 0.0f));

    // A level-0 ring of one vertex has no neighbours to resample between.
    m_cTrunk.m_pWeldData->m_vRing.resize(1);
    CBranchNode::SWeldData sEmpty;
    m_cTrunk.FakeAWeldRing(sEmpty, 1, 0.5f);
    EXPECT_TRUE(sEmpty.m_vRing.empty());
}

TEST_F(BranchWeld, MeshWeldsCastADiscAlongTheBranchAxis)
{
    Set(m_cTrunk, 173, true);
    Start(m_cTrunk);
    m_cTrunk.ComputeWeldRing(false);
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    const CBranchNode::SWeldData& sWeld = *m_cTrunk.m_pWeldData;
    EXPECT_TRUE(sWeld.m_bValid);
    EXPECT_NEAR(RadiusAroundZ(sWeld.m_vecCenter), 2.0f, 0.01f);
    for (const CSkinVertex& cVertex : sWeld.m_vRing)
    {
        EXPECT_NEAR(RadiusAroundZ(cVertex.m_vecPosition), 2.0f, 0.02f);
    }

    // Without a skin the mesh weld fails with its message and leaves no usable rings.
    m_cParent.m_cLod0.m_cGeometry.m_cSkin.Clear();
    Set(m_cTrunk, 172, true);
    m_cTrunk.m_bWelded = true;
    m_cTrunk.ComputeWeldRing(false);
    EXPECT_FALSE(m_cTrunk.m_bWelded);
    EXPECT_FALSE(m_cTrunk.m_pWeldData->m_bValid);
    EXPECT_EQ(Count(34), 1);
}

TEST_F(BranchWeld, GroundWeldsAreCirclesAroundTheMovedStart)
{
    m_cTrunk.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 0.0f);
    m_cTrunk.m_matStartOrientation = OrlMatrix3();
    Set(m_cTrunk, CBranchNode::REC_START_ANGLE, 0.0f);
    m_cTrunk.ComputeStartNodeWeldRing();
    const CBranchNode::SWeldData& sWeld = *m_cTrunk.m_pWeldData;
    EXPECT_FALSE(sWeld.m_bValid);
    EXPECT_FLOAT_EQ(sWeld.m_fSpreadWeight, 1.0f);
    const OrlVec3& S = m_cTrunk.m_vecStartPosition;
    const float s = 0.1f;
    const float fExpected = (S.z * s + 0.5f) * (s + 1.0f);
    ASSERT_FALSE(sWeld.m_vRing.empty());
    for (const CSkinVertex& cVertex : sWeld.m_vRing)
    {
        EXPECT_FLOAT_EQ(cVertex.m_vecPosition.z, 0.0f);
        EXPECT_NEAR((cVertex.m_vecPosition - OrlVec3(S.x, S.y, 0.0f)).Length(), fExpected, c_fTolerance);
    }
}

TEST_F(BranchWeld, HandDrawnSpinesWeldWhereTheyLeaveTheParent)
{
    Start(m_cTrunk);
    m_cTrunk.m_vSpine.clear();
    for (int i = 0; i <= 10; ++i)
    {
        CSpineVertex sSample;
        sSample.m_mFrame = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), -90.0f);
        sSample.m_vPosition = OrlVec3(0.0f, static_cast<float>(i), 20.0f);
        m_cTrunk.m_vSpine.push_back(sSample);
    }
    m_cTrunk.ComputeHandDrawnWeldRing();
    ASSERT_TRUE(m_cTrunk.m_bWelded);
    ASSERT_NE(m_cTrunk.m_pWeldData, nullptr);
    EXPECT_TRUE(m_cTrunk.m_pWeldData->m_bValid);
    EXPECT_NEAR(m_cTrunk.m_pWeldData->m_vecCenter.y, 2.0f, 0.01f);
    // The first sample at least 2 r x offset = 1 past the exit.
    EXPECT_EQ(m_cTrunk.m_pHandDrawnData->m_uiWeldStartIndex, 3u);

    // A spine that never leaves the parent keeps its spine unwelded.
    for (CSpineVertex& sSample : m_cTrunk.m_vSpine)
    {
        sSample.m_vPosition.y *= 0.1f;
    }
    ClearReports();
    m_cTrunk.m_bWelded = true;
    m_cTrunk.ComputeHandDrawnWeldRing();
    EXPECT_FALSE(m_cTrunk.m_bWelded);
    EXPECT_EQ(Reports(), std::vector<int>{30});
    EXPECT_EQ(m_cTrunk.m_vSpine.size(), 11u);
}

// A branch parent whose own ray search finds nothing.
class CMissingParent : public CBranchNode
{
public:
    bool RayIntersectsSkin(const OrlRay& /*cRay*/, CSkinVertex& /*cVertex*/, CSkinVertexExtra& /*cExtra*/,
                           float /*fDistance*/, const SWeldHints* /*pHints*/,
                           const CSkinRayRuns* /*pRuns*/) const override
    {
        return false;
    }
};

TEST_F(BranchWeld, APlainBranchParentIsSearchedThroughTheSceneOfItsSkin)
{
    CBranchNode& cParent = MakeParent<CMissingParent>(true);
    CBranchNode& cBranch = AddBranch(&cParent, dvtest::SNodeOptions().Along(0.5f));
    Prepare(cBranch);
    Start(cBranch);
    cBranch.ComputeWeldRing(false);
    ASSERT_TRUE(cBranch.m_bWelded);
    EXPECT_TRUE(cBranch.m_pWeldData->m_bValid);
    EXPECT_NEAR(RadiusAroundZ(cBranch.m_pWeldData->m_vecCenter), 2.0f, 0.01f);
    EXPECT_TRUE(cParent.m_cRayCast.IsStarted());
    cParent.m_cRayCast.End();
}

// A branch parent that counts the rays its children's welds cast at its skin.
class CCountingParent : public CBranchNode
{
public:
    bool RayIntersectsSkin(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                           float fDistance, const SWeldHints* pHints,
                           const CSkinRayRuns* pRuns) const override
    {
        ++m_nRays;
        return CBranchNode::RayIntersectsSkin(cRay, cVertex, cExtra, fDistance, pHints, pRuns);
    }
    mutable std::atomic<int> m_nRays{0};
};

// A ring that leaves the parent fails whatever its rays would hit: only the centre ray is cast. A ring on
// the parent casts one ray per point of each of its three rings.
TEST_F(BranchWeld, ARingPastTheParentsEndCastsNoRingRays)
{
    auto& cParent = MakeParent<CCountingParent>(true);
    CBranchNode& cHigh = AddBranch(&cParent, dvtest::SNodeOptions().Along(0.999f));
    CBranchNode& cMiddle = AddBranch(&cParent, dvtest::SNodeOptions().Along(0.5f));
    for (CBranchNode* pBranch : {&cHigh, &cMiddle})
    {
        Prepare(*pBranch);
        Start(*pBranch);
    }
    cHigh.ComputeWeldRing(false);
    EXPECT_FALSE(cHigh.m_bWelded);
    EXPECT_EQ(cParent.m_nRays.load(), 1);

    cParent.m_nRays = 0;
    cMiddle.ComputeWeldRing(false);
    ASSERT_TRUE(cMiddle.m_bWelded);
    EXPECT_EQ(cParent.m_nRays.load(), 1 + 3 * static_cast<int>(cMiddle.m_pWeldData->m_vRing.size()));
}

TEST(BranchWeldRing, SpotsAroundARingInterpolateNeighbours)
{
    std::vector<CSkinVertex> vRing(5);
    for (std::size_t i = 0; i < vRing.size(); ++i)
    {
        CSkinVertex::SetDefaultValues(&vRing[i]);
        vRing[i].m_vecPosition = OrlVec3(static_cast<float>(i), 0.0f, 0.0f);
        vRing[i].m_fU = static_cast<float>(i) * 0.25f;
    }
    CSkinVertex cOut;
    CBranchNode::FindSpotOnWeldRing(cOut, 1.0f, vRing, Dravolith::ENGINE);
    EXPECT_EQ(cOut.m_vecPosition, vRing.back().m_vecPosition);
    CBranchNode::FindSpotOnWeldRing(cOut, 2.5f / 4.0f, vRing, Dravolith::ENGINE);
    EXPECT_NEAR(cOut.m_vecPosition.x, 2.5f, 1e-5f);
    EXPECT_NEAR(cOut.m_fU, 0.625f, 1e-5f);
}

TEST(BranchWeldRing, TheSeamFixUnwrapsTheWeldRingAndWrapsTheTextureRing)
{
    CBranchNode::SWeldData sWeld;
    for (float u : {0.8f, 0.9f, 0.05f, 0.15f})
    {
        CSkinVertex cVertex;
        cVertex.m_fU = u;
        sWeld.m_vRing.push_back(cVertex);
        CSkinVertexExtra cExtra;
        cExtra.m_afInterpolatedValues[0] = 0.0f;
        cExtra.m_afInterpolatedValues[1] = 1.0f;
        sWeld.m_vRingExtras.push_back(cExtra);
    }
    CSkinVertex cTexture;
    cTexture.m_fU = 0.1f;
    sWeld.m_vTextureRing.push_back(cTexture);
    CBranchNode::FixWeldSeam(sWeld);
    EXPECT_NEAR(sWeld.m_vRing[2].m_fU, 1.05f, 1e-5f);
    EXPECT_NEAR(sWeld.m_vRing[3].m_fU, 1.15f, 1e-5f);
    EXPECT_NEAR(sWeld.m_vTextureRing[0].m_fU, 1.1f, 1e-5f);
}
} // namespace
