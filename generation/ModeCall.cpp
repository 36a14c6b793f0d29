/*
 * Carries one placement call from its seeds to pruning: a mode evaluates curves, asks Budget how
 * many records fit, appends them and ends with Finish. The vector may already hold earlier
 * records, so the budget and the pruning count from m_nStart. Size scalar and sink draw from their
 * own sources and leave the sequence of positions and angles alone. Cuts are kept as flags, so
 * Finish reports each kind at most once.
 */
#include "generation/ModeCall.h"

#include "model/generator/CGenerationAlgorithm.h"
#include "model/generator/CGenerator.h"
#include "model/node/SLocation.h"

#include "framework/CSplineProperty.h"

namespace
{
// Noise offsets of the size-scalar and sink curves (the generator's knockout uses 20).
constexpr float c_fSizeScalarOffset = 22.0f;
constexpr float c_fSinkOffset = 25.0f;

} // namespace

// The seeds are formed in unsigned arithmetic, which wraps instead of overflowing, so a placement
// seed above the generation seed is fine for the sink. Positions and sizes start from the same
// seed but advance separately.
SModeCall::SModeCall(CGenerator* pGenerator, CSplineProperty* pSizeScalar, CSplineProperty* pSink,
                     int nGeneration, CNode* pParent, std::vector<SLocation>& vLocations, unsigned int uiSeed)
    : m_pGenerator(pGenerator), m_pSizeScalar(pSizeScalar), m_pSink(pSink), m_nGeneration(nGeneration),
      m_pParent(pParent), m_vLocations(vLocations), m_nStart(vLocations.size()),
      m_cPosition(static_cast<unsigned int>(nGeneration) + uiSeed),
      m_cSize(static_cast<unsigned int>(nGeneration) + uiSeed),
      m_cSink(static_cast<unsigned int>(nGeneration) - uiSeed),
      m_cSpare(static_cast<unsigned int>(nGeneration) + 2u * uiSeed),
      m_cSweep(static_cast<unsigned int>(nGeneration) + 13u * uiSeed)
{
}

float SModeCall::Evaluate(CSplineProperty* pCurve, CRandom* pRandom)
{
    return m_pGenerator->EvaluateParentCurve(m_pParent, pCurve, pRandom, 0.0f, m_nGeneration);
}

SLocation& SModeCall::Append(float fAbsolute, float fRelative, float fAngle, int nSide)
{
    SLocation sLocation;
    sLocation.m_pGenerator = m_pGenerator;
    sLocation.m_fAbsoluteStartPercent = fAbsolute;
    sLocation.m_fRelativeStartPercent = fRelative;
    sLocation.m_fAngleStartPercent = fAngle;
    sLocation.m_nSide = nSide;
    // Without a curve the record keeps its initial value and the size source does not advance.
    if (m_pSizeScalar != nullptr)
    {
        sLocation.m_fLocalSizeScalar = m_pGenerator->EvaluateGenerationGreenCurve(
            m_pParent, m_pSizeScalar, &m_cSize, fRelative, fAngle, c_fSizeScalarOffset, m_nGeneration);
    }
    if (m_pSink != nullptr)
    {
        sLocation.m_fSink = m_pGenerator->EvaluateGenerationGreenCurve(
            m_pParent, m_pSink, &m_cSink, fRelative, fAngle, c_fSinkOffset, m_nGeneration);
    }
    m_vLocations.push_back(sLocation);
    return m_vLocations.back();
}

// An exact fit is no cut: with 2 places left, a count of 2 returns 2, while 3 returns 2 and sets
// the flag, which also makes StopWalk end the walk. A negative count comes back negative, so
// callers loop with a less-than test.
int SModeCall::Budget(long long nCount)
{
    const auto nAppended = static_cast<long long>(m_vLocations.size() - m_nStart);
    const long long nLeft = CGenerationAlgorithm::c_nMaxLocationsPerCall - nAppended;
    if (nCount > nLeft)
    {
        m_bCutRecords = true;
        return static_cast<int>(nLeft > 0 ? nLeft : 0);
    }
    return static_cast<int>(nCount);
}

void SModeCall::EvaluateBounds(CSplineProperty* pFirstCurve, CSplineProperty* pLastCurve, float& fFirst,
                               float& fLast, float* pFirst, float* pLast)
{
    fFirst = Evaluate(pFirstCurve);
    fLast = Evaluate(pLastCurve);
    if (pFirst != nullptr)
    {
        *pFirst = fFirst;
    }
    if (pLast != nullptr)
    {
        *pLast = fLast;
    }
}

bool SModeCall::StopWalk(int nSteps)
{
    if (nSteps < CGenerationAlgorithm::c_nMaxWalkSteps && !m_bCutRecords)
    {
        return false;
    }
    // Only the step count marks a cut walk; a stop caused by cut records has its own flag and
    // report.
    m_bCutWalk = nSteps >= CGenerationAlgorithm::c_nMaxWalkSteps;
    return true;
}

void SModeCall::AppendEditedChildren(float fFirst, float fLast)
{
    const int nCount = Budget(CGenerationAlgorithm::ChildCountEdit(m_pParent));
    for (int i = 0; i < nCount; ++i)
    {
        // Two separate statements fix the order, place before angle; as arguments of one call
        // their order would be unspecified. Bounds 0.2 and 0.8 with r1 at 0.5 give place 0.5.
        const float r1 = m_cPosition.GetNext();
        const float fAngle = m_cPosition.GetNext();
        Append(fFirst + (fLast - fFirst) * r1, r1, fAngle);
    }
}

void SModeCall::Finish(const CGenerationAlgorithm& cMode)
{
    if (m_bCutRecords)
    {
        cMode.ReportCutCount();
    }
    if (m_bCutWalk)
    {
        cMode.ReportCutWalk();
    }
    // Runs after the last Append, so the range takes in the edited children too.
    cMode.Prune(m_vLocations, static_cast<unsigned int>(m_nStart),
                static_cast<unsigned int>(m_vLocations.size()), &m_cPosition, m_pParent);
}

void SModeCall::FinishWithEditedChildren(float fFirst, float fLast, const CGenerationAlgorithm& cMode)
{
    AppendEditedChildren(fFirst, fLast);
    Finish(cMode);
}

float SModeCall::Profile(const CSplineProperty* pCurve, float x)
{
    return pCurve->EvaluateProfile(x, nullptr, nullptr);
}
