// A whole branch tree through the model and its document: a trunk on the start node and two levels of
// welded branches, all with a textured bark material and wind, three levels of detail; computed on one
// and on sixteen threads, saved, loaded back and computed again, with the branch and blend meshes of every
// node and every level compared byte for byte.
#include "generators/branch/CBranchNode.h"

#include "assets/CAssets.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CBone.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/BoneBytes.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int c_nBarkMaterial = 40;
constexpr int c_nLods = 3;

struct STreeResult
{
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapMeshes;
    std::size_t m_uiNodes = 0;
    std::size_t m_uiWelded = 0;
    std::size_t m_uiTextured = 0;
    std::size_t m_uiWindy = 0;
    // Export chunks of the branch nodes, and those in bark.
    std::size_t m_uiChunks = 0;
    std::size_t m_uiBarkChunks = 0;
    // Vertices of every level's branch skins, summed over the nodes.
    std::vector<std::size_t> m_vLodVertices = std::vector<std::size_t>(c_nLods, 0);
};

// The meshes of every branch node of the model by its place in the tree.
STreeResult Meshes(CTreeModel& cModel)
{
    STreeResult sResult;
    for (CBranchNode* pNode : dvtest::TreeNodesOfKind<CBranchNode>(cModel))
    {
        if (pNode->m_cLod0.m_cGeometry.m_cSkin.GetNumVertices() == 0)
        {
            continue;
        }
        ++sResult.m_uiNodes;
        std::vector<unsigned char>& vBytes = sResult.m_mapMeshes[dvtest::PlaceInTree(pNode)];
        const int nRecords = pNode->GetNumLodRecords();
        dvtest::AppendBytes(&nRecords, 1, vBytes);
        for (int nLod = 0; nLod < nRecords; ++nLod)
        {
            const CBranchNode::SLod* pLod = pNode->GetLod(nLod);
            const unsigned char ucDead = pLod->m_bDead ? 1u : 0u;
            dvtest::AppendBytes(&ucDead, 1, vBytes);
            dvtest::AppendSkinBytes(&pLod->m_cGeometry.m_cSkin, vBytes);
            dvtest::AppendSkinBytes(&pLod->m_cGeometry.m_cBlendSkin, vBytes);
            if (nLod < c_nLods)
            {
                sResult.m_vLodVertices[static_cast<std::size_t>(nLod)] +=
                    pLod->m_bDead ? 0u : pLod->m_cGeometry.m_cSkin.GetNumVertices();
            }
        }
        const CSkin& cSkin = pNode->m_cLod0.m_cGeometry.m_cSkin;
        sResult.m_uiWelded +=
            pNode->m_bWelded && pNode->m_cLod0.m_cGeometry.m_cBlendSkin.GetNumVertices() > 0;
        int nUvArea = 0;
        sResult.m_uiTextured += pNode->InheritBranchMaterial(CBranchNode::REC_MATERIALS_BRANCH, nUvArea) ==
                                static_cast<std::uint32_t>(c_nBarkMaterial);
        const CSkinVertex* pLast = cSkin.GetVertices() + cSkin.GetNumVertices() - 1;
        sResult.m_uiWindy += std::any_of(pLast->m_sWindData.m_afData, pLast->m_sWindData.m_afData + 12,
                                         [](float f) { return f != 0.0f; });
    }
    CTreeGeometry cGeometry(&cModel);
    cModel.GatherExportData(cGeometry);
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        if (dynamic_cast<const CBranchNode*>(sChunk.m_pNode) == nullptr || sChunk.m_pSkin == nullptr)
        {
            continue;
        }
        ++sResult.m_uiChunks;
        sResult.m_uiBarkChunks += sChunk.m_nMaterial == c_nBarkMaterial;
    }
    return sResult;
}

// A branch tree: an upright trunk, branches welded to it, twigs welded to the branches; a bark texture
// taller than wide on every level, wind on every level, three dynamic levels of detail.
void Build(CTreeDocument& cDocument, const std::vector<std::vector<std::string>>& vMoreEdits = {})
{
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMaterial& sBark = cAssets.Materials()[cAssets.MakeNewMaterial("bark", c_nBarkMaterial)];
    sBark.m_aMaps[MAP_COLOR].m_strTexFilename = "bark_color.png";
    sBark.m_aMaps[MAP_COLOR].m_vecTexSize = OrlVec2(256.0f, 1024.0f);

    CNode* pTemplate = cModel.GetNodeTemplate("Branch");
    ASSERT_NE(nullptr, pTemplate);
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pTemplate);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pTemplate);
    CGenerator* pTwigs = CObjectManager::NewGenerator(&cModel, pTemplate);
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk));
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, pTrunk, pBranches));
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, pBranches, pTwigs));
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    pTwigs->SetName("Twigs");
    // Levels as the document gives generators it links below a parent; the LOD build walks them.
    pTrunk->SetLevel(1);
    pBranches->SetLevel(2);
    pTwigs->SetLevel(3);
    const std::string strTree = cModel.GetTreeGenerator()->GetName();
    const std::vector<std::vector<std::string>> vEdits = {
        {"Trunk", "Spine:Orientation:Start angle", "0.5"},
        {"Branches", "Spine:Orientation:Start angle", "0.3"},
        {"Branches", "Generation:Frequency", "8"},
        {"Twigs", "Generation:Frequency", "20"},
        {"Branches", "Skin:Welding:Enabled", "true"},
        {"Twigs", "Skin:Welding:Enabled", "true"},
        {strTree, "Dynamic LOD:Enabled", "true"},
        {strTree, "Dynamic LOD:Number", std::to_string(c_nLods)},
    };
    for (const std::vector<std::vector<std::string>>* pEdits : {&vEdits, &vMoreEdits})
    {
        for (const std::vector<std::string>& vEdit : *pEdits)
        {
            EXPECT_TRUE(cModel.EditProperty(vEdit[0], vEdit[1], vEdit[2])) << vEdit[0] << " " << vEdit[1];
        }
    }
    for (CGenerator* pGenerator : {pTrunk, pBranches, pTwigs})
    {
        // As when the bark is dropped onto the generator.
        pGenerator->ReplaceMaterialId(0, c_nBarkMaterial, CBranchNode::REC_MATERIALS_BRANCH, true, false);
        EXPECT_TRUE(cModel.EditProperty(pGenerator->GetName(), "Wind:Lumberyard:Apply", "true"));
    }
    cModel.RandomizeWithSeed(3);
}

void Compute(CTreeModel& cModel)
{
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.ComputeLods(false);
}

class BranchTree : public testing::Test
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
        // The material rows' weight curves and UV patches are the application's custom properties.
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    std::string Path(const std::string& strName) const
    {
        return m_cDir.filePath(QString::fromStdString(strName)).toStdString();
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

TEST_F(BranchTree, ComputesTheSameMeshesOnAnyThreadCountAndAfterASaveAndReload)
{
    std::vector<STreeResult> vRuns;
    for (int nThreads : {1, 16})
    {
        omp_set_num_threads(nThreads);
        CTreeDocument cDocument;
        cDocument.GetModel().SetComputeThreadCount(nThreads);
        Build(cDocument);
        Compute(cDocument.GetModel());
        vRuns.push_back(Meshes(cDocument.GetModel()));
        if (nThreads == 16)
        {
            ASSERT_TRUE(cDocument.SaveFile(Path("branches.dvm"), false, false));
        }
    }
    const STreeResult& sFirst = vRuns[0];
    // A trunk with branches and twigs (those too near an end of their parent to weld are dropped); every
    // branch and twig welded, every node in bark and wind.
    ASSERT_GE(sFirst.m_uiNodes, 20u);
    EXPECT_EQ(sFirst.m_uiWelded, sFirst.m_uiNodes - 1u);
    EXPECT_EQ(sFirst.m_uiTextured, sFirst.m_uiNodes);
    EXPECT_EQ(sFirst.m_uiWindy, sFirst.m_uiNodes);
    // The export takes every branch mesh and every band welding one to its parent, all in bark.
    EXPECT_EQ(sFirst.m_uiChunks, sFirst.m_uiNodes + sFirst.m_uiWelded);
    EXPECT_EQ(sFirst.m_uiBarkChunks, sFirst.m_uiChunks);
    // Every lower level is coarser than the one above it.
    for (std::size_t nLod = 1; nLod < sFirst.m_vLodVertices.size(); ++nLod)
    {
        EXPECT_GT(sFirst.m_vLodVertices[nLod], 0u) << nLod;
        EXPECT_LT(sFirst.m_vLodVertices[nLod], sFirst.m_vLodVertices[nLod - 1]) << nLod;
    }
    EXPECT_TRUE(sFirst.m_mapMeshes == vRuns[1].m_mapMeshes);

    // The saved document loads into a model that computes the same tree.
    omp_set_num_threads(4);
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(Path("branches.dvm"), false, nullptr, false));
    cLoaded.GetModel().SetUseQuantumComputing(false);
    cLoaded.GetModel().SetComputeThreadCount(4);
    Compute(cLoaded.GetModel());
    const STreeResult sReloaded = Meshes(cLoaded.GetModel());
    EXPECT_EQ(sFirst.m_uiNodes, sReloaded.m_uiNodes);
    EXPECT_EQ(sFirst.m_vLodVertices, sReloaded.m_vLodVertices);
    EXPECT_TRUE(sFirst.m_mapMeshes == sReloaded.m_mapMeshes);
}
// Several bones on every branch and twigs on the branches: the bone pass below the trunk runs on the
// compute team, its children hanging on different bones of the trunk and the twigs on different bones of
// their branches. The skeleton (IDs, links, masses) and the bone IDs export stamps into the meshes are
// the same on any thread count, whole or sliced: after a compute of an unchanged tree, and after one that
// changes how many bones each branch builds, so that every part of the pass but the first numbers its
// bones from elsewhere than at the walk before.
TEST_F(BranchTree, BuildsTheSameSkeletonOnAnyThreadCountWholeOrSliced)
{
    const std::vector<std::vector<std::string>> vEdits = {
        {"Trunk", "Physics:Bones", "6"},
        {"Branches", "Physics:Bones", "4"},
        {"Twigs", "Physics:Bones", "2"},
    };
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
    };
    std::vector<unsigned char> vReference;
    for (const SCase& sCase : {SCase{1, false}, SCase{1, true}, SCase{4, false}, SCase{4, true},
                               SCase{16, false}, SCase{16, true}})
    {
        omp_set_num_threads(sCase.m_nThreads);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(sCase.m_nThreads);
        Build(cDocument, vEdits);
        Compute(cModel);
        // Two more computes as edits give, sliced with a clock that stands still where asked.
        cModel.SetUseQuantumComputing(sCase.m_bSliced);
        cModel.SetComputeClock([]() { return 0.0; });
        const std::vector<CBranchNode*> vNodes = dvtest::TreeNodesOfKind<CBranchNode>(cModel);
        // The trunk holds more than the 64 children and grandchildren that split the pass.
        ASSERT_GE(vNodes.size(), 1u + 64u);
        std::vector<unsigned char> vResult;
        std::vector<std::size_t> vBoneCounts;
        for (const char* szBranchBones : {"4", "7"})
        {
            ASSERT_TRUE(cModel.EditProperty("Branches", "Physics:Bones", szBranchBones));
            for (CBranchNode* pNode : vNodes)
            {
                pNode->MarkFrameAsDirty();
            }
            Compute(cModel);
            ASSERT_EQ(cModel.m_vBones.size(), 1u);
            std::size_t nBones = 0;
            dvtest::AppendBoneBytes(cModel.m_vBones[0], vResult, nBones);
            vBoneCounts.push_back(nBones);
            // The branches build several bones each.
            EXPECT_GT(nBones, vNodes.size() + 32u) << sCase.m_nThreads;
            EXPECT_EQ(cModel.m_vBones[0].m_uiNumChildren + 1u, nBones) << sCase.m_nThreads;
            // The meshes as export stamps them with their bones.
            CTreeGeometry cGeometry(&cModel);
            cModel.GatherExportData(cGeometry);
            for (const auto& pairMesh : Meshes(cModel).m_mapMeshes)
            {
                vResult.insert(vResult.end(), pairMesh.second.begin(), pairMesh.second.end());
            }
        }
        EXPECT_LT(vBoneCounts[0], vBoneCounts[1]) << sCase.m_nThreads;
        if (vReference.empty())
        {
            vReference = vResult;
        }
        EXPECT_TRUE(vResult == vReference) << sCase.m_nThreads << " threads, sliced " << sCase.m_bSliced;
    }
}

// The places in the tree of every generator's nodes, list by list: the order the levels of detail, the
// export and the selection walk them in.
std::vector<std::vector<std::size_t>> NodeLists(CTreeModel& cModel)
{
    std::vector<std::vector<std::size_t>> vLists;
    for (const CGenerator* pGenerator : cModel.GetGenerators())
    {
        vLists.push_back({pGenerator->GetNodes().size()});
        for (const CNode* pNode : pGenerator->GetNodes())
        {
            vLists.push_back(dvtest::PlaceInTree(pNode));
        }
    }
    return vLists;
}

// Branches and twigs placed in the classic mode, whose parents place their children on every thread at
// once: the generators' node lists, and with them the levels of detail (twigs of equal scores, the leaf
// jitter drawn in list order), are the same on any thread count, whole or sliced, run after run, and after
// a save and reload. A second compute adds children to parents that have some, as a larger frequency does.
TEST_F(BranchTree, ClassicPlacementGivesTheSameNodeOrderAndLevelsOfDetailOnAnyThreadCount)
{
    const std::vector<std::vector<std::string>> vClassic = {
        {"Branches", "Generation:Mode", "0"},
        {"Twigs", "Generation:Mode", "0"},
    };
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
        int m_nRepeats;
    };
    using SResult = std::pair<std::vector<std::vector<std::size_t>>, STreeResult>;
    std::vector<SResult> vReference;
    for (const SCase& sCase : {SCase{1, false, 1}, SCase{1, true, 1}, SCase{4, false, 4}, SCase{4, true, 2},
                               SCase{16, false, 20}, SCase{16, true, 4}})
    {
        for (int nRepeat = 0; nRepeat < sCase.m_nRepeats; ++nRepeat)
        {
            omp_set_num_threads(sCase.m_nThreads);
            CTreeDocument cDocument;
            CTreeModel& cModel = cDocument.GetModel();
            cModel.SetComputeThreadCount(sCase.m_nThreads);
            Build(cDocument, vClassic);
            Compute(cModel);
            std::vector<SResult> vResults{{NodeLists(cModel), Meshes(cModel)}};
            if (vReference.empty())
            {
                ASSERT_TRUE(cDocument.SaveFile(Path("classic.dvm"), false, false));
            }
            cModel.SetUseQuantumComputing(sCase.m_bSliced);
            cModel.SetComputeClock([]() { return 0.0; });
            ASSERT_TRUE(cModel.EditProperty("Branches", "Generation:Frequency", "10"));
            ASSERT_TRUE(cModel.EditProperty("Twigs", "Generation:Frequency", "24"));
            Compute(cModel);
            vResults.emplace_back(NodeLists(cModel), Meshes(cModel));
            ASSERT_GT(vResults[1].second.m_uiNodes, vResults[0].second.m_uiNodes);
            if (vReference.empty())
            {
                vReference = vResults;
                continue;
            }
            for (std::size_t i = 0; i < vResults.size(); ++i)
            {
                EXPECT_TRUE(vResults[i].first == vReference[i].first)
                    << "node lists of compute " << i << ", " << sCase.m_nThreads << " threads, sliced "
                    << sCase.m_bSliced << ", run " << nRepeat;
                EXPECT_TRUE(vResults[i].second.m_mapMeshes == vReference[i].second.m_mapMeshes)
                    << "meshes of compute " << i << ", " << sCase.m_nThreads << " threads, sliced "
                    << sCase.m_bSliced << ", run " << nRepeat;
            }
        }
    }

    omp_set_num_threads(16);
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(Path("classic.dvm"), false, nullptr, false));
    cLoaded.GetModel().SetUseQuantumComputing(false);
    cLoaded.GetModel().SetComputeThreadCount(16);
    Compute(cLoaded.GetModel());
    EXPECT_TRUE(NodeLists(cLoaded.GetModel()) == vReference.front().first);
    EXPECT_TRUE(Meshes(cLoaded.GetModel()).m_mapMeshes == vReference.front().second.m_mapMeshes);
}
} // namespace
