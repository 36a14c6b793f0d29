#include "scene/EmbreeRay.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>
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

// The tie of a hit made exact (its rounded values in fDistance, fU, fV and vecNormal) settled among the
// triangles near its point (ExactSceneHit's last step): the values stay where no nearer or lower triangle
// meets the ray there. Built into ExactSceneHit, whose single rays stay as they were; the packets' lanes call
// it through SettleLaneTie.
__attribute__((always_inline)) inline void SettleTie(RTCScene hScene, FSceneCorners fnCorners,
                                                     const void* pSource, const OrlVec3& vecOrigin,
                                                     const OrlVec3& vecDirection, float fNear, float fFar,
                                                     SSceneTriangle& sTriangle, float& fDistance, float& fU,
                                                     float& fV, OrlVec3& vecNormal)
{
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
        return;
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
        return;
    sTriangle = sNear.m_sTriangle;
    fDistance = sNear.m_fDistance;
    fU = sNear.m_fU;
    fV = sNear.m_fV;
    vecNormal = sNear.m_vecNormal;
}

// SettleTie for a lane of a packet, out of line.
__attribute__((noinline)) void SettleLaneTie(RTCScene hScene, const void* pSource, const OrlVec3& vecOrigin,
                                             const OrlVec3& vecDirection, float fNear, float fFar,
                                             SSceneTriangle& sTriangle, float& fDistance, float& fU,
                                             float& fV, OrlVec3& vecNormal);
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
    if (HitMightTie(fU, fV, vecNormal, vecDirection))
        SettleTie(hScene, fnCorners, pSource, vecOrigin, vecDirection, fNear, fFar, sTriangle, fDistance, fU,
                  fV, vecNormal);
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

bool ListedSceneCorners(const void* pSource, const SSceneTriangle& sTriangle, OrlVec3* pCorners)
{
    const OrlVec3* pFrom =
        static_cast<const OrlVec3*>(pSource) + static_cast<std::size_t>(sTriangle.m_uiTriangle) * 3;
    pCorners[0] = pFrom[0];
    pCorners[1] = pFrom[1];
    pCorners[2] = pFrom[2];
    return true;
}

namespace
{
void SettleLaneTie(RTCScene hScene, const void* pSource, const OrlVec3& vecOrigin,
                   const OrlVec3& vecDirection, float fNear, float fFar, SSceneTriangle& sTriangle,
                   float& fDistance, float& fU, float& fV, OrlVec3& vecNormal)
{
    SettleTie(hScene, ListedSceneCorners, pSource, vecOrigin, vecDirection, fNear, fFar, sTriangle, fDistance,
              fU, fV, vecNormal);
}
} // namespace

namespace
{
static_assert(sizeof(OrlVec3) == 3 * sizeof(float) && offsetof(OrlVec3, x) == 0 &&
                  offsetof(OrlVec3, y) == 4 && offsetof(OrlVec3, z) == 8,
              "a triangle's three corners are nine floats in a row");

// fnStep(vecOrigin, vecDirection, sTriangle, vecNormal) on lane nLane's ray, triangle and normal, with its
// distance and weights in place; the triangle and normal written back.
template <class FStep>
void StepOfLane(const SPacketLanes& s, int nLane, FStep fnStep)
{
    SSceneTriangle sTriangle;
    sTriangle.m_uiTriangle = s.m_pTriangle[nLane];
    OrlVec3 vecNormal(s.m_pNormalX[nLane], s.m_pNormalY[nLane], s.m_pNormalZ[nLane]);
    fnStep(OrlVec3(s.m_pOriginX[nLane], s.m_pOriginY[nLane], s.m_pOriginZ[nLane]),
           OrlVec3(s.m_pDirectionX[nLane], s.m_pDirectionY[nLane], s.m_pDirectionZ[nLane]), sTriangle,
           vecNormal);
    s.m_pTriangle[nLane] = sTriangle.m_uiTriangle;
    s.m_pNormalX[nLane] = vecNormal.x;
    s.m_pNormalY[nLane] = vecNormal.y;
    s.m_pNormalZ[nLane] = vecNormal.z;
}

// ExactSceneHit for lane nLane of the packet.
void ExactLane(RTCScene hScene, const OrlVec3* pCorners, const SPacketLanes& s, int nLane)
{
    StepOfLane(s, nLane,
               [&](const OrlVec3& vecOrigin, const OrlVec3& vecDirection, SSceneTriangle& sTriangle,
                   OrlVec3& vecNormal)
               {
                   ExactSceneHit(hScene, ListedSceneCorners, pCorners, vecOrigin, vecDirection,
                                 s.m_pNear[nLane], s.m_pFar[nLane], sTriangle, s.m_pDistance[nLane],
                                 s.m_pU[nLane], s.m_pV[nLane], vecNormal);
               });
}

// The four-lane forms' steps: a float widened, and the sums and products of SDouble3's Dot and Cross.
#define DV_AVX2 __attribute__((target("avx2"), always_inline)) inline
DV_AVX2 __m256d Wide(__m128 v)
{
    return _mm256_cvtps_pd(v);
}
DV_AVX2 __m256d Sub(__m256d a, __m256d b)
{
    return _mm256_sub_pd(a, b);
}
DV_AVX2 __m256d Mul(__m256d a, __m256d b)
{
    return _mm256_mul_pd(a, b);
}
DV_AVX2 __m256d Dot3(__m256d ax, __m256d ay, __m256d az, __m256d bx, __m256d by, __m256d bz)
{
    return _mm256_add_pd(_mm256_add_pd(Mul(ax, bx), Mul(ay, by)), Mul(az, bz));
}
// std::clamp(x, 0, 1): x < 0 ? 0 : (1 < x ? 1 : x).
DV_AVX2 __m256d ClampUnit(__m256d x)
{
    const __m256d dHigh =
        _mm256_blendv_pd(x, _mm256_set1_pd(1.0), _mm256_cmp_pd(_mm256_set1_pd(1.0), x, _CMP_LT_OQ));
    return _mm256_blendv_pd(dHigh, _mm256_setzero_pd(), _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ));
}
// std::min(a, b): b < a ? b : a.
DV_AVX2 __m128 MinOf(__m128 a, __m128 b)
{
    return _mm_blendv_ps(a, b, _mm_cmplt_ps(b, a));
}
DV_AVX2 __m128 Dot3f(__m128 ax, __m128 ay, __m128 az, __m128 bx, __m128 by, __m128 bz)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, bx), _mm_mul_ps(ay, by)), _mm_mul_ps(az, bz));
}
#undef DV_AVX2

// ExactLane for the four lanes from nFirst, side by side: SolveHit, Round and HitMightTie with each lane's
// operations the ones they make, in the same order (no fused multiply-add: separate products and sums round
// as the one-lane forms do); a lane that might tie is settled alone. A lane without a hit reads the corners
// of one that has and writes nothing.
__attribute__((target("avx2"))) void ExactFourAvx2(RTCScene hScene, const OrlVec3* pCorners,
                                                   const SPacketLanes& s, const int* aiHit, int nFirst)
{
    int nAny = -1;
    for (int l = 3; l >= 0; --l)
        if (aiHit[nFirst + l] != 0)
            nAny = l;
    if (nAny < 0)
        return;
    const float* apTriangle[4];
    for (int l = 0; l < 4; ++l)
    {
        const unsigned int uiTriangle = s.m_pTriangle[nFirst + (aiHit[nFirst + l] != 0 ? l : nAny)];
        apTriangle[l] = &pCorners[static_cast<std::size_t>(uiTriangle) * 3].x;
    }
    // The nine corner coordinates of the four triangles, a register each.
    __m128 p0x = _mm_loadu_ps(apTriangle[0]);
    __m128 p0y = _mm_loadu_ps(apTriangle[1]);
    __m128 p0z = _mm_loadu_ps(apTriangle[2]);
    __m128 p1x = _mm_loadu_ps(apTriangle[3]);
    _MM_TRANSPOSE4_PS(p0x, p0y, p0z, p1x);
    __m128 p1y = _mm_loadu_ps(apTriangle[0] + 4);
    __m128 p1z = _mm_loadu_ps(apTriangle[1] + 4);
    __m128 p2x = _mm_loadu_ps(apTriangle[2] + 4);
    __m128 p2y = _mm_loadu_ps(apTriangle[3] + 4);
    _MM_TRANSPOSE4_PS(p1y, p1z, p2x, p2y);
    const __m128 p2z = _mm_setr_ps(apTriangle[0][8], apTriangle[1][8], apTriangle[2][8], apTriangle[3][8]);

    // SolveHit.
    const __m256d cx = Wide(p0x), cy = Wide(p0y), cz = Wide(p0z);
    const __m256d e1x = Sub(Wide(p1x), cx), e1y = Sub(Wide(p1y), cy), e1z = Sub(Wide(p1z), cz);
    const __m256d e2x = Sub(Wide(p2x), cx), e2y = Sub(Wide(p2y), cy), e2z = Sub(Wide(p2z), cz);
    const __m128 vDirX = _mm_loadu_ps(s.m_pDirectionX + nFirst);
    const __m128 vDirY = _mm_loadu_ps(s.m_pDirectionY + nFirst);
    const __m128 vDirZ = _mm_loadu_ps(s.m_pDirectionZ + nFirst);
    const __m256d dx = Wide(vDirX), dy = Wide(vDirY), dz = Wide(vDirZ);
    const __m256d ax = Sub(Mul(dy, e2z), Mul(dz, e2y));
    const __m256d ay = Sub(Mul(dz, e2x), Mul(dx, e2z));
    const __m256d az = Sub(Mul(dx, e2y), Mul(dy, e2x));
    const __m256d dDeterminant = Dot3(e1x, e1y, e1z, ax, ay, az);
    const __m256d fx = Sub(Wide(_mm_loadu_ps(s.m_pOriginX + nFirst)), cx);
    const __m256d fy = Sub(Wide(_mm_loadu_ps(s.m_pOriginY + nFirst)), cy);
    const __m256d fz = Sub(Wide(_mm_loadu_ps(s.m_pOriginZ + nFirst)), cz);
    const __m256d ux = Sub(Mul(fy, e1z), Mul(fz, e1y));
    const __m256d uy = Sub(Mul(fz, e1x), Mul(fx, e1z));
    const __m256d uz = Sub(Mul(fx, e1y), Mul(fy, e1x));
    const __m256d dU = _mm256_div_pd(Dot3(fx, fy, fz, ax, ay, az), dDeterminant);
    const __m256d dV = _mm256_div_pd(Dot3(dx, dy, dz, ux, uy, uz), dDeterminant);
    const __m256d dT = _mm256_div_pd(Dot3(e2x, e2y, e2z, ux, uy, uz), dDeterminant);
    const __m256d nx = Sub(Mul(e1y, e2z), Mul(e1z, e2y));
    const __m256d ny = Sub(Mul(e1z, e2x), Mul(e1x, e2z));
    const __m256d nz = Sub(Mul(e1x, e2y), Mul(e1y, e2x));
    const __m256d dFinite = _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(Sub(dU, dU), Sub(dV, dV)), _mm256_add_pd(Sub(dT, dT), Sub(nx, nx))),
        _mm256_add_pd(Sub(ny, ny), Sub(nz, nz)));
    const __m256d dZero = _mm256_setzero_pd();
    const __m256d dAbs = _mm256_andnot_pd(_mm256_set1_pd(-0.0), dDeterminant);
    const __m256d dSolved = _mm256_and_pd(
        _mm256_and_pd(
            _mm256_cmp_pd(dDeterminant, dZero, _CMP_NEQ_OQ),
            _mm256_cmp_pd(dAbs, _mm256_set1_pd(std::numeric_limits<double>::infinity()), _CMP_LT_OQ)),
        _mm256_cmp_pd(dFinite, dZero, _CMP_EQ_OQ));
    const int iSolved = _mm256_movemask_pd(dSolved);

    // Round.
    const __m128 vDistance = _mm256_cvtpd_ps(dT);
    const __m128 vU = _mm256_cvtpd_ps(ClampUnit(dU));
    const __m128 vV = _mm256_cvtpd_ps(ClampUnit(dV));
    const __m128 vNx = _mm256_cvtpd_ps(nx);
    const __m128 vNy = _mm256_cvtpd_ps(ny);
    const __m128 vNz = _mm256_cvtpd_ps(nz);

    // HitMightTie.
    const __m128 vFirst = _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(1.0f), vU), vV);
    const __m128 vLeast = MinOf(MinOf(vU, vV), vFirst);
    const __m128 vNearEdge = _mm_cmp_ps(vLeast, _mm_set1_ps(1.0f / 1024.0f), _CMP_NGE_UQ);
    const __m128 vDot = Dot3f(vNx, vNy, vNz, vDirX, vDirY, vDirZ);
    const __m128 vBound =
        _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.25f * 0.25f), Dot3f(vNx, vNy, vNz, vNx, vNy, vNz)),
                   Dot3f(vDirX, vDirY, vDirZ, vDirX, vDirY, vDirZ));
    const __m128 vGrazing = _mm_cmp_ps(_mm_mul_ps(vDot, vDot), vBound, _CMP_NGE_UQ);
    const int iTie = _mm_movemask_ps(_mm_or_ps(vNearEdge, vGrazing));

    alignas(16) float afDistance[4], afU[4], afV[4], afNx[4], afNy[4], afNz[4];
    _mm_store_ps(afDistance, vDistance);
    _mm_store_ps(afU, vU);
    _mm_store_ps(afV, vV);
    _mm_store_ps(afNx, vNx);
    _mm_store_ps(afNy, vNy);
    _mm_store_ps(afNz, vNz);
    for (int l = 0; l < 4; ++l)
    {
        const int nLane = nFirst + l;
        if (aiHit[nLane] == 0 || (iSolved & (1 << l)) == 0)
            continue;
        s.m_pDistance[nLane] = afDistance[l];
        s.m_pU[nLane] = afU[l];
        s.m_pV[nLane] = afV[l];
        s.m_pNormalX[nLane] = afNx[l];
        s.m_pNormalY[nLane] = afNy[l];
        s.m_pNormalZ[nLane] = afNz[l];
        if ((iTie & (1 << l)) == 0)
            continue;
        StepOfLane(s, nLane,
                   [&](const OrlVec3& vecOrigin, const OrlVec3& vecDirection, SSceneTriangle& sTriangle,
                       OrlVec3& vecNormal)
                   {
                       SettleLaneTie(hScene, pCorners, vecOrigin, vecDirection, s.m_pNear[nLane],
                                     s.m_pFar[nLane], sTriangle, s.m_pDistance[nLane], s.m_pU[nLane],
                                     s.m_pV[nLane], vecNormal);
                   });
    }
}

// Whether the processor runs the four-lane form (asked of the processor model the runtime reads at start).
bool HasAvx2()
{
    return __builtin_cpu_supports("avx2") != 0;
}
} // namespace

void ExactPacketHitsOneByOne(RTCScene hScene, const OrlVec3* pCorners, int nLanes, const int* aiHit,
                             const SPacketLanes& sLanes)
{
    for (int nLane = 0; nLane < nLanes; ++nLane)
        if (aiHit[nLane] != 0)
            ExactLane(hScene, pCorners, sLanes, nLane);
}

void ExactPacketHits(RTCScene hScene, const OrlVec3* pCorners, int nLanes, const int* aiHit,
                     const SPacketLanes& sLanes)
{
    if (!HasAvx2())
    {
        ExactPacketHitsOneByOne(hScene, pCorners, nLanes, aiHit, sLanes);
        return;
    }
    for (int nFirst = 0; nFirst < nLanes; nFirst += 4)
        ExactFourAvx2(hScene, pCorners, sLanes, aiHit, nFirst);
}
