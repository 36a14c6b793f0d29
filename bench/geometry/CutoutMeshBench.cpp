// The cutout editor's rebuild on every slider step: MakeMesh over a 512-row leaf raster (256 × 512, an
// ellipse) with 100 outline points, the editor's full 256 × 256 mask, Tess. amount 0, 5000 and 10000
// (0, 2500 and 10000 points) in each of the three methods, on 1 and 16 threads.
#include "geometry/CutoutMesh.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int c_nWidth = 256;
constexpr int c_nHeight = 512;

const std::vector<bool>& LeafRaster()
{
    static const std::vector<bool> s_v = []
    {
        std::vector<bool> v(static_cast<std::size_t>(c_nWidth * c_nHeight), false);
        for (int y = 0; y < c_nHeight; ++y)
            for (int x = 0; x < c_nWidth; ++x)
            {
                const float u = (x + 0.5f) / c_nWidth - 0.5f;
                const float w = (y + 0.5f) / c_nHeight - 0.5f;
                v[static_cast<std::size_t>(y * c_nWidth + x)] =
                    u * u / (0.35f * 0.35f) + w * w / (0.45f * 0.45f) < 1.0f;
            }
        return v;
    }();
    return s_v;
}

// 100 points on an ellipse just outside the leaf.
std::vector<OrlVec3> Outline()
{
    std::vector<OrlVec3> v;
    for (int i = 0; i < 100; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 100.0f;
        v.emplace_back(0.5f + 0.38f * std::cos(a), 0.5f + 0.48f * std::sin(a), 0.0f);
    }
    return v;
}

// Arguments: method, slider value of "Tess. amount", threads.
void BM_CutoutMakeMesh(benchmark::State& cState)
{
    const int nSaved = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(cState.range(2)));
    const std::vector<OrlVec3> vOutline = Outline();
    const std::vector<bool> vMask(256 * 256, true);
    CutoutMesh::SMeshOptions sOptions;
    sOptions.m_nMethod = static_cast<int>(cState.range(0));
    sOptions.m_fAmount = static_cast<float>(cState.range(1)) * 0.0001f;
    const CutoutMesh::SRasterView sOpacity{&LeafRaster(), c_nWidth, c_nHeight};
    CutoutMesh::SMeshResult sResult;
    for (auto _ : cState)
    {
        CutoutMesh::MakeMesh(vOutline, 0.5f, sOptions, vMask, sOpacity, sResult);
        benchmark::DoNotOptimize(sResult.Indices().data());
    }
    cState.counters["triangles"] = static_cast<double>(sResult.Indices().size() / 3);
    omp_set_num_threads(nSaved);
}
} // namespace

BENCHMARK(BM_CutoutMakeMesh)
    ->ArgsProduct({{0, 1, 2}, {0, 5000, 10000}, {1, 16}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
