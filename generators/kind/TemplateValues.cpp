/*
 * Writes values, profiles and parent curves into a generator's template properties. The value,
 * variance, profile, integer and Boolean writers first compare with what the property holds and
 * write only on a difference. A preset is turned into an ordinary profile and takes the same path,
 * while the parent-curve reset writes without comparing.
 */
#include "generators/kind/TemplateValues.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

#include <cstddef>

namespace dvkind
{
namespace
{
// The comparison is exact: the count first, then position, tangent and length of each pair in
// order. Two empty curves are equal; a NaN in any compared field makes them differ, since NaN
// never equals itself.
bool SameControlPoints(const OrlBezierSpline& a, const OrlBezierSpline& b)
{
    const auto& va = a.GetControlPoints();
    const auto& vb = b.GetControlPoints();
    if (va.size() != vb.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < va.size(); ++i)
    {
        if (!(va[i].m_vecPos.x == vb[i].m_vecPos.x && va[i].m_vecPos.y == vb[i].m_vecPos.y &&
              va[i].m_vecTangent.x == vb[i].m_vecTangent.x && va[i].m_vecTangent.y == vb[i].m_vecTangent.y &&
              va[i].m_fLength == vb[i].m_fLength))
        {
            return false;
        }
    }
    return true;
}
} // namespace

OrlBezierSpline* ProfileOf(CSplineProperty& cCurve)
{
    OrlBezierSpline* pProfile = cCurve.GetProfileSpline();
    return pProfile != nullptr ? pProfile : cCurve.AllocateProfileSpline();
}

void SetValues(CSplineProperty* pCurve, float fValue, float fVariance)
{
    if (pCurve == nullptr)
    {
        return;
    }
    bool bChanged = false;
    if (pCurve->m_fValue != fValue)
    {
        pCurve->m_fValue = fValue;
        bChanged = true;
    }
    if (pCurve->m_fVariance != fVariance)
    {
        pCurve->m_fVariance = fVariance;
        bChanged = true;
    }
    // One mark covers both fields, so changing value and variance together marks the curve once.
    if (bChanged)
    {
        pCurve->MarkAsDirty();
    }
}

void SetValue(CSplineProperty* pCurve, float fValue)
{
    if (pCurve != nullptr)
    {
        SetValues(pCurve, fValue, pCurve->m_fVariance);
    }
}

void SetProfilePreset(CSplineProperty* pCurve, OrlBezierSpline::EPreset ePreset)
{
    if (pCurve == nullptr)
    {
        return;
    }
    // The preset is built in a temporary spline so that its control points can be compared before
    // the curve is touched.
    OrlBezierSpline cPreset;
    cPreset.SelectPreset(ePreset);
    SetProfile(pCurve, cPreset);
}

void SetProfile(CSplineProperty* pCurve, const OrlBezierSpline& cProfile)
{
    if (pCurve == nullptr)
    {
        return;
    }
    const OrlBezierSpline* pProfile = pCurve->GetProfileSpline();
    if (pProfile != nullptr && SameControlPoints(*pProfile, cProfile))
    {
        return;
    }
    pCurve->SetProfileSpline(cProfile);
    pCurve->MarkAsDirty();
}

void ResetParentCurvesToMax(CSplineProperty* pCurve)
{
    if (pCurve == nullptr)
    {
        return;
    }
    pCurve->ResetParentCurves();
    pCurve->AllocateParentLevels(1);
    // Level 0 is fetched after the reset and the allocation, so that the preset goes to the level
    // that remains.
    if (OrlBezierSpline* pLevel = pCurve->GetParentSpline(0))
    {
        pLevel->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
}

void SetInt(OrlProperty* pProperty, int nValue)
{
    if (pProperty != nullptr && pProperty->GetAsInt() != nValue)
    {
        pProperty->SetAsInt(nValue);
    }
}

void SetBool(OrlProperty* pProperty, bool bValue)
{
    if (pProperty != nullptr && static_cast<bool>(*pProperty) != bValue)
    {
        pProperty->SetAsBool(bValue);
    }
}
} // namespace dvkind
