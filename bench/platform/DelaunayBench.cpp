// Delaunay triangulation of 10,000 uniformly scattered points; of a 100 × 100 grid, whose
// co-circular quadruples send many in-circle tests to the exact fallback; and of an unrolled branch
// surface: 100 rings of 50 points with 5,000 scattered points between them, on a 0.00001 grid.
#include "platform/delaunay/Delaunator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
void BM_DelaunayRandom10k(benchmark::State& state)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    std::vector<double> vCoords(20000);
    for (double& d : vCoords)
        d = dist(gen);
    for (auto _ : state)
    {
        delaunator::Delaunator d(vCoords);
        benchmark::DoNotOptimize(d.triangles.data());
    }
}
BENCHMARK(BM_DelaunayRandom10k)->Unit(benchmark::kMillisecond);

void BM_DelaunayGrid10k(benchmark::State& state)
{
    std::vector<double> vCoords;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            vCoords.insert(vCoords.end(), {x * 0.01, y * 0.01});
    for (auto _ : state)
    {
        delaunator::Delaunator d(vCoords);
        benchmark::DoNotOptimize(d.triangles.data());
    }
}
BENCHMARK(BM_DelaunayGrid10k)->Unit(benchmark::kMillisecond);

void BM_DelaunayRings10k(benchmark::State& state)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    const double dWidth = 6.2831853 / 20.0;
    auto fnSnap = [](double d) { return std::floor(d * 100000.0) / 100000.0; };
    std::vector<double> vCoords;
    for (int r = 0; r < 100; ++r)
        for (int k = 0; k < 50; ++k)
            vCoords.insert(vCoords.end(), {fnSnap(dWidth * k / 49.0), fnSnap(r / 99.0)});
    for (int i = 0; i < 5000; ++i)
    {
        const double x = dWidth * dist(gen);
        vCoords.insert(vCoords.end(), {fnSnap(x), fnSnap(dist(gen))});
    }
    for (auto _ : state)
    {
        delaunator::Delaunator d(vCoords);
        benchmark::DoNotOptimize(d.triangles.data());
    }
}
BENCHMARK(BM_DelaunayRings10k)->Unit(benchmark::kMillisecond);
} // namespace
