// The wind wizard's wind-weight steps over a branch tree of 10,102 nodes (the start node, a trunk, 100 branches, 100 twigs
// on each): the legacy SetWindWeights and the games SdkSetWindWeights with the shade-tree answers. Target:
// each at most 10 ms beyond the computes it runs; the games step's own compute is left out here (its host
// request is taken away while it is timed), the legacy step runs none.
// The effects palm preset ("Set them for me", "Stormy", wide fronds) on the shipped sample: without its
// compute (target at most 20 ms), and with the compute to the end that follows it, reported beside it.
#include "bench/generators/BenchTrees.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"
#include "scene/SWindWizard.h"
#include "tests/support/model/BenchmarkTrees.h"

#include "framework/OrlProperty.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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

// The shipped sample, loaded and computed once, in the effects mode.
class CSampleTree : public dvbench::CKindTree
{
public:
    CSampleTree()
    {
        const std::string strPath = std::string(DV_PLANT_SAMPLES_DIR) + "/sample_tree.dvm";
        if (!m_pDocument->LoadFile(strPath, false, nullptr, false) || Model().GetFan() == nullptr)
        {
            m_strBuildError = "the sample did not open";
            return;
        }
        Model().SetUseQuantumComputing(false);
        Compute();
        Model().GetFan()->GetProperty("Settings:Mode")->SetAsInt(0);
    }
};

CTreeModel* Sample(benchmark::State& cState)
{
    static CSampleTree s_cTree;
    if (!s_cTree.m_strBuildError.empty())
    {
        cState.SkipWithError(s_cTree.m_strBuildError.c_str());
        return nullptr;
    }
    return &s_cTree.Model();
}

SWindWizardAnswers PalmAnswers(CTreeModel& cModel)
{
    SWindWizardAnswers sAnswers;
    sAnswers.m_nTreeKind = 3;
    sAnswers.m_nConditions = 4;
    sAnswers.m_nLeafDescription = 3;
    std::vector<SWindWizardGenerator> vGenerators;
    if (CFan::GetHost().m_pWizardGenerators != nullptr)
        CFan::GetHost().m_pWizardGenerators(&cModel, vGenerators);
    for (const SWindWizardGenerator& sGenerator : vGenerators)
    {
        if (sGenerator.m_bRepresentsLeaves)
            sAnswers.m_vLeafChoices.push_back(CFan::PreselectLeafRow(sGenerator.m_strName));
    }
    return sAnswers;
}

void RunPalmOnSample(benchmark::State& cState, bool bCompute)
{
    CTreeModel* pModel = Sample(cState);
    if (pModel == nullptr)
        return;
    CTreeModel& cModel = *pModel;
    const SWindWizardAnswers sAnswers = PalmAnswers(cModel);
    const CFan::SHost sHost = CFan::GetHost();
    CFan::SHost sTimed = sHost;
    if (!bCompute)
    {
        sTimed.m_pComputeToEnd = nullptr;
        sTimed.m_pComputeWindAnchor = nullptr;
    }
    CFan::SetHost(sTimed);
    for (auto _ : cState)
    {
        // The compute redoes every node, as after the first run of the wizard on a model.
        if (bCompute)
        {
            cState.PauseTiming();
            for (CGenerator* pGenerator : cModel.GetGenerators())
                pGenerator->MarkNodesAsDirty();
            cState.ResumeTiming();
        }
        cModel.GetFan()->VfxPalmTree(sAnswers);
    }
    CFan::SetHost(sHost);
    std::size_t uiNodes = 0;
    for (const CGenerator* pGenerator : cModel.GetGenerators())
        uiNodes += pGenerator->GetNodes().size();
    cState.counters["nodes"] = static_cast<double>(uiNodes);
}

void BM_EffectsPalmPresetOnSampleWithoutCompute(benchmark::State& cState)
{
    RunPalmOnSample(cState, false);
}
BENCHMARK(BM_EffectsPalmPresetOnSampleWithoutCompute)->Unit(benchmark::kMillisecond);

void BM_EffectsPalmPresetOnSampleWithCompute(benchmark::State& cState)
{
    RunPalmOnSample(cState, true);
}
BENCHMARK(BM_EffectsPalmPresetOnSampleWithCompute)->Unit(benchmark::kMillisecond);
} // namespace
