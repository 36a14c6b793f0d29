// Curve-property evaluation as generation runs it: one parent value per node with a seeded deviation
// and cohesion noise, and the tiled profile along a node.
#include "framework/CSplineProperty.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
void BM_EvaluateParentValue(benchmark::State& state)
{
    CSplineProperty cProperty("Length", nullptr);
    cProperty.m_bHasVariance = true;
    cProperty.m_fValue = 3.0f;
    cProperty.m_fVariance = 0.5f;
    cProperty.m_nDistribution = static_cast<int>(state.range(0));
    cProperty.m_fCohesion = 0.6f;
    cProperty.m_fOutliers = 0.2f;
    CNoise cNoise(static_cast<int>(state.range(1)), 1.0f);
    CRandom cStream(42);
    float fPosition = 0.0f;
    for (auto _ : state)
    {
        fPosition = fPosition < 1.0f ? fPosition + 0.001f : 0.0f;
        benchmark::DoNotOptimize(
            cProperty.EvaluateParentValue(0.8f, fPosition, 1.0f - fPosition, 2.0f, &cStream, &cNoise));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// Uniform and Gaussian draws, with single-octave and three-octave noise.
BENCHMARK(BM_EvaluateParentValue)->Args({0, 1})->Args({1, 1})->Args({0, 3});

void BM_EvaluateProfileTiled(benchmark::State& state)
{
    CSplineProperty cProperty("Profile", nullptr);
    cProperty.AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_BELL);
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x < 4.0f ? x + 0.0037f : 0.0f;
        benchmark::DoNotOptimize(cProperty.EvaluateProfileTiled(x, nullptr, nullptr));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_EvaluateProfileTiled);
} // namespace
