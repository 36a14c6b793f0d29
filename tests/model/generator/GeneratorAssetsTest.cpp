// Generator properties that name assets: their choices follow the asset library's lists, and dropped
// assets land in them.
#include "model/generator/CGenerator.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/model/MaterialFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using dvtest::GroupRecord;

// Keeps the order of the pairs. That order matters, because the expected choices name the assets
// in the order of the list.
std::vector<SAssetInfo> List(const std::vector<std::pair<std::string, int>>& vAssets)
{
    std::vector<SAssetInfo> vList;
    for (const auto& sAsset : vAssets)
    {
        vList.push_back(SAssetInfo{sAsset.first, sAsset.second});
    }
    return vList;
}

// GetEnumerationNames fills names and values together. The values are dropped, since the tests
// compare only what the choices are called.
std::vector<std::string> ChoiceNames(OrlProperty* pProperty)
{
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    pProperty->GetEnumerationNames(vNames, vValues);
    return vNames;
}

// Records and kind flags have to be set before Build, which makes the generator from them. Rows
// are filled after that.
class AssetPropertiesTest : public dvtest::MaterialTest
{
protected:
    // The values of one column of a group, row by row.
    std::vector<int> Column(unsigned int uiRecord, unsigned int uiColumn)
    {
        std::vector<int> vValues;
        for (unsigned int g = 0; g < Group(uiRecord).GetNumGroups(); ++g)
        {
            vValues.push_back(Group(uiRecord).GetProperty(g, uiColumn)->GetAsInt());
        }
        return vValues;
    }
    // Fits only groups whose columns are material and weight, in that order. Rows are written from
    // 0 upward, and ids travel as floats, as SetRow takes them.
    void SetColumn(unsigned int uiRecord, const std::vector<int>& vMaterials, float fWeight = 1.0f)
    {
        for (unsigned int g = 0; g < vMaterials.size(); ++g)
        {
            SetRow(uiRecord, g, {static_cast<float>(vMaterials[g]), fWeight});
        }
    }
};

// --- Material lists -----------------------------------------------------------------------------------

struct SMaterialListCase : dvtest::NamedCase
{
    // Whether the kind inherits its material, which decides the entry that a row falls back to: -2
    // when it does, 0 when it does not.
    bool m_bInherited;
    // The rows' materials after the list change, and the choices of the Material column.
    std::vector<int> m_vRows;
    std::vector<std::string> m_vChoices;
};

class MaterialListTest : public AssetPropertiesTest, public ::testing::WithParamInterface<SMaterialListCase>
{
};

// Of the rows 5, 7, 0, -2 and -3, material 5 is still listed, though now in second place, and must
// keep its id. Material 7 is gone, and -3 is no entry of this column. Both fall back to 0, or to
// -2 in a kind that inherits.
TEST_P(MaterialListTest, RowsKeepTheirMaterialByIdAndLoseOneThatVanished)
{
    m_sKind.m_bInherited = GetParam().m_bInherited;
    m_sTables.Add(GroupRecord("Material"));
    Build();
    SetColumn(0, {5, 7, 0, -2, -3});
    m_pGenerator->MaterialAssetsChanged(List({{"Moss", 9}, {"Bark", 5}}));

    EXPECT_EQ(Column(0, 0), GetParam().m_vRows);
    // Asks row 1, whose material 7 has vanished, so a leftover choice for the old material would
    // show here.
    EXPECT_EQ(ChoiceNames(Group(0).GetProperty(1, 0)), GetParam().m_vChoices);
}

// A kind that inherits its material lists one "Inherited" (-2, what its documents store): a row of 0
// (an older document's, which named the same) takes it, as a row whose material vanished does. The others
// keep "None" (0) and "Inherited" (-2) apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialListTest,
    ::testing::Values(
        SMaterialListCase{{"None"}, false, {5, 0, 0, -2, 0}, {"None", "Inherited", "Moss", "Bark"}},
        SMaterialListCase{{"Inherited"}, true, {5, -2, -2, -2, -2}, {"Inherited", "Moss", "Bark"}}),
    dvtest::CaseName());

// A new row inherits its material in a kind that can, and names none in the others.
TEST_P(MaterialListTest, ANewRowStartsWithTheKindsEntryThatNamesNoAsset)
{
    m_sKind.m_bInherited = GetParam().m_bInherited;
    m_sTables.Add(GroupRecord("Material"));
    Build();
    m_pGenerator->MaterialAssetsChanged(List({{"Moss", 9}}));
    // The row is added after the list change, so its start value comes from adding it and not from
    // the clean-up that a list change does.
    ASSERT_NE(Group(0).AddPropertyGroup(), nullptr);
    const std::vector<int> vRows = Column(0, 0);
    // An empty column would make the back() calls below undefined, so the test stops here in that
    // case.
    ASSERT_FALSE(vRows.empty());
    EXPECT_EQ(vRows.back(), GetParam().m_bInherited ? -2 : 0);
    for (const int nRow : vRows)
    {
        EXPECT_EQ(nRow, vRows.back()) << "the first row, made with the generator, starts alike";
    }
}

TEST_F(AssetPropertiesTest, ARowsUvPatchLearnsTheRowsMaterial)
{
    m_sTables.Add(GroupRecord("Card", false, false, true));
    Build();
    // The material is set before the list change, and the list contains id 5, so the row keeps it
    // and the patch in the same row has to report it.
    SetRow(0, 0, {5, 1.0f, -10});
    m_pGenerator->MaterialAssetsChanged(List({{"Bark", 5}}));
    // Column 2 of this group is the UV patch. The cast gives null if the column was built as any
    // other property class.
    const auto* pPatch = dynamic_cast<CUvPatchProperty*>(Group(0).GetProperty(0, 2));
    ASSERT_NE(pPatch, nullptr);
    EXPECT_EQ(pPatch->GetMaterial(), 5);
}

// --- Single properties ------------------------------------------------------------------------------------

enum class EKind
{
    eRoughness,
    eMask,
    eGeometry
};

// m_nValue is written before the list change, and m_nExpected is what must be left afterwards.
struct SSingleCase : dvtest::NamedCase
{
    EKind m_eKind;
    int m_nValue;
    int m_nExpected;
};

class SinglePropertyTest : public AssetPropertiesTest, public ::testing::WithParamInterface<SSingleCase>
{
};

// Listed: roughness 3, mask 2, mesh 30.
TEST_P(SinglePropertyTest, AListChangeKeepsFixedAndListedValuesAndResetsTheRest)
{
    const SSingleCase& sCase = GetParam();
    dvtest::SKindTables& sTables = m_sTables;
    // The record order fixes the indexes used below: roughness is derived property 0 and geometry
    // is 1. Masks are kept apart from these, in the generator's own m_pMasks.
    SPropertyRec sRoughness = dvtest::Record("Roughness", ORL_INTEGER, -2.0f);
    sRoughness.m_bRoughnessAsset = true;
    sTables.Add(sRoughness);
    SPropertyRec sGeometry = dvtest::Record("Geometry", ORL_INTEGER, 0.0f);
    sGeometry.m_bMaterialAsset = true;
    sGeometry.m_bGeometryColumn = true;
    // The inherit and simple leaf options give the geometry its fixed entries -2 and -3, which
    // must survive a mesh list that does not contain them.
    sGeometry.m_bInheritOption = true;
    sGeometry.m_bSimpleLeafOption = true;
    sTables.Add(sGeometry);
    Build();

    OrlProperty* pProperty = nullptr;
    switch (sCase.m_eKind)
    {
        case EKind::eRoughness:
            pProperty = m_pGenerator->GetDerivedProperties()[0];
            // The value goes in before the notification, because it is the notification that
            // checks it against the new list.
            pProperty->SetAsInt(sCase.m_nValue);
            m_pGenerator->RoughnessAssetsChanged(List({{"Bumps", 3}}));
            break;
        case EKind::eMask:
            // The library is the truth: a change of the mask table checks the rows against it too.
            m_cModel.GetAssets()->AddMaskAsset("Hole", 2);
            // This first call only announces the mask. The row is added and given its value
            // afterwards, and the second call below is the one under test.
            m_pGenerator->MaskAssetsChanged(List({{"Hole", 2}}));
            ASSERT_NE(m_pGenerator->m_pMasks, nullptr);
            m_pGenerator->m_pMasks->AddPropertyGroup();
            // AddPropertyGroup appends, so the new row is the last one. Column 0 holds the mask's
            // id.
            pProperty = m_pGenerator->m_pMasks->GetProperty(m_pGenerator->m_pMasks->GetNumGroups() - 1, 0);
            pProperty->SetAsInt(sCase.m_nValue);
            m_pGenerator->MaskAssetsChanged(List({{"Hole", 2}}));
            break;
        case EKind::eGeometry:
            pProperty = m_pGenerator->GetDerivedProperties()[1];
            pProperty->SetAsInt(sCase.m_nValue);
            m_pGenerator->MeshAssetsChanged(List({{"Twig", 30}}));
            break;
    }
    EXPECT_EQ(pProperty->GetAsInt(), sCase.m_nExpected);
}

// Each kind falls back to its own value: roughness 4 becomes -2, mask 8 becomes -1 and geometry 9
// becomes 0. The fixed entries are in no list and still stay as they are.
INSTANTIATE_TEST_SUITE_P(Cases, SinglePropertyTest,
                         ::testing::Values(SSingleCase{{"RoughnessListed"}, EKind::eRoughness, 3, 3},
                                           SSingleCase{{"RoughnessVanished"}, EKind::eRoughness, 4, -2},
                                           SSingleCase{{"RoughnessMaterial"}, EKind::eRoughness, -3, -3},
                                           SSingleCase{{"MaskListed"}, EKind::eMask, 2, 2},
                                           SSingleCase{{"MaskVanished"}, EKind::eMask, 8, -1},
                                           SSingleCase{{"MaskNone"}, EKind::eMask, -1, -1},
                                           SSingleCase{{"GeometryListed"}, EKind::eGeometry, 30, 30},
                                           SSingleCase{{"GeometryVanished"}, EKind::eGeometry, 9, 0},
                                           SSingleCase{{"GeometryInherited"}, EKind::eGeometry, -2, -2},
                                           SSingleCase{{"GeometrySimpleLeaf"}, EKind::eGeometry, -3, -3}),
                         dvtest::CaseName());

TEST_F(AssetPropertiesTest, AGroupsGeometryColumnLosesAMeshThatVanished)
{
    // With the second argument true the group starts with a geometry column, so the rows read
    // geometry, material, weight.
    SPropertyRec sLeaf = GroupRecord("Leaf", true);
    sLeaf.m_bSimpleLeafOption = true;
    m_sTables.Add(sLeaf);
    Build();
    SetRow(0, 0, {30, 5, 1.0f});
    SetRow(0, 1, {31, 5, 1.0f});
    SetRow(0, 2, {-3, 5, 1.0f});
    m_pGenerator->MeshAssetsChanged(List({{"Twig", 30}}));
    // Mesh 31 is not in the list and becomes 0. The simple leaf entry -3 is kept, and the material
    // column must not change at all.
    EXPECT_EQ(Column(0, 0), (std::vector<int>{30, 0, -3}));
    EXPECT_EQ(Column(0, 1), (std::vector<int>{5, 5, 5}));
}

TEST_F(AssetPropertiesTest, MasksFollowTheLibraryWhenTheirTableChanges)
{
    Build();
    // Only mask 2 exists in the library, so the row set to 8 below names a mask that is not there.
    m_cModel.GetAssets()->AddMaskAsset("Hole", 2);
    m_pGenerator->m_pMasks->AddPropertyGroup();
    m_pGenerator->m_pMasks->AddPropertyGroup();
    m_pGenerator->m_pMasks->GetProperty(0, 0)->SetAsInt(2);
    m_pGenerator->m_pMasks->GetProperty(1, 0)->SetAsInt(8);
    // No MaskAssetsChanged is sent here: running the calculation after the table was edited has to
    // be enough to check the rows.
    m_pGenerator->InvokeCalculate();
    std::vector<unsigned int> vMasks;
    m_pGenerator->GetMasks(vMasks);
    // GetMasks collects unsigned values, so the reset row's -1 arrives as the largest unsigned
    // int. The row is still reported and not skipped.
    EXPECT_EQ(vMasks, (std::vector<unsigned int>{2u, static_cast<unsigned int>(-1)}));
}

// --- Mesh column ------------------------------------------------------------------------------------------

struct SMeshColumnCase : dvtest::NamedCase
{
    // How the column is rebuilt: 0 a mesh-list change, 1 a material edit (keeps materials), 2 a mesh-list
    // change while a document loads.
    int m_nHow;
    // The material and mesh columns expected after the rebuild, row by row.
    std::vector<int> m_vMaterials;
    std::vector<int> m_vMeshes;
};

class MeshColumnTest : public AssetPropertiesTest, public ::testing::WithParamInterface<SMeshColumnCase>
{
};

// Material 5 uses meshes 30 (primary) and 31; mesh 40 belongs to no material.
TEST_P(MeshColumnTest, ARowsMeshMustStillUseTheRowsMaterial)
{
    const SMeshColumnCase& sCase = GetParam();
    CAssets::SMaterial sBark;
    sBark.m_nId = 5;
    sBark.m_strName = "Bark";
    sBark.m_nCutoutMeshId = 30;
    sBark.m_vSupplementalCutoutMeshIds = {31};
    ASSERT_TRUE(m_cModel.GetAssets()->AddMaterial(sBark));
    for (const auto& sMesh :
         {std::make_pair("Trunk", 30), std::make_pair("Branch", 31), std::make_pair("Rock", 40)})
    {
        m_cModel.GetAssets()->AddMeshAsset(sMesh.first, sMesh.second);
    }
    // With the third argument true the group has a mesh column after the material, so the rows
    // read material, mesh, weight.
    m_sTables.Add(GroupRecord("Mesh", false, true));
    Build();
    SetRow(0, 0, {5, -9, 1.0f});
    SetRow(0, 1, {5, 31, 1.0f});
    SetRow(0, 2, {5, 40, 1.0f});

    std::vector<SAssetInfo> vMeshes;
    m_cModel.GetAssets()->GetMeshAssets(vMeshes);
    // The loading flag lives in the shared SysApp, so it is set only around the rebuild and
    // cleared before anything is checked.
    dvtest::SysApp().SetLoading(sCase.m_nHow == 2);
    if (sCase.m_nHow == 1)
    {
        m_pGenerator->UpdateManyMeshAssetProperty(&Group(0), true);
    }
    else
    {
        m_pGenerator->MeshAssetsChanged(vMeshes);
    }
    dvtest::SysApp().SetLoading(false);

    EXPECT_EQ(Column(0, 0), sCase.m_vMaterials);
    EXPECT_EQ(Column(0, 1), sCase.m_vMeshes);
    // The three fixed entries come first, then the meshes of the row's material by name. "Rock" is
    // in the library but is not offered, because material 5 does not use it.
    const std::vector<std::string> vChoices{"Any", "Primary", "Not the primary", "Trunk", "Branch"};
    EXPECT_EQ(ChoiceNames(Group(0).GetProperty(1, 1)), vChoices);
}

// Only a mesh-list change outside loading resets the material of row 2 to 0. A material edit must
// not undo the user's choice, and a loading document must keep the material it stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshColumnTest,
    ::testing::Values(SMeshColumnCase{{"MeshListChange"}, 0, {5, 5, 0}, {-9, 31, -10}},
                      SMeshColumnCase{{"MaterialEdit"}, 1, {5, 5, 5}, {-9, 31, -10}},
                      SMeshColumnCase{{"WhileLoadingKeepsTheMaterial"}, 2, {5, 5, 5}, {-9, 31, -10}}),
    dvtest::CaseName());

// --- Drops ------------------------------------------------------------------------------------------------

struct SReplaceCase : dvtest::NamedCase
{
    // m_vRows are the materials before the drop. m_nOld is the material dropped on, and m_nIndex
    // is the record whose group should take the new one.
    std::vector<int> m_vRows;
    int m_nOld;
    int m_nIndex;
    bool m_bAllRows;
    bool m_bAddRow;
    bool m_bSelected;
    std::vector<int> m_vExpected;
};

class ReplaceMaterialTest : public AssetPropertiesTest, public ::testing::WithParamInterface<SReplaceCase>
{
};

// The dropped material is 8.
TEST_P(ReplaceMaterialTest, TheDroppedMaterialLandsInTheRowsTheDropAsksFor)
{
    const SReplaceCase& sCase = GetParam();
    m_sTables.Add(GroupRecord("Material"));
    Build();
    SetColumn(0, sCase.m_vRows);
    // Selection is part of the input: with no matching row, a selected generator replaces every
    // row, while an unselected one fills empty rows or adds one.
    m_pGenerator->Select(sCase.m_bSelected);
    m_pGenerator->ReplaceMaterialId(sCase.m_nOld, 8, sCase.m_nIndex, sCase.m_bAllRows, sCase.m_bAddRow);
    EXPECT_EQ(Column(0, 0), sCase.m_vExpected);
}

// Without a match, rows of 0 are filled first, so 3, 0, 3 becomes 3, 8, 3. Only when there are
// none is a row added, so 3, 4 becomes 3, 4, 8. The add option appends even though 8 is already
// present. An index below zero or past the last record changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceMaterialTest,
    ::testing::Values(
        SReplaceCase{{"TheOldMaterial"}, {3, 0, 3}, 3, 0, false, false, false, {8, 0, 8}},
        SReplaceCase{{"AllRows"}, {3, 0, 3}, 3, 0, true, false, false, {8, 8, 8}},
        SReplaceCase{{"AddRowEvenWhenPresent"}, {8, 0}, 8, 0, false, true, false, {8, 0, 8}},
        SReplaceCase{{"NoMatchFillsEmptyRows"}, {3, 0, 3}, 6, 0, false, false, false, {3, 8, 3}},
        SReplaceCase{{"NoMatchNoEmptyRowAddsOne"}, {3, 4}, 6, 0, false, false, false, {3, 4, 8}},
        SReplaceCase{{"SelectedTakesEveryRow"}, {3, 4}, 6, 0, false, false, true, {8, 8}},
        SReplaceCase{{"IndexBelowZero"}, {3, 4}, 3, -1, false, false, false, {3, 4}},
        SReplaceCase{{"IndexPastTheRecords"}, {3, 4}, 3, 5, false, false, false, {3, 4}}),
    dvtest::CaseName());

TEST_F(AssetPropertiesTest, ADroppedMeshReplacesTheGeometryOfRowsWithThatMaterial)
{
    m_sTables.Add(GroupRecord("Leaf", true));
    Build();
    SetRow(0, 0, {30, 5, 1.0f});
    SetRow(0, 1, {30, 6, 1.0f});
    SetRow(0, 2, {31, 5, 1.0f});
    // A row has to match in both columns. Row 1 has mesh 30 but material 6, and row 2 has material
    // 5 but mesh 31, so only row 0 takes 44.
    m_pGenerator->ReplaceMeshId(5, 30, 44, 0, false, false);
    EXPECT_EQ(Column(0, 0), (std::vector<int>{44, 30, 31}));
    // With -1 as the old mesh there is nothing to match, and every row takes 45, the one with
    // material 6 included.
    m_pGenerator->ReplaceMeshId(5, -1, 45, 0, false, false);
    EXPECT_EQ(Column(0, 0), (std::vector<int>{45, 45, 45}));
}

TEST_F(AssetPropertiesTest, ARoughnessDropOutsideTheRecordsChangesNothing)
{
    SPropertyRec sRoughness = dvtest::Record("Roughness", ORL_INTEGER, -2.0f);
    sRoughness.m_bRoughnessAsset = true;
    m_sTables.Add(sRoughness);
    Build();
    // There is one record, so 0 is the only valid index. The calls try both edges, one below and
    // one past the end, before the valid drop shows that the property does react.
    m_pGenerator->ReplaceRoughnessId(3, -1);
    m_pGenerator->ReplaceRoughnessId(3, 1);
    EXPECT_EQ(m_pGenerator->GetDerivedProperties()[0]->GetAsInt(), -2);
    m_pGenerator->ReplaceRoughnessId(3, 0);
    EXPECT_EQ(m_pGenerator->GetDerivedProperties()[0]->GetAsInt(), 3);
}

// The quick question a spot asks must give what gathering the masks gives, as rows come and go (a row
// whose mask is "none", -1, still counts as a mask).
TEST_F(AssetPropertiesTest, HasMasksAnswersWhetherGatheringFindsAnyRow)
{
    Build();
    OrlMultiProperty& cMasks = *m_pGenerator->m_pMasks;
    // Compares three answers at each stage: the gathered list, the direct question, and the
    // question asked through the CNodeHost base. The last one makes sure that a caller holding
    // only the base gets the same answer.
    auto expectAgreement = [&](bool bWanted, const char* pWhen)
    {
        std::vector<unsigned int> vMasks;
        m_pGenerator->GetMasks(vMasks);
        EXPECT_EQ(!vMasks.empty(), bWanted) << pWhen;
        EXPECT_EQ(m_pGenerator->HasMasks(), bWanted) << pWhen;
        EXPECT_EQ(static_cast<const CNodeHost*>(m_pGenerator)->HasMasks(), bWanted) << pWhen;
    };
    expectAgreement(false, "no rows");
    cMasks.AddPropertyGroup();
    cMasks.GetProperty(0, 0)->SetAsInt(-1);
    expectAgreement(true, "a row of none");
    cMasks.AddPropertyGroup();
    // Removes the first row while a second remains, so the answer must follow the number of rows
    // left and not the last operation.
    cMasks.RemovePropertyGroup(0);
    expectAgreement(true, "the second row left");
    // An index of -1 removes all rows at once, which brings the answer back to false.
    cMasks.RemovePropertyGroup(-1);
    expectAgreement(false, "every row removed");
    m_pGenerator->DropMask(4);
    expectAgreement(true, "a dropped mask");
}

TEST_F(AssetPropertiesTest, ADroppedMaskAddsARowWithAnUndoStep)
{
    Build();
    m_cModel.GetAssets()->AddMaskAsset("Hole", 4);
    m_pGenerator->MaskAssetsChanged(List({{"Hole", 4}}));
    // The vector starts with an unrelated 77 to show that GetMasks appends and never clears. With
    // no rows it stays {77}, and after the drop it is {77, 4}.
    std::vector<unsigned int> vMasks{77u};
    m_pGenerator->GetMasks(vMasks);
    EXPECT_EQ(vMasks, (std::vector<unsigned int>{77u}));

    m_pGenerator->DropMask(4);
    m_pGenerator->GetMasks(vMasks);
    EXPECT_EQ(vMasks, (std::vector<unsigned int>{77u, 4u}));
    // Only the latest undo call is checked, since earlier steps of the test may have recorded
    // their own.
    const auto vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_FALSE(vUndo.empty());
    EXPECT_EQ(vUndo.back().m_strLabel, "dropped mask");
}

TEST_F(AssetPropertiesTest, AMaterialVariationCopiesTheRowsGeometryAndWeight)
{
    m_sTables.Add(GroupRecord("Leaf", true));
    Build();
    SetRow(0, 0, {-2, 5, 0.7f});
    SetRow(0, 1, {30, 6, 1.0f});
    // Gives the source row's weight a curve of its own, so that the copy can be told apart from a
    // row with the right value but a default curve.
    Weight(0, 0, 2).GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    // Looks for rows with material 5 and appends a copy of that row with material 9. Row 0 is
    // copied with its geometry -2, while row 1, with material 6, gets no variation.
    m_pGenerator->AddMaterialVariation(5, 9);

    ASSERT_EQ(Group(0).GetNumGroups(), 3u);
    EXPECT_EQ(Column(0, 0), (std::vector<int>{-2, 30, -2}));
    EXPECT_EQ(Column(0, 1), (std::vector<int>{5, 6, 9}));
    CSplineProperty& cCopy = Weight(0, 2, 2);
    EXPECT_FLOAT_EQ(cCopy.m_fValue, 0.7f);
    // A linear decay from 1 to 0 is worth 1 - 0.25 = 0.75 at 0.25, so the curve was copied along
    // with the value 0.7. The tolerance allows for the spline's approximation.
    EXPECT_NEAR(cCopy.GetParentSpline(0)->Evaluate(0.25f), 0.75f, 1e-3f);
}
} // namespace
