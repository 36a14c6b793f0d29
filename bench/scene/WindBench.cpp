// The wind object's filling of the wind state manager and the effects wind's noise: one effects-mode
// SetWindParameters with the defaults of a new wind object (target: at most 100 microseconds; it samples
// 3,300 curve points), and VfxUtil_SimplexNoise of points spread over many cells (target: at least 20 M
// calls per second on one core; the items processed are the calls), and its four-lane form.
#include "scene/CFan.h"
#include "scene/CWindStateMgr.h"
#include "scene/WindUtilities.h"

#include "framework/OrlPrimitives.h"

#include <benchmark/benchmark.h>

#include <xmmintrin.h>

namespace
{
void BM_SetWindParametersEffects(benchmark::State& cState)
{
    CFan cFan(nullptr);
    Dravolith::CWindStateMgr cManager(Dravolith::VFX);
    const OrlBox3 cTree(OrlVec3(-4.0f, -4.0f, 0.0f), OrlVec3(4.0f, 4.0f, 12.0f));
    // The curves' lookup tables are built by the first filling.
    cFan.SetWindParameters(cManager, cTree);
    for (auto _ : cState)
    {
        cFan.SetWindParameters(cManager, cTree);
        benchmark::DoNotOptimize(cManager.GetShaderConstants());
    }
}
BENCHMARK(BM_SetWindParametersEffects)->Unit(benchmark::kMicrosecond);

void BM_SimplexNoise(benchmark::State& cState)
{
    float x = 0.1234f;
    float fSum = 0.0f;
    for (auto _ : cState)
    {
        for (int i = 0; i < 1024; ++i)
        {
            fSum += VfxUtil_SimplexNoise(OrlVec3(x, 0.37f * x + 1.5f, 3.0f - 0.11f * x));
            x += 0.173f;
            if (x > 500.0f)
                x = 0.1234f;
        }
        benchmark::DoNotOptimize(fSum);
    }
    cState.SetItemsProcessed(cState.iterations() * 1024);
}
BENCHMARK(BM_SimplexNoise);

// The four-lane noise of independent points (as the effects wind takes it for its levels, leaves and
// fronds), four points an item.
void BM_SimplexNoise4(benchmark::State& cState)
{
    __m128 vecSum = _mm_setzero_ps();
    for (auto _ : cState)
    {
        __m128 vecX = _mm_setr_ps(0.1234f, 7.5f, -3.25f, 40.0f);
        for (int i = 0; i < 1024; ++i)
        {
            const __m128 vecY = _mm_add_ps(_mm_mul_ps(vecX, _mm_set1_ps(0.37f)), _mm_set1_ps(1.5f));
            const __m128 vecZ = _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(vecX, _mm_set1_ps(0.11f)));
            vecSum = _mm_add_ps(vecSum, VfxUtil_SimplexNoise4(vecX, vecY, vecZ));
            vecX = _mm_add_ps(vecX, _mm_set1_ps(0.173f));
        }
        benchmark::DoNotOptimize(vecSum);
    }
    cState.SetItemsProcessed(cState.iterations() * 1024);
}
BENCHMARK(BM_SimplexNoise4);
} // namespace
