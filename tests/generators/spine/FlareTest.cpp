// The flare lobe: where it widens the surface, how its across and along profiles shape it, the bias and
// the turns, and the values that give nothing.
#include "generators/spine/CFlare.h"

#include "model/node/COffsetProperty.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlMathConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
CFlare Lobe(float fAngle, float fHalfWidth, float fHeight, float fAmount)
{
    CFlare cFlare;
    cFlare.m_fAngle = fAngle;
    cFlare.m_fHalfWidth = fHalfWidth;
    cFlare.m_fHeight = fHeight;
    cFlare.m_fLength = fAmount;
    return cFlare;
}

// Unshaped: no properties, so both profiles are 1.
float Plain(const CFlare& cFlare, float fAngle, float fPosition, float fBias = 0.0f, float fTurns = 0.0f)
{
    return cFlare.Distance(fAngle, fPosition, nullptr, nullptr, nullptr, nullptr, nullptr, fBias, fTurns);
}

struct SPlainCase
{
    const char* m_szName;
    CFlare m_cFlare;
    float m_fAngle;
    float m_fPosition;
    float m_fBias;
    float m_fExpected;
};

// Lobe at 1 rad, half-width 0.5, height 2, amount 0.8 unless said.
const SPlainCase c_aPlainCases[] = {
    {"AtTheCentreAndTheStart", Lobe(1.0f, 0.5f, 2.0f, 0.8f), 1.0f, 0.0f, 0.0f, 0.8f},
    // (1 - 0.25/0.5) x (1 - 1/2) = 0.25.
    {"HalfWayAcrossAndAlong", Lobe(1.0f, 0.5f, 2.0f, 0.8f), 1.25f, 1.0f, 0.0f, 0.8f * 0.5f * 0.5f},
    {"ExactlyTheHalfWidthAway", Lobe(1.0f, 0.5f, 2.0f, 0.8f), 1.5f, 0.0f, 0.0f, 0.0f},
    {"AtTheHeight", Lobe(1.0f, 0.5f, 2.0f, 0.8f), 1.0f, 2.0f, 0.0f, 0.0f},
    {"BeyondTheHeight", Lobe(1.0f, 0.5f, 2.0f, 0.8f), 1.0f, 3.0f, 0.0f, 0.0f},
    // 1 - (-1)/2 = 1.5, the along profile read at 0.
    {"BeforeTheStart", Lobe(1.0f, 0.5f, 2.0f, 0.8f), 1.0f, -1.0f, 0.0f, 0.8f * 1.5f},
    {"HeightZero", Lobe(1.0f, 0.5f, 0.0f, 0.8f), 1.0f, 0.0f, 0.0f, 0.0f},
    {"HalfWidthZero", Lobe(1.0f, 0.0f, 2.0f, 0.8f), 1.0f, 0.0f, 0.0f, 0.0f},
    {"NegativeHalfWidth", Lobe(1.0f, -0.5f, 2.0f, 0.8f), 1.0f, 0.0f, 0.0f, 0.0f},
    // A bias above the across value narrows the surface: 0.8 x (0.5 - 0.75) x 1.
    {"BiasAboveTheAcrossValue", Lobe(1.0f, 0.5f, 2.0f, 0.8f), 1.25f, 0.0f, 0.75f, 0.8f * -0.25f},
};

class FlarePlain : public testing::TestWithParam<SPlainCase>
{
};

TEST_P(FlarePlain, GivesTheLobesProduct)
{
    const SPlainCase& sCase = GetParam();
    EXPECT_NEAR(sCase.m_fExpected, Plain(sCase.m_cFlare, sCase.m_fAngle, sCase.m_fPosition, sCase.m_fBias),
                1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlarePlain, testing::ValuesIn(c_aPlainCases),
                         [](const testing::TestParamInfo<SPlainCase>& sInfo)
                         { return sInfo.param.m_szName; });

TEST(Flare, AnglesWrapAroundTheTurnAndTheSeamDuplicateMatchesAngleZero)
{
    const CFlare cFlare = Lobe(0.1f, 0.5f, 2.0f, 1.0f);
    const float fRight = Plain(cFlare, 0.3f, 0.5f);
    EXPECT_GT(fRight, 0.0f);
    // Both lie 0.2 from the centre.
    EXPECT_NEAR(fRight, Plain(cFlare, c_fTwoPi - 0.1f, 0.5f), 1e-5f);
    EXPECT_NEAR(Plain(cFlare, 0.0f, 0.5f), Plain(cFlare, c_fTwoPi, 0.5f), 1e-5f);
    // Whole turns change nothing but rounding.
    EXPECT_NEAR(fRight, Plain(cFlare, 0.3f, 0.5f, 0.0f, 1.0f), 1e-5f);
    EXPECT_NEAR(fRight, Plain(cFlare, 0.3f, 0.5f, 0.0f, -3.0f), 1e-5f);
    EXPECT_NEAR(fRight, Plain(cFlare, 0.3f - c_fTwoPi, 0.5f), 1e-5f);
    // Half a turn takes the vertex out of the lobe.
    EXPECT_EQ(0.0f, Plain(cFlare, 0.3f, 0.5f, 0.0f, 0.5f));
}

TEST(Flare, ValuesThatAreNotFiniteGiveNothing)
{
    const CFlare cFlare = Lobe(0.1f, 0.5f, 2.0f, 1.0f);
    const float fInfinity = std::numeric_limits<float>::infinity();
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(0.0f, Plain(cFlare, fInfinity, 0.5f));
    EXPECT_EQ(0.0f, Plain(cFlare, fNan, 0.5f));
    EXPECT_EQ(0.0f, Plain(cFlare, 0.1f, 0.5f, 0.0f, fInfinity));
    EXPECT_EQ(0.0f, Plain(cFlare, 0.1f, fNan));
    EXPECT_EQ(0.0f, Plain(Lobe(0.1f, fNan, 2.0f, 1.0f), 0.1f, 0.5f));
}

TEST(Flare, TheProfilesShapeTheLobeAcrossAndAlong)
{
    COffsetProperty cAcross;
    COffsetProperty cAlong;
    OrlBezierSpline cDecay;
    cDecay.SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    OrlBezierSpline cMax;
    cMax.SelectPreset(OrlBezierSpline::PRESET_MAX);
    const float fAmount = 0.6f;
    const CFlare cFlare = Lobe(1.0f, 0.5f, 2.0f, fAmount);
    for (float fBias : {0.0f, 0.1f})
    {
        // x = e/w = 0.5 and s/H = 0.5: amount x (0.5 x 0.5 - bias) x 0.5.
        EXPECT_NEAR(fAmount * (0.25f - fBias) * 0.5f,
                    cFlare.Distance(1.25f, 1.0f, &cAcross, &cDecay, &cAlong, &cMax, nullptr, fBias, 0.0f),
                    1e-5f)
            << fBias;
    }
    // The along profile is read at s/H: a decaying along curve fades the lobe twice, (1 - 0.5) x 0.5.
    EXPECT_NEAR(fAmount * 0.25f,
                cFlare.Distance(1.0f, 1.0f, &cAcross, &cMax, &cAlong, &cDecay, nullptr, 0.0f, 0.0f), 1e-5f);
    // At the centre the across profile is read at 0.
    EXPECT_NEAR(fAmount, cFlare.Distance(1.0f, 0.0f, &cAcross, &cDecay, &cAlong, &cMax, nullptr, 0.0f, 0.0f),
                1e-5f);
}
} // namespace
