// The text of USD values: floats as "%g" prints them, tuples, strings, asset paths and arrays formatted
// on any number of threads.

#include "platform/usd/UsdValue.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
std::string Printf(float f)
{
    char acText[64];
    std::snprintf(acText, sizeof(acText), "%g", static_cast<double>(f));
    return acText;
}

TEST(UsdValue, FloatsReadAsPrintfGeneralFormatPrintsThem)
{
    const float afCases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.2f, 1e-4f, 9.99999e-5f, 123456.f, 999999.4f,
                             999999.6f, 1e6f, 0.3048f, 1609.344f, 1e-5f, 3.14159265f, 0.5f, 100000.f,
                             12345.65f, 2.5e-4f, 65504.0f, 1.17549e-38f, 3e38f, 0.999999f,
                             // Exact ties of the sixth digit round to even; 999999.5 carries into a seventh.
                             123456.5f, 123457.5f, 100000.5f, 999999.5f, -0.03125f, 1.0009765625f,
                             9.99995e-5f, 0.000999999f, 5.5e-4f};
    for (const float f : afCases)
        EXPECT_EQ(dvusd::Float(f), Printf(f)) << f;
    std::mt19937 cRandom(20261219);
    std::uniform_real_distribution<float> cMantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> cExponent(-8, 9);
    int nDiffer = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const float f = std::ldexp(cMantissa(cRandom), 3 * cExponent(cRandom));
        nDiffer += dvusd::Float(f) == Printf(f) ? 0 : 1;
    }
    EXPECT_EQ(nDiffer, 0);
    // Every binade of the short path, strided through its mantissas.
    nDiffer = 0;
    for (int nExponent = -15; nExponent <= 20; ++nExponent)
    {
        for (std::uint32_t uiMantissa = 0; uiMantissa < (1u << 23); uiMantissa += 4093)
        {
            const float f = std::ldexp(1.0f + static_cast<float>(uiMantissa) / 8388608.0f, nExponent);
            nDiffer += dvusd::Float(f) == Printf(f) ? 0 : 1;
        }
    }
    EXPECT_EQ(nDiffer, 0);
    EXPECT_EQ(dvusd::Float(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(dvusd::Float(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(UsdValue, StringsAssetsTuplesAndMatrices)
{
    EXPECT_EQ(dvusd::Quote("a \"b\"\\\n\x01"), "\"a \\\"b\\\"\\\\\\n\\x01\"");
    EXPECT_EQ(dvusd::AssetPath("tex/bark.png"), "@tex/bark.png@");
    EXPECT_EQ(dvusd::AssetPath("a@b"), "@@@a@b@@@");
    EXPECT_EQ(dvusd::AssetPath("a@@@b"), "@@@a\\@@@b@@@");
    EXPECT_EQ(dvusd::Float3(1.0f, -0.5f, 2e7f), "(1, -0.5, 2e+07)");
    EXPECT_EQ(dvusd::Quath(1.0f, 0.1f, 0.0f, 70000.0f), "(1, 0.0999756, 0, 65504)");
    const double adRows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5, 2, 3, 1};
    EXPECT_EQ(dvusd::Matrix4d(adRows), "( (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0.5, 2, 3, 1) )");
    EXPECT_EQ(dvusd::StringArray({"a", "b c"}), "[\"a\", \"b c\"]");
    EXPECT_EQ(dvusd::IntArray(std::vector<std::int32_t>()), "[]");
}

TEST(UsdValue, LargeArraysAreTheSameTextOnOneAndSixteenThreads)
{
    std::vector<float> vValues(3 * 100003);
    for (std::size_t i = 0; i < vValues.size(); ++i)
        vValues[i] = static_cast<float>(i) * 0.37f - 1000.0f;
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    const std::string strOne = dvusd::TupleArray(vValues.data(), vValues.size() / 3, 3);
    omp_set_num_threads(16);
    const std::string strSixteen = dvusd::TupleArray(vValues.data(), vValues.size() / 3, 3);
    omp_set_num_threads(nThreads);
    EXPECT_TRUE(strOne == strSixteen);
    EXPECT_EQ(strOne.compare(0, 20, "[(-1000, -999.63, -9"), 0);
    EXPECT_EQ(strOne.back(), ']');
    // Every element but the first follows ", ".
    std::size_t uiTuples = 0;
    for (std::size_t uiAt = strOne.find('('); uiAt != std::string::npos; uiAt = strOne.find('(', uiAt + 1))
        ++uiTuples;
    EXPECT_EQ(uiTuples, vValues.size() / 3);
}
} // namespace
