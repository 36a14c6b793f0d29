// The wind wizard's wind-weight steps over a branch tree of 10,102 nodes (the start node, a trunk, 100 branches, 100 twigs
// on each): the legacy SetWindWeights and the games SdkSetWindWeights with the shade-tree answers. Target:
// each at most 10 ms beyond the computes it runs; the games step's own compute is left out here (its host
// request is taken away while it is timed), the legacy step runs none.
#include "bench/generators/BenchTrees.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"
#include "scene/SWindWizard.h"
#include "tests/support/model/BenchmarkTrees.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace
{
class CWizardTree : public dvbench::CKindTree
{
public:
    CWizardTree()
    {
        m_strBuildError = dvtest::BuildBranchBenchmarkTree(Model(), {100, 100, 4, 2});
        if (m_strBuildError.empty())
            Compute();
    }
};

CWizardTree& WizardTree()
{
    static CWizardTree s_cTree;
    return s_cTree;
}

// Times fnStep on the tree's wind object with the model's computes left out.
template <class TStep>
void RunStep(benchmark::State& cState, TStep fnStep)
{
    CWizardTree& cTree = WizardTree();
    if (!cTree.m_strBuildError.empty() || cTree.Model().GetFan() == nullptr)
    {
        cState.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    const CFan::SHost sHost = CFan::GetHost();
    CFan::SHost sWithoutCompute = sHost;
    sWithoutCompute.m_pComputeToEnd = nullptr;
    CFan::SetHost(sWithoutCompute);
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 0;
    CFan& cFan = *cTree.Model().GetFan();
    for (auto _ : cState)
        fnStep(cFan, sAnswers);
    CFan::SetHost(sHost);
    std::size_t uiNodes = 0;
    for (const CGenerator* pGenerator : cTree.Model().GetGenerators())
        uiNodes += pGenerator->GetNodes().size();
    cState.counters["nodes"] = static_cast<double>(uiNodes);
}

void BM_LegacySetWindWeights(benchmark::State& cState)
{
    RunStep(cState, [](CFan& cFan, const SWindWizardAnswers& sAnswers) { cFan.SetWindWeights(sAnswers); });
}
BENCHMARK(BM_LegacySetWindWeights)->Unit(benchmark::kMillisecond);

void BM_GamesSetWindWeights(benchmark::State& cState)
{
    RunStep(cState, [](CFan& cFan, const SWindWizardAnswers& sAnswers) { cFan.SdkSetWindWeights(sAnswers); });
}
BENCHMARK(BM_GamesSetWindWeights)->Unit(benchmark::kMillisecond);
} // namespace
