#include "scene/CWindStateMgr.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Dravolith::CWindStateMgr;

TEST(WindStateMgr, ModesOutsideTheRangeAreOff)
{
    struct SCase
    {
        int nMode;
        int nExpected;
    };
    const SCase asCases[] = {{0, 0}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 9}, {-1, 9}};
    for (const SCase& sCase : asCases)
    {
        CWindStateMgr cMgr(sCase.nMode);
        EXPECT_EQ(cMgr.GetMode(), sCase.nExpected) << "constructed with " << sCase.nMode;
        CWindStateMgr cSwitched(8);
        cSwitched.SetMode(sCase.nMode);
        EXPECT_EQ(cSwitched.GetMode(), sCase.nExpected) << "switched to " << sCase.nMode;
    }
}

TEST(WindStateMgr, StrengthComesFromTheConfigurationOfTheCurrentMode)
{
    CWindStateMgr cMgr(0);
    CWindStateMgr::SConfigLegacy sLegacy;
    sLegacy.m_fStrength = 0.25f;
    cMgr.Configure(sLegacy);
    CWindStateMgr::SConfigSdk sSdk;
    sSdk.m_fStrength = 0.5f;
    cMgr.Configure(sSdk);
    CWindStateMgr::SConfigVfx sVfx;
    sVfx.m_fStrength = 0.75f;
    cMgr.Configure(sVfx);

    struct SCase
    {
        int nMode;
        float fStrength;
    };
    const SCase asCases[] = {{0, 0.25f}, {5, 0.25f}, {6, 0.5f}, {7, 0.75f}, {8, 0.0f}, {9, 0.0f}};
    for (const SCase& sCase : asCases)
    {
        cMgr.SetMode(sCase.nMode);
        EXPECT_FLOAT_EQ(cMgr.GetStrength(), sCase.fStrength) << "mode " << sCase.nMode;
    }
}

TEST(WindStateMgr, ConfigurationsAreKeptApartAndAcrossModeChanges)
{
    CWindStateMgr cMgr(7);
    CWindStateMgr::SConfigVfx sVfx = cMgr.GetConfigVfx();
    sVfx.m_afAnchor[3] = 4.0f;
    cMgr.Configure(sVfx);
    cMgr.SetMode(1);
    EXPECT_FLOAT_EQ(cMgr.GetConfigVfx().m_afAnchor[3], 4.0f);
    EXPECT_FLOAT_EQ(cMgr.GetConfigLegacy().m_fAnchorX, 0.0f);
    EXPECT_FLOAT_EQ(cMgr.GetConfigSdk().m_afBoundingBox[0], 0.0f);
}

TEST(WindStateMgr, PrerollEndsAtStartPlusDurationAndIgnoresBadSteps)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        float fStart;
        float fDuration;
        float fStep;
        float fTime;
    };
    const SCase asCases[] = {
        {0.0f, 4.0f, 1.0f / 30.0f, 4.0f}, {2.0f, 1.0f, 0.5f, 3.0f}, {1.0f, 4.0f, 0.0f, 1.0f},
        {1.0f, 4.0f, -1.0f, 1.0f},        {1.0f, 4.0f, fNan, 1.0f}, {1.0f, -2.0f, 0.1f, 1.0f},
        {fNan, 1.0f, 0.1f, 1.0f},
    };
    for (const SCase& sCase : asCases)
    {
        CWindStateMgr cMgr(8);
        cMgr.Advance(10.0f);
        cMgr.Preroll(sCase.fStart, sCase.fDuration, sCase.fStep);
        EXPECT_FLOAT_EQ(cMgr.GetTime(), sCase.fTime)
            << sCase.fStart << " " << sCase.fDuration << " " << sCase.fStep;
    }
}

TEST(WindStateMgr, ClockAdvancesOnlyForwardAndResets)
{
    CWindStateMgr cMgr(8);
    cMgr.Advance(0.5f);
    cMgr.Advance(-1.0f);
    cMgr.Advance(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(cMgr.GetTime(), 0.5f);
    cMgr.ResetTime();
    EXPECT_FLOAT_EQ(cMgr.GetTime(), 0.0f);
}
} // namespace
