#pragma once
// Writes into a generator's template properties for the kinds' wizards (growth settings and the like):
// each write marks the property changed only when the value really changes, so that a wizard run over
// settings it already holds leaves the generator clean. GUI thread; null properties are skipped.

#include "framework/OrlBezierSpline.h"

class CSplineProperty;
class OrlProperty;

namespace dvkind
{
// The curve's profile curve, made when it has none.
OrlBezierSpline* ProfileOf(CSplineProperty& cCurve);
// Value and variance.
void SetValues(CSplineProperty* pCurve, float fValue, float fVariance);
// The value, keeping the variance.
void SetValue(CSplineProperty* pCurve, float fValue);
// The profile curve set to a preset; marked changed only when its control points change.
void SetProfilePreset(CSplineProperty* pCurve, OrlBezierSpline::EPreset ePreset);
// The profile curve replaced by a copy of cProfile; marked changed only when its control points change.
void SetProfile(CSplineProperty* pCurve, const OrlBezierSpline& cProfile);
// The parent curves reset to one level with the preset "Max": the parent's growth does not scale it.
void ResetParentCurvesToMax(CSplineProperty* pCurve);
void SetInt(OrlProperty* pProperty, int nValue);
void SetBool(OrlProperty* pProperty, bool bValue);
} // namespace dvkind
