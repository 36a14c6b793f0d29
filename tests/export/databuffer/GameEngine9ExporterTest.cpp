/*
 * Exports small tree geometries built in memory to dv9 files, reads them back and checks the
 * result by each item's position in the root table. Control usually runs from a test through
 * ExportFixture or Export into the exporter registered for the file's extension, then back through
 * the reader into a tree of SItem. Some tests register an exporter of their own, or call BuildFile
 * directly on a geometry that an earlier export has prepared. The exporter registry, the message
 * list and executable path of dvtest::SysApp() and the OpenMP thread count outlive a test, so
 * tests that change them set them again.
 */
#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/databuffer/CGameEngine9Exporter.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/export/databuffer/DataBufferFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/readers/GameEngine9Schema.h"
#include "tests/support/readers/SdkSchema.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Cancels the export at its nth question (from 1).
class CCancellingExporter : public CTreeGeometryGameExporter9
{
public:
    // The count starts at 1: with nCancelAt 1 the first question is already answered with yes.
    explicit CCancellingExporter(int nCancelAt) : m_nCancelAt(nCancelAt) {}
    // Mutable because IsCancelled() is const, and public so that a test can read after the export
    // how far it got.
    mutable int m_nAsked = 0;

protected:
    // The answer stays true from the nth question on, so an exporter that asks again on its way
    // out still sees the cancel. With nCancelAt 3 the answers are no, no, yes, yes. The counter is
    // a plain int and relies on questions not being asked by several threads at once.
    bool IsCancelled() const override { return ++m_nAsked >= m_nCancelAt; }

private:
    int m_nCancelAt;
};

// GoogleTest makes a new object of this class for each test, so the builder and the temporary
// folder start fresh, while the exporter registry is shared by the whole process.
class GameEngine9ExportTest : public testing::Test
{
protected:
    GameEngine9ExportTest() { RegisterExporters(); }
    // Registers again because a test may have put the address of a local exporter into the
    // registry, which must not be used after that object is gone.
    ~GameEngine9ExportTest() override { RegisterExporters(); }

    // Fields not set here keep their defaults, and tests change more of them on the returned copy.
    // The underscores in the packing name are deliberate: the first test expects them to be
    // missing from the file.
    static SExportOptions Options(int nGroupingLod)
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = nGroupingLod;
        sOptions.TexturePacking = "__Std";
        return sOptions;
    }

    // Exports the fixture (or the given geometry) and reads the file back; false when the export failed.
    bool Export(CTreeGeometry& cGeometry, dvreaders::SItem& sRoot,
                std::vector<unsigned char>* pBytes = nullptr, const std::string& strTarget = "tree.dv9")
    {
        // Messages of an earlier export would otherwise satisfy a later check for a message.
        dvtest::SysApp().Clear();
        // The extension of the target picks the exporter. On failure sRoot and pBytes are left as
        // they were.
        if (!CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File(strTarget)))
            return false;
        const std::string strFile = dvtest::ReadFile(m_cDir.File(strTarget));
        const std::vector<unsigned char> vBytes(strFile.begin(), strFile.end());
        // Copied before the file is parsed, so the caller has the bytes even when the reader
        // rejects them.
        if (pBytes != nullptr)
            *pBytes = vBytes;
        std::string strError;
        // An unreadable file fails the test but does not stop it, and the method still returns
        // true: the result tells whether the export succeeded, not whether the file could be
        // parsed.
        EXPECT_TRUE(dvreaders::ReadGameEngine9File(vBytes, sRoot, strError)) << strError;
        return true;
    }

    // Each call fills a new geometry, because an export changes the one it is given. Tests that
    // need to alter the geometry first, or look at it afterwards, call Export() themselves.
    bool ExportFixture(const SExportOptions& sOptions, dvreaders::SItem& sRoot,
                       std::vector<unsigned char>* pBytes = nullptr)
    {
        CTreeGeometry cGeometry(nullptr, sOptions);
        dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
        return Export(cGeometry, sRoot, pBytes);
    }

    // Geometries are given a pointer to this builder, so it has to outlive them. As a member it
    // does, since they are locals of the tests or of ExportFixture().
    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};

// Root items used here: 5 holds the levels, 6 the billboard, 7 the objects, 10 the materials, 12
// the packing name and 20 the bones. Inside a level, item 0 is the vertices, 1 the indices and 2
// the draw calls. The other tests rely on the same positions.
TEST_F(GameEngine9ExportTest, AllLevelsWithTheirMaterialsAndObjects)
{
    dvreaders::SItem sRoot;
    ASSERT_TRUE(ExportFixture(Options(SExportOptions::GROUPING_LOD_ALL), sRoot))
        << testing::PrintToString(dvtest::SysApp().Messages());
    // Fatal on purpose: the lines below index up to item 20, which exists only if there are 21
    // items.
    ASSERT_EQ(sRoot.m_vItems.size(), 21u);
    EXPECT_EQ(sRoot.m_vItems[0].m_uiValue, 9u);
    EXPECT_EQ(sRoot.m_vItems[1].m_uiValue, 5u);
    EXPECT_EQ(sRoot.m_vItems[12].m_strValue, "Std") << "leading underscores are dropped";
    // No billboard level: 0, 0, 0.
    const dvreaders::SItem& sBillboard = sRoot.m_vItems[6];
    EXPECT_FALSE(sBillboard.m_vItems[0].m_bValue);
    EXPECT_FALSE(sBillboard.m_vItems[1].m_bValue);
    EXPECT_EQ(sBillboard.m_vItems[2].m_uiValue, 0u);
    const dvreaders::SItem& sMaterials = sRoot.m_vItems[10];
    ASSERT_EQ(sMaterials.m_vItems.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(sMaterials.m_vItems[0].m_vItems[0].m_strValue.rfind("Bark", 0), 0u);
    EXPECT_FALSE(sMaterials.m_vItems[0].m_vItems[3].m_bValue);
    EXPECT_EQ(sRoot.m_vItems[7].m_vItems.size(), 1u);
    EXPECT_EQ(sRoot.m_vItems[7].m_vItems[0].m_vItems[3].m_strValue, "trunk");
    EXPECT_EQ(sRoot.m_vItems[7].m_vItems[0].m_vItems[2].m_fValue, 0.25f);
    const auto vBones = dvreaders::GameEngine9Bones(sRoot.m_vItems[20]);
    ASSERT_EQ(vBones.size(), 1u);
    EXPECT_EQ(vBones[0].m_uiId, 4u);

    ASSERT_EQ(sRoot.m_vItems[5].m_vItems.size(), 2u);
    for (std::uint32_t nLod = 0; nLod < 2; ++nLod)
    {
        SCOPED_TRACE(nLod);
        const dvreaders::SItem& sLod = sRoot.m_vItems[5].m_vItems[nLod];
        // Two grids of 1 + nLod by 1 cells: 2 (2 + nLod) vertices and 2 (1 + nLod) triangles each.
        const std::uint32_t uiVertices = 2 * 2 * (2 + nLod);
        // Level 0 gives 8 vertices and 12 indices, level 1 gives 12 vertices and 24 indices.
        const std::uint32_t uiIndices = 2 * 3 * 2 * (1 + nLod);
        EXPECT_EQ(sLod.m_vItems[0].m_uiCount, uiVertices);
        const std::vector<std::uint32_t> vIndices = dvreaders::GameEngine9Indices(sLod.m_vItems[1]);
        ASSERT_EQ(vIndices.size(), uiIndices);
        // Indices count from the first vertex of the level, not of the batch, so the limit is the
        // vertex count of both grids together.
        for (std::uint32_t uiIndex : vIndices)
            EXPECT_LT(uiIndex, uiVertices);
        const auto vCalls = dvreaders::GameEngine9DrawCalls(sLod.m_vItems[2]);
        ASSERT_EQ(vCalls.size(), 2u);
        EXPECT_EQ(vCalls[0].m_uiMaterial, 0u);
        EXPECT_EQ(vCalls[1].m_uiMaterial, 1u);
        EXPECT_EQ(vCalls[0].m_uiFirstIndex, 0u);
        // In level 0 each grid has 2 triangles, so the first call covers indices 0 to 5 and the
        // second starts at 6.
        EXPECT_EQ(vCalls[1].m_uiFirstIndex, vCalls[0].m_uiIndexCount) << "the ranges follow each other";
        EXPECT_EQ(vCalls[0].m_uiIndexCount + vCalls[1].m_uiIndexCount, uiIndices);
        EXPECT_EQ(vCalls[0].m_uiFacingLeaves, 0);
        // The fixture is flat: every wind cell is finite.
        for (const auto& v : dvreaders::GameEngine9Vertices(sLod.m_vItems[0]))
        {
            EXPECT_TRUE(std::isfinite(v.m_fWindBranch1Pos));
            EXPECT_TRUE(std::isfinite(v.m_fWindBranch2Pos));
        }
    }
}

TEST_F(GameEngine9ExportTest, HighestOnlyWritesAndKeepsTheFirstLevel)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_HIGHEST_ONLY));
    dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(cGeometry, sRoot));
    ASSERT_EQ(sRoot.m_vItems[5].m_vItems.size(), 1u);
    // Two grids of 2 triangles with 3 corners each: the index count of level 0 in the test above.
    EXPECT_EQ(sRoot.m_vItems[5].m_vItems[0].m_vItems[1].m_uiCount, 12u);
    // The children of the root batch are the levels. The export removes the lower level from the
    // geometry itself, not just from the file, so this object can no longer serve for an export of
    // all levels.
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren.size(), 1u);
}

TEST_F(GameEngine9ExportTest, BillboardLevelsFailAndKeepTheOlderFile)
{
    // The billboard images are drawn through OpenGL, which these tests have no display for.
    for (int nGroupingLod :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        // Written anew in each round, so that both modes have an older file to lose.
        m_cDir.WriteFile("tree.dv9", "older");
        dvreaders::SItem sRoot;
        EXPECT_FALSE(ExportFixture(Options(nGroupingLod), sRoot));
        EXPECT_TRUE(dvtest::SysApp().Contains(c_pszNoDisplayMessage));
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.dv9")), "older");
    }
}

TEST_F(GameEngine9ExportTest, DrawCallsOfUnexportedMaterialsPointToTheFirst)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
    // Billboard materials are not exported without the billboard level.
    cGeometry.m_mapMaterials[1].m_strName = "Tree_Billboard_Mat";
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(cGeometry, sRoot));
    // The leaf material moves up to place 0, so a draw call has to store a place in this list and
    // not the material's id.
    ASSERT_EQ(sRoot.m_vItems[10].m_vItems.size(), 1u);
    EXPECT_EQ(sRoot.m_vItems[10].m_vItems[0].m_vItems[0].m_strValue.rfind("Leaf", 0), 0u);
    const auto vCalls = dvreaders::GameEngine9DrawCalls(sRoot.m_vItems[5].m_vItems[0].m_vItems[2]);
    ASSERT_EQ(vCalls.size(), 2u);
    // Both calls hold 0 for different reasons: the first has no exported material and falls back
    // to the first entry, the second really uses the entry at place 0.
    EXPECT_EQ(vCalls[0].m_uiMaterial, 0u) << "the billboard material was not exported";
    EXPECT_EQ(vCalls[1].m_uiMaterial, 0u);
}

TEST_F(GameEngine9ExportTest, FacingLeavesMarkTheirBatchAndQuadsKeepEveryCorner)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    // The geometry is put together by hand here, with one leaf grid of 2 by 1 cells, so that no
    // other kind of batch is in the level.
    cGeometry.SetNodeHierarchy(&m_cBuilder);
    cGeometry.m_mapMaterials[1].m_nId = 1;
    cGeometry.m_mapMaterials[1].m_strName = "Leaf";
    cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
        m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(2, 1, OrlVec3(0.0f, 0.0f, 0.0f), true),
        GEOMETRY_CAMERA_FACING_LEAVES, 1));
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(cGeometry, sRoot)) << testing::PrintToString(dvtest::SysApp().Messages());
    const dvreaders::SItem& sLod = sRoot.m_vItems[5].m_vItems[0];
    const auto vCalls = dvreaders::GameEngine9DrawCalls(sLod.m_vItems[2]);
    // Without this check the loop below would pass on a level with no draw calls.
    ASSERT_FALSE(vCalls.empty());
    for (const auto& sCall : vCalls)
        EXPECT_EQ(sCall.m_uiFacingLeaves, 1);
    for (const auto& v : dvreaders::GameEngine9Vertices(sLod.m_vItems[0]))
        EXPECT_EQ(v.m_uiFacingLeaf, 1);
    // Every vertex is used by some triangle.
    std::vector<bool> vUsed(sLod.m_vItems[0].m_uiCount, false);
    // at() throws on an index beyond the vertex count, which fails the test instead of writing
    // outside the vector.
    for (std::uint32_t uiIndex : dvreaders::GameEngine9Indices(sLod.m_vItems[1]))
        vUsed.at(uiIndex) = true;
    // A vertex without a triangle would mean that a corner of a quad was lost on the way into the
    // index list.
    for (std::size_t i = 0; i < vUsed.size(); ++i)
        EXPECT_TRUE(vUsed[i]) << i;
}

// The indices of a level in batch order (depth first), each counted from its batch's first vertex in the
// level: a triangle's three corners, a quad's two triangles over the diagonal from corner 0. Quads are
// counted in nQuads.
void ExpectedIndices(const STreeGeometryBatch& sBatch, std::uint32_t& uiBase,
                     std::vector<std::uint32_t>& vIndices, int& nQuads)
{
    // Follows the map's own iteration order, so the file is expected to list a batch's polygons in
    // that order too.
    for (const auto& entry : sBatch.m_mapPolygons)
        for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
        {
            const std::uint32_t* v = sPolygon.m_auiVertices;
            for (std::uint32_t uiCorner : {v[0], v[1], v[2]})
                vIndices.push_back(uiBase + uiCorner);
            // A quad with corners 0, 1, 2, 3 and a base of 8 gives 8, 9, 10 above and 8, 10, 11
            // here.
            if (!sPolygon.IsTriangle())
            {
                ++nQuads;
                for (std::uint32_t uiCorner : {v[0], v[2], v[3]})
                    vIndices.push_back(uiBase + uiCorner);
            }
        }
    // The base moves past this batch's vertices before the children are visited. It is a
    // reference, so a second child also starts after everything below the first: a parent and two
    // children of 4 vertices each start at 0, 4 and 8.
    uiBase += static_cast<std::uint32_t>(sBatch.m_vecVertices.size());
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        ExpectedIndices(*pChild, uiBase, vIndices, nQuads);
}

// A level whose last batch holds a quad among its triangles and a copy of itself below it (game batching
// splits quads, so both are made after the geometry is prepared): the copy's indices follow the batch's,
// and each quad is two triangles.
TEST_F(GameEngine9ExportTest, IndicesFollowTheBatchesAndAQuadIsTwoTriangles)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
    dvreaders::SItem sRoot;
    // This export is run for its effect on cGeometry, which keeps the prepared batches that are
    // edited below.
    ASSERT_TRUE(Export(cGeometry, sRoot)) << testing::PrintToString(dvtest::SysApp().Messages());
    ASSERT_FALSE(cGeometry.m_sRootBatch.m_vecChildren.empty());
    STreeGeometryBatch& sLevel = *cGeometry.m_sRootBatch.m_vecChildren[0];
    // Walks depth first and lets each later find replace the earlier one, so it returns the last
    // batch in file order that has polygons, or null if there is none. It is a std::function
    // because the lambda has to call itself by name.
    std::function<STreeGeometryBatch*(STreeGeometryBatch&)> fnLast = [&](STreeGeometryBatch& sBatch)
    {
        STreeGeometryBatch* pFound = sBatch.m_mapPolygons.empty() ? nullptr : &sBatch;
        for (STreeGeometryBatch* pChild : sBatch.m_vecChildren)
            if (STreeGeometryBatch* pChildFound = fnLast(*pChild))
                pFound = pChildFound;
        return pFound;
    };
    STreeGeometryBatch* pBatch = fnLast(sLevel);
    ASSERT_NE(pBatch, nullptr);
    STreeGeometryBatch::SPolygon& sPolygon = pBatch->m_mapPolygons.begin()->second.front();
    // A fourth corner turns the batch's first triangle into a quad. Both values stay in range, one
    // repeating corner 0 and the other naming the batch's last vertex. The odd shape does not
    // matter, since just the indices are compared.
    sPolygon.m_auiPoints[3] = sPolygon.m_auiPoints[0];
    sPolygon.m_auiVertices[3] = static_cast<std::uint32_t>(pBatch->m_vecVertices.size() - 1);
    // A copy of the batch below it, whose indices then count from the level's vertex after the batch's.
    STreeGeometryBatch* pCopy = new STreeGeometryBatch;
    // The fields are copied one by one and the child list is left empty, so the walk over the
    // batches ends at the copy.
    pCopy->m_vecVertices = pBatch->m_vecVertices;
    pCopy->m_mapPolygons = pBatch->m_mapPolygons;
    pCopy->m_boxExtents = pBatch->m_boxExtents;
    pBatch->m_vecChildren.push_back(pCopy);

    std::vector<std::uint32_t> vExpected;
    std::uint32_t uiBase = 0;
    int nQuads = 0;
    ExpectedIndices(sLevel, uiBase, vExpected, nQuads);
    // One quad in the batch and one in its copy. Any other count means that the edit above did not
    // make a quad, and the comparison would not test the split.
    ASSERT_EQ(nQuads, 2);

    CTreeGeometryGameExporter9 cExporter;
    std::vector<unsigned char> vBytes;
    // Called directly, because a full export would batch the geometry again and split the quad
    // before the index code sees it.
    ASSERT_TRUE(cExporter.BuildFile(cGeometry, m_cDir.File("quad.dv9"), vBytes));
    dvreaders::SItem sQuadRoot;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadGameEngine9File(vBytes, sQuadRoot, strError)) << strError;
    EXPECT_EQ(dvreaders::GameEngine9Indices(sQuadRoot.m_vItems[5].m_vItems[0].m_vItems[1]), vExpected);
}

TEST_F(GameEngine9ExportTest, ZeroScaleAndEmptyModelsWriteNothingThatIsNotFinite)
{
    // Two separate cases: scale 0 with the full fixture, and scale 1 with a geometry that gets a
    // node hierarchy but no chunks.
    for (float fScale : {0.0f, 1.0f})
    {
        SCOPED_TRACE(fScale);
        SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL);
        sOptions.TransformScale = fScale;
        CTreeGeometry cGeometry(nullptr, sOptions);
        if (fScale != 0.0f)
            cGeometry.SetNodeHierarchy(&m_cBuilder);
        else
            dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
        dvreaders::SItem sRoot;
        ASSERT_TRUE(Export(cGeometry, sRoot)) << testing::PrintToString(dvtest::SysApp().Messages());
        std::vector<float> vBounds(6);
        // Six floats of 4 bytes. They are copied out because a byte buffer need not be aligned for
        // floats.
        std::memcpy(vBounds.data(), sRoot.m_vItems[2].m_vBytes.data(), 24);
        for (float fValue : vBounds)
            EXPECT_EQ(fValue, 0.0f) << "no extent, or an extent scaled to nothing";
        for (const dvreaders::SItem& sLod : sRoot.m_vItems[5].m_vItems)
        {
            const std::vector<unsigned char>& vBytes = sLod.m_vItems[0].m_vBytes;
            for (std::size_t i = 0; i + 4 <= vBytes.size(); i += 4)
            {
                // The vertex layout repeats every 144 bytes, and its last 8 bytes are not read as
                // floats, as their bits could look like a NaN. Offsets 136 and 140 are skipped,
                // and 144 starts the next vertex.
                if (i % 144 >= 136)
                    continue;
                float fValue = 0.0f;
                std::memcpy(&fValue, vBytes.data() + i, 4);
                EXPECT_TRUE(std::isfinite(fValue)) << i;
            }
        }
    }
}

TEST_F(GameEngine9ExportTest, CancelOrFailureLeavesTheOlderFile)
{
    // Before the materials, while they are packed, while the extents are measured, in the level loop.
    for (int nCancelAt : {1, 2, 3, 4, 5, 6, 7, 8})
    {
        SCOPED_TRACE(nCancelAt);
        m_cDir.WriteFile("tree.dv9", "older");
        CCancellingExporter cExporter(nCancelAt);
        // The registry now points to a local of this loop round, so the standard exporters must be
        // registered again before the round ends.
        CTreeGeometryExporter::Register("dv9", &cExporter);
        dvreaders::SItem sRoot;
        EXPECT_FALSE(ExportFixture(Options(SExportOptions::GROUPING_LOD_ALL), sRoot));
        // The export stops at the first cancel (its caller may ask once more on the way out).
        EXPECT_GE(cExporter.m_nAsked, nCancelAt);
        EXPECT_LE(cExporter.m_nAsked, nCancelAt + 1);
        RegisterExporters();
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.dv9")), "older");
        // The one entry left in the folder is tree.dv9 itself.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_cDir.Path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "no temporary file stays";
    }
    // An output path that is a folder fails with a message.
    std::filesystem::create_directory(m_cDir.File("folder.dv9"));
    // This case comes after the loop because the extra folder would raise the entry count checked
    // there to two.
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
    dvreaders::SItem sRoot;
    EXPECT_FALSE(Export(cGeometry, sRoot, nullptr, "folder.dv9"));
    EXPECT_FALSE(dvtest::SysApp().Messages().empty());
}

TEST_F(GameEngine9ExportTest, RepeatedExportsAndThreadCountsWriteTheSameBytes)
{
    std::vector<unsigned char> vOne;
    std::vector<unsigned char> vSixteen;
    std::vector<unsigned char> vAgain;
    dvreaders::SItem sRoot;
    // One thread gives the reference. The second export shows whether the bytes depend on the
    // thread count, the third whether they change between runs with the same count.
    omp_set_num_threads(1);
    ASSERT_TRUE(ExportFixture(Options(SExportOptions::GROUPING_LOD_ALL), sRoot, &vOne));
    omp_set_num_threads(16);
    ASSERT_TRUE(ExportFixture(Options(SExportOptions::GROUPING_LOD_ALL), sRoot, &vSixteen));
    ASSERT_TRUE(ExportFixture(Options(SExportOptions::GROUPING_LOD_ALL), sRoot, &vAgain));
    // The setting stays in force after the test, so it goes back to one thread per processor.
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(vOne, vSixteen);
    EXPECT_EQ(vSixteen, vAgain);
}
} // namespace

namespace
{
// The fixture exported as an SDK file whose vertex program writes position, normal and texture
// coordinates as floats, beside the game-engine-9 file: both describe the same corners.
TEST_F(GameEngine9ExportTest, PositionsNormalsAndUVsAgreeWithTheSdkFile)
{
    // The packing folders stand beside bin, which is set as the executable path below, so that the
    // exporter finds these files instead of installed ones.
    std::filesystem::create_directories(m_cDir.File("bin"));
    std::filesystem::create_directories(m_cDir.File("texture_packing"));
    std::filesystem::create_directories(m_cDir.File("vertex_packing"));
    m_cDir.WriteFile("texture_packing/Packer.xml", "<DravolithTexturePacker Shader=\"none.fx\"/>");
    m_cDir.WriteFile("vertex_packing/Floats.xml",
                     "<DravolithVertexPacker Program=\"Floats.lua\"><Stream Name=\"main\">"
                     "<Attribute Type=\"float\" Count=\"3\"/><Attribute Type=\"float\" Count=\"3\"/>"
                     "<Attribute Type=\"float\" Count=\"2\"/></Stream></DravolithVertexPacker>");
    // Attributes are numbered from 1 in the order of the stream: position, normal, texture
    // coordinates. The position is written as anchor plus offset, so the game file's two fields
    // have to be added before they are compared.
    m_cDir.WriteFile("vertex_packing/Floats.lua",
                     "for i = 1, 3 do set_attribute(1, i, in_anchor[i] + in_offset[i]) end\n"
                     "for i = 1, 3 do set_attribute(2, i, in_normal[i]) end\n"
                     "for i = 1, 2 do set_attribute(3, i, in_texcoord[i]) end\n");
    dvtest::SysApp().SetExePath(m_cDir.File("bin"));
    // The destructor also runs when an ASSERT leaves the test early, so the path into the
    // temporary folder does not leak into other tests.
    struct SExePath
    {
        ~SExePath() { dvtest::SysApp().SetExePath(std::string()); }
    } sRestore;

    SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL);
    sOptions.TexturePacking = "Packer";
    sOptions.SDKVertexPacking = "Floats";
    // The swap and the scale are switched on so that the two exporters must also agree on the
    // transform.
    sOptions.TransformSwapYZ = true;
    sOptions.TransformScale = 2.0f;
    dvreaders::SItem sSdk;
    {
        CTreeGeometry cGeometry(nullptr, sOptions);
        dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(m_cDir.File("bin"));
        ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File("tree.dvsdk")))
            << testing::PrintToString(dvtest::SysApp().Messages());
        const std::string strFile = dvtest::ReadFile(m_cDir.File("tree.dvsdk"));
        std::string strError;
        ASSERT_TRUE(dvreaders::ReadSdkFile(std::vector<unsigned char>(strFile.begin(), strFile.end()), sSdk,
                                           strError))
            << strError;
    }
    dvreaders::SItem sRoot;
    {
        // A second geometry filled the same way, since the SDK export may have changed the first.
        CTreeGeometry cGeometry(nullptr, sOptions);
        dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
        ASSERT_TRUE(Export(cGeometry, sRoot));
    }

    ASSERT_EQ(sSdk.m_vItems[40].m_vItems.size(), sRoot.m_vItems[5].m_vItems.size());
    for (std::size_t nLod = 0; nLod < sRoot.m_vItems[5].m_vItems.size(); ++nLod)
    {
        SCOPED_TRACE(nLod);
        const dvreaders::SItem& sLod = sRoot.m_vItems[5].m_vItems[nLod];
        const auto vVertices = dvreaders::GameEngine9Vertices(sLod.m_vItems[0]);
        const auto vIndices = dvreaders::GameEngine9Indices(sLod.m_vItems[1]);
        // The SDK level: one stream of 8 floats, 16-bit indices, draw calls by material in the same order.
        const dvreaders::SItem& sData = sSdk.m_vItems[40].m_vItems[nLod];
        const dvreaders::SItem& sBlock = sData.m_vItems[0].m_vItems[0].m_vItems[1];
        // 3 + 3 + 2 floats of 4 bytes make 32, which the offset computed below depends on.
        ASSERT_EQ(sBlock.m_uiStride, 32u);
        const dvreaders::SItem& sSdkIndices = sData.m_vItems[1];
        ASSERT_EQ(sSdkIndices.m_uiCount, vIndices.size());
        ASSERT_EQ(sSdkIndices.m_uiStride, 2u);
        // Goes corner by corner through the two index lists, because the files may number their
        // vertices differently and still describe the same corners.
        for (std::size_t c = 0; c < vIndices.size(); ++c)
        {
            std::uint16_t uiSdk = 0;
            std::memcpy(&uiSdk, sSdkIndices.m_vBytes.data() + 2 * c, 2);
            float afSdk[8];
            std::memcpy(afSdk, sBlock.m_vBytes.data() + 32u * uiSdk, sizeof(afSdk));
            const dvreaders::SGameEngine9Vertex& v = vVertices.at(vIndices[c]);
            for (int i = 0; i < 3; ++i)
            {
                // Compared exactly, without a tolerance. In afSdk, 0 to 2 are the position, 3 to 5
                // the normal, and 6 and 7 the texture coordinates.
                EXPECT_EQ(afSdk[i], v.m_afAnchor[i] + v.m_afOffset[i]) << c << " " << i;
                EXPECT_EQ(afSdk[3 + i], v.m_afNormal[i]) << c << " " << i;
            }
            EXPECT_EQ(afSdk[6], v.m_afTexcoord[0]) << c;
            EXPECT_EQ(afSdk[7], v.m_afTexcoord[1]) << c;
        }
    }
}
} // namespace

namespace
{
// A model with two information keys, the fixture's wind configuration and a current strength, exported
// with a scale of 2.
TEST_F(GameEngine9ExportTest, TreeInformationAndWindComeFromTheModel)
{
    CTreeModel cModel;
    auto* pStart = dynamic_cast<CStartNode*>(cModel.GetStartNode());
    ASSERT_NE(pStart, nullptr);
    pStart->m_mapTreeInfo["Species"] = "Oak";
    // Added second although it sorts first, so that the check below can tell key order from the
    // order of insertion.
    pStart->m_mapTreeInfo["Author"] = "Tests";
    // Kept as a local copy, so that the file is compared with the values put in and not with the
    // model's state after the export.
    const Dravolith::CWindStateMgr::SConfigSdk c = dvtest::DistinctWindConfig();
    cModel.m_cWindStateMgr.GetConfigSdk() = c;
    cModel.m_cWindStateMgr.ForceStrength(0.625f);
    SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL);
    sOptions.TransformScale = 2.0f;
    sOptions.TransformConvertUnit = 3;
    sOptions.TransformSwapYZ = true;
    CTreeGeometry cGeometry(&cModel, sOptions);
    dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(cGeometry, sRoot)) << testing::PrintToString(dvtest::SysApp().Messages());

    const dvreaders::SItem& sInfo = sRoot.m_vItems[3];
    EXPECT_EQ(sInfo.m_vItems[0].m_uiValue, 1u);
    EXPECT_FLOAT_EQ(sInfo.m_vItems[1].m_fValue, 0.01f) << "unit 3 - 1: centimetres";
    ASSERT_EQ(sInfo.m_vItems[5].m_vItems.size(), 2u);
    EXPECT_EQ(sInfo.m_vItems[5].m_vItems[0].m_vItems[0].m_strValue, "Author") << "in key order";
    EXPECT_EQ(sInfo.m_vItems[5].m_vItems[1].m_vItems[1].m_strValue, "Oak");

    const dvreaders::SItem& sWind = sRoot.m_vItems[15];
    EXPECT_EQ(sWind.m_vItems[0].m_vItems[15].m_fValue, 0.625f);
    EXPECT_EQ(sWind.m_vItems[0].m_vItems[5].m_fValue, c.m_sCommon.GustFrequency);
    // The effective scale: 2 with the unit conversion.
    EXPECT_EQ(sWind.m_vItems[2].m_vItems[0].m_vFloats[7], c.m_asLevels[1].Bend[7] * cGeometry.GetScale());
    // With a scale of 1 the check above could not tell a scaled value from an unscaled one.
    EXPECT_NE(cGeometry.GetScale(), 1.0f);
    // Speeds take a fixed factor of 0.1 and not the geometry's scale, while the independence below
    // is written unchanged.
    EXPECT_EQ(sWind.m_vItems[2].m_vItems[2].m_vFloats[7], c.m_asLevels[1].Speed[7] * 0.1f);
    EXPECT_EQ(sWind.m_vItems[2].m_vItems[5].m_fValue, c.m_asLevels[1].Independence);
    EXPECT_EQ(sWind.m_vItems[4].m_vItems[4].m_fValue, c.m_sRipple.Shimmer);
    // The bounds are in export space: y and z swapped and doubled, so the flat fixture is flat in y.
    float afBounds[6];
    std::memcpy(afBounds, sRoot.m_vItems[2].m_vBytes.data(), sizeof(afBounds));
    // The six values are the minimum x, y, z and then the maximum, so 1 and 4 are the two y values
    // and 2 and 5 the two z values.
    EXPECT_EQ(afBounds[1], afBounds[4]);
    EXPECT_GT(afBounds[5] - afBounds[2], 0.0f);
}
} // namespace

namespace
{
// The reader's dump of the fixture's file, against the committed one (DV_UPDATE_GOLDEN=1 writes it anew).
TEST_F(GameEngine9ExportTest, FixtureDumpMatchesTheGoldenFile)
{
    SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL);
    sOptions.TransformSwapYZ = true;
    dvreaders::SItem sRoot;
    ASSERT_TRUE(ExportFixture(sOptions, sRoot));
    const std::string strDump = dvreaders::DumpGameEngine9(sRoot);
    const std::string strGolden = std::string(DV_SDK_TEST_DATA) + "/game_engine9_fixture_dump.txt";
    // It is enough that the variable is set, whatever its value. The temporary stream closes at
    // the end of its statement, so the comparison below already reads the new file.
    if (std::getenv("DV_UPDATE_GOLDEN") != nullptr)
        std::ofstream(strGolden, std::ios::binary) << strDump;
    EXPECT_EQ(strDump, dvtest::ReadFile(strGolden));
}
} // namespace
