#include "assets/CAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
std::vector<CAssets::SMaterial> Named(const std::vector<std::string>& vNames)
{
    std::vector<CAssets::SMaterial> vRecords(vNames.size());
    for (size_t i = 0; i < vNames.size(); ++i)
        vRecords[i].m_strName = vNames[i];
    return vRecords;
}

struct SListener : CAssetsListener
{
    int m_nMaterials = 0;
    int m_nMeshes = 0;
    void MaterialAssetsChanged(bool, bool, bool) override { ++m_nMaterials; }
    void MeshAssetsChanged(bool, bool, bool) override { ++m_nMeshes; }
    void MaskAssetsChanged(bool, bool, bool) override {}
    void RoughnessAssetsChanged(bool, bool, bool) override {}
};

class TempFolder
{
public:
    TempFolder()
        : m_cPath(std::filesystem::temp_directory_path() /
                  ("assets_create_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(m_cPath);
        std::filesystem::create_directories(m_cPath);
    }
    ~TempFolder() { std::filesystem::remove_all(m_cPath); }
    std::string Touch(const std::string& strName) const
    {
        const std::filesystem::path cPath = m_cPath / strName;
        std::filesystem::create_directories(cPath.parent_path());
        const std::string strPath = cPath.string();
        std::ofstream(strPath) << "x";
        return strPath;
    }
    std::string Path(const std::string& strName) const { return (m_cPath / strName).string(); }

private:
    std::filesystem::path m_cPath;
};
} // namespace

TEST(FindUniqueNameTest, CountsTheLastWordUpOrAppendsTwo)
{
    struct SCase
    {
        std::vector<std::string> m_vTaken;
        std::string m_strName;
        std::string m_strExpected;
    };
    const SCase c_aCases[] = {
        {{"Bark"}, "Bark", "Bark 2"},
        {{"Bark", "Bark 2"}, "Bark", "Bark 3"},
        {{"Leaf 7"}, "Leaf 7", "Leaf 8"},
        {{"7"}, "7", "8"},
        {{"Leaf -3"}, "Leaf -3", "Leaf -2"},
        {{""}, "", " 2"},
        {{"a  b"}, "a  b", "a  b 2"},
        {{"Free"}, "Other", "Other"},
        // The largest 32-bit number counts on in 64 bits; the result is no longer a 32-bit number.
        {{"Max 2147483647"}, "Max 2147483647", "Max 2147483648"},
        {{"Max 2147483648"}, "Max 2147483648", "Max 2147483648 2"},
        {{"x 1e3"}, "x 1e3", "x 1e3 2"},
    };
    for (const SCase& sCase : c_aCases)
        EXPECT_EQ(CAssets::FindUniqueName(sCase.m_strName, Named(sCase.m_vTaken)), sCase.m_strExpected)
            << sCase.m_strName;
}

TEST(CreateAssetsTest, NamesAndIdsStayUnique)
{
    CAssets cAssets;
    const unsigned int a = cAssets.MakeNewMaterial("Bark", -1);
    const unsigned int b = cAssets.MakeNewMaterial("Bark", -1);
    const unsigned int c = cAssets.MakeNewMaterial("Bark", -1);
    std::vector<SAssetInfo> vList;
    cAssets.GetMaterialAssets(vList);
    ASSERT_EQ(vList.size(), 3u);
    EXPECT_EQ((std::vector<unsigned int>{a, b, c}), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(vList[0].m_strName, "Bark");
    EXPECT_EQ(vList[1].m_strName, "Bark 2");
    EXPECT_EQ(vList[2].m_strName, "Bark 3");
    EXPECT_NE(vList[0].m_nId, vList[1].m_nId);
    EXPECT_NE(vList[1].m_nId, vList[2].m_nId);
    EXPECT_EQ(cAssets.MaterialPosition(vList[2].m_nId), 2);

    // The same name and id: that record, unchanged.
    EXPECT_EQ(cAssets.MakeNewMaterial("Bark 2", vList[1].m_nId), 1u);
    // An id already carried: that record renamed, nothing added.
    EXPECT_EQ(cAssets.MakeNewMaterial("Stem", vList[2].m_nId), 2u);
    cAssets.GetMaterialAssets(vList);
    ASSERT_EQ(vList.size(), 3u);
    EXPECT_EQ(vList[2].m_strName, "Stem");
    // The id decides even when a record of that name comes first: the id's record takes the name, made
    // unique, and no second record gets the id.
    EXPECT_EQ(cAssets.MakeNewMaterial("Bark", vList[2].m_nId), 2u);
    cAssets.GetMaterialAssets(vList);
    ASSERT_EQ(vList.size(), 3u);
    EXPECT_EQ(vList[2].m_strName, "Bark 3");
    // A new id under a name in use: a record with the name made unique.
    EXPECT_EQ(cAssets.MakeNewMaterial("Bark", 999), 3u);
    cAssets.GetMaterialAssets(vList);
    ASSERT_EQ(vList.size(), 4u);
    EXPECT_EQ(vList[3].m_strName, "Bark 4");
    std::set<int> setIds;
    for (const SAssetInfo& sInfo : vList)
        EXPECT_TRUE(setIds.insert(sInfo.m_nId).second) << sInfo.m_nId;

    // Deleted ids are not handed out again.
    CAssets cOther;
    cOther.MakeNewMesh("only", -1);
    std::vector<SAssetInfo> vMeshes;
    cOther.GetMeshAssets(vMeshes);
    const int nDeleted = vMeshes[0].m_nId;
    EXPECT_EQ(cOther.Meshes()[0].m_vLods[0].m_cExtents.m_vecMax.x, 0.0f);
    cOther.DeleteMesh(0);
    cOther.DeleteMesh(5);
    cOther.MakeNewMesh("next", -1);
    cOther.GetMeshAssets(vMeshes);
    ASSERT_EQ(vMeshes.size(), 1u);
    EXPECT_NE(vMeshes[0].m_nId, nDeleted);
}

// A library's fresh ids and its new materials' noise seeds follow from what that library made alone: a
// library made after others made assets of every kind (and this one was cleared) hands out the same ids
// and seeds as the first library did, ids counting from 1.
TEST(CreateAssetsTest, FreshIdsAndNoiseSeedsAreTheLibrarysOwn)
{
    struct SMade
    {
        std::vector<int> m_vIds;
        std::vector<int> m_vNoiseSeeds;
        bool operator==(const SMade& sOther) const
        {
            return m_vIds == sOther.m_vIds && m_vNoiseSeeds == sOther.m_vNoiseSeeds;
        }
    };
    const auto Make = [](CAssets& cAssets)
    {
        SMade sMade;
        for (int i = 0; i < 2; ++i)
        {
            sMade.m_vIds.push_back(cAssets.Materials()[cAssets.MakeNewMaterial("Bark", -1)].m_nId);
            sMade.m_vIds.push_back(cAssets.Meshes()[cAssets.MakeNewMesh("Leaf", -1)].m_nId);
            sMade.m_vIds.push_back(cAssets.Masks()[cAssets.MakeNewMask("Band", -1)].m_nId);
            sMade.m_vIds.push_back(cAssets.RoughnessAssets()[cAssets.MakeNewRoughness("Rough", -1)].m_nId);
        }
        for (const CAssets::SMaterial& sMaterial : cAssets.Materials())
            for (const CAssets::SMaterial::SMap& sMap : sMaterial.m_aMaps)
                sMade.m_vNoiseSeeds.push_back(sMap.m_sGenerate.m_nNoiseSeed);
        return sMade;
    };
    CAssets cFirst;
    const SMade sFirst = Make(cFirst);
    EXPECT_EQ(sFirst.m_vIds, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
    for (const int nSeed : sFirst.m_vNoiseSeeds)
    {
        EXPECT_GE(nSeed, 0);
        EXPECT_LE(nSeed, 999);
    }
    EXPECT_GT(std::set<int>(sFirst.m_vNoiseSeeds.begin(), sFirst.m_vNoiseSeeds.end()).size(), 1u)
        << "every map has one noise seed";

    CAssets cSecond;
    EXPECT_TRUE(Make(cSecond) == sFirst);
    // A cleared library goes on counting: an id it handed out is not handed out again.
    cFirst.Clear();
    EXPECT_EQ(cFirst.Meshes()[cFirst.MakeNewMesh("Leaf", -1)].m_nId, 3);
}

TEST(CreateAssetsTest, DeletingRepairsReferences)
{
    CAssets cAssets;
    SListener sListener;
    cAssets.SetListener(&sListener);
    cAssets.MakeNewMesh("cut", 40);
    cAssets.MakeNewMesh("kept", 41);
    cAssets.MakeNewMaterial("A", 1);
    cAssets.MakeNewMaterial("B", 2);
    cAssets.MakeNewMaterial("Set", 3);
    CAssets::SMaterial& sA = *cAssets.FindMaterial(1);
    sA.m_nCutoutMeshId = 40;
    sA.m_vSupplementalCutoutMeshIds = {41, 40, -3};
    sA.m_nBackMaterialId = 2;
    CAssets::SMaterial& sSet = *cAssets.FindMaterial(3);
    sSet.m_bGroup = true;
    sSet.m_nCutoutMeshId = 40;

    cAssets.DeleteMesh(0);
    EXPECT_EQ(cAssets.FindMaterial(1)->m_nCutoutMeshId, -1);
    EXPECT_EQ(cAssets.FindMaterial(1)->m_vSupplementalCutoutMeshIds, (std::vector<int>{41, -1, -3}));
    EXPECT_EQ(cAssets.FindMaterial(3)->m_nCutoutMeshId, 40);

    // A material nobody uses as its back: no notification.
    cAssets.DeleteMaterial(2);
    EXPECT_EQ(sListener.m_nMeshes, 0);
    cAssets.DeleteMaterial(1);
    EXPECT_EQ(cAssets.FindMaterial(1)->m_nBackMaterialId, 0);
    EXPECT_EQ(sListener.m_nMeshes, 1);
    EXPECT_EQ(cAssets.MaterialPosition(2), -1);
    EXPECT_EQ(cAssets.MaterialPosition(1), 0);
}

TEST(CreateAssetsTest, AMaterialIsMadeFromAnImageAndItsCompanions)
{
    TempFolder cFolder;
    const std::string strLeaf = cFolder.Touch("Leaf.png");
    cFolder.Touch("Leaf_NRM.png");
    const std::string strNormal = cFolder.Touch("Leaf_Normal.png");
    cFolder.Touch("Leaf_Roughness.png");
    cFolder.Touch("Leaf_Height.png");

    CAssets cAssets;
    SListener sListener;
    cAssets.SetListener(&sListener);
    cAssets.MakeNewMaterial("Leaf", -1);
    const int nId = cAssets.MakeMaterialFromFilename(strLeaf, false);
    const CAssets::SMaterial& sLeaf = *cAssets.FindMaterial(nId);
    EXPECT_EQ(sLeaf.m_strName, "Leaf 2");
    EXPECT_EQ(sLeaf.m_aMaps[MAP_COLOR].m_strTexFilename, strLeaf);
    EXPECT_EQ(sLeaf.m_aMaps[MAP_NORMAL].m_strTexFilename, strNormal);
    EXPECT_TRUE(sLeaf.m_aMaps[MAP_GLOSS].HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT));
    EXPECT_EQ(sLeaf.m_aMaps[MAP_GLOSS].m_vecColor.x, 1.0f);
    EXPECT_EQ(sLeaf.m_aMaps[MAP_HEIGHT].m_vecColor.x, 1.0f);
    EXPECT_TRUE(sLeaf.m_aMaps[MAP_OPACITY].m_strTexFilename.empty());
    EXPECT_EQ(sListener.m_nMaterials, 1);

    // The Gloss file wins over the Roughness file and clears the inversion.
    cFolder.Touch("Leaf_Gloss.png");
    const int nSecond = cAssets.MakeMaterialFromFilename(strLeaf, false);
    EXPECT_FALSE(
        cAssets.FindMaterial(nSecond)->m_aMaps[MAP_GLOSS].HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT));
    EXPECT_EQ(cAssets.FindMaterial(nSecond)->m_strName, "Leaf 3");

    // A name without extension looks for companions ending in a dot.
    cFolder.Touch("Bare_Opacity.");
    const int nBare = cAssets.MakeMaterialFromFilename(cFolder.Path("Bare"), false);
    EXPECT_EQ(cAssets.FindMaterial(nBare)->m_aMaps[MAP_OPACITY].m_strTexFilename,
              cFolder.Path("Bare_Opacity."));
    EXPECT_TRUE(cAssets.FindMaterial(nBare)->m_aMaps[MAP_COLOR].m_strTexFilename.empty());

    // A dot in a folder's name starts no extension: the companions are looked for beside the file.
    const std::string strMoss = cFolder.Touch("maps.v2/Moss");
    const std::string strMossNormal = cFolder.Touch("maps.v2/Moss_Normal.");
    const CAssets::SMaterial& sMoss = *cAssets.FindMaterial(cAssets.MakeMaterialFromFilename(strMoss, false));
    EXPECT_EQ(sMoss.m_strName, "Moss");
    EXPECT_EQ(sMoss.m_aMaps[MAP_NORMAL].m_strTexFilename, strMossNormal);
}
