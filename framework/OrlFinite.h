#pragma once
// Whether every component of a vector is a finite number (neither infinite nor NaN), as the checks of
// outside or computed positions ask before they are used.

#include "framework/OrlVector.h"

#include <cmath>

inline bool IsFinite(const OrlVec3& vec)
{
    return std::isfinite(vec.x) && std::isfinite(vec.y) && std::isfinite(vec.z);
}
