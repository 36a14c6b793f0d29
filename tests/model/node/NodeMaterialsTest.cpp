// The season-aware material of a node, and every material a group can give a node.
#include "model/generator/CGenerator.h"

#include "model/document/CMessageReporter.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/model/MaterialFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dvtest::CMaterialNode;
using dvtest::GroupRecord;

// Message numbers that Reports() is expected to return. NoPickTest expects 68 for a node whose set
// has no member in season, and 97 for the same node when it is blown away.
constexpr int c_nNoSeasonMaterial = 68;
constexpr int c_nBlownAway = 97;

// The tests follow one order: put materials and sets into the model's assets, add group records to
// m_sTables, call Build(), then fill rows with SetRow and look nodes up. Rows belong to the built
// groups, so they are filled after Build().
class MaterialLookupTest : public dvtest::MaterialTest
{
protected:
    // Adds a plain material with a season curve of the preset and, optionally, a cutout mesh.
    void AddMaterial(int nId, OrlBezierSpline::EPreset eSeason = OrlBezierSpline::PRESET_MAX,
                     int nCutout = -1, int nAreas = 0)
    {
        CAssets::SMaterial sMaterial;
        sMaterial.m_nId = nId;
        sMaterial.m_strName = "Material";
        sMaterial.m_cSeasonCurve.SelectPreset(eSeason);
        sMaterial.m_nCutoutMeshId = nCutout;
        sMaterial.m_vUVAreas.resize(static_cast<size_t>(nAreas));
        // ASSERT_TRUE returns from this helper alone, and the calling test runs on after a
        // failure. Helpers that use it must return void.
        ASSERT_TRUE(m_cModel.GetAssets()->AddMaterial(sMaterial));
    }
    // Ids in vMembers name materials added earlier. Each child gets weight 1.0, so a pick among
    // the members is decided by their season curves and the draw, not by differing child weights.
    void AddSet(int nId, const std::vector<int>& vMembers)
    {
        CAssets::SMaterial sSet;
        sSet.m_nId = nId;
        sSet.m_bGroup = true;
        for (int nMember : vMembers)
        {
            sSet.m_vChildren.push_back(CAssets::SMaterial::SChild{nMember, 1.0f});
        }
        ASSERT_TRUE(m_cModel.GetAssets()->AddMaterial(sSet));
    }
    // The start values differ from each material and mesh the tests expect, so an output that the
    // lookup leaves unwritten shows up as 11 or 12 and fails the comparison.
    struct SLookup
    {
        int m_nMaterial = 11;
        int m_nMesh = 12;
        int m_nArea = 13;
    };
    // uiRecord selects the property group, with 0 as the first. bQuiet is handed on and suppresses
    // the message about a missing material, not the -9 results.
    SLookup Lookup(CMaterialNode* pNode, bool bQuiet = false, unsigned int uiRecord = 0)
    {
        SLookup sOut;
        m_pGenerator->GetSeasonMaterialForNode(pNode, static_cast<int>(uiRecord), sOut.m_nMaterial,
                                               sOut.m_nMesh, bQuiet, &sOut.m_nArea);
        return sOut;
    }
    // The messages the node reported into its generator.
    std::vector<int> Reports(CNode* pNode)
    {
        std::vector<int> vReports;
        for (const CMessageReporter::SNewReport& sReport : m_pGenerator->GetReporter()->GetNewReports())
        {
            // The reporter holds messages for more than one object, so they are filtered by
            // address. The cast turns the node pointer into the same base class pointer that the
            // report stores, which keeps the comparison valid under multiple inheritance.
            if (sReport.m_pObject == static_cast<SMessageReporterObject*>(pNode))
            {
                vReports.push_back(static_cast<int>(sReport.m_eMessage));
            }
        }
        return vReports;
    }
};

// "None" and "Inherited" alike.
TEST_F(MaterialLookupTest, AGroupNamingNoMaterialGivesNoneWithoutADraw)
{
    m_sTables.Add(GroupRecord("Material"));
    Build();
    CMaterialNode* pNode = AddNode(4);
    for (const int nMaterial : {0, -2})
    {
        SCOPED_TRACE(nMaterial);
        SetRow(0, 0, {static_cast<float>(nMaterial), 1.0f});
        Settle();
        // The random state is copied before the lookup and compared afterwards through the next
        // number of each copy. Had the lookup drawn once, the two streams would be one step apart.
        // Drawing from copies leaves the node's own state alone.
        const CRandom cBefore = pNode->m_vRandom[0];
        const SLookup sOut = Lookup(pNode);
        EXPECT_EQ(sOut.m_nMaterial, 0);
        EXPECT_EQ(sOut.m_nMesh, 0);
        CRandom cAfter = pNode->m_vRandom[0];
        EXPECT_EQ(cAfter.GetNext(), CRandom(cBefore).GetNext());
    }
}

// One combination of the two flags, with the message numbers expected in the order they were
// reported.
struct SNoPickCase : dvtest::NamedCase
{
    bool m_bBlownAway;
    bool m_bQuiet;
    std::vector<int> m_vReports;
};

class NoPickTest : public MaterialLookupTest, public ::testing::WithParamInterface<SNoPickCase>
{
};

// A set whose members are all out of season this season.
TEST_P(NoPickTest, ANodeWithoutASeasonMaterialGetsMinusNineAndAMessage)
{
    const SNoPickCase& sCase = GetParam();
    // At season 0 neither member can be picked: material 1 has the Min curve, and linear growth
    // starts at nothing. The set itself has row weight 1.0, so the failure comes from its members,
    // not from the row.
    AddMaterial(1, OrlBezierSpline::PRESET_MIN);
    AddMaterial(2, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    AddSet(3, {1, 2});
    m_sTables.Add(GroupRecord("Material"));
    Build();
    SetRow(0, 0, {3, 1.0f});
    CMaterialNode* pNode = AddNode(4);
    pNode->m_fSeason = 0.0f;
    pNode->m_bBlownAway = sCase.m_bBlownAway;

    const SLookup sOut = Lookup(pNode, sCase.m_bQuiet);
    EXPECT_EQ(sOut.m_nMaterial, -9);
    EXPECT_EQ(sOut.m_nMesh, -9);
    EXPECT_EQ(Reports(pNode), sCase.m_vReports);
}

// Being blown away changes the message from 68 to 97, and quiet removes either one. The -9 results
// stay the same in all four cases.
INSTANTIATE_TEST_SUITE_P(Cases, NoPickTest,
                         ::testing::Values(SNoPickCase{{"OutOfSeason"}, false, false, {c_nNoSeasonMaterial}},
                                           SNoPickCase{{"OutOfSeasonQuiet"}, false, true, {}},
                                           SNoPickCase{{"BlownAway"}, true, false, {c_nBlownAway}},
                                           SNoPickCase{{"BlownAwayQuiet"}, true, true, {}}),
                         dvtest::CaseName());

TEST_F(MaterialLookupTest, OnlyMembersInSeasonArePicked)
{
    AddMaterial(1, OrlBezierSpline::PRESET_LINEAR_DECAY);
    AddMaterial(2, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    AddSet(3, {1, 2});
    m_sTables.Add(GroupRecord("Material"));
    Build();
    SetRow(0, 0, {3, 1.0f});
    // Forty seeds make a pick that ignored the season almost certain to show. Each node is looked
    // up at season 1 and again at season 0, so the test also fails if the first answer is kept
    // when the season changes.
    for (unsigned int uiSeed = 0; uiSeed < 40; ++uiSeed)
    {
        CMaterialNode* pNode = AddNode(uiSeed);
        pNode->m_fSeason = 1.0f;
        EXPECT_EQ(Lookup(pNode).m_nMaterial, 2);
        pNode->m_fSeason = 0.0f;
        EXPECT_EQ(Lookup(pNode).m_nMaterial, 1);
    }
}

TEST_F(MaterialLookupTest, ARowWeighingZeroAtTheNodesPlaceIsNeverPicked)
{
    AddMaterial(1);
    AddMaterial(2);
    m_sTables.Add(GroupRecord("Material"));
    Build();
    SetRow(0, 0, {1, 1.0f});
    SetRow(0, 1, {2, 1.0f});
    // The weight in column 1 of row 0 now follows a curve along the parent. Linear growth is 0 at
    // place 0.0, where the nodes are put, so row 0 drops out despite its value of 1.0 and row 1
    // with material 2 remains.
    Weight(0, 0, 1).m_bParentCurve = true;
    Weight(0, 0, 1).GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    for (unsigned int uiSeed = 0; uiSeed < 40; ++uiSeed)
    {
        EXPECT_EQ(Lookup(AddNode(uiSeed, 0.0f)).m_nMaterial, 2);
    }
}

TEST_F(MaterialLookupTest, EqualSeedsPickEqualMaterialsAndDifferentSeedsVary)
{
    for (int nId = 1; nId <= 4; ++nId)
    {
        AddMaterial(nId);
    }
    m_sTables.Add(GroupRecord("Material"));
    Build();
    for (unsigned int i = 0; i < 4; ++i)
    {
        SetRow(0, i, {static_cast<float>(i + 1), 1.0f});
    }
    std::vector<int> vFirst;
    std::vector<int> vSecond;
    for (unsigned int uiSeed = 0; uiSeed < 40; ++uiSeed)
    {
        // Two separate nodes are made for each seed, so equal answers come from the seed and not
        // from something kept on one node.
        vFirst.push_back(Lookup(AddNode(uiSeed)).m_nMaterial);
        vSecond.push_back(Lookup(AddNode(uiSeed)).m_nMaterial);
    }
    EXPECT_EQ(vFirst, vSecond);
    // Counts how often the first pick occurs. It must be fewer than 40, meaning at least one seed
    // chose another of the four equally weighted rows.
    EXPECT_NE(std::count(vFirst.begin(), vFirst.end(), vFirst.front()), static_cast<long>(vFirst.size()));
}

struct SMeshCase : dvtest::NamedCase
{
    bool m_bMeshColumn;
    int m_nCutout;
    int m_nExpectedMesh;
};

class LookupMeshTest : public MaterialLookupTest, public ::testing::WithParamInterface<SMeshCase>
{
};

TEST_P(LookupMeshTest, TheMeshIsTheMaterialsCutoutUnlessTheRowNamesOne)
{
    const SMeshCase& sCase = GetParam();
    AddMaterial(1, OrlBezierSpline::PRESET_MAX, sCase.m_nCutout);
    m_sTables.Add(GroupRecord("Material", false, sCase.m_bMeshColumn));
    Build();
    if (sCase.m_bMeshColumn)
    {
        // With a mesh column the row has three values: material, mesh and weight. The -8 must come
        // back unchanged and win over the material's cutout 30.
        SetRow(0, 0, {1, -8, 1.0f});
    }
    else
    {
        SetRow(0, 0, {1, 1.0f});
    }
    const SLookup sOut = Lookup(AddNode(2));
    EXPECT_EQ(sOut.m_nMaterial, 1);
    EXPECT_EQ(sOut.m_nMesh, sCase.m_nExpectedMesh);
}

// A material without a cutout stores -1, but the lookup reports mesh 0 for it.
INSTANTIATE_TEST_SUITE_P(Cases, LookupMeshTest,
                         ::testing::Values(SMeshCase{{"Cutout"}, false, 30, 30},
                                           SMeshCase{{"NoCutout"}, false, -1, 0},
                                           SMeshCase{{"MeshColumn"}, true, 30, -8}),
                         dvtest::CaseName());

TEST_F(MaterialLookupTest, LaterGroupsTakeTheFirstGroupsCandidateWhenInStep)
{
    m_sKind.m_bSync = true;
    AddMaterial(1);
    AddMaterial(2);
    AddMaterial(3);
    m_sTables.Add(GroupRecord("Leaf"));
    m_sTables.Add(GroupRecord("Back"));
    Build();
    // Group 0 can pick only row 1, which gives material 2. By its own weights group 1 would pick
    // row 0 and material 3, but in step it takes row 1 as well and gives material 1, although that
    // row weighs 0.
    SetRow(0, 0, {1, 0.0f});
    SetRow(0, 1, {2, 1.0f});
    SetRow(1, 0, {3, 1.0f});
    SetRow(1, 1, {1, 0.0f});
    CMaterialNode* pNode = AddNode(6);
    EXPECT_EQ(Lookup(pNode, false, 0).m_nMaterial, 2);
    EXPECT_EQ(Lookup(pNode, false, 1).m_nMaterial, 1);
}

// --- Every material of a group
// ------------------------------------------------------------------------------

struct SAllCase : dvtest::NamedCase
{
    // -10 asks for no area, -9 for all of them, and other values are taken as an area index.
    // m_vAreas lists the indices expected, one per material returned.
    int m_nArea;
    int m_nVSetting;
    bool m_bSelector;
    std::vector<int> m_vAreas;
};

class AllMaterialsTest : public MaterialLookupTest, public ::testing::WithParamInterface<SAllCase>
{
};

// The row names material 1, which has three UV areas, at weight 0.5.
TEST_P(AllMaterialsTest, EachRowGivesItsMaterialWithTheUvAreasItAsksFor)
{
    const SAllCase& sCase = GetParam();
    AddMaterial(1, OrlBezierSpline::PRESET_MAX, -1, 3);
    m_sTables.Add(GroupRecord("Card", false, false, true));
    Build();
    SetRow(0, 0, {1, 0.5f, static_cast<float>(sCase.m_nArea)});
    // The setting is not among the values SetRow takes, so it is put on the property directly. The
    // cast is unchecked and relies on column 2 being the UV patch that the last GroupRecord
    // argument adds.
    static_cast<CUvPatchProperty*>(Group(0).GetProperty(0, 2))->m_eVSetting =
        static_cast<CUvPatchProperty::ESetting>(sCase.m_nVSetting);

    // The list starts with two entries to show that old content is replaced. The
    // OtherVSettingLeftOut case expects an empty list, so leftovers would fail it.
    std::vector<CNode::SUvAwareMaterial> vOut(2);
    m_pGenerator->GetAllMaterialsForProperty(0, AddNode(1), vOut, sCase.m_bSelector);
    std::vector<int> vAreas;
    for (const CNode::SUvAwareMaterial& sMaterial : vOut)
    {
        EXPECT_EQ(sMaterial.m_nMaterialId, 1);
        // The weight is not shared out: when one row expands to three areas, each entry still has
        // the full 0.5.
        EXPECT_FLOAT_EQ(sMaterial.m_fWeight, 0.5f);
        vAreas.push_back(sMaterial.m_nUvAreaIndex);
    }
    EXPECT_EQ(vAreas, sCase.m_vAreas);
}

// Material 1 has areas 0 to 2, so index 7 falls back to -10 rather than dropping the row. Setting
// 1 drops the row unless the selector flag is set.
INSTANTIATE_TEST_SUITE_P(Cases, AllMaterialsTest,
                         ::testing::Values(SAllCase{{"NoArea"}, -10, 0, false, {-10}},
                                           SAllCase{{"AllAreas"}, -9, 0, false, {0, 1, 2}},
                                           SAllCase{{"OneArea"}, 1, 0, false, {1}},
                                           SAllCase{{"UnknownArea"}, 7, 0, false, {-10}},
                                           SAllCase{{"OtherVSettingLeftOut"}, 1, 1, false, {}},
                                           SAllCase{{"SelectorTakesVSettingOne"}, 1, 1, true, {1}}),
                         dvtest::CaseName());

TEST_F(MaterialLookupTest, AllMaterialsReportsRowsWithoutAUvPatch)
{
    AddMaterial(1);
    m_sTables.Add(GroupRecord("Material"));
    Build();
    SetRow(0, 0, {1, 1.0f});
    std::vector<CNode::SUvAwareMaterial> vOut;
    // The row has two properties, material and weight, so there is no patch to read. The group is
    // refused with its count in the message and the list stays empty.
    m_pGenerator->GetAllMaterialsForProperty(0, AddNode(1), vOut, false);
    EXPECT_TRUE(vOut.empty());
    EXPECT_TRUE(dvtest::SysApp().Contains("GetAllMaterialsForProperty( ) : Multi-material property group has "
                                          "incorrect property count (2)"));
}
} // namespace
