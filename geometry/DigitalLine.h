#pragma once
// The digital line between two cells of a grid, as the outline and cutout searches test a segment
// against opaque cells: Bresenham along the longer axis (x when both are as long), walked from the end
// that is lower on that axis, the higher end itself not visited.

#include <cstdlib>
#include <utility>

// True when fnOpaque(x, y) answers true for a cell of the line from (x0, y0) to (x1, y1); the cells are
// asked in the walk's order and the walk stops at the first opaque one.
template <class TOpaque>
bool DigitalLineMeetsOpaque(int x0, int y0, int x1, int y1, const TOpaque& fnOpaque)
{
    const bool bAlongX = std::abs(x1 - x0) >= std::abs(y1 - y0);
    if (!bAlongX)
    {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x1 < x0)
    {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int nLonger = x1 - x0;
    const int nShorter = std::abs(y1 - y0);
    const int nStep = y1 > y0 ? 1 : -1;
    int nError = nLonger / 2;
    int nOther = y0;
    for (int nMain = x0; nMain < x1; ++nMain)
    {
        if (bAlongX ? fnOpaque(nMain, nOther) : fnOpaque(nOther, nMain))
            return true;
        nError -= nShorter;
        if (nError < 0)
        {
            nOther += nStep;
            nError += nLonger;
        }
    }
    return false;
}
