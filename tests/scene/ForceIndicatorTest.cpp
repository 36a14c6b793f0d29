#include "scene/ForceIndicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(ForceIndicator, CirclesHaveTwentyPointsAUnitBetweenTwentyFourAndFourHundred)
{
    struct SCase
    {
        float m_fRadius;
        int m_nPoints;
    };
    const SCase asCases[] = {
        {0.5f, 24},         {10.0f, 200}, {30.0f, 400}, {1.26f, 25},
        {0.0f, 24},         {-5.0f, 24},  {1e30f, 400}, {std::numeric_limits<float>::infinity(), 400},
        {std::nanf(""), 24}};
    for (const SCase& c : asCases)
        EXPECT_EQ(IndicatorCirclePoints(c.m_fRadius), c.m_nPoints) << c.m_fRadius;
}

TEST(ForceIndicator, NeverHidesEvenWhenSelectedAndUnknownValuesAreTold)
{
    struct SCase
    {
        int m_nIndicator;
        bool m_bSelected;
        bool m_bShown;
        bool m_bUnknown;
    };
    const SCase asCases[] = {{FORCE_INDICATOR_SELECTED, true, true, false},
                             {FORCE_INDICATOR_SELECTED, false, false, false},
                             {FORCE_INDICATOR_ALWAYS, false, true, false},
                             {FORCE_INDICATOR_NEVER, true, false, false},
                             {7, true, false, true}};
    for (const SCase& c : asCases)
    {
        bool bUnknown = !c.m_bUnknown;
        EXPECT_EQ(IndicatorShown(c.m_nIndicator, c.m_bSelected, bUnknown), c.m_bShown) << c.m_nIndicator;
        EXPECT_EQ(bUnknown, c.m_bUnknown);
    }
}

TEST(ForceIndicator, CirclePointsGoRoundInTheScreenPlane)
{
    const OrlVec3 p0 = IndicatorCirclePoint(2.0f, 0, 24);
    EXPECT_FLOAT_EQ(p0.x, 2.0f);
    EXPECT_FLOAT_EQ(p0.y, 0.0f);
    const OrlVec3 p6 = IndicatorCirclePoint(2.0f, 6, 24);
    EXPECT_NEAR(p6.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p6.y, 2.0f);
    EXPECT_EQ(p6.z, 0.0f);
}
} // namespace
