/*
 * Checks the packing of chunk groups into cells of a square, first as an atlas and then as a
 * lightmap, and the lightmap coordinates written from those cells. PackRectangles and
 * PackRectanglesLightmap work on groups set up by hand, while ComputeLightmapUVs builds the groups
 * itself from the chunks, packs them, doubles the side when an attempt fails and writes the
 * coordinates into the skins and the flat lists. The side is passed by reference and comes back as
 * the one finally used. Packing goes through static members of CAreaFast, and one test swaps the
 * global OrlSysApp pointer, so such state has to be put back.
 */
#include "geometry/CTreeGeometry.h"

#include "framework/OrlSysApp.h"
#include "geometry/CAreaFast.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using dvtest::CGeometryBuilder;

TEST(PackRectangles, AThreeByOneGroupPacksToTheBisectedSide)
{
    CTreeGeometry cGeometry;
    SChunkGroup& sGroup = cGeometry.m_mapChunkGroups[SChunkGroupKey()];
    sGroup.m_vecSize = OrlVec2(3.0f, 1.0f);
    OrlVec2 vecSize(0.0f, 0.0f);
    cGeometry.PackRectangles(vecSize, 0);
    EXPECT_FLOAT_EQ(vecSize.x, 1.0f);
    EXPECT_FLOAT_EQ(vecSize.y, 1.0f);
    // The bisection stops a little above the exact side of 3, at 387/128. Cells are divided by
    // this side, so the group ends at 3 / 3.0234375, about 0.992, instead of exactly 1.
    EXPECT_FLOAT_EQ(CAreaFast::m_vecAtlasSize.x, 3.0234375f);
    EXPECT_FLOAT_EQ(sGroup.m_vecOutPos.x, 0.0f);
    EXPECT_FLOAT_EQ(sGroup.m_vecOutPos.y, 0.0f);
    EXPECT_FLOAT_EQ(sGroup.m_vecOutSize.x, 3.0f / 3.0234375f);
    EXPECT_FLOAT_EQ(sGroup.m_vecOutSize.y, 1.0f / 3.0234375f);
    // The block cache is static and would outlive this geometry, so a packing has to leave it
    // empty for the next one.
    EXPECT_TRUE(CAreaFast::m_aCache.m_aBlocks.empty());
}

// Cells that touch may share an edge to within the rounding of the division by the atlas side.
bool Disjoint(const SChunkGroup& a, const SChunkGroup& b)
{
    constexpr float e = 1e-6f;
    // Two rectangles are apart as soon as one ends before the other begins along either axis, so
    // one true comparison out of the four is enough.
    return a.m_vecOutPos.x + a.m_vecOutSize.x <= b.m_vecOutPos.x + e ||
           b.m_vecOutPos.x + b.m_vecOutSize.x <= a.m_vecOutPos.x + e ||
           a.m_vecOutPos.y + a.m_vecOutSize.y <= b.m_vecOutPos.y + e ||
           b.m_vecOutPos.y + b.m_vecOutSize.y <= a.m_vecOutPos.y + e;
}

// Compares each pair once, which for 5000 groups is about 12.5 million pairs. The fatal assertion
// leaves this function at the first overlap, so a bad packing does not flood the log; the calling
// test carries on.
void ExpectCellsInsideAndDisjoint(const CTreeGeometry& cGeometry, const char* pWhat)
{
    std::vector<const SChunkGroup*> v;
    for (const auto& sEntry : cGeometry.m_mapChunkGroups)
        v.push_back(&sEntry.second);
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        const SChunkGroup& a = *v[i];
        // A group that got no cell has zero size and is skipped as the first of a pair. As the
        // second it is still compared, and at position (0, 0) it counts as apart from any cell
        // with coordinates of zero or more.
        if (a.m_vecOutSize.x == 0.0f && a.m_vecOutSize.y == 0.0f)
            continue;
        EXPECT_GE(a.m_vecOutPos.x, 0.0f) << pWhat;
        EXPECT_GE(a.m_vecOutPos.y, 0.0f) << pWhat;
        EXPECT_LE(a.m_vecOutPos.x + a.m_vecOutSize.x, 1.0f) << pWhat;
        EXPECT_LE(a.m_vecOutPos.y + a.m_vecOutSize.y, 1.0f) << pWhat;
        for (std::size_t j = i + 1; j < v.size(); ++j)
            ASSERT_TRUE(Disjoint(a, *v[j]))
                << pWhat << ": cells " << i << " and " << j << " overlap: " << a.m_vecOutPos.x << ","
                << a.m_vecOutPos.y << " " << a.m_vecOutSize.x << "x" << a.m_vecOutSize.y << " and "
                << v[j]->m_vecOutPos.x << "," << v[j]->m_vecOutPos.y << " " << v[j]->m_vecOutSize.x << "x"
                << v[j]->m_vecOutSize.y;
    }
}

TEST(PackRectangles, GameExportsQuantiseAndEveryCellLiesApartInsideTheAtlas)
{
    SExportOptions sOptions;
    sOptions.GameMode = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    for (int i = 0; i < 300; ++i)
    {
        SChunkGroupKey k;
        k.m_nMaterial = i;
        SChunkGroup& s = cGeometry.m_mapChunkGroups[k];
        // Widths run from 1 to 6.92 and heights from 0.5 to 2.6. The two cycles of 17 and 11
        // repeat together only after 187 groups, so the packer meets many different shapes and
        // some equal ones.
        s.m_vecSize =
            OrlVec2(1.0f + static_cast<float>(i % 17) * 0.37f, 0.5f + static_cast<float>(i % 11) * 0.21f);
        s.m_bFullHeight = i % 50 == 0;
    }
    SChunkGroupKey kBad;
    kBad.m_nMaterial = 1000;
    cGeometry.m_mapChunkGroups[kBad].m_vecSize = OrlVec2(std::nanf(""), 1.0f);
    OrlVec2 vecSize;
    cGeometry.PackRectangles(vecSize, 0);
    ExpectCellsInsideAndDisjoint(cGeometry, "atlas");
    ASSERT_EQ(cGeometry.GetMessages().size(), 1u) << "the NaN group gets no cell and one message";
    EXPECT_EQ(cGeometry.GetMessages()[0].m_nMessage, CTreeGeometry::MSG_UNPACKABLE_AREA);
    // The quantum is a twentieth of the largest extent, the width 6.92, which gives 0.346. An
    // unquantised height of 0.5 would be about 1.45 quanta and fail the check below.
    const float q = 0.05f * (1.0f + 16.0f * 0.37f);
    for (const auto& sEntry : cGeometry.m_mapChunkGroups)
    {
        const SChunkGroup& s = sEntry.second;
        // Full-height groups are not held to the quantum here, and the NaN size was never packed.
        if (s.m_bFullHeight || !std::isfinite(s.m_vecSize.x))
            continue;
        const float fUnits = s.m_vecSize.y / q;
        EXPECT_NEAR(fUnits, std::round(fUnits), 1e-3f) << sEntry.first.GetName();
    }
}

TEST(PackRectanglesLightmap, SmallGroupsAndEmptyGroupsGetFixedCellsWithTheirInsets)
{
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    CSkin& cEmpty = cBuilder.Skin();
    cGeometry.m_vecChunks.push_back(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cEmpty));
    SChunkGroupKey k;
    SChunkGroup& sNoTriangles = cGeometry.m_mapChunkGroups[k];
    sNoTriangles.m_vecChunks.push_back(&cGeometry.m_vecChunks[0]);
    // A group whose only chunk has no triangles has no extent, so it starts at zero and has to be
    // given its 2 x 2 cell by the packing.
    sNoTriangles.m_vecBaseSize = sNoTriangles.m_vecSize = OrlVec2(0.0f, 0.0f);
    k.m_nMaterial = 1;
    SChunkGroup& sNoChunks = cGeometry.m_mapChunkGroups[k];
    int nSide = 64;
    ASSERT_TRUE(cGeometry.PackRectanglesLightmap(nSide));
    EXPECT_EQ(nSide, 64);
    EXPECT_FLOAT_EQ(sNoTriangles.m_vecSize.x, 2.0f);
    EXPECT_FLOAT_EQ(sNoTriangles.m_vecSize.y, 2.0f);
    // The group without chunks gets a cell of 6 texels, one more than its base size of 5. With the
    // insets its output is 6 - 0.1 - 1.1 = 4.8 texels wide.
    EXPECT_FLOAT_EQ(sNoChunks.m_vecSize.x, 6.0f);
    EXPECT_FLOAT_EQ(sNoChunks.m_vecBaseSize.x, 5.0f);
    // The 6 x 6 cell is placed first, at the corner: 0.1 texel before, 1.1 after.
    EXPECT_NEAR(sNoChunks.m_vecOutPos.x * 64.0f, 0.1f, 1e-4f);
    EXPECT_NEAR((sNoChunks.m_vecOutPos.x + sNoChunks.m_vecOutSize.x) * 64.0f, 6.0f - 1.1f, 1e-4f);
}

// A geometry of many small objects, each a grid skin of its own at LOD 0.
void MakeObjects(CGeometryBuilder& cBuilder, CTreeGeometry& cGeometry, int nCount)
{
    cGeometry.m_vecChunks.reserve(static_cast<std::size_t>(nCount));
    CGenerator* pGenerator = cBuilder.Generator("Branches");
    for (int i = 0; i < nCount; ++i)
    {
        // Grid shapes repeat every 6 objects and unwrap values every 5, so 30 different
        // combinations are mixed. Each object has a node of its own, which gives it a group of its
        // own.
        CSkin& cSkin =
            cBuilder.Grid(1 + static_cast<unsigned int>(i % 3), 1 + static_cast<unsigned int>(i % 2),
                          OrlVec3(static_cast<float>(i), 0.0f, 0.0f));
        STreeGeometryChunk sChunk = CGeometryBuilder::Chunk(cBuilder.Node(), pGenerator, &cSkin);
        sChunk.m_fUnwrapValue = 1.0f + static_cast<float>(i % 5) * 0.25f;
        cGeometry.AddChunk(sChunk);
    }
}

TEST(ComputeLightmapUVs, ManyGroupsDoubleTheSideUntilEachCanHaveACell)
{
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    MakeObjects(cBuilder, cGeometry, 5000);
    int nSide = 64;
    ASSERT_TRUE(cGeometry.ComputeLightmapUVs(nSide));
    // Side 64 has 4096 texels, fewer than the 5000 groups. Side 128 has 16384, about 3.3 for each
    // group, and is still refused; 256 has 65536, about 13 each.
    EXPECT_EQ(nSide, 256);
    EXPECT_EQ(cGeometry.GetLightmapSize(), 256);
    EXPECT_EQ(cGeometry.m_mapChunkGroups.size(), 5000u);
    ExpectCellsInsideAndDisjoint(cGeometry, "lightmap");
}

// Every lightmap coordinate and group cell, printed exactly.
std::string LightmapDump(int nThreads, int nPadding)
{
    // The thread count is process-wide, so it is saved here and put back right after the
    // computation, before any check runs.
    const int nOld = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    CGeometryBuilder cBuilder;
    // The extra nodes are made before the model, so its own objects are likely to land at other
    // addresses; a result that depended on pointer order could then show up in the dump.
    for (int i = 0; i < nPadding; ++i)
        cBuilder.Node();
    CTreeGeometry cGeometry;
    dvtest::MakeCompiledModel(cBuilder, cGeometry, 300000);
    for (std::size_t i = 0; i < cGeometry.m_vecChunks.size(); ++i)
        cGeometry.m_vecChunks[i].m_fUnwrapValue = 1.0f + static_cast<float>(i % 7) * 0.5f;
    int nSide = 512;
    const bool bPacked = cGeometry.ComputeLightmapUVs(nSide);
    omp_set_num_threads(nOld);
    std::string str = std::to_string(bPacked) + " " + std::to_string(nSide) + "\n";
    // %a prints a double exactly in hexadecimal, so a difference in the last bit shows. One value
    // takes at most 24 characters, so two with their separators fit in 64.
    char ac[64];
    for (const OrlVec2& v : cGeometry.m_vecLightmapTexCoords)
    {
        std::snprintf(ac, sizeof(ac), "%a %a\n", static_cast<double>(v.x), static_cast<double>(v.y));
        str += ac;
    }
    for (const auto& sEntry : cGeometry.m_mapChunkGroups)
    {
        std::snprintf(ac, sizeof(ac), "%a %a\n", static_cast<double>(sEntry.second.m_vecOutPos.x),
                      static_cast<double>(sEntry.second.m_vecOutPos.y));
        str += sEntry.first.GetName() + " " + ac;
    }
    ExpectCellsInsideAndDisjoint(cGeometry, "model");
    for (const OrlVec2& v : cGeometry.m_vecLightmapTexCoords)
    {
        // Non-fatal checks, because a fatal GoogleTest assertion can only be used in a function
        // that returns void.
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 1.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 1.0f);
    }
    return str;
}

TEST(ComputeLightmapUVs, CoordinatesDoNotDependOnThreadsOrAddresses)
{
    const std::string strOne = LightmapDump(1, 0);
    // The dump has to start with success and the unchanged side of 512. Otherwise runs that all
    // failed in the same way would compare equal below.
    EXPECT_EQ(strOne.rfind("1 512\n", 0), 0u);
    EXPECT_EQ(strOne, LightmapDump(16, 0));
    EXPECT_EQ(strOne, LightmapDump(3, 101));
}

TEST(ComputeLightmapUVs, WritesSideRecordsListsAndTheReferenceTriangle)
{
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    MakeObjects(cBuilder, cGeometry, 3);
    // A higher level's chunk of a node missing from the highest level.
    CSkin& cOther = cBuilder.Grid(1, 1);
    STreeGeometryChunk sHigher = CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cOther);
    // No group points into m_vecChunks yet, so this append may outgrow the three places
    // MakeObjects reserved. References to chunks and groups are taken only after
    // ComputeLightmapUVs.
    cGeometry.AddChunk(sHigher);
    cGeometry.m_vecChunks.back().m_nLod = 1;
    // A value other than zero, so that the 0 expected afterwards proves the coordinate was reset
    // and not merely left alone.
    cOther.GetExtras()[0].m_afExtraTexCoords[0] = 0.7f;
    int nSide = 32;
    ASSERT_TRUE(cGeometry.ComputeLightmapUVs(nSide));
    // The level 1 chunk gets no group, since its node has no chunk at the highest level. Its
    // triangles still count in the lists below, which cover every chunk.
    EXPECT_EQ(cGeometry.m_mapChunkGroups.size(), 3u);
    std::size_t uiTriangles = 0;
    // The chunk's range counts indices, three to a triangle.
    for (const STreeGeometryChunk& s : cGeometry.m_vecChunks)
        uiTriangles += static_cast<std::size_t>(s.m_nEndTriangleIndex - s.m_nFirstTriangleIndex) / 3;
    EXPECT_EQ(cGeometry.m_vecLightmapTexCoords.size(), 3 * uiTriangles);
    EXPECT_EQ(cGeometry.m_vecLightmapOwners.size(), uiTriangles);
    EXPECT_FLOAT_EQ(cOther.GetExtras()[0].m_afExtraTexCoords[0], 0.0f);
    const CSkin& cFirst = *cGeometry.m_vecChunks[0].m_pSkin;
    const SChunkGroup& sGroup = cGeometry.m_mapChunkGroups.begin()->second;
    // The grid's corner (0, 0) sits at its cell's corner.
    EXPECT_FLOAT_EQ(cFirst.GetExtras()[0].m_afExtraTexCoords[0], sGroup.m_vecOutPos.x);
    EXPECT_FLOAT_EQ(cFirst.GetExtras()[0].m_afExtraTexCoords[1], sGroup.m_vecOutPos.y);
    // The reference triangle reaches farthest in x of its first corner (the third object's grid).
    const OrlVec2 vecReference = cGeometry.m_avecReferenceLightmapTexCoords[0];
    // Shows only that the reference coordinates were filled with something other than (0, 0), not
    // which triangle was picked.
    EXPECT_GT(vecReference.x + vecReference.y, 0.0f);
}

// Answers every progress question with "stop", so that no lightmap attempt succeeds.
class CStoppingSysApp : public OrlSysApp
{
public:
    CStoppingSysApp() : OrlSysApp(this) {}
    // Returning false means "stop", so each attempt is abandoned and the side grows until the
    // limit is reached.
    bool UpdateProgressDialog(int, const std::string&) override { return false; }
    void PrintToConsole(const std::string&) const override {}
};

TEST(ComputeLightmapUVs, AFailedPackingStopsAtTheLargestSideWithAMessageAndNoCoordinates)
{
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    MakeObjects(cBuilder, cGeometry, 2);
    // A marker in the skin: finding it unchanged at the end shows that a failed packing leaves the
    // old coordinates alone.
    cGeometry.m_vecChunks[0].m_pSkin->GetExtras()[1].m_afExtraTexCoords[0] = 0.25f;
    // The stopping application lives only in the inner block. The old pointer is put back after
    // its destruction, so later tests do not reach a dead object, whatever the destructor did to
    // the pointer.
    OrlSysApp* pOld = OrlSysApp::m_pOrlSysApp;
    bool bPacked = true;
    int nSide = 64;
    {
        CStoppingSysApp cStopping;
        bPacked = cGeometry.ComputeLightmapUVs(nSide);
    }
    OrlSysApp::m_pOrlSysApp = pOld;
    EXPECT_FALSE(bPacked);
    EXPECT_EQ(nSide, CTreeGeometry::c_nMaxLightmapSize);
    ASSERT_FALSE(cGeometry.GetMessages().empty());
    // Only the last message is checked, so others may come before it.
    EXPECT_EQ(cGeometry.GetMessages().back().m_nMessage, CTreeGeometry::MSG_LIGHTMAP_TOO_LARGE);
    EXPECT_TRUE(cGeometry.m_vecLightmapTexCoords.empty());
    EXPECT_FLOAT_EQ(cGeometry.m_vecChunks[0].m_pSkin->GetExtras()[1].m_afExtraTexCoords[0], 0.25f);
}
} // namespace
