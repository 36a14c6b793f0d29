#include "generators/kind/WindCurves.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

namespace dvkind
{
void ResetWindWeightCurve(OrlProperty* pProperty)
{
    auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
    if (pCurve == nullptr)
    {
        return;
    }
    if (pCurve->m_fValue != 1.0f)
    {
        pCurve->m_fValue = 1.0f;
        pCurve->MarkAsDirty();
    }
    if (pCurve->m_fVariance != 0.0f)
    {
        pCurve->m_fVariance = 0.0f;
        pCurve->MarkAsDirty();
    }
    pCurve->AllocateParentSpline();
    if (OrlBezierSpline* pParent = pCurve->GetParentSpline(0))
    {
        pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    OrlBezierSpline* pProfile = pCurve->AllocateProfileSpline();
    pProfile->Clear();
    pProfile->AddControlPoint(OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, 0.0f), 0.5f);
    pProfile->AddControlPoint(OrlVec2(1.0f, 1.0f), OrlVec2(0.25f, 1.0f), 0.75f);
    pProfile->SelectPreset(OrlBezierSpline::PRESET_CUSTOM);
    pCurve->MarkAsDirty();
}
} // namespace dvkind
