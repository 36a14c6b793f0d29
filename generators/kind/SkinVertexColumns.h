#pragma once
// Four skin vertices' vectors as columns (one SSE register per coordinate), for loops that build four
// vertices at once with the arithmetic of OrlVec3 in each lane: the same operations in the same order, so
// that every lane gets the bits the one-vertex code gets.

#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstddef>

namespace dvcolumns
{
// x, y and z of four vectors.
struct SVec4x3
{
    __m128 x;
    __m128 y;
    __m128 z;
};

inline SVec4x3 Sub(const SVec4x3& a, const SVec4x3& b)
{
    return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}

inline SVec4x3 Add(const SVec4x3& a, const SVec4x3& b)
{
    return {_mm_add_ps(a.x, b.x), _mm_add_ps(a.y, b.y), _mm_add_ps(a.z, b.z)};
}

// OrlVec3 * float in each lane, by the lane's factor.
inline SVec4x3 Scale(const SVec4x3& v, __m128 f)
{
    return {_mm_mul_ps(v.x, f), _mm_mul_ps(v.y, f), _mm_mul_ps(v.z, f)};
}

// The vector v in every lane.
inline SVec4x3 Splat(const OrlVec3& v)
{
    return {_mm_set1_ps(v.x), _mm_set1_ps(v.y), _mm_set1_ps(v.z)};
}

// OrlVec3::LengthSquared's sum.
inline __m128 LengthSquared(const SVec4x3& v)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(v.x, v.x), _mm_mul_ps(v.y, v.y)), _mm_mul_ps(v.z, v.z));
}

inline __m128 Dot(const SVec4x3& a, const SVec4x3& b)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}

inline SVec4x3 Cross(const SVec4x3& a, const SVec4x3& b)
{
    return {_mm_sub_ps(_mm_mul_ps(a.y, b.z), _mm_mul_ps(a.z, b.y)),
            _mm_sub_ps(_mm_mul_ps(a.z, b.x), _mm_mul_ps(a.x, b.z)),
            _mm_sub_ps(_mm_mul_ps(a.x, b.y), _mm_mul_ps(a.y, b.x))};
}

// a where the mask is set, else b.
inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline SVec4x3 Select(__m128 mask, const SVec4x3& a, const SVec4x3& b)
{
    return {Select(mask, a.x, b.x), Select(mask, a.y, b.y), Select(mask, a.z, b.z)};
}

// OrlVec3::Normalize: each coordinate divided by the length, the vector left as it is where its squared
// length is 0.
inline SVec4x3 Unit(const SVec4x3& v)
{
    const __m128 l2 = LengthSquared(v);
    const __m128 l = _mm_sqrt_ps(l2);
    const SVec4x3 u = {_mm_div_ps(v.x, l), _mm_div_ps(v.y, l), _mm_div_ps(v.z, l)};
    return Select(_mm_cmpeq_ps(l2, _mm_setzero_ps()), v, u);
}

// Each lane normalised where its squared length is above 0 (as OrlVec3::Normalize after that test), else
// left as it is: a lane whose squared length is no number stays as it is too.
inline SVec4x3 UnitWherePositive(const SVec4x3& v)
{
    const __m128 l2 = LengthSquared(v);
    const __m128 l = _mm_sqrt_ps(l2);
    const SVec4x3 u = {_mm_div_ps(v.x, l), _mm_div_ps(v.y, l), _mm_div_ps(v.z, l)};
    return Select(_mm_cmpgt_ps(l2, _mm_setzero_ps()), u, v);
}

// The vectors v0 .. v3 as columns.
inline SVec4x3 Columns(const OrlVec3& v0, const OrlVec3& v1, const OrlVec3& v2, const OrlVec3& v3)
{
    return {_mm_setr_ps(v0.x, v1.x, v2.x, v3.x), _mm_setr_ps(v0.y, v1.y, v2.y, v3.y),
            _mm_setr_ps(v0.z, v1.z, v2.z, v3.z)};
}

// std::floor in each lane: a lane of magnitude below 2^23 (which has a fraction) truncated and moved down
// where the truncation rose, with the lane's sign kept so that -0 stays -0; every other lane (whole
// already, infinite or no number) as it is.
inline __m128 Floor(__m128 v)
{
    const __m128 vSign = _mm_and_ps(v, _mm_set1_ps(-0.0f));
    const __m128 vSmall = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), v), _mm_set1_ps(8388608.0f));
    const __m128 vTruncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
    const __m128 vDown =
        _mm_or_ps(_mm_sub_ps(vTruncated, _mm_and_ps(_mm_cmpgt_ps(vTruncated, v), _mm_set1_ps(1.0f))), vSign);
    return _mm_or_ps(_mm_and_ps(vSmall, vDown), _mm_andnot_ps(vSmall, v));
}

// PackNormalizedFloat in each lane, with its operations in its order: x capped below 100 as std::min caps
// it (a lane that is no number stays so), the divisions true divisions.
inline __m128 PackNormalized(const SVec4x3& v)
{
    const __m128 vOne = _mm_set1_ps(1.0f);
    const __m128 vHalf = _mm_set1_ps(0.5f);
    const __m128 vHundred = _mm_set1_ps(100.0f);
    const __m128 vShrink = _mm_set1_ps(0.99f);
    const __m128 vX =
        _mm_min_ps(_mm_set1_ps(99.0f), Floor(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(v.x, vOne), vHalf), vHundred)));
    const __m128 vY =
        Floor(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(v.y, vShrink), vOne), vHalf), vHundred));
    const __m128 vZ =
        Floor(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(v.z, vShrink), vOne), vHalf), vHundred));
    return _mm_add_ps(_mm_add_ps(_mm_div_ps(vY, vHundred), vX), _mm_div_ps(vZ, _mm_set1_ps(10000.0f)));
}

// The four lanes of v as vectors.
inline void Rows(const SVec4x3& v, OrlVec3 avec[4])
{
    alignas(16) float afX[4];
    alignas(16) float afY[4];
    alignas(16) float afZ[4];
    _mm_store_ps(afX, v.x);
    _mm_store_ps(afY, v.y);
    _mm_store_ps(afZ, v.z);
    for (int n = 0; n < 4; ++n)
    {
        avec[n] = OrlVec3(afX[n], afY[n], afZ[n]);
    }
}

// The four words at byte uiOffset of four consecutive vertices (a vector and the word after it), as
// columns: x, y, z and that word.
inline void Load(const CSkinVertex* pVertices, std::size_t uiOffset, SVec4x3& v, __m128& w)
{
    const auto* pBytes = reinterpret_cast<const unsigned char*>(pVertices) + uiOffset;
    __m128 r0 = _mm_loadu_ps(reinterpret_cast<const float*>(pBytes));
    __m128 r1 = _mm_loadu_ps(reinterpret_cast<const float*>(pBytes + sizeof(CSkinVertex)));
    __m128 r2 = _mm_loadu_ps(reinterpret_cast<const float*>(pBytes + 2 * sizeof(CSkinVertex)));
    __m128 r3 = _mm_loadu_ps(reinterpret_cast<const float*>(pBytes + 3 * sizeof(CSkinVertex)));
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    v = {r0, r1, r2};
    w = r3;
}

// The inverse of Load: the word after each vector goes back as given (as it was read).
inline void Store(CSkinVertex* pVertices, std::size_t uiOffset, const SVec4x3& v, __m128 w)
{
    auto* pBytes = reinterpret_cast<unsigned char*>(pVertices) + uiOffset;
    __m128 r0 = v.x;
    __m128 r1 = v.y;
    __m128 r2 = v.z;
    __m128 r3 = w;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(reinterpret_cast<float*>(pBytes), r0);
    _mm_storeu_ps(reinterpret_cast<float*>(pBytes + sizeof(CSkinVertex)), r1);
    _mm_storeu_ps(reinterpret_cast<float*>(pBytes + 2 * sizeof(CSkinVertex)), r2);
    _mm_storeu_ps(reinterpret_cast<float*>(pBytes + 3 * sizeof(CSkinVertex)), r3);
}

// The normals, binormals and tangents of four consecutive vertices written as columns, the word after
// each vector kept as it is.
inline void StoreFrames(CSkinVertex* pVertices, const SVec4x3& vNormal, const SVec4x3& vBinormal,
                        const SVec4x3& vTangent)
{
    SVec4x3 vOld;
    __m128 w;
    Load(pVertices, offsetof(CSkinVertex, m_vecNormal), vOld, w);
    Store(pVertices, offsetof(CSkinVertex, m_vecNormal), vNormal, w);
    Load(pVertices, offsetof(CSkinVertex, m_vecBinormal), vOld, w);
    Store(pVertices, offsetof(CSkinVertex, m_vecBinormal), vBinormal, w);
    Load(pVertices, offsetof(CSkinVertex, m_vecTangent), vOld, w);
    Store(pVertices, offsetof(CSkinVertex, m_vecTangent), vTangent, w);
}
} // namespace dvcolumns
