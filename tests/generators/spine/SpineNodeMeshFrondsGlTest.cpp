// The asset road through a whole document: four frond generators on a trunk replace their fronds by one
// leaf mesh each, read from the program's own mesh format, OBJ, raw XML and an FBX scene's node, all
// with one textured material. The document computes, saves, and loads from a copy of its folder: the
// library finds every file beside the copy, streams the material's texture, and the tree computes the
// same meshes. The FBX scene's camera gives its view through the camera import.
#include "generators/spine/CSpineNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNodeChildren.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/CTextureStreamer.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlTexture.h"
#include "scene/CFbxWrapper.h"

#include "tests/support/GlContext.h"
#include "tests/support/MeshAssetFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
constexpr int c_nMaterial = 10;
constexpr int c_nFirstMesh = 20;
const char* const c_apFiles[4] = {"leaf.dvh", "leaf.obj", "leaf.xml", "scene.fbx#Square"};

// The frond meshes of every node of a generator, vertex by vertex (position, normal, texture
// coordinates), node after node in the generator's order.
std::vector<float> FrondMeshes(CGenerator& cGenerator, std::size_t& rVertices)
{
    std::vector<float> vValues;
    rVertices = 0;
    for (CNode* pNode : cGenerator.GetNodes())
    {
        const auto* pSpine = dynamic_cast<const CSpineNode*>(pNode);
        if (pSpine == nullptr || pSpine->m_vLods.empty())
            continue;
        for (const std::unique_ptr<CSpineNode::SGeometry>& pGeometry : pSpine->m_vLods.front()->m_apGeometry)
        {
            const CSkin* pSkin = pGeometry != nullptr ? pGeometry->m_pFrondMeshSkin.get() : nullptr;
            if (pSkin == nullptr)
                continue;
            rVertices += pSkin->GetNumVertices();
            for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
            {
                const CSkinVertex& v = pSkin->GetVertices()[i];
                vValues.insert(vValues.end(),
                               {v.m_vecPosition.x, v.m_vecPosition.y, v.m_vecPosition.z, v.m_vecNormal.x,
                                v.m_vecNormal.y, v.m_vecNormal.z, v.m_fU, v.m_fV});
            }
        }
    }
    return vValues;
}

// A level's vertex positions in lexicographic order, so that levels numbered differently compare.
std::vector<OrlVec3> SortedPositions(const std::vector<SMeshAssetVertex>& vVertices)
{
    std::vector<OrlVec3> v;
    for (const SMeshAssetVertex& s : vVertices)
        v.push_back(s.m_vecPosition);
    std::sort(v.begin(), v.end(),
              [](const OrlVec3& a, const OrlVec3& b)
              { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    return v;
}

CGenerator* FindGenerator(CTreeModel& cModel, const std::string& strName)
{
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        if (pGenerator->GetName() == strName)
            return pGenerator;
    }
    return nullptr;
}

std::string LeafName(int i)
{
    return "Leaves" + std::to_string(i);
}

class AssetRoadDocument : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        dvtest::SysApp().Clear();
        // Material rows weigh their rows by curves, which the application makes.
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeCurveColumn);
        OrlTexture::FlushCache(true);
    }
    void TearDown() override { dvtest::SysApp().SetCustomPropertyFactory(nullptr); }

    // The leaf in four files and a 64 x 32 colour map, in the folder.
    void WriteAssets()
    {
        m_cDir.WriteFile("leaf.dvh", dvtest::LeafDvh());
        m_cDir.WriteFile("leaf.obj", dvtest::LeafObj());
        m_cDir.WriteFile("leaf.xml", dvtest::LeafRaw());
        m_cDir.WriteFile("scene.fbx", dvtest::LeafFbx());
        QImage cImage(64, 32, QImage::Format_ARGB32);
        cImage.fill(qRgba(40, 160, 60, 255));
        ASSERT_TRUE(cImage.save(QString::fromStdString(m_cDir.File("leaf.png")), "PNG"));
    }

    // The trunk and the four leaf generators, each replacing its fronds by one of the meshes.
    void Build(CTreeDocument& cDocument)
    {
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        CAssets& cAssets = *cModel.GetAssets();
        cAssets.MakeNewMaterial("Leaf", c_nMaterial);
        cAssets.FindMaterial(c_nMaterial)->m_aMaps[MAP_COLOR].m_strTexFilename = m_cDir.File("leaf.png");
        for (int i = 0; i < 4; ++i)
        {
            cAssets.MakeNewMesh("Leaf " + std::to_string(i), c_nFirstMesh + i);
            CAssets::SMesh* pMesh = cAssets.FindMesh(c_nFirstMesh + i);
            ASSERT_NE(pMesh, nullptr);
            pMesh->m_vLods[0].m_strFilename = m_cDir.File(c_apFiles[i]);
            ASSERT_TRUE(cAssets.LoadMesh(pMesh, 0)) << c_apFiles[i];
        }

        CNode* pTemplate = cModel.GetNodeTemplate("Spine");
        ASSERT_NE(nullptr, pTemplate);
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pTemplate);
        ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk));
        pTrunk->SetName("Trunk");
        cModel.EditProperty("Trunk", "Spine:Start angle", "0.5");
        cModel.EditProperty("Trunk", "Spine:Break chance", "0");
        cModel.EditProperty("Trunk", "Geometry Types:Frond", "false");
        for (int i = 0; i < 4; ++i)
        {
            CGenerator* pLeaves = CObjectManager::NewGenerator(&cModel, pTemplate);
            ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, pTrunk, pLeaves));
            pLeaves->SetName(LeafName(i));
            cModel.EditProperty(LeafName(i), "Generation:Frequency", "3");
            cModel.EditProperty(LeafName(i), "Spine:Break chance", "0");
            cModel.EditProperty(LeafName(i), "Geometry Types:Frond", "true");
            auto* pRows = dynamic_cast<OrlMultiProperty*>(pLeaves->GetProperty("Materials:Frond"));
            ASSERT_NE(pRows, nullptr);
            ASSERT_GE(pRows->GetNumGroups(), 1u);
            // The row's geometry (the mesh) and its material, by their columns' names.
            for (unsigned int c = 0; OrlProperty* pCell = pRows->GetProperty(0, c); ++c)
            {
                const std::string strName = pCell->GetName();
                if (strName.size() >= 9 && strName.compare(strName.size() - 9, 9, ":Geometry") == 0)
                    pCell->SetAsInt(c_nFirstMesh + i);
                else if (strName.size() >= 9 && strName.compare(strName.size() - 9, 9, ":Material") == 0)
                    pCell->SetAsInt(c_nMaterial);
            }
        }
        cModel.RandomizeWithSeed(7);
    }

    // Every leaf generator's frond meshes after a compute.
    std::map<std::string, std::vector<float>> Compute(CTreeModel& cModel)
    {
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        std::map<std::string, std::vector<float>> mapMeshes;
        for (int i = 0; i < 4; ++i)
        {
            CGenerator* pLeaves = FindGenerator(cModel, LeafName(i));
            EXPECT_NE(pLeaves, nullptr) << LeafName(i);
            if (pLeaves == nullptr)
                continue;
            std::size_t nVertices = 0;
            mapMeshes[LeafName(i)] = FrondMeshes(*pLeaves, nVertices);
            // Each frond is the leaf's four vertices.
            EXPECT_GT(nVertices, 0u) << LeafName(i);
            EXPECT_EQ(nVertices % 4, 0u) << LeafName(i);
        }
        return mapMeshes;
    }

    // Waits (a generous while at most) until the streamer has prepared every queued texture, then takes
    // the results in as drawing does.
    static void StreamTextures(CAssets& cAssets)
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (cAssets.IsLoadingTextures() && std::chrono::steady_clock::now() < tEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(cAssets.IsLoadingTextures());
        cAssets.StreamInTextures();
    }

    static GLint TextureWidth(unsigned int uiTexture)
    {
        GLint nWidth = 0;
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
        glBindTexture(GL_TEXTURE_2D, 0);
        return nWidth;
    }

    dvtest::GlContext m_cGl;
    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(AssetRoadDocument, ADocumentOfFourMeshFormatsComputesSavesAndReloadsWithTheSameAssets)
{
    WriteAssets();
    std::map<std::string, std::vector<float>> mapFirst;
    std::vector<std::vector<SMeshAssetVertex>> vLevels;
    {
        CTreeDocument cDocument;
        Build(cDocument);
        mapFirst = Compute(cDocument.GetModel());
        for (int i = 0; i < 4; ++i)
            vLevels.push_back(
                cDocument.GetModel().GetAssets()->FindMesh(c_nFirstMesh + i)->m_vLods[0].m_vVertices);
        // The four files hold the same leaf, so each level is the same normalised square.
        for (int i = 1; i < 4; ++i)
        {
            const std::vector<OrlVec3> vA = SortedPositions(vLevels[0]);
            const std::vector<OrlVec3> vB = SortedPositions(vLevels[static_cast<std::size_t>(i)]);
            ASSERT_EQ(vA.size(), vB.size()) << c_apFiles[i];
            for (std::size_t v = 0; v < vA.size(); ++v)
                EXPECT_LT(vA[v].DistanceTo(vB[v]), 1e-6f) << c_apFiles[i] << ", vertex " << v;
        }
        ASSERT_TRUE(cDocument.SaveFile(m_cDir.File("tree.dvm"), false, false));
    }
    EXPECT_EQ(dvtest::SysApp().Count("<warning>") + dvtest::SysApp().Count("<error>"), 0);

    // The folder moves: the document names its files relative to itself.
    dvtest::TempDir cCopy;
    for (const char* pName : {"tree.dvm", "leaf.dvh", "leaf.obj", "leaf.xml", "scene.fbx", "leaf.png"})
        std::filesystem::copy_file(m_cDir.File(pName), cCopy.File(pName));
    std::filesystem::remove_all(m_cDir.Path());

    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(cCopy.File("tree.dvm"), false, nullptr, false));
    cLoaded.GetModel().SetUseQuantumComputing(false);
    CAssets& cAssets = *cLoaded.GetModel().GetAssets();
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(c_apFiles[i]);
        const CAssets::SMesh* pMesh = cAssets.FindMesh(c_nFirstMesh + i);
        ASSERT_NE(pMesh, nullptr);
        EXPECT_EQ(pMesh->m_vLods[0].m_strFilename, cCopy.File(c_apFiles[i]));
        const std::vector<SMeshAssetVertex>& vVertices = pMesh->m_vLods[0].m_vVertices;
        ASSERT_EQ(vVertices.size(), vLevels[static_cast<std::size_t>(i)].size());
        for (std::size_t v = 0; v < vVertices.size(); ++v)
            EXPECT_EQ(vVertices[v].m_vecPosition, vLevels[static_cast<std::size_t>(i)][v].m_vecPosition) << v;
    }

    // The material's colour map is streamed in: a placeholder until the worker's picture arrives.
    CAssets::SMaterial* pMaterial = cAssets.FindMaterial(c_nMaterial);
    ASSERT_NE(pMaterial, nullptr);
    EXPECT_EQ(pMaterial->m_aMaps[MAP_COLOR].m_strTexFilename, cCopy.File("leaf.png"));
    cAssets.EnsureMaterialMapsLoaded(*pMaterial);
    const unsigned int uiTexture = pMaterial->m_aTextures[GL_TEXTURES_COLOR_OPACITY].m_uiTexture;
    ASSERT_NE(uiTexture, 0u);
    EXPECT_EQ(TextureWidth(uiTexture), 16) << "the placeholder";
    StreamTextures(cAssets);
    EXPECT_EQ(pMaterial->m_aTextures[GL_TEXTURES_COLOR_OPACITY].m_uiTexture, uiTexture);
    EXPECT_EQ(TextureWidth(uiTexture), 64);
    EXPECT_EQ(pMaterial->m_aMaps[MAP_COLOR].m_vecTexSize.x, 64.0f);

    EXPECT_TRUE(Compute(cLoaded.GetModel()) == mapFirst);
    EXPECT_EQ(dvtest::SysApp().Count("<warning>") + dvtest::SysApp().Count("<error>"), 0);
}

TEST_F(AssetRoadDocument, TheMeshScenesCameraGivesItsView)
{
    WriteAssets();
    CFbxWrapper cWrapper(m_cDir.File("scene.fbx").c_str(), false);
    ASSERT_TRUE(cWrapper.LoadFile());
    ASSERT_EQ(cWrapper.GetCameraCount(), 1);
    EXPECT_STREQ(cWrapper.GetCameraName(0), "Shot");
    ASSERT_TRUE(cWrapper.SetCurrentCamera("Shot"));
    float afLens[6] = {0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(cWrapper.SetupCamera(1.0f, afLens[0], afLens[1], afLens[2], afLens[3], afLens[4], afLens[5]));
    EXPECT_GT(afLens[0], 0.0f) << "field of view";
    EXPECT_GT(afLens[3], afLens[2]) << "far beyond near";
    // The view puts the camera at the eye and its target straight ahead, down the eye's -z.
    double adView[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, adView);
    const auto Eye = [&adView](const fbxsdk::FbxVector4& p)
    {
        std::array<double, 3> a{};
        for (int r = 0; r < 3; ++r)
            a[static_cast<std::size_t>(r)] =
                adView[r] * p[0] + adView[4 + r] * p[1] + adView[8 + r] * p[2] + adView[12 + r];
        return a;
    };
    const fbxsdk::FbxVector4 vFrom = dvtest::LeafCameraPosition(), vTo = dvtest::LeafCameraTarget();
    const std::array<double, 3> aEye = Eye(vFrom), aTarget = Eye(vTo);
    const double dDistance = (vTo - vFrom).Length();
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(aEye[k], 0.0, 1e-4) << k;
    EXPECT_NEAR(aTarget[0], 0.0, 1e-4);
    EXPECT_NEAR(aTarget[1], 0.0, 1e-4);
    EXPECT_NEAR(aTarget[2], -dDistance, 1e-4);
}
