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

// The benchmarks' modes: the values of "Generation:Mode".
enum EPlacement
{
    PLACE_CLASSIC = 0,
    PLACE_PROPORTIONAL = 1,
    PLACE_PROPORTIONAL_STEPS = 2,
    PLACE_ABSOLUTE = 3,
    PLACE_ABSOLUTE_STEPS = 4,
    PLACE_PHYLLOTAXY = 5,
    PLACE_INTERVAL = 6,
    PLACE_BIFURCATION = 7,
    PLACE_FLOOD = 8,
    PLACE_PARENT = 9
};

// A parent of size 40 with 32 bend spots for Bifurcation.
class CBendingParent : public dvtest::CTestNode
{
public:
    float GetSize() override { return c_fParentSize; }
    void GetBifurcationSpots(float, float, float, float, std::vector<OrlVec2>& vSpots, bool) override
    {
        for (int i = 0; i < 32; ++i)
        {
            vSpots.push_back(OrlVec2(static_cast<float>(i) / 31.0f, 0.37f * static_cast<float>(i % 5)));
        }
    }
};

class CPlacementBench
{
public:
    explicit CPlacementBench(EPlacement ePlacement)
    {
        RegisterGenerationModes();
        m_pGenerator = std::make_unique<CGenerator>(&m_cModel, &m_cTemplate);
        m_pGenerator->GetProperty("Random Seeds:Generation")->SetAsInt(40);
        m_nMode = ePlacement;
        m_pGenerator->GetProperty("Generation:Mode")->SetAsInt(m_nMode);
        // About 32 children per parent of size 40, with variance on the size scalar, the sink and the
        // counts.
        Curve("Generation:Frequency")->m_fValue = 32.0f;
        Curve("Generation:Flood:Absolute")->m_fValue = 32.0f;
        Curve("Generation:Parent:Absolute")->m_fValue = 32.0f;
        Curve("Generation:Absolute:Number")->m_fValue = 32.0f;
        // Proportional counts scale with the parent's size (40), after the integer curve's 0.5.
        Curve("Generation:Proportional:Number")->m_fValue = 0.3f;
        Curve("Generation:Absolute Steps:Steps")->m_fValue = 8.0f;
        Curve("Generation:Absolute Steps:Per Step:Number")->m_fValue = 4.0f;
        Curve("Generation:Proportional Steps:Steps")->m_fValue = 0.0f;
        Curve("Generation:Proportional Steps:Per Step:Number")->m_fValue = 2.0f;
        // 16 nodes of pairs, 8 groups of four.
        Curve("Generation:Phyllotaxy:Nodes:Internode length")->m_fValue = 2.5f;
        Curve("Generation:Interval:Frequency")->m_fValue = 2.0f;
        Curve("Generation:Interval:Count")->m_fValue = 4.0f;
        for (const char* szName :
             {"Generation:Size scalar", "Generation:Sink", "Generation:Frequency",
              "Generation:Flood:Absolute", "Generation:Parent:Absolute", "Generation:Absolute:Number",
              "Generation:Proportional:Number", "Generation:Absolute Steps:Per Step:Number",
              "Generation:Proportional Steps:Per Step:Number", "Generation:Interval:Count",
              "Generation:Phyllotaxy:Nodes:Spread", "Generation:Bifurcation:Align"})
        {
            Curve(szName)->m_fVariance = 0.2f;
            Curve(szName)->MarkAsDirty();
        }
        // The compute settles the generator and has its current mode read its inputs before its node loop.
        m_pGenerator->GetProperty("Random Seeds:Generation")->PullData();
        m_pGenerator->GetGenerationAlgorithm(m_nMode)->ReadInputs();
        m_vRecords.resize(c_nParents);
        for (int i = 0; i < c_nParents; ++i)
        {
            m_vParents.push_back(std::make_unique<CBendingParent>());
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
    std::vector<std::unique_ptr<CBendingParent>> m_vParents;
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
BENCHMARK_CAPTURE(BM_Placement, Proportional, PLACE_PROPORTIONAL)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Placement, ProportionalSteps, PLACE_PROPORTIONAL_STEPS)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Placement, Absolute, PLACE_ABSOLUTE)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Placement, AbsoluteSteps, PLACE_ABSOLUTE_STEPS)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Placement, Phyllotaxy, PLACE_PHYLLOTAXY)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Placement, Interval, PLACE_INTERVAL)
    ->Arg(1)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Placement, Bifurcation, PLACE_BIFURCATION)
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
