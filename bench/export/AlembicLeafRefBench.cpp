// The Alembic exporter's leaf references: the reference meshes (4 mesh assets of 1,000 triangles, 3
// materials: 12 meshes) and 50,000 leaf references of one batch as "Transforms" instances, on one
// thread; and one "Particles" frame of 1,000,000 references, on sixteen threads. Bytes are the archive
// written per second; "digest" is an FNV-1a hash of the archive (low 32 bits), equal on any thread count.
#include "bench/support/LeafReferenceScene.h"
#include "export/alembic/CAlembicExporter.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
void Run(benchmark::State& state, int nReferences, int nMode)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    CTreeModel cModel;
    dvbench::AddMeshes(cModel);
    SExportOptions sOptions;
    sOptions.CacheAlembicLeafRefs = nMode;
    std::unique_ptr<CTreeGeometry> pGeometry = dvbench::LeafGeometry(cModel, nReferences, sOptions);
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_abc_leafref_bench";
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / ("leaves" + std::to_string(nMode) + ".abc")).string();
    CTreeGeometryAlembicExporter cExporter;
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
    state.counters["archive_bytes"] = static_cast<double>(uiFileBytes);
}

void BM_AlembicLeafRefTransforms(benchmark::State& state)
{
    Run(state, 50000, SExportOptions::ALEMBIC_LEAF_REF_TRANSFORMS);
}

void BM_AlembicLeafRefParticles(benchmark::State& state)
{
    Run(state, 1000000, SExportOptions::ALEMBIC_LEAF_REF_PARTICLES);
}
} // namespace

BENCHMARK(BM_AlembicLeafRefTransforms)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AlembicLeafRefParticles)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
