#include "platform/delaunay/Delaunator.h"

#include "platform/delaunay/RobustPredicates.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace delaunator
{
namespace
{
double SquaredDistance(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

[[noreturn]] void ThrowUnlinked(std::size_t uiPoint)
{
    throw std::invalid_argument("Delaunay triangulation: point " + std::to_string(uiPoint) +
                                " cannot be linked into the mesh");
}

// Circumcentre of a, b, c relative to a; both components infinite or NaN for collinear points.
void CircumOffset(double ax, double ay, double bx, double by, double cx, double cy, double& x, double& y)
{
    const double dx = bx - ax, dy = by - ay;
    const double ex = cx - ax, ey = cy - ay;
    const double bl = dx * dx + dy * dy;
    const double cl = ex * ex + ey * ey;
    const double d = 0.5 / (dx * ey - dy * ex);
    x = (ey * bl - dy * cl) * d;
    y = (dx * cl - ex * bl) * d;
}

// The incremental construction; it fills the two result arrays of a Delaunator.
class CBuilder
{
public:
    CBuilder(const std::vector<double>& vCoords, std::vector<std::size_t>& vTriangles,
             std::vector<std::size_t>& vHalfedges)
        : m_vCoords(vCoords), triangles(vTriangles), halfedges(vHalfedges)
    {
    }

    void Run();

private:
    struct SLocation
    {
        bool bOutside = false;
        std::size_t uiEdge =
            INVALID_INDEX; // visible hull half-edge, or the triangle's edge holding the point
        std::size_t uiTriangle = INVALID_INDEX;
        bool bOnEdge = false;
        bool bDuplicate = false; // the point coincides with a corner of the triangle
    };

    std::size_t AddTriangle(std::size_t a, std::size_t b, std::size_t c);
    void Link(std::size_t a, std::size_t b);
    double Orient(std::size_t a, std::size_t b, std::size_t c) const;
    SLocation Locate(std::size_t uiPoint, std::size_t uiStartTriangle) const;
    void InsertOutside(std::size_t uiPoint, std::size_t uiVisibleEdge);
    void InsertInside(std::size_t uiPoint, std::size_t uiTriangle);
    void InsertOnEdge(std::size_t uiPoint, std::size_t uiEdge);
    void Legalize(std::size_t uiEdge);
    void SetHullEdge(std::size_t uiFrom, std::size_t uiTo, std::size_t uiEdge);
    std::size_t HashKey(std::size_t uiPoint) const;
    std::size_t StartTriangle(std::size_t uiPoint) const;

    const std::vector<double>& m_vCoords;
    // The points in insertion order: their coordinates, and each one's index in the input.
    std::vector<double> m_vLocal;
    const double* m_pXY = nullptr;
    std::vector<std::size_t> m_vOriginal;
    std::vector<std::size_t>& triangles;
    std::vector<std::size_t>& halfedges;
    double m_dCenterX = 0.0;
    double m_dCenterY = 0.0;
    // The convex hull as a cycle of points: next and previous point along it, and the hull half-edge
    // that starts at a point (INVALID_INDEX for points not on the hull).
    std::vector<std::size_t> m_vHullNext;
    std::vector<std::size_t> m_vHullPrev;
    std::vector<std::size_t> m_vHullEdge;
    // Hull points by the angle of their direction from the centre, to start each walk near its target.
    std::vector<std::size_t> m_vHullHash;
    std::vector<std::size_t> m_vLegalizeStack;
};
} // namespace

Delaunator::Delaunator(const std::vector<double>& coords)
{
    CBuilder(coords, triangles, halfedges).Run();
}

void CBuilder::Run()
{
    const std::vector<double>& coords = m_vCoords;
    m_pXY = coords.data(); // input numbering until the insertion order is known
    if (coords.size() % 2 != 0)
        throw std::invalid_argument("Delaunay triangulation: the coordinate list has an odd length");
    const std::size_t n = coords.size() / 2;
    for (const double d : coords)
    {
        if (!std::isfinite(d))
            throw std::invalid_argument("Delaunay triangulation: a coordinate is not a finite number");
    }
    if (n < 3)
        throw std::invalid_argument("Delaunay triangulation: fewer than three points");

    // Exact duplicates: only the first point of each position is triangulated. Every choice below
    // takes the lowest index among equals, which is the first of its position, and a later duplicate
    // is found where the walk ends at its twin (see Locate), so no sort by position is needed.
    auto fnSame = [&](std::size_t i, std::size_t j)
    { return coords[2 * i] == coords[2 * j] && coords[2 * i + 1] == coords[2 * j + 1]; };

    // Seed triangle: the point nearest the middle of the bounds, its nearest neighbour, and the point
    // that makes the smallest circumcircle with the two.
    double dMinX = coords[0], dMaxX = dMinX;
    double dMinY = coords[1], dMaxY = dMinY;
    for (std::size_t i = 0; i < n; ++i)
    {
        dMinX = std::min(dMinX, coords[2 * i]);
        dMaxX = std::max(dMaxX, coords[2 * i]);
        dMinY = std::min(dMinY, coords[2 * i + 1]);
        dMaxY = std::max(dMaxY, coords[2 * i + 1]);
    }
    const double dMidX = 0.5 * (dMinX + dMaxX), dMidY = 0.5 * (dMinY + dMaxY);
    auto fnNearest = [&](double x, double y, std::size_t uiSkip)
    {
        std::size_t uiBest = INVALID_INDEX;
        double dBest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < n; ++i)
        {
            if (uiSkip != INVALID_INDEX && fnSame(i, uiSkip))
                continue;
            const double d = SquaredDistance(x, y, coords[2 * i], coords[2 * i + 1]);
            if (uiBest == INVALID_INDEX || d < dBest)
            {
                uiBest = i;
                dBest = d;
            }
        }
        return uiBest;
    };
    const std::size_t i0 = fnNearest(dMidX, dMidY, INVALID_INDEX);
    std::size_t i1 = fnNearest(coords[2 * i0], coords[2 * i0 + 1], i0);
    if (i1 == INVALID_INDEX)
        throw std::invalid_argument("Delaunay triangulation: fewer than three distinct points");
    std::size_t i2 = INVALID_INDEX;
    double dBestRadius = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i)
    {
        if (i == i0 || i == i1 || Orient(i0, i1, i) == 0.0)
            continue;
        double x = 0.0, y = 0.0;
        CircumOffset(coords[2 * i0], coords[2 * i0 + 1], coords[2 * i1], coords[2 * i1 + 1], coords[2 * i],
                     coords[2 * i + 1], x, y);
        const double r = x * x + y * y;
        if (i2 == INVALID_INDEX || r < dBestRadius)
        {
            i2 = i;
            dBestRadius = std::isfinite(r) ? r : std::numeric_limits<double>::infinity();
        }
    }
    if (i2 == INVALID_INDEX)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            if (!fnSame(i, i0) && !fnSame(i, i1))
                throw std::invalid_argument("Delaunay triangulation: all points lie on one line");
        }
        throw std::invalid_argument("Delaunay triangulation: fewer than three distinct points");
    }
    if (Orient(i0, i1, i2) > 0.0)
        std::swap(i1, i2); // triangles run clockwise (y up)

    double dOffX = 0.0, dOffY = 0.0;
    CircumOffset(coords[2 * i0], coords[2 * i0 + 1], coords[2 * i1], coords[2 * i1 + 1], coords[2 * i2],
                 coords[2 * i2 + 1], dOffX, dOffY);
    m_dCenterX = coords[2 * i0] + dOffX;
    m_dCenterY = coords[2 * i0 + 1] + dOffY;
    if (!std::isfinite(m_dCenterX) || !std::isfinite(m_dCenterY))
    {
        m_dCenterX = (coords[2 * i0] + coords[2 * i1] + coords[2 * i2]) / 3.0;
        m_dCenterY = (coords[2 * i0 + 1] + coords[2 * i1 + 1] + coords[2 * i2 + 1]) / 3.0;
    }

    // Insertion order: by distance from the centre, then by index.
    std::vector<std::pair<double, std::size_t>> vByDistance;
    vByDistance.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        if (i == i0 || i == i1 || i == i2)
            continue;
        vByDistance.emplace_back(SquaredDistance(coords[2 * i], coords[2 * i + 1], m_dCenterX, m_dCenterY),
                                 i);
    }
    std::sort(vByDistance.begin(), vByDistance.end());

    // From here on the points are numbered in insertion order, with their coordinates copied in that
    // order: the points a flip or a walk reads were inserted close together, so they share cache lines.
    // No decision depends on the numbers themselves, and the triangles are renumbered at the end.
    m_vOriginal.clear();
    m_vOriginal.reserve(n);
    m_vOriginal.insert(m_vOriginal.end(), {i0, i1, i2});
    for (const auto& sEntry : vByDistance)
        m_vOriginal.push_back(sEntry.second);
    std::vector<std::pair<double, std::size_t>>().swap(vByDistance);
    m_vLocal.resize(2 * n);
    for (std::size_t k = 0; k < n; ++k)
    {
        m_vLocal[2 * k] = coords[2 * m_vOriginal[k]];
        m_vLocal[2 * k + 1] = coords[2 * m_vOriginal[k] + 1];
    }
    m_pXY = m_vLocal.data();

    const std::size_t uiMaxTriangles = 2 * n;
    triangles.reserve(uiMaxTriangles * 3);
    halfedges.reserve(uiMaxTriangles * 3);
    m_vHullNext.assign(n, INVALID_INDEX);
    m_vHullPrev.assign(n, INVALID_INDEX);
    m_vHullEdge.assign(n, INVALID_INDEX);
    m_vHullHash.assign(std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(std::sqrt(double(n))))),
                       INVALID_INDEX);

    AddTriangle(0, 1, 2);
    SetHullEdge(0, 1, 0);
    SetHullEdge(1, 2, 1);
    SetHullEdge(2, 0, 2);
    m_vHullHash[HashKey(0)] = 0;
    m_vHullHash[HashKey(1)] = 1;
    m_vHullHash[HashKey(2)] = 2;

    for (std::size_t p = 3; p < n; ++p)
    {
        const SLocation sWhere = Locate(p, StartTriangle(p));
        if (sWhere.bDuplicate)
            continue;
        if (sWhere.bOutside)
            InsertOutside(p, sWhere.uiEdge);
        else if (sWhere.bOnEdge)
            InsertOnEdge(p, sWhere.uiEdge);
        else
            InsertInside(p, sWhere.uiTriangle);
    }
    for (std::size_t& uiPoint : triangles)
        uiPoint = m_vOriginal[uiPoint];
}

std::size_t CBuilder::AddTriangle(std::size_t a, std::size_t b, std::size_t c)
{
    const std::size_t t = triangles.size();
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
    halfedges.push_back(INVALID_INDEX);
    halfedges.push_back(INVALID_INDEX);
    halfedges.push_back(INVALID_INDEX);
    return t;
}

void CBuilder::Link(std::size_t a, std::size_t b)
{
    halfedges[a] = b;
    if (b != INVALID_INDEX)
        halfedges[b] = a;
}

double CBuilder::Orient(std::size_t a, std::size_t b, std::size_t c) const
{
    return Orient2d(m_pXY[2 * a], m_pXY[2 * a + 1], m_pXY[2 * b], m_pXY[2 * b + 1], m_pXY[2 * c],
                    m_pXY[2 * c + 1]);
}

void CBuilder::SetHullEdge(std::size_t uiFrom, std::size_t uiTo, std::size_t uiEdge)
{
    m_vHullNext[uiFrom] = uiTo;
    m_vHullPrev[uiTo] = uiFrom;
    m_vHullEdge[uiFrom] = uiEdge;
}

std::size_t CBuilder::HashKey(std::size_t uiPoint) const
{
    const double dx = m_pXY[2 * uiPoint] - m_dCenterX;
    const double dy = m_pXY[2 * uiPoint + 1] - m_dCenterY;
    const double dSum = std::fabs(dx) + std::fabs(dy);
    if (!(dSum > 0.0))
        return 0;
    // A monotone stand-in for the angle, from 0 to 1 around the centre.
    const double p = dx / dSum;
    const double dAngle = (dy > 0.0 ? 3.0 - p : 1.0 + p) / 4.0;
    const std::size_t uiSize = m_vHullHash.size();
    // The product is not negative, so truncation is the floor.
    const auto uiKey = static_cast<std::size_t>(dAngle * static_cast<double>(uiSize));
    return uiKey < uiSize ? uiKey : uiKey - uiSize;
}

std::size_t CBuilder::StartTriangle(std::size_t uiPoint) const
{
    const std::size_t uiSize = m_vHullHash.size();
    std::size_t uiKey = HashKey(uiPoint);
    for (std::size_t j = 0; j < uiSize; ++j)
    {
        const std::size_t v = m_vHullHash[uiKey];
        if (v != INVALID_INDEX && m_vHullEdge[v] != INVALID_INDEX)
            return m_vHullEdge[v] / 3;
        if (++uiKey == uiSize)
            uiKey = 0;
    }
    return triangles.size() / 3 - 1;
}

CBuilder::SLocation CBuilder::Locate(std::size_t uiPoint, std::size_t uiStartTriangle) const
{
    // A walk towards the point: leave each triangle through an edge that has the point on its far
    // side. In a Delaunay triangulation such a walk never cycles; the step limit only guards against
    // a broken mesh. Varying the first edge tried keeps the walk from favouring one direction.
    std::size_t t = uiStartTriangle;
    const std::size_t uiLimit = 4 * triangles.size() + 16;
    std::size_t uiFirst = 0; // uiStep % 3
    for (std::size_t uiStep = 0; uiStep < uiLimit; ++uiStep, uiFirst = uiFirst == 2 ? 0 : uiFirst + 1)
    {
        bool bMoved = false;
        for (std::size_t k = 0, uiCorner = uiFirst; k < 3; ++k, uiCorner = uiCorner == 2 ? 0 : uiCorner + 1)
        {
            const std::size_t e = 3 * t + uiCorner;
            if (Orient(triangles[e], triangles[NextHalfedge(e)], uiPoint) > 0.0)
            {
                if (halfedges[e] == INVALID_INDEX)
                {
                    SLocation sOut;
                    sOut.bOutside = true;
                    sOut.uiEdge = e;
                    return sOut;
                }
                t = halfedges[e] / 3;
                bMoved = true;
                break;
            }
        }
        if (!bMoved)
        {
            SLocation sIn;
            sIn.uiTriangle = t;
            // A point at an existing position lies in the closed triangle only as one of its corners.
            for (std::size_t k = 0; k < 3; ++k)
            {
                const std::size_t q = triangles[3 * t + k];
                if (m_pXY[2 * q] == m_pXY[2 * uiPoint] && m_pXY[2 * q + 1] == m_pXY[2 * uiPoint + 1])
                {
                    sIn.bDuplicate = true;
                    return sIn;
                }
            }
            for (std::size_t k = 0; k < 3; ++k)
            {
                const std::size_t e = 3 * t + k;
                if (Orient(triangles[e], triangles[NextHalfedge(e)], uiPoint) == 0.0)
                {
                    sIn.bOnEdge = true;
                    sIn.uiEdge = e;
                }
            }
            return sIn;
        }
    }
    ThrowUnlinked(m_vOriginal[uiPoint]);
}

void CBuilder::InsertOutside(std::size_t p, std::size_t e)
{
    const std::size_t a = triangles[e];
    const std::size_t b = triangles[NextHalfedge(e)];
    const std::size_t t = AddTriangle(b, a, p);
    Link(t, e);
    SetHullEdge(a, p, t + 1);
    SetHullEdge(p, b, t + 2);
    Legalize(t);

    // Further hull edges visible from p, after it ...
    for (std::size_t uiSteps = 0;; ++uiSteps)
    {
        if (uiSteps > m_vHullNext.size())
            ThrowUnlinked(m_vOriginal[p]);
        const std::size_t q = m_vHullNext[p];
        const std::size_t r = m_vHullNext[q];
        if (Orient(q, r, p) <= 0.0)
            break;
        const std::size_t uiNew = AddTriangle(r, q, p);
        Link(uiNew, m_vHullEdge[q]);
        Link(uiNew + 1, m_vHullEdge[p]);
        m_vHullEdge[q] = INVALID_INDEX;
        SetHullEdge(p, r, uiNew + 2);
        Legalize(uiNew);
    }
    // ... and before it.
    for (std::size_t uiSteps = 0;; ++uiSteps)
    {
        if (uiSteps > m_vHullNext.size())
            ThrowUnlinked(m_vOriginal[p]);
        const std::size_t q = m_vHullPrev[p];
        const std::size_t z = m_vHullPrev[q];
        if (Orient(z, q, p) <= 0.0)
            break;
        const std::size_t uiNew = AddTriangle(q, z, p);
        Link(uiNew, m_vHullEdge[z]);
        Link(uiNew + 2, m_vHullEdge[q]);
        m_vHullEdge[q] = INVALID_INDEX;
        SetHullEdge(z, p, uiNew + 1);
        Legalize(uiNew);
    }
    m_vHullHash[HashKey(p)] = p;
}

void CBuilder::InsertInside(std::size_t p, std::size_t t)
{
    const std::size_t e0 = 3 * t, e1 = e0 + 1, e2 = e0 + 2;
    const std::size_t a = triangles[e0], b = triangles[e1], c = triangles[e2];
    const std::size_t h1 = halfedges[e1], h2 = halfedges[e2];
    triangles[e2] = p; // t becomes (a, b, p)
    const std::size_t t1 = AddTriangle(b, c, p);
    const std::size_t t2 = AddTriangle(c, a, p);
    Link(t1, h1);
    if (h1 == INVALID_INDEX)
        m_vHullEdge[b] = t1;
    Link(t1 + 2, e1);
    Link(t2, h2);
    if (h2 == INVALID_INDEX)
        m_vHullEdge[c] = t2;
    Link(t2 + 1, e2);
    Link(t2 + 2, t1 + 1);
    Legalize(e0);
    Legalize(t1);
    Legalize(t2);
}

void CBuilder::InsertOnEdge(std::size_t p, std::size_t a)
{
    // The point splits the edge u -> v of the triangle (u, v, w) and, inside the hull, the
    // neighbouring triangle (v, u, x).
    const std::size_t u = triangles[a];
    const std::size_t v = triangles[NextHalfedge(a)];
    const std::size_t w = triangles[PrevHalfedge(a)];
    const std::size_t b = halfedges[a];
    const std::size_t hPrevA = halfedges[PrevHalfedge(a)];

    triangles[a] = p; // (p, v, w)
    const std::size_t a2 = AddTriangle(u, p, w);
    Link(a2 + 1, PrevHalfedge(a));
    Link(a2 + 2, hPrevA);
    if (hPrevA == INVALID_INDEX)
        m_vHullEdge[w] = a2 + 2;

    if (b == INVALID_INDEX)
    {
        halfedges[a] = INVALID_INDEX;
        SetHullEdge(u, p, a2);
        SetHullEdge(p, v, a);
        m_vHullHash[HashKey(p)] = p;
        Legalize(NextHalfedge(a));
        Legalize(a2 + 2);
        return;
    }

    const std::size_t x = triangles[PrevHalfedge(b)];
    const std::size_t hPrevB = halfedges[PrevHalfedge(b)];
    triangles[b] = p; // (p, u, x)
    const std::size_t b2 = AddTriangle(v, p, x);
    Link(a, b2);
    Link(b, a2);
    Link(b2 + 1, PrevHalfedge(b));
    Link(b2 + 2, hPrevB);
    if (hPrevB == INVALID_INDEX)
        m_vHullEdge[x] = b2 + 2;
    Legalize(NextHalfedge(a));
    Legalize(a2 + 2);
    Legalize(NextHalfedge(b));
    Legalize(b2 + 2);
}

void CBuilder::Legalize(std::size_t uiEdge)
{
    // Every edge given here has the newly inserted point opposite it in its triangle; an edge whose
    // far neighbour lies inside that triangle's circumcircle is flipped, and the two edges that then
    // face the new point are checked in turn. The arrays do not grow here, so plain pointers serve.
    std::size_t* const pTriangles = triangles.data();
    std::size_t* const pHalfedges = halfedges.data();
    const double* const pCoords = m_pXY;
    auto fnLink = [pHalfedges](std::size_t x, std::size_t y)
    {
        pHalfedges[x] = y;
        if (y != INVALID_INDEX)
            pHalfedges[y] = x;
    };
    m_vLegalizeStack.clear();
    m_vLegalizeStack.push_back(uiEdge);
    while (!m_vLegalizeStack.empty())
    {
        const std::size_t a = m_vLegalizeStack.back();
        m_vLegalizeStack.pop_back();
        const std::size_t b = pHalfedges[a];
        if (b == INVALID_INDEX)
            continue;
        const std::size_t uiCornerA = a % 3, uiCornerB = b % 3;
        const std::size_t aPrev = uiCornerA == 0 ? a + 2 : a - 1;
        const std::size_t aNext = uiCornerA == 2 ? a - 2 : a + 1;
        const std::size_t bPrev = uiCornerB == 0 ? b + 2 : b - 1;
        const std::size_t bNext = uiCornerB == 2 ? b - 2 : b + 1;
        const std::size_t u = pTriangles[a], v = pTriangles[aNext];
        const std::size_t pa = pTriangles[aPrev], pb = pTriangles[bPrev];
        // (u, v, pa) runs clockwise, so (u, pa, v) runs counter-clockwise.
        const double dInside =
            InCircle(pCoords[2 * u], pCoords[2 * u + 1], pCoords[2 * pa], pCoords[2 * pa + 1], pCoords[2 * v],
                     pCoords[2 * v + 1], pCoords[2 * pb], pCoords[2 * pb + 1]);
        if (dInside <= 0.0)
            continue;
        const std::size_t hA = pHalfedges[aPrev], hB = pHalfedges[bPrev];
        pTriangles[a] = pb; // (pb, v, pa)
        pTriangles[b] = pa; // (pa, u, pb)
        fnLink(a, hB);
        if (hB == INVALID_INDEX)
            m_vHullEdge[pb] = a;
        fnLink(b, hA);
        if (hA == INVALID_INDEX)
            m_vHullEdge[pa] = b;
        fnLink(aPrev, bPrev);
        m_vLegalizeStack.push_back(a);
        m_vLegalizeStack.push_back(bNext);
    }
}
} // namespace delaunator
