#include "generators/kind/TemplateValues.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

namespace dvkind
{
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
    if (OrlBezierSpline* pProfile = ProfileOf(*pCurve))
    {
        pProfile->SelectPreset(ePreset);
        pCurve->MarkAsDirty();
    }
}

void SetProfile(CSplineProperty* pCurve, const OrlBezierSpline& cProfile)
{
    if (pCurve != nullptr)
    {
        pCurve->SetProfileSpline(cProfile);
        pCurve->MarkAsDirty();
    }
}

void ResetParentCurvesToMax(CSplineProperty* pCurve)
{
    if (pCurve == nullptr)
    {
        return;
    }
    pCurve->ResetParentCurves();
    pCurve->AllocateParentLevels(1);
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
