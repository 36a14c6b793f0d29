// The wind wizard's legacy-mode presets, one per tree kind, and their two steps on the generators: the
// wind weights and branch-wind switches from the generator graph and the node sizes, and the leaf step
// that puts the leaf generators into wind groups and fills the fan's two leaf groups from the average
// leaf size. Presets are code: fixed values, two measurements of the model and the dialog's answers.

#include "scene/CFan.h"

#include "scene/FanCurves.h"
#include "scene/SWindWizard.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include <cmath>
#include <vector>

namespace
{
using namespace fancurves;

// The profile of a legacy curve property in the preset tables.
enum EProfile
{
    PROFILE_STANDARD_DISTANCE,
    PROFILE_STANDARD_FREQUENCY,
    PROFILE_EXP_GROWTH,
    PROFILE_LINEAR_GROWTH,
    PROFILE_P1,
    PROFILE_P2,
    PROFILE_P3,
    PROFILE_P4,
    PROFILE_G1
};

// Gives the curve its shape; LegacyPreset writes the amount separately through SetValue just
// before. The switch has no default, so a new EProfile value without its own case would leave the
// curve's old shape in place.
void ApplyProfile(CSplineProperty* pCurve, EProfile eProfile)
{
    switch (eProfile)
    {
        case PROFILE_STANDARD_DISTANCE:
            CFan::ApplyStandardDistanceProfile(pCurve);
            break;
        case PROFILE_STANDARD_FREQUENCY:
            CFan::ApplyStandardFrequencyProfile(pCurve);
            break;
        case PROFILE_EXP_GROWTH:
            SetPreset(pCurve, OrlBezierSpline::PRESET_EXP_GROWTH);
            break;
        case PROFILE_LINEAR_GROWTH:
            SetPreset(pCurve, OrlBezierSpline::PRESET_LINEAR_GROWTH);
            break;
        case PROFILE_P1:
            // In these tables the first number is the position along the curve, from 0 to 1, and
            // the second the height there; the third and fourth form a direction of about unit
            // length. This curve climbs to 0.55 at 0.35 and falls back to 0.25 at the end.
            ReplaceProfile(pCurve, {{0.0f, 0.0f, 1.0f, 0.04f, 0.17f},
                                    {0.35f, 0.55f, 0.99f, 0.11f, 0.17f},
                                    {1.0f, 0.25f, 0.2f, -0.98f, 1.5f}});
            break;
        case PROFILE_P2:
            ReplaceProfile(pCurve, {{0.0f, 0.0f, 1.0f, 0.0f, 0.08f},
                                    {0.41f, 0.41f, 1.0f, 0.02f, 0.31f},
                                    {1.0f, 1.0f, 1.0f, -0.04f, 0.29f}});
            break;
        case PROFILE_P3:
            ReplaceProfile(pCurve, {{0.0f, 0.0f, 0.4f, 0.92f, 0.59f}, {1.0f, 1.0f, 0.88f, 0.47f, 0.7f}});
            break;
        case PROFILE_P4:
            ReplaceProfile(pCurve, {{0.0f, 0.0f, 0.27f, 0.96f, 0.65f}, {1.0f, 1.0f, 0.99f, 0.14f, 0.72f}});
            break;
        case PROFILE_G1:
            ReplaceProfile(pCurve, {{0.0f, 0.0f, 1.0f, 0.09f, 0.09f}, {1.0f, 0.44f, 0.24f, -0.97f, 1.48f}});
            break;
    }
}

// The frond ripple's curve for individually modelled leaves.
void ApplyFrondRippleProfile(CSplineProperty* pCurve)
{
    ReplaceProfile(pCurve, {{0.0f, 0.0f, 1.0f, 0.02f, 0.34f}, {1.0f, 1.0f, 1.0f, 0.09f, 0.43f}});
}

// Rises to full height at 0.3 and drops to 0.2 at the end, so the motion is strongest in light to
// middling wind settings. Shared by grass in leaf group 1 and by several curves of leaf group 2.
void ApplyPeakProfile(CSplineProperty* pCurve)
{
    ReplaceProfile(
        pCurve,
        {{0.0f, 0.0f, 1.0f, 0.0f, 0.15f}, {0.3f, 1.0f, 1.0f, 0.0f, 0.2f}, {1.0f, 0.2f, 1.0f, 0.0f, 0.4f}});
}

// How a preset divides its distances by the model's height.
enum ERatio
{
    // The ratio multiplies the branch distances of both levels. With a scale of 10 and a height of
    // 20 the three choices give 1, 0.5 and 0.75, so the last one softens the height's influence by
    // half.
    RATIO_ONE,
    RATIO_SCALE_OVER_HEIGHT,
    RATIO_HALF_ONE_PLUS_SCALE_OVER_HEIGHT
};

// One branch level of a preset. The distance is a factor that LegacyPreset multiplies by the
// scaled size and the ratio; the style, frequency and direction adherence are written as they
// stand, apart from the fern's adherence with long narrow leaves.
struct SLegacyLevel
{
    int m_nStyle;
    float m_fDistance;
    EProfile m_eDistanceProfile;
    float m_fFrequency;
    EProfile m_eFrequencyProfile;
    float m_fDirectionAdherence;
};

// One legacy preset's values (tree kinds in the dialog's order).
struct SLegacyPreset
{
    // Weights of the square root of the scale and of the scale itself. They add up to 1 in each
    // row, so a model with scale 1 gets the table's distances unchanged, and larger models grow
    // less than in proportion.
    float m_fA, m_fB;
    ERatio m_eRatio;
    double m_dStrengthResponse, m_dDirectionResponse;
    bool m_bAnchor;
    // Written only when m_bAnchor is set; the zeros in the other rows never reach the properties.
    double m_dAnchorOffset, m_dAnchorScale;
    bool m_bGlobal;
    double m_dHeightExponent;
    // Multiplied by the square root of the model's height, unlike the level distances, which use
    // the scale.
    float m_fGlobalDistance;
    EProfile m_eGlobalDistanceProfile;
    float m_fGlobalFrequency;
    float m_fGlobalDirectionAdherence;
    SLegacyLevel m_asLevels[2];
    // Whip and Turbulence of level 1 (palm tree, grass, fern); of level 2 and the frond ripple (palm tree,
    // fern).
    bool m_bLevel1Whip;
    // Besides whip and turbulence of level 2, this decides whether the frond ripple is filled in
    // or just set to style 0.
    bool m_bLevel2WhipAndFronds;
    int m_nPresetStyle;
};

// Indexed directly by tree kind, so the row order must match the constants that the seven preset
// methods pass. Rows are filled by position: a field inserted in the middle of SLegacyPreset or
// SLegacyLevel needs a value at the same place in each row.
const SLegacyPreset c_asLegacyPresets[7] = {
    // Stately shade tree.
    {0.7f,
     0.3f,
     RATIO_SCALE_OVER_HEIGHT,
     14.0,
     14.0,
     false,
     0.0,
     0.0,
     true,
     1.5,
     0.25f,
     PROFILE_STANDARD_DISTANCE,
     0.75f,
     0.2f,
     {{1, 0.55f, PROFILE_STANDARD_DISTANCE, 1.5f, PROFILE_STANDARD_FREQUENCY, 0.1f},
      {1, 0.25f, PROFILE_STANDARD_DISTANCE, 2.0f, PROFILE_STANDARD_FREQUENCY, 0.0f}},
     false,
     false,
     CFan::WIND_PRESET_BEST},
    // Tall pine tree.
    {0.9f,
     0.1f,
     RATIO_ONE,
     6.0,
     6.0,
     false,
     0.0,
     0.0,
     true,
     1.75,
     0.45f,
     PROFILE_STANDARD_DISTANCE,
     0.6f,
     0.075f,
     {{1, 0.55f, PROFILE_STANDARD_DISTANCE, 1.75f, PROFILE_STANDARD_FREQUENCY, 0.1f},
      {1, 0.25f, PROFILE_STANDARD_DISTANCE, 2.25f, PROFILE_STANDARD_FREQUENCY, 0.0f}},
     false,
     false,
     CFan::WIND_PRESET_BEST},
    // Ornamental, cultivated tree.
    {0.8f,
     0.2f,
     RATIO_HALF_ONE_PLUS_SCALE_OVER_HEIGHT,
     8.0,
     6.0,
     false,
     0.0,
     0.0,
     true,
     1.25,
     0.25f,
     PROFILE_STANDARD_DISTANCE,
     0.75f,
     0.1f,
     {{1, 1.25f, PROFILE_STANDARD_DISTANCE, 1.75f, PROFILE_STANDARD_FREQUENCY, 0.1f},
      {1, 0.75f, PROFILE_STANDARD_DISTANCE, 2.35f, PROFILE_STANDARD_FREQUENCY, 0.0f}},
     false,
     false,
     CFan::WIND_PRESET_BEST},
    // Palm tree.
    {0.8f,
     0.2f,
     RATIO_ONE,
     10.0,
     6.0,
     true,
     -0.25,
     1.15,
     true,
     1.5,
     0.1f,
     PROFILE_EXP_GROWTH,
     1.25f,
     0.1f,
     {{3, 0.75f, PROFILE_P1, 2.5f, PROFILE_P2, 0.3f}, {2, 0.125f, PROFILE_P3, 5.0f, PROFILE_P4, 0.2f}},
     true,
     true,
     CFan::WIND_PRESET_PALM},
    // Bush.
    {0.7f,
     0.3f,
     RATIO_ONE,
     6.0,
     6.0,
     false,
     0.0,
     0.0,
     true,
     2.0,
     0.25f,
     PROFILE_STANDARD_DISTANCE,
     0.75f,
     0.2f,
     {{1, 0.03f, PROFILE_STANDARD_DISTANCE, 1.5f, PROFILE_STANDARD_FREQUENCY, 0.1f},
      {1, 0.25f, PROFILE_STANDARD_DISTANCE, 2.0f, PROFILE_STANDARD_FREQUENCY, 0.0f}},
     false,
     false,
     CFan::WIND_PRESET_BEST},
    // Grass.
    {0.8f,
     0.2f,
     RATIO_ONE,
     4.0,
     4.0,
     false,
     0.0,
     0.0,
     false,
     1.65,
     0.0f,
     PROFILE_STANDARD_DISTANCE,
     0.0f,
     0.15f,
     {{2, 0.1f, PROFILE_G1, 7.0f, PROFILE_LINEAR_GROWTH, 0.45f},
      {0, 0.25f, PROFILE_STANDARD_DISTANCE, 2.35f, PROFILE_STANDARD_FREQUENCY, 0.0f}},
     true,
     false,
     CFan::WIND_PRESET_PALM},
    // Fern (its level-1 direction adherence depends on the leaves).
    {0.8f,
     0.2f,
     RATIO_ONE,
     10.0,
     6.0,
     true,
     0.5,
     1.15,
     true,
     1.5,
     0.06f,
     PROFILE_EXP_GROWTH,
     1.25f,
     0.1f,
     {{3, 0.75f, PROFILE_P1, 3.0f, PROFILE_P2, 0.15f}, {2, 0.125f, PROFILE_P3, 5.0f, PROFILE_P4, 0.2f}},
     true,
     true,
     CFan::WIND_PRESET_PALM},
};

// The leaf description that the fern's direction adherence and frond ripple single out.
constexpr int c_nLongNarrowLeaves = 4;

// May return null for a generator without a weight curve; the caller checks before shaping it.
CSplineProperty* WeightCurve(const SWindWizardGenerator& sGenerator)
{
    return sGenerator.m_pWindWeight;
}
} // namespace

// Writes one table row into the fan's properties, scaled by two measurements of the model, then
// runs the leaf step, the conditions and the style. The kind must be 0 to 6, since it indexes the
// table unchecked; the named preset methods below pass constants in that range.
void CFan::LegacyPreset(int nKind, const SWindWizardAnswers& sAnswers)
{
    const SLegacyPreset& sPreset = c_asLegacyPresets[nKind];
    const bool bFern = IsFern(nKind);

    // Any answer other than 0 keeps the weights and branch-wind switches the model already has.
    // When they are rewritten, it happens before the measurements below, so those see the new
    // state.
    if (sAnswers.m_nWeightsAndLevels == 0)
        SetWindWeights(sAnswers);
    ComputeToEndWithAnchor();

    float fHeight = 0.0f;
    float fScale = 1.0f;
    GetWindStats(fHeight, fScale);
    // For the shade tree with scale 4 this is 0.7 * 2 + 0.3 * 4 = 2.6. The result feeds the branch
    // distances and the frond ripple distance.
    const float fScaled = sPreset.m_fA * std::sqrt(fScale) + sPreset.m_fB * fScale;
    // Stays 1 for a model without height, which also keeps the divisions below from dividing by
    // zero.
    float fRatio = 1.0f;
    if (fHeight > 0.0f && sPreset.m_eRatio == RATIO_SCALE_OVER_HEIGHT)
        fRatio = fScale / fHeight;
    else if (fHeight > 0.0f && sPreset.m_eRatio == RATIO_HALF_ONE_PLUS_SCALE_OVER_HEIGHT)
        fRatio = (1.0f + fScale / fHeight) / 2.0f;

    m_pStrengthResponse->SetAsDouble(sPreset.m_dStrengthResponse);
    m_pDirectionResponse->SetAsDouble(sPreset.m_dDirectionResponse);
    m_pScalarDistance->SetAsDouble(1.0);
    m_pScalarFrequency->SetAsDouble(1.0);
    m_pScalarDirectionAdherence->SetAsDouble(1.0);
    // Kinds without an anchor leave the offset and distance scale at whatever they held before.
    if (sPreset.m_bAnchor)
    {
        m_pAnchorOffset->SetAsDouble(sPreset.m_dAnchorOffset);
        m_pAnchorDistanceScale->SetAsDouble(sPreset.m_dAnchorScale);
    }

    m_pGlobalEnabled->SetAsBool(sPreset.m_bGlobal);
    m_pGlobalPreserveShape->SetAsBool(true);
    m_pGlobalHeightExponent->SetAsDouble(sPreset.m_dHeightExponent);
    // A shade tree of height 16 gets 0.25 * 4 = 1.0. The square root lets tall trees sway further,
    // but less than in proportion: four times the height only doubles the distance.
    SetValue(m_pGlobalDistance, sPreset.m_fGlobalDistance * std::sqrt(fHeight));
    ApplyProfile(m_pGlobalDistance, sPreset.m_eGlobalDistanceProfile);
    SetValue(m_pGlobalFrequency, sPreset.m_fGlobalFrequency);
    ApplyStandardFrequencyProfile(m_pGlobalFrequency);
    SetValue(m_pGlobalDirectionAdherence, sPreset.m_fGlobalDirectionAdherence);
    ApplyStandardDirectionAdherenceProfile(m_pGlobalDirectionAdherence);

    for (int l = 0; l < 2; ++l)
    {
        const SLegacyLevel& sValues = sPreset.m_asLevels[l];
        // Index 0 is level 1 and index 1 is level 2, in the fan's array as in the preset's.
        const SBranchLevel& sLevel = m_asBranchLevels[l];
        sLevel.m_pStyle->SetAsInt(sValues.m_nStyle);
        // With scale 4 and height 16, the shade tree has a scaled size of 2.6 and a ratio of 0.25,
        // so level 1 gets 0.55 * 2.6 * 0.25 = 0.3575.
        SetValue(sLevel.m_pDistance, sValues.m_fDistance * fScaled * fRatio);
        ApplyProfile(sLevel.m_pDistance, sValues.m_eDistanceProfile);
        SetValue(sLevel.m_pFrequency, sValues.m_fFrequency);
        ApplyProfile(sLevel.m_pFrequency, sValues.m_eFrequencyProfile);
        // Set for palm tree, grass and fern. For the other kinds this loop writes neither whip nor
        // turbulence, so earlier values stay until ActivatePreset has its turn.
        if (l == 0 && sPreset.m_bLevel1Whip)
        {
            Enable(sLevel.m_pWhip);
            SetValue(sLevel.m_pWhip, 0.3f);
            ApplyStandardWhipProfile(sLevel.m_pWhip);
            Enable(sLevel.m_pTurbulence);
            SetValue(sLevel.m_pTurbulence, 0.7f);
        }
        if (l == 1 && sPreset.m_bLevel2WhipAndFronds)
        {
            Enable(sLevel.m_pTurbulence);
            SetValue(sLevel.m_pTurbulence, 0.3f);
        }
        float fAdherence = sValues.m_fDirectionAdherence;
        // A fern with long narrow leaves doubles its level 1 adherence from the table's 0.15 to
        // 0.3; level 2 keeps its 0.2.
        if (l == 0 && bFern && sAnswers.m_nLeafDescription == c_nLongNarrowLeaves)
            fAdherence = 0.3f;
        SetValue(sLevel.m_pDirectionAdherence, fAdherence);
        ApplyStandardDirectionAdherenceProfile(sLevel.m_pDirectionAdherence);
        if (l == 1 && sPreset.m_bLevel2WhipAndFronds)
        {
            Enable(sLevel.m_pWhip);
            SetValue(sLevel.m_pWhip, 0.4f);
            ApplyStandardWhipProfile(sLevel.m_pWhip);
        }
        sLevel.m_pOscillationStyle->SetAsInt(1);
        sLevel.m_pSwayBias->SetAsDouble(0.75);
        sLevel.m_pSwayFreq->SetAsDouble(0.3);
    }

    if (!sPreset.m_bLevel2WhipAndFronds)
    {
        // Only the style is written here; distance, frequency, tile and lighting of the ripple
        // keep their old values.
        m_pFrondRippleStyle->SetAsInt(0);
    }
    else
    {
        m_pFrondRippleStyle->SetAsInt(1);
        if (sAnswers.m_bIndividualLeaves)
        {
            SetValue(m_pFrondRippleDistance, 0.005f * fScaled);
            ApplyFrondRippleProfile(m_pFrondRippleDistance);
            SetValue(m_pFrondRippleFrequency, 3.0f);
            ApplyFrondRippleProfile(m_pFrondRippleFrequency);
            m_pFrondRippleTile->SetAsDouble(1.0);
        }
        else
        {
            // These start values are the palm tree's, as the palm tree and the fern are the two
            // kinds that get here. With scale 4 both have a scaled size of 2.4, which gives
            // distances of 0.06 for the palm, 0.12 for a fern with long narrow leaves and 0.03 for
            // other ferns.
            float fFrequency = 2.0f;
            double dTile = 3.0;
            float fDistance = 0.025f * fScaled;
            if (bFern && sAnswers.m_nLeafDescription == c_nLongNarrowLeaves)
            {
                fDistance = 0.05f * fScaled;
            }
            else if (bFern)
            {
                // Other ferns ripple faster than the palm, at half its distance and with a tile of
                // 1 instead of 3. The long-narrow case above changes the distance alone and keeps
                // the frequency of 2 and the tile of 3.
                fFrequency = 3.0f;
                dTile = 1.0;
                fDistance = 0.0125f * fScaled;
            }
            SetValue(m_pFrondRippleFrequency, fFrequency);
            m_pFrondRippleTile->SetAsDouble(dTile);
            SetValue(m_pFrondRippleDistance, fDistance);
            ApplyStandardFrequencyProfile(m_pFrondRippleDistance);
            ApplyStandardFrondRippleFrequencyProfile(m_pFrondRippleFrequency);
        }
        m_pFrondRippleAdjustLighting->SetAsBool(true);
        m_pFrondRippleLightingScalar->SetAsDouble(2.0);
    }
    m_pStyle->SetAsInt(sPreset.m_nPresetStyle);

    HandleLeafGenerators(sAnswers, WIZARD_PERFORMANCE_BEST);
    // The answer is cast straight to the enum, so the dialog's order of choices has to match the
    // values of EConditions.
    SetConditions(static_cast<EConditions>(sAnswers.m_nConditions));
    // The style has the last word: it may switch parts of what was written above on or off.
    ActivatePreset();
    ComputeToEndWithAnchor();
}

// The number in this and the six methods below is the row in c_asLegacyPresets and also the kind
// that IsFern tests inside LegacyPreset. The leaf step and the weights read the kind from the
// answers instead, so both must name the same tree.
void CFan::StatelyShadeTree(const SWindWizardAnswers& sAnswers)
{
    LegacyPreset(0, sAnswers);
}

void CFan::TallPineTree(const SWindWizardAnswers& sAnswers)
{
    LegacyPreset(1, sAnswers);
}

void CFan::OrnamentalTree(const SWindWizardAnswers& sAnswers)
{
    LegacyPreset(2, sAnswers);
}

void CFan::PalmTree(const SWindWizardAnswers& sAnswers)
{
    LegacyPreset(3, sAnswers);
}

void CFan::Bush(const SWindWizardAnswers& sAnswers)
{
    LegacyPreset(4, sAnswers);
}

// Its row turns the global motion off and gives level 2 style 0, which leaves level 1 and the leaf
// groups to carry the movement.
void CFan::Grass(const SWindWizardAnswers& sAnswers)
{
    LegacyPreset(5, sAnswers);
}

void CFan::Fern(const SWindWizardAnswers& sAnswers)
{
    LegacyPreset(6, sAnswers);
}

// Visits each generator capable of branch wind, counts how many of its ancestors are capable too,
// and from that depth, its thickness and its children decides the branch-wind switch. The weight
// curve is shaped on the way, whether the switch ends up on or off. If the reset and listing fail,
// nothing further is written.
void CFan::SetWindWeights(const SWindWizardAnswers& sAnswers)
{
    std::vector<SWindWizardGenerator> vGenerators;
    if (!ResetWindWeightsAndList(vGenerators))
        return;
    const SHost& sHost = GetHost();
    const int nKind = sAnswers.m_nTreeKind;
    const bool bPalm = IsPalm(nKind);
    const bool bFern = IsFern(nKind);
    const int nGenerators = static_cast<int>(vGenerators.size());
    // Ancestor entries are positions in vGenerators; one outside the list counts as not capable
    // instead of being read.
    const auto fnCapable = [&vGenerators, nGenerators](int i)
    { return i >= 0 && i < nGenerators && vGenerators[static_cast<size_t>(i)].m_bCapableOfBranchWind; };

    for (int i = 0; i < nGenerators; ++i)
    {
        const SWindWizardGenerator& sGenerator = vGenerators[static_cast<size_t>(i)];
        if (!sGenerator.m_bCapableOfBranchWind)
            continue;
        // The count serves as the generator's depth. In a chain of three capable generators,
        // trunk, branch and twig, it is 0, 1 and 2.
        int nCapable = 0;
        for (int nAncestor : sGenerator.m_vAncestors)
            nCapable += fnCapable(nAncestor) ? 1 : 0;
        CSplineProperty* pWeight = WeightCurve(sGenerator);
        bool bOn = false;
        if (nCapable == 0)
        {
            // A generator with no capable ancestor normally stays off, as the trunk is moved by
            // the global motion. It is switched on when the list holds exactly two entries, where
            // little else could carry the branch wind; entries that are not capable count towards
            // the two.
            bOn = nGenerators == 2;
        }
        else
        {
            const bool bThick = sGenerator.m_bThick;
            const std::vector<int>& vChildren = sGenerator.m_vLinkedFrom;
            // Thin generators end up off in either branch. A thick one directly below the first
            // capable generator is on at once; a deeper thick one has to pass the test on its
            // children.
            if (nCapable > 1 && bThick)
            {
                bool bLeafChild = false;
                for (int nChild : vChildren)
                {
                    if (nChild >= 0 && nChild < nGenerators &&
                        vGenerators[static_cast<size_t>(nChild)].m_bRepresentsLeaves)
                        bLeafChild = true;
                }
                // A deep thick generator is on if it ends the chain or carries leaves. One that
                // only carries further branches stays off, except on palms and ferns, where each
                // thick one qualifies.
                bOn = vChildren.empty() || bLeafChild || bPalm || bFern;
            }
            else
            {
                bOn = bThick;
            }
            // Overrules the decision above for parts such as roots, which have nodes but lie below
            // ground. Ferns are exempt.
            if (!bFern && bOn && sGenerator.m_bHasNodes && sGenerator.m_bBelowGround)
                bOn = false;
            // The first level below the trunk gets exponential growth and a deeper end piece
            // linear growth. A deeper generator that has children keeps the curve the reset left
            // it with.
            if ((bPalm || bFern) && pWeight != nullptr)
            {
                if (nCapable == 1)
                    SetPreset(pWeight, OrlBezierSpline::PRESET_EXP_GROWTH);
                else if (vChildren.empty())
                    SetPreset(pWeight, OrlBezierSpline::PRESET_LINEAR_GROWTH);
            }
        }
        if (pWeight != nullptr)
        {
            // Runs after the palm and fern shapes and for generators without capable ancestors as
            // well, so what is set here replaces any curve chosen above.
            if (IsGrass(nKind))
            {
                SetPreset(pWeight, OrlBezierSpline::PRESET_EXP_GROWTH);
            }
            else if (HasFatBranches(nKind))
            {
                // Weight stays at zero over the first quarter and then climbs to 1 at the end,
                // which holds the thick base of a branch still.
                ReplaceProfile(pWeight, {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                                         {0.25f, 0.0f, 1.0f, 0.02f, 0.19f},
                                         {1.0f, 1.0f, 1.0f, 0.75f, 0.25f}});
            }
        }
        // Called with false as well as true, so a switch left on by an earlier run is cleared. The
        // position in the list is the index the host receives.
        if (sHost.m_pSetBranchWind != nullptr)
            sHost.m_pSetBranchWind(m_pModel, i, bOn);
    }
}

// Assigns the generators of the leaf rows to wind groups, averages the leaf size over the rows
// chosen as leaves, and passes that size to the fillers of both groups. The groups are filled even
// when there are no rows.
void CFan::HandleLeafGenerators(const SWindWizardAnswers& sAnswers, EWizardPerformance eLevel)
{
    const bool bIndividual = sAnswers.m_bIndividualLeaves;
    const int nKind = sAnswers.m_nTreeKind;
    std::vector<SWindWizardGenerator> vGenerators;
    WizardGenerators(vGenerators);

    // Without leaf rows the size stays 0, and the ripple distances derived from it become 0 too;
    // tumble and twitch do not depend on it.
    float fSize = 0.0f;
    bool bFlowers = false;
    if (sAnswers.m_bHasLeafRows && !vGenerators.empty())
    {
        bool bAnyFruit = false;
        bool bAnyFlowers = false;
        float fSum = 0.0f;
        int nCount = 0;
        // The lambda maps a choice to a group: 0 goes to the first, anything above to the second.
        // Each returned pair holds a position in vGenerators and the dialog's choice itself, not
        // the group, which is why 1 and 2 can still be told apart below.
        for (const auto& sRow : ApplyLeafRows(
                 sAnswers, vGenerators, [](int nChoice) { return nChoice > 0 ? 1 : 0; }, bIndividual))
        {
            const SWindWizardGenerator& sGenerator = vGenerators[sRow.first];
            if (sRow.second == 0)
            {
                // Summing nodes and sizes separately weights the average by node count. With 100
                // nodes summing to 50 and 300 summing to 250, the size is 300 / 400 = 0.75, not
                // the 0.67 that averaging the two generators would give.
                nCount += sGenerator.m_nValidNodes;
                fSum += sGenerator.m_fLargestSideSum;
                // SetWindWeights shapes only generators capable of branch wind and may have been
                // skipped by the answers; this gives the grass leaf generators their curve in any
                // case.
                if (IsGrass(nKind) && sGenerator.m_pWindWeight != nullptr)
                    SetPreset(sGenerator.m_pWindWeight, OrlBezierSpline::PRESET_EXP_GROWTH);
            }
            bAnyFruit = bAnyFruit || sRow.second == 1;
            bAnyFlowers = bAnyFlowers || sRow.second == 2;
        }
        fSize = nCount > 0 ? fSum / static_cast<float>(nCount) : 0.0f;
        // Fruit and flowers share the second group and so one set of motion values. A single fruit
        // row is therefore enough to drop the flower ripple for all of them.
        bFlowers = bAnyFlowers && !bAnyFruit;
    }

    // Grass is tested first, so the answer about individual leaves has no say in its first group.
    if (IsGrass(nKind))
        SetWindGroup1FromWizardGrass(fSize, WIZARD_PERFORMANCE_BEST);
    else if (bIndividual)
        SetWindGroup1FromWizardIndividual(fSize, sAnswers.m_nLeafDescription, eLevel);
    else
        SetWindGroup1FromWizardCluster(fSize, sAnswers.m_nLeafDescription, eLevel);
    SetWindGroup2FromWizard(IsPalm(nKind), bFlowers, IsFern(nKind), fSize, WIZARD_PERFORMANCE_BEST);
}

namespace
{
// The values of leaf group 1 in its writing order; the profiles of each variant are set by the caller.
struct SGroup1Values
{
    float m_fRippleDistance, m_fRippleFrequency;
    float m_fFlip, m_fTwist, m_fTumbleFrequency, m_fTumbleAdherence;
    float m_fThrow, m_fTwitchFrequency;
    double m_dSharpness;
};

// Factors of the cluster and individual variants by leaf description (1 for an index outside 0-4).
struct SLeafFactors
{
    // The cluster variant uses T for flip and twist, Q for ripple frequency, R for tumble
    // frequency and D for ripple distance. The individual variant uses U for flip and twist, F for
    // ripple and tumble frequency and E for ripple distance.
    float T, Q, R, D, U, F, E;
};

SLeafFactors LeafFactors(int nLeafDescription)
{
    // Columns follow the member order T, Q, R, D, U, F, E, and the row is the leaf description.
    // Descriptions 3 and 4 share the same factors.
    static const SLeafFactors s_asFactors[5] = {
        {1.0f, 0.75f, 1.0f, 0.5f, 1.0f, 1.0f, 0.33f},      {1.5f, 0.55f, 0.75f, 1.0f, 1.0f, 0.5f, 0.5f},
        {0.65f, 0.75f, 0.75f, 0.25f, 0.65f, 0.75f, 0.25f}, {1.5f, 0.55f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f},
        {1.5f, 0.55f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    // An unknown description yields neutral factors, so the base values pass through unscaled.
    if (nLeafDescription < 0 || nLeafDescription > 4)
        return {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    return s_asFactors[nLeafDescription];
}
} // namespace

// Fixed values throughout except the ripple distance, which follows the leaf size: a size of 2
// gives 0.03.
void CFan::SetWindGroup1FromWizardGrass(float fSize, EWizardPerformance /*eLevel*/)
{
    const SLeafGroup& sGroup = m_asLeafGroups[0];
    sGroup.m_pRippleStyle->SetAsInt(1);
    SetValue(sGroup.m_pRippleDistance, 0.015f * fSize);
    ApplyPeakProfile(sGroup.m_pRippleDistance);
    SetValue(sGroup.m_pRippleFrequency, 12.0f);
    ReplaceProfile(sGroup.m_pRippleFrequency,
                   {{0.0f, 0.08f, 0.99f, 0.16f, 0.51f}, {1.0f, 1.0f, 0.98f, 0.21f, 0.64f}});
    sGroup.m_pTumbleEnabled->SetAsBool(true);
    SetValue(sGroup.m_pTumbleFlip, 2.5f);
    ReplaceProfile(sGroup.m_pTumbleFlip, {{0.0f, 0.0f, 1.0f, 0.0f, 0.15f}, {1.0f, 0.66f, 1.0f, 0.0f, 0.4f}});
    SetValue(sGroup.m_pTumbleTwist, 5.0f);
    ReplaceProfile(sGroup.m_pTumbleTwist, {{0.0f, 0.0f, 1.0f, 0.0f, 0.15f}, {1.0f, 0.66f, 1.0f, 0.0f, 0.4f}});
    SetCurve(sGroup.m_pTumbleFrequency, 10.0f, OrlBezierSpline::PRESET_EXP_GROWTH);
    SetCurve(sGroup.m_pTumbleDirectionAdherence, 0.35f, OrlBezierSpline::PRESET_EXP_GROWTH);
    sGroup.m_pTwitchEnabled->SetAsBool(true);
    SetValue(sGroup.m_pTwitchThrow, 20.0f);
    ApplyPeakProfile(sGroup.m_pTwitchThrow);
    SetCurve(sGroup.m_pTwitchFrequency, 6.0f, OrlBezierSpline::PRESET_EXP_GROWTH);
    sGroup.m_pTwitchSharpness->SetAsDouble(0.1);
    sGroup.m_pOcclusionEnabled->SetAsBool(false);
}

// For size 2 and description 1 this gives a ripple distance of 0.15 * 2 * 1 = 0.3, a ripple
// frequency of 5 * 0.55 = 2.75, flip 18, twist 9 and a tumble frequency of 2.25.
void CFan::SetWindGroup1FromWizardCluster(float fSize, int nLeafDescription, EWizardPerformance /*eLevel*/)
{
    const SLeafFactors s = LeafFactors(nLeafDescription);
    // Filled by position, so the order must follow the members of SGroup1Values.
    const SGroup1Values sValues = {
        0.15f * fSize * s.D, 5.0f * s.Q, 12.0f * s.T, 6.0f * s.T, 3.0f * s.R, 0.25f, 20.0f, 2.0f, 0.05};
    const SLeafGroup& sGroup = m_asLeafGroups[0];
    sGroup.m_pRippleStyle->SetAsInt(1);
    SetValue(sGroup.m_pRippleDistance, sValues.m_fRippleDistance);
    ApplyLeavesStandardDistanceProfile(sGroup.m_pRippleDistance);
    SetValue(sGroup.m_pRippleFrequency, sValues.m_fRippleFrequency);
    ApplyLeavesStandardFrequencyProfile(sGroup.m_pRippleFrequency);
    sGroup.m_pTumbleEnabled->SetAsBool(true);
    SetValue(sGroup.m_pTumbleFlip, sValues.m_fFlip);
    ApplyLeavesStandardDistanceProfile(sGroup.m_pTumbleFlip);
    SetValue(sGroup.m_pTumbleTwist, sValues.m_fTwist);
    ApplyLeavesStandardDistanceProfile(sGroup.m_pTumbleTwist);
    SetValue(sGroup.m_pTumbleFrequency, sValues.m_fTumbleFrequency);
    ApplyLeavesStandardFrequencyProfile(sGroup.m_pTumbleFrequency);
    SetValue(sGroup.m_pTumbleDirectionAdherence, sValues.m_fTumbleAdherence);
    ApplyStandardDirectionAdherenceProfile(sGroup.m_pTumbleDirectionAdherence);
    sGroup.m_pTwitchEnabled->SetAsBool(true);
    SetValue(sGroup.m_pTwitchThrow, sValues.m_fThrow);
    ApplyLeavesStandardDistanceProfile(sGroup.m_pTwitchThrow);
    SetValue(sGroup.m_pTwitchFrequency, sValues.m_fTwitchFrequency);
    ApplyLeavesStandardFrequencyProfile(sGroup.m_pTwitchFrequency);
    sGroup.m_pTwitchSharpness->SetAsDouble(sValues.m_dSharpness);
    sGroup.m_pOcclusionEnabled->SetAsBool(false);
}

// Single leaves ripple over a much shorter distance than clusters but faster. Size 2 with
// description 2 gives a distance of 0.02 * 2 * 0.25 = 0.01, a ripple frequency of 15, flip and
// twist of 13 and a tumble frequency of 3.
void CFan::SetWindGroup1FromWizardIndividual(float fSize, int nLeafDescription, EWizardPerformance /*eLevel*/)
{
    const SLeafFactors s = LeafFactors(nLeafDescription);
    const SLeafGroup& sGroup = m_asLeafGroups[0];
    sGroup.m_pRippleStyle->SetAsInt(1);
    SetValue(sGroup.m_pRippleDistance, 0.02f * fSize * s.E);
    ApplyLeavesStandardDistanceProfile(sGroup.m_pRippleDistance);
    SetValue(sGroup.m_pRippleFrequency, 20.0f * s.F);
    ApplyLeavesStandardFrequencyProfile(sGroup.m_pRippleFrequency);
    sGroup.m_pTumbleEnabled->SetAsBool(true);
    SetValue(sGroup.m_pTumbleFlip, 20.0f * s.U);
    ApplyLeavesStandardDistanceProfile(sGroup.m_pTumbleFlip);
    SetValue(sGroup.m_pTumbleTwist, 20.0f * s.U);
    ApplyLeavesStandardDistanceProfile(sGroup.m_pTumbleTwist);
    SetValue(sGroup.m_pTumbleFrequency, 4.0f * s.F);
    ApplyLeavesStandardFrequencyProfile(sGroup.m_pTumbleFrequency);
    SetValue(sGroup.m_pTumbleDirectionAdherence, 0.75f);
    ApplyStandardDirectionAdherenceProfile(sGroup.m_pTumbleDirectionAdherence);
    sGroup.m_pTwitchEnabled->SetAsBool(true);
    SetValue(sGroup.m_pTwitchThrow, 10.0f);
    ApplyLeavesStandardDistanceProfile(sGroup.m_pTwitchThrow);
    SetValue(sGroup.m_pTwitchFrequency, 0.3f);
    ApplyLeavesStandardFrequencyProfile(sGroup.m_pTwitchFrequency);
    sGroup.m_pTwitchSharpness->SetAsDouble(1.0);
    sGroup.m_pOcclusionEnabled->SetAsBool(false);
}

// Fills the group that holds fruit, flowers and the other rows with a choice above 0. The size
// passed in is the average of the leaf rows, not of the flowers themselves, and matters only when
// bFlowers is set.
void CFan::SetWindGroup2FromWizard(bool bPalm, bool bFlowers, bool bFern, float fSize,
                                   EWizardPerformance /*eLevel*/)
{
    const SLeafGroup& sGroup = m_asLeafGroups[1];
    // Without flowers the ripple gets style 0 and distance 0, while its profiles and frequency are
    // still written. With flowers and a leaf size of 2 the distance is 0.4.
    sGroup.m_pRippleStyle->SetAsInt(bFlowers ? 1 : 0);
    SetValue(sGroup.m_pRippleDistance, bFlowers ? 0.2f * fSize : 0.0f);
    ApplyLeavesStandardDistanceProfile(sGroup.m_pRippleDistance);
    SetValue(sGroup.m_pRippleFrequency, 6.0f);
    ApplyLeavesStandardFrequencyProfile(sGroup.m_pRippleFrequency);
    sGroup.m_pTumbleEnabled->SetAsBool(true);
    float fAmount = 10.0f;
    float fFrequency = bFlowers ? 2.0f : 1.0f;
    // Palms and ferns replace both the amount and the frequency, so the faster flower tumble of 2
    // applies to the other kinds only. The palm is tested before the fern.
    if (bPalm)
    {
        fAmount = 1.5f;
        fFrequency = 0.5f;
    }
    else if (bFern)
    {
        fAmount = 0.5f;
        fFrequency = 0.5f;
    }
    SetValue(sGroup.m_pTumbleFlip, fAmount);
    ApplyPeakProfile(sGroup.m_pTumbleFlip);
    SetValue(sGroup.m_pTumbleTwist, fAmount);
    ApplyPeakProfile(sGroup.m_pTumbleTwist);
    SetValue(sGroup.m_pTumbleFrequency, fFrequency);
    // Starts at 0.14 instead of zero, so tumbling keeps a little speed at the low end of the
    // curve.
    ReplaceProfile(sGroup.m_pTumbleFrequency,
                   {{0.0f, 0.14f, 0.97f, 0.23f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.04f, 0.94f}});
    SetValue(sGroup.m_pTumbleDirectionAdherence, 0.5f);
    ReplaceProfile(sGroup.m_pTumbleDirectionAdherence,
                   {{0.0f, 0.0f, 1.0f, 0.0f, 0.52f}, {1.0f, 1.0f, 0.99f, 0.15f, 0.56f}});
    sGroup.m_pTwitchEnabled->SetAsBool(true);
    SetValue(sGroup.m_pTwitchThrow, 5.0f);
    ApplyPeakProfile(sGroup.m_pTwitchThrow);
    SetValue(sGroup.m_pTwitchFrequency, 0.3f);
    ReplaceProfile(sGroup.m_pTwitchFrequency,
                   {{0.0f, 0.0f, 1.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.24f, 0.97f, 0.75f}});
    sGroup.m_pTwitchSharpness->SetAsDouble(1.0);
    sGroup.m_pOcclusionEnabled->SetAsBool(false);
}
