/*
 * Writes the starting settings of curves and alignment properties and creates property groups
 * under a given prefix. ApplyModeCurveDefaults does the main work: it compares each setting with
 * the wanted one, writes the differences and marks the curve dirty once at the end if something
 * changed. The named helpers after it fill in a set of defaults and pass it on. Null properties
 * are skipped, so a mode can apply its defaults without checking each one.
 */
#include "generation/ModeCurveDefaults.h"

#include "model/generator/CGenerator.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

#include <cfloat>

namespace
{
// Raises bChanged but does not clear it, so one flag gathers a run of calls. T is deduced from
// both target and value, so a float field needs 0.0f, not 0.
template <class T>
void Assign(T& target, T value, bool& bChanged)
{
    if (target != value)
    {
        target = value;
        bChanged = true;
    }
}

// Resets the curve to the preset; false when it had that shape already.
bool Reset(OrlBezierSpline& cCurve, OrlBezierSpline::EPreset ePreset)
{
    // Only the maximum and minimum presets can be recognised; another one is selected again each
    // time and counts as a change.
    if ((ePreset == OrlBezierSpline::PRESET_MAX && cCurve.IsMaxCurve()) ||
        (ePreset == OrlBezierSpline::PRESET_MIN && cCurve.IsMinCurve()))
    {
        return false;
    }
    cCurve.SelectPreset(ePreset);
    return true;
}

// What a curve's defaults change from the plain ones, as flags.
enum ECurveForm : unsigned
{
    // Separate bits, so that forms combine with |.
    FORM_INTEGER = 1u,
    FORM_NON_NEGATIVE = 2u,
    FORM_UNIT_RANGE = 4u,
    FORM_NO_PROFILE = 8u,
    FORM_CLAMPED_PROFILE = 16u
};

// The plain defaults with the value fValue and the flags of uiForm.
SModeCurveDefaults CurveDefaults(float fValue, unsigned uiForm)
{
    SModeCurveDefaults sDefaults;
    sDefaults.m_fValue = fValue;
    sDefaults.m_bInteger = (uiForm & FORM_INTEGER) != 0u;
    sDefaults.m_bNonNegative = (uiForm & FORM_NON_NEGATIVE) != 0u;
    sDefaults.m_bUnitRange = (uiForm & FORM_UNIT_RANGE) != 0u;
    // The one inverted flag: a form of 0 keeps the profile.
    sDefaults.m_bProfile = (uiForm & FORM_NO_PROFILE) == 0u;
    sDefaults.m_bClampProfile = (uiForm & FORM_CLAMPED_PROFILE) != 0u;
    return sDefaults;
}
} // namespace

void ApplyModeCurveDefaults(CSplineProperty* pCurve, const SModeCurveDefaults& sDefaults)
{
    if (pCurve == nullptr)
    {
        return;
    }
    bool bChanged = false;
    Assign(pCurve->m_bHasVariance, sDefaults.m_bVariance, bChanged);
    Assign(pCurve->m_fVariance, 0.0f, bChanged);
    Assign(pCurve->m_fValue, sDefaults.m_fValue, bChanged);
    Assign(pCurve->m_bInteger, sDefaults.m_bInteger, bChanged);
    Assign(pCurve->m_bClampParentCurve, false, bChanged);
    Assign(pCurve->m_bClampProfileCurve, sDefaults.m_bClampProfile, bChanged);
    Assign(pCurve->m_bDistributionCurve, sDefaults.m_bDistribution, bChanged);
    // The unit range wins when both are set. With neither, the curve's existing limits stay as
    // they are.
    if (sDefaults.m_bUnitRange)
    {
        Assign(pCurve->m_fValueMin, 0.0f, bChanged);
        Assign(pCurve->m_fValueMax, 1.0f, bChanged);
    }
    else if (sDefaults.m_bNonNegative)
    {
        Assign(pCurve->m_fValueMin, 0.0f, bChanged);
        Assign(pCurve->m_fValueMax, FLT_MAX, bChanged);
    }

    Assign(pCurve->m_bParentCurve, true, bChanged);
    // Spline 0 is dereferenced below, so it has to exist first. Further parent splines are left
    // untouched.
    if (pCurve->GetNumParentSplines() == 0)
    {
        pCurve->AllocateParentSpline();
        bChanged = true;
    }
    // Reset stands left of the || so that it runs even when bChanged is already true; the other
    // way round, short-circuiting would skip it. The profile line below depends on the same order.
    bChanged = Reset(*pCurve->GetParentSpline(0), OrlBezierSpline::PRESET_MAX) || bChanged;

    // Switching the profile off only clears the flag; a profile spline that exists is not reset.
    Assign(pCurve->m_bProfileCurve, sDefaults.m_bProfile, bChanged);
    if (sDefaults.m_bProfile)
    {
        // Asked before the allocation, which would hide the answer. A new spline that already has
        // the preset shape makes Reset return false, so its creation must count as a change by
        // itself.
        const bool bMissing = pCurve->GetProfileSpline() == nullptr;
        bChanged = Reset(*pCurve->AllocateProfileSpline(), sDefaults.m_ePreset) || bMissing || bChanged;
    }

    if (bChanged)
    {
        pCurve->MarkAsDirty();
    }
}

void ApplyJumbleSweepRollDefaults(CSplineProperty* pJumble, CSplineProperty* pSweep, CSplineProperty* pRoll)
{
    SModeCurveDefaults sJumble;
    sJumble.m_fValue = 0.0f;
    sJumble.m_bVariance = false;
    sJumble.m_bProfile = false;
    ApplyModeCurveDefaults(pJumble, sJumble);

    ApplyModeCurveDefaults(pSweep, SModeCurveDefaults());

    SModeCurveDefaults sRoll;
    sRoll.m_fValue = 0.0f;
    sRoll.m_ePreset = OrlBezierSpline::PRESET_MIN;
    ApplyModeCurveDefaults(pRoll, sRoll);
}

void ApplyStepSpreadRollDefaults(CSplineProperty* pSpread, CSplineProperty* pRoll)
{
    ApplyModeCurveDefaults(pSpread, CurveDefaults(0.0f, FORM_NON_NEGATIVE | FORM_CLAMPED_PROFILE));
    ApplyModeCurveDefaults(pRoll, CurveDefaults(0.0f, FORM_CLAMPED_PROFILE));
}

void ApplyGroupCountDefaults(CSplineProperty* pCount)
{
    ApplyModeCurveDefaults(pCount, CurveDefaults(3.0f, FORM_INTEGER | FORM_NON_NEGATIVE));
}

void ApplyWalkSpreadDefaults(CSplineProperty* pSpread)
{
    ApplyModeCurveDefaults(pSpread, CurveDefaults(0.0f, FORM_UNIT_RANGE));
}

void ApplyWalkLimitDefaults(CSplineProperty* pLimit)
{
    // The phyllotaxy walk reads just the plain value of its limit, so a profile would have no
    // effect there. No range flag is given, so the curve's limits stay unchanged.
    ApplyModeCurveDefaults(pLimit, CurveDefaults(1000.0f, FORM_INTEGER | FORM_NO_PROFILE));
}

void ApplyAlignDefaults(OrlProperty* pAlignStyle, OrlProperty* pAlign, int nStyle)
{
    if (pAlignStyle != nullptr)
    {
        // The order matches CGenAlgPlacing::EAlignStyle, so nStyle takes those values.
        pAlignStyle->SetEnumerationNames({"Individual", "Group"}, {});
        pAlignStyle->SetAsInt(nStyle);
    }
    if (pAlign != nullptr)
    {
        pAlign->SetAsBool(true);
    }
}

// The names are appended directly, so strGroup must bring its own separator: "A:" gives
// "A:Jumble". The pointers are handed back through the reference parameters.
void CreateJumbleSweepRoll(CGenerator& cGenerator, const std::string& strGroup, CSplineProperty*& pJumble,
                           CSplineProperty*& pSweep, CSplineProperty*& pRoll)
{
    pJumble = cGenerator.CreateSplineProperty(strGroup + "Jumble");
    pSweep = cGenerator.CreateSplineProperty(strGroup + "Sweep");
    pRoll = cGenerator.CreateSplineProperty(strGroup + "Roll");
}

// Needs the same trailing separator in strGroup. The results can go straight to
// ApplyAlignDefaults, which checks each for null.
void CreateAlignProperties(CGenerator& cGenerator, const std::string& strGroup, OrlProperty*& pAlignStyle,
                           OrlProperty*& pAlign)
{
    pAlignStyle = cGenerator.CreateProperty(strGroup + "Align style", ORL_INTEGER, true);
    pAlign = cGenerator.CreateProperty(strGroup + "Align", ORL_BOOLEAN, true);
}
