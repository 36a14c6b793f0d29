#pragma once
// Rays kept as pairs of points (from, to) for the views, as the branch mesh keeps its failed weld rays
// and the stitch its hint rays: drawn red, a large point at each ray's start and a line along it.
//
// Threading: needs a current OpenGL context; the GUI thread.

#include "framework/OrlVector.h"

#include <vector>

namespace dvkind
{
// Draws the rays of vRays (entries 2k and 2k + 1 are ray k's start and end; a last entry without an end is
// left out) in opaque red: the starts as points of size 10, then each ray as a line. Leaves the colour and
// the point size so.
void DrawRayPairs(const std::vector<OrlVec3>& vRays);
} // namespace dvkind
