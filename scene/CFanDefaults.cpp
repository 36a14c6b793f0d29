// The wind object's defaults for every mode, the standard profile curves of the legacy wind and the
// recovery of a pair of scalar properties as one curve.

#include "scene/CFan.h"

#include "scene/FanCurves.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <cfloat>

namespace
{
using namespace fancurves;

// Writes starting values into the wind properties and supplies ready-made curve shapes for them.
// SetWindDefaults is the full reset: it fills the legacy settings itself and calls the defaults of
// the other modes, which can also be applied alone. The modes share the two response properties,
// so the last one called decides them. A curve is a value plus a profile that scales it, which is
// why many settings pass a number together with a shape. RecoverProperty goes the other way and
// builds such a pair from two plain numbers.
void SetValueRange(CSplineProperty* pCurve, float fMin, float fMax)
{
    pCurve->m_fValueMin = fMin;
    pCurve->m_fValueMax = fMax;
    // The limits are written straight into the fields, so the change has to be announced by hand.
    pCurve->MarkAsDirty();
}

// Leaves the property's range as it is, for settings that need no limits or got them earlier.
void SetReal(OrlProperty* pProperty, double dValue)
{
    pProperty->SetAsDouble(dValue);
}

// Also sets the allowed range. Every call in this file passes a value inside its own range, and
// new defaults should keep to that.
void SetReal(OrlProperty* pProperty, double dValue, float fMin, float fMax)
{
    pProperty->SetAsDouble(dValue);
    pProperty->SetClamp(fMin, fMax);
}

// A two-point curve a / b with the two handles.
OrlBezierSpline Line(float fA, float fB, float fTx0, float fTy0, float fL0, float fTx1, float fTy1, float fL1)
{
    return MakeCurve({{0.0f, fA, fTx0, fTy0, fL0}, {1.0f, fB, fTx1, fTy1, fL1}});
}

// Both handles have zero length. Line(0.0f, 0.3281f) runs from 0 at the start to 0.3281 at the
// end.
OrlBezierSpline Line(float fA, float fB)
{
    return Line(fA, fB, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

void CFan::SetWindDefaults()
{
    // Each row is position, height, the two parts of the handle's direction, and its length. This
    // shape climbs from 0 to its full height at 0.3 and falls to 0.2 at the end, so a value of 0.5
    // peaks at 0.5 and ends at 0.1.
    const OrlBezierSpline cPeak = MakeCurve(
        {{0.0f, 0.0f, 1.0f, 0.0f, 0.15f}, {0.3f, 1.0f, 1.0f, 0.0f, 0.2f}, {1.0f, 0.2f, 1.0f, 0.0f, 0.4f}});
    // Climbs from 0 to 1 over the whole range; used below for the frequencies and the direction
    // adherence.
    const OrlBezierSpline cRise =
        MakeCurve({{0.0f, 0.0f, 1.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.25f, 1.0f, 0.75f}});

    m_pEnabled->SetAsBool(false);
    // Mode 3 starts at strength 1 with no practical upper limit; the other modes start at 0.25 and
    // stay within 0 to 1. The mode must therefore be set before the defaults are applied.
    if (m_pMode->GetAsInt() == 3)
        SetReal(m_pStrength, 1.0, 0.0f, FLT_MAX);
    else
        SetReal(m_pStrength, 0.25, 0.0f, 1.0f);
    // The lower limit of 0.01 keeps both response values above zero. The values themselves are
    // only provisional in a full reset, because SetVfxDefaults and then SetSdkDefaults write them
    // again.
    SetReal(m_pStrengthResponse, 6.0, 0.01f, FLT_MAX);
    SetReal(m_pDirectionResponse, 6.0, 0.01f, FLT_MAX);
    SetReal(m_pAnchorOffset, 0.0);
    SetReal(m_pAnchorDistanceScale, 1.0);
    SetReal(m_pScalarDistance, 1.0);
    SetReal(m_pScalarFrequency, 1.0);
    SetReal(m_pScalarDirectionAdherence, 1.0);
    SetLumberyardDefaults();

    m_pGlobalEnabled->SetAsBool(true);
    m_pGlobalPreserveShape->SetAsBool(true);
    SetReal(m_pGlobalHeightExponent, 1.75, 1.0f, 2.0f);
    SetCurve(m_pGlobalDistance, 0.5f, cPeak);
    SetCurve(m_pGlobalFrequency, 0.5f, cRise);
    SetCurve(m_pGlobalDirectionAdherence, 0.05f, cRise);

    for (SBranchLevel& sLevel : m_asBranchLevels)
    {
        sLevel.m_pStyle->SetAsInt(1);
        SetCurve(sLevel.m_pDistance, 4.0f, cPeak);
        SetCurve(sLevel.m_pFrequency, 5.0f, cRise);
        SetCurve(sLevel.m_pDirectionAdherence, 0.1f, cRise);
        // The whip is switched off but still gets its curve, so it has a usable shape when someone
        // enables it. The flag is a plain field, hence the explicit dirty mark.
        sLevel.m_pWhip->m_bEnabled = false;
        sLevel.m_pWhip->MarkAsDirty();
        SetCurve(sLevel.m_pWhip, 0.5f, OrlBezierSpline::PRESET_LINEAR_DECAY);
        SetValue(sLevel.m_pTurbulence, 0.3f);
        sLevel.m_pOscillationStyle->SetAsInt(1);
        SetReal(sLevel.m_pSwayBias, 0.75, 0.0f, 1.0f);
        SetReal(sLevel.m_pSwayFreq, 0.3, 0.0f, 1.0f);
    }
    // Must follow the loop, which gives every level style 1; this level alone differs.
    m_asBranchLevels[1].m_pStyle->SetAsInt(0);

    m_pLeafEnabled->SetAsBool(true);
    for (SLeafGroup& sGroup : m_asLeafGroups)
    {
        sGroup.m_pRippleStyle->SetAsInt(1);
        SetCurve(sGroup.m_pRippleDistance, 0.25f, cPeak);
        SetCurve(sGroup.m_pRippleFrequency, 5.0f, cRise);
        sGroup.m_pTumbleEnabled->SetAsBool(true);
        SetCurve(sGroup.m_pTumbleFlip, 5.0f, cPeak);
        SetCurve(sGroup.m_pTumbleTwist, 10.0f, cPeak);
        SetCurve(sGroup.m_pTumbleFrequency, 10.0f, cRise);
        SetCurve(sGroup.m_pTumbleDirectionAdherence, 0.5f, cRise);
        sGroup.m_pTwitchEnabled->SetAsBool(true);
        SetCurve(sGroup.m_pTwitchThrow, 10.0f, cPeak);
        SetCurve(sGroup.m_pTwitchFrequency, 0.3f, cRise);
        SetReal(sGroup.m_pTwitchSharpness, 1.0);
        // Occlusion starts off, and its dampening is prepared all the same for when it is turned
        // on.
        sGroup.m_pOcclusionEnabled->SetAsBool(false);
        SetReal(sGroup.m_pOcclusionLeewardDampening, 0.5, 0.0f, 1.0f);
    }

    m_pFrondRippleStyle->SetAsInt(1);
    m_pFrondRippleAdjustLighting->SetAsBool(true);
    SetReal(m_pFrondRippleLightingScalar, 1.0);
    SetCurve(m_pFrondRippleDistance, 0.2f, cPeak);
    SetCurve(m_pFrondRippleFrequency, 0.3f, cRise);
    SetReal(m_pFrondRippleTile, 30.0, 0.0f, FLT_MAX);

    m_pGustEnabled->SetAsBool(true);
    SetReal(m_pGustFrequency, 0.5, 0.0f, 1.0f);
    SetValue(m_pGustStrength, 0.5f);
    SetVariance(m_pGustStrength, 0.25f);
    // Strength is held within 0 to 1, while duration below has only a lower limit of 0.
    // SetConditions later changes values and variances but sets no ranges, so the ones given here
    // stay.
    SetValueRange(m_pGustStrength, 0.0f, 1.0f);
    SetValue(m_pGustDuration, 0.0f);
    SetVariance(m_pGustDuration, 0.0f);
    SetValueRange(m_pGustDuration, 0.0f, FLT_MAX);
    SetReal(m_pGustRise, 1.0, 0.0f, FLT_MAX);
    SetReal(m_pGustFall, 1.0, 0.0f, FLT_MAX);

    m_pRollingEnabled->SetAsBool(false);
    // These properties are looked up by their full path and used at once, so each path must match
    // a registered name exactly. Renaming a property means changing it here too.
    SetReal(GetProperty("Rolling:Branches:Field min"), 0.5, -1.0f, 1.0f);
    SetReal(GetProperty("Rolling:Branches:Lighting adjust"), 0.5);
    SetReal(GetProperty("Rolling:Branches:Vertical offset"), -0.5);
    SetReal(GetProperty("Rolling:Leaves:Ripple min"), 0.5, 0.0f, 1.0f);
    SetReal(GetProperty("Rolling:Leaves:Tumble min"), 0.5, 0.0f, 1.0f);
    SetReal(m_pRollingNoiseDensity, 1.0);
    SetReal(GetProperty("Rolling:Noise:Twist"), 9.0);
    SetReal(GetProperty("Rolling:Noise:Turbulence"), 32.0);
    SetReal(GetProperty("Rolling:Noise:Period"), 0.4);
    SetReal(m_pRollingNoiseSpeed, 0.05);
    GetProperty("Rolling:Noise:Rendering")->SetAsInt(1);
    SetReal(GetProperty("Rolling:Noise:Render height"), 0.0);

    // These two run last and in this order. Both write the strength and direction responses, so a
    // full reset ends with 14.0 rather than 6.0 or 11.0.
    SetVfxDefaults();
    SetSdkDefaults();
}

// The array is addressed by position, so the order of its entries must not change. Entry 0 gets no
// range here, and entry 2 is the only one allowed below zero, at -0.1 within -10 to 10.
void CFan::SetLumberyardDefaults()
{
    SetReal(m_apLumberyard[0], 1.0);
    SetReal(m_apLumberyard[1], 5.0, 0.0f, FLT_MAX);
    SetReal(m_apLumberyard[2], -0.1, -10.0f, 10.0f);
    SetReal(m_apLumberyard[3], 0.1, 0.0f, 1.0f);
    SetReal(m_apLumberyard[4], 5.0, 0.0f, 10.0f);
}

void CFan::SetVfxBranchDefaults()
{
    // The curves and independence values come first; the loop then adds the chaos value and the
    // limits. Calling the curve defaults alone leaves chaos and the ranges untouched.
    SetVfxBranchCurveDefaults();
    for (SVfxBranch& sEntry : m_asVfxBranches)
    {
        SetReal(sEntry.m_pChaos, 1.0, 0.0f, 1.0f);
        sEntry.m_pIndependence->SetClamp(0.0f, FLT_MAX);
    }
}

void CFan::SetVfxBranchCurveDefaults()
{
    // Entry 0 is the shared motion. All curves in this method have the value 1, so the heights in
    // the profiles are the effective amounts: the shared bend ends at 0.1147.
    SVfxBranch& sShared = m_asVfxBranches[0];
    SetCurve(sShared.m_pBend, 1.0f,
             Line(0.0f, 0.1147f, 0.9999f, 0.0157f, 0.2803f, 0.9998f, 0.0206f, 0.4289f));
    SetCurve(sShared.m_pFrequency, 1.0f, Line(0.0f, 0.3281f));
    SetCurve(sShared.m_pTurbulence, 1.0f,
             Line(0.0f, 0.1942f, 1.0f, 0.0088f, 0.4988f, 0.9996f, 0.0283f, 0.4669f));
    SetCurve(sShared.m_pFlexibility, 1.0f, Line(0.0f, 0.7955f));
    SetReal(sShared.m_pIndependence, 0.0);

    // Bend, Frequency, Turbulence, Flexibility of levels 1 to 4, then the level's independence.
    const OrlBezierSpline acLevels[4][4] = {
        {Line(0.0f, 0.1148f, 0.9999f, 0.0103f, 0.4289f, 1.0f, 0.0f, 0.4959f),
         Line(0.0f, 0.3083f, 0.9986f, 0.0523f, 0.2514f, 0.9998f, 0.0178f, 0.493f),
         Line(0.0f, 0.1384f, 0.9986f, 0.052f, 0.1697f, 0.9997f, 0.0264f, 0.5018f), Line(0.0f, 0.2653f)},
        {Line(0.0f, 0.3221f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.4959f),
         Line(0.0f, 0.2995f, 0.9989f, 0.0459f, 0.1901f, 0.9998f, 0.0178f, 0.493f),
         Line(0.0529f, 0.4504f, 0.9986f, 0.052f, 0.1697f, 0.9978f, 0.066f, 0.4677f), Line(0.0f, 0.3527f)},
        {Line(0.0f, 0.2559f, 0.9996f, 0.0267f, 0.4961f, 1.0f, 0.0f, 0.4959f), Line(0.2111f, 0.6426f),
         Line(0.0f, 0.5996f, 1.0f, 0.0f, 0.1928f, 1.0f, 0.008f, 0.5513f), Line(0.0f, 0.3703f)},
        {Line(0.0f, 0.6615f, 0.9996f, 0.0267f, 0.4961f, 1.0f, 0.0f, 0.4959f), Line(0.2378f, 0.8147f),
         Line(0.0f, 0.5996f, 0.9998f, -0.0201f, 0.2191f, 1.0f, 0.008f, 0.5513f), Line(0.0f, 0.3968f)},
    };
    // One number per row of the table above, so both must be extended together.
    const double adIndependence[4] = {2.0, 1.5, 3.0, 4.0};
    for (int l = 0; l < 4; ++l)
    {
        // The tables start at level 1 but the array starts with the shared entry, hence the shift
        // by one: row 0 goes to entry 1 with independence 2.0, row 3 to entry 4 with 4.0.
        SVfxBranch& sLevel = m_asVfxBranches[l + 1];
        SetCurve(sLevel.m_pBend, 1.0f, acLevels[l][0]);
        SetCurve(sLevel.m_pFrequency, 1.0f, acLevels[l][1]);
        SetCurve(sLevel.m_pTurbulence, 1.0f, acLevels[l][2]);
        SetCurve(sLevel.m_pFlexibility, 1.0f, acLevels[l][3]);
        SetReal(sLevel.m_pIndependence, adIndependence[l]);
    }
}

void CFan::SetVfxLeafDefaults()
{
    for (OrlProperty* pScalar : m_apVfxLeafScalars)
        SetReal(pScalar, 1.0);
    // The shimmer loop comes after this call, so each group ends with 0.25 whatever the call
    // wrote.
    WriteVfxLeafGroups(0);
    for (SVfxLeafGroup& sGroup : m_asVfxLeafGroups)
        SetReal(sGroup.m_pShimmer, 0.25);
}

void CFan::SetVfxDefaults()
{
    m_pVfxQuality->SetAsInt(0);
    // Replaces the 6.0 of the legacy defaults but passes no range, so the limits set there remain.
    SetReal(m_pStrengthResponse, 11.0);
    SetReal(m_pDirectionResponse, 11.0);
    // Bend, Frequency, Flexibility, Turbulence, Independence, Chaos.
    for (int i : {1, 0, 3, 2, 4, 5})
        SetReal(m_apVfxBranchScalars[i], 1.0);
    SetVfxBranchDefaults();
    SetCurve(m_sVfxFrond.m_pBend, 1.0f, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    SetCurve(m_sVfxFrond.m_pTurbulenceFrequency, 1.0f, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // The frond turbulence has the value 1.5, so its profile is scaled half as high again as the
    // bend and frequency, which share the same preset.
    SetCurve(m_sVfxFrond.m_pTurbulenceAmount, 1.5f, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    SetReal(m_sVfxFrond.m_pTurbulenceIndependence, 2.0);
    SetReal(m_sVfxFrond.m_pTurbulenceRipple, 0.0);
    SetVfxLeafDefaults();
}

void CFan::SetSdkDefaults()
{
    for (SSdkGroup& sGroup : m_asSdkGroups)
        sGroup.m_pEnabled->SetAsBool(true);
    m_sSdkRipple.m_pEnabled->SetAsBool(true);
    m_pSdkQuality->SetAsInt(0);
    // As the last writer in a full reset, this method decides the final response values.
    SetReal(m_pStrengthResponse, 14.0);
    SetReal(m_pDirectionResponse, 14.0);

    const auto fnC = [](float fY0, float fT0, float fY1, float fT1)
    { return OrlBezierSpline::Curve(fY0, fT0, fY1, fT1); };
    // Bend, Oscillation and Speed of shared motion, level 1 and level 2, with Turbulence's Value; every
    // Flexibility is 0.
    struct SGroupDefaults
    {
        // The first three values belong to the curves in the same order, and the fourth is for
        // turbulence. The two flags cover only the first two curves; a set flag picks the linear
        // growth preset in place of the stored curve.
        float m_afValues[4];
        OrlBezierSpline m_acCurves[3];
        bool m_abLinearGrowth[2];
    };
    // The empty splines only fill the slots whose flag is set and are not read. The second group,
    // for example, takes bend 0.15 with linear growth, oscillation 0.5 with its own curve, and
    // speed 2.0 with a curve from 0.2 to 1.
    const SGroupDefaults asGroups[3] = {
        {{0.1f, 0.35f, 2.0f, 1.0f},
         {fnC(0.0f, 0.0f, 1.0f, 0.0f), fnC(0.0f, 0.5f, 1.0f, 0.0f), fnC(1.0f, 0.0f, 0.75f, 0.0f)},
         {false, false}},
        {{0.15f, 0.5f, 2.0f, 0.8f},
         {OrlBezierSpline(), fnC(0.0f, 0.5f, 1.0f, 0.0f), fnC(0.2f, 0.0f, 1.0f, 0.0f)},
         {true, false}},
        {{0.45f, 0.37f, 4.0f, 0.8f},
         {OrlBezierSpline(), OrlBezierSpline(), fnC(0.4f, 0.0f, 1.0f, 0.0f)},
         {true, true}},
    };
    const double adIndependence[3] = {0.075, 1.0, 1.0};
    const double adStretch[3] = {0.0, 0.8, 0.5};
    for (int k = 0; k < 3; ++k)
    {
        SSdkGroup& sGroup = m_asSdkGroups[k];
        const SGroupDefaults& sDefaults = asGroups[k];
        for (int c = 0; c < 3; ++c)
        {
            // Testing c < 2 first keeps the third curve from reading past the end of the two
            // flags.
            if (c < 2 && sDefaults.m_abLinearGrowth[c])
                SetCurve(sGroup.m_apCurves[c], sDefaults.m_afValues[c],
                         OrlBezierSpline::PRESET_LINEAR_GROWTH);
            else
                SetCurve(sGroup.m_apCurves[c], sDefaults.m_afValues[c], sDefaults.m_acCurves[c]);
        }
        SetCurve(sGroup.m_apCurves[3], sDefaults.m_afValues[3], OrlBezierSpline::PRESET_MAX);
        // Flexibility gets the value 0, so its profile has no effect until the value is raised.
        SetCurve(sGroup.m_apCurves[4], 0.0f, OrlBezierSpline::PRESET_MAX);
        SetReal(sGroup.m_pIndependence, adIndependence[k]);
        // A group may have no stretch limit, and its number in the table is then ignored.
        if (sGroup.m_pStretchLimit != nullptr)
            SetReal(sGroup.m_pStretchLimit, adStretch[k]);
    }
    SetCurve(m_sSdkRipple.m_apCurves[0], 0.2f, fnC(0.0f, 0.125f, 1.0f, 0.5f));
    SetCurve(m_sSdkRipple.m_apCurves[1], 0.2f, fnC(0.125f, 0.0f, 1.0f, 0.5f));
    SetCurve(m_sSdkRipple.m_apCurves[2], 30.0f, fnC(0.33f, 0.0f, 1.0f, 0.5f));
    SetCurve(m_sSdkRipple.m_apCurves[3], 0.0f, OrlBezierSpline::PRESET_MAX);
    SetReal(m_sSdkRipple.m_pIndependence, 3.0);
    SetReal(m_sSdkRipple.m_pShimmer, 0.5);
}

// Rises to 0.3 at about a quarter, dips to 0.21 just past the middle and climbs to 0.99 at the
// end. Like the other Apply methods, it passes only a shape and sets no value itself.
void CFan::ApplyStandardDistanceProfile(CSplineProperty* pProperty)
{
    ReplaceProfile(pProperty, {{0.0f, 0.0f, 1.0f, 0.02f, 0.17f},
                               {0.26f, 0.3f, 1.0f, 0.06f, 0.11f},
                               {0.56f, 0.21f, 1.0f, 0.08f, 0.2f},
                               {1.0f, 0.99f, 1.0f, -0.04f, 0.29f}});
}

// The same rise, dip and climb for leaves, with a slightly higher first peak of 0.32 at 0.25.
void CFan::ApplyLeavesStandardDistanceProfile(CSplineProperty* pProperty)
{
    ReplaceProfile(pProperty, {{0.0f, 0.0f, 1.0f, 0.0f, 0.2f},
                               {0.25f, 0.32f, 1.0f, 0.06f, 0.11f},
                               {0.55f, 0.22f, 1.0f, 0.08f, 0.2f},
                               {1.0f, 0.99f, 1.0f, -0.04f, 0.29f}});
}

// Peaks at 1.01 halfway, so the result goes a little over the property's value, then eases down to
// 0.74.
void CFan::ApplyStandardFrequencyProfile(CSplineProperty* pProperty)
{
    ReplaceProfile(pProperty, {{0.0f, 0.0f, 1.0f, 0.0f, 0.16f},
                               {0.5f, 1.01f, 1.0f, 0.0f, 0.19f},
                               {1.0f, 0.74f, 1.0f, 0.05f, 0.21f}});
}

// Peaks earlier than the general shape, with 0.99 at 0.42, and ends at 0.77.
void CFan::ApplyLeavesStandardFrequencyProfile(CSplineProperty* pProperty)
{
    ReplaceProfile(pProperty, {{0.0f, 0.0f, 1.0f, -0.01f, 0.15f},
                               {0.42f, 0.99f, 1.0f, 0.04f, 0.21f},
                               {1.0f, 0.77f, 1.0f, 0.02f, 0.27f}});
}

// A steady climb from 0 to 1 with the longer handle at the end.
void CFan::ApplyStandardDirectionAdherenceProfile(CSplineProperty* pProperty)
{
    ReplaceProfile(pProperty, {{0.0f, 0.0f, 1.0f, 0.0f, 0.39f}, {1.0f, 1.0f, 0.99f, 0.14f, 0.72f}});
}

// The only one of these shapes that falls: full at the start, down to 0.24 at the end.
void CFan::ApplyStandardWhipProfile(CSplineProperty* pProperty)
{
    ReplaceProfile(pProperty, {{0.0f, 1.0f, 1.0f, 0.04f, 0.44f}, {1.0f, 0.24f, 1.0f, 0.03f, 0.47f}});
}

// The middle point at 0.16 has a steep handle, so the curve shoots up early and then flattens
// towards 1.
void CFan::ApplyStandardFrondRippleFrequencyProfile(CSplineProperty* pProperty)
{
    ReplaceProfile(pProperty, {{0.0f, 0.0f, 1.0f, -0.1f, 0.04f},
                               {0.16f, 0.33f, 0.34f, 0.94f, 0.34f},
                               {1.0f, 1.0f, 0.99f, 0.1f, 0.4f}});
}

// The larger number becomes the value and both ends become fractions of it. Low 2 and high 4 give
// the value 4 with a profile from 0.5 to 1; low 3 and high 0 give the value 3 with a profile from
// 1 to 0.
void CFan::RecoverProperty(CSplineProperty* pCurve, OrlProperty* pLow, OrlProperty* pHigh)
{
    const float fLow = static_cast<float>(pLow->GetAsDouble());
    const float fHigh = static_cast<float>(pHigh->GetAsDouble());
    const float fMax = std::max(fLow, fHigh);
    SetValue(pCurve, fMax);
    // Dividing by a maximum of zero is impossible, so the value becomes 0 and the profile is left
    // alone.
    if (fMax == 0.0f)
        return;
    ReplaceProfile(pCurve, {{0.0f, fLow / fMax, 0.0f, 0.0f, 0.0f}, {1.0f, fHigh / fMax, 0.0f, 0.0f, 0.0f}});
}
