#include "generators/kind/LegacyWindWords.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/COffsetProperty.h"
#include "model/node/RecordProperty.h"
#include "model/node/SPropertyRec.h"

#include "framework/CSplineProperty.h"
#include "framework/EWindMode.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <cmath>

// Branch wind data of a sub-division node's samples: the parent's record at the node's start, with the
// node's own level added in the legacy encoding (or, unused, the visual-effects encoding); the query
// through which children read it; the node's share of the tree's wind anchor; and the wind-weight resets.

namespace
{
using Dravolith::EWindMode;

// The fractional part, taken toward zero.
float Fraction(float f)
{
    return f - std::trunc(f);
}

// The curve's value and variance (each marked dirty only when it changes) and a flat first parent curve.
void ResetCurveValue(CSplineProperty& cCurve, float fValue, float fVariance)
{
    if (cCurve.m_fValue != fValue)
    {
        cCurve.m_fValue = fValue;
        cCurve.MarkAsDirty();
    }
    if (cCurve.m_fVariance != fVariance)
    {
        cCurve.m_fVariance = fVariance;
        cCurve.MarkAsDirty();
    }
    cCurve.AllocateParentSpline();
    if (OrlBezierSpline* pParent = cCurve.GetParentSpline(0))
    {
        pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
}

// The legacy blend of two weight-and-fraction words: the fraction of the lower word, and the weights
// (whole thousandths) blended and truncated again.
float BlendLegacyWeight(float fLow, float fHigh, float t)
{
    const float a = std::trunc(fLow) / 1000.0f;
    const float b = std::trunc(fHigh) / 1000.0f;
    return Fraction(fLow) + std::trunc(((b - a) * t + a) * 1000.0f);
}
} // namespace

// --- Secondary wind data of the samples --------------------------------------------------------------------

namespace
{
// The parent's record at the node's start and the parent's level; the default record and level 0
// without a parent.
SBranchWindData ParentWindData(CSubDivNode& cNode, int& nLevel)
{
    nLevel = 0;
    SBranchWindData sParent;
    if (CNode* pParent = cNode.GetNodeParent())
    {
        const float fPercent =
            cNode.m_fAbsoluteStartPercent + cNode.GetCommonOffsetValue(CNode::COMMON_POSITION);
        sParent = pParent->GetBranchWindData(fPercent, cNode.m_nAnchorIndex, cNode.m_uiSeedId, nLevel, false);
    }
    return sParent;
}
} // namespace

void CSubDivNode::ComputeSecondaryWindData()
{
    if (Dravolith::IsLegacyWindMode(SBranchWindData::GetDefaultMode()))
    {
        ComputeSecondaryWindDataLegacy();
    }
}

void CSubDivNode::ComputeSecondaryWindDataLegacy()
{
    int nLevel = 0;
    const SBranchWindData sParent = ParentWindData(*this, nLevel);
    m_nWindLevel = nLevel;
    if (!RecordBool(REC_WIND_APPLY) || nLevel >= 2)
    {
        for (CSpineVertex& cSample : m_vSamples)
        {
            cSample.m_sWindData = sParent;
        }
        return;
    }
    const int L = nLevel + 1;
    m_nWindLevel = L;
    const float fRotation = RecordFloat(REC_WIND_ROTATION);
    OrlMatrix3 R(true);
    R.RotateZ(360.0f * fRotation);
    OrlVec3 d(0.0f, 0.0f, 0.0f);
    for (const CSpineVertex& cSample : m_vSamples)
    {
        d = d + (cSample.m_mFrame * R).Column(0);
    }
    m_vLegacyWind = dvkind::LegacyWindWords(d, RecordFloat(REC_WIND_WEIGHT), L, sParent);
    const float fPhi = Fraction(std::fabs(fRotation));
    const int nSlot = L == 1 ? 0 : 2;
    for (CSpineVertex& cSample : m_vSamples)
    {
        const float s = std::max(0.0f, RecordProfile(REC_WIND_WEIGHT, cSample.m_fPercent));
        float* pWords = cSample.m_sWindData.m_afData;
        std::copy(m_vLegacyWind.begin(), m_vLegacyWind.end(), pWords);
        pWords[nSlot] = std::trunc(s * pWords[nSlot] * 1000.0f) + fPhi;
    }
}

void CSubDivNode::ComputeSecondaryWindDataVfx()
{
    int nLevel = 0;
    SBranchWindData sParent = ParentWindData(*this, nLevel);
    m_nWindLevel = nLevel;
    if (!RecordBool(REC_WIND_APPLY) || nLevel >= 4)
    {
        for (CSpineVertex& cSample : m_vSamples)
        {
            cSample.m_sWindData = sParent;
        }
        return;
    }
    const int L = nLevel + 1;
    const int k = 3 * (L - 1);
    m_nWindLevel = L;
    sParent.m_afData[k] = PackArbitraryVector(m_vecStartPosition);
    if (L >= 2 && sParent.m_afData[k - 1] == 0.0f)
    {
        sParent.m_afData[k - 1] = 0.0001f;
    }
    if (m_vSamples.empty())
    {
        return;
    }
    OrlVec3 d = m_vSamples.back().m_vPosition - m_vSamples.front().m_vPosition;
    d.Normalize();
    const float q = PackNormalizedFloat(d);
    const float g = 1.0f;
    // The sizes of the parent and of up to two further node ancestors.
    float afSizes[3] = {0.0f, 0.0f, 0.0f};
    int nAncestors = 0;
    for (CNode* pAncestor = GetNodeParent(); pAncestor != nullptr && nAncestors < 3;
         pAncestor = pAncestor->GetNodeParent())
    {
        afSizes[nAncestors++] = pAncestor->GetSize();
    }
    const float fOwn = m_fLength;
    const float fWeight = RecordFloat(REC_WIND_WEIGHT);
    for (CSpineVertex& cSample : m_vSamples)
    {
        const float c = RecordProfile(REC_WIND_WEIGHT, cSample.m_fPercent) * fWeight;
        cSample.m_sWindData = sParent;
        float* pWords = cSample.m_sWindData.m_afData;
        float f = g * cSample.m_fPercent;
        if (m_fLength + m_fStartDistance > 0.0f)
        {
            f = f * m_fStartDistance / (m_fLength + m_fStartDistance);
        }
        pWords[k + 1] = q;
        pWords[k + 2] = 0.5f * c * m_fSampledLength;
        // Each ancestor level's length word stretched by the node's own length over the ancestors' lengths
        // up to that level; an ancestor chain of no length hands its word on unchanged.
        float fSum = 0.0f;
        for (int nUp = 1; nUp < L && nAncestors >= L - 1; ++nUp)
        {
            fSum += afSizes[nUp - 1];
            if (fSum != 0.0f)
            {
                pWords[3 * (L - nUp) - 1] *= 1.0f + f * fOwn / fSum;
            }
        }
    }
}

// --- Queries of children -----------------------------------------------------------------------------------

SBranchWindData CSubDivNode::GetBranchWindData(float fPercent, int /*nAnchorIndex*/, unsigned int /*uiLevel*/,
                                               int& nLevel, bool /*bFlag*/)
{
    const EWindMode eMode = SBranchWindData::GetDefaultMode();
    SBranchWindData sResult(eMode);
    nLevel = m_nWindLevel;
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    const bool bFound = FindPointOnSpine(fPercent, pUpper, pLower, t, nullptr);
    if (eMode == Dravolith::SDK || eMode == Dravolith::VFX)
    {
        if (bFound)
        {
            return SBranchWindData::Lerp(pLower->m_sWindData, pUpper->m_sWindData, t, eMode);
        }
        if (!m_vSamples.empty())
        {
            if (fPercent >= 1.0f)
            {
                return m_vSamples.back().m_sWindData;
            }
            if (fPercent <= 0.0f)
            {
                return m_vSamples.front().m_sWindData;
            }
        }
        return sResult;
    }
    float* pWords = sResult.m_afData;
    if (!bFound)
    {
        std::fill(pWords, pWords + 4, 0.0f);
        return sResult;
    }
    const float* lo = pLower->m_sWindData.m_afData;
    const float* hi = pUpper->m_sWindData.m_afData;
    pWords[0] = BlendLegacyWeight(lo[0], hi[0], t);
    pWords[1] = lo[1] + (hi[1] - lo[1]) * t;
    pWords[2] = BlendLegacyWeight(lo[2], hi[2], t);
    pWords[3] = lo[3] + (hi[3] - lo[3]) * t;
    return sResult;
}

int CSubDivNode::GetBranchWindLevel()
{
    return m_nWindLevel;
}

void CSubDivNode::ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor, float& fRipple)
{
    if (!m_bValidPosition.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    if (m_nWindLevel == 1)
    {
        vecSum = vecSum + m_vecStartPosition;
        ++nCount;
        vecAnchor.x = std::max(vecAnchor.x, m_fLength);
    }
    CNode::ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRipple);
}

// --- Wind-weight resets ------------------------------------------------------------------------------------

void CSubDivNode::ResetWindWeightsForGenerator(const PropertyList& vProperties)
{
    if (auto* pWeight = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_WIND_WEIGHT)))
    {
        ResetCurveValue(*pWeight, 1.0f, 0.0f);
        OrlBezierSpline* pProfile = pWeight->GetProfileSpline();
        if (pProfile == nullptr)
        {
            pProfile = pWeight->AllocateProfileSpline();
        }
        pProfile->Clear();
        pProfile->AddControlPoint(OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, 0.0f), 0.5f);
        pProfile->AddControlPoint(OrlVec2(1.0f, 1.0f), OrlVec2(0.5547002f, 0.8320503f), 0.45f);
        pProfile->SelectPreset(OrlBezierSpline::PRESET_CUSTOM);
        pWeight->MarkAsDirty();
        // The weight's parent curve follows the length's, so that longer children sway more.
        auto* pLength = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_SPINE_LENGTH));
        OrlBezierSpline* pWeightParent = pWeight->GetParentSpline(0);
        OrlBezierSpline* pLengthParent = pLength != nullptr ? pLength->GetParentSpline(0) : nullptr;
        if (pWeightParent != nullptr && pLengthParent != nullptr)
        {
            *pWeightParent = *pLengthParent;
            if (pWeightParent->GetControlPoints().size() < 2)
            {
                pWeightParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
            }
        }
    }
    if (auto* pRotation = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_WIND_ROTATION)))
    {
        ResetCurveValue(*pRotation, 0.0f, 1.0f);
        pRotation->MarkAsDirty();
    }
}

void CSubDivNode::ResetWindWeightOffsetsForNode()
{
    const std::vector<SPropertyRec>& vRecs = KindTables().m_vPropertyRecs;
    for (int nRecord : {static_cast<int>(REC_WIND_WEIGHT), static_cast<int>(REC_WIND_ROTATION)})
    {
        m_acOffsetProperties[nRecord].Reset(vRecs[static_cast<std::size_t>(nRecord)],
                                            m_bPropertiesAdded.load() ? GetNodeEditProperty(nRecord)
                                                                      : nullptr);
    }
    CNode::ResetWindWeightOffsetsForNode();
}
