/*
 * Walks the parent from its Last bound toward First and places a ring of children at each stop.
 * PlaceRecords turns the curves into an interval, a jitter width and roll terms, all in fractions
 * of the parent's length or of a full turn, then appends records through the call object, which
 * also supplies the random sources, the budget and the end test. The per-node edited children are
 * added after the walk, even when it placed nothing.
 */
#include "generation/CGenAlgInterval.h"

#include "generation/ModeCall.h"
#include "generation/ModeCurveDefaults.h"
#include "generation/PlacementInputs.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/SLocation.h"

#include "framework/CSplineProperty.h"

#include <algorithm>
#include <iterator>

namespace
{
// Frequency counts groups per this many length units of the parent.
constexpr float c_fFrequencyUnits = 10.0f;
} // namespace

void CGenAlgInterval::CreateProperties()
{
    CGenerator& cGenerator = *m_pGenerator;
    m_pFrequency = cGenerator.CreateSplineProperty("Generation:Interval:Frequency");
    m_pCount = cGenerator.CreateSplineProperty("Generation:Interval:Count");
    m_pSweep = cGenerator.CreateSplineProperty("Generation:Interval:Sweep");
    m_pSpread = cGenerator.CreateSplineProperty("Generation:Interval:Spread");
    m_pSpiral = cGenerator.CreateSplineProperty("Generation:Interval:Spiral");
    m_pLimit = cGenerator.CreateSplineProperty("Generation:Interval:Limit");
    CreateAlignProperties(cGenerator, "Generation:Interval:", m_pAlignStyle, m_pAlign);
    m_pBalance = cGenerator.CreateProperty("Generation:Interval:Balance", ORL_BOOLEAN, true);
}

void CGenAlgInterval::SetDefaults()
{
    SModeCurveDefaults sFrequency;
    sFrequency.m_fValue = 2.0f;
    sFrequency.m_bNonNegative = true;
    ApplyModeCurveDefaults(m_pFrequency, sFrequency);

    ApplyGroupCountDefaults(m_pCount);

    SModeCurveDefaults sSweep;
    sSweep.m_bUnitRange = true;
    ApplyModeCurveDefaults(m_pSweep, sSweep);

    ApplyWalkSpreadDefaults(m_pSpread);

    // The spiral turns each group by a constant step; its profile is kept at Min but not shown.
    SModeCurveDefaults sSpiral;
    sSpiral.m_fValue = 0.0f;
    sSpiral.m_ePreset = OrlBezierSpline::PRESET_MIN;
    ApplyModeCurveDefaults(m_pSpiral, sSpiral);
    // The flag is cleared only after the Min preset has been applied, and the property is marked
    // dirty only if the flag really changes.
    if (m_pSpiral != nullptr && m_pSpiral->m_bProfileCurve)
    {
        m_pSpiral->m_bProfileCurve = false;
        m_pSpiral->MarkAsDirty();
    }

    ApplyWalkLimitDefaults(m_pLimit);

    ApplyAlignDefaults(m_pAlignStyle, m_pAlign, ALIGN_GROUP);
    if (m_pBalance != nullptr)
    {
        m_pBalance->SetAsBool(false);
    }
}

CSplineProperty* CGenAlgInterval::GetSpreadProperty()
{
    return m_pSpread;
}

bool CGenAlgInterval::HasProperties() const
{
    return m_pFrequency != nullptr && m_pCount != nullptr && m_pSweep != nullptr && m_pSpread != nullptr &&
           m_pSpiral != nullptr && m_pLimit != nullptr && m_pAlignStyle != nullptr && m_pAlign != nullptr &&
           m_pBalance != nullptr;
}

bool CGenAlgInterval::PlaceRecords(SModeCall& sCall, float fScaledSize, float* pFirst, float* pLast)
{
    CNode* pParent = sCall.m_pParent;

    float fFirst = 0.0f;
    float fLast = 0.0f;
    EvaluateBounds(sCall, fFirst, fLast, pFirst, pLast);
    const float fFrequency = sCall.Evaluate(Input(m_pFrequency));
    // The interval is a fraction of the parent: Frequency 2 on a scaled size of 20 gives 10 / 2 /
    // 20 = 0.25. A zero frequency gives 0 instead of dividing by zero.
    const float fInterval = (fFrequency == 0.0f ? 0.0f : c_fFrequencyUnits / fFrequency) / fScaledSize;
    // Written as a negation so that a NaN interval ends the call too, along with zero and negative
    // ones.
    if (!(fInterval > 0.0f))
    {
        return true;
    }
    const float fSpread = sCall.Evaluate(Input(m_pSpread));
    // Equal bounds would make fRange zero, and each record's relative position is divided by it.
    if (fFirst == fLast)
    {
        return true;
    }
    const bool bAlign = InputBool(m_pAlign);
    const bool bGroup = InputInt(m_pAlignStyle) == ALIGN_GROUP;
    // In group style one roll, taken at the parent's start, serves every group; otherwise the roll
    // is computed at each group's own position. Both are turned back by a quarter turn.
    const float fGroupRoll = bGroup ? ComputeAlignRoll(0.0f, pParent) - 0.25f : 0.0f;
    const bool bBalance = InputBool(m_pBalance);
    // Reads the curve's plain value, without variance, and rounds it: 9.6 becomes 10.
    const int nLimit = TruncateCount(Input(m_pLimit)->m_fValue + 0.5f);
    const float fSpiralStep = sCall.Evaluate(Input(m_pSpiral)) * 0.1f;
    const float fSweep0 = sCall.Evaluate(Input(m_pSweep), &sCall.m_cSweep);

    // Reversed bounds or a limit below one skip the walk but still reach the edited children
    // below.
    if (fLast >= fFirst && nLimit > 0)
    {
        const float fRange = fLast - fFirst;
        const float fJitter = fSpread * fInterval;
        float P = fLast;
        float fAccumulated = 0.0f;
        for (int i = 0;;)
        {
            // A stop outside the parent places nothing, yet it still counts toward the limit and
            // advances the spiral.
            if (P >= 0.0f && P <= 1.0f)
            {
                float fBase = 0.0f;
                if (bAlign)
                {
                    fBase = bGroup ? fGroupRoll : ComputeAlignRoll(P, pParent) - 0.25f;
                }
                // The count is evaluated anew for each group and truncated before and after the
                // profile: 3 under a profile of 0.5 gives 1.5, so 1 child.
                const int k0 = TruncateCount(sCall.Evaluate(Input(m_pCount)));
                const int k = TruncateCount(static_cast<float>(k0) * SModeCall::Profile(Input(m_pCount), P));
                if (k > 0)
                {
                    const float fK = static_cast<float>(k);
                    // With Balance on, groups with an odd index turn by half a step: 0.125 of a
                    // turn for four children.
                    const float fOffset = bBalance && i % 2 == 1 ? 0.5f / fK : 0.0f;
                    const float fStep = k > 2 ? 1.0f / fK : 0.5f;
                    const float fHigh = 0.5f * fJitter * SModeCall::Profile(Input(m_pSpread), P);
                    const float fLow = -fHigh;
                    // The angular step comes from k, not from the budgeted number, so a group that
                    // is cut short keeps the angles of its remaining children.
                    const int nPlaced = sCall.Budget(k);
                    for (int j = 0; j < nPlaced; ++j)
                    {
                        const float fDraw = sCall.m_cPosition.GetNext();
                        // The jitter is centred on the stop, a draw of 0.5 leaving the child
                        // there. With interval 0.25, spread 1 and a profile of 1 it reaches 0.125
                        // either way, clamped to the parent's ends.
                        const float fPosition =
                            std::min(std::max(P + fLow + fDraw * (fHigh - fLow), 0.0f), 1.0f);
                        const float fSweepJ = sCall.Evaluate(Input(m_pSweep), &sCall.m_cSweep);
                        // The sweep, one draw for the call times one per child, scales only the
                        // base roll and the spacing; balance and spiral are added unscaled. Child
                        // 1 of four in the second group, with full sweep, no base roll, Balance on
                        // and Spiral 0.5, gets 0.25 + 0.125 + 0.05 = 0.425.
                        const float fRoll = fSweep0 * fSweepJ * (fBase + static_cast<float>(j) * fStep) +
                                            fOffset + fAccumulated;
                        // The second value is relative to the bounds: position 0.6 between 0.2 and
                        // 1.0 gives 0.5. A child below First gets a negative one and is kept in
                        // the list with the pruned flag.
                        SLocation& sLocation = sCall.Append(fPosition, (fPosition - fFirst) / fRange, fRoll);
                        sLocation.SetFlag(SLocation::LOCATION_PRUNED, fPosition < fFirst);
                    }
                }
            }
            // The profile is read at the stop just handled, before P moves. It scales the
            // distance, so a low profile packs groups closer: 0.5 turns an interval of 0.25 into
            // 0.125.
            P = P - fInterval * SModeCall::Profile(Input(m_pFrequency), P);
            fAccumulated = fAccumulated + fSpiralStep;
            ++i;
            // Tested after the step, so a walk that starts handles at least its stop at Last.
            if (sCall.WalkEnds(P, fFirst, i, nLimit))
            {
                break;
            }
        }
    }

    sCall.FinishWithEditedChildren(fFirst, fLast, *this);
    return false;
}

std::vector<OrlProperty*> CGenAlgInterval::GetPlacementInputs() const
{
    // Lists the same properties that PlaceRecords reads through the Input functions; keep the two
    // in step.
    return PlacementInputList(m_pFrequency, m_pCount, m_pSweep, m_pSpread, m_pSpiral, m_pLimit, m_pAlignStyle,
                              m_pAlign, m_pBalance);
}
