/*
 * Runs the frame pass of a branch node under controlled settings and checks the spine, lengths,
 * flags and message numbers it leaves on the node. The BranchSpine fixture first builds a vertical
 * parent 40 long and a trunk of length 10 on it; a test then sets records, links forces or adds
 * another parent, calls ComputeFrame and reads the result. CScriptedForce answers contact
 * questions by step number, and CQuadParent notes the spreads it is asked for, so the pass meets
 * known answers. Records and force links stay on the node from one pass to the next, so the order
 * of passes inside a test matters. The last two tests work without the fixture: one compares whole
 * models computed on 1 and 16 threads, the other measures BranchTurnFrameToward directly.
 */
#include "generators/branch/CBranchNode.h"
#include "generators/branch/CBranchNodeWalk.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"

#include "framework/OrlMatrix.h"

#include "tests/generators/branch/BranchNodeFixture.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Absolute tolerance for positions, lengths and matrix entries. Neighbouring floats near 40 lie
// about 4e-6 apart, so it leaves room for the rounding of several steps. Angles in degrees use
// 0.01 instead.
constexpr float c_fTolerance = 1e-4f;

// A force whose contact tests answer as scripted: nResult with the hit flag on the steps listed.
class CScriptedForce : public CForceObject
{
public:
    // Recovers the step number from the distance along the spine, so a script can name steps
    // instead of positions. This works only while m_fStep equals the spacing of the spine samples.
    int Collide(const OrlVec3& /*vecReference*/, const OrlVec3& /*vecPosition*/, OrlVec3& /*vecDirection*/,
                float /*fStep*/, float /*fRadiusHere*/, float /*fRadiusNext*/, float fDistance,
                int /*nBehavior*/, bool& bHit, bool& bTookPart) override
    {
        // Raised on every call, also on steps where neither a hit nor a result is scripted.
        bTookPart = true;
        // Rounding to nearest absorbs accumulated float error: a distance of 2.9999 with step 1 is
        // step 3, where a plain cast would give 2. A step size of zero or less would spoil the
        // division, so every call then counts as step 0.
        const int nStep = m_fStep > 0.0f ? static_cast<int>(std::lround(fDistance / m_fStep)) : 0;
        ++m_nCalls;
        // The hit flag and the returned result are scripted apart: a step can report contact and
        // still return COLLISION_NONE, which the keep and late noise tests use.
        bHit = std::find(m_vHitSteps.begin(), m_vHitSteps.end(), nStep) != m_vHitSteps.end();
        return nStep == m_nResultStep ? m_nResult : COLLISION_NONE;
    }

    // Gives the same answer for every position and leaves pHit and pNormal unwritten, even when it
    // answers true.
    bool NipIt(const OrlVec3& /*vecPosition*/, const OrlVec3& /*vecDirection*/, float /*fLength*/,
               float /*fRadius*/, bool /*bFlag*/, OrlVec3* /*pHit*/, OrlVec3* /*pNormal*/) override
    {
        ++m_nNipCalls;
        return m_bNips;
    }

    // Matches a trunk of length 10 with 11 samples, which are 1 apart. A test with another length
    // or sample count has to change it as well.
    float m_fStep = 1.0f;
    bool m_bNips = false;
    int m_nNipCalls = 0;
    // No distance from zero upwards rounds to -1, so by default every step returns COLLISION_NONE.
    int m_nResultStep = -1;
    int m_nResult = COLLISION_NONE;
    std::vector<int> m_vHitSteps;
    int m_nCalls = 0;
};

// A branch parent that records the spreads it is asked to give quads for and answers as told.
class CQuadParent : public CBranchNode
{
public:
    // Hands out two quads whatever it answers, also for a refusal, and leaves the position, angle,
    // tiles and ring as they came in.
    int TakeQuads(OrlVec3& /*vecPosition*/, float& /*fStartAngle*/, float& /*fParentUTiles*/,
                  const OrlMatrix3& /*matFrame*/, float /*fRadius*/, float fUpper, float fLower,
                  float /*fRelaxScale*/, std::vector<CSubDivVertex>& /*vRing*/, std::vector<int>& vQuads,
                  bool /*bRectangular*/) override
    {
        m_fUpper = fUpper;
        m_fLower = fLower;
        // Two quads per call make the returns countable: after three passes four have come back,
        // two from each of the first two passes, while the third pass still holds its own.
        vQuads = {1, 2};
        return m_nAnswer;
    }
    // Counts quads, not calls, and leaves the list itself unchanged.
    void GiveBackQuads(std::vector<int>& vQuads) override { m_nGivenBack += static_cast<int>(vQuads.size()); }

    // 0 lets the branch take its quads; the answers 1, 2 and 3 are refusals, which the branch
    // reports as messages 13, 14 and 15.
    int m_nAnswer = 0;
    float m_fUpper = 0.0f;
    float m_fLower = 0.0f;
    int m_nGivenBack = 0;
};

// A parent branch with a straight LOD-0 spine 40 long up the Z axis, and branch nodes of one generator on
// it with straight, unshaped values: a spine of length 10 along the start frame's Z axis with radius 0.5.
class BranchSpine : public dvtest::TKindFixture<CBranchNode>
{
protected:
    // Zeroes the parts taken from the parent and the length compensation, so length and radius are
    // exactly the absolute records. Expected values can then be worked out by hand, whatever the
    // size of the parent.
    CBranchNode& AddBranch(CNode* pParent)
    {
        CBranchNode& cNode = AddNode(pParent);
        Set(cNode, CBranchNode::REC_LENGTH_ABSOLUTE, 10.0f);
        Set(cNode, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.0f);
        Set(cNode, CBranchNode::REC_RADIUS_ABSOLUTE, 0.5f);
        Set(cNode, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT, 0.0f);
        // 11 samples enclose 10 steps, so a length of 10 gives a spacing of 1 and sample i lies i
        // units from the start.
        Set(cNode, CBranchNode::REC_SEGMENTS_ACCURACY, 11);
        Set(cNode, CBranchNode::REC_LENGTH_COMPENSATION, 0.0f);
        return cNode;
    }

    // Links a force to the node with the generator's strength fStrength.
    static void LinkForce(CBranchNode& cNode, CForceObject& cForce, float fStrength)
    {
        // The link holds the bare address of the force, and the tests keep their forces on the
        // stack. No pass may run on the node once the force has gone out of scope. Contact tests
        // link with strength 0, so the force is asked about collisions without bending the spine.
        CNode::SForceOffsetProperty sLink;
        sLink.m_pForce = &cForce;
        sLink.m_fStrength = fStrength;
        sLink.m_bEnabledOnGenerator = true;
        cNode.m_vForceOffsetProperties.push_back(sLink);
    }

    CBranchNode& MakeParent() { return MakeParentOfKind(std::make_unique<CBranchNode>()); }

    // Takes ownership of the node and passes it on to the tree, so a caller that needs the derived
    // type must keep its own reference beforehand. Only the LOD-0 samples and totals are filled
    // in; the parent runs no frame pass in these tests.
    CBranchNode& MakeParentOfKind(std::unique_ptr<CBranchNode> pKind)
    {
        CBranchNode& cParent = AddNodeOfKind(std::move(pKind));
        // 41 samples make 40 steps, so the last one has percent 1 exactly. Sample 20, for example,
        // lies at height 20 with percent 0.5.
        for (int i = 0; i <= 40; ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            sSample.m_fLength = static_cast<float>(i);
            sSample.m_fPercent = static_cast<float>(i) / 40.0f;
            sSample.m_fRadius = 2.0f;
            cParent.m_cLod0.m_cGeometry.m_vSamples.push_back(sSample);
        }
        cParent.m_cLod0.m_cGeometry.m_fLength = 40.0f;
        cParent.m_fSize = 40.0f;
        cParent.m_fRadius = 2.0f;
        // Set by hand because no frame pass runs on the parent to set it.
        cParent.m_bValidPosition.store(true);
        return cParent;
    }

    // A branch half way up a parent whose cylinder skin it can weld to, leaving it at right angles.
    CBranchNode& AddWeldableBranch()
    {
        // The fixture's own parent has no skin, so welding needs a second parent that has one and
        // answers rays against it.
        CBranchNode& cParent = MakeParentOfKind(std::make_unique<dvtest::CCylinderParent>());
        // The skin has the same radius 2 and height 40 as the samples, so the surface the rays
        // find agrees with the spine data.
        dvtest::MakeCylinderSkin(cParent.m_cLod0.m_cGeometry.m_cSkin, 2.0f, 40.0f, 32, 40);
        CBranchNode& cBranch = AddBranch(&cParent);
        // Half of 40 is height 20, far from both open ends of the cylinder.
        cBranch.m_fAbsoluteStartPercent = 0.5f;
        // A start angle of 1 is 180 degrees, so 0.5 is the right angle.
        Set(cBranch, CBranchNode::REC_START_ANGLE, 0.5f);
        return cBranch;
    }

    // Must stay declared before m_cTrunk: members are initialised in declaration order, and the
    // trunk takes the address of this parent.
    CBranchNode& m_cParent = MakeParent();
    CBranchNode& m_cTrunk = AddBranch(&m_cParent);
};

float Distance(const OrlVec3& a, const OrlVec3& b)
{
    return (a - b).Length();
}
} // namespace

// --- Frame pass and spine path ----------------------------------------------------------------------------------

TEST_F(BranchSpine, AStraightBranchGrowsEvenStepsToItsLength)
{
    m_cTrunk.ComputeFrame();
    ASSERT_TRUE(m_cTrunk.m_bValidPosition.load());
    ASSERT_EQ(m_cTrunk.m_vSpine.size(), 11u);
    EXPECT_FLOAT_EQ(m_cTrunk.m_fSpineLength, 10.0f);
    EXPECT_FLOAT_EQ(m_cTrunk.m_fSize, 10.0f);
    EXPECT_FLOAT_EQ(m_cTrunk.m_fRadius, 0.5f);
    EXPECT_TRUE(m_cTrunk.m_bProceduralSpine);
    const OrlVec3 vecStart = m_cTrunk.m_vecStartPosition;
    const OrlVec3 vecAxis = m_cTrunk.m_matStartOrientation.Column(2);
    // With a spacing of 1, sample i has to lie i units along the Z column of the start frame;
    // comparing all of them also finds uneven steps that the total length would hide.
    for (std::size_t i = 0; i < m_cTrunk.m_vSpine.size(); ++i)
    {
        const OrlVec3 vecExpected = vecStart + vecAxis * static_cast<float>(i);
        EXPECT_LT(Distance(m_cTrunk.m_vSpine[i].m_vPosition, vecExpected), c_fTolerance) << i;
    }
}

TEST_F(BranchSpine, AccuracyBelowTwoStillGivesTwoSamplesEndingAtTheLength)
{
    // One segment needs two samples, so both settings are raised to 2 and that single segment
    // spans the full 10 units.
    for (int nAccuracy : {0, 1})
    {
        Set(m_cTrunk, CBranchNode::REC_SEGMENTS_ACCURACY, nAccuracy);
        m_cTrunk.ComputeFrame();
        // Stops the test here if the count is wrong, because the next check reads sample 1.
        ASSERT_EQ(m_cTrunk.m_vSpine.size(), 2u) << nAccuracy;
        EXPECT_NEAR(Distance(m_cTrunk.m_vSpine[1].m_vPosition, m_cTrunk.m_vSpine[0].m_vPosition), 10.0f,
                    c_fTolerance);
    }
}

TEST_F(BranchSpine, AccuracyBeyondItsRangeIsHeldToTheLargestCount)
{
    // A document value far beyond the setting's range sizes no spine from it.
    Set(m_cTrunk, CBranchNode::REC_SEGMENTS_ACCURACY, 1094713344);
    m_cTrunk.ComputeFrame();
    // The count is cut to 100000, so memory use stays bounded however large the value in the
    // record is.
    EXPECT_EQ(m_cTrunk.m_vSpine.size(), 100000u);
}

TEST_F(BranchSpine, EqualInputsGiveBitIdenticalSpines)
{
    // Both noises and gravity are switched on so that random values and accumulated bending would
    // show a difference between the passes.
    Set(m_cTrunk, CBranchNode::REC_EARLY_NOISE_AMOUNT, 0.8f);
    Set(m_cTrunk, CBranchNode::REC_EARLY_NOISE_TURBULENCE, 3.0f);
    Set(m_cTrunk, CBranchNode::REC_LATE_NOISE_AMOUNT, 0.5f);
    Set(m_cTrunk, CBranchNode::REC_GRAVITY, 0.4f);
    m_cTrunk.ComputeFrame();
    // A copy, because the next pass rewrites m_vSpine.
    const std::vector<CSpineVertex> vFirst = m_cTrunk.m_vSpine;
    m_cTrunk.ComputeFrame();
    ASSERT_EQ(vFirst.size(), m_cTrunk.m_vSpine.size());
    for (std::size_t i = 0; i < vFirst.size(); ++i)
    {
        // Compares the bits, which is stricter than ==: 0.0 and -0.0 would count as different.
        EXPECT_EQ(std::memcmp(&vFirst[i].m_vPosition, &m_cTrunk.m_vSpine[i].m_vPosition, sizeof(OrlVec3)), 0)
            << i;
        EXPECT_TRUE(vFirst[i].m_mFrame == m_cTrunk.m_vSpine[i].m_mFrame) << i;
    }
}

TEST_F(BranchSpine, ZeroLengthRemovesTheBranchQuietly)
{
    // A length of zero is treated as a wish for no branch, so message 18 stays away. The same
    // length on an extension does raise it, as the extension test shows.
    Set(m_cTrunk, CBranchNode::REC_LENGTH_ABSOLUTE, 0.0f);
    m_cTrunk.ComputeFrame();
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_TRUE(m_cTrunk.m_vSpine.empty());
    EXPECT_FALSE(Reported(18));
}

TEST_F(BranchSpine, TheKillRatioRemovesLongThinBranchesExceptSpinesOnly)
{
    // With length 10 and radius 0.5 the branch is 20 times as long as its radius, well beyond a
    // limit of 5.
    Set(m_cTrunk, CBranchNode::REC_LENGTH_KILL_RATIO, 5.0f);
    m_cTrunk.ComputeFrame();
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_TRUE(Reported(19));

    // The ratio record stays at 5, so the changed skin type alone accounts for the branch being
    // kept.
    Set(m_cTrunk, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
    m_cTrunk.ComputeFrame();
    EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());
    EXPECT_EQ(m_cTrunk.m_vSpine.size(), 11u);
}

TEST_F(BranchSpine, GeneralPruningStartsAboveOneHalf)
{
    Set(m_cTrunk, CBranchNode::REC_PRUNE_GENERAL, 0.5f);
    m_cTrunk.ComputeFrame();
    EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());
    // The limit itself still keeps the branch, and the first step above it removes it. This pass
    // also has to clear the spine left by the pass before.
    Set(m_cTrunk, CBranchNode::REC_PRUNE_GENERAL, 0.51f);
    m_cTrunk.ComputeFrame();
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_TRUE(m_cTrunk.m_vSpine.empty());
}

TEST_F(BranchSpine, ADecoratorHasNoFramePass)
{
    Set(m_cTrunk, CBranchNode::REC_DECORATOR_ENABLED, true);
    m_cTrunk.ComputeFrame();
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
}

TEST_F(BranchSpine, WeldingFollowsTheSwitchTheAllowanceAndTheResolution)
{
    CBranchNode& cTrunk = AddWeldableBranch();
    Set(cTrunk, CBranchNode::REC_WELDING_ENABLED, true);
    struct SCase
    {
        float m_fAllow;
        float m_fResolution;
        bool m_bWelds;
    };
    // Rows 1 to 4 hold the allowance at 1 and raise the resolution: only the full resolution of 1
    // stops the weld. The last two hold the resolution at 0 and show that an allowance of exactly
    // 0.5 is not enough while 0.51 is.
    const SCase aCases[] = {{1.0f, 0.0f, true},  {1.0f, 0.333f, true}, {1.0f, 0.667f, true},
                            {1.0f, 1.0f, false}, {0.5f, 0.0f, false},  {0.51f, 0.0f, true}};
    for (const SCase& sCase : aCases)
    {
        Set(cTrunk, CBranchNode::REC_WELDING_ALLOW, sCase.m_fAllow);
        // The resolution belongs to the model, not to the node, so it has to be set before each
        // pass that is to read it.
        m_cTree.Model().SetResolutionFromGUI(sCase.m_fResolution);
        cTrunk.ComputeFrame();
        EXPECT_EQ(cTrunk.m_bWelded, sCase.m_bWelds) << sCase.m_fAllow << " " << sCase.m_fResolution;
    }
}

TEST_F(BranchSpine, AnExtensionContinuesFromItsParentsLastSampleAndNeverWelds)
{
    // Lowers only the samples. The m_fRadius of the parent stays 2, so the 0.5 expected below
    // cannot have come from that total.
    for (CSpineVertex& sSample : m_cParent.m_cLod0.m_cGeometry.m_vSamples)
    {
        sSample.m_fRadius = 0.5f;
    }
    m_cTrunk.m_bExtension.store(true);
    // With index -1 the extension begins at the parent's last sample, at height 40, rather than at
    // a chosen spot.
    m_cTrunk.m_nExtensionSpotIndex = -1;
    Set(m_cTrunk, CBranchNode::REC_WELDING_ENABLED, true);
    Set(m_cTrunk, CBranchNode::REC_EXTENSION_LENGTH_SCALE, 0.5f);
    m_cTrunk.ComputeFrame();
    ASSERT_TRUE(m_cTrunk.m_bValidPosition.load());
    EXPECT_FALSE(m_cTrunk.m_bWelded);
    // The radius and the start come from the parent's last sample; the length is scaled.
    EXPECT_FLOAT_EQ(m_cTrunk.m_fRadius, 0.5f);
    ASSERT_FALSE(m_cTrunk.m_vSpine.empty());
    EXPECT_LT(Distance(m_cTrunk.m_vSpine.front().m_vPosition, OrlVec3(0.0f, 0.0f, 40.0f)), c_fTolerance);
    // The length record of 10 times the scale 0.5.
    EXPECT_FLOAT_EQ(m_cTrunk.m_fSpineLength, 5.0f);

    // A zero length is reported for an extension.
    Set(m_cTrunk, CBranchNode::REC_EXTENSION_LENGTH_SCALE, 0.0f);
    m_cTrunk.ComputeFrame();
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_TRUE(Reported(18));
}

TEST_F(BranchSpine, TheStartRollTurnsBothStartFramesAboutY)
{
    m_cTrunk.ComputeFrame();
    const OrlMatrix3 matUnrolled = m_cTrunk.m_matStartOrientation;
    // A roll of 1 is a quarter turn, 90 degrees.
    Set(m_cTrunk, CBranchNode::REC_START_ROLL, 1.0f);
    m_cTrunk.ComputeFrame();
    // RotateY changes the matrix in place, so the expected frame is built on a copy of the
    // unrolled one, itself saved before the second pass overwrote the node's frame.
    OrlMatrix3 matExpected = matUnrolled;
    matExpected.RotateY(90.0f);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(m_cTrunk.m_matStartOrientation[i], matExpected[i], c_fTolerance) << i;
    }
}

TEST_F(BranchSpine, TimelineGrowthKeepsAGrowthCacheOnlyWhileItIsOn)
{
    // The settings are edited on a copy and reach the model only through SetTimelineData. The same
    // copy is used again below, so growth is the only setting that differs between the two passes.
    STimelineData sData = m_cTree.Model().GetTimelineData();
    sData.m_bGrowth = true;
    m_cTree.Model().SetTimelineData(sData);
    m_cTrunk.ComputeFrame();
    // Must stop the test on failure, since the next check reads through the pointer.
    ASSERT_NE(m_cTrunk.m_pGrowth, nullptr);
    // A zero start angle leaves the initial direction on the start axis: no correction.
    EXPECT_TRUE(m_cTrunk.m_pGrowth->m_matStartCorrection == OrlMatrix3(true));
    sData.m_bGrowth = false;
    m_cTree.Model().SetTimelineData(sData);
    // Switching growth off has to drop the cache made by the earlier pass, not just skip making a
    // new one.
    m_cTrunk.ComputeFrame();
    EXPECT_EQ(m_cTrunk.m_pGrowth, nullptr);
}

TEST_F(BranchSpine, DestroyKeepsLodZeroAndTheFullLength)
{
    m_cTrunk.ComputeFrame();
    // LOD-0 is filled by hand so that there are samples for Destroy to leave alone.
    m_cTrunk.m_cLod0.m_cGeometry.m_vSamples = m_cTrunk.m_vSpine;
    m_cTrunk.Destroy();
    EXPECT_TRUE(m_cTrunk.m_vSpine.empty());
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_FLOAT_EQ(m_cTrunk.m_fSpineLength, 0.0f);
    // The two lengths part here: m_fSpineLength describes the spine and drops to 0 with it, while
    // m_fSize keeps the full 10.
    EXPECT_FLOAT_EQ(m_cTrunk.m_fSize, 10.0f);
    EXPECT_EQ(m_cTrunk.m_cLod0.m_cGeometry.m_vSamples.size(), 11u);
}

TEST_F(BranchSpine, AChildOnATooShortParentIsRemoved)
{
    // The parent (40 long) cannot carry a branch of radius 14.
    Set(m_cTrunk, CBranchNode::REC_RADIUS_ABSOLUTE, 14.0f);
    m_cTrunk.ComputeFrame();
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_TRUE(Reported(17));
    // 14 is refused and 13 accepted on the same parent, so the limit for a parent 40 long lies
    // between them.
    Set(m_cTrunk, CBranchNode::REC_RADIUS_ABSOLUTE, 13.0f);
    m_cTrunk.ComputeFrame();
    EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());
}

TEST_F(BranchSpine, SubDivisionBranchesTakeQuadsWiderOnTheSideTheyLeanTo)
{
    // The reference is taken before ownership moves on, because MakeParentOfKind returns the base
    // type. Moving the pointer does not move the node, so the reference stays valid.
    auto pOwnParent = std::make_unique<CQuadParent>();
    CQuadParent& cParent = *pOwnParent;
    MakeParentOfKind(std::move(pOwnParent));
    // The parent and the branch both get the rectangular subdivision skin, and both spread records
    // are 1, so a difference between the sides can come only from the start angle.
    Set(cParent, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SUBD_RECTANGULAR));
    CBranchNode& cBranch = AddBranch(&cParent);
    Set(cBranch, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SUBD_RECTANGULAR));
    Set(cBranch, CBranchNode::REC_SUBD_UPPER_SPREAD, 1.0f);
    Set(cBranch, CBranchNode::REC_SUBD_LOWER_SPREAD, 1.0f);
    struct SCase
    {
        float m_fAngle;
        float m_fUpper;
        float m_fLower;
    };
    // At the right angle, 0.5, both sides ask for 0.5. An angle of 0.25 raises the lower side to
    // 1.5, and 0.75 raises the upper side to 1.5 instead.
    for (const SCase& sCase : {SCase{0.5f, 0.5f, 0.5f}, SCase{0.25f, 0.5f, 1.5f}, SCase{0.75f, 1.5f, 0.5f}})
    {
        Set(cBranch, CBranchNode::REC_START_ANGLE, sCase.m_fAngle);
        cBranch.ComputeFrame();
        EXPECT_TRUE(cBranch.m_bValidPosition.load());
        EXPECT_FALSE(cBranch.m_bWelded);
        EXPECT_FLOAT_EQ(cParent.m_fUpper, sCase.m_fUpper) << sCase.m_fAngle;
        EXPECT_FLOAT_EQ(cParent.m_fLower, sCase.m_fLower) << sCase.m_fAngle;
    }
    // The quads of each pass go back at the start of the next.
    EXPECT_EQ(cParent.m_nGivenBack, 4);

    // A failed taking keeps the spine, names the reason and stops the children.
    const int anMessages[] = {13, 14, 15};
    for (int nAnswer = 1; nAnswer <= 3; ++nAnswer)
    {
        // Cleared before each pass so that a message found below belongs to the answer under test.
        m_cGenerator.GetReporter()->Clear();
        cParent.m_nAnswer = nAnswer;
        cBranch.ComputeFrame();
        EXPECT_TRUE(cBranch.IsSubDivLoser());
        // Unlike pruning or a zero length, a refusal leaves the spine in place and only marks the
        // branch.
        EXPECT_FALSE(cBranch.m_vSpine.empty());
        EXPECT_TRUE(Reported(anMessages[nAnswer - 1])) << nAnswer;
    }
}

// --- Initial orientation ------------------------------------------------------------------------------------------

TEST_F(BranchSpine, TheStartAngleTiltsTheInitialDirectionAwayFromTheStartAxis)
{
    // The record counts in half turns: 0.25 is 45 degrees and 0.5 is 90.
    for (float fAngle : {0.0f, 0.25f, 0.5f})
    {
        Set(m_cTrunk, CBranchNode::REC_START_ANGLE, fAngle);
        m_cTrunk.ComputeFrame();
        ASSERT_GE(m_cTrunk.m_vSpine.size(), 2u);
        const OrlVec3 vecDirection = m_cTrunk.m_vSpine[1].m_vPosition - m_cTrunk.m_vSpine[0].m_vPosition;
        // Measures the first segment only, as that is the initial direction before later steps
        // could change it.
        EXPECT_NEAR(vecDirection.AngleTo(m_cTrunk.m_matStartOrientation.Column(2)), fAngle * 180.0f, 0.01f)
            << fAngle;
    }
}

TEST_F(BranchSpine, OneVTileLengthIsTheCircumferenceOverTheUTiles)
{
    Set(m_cTrunk, CBranchNode::REC_MATCH_ONE_V_TILE, true);
    Set(m_cTrunk, CBranchNode::REC_UV_U_ABSOLUTE, 2);
    // Two tiles around: no tiles added for the radius.
    Set(m_cTrunk, CBranchNode::REC_UV_U_RELATIVE, 0.0f);
    m_cTrunk.ComputeFrame();
    // The circumference is 2 pi times 0.5, about 3.1416; over two tiles that makes a length of
    // about 1.5708 in place of the 10 in the record.
    EXPECT_NEAR(m_cTrunk.m_fSpineLength, 6.2831855f * 0.5f / 2.0f, c_fTolerance);
}

TEST_F(BranchSpine, AShapeControlledBranchOutsideTheShapeHasNoLength)
{
    // The parent's sphere lies far away from the branch's start.
    m_cParent.m_bShaped.store(true);
    m_cParent.m_fShapeRadius = 1.0f;
    m_cParent.m_vecShapeCenter = OrlVec3(1000.0f, 0.0f, 0.0f);
    Set(m_cParent, CBranchNode::REC_SHAPE_STYLE, 1);
    m_cTrunk.m_bShapeControlled = true;
    OrlMatrix3 matOrientation(true);
    float fRoll = 0.0f;
    // A negative result tells the caller that there is no length, which no measured distance could
    // be mistaken for.
    EXPECT_FLOAT_EQ(m_cTrunk.ComputeInitialOrientation(matOrientation, fRoll), -1.0f);
    // Around the start, the sphere gives the distance to its surface along the initial direction.
    m_cParent.m_vecShapeCenter = m_cTrunk.m_vecStartPosition;
    m_cParent.m_vecShapeAxis = OrlVec3(0.0f, 0.0f, 0.0f);
    m_cParent.m_fShapeRadius = 6.0f;
    Set(m_cTrunk, CBranchNode::REC_LENGTH_SHAPE_SCALE, 1.0f);
    // From the centre of a sphere of radius 6 the surface is 6 away in every direction, so the
    // result does not depend on the orientation; the shape scale of 1 leaves it unchanged.
    EXPECT_NEAR(m_cTrunk.ComputeInitialOrientation(matOrientation, fRoll), 6.0f, c_fTolerance);
}

TEST_F(BranchSpine, AZigzagFirstTurnsHalfItsAngleThenAlternates)
{
    // A turn every fifth of the length (two units, so at steps 0, 3, 6 and 9) of 20 degrees.
    Set(m_cTrunk, CBranchNode::REC_ZIGZAG_ABSOLUTE, 2.0f);
    Set(m_cTrunk, CBranchNode::REC_ZIGZAG_RELATIVE, 0.0f);
    // An intensity of 1 is 45 degrees, so this fraction sets turns of 20.
    Set(m_cTrunk, CBranchNode::REC_ZIGZAG_INTENSITY, 20.0f / 45.0f);
    m_cTrunk.ComputeFrame();
    ASSERT_EQ(m_cTrunk.m_vSpine.size(), 11u);
    // Reads sample i + 1, so i may go up to 9 with 11 samples.
    auto Segment = [this](std::size_t i)
    { return m_cTrunk.m_vSpine[i + 1].m_vPosition - m_cTrunk.m_vSpine[i].m_vPosition; };
    const OrlVec3 vecAxis = m_cTrunk.m_matStartOrientation.Column(2);
    // Half a turn first puts the path 10 degrees to one side of the axis. A full 20 at step 3 then
    // takes it to 10 degrees on the other side, and 20 back at step 6 makes segment 6 parallel to
    // segment 0. Without the halving the path would drift to one side.
    EXPECT_NEAR(Segment(0).AngleTo(vecAxis), 10.0f, 0.01f);
    EXPECT_NEAR(Segment(2).AngleTo(Segment(0)), 0.0f, 0.01f);
    EXPECT_NEAR(Segment(3).AngleTo(vecAxis), 10.0f, 0.01f);
    EXPECT_NEAR(Segment(3).AngleTo(Segment(0)), 20.0f, 0.01f);
    EXPECT_NEAR(Segment(6).AngleTo(Segment(0)), 0.0f, 0.01f);
}

TEST_F(BranchSpine, GravityPullsALeaningBranchDown)
{
    // Leaning at a right angle gives gravity the most to bend; the straight tip height is kept as
    // the value to compare with.
    Set(m_cTrunk, CBranchNode::REC_START_ANGLE, 0.5f);
    m_cTrunk.ComputeFrame();
    const float fStraightTip = m_cTrunk.m_vSpine.back().m_vPosition.z;
    Set(m_cTrunk, CBranchNode::REC_GRAVITY, 0.5f);
    m_cTrunk.ComputeFrame();
    EXPECT_LT(m_cTrunk.m_vSpine.back().m_vPosition.z, fStraightTip - 0.5f);
}

// --- Forces ---------------------------------------------------------------------------------------------------------

TEST_F(BranchSpine, ADirectionForceBendsTheSpineTowardItsAxis)
{
    CForceObject cForce;
    cForce.InitForCompute();
    LinkForce(m_cTrunk, cForce, 1.0f);
    // 45 degrees off the start axis, so the growth is not parallel to the downward pull and there
    // is a clear plane to bend in.
    Set(m_cTrunk, CBranchNode::REC_START_ANGLE, 0.25f);
    m_cTrunk.ComputeFrame();
    ASSERT_EQ(m_cTrunk.m_vSpine.size(), 11u);
    const OrlVec3 vecFirst = m_cTrunk.m_vSpine[1].m_vPosition - m_cTrunk.m_vSpine[0].m_vPosition;
    const OrlVec3 vecLast = m_cTrunk.m_vSpine[10].m_vPosition - m_cTrunk.m_vSpine[9].m_vPosition;
    const OrlVec3 vecDown(0.0f, 0.0f, -1.0f);
    // The last segment is compared with the first, so the check is that the pull adds up along the
    // spine, not only that it acts once.
    EXPECT_LT(vecLast.AngleTo(vecDown), vecFirst.AngleTo(vecDown));
}

TEST_F(BranchSpine, AForceAgainstTheGrowthTurnsItAboutAPerpendicularAxis)
{
    // The start frame grows straight up; a strong force straight down points exactly against it.
    CForceObject cForce;
    cForce.InitForCompute();
    // Two opposite directions have a zero cross product, so it cannot supply the axis for the
    // turn, and the code has to find a perpendicular one. The strength of 100 makes the turn
    // happen at once.
    LinkForce(m_cTrunk, cForce, 100.0f);
    m_cTrunk.ComputeFrame();
    ASSERT_GE(m_cTrunk.m_vSpine.size(), 2u);
    // The first step already turned over: the spine grows down.
    EXPECT_LT(m_cTrunk.m_vSpine[2].m_vPosition.z, m_cTrunk.m_vSpine[1].m_vPosition.z);
    for (const CSpineVertex& sSample : m_cTrunk.m_vSpine)
    {
        // If one axis were mirrored, X x Y would equal -Z and the difference would have length 2,
        // far above the tolerance.
        const OrlMatrix3& m = sSample.m_mFrame;
        // A proper turn keeps the frame right-handed: X x Y = Z.
        EXPECT_LT((m.Column(0).Cross(m.Column(1)) - m.Column(2)).Length(), 1e-3f);
    }
}

TEST_F(BranchSpine, StrongForcesAreReportedWhenEvaluatedMoreThanOnce)
{
    CForceObject cForce;
    cForce.InitForCompute();
    // The strength that must stay quiet goes first, because the reporter is not cleared between
    // the two passes.
    LinkForce(m_cTrunk, cForce, 3.0f);
    m_cTrunk.ComputeFrame();
    EXPECT_FALSE(Reported(47));
    // Without this the second pass would see both links, 3 and 3.5 together, and would not test
    // the limit alone.
    m_cTrunk.m_vForceOffsetProperties.clear();
    LinkForce(m_cTrunk, cForce, 3.5f);
    m_cTrunk.ComputeFrame();
    EXPECT_TRUE(Reported(47));
    m_cTrunk.m_vForceOffsetProperties.clear();
}

TEST_F(BranchSpine, GroundPruningRemovesBranchesThatGrowBelowGround)
{
    // Straight down from the parent's base.
    Set(m_cTrunk, CBranchNode::REC_START_ANGLE, 1.0f);
    // This pass runs without pruning and proves that the branch really ends below zero, so its
    // removal afterwards can be put down to the ground switch.
    m_cTrunk.ComputeFrame();
    ASSERT_TRUE(m_cTrunk.m_bValidPosition.load());
    ASSERT_LT(m_cTrunk.m_vSpine.back().m_vPosition.z, 0.0f);
    Set(m_cTrunk, CBranchNode::REC_PRUNE_GROUND, true);
    m_cTrunk.ComputeFrame();
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_TRUE(m_cTrunk.m_vSpine.empty());
}

TEST_F(BranchSpine, RepeatedForceEvaluationsJitterTheSameWayAtEveryStep)
{
    CForceObject cForce;
    cForce.InitForCompute();
    LinkForce(m_cTrunk, cForce, 0.5f);
    STimelineData sData = m_cTree.Model().GetTimelineData();
    // Four evaluations in each step bring the jitter into play. Equal frames after two passes mean
    // it does not depend on random values drawn in an earlier pass.
    sData.m_nForceIterations = 4;
    m_cTree.Model().SetTimelineData(sData);
    m_cTrunk.ComputeFrame();
    const std::vector<CSpineVertex> vFirst = m_cTrunk.m_vSpine;
    m_cTrunk.ComputeFrame();
    ASSERT_EQ(vFirst.size(), m_cTrunk.m_vSpine.size());
    for (std::size_t i = 0; i < vFirst.size(); ++i)
    {
        EXPECT_TRUE(vFirst[i].m_mFrame == m_cTrunk.m_vSpine[i].m_mFrame) << i;
    }
}

// --- Collisions -------------------------------------------------------------------------------------------------------

TEST_F(BranchSpine, KeepActionsDecideByContact)
{
    struct SCase
    {
        int m_nKeep;
        bool m_bHit;
        bool m_bKept;
    };
    // Action 0 keeps the branch with or without contact, 1 keeps it only with contact and 2 only
    // without.
    const SCase aCases[] = {{0, false, true}, {0, true, true},  {1, false, false},
                            {1, true, true},  {2, false, true}, {2, true, false}};
    for (const SCase& sCase : aCases)
    {
        CScriptedForce cForce;
        cForce.InitForCompute();
        if (sCase.m_bHit)
        {
            // A single contact at step 3 decides for the whole branch, though the result for that
            // step remains COLLISION_NONE.
            cForce.m_vHitSteps = {3};
        }
        m_cTrunk.m_vForceOffsetProperties.clear();
        LinkForce(m_cTrunk, cForce, 0.0f);
        Set(m_cTrunk, CBranchNode::REC_OBSTRUCTION_KEEP_ACTION, sCase.m_nKeep);
        m_cTrunk.ComputeFrame();
        EXPECT_EQ(m_cTrunk.m_bValidPosition.load(), sCase.m_bKept) << sCase.m_nKeep << " " << sCase.m_bHit;
        EXPECT_EQ(!m_cTrunk.m_vSpine.empty(), sCase.m_bKept) << sCase.m_nKeep << " " << sCase.m_bHit;
        // The force ends with this round of the loop, so its link has to go first.
        m_cTrunk.m_vForceOffsetProperties.clear();
    }
}

TEST_F(BranchSpine, AStopScalesTheLengthsByItsFraction)
{
    CScriptedForce cForce;
    cForce.InitForCompute();
    // Step 4 of 10 is the fraction 0.4, which scales both lengths from 10 to 4.
    cForce.m_nResultStep = 4;
    cForce.m_nResult = CForceObject::COLLISION_STOP;
    LinkForce(m_cTrunk, cForce, 0.0f);
    m_cTrunk.ComputeFrame();
    EXPECT_FLOAT_EQ(m_cTrunk.m_fStopPercent, 0.4f);
    EXPECT_FLOAT_EQ(m_cTrunk.m_fSpineLength, 4.0f);
    EXPECT_FLOAT_EQ(m_cTrunk.m_fSize, 4.0f);
    EXPECT_FALSE(m_cTrunk.m_bCrawlIntact);
    EXPECT_TRUE(Reported(42));
    m_cTrunk.m_vForceOffsetProperties.clear();
}

TEST_F(BranchSpine, APruneBreaksAtTheNextSampleAndEndsTheCollisions)
{
    CScriptedForce cForce;
    cForce.InitForCompute();
    // A prune at step 3 breaks at sample 4, so the percent is 4 / 10 = 0.4 and not 0.3. A stop, in
    // contrast, uses the fraction of its own step.
    cForce.m_nResultStep = 3;
    cForce.m_nResult = CForceObject::COLLISION_PRUNE;
    LinkForce(m_cTrunk, cForce, 0.0f);
    m_cTrunk.ComputeFrame();
    EXPECT_TRUE(m_cTrunk.m_bBroken);
    EXPECT_FLOAT_EQ(m_cTrunk.m_fBreakPercent, 0.4f);
    // Steps 0 to 3 asked the force; none after the prune.
    EXPECT_EQ(cForce.m_nCalls, 4);
    EXPECT_TRUE(Reported(44));
    m_cTrunk.m_vForceOffsetProperties.clear();
}

TEST_F(BranchSpine, ARemovalDestroysTheBranch)
{
    CScriptedForce cForce;
    cForce.InitForCompute();
    // The removal comes after steps 0 and 1 have already passed, so the pass has to discard a
    // spine it has begun.
    cForce.m_nResultStep = 2;
    cForce.m_nResult = CForceObject::COLLISION_REMOVE;
    LinkForce(m_cTrunk, cForce, 0.0f);
    m_cTrunk.ComputeFrame();
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
    EXPECT_TRUE(m_cTrunk.m_vSpine.empty());
    EXPECT_TRUE(Reported(38));
    m_cTrunk.m_vForceOffsetProperties.clear();
}

TEST_F(BranchSpine, LateNoiseIsSkippedWhenCollisionsRan)
{
    CScriptedForce cForce;
    cForce.InitForCompute();
    // The contact returns no stop or prune, yet it is enough to mark sample 5 and to make the pass
    // leave out the late noise, which message 21 reports.
    cForce.m_vHitSteps = {5};
    LinkForce(m_cTrunk, cForce, 0.0f);
    Set(m_cTrunk, CBranchNode::REC_LATE_NOISE_AMOUNT, 0.5f);
    m_cTrunk.ComputeFrame();
    EXPECT_TRUE(m_cTrunk.m_bMeshCrawl);
    EXPECT_TRUE(m_cTrunk.m_vSpine[5].m_bCollided);
    EXPECT_TRUE(Reported(21));
    m_cTrunk.m_vForceOffsetProperties.clear();
}

TEST_F(BranchSpine, TheNipTestRemovesOnlyWeldedBranchesAtTheirFirstStep)
{
    CBranchNode& cTrunk = AddWeldableBranch();
    CScriptedForce cForce;
    cForce.InitForCompute();
    cForce.m_bNips = true;
    LinkForce(cTrunk, cForce, 0.0f);
    // Welding is still off here, so the force is never asked, although it would answer yes.
    cTrunk.ComputeFrame();
    EXPECT_TRUE(cTrunk.m_bValidPosition.load());
    EXPECT_EQ(cForce.m_nNipCalls, 0);

    Set(cTrunk, CBranchNode::REC_WELDING_ENABLED, true);
    cTrunk.m_pWeldData = std::make_unique<CBranchNode::SWeldData>();
    cTrunk.ComputeFrame();
    // The first yes removes the branch, so there is no second question.
    EXPECT_EQ(cForce.m_nNipCalls, 1);
    EXPECT_FALSE(cTrunk.m_bValidPosition.load());
    EXPECT_TRUE(cTrunk.m_vSpine.empty());
    EXPECT_TRUE(Reported(40));
    cTrunk.m_vForceOffsetProperties.clear();
}

TEST_F(BranchSpine, CollideForAlignWithoutObstructionLeavesTheDirection)
{
    OrlVec3 vecDirection(0.0f, 1.0f, 0.0f);
    m_cTrunk.CollideForAlign(OrlVec3(0.0f, 0.0f, 0.0f), vecDirection, vecDirection);
    // Exact comparisons, since without an obstruction the direction has to come back untouched and
    // not merely close.
    EXPECT_EQ(vecDirection.x, 0.0f);
    EXPECT_EQ(vecDirection.y, 1.0f);
    EXPECT_EQ(vecDirection.z, 0.0f);
}

// --- Break ------------------------------------------------------------------------------------------------------------

TEST_F(BranchSpine, BreakRules)
{
    // BreakSpine works on an existing spine, so the frame pass has to come first.
    m_cTrunk.ComputeFrame();
    // An index from zero up is a forced break at that sample: 5 of 10 steps is 0.5. With -1, as
    // below, the chance and spot records decide.
    m_cTrunk.BreakSpine(5);
    EXPECT_TRUE(m_cTrunk.m_bBroken);
    EXPECT_FLOAT_EQ(m_cTrunk.m_fBreakPercent, 0.5f);

    // No chance, no break.
    Set(m_cTrunk, CBranchNode::REC_BREAK_CHANCE, 0.0f);
    m_cTrunk.BreakSpine(-1);
    EXPECT_FALSE(m_cTrunk.m_bBroken);
    // -1 marks an unbroken spine, as 0 to 1 are real places along it. It also shows that the
    // forced break before was reset.
    EXPECT_FLOAT_EQ(m_cTrunk.m_fBreakPercent, -1.0f);

    // A sure chance breaks at the spot; a spot of 0 without a radius limit does not break.
    Set(m_cTrunk, CBranchNode::REC_BREAK_CHANCE, 1.0f);
    Set(m_cTrunk, CBranchNode::REC_BREAK_SPOT, 0.3f);
    m_cTrunk.BreakSpine(-1);
    EXPECT_TRUE(m_cTrunk.m_bBroken);
    EXPECT_FLOAT_EQ(m_cTrunk.m_fBreakPercent, 0.3f);
    Set(m_cTrunk, CBranchNode::REC_BREAK_SPOT, 0.0f);
    m_cTrunk.m_fRadiusLimit = -1.0f;
    m_cTrunk.BreakSpine(-1);
    EXPECT_FALSE(m_cTrunk.m_bBroken);
}

// --- In a model --------------------------------------------------------------------------------------------------------

TEST(BranchSpineModel, SpinesAreBitIdenticalOnOneAndSixteenThreads)
{
    dvtest::SysApp().Clear();
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CBranchNode* pTemplate = cTree.KeepTemplate(std::make_unique<CBranchNode>());
    CGenerator* pTrunks = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 3);
    // 40 branches on each of the 3 trunks are 120, and with the trunks 123 spines.
    CGenerator* pBranches = cTree.AddRowGenerator(pTemplate, pTrunks, 40);
    auto Spines = [&]()
    {
        // Collects copies, because the second Compute rewrites the spines in the nodes.
        std::vector<std::vector<CSpineVertex>> vSpines;
        for (CGenerator* pGenerator : {pTrunks, pBranches})
        {
            for (CNode* pNode : pGenerator->GetNodes())
            {
                // The cast holds because both generators make their nodes from the same
                // CBranchNode template.
                vSpines.push_back(static_cast<CBranchNode*>(pNode)->m_vSpine);
            }
        }
        return vSpines;
    };
    cModel.SetComputeThreadCount(1);
    ASSERT_TRUE(cTree.Compute());
    const std::vector<std::vector<CSpineVertex>> vOne = Spines();
    ASSERT_EQ(vOne.size(), 123u);
    std::size_t nSamples = 0;
    for (const std::vector<CSpineVertex>& vSpine : vOne)
    {
        nSamples += vSpine.size();
    }
    // Empty spines would compare equal on any number of threads, so at least some samples must
    // exist.
    EXPECT_GT(nSamples, 0u);

    cModel.SetComputeThreadCount(16);
    ASSERT_TRUE(cTree.Compute());
    const std::vector<std::vector<CSpineVertex>> vSixteen = Spines();
    // Spines are paired by index from here on, so the generators must also list their nodes in the
    // same order in both runs.
    ASSERT_EQ(vSixteen.size(), vOne.size());
    for (std::size_t n = 0; n < vOne.size(); ++n)
    {
        ASSERT_EQ(vOne[n].size(), vSixteen[n].size()) << n;
        for (std::size_t i = 0; i < vOne[n].size(); ++i)
        {
            EXPECT_EQ(std::memcmp(&vOne[n][i].m_vPosition, &vSixteen[n][i].m_vPosition, sizeof(OrlVec3)), 0);
            EXPECT_EQ(
                std::memcmp(vOne[n][i].m_mFrame.Data(), vSixteen[n][i].m_mFrame.Data(), 9 * sizeof(float)),
                0);
        }
    }
}

// The walk turns a branch's frame towards gravity, its ancestor and its start by angles that are often
// hundredths of a degree. Each turn must be taken as it is: an angle measured as the arc cosine of a
// rounded dot product reads only multiples of about 0.02 degrees there, so that small turns were lost or
// doubled, and which ones changed with the last bits of the directions (with every scale of the scene).
TEST(BranchTurnFrame, SmallTurnsAreTakenExactly)
{
    // Has no zero component and lies along no axis, so its products round as those of ordinary
    // directions do.
    const OrlVec3 vecStart = []
    {
        OrlVec3 vec(0.31f, -0.42f, 0.85f);
        vec.Normalize();
        return vec;
    }();
    // The turning axis, at right angles to the start. The cross product with Z is not zero because
    // the start is not vertical.
    const OrlVec3 vecSide = [&]
    {
        OrlVec3 vec = vecStart.Cross(OrlVec3::kUnitZ);
        vec.Normalize();
        return vec;
    }();
    // Degrees, with the fraction of the turn taken.
    struct STurn
    {
        double m_dDegrees;
        float m_fFraction;
    };
    // The largest float below 1 is 1 - 2^-24, and its arc cosine is about 0.0198 degrees. Angles
    // such as 0.0072 or 0.0145 fall between that reading and 0, where such a measure would fail;
    // the larger rows cover partial and wide turns.
    const STurn asTurns[] = {{0.0072, 1.0f}, {0.0145, 1.0f}, {0.0217, 1.0f}, {0.029, 1.0f}, {0.0031, 1.0f},
                             {0.05, 0.5f},   {0.3, 1.0f},    {12.0, 0.25f},  {90.0, 1.0f},  {170.0, 1.0f}};
    for (const STurn& sTurn : asTurns)
    {
        SCOPED_TRACE(sTurn.m_dDegrees);
        // The target direction, turned from the start about the side axis in double precision.
        const double dAngle = sTurn.m_dDegrees * 3.14159265358979323846 / 180.0;
        const double dCos = std::cos(dAngle);
        const double dSin = std::sin(dAngle);
        // Start and this vector are perpendicular unit vectors spanning the plane of the turn, so
        // cos * start + sin * other is the start turned by the angle about the side axis.
        const OrlVec3 vecOther = vecSide.Cross(vecStart);
        const OrlVec3 vecTo(static_cast<float>(dCos * vecStart.x + dSin * vecOther.x),
                            static_cast<float>(dCos * vecStart.y + dSin * vecOther.y),
                            static_cast<float>(dCos * vecStart.z + dSin * vecOther.z));
        // Starting from the identity, the frame afterwards holds the turn and nothing else.
        OrlMatrix3 matFrame(true);
        ASSERT_TRUE(BranchTurnFrameToward(matFrame, vecStart, vecTo, sTurn.m_fFraction));
        const OrlVec3 vecTurned = matFrame * vecStart;
        // How far the frame turned, and off which plane, measured exactly in double precision.
        const double dAlong = static_cast<double>(vecTurned.Dot(vecStart));
        const double dAcross = static_cast<double>(vecTurned.Dot(vecOther));
        // The arc tangent of both components stays accurate for tiny angles, where the cosine
        // alone hardly changes.
        const double dTurned = std::atan2(dAcross, dAlong);
        // Allows 2e-6 radians up to an angle of 1 radian and grows in proportion beyond: 170
        // degrees is about 2.97 radians, which allows about 5.9e-6. The fraction is part of the
        // expected value, so 12 degrees at 0.25 must turn by 3.
        EXPECT_NEAR(dTurned, dAngle * sTurn.m_fFraction, 2e-6 * std::max(1.0, dAngle));
        // A part along the side axis would mean that the frame left the plane between the two
        // directions.
        EXPECT_NEAR(static_cast<double>(vecTurned.Dot(vecSide)), 0.0, 1e-6);
    }
}
