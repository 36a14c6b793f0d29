// The chunk file of the compiled model of about 300,000 triangles (the fixture of tests/support/geometry):
// the mesh chunks of its levels built in memory by the exporter, the per-vertex conversion on one thread
// and on sixteen (the file's three writes are the save file's). Bytes are the chunk file's bytes made per second; the
// digest of the file is the same on every thread count.
#include "bench/support/ExportScene.h"
#include "bench/support/SkinDigest.h"
#include "export/cgf/CCgfExporter.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
SExportOptions GameOptions()
{
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    return sOptions;
}

// The levels of detail of a game export, as the export manager prepares them.
void MakeModel(dvtest::CGeometryBuilder& cBuilder, CTreeGeometry& cGeometry)
{
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);
}

void BM_CgfChunkFile(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry(nullptr, GameOptions());
    MakeModel(cBuilder, cGeometry);

    CTreeGeometryCGFExporter cExporter;
    std::size_t uiBytes = 0;
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    bool bFirst = true;
    for (auto _ : state)
    {
        if (!cExporter.BuildMeshes(cGeometry))
        {
            state.SkipWithError("the chunk file would pass its size limit");
            break;
        }
        if (cExporter.ChunkFile().GetChunks().empty())
        {
            state.SkipWithError("the model has no level with faces");
            break;
        }
        uiBytes += static_cast<std::size_t>(cExporter.ChunkFile().FileSize());
        benchmark::DoNotOptimize(cExporter.ChunkFile().GetData().data());
        if (bFirst)
        {
            state.PauseTiming();
            const std::vector<std::uint8_t> vBytes = cExporter.ChunkFile().Bytes();
            dvbench::AddBytesDigest(reinterpret_cast<const char*>(vBytes.data()), vBytes.size(), uiDigest);
            state.ResumeTiming();
            bFirst = false;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    state.counters["digest"] = static_cast<double>(uiDigest);
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_CgfChunkFile)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same chunks built and written into a save file that is not stored on the disk (no sync), so that
// the figure is the writer's; the file is committed outside the timing.
void BM_CgfChunkFileWrite(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry(nullptr, GameOptions());
    MakeModel(cBuilder, cGeometry);
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_cgf_bench";
    std::filesystem::remove_all(cFolder);
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.cgf").string();

    CTreeGeometryCGFExporter cExporter;
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        OrlSaveFile cFile(strPath);
        std::string strError;
        if (!cFile.Open(false) || !cExporter.BuildMeshes(cGeometry) ||
            !cExporter.ChunkFile().Write(cFile, strError))
        {
            state.SkipWithError("the chunk file was not written");
            break;
        }
        state.PauseTiming();
        if (!cFile.Commit())
        {
            state.SkipWithError("the commit failed");
            break;
        }
        uiBytes += static_cast<std::size_t>(std::filesystem::file_size(strPath));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    std::filesystem::remove_all(cFolder);
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_CgfChunkFileWrite)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
