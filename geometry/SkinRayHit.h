#pragma once
// The per-triangle step of the skin ray searches (the skin's own and the branch's runs over a parent
// skin), kept in one place so that both answer alike: the ray meets the triangle of corners a, b, c moved
// by vecOffset at or beyond its origin and nearer than fBest, and, when fFacingLimit is below 1, the
// triangle faces against the ray (the ray's dot product with the corners' mean normal is below the
// limit). t is the ray parameter, u and v the weights of corners b and c.

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <algorithm>
#include <cfloat>
#include <xmmintrin.h>

// The triangle test's tolerance (fEpsilon below) for a skin of normal size. Its determinant and weights
// grow with the square of the skin's size, so a skin smaller than c_fSkinRayReferenceExtent (its box's
// largest side) takes the tolerance shrunk by the square of its ratio to that extent: it then answers as
// the same skin at the reference extent does, and a skin at least that large keeps c_fSkinRayEpsilon.
constexpr float c_fSkinRayEpsilon = 0.000001f;
constexpr float c_fSkinRayReferenceExtent = 0.1f;

// The tolerance for a skin whose box's largest side is fExtent (not a number or not above zero: the
// normal tolerance).
inline float SkinRayEpsilon(float fExtent)
{
    if (!(fExtent > 0.0f) || !(fExtent < c_fSkinRayReferenceExtent))
    {
        return c_fSkinRayEpsilon;
    }
    const float fRatio = fExtent / c_fSkinRayReferenceExtent;
    return std::max(c_fSkinRayEpsilon * fRatio * fRatio, FLT_MIN);
}

// SkinRayEpsilon for cSkin: the largest side of the box of the corners of its triangles whose corners
// all lie among its vertices (a coordinate that is not a number takes no part), read only until that
// side reaches the reference extent.
inline float SkinRayEpsilon(const CSkin& cSkin)
{
    const unsigned int uiVertices = cSkin.GetNumVertices();
    const unsigned int uiIndices = cSkin.GetNumIndices();
    const unsigned int* pIndices = cSkin.GetIndices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    OrlVec3 vecMin(FLT_MAX, FLT_MAX, FLT_MAX);
    OrlVec3 vecMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    float fLargest = 0.0f;
    for (unsigned int i = 0; i + 2 < uiIndices; i += 3)
    {
        const unsigned int* p = pIndices + i;
        if (!(p[0] < uiVertices && p[1] < uiVertices && p[2] < uiVertices))
        {
            continue;
        }
        for (int c = 0; c < 3; ++c)
        {
            const OrlVec3& q = pVertices[p[c]].m_vecPosition;
            for (int k = 0; k < 3; ++k)
            {
                vecMin[k] = q[k] < vecMin[k] ? q[k] : vecMin[k];
                vecMax[k] = vecMax[k] < q[k] ? q[k] : vecMax[k];
                fLargest = std::max(fLargest, vecMax[k] - vecMin[k]);
            }
        }
        if (!(fLargest < c_fSkinRayReferenceExtent))
        {
            break;
        }
    }
    return SkinRayEpsilon(fLargest);
}

// IntersectsTriangle for the triangle of first corner A and edges e1 (to corner 1) and e2 (to corner 2):
// searches that test many rays against the same triangles keep the edges and test them here.
[[gnu::always_inline]] inline bool RayHitsTriangleEdges(const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                                                        const OrlVec3& A, const OrlVec3& e1,
                                                        const OrlVec3& e2, float& t, float& u, float& v,
                                                        float fEpsilon = c_fSkinRayEpsilon)
{
    const OrlVec3 P = vecDirection.Cross(e2);
    const float fDet = e1.Dot(P);
    if (!(fDet >= fEpsilon))
    {
        return false;
    }
    const OrlVec3 T = vecOrigin - A;
    u = T.Dot(P);
    if (u < 0.0f || u > fDet + fEpsilon)
    {
        return false;
    }
    const OrlVec3 Q = T.Cross(e1);
    v = vecDirection.Dot(Q);
    if (v < 0.0f || u + v > fDet + fEpsilon)
    {
        return false;
    }
    const float fDivisor = fDet + fEpsilon;
    t = e2.Dot(Q) / fDivisor;
    u = u / fDivisor;
    v = v / fDivisor;
    return true;
}

// RayHitsTriangleEdges for four triangles at once, coordinate by coordinate (pCorner[k][lane] and the
// edges alike): each lane takes the same operations in the same order, so it answers exactly as the
// triangle alone would. Returns the lanes that hit (bit n for lane n) and writes their t to afT and, when
// afU and afV are given, their u and v.
[[gnu::always_inline]] inline int RayHitsTriangleEdges4(const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                                                        const float (*pCorner)[4], const float (*pEdge1)[4],
                                                        const float (*pEdge2)[4], float* afT,
                                                        float* afU = nullptr, float* afV = nullptr,
                                                        float fEpsilon = c_fSkinRayEpsilon)
{
    const __m128 dx = _mm_set1_ps(vecDirection.x);
    const __m128 dy = _mm_set1_ps(vecDirection.y);
    const __m128 dz = _mm_set1_ps(vecDirection.z);
    const __m128 e1x = _mm_load_ps(pEdge1[0]);
    const __m128 e1y = _mm_load_ps(pEdge1[1]);
    const __m128 e1z = _mm_load_ps(pEdge1[2]);
    const __m128 e2x = _mm_load_ps(pEdge2[0]);
    const __m128 e2y = _mm_load_ps(pEdge2[1]);
    const __m128 e2z = _mm_load_ps(pEdge2[2]);
    const auto Mul = [](__m128 a, __m128 b) { return _mm_mul_ps(a, b); };
    const auto Dot = [&](__m128 ax, __m128 ay, __m128 az, __m128 bx, __m128 by, __m128 bz)
    { return _mm_add_ps(_mm_add_ps(Mul(ax, bx), Mul(ay, by)), Mul(az, bz)); };
    const __m128 eps = _mm_set1_ps(fEpsilon);
    // P = d x e2, the determinant e1 . P.
    const __m128 Px = _mm_sub_ps(Mul(dy, e2z), Mul(dz, e2y));
    const __m128 Py = _mm_sub_ps(Mul(dz, e2x), Mul(dx, e2z));
    const __m128 Pz = _mm_sub_ps(Mul(dx, e2y), Mul(dy, e2x));
    const __m128 fDet = Dot(e1x, e1y, e1z, Px, Py, Pz);
    __m128 bHit = _mm_cmpge_ps(fDet, eps);
    if (_mm_movemask_ps(bHit) == 0)
    {
        return 0;
    }
    const __m128 fLimit = _mm_add_ps(fDet, eps);
    const __m128 Tx = _mm_sub_ps(_mm_set1_ps(vecOrigin.x), _mm_load_ps(pCorner[0]));
    const __m128 Ty = _mm_sub_ps(_mm_set1_ps(vecOrigin.y), _mm_load_ps(pCorner[1]));
    const __m128 Tz = _mm_sub_ps(_mm_set1_ps(vecOrigin.z), _mm_load_ps(pCorner[2]));
    const __m128 u = Dot(Tx, Ty, Tz, Px, Py, Pz);
    // A lane fails where the scalar test returns false (a NaN passes these comparisons there as here).
    const __m128 zero = _mm_setzero_ps();
    bHit = _mm_andnot_ps(_mm_or_ps(_mm_cmplt_ps(u, zero), _mm_cmpgt_ps(u, fLimit)), bHit);
    // Q = T x e1.
    const __m128 Qx = _mm_sub_ps(Mul(Ty, e1z), Mul(Tz, e1y));
    const __m128 Qy = _mm_sub_ps(Mul(Tz, e1x), Mul(Tx, e1z));
    const __m128 Qz = _mm_sub_ps(Mul(Tx, e1y), Mul(Ty, e1x));
    const __m128 v = Dot(dx, dy, dz, Qx, Qy, Qz);
    bHit = _mm_andnot_ps(_mm_or_ps(_mm_cmplt_ps(v, zero), _mm_cmpgt_ps(_mm_add_ps(u, v), fLimit)), bHit);
    const int nHits = _mm_movemask_ps(bHit);
    if (nHits != 0)
    {
        _mm_storeu_ps(afT, _mm_div_ps(Dot(e2x, e2y, e2z, Qx, Qy, Qz), fLimit));
        if (afU != nullptr && afV != nullptr)
        {
            _mm_storeu_ps(afU, _mm_div_ps(u, fLimit));
            _mm_storeu_ps(afV, _mm_div_ps(v, fLimit));
        }
    }
    return nHits;
}

// Whether the mean normal of corners a, b and c lies below fFacingLimit along vecDirection.
inline bool SkinTriangleFaces(const OrlVec3& vecDirection, const CSkinVertex& a, const CSkinVertex& b,
                              const CSkinVertex& c, float fFacingLimit)
{
    OrlVec3 vecMean = (a.m_vecNormal + b.m_vecNormal + c.m_vecNormal) * 0.33333334f;
    vecMean.Normalize();
    return vecDirection.Dot(vecMean) < fFacingLimit;
}

inline bool RayHitsSkinTriangle(const OrlRay& cRay, const CSkinVertex& a, const CSkinVertex& b,
                                const CSkinVertex& c, const OrlVec3& vecOffset, float fBest,
                                float fFacingLimit, float& t, float& u, float& v)
{
    const OrlVec3 A = a.m_vecPosition + vecOffset;
    const OrlVec3 B = b.m_vecPosition + vecOffset;
    const OrlVec3 C = c.m_vecPosition + vecOffset;
    if (!RayHitsTriangleEdges(cRay.m_vecOrigin, cRay.m_vecDirection, A, B - A, C - A, t, u, v) ||
        !(t < fBest) || !(t >= 0.0f))
    {
        return false;
    }
    return !(fFacingLimit < 1.0f) || SkinTriangleFaces(cRay.m_vecDirection, a, b, c, fFacingLimit);
}
