#pragma once
// Four-lane helpers of the CPU wind (SSE2): the fraction x - floor(x) of four floats at once, with the
// same results as the scalar form.

#include <emmintrin.h>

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
