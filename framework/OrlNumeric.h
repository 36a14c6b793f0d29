#pragma once
// Conversions between floating-point and integer values that stay defined for every input.

#include <algorithm>
#include <climits>
#include <cmath>

// dValue cut toward zero and saturated to the int range; not a number gives 0.
inline int OrlTruncateToInt(double dValue)
{
    if (std::isnan(dValue))
    {
        return 0;
    }
    return static_cast<int>(
        std::clamp(std::trunc(dValue), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// dValue rounded to the nearest integer (halves away from zero) and saturated to the int range; not a
// number gives 0.
inline int OrlRoundToInt(double dValue)
{
    if (std::isnan(dValue))
    {
        return 0;
    }
    return static_cast<int>(
        std::clamp(std::round(dValue), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
