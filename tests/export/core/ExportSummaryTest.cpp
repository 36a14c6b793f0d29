/*
 * Compares the text summary of an export with literal expected text, building up from one indented
 * line to a batch block, a file section and several files in a row. The early tests fill summary
 * records by hand, so the layout is checked without geometry. The later ones run a small grid
 * through material preprocessing and export preparation, then check the record made from it and
 * the frame count and batching that preparation leaves in the geometry. A further test checks the
 * usage fields summed from model statistics. The comparisons are exact, so a changed tab, blank
 * line or thousands separator fails them.
 */
#include "export/core/CExportSummary.h"

#include "export/core/CTreeGeometryExporter.h"
#include "geometry/CTreeGeometry.h"

#include "model/tree/SModelStats.h"

#include "tests/support/TempDir.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Makes a batch without sub-batches. The map goes from material id to polygon count, and its
// number of entries is what the summary prints as draw calls. Nothing ties the group counts to
// uiPolygons, so a caller has to pass numbers that agree.
SExportSummaryBatch Batch(const std::string& strName, std::uint32_t uiVertices, std::uint32_t uiPolygons,
                          std::map<unsigned int, std::uint32_t> mapGroups = {})
{
    SExportSummaryBatch sBatch;
    sBatch.m_strName = strName;
    sBatch.m_uiVertices = uiVertices;
    sBatch.m_uiPolygons = uiPolygons;
    sBatch.m_mapPolygonsByMaterial = std::move(mapGroups);
    return sBatch;
}

// Resolves links and relative parts as the expected texture lines need, since a temporary
// directory may itself be reached through a link. Qt gives an empty string for a file that does
// not exist, so the files must be written before this is called.
std::string Canonical(const std::string& strPath)
{
    return QFileInfo(QString::fromStdString(strPath)).canonicalFilePath().toStdString();
}
} // namespace

// One tab is added per level and one newline after the text. A negative level counts as none, and
// text that brings its own newline, such as the closing brace, therefore leaves a blank line
// behind it.
TEST(ExportSummary, SummaryStringIndentsByLevel)
{
    std::string strText;
    AddSummaryString("top", strText, 0);
    AddSummaryString("below", strText, -2);
    AddSummaryString("deep", strText, 3);
    AddSummaryString("}\n", strText, 1);
    EXPECT_EQ(strText, "top\nbelow\n\t\t\tdeep\n\t}\n\n");
}

TEST(ExportSummary, BatchBlockShowsCountsGroupsAndSubBatches)
{
    SExportSummaryBatch sLod = Batch("LOD0", 0, 0);
    // The groups are given as 3 then 1 but expected as 1 then 3, because std::map orders them by
    // id. The two groups add up to the 2,000 polygons of the batch.
    sLod.m_vSubBatches.push_back(Batch("Trunk", 1234567, 2000, {{3, 1500}, {1, 500}}));
    sLod.m_vSubBatches.push_back(Batch("Leaves", 8, 4, {{7, 4}}));

    std::string strText;
    int nLevel = 2;
    BatchSummaryRecursive(sLod, strText, nLevel);
    // The sub-batches are written one level deeper, so the level has to be back at 2 afterwards or
    // the next sibling would be indented wrongly.
    EXPECT_EQ(nLevel, 2);
    // A batch without vertices (a grouping batch) shows no counts.
    EXPECT_EQ(strText, "\t\tLOD0\n"
                       "\t\t{\n"
                       "\t\t\t\n"
                       "\t\t\tTrunk\n"
                       "\t\t\t{\n"
                       "\t\t\t\tVertices: 1,234,567\n"
                       "\t\t\t\tPolygons: 2,000\n"
                       "\t\t\t\tDraw calls: 2\n"
                       "\t\t\t\t\tMaterialID 1 - 500 polygons\n"
                       "\t\t\t\t\tMaterialID 3 - 1,500 polygons\n"
                       "\t\t\t}\n\n"
                       "\t\t\tLeaves\n"
                       "\t\t\t{\n"
                       "\t\t\t\tVertices: 8\n"
                       "\t\t\t\tPolygons: 4\n"
                       "\t\t\t\tDraw calls: 1\n"
                       "\t\t\t\t\tMaterialID 7 - 4 polygons\n"
                       "\t\t\t}\n\n"
                       "\t\t}\n\n");
}

TEST(ExportSummary, FileSectionListsTexturesByMaterialThenSizeAndTheOtherCounts)
{
    dvtest::TempDir cDir;
    // The content is no image. The summary needs the files only to exist, so that their paths
    // resolve; sizes and formats come from the records below.
    const std::string strBarkSmall = cDir.WriteFile("bark_1024.png", "x");
    const std::string strBarkLarge = cDir.WriteFile("bark_2048.png", "x");
    const std::string strLeaf = cDir.WriteFile("leaf.png", "x");

    SExportSummaryFile sFile;
    sFile.m_strPath = "/out/tree.fbx";
    sFile.m_vTopBatches.push_back(Batch("LOD0", 3, 1, {{2, 1}}));
    // The order is mixed on purpose: material 5 comes before 2, and the 2048 texture before the
    // 1024 one. The expected text has 2, 5, 9, with the smaller texture first inside material 2.
    sFile.m_vTextures = {
        {5, strLeaf, "DDS (DXT5)", 512, 512},
        {2, strBarkLarge, "DDS (DXT1)", 2048, 2048},
        {2, strBarkSmall, "PNG", 1024, 1024},
        // A texture that no longer exists shows an empty path line.
        {9, cDir.File("gone.png"), "PNG", 16, 16},
    };
    // Material 9 has a texture but no name here, so its heading ends after the dash and the space.
    sFile.m_mapMaterialNames = {{2, "Bark"}, {5, "Leaves"}};
    sFile.m_uiBones = 1234;
    sFile.m_uiCollisionObjects = 2;

    // The export path is printed just as given, while texture paths go through Canonical. Each run
    // of adjacent literals joins first, and the std::string in between makes the plus signs work.
    const std::string strExpected = "/out/tree.fbx\n"
                                    "{\n"
                                    "\tGeometry\n"
                                    "\t{\n"
                                    "\t\tLOD0\n"
                                    "\t\t{\n"
                                    "\t\t\tVertices: 3\n"
                                    "\t\t\tPolygons: 1\n"
                                    "\t\t\tDraw calls: 1\n"
                                    "\t\t\t\tMaterialID 2 - 1 polygons\n"
                                    "\t\t}\n\n"
                                    "\t}\n\n"
                                    "\tMaterials\n"
                                    "\t{\n"
                                    "\t\tID 2 - Bark\n"
                                    "\t\t{\n"
                                    "\t\t\t" +
                                    Canonical(strBarkSmall) +
                                    "\n"
                                    "\t\t\t\t1024x1024\n"
                                    "\t\t\t\tPNG\n"
                                    "\t\t\t" +
                                    Canonical(strBarkLarge) +
                                    "\n"
                                    "\t\t\t\t2048x2048\n"
                                    "\t\t\t\tDDS (DXT1)\n"
                                    "\t\t}\n\n"
                                    "\t\tID 5 - Leaves\n"
                                    "\t\t{\n"
                                    "\t\t\t" +
                                    Canonical(strLeaf) +
                                    "\n"
                                    "\t\t\t\t512x512\n"
                                    "\t\t\t\tDDS (DXT5)\n"
                                    "\t\t}\n\n"
                                    "\t\tID 9 - \n"
                                    "\t\t{\n"
                                    "\t\t\t\n"
                                    "\t\t\t\t16x16\n"
                                    "\t\t\t\tPNG\n"
                                    "\t\t}\n\n"
                                    "\t}\n\n"
                                    "\tOther\n"
                                    "\t{\n"
                                    "\t\tBones: 1,234\n"
                                    "\t\tCollision objects: 2\n"
                                    "\t}\n\n"
                                    "}\n\n";
    EXPECT_EQ(BuildExportSummary({sFile}), strExpected);
}

TEST(ExportSummary, ExportWithoutTexturesShowsAnEmptyMaterialsBlockAndFilesFollowEachOther)
{
    SExportSummaryFile sFirst;
    sFirst.m_strPath = "/out/a.obj";
    SExportSummaryFile sSecond;
    sSecond.m_strPath = "/out/b.obj";

    const std::string strText = BuildExportSummary({sFirst, sSecond});
    // Empty blocks keep their braces and the counts show 0. The same text serves both files, which
    // shows that no state such as the indentation level carries over from the first to the second.
    const std::string strOne =
        "{\n\tGeometry\n\t{\n\t}\n\n\tMaterials\n\t{\n\t}\n\n\tOther\n\t{\n\t\tBones: 0\n"
        "\t\tCollision objects: 0\n\t}\n\n}\n\n";
    EXPECT_EQ(strText, "/out/a.obj\n" + strOne + "/out/b.obj\n" + strOne);
}

TEST(ExportSummary, UsageFieldsSumThePolygonKindsAndKeepOtherEntries)
{
    SModelStats sStats;
    // Kinds that count have distinct powers of two, so a sum tells which kinds went into it: 1 + 2
    // + 4 + 8 + 16 = 31 for the branches. The larger round values and 9999 belong to kinds that
    // must not appear in any sum.
    const unsigned int auiPolygons[SModelStats::c_nNumStages] = {
        1,    2,    1000, 4,    8,    16,   32,   64,   128,  256,  512,
        1024, 2000, 3000, 4000, 2048, 5000, 6000, 7000, 4096, 9000, 9999};
    for (int i = 0; i < SModelStats::c_nNumStages; ++i)
    {
        sStats.m_auiPolygons[i] = auiPolygons[i];
    }
    sStats.m_uiBones = 12;

    // One foreign entry has to survive, and one stale entry has to be overwritten by the new bone
    // count.
    std::map<std::string, std::string> mapUsage = {{"Grouping", "LOD"}, {"BoneCount", "old"}};
    FillExportUsageData(sStats, mapUsage);
    const std::map<std::string, std::string> mapExpected = {
        {"Grouping", "LOD"},         {"TreeID", "Not available"},
        {"BoneCount", "12"},         {"PolyCountBranches", "31"}, // kinds 0, 1, 3, 4, 5
        {"PolyCountFronds", "32"},                                // kind 6
        {"PolyCountLeaves", "5056"},                              // kinds 7, 8, 9, 10, 19
        {"PolyCountZones", "3072"},                               // kinds 11, 15
    };
    EXPECT_EQ(mapUsage, mapExpected);
}

namespace
{
// Adds a batch's own vertices to those of its whole subtree. The total is right only while a
// parent does not repeat the counts of its sub-batches.
std::uint32_t SummedVertices(const SExportSummaryBatch& sBatch)
{
    std::uint32_t uiSum = sBatch.m_uiVertices;
    for (const SExportSummaryBatch& sSub : sBatch.m_vSubBatches)
    {
        uiSum += SummedVertices(sSub);
    }
    return uiSum;
}

// Sums the material groups instead of m_uiPolygons, so the test also notices triangles that were
// assigned to no material.
std::uint32_t SummedPolygons(const SExportSummaryBatch& sBatch)
{
    std::uint32_t uiSum = 0;
    for (const auto& group : sBatch.m_mapPolygonsByMaterial)
    {
        uiSum += group.second;
    }
    for (const SExportSummaryBatch& sSub : sBatch.m_vSubBatches)
    {
        uiSum += SummedPolygons(sSub);
    }
    return uiSum;
}
} // namespace

TEST(ExportSummary, ExportedGeometryGivesItsBatchTreeMaterialsAndCounts)
{
    // The geometry is handed pointers to the builder, so the builder is declared first and thus
    // destroyed last.
    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    cGeometry.SetNodeHierarchy(&cBuilder);
    CGenerator* pTrunk = cBuilder.Generator("Trunk");
    cGeometry.AddChunk(
        dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), pTrunk, &cBuilder.Grid(3, 3), GEOMETRY_BRANCHES, 4));
    cGeometry.AddCollisionObject(STreeGeometryCollision());
    // Material preprocessing and preparation come before the summary record is made, which reads
    // the material names and batches from the geometry.
    cGeometry.PreProcessMaterials(nullptr);
    CTreeGeometryExporter::PrepareForExport(cGeometry);

    const SExportSummaryFile sFile = MakeExportSummaryFile(cGeometry, "/out/tree.fbx");
    EXPECT_EQ(sFile.m_strPath, "/out/tree.fbx");
    ASSERT_FALSE(sFile.m_vTopBatches.empty());
    std::uint32_t uiVertices = 0;
    std::uint32_t uiPolygons = 0;
    for (const SExportSummaryBatch& sTop : sFile.m_vTopBatches)
    {
        uiVertices += SummedVertices(sTop);
        uiPolygons += SummedPolygons(sTop);
    }
    // A 3 by 3 grid: 16 corners, 18 triangles, all of material 4.
    EXPECT_EQ(uiVertices, 16u);
    // Each of the 3 x 3 cells gives two triangles, hence 18; the corners are 4 x 4 = 16, so shared
    // corners are counted once.
    EXPECT_EQ(uiPolygons, 18u);
    EXPECT_EQ(sFile.m_mapMaterialNames.count(4), 1u);
    EXPECT_EQ(sFile.m_uiCollisionObjects, 1u);
    EXPECT_NE(BuildExportSummary({sFile}).find("MaterialID 4 - 18 polygons"), std::string::npos)
        << BuildExportSummary({sFile});
}

TEST(ExportSummary, PreparationBatchesOnlyWhatIsExportedAndCountsFrames)
{
    // Each row gives two options, then the expected frame count and whether batches are expected.
    const struct
    {
        bool m_bGeometry;
        bool m_bWind;
        int m_nFrames;
        bool m_bBatched;
    } aCases[] = {
        {true, false, 1, true},
        // Animation length 2 s at 12 frames per second.
        {true, true, 24, true},
        // Nothing that batches read is exported.
        {false, false, 1, false},
    };
    for (const auto& sCase : aCases)
    {
        dvtest::CGeometryBuilder cBuilder;
        SExportOptions sOptions;
        sOptions.Include3dGeometry = sCase.m_bGeometry;
        sOptions.AnimationWind = sCase.m_bWind;
        // Length and rate are set in every case, so the frame count of 1 in the first and last
        // shows that the wind option decides: 2 x 12 = 24 applies only with wind.
        sOptions.AnimationLength = 2.0f;
        sOptions.AnimationFPS = 12.0f;
        CTreeGeometry cGeometry(nullptr, sOptions);
        cGeometry.SetNodeHierarchy(&cBuilder);
        cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), cBuilder.Generator("Trunk"),
                                                           &cBuilder.Grid(1, 1)));
        CTreeGeometryExporter::PrepareForExport(cGeometry);
        EXPECT_EQ(cGeometry.m_nFrameCount, sCase.m_nFrames);
        // The root batch's polygon count serves as the sign that batching ran, since the grid in
        // the chunk is not empty.
        EXPECT_EQ(cGeometry.m_sRootBatch.m_nPolygons > 0, sCase.m_bBatched);
    }
}
