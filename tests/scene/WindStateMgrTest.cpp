/*
 * Drives a CWindStateMgr through absolute times given to Tick and checks the strength, gust,
 * direction and block of shader floats that come out. Each Tick works on the step since the time
 * before it, so the order and values of the ticks in a test decide its expected numbers. Tables
 * that ramp with strength turn those numbers into short sums. Tests that need exact strengths
 * switch gusts off first, and the seed is fixed where gusts matter. Block positions are plain
 * float indices and differ between the modes.
 */
#include "scene/CWindStateMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using Dravolith::CWindStateMgr;

// Copies the block so that later ticks cannot change what a test compares. A null block, as the
// off mode gives, becomes an empty vector. The caller must pass the count of the manager's own
// mode, since nothing here checks it.
std::vector<float> Block(const CWindStateMgr& cMgr, int nCount)
{
    const float* p = cMgr.GetShaderConstants();
    return p != nullptr ? std::vector<float>(p, p + nCount) : std::vector<float>();
}

// An effects manager whose tables ramp with strength: entry k of every table is k (Bend capped at 1 in
// the block).
CWindStateMgr RampedVfx()
{
    CWindStateMgr cMgr(CWindStateMgr::c_nModeVfx);
    cMgr.SetSeed(7);
    CWindStateMgr::SConfigVfx sConfig;
    // Each level gets the same ramp, so a table value read back depends on the strength alone and
    // not on the level it came from.
    for (auto& sLevel : sConfig.m_asLevels)
        for (int k = 0; k < CWindStateMgr::c_nVfxTable; ++k)
        {
            sLevel.Frequency[k] = static_cast<float>(k);
            sLevel.Turbulence[k] = static_cast<float>(k);
        }
    // These two come back in the block: the branch length unchanged at index 8, the height as its
    // reciprocal, 1 / 10 = 0.1, at index 4.
    sConfig.MaxBranchLength[0] = 3.0f;
    sConfig.GlobalHeight = 10.0f;
    cMgr.Configure(sConfig);
    return cMgr;
}
} // namespace

TEST(WindStateMgr, ModesOutsideTheRangeAreOff)
{
    struct SCase
    {
        int nMode;
        int nExpected;
    };
    // Covers both ends of the range and the first value beyond each: 10 and -1 must both end as 9.
    const SCase asCases[] = {{0, 0}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 9}, {-1, 9}};
    for (const SCase& sCase : asCases)
    {
        CWindStateMgr cMgr(sCase.nMode);
        EXPECT_EQ(cMgr.GetMode(), sCase.nExpected) << "constructed with " << sCase.nMode;
        // Starts in mode 8, so a result of 9 can only come from the SetMode call.
        CWindStateMgr cSwitched(8);
        cSwitched.SetMode(sCase.nMode);
        EXPECT_EQ(cSwitched.GetMode(), sCase.nExpected) << "switched to " << sCase.nMode;
    }
}

TEST(WindStateMgr, ResponseCurveEndsShortOfItsTargets)
{
    // The curve is symmetric about 0.5, so the two ends add up to 1. A blend that runs over -6 to
    // 6 therefore stops about 0.0025 short of its target.
    EXPECT_NEAR(Dravolith::WindSigmoid(-6.0f), 0.00247262f, 1e-8f);
    EXPECT_NEAR(Dravolith::WindSigmoid(6.0f), 0.99752736f, 1e-7f);

    CWindStateMgr cMgr = RampedVfx();
    cMgr.GustEnable(false);
    // Sets the time base before the strength changes, so the blend starts at time 0 and its
    // midpoint falls at 2.5.
    cMgr.Tick(0.0f, true);
    cMgr.SetStrength(1.0f);
    // Response 5 over a change of 1: the blend takes 5 seconds.
    cMgr.Tick(2.5f, true);
    EXPECT_NEAR(cMgr.GetCurrentStrength(), 0.5f, 1e-6f);
    cMgr.Tick(5.0f, true);
    EXPECT_NEAR(cMgr.GetCurrentStrength(), 0.99752736f, 1e-6f);
    cMgr.Tick(50.0f, true);
    EXPECT_NEAR(cMgr.GetCurrentStrength(), 0.99752736f, 1e-6f);
    // Equal to the blended value: nothing restarts.
    cMgr.SetStrength(cMgr.GetCurrentStrength());
    cMgr.Tick(51.0f, true);
    EXPECT_NEAR(cMgr.GetCurrentStrength(), 0.99752736f, 1e-6f);
}

TEST(WindStateMgr, TablesAreReadAtTheCurrentStrength)
{
    struct SCase
    {
        float m_fStrength;
        float m_fTurbulence;
    };
    // Entry k holds k; strength 1 reads the last entry with fraction 0.
    const SCase aCases[] = {{0.0f, 0.0f}, {1.0f, 99.0f}, {0.5f, 49.5f}, {0.25f, 24.75f}};
    for (const SCase& c : aCases)
    {
        CWindStateMgr cMgr = RampedVfx();
        cMgr.GustEnable(false);
        // Forcing the strength skips the blend, so a single tick already reads the tables at the
        // final value.
        cMgr.ForceStrength(c.m_fStrength);
        cMgr.Tick(1.0f, true);
        const float* pBlock = cMgr.GetShaderConstants();
        // The table position is strength times 99: 0.25 gives 24.75, three quarters of the way
        // from entry 24 to entry 25, which shows that neighbours are interpolated.
        EXPECT_NEAR(pBlock[4 * 4 + 1], c.m_fTurbulence, 1e-4f) << c.m_fStrength;
        EXPECT_FLOAT_EQ(pBlock[3], c.m_fStrength);
        EXPECT_FLOAT_EQ(pBlock[4], 0.1f);
        EXPECT_FLOAT_EQ(pBlock[8], 3.0f);
    }
}

TEST(WindStateMgr, OffsetsMoveAgainstTheWindByTheStepAndResetWithoutWind)
{
    CWindStateMgr cMgr = RampedVfx();
    cMgr.GustEnable(false);
    cMgr.ForceStrength(1.0f);
    // The first tick has step 0: nothing moves.
    cMgr.Tick(-3.0f, true);
    // A first tick at -3 leaves the time at 0, so the next one at 0.5 has a step of 0.5 and not
    // 3.5.
    EXPECT_EQ(cMgr.GetTime(), 0.0f);
    EXPECT_EQ(cMgr.GetShaderConstants()[12], 0.0f);
    cMgr.Tick(0.5f, true);
    // Direction (1, 0, 0), frequency 99 at full strength, step 0.5.
    EXPECT_FLOAT_EQ(cMgr.GetShaderConstants()[12], -49.5f);
    // Back in time: the offset moves back.
    cMgr.Tick(0.25f, true);
    EXPECT_FLOAT_EQ(cMgr.GetShaderConstants()[12], -24.75f);
    // A tick without wind writes neutral values and clears the offset, but still moves the time to
    // 1.0. The tick at 1.5 thus has a step of 0.5 and gives -49.5 from zero.
    cMgr.Tick(1.0f, false);
    const std::vector<float> vNoWind = Block(cMgr, CWindStateMgr::c_nVfxBlock);
    EXPECT_EQ(vNoWind[0], 1.0f);
    EXPECT_EQ(vNoWind[4], 1.0f);
    EXPECT_EQ(vNoWind[8], 1.0f);
    EXPECT_EQ(vNoWind[11], 1.0f);
    EXPECT_EQ(vNoWind[12], 0.0f);
    cMgr.Tick(1.5f, true);
    EXPECT_FLOAT_EQ(cMgr.GetShaderConstants()[12], -49.5f);
}

TEST(WindStateMgr, LegacyPhasesRunOnThroughDisabledTicks)
{
    CWindStateMgr cMgr(0);
    cMgr.SetSeed(3);
    CWindStateMgr::SConfigLegacy sConfig;
    for (float& f : sConfig.Osc[CWindStateMgr::SConfigLegacy::OSC_GLOBAL])
        f = 2.0f;
    sConfig.m_asLeaf[0].TwitchSharpness = 5.0f;
    for (float& f : sConfig.Osc[CWindStateMgr::SConfigLegacy::OSC_LEAF_1_TWITCH])
        f = 4.0f;
    cMgr.Configure(sConfig);
    cMgr.Tick(0.0f, true);
    cMgr.Tick(1.0f, true);
    EXPECT_FLOAT_EQ(cMgr.GetShaderConstants()[8], 2.0f);
    // Twitch sharpness 10 * 5 / 4.
    EXPECT_FLOAT_EQ(cMgr.GetShaderConstants()[40], 12.5f);
    cMgr.Tick(2.0f, false);
    EXPECT_EQ(cMgr.GetShaderConstants()[8], 0.0f);
    EXPECT_EQ(cMgr.GetShaderConstants()[10], 1.0f);
    // The phase was 2 before the disabled tick, which showed 0 without losing it. That tick took
    // up the second from 1 to 2 without adding to the phase, so this one adds 2 * 1 and gives 4,
    // not 6.
    cMgr.Tick(3.0f, true);
    EXPECT_FLOAT_EQ(cMgr.GetShaderConstants()[8], 4.0f);
}

TEST(WindStateMgr, ReversingTheDirectionPassesThroughTheOldDirectionThenZero)
{
    CWindStateMgr cMgr = RampedVfx();
    cMgr.Tick(0.0f, true);
    const float afBack[3] = {-1.0f, 0.0f, 0.0f};
    cMgr.SetDirection(afBack);
    // A reversal takes the whole response of 2.5 s; the midpoint is zero.
    cMgr.Tick(0.5f, true);
    // A fifth of the way through, x is still exactly 1, and at 2.0 it is exactly -1. The direction
    // keeps its full length on both sides of the midpoint instead of shrinking towards it.
    EXPECT_EQ(cMgr.GetDirection()[0], 1.0f);
    cMgr.Tick(1.25f, true);
    EXPECT_EQ(cMgr.GetDirection()[0], 0.0f);
    cMgr.Tick(2.0f, true);
    EXPECT_EQ(cMgr.GetDirection()[0], -1.0f);
}

TEST(WindStateMgr, StrengthAndGustsWorkBeforeAnyConfiguration)
{
    // Settings of the current mode's record apply: the legacy response of 5 s here.
    CWindStateMgr cMgr(2);
    cMgr.SetSeed(11);
    cMgr.GustSetFrequency(10.0f);
    cMgr.Tick(0.0f, true);
    cMgr.SetStrength(0.5f);
    cMgr.Tick(0.1f, true);
    EXPECT_GT(cMgr.GetGust(), 0.0f);
    EXPECT_LE(cMgr.GetCurrentStrength(), 1.0f);
    // The setter writes into the record of the current mode, yet it does not count as a
    // configuration.
    EXPECT_EQ(cMgr.GetConfigLegacy().m_sCommon.GustFrequency, 10.0f);
    EXPECT_FALSE(cMgr.IsConfigured());
}

TEST(WindStateMgr, GustsRepeatWithTheSeedAndCopiesTickAlike)
{
    // Takes the manager by value, so each run starts from the caller's untouched state, and the
    // same manager can serve for the runs below.
    auto fnRun = [](CWindStateMgr cMgr, std::vector<float>& vGusts)
    {
        for (int n = 0; n < 600; ++n)
        {
            cMgr.Tick(static_cast<float>(n) / 30.0f, true);
            vGusts.push_back(cMgr.GetGust());
        }
        return Block(cMgr, CWindStateMgr::c_nVfxBlock);
    };
    CWindStateMgr cMgr = RampedVfx();
    cMgr.GustSetFrequency(1.0f);
    cMgr.ForceStrength(0.3f);
    std::vector<float> vFirst;
    std::vector<float> vSecond;
    const std::vector<float> vBlockFirst = fnRun(cMgr, vFirst);
    // Begins in another mode, so the assignment has to carry over the mode, settings and seed for
    // the runs to agree.
    CWindStateMgr cCopy(0);
    cCopy = cMgr;
    const std::vector<float> vBlockSecond = fnRun(cCopy, vSecond);
    EXPECT_EQ(vFirst, vSecond);
    EXPECT_EQ(vBlockFirst, vBlockSecond);
    float fLargest = 0.0f;
    for (float f : vFirst)
    {
        fLargest = std::max(fLargest, f);
        // The base strength is 0.3, so a gust may add at most 0.7 before the sum passes 1.
        EXPECT_LE(f, 0.7f + 1e-6f);
    }
    // Without a real gust, the equal sequences above could be nothing but zeros.
    EXPECT_GT(fLargest, 0.1f);

    CWindStateMgr cOther = cMgr;
    cOther.SetSeed(12345);
    std::vector<float> vThird;
    fnRun(cOther, vThird);
    EXPECT_NE(vFirst, vThird);
}

TEST(WindStateMgr, ModeBlocksOffAndTheEngineWithoutGusts)
{
    CWindStateMgr cOff(CWindStateMgr::c_nModeOff);
    cOff.SetStrength(0.5f);
    cOff.Tick(0.0f, true);
    cOff.Tick(3.0f, true);
    EXPECT_EQ(cOff.GetShaderConstants(), nullptr);
    // The strength goes on blending in the off mode, although there is no block to show it.
    EXPECT_GT(cOff.GetCurrentStrength(), 0.0f);

    CWindStateMgr cEngine(CWindStateMgr::c_nModeEngine);
    cEngine.Configure(CWindStateMgr::SConfigLumberyard());
    // Asks for a gust at once, so the zero below shows that this mode ignores gusts rather than
    // that none was due yet.
    cEngine.GustImmediately();
    cEngine.ForceStrength(0.2f);
    cEngine.Tick(1.0f, true);
    EXPECT_EQ(cEngine.GetGust(), 0.0f);
    const std::vector<float> vBlock = Block(cEngine, CWindStateMgr::c_nLumberyardBlock);
    EXPECT_FLOAT_EQ(vBlock[3], 0.2f);
    EXPECT_FLOAT_EQ(vBlock[4], 1.0f);
    EXPECT_FLOAT_EQ(vBlock[5], 5.0f);
    EXPECT_FLOAT_EQ(vBlock[9], 1.0f / 50.0f);

    CWindStateMgr cSdk(CWindStateMgr::c_nModeSdk);
    cSdk.Tick(0.0f, false);
    const std::vector<float> vSdk = Block(cSdk, CWindStateMgr::c_nSdkBlock);
    EXPECT_EQ(vSdk[4], -0.5f);
    EXPECT_EQ(vSdk[10], 0.5f);
}

TEST(WindStateMgr, PrerollTicksFromTheStartToTheEnd)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        float fStart;
        float fDuration;
        float fStep;
        float fTime;
    };
    // A step of zero, below zero or not-a-number must end at the start time instead of looping. A
    // step that does not divide the duration stops at its last whole step: 1.0, 1.3, 1.6, 1.9, as
    // 2.2 would pass the end at 2.0.
    const SCase asCases[] = {
        {0.0f, 4.0f, 1.0f / 30.0f, 4.0f}, {2.0f, 1.0f, 0.5f, 3.0f}, {1.0f, 4.0f, 0.0f, 1.0f},
        {1.0f, 4.0f, -1.0f, 1.0f},        {1.0f, 4.0f, fNan, 1.0f}, {1.0f, 1.0f, 0.3f, 1.9f},
    };
    for (const SCase& sCase : asCases)
    {
        CWindStateMgr cMgr(8);
        // An earlier time of 10 must not leak into the preroll, which begins anew at its own
        // start.
        cMgr.Tick(10.0f, true);
        cMgr.Preroll(sCase.fStart, sCase.fDuration, sCase.fStep);
        EXPECT_FLOAT_EQ(cMgr.GetTime(), sCase.fTime)
            << sCase.fStart << " " << sCase.fDuration << " " << sCase.fStep;
    }
    // Real ticks: the offsets moved as far as ticking by hand moves them.
    CWindStateMgr cPrerolled = RampedVfx();
    cPrerolled.GustEnable(false);
    cPrerolled.ForceStrength(1.0f);
    CWindStateMgr cByHand = cPrerolled;
    cPrerolled.Preroll(0.0f, 1.0f, 0.25f);
    // Makes the tick at 0 a first tick with step 0. Four steps of 0.25 follow, so the offset ends
    // at -99 * 1. Quarters are exact in binary, which lets the blocks be compared for equality.
    cByHand.ResetTime();
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        cByHand.Tick(t, true);
    EXPECT_EQ(Block(cPrerolled, CWindStateMgr::c_nVfxBlock), Block(cByHand, CWindStateMgr::c_nVfxBlock));
    EXPECT_FLOAT_EQ(cPrerolled.GetShaderConstants()[12], -99.0f);
}

TEST(WindStateMgr, SdkBlockCarriesTheBoxLevelsAndMovingOffsets)
{
    CWindStateMgr cMgr(CWindStateMgr::c_nModeSdk);
    cMgr.GustEnable(false);
    CWindStateMgr::SConfigSdk sConfig;
    const float afBox[6] = {-1, -2, 0, 1, 2, 8};
    std::copy(afBox, afBox + 6, sConfig.m_afBoundingBox);
    sConfig.StretchLimit[1] = 0.25f;
    sConfig.HeightStart = 0.5f;
    // Fills level 1 only, the one whose entries are checked from index 20 on.
    for (int k = 0; k < CWindStateMgr::c_nSdkTable; ++k)
    {
        sConfig.m_asLevels[1].Speed[k] = 10.0f;
        sConfig.m_asLevels[1].Bend[k] = static_cast<float>(k);
    }
    cMgr.Configure(sConfig);
    cMgr.ForceStrength(0.5f);
    cMgr.Tick(0.0f, true);
    cMgr.Tick(2.0f, true);
    const std::vector<float> vBlock = Block(cMgr, CWindStateMgr::c_nSdkBlock);
    EXPECT_EQ(vBlock[4], -1.0f);
    EXPECT_EQ(vBlock[7], 0.5f);
    EXPECT_EQ(vBlock[10], 8.0f);
    // Branch 1: offset -= direction * step * 0.1 * speed; bend at strength 0.5 of a 20-entry ramp.
    EXPECT_FLOAT_EQ(vBlock[20], -2.0f);
    EXPECT_FLOAT_EQ(vBlock[24], 9.5f);
    EXPECT_EQ(vBlock[44], 0.25f);
}
