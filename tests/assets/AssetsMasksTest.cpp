#include "assets/CAssets.h"
#include "assets/CAssetsNoiseTile.h"

#include "tests/support/ScopedThreadCount.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
// A 4 x 2 grid whose values tell column and row apart.
const std::vector<float> c_vGrid = {0.0f, 1.0f, 2.0f, 3.0f, 10.0f, 11.0f, 12.0f, 13.0f};

float Sample(float fU, float fV)
{
    return BilinearInterpolation(c_vGrid.data(), 4, 2, fU, fV);
}
} // namespace

TEST(ImageSamplingTest, BilinearInterpolationWrapsInBothDirections)
{
    EXPECT_EQ(Sample(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(Sample(1.0f, 2.0f), 0.0f);
    // Three quarters across the first row.
    EXPECT_EQ(Sample(-0.25f, 0.0f), 3.0f);
    // Half way past the last column blends with the first column; past the last row with the first.
    EXPECT_FLOAT_EQ(Sample(0.875f, 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(Sample(0.0f, 0.75f), 5.0f);
    EXPECT_FLOAT_EQ(Sample(0.125f, 0.25f), 5.5f);
    // Just below zero the fraction rounds to 1: column 0, never a column past the row.
    EXPECT_EQ(Sample(-1e-9f, 0.0f), 0.0f);
    EXPECT_EQ(Sample(0.0f, -1e-9f), 0.0f);
}

TEST(ImageSamplingTest, NoiseStaysWithinItsRangeAndTiles)
{
    EXPECT_FLOAT_EQ(g_afDefaultRoughness[1], -0.00588235f);
    EXPECT_FLOAT_EQ(g_afDefaultRoughness[64], 0.00980395f);
    std::mt19937 cRandom(5);
    std::uniform_real_distribution<float> cCoord(-3.0f, 3.0f);
    for (int i = 0; i < 2000; ++i)
    {
        const float fU = cCoord(cRandom);
        const float fV = cCoord(cRandom);
        const float fNoise = CAssets::GetNoise(fU, fV);
        EXPECT_GE(fNoise, 0.25f);
        EXPECT_LE(fNoise, 0.75f);
    }
    EXPECT_FLOAT_EQ(CAssets::GetNoise(0.3f, 0.1f), CAssets::GetNoise(1.3f, 0.35f));
}

TEST(ImageSamplingTest, CompositeRoughnessPicksItsSource)
{
    CAssets cAssets;
    cAssets.MakeNewRoughness("empty", 4);
    cAssets.MakeNewRoughness("image", 5);
    cAssets.MakeNewMaterial("plain", 1);
    cAssets.MakeNewMask("mask", 3);
    CAssets::SRoughness& sImage = cAssets.RoughnessAssets()[1];
    sImage.m_pImage = std::make_shared<std::vector<float>>(c_vGrid);
    sImage.m_nImageWidth = 4;
    sImage.m_nImageHeight = 2;

    EXPECT_EQ(cAssets.GetCompositeRoughness(-1, 1, 0.3f, 0.3f), 0.5f);
    EXPECT_EQ(cAssets.GetCompositeRoughness(-3, 1, 0.3f, 0.3f), 0.5f);
    EXPECT_EQ(cAssets.GetCompositeRoughness(-3, 99, 0.3f, 0.3f), 0.5f);
    EXPECT_EQ(cAssets.GetCompositeRoughness(4, 1, 0.3f, 0.3f), 0.5f);
    EXPECT_EQ(cAssets.GetCompositeRoughness(-2, 1, 0.3f, 0.3f), CAssets::GetNoise(0.3f, 0.3f));
    EXPECT_EQ(cAssets.GetCompositeRoughness(5, 1, 0.25f, 0.5f), 11.0f);

    cAssets.Materials()[0].m_sHeightData = sImage;
    EXPECT_EQ(cAssets.GetCompositeRoughness(-3, 1, 0.5f, 0.0f), 2.0f);

    // A grid smaller than its stated size is not read.
    sImage.m_nImageWidth = 40;
    EXPECT_EQ(cAssets.GetRoughness(5, 0.5f, 0.5f), 0.5f);

    ASSERT_NE(cAssets.GetMask(3), nullptr);
    EXPECT_EQ(CAssets::GetValueFromMaskImage(*cAssets.GetMask(3), 0.2f, 0.2f), 0.0f);
    EXPECT_EQ(cAssets.GetMask(8), nullptr);
}

TEST(ImageSamplingTest, RoughnessAdjustmentAndStretch)
{
    std::vector<float> vFlat(64, 0.4f);
    CAssets::AdjustRoughness(vFlat, 8, 0.0f, 0.0f, true);
    EXPECT_EQ(vFlat, std::vector<float>(64, 0.4f));

    std::vector<float> vSpan = {0.2f, 0.4f, 0.6f, 0.3f};
    CAssets::AdjustRoughness(vSpan, 2, 0.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(vSpan[0], 0.0f);
    EXPECT_FLOAT_EQ(vSpan[1], 0.5f);
    EXPECT_FLOAT_EQ(vSpan[2], 1.0f);

    std::vector<float> vContrast = {0.1f, 0.9f, 0.3f, 0.7f};
    CAssets::AdjustRoughness(vContrast, 2, 0.0f, -1.0f, true);
    EXPECT_EQ(vContrast, std::vector<float>(4, 0.5f));

    // The extremes come out the same on any number of threads.
    std::vector<float> vLarge(512 * 64);
    std::mt19937 cRandom(3);
    std::uniform_real_distribution<float> cValue(0.2f, 0.7f);
    for (float& f : vLarge)
        f = cValue(cRandom);
    std::vector<float> vReference = vLarge;
    omp_set_num_threads(1);
    CAssets::AdjustRoughness(vReference, 64, 0.1f, 0.2f, true);
    omp_set_num_threads(16);
    CAssets::AdjustRoughness(vLarge, 64, 0.1f, 0.2f, true);
    EXPECT_EQ(vLarge, vReference);
}

TEST(ImageSamplingTest, HeightAlphaFollowsTheHeightMap)
{
    CAssets::SMaterial::SMap sMap;
    sMap.m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_NORMALIZE, true);
    // Constant alpha is not stretched.
    std::vector<std::uint8_t> vPicture = {0, 0, 0, 100, 0, 0, 0, 100};
    CAssets::AdjustHeightAlpha(vPicture, 2, sMap);
    EXPECT_EQ(vPicture[3], 100);
    EXPECT_EQ(vPicture[7], 100);

    vPicture = {0, 0, 0, 50, 0, 0, 0, 150};
    CAssets::AdjustHeightAlpha(vPicture, 2, sMap);
    EXPECT_EQ(vPicture[3], 0);
    EXPECT_EQ(vPicture[7], 255);
    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT, true);
    sMap.m_vecColor.x = 0.5f;
    CAssets::AdjustHeightAlpha(vPicture, 2, sMap);
    EXPECT_EQ(vPicture[3], 127);
    EXPECT_EQ(vPicture[7], 0);
}

TEST(ImageSamplingTest, SmoothingKeepsTheMeanAndWraps)
{
    const unsigned int uiSize = 32;
    std::vector<float> vImage(uiSize * uiSize, 0.0f);
    vImage[0] = 1.0f;
    std::vector<float> vCopy = vImage;
    CAssets::SmoothImage(vImage, uiSize, uiSize, 2.0f);
    double dSum = 0.0;
    for (float f : vImage)
        dSum += f;
    EXPECT_NEAR(dSum, 1.0, 1e-4);
    // The spike spreads across the edges alike in both directions.
    EXPECT_FLOAT_EQ(vImage[1], vImage[uiSize - 1]);
    EXPECT_FLOAT_EQ(vImage[uiSize], vImage[(uiSize - 1) * uiSize]);
    EXPECT_LT(vImage[0], 1.0f);

    omp_set_num_threads(1);
    CAssets::SmoothImage(vCopy, uiSize, uiSize, 2.0f);
    EXPECT_EQ(vCopy, vImage);

    std::vector<float> vUntouched = {1.0f, 2.0f};
    CAssets::SmoothImage(vUntouched, 4, 4, 2.0f);
    CAssets::SmoothImage(vUntouched, 2, 1, 0.0f);
    EXPECT_EQ(vUntouched, (std::vector<float>{1.0f, 2.0f}));
}

namespace
{
// The smoothing as first written: one value after another, each a sum of its taps from -radius to
// +radius, by rows and then by columns. The library's pass must give its bytes exactly.
void SmoothOneValueAfterAnother(std::vector<float>& vImage, unsigned int uiWidth, unsigned int uiHeight,
                                float fSmooth)
{
    std::vector<float> vWeights;
    for (unsigned int i = 0; i < std::min(uiWidth, uiHeight); ++i)
    {
        const float fExponent = -static_cast<float>(i * i) / (2.0f * fSmooth * fSmooth);
        if (fExponent < -10.0f)
            break;
        vWeights.push_back(std::exp(fExponent) / (fSmooth * 2.5066283f));
    }
    float fSum = vWeights[0];
    for (size_t i = 1; i < vWeights.size(); ++i)
        fSum += 2.0f * vWeights[i];
    for (float& fWeight : vWeights)
        fWeight /= fSum;
    const auto nRadius = static_cast<long long>(vWeights.size()) - 1;
    const auto nWidth = static_cast<long long>(uiWidth);
    const auto nHeight = static_cast<long long>(uiHeight);
    const auto Wrap = [](long long n, long long nSize)
    { return n < 0 ? n + nSize : (n >= nSize ? n - nSize : n); };
    std::vector<float> vTemp(vImage.size());
    for (long long r = 0; r < nHeight; ++r)
        for (long long j = 0; j < nWidth; ++j)
        {
            float fValue = 0.0f;
            for (long long k = -nRadius; k <= nRadius; ++k)
                fValue += vWeights[static_cast<size_t>(std::llabs(k))] *
                          vImage[static_cast<size_t>(r * nWidth + Wrap(j + k, nWidth))];
            vTemp[static_cast<size_t>(r * nWidth + j)] = fValue;
        }
    for (long long c = 0; c < nWidth; ++c)
        for (long long i = 0; i < nHeight; ++i)
        {
            float fValue = 0.0f;
            for (long long k = -nRadius; k <= nRadius; ++k)
                fValue += vWeights[static_cast<size_t>(std::llabs(k))] *
                          vTemp[static_cast<size_t>(Wrap(i + k, nHeight) * nWidth + c)];
            vImage[static_cast<size_t>(i * nWidth + c)] = fValue;
        }
}

std::vector<float> NoiseGrid(unsigned int uiWidth, unsigned int uiHeight, unsigned int uiSeed)
{
    std::mt19937 cRandom(uiSeed);
    std::uniform_real_distribution<float> cValue(0.0f, 1.0f);
    std::vector<float> vGrid(static_cast<size_t>(uiWidth) * uiHeight);
    for (float& f : vGrid)
        f = cValue(cRandom);
    return vGrid;
}

bool SameBytes(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
} // namespace

// Sizes from one pixel to a reduced 1024-pixel picture, kernels from a single tap to wider than the image
// (cut at its side) and odd sides that leave a remainder to every vector of values: the bytes of the
// value-by-value smoothing on one thread and on sixteen.
TEST(ImageSamplingTest, SmoothingGivesTheBytesOfTheValueByValueSums)
{
    const struct
    {
        unsigned int uiWidth;
        unsigned int uiHeight;
    } aSizes[] = {{1, 1},   {2, 2},   {3, 7},   {7, 3},    {5, 40},
                  {32, 32}, {33, 17}, {100, 3}, {129, 65}, {818, 818}};
    const float afSmooth[] = {0.01f, 0.3f, 1.0f, 2.0f, 2.5f, 3.0f, 4.7f, 10.0f};
    unsigned int uiSeed = 1;
    for (const auto& sSize : aSizes)
    {
        for (const float fSmooth : afSmooth)
        {
            // The largest picture with the amounts a slider drag across it reaches first.
            if (sSize.uiWidth > 200 && fSmooth > 3.0f)
                continue;
            SCOPED_TRACE(testing::Message() << sSize.uiWidth << " x " << sSize.uiHeight << " by " << fSmooth);
            const std::vector<float> vSource = NoiseGrid(sSize.uiWidth, sSize.uiHeight, uiSeed++);
            std::vector<float> vExpected = vSource;
            SmoothOneValueAfterAnother(vExpected, sSize.uiWidth, sSize.uiHeight, fSmooth);
            for (const int nThreads : {1, 16})
            {
                dvtest::ScopedThreadCount cThreads(nThreads);
                std::vector<float> vImage = vSource;
                CAssets::SmoothImage(vImage, sSize.uiWidth, sSize.uiHeight, fSmooth);
                EXPECT_TRUE(SameBytes(vImage, vExpected)) << nThreads << " threads";
            }
        }
    }
}

// Amounts a document may hold beyond the slider's range: one too small to square leaves the values as
// they were (a kernel of one tap), one whose Gaussian factor overflows weighs every tap alike and keeps
// the mean; neither gives not-a-number.
TEST(ImageSamplingTest, SmoothingAmountsAtTheEndsOfTheFloatsGiveNumbers)
{
    const std::vector<float> vSource = NoiseGrid(24, 16, 7);
    double dMean = 0.0;
    for (const float f : vSource)
        dMean += f;
    dMean /= static_cast<double>(vSource.size());
    for (const float fTiny : {1e-30f, 1e-39f, std::numeric_limits<float>::denorm_min()})
    {
        std::vector<float> vImage = vSource;
        CAssets::SmoothImage(vImage, 24, 16, fTiny);
        EXPECT_TRUE(SameBytes(vImage, vSource)) << fTiny;
    }
    for (const float fHuge :
         {3e38f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()})
    {
        std::vector<float> vImage = vSource;
        CAssets::SmoothImage(vImage, 24, 16, fHuge);
        double dSum = 0.0;
        for (const float f : vImage)
        {
            ASSERT_TRUE(std::isfinite(f)) << fHuge;
            dSum += f;
        }
        EXPECT_NEAR(dSum / static_cast<double>(vImage.size()), dMean, 1e-5) << fHuge;
    }
}
