#pragma once
// Constants and helpers that the branch's weld sources share (CBranchNodeWeld.cpp and
// CBranchNodeWeldVariants.cpp).

#include "framework/OrlMathConstants.h"

namespace BranchWeld
{
// Ring sizes are turned into turns around the parent with this fixed spread factor.
constexpr float c_fRingSpread = 1.18f;
constexpr float c_fMinOffset = 0.0001f;

constexpr int c_nMessageTooLow = 28;
constexpr int c_nMessageTooHigh = 29;
constexpr int c_nMessageDeformed = 30;

// The weld failure message for the branch's anchor percent on its parent.
inline int WeldFailureMessage(float fPercent)
{
    if (fPercent < 0.1f)
    {
        return c_nMessageTooLow;
    }
    return fPercent > 0.9f ? c_nMessageTooHigh : c_nMessageDeformed;
}
} // namespace BranchWeld
