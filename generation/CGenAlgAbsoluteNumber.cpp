/*
 * Places a number of children on each parent that does not scale with its length, writing one
 * location record per child. The property pointers stay null until CreateProperties runs, and
 * SetDefaults and PlaceRecords work on those same pointers. PlaceRecords settles the count,
 * appends records with raw angles, then goes over them again to centre and roll them.
 * CountChildren is the step a derived class can replace while keeping the rest.
 */
#include "generation/CGenAlgAbsoluteNumber.h"

#include "generation/ModeCall.h"
#include "generation/ModeCurveDefaults.h"
#include "generation/PlacementInputs.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/SLocation.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlVector.h"

#include <algorithm>
#include <iterator>
#include <string>

void CGenAlgAbsoluteNumber::CreateProperties()
{
    CGenerator& cGenerator = *m_pGenerator;
    // With the group "Absolute" the first property becomes "Generation:Absolute:Number", so a
    // derived class with another group gets its own set.
    const std::string strGroup = std::string("Generation:") + m_szGroup + ":";
    m_pNumber = cGenerator.CreateSplineProperty(strGroup + "Number");
    CreateJumbleSweepRoll(cGenerator, strGroup, m_pJumble, m_pSweep, m_pRoll);
    m_pFavorSplits = cGenerator.CreateSplineProperty(strGroup + "Favor splits");
    CreateAlignProperties(cGenerator, strGroup, m_pAlignStyle, m_pAlign);
}

void CGenAlgAbsoluteNumber::SetDefaults()
{
    SModeCurveDefaults sNumber;
    sNumber.m_fValue = m_fDefaultNumber;
    sNumber.m_bInteger = true;
    sNumber.m_bNonNegative = true;
    sNumber.m_bDistribution = true;
    sNumber.m_bClampProfile = true;
    ApplyModeCurveDefaults(m_pNumber, sNumber);

    ApplyJumbleSweepRollDefaults(m_pJumble, m_pSweep, m_pRoll);

    SModeCurveDefaults sFavor;
    sFavor.m_fValue = 0.0f;
    sFavor.m_bUnitRange = true;
    sFavor.m_bProfile = false;
    ApplyModeCurveDefaults(m_pFavorSplits, sFavor);

    ApplyAlignDefaults(m_pAlignStyle, m_pAlign, ALIGN_GROUP);
}

int CGenAlgAbsoluteNumber::CountChildren(float fNumber, CNode* /*pParent*/) const
{
    return TruncateCount(fNumber);
}

bool CGenAlgAbsoluteNumber::HasProperties() const
{
    // A property added to this mode belongs here, in CreateProperties, in SetDefaults and in
    // GetPlacementInputs.
    return m_pNumber != nullptr && m_pJumble != nullptr && m_pSweep != nullptr && m_pRoll != nullptr &&
           m_pFavorSplits != nullptr && m_pAlignStyle != nullptr && m_pAlign != nullptr;
}

bool CGenAlgAbsoluteNumber::PlaceRecords(SModeCall& sCall, float /*fScaledSize*/, float* pFirst, float* pLast)
{
    CNode* pParent = sCall.m_pParent;
    std::vector<SLocation>& vLocations = sCall.m_vLocations;

    // Summed as long long so that a large count plus the edit does not overflow int before it is
    // truncated.
    const long long nCounted =
        static_cast<long long>(CountChildren(sCall.Evaluate(Input(m_pNumber)), pParent)) +
        ChildCountEdit(pParent);
    const int nCount = TruncateCount(static_cast<double>(nCounted));
    // The edit can push the count below zero; the spot budget below gets zero then, and no child
    // is placed.
    int nChildren = std::max(nCount, 0);

    float fFirst = 0.0f;
    float fLast = 0.0f;
    EvaluateBounds(sCall, fFirst, fLast, pFirst, pLast);
    int nPieces = 1;
    float fDivision = 1.0f;
    pParent->GetSplitAdjustments(nPieces, fDivision);

    std::vector<float> vSpots;
    const float fFavor = sCall.Evaluate(Input(m_pFavorSplits));
    if (fFavor > 0.0f)
    {
        // More spots than the call may place would never be read.
        bool bIgnored = false;
        // Runs on the undivided count, so the extra children of a divided parent can lie past the
        // end of the list and draw their place from the curve instead.
        GenerateSplitSpots(vSpots, fFavor, pParent, Input(m_pNumber),
                           LimitToCallBudget(nChildren, 0, bIgnored), nullptr);
    }

    const bool bAlign = InputBool(m_pAlign);
    const bool bGroup = InputInt(m_pAlignStyle) == ALIGN_GROUP;
    // One roll, taken at the parent's start, serves the whole group; otherwise the roll is
    // computed for each child at its own position.
    const float fGroupRoll = bGroup ? ComputeAlignRoll(0.0f, pParent) : 0.0f;

    if (nCount > 0)
    {
        const float fJumble = sCall.Evaluate(Input(m_pJumble));
        const float fRoll = sCall.Evaluate(Input(m_pRoll));
        const float fSweep = sCall.Evaluate(Input(m_pSweep));
        // The spacing of the undivided count: the children of a divided parent reach beyond one sweep.
        const float fSpacing = 1.0f / static_cast<float>(nChildren);
        if (nPieces > 1)
        {
            // With 3 pieces, a division of 0.5 and 4 children this gives (2 * 0.5 + 1) * 4 + 0.5 =
            // 8.5, hence 8. The spacing stays 0.25, so the last child sits at 1.75 sweeps.
            nChildren = TruncateCount((static_cast<float>(nPieces - 1) * (1.0f - fDivision) + 1.0f) *
                                          static_cast<float>(nChildren) +
                                      0.5f);
        }
        if (nChildren >= 1)
        {
            // The budget applies after the spacing is fixed, so a shortened call keeps its angles
            // and does not spread fewer children wider.
            nChildren = sCall.Budget(nChildren);
            // The records may already hold entries from before this loop; the second pass must
            // leave those alone.
            const size_t nFirstRecord = vLocations.size();
            SAngleRange sAngles;
            for (int i = 0; i < nChildren; ++i)
            {
                float fPlace = 0.0f;
                if (static_cast<size_t>(i) < vSpots.size())
                {
                    fPlace = vSpots[static_cast<size_t>(i)];
                }
                else
                {
                    OrlVec2 vecPoint(0.0f, 0.0f);
                    Input(m_pNumber)->ComputeRandomPointBelowCurve(sCall.m_cPosition, vecPoint, nullptr);
                    fPlace = vecPoint.x;
                }
                const float fAbsolute = std::min(std::max(fFirst + (fLast - fFirst) * fPlace, 0.0f), 1.0f);
                // Drawn even when the jumble is zero, so changing the jumble does not shift the
                // random sequence for later children.
                const float u = sCall.m_cPosition.GetNext();
                // The jumble shifts a child by up to half its value either way, whatever the
                // count. With jumble 0.2, u 0.75, spacing 0.25 and sweep 1, child 1 lands at 0.05
                // + 0.25 = 0.3.
                const float fAngle =
                    ((2.0f * fJumble * u - fJumble) * 0.5f + static_cast<float>(i) * fSpacing) * fSweep;
                sAngles.Add(fAngle);
                sCall.Append(fAbsolute, fPlace, fAngle);
            }
            // The middle depends on every angle, jumble included, so centring has to wait for a
            // second pass.
            const float fCentre = sAngles.Middle();
            for (size_t i = nFirstRecord; i < vLocations.size(); ++i)
            {
                SLocation& sLocation = vLocations[i];
                float fAlignRoll = 0.0f;
                if (bAlign)
                {
                    fAlignRoll =
                        bGroup ? fGroupRoll : ComputeAlignRoll(sLocation.m_fAbsoluteStartPercent, pParent);
                }
                sLocation.m_fAngleStartPercent =
                    sLocation.m_fAngleStartPercent - fCentre + fAlignRoll + fRoll;
            }
        }
    }

    // Reached for a count of zero as well, so every call is finished.
    sCall.Finish(*this);
    return false;
}

std::vector<OrlProperty*> CGenAlgAbsoluteNumber::GetPlacementInputs() const
{
    return PlacementInputList(m_pNumber, m_pJumble, m_pSweep, m_pRoll, m_pFavorSplits, m_pAlignStyle,
                              m_pAlign);
}
