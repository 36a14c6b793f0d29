#include "generators/mesh/CapFrameTurn.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstddef>

namespace
{
// The cosine of 0.001 degrees.
constexpr float c_fSmallestTurn = 0.99999999984769f;

OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// Three coordinates of four vectors, one register each.
struct SVec4x3
{
    __m128 x;
    __m128 y;
    __m128 z;
};

// The squared lengths, summed in OrlVec3::LengthSquared's order.
__m128 LengthSquared(const SVec4x3& v)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(v.x, v.x), _mm_mul_ps(v.y, v.y)), _mm_mul_ps(v.z, v.z));
}

__m128 Dot(const SVec4x3& a, const SVec4x3& b)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}

SVec4x3 Cross(const SVec4x3& a, const SVec4x3& b)
{
    return {_mm_sub_ps(_mm_mul_ps(a.y, b.z), _mm_mul_ps(a.z, b.y)),
            _mm_sub_ps(_mm_mul_ps(a.z, b.x), _mm_mul_ps(a.x, b.z)),
            _mm_sub_ps(_mm_mul_ps(a.x, b.y), _mm_mul_ps(a.y, b.x))};
}

__m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

SVec4x3 Select(__m128 mask, const SVec4x3& a, const SVec4x3& b)
{
    return {Select(mask, a.x, b.x), Select(mask, a.y, b.y), Select(mask, a.z, b.z)};
}

// OrlVec3::Normalize: each coordinate divided by the length, the vector left as it is when its squared
// length is 0.
SVec4x3 Unit(const SVec4x3& v)
{
    const __m128 l2 = LengthSquared(v);
    const __m128 l = _mm_sqrt_ps(l2);
    const SVec4x3 u = {_mm_div_ps(v.x, l), _mm_div_ps(v.y, l), _mm_div_ps(v.z, l)};
    return Select(_mm_cmpeq_ps(l2, _mm_setzero_ps()), v, u);
}

// The four words at byte uiOffset of four consecutive vertices, as columns: x, y, z and the fourth word.
void Load(const CSkinVertex* pVertices, std::size_t uiOffset, SVec4x3& v, __m128& w)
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

// The inverse of Load: the fourth word goes back as it was read.
void Store(CSkinVertex* pVertices, std::size_t uiOffset, const SVec4x3& v, __m128 w)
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

// The targets of four consecutive vertices as columns.
SVec4x3 LoadTargets(const OrlVec3* pTargets)
{
    return {_mm_setr_ps(pTargets[0].x, pTargets[1].x, pTargets[2].x, pTargets[3].x),
            _mm_setr_ps(pTargets[0].y, pTargets[1].y, pTargets[2].y, pTargets[3].y),
            _mm_setr_ps(pTargets[0].z, pTargets[1].z, pTargets[2].z, pTargets[3].z)};
}

// TurnFrameOnto for four consecutive vertices: every lane computes the scalar function's values in its
// order, and a lane the scalar function would leave at an early return keeps its frame.
void TurnFourFramesOnto(CSkinVertex* pVertices, const OrlVec3* pTargets)
{
    SVec4x3 vecNormal;
    SVec4x3 vecBinormal;
    SVec4x3 vecTangent;
    __m128 wNormal;
    __m128 wBinormal;
    __m128 wTangent;
    Load(pVertices, offsetof(CSkinVertex, m_vecNormal), vecNormal, wNormal);
    Load(pVertices, offsetof(CSkinVertex, m_vecBinormal), vecBinormal, wBinormal);
    Load(pVertices, offsetof(CSkinVertex, m_vecTangent), vecTangent, wTangent);
    const __m128 zero = _mm_setzero_ps();
    const SVec4x3 n = Unit(vecNormal);
    const SVec4x3 t = Unit(LoadTargets(pTargets));
    __m128 active = _mm_and_ps(_mm_cmpneq_ps(LengthSquared(n), zero), _mm_cmpneq_ps(LengthSquared(t), zero));
    // std::max(-1, d) is d only where d > -1 (not for a NaN).
    const __m128 c = _mm_max_ps(Dot(n, t), _mm_set1_ps(-1.0f));
    active = _mm_andnot_ps(
        _mm_or_ps(_mm_cmpge_ps(c, _mm_set1_ps(1.0f)), _mm_cmpge_ps(c, _mm_set1_ps(c_fSmallestTurn))), active);
    SVec4x3 k = Cross(n, t);
    const __m128 s = _mm_sqrt_ps(LengthSquared(k));
    active = _mm_and_ps(_mm_cmpgt_ps(s, zero), active);
    if (_mm_movemask_ps(active) == 0)
    {
        return;
    }
    const __m128 fInverse = _mm_div_ps(_mm_set1_ps(1.0f), s);
    k = {_mm_mul_ps(k.x, fInverse), _mm_mul_ps(k.y, fInverse), _mm_mul_ps(k.z, fInverse)};
    const __m128 fOneMinusC = _mm_sub_ps(_mm_set1_ps(1.0f), c);
    // v c + (k x v) s + k ((k . v) (1 - c)), summed left to right.
    const auto Turn = [&](const SVec4x3& v) -> SVec4x3
    {
        const SVec4x3 kv = Cross(k, v);
        const __m128 e = _mm_mul_ps(Dot(k, v), fOneMinusC);
        return {_mm_add_ps(_mm_add_ps(_mm_mul_ps(v.x, c), _mm_mul_ps(kv.x, s)), _mm_mul_ps(k.x, e)),
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(v.y, c), _mm_mul_ps(kv.y, s)), _mm_mul_ps(k.y, e)),
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(v.z, c), _mm_mul_ps(kv.z, s)), _mm_mul_ps(k.z, e))};
    };
    Store(pVertices, offsetof(CSkinVertex, m_vecNormal), Select(active, Turn(vecNormal), vecNormal), wNormal);
    Store(pVertices, offsetof(CSkinVertex, m_vecBinormal), Select(active, Turn(vecBinormal), vecBinormal),
          wBinormal);
    Store(pVertices, offsetof(CSkinVertex, m_vecTangent), Select(active, Turn(vecTangent), vecTangent),
          wTangent);
}
} // namespace

namespace dvcap
{
void TurnFrameOnto(CSkinVertex& cVertex, const OrlVec3& vecTarget)
{
    const OrlVec3 n = Unit(cVertex.m_vecNormal);
    const OrlVec3 t = Unit(vecTarget);
    if (n.LengthSquared() == 0.0f || t.LengthSquared() == 0.0f)
    {
        return;
    }
    const float c = std::max(-1.0f, n.Dot(t));
    if (c >= 1.0f || c >= c_fSmallestTurn)
    {
        return;
    }
    // The axis, and the sine as its length before it is made a unit.
    OrlVec3 k = n.Cross(t);
    const float s = k.Length();
    if (!(s > 0.0f))
    {
        return;
    }
    k = k * (1.0f / s);
    const auto Turn = [&](const OrlVec3& v) { return v * c + k.Cross(v) * s + k * (k.Dot(v) * (1.0f - c)); };
    cVertex.m_vecNormal = Turn(cVertex.m_vecNormal);
    cVertex.m_vecBinormal = Turn(cVertex.m_vecBinormal);
    cVertex.m_vecTangent = Turn(cVertex.m_vecTangent);
}

void TurnFramesOnto(CSkinVertex* pVertices, const OrlVec3* pTargets, unsigned int uiCount)
{
    unsigned int i = 0;
    for (; i + 4 <= uiCount; i += 4)
    {
        TurnFourFramesOnto(pVertices + i, pTargets + i);
    }
    for (; i < uiCount; ++i)
    {
        TurnFrameOnto(pVertices[i], pTargets[i]);
    }
}
} // namespace dvcap
