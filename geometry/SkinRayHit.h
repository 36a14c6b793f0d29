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

// IntersectsTriangle for the triangle of first corner A and edges e1 (to corner 1) and e2 (to corner 2):
// searches that test many rays against the same triangles keep the edges and test them here.
[[gnu::always_inline]] inline bool RayHitsTriangleEdges(const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                                                        const OrlVec3& A, const OrlVec3& e1,
                                                        const OrlVec3& e2, float& t, float& u, float& v)
{
    constexpr float c_fEpsilon = 0.000001f;
    const OrlVec3 P = vecDirection.Cross(e2);
    const float fDet = e1.Dot(P);
    if (!(fDet >= c_fEpsilon))
    {
        return false;
    }
    const OrlVec3 T = vecOrigin - A;
    u = T.Dot(P);
    if (u < 0.0f || u > fDet + c_fEpsilon)
    {
        return false;
    }
    const OrlVec3 Q = T.Cross(e1);
    v = vecDirection.Dot(Q);
    if (v < 0.0f || u + v > fDet + c_fEpsilon)
    {
        return false;
    }
    const float fDivisor = fDet + c_fEpsilon;
    t = e2.Dot(Q) / fDivisor;
    u = u / fDivisor;
    v = v / fDivisor;
    return true;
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
