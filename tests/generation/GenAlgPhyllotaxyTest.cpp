/*
 * Checks the mode that walks nodes along the parent from Last down to First and places an
 * arrangement of children at each node. The arrangement style decides how many children a node
 * gets and at which rolls, while the node settings decide the step, the turn per node, the jitter
 * and the greatest number of nodes. The tests set these through the placement fixture and compare
 * the locations that Fill returns. The later ones cover give-up cases, walks that stall and the
 * state the mode reports after a calculation.
 */
#include "generation/CGenAlgPhyllotaxy.h"

#include "tests/generation/PlacementFixture.h"

#include "model/node/CNode.h"

#include "framework/CSplineProperty.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dvtest::SysApp;

constexpr int c_nPhyllotaxy = 5;

class PhyllotaxyTest : public dvtest::PlacementTest
{
public:
    void SetUp() override
    {
        PlacementTest::SetUp();
        UseMode(c_nPhyllotaxy);
    }
    void Style(int nStyle) { Int("Generation:Phyllotaxy:Arrangement:Style", nStyle); }
    // The roll at which an aligned group starts, in turns. It depends on the parent's anchor, so
    // the anchor has to be set before the call.
    float GroupRoll() { return Mode(c_nPhyllotaxy).ComputeAlignRoll(0.0f, &m_cParent) - 0.25f; }
};

TEST_F(PhyllotaxyTest, DefaultsWalkNodesFromLastDownWithOppositePairs)
{
    // A parent lying along world x: a group align roll that is not 0.
    m_cParent.m_matAnchor =
        OrlMatrix3(OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    const float g = GroupRoll();
    const std::vector<SLocation> vLocations = Fill(10.0f);
    EXPECT_FALSE(m_bResult);
    // Six nodes of two: steps of 0.2 from 1 down to 0, with both ends included.
    ASSERT_EQ(vLocations.size(), 12u);
    for (size_t i = 0; i < vLocations.size(); ++i)
    {
        const SLocation& sLocation = vLocations[i];
        // The tolerance allows for the rounding that builds up when a walk steps by 0.2, which a
        // float cannot hold exactly. For i = 5 the node is 2, at 0.6, and the odd rank adds half a
        // turn.
        EXPECT_NEAR(sLocation.m_fAbsoluteStartPercent, 1.0f - 0.2f * static_cast<float>(i / 2), 1e-5f) << i;
        EXPECT_EQ(sLocation.m_fRelativeStartPercent, sLocation.m_fAbsoluteStartPercent);
        EXPECT_FLOAT_EQ(sLocation.m_fAngleStartPercent, i % 2 == 0 ? g : g + 0.5f) << i;
        EXPECT_EQ(sLocation.m_nSide, static_cast<int>(i % 2));
        EXPECT_FALSE(sLocation.HasFlag(SLocation::LOCATION_PRUNED));
    }
}

TEST_F(PhyllotaxyTest, ArrangementsPlaceTheirChildrenAtTheirRolls)
{
    Bool("Generation:Phyllotaxy:Arrangement:Align", false);
    // Half of the ten-unit parent per step, which leaves three nodes at 1, 0.5 and 0.
    SetCurve("Generation:Phyllotaxy:Nodes:Internode length", 5.0f);
    struct SCase
    {
        int nStyle;
        float fChildren;
        std::vector<float> vAngles;
    };
    // The opposite styles place two children per node although the curve asks for 3. Decussate
    // turns every second node by a quarter; whorled spaces its n children 1/n apart, so 4 children
    // stand at 0, 0.25, 0.5 and 0.75.
    const SCase asCases[] = {
        {CGenAlgPhyllotaxy::STYLE_OPPOSITE_DISTICHOUS, 3.0f, {0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f}},
        {CGenAlgPhyllotaxy::STYLE_OPPOSITE_DECUSSATE, 3.0f, {0.0f, 0.5f, 0.25f, 0.75f, 0.0f, 0.5f}},
        {CGenAlgPhyllotaxy::STYLE_WHORLED, 1.0f, {0.0f, 0.0f, 0.0f}},
        {CGenAlgPhyllotaxy::STYLE_WHORLED, 2.0f, {0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f}},
        {CGenAlgPhyllotaxy::STYLE_WHORLED,
         4.0f,
         {0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message() << "style " << sCase.nStyle << " children " << sCase.fChildren);
        Style(sCase.nStyle);
        SetCurve("Generation:Phyllotaxy:Arrangement:Children per node", sCase.fChildren);
        // Exact comparison works here because each expected angle is a multiple of a quarter,
        // which a float holds exactly.
        EXPECT_EQ(Field(Fill(10.0f), &SLocation::m_fAngleStartPercent), sCase.vAngles);
    }
    // Alternate children swap ranks from node to node, one per node.
    Style(CGenAlgPhyllotaxy::STYLE_ALTERNATING_DISTICHOUS);
    const std::vector<SLocation> vAlternate = Fill(10.0f);
    ASSERT_EQ(vAlternate.size(), 3u);
    // Only the change from node to node is required, not which side comes first; the loop below
    // then ties each angle to its side, 0 or half a turn.
    EXPECT_NE(vAlternate[0].m_nSide, vAlternate[1].m_nSide);
    EXPECT_NE(vAlternate[1].m_nSide, vAlternate[2].m_nSide);
    for (const SLocation& sLocation : vAlternate)
    {
        EXPECT_FLOAT_EQ(sLocation.m_fAngleStartPercent, 0.5f * static_cast<float>(sLocation.m_nSide));
    }
}

TEST_F(PhyllotaxyTest, SpiralSpreadAndLimitShapeTheWalk)
{
    Bool("Generation:Phyllotaxy:Arrangement:Align", false);
    SetCurve("Generation:Phyllotaxy:Nodes:Internode length", 5.0f);
    SetCurve("Generation:Phyllotaxy:Nodes:Spiral", 2.0f);
    // Each node turns by 0.2 more than the last.
    const std::vector<float> vSpiral = Field(Fill(10.0f), &SLocation::m_fAngleStartPercent);
    // Two children per node: entry 3 is the second child of node 1, at 0.2 + 0.5 = 0.7.
    const float afSpiral[] = {0.0f, 0.5f, 0.2f, 0.7f, 0.4f, 0.9f};
    ASSERT_EQ(vSpiral.size(), 6u);
    for (size_t i = 0; i < vSpiral.size(); ++i)
    {
        EXPECT_FLOAT_EQ(vSpiral[i], afSpiral[i]) << i;
    }
    SetCurve("Generation:Phyllotaxy:Nodes:Spiral", 0.0f);

    // A limit of 0.4 rounds to 0: no nodes, and the call still says it placed.
    Curve("Generation:Phyllotaxy:Nodes:Limit")->m_fValue = 0.4f;
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_FALSE(m_bResult);
    SetCurve("Generation:Phyllotaxy:Nodes:Limit", 2.0f);
    // The limit counts nodes, so two nodes with a pair each make 4.
    EXPECT_EQ(Fill(10.0f).size(), 4u);
    // Raised again so that the limit does not cut the jitter walk below.
    SetCurve("Generation:Phyllotaxy:Nodes:Limit", 1000.0f);

    // Spread jitters along the parent (a quarter of the parent about the node at 0.5); what falls below
    // First is pruned.
    Style(CGenAlgPhyllotaxy::STYLE_WHORLED);
    // Ten children per node give enough draws for some to land below First.
    SetCurve("Generation:Phyllotaxy:Arrangement:Children per node", 10.0f);
    SetCurve("Generation:Phyllotaxy:Nodes:Spread", 1.0f);
    SetCurve("Generation:First", 0.45f);
    SetCurve("Generation:Pruning", 1.0f);
    const std::vector<SLocation> vJittered = Fill(10.0f);
    bool bPruned = false;
    for (const SLocation& sLocation : vJittered)
    {
        // Pruned children stay in the vector and only carry the flag, so the flag has to match the
        // position in both directions.
        EXPECT_EQ(sLocation.HasFlag(SLocation::LOCATION_PRUNED), sLocation.m_fAbsoluteStartPercent < 0.45f);
        bPruned = bPruned || sLocation.HasFlag(SLocation::LOCATION_PRUNED);
    }
    // Without this check the loop would also pass if nothing was jittered below First, or if the
    // vector was empty.
    EXPECT_TRUE(bPruned);
}

TEST_F(PhyllotaxyTest, GiveUpCasesReturnTrueAndEditsAddChildrenEvenWithoutAWalk)
{
    SetCurve("Generation:Phyllotaxy:Nodes:Internode length", 0.0f);
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_TRUE(m_bResult);
    // Restored so that the next give-up comes from the empty range alone.
    SetCurve("Generation:Phyllotaxy:Nodes:Internode length", 2.0f);
    // First equal to Last is a range without length, and the mode gives up. Last below First,
    // further down, is a different case once edits add children.
    SetCurve("Generation:First", 0.5f);
    SetCurve("Generation:Last", 0.5f);
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_TRUE(m_bResult);

    // Last below First: no walk, but the edited children between the two.
    SetCurve("Generation:First", 0.8f);
    SetCurve("Generation:Last", 0.4f);
    m_cParent.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, 3);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    // The walk places nothing, yet the added children count as placed, so the answer is false.
    EXPECT_FALSE(m_bResult);
    ASSERT_EQ(vLocations.size(), 3u);
    for (const SLocation& sLocation : vLocations)
    {
        // The relative percentage runs from First to Last: 0.25 gives 0.8 - 0.4 x 0.25 = 0.7.
        EXPECT_FLOAT_EQ(sLocation.m_fAbsoluteStartPercent, 0.8f - 0.4f * sLocation.m_fRelativeStartPercent);
        EXPECT_EQ(sLocation.m_nSide, 2);
    }
}

TEST_F(PhyllotaxyTest, AStalledWalkPlacesAtOneSpotUntilTheLimitOrTheCap)
{
    Bool("Generation:Phyllotaxy:Arrangement:Align", false);
    // Flattens the profile instead of setting the curve to 0: a value of 0 gives up before the
    // walk, while this lets the walk start and then stand still.
    Curve("Generation:Phyllotaxy:Nodes:Internode length")
        ->GetProfileSpline()
        ->SelectPreset(OrlBezierSpline::PRESET_MIN);
    // The spline was changed behind the curve's back, so the curve has to be marked by hand.
    Curve("Generation:Phyllotaxy:Nodes:Internode length")->MarkAsDirty();
    std::vector<SLocation> vLocations = Fill(10.0f);
    // The limit of 1000 nodes ends the walk, with two children each.
    ASSERT_EQ(vLocations.size(), 2000u);
    // The last location is still at the starting point, so the walk never moved.
    EXPECT_EQ(vLocations.back().m_fAbsoluteStartPercent, 1.0f);

    // A huge limit: the record cap ends the walk, with one warning.
    SysApp().Clear();
    SetCurve("Generation:Phyllotaxy:Nodes:Limit", 1.0e30f);
    vLocations = Fill(10.0f);
    EXPECT_EQ(vLocations.size(), static_cast<size_t>(CGenerationAlgorithm::c_nMaxLocationsPerCall));
    EXPECT_EQ(SysApp().Messages().size(), 1u);
    // A stalled walk above the tip places nothing: the step cap ends it.
    SysApp().Clear();
    SetCurve("Generation:Last", 2.0f);
    EXPECT_TRUE(Fill(10.0f).empty());
    EXPECT_EQ(SysApp().Count("walks more than"), 1);
}

TEST_F(PhyllotaxyTest, EveryCalculationReplacesAndStyleDecidesWhetherChildrenPerNodeIsEditable)
{
    CGenerationAlgorithm& cMode = Mode(c_nPhyllotaxy);
    CSplineProperty* pChildren = Curve("Generation:Phyllotaxy:Arrangement:Children per node");
    EXPECT_TRUE(pChildren->IsGuiEditable());
    // Called directly with no setting changed: this mode asks for the parent's children to be
    // placed anew after each calculation, not just when one of its own curves changed.
    cMode.HandleCalculate();
    EXPECT_TRUE(cMode.ShouldMarkParentNodeChildrenAsDirty());
    EXPECT_FALSE(cMode.ShouldMarkNodeChildrenAsDirty());
    EXPECT_FALSE(cMode.ShouldRefreshPropertyBars());
    // This style fixes the number of children per node, so the curve has no effect and is locked;
    // whorled reads it and unlocks it again.
    Style(CGenAlgPhyllotaxy::STYLE_OPPOSITE);
    Settle();
    EXPECT_FALSE(pChildren->IsGuiEditable());
    Style(CGenAlgPhyllotaxy::STYLE_WHORLED);
    // The lock follows the style only once the change is settled, so each check comes after
    // Settle.
    Settle();
    EXPECT_TRUE(pChildren->IsGuiEditable());
}
} // namespace
