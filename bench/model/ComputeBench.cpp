// The model's compute walk over a large model: a recompute with nothing dirty, and the per-node cost of
// the walk itself when every node's frame is dirty but cheap to compute, for nodes of a kind that the bone
// and wind-anchor walks visit and for leaf-like nodes that have neither bones nor an anchor share.
#include "bench/model/ComputeBenchModel.h"

#include <benchmark/benchmark.h>

namespace
{
using dvbench::CBenchModel;
using dvbench::LeafLikeModel;
using dvbench::Model;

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
