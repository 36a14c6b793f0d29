// The compute on a busy machine: the two whole trees (a round marks every node's frame dirty and computes
// again) and the large model's walks (every frame dirty but cheap; nothing dirty), each while 0, 4, 8 or 12
// background threads spin on arithmetic in a child process that this program starts, pinned to no core. The second argument
// is the model's compute thread count: 1, 4, or 0 for the default that the program uses ("all cores").
// Reports the milliseconds of a compute and the speed-up over one thread under the same load (speedup),
// and for the default its ratio to four threads (over_4), which must not fall below 1, and the team the
// compute ran on (team). The default's ratio comes from pairs of rounds under one busy process: each of its
// rounds follows a four-thread round, each of the two after an untimed round that settles its team, so
// that both see the same background threads on the same cores (a busy process started again lands its
// threads elsewhere, which moves a compute's time by more than the difference of two teams of the same
// size); the four-thread case's own figure (ms of threads:4) is measured as every other case is.
//
// Run it alone, the one-thread case first under every load:
//   scripts/bench --benchmark_filter=UnderLoad --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// (DV_BUILD_DIR picks the build; every other benchmark program runs the filter too and finds nothing).
// The programs bound the idle spinning of the compute's threads (platform/threads/ThreadWait.h); with
// GOMP_SPINCOUNT=300000 (the runtime's own default) or OMP_WAIT_POLICY=passive in the environment the same
// run measures that wait instead.
#include "bench/generators/BenchTrees.h"
#include "bench/model/ComputeBenchModel.h"

#include "model/tree/CTreeModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using tClock = std::chrono::steady_clock;

// Other work on the machine: a child process whose threads spin on arithmetic from construction to
// destruction, and never longer than a bound (the child also ends when this program does), so that a
// benchmark that ends abnormally leaves no busy process behind for long. A process of its own, as an
// artist's other programs are: its time is not this program's, which the compute's default team tells
// apart (platform/threads/CoreBudget.h).
class CBusyLoad
{
public:
    CBusyLoad(int nThreads, std::chrono::seconds tBound)
    {
        if (nThreads <= 0)
        {
            return;
        }
        const pid_t nParent = getpid();
        m_nChild = fork();
        if (m_nChild == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != nParent)
            {
                _exit(0);
            }
            const tClock::time_point tEnd = tClock::now() + tBound;
            std::vector<std::thread> vThreads;
            for (int i = 0; i < nThreads; ++i)
            {
                vThreads.emplace_back([i, tEnd] { Spin(i, tEnd); });
            }
            for (std::thread& cThread : vThreads)
            {
                cThread.join();
            }
            _exit(0);
        }
        // Let the load settle in, as it would have on a machine that was busy before the compute began.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    ~CBusyLoad()
    {
        if (m_nChild > 0)
        {
            kill(m_nChild, SIGKILL);
            waitpid(m_nChild, nullptr, 0);
        }
    }
    CBusyLoad(const CBusyLoad&) = delete;
    CBusyLoad& operator=(const CBusyLoad&) = delete;

private:
    static void Spin(int nSeed, tClock::time_point tEnd)
    {
        double dValue = 1.0 + nSeed;
        while (tClock::now() < tEnd)
        {
            for (int i = 0; i < 100000; ++i)
            {
                dValue = dValue * 1.0000001 + 1e-7;
            }
            benchmark::DoNotOptimize(dValue);
        }
    }

    pid_t m_nChild = -1;
};

// Seconds of one compute of each benchmark under each load with one thread, from the runs so far (every
// call of the benchmark function: its trial runs and all repetitions), whose median is the base of the
// speed-ups of the runs that follow.
struct SBaseline
{
    std::vector<double> m_vOne;
};

double Median(std::vector<double> vValues)
{
    if (vValues.empty())
    {
        return 0.0;
    }
    const auto itMiddle = vValues.begin() + static_cast<std::ptrdiff_t>(vValues.size() / 2);
    std::nth_element(vValues.begin(), itMiddle, vValues.end());
    return *itMiddle;
}

// Runs rounds of fnPrepare (untimed) and fnCompute (timed) under the benchmark's load and thread count
// and reports the time of the timed part.
template <class TPrepare, class TCompute>
void RunUnderLoad(benchmark::State& state, CTreeModel& cModel, TPrepare fnPrepare, TCompute fnCompute)
{
    // One table per benchmark: every benchmark instantiates this with its own lambdas.
    static std::map<int, SBaseline> s_mapBaselines;
    const int nLoad = static_cast<int>(state.range(0));
    const int nThreads = static_cast<int>(state.range(1));
    cModel.SetComputeThreadCount(nThreads);
    // One compute to settle the team of this thread count before the load starts.
    fnPrepare();
    fnCompute();
    // A timed round after fnPrepare.
    const auto fTimed = [&]()
    {
        fnPrepare();
        const tClock::time_point tStart = tClock::now();
        fnCompute();
        return std::chrono::duration<double>(tClock::now() - tStart).count();
    };
    double dSeconds = 0.0;
    // The four-thread rounds paired with the default's.
    double dPairedFour = 0.0;
    {
        const CBusyLoad cLoad(nLoad, std::chrono::seconds(120));
        for (auto _ : state)
        {
            if (nThreads == 0)
            {
                cModel.SetComputeThreadCount(4);
                fnPrepare();
                fnCompute();
                dPairedFour += fTimed();
                cModel.SetComputeThreadCount(0);
                fnPrepare();
                fnCompute();
            }
            const double dRound = fTimed();
            state.SetIterationTime(dRound);
            dSeconds += dRound;
        }
        // The team the last round ran on (the default's follows the load).
        state.counters["team"] = cModel.GetComputeThreadCount();
    }
    const double dPairedRatio = dSeconds > 0.0 ? dPairedFour / dSeconds : 0.0;
    dSeconds /= static_cast<double>(std::max<std::int64_t>(1, static_cast<std::int64_t>(state.iterations())));
    SBaseline& sBaseline = s_mapBaselines[nLoad];
    if (nThreads == 1)
    {
        sBaseline.m_vOne.push_back(dSeconds);
    }
    state.counters["load"] = nLoad;
    state.counters["ms"] = dSeconds * 1e3;
    const double dOne = Median(sBaseline.m_vOne);
    if (dOne > 0.0 && dSeconds > 0.0)
    {
        state.counters["speedup"] = dOne / dSeconds;
    }
    if (nThreads == 0 && dPairedRatio > 0.0)
    {
        state.counters["over_4"] = dPairedRatio;
    }
}

void BM_SpineTreeUnderLoad(benchmark::State& state)
{
    dvbench::CSpineTree& cTree = dvbench::SpineTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    RunUnderLoad(
        state, cTree.Model(), [&cTree] { cTree.MarkAllFramesDirty(); }, [&cTree] { cTree.Compute(); });
}

void BM_BranchTreeUnderLoad(benchmark::State& state)
{
    dvbench::CBranchTree& cTree = dvbench::BranchTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    RunUnderLoad(
        state, cTree.Model(), [&cTree] { cTree.MarkAllFramesDirty(); }, [&cTree] { cTree.Compute(); });
}

void BM_DirtyWalkUnderLoad(benchmark::State& state)
{
    dvbench::CBenchModel& cModel = dvbench::Model();
    RunUnderLoad(
        state, cModel.m_cModel, [&cModel] { cModel.MarkAllFramesDirty(); },
        [&cModel] { benchmark::DoNotOptimize(cModel.m_cModel.Compute()); });
}

void BM_CleanRecomputeUnderLoad(benchmark::State& state)
{
    dvbench::CBenchModel& cModel = dvbench::Model();
    RunUnderLoad(
        state, cModel.m_cModel, [&cModel] { cModel.m_cModel.NeedsCompute(); },
        [&cModel] { benchmark::DoNotOptimize(cModel.m_cModel.Compute()); });
}

// Every load with one thread, four threads and the default, in that order.
void LoadsAndThreads(benchmark::internal::Benchmark* pBenchmark)
{
    pBenchmark->ArgNames({"load", "threads"});
    for (const int nLoad : {0, 4, 8, 12})
    {
        for (const int nThreads : {1, 4, 0})
        {
            pBenchmark->Args({nLoad, nThreads});
        }
    }
    pBenchmark->Unit(benchmark::kMillisecond)->UseManualTime();
}
BENCHMARK(BM_SpineTreeUnderLoad)->Apply(LoadsAndThreads);
BENCHMARK(BM_BranchTreeUnderLoad)->Apply(LoadsAndThreads);
BENCHMARK(BM_DirtyWalkUnderLoad)->Apply(LoadsAndThreads);
BENCHMARK(BM_CleanRecomputeUnderLoad)->Apply(LoadsAndThreads);
} // namespace
