// Compiled for processors with fused multiply-adds and AVX2 (see scene/CMakeLists.txt); called only where
// the processor has them. Includes nothing but the intrinsics' headers: an inline function of another
// header compiled here could be the copy that the linker keeps for every other file.
#include "scene/WindSinCosLanes.h"

#include <immintrin.h>

namespace
{
// The four lanes' doubles in one AVX register.
struct SQuadFusedOps
{
    using Double = __m256d;
    static __m256d Set(double d) { return _mm256_set1_pd(d); }
    static __m256d Mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
    static __m256d MulAdd(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
    // c - a b, rounded once.
    static __m256d NegativeMulAdd(__m256d a, __m256d b, __m256d c) { return _mm256_fnmadd_pd(a, b, c); }
    static __m256d And(__m256d a, __m256d b) { return _mm256_and_pd(a, b); }
    static __m256d AndNot(__m256d a, __m256d b) { return _mm256_andnot_pd(a, b); }
    static __m256d Or(__m256d a, __m256d b) { return _mm256_or_pd(a, b); }
    static __m256d Xor(__m256d a, __m256d b) { return _mm256_xor_pd(a, b); }
    static __m128i Truncate(__m256d a) { return _mm256_cvttpd_epi32(a); }
    static __m256d FromInt(__m128i n) { return _mm256_cvtepi32_pd(n); }
    // Sign extension spreads a mask of all ones or all zeros.
    static __m256d Spread(__m128i vecMask) { return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(vecMask)); }
    static __m128 ToFloat(__m256d a) { return _mm256_cvtpd_ps(a); }
};
} // namespace

void WindSinCosLanesFused(__m128 vecAngle, __m128& vecSin, __m128& vecCos)
{
    dvwind::SinCosDoubles<SQuadFusedOps>(_mm256_cvtps_pd(vecAngle), vecSin, vecCos);
}
