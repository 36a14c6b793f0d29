// The game-engine-9 model file of the compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry), built in memory by the exporter (levels, vertex conversion, index lists, draw
// calls, wind and the file's tables; no texture packing) on one thread and on sixteen. Bytes are the file's
// bytes made per second; the digest of the file is the same on every thread count.
#include "bench/support/ExportScene.h"
#include "bench/support/SkinDigest.h"
#include "export/databuffer/CGameEngine9Exporter.h"
#include "geometry/CTreeGeometry.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <string>
#include <vector>

namespace
{
void BM_GameEngine9File(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);

    CTreeGeometryGameExporter9 cExporter;
    std::size_t uiBytes = 0;
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    bool bFirst = true;
    std::vector<unsigned char> vecFile;
    for (auto _ : state)
    {
        if (!cExporter.BuildFile(cGeometry, "tree.dv9", vecFile))
        {
            state.SkipWithError("the file was not built");
            break;
        }
        uiBytes += vecFile.size();
        benchmark::DoNotOptimize(vecFile.data());
        if (bFirst)
        {
            state.PauseTiming();
            dvbench::AddBytesDigest(reinterpret_cast<const char*>(vecFile.data()), vecFile.size(), uiDigest);
            state.ResumeTiming();
            bFirst = false;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    state.counters["digest"] = static_cast<double>(uiDigest);
    state.counters["file_bytes"] = static_cast<double>(vecFile.size());
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_GameEngine9File)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
