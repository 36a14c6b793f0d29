// The plain FBX export of the compiled model of about 300,000 triangles under 30 frames of legacy-mode wind
// (bench/support/ExportScene.h), with its vertex caches as PC2 files and as the channel cache, on one
// thread and on sixteen. The animation's own cost is BM_UsdWindComputeOnly's (the same scene and frames):
// the caches' share is this time less that one, and their rate the cache bytes over it. Bytes are the
// cache files' bytes written per second.
#include "bench/support/ExportScene.h"
#include "export/fbx/CFbxExporter.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
class CWindFbxExporter : public CTreeGeometryFBXExporter
{
public:
    const Dravolith::CWindStateMgr* m_pWind = nullptr;

protected:
    bool IsCancelled() const override { return false; }
    const Dravolith::CWindStateMgr* WindSource() const override { return m_pWind; }
};

// The bytes of every file under the folder.
std::uintmax_t FolderBytes(const std::filesystem::path& cFolder)
{
    std::uintmax_t uiBytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cFolder))
        if (entry.is_regular_file())
            uiBytes += entry.file_size();
    return uiBytes;
}

// Arguments: threads, cache format (SExportOptions::EFBXCacheFormat).
void BM_FbxWindCacheExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvbench::SWindScene& s = dvbench::WindScene();
    SExportOptions& sOptions = s.m_pGeometry->m_sOptions;
    const int nFormat = sOptions.FBXCacheFormat;
    sOptions.FBXCacheFormat = static_cast<int>(state.range(1));
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_fbx_cache_bench";
    std::filesystem::remove_all(cFolder);
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.fbx").string();
    CWindFbxExporter cExporter;
    cExporter.m_pWind = &s.m_cWind;
    std::uintmax_t uiBytes = 0;
    for (auto _ : state)
    {
        if (!cExporter.Export(s.m_pGeometry.get(), strPath))
        {
            state.SkipWithError("the export failed");
            break;
        }
        uiBytes += FolderBytes(cFolder / "tree_fpc");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    if (std::filesystem::exists(strPath))
        state.counters["fbx MB"] = static_cast<double>(std::filesystem::file_size(strPath)) / 1e6;
    sOptions.FBXCacheFormat = nFormat;
    std::filesystem::remove_all(cFolder);
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_FbxWindCacheExport)
    ->ArgNames({"threads", "format"})
    ->Args({1, SExportOptions::FBX_CACHE_PC2})
    ->Args({16, SExportOptions::FBX_CACHE_PC2})
    ->Args({16, SExportOptions::FBX_CACHE_MCX})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
