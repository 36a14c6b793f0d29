#pragma once
// Whether every component of a vector or matrix is a finite number (neither infinite nor NaN), as the
// checks of outside or computed positions and transforms ask before they are used.

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cmath>

inline bool IsFinite(const OrlVec3& vec)
{
    return std::isfinite(vec.x) && std::isfinite(vec.y) && std::isfinite(vec.z);
}

inline bool IsFinite(const OrlMatrix4& mat)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!std::isfinite(mat[i]))
        {
            return false;
        }
    }
    return true;
}
