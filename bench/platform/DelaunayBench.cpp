// Delaunay triangulation of 10,000 uniformly scattered points, and of a 100 × 100 grid, whose
// co-circular quadruples send every in-circle test to the exact fallback.
#include "platform/delaunay/Delaunator.h"

#include <benchmark/benchmark.h>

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
} // namespace
