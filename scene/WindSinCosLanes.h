#pragma once
// The side-by-side sine and cosine of WindSinCos4, for two doubles per register, with the multiply-adds of
// TOps: separate products and sums, or fused ones (as the library's build for processors with fused
// multiply-adds has them). Included by WindSinCos.cpp and WindSinCosFused.cpp alone.

#include <emmintrin.h>

namespace dvwind
{
// Argument reduction by pi / 2 and the cosine and sine polynomials on [-pi/4, pi/4], in double precision.
constexpr double c_dInverseHalfPiScaled = 0x1.45f306dc9c883p+23; // 2 / pi times 2^24
constexpr double c_dHalfPi = 0x1.921fb54442d18p0;
constexpr double c_dC0 = 1.0;
constexpr double c_dC1 = -0x1.ffffffd0c621cp-2;
constexpr double c_dC2 = 0x1.55553e1068f19p-5;
constexpr double c_dC3 = -0x1.6c087e89a359dp-10;
constexpr double c_dC4 = 0x1.99343027bf8c3p-16;
constexpr double c_dS1 = -0x1.555545995a603p-3;
constexpr double c_dS2 = 0x1.1107605230bc4p-7;
constexpr double c_dS3 = -0x1.994eb3774cf24p-13;

// The sine and cosine of two floats below 120 in magnitude, held as doubles in x, rounded to float in the
// two low lanes of the results. The quadrant n = floor(x 2 / pi + 1 / 2) (through the scaled product's
// truncation), r = x - n pi / 2, the sine polynomial of r with r's sign turned in quadrants 1 and 2, the
// cosine polynomial of r negated in quadrants 2 and 3, and the two swapped in odd quadrants.
template <typename TOps>
inline void SinCosPair(__m128d x, __m128& vecSin, __m128& vecCos)
{
    const __m128i vecTruncated = _mm_cvttpd_epi32(_mm_mul_pd(x, _mm_set1_pd(c_dInverseHalfPiScaled)));
    const __m128i n = _mm_srai_epi32(_mm_add_epi32(vecTruncated, _mm_set1_epi32(0x800000)), 24);
    const __m128d r = TOps::NegativeMulAdd(_mm_cvtepi32_pd(n), _mm_set1_pd(c_dHalfPi), x);
    // Each lane's quadrant bits spread over its 64 bits.
    const __m128i vecQuadrant = _mm_shuffle_epi32(n, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128i vecOne = _mm_set1_epi32(1);
    const __m128i vecTwo = _mm_set1_epi32(2);
    const __m128d vecSignBit = _mm_set1_pd(-0.0);
    const __m128d vecTurnSine = _mm_and_pd(
        vecSignBit,
        _mm_castsi128_pd(_mm_cmpeq_epi32(
            _mm_and_si128(_mm_xor_si128(vecQuadrant, _mm_srai_epi32(vecQuadrant, 1)), vecOne), vecOne)));
    const __m128d vecTurnCosine =
        _mm_and_pd(vecSignBit, _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(vecQuadrant, vecTwo), vecTwo)));
    const __m128d vecSwap = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(vecQuadrant, vecOne), vecOne));
    // r times the sign of the sine's quadrant (a product with 1 or -1).
    const __m128d xs = _mm_xor_pd(r, vecTurnSine);
    const __m128d x2 = _mm_mul_pd(r, r);
    const __m128d x3 = _mm_mul_pd(x2, xs);
    const __m128d x4 = _mm_mul_pd(x2, x2);
    const __m128d x5 = _mm_mul_pd(x2, x3);
    const __m128d x6 = _mm_mul_pd(x2, x4);
    const __m128d c2 = TOps::MulAdd(x2, _mm_set1_pd(c_dC4), _mm_set1_pd(c_dC3));
    const __m128d s1 = TOps::MulAdd(x2, _mm_set1_pd(c_dS3), _mm_set1_pd(c_dS2));
    const __m128d c1 = TOps::MulAdd(x2, _mm_set1_pd(c_dC1), _mm_set1_pd(c_dC0));
    const __m128d s = TOps::MulAdd(x3, _mm_set1_pd(c_dS1), xs);
    const __m128d c = TOps::MulAdd(x4, _mm_set1_pd(c_dC2), c1);
    const __m128d vecSinePoly = TOps::MulAdd(x5, s1, s);
    // The other half of the table negates every cosine coefficient, which negates every step's result.
    const __m128d vecCosinePoly = _mm_xor_pd(TOps::MulAdd(x6, c2, c), vecTurnCosine);
    const __m128d vecSine =
        _mm_or_pd(_mm_and_pd(vecSwap, vecCosinePoly), _mm_andnot_pd(vecSwap, vecSinePoly));
    const __m128d vecCosine =
        _mm_or_pd(_mm_and_pd(vecSwap, vecSinePoly), _mm_andnot_pd(vecSwap, vecCosinePoly));
    vecSin = _mm_cvtpd_ps(vecSine);
    vecCos = _mm_cvtpd_ps(vecCosine);
}

template <typename TOps>
inline void SinCosLanes(__m128 vecAngle, __m128& vecSin, __m128& vecCos)
{
    __m128 vecSinLow;
    __m128 vecCosLow;
    __m128 vecSinHigh;
    __m128 vecCosHigh;
    SinCosPair<TOps>(_mm_cvtps_pd(vecAngle), vecSinLow, vecCosLow);
    SinCosPair<TOps>(_mm_cvtps_pd(_mm_movehl_ps(vecAngle, vecAngle)), vecSinHigh, vecCosHigh);
    vecSin = _mm_movelh_ps(vecSinLow, vecSinHigh);
    vecCos = _mm_movelh_ps(vecCosLow, vecCosHigh);
}
} // namespace dvwind

// The lanes with separate products and sums (SinCosLanes<SSeparate>), and with fused multiply-adds
// (compiled for processors that have them, in WindSinCosFused.cpp).
void WindSinCosLanesSeparate(__m128 vecAngle, __m128& vecSin, __m128& vecCos);
void WindSinCosLanesFused(__m128 vecAngle, __m128& vecSin, __m128& vecCos);
