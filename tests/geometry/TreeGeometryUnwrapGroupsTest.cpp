/*
 * Checks how chunks are gathered into unwrap groups and how a group's texture coordinates reach
 * their final place. GetUnwrapKey turns a chunk into an SChunkGroupKey and files the chunk under
 * it in m_mapChunkGroups, using the rows and control mode of m_sUnwrapSettings. The key's printed
 * name is then what ApplyAdjustments matches records against, and its order is the order in which
 * the groups are walked. The groups hold pointers into m_vecChunks, so the tests that keep chunk
 * references reserve that vector before they add to it.
 */
#include "geometry/CTreeGeometry.h"

#include "assets/CAssets.h"
#include "geometry/SChunkGroup.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using dvtest::CGeometryBuilder;

// Takes the fields in the order GetName prints them, with the pass in front. The sort order is a
// different one: there the object comes last.
SChunkGroupKey Key(int nPass, int nMaterial, std::uint64_t uiControl, std::uint64_t uiObject, int nSeparate,
                   int nAtlas)
{
    SChunkGroupKey k;
    k.m_nPass = nPass;
    k.m_nMaterial = nMaterial;
    k.m_uiControl = uiControl;
    k.m_uiObject = uiObject;
    k.m_nSeparate = nSeparate;
    k.m_nAtlas = nAtlas;
    return k;
}

TEST(ChunkGroupKey, NamesPrintTheLowWordsInHexAndLeaveThePassOut)
{
    // Control and object are printed as the low 32 bits in hex, so 0x1234567890 loses its leading
    // 12 and becomes 34567890. Material, separation and atlas stay decimal.
    EXPECT_EQ(Key(0, 1003, 0x1234567890ull, 0xABull, 2, 1).GetName(), "1003_34567890_ab_2_1");
    // Keys that differ in the pass alone share one name, so a name does not identify a key across
    // passes.
    EXPECT_EQ(Key(1, -1, 0, 0, 0, 0).GetName(), Key(2, -1, 0, 0, 0, 0).GetName());
}

TEST(ChunkGroupKey, OrdersByPassMaterialControlSeparationAtlasThenObject)
{
    // The object must lose against the separation: object 9 with separation 0 sorts before object
    // 0 with separation 1. The lone pass 1 key has the lowest material, -5, and still goes last
    // because the pass is compared first.
    std::vector<SChunkGroupKey> v = {Key(0, 1, 0, 9, 0, 0),  Key(0, 1, 0, 0, 1, 0),  Key(0, 1, 0, 5, 0, 0),
                                     Key(0, -2, 7, 0, 0, 0), Key(1, -5, 0, 0, 0, 0), Key(0, 1, 1, 0, 0, 0)};
    std::sort(v.begin(), v.end());
    const std::vector<SChunkGroupKey> vExpected = {Key(0, -2, 7, 0, 0, 0), Key(0, 1, 0, 5, 0, 0),
                                                   Key(0, 1, 0, 9, 0, 0),  Key(0, 1, 0, 0, 1, 0),
                                                   Key(0, 1, 1, 0, 0, 0),  Key(1, -5, 0, 0, 0, 0)};
    ASSERT_EQ(v.size(), vExpected.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_TRUE(v[i] == vExpected[i]) << i << " " << v[i].GetName();
}

class UnwrapKeyTest : public ::testing::Test
{
protected:
    // The geometry keeps working with the assets it is given by address, so m_cAssets is declared
    // ahead of it and is destroyed after it.
    UnwrapKeyTest() : m_cGeometry(nullptr, SExportOptions(), &m_cAssets)
    {
        // The ids 7, 3, 5 are added out of order on purpose of the row lookup: material 3 has
        // position 1 by insertion, whereas sorting by id would put it at 0.
        m_cAssets.AddMaterialAsset("first", 7);
        m_cAssets.AddMaterialAsset("bark", 3);
        m_cAssets.AddMaterialAsset("leaf", 5);
        m_cGeometry.SetNodeHierarchy(&m_cBuilder);
        m_pGenerator = m_cBuilder.Generator("Branches");
    }
    // Returns a reference to the last element of m_vecChunks. It dangles once a later Add makes
    // the vector grow, hence the reserve at the start of each test that keeps one.
    STreeGeometryChunk& Add(int nMaterial, int eType = GEOMETRY_BRANCHES)
    {
        CSkin& cSkin = m_cBuilder.Grid(1, 1);
        m_cGeometry.AddChunk(
            CGeometryBuilder::Chunk(m_cBuilder.Node(), m_pGenerator, &cSkin, eType, nMaterial));
        return m_cGeometry.m_vecChunks.back();
    }
    // Replaces the whole table with nCount equal rows; a test then overwrites the one row it
    // expects to be chosen.
    void Rows(int nCount, bool bUnwrapped, float fScale)
    {
        m_cGeometry.m_sUnwrapSettings.m_vecRows.assign(static_cast<std::size_t>(nCount),
                                                       {bUnwrapped, fScale});
    }

    CAssets m_cAssets;
    CGeometryBuilder m_cBuilder;
    CTreeGeometry m_cGeometry;
    CGenerator* m_pGenerator = nullptr;
};

TEST_F(UnwrapKeyTest, AVariationKeysAsItselfWithItsBaseMaterialsRow)
{
    m_cGeometry.m_vecChunks.reserve(4);
    // Material 1003 is a variation of material 3 (1000 + 3). It keeps 1003 in its key but reads
    // the row of material 3.
    STreeGeometryChunk& sVariation = Add(1003);
    STreeGeometryChunk& sBase = Add(3);
    Rows(3, false, 1.0f);
    const int nRow = m_cAssets.MaterialPosition(3);
    ASSERT_EQ(nRow, 1);
    // Row 1 alone is unwrapped and scaled by 0.5, so a lookup that lands on another row shows up
    // in the object, the flag and the scale.
    m_cGeometry.m_sUnwrapSettings.m_vecRows[static_cast<std::size_t>(nRow)] = {true, 0.5f};
    const SChunkGroupKey sKey = m_cGeometry.GetUnwrapKey(&sVariation, true, false, 0);
    const SChunkGroupKey sBaseKey = m_cGeometry.GetUnwrapKey(&sBase, true, false, 0);
    EXPECT_EQ(sKey.m_nMaterial, 1003);
    EXPECT_NE(sKey.m_uiObject, 0u) << "row 1 says Unwrapped";
    EXPECT_FALSE(sKey == sBaseKey);
    const SChunkGroup& sGroup = m_cGeometry.m_mapChunkGroups.at(sKey);
    EXPECT_TRUE(sGroup.m_bUnwrapped);
    EXPECT_FLOAT_EQ(sGroup.m_fScale, 0.5f);
    ASSERT_EQ(sGroup.m_vecChunks.size(), 1u);
    // The group stores the chunk's address, not a copy, so the chunk must stay where it is for as
    // long as the group is used.
    EXPECT_EQ(sGroup.m_vecChunks[0], &sVariation);
    // Material 0 takes row 0, a chunk without material row -1: stacked with scale 1.
    STreeGeometryChunk sNone = sBase;
    sNone.m_nMaterial = -1;
    // With row 0 unwrapped, a material of -1 that wrongly fell back to row 0 would get an object
    // other than 0 in the next check.
    m_cGeometry.m_sUnwrapSettings.m_vecRows[0] = {true, 0.25f};
    EXPECT_EQ(m_cGeometry.GetUnwrapKey(&sNone, false, false, 0).m_uiObject, 0u);
    sNone.m_nMaterial = 0;
    EXPECT_NE(m_cGeometry.GetUnwrapKey(&sNone, false, false, 0).m_uiObject, 0u);
}

TEST_F(UnwrapKeyTest, AGameExportStacksEveryChunkOfAMaterialUnlessItSeparates)
{
    m_cGeometry.m_vecChunks.reserve(4);
    // Every row asks for unwrapping at scale 0.1. The group below still ends up stacked at scale
    // 1, which shows that a game export does not follow the rows.
    Rows(8, true, 0.1f);
    STreeGeometryChunk& a = Add(5);
    STreeGeometryChunk& b = Add(5);
    const SChunkGroupKey ka = m_cGeometry.GetUnwrapKey(&a, true, true, 0);
    const SChunkGroupKey kb = m_cGeometry.GetUnwrapKey(&b, true, true, 0);
    EXPECT_TRUE(ka == kb);
    EXPECT_EQ(ka.m_uiObject, 0u);
    EXPECT_EQ(ka.m_uiControl, 0u);
    ASSERT_EQ(m_cGeometry.m_mapChunkGroups.size(), 1u);
    const SChunkGroup& sGroup = m_cGeometry.m_mapChunkGroups.begin()->second;
    EXPECT_EQ(sGroup.m_vecChunks.size(), 2u);
    EXPECT_FLOAT_EQ(sGroup.m_fScale, 1.0f);
    EXPECT_FALSE(sGroup.m_bUnwrapped);

    // "Separate": by the separation index, else by the mesh; never without a material.
    m_cGeometry.m_mapUnwrapActions = {{5, 1}, {-1, 1}};
    // Chunk a has only a mesh id to separate by, while b has a separation index, which takes
    // precedence. Their keys therefore get 12 and 4.
    a.m_nMeshId = 12;
    b.m_nSeparateIndex = 4;
    EXPECT_EQ(m_cGeometry.GetUnwrapKey(&a, false, true, 0).m_nSeparate, 12);
    EXPECT_EQ(m_cGeometry.GetUnwrapKey(&b, false, true, 0).m_nSeparate, 4);
    // The copy keeps mesh id 12, and the action map has an entry for -1 as well, so the 0 can only
    // come from the missing material.
    STreeGeometryChunk c = a;
    c.m_nMaterial = -1;
    EXPECT_EQ(m_cGeometry.GetUnwrapKey(&c, false, true, 0).m_nSeparate, 0);
}

TEST_F(UnwrapKeyTest, ControlModesChooseTheRowAndTheControl)
{
    m_cGeometry.m_vecChunks.reserve(4);
    STreeGeometryChunk& sLeaf = Add(5, GEOMETRY_LEAVES);
    SUnwrapSettings& s = m_cGeometry.m_sUnwrapSettings;
    Rows(8, false, 1.0f);
    // In this mode the geometry type itself is the row index, so the table needs more rows than
    // the value of GEOMETRY_LEAVES.
    s.m_vecRows[GEOMETRY_LEAVES] = {true, 0.75f};
    s.m_nControlBy = SUnwrapSettings::CONTROL_BY_GEOMETRY_TYPE;
    SChunkGroupKey k = m_cGeometry.GetUnwrapKey(&sLeaf, true, false, 0);
    EXPECT_EQ(k.m_uiControl, static_cast<std::uint64_t>(GEOMETRY_LEAVES));
    EXPECT_NE(k.m_uiObject, 0u);
    EXPECT_FLOAT_EQ(m_cGeometry.m_mapChunkGroups.at(k).m_fScale, 0.75f);

    s.m_nControlBy = SUnwrapSettings::CONTROL_BY_GENERATOR;
    // The row index 2 differs from the generator's ordinal 1, so the checks can tell the two
    // apart: the row supplies the scale and the ordinal goes into the key.
    s.m_mapGeneratorIndices[m_pGenerator] = 2;
    s.m_vecRows[2] = {true, 0.5f};
    k = m_cGeometry.GetUnwrapKey(&sLeaf, true, false, 0);
    EXPECT_EQ(k.m_uiControl, 1u) << "the first generator in gather order";
    EXPECT_FLOAT_EQ(m_cGeometry.m_mapChunkGroups.at(k).m_fScale, 0.5f);

    // Capture mode unwraps whatever the row says.
    s.m_vecRows[2] = {false, 1.0f};
    m_cGeometry.m_bCaptureMode = true;
    k = m_cGeometry.GetUnwrapKey(&sLeaf, true, false, 0);
    // Object 0 is the key of a stacked chunk, yet its group is flagged as unwrapped. In capture
    // mode the flag cannot be derived from the key.
    EXPECT_EQ(k.m_uiObject, 0u);
    EXPECT_TRUE(m_cGeometry.m_mapChunkGroups.at(k).m_bUnwrapped);
}

// The names of the groups of a small model, built with its handles at other addresses.
std::vector<std::string> GroupNames(int nPadding)
{
    // The padding nodes are allocated before the model, which shifts where its handles end up
    // without changing the model itself.
    CGeometryBuilder cBuilder;
    for (int i = 0; i < nPadding; ++i)
        cBuilder.Node();
    CTreeGeometry cGeometry;
    dvtest::MakeCompiledModel(cBuilder, cGeometry, 20000);
    cGeometry.m_sUnwrapSettings.m_nControlBy = SUnwrapSettings::CONTROL_BY_GENERATOR;
    cGeometry.m_sUnwrapSettings.m_vecRows.assign(4, {true, 1.0f});
    // Keying a chunk is what creates its group, so this loop fills m_mapChunkGroups.
    for (STreeGeometryChunk& sChunk : cGeometry.m_vecChunks)
        cGeometry.GetUnwrapKey(&sChunk, true, false, 0);
    std::vector<std::string> v;
    // Walks the map in key order, so comparing two of these lists compares the order of the groups
    // as well as their names and chunk counts.
    for (const auto& sEntry : cGeometry.m_mapChunkGroups)
        v.push_back(sEntry.first.GetName() + ":" + std::to_string(sEntry.second.m_vecChunks.size()));
    return v;
}

TEST(UnwrapKeys, IdentitiesAreOrdinalsThatDoNotFollowAddresses)
{
    const std::vector<std::string> v = GroupNames(0);
    // Guards the comparison that follows: two empty or tiny lists would be equal without proving
    // anything.
    EXPECT_GT(v.size(), 10u);
    EXPECT_EQ(v, GroupNames(37));
    // Searching backwards from position 0 is a prefix test. The first group has material 1 and
    // control 1, since ordinals count from 1.
    EXPECT_EQ(v.front().rfind("1_1_", 0), 0u) << v.front();
}

SChunkGroup Group(float w, float h, bool bFullHeight = false)
{
    SChunkGroup s;
    s.m_vecSize = OrlVec2(w, h);
    s.m_bFullHeight = bFullHeight;
    return s;
}

TEST(SortChunkGroups, FullHeightFirstThenTallerThenLargerAndTiesKeepKeyOrder)
{
    // Among the full-height groups the width decides: v[4] (2 x 0.1) goes before v[3] (1 x 0.5)
    // although it is lower and smaller in area. Of the two groups of height 3 the wider v[1]
    // leads.
    std::vector<SChunkGroup> v = {Group(1, 1),          Group(2, 3),          Group(1, 3),
                                  Group(1, 0.5f, true), Group(2, 0.1f, true), Group(1, 1)};
    std::vector<SChunkGroup*> vSorted;
    for (SChunkGroup& s : v)
        vSorted.push_back(&s);
    // The comparator treats v[0] and v[5] as equal, so a stable sort is needed to keep them in
    // their incoming order.
    std::stable_sort(vSorted.begin(), vSorted.end(), CSortChunkGroups());
    const std::vector<SChunkGroup*> vExpected = {&v[4], &v[3], &v[1], &v[2], &v[0], &v[5]};
    EXPECT_EQ(vSorted, vExpected);
}

TEST(ApplyAdjustments, CopiesWholeRecordsByNameAndNamesTheOnesWithoutGroup)
{
    ChunkGroupMap mapGroups;
    mapGroups[Key(0, 3, 0, 0, 0, 0)];
    // No record names this group, so its scale of 2 must survive the call.
    mapGroups[Key(0, 4, 0, 0, 0, 0)].m_sAdjustment.m_fScaleX = 2.0f;
    SAtlasTransform sMove{0.25f, 0.5f, 1.5f, 0.5f, 1.0f, true};
    // The first record matches the key with material 3 and zeros elsewhere. The second finds no
    // group, and its name is returned instead of being dropped silently.
    const std::vector<std::string> vUnused =
        ApplyAdjustments(mapGroups, {{"3_0_0_0_0", sMove}, {"9_0_0_0_0", SAtlasTransform()}});
    EXPECT_EQ(vUnused, std::vector<std::string>{"9_0_0_0_0"});
    const SAtlasTransform& s = mapGroups[Key(0, 3, 0, 0, 0, 0)].m_sAdjustment;
    EXPECT_FLOAT_EQ(s.m_fTranslateY, 0.5f);
    EXPECT_FLOAT_EQ(s.m_fRotate, 1.0f);
    EXPECT_TRUE(s.m_bFlag);
    EXPECT_FLOAT_EQ(mapGroups[Key(0, 4, 0, 0, 0, 0)].m_sAdjustment.m_fScaleX, 2.0f);
}

TEST(ApplyAdjustments, AnAdjustmentWithoutGroupGivesOneMessage)
{
    CTreeGeometry cGeometry;
    cGeometry.m_mapChunkGroups[Key(0, 3, 0, 0, 0, 0)];
    cGeometry.ApplyAtlasAdjustments({{"3_0_0_0_0", SAtlasTransform()}, {"7_1_2_0_0", SAtlasTransform()}});
    ASSERT_EQ(cGeometry.GetMessages().size(), 1u);
    EXPECT_EQ(cGeometry.GetMessages()[0].m_nMessage, CTreeGeometry::MSG_UNWRAP_LEFT_OUT);
    EXPECT_NE(cGeometry.GetMessages()[0].m_strDetail.find("7_1_2_0_0"), std::string::npos);
}

TEST(PlaceTexCoord, MapsBoundsIntoTheCellTileOrColumn)
{
    // The bounds run from (0, 0) to (2, 1), so the point (2, 1) is the far corner of the cell: 0.5
    // + 0.25 = 0.75 in U and 0.25 + 0.5 = 0.75 in V.
    SChunkGroup s;
    s.m_vecMin = OrlVec2(0.0f, 0.0f);
    s.m_vecMax = OrlVec2(2.0f, 1.0f);
    s.m_vecOutPos = OrlVec2(0.5f, 0.25f);
    s.m_vecOutSize = OrlVec2(0.25f, 0.5f);
    OrlVec2 p = PlaceTexCoord(s, OrlVec2(2.0f, 1.0f));
    EXPECT_FLOAT_EQ(p.x, 0.75f);
    EXPECT_FLOAT_EQ(p.y, 0.75f);
    // A half turn about the cell's centre, then a move.
    s.m_sAdjustment.m_fRotate = static_cast<float>(M_PI);
    s.m_sAdjustment.m_fTranslateX = 0.1f;
    p = PlaceTexCoord(s, OrlVec2(2.0f, 1.0f));
    // The cell's centre is (0.625, 0.5). The half turn takes (0.75, 0.75) to (0.5, 0.25), and the
    // move of 0.1 is added afterwards, giving (0.6, 0.25).
    EXPECT_NEAR(p.x, 0.6f, 1e-6f);
    EXPECT_NEAR(p.y, 0.25f, 1e-6f);
    s.m_sAdjustment = SAtlasTransform();
    // A tile number overrides the cell. 1012 - 1001 = 11 means column 1 and row 1, ten columns to
    // a row, so the middle of the bounds lands at (1.5, 1.5).
    s.m_nTile = 1012;
    p = PlaceTexCoord(s, OrlVec2(1.0f, 0.5f));
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.y, 1.5f);
    s.m_nTile = 0;
    // U is still placed in the cell, 0.5 + 0.5 * 0.25 = 0.625, while V passes through unchanged.
    s.m_bFullHeight = true;
    p = PlaceTexCoord(s, OrlVec2(1.0f, 3.5f));
    EXPECT_FLOAT_EQ(p.x, 0.625f);
    EXPECT_FLOAT_EQ(p.y, 3.5f) << "a full-height group tiles in V";
}
} // namespace
