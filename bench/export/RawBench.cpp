// Raw XML text of the compiled model of about 300,000 triangles (the fixture of tests/support/geometry),
// the whole export to a file (materials included), plain and game variants, on one thread and on sixteen.
// Bytes are the file's text written per second; "digest" is the FNV-1a digest of the last file's bytes,
// the same on every thread count and before and after a change that keeps the text.
#include "bench/support/ExportScene.h"
#include "bench/support/SkinDigest.h"
#include "export/raw/CRawExporter.h"
#include "geometry/CTreeGeometry.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
void BM_RawExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    const bool bGame = state.range(1) != 0;
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GameMode = bGame;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);
    cGeometry.m_sRootBatch.m_strName = "Tree";
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_raw_bench";
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.xml").string();

    std::unique_ptr<CTreeGeometryExporter> pExporter;
    if (bGame)
        pExporter = std::make_unique<CTreeGeometryRawExporterGame>();
    else
        pExporter = std::make_unique<CTreeGeometryRawExporter>();
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        if (!pExporter->Export(&cGeometry, strPath))
        {
            state.SkipWithError("the export failed");
            break;
        }
        uiBytes += static_cast<std::size_t>(std::filesystem::file_size(strPath));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    std::ifstream cFile(strPath, std::ios::binary);
    const std::string strText((std::istreambuf_iterator<char>(cFile)), std::istreambuf_iterator<char>());
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    dvbench::AddBytesDigest(strText.data(), strText.size(), uiDigest);
    state.counters["digest"] = static_cast<double>(uiDigest);
    std::filesystem::remove_all(cFolder);
    omp_set_num_threads(omp_get_num_procs());
}
// Threads, game variant.
BENCHMARK(BM_RawExport)
    ->Args({1, 0})
    ->Args({16, 0})
    ->Args({1, 1})
    ->Args({16, 1})
    ->Unit(benchmark::kMillisecond);
} // namespace
