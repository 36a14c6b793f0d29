#pragma once
// Small vector and skin answers that many kinds' passes ask alike, written once.
//
// Threading: pure functions of what they are handed.

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

namespace dvkind
{
// The vector normalised (OrlVec3::Normalize on a copy).
inline OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// The point of barycentric weights w in the triangle (a, b, c).
inline OrlVec3 Blend(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, const OrlVec3& w)
{
    return a * w.x + b * w.y + c * w.z;
}

// The skin holds no vertex, or collision zeroed its first vertex's normal.
inline bool IsEmptyOrKilled(const CSkin& cSkin)
{
    if (cSkin.GetNumVertices() == 0)
    {
        return true;
    }
    const OrlVec3& n = cSkin.GetVertices()[0].m_vecNormal;
    return n.x == 0.0f && n.y == 0.0f && n.z == 0.0f;
}
} // namespace dvkind
