/*
 * Checks the mode that walks along the parent from Last down to First in even steps and places a
 * group of children at each stop. The tests change the interval curves through the placement
 * fixture, call Fill and compare the positions, angles and number of the locations. They also
 * cover the inputs that make the mode give up and the limits that end a walk which cannot advance.
 */
#include "generation/CGenAlgInterval.h"

#include "tests/generation/PlacementFixture.h"

#include "model/node/CNode.h"

#include "framework/CSplineProperty.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dvtest::SysApp;

constexpr int c_nInterval = 6;

class IntervalTest : public dvtest::PlacementTest
{
public:
    void SetUp() override
    {
        PlacementTest::SetUp();
        UseMode(c_nInterval);
    }
};

TEST_F(IntervalTest, DefaultsPlaceGroupsOfThreeEveryHalfOfATenUnitParent)
{
    // Turns the parent so that the align roll is not 0; otherwise a mode that ignored it would
    // pass.
    m_cParent.m_matAnchor =
        OrlMatrix3(OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    // Angles are fractions of a full turn. The expected roll comes from the mode's own method, so
    // the test shows that the groups are turned by it, not that its value is right.
    const float g = Mode(c_nInterval).ComputeAlignRoll(0.0f, &m_cParent) - 0.25f;
    const std::vector<SLocation> vLocations = Fill(10.0f);
    EXPECT_FALSE(m_bResult);
    ASSERT_EQ(vLocations.size(), 9u);
    for (size_t i = 0; i < vLocations.size(); ++i)
    {
        // The integer division gives the group and the remainder the rank in it: i = 4 is group 1
        // at 0.5 with rank 1, a third of a turn past g.
        EXPECT_FLOAT_EQ(vLocations[i].m_fAbsoluteStartPercent, 1.0f - 0.5f * static_cast<float>(i / 3)) << i;
        EXPECT_FLOAT_EQ(vLocations[i].m_fAngleStartPercent, g + static_cast<float>(i % 3) / 3.0f) << i;
        EXPECT_EQ(vLocations[i].m_nSide, 2);
    }
}

TEST_F(IntervalTest, CountBalanceSweepAndSpiralTurnTheGroups)
{
    // Without the align roll the first group starts at 0, so the table can hold plain angles.
    Bool("Generation:Interval:Align", false);
    struct SCase
    {
        const char* szName;
        float fCount;
        bool bBalance;
        float fSweep;
        float fSpiral;
        std::vector<float> vAngles;
    };
    // Three groups per case. Balance turns every second group by half the spacing of its children:
    // 0.5 for one child, 0.25 for two. A sweep of 0 folds a group onto one angle but keeps that
    // turn, and a spiral of 1 adds 0.1 per group.
    const SCase asCases[] = {
        {"one child", 1.0f, false, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
        {"one child balanced", 1.0f, true, 1.0f, 0.0f, {0.0f, 0.5f, 0.0f}},
        {"two balanced", 2.0f, true, 1.0f, 0.0f, {0.0f, 0.5f, 0.25f, 0.75f, 0.0f, 0.5f}},
        {"no sweep", 2.0f, true, 0.0f, 0.0f, {0.0f, 0.0f, 0.25f, 0.25f, 0.0f, 0.0f}},
        {"spiral", 1.0f, false, 1.0f, 1.0f, {0.0f, 0.1f, 0.2f}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.szName);
        SetCurve("Generation:Interval:Count", sCase.fCount);
        Bool("Generation:Interval:Balance", sCase.bBalance);
        SetCurve("Generation:Interval:Sweep", sCase.fSweep);
        SetCurve("Generation:Interval:Spiral", sCase.fSpiral);
        const std::vector<float> vAngles = Field(Fill(10.0f), &SLocation::m_fAngleStartPercent);
        ASSERT_EQ(vAngles.size(), sCase.vAngles.size());
        for (size_t i = 0; i < vAngles.size(); ++i)
        {
            EXPECT_FLOAT_EQ(vAngles[i], sCase.vAngles[i]) << i;
        }
    }
}

TEST_F(IntervalTest, NoIntervalOrRangeGivesUpAndEditsStillAddChildren)
{
    SetCurve("Generation:Interval:Frequency", 0.0f);
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_TRUE(m_bResult);
    // Written directly: the range would clamp a negative value.
    Curve("Generation:Interval:Frequency")->m_fValue = -2.0f;
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_TRUE(m_bResult);
    SetCurve("Generation:Interval:Frequency", 2.0f);

    // With Last below First there is nothing to walk, so the two locations are just the children
    // added by the edit. The frequency was restored first so that only the range is at fault.
    SetCurve("Generation:First", 0.9f);
    SetCurve("Generation:Last", 0.1f);
    m_cParent.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, 2);
    EXPECT_EQ(Fill(10.0f).size(), 2u);
    EXPECT_FALSE(m_bResult);
}

TEST_F(IntervalTest, LimitAndCapsEndTheWalk)
{
    // Limits groups, not children: two of the three groups with three children each make 6.
    SetCurve("Generation:Interval:Limit", 2.0f);
    EXPECT_EQ(Fill(10.0f).size(), 6u);
    // Less than half a group counts as none.
    Curve("Generation:Interval:Limit")->m_fValue = 0.4f;
    EXPECT_TRUE(Fill(10.0f).empty());

    // An interval too small to move the walk: the limit ends it, then the step cap with one warning.
    SetCurve("Generation:Interval:Limit", 1000.0f);
    // One child per group, so the number of locations equals the number of steps taken.
    SetCurve("Generation:Interval:Count", 1.0f);
    SetCurve("Generation:Interval:Frequency", 1.0e30f);
    EXPECT_EQ(Fill(10.0f).size(), 1000u);
    SysApp().Clear();
    SetCurve("Generation:Interval:Limit", 1.0e30f);
    EXPECT_EQ(Fill(10.0f).size(), static_cast<size_t>(CGenerationAlgorithm::c_nMaxLocationsPerCall));
    EXPECT_EQ(SysApp().Count("only the first"), 1);
    SysApp().Clear();
    // The walk now starts beyond the parent's end at 1 and cannot move, so it places nothing and
    // never reaches the location cap; the separate cap on steps has to end it.
    SetCurve("Generation:Last", 3.0f);
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_EQ(SysApp().Count("walks more than"), 1);
}
} // namespace
