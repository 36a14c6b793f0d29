// Alembic archives of the compiled model of about 300,000 triangles (the fixture of tests/support/geometry):
// the whole still export to a file (material file included) on one thread and on sixteen, and a wind
// export of 30 frames of legacy-mode wind. The animation's own cost is BM_UsdWindComputeOnly's (the same
// scene and frames), so that the archive's rate is its bytes over the difference of the two times. Bytes
// are the archive's bytes written per second; "digest" is an FNV-1a hash of the archive (low 32 bits), equal
// on any thread count.
#include "bench/support/ExportScene.h"
#include "export/alembic/CAlembicExporter.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
class CWindAlembicExporter : public CTreeGeometryAlembicExporter
{
public:
    const Dravolith::CWindStateMgr* m_pWind = nullptr;

protected:
    const Dravolith::CWindStateMgr* WindSource() const override { return m_pWind; }
};

// Exports the geometry as state's iterations ask and reports the archive's bytes per second.
void RunExport(benchmark::State& state, CTreeGeometryAlembicExporter& cExporter, CTreeGeometry& cGeometry,
               const char* pszFolder)
{
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / pszFolder;
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.abc").string();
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
    if (std::filesystem::exists(strPath))
    {
        state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(strPath)) / 1e6;
        std::ifstream cFile(strPath, std::ios::binary);
        const std::string strBytes((std::istreambuf_iterator<char>(cFile)), std::istreambuf_iterator<char>());
        std::uint64_t uiHash = 1469598103934665603ull;
        for (const char ch : strBytes)
            uiHash = (uiHash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        state.counters["digest"] = static_cast<double>(uiHash & 0xffffffffu);
    }
    std::filesystem::remove_all(cFolder);
}

void BM_AlembicStillExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);
    cGeometry.m_sRootBatch.m_strName = "Tree";
    CTreeGeometryAlembicExporter cExporter;
    RunExport(state, cExporter, cGeometry, "dv_abc_still_bench");
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_AlembicStillExport)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlembicWindExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvbench::SWindScene& s = dvbench::WindScene();
    CWindAlembicExporter cExporter;
    cExporter.m_pWind = &s.m_cWind;
    RunExport(state, cExporter, *s.m_pGeometry, "dv_abc_wind_bench");
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_AlembicWindExport)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
