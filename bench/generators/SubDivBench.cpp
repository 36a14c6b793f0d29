// The sub-division node's frame pass: 100 cages with 100 sub-division nodes each, placed and computed by
// the model; then the spines of the 10,000 nodes, 100 raw points each, are grown on N OpenMP threads, each
// thread on an equal share in node order (the cages are done, so the nodes only read them). Target: under
// 100 ms on one core; the 16-thread speed-up is reported beside it. The same with the skin pass's
// sampling of every spine into 101 samples (five passes of frame smoothing) is measured beside it.
//
// The whole sub-division tree (BM_SubDivTreeGeneration): a cage generator at level 1 with a sub-division
// trunk carrying c_nChildren sub-division children of 100 samples each, every child cutting its hole into
// the trunk and joining its rings to it, every node closed by its cap and carrying its bones, every node
// computed again in each round, on 1, 4 and 16 threads (a run on more threads whose digest differs from the
// one-thread run's fails).
// Reports the output vertices (the nodes' sub-division skins) per second per core (target: at least 6.4
// million), the speed-up over one thread, the cage vertices of the rings and the children that lost
// their hole to an earlier sibling.
//
// The hole cut alone (BM_SubDivTakeQuads): a child takes its hole out of a parent of 10,000 faces and gives
// it back. Target: under 1 ms.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/kind/QuadExchange.h"
#include "generators/stitch/CCageNode.h"
#include "generators/subdiv/CSubDivNode.h"
#include "model/document/CMessageReporter.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlVariant.h"

#include "tests/support/generators/QuadGrid.h"
#include "tests/support/generators/TestCage.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
template <class T>
void Set(CSubDivNode& cNode, int nRecord, T value)
{
    OrlVariant cValue(cNode.GetPropertyRecs()[static_cast<std::size_t>(nRecord)].m_eDataType);
    cValue = value;
    cNode.SetOffsetPropertyValue(static_cast<unsigned int>(nRecord), cValue);
}

// A tree whose model takes its seeds from a fixed clock, so that every run grows the same spines: a model
// reads the clock once, when it is made, so the clock is fixed around the making.
std::unique_ptr<dvtest::CTestTreeBuilder> FixedClockTree()
{
    const CModelServicesScope cClock(dvtest::ServicesWithFixedSeedClock<1700000000>());
    return std::make_unique<dvtest::CTestTreeBuilder>();
}

class CSubDivBenchModel
{
public:
    // nCages cages with nPerCage sub-division nodes each.
    explicit CSubDivBenchModel(int nCages = 100, int nPerCage = 100)
    {
        m_cModel.SetUseQuantumComputing(false);
        CNode* pCage = m_cTree.KeepTemplate(std::make_unique<dvtest::CTestCage>());
        CNode* pTemplate = m_cTree.KeepTemplate(std::make_unique<CSubDivNode>());
        CGenerator* pCages = m_cTree.AddRowGenerator(pCage, m_cModel.GetTreeGenerator(), nCages);
        CGenerator* pNodes = m_cTree.AddRowGenerator(pTemplate, pCages, nPerCage);
        m_cTree.Compute();
        // Every node grows a disturbed spine of 100 points, 10 long, sampled into 100 samples.
        for (CNode* pNode : pNodes->GetNodes())
        {
            auto* pSubDiv = static_cast<CSubDivNode*>(pNode);
            Set(*pSubDiv, CSubDivNode::REC_SEGMENTS_ACCURACY, 100);
            Set(*pSubDiv, CSubDivNode::REC_SEGMENTS_ABSOLUTE_LENGTH, 100);
            Set(*pSubDiv, CSubDivNode::REC_SPINE_LENGTH, 10.0f);
            Set(*pSubDiv, CSubDivNode::REC_SPINE_DISTURBANCE, 0.2f);
            Set(*pSubDiv, CSubDivNode::REC_SPINE_ROLL, 0.1f);
            m_vNodes.push_back(pSubDiv);
        }
    }

    std::unique_ptr<dvtest::CTestTreeBuilder> m_pTree = FixedClockTree();
    dvtest::CTestTreeBuilder& m_cTree = *m_pTree;
    CTreeModel& m_cModel = m_cTree.Model();
    std::vector<CSubDivNode*> m_vNodes;
};

// The frame pass (bSample clear) or the frame pass with the skin pass's sampling of the spine.
void RunSpines(benchmark::State& state, bool bSample)
{
    static CSubDivBenchModel cModel;
    const auto nThreads = static_cast<int>(state.range(0));
    std::vector<CSubDivNode*>& vNodes = cModel.m_vNodes;
    const auto nCount = static_cast<long>(vNodes.size());
    // The nodes go to the frame pass in batches of c_nBatch (a thread's share in batches, in node order),
    // so that the walks of several nodes go side by side; the spines of a batch are sampled after it.
    constexpr long c_nBatch = 8;
    const long nBatches = (nCount + c_nBatch - 1) / c_nBatch;
    for (auto _ : state)
    {
#pragma omp parallel for schedule(static) num_threads(nThreads)
        for (long b = 0; b < nBatches; ++b)
        {
            const long nBegin = b * c_nBatch;
            const long nEnd = std::min(nCount, nBegin + c_nBatch);
            CSubDivNode* const* ppBatch = vNodes.data() + nBegin;
            CSubDivNode::ComputeFrames(ppBatch, static_cast<std::size_t>(nEnd - nBegin));
            if (bSample)
            {
                for (long n = nBegin; n < nEnd; ++n)
                {
                    vNodes[static_cast<std::size_t>(n)]->SampleSpine();
                }
            }
        }
        benchmark::DoNotOptimize(vNodes.front()->m_vSpine.data());
        // The model consolidates the nodes' reports after every compute; without it the reports of every
        // iteration would pile up in the generator's lists and each iteration would grow them.
        state.PauseTiming();
        vNodes.front()->GetGenerator()->GetReporter()->ConsolidateMessages();
        state.ResumeTiming();
    }
    long nPoints = 0;
    long nSamples = 0;
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    std::uint32_t uiSampleDigest = dvbench::c_uiDigestStart;
    // A spine vertex's members, not the padding after its last: those bytes are never written, so a digest
    // of whole vertices changed from run to run with equal spines.
    constexpr std::size_t uiVertexBytes = offsetof(CSpineVertex, m_bCollided) + sizeof(bool);
    const auto AddSpine = [](const std::vector<CSpineVertex>& vSpine, std::uint32_t& uiSpineDigest)
    {
        for (const CSpineVertex& cVertex : vSpine)
        {
            dvbench::AddBytesDigest(&cVertex, uiVertexBytes, uiSpineDigest);
        }
    };
    for (const CSubDivNode* pNode : vNodes)
    {
        AddSpine(pNode->m_vSpine, uiDigest);
        AddSpine(pNode->m_vSamples, uiSampleDigest);
        nPoints += static_cast<long>(pNode->m_vSpine.size());
        nSamples += static_cast<long>(pNode->m_vSamples.size());
    }
    state.counters["nodes"] = static_cast<double>(vNodes.size());
    state.counters["points"] = static_cast<double>(nPoints);
    state.counters["samples"] = static_cast<double>(nSamples);
    state.counters["digest"] = static_cast<double>(uiDigest);
    if (bSample)
    {
        // The samples, with their frames smoothed and their wind data.
        state.counters["sample_digest"] = static_cast<double>(uiSampleDigest);
    }
}

void BM_SubDivSpine(benchmark::State& state)
{
    RunSpines(state, false);
}
BENCHMARK(BM_SubDivSpine)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SubDivSpineSampled(benchmark::State& state)
{
    RunSpines(state, true);
}
BENCHMARK(BM_SubDivSpineSampled)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The skin pass alone ------------------------------------------------------------------------------

// The skin pass of 1,000 nodes on the bench cages (no parent holes, no cage build): 100 samples of
// 16-vertex rings each, their faces and quads, on N OpenMP threads in node order. Reports the ring
// vertices per second per core, the kind's own share of a tree's rate.
void BM_SubDivSkinPass(benchmark::State& state)
{
    static CSubDivBenchModel s_cModel(10, 100);
    static bool s_bFramed = false;
    std::vector<CSubDivNode*>& vNodes = s_cModel.m_vNodes;
    const auto nCount = static_cast<long>(vNodes.size());
    if (!s_bFramed)
    {
        for (CSubDivNode* pNode : vNodes)
        {
            Set(*pNode, CSubDivNode::REC_SEGMENTS_RADIAL, 16);
            pNode->ComputeFrame();
        }
        s_bFramed = true;
    }
    const auto nThreads = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
#pragma omp parallel for schedule(static) num_threads(nThreads)
        for (long n = 0; n < nCount; ++n)
        {
            vNodes[static_cast<std::size_t>(n)]->ComputeSkin();
        }
        benchmark::DoNotOptimize(vNodes.front()->m_vFaces.data());
    }
    double dVertices = 0.0;
    for (const CSubDivNode* pNode : vNodes)
    {
        dVertices += static_cast<double>(pNode->m_vVertices.size());
    }
    state.counters["vertices"] = dVertices;
    state.counters["vertices_per_s_per_core"] = benchmark::Counter(
        dVertices * static_cast<double>(state.iterations()) / nThreads, benchmark::Counter::kIsRate);
    state.counters["target_per_core"] = 6.4e6;
}
BENCHMARK(BM_SubDivSkinPass)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The whole tree ------------------------------------------------------------------------------------

// Children on the trunk. A tree of 10,000 such children holds about 16 million cage faces of 290 bytes
// each before the cage refines them, more than a machine shared by several builds can hold; the rate per
// core does not depend on the count.
constexpr int c_nChildren = 1000;

class CSubDivTree : public dvbench::CKindTree
{
public:
    CSubDivTree()
    {
        m_strBuildError = Build();
        Compute();
    }

    double Vertices()
    {
        double dCount = 0.0;
        for (CSubDivNode* pNode : dvtest::TreeNodesOfKind<CSubDivNode>(Model()))
        {
            dCount += pNode->GetSubDivSkin(0)->GetNumVertices();
        }
        return dCount;
    }
    double Digest()
    {
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        for (CSubDivNode* pNode : dvtest::TreeNodesOfKind<CSubDivNode>(Model()))
        {
            for (int nSlot = 0; nSlot < 2; ++nSlot)
            {
                if (const CSkin* pSkin = pNode->GetSubDivSkin(nSlot))
                {
                    dvbench::AddSkinDigest(*pSkin, uiDigest);
                }
            }
        }
        return static_cast<double>(uiDigest);
    }
    double RingVertices()
    {
        double dCount = 0.0;
        for (CSubDivNode* pNode : dvtest::TreeNodesOfKind<CSubDivNode>(Model()))
        {
            dCount += static_cast<double>(pNode->m_vVertices.size());
        }
        return dCount;
    }
    // Whether every cage took its quads without a bad edge and refined them (else the rate would be that
    // of the cage handed out as it is).
    bool CagesRefined()
    {
        for (CCageNode* pCage : dvtest::TreeNodesOfKind<CCageNode>(Model()))
        {
            if (pCage->m_bSubDError || pCage->m_nBuiltLevel == 0)
            {
                return false;
            }
        }
        return true;
    }
    double Losers()
    {
        double dCount = 0.0;
        for (CSubDivNode* pNode : dvtest::TreeNodesOfKind<CSubDivNode>(Model()))
        {
            dCount += pNode->IsSubDivLoser() ? 1.0 : 0.0;
        }
        return dCount;
    }

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CNode* pTemplate = cModel.GetNodeTemplate("SubDiv");
        CGenerator* pCage = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Cage"));
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pTemplate);
        CGenerator* pChildren = CObjectManager::NewGenerator(&cModel, pTemplate);
        if (pTemplate == nullptr || pCage == nullptr || pTrunk == nullptr || pChildren == nullptr ||
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pCage) == nullptr ||
            CObjectManager::NewLink(&cModel, pCage, pTrunk) == nullptr ||
            CObjectManager::NewLink(&cModel, pTrunk, pChildren) == nullptr)
        {
            return "the generators cannot be made";
        }
        pCage->SetName("Cage");
        pTrunk->SetName("Trunk");
        pChildren->SetName("Children");
        const std::string strChildren = std::to_string(c_nChildren);
        const char* const aapszEdits[][3] = {
            {"Cage", "Subdivision:Level", "1"},
            {"Trunk", "Spine:Length", "200"},
            {"Trunk", "Branch:Absolute radius", "8"},
            {"Trunk", "Segments:Radial", "160"},
            {"Trunk", "Segments:Length Style", "1"},
            {"Trunk", "Segments:Absolute length", "640"},
            {"Children", "Generation:Frequency", strChildren.c_str()},
            {"Children", "Spine:Start angle", "0.5"},
            {"Children", "Spine:Length", "12"},
            {"Children", "Branch:Absolute radius", "0.4"},
            {"Children", "Segments:Length Style", "1"},
            {"Children", "Segments:Absolute length", "99"},
            {"Trunk", "Physics:Bones", "8"},
            {"Children", "Physics:Bones", "2"},
        };
        std::string strError = dvbench::EditProperties(cModel, aapszEdits);
        if (!strError.empty())
        {
            return strError;
        }
        // Open ends of half the start radius, so that no ring closes to a point.
        const std::map<std::string, int>& mapRecords = pTemplate->GetPropertyRecIndexMap();
        const auto itRadius = mapRecords.find("Branch:Absolute radius");
        if (itRadius == mapRecords.end())
        {
            return "the radius profile cannot be found";
        }
        for (CGenerator* pGenerator : {pTrunk, pChildren})
        {
            pGenerator->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(itRadius->second))
                ->SelectPreset(OrlBezierSpline::PRESET_HALF);
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

void BM_SubDivTreeGeneration(benchmark::State& state)
{
    CSubDivTree& cTree = dvbench::HeldFixture<CSubDivTree>("sub-division tree");
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    if (!cTree.CagesRefined())
    {
        state.SkipWithError("the cage found bad edges and handed out its quads unrefined");
        return;
    }
    state.counters["ring_vertices"] = cTree.RingVertices();
    state.counters["losers"] = cTree.Losers();
    static std::uint32_t s_uiOneThread = 0;
    dvbench::ReportSurfaceDigest(state, cTree.Digest(), s_uiOneThread);
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_SubDivTreeGeneration)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The hole cut ----------------------------------------------------------------------------------------

void BM_SubDivTakeQuads(benchmark::State& state)
{
    static dvtest::CTestTreeBuilder s_cTree;
    static CSubDivNode* s_pParent = nullptr;
    if (s_pParent == nullptr)
    {
        CNode* pCage = s_cTree.AddNode(std::make_unique<dvtest::CTestCage>(), nullptr, nullptr);
        s_pParent = s_cTree.AddNode(std::make_unique<CSubDivNode>(), nullptr, pCage);
        dvtest::AppendQuadGrid(s_pParent->m_vFaces, s_pParent->m_vQuads, s_pParent->m_vVertices, 100,
                               s_pParent);
        dvkind::ComputeFaceSpheres(s_pParent->m_vFaces, s_pParent->m_vFaceSpheres);
    }
    const OrlMatrix3 matFrame(OrlVec3(1, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, -1, 0), true);
    std::vector<CSubDivVertex> vLoop;
    std::vector<int> vTaken;
    int nResult = -1;
    for (auto _ : state)
    {
        OrlVec3 vecPosition(50.3f, 50.6f, 1.0f);
        float fTwist = 0.0f;
        float fUTiles = 0.0f;
        nResult = s_pParent->TakeQuads(vecPosition, fTwist, fUTiles, matFrame, 1.5f, 0.5f, 0.5f, 1.0f, vLoop,
                                       vTaken, false);
        benchmark::DoNotOptimize(vLoop.data());
        s_pParent->GiveBackQuads(vTaken);
    }
    if (nResult != 0)
    {
        state.SkipWithError("the hole was not cut");
    }
    state.counters["faces"] = static_cast<double>(s_pParent->m_vFaces.size());
    state.counters["loop"] = static_cast<double>(vLoop.size());
    state.counters["target_ms"] = 1.0;
}
BENCHMARK(BM_SubDivTakeQuads)->Unit(benchmark::kMillisecond);
} // namespace
