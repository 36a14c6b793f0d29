// Batching and batch preprocessing of a compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry, which the exporter benchmarks reuse), on one thread. Items are exported
// vertices per second.
#include "geometry/CTreeGeometry.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <memory>

namespace
{
constexpr std::size_t c_uiTriangles = 300000;

struct SModel
{
    dvtest::CGeometryBuilder m_cBuilder;
    std::unique_ptr<CTreeGeometry> m_pGeometry;

    explicit SModel(int nHierarchyLevel)
    {
        SExportOptions sOptions;
        sOptions.GroupingHierarchyLevel = nHierarchyLevel;
        sOptions.TransformFlipV = true;
        m_pGeometry = std::make_unique<CTreeGeometry>(nullptr, sOptions);
        dvtest::MakeCompiledModel(m_cBuilder, *m_pGeometry, c_uiTriangles);
    }
};

std::size_t VertexCount(const STreeGeometryBatch& sBatch)
{
    std::size_t uiCount = sBatch.m_vecVertices.size();
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        uiCount += VertexCount(*pChild);
    return uiCount;
}

void BM_Batch(benchmark::State& state)
{
    omp_set_num_threads(1);
    SModel sModel(static_cast<int>(state.range(0)));
    std::size_t uiVertices = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        sModel.m_pGeometry->m_sRootBatch.Clear();
        state.ResumeTiming();
        sModel.m_pGeometry->Batch();
        uiVertices = VertexCount(sModel.m_pGeometry->m_sRootBatch);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(uiVertices));
    state.counters["vertices"] = static_cast<double>(uiVertices);
}
BENCHMARK(BM_Batch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Preprocess(benchmark::State& state)
{
    omp_set_num_threads(1);
    SModel sModel(static_cast<int>(state.range(0)));
    sModel.m_pGeometry->Batch();
    const std::size_t uiVertices = VertexCount(sModel.m_pGeometry->m_sRootBatch);
    for (auto _ : state)
    {
        CTreeGeometry& cGeometry = *sModel.m_pGeometry;
        cGeometry.m_nBatchCounter = 0;
        cGeometry.m_nPolygonTotal = 0;
        cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(uiVertices));
    state.counters["vertices"] = static_cast<double>(uiVertices);
}
BENCHMARK(BM_Preprocess)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
