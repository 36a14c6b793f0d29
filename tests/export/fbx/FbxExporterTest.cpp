// The FBX exporter on small hand-made batch trees: the file is read back with the FBX layer's own reader
// (scene information, settings, skeleton, skin weights, curves) and with an independent importer
// (meshes per material, corner counts, materials, bones).

#include "export/ExporterRegistration.h"
#include "export/core/ExportMaterials.h"
#include "export/core/ExportSceneInfo.h"
#include "export/fbx/CFbxExporter.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"
#include "platform/fbx/Fbx.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <FreeImage.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace fbxsdk;

// LeakSanitizer looks this function up by name when it starts and adds the returned lines to its
// suppressions, so it needs C linkage and has to stay outside the unnamed namespace. In a build
// without the sanitizer nothing calls it.
extern "C" const char* __lsan_default_suppressions()
{
    // One suppression per line, matched against the frames of a leak's allocation stack:
    // allocations made inside the importer library are left out of the report, the rest are still
    // reported.
    return "leak:libassimp.so\n";
}

namespace
{
// Binary mode keeps the bytes untouched, which the byte comparisons and the version check depend
// on. A file that can't be opened gives an empty string rather than an error, so the tests use
// empty() to tell whether an output exists.
std::string ReadBytes(const std::string& strPath)
{
    std::ifstream cFile(strPath, std::ios::binary);
    std::stringstream cStream;
    cStream << cFile.rdbuf();
    return cStream.str();
}

// The values are picked so the tests can recognise them: the normal has length 2, so a reader sees
// whether it was normalised, and the alpha 0.25 and occlusion 0.75 come back as the two
// coordinates of the "blend_ao" set. Bone 0 stands for no bone.
SExportVertex Vertex(const OrlVec3& vecPosition, std::uint32_t uiBone = 0)
{
    SExportVertex sVertex;
    sVertex.m_vecAnchor = vecPosition;
    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 2.0f);
    sVertex.m_vecTexCoord = OrlVec2(vecPosition.x, vecPosition.y);
    sVertex.m_fVertexAlpha = 0.25f;
    sVertex.m_fAmbientOcclusion = 0.75f;
    sVertex.m_nBoneId = uiBone;
    return sVertex;
}

// Each corner uses one index both as point and as vertex, which holds because SetUp gives every
// vertex its own point of the same number. Callers pass three corners for a triangle or four for a
// quad; with three, the fourth entries stay as the default construction leaves them.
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

// An exporter whose cancel answer the test sets.
class CTestFbxExporter : public CTreeGeometryFBXExporter
{
public:
    // Read each time the exporter asks whether to stop, and kept until the test changes it, so one
    // exporter object can go through a cancelled export and then a full one.
    bool m_bCancel = false;

protected:
    bool IsCancelled() const override { return m_bCancel; }
};

// Tests change m_cGeometry or its options, call Export to write a file, then Read to load it, and
// look at the result through Node, Weights or m_pScene. Any pointer into a scene ends with the
// next Read, so nodes and meshes have to be looked up again after it.
class FbxExporterTest : public ::testing::Test
{
protected:
    // A root batch "Tree" with one sub-batch "Branch" at (1, 0, 0): six points, a quad of material 1, a
    // triangle of material 2 and a quad of material 2 whose second and third corners share a point.
    void SetUp() override
    {
        CAssets::SMaterial& sBark = m_cGeometry.m_mapMaterials[1];
        sBark.m_nId = 1;
        sBark.m_strName = "Bark";
        // A real image file, because the material export reads it and writes its own texture
        // beside the FBX file.
        sBark.m_aMaps[MAP_COLOR].m_strTexFilename = WriteBarkTexture();
        CAssets::SMaterial& sLeaf = m_cGeometry.m_mapMaterials[2];
        sLeaf.m_nId = 2;
        sLeaf.m_strName = "Leaf";
        // With the colour map disabled the plain colour has to reach the file instead of a
        // texture. 0.25, 0.5 and 0.125 are exact in binary, so the float values can be compared
        // for equality after widening to double.
        sLeaf.m_aMaps[MAP_COLOR].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, false);
        sLeaf.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.25f, 0.5f, 0.125f);
        sLeaf.m_aMaps[MAP_OPACITY].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, false);
        sLeaf.m_aMaps[MAP_NORMAL].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, false);
        // The names count as export names already, as the export entry leaves them.
        m_cGeometry.m_setSanitizedMaterials = {1, 2};

        m_cGeometry.m_sRootBatch.m_strName = "Tree";
        // The root batch's child list takes the new batch; m_pBranch only points at it, and the
        // fixture never deletes it.
        auto* pBranch = new STreeGeometryBatch;
        m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pBranch);
        pBranch->m_strName = "Branch";
        // The two pivots do different work: the absolute one is subtracted from the points, and
        // the relative one becomes the node's translation. Point 5 at (1, 2, 3) is therefore
        // written as (0, 2, 3) in the geometry's own axes.
        pBranch->m_vecPivot = OrlVec3(1.0f, 0.0f, 0.0f);
        pBranch->m_vecPivotRelative = OrlVec3(1.0f, 0.0f, 0.0f);
        const OrlVec3 avPoints[6] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {3, 0, 0}, {1, 2, 3}};
        for (const OrlVec3& v : avPoints)
        {
            pBranch->m_vecVertices.push_back(Vertex(v));
            // The size before the push is the new index, so the table ends as 0 to 5 and point i
            // refers to vertex i.
            pBranch->m_vecPoints.push_back(static_cast<std::uint32_t>(pBranch->m_vecPoints.size()));
        }
        pBranch->m_mapPolygons[1].push_back(Polygon({0, 1, 2, 3}));
        pBranch->m_mapPolygons[2].push_back(Polygon({1, 4, 2}));
        pBranch->m_mapPolygons[2].push_back(Polygon({4, 5, 5, 2}));
        m_pBranch = pBranch;
        // Taken after all materials are set up; Export copies it back each time. A test that wants
        // other materials must change this copy, since changes to m_cGeometry.m_mapMaterials are
        // overwritten.
        m_mapModelMaterials = m_cGeometry.m_mapMaterials;
    }

    // A small bark texture in the temporary folder.
    std::string WriteBarkTexture()
    {
        // The source is a TGA while the export is expected to leave a PNG, so finding "Bark.png"
        // shows that the exporter wrote a texture of its own.
        const std::string strPath = m_cTemp.File("bark_source.tga");
        FIBITMAP* pBitmap = FreeImage_Allocate(8, 8, 24);
        // EXPECT rather than ASSERT, because the fatal macros return without a value and can't be
        // used in a function that returns a string.
        EXPECT_TRUE(FreeImage_Save(FIF_TARGA, pBitmap, strPath.c_str(), 0));
        FreeImage_Unload(pBitmap);
        return strPath;
    }

    // Exports to the file name in the temporary folder; the path written.
    std::string Export(const std::string& strName = "tree.fbx")
    {
        const std::string strPath = m_cTemp.File(strName);
        // Each export starts from the model's materials, as a fresh compiled geometry does: the material
        // export points the maps at the textures it wrote.
        m_cGeometry.m_mapMaterials = m_mapModelMaterials;
        // Emptied together with the restored materials, so that no name entry of the previous
        // export stays beside the fresh map.
        m_cGeometry.m_mapMaterialsByName.clear();
        EXPECT_TRUE(m_cExporter.Export(&m_cGeometry, strPath));
        return strPath;
    }

    // Reads a file with the layer's reader into m_pScene.
    void Read(const std::string& strPath)
    {
        // Destroying the previous manager also destroys the scene it held, and with it every node,
        // mesh and material pointer taken from that scene. The function returns void because the
        // ASSERT macros below need it.
        m_pManager.reset(FbxManager::Create());
        m_pScene = FbxScene::Create(m_pManager.get(), "");
        // The importer is never destroyed by hand: like the scene, it belongs to the manager and
        // goes with it.
        FbxImporter* pImporter = FbxImporter::Create(m_pManager.get(), "");
        ASSERT_TRUE(pImporter->Initialize(strPath.c_str())) << pImporter->GetStatus().GetErrorString();
        ASSERT_TRUE(pImporter->Import(m_pScene)) << pImporter->GetStatus().GetErrorString();
    }

    // Gives null when no node has that name; the skeleton tests use this to show that a node was
    // not written.
    FbxNode* Node(const char* pName) const { return m_pScene->FindNodeByName(pName); }

    // The weights of control point iPoint per link node name, over every skin of the node's mesh.
    std::map<std::string, double> Weights(const char* pMeshNode, int iPoint) const
    {
        std::map<std::string, double> mapWeights;
        const FbxMesh* pMesh = Node(pMeshNode)->GetMesh();
        for (int d = 0; d < pMesh->GetDeformerCount(FbxDeformer::eSkin); ++d)
        {
            const auto* pSkin = static_cast<const FbxSkin*>(pMesh->GetDeformer(d, FbxDeformer::eSkin));
            for (int c = 0; c < pSkin->GetClusterCount(); ++c)
            {
                const FbxCluster* pCluster = pSkin->GetCluster(c);
                for (int i = 0; i < pCluster->GetControlPointIndicesCount(); ++i)
                {
                    // A new name starts at 0.0, so several clusters linked to one node add up. A
                    // stored weight of zero still creates an entry, while a point that no cluster
                    // holds gives an empty map; comparing the whole map therefore also shows that
                    // no other bone has a share.
                    if (pCluster->GetControlPointIndices()[i] == iPoint)
                        mapWeights[pCluster->GetLink()->GetName()] += pCluster->GetControlPointWeights()[i];
                }
            }
        }
        return mapWeights;
    }

    // The parent must be added before its children for the tree to make sense: a non-zero parent
    // identifier is looked up with operator[], which would create an empty bone for an unknown
    // one. Parent 0 makes a root bone.
    void AddBone(std::uint32_t uiId, std::uint32_t uiParent, const OrlVec3& vecStart, const OrlVec3& vecEnd,
                 int nOwner)
    {
        STreeGeometryBone& sBone = m_cGeometry.m_mapBones[uiId];
        sBone.m_uiId = uiId;
        sBone.m_uiParentId = uiParent;
        sBone.m_vecStart = vecStart;
        sBone.m_vecEnd = vecEnd;
        sBone.m_fRadius = 0.5f;
        // The owner number is turned into a pointer value and serves as an identity: bones with
        // the same number count as lying on the same node. No CNode exists at that address, so it
        // must not be dereferenced.
        sBone.m_pNode = reinterpret_cast<CNode*>(static_cast<std::intptr_t>(nOwner));
        if (uiParent != 0)
            m_cGeometry.m_mapBones[uiParent].m_vIndices.push_back(uiId);
    }

    struct SManagerDeleter
    {
        // An FbxManager is released through Destroy() and not with delete, so unique_ptr needs a
        // deleter of its own.
        void operator()(FbxManager* p) const { p->Destroy(); }
    };

    // Declared first and so destroyed last, after the geometry, the exporter and the manager that
    // work with files in it.
    dvtest::TempDir m_cTemp;
    CTreeGeometry::MaterialMap m_mapModelMaterials;
    CTreeGeometry m_cGeometry;
    STreeGeometryBatch* m_pBranch = nullptr;
    CTestFbxExporter m_cExporter;
    std::unique_ptr<FbxManager, SManagerDeleter> m_pManager;
    // Borrowed from m_pManager and replaced by each Read; null until the first one.
    FbxScene* m_pScene = nullptr;
};

TEST(FbxExporterPaths, MaterialFileSitsBesideTheOutput)
{
    // The extension is the part after the last dot of the file name: "tree.v2.fbx" loses ".fbx"
    // and keeps ".v2", and the dot in "/data.old/tree" belongs to the folder, so the new extension
    // is appended.
    const std::pair<const char*, const char*> asCases[] = {{"tree.fbx", "tree.dvmat"},
                                                           {"tree", "tree.dvmat"},
                                                           {"/out/tree.v2.fbx", "/out/tree.v2.dvmat"},
                                                           {"/data.old/tree", "/data.old/tree.dvmat"}};
    for (const auto& [pPath, pExpected] : asCases)
        EXPECT_EQ(MaterialFilePath(pPath), pExpected) << pPath;
}

TEST(FbxExporterPaths, UnitFollowsTheConversionOrTheManHeight)
{
    // A chosen conversion gives the index one below it, whatever the man height: 7 gives 6 with
    // both heights, and 2 gives 1 even with a height of 6. With conversion 0 the height decides:
    // 1.8288 gives 1 and 6.0 gives 5.
    struct SCase
    {
        int m_nConvert;
        float m_fManHeight;
        int m_nIndex;
    };
    // 7 is "Inch"; 0 is "None", where the man height picks the unit (1.8288 m, 6 ft).
    const SCase asCases[] = {{7, 1.8288f, 6}, {7, 6.0f, 6}, {0, 1.8288f, 1}, {0, 6.0f, 5}, {2, 6.0f, 1}};
    for (const SCase& s : asCases)
        EXPECT_EQ(ExportUnitIndex(s.m_nConvert, s.m_fManHeight), s.m_nIndex)
            << s.m_nConvert << " " << s.m_fManHeight;
}

TEST(FbxExporterRegistration, FbxFilesFindTheExporter)
{
    // Both registration tests register the exporters themselves, so either can run alone or in any
    // order.
    RegisterExporters();
    // The upper-case extension is deliberate: the lookup has to ignore case, while the exporter
    // reports its extension in lower case.
    CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetExporterForFilename("out/Tree.FBX");
    ASSERT_NE(pExporter, nullptr);
    EXPECT_EQ(pExporter->GetExtension(), "fbx");
    EXPECT_FALSE(pExporter->IsGameExporter());
}

// The plain exporter's dialog: the transform options, the grouping, geometry, texture and wind-animation
// options it shares with the other animated scene format, and its own bone, axis and cache options.
TEST(FbxExporterRegistration, DialogShowsExactlyTheSceneFormatsOptions)
{
    RegisterExporters();
    CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetExporterForFilename("out/Tree.fbx");
    ASSERT_NE(pExporter, nullptr);
    using E = SExportOptions::EExportProperties;
    // Compared as a whole set, so an option that is missing and one that is shown in addition both
    // fail. A new option in the exporter's dialog has to be added here too.
    const std::set<E> setExpected = {E::TransformSceneUnit,
                                     E::TransformConvertUnit,
                                     E::TransformScale,
                                     E::TransformSwapYZ,
                                     E::TransformFlipX,
                                     E::TransformFlipY,
                                     E::TransformFlipZ,
                                     E::TransformFlipV,
                                     E::Grouping,
                                     E::GroupingHierarchyLevel,
                                     E::Include3dGeometry,
                                     E::IncludeBones,
                                     E::IncludeLeafReferences,
                                     E::IncludeBranchSpines,
                                     E::IncludeVertexBlends,
                                     E::TextureSaveFormat,
                                     E::TextureMaxResolution,
                                     E::TextureUnwrapUVs,
                                     E::TextureVariations,
                                     E::TextureFlipOpacity,
                                     E::TextureFlipNormalG,
                                     E::AnimationWind,
                                     E::AnimationWindLoop,
                                     E::AnimationWindGusting,
                                     E::AnimationWindStrengthFrom,
                                     E::AnimationWindStrength,
                                     E::AnimationFPS,
                                     E::AnimationLength,
                                     E::AnimationTotalFrames,
                                     E::FBXAxis,
                                     E::FBXCacheFormat,
                                     E::FBXCacheCompatible,
                                     E::FBXCacheFilePerFrame,
                                     E::FBXBonesSmooth};
    std::set<E> setShown;
    pExporter->SetupCombinedDialog(setShown);
    EXPECT_EQ(setShown, setExpected);
}

TEST_F(FbxExporterTest, WritesTheSceneSettingsAndTheMaterialFile)
{
    const std::string strPath = Export("tree.fbx");
    EXPECT_FALSE(ReadBytes(m_cTemp.File("tree.dvmat")).empty());
    Read(strPath);
    const FbxDocumentInfo* pInfo = m_pScene->GetDocumentInfo();
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->Original_ApplicationName.Get().Str(), "Dravolith Zerodar");
    // The space at the end is part of the string compared.
    EXPECT_EQ(pInfo->Original_ApplicationVersion.Get().Str(), "9.5.1 ");
    EXPECT_EQ(pInfo->mKeywords.Str(), "dravolith");
    const FbxGlobalSettings& rSettings = m_pScene->GetGlobalSettings();
    EXPECT_EQ(rSettings.GetTimeMode(), FbxTime::eFrames30);
    // The default options convert to Maya's Y-up system.
    int iSign = 0;
    // iSign is filled by GetUpVector as an output argument; the tests compare the axis alone and
    // don't look at the sign.
    EXPECT_EQ(rSettings.GetAxisSystem().GetUpVector(iSign), FbxAxisSystem::eYAxis);
}

TEST_F(FbxExporterTest, TimeModeIsThirtyFramesWithinAThousandthElseCustom)
{
    // 29.9995 is 0.0005 away from 30 and still counts as thirty frames; 24 is 6 away and needs the
    // custom mode, which carries its rate separately.
    const std::pair<float, bool> asCases[] = {{30.0f, true}, {29.9995f, true}, {24.0f, false}};
    for (const auto& [fFps, bThirty] : asCases)
    {
        m_cGeometry.m_sOptions.AnimationFPS = fFps;
        Read(Export());
        const FbxGlobalSettings& rSettings = m_pScene->GetGlobalSettings();
        EXPECT_EQ(rSettings.GetTimeMode(), bThirty ? FbxTime::eFrames30 : FbxTime::eCustom) << fFps;
        if (!bThirty)
        {
            // The rate is written out because 24 is the one custom case in the table; another
            // custom case would need its own expected value here.
            EXPECT_DOUBLE_EQ(rSettings.GetCustomFrameRate(), 24.0);
        }
    }
}

TEST_F(FbxExporterTest, UnitScaleFollowsTheConversion)
{
    m_cGeometry.m_sOptions.TransformConvertUnit = 7;
    Read(Export());
    // The scale factor is the number of centimetres in one unit: 2.54 for the inch of conversion
    // 7, and 100 for the metre of conversion 2.
    EXPECT_DOUBLE_EQ(m_pScene->GetGlobalSettings().GetSystemUnit().GetScaleFactor(), 2.54);
    m_cGeometry.m_sOptions.TransformConvertUnit = 2;
    Read(Export());
    EXPECT_DOUBLE_EQ(m_pScene->GetGlobalSettings().GetSystemUnit().GetScaleFactor(), 100.0);
}

TEST_F(FbxExporterTest, AxisChoiceConvertsTheScene)
{
    // "3D Studio MAX" keeps the geometry's Z-up space.
    m_cGeometry.m_sOptions.FBXAxis = SExportOptions::FBX_AXIS_3DS_MAX;
    Read(Export());
    int iSign = 0;
    EXPECT_EQ(m_pScene->GetGlobalSettings().GetAxisSystem().GetUpVector(iSign), FbxAxisSystem::eZAxis);
    // Point 5 is (1, 2, 3) in the geometry; less the pivot (1, 0, 0) it reads (0, 2, 3), unturned
    // because this choice keeps Z up.
    FbxVector4 v = Node("Branch")->GetMesh()->GetControlPointAt(5);
    EXPECT_DOUBLE_EQ(v[0], 0.0);
    EXPECT_DOUBLE_EQ(v[1], 2.0);
    EXPECT_DOUBLE_EQ(v[2], 3.0);
    // Maya's Y-up system turns (x, y, z) into (x, z, -y), node translations included.
    m_cGeometry.m_sOptions.FBXAxis = SExportOptions::FBX_AXIS_MAYA_Y_UP;
    // Only the relative pivot changes, so the mesh points stay as they were and the node
    // translation is tested by itself: (1, 2, 3) must come back as (1, 3, -2).
    m_pBranch->m_vecPivotRelative = OrlVec3(1.0f, 2.0f, 3.0f);
    Read(Export());
    EXPECT_EQ(m_pScene->GetGlobalSettings().GetAxisSystem().GetUpVector(iSign), FbxAxisSystem::eYAxis);
    v = Node("Branch")->GetMesh()->GetControlPointAt(5);
    EXPECT_NEAR(v[0], 0.0, 1e-12);
    EXPECT_NEAR(v[1], 3.0, 1e-12);
    EXPECT_NEAR(v[2], -2.0, 1e-12);
    const FbxDouble3 t = Node("Branch")->LclTranslation.Get();
    EXPECT_NEAR(t[0], 1.0, 1e-12);
    EXPECT_NEAR(t[1], 3.0, 1e-12);
    EXPECT_NEAR(t[2], -2.0, 1e-12);
}

// Every axis choice writes each normal and point once converted into its axes, bit for bit as the
// scene's conversion turns them held as doubles (signed zeros included): never left in the geometry's
// axes, never converted twice. The points held are those of the file in the geometry's own axes.
TEST_F(FbxExporterTest, NormalsAndPointsAreWrittenConvertedOnceInEveryAxisChoice)
{
    // The normals cover lengths 5, 2, the square root of 2, 0, 3 and 5. The zero normal checks
    // that nothing is divided by zero, and the negative zero that its sign survives.
    const OrlVec3 avNormals[6] = {{3, 0, -4}, {0, -2, 0}, {-1, 1, 0}, {0, 0, 0}, {1, 2, 2}, {-0.0f, 0, -5}};
    for (std::size_t i = 0; i < 6; ++i)
        m_pBranch->m_vecVertices[i].m_vecNormal = avNormals[i];
    // Less the pivot this point becomes (-1, -3, 0.5), the only one of the six with negative
    // coordinates.
    m_pBranch->m_vecVertices[4].m_vecAnchor = OrlVec3(-0.0f, -3.0f, 0.5f);
    m_cGeometry.m_sOptions.FBXAxis = SExportOptions::FBX_AXIS_3DS_MAX;
    Read(Export());
    // Copied by value, because the Read calls in the loop below destroy the scene these points
    // come from.
    std::vector<FbxVector4> vPoints;
    for (int i = 0; i < 6; ++i)
        vPoints.push_back(Node("Branch")->GetMesh()->GetControlPointAt(i));
    ASSERT_EQ(Node("Branch")->GetMesh()->GetControlPointsCount(), 6);
    for (int nAxis = 0; nAxis < SExportOptions::FBX_AXIS_COUNT; ++nAxis)
    {
        SCOPED_TRACE(nAxis);
        m_cGeometry.m_sOptions.FBXAxis = nAxis;
        Read(Export());
        const FbxMesh* pReadMesh = Node("Branch")->GetMesh();
        const FbxLayerElementNormal* pRead = pReadMesh->GetElementNormal();
        ASSERT_NE(pRead, nullptr);
        // Six normals for six vertices, although the three polygons have 4 + 3 + 3 = 10 corners:
        // the corners of a vertex share its normal.
        ASSERT_EQ(pRead->GetDirectArray().GetCount(), 6);
        ASSERT_EQ(pReadMesh->GetControlPointsCount(), 6);

        // The same normals and points held as doubles in a scene of the geometry's axes, converted by
        // the scene.
        const std::unique_ptr<FbxManager, SManagerDeleter> pManager(FbxManager::Create());
        // The expected scene lives in a manager of its own, so converting it can't touch the scene
        // just read from the file.
        FbxScene* pExpected = FbxScene::Create(pManager.get(), "");
        // Has to be set before the conversion, which turns the contents from the axes the scene
        // declares into the target ones.
        pExpected->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::Max);
        FbxMesh* pMesh = FbxMesh::Create(pExpected, "Expected");
        FbxLayerElementNormal* pNormals = pMesh->CreateElementNormal();
        for (const OrlVec3& n : avNormals)
        {
            // The steps run in float and are widened to double only when stored. Since the results
            // are compared bit for bit, doing the division in double would give other last digits:
            // 3 / 5 as a float, widened, is not the double 0.6.
            OrlVec3 v = m_cGeometry.m_mtxAxisConversion * n;
            const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            // A zero normal stays (0, 0, 0). Dividing by its length would give NaN, which compares
            // unequal even to itself.
            if (fLength > 0.0f)
                v = OrlVec3(v.x / fLength, v.y / fLength, v.z / fLength);
            pNormals->GetDirectArray().Add(FbxVector4(v.x, v.y, v.z, 1.0));
        }
        pMesh->InitControlPoints(6);
        for (int i = 0; i < 6; ++i)
            pMesh->SetControlPointAt(vPoints[static_cast<std::size_t>(i)], i);
        // The target is the axis system found in the file, so one loop serves all choices without
        // a table of expected axes. Points and normals are turned in the same call.
        m_pScene->GetGlobalSettings().GetAxisSystem().DeepConvertScene(pExpected);
        for (int i = 0; i < 6; ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                // Index 0 holds the normal's component and index 1 the point's, so the loop over j
                // makes the same two checks for both.
                const double adRead[2] = {pRead->GetDirectArray().GetAt(i)[k],
                                          pReadMesh->GetControlPointAt(i)[k]};
                const double adExpected[2] = {pNormals->GetDirectArray().GetAt(i)[k],
                                              pMesh->GetControlPointAt(i)[k]};
                for (int j = 0; j < 2; ++j)
                {
                    EXPECT_EQ(adRead[j], adExpected[j]) << (j ? "point " : "normal ") << i << " " << k;
                    // Needed beside the equality, because 0.0 == -0.0 is true: turning y into -y
                    // makes a negative zero out of a zero, and the equality alone would not notice
                    // a lost sign.
                    EXPECT_EQ(std::signbit(adRead[j]), std::signbit(adExpected[j]))
                        << (j ? "point " : "normal ") << i << " " << k;
                }
            }
        }
    }
}

TEST_F(FbxExporterTest, CompatibleCacheWritesTheOlderFileVersion)
{
    auto version = [](const std::string& strBytes)
    {
        std::uint32_t nVersion = 0;
        // A binary FBX file holds its version as a four-byte little-endian number at offset 23.
        // That offset is not aligned for a 32-bit read, hence memcpy. The string must hold at
        // least 27 bytes, and the value is right on a little-endian machine.
        std::memcpy(&nVersion, strBytes.data() + 23, 4);
        return nVersion;
    };
    EXPECT_EQ(version(ReadBytes(Export())), 7400u);
    m_cGeometry.m_sOptions.FBXCacheCompatible = true;
    EXPECT_EQ(version(ReadBytes(Export())), 7300u);
}

TEST_F(FbxExporterTest, RepeatedExportsAreByteIdentical)
{
    // Bones and spines are switched on so that the skeleton, the skin and the curves are part of
    // the byte comparison as well as the mesh.
    m_cGeometry.m_sOptions.IncludeBones = true;
    m_cGeometry.m_sOptions.IncludeBranchSpines = true;
    AddBone(1, 0, OrlVec3(0, 0, 0), OrlVec3(0, 0, 4), 1);
    m_pBranch->m_vecSpine.resize(2);
    const std::string strFirst = ReadBytes(Export("a.fbx"));
    // Written to the same name on purpose, so a file name stored in the output can't be the cause
    // of a difference. The first file's bytes are already in memory when it is overwritten.
    const std::string strSecond = ReadBytes(Export("a.fbx"));
    ASSERT_FALSE(strFirst.empty());
    EXPECT_EQ(strFirst, strSecond);
}

TEST_F(FbxExporterTest, CancelWritesNothingAndKeepsTheOlderFile)
{
    const std::string strPath = m_cTemp.WriteFile("tree.fbx", "older");
    const std::string strMaterials = m_cTemp.WriteFile("tree.dvmat", "older materials");
    m_cExporter.m_bCancel = true;
    // Called directly and not through the fixture's Export, which expects success. A cancelled
    // export returns false and must leave both the scene file and the material file as they were.
    EXPECT_FALSE(m_cExporter.Export(&m_cGeometry, strPath));
    EXPECT_EQ(ReadBytes(strPath), "older");
    EXPECT_EQ(ReadBytes(strMaterials), "older materials");
    // Without the cancel the same exporter replaces both.
    m_cExporter.m_bCancel = false;
    EXPECT_TRUE(m_cExporter.Export(&m_cGeometry, strPath));
    EXPECT_NE(ReadBytes(strPath), "older");
    EXPECT_NE(ReadBytes(strMaterials), "older materials");
}

TEST_F(FbxExporterTest, MaterialsCarryColoursTexturesAndTheDefault)
{
    Read(Export());
    // Collected by name so that the test doesn't depend on the order of the materials in the
    // scene.
    std::map<std::string, const FbxSurfaceMaterial*> mapMaterials;
    for (int i = 0; i < m_pScene->GetMaterialCount(); ++i)
        mapMaterials[m_pScene->GetMaterial(i)->GetName()] = m_pScene->GetMaterial(i);
    // The counts are checked before the map is indexed, as operator[] would quietly add a null
    // entry for a missing name.
    ASSERT_EQ(mapMaterials.count("Default"), 1u);
    ASSERT_EQ(mapMaterials.count("Bark"), 1u);
    ASSERT_EQ(mapMaterials.count("Leaf"), 1u);
    const auto* pBark = dynamic_cast<const FbxSurfaceLambert*>(mapMaterials["Bark"]);
    const auto* pLeaf = dynamic_cast<const FbxSurfaceLambert*>(mapMaterials["Leaf"]);
    ASSERT_TRUE(pBark && pLeaf);
    // The textured material is white, so a program that multiplies colour and texture shows the
    // texture unchanged.
    EXPECT_EQ(pBark->Diffuse.Get(), FbxDouble3(1.0, 1.0, 1.0));
    ASSERT_EQ(pBark->Diffuse.GetSrcObjectCount(), 1);
    const auto* pTexture = dynamic_cast<const FbxFileTexture*>(pBark->Diffuse.GetSrcObject(0));
    ASSERT_NE(pTexture, nullptr);
    EXPECT_STREQ(pTexture->GetName(), "Bark_Color");
    // The texture named is the one written beside the file, which the side file names too.
    EXPECT_STREQ(pTexture->GetRelativeFileName(), "Bark.png");
    const FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileType(m_cTemp.File("Bark.png").c_str(), 0);
    EXPECT_EQ(eFormat, FIF_PNG);
    EXPECT_NE(ReadBytes(m_cTemp.File("tree.dvmat")).find("File=\"Bark.png\""), std::string::npos);
    EXPECT_EQ(pLeaf->Diffuse.Get(), FbxDouble3(0.25, 0.5, 0.125));
    EXPECT_EQ(pLeaf->Diffuse.GetSrcObjectCount(), 0);
}

TEST_F(FbxExporterTest, OpacityAndNormalMapsNameTheTexturesWrittenBesideTheFile)
{
    // Changed in the model's copy, because Export replaces the geometry's materials with it before
    // writing.
    CAssets::SMaterial& sLeaf = m_mapModelMaterials[2];
    sLeaf.m_aMaps[MAP_OPACITY].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, true);
    sLeaf.m_aMaps[MAP_OPACITY].m_strTexFilename = m_mapModelMaterials[1].m_aMaps[MAP_COLOR].m_strTexFilename;
    sLeaf.m_aMaps[MAP_NORMAL].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, true);
    // No file is named for the normal map: it is to be generated, and "Leaf_Normal.png" must still
    // be written and referenced like the opacity texture.
    sLeaf.m_aMaps[MAP_NORMAL].m_sGenerate.m_nType = SGenerateMap::TYPE_LINEAR;
    Read(Export());
    const FbxSurfaceMaterial* pLeaf = nullptr;
    for (int i = 0; i < m_pScene->GetMaterialCount(); ++i)
    {
        if (std::string(m_pScene->GetMaterial(i)->GetName()) == "Leaf")
            pLeaf = m_pScene->GetMaterial(i);
    }
    // The cast of a null pointer gives null, so the check below fails both when no material is
    // called "Leaf" and when it is not a Phong material.
    const auto* pPhong = dynamic_cast<const FbxSurfacePhong*>(pLeaf);
    ASSERT_NE(pPhong, nullptr);
    const auto* pOpacity = dynamic_cast<const FbxFileTexture*>(pPhong->TransparentColor.GetSrcObject(0));
    const auto* pNormal = dynamic_cast<const FbxFileTexture*>(pPhong->NormalMap.GetSrcObject(0));
    ASSERT_TRUE(pOpacity && pNormal);
    EXPECT_STREQ(pOpacity->GetRelativeFileName(), "Leaf_Opacity.png");
    EXPECT_STREQ(pNormal->GetRelativeFileName(), "Leaf_Normal.png");
    for (const char* pszFile : {"Leaf_Opacity.png", "Leaf_Normal.png"})
        EXPECT_EQ(FreeImage_GetFileType(m_cTemp.File(pszFile).c_str(), 0), FIF_PNG) << pszFile;
    // The leaf's colour map is disabled: its colour, and no texture.
    EXPECT_EQ(pPhong->Diffuse.GetSrcObjectCount(), 0);
}

TEST_F(FbxExporterTest, MeshHasLayerElementsAndARepeatedQuadPointMakesATriangle)
{
    Read(Export());
    const FbxMesh* pMesh = Node("Branch")->GetMesh();
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->GetControlPointsCount(), 6);
    ASSERT_EQ(pMesh->GetPolygonCount(), 3);
    EXPECT_EQ(pMesh->GetPolygonSize(0), 4);
    EXPECT_EQ(pMesh->GetPolygonSize(1), 3);
    // The quad {4, 5, 5, 2} keeps the corners 4, 5 and 2; written with four, it would have an edge
    // of no length.
    EXPECT_EQ(pMesh->GetPolygonSize(2), 3);
    // Points are relative to the batch's pivot without bones.
    EXPECT_DOUBLE_EQ(pMesh->GetControlPointAt(1)[0], 1.0);
    ASSERT_NE(pMesh->GetElementUV("blend_ao"), nullptr);
    ASSERT_NE(pMesh->GetElementUV("uv0"), nullptr);
    ASSERT_NE(pMesh->GetElementVertexColor(), nullptr);
    EXPECT_STREQ(pMesh->GetElementVertexColor()->GetName(), "color");
    EXPECT_STREQ(pMesh->GetElementNormal()->GetName(), "normal");
    EXPECT_STREQ(pMesh->GetElementMaterial()->GetName(), "material");
    FbxVector4 vNormal;
    ASSERT_TRUE(pMesh->GetPolygonVertexNormal(0, 0, vNormal));
    EXPECT_NEAR(vNormal[1], 1.0, 1e-12); // Z up turned to Y up, normalised
    FbxVector2 vUV;
    bool bUnmapped = false;
    ASSERT_TRUE(pMesh->GetPolygonVertexUV(0, 0, "blend_ao", vUV, bUnmapped));
    // The set carries two unrelated vertex values in its coordinates: the vertex alpha in the
    // first and the ambient occlusion in the second.
    EXPECT_DOUBLE_EQ(vUV[0], 0.25);
    EXPECT_DOUBLE_EQ(vUV[1], 0.75);
    EXPECT_EQ(Node("Branch")->GetMaterialCount(), 2);
}

TEST_F(FbxExporterTest, SkeletonNodesAndRoots)
{
    m_cGeometry.m_sOptions.IncludeBones = true;
    m_cGeometry.m_sOptions.FBXAxis = SExportOptions::FBX_AXIS_3DS_MAX;
    // Bone 2 continues bone 1 on the same node; bone 3 leaves bone 1 part-way on another node; bone 1
    // names a child 9 that does not exist.
    AddBone(1, 0, OrlVec3(0, 0, 0), OrlVec3(0, 0, 4), 1);
    // It starts where bone 1 ends and has the same owner, so it needs no start node and its end
    // hangs directly below the end of bone 1.
    AddBone(2, 1, OrlVec3(0, 0, 4), OrlVec3(0, 0, 8), 1);
    // It starts at height 2, half-way along bone 1, and has another owner, so it gets a start node
    // of its own. That node hangs below "Root" at (0, 0, 2), not below the end of bone 1.
    AddBone(3, 1, OrlVec3(0, 0, 2), OrlVec3(2, 0, 2), 2);
    // An entry in the child list without a bone in the map: the walk must skip it and write no
    // nodes for it.
    m_cGeometry.m_mapBones[1].m_vIndices.push_back(9);
    Read(Export());
    FbxNode* pRoot = Node("Root");
    ASSERT_NE(pRoot, nullptr);
    ASSERT_NE(pRoot->GetSkeleton(), nullptr);
    EXPECT_EQ(pRoot->GetSkeleton()->GetSkeletonType(), FbxSkeleton::eRoot);
    // With a single root bone its start is the node named "Root", so no "Bone_1_Start" exists in
    // this file.
    EXPECT_EQ(Node("Bone_1_Start"), nullptr);
    EXPECT_EQ(Node("Bone_2_Start"), nullptr);
    ASSERT_NE(Node("Bone_2_End"), nullptr);
    EXPECT_EQ(Node("Bone_2_End")->GetParent(), Node("Bone_1_End"));
    ASSERT_NE(Node("Bone_3_Start"), nullptr);
    EXPECT_EQ(Node("Bone_3_Start")->GetParent(), pRoot);
    EXPECT_EQ(Node("Bone_3_Start")->LclTranslation.Get(), FbxDouble3(0, 0, 2));
    EXPECT_EQ(Node("Bone_9_Start"), nullptr);
    EXPECT_EQ(Node("Bone_9_End"), nullptr);
    EXPECT_GT(m_pScene->GetPoseCount(), 0);

    // Two root bones hang under a common root.
    AddBone(4, 0, OrlVec3(5, 0, 0), OrlVec3(5, 0, 1), 3);
    Read(Export());
    // Looked up again, because the pointer from the first file ended with the second Read. "Root"
    // is now an extra node above both root bones, each of which has a start node of its own.
    pRoot = Node("Root");
    ASSERT_NE(pRoot, nullptr);
    ASSERT_NE(Node("Bone_1_Start"), nullptr);
    EXPECT_EQ(Node("Bone_1_Start")->GetParent(), pRoot);
    EXPECT_EQ(Node("Bone_4_Start")->GetParent(), pRoot);
    EXPECT_EQ(Node("Bone_4_Start")->GetSkeleton()->GetSkeletonType(), FbxSkeleton::eLimbNode);
}

TEST_F(FbxExporterTest, CyclicBoneIdentifiersEndTheWalk)
{
    m_cGeometry.m_sOptions.IncludeBones = true;
    AddBone(1, 0, OrlVec3(0, 0, 0), OrlVec3(0, 0, 4), 1);
    AddBone(2, 1, OrlVec3(0, 0, 4), OrlVec3(0, 0, 8), 2);
    // Bone 1 has child 2 and bone 2 now has child 1, so a walk that just follows the child lists
    // would never end. A failure here would show as a hang or a stack overflow and not as a failed
    // expectation.
    m_cGeometry.m_mapBones[2].m_vIndices.push_back(1);
    Read(Export());
    EXPECT_NE(Node("Bone_2_End"), nullptr);
}

TEST_F(FbxExporterTest, SmoothWeightsShareAPointWithTheParentBone)
{
    m_cGeometry.m_sOptions.IncludeBones = true;
    m_cGeometry.m_sOptions.FBXBonesSmooth = true;
    AddBone(1, 0, OrlVec3(0, 0, 0), OrlVec3(0, 0, 4), 1);
    // This bone also starts at the end of bone 1, but its owner differs, so it has the node
    // "Bone_2_Start" that the weights below refer to. Its parent bone 1 is the single root bone
    // and is therefore linked as "Root".
    AddBone(2, 1, OrlVec3(0, 0, 4), OrlVec3(0, 0, 8), 2);
    // Point 0 a quarter along bone 2, point 1 at its start, point 2 beyond its end, point 3 on a bone
    // without nodes, point 4 on the root bone half-way, point 5 on no bone.
    const OrlVec3 avPoints[6] = {{0, 0, 5}, {0, 0, 4}, {0, 0, 9}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Bone 7 is not in the map and 0 means no bone.
    const std::uint32_t auiBones[6] = {2, 2, 2, 7, 1, 0};
    for (int i = 0; i < 6; ++i)
        m_pBranch->m_vecVertices[static_cast<std::size_t>(i)] = Vertex(avPoints[i], auiBones[i]);
    Read(Export());
    using W = std::map<std::string, double>;
    const W mapQuarter = Weights("Branch", 0);
    // Point 0 at height 5 lies (5 - 4) / 4 = 0.25 along bone 2, and the expected result is an even
    // split between bone and parent. The share is thus not simply the fraction along the bone.
    EXPECT_NEAR(mapQuarter.at("Bone_2_Start"), 0.5, 1e-9);
    EXPECT_NEAR(mapQuarter.at("Root"), 0.5, 1e-9);
    const W mapStart = Weights("Branch", 1);
    // At the very start of the bone its share is a small positive number and not zero, and the
    // parent takes the rest, so the two still add up to 1.
    EXPECT_NEAR(mapStart.at("Bone_2_Start"), 0.00001, 1e-12);
    EXPECT_NEAR(mapStart.at("Root"), 0.99999, 1e-12);
    const W mapBeyond = Weights("Branch", 2);
    EXPECT_DOUBLE_EQ(mapBeyond.at("Bone_2_Start"), 1.0);
    // The parent keeps an entry of weight 0 past the end of the bone; at() would throw if the link
    // were missing.
    EXPECT_DOUBLE_EQ(mapBeyond.at("Root"), 0.0);
    // A point on an unknown bone, on the root bone or on no bone has one link, to "Root", at 0.5.
    // The comparison of the whole map excludes a second link.
    EXPECT_EQ(Weights("Branch", 3), (W{{"Root", 0.5}}));
    EXPECT_EQ(Weights("Branch", 4), (W{{"Root", 0.5}}));
    EXPECT_EQ(Weights("Branch", 5), (W{{"Root", 0.5}}));
}

TEST_F(FbxExporterTest, RigidWeightsGoToTheBoneOrTheCommonRoot)
{
    m_cGeometry.m_sOptions.IncludeBones = true;
    m_cGeometry.m_sOptions.FBXBonesSmooth = false;
    AddBone(1, 0, OrlVec3(0, 0, 0), OrlVec3(0, 0, 4), 1);
    // Both bones have parent 0, so there are two root bones below a common "Root", and each has
    // its own start node to carry weights.
    AddBone(2, 0, OrlVec3(3, 0, 0), OrlVec3(3, 0, 4), 2);
    const std::uint32_t auiBones[6] = {1, 2, 0, 7, 1, 1};
    for (int i = 0; i < 6; ++i)
        m_pBranch->m_vecVertices[static_cast<std::size_t>(i)].m_nBoneId = auiBones[i];
    Read(Export());
    using W = std::map<std::string, double>;
    EXPECT_EQ(Weights("Branch", 0), (W{{"Bone_1_Start", 1.0}}));
    EXPECT_EQ(Weights("Branch", 1), (W{{"Bone_2_Start", 1.0}}));
    // A point without a bone, and the next one with the unknown bone 7, go to the common root at
    // full weight, unlike the 0.5 of the smooth case.
    EXPECT_EQ(Weights("Branch", 2), (W{{"Root", 1.0}}));
    EXPECT_EQ(Weights("Branch", 3), (W{{"Root", 1.0}}));
}

TEST_F(FbxExporterTest, SpinesBecomeOpenCubicCurves)
{
    m_cGeometry.m_sOptions.IncludeBranchSpines = true;
    m_cGeometry.m_sOptions.FBXAxis = SExportOptions::FBX_AXIS_3DS_MAX;
    m_pBranch->m_vecSpine.resize(3);
    // The samples lie at heights 1, 5 and 9; the pivot's height is 0, so these values reach the
    // curve unchanged.
    for (int k = 0; k < 3; ++k)
        m_pBranch->m_vecSpine[static_cast<std::size_t>(k)].m_afValues[2] =
            4.0f * static_cast<float>(k) + 1.0f;
    m_cGeometry.m_sRootBatch.m_vecSpine.resize(1);
    Read(Export());
    const FbxNode* pNode = Node("Branch_Spine");
    ASSERT_NE(pNode, nullptr);
    // The curve's node hangs beside the node "Branch", below the parent batch, and not below
    // "Branch" itself.
    EXPECT_EQ(pNode->GetParent(), Node("Tree"));
    const auto* pCurve = dynamic_cast<const FbxNurbsCurve*>(pNode->GetNodeAttribute());
    ASSERT_NE(pCurve, nullptr);
    EXPECT_EQ(pCurve->GetOrder(), 4);
    ASSERT_EQ(pCurve->GetControlPointsCount(), 7);
    // Between two samples there are two more points, at a quarter and three quarters of the way:
    // from 1 to 5 these are 2 and 4, from 5 to 9 they are 6 and 8. Three samples thus give 3 + 2 *
    // 2 = 7 points.
    const double adZ[7] = {1, 2, 4, 5, 6, 8, 9};
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(pCurve->GetControlPointAt(i)[2], adZ[i]) << i;
    const std::vector<double> vKnots(pCurve->GetKnotVector(),
                                     pCurve->GetKnotVector() + pCurve->GetKnotCount());
    // The knot count is points plus order, 7 + 4 = 11. The first and last knots are repeated four
    // times, so the cubic curve begins and ends exactly at its outer points.
    EXPECT_EQ(vKnots, (std::vector<double>{0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}));

    // A single sample still gives a curve that readers can evaluate: four points, eight knots.
    const auto* pSingle = dynamic_cast<const FbxNurbsCurve*>(Node("Tree_Spine")->GetNodeAttribute());
    ASSERT_NE(pSingle, nullptr);
    EXPECT_EQ(pSingle->GetControlPointsCount(), 4);
    EXPECT_EQ(pSingle->GetKnotCount(), 8);
}

TEST_F(FbxExporterTest, LeafReferencesShareOnePlaceholderPerMaterial)
{
    m_cGeometry.m_sOptions.IncludeLeafReferences = true;
    m_cGeometry.m_sOptions.FBXAxis = SExportOptions::FBX_AXIS_3DS_MAX;
    // Sized at once and not to grow afterwards, because the branch below stores the addresses of
    // its elements.
    std::vector<STreeGeometryChunk> vReferences(2);
    vReferences[0].m_nMaterial = 2;
    vReferences[0].m_vecLeafPosition = OrlVec3(1, 0, 5);
    vReferences[0].m_vecLeafRotation = OrlVec4(0, 0, 1, 90);
    vReferences[0].m_fLeafScale = 2.0f;
    vReferences[1].m_nMaterial = 1;
    // Both references are listed under material 2, which names the group "Leaf", while each
    // instance takes its surface from its own m_nMaterial. That is why the second one in the group
    // carries "Bark".
    for (STreeGeometryChunk& sReference : vReferences)
        m_pBranch->m_mapLeafReferences[2].push_back(&sReference);
    Read(Export());
    const FbxNode* pGroup = Node("Leaf");
    ASSERT_NE(pGroup, nullptr);
    ASSERT_EQ(pGroup->GetChildCount(), 2);
    const FbxNode* pFirst = pGroup->GetChild(0);
    const FbxNode* pSecond = pGroup->GetChild(1);
    EXPECT_STREQ(pFirst->GetName(), "Leaf Instance");
    ASSERT_NE(pFirst->GetMesh(), nullptr);
    // The same mesh pointer on both nodes shows that the placeholder is stored once; position,
    // scale and material belong to the node.
    EXPECT_EQ(pFirst->GetMesh(), pSecond->GetMesh());
    EXPECT_STREQ(pFirst->GetMaterial(0)->GetName(), "Leaf");
    EXPECT_STREQ(pSecond->GetMaterial(0)->GetName(), "Bark");
    // The leaf position (1, 0, 5) less the branch's pivot (1, 0, 0).
    EXPECT_EQ(pFirst->LclTranslation.Get(), FbxDouble3(0, 0, 5));
    // The stored rotation is an axis followed by an angle in degrees: (0, 0, 1) with 90 is a
    // quarter turn about Z.
    EXPECT_NEAR(pFirst->LclRotation.Get()[2], 90.0, 1e-4);
    EXPECT_EQ(pFirst->LclScaling.Get(), FbxDouble3(2, 2, 2));
}

// The independent importer sees the meshes split per material, the materials and the bones, in both
// file versions.
TEST_F(FbxExporterTest, IndependentImporterReadsBothVersions)
{
    m_cGeometry.m_sOptions.IncludeBones = true;
    AddBone(1, 0, OrlVec3(0, 0, 0), OrlVec3(0, 0, 4), 1);
    // With every vertex on the bone, both meshes the importer makes of this one keep a bone, hence
    // the minimum of two below.
    for (SExportVertex& sVertex : m_pBranch->m_vecVertices)
        sVertex.m_nBoneId = 1;
    for (bool bCompatible : {false, true})
    {
        m_cGeometry.m_sOptions.FBXCacheCompatible = bCompatible;
        const std::string strPath = Export();
        Assimp::Importer cImporter;
        const aiScene* pScene = cImporter.ReadFile(strPath, aiProcess_Triangulate);
        ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
        std::map<std::string, std::pair<unsigned, unsigned>> mapMeshes; // material -> faces, vertices
        unsigned nBones = 0;
        for (unsigned m = 0; m < pScene->mNumMeshes; ++m)
        {
            const aiMesh* pMesh = pScene->mMeshes[m];
            aiString strMaterial;
            pScene->mMaterials[pMesh->mMaterialIndex]->Get(AI_MATKEY_NAME, strMaterial);
            // The importer makes one mesh per material out of the single FBX mesh, so the
            // material's name is enough as a key.
            mapMeshes[strMaterial.C_Str()] = {pMesh->mNumFaces, pMesh->mNumVertices};
            nBones += pMesh->mNumBones;
        }
        // Bark: one quad (two triangles, four corners); Leaf: two triangles (six corners).
        EXPECT_EQ(mapMeshes["Bark"], std::make_pair(2u, 4u)) << bCompatible;
        EXPECT_EQ(mapMeshes["Leaf"], std::make_pair(2u, 6u)) << bCompatible;
        EXPECT_GE(nBones, 2u) << bCompatible;
    }
}
} // namespace

namespace
{
// Triangles and quads of a batch tree as the exporter writes them (a quad with a repeated point is a
// triangle).
void CountPolygons(const STreeGeometryBatch& sBatch, unsigned& nTriangles, unsigned& nQuads)
{
    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
    {
        for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
        {
            bool bQuad = !sPolygon.IsTriangle();
            // Compares neighbouring corners 0-1, 1-2 and 2-3 and stops at the first equal pair:
            // {4, 5, 5, 2} ends at the second pair and counts as a triangle.
            for (int i = 1; bQuad && i < 4; ++i)
                bQuad = sPolygon.m_auiPoints[i] != sPolygon.m_auiPoints[i - 1];
            // The counts are added to and never reset, so that the recursion can sum over all
            // batches; the caller passes them in as zero.
            ++(bQuad ? nQuads : nTriangles);
        }
    }
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        CountPolygons(*pChild, nTriangles, nQuads);
}

// Vertices of every batch weighted to a chain of three bones by turns (every fourth to none, which
// goes to the chain's root).
void WeightToBones(STreeGeometryBatch& sBatch)
{
    // The remainder runs 0, 1, 2, 3 and begins anew in each batch. 0 means no bone, and 1 to 3 are
    // the bones that ExportCompiledModel creates.
    for (std::size_t v = 0; v < sBatch.m_vecVertices.size(); ++v)
        sBatch.m_vecVertices[v].m_nBoneId = static_cast<std::uint32_t>(v % 4);
    for (STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        WeightToBones(*pChild);
}

std::string ExportCompiledModel(const std::string& strPath, int nThreads, bool bBones,
                                unsigned* pTriangles = nullptr, unsigned* pQuads = nullptr)
{
    // Set before the model is built, so building, preparing and exporting all run with this number
    // of threads. The setting outlasts the call, and the caller has to put it back. Builder,
    // geometry and exporter are made anew each time, so two runs share none of them.
    omp_set_num_threads(nThreads);
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GroupingHierarchyLevel = 1;
    sOptions.IncludeBones = bBones;
    sOptions.FBXBonesSmooth = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::MakeCompiledModel(cBuilder, cGeometry, 6000);
    CTreeGeometryExporter::PrepareForExport(cGeometry);
    if (bBones)
    {
        // A chain up the Z axis: bone n reaches from height n - 1 to n and has bone n - 1 as its
        // parent, which makes bone 1, with parent 0, the root. Each later bone is also entered in
        // its parent's child list.
        for (std::uint32_t uiId = 1; uiId <= 3; ++uiId)
        {
            STreeGeometryBone& sBone = cGeometry.m_mapBones[uiId];
            sBone.m_uiId = uiId;
            sBone.m_uiParentId = uiId - 1;
            sBone.m_vecStart = OrlVec3(0.0f, 0.0f, static_cast<float>(uiId - 1));
            sBone.m_vecEnd = OrlVec3(0.0f, 0.0f, static_cast<float>(uiId));
            sBone.m_fRadius = 0.5f;
            if (uiId > 1)
                cGeometry.m_mapBones[uiId - 1].m_vIndices.push_back(uiId);
        }
        WeightToBones(cGeometry.m_sRootBatch);
    }
    CTestFbxExporter cExporter;
    EXPECT_TRUE(cExporter.Export(&cGeometry, strPath));
    // Counted from the same batches that were just written, so the numbers match the file. A
    // caller that doesn't need them leaves the pointers null.
    if (pTriangles && pQuads)
        CountPolygons(cGeometry.m_sRootBatch, *pTriangles, *pQuads);
    return ReadBytes(strPath);
}

TEST(FbxExporterCompiledModel, SameBytesOnOneAndSixteenThreadsAndTheImporterCountsCorners)
{
    for (const bool bBones : {false, true})
    {
        SCOPED_TRACE(bBones ? "with bones" : "without bones");
        dvtest::TempDir cTemp;
        unsigned nTriangles = 0;
        unsigned nQuads = 0;
        const std::string strOne =
            ExportCompiledModel(cTemp.File("one.fbx"), 1, bBones, &nTriangles, &nQuads);
        // The same file name as before, so a name stored in the file can't make the two differ.
        // The bytes of the first export are already held in strOne.
        const std::string strSixteen = ExportCompiledModel(cTemp.File("one.fbx"), 16, bBones);
        // Stands before the first ASSERT, so that an early return can't leave sixteen threads set
        // for the tests that follow.
        omp_set_num_threads(omp_get_num_procs());
        ASSERT_FALSE(strOne.empty());
        // The form with both end iterators copes with files of different length: if one is the
        // beginning of the other, the position found is the length of the shorter.
        const auto itDiffer =
            std::mismatch(strOne.begin(), strOne.end(), strSixteen.begin(), strSixteen.end());
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on failure;
        // the offset of the first different byte is more use.
        EXPECT_TRUE(strOne == strSixteen)
            << "the files differ from byte " << (itDiffer.first - strOne.begin());
        // The fixture's grids are all triangles; quads are counted by the hand-made batch above.
        ASSERT_GT(nTriangles, 0u);

        Assimp::Importer cImporter;
        const aiScene* pScene = cImporter.ReadFile(cTemp.File("one.fbx"), aiProcess_Triangulate);
        ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
        unsigned nFaces = 0;
        unsigned nVertices = 0;
        unsigned nBones = 0;
        for (unsigned m = 0; m < pScene->mNumMeshes; ++m)
        {
            nFaces += pScene->mMeshes[m]->mNumFaces;
            nVertices += pScene->mMeshes[m]->mNumVertices;
            nBones += pScene->mMeshes[m]->mNumBones;
        }
        // Triangulating splits a quad into two faces but adds no corners. With 10 triangles and 2
        // quads there would be 14 faces and 30 + 8 = 38 vertices.
        EXPECT_EQ(nFaces, nTriangles + 2 * nQuads);
        EXPECT_EQ(nVertices, 3 * nTriangles + 4 * nQuads);
        // Works both ways: bones must appear when they were asked for, and none may appear when
        // they were not.
        EXPECT_EQ(nBones > 0, bBones);
    }
}
} // namespace

namespace
{
TEST(FbxExporterSceneInfo, TreeInformationBecomesCommentLinesAndTheManHeightTheUnit)
{
    dvtest::TempDir cTemp;
    CTreeModel cModel;
    auto* pStart = dynamic_cast<CStartNode*>(cModel.GetStartNode());
    ASSERT_NE(pStart, nullptr);
    // The entries "Names" and "Tags" come back as "key: value" lines in that order, the comma in a
    // value untouched, and the unlisted key must not appear.
    pStart->m_mapTreeInfo = {{"Tags", "oak, deciduous"}, {"Names", "Oak"}, {"Unlisted", "left out"}};
    // The application object is shared by the tests, so the height is set to 6.0 once the export
    // is done.
    dvtest::SysApp().SetManHeight(1.8288f);
    CTreeGeometry cGeometry(&cModel, SExportOptions());
    cGeometry.m_sRootBatch.m_strName = "Tree";
    CTestFbxExporter cExporter;
    // Without an extension the scene goes to exactly this path, while the material file gets its
    // extension appended.
    const std::string strPath = cTemp.File("tree");
    ASSERT_TRUE(cExporter.Export(&cGeometry, strPath));
    dvtest::SysApp().SetManHeight(6.0f);
    EXPECT_FALSE(ReadBytes(cTemp.File("tree.dvmat")).empty());

    FbxManager* pManager = FbxManager::Create();
    FbxScene* pScene = FbxScene::Create(pManager, "");
    FbxImporter* pImporter = FbxImporter::Create(pManager, "");
    ASSERT_TRUE(pImporter->Initialize(strPath.c_str()));
    ASSERT_TRUE(pImporter->Import(pScene));
    ASSERT_NE(pScene->GetDocumentInfo(), nullptr);
    EXPECT_EQ(pScene->GetDocumentInfo()->mComment.Str(), "Names: Oak\nTags: oak, deciduous\n");
    // "None" with a man height of 1.8288 declares metres.
    EXPECT_DOUBLE_EQ(pScene->GetGlobalSettings().GetSystemUnit().GetScaleFactor(), 100.0);
    // Held by a plain pointer here, so it is destroyed by hand, and the scene and the importer go
    // with it.
    pManager->Destroy();
}
} // namespace
