#pragma once
// The timed rounds and counters of the whole-tree benchmarks. The benchmark's argument is the model's
// compute thread count; each round marks every node's frame dirty and computes the model again. The
// counters are the output vertices, the vertices per second per core, and for more than one thread the
// speed-up over the one-thread run of the same tree, which runs first, and the milliseconds each
// generator's node loop took in the last round (gen<i>_ms, in the model's generator order) with its node
// count (gen<i>_nodes), which show where the threads wait. The node loops are those of the general pass
// only: sub-division nodes and cages compute in the sub-division pass before it, which no gen<i>_ms
// holds, so in a sub-division tree these counters are a few microseconds (shown as "2.4m", thousandths
// of a millisecond) while the round takes milliseconds.

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace dvbench
{
// TTree offers Model(), MarkAllFramesDirty(), Compute() and Vertices().
template <class TTree>
void RunTreeGeneration(benchmark::State& state, TTree& cTree)
{
    // Seconds per round of this tree on one thread, from its one-thread run.
    static double s_dOneThreadSeconds = 0.0;
    const int nThreads = static_cast<int>(state.range(0));
    cTree.Model().SetComputeThreadCount(nThreads);
    const auto tStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        cTree.MarkAllFramesDirty();
        cTree.Compute();
    }
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count() /
        static_cast<double>(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
    if (nThreads == 1)
    {
        s_dOneThreadSeconds = dSeconds;
    }
    else if (s_dOneThreadSeconds > 0.0 && dSeconds > 0.0)
    {
        state.counters["speedup"] = s_dOneThreadSeconds / dSeconds;
    }
    const double dVertices = cTree.Vertices();
    state.counters["vertices"] = dVertices;
    state.counters["vertices_per_s_per_core"] = benchmark::Counter(
        dVertices * static_cast<double>(state.iterations()) / nThreads, benchmark::Counter::kIsRate);
    state.counters["target_per_core"] = 6.4e6;
    const std::vector<CGenerator*>& vGenerators = cTree.Model().GetGenerators();
    for (std::size_t i = 0; i < vGenerators.size(); ++i)
    {
        state.counters["gen" + std::to_string(i) + "_ms"] = vGenerators[i]->GetLastComputeTime();
        state.counters["gen" + std::to_string(i) + "_nodes"] =
            static_cast<double>(vGenerators[i]->GetNodes().size());
    }
}
// The digest of a round's output as a counter and, in full (hexadecimal), as the run's label.
inline void ShowDigest(benchmark::State& state, std::uint32_t uiDigest)
{
    char szDigest[16];
    std::snprintf(szDigest, sizeof(szDigest), "%08x", uiDigest);
    state.SetLabel(std::string("digest ") + szDigest);
    state.counters["digest"] = static_cast<double>(uiDigest);
}

// The one-thread run of a tree keeps its digest in tOneThread; a run on more threads of the same tree
// that gives another digest fails with szError (before the one-thread run, tOneThread is 0).
template <class TDigest>
void CheckOneThreadDigest(benchmark::State& state, TDigest tDigest, TDigest& tOneThread, const char* szError)
{
    if (state.range(0) == 1)
    {
        tOneThread = tDigest;
    }
    else if (tOneThread != 0 && tDigest != tOneThread)
    {
        state.SkipWithError(szError);
    }
}

// The digest of a round's surfaces (dDigest, a 32-bit digest held in a double) as a counter; a run on more
// threads than one whose digest differs from the one-thread run's (kept in uiOneThread) fails.
inline void ReportSurfaceDigest(benchmark::State& state, double dDigest, std::uint32_t& uiOneThread)
{
    const auto uiDigest = static_cast<std::uint32_t>(dDigest);
    state.counters["digest"] = static_cast<double>(uiDigest);
    CheckOneThreadDigest(state, uiDigest, uiOneThread,
                         "the surfaces differ from those of the one-thread run");
}
} // namespace dvbench
