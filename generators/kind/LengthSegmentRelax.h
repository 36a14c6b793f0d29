#pragma once
// The smoothing of a closed ring of points that the branch and the sub-division node run when they relax
// the first length segment of a sub-division skin: the midpoints between the parent's ring and the second
// ring, evened out before the quads' corners are pulled towards them.
//
// Threading: a pure function of what it is handed.

#include "framework/OrlVector.h"

#include <vector>

namespace dvkind
{
// Smooths the closed ring vPoints in ten passes. Each pass moves every point from where the pass found it
// towards the mean of its two neighbours there, by its weight |vDistance[k] - fMean| / fMean: vDistance
// holds each point's distance from the ring's centre and fMean the mean of the largest and smallest of
// them, so the points farthest from that mean move most. vDistance holds one entry a point.
void RelaxClosedRing(std::vector<OrlVec3>& vPoints, const std::vector<float>& vDistance, float fMean);
} // namespace dvkind
