/*
 * Opens a placement call on behalf of the derived modes. FillLocationVector scales the size,
 * returns early when there is nothing to place, and otherwise builds the call's state as a local
 * and passes it to the mode's PlaceRecords. The modes then draw their bounds through
 * EvaluateBounds.
 */
#include "generation/CGenAlgPlacing.h"

#include "generation/ModeCall.h"
#include "generation/PlacementOpening.h"

#include "model/generator/CGenerator.h"
#include "model/node/SLocation.h"

void CGenAlgPlacing::HandleCalculate()
{
    ClearHints();
    m_bMarkParentNodeChildrenAsDirty = PlacementInputChanged();
}

bool CGenAlgPlacing::ShouldHideProperty(OrlProperty* pProperty, bool bPlacementOverridden,
                                        bool bCurrent) const
{
    return HidesPlacementInput(pProperty, bPlacementOverridden, bCurrent);
}

bool CGenAlgPlacing::FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fSize,
                                        CNode* pParent, float* pFirst, float* pLast)
{
    const float fScaledSize = ScaledPlacementSize(fSize);
    // Comes before StartCall, so PlaceRecords can count on a positive size, its properties and a
    // parent; an early answer leaves pFirst and pLast unwritten.
    if (const std::optional<bool> oAnswer = EarlyPlacementAnswer(fScaledSize, HasProperties(), pParent))
    {
        return *oAnswer;
    }
    SModeCall sCall = StartCall(uiSeed, vLocations, pParent);
    return PlaceRecords(sCall, fScaledSize, pFirst, pLast);
}

SModeCall CGenAlgPlacing::StartCall(unsigned int uiSeed, std::vector<SLocation>& vLocations,
                                    CNode* pParent) const
{
    CGenerator* pGenerator = m_pGenerator;
    return SModeCall(pGenerator, Input(pGenerator->m_pSizeScalar), Input(pGenerator->m_pSink),
                     InputGenerationSeed(), pParent, vLocations, uiSeed);
}

void CGenAlgPlacing::EvaluateBounds(SModeCall& sCall, float& fFirst, float& fLast, float* pFirst,
                                    float* pLast) const
{
    // Draws from the position source of sCall, so its place among a mode's own draws affects the
    // later ones.
    sCall.EvaluateBounds(Input(m_pGenerator->m_pFirst), Input(m_pGenerator->m_pLast), fFirst, fLast, pFirst,
                         pLast);
}
