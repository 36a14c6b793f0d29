#pragma once
// How far rounding alone can turn a direction taken between two computed points, for the tests whose
// answer changes where two directions are exactly parallel or at right angles. Within the bound the inputs
// cannot tell the two sides apart: the caller decides by a fixed rule, so that the answer is the same at
// every scale of the scene and on every run, instead of following the last bits of the positions. Beside
// them, the angle between two directions measured so that small turns keep their size.

#include "framework/OrlVector.h"

#include <cfloat>
#include <cmath>

namespace dvkind
{
// The sine of the largest angle by which the direction from vecFrom to vecTo can be off through the
// rounding of the two points (a few units in the last place of each, over their distance), plus a few
// units of a unit vector's own rounding. Coincident points give a direction of no use at all: the bound
// is then FLT_MAX.
inline float DirectionRoundingBound(const OrlVec3& vecFrom, const OrlVec3& vecTo)
{
    const float fDistance = (vecTo - vecFrom).Length();
    if (!(fDistance > 0.0f))
    {
        return FLT_MAX;
    }
    return FLT_EPSILON * (16.0f + 8.0f * (vecFrom.Length() + vecTo.Length()) / fDistance);
}

// The sine of the largest angle by which two directions taken from orthonormal frames (or from a frame
// and a direction of that frame turned) can be off through rounding.
constexpr float c_fFrameRoundingBound = 64.0f * FLT_EPSILON;

// The angle between two directions in radians, from the sine and the cosine together, so that it is exact
// for nearly parallel directions, where the arc cosine of a rounded dot product can only read multiples of
// about 0.02 degrees. The directions need not be of unit length; one of no length gives 0.
inline float TurnAngleRadians(const OrlVec3& a, const OrlVec3& b)
{
    return std::atan2(a.Cross(b).Length(), a.Dot(b));
}
} // namespace dvkind
