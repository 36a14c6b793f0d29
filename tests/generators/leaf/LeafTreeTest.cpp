// Leaves of the older kind on a whole tree: cards and mesh leaves (one generator of them turned to the
// camera) give the same skins, byte for byte, on one and sixteen threads and after a save and reload, and
// their instances are filed under their generator's name.
#include "generators/leaf/CLeafNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <omp.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// A trunk with 12 branches carrying cards ("Cards", 8 each), mesh leaves of a 3 × 3 grid ("Meshes", 5
// each, welded to their branches) and the same grid facing the camera ("Facing", 3 each).
void BuildLeafTree(CTreeDocument& cDocument)
{
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    // Gives null when either the generator or its link could not be made, so the callers'
    // assertions stop the builder. The name is set only after the link has succeeded.
    const auto Add = [&cModel](CGenerator* pParent, const char* szKind, const char* szName)
    {
        CGenerator* pGenerator = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate(szKind));
        if (pGenerator != nullptr && CObjectManager::NewLink(&cModel, pParent, pGenerator) != nullptr)
        {
            pGenerator->SetName(szName);
            return pGenerator;
        }
        // The cast is needed: a lambda's return type is deduced, and a bare nullptr would disagree
        // with the CGenerator* returned above.
        return static_cast<CGenerator*>(nullptr);
    };
    CGenerator* pTrunk = Add(cModel.GetTreeGenerator(), "Branch", "Trunk");
    CGenerator* pBranches = Add(pTrunk, "Branch", "Branches");
    ASSERT_NE(nullptr, pBranches);
    for (const char* szName : {"Cards", "Meshes", "Facing"})
    {
        ASSERT_NE(nullptr, Add(pBranches, "Leaf", szName)) << szName;
    }
    CAssets& cAssets = *cModel.GetAssets();
    // A reference into the vector of meshes, used until the id is read below. Adding another mesh
    // in between could move the elements and leave it dangling.
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Grid", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_bSimpleMesh = false;
    sMesh.m_vLods.resize(1);
    SMeshInfo::SLod& sLevel = sMesh.m_vLods[0];
    // Vertices go in row by row, so row r, column c has index 3 * r + c, which the triangles below
    // rely on. The height 0.1 * c * r bends the grid: the corner r = 2, c = 2 lies at (0.5, 1.0,
    // 0.4), while the first row and column stay at z = 0.
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(0.5f * static_cast<float>(c) - 0.5f, 0.5f * static_cast<float>(r),
                                            0.1f * static_cast<float>(c * r));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sLevel.m_vVertices.push_back(sVertex);
        }
    }
    for (int r = 0; r < 2; ++r)
    {
        for (int c = 0; c < 2; ++c)
        {
            // Each of the four cells gives two triangles that share the diagonal a to a + 4,
            // counter-clockwise seen from +Z like the normals. The last cell, r = c = 1, has a = 4
            // and gives 4, 5, 8 and 4, 8, 7.
            const int a = 3 * r + c;
            sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(), {a, a + 1, a + 4, a, a + 4, a + 3});
        }
    }
    sLevel.FitExtentsToVertices();
    // The scales as the library makes them when it reads the document back.
    CAssets::ComputeMeshDistanceScales(sLevel);
    cAssets.LoadMesh(&sMesh, -1);
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    // Kept in a named string because the table below holds only its c_str() pointer.
    const std::string strGrid = std::to_string(sMesh.m_nId);
    // Generator name, property path and value as text. The names must match those given to Add,
    // and the three leaf frequencies set the counts the test expects.
    const char* const aapszEdits[][3] = {
        {"Trunk", "Spine:Orientation:Start angle", "0.5"},
        {"Branches", "Spine:Orientation:Start angle", "0.3"},
        {"Branches", "Generation:Frequency", "12"},
        {"Cards", "Generation:Frequency", "8"},
        {"Cards", "Cards:Jitter", "0.8"},
        {"Meshes", "Generation:Frequency", "5"},
        {"Meshes", "Leaves:Type:0:Geometry", strGrid.c_str()},
        {"Meshes", "Placement:Weld", "true"},
        {"Meshes", "Meshes:Jitter", "0.2"},
        {"Meshes", "Lighting:Puffiness", "0.5"},
        {"Facing", "Generation:Frequency", "3"},
        {"Facing", "Leaves:Type:0:Geometry", strGrid.c_str()},
        {"Facing", "Meshes:Orientation", "2"},
    };
    for (const auto& apszEdit : aapszEdits)
    {
        ASSERT_TRUE(cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2])) << apszEdit[1];
    }
    // The same seed for each build, since the skins of separately built documents are compared
    // byte for byte.
    cModel.RandomizeWithSeed(3);
}

class LeafTree : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    // The thread count is global to the process, so the test's 16 must not reach later tests.
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    // The model computed on nThreads; the bytes of every leaf's skin by the leaf's place in the tree.
    static std::map<std::vector<std::size_t>, std::vector<unsigned char>> Skins(CTreeModel& cModel,
                                                                                int nThreads)
    {
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapBytes;
        for (CLeafNode* pLeaf : dvtest::TreeNodesOfKind<CLeafNode>(cModel))
        {
            // The entry is made even when the leaf has no skin, so the map's size counts leaves
            // and a missing skin shows as an empty byte list.
            std::vector<unsigned char>& vBytes = mapBytes[dvtest::PlaceInTree(pLeaf)];
            if (CSkin* pSkin = pLeaf->LodSkin(0))
            {
                dvtest::AppendSkinBytes(pSkin, vBytes);
            }
        }
        return mapBytes;
    }

    QTemporaryDir m_cDir;
    // Read while the fixture is constructed, before the test body changes the count.
    const int m_nThreads = omp_get_max_threads();
};
} // namespace

TEST_F(LeafTree, LeafSkinsAreAlikeOnAnyThreadCountAndAfterAReload)
{
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapReference;
    const std::string strPath = m_cDir.filePath("leaves.dvm").toStdString();
    // The single-threaded pass comes first and supplies the reference for the 16-thread pass and
    // the reload.
    for (int nThreads : {1, 16})
    {
        SCOPED_TRACE(nThreads);
        omp_set_num_threads(nThreads);
        CTreeDocument cDocument;
        BuildLeafTree(cDocument);
        const auto mapBytes = Skins(cDocument.GetModel(), nThreads);
        if (mapReference.empty())
        {
            mapReference = mapBytes;
            // 12 branches with 16 leaves each, 192 in all; two leaves sharing a place would make
            // the map smaller.
            ASSERT_EQ(12u * (8u + 5u + 3u), mapBytes.size());
            std::size_t uiCards = 0;
            std::size_t uiMeshes = 0;
            for (CLeafNode* pLeaf : dvtest::TreeNodesOfKind<CLeafNode>(cDocument.GetModel()))
            {
                const CSkin* pSkin = pLeaf->LodSkin(0);
                const unsigned int uiVertices = pSkin != nullptr ? pSkin->GetNumVertices() : 0u;
                // A card has mesh id 0 and four vertices; a grid leaf has a positive id and the
                // grid's nine.
                uiCards += pLeaf->GetMeshId() == 0 && uiVertices == 4u ? 1u : 0u;
                uiMeshes += pLeaf->GetMeshId() > 0 && uiVertices == 9u ? 1u : 0u;
            }
            EXPECT_EQ(12u * 8u, uiCards);
            // Five welded and three facing leaves on each branch.
            EXPECT_EQ(12u * 8u, uiMeshes);
            // Instances go under the generator's name (no material).
            std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
            for (CLeafNode* pLeaf : dvtest::TreeNodesOfKind<CLeafNode>(cDocument.GetModel()))
            {
                pLeaf->GetInstanceInfo(mapInstances);
            }
            EXPECT_EQ(12u * 8u, mapInstances["Cards"].size());
            EXPECT_EQ(12u * 3u, mapInstances["Facing"].size());
            ASSERT_TRUE(cDocument.SaveFile(strPath, false, false));
        }
        EXPECT_TRUE(mapBytes == mapReference);
    }
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(strPath, false, nullptr, false));
    // Set again on the loaded model, as the builder does, so both compute under the same setting.
    cLoaded.GetModel().SetUseQuantumComputing(false);
    EXPECT_TRUE(Skins(cLoaded.GetModel(), 4) == mapReference);
}
