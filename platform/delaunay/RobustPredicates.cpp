#include "platform/delaunay/RobustPredicates.h"

#include <cmath>
#include <cstddef>

namespace delaunator
{
namespace
{
// An expansion is a sum of doubles kept in fixed arrays on the stack: components in increasing
// magnitude, without overlapping bits and without zero components (zero itself is the single
// component 0), so that its last component carries its sign. The sizes below are the largest each
// exact determinant can reach, so no step allocates.

// a + b = x + y exactly, x being the rounded sum.
inline void TwoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bVirtual = x - a;
    const double aVirtual = x - bVirtual;
    y = (a - aVirtual) + (b - bVirtual);
}

// a * b = x + y exactly, x being the rounded product.
inline void TwoProduct(double a, double b, double& x, double& y)
{
    x = a * b;
#if defined(__FMA__) || defined(FP_FAST_FMA)
    y = std::fma(a, b, -x);
#else
    // Without a hardware fused multiply-add the library call would dominate: split each factor into
    // two halves of 26 bits whose partial products are exact.
    constexpr double c_dSplitter = 134217729.0; // 2^27 + 1
    const double ac = c_dSplitter * a;
    const double aHigh = ac - (ac - a);
    const double aLow = a - aHigh;
    const double bc = c_dSplitter * b;
    const double bHigh = bc - (bc - b);
    const double bLow = b - bHigh;
    y = ((aHigh * bHigh - x) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
#endif
}

// Appends a component unless it is zero.
inline void Push(double* h, std::size_t& n, double d)
{
    if (d != 0.0)
        h[n++] = d;
}

// Closes an expansion: the running sum q becomes its last component; zero stays one component.
inline std::size_t Close(double* h, std::size_t n, double q)
{
    if (q != 0.0 || n == 0)
        h[n++] = q;
    return n;
}

// h = a - b exactly, one or two components.
std::size_t Difference(double a, double b, double* h)
{
    double x = 0.0, y = 0.0;
    TwoSum(a, -b, x, y);
    std::size_t n = 0;
    Push(h, n, y);
    return Close(h, n, x);
}

// h = e + f: the components of both merged by magnitude and added from the smallest up.
std::size_t Sum(const double* e, std::size_t ne, const double* f, std::size_t nf, double* h)
{
    std::size_t i = 0, j = 0, n = 0;
    auto fnNext = [&]()
    {
        if (j >= nf || (i < ne && std::fabs(e[i]) < std::fabs(f[j])))
            return e[i++];
        return f[j++];
    };
    double q = fnNext();
    while (i < ne || j < nf)
    {
        double x = 0.0, y = 0.0;
        TwoSum(q, fnNext(), x, y);
        Push(h, n, y);
        q = x;
    }
    return Close(h, n, q);
}

// h = e * b.
std::size_t Scale(const double* e, std::size_t ne, double b, double* h)
{
    std::size_t n = 0;
    double q = 0.0, y = 0.0;
    TwoProduct(e[0], b, q, y);
    Push(h, n, y);
    for (std::size_t i = 1; i < ne; ++i)
    {
        double p = 0.0, pLow = 0.0, s = 0.0;
        TwoProduct(e[i], b, p, pLow);
        TwoSum(q, pLow, s, y);
        Push(h, n, y);
        TwoSum(p, s, q, y);
        Push(h, n, y);
    }
    return Close(h, n, q);
}

// h = e * f for short f; h and the scratch need room for 2 * ne * nf components each.
std::size_t Product(const double* e, std::size_t ne, const double* f, std::size_t nf, double* h,
                    double* pScratch)
{
    if (nf > ne)
        return Product(f, nf, e, ne, h, pScratch);
    std::size_t n = Scale(e, ne, f[0], h);
    for (std::size_t k = 1; k < nf; ++k)
    {
        // Scale into the back half of the scratch, then add the two into its front and copy back.
        double* pTerm = pScratch + 2 * ne * nf;
        const std::size_t nTerm = Scale(e, ne, f[k], pTerm);
        n = Sum(h, n, pTerm, nTerm, pScratch);
        for (std::size_t c = 0; c < n; ++c)
            h[c] = pScratch[c];
    }
    return n;
}

inline std::size_t Negate(double* h, std::size_t n)
{
    for (std::size_t c = 0; c < n; ++c)
        h[c] = -h[c];
    return n;
}

// e * f - g * k for expansions of at most two components each (at most 16 components).
std::size_t CrossDifference(const double* e, std::size_t ne, const double* f, std::size_t nf, const double* g,
                            std::size_t ng, const double* k, std::size_t nk, double* h)
{
    double adLeft[8], adRight[8], adScratch[16];
    const std::size_t nLeft = Product(e, ne, f, nf, adLeft, adScratch);
    const std::size_t nRight = Negate(adRight, Product(g, ng, k, nk, adRight, adScratch));
    return Sum(adLeft, nLeft, adRight, nRight, h);
}

// The squared length of (x, y), at most 16 components.
std::size_t Lift(const double* x, std::size_t nx, const double* y, std::size_t ny, double* h)
{
    double adX[8], adY[8], adScratch[16];
    const std::size_t nX = Product(x, nx, x, nx, adX, adScratch);
    const std::size_t nY = Product(y, ny, y, ny, adY, adScratch);
    return Sum(adX, nX, adY, nY, h);
}

} // namespace

namespace detail
{
double Orient2dExact(double ax, double ay, double bx, double by, double cx, double cy)
{
    double acx[2], acy[2], bcx[2], bcy[2], adDet[16];
    const std::size_t nAcx = Difference(ax, cx, acx), nAcy = Difference(ay, cy, acy);
    const std::size_t nBcx = Difference(bx, cx, bcx), nBcy = Difference(by, cy, bcy);
    const std::size_t n = CrossDifference(acx, nAcx, bcy, nBcy, acy, nAcy, bcx, nBcx, adDet);
    return adDet[n - 1];
}

double InCircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    double adx[2], ady[2], bdx[2], bdy[2], cdx[2], cdy[2];
    const std::size_t nAdx = Difference(ax, dx, adx), nAdy = Difference(ay, dy, ady);
    const std::size_t nBdx = Difference(bx, dx, bdx), nBdy = Difference(by, dy, bdy);
    const std::size_t nCdx = Difference(cx, dx, cdx), nCdy = Difference(cy, dy, cdy);

    double adBc[16], adCa[16], adAb[16];
    const std::size_t nBc = CrossDifference(bdx, nBdx, cdy, nCdy, cdx, nCdx, bdy, nBdy, adBc);
    const std::size_t nCa = CrossDifference(cdx, nCdx, ady, nAdy, adx, nAdx, cdy, nCdy, adCa);
    const std::size_t nAb = CrossDifference(adx, nAdx, bdy, nBdy, bdx, nBdx, ady, nAdy, adAb);

    double adLift[16], adScratch[1024];
    double adA[512], adB[512], adAB[1024], adDet[1536];
    std::size_t nLift = Lift(adx, nAdx, ady, nAdy, adLift);
    const std::size_t nA = Product(adLift, nLift, adBc, nBc, adA, adScratch);
    nLift = Lift(bdx, nBdx, bdy, nBdy, adLift);
    const std::size_t nB = Product(adLift, nLift, adCa, nCa, adB, adScratch);
    const std::size_t nAB = Sum(adA, nA, adB, nB, adAB);
    nLift = Lift(cdx, nCdx, cdy, nCdy, adLift);
    const std::size_t nC = Product(adLift, nLift, adAb, nAb, adA, adScratch);
    const std::size_t n = Sum(adAB, nAB, adA, nC, adDet);
    return adDet[n - 1];
}
} // namespace detail
} // namespace delaunator
