// Which properties of the wind object the property bar shows, by wind mode and legacy style, and which
// members of switchable groups it lets the user edit.

#include "scene/CFan.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

#include <initializer_list>

namespace
{
// The match is case-sensitive and may lie anywhere in the display name. Groups such as
// \"Gusting:\" are recognised this way, so renaming a property can change its visibility.
bool Contains(const OrlProperty* pProperty, const char* szText)
{
    return pProperty->GetDisplayName().find(szText) != std::string::npos;
}

// Compares addresses, not names or values: a property matches only if it is the very same object.
bool IsAny(const OrlProperty* pProperty, std::initializer_list<const OrlProperty*> lCandidates)
{
    for (const OrlProperty* pCandidate : lCandidates)
    {
        if (pProperty == pCandidate)
            return true;
    }
    return false;
}

// A member of a group with a switch is shown and editable exactly while the group is on.
bool ShownMember(OrlProperty* pProperty, bool bOn)
{
    // The result is true whatever bOn is: a member of a switched-off group stays on screen and
    // merely becomes read-only.
    pProperty->SetGuiEditable(bOn);
    return true;
}
} // namespace

// Settles the properties that do not depend on the mode, then passes the rest to the handler of
// the current mode. Although const, the call can change a property's editable state through
// ShownMember, so it is more than a pure query.
bool CFan::IsPropertyVisible(OrlProperty* pProperty) const
{
    // The null test must come first, since Contains reads the property's name.
    if (pProperty == nullptr || Contains(pProperty, "Wind Commands:"))
        return false;
    // The mode selector stays visible in every mode, as otherwise the user could not switch back.
    if (pProperty == m_pMode || pProperty == m_pViewDocs)
        return true;
    if (pProperty == m_pAlgorithm)
        return false;
    // The preset goes to each handler, but only the one for mode 2 bases its decision on it.
    const EWindPresets ePreset = static_cast<EWindPresets>(m_pStyle->GetAsInt());
    switch (m_pMode->GetAsInt())
    {
        case 0:
            return DoVfxVisibility(pProperty, ePreset);
        case 1:
            return DoSdkVisibility(pProperty, ePreset);
        case 2:
            return DoUE4TolvaVisibility(pProperty, ePreset);
        case 3:
            return DoLumberyardVisibility(pProperty, ePreset);
        // With an unknown mode value just the two properties accepted above remain visible.
        default:
            return false;
    }
}

// Works as a list of accepted properties: whatever no test claims is hidden, unless its name marks
// it as gusting. A new VFX property therefore stays invisible until it is added here.
bool CFan::DoVfxVisibility(OrlProperty* pProperty, EWindPresets /*ePreset*/) const
{
    if (pProperty == m_pVfxQuality)
        return false;
    if (IsAny(pProperty, {m_pWizard, m_pEnabled, m_pStrength, m_pStrengthResponse, m_pDirectionResponse}))
        return true;
    for (const OrlProperty* pScalar : m_apVfxBranchScalars)
    {
        if (pProperty == pScalar)
            return true;
    }
    for (const OrlProperty* pScalar : m_apVfxLeafScalars)
    {
        if (pProperty == pScalar)
            return true;
    }
    // Entry 0's chaos is rejected before the loop, and the k > 0 test below keeps the loop from
    // claiming it. The other four entries do show theirs.
    if (pProperty == m_asVfxBranches[0].m_pChaos)
        return false;
    for (int k = 0; k < 5; ++k)
    {
        const SVfxBranch& sEntry = m_asVfxBranches[k];
        if (IsAny(pProperty, {sEntry.m_pBend, sEntry.m_pFrequency, sEntry.m_pTurbulence,
                              sEntry.m_pFlexibility, sEntry.m_pIndependence}) ||
            (k > 0 && pProperty == sEntry.m_pChaos))
        {
            // The switch here is a disable flag, so the sense is reversed: members can be edited
            // while it is 0.
            return ShownMember(pProperty, sEntry.m_pDisable->GetAsInt() == 0);
        }
        // The switch itself is shown without touching its editable state, so a disabled entry can
        // be turned on again.
        if (pProperty == sEntry.m_pDisable)
            return true;
    }
    for (const SVfxLeafGroup& sGroup : m_asVfxLeafGroups)
    {
        // Leaf groups have no switch in this mode, so their members are shown with their editable
        // state left alone.
        if (IsAny(pProperty,
                  {sGroup.m_pBend, sGroup.m_pTurbulenceFrequency, sGroup.m_pTurbulenceAmount,
                   sGroup.m_pTurbulenceIndependence, sGroup.m_pFlutterFrequency, sGroup.m_pFlutterAmount}))
        {
            return true;
        }
    }
    if (IsAny(pProperty,
              {m_sVfxFrond.m_pBend, m_sVfxFrond.m_pTurbulenceFrequency, m_sVfxFrond.m_pTurbulenceAmount,
               m_sVfxFrond.m_pTurbulenceIndependence, m_sVfxFrond.m_pTurbulenceRipple}))
    {
        return true;
    }
    return Contains(pProperty, "Gusting:");
}

// Follows the same accept-or-hide scheme as the VFX handler, but the groups carry an enable
// switch, so a nonzero value unlocks their members.
bool CFan::DoSdkVisibility(OrlProperty* pProperty, EWindPresets /*ePreset*/) const
{
    if (pProperty == m_pSdkQuality || pProperty == m_pSdkType)
        return false;
    if (IsAny(pProperty, {m_pWizard, m_pAnatomicalWeights, m_pEnabled, m_pStrength, m_pStrengthResponse,
                          m_pDirectionResponse}))
    {
        return true;
    }
    for (const SSdkGroup& sGroup : m_asSdkGroups)
    {
        // The switch is accepted before the members are looked at and is never locked by its own
        // value.
        if (pProperty == sGroup.m_pEnabled)
            return true;
        // Read anew on each query, so toggling a group takes effect the next time visibility is
        // asked for.
        const bool bOn = sGroup.m_pEnabled->GetAsInt() != 0;
        for (OrlProperty* pCurve : sGroup.m_apCurves)
        {
            if (pProperty == pCurve)
                return ShownMember(pProperty, bOn);
        }
        if (IsAny(pProperty, {sGroup.m_pIndependence, sGroup.m_pStretchLimit}))
            return ShownMember(pProperty, bOn);
    }
    if (pProperty == m_sSdkRipple.m_pEnabled)
        return true;
    // The ripple has its own switch and follows the same rule as the three groups: its curves,
    // independence and shimmer stay visible and are locked while it is off.
    const bool bRipple = m_sSdkRipple.m_pEnabled->GetAsInt() != 0;
    for (OrlProperty* pCurve : m_sSdkRipple.m_apCurves)
    {
        if (pProperty == pCurve)
            return ShownMember(pProperty, bRipple);
    }
    if (IsAny(pProperty, {m_sSdkRipple.m_pIndependence, m_sSdkRipple.m_pShimmer}))
        return ShownMember(pProperty, bRipple);
    return Contains(pProperty, "Gusting:");
}

// Here visibility depends on the chosen style. Palm has a list of its own, while the other styles
// build on one another: from Fastest through Fast and Better to Best, each adds properties to
// those of the one before.
bool CFan::DoUE4TolvaVisibility(OrlProperty* pProperty, EWindPresets ePreset) const
{
    // Style and wizard are accepted before the preset is checked, so a style can still be picked
    // when the current value matches none of the known ones.
    if (pProperty == m_pStyle || pProperty == m_pWizard)
        return true;
    // Any other preset value shows nothing beyond the two properties above, not even gusting.
    if (ePreset != WIND_PRESET_FASTEST && ePreset != WIND_PRESET_FAST && ePreset != WIND_PRESET_BETTER &&
        ePreset != WIND_PRESET_BEST && ePreset != WIND_PRESET_PALM)
    {
        return false;
    }
    // The lists below name members of the first branch level and the first leaf group only; the
    // second ones are not offered here.
    const SBranchLevel& sLevel = m_asBranchLevels[0];
    const SLeafGroup& sLeaf = m_asLeafGroups[0];
    // Palm combines the first branch level with the frond ripple and leaves out the leaf group. It
    // is also the style that offers the anchor settings and the branch turbulence and whip.
    if (ePreset == WIND_PRESET_PALM)
    {
        if (IsAny(pProperty, {m_pEnabled,
                              m_pStrength,
                              m_pStrengthResponse,
                              m_pDirectionResponse,
                              m_pAnchorOffset,
                              m_pAnchorDistanceScale,
                              m_pScalarDistance,
                              m_pScalarFrequency,
                              m_pScalarDirectionAdherence,
                              m_pGlobalHeightExponent,
                              m_pGlobalDistance,
                              m_pGlobalFrequency,
                              m_pGlobalDirectionAdherence,
                              sLevel.m_pDistance,
                              sLevel.m_pFrequency,
                              sLevel.m_pDirectionAdherence,
                              sLevel.m_pTurbulence,
                              sLevel.m_pWhip,
                              sLevel.m_pSwayBias,
                              sLevel.m_pSwayFreq,
                              m_pFrondRippleDistance,
                              m_pFrondRippleFrequency,
                              m_pFrondRippleTile,
                              m_pFrondRippleAdjustLighting,
                              m_pFrondRippleLightingScalar}))
        {
            return true;
        }
        return Contains(pProperty, "Gusting:");
    }
    // E, S, R and the global direction adherence in every other style.
    if (IsAny(pProperty,
              {m_pEnabled, m_pStrength, m_pStrengthResponse, m_pDirectionResponse, m_pScalarDistance,
               m_pScalarFrequency, m_pScalarDirectionAdherence, m_pGlobalHeightExponent, m_pGlobalDistance,
               m_pGlobalFrequency, m_pGlobalDirectionAdherence}))
    {
        return true;
    }
    // Leaf ripple starts with Fast. Palm has already returned above, so excluding Fastest leaves
    // exactly Fast, Better and Best.
    if (ePreset != WIND_PRESET_FASTEST &&
        IsAny(pProperty, {sLeaf.m_pRippleDistance, sLeaf.m_pRippleFrequency}))
        return true;
    // Better and Best add the branch movement. In Fast these properties fall through to the
    // gusting test and stay hidden.
    if ((ePreset == WIND_PRESET_BETTER || ePreset == WIND_PRESET_BEST) &&
        IsAny(pProperty, {sLevel.m_pDistance, sLevel.m_pFrequency, sLevel.m_pSwayBias, sLevel.m_pSwayFreq}))
    {
        return true;
    }
    // Tumble and twitch belong to Best alone. These tests choose what is displayed; the values of
    // hidden properties are not changed.
    if (ePreset == WIND_PRESET_BEST &&
        IsAny(pProperty, {sLeaf.m_pTumbleFlip, sLeaf.m_pTumbleTwist, sLeaf.m_pTumbleFrequency,
                          sLeaf.m_pTumbleDirectionAdherence, sLeaf.m_pTwitchThrow, sLeaf.m_pTwitchFrequency,
                          sLeaf.m_pTwitchSharpness}))
    {
        return true;
    }
    return Contains(pProperty, "Gusting:");
}

// Accepts the enable switch and the mode's own values. There is no gusting fallback as in the
// other handlers, so gust settings are hidden here.
bool CFan::DoLumberyardVisibility(OrlProperty* pProperty, EWindPresets /*ePreset*/) const
{
    if (pProperty == m_pEnabled)
        return true;
    for (const OrlProperty* pValue : m_apLumberyard)
    {
        if (pProperty == pValue)
            return true;
    }
    return false;
}
