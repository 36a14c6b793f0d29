// The passes of leaf meshes on 10,000 leaves of a 96-vertex leaf mesh (folded, curled, twisted and
// noised) on the branches of a trunk: the frame and skin passes (only the leaf generator's nodes computed
// again in each round), the lower levels of detail and one growth frame, each on 1 and on 16 worker
// threads (the growth frame also on 4, and it fails where its digest differs from the one-thread run's),
// reporting the output vertices per second per core (target at least 6.4 million) and the speed-up over
// one thread, with a digest of the skins they build (equal on every thread count, and before
// and after a change that keeps the results); and the collision preparation of 100,000 leaves on one
// thread (target under 100 ms).
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/leaf/CLeafMeshNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/SCollisionBucket.h"
#include "model/tree/CLeafCollisionPass.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// A leaf blade of 8 × 12 vertices along +Y, curved across, with its triangles.
void MakeGridLeaf(SMeshInfo::SLod& sLod)
{
    constexpr int c_nAcross = 8;
    constexpr int c_nAlong = 12;
    sLod = SMeshInfo::SLod();
    for (int j = 0; j < c_nAlong; ++j)
    {
        const float v = static_cast<float>(j) / static_cast<float>(c_nAlong - 1);
        const float fHalf = 0.05f + 0.3f * std::sin(3.1415927f * v);
        for (int i = 0; i < c_nAcross; ++i)
        {
            const float u = static_cast<float>(i) / static_cast<float>(c_nAcross - 1);
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition =
                OrlVec3((2.0f * u - 1.0f) * fHalf, v, 0.04f * (2.0f * u - 1.0f) * (2.0f * u - 1.0f));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, v);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int j = 0; j + 1 < c_nAlong; ++j)
    {
        for (int i = 0; i + 1 < c_nAcross; ++i)
        {
            const int a = j * c_nAcross + i;
            const int b = a + c_nAcross;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
}

class CLeafTree : public dvbench::TKindNodeTree<CLeafMeshNode>
{
public:
    CLeafTree()
    {
        m_strBuildError = Build();
        Compute();
        CollectNodes();
    }

    double Vertices() const
    {
        double dCount = 0.0;
        for (const CLeafMeshNode* pLeaf : m_vNodes)
        {
            dCount += pLeaf->m_sLod0.m_cFrontSkin.GetNumVertices();
        }
        return dCount;
    }

    // The digest of the front and back skins of levels nFirst..nLast of every leaf, in the leaves' order.
    std::uint32_t Digest(int nFirst, int nLast) const
    {
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        for (CLeafMeshNode* pLeaf : m_vNodes)
        {
            for (int nLod = nFirst; nLod <= nLast; ++nLod)
            {
                if (const CLeafMeshNode::SLod* pLod = pLeaf->GetLod(nLod))
                {
                    dvbench::AddSkinDigest(pLod->m_cFrontSkin, uiDigest);
                    dvbench::AddSkinDigest(pLod->m_cBackSkin, uiDigest);
                }
            }
        }
        return uiDigest;
    }

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CGenerator* pLeaves = dvbench::AddKindOnBranches(cModel, "Leaf Mesh", "Leaves");
        if (pLeaves == nullptr)
        {
            return "the generators cannot be made";
        }

        CAssets& cAssets = *cModel.GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Grid leaf", -1)];
        sMesh.m_bEmbedded = true;
        sMesh.m_bSimpleMesh = false;
        sMesh.m_vLods.resize(3);
        for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
        {
            MakeGridLeaf(sLod);
        }
        cAssets.LoadMesh(&sMesh, -1);
        CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Grid leaf", -1)];
        sMaterial.m_nCutoutMeshId = sMesh.m_nId;
        const int nMaterial = sMaterial.m_nId;
        cModel.MaterialAssetsChanged(true, false, false);
        cModel.MeshAssetsChanged(true, false, false);

        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "20"},
            {"Leaves", "Generation:Frequency", "500"},
            {"Leaves", "Deformation:Fold", "0.3"},
            {"Leaves", "Deformation:Curl", "0.2"},
            {"Leaves", "Deformation:Twist", "0.25"},
            {"Leaves", "Deformation:Vertex:Amount", "0.05"},
        };
        const std::string strEdits = dvbench::EditProperties(cModel, aapszEdits);
        if (!strEdits.empty())
        {
            return strEdits;
        }
        if (!cModel.EditProperty("Leaves", "Leaves:Type:0:Material", std::to_string(nMaterial)))
        {
            return "cannot set the leaves' material";
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

// The digest as a counter and, in full, as the run's label.
void ReportDigest(benchmark::State& state, std::uint32_t uiDigest)
{
    state.counters["digest"] = static_cast<double>(uiDigest);
    state.SetLabel("digest " + std::to_string(uiDigest));
}

CLeafTree& LeafTree()
{
    return dvbench::HeldFixture<CLeafTree>("leaf mesh tree");
}

void BM_LeafMeshFrameAndSkin(benchmark::State& state)
{
    CLeafTree& cTree = LeafTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["leaves"] = static_cast<double>(cTree.m_vNodes.size());
    ReportDigest(state, cTree.Digest(0, 0));
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_LeafMeshFrameAndSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

namespace
{
// The lower levels of the same leaves: every leaf prepares three levels and builds levels 1 and 2 (a
// coarser mesh level by its profile, shrunk about the centre), on the model's thread count. The output
// vertices are those of the two lower levels.
class CLeafLodRun
{
public:
    explicit CLeafLodRun(CLeafTree& cTree) : m_cTree(cTree) {}
    CTreeModel& Model() { return m_cTree.Model(); }
    void MarkAllFramesDirty() {}
    void Compute()
    {
        const std::vector<CLeafMeshNode*>& vLeaves = m_cTree.m_vNodes;
        const OrlVec3 vecCentre(0.0f, 0.0f, 10.0f);
        const int nCount = static_cast<int>(vLeaves.size());
#pragma omp parallel for schedule(static) num_threads(Model().GetComputeThreadCount())
        for (int i = 0; i < nCount; ++i)
        {
            CLeafMeshNode& cLeaf = *vLeaves[static_cast<std::size_t>(i)];
            cLeaf.PrepareForLods(3);
            cLeaf.ComputeLodSkin(1, 0.5f, false, vecCentre, 0.8f, 0.6f, false);
            cLeaf.ComputeLodSkin(2, 1.0f, false, vecCentre, 0.6f, 0.4f, false);
        }
    }
    double Vertices()
    {
        double dCount = 0.0;
        for (CLeafMeshNode* pLeaf : m_cTree.m_vNodes)
        {
            for (int nLod = 1; nLod < 3; ++nLod)
            {
                const CLeafMeshNode::SLod* pLod = pLeaf->GetLod(nLod);
                dCount += pLod != nullptr ? pLod->m_cFrontSkin.GetNumVertices() : 0.0;
            }
        }
        return dCount;
    }

private:
    CLeafTree& m_cTree;
};

void BM_LeafMeshLods(benchmark::State& state)
{
    CLeafTree& cTree = LeafTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    CLeafLodRun cRun(cTree);
    dvbench::RunTreeGeneration(state, cRun);
    state.counters["leaves"] = static_cast<double>(cTree.m_vNodes.size());
    ReportDigest(state, cTree.Digest(1, 2));
}
} // namespace
BENCHMARK(BM_LeafMeshLods)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace
{
// One growth frame of the same tree: growth switched on and the tree computed fully grown once, then
// each round the model's growth pass (every node level by level, the leaves rebuilding their level-0
// skins half grown). The output vertices are those of the grown leaves.
class CLeafGrowthRun
{
public:
    explicit CLeafGrowthRun(CLeafTree& cTree) : m_cTree(cTree)
    {
        CTreeModel& cModel = Model();
        STimelineData sTimeline = cModel.GetTimelineData();
        sTimeline.m_bGrowth = true;
        sTimeline.m_uiEndFrame = 300;
        sTimeline.m_uiCurrentFrame = 200;
        cModel.SetTimelineData(sTimeline);
        cModel.SetupGrowth();
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            for (CNode* pNode : pGenerator->GetNodes())
            {
                pNode->MarkFrameAsDirty();
            }
        }
        m_cTree.Compute();
    }
    ~CLeafGrowthRun()
    {
        STimelineData sTimeline = Model().GetTimelineData();
        sTimeline.m_bGrowth = false;
        Model().SetTimelineData(sTimeline);
        m_cTree.MarkAllFramesDirty();
        m_cTree.Compute();
    }
    CTreeModel& Model() { return m_cTree.Model(); }
    void MarkAllFramesDirty() {}
    void Compute() { Model().ComputeGrowth(); }
    double Vertices() const { return m_cTree.Vertices(); }

private:
    CLeafTree& m_cTree;
};

void BM_LeafMeshGrowthFrame(benchmark::State& state)
{
    CLeafTree& cTree = LeafTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    CLeafGrowthRun cRun(cTree);
    dvbench::RunTreeGeneration(state, cRun);
    state.counters["leaves"] = static_cast<double>(cTree.m_vNodes.size());
    const std::uint32_t uiDigest = cTree.Digest(0, 0);
    ReportDigest(state, uiDigest);
    static std::uint32_t s_uiOneThread = 0;
    dvbench::CheckOneThreadDigest(state, uiDigest, s_uiOneThread,
                                  "the grown skins differ from those of the one-thread run");
}

// The digest of a prepared bucket map, in the map's order: each bucket's key, then each drop's leaf (its
// place in vLeaves), its parent's start position, the skin it points into (whether it is the leaf's own
// front skin), its box, its counts, weight, thresholds and flags.
std::uint32_t BucketsDigest(const CollisionBuckets& mapBuckets, const std::vector<CLeafMeshNode*>& vLeaves)
{
    std::unordered_map<const CNode*, std::uint32_t> mapPlaces;
    for (std::size_t i = 0; i < vLeaves.size(); ++i)
    {
        mapPlaces.emplace(vLeaves[i], static_cast<std::uint32_t>(i));
    }
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    const auto Add = [&uiDigest](const auto& value)
    { dvbench::AddBytesDigest(&value, sizeof(value), uiDigest); };
    for (const auto& sEntry : mapBuckets)
    {
        Add(sEntry.first);
        Add(static_cast<std::uint64_t>(sEntry.second.m_vDrops.size()));
        for (const SDrop& d : sEntry.second.m_vDrops)
        {
            const auto itPlace = mapPlaces.find(d.m_pNode);
            Add(itPlace != mapPlaces.end() ? itPlace->second : UINT32_MAX);
            Add(d.m_pParent != nullptr ? d.m_pParent->GetStartPosition() : OrlVec3(-1.0f, -1.0f, -1.0f));
            const CSkin* pSkin =
                itPlace != mapPlaces.end() ? &vLeaves[itPlace->second]->m_sLod0.m_cFrontSkin : nullptr;
            const bool bOwnSkin = pSkin != nullptr && d.m_pVertices == pSkin->GetVertices() &&
                                  d.m_pIndices == pSkin->GetIndices();
            Add(bOwnSkin);
            Add(d.m_cBounds.m_vecMin);
            Add(d.m_cBounds.m_vecMax);
            for (const std::uint32_t ui :
                 {d.m_uiFirstIndex, d.m_uiNumIndices, d.m_uiNumSkinVertices, d.m_uiNumSkinIndices})
            {
                Add(ui);
            }
            for (const float f : {d.m_fWeight, d.m_fPivotDistance, d.m_fSphereThreshold})
            {
                Add(f);
            }
            for (const bool b :
                 {d.m_bRemoved, d.m_bKnockedOut, d.m_bIgnoreSiblings, d.m_bFrond, d.m_bKnockOutOthersOnly,
                  d.m_bTakeParent, d.m_bSphereTest, d.m_bIgnoreParent, d.m_bQuads})
            {
                Add(b);
            }
        }
    }
    return uiDigest;
}

// The digests of the preparation, taken outside the timing: of the buckets of ten rounds, of the front
// skins they leave restored, and of the verdicts of a leaf-against-leaf pass over the buckets of the first
// leaves (the buckets after the pass's reordering and marks).
std::string CollisionDigests(CLeafTree& cTree)
{
    CollisionBuckets mapBuckets;
    for (int nRound = 0; nRound < 10; ++nRound)
    {
        for (CLeafMeshNode* pLeaf : cTree.m_vNodes)
        {
            pLeaf->PrepareForCollisions(mapBuckets, true);
        }
    }
    const std::uint32_t uiBuckets = BucketsDigest(mapBuckets, cTree.m_vNodes);
    const std::uint32_t uiSkins = cTree.Digest(0, 0);

    // The pass tests every pair in a bucket: the first thousand leaves keep it to a second.
    CollisionBuckets mapRound;
    const std::vector<CLeafMeshNode*> vTested(cTree.m_vNodes.begin(),
                                              cTree.m_vNodes.begin() +
                                                  std::min<std::ptrdiff_t>(1000, cTree.m_vNodes.size()));
    for (CLeafMeshNode* pLeaf : vTested)
    {
        pLeaf->PrepareForCollisions(mapRound, true);
    }
    CLeafCollisionPass::SSettings sSettings;
    sSettings.m_nQuality = 1;
    CLeafCollisionPass cPass;
    cPass.Prepare(mapRound, {}, sSettings);
    cPass.Decide(nullptr);
    std::size_t uiKilled = 0;
    for (const auto& sEntry : mapRound)
    {
        for (const SDrop& d : sEntry.second.m_vDrops)
        {
            uiKilled += (d.m_bRemoved || d.m_bKnockedOut) ? 1 : 0;
        }
    }
    const std::uint32_t uiVerdicts = BucketsDigest(mapRound, vTested);
    return "buckets " + std::to_string(uiBuckets) + " skins " + std::to_string(uiSkins) + " verdicts " +
           std::to_string(uiVerdicts) + " (" + std::to_string(uiKilled) + " of " +
           std::to_string(vTested.size()) + " go)";
}

// The collision preparation of 100,000 leaves on one thread: the 10,000 leaves of the tree each filed ten
// times into one bucket map, from their restored positions, as the collision pass asks them. Nothing moves
// the skins between filings: after a skin's first, its restore and its box read nothing of it.
void BM_LeafMeshCollisionPreparation(benchmark::State& state)
{
    CLeafTree& cTree = LeafTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    std::size_t uiDrops = 0;
    std::size_t uiBuckets = 0;
    for (auto _ : state)
    {
        CollisionBuckets mapBuckets;
        for (int nRound = 0; nRound < 10; ++nRound)
        {
            for (CLeafMeshNode* pLeaf : cTree.m_vNodes)
            {
                pLeaf->PrepareForCollisions(mapBuckets, true);
            }
        }
        uiDrops = 0;
        for (const auto& sEntry : mapBuckets)
        {
            uiDrops += sEntry.second.m_vDrops.size();
        }
        uiBuckets = mapBuckets.size();
        benchmark::DoNotOptimize(uiDrops);
    }
    state.counters["drops"] = static_cast<double>(uiDrops);
    state.counters["buckets"] = static_cast<double>(uiBuckets);
    state.counters["target_ms"] = 100.0;
    static const std::string s_strDigests = CollisionDigests(cTree);
    state.SetLabel(s_strDigests);
}
} // namespace
BENCHMARK(BM_LeafMeshGrowthFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LeafMeshCollisionPreparation)->Unit(benchmark::kMillisecond)->UseRealTime();
