// Batching and batch preprocessing of a compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry, which the exporter benchmarks reuse), on one thread. Items are exported
// vertices per second. Then the polygon order of preprocessing alone over a large list.
#include "geometry/CTreeGeometry.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <memory>
#include <random>
#include <vector>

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

// The polygon order of preprocessing over one material's list of two million polygons of the four classes
// at random (two in three triangles, one vertex in seven transparent), on 1 and 16 threads: the
// list is made again before each round, outside the timing. Items are polygons per second.
void BM_PolygonOrder(benchmark::State& state)
{
    constexpr std::uint32_t c_uiPolygons = 2000000;
    constexpr std::uint32_t c_uiVertices = 100000;
    STreeGeometryBatch B;
    B.m_vecVertices.resize(c_uiVertices);
    std::mt19937 cRandom(29);
    for (SExportVertex& v : B.m_vecVertices)
        v.m_fVertexAlpha = cRandom() % 7 == 0 ? 0.5f : 1.0f;
    std::vector<STreeGeometryBatch::SPolygon> vSource(c_uiPolygons);
    for (STreeGeometryBatch::SPolygon& p : vSource)
    {
        for (int k = 0; k < 4; ++k)
            p.m_auiPoints[k] = p.m_auiVertices[k] = static_cast<std::uint32_t>(cRandom() % c_uiVertices);
        if (cRandom() % 3 != 0)
            p.m_auiVertices[3] = STreeGeometryBatch::c_uiNone;
    }
    const int nDefault = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(state.range(0)));
    std::vector<STreeGeometryBatch::SPolygon> vPolygons;
    for (auto _ : state)
    {
        state.PauseTiming();
        vPolygons = vSource;
        state.ResumeTiming();
        SSortPolygonsFunctor::StableSort(B, vPolygons);
        benchmark::DoNotOptimize(vPolygons.data());
    }
    omp_set_num_threads(nDefault);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c_uiPolygons));
}
BENCHMARK(BM_PolygonOrder)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
