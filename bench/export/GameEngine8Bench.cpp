// The ".dv" game model file of the compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry): every level of detail converted by the exporter's batch walk (vertices on the
// worker pool, indices, draw calls) and the root table assembled as the exporter writes it (token, header, data), on one thread and on sixteen;
// texture packing aside. Bytes are the file's bytes made per second; the digest of the file is the same
// on every thread count.
#include "bench/support/ExportScene.h"
#include "bench/support/SkinDigest.h"
#include "export/databuffer/CGameEngine8Exporter.h"
#include "geometry/CTreeGeometry.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <string>
#include <vector>

namespace
{
void BM_GameEngine8File(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);
    std::uint32_t uiWind = 1;
    dvbench::AddWind(cGeometry.m_sRootBatch, uiWind);

    const CTreeGeometryGameExporter cExporter;
    std::size_t uiBytes = 0;
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    bool bFirst = true;
    for (auto _ : state)
    {
        DravolithDataBuffer::GameEngine8::CTreeWriter cTree;
        CTreeGeometryGameExporter::MaterialIndices mapIndices;
        std::string strError;
        bool bCancelled = false;
        bool bAdded = true;
        for (const STreeGeometryBatch* pLevel : cGeometry.m_sRootBatch.m_vecChildren)
        {
            cTree.m_aLods.emplace_back();
            bAdded =
                bAdded && cExporter.AddBatchGeometry(*pLevel, cTree.m_aLods.back(), mapIndices,
                                                     cGeometry.m_mtxAxisConversion, strError, bCancelled);
        }
        if (!bAdded)
        {
            state.SkipWithError(strError.c_str());
            break;
        }
        // The root table as the exporter writes it: token, header and data, with no copy of the file.
        cTree.ClearTable();
        cTree.Write();
        cTree.FinishTable();
        const std::vector<std::uint32_t>& vOffsets = cTree.GetOffsets();
        const std::vector<unsigned char>& vData = cTree.GetData();
        uiBytes += 12 + 4 * vOffsets.size() + vData.size();
        benchmark::DoNotOptimize(vData.data());
        if (bFirst)
        {
            state.PauseTiming();
            dvbench::AddBytesDigest(cTree.FileToken(), 12, uiDigest);
            dvbench::AddBytesDigest(vOffsets.data(), 4 * vOffsets.size(), uiDigest);
            dvbench::AddBytesDigest(vData.data(), vData.size(), uiDigest);
            state.ResumeTiming();
            bFirst = false;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    state.counters["digest"] = static_cast<double>(uiDigest);
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_GameEngine8File)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
