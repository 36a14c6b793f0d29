/*
 * Turns the bend spots that the parent reports into children, one for each spot that passes the
 * range, balance and budget tests. PlaceRecords evaluates the curves, asks the parent for its
 * spots and walks them in the order given, keeping the roll of the last accepted spot and a parity
 * that picks the side for alignment. NearestAlignTurn brings the align roll close to the spot's
 * own roll before the two are blended. The remaining methods create the properties, set their
 * defaults and list them for the base class.
 */
#include "generation/CGenAlgBifurcation.h"

#include "generation/ModeCall.h"
#include "generation/ModeCurveDefaults.h"
#include "generation/PlacementInputs.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/SLocation.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlVector.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The bend, as a fraction of 90 degrees, over which the parent gathers its spine directions.
constexpr float c_fBendGather = 0.25f;
// Beyond this many turns the align turn is found in one step instead of turn by turn.
constexpr float c_fStepwiseTurns = 64.0f;
} // namespace

void CGenAlgBifurcation::CreateProperties()
{
    CGenerator& cGenerator = *m_pGenerator;
    m_pThreshold = cGenerator.CreateSplineProperty("Generation:Bifurcation:Threshold");
    m_pSpacing = cGenerator.CreateSplineProperty("Generation:Bifurcation:Spacing");
    m_pBalance = cGenerator.CreateSplineProperty("Generation:Bifurcation:Balance");
    m_pLocality = cGenerator.CreateSplineProperty("Generation:Bifurcation:Locality");
    m_pAlign = cGenerator.CreateSplineProperty("Generation:Bifurcation:Align");
    m_pAct = cGenerator.CreateProperty("Generation:Bifurcation:Act", ORL_INTEGER, true);
    if (m_pAct != nullptr)
    {
        // The names stand in the order of EAct, whose values 0 and 1 select them.
        m_pAct->SetEnumerationNames({"Before bend edits", "After bend edits"}, {});
    }
}

void CGenAlgBifurcation::SetDefaults()
{
    SModeCurveDefaults sThreshold;
    sThreshold.m_fValue = 0.5f;
    sThreshold.m_bNonNegative = true;
    sThreshold.m_bProfile = false;
    ApplyModeCurveDefaults(m_pThreshold, sThreshold);

    // The others keep a Max profile that is not shown.
    const auto Unit = [](CSplineProperty* pCurve, float fValue)
    {
        SModeCurveDefaults sDefaults;
        sDefaults.m_fValue = fValue;
        sDefaults.m_bUnitRange = true;
        ApplyModeCurveDefaults(pCurve, sDefaults);
        // Tested first, so that a curve whose profile is already off is not marked dirty for
        // nothing.
        if (pCurve != nullptr && pCurve->m_bProfileCurve)
        {
            pCurve->m_bProfileCurve = false;
            pCurve->MarkAsDirty();
        }
    };
    Unit(m_pSpacing, 0.1f);
    Unit(m_pBalance, 0.0f);
    Unit(m_pLocality, 0.0f);
    Unit(m_pAlign, 0.0f);
    if (m_pAct != nullptr)
    {
        m_pAct->SetAsInt(ACT_BEFORE_BEND_EDITS);
    }
}

bool CGenAlgBifurcation::ShouldStopParentFromChangingResolution()
{
    return true;
}

float CGenAlgBifurcation::NearestAlignTurn(float fAlign, float fRoll)
{
    float U = fAlign;
    float V = U - fRoll;
    if (std::fabs(V) > c_fStepwiseTurns)
    {
        // Far off: whole turns in one step (turn by turn would take as many steps as turns, and a float
        // far from 0 does not move when one turn is added).
        U = U - std::ceil(V - 0.4f);
        // After the ceil step V lies above -0.6 and at most at 0.4. For fRoll 0 and U 100.7,
        // ceil(100.3) = 101 leaves -0.3. One turn is added back below -0.5, as the second loop
        // does for near values.
        V = U - fRoll;
        if (V < -0.5f)
        {
            U = U + 1.0f;
        }
        return U;
    }
    // An align roll of 0.9 against a roll of 0.1 differs by 0.8, so one turn is taken off: U
    // becomes -0.1, only 0.2 away, and the child turns the short way.
    while (V > 0.4f)
    {
        U = U - 1.0f;
        V = U - fRoll;
    }
    while (V < -0.5f)
    {
        U = U + 1.0f;
        V = U - fRoll;
    }
    return U;
}

bool CGenAlgBifurcation::HasProperties() const
{
    return m_pThreshold != nullptr && m_pSpacing != nullptr && m_pBalance != nullptr &&
           m_pLocality != nullptr && m_pAlign != nullptr && m_pAct != nullptr;
}

bool CGenAlgBifurcation::PlaceRecords(SModeCall& sCall, float /*fScaledSize*/, float* pFirst, float* pLast)
{
    CNode* pParent = sCall.m_pParent;

    float fFirst = 0.0f;
    float fLast = 0.0f;
    EvaluateBounds(sCall, fFirst, fLast, pFirst, pLast);
    // An empty range has no room for spots, and fRange divides the positions further down.
    if (fFirst == fLast)
    {
        return true;
    }
    const float fThreshold = sCall.Evaluate(Input(m_pThreshold));
    const float fSpacing = sCall.Evaluate(Input(m_pSpacing));
    const float fAlign = sCall.Evaluate(Input(m_pAlign));
    const float fBalance = sCall.Evaluate(Input(m_pBalance));
    const float fLocality = sCall.Evaluate(Input(m_pLocality));
    const bool bBeforeEdits = InputInt(m_pAct) == ACT_BEFORE_BEND_EDITS;

    std::vector<OrlVec2> vSpots;
    pParent->GetBifurcationSpots(fThreshold, c_fBendGather, fSpacing * 0.5f, fLocality, vSpots, bBeforeEdits);
    // Only odd or even matters here. A draw of 0.4567 gives 456, so the first aligned child goes
    // to +0.25, the next to -0.25.
    int nParity = TruncateCount(1000.0f * sCall.m_cPosition.GetNext());

    const float fRange = fLast - fFirst;
    bool bAccepted = false;
    float fLastRoll = 0.0f;
    for (const OrlVec2& vecSpot : vSpots)
    {
        const float fPosition = vecSpot.x;
        const float fSpotRoll = vecSpot.y;
        // The finite tests are needed because NaN fails both range comparisons and would pass as
        // inside.
        if (!std::isfinite(fPosition) || !std::isfinite(fSpotRoll) || fPosition < fFirst || fPosition > fLast)
        {
            continue;
        }
        // Compares with the last accepted spot, not with the one before. With a balance of 0.2,
        // rolls of 0.1, 0.25 and 0.35 keep the first and third. bAccepted lets the first spot
        // through, as there is no roll to compare with yet.
        if (bAccepted && std::fabs(fSpotRoll - fLastRoll) < fBalance)
        {
            continue;
        }
        if (sCall.Budget(1) < 1)
        {
            break;
        }
        bAccepted = true;
        fLastRoll = fSpotRoll;
        float fRoll = fSpotRoll;
        if (fAlign > 0.0f)
        {
            const float fSide = nParity % 2 != 0 ? -0.25f : 0.25f;
            const float U = NearestAlignTurn(ComputeAlignRoll(fPosition, pParent) + fSide, fSpotRoll);
            ++nParity;
            // Align is the share of the way to U: from 0.1 towards -0.1 with an align of 0.5 the
            // roll becomes 0.
            fRoll = fSpotRoll + (U - fSpotRoll) * fAlign;
        }
        sCall.Append(fPosition, (fPosition - fFirst) / fRange, fRoll);
    }

    sCall.FinishWithEditedChildren(fFirst, fLast, *this);
    return false;
}

std::vector<OrlProperty*> CGenAlgBifurcation::GetPlacementInputs() const
{
    return PlacementInputList(m_pThreshold, m_pSpacing, m_pBalance, m_pLocality, m_pAlign, m_pAct);
}
