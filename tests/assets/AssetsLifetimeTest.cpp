// What a new library holds, pruning assets that nothing uses, removing legacy collections, and unique
// names.

#include "assets/CAssets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Records which change callback ran, in calling order, and ignores the three flags. Tests compare
// m_vCalls with an expected list, so a missing, repeated or reordered notification fails them.
class CCountingListener : public CAssetsListener
{
public:
    void MaterialAssetsChanged(bool, bool, bool) override { m_vCalls.push_back("materials"); }
    void MeshAssetsChanged(bool, bool, bool) override { m_vCalls.push_back("meshes"); }
    void MaskAssetsChanged(bool, bool, bool) override { m_vCalls.push_back("masks"); }
    void RoughnessAssetsChanged(bool, bool, bool) override { m_vCalls.push_back("roughness"); }
    std::vector<std::string> m_vCalls;
};

// Keeps the order of the records, so comparing the result with a list checks which records survive
// and how they are ordered.
template <typename TRecord>
std::vector<int> Ids(const std::vector<TRecord>& vRecords)
{
    std::vector<int> v;
    for (const TRecord& s : vRecords)
        v.push_back(s.m_nId);
    return v;
}
} // namespace

TEST(AssetsLifetime, NewLibraryHoldsOnlyTheTerrainMask)
{
    CAssets cAssets;
    cAssets.MakeDefaultAssets();
    EXPECT_TRUE(cAssets.Materials().empty());
    EXPECT_TRUE(cAssets.Meshes().empty());
    EXPECT_TRUE(cAssets.RoughnessAssets().empty());
    // An assertion that stops the test, because the lines below index the first mask.
    ASSERT_EQ(cAssets.Masks().size(), 1u);
    EXPECT_EQ(cAssets.Masks()[0].m_strName, "Terrain");
    EXPECT_GE(cAssets.Masks()[0].m_nId, 0);
    EXPECT_FALSE(cAssets.HasChanged());
}

TEST(AssetsLifetime, KeepOnlyTheseAssetsSkipsNoNeighbour)
{
    CAssets cAssets;
    CCountingListener cListener;
    cAssets.SetListener(&cListener);
    for (int nId : {1, 2, 3, 4, 5, 6})
        cAssets.MakeNewMaterial("Material", nId);
    for (int nId : {10, 11, 12})
        cAssets.MakeNewMesh("Mesh", nId);
    cAssets.MakeNewRoughness("Bark", 20);
    cAssets.MakeNewMask("Terrain", 30);
    // Id 99 belongs to no material and must be ignored. Materials 4 and 5 go although they stand
    // side by side: a loop that erased 4 and then stepped on would leave 5 behind.
    std::set<unsigned int> setMaterials{2, 3, 6, 99};
    std::set<unsigned int> setMeshes{11};
    std::set<unsigned int> setRoughness{20};
    std::set<unsigned int> setMasks;
    cAssets.KeepOnlyTheseAssets(setMaterials, setMeshes, setRoughness, setMasks);
    EXPECT_EQ(Ids(cAssets.Materials()), (std::vector<int>{2, 3, 6}));
    EXPECT_EQ(Ids(cAssets.Meshes()), (std::vector<int>{11}));
    EXPECT_EQ(Ids(cAssets.RoughnessAssets()), (std::vector<int>{20}));
    EXPECT_TRUE(cAssets.Masks().empty());
    // Removal closes the gaps, so material 6 moves from position 5 to 2, and a removed id gives
    // -1.
    EXPECT_EQ(cAssets.MaterialPosition(6), 2);
    EXPECT_EQ(cAssets.MaterialPosition(1), -1);
    // The listener was attached before the assets were made and not cleared since, so this also
    // shows that making them sent no notification.
    EXPECT_EQ(cListener.m_vCalls, (std::vector<std::string>{"materials", "meshes", "roughness", "masks"}));

    // Empty sets delete everything and still notify.
    cListener.m_vCalls.clear();
    std::set<unsigned int> setNone;
    cAssets.KeepOnlyTheseAssets(setNone, setNone, setNone, setNone);
    EXPECT_TRUE(cAssets.Materials().empty());
    EXPECT_TRUE(cAssets.Meshes().empty());
    EXPECT_TRUE(cAssets.RoughnessAssets().empty());
    // The masks were already empty before this call, yet their notification is among the four.
    EXPECT_EQ(cListener.m_vCalls.size(), 4u);
}

TEST(AssetsLifetime, DeleteCollectionsRemovesOnlyCollections)
{
    CAssets cAssets;
    CCountingListener cListener;
    cAssets.SetListener(&cListener);
    for (int nId : {1, 2, 3, 4})
        cAssets.MakeNewMesh("Mesh", nId);
    // With no collection present the result is false, but the mesh notification is still sent.
    EXPECT_FALSE(cAssets.DeleteCollections());
    EXPECT_EQ(cListener.m_vCalls, (std::vector<std::string>{"meshes"}));
    // Positions 1 and 2 hold ids 2 and 3, again two neighbours that must both go.
    cAssets.Meshes()[1].m_bCollection = true;
    cAssets.Meshes()[2].m_bCollection = true;
    EXPECT_TRUE(cAssets.DeleteCollections());
    EXPECT_EQ(Ids(cAssets.Meshes()), (std::vector<int>{1, 4}));
    // Mesh 4 moves up from position 3 to 1.
    EXPECT_EQ(cAssets.MeshPosition(4), 1);
}

TEST(AssetsLifetime, UniqueNamesCountUp)
{
    CAssets cAssets;
    cAssets.MakeNewMaterial("Material", 1);
    cAssets.MakeNewMaterial("Material 2", 2);
    cAssets.MakeNewMaterial("Material 3", 3);
    // "Material" is taken, so numbering starts at 2; 2 and 3 are taken as well, which gives 4.
    EXPECT_EQ(CAssets::FindUniqueName("Material", cAssets.Materials()), "Material 4");
    // The comparison respects case, so "material" counts as free.
    EXPECT_EQ(CAssets::FindUniqueName("material", cAssets.Materials()), "material");
    EXPECT_EQ(CAssets::FindUniqueName("Bark", cAssets.Materials()), "Bark");
}
