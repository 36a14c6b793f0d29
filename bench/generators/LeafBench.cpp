// The frame and skin passes of the older leaf kind: 100,000 leaves (5,000 on each of 20 branches of a
// trunk) of a 64-vertex mesh (8 × 8, cupped), only the leaf generator's nodes computed again in each round,
// on 1 and on 16 worker threads. Reports the output vertices per second per core (target: at least 6.4
// million) and the speed-up over one thread. A second run does the same with the leaf's own cards of four
// vertices and reports the leaves per second. Both report a digest of the leaves' skins (a counter and
// the label), which shows that a faster pass gives the same leaves: equal on 1 and 16 threads and before
// and after a change that keeps results.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/leaf/CLeafNode.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nSide = 8;

// A leaf of 8 × 8 vertices on the x-y plane, cupped across, with its triangles.
void MakeLeafMesh(SMeshInfo::SLod& sLod)
{
    sLod = SMeshInfo::SLod();
    for (int j = 0; j < c_nSide; ++j)
    {
        const float v = static_cast<float>(j) / static_cast<float>(c_nSide - 1);
        for (int i = 0; i < c_nSide; ++i)
        {
            const float u = static_cast<float>(i) / static_cast<float>(c_nSide - 1);
            const float x = 0.6f * (u - 0.5f);
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(x, v, 0.3f * x * x);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, v);
            sLod.m_vVertices.push_back(sVertex);
            sLod.m_vDistanceScales.push_back(v);
        }
    }
    for (int j = 0; j + 1 < c_nSide; ++j)
    {
        for (int i = 0; i + 1 < c_nSide; ++i)
        {
            const int a = j * c_nSide + i;
            const int b = a + c_nSide;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    sLod.FitExtentsToVertices();
}

// bCards: the leaves are the kind's own cards, else meshes of the 64-vertex leaf.
template <bool bCards>
class TLeafTree : public dvbench::TKindNodeTree<CLeafNode>
{
public:
    TLeafTree()
    {
        m_strBuildError = Build();
        Compute();
        CollectNodes();
    }

    double Vertices() const
    {
        double dCount = 0.0;
        for (CLeafNode* pLeaf : m_vNodes)
        {
            if (const CSkin* pSkin = pLeaf->LodSkin(0))
            {
                dCount += pSkin->GetNumVertices();
            }
        }
        return dCount;
    }

    // The digest of every leaf's frame (position, cull position, direction, axis and angle, size and
    // pivot) and of every level's skin, in node order; a level without a skin adds one zero byte.
    std::uint32_t Digest()
    {
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        for (CLeafNode* pLeaf : m_vNodes)
        {
            const float afFrame[] = {pLeaf->m_vecPosition.x,
                                     pLeaf->m_vecPosition.y,
                                     pLeaf->m_vecPosition.z,
                                     pLeaf->m_vecCullPosition.x,
                                     pLeaf->m_vecCullPosition.y,
                                     pLeaf->m_vecCullPosition.z,
                                     pLeaf->m_vecDirection.x,
                                     pLeaf->m_vecDirection.y,
                                     pLeaf->m_vecDirection.z,
                                     pLeaf->m_vecAxisAngle.x,
                                     pLeaf->m_vecAxisAngle.y,
                                     pLeaf->m_vecAxisAngle.z,
                                     pLeaf->m_vecAxisAngle.w,
                                     pLeaf->m_fWidth,
                                     pLeaf->m_fHeight,
                                     pLeaf->m_fPivotX,
                                     pLeaf->m_fPivotY};
            dvbench::AddBytesDigest(afFrame, sizeof(afFrame), uiDigest);
            for (std::size_t i = 0; i < pLeaf->m_vLods.size(); ++i)
            {
                if (const CSkin* pSkin = pLeaf->LodSkin(static_cast<int>(i)))
                {
                    dvbench::AddSkinDigest(*pSkin, uiDigest);
                }
                else
                {
                    uiDigest *= 16777619u;
                }
            }
        }
        return uiDigest;
    }

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        if (dvbench::AddKindOnBranches(cModel, "Leaf", "Leaves") == nullptr)
        {
            return "the generators cannot be made";
        }
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "20"},
            {"Leaves", "Generation:Frequency", "5000"},
            {"Leaves", "Leaves:Size", "0.3"},
            {"Leaves", "Lighting:Puffiness", "0.5"},
        };
        const std::string strEdits = dvbench::EditProperties(cModel, aapszEdits);
        if (!strEdits.empty())
        {
            return strEdits;
        }
        if (!bCards)
        {
            CAssets& cAssets = *cModel.GetAssets();
            CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Leaf", -1)];
            sMesh.m_bEmbedded = true;
            sMesh.m_bSimpleMesh = false;
            sMesh.m_vLods.resize(1);
            MakeLeafMesh(sMesh.m_vLods[0]);
            cAssets.LoadMesh(&sMesh, -1);
            cModel.MaterialAssetsChanged(true, false, false);
            cModel.MeshAssetsChanged(true, false, false);
            if (!cModel.EditProperty("Leaves", "Leaves:Type:0:Geometry", std::to_string(sMesh.m_nId)))
            {
                return "cannot set the leaves' mesh";
            }
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

template <bool bCards>
TLeafTree<bCards>& LeafTree()
{
    return dvbench::HeldFixture<TLeafTree<bCards>>(bCards ? "leaf card tree" : "leaf mesh-node tree");
}

template <bool bCards>
void RunLeaves(benchmark::State& state)
{
    TLeafTree<bCards>& cTree = LeafTree<bCards>();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    const double dLeaves = static_cast<double>(cTree.m_vNodes.size());
    state.counters["leaves"] = dLeaves;
    state.counters["leaves_per_s"] =
        benchmark::Counter(dLeaves, benchmark::Counter::kIsIterationInvariantRate);
    const std::uint32_t uiDigest = cTree.Digest();
    dvbench::ShowDigest(state, uiDigest);
}

void BM_LeafNodeMeshFrameAndSkin(benchmark::State& state)
{
    RunLeaves<false>(state);
}
void BM_LeafNodeCardFrameAndSkin(benchmark::State& state)
{
    RunLeaves<true>(state);
}
} // namespace

// The argument is the number of worker threads of the node loops. The cards also run on 4, whose digest
// shows the same leaves on a team between one thread and the whole machine.
BENCHMARK(BM_LeafNodeMeshFrameAndSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LeafNodeCardFrameAndSkin)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
