// The wind wizard's effects-mode presets, one per tree kind: the five branch entries and the frond group
// of each kind from tables of tuned curves, the palm's levels chosen by the levels its fronds sit on,
// then the two steps on the generators: the wind weights and branch-wind switches from the generator
// graph, the node sizes and the ground, and the leaf step that puts the leaf generators into wind groups
// and fills the fan's two effects leaf groups from the leaf description and the fruit or flowers.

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

// A handle: direction and length (none is all zero).
struct SHandle
{
    float dx, dy, l;
};
constexpr SHandle N = {0.0f, 0.0f, 0.0f};
constexpr SHandle F(float fLength)
{
    return {1.0f, 0.0f, fLength};
}

// A tuned curve: heights a at x 0 and b at x 1, with a middle point (m, c) when m is positive, and the
// handle of each point in order.
struct SCurve
{
    float a, b, m, c;
    SHandle h[3];
};
constexpr SCurve C2(float a, float b, SHandle h0, SHandle h1)
{
    return {a, b, -1.0f, 0.0f, {h0, h1, N}};
}
constexpr SCurve C3(float a, float m, float c, float b, SHandle h0, SHandle h1, SHandle h2)
{
    return {a, b, m, c, {h0, h1, h2}};
}

OrlBezierSpline Build(const SCurve& s)
{
    if (s.m < 0.0f)
        return MakeCurve(
            {{0.0f, s.a, s.h[0].dx, s.h[0].dy, s.h[0].l}, {1.0f, s.b, s.h[1].dx, s.h[1].dy, s.h[1].l}});
    return MakeCurve({{0.0f, s.a, s.h[0].dx, s.h[0].dy, s.h[0].l},
                      {s.m, s.c, s.h[1].dx, s.h[1].dy, s.h[1].l},
                      {1.0f, s.b, s.h[2].dx, s.h[2].dy, s.h[2].l}});
}

void Write(CSplineProperty* pCurve, const SCurve& sCurve, float fValue = 1.0f)
{
    SetCurve(pCurve, fValue, Build(sCurve));
}

// One branch entry: Bend, Frequency, Turbulence and Flexibility (Twist for the shared entry), then the
// independence (the shared entry's start).
struct SEntry
{
    SCurve m_asCurves[4];
    double m_dIndependence;
};

void WriteEntry(const CFan::SVfxBranch& sBranch, const SEntry& sEntry)
{
    Write(sBranch.m_pBend, sEntry.m_asCurves[0]);
    Write(sBranch.m_pFrequency, sEntry.m_asCurves[1]);
    Write(sBranch.m_pTurbulence, sEntry.m_asCurves[2]);
    Write(sBranch.m_pFlexibility, sEntry.m_asCurves[3]);
    sBranch.m_pIndependence->SetAsDouble(sEntry.m_dIndependence);
}

// Where a kind's levels 1 to 4 come from.
enum ELevels
{
    LEVELS_TABLE,
    // The defaults' branch entries, the shared one included.
    LEVELS_DEFAULTS,
    // The trunk or frond set per level, by the levels the fronds sit on.
    LEVELS_PALM
};

struct SKind
{
    double m_dResponse;
    ELevels m_eLevels;
    // Shared entry, levels 1 to 4 (the shared one only for the palm, none for the defaults).
    SEntry m_asEntries[5];
    // The shared entry and levels 2 to 4 switched off.
    bool m_bDisableUpper;
    // The frond curves Bend, Turbulence:Frequency, Turbulence:Amount; without points "Linear growth"
    // with Value 0.
    bool m_bFrondPoints;
    SCurve m_asFrond[3];
    double m_dFrondIndependence, m_dFrondRipple;
};

// Curves shared by several kinds.
constexpr SCurve Plain(float b)
{
    return C2(0.0f, b, N, N);
}
constexpr SCurve c_sFlat00 = C2(0.0f, 0.0f, F(0.0f), F(0.0f));
constexpr SCurve c_sGrassLevelBend = C2(0.25f, 1.0f, F(0.25f), F(0.5f));
constexpr SCurve c_sGrassLevelFrequency = C2(0.5f, 1.0f, F(0.25f), F(0.5f));
constexpr SCurve c_sGrassLevelTurbulence = C3(0.0f, 0.5f, 0.75f, 1.0f, F(0.25f), F(0.25f), F(0.25f));
constexpr SCurve c_sGrassLevelFlexibility = C2(1.0f, 1.0f, F(0.0f), F(0.0f));
constexpr SEntry GrassUpperLevel(double dIndependence)
{
    return {{c_sGrassLevelBend, c_sGrassLevelFrequency, c_sGrassLevelTurbulence, c_sGrassLevelFlexibility},
            dIndependence};
}
constexpr SEntry c_sGrassShared = {{C2(0.0f, 0.3544f, F(0.45f), F(0.45f)), C2(0.25f, 1.0f, F(0.25f), F(0.5f)),
                                    C2(0.0f, 0.2609f, F(0.45f), F(0.45f)),
                                    C2(0.0f, 1.0f, {1.0f, 0.0f, 0.5f}, {0.2425f, 0.9701f, 0.75f})},
                                   0.15};
constexpr SCurve Level1Bend(float b)
{
    return C2(0.0f, b, {0.9999f, 0.0103f, 0.4289f}, {1.0f, 0.0f, 0.4959f});
}
constexpr SCurve Level1Frequency(float a, float b, float fLength)
{
    return C2(a, b, {0.9986f, 0.0523f, 0.2514f}, {0.9998f, 0.0178f, fLength});
}
constexpr SCurve Level1Turbulence(float b)
{
    return C2(0.0f, b, {0.9986f, 0.052f, 0.1697f}, {0.9997f, 0.0264f, 0.5018f});
}
constexpr SCurve c_sLevel2Bend = C2(0.0f, 0.203f, N, {1.0f, 0.0f, 0.4959f});
constexpr SCurve c_sLevel2Turbulence =
    C2(0.0f, 0.2927f, {0.9986f, 0.052f, 0.1697f}, {0.9978f, 0.066f, 0.4677f});
constexpr SCurve UpperBend(float b)
{
    return C2(0.0f, b, {0.9996f, 0.0267f, 0.4961f}, {1.0f, 0.0f, 0.4959f});
}
constexpr SCurve UpperTurbulence(float b, SHandle h0)
{
    return C2(0.0f, b, h0, {1.0f, 0.008f, 0.5513f});
}
constexpr SCurve SharedBend(float b)
{
    return C2(0.0f, b, {0.9999f, 0.0157f, 0.2803f}, {0.9998f, 0.0206f, 0.4289f});
}
constexpr SCurve SharedTurbulence(float b)
{
    return C2(0.0f, b, {1.0f, 0.0088f, 0.4988f}, {0.9996f, 0.0283f, 0.4669f});
}
constexpr SCurve c_sBushUpperTurbulence =
    C2(0.0f, 0.738f, {1.0f, 0.0f, 0.5046f}, {0.9995f, -0.0315f, 0.4203f});
constexpr SCurve c_sNoFrond = {};

// The kinds in the dialog's order.
const SKind c_asKinds[7] = {
    // Stately shade tree.
    {14.0,
     LEVELS_TABLE,
     {{{SharedBend(0.0751f), C2(0.0f, 0.187f, F(0.05f), F(0.05f)), SharedTurbulence(0.1942f), Plain(0.2709f)},
       0.4},
      {{Level1Bend(0.0663f), Level1Frequency(0.0f, 0.1672f, 0.4931f), Level1Turbulence(0.0988f),
        Plain(0.2653f)},
       2.0},
      {{c_sLevel2Bend, C2(0.0f, 0.273f, {0.9992f, 0.0395f, 0.3329f}, {0.9998f, 0.0178f, 0.4931f}),
        c_sLevel2Turbulence, Plain(0.3527f)},
       2.0},
      {{UpperBend(0.2559f), C2(0.1147f, 0.4892f, N, N), UpperTurbulence(0.5996f, {1.0f, 0.0099f, 0.4435f}),
        Plain(0.3703f)},
       2.5},
      {{UpperBend(0.6615f), C2(0.1852f, 0.8147f, N, N), UpperTurbulence(0.5996f, {1.0f, 0.0f, 0.3065f}),
        Plain(0.3968f)},
       3.0}},
     false,
     false,
     {c_sNoFrond, c_sNoFrond, c_sNoFrond},
     0.0,
     0.0},
    // Tall pine tree.
    {14.0,
     LEVELS_TABLE,
     {{{SharedBend(0.15f), C2(0.0f, 0.187f, N, N), SharedTurbulence(0.1237f), Plain(0.2709f)}, 0.1},
      {{Level1Bend(0.0663f), Level1Frequency(0.0f, 0.2466f, 0.4931f), Level1Turbulence(0.1958f),
        Plain(0.2653f)},
       2.0},
      {{c_sLevel2Bend, Level1Frequency(0.0f, 0.3612f, 0.4931f), c_sLevel2Turbulence, Plain(0.3527f)}, 2.0},
      {{UpperBend(0.2559f), C2(0.1629f, 0.4323f, N, N), UpperTurbulence(0.3042f, {1.0f, 0.0f, 0.1928f}),
        Plain(0.3703f)},
       2.5},
      {{UpperBend(0.6615f), C2(0.1852f, 0.6089f, N, N), UpperTurbulence(0.5996f, {1.0f, 0.0f, 0.1928f}),
        Plain(0.3968f)},
       3.0}},
     false,
     false,
     {c_sNoFrond, c_sNoFrond, c_sNoFrond},
     0.0,
     0.0},
    // Ornamental, cultivated tree.
    {11.0, LEVELS_DEFAULTS, {}, false, false, {c_sNoFrond, c_sNoFrond, c_sNoFrond}, 0.0, 0.0},
    // Palm tree.
    {10.0,
     LEVELS_PALM,
     {{{SharedBend(0.269f), C2(0.0f, 0.5926f, N, {0.9992f, 0.0408f, 0.3242f}), SharedTurbulence(0.0663f),
        Plain(0.2929f)},
       0.05}},
     false,
     true,
     {C2(0.0f, 0.7418f, F(0.45f), F(0.45f)), C2(0.2204f, 0.6215f, F(0.45f), F(0.45f)),
      C2(0.0f, 0.5815f, F(0.2431f), F(0.45f))},
     1.0,
     0.0},
    // Bush.
    {10.0,
     LEVELS_TABLE,
     {{{C2(0.0f, 0.1721f, N, N), C2(0.0f, 0.143f, N, N), C2(0.0f, 0.1589f, {1.0f, 0.0088f, 0.4988f}, N),
        Plain(0.3855f)},
       0.0},
      {{C2(0.0f, 0.1279f, N, N), C2(0.1306f, 0.2928f, N, {0.7999f, -0.6002f, 0.4159f}),
        C2(0.0f, 0.4074f, {1.0f, 0.0f, 0.5017f}, {0.9993f, 0.0367f, 0.12f}), c_sFlat00},
       1.5},
      {{C2(0.0f, 0.0882f, N, N), C2(0.1334f, 0.3989f, N, N),
        C3(0.0f, 0.6661f, 0.2707f, 0.4004f, {1.0f, 0.0f, 0.5017f}, {1.0f, 0.0f, 0.152f},
           {0.9993f, 0.0367f, 0.12f}),
        c_sFlat00},
       2.0},
      {{C2(0.0534f, 0.422f, N, {1.0f, 0.0f, 0.4959f}), C2(0.2636f, 0.59f, N, N), c_sBushUpperTurbulence,
        c_sFlat00},
       2.5},
      {{C2(0.0534f, 0.4614f, N, {1.0f, 0.0f, 0.4959f}), C2(0.2816f, 0.6527f, N, N), c_sBushUpperTurbulence,
        c_sFlat00},
       4.0}},
     false,
     false,
     {c_sNoFrond, c_sNoFrond, c_sNoFrond},
     0.0,
     0.0},
    // Grass.
    {10.0,
     LEVELS_TABLE,
     {c_sGrassShared,
      {{C2(0.0f, 0.8393f, F(0.45f), F(0.45f)), C2(0.3629f, 0.7965f, F(0.25f), F(0.5f)),
        C3(0.0088f, 0.5321f, 0.3198f, 0.5428f, {1.0f, 0.0f, 0.3305f}, {0.9999f, -0.0163f, 0.2686f},
           {1.0f, 0.0f, 0.2227f}),
        c_sGrassLevelFlexibility},
       0.5},
      GrassUpperLevel(2.0),
      GrassUpperLevel(3.0),
      GrassUpperLevel(4.0)},
     true,
     true,
     {C2(0.0f, 0.0071f, N, {1.0f, 0.0f, 0.5f}), C2(0.2611f, 0.5798f, F(0.25f), F(0.5f)),
      C2(0.0f, 0.2365f, N, {1.0f, 0.0f, 0.5f})},
     1.0,
     1.0},
    // Fern.
    {10.0,
     LEVELS_TABLE,
     {c_sGrassShared,
      {{C2(0.0f, 0.8393f, F(0.45f), F(0.45f)), C2(0.3629f, 0.8929f, F(0.25f), F(0.5f)),
        C2(0.0f, 0.5263f, F(0.45f), F(0.45f)), c_sGrassLevelFlexibility},
       0.5},
      GrassUpperLevel(2.0),
      GrassUpperLevel(3.0),
      GrassUpperLevel(4.0)},
     true,
     true,
     {C2(0.0f, 0.2228f, F(0.45f), F(0.45f)), C2(0.2028f, 0.6166f, F(0.45f), F(0.45f)),
      C2(0.0f, 0.1831f, F(0.45f), F(0.45f))},
     1.0,
     0.0},
};

// The palm's level sets: the trunk set where no frond sits, the frond set where one does.
const SEntry c_sPalmTrunk = {{Level1Bend(0.4278f), Level1Frequency(0.1146f, 0.4582f, 0.493f),
                              Level1Turbulence(0.5969f), C2(0.0f, 1.3366f, N, {0.9978f, 0.0667f, 0.3305f})},
                             3.0};
const SEntry c_sPalmFrond = {{C2(0.0f, 0.979f, N, {1.0f, 0.0f, 0.4959f}),
                              C2(0.216f, 0.9344f, {0.9989f, 0.0459f, 0.1901f}, {0.9998f, 0.0178f, 0.493f}),
                              C2(0.0f, 1.0198f, {0.9996f, 0.0268f, 0.3299f}, {0.9978f, 0.066f, 0.4677f}),
                              C2(0.0f, 2.3742f, N, {1.0f, -0.0067f, 0.6533f})},
                             3.5};

// One leaf group: Bend, Turbulence:Frequency, Turbulence:Amount, Flutter:Frequency, Flutter:Amount with
// their Values, and Turbulence:Independence.
struct SLeafGroup
{
    SCurve m_asCurves[5];
    float m_afValues[5];
    double m_dTurbulenceIndependence;
};

void WriteLeafGroup(const CFan::SVfxLeafGroup& sGroup, const SLeafGroup& sValues)
{
    Write(sGroup.m_pBend, sValues.m_asCurves[0], sValues.m_afValues[0]);
    Write(sGroup.m_pTurbulenceFrequency, sValues.m_asCurves[1], sValues.m_afValues[1]);
    Write(sGroup.m_pTurbulenceAmount, sValues.m_asCurves[2], sValues.m_afValues[2]);
    sGroup.m_pTurbulenceIndependence->SetAsDouble(sValues.m_dTurbulenceIndependence);
    Write(sGroup.m_pFlutterFrequency, sValues.m_asCurves[3], sValues.m_afValues[3]);
    Write(sGroup.m_pFlutterAmount, sValues.m_asCurves[4], sValues.m_afValues[4]);
}

constexpr SCurve c_sLeafBend = C2(0.0f, 0.6787f, {1.0f, 0.0084f, 0.528f}, {0.9997f, 0.0239f, 0.7438f});
constexpr SCurve LeafTurbulenceFrequency(float b)
{
    return C2(0.0273f, b, {0.9994f, 0.0341f, 0.2571f}, {0.9997f, 0.0248f, 0.3532f});
}
constexpr SCurve LeafFlutterFrequency(float a, float b, float fLength)
{
    return C2(a, b, {1.0f, 0.0f, fLength}, {0.9999f, 0.0125f, 0.3502f});
}
constexpr SCurve LeafFlutterAmount(float b, SHandle h0)
{
    return C2(0.0f, b, h0, {0.9998f, 0.0187f, 0.7088f});
}

// Group 1 by leaf description (small rustly leaves, large floppy leaves, pine needles).
const SLeafGroup c_asLeafGroup1[3] = {
    {{c_sLeafBend, LeafTurbulenceFrequency(0.2131f), C2(0.0f, 0.9161f, F(0.45f), F(0.6387f)),
      LeafFlutterFrequency(0.0886f, 0.7474f, 0.05f), LeafFlutterAmount(0.2248f, {1.0f, 0.0f, 0.1287f})},
     {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
     3.0},
    {{c_sLeafBend, LeafTurbulenceFrequency(0.2131f), C2(0.0f, 0.7221f, F(0.45f), F(0.6387f)),
      LeafFlutterFrequency(0.1456f, 0.5372f, 0.05f), LeafFlutterAmount(0.141f, {0.9996f, 0.029f, 0.1521f})},
     {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
     3.0},
    {{C2(0.0f, 0.5288f, {0.9998f, 0.0209f, 0.4232f}, {0.9997f, 0.0239f, 0.7438f}),
      LeafTurbulenceFrequency(0.1824f),
      C3(0.0f, 0.5554f, 0.2618f, 0.3447f, {0.9999f, 0.0166f, 0.2657f}, {0.9997f, 0.0236f, 0.187f},
         {0.9992f, 0.0412f, 0.3213f}),
      LeafFlutterFrequency(0.1237f, 0.5503f, 0.0937f), LeafFlutterAmount(0.1234f, {0.999f, 0.045f, 0.1959f})},
     {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
     5.0},
};

// Group 2's three shapes: a rise, a half rise and a peak with a shoulder.
constexpr SCurve c_sRise = C2(0.0f, 1.0f, F(0.0f), F(0.5f));
constexpr SCurve c_sHalf = C2(0.5f, 1.0f, F(0.25f), F(0.5f));
constexpr SCurve c_sPeak = C3(0.0f, 0.5f, 0.75f, 1.0f, F(0.05f), F(0.25f), F(0.25f));

// Group 2 for leaves, for fruit and for flowers.
const SLeafGroup c_sLeafGroup2 = {{C2(1.0f, 1.0f, F(0.0f), F(0.0f)), c_sHalf, c_sRise, c_sHalf, c_sPeak},
                                  {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
                                  2.0};
const SLeafGroup c_sFruitGroup2 = {
    {c_sRise, c_sRise, c_sRise, c_sHalf, c_sPeak}, {0.1f, 3.0f, 1.0f, 0.0f, 0.0f}, 2.0};
const SLeafGroup c_sFlowerGroup2 = {
    {c_sRise, c_sHalf, c_sRise, c_sHalf, c_sPeak}, {0.1f, 0.75f, 1.0f, 1.0f, 0.5f}, 2.0};

// The leaf description whose fronds ripple like ribs, and which leaves the palm's upper levels without
// chaos.
constexpr int c_nWideFlatFronds = 3;
} // namespace

void CFan::WriteVfxLeafGroups(int nLeafDescription)
{
    if (nLeafDescription < 0 || nLeafDescription > 2)
        return;
    WriteLeafGroup(m_asVfxLeafGroups[0], c_asLeafGroup1[nLeafDescription]);
    WriteLeafGroup(m_asVfxLeafGroups[1], c_sLeafGroup2);
}

void CFan::VfxPreset(int nKind, const SWindWizardAnswers& sAnswers)
{
    const SKind& sKind = c_asKinds[nKind];
    if (sAnswers.m_nWeightsAndLevels == 0)
        VfxSetWindWeights(sAnswers);
    m_pStrengthResponse->SetAsDouble(sKind.m_dResponse);
    m_pDirectionResponse->SetAsDouble(sKind.m_dResponse);

    if (sKind.m_eLevels == LEVELS_DEFAULTS)
    {
        SetVfxBranchCurveDefaults();
    }
    else if (sKind.m_eLevels == LEVELS_TABLE)
    {
        for (int l = 0; l < 5; ++l)
            WriteEntry(m_asVfxBranches[l], sKind.m_asEntries[l]);
    }
    else
    {
        WriteEntry(m_asVfxBranches[0], sKind.m_asEntries[0]);
        // The levels the frond generators reach with their nodes.
        bool abFrondLevel[5] = {false, false, false, false, false};
        std::vector<SWindWizardGenerator> vGenerators;
        WizardGenerators(vGenerators);
        for (const SWindWizardGenerator& sGenerator : vGenerators)
        {
            if (sGenerator.m_bHasNodes && sGenerator.m_strType == "Frond" && sGenerator.m_nWindLevel >= 1 &&
                sGenerator.m_nWindLevel <= 4)
                abFrondLevel[sGenerator.m_nWindLevel] = true;
        }
        for (int l = 1; l <= 4; ++l)
        {
            WriteEntry(m_asVfxBranches[l], abFrondLevel[l] ? c_sPalmFrond : c_sPalmTrunk);
            if (l >= 2 && sAnswers.m_nLeafDescription == c_nWideFlatFronds)
                m_asVfxBranches[l].m_pChaos->SetAsDouble(0.0);
        }
    }

    if (sKind.m_bDisableUpper)
    {
        m_asVfxBranches[0].m_pDisable->SetAsBool(true);
        for (int l = 2; l <= 4; ++l)
            m_asVfxBranches[l].m_pDisable->SetAsBool(true);
    }

    CSplineProperty* const apFrond[3] = {m_sVfxFrond.m_pBend, m_sVfxFrond.m_pTurbulenceFrequency,
                                         m_sVfxFrond.m_pTurbulenceAmount};
    for (int c = 0; c < 3; ++c)
    {
        if (sKind.m_bFrondPoints)
            Write(apFrond[c], sKind.m_asFrond[c]);
        else
            SetCurve(apFrond[c], 0.0f, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    }
    m_sVfxFrond.m_pTurbulenceIndependence->SetAsDouble(sKind.m_dFrondIndependence);
    m_sVfxFrond.m_pTurbulenceRipple->SetAsDouble(sKind.m_dFrondRipple);

    VfxHandleLeafGenerators(sAnswers);
    SetConditions(static_cast<EConditions>(sAnswers.m_nConditions));
    ActivatePreset();
    ComputeToEndWithAnchor();
}

void CFan::VfxStatelyShadeTree(const SWindWizardAnswers& sAnswers)
{
    VfxPreset(0, sAnswers);
}

void CFan::VfxTallPineTree(const SWindWizardAnswers& sAnswers)
{
    VfxPreset(1, sAnswers);
}

void CFan::VfxOrnamentalTree(const SWindWizardAnswers& sAnswers)
{
    VfxPreset(2, sAnswers);
}

void CFan::VfxPalmTree(const SWindWizardAnswers& sAnswers)
{
    VfxPreset(3, sAnswers);
}

void CFan::VfxBush(const SWindWizardAnswers& sAnswers)
{
    VfxPreset(4, sAnswers);
}

void CFan::VfxGrass(const SWindWizardAnswers& sAnswers)
{
    VfxPreset(5, sAnswers);
}

void CFan::VfxFern(const SWindWizardAnswers& sAnswers)
{
    VfxPreset(6, sAnswers);
}

void CFan::VfxSetWindWeights(const SWindWizardAnswers& sAnswers)
{
    std::vector<SWindWizardGenerator> vGenerators;
    if (!ResetWindWeightsAndList(vGenerators))
        return;
    const SHost& sHost = GetHost();
    const bool bGrass = IsGrass(sAnswers.m_nTreeKind);
    const bool bFern = IsFern(sAnswers.m_nTreeKind);
    const int nGenerators = static_cast<int>(vGenerators.size());
    for (int i = 0; i < nGenerators; ++i)
    {
        const SWindWizardGenerator& sGenerator = vGenerators[static_cast<size_t>(i)];
        if (!sGenerator.m_bCapableOfBranchWind)
            continue;
        bool bCapableAncestor = false;
        for (int nAncestor : sGenerator.m_vAncestors)
        {
            if (nAncestor >= 0 && nAncestor < nGenerators &&
                vGenerators[static_cast<size_t>(nAncestor)].m_bCapableOfBranchWind)
                bCapableAncestor = true;
        }
        // The trunk-like generators move only in grass and ferns; the others where they are thick and
        // stay above the ground (a fern's may reach below it).
        bool bOn = bGrass || bFern;
        if (bCapableAncestor)
        {
            bOn = sGenerator.m_bThick;
            if (!bFern && sGenerator.m_bHasNodes && bOn && sGenerator.m_bBelowGround)
                bOn = false;
        }
        if (sHost.m_pSetBranchWind != nullptr)
            sHost.m_pSetBranchWind(m_pModel, i, bOn);
        if (bOn && sGenerator.m_pWindWeight != nullptr)
            SetCurve(sGenerator.m_pWindWeight, 1.0f, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    }
}

void CFan::VfxHandleLeafGenerators(const SWindWizardAnswers& sAnswers)
{
    std::vector<SWindWizardGenerator> vGenerators;
    WizardGenerators(vGenerators);
    // Fruit, flowers and still-standing objects move with leaf group 2.
    bool bFruit = false;
    bool bFlowers = false;
    for (const auto& sRow : ApplyLeafRows(
             sAnswers, vGenerators, [](int nChoice) { return nChoice > 0 ? 1 : 0; }, true))
    {
        bFruit = bFruit || sRow.second == 1;
        bFlowers = bFlowers || sRow.second == 2;
    }

    WriteVfxLeafGroups(sAnswers.m_nLeafDescription);
    if (bFruit)
        WriteLeafGroup(m_asVfxLeafGroups[1], c_sFruitGroup2);
    else if (bFlowers)
        WriteLeafGroup(m_asVfxLeafGroups[1], c_sFlowerGroup2);

    SetFrondRippleWeights(vGenerators, sAnswers.m_nLeafDescription == c_nWideFlatFronds);
}
