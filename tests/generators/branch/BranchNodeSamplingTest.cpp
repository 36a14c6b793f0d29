/*
 * Checks how a branch turns its computed spine into the samples its mesh is built from, and how
 * many segments a ring gets. BranchSampling has ComputeFrame build a spine and then calls
 * SampleSpine on one level of detail, while BranchSamplingShapes writes the spine by hand to
 * control positions and frames. Both fix the segment count through numbered records set before
 * sampling, so the expected counts can be worked out on paper. Results are read back from the
 * level's geometry, the counted reports and m_bValidPosition, which a sampling may clear.
 */
#include "tests/generators/branch/BranchNodeFixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float c_fTolerance = 1e-4f;

// Sampling of a straight branch of 11 computed samples (length 10) on the fixture's parent; the
// resolution curve is kept out of the counts.
class BranchSampling : public dvtest::BranchFixture
{
protected:
    // Record 2 at 0 and record 1 at 4 give four segments, hence five samples. ComputeFrame has to
    // fill m_vSpine before a test body runs, because the tests read its first entry. A failed
    // assert here makes the framework skip the body, whose numbers rest on 11 computed samples.
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_cGenerator.m_bResolutionLocked = true;
        // Absolute segments only.
        Set(m_cTrunk, 2, 0.0f);
        Set(m_cTrunk, 1, 4);
        m_cTrunk.ComputeFrame();
        ASSERT_TRUE(m_cTrunk.m_bValidPosition.load());
        ASSERT_EQ(m_cTrunk.m_vSpine.size(), 11u);
    }

    // A weld record with nRing ring vertices and its centre one unit behind the branch start.
    void Weld(int nRing)
    {
        // Needs a non-empty spine, as the centre is measured from its first sample; a test that
        // wants an empty welded spine must call this first and clear afterwards. The ring vertices
        // stay default-constructed because only their number is used in the expectations. A second
        // call replaces the whole record.
        m_cTrunk.m_bWelded = true;
        m_cTrunk.m_pWeldData = std::make_unique<CBranchNode::SWeldData>();
        m_cTrunk.m_pWeldData->m_vRing.resize(static_cast<std::size_t>(nRing));
        m_cTrunk.m_pWeldData->m_vecCenter =
            m_cTrunk.m_vSpine.front().m_vPosition - m_cTrunk.m_vSpine.front().m_mFrame.Column(2);
    }

    // Refers to the live samples of level 0, so a later SampleSpine on that level changes what an
    // earlier reference shows. Copy the vector to compare two samplings.
    const std::vector<CSpineVertex>& Samples() const { return m_cTrunk.m_cLod0.m_cGeometry.m_vSamples; }

    // Members are initialised in the order they are declared, so the parent has to stay above the
    // trunk that takes its address.
    CBranchNode& m_cParent = MakeParent(false);
    CBranchNode& m_cTrunk = AddBranch(&m_cParent);
};

// Four segments over length 10 put the samples 2.5 apart: sample 3 lies at length 7.5 and percent
// 0.75. Position, length, percent and frame are checked separately since later steps read each of
// them on its own.
TEST_F(BranchSampling, AStraightSpineGivesEvenSamplesWithFramesAlongIt)
{
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    const std::vector<CSpineVertex>& vSamples = Samples();
    ASSERT_EQ(vSamples.size(), 5u);
    const OrlVec3 vecStart = m_cTrunk.m_vSpine.front().m_vPosition;
    const OrlVec3 vecAxis = m_cTrunk.m_vSpine.front().m_mFrame.Column(2);
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        const float fExpected = 2.5f * static_cast<float>(i);
        EXPECT_LT((vSamples[i].m_vPosition - (vecStart + vecAxis * fExpected)).Length(), c_fTolerance) << i;
        EXPECT_NEAR(vSamples[i].m_fLength, fExpected, c_fTolerance) << i;
        EXPECT_NEAR(vSamples[i].m_fPercent, fExpected / 10.0f, c_fTolerance) << i;
        EXPECT_LT((vSamples[i].m_mFrame.Column(2) - vecAxis).Length(), c_fTolerance) << i;
    }
    EXPECT_NEAR(m_cTrunk.m_cLod0.m_cGeometry.m_fLength, 10.0f, c_fTolerance);
    EXPECT_TRUE(m_cTrunk.m_cSkinBox.IsValid());
}

TEST_F(BranchSampling, TheWeldLeadInRunsFromTheCentreAndLowerLodsGetTwoSamples)
{
    // 16 ring vertices with offset 1 and weld scalar 1: w = 16, W = 8.
    Weld(16);
    // Copied before sampling, so the expected points do not depend on anything SampleSpine writes.
    const OrlVec3 vecCenter = m_cTrunk.m_pWeldData->m_vecCenter;
    const OrlVec3 vecStart = m_cTrunk.m_vSpine.front().m_vPosition;
    struct SCase
    {
        float m_fLodValue;
        std::size_t m_uiLeadIn;
    };
    // With five spine samples, level 0 gets 8 + 5 = 13 samples and the lower level 2 + 5 = 7. The
    // lead-in covers one unit, so its steps are 0.125 and 0.5 long.
    for (const SCase& sCase : {SCase{0.0f, 8u}, SCase{0.5f, 2u}})
    {
        // A separate level receives the lower sampling and leaves the samples of m_cLod0
        // untouched.
        CBranchNode::SLod sLod;
        CBranchNode::SLod& sLevel = sCase.m_fLodValue == 0.0f ? m_cTrunk.m_cLod0 : sLod;
        m_cTrunk.SampleSpine(sLevel, sCase.m_fLodValue);
        const std::vector<CSpineVertex>& vSamples = sLevel.m_cGeometry.m_vSamples;
        ASSERT_EQ(vSamples.size(), sCase.m_uiLeadIn + 5u) << sCase.m_fLodValue;
        // The weld keeps the level 0 count of 8 even after the lower level was sampled with a
        // lead-in of 2.
        EXPECT_EQ(m_cTrunk.m_pWeldData->m_nWeldSamples, 8);
        for (std::size_t k = 0; k <= sCase.m_uiLeadIn; ++k)
        {
            const float f = static_cast<float>(k) / static_cast<float>(sCase.m_uiLeadIn);
            EXPECT_LT((vSamples[k].m_vPosition - (vecCenter + (vecStart - vecCenter) * f)).Length(),
                      c_fTolerance)
                << k;
        }
        // The sample right after the lead-in is the branch start. Its length is 1 and not 0,
        // because lengths are counted from the weld centre, one unit behind it.
        EXPECT_NEAR(vSamples[sCase.m_uiLeadIn].m_fLength, 1.0f, c_fTolerance);
        EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());
    }
}

// A weld that does not fit is reported under number 51, yet a lower level must not invalidate the
// branch for it. Level 0 grows with the weld instead: 48 ring vertices give W = 24 and 24 + 5 = 29
// samples, so nothing is reported.
TEST_F(BranchSampling, LowerLodsCheckTheWeldAgainstTheLevelZeroCount)
{
    // 40 ring vertices: W = 20, more than the 1 + 5 samples of a lower LOD can carry; LOD 0 has 25.
    Weld(40);
    CBranchNode::SLod sLod;
    m_cTrunk.SampleSpine(sLod, 0.5f);
    EXPECT_EQ(Count(51), 1);
    EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());
    // Count adds up reports since the last clearing; without this the report of the lower level
    // would be counted again below.
    ClearReports();
    Weld(48);
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    EXPECT_EQ(Count(51), 0);
    EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());
}

TEST_F(BranchSampling, AnEmptySpineIsReportedOnceAndOnlyLodZeroInvalidates)
{
    // The lower level goes first because level 0 clears m_bValidPosition, after which the check
    // that a lower level leaves it set could not hold.
    m_cTrunk.m_vSpine.clear();
    CBranchNode::SLod sLod;
    m_cTrunk.SampleSpine(sLod, 0.5f);
    EXPECT_EQ(Count(23), 1);
    EXPECT_TRUE(sLod.m_cGeometry.m_vSamples.empty());
    EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());

    ClearReports();
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    EXPECT_EQ(Count(23), 1);
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_FALSE(m_cTrunk.m_cSkinBox.IsValid());
}

TEST_F(BranchSampling, AnEmptyWeldedSpineReportsTheWeldToo)
{
    // Welding comes before the clearing because Weld reads the first spine sample. Both problems
    // are then reported by one sampling: 23 for the spine and 51 for the weld.
    Weld(16);
    m_cTrunk.m_vSpine.clear();
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    EXPECT_EQ(Count(23), 1);
    EXPECT_EQ(Count(51), 1);
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
}

// Broken at 0.6 of length 10, the samples end at length 6 and the last percent stays 0.6. A stop
// is different: it shortens the branch itself, so at 0.3 the last sample lies at length 3 but has
// percent 1.
TEST_F(BranchSampling, ABreakEndsTheSamplesAndItsPercentsReadAgainstTheWholeLength)
{
    m_cTrunk.m_bBroken = true;
    m_cTrunk.m_fBreakPercent = 0.6f;
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    const std::vector<CSpineVertex>& vSamples = Samples();
    // 0, 0.25, 0.5, then the break at 0.6.
    ASSERT_EQ(vSamples.size(), 4u);
    EXPECT_NEAR(vSamples.back().m_fLength, 6.0f, c_fTolerance);
    EXPECT_NEAR(vSamples.back().m_fPercent, 0.6f, c_fTolerance);

    // A stop before the break cancels it: the branch is sampled as unbroken up to the stop.
    m_cTrunk.m_fStopPercent = 0.3f;
    // This sampling also writes to the node: it resets m_bBroken, so the break is gone for later
    // samplings too.
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    EXPECT_FALSE(m_cTrunk.m_bBroken);
    ASSERT_EQ(Samples().size(), 3u);
    EXPECT_NEAR(Samples().back().m_fLength, 3.0f, c_fTolerance);
    EXPECT_NEAR(Samples().back().m_fPercent, 1.0f, c_fTolerance);
}

TEST_F(BranchSampling, ABreakAtOrPastTheEndLeavesTheDistribution)
{
    // At 1.0 the break coincides with the end sample. The five regular samples must stay as they
    // are, without a second one at the same place.
    m_cTrunk.m_bBroken = true;
    m_cTrunk.m_fBreakPercent = 1.0f;
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    EXPECT_EQ(Samples().size(), 5u);
}

// On a straight line the inner samples add no shape, so five shrink to the two ends. With a weld
// of 16 the result is 8 lead-in samples, the branch start and the branch end, 10 in total.
TEST_F(BranchSampling, OptimizationThinsAStraightSpineToItsEnds)
{
    Set(m_cTrunk, 64, 1.0f);
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    ASSERT_EQ(Samples().size(), 2u);
    EXPECT_NEAR(Samples().back().m_fLength, 10.0f, c_fTolerance);

    // The weld lead-in and the first spine sample stay.
    Weld(16);
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    EXPECT_EQ(Samples().size(), 10u);
}

// Asking for more segments than there are computed samples makes level 0 drop the branch. This is
// an expected outcome of the settings, hence the check that no report is made.
TEST_F(BranchSampling, ALengthRadiusCountBeyondTheSpineRemovesTheBranchQuietly)
{
    Set(m_cTrunk, 186, 1);
    Set(m_cTrunk, 2, 1.0f);
    // 4 + 10 / 0.5 = 24 segments asked of 11 computed samples.
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_TRUE(Reports().empty());
}

// Five samples taken from 11 computed ones skip points of the crawled path. That only earns report
// 41; the branch stays valid.
TEST_F(BranchSampling, ACrawlSampledTooCoarselyIsReported)
{
    m_cTrunk.m_bMeshCrawl = true;
    m_cTrunk.m_bCrawlIntact = true;
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    EXPECT_EQ(Count(41), 1);
    EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());
}

// A float of 1e30 does not fit an int, and converting it is undefined in C++, so the counts need
// limits before they size anything. The bounds are 100000 spine segments plus one sample, and 4 to
// 10000 ring segments.
TEST_F(BranchSampling, HostileSegmentScalarsAreCapped)
{
    Set(m_cTrunk, 258, 1e30f);
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    EXPECT_LE(Samples().size(), 100001u);
    EXPECT_GE(m_cTrunk.ComputeMasterSegments(0.0f, 0), 4);
    EXPECT_LE(m_cTrunk.ComputeMasterSegments(0.0f, 0), 10000);
}

// The source points lie at 0, 1 and 4, unevenly spaced. Three target samples over length 4 fall at
// 0, 2 and 4, so the middle one is interpolated a third of the way from 1 to 4 instead of copying
// the point at 1.
TEST_F(BranchSampling, ResampledSpinesAreEvenByArcLength)
{
    std::vector<CSpineVertex> vSource(3);
    vSource[1].m_vPosition = OrlVec3(1.0f, 0.0f, 0.0f);
    vSource[2].m_vPosition = OrlVec3(4.0f, 0.0f, 0.0f);
    std::vector<CSpineVertex> vTarget;
    ResampleSpine(vSource, vTarget, 4.0f, Dravolith::ENGINE);
    ASSERT_EQ(vTarget.size(), 3u);
    EXPECT_NEAR(vTarget[1].m_vPosition.x, 2.0f, c_fTolerance);
    EXPECT_NEAR(vTarget[2].m_vPosition.x, 4.0f, c_fTolerance);

    // Coinciding points give copies of the first; a length of 0 leaves the target alone.
    std::vector<CSpineVertex> vSame(2);
    vSame[0].m_fRadius = 3.0f;
    vSame[1].m_fRadius = 3.0f;
    ResampleSpine(vSame, vTarget, 1.0f, Dravolith::ENGINE);
    ASSERT_EQ(vTarget.size(), 2u);
    EXPECT_FLOAT_EQ(vTarget[1].m_fRadius, 3.0f);
    // The target still has two entries from the call before; a rewrite from vSource would have
    // made it three.
    ResampleSpine(vSource, vTarget, 0.0f, Dravolith::ENGINE);
    EXPECT_EQ(vTarget.size(), 2u);
}

TEST_F(BranchSampling, RelativeSegmentsFollowTheLevelZeroSamples)
{
    // Sampling must come first: it fills the vector, and front() needs an entry to write the ring
    // count to.
    m_cTrunk.SampleSpine(m_cTrunk.m_cLod0, 0.0f);
    m_cTrunk.m_cLod0.m_cGeometry.m_vSamples.front().m_nBranchVertexCount = 12;
    // Five samples over length 10: a stretch of 4 spans 2 of them; 12 ring vertices at radius 0.5.
    EXPECT_EQ(m_cTrunk.GetNumRelativeSegments(0, 4.0f), 2);
    // Kind 1 scales the ring count by the stretch over the radius: 12 x 0.25 / 0.5 = 6. Kind 2 is
    // not a known direction and gives 0, as does a spine length of 0, which would otherwise be a
    // divisor.
    EXPECT_EQ(m_cTrunk.GetNumRelativeSegments(1, 0.25f), 6);
    EXPECT_EQ(m_cTrunk.GetNumRelativeSegments(2, 1.0f), 0);
    m_cTrunk.m_fSpineLength = 0.0f;
    EXPECT_EQ(m_cTrunk.GetNumRelativeSegments(0, 4.0f), 0);
}

TEST_F(BranchSampling, MasterSegmentsCountRadiusAbsoluteAndExtensions)
{
    // Radius 0.5, relative 1: trunc(sqrt(0.5) x 2 pi) = 4, + 3 absolute + 1 = 8.
    EXPECT_EQ(m_cTrunk.ComputeMasterSegments(0.0f, 0), 8);
    // With both contributions at 0 the sum would be just 1, so the result shows the lower limit of
    // 4.
    Set(m_cTrunk, 14, 0.0f);
    Set(m_cTrunk, 13, 0);
    EXPECT_EQ(m_cTrunk.ComputeMasterSegments(0.0f, 0), 4);

    // An extension takes its parent's last ring count.
    m_cParent.m_cLod0.m_cGeometry.m_vSamples.back().m_nBranchVertexCount = 9;
    m_cTrunk.m_bExtension.store(true);
    m_cTrunk.m_nExtensionSpotIndex = -1;
    EXPECT_EQ(m_cTrunk.ComputeMasterSegments(0.0f, 0), 9);
    m_cTrunk.m_bExtension.store(false);
}

// One less than the result is a multiple of the tile count, so that tile borders fall on ring
// vertices. 11 with 3 tiles has 10 segments, rounded up to 12, giving 13. 4 with 3 tiles already
// divides evenly but still rises to 10, which is three segments per tile.
TEST(BranchSplitSegments, SplitsRaiseRingCountsToWholeTiles)
{
    struct SCase
    {
        int m_nCount;
        int m_nTiles;
        int m_nExpected;
    };
    const SCase aCases[] = {{10, 3, 10}, {11, 3, 13}, {4, 3, 10}, {8, 2, 9}, {5, 1, 5}};
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(CBranchNode::SplitAdjustSegments(sCase.m_nCount, sCase.m_nTiles), sCase.m_nExpected)
            << sCase.m_nCount << " " << sCase.m_nTiles;
    }
}
} // namespace

namespace
{
// Samplings of computed spines written by hand.
class BranchSamplingShapes : public dvtest::BranchFixture
{
protected:
    // ComputeFrame is not run here, so the position is marked valid by hand. Ten segments give 11
    // samples, one on each point of an 11-point spine.
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_cGenerator.m_bResolutionLocked = true;
        Set(m_cBranch, 2, 0.0f);
        Set(m_cBranch, 1, 10);
        m_cBranch.m_bValidPosition.store(true);
    }

    // nCount samples one unit apart along +Z, each with the given frame.
    void Straight(int nCount, const OrlMatrix3& matFrame)
    {
        // Lengths, percents and radii keep their defaults; only frames and positions are written.
        // The spine is nCount - 1 units long.
        m_cBranch.m_vSpine.clear();
        for (int i = 0; i < nCount; ++i)
        {
            CSpineVertex sSample;
            sSample.m_mFrame = matFrame;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            m_cBranch.m_vSpine.push_back(sSample);
        }
    }

    const std::vector<CSpineVertex>& Samples() const { return m_cBranch.m_cLod0.m_cGeometry.m_vSamples; }

    CBranchNode& m_cBranch = AddBranch(nullptr);
};

TEST_F(BranchSamplingShapes, FramesFacingBackwardsTurnIntoProperRotationsAlongTheSpine)
{
    // Half a turn about X points the frame's Z axis to -Z while the positions run along +Z.
    Straight(11, OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 180.0f));
    m_cBranch.SampleSpine(m_cBranch.m_cLod0, 0.0f);
    ASSERT_EQ(Samples().size(), 11u);
    for (const CSpineVertex& sSample : Samples())
    {
        const OrlMatrix3& m = sSample.m_mFrame;
        // The Z axis must follow the positions again. Negating that one axis would achieve this
        // but leave a mirrored frame, with a triple product of -1 instead of 1, which the second
        // check catches.
        EXPECT_LT((m.Column(2) - OrlVec3(0.0f, 0.0f, 1.0f)).Length(), c_fTolerance);
        // Right-handed: X x Y = Z, never a mirror.
        EXPECT_GT(m.Column(0).Cross(m.Column(1)).Dot(m.Column(2)), 0.99f);
    }
}

// A straight spine, slanted and away from the origin, walked step by step as a branch walks it, at several
// scales of the scene: the positions' last bits differ from sample to sample and from one scale to the
// next, the spine's frame does not, and no sample's frame may either. (Turned onto the difference of its
// neighbours' positions, a sample took that difference's rounding as a turn of 0.02 degrees, and a leaf on
// it rolled half a turn at one scale and not at another.)
TEST_F(BranchSamplingShapes, AStraightSpineKeepsItsFrameBitForBitAtEveryScale)
{
    // Forty segments over 30 steps put the samples 0.75 of a step apart, so most fall between
    // computed points and have to be interpolated.
    Set(m_cBranch, 1, 40);
    OrlVec3 vecTilt(1.0f, -1.0f, 0.0f);
    vecTilt.Normalize();
    const OrlMatrix3 matFrame = OrlMatrix3::Rotation(vecTilt, 43.9f);
    const OrlVec3 vecStep = matFrame.Column(2) * 0.37f;
    for (const float fScale : {1.0f, 0.3048f, 3.28084f, 2.0f, 0.9f, 1.1f})
    {
        SCOPED_TRACE(fScale);
        m_cBranch.m_vSpine.clear();
        OrlVec3 p = OrlVec3(3.7f, -2.1f, 11.3f) * fScale;
        for (int i = 0; i < 31; ++i)
        {
            CSpineVertex sSample;
            sSample.m_mFrame = matFrame;
            sSample.m_vPosition = p;
            m_cBranch.m_vSpine.push_back(sSample);
            // Repeated addition is intended: it gathers rounding as a growing branch does, which i
            // * vecStep would not.
            p = p + vecStep * fScale;
        }
        m_cBranch.SampleSpine(m_cBranch.m_cLod0, 0.0f);
        ASSERT_EQ(Samples().size(), 41u);
        EXPECT_LT((Samples()[0].m_mFrame.Column(2) - matFrame.Column(2)).Length(), 1e-6f);
        for (std::size_t i = 1; i < Samples().size(); ++i)
        {
            // Exact comparison, since a tolerance would hide the tiny turns this test is about.
            // The reference is sample 1; the first sample is compared only by its axis and within
            // 1e-6.
            EXPECT_TRUE(Samples()[i].m_mFrame == Samples()[1].m_mFrame) << i;
        }
        // Without this, samples that all shared the same wrong frame would pass the loop above.
        EXPECT_LT((Samples()[1].m_mFrame.Column(2) - matFrame.Column(2)).Length(), 1e-6f);
    }
}

TEST_F(BranchSamplingShapes, SmoothingTurnsInteriorFramesButNeverTheEnds)
{
    // Five samples up +Z, then five along +X.
    Straight(6, OrlMatrix3());
    for (int i = 1; i <= 5; ++i)
    {
        CSpineVertex sSample;
        sSample.m_vPosition = OrlVec3(static_cast<float>(i), 0.0f, 5.0f);
        sSample.m_mFrame = OrlMatrix3::Rotation(OrlVec3(0.0f, 1.0f, 0.0f), 90.0f);
        m_cBranch.m_vSpine.push_back(sSample);
    }
    m_cBranch.SampleSpine(m_cBranch.m_cLod0, 0.0f);
    // A copy and not a reference, because the second sampling overwrites the level's samples.
    const std::vector<CSpineVertex> vPlain = Samples();
    Set(m_cBranch, 121, 1.0f);
    m_cBranch.SampleSpine(m_cBranch.m_cLod0, 0.0f);
    ASSERT_EQ(Samples().size(), vPlain.size());
    EXPECT_TRUE(Samples().front().m_mFrame == vPlain.front().m_mFrame);
    EXPECT_TRUE(Samples().back().m_mFrame == vPlain.back().m_mFrame);
    float fLargest = 0.0f;
    // Written as i + 1 < size so that the unsigned size is never decreased below zero. The largest
    // turn is enough to check, as samples away from the corner may have nothing to smooth.
    for (std::size_t i = 1; i + 1 < vPlain.size(); ++i)
    {
        fLargest =
            std::max(fLargest, (Samples()[i].m_mFrame.Column(2) - vPlain[i].m_mFrame.Column(2)).Length());
    }
    EXPECT_GT(fLargest, 0.01f);
}

// The taken ring has points at 0, 90, 180 and 270 degrees on the unit circle. Angles 60 and 30 add
// up to a quarter turn, which moves each test point onto the neighbour of its partner: four chords
// of sqrt(2), about 5.66 in total. A ring count of 5 stands for four steps, and a count of 1 has
// none, so its sum is 0.
TEST_F(BranchSamplingShapes, TestRingsMeasureTheirDistanceToTheTakenRing)
{
    m_cBranch.m_fRadius = 1.0f;
    m_cBranch.m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    for (int k = 0; k < 4; ++k)
    {
        CSubDivVertex cVertex;
        const float fTurn = static_cast<float>(k) * 1.5707964f;
        cVertex.m_vecPosition = OrlVec3(std::cos(fTurn), std::sin(fTurn), 0.0f);
        m_cBranch.m_pSubDData->m_vTakenVertices.push_back(cVertex);
    }
    const CSpineVertex sSample;
    EXPECT_NEAR(m_cBranch.ComputeTestRingDistances(0.0f, 0.0f, &sSample, 5), 0.0f, c_fTolerance);
    EXPECT_NEAR(m_cBranch.ComputeTestRingDistances(60.0f, 30.0f, &sSample, 5), 4.0f * std::sqrt(2.0f),
                c_fTolerance);
    EXPECT_EQ(m_cBranch.ComputeTestRingDistances(0.0f, 0.0f, &sSample, 1), 0.0f);
}
} // namespace
