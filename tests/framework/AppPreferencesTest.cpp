#include "framework/CAppPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using P = CAppPreferences;

TEST(AppPreferencesUnits, EachUnitRoundTripsThroughItsFigureHeight)
{
    const char* aNames[] = {"Kilometer", "Meter", "Centimeter", "Mile", "Yard", "Foot", "Inch"};
    for (int i = 0; i < P::HEIGHT_INDICATOR_COUNT; ++i)
    {
        auto eUnit = static_cast<P::EHeightIndicator>(i);
        EXPECT_EQ(P::HeightFtoE(P::HeightEtoF(eUnit)), eUnit) << i;
        EXPECT_EQ(P::HeightToString(eUnit), aNames[i]);
        // Six feet in the unit, converted to metres, is always 1.8288 m.
        EXPECT_NEAR(P::HeightEtoF(eUnit) * P::MetersPerUnit(eUnit), 1.8288, 1e-4) << aNames[i];
    }
}

TEST(AppPreferencesUnits, NearestUnitKeepsTheEarlierOnATieAndFallsBackToFoot)
{
    struct SCase
    {
        float m_fHeight;
        P::EHeightIndicator m_eUnit;
    };
    const SCase aCases[] = {
        {4.0f, P::YARD}, // Yard and Foot are both 2 away.
        {1.0f, P::METER},
        {6.0f, P::FOOT},
        {100.0f, P::INCH},
        {130.0f, P::CENTIMETER},
        {0.0f, P::MILE},
        {-5.0f, P::MILE},
        {1e6f, P::CENTIMETER},
        {std::numeric_limits<float>::quiet_NaN(), P::FOOT},
        {std::numeric_limits<float>::infinity(), P::FOOT},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(P::HeightFtoE(c.m_fHeight), c.m_eUnit) << c.m_fHeight;
}

TEST(AppPreferencesUnits, MetresPerUnitOutsideTheUnitsIsTheFoot)
{
    EXPECT_FLOAT_EQ(P::MetersPerUnit(static_cast<P::EHeightIndicator>(7)), 0.3048f);
    EXPECT_FLOAT_EQ(P::MetersPerUnit(static_cast<P::EHeightIndicator>(-1)), 0.3048f);
    EXPECT_FLOAT_EQ(P::MetersPerUnit(P::MILE), 1609.344f);
    EXPECT_EQ(P::HeightToString(static_cast<P::EHeightIndicator>(9)), "");
}
