#include "export/core/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace
{
// The number's text against "%.<nDigits>g", with the bytes of the buffer past the 32 the writer may use
// left as they were.
::testing::AssertionResult SameAsPrintf(float f, int nDigits)
{
    char acExpected[64];
    std::snprintf(acExpected, sizeof(acExpected), "%.*g", nDigits, static_cast<double>(f));
    char acText[64];
    std::memset(acText, '#', sizeof(acText));
    char* pEnd = PutGeneralNumber(acText, f, nDigits);
    const std::string strText(acText, pEnd);
    for (std::size_t i = 32; i < sizeof(acText); ++i)
    {
        if (acText[i] != '#')
            return ::testing::AssertionFailure() << "byte " << i << " written for " << acExpected;
    }
    if (strText != acExpected)
        return ::testing::AssertionFailure() << nDigits << " digits: " << strText << " != " << acExpected;
    return ::testing::AssertionSuccess();
}
} // namespace

// Every digit count, at the edges of the layouts (the point's place, the exponent's limits, trailing zeros,
// carries into a new digit, halfway values, whole numbers at the digit count's limit) and on random bits,
// wide values and short decimals.
TEST(NumberText, GeneralNumberEqualsPrintfForEveryDigitCount)
{
    const float afEdges[] = {0.0f,
                             -0.0f,
                             1.0f,
                             -1.0f,
                             0.5f,
                             0.0625f,
                             10.0f,
                             -7.0f,
                             999999.0f,
                             9999999.0f,
                             16777216.0f,
                             100000000.0f,
                             100.0f,
                             1000.5f,
                             16777.25f,
                             999999.5f,
                             9999995.0f,
                             99999.99f,
                             0.99999999f,
                             1e-4f,
                             -1.00001e-4f,
                             9.99999e-5f,
                             1e-5f,
                             0.000123456f,
                             123456.0f,
                             1234567.0f,
                             12345678.0f,
                             123456789.0f,
                             1e6f,
                             1e7f,
                             1e9f,
                             3.4028235e38f,
                             -3.4028235e38f,
                             1.1754944e-38f,
                             1e-45f,
                             7.0e-39f,
                             60.1111f,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    std::mt19937 cRandom(2024);
    std::uniform_int_distribution<std::uint32_t> cBits;
    std::uniform_real_distribution<float> cWide(-1000.0f, 1000.0f);
    std::uniform_int_distribution<int> cGrid(-65536, 65536);
    for (int nDigits = 1; nDigits <= 9; ++nDigits)
    {
        for (const float f : afEdges)
            EXPECT_TRUE(SameAsPrintf(f, nDigits));
        for (int i = 0; i < 150000; ++i)
        {
            float f = 0.0f;
            switch (i % 3)
            {
                case 0:
                {
                    const std::uint32_t uiBits = cBits(cRandom);
                    std::memcpy(&f, &uiBits, sizeof(f));
                    if (f != f)
                        continue;
                    break;
                }
                case 1:
                    f = cWide(cRandom);
                    break;
                default:
                    f = static_cast<float>(cGrid(cRandom)) / 256.0f;
                    break;
            }
            ASSERT_TRUE(SameAsPrintf(f, nDigits));
        }
    }
}
