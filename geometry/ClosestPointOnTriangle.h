#pragma once
// The point of a triangle nearest to a point, by the Voronoi regions of its corners, edges and face. One
// form takes the edges ab = b - a and ac = c - a that a caller keeps per triangle. A triangle without area
// whose regions do not decide answers its first corner.

#include "framework/OrlVector.h"

OrlVec3 ClosestPointOnTriangle(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, const OrlVec3& p,
                               const OrlVec3& ab, const OrlVec3& ac);
inline OrlVec3 ClosestPointOnTriangle(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, const OrlVec3& p)
{
    return ClosestPointOnTriangle(a, b, c, p, b - a, c - a);
}
