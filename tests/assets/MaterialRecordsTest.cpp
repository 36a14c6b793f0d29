// What a material of the library stands for: the members of a set, its cutout meshes and UV areas.
#include "assets/CAssets.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks how a CAssets library answers questions about its materials, from cutout codes to set
// expansion, mesh lists and UV areas. SetUp fills a fresh library for each test with material 5,
// which has cutouts and two UV areas, and material 6, which is given neither. The tests then query
// it by id, and AddSet puts groups on top where they are needed. Id 99 is never added, so it plays
// the unknown material.
class MaterialRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CAssets::SMaterial sBark;
        sBark.m_nId = 5;
        sBark.m_strName = "Bark";
        sBark.m_nCutoutMeshId = 30;
        sBark.m_vSupplementalCutoutMeshIds = {31, 32};
        sBark.m_vUVAreas.resize(2);
        ASSERT_TRUE(m_cAssets.AddMaterial(sBark));
        CAssets::SMaterial sMoss;
        sMoss.m_nId = 6;
        sMoss.m_strName = "Moss";
        ASSERT_TRUE(m_cAssets.AddMaterial(sMoss));
        // Mesh 40 is no cutout of either material, and cutout 31 gets no mesh asset, so a lookup
        // by material has one mesh to leave out and one id without a name.
        m_cAssets.AddMeshAsset("Trunk", 30);
        m_cAssets.AddMeshAsset("Stone", 40);
        m_cAssets.AddMeshAsset("Twig", 32);
    }

    void AddSet(int nId, bool bOverride, const std::vector<int>& vMembers)
    {
        CAssets::SMaterial sSet;
        sSet.m_nId = nId;
        sSet.m_bGroup = true;
        sSet.m_bOverrideSeason = bOverride;
        for (int nMember : vMembers)
        {
            // Weight 2 differs from the 1 that a plain material's own entry gets, so an entry
            // shows whether its weight came from the set.
            sSet.m_vChildren.push_back(CAssets::SMaterial::SChild{nMember, 2.0f});
        }
        ASSERT_TRUE(m_cAssets.AddMaterial(sSet));
    }

    CAssets m_cAssets;
};

struct SCutoutCase : dvtest::NamedCase
{
    int m_nMaterial;
    int m_nCode;
    unsigned int m_uiIndex;
    int m_nMesh;
};

class CutoutTest : public MaterialRecordsTest, public ::testing::WithParamInterface<SCutoutCase>
{
};

// Material 5: primary 30, supplemental 31 and 32. Material 6 has no cutouts.
TEST_P(CutoutTest, ACutoutCodeResolvesToOneOfTheMaterialsMeshes)
{
    const SCutoutCase& sCase = GetParam();
    EXPECT_EQ(m_cAssets.GetMaterialAssignedCutout(sCase.m_nMaterial, sCase.m_nCode, sCase.m_uiIndex),
              sCase.m_nMesh);
}

// The index wraps over the list that the code selects. Code -10 counts the primary and the
// supplementals together, so index 3 gives 3 % 3 = 0 and mesh 30; -8 counts the two supplementals,
// so 3 % 2 = 1 gives 32; -9 ignores the index. With no cutouts, -8 yields 0 but the other two
// yield -1. Code 44, and -10 for an unknown material, come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutoutTest,
    ::testing::Values(SCutoutCase{{"AnyFirst"}, 5, -10, 0, 30}, SCutoutCase{{"AnySecond"}, 5, -10, 2, 32},
                      SCutoutCase{{"AnyWrapsAround"}, 5, -10, 3, 30}, SCutoutCase{{"Primary"}, 5, -9, 7, 30},
                      SCutoutCase{{"Supplemental"}, 5, -8, 3, 32}, SCutoutCase{{"NoPrimary"}, 6, -9, 0, -1},
                      SCutoutCase{{"NoSupplemental"}, 6, -8, 0, 0},
                      SCutoutCase{{"AnyWithoutCutouts"}, 6, -10, 0, -1},
                      SCutoutCase{{"OtherCode"}, 5, 44, 0, 44},
                      SCutoutCase{{"UnknownMaterial"}, 99, -10, 0, -10}),
    dvtest::CaseName());

TEST_F(MaterialRecordsTest, ASetExpandsToItsMembersWithTheCurvesThatGovernThem)
{
    AddSet(7, false, {5, 99, 6});
    // With the override flag the entries point to the set's own season curve; without it, as in
    // set 7, they point to the member's curve.
    AddSet(8, true, {5, 6});
    std::vector<CAssets::SGroupEntry> vEntries;
    m_cAssets.ExpandGroup(7, vEntries);
    // Every member in order with its own weight; a member the library lacks has no curve.
    ASSERT_EQ(vEntries.size(), 3u);
    EXPECT_EQ(vEntries[0].m_nMaterialId, 5);
    EXPECT_EQ(vEntries[1].m_nMaterialId, 99);
    EXPECT_EQ(vEntries[2].m_nMaterialId, 6);
    EXPECT_EQ(vEntries[0].m_pSeasonCurve, &m_cAssets.FindMaterial(5)->m_cSeasonCurve);
    EXPECT_EQ(vEntries[1].m_pSeasonCurve, nullptr);
    EXPECT_EQ(vEntries[2].m_fWeight, 2.0f);

    // ExpandGroup appends, so without this the two entries of set 8 would follow the three of set
    // 7.
    vEntries.clear();
    m_cAssets.ExpandGroup(8, vEntries);
    ASSERT_EQ(vEntries.size(), 2u);
    EXPECT_EQ(vEntries[1].m_pSeasonCurve, &m_cAssets.FindMaterial(8)->m_cSeasonCurve);
}

TEST_F(MaterialRecordsTest, APlainMaterialIsItsOwnEntryAndAnUnknownIdGivesTheNeutralEntry)
{
    std::vector<CAssets::SGroupEntry> vEntries;
    m_cAssets.ExpandGroup(6, vEntries);
    ASSERT_EQ(vEntries.size(), 1u);
    EXPECT_EQ(vEntries[0].m_nMaterialId, 6);
    EXPECT_EQ(vEntries[0].m_fWeight, 1.0f);
    m_cAssets.ExpandGroup(99, vEntries);
    ASSERT_EQ(vEntries.size(), 2u);
    EXPECT_EQ(vEntries[1].m_nMaterialId, 0);
    EXPECT_EQ(vEntries[1].m_fWeight, 1.0f);
    EXPECT_EQ(vEntries[1].m_pSeasonCurve, nullptr);
}

TEST_F(MaterialRecordsTest, TheMeshesOfAMaterialAreItsListedCutoutsAndItsUvAreasAreAppended)
{
    std::vector<std::string> vNames{"kept"};
    std::vector<int> vIds{1};
    m_cAssets.GetAllMeshesForMaterial(5, vNames, vIds);
    EXPECT_EQ(vNames, (std::vector<std::string>{"kept", "Trunk", "Twig"}));
    EXPECT_EQ(vIds, (std::vector<int>{1, 30, 32}));

    std::vector<SUVArea> vAreas(1);
    // Material 5 adds its two areas to the one already there and the unknown material adds none,
    // hence 3.
    m_cAssets.GetAllMaterialAssignedUVAreas(5, -10, vAreas);
    m_cAssets.GetAllMaterialAssignedUVAreas(99, -10, vAreas);
    EXPECT_EQ(vAreas.size(), 3u);
}
} // namespace
