// The USD exporter on small hand-made batch trees and on batched builder geometries: every file is read
// by the strict text reader of the tests (and, where the loader is installed, loaded by an independent
// USD loader); a small fixture's file is compared with its golden text.

#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/usd/CUsdExporter.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"
#include "platform/usd/UsdLayer.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UsdStageLoader.h"
#include "tests/support/UsdTextReader.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace
{
SExportVertex Vertex(const OrlVec3& vecPosition)
{
    SExportVertex sVertex;
    sVertex.m_vecAnchor = vecPosition;
    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 2.0f);
    sVertex.m_vecTexCoord = OrlVec2(vecPosition.x, vecPosition.y);
    sVertex.m_fVertexAlpha = 0.25f;
    sVertex.m_fAmbientOcclusion = 0.75f;
    sVertex.m_vecVertexColor = OrlVec3(0.5f, 0.25f, 1.0f);
    return sVertex;
}

STreeGeometryBatch::SPolygon Polygon(std::initializer_list<std::uint32_t> lCorners)
{
    STreeGeometryBatch::SPolygon sPolygon;
    int i = 0;
    for (std::uint32_t uiCorner : lCorners)
    {
        sPolygon.m_auiPoints[i] = uiCorner;
        sPolygon.m_auiVertices[i] = uiCorner;
        ++i;
    }
    return sPolygon;
}

// An exporter whose cancel answer the test sets: it cancels from the nth question on (0: never).
class CTestUsdExporter : public CTreeGeometryUSDExporter
{
public:
    int m_nCancelAt = 0;
    mutable int m_nAsked = 0;

protected:
    bool IsCancelled() const override { return m_nCancelAt > 0 && ++m_nAsked >= m_nCancelAt; }
};

// Reads the file with the strict reader; the reader for further checks.
dvtest::CUsdTextReader ReadChecked(const std::string& strPath)
{
    dvtest::CUsdTextReader cReader;
    EXPECT_TRUE(cReader.ReadFile(strPath)) << cReader.Error();
    return cReader;
}

// A root batch "Tree" with one sub-batch "Branch" at (1, 0, 0): six points, a quad of material 1, a
// triangle of material 2 and a polygon of material 2 with a fourth point but no fourth vertex.
class UsdExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterExporters();
        CAssets::SMaterial& sBark = m_mapMaterials[1];
        sBark.m_nId = 1;
        sBark.m_strName = "Bark";
        sBark.m_aMaps[MAP_COLOR].m_strTexFilename = WriteTexture("bark_source.tga");
        sBark.m_aMaps[MAP_GLOSS].m_strTexFilename = WriteTexture("bark_gloss.tga");
        CAssets::SMaterial& sLeaf = m_mapMaterials[2];
        sLeaf.m_nId = 2;
        sLeaf.m_strName = "Leaf";
        sLeaf.m_bTwoSided = true;
        for (const EMapLayer eLayer : {MAP_COLOR, MAP_OPACITY, MAP_NORMAL, MAP_GLOSS})
            sLeaf.m_aMaps[eLayer].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, false);
        sLeaf.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.25f, 0.5f, 0.125f);
        sLeaf.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(0.5f, 0.0f, 0.0f);
        sLeaf.m_aMaps[MAP_GLOSS].m_vecColor = OrlVec3(0.8f, 0.0f, 0.0f);

        m_cGeometry.m_sRootBatch.m_strName = "Tree";
        auto* pBranch = new STreeGeometryBatch;
        m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pBranch);
        pBranch->m_strName = "Branch";
        pBranch->m_vecPivot = OrlVec3(1.0f, 0.0f, 0.0f);
        pBranch->m_vecPivotRelative = OrlVec3(1.0f, 0.0f, 0.0f);
        const OrlVec3 avPoints[6] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {3, 0, 0}, {1, 2, 3}};
        for (const OrlVec3& v : avPoints)
        {
            pBranch->m_vecVertices.push_back(Vertex(v));
            pBranch->m_vecPoints.push_back(static_cast<std::uint32_t>(pBranch->m_vecPoints.size()));
        }
        pBranch->m_mapPolygons[2].push_back(Polygon({1, 4, 2}));
        STreeGeometryBatch::SPolygon sHalfQuad = Polygon({4, 5, 2, 3});
        sHalfQuad.m_auiVertices[3] = STreeGeometryBatch::c_uiNone;
        pBranch->m_mapPolygons[2].push_back(sHalfQuad);
        pBranch->m_mapPolygons[1].push_back(Polygon({0, 1, 2, 3}));
        pBranch->m_nTriangles = 2;
        pBranch->m_nQuads = 1;
        pBranch->m_nPolygons = 3;
        m_pBranch = pBranch;
    }

    std::string WriteTexture(const std::string& strName)
    {
        const std::string strPath = m_cTemp.File(strName);
        FIBITMAP* pBitmap = FreeImage_Allocate(8, 8, 24);
        EXPECT_TRUE(FreeImage_Save(FIF_TARGA, pBitmap, strPath.c_str(), 0));
        FreeImage_Unload(pBitmap);
        return strPath;
    }

    // Exports to the file name in the temporary folder; whether the export succeeded.
    bool Export(const std::string& strName = "tree.usd")
    {
        m_cGeometry.m_mapMaterials = m_mapMaterials;
        m_cGeometry.m_mapMaterialsByName.clear();
        dvtest::SysApp().Clear();
        return m_cExporter.Export(&m_cGeometry, m_cTemp.File(strName));
    }

    dvtest::TempDir m_cTemp;
    CTreeGeometry::MaterialMap m_mapMaterials;
    CTreeGeometry m_cGeometry;
    STreeGeometryBatch* m_pBranch = nullptr;
    CTestUsdExporter m_cExporter;
};

TEST_F(UsdExportTest, StillStageHoldsMeshSubsetsAndPreviewMaterials)
{
    ASSERT_TRUE(Export());
    EXPECT_FALSE(dvtest::ReadFile(m_cTemp.File("tree.dvmat")).empty());
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("tree.usd"));
    const auto& mapLayer = cReader.LayerMetadata();
    EXPECT_EQ(mapLayer.at("defaultPrim").m_strText, "\"Tree");
    EXPECT_EQ(mapLayer.at("upAxis").m_strText, "\"Z");
    // A still export: one frame at the default time, no time codes.
    for (const char* pszKey : {"startTimeCode", "endTimeCode", "timeCodesPerSecond"})
        EXPECT_EQ(mapLayer.count(pszKey), 0u) << pszKey;
    for (const auto& [strPath, sPrim] : cReader.Prims())
    {
        for (const auto& [strName, sAttribute] : sPrim.m_mapAttributes)
            EXPECT_TRUE(sAttribute.m_mapSamples.empty()) << strPath << "." << strName;
    }

    ASSERT_NE(cReader.Prim("/Tree"), nullptr);
    EXPECT_EQ(cReader.Prim("/Tree")->m_strType, "Scope");
    const dvtest::SUsdTextPrim* pMesh = cReader.Prim("/Tree/Branch");
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->m_strType, "Mesh");
    // Faces by ascending material: the quad, the triangle, and the polygon without a fourth vertex as a
    // triangle.
    EXPECT_EQ(pMesh->Numbers("faceVertexCounts"), (std::vector<double>{4, 3, 3}));
    EXPECT_EQ(pMesh->Numbers("faceVertexIndices"), (std::vector<double>{0, 1, 2, 3, 1, 4, 2, 4, 5, 2}));
    EXPECT_EQ(pMesh->Numbers("points").size(), 18u);
    std::vector<double> vNormals;
    for (int i = 0; i < 6; ++i)
        vNormals.insert(vNormals.end(), {0.0, 0.0, 1.0});
    EXPECT_EQ(pMesh->Numbers("normals"), vNormals);
    EXPECT_EQ(pMesh->Numbers("xformOp:translate"), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(pMesh->Strings("doubleSided"), std::vector<std::string>{"1"});
    EXPECT_NE(pMesh->Attribute("primvars:color"), nullptr);
    EXPECT_EQ(pMesh->Attribute("primvars:hierarchy"), nullptr);
    // Two materials give two subsets; the mesh is bound to the lower identifier.
    const dvtest::SUsdTextPrim* pBarkSubset = cReader.Prim("/Tree/Branch/Bark_MatSG");
    const dvtest::SUsdTextPrim* pLeafSubset = cReader.Prim("/Tree/Branch/Leaf_MatSG");
    ASSERT_NE(pBarkSubset, nullptr);
    ASSERT_NE(pLeafSubset, nullptr);
    EXPECT_EQ(pBarkSubset->Numbers("indices"), (std::vector<double>{0}));
    EXPECT_EQ(pLeafSubset->Numbers("indices"), (std::vector<double>{1, 2}));
    EXPECT_EQ(pLeafSubset->m_mapRelationships.at("material:binding"), "/Tree/Materials/Leaf_Mat");
    EXPECT_EQ(pMesh->m_mapRelationships.at("material:binding"), "/Tree/Materials/Bark_Mat");

    // The textured bark: colour and gloss textures read "st"; gloss turned into roughness.
    const dvtest::SUsdTextPrim* pReader = cReader.Prim("/Tree/Materials/Bark_Mat/stReader");
    ASSERT_NE(pReader, nullptr);
    EXPECT_EQ(pReader->Strings("inputs:varname"), std::vector<std::string>{"st"});
    const dvtest::SUsdTextPrim* pGloss = cReader.Prim("/Tree/Materials/Bark_Mat/roughnessTexture");
    ASSERT_NE(pGloss, nullptr);
    EXPECT_EQ(pGloss->Numbers("inputs:scale"), (std::vector<double>{-1, -1, -1, 1}));
    EXPECT_EQ(pGloss->Numbers("inputs:bias"), (std::vector<double>{1, 1, 1, 0}));
    EXPECT_NE(pGloss->Attribute("outputs:r"), nullptr);
    const dvtest::SUsdTextPrim* pBarkSurface = cReader.Prim("/Tree/Materials/Bark_Mat/Bark_MatShader");
    ASSERT_NE(pBarkSurface, nullptr);
    EXPECT_EQ(pBarkSurface->Attribute("inputs:roughness")->m_strConnection,
              "/Tree/Materials/Bark_Mat/roughnessTexture.outputs:r");
    EXPECT_EQ(pBarkSurface->Attribute("inputs:opacityThreshold"), nullptr);
    // The constant leaf: roughness 1 - 0.8, its threshold as a two-sided material, no normal input.
    const dvtest::SUsdTextPrim* pLeafSurface = cReader.Prim("/Tree/Materials/Leaf_Mat/Leaf_MatShader");
    ASSERT_NE(pLeafSurface, nullptr);
    EXPECT_EQ(pLeafSurface->Numbers("inputs:roughness"), (std::vector<double>{0.2}));
    EXPECT_EQ(pLeafSurface->Numbers("inputs:opacityThreshold"), (std::vector<double>{0.1}));
    EXPECT_EQ(pLeafSurface->Numbers("inputs:diffuseColor"), (std::vector<double>{0.25, 0.5, 0.125}));
    EXPECT_EQ(pLeafSurface->Attribute("inputs:normal"), nullptr);
    EXPECT_TRUE(cReader.PrimsOfType("Shader").size() == 6u);

    dvtest::ExpectStageLoads(m_cTemp.File("tree.usd"), {"Branch"}, 2);
}

TEST_F(UsdExportTest, OptionsSetAxisUnitVelocitiesAndTheMaterialFilePath)
{
    struct SCase
    {
        bool m_bSwapYZ;
        int m_nConvertUnit;
        const char* m_pszFile;
        const char* m_pszMaterialFile;
        const char* m_pszAxis;
        const char* m_pszMeters;
    };
    const SCase aCases[] = {{true, 3, "tree.usd", "tree.dvmat", "\"Y", "0.01"},
                            {false, 2, "tree", "tree.dvmat", "\"Z", "1"},
                            {false, 4, "two.parts.usd", "two.parts.dvmat", "\"Z", "1609.344"}};
    for (const SCase& s : aCases)
    {
        m_cGeometry.m_sOptions.TransformSwapYZ = s.m_bSwapYZ;
        m_cGeometry.m_sOptions.TransformConvertUnit = s.m_nConvertUnit;
        m_cGeometry.m_sOptions.CacheVelocities = true;
        ASSERT_TRUE(Export(s.m_pszFile)) << s.m_pszFile;
        EXPECT_FALSE(dvtest::ReadFile(m_cTemp.File(s.m_pszMaterialFile)).empty()) << s.m_pszFile;
        const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File(s.m_pszFile));
        EXPECT_EQ(cReader.LayerMetadata().at("upAxis").m_strText, s.m_pszAxis) << s.m_pszFile;
        EXPECT_EQ(cReader.LayerMetadata().at("metersPerUnit").m_strText, s.m_pszMeters) << s.m_pszFile;
        // A still export does not move.
        EXPECT_EQ(cReader.Prim("/Tree/Branch")->Numbers("velocities"), std::vector<double>(18, 0.0));
    }
}

TEST_F(UsdExportTest, NamesOfAnyTextBecomeUniqueIdentifiers)
{
    m_mapMaterials[1].m_strName = "2_Bark";
    m_mapMaterials[2].m_strName = "Oak Bark";
    m_pBranch->m_strName = "leaf.fbx";
    auto* pTwin = new STreeGeometryBatch;
    pTwin->m_strName = "leaf fbx";
    m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pTwin);
    auto* pEmpty = new STreeGeometryBatch;
    pEmpty->m_strName = "Äste 3";
    m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pEmpty);
    m_cGeometry.m_sRootBatch.m_strName = "2 trees";
    ASSERT_TRUE(Export());
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("tree.usd"));
    EXPECT_EQ(cReader.LayerMetadata().at("defaultPrim").m_strText, "\"_2_trees");
    for (const char* pszPath :
         {"/_2_trees/leaf_fbx", "/_2_trees/leaf_fbx_2", "/_2_trees/_ste_3", "/_2_trees/Materials/_2_Bark_Mat",
          "/_2_trees/Materials/Oak_Bark_Mat", "/_2_trees/leaf_fbx/_2_Bark_MatSG"})
        EXPECT_NE(cReader.Prim(pszPath), nullptr) << pszPath;
    EXPECT_EQ(cReader.Prim("/_2_trees/_ste_3")->m_strType, "Scope");
    dvtest::ExpectStageLoads(m_cTemp.File("tree.usd"), {"leaf_fbx"}, 2);
}

TEST(UsdIdentifiers, InvalidCharactersLeadingDigitsAndSiblings)
{
    const std::pair<const char*, const char*> aCases[] = {{"Oak_Bark", "Oak_Bark"},
                                                          {"Oak Bark", "Oak_Bark"},
                                                          {"2_Bark", "_2_Bark"},
                                                          {"leaf.fbx", "leaf_fbx"},
                                                          {"", "_"},
                                                          {"Äpfel", "_pfel"},
                                                          {"a\xff"
                                                           "b",
                                                           "a_b"},
                                                          {"_x9", "_x9"}};
    for (const auto& [pszIn, pszOut] : aCases)
        EXPECT_EQ(dvusd::MakeValidIdentifier(pszIn), pszOut) << pszIn;
    dvusd::CUsdLayer cLayer;
    EXPECT_EQ(cLayer.Root().DefineChild("A b", "Scope").GetPath(), "/A_b");
    EXPECT_EQ(cLayer.Root().DefineChild("A.b", "Scope").GetPath(), "/A_b_2");
    EXPECT_EQ(cLayer.Root().DefineChild("A_b_2", "Scope").GetPath(), "/A_b_2_2");
    EXPECT_EQ(cLayer.FindPrim("/A_b_2")->GetName(), "A_b_2");
}

TEST_F(UsdExportTest, WithoutVertexColoursThereIsNoColorPrimvar)
{
    CTreeModel cModel;
    cModel.SetComputeVertexColors(false);
    CTreeGeometry cGeometry(&cModel, SExportOptions());
    cGeometry.m_sRootBatch.m_strName = "Tree";
    cGeometry.m_sRootBatch.m_vecVertices = m_pBranch->m_vecVertices;
    cGeometry.m_sRootBatch.m_vecPoints = m_pBranch->m_vecPoints;
    cGeometry.m_sRootBatch.m_mapPolygons = m_pBranch->m_mapPolygons;
    cGeometry.m_mapMaterials = m_mapMaterials;
    ASSERT_TRUE(m_cExporter.Export(&cGeometry, m_cTemp.File("plain.usd")));
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("plain.usd"));
    ASSERT_NE(cReader.Prim("/Tree"), nullptr);
    EXPECT_EQ(cReader.Prim("/Tree")->m_strType, "Mesh");
    EXPECT_EQ(cReader.Prim("/Tree")->Attribute("primvars:color"), nullptr);
    EXPECT_NE(cReader.Prim("/Tree")->Attribute("primvars:blend_ao"), nullptr);
}

TEST_F(UsdExportTest, TreeInformationGoesIntoCustomLayerData)
{
    CTreeModel cModel;
    auto* pStart = dynamic_cast<CStartNode*>(cModel.GetStartNode());
    ASSERT_NE(pStart, nullptr);
    // The dialog's keys; "Size" read as "Height", "FileCategories" as "ModelCategories"; no "Biome".
    pStart->m_mapTreeInfo = {{"Names", "Oak \"old\""},
                             {"ModelCategories", "Broadleaf"},
                             {"Height", "12 m"},
                             {"Unlisted", "left out"}};
    CTreeGeometry cGeometry(&cModel, SExportOptions());
    cGeometry.m_sRootBatch.m_strName = "Tree";
    ASSERT_TRUE(m_cExporter.Export(&cGeometry, m_cTemp.File("info.usd")));
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("info.usd"));
    const dvtest::SUsdTextValue& sData = cReader.LayerMetadata().at("customLayerData");
    EXPECT_EQ(sData.m_vKeys, (std::vector<std::string>{"Names", "FileCategories", "Size"}));
    EXPECT_EQ(sData.m_vElements[0].m_strText, "\"Oak \"old\"");
    EXPECT_EQ(sData.m_vElements[2].m_strText, "\"12 m");
}

TEST_F(UsdExportTest, FailedCancelledAndAnimatedExportsLeaveTheOlderFile)
{
    const std::string strPath = m_cTemp.WriteFile("tree.usd", "older");
    m_cTemp.WriteFile("tree.dvmat", "older material");
    // Cancelled on the way through the batches.
    m_cExporter.m_nCancelAt = 3;
    EXPECT_FALSE(Export());
    m_cExporter.m_nCancelAt = 0;
    // Animation is not written yet.
    m_cGeometry.m_sOptions.AnimationWind = true;
    EXPECT_FALSE(Export());
    EXPECT_TRUE(dvtest::SysApp().Contains("wind and growth animation cannot be written"));
    m_cGeometry.m_sOptions.AnimationWind = false;
    // A position that is not a number.
    m_pBranch->m_vecVertices[2].m_vecOffset.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Export());
    EXPECT_TRUE(dvtest::SysApp().Contains("positions that are not numbers"));
    EXPECT_EQ(dvtest::ReadFile(strPath), "older");
    EXPECT_EQ(dvtest::ReadFile(m_cTemp.File("tree.dvmat")), "older material");
    // A folder that does not exist.
    m_pBranch->m_vecVertices[2].m_vecOffset.x = 0.0f;
    EXPECT_FALSE(Export("missing/tree.usd"));
}

// Batched builder geometries: the hierarchy of generators and nodes behind every face.
class UsdHierarchyTest : public ::testing::Test
{
protected:
    UsdHierarchyTest() { RegisterExporters(); }

    std::string Export(CTreeGeometry& cGeometry, const std::string& strName)
    {
        dvtest::SysApp().Clear();
        const std::string strPath = m_cDir.File(strName);
        EXPECT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath));
        return strPath;
    }

    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};

TEST_F(UsdHierarchyTest, EqualGeneratorNamesGetNumberedPathsInChunkOrder)
{
    SExportOptions sOptions;
    sOptions.CacheExtraAttributes = true;
    sOptions.IncludeBranchSpines = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.SetNodeHierarchy(&m_cBuilder);
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Bark";
    CNode* pTrunk = m_cBuilder.Node();
    STreeGeometryChunk sTrunk = dvtest::CGeometryBuilder::Chunk(pTrunk, m_cBuilder.Generator("Trunk"),
                                                                &m_cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 1);
    sTrunk.m_pSpine = &m_cBuilder.Spine(3);
    cGeometry.AddChunk(sTrunk);
    // Three clusters named alike below the trunk, and generators whose names look like numbered ones.
    for (const char* pszName :
         {"Leaf Cluster", "Branches_2", "Leaf Cluster", "Branches", "Leaf Cluster", "Branches"})
    {
        cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
            m_cBuilder.Node(pTrunk), m_cBuilder.Generator(pszName),
            &m_cBuilder.Grid(1, 1, OrlVec3(2.0f, 0.0f, 0.0f)), GEOMETRY_LEAVES, 1));
    }
    const dvtest::CUsdTextReader cReader = ReadChecked(Export(cGeometry, "tree.usd"));
    const std::vector<const dvtest::SUsdTextPrim*> vMeshes = cReader.PrimsOfType("Mesh");
    ASSERT_FALSE(vMeshes.empty());
    const std::vector<std::string> vExpected = {
        "Trunk",          "Trunk/Leaf_Cluster",   "Trunk/Branches_2", "Trunk/Leaf_Cluster_2",
        "Trunk/Branches", "Trunk/Leaf_Cluster_3", "Trunk/Branches_3"};
    for (const dvtest::SUsdTextPrim* pMesh : vMeshes)
    {
        EXPECT_EQ(pMesh->Strings("primvars:hierarchy"), vExpected) << pMesh->m_strPath;
        EXPECT_EQ(pMesh->Strings("primvars:geom_type").size(), 7u);
        const std::vector<double> vLevels = pMesh->Numbers("primvars:hierarchy_level");
        const std::vector<double> vIndices = pMesh->Numbers("primvars:hierarchy:indices");
        ASSERT_EQ(vLevels.size(), vIndices.size());
        for (std::size_t i = 0; i < vLevels.size(); ++i)
            EXPECT_EQ(vLevels[i], vIndices[i] == 0 ? 1.0 : 2.0);
        // The trunk's entry carries its spine, in export axes relative to the batch's pivot.
        const std::vector<std::string> vSpines = pMesh->Strings("primvars:spine");
        ASSERT_EQ(vSpines.size(), 7u);
        EXPECT_NE(vSpines[0].find("{"), std::string::npos);
        EXPECT_TRUE(vSpines[1].empty());
    }
    const std::vector<const dvtest::SUsdTextPrim*> vCurves = cReader.PrimsOfType("BasisCurves");
    ASSERT_EQ(vCurves.size(), 1u);
    EXPECT_EQ(vCurves[0]->Strings("primvars:hierarchy"), std::vector<std::string>{"Trunk"});
    const std::vector<double> vWidths = vCurves[0]->Numbers("widths");
    ASSERT_EQ(vWidths.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(vWidths[i], 1.0 / static_cast<double>(i + 1), 1e-6);
    dvtest::ExpectStageLoads(m_cDir.File("tree.usd"), {}, 1);
}

TEST_F(UsdHierarchyTest, WithoutExtraAttributesNoHierarchyIsWritten)
{
    CTreeGeometry cGeometry(nullptr, SExportOptions());
    dvtest::MakeCompiledModel(m_cBuilder, cGeometry, 4000);
    const dvtest::CUsdTextReader cReader = ReadChecked(Export(cGeometry, "plain.usd"));
    for (const dvtest::SUsdTextPrim* pMesh : cReader.PrimsOfType("Mesh"))
    {
        for (const auto& [strName, sAttribute] : pMesh->m_mapAttributes)
        {
            EXPECT_TRUE(strName == "primvars:st" || strName == "primvars:st:indices" ||
                        strName == "primvars:blend_ao" || strName == "primvars:color" ||
                        strName.compare(0, 9, "primvars:") != 0)
                << strName;
        }
    }
}

// The file of a builder geometry of many batches: the same bytes on one and on sixteen threads, and the
// golden text for the small fixture.
TEST_F(UsdHierarchyTest, FilesAreTheSameOnOneAndSixteenThreadsAndMatchTheGolden)
{
    std::string astrBytes[2];
    for (int k = 0; k < 2; ++k)
    {
        dvtest::CGeometryBuilder cBuilder;
        SExportOptions sOptions;
        sOptions.CacheExtraAttributes = true;
        sOptions.Grouping = SExportOptions::GROUPING_MATERIAL;
        CTreeGeometry cGeometry(nullptr, sOptions);
        dvtest::MakeCompiledModel(cBuilder, cGeometry, 60000);
        const int nThreads = omp_get_max_threads();
        omp_set_num_threads(k == 0 ? 1 : 16);
        const std::string strFolder = "t" + std::to_string(k);
        std::filesystem::create_directories(m_cDir.File(strFolder));
        astrBytes[k] = dvtest::ReadFile(Export(cGeometry, strFolder + "/tree.usd"));
        omp_set_num_threads(nThreads);
    }
    EXPECT_GT(astrBytes[0].size(), 100000u);
    EXPECT_TRUE(astrBytes[0] == astrBytes[1]);
    dvtest::CUsdTextReader cReader;
    EXPECT_TRUE(cReader.Read(astrBytes[0])) << cReader.Error();

    SExportOptions sOptions;
    sOptions.CacheExtraAttributes = true;
    sOptions.IncludeBranchSpines = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.SetNodeHierarchy(&m_cBuilder);
    for (int nMaterial = 1; nMaterial <= 2; ++nMaterial)
    {
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
        sMaterial.m_nId = nMaterial;
        sMaterial.m_strName = nMaterial == 1 ? "Bark" : "Leaf";
        sMaterial.m_bTwoSided = nMaterial == 2;
    }
    CNode* pTrunk = m_cBuilder.Node();
    STreeGeometryChunk sTrunk = dvtest::CGeometryBuilder::Chunk(pTrunk, m_cBuilder.Generator("Trunk"),
                                                                &m_cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 1);
    sTrunk.m_pSpine = &m_cBuilder.Spine(2);
    cGeometry.AddChunk(sTrunk);
    cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
        m_cBuilder.Node(pTrunk), m_cBuilder.Generator("Leaves"),
        &m_cBuilder.Grid(1, 1, OrlVec3(0.0f, 0.0f, 1.0f), true), GEOMETRY_LEAVES, 2));
    const std::string strText = dvtest::ReadFile(Export(cGeometry, "small.usd"));
    const std::string strGolden = std::string(DV_USD_TEST_DATA) + "/small.usda";
    if (std::getenv("DV_UPDATE_GOLDEN") != nullptr)
    {
        std::ofstream(strGolden, std::ios::binary) << strText;
    }
    EXPECT_EQ(strText, dvtest::ReadFile(strGolden));
    EXPECT_TRUE(cReader.Read(strText)) << cReader.Error();
}
} // namespace
