#pragma once
// Small vector and skin answers that many kinds' passes ask alike, written once.
//
// Threading: pure functions of what they are handed.

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

#include <xmmintrin.h>

namespace dvkind
{
// The vector normalised as OrlVec3::Normalize makes it (the square root of the squared length, each
// coordinate divided by it; a vector of squared length exactly 0 stays as it is), with the three divisions
// in one instruction: each lane rounds as a division of its own, so the result is the same bits.
inline OrlVec3 Normalized(const OrlVec3& vec)
{
    const float fLengthSquared = vec.LengthSquared();
    if (fLengthSquared == 0.0f)
    {
        return vec;
    }
    alignas(16) float afUnit[4];
    _mm_store_ps(
        afUnit, _mm_div_ps(_mm_setr_ps(vec.x, vec.y, vec.z, 1.0f), _mm_sqrt_ps(_mm_set1_ps(fLengthSquared))));
    return OrlVec3(afUnit[0], afUnit[1], afUnit[2]);
}

// The vector normalised by OrlVec3::Normalize itself, as a value: the same bits as Normalized, with the
// three divisions one after another, which costs fewer instructions where a pass normalises one vector at a
// time between other work.
inline OrlVec3 NormalizedCopy(OrlVec3 vec)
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
