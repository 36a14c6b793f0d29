#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cmath>

namespace
{
// Bounds of the four corners of a valid box under x' = m00 x + m01 y + tx, y' = m10 x + m11 y + ty.
void TransformBox2(OrlBox2& box, float m00, float m01, float m10, float m11, float fTx, float fTy)
{
    if (!box.IsValid())
    {
        return;
    }
    const OrlBox2 boxOld = box;
    box.MakeEmpty();
    for (int i = 0; i < 4; ++i)
    {
        const float x = (i & 1) ? boxOld.m_vecMax.x : boxOld.m_vecMin.x;
        const float y = (i & 2) ? boxOld.m_vecMax.y : boxOld.m_vecMin.y;
        box.ExpandAround(OrlVec2(x * m00 + y * m01 + fTx, x * m10 + y * m11 + fTy));
    }
}

// Bounds of the eight corners of a valid box transformed by a 3x3 or 4x4 matrix.
template <typename Matrix>
void TransformBox3(OrlBox3& box, const Matrix& mat)
{
    if (!box.IsValid())
    {
        return;
    }
    const OrlBox3 boxOld = box;
    box.MakeEmpty();
    for (int i = 0; i < 8; ++i)
    {
        const OrlVec3 vecCorner((i & 1) ? boxOld.m_vecMax.x : boxOld.m_vecMin.x,
                                (i & 2) ? boxOld.m_vecMax.y : boxOld.m_vecMin.y,
                                (i & 4) ? boxOld.m_vecMax.z : boxOld.m_vecMin.z);
        box.ExpandAround(mat * vecCorner);
    }
}

float LargerSquare(float fA, float fB)
{
    return std::max(fA * fA, fB * fB);
}
} // namespace

void OrlBox2::TransformMaintainingExtents(const OrlMatrix4& mat)
{
    TransformBox2(*this, mat(0, 0), mat(0, 1), mat(1, 0), mat(1, 1), mat(0, 3), mat(1, 3));
}

void OrlBox2::TransformMaintainingExtents(const OrlMatrix3& mat)
{
    TransformBox2(*this, mat(0, 0), mat(0, 1), mat(1, 0), mat(1, 1), 0.0f, 0.0f);
}

void OrlBox2::ExpandToContainRotation()
{
    if (!IsValid())
    {
        return;
    }
    const float fRadius =
        std::sqrt(LargerSquare(m_vecMin.x, m_vecMax.x) + LargerSquare(m_vecMin.y, m_vecMax.y));
    m_vecMin = OrlVec2(-fRadius, -fRadius);
    m_vecMax = OrlVec2(fRadius, fRadius);
}

void OrlBox3::TransformMaintainingExtents(const OrlMatrix4& mat)
{
    TransformBox3(*this, mat);
}

void OrlBox3::TransformMaintainingExtents(const OrlMatrix3& mat)
{
    TransformBox3(*this, mat);
}

void OrlBox3::ExpandToContainRotation()
{
    if (!IsValid())
    {
        return;
    }
    const float fRadius =
        std::sqrt(LargerSquare(m_vecMin.x, m_vecMax.x) + LargerSquare(m_vecMin.y, m_vecMax.y) +
                  LargerSquare(m_vecMin.z, m_vecMax.z));
    m_vecMin = OrlVec3(-fRadius, -fRadius, -fRadius);
    m_vecMax = OrlVec3(fRadius, fRadius, fRadius);
}

bool OrlBox3::IsRayIntersecting(const OrlRay& ray, OrlVec3& vecHit, const bool& /*bBoxChanged*/,
                                const float& fTolerance) const
{
    if (!IsValid())
    {
        return false;
    }
    // Each face lies in the plane where one coordinate equals the box's minimum or maximum; the nearest
    // crossing in front of the origin that falls within its face wins. Testing the faces as rectangles
    // rather than as pairs of triangles keeps points on a face's diagonal, such as its centre, inside.
    bool bHit = false;
    float fNearest = 0.0f;
    OrlVec3 vecNearest;
    for (int nAxis = 0; nAxis < 3; ++nAxis)
    {
        const float fDirection = ray.m_vecDirection[nAxis];
        if (fDirection == 0.0f)
        {
            continue;
        }
        for (const float fPlane : {m_vecMin[nAxis], m_vecMax[nAxis]})
        {
            const float fParameter = (fPlane - ray.m_vecOrigin[nAxis]) / fDirection;
            if (!(fParameter > 0.0f) || (bHit && !(fParameter < fNearest)))
            {
                continue;
            }
            OrlVec3 vecPoint = ray.PointAt(fParameter);
            vecPoint[nAxis] = fPlane;
            bool bInside = true;
            for (int nOther = 0; nOther < 3; ++nOther)
            {
                if (nOther != nAxis && !(vecPoint[nOther] >= m_vecMin[nOther] - fTolerance &&
                                         vecPoint[nOther] <= m_vecMax[nOther] + fTolerance))
                {
                    bInside = false;
                }
            }
            if (bInside)
            {
                bHit = true;
                fNearest = fParameter;
                vecNearest = vecPoint;
            }
        }
    }
    if (bHit)
    {
        vecHit = vecNearest;
    }
    return bHit;
}

bool OrlPlane::IsRayIntersecting(const OrlRay& ray, OrlVec3& vecHit, float& fParameter) const
{
    const OrlVec3 vecNormal = Normal();
    const float fDenominator = vecNormal.Dot(ray.m_vecDirection);
    if (fDenominator == 0.0f)
    {
        return false;
    }
    fParameter = -(vecNormal.Dot(ray.m_vecOrigin) + d) / fDenominator;
    if (!(fParameter > 0.0f))
    {
        return false;
    }
    vecHit = ray.PointAt(fParameter);
    return true;
}

bool OrlSphere::IsRayIntersecting(const OrlRay& ray, OrlVec3& vecHit) const
{
    const OrlVec3& vecOrigin = ray.m_vecOrigin;
    const OrlVec3& vecDirection = ray.m_vecDirection;
    const float fA = vecDirection.LengthSquared();
    if (fA == 0.0f)
    {
        return false;
    }
    const float fRadiusSquared = m_fRadius * m_fRadius;
    const float fNearestParameter = (m_vecCenter - vecOrigin).Dot(vecDirection) / fA;
    if ((m_vecCenter - ray.PointAt(fNearestParameter)).LengthSquared() > fRadiusSquared)
    {
        return false;
    }
    const OrlVec3 vecFromCenter = vecOrigin - m_vecCenter;
    const float fB = vecDirection.Dot(vecFromCenter);
    // The line passes within the radius, so the discriminant is not negative; rounding can still make a
    // grazing ray's value slightly so.
    const float fDiscriminant =
        std::max(0.0f, 4.0f * (fB * fB - (vecFromCenter.LengthSquared() - fRadiusSquared) * fA));
    const float fParameter = (-2.0f * fB - std::sqrt(fDiscriminant)) / (2.0f * fA);
    if (!(fParameter > 0.0f))
    {
        return false;
    }
    vecHit = ray.PointAt(fParameter);
    return true;
}

bool OrlTriangle::IsRayIntersecting(const OrlRay& ray, OrlVec3& vecHit, const float& fTolerance) const
{
    const OrlVec3* v = m_avecVertices;
    OrlVec3 vecNormal = (v[1] - v[0]).Cross(v[2] - v[0]);
    vecNormal.Normalize();
    // The normal is used as it is: normalising it a second time could change its last bits.
    OrlPlane plane;
    plane.a = vecNormal.x;
    plane.b = vecNormal.y;
    plane.c = vecNormal.z;
    plane.d = -vecNormal.Dot(v[0]);
    float fParameter;
    if (!plane.IsRayIntersecting(ray, vecHit, fParameter))
    {
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        const OrlVec3& vecFrom = v[i];
        const OrlVec3& vecTo = v[(i + 1) % 3];
        OrlVec3 vecEdge = (vecTo - vecFrom).Cross(vecHit - vecFrom);
        vecEdge.Normalize();
        const bool bPasses = fTolerance != 0.0f ? std::fabs(vecEdge.x - vecNormal.x) < fTolerance &&
                                                      std::fabs(vecEdge.y - vecNormal.y) < fTolerance &&
                                                      std::fabs(vecEdge.z - vecNormal.z) < fTolerance
                                                : vecEdge == vecNormal;
        if (!bPasses)
        {
            return false;
        }
    }
    return true;
}
