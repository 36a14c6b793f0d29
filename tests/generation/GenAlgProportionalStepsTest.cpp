/*
 * Places children with mode 2 on the fixture's parent and checks how many there are and where they
 * sit. The fixture's setup selects the mode and turns Align off, then the test varies the parent's
 * size and the per-step curves between fills.
 */
#include "generation/CGenAlgProportionalSteps.h"

#include "tests/generation/PlacementFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int c_nProportionalSteps = 2;

class ProportionalStepsTest : public dvtest::PlacementTest
{
public:
    void SetUp() override
    {
        PlacementTest::SetUp();
        UseMode(c_nProportionalSteps);
        Bool("Generation:Proportional Steps:Align", false);
    }
};

TEST_F(ProportionalStepsTest, TheNumberOfStepsScalesWithTheRatioAndTheCountPerStepDoesNot)
{
    struct SCase
    {
        float fParentSize;
        std::vector<float> vPlaces;
    };
    const SCase asCases[] = {
        // Steps 1 reads 1.5; at ratio 1 trunc(1.5 + 0.5) = 2 steps, at 0 and 1.
        {1.0f, {0.0f, 1.0f}},
        // trunc(1.5 x 0.2 + 0.5) = 0.
        {0.2f, {}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.fParentSize);
        m_cParent.m_fSize = sCase.fParentSize;
        EXPECT_EQ(Field(Fill(10.0f), &SLocation::m_fRelativeStartPercent), sCase.vPlaces);
    }
    // The scatter is called Offset here.
    m_cParent.m_fSize = 1.0f;
    // Ratio 1 still gives 2 steps, and 4 places on each make the 8 records expected below. A
    // scatter of 0.5 moves the first two records off their common step.
    SetCurve("Generation:Proportional Steps:Per Step:Number", 4.0f);
    SetCurve("Generation:Proportional Steps:Per Step:Offset", 0.5f);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    ASSERT_EQ(vLocations.size(), 8u);
    EXPECT_NE(vLocations[0].m_fRelativeStartPercent, vLocations[1].m_fRelativeStartPercent);
    EXPECT_EQ(Mode(c_nProportionalSteps).GetSpreadProperty(), nullptr);
    EXPECT_EQ(Mode(c_nProportionalSteps).GetJumbleProperty(), nullptr);
}
} // namespace
