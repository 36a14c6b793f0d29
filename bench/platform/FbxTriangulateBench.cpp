// Ear clipping of one polygon of 100,000 corners, a wavy ring that is concave in places (cutting it by
// searching every corner for every ear took about 19 s), and of a round one, whose cuts are the fan of its
// first corner.
#include "platform/fbx/Fbx.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace fbxsdk;

namespace
{
std::vector<FbxVector4> Ring(int n, double dWave)
{
    std::vector<FbxVector4> vPoints;
    vPoints.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const double dAngle = 6.283185307179586 * i / n;
        const double r = 1.0 + dWave * std::sin(37.0 * dAngle);
        vPoints.emplace_back(r * std::cos(dAngle), r * std::sin(dAngle), 0.25 * r);
    }
    return vPoints;
}

void Triangulate(benchmark::State& cState, double dWave)
{
    const int n = static_cast<int>(cState.range(0));
    const std::vector<FbxVector4> vPoints = Ring(n, dWave);
    std::vector<int> vTriangles;
    bool bClean = true;
    for (auto _ : cState)
    {
        vTriangles.clear();
        bClean = FbxTriangulatePolygon(vPoints.data(), n, vTriangles) && bClean;
        benchmark::DoNotOptimize(vTriangles.data());
    }
    cState.counters["triangles"] = static_cast<double>(vTriangles.size() / 3);
    cState.counters["clean"] = bClean ? 1.0 : 0.0;
}

void BM_TriangulateWavyPolygon(benchmark::State& cState)
{
    Triangulate(cState, 0.05);
}
BENCHMARK(BM_TriangulateWavyPolygon)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TriangulateRoundPolygon(benchmark::State& cState)
{
    Triangulate(cState, 0.0);
}
BENCHMARK(BM_TriangulateRoundPolygon)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
