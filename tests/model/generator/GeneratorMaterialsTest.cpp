// The pick of a material-group row for each generated node.
#include "model/generator/CGenerator.h"

#include "framework/CRandom.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/model/MaterialFixture.h"
#include "tests/support/model/VariantValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
using dvtest::CMaterialNode;
using dvtest::GroupRecord;

// A stream whose next draw is the first table value in [fLow, fHigh).
CRandom StreamDrawing(float fLow, float fHigh)
{
    // The search starts at entry 1 because the stream is returned at position i - 1 and its next
    // draw is entry i. A match at entry 40 gives CRandom(39); entry 0 has no position before it
    // and is not considered.
    for (unsigned int i = 1; i < c_uiRandomTableSize; ++i)
    {
        if (CRandom::m_pTable[i] >= fLow && CRandom::m_pTable[i] < fHigh)
        {
            return CRandom(i - 1);
        }
    }
    // ADD_FAILURE marks the test as failed but does not leave it, so a stream still has to be
    // returned. The bounds in the message show which case asked for a range that the table does
    // not cover.
    ADD_FAILURE() << "no table value in [" << fLow << ", " << fHigh << ")";
    return CRandom(0);
}

// Shared by the material tests below. PickWithDraw uses record 0 and its derived property, so a
// test has to add its group records and call Build before it.
class MaterialVariationTest : public dvtest::MaterialTest
{
protected:
    // One group (record 0) with a row per weight, row i holding material 10 + i; returns the picked
    // material for a draw in [fLow, fHigh).
    int PickWithDraw(const std::vector<float>& vWeights, float fLow, float fHigh)
    {
        for (unsigned int i = 0; i < vWeights.size(); ++i)
        {
            SetRow(0, i, {static_cast<float>(10 + i), vWeights[i]});
        }
        CMaterialNode* pNode = AddNode(1);
        // The stream is handed to ApplyMultiMaterial directly, so the test decides the draw and
        // the node's own seeds play no part in the pick.
        CRandom cRandom = StreamDrawing(fLow, fHigh);
        m_pGenerator->ApplyMultiMaterial(pNode, 0, m_pGenerator->GetPropertyRecs()[0],
                                         m_pGenerator->GetDerivedProperties()[0], &cRandom);
        return pNode->IntValue(0);
    }
};

// One pick: the row weights, the half-open range the draw is taken from, and the index of the row
// expected to win. The test adds 10 to that index to get the material number.
struct SPickCase : dvtest::NamedCase
{
    std::vector<float> m_vWeights;
    float m_fLow;
    float m_fHigh;
    int m_nRow;
};

class MaterialPickTest : public MaterialVariationTest, public ::testing::WithParamInterface<SPickCase>
{
};

// Weights count as shares of their sum. With {1, 3} the running shares are 0.25 and 1.0, so a draw
// near 0.2 stops at row 0 (material 10) and one near 0.5 goes on to row 1 (material 11).
TEST_P(MaterialPickTest, TheDrawPicksTheFirstRowWhoseRunningWeightReachesIt)
{
    const SPickCase& sCase = GetParam();
    m_sTables.Add(GroupRecord("Material"));
    Build();
    EXPECT_EQ(PickWithDraw(sCase.m_vWeights, sCase.m_fLow, sCase.m_fHigh), 10 + sCase.m_nRow);
}

// With {1, 0, 1} the running shares are 0.5, 0.5 and 1.0. The middle row adds nothing, so a draw
// that gets past row 0 also gets past row 1 and ends at row 2. If all weights are zero there are
// no shares to compare, and row 0 is expected even for a draw near 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialPickTest,
    ::testing::Values(SPickCase{{"LowDrawTakesTheLightRow"}, {1.0f, 3.0f}, 0.19f, 0.21f, 0},
                      SPickCase{{"HalfDrawTakesTheHeavyRow"}, {1.0f, 3.0f}, 0.49f, 0.51f, 1},
                      SPickCase{{"JustBelowTheBoundary"}, {1.0f, 3.0f}, 0.24f, 0.25f, 0},
                      SPickCase{{"JustAboveTheBoundary"}, {1.0f, 3.0f}, 0.251f, 0.26f, 1},
                      SPickCase{{"ZeroRowBetweenIsSkippedLow"}, {1.0f, 0.0f, 1.0f}, 0.45f, 0.5f, 0},
                      SPickCase{{"ZeroRowBetweenIsSkippedHigh"}, {1.0f, 0.0f, 1.0f}, 0.5f, 0.55f, 2},
                      SPickCase{{"AllZeroTakesTheFirstRow"}, {0.0f, 0.0f}, 0.9f, 1.0f, 0},
                      SPickCase{{"NegativeWeightCountsAsZero"}, {-2.0f, 1.0f}, 0.0f, 0.1f, 1}),
    dvtest::CaseName());

TEST_F(MaterialVariationTest, ADrawExactlyOnARowsRunningWeightPicksThatRow)
{
    m_sTables.Add(GroupRecord("Material"));
    Build();
    CRandom cProbe = StreamDrawing(0.6f, 0.7f);
    // The value is drawn from a copy of the probe. PickWithDraw searches the table again with the
    // same bounds, so it finds the same entry and its draw equals fDraw exactly.
    const float fDraw = CRandom(cProbe).GetNext();
    // Weights d and 1 - d add up to exactly 1, so the draw lands on row 0's running weight.
    EXPECT_EQ(PickWithDraw({fDraw, 1.0f - fDraw}, 0.6f, 0.7f), 10);
}

TEST_F(MaterialVariationTest, ANegativeWeightIsResetToZeroOnTheOwningThread)
{
    m_sTables.Add(GroupRecord("Material"));
    Build();
    SetRow(0, 0, {10, -2.0f});
    SetRow(0, 1, {11, 1.0f});
    CMaterialNode* pNode = AddNode(3);
    m_pGenerator->ComputeNodeValues(pNode, false, true);
    EXPECT_EQ(pNode->IntValue(0), 11);
    // Looks at the stored weight cell as well as the pick: the -2 written to row 0 must have been
    // replaced by 0 in the group itself, not just ignored while the row was chosen.
    EXPECT_EQ(Weight(0, 0, 1).m_fValue, 0.0f);
}

// The two flags go to GroupRecord and decide which kind of material group the record describes.
struct SEmptyCase : dvtest::NamedCase
{
    bool m_bGeometry;
    bool m_bUvPatch;
    // The alternate value written; none when the pair is empty.
    std::vector<std::pair<int, int>> m_vAlternate;
};

class EmptyGroupTest : public MaterialVariationTest, public ::testing::WithParamInterface<SEmptyCase>
{
};

TEST_P(EmptyGroupTest, WritesZeroItsAlternateAndStillTakesOneDraw)
{
    const SEmptyCase& sCase = GetParam();
    m_sTables.Add(GroupRecord("Material", sCase.m_bGeometry, false, sCase.m_bUvPatch));
    Build();
    // Takes away the row that Build left in the group. The ASSERT below stops the test if a row
    // remains, since an ordinary pick would then hide the empty-group path.
    Group(0).RemovePropertyGroup(-1);
    ASSERT_EQ(Group(0).GetNumGroups(), 0u);
    CMaterialNode* pNode = AddNode(7);
    Settle();
    // The 99 is a marker. Without it, a 0 read after the compute could be a value the node held
    // all along instead of one written for the empty group.
    pNode->SetOffsetPropertyValue(0, dvtest::IntValue(99));
    m_pGenerator->ComputeNodeValues(pNode, false, true);

    EXPECT_EQ(pNode->IntValue(0), 0);
    EXPECT_EQ(pNode->m_vAltInts, sCase.m_vAlternate);
    // Rebuilds the node's stream from its cumulative seed id times seed 0 and skips one draw. The
    // next numbers match if the node's stream has also moved on by one, so an empty group uses up
    // as much of the stream as a filled one.
    CRandom cExpected(pNode->GetCumulativeSeedId() *
                      static_cast<unsigned int>(m_pGenerator->GetSeedValue(0)));
    cExpected.GetNext();
    EXPECT_EQ(pNode->m_vRandom[0].GetNext(), cExpected.GetNext());
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyGroupTest,
                         ::testing::Values(SEmptyCase{{"Plain"}, false, false, {}},
                                           SEmptyCase{{"Geometry"}, true, false, {{0, 0}}},
                                           SEmptyCase{{"UvPatch"}, false, true, {{0, -10}}}),
                         dvtest::CaseName());

TEST_F(MaterialVariationTest, AnInheritedRowGivesItsNodeNoMaterialOfItsOwn)
{
    m_sTables.Add(GroupRecord("Material"));
    Build();
    SetRow(0, 0, {-2, 1.0f});
    CMaterialNode* pNode = AddNode(3);
    Settle();
    // As in the empty-group test, the 99 shows that the 0 is really written. The row's -2 must not
    // reach the node as a material number.
    pNode->SetOffsetPropertyValue(0, dvtest::IntValue(99));
    m_pGenerator->ComputeNodeValues(pNode, false, true);
    EXPECT_EQ(pNode->IntValue(0), 0) << "as a row of \"None\"";
}

TEST_F(MaterialVariationTest, ThePickedRowHandsItsGeometryOrUvAreaToTheNode)
{
    m_sTables.Add(GroupRecord("Leaf", true));
    m_sTables.Add(GroupRecord("Card", false, false, true));
    Build();
    // The column order depends on the kind of group. A geometry row holds geometry, material,
    // weight; a UV row holds material, weight, UV area. Hence 41 and 52 are the materials, while
    // -3 and 2 arrive as the alternates, in the order of the records.
    SetRow(0, 0, {-3, 41, 1.0f});
    SetRow(1, 0, {52, 1.0f, 2});
    CMaterialNode* pNode = AddNode(2);
    Settle();
    m_pGenerator->ComputeNodeValues(pNode, false, true);

    EXPECT_EQ(pNode->IntValue(0), 41);
    EXPECT_EQ(pNode->IntValue(1), 52);
    const std::vector<std::pair<int, int>> vExpected{{0, -3}, {0, 2}};
    EXPECT_EQ(pNode->m_vAltInts, vExpected);
}

TEST_F(MaterialVariationTest, APlainPropertyInPlaceOfAGroupGivesZeroAndAnError)
{
    m_sTables.Add(GroupRecord("Material"));
    m_sTables.Add(dvtest::Record("Plain", ORL_INTEGER, 5.0f));
    Build();
    CMaterialNode* pNode = AddNode(2);
    pNode->SetOffsetPropertyValue(1, dvtest::IntValue(8));
    CRandom cRandom(4);
    // Deliberately pairs the group's record 0 with derived property 1, which is a plain integer.
    // The 8 set above must be overwritten with 0, and the error must name index 1.
    m_pGenerator->ApplyMultiMaterial(pNode, 1, m_pGenerator->GetPropertyRecs()[0],
                                     m_pGenerator->GetDerivedProperties()[1], &cRandom);
    EXPECT_EQ(pNode->IntValue(1), 0);
    EXPECT_TRUE(dvtest::SysApp().Contains("Property index 1 should be a multiproperty but isn't."));
}

// --- Later groups following the first -----------------------------------------------------------------

struct SSyncCase : dvtest::NamedCase
{
    bool m_bSync;
    // Weights of the later group's rows; row i holds material 20 + i.
    std::vector<float> m_vLaterWeights;
    int m_nLaterMaterial;
};

class MaterialSyncTest : public MaterialVariationTest, public ::testing::WithParamInterface<SSyncCase>
{
};

// The first group ends at row 2. In step, a later group with four rows also takes row 2, material
// 22, although its own weights favour row 0. With two rows there is no row 2, so it falls back to
// its own weights and gives 20, as it does when the kind is not in step.
TEST_P(MaterialSyncTest, LaterGroupsFollowTheFirstGroupsRowWhenTheKindKeepsThemInStep)
{
    const SSyncCase& sCase = GetParam();
    m_sKind.m_bSync = sCase.m_bSync;
    m_sTables.Add(GroupRecord("Leaf"));
    m_sTables.Add(GroupRecord("Back"));
    Build();
    // The first group always picks row 2.
    SetRow(0, 0, {10, 0.0f});
    SetRow(0, 1, {11, 0.0f});
    SetRow(0, 2, {12, 1.0f});
    for (unsigned int i = 0; i < sCase.m_vLaterWeights.size(); ++i)
    {
        SetRow(1, i, {static_cast<float>(20 + i), sCase.m_vLaterWeights[i]});
    }
    CMaterialNode* pNode = AddNode(5);
    m_pGenerator->ComputeNodeValues(pNode, false, true);
    EXPECT_EQ(pNode->IntValue(0), 12);
    EXPECT_EQ(pNode->IntValue(1), sCase.m_nLaterMaterial);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialSyncTest,
    ::testing::Values(SSyncCase{{"InStepTakesTheSameRow"}, true, {1.0f, 0.0f, 0.0f, 0.0f}, 22},
                      SSyncCase{{"InStepTooFewRowsPicksItsOwn"}, true, {1.0f, 0.0f}, 20},
                      SSyncCase{{"NotInStepPicksItsOwn"}, false, {1.0f, 0.0f, 0.0f, 0.0f}, 20}),
    dvtest::CaseName());

TEST_F(MaterialVariationTest, OneThreadAndSixteenThreadsGiveTheSamePicks)
{
    m_sKind.m_bSync = true;
    m_sTables.Add(GroupRecord("Leaf"));
    m_sTables.Add(GroupRecord("Back"));
    Build();
    // The two groups get opposite weights, 1 to 4 and 4 to 1. Separate picks would soon land in
    // different rows, so matching rows over 2000 nodes show that the second group follows the
    // first.
    for (unsigned int i = 0; i < 4; ++i)
    {
        SetRow(0, i, {static_cast<float>(10 + i), 1.0f + static_cast<float>(i)});
        SetRow(1, i, {static_cast<float>(20 + i), 4.0f - static_cast<float>(i)});
    }
    std::vector<CNode*> vNodes;
    for (unsigned int i = 0; i < 2000; ++i)
    {
        vNodes.push_back(AddNode(i, static_cast<float>(i % 100) / 100.0f));
    }
    // Returns the picks by value, so the single-thread result survives when the second run writes
    // new values into the same nodes.
    const auto Picks = [&vNodes]()
    {
        std::vector<std::pair<int, int>> vPicks;
        for (CNode* pNode : vNodes)
        {
            const auto* pMaterialNode = static_cast<CMaterialNode*>(pNode);
            vPicks.emplace_back(pMaterialNode->IntValue(0), pMaterialNode->IntValue(1));
        }
        return vPicks;
    };
    m_pGenerator->ComputeValuesForNodes(vNodes, false, true, 1);
    const std::vector<std::pair<int, int>> vSingle = Picks();
    for (const auto& sPick : vSingle)
    {
        // In step: the later group's material sits in the same row as the first group's.
        ASSERT_EQ(sPick.second - 20, sPick.first - 10);
    }
    m_pGenerator->ComputeValuesForNodes(vNodes, false, true, 16);
    EXPECT_EQ(Picks(), vSingle);
}
} // namespace

namespace
{
TEST_F(MaterialVariationTest, TheBankPickFillsBothOutputsOrLeavesThemWithoutRows)
{
    m_sKind.m_bSync = true;
    m_sTables.Add(GroupRecord("Leaf", true));
    m_sTables.Add(GroupRecord("Back", true));
    Build();
    SetRow(0, 0, {31, 5, 0.0f});
    SetRow(0, 1, {32, 6, 1.0f});
    Group(1).RemovePropertyGroup(-1);
    CMaterialNode* pNode = AddNode(2);
    CRandom cRandom(9);
    // 70 and 71 are markers that differ from any cell in the rows, so an output left alone can be
    // told from one that was written.
    unsigned int uiValue = 70;
    unsigned int uiAlternate = 71;
    // Row 0 has weight 0, so row 1 wins whatever is drawn: its material 6 goes to the value and
    // its geometry 32 to the alternate.
    m_pGenerator->GetMaterialFromBank(pNode, 0, cRandom, uiValue, uiAlternate);
    EXPECT_EQ(uiValue, 6u);
    EXPECT_EQ(uiAlternate, 32u);

    uiValue = 70;
    uiAlternate = 71;
    // Group 1 has lost its rows, so the call must leave both markers in place. Index 5 then names
    // no group at all and has to log an error.
    m_pGenerator->GetMaterialFromBank(pNode, 1, cRandom, uiValue, uiAlternate);
    EXPECT_EQ(uiValue, 70u);
    EXPECT_EQ(uiAlternate, 71u);
    m_pGenerator->GetMaterialFromBank(pNode, 5, cRandom, uiValue, uiAlternate);
    EXPECT_TRUE(dvtest::SysApp().Contains("Property index 5 should be a multiproperty but isn't."));
}
} // namespace
