#pragma once
// CPointSpline: a piecewise cubic Bezier curve in 3D, held as its control polygon. It is the curve behind
// hand-drawn spines (their control-point editor shows its points and handles) and the fitted form of a
// value curve drawn free-hand.
//
// Polygon layout: P0, O0, I1, P1, O1, I2, P2, ..., I(k), P(k), that is 3k + 1 points for k segments;
// P(j) are the on-curve points, O(j) the outgoing and I(j) the incoming handle of P(j). Segment j is the
// cubic Bezier of entries 3j .. 3j + 3. A curve is a plain value: copying it copies the points; it takes
// no lock, and const members may be called from many threads at once.

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

class CPointSpline
{
public:
    // How a fit sets the two handles of an on-curve point; stored per control point by its owner.
    enum EPointStyle : int32_t
    {
        // "Corner": the handles follow the backward and the forward direction independently.
        POINT_STYLE_CORNER = 0,
        // "Linear": both handles on one tangent, each as long as its own side asks.
        POINT_STYLE_LINEAR = 1,
        // "Smooth": both handles on one tangent with equal lengths.
        POINT_STYLE_SMOOTH = 2
    };

    const std::vector<OrlVec3>& GetPoints() const { return m_vPoints; }
    void SetPoints(const std::vector<OrlVec3>& vPoints) { m_vPoints = vPoints; }

    // Replaces vOut by nCount points at curve parameters i / (nCount - 1): the first at the curve's start,
    // the last at its end. Every segment takes an equal share of the parameter range whatever its
    // length, so the points are not evenly spaced along the curve. Entries after the last complete
    // segment are ignored; a polygon of fewer than four points evaluates to its first point. vOut ends
    // empty for a count below 1 or an empty polygon; a count of 1 gives the start point.
    void ComputeCurve(int nCount, std::vector<OrlVec3>& vOut) const;

private:
    std::vector<OrlVec3> m_vPoints;
};
