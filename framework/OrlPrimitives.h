#pragma once
// Primitive shapes: axis-aligned boxes for extents, selection rectangles and export bounds; the plane
// for drawing planes, manipulator planes and triangle splitting; ray, line, sphere and triangle for
// picking and ray queries.
//
// An empty box holds +FLT_MAX in every minimum component and -FLT_MAX in every maximum component, so
// that expanding it around its first point makes the box of that point; IsValid tells a box that
// holds points from an empty or inverted one. Ray parameters are measured in units of the ray's
// direction, which need not be of unit length; hits at or behind the ray's origin do not count.

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cfloat>

struct OrlRay
{
    OrlVec3 m_vecOrigin;
    OrlVec3 m_vecDirection;

    OrlRay() = default;
    OrlRay(const OrlVec3& vecOrigin, const OrlVec3& vecDirection)
        : m_vecOrigin(vecOrigin), m_vecDirection(vecDirection)
    {
    }

    OrlVec3 PointAt(float fParameter) const { return m_vecOrigin + m_vecDirection * fParameter; }
};

struct OrlBox2
{
    OrlVec2 m_vecMin;
    OrlVec2 m_vecMax;

    // An empty box.
    OrlBox2() : m_vecMin(FLT_MAX, FLT_MAX), m_vecMax(-FLT_MAX, -FLT_MAX) {}
    OrlBox2(const OrlVec2& vecMin, const OrlVec2& vecMax) : m_vecMin(vecMin), m_vecMax(vecMax) {}

    void MakeEmpty() { *this = OrlBox2(); }

    // True when neither corner holds its empty sentinel and the minimum is not above the maximum.
    bool IsValid() const
    {
        return m_vecMin.x != FLT_MAX && m_vecMin.y != FLT_MAX && m_vecMax.x != -FLT_MAX &&
               m_vecMax.y != -FLT_MAX && m_vecMin.x <= m_vecMax.x && m_vecMin.y <= m_vecMax.y;
    }

    void ExpandAround(const OrlVec2& vec)
    {
        if (vec.x < m_vecMin.x)
        {
            m_vecMin.x = vec.x;
        }
        if (vec.x > m_vecMax.x)
        {
            m_vecMax.x = vec.x;
        }
        if (vec.y < m_vecMin.y)
        {
            m_vecMin.y = vec.y;
        }
        if (vec.y > m_vecMax.y)
        {
            m_vecMax.y = vec.y;
        }
    }

    // The box becomes the bounds of its four corners (x, y, 0) transformed as points. A box that is not
    // valid (empty or inverted) holds no points and is left as it is.
    void TransformMaintainingExtents(const OrlMatrix4& mat);
    // The same with a 3x3 matrix (no translation).
    void TransformMaintainingExtents(const OrlMatrix3& mat);
    // Grows a valid box into the square around the origin that holds every rotation of it about the
    // origin (radius: the farthest corner); other boxes are left as they are.
    void ExpandToContainRotation();
};

struct OrlBox3
{
    OrlVec3 m_vecMin;
    OrlVec3 m_vecMax;

    // An empty box.
    OrlBox3() : m_vecMin(FLT_MAX, FLT_MAX, FLT_MAX), m_vecMax(-FLT_MAX, -FLT_MAX, -FLT_MAX) {}
    OrlBox3(const OrlVec3& vecMin, const OrlVec3& vecMax) : m_vecMin(vecMin), m_vecMax(vecMax) {}

    void MakeEmpty() { *this = OrlBox3(); }

    // True when no corner component holds its empty sentinel and the minimum is not above the maximum
    // on any axis.
    bool IsValid() const
    {
        for (int i = 0; i < 3; ++i)
        {
            if (m_vecMin[i] == FLT_MAX || m_vecMax[i] == -FLT_MAX || !(m_vecMin[i] <= m_vecMax[i]))
            {
                return false;
            }
        }
        return true;
    }

    // Per axis, lowers the minimum to the point's component when that is smaller and raises the maximum
    // when it is larger.
    void ExpandAround(const OrlVec3& vec)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (vec[i] < m_vecMin[i])
            {
                m_vecMin[i] = vec[i];
            }
            if (vec[i] > m_vecMax[i])
            {
                m_vecMax[i] = vec[i];
            }
        }
    }

    // Maximum minus minimum; (0, 0, 0) for a box that is not valid.
    OrlVec3 Dimensions() const { return IsValid() ? m_vecMax - m_vecMin : OrlVec3::kZero; }
    // The middle; (0, 0, 0) for a box that is not valid.
    OrlVec3 Center() const { return IsValid() ? (m_vecMin + m_vecMax) * 0.5f : OrlVec3::kZero; }

    // The box becomes the axis-aligned box around its eight corners transformed as points, translation
    // included. A box that is not valid (empty or inverted) holds no points and is left as it is.
    void TransformMaintainingExtents(const OrlMatrix4& mat);
    // The same with a 3x3 matrix (no translation).
    void TransformMaintainingExtents(const OrlMatrix3& mat);
    // Grows a valid box into the cube around the origin that holds every rotation of it about the origin
    // (radius: the farthest corner); other boxes are left as they are.
    void ExpandToContainRotation();

    // The nearest point in front of the ray's origin where it crosses the surface of the box, a point on
    // a face counting when it lies within fTolerance of the face's rectangle; from inside the box that
    // is where the ray leaves it. False, with vecHit unchanged, when there is none or the box is not
    // valid. The box-changed flag is accepted for callers that keep it; nothing is cached between calls.
    bool IsRayIntersecting(const OrlRay& ray, OrlVec3& vecHit, const bool& bBoxChanged,
                           const float& fTolerance) const;
};

struct OrlPlane
{
    // The plane holds the points p with a p.x + b p.y + c p.z + d = 0; (a, b, c) is of unit length once
    // set, unless it was set from a zero normal or collinear points.
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    OrlPlane() = default;
    OrlPlane(const OrlVec3& vecNormal, const OrlVec3& vecPoint) { Set(vecNormal, vecPoint); }

    OrlVec3 Normal() const { return OrlVec3(a, b, c); }

    // Through vecPoint with the normal vecNormal, which is normalised (a zero normal stays zero).
    void Set(const OrlVec3& vecNormal, const OrlVec3& vecPoint)
    {
        OrlVec3 vecUnit = vecNormal;
        vecUnit.Normalize();
        SetUnit(vecUnit, vecPoint);
    }
    // Through three points, the normal facing the side from which they run counter-clockwise. Collinear
    // points leave a zero normal and d = 0: every point then lies on the plane.
    void Set(const OrlVec3& vecP1, const OrlVec3& vecP2, const OrlVec3& vecP3)
    {
        OrlVec3 vecUnit = (vecP2 - vecP1).Cross(vecP3 - vecP1);
        vecUnit.Normalize();
        SetUnit(vecUnit, vecP1);
    }

    // Where the ray crosses the plane from either side. fParameter receives the crossing's ray parameter
    // whatever its sign; it is left unwritten for a ray parallel to the plane. True, with vecHit the
    // crossing, only when the parameter is above 0.
    bool IsRayIntersecting(const OrlRay& ray, OrlVec3& vecHit, float& fParameter) const;

    // fDistance: signed distance of vecPoint, positive on the normal's side; vecFoot: its projection
    // onto the plane.
    void ProjectPointToPlaneWithDistance(const OrlVec3& vecPoint, OrlVec3& vecFoot, float& fDistance) const
    {
        const OrlVec3 vecNormal = Normal();
        fDistance = vecNormal.Dot(vecPoint) + d;
        vecFoot = vecPoint - vecNormal * fDistance;
    }

private:
    void SetUnit(const OrlVec3& vecUnit, const OrlVec3& vecPoint)
    {
        a = vecUnit.x;
        b = vecUnit.y;
        c = vecUnit.z;
        d = -vecUnit.Dot(vecPoint);
    }
};

struct OrlLine
{
    OrlVec3 m_vecPoint1;
    OrlVec3 m_vecPoint2;

    OrlLine() = default;
    OrlLine(const OrlVec3& vecPoint1, const OrlVec3& vecPoint2)
        : m_vecPoint1(vecPoint1), m_vecPoint2(vecPoint2)
    {
    }

    // The foot of the perpendicular from vecPoint onto the infinite line through the two points (not
    // limited to the segment between them). The two points must differ.
    OrlVec3 PerpendicularBisector(const OrlVec3& vecPoint) const
    {
        const OrlVec3 vecAlong = m_vecPoint2 - m_vecPoint1;
        const float fParameter = (vecPoint - m_vecPoint1).Dot(vecAlong) / vecAlong.LengthSquared();
        return m_vecPoint1 + vecAlong * fParameter;
    }
};

struct OrlSphere
{
    OrlVec3 m_vecCenter;
    float m_fRadius = 0.0f;

    OrlSphere() = default;
    OrlSphere(const OrlVec3& vecCenter, float fRadius) : m_vecCenter(vecCenter), m_fRadius(fRadius) {}

    // The ray's first crossing of the sphere's surface in front of its origin, when the origin is
    // outside the sphere. A ray that starts inside, or a sphere behind the origin, gives false.
    bool IsRayIntersecting(const OrlRay& ray, OrlVec3& vecHit) const;
};

struct OrlTriangle
{
    OrlVec3 m_avecVertices[3];

    OrlTriangle() = default;
    OrlTriangle(const OrlVec3& vecV0, const OrlVec3& vecV1, const OrlVec3& vecV2)
        : m_avecVertices{vecV0, vecV1, vecV2}
    {
    }

    // Where the ray crosses the triangle's plane in front of its origin (from either side), when that
    // point lies inside the triangle: for each edge, the normalised cross product of the edge with the
    // hit point must match the triangle's normal to within fTolerance per component (exactly when
    // fTolerance is 0). Points on an edge do not count. When the plane is crossed but the point lies
    // outside, vecHit still receives the crossing. Collinear vertices are never hit.
    bool IsRayIntersecting(const OrlRay& ray, OrlVec3& vecHit, const float& fTolerance) const;
};

// Distance from vecPoint to the segment from vecStart to vecEnd; vecClosest receives the nearest point
// of the segment. A segment of length 0 yields vecStart.
inline float DistanceToLineSegment(OrlVec3 vecPoint, OrlVec3 vecStart, OrlVec3 vecEnd, OrlVec3& vecClosest)
{
    const OrlVec3 vecAlong = vecEnd - vecStart;
    const float fProjection = (vecPoint - vecStart).Dot(vecAlong);
    const float fLengthSquared = vecAlong.LengthSquared();
    if (fProjection <= 0.0f)
    {
        vecClosest = vecStart;
    }
    else if (fProjection >= fLengthSquared)
    {
        vecClosest = vecEnd;
    }
    else
    {
        vecClosest = vecStart + vecAlong * (fProjection / fLengthSquared);
    }
    return vecPoint.DistanceTo(vecClosest);
}
