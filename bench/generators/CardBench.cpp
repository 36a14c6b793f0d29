// The frame and skin passes of cards: 10,000 cards (500 on each of 20 branches of a trunk) of a 100-vertex
// cutout (10 × 10, bent), only the card generator's nodes computed again in each round, on 1 and on 16
// worker threads. Reports the output vertices per second per core (target: at least 6.4 million) and the
// speed-up over one thread. A second run files the 10,000 cards into the collision buckets (one thread),
// a third the 1,000,000 leaves of a batched-leaf generator (target: under 0.2 s). Each reports a digest
// of what it made (the cards' skins; the drops and their buckets), which a faster pass that keeps its
// results leaves as it was.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/batched/CBatchedLeafNode.h"
#include "generators/card/CCardNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A 32-bit digest (FNV-1a) of byte runs.
class CDigest
{
public:
    void Add(const void* pData, std::size_t uiBytes) { dvbench::AddBytesDigest(pData, uiBytes, m_uiDigest); }
    template <class T>
    void AddValue(const T& value)
    {
        Add(&value, sizeof(value));
    }
    double Value() const { return static_cast<double>(m_uiDigest); }

private:
    std::uint32_t m_uiDigest = dvbench::c_uiDigestStart;
};

// The buckets' keys and their drops in order: every number a drop holds, where it points as offsets
// into its skin, and the start of its parent (the pointers themselves differ from run to run).
double BucketDigest(const CollisionBuckets& mapBuckets)
{
    CDigest cDigest;
    for (const auto& pairBucket : mapBuckets)
    {
        cDigest.AddValue(pairBucket.first);
        for (const SDrop& sDrop : pairBucket.second.m_vDrops)
        {
            cDigest.AddValue(sDrop.m_cBounds);
            const std::uint32_t auiNumbers[] = {sDrop.m_uiFirstIndex, sDrop.m_uiNumIndices,
                                                sDrop.m_uiNumSkinVertices, sDrop.m_uiNumSkinIndices};
            cDigest.AddValue(auiNumbers);
            const float afValues[] = {sDrop.m_fWeight, sDrop.m_fPivotDistance, sDrop.m_fSphereThreshold};
            cDigest.AddValue(afValues);
            const bool abFlags[] = {
                sDrop.m_bRemoved,        sDrop.m_bKnockedOut,         sDrop.m_bIgnoreSiblings,
                sDrop.m_bFrond,          sDrop.m_bKnockOutOthersOnly, sDrop.m_bTakeParent,
                sDrop.m_bSphereTest,     sDrop.m_bIgnoreParent,       sDrop.m_bQuads,
                sDrop.m_pNode != nullptr};
            cDigest.AddValue(abFlags);
            if (sDrop.m_pParent != nullptr)
            {
                cDigest.AddValue(sDrop.m_pParent->GetStartPosition());
            }
            if (sDrop.m_pVertices != nullptr && sDrop.m_pIndices != nullptr)
            {
                cDigest.Add(sDrop.m_pIndices + sDrop.m_uiFirstIndex,
                            sizeof(std::uint32_t) * sDrop.m_uiNumIndices);
                for (std::uint32_t i = 0; i < sDrop.m_uiNumIndices; ++i)
                {
                    cDigest.AddValue(
                        sDrop.m_pVertices[sDrop.m_pIndices[sDrop.m_uiFirstIndex + i]].m_vecPosition);
                }
            }
        }
    }
    return cDigest.Value();
}

// A cutout of 10 × 10 vertices on the x-y plane, bent out of it along its middle, with its triangles.
void MakeCutout(SMeshInfo::SLod& sLod)
{
    constexpr int c_nAcross = 10;
    constexpr int c_nAlong = 10;
    sLod = SMeshInfo::SLod();
    for (int j = 0; j < c_nAlong; ++j)
    {
        const float v = static_cast<float>(j) / static_cast<float>(c_nAlong - 1);
        for (int i = 0; i < c_nAcross; ++i)
        {
            const float u = static_cast<float>(i) / static_cast<float>(c_nAcross - 1);
            const float x = 0.6f * (u - 0.5f);
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition =
                OrlVec3(x, v, 0.2f * std::sin(3.1415927f * v) * (1.0f - 2.0f * std::fabs(u - 0.5f)));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, v);
            sLod.m_vVertices.push_back(sVertex);
            sLod.m_vDistanceScales.push_back(v);
        }
    }
    for (int j = 0; j + 1 < c_nAlong; ++j)
    {
        for (int i = 0; i + 1 < c_nAcross; ++i)
        {
            const int a = j * c_nAcross + i;
            const int b = a + c_nAcross;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    sLod.m_cExtents.MakeEmpty();
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
    {
        sLod.m_cExtents.ExpandAround(sVertex.m_vecPosition);
    }
}

class CCardTree : public dvbench::TKindNodeTree<CCardNode>
{
public:
    CCardTree()
    {
        m_strBuildError = Build();
        Compute();
        CollectNodes();
    }

    double Vertices() const
    {
        double dCount = 0.0;
        for (const CCardNode* pCard : m_vNodes)
        {
            dCount += pCard->m_sLod.m_cSkin.GetNumVertices();
        }
        return dCount;
    }

    // The cards' skins in node order: vertices, extras, indices and quad indices.
    double Digest() const
    {
        CDigest cDigest;
        for (const CCardNode* pCard : m_vNodes)
        {
            const CSkin& cSkin = pCard->m_sLod.m_cSkin;
            cDigest.Add(cSkin.GetVertices(), sizeof(CSkinVertex) * cSkin.GetNumVertices());
            cDigest.Add(cSkin.GetExtras(), sizeof(CSkinVertexExtra) * cSkin.GetNumVertices());
            cDigest.Add(cSkin.GetIndices(), sizeof(unsigned int) * cSkin.GetNumIndices());
            cDigest.Add(cSkin.GetQuadIndices(), sizeof(unsigned int) * cSkin.GetNumQuadIndices());
        }
        return cDigest.Value();
    }

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CGenerator* pCards = dvbench::AddKindOnBranches(cModel, "Card", "Cards");
        if (pCards == nullptr)
        {
            return "the generators cannot be made";
        }

        CAssets& cAssets = *cModel.GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Cutout", -1)];
        sMesh.m_bEmbedded = true;
        sMesh.m_bSimpleMesh = false;
        sMesh.m_vLods.resize(1);
        MakeCutout(sMesh.m_vLods[0]);
        cAssets.LoadMesh(&sMesh, -1);
        CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Cutout", -1)];
        sMaterial.m_nCutoutMeshId = sMesh.m_nId;
        const int nMaterial = sMaterial.m_nId;
        cModel.MaterialAssetsChanged(true, false, false);
        cModel.MeshAssetsChanged(true, false, false);

        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "20"},
            {"Cards", "Generation:Frequency", "500"},
            {"Cards", "Leaves:Size", "0.3"},
            {"Cards", "Deformation:Vertex:Amount", "0.1"},
            {"Cards", "Lighting:Puffiness", "0.5"},
        };
        const std::string strEdits = dvbench::EditProperties(cModel, aapszEdits);
        if (!strEdits.empty())
        {
            return strEdits;
        }
        if (!cModel.EditProperty("Cards", "Leaves:Type:0:Material", std::to_string(nMaterial)))
        {
            return "cannot set the cards' material";
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CCardTree& CardTree()
{
    return dvbench::HeldFixture<CCardTree>("card tree");
}

void BM_CardFrameAndSkin(benchmark::State& state)
{
    CCardTree& cTree = CardTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["cards"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["digest"] = cTree.Digest();
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_CardFrameAndSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The filing of every card into the collision buckets, as the model's collision pass starts.
void BM_CardBucketFiling(benchmark::State& state)
{
    CCardTree& cTree = CardTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    CTreeModel& cModel = cTree.Model();
    std::size_t uiDrops = 0;
    double dDigest = 0.0;
    for (auto _ : state)
    {
        CollisionBuckets mapBuckets;
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            pGenerator->PrepareForCollisions(mapBuckets, true);
        }
        uiDrops = 0;
        for (const auto& pairBucket : mapBuckets)
        {
            uiDrops += pairBucket.second.m_vDrops.size();
        }
        benchmark::DoNotOptimize(uiDrops);
        if (dDigest == 0.0)
        {
            state.PauseTiming();
            dDigest = BucketDigest(mapBuckets);
            state.ResumeTiming();
        }
    }
    state.counters["digest"] = dDigest;
    state.counters["drops"] = static_cast<double>(uiDrops);
    state.counters["drops_per_s"] =
        benchmark::Counter(static_cast<double>(uiDrops), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CardBucketFiling)->Unit(benchmark::kMillisecond)->UseRealTime();

// A trunk with 20 branches carrying 50,000 batched leaves each, of the model's built-in card.
class CBatchedLeafTree : public dvbench::CKindTree
{
public:
    CBatchedLeafTree()
    {
        m_strBuildError = Build(Model());
        Compute();
        auto* pBatch =
            m_pLeaves != nullptr ? dynamic_cast<CBatchedLeafNode*>(m_pLeaves->GetBatchNode()) : nullptr;
        if (m_strBuildError.empty() && pBatch == nullptr)
        {
            m_strBuildError = "the batch was not made";
        }
        m_nLeaves = pBatch != nullptr ? pBatch->GetBatchCount() : 0;
    }

    CGenerator* m_pLeaves = nullptr;
    int m_nLeaves = 0;

private:
    std::string Build(CTreeModel& cModel)
    {
        m_pLeaves = dvbench::AddKindOnBranches(cModel, "BatchedLeaf", "Leaves");
        if (m_pLeaves == nullptr)
        {
            return "the generators cannot be made";
        }
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "20"},
            {"Leaves", "Generation:Frequency", "50000"},
        };
        const std::string strEdits = dvbench::EditProperties(cModel, aapszEdits);
        if (!strEdits.empty())
        {
            return strEdits;
        }
        auto* pTypes = dynamic_cast<OrlMultiProperty*>(m_pLeaves->GetProperty("Leaves:Type"));
        if (pTypes == nullptr || (pTypes->GetNumGroups() == 0 && pTypes->AddPropertyGroup() == nullptr))
        {
            return "cannot add the leaf type";
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

// The filing of 1,000,000 batched leaves into the collision buckets, as the model's collision pass
// starts. The filing runs on the calling thread alone; the OpenMP threads are held to one all the same,
// so that nothing the filer calls can take more.
void BM_BatchedLeafBucketFiling(benchmark::State& state)
{
    CBatchedLeafTree& cTree = dvbench::HeldFixture<CBatchedLeafTree>("batched leaf bucket tree");
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    std::size_t uiDrops = 0;
    double dDigest = 0.0;
    for (auto _ : state)
    {
        CollisionBuckets mapBuckets;
        cTree.m_pLeaves->PrepareForCollisions(mapBuckets, true);
        uiDrops = 0;
        for (const auto& pairBucket : mapBuckets)
        {
            uiDrops += pairBucket.second.m_vDrops.size();
        }
        benchmark::DoNotOptimize(uiDrops);
        if (dDigest == 0.0)
        {
            state.PauseTiming();
            dDigest = BucketDigest(mapBuckets);
            state.ResumeTiming();
        }
    }
    omp_set_num_threads(nThreads);
    state.counters["digest"] = dDigest;
    state.counters["leaves"] = static_cast<double>(cTree.m_nLeaves);
    state.counters["drops"] = static_cast<double>(uiDrops);
    state.counters["drops_per_s"] =
        benchmark::Counter(static_cast<double>(uiDrops), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BatchedLeafBucketFiling)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
