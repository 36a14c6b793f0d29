// Generation of fronds on a branch tree: a trunk, 100 branches and 100 twigs on each, and a frond on every
// twig (10,000 fronds of 20 rows, ribs of accuracy 10), every frond's frame marked dirty and computed
// again in each round (rows, ribs and skin) on 1 and on 16 worker threads. Reports the fronds' output
// vertices per second per core (target: at least 6.4 million), the speed-up over one thread and a digest
// of the fronds' rows and skins, which must be the same on 1 and 16 threads.
// BM_MeshFrondTreeGeneration: the same tree whose fronds bend a mesh of 500 vertices (20 by 25); each
// round runs the fronds' skin pass and builds their two lower levels, spread over the threads, and the
// skins of every level are checked to be the same bytes on 1 and 16 threads.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/card/CFrondNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "framework/CSplineProperty.h"

#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
void MakeGrid(SMeshInfo::SLod& sLod, int nColumns, int nRows);

class CFrondTree : public dvbench::TKindNodeTree<CFrondNode>
{
public:
    explicit CFrondTree(bool bMesh = false) : m_bMesh(bMesh)
    {
        m_strBuildError = Build();
        Compute();
        CollectNodes();
        if (m_strBuildError.empty() && m_vNodes.size() != 10000u)
        {
            m_strBuildError = "the tree carries " + std::to_string(m_vNodes.size()) + " fronds";
        }
    }

    double Vertices() const
    {
        double dCount = 0.0;
        for (const CFrondNode* pFrond : m_vNodes)
        {
            dCount += pFrond->m_sLod0.m_cSkin.GetNumVertices();
        }
        return dCount;
    }
    double Rows() const
    {
        double dRows = 0.0;
        for (const CFrondNode* pFrond : m_vNodes)
        {
            dRows += static_cast<double>(pFrond->m_vSuperVertices.size());
        }
        return m_vNodes.empty() ? 0.0 : dRows / static_cast<double>(m_vNodes.size());
    }
    // The digest (32-bit FNV-1a) of every frond's frame (start position, rows with their positions,
    // frames, lengths and percents, the widest row, the mesh and the flip) and of the front and back skins
    // and the dead flag of every level, in node order.
    std::uint32_t OutputDigest()
    {
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        const auto AddValue = [&uiDigest](const auto& value)
        { dvbench::AddBytesDigest(&value, sizeof(value), uiDigest); };
        for (CFrondNode* pFrond : m_vNodes)
        {
            AddValue(pFrond->GetStartPosition());
            AddValue(pFrond->m_fMaxRibExtent);
            AddValue(pFrond->m_nMeshId);
            AddValue(pFrond->m_bFlipped);
            for (const CFrondNode::SSuperVertex& sRow : pFrond->m_vSuperVertices)
            {
                AddValue(sRow.m_vPosition);
                AddValue(sRow.m_mFrame);
                AddValue(sRow.m_fLength);
                AddValue(sRow.m_fPercent);
                AddValue(sRow.m_fParentPercent);
            }
            for (int nLod = 0; nLod < pFrond->LodCount(); ++nLod)
            {
                const CFrondNode::SLod* pLod = pFrond->GetLod(nLod);
                AddValue(pLod->m_bDead);
                dvbench::AddSkinDigest(pLod->m_cSkin, uiDigest);
                dvbench::AddSkinDigest(pLod->m_cBackSkin, uiDigest);
            }
        }
        return uiDigest;
    }
    // The output digest of the one-thread run, which runs first.
    std::uint32_t m_uiOneThreadDigest = 0;

protected:
    bool m_bMesh = false;

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CNode* pBranch = cModel.GetNodeTemplate("Branch");
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pTwigs = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pFronds = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Frond"));
        if (pTrunk == nullptr || pBranches == nullptr || pTwigs == nullptr || pFronds == nullptr ||
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
            CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr ||
            CObjectManager::NewLink(&cModel, pBranches, pTwigs) == nullptr ||
            CObjectManager::NewLink(&cModel, pTwigs, pFronds) == nullptr)
        {
            return "the generators cannot be made";
        }
        pTrunk->SetName("Trunk");
        pBranches->SetName("Branches");
        pTwigs->SetName("Twigs");
        pFronds->SetName("Fronds");
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "100"},
            {"Twigs", "Generation:Frequency", "100"},
            {"Twigs", "Segments:Length:Absolute", "21"},
            {"Twigs", "Segments:Length: + Relative", "0"},
            {"Fronds", "Segments:Accuracy", "10"},
            {"Fronds", "Shape:Gravity", "0.3"},
            {"Fronds", "Shape:Fold", "0.2"},
        };
        for (const auto& apszEdit : aapszEdits)
        {
            if (!cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2]))
            {
                return std::string("cannot set ") + apszEdit[0] + " " + apszEdit[1];
            }
        }
        CAssets& cAssets = *cModel.GetAssets();
        const int nMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Frond", -1)].m_nId;
        if (m_bMesh)
        {
            CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Leaflet", -1)];
            sMesh.m_bEmbedded = true;
            sMesh.m_bSimpleMesh = false;
            sMesh.m_vLods.resize(1);
            MakeGrid(sMesh.m_vLods[0], 20, 25);
            cAssets.LoadMesh(&sMesh, -1);
            CAssets::SMaterial* pMaterial = cAssets.FindMaterial(nMaterial);
            if (pMaterial == nullptr)
            {
                return "the fronds' material is missing";
            }
            pMaterial->m_nCutoutMeshId = sMesh.m_nId;
            cModel.MeshAssetsChanged(true, false, false);
        }
        cModel.MaterialAssetsChanged(true, false, false);
        if (!cModel.EditProperty("Fronds", "Material:Frond:0:Material", std::to_string(nMaterial)))
        {
            return "cannot set the fronds' material";
        }
        cModel.RandomizeWithSeed(7);
        return std::string();
    }
};

// A leaflet of nColumns by nRows vertices in the x-y plane (x across [-0.5, 0.5], y along [0, 1]), its
// outer columns weighing on one section layer.
void MakeGrid(SMeshInfo::SLod& sLod, int nColumns, int nRows)
{
    sLod = SMeshInfo::SLod();
    sLod.m_vLayers.resize(1);
    for (int r = 0; r < nRows; ++r)
    {
        for (int c = 0; c < nColumns; ++c)
        {
            const float u = static_cast<float>(c) / static_cast<float>(nColumns - 1);
            const float v = static_cast<float>(r) / static_cast<float>(nRows - 1);
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(u - 0.5f, v, 0.01f * (u - 0.5f) * (u - 0.5f));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, v);
            sLod.m_vVertices.push_back(sVertex);
            sLod.m_vLayers[0].push_back(std::fabs(2.0f * u - 1.0f));
        }
    }
    for (int r = 0; r + 1 < nRows; ++r)
    {
        for (int c = 0; c + 1 < nColumns; ++c)
        {
            const int a = r * nColumns + c;
            const int d = a + nColumns;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, a + 1, d + 1, a, d + 1, d});
        }
    }
    sLod.m_cExtents = OrlBox3(OrlVec3(-0.5f, 0.0f, 0.0f), OrlVec3(0.5f, 1.0f, 0.01f));
    sLod.m_cOrigExtents = sLod.m_cExtents;
}

// The mesh fronds: a round is the fronds' skin pass and their two lower levels, each frond on one of the
// threads (every frond writes only itself and reads its parent, computed before).
class CMeshFrondTree : public CFrondTree
{
public:
    CMeshFrondTree() : CFrondTree(true)
    {
        if (m_strBuildError.empty() &&
            (m_vNodes.empty() || m_vNodes.front()->m_sLod0.m_cSkin.GetNumVertices() != 500u))
        {
            m_strBuildError = "the fronds do not bend the 500-vertex mesh";
        }
    }
    void MarkAllFramesDirty() {}
    void Compute()
    {
        const int nFronds = static_cast<int>(m_vNodes.size());
#pragma omp parallel for schedule(static) num_threads(m_nThreads)
        for (int i = 0; i < nFronds; ++i)
        {
            CFrondNode& cFrond = *m_vNodes[static_cast<std::size_t>(i)];
            cFrond.ComputeSkin();
            cFrond.PrepareForLods(3);
            for (int nLod = 1; nLod < 3; ++nLod)
            {
                cFrond.ComputeLodSkin(nLod, 0.5f * static_cast<float>(nLod), false, OrlVec3(0.0f, 0.0f, 0.0f),
                                      0.0f, 0.0f, false);
            }
        }
    }
    double Vertices() const
    {
        double dCount = 0.0;
        for (CFrondNode* pFrond : m_vNodes)
        {
            for (int nLod = 0; nLod < pFrond->LodCount(); ++nLod)
            {
                dCount += pFrond->GetLod(nLod)->m_cSkin.GetNumVertices();
            }
        }
        return dCount;
    }
    // A digest (64-bit FNV-1a) of the bytes of every frond's skins of every level.
    std::uint64_t Digest()
    {
        std::uint64_t ullHash = 14695981039346656037ull;
        std::vector<unsigned char> vBytes;
        for (CFrondNode* pFrond : m_vNodes)
        {
            for (int nLod = 0; nLod < pFrond->LodCount(); ++nLod)
            {
                vBytes.clear();
                dvtest::AppendSkinBytes(&pFrond->GetLod(nLod)->m_cSkin, vBytes);
                for (unsigned char ucByte : vBytes)
                {
                    ullHash = (ullHash ^ ucByte) * 1099511628211ull;
                }
            }
        }
        return ullHash;
    }
    int m_nThreads = 1;
    std::uint64_t m_ullOneThread = 0;
};

CMeshFrondTree& MeshFrondTree()
{
    return dvbench::HeldFixture<CMeshFrondTree>("mesh frond tree");
}

CFrondTree& FrondTree()
{
    return dvbench::HeldFixture<CFrondTree>("frond tree");
}

void BM_FrondTreeGeneration(benchmark::State& state)
{
    CFrondTree& cTree = FrondTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["fronds"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["rows"] = cTree.Rows();
    const std::uint32_t uiDigest = cTree.OutputDigest();
    dvbench::ShowDigest(state, uiDigest);
    // The output is the same on any thread count.
    dvbench::CheckOneThreadDigest(state, uiDigest, cTree.m_uiOneThreadDigest,
                                  "the output differs from the one-thread run");
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_FrondTreeGeneration)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeshFrondTreeGeneration(benchmark::State& state)
{
    CMeshFrondTree& cTree = MeshFrondTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    cTree.m_nThreads = static_cast<int>(state.range(0));
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["fronds"] = static_cast<double>(cTree.m_vNodes.size());
    const std::uint32_t uiDigest = cTree.OutputDigest();
    dvbench::ShowDigest(state, uiDigest);
    // The skins of every level are the same bytes on any thread count.
    dvbench::CheckOneThreadDigest(state, cTree.Digest(), cTree.m_ullOneThread,
                                  "the skins differ from the one-thread run");
}
BENCHMARK(BM_MeshFrondTreeGeneration)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
