#pragma once
// The side-by-side sine and cosine of WindSinCos4, for two or four doubles per register, with separate
// products and sums or fused multiply-adds (as the library's build for processors with fused multiply-adds
// has them). Included by WindSinCos.cpp and WindSinCosFused.cpp alone.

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

// The sine and cosine of floats below 120 in magnitude, held as doubles in x (two or four per register,
// as TOps::Double holds them), rounded to float in the results' lanes. The quadrant n = floor(x 2 / pi +
// 1 / 2) (through the scaled product's truncation), r = x - n pi / 2, the sine polynomial of r with r's
// sign turned in quadrants 1 and 2, the cosine polynomial of r negated in quadrants 2 and 3, and the two
// swapped in odd quadrants. TOps gives the register's operations: separate or fused multiply-adds, the
// truncation to the lanes' 32-bit quadrants (in the low lanes of an SSE register) and the spread of a
// 32-bit lane mask over each double's 64 bits.
template <typename TOps>
inline void SinCosDoubles(typename TOps::Double x, __m128& vecSin, __m128& vecCos)
{
    using Double = typename TOps::Double;
    const __m128i vecTruncated = TOps::Truncate(TOps::Mul(x, TOps::Set(c_dInverseHalfPiScaled)));
    const __m128i n = _mm_srai_epi32(_mm_add_epi32(vecTruncated, _mm_set1_epi32(0x800000)), 24);
    const Double r = TOps::NegativeMulAdd(TOps::FromInt(n), TOps::Set(c_dHalfPi), x);
    const __m128i vecOne = _mm_set1_epi32(1);
    const __m128i vecTwo = _mm_set1_epi32(2);
    const Double vecSignBit = TOps::Set(-0.0);
    const Double vecTurnSine = TOps::And(
        vecSignBit,
        TOps::Spread(_mm_cmpeq_epi32(_mm_and_si128(_mm_xor_si128(n, _mm_srai_epi32(n, 1)), vecOne), vecOne)));
    const Double vecTurnCosine =
        TOps::And(vecSignBit, TOps::Spread(_mm_cmpeq_epi32(_mm_and_si128(n, vecTwo), vecTwo)));
    const Double vecSwap = TOps::Spread(_mm_cmpeq_epi32(_mm_and_si128(n, vecOne), vecOne));
    // r times the sign of the sine's quadrant (a product with 1 or -1).
    const Double xs = TOps::Xor(r, vecTurnSine);
    const Double x2 = TOps::Mul(r, r);
    const Double x3 = TOps::Mul(x2, xs);
    const Double x4 = TOps::Mul(x2, x2);
    const Double x5 = TOps::Mul(x2, x3);
    const Double x6 = TOps::Mul(x2, x4);
    const Double c2 = TOps::MulAdd(x2, TOps::Set(c_dC4), TOps::Set(c_dC3));
    const Double s1 = TOps::MulAdd(x2, TOps::Set(c_dS3), TOps::Set(c_dS2));
    const Double c1 = TOps::MulAdd(x2, TOps::Set(c_dC1), TOps::Set(c_dC0));
    const Double s = TOps::MulAdd(x3, TOps::Set(c_dS1), xs);
    const Double c = TOps::MulAdd(x4, TOps::Set(c_dC2), c1);
    const Double vecSinePoly = TOps::MulAdd(x5, s1, s);
    // The other half of the table negates every cosine coefficient, which negates every step's result.
    const Double vecCosinePoly = TOps::Xor(TOps::MulAdd(x6, c2, c), vecTurnCosine);
    vecSin = TOps::ToFloat(TOps::Or(TOps::And(vecSwap, vecCosinePoly), TOps::AndNot(vecSwap, vecSinePoly)));
    vecCos = TOps::ToFloat(TOps::Or(TOps::And(vecSwap, vecSinePoly), TOps::AndNot(vecSwap, vecCosinePoly)));
}

// The operations of SSE registers of two doubles, with TMulAdd's multiply-adds (MulAdd a b + c and
// NegativeMulAdd c - a b).
template <typename TMulAdd>
struct SPairOps : TMulAdd
{
    using Double = __m128d;
    static __m128d Set(double d) { return _mm_set1_pd(d); }
    static __m128d Mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
    static __m128d And(__m128d a, __m128d b) { return _mm_and_pd(a, b); }
    static __m128d AndNot(__m128d a, __m128d b) { return _mm_andnot_pd(a, b); }
    static __m128d Or(__m128d a, __m128d b) { return _mm_or_pd(a, b); }
    static __m128d Xor(__m128d a, __m128d b) { return _mm_xor_pd(a, b); }
    static __m128i Truncate(__m128d a) { return _mm_cvttpd_epi32(a); }
    static __m128d FromInt(__m128i n) { return _mm_cvtepi32_pd(n); }
    static __m128d Spread(__m128i vecMask)
    {
        return _mm_castsi128_pd(_mm_shuffle_epi32(vecMask, _MM_SHUFFLE(1, 1, 0, 0)));
    }
    static __m128 ToFloat(__m128d a) { return _mm_cvtpd_ps(a); }
};

// Four lanes in two registers of two doubles.
template <typename TMulAdd>
inline void SinCosLanes(__m128 vecAngle, __m128& vecSin, __m128& vecCos)
{
    __m128 vecSinLow;
    __m128 vecCosLow;
    __m128 vecSinHigh;
    __m128 vecCosHigh;
    SinCosDoubles<SPairOps<TMulAdd>>(_mm_cvtps_pd(vecAngle), vecSinLow, vecCosLow);
    SinCosDoubles<SPairOps<TMulAdd>>(_mm_cvtps_pd(_mm_movehl_ps(vecAngle, vecAngle)), vecSinHigh, vecCosHigh);
    vecSin = _mm_movelh_ps(vecSinLow, vecSinHigh);
    vecCos = _mm_movelh_ps(vecCosLow, vecCosHigh);
}
} // namespace dvwind

// The lanes with separate products and sums (SinCosLanes<SSeparate>), and with fused multiply-adds in one
// register of four doubles (compiled for processors with fused multiply-adds and AVX2, in
// WindSinCosFused.cpp).
void WindSinCosLanesSeparate(__m128 vecAngle, __m128& vecSin, __m128& vecCos);
void WindSinCosLanesFused(__m128 vecAngle, __m128& vecSin, __m128& vecCos);
