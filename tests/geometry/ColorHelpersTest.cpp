#include "geometry/ColorHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
void ExpectNear(const OrlVec3& a, const OrlVec3& b, const char* pWhat)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << pWhat;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << pWhat;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << pWhat;
}
} // namespace

TEST(ColorHelpers, HsvOfThePrimariesAndGreys)
{
    ExpectNear(RGBtoHSV(OrlVec3(1, 0, 0)), OrlVec3(0, 1, 1), "red");
    ExpectNear(RGBtoHSV(OrlVec3(0, 1, 0)), OrlVec3(1.0f / 3.0f, 1, 1), "green");
    ExpectNear(RGBtoHSV(OrlVec3(0, 0, 1)), OrlVec3(2.0f / 3.0f, 1, 1), "blue");
    ExpectNear(RGBtoHSV(OrlVec3(0.5f, 0.5f, 0.5f)), OrlVec3(0, 0, 0.5f), "grey");
    ExpectNear(RGBtoHSV(OrlVec3(0, 0, 0)), OrlVec3(0, 0, 0), "black");
}

TEST(ColorHelpers, RgbWrapsTheHue)
{
    ExpectNear(HSVtoRGB(OrlVec3(0, 1, 1)), OrlVec3(1, 0, 0), "red");
    ExpectNear(HSVtoRGB(OrlVec3(0.5f, 1, 1)), OrlVec3(0, 1, 1), "cyan");
    ExpectNear(HSVtoRGB(OrlVec3(1.25f, 1, 1)), OrlVec3(0.5f, 1, 0), "hue 1.25");
    ExpectNear(HSVtoRGB(OrlVec3(-0.25f, 1, 1)), OrlVec3(0.5f, 0, 1), "hue -0.25");
    ExpectNear(HSVtoRGB(OrlVec3(0.3f, 0, 0.7f)), OrlVec3(0.7f, 0.7f, 0.7f), "no saturation");
    ExpectNear(HSVtoRGB(OrlVec3(1e9f, 1, 1)), OrlVec3(1, 0, 0), "huge hue");
}

TEST(ColorHelpers, RoundTripsEveryColour)
{
    for (int r = 0; r <= 10; ++r)
        for (int g = 0; g <= 10; ++g)
            for (int b = 0; b <= 10; ++b)
            {
                const OrlVec3 c(r / 10.0f, g / 10.0f, b / 10.0f);
                const OrlVec3 back = HSVtoRGB(RGBtoHSV(c));
                EXPECT_NEAR(back.x, c.x, 1e-5f);
                EXPECT_NEAR(back.y, c.y, 1e-5f);
                EXPECT_NEAR(back.z, c.z, 1e-5f);
            }
}

TEST(ColorHelpers, RowVectorTimesColumnMajorMatrix)
{
    SFloat3x3 M{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    // (1, 0, 0) gives the first row: element 0 of each column.
    EXPECT_EQ(dv_float3_x_float3x3(OrlVec3(1, 0, 0), M), OrlVec3(1, 4, 7));
    EXPECT_EQ(dv_float3_x_float3x3(OrlVec3(1, 1, 1), M), OrlVec3(6, 15, 24));
}

TEST(ColorHelpers, ByteUnitsAreTheRunTimeQuotients)
{
    // The blends' stored results depend on these bits: the table must hold what the division gives when
    // the program runs, for every byte (the divisor read through a volatile so it is divided here).
    volatile float fDivisor = 255.0f;
    for (int i = 0; i < 256; ++i)
    {
        const float fQuotient = static_cast<float>(i) / fDivisor;
        const float fUnit = ByteToUnit(static_cast<std::uint8_t>(i));
        EXPECT_EQ(std::memcmp(&fUnit, &fQuotient, sizeof(float)), 0) << i;
    }
}
