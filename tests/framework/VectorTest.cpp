#include "framework/OrlRandom.h"
#include "framework/OrlVector.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTolerance = 1e-6f;

TEST(VectorTest, TypesArePackedPlainValues)
{
    static_assert(sizeof(OrlVec2) == 2 * sizeof(float));
    static_assert(sizeof(OrlIVec2) == 2 * sizeof(int));
    static_assert(sizeof(OrlVec3) == 3 * sizeof(float));
    static_assert(sizeof(OrlVec4) == 4 * sizeof(float));
    static_assert(std::is_trivially_copyable_v<OrlVec3> && std::is_standard_layout_v<OrlVec3>);
    static_assert(std::is_trivially_copyable_v<OrlVec4> && std::is_standard_layout_v<OrlVec4>);

    // An array of vectors is an array of floats, three per element.
    const OrlVec3 avec[2] = {OrlVec3(1, 2, 3), OrlVec3(4, 5, 6)};
    const float* af = &avec[0].x;
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(af[i], static_cast<float>(i + 1));
    }
}

TEST(VectorTest, StaticConstants)
{
    EXPECT_EQ(OrlVec2::kZero, OrlVec2(0, 0));
    EXPECT_EQ(OrlVec2::kOne, OrlVec2(1, 1));
    EXPECT_EQ(OrlVec2::kUnitX, OrlVec2(1, 0));
    EXPECT_EQ(OrlVec2::kUnitY, OrlVec2(0, 1));
    EXPECT_EQ(OrlIVec2::kZero, OrlIVec2(0, 0));
    EXPECT_EQ(OrlIVec2::kOne, OrlIVec2(1, 1));
    EXPECT_EQ(OrlIVec2::kUnitX, OrlIVec2(1, 0));
    EXPECT_EQ(OrlIVec2::kUnitY, OrlIVec2(0, 1));
    EXPECT_EQ(OrlVec3::kZero, OrlVec3(0, 0, 0));
    EXPECT_EQ(OrlVec3::kOne, OrlVec3(1, 1, 1));
    EXPECT_EQ(OrlVec3::kUnitX, OrlVec3(1, 0, 0));
    EXPECT_EQ(OrlVec3::kUnitY, OrlVec3(0, 1, 0));
    EXPECT_EQ(OrlVec3::kUnitZ, OrlVec3(0, 0, 1));
    EXPECT_EQ(OrlVec4::kZero, OrlVec4(0, 0, 0, 0));
    EXPECT_EQ(OrlVec4::kOne, OrlVec4(1, 1, 1, 1));
    EXPECT_EQ(OrlVec4::kUnitX, OrlVec4(1, 0, 0, 0));
    EXPECT_EQ(OrlVec4::kUnitY, OrlVec4(0, 1, 0, 0));
    EXPECT_EQ(OrlVec4::kUnitZ, OrlVec4(0, 0, 1, 0));
    EXPECT_EQ(OrlVec4::kUnitW, OrlVec4(0, 0, 0, 1));
}

TEST(VectorTest, CrossProductIsRightHanded)
{
    EXPECT_EQ(OrlVec3::kUnitX.Cross(OrlVec3::kUnitY), OrlVec3::kUnitZ);
    EXPECT_EQ(OrlVec3::kUnitY.Cross(OrlVec3::kUnitZ), OrlVec3::kUnitX);
    EXPECT_EQ(OrlVec3::kUnitZ.Cross(OrlVec3::kUnitX), OrlVec3::kUnitY);
    EXPECT_EQ(OrlVec3::kUnitY.Cross(OrlVec3::kUnitX), -OrlVec3::kUnitZ);
}

TEST(VectorTest, ArithmeticIsComponentWise)
{
    const OrlVec3 a(1, 2, 3);
    const OrlVec3 b(4, -5, 6);
    EXPECT_EQ(a + b, OrlVec3(5, -3, 9));
    EXPECT_EQ(a - b, OrlVec3(-3, 7, -3));
    EXPECT_EQ(a * 2.0f, OrlVec3(2, 4, 6));
    EXPECT_EQ(2.0f * a, OrlVec3(2, 4, 6));
    EXPECT_EQ(b / 2.0f, OrlVec3(2, -2.5f, 3));
    EXPECT_EQ(a.Dot(b), 4.0f - 10.0f + 18.0f);
    EXPECT_EQ(OrlVec3(2, 3, 6).Length(), 7.0f);
    EXPECT_EQ(OrlVec3(1, 1, 1).DistanceTo(OrlVec3(3, 4, 7)), 7.0f);
    EXPECT_EQ(OrlVec4(1, 2, 3, 4) + OrlVec4(1, 1, 1, 1), OrlVec4(2, 3, 4, 5));
    EXPECT_EQ(OrlIVec2(1, 2) - OrlIVec2(3, 5), OrlIVec2(-2, -3));

    // Equality compares exactly.
    EXPECT_NE(OrlVec3(1, 2, 3), OrlVec3(1, 2, std::nextafter(3.0f, 4.0f)));
}

struct NormalizeCase
{
    OrlVec3 vecInput;
    OrlVec3 vecExpected;
};

void PrintTo(const NormalizeCase& value, std::ostream* os)
{
    *os << value.vecInput;
}

using NormalizeTest = testing::TestWithParam<NormalizeCase>;

TEST_P(NormalizeTest, ScalesToUnitLengthOrLeavesZero)
{
    OrlVec3 vec = GetParam().vecInput;
    vec.Normalize();
    EXPECT_VEC3_NEAR(vec, GetParam().vecExpected, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalizeTest,
                         testing::Values(NormalizeCase{OrlVec3(0, 0, 0), OrlVec3(0, 0, 0)},
                                         NormalizeCase{OrlVec3(3, 0, 4), OrlVec3(0.6f, 0, 0.8f)},
                                         NormalizeCase{OrlVec3(0, -5, 0), OrlVec3(0, -1, 0)},
                                         NormalizeCase{OrlVec3(1e-10f, 0, 0), OrlVec3(1, 0, 0)},
                                         NormalizeCase{OrlVec3(1e-30f, 0, 0), OrlVec3(1e-30f, 0, 0)}));

TEST(VectorTest, NormalizeOfZeroVectorIsExactlyZero)
{
    OrlVec3 vec = OrlVec3::kZero;
    vec.Normalize();
    EXPECT_EQ(vec, OrlVec3::kZero);
}

struct AngleCase
{
    OrlVec3 vecA;
    OrlVec3 vecB;
    float fDegrees;
};

void PrintTo(const AngleCase& value, std::ostream* os)
{
    *os << value.vecA << " to " << value.vecB;
}

using AngleToTest = testing::TestWithParam<AngleCase>;

TEST_P(AngleToTest, GivesDegreesBetweenZeroAndHundredEighty)
{
    EXPECT_NEAR(GetParam().vecA.AngleTo(GetParam().vecB), GetParam().fDegrees, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AngleToTest,
                         testing::Values(AngleCase{OrlVec3(1, 0, 0), OrlVec3(0, 1, 0), 90.0f},
                                         AngleCase{OrlVec3(1, 0, 0), OrlVec3(1, 1, 0), 45.0f},
                                         AngleCase{OrlVec3(0, 0, 2), OrlVec3(0, 1, -1), 135.0f},
                                         AngleCase{OrlVec3(1, 2, 3), OrlVec3(-3, 0, 1), 90.0f}));

TEST(VectorTest, AngleToDegenerateCasesAreExact)
{
    // A zero vector on either side gives 0; parallel and opposite vectors give exactly 0 and 180.
    EXPECT_EQ(OrlVec3(1, 0, 0).AngleTo(OrlVec3::kZero), 0.0f);
    EXPECT_EQ(OrlVec3::kZero.AngleTo(OrlVec3(1, 0, 0)), 0.0f);
    EXPECT_EQ(OrlVec3(1, 0, 0).AngleTo(OrlVec3(-2, 0, 0)), 180.0f);
    EXPECT_EQ(OrlVec3(1, 0, 0).AngleTo(OrlVec3(3, 0, 0)), 0.0f);
}

TEST(VectorTest, AngleToRightNormalizedDividesByOwnLengthOnly)
{
    EXPECT_NEAR(OrlVec3(2, 0, 0).AngleToRightNormalized(OrlVec3(0, 1, 0)), 90.0f, 1e-4f);
    EXPECT_EQ(OrlVec3(2, 0, 0).AngleToRightNormalized(OrlVec3(-1, 0, 0)), 180.0f);
    EXPECT_EQ(OrlVec3(0, 0, 0).AngleToRightNormalized(OrlVec3(1, 0, 0)), 0.0f);
    // The argument's length is taken as 1: (0.5, 0.5, 0) reads as a cosine of 0.5, 60 degrees, where
    // AngleTo measures 45.
    EXPECT_NEAR(OrlVec3(1, 0, 0).AngleToRightNormalized(OrlVec3(0.5f, 0.5f, 0)), 60.0f, 1e-4f);
    EXPECT_NEAR(OrlVec3(1, 0, 0).AngleTo(OrlVec3(0.5f, 0.5f, 0)), 45.0f, 1e-4f);
}

TEST(VectorTest, StringHasSixSignificantDigits)
{
    EXPECT_EQ(OrlVec3(1, 0.5f, -2).String(), "(X:1, Y:0.5, Z:-2)");
    EXPECT_EQ(OrlVec3(1234567.0f, 0.000012345678f, 0).String(), "(X:1.23457e+06, Y:1.23457e-05, Z:0)");
    EXPECT_EQ(OrlVec3(0.1f, 100000, 1.0f / 3.0f).String(), "(X:0.1, Y:100000, Z:0.333333)");
}

TEST(VectorTest, StringIgnoresTheNumericLocale)
{
    const std::string strOld = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
    {
        GTEST_SKIP() << "no German locale on this machine";
    }
    const std::string str = OrlVec3(1, 0.5f, -2.25f).String();
    std::setlocale(LC_NUMERIC, strOld.c_str());
    EXPECT_EQ(str, "(X:1, Y:0.5, Z:-2.25)");
}

struct Rotate2Case
{
    OrlVec2 vecInput;
    float fRadians;
    OrlVec2 vecExpected;
};

void PrintTo(const Rotate2Case& value, std::ostream* os)
{
    *os << value.vecInput << " by " << value.fRadians;
}

using Vec2RotateTest = testing::TestWithParam<Rotate2Case>;

TEST_P(Vec2RotateTest, TurnsCounterClockwiseByRadians)
{
    OrlVec2 vec = GetParam().vecInput;
    vec.Rotate(GetParam().fRadians);
    EXPECT_VEC2_NEAR(vec, GetParam().vecExpected, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, Vec2RotateTest,
                         testing::Values(Rotate2Case{OrlVec2(1, 0), kPi / 2, OrlVec2(0, 1)},
                                         Rotate2Case{OrlVec2(1, 0), kPi, OrlVec2(-1, 0)},
                                         Rotate2Case{OrlVec2(0, 1), -kPi / 2, OrlVec2(1, 0)},
                                         Rotate2Case{OrlVec2(2, 0), kPi / 4,
                                                     OrlVec2(std::sqrt(2.0f), std::sqrt(2.0f))}));

struct HsvCase : dvtest::NamedCase
{
    OrlVec4 vecHsva;
    OrlVec4 vecRgba;
};

using HsvToRgbTest = testing::TestWithParam<HsvCase>;

TEST_P(HsvToRgbTest, Converts)
{
    float afRgba[4];
    GetParam().vecHsva.ConvertHsvToRgb(afRgba);
    EXPECT_VEC4_NEAR(OrlVec4(afRgba[0], afRgba[1], afRgba[2], afRgba[3]), GetParam().vecRgba, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HsvToRgbTest,
    testing::Values(HsvCase{"Red", OrlVec4(0, 1, 1, 1), OrlVec4(1, 0, 0, 1)},
                    HsvCase{"Yellow", OrlVec4(60, 1, 1, 1), OrlVec4(1, 1, 0, 1)},
                    HsvCase{"Green", OrlVec4(120, 1, 1, 1), OrlVec4(0, 1, 0, 1)},
                    HsvCase{"Cyan", OrlVec4(180, 1, 1, 1), OrlVec4(0, 1, 1, 1)},
                    HsvCase{"Blue", OrlVec4(240, 1, 1, 1), OrlVec4(0, 0, 1, 1)},
                    HsvCase{"Magenta", OrlVec4(300, 1, 1, 1), OrlVec4(1, 0, 1, 1)},
                    HsvCase{"Orange", OrlVec4(30, 1, 1, 0.5f), OrlVec4(1, 0.5f, 0, 0.5f)},
                    HsvCase{"DarkPaleRed", OrlVec4(0, 0.5f, 0.5f, 1), OrlVec4(0.5f, 0.25f, 0.25f, 1)},
                    HsvCase{"Hue360IsHue0", OrlVec4(360, 1, 1, 1), OrlVec4(1, 0, 0, 1)},
                    HsvCase{"Hue720IsHue0", OrlVec4(720, 1, 1, 1), OrlVec4(1, 0, 0, 1)},
                    HsvCase{"HueMinus120IsHue240", OrlVec4(-120, 1, 1, 1), OrlVec4(0, 0, 1, 1)},
                    HsvCase{"TinyNegativeHueIsRed", OrlVec4(-1e-10f, 1, 1, 1), OrlVec4(1, 0, 0, 1)},
                    HsvCase{"NotANumberHueIsHue0", OrlVec4(std::nanf(""), 1, 1, 1), OrlVec4(1, 0, 0, 1)},
                    HsvCase{"SaturationZeroIsGrey", OrlVec4(123, 0, 0.3f, 0.7f),
                            OrlVec4(0.3f, 0.3f, 0.3f, 0.7f)}),
    dvtest::CaseName());

TEST(VectorTest, HsvToRgbOfHugeHueTerminatesWithAColour)
{
    float afRgba[4];
    OrlVec4(1e30f, 1, 1, 1).ConvertHsvToRgb(afRgba);
    for (float f : afRgba)
    {
        EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << f;
    }
}

using RgbToHsvTest = testing::TestWithParam<HsvCase>;

TEST_P(RgbToHsvTest, Converts)
{
    float afHsva[4];
    GetParam().vecRgba.ConvertRgbToHsv(afHsva);
    EXPECT_VEC4_NEAR(OrlVec4(afHsva[0], afHsva[1], afHsva[2], afHsva[3]), GetParam().vecHsva, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RgbToHsvTest,
    testing::Values(HsvCase{"BlackHasSaturationOne", OrlVec4(0, 1, 0, 1), OrlVec4(0, 0, 0, 1)},
                    HsvCase{"GreyHasHueZero", OrlVec4(0, 0, 0.5f, 1), OrlVec4(0.5f, 0.5f, 0.5f, 1)},
                    HsvCase{"Red", OrlVec4(0, 1, 1, 1), OrlVec4(1, 0, 0, 1)},
                    HsvCase{"Green", OrlVec4(120, 1, 1, 1), OrlVec4(0, 1, 0, 1)},
                    HsvCase{"Blue", OrlVec4(240, 1, 1, 1), OrlVec4(0, 0, 1, 1)},
                    HsvCase{"Magenta", OrlVec4(300, 1, 1, 1), OrlVec4(1, 0, 1, 1)},
                    HsvCase{"NegativeHueIsRaised", OrlVec4(330, 1, 1, 1), OrlVec4(1, 0, 0.5f, 1)},
                    HsvCase{"AlphaIsCopied", OrlVec4(30, 1, 1, 0.25f), OrlVec4(1, 0.5f, 0, 0.25f)},
                    HsvCase{"DarkPaleRed", OrlVec4(0, 0.5f, 0.5f, 1), OrlVec4(0.5f, 0.25f, 0.25f, 1)}),
    dvtest::CaseName());

struct BestColorCase : dvtest::NamedCase
{
    std::vector<OrlVec4> vColors;
    OrlVec4 vecExpected;
};

using MakeBestColorTest = testing::TestWithParam<BestColorCase>;

TEST_P(MakeBestColorTest, PicksTheMiddleOfTheWidestHueGap)
{
    OrlVec4 vec(0.3f, 0.3f, 0.3f, 0.3f);
    vec.MakeBestColor(GetParam().vColors);
    EXPECT_VEC4_NEAR(vec, GetParam().vecExpected, kTolerance);
}

const OrlVec4 kRed(1, 0, 0, 1);
const OrlVec4 kGreen(0, 1, 0, 1);
const OrlVec4 kBlue(0, 0, 1, 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeBestColorTest,
    testing::Values(BestColorCase{"RedGivesCyan", {kRed}, OrlVec4(0, 1, 1, 1)},
                    BestColorCase{"BlueWrapsToYellow", {kBlue}, OrlVec4(1, 1, 0, 1)},
                    BestColorCase{"RedAndGreenGiveBlue", {kRed, kGreen}, kBlue},
                    BestColorCase{"OrderDoesNotMatter", {kGreen, kRed}, kBlue},
                    BestColorCase{"TwoEqualColoursGiveTheOppositeHue", {kGreen, kGreen}, OrlVec4(1, 0, 1, 1)},
                    BestColorCase{"EqualGapsGoToTheLowestHue", {kBlue, kGreen, kRed}, OrlVec4(1, 1, 0, 1)},
                    BestColorCase{"GreysCountAsHueZero", {OrlVec4(0.5f, 0.5f, 0.5f, 1), kGreen}, kBlue},
                    BestColorCase{"ResultIsOpaque", {OrlVec4(1, 0, 0, 0.2f)}, OrlVec4(0, 1, 1, 1)}),
    dvtest::CaseName());

TEST(VectorTest, MakeBestColorOfEmptyListIsSaturatedAndOpaque)
{
    OrlRandom::SetSeed(12345);
    for (int i = 0; i < 20; ++i)
    {
        OrlVec4 vec;
        vec.MakeBestColor({});
        float afHsva[4];
        vec.ConvertRgbToHsv(afHsva);
        EXPECT_NEAR(afHsva[1], 1.0f, kTolerance) << vec;
        EXPECT_NEAR(afHsva[2], 1.0f, kTolerance) << vec;
        EXPECT_EQ(vec.w, 1.0f);
    }
}

TEST(VectorTest, StreamsAllComponents)
{
    std::ostringstream os;
    os << OrlVec2(1, 2) << ' ' << OrlIVec2(-3, 4) << ' ' << OrlVec3(0.1f, 0, -1) << ' '
       << OrlVec4(1, 2, 3, 4);
    EXPECT_EQ(os.str(), "(1, 2) (-3, 4) (0.100000001, 0, -1) (1, 2, 3, 4)");
}

TEST(DomainAssertsTest, VectorFailureNamesTheComponentAndPrintsBothValues)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_VEC3_NEAR(OrlVec3(1, 2, 3), OrlVec3(1, 2.5f, 3), 0.1f),
                            "differ by 0.5 at y, more than 0.1f = 0.1");
    EXPECT_NONFATAL_FAILURE(EXPECT_VEC3_NEAR(OrlVec3(1, 2, 3), OrlVec3(1, 2.5f, 3), 0.1f), "(1, 2.5, 3)");
    EXPECT_NONFATAL_FAILURE(EXPECT_VEC2_NEAR(OrlVec2(std::nanf(""), 0), OrlVec2(0, 0), 1.0f), "at x");
    EXPECT_NONFATAL_FAILURE(EXPECT_VEC4_NEAR(OrlVec4(0, 0, 0, 1), OrlVec4(0, 0, 0, 0), 0.5f), "at w");
    EXPECT_VEC4_NEAR(OrlVec4(INFINITY, 0, 0, 0), OrlVec4(INFINITY, 0, 0, 0), 0.0f);
}
} // namespace
