// The wind wizard's games-mode presets, one per tree kind ("Grass" changes nothing), and their two steps
// on the generators: the wind weights with the branch-wind and frond-rib switches, and the leaf step with
// the leaf wind groups, the frond ripple weights and the ripple properties. Each level's motion scales
// with its wind length times the tangent of a bend angle.

#include "scene/CFan.h"

#include "scene/FanCurves.h"
#include "scene/SWindWizard.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include <vector>

namespace
{
using namespace fancurves;

// Curve order within a games group.
enum ECurve
{
    CURVE_BEND,
    CURVE_OSCILLATION,
    CURVE_SPEED,
    CURVE_TURBULENCE,
    CURVE_FLEXIBILITY
};
// Curve order of the games ripple.
enum ERippleCurve
{
    RIPPLE_PLANAR,
    RIPPLE_DIRECTIONAL,
    RIPPLE_SPEED,
    RIPPLE_FLEXIBILITY
};

// One games preset (tree kinds 0-4 and 6; the fern last).
struct SSdkPreset
{
    float m_fA1, m_fA2;
    double m_dResponse;
    bool m_bShared;
    double m_dStartHeight;
    // Shared motion: Bend and Oscillation times the height, Speed.
    float m_fSharedBend, m_fSharedOscillation, m_fSharedSpeed;
    // Level 1: the shares of a1·L1 for Bend and Oscillation, Speed, Turbulence, Flexibility,
    // Independence, and the stretch limit's share of L1 (times a1 when m_bStretchAngled).
    float m_fBend1, m_fOscillation1, m_fSpeed1, m_fTurbulence1, m_fFlexibility1;
    double m_dIndependence1;
    float m_fStretch1;
    bool m_bStretchAngled;
    // Level 2 (Bend 0.5·a2·L2 and Oscillation a2·L2 for every kind).
    float m_fSpeed2, m_fTurbulence2, m_fFlexibility2;
    double m_dIndependence2;
    // The palm tree and the fern: the leaf step comes after level 1 and level 2 may use the leaf extent.
    bool m_bFronds;
};

const SSdkPreset c_asSdkPresets[7] = {
    // Stately shade tree.
    {0.57735026f, 0.8390996f, 13.0, true, 0.02, 0.25f, 0.25f, 0.5f, 0.5f, 1.0f, 1.0f,
     0.8f,        0.0f,       1.0,  1.0f, true, 3.0f,  0.8f,  0.0f, 1.0,  false},
    // Tall pine tree.
    {0.36397022f, 0.57735026f, 11.0, true, 0.075, 0.21f, 0.3f, 1.0f, 0.5f, 1.0f, 1.0f,
     0.8f,        0.0f,        1.0,  1.0f, true,  3.0f,  0.8f, 0.0f, 1.0,  false},
    // Ornamental, cultivated tree.
    {0.2679492f, 0.40402624f, 10.0, true, 0.075, 0.15f, 0.15f, 1.0f, 0.35f, 1.0f, 1.5f,
     0.8f,       0.0f,        1.0,  1.0f, true,  4.0f,  0.8f,  0.0f, 1.0,   false},
    // Palm tree.
    {1.3270448f, 1.3270448f, 10.0, true, 0.0,   0.2f, 0.15f, 3.0f, 0.5f, 1.0f, 5.0f,
     1.0f,       0.5f,       2.0,  1.0f, false, 8.0f, 1.0f,  0.5f, 3.0,  true},
    // Bush.
    {0.57735026f, 1.0f, 9.0, true, 0.075, 0.15f, 0.15f, 2.0f, 0.35f, 1.0f, 1.5f,
     0.8f,        0.0f, 1.0, 1.0f, true,  4.0f,  0.8f,  0.0f, 1.0,   false},
    // Grass: no games preset.
    {},
    // Fern.
    {1.3763819f, 1.3763819f, 10.0, false, 0.0,   0.2f, 0.15f, 3.0f, 1.0f, 0.333f, 6.0f,
     1.0f,       0.5f,       2.0,  0.5f,  false, 8.0f, 1.0f,  0.5f, 3.0,  true},
};

OrlBezierSpline C(float fY0, float fT0, float fY1, float fT1)
{
    return OrlBezierSpline::Curve(fY0, fT0, fY1, fT1);
}

// The leaf description whose fronds take the frond ripple weight of wide fronds.
constexpr int c_nWideFlatFronds = 3;
} // namespace

float CFan::LeafRippleFactor(float fExtent, float fLevel1Length)
{
    if (!(fLevel1Length > 0.0f))
        return 1.0f;
    const float f = 1.0f - fExtent / fLevel1Length;
    if (f >= 1.0f)
        return 1.0f;
    if (f > 0.0f)
        return 0.8f * f + 0.2f;
    return 0.2f;
}

void CFan::SdkGrass(const SWindWizardAnswers& /*sAnswers*/) {}

void CFan::SdkStatelyShadeTree(const SWindWizardAnswers& sAnswers)
{
    SdkPreset(0, sAnswers);
}

void CFan::SdkTallPineTree(const SWindWizardAnswers& sAnswers)
{
    SdkPreset(1, sAnswers);
}

void CFan::SdkOrnamentalTree(const SWindWizardAnswers& sAnswers)
{
    SdkPreset(2, sAnswers);
}

void CFan::SdkPalmTree(const SWindWizardAnswers& sAnswers)
{
    SdkPreset(3, sAnswers);
}

void CFan::SdkBush(const SWindWizardAnswers& sAnswers)
{
    SdkPreset(4, sAnswers);
}

void CFan::SdkFern(const SWindWizardAnswers& sAnswers)
{
    SdkPreset(6, sAnswers);
}

void CFan::SdkPreset(int nKind, const SWindWizardAnswers& sAnswers)
{
    if (nKind < 0 || nKind > 6 || IsGrass(nKind))
        return;
    const SSdkPreset& sPreset = c_asSdkPresets[nKind];
    const bool bFern = IsFern(nKind);
    const SHost& sHost = GetHost();

    float fHeight = 0.0f;
    float fScale = 1.0f;
    GetWindStats(fHeight, fScale);
    float afLengths[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (sAnswers.m_nWeightsAndLevels == 0)
    {
        SdkSetWindWeights(sAnswers);
        if (m_pModel != nullptr && sHost.m_pWindLengths != nullptr)
            sHost.m_pWindLengths(m_pModel, sPreset.m_bFronds ? 2 : 1, afLengths);
    }
    else if (m_pModel != nullptr && sHost.m_pWindLengths != nullptr)
    {
        sHost.m_pWindLengths(m_pModel, 0, afLengths);
    }
    const float fL1 = afLengths[0];
    const float fL2 = afLengths[1];

    SSdkGroup& sShared = m_asSdkGroups[0];
    SSdkGroup& sLevel1 = m_asSdkGroups[1];
    SSdkGroup& sLevel2 = m_asSdkGroups[2];
    sShared.m_pEnabled->SetAsBool(sPreset.m_bShared);
    sLevel1.m_pEnabled->SetAsBool(true);
    sLevel2.m_pEnabled->SetAsBool(true);
    m_sSdkRipple.m_pEnabled->SetAsBool(true);
    m_pSdkQuality->SetAsInt(0);
    m_pStrengthResponse->SetAsDouble(sPreset.m_dResponse);
    m_pDirectionResponse->SetAsDouble(sPreset.m_dResponse);

    SetCurve(sShared.m_apCurves[CURVE_BEND], sPreset.m_fSharedBend * fHeight, C(0.0f, 0.2f, 1.0f, 0.2f));
    SetCurve(sShared.m_apCurves[CURVE_OSCILLATION], sPreset.m_fSharedOscillation * fHeight,
             C(0.0f, 0.5f, 1.0f, 0.3f));
    SetCurve(sShared.m_apCurves[CURVE_SPEED], sPreset.m_fSharedSpeed, C(1.0f, 0.0f, 0.75f, 0.0f));
    SetCurve(sShared.m_apCurves[CURVE_TURBULENCE], 1.0f, OrlBezierSpline::PRESET_MAX);
    SetCurve(sShared.m_apCurves[CURVE_FLEXIBILITY], 0.0f, OrlBezierSpline::PRESET_MAX);
    sShared.m_pIndependence->SetAsDouble(sPreset.m_dStartHeight);

    const float fAngled1 = sPreset.m_fA1 * fL1;
    SetCurve(sLevel1.m_apCurves[CURVE_BEND], sPreset.m_fBend1 * fAngled1,
             bFern ? C(0.0f, 0.75f, 1.0f, 0.2f) : C(0.0f, 0.2f, 1.0f, 0.2f));
    SetCurve(sLevel1.m_apCurves[CURVE_OSCILLATION], sPreset.m_fOscillation1 * fAngled1,
             bFern ? C(0.0f, 0.75f, 1.0f, 0.3f) : C(0.0f, 0.5f, 1.0f, 0.3f));
    SetCurve(sLevel1.m_apCurves[CURVE_SPEED], sPreset.m_fSpeed1, C(0.2f, 0.0f, 1.0f, 0.0f));
    SetCurve(sLevel1.m_apCurves[CURVE_TURBULENCE], sPreset.m_fTurbulence1, OrlBezierSpline::PRESET_MAX);
    SetCurve(sLevel1.m_apCurves[CURVE_FLEXIBILITY], sPreset.m_fFlexibility1, OrlBezierSpline::PRESET_MAX);
    sLevel1.m_pIndependence->SetAsDouble(sPreset.m_dIndependence1);
    sLevel1.m_pStretchLimit->SetAsDouble(sPreset.m_fStretch1 * (sPreset.m_bStretchAngled ? fAngled1 : fL1));

    bool bLeafValues = false;
    if (sPreset.m_bFronds)
    {
        SdkHandleLeafGenerators(sAnswers, afLengths);
        bLeafValues = !sAnswers.m_bIndividualLeaves;
    }
    const float fExtent = m_pModel != nullptr && sHost.m_pLargestLeafExtent != nullptr
                              ? sHost.m_pLargestLeafExtent(m_pModel)
                              : 0.0f;
    const float fAngled2 = sPreset.m_fA2 * fL2;
    const float fBend2 = bLeafValues ? 0.5f * fExtent : 0.5f * fAngled2;
    const float fOscillation2 = bLeafValues ? fExtent : fAngled2;
    float fStretch2 = fAngled2;
    if (sPreset.m_bFronds)
        fStretch2 = bLeafValues ? 0.25f * fExtent : fL2;
    SetCurve(sLevel2.m_apCurves[CURVE_BEND], fBend2, C(0.0f, 0.2f, 1.0f, 0.2f));
    SetCurve(sLevel2.m_apCurves[CURVE_OSCILLATION], fOscillation2, C(0.0f, 0.5f, 1.0f, 0.3f));
    SetCurve(sLevel2.m_apCurves[CURVE_SPEED], sPreset.m_fSpeed2, C(0.4f, 0.0f, 1.0f, 0.0f));
    SetCurve(sLevel2.m_apCurves[CURVE_TURBULENCE], sPreset.m_fTurbulence2, OrlBezierSpline::PRESET_MAX);
    SetCurve(sLevel2.m_apCurves[CURVE_FLEXIBILITY], bLeafValues ? 1.0f : sPreset.m_fFlexibility2,
             OrlBezierSpline::PRESET_MAX);
    sLevel2.m_pIndependence->SetAsDouble(bLeafValues ? 2.0 : sPreset.m_dIndependence2);
    sLevel2.m_pStretchLimit->SetAsDouble(fStretch2);

    if (!sPreset.m_bFronds)
    {
        SdkHandleLeafGenerators(sAnswers, afLengths);
        return;
    }
    if (!bFern && sAnswers.m_bIndividualLeaves)
        return;
    // The ripple tail doubles the values the leaf step has just written, so a second run gives the same.
    for (int c : {RIPPLE_PLANAR, RIPPLE_DIRECTIONAL})
    {
        CSplineProperty* pCurve = m_sSdkRipple.m_apCurves[c];
        SetValue(pCurve, 2.0f * pCurve->m_fValue);
        if (bFern)
            SetProfile(pCurve, C(0.0f, 0.5f, 1.0f, 0.2f));
    }
    SetValue(m_sSdkRipple.m_apCurves[RIPPLE_FLEXIBILITY], 1.0f);
    if (bFern)
        SetValue(m_sSdkRipple.m_apCurves[RIPPLE_SPEED], 8.0f);
}

void CFan::SdkSetWindWeights(const SWindWizardAnswers& sAnswers)
{
    std::vector<SWindWizardGenerator> vGenerators;
    if (!ResetWindWeightsAndList(vGenerators))
        return;
    const SHost& sHost = GetHost();
    const int nGenerators = static_cast<int>(vGenerators.size());
    const bool bPalm = IsPalm(sAnswers.m_nTreeKind);
    const bool bIndividual = sAnswers.m_bIndividualLeaves;
    const auto fnAt = [&vGenerators, nGenerators](int i) -> const SWindWizardGenerator*
    { return i >= 0 && i < nGenerators ? &vGenerators[static_cast<size_t>(i)] : nullptr; };

    for (int i = 0; i < nGenerators; ++i)
    {
        const SWindWizardGenerator& sGenerator = vGenerators[static_cast<size_t>(i)];
        if (sGenerator.m_bCapableOfBranchWind)
        {
            int nCapable = 0;
            for (int nAncestor : sGenerator.m_vAncestors)
            {
                const SWindWizardGenerator* pAncestor = fnAt(nAncestor);
                nCapable += pAncestor != nullptr && pAncestor->m_bCapableOfBranchWind ? 1 : 0;
            }
            int nLeafChildren = 0;
            for (int nChild : sGenerator.m_vLinkedFrom)
            {
                const SWindWizardGenerator* pChild = fnAt(nChild);
                nLeafChildren += pChild != nullptr && (pChild->m_bLeaf || pChild->m_bFrond) ? 1 : 0;
            }
            bool bOn = false;
            if (bPalm)
                bOn = bIndividual ? nCapable > 0 || nLeafChildren > 0 : nCapable > 0;
            else
                bOn = nCapable > 0 || (nLeafChildren > 0 && sGenerator.m_nLevel > 1);
            if (sHost.m_pSetBranchWind != nullptr)
                sHost.m_pSetBranchWind(m_pModel, i, bOn);
        }
        if (sGenerator.m_bFrond && sHost.m_pSetFrondRibWind != nullptr)
            sHost.m_pSetFrondRibWind(m_pModel, i, bIndividual ? false : bPalm);
    }
    // The lengths and the leaf extent are measured on the whole model at once.
    if (sHost.m_pComputeToEnd != nullptr)
        sHost.m_pComputeToEnd(m_pModel);
    if (sHost.m_pInvalidate != nullptr)
        sHost.m_pInvalidate(m_pModel);
}

void CFan::SdkHandleLeafGenerators(const SWindWizardAnswers& sAnswers, const float afLengths[4])
{
    m_sSdkRipple.m_pEnabled->SetAsBool(true);
    std::vector<SWindWizardGenerator> vGenerators;
    WizardGenerators(vGenerators);
    const SHost& sHost = GetHost();

    // Leaves and flowers move with the leaves, fruit and still-standing objects with group 4.
    ApplyLeafRows(
        sAnswers, vGenerators, [](int nChoice) { return nChoice == 0 || nChoice == 2 ? 0 : 3; }, true);
    SetFrondRippleWeights(vGenerators, sAnswers.m_nLeafDescription == c_nWideFlatFronds);

    const float fExtent = m_pModel != nullptr && sHost.m_pLargestLeafExtent != nullptr
                              ? sHost.m_pLargestLeafExtent(m_pModel)
                              : 0.0f;
    const float fAmplitude = LeafRippleFactor(fExtent, afLengths[0]) * (0.2f * fExtent);
    const int nDescription = sAnswers.m_nLeafDescription;
    if (nDescription < 0 || nDescription > 4)
        return;
    // Large floppy leaves and wide flat fronds ripple slower and together.
    const bool bBroad = nDescription == 1 || nDescription == 3;
    SetCurve(m_sSdkRipple.m_apCurves[RIPPLE_PLANAR], fAmplitude, C(0.0f, 0.125f, 1.0f, 0.5f));
    SetCurve(m_sSdkRipple.m_apCurves[RIPPLE_DIRECTIONAL], fAmplitude, C(0.125f, 0.0f, 1.0f, 0.5f));
    SetCurve(m_sSdkRipple.m_apCurves[RIPPLE_SPEED], bBroad ? 5.0f : 10.0f, C(0.33f, 0.0f, 1.0f, 0.5f));
    SetCurve(m_sSdkRipple.m_apCurves[RIPPLE_FLEXIBILITY], 0.0f, OrlBezierSpline::PRESET_MAX);
    m_sSdkRipple.m_pIndependence->SetAsDouble(bBroad ? 1.0 : 3.0);
    m_sSdkRipple.m_pShimmer->SetAsDouble(0.5);
}
