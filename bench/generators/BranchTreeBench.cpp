// Generation of a whole branch tree with its meshes: a trunk, branches welded to it, twigs welded to the
// branches, wind on every level (about 200,000 output vertices), every node's frame and skin computed again in
// each round on 1 and on 16 worker threads. Reports the output vertices per second per core, the speed-up
// over one thread and a digest of the skins; the targets are at least 6.4 million per second per core, and at
// least ten times the one-thread rate on 16 cores. The same tree also grows into a geometry force that
// obstructs it.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/SkinDigest.h"
#include "generators/branch/CBranchNode.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
// The skins the last round left, in node order: equal on every thread count.
std::uint32_t SkinsDigest(const dvbench::CBranchTree& cTree)
{
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    for (const CBranchNode* pNode : cTree.m_vNodes)
    {
        dvbench::AddSkinDigest(pNode->m_cLod0.m_cGeometry.m_cSkin, uiDigest);
        dvbench::AddSkinDigest(pNode->m_cLod0.m_cGeometry.m_cBlendSkin, uiDigest);
    }
    return uiDigest;
}

void BM_BranchTreeGenerationWithMeshes(benchmark::State& state)
{
    dvbench::CBranchTree& cTree = dvbench::BranchTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["nodes"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["welded"] = cTree.Welded();
    state.counters["digest"] = static_cast<double>(SkinsDigest(cTree));
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_BranchTreeGenerationWithMeshes)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tree growing into a geometry force over its crown, which the branches and twigs obstruct on
// (the same target per core).
void BM_BranchTreeGenerationObstructedByAGeometryForce(benchmark::State& state)
{
    dvbench::CBranchTree& cTree = dvbench::ObstructedBranchTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["nodes"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["digest"] = static_cast<double>(SkinsDigest(cTree));
}
BENCHMARK(BM_BranchTreeGenerationObstructedByAGeometryForce)
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
