/*
 * Sets up the mode that spaces steps evenly along a parent, runs it and compares the records with
 * places and angles worked out by hand. Settings go in through the fixture's helpers, Fill runs
 * the mode for a parent of the given size, and m_bResult then holds what the mode returned.
 * Settings and parent edits last through a test, so a second Fill builds on the first one's state.
 */
#include "generation/CGenAlgAbsoluteSteps.h"

#include "tests/generation/PlacementFixture.h"

#include "model/node/CNode.h"

#include "framework/CSplineProperty.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using dvtest::SysApp;

constexpr int c_nAbsoluteSteps = 4;

class AbsoluteStepsTest : public dvtest::PlacementTest
{
public:
    void SetUp() override
    {
        PlacementTest::SetUp();
        UseMode(c_nAbsoluteSteps);
        // The expected angles are counted from roll 0, so no align turn may be added to them.
        Bool("Generation:Absolute Steps:Align", false);
    }
};

TEST_F(AbsoluteStepsTest, StepsSitAlongTheRangeWithTheirChildrenSpreadOverTheSweep)
{
    SetCurve("Generation:Absolute Steps:Steps", 3.0f);
    SetCurve("Generation:Absolute Steps:Per Step:Number", 2.0f);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    EXPECT_FALSE(m_bResult);
    ASSERT_EQ(vLocations.size(), 6u);
    // Records come step by step, so i / 2 is the step: records 2 and 3 belong to step 1 at 0.5.
    const float afPlaces[] = {0.0f, 0.5f, 1.0f};
    for (size_t i = 0; i < vLocations.size(); ++i)
    {
        // No spread: all children of a step at its place; two children half a turn apart about roll 0.
        EXPECT_NEAR(vLocations[i].m_fRelativeStartPercent, afPlaces[i / 2], 0.05f) << i;
        EXPECT_FLOAT_EQ(vLocations[i].m_fAngleStartPercent, i % 2 == 0 ? -0.25f : 0.25f) << i;
    }
    // The tolerance above would let the outer steps drift off the ends; these two must hit them
    // exactly.
    EXPECT_EQ(vLocations[0].m_fRelativeStartPercent, 0.0f);
    EXPECT_EQ(vLocations[5].m_fRelativeStartPercent, 1.0f);
}

TEST_F(AbsoluteStepsTest, AStepRollGrowsFromStepToStepAndTheJumbleHasNoProfileToReadFrom)
{
    SetCurve("Generation:Absolute Steps:Steps", 3.0f);
    SetCurve("Generation:Absolute Steps:Per Step:Roll", 0.1f);
    SetCurve("Generation:Absolute Steps:Jumble", 5.0f);
    const std::vector<float> vAngles = Field(Fill(10.0f), &SLocation::m_fAngleStartPercent);
    ASSERT_EQ(vAngles.size(), 3u);
    // One child per step at i x step roll; a jumble of 5 changes nothing.
    EXPECT_FLOAT_EQ(vAngles[0], 0.0f);
    EXPECT_FLOAT_EQ(vAngles[1], 0.1f);
    EXPECT_FLOAT_EQ(vAngles[2], 0.2f);
}

TEST_F(AbsoluteStepsTest, SpreadScattersAlongTheParentAndEditsChangeEveryStep)
{
    SetCurve("Generation:Absolute Steps:Steps", 1.0f);
    SetCurve("Generation:Absolute Steps:Per Step:Number", 20.0f);
    SetCurve("Generation:Absolute Steps:Per Step:Spread", 0.5f);
    const std::vector<float> vPlaces = Field(Fill(10.0f), &SLocation::m_fRelativeStartPercent);
    ASSERT_EQ(vPlaces.size(), 20u);
    for (float fPlace : vPlaces)
    {
        // The spread counts twice: offsets within +-0.25 x 0.5.
        EXPECT_LE(std::abs(fPlace), 0.125f);
    }
    EXPECT_GT(*std::max_element(vPlaces.begin(), vPlaces.end()) -
                  *std::min_element(vPlaces.begin(), vPlaces.end()),
              0.1f);

    SetCurve("Generation:Absolute Steps:Steps", 3.0f);
    SetCurve("Generation:Absolute Steps:Per Step:Number", 3.0f);
    // The edit counts per step: 3 x (3 - 2) = 3 records. Taken once from the total it would leave
    // 9 - 2 = 7.
    m_cParent.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, -2);
    EXPECT_EQ(Fill(10.0f).size(), 3u);
}

TEST_F(AbsoluteStepsTest, StepsBeyondTheDivisionDoubleAndPairTheirChildren)
{
    SetCurve("Generation:Absolute Steps:Steps", 3.0f);
    SetCurve("Generation:Absolute Steps:Per Step:Number", 2.0f);
    m_cParent.m_nSplitCount = 2;
    m_cParent.m_fSplitPosition = 0.6f;
    const std::vector<SLocation> vLocations = Fill(10.0f);
    // Steps at 0 and 0.5 keep two children; the step at 1 has four.
    ASSERT_EQ(vLocations.size(), 8u);
    for (size_t i = 4; i < 8; ++i)
    {
        EXPECT_EQ(vLocations[i].m_fRelativeStartPercent, 1.0f);
    }
    // Four children a quarter apart, centred, then the even indices turned back by a quarter: pairs.
    const std::vector<float> vAngles = Field(vLocations, &SLocation::m_fAngleStartPercent);
    // Angles are not wrapped into one turn: this one stays at -0.625.
    EXPECT_FLOAT_EQ(vAngles[4], -0.375f - 0.25f);
    EXPECT_FLOAT_EQ(vAngles[5], -0.125f);
    EXPECT_FLOAT_EQ(vAngles[6], 0.125f - 0.25f);
    EXPECT_FLOAT_EQ(vAngles[7], 0.375f);
}

TEST_F(AbsoluteStepsTest, HugeStepCountsAreCutWithOneWarning)
{
    SysApp().Clear();
    CSplineProperty* pSteps = Curve("Generation:Absolute Steps:Steps");
    pSteps->m_fValue = std::numeric_limits<float>::infinity();
    pSteps->MarkAsDirty();
    // With no children per step the result is empty whatever the step count, so the warning
    // concerns the steps walked and not the records placed.
    SetCurve("Generation:Absolute Steps:Per Step:Number", 0.0f);
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_FALSE(m_bResult);
    EXPECT_EQ(SysApp().Count("walks more than"), 1);
}
} // namespace
