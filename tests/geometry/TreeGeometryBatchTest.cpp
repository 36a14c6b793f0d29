/*
 * Exercises CTreeGeometry from construction to merged batches. Most cases build skins, nodes and
 * generators with a CGeometryBuilder, wrap them in chunks, pass these to AddChunk and call Batch,
 * then read names, counts, vertices and polygons from m_sRootBatch. Chunks hold plain pointers
 * into the builder, so the builder has to live as long as the geometry that uses them. Options act
 * at different moments: some when the geometry is constructed, some when a chunk is added and some
 * when Batch runs, so the order of assignments and calls matters. Two cases also change the OpenMP
 * thread count, which outlasts a test unless it is put back.
 */
#include "geometry/CTreeGeometry.h"

#include "geometry/CBone.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using dvtest::CGeometryBuilder;

namespace
{
// Lists the direct children in the order of m_vecChildren and does not descend, so comparing the
// result with a vector checks the order of the batches as well as their names.
std::vector<std::string> ChildNames(const STreeGeometryBatch& sBatch)
{
    std::vector<std::string> vNames;
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        vNames.push_back(pChild->m_strName);
    return vNames;
}

// Checks the conversion matrix by its effect on a vector, so the tests do not depend on how the
// matrix stores its rows and columns.
OrlVec3 Convert(const CTreeGeometry& cGeometry, const OrlVec3& v)
{
    return cGeometry.m_mtxAxisConversion * v;
}
} // namespace

// The three steps have a fixed order: swap, then flips, then scale. The swap takes (x, y, z) to
// (x, z, -y), so (1, 2, 3) becomes (1, 3, -2). Flip z then negates the new z, giving (1, 3, 2),
// and scale 2 gives (2, 6, 4). If the flip came before the swap, it would change the sign of y
// instead.
TEST(TreeGeometryConstruction, AxisConversionSwapsFlipsAndScales)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bSwap;
        bool m_bFlipX;
        bool m_bFlipY;
        bool m_bFlipZ;
        float m_fScale;
        OrlVec3 m_vecExpected;
    };
    // The input components 1, 2 and 3 differ in size, so each expected vector shows which axis a
    // value came from as well as its sign.
    const SCase aCases[] = {
        {"identity", false, false, false, false, 1.0f, OrlVec3(1, 2, 3)},
        {"swap", true, false, false, false, 1.0f, OrlVec3(1, 3, -2)},
        {"swap and flip z", true, false, false, true, 1.0f, OrlVec3(1, 3, 2)},
        {"swap, flip z, scale 2", true, false, false, true, 2.0f, OrlVec3(2, 6, 4)},
        {"flip x and y", false, true, true, false, 1.0f, OrlVec3(-1, -2, 3)},
    };
    for (const SCase& c : aCases)
    {
        // Fresh options for each row keep the flags of one case from leaking into the next.
        SExportOptions sOptions;
        sOptions.TransformSwapYZ = c.m_bSwap;
        sOptions.TransformFlipX = c.m_bFlipX;
        sOptions.TransformFlipY = c.m_bFlipY;
        sOptions.TransformFlipZ = c.m_bFlipZ;
        sOptions.TransformScale = c.m_fScale;
        CTreeGeometry cGeometry(nullptr, sOptions);
        const OrlVec3 v = Convert(cGeometry, OrlVec3(1, 2, 3));
        EXPECT_FLOAT_EQ(v.x, c.m_vecExpected.x) << c.m_pName;
        EXPECT_FLOAT_EQ(v.y, c.m_vecExpected.y) << c.m_pName;
        EXPECT_FLOAT_EQ(v.z, c.m_vecExpected.z) << c.m_pName;
    }
}

// The final scale is the user's scale times the factor from the scene unit to the target unit.
TEST(TreeGeometryConstruction, UnitConversionScalesFromTheSceneUnit)
{
    // The test application's man height is 6: the scene unit is the foot.
    SExportOptions sOptions;
    sOptions.TransformConvertUnit = SExportOptions::CONVERT_UNIT_CENTIMETER;
    sOptions.TransformScale = 2.0f;
    CTreeGeometry cGeometry(nullptr, sOptions);
    // A foot is 30.48 centimetres, so the scale is 2 * 30.48 = 60.96. The next check shows that
    // the same factor is in the matrix, not only in GetScale.
    EXPECT_NEAR(cGeometry.GetScale(), 2.0f * 30.48f, 1e-3f);
    EXPECT_NEAR(Convert(cGeometry, OrlVec3(1, 0, 0)).x, 60.96f, 1e-3f);

    // Source and target unit are now the same, so the unit factor is 1 and only the user's scale
    // of 2 remains.
    sOptions.TransformConvertUnit = SExportOptions::CONVERT_UNIT_FOOT;
    EXPECT_FLOAT_EQ(CTreeGeometry(nullptr, sOptions).GetScale(), 2.0f);
    // Outside the units: no conversion.
    sOptions.TransformConvertUnit = 12;
    EXPECT_FLOAT_EQ(CTreeGeometry(nullptr, sOptions).GetScale(), 2.0f);
}

// AddChunk decides what becomes of a blend skin. With IncludeVertexBlends at 0 it is dropped, with
// unwrapping outside a game export it stays attached to the main chunk, and in the other rows it
// becomes a chunk of its own. A main skin without triangles gives no chunk, but its blend can
// still give one.
TEST(TreeGeometryChunks, BlendSkinsAreSplitOffKeptOrDroppedAsTheOptionsAsk)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bGame;
        bool m_bUnwrap;
        int m_nBlends;
        bool m_bMainHasTriangles;
        // Chunks after AddChunk: main (with or without its blend skin) and blend.
        int m_nChunks;
        bool m_bMainKeepsBlend;
    };
    const SCase aCases[] = {
        {"split off", false, false, 1, true, 2, false},
        {"kept for unwrapping", false, true, 1, true, 1, true},
        {"split off in a game export even when unwrapping", true, true, 1, true, 2, false},
        {"excluded", false, false, 0, true, 1, false},
        {"only the blend of an empty main", true, false, 1, false, 1, false},
        {"nothing of an empty main without blends", true, false, 0, false, 0, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pName);
        CGeometryBuilder cBuilder;
        SExportOptions sOptions;
        sOptions.GameMode = c.m_bGame;
        sOptions.TextureUnwrapUVs = c.m_bUnwrap;
        sOptions.IncludeVertexBlends = c.m_nBlends;
        CTreeGeometry cGeometry(nullptr, sOptions);
        // Skin() supplies a main skin without triangles, while Grid(1, 1) has two triangles and so
        // six indices.
        CSkin& cMain = c.m_bMainHasTriangles ? cBuilder.Grid(1, 1) : cBuilder.Skin();
        // Two cells give four triangles and twelve indices. The different size tells the blend's
        // range from the main chunk's range of six below.
        CSkin& cBlend = cBuilder.Grid(2, 1);
        STreeGeometryChunk sChunk = CGeometryBuilder::Chunk(cBuilder.Node(), cBuilder.Generator("B"), &cMain);
        // A value other than -1 is needed here: the blend chunk is expected to have -1, which
        // shows that it does not inherit the main chunk's sub-index.
        sChunk.m_nSubIndex = 4;
        sChunk.m_pBlendSkin = &cBlend;
        sChunk.m_nBlendMaterial = 9;
        cGeometry.AddChunk(sChunk);
        const auto& vChunks = cGeometry.GetChunks();
        ASSERT_EQ(static_cast<int>(vChunks.size()), c.m_nChunks);
        // The vector is empty in this case, and calling back() on an empty vector is undefined.
        if (c.m_nChunks == 0)
            continue;
        // The split-off blend follows its main chunk, so it is the last one. When a single chunk
        // comes from a main skin with triangles, this is the main chunk itself, which is why the
        // blend checks below are conditional.
        const STreeGeometryChunk& sLast = vChunks.back();
        if (c.m_bMainHasTriangles)
        {
            EXPECT_EQ(vChunks.front().m_pSkin, &cMain);
            // The blend pointer survives only in the unwrapping row. Leaving it set after a split
            // would have the blend represented twice.
            EXPECT_EQ(vChunks.front().m_pBlendSkin != nullptr, c.m_bMainKeepsBlend);
            EXPECT_EQ(vChunks.front().m_nFirstTriangleIndex, 0);
            EXPECT_EQ(vChunks.front().m_nEndTriangleIndex, 6);
        }
        // Two chunks mean that the blend was split off. One chunk with an empty main means that
        // the blend is the only thing stored.
        if (c.m_nChunks == 2 || !c.m_bMainHasTriangles)
        {
            EXPECT_EQ(sLast.m_pSkin, &cBlend);
            EXPECT_TRUE(sLast.m_bBlend);
            EXPECT_EQ(sLast.m_nSubIndex, -1);
            // The blend chunk takes its material from m_nBlendMaterial, not from the main chunk.
            EXPECT_EQ(sLast.m_nMaterial, 9);
            EXPECT_EQ(sLast.m_pBlendSkin, nullptr);
            EXPECT_EQ(sLast.m_nEndTriangleIndex, 12);
        }
    }
}

// A range is cut to the indices the skin has, and a range with nothing left is not stored. With 12
// indices, 6 to 900 becomes 6 to 12, while 40 to 90 starts past the end and disappears.
TEST(TreeGeometryChunks, RangesAreClampedToTheSkin)
{
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    CSkin& cSkin = cBuilder.Grid(2, 1); // 12 triangle indices
    STreeGeometryChunk sChunk = CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin);
    sChunk.m_nFirstTriangleIndex = 6;
    sChunk.m_nEndTriangleIndex = 900;
    cGeometry.AddChunk(sChunk);
    // Changing the local chunk after the first AddChunk does not affect the stored one, whose
    // first index is still 6 below: the geometry keeps a copy.
    sChunk.m_nFirstTriangleIndex = 40;
    sChunk.m_nEndTriangleIndex = 90;
    cGeometry.AddChunk(sChunk);
    ASSERT_EQ(cGeometry.GetChunks().size(), 1u);
    EXPECT_EQ(cGeometry.GetChunks()[0].m_nFirstTriangleIndex, 6);
    EXPECT_EQ(cGeometry.GetChunks()[0].m_nEndTriangleIndex, 12);
}

TEST(TreeGeometryChunks, ExtentsOfTheTeamAreThoseOfOnePointAfterAnother)
{
    // Forty skins, each used by two chunks in a row, whose minima and maxima tie across skins as 0 and
    // -0 (the first met must stay), one with a point that is not a number and one whose corners name no
    // vertex: the box joined from every skin's own box on sixteen threads is, bit for bit, the box grown
    // point by point over the skins in chunk order.
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    std::vector<const CSkin*> vSkins;
    for (int k = 0; k < 40; ++k)
    {
        // The x offset runs from -3 to 3 and repeats every seven skins, so several skins tie for
        // the extremes as well.
        CSkin& cSkin = cBuilder.Grid(3, 2, OrlVec3(static_cast<float>(k % 7) - 3.0f, -1.0f, 0.5f));
        CSkinVertex* pVertices = cSkin.GetVertices();
        // The grids lie at z = 0.5, so the zeros written to vertices 0 and 5 compete for the
        // minimum z. They compare equal whatever their sign, and only the order of visiting
        // decides which sign the box keeps.
        pVertices[0].m_vecPosition = OrlVec3(k % 2 == 0 ? 0.0f : -0.0f, -2.0f, k % 3 == 0 ? -0.0f : 0.0f);
        pVertices[5].m_vecPosition.z = k % 2 == 0 ? -0.0f : 0.0f;
        // Comparisons with a value that is not a number are false, so the outcome for this point
        // can depend on the order in which boxes and points are compared.
        if (k == 11)
            pVertices[3].m_vecPosition = OrlVec3(std::nanf(""), 100.0f, 100.0f);
        // The skin now has three indices, all beyond its twelve vertices. Its first chunk is
        // therefore cut to 0 to 3, and its second, starting at 6, is not stored.
        if (k == 23)
            cSkin.CopyIndices({90, 91, 92});
        STreeGeometryChunk sChunk = CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin);
        sChunk.m_nFirstTriangleIndex = 0;
        sChunk.m_nEndTriangleIndex = 6;
        cGeometry.AddChunk(sChunk);
        sChunk.m_nFirstTriangleIndex = 6;
        sChunk.m_nEndTriangleIndex = 12;
        cGeometry.AddChunk(sChunk);
        // Each skin is listed once although two chunks use it: visiting a skin again cannot
        // enlarge the box.
        vSkins.push_back(&cSkin);
    }
    OrlBox3 cExpected;
    for (const CSkin* pSkin : vSkins)
        pSkin->AddExtents(cExpected);
    // Without this check, two boxes that were never grown could compare equal and the test would
    // pass without having compared any extents.
    ASSERT_TRUE(cExpected.IsValid());
    // The thread count set below applies to later parallel regions too, so it is saved here and
    // restored after the loop. The checks in between must not return early, or later tests would
    // run with sixteen threads.
    const int nDefault = omp_get_max_threads();
    for (const int nThreads : {1, 16})
    {
        omp_set_num_threads(nThreads);
        const OrlBox3 cBox = cGeometry.GetChunkExtents();
        // The bytes are compared because == treats 0 and -0 as equal and would hide a changed
        // order of joining.
        EXPECT_EQ(std::memcmp(&cBox, &cExpected, sizeof(OrlBox3)), 0) << nThreads << " threads";
        // Skin 0 writes -0 to the z of vertices 0 and 5, since 0 is divisible by 2 and by 3. Later
        // skins offer +0, which is not smaller, so the sign bit must still be set at the end.
        EXPECT_TRUE(std::signbit(cBox.m_vecMin.z)) << nThreads << " threads";
    }
    omp_set_num_threads(nDefault);
}

// Bones are keyed by m_uiID, and a later bone with the same identifier replaces the earlier one.
// Clear removes bones, child batches and temporary files but keeps the root batch's name.
// Materials go only when its argument is true.
TEST(TreeGeometryChunks, BonesByIdentifierAndClearDeletesTemporaryFiles)
{
    dvtest::TempDir cDir;
    CTreeGeometry cGeometry;
    CBone cFirst;
    cFirst.m_uiID = 5;
    cFirst.m_fMass = 1.0f;
    // The copy keeps identifier 5, so the two bones collide in the map. The new mass and parent
    // show which of them remains.
    CBone cSecond = cFirst;
    cSecond.m_fMass = 2.0f;
    cSecond.m_nParentID = 3;
    cGeometry.AddBone(&cFirst, nullptr);
    cGeometry.AddBone(&cSecond, nullptr);
    // The size is checked first because operator[] below would insert a default bone if identifier
    // 5 were not there.
    ASSERT_EQ(cGeometry.m_mapBones.size(), 1u);
    EXPECT_FLOAT_EQ(cGeometry.m_mapBones[5].m_fMass, 2.0f);
    EXPECT_EQ(cGeometry.m_mapBones[5].m_uiParentId, 3u);

    const std::string strFile = cDir.Path() + "/billboard.tif";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file. An open handle could keep it from being deleted on some platforms.
    std::ofstream(strFile) << "image";
    // The second path does not exist, so Clear has to get past a file that it cannot delete and
    // still empty the list.
    cGeometry.m_vecTemporaryFiles = {strFile, cDir.Path() + "/never written.tif"};
    cGeometry.m_mapMaterials[1].m_strName = "kept";
    cGeometry.m_sRootBatch.m_strName = "Root";
    // The test does not delete this batch: the pointer is handed over to the root batch, whose
    // list Clear must empty.
    cGeometry.m_sRootBatch.m_vecChildren.push_back(new STreeGeometryBatch);
    cGeometry.Clear(false);
    // Opening the file for reading fails once it has been deleted.
    EXPECT_FALSE(std::ifstream(strFile).good());
    EXPECT_TRUE(cGeometry.m_vecTemporaryFiles.empty());
    EXPECT_TRUE(cGeometry.m_mapBones.empty());
    EXPECT_TRUE(cGeometry.m_sRootBatch.m_vecChildren.empty());
    EXPECT_EQ(cGeometry.m_sRootBatch.m_strName, "Root");
    EXPECT_EQ(cGeometry.m_mapMaterials.size(), 1u);
    cGeometry.Clear(true);
    EXPECT_TRUE(cGeometry.m_mapMaterials.empty());
}

// FindUniqueName records each name it returns in the set, so repeated calls with one input give
// different results. A number at the end of the input is replaced by the count: the second "Branch
// 1" is Branch_2, not Branch_1_2. A name without a number gets its first suffix at the second use.
TEST(TreeGeometryBatching, UniqueNamesReplaceBlanksAndCountFromTwo)
{
    std::set<std::string> setNames;
    EXPECT_EQ(FindUniqueName("Branch 1", setNames), "Branch_1");
    EXPECT_EQ(FindUniqueName("Branch 1", setNames), "Branch_2");
    EXPECT_EQ(FindUniqueName("Branch 1", setNames), "Branch_3");
    EXPECT_EQ(FindUniqueName("Trunk", setNames), "Trunk");
    EXPECT_EQ(FindUniqueName("Trunk", setNames), "Trunk_2");
    // An empty name is treated like any other: the first use returns it unchanged and the second
    // appends the suffix to nothing.
    EXPECT_EQ(FindUniqueName("", setNames), "");
    EXPECT_EQ(FindUniqueName("", setNames), "_2");
}

// Batches follow the node tree down to the given level. The first trunk gets a batch at level 1
// and its branch a batch at level 2 inside it. The twig at level 3 has no batch of its own.
TEST(TreeGeometryBatching, HierarchyLevelsNameBatchesAfterTheirGenerators)
{
    CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GroupingHierarchyLevel = 2;
    CTreeGeometry cGeometry(nullptr, sOptions);
    // The builder also serves as the node hierarchy, through which Batch finds a node's parents.
    // Level grouping depends on it, so it is set before Batch.
    cGeometry.SetNodeHierarchy(&cBuilder);
    CGenerator* pTrunks = cBuilder.Generator("Trunk");
    CGenerator* pBranches = cBuilder.Generator("Branch 1");
    // A node made without a parent is at level 1, and each further parent adds one level: the
    // branch is at 2 and the twig at 3.
    CNode* pTrunk1 = cBuilder.Node();
    CNode* pTrunk2 = cBuilder.Node();
    CNode* pBranch = cBuilder.Node(pTrunk1);
    CNode* pTwig = cBuilder.Node(pBranch);
    cGeometry.AddChunk(CGeometryBuilder::Chunk(pTrunk1, pTrunks, &cBuilder.Grid(1, 1)));
    cGeometry.AddChunk(CGeometryBuilder::Chunk(pTrunk2, pTrunks, &cBuilder.Grid(1, 1)));
    cGeometry.AddChunk(CGeometryBuilder::Chunk(pBranch, pBranches, &cBuilder.Grid(1, 1)));
    // Deeper than the level: lands in its level-2 ancestor.
    cGeometry.AddChunk(CGeometryBuilder::Chunk(pTwig, pBranches, &cBuilder.Grid(1, 1)));
    cGeometry.Batch();

    const STreeGeometryBatch& sRoot = cGeometry.m_sRootBatch;
    // Both trunks share a generator but are different nodes, so they get separate batches, and the
    // second name is made unique.
    EXPECT_EQ(ChildNames(sRoot), (std::vector<std::string>{"Trunk", "Trunk_2"}));
    const STreeGeometryBatch& sTrunk = *sRoot.m_vecChildren[0];
    // The trunk batch is named after the generator of the chunk that made it: Trunk's own chunk.
    ASSERT_EQ(ChildNames(sTrunk), (std::vector<std::string>{"Branch_1"}));
    EXPECT_EQ(sTrunk.m_vecChildren[0]->m_vecChunks.size(), 2u);
    // A batch counts its own chunks only. The trunk's grid has two triangles, and the four of the
    // branch batch below it are not included.
    EXPECT_EQ(sTrunk.m_nTriangles, 2);
}

// The node is the key and the generator gives only the name. Two root nodes of one generator
// therefore stay apart, and the number in "Branch 1" is counted up for the second.
TEST(TreeGeometryBatching, TwoHierarchyBatchesOfOneGeneratorGetNumberedNames)
{
    CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GroupingHierarchyLevel = 1;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.SetNodeHierarchy(&cBuilder);
    CGenerator* pGenerator = cBuilder.Generator("Branch 1");
    cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), pGenerator, &cBuilder.Grid(1, 1)));
    cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), pGenerator, &cBuilder.Grid(1, 1)));
    cGeometry.Batch();
    EXPECT_EQ(ChildNames(cGeometry.m_sRootBatch), (std::vector<std::string>{"Branch_1", "Branch_2"}));
}

// With default options there are no child batches. The root takes both chunks, 2 + 2 triangles,
// and its key is the node of the first chunk although the second has another node and generator.
TEST(TreeGeometryBatching, LevelZeroPutsEverythingInTheRootKeyedByTheFirstNode)
{
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    cGeometry.SetNodeHierarchy(&cBuilder);
    CNode* pFirst = cBuilder.Node();
    cGeometry.AddChunk(CGeometryBuilder::Chunk(pFirst, cBuilder.Generator("A"), &cBuilder.Grid(1, 1)));
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), cBuilder.Generator("B"), &cBuilder.Grid(1, 1)));
    cGeometry.Batch();
    EXPECT_TRUE(cGeometry.m_sRootBatch.m_vecChildren.empty());
    EXPECT_EQ(cGeometry.m_sRootBatch.m_pHierarchyKey, pFirst);
    EXPECT_EQ(cGeometry.m_sRootBatch.m_nTriangles, 4);
}

// In material grouping, a batch is named after its material without the file extension, then made
// unique: bark.png gives bark and bark.jpg gives bark_2. The first and third chunks share material
// 1 and so share a batch.
TEST(TreeGeometryBatching, MaterialAndGeometryTypeGrouping)
{
    CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.Grouping = SExportOptions::GROUPING_MATERIAL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.m_mapMaterials[1].m_strName = "bark.png";
    cGeometry.m_mapMaterials[2].m_strName = "bark.jpg";
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 1));
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 2));
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 1));
    // Unknown: grouped as material -1, whose record has no name.
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 77));
    cGeometry.Batch();
    EXPECT_EQ(ChildNames(cGeometry.m_sRootBatch), (std::vector<std::string>{"bark", "bark_2", ""}));
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren[0]->m_vecChunks.size(), 2u);

    SExportOptions sTypes;
    sTypes.Grouping = SExportOptions::GROUPING_GEOMETRY_TYPE;
    // Blends must be split into chunks of their own here. The split chunk is marked as a blend and
    // gets the Branches_Blend batch, which comes before Leaves because the chunk is stored right
    // after its main chunk.
    sTypes.IncludeVertexBlends = SExportOptions::VERTEX_BLENDS_SEPARATE;
    CTreeGeometry cByType(nullptr, sTypes);
    STreeGeometryChunk sChunk = CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1));
    sChunk.m_pBlendSkin = &cBuilder.Grid(1, 1);
    cByType.AddChunk(sChunk);
    cByType.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_LEAVES));
    cByType.Batch();
    EXPECT_EQ(ChildNames(cByType.m_sRootBatch),
              (std::vector<std::string>{"Branches", "Branches_Blend", "Leaves"}));
}

// Each chunk takes its level of detail from the GatherLod option at the moment of AddChunk. Batch
// then makes one child for each level from 0 to the highest one used.
TEST(TreeGeometryBatching, GameExportsMakeOneBatchPerLevelOfDetail)
{
    CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GameMode = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.m_sRootBatch.m_strName = "Tree";
    for (int nLod : {0, 2})
    {
        // The option is changed between the two calls, so the chunks land in levels 0 and 2.
        cGeometry.m_sOptions.GatherLod = nLod;
        cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1)));
    }
    cGeometry.Batch();
    EXPECT_EQ(ChildNames(cGeometry.m_sRootBatch), (std::vector<std::string>{"LOD0", "LOD1", "LOD2"}));
    // Level 1 received no chunk, yet its batch exists, so that a child's position equals its level
    // number.
    EXPECT_TRUE(cGeometry.m_sRootBatch.m_vecChildren[1]->m_vecChunks.empty());
    cGeometry.RecomputeBatchCount();
    // The count includes the root: 1 + 3 children.
    EXPECT_EQ(cGeometry.m_nBatchCounter, 4);

    cGeometry.Clear(true);
    // Without a root object, the level batch carries the root's name itself as a prefix. The name
    // "Tree" is still there because Clear leaves it alone.
    cGeometry.m_sOptions.FBXRootObject = SExportOptions::FBX_ROOT_NONE;
    // The loop left the option at 2. Without this reset, Batch would make LOD0 and LOD1 as empty
    // levels too.
    cGeometry.m_sOptions.GatherLod = 0;
    cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1)));
    cGeometry.Batch();
    EXPECT_EQ(ChildNames(cGeometry.m_sRootBatch), (std::vector<std::string>{"Tree_LOD0"}));
}

// Grouping uses the wind type derived from the geometry type and the mode. In this mode, fronds
// count as branches, so four chunks give three batches.
TEST(TreeGeometryBatching, WindGeometryTypeGroupingAndItsTable)
{
    CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.Grouping = SExportOptions::GROUPING_WIND_GEOMETRY_TYPE;
    CTreeGeometry cGeometry(nullptr, sOptions, nullptr, Dravolith::LEGACY_FAST);
    for (int eType : {GEOMETRY_BRANCHES, GEOMETRY_LEAVES, GEOMETRY_CAMERA_FACING_LEAVES, GEOMETRY_FRONDS})
        cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), eType));
    cGeometry.Batch();
    EXPECT_EQ(ChildNames(cGeometry.m_sRootBatch),
              (std::vector<std::string>{"Branches", "Leaves", "CameraFacingLeaves"}));
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren[1]->m_eWindGeometryType, WIND_GEOMETRY_LEAVES);

    STreeGeometryChunk sLeaf;
    sLeaf.m_eGeometryType = GEOMETRY_LEAVES;
    // Rows 0 and 1: leaves follow the smooth level-of-detail rule.
    EXPECT_EQ(cGeometry.ComputeWindGeometryType(sLeaf, 0), WIND_GEOMETRY_BRANCHES);
    // With three levels of detail, row 1 gives leaves their own wind type.
    // AtlasMaterialIgnoreSmoothLOD then takes it away again, and they fall back to the branch
    // type.
    cGeometry.m_nModelLodCount = 3;
    EXPECT_EQ(cGeometry.ComputeWindGeometryType(sLeaf, 1), WIND_GEOMETRY_LEAVES);
    cGeometry.m_sOptions.AtlasMaterialIgnoreSmoothLOD = true;
    EXPECT_EQ(cGeometry.ComputeWindGeometryType(sLeaf, 1), WIND_GEOMETRY_BRANCHES);
    STreeGeometryChunk sMesh;
    sMesh.m_eGeometryType = GEOMETRY_MESHES;
    // The row alone decides for a mesh: row 5 gives fronds and row 4 branches. WindRow, checked
    // below, supplies the row for a mode, for example 4 for LEGACY_BEST.
    EXPECT_EQ(cGeometry.ComputeWindGeometryType(sMesh, 5), WIND_GEOMETRY_FRONDS);
    EXPECT_EQ(cGeometry.ComputeWindGeometryType(sMesh, 4), WIND_GEOMETRY_BRANCHES);
    EXPECT_EQ(CTreeGeometry::WindRow(Dravolith::LEGACY_BEST), 4);
    EXPECT_EQ(CTreeGeometry::WindRow(Dravolith::VFX), 0);
}

// Each quad is judged by its two halves, (0, 1, 2) and (0, 2, 3). If both have an area it stays a
// quad, or becomes two triangles in a game export. If one is flat, the other remains as a
// triangle, and if both are flat, nothing is exported.
TEST(TreeGeometryBatching, DegenerateQuadsReduceOrDisappear)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bGame;
        std::vector<OrlVec3> m_vCorners;
        int m_nQuads;
        int m_nTriangles;
        std::vector<std::uint32_t> m_vFirstCorners;
    };
    const SCase aCases[] = {
        {"flat quad", false, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1, 0, {0, 1, 2, 3}},
        {"quad in a game export", true, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 2, {0, 1, 2}},
        {"a, b, c on a line", false, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, 0, 1, {0, 2, 3}},
        {"all on a line", false, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, 0, {}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pName);
        CGeometryBuilder cBuilder;
        CSkin& cSkin = cBuilder.Grid(1, 1, OrlVec3(0, 0, 0), true);
        for (int i = 0; i < 4; ++i)
            cSkin.GetVertices()[i].m_vecPosition = c.m_vCorners[static_cast<std::size_t>(i)];
        // The indices are rewritten so that the corners go round in the order of the table,
        // whatever order the grid used.
        cSkin.CopyQuadIndices({0, 1, 2, 3}, true);
        SExportOptions sOptions;
        sOptions.GameMode = c.m_bGame;
        CTreeGeometry cGeometry(nullptr, sOptions);
        cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin));
        cGeometry.Batch();
        // A game export places the polygons in its level-of-detail child, other exports in the
        // root at level 0.
        const STreeGeometryBatch& sBatch =
            c.m_bGame ? *cGeometry.m_sRootBatch.m_vecChildren.at(0) : cGeometry.m_sRootBatch;
        EXPECT_EQ(sBatch.m_nQuads, c.m_nQuads);
        EXPECT_EQ(sBatch.m_nTriangles, c.m_nTriangles);
        EXPECT_EQ(sBatch.m_nPolygons, c.m_nQuads + c.m_nTriangles);
        // at() throws if material 1 has no entry. Even when its only quad disappears, the entry is
        // expected to exist with an empty list.
        const std::vector<STreeGeometryBatch::SPolygon>& vPolygons = sBatch.m_mapPolygons.at(1);
        if (c.m_vFirstCorners.empty())
        {
            EXPECT_TRUE(vPolygons.empty());
            continue;
        }
        ASSERT_FALSE(vPolygons.empty());
        for (std::size_t k = 0; k < c.m_vFirstCorners.size(); ++k)
        {
            // Exported vertices are numbered anew, so the corners are compared by position and not
            // by their index in the skin.
            const std::uint32_t uiVertex = vPolygons[0].m_auiVertices[k];
            EXPECT_EQ(sBatch.m_vecVertices[uiVertex].Position(), c.m_vCorners[c.m_vFirstCorners[k]]) << k;
        }
    }
}

// Corners within one chunk share exported vertices, but chunks do not share with each other even
// when they use the same skin. The result is 2 * 9 = 18 vertices and 2 * 8 = 16 triangles.
TEST(TreeGeometryBatching, SharedSkinVerticesAreExportedOncePerChunkAndPass)
{
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    CSkin& cSkin = cBuilder.Grid(2, 2); // 9 vertices, 8 triangles
    STreeGeometryChunk sChunk = CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin);
    cGeometry.AddChunk(sChunk);
    cGeometry.AddChunk(sChunk);
    cGeometry.Batch();
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecVertices.size(), 18u);
    EXPECT_EQ(cGeometry.m_sRootBatch.m_nTriangles, 16);
}

TEST(TreeGeometryBatching, ChunksMergedOnTheTeamKeepTheOrderOfOneAtATime)
{
    // Sixteen ranges of one quad skin with three materials, a skin of degenerate triangles first and a
    // second grid last, all in the root batch: vertices follow the chunks and, within a chunk, the first
    // corner naming them; polygons append to their material's list in chunk order; the pivot is the
    // anchor of the first chunk that brings polygons. The same on one thread and on sixteen.
    struct SExpected
    {
        std::vector<OrlVec3> m_vPositions;
        std::map<std::uint32_t, std::vector<std::uint32_t>> m_mapCorners;
    };
    // Builds the whole model anew for one thread count and returns a text dump of the batch tree.
    // The fatal ASSERT macros need a function returning void, so the checks here use EXPECT and
    // ADD_FAILURE and guard their own accesses.
    auto fnRun = [](int nThreads, SExpected& sExpected) -> std::string
    {
        omp_set_num_threads(nThreads);
        CGeometryBuilder cBuilder;
        CTreeGeometry cGeometry;
        CSkin& cFlat = cBuilder.Grid(1, 1, OrlVec3(0.0f, 0.0f, 0.0f));
        // Both triangles repeat a corner and are dropped. The offset of 7 in x would show up in
        // the pivot if this chunk were taken for the first one with polygons.
        cFlat.CopyIndices({0, 1, 1, 2, 2, 2});
        cFlat.SetPositionOffset(OrlVec3(7.0f, 0.0f, 0.0f), false);
        // The grid has 64 quads and so 256 quad indices, which the loop divides into sixteen
        // ranges of 16, or four quads each.
        CSkin& cQuads = cBuilder.Grid(8, 8, OrlVec3(0.0f, 0.0f, 1.0f), true);
        cQuads.SetPositionOffset(OrlVec3(0.0f, 3.0f, 0.0f), false);
        CSkin& cLast = cBuilder.Grid(3, 2, OrlVec3(20.0f, 0.0f, 0.0f));
        cLast.SetPositionOffset(OrlVec3(0.0f, 0.0f, 9.0f), false);
        std::vector<CNode*> vNodes = {cBuilder.Node(), cBuilder.Node(), cBuilder.Node()};
        cGeometry.AddChunk(CGeometryBuilder::Chunk(vNodes[0], nullptr, &cFlat));
        sExpected = SExpected();
        const unsigned int* pQuads = cQuads.GetQuadIndices();
        for (int k = 0; k < 16; ++k)
        {
            // Backwards through the skin, so that ranges name vertices out of skin order.
            const int nFirst = (15 - k) * 16;
            STreeGeometryChunk sChunk =
                CGeometryBuilder::Chunk(vNodes[static_cast<std::size_t>(k % 3)], nullptr, &cQuads);
            // The materials go 1, 2, 3, 1 and so on. Neighbouring chunks thus feed different
            // lists, and a merge in the wrong order would change the corners of at least one of
            // them.
            sChunk.m_nMaterial = 1 + k % 3;
            sChunk.m_nFirstQuadIndex = nFirst;
            sChunk.m_nEndQuadIndex = nFirst + 16;
            cGeometry.AddChunk(sChunk);
            // A new map for each chunk makes a vertex on the border of two ranges count once in
            // each, as the export does.
            std::map<unsigned int, std::uint32_t> mapSeen;
            for (int c = nFirst; c < nFirst + 16; ++c)
            {
                const unsigned int uiSkin = pQuads[c];
                auto it = mapSeen.find(uiSkin);
                if (it == mapSeen.end())
                {
                    it = mapSeen.emplace(uiSkin, static_cast<std::uint32_t>(sExpected.m_vPositions.size()))
                             .first;
                    sExpected.m_vPositions.push_back(cQuads.GetVertices()[uiSkin].m_vecPosition);
                }
                sExpected.m_mapCorners[static_cast<std::uint32_t>(sChunk.m_nMaterial)].push_back(it->second);
            }
        }
        cGeometry.AddChunk(CGeometryBuilder::Chunk(vNodes[1], nullptr, &cLast, GEOMETRY_BRANCHES, 2));
        cGeometry.Batch();
        const STreeGeometryBatch& B = cGeometry.m_sRootBatch;
        // The pivot is the position offset of the quad skin. The flat skin came first but brought
        // no polygons, and the last grid came too late.
        EXPECT_EQ(B.m_vecPivot, OrlVec3(0.0f, 3.0f, 0.0f)) << nThreads;
        EXPECT_EQ(B.m_nQuads, 64) << nThreads;
        EXPECT_EQ(B.m_nTriangles, 12) << nThreads;
        EXPECT_EQ(B.m_nPolygons, 76) << nThreads;
        // The last grid has 4 * 3 = 12 vertices, all used by its triangles. The flat skin adds
        // none.
        EXPECT_EQ(B.m_vecVertices.size(), sExpected.m_vPositions.size() + 12u) << nThreads;
        // Both sizes limit the loop, so a wrong vertex count is reported by the check above
        // instead of causing a read past the end.
        for (std::size_t i = 0; i < sExpected.m_vPositions.size() && i < B.m_vecVertices.size(); ++i)
            EXPECT_EQ(B.m_vecVertices[i].Position(), sExpected.m_vPositions[i]) << i;
        for (const auto& entry : sExpected.m_mapCorners)
        {
            const auto it = B.m_mapPolygons.find(entry.first);
            if (it == B.m_mapPolygons.end())
            {
                ADD_FAILURE() << "no polygons of material " << entry.first;
                continue;
            }
            std::vector<std::uint32_t> vCorners;
            for (const STreeGeometryBatch::SPolygon& sPolygon : it->second)
            {
                // Material 2 belongs to chunks 1, 4, 7, 10 and 13: 20 quads with 80 corners. At 80
                // the comparison is complete, and the triangles that follow have no fourth corner.
                if (entry.first == 2 && vCorners.size() == entry.second.size())
                    break; // the last grid's triangles follow the quads of material 2
                vCorners.insert(vCorners.end(), sPolygon.m_auiVertices, sPolygon.m_auiVertices + 4);
            }
            EXPECT_EQ(vCorners, entry.second) << entry.first << " on " << nThreads;
        }
        // The last grid's triangles name the twelve vertices after the quads', from the first on.
        const std::vector<STreeGeometryBatch::SPolygon>& vSecond = B.m_mapPolygons.at(2);
        // 80 / 4 = 20 quads plus 12 triangles make 32 polygons.
        EXPECT_EQ(vSecond.size(), sExpected.m_mapCorners[2].size() / 4 + 12u);
        if (vSecond.size() >= 12u)
        {
            EXPECT_EQ(vSecond[vSecond.size() - 12].m_auiVertices[0], sExpected.m_vPositions.size());
            // A triangle is stored in the same four-corner record as a quad, with c_uiNone in the
            // last place.
            EXPECT_EQ(vSecond.back().m_auiVertices[3], STreeGeometryBatch::c_uiNone);
        }
        std::string strDump;
        dvtest::DumpBatchTree(B, strDump);
        return strDump;
    };
    const int nDefault = omp_get_max_threads();
    SExpected sOne;
    SExpected sSixteen;
    const std::string strOne = fnRun(1, sOne);
    const std::string strSixteen = fnRun(16, sSixteen);
    omp_set_num_threads(nDefault);
    // The comparison is made inside EXPECT_TRUE, so a failure does not print both dumps in full.
    EXPECT_TRUE(strOne == strSixteen);
}

// One bad corner costs only its own polygon. The grid has four vertices, so corner 40 names
// nothing, and the second triangle is dropped with one warning while the first is exported.
TEST(TreeGeometryBatching, APolygonWithACornerPastTheSkinIsDroppedWithAMessage)
{
    // The application object is shared between tests, and messages left by an earlier one would
    // spoil the count below.
    dvtest::SysApp().Clear();
    CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    CSkin& cSkin = cBuilder.Grid(1, 1);
    cSkin.CopyIndices({0, 1, 2, 0, 2, 40});
    cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin));
    cGeometry.Batch();
    EXPECT_EQ(cGeometry.m_sRootBatch.m_nTriangles, 1);
    // Only the corners 0, 1 and 2 of the good triangle are exported: the dropped polygon leaves no
    // vertices behind.
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecVertices.size(), 3u);
    ASSERT_EQ(dvtest::SysApp().Messages().size(), 1u);
    EXPECT_NE(dvtest::SysApp().Messages()[0].find("<warning>"), std::string::npos);
}

// The vertex data is the same for both modes, but the sixteen wind values are arranged
// differently. Each source component has its own number, so a value in the wrong slot can be
// traced to where it came from.
TEST(TreeGeometryBatching, VertexValuesAndTheWindBlockByMode)
{
    CGeometryBuilder cBuilder;
    CSkin& cSkin = cBuilder.Grid(1, 1);
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        CSkinVertex& v = cSkin.GetVertices()[i];
        for (int k = 0; k < 12; ++k)
            v.m_sWindData.m_afData[k] = static_cast<float>(k + 1);
        v.m_fWindExtraX = 13.0f;
        v.m_fWindExtraY = 14.0f;
        v.m_fWindExtraZ = 15.0f;
        v.m_fBinormalW = 16.0f;
        v.m_fLodValue = 1.5f;
        v.m_aucColor[0] = 255;
        v.m_aucColor[1] = 51;
        v.m_aucColor[2] = 0;
        cSkin.GetExtras()[i].m_uiBoneID = 7;
    }
    CTreeGeometry cVfx(nullptr, SExportOptions(), nullptr, Dravolith::VFX);
    STreeGeometryChunk sChunk = CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin);
    sChunk.m_vecTexCoordOffset = OrlVec2(1.0f, 0.0f);
    cVfx.AddChunk(sChunk);
    cVfx.Batch();
    const SExportVertex& v = cVfx.m_sRootBatch.m_vecVertices.at(0);
    // The twelve wind values are four triples. VFX stores the x of all four first (1, 4, 7, 10),
    // then their y, then their z, and the four extra components 13 to 16 at the end.
    const float afVfx[16] = {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, 13, 14, 15, 16};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(v.m_afWind[k], afVfx[k]) << k;
    EXPECT_EQ(v.m_fVertexAlpha, 1.0f);
    // Colour bytes become fractions of 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(v.m_vecVertexColor.y, 0.2f);
    EXPECT_EQ(v.m_nBoneId, 7u);
    // The chunk's texture offset of (1, 0) is added to the vertex's own coordinate during the
    // merge.
    EXPECT_FLOAT_EQ(v.m_vecTexCoord.x, 1.0f);

    // The same chunk and skin can be batched again because releasing of skins is not switched on,
    // so the first Batch left the vertices in place.
    CTreeGeometry cSdk(nullptr, SExportOptions(), nullptr, Dravolith::SDK);
    cSdk.AddChunk(sChunk);
    cSdk.Batch();
    const SExportVertex& s = cSdk.m_sRootBatch.m_vecVertices.at(0);
    // Branch 1 position, weight; branch 2 position, weight; ripple.
    EXPECT_EQ(s.m_afWind[0], 1.0f);
    EXPECT_EQ(s.m_afWind[6], 4.0f);
    EXPECT_EQ(s.m_afWind[7], 5.0f);
    EXPECT_EQ(s.m_afWind[13], 8.0f);
    EXPECT_EQ(s.m_afWind[14], 13.0f);
    // The ninth value holds a direction packed in one float. It is unpacked to three slots, 3 to
    // 5, which moves the weight from the fourth value to slot 6.
    const OrlVec3 vecDirection = UnpackNormalizedFloat(9.0f);
    EXPECT_EQ(s.m_afWind[3], vecDirection.x);
    EXPECT_EQ(s.m_afWind[5], vecDirection.z);

    // A packed zero does not unpack to a zero vector: each component becomes -1 before
    // normalizing, which gives -1 / sqrt(3), about -0.57735.
    const OrlVec3 vecZero = UnpackNormalizedFloat(0.0f);
    EXPECT_NEAR(vecZero.x, -0.57735f, 1e-4f);
    EXPECT_NEAR(vecZero.y, -0.57735f, 1e-4f);
    EXPECT_NEAR(vecZero.z, -0.57735f, 1e-4f);
}

// With leaf references on, a leaf chunk adds one entry under its material instead of vertices and
// polygons. A branch chunk with a spine exports its mesh as usual and adds its samples to
// m_vecSpine.
TEST(TreeGeometryBatching, LeafReferencesAndSpines)
{
    CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.IncludeLeafReferences = true;
    sOptions.IncludeBranchSpines = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.m_mapMaterials[3].m_strName = "leaf.png";
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_LEAVES, 3));
    STreeGeometryChunk sBranch = CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1));
    sBranch.m_pSpine = &cBuilder.Spine(3);
    cGeometry.AddChunk(sBranch);
    cGeometry.Batch();
    const STreeGeometryBatch& sRoot = cGeometry.m_sRootBatch;
    EXPECT_EQ(sRoot.m_nLeafReferences, 1);
    EXPECT_EQ(sRoot.m_mapLeafReferences.at(3).size(), 1u);
    // Only the branch's vertices.
    EXPECT_EQ(sRoot.m_vecVertices.size(), 4u);
    ASSERT_EQ(sRoot.m_vecSpine.size(), 3u);
    const float* pSample = sRoot.m_vecSpine[2].m_afValues;
    EXPECT_EQ(pSample[2], 2.0f);
    EXPECT_FLOAT_EQ(pSample[6], 1.0f / 3.0f);
    // x of the four triples, then y: wind values 0, 3, 6, 9 then 1, 4, ...
    EXPECT_EQ(pSample[7], 1.0f);
    EXPECT_EQ(pSample[8], 4.0f);
    // Slots 7 to 10 hold the four x values, so the y values start at 11. The results 1, 4 and 2
    // are those of elements 0, 3 and 1 when element k holds k + 1.
    EXPECT_EQ(pSample[11], 2.0f);
}

// The generator itself is the key, not its name: two generators both called "Branch 1" give two
// batches, and the names are not made unique. Chunks without a generator go to a batch named
// UNKNOWN.
TEST(TreeGeometryBatching, GeneratorGroupingKeysBatchesByGenerator)
{
    CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.Grouping = SExportOptions::GROUPING_GENERATOR;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.SetNodeHierarchy(&cBuilder);
    CGenerator* pFirst = cBuilder.Generator("Branch 1");
    CGenerator* pSecond = cBuilder.Generator("Branch 1");
    // A braced list in a range-based for needs a single element type, so the null pointer is cast
    // to match the others.
    for (CGenerator* pGenerator : {pFirst, pSecond, pFirst, static_cast<CGenerator*>(nullptr)})
        cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), pGenerator, &cBuilder.Grid(1, 1)));
    cGeometry.Batch();
    // Generator batches keep the generator's name as it is.
    EXPECT_EQ(ChildNames(cGeometry.m_sRootBatch),
              (std::vector<std::string>{"Branch 1", "Branch 1", "UNKNOWN"}));
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren[0]->m_vecChunks.size(), 2u);
    // Keyed by generator ordinals in gather order, not by addresses.
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren[0]->m_uiGroupKey, 1u);
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren[1]->m_uiGroupKey, 2u);
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren[2]->m_uiGroupKey, 0u);
}

// Each of the three spare components holds a packed direction. The exported block contains it
// twice, once as the packed float and once unpacked to three values.
TEST(TreeGeometryBatching, LegacyModesUnpackTheSpareComponents)
{
    CGeometryBuilder cBuilder;
    CSkin& cSkin = cBuilder.Grid(1, 1);
    // Each direction lies on a different axis, so its single 1 identifies it after unpacking: y of
    // the block from 4 is slot 5, x of the block from 10 is slot 10, and z of the block from 13 is
    // slot 15.
    const OrlVec3 vecZ(0.0f, 1.0f, 0.0f);
    const OrlVec3 vecW(1.0f, 0.0f, 0.0f);
    const OrlVec3 vecA(0.0f, 0.0f, 1.0f);
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        CSkinVertex& v = cSkin.GetVertices()[i];
        for (int k = 0; k < 4; ++k)
            v.m_sWindData.m_afData[k] = static_cast<float>(k + 1);
        v.m_fWindExtraX = PackNormalizedFloat(vecZ);
        v.m_fWindExtraY = PackNormalizedFloat(vecW);
        v.m_fWindExtraZ = PackNormalizedFloat(vecA);
    }
    CTreeGeometry cGeometry(nullptr, SExportOptions(), nullptr, Dravolith::LEGACY_BEST);
    cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cSkin));
    cGeometry.Batch();
    const float* w = cGeometry.m_sRootBatch.m_vecVertices.at(0).m_afWind;
    EXPECT_EQ(w[0], 1.0f);
    EXPECT_EQ(w[3], 4.0f);
    // Packing loses precision, so unpacked values are compared with a tolerance. The packed floats
    // are copied unchanged and must match exactly.
    EXPECT_NEAR(w[5], 1.0f, 0.02f);             // unpacked texture z
    EXPECT_EQ(w[7], PackNormalizedFloat(vecA)); // anchor w as it is
    EXPECT_EQ(w[8], PackNormalizedFloat(vecW)); // texture w as it is
    EXPECT_EQ(w[9], PackNormalizedFloat(vecZ)); // texture z as it is
    EXPECT_NEAR(w[10], 1.0f, 0.02f);            // unpacked texture w
    EXPECT_NEAR(w[15], 1.0f, 0.02f);            // unpacked anchor w
}

// In a game export, polygons and leaf references are filed under the remapped material, and the
// original number no longer appears as a key.
TEST(TreeGeometryBatching, GameExportsRemapAtlasedMaterials)
{
    CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.IncludeLeafReferences = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.m_mapMaterials[3].m_strName = "leaf.png";
    cGeometry.m_mapMaterials[4].m_strName = "bark.png";
    cGeometry.m_mapAtlasedMaterials = {{3, false}, {4, false}};
    // Chunks without a material, or with one that has no record, are drawn into the atlas too.
    cGeometry.m_mapMaterialRemap = {{3, 40}, {4, 41}, {-1, 42}, {7, 43}};
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_LEAVES, 3));
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 4));
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, -1));
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_LEAVES, 7));
    cGeometry.Batch();
    const STreeGeometryBatch& sLod = *cGeometry.m_sRootBatch.m_vecChildren.at(0);
    EXPECT_EQ(sLod.m_mapLeafReferences.count(40), 1u);
    // Material 7 has no record, yet it is looked up in the remap under its own number and becomes
    // 43. It is not first turned into -1, which would have given 42.
    EXPECT_EQ(sLod.m_mapLeafReferences.count(43), 1u);
    EXPECT_EQ(sLod.m_mapPolygons.count(41), 1u);
    EXPECT_EQ(sLod.m_mapPolygons.count(42), 1u);
    EXPECT_EQ(sLod.m_mapPolygons.count(4), 0u);
    // Polygon keys are unsigned, so the absence of material -1 has to be checked with the
    // converted value.
    EXPECT_EQ(sLod.m_mapPolygons.count(static_cast<std::uint32_t>(-1)), 0u);
}

TEST(TreeGeometryBatching, ReleasingTheSkinsMergesTheSameBatchesAndEmptiesOnlyTheMergedSkins)
{
    // A model of many chunks (so that the merge runs in several waves), one skin handed over by the
    // first chunk and again by the last (it must last until its last wave), a blend skin, and a leaf
    // skin that leaf references keep, also where a branch chunk merges it. Batched and preprocessed with
    // and without releasing, the batch trees are the same; with it, every merged skin is empty and the
    // others keep their vertices.
    struct SCase
    {
        const char* m_pName;
        bool m_bGame;
        int m_nGrouping;
        bool m_bLeafReferences;
    };
    const SCase aCases[] = {
        {"hierarchy", false, SExportOptions::GROUPING_HIERARCHY, false},
        {"game, quads split", true, SExportOptions::GROUPING_HIERARCHY, false},
        {"generators", false, SExportOptions::GROUPING_GENERATOR, false},
        {"leaf references", false, SExportOptions::GROUPING_HIERARCHY, true},
    };
    // Owns the builder and thus the skins. It is declared before the geometry that points to them,
    // so it is destroyed after it.
    struct SModel
    {
        CGeometryBuilder m_cBuilder;
        CSkin* m_pShared = nullptr;
        CSkin* m_pBlend = nullptr;
        CSkin* m_pLeaf = nullptr;
    };
    // Makes the same calls in the same order for each model, so two separately built models can be
    // compared by their dumps.
    const auto fnBuild = [](SModel& sModel, CTreeGeometry& cGeometry)
    {
        CGeometryBuilder& cBuilder = sModel.m_cBuilder;
        sModel.m_pShared = &cBuilder.Grid(4, 4, OrlVec3(-5.0f, 0.0f, 0.0f), true);
        sModel.m_pBlend = &cBuilder.Grid(2, 1, OrlVec3(-9.0f, 0.0f, 0.0f));
        sModel.m_pLeaf = &cBuilder.Grid(1, 1, OrlVec3(0.0f, -3.0f, 0.0f));
        CGenerator* pGenerator = cBuilder.Generator("Shared");
        STreeGeometryChunk sFirst = CGeometryBuilder::Chunk(cBuilder.Node(), pGenerator, sModel.m_pShared);
        sFirst.m_pBlendSkin = sModel.m_pBlend;
        sFirst.m_nBlendMaterial = 2;
        cGeometry.AddChunk(sFirst);
        cGeometry.AddChunk(
            CGeometryBuilder::Chunk(cBuilder.Node(), pGenerator, sModel.m_pLeaf, GEOMETRY_LEAVES, 3));
        dvtest::MakeCompiledModel(cBuilder, cGeometry, 20000);
        // Here a branch chunk uses the leaf skin, so its polygons are merged from it. Even then
        // the skin has to survive if leaf references point to it.
        cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), pGenerator, sModel.m_pLeaf));
        STreeGeometryChunk sLast = CGeometryBuilder::Chunk(cBuilder.Node(), pGenerator, sModel.m_pShared);
        // The last chunk starts after the first four quads and still needs the vertices of the
        // skin that the first chunk used. Emptying the skin after its first use would lose these
        // polygons.
        sLast.m_nFirstQuadIndex = 16;
        cGeometry.AddChunk(sLast);
    };
    // Batch comes first, because the preprocessing walks the tree that it builds. The batch and
    // polygon counters start from zero for the walk.
    const auto fnCompile = [](CTreeGeometry& cGeometry)
    {
        cGeometry.Batch();
        cGeometry.m_nBatchCounter = 0;
        cGeometry.m_nPolygonTotal = 0;
        cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
        std::string strDump;
        dvtest::DumpBatchTree(cGeometry.m_sRootBatch, strDump);
        return strDump;
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pName);
        SExportOptions sOptions;
        sOptions.GameMode = c.m_bGame;
        sOptions.Grouping = c.m_nGrouping;
        sOptions.IncludeLeafReferences = c.m_bLeafReferences;
        SModel sKept;
        CTreeGeometry cKept(nullptr, sOptions);
        fnBuild(sKept, cKept);
        // The releasing run needs a model of its own: it empties its skins, and the other run has
        // to read the same input in full.
        SModel sReleased;
        CTreeGeometry cReleased(nullptr, sOptions);
        fnBuild(sReleased, cReleased);
        // Releasing is switched on before Batch, since the skins are emptied while they are
        // merged.
        cReleased.SetReleasesSkins(true);
        const std::string strKept = fnCompile(cKept);
        const std::string strReleased = fnCompile(cReleased);
        // Makes sure that a tree was built, as two empty dumps would also be equal.
        EXPECT_GT(cReleased.m_sRootBatch.CountBatches(), 0);
        EXPECT_TRUE(strKept == strReleased);

        for (const CSkin* pSkin : {sKept.m_pShared, sKept.m_pBlend, sKept.m_pLeaf})
            EXPECT_GT(pSkin->GetNumVertices(), 0u);
        EXPECT_EQ(sReleased.m_pShared->GetNumVertices(), 0u);
        EXPECT_EQ(sReleased.m_pShared->GetNumQuadIndices(), 0u);
        EXPECT_EQ(sReleased.m_pBlend->GetNumVertices(), 0u);
        EXPECT_EQ(sReleased.m_pBlend->GetNumIndices(), 0u);
        // With leaf references the leaf skin must remain. Without them it is merged like the
        // others and emptied.
        EXPECT_EQ(sReleased.m_pLeaf->GetNumVertices() > 0u, c.m_bLeafReferences);
        // What is kept is decided by skin and not by chunk: a branch chunk that uses a leaf's skin
        // must find it still filled.
        std::set<const CSkin*> setReferenced;
        for (const STreeGeometryChunk& sChunk : cReleased.GetChunks())
            if (c.m_bLeafReferences && sChunk.m_eGeometryType == GEOMETRY_LEAVES)
                setReferenced.insert(sChunk.m_pSkin);
        for (const STreeGeometryChunk& sChunk : cReleased.GetChunks())
            EXPECT_EQ(sChunk.m_pSkin->GetNumVertices() > 0u, setReferenced.count(sChunk.m_pSkin) != 0)
                << sChunk.m_eGeometryType;
    }
}
