#pragma once
// The outline of a billboard card: six points (two vertical sides of three, bottom to top) that hug the
// opaque part of the card's cell in the atlas's opacity render, and the four triangles over them. Found
// on a 100 x 100 mask of the cell, whatever the atlas resolution.

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

// pBitmap: the opacity render of the whole atlas, nRes x nRes pixels of three bytes (blue first), rows
// stored bottom-up without padding. vecCellPos and vecCellSize: the card's cell in texture coordinates
// (origin lower left). Fills aOutline with the six points in cell coordinates ([0, 1], y up) and
// aTriangles with twelve indices (counter-clockwise seen from the card's camera); both are emptied when
// the cell shows nothing, or spans ten pixels or less on an axis. Reads only inside the bitmap.
void ComputeBillboardOutline(const std::uint8_t* pBitmap, int nRes, const OrlVec2& vecCellPos,
                             const OrlVec2& vecCellSize, std::vector<OrlVec2>& aOutline,
                             std::vector<std::uint32_t>& aTriangles);
