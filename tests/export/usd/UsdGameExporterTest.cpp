// The game variant of the USD exporter: levels of detail by GroupingLod, one still pass without spines
// or velocities, RGBA colours, per-batch progress, materials and the game material file beside the
// stage. Every stage is read by the strict text reader (and loaded by the independent loader where it is
// installed); the material file by pugixml.

#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/usd/CUsdExporter.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UsdStageLoader.h"
#include "tests/support/UsdTextReader.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <omp.h>
#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A game exporter that records its progress and cancels from the nth question on (0: never).
class CTestUsdGameExporter : public CTreeGeometryUSDGameExporter
{
public:
    // With 4 here, the first three calls of IsCancelled return false and each call from the fourth
    // on returns true.
    int m_nCancelAt = 0;
    // Mutable because IsCancelled is const yet has to count its calls. The count moves only while
    // m_nCancelAt is above 0, since the first half of the condition stops the increment otherwise.
    mutable int m_nAsked = 0;
    // Reports in the order they came, so a test can check the sequence as well as the values.
    std::vector<std::pair<std::string, float>> m_vProgress;

protected:
    bool IsCancelled() const override { return m_nCancelAt > 0 && ++m_nAsked >= m_nCancelAt; }
    void ReportProgress(const char* pszMessage, float fFraction) override
    {
        // The text is copied into a std::string, so the record does not depend on how long the
        // caller's buffer lives.
        m_vProgress.emplace_back(pszMessage, fFraction);
    }
};

// Parses a stage and hands the reader back by value. A parse error is recorded with EXPECT, as
// ASSERT cannot be used in a function that returns a value; the caller therefore goes on, and has
// to check the prims it needs.
dvtest::CUsdTextReader ReadChecked(const std::string& strPath)
{
    dvtest::CUsdTextReader cReader;
    EXPECT_TRUE(cReader.ReadFile(strPath)) << cReader.Error();
    return cReader;
}

// Position and texture coordinate share x and y. The colour 0.25, 0.5, 1.0 and the alpha 0.5 used
// by the tests are exact in binary, so they can be compared for equality after the trip from float
// through text to double.
SExportVertex Vertex(float x, float y, float fAlpha)
{
    SExportVertex sVertex;
    sVertex.m_vecAnchor = OrlVec3(x, y, 0.0f);
    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    sVertex.m_vecTexCoord = OrlVec2(x, y);
    sVertex.m_vecVertexColor = OrlVec3(0.25f, 0.5f, 1.0f);
    sVertex.m_fVertexColorAlpha = fAlpha;
    return sVertex;
}

// A batch of one triangle of the material.
STreeGeometryBatch* Triangle(const std::string& strName, std::uint32_t uiMaterial, float fAlpha)
{
    // Returned as a raw pointer, which FillBatches puts straight into a list of children without
    // deleting it itself.
    auto* pBatch = new STreeGeometryBatch;
    pBatch->m_strName = strName;
    for (int i = 0; i < 3; ++i)
    {
        // The comparisons turn i into corners: 0 gives (0, 0), 1 gives (1, 0) and 2 gives (0, 1).
        // Seen from +z this runs counter-clockwise, which agrees with the normal (0, 0, 1).
        pBatch->m_vecVertices.push_back(
            Vertex(static_cast<float>(i == 1), static_cast<float>(i == 2), fAlpha));
        pBatch->m_vecPoints.push_back(static_cast<std::uint32_t>(i));
    }
    STreeGeometryBatch::SPolygon sPolygon;
    for (std::uint32_t k = 0; k < 3; ++k)
    {
        // Each corner pushed exactly one point and one vertex above, so the same index serves both
        // lists.
        sPolygon.m_auiPoints[k] = k;
        sPolygon.m_auiVertices[k] = k;
    }
    // Polygons are grouped by material identifier; a single key here means the whole batch has one
    // material.
    pBatch->m_mapPolygons[uiMaterial].push_back(sPolygon);
    // The counts are kept by hand and have to agree with the one polygon pushed above.
    pBatch->m_nTriangles = 1;
    pBatch->m_nPolygons = 1;
    return pBatch;
}

class UsdGameExportTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so registration runs again before each one,
    // along with a new folder and a new builder.
    UsdGameExportTest() { RegisterExporters(); }

    static SExportOptions Options(int nGroupingLod)
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = nGroupingLod;
        // Switches a game export has no use for.
        sOptions.IncludeBranchSpines = true;
        sOptions.CacheVelocities = true;
        sOptions.AnimationWind = true;
        return sOptions;
    }

    // Three levels of detail of one leaf material, each a grid of 2 + level cells, with spines; a loose
    // material no chunk uses, which the export leaves out.
    void Fill(CTreeGeometry& cGeometry, int nLevels)
    {
        // The geometry keeps working with the builder through this pointer. The builder is a
        // member of the fixture, so it outlives the geometry that a test declares locally.
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        // Indexing creates the entry; the identifier is then stored a second time inside it and
        // has to match the key.
        cGeometry.m_mapMaterials[-1].m_nId = -1;
        cGeometry.m_mapMaterials[-1].m_strName = "Loose";
        cGeometry.m_mapMaterials[1].m_nId = 1;
        // The space matters: the export is expected to turn "Oak Bark" into "Oak_Bark_Mat", which
        // shows both the replaced character and the added ending.
        cGeometry.m_mapMaterials[1].m_strName = "Oak Bark";
        for (int nLod = 0; nLod < nLevels; ++nLod)
        {
            // The chunk below is given no level of its own, so the level is set on the geometry's
            // options before AddChunk is called.
            cGeometry.m_sOptions.GatherLod = nLod;
            STreeGeometryChunk sChunk = dvtest::CGeometryBuilder::Chunk(
                m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(2 + nLod, 1), GEOMETRY_BRANCHES, 1);
            // With a spine on each chunk, a stage without spine prims shows that the export
            // skipped them and not that there were none to write.
            sChunk.m_pSpine = &m_cBuilder.Spine(4);
            cGeometry.AddChunk(sChunk);
        }
    }

    bool Export(CTreeGeometry& cGeometry, const std::string& strName = "tree.usd")
    {
        // Messages of an earlier export would otherwise satisfy a later check, for instance in a
        // loop that looks for the same word in each pass.
        dvtest::SysApp().Clear();
        // This takes the route through the static entry point. Tests that record progress or
        // cancel call Export on their own exporter object instead.
        return CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File(strName));
    }

    // A root "Tree" with three sub-batches, one of which has a sub-batch of its own, of the materials
    // 1 and 2; vertex alpha 0.5.
    void FillBatches(CTreeGeometry& cGeometry)
    {
        // The root's name becomes the root prim, hence the paths starting with "/Tree" in the
        // tests. The root gets no polygons, so the stage holds three meshes although there are
        // four batches.
        cGeometry.m_sRootBatch.m_strName = "Tree";
        for (int nId : {1, 2})
        {
            cGeometry.m_mapMaterials[nId].m_nId = nId;
            cGeometry.m_mapMaterials[nId].m_strName = nId == 1 ? "Bark" : "Leaf";
        }
        STreeGeometryBatch* pFirst = Triangle("First", 1, 0.5f);
        // Nesting Inner under First makes the depth-first order Tree, First, Inner, Second, on
        // which the progress and cancel tests rely.
        pFirst->m_vecChildren.push_back(Triangle("Inner", 2, 0.5f));
        cGeometry.m_sRootBatch.m_vecChildren = {pFirst, Triangle("Second", 2, 0.5f)};
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> vNames;
        // An empty name yields the test folder itself.
        for (const auto& entry : std::filesystem::directory_iterator(m_cDir.File("")))
            vNames.push_back(entry.path().filename().string());
        // A directory iterator returns entries in no particular order, so the names are sorted
        // before they are compared with a fixed list.
        std::sort(vNames.begin(), vNames.end());
        return vNames;
    }

    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(UsdGameExportTest, GroupingChoosesTheLevelsAndAStillStageWithoutSpinesOrVelocities)
{
    struct SCase
    {
        int m_nGroupingLod;
        std::vector<std::string> m_vLevels;
    };
    const SCase aCases[] = {{SExportOptions::GROUPING_LOD_HIGHEST_ONLY, {"LOD0"}},
                            {SExportOptions::GROUPING_LOD_ALL, {"LOD0", "LOD1", "LOD2"}}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nGroupingLod);
        // The export renames materials inside the geometry, as checked further down, so each case
        // starts from a new one.
        CTreeGeometry cGeometry(nullptr, Options(sCase.m_nGroupingLod));
        Fill(cGeometry, 3);
        ASSERT_TRUE(Export(cGeometry)) << testing::PrintToString(dvtest::SysApp().Messages());
        // The game material file instead of the plain material side file and its textures.
        EXPECT_EQ(Files(), (std::vector<std::string>{"tree.dvgmat", "tree.usd"}));
        const dvtest::CUsdTextReader cReader = ReadChecked(m_cDir.File("tree.usd"));
        // Fatal, because front() on an empty list is undefined.
        ASSERT_EQ(cReader.RootPrims().size(), 1u);
        const std::string strRoot = cReader.RootPrims().front();
        std::vector<std::string> vLevels;
        std::vector<std::string> vMeshes;
        // Walking through all prims lets the checks for absent things cover the whole stage and
        // not just the expected paths.
        for (const auto& [strPath, sPrim] : cReader.Prims())
        {
            EXPECT_EQ(strPath.find("Spine"), std::string::npos) << strPath;
            EXPECT_NE(sPrim.m_strType, "BasisCurves") << strPath;
            EXPECT_EQ(sPrim.Attribute("velocities"), nullptr) << strPath;
            EXPECT_EQ(sPrim.Attribute("familyName"), nullptr) << strPath;
            // An attribute without time samples holds one fixed value, which is what makes the
            // stage a still one.
            for (const auto& [strName, sAttribute] : sPrim.m_mapAttributes)
                EXPECT_TRUE(sAttribute.m_mapSamples.empty()) << strPath << "." << strName;
            if (sPrim.m_strType == "Mesh")
            {
                vMeshes.push_back(sPrim.m_strName);
                EXPECT_EQ(sPrim.Attribute("primvars:color")->m_strType, "color4f[]") << strPath;
                EXPECT_EQ(sPrim.m_mapRelationships.at("material:binding"),
                          strRoot + "/Materials/Oak_Bark_Mat");
            }
        }
        EXPECT_EQ(vMeshes.size(), sCase.m_vLevels.size());
        EXPECT_EQ(cReader.LayerMetadata().count("startTimeCode"), 0u);
        EXPECT_NE(cReader.Prim(strRoot + "/Materials/Oak_Bark_Mat/Oak_Bark_MatShader"), nullptr);
        // The material's name as the geometry keeps it for the rest of the export.
        EXPECT_EQ(cGeometry.m_mapMaterials.at(1).m_strName, "Oak_Bark_Mat");
        pugi::xml_document cDocument;
        ASSERT_TRUE(cDocument.load_file(m_cDir.File("tree.dvgmat").c_str()));
        EXPECT_EQ(cDocument.child("Materials").attribute("Count").as_int(), 0) << "no packer chosen";
        dvtest::ExpectStageLoads(m_cDir.File("tree.usd"), {}, 1);
        // Both cases share the folder. Files left over from the first could stand in for a file
        // the second failed to write.
        for (auto& entry : std::filesystem::directory_iterator(m_cDir.File("")))
            std::filesystem::remove(entry.path());
    }
}

TEST_F(UsdGameExportTest, BillboardLevelsFailWithAMessageAndLeaveOlderFiles)
{
    // Recognisable text under the very names the export would use, so that both an overwrite and a
    // deletion show up.
    m_cDir.WriteFile("tree.usd", "older stage");
    m_cDir.WriteFile("tree.dvgmat", "older materials");
    for (const int nGroupingLod :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        SCOPED_TRACE(nGroupingLod);
        CTreeGeometry cGeometry(nullptr, Options(nGroupingLod));
        Fill(cGeometry, 2);
        EXPECT_FALSE(Export(cGeometry));
        EXPECT_TRUE(dvtest::SysApp().Contains("billboard"))
            << testing::PrintToString(dvtest::SysApp().Messages());
        // The content is read after each pass while the files are written only once, so the second
        // pass also depends on the first having left them alone.
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.usd")), "older stage");
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.dvgmat")), "older materials");
    }
}

TEST_F(UsdGameExportTest, ProgressPerBatchAndColoursWithTheirAlpha)
{
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    FillBatches(cGeometry);
    CTestUsdGameExporter cExporter;
    ASSERT_TRUE(cExporter.Export(&cGeometry, m_cDir.File("tree.usd")))
        << testing::PrintToString(dvtest::SysApp().Messages());
    // The four batches in depth-first order report k / 4 for k from 0 to 3. These fractions are
    // exact in binary, so plain equality is enough.
    std::vector<float> vGeometry;
    std::vector<float> vPacking;
    // Whatever is not the geometry message lands in the packing list, so an unexpected third kind
    // of message would make that comparison fail.
    for (const auto& [strMessage, fFraction] : cExporter.m_vProgress)
        (strMessage == "Exporting geometry" ? vGeometry : vPacking).push_back(fFraction);
    // Four batches, each reported once before its sub-batches; the packing of two materials.
    EXPECT_EQ(vGeometry, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(vPacking, (std::vector<float>{0.0f, 0.0f, 0.5f}));
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cDir.File("tree.usd"));
    const dvtest::SUsdTextPrim* pInner = cReader.Prim("/Tree/First/Inner");
    ASSERT_NE(pInner, nullptr);
    // Three corners with four numbers each give twelve values, the alpha 0.5 following each
    // colour.
    std::vector<double> vColors;
    for (int i = 0; i < 3; ++i)
        vColors.insert(vColors.end(), {0.25, 0.5, 1.0, 0.5});
    EXPECT_EQ(pInner->Numbers("primvars:color"), vColors);
    const dvtest::SUsdTextPrim* pSubset = cReader.Prim("/Tree/First/Inner/Leaf_MatSG");
    ASSERT_NE(pSubset, nullptr);
    EXPECT_EQ(pSubset->Attribute("familyName"), nullptr);
    EXPECT_EQ(pSubset->m_mapRelationships.at("material:binding"), "/Tree/Materials/Leaf_Mat");
    dvtest::ExpectStageLoads(m_cDir.File("tree.usd"), {"First", "Inner", "Second"}, 2);
}

TEST_F(UsdGameExportTest, MaterialFileLiesBesideTheStageNamedByItsBase)
{
    // Only the last extension is replaced: "oak.tree.usd" keeps "oak.tree", while "tree" has none
    // and simply gets the new one added.
    const std::pair<const char*, const char*> aCases[] = {
        {"tree.usd", "tree.dvgmat"}, {"tree", "tree.dvgmat"}, {"oak.tree.usd", "oak.tree.dvgmat"}};
    for (const auto& [pszStage, pszMaterials] : aCases)
    {
        SCOPED_TRACE(pszStage);
        CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
        FillBatches(cGeometry);
        CTestUsdGameExporter cExporter;
        ASSERT_TRUE(cExporter.Export(&cGeometry, m_cDir.File(pszStage)));
        pugi::xml_document cDocument;
        EXPECT_TRUE(cDocument.load_file(m_cDir.File(pszMaterials).c_str())) << pszMaterials;
        EXPECT_FALSE(std::filesystem::exists(m_cDir.File("tree.dvmat")));
        ReadChecked(m_cDir.File(pszStage));
    }
}

TEST_F(UsdGameExportTest, CancelReplacesNoOlderFile)
{
    // Cancelled on entry to the first, second and fourth batch.
    for (const int nCancelAt : {1, 2, 4})
    {
        SCOPED_TRACE(nCancelAt);
        // Written anew in each pass, so that each point of cancelling starts from known content.
        m_cDir.WriteFile("tree.usd", "older stage");
        m_cDir.WriteFile("tree.dvgmat", "older materials");
        CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
        FillBatches(cGeometry);
        // A new exporter per pass starts its count of questions at 0. With 4 the first three
        // batches have been let through, so output already produced must not have reached the
        // final names.
        CTestUsdGameExporter cExporter;
        cExporter.m_nCancelAt = nCancelAt;
        EXPECT_FALSE(cExporter.Export(&cGeometry, m_cDir.File("tree.usd")));
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.usd")), "older stage");
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.dvgmat")), "older materials");
    }
}

TEST_F(UsdGameExportTest, SubsetsOfAMaterialThisExportSkipsStayUnbound)
{
    // One exporter for both exports, as the registered one is: the second must not bind to the first's
    // material of the identifier.
    CTestUsdGameExporter cExporter;
    CTreeGeometry cFirst(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    FillBatches(cFirst);
    ASSERT_TRUE(cExporter.Export(&cFirst, m_cDir.File("first.usd")));
    EXPECT_EQ(ReadChecked(m_cDir.File("first.usd"))
                  .Prim("/Tree/Second/Leaf_MatSG")
                  ->m_mapRelationships.count("material:binding"),
              1u);

    // This geometry uses the same identifiers 1 and 2 as the first, so a binding remembered from
    // the first export would show up here.
    CTreeGeometry cSecond(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    FillBatches(cSecond);
    // Has to follow FillBatches, which sets this name to "Leaf".
    cSecond.m_mapMaterials[2].m_strName = "Leaf_Billboard";
    ASSERT_TRUE(cExporter.Export(&cSecond, m_cDir.File("second.usd")));
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cDir.File("second.usd"));
    EXPECT_EQ(cReader.Prim("/Tree/Materials/Leaf_Billboard_Mat"), nullptr) << "a billboard material";
    const dvtest::SUsdTextPrim* pSubset = cReader.Prim("/Tree/Second/Leaf_Billboard_MatSG");
    ASSERT_NE(pSubset, nullptr);
    // The subset is still written; it just has no relationship at all.
    EXPECT_TRUE(pSubset->m_mapRelationships.empty());
    EXPECT_EQ(cReader.Prim("/Tree/First")->m_mapRelationships.at("material:binding"),
              "/Tree/Materials/Bark_Mat");
    // The unbound mesh loads; the others keep their materials.
    const dvtest::SUsdLoadResult sStage = dvtest::LoadUsd(m_cDir.File("second.usd"), true);
    ASSERT_TRUE(sStage.m_bOk) << sStage.m_strError;
    // Only Bark_Mat remains, while the three meshes First, Inner and Second are all still there.
    EXPECT_EQ(sStage.m_nMaterials, 1);
    EXPECT_EQ(sStage.m_vMeshes.size(), 3u);
}

TEST_F(UsdGameExportTest, UsdGameExportIsRegisteredUnderItsExtension)
{
    // Asking count first avoids the exception at() throws for a missing key, so a missing
    // registration ends in the readable failure below.
    CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetRegistry(true).count("usd") != 0
                                           ? CTreeGeometryExporter::GetRegistry(true).at("usd")
                                           : nullptr;
    ASSERT_NE(pExporter, nullptr);
    EXPECT_TRUE(pExporter->IsGameExporter());
    // The leading space is part of the expected name.
    EXPECT_EQ(pExporter->GetName(), " Universal Scene Description");
}

TEST_F(UsdGameExportTest, FilesAreTheSameOnOneAndSixteenThreadsAndOnEveryRun)
{
    std::string astrBytes[3];
    // Runs 0 and 2 use one thread and run 1 uses sixteen. Comparing 0 with 1 tests the thread
    // count, and 0 with 2 tests a repeated run.
    for (int k = 0; k < 3; ++k)
    {
        dvtest::CGeometryBuilder cBuilder;
        SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL);
        sOptions.CacheExtraAttributes = true;
        CTreeGeometry cGeometry(nullptr, sOptions);
        // The model is built before the thread count changes, so only the export runs under the
        // chosen number.
        dvtest::MakeCompiledModel(cBuilder, cGeometry, 60000);
        // Kept so that the setting can be put back, as it would otherwise carry over into later
        // tests.
        const int nThreads = omp_get_max_threads();
        omp_set_num_threads(k == 1 ? 16 : 1);
        // Separate folders with the same file name inside, so text derived from the name cannot
        // make the runs differ.
        const std::string strFolder = "t" + std::to_string(k);
        std::filesystem::create_directories(m_cDir.File(strFolder));
        // Not ASSERT, because leaving the test here would skip restoring the thread count below.
        EXPECT_TRUE(Export(cGeometry, strFolder + "/tree.usd"));
        omp_set_num_threads(nThreads);
        astrBytes[k] = dvtest::ReadFile(m_cDir.File(strFolder + "/tree.usd"));
        // Run 0 compares the file with itself; the check tells something from run 1 on.
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File(strFolder + "/tree.dvgmat")),
                  dvtest::ReadFile(m_cDir.File("t0/tree.dvgmat")));
    }
    // Guards against a comparison of empty or nearly empty stages, which would be equal for no
    // good reason.
    EXPECT_GT(astrBytes[0].size(), 100000u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both stages in full.
    EXPECT_TRUE(astrBytes[0] == astrBytes[1]);
    EXPECT_TRUE(astrBytes[0] == astrBytes[2]);
    dvtest::CUsdTextReader cReader;
    EXPECT_TRUE(cReader.Read(astrBytes[0])) << cReader.Error();
}

TEST_F(UsdGameExportTest, PackerThatDoesNotLoadWarnsOnceAndLeavesPlainSurfaces)
{
    // One plain name without a definition and one written as a path; both have to end in the same
    // warning and the same output.
    for (const char* pszPacker : {"missing", "../../etc/passwd"})
    {
        SCOPED_TRACE(pszPacker);
        SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL);
        sOptions.TexturePacking = pszPacker;
        CTreeGeometry cGeometry(nullptr, sOptions);
        FillBatches(cGeometry);
        CTestUsdGameExporter cExporter;
        // This test calls the exporter directly and so misses the clearing done by the fixture's
        // Export; without it the second pass could count the first pass's warning.
        dvtest::SysApp().Clear();
        ASSERT_TRUE(cExporter.Export(&cGeometry, m_cDir.File("tree.usd")));
        // One warning for the whole export, although there are two materials to pack.
        EXPECT_EQ(dvtest::SysApp().Count("Texture packing is off"), 1)
            << testing::PrintToString(dvtest::SysApp().Messages());
        const std::string strGmat = dvtest::ReadFile(m_cDir.File("tree.dvgmat"));
        EXPECT_NE(strGmat.find("<Materials Count=\"0\""), std::string::npos) << strGmat;
        // The four shaders expected below are two for each of the two materials.
        const dvtest::CUsdTextReader cReader = ReadChecked(m_cDir.File("tree.usd"));
        // Every material keeps its surface, without texture inputs, and its subsets stay bound.
        EXPECT_EQ(cReader.PrimsOfType("Shader").size(), 4u);
        EXPECT_EQ(cReader.Prim("/Tree/Second/Leaf_MatSG")->m_mapRelationships.at("material:binding"),
                  "/Tree/Materials/Leaf_Mat");
    }
}
