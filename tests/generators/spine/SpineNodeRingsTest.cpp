/*
 * Checks how a spine node turns sampled spines into rings of skin vertices, and how it thins,
 * flares and breaks those spines. A test takes a node with known records, puts samples into a
 * level of detail through Fill, runs a compute step for the main part or a fork, and reads the
 * result back from that part's geometry. Index 0 of the geometry, frame spine and break arrays is
 * the main part, 1 the left fork and 2 the right one. The main part is computed before the forks,
 * as it leaves behind the ring count with which they start. The break tests fill the node's frame
 * spines directly, since BreakSpine measures against those.
 */
#include "generators/spine/CSpineNode.h"

#include "framework/OrlMathConstants.h"

#include "model/tree/CTreeModel.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;
using spinetest::Straight;

// Leaves room for the rounding of single precision sines and cosines at sizes near 1, where one
// float step is about 1e-7.
constexpr float c_fTolerance = 1e-5f;

// Supplies nodes whose counts and radii can be worked out by hand: the absolute style keeps the
// counts free of the radius, and a radius of 1 makes a scaled radius equal to its scale.
class SpineRings : public SpineFixture
{
protected:
    // A root node with absolute radial counts, radius 1 and no cap.
    CSpineNode& Node(int nRadial)
    {
        CSpineNode& cNode = AddSpine();
        Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(CSpineNode::SEGMENTS_ABSOLUTE));
        Set(cNode, CSpineNode::REC_SEGMENTS_RADIAL, nRadial);
        Set(cNode, CSpineNode::REC_GEOMETRY_CAP, false);
        Set(cNode, CSpineNode::REC_BRANCH_RADIUS, 1.0f);
        // Set directly, as the tests call single compute steps and no full compute runs to fill
        // these two.
        cNode.m_fBaseRadius = 1.0f;
        cNode.m_fComputedLength = 10.0f;
        return cNode;
    }

    // Lists the ring sizes in spine order, so one comparison checks both the number of samples and
    // the place where the count changes, as in 11, 11, 6, 6.
    static std::vector<int> RingCounts(const CSpineNode::SGeometry& sGeometry)
    {
        std::vector<int> vCounts;
        for (const CSpineVertex& cSample : sGeometry.m_vSamples)
        {
            vCounts.push_back(cSample.m_nBranchVertexCount);
        }
        return vCounts;
    }
};

// With quads on, N is raised to an odd number and to no less than 5. Radial 1 gives N = 2 and is
// lifted to 5, radial 5 gives 6 and goes to 7, and radial 8 gives 9, which is odd already and
// stays.
TEST_F(SpineRings, WithQuadsEveryRingHasTheSameOddCountOfAtLeastFive)
{
    // The switch sits in the tree's model and not on the node, so setting it once covers the nodes
    // that the loop adds.
    m_cTree.Model().SetUseQuadsOnBranchesAndCaps(true);
    struct SCase
    {
        int m_nRadial;
        int m_nRing;
    };
    // Absolute counts: N is the radial value plus one.
    for (const SCase& sCase : {SCase{1, 5}, SCase{3, 5}, SCase{5, 7}, SCase{8, 9}})
    {
        CSpineNode& cNode = Node(sCase.m_nRadial);
        CSpineNode::SLod& sLod = Fill(cNode, Straight(4));
        cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
        const CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
        EXPECT_EQ(std::vector<int>(4, sCase.m_nRing), RingCounts(sMain)) << sCase.m_nRadial;
        // One ring for each of the four samples and no cap: radial 5 gives 4 * 7 = 28 vertices.
        EXPECT_EQ(4u * static_cast<unsigned int>(sCase.m_nRing), sMain.m_pBranchSkin->GetNumVertices());
    }
}

// Runs the count step alone, with the clamped radius as its input, so no samples are needed. One
// call returns both the plain count and the one for quads, which is the next odd number: 12 goes
// with 13, and 4 with 5.
TEST_F(SpineRings, RelativeCountsFollowTheClampedRadius)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(CSpineNode::SEGMENTS_RELATIVE));
    // The relative styles hand the node a real radial value, as the generator's curve is not whole then.
    Set(cNode, CSpineNode::REC_SEGMENTS_RADIAL, 12.0f);
    cNode.m_fClampedRadius = 0.25f;
    int nCount = 0;
    int nQuads = 0;
    cNode.ComputeRadialCounts(0.0f, nCount, nQuads);
    EXPECT_EQ(12, nCount);
    EXPECT_EQ(13, nQuads);

    // A negative clamped radius (no usable limit) counts as none rather than giving a count from NaN.
    cNode.m_fClampedRadius = -0.5f;
    // The outputs still hold 12 and 13 from the first call, so 4 and 5 show that both are written
    // even for a radius that can't be used.
    cNode.ComputeRadialCounts(0.0f, nCount, nQuads);
    EXPECT_EQ(4, nCount);
    EXPECT_EQ(5, nQuads);
}

// 6000 fits by itself and gives 6001, but a multiplier of 2 takes it past the limit. A limit
// applied to the record before the multiplier would let that case through. 50000 is over the limit
// without any help from the multiplier.
TEST_F(SpineRings, TheRadialCountIsCappedAfterEveryMultiplier)
{
    struct SCase
    {
        int m_nRadial;
        float m_fMultiplier;
        bool m_bCapped;
    };
    for (const SCase& sCase : {SCase{6000, 1.0f, false}, SCase{6000, 2.0f, true}, SCase{50000, 1.0f, true}})
    {
        // The message log is shared by the passes, so it is emptied first; the checks below count
        // the messages of one case.
        dvtest::SysApp().Clear();
        CSpineNode& cNode = Node(sCase.m_nRadial);
        Set(cNode, CSpineNode::REC_SEGMENTS_MULTIPLIER, sCase.m_fMultiplier);
        int nCount = 0;
        int nQuads = 0;
        cNode.ComputeRadialCounts(0.0f, nCount, nQuads);
        const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
        if (sCase.m_bCapped)
        {
            // Too high a count is cut to the limit, and the call reports it once.
            EXPECT_EQ(CSpineNode::c_nMaxRadialSegments, nCount) << sCase.m_nRadial;
            ASSERT_EQ(1u, vMessages.size());
            EXPECT_EQ("<error>[INTERNAL] radial segments exceed usable value.\n", vMessages[0]);
        }
        else
        {
            EXPECT_EQ(6001, nCount);
            EXPECT_TRUE(vMessages.empty());
        }
    }
}

// Radial 5 gives rings of 6, so three samples take 18 vertices without the cap and 24 with it: the
// border ring is as large as the ring of the last sample.
TEST_F(SpineRings, TheCapReservesRoomForTheBorderRing)
{
    CSpineNode& cNode = Node(5);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(3));
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
    const unsigned int uiWithout = sLod.m_apGeometry[0]->m_pBranchSkin->GetNumVertices();
    // The same node and samples are computed again, so the switch is the one difference between
    // the two totals. The second run has to replace the skin, as adding to it would leave the
    // first 18 vertices in the sum.
    Set(cNode, CSpineNode::REC_GEOMETRY_CAP, true);
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
    const std::vector<CSpineVertex>& vSamples = sLod.m_apGeometry[0]->m_vSamples;
    EXPECT_EQ(uiWithout + static_cast<unsigned int>(vSamples.back().m_nBranchVertexCount),
              sLod.m_apGeometry[0]->m_pBranchSkin->GetNumVertices());
}

// The relative styles hand the node a real cap value and take half its share of the base radius; the
// whole-number styles take the value itself. Either way the cap gets one ring more than it asks for.
TEST_F(SpineRings, TheCapValueIsRealInTheRelativeStylesAndWholeInTheOthers)
{
    // m_bReal decides whether the cap value goes in as a float or an int. At a base radius of 1, a
    // real 6 gives 6 / 2 * 1 + 1 = 4 rings, and a whole 6 gives 6 + 1 = 7.
    struct SCase
    {
        CSpineNode::ESegmentStyle m_eStyle;
        bool m_bReal;
        int m_nRings;
    };
    for (const SCase& sCase :
         {SCase{CSpineNode::SEGMENTS_RELATIVE, true, 4}, SCase{CSpineNode::SEGMENTS_RADIAL_RELATIVE, true, 4},
          SCase{CSpineNode::SEGMENTS_LENGTH_RELATIVE, false, 7},
          SCase{CSpineNode::SEGMENTS_ABSOLUTE, false, 7}})
    {
        CSpineNode& cNode = Node(5);
        Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(sCase.m_eStyle));
        Set(cNode, CSpineNode::REC_GEOMETRY_CAP, true);
        if (sCase.m_bReal)
        {
            Set(cNode, CSpineNode::REC_SEGMENTS_CAP, 6.0f);
        }
        else
        {
            Set(cNode, CSpineNode::REC_SEGMENTS_CAP, 6);
        }
        // The expected ring numbers are worked out for a size scalar of 1, so the test stops here
        // if it is anything else.
        ASSERT_FLOAT_EQ(1.0f, cNode.GetEffectiveSizeScalar());
        CSpineNode::SLod& sLod = Fill(cNode, Straight(3));
        cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
        // Follows the ring step, which has by then made room in the skin for the cap's border
        // ring.
        cNode.InitCap(sLod, 0.0f, CSpineNode::PART_MAIN);
        const CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
        // A missing cap has to end the test here, as the next check reads through the pointer.
        ASSERT_NE(nullptr, sMain.m_pCap) << sCase.m_eStyle;
        EXPECT_EQ(sCase.m_nRings, sMain.m_pCap->m_nRings) << sCase.m_eStyle;
    }
}

// The last vertex of a ring lies on the first one, so a ring of 6 has five distinct positions and
// a sixth that closes the seam.
TEST_F(SpineRings, RingVerticesCircleTheSampleAndRepeatTheSeam)
{
    CSpineNode& cNode = Node(5);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2, 2.0f));
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
    const CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
    const CSkinVertex* pVertices = sMain.m_pBranchSkin->GetVertices();
    const CSpineVertex& cTop = sMain.m_vSamples[1];
    const int c = cTop.m_nBranchVertexCount;
    // The radius profile of "Branch:Radius" runs from 1 at the base down to 0 at the tip.
    EXPECT_NEAR(1.0f, sMain.m_vSamples[0].m_fRadius, c_fTolerance);
    for (int k = 0; k < c; ++k)
    {
        // The rings of all samples share one vertex array, and a sample's ring fills the c entries
        // from its m_nBranchVertexStart on.
        const OrlVec3& p = pVertices[cTop.m_nBranchVertexStart + k].m_vecPosition;
        EXPECT_NEAR(2.0f, p.z, c_fTolerance);
        // The straight spine runs along Z, so the distance from that axis in X and Y is the ring's
        // radius.
        EXPECT_NEAR(cTop.m_fRadius, std::hypot(p.x, p.y), c_fTolerance);
    }
    const OrlVec3& a = pVertices[0].m_vecPosition;
    const OrlVec3& b = pVertices[sMain.m_vSamples[0].m_nBranchVertexCount - 1].m_vecPosition;
    EXPECT_NEAR(a.x, b.x, c_fTolerance);
    EXPECT_NEAR(a.y, b.y, c_fTolerance);
    EXPECT_FLOAT_EQ(1.0f, pVertices[0].m_fLodValue);
}

// The same roll is tried on both kinds of node: vertex 0 ends at (0, 1) on the unforked one and
// stays at (1, 0) on the forked one.
TEST_F(SpineRings, RollTurnsTheRingsOfAnUnforkedNodeOnly)
{
    for (const bool bForked : {false, true})
    {
        CSpineNode& cNode = Node(5);
        Set(cNode, CSpineNode::REC_BRANCH_ROLL, 0.5f);
        cNode.SetBifurcated(bForked);
        // The fork spines are filled in both passes, so the bifurcation flag alone decides the
        // outcome.
        CSpineNode::SLod& sLod = Fill(cNode, Straight(2), Straight(2), Straight(2));
        cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
        const OrlVec3& p = sLod.m_apGeometry[0]->m_pBranchSkin->GetVertices()[0].m_vecPosition;
        // Vertex 0 lies along the ring frame's X axis: turned 90 degrees it lies along Y.
        EXPECT_NEAR(bForked ? 1.0f : 0.0f, p.x, c_fTolerance) << bForked;
        EXPECT_NEAR(bForked ? 0.0f : 1.0f, p.y, c_fTolerance) << bForked;
    }
}

// Radial 9 gives N = 10, which a forked node raises to 11 even without the quads switch. That
// count is stored, and the left fork uses it for its first two rings before going on with its own.
TEST_F(SpineRings, AForkedNodesMainRingsAreOddAndItsForksStartWithTheLastMainCount)
{
    CSpineNode& cNode = Node(5);
    cNode.SetBifurcated(true);
    Set(cNode, CSpineNode::REC_SEGMENTS_RADIAL, 9);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(3), Straight(4), Straight(4));
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
    EXPECT_EQ(std::vector<int>(3, 11), RingCounts(*sLod.m_apGeometry[0]));
    EXPECT_EQ(11, cNode.m_nLastMainRingCount);
    // Changed between the parts so that the fork's own count, 5 + 1 = 6, can be told from the 11
    // carried over.
    Set(cNode, CSpineNode::REC_SEGMENTS_RADIAL, 5);
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_LEFT);
    EXPECT_EQ((std::vector<int>{11, 11, 6, 6}), RingCounts(*sLod.m_apGeometry[1]));
}

// The main radius is 1, so the left scale of 0.5 gives 0.5, while the right scale of 4 would go
// past the main radius and is held at 1. m_fBaseRadius keeps the value from before the scale.
TEST_F(SpineRings, ForkRadiiAreScaledAndClamped)
{
    CSpineNode& cNode = Node(5);
    cNode.SetBifurcated(true);
    Set(cNode, CSpineNode::REC_BIFURCATION_RADIUS_SCALE, 0.5f);
    Set(cNode, CSpineNode::REC_BIFURCATION_RIGHT_RADIUS_SCALE, 4.0f);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2), Straight(2), Straight(2));
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_LEFT);
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_RIGHT);
    const CSpineVertex& cLeft = sLod.m_apGeometry[1]->m_vSamples[0];
    const CSpineVertex& cRight = sLod.m_apGeometry[2]->m_vSamples[0];
    EXPECT_NEAR(0.5f, cLeft.m_fRadius, c_fTolerance);
    EXPECT_NEAR(1.0f, cLeft.m_fBaseRadius, c_fTolerance);
    EXPECT_NEAR(1.0f, cRight.m_fRadius, c_fTolerance);
}

// The gaps between neighbours are checked and not the angles themselves, so the test holds
// wherever the first flare lies. Four flares are 2 pi / 4, about 1.571, apart.
TEST_F(SpineRings, EvenlyBalancedFlaresAreSpacedByEqualTurns)
{
    CSpineNode& cNode = Node(5);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
    // Before a flare number is set the list comes out empty.
    cNode.ComputeFlareEntries(sLod, CSpineNode::PART_MAIN);
    EXPECT_TRUE(sLod.m_apGeometry[0]->m_vFlares.empty());

    Set(cNode, CSpineNode::REC_FLARES_NUMBER, 4);
    Set(cNode, CSpineNode::REC_FLARES_BALANCE, 1.0f);
    cNode.ComputeFlareEntries(sLod, CSpineNode::PART_MAIN);
    const std::vector<CFlare>& vFlares = sLod.m_apGeometry[0]->m_vFlares;
    ASSERT_EQ(4u, vFlares.size());
    for (std::size_t i = 1; i < vFlares.size(); ++i)
    {
        float fStep = vFlares[i].m_fAngle - vFlares[i - 1].m_fAngle;
        // A step over the end of the turn comes out negative: from 3/4 of a turn to 0 is -3/4, and
        // adding a full turn gives the true 1/4.
        fStep = fStep < 0.0f ? fStep + c_fTwoPi : fStep;
        EXPECT_NEAR(c_fTwoPi / 4.0f, fStep, 1e-4f) << i;
    }
    // The same seed gives the same lobes.
    const std::vector<CFlare> vFirst = vFlares;
    // vFlares refers to the geometry's own list, which this call writes again, so the earlier
    // angles survive only in the copy.
    cNode.ComputeFlareEntries(sLod, CSpineNode::PART_MAIN);
    EXPECT_EQ(vFirst[2].m_fAngle, vFlares[2].m_fAngle);
}

// The weld turns the frame of the first sample alone. Column 2 of the attachment frame is the
// parent's direction, and the samples run along Z with identity frames, so an untouched frame can
// be compared as a whole matrix.
TEST_F(SpineRings, TheWeldedFirstFrameLeansOntoTheParentUnlessTheyAreParallel)
{
    CSpineNode& cNode = Node(5);
    cNode.m_bWelded = true;
    // Parallel: no axis to turn about, the frame stays.
    cNode.m_matAttachmentFrame = OrlMatrix3();
    CSpineNode::SLod& sLod = Fill(cNode, Straight(3));
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
    EXPECT_EQ(OrlMatrix3(), sLod.m_apGeometry[0]->m_vSamples[0].m_mFrame);

    // The parent runs at 45 degrees: the frame turns by the angle between the parent's direction and
    // its projection onto the ring plane.
    const float h = std::sqrt(0.5f);
    // (h, 0, h) has length 1, as 0.5 + 0.5 = 1. Its projection onto the XY ring plane is (h, 0,
    // 0), which lies at 45 degrees to it.
    cNode.m_matAttachmentFrame.SetColumn(2, OrlVec3(h, 0.0f, h));
    // Filled again so that the turn starts from fresh identity frames.
    Fill(cNode, Straight(3));
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
    const OrlMatrix3& matFrame = sLod.m_apGeometry[0]->m_vSamples[0].m_mFrame;
    EXPECT_NEAR(45.0f, matFrame.Column(2).AngleTo(OrlVec3(0.0f, 0.0f, 1.0f)), 1e-3f);
    // The turned frame has to stay a rotation, with unit axes at right angles, or rings built on
    // it would be scaled or skewed.
    EXPECT_NEAR(1.0f, matFrame.Column(0).Length(), c_fTolerance);
    EXPECT_NEAR(0.0f, matFrame.Column(0).Dot(matFrame.Column(2)), c_fTolerance);
    // Later samples keep their frames.
    EXPECT_EQ(OrlMatrix3(), sLod.m_apGeometry[0]->m_vSamples[1].m_mFrame);
}

// Six samples lie at 0, 0.2, 0.4, 0.6, 0.8 and 1. Without a bend the inner ones go, except sample
// 3 at 0.6, which the last frond marker protects. Dropping samples shifts the rest, so the marker
// has to move from 3 to 1 to point at the same sample.
TEST_F(SpineRings, AStraightSpineKeepsOnlyItsEndsAndItsProtectedSamples)
{
    CSpineNode& cNode = Node(5);
    Set(cNode, CSpineNode::REC_SEGMENTS_OPTIMIZATION, 1.0f);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(6));
    cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
    CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
    // 0xFFFFFFFF stands for no sample and must come through the renumbering unchanged, not be
    // taken for an index.
    sMain.m_uiFirstFrondSample = 0xFFFFFFFFu;
    sMain.m_uiLastFrondSample = 3;
    cNode.ApplyAdaptiveAngleToSpines(sLod, 0.0f);
    ASSERT_EQ(3u, sMain.m_vSamples.size());
    EXPECT_FLOAT_EQ(0.0f, sMain.m_vSamples[0].m_fPercent);
    EXPECT_FLOAT_EQ(0.6f, sMain.m_vSamples[1].m_fPercent);
    EXPECT_FLOAT_EQ(1.0f, sMain.m_vSamples[2].m_fPercent);
    EXPECT_EQ(1u, sMain.m_uiLastFrondSample);
    EXPECT_EQ(0xFFFFFFFFu, sMain.m_uiFirstFrondSample);

    // A bent spine keeps its bend.
    std::vector<CSpineVertex> vBent = Straight(3);
    // Neither frond marker is set in this part, so the 30 degree tilt alone has to keep the middle
    // sample.
    vBent[1].m_mFrame = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 30.0f);
    Fill(cNode, vBent);
    sMain.m_uiFirstFrondSample = 0xFFFFFFFFu;
    sMain.m_uiLastFrondSample = 0xFFFFFFFFu;
    cNode.ApplyAdaptiveAngleToSpines(sLod, 0.0f);
    EXPECT_EQ(3u, sMain.m_vSamples.size());
}

// Adds the spines against which a break is measured. A collision is given as a sample index, and
// dividing it by the sample count less one gives the break's place from 0 to 1.
class SpineBreaks : public SpineRings
{
protected:
    void Spines(CSpineNode& cNode, int nMain, int nFork)
    {
        cNode.m_apFrameSpines[0] = std::make_unique<std::vector<CSpineVertex>>(Straight(nMain));
        cNode.m_apFrameSpines[1] = std::make_unique<std::vector<CSpineVertex>>(Straight(nFork));
        cNode.m_apFrameSpines[2] = std::make_unique<std::vector<CSpineVertex>>(Straight(nFork));
    }
};

// The array names the colliding sample of the main part, the left fork and the right fork, with -1
// for none. Left sample 2 of 5 gives 2 / 4 = 0.5 and leaves the node forked. Main sample 3 of 11
// gives 3 / 10 = 0.3 and ends the forking, as the main part no longer reaches the fork at sample
// 6.
TEST_F(SpineBreaks, CollisionsBreakTheMainPartOrAFork)
{
    CSpineNode& cNode = Node(5);
    // A chance of 0 rules out breaks by chance, so those below come from the collisions.
    Set(cNode, CSpineNode::REC_SPINE_BREAK_CHANCE, 0.0f);
    Spines(cNode, 11, 5);

    cNode.SetBifurcated(true);
    cNode.m_nBifurcationSample = 6;
    const int anLeft[3] = {-1, 2, -1};
    cNode.BreakSpine(anLeft, 0.9f, 0.9f);
    EXPECT_TRUE(cNode.IsBifurcated());
    EXPECT_FALSE(cNode.m_asBreaks[0].m_bBroken);
    EXPECT_TRUE(cNode.m_asBreaks[1].m_bBroken);
    EXPECT_FLOAT_EQ(0.5f, cNode.m_asBreaks[1].m_fPercent);
    EXPECT_FALSE(cNode.m_asBreaks[2].m_bBroken);

    const int anMain[3] = {3, -1, -1};
    // The node still carries the left break of the call before, and this call has to clear it.
    cNode.BreakSpine(anMain, 0.9f, 0.9f);
    EXPECT_FALSE(cNode.IsBifurcated());
    EXPECT_TRUE(cNode.m_asBreaks[0].m_bBroken);
    EXPECT_FLOAT_EQ(0.3f, cNode.m_asBreaks[0].m_fPercent);
    EXPECT_FALSE(cNode.m_asBreaks[1].m_bBroken);

    // A spine of one sample breaks at 0 rather than dividing by zero.
    Spines(cNode, 1, 1);
    const int anFirst[3] = {0, -1, -1};
    cNode.BreakSpine(anFirst, 0.9f, 0.9f);
    EXPECT_TRUE(cNode.m_asBreaks[0].m_bBroken);
    EXPECT_FLOAT_EQ(0.0f, cNode.m_asBreaks[0].m_fPercent);
}

// Spot 0.5 of 11 samples is sample 5, past the fork at sample 2, so the main part stays whole and
// the style picks the forks. The left, right, both and neither styles ignore the draws. In the
// random style a low draw breaks its fork, and when both draws are high the right fork breaks all
// the same, so the break is not lost.
TEST_F(SpineBreaks, ABreakByChancePassesIntoTheForksByStyle)
{
    struct SCase
    {
        int m_nStyle;
        float m_fDrawLeft;
        float m_fDrawRight;
        bool m_bLeft;
        bool m_bRight;
    };
    const SCase asCases[] = {
        {CSpineNode::FORK_BREAK_LEFT, 0.9f, 0.9f, true, false},
        {CSpineNode::FORK_BREAK_RIGHT, 0.1f, 0.1f, false, true},
        {CSpineNode::FORK_BREAK_BOTH, 0.9f, 0.9f, true, true},
        {CSpineNode::FORK_BREAK_NEITHER, 0.1f, 0.1f, false, false},
        {CSpineNode::FORK_BREAK_RANDOM, 0.1f, 0.9f, true, false},
        {CSpineNode::FORK_BREAK_RANDOM, 0.1f, 0.1f, true, true},
        {CSpineNode::FORK_BREAK_RANDOM, 0.9f, 0.9f, false, true},
    };
    for (const SCase& sCase : asCases)
    {
        CSpineNode& cNode = Node(5);
        Spines(cNode, 11, 5);
        Set(cNode, CSpineNode::REC_SPINE_BREAK_CHANCE, 1.0f);
        Set(cNode, CSpineNode::REC_SPINE_BREAK_SPOT, 0.5f);
        Set(cNode, CSpineNode::REC_BIFURCATION_BREAK_STYLE, sCase.m_nStyle);
        cNode.SetBifurcated(true);
        cNode.m_nBifurcationSample = 2;
        const int anNone[3] = {-1, -1, -1};
        cNode.BreakSpine(anNone, sCase.m_fDrawLeft, sCase.m_fDrawRight);
        EXPECT_FALSE(cNode.m_asBreaks[0].m_bBroken) << sCase.m_nStyle;
        EXPECT_EQ(sCase.m_bLeft, cNode.m_asBreaks[1].m_bBroken) << sCase.m_nStyle << " " << sCase.m_fDrawLeft;
        EXPECT_EQ(sCase.m_bRight, cNode.m_asBreaks[2].m_bBroken)
            << sCase.m_nStyle << " " << sCase.m_fDrawRight;
        if (sCase.m_bLeft)
        {
            // The spot plus the left break spot (0.1 by default).
            EXPECT_FLOAT_EQ(0.6f, cNode.m_asBreaks[1].m_fPercent);
        }
    }

    // Before the fork the main part breaks and the node stops forking.
    CSpineNode& cNode = Node(5);
    Spines(cNode, 11, 5);
    Set(cNode, CSpineNode::REC_SPINE_BREAK_CHANCE, 1.0f);
    Set(cNode, CSpineNode::REC_SPINE_BREAK_SPOT, 0.5f);
    cNode.SetBifurcated(true);
    // The same spot at sample 5 now falls short of the fork, which moves the break from the forks
    // to the main part.
    cNode.m_nBifurcationSample = 8;
    const int anNone[3] = {-1, -1, -1};
    cNode.BreakSpine(anNone, 0.1f, 0.1f);
    EXPECT_TRUE(cNode.m_asBreaks[0].m_bBroken);
    EXPECT_FLOAT_EQ(0.5f, cNode.m_asBreaks[0].m_fPercent);
    EXPECT_FALSE(cNode.IsBifurcated());
}
} // namespace
