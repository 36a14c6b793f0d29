// The USD exporter's leaf references: the shared leaf meshes (4 mesh assets of 1,000 triangles, 3
// materials: 12 meshes) and one point instancer of 50,000 leaf references, on one thread and on sixteen.
// Bytes are the stage's text written per second; "digest" is an FNV-1a hash of the file (low 32 bits),
// equal on any thread count. With DV_USD_KEEP set, the last file is kept as $DV_USD_KEEP_leafref_<threads>.usd.
#include "bench/support/LeafReferenceScene.h"
#include "export/usd/CUsdExporter.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
void BM_UsdLeafRefExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    CTreeModel cModel;
    dvbench::AddMeshes(cModel);
    std::unique_ptr<CTreeGeometry> pGeometry = dvbench::LeafGeometry(cModel, 50000, SExportOptions());
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_usd_leafref_bench";
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "leaves.usd").string();
    CTreeGeometryUSDExporter cExporter;
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        pGeometry->m_mapMaterialsByName.clear();
        if (!cExporter.Export(pGeometry.get(), strPath))
        {
            state.SkipWithError("the export failed");
            break;
        }
        uiBytes += static_cast<std::size_t>(std::filesystem::file_size(strPath));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    std::size_t uiFileBytes = 0;
    state.counters["digest"] = static_cast<double>(dvbench::FileDigest(strPath, uiFileBytes));
    state.counters["file_bytes"] = static_cast<double>(uiFileBytes);
    if (const char* pszKeep = std::getenv("DV_USD_KEEP"))
        std::filesystem::copy_file(
            strPath, std::string(pszKeep) + "_leafref_" + std::to_string(state.range(0)) + ".usd",
            std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(cFolder);
    omp_set_num_threads(omp_get_num_procs());
}

} // namespace

BENCHMARK(BM_UsdLeafRefExport)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
