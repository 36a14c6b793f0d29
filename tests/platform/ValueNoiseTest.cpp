#include "platform/noise/ValueNoise.h"
#include "platform/noise/ValueNoiseKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
CValueNoise MakeNoise(int iSeed, float fFrequency, int nOctaves)
{
    CValueNoise cNoise;
    cNoise.SetSeed(iSeed);
    cNoise.SetFrequency(fFrequency);
    if (nOctaves > 0)
    {
        cNoise.SetFractal(CValueNoise::EFractal::FBm);
        cNoise.SetOctaves(nOctaves);
    }
    return cNoise;
}

// Samples along a diagonal line that crosses many lattice cells at irregular offsets.
std::vector<float> SampleLine(const CValueNoise& cNoise, bool b3D, int nCount = 4000, float fStep = 0.0137f)
{
    std::vector<float> vValues;
    for (int i = 0; i < nCount; ++i)
    {
        const float t = static_cast<float>(i) * fStep;
        vValues.push_back(b3D ? cNoise.GetNoise(t, 0.61f * t + 3.3f, -0.37f * t + 1.1f)
                              : cNoise.GetNoise(t, 0.61f * t + 3.3f));
    }
    return vValues;
}

float MeanAbsStep(const std::vector<float>& vValues)
{
    double dSum = 0.0;
    for (size_t i = 1; i < vValues.size(); ++i)
        dSum += std::fabs(vValues[i] - vValues[i - 1]);
    return static_cast<float>(dSum / static_cast<double>(vValues.size() - 1));
}
} // namespace

struct SNoiseCase
{
    bool b3D;
    int nOctaves; // 0: no fractal
};

class ValueNoiseCases : public testing::TestWithParam<SNoiseCase>
{
};

TEST_P(ValueNoiseCases, StaysInRangeAndSpreadsOverIt)
{
    const CValueNoise cNoise = MakeNoise(1337, 1.0f, GetParam().nOctaves);
    const std::vector<float> vValues = SampleLine(cNoise, GetParam().b3D);
    float fMin = 1.0f, fMax = -1.0f;
    for (float f : vValues)
    {
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        fMin = std::min(fMin, f);
        fMax = std::max(fMax, f);
    }
    EXPECT_LT(fMin, -0.3f);
    EXPECT_GT(fMax, 0.3f);
}

TEST_P(ValueNoiseCases, EqualSeedsGiveEqualFieldsAndOtherSeedsOtherFields)
{
    const bool b3D = GetParam().b3D;
    const int nOctaves = GetParam().nOctaves;
    const std::vector<float> vFirst = SampleLine(MakeNoise(42, 0.8f, nOctaves), b3D);
    EXPECT_EQ(vFirst, SampleLine(MakeNoise(42, 0.8f, nOctaves), b3D));

    const std::vector<float> vOther = SampleLine(MakeNoise(43, 0.8f, nOctaves), b3D);
    int nDifferent = 0;
    for (size_t i = 0; i < vFirst.size(); ++i)
        nDifferent += std::fabs(vFirst[i] - vOther[i]) > 1e-3f ? 1 : 0;
    EXPECT_GT(nDifferent, static_cast<int>(vFirst.size()) * 9 / 10);
}

TEST_P(ValueNoiseCases, IsContinuousAcrossLatticeLines)
{
    const CValueNoise cNoise = MakeNoise(7, 1.0f, GetParam().nOctaves);
    const float h = 1e-4f;
    // Points on the lattice lines x = k and y = k, approached from both sides.
    for (int k = -3; k <= 3; ++k)
    {
        const float fK = static_cast<float>(k);
        for (float fOther : {0.25f, 0.5f, 2.75f})
        {
            const auto fnAt = [&](float x, float y)
            { return GetParam().b3D ? cNoise.GetNoise(x, y, fOther) : cNoise.GetNoise(x, y); };
            EXPECT_NEAR(fnAt(fK - h, fOther), fnAt(fK + h, fOther), 0.002f) << "x = " << k;
            EXPECT_NEAR(fnAt(fOther, fK - h), fnAt(fOther, fK + h), 0.002f) << "y = " << k;
            if (GetParam().b3D)
            {
                EXPECT_NEAR(cNoise.GetNoise(fOther, 0.5f, fK - h), cNoise.GetNoise(fOther, 0.5f, fK + h),
                            0.002f)
                    << "z = " << k;
            }
        }
    }
}

TEST_P(ValueNoiseCases, NonFiniteCoordinatesGiveZeroAndHugeOnesStayInRange)
{
    const CValueNoise cNoise = MakeNoise(5, 1.0f, GetParam().nOctaves);
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    for (float fBad : {fNaN, fInf, -fInf})
    {
        EXPECT_EQ(0.0f, GetParam().b3D ? cNoise.GetNoise(fBad, 1.0f, 2.0f) : cNoise.GetNoise(fBad, 1.0f));
        EXPECT_EQ(0.0f, GetParam().b3D ? cNoise.GetNoise(1.0f, 2.0f, fBad) : cNoise.GetNoise(1.0f, fBad));
    }
    for (float fHuge : {3.0e9f, -3.0e9f, 1.0e38f, -std::numeric_limits<float>::max()})
    {
        const float f = GetParam().b3D ? cNoise.GetNoise(fHuge, fHuge, 0.5f) : cNoise.GetNoise(fHuge, 0.5f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ValueNoiseCases,
                         testing::Values(SNoiseCase{false, 0}, SNoiseCase{true, 0}, SNoiseCase{false, 2},
                                         SNoiseCase{true, 2}, SNoiseCase{false, 5}, SNoiseCase{true, 5}),
                         [](const testing::TestParamInfo<SNoiseCase>& info) {
                             return std::string(info.param.b3D ? "3D" : "2D") + "Octaves" +
                                    std::to_string(info.param.nOctaves);
                         });

TEST(ValueNoise, FrequencyScalesTheCoordinates)
{
    const CValueNoise cDouble = MakeNoise(11, 2.0f, 0);
    const CValueNoise cUnit = MakeNoise(11, 1.0f, 0);
    for (float t : {0.1f, 0.37f, 1.5f, 4.25f, -2.6f})
    {
        EXPECT_EQ(cUnit.GetNoise(2.0f * t, 1.0f), cDouble.GetNoise(t, 0.5f));
        EXPECT_EQ(cUnit.GetNoise(2.0f * t, 1.0f, -3.0f), cDouble.GetNoise(t, 0.5f, -1.5f));
    }
}

TEST(ValueNoise, FractalBoundingIsOneOverTheSumOfAmplitudes)
{
    CValueNoise cNoise;
    cNoise.SetFractal(CValueNoise::EFractal::FBm);
    const struct
    {
        int nOctaves;
        float fBounding;
    } aCases[] = {{0, 1.0f}, {1, 1.0f}, {2, 1.0f / 1.5f}, {3, 1.0f / 1.75f}, {4, 1.0f / 1.875f}};
    for (const auto& c : aCases)
    {
        cNoise.SetOctaves(c.nOctaves);
        EXPECT_FLOAT_EQ(c.fBounding, cNoise.GetFractalBounding()) << c.nOctaves << " octaves";
    }
}

TEST(ValueNoise, OctaveCountIsClamped)
{
    CValueNoise cNoise;
    cNoise.SetOctaves(-4);
    EXPECT_EQ(0, cNoise.GetOctaves());
    cNoise.SetOctaves(1000000);
    EXPECT_EQ(CValueNoise::c_nMaxOctaves, cNoise.GetOctaves());
}

TEST(ValueNoise, FractalWithoutOctavesIsZeroEverywhere)
{
    for (int nOctaves : {0, -3})
    {
        CValueNoise cNoise = MakeNoise(3, 1.0f, 1);
        cNoise.SetOctaves(nOctaves);
        for (float t : {0.0f, 0.3f, 1.7f, -5.2f})
        {
            EXPECT_EQ(0.0f, cNoise.GetNoise(t, 2.0f * t));
            EXPECT_EQ(0.0f, cNoise.GetNoise(t, 2.0f * t, -t));
        }
    }
}

TEST(ValueNoise, FractalOfOneOctaveOrNoGainIsThePlainNoise)
{
    const CValueNoise cPlain = MakeNoise(9, 0.8f, 0);
    const CValueNoise cOneOctave = MakeNoise(9, 0.8f, 1);
    CValueNoise cNoGain = MakeNoise(9, 0.8f, 4);
    cNoGain.SetGain(0.0f);
    for (bool b3D : {false, true})
    {
        EXPECT_EQ(SampleLine(cPlain, b3D), SampleLine(cOneOctave, b3D));
        EXPECT_EQ(SampleLine(cPlain, b3D), SampleLine(cNoGain, b3D));
    }
}

TEST(ValueNoise, MoreOctavesAddFinerDetail)
{
    // Relative to its spread, a field with more octaves changes faster over a short step.
    for (bool b3D : {false, true})
    {
        float fPrevious = 0.0f;
        for (int nOctaves : {1, 2, 4})
        {
            const std::vector<float> vValues = SampleLine(MakeNoise(21, 1.0f, nOctaves), b3D, 4000, 0.01f);
            double dMeanAbs = 0.0;
            for (float f : vValues)
                dMeanAbs += std::fabs(f);
            const float fRoughness =
                MeanAbsStep(vValues) / static_cast<float>(dMeanAbs / static_cast<double>(vValues.size()));
            EXPECT_GT(fRoughness, fPrevious * 1.2f) << nOctaves << " octaves, 3D " << b3D;
            fPrevious = fRoughness;
        }
    }
}

TEST(ValueNoise, BadSettingsGiveNumbersInRange)
{
    CValueNoise cNoise = MakeNoise(1, 1.0f, 3);
    cNoise.SetGain(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.0f, cNoise.GetNoise(0.3f, 0.4f));
    cNoise.SetGain(1.0e30f);
    cNoise.SetLacunarity(1.0e30f);
    const float f = cNoise.GetNoise(0.3f, 0.4f, 0.5f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
}

namespace
{
// FNV-1a over the bit patterns of the samples of a field: a fingerprint of its exact values.
struct SFingerprint
{
    uint64_t m_uiHash = 14695981039346656037ull;
    void Add(float f)
    {
        uint32_t uiBits;
        std::memcpy(&uiBits, &f, sizeof(uiBits));
        for (int i = 0; i < 4; ++i)
        {
            m_uiHash ^= (uiBits >> (8 * i)) & 0xffu;
            m_uiHash *= 1099511628211ull;
        }
    }
};

// Points on irregular lines through negative and positive cells, on lattice lines and at large magnitudes.
std::vector<std::array<float, 3>> FingerprintPoints()
{
    std::vector<std::array<float, 3>> vPoints;
    for (int i = 0; i < 3000; ++i)
    {
        const float t = static_cast<float>(i - 1500) * 0.0731f;
        vPoints.push_back({t, -0.43f * t + 2.9f, 0.77f * t - 5.3f});
    }
    for (int k = -4; k <= 4; ++k)
    {
        const float f = static_cast<float>(k);
        vPoints.push_back({f, f * 0.5f, -f});
        vPoints.push_back({f, 0.25f, 1.0e-7f});
    }
    for (float fBig : {1.0e4f, -3.7e5f, 8.1e7f, 3.0e9f, -1.0e38f})
    {
        vPoints.push_back({fBig, 0.3f * fBig, 1.5f});
        vPoints.push_back({0.5f, fBig, -fBig});
    }
    return vPoints;
}
} // namespace

// Stored results and tests of other modules depend on these exact values: the sampler may get faster, but
// its fields must not move by a single bit.
TEST(ValueNoise, ValuesAreUnchangedBitForBit)
{
    struct
    {
        int iSeed;
        float fFrequency;
        int nOctaves;
        uint64_t uiHash2;
        uint64_t uiHash3;
    } aCases[] = {
        {1337, 1.0f, 0, 13058940031180573637ull, 895630019506619779ull},
        {-7, 1.304f, 2, 17319676433963497211ull, 10426863201350921325ull},
        {123456, 0.37f, 5, 5355082152516439222ull, 18327578344547034018ull},
    };
    for (const auto& c : aCases)
    {
        const CValueNoise cNoise = MakeNoise(c.iSeed, c.fFrequency, c.nOctaves);
        SFingerprint s2, s3;
        for (const std::array<float, 3>& p : FingerprintPoints())
        {
            s2.Add(cNoise.GetNoise(p[0], p[1]));
            s3.Add(cNoise.GetNoise(p[0], p[1], p[2]));
        }
        EXPECT_EQ(c.uiHash2, s2.m_uiHash) << "2D, seed " << c.iSeed;
        EXPECT_EQ(c.uiHash3, s3.m_uiHash) << "3D, seed " << c.iSeed;
    }
}

// The AVX2 samplers must give the plain ones' values bit for bit, so that a field is the same on every
// machine: random points over many cells, lattice lines, tiny and huge magnitudes and non-finite ones.
TEST(ValueNoise, Avx2SamplersMatchThePlainOnesBitForBit)
{
    if (!dvnoise::HasAvx2())
    {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    std::mt19937 cGenerator(99);
    std::uniform_real_distribution<float> cNear(-40.0f, 40.0f);
    std::uniform_real_distribution<float> cExponent(-30.0f, 40.0f);
    std::vector<float> vCoordinates;
    for (int i = 0; i < 20000; ++i)
    {
        vCoordinates.push_back(cNear(cGenerator));
        vCoordinates.push_back(std::round(cNear(cGenerator)));
        const float fMagnitude = std::pow(2.0f, cExponent(cGenerator));
        vCoordinates.push_back(i % 2 == 0 ? fMagnitude : -fMagnitude);
    }
    for (float f : {0.0f, -0.0f, 1.0f, -1.0f, 1073741824.0f, -1073741824.0f, 1.0e-45f,
                    std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()})
    {
        vCoordinates.push_back(f);
    }
    std::uniform_int_distribution<std::size_t> cPick(0, vCoordinates.size() - 1);
    const auto fnBits = [](float f)
    {
        uint32_t uiBits;
        std::memcpy(&uiBits, &f, sizeof(uiBits));
        return uiBits;
    };
    for (int i = 0; i < 50000; ++i)
    {
        const uint32_t uiSeed = static_cast<uint32_t>(cGenerator());
        const float x = vCoordinates[cPick(cGenerator)];
        const float y = vCoordinates[cPick(cGenerator)];
        const float z = vCoordinates[cPick(cGenerator)];
        ASSERT_EQ(fnBits(dvnoise::Sample2Plain(uiSeed, x, y)), fnBits(dvnoise::Sample2Avx2(uiSeed, x, y)))
            << "seed " << uiSeed << " at " << x << ", " << y;
        ASSERT_EQ(fnBits(dvnoise::Sample3Plain(uiSeed, x, y, z)),
                  fnBits(dvnoise::Sample3Avx2(uiSeed, x, y, z)))
            << "seed " << uiSeed << " at " << x << ", " << y << ", " << z;
    }
}

// The batched 3D noise gives every point the value it has alone, bit for bit, whether its block shares a
// lattice table (a ring of a skin, also with a vertex that is not finite) or not (a ring with a far vertex,
// points in many z cells or far apart), over blocks and their remainders.
TEST(ValueNoise, BatchedPointsGetTheirOwnValuesBitForBit)
{
    std::mt19937 cGenerator(5);
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::array<float, 3>> vPoints;
    // Rings of 17 vertices of several radii stepped along z, as the bark displacement samples them.
    for (float fRadius : {0.3f, 1.0f, 2.5f, 9.0f})
    {
        for (int nRing = 0; nRing < 6; ++nRing)
        {
            for (int k = 0; k < 17; ++k)
            {
                const float fTheta = 6.2831855f * static_cast<float>(k) / 16.0f;
                vPoints.push_back({std::cos(fTheta) * fRadius, std::sin(fTheta) * fRadius,
                                   0.73f * static_cast<float>(nRing)});
            }
        }
    }
    // A ring with a vertex that is not finite and one far away.
    vPoints[17 * 2 + 3][0] = fNaN;
    vPoints[17 * 3 + 8][1] = 7.0e8f;
    // A cluster with a few non-finite and far points in it, then points spread wide.
    for (int i = 0; i < 150; ++i)
    {
        vPoints.push_back({-3.0f + cUnit(cGenerator), 7.0f + cUnit(cGenerator), -2.0f + cUnit(cGenerator)});
    }
    vPoints[vPoints.size() - 7] = {fNaN, 1.0f, 2.0f};
    vPoints[vPoints.size() - 20] = {1.0f, std::numeric_limits<float>::infinity(), 2.0f};
    vPoints[vPoints.size() - 33] = {2.0e9f, 1.0f, -3.0e9f};
    for (int i = 0; i < 100; ++i)
    {
        vPoints.push_back(
            {1000.0f * cUnit(cGenerator), 50.0f * cUnit(cGenerator), 1.0e6f * cUnit(cGenerator)});
    }
    std::vector<float> vX, vY, vZ;
    for (const std::array<float, 3>& p : vPoints)
    {
        vX.push_back(p[0]);
        vY.push_back(p[1]);
        vZ.push_back(p[2]);
    }
    const auto fnBits = [](float f)
    {
        uint32_t uiBits;
        std::memcpy(&uiBits, &f, sizeof(uiBits));
        return uiBits;
    };
    for (int nOctaves : {0, 1, 2, 5})
    {
        for (float fFrequency : {1.304f, 0.05f, 3.0e4f})
        {
            const CValueNoise cNoise = MakeNoise(nOctaves == 0 ? 20498 : -3, fFrequency, nOctaves);
            // Whole, and in pieces that do not fill a block.
            for (std::size_t uiPiece : {vPoints.size(), std::size_t(17), std::size_t(1)})
            {
                std::vector<float> vOut(vPoints.size(), 99.0f);
                for (std::size_t uiStart = 0; uiStart < vPoints.size(); uiStart += uiPiece)
                {
                    const std::size_t n = std::min(uiPiece, vPoints.size() - uiStart);
                    cNoise.GetNoise(&vX[uiStart], &vY[uiStart], &vZ[uiStart], static_cast<int>(n),
                                    &vOut[uiStart]);
                }
                for (std::size_t i = 0; i < vPoints.size(); ++i)
                {
                    ASSERT_EQ(fnBits(cNoise.GetNoise(vX[i], vY[i], vZ[i])), fnBits(vOut[i]))
                        << nOctaves << " octaves at frequency " << fFrequency << ", point " << i
                        << " of pieces of " << uiPiece;
                }
            }
        }
    }
    float fUntouched = 5.0f;
    MakeNoise(1, 1.0f, 2).GetNoise(vX.data(), vY.data(), vZ.data(), 0, &fUntouched);
    EXPECT_EQ(5.0f, fUntouched);
}

// Rings sampled one after another through one ring cache get the values of the whole-ring batch bit for
// bit: rings of one set of points stepping along z by small and large steps, staying, turning back, at z
// that is not finite or huge; rings of other sizes (more than a block), with a vertex that is not finite
// or far away, and other noises in between, all through the same cache.
TEST(ValueNoise, RingsThroughTheRingCacheGetTheBatchValuesBitForBit)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    struct SRingSet
    {
        std::vector<float> vX, vY;
    };
    std::vector<SRingSet> vSets;
    for (int nCount : {17, 64, 65, 130, 5})
    {
        for (float fRadius : {0.4f, 2.5f})
        {
            SRingSet sSet;
            for (int k = 0; k < nCount; ++k)
            {
                const float fTheta = 6.2831855f * static_cast<float>(k) / static_cast<float>(nCount - 1);
                sSet.vX.push_back(std::cos(fTheta) * fRadius);
                sSet.vY.push_back(std::sin(fTheta) * fRadius);
            }
            vSets.push_back(sSet);
        }
    }
    // The first set mirrored: the same x, other y.
    SRingSet sMirrored = vSets[0];
    for (float& y : sMirrored.vY)
        y = -y;
    vSets.insert(vSets.begin() + 1, sMirrored);
    vSets[2].vX[3] = fNaN;
    vSets[3].vY[40] = 7.0e8f;
    vSets[4].vY[10] = fInf;
    const std::vector<float> vZ = {0.0f,  0.01f, 0.05f, 0.05f, 0.3f,  0.31f, 1.7f,   1.2f,   -0.4f,   5.0f,
                                   9.5f,  9.6f,  fNaN,  9.7f,  fInf,  9.8f,  3.0e9f, 3.0e9f, -2.0e9f, 9.9f,
                                   10.4f, 11.0f, 11.1f, 11.9f, 12.0f, 13.5f, 13.6f,  14.0f,  100.0f,  100.2f};
    const auto fnBits = [](float f)
    {
        uint32_t uiBits;
        std::memcpy(&uiBits, &f, sizeof(uiBits));
        return uiBits;
    };
    // Among them two of one seed at other frequencies.
    const std::vector<CValueNoise> vNoises = {MakeNoise(-3, 1.304f, 0), MakeNoise(7, 2.0f, 3),
                                              MakeNoise(7, 2.5f, 3), MakeNoise(20498, 0.05f, 5),
                                              MakeNoise(11, 3.0e4f, 2)};
    CValueNoiseRings cRings;
    const auto fnCheck =
        [&](const CValueNoise& cNoise, std::size_t uiSet, std::size_t uiRing, const char* szPass)
    {
        const SRingSet& sSet = vSets[uiSet];
        const int nCount = static_cast<int>(sSet.vX.size());
        const std::vector<float> vRingZ(static_cast<std::size_t>(nCount), vZ[uiRing]);
        std::vector<float> vExpected(static_cast<std::size_t>(nCount), 99.0f);
        std::vector<float> vOut(static_cast<std::size_t>(nCount), 98.0f);
        cNoise.GetNoise(sSet.vX.data(), sSet.vY.data(), vRingZ.data(), nCount, vExpected.data());
        cNoise.GetNoiseRing(sSet.vX.data(), sSet.vY.data(), vZ[uiRing], nCount, vOut.data(), cRings);
        for (int i = 0; i < nCount; ++i)
        {
            ASSERT_EQ(fnBits(vExpected[static_cast<std::size_t>(i)]),
                      fnBits(vOut[static_cast<std::size_t>(i)]))
                << szPass << ", set " << uiSet << ", ring " << uiRing << " at z " << vZ[uiRing] << ", point "
                << i;
        }
    };
    // Each noise over every set in turn, then every set with the noise changing from ring to ring.
    for (const CValueNoise& cNoise : vNoises)
    {
        for (std::size_t uiSet = 0; uiSet < vSets.size(); ++uiSet)
        {
            for (std::size_t uiRing = 0; uiRing < vZ.size(); ++uiRing)
            {
                fnCheck(cNoise, uiSet, uiRing, "one noise");
            }
        }
    }
    for (std::size_t uiSet = 0; uiSet < vSets.size(); ++uiSet)
    {
        for (std::size_t uiRing = 0; uiRing < vZ.size(); ++uiRing)
        {
            fnCheck(vNoises[uiRing % vNoises.size()], uiSet, uiRing, "noise by ring");
        }
    }
}
