#include "scene/EmbreeRay.h"

#include <algorithm>
#include <cmath>

namespace
{
struct SDouble3
{
    double x, y, z;
};
SDouble3 Difference(const OrlVec3& a, const OrlVec3& b)
{
    return {static_cast<double>(a.x) - static_cast<double>(b.x),
            static_cast<double>(a.y) - static_cast<double>(b.y),
            static_cast<double>(a.z) - static_cast<double>(b.z)};
}
SDouble3 Cross(const SDouble3& a, const SDouble3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const SDouble3& a, const SDouble3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The hit of the ray on the triangle's plane in double precision: distance and weights of the second and
// third corners (outside the triangle too) and the geometric normal; false where the ray runs within the
// plane or a value is not finite.
bool SolveHit(const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, const OrlVec3& vecOrigin,
              const OrlVec3& vecDirection, double& dDistance, double& dU, double& dV, SDouble3& sNormal)
{
    const SDouble3 sEdge1 = Difference(p1, p0);
    const SDouble3 sEdge2 = Difference(p2, p0);
    const SDouble3 sDirection{vecDirection.x, vecDirection.y, vecDirection.z};
    const SDouble3 sAcross = Cross(sDirection, sEdge2);
    const double dDeterminant = Dot(sEdge1, sAcross);
    if (!(dDeterminant != 0.0) || !std::isfinite(dDeterminant))
        return false;
    const SDouble3 sFromCorner = Difference(vecOrigin, p0);
    const SDouble3 sUp = Cross(sFromCorner, sEdge1);
    dU = Dot(sFromCorner, sAcross) / dDeterminant;
    dV = Dot(sDirection, sUp) / dDeterminant;
    dDistance = Dot(sEdge2, sUp) / dDeterminant;
    sNormal = Cross(sEdge1, sEdge2);
    return std::isfinite(dU) && std::isfinite(dV) && std::isfinite(dDistance) && std::isfinite(sNormal.x) &&
           std::isfinite(sNormal.y) && std::isfinite(sNormal.z);
}

void Round(double dDistance, double dU, double dV, const SDouble3& sNormal, float& fDistance, float& fU,
           float& fV, OrlVec3& vecNormal)
{
    fDistance = static_cast<float>(dDistance);
    fU = static_cast<float>(std::clamp(dU, 0.0, 1.0));
    fV = static_cast<float>(std::clamp(dV, 0.0, 1.0));
    vecNormal =
        OrlVec3(static_cast<float>(sNormal.x), static_cast<float>(sNormal.y), static_cast<float>(sNormal.z));
}
} // namespace

bool ExactHit(const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, const OrlVec3& vecOrigin,
              const OrlVec3& vecDirection, float& fDistance, float& fU, float& fV, OrlVec3& vecNormal)
{
    double dDistance, dU, dV;
    SDouble3 sNormal;
    if (!SolveHit(p0, p1, p2, vecOrigin, vecDirection, dDistance, dU, dV, sNormal))
        return false;
    Round(dDistance, dU, dV, sNormal, fDistance, fU, fV, vecNormal);
    return true;
}

bool ExactHitInside(const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, const OrlVec3& vecOrigin,
                    const OrlVec3& vecDirection, float& fDistance, float& fU, float& fV, OrlVec3& vecNormal)
{
    // Far above the double reckoning's rounding, far below a float's: a ray through an edge meets both
    // triangles of the edge.
    constexpr double c_dTolerance = 1.0 / (1ull << 40);
    double dDistance, dU, dV;
    SDouble3 sNormal;
    if (!SolveHit(p0, p1, p2, vecOrigin, vecDirection, dDistance, dU, dV, sNormal) ||
        !(dU >= -c_dTolerance) || !(dV >= -c_dTolerance) || !(1.0 - dU - dV >= -c_dTolerance))
        return false;
    Round(dDistance, dU, dV, sNormal, fDistance, fU, fV, vecNormal);
    return true;
}
