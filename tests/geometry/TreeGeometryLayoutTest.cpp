/*
 * Drives the two layout steps of CTreeGeometry with hand-made chunks: LayoutGroups shifts, turns,
 * keeps or drops chunk groups by their texture extent, and SizeGroups then turns the extents that
 * are left into m_vecSize. The groups are filled here by hand and hold raw pointers into
 * m_vecChunks, so that vector must not reallocate once a group points into it. Tests that run a
 * table of cases build a fresh builder and geometry for each case, and the others share the
 * fixture's.
 */
#include "geometry/CTreeGeometry.h"

#include "tests/support/geometry/GeometryBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using dvtest::CGeometryBuilder;

class LayoutTest : public ::testing::Test
{
protected:
    // Add returns references into m_vecChunks and stores pointers to its elements in the groups.
    // The reserve keeps both valid for up to 16 chunks; a test that adds more has to raise it.
    LayoutTest() { m_cGeometry.m_vecChunks.reserve(16); }
    // A chunk of a 1 x 1 grid whose four corners get the texture coordinates given, filed into the
    // group of material nMaterial with object nObject.
    STreeGeometryChunk& Add(int nMaterial, std::uint64_t uiObject, const OrlVec2 (&avecUv)[4])
    {
        CSkin& cSkin = m_cBuilder.Grid(1, 1);
        // The caller gives the corners counter-clockwise, while the grid stores its vertices row
        // by row, so the last two change places: avecUv[2] goes to vertex 3 and avecUv[3] to
        // vertex 2.
        const int aiCorner[4] = {0, 1, 3, 2}; // (0,0), (1,0), (1,1), (0,1) in grid order 0, 1, 3, 2
        for (int i = 0; i < 4; ++i)
        {
            cSkin.GetVertices()[aiCorner[i]].m_fU = avecUv[i].x;
            cSkin.GetVertices()[aiCorner[i]].m_fV = avecUv[i].y;
        }
        m_cGeometry.AddChunk(
            CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &cSkin, GEOMETRY_LEAVES, nMaterial));
        STreeGeometryChunk& sChunk = m_cGeometry.m_vecChunks.back();
        SChunkGroupKey k;
        k.m_nMaterial = nMaterial;
        k.m_uiObject = uiObject;
        m_cGeometry.m_mapChunkGroups[k].m_vecChunks.push_back(&sChunk);
        return sChunk;
    }
    STreeGeometryChunk& AddRange(int nMaterial, std::uint64_t uiObject, float fLow, float fHigh)
    {
        const OrlVec2 av[4] = {{fLow, fLow}, {fHigh, fLow}, {fHigh, fHigh}, {fLow, fHigh}};
        return Add(nMaterial, uiObject, av);
    }
    // Looks up with at(), which throws if LayoutGroups has dropped the group; operator[] would
    // quietly put an empty group in its place.
    SChunkGroup& GroupOf(int nMaterial, std::uint64_t uiObject)
    {
        SChunkGroupKey k;
        k.m_nMaterial = nMaterial;
        k.m_uiObject = uiObject;
        return m_cGeometry.m_mapChunkGroups.at(k);
    }
    // A material counts as a cutout here once its opacity map is both enabled and given a file
    // name. Call it before LayoutGroups, which reads the material.
    void Cutout(int nMaterial)
    {
        CAssets::SMaterial::SMap& sMap = m_cGeometry.m_mapMaterials[nMaterial].m_aMaps[MAP_OPACITY];
        sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, true);
        sMap.m_strTexFilename = "leaf_alpha.png";
    }

    CGeometryBuilder m_cBuilder;
    CTreeGeometry m_cGeometry;
};

TEST_F(LayoutTest, WrapShiftMovesByWholeUnitsAndLeavesNonFiniteChunksAlone)
{
    const float fInf = std::numeric_limits<float>::infinity();
    STreeGeometryChunk& a = AddRange(1, 1, 2.2f, 2.8f);
    STreeGeometryChunk& b = AddRange(1, 2, -0.3f, 0.5f);
    STreeGeometryChunk& c = AddRange(1, 3, fInf, fInf);
    // Near 1e30 neighbouring floats lie about 7.6e22 apart, so adding 1e24 still gives a high end
    // above the low one. Taking off one unit at a time would change nothing at this size, hence
    // the check that the shift is done in one step.
    STreeGeometryChunk& d = AddRange(1, 4, 1e30f, 1e30f + 1e24f);
    m_cGeometry.LayoutGroups();
    // 2.2 to 2.8 moves by -2 to 0.2 to 0.8. The second chunk, -0.3 to 0.5, stays where it is
    // although its low end is negative.
    EXPECT_FLOAT_EQ(a.m_vecTexCoordOffset.x, -2.0f);
    EXPECT_FLOAT_EQ(a.m_vecTexCoordOffset.y, -2.0f);
    EXPECT_FLOAT_EQ(b.m_vecTexCoordOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(b.m_vecTexCoordOffset.y, 0.0f);
    EXPECT_FLOAT_EQ(c.m_vecTexCoordOffset.x, 0.0f) << "infinite coordinates keep their offset";
    EXPECT_TRUE(std::isfinite(d.m_vecTexCoordOffset.x)) << "a huge coordinate is shifted at once";
    EXPECT_EQ(m_cGeometry.m_mapChunkGroups.size(), 3u) << "the infinite group is left out";
    ASSERT_EQ(m_cGeometry.GetMessages().size(), 2u) << "one for the chunk, one for its empty group";
    EXPECT_EQ(m_cGeometry.GetMessages()[0].m_nMessage, CTreeGeometry::MSG_UNWRAP_LEFT_OUT);
}

TEST_F(LayoutTest, AnOpaqueGroupIsNeverTurnedAndACutoutTurnsUpright)
{
    // A 2 x 1 rectangle turned 20 degrees counter-clockwise.
    const float fTurn = 20.0f * 0.017453292f;
    auto fnTurn = [&](float x, float y)
    { return OrlVec2(x * std::cos(fTurn) - y * std::sin(fTurn), x * std::sin(fTurn) + y * std::cos(fTurn)); };
    const OrlVec2 av[4] = {fnTurn(0, 0), fnTurn(2, 0), fnTurn(2, 1), fnTurn(0, 1)};
    Add(1, 1, av);
    Add(2, 1, av);
    Cutout(1);
    // The bare operator[] creates a default entry, so group 2 has a material but no opacity map
    // and is laid out as opaque.
    m_cGeometry.m_mapMaterials[2];
    m_cGeometry.LayoutGroups();
    const SChunkGroup& sCutout = GroupOf(1, 1);
    EXPECT_FALSE(sCutout.m_bFillRect);
    // Turning by -20 degrees would lay the rectangle flat, two wide and one tall; another -90
    // stands it upright, which makes -110.
    EXPECT_NEAR(sCutout.m_fAngle, -110.0f * 0.017453292f, 1e-5f);
    EXPECT_NEAR(sCutout.m_vecMax.x - sCutout.m_vecMin.x, 1.0f, 1e-4f) << "upright: one wide";
    EXPECT_NEAR(sCutout.m_vecMax.y - sCutout.m_vecMin.y, 2.0f, 1e-4f) << "and two tall";
    const SChunkGroup& sOpaque = GroupOf(2, 1);
    EXPECT_TRUE(sOpaque.m_bFillRect);
    EXPECT_FLOAT_EQ(sOpaque.m_fAngle, 0.0f);
}

TEST_F(LayoutTest, GameExportsDropOrWrapGroupsThatLeaveTheUnitSquare)
{
    struct SCase
    {
        int m_nInclude;
        bool m_bVWrap;
        int m_nHandling;
        bool m_bKept;
        bool m_bFullHeight;
    };
    // The grid spans 3.0 in V, so it leaves the unit square in every case. Handling 0 follows the
    // export options: dropped when only non-wrapping groups are included, kept at full height when
    // everything is included and V may wrap. Handling 1 keeps the group against the options, and 2
    // drops it even though everything is included.
    const SCase aCases[] = {
        {SExportOptions::ATLAS_INCLUDE_NON_WRAPPING, false, 0, false, false},
        {SExportOptions::ATLAS_INCLUDE_NON_WRAPPING, false, 1, true, false},
        {SExportOptions::ATLAS_INCLUDE_EVERYTHING, true, 0, true, true},
        {SExportOptions::ATLAS_INCLUDE_EVERYTHING, false, 2, false, false},
    };
    for (const SCase& c : aCases)
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.AtlasInclude = c.m_nInclude;
        sOptions.AtlasAllowVWrapping = c.m_bVWrap;
        CGeometryBuilder cBuilder;
        CTreeGeometry cGeometry(nullptr, sOptions);
        CSkin& cSkin = cBuilder.Grid(1, 3);
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
            cSkin.GetVertices()[i].m_fV *= 3.0f; // a stacked bark spanning 3.0 in V
        cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin, GEOMETRY_BRANCHES, 4));
        cGeometry.m_mapMaterials[4].m_nAtlas = c.m_nHandling;
        SChunkGroupKey k;
        k.m_nMaterial = 4;
        cGeometry.m_mapChunkGroups[k].m_vecChunks.push_back(&cGeometry.m_vecChunks.back());
        cGeometry.LayoutGroups();
        // A dropped group is erased from the map, so its count is 0. The assertion also guards the
        // at() below.
        ASSERT_EQ(cGeometry.m_mapChunkGroups.count(k), c.m_bKept ? 1u : 0u) << c.m_nInclude << c.m_nHandling;
        if (c.m_bKept)
        {
            const SChunkGroup& s = cGeometry.m_mapChunkGroups.at(k);
            EXPECT_EQ(s.m_bFullHeight, c.m_bFullHeight);
            EXPECT_FLOAT_EQ(s.m_vecMax.y - s.m_vecMin.y, 3.0f) << "an opaque bark is not turned";
        }
    }
}

TEST_F(LayoutTest, UdimSizesAreWholeSixteenPixelSteps)
{
    struct SCase
    {
        float m_fAspect;
        OrlVec2 m_vecPixels;
    };
    // The side of 1000 is 62.5 steps of 16 and becomes 63 steps, 1008. At aspect 2 the height
    // comes to 32 steps, 512; at aspect 100 it would be about 10 pixels and still gets one whole
    // step.
    const SCase aCases[] = {{2.0f, {1008.0f, 512.0f}}, {100.0f, {1008.0f, 16.0f}}};
    for (const SCase& c : aCases)
    {
        CGeometryBuilder cBuilder;
        CTreeGeometry cGeometry;
        cGeometry.m_sUnwrapSettings.m_bAtlas = false;
        cGeometry.m_sUnwrapSettings.m_nSize = 1000;
        CSkin& cSkin = cBuilder.Grid(1, 1);
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
            cSkin.GetVertices()[i].m_fU *= c.m_fAspect;
        cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin, GEOMETRY_LEAVES, 1));
        cGeometry.m_mapChunkGroups[SChunkGroupKey{0, 1, 0, 0, 0, 0}].m_vecChunks.push_back(
            &cGeometry.m_vecChunks[0]);
        // The order matters: SizeGroups works on the bounds that LayoutGroups has stored in the
        // group.
        cGeometry.LayoutGroups();
        cGeometry.SizeGroups();
        const SChunkGroup& s = cGeometry.m_mapChunkGroups.begin()->second;
        EXPECT_FLOAT_EQ(s.m_vecSize.x, c.m_vecPixels.x) << c.m_fAspect;
        EXPECT_FLOAT_EQ(s.m_vecSize.y, c.m_vecPixels.y) << c.m_fAspect;
    }
}

TEST_F(LayoutTest, AGroupWithoutMaterialTakesAHundredthOfTheTextureTerm)
{
    // Both groups get the same grid and the same coordinates and differ only in the material
    // number, so the ratio of their sizes is the factor for material 0 alone.
    AddRange(0, 1, 0.0f, 1.0f);
    AddRange(1, 1, 0.0f, 1.0f);
    m_cGeometry.m_sUnwrapSettings.m_nFavor = 100; // by texture extent alone
    m_cGeometry.LayoutGroups();
    m_cGeometry.SizeGroups();
    EXPECT_NEAR(GroupOf(0, 1).m_vecSize.x, 0.01f * GroupOf(1, 1).m_vecSize.x, 1e-4f);
    // Without this check two sizes of zero would also satisfy the ratio above.
    EXPECT_GT(GroupOf(1, 1).m_vecSize.x, 0.0f);
}

TEST_F(LayoutTest, ChunksWithoutTrianglesAreLeftOutWithAMessage)
{
    AddRange(1, 1, 0.0f, 1.0f);
    CSkin& cEmpty = m_cBuilder.Skin();
    STreeGeometryChunk sEmpty = CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &cEmpty);
    // Pushed straight into the vector and within the fixture's reserve, so the pointer already
    // held by group (1, 1) stays valid.
    m_cGeometry.m_vecChunks.push_back(sEmpty);
    GroupOf(1, 1).m_vecChunks.push_back(&m_cGeometry.m_vecChunks.back());
    m_cGeometry.LayoutGroups();
    EXPECT_EQ(GroupOf(1, 1).m_vecChunks.size(), 1u);
    // One message only, for the chunk: the group still has its other chunk and is kept, unlike the
    // infinite group above, which is reported as well.
    ASSERT_EQ(m_cGeometry.GetMessages().size(), 1u);
}
} // namespace
