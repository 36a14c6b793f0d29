// Placement records per second: the current mode of one generator fills the records of 1024 parents in a
// parallel loop over the parents, as the node loop of a compute does, each parent into its own vector
// (cleared, never shrunk, so that nothing is allocated after the first round). Counters: records per
// second in all and per thread. The argument is the thread count.
#include "generation/GenerationModes.h"

#include "model/generator/CGenerationAlgorithm.h"
#include "model/generator/CGenerator.h"
#include "model/node/SLocation.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "tests/support/model/TestNode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nParents = 1024;
constexpr float c_fParentSize = 40.0f;

// Modes and settings of the benchmarks.
enum EPlacement
{
    PLACE_CLASSIC = 0,
    PLACE_FLOOD = 1,
    PLACE_PARENT = 2
};

class CPlacementBench
{
public:
    explicit CPlacementBench(EPlacement ePlacement)
    {
        RegisterGenerationModes();
        m_pGenerator = std::make_unique<CGenerator>(&m_cModel, &m_cTemplate);
        m_pGenerator->GetProperty("Random Seeds:Generation")->SetAsInt(40);
        const int anModes[] = {0, 8, 9};
        m_nMode = anModes[ePlacement];
        m_pGenerator->GetProperty("Generation:Mode")->SetAsInt(m_nMode);
        // 32 children per parent, with variance on the size scalar, the sink and the counts.
        Curve("Generation:Frequency")->m_fValue = 32.0f;
        Curve("Generation:Flood:Absolute")->m_fValue = 32.0f;
        Curve("Generation:Parent:Absolute")->m_fValue = 32.0f;
        for (const char* szName : {"Generation:Size scalar", "Generation:Sink", "Generation:Frequency",
                                   "Generation:Flood:Absolute", "Generation:Parent:Absolute"})
        {
            Curve(szName)->m_fVariance = 0.2f;
            Curve(szName)->MarkAsDirty();
        }
        // The compute settles the generator before its node loop.
        m_pGenerator->GetProperty("Random Seeds:Generation")->PullData();
        m_vRecords.resize(c_nParents);
        for (int i = 0; i < c_nParents; ++i)
        {
            m_vParents.push_back(std::make_unique<dvtest::CTestNode>());
            m_vParents.back()->m_uiSeedId = static_cast<unsigned int>(i);
        }
    }

    CSplineProperty* Curve(const char* szName)
    {
        return static_cast<CSplineProperty*>(m_pGenerator->GetProperty(szName));
    }

    // One round over every parent on nThreads threads; the number of records placed.
    long long Round(int nThreads)
    {
        CGenerationAlgorithm& cMode = *m_pGenerator->GetGenerationAlgorithm(m_nMode);
        long long nRecords = 0;
#pragma omp parallel for num_threads(nThreads) schedule(static) reduction(+ : nRecords)
        for (int i = 0; i < c_nParents; ++i)
        {
            std::vector<SLocation>& vRecords = m_vRecords[static_cast<size_t>(i)];
            vRecords.clear();
            cMode.FillLocationVector(static_cast<unsigned int>(i), vRecords, c_fParentSize,
                                     m_vParents[static_cast<size_t>(i)].get(), nullptr, nullptr);
            nRecords += static_cast<long long>(vRecords.size());
        }
        return nRecords;
    }

private:
    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    std::unique_ptr<CGenerator> m_pGenerator;
    int m_nMode = 0;
    std::vector<std::unique_ptr<dvtest::CTestNode>> m_vParents;
    std::vector<std::vector<SLocation>> m_vRecords;
};

void BM_Placement(benchmark::State& state, EPlacement ePlacement)
{
    CPlacementBench cBench(ePlacement);
    const auto nThreads = static_cast<int>(state.range(0));
    cBench.Round(nThreads);
    long long nRecords = 0;
    for (auto _ : state)
    {
        nRecords += cBench.Round(nThreads);
    }
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(nRecords), benchmark::Counter::kIsRate);
    state.counters["records_per_thread"] =
        benchmark::Counter(static_cast<double>(nRecords) / nThreads, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Placement, Classic, PLACE_CLASSIC)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Placement, Flood, PLACE_FLOOD)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Placement, Parent, PLACE_PARENT)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
