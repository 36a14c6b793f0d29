// The FBX game export of the compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry): the whole export (every level of detail under a level-of-detail group, the game
// material file with no packer chosen), with and without the skeleton, on one thread and on sixteen. Bytes
// are the FBX file's size per second; the file's digest is the same on every thread count. The files go
// to one folder in shared memory where the machine has it, so that the figures are the program's, not the disk's.
#include "bench/support/ExportScene.h"
#include "bench/support/SkinDigest.h"
#include "export/fbx/CFbxExporter.h"
#include "geometry/CTreeGeometry.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
class CBenchFbxGameExporter : public CTreeGeometryFBXGameExporter
{
protected:
    bool IsCancelled() const override { return false; }
};

// One fixed folder, in shared memory where there is one: the file names its own path, which the digest
// covers.
std::filesystem::path OutputFolder()
{
    const std::filesystem::path cBase =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return cBase / "dv_fbx_game_bench";
}

// Arguments: bones (0 or 1), threads.
void BM_FbxGameExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(1)));
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    sOptions.FBXRootObject = SExportOptions::FBX_ROOT_LOD_GROUP;
    sOptions.IncludeBones = state.range(0) != 0;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);
    const std::filesystem::path cFolder = OutputFolder();
    std::filesystem::remove_all(cFolder);
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.fbx").string();

    CBenchFbxGameExporter cExporter;
    std::uintmax_t uiBytes = 0;
    for (auto _ : state)
    {
        if (!cExporter.Export(&cGeometry, strPath))
        {
            state.SkipWithError("the export failed");
            break;
        }
        uiBytes = std::filesystem::file_size(strPath);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(uiBytes));
    state.counters["file_bytes"] = static_cast<double>(uiBytes);
    std::ifstream cFile(strPath, std::ios::binary);
    const std::string strBytes((std::istreambuf_iterator<char>(cFile)), std::istreambuf_iterator<char>());
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    dvbench::AddBytesDigest(strBytes.data(), strBytes.size(), uiDigest);
    state.counters["digest"] = static_cast<double>(uiDigest);
    std::filesystem::remove_all(cFolder);
    // The benchmarks after this one run on all cores.
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_FbxGameExport)
    ->ArgsProduct({{0, 1}, {1, 16}})
    ->ArgNames({"bones", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
