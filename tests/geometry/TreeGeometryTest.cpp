/*
 * Exercises a tree geometry through its public calls and reads the results back through its
 * getters. Chunks go in first, and their material identifiers then decide which materials get
 * prepared. Each test, and each case in the looped ones, builds a fresh geometry, so no result
 * carries over; only the helper's skin is shared.
 */
#include "geometry/CTreeGeometry.h"

#include "assets/CAssets.h"
#include "geometry/CSkin.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A skin with one triangle's indices, which every chunk below shows.
CSkin& TriangleSkin()
{
    // Chunks hold a bare pointer to this skin, so static storage keeps it valid after the helper
    // returns. A change made through the reference would show in later chunks too.
    static CSkin s_cSkin = []
    {
        CSkin cSkin;
        cSkin.SetNumIndices(3);
        return cSkin;
    }();
    return s_cSkin;
}

STreeGeometryChunk Chunk(int nMaterial)
{
    STreeGeometryChunk sChunk;
    sChunk.m_nMaterial = nMaterial;
    sChunk.m_pSkin = &TriangleSkin();
    return sChunk;
}

TEST(TreeGeometry, KeepsChunksStampedWithTheCurrentLevelAndCollisionRecordsInOrder)
{
    CTreeGeometry cGeometry;
    CSkin cSkin;
    cSkin.SetNumIndices(3);
    STreeGeometryChunk sChunk;
    sChunk.m_pSkin = &cSkin;
    // The 7 must not survive: AddChunk stamps the level from the options, giving 0 by default and
    // 2 once GatherLod is set.
    sChunk.m_nLod = 7;
    cGeometry.AddChunk(sChunk);
    cGeometry.m_sOptions.GatherLod = 2;
    cGeometry.AddChunk(sChunk);
    ASSERT_EQ(cGeometry.GetChunks().size(), 2u);
    EXPECT_EQ(cGeometry.GetChunks()[0].m_nLod, 0);
    EXPECT_EQ(cGeometry.GetChunks()[1].m_nLod, 2);

    STreeGeometryCollision sFirst;
    sFirst.m_strUserData = "first";
    STreeGeometryCollision sSecond;
    sSecond.m_fRadius = 2.0f;
    cGeometry.AddCollisionObject(sFirst);
    cGeometry.AddCollisionObject(sSecond);
    ASSERT_EQ(cGeometry.GetCollisionObjects().size(), 2u);
    EXPECT_EQ(cGeometry.GetCollisionObjects()[0].m_strUserData, "first");
    EXPECT_EQ(cGeometry.GetCollisionObjects()[1].m_fRadius, 2.0f);
}

TEST(TreeGeometry, MaterialsComeFromTheGivenMapOrTheLibrary)
{
    CAssets cAssets;
    ASSERT_TRUE(cAssets.AddMaterialAsset("Bark", 4));
    ASSERT_TRUE(cAssets.AddMaterialAsset("Leaf", 9));
    CTreeGeometry::MaterialMap mapGiven;
    // Identifier 9 is left out on purpose. With this map its name stays empty although the library
    // has "Leaf", so the map replaces the library and does not fall back to it.
    mapGiven[4].m_nId = 4;
    mapGiven[4].m_strName = "Given bark";

    struct SCase
    {
        const char* m_pName;
        const CAssets* m_pAssets;
        const CTreeGeometry::MaterialMap* m_pMap;
        const char* m_pBark;
        const char* m_pLeaf;
    };
    const SCase aCases[] = {
        {"from the library", &cAssets, nullptr, "Bark", "Leaf"},
        {"from the given map", &cAssets, &mapGiven, "Given bark", ""},
        {"without a library", nullptr, nullptr, "", ""},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CTreeGeometry cGeometry(nullptr, SExportOptions(), sCase.m_pAssets);
        // Unset materials are skipped; a material used twice is prepared once.
        for (int nMaterial : {4, -1, 9, 4})
        {
            cGeometry.AddChunk(Chunk(nMaterial));
        }
        // Runs after the chunks are added, since 4, -1, 9, 4 must reduce to two entries.
        cGeometry.PreProcessMaterials(sCase.m_pMap);
        const CTreeGeometry::MaterialMap& mapMaterials = cGeometry.GetMaterials();
        ASSERT_EQ(mapMaterials.size(), 2u);
        EXPECT_EQ(mapMaterials.at(4).m_nId, 4);
        EXPECT_EQ(mapMaterials.at(4).m_strName, sCase.m_pBark);
        // A material found nowhere keeps its identifier.
        EXPECT_EQ(mapMaterials.at(9).m_nId, 9);
        EXPECT_EQ(mapMaterials.at(9).m_strName, sCase.m_pLeaf);
    }
}

TEST(TreeGeometry, LightmapCoordinatesKeepTheResolutionAsked)
{
    // Pairs of asked and expected size: positive values stay as they are, while 0 and -5 become 1.
    const int aCases[][2] = {{128, 128}, {4096, 4096}, {16, 16}, {0, 1}, {-5, 1}};
    for (const auto& aCase : aCases)
    {
        CTreeGeometry cGeometry;
        // A mutable copy is needed because the call writes the settled size back into its
        // argument.
        int nResolution = aCase[0];
        cGeometry.ComputeLightmapUVs(nResolution);
        EXPECT_EQ(nResolution, aCase[1]) << aCase[0];
        EXPECT_EQ(cGeometry.GetLightmapSize(), aCase[1]) << aCase[0];
    }
}
} // namespace
