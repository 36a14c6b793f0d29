/*
 * Puts a wind curve property back to fixed starting values. Both resets share one helper that sets
 * value and variance and flattens the parent curve; its null answer stops the caller before any
 * further write. The weight reset then rebuilds the profile as well.
 */
#include "generators/kind/WindCurves.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

namespace dvkind
{
namespace
{
// The curve property's value and variance set (each marked only when it changes) and its parent curve
// flat; nullptr for anything that is no curve property.
CSplineProperty* ResetCurveValues(OrlProperty* pProperty, float fValue, float fVariance)
{
    // A null property also casts to null, so both resets accept it.
    auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
    if (pCurve == nullptr)
    {
        return nullptr;
    }
    if (pCurve->m_fValue != fValue)
    {
        pCurve->m_fValue = fValue;
        pCurve->MarkAsDirty();
    }
    if (pCurve->m_fVariance != fVariance)
    {
        pCurve->m_fVariance = fVariance;
        pCurve->MarkAsDirty();
    }
    pCurve->AllocateParentSpline();
    if (OrlBezierSpline* pParent = pCurve->GetParentSpline(0))
    {
        pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    return pCurve;
}
} // namespace

void ResetWindWeightCurve(OrlProperty* pProperty)
{
    CSplineProperty* pCurve = ResetCurveValues(pProperty, 1.0f, 0.0f);
    if (pCurve == nullptr)
    {
        return;
    }
    OrlBezierSpline* pProfile = pCurve->AllocateProfileSpline();
    // The old points must go first, or the new ones would join them; the profile then has just its
    // two ends, (0, 0) and (1, 1).
    pProfile->Clear();
    pProfile->AddControlPoint(OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, 0.0f), 0.5f);
    pProfile->AddControlPoint(OrlVec2(1.0f, 1.0f), OrlVec2(0.25f, 1.0f), 0.75f);
    pProfile->SelectPreset(OrlBezierSpline::PRESET_CUSTOM);
    pCurve->MarkAsDirty();
}

void ResetWindRotationCurve(OrlProperty* pProperty)
{
    if (CSplineProperty* pCurve = ResetCurveValues(pProperty, 0.0f, 1.0f))
    {
        // Reached for any curve property, even one that already held 0 and 1, as the parent curve
        // is rewritten without a comparison.
        pCurve->MarkAsDirty();
    }
}
} // namespace dvkind
