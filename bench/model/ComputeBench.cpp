// The model's compute walk over a large model: a recompute with nothing dirty, and the per-node cost of
// the walk itself when every node's frame is dirty but cheap to compute, for nodes of a kind that the bone
// and wind-anchor walks visit and for leaf-like nodes that have neither bones nor an anchor share.
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// A cheap node kind like a leaf: no bones, no share of the wind anchor.
class CLeafLikeNode : public dvtest::CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CLeafLikeNode>(); }
    bool BuildsBonesOrWindAnchor() const override { return false; }
};

// 100 nodes under the root, 1000 under each of those: 100,100 nodes in two generators below the tree
// generator, placed by the model's first compute.
class CBenchModel
{
public:
    explicit CBenchModel(std::unique_ptr<CNode> pKind)
    {
        m_cModel.SetUseQuantumComputing(false);
        CNode* pTemplate = m_cTree.GiveTemplate(std::move(pKind));
        CGenerator* pFirst = m_cTree.AddRowGenerator(pTemplate, m_cModel.GetTreeGenerator(), 100);
        m_cTree.AddRowGenerator(pTemplate, pFirst, 1000);
        m_cTree.Compute();
        m_vNodes = m_cTree.TreeNodes<CNode>();
    }

    void MarkAllFramesDirty()
    {
        for (CNode* pNode : m_vNodes)
        {
            pNode->m_bFrameDirty.store(true);
        }
        m_cModel.NeedsCompute();
    }

    dvtest::CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    std::vector<CNode*> m_vNodes;
};

CBenchModel& Model()
{
    static CBenchModel cModel(std::make_unique<dvtest::CTestNode>());
    return cModel;
}

CBenchModel& LeafLikeModel()
{
    static CBenchModel cModel(std::make_unique<CLeafLikeNode>());
    return cModel;
}

void BM_CleanRecompute(benchmark::State& state)
{
    CBenchModel& cModel = Model();
    cModel.m_cModel.SetComputeThreadCount(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        cModel.m_cModel.NeedsCompute();
        benchmark::DoNotOptimize(cModel.m_cModel.Compute());
    }
    state.counters["nodes"] = static_cast<double>(cModel.m_vNodes.size());
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_CleanRecompute)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// As above after the draw path has refilled every generator's buffers: the generators are up to date
// at the set-up of the compute and run no node loop.
void BM_CleanRecomputeAfterDraw(benchmark::State& state)
{
    CBenchModel& cModel = Model();
    cModel.m_cModel.SetComputeThreadCount(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        for (CGenerator* pGenerator : cModel.m_cModel.m_vGenerators)
        {
            pGenerator->m_bRebuildVertexBuffers.store(false);
        }
        cModel.m_cModel.NeedsCompute();
        state.ResumeTiming();
        benchmark::DoNotOptimize(cModel.m_cModel.Compute());
    }
}
BENCHMARK(BM_CleanRecomputeAfterDraw)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void RunDirtyWalk(benchmark::State& state, CBenchModel& cModel)
{
    cModel.m_cModel.SetComputeThreadCount(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        cModel.MarkAllFramesDirty();
        state.ResumeTiming();
        benchmark::DoNotOptimize(cModel.m_cModel.Compute());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cModel.m_vNodes.size()));
}

void BM_DirtyWalkPerNode(benchmark::State& state)
{
    RunDirtyWalk(state, Model());
}
// Wall time: the main thread's processor time leaves out the other threads' share of the walk.
BENCHMARK(BM_DirtyWalkPerNode)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirtyWalkPerLeafLikeNode(benchmark::State& state)
{
    RunDirtyWalk(state, LeafLikeModel());
}
BENCHMARK(BM_DirtyWalkPerLeafLikeNode)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
// The two walks over every node that finish a compute that changed something, each alone on this
// thread: the bone pass and the wind-anchor walk.
void BM_BonePass(benchmark::State& state)
{
    CBenchModel& cModel = Model();
    for (auto _ : state)
    {
        cModel.m_cModel.ComputeExtra();
        benchmark::DoNotOptimize(cModel.m_cModel.m_vBones.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cModel.m_vNodes.size()));
}
BENCHMARK(BM_BonePass)->Unit(benchmark::kMillisecond);

void BM_WindAnchorWalk(benchmark::State& state)
{
    CBenchModel& cModel = Model();
    for (auto _ : state)
    {
        cModel.m_cModel.ComputeWindAnchor();
        benchmark::DoNotOptimize(cModel.m_cModel.m_vWindAnchor);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cModel.m_vNodes.size()));
}
BENCHMARK(BM_WindAnchorWalk)->Unit(benchmark::kMillisecond);
} // namespace
