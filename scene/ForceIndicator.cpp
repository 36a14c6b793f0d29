/*
 * Decides whether an indicator shows, and turns a radius into a point count and then into points
 * on its circle, keeping nothing between calls.
 */
#include "scene/ForceIndicator.h"

#include "framework/OrlMathConstants.h"

#include <cmath>

int IndicatorCirclePoints(float fRadius)
{
    constexpr float c_fFewest = 24.0f;
    constexpr float c_fMost = 400.0f;
    const float fPoints = std::trunc(20.0f * fRadius);
    // Negated so that NaN also lands here instead of reaching the cast; radius 1 gives 24, 5 gives
    // 100, 30 gives 400.
    if (!(fPoints > c_fFewest))
    {
        return static_cast<int>(c_fFewest);
    }
    return static_cast<int>(fPoints < c_fMost ? fPoints : c_fMost);
}

bool IndicatorShown(int nIndicator, bool bSelected, bool& bUnknown)
{
    bUnknown = false;
    switch (nIndicator)
    {
        case FORCE_INDICATOR_SELECTED:
            return bSelected;
        case FORCE_INDICATOR_ALWAYS:
            return true;
        case FORCE_INDICATOR_NEVER:
            return false;
        default:
            bUnknown = true;
            return false;
    }
}

OrlVec3 IndicatorCirclePoint(float fRadius, int k, int n)
{
    // n must not be 0; k = n would land on point 0 again.
    const float fAngle = 2.0f * c_fPi * static_cast<float>(k) / static_cast<float>(n);
    return OrlVec3(fRadius * std::cos(fAngle), fRadius * std::sin(fAngle), 0.0f);
}
