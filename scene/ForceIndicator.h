#pragma once
// The attenuation indicator of a force: the rule of when it shows and the circles it draws in the screen
// plane (the outer and, unless the attenuation is hard, the inner distance), and the box outline that
// scene cameras draw. The rules are plain functions; the drawing (ForceIndicatorDraw.cpp) needs the
// view's context current and draws with the fixed-function state the caller set.

#include "framework/OrlVector.h"

// The values of "Attenuation:Indicator".
enum EForceIndicator
{
    FORCE_INDICATOR_SELECTED = 0,
    FORCE_INDICATOR_ALWAYS = 1,
    FORCE_INDICATOR_NEVER = 2
};

// The points of a circle of radius fRadius: trunc(20 × radius) held to [24, 400], clamped before it
// becomes a whole number so that any radius (huge, negative, not a number) gives a count.
int IndicatorCirclePoints(float fRadius);
// Whether the indicator shows: when selected for Selected, always for Always, never for Never. Any other
// value shows nothing and sets bUnknown, for the caller to report.
bool IndicatorShown(int nIndicator, bool bSelected, bool& bUnknown);
// Point k of n of the circle of radius fRadius about the origin in the x-y plane, at the angle 2π k / n.
OrlVec3 IndicatorCirclePoint(float fRadius, int k, int n);

// A line loop of the circle of radius fRadius in the x-y plane of the current matrix.
void DrawIndicatorCircle(float fRadius);
// The twelve edges of the box: the loop of its four corners at the lower z, the same at the upper z, and
// the four vertical edges.
void DrawBox(const OrlVec3& vecMin, const OrlVec3& vecMax);
