#pragma once
// Robust planar predicates: the orientation of three points and the in-circle test of four. Each is
// first evaluated in plain double arithmetic with a forward error bound; when the result is too close
// to zero to trust, it is evaluated again exactly in floating-point expansion arithmetic, so the sign
// is always that of the exact determinant of the given coordinates.

namespace delaunator
{
// Twice the signed area of the triangle a, b, c: positive when a, b, c run counter-clockwise with y
// up, negative when they run clockwise, zero when they are collinear. Only the sign is exact.
double Orient2d(double ax, double ay, double bx, double by, double cx, double cy);

// Positive when d lies inside the circle through a, b and c, which must run counter-clockwise (y up);
// negative outside, zero on the circle. For a clockwise a, b, c the sign is reversed. Only the sign is
// exact.
double InCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);
} // namespace delaunator
