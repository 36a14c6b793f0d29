#include "scene/WindSinCos.h"

#include "scene/WindSinCosLanes.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
struct SSeparate
{
    static __m128d MulAdd(__m128d a, __m128d b, __m128d c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
    static __m128d NegativeMulAdd(__m128d a, __m128d b, __m128d c) { return _mm_sub_pd(c, _mm_mul_pd(a, b)); }
};

void LibraryLanes(__m128 vecAngle, __m128& vecSin, __m128& vecCos)
{
    alignas(16) float afAngle[4];
    alignas(16) float afSin[4];
    alignas(16) float afCos[4];
    _mm_store_ps(afAngle, vecAngle);
    for (int l = 0; l < 4; ++l)
    {
        afSin[l] = std::sin(afAngle[l]);
        afCos[l] = std::cos(afAngle[l]);
    }
    vecSin = _mm_load_ps(afSin);
    vecCos = _mm_load_ps(afCos);
}

using FnLanes = void (*)(__m128, __m128&, __m128&);

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Whether fnLanes gives the library's bits on a spread of angles over the range it serves (a library that
// works out sines another way differs on some of them; the separate and fused forms hardly ever differ
// after the rounding to float).
bool MatchesLibrary(FnLanes fnLanes)
{
    constexpr int c_nProbes = 4096;
    for (int i = 0; i < c_nProbes; i += 4)
    {
        alignas(16) float afAngle[4];
        for (int l = 0; l < 4; ++l)
            afAngle[l] = -120.0f + 240.0f * static_cast<float>(i + l) / c_nProbes + 0.0123f;
        __m128 vecSin;
        __m128 vecCos;
        fnLanes(_mm_load_ps(afAngle), vecSin, vecCos);
        alignas(16) float afSin[4];
        alignas(16) float afCos[4];
        _mm_store_ps(afSin, vecSin);
        _mm_store_ps(afCos, vecCos);
        for (int l = 0; l < 4; ++l)
            if (!SameBits(afSin[l], std::sin(afAngle[l])) || !SameBits(afCos[l], std::cos(afAngle[l])))
                return false;
    }
    return true;
}

// The library's own build for this processor: fused multiply-adds where it has them (and AVX2, which the
// library asks for too), else separate ones; if the library is found to work otherwise, the library itself.
FnLanes ChooseLanes()
{
    __builtin_cpu_init();
    const bool bFused = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2");
    const FnLanes fnFirst = bFused ? &WindSinCosLanesFused : &WindSinCosLanesSeparate;
    if (MatchesLibrary(fnFirst))
        return fnFirst;
    if (bFused && MatchesLibrary(&WindSinCosLanesSeparate))
        return &WindSinCosLanesSeparate;
    return &LibraryLanes;
}

FnLanes ChosenLanes()
{
    static const FnLanes s_fnLanes = ChooseLanes();
    return s_fnLanes;
}
} // namespace

void WindSinCosLanesSeparate(__m128 vecAngle, __m128& vecSin, __m128& vecCos)
{
    dvwind::SinCosLanes<SSeparate>(vecAngle, vecSin, vecCos);
}

void WindSinCos4(__m128 vecAngle, __m128& vecSin, __m128& vecCos)
{
    // The magnitude's exponent and first mantissa bits: from 120 on (and infinities and not-a-numbers) the
    // library reduces the angle another way; below 2^-12 it gives the angle and 1.
    const __m128i vecTop =
        _mm_and_si128(_mm_srli_epi32(_mm_castps_si128(vecAngle), 20), _mm_set1_epi32(0x7ff));
    const int nLarge = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(vecTop, _mm_set1_epi32(0x42e))));
    if (nLarge == 15)
    {
        LibraryLanes(vecAngle, vecSin, vecCos);
        return;
    }
    ChosenLanes()(vecAngle, vecSin, vecCos);
    const __m128 vecTiny = _mm_castsi128_ps(_mm_cmplt_epi32(vecTop, _mm_set1_epi32(0x398)));
    vecSin = _mm_or_ps(_mm_and_ps(vecTiny, vecAngle), _mm_andnot_ps(vecTiny, vecSin));
    vecCos = _mm_or_ps(_mm_and_ps(vecTiny, _mm_set1_ps(1.0f)), _mm_andnot_ps(vecTiny, vecCos));
    if (nLarge == 0)
        return;
    alignas(16) float afAngle[4];
    alignas(16) float afSin[4];
    alignas(16) float afCos[4];
    _mm_store_ps(afAngle, vecAngle);
    _mm_store_ps(afSin, vecSin);
    _mm_store_ps(afCos, vecCos);
    for (int l = 0; l < 4; ++l)
    {
        if ((nLarge >> l & 1) != 0)
        {
            afSin[l] = std::sin(afAngle[l]);
            afCos[l] = std::cos(afAngle[l]);
        }
    }
    vecSin = _mm_load_ps(afSin);
    vecCos = _mm_load_ps(afCos);
}
