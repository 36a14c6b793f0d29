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
// of the equivalent ways). Of exact duplicate points only the first is used; the others are in no triangle.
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
};
} // namespace delaunator
