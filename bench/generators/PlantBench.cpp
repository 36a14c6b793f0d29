// The shipped plants (data/samples/<plant>_games.dvm and <plant>_vfx.dvm), each loaded once and computed
// again per round with every node dirty, on 1 and 16 compute threads. Counters: the triangles of the first
// level of detail as the window's statistics count them (tris), the generated nodes, and for 16 threads the
// speed-up over the one-thread run of the same plant, which runs first.
#include "bench/generators/BenchTrees.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/ShippedPlants.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace
{
class CPlantTree : public dvbench::CKindTree
{
public:
    explicit CPlantTree(const std::string& strSample)
    {
        if (!m_pDocument->LoadFile(std::string(DV_PLANT_SAMPLES_DIR) + "/" + strSample + ".dvm", false,
                                   nullptr, false))
        {
            m_strBuildError = strSample + " cannot be read";
            return;
        }
        Compute();
    }

    // The triangles of the first level as the window's statistics count them, without drawing.
    long long Triangles()
    {
        CTreeModel& cModel = Model();
        cModel.CreateVertexBuffers(0, true);
        cModel.UpdateStats();
        return m_pDocument->ComputeTotalTriangles();
    }

    double Nodes()
    {
        double dNodes = 0.0;
        for (const CGenerator* pGenerator : Model().GetGenerators())
            dNodes += static_cast<double>(pGenerator->GetNodes().size());
        return dNodes;
    }
};

CPlantTree& Plant(const std::string& strSample)
{
    static std::map<std::string, std::unique_ptr<CPlantTree>> s_mapPlants;
    std::unique_ptr<CPlantTree>& pPlant = s_mapPlants[strSample];
    if (!pPlant)
        pPlant = std::make_unique<CPlantTree>(strSample);
    return *pPlant;
}

void BM_ComputeShippedPlant(benchmark::State& state, const std::string& strSample)
{
    CPlantTree& cPlant = Plant(strSample);
    if (!cPlant.m_strBuildError.empty())
    {
        state.SkipWithError(cPlant.m_strBuildError.c_str());
        return;
    }
    static std::map<std::string, double> s_mapOneThreadSeconds;
    const int nThreads = static_cast<int>(state.range(0));
    cPlant.Model().SetComputeThreadCount(nThreads);
    const auto tStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        cPlant.MarkAllFramesDirty();
        cPlant.Compute();
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count() /
                            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (nThreads == 1)
        s_mapOneThreadSeconds[strSample] = dSeconds;
    else if (s_mapOneThreadSeconds[strSample] > 0.0 && dSeconds > 0.0)
        state.counters["speedup"] = s_mapOneThreadSeconds[strSample] / dSeconds;
    // Triangles computed a second by each thread, so that the thread counts compare per core.
    if (dSeconds > 0.0)
        state.counters["tris_per_core_s"] = static_cast<double>(cPlant.Triangles()) / dSeconds / nThreads;
    state.counters["nodes"] = cPlant.Nodes();
    state.counters["tris"] = static_cast<double>(cPlant.Triangles());
}

// One case per plant and form, each on 1 thread and then on 16.
const bool c_bRegistered = []
{
    for (const dvtest::SShippedPlant& sPlant : dvtest::c_aShippedPlants)
    {
        for (const char* szEnding : {"_games", "_vfx"})
        {
            const std::string strSample = std::string(sPlant.m_szStem) + szEnding;
            benchmark::RegisterBenchmark(("BM_ComputeShippedPlant/" + strSample).c_str(),
                                         BM_ComputeShippedPlant, strSample)
                ->Arg(1)
                ->Arg(16)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();
} // namespace
