// The triangulation of a branch with mesh features: 10,000 points of an unrolled branch (rings of 50
// points on 100 rows with the seam twins, and random feature points between them) on one core (target:
// 10 milliseconds or less).
#include "generators/branch/CBranchNode.h"

#include "framework/CRandom.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <vector>

namespace
{
constexpr int c_nAround = 50;
constexpr int c_nRows = 100;
constexpr int c_nFeaturePoints = 10000 - c_nAround * c_nRows;
// The unrolled width of a branch 20 radii long.
constexpr double c_fWidth = 6.2831853 / 20.0;

std::vector<double> UnrolledBranch()
{
    std::vector<double> vPoints;
    vPoints.reserve(2 * 10000);
    for (int r = 0; r < c_nRows; ++r)
    {
        for (int k = 0; k < c_nAround; ++k)
        {
            vPoints.push_back(c_fWidth * k / (c_nAround - 1));
            vPoints.push_back(static_cast<double>(r) / (c_nRows - 1));
        }
    }
    CRandom cRandom(1234u);
    for (int i = 0; i < c_nFeaturePoints; ++i)
    {
        vPoints.push_back(c_fWidth * cRandom.GetNext());
        vPoints.push_back(cRandom.GetNext());
    }
    return vPoints;
}

void BM_FeatureTriangulation10000Points(benchmark::State& state)
{
    const std::vector<double> vPoints = UnrolledBranch();
    std::vector<unsigned int> vIndices;
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    for (auto _ : state)
    {
        CBranchNode::TriangulateFeaturePoints(vPoints, vIndices);
        benchmark::DoNotOptimize(vIndices.data());
    }
    omp_set_num_threads(nThreads);
    state.counters["triangles"] = static_cast<double>(vIndices.size() / 3);
}
BENCHMARK(BM_FeatureTriangulation10000Points)->Unit(benchmark::kMillisecond);
} // namespace
