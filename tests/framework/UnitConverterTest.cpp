#include "framework/OrlUnitConverter.h"

#include "framework/OrlVariant.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>

using U = OrlUnitConverter;

namespace
{
struct SCase
{
    double m_dValue;
    U::EUnit m_eFrom;
    U::EUnit m_eTo;
    double m_dExpected;
    double m_dTolerance;
};

class UnitConversion : public testing::TestWithParam<SCase>
{
};
} // namespace

TEST_P(UnitConversion, ConvertsBetweenCompatibleUnits)
{
    const SCase& c = GetParam();
    double result = -1.0;
    ASSERT_TRUE(U::Convert(c.m_dValue, c.m_eFrom, result, c.m_eTo));
    EXPECT_NEAR(result, c.m_dExpected, c.m_dTolerance)
        << U::GetUnitString(c.m_eFrom) << " to " << U::GetUnitString(c.m_eTo);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnitConversion,
    testing::Values(
        SCase{1, U::KILOMETERS, U::MILES, 0.621371192, 1e-9},
        SCase{1, U::MILES, U::KILOMETERS, 1.609344, 1e-12}, SCase{100, U::CELSIUS, U::FAHRENHEIT, 212, 1e-12},
        SCase{0, U::KELVIN, U::RANKINE, 0, 0}, SCase{32, U::FAHRENHEIT, U::CELSIUS, 0, 1e-12},
        SCase{491.67, U::RANKINE, U::CELSIUS, 0, 1e-9}, SCase{-40, U::CELSIUS, U::FAHRENHEIT, -40, 1e-12},
        // Single-precision two pi over the degree factor: not exactly 360.
        SCase{1, U::REVOLUTIONS, U::DEGREES, 6.2831854820251465 / 0.01745329, 1e-9},
        SCase{1, U::STANDARD_ATMOSPHERES, U::BARS, 1.01325, 1e-12}, SCase{2, U::HOURS, U::SECONDS, 7200, 0},
        SCase{1, U::ACCELERATION_OF_FREE_FALL, U::FEET_PER_SECOND_SQUARED, 32.17404856, 1e-8}));

TEST(UnitConverter, RevolutionsToDegreesIsNotExactly360)
{
    double degrees = 0;
    ASSERT_TRUE(U::Convert(1, U::REVOLUTIONS, degrees, U::DEGREES));
    EXPECT_NEAR(degrees, 360.00006, 1e-5);
    EXPECT_NE(degrees, 360.0);
}

TEST(UnitConverter, IncompatibleUnitsLeaveTheResultAndReportBothTypes)
{
    dvtest::SysApp().Clear();
    double result = 42;
    EXPECT_FALSE(U::Convert(1, U::METERS, result, U::GRAMS));
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(dvtest::SysApp().Contains(
        "<error>OrlUnitConverter - cannot convert Meters (Length) to Grams (Mass)\n"));

    std::vector<double> out = {7, 8};
    EXPECT_FALSE(U::ConvertArray({1, 2, 3}, U::SECONDS, out, U::KELVIN));
    EXPECT_EQ(out, (std::vector<double>{7, 8}));
}

TEST(UnitConverter, UnitNumbersOutsideTheTableAreRejectedNotRead)
{
    const auto bad = static_cast<U::EUnit>(102);
    EXPECT_EQ(U::GetUnitType(bad), U::UT_UNKNOWN);
    EXPECT_EQ(U::GetUnitString(bad), "");
    EXPECT_EQ(U::GetUnitTypeString(U::UT_UNKNOWN), "Unknown");
    EXPECT_EQ(U::GetUnitTypeString(static_cast<U::EUnitType>(57)), "Unknown");

    dvtest::SysApp().Clear();
    double result = 5;
    EXPECT_FALSE(U::Convert(1, bad, result, U::METERS));
    EXPECT_FALSE(U::Convert(1, U::METERS, result, static_cast<U::EUnit>(-1)));
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(dvtest::SysApp().Contains(
        "<error>OrlUnitConverter - cannot convert  (Unknown) to Meters (Length)\n"));
}

TEST(UnitConverter, ArraysAndHistoriesConvertInOrder)
{
    std::vector<double> out = {99};
    ASSERT_TRUE(U::ConvertArray({}, U::METERS, out, U::FEET));
    EXPECT_TRUE(out.empty());

    std::vector<double> values = {0, 1, 2.5};
    ASSERT_TRUE(U::ConvertArray(values, U::METERS, values, U::CENTIMETERS)); // in place
    EXPECT_EQ(values, (std::vector<double>{0, 100, 250}));

    std::vector<OrlVariant> history(3);
    history[0] = 0.0f;
    history[1] = 100.0f;
    history[2] = -40.0f;
    std::vector<OrlVariant> converted;
    ASSERT_TRUE(U::ConvertHistory(history, U::CELSIUS, converted, U::FAHRENHEIT));
    ASSERT_EQ(converted.size(), 3u);
    EXPECT_FLOAT_EQ(converted[0].GetFloat(), 32.0f);
    EXPECT_FLOAT_EQ(converted[1].GetFloat(), 212.0f);
    EXPECT_FLOAT_EQ(converted[2].GetFloat(), -40.0f);
}

TEST(UnitConverter, EveryUnitHasANameAndAKnownType)
{
    for (int i = 0; i < U::NUM_UNITS; ++i)
    {
        const auto unit = static_cast<U::EUnit>(i);
        EXPECT_FALSE(U::GetUnitString(unit).empty()) << i;
        EXPECT_NE(U::GetUnitType(unit), U::UT_UNKNOWN) << i;
        double same = 0;
        EXPECT_TRUE(U::Convert(3.5, unit, same, unit)) << i;
        EXPECT_NEAR(same, 3.5, 1e-12) << i;
    }
    EXPECT_EQ(U::NUM_UNITS, 102);
    EXPECT_EQ(U::GetUnitString(U::INCHES_PER_SECOND_SQUARED), "Inches per second squared");
    EXPECT_EQ(U::GetUnitTypeString(U::GetUnitType(U::TORR)), "Pressure");
}
