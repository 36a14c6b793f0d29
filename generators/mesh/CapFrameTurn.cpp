#include "generators/mesh/CapFrameTurn.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/SkinVertexColumns.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

#include <algorithm>
#include <cstddef>

namespace
{
using namespace dvcolumns;

// The cosine of 0.001 degrees.
constexpr float c_fSmallestTurn = 0.99999999984769f;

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
    const SVec4x3 t = Unit(Columns(pTargets[0], pTargets[1], pTargets[2], pTargets[3]));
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
    const OrlVec3 n = dvkind::NormalizedCopy(cVertex.m_vecNormal);
    const OrlVec3 t = dvkind::NormalizedCopy(vecTarget);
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
