/*
 * Checks the twelve floats of wind data kept per vertex: how directions and vectors are packed
 * into single floats, which defaults a new record gets, and how two records are blended. The
 * meaning of each value depends on the wind mode, so the tests name positions in the array per
 * mode. A record built without a mode takes the one currently published, which a scope object sets
 * and puts back when it ends. Defaults and packed directions are compared exactly where the code
 * must reproduce the same float.
 */
#include "geometry/SBranchWindData.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
using Dravolith::EWindMode;

// Copied into a std::array because comparing the plain arrays would compare addresses, not values.
std::array<float, 12> Values(const SBranchWindData& sData)
{
    std::array<float, 12> afValues;
    std::copy(std::begin(sData.m_afData), std::end(sData.m_afData), afValues.begin());
    return afValues;
}

// Value i is fFirst + fStep * i, so Filled(100, 1) holds 100 to 111 and a value tells its
// position. The explicit mode keeps the result independent of the published one.
SBranchWindData Filled(float fFirst, float fStep)
{
    SBranchWindData sData(Dravolith::OFF);
    for (int i = 0; i < 12; ++i)
    {
        sData.m_afData[i] = fFirst + fStep * static_cast<float>(i);
    }
    return sData;
}

// Four levels of three values each: an anchor, a packed direction and a weight. 50.5099 is the
// packed +Z direction.
constexpr std::array<float, 12> c_afVfxDefaults = {0.0001f, 50.5099f, 0.0f, 0.0001f, 50.5099f, 0.0f,
                                                   0.0001f, 50.5099f, 0.0f, 0.0001f, 50.5099f, 0.0f};
// In this mode the packed directions sit at positions 8 and 9.
constexpr std::array<float, 12> c_afSdkDefaults = {0, 0, 0, 0, 0, 0, 0, 0, 50.5099f, 50.5099f, 0, 0};
constexpr std::array<float, 12> c_afZeros = {};
} // namespace

// --- Packed forms

TEST(WindPacking, UnitVectorsPackToTheirFields)
{
    struct SCase
    {
        OrlVec3 m_vec;
        float m_fPacked;
    };
    // Each component takes two decimal digits, with -1 as 00, 0 as 50 and 1 as 99: x before the
    // point, y in the first two decimals, z in the next two. So +Z is 50 + 0.50 + 0.0099 =
    // 50.5099, and -X is 0 + 0.50 + 0.0050 = 0.505.
    const SCase asCases[] = {{OrlVec3(0.0f, 0.0f, 1.0f), 50.5099f}, {OrlVec3(0.0f, 0.0f, 0.0f), 50.505f},
                             {OrlVec3(1.0f, 0.0f, 0.0f), 99.505f},  {OrlVec3(-1.0f, 0.0f, 0.0f), 0.505f},
                             {OrlVec3(0.0f, 1.0f, 0.0f), 50.995f},  {OrlVec3(0.0f, -1.0f, 0.0f), 50.005f}};
    for (const SCase& sCase : asCases)
    {
        EXPECT_FLOAT_EQ(PackNormalizedFloat(sCase.m_vec), sCase.m_fPacked) << sCase.m_vec;
    }
    // +Z and the zero vector give exactly the floats nearest to their decimals (the defaults use them).
    EXPECT_EQ(PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f)), 50.5099f);
    EXPECT_EQ(PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 0.0f)), 50.505f);
}

// x = 1 must not wrap into the next integer, where every unpacking reads it as about -X.
TEST(WindPacking, UnitVectorsSurviveARoundTripOnEveryAxis)
{
    const OrlVec3 avecAxes[] = {OrlVec3::kUnitX,  -OrlVec3::kUnitX, OrlVec3::kUnitY,
                                -OrlVec3::kUnitY, OrlVec3::kUnitZ,  -OrlVec3::kUnitZ};
    for (const OrlVec3& vecAxis : avecAxes)
    {
        const float fPacked = PackNormalizedFloat(vecAxis);
        EXPECT_LT(fPacked, 100.0f) << vecAxis;
        // A dot product above 0.99 allows about 8 degrees of error, the price of two digits per
        // component.
        EXPECT_GT(UnpackNormalizedFloat(fPacked).Dot(vecAxis), 0.99f) << vecAxis;
    }
    // Zero does not come back as exactly zero: packed +Z unpacks with a slight lean in x and y.
    EXPECT_VEC3_NEAR(UnpackNormalizedFloat(50.5099f), OrlVec3(0.0104f, 0.0202f, 0.9997f), 1e-4f);
}

TEST(WindPacking, ArbitraryVectorsKeepLengthToATenthAndShortOnesVanish)
{
    EXPECT_EQ(PackArbitraryVector(OrlVec3(0.0f, 0.0f, 0.0f)), 0.505f);
    EXPECT_EQ(UnpackArbitraryVector(0.505f), OrlVec3(0.0f, 0.0f, 0.0f));
    // The anchor of an unused visual-effects level is shorter than a tenth.
    EXPECT_VEC3_NEAR(UnpackArbitraryVector(0.0001f), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);

    // The length is cut down to tenths, not rounded: (1, 1, 1.5) is about 2.06 long and comes back
    // with length 2.0.
    const OrlVec3 avecVectors[] = {OrlVec3(3.0f, 0.0f, 0.0f), OrlVec3(0.0f, -2.0f, 0.0f),
                                   OrlVec3(1.0f, 1.0f, 1.5f)};
    for (const OrlVec3& vec : avecVectors)
    {
        const OrlVec3 vecBack = UnpackArbitraryVector(PackArbitraryVector(vec));
        EXPECT_NEAR(vecBack.Length(), std::floor(10.0f * vec.Length()) / 10.0f, 1e-5f) << vec;
        // The heading is kept to hundredths of a turn.
        EXPECT_GT(vecBack.Dot(vec) / (vecBack.Length() * vec.Length()), 0.99f) << vec;
    }
}

TEST(WindPacking, WeightAndFractionBlendApartAndTruncateTheWeight)
{
    struct SCase
    {
        float p, q, t, m_fExpected;
    };
    // The whole part and the fraction are blended separately and the blended whole part is
    // truncated. In the second case 0 and 1000 give 333.3, cut to 333, and the equal fractions
    // stay 0.5, so 333.5; a plain blend would give about 333.8.
    const SCase asCases[] = {{500.25f, 1000.75f, 0.5f, 750.5f},
                             {0.5f, 1000.5f, 0.3333f, 333.5f},
                             {2000.0f, 0.0f, 0.0f, 2000.0f},
                             {3000.5f, 1000.25f, 1.0f, 1000.25f}};
    for (const SCase& sCase : asCases)
    {
        EXPECT_EQ(LerpWeightAndFraction(sCase.p, sCase.q, sCase.t), sCase.m_fExpected)
            << sCase.p << " " << sCase.q << " " << sCase.t;
    }
}

// --- Defaults

TEST(BranchWindData, DefaultsFollowTheMode)
{
    struct SCase
    {
        EWindMode m_eMode;
        std::array<float, 12> m_afExpected;
    };
    const SCase asCases[] = {{Dravolith::VFX, c_afVfxDefaults},
                             {Dravolith::SDK, c_afSdkDefaults},
                             {Dravolith::LEGACY_BEST, c_afZeros},
                             {Dravolith::ENGINE, c_afZeros},
                             {Dravolith::OFF, c_afZeros}};
    for (const SCase& sCase : asCases)
    {
        EXPECT_EQ(Values(SBranchWindData(sCase.m_eMode)), sCase.m_afExpected) << sCase.m_eMode;
        // Needs a name: an unnamed scope would end with its own statement, before the next line
        // builds its record.
        const SBranchWindData::CDefaultModeScope cScope(sCase.m_eMode);
        EXPECT_EQ(Values(SBranchWindData()), sCase.m_afExpected) << sCase.m_eMode;
    }
    // The last scope has ended, so the published mode is OFF again.
    EXPECT_EQ(Values(SBranchWindData()), c_afZeros);
}

TEST(BranchWindData, ZeroClearsEvenTheNonZeroDefaults)
{
    SBranchWindData sData(Dravolith::VFX);
    sData.Zero();
    EXPECT_EQ(Values(sData), c_afZeros);
}

TEST(BranchWindData, ThePublishedModeReachesWorkerThreadsAndScopesNest)
{
    EXPECT_EQ(SBranchWindData::GetDefaultMode(), Dravolith::OFF);
    {
        const SBranchWindData::CDefaultModeScope cOuter(Dravolith::SDK);
        {
            const SBranchWindData::CDefaultModeScope cInner(Dravolith::VFX);
            // Built as OFF, the records start at zero, so the effects defaults found later can
            // come only from the assignments in the loop.
            std::vector<SBranchWindData> vRecords(64, SBranchWindData(Dravolith::OFF));
#pragma omp parallel for num_threads(4)
            // Each iteration writes its own element, so the threads do not collide. The mode was
            // published by the main thread, and a value kept per thread would not reach the
            // workers. The results are checked after the loop, outside the parallel region.
            for (int i = 0; i < 64; ++i)
            {
                vRecords[static_cast<std::size_t>(i)] = SBranchWindData();
            }
            for (const SBranchWindData& sRecord : vRecords)
            {
                EXPECT_EQ(Values(sRecord), c_afVfxDefaults);
            }
        }
        // The inner scope restores the mode it found, SDK, and not a fixed OFF.
        EXPECT_EQ(SBranchWindData::GetDefaultMode(), Dravolith::SDK);
    }
    EXPECT_EQ(SBranchWindData::GetDefaultMode(), Dravolith::OFF);
}

// --- Blending

TEST(BranchWindData, PackedUpDirectionsStayUpInEveryModeThatRepacks)
{
    struct SCase
    {
        EWindMode m_eMode;
        std::vector<int> m_vDirections;
    };
    const SCase asCases[] = {
        {Dravolith::LEGACY_CUSTOM, {1, 3}}, {Dravolith::VFX, {1, 4, 7, 10}}, {Dravolith::SDK, {8, 9}}};
    for (const SCase& sCase : asCases)
    {
        SBranchWindData a(Dravolith::OFF);
        SBranchWindData b(Dravolith::OFF);
        for (int i : sCase.m_vDirections)
        {
            a.m_afData[i] = 50.5099f;
            b.m_afData[i] = 50.5099f;
        }
        // Must be exact although +Z unpacks with a slight lean; otherwise repeated blends would
        // drift away from up.
        const SBranchWindData r = SBranchWindData::Lerp(a, b, 0.3f, sCase.m_eMode);
        for (int i : sCase.m_vDirections)
        {
            EXPECT_EQ(r.m_afData[i], 50.5099f) << sCase.m_eMode << " value " << i;
        }
    }
}

// An equal direction that is no exact packing survives the legacy and effects blends bit for bit; the
// games blend quantises it again.
TEST(BranchWindData, EqualDirectionsAreKeptExceptInTheSdkMode)
{
    // A step of 0 puts the same number in all twelve values, so positions 1, 4 and 8 can each be
    // read as a direction in their own mode.
    SBranchWindData a = Filled(12.3456f, 0.0f);
    const SBranchWindData b = a;
    EXPECT_EQ(SBranchWindData::Lerp(a, b, 0.5f, Dravolith::LEGACY_FAST).m_afData[1], 12.3456f);
    EXPECT_EQ(SBranchWindData::Lerp(a, b, 0.5f, Dravolith::VFX).m_afData[4], 12.3456f);
    EXPECT_NE(SBranchWindData::Lerp(a, b, 0.5f, Dravolith::SDK).m_afData[8], 12.3456f);
}

TEST(BranchWindData, LegacyBlendsTheFirstFourValuesAndCopiesTheRestFromTheFirstRecord)
{
    SBranchWindData a = Filled(100.0f, 1.0f);
    SBranchWindData b = Filled(500.0f, 1.0f);
    // The first value is blended as weight and fraction: 500 and 1000 give 750, 0.25 and 0.75 give
    // 0.5.
    a.m_afData[0] = 500.25f;
    b.m_afData[0] = 1000.75f;
    const SBranchWindData r = SBranchWindData::Lerp(a, b, 0.5f, Dravolith::LEGACY_PALM);
    EXPECT_EQ(r.m_afData[0], 750.5f);
    for (int i = 4; i < 12; ++i)
    {
        EXPECT_EQ(r.m_afData[i], a.m_afData[i]) << i;
    }
}

TEST(BranchWindData, EffectsAnchorsAreAlwaysRepackedAndWeightsBlended)
{
    const SBranchWindData a(Dravolith::VFX);
    SBranchWindData b(Dravolith::VFX);
    // Only the first level's weight differs, 0 against 1, so a quarter of the way gives 0.25.
    b.m_afData[2] = 1.0f;
    const SBranchWindData r = SBranchWindData::Lerp(a, b, 0.25f, Dravolith::VFX);
    // Two unused anchors give the packing of the zero vector, not the default's 0.0001.
    for (int nLevel = 0; nLevel < 4; ++nLevel)
    {
        EXPECT_EQ(r.m_afData[3 * nLevel], 0.505f) << nLevel;
    }
    EXPECT_EQ(r.m_afData[2], 0.25f);
}

TEST(BranchWindData, SdkBlendsPositionsAndWeightsValueByValue)
{
    const SBranchWindData a = Filled(0.0f, 1.0f);
    const SBranchWindData b = Filled(10.0f, 1.0f);
    const SBranchWindData r = SBranchWindData::Lerp(a, b, 0.5f, Dravolith::SDK);
    // At the middle, i and 10 + i give 5 + i, so position 3 becomes 8. Positions 8 and 9 are left
    // out because they hold packed directions.
    for (int i : {0, 3, 7, 10, 11})
    {
        EXPECT_EQ(r.m_afData[i], 5.0f + static_cast<float>(i)) << i;
    }
}

TEST(BranchWindData, EngineModeAndOffGiveThePublishedDefaults)
{
    const SBranchWindData a = Filled(1.0f, 1.0f);
    for (EWindMode eMode : {Dravolith::ENGINE, Dravolith::OFF})
    {
        EXPECT_EQ(Values(SBranchWindData::Lerp(a, a, 0.5f, eMode)), c_afZeros);
        // Opened after the first check, so the same blend runs under both published modes. The
        // result follows the published mode, not eMode, and ignores both input records.
        const SBranchWindData::CDefaultModeScope cScope(Dravolith::VFX);
        EXPECT_EQ(Values(SBranchWindData::Lerp(a, a, 0.5f, eMode)), c_afVfxDefaults);
    }
}
