// The wind object's filling of the wind state manager: the configuration of the current mode from the
// properties and curves, the mode and the legacy option switches, timeline set-up.

#include "scene/CFan.h"

#include "scene/WindConfigLayout.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>

namespace
{
using Dravolith::ConfigField;
using Dravolith::CWindStateMgr;

// Legacy tumble and twitch angles come from their curves in degrees and are stored in radians.
// This factor is pi / 180, so 90 becomes about 1.5708.
constexpr float c_fDegreesToRadians = 0.017453292f;

// Properties hand out doubles while the configurations hold floats, so the narrowing is done in
// this one place.
float Real(OrlProperty* pProperty)
{
    return static_cast<float>(pProperty->GetAsDouble());
}

bool On(OrlProperty* pProperty)
{
    return pProperty->GetAsInt() != 0;
}

// What the games independences are divided by: the model's top when it is a finite height above the
// ground, else 1 (a flat or empty model would put an infinite value into the shader constants).
float IndependenceDivisor(const OrlBox3& cExtents)
{
    // The finite test also catches NaN and infinity, which a bare comparison with zero would not
    // do for infinity. A top of 12 gives 12; a top of 0, -3 or infinity gives 1.
    const float fTop = cExtents.m_vecMax.z;
    return std::isfinite(fTop) && fTop > 0.0f ? fTop : 1.0f;
}
} // namespace

// Samples a curve's profile at n even steps from 0 to 1 and multiplies the samples by one common
// factor. The factor is the curve's own value, or 1 with bUseOne, raised to fPower, optionally
// turned into 1 - s, then scaled. A value of 0.5 with power 2 and scale 4 gives 1; inverted it
// gives (1 - 0.25) * 4 = 3. The result is the last sample written.
float CFan::FillCurveParameter(int n, float* pOut, CSplineProperty* pCurve, float fScale, bool bUseOne,
                               float fPower, bool bInvert)
{
    float s = std::pow(bUseOne ? 1.0f : pCurve->m_fValue, fPower);
    // The inversion has to come before the scale: it mirrors the unscaled factor within 0 to 1,
    // and fScale then applies to the mirrored number.
    if (bInvert)
        s = 1.0f - s;
    s *= fScale;
    // With no table to fill, pOut is not touched and the bare factor is returned, so the profile
    // plays no part.
    if (n < 1)
        return s;
    for (int i = 0; i < n; ++i)
    {
        // The first sample sits at 0 and the last exactly at 1: for n = 10, index 3 reads the
        // profile at 3/9. A single sample would divide 0 by 0, so it is taken at 0 instead.
        const float x = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        pOut[i] = pCurve->EvaluateProfile(x, nullptr, nullptr) * s;
    }
    return pOut[n - 1];
}

// Writes the block of settings that the legacy, VFX, SDK and engine fills have in common. Each of
// those fills calls it before writing its own fields.
void CFan::SetCommonWindConfig(CWindStateMgr::SConfigCommon* pCommon)
{
    pCommon->StrengthResponse = Real(m_pStrengthResponse);
    pCommon->DirectionResponse = Real(m_pDirectionResponse);
    // Switched-off gusting is expressed as a frequency of zero; the strength and duration ranges
    // below are still filled in.
    pCommon->GustFrequency = On(m_pGustEnabled) ? Real(m_pGustFrequency) : 0.0f;
    // The curve's value is the middle of the range and its variance the half width: 0.5 with a
    // variance of 0.2 gives 0.3 to 0.7. The duration follows the same rule.
    pCommon->GustStrengthMin = m_pGustStrength->m_fValue - m_pGustStrength->m_fVariance;
    pCommon->GustStrengthMax = m_pGustStrength->m_fValue + m_pGustStrength->m_fVariance;
    pCommon->GustDurationMin = m_pGustDuration->m_fValue - m_pGustDuration->m_fVariance;
    pCommon->GustDurationMax = m_pGustDuration->m_fValue + m_pGustDuration->m_fVariance;
    pCommon->GustRiseScalar = Real(m_pGustRise);
    pCommon->GustFallScalar = Real(m_pGustFall);
}

// Fills the legacy configuration in place, addressing its fields by float index through
// ConfigField. The index arithmetic mixes n with literal offsets such as 111 and nBase + 10, so it
// fits only a table length of 10. Changing c_nLegacyTable or the member order of the structure
// means reworking the indices here.
void CFan::FillLegacy(CWindStateMgr& cManager, float fHeight)
{
    constexpr int n = CWindStateMgr::c_nLegacyTable;
    const float sD = Real(m_pScalarDistance);
    const float sF = Real(m_pScalarFrequency);
    const float sA = Real(m_pScalarDirectionAdherence);
    CWindStateMgr::SConfigLegacy& sConfig = cManager.GetConfigLegacy();
    SetCommonWindConfig(&sConfig.m_sCommon);
    ConfigField(sConfig, 9) = Real(m_pAnchorOffset);
    ConfigField(sConfig, 10) = Real(m_pAnchorDistanceScale);
    // The position in this array decides the destination: entry i fills the ten floats from 11 +
    // 10 * i. The global frequency goes to 11 to 20 and the frond ripple frequency, entry 9, to
    // 101 to 110. Reordering the entries would silently swap frequencies.
    CSplineProperty* const apFrequencies[10] = {
        m_pGlobalFrequency,
        m_asBranchLevels[0].m_pFrequency,
        m_asBranchLevels[1].m_pFrequency,
        m_asLeafGroups[0].m_pRippleFrequency,
        m_asLeafGroups[0].m_pTumbleFrequency,
        m_asLeafGroups[0].m_pTwitchFrequency,
        m_asLeafGroups[1].m_pRippleFrequency,
        m_asLeafGroups[1].m_pTumbleFrequency,
        m_asLeafGroups[1].m_pTwitchFrequency,
        m_pFrondRippleFrequency,
    };
    // The curve's own value counts here, because bUseOne is false, and the frequency scalar sF
    // multiplies on top of it.
    for (int i = 0; i < 10; ++i)
        FillCurveParameter(n, &ConfigField(sConfig, 11 + n * i), apFrequencies[i], sF, false, 1.0f, false);
    ConfigField(sConfig, 111) = fHeight;
    ConfigField(sConfig, 112) = Real(m_pGlobalHeightExponent);
    FillCurveParameter(n, &ConfigField(sConfig, 113), m_pGlobalDistance, sD, false, 1.0f, false);
    FillCurveParameter(n, &ConfigField(sConfig, 123), m_pGlobalDirectionAdherence, sA, false, 1.0f, false);
    for (int l = 0; l < 2; ++l)
    {
        const SBranchLevel& sLevel = m_asBranchLevels[l];
        // The two branch levels start at 133 and 166. A block is three tables of ten followed by
        // three single values, 33 floats in total.
        const int nBase = 133 + 33 * l;
        FillCurveParameter(n, &ConfigField(sConfig, nBase), sLevel.m_pDistance, sD, false, 1.0f, false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 10), sLevel.m_pDirectionAdherence, sA, false,
                           1.0f, false);
        // Whip gets a plain scale of 1, so the distance, frequency and adherence scalars do not
        // change it.
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 20), sLevel.m_pWhip, 1.0f, false, 1.0f, false);
        // Turbulence is a single float in this layout, so the curve contributes its value and its
        // profile is not sampled.
        ConfigField(sConfig, nBase + 30) = sLevel.m_pTurbulence->m_fValue;
        ConfigField(sConfig, nBase + 31) = Real(sLevel.m_pSwayBias) * sD;
        ConfigField(sConfig, nBase + 32) = Real(sLevel.m_pSwayFreq) * sF;
    }
    // Flip, twist and throw are angles that should also follow the distance scalar, so both
    // factors are merged once. With a scalar of 2, a sample of 45 degrees is stored as about
    // 1.5708.
    const float fAngle = c_fDegreesToRadians * sD;
    for (int g = 0; g < 2; ++g)
    {
        const SLeafGroup& sGroup = m_asLeafGroups[g];
        // The leaf groups start at 203 and 255. A block is five tables of ten plus two single
        // values, so the second one ends at 306, right before the frond tables at 307.
        const int nBase = 203 + 52 * g;
        FillCurveParameter(n, &ConfigField(sConfig, nBase), sGroup.m_pRippleDistance, sD, false, 1.0f, false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 10), sGroup.m_pTumbleFlip, fAngle, false, 1.0f,
                           false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 20), sGroup.m_pTumbleTwist, fAngle, false, 1.0f,
                           false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 30), sGroup.m_pTumbleDirectionAdherence, sA,
                           false, 1.0f, false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 40), sGroup.m_pTwitchThrow, fAngle, false, 1.0f,
                           false);
        ConfigField(sConfig, nBase + 50) = Real(sGroup.m_pTwitchSharpness);
        // The property says how much is damped, while the field holds what remains: a dampening of
        // 0.3 is stored as 0.7.
        ConfigField(sConfig, nBase + 51) = 1.0f - Real(sGroup.m_pOcclusionLeewardDampening);
    }
    FillCurveParameter(n, &ConfigField(sConfig, 307), m_pFrondRippleDistance, sD, false, 1.0f, false);
    ConfigField(sConfig, 317) = Real(m_pFrondRippleTile);
    ConfigField(sConfig, 318) = Real(m_pFrondRippleLightingScalar);
    // The fields were changed through a reference obtained from the manager, so this hands its own
    // configuration back to it once the last field is set.
    cManager.Configure(sConfig);
}

// Fills the VFX configuration by float index, like FillLegacy but with offsets that presume tables
// of 100 samples. The branch and leaf curves are passed with bUseOne, so their own values are
// ignored: the profile gives the shape, and the object-wide scalars with fixed factors give the
// size.
void CFan::FillVfx(CWindStateMgr& cManager, float fHeight)
{
    constexpr int n = CWindStateMgr::c_nVfxTable;
    CWindStateMgr::SConfigVfx& sConfig = cManager.GetConfigVfx();
    SetCommonWindConfig(&sConfig.m_sCommon);
    ConfigField(sConfig, 9) = fHeight;
    const float F = Real(m_apVfxBranchScalars[0]);
    const float B = Real(m_apVfxBranchScalars[1]);
    const float T = Real(m_apVfxBranchScalars[2]);
    const float X = Real(m_apVfxBranchScalars[3]);
    const float I = Real(m_apVfxBranchScalars[4]);
    const float K = Real(m_apVfxBranchScalars[5]);
    const float Ro = Real(m_apVfxLeafScalars[0]);
    const float Fr = Real(m_apVfxLeafScalars[1]);
    const float In = Real(m_apVfxLeafScalars[2]);
    for (int k = 0; k < 5; ++k)
    {
        const SVfxBranch& sEntry = m_asVfxBranches[k];
        // A disabled entry keeps its place in the layout but has its four tables multiplied by
        // zero. Its independence and chaos are written regardless.
        const float m = On(sEntry.m_pDisable) ? 0.0f : 1.0f;
        // An entry takes four tables of 100 plus two single values, 402 floats. The five entries
        // start at 14, 416, 818, 1220 and 1622, and the leaf groups follow at 2024.
        const int nBase = 14 + 402 * k;
        // The frequency scale combines the switch, a fixed 3 and the user's scalar: a scalar of
        // 0.5 on an enabled entry multiplies the profile by 1.5.
        FillCurveParameter(n, &ConfigField(sConfig, nBase), sEntry.m_pFrequency, m * 3.0f * F, true, 1.0f,
                           false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 100), sEntry.m_pBend, m * B, true, 1.0f, false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 200), sEntry.m_pTurbulence, m * T, true, 1.0f,
                           false);
        // Entry 0 takes its flexibility scale from the bend scalar B; entries 1 to 4 take it from
        // X.
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 300), sEntry.m_pFlexibility, m * (k == 0 ? B : X),
                           true, 1.0f, false);
        ConfigField(sConfig, nBase + 400) =
            k == 0 ? Real(sEntry.m_pIndependence) : Real(sEntry.m_pIndependence) * I;
        ConfigField(sConfig, nBase + 401) = Real(sEntry.m_pChaos) * K;
    }
    for (int g = 0; g < 2; ++g)
    {
        const SVfxLeafGroup& sGroup = m_asVfxLeafGroups[g];
        // The leaf groups start at 2024 and 2525. The single independence value sits at +300,
        // between the third and fourth table, which is why the last two tables begin at +301 and
        // +401.
        const int nBase = 2024 + 501 * g;
        FillCurveParameter(n, &ConfigField(sConfig, nBase), sGroup.m_pBend, 1.5f * Ro, true, 1.0f, false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 100), sGroup.m_pTurbulenceFrequency, 10.0f * Fr,
                           true, 1.0f, false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 200), sGroup.m_pTurbulenceAmount, 1.5f * Ro, true,
                           1.0f, false);
        ConfigField(sConfig, nBase + 300) = Real(sGroup.m_pTurbulenceIndependence) * In;
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 301), sGroup.m_pFlutterFrequency, 10.0f * Fr,
                           true, 1.0f, false);
        FillCurveParameter(n, &ConfigField(sConfig, nBase + 401), sGroup.m_pFlutterAmount, 1.5f * Ro, true,
                           1.0f, false);
    }
    // The frond block starts where the second leaf group ends, 2525 + 501 = 3026. Neither the
    // branch scalars nor the leaf scalars reach it.
    FillCurveParameter(n, &ConfigField(sConfig, 3026), m_sVfxFrond.m_pBend, 1.0f, true, 1.0f, false);
    FillCurveParameter(n, &ConfigField(sConfig, 3126), m_sVfxFrond.m_pTurbulenceFrequency, 10.0f, true, 1.0f,
                       false);
    FillCurveParameter(n, &ConfigField(sConfig, 3226), m_sVfxFrond.m_pTurbulenceAmount, 1.0f, false, 1.0f,
                       false);
    ConfigField(sConfig, 3326) = Real(m_sVfxFrond.m_pTurbulenceIndependence);
    ConfigField(sConfig, 3327) = Real(m_sVfxFrond.m_pTurbulenceRipple);
    cManager.Configure(sConfig);
}

// Fills the SDK configuration through named members instead of float indices. It needs the whole
// box rather than a height, since the box itself is stored and its top divides the independences.
void CFan::FillSdk(CWindStateMgr& cManager, const OrlBox3& cExtents)
{
    constexpr int n = CWindStateMgr::c_nSdkTable;
    CWindStateMgr::SConfigSdk& sConfig = cManager.GetConfigSdk();
    SetCommonWindConfig(&sConfig.m_sCommon);
    // The switches are stored first because the loops below read them back as the factor that
    // zeroes the tables of a disabled group.
    for (int k = 0; k < 3; ++k)
        sConfig.Enabled[k] = On(m_asSdkGroups[k].m_pEnabled);
    sConfig.Enabled[3] = On(m_sSdkRipple.m_pEnabled);
    const float afBox[6] = {cExtents.m_vecMin.x, cExtents.m_vecMin.y, cExtents.m_vecMin.z,
                            cExtents.m_vecMax.x, cExtents.m_vecMax.y, cExtents.m_vecMax.z};
    std::copy(afBox, afBox + 6, sConfig.m_afBoundingBox);
    const float fShimmer = Real(m_sSdkRipple.m_pShimmer);
    // Shimmer counts as on only above a small threshold: 0.01 turns it on, while 0 or 0.001 leaves
    // it off. The amount itself is stored unchanged below.
    sConfig.ShimmerEnabled = fShimmer > 0.001f;
    const float fDivisor = IndependenceDivisor(cExtents);
    for (int k = 0; k < 3; ++k)
    {
        const SSdkGroup& sGroup = m_asSdkGroups[k];
        CWindStateMgr::SConfigSdk::SBranchWindLevel& sLevel = sConfig.m_asLevels[k];
        const float e = sConfig.Enabled[k] ? 1.0f : 0.0f;
        float* const apTables[5] = {sLevel.Bend, sLevel.Oscillation, sLevel.Speed, sLevel.Turbulence,
                                    sLevel.Flexibility};
        // The curve order in the property group has to match apTables. The fifth curve,
        // flexibility, is stored at a tenth, so a value of 1 with a profile sample of 0.5 gives
        // 0.05.
        for (int c = 0; c < 5; ++c)
            FillCurveParameter(n, apTables[c], sGroup.m_apCurves[c], c == 4 ? 0.1f * e : e, false, 1.0f,
                               false);
        // Group 0 has a fixed independence of 1, and its independence property supplies
        // HeightStart further down instead. It has no stretch limit either, hence the k - 1, which
        // puts groups 1 and 2 into slots 0 and 1.
        if (k == 0)
        {
            sLevel.Independence = 1.0f;
        }
        else
        {
            // Dividing by the model's top makes the number relative to the tree's size: 0.5 on a
            // model 10 units high becomes 0.05.
            sLevel.Independence = Real(sGroup.m_pIndependence) / fDivisor;
            sConfig.StretchLimit[k - 1] = Real(sGroup.m_pStretchLimit);
        }
    }
    const float e = sConfig.Enabled[3] ? 1.0f : 0.0f;
    float* const apRipple[4] = {sConfig.m_sRipple.Planar, sConfig.m_sRipple.Directional,
                                sConfig.m_sRipple.Speed, sConfig.m_sRipple.Flexibility};
    for (int c = 0; c < 4; ++c)
        FillCurveParameter(n, apRipple[c], m_sSdkRipple.m_apCurves[c], c == 3 ? 0.1f * e : e, false, 1.0f,
                           false);
    sConfig.m_sRipple.Independence = Real(m_sSdkRipple.m_pIndependence) / fDivisor;
    sConfig.m_sRipple.Shimmer = fShimmer;
    sConfig.HeightStart = Real(m_asSdkGroups[0].m_pIndependence);
    cManager.Configure(sConfig);
}

// Builds the configuration in a local object rather than editing the manager's copy, so it reaches
// the manager only through Configure.
void CFan::FillLumberyard(CWindStateMgr& cManager, float fHeight)
{
    CWindStateMgr::SConfigLumberyard sConfig;
    SetCommonWindConfig(&sConfig.m_sCommon);
    GetLumberyardWindValues(sConfig.DetailFrequency, sConfig.BranchAmplitude, sConfig.LeafAmplitude,
                            sConfig.Bend);
    sConfig.GlobalHeight = fHeight;
    cManager.Configure(sConfig);
}

// Brings the manager up to date in a fixed order: configuration, removal of non-finite fields,
// direction, strength, then a tick. The fill is chosen by the manager's own mode, not by the
// properties, so SetMode has to come first. A mode outside the four branches returns early and
// leaves direction, strength and m_nNonFinite as they were.
void CFan::SetWindParameters(CWindStateMgr& cManager, const OrlBox3& cExtents)
{
    const float fHeight = ModelHeight(cExtents);
    const int nMode = cManager.GetMode();
    if (nMode >= 0 && nMode < CWindStateMgr::c_nModeSdk)
        FillLegacy(cManager, fHeight);
    else if (nMode == CWindStateMgr::c_nModeVfx)
        FillVfx(cManager, fHeight);
    else if (nMode == CWindStateMgr::c_nModeSdk)
        FillSdk(cManager, cExtents);
    else if (nMode == CWindStateMgr::c_nModeEngine)
        FillLumberyard(cManager, fHeight);
    else
        return;
    // This has to follow the fills, which would otherwise write the bad values again. The number
    // of cleared fields is kept in the object.
    m_nNonFinite = ClearNonFinite(cManager, nMode);

    OrlMatrix4 matTransform;
    GetTransform(matTransform);
    // The wind blows along the object's local x axis. Subtracting the transformed origin removes
    // the translation, so moving the object does not alter the direction while rotating it does.
    OrlVec3 vecDirection =
        matTransform * OrlVec3(1.0f, 0.0f, 0.0f) - matTransform * OrlVec3(0.0f, 0.0f, 0.0f);
    const float fLength = vecDirection.Length();
    // Normalising removes any scale in the transform. A transform that collapses the x axis gives
    // length zero, and the zero vector is then passed on undivided.
    if (fLength != 0.0f)
        vecDirection = vecDirection / fLength;
    const float afDirection[3] = {vecDirection.x, vecDirection.y, vecDirection.z};
    cManager.SetDirection(afDirection);
    cManager.SetStrength(GetWindAlgorithm() == 3 ? Real(m_apLumberyard[0]) : Real(m_pStrength));
    // The tick is given the time the manager already has, so an edited property does not move the
    // animation clock forward.
    cManager.Tick(cManager.GetTime(), true);
}

// Replaces NaN and infinite floats in the current mode's configuration with zero and returns how
// many there were. The mode tests mirror those in SetWindParameters, so a new mode needs a branch
// in both.
int CFan::ClearNonFinite(CWindStateMgr& cManager, int nMode)
{
    // The lambda is generic because the configurations are unrelated types; ConfigField gives it
    // the same indexed float access to each of them. The count passed in bounds the walk.
    const auto fnClear = [](auto& sConfig, int nCount)
    {
        int nCleared = 0;
        for (int i = 0; i < nCount; ++i)
        {
            float& fField = ConfigField(sConfig, i);
            if (!std::isfinite(fField))
            {
                fField = 0.0f;
                ++nCleared;
            }
        }
        return nCleared;
    };
    int nCleared = 0;
    if (nMode >= 0 && nMode < CWindStateMgr::c_nModeSdk)
    {
        nCleared = fnClear(cManager.GetConfigLegacy(), Dravolith::c_nLegacyFloats);
        // The fill has already configured the manager, so a second Configure is needed only when a
        // field was altered afterwards.
        if (nCleared > 0)
            cManager.Configure(cManager.GetConfigLegacy());
    }
    else if (nMode == CWindStateMgr::c_nModeVfx)
    {
        nCleared = fnClear(cManager.GetConfigVfx(), Dravolith::c_nVfxFloats);
        if (nCleared > 0)
            cManager.Configure(cManager.GetConfigVfx());
    }
    else if (nMode == CWindStateMgr::c_nModeSdk)
    {
        nCleared = fnClear(cManager.GetConfigSdk(), Dravolith::c_nSdkFloats);
        if (nCleared > 0)
            cManager.Configure(cManager.GetConfigSdk());
    }
    else if (nMode == CWindStateMgr::c_nModeEngine)
    {
        nCleared = fnClear(cManager.GetConfigLumberyard(), Dravolith::c_nLumberyardFloats);
        if (nCleared > 0)
            cManager.Configure(cManager.GetConfigLumberyard());
    }
    return nCleared;
}

void CFan::SetWindParameters(CWindStateMgr& cManager)
{
    SetWindParameters(cManager, ModelExtents());
}

// Without a host manager there is nothing to fill, and the call does nothing.
void CFan::UpdateWindProperties()
{
    if (Dravolith::CWindStateMgr* pManager = HostManager())
        SetWindParameters(*pManager);
}

// Translates the style properties into the flat array of legacy switches. Options are addressed as
// a base plus an offset, so the enumerators of a branch level or leaf group must stay consecutive
// and in this order.
void CFan::WriteLegacyOptions(bool* pOptions)
{
    using SLegacy = CWindStateMgr::SConfigLegacy;
    pOptions[SLegacy::GLOBAL_WIND] = On(m_pGlobalEnabled);
    pOptions[SLegacy::GLOBAL_PRESERVE_SHAPE] = On(m_pGlobalPreserveShape);
    for (int l = 0; l < 2; ++l)
    {
        const SBranchLevel& sLevel = m_asBranchLevels[l];
        const int nBase = l == 0 ? SLegacy::BRANCH_1_SIMPLE : SLegacy::BRANCH_2_SIMPLE;
        const int nStyle = sLevel.m_pStyle->GetAsInt();
        // One style number becomes three exclusive flags: style 2 gives false, true, false, and
        // style 0 leaves all three off.
        pOptions[nBase + 0] = nStyle == 1;
        pOptions[nBase + 1] = nStyle == 2;
        pOptions[nBase + 2] = nStyle == 3;
        pOptions[nBase + 3] = sLevel.m_pTurbulence->m_bEnabled;
        pOptions[nBase + 4] = sLevel.m_pWhip->m_bEnabled;
        pOptions[nBase + 5] = sLevel.m_pOscillationStyle->GetAsInt() == 1;
    }
    // The leaf switch gates both groups: while it is off, their ten options are false whatever the
    // individual styles say.
    const bool bLeaves = On(m_pLeafEnabled);
    for (int g = 0; g < 2; ++g)
    {
        const SLeafGroup& sGroup = m_asLeafGroups[g];
        const int nBase =
            g == 0 ? SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_1 : SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_2;
        const int nRipple = sGroup.m_pRippleStyle->GetAsInt();
        pOptions[nBase + 0] = bLeaves && nRipple == 1;
        pOptions[nBase + 1] = bLeaves && nRipple == 2;
        pOptions[nBase + 2] = bLeaves && On(sGroup.m_pTumbleEnabled);
        pOptions[nBase + 3] = bLeaves && On(sGroup.m_pTwitchEnabled);
        pOptions[nBase + 4] = bLeaves && On(sGroup.m_pOcclusionEnabled);
    }
    const int nFrond = m_pFrondRippleStyle->GetAsInt();
    pOptions[SLegacy::FROND_RIPPLE_ONE_SIDED] = nFrond == 1;
    pOptions[SLegacy::FROND_RIPPLE_TWO_SIDED] = nFrond == 2;
    pOptions[SLegacy::FROND_RIPPLE_ADJUST_LIGHTING] = On(m_pFrondRippleAdjustLighting);
    pOptions[SLegacy::ROLLING] = false;
    pOptions[SLegacy::OPTION_VFX] = false;
}

// Sets the manager's mode and, for modes below SDK, brings the style properties and option
// switches in line with it. Shaders are reloaded only if a switch really changed or the caller
// forces it.
void CFan::SetWindOptions(CWindStateMgr& cManager, bool bForce)
{
    using SLegacy = CWindStateMgr::SConfigLegacy;
    const Dravolith::EWindMode eMode = GetWindMode();
    cManager.SetMode(eMode);
    bool bChanged = false;
    if (eMode < Dravolith::SDK)
    {
        bool abBefore[SLegacy::OPTION_COUNT];
        bool* pOptions = cManager.GetConfigLegacy().m_abOptions;
        // pOptions points into the manager's own configuration, so the old switches must be copied
        // before WriteLegacyOptions overwrites them; otherwise the comparison below would find no
        // difference.
        std::copy(pOptions, pOptions + SLegacy::OPTION_COUNT, abBefore);
        bool bForced = true;
        if (eMode == Dravolith::LEGACY_CUSTOM)
        {
            m_bCustomSettingsActive = true;
            RestoreCustomSettings();
            bForced = false;
        }
        else if (m_bCustomSettingsActive)
        {
            // On the way from the custom mode to a preset the user's switches are saved first,
            // because ApplyStyleSwitches is about to replace them.
            CacheCustomSettings();
            m_bCustomSettingsActive = false;
        }
        if (bForced)
        {
            m_pGlobalEnabled->SetAsBool(true);
            switch (eMode)
            {
                case Dravolith::LEGACY_BEST:
                    ApplyStyleSwitches(1, true, 1, 1, true, true, true, 0);
                    break;
                case Dravolith::LEGACY_BETTER:
                    ApplyStyleSwitches(1, true, 1, 1, false, false, false, 0);
                    break;
                case Dravolith::LEGACY_FAST:
                    ApplyStyleSwitches(0, true, 1, 1, false, false, false, 0);
                    break;
                case Dravolith::LEGACY_PALM:
                    ApplyStyleSwitches(3, true, 0, 0, false, false, false, 1);
                    break;
                default:
                    ApplyStyleSwitches(0, false, 0, 0, false, false, false, 0);
                    break;
            }
        }
        WriteLegacyOptions(pOptions);
        bChanged = !std::equal(pOptions, pOptions + SLegacy::OPTION_COUNT, abBefore);
    }
    if (bChanged || bForce)
        RequestReloadShaders();
}

bool CFan::TimelineSetup(CWindStateMgr& cManager)
{
    // The old mode has to be read before SetMode replaces it; the result tells the caller whether
    // wind was off until now.
    const bool bWasOff = cManager.GetMode() == Dravolith::OFF;
    // SetWindParameters picks its fill by the manager's mode, so the mode must be in place before
    // it runs.
    cManager.SetMode(GetWindMode());
    SetWindParameters(cManager);
    return bWasOff;
}

// Saves the switches that a preset may overwrite. RestoreCustomSettings writes back the same set,
// so a field added to one belongs in the other.
void CFan::CacheCustomSettings()
{
    SCustomSettings& s = m_sCustomSettings;
    s.m_bGlobal = On(m_pGlobalEnabled);
    for (int l = 0; l < 2; ++l)
        s.m_anBranchStyles[l] = m_asBranchLevels[l].m_pStyle->GetAsInt();
    s.m_bLeaves = On(m_pLeafEnabled);
    for (int g = 0; g < 2; ++g)
    {
        const SLeafGroup& sGroup = m_asLeafGroups[g];
        s.m_anRippleStyles[g] = sGroup.m_pRippleStyle->GetAsInt();
        s.m_abTumble[g] = On(sGroup.m_pTumbleEnabled);
        s.m_abTwitch[g] = On(sGroup.m_pTwitchEnabled);
        s.m_abOcclusion[g] = On(sGroup.m_pOcclusionEnabled);
    }
    s.m_nFrondRipple = m_pFrondRippleStyle->GetAsInt();
}

void CFan::RestoreCustomSettings()
{
    const SCustomSettings& s = m_sCustomSettings;
    m_pGlobalEnabled->SetAsBool(s.m_bGlobal);
    for (int l = 0; l < 2; ++l)
        m_asBranchLevels[l].m_pStyle->SetAsInt(s.m_anBranchStyles[l]);
    m_pLeafEnabled->SetAsBool(s.m_bLeaves);
    for (int g = 0; g < 2; ++g)
    {
        const SLeafGroup& sGroup = m_asLeafGroups[g];
        sGroup.m_pRippleStyle->SetAsInt(s.m_anRippleStyles[g]);
        sGroup.m_pTumbleEnabled->SetAsBool(s.m_abTumble[g]);
        sGroup.m_pTwitchEnabled->SetAsBool(s.m_abTwitch[g]);
        sGroup.m_pOcclusionEnabled->SetAsBool(s.m_abOcclusion[g]);
    }
    m_pFrondRippleStyle->SetAsInt(s.m_nFrondRipple);
}
