/*
 * Feeds the bifurcation mode a list of bend spots and checks which of them become children and at
 * what roll. The spots sit in the parent's m_vBendSpots, x being the place along the parent and y
 * the roll; Fill runs the mode and returns the records. The parent also keeps what it was asked
 * with, in m_afSpotArguments and m_bSpotsBeforeEdits, so tests can check both directions of the
 * exchange.
 */
#include "generation/CGenAlgBifurcation.h"

#include "tests/generation/PlacementFixture.h"

#include "model/node/CNode.h"

#include "framework/CSplineProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int c_nBifurcation = 7;

class BifurcationTest : public dvtest::PlacementTest
{
public:
    void SetUp() override
    {
        PlacementTest::SetUp();
        UseMode(c_nBifurcation);
    }
};

TEST_F(BifurcationTest, SpotsWithinTheRangeBecomeChildrenAtTheirRolls)
{
    m_cParent.m_vBendSpots = {OrlVec2(0.1f, 0.3f), OrlVec2(0.2f, 0.4f), OrlVec2(0.5f, -0.2f),
                              OrlVec2(0.8f, 0.1f), OrlVec2(0.9f, 0.6f)};
    SetCurve("Generation:First", 0.2f);
    SetCurve("Generation:Last", 0.8f);
    SetCurve("Generation:Bifurcation:Threshold", 0.6f);
    SetCurve("Generation:Bifurcation:Spacing", 0.2f);
    Int("Generation:Bifurcation:Act", CGenAlgBifurcation::ACT_AFTER_BEND_EDITS);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    EXPECT_FALSE(m_bResult);
    // The spots at First and at Last are accepted.
    EXPECT_EQ(Field(vLocations, &SLocation::m_fAbsoluteStartPercent), (std::vector<float>{0.2f, 0.5f, 0.8f}));
    EXPECT_EQ(Field(vLocations, &SLocation::m_fAngleStartPercent), (std::vector<float>{0.4f, -0.2f, 0.1f}));
    // The relative place is measured within the range: (0.5 - 0.2) / (0.8 - 0.2) = 0.5.
    EXPECT_FLOAT_EQ(vLocations[1].m_fRelativeStartPercent, 0.5f);
    EXPECT_EQ(m_cParent.m_afSpotArguments[0], 0.6f);
    EXPECT_EQ(m_cParent.m_afSpotArguments[1], 0.25f);
    EXPECT_FLOAT_EQ(m_cParent.m_afSpotArguments[2], 0.1f);
    EXPECT_FALSE(m_cParent.m_bSpotsBeforeEdits);

    // No spots: no children, and still no early end.
    m_cParent.m_vBendSpots.clear();
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_FALSE(m_bResult);
    // First and Last now both lie at 0.2. A range without length makes the mode return true, while
    // a mere lack of spots does not.
    SetCurve("Generation:Last", 0.2f);
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_TRUE(m_bResult);
}

TEST_F(BifurcationTest, BalanceKeepsAcceptedNeighboursApart)
{
    m_cParent.m_vBendSpots = {OrlVec2(0.1f, 0.0f), OrlVec2(0.2f, 0.1f), OrlVec2(0.3f, 0.3f),
                              OrlVec2(0.4f, 0.4f), OrlVec2(0.5f, 0.1f), OrlVec2(0.6f, 0.8f)};
    // A spot is compared with the last accepted one, not with its direct predecessor: 0.3 passes
    // against 0.0 although the rejected 0.1 lies just 0.2 away. After that 0.4 and 0.1 are too
    // close to 0.3, and 0.8 passes.
    SetCurve("Generation:Bifurcation:Balance", 0.25f);
    const std::vector<float> vRolls = Field(Fill(10.0f), &SLocation::m_fAngleStartPercent);
    EXPECT_EQ(vRolls, (std::vector<float>{0.0f, 0.3f, 0.8f}));
    for (size_t i = 1; i < vRolls.size(); ++i)
    {
        EXPECT_GE(std::fabs(vRolls[i] - vRolls[i - 1]), 0.25f);
    }
}

TEST_F(BifurcationTest, FullAlignmentTurnsChildrenToAlternatingSidesOfTheAlignDirection)
{
    m_cParent.m_matAnchor =
        OrlMatrix3(OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    const float fUp = Mode(c_nBifurcation).ComputeAlignRoll(0.3f, &m_cParent);
    // The three spots share the place 0.3 for which fUp was computed, so one align roll serves for
    // all. Their rolls lie several turns apart and on both sides of zero.
    m_cParent.m_vBendSpots = {OrlVec2(0.3f, 0.1f), OrlVec2(0.3f, 3.2f), OrlVec2(0.3f, -7.9f)};
    SetCurve("Generation:Bifurcation:Align", 1.0f);
    const std::vector<float> vRolls = Field(Fill(10.0f), &SLocation::m_fAngleStartPercent);
    ASSERT_EQ(vRolls.size(), 3u);
    for (size_t i = 0; i < vRolls.size(); ++i)
    {
        // A whole number of turns from the align direction a quarter turn to one side ...
        const float fOffset = vRolls[i] - fUp;
        // Taking off the nearest whole number leaves the part within half a turn: an offset of
        // -0.75 becomes 0.25.
        const float fQuarter = fOffset - std::round(fOffset);
        EXPECT_NEAR(std::fabs(fQuarter), 0.25f, 1e-4f) << i;
        // ... near the spot's own roll ...
        EXPECT_LE(vRolls[i] - m_cParent.m_vBendSpots[i].y, 0.4f + 1e-5f);
        EXPECT_GE(vRolls[i] - m_cParent.m_vBendSpots[i].y, -0.5f - 1e-5f);
        // ... and the sides alternate.
        if (i > 0)
        {
            const float fPrevious = vRolls[i - 1] - fUp;
            EXPECT_NEAR(fQuarter, -(fPrevious - std::round(fPrevious)), 1e-4f) << i;
        }
    }
}

TEST_F(BifurcationTest, SpotsThatAreNotFiniteAreSkippedAndHugeRollsEndTheAlignment)
{
    constexpr float fInf = std::numeric_limits<float>::infinity();
    constexpr float fNaN = std::numeric_limits<float>::quiet_NaN();
    // The roll 3.0e20 is finite, so its spot is kept. Floats of that size lie far more than one
    // turn apart, so adding a single turn would not change the value.
    m_cParent.m_vBendSpots = {OrlVec2(fNaN, 0.1f), OrlVec2(0.2f, fInf),    OrlVec2(0.3f, -fInf),
                              OrlVec2(0.4f, fNaN), OrlVec2(0.5f, 3.0e20f), OrlVec2(0.6f, 0.2f)};
    SetCurve("Generation:Bifurcation:Align", 1.0f);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    EXPECT_EQ(Field(vLocations, &SLocation::m_fAbsoluteStartPercent), (std::vector<float>{0.5f, 0.6f}));
    for (const SLocation& sLocation : vLocations)
    {
        EXPECT_TRUE(std::isfinite(sLocation.m_fAngleStartPercent));
    }
    const float fTurn = CGenAlgBifurcation::NearestAlignTurn(0.25f, 3.0e20f);
    EXPECT_TRUE(std::isfinite(fTurn));
}

TEST_F(BifurcationTest, ItFixesTheParentsSpineResolutionAndReadsBeforeBendEditsByDefault)
{
    EXPECT_TRUE(Mode(c_nBifurcation).ShouldStopParentFromChangingResolution());
    EXPECT_TRUE(m_cGenerator.ShouldStopParentFromChangingResolution());
    Fill(10.0f);
    EXPECT_TRUE(m_cParent.m_bSpotsBeforeEdits);
    // This test sets no spots, yet the edit of 2 has to yield two records.
    m_cParent.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, 2);
    EXPECT_EQ(Fill(10.0f).size(), 2u);
}
} // namespace
