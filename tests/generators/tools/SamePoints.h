#pragma once
// Whether two lists of points are the same, point for point and bit for bit: what equal seeds promise on
// any thread count and after a save and reload.
#include "framework/OrlVector.h"

#include <cstddef>
#include <vector>

namespace dvtest
{
inline bool SamePoints(const std::vector<OrlVec3>& vA, const std::vector<OrlVec3>& vB)
{
    if (vA.size() != vB.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < vA.size(); ++i)
    {
        if (!(vA[i] == vB[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace dvtest
