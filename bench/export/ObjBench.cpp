// Wavefront OBJ text of the compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry), formatted on one thread. Bytes are the OBJ text made per second.
#include "export/obj/CTreeGeometryOBJExporter.h"
#include "geometry/CTreeGeometry.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <benchmark/benchmark.h>

#include <omp.h>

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

void BM_ObjBatchText(benchmark::State& state)
{
    omp_set_num_threads(1);
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::MakeCompiledModel(cBuilder, cGeometry, 300000);
    cGeometry.Batch();
    cGeometry.m_nBatchCounter = 0;
    cGeometry.m_nPolygonTotal = 0;
    cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
    std::vector<const STreeGeometryBatch*> vBatches;
    CollectBatches(&cGeometry.m_sRootBatch, vBatches);

    std::string strText;
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        std::uint32_t uiPointBase = 1;
        std::uint32_t uiVertexBase = 1;
        for (const STreeGeometryBatch* pBatch : vBatches)
        {
            COBJExporterInner::FormatBatch(*pBatch, cGeometry, uiPointBase, uiVertexBase, strText);
            uiBytes += strText.size();
            benchmark::DoNotOptimize(strText.data());
            if (!pBatch->m_vecVertices.empty())
            {
                uiPointBase += static_cast<std::uint32_t>(pBatch->m_vecPoints.size());
                uiVertexBase += static_cast<std::uint32_t>(pBatch->m_vecVertices.size());
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_ObjBatchText)->Unit(benchmark::kMillisecond);
} // namespace
