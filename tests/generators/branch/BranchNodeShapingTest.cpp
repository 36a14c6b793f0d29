/*
 * Calls the steps that bend, straighten, shape, prune and relax a branch one at a time, on
 * hand-made input instead of a whole tree. A test sets records with Set, fills the node's own
 * fields such as spine, length and radius, runs one step and reads the result back from those
 * fields. The spine steps work in place on m_vSpine, so the tests lay a new straight spine before
 * another call and copy the old one where two results are compared. Records stay set until the end
 * of a test, so later cases there build on the earlier Set lines.
 */
#include "generators/branch/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SPropertyRec.h"

#include "framework/OrlMatrix.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Absolute slack for computed values. Where a step must leave a sample alone, the tests compare
// exactly instead.
constexpr float c_fTolerance = 1e-4f;

// Branch nodes of one generator with the record defaults, and spines made to order.
class BranchDeform : public dvtest::TKindFixture<CBranchNode>
{
protected:
    // Runs inside the initialiser of m_cBranch, so it can rely only on what the base fixture has
    // already built.
    CBranchNode& AddBranch(CNode* pParent)
    {
        CBranchNode& cNode = AddNode(pParent);
        return cNode;
    }

    // nCount samples one unit apart up the Z axis with identity frames.
    static std::vector<CSpineVertex> Straight(int nCount)
    {
        // The identity frames come from the samples' default state. Radius and collision flag stay
        // at their defaults too, so a test that needs them sets them itself.
        std::vector<CSpineVertex> vSpine(static_cast<std::size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
        {
            vSpine[static_cast<std::size_t>(i)].m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            // Length equals height, so Straight(11) ends at length 10, the value the noise tests
            // store in m_fSpineLength.
            vSpine[static_cast<std::size_t>(i)].m_fLength = static_cast<float>(i);
        }
        return vSpine;
    }

    // Google Test builds a new fixture for each test, so every test starts with a new branch node.
    CBranchNode& m_cBranch = AddBranch(nullptr);
};

// Checks that X cross Y gives Z on the columns. For a mirrored orthonormal frame the product is
// -Z, so the difference has length 2 and the check fails.
bool RightHanded(const OrlMatrix3& m)
{
    return (m.Column(0).Cross(m.Column(1)) - m.Column(2)).Length() < 1e-3f;
}
} // namespace

// --- Late noise -----------------------------------------------------------------------------------------------------

TEST_F(BranchDeform, LateNoiseIsSeededAndFullSmoothingKeepsEveryPosition)
{
    Set(m_cBranch, CBranchNode::REC_LATE_NOISE_TURBULENCE, 2.0f);
    m_cBranch.m_fSpineLength = 10.0f;
    m_cBranch.m_fRadius = 0.2f;
    m_cBranch.m_vSpine = Straight(11);
    m_cBranch.LateNoise(1.0f);
    // A copy, because the next call overwrites m_vSpine.
    const std::vector<CSpineVertex> vFirst = m_cBranch.m_vSpine;
    // Proves that the noise moves something; without it, the repeat check below would also pass
    // for a step that does nothing.
    EXPECT_GT((vFirst[10].m_vPosition - OrlVec3(0.0f, 0.0f, 10.0f)).Length(), 1e-3f);
    for (const CSpineVertex& sSample : vFirst)
    {
        EXPECT_TRUE(RightHanded(sSample.m_mFrame));
    }

    // The second run must start from the same straight spine. Noise applied to the samples already
    // moved would not be comparable.
    m_cBranch.m_vSpine = Straight(11);
    m_cBranch.LateNoise(1.0f);
    for (std::size_t i = 0; i < vFirst.size(); ++i)
    {
        // Exact equality, since the same seed, records and input have to repeat the same floats,
        // not merely close ones.
        EXPECT_EQ(vFirst[i].m_vPosition.x, m_cBranch.m_vSpine[i].m_vPosition.x) << i;
        EXPECT_EQ(vFirst[i].m_vPosition.y, m_cBranch.m_vSpine[i].m_vPosition.y) << i;
    }

    // Only the seed changes here, so a different tip can come from nothing else.
    Set(m_cBranch, CBranchNode::REC_NOISE_SEED, 77);
    m_cBranch.m_vSpine = Straight(11);
    m_cBranch.LateNoise(1.0f);
    EXPECT_NE(vFirst[10].m_vPosition.x, m_cBranch.m_vSpine[10].m_vPosition.x);

    // Turbulence 2 and seed 77 are still set, so the unmoved samples below are the work of full
    // smoothing and not of absent noise.
    Set(m_cBranch, CBranchNode::REC_LATE_NOISE_SMOOTH, 1.0f);
    m_cBranch.m_vSpine = Straight(11);
    m_cBranch.LateNoise(1.0f);
    for (std::size_t i = 0; i < m_cBranch.m_vSpine.size(); ++i)
    {
        EXPECT_EQ(m_cBranch.m_vSpine[i].m_vPosition.z, static_cast<float>(i));
        EXPECT_EQ(m_cBranch.m_vSpine[i].m_vPosition.x, 0.0f);
    }
}

TEST_F(BranchDeform, NoiseOnACrawledSpineFadesBeforeTheFirstTouch)
{
    Set(m_cBranch, CBranchNode::REC_LATE_NOISE_TURBULENCE, 0.0f);
    m_cBranch.m_fSpineLength = 10.0f;
    m_cBranch.m_fRadius = 0.0f;
    // The first sample touched: nothing moves.
    m_cBranch.m_vSpine = Straight(11);
    // A touch at sample 0 leaves no free samples before it, so no part of the spine may take
    // noise.
    m_cBranch.m_vSpine[0].m_bCollided = true;
    // The second argument is the look-ahead, the number of samples over which the noise fades out
    // before the first touch.
    m_cBranch.LateNoiseOnMesh(1.0f, 4);
    EXPECT_EQ(m_cBranch.m_vSpine[5].m_vPosition.x, 0.0f);

    // Without a touch and with no fade the offsets are the free noise's.
    m_cBranch.m_vSpine = Straight(11);
    m_cBranch.LateNoiseOnMesh(1.0f, 1);
    const std::vector<CSpineVertex> vFree = m_cBranch.m_vSpine;

    // A touch at sample 8 with a look-ahead of 4: samples 5, 6 and 7 keep 3/4, 2/4 and 1/4 of their offsets
    // (turbulence 0 makes every raw offset the same); samples from 8 on stay.
    m_cBranch.m_vSpine = Straight(11);
    m_cBranch.m_vSpine[8].m_bCollided = true;
    m_cBranch.LateNoiseOnMesh(1.0f, 4);
    // The kept share of sample i is (8 - i) / 4. Sample 4 still gets 4 / 4, which marks where the
    // fade begins, and sample 7 gets 1 / 4.
    const float afKeep[] = {1.0f, 0.75f, 0.5f, 0.25f};
    for (int k = 0; k < 4; ++k)
    {
        const std::size_t i = static_cast<std::size_t>(4 + k);
        // A straight spine has x = 0 everywhere, so x is the offset itself and can be scaled
        // directly.
        EXPECT_NEAR(m_cBranch.m_vSpine[i].m_vPosition.x, vFree[i].m_vPosition.x * afKeep[k], c_fTolerance)
            << i;
    }
    // Only sample 8 carries the flag, so the exact zero at sample 10 shows that the first touch
    // stops the noise for the whole rest of the spine.
    EXPECT_EQ(m_cBranch.m_vSpine[8].m_vPosition.x, 0.0f);
    EXPECT_EQ(m_cBranch.m_vSpine[10].m_vPosition.x, 0.0f);
}

TEST_F(BranchDeform, ReaimingOppositeSamplesKeepsAProperFrame)
{
    m_cBranch.m_vSpine = Straight(2);
    // The second sample lies behind the first.
    m_cBranch.m_vSpine[1].m_vPosition = OrlVec3(0.0f, 0.0f, -1.0f);
    // Takes the index of the later sample and turns the frame of the one before it. Here the old
    // direction +Z and the new one -Z are opposite, so their cross product is zero and gives no
    // axis to turn about.
    m_cBranch.AimSampleAtNext(1);
    const OrlMatrix3& m = m_cBranch.m_vSpine[0].m_mFrame;
    EXPECT_TRUE(RightHanded(m));
    EXPECT_NEAR(m.Column(2).z, -1.0f, c_fTolerance);
}

// --- Linearity and jinks ----------------------------------------------------------------------------------------------

TEST_F(BranchDeform, StraightnessPullsTheMiddleOfARunOntoItsChord)
{
    // Seven samples make six intervals. Only sample 3 lies off the chord from height 0 to height
    // 6.
    m_cBranch.m_vSpine = Straight(7);
    m_cBranch.m_vSpine[3].m_vPosition.x = 0.2f;
    Set(m_cBranch, CBranchNode::REC_STRAIGHTNESS, 1.0f);
    m_cBranch.Linearity();
    EXPECT_NEAR(m_cBranch.m_vSpine[3].m_vPosition.x, 0.0f, c_fTolerance);
    EXPECT_NEAR(m_cBranch.m_vSpine[3].m_vPosition.z, 3.0f, c_fTolerance);

    // A run of fewer than four intervals is not moved.
    m_cBranch.m_vSpine = Straight(4);
    // Four samples make three intervals, one too few. Straightness is still 1, so the exact match
    // below shows that the short run was skipped and not just pulled weakly.
    m_cBranch.m_vSpine[1].m_vPosition.x = 0.2f;
    m_cBranch.Linearity();
    EXPECT_EQ(m_cBranch.m_vSpine[1].m_vPosition.x, 0.2f);
}

TEST_F(BranchDeform, FullUniformJinksMakeAPolyline)
{
    m_cBranch.m_vSpine = Straight(9);
    for (CSpineVertex& sSample : m_cBranch.m_vSpine)
    {
        // A parabola, x = 0.1 z², with sample 4 at 1.6 and sample 8 at 6.4. Its bend makes every
        // straightened sample differ from where it began.
        sSample.m_vPosition.x = sSample.m_vPosition.z * sSample.m_vPosition.z * 0.1f;
    }
    const std::vector<CSpineVertex> vBefore = m_cBranch.m_vSpine;
    Set(m_cBranch, CBranchNode::REC_JINK_AMOUNT, 1.0f);
    // With the relative record at 0, this count alone decides the number of jinks, and full
    // uniformity makes them equally long.
    Set(m_cBranch, CBranchNode::REC_JINK_ABSOLUTE, 2);
    Set(m_cBranch, CBranchNode::REC_JINK_RELATIVE, 0.0f);
    Set(m_cBranch, CBranchNode::REC_JINK_UNIFORMITY, 1.0f);
    m_cBranch.Jink();
    // Two jinks of half the spine each: straight from sample 0 to 4 and from 4 to 8.
    EXPECT_NEAR(m_cBranch.m_vSpine[4].m_vPosition.x, vBefore[4].m_vPosition.x, c_fTolerance);
    // Halfway between sample 0 at x = 0 and sample 4 at 1.6, so 0.8 where the parabola had 0.4.
    // Sample 6 likewise goes from 3.6 to 4.0.
    EXPECT_NEAR(m_cBranch.m_vSpine[2].m_vPosition.x, vBefore[4].m_vPosition.x * 0.5f, c_fTolerance);
    EXPECT_NEAR(m_cBranch.m_vSpine[6].m_vPosition.x,
                (vBefore[4].m_vPosition.x + vBefore[8].m_vPosition.x) * 0.5f, c_fTolerance);
    EXPECT_NEAR(m_cBranch.m_vSpine[8].m_vPosition.x, vBefore[8].m_vPosition.x, c_fTolerance);

    // One sample: nothing to jink.
    m_cBranch.m_vSpine = Straight(1);
    m_cBranch.Jink();
    EXPECT_EQ(m_cBranch.m_vSpine.size(), 1u);
}

// --- Shaping ------------------------------------------------------------------------------------------------------------

TEST_F(BranchDeform, TheShapeSpherePlacesItsCentreAlongOrBeyondTheSpine)
{
    Set(m_cBranch, CBranchNode::REC_SHAPE_STYLE, 1);
    m_cBranch.m_fSpineLength = 4.0f;
    // The style asks for a sphere, but the node has no spine yet to place it on, so the flag must
    // stay false.
    m_cBranch.ComputeShaping();
    EXPECT_FALSE(m_cBranch.m_bShaped.load());

    m_cBranch.m_vSpine = Straight(5);
    // The radius is the absolute size plus a share of the spine length: 1 + 0.5 x 4 = 3, wherever
    // the centre lies.
    Set(m_cBranch, CBranchNode::REC_SHAPE_SIZE_ABSOLUTE, 1.0f);
    Set(m_cBranch, CBranchNode::REC_SHAPE_SIZE_PERCENT, 0.5f);
    struct SCase
    {
        float m_fPosition;
        float m_fCentreZ;
    };
    // The position is a share of the length of 4. Inside the spine 0.5 gives height 2; outside it
    // the line carries on, so -0.25 gives -1 and 1.5 gives 6.
    for (const SCase& sCase : {SCase{0.5f, 2.0f}, SCase{1.0f, 4.0f}, SCase{-0.25f, -1.0f}, SCase{1.5f, 6.0f}})
    {
        Set(m_cBranch, CBranchNode::REC_SHAPE_POSITION, sCase.m_fPosition);
        m_cBranch.ComputeShaping();
        EXPECT_TRUE(m_cBranch.m_bShaped.load());
        EXPECT_NEAR(m_cBranch.m_vecShapeCenter.z, sCase.m_fCentreZ, c_fTolerance) << sCase.m_fPosition;
        EXPECT_FLOAT_EQ(m_cBranch.m_fShapeRadius, 3.0f);
    }
    // The loop left the flag true, so this also shows that switching the style off clears an
    // earlier result.
    Set(m_cBranch, CBranchNode::REC_SHAPE_STYLE, 0);
    m_cBranch.ComputeShaping();
    EXPECT_FALSE(m_cBranch.m_bShaped.load());
}

TEST_F(BranchDeform, InteriorPruningRemovesBranchesFacingTheirNeighbours)
{
    // Two parents of one generator on a grandparent, each anchoring at one point; the branch sits on the
    // first and the neighbours' centre lies along +X from it.
    CBranchNode& cGrand = m_cBranch;
    cGrand.m_fSize = 5.0f;
    CBranchNode& cFirst = AddBranch(&cGrand);
    CBranchNode& cSecond = AddBranch(&cGrand);
    // The midpoint of the anchors is (5, 0, 0), five units from the branch, which equals the
    // grandparent's size.
    const OrlVec3 avecAt[2] = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(10.0f, 0.0f, 0.0f)};
    CBranchNode* apParents[2] = {&cFirst, &cSecond};
    for (int i = 0; i < 2; ++i)
    {
        CSpineVertex sSample;
        sSample.m_vPosition = avecAt[i];
        apParents[i]->m_cLod0.m_cGeometry.m_vSamples = {sSample};
        // A neighbour counts only while its position is valid; the end of the test clears this
        // flag to take it away.
        apParents[i]->m_bValidPosition.store(true);
    }
    CBranchNode& cBranch = AddBranch(&cFirst);
    cBranch.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    // Straight at the centre: pruned for any threshold above 0.
    EXPECT_FALSE(cBranch.ComputePruneInterior(1e-6f, OrlVec3(1.0f, 0.0f, 0.0f)));
    // Straight away: facing 1, limit sqrt(5 / 5).
    EXPECT_TRUE(cBranch.ComputePruneInterior(0.99f, OrlVec3(-1.0f, 0.0f, 0.0f)));
    // The result says whether the branch lives. The thresholds 0.99 and 1.01 enclose the limit of
    // 1 and leave out the exact tie.
    EXPECT_FALSE(cBranch.ComputePruneInterior(1.01f, OrlVec3(-1.0f, 0.0f, 0.0f)));
    // Without a second neighbour the branch lives.
    cSecond.m_bValidPosition.store(false);
    // This direction was pruned at a far lower threshold above, so only the lost neighbour can
    // explain the change.
    EXPECT_TRUE(cBranch.ComputePruneInterior(0.5f, OrlVec3(1.0f, 0.0f, 0.0f)));
    // Extensions are never pruned here.
    cSecond.m_bValidPosition.store(true);
    // The neighbour is valid again before this flag is set. Otherwise the branch would live for
    // the previous reason and the check would prove nothing about extensions.
    cBranch.m_bExtension.store(true);
    EXPECT_TRUE(cBranch.ComputePruneInterior(0.5f, OrlVec3(1.0f, 0.0f, 0.0f)));
}

// --- Relaxation --------------------------------------------------------------------------------------------------------

TEST_F(BranchDeform, TheBaseRingRelaxesTowardAnEvenRing)
{
    // A ring of four base vertices, one pushed out; the band above sits one unit higher.
    m_cBranch.m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    CBranchNode::SSubDData& sData = *m_cBranch.m_pSubDData;
    const OrlVec3 avecRing[4] = {OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                                 OrlVec3(-2.0f, 0.0f, 0.0f), OrlVec3(0.0f, -1.0f, 0.0f)};
    sData.m_vTakenVertices.resize(4);
    // Two bands of four faces: 0 to 3 join the base ring to the ring at height 1, and 4 to 7 join
    // that one to height 2.
    sData.m_vFaces.resize(8);
    for (std::size_t k = 0; k < 4; ++k)
    {
        sData.m_vTakenVertices[k].m_vecPosition = avecRing[k];
        auto& sBase = sData.m_vFaces[k];
        auto& sAbove = sData.m_vFaces[4 + k];
        const OrlVec3 vecHere = avecRing[k];
        // The index wraps, so face 3 closes the ring back to vertex 0.
        const OrlVec3 vecNext = avecRing[(k + 1) % 4];
        // Corners 2 and 3 form the lower edge of a face. Corner 1 lies above 2 and corner 0 above
        // 3.
        sBase[2].m_vecPosition = vecHere;
        sBase[3].m_vecPosition = vecNext;
        sBase[1].m_vecPosition = vecHere + OrlVec3(0.0f, 0.0f, 1.0f);
        sBase[0].m_vecPosition = vecNext + OrlVec3(0.0f, 0.0f, 1.0f);
        sBase[1].m_fV = 1.0f;
        sBase[0].m_fV = 1.0f;
        // Each band holds its own copy of the middle ring, so the relaxation has to change both
        // copies alike to keep the bands joined.
        sAbove[2] = sBase[1];
        sAbove[3] = sBase[0];
        sAbove[1].m_vecPosition = vecHere + OrlVec3(0.0f, 0.0f, 2.0f);
        sAbove[0].m_vecPosition = vecNext + OrlVec3(0.0f, 0.0f, 2.0f);
    }
    Set(m_cBranch, CBranchNode::REC_SUBD_RELAX_SCALE, 0.0f);
    m_cBranch.RelaxLengthSegments();
    for (const auto& sFace : sData.m_vFaces)
    {
        for (const auto& sCorner : sFace)
        {
            // Movement is recorded in m_vecOffset, so a zero length on every corner means that
            // scale 0 moved nothing.
            EXPECT_EQ(sCorner.m_vecOffset.Length(), 0.0f);
        }
    }
    EXPECT_EQ(sData.m_vFaces[0][1].m_fV, 1.0f);

    Set(m_cBranch, CBranchNode::REC_SUBD_RELAX_SCALE, 1.0f);
    // Vertex 2 stands at (-2, 0, 0), one unit too far out, so inward is +X and its offset must be
    // positive.
    m_cBranch.RelaxLengthSegments();
    // The pushed-out vertex's middle-ring corner moves back in.
    EXPECT_GT(sData.m_vFaces[2][1].m_vecOffset.x, 0.0f);
    // Corner 2 of face 6 is the same point as corner 1 of face 2, seen from the upper band.
    EXPECT_FLOAT_EQ(sData.m_vFaces[6][2].m_fV, sData.m_vFaces[2][1].m_fV);
}

TEST_F(BranchDeform, SmoothingPullsPointsTowardTheirFixedNeighbours)
{
    CBranchNode::RelaxPoints mapPoints;
    CBranchNode::SRelaxPoint sFixed;
    sFixed.m_vecPosition = OrlVec3(1.0f, 0.0f, 0.0f);
    sFixed.m_fWeight = 1.0f;
    sFixed.m_bFixed = true;
    CBranchNode::SRelaxPoint sFree;
    // Starts about 2.0025 from the origin, so a length below 2 needs a real pull inward.
    sFree.m_vecPosition = OrlVec3(2.0f, 0.1f, 0.0f);
    sFree.m_fWeight = 1.0f;
    // The key is the position before smoothing. It does not follow the point, so the lookup below
    // uses the old position.
    mapPoints[sFixed.m_vecPosition] = sFixed;
    mapPoints[sFree.m_vecPosition] = sFree;
    CBranchNode::SmoothRelax(mapPoints, OrlVec3(0.0f, 0.0f, 0.0f));
    const CBranchNode::SRelaxPoint& sMoved = mapPoints[OrlVec3(2.0f, 0.1f, 0.0f)];
    EXPECT_TRUE(sMoved.m_bMoved);
    EXPECT_LT(sMoved.m_vecPosition.Length(), 2.0f);
    EXPECT_FALSE(mapPoints[OrlVec3(1.0f, 0.0f, 0.0f)].m_bMoved);
}

TEST_F(BranchDeform, ElbowsPushSamplesOutOfTheRingsOfASharpBend)
{
    // A right-angle bend: the third sample turns sideways right next to the first.
    m_cBranch.m_vSpine = Straight(3);
    m_cBranch.m_vSpine[2].m_vPosition = OrlVec3(0.1f, 0.0f, 0.3f);
    // The quarter turn about Y lays this sample's ring in the plane x = 0.1. With radius 1 it
    // spans heights -0.7 to 1.3 and so cuts through the first ring's plane.
    m_cBranch.m_vSpine[2].m_mFrame = OrlMatrix3::Rotation(OrlVec3(0.0f, 1.0f, 0.0f), 90.0f);
    m_cBranch.m_fRadius = 1.0f;
    const OrlVec3 vecBefore = m_cBranch.m_vSpine[2].m_vPosition;
    m_cBranch.AdjustElbows();
    // It moves away from the line where the two rings' planes meet (z = 0 here).
    EXPECT_GT(m_cBranch.m_vSpine[2].m_vPosition.z, vecBefore.z + 0.5f);
    // A straight spine is left alone.
    m_cBranch.m_vSpine = Straight(4);
    m_cBranch.AdjustElbows();
    // The ring planes of a straight spine are parallel and never meet, so there is no line to move
    // away from.
    EXPECT_EQ(m_cBranch.m_vSpine[3].m_vPosition.z, 3.0f);
}
