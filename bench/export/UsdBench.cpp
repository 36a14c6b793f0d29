// USD text of the compiled model of about 300,000 triangles (the fixture of tests/support/geometry), the
// whole still export to a file (material file included) on one thread and on sixteen. Bytes are the
// stage's text written per second.
#include "export/usd/CUsdExporter.h"
#include "geometry/CTreeGeometry.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
void BM_UsdStillExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.CacheExtraAttributes = state.range(1) != 0;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::MakeCompiledModel(cBuilder, cGeometry, 300000);
    cGeometry.Batch();
    cGeometry.m_nBatchCounter = 0;
    cGeometry.m_nPolygonTotal = 0;
    cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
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
    std::filesystem::remove_all(cFolder);
    omp_set_num_threads(omp_get_num_procs());
}
// Threads, extra attributes.
BENCHMARK(BM_UsdStillExport)->Args({1, 0})->Args({16, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
} // namespace
