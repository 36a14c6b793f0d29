/*
 * Places children in steps whose places come from the distribution of one curve and whose sizes
 * come from the profile of another. CreateProperties makes the curves, SetDefaults gives them
 * their starting state, and HasProperties tells whether placement can run on them. PlaceRecords
 * evaluates the values that hold for the whole call, then works out count, roll and sweep step by
 * step, appends the records and goes back over them to centre and turn them. The random sources
 * and the records live in the SModeCall handed in, so the order of evaluations and draws is part
 * of the result.
 */
#include "generation/CGenAlgAbsoluteSteps.h"

#include "generation/ModeCall.h"
#include "generation/ModeCurveDefaults.h"
#include "generation/PlacementInputs.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/SLocation.h"

#include "framework/CSplineProperty.h"

#include <algorithm>
#include <iterator>
#include <string>

void CGenAlgAbsoluteSteps::CreateProperties()
{
    CGenerator& cGenerator = *m_pGenerator;
    // The names are built from m_szGroup, so a derived class gets a set of properties of its own
    // from the same code. With the group "Absolute Steps" the count curve is called
    // "Generation:Absolute Steps:Per Step:Number".
    const std::string strGroup = std::string("Generation:") + m_szGroup + ":";
    m_pSteps = cGenerator.CreateSplineProperty(strGroup + "Steps");
    m_pPerStepNumber = cGenerator.CreateSplineProperty(strGroup + "Per Step:Number");
    m_pPerStepSpread = cGenerator.CreateSplineProperty(strGroup + m_szSpread);
    m_pPerStepRoll = cGenerator.CreateSplineProperty(strGroup + "Per Step:Roll");
    CreateJumbleSweepRoll(cGenerator, strGroup, m_pJumble, m_pSweep, m_pRoll);
    CreateAlignProperties(cGenerator, strGroup, m_pAlignStyle, m_pAlign);
}

void CGenAlgAbsoluteSteps::SetDefaults()
{
    SModeCurveDefaults sSteps;
    sSteps.m_bInteger = true;
    sSteps.m_bNonNegative = true;
    sSteps.m_bDistribution = true;
    sSteps.m_bClampProfile = true;
    ApplyModeCurveDefaults(m_pSteps, sSteps);

    // Copied from sSteps, so a change to the settings above reaches this curve too. Only the
    // distribution flag differs: the Steps profile decides where steps lie, while this profile is
    // a factor read at a step's place.
    SModeCurveDefaults sNumber = sSteps;
    sNumber.m_bDistribution = false;
    ApplyModeCurveDefaults(m_pPerStepNumber, sNumber);

    ApplyStepSpreadRollDefaults(m_pPerStepSpread, m_pPerStepRoll);

    ApplyJumbleSweepRollDefaults(m_pJumble, m_pSweep, m_pRoll);

    ApplyAlignDefaults(m_pAlignStyle, m_pAlign, ALIGN_INDIVIDUAL);
}

CSplineProperty* CGenAlgAbsoluteSteps::GetJumbleProperty()
{
    return m_pJumble;
}

CSplineProperty* CGenAlgAbsoluteSteps::GetSpreadProperty()
{
    return m_pPerStepSpread;
}

// The fraction is dropped, so a value of 3.7 gives 3 steps; rounding, where wanted, has to happen
// before the value arrives.
int CGenAlgAbsoluteSteps::CountSteps(float fSteps, CNode* /*pParent*/) const
{
    return TruncateCount(fSteps);
}

// PlaceRecords uses these nine properties without testing them for null. A property added there
// has to be tested here and listed in GetPlacementInputs as well.
bool CGenAlgAbsoluteSteps::HasProperties() const
{
    return m_pSteps != nullptr && m_pPerStepNumber != nullptr && m_pPerStepSpread != nullptr &&
           m_pPerStepRoll != nullptr && m_pJumble != nullptr && m_pSweep != nullptr && m_pRoll != nullptr &&
           m_pAlignStyle != nullptr && m_pAlign != nullptr;
}

bool CGenAlgAbsoluteSteps::PlaceRecords(SModeCall& sCall, float /*fScaledSize*/, float* pFirst, float* pLast)
{
    CNode* pParent = sCall.m_pParent;
    std::vector<SLocation>& vLocations = sCall.m_vLocations;

    float fFirst = 0.0f;
    float fLast = 0.0f;
    EvaluateBounds(sCall, fFirst, fLast, pFirst, pLast);
    int nPieces = 1;
    float fDivision = 1.0f;
    pParent->GetSplitAdjustments(nPieces, fDivision);

    int nSteps = CountSteps(sCall.Evaluate(Input(m_pSteps)), pParent);
    const float fSpread = sCall.Evaluate(Input(m_pPerStepSpread));
    const float fPerStep = sCall.Evaluate(Input(m_pPerStepNumber));
    const bool bAlign = InputBool(m_pAlign);
    const bool bGroup = InputInt(m_pAlignStyle) == ALIGN_GROUP;
    const float fGroupRoll = bGroup ? ComputeAlignRoll(0.0f, pParent) : 0.0f;
    const int nEdit = ChildCountEdit(pParent);

    std::vector<float> vPlaces;
    if (nSteps > c_nMaxWalkSteps)
    {
        nSteps = c_nMaxWalkSteps;
        sCall.m_bCutWalk = true;
    }
    if (nSteps > 0)
    {
        // Asks for intervals, not steps: 4 intervals have the 5 ends that 5 steps need. The size
        // test below keeps the loop from reading past a shorter answer.
        Input(m_pSteps)->ComputeAdjustedDistribution(static_cast<unsigned int>(nSteps - 1), vPlaces, nullptr,
                                                     false);
    }
    if (nSteps > 0 && vPlaces.size() >= static_cast<size_t>(nSteps))
    {
        const float fStepRoll = sCall.Evaluate(Input(m_pPerStepRoll), &sCall.m_cSpare);
        for (int i = 0; i < nSteps; ++i)
        {
            const float d = vPlaces[static_cast<size_t>(i)];
            // d is the step's place from the distribution, t its place by index: step 2 of 5,
            // counted from 0, has t = 2 / 4 = 0.5. The count and spread profiles are read at d,
            // the roll, jumble and sweep profiles at t. A single step reads the latter at 1, which
            // also avoids dividing by 0.
            const float t = nSteps > 1 ? static_cast<float>(i) / static_cast<float>(nSteps - 1) : 1.0f;
            const float fStepPlace = fFirst + (fLast - fFirst) * d;
            long long nCount = TruncateCount(SModeCall::Profile(Input(m_pPerStepNumber), d) * fPerStep);
            const bool bDoubled = nPieces > 1 && fStepPlace > fDivision;
            if (bDoubled)
            {
                nCount *= 2;
            }
            // The edit comes after the doubling and so counts once. With 3 per step and a profile
            // of 0.5 the count is 1, doubled 2, and an edit of 1 makes it 3.
            nCount += nEdit;
            // Evaluated for every step, with records or not, so that each step draws the same.
            const float fRoll0 = sCall.Evaluate(Input(m_pRoll));
            const float fJumble0 = sCall.Evaluate(Input(m_pJumble));
            const float fSweep0 = sCall.Evaluate(Input(m_pSweep));
            if (nCount <= 0)
            {
                continue;
            }
            const float fSpacing = 1.0f / static_cast<float>(nCount);
            float fAlignRoll = 0.0f;
            if (bAlign)
            {
                fAlignRoll = bGroup ? fGroupRoll : ComputeAlignRoll(fStepPlace, pParent);
            }
            const float fRoll =
                static_cast<float>(i) * fStepRoll * SModeCall::Profile(Input(m_pPerStepRoll), t) + fRoll0 +
                SModeCall::Profile(Input(m_pRoll), t);
            // Jumble has no profile, which reads 0: the step's children are placed without jumble.
            const float fJumble = fJumble0 * SModeCall::Profile(Input(m_pJumble), t);
            const float fSweep = fSweep0 * SModeCall::Profile(Input(m_pSweep), t);
            const float fSpreadProfile = SModeCall::Profile(Input(m_pPerStepSpread), d);

            // The budget may allow fewer than nCount. fSpacing stays 1 / nCount, so a cut step
            // keeps its angles and ends early instead of spreading out again.
            const int nPlaced = sCall.Budget(nCount);
            const size_t nFirstRecord = vLocations.size();
            SAngleRange sAngles;
            for (int j = 0; j < nPlaced; ++j)
            {
                // With a spread of 0.2, a profile of 1 and a draw of 0.75, fOffset is 0.05 and the
                // child lies 0.01 beyond d.
                const float u1 = sCall.m_cPosition.GetNext();
                const float fOffset = fSpread * u1 - fSpread / 2.0f;
                // The spread enters twice: in the offset's range and as a factor.
                const float p = d + fSpreadProfile * fOffset * fSpread;
                // Only the position on the parent is clamped, and to the whole parent rather than
                // to the generator's range; p goes into the record as it is.
                const float fAbsolute = std::min(std::max(fFirst + (fLast - fFirst) * p, 0.0f), 1.0f);
                const float u2 = sCall.m_cPosition.GetNext();
                const float fAngle =
                    ((2.0f * fJumble * u2 - fJumble) * 0.5f + static_cast<float>(j) * fSpacing) * fSweep;
                sAngles.Add(fAngle);
                sCall.Append(fAbsolute, p, fAngle);
            }
            const float fCentre = sAngles.Middle();
            for (size_t k = nFirstRecord; k < vLocations.size(); ++k)
            {
                SLocation& sLocation = vLocations[k];
                sLocation.m_fAngleStartPercent =
                    sLocation.m_fAngleStartPercent - fCentre + fAlignRoll + fRoll;
                // A doubled step turns every other child, by its index in the whole vector, back by one
                // share: pairs at one angle, one child of each pair for each piece of the parent.
                if (bDoubled && k % 2 == 0)
                {
                    // With four children at 0, 0.25, 0.5 and 0.75 and an even first index, the
                    // first and third move to -0.25 and 0.25. They then share the angles of the
                    // fourth and second, a whole turn aside.
                    sLocation.m_fAngleStartPercent -= fSpacing;
                }
            }
        }
    }

    sCall.Finish(*this);
    return false;
}

std::vector<OrlProperty*> CGenAlgAbsoluteSteps::GetPlacementInputs() const
{
    return PlacementInputList(m_pSteps, m_pPerStepNumber, m_pPerStepSpread, m_pPerStepRoll, m_pJumble,
                              m_pSweep, m_pRoll, m_pAlignStyle, m_pAlign);
}
