/*
 * Runs the same checks over the material, mesh and roughness lists of CAssets by calling each
 * list's add and get methods through member pointers. Each parameterised test takes one row of the
 * table, fills a fresh library and compares what the getter returns as name and identifier pairs.
 * Two plain tests cover an empty library and a default record.
 */
#include "assets/CAssets.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using AddFn = bool (CAssets::*)(const std::string&, int);
using GetFn = void (CAssets::*)(std::vector<SAssetInfo>&) const;

struct SListCase : dvtest::NamedCase
{
    AddFn m_pAdd;
    GetFn m_pGet;
};

// The inner braces initialise the NamedCase base, whose szName also serves as an asset name below.
// A new row joins every parameterised test.
const SListCase c_aLists[] = {
    {{"Materials"}, &CAssets::AddMaterialAsset, &CAssets::GetMaterialAssets},
    {{"Meshes"}, &CAssets::AddMeshAsset, &CAssets::GetMeshAssets},
    {{"Roughness"}, &CAssets::AddRoughnessAsset, &CAssets::GetRoughnessAssets},
};

// Pairs let one EXPECT_EQ check names, identifiers, order and count together.
std::vector<std::pair<std::string, int>> Listing(const std::vector<SAssetInfo>& vAssets)
{
    std::vector<std::pair<std::string, int>> vOut;
    for (const SAssetInfo& cAsset : vAssets)
        vOut.emplace_back(cAsset.m_strName, cAsset.m_nId);
    return vOut;
}

class AssetListTest : public testing::TestWithParam<SListCase>
{
};

TEST_P(AssetListTest, ListsInLibraryOrderAndReplacesTheCallersVector)
{
    const SListCase& c = GetParam();
    CAssets cAssets;
    // Neither the identifiers 9, 2, 5 nor the names are sorted, so a getter that sorted by either
    // would fail.
    EXPECT_TRUE((cAssets.*c.m_pAdd)("Bark", 9));
    EXPECT_TRUE((cAssets.*c.m_pAdd)("Leaf", 2));
    EXPECT_TRUE((cAssets.*c.m_pAdd)("Cap", 5));

    std::vector<SAssetInfo> vOut{SAssetInfo{"stale", 77}};
    (cAssets.*c.m_pGet)(vOut);
    const std::vector<std::pair<std::string, int>> vExpected{{"Bark", 9}, {"Leaf", 2}, {"Cap", 5}};
    EXPECT_EQ(Listing(vOut), vExpected);
}

TEST_P(AssetListTest, RefusesASecondAssetWithTheSameIdentifier)
{
    const SListCase& c = GetParam();
    CAssets cAssets;
    EXPECT_TRUE((cAssets.*c.m_pAdd)("Bark", 4));
    // The name differs, so only the repeated identifier can cause the refusal.
    EXPECT_FALSE((cAssets.*c.m_pAdd)("Other", 4));

    std::vector<SAssetInfo> vOut;
    (cAssets.*c.m_pGet)(vOut);
    const std::vector<std::pair<std::string, int>> vExpected{{"Bark", 4}};
    EXPECT_EQ(Listing(vOut), vExpected);
}

TEST_P(AssetListTest, KeepsItsListApartFromTheOthers)
{
    const SListCase& c = GetParam();
    CAssets cAssets;
    // The same identifier in every list: identifiers are unique per list only.
    for (const SListCase& cOther : c_aLists)
        EXPECT_TRUE((cAssets.*cOther.m_pAdd)(cOther.szName, 1));

    std::vector<SAssetInfo> vOut;
    (cAssets.*c.m_pGet)(vOut);
    // Every list holds identifier 1, so the name alone shows which list answered.
    const std::vector<std::pair<std::string, int>> vExpected{{c.szName, 1}};
    EXPECT_EQ(Listing(vOut), vExpected);
}

INSTANTIATE_TEST_SUITE_P(Lists, AssetListTest, testing::ValuesIn(c_aLists), dvtest::CaseName());

TEST(AssetsTest, AnEmptyLibraryListsNothing)
{
    const CAssets cAssets;
    std::vector<SAssetInfo> vOut{SAssetInfo{"stale", 1}};
    cAssets.GetMeshAssets(vOut);
    EXPECT_TRUE(vOut.empty());
}

TEST(AssetsTest, ANewRecordHasNoIdentifier)
{
    EXPECT_EQ(SAssetInfo().m_nId, -1);
    EXPECT_TRUE(SAssetInfo().m_strName.empty());
}
} // namespace
