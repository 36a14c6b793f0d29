// USD text of the compiled model of about 300,000 triangles (the fixture of tests/support/geometry), the
// whole still export to a file (material file included) on one thread and on sixteen; and a wind
// export of 30 frames (a second at 30 frames per second, legacy-mode wind), beside the same frames'
// ComputeAnimation alone, so that the text's own rate is the bytes over the difference of the two
// times. Bytes are the stage's text written per second.
#include "bench/support/ExportScene.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/usd/CUsdExporter.h"
#include "geometry/CTreeGeometry.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Times the USD export of a still model and of a model in wind, and the wind animation without any
// text. The still run builds its own geometry, while the two wind runs both take theirs from
// dvbench::WindScene, so that their times can be compared. Each run sets the OpenMP thread count
// from its first argument and finally sets it to the processor count, because the setting outlasts
// the function. The exports rewrite one file in a temporary folder, add up its size for the byte
// rate, and remove the folder at the end.
void BM_UsdStillExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    // Set before cGeometry is constructed, because the options are handed over there.
    sOptions.CacheExtraAttributes = state.range(1) != 0;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);
    cGeometry.m_sRootBatch.m_strName = "Tree";
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_usd_bench";
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.usd").string();

    CTreeGeometryUSDExporter cExporter;
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        if (!cExporter.Export(&cGeometry, strPath))
        {
            state.SkipWithError("the export failed");
            break;
        }
        uiBytes += static_cast<std::size_t>(std::filesystem::file_size(strPath));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    // The variable holds a prefix for the file name, not a folder: the value "kept" gives
    // kept_still_16_0.usd for 16 threads without extra attributes. The copy has to come before the
    // folder is removed.
    if (const char* pszKeep = std::getenv("DV_USD_KEEP"))
        std::filesystem::copy_file(strPath,
                                   std::string(pszKeep) + "_still_" + std::to_string(state.range(0)) + "_" +
                                       std::to_string(state.range(1)) + ".usd",
                                   std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(cFolder);
    omp_set_num_threads(omp_get_num_procs());
}
// Threads, extra attributes.
BENCHMARK(BM_UsdStillExport)->Args({1, 0})->Args({16, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// Feeds the benchmark's wind state to the exporter by overriding WindSource, so the export code
// itself runs unchanged.
class CWindUsdExporter : public CTreeGeometryUSDExporter
{
public:
    // Not owned. It has to be set before Export, since WindSource returns null until then, and the
    // wind state must outlive the export.
    const Dravolith::CWindStateMgr* m_pWind = nullptr;

protected:
    const Dravolith::CWindStateMgr* WindSource() const override { return m_pWind; }
};

void BM_UsdWindExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvbench::SWindScene& s = dvbench::WindScene();
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_usd_wind_bench";
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.usd").string();
    CWindUsdExporter cExporter;
    cExporter.m_pWind = &s.m_cWind;
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        if (!cExporter.Export(s.m_pGeometry.get(), strPath))
        {
            state.SkipWithError("the export failed");
            break;
        }
        uiBytes += static_cast<std::size_t>(std::filesystem::file_size(strPath));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    // Size of the last file written, in units of 1,000,000 bytes; it must be read while the folder
    // still exists.
    state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(strPath)) / 1e6;
    if (const char* pszKeep = std::getenv("DV_USD_KEEP"))
        std::filesystem::copy_file(strPath,
                                   std::string(pszKeep) + "_wind_" + std::to_string(state.range(0)) + ".usd",
                                   std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(cFolder);
    omp_set_num_threads(omp_get_num_procs());
}
// Rates are taken from wall-clock time, since the processor time of the calling thread leaves out
// the work of the other threads.
BENCHMARK(BM_UsdWindExport)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames' animation alone: every batch's points and spine per frame.
void BM_UsdWindComputeOnly(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvbench::SWindScene& s = dvbench::WindScene();
    std::vector<OrlVec3> vPositions;
    for (auto _ : state)
    {
        // Made anew each round, because stepping moves the animation forward and the next round
        // has to begin at the first frame again.
        CTreeGeometryAnimation cAnimation(*s.m_pGeometry);
        cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, &s.m_cWind);
        // StepAnimation runs ahead of every frame, the first included, and the second condition
        // lets frame 0 through even when that step returns false. Results of true, true, false
        // give two frames; false at once still gives one.
        for (int nFrame = 0; cAnimation.StepAnimation() || nFrame == 0; ++nFrame)
        {
            // Walks the batch tree with an explicit stack in place of recursion. A batch is popped
            // before its children are pushed, so the last child is visited first; the order does
            // not matter here, as each batch is computed by its own call.
            std::vector<const STreeGeometryBatch*> vStack = {&s.m_pGeometry->m_sRootBatch};
            while (!vStack.empty())
            {
                const STreeGeometryBatch* pBatch = vStack.back();
                vStack.pop_back();
                int nUsed = 0;
                // The position vector is declared outside the loops and shared by all batches and
                // frames, so its storage can be reused; each call's result is gone once the next
                // one writes to it.
                cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, pBatch, -1, nUsed,
                                            SWindInstance(), vPositions);
                // Keeps the compiler from dropping the computation, whose result is not otherwise
                // used.
                benchmark::DoNotOptimize(vPositions.data());
                for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
                    vStack.push_back(pChild);
            }
        }
    }
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_UsdWindComputeOnly)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
