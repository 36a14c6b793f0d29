// The OBJ game export of the compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry): the whole export to files (every level's OBJ file, the material library and the
// game material file, no packer chosen), on one thread and on sixteen. Bytes are the level files' OBJ text
// written per second; the digest of the first level's file is the same on every thread count.
#include "bench/support/ExportScene.h"
#include "bench/support/SkinDigest.h"
#include "export/obj/CTreeGeometryOBJExporter.h"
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
void BM_ObjGameExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_obj_game_bench";
    std::filesystem::remove_all(cFolder);
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.obj").string();

    CTreeGeometryOBJGameExporter cExporter;
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        if (!cExporter.Export(&cGeometry, strPath))
        {
            state.SkipWithError("the export failed");
            break;
        }
        for (const auto& entry : std::filesystem::directory_iterator(cFolder))
            if (entry.path().extension() == ".obj")
                uiBytes += static_cast<std::size_t>(entry.file_size());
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
// Threads.
BENCHMARK(BM_ObjGameExport)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
