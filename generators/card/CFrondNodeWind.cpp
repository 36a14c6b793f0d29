// The frond's wind settings outside its geometry: the wind wizard's preset for a frond generator, the
// branch wind switch of its ribs and the conversion of the wind settings of version-8 documents. Each
// changes generator properties on the user-interface thread; the caller recomputes the model afterwards.
#include "generators/card/CFrondNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/RecordProperty.h"

#include "framework/CSplineProperty.h"
#include "framework/EWindMode.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cstddef>

namespace
{

// A record whose property is not a spline gives null, and the two setters below skip null, so a
// preset passes over curves that are not there.
CSplineProperty* CurveAt(const CNode::PropertyList& vProperties, int nRecord)
{
    return dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, nRecord));
}

// The value v, marked only when it changes (a stored NaN counts as different).
void SetValue(CSplineProperty* pCurve, float fValue)
{
    if (pCurve != nullptr && !(pCurve->m_fValue == fValue))
    {
        pCurve->m_fValue = fValue;
        pCurve->MarkAsDirty();
    }
}

void SetProfilePreset(CSplineProperty* pCurve, OrlBezierSpline::EPreset ePreset)
{
    if (pCurve != nullptr)
    {
        pCurve->AllocateProfileSpline()->SelectPreset(ePreset);
    }
}

// The records of one wind family the wizard's preset shapes.
struct SWizardRecords
{
    // WizardRecords fills these five by position. All are plain ints, so the compiler would accept
    // two of them swapped.
    int m_nWeight;
    int m_nCross;
    int m_nBoost;
    int m_nRibsWeight;
    int m_nRibsApply;
};

SWizardRecords WizardRecords(int nMode)
{
    using F = CFrondNode;
    // This range test comes before the switch, so a mode with a value from 0 to 5 takes the legacy
    // records even if it has a case below.
    if (nMode >= 0 && nMode <= 5)
    {
        return {F::REC_LEGACY_WEIGHT, F::REC_LEGACY_CROSS, F::REC_LEGACY_BOOST, F::REC_RIBS_AMOUNT,
                F::REC_RIBS_APPLY_WIND};
    }
    switch (nMode)
    {
        case Dravolith::SDK:
            return {F::REC_GAMES_WEIGHT, F::REC_GAMES_CROSS, F::REC_GAMES_BOOST, F::REC_GAMES_RIBS_WEIGHT,
                    F::REC_GAMES_RIBS_APPLY_WIND};
        case Dravolith::VFX:
            return {F::REC_VFX_WEIGHT, F::REC_VFX_CROSS, F::REC_VFX_BOOST, F::REC_VFX_RIBS_WEIGHT,
                    F::REC_VFX_RIBS_APPLY_WIND};
        // This family has its own weight and cross records but takes its boost and both rib
        // records from the mode-free set.
        case Dravolith::ENGINE:
            return {F::REC_ENGINE_WEIGHT, F::REC_ENGINE_CROSS, F::REC_WIND_BOOST, F::REC_RIBS_AMOUNT,
                    F::REC_RIBS_APPLY_WIND};
        default:
            return {F::REC_WIND_AMOUNT, F::REC_WIND_CROSS, F::REC_WIND_BOOST, F::REC_RIBS_AMOUNT,
                    F::REC_RIBS_APPLY_WIND};
    }
}
} // namespace

void CFrondNode::HandleWindWizardFrondRippleWeight(const PropertyList& vProperties,
                                                   bool bChildrenMakeGeometry, bool bWideFlatFronds) const
{
    const int nMode = OrlSysApp::m_pOrlSysApp != nullptr
                          ? static_cast<int>(OrlSysApp::m_pOrlSysApp->GetWindMode())
                          : static_cast<int>(Dravolith::OFF);
    ApplyWizardPreset(vProperties, nMode, bChildrenMakeGeometry, bWideFlatFronds);
}

// Uses the mode it is given, not the application's. The weight gets both a value and a profile;
// cross and boost get a profile and keep their value. When the children make geometry, the boost
// takes the minimum preset in place of exponential growth. In VFX mode with wide flat fronds and a
// rib weight of 1, the rib switch goes on and the rib weight falls to 0.5.
void CFrondNode::ApplyWizardPreset(const PropertyList& vProperties, int nMode, bool bChildrenMakeGeometry,
                                   bool bWideFlatFronds)
{
    const SWizardRecords sRecords = WizardRecords(nMode);
    CSplineProperty* pWeight = CurveAt(vProperties, sRecords.m_nWeight);
    SetValue(pWeight, 1.0f);
    SetProfilePreset(pWeight, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    SetProfilePreset(CurveAt(vProperties, sRecords.m_nCross), OrlBezierSpline::PRESET_EXP_GROWTH);
    SetProfilePreset(CurveAt(vProperties, sRecords.m_nBoost), bChildrenMakeGeometry
                                                                  ? OrlBezierSpline::PRESET_MIN
                                                                  : OrlBezierSpline::PRESET_EXP_GROWTH);
    CSplineProperty* pRibsWeight = CurveAt(vProperties, sRecords.m_nRibsWeight);
    OrlProperty* pRibsApply = RecordProperty(vProperties, sRecords.m_nRibsApply);
    // Switch and weight change together or not at all. The weight is set even when bWideFlatFronds
    // is false and the switch goes off.
    if (pRibsWeight != nullptr && pRibsApply != nullptr)
    {
        pRibsApply->SetAsBool(bWideFlatFronds);
        SetValue(pRibsWeight, nMode == Dravolith::VFX ? 0.5f : 1.0f);
        SetProfilePreset(pRibsWeight, OrlBezierSpline::PRESET_EXP_GROWTH);
    }
}

void CFrondNode::SetBranchWindEnabledOnFrondRibs(const PropertyList& vProperties, bool bEnabled)
{
    // Always the mode-free records, whatever the mode.
    if (OrlProperty* pApply = RecordProperty(vProperties, REC_RIBS_APPLY_WIND))
    {
        pApply->SetAsBool(bEnabled);
    }
    CSplineProperty* pAmount = CurveAt(vProperties, REC_RIBS_AMOUNT);
    // Switching off leaves the amount and its profile alone. Switching on sets them to 1 and
    // linear growth, which replaces the exponential profile that the wizard gives the same record
    // in the modes that share it.
    if (bEnabled && pAmount != nullptr)
    {
        SetValue(pAmount, 1.0f);
        SetProfilePreset(pAmount, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    }
}

// Copies the mode-free amount and cross curves into the four per-mode families, whatever wind mode
// is active. IsRecordShown hides the source rows, so the copies are what the property bar can
// show. Boost and rib records stay as they are. A second run would overwrite edits made to the
// targets since the first.
void CFrondNode::RecoverWindDataFromV8(CGenerator* pGenerator)
{
    if (pGenerator == nullptr)
    {
        return;
    }
    const auto Curve = [pGenerator](int nRecord)
    {
        return dynamic_cast<CSplineProperty*>(
            HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)));
    };
    const auto CopyInto = [&Curve](int nSource, std::initializer_list<int> lTargets)
    {
        const CSplineProperty* pSource = Curve(nSource);
        // Without a source curve the targets keep what they hold.
        if (pSource == nullptr)
        {
            return;
        }
        for (const int nTarget : lTargets)
        {
            if (CSplineProperty* pTarget = Curve(nTarget))
            {
                *pTarget = *pSource;
            }
        }
    };
    CopyInto(REC_WIND_AMOUNT, {REC_VFX_WEIGHT, REC_GAMES_WEIGHT, REC_LEGACY_WEIGHT, REC_ENGINE_WEIGHT});
    CopyInto(REC_WIND_CROSS, {REC_VFX_CROSS, REC_GAMES_CROSS, REC_LEGACY_CROSS, REC_ENGINE_CROSS});
}

bool CFrondNode::FetchGrowthStartData(float fPercent, float fAngle, int nAnchorIndex, OrlVec3& vecPosition,
                                      OrlMatrix3& matOrientation, OrlVec3& vecGrowth)
{
    // A frond has no growth start of its own: it passes its parent's on.
    CNode* pParent = GetNodeParent();
    // Without a parent the result is false and the three output arguments are untouched.
    return pParent != nullptr && pParent->FetchGrowthStartData(fPercent, fAngle, nAnchorIndex, vecPosition,
                                                               matOrientation, vecGrowth);
}
