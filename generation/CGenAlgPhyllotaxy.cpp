/*
 * Walks nodes from the Last boundary down towards First and appends a pair, a single child or a
 * whorl at each node that lies on the parent. The properties are created and given defaults first;
 * PlaceRecords then dereferences them unchecked, because the base class asks HasProperties before
 * calling it. Positions, angles and variance come from the call's one position source, so adding,
 * dropping or reordering a draw shifts what follows it for the same seed. The walk ends by handing
 * the call to FinishWithEditedChildren.
 */
#include "generation/CGenAlgPhyllotaxy.h"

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
// Children per node of the arrangements other than whorls: pairs, or one.
bool IsPair(int nStyle)
{
    // Relies on the three opposite styles holding the lowest values, 0 to 2.
    return nStyle <= CGenAlgPhyllotaxy::STYLE_OPPOSITE;
}
} // namespace

void CGenAlgPhyllotaxy::CreateProperties()
{
    CGenerator& cGenerator = *m_pGenerator;
    m_pStyle = cGenerator.CreateProperty("Generation:Phyllotaxy:Arrangement:Style", ORL_INTEGER, true);
    m_pChildrenPerNode =
        cGenerator.CreateSplineProperty("Generation:Phyllotaxy:Arrangement:Children per node");
    CreateAlignProperties(cGenerator, "Generation:Phyllotaxy:Arrangement:", m_pAlignStyle, m_pAlign);
    m_pInternode = cGenerator.CreateSplineProperty("Generation:Phyllotaxy:Nodes:Internode length");
    m_pSpread = cGenerator.CreateSplineProperty("Generation:Phyllotaxy:Nodes:Spread");
    m_pSpiral = cGenerator.CreateSplineProperty("Generation:Phyllotaxy:Nodes:Spiral");
    m_pLimit = cGenerator.CreateSplineProperty("Generation:Phyllotaxy:Nodes:Limit");
}

void CGenAlgPhyllotaxy::SetDefaults()
{
    if (m_pStyle != nullptr)
    {
        // The names stand in the order of EStyle, whose values PlaceRecords compares against.
        m_pStyle->SetEnumerationNames({"Opposite (distichous)", "Opposite (decussate)", "Opposite",
                                       "Alternating (distichous)", "Alternating", "Whorled"},
                                      {});
        m_pStyle->SetAsInt(STYLE_OPPOSITE_DISTICHOUS);
    }
    ApplyGroupCountDefaults(m_pChildrenPerNode);
    ApplyAlignDefaults(m_pAlignStyle, m_pAlign, ALIGN_GROUP);
    SModeCurveDefaults sInternode;
    sInternode.m_fValue = 2.0f;
    sInternode.m_bNonNegative = true;
    ApplyModeCurveDefaults(m_pInternode, sInternode);

    ApplyWalkSpreadDefaults(m_pSpread);

    SModeCurveDefaults sSpiral;
    sSpiral.m_fValue = 0.0f;
    ApplyModeCurveDefaults(m_pSpiral, sSpiral);

    ApplyWalkLimitDefaults(m_pLimit);
}

void CGenAlgPhyllotaxy::HandleCalculate()
{
    ClearHints();
    // Re-placed on every calculation, whatever changed.
    m_bMarkParentNodeChildrenAsDirty = true;
    if (m_pStyle != nullptr && m_pStyle->HasChanged() && m_pChildrenPerNode != nullptr)
    {
        m_pChildrenPerNode->SetGuiEditable(m_pStyle->GetAsInt() == STYLE_WHORLED);
    }
}

CSplineProperty* CGenAlgPhyllotaxy::GetSpreadProperty()
{
    return m_pSpread;
}

bool CGenAlgPhyllotaxy::HasProperties() const
{
    // A property that PlaceRecords starts to read must be added here and in GetPlacementInputs.
    return m_pStyle != nullptr && m_pChildrenPerNode != nullptr && m_pAlignStyle != nullptr &&
           m_pAlign != nullptr && m_pInternode != nullptr && m_pSpread != nullptr && m_pSpiral != nullptr &&
           m_pLimit != nullptr;
}

// Returns true when it leaves before the walk, with no record appended and no Finish run, and
// false once the call is finished. The bounds are reported through pFirst and pLast in both cases.
bool CGenAlgPhyllotaxy::PlaceRecords(SModeCall& sCall, float fScaledSize, float* pFirst, float* pLast)
{
    CNode* pParent = sCall.m_pParent;

    float fFirst = 0.0f;
    float fLast = 0.0f;
    EvaluateBounds(sCall, fFirst, fLast, pFirst, pLast);
    // Dividing by the scaled size turns length units into a fraction of the parent: 2 units on a
    // size of 10 step by 0.2. The null source means no variance is drawn.
    const float fInternode = sCall.Evaluate(Input(m_pInternode), nullptr) / fScaledSize;
    // The negated test also catches NaN, which a plain comparison with <= would let through.
    if (!(fInternode > 0.0f))
    {
        return true;
    }
    const float fSpread = sCall.Evaluate(Input(m_pSpread));
    const float fSpiral = sCall.Evaluate(Input(m_pSpiral));
    // Drawn for each style and before the equal-bounds exit, though it matters only to the
    // alternating ones, which take their starting side from it.
    const float r0 = sCall.m_cPosition.GetNext();
    if (fFirst == fLast)
    {
        return true;
    }
    const bool bAlign = InputBool(m_pAlign);
    const bool bGroup = InputInt(m_pAlignStyle) == ALIGN_GROUP;
    const float fGroupRoll = bGroup ? ComputeAlignRoll(0.0f, pParent) - 0.25f : 0.0f;
    const int nStyle = InputInt(m_pStyle);
    // Limit is read as a plain value, without Evaluate, so the half that rounds it is added here:
    // 2.6 gives 3.
    const int nLimit = TruncateCount(Input(m_pLimit)->m_fValue + 0.5f);

    // Reversed bounds or a limit of 0 skip the walk but still reach the edited children below.
    // Equal bounds have left already, so fRange is above 0 here.
    if (fLast >= fFirst && nLimit > 0)
    {
        const float fRange = fLast - fFirst;
        const float fJitter = fSpread * fInternode;
        const float fSpiralStep = fSpiral * 0.1f;
        float P = fLast;
        float fAccumulated = 0.0f;
        // The counter is raised before use, so a start of 1 puts the first child at the base roll
        // and a start of 0 puts it half a turn away.
        int nAlternation = r0 >= 0.5f ? 1 : 0;
        for (int i = 0;;)
        {
            // Nodes off the parent place nothing and draw nothing, yet still count towards the
            // limit, the decussate turn and the spiral.
            if (P >= 0.0f && P <= 1.0f)
            {
                float fBase = fAccumulated;
                if (bAlign)
                {
                    fBase = fBase + (bGroup ? fGroupRoll : ComputeAlignRoll(P, pParent) - 0.25f);
                }
                // Half the jitter width around P: a spread of 0.5 on a step of 0.2 with a profile
                // of 1 gives 0.05 either way.
                const float fHigh = 0.5f * fJitter * SModeCall::Profile(Input(m_pSpread), P);
                const float fLow = -fHigh;
                const auto Place = [&](float fRoll, int nSide)
                {
                    // Drawn even when the width is 0, so the spread does not alter the sequence of
                    // draws.
                    const float fDraw = sCall.m_cPosition.GetNext();
                    const float fPosition = std::min(std::max(P + fLow + fDraw * (fHigh - fLow), 0.0f), 1.0f);
                    SLocation& sLocation =
                        sCall.Append(fPosition, (fPosition - fFirst) / fRange, fRoll, nSide);
                    // Set at once, because the reference from Append may dangle after the next one
                    // grows the vector.
                    sLocation.SetFlag(SLocation::LOCATION_PRUNED, fPosition < fFirst);
                };
                if (IsPair(nStyle))
                {
                    float b = fBase;
                    if (nStyle == STYLE_OPPOSITE_DECUSSATE)
                    {
                        b = fBase + 0.25f * static_cast<float>(i % 2);
                    }
                    else if (nStyle == STYLE_OPPOSITE)
                    {
                        // One draw turns the whole pair, by up to half a turn either way, so its
                        // two children stay opposite.
                        b = fBase + (sCall.m_cPosition.GetNext() - 0.5f);
                    }
                    const int nPair = sCall.Budget(2);
                    for (int j = 0; j < nPair; ++j)
                    {
                        Place(j == 0 ? b : b + 0.5f, j);
                    }
                }
                else if (nStyle == STYLE_ALTERNATING_DISTICHOUS || nStyle == STYLE_ALTERNATING)
                {
                    // Asked before the draw and the change of side, so a node that no longer fits
                    // uses up neither.
                    if (sCall.Budget(1) > 0)
                    {
                        float b = fBase;
                        if (nStyle == STYLE_ALTERNATING)
                        {
                            b = fBase + (sCall.m_cPosition.GetNext() - 0.5f);
                        }
                        ++nAlternation;
                        const bool bEven = nAlternation % 2 == 0;
                        Place(bEven ? b : b + 0.5f, bEven ? 0 : 1);
                    }
                }
                else if (nStyle == STYLE_WHORLED)
                {
                    const int k0 = TruncateCount(sCall.Evaluate(Input(m_pChildrenPerNode)));
                    // Truncated a second time after the profile: 3 children at a profile of 0.9
                    // make 2.
                    const int k = TruncateCount(static_cast<float>(k0) *
                                                SModeCall::Profile(Input(m_pChildrenPerNode), P));
                    // The spacing follows k rather than nPlaced, so a cut whorl keeps its angles
                    // and leaves a gap. The 0.5 serves two children and keeps a count of 0 out of
                    // the division.
                    const float fStep = k > 2 ? 1.0f / static_cast<float>(k) : 0.5f;
                    const int nPlaced = sCall.Budget(k);
                    for (int j = 0; j < nPlaced; ++j)
                    {
                        Place(fBase + static_cast<float>(j) * fStep, 2);
                    }
                }
            }
            // P moves by the profile at the old place, and the spiral then reads its profile at
            // the new one, so swapping these lines changes the rolls.
            P = P - fInternode * SModeCall::Profile(Input(m_pInternode), P);
            fAccumulated = fAccumulated + fSpiralStep * SModeCall::Profile(Input(m_pSpiral), P);
            ++i;
            // Tested after the step, so the node at Last is visited first: bounds 0 and 1 with a
            // step of 0.4 visit 1, 0.6 and 0.2.
            if (sCall.WalkEnds(P, fFirst, i, nLimit))
            {
                break;
            }
        }
    }

    sCall.FinishWithEditedChildren(fFirst, fLast, *this);
    return false;
}

std::vector<OrlProperty*> CGenAlgPhyllotaxy::GetPlacementInputs() const
{
    return PlacementInputList(m_pStyle, m_pChildrenPerNode, m_pAlignStyle, m_pAlign, m_pInternode, m_pSpread,
                              m_pSpiral, m_pLimit);
}
