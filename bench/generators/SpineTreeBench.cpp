// Generation of a whole spine tree with its meshes: a trunk, branches placed along it, twigs with fronds on
// the branches (about 200,000 output vertices), every node's frame and skin computed again in each round on 1
// and on 16 worker threads. Reports the output vertices per second per core and the speed-up over one thread;
// the targets are at least 6.4 million per second per core, and at least ten times the one-thread rate on 16
// cores.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_SpineTreeGenerationWithMeshes(benchmark::State& state)
{
    dvbench::CSpineTree& cTree = dvbench::SpineTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["nodes"] = static_cast<double>(cTree.m_vNodes.size());
}
// The argument is the number of worker threads of the node loops. Four threads show the scaling where other work on the machine leaves too few cores for 16.
BENCHMARK(BM_SpineTreeGenerationWithMeshes)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
