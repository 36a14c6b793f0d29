#pragma once
// Writing the wind object's curve properties: a Value is stored (and the curve marked) only when it
// differs; a profile is a whole curve, a preset, or control points added to an emptied profile. Shared by
// the defaults and the wizard's presets.

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include <initializer_list>

namespace fancurves
{
// One control point: position, handle direction, handle length.
struct SPoint
{
    float x, y, tx, ty, l;
};

inline OrlBezierSpline MakeCurve(std::initializer_list<SPoint> lPoints)
{
    OrlBezierSpline cCurve;
    for (const SPoint& sPoint : lPoints)
        cCurve.AddControlPoint(OrlVec2(sPoint.x, sPoint.y), OrlVec2(sPoint.tx, sPoint.ty), sPoint.l);
    return cCurve;
}

inline void SetValue(CSplineProperty* pCurve, float fValue)
{
    if (pCurve->m_fValue != fValue)
    {
        pCurve->m_fValue = fValue;
        pCurve->MarkAsDirty();
    }
}

inline void SetVariance(CSplineProperty* pCurve, float fVariance)
{
    if (pCurve->m_fVariance != fVariance)
    {
        pCurve->m_fVariance = fVariance;
        pCurve->MarkAsDirty();
    }
}

inline void SetProfile(CSplineProperty* pCurve, const OrlBezierSpline& cProfile)
{
    *pCurve->AllocateProfileSpline() = cProfile;
}

inline void SetPreset(CSplineProperty* pCurve, OrlBezierSpline::EPreset ePreset)
{
    pCurve->AllocateProfileSpline()->SelectPreset(ePreset);
}

// Value, then the profile.
inline void SetCurve(CSplineProperty* pCurve, float fValue, const OrlBezierSpline& cProfile)
{
    SetValue(pCurve, fValue);
    SetProfile(pCurve, cProfile);
}

inline void SetCurve(CSplineProperty* pCurve, float fValue, OrlBezierSpline::EPreset ePreset)
{
    SetValue(pCurve, fValue);
    SetPreset(pCurve, ePreset);
}

inline void ReplaceProfile(CSplineProperty* pProperty, std::initializer_list<SPoint> lPoints)
{
    OrlBezierSpline* pProfile = pProperty->AllocateProfileSpline();
    pProfile->Clear();
    for (const SPoint& sPoint : lPoints)
        pProfile->AddControlPoint(OrlVec2(sPoint.x, sPoint.y), OrlVec2(sPoint.tx, sPoint.ty), sPoint.l);
}

// Sets the curve's check box.
inline void Enable(CSplineProperty* pCurve)
{
    pCurve->m_bEnabled = true;
    pCurve->MarkAsDirty();
}
} // namespace fancurves
