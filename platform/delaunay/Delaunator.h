#pragma once
// Delaunay triangulation of a planar point set.
//
// Coordinates come in as one flat array x0, y0, x1, y1, ...; the result is two arrays:
// - `triangles`: three point indices per triangle. Every triangle runs clockwise when y points up
//   (counter-clockwise when y points down, as in image space).
// - `halfedges`: one entry per triangle corner. Half-edge e runs from point triangles[e] to point
//   triangles[NextHalfedge(e)] and halfedges[e] is the opposite half-edge in the neighbouring
//   triangle, or INVALID_INDEX when e lies on the convex hull.
//
// Points are inserted one at a time, sorted by their distance from the first triangle's circumcentre;
// each is located by a walk through the triangles that starts at the hull near its direction, and the
// Delaunay property is restored by edge flips. Orientation and in-circle tests are exact in sign, so
// collinear and co-circular input gives a valid triangulation (co-circular points are joined in one
// of the equivalent ways). Exact duplicate points take part in no triangle: the first of them is used.
//
// Failures throw std::invalid_argument: an odd number of coordinates, a coordinate that is not finite,
// fewer than three distinct points, all points on one line, or a mesh that cannot be linked.

#include <cstddef>
#include <limits>
#include <vector>

namespace delaunator
{
constexpr std::size_t INVALID_INDEX = std::numeric_limits<std::size_t>::max();

inline std::size_t NextHalfedge(std::size_t e)
{
    return (e % 3 == 2) ? e - 2 : e + 1;
}

inline std::size_t PrevHalfedge(std::size_t e)
{
    return (e % 3 == 0) ? e + 2 : e - 1;
}

class Delaunator
{
public:
    explicit Delaunator(const std::vector<double>& coords);

    std::vector<std::size_t> triangles;
    std::vector<std::size_t> halfedges;

private:
    struct SLocation
    {
        bool bOutside = false;
        std::size_t uiEdge =
            INVALID_INDEX; // visible hull half-edge, or the triangle's edge holding the point
        std::size_t uiTriangle = INVALID_INDEX;
        bool bOnEdge = false;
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
} // namespace delaunator
