/*
 * Checks that OrlTruncateToInt cuts toward zero, clamps values outside the int range and turns NaN
 * into 0.
 */
#include "framework/OrlNumeric.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace
{

TEST(Numeric, TruncationIsDefinedForEveryValue)
{
    struct SCase
    {
        double m_dValue;
        int m_nExpected;
    };
    const double dInf = std::numeric_limits<double>::infinity();
    // As a float, INT_MAX rounds up to 2147483648, one past the range, so the last row must clamp.
    const SCase aCases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483647.5, INT_MAX},
        {4.0e12, INT_MAX},
        {-4.0e12, INT_MIN},
        {dInf, INT_MAX},
        {-dInf, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {static_cast<double>(static_cast<float>(INT_MAX)), INT_MAX},
    };
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(OrlTruncateToInt(sCase.m_dValue), sCase.m_nExpected) << sCase.m_dValue;
    }
}

} // namespace
