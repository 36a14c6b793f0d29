#pragma once
// Robust planar predicates: the orientation of three points and the in-circle test of four. Each is
// first evaluated in plain double arithmetic with a forward error bound; when the result is too close
// to zero to trust, it is evaluated again exactly in floating-point expansion arithmetic, so the sign
// is always that of the exact determinant of the given coordinates.

#include <cmath>
#include <limits>

namespace delaunator
{
namespace detail
{
// The exact evaluations, for results too close to zero to trust in plain arithmetic.
double Orient2dExact(double ax, double ay, double bx, double by, double cx, double cy);
double InCircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

constexpr double c_dEpsilon = std::numeric_limits<double>::epsilon() * 0.5; // 2^-53
constexpr double c_dOrientBound = (3.0 + 16.0 * c_dEpsilon) * c_dEpsilon;
constexpr double c_dInCircleBound = (10.0 + 96.0 * c_dEpsilon) * c_dEpsilon;
} // namespace detail

// Twice the signed area of the triangle a, b, c: positive when a, b, c run counter-clockwise with y
// up, negative when they run clockwise, zero when they are collinear. Only the sign is exact.
// The plain evaluation is inline: it decides almost every call of a triangulation.
inline double Orient2d(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double dLeft = (ax - cx) * (by - cy);
    const double dRight = (ay - cy) * (bx - cx);
    const double dDet = dLeft - dRight;
    const double dBound = detail::c_dOrientBound * (std::fabs(dLeft) + std::fabs(dRight));
    if (std::fabs(dDet) > dBound)
        return dDet;
    return detail::Orient2dExact(ax, ay, bx, by, cx, cy);
}

// Positive when d lies inside the circle through a, b and c, which must run counter-clockwise (y up);
// negative outside, zero on the circle. For a clockwise a, b, c the sign is reversed. Only the sign is
// exact.
inline double InCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const double adx = ax - dx, ady = ay - dy;
    const double bdx = bx - dx, bdy = by - dy;
    const double cdx = cx - dx, cdy = cy - dy;
    const double aLift = adx * adx + ady * ady;
    const double bLift = bdx * bdx + bdy * bdy;
    const double cLift = cdx * cdx + cdy * cdy;
    const double bcdet = bdx * cdy - cdx * bdy;
    const double cadet = cdx * ady - adx * cdy;
    const double abdet = adx * bdy - bdx * ady;
    const double dDet = aLift * bcdet + bLift * cadet + cLift * abdet;
    const double dPermanent = aLift * (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) +
                              bLift * (std::fabs(cdx * ady) + std::fabs(adx * cdy)) +
                              cLift * (std::fabs(adx * bdy) + std::fabs(bdx * ady));
    if (std::fabs(dDet) > detail::c_dInCircleBound * dPermanent)
        return dDet;
    return detail::InCircleExact(ax, ay, bx, by, cx, cy, dx, dy);
}
} // namespace delaunator
