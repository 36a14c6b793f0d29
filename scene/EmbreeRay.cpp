#include "scene/EmbreeRay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace
{
struct SDouble3
{
    double x, y, z;
};
SDouble3 Cross(const SDouble3& a, const SDouble3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const SDouble3& a, const SDouble3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

SDouble3 Double(const OrlVec3& a)
{
    return {static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(a.z)};
}
SDouble3 Difference(const SDouble3& a, const SDouble3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
SDouble3 Sum(const SDouble3& a, const SDouble3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
SDouble3 Scaled(const SDouble3& a, double d)
{
    return {a.x * d, a.y * d, a.z * d};
}

// The closest points of the segments p + s (q - p) and r + t (w - r), s and t in [0, 1], and the square of
// their distance: the segment pair's minimum, clamped to either end where the lines' closest points lie
// past one.
double SegmentsClosest(const SDouble3& p, const SDouble3& q, const SDouble3& r, const SDouble3& w,
                       SDouble3& c1, SDouble3& c2)
{
    const SDouble3 d1 = Difference(q, p);
    const SDouble3 d2 = Difference(w, r);
    const SDouble3 e = Difference(p, r);
    const double a = Dot(d1, d1);
    const double f = Dot(d2, d2);
    const double g = Dot(d2, e);
    double s = 0.0;
    double t = 0.0;
    if (a <= 0.0 && f <= 0.0)
    {
        c1 = p;
        c2 = r;
        const SDouble3 d = Difference(c1, c2);
        return Dot(d, d);
    }
    if (a <= 0.0)
    {
        t = std::clamp(g / f, 0.0, 1.0);
    }
    else
    {
        const double c = Dot(d1, e);
        if (f <= 0.0)
        {
            s = std::clamp(-c / a, 0.0, 1.0);
        }
        else
        {
            const double b = Dot(d1, d2);
            const double dDenominator = a * f - b * b;
            s = dDenominator > 0.0 ? std::clamp((b * g - c * f) / dDenominator, 0.0, 1.0) : 0.0;
            t = (b * s + g) / f;
            if (t < 0.0)
            {
                t = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            }
            else if (t > 1.0)
            {
                t = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    c1 = Sum(p, Scaled(d1, s));
    c2 = Sum(r, Scaled(d2, t));
    const SDouble3 d = Difference(c1, c2);
    return Dot(d, d);
}

// The point of triangle abc nearest to the segment from p to q, the square of its distance and the
// barycentric weights u, v of b and c there: where the segment crosses the triangle, its crossing;
// otherwise the nearest of an end's foot on the face (where it falls inside) and the edges' closest points.
double SegmentTriangleClosest(const SDouble3& p, const SDouble3& q, const SDouble3& a, const SDouble3& b,
                              const SDouble3& c, SDouble3& sOn, double& u, double& v)
{
    sOn = a;
    u = 0.0;
    v = 0.0;
    const SDouble3 ab = Difference(b, a);
    const SDouble3 ac = Difference(c, a);
    const SDouble3 n = Cross(ab, ac);
    const double dArea2 = Dot(n, n);
    // The weights of a point of the triangle's plane.
    const auto Weights = [&](const SDouble3& x, double& dU, double& dV)
    {
        if (dArea2 <= 0.0)
        {
            dU = 0.0;
            dV = 0.0;
            return;
        }
        const SDouble3 ax = Difference(x, a);
        dU = Dot(Cross(ax, ac), n) / dArea2;
        dV = Dot(Cross(ab, ax), n) / dArea2;
    };
    double dBest = std::numeric_limits<double>::infinity();
    const auto Offer = [&](const SDouble3& x, const SDouble3& on)
    {
        const SDouble3 d = Difference(x, on);
        const double dSquared = Dot(d, d);
        if (dSquared < dBest)
        {
            dBest = dSquared;
            sOn = on;
        }
    };
    if (dArea2 > 0.0)
    {
        const double dP = Dot(Difference(p, a), n);
        const double dQ = Dot(Difference(q, a), n);
        // The crossing of the plane, where the ends lie on either side of it (or on it).
        if ((dP <= 0.0 && dQ >= 0.0) || (dP >= 0.0 && dQ <= 0.0))
        {
            if (dP != dQ)
            {
                const SDouble3 x = Sum(p, Scaled(Difference(q, p), dP / (dP - dQ)));
                double dU = 0.0;
                double dV = 0.0;
                Weights(x, dU, dV);
                if (dU >= 0.0 && dV >= 0.0 && dU + dV <= 1.0)
                {
                    sOn = x;
                    u = dU;
                    v = dV;
                    return 0.0;
                }
            }
        }
        // Each end's foot on the plane, where it falls inside the triangle.
        for (const SDouble3& x : {p, q})
        {
            const SDouble3 foot = Difference(x, Scaled(n, Dot(Difference(x, a), n) / dArea2));
            double dU = 0.0;
            double dV = 0.0;
            Weights(foot, dU, dV);
            if (dU >= 0.0 && dV >= 0.0 && dU + dV <= 1.0)
                Offer(x, foot);
        }
    }
    const SDouble3 aCorners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
    {
        SDouble3 onSegment{};
        SDouble3 onEdge{};
        SegmentsClosest(p, q, aCorners[k], aCorners[(k + 1) % 3], onSegment, onEdge);
        Offer(onSegment, onEdge);
    }
    Weights(sOn, u, v);
    return dBest;
}

// The hit of the ray on the triangle's plane in double precision: distance and weights of the second and
// third corners (outside the triangle too) and the geometric normal; false where the ray runs within the
// plane or a value is not finite. Every cast's hit is made exact here: it is built into its callers.
bool SolveHit(const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, const OrlVec3& vecOrigin,
              const OrlVec3& vecDirection, double& dDistance, double& dU, double& dV, SDouble3& sNormal)
{
    const SDouble3 sCorner = Double(p0);
    const SDouble3 sEdge1 = Difference(Double(p1), sCorner);
    const SDouble3 sEdge2 = Difference(Double(p2), sCorner);
    const SDouble3 sDirection = Double(vecDirection);
    const SDouble3 sAcross = Cross(sDirection, sEdge2);
    const double dDeterminant = Dot(sEdge1, sAcross);
    if (!(dDeterminant != 0.0) || !std::isfinite(dDeterminant))
        return false;
    const SDouble3 sFromCorner = Difference(Double(vecOrigin), sCorner);
    const SDouble3 sUp = Cross(sFromCorner, sEdge1);
    // Reckoned in locals and written once: the outputs may not alias the corners, but the compiler cannot
    // know that and would read each one back.
    const double dHitU = Dot(sFromCorner, sAcross) / dDeterminant;
    const double dHitV = Dot(sDirection, sUp) / dDeterminant;
    const double dHitDistance = Dot(sEdge2, sUp) / dDeterminant;
    const SDouble3 sHitNormal = Cross(sEdge1, sEdge2);
    dU = dHitU;
    dV = dHitV;
    dDistance = dHitDistance;
    sNormal = sHitNormal;
    // x - x is zero for every finite x and not a number for an infinity or a value that is not a number,
    // so the sum is zero exactly when all six are finite: one test instead of six.
    const double dFinite = ((dHitU - dHitU) + (dHitV - dHitV)) +
                           ((dHitDistance - dHitDistance) + (sHitNormal.x - sHitNormal.x)) +
                           ((sHitNormal.y - sHitNormal.y) + (sHitNormal.z - sHitNormal.z));
    return dFinite == 0.0;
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
// Whether another triangle might meet the ray where it meets its hit's triangle: the hit's weights put it
// within 2^-10 of an edge of its triangle, or it meets the triangle at less than a quarter of the cosine of
// head-on (where the rounding of Embree's edge tests reaches farther from the edge). Elsewhere a ray meets
// a neighbouring triangle of the surface only at another distance.
bool HitMightTie(float fU, float fV, const OrlVec3& vecNormal, const OrlVec3& vecDirection)
{
    constexpr float c_fEdgeBand = 1.0f / 1024.0f;
    constexpr float c_fLeastCosine = 0.25f;
    if (!(std::min(std::min(fU, fV), 1.0f - fU - fV) >= c_fEdgeBand))
        return true;
    const float fDot = vecNormal.Dot(vecDirection);
    return !(fDot * fDot >=
             c_fLeastCosine * c_fLeastCosine * vecNormal.LengthSquared() * vecDirection.LengthSquared());
}

// The triangles near a hit that might tie, met by the ray in double precision (ExactHitInside) within the
// ray's segment: the nearest, the lowest instance, geometry and number of equals.
struct SNearHits
{
    FSceneCorners m_fnCorners = nullptr;
    const void* m_pSource = nullptr;
    OrlVec3 m_vecOrigin;
    OrlVec3 m_vecDirection;
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    bool m_bFound = false;
    SSceneTriangle m_sTriangle;
    float m_fDistance = 0.0f;
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    OrlVec3 m_vecNormal;
};

bool Before(const SSceneTriangle& a, const SSceneTriangle& b)
{
    return std::tie(a.m_uiInstance, a.m_uiGeometry, a.m_uiTriangle) <
           std::tie(b.m_uiInstance, b.m_uiGeometry, b.m_uiTriangle);
}

bool NearHitCallback(RTCPointQueryFunctionArguments* pArguments)
{
    SNearHits& sNear = *static_cast<SNearHits*>(pArguments->userPtr);
    SSceneTriangle sTriangle;
    sTriangle.m_uiInstance =
        pArguments->context->instStackSize > 0 ? pArguments->context->instID[0] : RTC_INVALID_GEOMETRY_ID;
    sTriangle.m_uiGeometry = pArguments->geomID;
    sTriangle.m_uiTriangle = pArguments->primID;
    OrlVec3 aCorners[3];
    float fDistance, fU, fV;
    OrlVec3 vecNormal;
    if (!sNear.m_fnCorners(sNear.m_pSource, sTriangle, aCorners) ||
        !ExactHitInside(aCorners[0], aCorners[1], aCorners[2], sNear.m_vecOrigin, sNear.m_vecDirection,
                        fDistance, fU, fV, vecNormal) ||
        !(fDistance >= sNear.m_fNear && fDistance <= sNear.m_fFar))
        return false;
    if (!sNear.m_bFound || fDistance < sNear.m_fDistance ||
        (fDistance == sNear.m_fDistance && Before(sTriangle, sNear.m_sTriangle)))
    {
        sNear.m_bFound = true;
        sNear.m_sTriangle = sTriangle;
        sNear.m_fDistance = fDistance;
        sNear.m_fU = fU;
        sNear.m_fV = fV;
        sNear.m_vecNormal = vecNormal;
    }
    // The reach stays: every triangle near the hit is met.
    return false;
}
} // namespace

bool ExactSceneHit(RTCScene hScene, FSceneCorners fnCorners, const void* pSource, const OrlVec3& vecOrigin,
                   const OrlVec3& vecDirection, float fNear, float fFar, SSceneTriangle& sTriangle,
                   float& fDistance, float& fU, float& fV, OrlVec3& vecNormal)
{
    OrlVec3 aCorners[3];
    if (!fnCorners(pSource, sTriangle, aCorners))
        return false;
    // ExactHit, in place.
    {
        double dDistance, dU, dV;
        SDouble3 sNormal;
        if (!SolveHit(aCorners[0], aCorners[1], aCorners[2], vecOrigin, vecDirection, dDistance, dU, dV,
                      sNormal))
            return false;
        Round(dDistance, dU, dV, sNormal, fDistance, fU, fV, vecNormal);
    }
    if (!HitMightTie(fU, fV, vecNormal, vecDirection))
        return true;
    SNearHits sNear;
    sNear.m_fnCorners = fnCorners;
    sNear.m_pSource = pSource;
    sNear.m_vecOrigin = vecOrigin;
    sNear.m_vecDirection = vecDirection;
    sNear.m_fNear = fNear;
    sNear.m_fFar = fFar;
    // Every triangle within the rounding of the hit point's reckoning, with room to spare.
    const OrlVec3 vecPoint = vecOrigin + vecDirection * fDistance;
    const auto Largest = [](const OrlVec3& v)
    { return std::max(std::max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z)); };
    const float fReach =
        (Largest(vecOrigin) + Largest(vecPoint) + std::fabs(fDistance) * Largest(vecDirection)) / 65536.0f;
    if (!std::isfinite(fReach))
        return true;
    RTCPointQuery sQuery{};
    sQuery.x = vecPoint.x;
    sQuery.y = vecPoint.y;
    sQuery.z = vecPoint.z;
    sQuery.radius = fReach;
    sQuery.time = 0.0f;
    RTCPointQueryContext sContext;
    rtcInitPointQueryContext(&sContext);
    rtcPointQuery(hScene, &sQuery, &sContext, NearHitCallback, &sNear);
    if (!sNear.m_bFound)
        return true;
    sTriangle = sNear.m_sTriangle;
    fDistance = sNear.m_fDistance;
    fU = sNear.m_fU;
    fV = sNear.m_fV;
    vecNormal = sNear.m_vecNormal;
    return true;
}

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

double SegmentNearestOnTriangle(const OrlVec3& vecFrom, const OrlVec3& vecTo, const OrlVec3& p0,
                                const OrlVec3& p1, const OrlVec3& p2, OrlVec3& vecOn, float& fU, float& fV)
{
    SDouble3 sOn{0.0, 0.0, 0.0};
    double dU = 0.0;
    double dV = 0.0;
    const double dSquared = SegmentTriangleClosest(Double(vecFrom), Double(vecTo), Double(p0), Double(p1),
                                                   Double(p2), sOn, dU, dV);
    vecOn = OrlVec3(static_cast<float>(sOn.x), static_cast<float>(sOn.y), static_cast<float>(sOn.z));
    fU = static_cast<float>(dU);
    fV = static_cast<float>(dV);
    return dSquared;
}
