#include "scene/CFan.h"

#include "scene/CWindStateMgr.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
using Dravolith::CWindStateMgr;

// What one filling left in the manager: strength of the current mode, the heights and the SDK box.
struct SFilled
{
    float m_fStrength;
    float m_fLegacyHeight;
    float m_fVfxHeight;
    float m_fBoxMinX;
    float m_fBoxMaxZ;
};

SFilled Fill(CFan& cFan, int nMode, const OrlBox3& cExtents)
{
    // Heights start at 0, so that a mode that must not fill them shows it.
    CWindStateMgr cManager(nMode);
    cManager.GetConfigLegacy().GlobalHeight = 0.0f;
    cManager.GetConfigVfx().GlobalHeight = 0.0f;
    cFan.SetWindParameters(cManager, cExtents);
    return {cManager.GetStrength(), cManager.GetConfigLegacy().GlobalHeight,
            cManager.GetConfigVfx().GlobalHeight, cManager.GetConfigSdk().m_afBoundingBox[0],
            cManager.GetConfigSdk().m_afBoundingBox[5]};
}

TEST(Fan, WindParametersFillTheCurrentModeOnly)
{
    const OrlBox3 cTree(OrlVec3(-3.0f, -2.0f, 0.0f), OrlVec3(3.0f, 2.0f, 12.0f));
    struct SCase
    {
        int m_nMode;
        SFilled m_sExpected;
    };
    const SCase aCases[] = {
        {0, {0.75f, 12.0f, 0.0f, 0.0f, 0.0f}},
        {5, {0.75f, 12.0f, 0.0f, 0.0f, 0.0f}},
        {CWindStateMgr::c_nModeSdk, {0.75f, 0.0f, 0.0f, -3.0f, 12.0f}},
        {CWindStateMgr::c_nModeVfx, {0.75f, 0.0f, 12.0f, 0.0f, 0.0f}},
        {CWindStateMgr::c_nModeEngine, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {CWindStateMgr::c_nModeOff, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    CFan cFan(nullptr);
    cFan.CreateProperty("Settings:Strength", ORL_REAL, true)->SetAsDouble(0.75);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nMode);
        const SFilled sFilled = Fill(cFan, sCase.m_nMode, cTree);
        EXPECT_FLOAT_EQ(sFilled.m_fStrength, sCase.m_sExpected.m_fStrength);
        EXPECT_FLOAT_EQ(sFilled.m_fLegacyHeight, sCase.m_sExpected.m_fLegacyHeight);
        EXPECT_FLOAT_EQ(sFilled.m_fVfxHeight, sCase.m_sExpected.m_fVfxHeight);
        EXPECT_FLOAT_EQ(sFilled.m_fBoxMinX, sCase.m_sExpected.m_fBoxMinX);
        EXPECT_FLOAT_EQ(sFilled.m_fBoxMaxZ, sCase.m_sExpected.m_fBoxMaxZ);
    }
}

TEST(Fan, TreeHeightFallsBackForEmptyExtentsAndStaysAboveZero)
{
    struct SCase
    {
        const char* m_szName;
        OrlBox3 m_cExtents;
        float m_fHeight;
    };
    const SCase aCases[] = {
        {"empty", OrlBox3(), CFan::c_fDefaultHeight},
        {"inverted", OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f)), CFan::c_fDefaultHeight},
        {"below the ground", OrlBox3(OrlVec3(0.0f, 0.0f, -5.0f), OrlVec3(1.0f, 1.0f, -2.0f)), 0.0f},
        {"standing", OrlBox3(OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(1.0f, 1.0f, 7.5f)), 7.5f},
    };
    CFan cFan(nullptr);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        EXPECT_FLOAT_EQ(CFan::ModelHeight(sCase.m_cExtents), sCase.m_fHeight);
        EXPECT_FLOAT_EQ(Fill(cFan, 0, sCase.m_cExtents).m_fLegacyHeight, sCase.m_fHeight);
    }
}

TEST(Fan, WithoutAStrengthSettingTheAppliedStrengthStays)
{
    CFan cFan(nullptr);
    CWindStateMgr cManager(CWindStateMgr::c_nModeVfx);
    cManager.ForceStrength(0.25f);
    cFan.SetWindParameters(cManager, OrlBox3());
    EXPECT_FLOAT_EQ(cManager.GetStrength(), 0.25f);
    EXPECT_FLOAT_EQ(cManager.GetCurrentStrength(), 0.25f);
}

TEST(Fan, TheFilledModeIsActiveAndTicked)
{
    CFan cFan(nullptr);
    cFan.CreateProperty("Settings:Strength", ORL_REAL, true)->SetAsDouble(0.5);
    CWindStateMgr cManager(CWindStateMgr::c_nModeVfx);
    cFan.SetWindParameters(cManager, OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, 1, 20)));
    EXPECT_TRUE(cManager.IsConfigured());
    EXPECT_EQ(cManager.GetTime(), 0.0f);
    // One over the tree's height.
    EXPECT_FLOAT_EQ(cManager.GetShaderConstants()[4], 0.05f);
}

TEST(Fan, TheGamesModeTakesTheBoxAsItIs)
{
    CFan cFan(nullptr);
    CWindStateMgr cManager(CWindStateMgr::c_nModeSdk);
    cFan.SetWindParameters(cManager, OrlBox3());
    EXPECT_EQ(cManager.GetConfigSdk().m_afBoundingBox[0], FLT_MAX);
    EXPECT_EQ(cManager.GetConfigSdk().m_afBoundingBox[3], -FLT_MAX);
}
} // namespace

namespace
{
TEST(FanWindAlgorithm, IsTheModeSettingOrVisualEffectsWithoutOne)
{
    CFan cFan(nullptr);
    EXPECT_EQ(cFan.GetWindAlgorithm(), 0);
    cFan.CreateProperty("Settings:Mode", ORL_INTEGER, true)->SetAsInt(3);
    EXPECT_EQ(cFan.GetWindAlgorithm(), 3);
}
} // namespace
