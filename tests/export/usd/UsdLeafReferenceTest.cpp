// Leaf references of the USD exporters: shared leaf meshes under "LeafMeshes" and one point instancer
// per batch that holds references, in the plain and the game stage.

#include "export/ExporterRegistration.h"
#include "export/usd/CUsdExporter.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UsdStageLoader.h"
#include "tests/support/UsdTextReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
SMeshAssetVertex AssetVertex(float x, float y)
{
    SMeshAssetVertex sVertex;
    sVertex.m_vecPosition = OrlVec3(x, y, 0.5f);
    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    sVertex.m_vecTexCoords = OrlVec2(x * 0.5f, y * 0.25f);
    sVertex.m_vecColor = OrlVec3(0.5f, 0.25f, 1.0f);
    return sVertex;
}

STreeGeometryChunk Reference(int nMesh, int nLod, const OrlVec3& vecPosition)
{
    STreeGeometryChunk sChunk;
    sChunk.m_eGeometryType = GEOMETRY_LEAVES;
    sChunk.m_nMaterial = 1;
    sChunk.m_nMeshId = nMesh;
    sChunk.m_nMeshLod = nLod;
    sChunk.m_vecLeafPosition = vecPosition;
    // 90 degrees about Z.
    sChunk.m_vecLeafRotation = OrlVec4(0.0f, 0.0f, 1.0f, 90.0f);
    sChunk.m_fLeafScale = 1.5f;
    return sChunk;
}

// A model whose library has the mesh asset 7 "Maple  leaf" (two blanks): level 0 a triangle, a quad and
// a triangle naming a vertex it does not have; level 1 a triangle. A geometry of export scale 2 with the
// references of the batch "Leaves": two of (1, 7, 0), one of (1, 7, 1), one of a mesh the library does
// not hold and one of a level the mesh does not have. The batch "Bare" has none.
class UsdLeafReferenceTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        RegisterExporters();
        m_cModel.SetComputeVertexColors(true);
        ASSERT_TRUE(m_cModel.GetAssets()->AddMeshAsset("Maple  leaf", 7));
        CAssets::SMesh& sMesh = *m_cModel.GetAssets()->FindMesh(7);
        sMesh.m_vLods[0].m_vVertices = {AssetVertex(0, 0), AssetVertex(1, 0), AssetVertex(1, 1),
                                        AssetVertex(0, 1)};
        sMesh.m_vLods[0].m_vTriangles = {0, 1, 2, 0, 2, 9};
        sMesh.m_vLods[0].m_vQuads = {0, 1, 2, 3};
        sMesh.m_vLods[1].m_vVertices = {AssetVertex(0, 0), AssetVertex(1, 0), AssetVertex(1, 1)};
        sMesh.m_vLods[1].m_vTriangles = {0, 1, 2};
        sMesh.m_vLods.resize(2);

        SExportOptions sOptions;
        sOptions.GameMode = GetParam();
        sOptions.IncludeLeafReferences = true;
        sOptions.TransformScale = 2.0f;
        sOptions.AtlasInclude = SExportOptions::ATLAS_INCLUDE_EVERYTHING;
        m_pGeometry = std::make_unique<CTreeGeometry>(&m_cModel, sOptions);
        CTreeGeometry& cGeometry = *m_pGeometry;
        cGeometry.m_mapMaterials[1].m_nId = 1;
        cGeometry.m_mapMaterials[1].m_strName = "Leaf";
        cGeometry.m_vecChunks = {Reference(7, 0, OrlVec3(1, 0, 0)), Reference(7, 0, OrlVec3(0, 1, 0)),
                                 Reference(7, 1, OrlVec3(0, 0, 1)), Reference(99, 0, OrlVec3(2, 0, 0)),
                                 Reference(7, 5, OrlVec3(3, 0, 0))};
        cGeometry.m_sRootBatch.m_strName = "Tree";
        auto* pLeaves = new STreeGeometryBatch;
        pLeaves->m_strName = "Leaves";
        pLeaves->m_vecPivot = OrlVec3(0.0f, 0.0f, 1.0f);
        for (STreeGeometryChunk& sChunk : cGeometry.m_vecChunks)
            pLeaves->m_mapLeafReferences[1].push_back(&sChunk);
        auto* pBare = new STreeGeometryBatch;
        pBare->m_strName = "Bare";
        cGeometry.m_sRootBatch.m_vecChildren = {pLeaves, pBare};
    }

    // One exporter for every export of a test, as the registered one is.
    bool Export(const std::string& strName = "tree.usd")
    {
        if (m_pExporter == nullptr)
            m_pExporter = GetParam() ? std::make_unique<CTreeGeometryUSDGameExporter>()
                                     : std::make_unique<CTreeGeometryUSDExporter>();
        dvtest::SysApp().Clear();
        return m_pExporter->Export(m_pGeometry.get(), m_cDir.File(strName));
    }

    std::unique_ptr<CTreeGeometryUSDExporter> m_pExporter;

    CTreeModel m_cModel;
    std::unique_ptr<CTreeGeometry> m_pGeometry;
    dvtest::TempDir m_cDir;
};

const char* const c_pszLod0 = "/Tree/LeafMeshes/Leaf_Mat_Maple_leaf_lod0";
const char* const c_pszLod1 = "/Tree/LeafMeshes/Leaf_Mat_Maple_leaf_lod1";
} // namespace

TEST_P(UsdLeafReferenceTest, LeavesOfOneKeyShareOneHiddenInstanceableMesh)
{
    ASSERT_TRUE(Export()) << testing::PrintToString(dvtest::SysApp().Messages());
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.ReadFile(m_cDir.File("tree.usd"))) << cReader.Error();
    std::vector<std::string> vMeshes;
    for (const auto& [strPath, sPrim] : cReader.Prims())
    {
        if (strPath.rfind("/Tree/LeafMeshes/", 0) == 0 && sPrim.m_strType == "Mesh")
            vMeshes.push_back(strPath);
    }
    EXPECT_EQ(vMeshes, (std::vector<std::string>{c_pszLod0, c_pszLod1}));
    const dvtest::SUsdTextPrim* pLod0 = cReader.Prim(c_pszLod0);
    ASSERT_NE(pLod0, nullptr);
    EXPECT_EQ(pLod0->m_mapMetadata.at("instanceable").m_strText, "true");
    EXPECT_EQ(pLod0->m_mapMetadata.at("hidden").m_strText, "true");
    // The triangle and the quad; the triangle past the vertices is dropped.
    EXPECT_EQ(pLod0->Numbers("faceVertexCounts"), (std::vector<double>{3, 4}));
    EXPECT_EQ(pLod0->Numbers("faceVertexIndices"), (std::vector<double>{0, 1, 2, 0, 1, 2, 3}));
    // The asset's own coordinates: no export scale.
    EXPECT_EQ(pLod0->Numbers("points"), (std::vector<double>{0, 0, 0.5, 1, 0, 0.5, 1, 1, 0.5, 0, 1, 0.5}));
    EXPECT_EQ(pLod0->Numbers("primvars:st"), (std::vector<double>{0, 0, 0.5, 0, 0.5, 0.25, 0, 0.25}));
    ASSERT_NE(pLod0->Attribute("primvars:color"), nullptr);
    EXPECT_EQ(pLod0->Attribute("primvars:color")->m_strType, "color3f[]");
    // The plain stage binds the leaf mesh through a subset; the game stage leaves it to the engine.
    const dvtest::SUsdTextPrim* pSubset = cReader.Prim(std::string(c_pszLod0) + "/Leaf_MatSG");
    if (GetParam())
    {
        EXPECT_EQ(pSubset, nullptr);
    }
    else
    {
        ASSERT_NE(pSubset, nullptr);
        EXPECT_EQ(pSubset->Numbers("indices"), (std::vector<double>{0, 1}));
        EXPECT_EQ(pSubset->m_mapRelationships.at("material:binding"), "/Tree/Materials/Leaf_Mat");
    }

    const dvtest::SUsdTextPrim* pInstancer = cReader.Prim("/Tree/Leaves/LeafReferences");
    ASSERT_NE(pInstancer, nullptr);
    EXPECT_EQ(pInstancer->m_strType, "PointInstancer");
    EXPECT_EQ(pInstancer->m_mapRelationships.at("prototypes"), std::string(c_pszLod0) + ", " + c_pszLod1);
    // The references without a mesh are left out, not shown as prototype 0.
    EXPECT_EQ(pInstancer->Numbers("protoIndices"), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(pInstancer->Numbers("positions"), (std::vector<double>{2, 0, -2, 0, 2, -2, 0, 0, 0}));
    EXPECT_EQ(pInstancer->Numbers("scales"), std::vector<double>(9, 3.0));
    // 90 degrees about Z under export scale 2: a unit quaternion (w, 0, 0, z), at half precision.
    const std::vector<double> vOrientations = pInstancer->Numbers("orientations");
    ASSERT_EQ(vOrientations.size(), 12u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(vOrientations[4 * i], std::sqrt(0.5), 1e-3);
        EXPECT_EQ(vOrientations[4 * i + 1], 0.0);
        EXPECT_EQ(vOrientations[4 * i + 2], 0.0);
        EXPECT_NEAR(vOrientations[4 * i + 3], std::sqrt(0.5), 1e-3);
    }
    EXPECT_EQ(cReader.Prim("/Tree/Bare/LeafReferences"), nullptr);
    EXPECT_TRUE(dvtest::SysApp().Contains("mesh asset 99, level 0"))
        << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_TRUE(dvtest::SysApp().Contains("mesh asset 7, level 5"));
    EXPECT_TRUE(dvtest::SysApp().Contains("1 faces of mesh asset \"Maple  leaf\", level 0"));

    const dvtest::SUsdLoadResult sStage = dvtest::LoadUsd(m_cDir.File("tree.usd"), true);
    EXPECT_TRUE(sStage.m_bOk) << sStage.m_strError;
    EXPECT_TRUE(dvtest::LoadUsd(m_cDir.File("tree.usd"), false).m_bOk);
}

TEST_P(UsdLeafReferenceTest, UnwrapGroupWithATilePlacesTheTextureCoordinates)
{
    STreeGeometryChunk& sChunk = m_pGeometry->m_vecChunks[0];
    if (!GetParam())
        m_pGeometry->m_sOptions.TextureUnwrapUVs = true;
    SChunkGroup& sGroup =
        m_pGeometry->m_mapChunkGroups[m_pGeometry->GetUnwrapKey(&sChunk, false, GetParam(), 0)];
    sGroup.m_vecMin = OrlVec2(0.0f, 0.0f);
    sGroup.m_vecMax = OrlVec2(1.0f, 1.0f);
    sGroup.m_nTile = 1012;
    ASSERT_TRUE(Export()) << testing::PrintToString(dvtest::SysApp().Messages());
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.ReadFile(m_cDir.File("tree.usd"))) << cReader.Error();
    // One more in U and in V.
    EXPECT_EQ(cReader.Prim(c_pszLod0)->Numbers("primvars:st"),
              (std::vector<double>{1, 1, 1.5, 1, 1.5, 1.25, 1, 1.25}));
}

TEST_P(UsdLeafReferenceTest, WithoutReferencesThereIsNoInstancerAndAsecondExportStartsAfresh)
{
    ASSERT_TRUE(Export("first.usd"));
    for (STreeGeometryChunk& sChunk : m_pGeometry->m_vecChunks)
        sChunk.m_nMeshId = 99;
    ASSERT_TRUE(Export("second.usd"));
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.ReadFile(m_cDir.File("second.usd"))) << cReader.Error();
    // No prototype of the first export is reused: no mesh, no instancer.
    EXPECT_EQ(cReader.Prim("/Tree/Leaves/LeafReferences"), nullptr);
    EXPECT_EQ(cReader.Prim(c_pszLod0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(PlainAndGame, UsdLeafReferenceTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& sInfo)
                         { return sInfo.param ? "Game" : "Plain"; });
