/*
 * Places children whose number comes from two curves, an absolute one and a relative one,
 * evaluated once per parent. FillLocationVector asks the derived mode for the count, then lets it
 * position each record before adding size scalar and sink and pruning the new records. The same
 * seeds must give the same children, so the order in which the random sources are used is part of
 * the result.
 */
#include "generation/CGenAlgCounted.h"

#include "generation/ModeCurveDefaults.h"
#include "generation/PlacementInputs.h"
#include "generation/PlacementOpening.h"

#include "model/generator/CGenerator.h"
#include "model/node/SLocation.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"

#include <string>

namespace
{
// Noise offsets of the size-scalar and sink curves (the generator's knockout uses 20).
constexpr float c_fSizeScalarOffset = 22.0f;
constexpr float c_fSinkOffset = 25.0f;
} // namespace

void CGenAlgCounted::CreateProperties()
{
    const std::string strGroup = std::string("Generation:") + m_szGroup;
    m_pAbsolute = m_pGenerator->CreateSplineProperty(strGroup + ":Absolute");
    m_pRelative = m_pGenerator->CreateSplineProperty(strGroup + ":+ Relative");
}

void CGenAlgCounted::SetDefaults()
{
    SModeCurveDefaults sAbsolute;
    sAbsolute.m_bInteger = true;
    sAbsolute.m_bNonNegative = true;
    sAbsolute.m_bProfile = false;
    ApplyModeCurveDefaults(m_pAbsolute, sAbsolute);

    // Starts as a copy of the absolute settings, so it stays non-negative and without a profile;
    // only the value and the integer rule differ.
    SModeCurveDefaults sRelative = sAbsolute;
    sRelative.m_fValue = 0.0f;
    sRelative.m_bInteger = false;
    ApplyModeCurveDefaults(m_pRelative, sRelative);
}

void CGenAlgCounted::HandleCalculate()
{
    ClearHints();
    if ((m_pAbsolute != nullptr && m_pAbsolute->HasChanged()) ||
        (m_pRelative != nullptr && m_pRelative->HasChanged()))
    {
        m_bMarkParentNodeChildrenAsDirty = true;
    }
}

bool CGenAlgCounted::ShouldHideProperty(OrlProperty* pProperty, bool bPlacementOverridden,
                                        bool bCurrent) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    if (pProperty == m_pAbsolute || pProperty == m_pRelative)
    {
        return !bCurrent || bPlacementOverridden;
    }
    const CGenerator& cGenerator = *m_pGenerator;
    // pProperty is not null from here on, so an entry that is still null matches nothing.
    const OrlProperty* const apUnused[] = {cGenerator.m_pFirst, cGenerator.m_pLast, cGenerator.m_pClip,
                                           cGenerator.m_pPosition, cGenerator.m_pRotation};
    for (const OrlProperty* pUnused : apUnused)
    {
        if (pProperty == pUnused)
        {
            return bCurrent || bPlacementOverridden;
        }
    }
    return false;
}

bool CGenAlgCounted::ShouldStopParentFromChangingResolution()
{
    return true;
}

bool CGenAlgCounted::FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fSize,
                                        CNode* pParent, float* /*pFirst*/, float* /*pLast*/)
{
    const float fScaledSize = ScaledPlacementSize(fSize);
    const bool bProperties = Input(m_pAbsolute) != nullptr && Input(m_pRelative) != nullptr;
    // An answer here ends the call before any curve is evaluated or record appended.
    if (const std::optional<bool> oAnswer = EarlyPlacementAnswer(fScaledSize, bProperties, pParent))
    {
        return *oAnswer;
    }
    CGenerator* pGenerator = m_pGenerator;
    const auto uiGeneration = static_cast<unsigned int>(InputGenerationSeed());
    // Sizes and sinks have sources of their own, so giving a generator either curve does not shift
    // the draws that position the children. The unsigned sum and difference wrap around, which is
    // harmless for a seed.
    CRandom cPosition(uiGeneration + uiSeed);
    CRandom cSize(uiGeneration + uiSeed);
    CRandom cSink(uiGeneration - uiSeed);

    // Both count curves are handed cPosition before the first child is placed, so swapping them or
    // moving them below the loop could change the layout for a given seed.
    const float fAbsolute = pGenerator->EvaluateParentCurve(pParent, Input(m_pAbsolute), &cPosition, 0.0f,
                                                            static_cast<int>(uiGeneration));
    const float fRelative = pGenerator->EvaluateParentCurve(pParent, Input(m_pRelative), &cPosition, 0.0f,
                                                            static_cast<int>(uiGeneration));
    bool bCut = false;
    // The mode's count may be negative or huge. A count of zero or less skips the loop, and
    // pruning then gets an empty range.
    const int nCount = LimitToCallBudget(CountChildren(fAbsolute, fRelative, fScaledSize), 0, bCut);

    // The vector may already hold records, so the index of the first new one is kept.
    const size_t nStart = vLocations.size();
    for (int i = 0; i < nCount; ++i)
    {
        SLocation sLocation;
        sLocation.m_pGenerator = pGenerator;
        // Must come before the curves below, which are evaluated at the place and angle this call
        // writes into the record.
        PlaceChild(cPosition, sLocation);
        const float fPlace = sLocation.m_fRelativeStartPercent;
        const float fAngle = sLocation.m_fAngleStartPercent;
        if (Input(pGenerator->m_pSizeScalar) != nullptr)
        {
            sLocation.m_fLocalSizeScalar = pGenerator->EvaluateGenerationGreenCurve(
                pParent, Input(pGenerator->m_pSizeScalar), &cSize, fPlace, fAngle, c_fSizeScalarOffset,
                static_cast<int>(uiGeneration));
        }
        if (Input(pGenerator->m_pSink) != nullptr)
        {
            sLocation.m_fSink = pGenerator->EvaluateGenerationGreenCurve(
                pParent, Input(pGenerator->m_pSink), &cSink, fPlace, fAngle, c_fSinkOffset,
                static_cast<int>(uiGeneration));
        }
        vLocations.push_back(sLocation);
    }
    if (bCut)
    {
        ReportCutCount();
    }
    // Limits pruning to this call's records: with 40 already present and 3 appended, the range is
    // 40 to 43.
    Prune(vLocations, static_cast<unsigned int>(nStart), static_cast<unsigned int>(vLocations.size()),
          &cPosition, pParent);
    return false;
}

std::vector<OrlProperty*> CGenAlgCounted::GetPlacementInputs() const
{
    return PlacementInputList(m_pAbsolute, m_pRelative);
}
