#pragma once
// CPointSpline: a piecewise cubic Bezier curve in 3D, held as its control polygon. It is the curve behind
// hand-drawn spines (their control-point editor shows its points and handles) and the fitted form of a
// value curve drawn free-hand.
//
// A fit turns a dense sequence of points (a stroke, a drawn value curve, spine samples) into a short
// polygon: it picks the samples where the sequence bends as on-curve points and sets their handles by a
// point style.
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

    // Replaces the polygon by a curve fitted to vPoints and answers, for each on-curve point in order,
    // the index of the sample that became it (the first always 0, the last always the last index).
    // The points are first resampled evenly by arc length, as many samples as points. fCurveFit >= 0:
    // larger values give more on-curve points and a closer fit, smaller ones fewer points and a
    // smoother curve. Any style other than Corner and Linear acts as Smooth. bUprightStart makes the
    // curve leave its first point straight up along +Z. Fewer than two points, points that all
    // coincide, or a negative or non-finite fit value leave the polygon and the answer empty.
    std::vector<uint32_t> Fit(const std::vector<OrlVec3>& vPoints, float fCurveFit, EPointStyle eStyle,
                              bool bUprightStart);

    // Replaces vOut by nCount points evenly spaced by arc length along the polyline through vIn (-1:
    // as many as vIn has), the first and last input points kept; answers the polyline's length. Fewer
    // than two input points, or a count of 0 or below -1, give an empty output and 0.
    static float ComputeEvenlySpacedPoints(const std::vector<OrlVec3>& vIn, std::vector<OrlVec3>& vOut,
                                           int nCount);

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
