#pragma once
// The defaults that the placement modes give their curve properties. Every mode's curve follows the
// parent-level curves (the first level the Max preset), has a variance of 0 and leaves the parent-level
// factor unclamped; the rest differs per curve and is told by SModeCurveDefaults. Also the properties
// that several modes make alike.

#include "framework/OrlBezierSpline.h"

#include <string>

class CGenerator;
class CSplineProperty;
class OrlProperty;

struct SModeCurveDefaults
{
    float m_fValue = 1.0f;
    // The evaluation adds 0.5 so that truncating counts rounds them.
    bool m_bInteger = false;
    // The value range becomes 0 to the largest float; otherwise it is left as it is.
    bool m_bNonNegative = false;
    // The value range becomes 0 to 1 (over m_bNonNegative).
    bool m_bUnitRange = false;
    // Variance is drawn (0 by default); off, the curve draws nothing.
    bool m_bVariance = true;
    // The profile curve is used, reset to m_ePreset (made when missing); otherwise it is switched off.
    bool m_bProfile = true;
    OrlBezierSpline::EPreset m_ePreset = OrlBezierSpline::PRESET_MAX;
    bool m_bClampProfile = false;
    // The profile says where along the parent things go (the curve editor draws it so).
    bool m_bDistribution = false;
};

// Gives pCurve these defaults. Value and Variance are written only when they differ; the curve is marked
// dirty when anything changed. Nothing for null. GUI thread.
void ApplyModeCurveDefaults(CSplineProperty* pCurve, const SModeCurveDefaults& sDefaults);

// The jumble, sweep and roll curves of the Absolute modes: jumble 0 without variance or profile, sweep
// the plain defaults, roll 0 following the Min preset.
void ApplyJumbleSweepRollDefaults(CSplineProperty* pJumble, CSplineProperty* pSweep, CSplineProperty* pRoll);
// The step spread and step roll curves of the step placements: both 0 with a clamped profile, the spread
// non-negative.
void ApplyStepSpreadRollDefaults(CSplineProperty* pSpread, CSplineProperty* pRoll);
// The curves of the walks (Interval, Phyllotaxy): the children of a group 3, integer and non-negative;
// spread 0 within 0 to 1; limit 1000 steps, integer, without a profile.
void ApplyGroupCountDefaults(CSplineProperty* pCount);
void ApplyWalkSpreadDefaults(CSplineProperty* pSpread);
void ApplyWalkLimitDefaults(CSplineProperty* pLimit);
// "Align style" named Individual (0) and Group (1) and set to nStyle, and "Align" on; nothing for null.
void ApplyAlignDefaults(OrlProperty* pAlignStyle, OrlProperty* pAlign, int nStyle);

// The properties several modes make alike, named after the mode's group ("Generation:Absolute:", say),
// in this order: the Absolute modes' "Jumble", "Sweep" and "Roll" curves; the integer "Align style" and
// the boolean "Align".
void CreateJumbleSweepRoll(CGenerator& cGenerator, const std::string& strGroup, CSplineProperty*& pJumble,
                           CSplineProperty*& pSweep, CSplineProperty*& pRoll);
void CreateAlignProperties(CGenerator& cGenerator, const std::string& strGroup, OrlProperty*& pAlignStyle,
                           OrlProperty*& pAlign);
