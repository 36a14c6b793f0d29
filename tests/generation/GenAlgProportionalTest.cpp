/*
 * Checks the child count of mode 1 against a parent's size, average size and child-count edit, and
 * that the mode works from its own property group. The count test fills through the mode directly
 * with a parent per case, while the group test goes through the fixture's Fill and its shared
 * parent.
 */
#include "generation/CGenAlgProportional.h"

#include "tests/generation/PlacementFixture.h"

#include "model/node/CNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int c_nProportional = 1;

class ProportionalTest : public dvtest::PlacementTest
{
public:
    void SetUp() override
    {
        PlacementTest::SetUp();
        UseMode(c_nProportional);
    }
};

TEST_F(ProportionalTest, TheCountScalesWithTheParentsRatioAndAddsOneHalfTwice)
{
    struct SCase
    {
        float fNumber;
        float fParentSize;
        float fAverage;
        int nEdit;
        size_t nChildren;
    };
    // The last case sets an average of 2 to show that it goes unused: dividing by it would give
    // trunc(2.5 x 2 + 0.5) = 5 children, not 10.
    const SCase asCases[] = {
        // Number 2 reads 2.5; at ratio 1 trunc(2.5 + 0.5) = 3.
        {2.0f, 1.0f, 1.0f, 0, 3u},
        // trunc(2.5 x 0.5 + 0.5) = 1.
        {2.0f, 0.5f, 1.0f, 0, 1u},
        {2.0f, 0.1f, 1.0f, 0, 0u},
        // The edit is added after scaling.
        {2.0f, 0.1f, 1.0f, 1, 1u},
        // A parent of no generator has no average: the ratio is its own size, trunc(2.5 x 4 + 0.5).
        {2.0f, 4.0f, 2.0f, 0, 10u},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message() << "size " << sCase.fParentSize << " edit " << sCase.nEdit);
        // A fresh parent for each case, so that an edit cannot carry over into the next.
        dvtest::CPlacementParent cParent;
        cParent.m_fSize = sCase.fParentSize;
        cParent.m_fAverageSize = sCase.fAverage;
        if (sCase.nEdit != 0)
        {
            cParent.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, sCase.nEdit);
        }
        SetCurve("Generation:Proportional:Number", sCase.fNumber);
        // The direct call below bypasses Fill, which would otherwise settle the changed curve
        // first.
        Settle();
        std::vector<SLocation> vLocations;
        EXPECT_FALSE(Mode(c_nProportional)
                         .FillLocationVector(c_uiParentSeed, vLocations, 10.0f, &cParent, nullptr, nullptr));
        EXPECT_EQ(vLocations.size(), sCase.nChildren);
    }
}

TEST_F(ProportionalTest, ItsOwnGroupHoldsItsPropertiesWithNumberTwo)
{
    EXPECT_EQ(Curve("Generation:Proportional:Number")->m_fValue, 2.0f);
    EXPECT_EQ(Curve("Generation:Absolute:Number")->m_fValue, 1.0f);
    // Its properties, not Absolute's, drive its placement.
    SetCurve("Generation:Absolute:Number", 7.0f);
    m_cParent.m_fSize = 1.0f;
    // trunc(2 + 0.5 + 0.5) = 3 comes from the mode's own Number; the 7 set on Absolute leaves no
    // trace.
    EXPECT_EQ(Fill(10.0f).size(), 3u);
    EXPECT_TRUE(
        Mode(c_nProportional).ShouldHideProperty(Curve("Generation:Proportional:Sweep"), false, false));
    EXPECT_FALSE(Mode(c_nProportional).ShouldHideProperty(Curve("Generation:Absolute:Sweep"), false, false));
}
} // namespace
