#pragma once
// Four-lane helpers of the CPU wind (SSE2): the fraction x - floor(x) of four floats at once, the floor
// itself, the legacy wind's cosine-like wave, and their one-float forms, each with the same bits as the
// scalar library form (the library's floor is a call without SSE4.1, and these run once or more per point).

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

// DV_WIND_WIDE_CLONES on a function of the per-point wind builds it twice, for AVX2 and for the plain
// target, and the program takes one when it loads by whether the processor has AVX2 (the three-operand
// AVX forms save the register copies that make up much of the SSE code). The clones give the same bits:
// the operations are the same (products and sums stay separate) and only their encoding differs. What a
// clone inlines is built for its target; what it calls out of line is the plain build or another cloned
// function, whose clone is chosen the same way, so nothing built for AVX2 runs on a processor without it.
// Clang before 16 names the chooser of the clones "<name>.ifunc", which calls from other files do not
// find (the fuzz build uses clang): there the plain build serves alone.
#if defined(__x86_64__) && defined(__has_attribute) && !(defined(__clang__) && __clang_major__ < 16)
#if __has_attribute(target_clones)
#define DV_WIND_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef DV_WIND_WIDE_CLONES
#define DV_WIND_WIDE_CLONES
#endif

// Below 2^23 in magnitude through the truncated integer (one less where truncation went up); from there
// on every float is whole, so the fraction is 0 (and a lane that is not a number stays one).
inline __m128 WindFract4(__m128 x)
{
    const __m128 vecTruncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    const __m128 vecFloor =
        _mm_sub_ps(vecTruncated, _mm_and_ps(_mm_cmpgt_ps(vecTruncated, x), _mm_set1_ps(1.0f)));
    const __m128 vecAbs = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
    const __m128 vecSmall = _mm_cmplt_ps(vecAbs, _mm_set1_ps(8388608.0f));
    const __m128 vecWhole = _mm_or_ps(_mm_and_ps(vecSmall, vecFloor), _mm_andnot_ps(vecSmall, x));
    return _mm_sub_ps(x, vecWhole);
}

// std::floor of four floats: the truncation, less 1 where it lies above, with the sign of x (which is the
// floor's sign, and keeps -0 as -0); from 2^23 on, infinities and not-a-numbers, x itself.
inline __m128 WindFloor4(__m128 x)
{
    const __m128 vecSign = _mm_set1_ps(-0.0f);
    const __m128 vecTruncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    const __m128 vecBelow =
        _mm_sub_ps(vecTruncated, _mm_and_ps(_mm_cmpgt_ps(vecTruncated, x), _mm_set1_ps(1.0f)));
    const __m128 vecSigned = _mm_or_ps(_mm_andnot_ps(vecSign, vecBelow), _mm_and_ps(vecSign, x));
    const __m128 vecSmall = _mm_cmplt_ps(_mm_andnot_ps(vecSign, x), _mm_set1_ps(8388608.0f));
    return _mm_or_ps(_mm_and_ps(vecSmall, vecSigned), _mm_andnot_ps(vecSmall, x));
}

inline float WindFloor1(float x)
{
    return _mm_cvtss_f32(WindFloor4(_mm_set_ss(x)));
}

inline float WindFract1(float x)
{
    return _mm_cvtss_f32(WindFract4(_mm_set_ss(x)));
}

// 2 (CubicSmooth (TriangleWave (x)) - 0.5) per lane, in the scalar form's order of operations:
// t = |2 fract(x + 0.5) - 1|, 2 (t t (3 - 2 t) - 0.5).
inline __m128 WindTrig4(__m128 x)
{
    const __m128 vecOne = _mm_set1_ps(1.0f);
    const __m128 vecTwo = _mm_set1_ps(2.0f);
    const __m128 vecHalf = _mm_set1_ps(0.5f);
    const __m128 vecSaw = _mm_sub_ps(_mm_mul_ps(vecTwo, WindFract4(_mm_add_ps(x, vecHalf))), vecOne);
    const __m128 t = _mm_andnot_ps(_mm_set1_ps(-0.0f), vecSaw);
    const __m128 s = _mm_mul_ps(_mm_mul_ps(t, t), _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(vecTwo, t)));
    return _mm_mul_ps(vecTwo, _mm_sub_ps(s, vecHalf));
}

inline float WindTrig1(float x)
{
    return _mm_cvtss_f32(WindTrig4(_mm_set_ss(x)));
}

// The fraction that std::modf gives of d, in single precision: d less its truncation below 2^52 in
// magnitude (exact there, and equal to modf's but for the sign of a zero fraction), the library beyond.
inline float WindModfFraction(double d)
{
    if (std::fabs(d) < 4503599627370496.0)
        return static_cast<float>(d - static_cast<double>(static_cast<std::int64_t>(d)));
    double dWhole = 0.0;
    return static_cast<float>(std::modf(d, &dWhole));
}
