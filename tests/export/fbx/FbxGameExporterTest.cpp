// The game variant of the FBX exporter on a small hand-made batch tree: a root "Tree" without polygons
// over two levels of detail. Files are read back with the FBX layer's own reader (level-of-detail group
// attributes, layers, skin weights) and with an independent importer (nodes, UV sets, colours).

#include "export/ExporterRegistration.h"
#include "export/core/TexturePacking.h"
#include "export/fbx/CFbxExporter.h"
#include "geometry/CTreeGeometry.h"
#include "platform/fbx/Fbx.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <omp.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace fbxsdk;

namespace
{
// Binary mode keeps each byte as it stands, so contents can be compared whole or read at an
// offset. A file that cannot be opened gives an empty string and no error, which is why callers
// that compare two results also check for emptiness.
std::string ReadBytes(const std::string& strPath)
{
    std::ifstream cFile(strPath, std::ios::binary);
    std::stringstream cStream;
    cStream << cFile.rdbuf();
    return cStream.str();
}

// Replaces the cancel query with a flag, so that a test can ask for a stop before the export
// starts. The answer stays the same for the whole export.
class CTestFbxGameExporter : public CTreeGeometryFBXGameExporter
{
public:
    bool m_bCancel = false;

protected:
    bool IsCancelled() const override { return m_bCancel; }
};

// The FBX SDK releases its objects through Destroy, not delete. Destroying the manager also
// destroys the scene and importer created from it, so those are never released one by one.
struct SManagerDeleter
{
    void operator()(FbxManager* p) const { p->Destroy(); }
};

class FbxGameExporterTest : public ::testing::Test
{
protected:
    // Builds the tree by hand instead of generating it, so each value that a test reads back can
    // be traced to a line here. Tests change single options afterwards, before they call Export.
    void SetUp() override
    {
        m_cGeometry.m_sOptions.GameMode = true;
        m_cGeometry.m_sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
        m_cGeometry.m_sOptions.FBXAxis = SExportOptions::FBX_AXIS_3DS_MAX;
        // Stays off so that the layer test can show the lightmap set being written without it.
        m_cGeometry.m_sOptions.IncludeLightmapUVs = false;
        CAssets::SMaterial& sLeaf = m_cGeometry.m_mapMaterials[1];
        sLeaf.m_nId = 1;
        sLeaf.m_strName = "Leaf";
        // No polygon refers to material 2. It is there so that the level test can see it left out
        // of the scene's materials.
        CAssets::SMaterial& sBillboard = m_cGeometry.m_mapMaterials[2];
        sBillboard.m_nId = 2;
        sBillboard.m_strName = "Tree_Billboard_Mat";
        m_cGeometry.m_setSanitizedMaterials = {1, 2};
        m_cGeometry.m_sRootBatch.m_strName = "Tree";
        for (int nLevel = 0; nLevel < 2; ++nLevel)
        {
            auto* pLevel = new STreeGeometryBatch;
            pLevel->m_strName = "LOD" + std::to_string(nLevel);
            for (int i = 0; i < 4; ++i)
            {
                SExportVertex sVertex;
                // The four anchors are (0,0), (1,0), (0,1) and (1,1), a unit square at z = 0.
                sVertex.m_vecAnchor = OrlVec3(static_cast<float>(i % 2), static_cast<float>(i / 2), 0.0f);
                sVertex.m_vecVertexColor = OrlVec3(0.25f, 0.5f, 0.75f);
                sVertex.m_fVertexColorAlpha = 0.5f;
                // Vertex 3 gets u = 0.125 * 3 = 0.375 with v = 0.625. Both are exact in binary, so
                // the tests can compare them as doubles without a tolerance.
                sVertex.m_vecLightmapTexCoord = OrlVec2(0.125f * static_cast<float>(i), 0.625f);
                sVertex.m_vecTexCoord = OrlVec2(0.5f, 0.25f);
                // The ids run 1, 2, 1, 2, matching the two bones that the skin test adds.
                sVertex.m_nBoneId = static_cast<std::uint32_t>(i % 2 + 1);
                pLevel->m_vecVertices.push_back(sVertex);
                // Point i refers to vertex i, so the mesh has as many control points as vertices.
                pLevel->m_vecPoints.push_back(static_cast<std::uint32_t>(i));
            }
            STreeGeometryBatch::SPolygon sPolygon;
            // Level 0 uses corners 0, 1, 2 and level 1 uses 1, 2, 3. Each level thus has one
            // vertex that no polygon touches, which lets the tests tell counts per vertex (4) from
            // counts per corner (3).
            for (std::uint32_t c = 0; c < 3; ++c)
                sPolygon.m_auiPoints[c] = sPolygon.m_auiVertices[c] = c + static_cast<std::uint32_t>(nLevel);
            pLevel->m_mapPolygons[1].push_back(sPolygon);
            m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pLevel);
        }
        // The children were pushed straight into the root's list, so the count has to be brought
        // up to date after the last of them.
        m_cGeometry.RecomputeBatchCount();
    }

    // Messages are cleared first, so what a test finds afterwards belongs to this export, even
    // when it exports several times with the same exporter object.
    bool Export(const std::string& strName = "tree.fbx")
    {
        dvtest::SysApp().Clear();
        return m_cExporter.Export(&m_cGeometry, m_cTemp.File(strName));
    }

    // Loads a file into a new scene. The previous manager is destroyed here, so nodes and meshes
    // taken from an earlier Read must not be used after it. A failed ASSERT leaves this helper but
    // not the calling test.
    void Read(const std::string& strPath)
    {
        m_pManager.reset(FbxManager::Create());
        m_pScene = FbxScene::Create(m_pManager.get(), "");
        FbxImporter* pImporter = FbxImporter::Create(m_pManager.get(), "");
        ASSERT_TRUE(pImporter->Initialize(strPath.c_str())) << pImporter->GetStatus().GetErrorString();
        ASSERT_TRUE(pImporter->Import(m_pScene)) << pImporter->GetStatus().GetErrorString();
    }

    // Needs a Read before it, as the scene pointer starts out null. Gives null when no node has
    // the name, which several tests use as the expected result.
    FbxNode* Node(const char* pName) const { return m_pScene->FindNodeByName(pName); }

    // Adds one bone and enters its id in the parent's index list. Parent id 0 stands for no
    // parent, so a root bone is linked to nothing.
    void AddBone(std::uint32_t uiId, std::uint32_t uiParent, const OrlVec3& vecStart, const OrlVec3& vecEnd)
    {
        STreeGeometryBone& sBone = m_cGeometry.m_mapBones[uiId];
        sBone.m_uiId = uiId;
        sBone.m_uiParentId = uiParent;
        sBone.m_vecStart = vecStart;
        sBone.m_vecEnd = vecEnd;
        sBone.m_fRadius = 0.5f;
        // A non-null mark that points at no object: it can be tested against null but must not be
        // dereferenced.
        sBone.m_pNode = reinterpret_cast<CNode*>(static_cast<std::intptr_t>(1));
        if (uiParent != 0)
            m_cGeometry.m_mapBones[uiParent].m_vIndices.push_back(uiId);
    }

    // Declared first and so destroyed last, after the exporter and the geometry.
    dvtest::TempDir m_cTemp;
    CTreeGeometry m_cGeometry;
    CTestFbxGameExporter m_cExporter;
    std::unique_ptr<FbxManager, SManagerDeleter> m_pManager;
    // Belongs to m_pManager and is valid until the next Read.
    FbxScene* m_pScene = nullptr;
};

// Registration has to come before the lookup. The lookup works from the name and the game flag, so
// no file is needed.
TEST(FbxGameExporterRegistration, GameFbxFilesFindTheGameExporter)
{
    RegisterExporters();
    CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetExporterForFilename("out/Tree.fbx", true);
    ASSERT_NE(pExporter, nullptr);
    EXPECT_TRUE(pExporter->IsGameExporter());
    // The two leading blanks are part of the name.
    EXPECT_EQ(pExporter->GetName(), "  Autodesk FBX");
    std::set<SExportOptions::EExportProperties> setShown;
    pExporter->SetupCombinedDialog(setShown);
    // An exact count: an option added to or taken from the game dialog has to be matched here.
    EXPECT_EQ(setShown.size(), 30u);
    EXPECT_EQ(setShown.count(SExportOptions::EExportProperties::FBXRootObject), 1u);
    EXPECT_EQ(setShown.count(SExportOptions::EExportProperties::AnimationWind), 0u);
}

TEST_F(FbxGameExporterTest, LevelChoiceKeepsTheLevelsAndGameMaterials)
{
    struct SCase
    {
        int m_nGroupingLod;
        bool m_bLevel1;
    };
    // Both cases write the same file name, so the second also shows that a level from the earlier
    // export does not remain.
    for (const SCase& sCase : {SCase{SExportOptions::GROUPING_LOD_ALL, true},
                               SCase{SExportOptions::GROUPING_LOD_HIGHEST_ONLY, false}})
    {
        SCOPED_TRACE(sCase.m_nGroupingLod);
        m_cGeometry.m_sOptions.GroupingLod = sCase.m_nGroupingLod;
        ASSERT_TRUE(Export()) << testing::PrintToString(dvtest::SysApp().Messages());
        Read(m_cTemp.File("tree.fbx"));
        ASSERT_NE(Node("LOD0"), nullptr);
        EXPECT_NE(Node("LOD0")->GetMesh(), nullptr);
        EXPECT_EQ(Node("LOD1") != nullptr, sCase.m_bLevel1);
        // Billboard materials only go with a billboard level; "Default" is always there.
        std::set<std::string> setMaterials;
        for (int i = 0; i < m_pScene->GetMaterialCount(); ++i)
            setMaterials.insert(m_pScene->GetMaterial(i)->GetName());
        EXPECT_EQ(setMaterials, (std::set<std::string>{"Default", "Leaf"}));
        pugi::xml_document cDoc;
        ASSERT_TRUE(cDoc.load_file(m_cTemp.File("tree.dvgmat").c_str()));
        EXPECT_TRUE(cDoc.child("Materials"));
        // The game variant writes its materials under .dvgmat, and the plain format's .dvmat must
        // not appear beside it.
        EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("tree.dvmat")));
    }
}

// The fixture's tree has no billboard level, so both choices that ask for one have to fail before
// anything on disk is replaced.
TEST_F(FbxGameExporterTest, BillboardLevelsFailNamingTheFileAndKeepTheOlderOne)
{
    const std::string strPath = m_cTemp.WriteFile("tree.fbx", "older");
    for (int nGroupingLod :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        m_cGeometry.m_sOptions.GroupingLod = nGroupingLod;
        EXPECT_FALSE(Export()) << nGroupingLod;
        // Searches the printed form of the whole message list. Export cleared the list, so the
        // second round cannot pass on a message from the first.
        EXPECT_NE(testing::PrintToString(dvtest::SysApp().Messages()).find(strPath), std::string::npos);
        EXPECT_EQ(ReadBytes(strPath), "older");
        EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("tree.dvgmat")));
    }
}

TEST_F(FbxGameExporterTest, RootObjectChoiceMakesTheNodesOfBatchesWithoutPolygons)
{
    struct SCase
    {
        int m_nRoot;
        bool m_bTreeNode;
        bool m_bLodGroup;
    };
    for (const SCase& sCase : {SCase{SExportOptions::FBX_ROOT_LOD_GROUP, true, true},
                               SCase{SExportOptions::FBX_ROOT_TRANSFORM, true, false},
                               SCase{SExportOptions::FBX_ROOT_NONE, false, false}})
    {
        SCOPED_TRACE(sCase.m_nRoot);
        m_cGeometry.m_sOptions.FBXRootObject = sCase.m_nRoot;
        ASSERT_TRUE(Export());
        Read(m_cTemp.File("tree.fbx"));
        FbxNode* pTree = Node("Tree");
        ASSERT_EQ(pTree != nullptr, sCase.m_bTreeNode);
        // Without a "Tree" node the levels hang directly from the scene's root node.
        FbxNode* pParent = pTree ? pTree : m_pScene->GetRootNode();
        EXPECT_EQ(Node("LOD0")->GetParent(), pParent);
        EXPECT_EQ(Node("LOD1")->GetParent(), pParent);
        if (pTree)
        {
            // A plain transform may have no attribute at all, so null is accepted and counts as
            // "not a level-of-detail group".
            const FbxNodeAttribute* pAttribute = pTree->GetNodeAttribute();
            EXPECT_EQ(pAttribute != nullptr && pAttribute->GetAttributeType() == FbxNodeAttribute::eLODGroup,
                      sCase.m_bLodGroup);
            if (sCase.m_bLodGroup)
            {
                EXPECT_STREQ(pAttribute->GetName(), "Tree");
                EXPECT_NE(dynamic_cast<const FbxLODGroup*>(pAttribute), nullptr);
            }
        }
        // The independent importer keeps the group node with its levels under it.
        Assimp::Importer cImporter;
        const aiScene* pScene = cImporter.ReadFile(m_cTemp.File("tree.fbx"), 0);
        ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
        const aiNode* pGroup = pScene->mRootNode->FindNode("Tree");
        EXPECT_EQ(pGroup != nullptr, sCase.m_bTreeNode);
        if (pGroup)
        {
            EXPECT_NE(pGroup->FindNode("LOD1"), nullptr);
        }
    }
}

// Checks the same values through both readers. Layer 0 holds colours, layer 1 the "blend_ao" set
// and layer 2 the "lightmap" set.
TEST_F(FbxGameExporterTest, LayersCarryColourAlphaAndTheLightmapWithoutTheOption)
{
    ASSERT_TRUE(Export());
    const std::string strPath = m_cTemp.File("tree.fbx");
    std::uint32_t nVersion = 0;
    // In a binary FBX file the version is a 32-bit little-endian number that follows 23 bytes of
    // signature. The temporary string lives until the end of the statement, so its data is valid
    // during the copy.
    std::memcpy(&nVersion, ReadBytes(strPath).data() + 23, 4);
    EXPECT_EQ(nVersion, 7300u);

    Read(strPath);
    const FbxMesh* pMesh = Node("LOD0")->GetMesh();
    ASSERT_GE(pMesh->GetLayerCount(), 3);
    const FbxLayerElementUV* pLightmap = pMesh->GetLayer(2)->GetUVs();
    ASSERT_NE(pLightmap, nullptr);
    EXPECT_STREQ(pLightmap->GetName(), "lightmap");
    EXPECT_STREQ(pMesh->GetLayer(1)->GetUVs()->GetName(), "blend_ao");
    // Direct values are kept per vertex, hence 4, while the index array below has one entry per
    // triangle corner, hence 3.
    ASSERT_EQ(pLightmap->GetDirectArray().GetCount(), 4);
    EXPECT_DOUBLE_EQ(pLightmap->GetDirectArray().GetAt(3)[0], 0.375);
    EXPECT_DOUBLE_EQ(pLightmap->GetDirectArray().GetAt(3)[1], 0.625);
    EXPECT_EQ(pLightmap->GetIndexArray().GetCount(), 3);
    const FbxLayerElementVertexColor* pColors = pMesh->GetLayer(0)->GetVertexColors();
    ASSERT_NE(pColors, nullptr);
    EXPECT_DOUBLE_EQ(pColors->GetDirectArray().GetAt(0).mAlpha, 0.5);

    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(strPath, 0);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    ASSERT_GE(pScene->mNumMeshes, 1u);
    const aiMesh* pLevel = pScene->mMeshes[0];
    ASSERT_NE(pLevel->mTextureCoords[2], nullptr) << "three UV sets";
    EXPECT_STREQ(pLevel->mTextureCoordsNames[2]->C_Str(), "lightmap");
    EXPECT_FLOAT_EQ(pLevel->mTextureCoords[2][0].y, 0.625f);
    EXPECT_FLOAT_EQ(pLevel->mTextureCoords[0][0].x, 0.5f);
    ASSERT_NE(pLevel->mColors[0], nullptr);
    EXPECT_FLOAT_EQ(pLevel->mColors[0][0].a, 0.5f);
}

// Hard skinning: even with smooth weights asked for, each point follows the one bone named by its
// vertex.
TEST_F(FbxGameExporterTest, BonesGiveEverySkinnedPointOneWeightOfOne)
{
    m_cGeometry.m_sOptions.IncludeBones = true;
    // Smooth weights are a choice of the plain format only.
    m_cGeometry.m_sOptions.FBXBonesSmooth = true;
    AddBone(1, 0, OrlVec3(0, 0, 0), OrlVec3(0, 0, 1));
    AddBone(2, 1, OrlVec3(0, 0, 1), OrlVec3(0, 0, 2));
    ASSERT_TRUE(Export());
    Read(m_cTemp.File("tree.fbx"));
    const FbxMesh* pMesh = Node("LOD0")->GetMesh();
    ASSERT_EQ(pMesh->GetDeformerCount(FbxDeformer::eSkin), 1);
    const auto* pSkin = static_cast<const FbxSkin*>(pMesh->GetDeformer(0, FbxDeformer::eSkin));
    // Collects weights by control point over all clusters. A point bound to two bones would get
    // two entries and a point bound to none would be missing, so the size check and the exact
    // vectors together catch both.
    std::map<int, std::vector<double>> mapWeights;
    for (int c = 0; c < pSkin->GetClusterCount(); ++c)
    {
        const FbxCluster* pCluster = pSkin->GetCluster(c);
        for (int i = 0; i < pCluster->GetControlPointIndicesCount(); ++i)
            mapWeights[pCluster->GetControlPointIndices()[i]].push_back(
                pCluster->GetControlPointWeights()[i]);
    }
    // Includes vertex 3, which no polygon of level 0 uses.
    ASSERT_EQ(mapWeights.size(), 4u);
    for (const auto& [nPoint, vWeights] : mapWeights)
        EXPECT_EQ(vWeights, std::vector<double>{1.0}) << nPoint;
}

TEST_F(FbxGameExporterTest, CancelWritesNothingAndKeepsTheOlderFiles)
{
    const std::string strPath = m_cTemp.WriteFile("tree.fbx", "older");
    const std::string strMaterials = m_cTemp.WriteFile("tree.dvgmat", "older materials");
    // Set before Export, so the first query already answers yes.
    m_cExporter.m_bCancel = true;
    EXPECT_FALSE(Export());
    EXPECT_EQ(ReadBytes(strPath), "older");
    EXPECT_EQ(ReadBytes(strMaterials), "older materials");
}

TEST_F(FbxGameExporterTest, MaterialFileThatCannotBeMadeFailsNamingItAndKeepsTheOlderFile)
{
    const std::string strPath = m_cTemp.WriteFile("tree.fbx", "older");
    // A folder stands where the game material file goes.
    std::filesystem::create_directory(m_cTemp.File("tree.dvgmat"));
    // The model file is what must survive here, although it is the material file that fails: the
    // two are replaced together or not at all.
    EXPECT_FALSE(Export());
    EXPECT_NE(testing::PrintToString(dvtest::SysApp().Messages()).find("tree.dvgmat"), std::string::npos)
        << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_EQ(ReadBytes(strPath), "older");
}

TEST_F(FbxGameExporterTest, FilesAreTheSameOnOneAndSixteenThreadsAndWhenRepeated)
{
    // The file names its own path: every export goes to the same one.
    const int nThreads = omp_get_max_threads();
    std::vector<std::string> vFiles;
    for (int nUse : {1, 16, 16})
    {
        omp_set_num_threads(nUse);
        EXPECT_TRUE(Export());
        vFiles.push_back(ReadBytes(m_cTemp.File("tree.fbx")));
    }
    omp_set_num_threads(nThreads);
    // Two missing files would also compare equal, as ReadBytes gives empty strings for them.
    EXPECT_FALSE(vFiles[0].empty());
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure text.
    EXPECT_TRUE(vFiles[0] == vFiles[1]) << "1 and 16 threads";
    EXPECT_TRUE(vFiles[1] == vFiles[2]) << "repeated";
}

// Calls ConnectPackedTextures directly on a bare material, without an export. A used output with a
// file becomes a texture, a used diffuse without a file becomes a plain colour, and an unused
// output is ignored even if it names a file.
TEST(FbxGamePackedTextures, PackedOutputsBecomeTheDiffuseAndNormalMap)
{
    struct SCase
    {
        const char* m_pName;
        SPackedTexture m_sDiffuse;
        SPackedTexture m_sNormal;
        FbxDouble3 m_vDiffuse;
        const char* m_pDiffuseFile; // null for no texture
        const char* m_pNormalFile;
    };
    const SCase aCases[] = {
        {"colour",
         {true, "", OrlVec4(0.25f, 0.5f, 0.75f, 1.0f)},
         {},
         FbxDouble3(0.25, 0.5, 0.75),
         nullptr,
         nullptr},
        {"files",
         {true, "tree_Leaf_Diffuse.png", OrlVec4(1, 1, 1, 1)},
         {true, "sub/tree_Leaf_Normal.png", OrlVec4(1, 1, 1, 1)},
         FbxDouble3(1.0, 1.0, 1.0),
         "tree_Leaf_Diffuse.png",
         "sub/tree_Leaf_Normal.png"},
        {"normal without file",
         {},
         {true, "", OrlVec4(0.5f, 0.5f, 1.0f, 1.0f)},
         FbxDouble3(0.8, 0.8, 0.8),
         nullptr,
         nullptr},
        {"unused",
         {false, "x.png", OrlVec4()},
         {false, "y.png", OrlVec4()},
         FbxDouble3(0.8, 0.8, 0.8),
         nullptr,
         nullptr},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        std::unique_ptr<FbxManager, SManagerDeleter> pManager(FbxManager::Create());
        FbxScene* pScene = FbxScene::Create(pManager.get(), "");
        FbxSurfacePhong* pPhong = FbxSurfacePhong::Create(pScene, "Leaf");
        // Read before the call, because this is the value that must still stand when the diffuse
        // output is unused.
        const FbxDouble3 vDefault = pPhong->Diffuse.Get();
        CTreeGeometryFBXGameExporter::ConnectPackedTextures(pScene, pPhong,
                                                            {sCase.m_sDiffuse, sCase.m_sNormal});
        const FbxDouble3 vDiffuse = pPhong->Diffuse.Get();
        // The case's own colour counts when the diffuse output is used; otherwise the material
        // must keep its default.
        const FbxDouble3 vExpected =
            sCase.m_pDiffuseFile || sCase.m_sDiffuse.m_bUsed ? sCase.m_vDiffuse : vDefault;
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(vDiffuse[i], vExpected[i]);
        const auto* pDiffuseTexture = pPhong->Diffuse.GetSrcObject<FbxFileTexture>(0);
        const auto* pNormalTexture = pPhong->NormalMap.GetSrcObject<FbxFileTexture>(0);
        EXPECT_EQ(pDiffuseTexture != nullptr, sCase.m_pDiffuseFile != nullptr);
        EXPECT_EQ(pNormalTexture != nullptr, sCase.m_pNormalFile != nullptr);
        if (pDiffuseTexture)
        {
            EXPECT_STREQ(pDiffuseTexture->GetFileName(), sCase.m_pDiffuseFile);
            EXPECT_STREQ(pDiffuseTexture->GetName(), "tree_Leaf_Diffuse");
        }
        if (pNormalTexture)
        {
            EXPECT_STREQ(pNormalTexture->GetRelativeFileName(), sCase.m_pNormalFile);
            // The texture is named after the file without folder and extension:
            // "sub/tree_Leaf_Normal.png" gives "tree_Leaf_Normal".
            EXPECT_STREQ(pNormalTexture->GetName(), "tree_Leaf_Normal");
        }
    }
}
} // namespace
