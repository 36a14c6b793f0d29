/*
 * Works out the wind data that a spine node's samples carry and answers children that ask for it
 * at a point along the spine. ComputeSecondaryWindData fetches the parent's record and level, then
 * hands both to the SDK and VFX path or to the legacy path, which write m_sWindData into the
 * samples. GetBranchWindData later blends two of those samples, so a parent's samples must be
 * filled before its children compute theirs. m_nWindLevel and m_afLegacyWind are set from the
 * first LOD and shared by the rest.
 */
#include "generators/kind/LegacyWindWords.h"
#include "generators/spine/CSpineNode.h"

#include <algorithm>
#include <cmath>

// Branch wind data of a spine node's samples: the parent's record at the node's start, with the node's
// own hierarchy level (anchor, direction, weight) added, for the SDK and visual-effects modes and for the
// legacy modes; the query through which children read it; and the blend of two packed directions.

namespace
{
using Dravolith::EWindMode;

// The fractional part, taken toward zero.
float Fraction(float f)
{
    // Keeps the sign: -2.25 gives -0.25, and adding std::trunc(f) gives f again. The legacy slots
    // are split and rejoined this way.
    return f - std::trunc(f);
}

} // namespace

void CSpineNode::ComputeSecondaryWindData(SLod& sLod)
{
    const EWindMode eMode = SBranchWindData::GetDefaultMode();
    if (eMode == Dravolith::ENGINE || eMode == Dravolith::OFF)
    {
        return;
    }
    SBranchWindData sParent(eMode);
    // Stays 0 for a node without a parent, and also when the parent returns before setting it, as
    // a spine without LODs does.
    int nParentLevel = 0;
    if (CNode* pParent = GetNodeParent())
    {
        sParent = pParent->GetBranchWindData(GetAdjustedPosition(), m_nAnchorIndex, m_uiSeedId, nParentLevel,
                                             false);
    }
    const bool bFirst = !m_vLods.empty() && m_vLods.front().get() == &sLod;
    if (bFirst)
    {
        // The parent's level stands unless one of the two paths below adds a level of its own.
        m_nWindLevel = nParentLevel;
    }
    if (eMode == Dravolith::SDK || eMode == Dravolith::VFX)
    {
        ComputeSecondaryWindDataVfx(sLod, sParent, nParentLevel);
    }
    else
    {
        ComputeSecondaryWindDataLegacy(sLod, sParent, nParentLevel);
    }
}

void CSpineNode::ComputeSecondaryWindDataVfx(SLod& sLod, const SBranchWindData& sParent, int nParentLevel)
{
    SBranchWindData w = sParent;
    // Each level fills three floats: level 2 has its anchor at 3, its direction at 4 and its
    // weight at 5. Level 4 ends at 11, so a node below four levels adds nothing and passes the
    // parent's record on.
    const bool bApply = RecordBool(REC_WIND_APPLY) && nParentLevel < 4;
    const bool bFirst = !m_vLods.empty() && m_vLods.front().get() == &sLod;
    const int L = nParentLevel + 1;
    if (bApply)
    {
        if (bFirst)
        {
            m_nWindLevel = L;
        }
        w.m_afData[3 * (L - 1)] = PackArbitraryVector(m_vecStartPosition);
    }
    // Used as the direction when the main part is missing or has no samples. Otherwise the
    // straight line from first to last sample counts, whatever the spine does between them.
    OrlVec3 d(0.0f, 0.0f, 1.0f);
    const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    if (pMain != nullptr && !pMain->m_vSamples.empty())
    {
        d = pMain->m_vSamples.back().m_vPosition - pMain->m_vSamples.front().m_vPosition;
        d.Normalize();
    }
    const float fPackedDirection = PackNormalizedFloat(d);
    const float fWeight = RecordFloat(REC_WIND_WEIGHT);

    // The sizes of the ancestors, for the weights they hand on.
    float afSizes[3] = {0.0f, 0.0f, 0.0f};
    int nAncestors = 0;
    // Nearest first: afSizes[0] is the parent's size. Three are enough, as a node on level 4 has
    // three levels above it.
    for (CNode* pAncestor = GetNodeParent(); pAncestor != nullptr && nAncestors < 3;
         pAncestor = pAncestor->GetNodeParent())
    {
        afSizes[nAncestors++] = pAncestor->GetSize();
    }
    const float fSize = GetSize();

    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        for (CSpineVertex& cSample : pGeometry->m_vSamples)
        {
            // The fresh copy has to come first: the ancestors' weights are scaled in place below,
            // and without it a second run would scale them twice.
            cSample.m_sWindData = w;
            if (!bApply)
            {
                continue;
            }
            const float K = fWeight * RecordProfile(REC_WIND_WEIGHT, cSample.m_fPercent) * 0.5f;
            cSample.m_sWindData.m_afData[3 * L - 2] = fPackedDirection;
            cSample.m_sWindData.m_afData[3 * L - 1] = K * pGeometry->m_fLength;
            const float V = 0.25f * cSample.m_fPercent;
            float fSum = 0.0f;
            // Walks up from the parent's weight, dividing by the sizes summed so far. At
            // m_fPercent 1, V is 0.25; with a node of size 2, a parent of 8 and a grandparent of
            // 12, the parent's weight is multiplied by 1 + 0.5 / 8 = 1.0625 and the grandparent's
            // by 1 + 0.5 / 20 = 1.025.
            for (int nUp = 1; nUp <= 3 && L - nUp >= 1; ++nUp)
            {
                if (nUp > nAncestors)
                {
                    break;
                }
                fSum += afSizes[nUp - 1];
                // An ancestor of no size hands its weight on unchanged.
                if (fSum != 0.0f)
                {
                    cSample.m_sWindData.m_afData[3 * (L - nUp) - 1] *= 1.0f + V * fSize / fSum;
                }
            }
        }
    }
}

void CSpineNode::ComputeSecondaryWindDataLegacy(SLod& sLod, const SBranchWindData& sParent, int nParentLevel)
{
    const bool bApply =
        RecordBool(REC_WIND_APPLY) && nParentLevel < 2 && !RecordBool(REC_GEOMETRY_LEAF_STYLE_FRONDS);
    const bool bFirst = !m_vLods.empty() && m_vLods.front().get() == &sLod;
    if (!bApply)
    {
        for (int nPart = 0; nPart < NumParts(); ++nPart)
        {
            if (SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get())
            {
                for (CSpineVertex& cSample : pGeometry->m_vSamples)
                {
                    cSample.m_sWindData = sParent;
                }
            }
        }
        return;
    }
    const int L = nParentLevel + 1;
    const float fRotation = RecordFloat(REC_WIND_ROTATION);
    // The words are worked out once and kept in m_afLegacyWind. The other LODs reuse them, so the
    // first LOD has to be computed before them.
    if (bFirst)
    {
        m_nWindLevel = L;
        OrlMatrix3 R(true);
        R.RotateZ(fRotation * 360.0f);
        OrlVec3 d(0.0f, 0.0f, 0.0f);
        if (const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get())
        {
            for (const CSpineVertex& cSample : pMain->m_vSamples)
            {
                d = d + (cSample.m_mFrame * R) * OrlVec3::kUnitX;
            }
        }
        m_afLegacyWind = dvkind::LegacyWindWords(d, RecordFloat(REC_WIND_WEIGHT), L, sParent);
    }
    const float r = Fraction(std::fabs(fRotation));
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        for (CSpineVertex& cSample : pGeometry->m_vSamples)
        {
            float* w = cSample.m_sWindData.m_afData;
            std::fill(w, w + 12, 0.0f);
            std::copy(m_afLegacyWind.begin(), m_afLegacyWind.end(), w);
            const float g = std::max(0.0f, RecordProfile(REC_WIND_WEIGHT, cSample.m_fPercent));
            const int nSlot = m_nWindLevel == 1 ? 0 : 2;
            // Packs two values into one float: the weight in thousandths before the point, the
            // rotation's fraction after it. A profile of 0.5, a word of 0.75 and a rotation of
            // 1.25 give 375.25. The profile is cut at 0 because -375 + 0.25 = -374.75 would split
            // back into the wrong parts.
            w[nSlot] = std::trunc(g * w[nSlot] * 1000.0f) + r;
        }
    }
}

SBranchWindData CSpineNode::GetBranchWindData(float fPercent, int /*nAnchorIndex*/, unsigned int uiSeedIndex,
                                              int& nLevel, bool /*bFlag*/)
{
    const EWindMode eMode = SBranchWindData::GetDefaultMode();
    SBranchWindData sResult(eMode);
    if (m_vLods.empty())
    {
        std::fill(sResult.m_afData, sResult.m_afData + 12, 0.0f);
        return sResult;
    }
    if (eMode == Dravolith::ENGINE || eMode == Dravolith::OFF)
    {
        return sResult;
    }
    // Set before the search, so the caller learns the level even when no point is found.
    nLevel = m_nWindLevel;
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 0.0f;
    const bool bFound = FindPointOnSpine(fPercent, pUpper, pLower, t, nullptr, uiSeedIndex) &&
                        pUpper != nullptr && pLower != nullptr;
    if (eMode == Dravolith::SDK || eMode == Dravolith::VFX)
    {
        if (bFound)
        {
            return SBranchWindData::Lerp(pLower->m_sWindData, pUpper->m_sWindData, t, eMode);
        }
        // With no pair of samples found, the two ends still answer from the first LOD's main part;
        // a place between them gets the mode's initial record.
        const SGeometry* pMain = m_vLods.front()->m_apGeometry[PART_MAIN].get();
        if (pMain != nullptr && !pMain->m_vSamples.empty())
        {
            if (fPercent >= 1.0f)
            {
                return pMain->m_vSamples.back().m_sWindData;
            }
            if (fPercent <= 0.0f)
            {
                return pMain->m_vSamples.front().m_sWindData;
            }
        }
        return sResult;
    }
    std::fill(sResult.m_afData, sResult.m_afData + 12, 0.0f);
    if (bFound)
    {
        const float* lo = pLower->m_sWindData.m_afData;
        const float* hi = pUpper->m_sWindData.m_afData;
        for (int nSlot : {0, 2})
        {
            const float fLow = std::trunc(lo[nSlot]) / 1000.0f;
            const float fHigh = std::trunc(hi[nSlot]) / 1000.0f;
            // Blends the whole parts and keeps the lower sample's fraction: 250.25 and 750.25 at t
            // = 0.5 give 500.25. A plain blend of 250.25 and 251.25 would give 250.75 and so
            // change the rotation.
            sResult.m_afData[nSlot] = Fraction(lo[nSlot]) + std::trunc(((fHigh - fLow) * t + fLow) * 1000.0f);
        }
        sResult.m_afData[1] = lo[1] + (hi[1] - lo[1]) * t;
        sResult.m_afData[3] = lo[3] + (hi[3] - lo[3]) * t;
    }
    return sResult;
}

int CSpineNode::GetBranchWindLevel()
{
    return m_nWindLevel;
}

float CSpineNode::InterpolatePackedFloats(float a, float b, float t)
{
    // Unpacked and repacked with the one unit-vector packing, so that the result reads back like every
    // other packed direction.
    const OrlVec3 va = UnpackNormalizedFloat(a);
    const OrlVec3 vb = UnpackNormalizedFloat(b);
    OrlVec3 v = va + (vb - va) * t;
    // The straight blend is shorter than a unit vector: halfway between X and Y its length is
    // about 0.707.
    v.Normalize();
    return PackNormalizedFloat(v);
}
