#include "scene/WindVfx.h"

#include "geometry/SBranchWindData.h"
#include "scene/CWindStateMgr.h"
#include "scene/WindUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// A ticked effects manager: wind along +X at strength 0.6, every table ramping with strength; fronds
// ripple by the point's own offset alone unless fFrondRipple is below 1; branch levels bend by the wind
// with fFlexibility at full strength.
Dravolith::CWindStateMgr Manager(float fFrondRipple = 1.0f, float fFlexibility = 0.2f)
{
    Dravolith::CWindStateMgr cMgr(Dravolith::VFX);
    cMgr.SetSeed(5);
    cMgr.GustEnable(false);
    Dravolith::CWindStateMgr::SConfigVfx sConfig;
    for (int k = 0; k < Dravolith::CWindStateMgr::c_nVfxTable; ++k)
    {
        const float f = static_cast<float>(k) / 99.0f;
        for (auto& sLevel : sConfig.m_asLevels)
        {
            sLevel.Frequency[k] = f;
            sLevel.Bend[k] = 0.5f * f;
            sLevel.Turbulence[k] = 0.3f * f;
            sLevel.Flexibility[k] = fFlexibility * f;
        }
        for (auto& sLeaf : sConfig.m_asLeaf)
        {
            sLeaf.Bend[k] = f;
            sLeaf.TurbulenceAmount[k] = f;
            sLeaf.FlutterAmount[k] = f;
            sLeaf.FlutterFrequency[k] = f;
        }
        sConfig.m_sFrond.Bend[k] = f;
        sConfig.m_sFrond.TurbulenceAmount[k] = f;
    }
    sConfig.m_sFrond.Ripple = fFrondRipple;
    sConfig.m_asLevels[0].Independence = 0.1f;
    for (float& f : sConfig.MaxBranchLength)
        f = 4.0f;
    sConfig.GlobalHeight = 10.0f;
    cMgr.Configure(sConfig);
    cMgr.ForceStrength(0.6f);
    cMgr.Tick(0.0f, true);
    cMgr.Tick(1.5f, true);
    return cMgr;
}

SWindInputVfx Branch(const OrlVec3& vecPosition)
{
    SWindInputVfx s;
    s.SetBlock(Manager());
    s.m_vecPosition = vecPosition;
    s.m_fGeometryType = 1.0f;
    // Level 1 from the base, level 2 two units up, pointing +Z, weights 1.
    s.m_afBranchWind[0] = PackArbitraryVector(OrlVec3(0.0f, 0.0f, 0.1f));
    s.m_afBranchWind[1] = PackArbitraryVector(OrlVec3(0.0f, 0.0f, 2.0f));
    s.m_afBranchWind[4] = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
    s.m_afBranchWind[5] = PackNormalizedFloat(OrlVec3(1.0f, 0.0f, 0.0f));
    s.m_afBranchWind[8] = 1.0f;
    s.m_afBranchWind[9] = 1.0f;
    return s;
}

bool Finite(const OrlVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Moves four points at once through sMemo, carried from the quad before, and each alone from a fresh
// memo: the same position, normal and tangent bit for bit.
void ExpectQuadMovesAsOneByOne(const SWindInputVfx (&asIn)[4], SWindMemoVfx& sMemo)
{
    SWindInputVfx asQuad[4];
    for (int l = 0; l < 4; ++l)
        asQuad[l] = asIn[l];
    asQuad[0].m_sMemo = sMemo;
    WindVfx4(asQuad);
    sMemo = asQuad[0].m_sMemo;
    for (int l = 0; l < 4; ++l)
    {
        SWindInputVfx sAlone = asIn[l];
        sAlone.m_sMemo = SWindMemoVfx();
        WindVfx(sAlone);
        SCOPED_TRACE(testing::Message() << "lane " << l);
        EXPECT_EQ(0, std::memcmp(&sAlone.m_vecPosition, &asQuad[l].m_vecPosition, sizeof(OrlVec3)));
        EXPECT_EQ(0, std::memcmp(&sAlone.m_vecNormal, &asQuad[l].m_vecNormal, sizeof(OrlVec3)));
        EXPECT_EQ(0, std::memcmp(&sAlone.m_vecTangent, &asQuad[l].m_vecTangent, sizeof(OrlVec3)));
    }
}
} // namespace

TEST(WindVfx, NoWindTypeKeepsEverything)
{
    SWindInputVfx s = Branch(OrlVec3(1, 2, 3));
    s.m_fGeometryType = 0.0f;
    WindVfx(s);
    EXPECT_EQ(s.m_vecPosition, OrlVec3(1, 2, 3));
    EXPECT_EQ(s.m_vecNormal, OrlVec3(0, 0, 1));
}

TEST(WindVfx, BranchesBendWithTheWindAndKeepTheirFrames)
{
    SWindInputVfx s = Branch(OrlVec3(0.5f, 0.0f, 5.0f));
    WindVfx(s);
    ASSERT_TRUE(Finite(s.m_vecPosition));
    EXPECT_GT((s.m_vecPosition - OrlVec3(0.5f, 0.0f, 5.0f)).Length(), 1e-3f);
    // Rotations keep the frame vectors unit length.
    EXPECT_NEAR(s.m_vecNormal.Length(), 1.0f, 1e-4f);
    EXPECT_NEAR(s.m_vecTangent.Length(), 1.0f, 1e-4f);
}

TEST(WindVfx, TrunkMotionNeedsAPointAboveTheStartHeight)
{
    // No branch weights: only the trunk moves points.
    SWindInputVfx s = Branch(OrlVec3(0.0f, 0.0f, 0.0f));
    for (int k = 8; k < 12; ++k)
        s.m_afBranchWind[k] = 0.0f;
    SWindInputVfx sOrigin = s;
    WindVfx(sOrigin);
    EXPECT_EQ(sOrigin.m_vecPosition, OrlVec3(0, 0, 0));
    // Start height 0.1 of a 10-unit tree: 1 unit.
    SWindInputVfx sLow = s;
    sLow.m_vecPosition = OrlVec3(0.3f, 0.0f, 0.5f);
    WindVfx(sLow);
    EXPECT_NEAR((sLow.m_vecPosition - OrlVec3(0.3f, 0.0f, 0.5f)).Length(), 0.0f, 1e-6f);
    SWindInputVfx sHigh = s;
    sHigh.m_vecPosition = OrlVec3(0.3f, 0.0f, 8.0f);
    WindVfx(sHigh);
    EXPECT_GT((sHigh.m_vecPosition - OrlVec3(0.3f, 0.0f, 8.0f)).Length(), 1e-3f);
    // The trunk keeps the distance from the base.
    EXPECT_NEAR(sHigh.m_vecPosition.Length(), OrlVec3(0.3f, 0.0f, 8.0f).Length(), 1e-4f);
}

TEST(WindVfx, UnwrittenBranchLengthsAndRoundedDirectionsGiveNumbers)
{
    SWindInputVfx s = Branch(OrlVec3(0.5f, 0.0f, 5.0f));
    // The model has not written its branch lengths yet.
    for (int k = 8; k < 12; ++k)
        s.m_afBlock[k] = 0.0f;
    // A wind direction rounded just past unit length.
    s.m_afBlock[0] = 0.0f;
    s.m_afBlock[2] = 1.0000001f;
    WindVfx(s);
    EXPECT_TRUE(Finite(s.m_vecPosition));
    EXPECT_TRUE(Finite(s.m_vecNormal));
}

TEST(WindVfx, LeavesAndFrondsStayNearTheirAnchors)
{
    SWindInputVfx sLeaf = Branch(OrlVec3(0.0f, 0.0f, 5.0f));
    sLeaf.m_fGeometryType = 3.0f;
    sLeaf.m_vecAnchor = OrlVec3(0.0f, 0.0f, 5.0f);
    sLeaf.m_afExtras[0] = 0.5f;
    sLeaf.m_afExtras[1] = PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.0f));
    SWindInputVfx sAnchorOnly = sLeaf;
    const OrlVec3 vecMovedAnchor = WindBranchVfx(sAnchorOnly, sLeaf.m_vecAnchor);
    // A vertex at its anchor stays at the moved anchor.
    WindVfx(sLeaf);
    EXPECT_NEAR((sLeaf.m_vecPosition - vecMovedAnchor).Length(), 0.0f, 1e-5f);
    // A vertex off its anchor keeps its distance.
    SWindInputVfx sTip = sLeaf;
    sTip.m_vecPosition = OrlVec3(0.0f, 0.5f, 5.0f);
    sTip.m_vecAnchor = OrlVec3(0.0f, 0.0f, 5.0f);
    WindVfx(sTip);
    EXPECT_NEAR((sTip.m_vecPosition - vecMovedAnchor).Length(), 0.5f, 1e-4f);

    SWindInputVfx sFrond = Branch(OrlVec3(0.0f, 0.0f, 5.0005f));
    sFrond.m_fGeometryType = 2.0f;
    sFrond.m_vecAnchor = OrlVec3(0.0f, 0.0f, 5.0f);
    sFrond.m_afExtras[1] = 1.0f;
    SWindInputVfx sBranchOnly = sFrond;
    sBranchOnly.m_fGeometryType = 1.0f;
    WindVfx(sFrond);
    WindVfx(sBranchOnly);
    // Within 0.001 of the anchor no frond motion: the branch motion alone.
    EXPECT_EQ(sFrond.m_vecPosition, sBranchOnly.m_vecPosition);
}

TEST(WindVfx, TheSameInputGivesTheSameOutputOnAnyThread)
{
    std::vector<SWindInputVfx> vInputs;
    for (int i = 0; i < 64; ++i)
        vInputs.push_back(Branch(OrlVec3(0.1f * i, 0.05f * i, 0.2f * i)));
    std::vector<OrlVec3> vHere;
    for (SWindInputVfx s : vInputs)
    {
        WindVfx(s);
        vHere.push_back(s.m_vecPosition);
    }
    std::vector<OrlVec3> vThere(vInputs.size());
    std::thread cWorker(
        [&]
        {
            for (std::size_t i = vInputs.size(); i-- > 0;)
            {
                SWindInputVfx s = vInputs[i];
                WindVfx(s);
                vThere[i] = s.m_vecPosition;
            }
        });
    cWorker.join();
    EXPECT_EQ(vHere, vThere);
}

// What one record works out for a point and keeps for the next must never leak into a point whose values
// differ: a run of mixed points through one reused record moves every point, normal and tangent exactly
// as a fresh record does. Each point changes one shared value of the point before (its position, anchor,
// a frond's packed direction, its first branch level, a leaf's extras, the block itself) or none.
TEST(WindVfx, AReusedRecordMovesEveryPointAsAFreshOne)
{
    const Dravolith::CWindStateMgr cCalm = []
    {
        Dravolith::CWindStateMgr cMgr = Manager(0.5f);
        cMgr.ForceStrength(0.2f);
        cMgr.Tick(2.0f, true);
        return cMgr;
    }();
    std::vector<SWindInputVfx> vInputs;
    const Dravolith::CWindStateMgr cWindy = Manager(0.5f);
    SWindInputVfx s = Branch(OrlVec3(0.3f, 0.1f, 4.0f));
    s.SetBlock(cWindy);
    for (int i = 0; i < 96; ++i)
    {
        const float f = static_cast<float>(i);
        s.m_vecNormal = OrlVec3(0.0f, 0.6f, 0.8f);
        s.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        switch (i % 8)
        {
            case 0: // the kind of point
                s.m_fGeometryType = static_cast<float>(1 + (i / 8) % 6);
                s.m_vecAnchor = OrlVec3(0.2f, 0.1f, 3.0f + 0.01f * f);
                s.m_afExtras[0] = PackNormalizedFloat(OrlVec3(1.0f, 0.5f, 0.2f));
                s.m_afExtras[1] = 0.7f;
                break;
            case 1: // only the position
                s.m_vecPosition = s.m_vecPosition + OrlVec3(0.05f, -0.02f, 0.1f);
                break;
            case 2: // the anchor
                s.m_vecAnchor = s.m_vecAnchor + OrlVec3(0.0f, 0.02f, 0.0f);
                break;
            case 3: // a frond's direction, a leaf's amplitude
                s.m_afExtras[0] = PackNormalizedFloat(OrlVec3(0.1f * f, 1.0f, 0.3f));
                break;
            case 4: // the first branch level
                s.m_afBranchWind[0] = PackArbitraryVector(OrlVec3(0.01f * f, 0.0f, 0.1f));
                break;
            case 5: // a leaf's direction and offset, a frond's weight
                s.m_afExtras[1] = PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.01f * f));
                s.m_afExtras[3] = 0.02f * f;
                break;
            case 6: // the block
                s.SetBlock(i % 16 == 6 ? cCalm : cWindy);
                break;
            default: // nothing
                break;
        }
        vInputs.push_back(s);
    }
    SWindInputVfx sReused = vInputs.front();
    for (std::size_t i = 0; i < vInputs.size(); ++i)
    {
        SWindInputVfx sFresh = vInputs[i];
        sFresh.m_sMemo = SWindMemoVfx();
        WindVfx(sFresh);
        const SWindMemoVfx sKept = sReused.m_sMemo;
        sReused = vInputs[i];
        sReused.m_sMemo = sKept;
        WindVfx(sReused);
        SCOPED_TRACE(i);
        EXPECT_EQ(0, std::memcmp(&sFresh.m_vecPosition, &sReused.m_vecPosition, sizeof(OrlVec3)));
        EXPECT_EQ(0, std::memcmp(&sFresh.m_vecNormal, &sReused.m_vecNormal, sizeof(OrlVec3)));
        EXPECT_EQ(0, std::memcmp(&sFresh.m_vecTangent, &sReused.m_vecTangent, sizeof(OrlVec3)));
    }
}

// The levels' unpacked values are kept level by level, apart from the chain they make: a reused record
// must still give every point of a run the results of a fresh one when one level's packed values or
// weight change at a time, when a level starts or stops weighing something, when a level sits where the
// one below it does (it is then skipped) and when a level comes back to values it had before.
TEST(WindVfx, AReusedRecordFollowsEachBranchLevelOnItsOwn)
{
    struct SChange
    {
        int m_nValue;
        float m_fValue;
    };
    const float fLevel3 = PackArbitraryVector(OrlVec3(0.5f, 0.2f, 3.0f));
    const float fLevel4 = PackArbitraryVector(OrlVec3(0.7f, 0.3f, 3.5f));
    const float fLevel2 = PackArbitraryVector(OrlVec3(0.0f, 0.0f, 2.0f));
    const SChange asChanges[] = {
        {2, fLevel3},                                         // level 3's position, weighing nothing
        {10, 0.8f},                                           // level 3 weighs
        {6, PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.5f))},  // level 3's direction
        {3, fLevel4},                                         // level 4's position, weighing nothing
        {11, 0.5f},                                           // level 4 weighs
        {7, PackNormalizedFloat(OrlVec3(1.0f, 1.0f, 0.0f))},  // level 4's direction
        {1, PackArbitraryVector(OrlVec3(0.1f, 0.0f, 2.5f))},  // level 2's position
        {2, PackArbitraryVector(OrlVec3(0.1f, 0.0f, 2.5f))},  // level 3 where level 2 is
        {5, PackNormalizedFloat(OrlVec3(0.5f, 0.0f, 1.0f))},  // level 2's direction
        {1, fLevel2},                                         // level 2 back where it was
        {2, fLevel3},                                         // level 3 back where it was
        {9, 0.0f},                                            // level 2 weighs nothing
        {0, PackArbitraryVector(OrlVec3(0.05f, 0.0f, 0.1f))}, // the trunk's base
        {4, PackNormalizedFloat(OrlVec3(0.1f, 0.0f, 1.0f))},  // the trunk's direction
        {9, 1.5f},                                            // level 2 weighs again
        {10, 0.0f},                                           // level 3 stops weighing
        {3, PackArbitraryVector(OrlVec3(0.1f, 0.0f, 2.5f))},  // level 4 where level 3 was
        {8, 0.0f},                                            // the trunk weighs nothing
        {11, 0.0f},                                           // nor level 4
        {8, 1.0f},                                            // the trunk weighs again
    };
    std::vector<SWindInputVfx> vInputs;
    SWindInputVfx s = Branch(OrlVec3(0.3f, 0.1f, 4.0f));
    for (const SChange& sChange : asChanges)
    {
        s.m_afBranchWind[sChange.m_nValue] = sChange.m_fValue;
        // A branch point and a leaf point after each change.
        for (const float fType : {1.0f, 3.0f})
        {
            s.m_fGeometryType = fType;
            s.m_vecAnchor = OrlVec3(0.2f, 0.1f, 3.0f);
            s.m_vecNormal = OrlVec3(0.0f, 0.6f, 0.8f);
            s.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            s.m_afExtras[0] = 0.7f;
            s.m_afExtras[1] = PackNormalizedFloat(OrlVec3(1.0f, 0.5f, 0.2f));
            vInputs.push_back(s);
        }
    }
    SWindMemoVfx sKept;
    for (std::size_t i = 0; i < vInputs.size(); ++i)
    {
        SWindInputVfx sFresh = vInputs[i];
        WindVfx(sFresh);
        SWindInputVfx sReused = vInputs[i];
        sReused.m_sMemo = sKept;
        WindVfx(sReused);
        sKept = sReused.m_sMemo;
        SCOPED_TRACE(i);
        ASSERT_TRUE(Finite(sFresh.m_vecPosition));
        EXPECT_EQ(0, std::memcmp(&sFresh.m_vecPosition, &sReused.m_vecPosition, sizeof(OrlVec3)));
        EXPECT_EQ(0, std::memcmp(&sFresh.m_vecNormal, &sReused.m_vecNormal, sizeof(OrlVec3)));
        EXPECT_EQ(0, std::memcmp(&sFresh.m_vecTangent, &sReused.m_vecTangent, sizeof(OrlVec3)));
    }
}

// A level that sits where the level below it does is skipped, so it moves points as a level weighing
// nothing does; that holds whether the level below weighs something or not (the level below must still
// be unpacked to be compared), and for the last level as for a middle one.
TEST(WindVfx, ALevelWhereTheOneBelowItIsMovesNothing)
{
    struct SCase
    {
        const char* m_pcName;
        float m_fWeight3;
        float m_fWeight4;
        // The level whose position is set to its lower neighbour's, and whose weight is then zeroed.
        int m_nLevel;
    };
    const SCase asCases[] = {
        {"the third level on the second", 0.8f, 0.0f, 3},
        {"the fourth level on a weighing third", 0.8f, 0.5f, 4},
        {"the fourth level on a weightless third", 0.0f, 0.5f, 4},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pcName);
        SWindInputVfx s = Branch(OrlVec3(0.3f, 0.1f, 4.0f));
        s.m_afBranchWind[2] = PackArbitraryVector(OrlVec3(0.5f, 0.2f, 3.0f));
        s.m_afBranchWind[3] = PackArbitraryVector(OrlVec3(0.7f, 0.3f, 3.5f));
        s.m_afBranchWind[6] = PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.5f));
        s.m_afBranchWind[7] = PackNormalizedFloat(OrlVec3(1.0f, 1.0f, 0.0f));
        s.m_afBranchWind[10] = sCase.m_fWeight3;
        s.m_afBranchWind[11] = sCase.m_fWeight4;
        s.m_vecNormal = OrlVec3(0.0f, 0.6f, 0.8f);
        s.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        // Where it lies apart, the level moves the point.
        SWindInputVfx sApart = s;
        SWindInputVfx sApartWeightless = s;
        sApartWeightless.m_afBranchWind[7 + sCase.m_nLevel] = 0.0f;
        WindVfx(sApart);
        WindVfx(sApartWeightless);
        EXPECT_FALSE(sApart.m_vecPosition == sApartWeightless.m_vecPosition);
        s.m_afBranchWind[sCase.m_nLevel - 1] = s.m_afBranchWind[sCase.m_nLevel - 2];
        SWindInputVfx sWeightless = s;
        sWeightless.m_afBranchWind[7 + sCase.m_nLevel] = 0.0f;
        WindVfx(s);
        WindVfx(sWeightless);
        ASSERT_TRUE(Finite(s.m_vecPosition));
        EXPECT_EQ(0, std::memcmp(&s.m_vecPosition, &sWeightless.m_vecPosition, sizeof(OrlVec3)));
        EXPECT_EQ(0, std::memcmp(&s.m_vecNormal, &sWeightless.m_vecNormal, sizeof(OrlVec3)));
    }
}

// Four points moved side by side must have the bits of moving each on its own, whatever mix the four are:
// kinds of point (none, branch, frond, leaves of both groups, an odd kind), chains taking different
// levels or the same, the point's own level weighing or not, points at the base, fast or simplex noise,
// blocks that differ, repeated values (which the memo then serves) and values that are not numbers. The
// quads run through one reused array, so the first record's memo is carried from quad to quad as an export
// carries it.
TEST(WindVfx, FourPointsAtOnceMoveAsOneByOne)
{
    // On a processor with AVX2 the four-point evaluation runs its AVX2 build and the one-point evaluation
    // the plain build of the same motions, so this also holds the two builds to the same bits (the
    // four-point noise that both take is held to the one-point noise in WindUtilitiesTest).
    const Dravolith::CWindStateMgr cWindy = Manager(0.5f);
    // Without flexibility a level's noise point is the level's alone, the same in every lane.
    const Dravolith::CWindStateMgr cStiff = Manager(0.5f, 0.0f);
    const Dravolith::CWindStateMgr cCalm = []
    {
        Dravolith::CWindStateMgr cMgr = Manager(0.5f);
        cMgr.ForceStrength(0.2f);
        cMgr.Tick(2.0f, true);
        return cMgr;
    }();
    std::uint32_t u = 7u;
    const auto fnNext = [&u](float fLow, float fHigh)
    {
        u = u * 1664525u + 1013904223u;
        return fLow + (fHigh - fLow) * static_cast<float>(u >> 8) / 16777216.0f;
    };
    const auto fnPick = [&u](std::uint32_t n)
    {
        u = u * 1664525u + 1013904223u;
        return (u >> 16) % n;
    };
    const float afTypes[] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 2.5f};
    SWindInputVfx sBase = Branch(OrlVec3(0.0f, 0.0f, 0.0f));
    sBase.SetBlock(cWindy);
    SWindInputVfx asQuad[4] = {sBase, sBase, sBase, sBase};
    SWindInputVfx sPrevious = sBase;
    for (int nQuad = 0; nQuad < 3000; ++nQuad)
    {
        // Most quads share nothing; some repeat a point's values, change the block or the noise, or feed
        // odd values.
        const std::uint32_t nMix = fnPick(16);
        // Stiff quads switch between the noises from one quad to the next.
        const bool bStiff = nQuad % 100 >= 80;
        const bool bFast = bStiff ? nQuad % 2 == 0 : nQuad % 500 >= 450;
        SWindInputVfx asIn[4];
        for (int l = 0; l < 4; ++l)
        {
            SWindInputVfx s = sBase;
            if (bStiff)
                s.SetBlock(cStiff);
            s.m_bFastNoise = bFast;
            if (nMix == 1 && l > 0)
            {
                s = sPrevious;
                s.m_vecPosition = s.m_vecPosition + OrlVec3(0.01f, 0.02f, 0.03f);
            }
            else
            {
                s.m_fGeometryType = nMix == 2 ? afTypes[fnPick(9)] : afTypes[1 + fnPick(6)];
                s.m_vecPosition = OrlVec3(fnNext(-3, 3), fnNext(-3, 3), fnNext(0, 10));
                s.m_vecAnchor = s.m_vecPosition + OrlVec3(fnNext(-0.3f, 0.3f), 0.1f, fnNext(-0.3f, 0.3f));
                s.m_vecNormal = OrlVec3(0.0f, 0.6f, 0.8f);
                s.m_vecBinormal = OrlVec3(fnNext(-1, 1), 1.0f, 0.0f);
                s.m_vecTangent = OrlVec3(1.0f, 0.0f, fnNext(-1, 1));
                std::fill(s.m_afBranchWind, s.m_afBranchWind + 12, 0.0f);
                s.m_afBranchWind[0] = PackArbitraryVector(OrlVec3(0.0f, 0.0f, 0.1f));
                s.m_afBranchWind[4] = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
                s.m_afBranchWind[8] = fnNext(0.5f, 4.0f);
                // Up to three more levels, each weighing or not, some on the level below.
                const std::uint32_t nLevels = nMix == 3 ? fnPick(4) : (nMix == 4 ? 3u : 1u);
                for (std::uint32_t k = 1; k <= nLevels; ++k)
                {
                    s.m_afBranchWind[k] = PackArbitraryVector(
                        OrlVec3(fnNext(-1, 1), fnNext(-1, 1), 1.0f + static_cast<float>(k)));
                    s.m_afBranchWind[4 + k] = PackNormalizedFloat(OrlVec3(1.0f, fnNext(-1, 1), 0.2f));
                    s.m_afBranchWind[8 + k] = fnPick(5) == 0 && nMix >= 3 ? 0.0f : fnNext(0.5f, 4.0f);
                    if (nMix == 4 && fnPick(4) == 0)
                        s.m_afBranchWind[k] = s.m_afBranchWind[k - 1];
                }
                // Packed level values that no packing gives, unpacked side by side as one by one.
                if (nMix == 9)
                {
                    const float afOdd[] = {0.0f,
                                           -0.0f,
                                           -12.75f,
                                           3.0e7f,
                                           1.0e-30f,
                                           8388607.5f,
                                           1.0e20f,
                                           std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity()};
                    s.m_afBranchWind[fnPick(2) == 0 ? 1 : 5] = afOdd[fnPick(9)];
                }
                s.m_afExtras[0] =
                    s.m_fGeometryType == 2.0f ? PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.0f)) : 0.5f;
                s.m_afExtras[1] =
                    s.m_fGeometryType == 2.0f ? fnNext(0, 1) : PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.0f));
                s.m_afExtras[3] = fnNext(0, 1);
            }
            if (nMix == 5 && fnPick(2) == 0)
                s.m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
            if (nMix == 6 && l == 2)
                s.SetBlock(cCalm);
            if (nMix == 7 && fnPick(2) == 0)
                s.m_vecPosition.x = std::numeric_limits<float>::quiet_NaN();
            if (nMix == 8 && l == 1)
                s.m_vecPosition.z = 3.0e7f;
            asIn[l] = s;
            sPrevious = s;
        }
        for (int l = 0; l < 4; ++l)
        {
            const SWindMemoVfx sKept = asQuad[l].m_sMemo;
            asQuad[l] = asIn[l];
            asQuad[l].m_sMemo = sKept;
        }
        WindVfx4(asQuad);
        for (int l = 0; l < 4; ++l)
        {
            SWindInputVfx sAlone = asIn[l];
            sAlone.m_sMemo = SWindMemoVfx();
            WindVfx(sAlone);
            SCOPED_TRACE(testing::Message() << "quad " << nQuad << " lane " << l << " mix " << nMix);
            ASSERT_EQ(0, std::memcmp(&sAlone.m_vecPosition, &asQuad[l].m_vecPosition, sizeof(OrlVec3)));
            ASSERT_EQ(0, std::memcmp(&sAlone.m_vecNormal, &asQuad[l].m_vecNormal, sizeof(OrlVec3)));
            ASSERT_EQ(0, std::memcmp(&sAlone.m_vecBinormal, &asQuad[l].m_vecBinormal, sizeof(OrlVec3)));
            ASSERT_EQ(0, std::memcmp(&sAlone.m_vecTangent, &asQuad[l].m_vecTangent, sizeof(OrlVec3)));
        }
    }
}

TEST(WindVfx, FourPointsOfWhichOneTakesOtherSharedValuesMoveAsOneByOne)
{
    // One record of four differs from the others (and from what the memo holds) in one value of its block,
    // instance or noise switches: the quad must not take the memo's trunk for it, whichever lane it is in.
    struct SCase
    {
        const char* m_szWhat;
        void (*m_fnChange)(SWindInputVfx&);
    };
    const SCase asCases[] = {
        {"wind direction", [](SWindInputVfx& s) { s.m_afBlock[0] += 0.25f; }},
        {"inverse height", [](SWindInputVfx& s) { s.m_afBlock[4] *= 0.5f; }},
        {"trunk offset", [](SWindInputVfx& s) { s.m_afBlock[12] += 3.0f; }},
        {"second leaf group bend", [](SWindInputVfx& s) { s.m_afBlock[79] += 0.5f; }},
        {"last leaf flutter", [](SWindInputVfx& s) { s.m_afBlock[81] += 0.5f; }},
        {"instance position", [](SWindInputVfx& s) { s.m_afInstance[1] += 7.0f; }},
        {"instance fourth value", [](SWindInputVfx& s) { s.m_afInstance[3] = 1.0f; }},
        {"instance noise scale", [](SWindInputVfx& s) { s.m_fInstanceNoiseScale = 2.0f; }},
        {"fast noise", [](SWindInputVfx& s) { s.m_bFastNoise = true; }},
    };
    const float afTypes[4] = {1.0f, 4.0f, 2.0f, 6.0f};
    const auto fnQuad = [&afTypes](int nQuad, SWindInputVfx(&as)[4])
    {
        for (int l = 0; l < 4; ++l)
        {
            SWindInputVfx& s = as[l];
            const float f = static_cast<float>(4 * nQuad + l);
            s = Branch(OrlVec3(0.3f * f - 1.0f, 0.2f, 1.0f + 0.5f * f));
            s.m_fGeometryType = afTypes[l];
            // The two leaves share their anchor and values in every quad: the second may take the first's
            // turn from the memo only while their blocks agree.
            s.m_vecAnchor =
                l % 2 == 1 ? OrlVec3(0.5f, 0.2f, 3.0f) : s.m_vecPosition + OrlVec3(0.1f, 0.1f, 0.2f);
            s.m_afBranchWind[1] = PackArbitraryVector(OrlVec3(0.1f * f, -0.05f * f, 2.0f));
            s.m_afExtras[0] = l == 2 ? PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.0f)) : 0.5f;
            s.m_afExtras[1] = l == 2 ? 0.7f : PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.0f));
            s.m_afExtras[3] = 0.25f;
            const float afInstance[4] = {1.0f, 2.0f, 3.0f, 0.0f};
            std::copy(afInstance, afInstance + 4, s.m_afInstance);
            s.m_fInstanceNoiseScale = 0.5f;
        }
    };
    for (const SCase& sCase : asCases)
    {
        for (int nOdd = 0; nOdd < 4; ++nOdd)
        {
            SCOPED_TRACE(testing::Message() << sCase.m_szWhat << ", lane " << nOdd);
            SWindMemoVfx sMemo;
            // A plain quad, one with the odd record, a plain one again: the memo carried from one to the next.
            for (int nQuad = 0; nQuad < 3; ++nQuad)
            {
                SWindInputVfx asIn[4];
                fnQuad(nQuad, asIn);
                if (nQuad == 1)
                    sCase.m_fnChange(asIn[nOdd]);
                SCOPED_TRACE(testing::Message() << "quad " << nQuad);
                ExpectQuadMovesAsOneByOne(asIn, sMemo);
            }
        }
    }
}

TEST(WindVfx, FourPointsSharingOnePartOfALevelMoveAsOneByOne)
{
    // Level 2 of four points on different chains shares its packed position, its packed direction, both or
    // neither; the quads follow one another through one memo, and a last quad (with a point that does not
    // move) goes one by one through what the others left in it.
    struct SCase
    {
        bool m_bSamePosition;
        bool m_bSameDirection;
    };
    const SCase asCases[] = {{false, true}, {true, false}, {true, true},  {false, false},
                             {false, true}, {true, false}, {false, true}, {true, true}};
    SWindMemoVfx sMemo;
    const auto fnCheck = [&sMemo](const SWindInputVfx(&asIn)[4]) { ExpectQuadMovesAsOneByOne(asIn, sMemo); };
    SWindInputVfx asIn[4];
    for (std::size_t n = 0; n < std::size(asCases); ++n)
    {
        const SCase& sCase = asCases[n];
        SCOPED_TRACE(testing::Message() << "quad " << n << ": same position " << sCase.m_bSamePosition
                                        << ", same direction " << sCase.m_bSameDirection);
        for (int l = 0; l < 4; ++l)
        {
            const float f = static_cast<float>(l) + 0.37f * static_cast<float>(n);
            SWindInputVfx& s = asIn[l];
            s = Branch(OrlVec3(0.4f * f - 1.0f, 0.3f, 2.0f + 0.6f * f));
            s.m_afBranchWind[8] = 1.0f + 0.25f * static_cast<float>(l);
            const float fPosition = sCase.m_bSamePosition ? 0.5f * static_cast<float>(n) : f;
            const float fDirection = sCase.m_bSameDirection ? 0.1f * static_cast<float>(n) : 0.2f * f;
            s.m_afBranchWind[1] = PackArbitraryVector(OrlVec3(0.1f * fPosition, -0.2f, 2.0f));
            s.m_afBranchWind[5] = PackNormalizedFloat(OrlVec3(1.0f, fDirection, 0.2f));
        }
        fnCheck(asIn);
    }
    // One point that does not move sends the quad one by one through the memo.
    asIn[1].m_fGeometryType = 0.0f;
    for (int l = 0; l < 4; ++l)
        if (l != 1)
            asIn[l].m_afBranchWind[1] = asIn[0].m_afBranchWind[1];
    fnCheck(asIn);
}
