/*
 * Spreads children over the parent either freely or in steps, by a count that is absolute or
 * scales with the parent's size. FillLocationVector builds an SCall with the random sources and
 * shared values, evaluates the common curves and hands over to PlacePlain, PlaceSharedSteps or
 * PlacePerStep. The two step placements describe each step in an SStep and pass it to PlaceStep;
 * all records are made by Append. Afterwards the new records are pruned. HandleCalculate keeps the
 * curve flags and the editable state in line with the settings. Curves and children draw from one
 * position source, so reordering calls changes the placement.
 */
#include "generation/CGenAlgClassic.h"

#include "generation/ModeCall.h"
#include "generation/ModeCurveDefaults.h"
#include "generation/PlacementInputs.h"
#include "generation/PlacementOpening.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/SLocation.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace
{
// Relative style counts per this many size units of the parent (the factor 1 / 40).
constexpr float c_fPerSizeUnit = 0.025f;
// Noise offsets of the size-scalar and sink curves (the generator's knockout uses 20).
constexpr float c_fSizeScalarOffset = 22.0f;
constexpr float c_fSinkOffset = 25.0f;

// This and IntOf read a property that may not have been created: null counts as off, or as 0.
// HandleCalculate relies on that, as it has no HasProperties test before it.
bool IsOn(OrlProperty* pProperty)
{
    return pProperty != nullptr && static_cast<bool>(*pProperty);
}

int IntOf(OrlProperty* pProperty)
{
    return pProperty != nullptr ? pProperty->GetAsInt() : 0;
}

// Takes no null and no random source: reading a profile draws nothing, so it can be moved without
// disturbing the placement.
float Profile(const CSplineProperty* pCurve, float x)
{
    return pCurve->EvaluateProfile(x, nullptr, nullptr);
}

} // namespace

// The state of one FillLocationVector call.
struct CGenAlgClassic::SCall
{
    // The sources of placement seed uiSeed under generation seed uiGeneration.
    SCall(CNode* pParent, std::vector<SLocation>& vLocations, unsigned int uiGeneration, unsigned int uiSeed)
        : m_pParent(pParent), m_vLocations(vLocations), m_nStart(vLocations.size()),
          m_cPosition(uiGeneration + uiSeed), m_cSize(uiGeneration + uiSeed), m_cSink(uiGeneration - uiSeed),
          m_cSpare(uiGeneration + 2u * uiSeed), m_nGeneration(static_cast<int>(uiGeneration))
    {
    }

    CNode* m_pParent;
    // The caller's vector. Records are added behind those already in it, which stay as they are
    // until Prune.
    std::vector<SLocation>& m_vLocations;
    // The first record of this call.
    size_t m_nStart;
    // The position source (positions, angles and every curve's variance), the size and sink sources,
    // and the spare source of the step roll.
    CRandom m_cPosition;
    // Size, sink and step roll have sources of their own, so giving a generator a size or sink
    // curve does not shift the positions. With generation seed 10 and placement seed 3 the seeds
    // are 13 for position and size, 7 for sink and 16 for spare. The arithmetic is unsigned, so a
    // difference below 0 wraps around in a defined way.
    CRandom m_cSize;
    CRandom m_cSink;
    CRandom m_cSpare;
    // The generation seed the sources were built from, for the curves' cohesion noise.
    int m_nGeneration;
    bool m_bRelative = false;
    // This, m_nAlignment and m_fStepRoll are filled by the two step placements before their first
    // PlaceStep. PlacePlain reads its settings itself and leaves them at these values.
    bool m_bBalanced = false;
    int m_nAlignment = ALIGN_NONE;
    float m_fFrequency = 0.0f;
    // The parent's child-count edit, and the count of plain placement (at least 0).
    int m_nEdit = 0;
    int m_nCount = 0;
    // A relative place r lies at m_fFirst + m_fRange * r on the parent: with First 0.2 and Last
    // 0.8, r = 0.25 is 0.35. The range is negative when Last lies before First.
    float m_fFirst = 0.0f;
    float m_fRange = 0.0f;
    int m_nSplitCount = 1;
    // A position on the parent, not within the generator's range, so step places have to be
    // converted before they are compared with it.
    float m_fSplitPosition = 1.0f;
    float m_fStepRoll = 0.0f;
    // The step bounds along the generator's range.
    std::vector<float> m_vBounds;
    // A count was cut to what the call may append (one warning per call).
    bool m_bCut = false;

    // Draws from m_cPosition, the source that also places the children. An evaluation added,
    // removed or moved therefore changes what comes after it.
    float Evaluate(CGenerator* pGenerator, CSplineProperty* pCurve)
    {
        return pGenerator->EvaluateParentCurve(m_pParent, pCurve, &m_cPosition, 0.0f, m_nGeneration);
    }
    // Counts from m_nStart, so records that were in the vector before the call do not use up its
    // budget.
    long long Appended() const { return static_cast<long long>(m_vLocations.size() - m_nStart); }
    // How many of nCount records may still be appended; remembers a cut.
    int Budget(long long nCount) { return LimitToCallBudget(nCount, Appended(), m_bCut); }
};

// One step of either step placement.
struct CGenAlgClassic::SStep
{
    int m_nIndex = 0;
    // The step's count after doubling and the edit.
    long long m_nCount = 0;
    // Start and end are fractions of the generator's range, as the distribution gives them, not
    // positions on the parent.
    float m_fStart = 0.0f;
    float m_fEnd = 0.0f;
    // The step's place among the steps, 0 to 1 (1 for a single step), where the profiles are read.
    float m_fPlace = 1.0f;
    float m_fSpread = 0.0f;
    bool m_bDoubled = false;

    float Middle() const { return (m_fStart + m_fEnd) / 2.0f; }
};

// --- Properties ------------------------------------------------------------------------------------------

void CGenAlgClassic::CreateProperties()
{
    CGenerator& cGenerator = *m_pGenerator;
    // A property has two names: the one it is created under and the one shown, which has "Classic"
    // in its path. Both helpers pass a failed creation on as null, which HasProperties finds
    // later.
    const auto Plain = [&cGenerator](const char* szName, OrlDataType eType, const char* szDisplay)
    {
        OrlProperty* pProperty = cGenerator.CreateProperty(szName, eType, true);
        if (pProperty != nullptr)
        {
            pProperty->SetDisplayName(szDisplay);
        }
        return pProperty;
    };
    const auto Curve = [&cGenerator](const char* szName, const char* szDisplay)
    {
        CSplineProperty* pCurve = cGenerator.CreateSplineProperty(szName);
        if (pCurve != nullptr)
        {
            pCurve->SetDisplayName(szDisplay);
        }
        return pCurve;
    };
    m_pStyle = Plain("Generation:Style", ORL_INTEGER, "Generation:Classic:Style");
    m_pFrequency = Curve("Generation:Frequency", "Generation:Classic:Frequency");
    m_pBalanced =
        Plain("Generation:Orientation:Balanced", ORL_BOOLEAN, "Generation:Classic:Orientation:Balanced");
    m_pAlignment =
        Plain("Generation:Orientation:Alignment", ORL_INTEGER, "Generation:Classic:Orientation:Alignment");
    m_pOffset = Curve("Generation:Orientation:Offset", "Generation:Classic:Orientation:Offset");
    m_pSweep = Curve("Generation:Orientation:Sweep", "Generation:Classic:Orientation:Sweep");
    m_pRoll = Curve("Generation:Orientation:Roll", "Generation:Classic:Orientation:Roll");
    m_pStepsEnabled = Plain("Generation:Steps:Enabled", ORL_BOOLEAN, "Generation:Classic:Steps:Enabled");
    m_pStepsNumber = Curve("Generation:Steps:Number", "Generation:Classic:Steps:Number");
    m_pStepsSpread = Curve("Generation:Steps:Spread", "Generation:Classic:Steps:Spread");
    m_pStepsRoll = Curve("Generation:Steps:Roll", "Generation:Classic:Steps:Roll");
    m_pPerStepFrequency = Plain("Generation:Steps:Per step frequency", ORL_BOOLEAN,
                                "Generation:Classic:Steps:Per step frequency");
    if (m_pStyle != nullptr)
    {
        m_pStyle->SetEnumerationNames({"Absolute", "Relative"}, {});
    }
    if (m_pAlignment != nullptr)
    {
        m_pAlignment->SetEnumerationNames({"None", "Align", "Centered align"}, {});
    }
}

void CGenAlgClassic::SetDefaults()
{
    if (m_pStepsEnabled != nullptr)
    {
        m_pStepsEnabled->SetAsBool(false);
    }
    SModeCurveDefaults sNumber;
    sNumber.m_fValue = 5.0f;
    sNumber.m_bNonNegative = true;
    sNumber.m_bDistribution = true;
    ApplyModeCurveDefaults(m_pStepsNumber, sNumber);

    ApplyStepSpreadRollDefaults(m_pStepsSpread, m_pStepsRoll);

    SModeCurveDefaults sFrequency;
    sFrequency.m_bNonNegative = true;
    sFrequency.m_bClampProfile = true;
    sFrequency.m_bDistribution = true;
    ApplyModeCurveDefaults(m_pFrequency, sFrequency);

    if (m_pStyle != nullptr)
    {
        m_pStyle->SetAsInt(STYLE_ABSOLUTE);
    }
    if (m_pBalanced != nullptr)
    {
        m_pBalanced->SetAsBool(true);
    }

    SModeCurveDefaults sOffset;
    sOffset.m_fValue = 0.0f;
    ApplyModeCurveDefaults(m_pOffset, sOffset);

    SModeCurveDefaults sRoll;
    // In step placement the Roll profile is added to the value instead of multiplying it. A
    // profile other than 0 therefore turns the children even while the value is 0.
    sRoll.m_fValue = 0.0f;
    sRoll.m_ePreset = OrlBezierSpline::PRESET_MIN;
    ApplyModeCurveDefaults(m_pRoll, sRoll);

    ApplyModeCurveDefaults(m_pSweep, SModeCurveDefaults());

    if (m_pPerStepFrequency != nullptr)
    {
        m_pPerStepFrequency->SetAsBool(false);
    }
    if (m_pAlignment != nullptr)
    {
        m_pAlignment->SetAsInt(ALIGN_NONE);
    }
}

void CGenAlgClassic::HandleCalculate()
{
    ClearHints();
    // These are the same twelve properties that HasProperties tests and GetPlacementInputs lists.
    // One left out here could change without the parent's children being marked for a new
    // placement.
    const OrlProperty* const apProperties[] = {
        m_pStepsEnabled, m_pStepsNumber, m_pStepsSpread,      m_pStepsRoll,
        m_pStyle,        m_pFrequency,   m_pBalanced,         m_pOffset,
        m_pSweep,        m_pAlignment,   m_pPerStepFrequency, m_pRoll};
    const bool bChanged = std::any_of(std::begin(apProperties), std::end(apProperties),
                                      [](const OrlProperty* pProperty)
                                      { return pProperty != nullptr && pProperty->HasChanged(); });
    if (bChanged)
    {
        m_bMarkParentNodeChildrenAsDirty = true;
        // An integer curve rounds its value (it adds 0.5 before counts are truncated); Relative counts
        // scale with the parent's size and stay real.
        const bool bInteger = IntOf(m_pStyle) != STYLE_RELATIVE;
        for (CSplineProperty* pCurve : {m_pFrequency, m_pStepsNumber})
        {
            if (pCurve != nullptr)
            {
                pCurve->m_bInteger = bInteger;
            }
        }
        if (m_pStepsEnabled != nullptr && m_pStepsEnabled->HasChanged())
        {
            m_bRefreshPropertyBars = true;
        }
    }

    // From here on the state is set on each call, changed or not, so the editable flags and the
    // distribution flag follow the current settings even when bChanged is false.
    const bool bSteps = IsOn(m_pStepsEnabled);
    for (OrlProperty* pProperty :
         {static_cast<OrlProperty*>(m_pStepsNumber), static_cast<OrlProperty*>(m_pStepsSpread),
          static_cast<OrlProperty*>(m_pStepsRoll), m_pPerStepFrequency})
    {
        if (pProperty != nullptr)
        {
            pProperty->SetGuiEditable(bSteps);
        }
    }
    // With a count per step, the frequency profile gives each step's count rather than where along the
    // parent the children go.
    if (m_pFrequency != nullptr)
    {
        m_pFrequency->m_bDistributionCurve = !(bSteps && IsOn(m_pPerStepFrequency));
    }
}

bool CGenAlgClassic::ShouldHideProperty(OrlProperty* pProperty, bool bPlacementOverridden,
                                        bool bCurrent) const
{
    return HidesPlacementInput(pProperty, bPlacementOverridden, bCurrent);
}

void CGenAlgClassic::SetFrequency(unsigned int uiCount)
{
    if (m_pFrequency == nullptr)
    {
        return;
    }
    // The defaults come first because they write the frequency too; the count would be lost the
    // other way round. This also resets the other settings of the mode, such as offset, sweep and
    // alignment.
    SetDefaults();
    const float fCount = static_cast<float>(uiCount);
    if (m_pFrequency->m_fValue != fCount)
    {
        // The value is written directly to the field, so the curve has to be marked dirty by hand,
        // and only if it differs.
        m_pFrequency->m_fValue = fCount;
        m_pFrequency->MarkAsDirty();
    }
    if (m_pStyle != nullptr)
    {
        m_pStyle->SetAsInt(STYLE_ABSOLUTE);
    }
    if (m_pStepsEnabled != nullptr)
    {
        m_pStepsEnabled->SetAsBool(false);
    }
}

bool CGenAlgClassic::HasProperties() const
{
    return m_pStyle != nullptr && m_pFrequency != nullptr && m_pBalanced != nullptr &&
           m_pAlignment != nullptr && m_pOffset != nullptr && m_pSweep != nullptr && m_pRoll != nullptr &&
           m_pStepsEnabled != nullptr && m_pStepsNumber != nullptr && m_pStepsSpread != nullptr &&
           m_pStepsRoll != nullptr && m_pPerStepFrequency != nullptr;
}

// --- Placement -------------------------------------------------------------------------------------------

bool CGenAlgClassic::FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fSize,
                                        CNode* pParent, float* pFirst, float* pLast)
{
    const float fScaledSize = ScaledPlacementSize(fSize);
    // Once this lets the call go on, the placement methods use the properties without testing them
    // for null, which is why the result of HasProperties goes in here.
    if (const std::optional<bool> oAnswer = EarlyPlacementAnswer(fScaledSize, HasProperties(), pParent))
    {
        return *oAnswer;
    }
    CGenerator* pGenerator = m_pGenerator;
    const auto uiGeneration = static_cast<unsigned int>(InputGenerationSeed());
    SCall sCall(pParent, vLocations, uiGeneration, uiSeed);

    const bool bSteps = InputBool(m_pStepsEnabled);
    const bool bPerStep = InputBool(m_pPerStepFrequency);
    sCall.m_bRelative = InputInt(m_pStyle) == STYLE_RELATIVE;
    sCall.m_fFrequency = sCall.Evaluate(pGenerator, Input(m_pFrequency));
    sCall.m_nEdit = ChildCountEdit(pParent);
    // The relative count grows with the parent: a frequency of 4 at a scaled size of 100 gives 4 *
    // 100 / 40 = 10 children. The edit is added after scaling, so it is a plain number of children
    // in both styles.
    const int nBase = sCall.m_bRelative ? TruncateCount(sCall.m_fFrequency * fScaledSize * c_fPerSizeUnit)
                                        : TruncateCount(sCall.m_fFrequency);
    const int nCount = nBase + sCall.m_nEdit;
    // A negative edit can outweigh the base count, so the stored count stops at 0.
    sCall.m_nCount = std::max(nCount, 0);

    // First and Last draw their variance after Frequency and before the step curves; swapping
    // these calls would move the children. The results are handed out before anything is placed,
    // so the caller has them even if no child follows.
    const float fFirst = sCall.Evaluate(pGenerator, Input(pGenerator->m_pFirst));
    const float fLast = sCall.Evaluate(pGenerator, Input(pGenerator->m_pLast));
    if (pFirst != nullptr)
    {
        *pFirst = fFirst;
    }
    if (pLast != nullptr)
    {
        *pLast = fLast;
    }
    sCall.m_fFirst = fFirst;
    sCall.m_fRange = fLast - fFirst;
    pParent->GetSplitAdjustments(sCall.m_nSplitCount, sCall.m_fSplitPosition);

    if (!bSteps && nCount > 0)
    {
        PlacePlain(sCall);
    }
    else
    {
        const float fNumber = sCall.Evaluate(pGenerator, Input(m_pStepsNumber));
        // Relative style scales the number of steps by the same factor as the count: 2 at a scaled
        // size of 60 gives 2 * 60 / 40 = 3 steps.
        const int nSteps = sCall.m_bRelative ? TruncateCount(fNumber * fScaledSize * c_fPerSizeUnit)
                                             : TruncateCount(fNumber);
        const float fSpread = sCall.Evaluate(pGenerator, Input(m_pStepsSpread));
        if (nSteps > 0)
        {
            if (bPerStep)
            {
                PlacePerStep(sCall, nSteps, fSpread);
            }
            else if (!PlaceSharedSteps(sCall, nSteps, fNumber, fSpread))
            {
                // Taken only when the step weights do not fit the steps. It leaves before the cut
                // report and the pruning; no record has been added by then.
                return true;
            }
        }
    }

    if (sCall.m_bCut)
    {
        ReportCutCount();
    }
    // Only the records of this call are offered for pruning, from m_nStart to the end. It uses the
    // position source after the placement, so its draws cannot shift the children.
    Prune(vLocations, static_cast<unsigned int>(sCall.m_nStart), static_cast<unsigned int>(vLocations.size()),
          &sCall.m_cPosition, pParent);
    return false;
}

void CGenAlgClassic::PlacePlain(SCall& sCall) const
{
    CGenerator* pGenerator = m_pGenerator;
    const bool bBalanced = InputBool(m_pBalanced);
    const float fOffset = sCall.Evaluate(pGenerator, Input(m_pOffset));
    const float fRoll = sCall.Evaluate(pGenerator, Input(m_pRoll));
    const float fSweep = sCall.Evaluate(pGenerator, Input(m_pSweep));
    // Taken from the count before the split share is added, so balanced children keep their
    // spacing when a split raises the number placed.
    const float fInverse = 1.0f / static_cast<float>(sCall.m_nCount);
    const int nAlignment = InputInt(m_pAlignment);
    const float fAlignRoll = nAlignment != ALIGN_NONE ? ComputeAlignRoll(0.0f, sCall.m_pParent) : 0.0f;

    // A parent that splits carries more children: the share beyond the split counts once per piece.
    int nPlaced = sCall.m_nCount;
    if (sCall.m_nSplitCount >= 2)
    {
        // With 4 children and a parent splitting in two at 0.5 this is (1 * 0.5 + 1) * 4 + 0.5 =
        // 6.5, so 6 are placed. At 1 / 4 turn each, the fifth and sixth start a second round at
        // the angles of the first and second.
        const float fScaled =
            (static_cast<float>(sCall.m_nSplitCount - 1) * (1.0f - sCall.m_fSplitPosition) + 1.0f) *
                static_cast<float>(sCall.m_nCount) +
            0.5f;
        nPlaced = TruncateCount(fScaled);
    }
    if (nPlaced < 1)
    {
        return;
    }
    nPlaced = sCall.Budget(nPlaced);

    const size_t nFirstRecord = sCall.m_vLocations.size();
    SAngleRange sAngles;
    for (int i = 0; i < nPlaced; ++i)
    {
        OrlVec2 vecPoint(0.0f, 0.0f);
        Input(m_pFrequency)->ComputeRandomPointBelowCurve(sCall.m_cPosition, vecPoint, nullptr);
        // Both numbers are drawn for each child even if r2 goes unused, so switching Balanced
        // leaves the positions where they were.
        const float r2 = sCall.m_cPosition.GetNext();
        const float r3 = sCall.m_cPosition.GetNext();
        const float fBase = bBalanced ? static_cast<float>(i) * fInverse : r2;
        // The offset moves a child by up to half its value to either side: 0.2 with a draw of 0.75
        // adds 0.05. The sweep then scales this jitter along with the base angle.
        const float fAngle = (fOffset * (2.0f * r3 - 1.0f) * 0.5f + fBase) * fSweep;
        sAngles.Add(fAngle);
        Append(sCall, vecPoint.x, fAngle);
    }

    // The turn is applied in a second pass because the centre is known only when all angles have
    // been collected. The size and sink curves have already been read at the angles before the
    // turn.
    const float fTotal = fAlignRoll + fRoll;
    const float fCentre = nAlignment == ALIGN_CENTERED ? sAngles.Middle() : 0.0f;
    for (size_t i = nFirstRecord; i < sCall.m_vLocations.size(); ++i)
    {
        SLocation& sLocation = sCall.m_vLocations[i];
        if (nAlignment == ALIGN_CENTERED)
        {
            sLocation.m_fAngleStartPercent -= fCentre;
        }
        sLocation.m_fAngleStartPercent += fTotal;
    }
}

// nSteps intervals need nSteps + 1 bounds. Both callers check the length they get before they
// index up to nSteps.
void CGenAlgClassic::StepBounds(CSplineProperty* pCurve, int nSteps, std::vector<float>& vBounds)
{
    pCurve->ComputeAdjustedDistribution(static_cast<unsigned int>(nSteps), vBounds, nullptr, false);
}

// Turns bounds into weights in place: the narrower a step, the larger its share. Bounds 0, 0.25,
// 0.75, 1 give weights 4, 2, 4 and the sum 10. Going upwards is necessary, as each width needs the
// next bound unchanged. The last element stays a bound and is not a weight; an empty or reversed
// interval weighs 0.
float CGenAlgClassic::WeighSteps(std::vector<float>& vBounds)
{
    float fSum = 0.0f;
    for (size_t k = 0; k + 1 < vBounds.size(); ++k)
    {
        const float fWidth = vBounds[k + 1] - vBounds[k];
        vBounds[k] = fWidth > 0.0f ? 1.0f / fWidth : 0.0f;
        fSum += vBounds[k];
    }
    return fSum;
}

// Carries the rounding error to the next step, so fractions are not lost. For weights 4 and 2 of
// 10 and a total of 4, the first step wants 1.6 and gets 2, carrying -0.4. The second wants 0.8 -
// 0.4 = 0.4 and gets 0, carrying 0.4. A sum that is 0 or not finite gives a share of 0.
int CGenAlgClassic::ShareOfStep(float fWeight, float fSum, int nTotal, float& fCarry)
{
    const float fShare = fSum > 0.0f && std::isfinite(fSum) ? fWeight / fSum : 0.0f;
    float fCount = fShare * static_cast<float>(nTotal) + fCarry;
    if (!std::isfinite(fCount))
    {
        fCount = 0.0f;
    }
    const int nCount = TruncateCount(fCount + 0.5f);
    fCarry = fCount - static_cast<float>(nCount);
    return nCount;
}

bool CGenAlgClassic::PlaceSharedSteps(SCall& sCall, int nSteps, float fNumber, float fSpread) const
{
    long long nTotal = sCall.m_nCount;
    if (sCall.m_bRelative)
    {
        // Rounds the count per step first and then multiplies, so steps are filled by whole
        // children: a frequency of 20 and a number of 5 give 4 per step, or 12 for 3 steps.
        // fNumber is not 0 here, as the caller found at least one step from it.
        nTotal = static_cast<long long>(TruncateCount(sCall.m_fFrequency / fNumber + 0.5f)) * nSteps +
                 sCall.m_nEdit;
        nTotal = TruncateCount(static_cast<double>(nTotal));
    }
    if (nTotal <= 0)
    {
        return true;
    }

    const auto nBounds = static_cast<size_t>(nSteps) + 1;
    StepBounds(Input(m_pStepsNumber), nSteps, sCall.m_vBounds);
    if (sCall.m_vBounds.size() < nBounds)
    {
        return true;
    }
    // Where the steps lie comes from the Steps:Number curve, how the children are shared among
    // them from the Frequency curve. Both are divided into the same number of intervals, so that
    // index s means the same step in each.
    std::vector<float> vWeights;
    StepBounds(Input(m_pFrequency), nSteps, vWeights);
    if (vWeights.size() > nBounds)
    {
        // Extra values are dropped before weighing, as they would add to the sum without belonging
        // to a step.
        vWeights.resize(nBounds);
    }
    const float fSum = WeighSteps(vWeights);
    if (vWeights.size() != nBounds)
    {
        OrlInternalError(
            m_pGenerator->GetName(),
            " Distribution of steps invalid, no children created [steps %d [%d], distribution %d].\n", nSteps,
            static_cast<int>(sCall.m_vBounds.size()), static_cast<int>(vWeights.size()));
        return false;
    }

    sCall.m_bBalanced = InputBool(m_pBalanced);
    sCall.m_nAlignment = InputInt(m_pAlignment);
    // The step roll is evaluated once for the whole call and from the spare source, so its
    // variance does not touch the position draws.
    sCall.m_fStepRoll = m_pGenerator->EvaluateParentCurve(sCall.m_pParent, Input(m_pStepsRoll),
                                                          &sCall.m_cSpare, 0.0f, sCall.m_nGeneration);

    const int nTotalCount = static_cast<int>(nTotal);
    float fCarry = 0.0f;
    long long nAssigned = 0;
    for (int s = 0; s < nSteps; ++s)
    {
        SStep sStep;
        sStep.m_nIndex = s;
        // The last step takes what is left instead of a rounded share. In the example of weights
        // 4, 2, 4 and a total of 4 it gets 4 - 2 = 2. If no step has a weight, it gets the whole
        // total.
        sStep.m_nCount = s == nSteps - 1
                             ? nTotal - nAssigned
                             : ShareOfStep(vWeights[static_cast<size_t>(s)], fSum, nTotalCount, fCarry);
        sStep.m_fStart = sCall.m_vBounds[static_cast<size_t>(s)];
        sStep.m_fEnd = sCall.m_vBounds[static_cast<size_t>(s) + 1];
        sStep.m_fPlace = nSteps > 1 ? static_cast<float>(s) / static_cast<float>(nSteps - 1) : 1.0f;
        sStep.m_fSpread = fSpread;
        // The middle is converted to a position on the parent first: with First 0.2, a range of
        // 0.6 and a middle of 0.5 it lies at 0.5, so a split at 0.4 doubles the step.
        sStep.m_bDoubled = sCall.m_nSplitCount > 1 &&
                           sCall.m_fSplitPosition < sCall.m_fRange * sStep.Middle() + sCall.m_fFirst;
        if (sStep.m_bDoubled)
        {
            sStep.m_nCount *= 2;
        }
        PlaceStep(sCall, sStep);
        if (sStep.m_nCount > 0)
        {
            nAssigned += sStep.m_nCount;
        }
    }
    return true;
}

void CGenAlgClassic::PlacePerStep(SCall& sCall, int nSteps, float fSpread) const
{
    StepBounds(Input(m_pStepsNumber), nSteps, sCall.m_vBounds);
    if (sCall.m_vBounds.size() <= static_cast<size_t>(nSteps))
    {
        return;
    }
    sCall.m_bBalanced = InputBool(m_pBalanced);
    sCall.m_nAlignment = InputInt(m_pAlignment);
    sCall.m_fStepRoll = m_pGenerator->EvaluateParentCurve(sCall.m_pParent, Input(m_pStepsRoll),
                                                          &sCall.m_cSpare, 0.0f, sCall.m_nGeneration);

    for (int s = 0; s < nSteps; ++s)
    {
        SStep sStep;
        sStep.m_nIndex = s;
        sStep.m_fStart = sCall.m_vBounds[static_cast<size_t>(s)];
        sStep.m_fEnd = sCall.m_vBounds[static_cast<size_t>(s) + 1];
        sStep.m_fPlace = nSteps > 1 ? static_cast<float>(s) / static_cast<float>(nSteps - 1) : 1.0f;
        sStep.m_fSpread = fSpread;
        // The count comes from the Frequency profile at the step's start, and steps do not share a
        // total. A frequency of 6 and a profile of 0.5 give 3, doubled 6, and an edit of 1 makes
        // it 7.
        sStep.m_nCount = TruncateCount(Profile(Input(m_pFrequency), sStep.m_fStart) * sCall.m_fFrequency);
        sStep.m_bDoubled = sCall.m_nSplitCount > 1 &&
                           sCall.m_fSplitPosition < sCall.m_fRange * sStep.Middle() + sCall.m_fFirst;
        if (sStep.m_bDoubled)
        {
            sStep.m_nCount *= 2;
        }
        sStep.m_nCount += sCall.m_nEdit;
        PlaceStep(sCall, sStep);
    }
}

void CGenAlgClassic::PlaceStep(SCall& sCall, const SStep& sStep) const
{
    CGenerator* pGenerator = m_pGenerator;
    // Evaluated for every step, with records or not, so that each step draws the same.
    const float fRoll = sCall.Evaluate(pGenerator, Input(m_pRoll));
    float fOffset = sCall.Evaluate(pGenerator, Input(m_pOffset));
    const float fSweep = sCall.Evaluate(pGenerator, Input(m_pSweep));
    const float fStepRollProfile = Profile(Input(m_pStepsRoll), sStep.m_fPlace);
    if (sStep.m_nCount <= 0)
    {
        return;
    }

    const float fMiddle = sStep.Middle();
    // Based on the full count, not on what the budget allows, so a cut step keeps the angles of
    // the children it still gets.
    const float fInverse = 1.0f / static_cast<float>(sStep.m_nCount);
    const float fAlignRoll =
        sCall.m_nAlignment != ALIGN_NONE
            ? ComputeAlignRoll(sCall.m_fRange * fMiddle + sCall.m_fFirst, sCall.m_pParent)
            : 0.0f;
    const float fRollProfile = Profile(Input(m_pRoll), sStep.m_fPlace);
    // Offset and sweep profiles are factors read at the step's place by index; the spread profile
    // is read at the step's start within the range.
    fOffset *= Profile(Input(m_pOffset), sStep.m_fPlace);
    const float fSweepProfile = Profile(Input(m_pSweep), sStep.m_fPlace);
    const float fHalf = (sStep.m_fEnd - sStep.m_fStart) / 2.0f;
    const float fSpreadProfile = Profile(Input(m_pStepsSpread), sStep.m_fStart);

    const int nPlaced = sCall.Budget(sStep.m_nCount);
    const size_t nFirstRecord = sCall.m_vLocations.size();
    SAngleRange sAngles;
    for (int j = 0; j < nPlaced; ++j)
    {
        // For a step from 0.4 to 0.6, a spread of 0.5, a profile of 1 and a draw of 0.75 the child
        // moves 0.5 * 0.1 * 0.5 * 0.5 = 0.0125 from the middle, to 0.5125. With a spread of 1 it
        // can reach the step's ends.
        const float r1 = sCall.m_cPosition.GetNext();
        // The spread enters twice: small spreads keep the children close to the step's middle.
        const float fRelative =
            fSpreadProfile * sStep.m_fSpread * fHalf * (2.0f * r1 - 1.0f) * sStep.m_fSpread + fMiddle;
        const float r2 = sCall.m_cPosition.GetNext();
        const float r3 = sCall.m_cPosition.GetNext();
        const float fBase = sCall.m_bBalanced ? static_cast<float>(j) * fInverse : r2;
        const float fAngle = (fOffset * (2.0f * r3 - 1.0f) * 0.5f + fBase) * fSweepProfile * fSweep;
        sAngles.Add(fAngle);
        Append(sCall, fRelative, fAngle);
    }
    // With the budget used up no angle was collected, so there is no middle to take and no record
    // to turn.
    if (nPlaced <= 0)
    {
        return;
    }

    // The roll grows with the index: a step roll of 0.1 turns step 3 by 0.3 before its profile is
    // applied, and step 0 not at all.
    const float fTotal = fAlignRoll +
                         static_cast<float>(sStep.m_nIndex) * sCall.m_fStepRoll * fStepRollProfile + fRoll +
                         fRollProfile;
    const bool bCentered = sCall.m_nAlignment == ALIGN_CENTERED;
    const float fCentre = sAngles.Middle();
    for (size_t i = nFirstRecord; i < sCall.m_vLocations.size(); ++i)
    {
        SLocation& sLocation = sCall.m_vLocations[i];
        if (bCentered)
        {
            sLocation.m_fAngleStartPercent -= fCentre;
        }
        sLocation.m_fAngleStartPercent += fTotal;
        // In a step beyond a split, every other child turns back by one share to the other piece.
        if (sStep.m_bDoubled && i % 2 == 0)
        {
            sLocation.m_fAngleStartPercent -= fInverse;
        }
    }
}

// fRelative is stored as it comes, while the position on the parent is held within 0 to 1. The
// size and sink curves read the same fRelative and fAngle, so the callers' later turning of the
// record does not reach them. Without those curves the record keeps its own initial size scalar
// and sink.
void CGenAlgClassic::Append(SCall& sCall, float fRelative, float fAngle) const
{
    CGenerator* pGenerator = m_pGenerator;
    SLocation sLocation;
    sLocation.m_pGenerator = pGenerator;
    sLocation.m_fAbsoluteStartPercent =
        std::min(std::max(sCall.m_fRange * fRelative + sCall.m_fFirst, 0.0f), 1.0f);
    sLocation.m_fRelativeStartPercent = fRelative;
    sLocation.m_fAngleStartPercent = fAngle;
    if (Input(pGenerator->m_pSizeScalar) != nullptr)
    {
        sLocation.m_fLocalSizeScalar = pGenerator->EvaluateGenerationGreenCurve(
            sCall.m_pParent, Input(pGenerator->m_pSizeScalar), &sCall.m_cSize, fRelative, fAngle,
            c_fSizeScalarOffset, sCall.m_nGeneration);
    }
    if (Input(pGenerator->m_pSink) != nullptr)
    {
        sLocation.m_fSink = pGenerator->EvaluateGenerationGreenCurve(
            sCall.m_pParent, Input(pGenerator->m_pSink), &sCall.m_cSink, fRelative, fAngle, c_fSinkOffset,
            sCall.m_nGeneration);
    }
    sCall.m_vLocations.push_back(sLocation);
}

std::vector<OrlProperty*> CGenAlgClassic::GetPlacementInputs() const
{
    return PlacementInputList(m_pStyle, m_pFrequency, m_pBalanced, m_pAlignment, m_pOffset, m_pSweep, m_pRoll,
                              m_pStepsEnabled, m_pStepsNumber, m_pStepsSpread, m_pStepsRoll,
                              m_pPerStepFrequency);
}
