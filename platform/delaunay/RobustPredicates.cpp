#include "platform/delaunay/RobustPredicates.h"

#include <cmath>
#include <limits>
#include <vector>

namespace delaunator
{
namespace
{
// An expansion is a sum of doubles, kept in increasing magnitude without overlapping bits and without
// zero components, so that its last component carries its sign.
using Expansion = std::vector<double>;

constexpr double c_dEpsilon = std::numeric_limits<double>::epsilon() * 0.5; // 2^-53
constexpr double c_dOrientBound = (3.0 + 16.0 * c_dEpsilon) * c_dEpsilon;
constexpr double c_dInCircleBound = (10.0 + 96.0 * c_dEpsilon) * c_dEpsilon;

// a + b = x + y exactly, x being the rounded sum.
inline void TwoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bVirtual = x - a;
    const double aVirtual = x - bVirtual;
    y = (a - aVirtual) + (b - bVirtual);
}

// a * b = x + y exactly; the fused multiply-add gives the rounding error of the product.
inline void TwoProduct(double a, double b, double& x, double& y)
{
    x = a * b;
    y = std::fma(a, b, -x);
}

// Adds one double to an expansion.
Expansion Grow(const Expansion& e, double b)
{
    Expansion h;
    h.reserve(e.size() + 1);
    double q = b;
    for (const double dComponent : e)
    {
        double dSum = 0.0, dError = 0.0;
        TwoSum(q, dComponent, dSum, dError);
        if (dError != 0.0)
            h.push_back(dError);
        q = dSum;
    }
    if (q != 0.0)
        h.push_back(q);
    return h;
}

Expansion Sum(const Expansion& e, const Expansion& f)
{
    Expansion h = e;
    for (const double dComponent : f)
        h = Grow(h, dComponent);
    return h;
}

Expansion Negate(Expansion e)
{
    for (double& d : e)
        d = -d;
    return e;
}

Expansion Product(const Expansion& e, const Expansion& f)
{
    Expansion h;
    for (const double a : e)
    {
        for (const double b : f)
        {
            double x = 0.0, y = 0.0;
            TwoProduct(a, b, x, y);
            if (y != 0.0)
                h = Grow(h, y);
            if (x != 0.0)
                h = Grow(h, x);
        }
    }
    return h;
}

// a - b as an exact expansion of at most two components.
Expansion Difference(double a, double b)
{
    double x = 0.0, y = 0.0;
    TwoSum(a, -b, x, y);
    Expansion e;
    if (y != 0.0)
        e.push_back(y);
    if (x != 0.0)
        e.push_back(x);
    return e;
}

double Sign(const Expansion& e)
{
    return e.empty() ? 0.0 : e.back();
}

double OrientExact(double ax, double ay, double bx, double by, double cx, double cy)
{
    const Expansion acx = Difference(ax, cx), acy = Difference(ay, cy);
    const Expansion bcx = Difference(bx, cx), bcy = Difference(by, cy);
    return Sign(Sum(Product(acx, bcy), Negate(Product(acy, bcx))));
}

double InCircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const Expansion adx = Difference(ax, dx), ady = Difference(ay, dy);
    const Expansion bdx = Difference(bx, dx), bdy = Difference(by, dy);
    const Expansion cdx = Difference(cx, dx), cdy = Difference(cy, dy);
    const Expansion aLift = Sum(Product(adx, adx), Product(ady, ady));
    const Expansion bLift = Sum(Product(bdx, bdx), Product(bdy, bdy));
    const Expansion cLift = Sum(Product(cdx, cdx), Product(cdy, cdy));
    const Expansion bc = Sum(Product(bdx, cdy), Negate(Product(cdx, bdy)));
    const Expansion ca = Sum(Product(cdx, ady), Negate(Product(adx, cdy)));
    const Expansion ab = Sum(Product(adx, bdy), Negate(Product(bdx, ady)));
    return Sign(Sum(Sum(Product(aLift, bc), Product(bLift, ca)), Product(cLift, ab)));
}
} // namespace

double Orient2d(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double dLeft = (ax - cx) * (by - cy);
    const double dRight = (ay - cy) * (bx - cx);
    const double dDet = dLeft - dRight;
    const double dBound = c_dOrientBound * (std::fabs(dLeft) + std::fabs(dRight));
    if (std::fabs(dDet) > dBound)
        return dDet;
    return OrientExact(ax, ay, bx, by, cx, cy);
}

double InCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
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
    if (std::fabs(dDet) > c_dInCircleBound * dPermanent)
        return dDet;
    return InCircleExact(ax, ay, bx, by, cx, cy, dx, dy);
}
} // namespace delaunator
