// Sub-division bones: a chain of bones along the sampled spine, hung from the bone of the parent where the
// node starts, with a mass from the density and radius curves. The model rebuilds the skeleton after
// every computation by walking the tree with ComputeExtra; export writes the bone ids into the skins.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/BoneWalk.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/TRecordKind.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/CNodeChildren.h"
#include "model/node/CNodeHost.h"

#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr float c_fLeastMass = 0.0001f;
// Share of the sampled length that stands in for the radius of a spine without thickness.
constexpr float c_fZeroRadiusShare = 0.05f;
// Bone counts beyond this only add percents between the same samples.
constexpr double c_dMaxBoneCount = 1048576.0;
} // namespace

void CSubDivNode::ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind)
{
    if (m_pGenerator != nullptr && GetHost()->IsExcludedFromCompute())
    {
        return;
    }
    m_vBones.clear();
    if (!IsVisible(false))
    {
        CNode::ComputeExtra(pParent, fTopZ, bGrassWind);
        return;
    }

    double dCount = 0.0;
    if (RecordEnumeration(REC_PHYSICS_BONE_STYLE) == SIZE_RELATIVE)
    {
        const float s = GetEffectiveSizeScalar();
        const double L = s != 0.0f ? static_cast<double>(m_fLength / s) : 0.0;
        const double h = RecordNumber(REC_PHYSICS_BONES, false) * L * 0.04 + 0.5;
        dCount = h > 0.0 ? std::trunc(h) : 0.0;
    }
    else
    {
        dCount = std::max(0.0, std::trunc(RecordNumber(REC_PHYSICS_BONES, true)));
    }
    const unsigned int uiCount = static_cast<unsigned int>(std::min(dCount, c_dMaxBoneCount));
    if (m_vFaces.empty() || uiCount == 0 || m_vSamples.size() < 2)
    {
        CNode::ComputeExtra(pParent, fTopZ, bGrassWind);
        return;
    }

    const float Rs = RecordFloat(REC_PHYSICS_RADIUS_SCALAR);
    const float Ls = RecordFloat(REC_PHYSICS_LENGTH_SCALAR);
    const float fDensity = RecordFloat(REC_PHYSICS_DENSITY);
    const OrlVec3 vecSink = (m_vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, GetEffectiveSink())) * -1.0f;
    std::vector<float> vPercents;
    m_acOffsetProperties[REC_PHYSICS_BONES].ComputeCustomDistribution(
        uiCount, vPercents, dvkind::GeneratorProfileCurve(m_pGenerator, REC_PHYSICS_BONES), m_vEdits, false);

    // Children point into the array: no bone may move once one is added.
    const std::size_t uiSamples = m_vSamples.size();
    m_vBones.reserve(std::min(vPercents.size(), uiSamples - 1));
    CBone* pChain = pParent;
    std::size_t F = 0;
    for (float fPercent : vPercents)
    {
        const float p = fPercent * Ls;
        if (F < uiSamples && !(p > m_vSamples[F].m_fPercent))
        {
            continue;
        }
        std::size_t J = uiSamples - 1;
        if (F < uiSamples)
        {
            for (std::size_t j = F + 1; j < uiSamples; ++j)
            {
                if (m_vSamples[j].m_fPercent >= p)
                {
                    J = j;
                    break;
                }
            }
        }
        if (J == F)
        {
            continue;
        }
        float fMass = 0.0f;
        for (std::size_t i = F; i < J; ++i)
        {
            const CSpineVertex& a = m_vSamples[i];
            const CSpineVertex& b = m_vSamples[i + 1];
            const float r = (a.m_fRadius + b.m_fRadius) * 0.5f *
                            RecordProfile(REC_PHYSICS_RADIUS_SCALAR, a.m_fPercent) * Rs;
            fMass += fDensity * RecordProfile(REC_PHYSICS_DENSITY, a.m_fPercent) * c_fPi * r * r *
                     (b.m_vPosition - a.m_vPosition).Length();
        }
        float fRadius = std::max(m_vSamples[F].m_fRadius, m_vSamples[J].m_fRadius);
        if (fRadius == 0.0f)
        {
            fRadius = c_fZeroRadiusShare * m_fSampledLength;
        }

        dvkind::AddChainBone(
            m_vBones, pChain, m_vSamples[F].m_vPosition + vecSink, m_vSamples[J].m_vPosition + vecSink,
            fRadius * RecordProfile(REC_PHYSICS_RADIUS_SCALAR, m_vSamples[F].m_fPercent) * Rs,
            fMass > c_fLeastMass ? fMass : c_fLeastMass, m_vSamples[F].m_fPercent);
        F = J;
    }

    // Each child hangs from the bone it starts on, or from the parent's bone below the first.
    std::vector<std::pair<CNode*, CBone*>> vChildren;
    vChildren.reserve(GetChildren().size());
    dvnode::ForEachChildNode(*this,
                             [&](CNode& cChild)
                             {
                                 if (!dvkind::InBoneWalk(cChild))
                                 {
                                     return;
                                 }
                                 const float fStart = cChild.m_fAbsoluteStartPercent +
                                                      cChild.GetCommonOffsetValue(COMMON_POSITION);
                                 const CBone* pBone = CBranchNode::FindBoneForPercent(m_vBones, fStart);
                                 vChildren.emplace_back(&cChild, pBone != nullptr ? const_cast<CBone*>(pBone)
                                                                                  : pParent);
                             });
    ComputeExtraOfChildren(vChildren, fTopZ, bGrassWind);
}

int CSubDivNode::GetBoneIDForPercent(float fPercent, int /*nIndex*/)
{
    if (fPercent > 0.0f)
    {
        const CBone* pBone = CBranchNode::FindBoneForPercent(m_vBones, fPercent);
        if (pBone != nullptr && pBone->m_uiID != 0)
        {
            return static_cast<int>(pBone->m_uiID);
        }
    }
    return static_cast<int>(dvkind::ParentStartBone(*this));
}

void CSubDivNode::GetBones(int /*nLod*/, std::vector<CBone>& vBones) const
{
    if (IsVisible(false))
    {
        vBones.insert(vBones.end(), m_vBones.begin(), m_vBones.end());
    }
}

int CSubDivNode::GetNumBones(int /*nLod*/)
{
    return IsVisible(false) ? static_cast<int>(m_vBones.size()) : 0;
}
