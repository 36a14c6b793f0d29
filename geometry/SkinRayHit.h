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

inline bool RayHitsSkinTriangle(const OrlRay& cRay, const CSkinVertex& a, const CSkinVertex& b,
                                const CSkinVertex& c, const OrlVec3& vecOffset, float fBest,
                                float fFacingLimit, float& t, float& u, float& v)
{
    const OrlVec3 A = a.m_vecPosition + vecOffset;
    const OrlVec3 B = b.m_vecPosition + vecOffset;
    const OrlVec3 C = c.m_vecPosition + vecOffset;
    if (IntersectsTriangle(&cRay.m_vecOrigin.x, &cRay.m_vecDirection.x, &A.x, &B.x, &C.x, &t, &u, &v) != 1 ||
        !(t < fBest) || !(t >= 0.0f))
    {
        return false;
    }
    if (fFacingLimit < 1.0f)
    {
        OrlVec3 vecMean = (a.m_vecNormal + b.m_vecNormal + c.m_vecNormal) * 0.33333334f;
        vecMean.Normalize();
        if (!(cRay.m_vecDirection.Dot(vecMean) < fFacingLimit))
        {
            return false;
        }
    }
    return true;
}
