/*
 * Checks how a branch places things on its spine: anchors, radius limits, collision capsules,
 * season and skew values, child masks and the search for the samples around a percent. The tests
 * write straight into the parent's samples, then compare its answers with values worked out by
 * hand or with a slower route to the same result. The fixtures build on each other:
 * BranchPlacement supplies the parent and the single-spot call, BranchMasks adds elevation masks
 * and a child generator, and BranchSpotsAtOnce distorts the sample frames. The single-spot anchor
 * serves as the reference for the many-spot call and the position-only call, which have to agree
 * with it bit for bit. Both apply a mask only when a generator is passed.
 */
#include "tests/generators/branch/BranchNodeFixture.h"

#include "assets/CAssets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// Heights here reach 40, where neighbouring floats lie about 4e-6 apart, so this leaves room for
// interpolation rounding but not for a wrong sample.
constexpr float c_fTolerance = 1e-4f;

// Anchors on the fixture's straight parent: samples every unit up to 40, radius 2.
class BranchPlacement : public dvtest::BranchFixture
{
protected:
    // Wraps the long anchor call with the arguments that stay the same in these tests. Leaving out
    // pGenerator switches the mask test off, and leaving out pHints means no weld hints are asked
    // for.
    bool Anchor(float fPercent, float fAngle, OrlVec3& vecPosition, OrlMatrix3& matFrame, float& fDistance,
                float& fLimit, CNode::SWeldHints* pHints = nullptr, CGenerator* pGenerator = nullptr)
    {
        // The call demands a second frame as an output; no test looks at it.
        OrlMatrix3 matSecond;
        return m_cParent.ComputeAnchorPoint(fPercent, fAngle, -1, vecPosition, matFrame, matSecond, fDistance,
                                            fLimit, pHints, 0, pGenerator, false);
    }

    // For tests that care about the position alone: angle zero, no hints and no generator, so a
    // false result can't come from a mask.
    bool AnchorAt(float fPercent, OrlVec3& vecPosition)
    {
        OrlMatrix3 matFrame;
        float fDistance = 0.0f;
        float fLimit = 0.0f;
        return Anchor(fPercent, 0.0f, vecPosition, matFrame, fDistance, fLimit);
    }

    // Made by a member initialiser, so the parent exists before SetUp runs and derived fixtures
    // can edit its samples there.
    dvtest::CCylinderParent& m_cParent = MakeParent<dvtest::CCylinderParent>(true);
};

TEST_F(BranchPlacement, AnchorsInterpolateTheSamplesAroundThePercent)
{
    struct SCase
    {
        float m_fPercent;
        bool m_bFound;
        float m_fHeight;
    };
    // Height is percent times 40, so 0.5125 gives 20.5, halfway between samples 20 and 21. The two
    // ends differ: a percent below zero is held at the first sample, while 1.001 is past the last
    // one and finds nothing.
    const SCase aCases[] = {{0.0f, true, 0.0f},          {0.5125f, true, 20.5f}, {1.0f, true, 40.0f},
                            {1.0f + 5e-8f, true, 40.0f}, {1.001f, false, 0.0f},  {-0.5f, true, 0.0f}};
    for (const SCase& sCase : aCases)
    {
        // Starts off the spine, so the cases that expect height 0 can't pass on a position that
        // was never written.
        OrlVec3 vecPosition(-1.0f, -1.0f, -1.0f);
        ASSERT_EQ(AnchorAt(sCase.m_fPercent, vecPosition), sCase.m_bFound) << sCase.m_fPercent;
        if (sCase.m_bFound)
        {
            EXPECT_NEAR(vecPosition.z, sCase.m_fHeight, c_fTolerance) << sCase.m_fPercent;
        }
    }
}

TEST_F(BranchPlacement, AnAnchorCarriesItsFrameDistanceLimitAndHints)
{
    // The distance at an anchor is the start distance plus the length along the spine: 3 + 20.5 =
    // 23.5.
    m_cParent.m_fStartDistance = 3.0f;
    // Only sample 21 is widened, so the limit checked below shows that the radius is blended
    // between samples 20 and 21 and not taken from one of them.
    m_cParent.m_cLod0.m_cGeometry.m_vSamples[21].m_fRadius = 4.0f;
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    CNode::SWeldHints sHints;
    // The angle is a fraction of a whole turn, so 0.25 is 90 degrees.
    ASSERT_TRUE(Anchor(0.5125f, 0.25f, vecPosition, matFrame, fDistance, fLimit, &sHints));
    EXPECT_NEAR(fDistance, 23.5f, c_fTolerance);
    // Halfway between radius 2 and 4, times 0.85.
    EXPECT_NEAR(fLimit, 2.55f, c_fTolerance);
    // The hints name the lower sample of the pair and the distance beyond it, here 20 and half a
    // unit, not the nearest or the upper sample.
    EXPECT_EQ(sHints.m_uiSampleIndex, 20u);
    EXPECT_NEAR(sHints.m_fDistancePastSample, 0.5f, c_fTolerance);
    // A quarter turn about the spine.
    EXPECT_LT((matFrame.Column(0) - OrlVec3(0.0f, 1.0f, 0.0f)).Length(), c_fTolerance);
    // Turning about the spine must leave the frame's third column along the spine, which is z for
    // this parent.
    EXPECT_LT((matFrame.Column(2) - OrlVec3(0.0f, 0.0f, 1.0f)).Length(), c_fTolerance);

    // An invalid branch or one without samples refuses anchors.
    m_cParent.m_bValidPosition.store(false);
    EXPECT_FALSE(Anchor(0.5f, 0.0f, vecPosition, matFrame, fDistance, fLimit));
}

TEST_F(BranchPlacement, EqualPercentsGiveTheUpperSample)
{
    std::vector<CSpineVertex>& vSamples = m_cParent.m_cLod0.m_cGeometry.m_vSamples;
    // Samples 10 and 11 now share percent 0.25, so the span between them is zero. The search has
    // to stop at sample 10, with 9 below it, which gives height 10; taking 11 would give another
    // height or divide by the empty span.
    vSamples[11].m_fPercent = vSamples[10].m_fPercent;
    OrlVec3 vecPosition;
    ASSERT_TRUE(AnchorAt(vSamples[10].m_fPercent, vecPosition));
    EXPECT_NEAR(vecPosition.z, 10.0f, c_fTolerance);
}

TEST_F(BranchPlacement, RadiusLimitsReadTheInterpolatedRadii)
{
    // The return value follows the radius and the second output the base radius. Changing only the
    // base radius separates them: 2 * 0.85 = 1.7 against 3 * 0.85 = 2.55.
    m_cParent.m_cLod0.m_cGeometry.m_vSamples[20].m_fBaseRadius = 3.0f;
    float fSecond = -7.0f;
    EXPECT_NEAR(m_cParent.GetRadiusLimitFromPosition(0.5f, 0, fSecond), 1.7f, c_fTolerance);
    EXPECT_NEAR(fSecond, 2.55f, c_fTolerance);
    // A percent past the spine returns zero and leaves the second output alone, so the marker has
    // to survive. The dead branch further down differs: it writes zero there as well.
    fSecond = -7.0f;
    EXPECT_EQ(m_cParent.GetRadiusLimitFromPosition(2.0f, 0, fSecond), 0.0f);
    EXPECT_EQ(fSecond, -7.0f);
    // A hidden branch gives its children no room.
    m_cParent.m_cLod0.m_bDead = true;
    EXPECT_EQ(m_cParent.GetRadiusLimitFromPosition(0.5f, 0, fSecond), 0.0f);
    EXPECT_EQ(fSecond, 0.0f);
}

// These anchors read m_vSpine, not the level of detail's samples that the other tests edit, and
// they return a sample's position without blending.
TEST_F(BranchPlacement, AccurateAnchorsPickComputedSamples)
{
    for (int i = 0; i < 5; ++i)
    {
        CSpineVertex sSample;
        // Each sample's x equals its index, so the x of an answer names the sample picked.
        sSample.m_vPosition = OrlVec3(static_cast<float>(i), 0.0f, 0.0f);
        m_cParent.m_vSpine.push_back(sSample);
    }
    OrlVec3 vecPosition;
    ASSERT_TRUE(m_cParent.ComputeAccurateAnchorPoint(0.0f, vecPosition, -1));
    EXPECT_EQ(vecPosition.x, 0.0f);
    ASSERT_TRUE(m_cParent.ComputeAccurateAnchorPoint(1.0f, vecPosition, 0));
    EXPECT_EQ(vecPosition.x, 4.0f);
    // The answers fit an index of percent times 4, made whole, plus the last argument, held within
    // 0 to 4. Here 0.6 * 4 = 2.4 gives 2, and -1 moves it to sample 1; percent 0 with -1 stays at
    // sample 0.
    ASSERT_TRUE(m_cParent.ComputeAccurateAnchorPoint(0.6f, vecPosition, -1));
    EXPECT_EQ(vecPosition.x, 1.0f);
    // A product this large doesn't fit an int, and converting it would be undefined in C++, so the
    // range has to be limited before the conversion for the last sample to come out.
    ASSERT_TRUE(m_cParent.ComputeAccurateAnchorPoint(1e30f, vecPosition, 3));
    EXPECT_EQ(vecPosition.x, 4.0f);
    m_cParent.m_vSpine.clear();
    EXPECT_FALSE(m_cParent.ComputeAccurateAnchorPoint(0.5f, vecPosition, 0));
}

TEST_F(BranchPlacement, PositionsMapBackToPercents)
{
    // The point lies 3 units to the side of the spine. Only its projection counts, height 10 of
    // 40, hence 0.25. The next point projects past the tip and is held at 1.
    EXPECT_NEAR(m_cParent.GetAnchorPercentFromPosition(OrlVec3(3.0f, 0.0f, 10.0f)), 0.25f, c_fTolerance);
    EXPECT_NEAR(m_cParent.GetAnchorPercentFromPosition(OrlVec3(0.0f, 0.0f, 55.0f)), 1.0f, c_fTolerance);

    // Samples that coincide give a finite percent.
    std::vector<CSpineVertex> vSame(3);
    // Samples 0 and 1 stay as constructed and form a segment of no length. Projecting onto it
    // without a guard would divide zero by zero, and the NaN would reach the percent.
    vSame[2].m_fPercent = 1.0f;
    vSame[2].m_vPosition = OrlVec3(0.0f, 0.0f, 1.0f);
    vSame[2].m_fLength = 1.0f;
    OrlVec3 vecClosest;
    float fPercent = 0.0f;
    CBranchNode::FindClosestPointOnSpine(OrlVec3(1.0f, 0.0f, 0.0f), vSame, vecClosest, fPercent);
    EXPECT_TRUE(std::isfinite(fPercent));
    EXPECT_EQ(fPercent, 0.0f);

    // One sample makes no segment to project onto; -1 lies outside the range of percents and marks
    // that there is no answer.
    m_cParent.m_cLod0.m_cGeometry.m_vSamples.resize(1);
    EXPECT_EQ(m_cParent.GetAnchorPercentFromPosition(OrlVec3(0.0f, 0.0f, 0.0f)), -1.0f);
}

TEST_F(BranchPlacement, SpineInfoChoosesTheSpineAndLeavesFlagsAsAsked)
{
    // Set so that the break flag has something to report: the branch's own spine must pass it on,
    // an extension spine must not.
    m_cParent.m_bBroken = true;
    std::vector<CSpineVertex>* pSpine = nullptr;
    CSkin* pSkin = nullptr;
    CSkin* pBlend = nullptr;
    bool bSide = false;
    bool bBreak = false;
    m_cParent.GetSpineInfo(-1, 0, pSpine, pSkin, pBlend, bSide, bBreak, false);
    EXPECT_EQ(pSpine, &m_cParent.m_cLod0.m_cGeometry.m_vSamples);
    EXPECT_TRUE(bSide);
    EXPECT_TRUE(bBreak);

    // The flags start with opposite values, so a call that wrote the same value to both, or
    // swapped them, would show. An index of -5 has no spine: the pointer is cleared and both flags
    // keep what the caller put in.
    bool bFirst = false;
    bool bSecond = true;
    m_cParent.GetSpineInfo(-5, 0, pSpine, pSkin, pBlend, bFirst, bSecond, false);
    EXPECT_EQ(pSpine, nullptr);
    EXPECT_FALSE(bFirst);
    EXPECT_TRUE(bSecond);

    // An extension-spot index the branch has no spine for reads its own samples.
    m_cParent.m_cLod0.m_pExtensionSpines = std::make_unique<std::array<std::vector<CSpineVertex>, 2>>();
    // Only indices 0 and 1 have an extension spine, so 7 has to fall back to the branch's samples
    // and not read past the array.
    m_cParent.GetSpineInfo(7, 0, pSpine, pSkin, pBlend, bSide, bBreak, false);
    EXPECT_EQ(pSpine, &m_cParent.m_cLod0.m_cGeometry.m_vSamples);
    m_cParent.GetSpineInfo(1, 0, pSpine, pSkin, pBlend, bSide, bBreak, false);
    EXPECT_EQ(pSpine, &(*m_cParent.m_cLod0.m_pExtensionSpines)[1]);
    EXPECT_FALSE(bBreak);
}

TEST_F(BranchPlacement, CollisionCapsulesCoverTheSamplesUpToTheLimit)
{
    // The widest sample lies inside the covered half, at height 10, while both ends keep radius 2.
    // The expected 6 is twice this 3, so the capsule takes its size from the widest sample and not
    // from an end.
    m_cParent.m_cLod0.m_cGeometry.m_vSamples[10].m_fRadius = 3.0f;
    OrlVec3 vecBase;
    OrlVec3 vecTip;
    float fRadius = -1.0f;
    bool bFlag = false;
    // The limit is a percent: 0.5 of 40 puts the tip at height 20.
    ASSERT_TRUE(m_cParent.GetCollisionInfo(vecBase, fRadius, bFlag, vecTip, 0.5f));
    EXPECT_TRUE(bFlag);
    EXPECT_NEAR(vecBase.z, 0.0f, c_fTolerance);
    EXPECT_NEAR(vecTip.z, 20.0f, c_fTolerance);
    EXPECT_FLOAT_EQ(fRadius, 6.0f);
    m_cParent.m_cLod0.m_bDead = true;
    EXPECT_FALSE(m_cParent.GetCollisionInfo(vecBase, fRadius, bFlag, vecTip, 0.5f));
}

TEST_F(BranchPlacement, SeasonPercentsAddOffsetsAndClamp)
{
    struct SCase
    {
        float m_fTimeScale;
        float m_fSeason;
        float m_fOffset;
        float m_fExpected;
    };
    // The result is time scale times season plus offset, held within 0 and 1: 0.7 + 0.5 = 1.2
    // becomes 1, 0.5 * 0.4 = 0.2, and 0 - 0.25 becomes 0.
    const SCase aCases[] = {{1.0f, 0.7f, 0.5f, 1.0f},
                            {1.0f, 0.2f, 0.1f, 0.3f},
                            {0.5f, 0.4f, 0.0f, 0.2f},
                            {1.0f, 0.0f, -0.25f, 0.0f}};
    for (const SCase& sCase : aCases)
    {
        Set(m_cParent, 106, sCase.m_fTimeScale);
        // Held at zero in each case, so the expected values depend on the time scale, season and
        // offset alone.
        Set(m_cParent, 105, 0.0f);
        m_cParent.m_fEffectiveSeasonOffset = sCase.m_fOffset;
        // Read, changed and written back, so the rest of the timeline keeps its values and only
        // the season moves.
        STimelineData sData = m_cTree.Model().GetTimelineData();
        sData.m_fSeason = sCase.m_fSeason;
        m_cTree.Model().SetTimelineData(sData);
        // Both flags start true, so the false in bBlown shows that the call wrote it, while bFlag
        // has to come back still true.
        bool bFlag = true;
        bool bBlown = true;
        EXPECT_NEAR(m_cParent.GetSeasonPercent(bFlag, bBlown), sCase.m_fExpected, c_fTolerance)
            << sCase.m_fSeason;
        EXPECT_FALSE(bBlown);
        EXPECT_TRUE(bFlag);
    }
}

TEST_F(BranchPlacement, SkewComesFromTheCorrectionAndItsCurveEnd)
{
    // Differs from the samples' radius of 2, so the reported maximum must come from this field and
    // not from the samples.
    m_cParent.m_fMaxRadius = 2.5f;
    Set(m_cParent, 224, 0.5f);
    float fMax = 0.0f;
    float fSkew = 0.0f;
    m_cParent.GetSkewInfo(fMax, fSkew);
    EXPECT_FLOAT_EQ(fMax, 2.5f);
    EXPECT_NEAR(fSkew, 0.5f, c_fTolerance);
}

// --- Masks ------------------------------------------------------------------------------------------------------

class BranchMasks : public BranchPlacement
{
protected:
    // Hides the base fixture's method to give each mask a fixed band of heights, 10 to 20, which
    // on this parent is percents 0.25 to 0.5. The returned reference lets a test turn the mask
    // into another kind.
    CAssets::SMask& AddMask(int nId)
    {
        // The base name has to be written out; an unqualified call would find this method again
        // and never return.
        CAssets::SMask& sMask = BranchPlacement::AddMask(nId);
        // The bounds below are absolute heights, so the relative reading has to be off for them to
        // apply.
        sMask.m_bUseRelative = false;
        sMask.m_fAbsMinElevation = 10.0f;
        sMask.m_fAbsMaxElevation = 20.0f;
        return sMask;
    }

    // False can mean a rejected spot or a percent past the spine. Callers therefore keep to
    // percents on the spine, where only the mask can refuse.
    bool Passes(float fPercent)
    {
        OrlVec3 vecPosition;
        OrlMatrix3 matFrame;
        float fDistance = 0.0f;
        float fLimit = 0.0f;
        return Anchor(fPercent, 0.0f, vecPosition, matFrame, fDistance, fLimit, nullptr, &m_cGenerator);
    }
};

TEST_F(BranchMasks, AChildGeneratorsMaskRejectsSpotsOutsideIt)
{
    AddMask(5);
    // A mask acts on a spot only when the generator holds its id and is itself passed to the
    // anchor call. The three percents stand for heights 4, 15 and 30 against the band from 10 to
    // 20.
    m_cGenerator.DropMask(5);
    EXPECT_FALSE(Passes(0.1f));
    EXPECT_TRUE(Passes(0.375f));
    EXPECT_FALSE(Passes(0.75f));
    // Without the generator no mask is tested.
    OrlVec3 vecPosition;
    EXPECT_TRUE(AnchorAt(0.1f, vecPosition));
}

TEST_F(BranchMasks, AnIdWithoutAMaskIsPassedOver)
{
    // Makes sure that no mask has this id before the generator refers to it. An id that leads
    // nowhere must let the spot through and not reject it.
    RemoveMask(77);
    m_cGenerator.DropMask(77);
    EXPECT_TRUE(Passes(0.1f));
}

TEST_F(BranchMasks, TextureCoordinateMasksReadTheSkinUnderTheSpot)
{
    CAssets::SMask& sMask = AddMask(6);
    // Type 1 tests the skin's v coordinate, so the spot at 0.25 lies within the range of 0 to 0.5
    // and the one at 0.75 outside it.
    sMask.m_nType = 1;
    sMask.m_fMinV = 0.0f;
    sMask.m_fMaxV = 0.5f;
    m_cGenerator.DropMask(6);
    // The cylinder's v runs up the parent.
    EXPECT_TRUE(Passes(0.25f));
    EXPECT_FALSE(Passes(0.75f));
}
} // namespace

namespace
{
// Each step removes the reason for the refusal before it, so the three false results have three
// different causes. Keep the order when adding a step.
TEST_F(BranchPlacement, SubDivisionAnchorsNeedQuadsAndACage)
{
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    float fDistance = 0.0f;
    // No sub-division spine, then a lost claim to the quads.
    EXPECT_FALSE(m_cParent.ComputeApproximateSubDAnchorPoint(0.5f, 0.0f, vecPosition, matFrame, fDistance, 0,
                                                             nullptr));
    m_cParent.m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
    // With a spine in place, the refusal that follows can only come from the failed flag.
    m_cParent.m_pSubDData->m_vCubicSpine = m_cParent.m_cLod0.m_cGeometry.m_vSamples;
    m_cParent.m_pSubDData->m_bFailed = true;
    EXPECT_FALSE(m_cParent.ComputeApproximateSubDAnchorPoint(0.5f, 0.0f, vecPosition, matFrame, fDistance, 0,
                                                             nullptr));
    // Without a cage there is no surface to anchor on.
    m_cParent.m_pSubDData->m_bFailed = false;
    EXPECT_FALSE(m_cParent.ComputeApproximateSubDAnchorPoint(0.5f, 0.0f, vecPosition, matFrame, fDistance, 0,
                                                             nullptr));
}

// Every sample count up to a few steps of four and the fixture's 41, over percents that rise, stay, fall
// or are not numbers: the search answers the first sample whose percent is at least the asked one less
// 1e-7 (the one before it as the lower sample), as a walk from the first sample finds it. Each set of
// samples is searched as written and again once a pass has noted their order (as a compute's frame, skin
// and growth passes do when they end), where percents that ascend are halved.
TEST_F(BranchPlacement, TheSearchFindsTheFirstSampleAtOrPastThePercentOverAnySamples)
{
    // NaN compares false with everything and infinity stays infinite after the tolerance is taken
    // off, so both ask whether the search ends with "not found" and never with a sample out of
    // range.
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    // A copy, since each round shortens the parent's own vector and refills it from here.
    const std::vector<CSpineVertex> vFull = m_cParent.m_cLod0.m_cGeometry.m_vSamples;
    // A pattern's percent of sample i of n.
    using TPattern = float (*)(std::size_t, std::size_t);
    // The dip puts 0.05 at every fifth sample: 0, 0.1, 0.2, 0.05, 0.4. The last pattern puts NaN
    // at samples 1, 4, 7 and so on. Both would mislead a halving search that trusted the order.
    const std::pair<const char*, TPattern> aPatterns[] = {
        {"rising",
         [](std::size_t i, std::size_t n) { return static_cast<float>(i) / static_cast<float>(n); }},
        {"equal", [](std::size_t, std::size_t) { return 0.5f; }},
        {"falling",
         [](std::size_t i, std::size_t n) { return 1.0f - static_cast<float>(i) / static_cast<float>(n); }},
        {"a dip",
         [](std::size_t i, std::size_t) { return i % 5 == 3 ? 0.05f : 0.1f * static_cast<float>(i); }},
        {"no numbers", [](std::size_t i, std::size_t)
         { return i % 3 == 1 ? std::nanf("") : 0.07f * static_cast<float>(i); }},
    };
    // In the first half no pass is made, so the ascending flag has to be false even for sets that
    // do ascend, and the search must give the same answers without it.
    for (const bool bNoted : {false, true})
        for (const std::size_t uiCount : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 12u, 13u, 41u})
        {
            for (const auto& [pszPattern, fnPercent] : aPatterns)
            {
                std::vector<CSpineVertex>& vSamples = m_cParent.m_cLod0.m_cGeometry.m_vSamples;
                vSamples.assign(vFull.begin(), vFull.begin() + static_cast<std::ptrdiff_t>(uiCount));
                std::vector<float> vAsked = {fNan, -fInf, fInf, -1.0f, 2.0f};
                for (std::size_t i = 0; i < uiCount; ++i)
                {
                    vSamples[i].m_fPercent = fnPercent(i, uiCount);
                    // The steps of 1e-6 are ten times the search's tolerance, so these percents
                    // fall clearly on either side of a sample and not within its slack.
                    vAsked.insert(vAsked.end(), {vSamples[i].m_fPercent, vSamples[i].m_fPercent - 1e-6f,
                                                 vSamples[i].m_fPercent + 1e-6f});
                }
                if (bNoted)
                {
                    // The order is noted when this object goes out of scope. The braces end it
                    // before the flag is checked, and it has to come after the percents are
                    // written.
                    const CBranchNode::CSpineOrderPass cPass(m_cParent);
                }
                // Equal percents count as ascending. NaN needs its own test because is_sorted only
                // looks for a neighbour that is less: {0, NaN} passes it, as no comparison with
                // NaN is true.
                const bool bAscend =
                    std::is_sorted(vSamples.begin(), vSamples.end(),
                                   [](const CSpineVertex& a, const CSpineVertex& b)
                                   { return a.m_fPercent < b.m_fPercent; }) &&
                    std::none_of(vSamples.begin(), vSamples.end(),
                                 [](const CSpineVertex& a) { return std::isnan(a.m_fPercent); });
                EXPECT_EQ(m_cParent.m_bSpinePercentsAscend.load(), bNoted && bAscend)
                    << pszPattern << ' ' << uiCount;
                for (const float fAsked : vAsked)
                {
                    std::size_t uiFirst = 0;
                    // Written as "not at least" and not as "less": a NaN sample is stepped over
                    // this way, whereas "less" would be false and stop the walk there. A NaN
                    // percent matches no sample and runs to the end.
                    while (uiFirst < uiCount && !(vSamples[uiFirst].m_fPercent >= fAsked - 1e-7f))
                    {
                        ++uiFirst;
                    }
                    const CSpineVertex* pUpper = nullptr;
                    const CSpineVertex* pLower = nullptr;
                    float t = -1.0f;
                    CNode::SWeldHints sHints;
                    const bool bFound =
                        m_cParent.FindPointOnSpine(fAsked, pUpper, pLower, t, &sHints, false, false);
                    ASSERT_EQ(bFound, uiFirst < uiCount)
                        << pszPattern << ' ' << uiCount << ' ' << fAsked << ' ' << bNoted;
                    if (bFound)
                    {
                        // Sample 0 has nothing before it, so it serves as both the upper and the
                        // lower sample.
                        const std::size_t uiLower = uiFirst > 0 ? uiFirst - 1 : 0;
                        // Compares addresses, so a wrong pick shows even where all the percents
                        // are equal.
                        EXPECT_EQ(pUpper, &vSamples[uiFirst])
                            << pszPattern << ' ' << uiCount << ' ' << fAsked;
                        EXPECT_EQ(pLower, &vSamples[uiLower])
                            << pszPattern << ' ' << uiCount << ' ' << fAsked;
                        EXPECT_EQ(sHints.m_uiSampleIndex, uiLower)
                            << pszPattern << ' ' << uiCount << ' ' << fAsked;
                    }
                }
            }
        }
}

TEST(BranchSpineSearch, QuickPointsInterpolateAnySamples)
{
    std::vector<CSpineVertex> vSamples(3);
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        vSamples[i].m_vPosition = OrlVec3(2.0f * static_cast<float>(i), 0.0f, 0.0f);
        vSamples[i].m_fPercent = 0.5f * static_cast<float>(i);
    }
    OrlVec3 vecPosition;
    ASSERT_TRUE(CBranchNode::QuickFindSpinePoint(vSamples, vecPosition, 0.75f));
    EXPECT_NEAR(vecPosition.x, 3.0f, c_fTolerance);
    // NaN and an empty vector have to be refused, not answered with a position.
    EXPECT_FALSE(CBranchNode::QuickFindSpinePoint(vSamples, vecPosition, std::nanf("")));
    EXPECT_FALSE(CBranchNode::QuickFindSpinePoint(std::vector<CSpineVertex>(), vecPosition, 0.5f));
}
} // namespace

namespace
{
// --- Spots at once ------------------------------------------------------------------------------------------

// The parent's sample frames turned and skewed unevenly, so that every blend is made orthonormal anew.
class BranchSpotsAtOnce : public BranchMasks
{
protected:
    void SetUp() override
    {
        BranchMasks::SetUp();
        std::vector<CSpineVertex>& vSamples = m_cParent.m_cLod0.m_cGeometry.m_vSamples;
        for (std::size_t i = 0; i < vSamples.size(); ++i)
        {
            OrlMatrix3& mat = vSamples[i].m_mFrame;
            mat.Rotate(OrlVec3(1.0f, 0.3f, 0.1f), 7.0f * static_cast<float>(i));
            // Changes single matrix entries so that the axes are no longer unit length and
            // perpendicular. The cycles of 3, 4 and 5 repeat together only after 60 samples, more
            // than the 41 here, so no two samples are skewed alike.
            mat[1] += 0.05f * static_cast<float>(i % 3);
            mat[5] -= 0.03f * static_cast<float>(i % 4);
            mat[6] *= 1.0f + 0.1f * static_cast<float>(i % 5);
        }
    }

    // Each spot's own call, in order, up to the first that fails; the spots computed and the result.
    bool OneByOne(const std::vector<float>& vPercents, const std::vector<float>& vAngles,
                  std::vector<OrlVec3>& vPositions, std::vector<OrlMatrix3>& vFrames,
                  CNode::SWeldHints& sHints, CGenerator* pGenerator)
    {
        for (std::size_t i = 0; i < vPercents.size(); ++i)
        {
            float fDistance = 0.0f;
            float fLimit = 0.0f;
            // All calls write to the same hints, so afterwards they hold those of the last search
            // made. That is what the many-spot call is measured against.
            if (!Anchor(vPercents[i], vAngles[i], vPositions[i], vFrames[i], fDistance, fLimit, &sHints,
                        pGenerator))
            {
                return false;
            }
        }
        return true;
    }
};

TEST_F(BranchSpotsAtOnce, EverySpotGetsTheBitsOfItsOwnAnchorAndTheHintsOfTheLastSearch)
{
    AddMask(5);
    m_cGenerator.DropMask(5);
    struct SCase
    {
        const char* m_pszName;
        std::vector<float> m_vPercents;
        bool m_bGenerator;
        bool m_bFound;
        // The spots that match (the rest are not computed after a failure).
        std::size_t m_uiCompared;
    };
    // Eleven is two groups of four and three left over, so both whole groups and a remainder are
    // covered. All the percents lie between 0.25 and 0.5, so the mask keeps each of them.
    const std::vector<float> vEleven = {0.26f, 0.3f,   0.31f, 0.335f, 0.35f, 0.377f,
                                        0.4f,  0.421f, 0.45f, 0.47f,  0.49f};
    const SCase aCases[] = {
        {"eleven spots, no masks", vEleven, false, true, 11},
        {"eleven spots inside the mask", vEleven, true, true, 11},
        {"one spot", {0.5125f}, false, true, 1},
        // Spots between the samples of the spot before, on a sample, a little below one, one sample
        // back and forth, at the ends.
        {"runs of spots between the same samples and steps back and forth",
         {0.3f, 0.305f, 0.31f, 0.3f, 0.2999f, 0.325f, 0.35f, 0.3249f, 0.275f, 0.2750001f, 0.0f, 0.0f, 1.0f,
          0.9999f, 0.975f},
         false,
         true,
         15},
        // The mask keeps heights 10 to 20 of 40: the sixth spot, in the middle of its group of four,
        // is outside.
        {"a spot outside the mask", {0.3f, 0.31f, 0.32f, 0.33f, 0.34f, 0.6f, 0.35f, 0.36f}, true, false, 5},
        {"a spot outside the mask at a group's end", {0.3f, 0.31f, 0.32f, 0.6f, 0.35f}, true, false, 3},
        {"a spot past the spine", {0.3f, 0.31f, 1.5f, 0.33f, 0.34f}, false, false, 2},
    };
    for (const SCase& sCase : aCases)
    {
        const std::size_t uiCount = sCase.m_vPercents.size();
        std::vector<float> vAngles(uiCount);
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            // The angles run from -0.2 to past a whole turn from the fifth spot on (0.37 * 4 - 0.2
            // = 1.28), so negative and wrapped angles are covered too.
            vAngles[i] = 0.37f * static_cast<float>(i) - 0.2f;
        }
        CGenerator* pGenerator = sCase.m_bGenerator ? &m_cGenerator : nullptr;
        std::vector<OrlVec3> vOnePositions(uiCount);
        std::vector<OrlMatrix3> vOneFrames(uiCount);
        CNode::SWeldHints sOneHints;
        EXPECT_EQ(OneByOne(sCase.m_vPercents, vAngles, vOnePositions, vOneFrames, sOneHints, pGenerator),
                  sCase.m_bFound)
            << sCase.m_pszName;
        std::vector<OrlVec3> vPositions(uiCount);
        std::vector<OrlMatrix3> vFrames(uiCount);
        CNode::SWeldHints sHints;
        EXPECT_EQ(m_cParent.ComputeAnchorPoints(uiCount, sCase.m_vPercents.data(), vAngles.data(),
                                                vPositions.data(), vFrames.data(), &sHints, pGenerator),
                  sCase.m_bFound)
            << sCase.m_pszName;
        for (std::size_t i = 0; i < sCase.m_uiCompared; ++i)
        {
            // Compares bytes because float equality would accept 0 for -0 and the test asks for
            // identical bits.
            EXPECT_EQ(std::memcmp(&vPositions[i], &vOnePositions[i], sizeof(OrlVec3)), 0)
                << sCase.m_pszName << " spot " << i;
            // Only the nine floats are compared, not the whole matrix object.
            EXPECT_EQ(std::memcmp(vFrames[i].m_afData, vOneFrames[i].m_afData, sizeof(float) * 9), 0)
                << sCase.m_pszName << " spot " << i;
        }
        // Checked for the failing cases as well: spots handled in the same group after the failing
        // one must not leave their hints behind.
        EXPECT_EQ(sHints.m_uiSampleIndex, sOneHints.m_uiSampleIndex) << sCase.m_pszName;
        EXPECT_EQ(std::memcmp(&sHints.m_fDistancePastSample, &sOneHints.m_fDistancePastSample, sizeof(float)),
                  0)
            << sCase.m_pszName;
    }
    // The skewed samples did make the blends' orthonormalisation matter.
    std::vector<OrlVec3> vPositions(1);
    std::vector<OrlMatrix3> vFrames(1);
    const float fPercent = 0.3f;
    const float fAngle = 0.0f;
    ASSERT_TRUE(m_cParent.ComputeAnchorPoints(1, &fPercent, &fAngle, vPositions.data(), vFrames.data(),
                                              nullptr, nullptr));
    EXPECT_NEAR(vFrames[0].Column(0).Dot(vFrames[0].Column(1)), 0.0f, c_fTolerance);
}

TEST_F(BranchSpotsAtOnce, SamplesOfEqualFallingOrNoPercentsGiveTheSpotsOfTheirOwnAnchors)
{
    // The first sample at or past a spot's percent, whether the percents ascend or not.
    struct SCase
    {
        const char* m_pszName;
        std::vector<std::pair<std::size_t, float>> m_vEdits;
    };
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    // With sample 12 raised to 0.45, a spot at 0.335 has to stop there, although sample 14 at 0.35
    // is closer. A search that assumes ascending order could land on 14.
    const SCase aCases[] = {
        {"ascending", {}},
        {"equal percents", {{11, 0.25f}, {12, 0.25f}, {13, 0.25f}}},
        {"a percent that falls back", {{16, 0.2f}}},
        {"a percent that jumps ahead", {{12, 0.45f}}},
        {"a percent that is no number", {{14, fNan}}},
    };
    // The step from 0.44 back to 0.250001 means that the samples found for one spot can't be taken
    // as the starting point for the next.
    const std::vector<float> vPercents = {0.2f,  0.26f, 0.27f, 0.3f,  0.31f,     0.335f,
                                          0.35f, 0.4f,  0.42f, 0.44f, 0.250001f, 0.5f};
    std::vector<float> vAngles(vPercents.size());
    for (std::size_t i = 0; i < vAngles.size(); ++i)
    {
        vAngles[i] = 0.1f * static_cast<float>(i);
    }
    const std::vector<CSpineVertex> vOriginal = m_cParent.m_cLod0.m_cGeometry.m_vSamples;
    for (const SCase& sCase : aCases)
    {
        std::vector<CSpineVertex>& vSamples = m_cParent.m_cLod0.m_cGeometry.m_vSamples;
        // Starts each case from the untouched samples, or the edits of earlier cases would pile
        // up.
        vSamples = vOriginal;
        for (const auto& prEdit : sCase.m_vEdits)
        {
            vSamples[prEdit.first].m_fPercent = prEdit.second;
        }
        const std::size_t uiCount = vPercents.size();
        std::vector<OrlVec3> vOnePositions(uiCount);
        std::vector<OrlMatrix3> vOneFrames(uiCount);
        CNode::SWeldHints sOneHints;
        ASSERT_TRUE(OneByOne(vPercents, vAngles, vOnePositions, vOneFrames, sOneHints, nullptr))
            << sCase.m_pszName;
        std::vector<OrlVec3> vPositions(uiCount);
        std::vector<OrlMatrix3> vFrames(uiCount);
        CNode::SWeldHints sHints;
        ASSERT_TRUE(m_cParent.ComputeAnchorPoints(uiCount, vPercents.data(), vAngles.data(),
                                                  vPositions.data(), vFrames.data(), &sHints, nullptr))
            << sCase.m_pszName;
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            EXPECT_EQ(std::memcmp(&vPositions[i], &vOnePositions[i], sizeof(OrlVec3)), 0)
                << sCase.m_pszName << " spot " << i;
            EXPECT_EQ(std::memcmp(vFrames[i].m_afData, vOneFrames[i].m_afData, sizeof(float) * 9), 0)
                << sCase.m_pszName << " spot " << i;
        }
        EXPECT_EQ(sHints.m_uiSampleIndex, sOneHints.m_uiSampleIndex) << sCase.m_pszName;
    }
}

TEST_F(BranchSpotsAtOnce, AnInvalidBranchPlacesNoSpot)
{
    // Both percents lie on the spine and no generator is passed, so only the validity flag can
    // cause the refusal.
    const float afPercents[2] = {0.3f, 0.4f};
    const float afAngles[2] = {0.0f, 0.1f};
    OrlVec3 avecPositions[2];
    OrlMatrix3 amatFrames[2];
    m_cParent.m_bValidPosition.store(false);
    EXPECT_FALSE(
        m_cParent.ComputeAnchorPoints(2, afPercents, afAngles, avecPositions, amatFrames, nullptr, nullptr));
}
} // namespace

namespace
{
// --- The position alone -------------------------------------------------------------------------------------

TEST_F(BranchSpotsAtOnce, ThePositionAloneIsTheAnchorsPositionAndAnswer)
{
    AddMask(5);
    m_cGenerator.DropMask(5);
    // On a sample, between samples, a little below one, at the ends, past the spine, one that is no
    // number; inside and outside the mask (heights 10 to 20 of 40).
    const float afPercents[] = {0.0f,         0.3f, 0.2999f, 0.3125f,
                                0.45f,        0.6f, 0.1f,    1.0f,
                                1.0f + 5e-8f, 1.5f, -0.5f,   std::numeric_limits<float>::quiet_NaN()};
    for (const bool bValid : {true, false})
    {
        m_cParent.m_bValidPosition.store(bValid);
        // The casts give both entries one type; a bare nullptr next to a typed pointer would keep
        // the list's type from being deduced.
        for (CGenerator* pGenerator :
             {static_cast<CGenerator*>(nullptr), static_cast<CGenerator*>(&m_cGenerator)})
        {
            for (const float fPercent : afPercents)
            {
                OrlVec3 vecAnchor(-1.0f, -1.0f, -1.0f);
                OrlMatrix3 matFrame;
                float fDistance = 0.0f;
                float fLimit = 0.0f;
                const bool bAnchor =
                    Anchor(fPercent, 0.0f, vecAnchor, matFrame, fDistance, fLimit, nullptr, pGenerator);
                OrlVec3 vecPosition(-1.0f, -1.0f, -1.0f);
                EXPECT_EQ(m_cParent.ComputeAnchorPosition(fPercent, 0.0f, vecPosition, pGenerator), bAnchor)
                    << fPercent << (pGenerator != nullptr ? " masked" : "") << (bValid ? "" : " invalid");
                // The position is compared only where the anchor succeeded. On a refusal, only the
                // answer has to agree.
                if (bAnchor)
                {
                    EXPECT_EQ(std::memcmp(&vecPosition, &vecAnchor, sizeof(OrlVec3)), 0) << fPercent;
                }
            }
        }
    }
    // The cases did meet a spot that the mask keeps and one that it rejects.
    m_cParent.m_bValidPosition.store(true);
    OrlVec3 vecPosition;
    EXPECT_TRUE(m_cParent.ComputeAnchorPosition(0.3f, 0.0f, vecPosition, &m_cGenerator));
    // Percent 0.6 is height 24, above the mask's 20. The same spot without the generator succeeds,
    // so the mask alone rejects it.
    EXPECT_FALSE(m_cParent.ComputeAnchorPosition(0.6f, 0.0f, vecPosition, &m_cGenerator));
    EXPECT_TRUE(m_cParent.ComputeAnchorPosition(0.6f, 0.0f, vecPosition, nullptr));
}
} // namespace
