// Wavefront OBJ text of the compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry): the batch texts formatted on one thread, and the batch tree written to a file
// by the exporter's batch writer on one thread and on sixteen. Bytes are the OBJ text made per second;
// the digest of the text is the same on every thread count.
#include "bench/support/ExportScene.h"
#include "bench/support/SkinDigest.h"
#include "export/obj/CTreeGeometryOBJExporter.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
void CollectBatches(const STreeGeometryBatch* pBatch, std::vector<const STreeGeometryBatch*>& vBatches)
{
    vBatches.push_back(pBatch);
    for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
        CollectBatches(pChild, vBatches);
}

void MakeModel(dvtest::CGeometryBuilder& cBuilder, CTreeGeometry& cGeometry)
{
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);
}

void BM_ObjBatchText(benchmark::State& state)
{
    omp_set_num_threads(1);
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    CTreeGeometry cGeometry(nullptr, sOptions);
    MakeModel(cBuilder, cGeometry);
    std::vector<const STreeGeometryBatch*> vBatches;
    CollectBatches(&cGeometry.m_sRootBatch, vBatches);

    std::string strText;
    std::size_t uiBytes = 0;
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    bool bFirst = true;
    for (auto _ : state)
    {
        std::uint32_t uiPointBase = 1;
        std::uint32_t uiVertexBase = 1;
        for (const STreeGeometryBatch* pBatch : vBatches)
        {
            COBJExporterInner::FormatBatch(*pBatch, cGeometry, uiPointBase, uiVertexBase, strText);
            uiBytes += strText.size();
            benchmark::DoNotOptimize(strText.data());
            if (bFirst)
            {
                state.PauseTiming();
                dvbench::AddBytesDigest(strText.data(), strText.size(), uiDigest);
                state.ResumeTiming();
            }
            if (!pBatch->m_vecVertices.empty())
            {
                uiPointBase += static_cast<std::uint32_t>(pBatch->m_vecPoints.size());
                uiVertexBase += static_cast<std::uint32_t>(pBatch->m_vecVertices.size());
            }
        }
        bFirst = false;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    state.counters["digest"] = static_cast<double>(uiDigest);
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_ObjBatchText)->Unit(benchmark::kMillisecond);

// The exporter's batch writer into a file that is written but not stored on the disk (no sync), so
// that the figure is the writer's; the digest comes from one more run whose file is committed.
void BM_ObjBatchesWrite(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    CTreeGeometry cGeometry(nullptr, sOptions);
    MakeModel(cBuilder, cGeometry);
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_obj_bench";
    std::filesystem::remove_all(cFolder);
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.obj").string();

    COBJExporterInner cInner;
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        OrlSaveFile cFile(strPath);
        if (!cFile.Open(true) || !cInner.ExportBatches(&cGeometry.m_sRootBatch, cGeometry, cFile))
        {
            state.SkipWithError("the export failed");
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
    std::ifstream cFile(strPath, std::ios::binary);
    const std::string strText((std::istreambuf_iterator<char>(cFile)), std::istreambuf_iterator<char>());
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    dvbench::AddBytesDigest(strText.data(), strText.size(), uiDigest);
    state.counters["digest"] = static_cast<double>(uiDigest);
    std::filesystem::remove_all(cFolder);
    omp_set_num_threads(omp_get_num_procs());
}
// Threads.
BENCHMARK(BM_ObjBatchesWrite)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
