/*
 * Checks two noise sources by their numbers. The CNoise tests compare the settings that the
 * constructor derives from octaves and scale, then sample m_cFastNoise directly and multiply by
 * m_fAmplitude themselves where the amplitude matters. The CQuickNoise tests share a fixture that
 * fills the noise from a CRandom with a fixed seed, so a test can replay that seed and predict
 * draws or values. Init has to run before Noise gives anything but zero.
 */
#include "framework/CNoise.h"

#include "framework/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

// iOctaves and fScale go into the constructor; the other fields are the expected results.
struct SNoiseSetup
{
    int iOctaves;
    float fScale;
    CValueNoise::EFractal eFractal;
    // In the FBm rows this is 1.63 times fScale, so a scale of 0.8 gives 1.304.
    float fFrequency;
    float fAmplitude;
    // Reciprocal of the summed octave weights at gain 0.5: three octaves give 1 / (1 + 0.5 + 0.25)
    // = 1 / 1.75. Without octaves it is 1.
    float fBounding;
};

class NoiseSetups : public testing::TestWithParam<SNoiseSetup>
{
};

TEST_P(NoiseSetups, ConfigureTheValueNoise)
{
    const SNoiseSetup& c = GetParam();
    const CNoise cNoise(c.iOctaves, c.fScale);
    EXPECT_EQ(c.eFractal, cNoise.m_cFastNoise.GetFractal());
    EXPECT_FLOAT_EQ(c.fFrequency, cNoise.m_cFastNoise.GetFrequency());
    EXPECT_EQ(c.fAmplitude, cNoise.m_fAmplitude);
    EXPECT_FLOAT_EQ(c.fBounding, cNoise.m_cFastNoise.GetFractalBounding());
    // A negative count has to arrive in the generator as 0, so the row with -2 is compared with 0.
    if (c.eFractal == CValueNoise::EFractal::FBm)
    {
        EXPECT_EQ(std::max(c.iOctaves, 0), cNoise.m_cFastNoise.GetOctaves());
    }
    // The unchanged defaults of the generator.
    EXPECT_EQ(1337, cNoise.m_cFastNoise.GetSeed());
    EXPECT_EQ(2.0f, cNoise.m_cFastNoise.GetLacunarity());
    EXPECT_EQ(0.5f, cNoise.m_cFastNoise.GetGain());
}

INSTANTIATE_TEST_SUITE_P(
    Octaves, NoiseSetups,
    testing::Values(SNoiseSetup{1, 0.8f, CValueNoise::EFractal::None, 1.4f, 0.9f, 1.0f},
                    SNoiseSetup{2, 0.8f, CValueNoise::EFractal::FBm, 1.304f, 1.4f, 1.0f / 1.5f},
                    SNoiseSetup{3, 2.0f, CValueNoise::EFractal::FBm, 3.26f, 1.4f, 1.0f / 1.75f},
                    SNoiseSetup{0, 1.0f, CValueNoise::EFractal::FBm, 1.63f, 1.4f, 1.0f},
                    SNoiseSetup{-2, 1.0f, CValueNoise::EFractal::FBm, 1.63f, 1.4f, 1.0f}),
    [](const testing::TestParamInfo<SNoiseSetup>& info)
    {
        // GoogleTest allows no minus sign in a test name, so -2 becomes Minus2. Names must also be
        // unique, so two rows cannot share an octave count.
        const int n = info.param.iOctaves;
        return (n < 0 ? std::string("Minus") : std::string()) + std::to_string(std::abs(n));
    });

TEST(Noise, WithoutOctavesIsZeroEverywhere)
{
    for (int iOctaves : {0, -1})
    {
        const CNoise cNoise(iOctaves, 0.8f);
        for (float t : {0.0f, 0.25f, 1.5f, -7.0f, 100.3f})
        {
            EXPECT_EQ(0.0f, cNoise.m_cFastNoise.GetNoise(t, 0.5f * t));
            EXPECT_EQ(0.0f, cNoise.m_cFastNoise.GetNoise(t, 0.5f * t, -t));
        }
    }
}

TEST(Noise, SeedsSelectReproducibleFields)
{
    CNoise cFirst(2, 0.8f);
    CNoise cSame(2, 0.8f);
    CNoise cOther(2, 0.8f);
    cFirst.m_cFastNoise.SetSeed(12);
    cSame.m_cFastNoise.SetSeed(12);
    cOther.m_cFastNoise.SetSeed(13);
    int nDifferent = 0;
    for (int i = 0; i < 200; ++i)
    {
        const float x = 0.173f * static_cast<float>(i);
        const float f = cFirst.m_fAmplitude * cFirst.m_cFastNoise.GetNoise(x, 1.0f - x, 0.5f * x);
        EXPECT_EQ(f, cSame.m_fAmplitude * cSame.m_cFastNoise.GetNoise(x, 1.0f - x, 0.5f * x));
        // Holds only while GetNoise itself stays within -1 to 1.
        EXPECT_LE(std::fabs(f), cFirst.m_fAmplitude);
        nDifferent += f != cOther.m_fAmplitude * cOther.m_cFastNoise.GetNoise(x, 1.0f - x, 0.5f * x) ? 1 : 0;
    }
    // The neighbouring seeds 12 and 13 must disagree at more than 190 of the 200 points, which
    // leaves room for a few chance matches.
    EXPECT_GT(nDifferent, 190);
}

TEST(Noise, SharedSourceGivesTheSameValuesOnEveryThread)
{
    CNoise cNoise(3, 0.8f);
    cNoise.m_cFastNoise.SetSeed(5);
    const int nCount = 4096;
    // Each iteration writes only its own element of a vector sized beforehand, so the threads need
    // no lock and the result does not depend on scheduling.
    const auto fnRun = [&](int nThreads)
    {
        std::vector<float> vValues(nCount);
#pragma omp parallel for num_threads(nThreads)
        for (int i = 0; i < nCount; ++i)
        {
            const float x = 0.01f * static_cast<float>(i);
            vValues[static_cast<size_t>(i)] =
                cNoise.m_cFastNoise.GetNoise(x, 0.3f * x) + cNoise.m_cFastNoise.GetNoise(x, -x, 2.0f * x);
        }
        return vValues;
    };
    EXPECT_EQ(fnRun(1), fnRun(4));
}

class QuickNoiseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The random source is gone once SetUp returns, so Init must draw everything that Noise
        // needs later.
        CRandom cRandom(m_uiSeed);
        m_cNoise.Init(&cRandom);
    }

    const unsigned int m_uiSeed = 321;
    CQuickNoise m_cNoise;
};

TEST_F(QuickNoiseTest, InitTakesSeventyFiveDraws)
{
    CRandom cRandom(m_uiSeed);
    CQuickNoise cNoise;
    cNoise.Init(&cRandom);
    CRandom cExpected(m_uiSeed);
    for (int i = 0; i < CQuickNoise::c_nValues; ++i)
        cExpected.GetNext();
    // Both sources have made 5 + 10 + 20 + 40 = 75 draws, so their next values agree. A draw more
    // or less in Init would shift the sequence.
    EXPECT_EQ(cExpected.GetNext(), cRandom.GetNext());
}

TEST_F(QuickNoiseTest, StartsWithTheFirstCellOfEachBand)
{
    // The first four draws fill cell 0 of the bands of 5, 10, 20 and 40 cells.
    CRandom cRandom(m_uiSeed);
    float fExpected = 0.0f;
    // A draw r becomes 2r - 1 times the band's weight: 0.75 in the second band adds 0.5 x 0.5 =
    // 0.25.
    for (float fScale : {1.0f, 0.5f, 0.25f, 0.125f})
        fExpected += (2.0f * cRandom.GetNext() - 1.0f) * fScale;
    EXPECT_FLOAT_EQ(fExpected, m_cNoise.Noise(0.0f));
}

TEST_F(QuickNoiseTest, IsPeriodicAndStaysInRange)
{
    for (int i = 0; i <= 2000; ++i)
    {
        // Steps of 1/1024 are exact in float, as are x + 1 and x + 5, so the tolerance covers only
        // rounding inside Noise.
        const float x = static_cast<float>(i) / 1024.0f;
        const float f = m_cNoise.Noise(x);
        // The limit is the sum of the band weights, 1 + 0.5 + 0.25 + 0.125.
        ASSERT_GE(f, -1.875f);
        ASSERT_LE(f, 1.875f);
        EXPECT_NEAR(f, m_cNoise.Noise(x + 1.0f), 1e-5f) << x;
        EXPECT_NEAR(f, m_cNoise.Noise(x + 5.0f), 1e-5f) << x;
    }
}

TEST_F(QuickNoiseTest, IsContinuousAcrossCellsAndThePeriod)
{
    // Every cell border of the finest band, including 1 back to 0; the slope stays below 40 x 2.
    const float h = 1e-5f;
    for (int k = 1; k <= 40; ++k)
    {
        const float fBorder = static_cast<float>(k) / 40.0f;
        // The samples lie about 2e-5 apart, so a slope below 80 allows a change of 0.0016 at most.
        // Borders of the coarser bands are multiples of 1/40 too.
        EXPECT_NEAR(m_cNoise.Noise(fBorder - h), m_cNoise.Noise(fBorder + h), 0.002f) << "border " << k;
    }
    EXPECT_NEAR(m_cNoise.Noise(1.0f - h), m_cNoise.Noise(0.0f), 0.002f);
}

TEST_F(QuickNoiseTest, NegativeArgumentsContinueThePeriod)
{
    for (float x : {0.75f, 0.1f, 0.5f})
        EXPECT_NEAR(m_cNoise.Noise(x), m_cNoise.Noise(x - 1.0f), 1e-5f) << x;
    // In float, -1e-9 + 1 rounds to exactly 1, so a wrapped position can land on the end of the
    // period and must still match the value at 0.
    EXPECT_NEAR(m_cNoise.Noise(0.0f), m_cNoise.Noise(-1e-9f), 1e-5f);
}

TEST_F(QuickNoiseTest, BadInputGivesZero)
{
    EXPECT_EQ(0.0f, m_cNoise.Noise(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(0.0f, m_cNoise.Noise(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(0.0f, CQuickNoise().Noise(0.3f));
    // A null source must also drop the values drawn in SetUp, or 0.3 would still give the old
    // noise.
    m_cNoise.Init(nullptr);
    EXPECT_EQ(0.0f, m_cNoise.Noise(0.3f));
}
