// Branch bones: a chain of bones along LOD 0's spine, hung from the bone of the parent where the branch
// sits, with a mass from the density and radius curves. The model rebuilds the skeleton after every
// computation by walking the tree with ComputeExtra; export writes the bone IDs into the skins' vertices
// with AssignBoneID. A decorator has no bones of its own: it shares those of the branch it decorates.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/BoneWalk.h"

#include "framework/OrlMathConstants.h"

#include "model/node/CNodeChildren.h"
#include "model/node/CNodeHost.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr float c_fLeastMass = 0.0001f;
// Share of the spine length that stands in for the radius of a spine without thickness.
constexpr float c_fZeroRadiusShare = 0.05f;
// Bone counts beyond this only add positions between the same samples.
constexpr double c_dMaxBoneCount = 1048576.0;

constexpr int c_nBoneStyleRelative = 1;
} // namespace

const CBone* CBranchNode::FindBoneForPercent(const std::vector<CBone>& vBones, float fPercent)
{
    const CBone* pFound = nullptr;
    for (const CBone& cBone : vBones)
    {
        if (!(cBone.m_fStartPercent <= fPercent))
        {
            break;
        }
        pFound = &cBone;
    }
    return pFound;
}

const CBranchNode* CBranchNode::DecoratedBranch() const
{
    if (!RecordBool(REC_DECORATOR_ENABLED))
    {
        return nullptr;
    }
    return dynamic_cast<const CBranchNode*>(GetNodeParent());
}

void CBranchNode::ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind)
{
    if (m_pGenerator != nullptr && GetHost()->IsExcludedFromCompute())
    {
        return;
    }
    if (!IsVisible(false))
    {
        CNode::ComputeExtra(pParent, fTopZ, bGrassWind);
        return;
    }
    std::vector<CBone>& vBones = m_cLod0.m_cGeometry.m_vBones;
    // Each child hangs from the bone it sits on (fScale maps its position onto the bones' percents), or
    // from pParent below the first bone. The children go to the model's split walk, which walks them in
    // order here or on the compute team with the same bones. A decorator child copies these bones with the
    // links its earlier siblings have added to them, so with one among the children they walk in order.
    const auto VisitChildren = [&](float fScale)
    {
        std::vector<std::pair<CNode*, CBone*>> vChildren;
        vChildren.reserve(GetChildren().size());
        bool bDecoratorChild = false;
        // The walk waits on each child's memory: ask for its lines, the position's among them, ahead.
        dvnode::ForEachChildNodeFetchingAhead(
            *this,
            [&](CNode& cChild)
            {
                if (!dvkind::InBoneWalk(cChild))
                {
                    return;
                }
                const CBone* pBone = FindBoneForPercent(vBones, cChild.GetAdjustedPosition() * fScale);
                vChildren.emplace_back(&cChild, pBone != nullptr ? const_cast<CBone*>(pBone) : pParent);
                // Only a branch decorates: a leaf (most children) is not asked for its kind.
                if (!bDecoratorChild && !cChild.IsLeaf())
                {
                    const auto* pBranch = dynamic_cast<const CBranchNode*>(&cChild);
                    bDecoratorChild = pBranch != nullptr && pBranch->DecoratedBranch() == this;
                }
            },
            [](const CNode& cAhead) { __builtin_prefetch(&cAhead.m_fAbsoluteStartPercent); });
        if (!bDecoratorChild)
        {
            ComputeExtraOfChildren(vChildren, fTopZ, bGrassWind);
            return;
        }
        for (const std::pair<CNode*, CBone*>& pairChild : vChildren)
        {
            pairChild.first->ComputeExtra(pairChild.second, fTopZ, bGrassWind);
        }
    };

    if (RecordBool(REC_DECORATOR_ENABLED))
    {
        // A decorator shares the bones of the branch it decorates; on any other parent it has none.
        const CBranchNode* pDecorated = DecoratedBranch();
        float fScale = 1.0f;
        if (pDecorated != nullptr)
        {
            vBones = pDecorated->m_cLod0.m_cGeometry.m_vBones;
            if (pDecorated->m_fLength != 0.0f)
            {
                fScale = m_fLength / pDecorated->m_fLength;
            }
        }
        else
        {
            vBones.clear();
        }
        VisitChildren(fScale);
        return;
    }

    double dCount = 0.0;
    // The relative bone style keeps the bone value real, the others whole.
    const bool bWhole = RecordEnumeration(REC_PHYSICS_BONE_STYLE) != c_nBoneStyleRelative;
    if (!bWhole)
    {
        const float fScalar = GetEffectiveSizeScalar();
        const double dLength = fScalar != 0.0f ? static_cast<double>(m_fSpineLength / fScalar) : 0.0;
        dCount = std::trunc(RecordNumber(REC_PHYSICS_BONES, false) * dLength + 0.5);
    }
    else
    {
        dCount = RecordNumber(REC_PHYSICS_BONES, true);
    }
    const unsigned int uiCount =
        dCount > 0.0 ? static_cast<unsigned int>(std::min(dCount, c_dMaxBoneCount)) : 0u;
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    const bool bFailedSubD = m_bSubDivision && m_pSubDData != nullptr && m_pSubDData->m_bFailed;
    vBones.clear();
    // Without bones (also for a spine of one sample or none) the children hang from the parent's bone.
    if (uiCount == 0 || m_cLod0.m_bDead || bFailedSubD || vSamples.size() < 2)
    {
        VisitChildren(1.0f);
        return;
    }

    std::vector<float> vPositions;
    m_acOffsetProperties[REC_PHYSICS_BONES].ComputeCustomDistribution(
        uiCount, vPositions,
        m_pGenerator != nullptr ? GetHost()->GetProfileCurveForDerivedProperty(REC_PHYSICS_BONES) : nullptr,
        m_vEdits, false);
    const float fLengthScalar = RecordFloat(REC_PHYSICS_LENGTH_SCALAR);
    // Children point into the array: no bone may move once one is added.
    vBones.reserve(std::min<std::size_t>(vPositions.size(), vSamples.size() - 1));

    const float fRadiusScalar = RecordFloat(REC_PHYSICS_RADIUS_SCALAR);
    const float fDensity = RecordFloat(REC_PHYSICS_DENSITY);
    const float fZeroRadius = c_fZeroRadiusShare * m_cLod0.m_cGeometry.m_fLength;
    CBone* pChain = pParent;
    std::size_t s = 0;
    for (float fPosition : vPositions)
    {
        const float p = fPosition * fLengthScalar;
        if (s >= vSamples.size() || !(vSamples[s].m_fPercent <= p))
        {
            continue;
        }
        std::size_t k = s;
        while (k + 1 < vSamples.size() && vSamples[k + 1].m_fPercent <= p)
        {
            ++k;
        }
        if (k == s)
        {
            continue;
        }
        float fMass = 0.0f;
        for (std::size_t j = s; j < k; ++j)
        {
            const CSpineVertex& a = vSamples[j];
            const CSpineVertex& b = vSamples[j + 1];
            const float r = (a.m_fRadius + b.m_fRadius) * 0.5f * fRadiusScalar *
                            RecordProfile(REC_PHYSICS_RADIUS_SCALAR, a.m_fPercent);
            fMass += fDensity * RecordProfile(REC_PHYSICS_DENSITY, a.m_fPercent) * c_fPi * r * r *
                     (b.m_vPosition - a.m_vPosition).Length();
        }
        float fRadius = std::max(vSamples[s].m_fRadius, vSamples[k].m_fRadius);
        if (fRadius == 0.0f)
        {
            fRadius = fZeroRadius;
        }

        dvkind::AddChainBone(vBones, pChain, vSamples[s].m_vPosition, vSamples[k].m_vPosition,
                             fRadius * fRadiusScalar *
                                 RecordProfile(REC_PHYSICS_RADIUS_SCALAR, vSamples[s].m_fPercent),
                             fMass > c_fLeastMass ? fMass : c_fLeastMass, vSamples[s].m_fPercent);
        s = k;
    }
    VisitChildren(1.0f);
}

int CBranchNode::GetBoneIDForPercent(float fPercent, int /*nIndex*/)
{
    const float fOffset = GetCommonOffsetValue(COMMON_POSITION);
    if (const CBranchNode* pDecorated = DecoratedBranch())
    {
        const float fScale = pDecorated->m_fLength != 0.0f ? m_fLength / pDecorated->m_fLength : 1.0f;
        return const_cast<CBranchNode*>(pDecorated)
            ->GetBoneIDForPercent(fPercent * fScale + fOffset, static_cast<int>(m_uiSeedId));
    }
    const std::vector<CBone>& vBones = m_cLod0.m_cGeometry.m_vBones;
    if (fPercent > 0.0f)
    {
        const CBone* pBone = FindBoneForPercent(vBones, fPercent);
        if (pBone != nullptr && pBone->m_uiID != 0)
        {
            return static_cast<int>(pBone->m_uiID);
        }
    }
    CNode* pParent = GetNodeParent();
    return pParent != nullptr
               ? pParent->GetBoneIDForPercent(m_fAbsoluteStartPercent + fOffset, static_cast<int>(m_uiSeedId))
               : 0;
}

void CBranchNode::GetBones(int nLod, std::vector<CBone>& vBones) const
{
    const SLod* pLod = GetLod(nLod);
    if (pLod == nullptr || IsHidden())
    {
        return;
    }
    vBones.insert(vBones.end(), pLod->m_cGeometry.m_vBones.begin(), pLod->m_cGeometry.m_vBones.end());
}

int CBranchNode::GetNumBones(int /*nLod*/)
{
    if (IsPruned() || m_bDeleted.load() || IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden()) ||
        RecordBool(REC_DECORATOR_ENABLED))
    {
        return 0;
    }
    return static_cast<int>(m_cLod0.m_cGeometry.m_vBones.size());
}

void CBranchNode::AssignBoneID(SGeometry* pGeometry, CSkin* pSkin, CSkin* pBlendSkin)
{
    std::uint32_t uiParentId = 0;
    if (CNode* pParent = GetNodeParent())
    {
        uiParentId = static_cast<std::uint32_t>(pParent->GetBoneIDForPercent(
            m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION), static_cast<int>(m_uiSeedId)));
    }
    const std::vector<CBone>* pBones = pGeometry != nullptr ? &pGeometry->m_vBones : nullptr;
    const unsigned int uiSkinVertices = pSkin != nullptr ? pSkin->GetNumVertices() : 0u;
    if (uiSkinVertices > 0)
    {
        CSkinVertexExtra* pExtras = pSkin->GetExtras();
        for (unsigned int i = 0; i < uiSkinVertices; ++i)
        {
            std::uint32_t uiId = uiParentId;
            const float fPercent = pExtras[i].m_afSurfaceValues[1];
            if (pBones != nullptr && fPercent > 0.0f)
            {
                if (const CBone* pBone = FindBoneForPercent(*pBones, fPercent))
                {
                    uiId = pBone->m_uiID;
                }
            }
            pExtras[i].m_uiBoneID = uiId;
        }
    }
    if (pBlendSkin != nullptr && pBlendSkin->GetNumVertices() > 0)
    {
        // A blend vertex takes the ID of the branch vertex of its number; vertices beyond the branch skin's
        // take the parent's.
        const CSkinVertexExtra* pSkinExtras = uiSkinVertices > 0 ? pSkin->GetExtras() : nullptr;
        const bool bOwnBones = pBones != nullptr && !pBones->empty();
        CSkinVertexExtra* pBlendExtras = pBlendSkin->GetExtras();
        for (unsigned int i = 0; i < pBlendSkin->GetNumVertices(); ++i)
        {
            pBlendExtras[i].m_uiBoneID =
                bOwnBones && i < uiSkinVertices ? pSkinExtras[i].m_uiBoneID : uiParentId;
        }
    }
}
