#pragma once
// The angle between two directions, in degrees, as the passes that compare directions ask it.
//
// Threading: a pure function of what it is handed.

#include "framework/OrlVector.h"

#include <cmath>

namespace dvkind
{
// The angle between a and b in degrees: 0 when either has no length or their cosine is 1 or more, 180
// when it is -1 or less; not a number when either is.
inline float DegreesBetween(const OrlVec3& a, const OrlVec3& b)
{
    const float fLengths = a.Length() * b.Length();
    if (fLengths == 0.0f)
    {
        return 0.0f;
    }
    const float fCosine = a.Dot(b) / fLengths;
    if (fCosine >= 1.0f)
    {
        return 0.0f;
    }
    if (fCosine <= -1.0f)
    {
        return 180.0f;
    }
    return std::acos(fCosine) * 57.295776f;
}
} // namespace dvkind
