#include "generators/stitch/CStitchNode.h"

#include "model/node/CNodeHost.h"

// The levels of detail of a stitch (the records, what each level draws and what it hands the
// generator's render buffers), and the node-level state that a lower level's Band step is built beside.

namespace
{
// The render stages of the stitch's skins: the Wrap style's blended parent piece, the others' plain ones.
constexpr int c_nStageBlended = 1;
constexpr int c_nStagePlain = 0;

unsigned int MaterialOf(int nMaterialId)
{
    return static_cast<unsigned int>(std::max(nMaterialId, 0));
}
} // namespace

void CStitchNode::PrepareForLods(int nCount)
{
    m_vLowerLods.clear();
    if (nCount > 1)
    {
        m_vLowerLods.resize(static_cast<std::size_t>(nCount - 1));
    }
    m_sLod0.m_bDead = false;
}

void CStitchNode::KeepNodeLevelState(SNodeLevelState& sState)
{
    sState.m_cBackgroundSkin = m_cBackgroundSkin;
    sState.m_cStolenParentSkin = m_cStolenParentSkin;
    sState.m_cStolenChildSkin = m_cStolenChildSkin;
    sState.m_cBlendSkin = m_cBlendSkin;
    sState.m_vStitchSpine = m_vStitchSpine;
    std::copy(std::begin(m_afBackgroundUvBounds), std::end(m_afBackgroundUvBounds),
              std::begin(sState.m_afBackgroundUvBounds));
    sState.m_fBandAspect = m_fBandAspect;
    sState.m_fBandMaxV = m_fBandMaxV;
    sState.m_nBandMaterialId = m_nBandMaterialId;
    sState.m_nUvAreaIndex = m_nUvAreaIndex;
}

void CStitchNode::RestoreNodeLevelState(SNodeLevelState& sState)
{
    m_cBackgroundSkin = sState.m_cBackgroundSkin;
    m_cStolenParentSkin = sState.m_cStolenParentSkin;
    m_cStolenChildSkin = sState.m_cStolenChildSkin;
    m_cBlendSkin = sState.m_cBlendSkin;
    m_vStitchSpine.swap(sState.m_vStitchSpine);
    std::copy(std::begin(sState.m_afBackgroundUvBounds), std::end(sState.m_afBackgroundUvBounds),
              std::begin(m_afBackgroundUvBounds));
    m_fBandAspect = sState.m_fBandAspect;
    m_fBandMaxV = sState.m_fBandMaxV;
    m_nBandMaterialId = sState.m_nBandMaterialId;
    m_nUvAreaIndex = sState.m_nUvAreaIndex;
}

float CStitchNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

void CStitchNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    switch (m_eStyle)
    {
        case STYLE_WRAP:
            vSkins.push_back(&m_sLod0.m_cMainSkin);
            vSkins.push_back(&m_sLod0.m_cBandSkin);
            break;
        case STYLE_BAND:
            vSkins.push_back(&m_sLod0.m_cMainSkin);
            vSkins.push_back(&m_sLod0.m_cChildBandSkin);
            vSkins.push_back(&m_sLod0.m_cBandSkin);
            break;
        default:
            break;
    }
}

void CStitchNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (m_bCulled.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden());
    if (bHidden && !bIncludeHidden)
    {
        return;
    }
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    switch (m_eStyle)
    {
        case STYLE_WRAP:
        case STYLE_CUT:
        case STYLE_BAKE:
            vSkins.push_back(&pLod->m_cMainSkin);
            break;
        default:
            vSkins.push_back(&pLod->m_cMainSkin);
            vSkins.push_back(&pLod->m_cChildBandSkin);
            vSkins.push_back(&pLod->m_cBandSkin);
            break;
    }
}

void CStitchNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so the stitch contributes on every fill
    // it is asked for (as the other kinds do).
    if (m_pGenerator == nullptr || !ContributesToBuffers(nSlot, nSlotCount))
    {
        return;
    }
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    const OrlBox3& cExtents = GetExtents();
    const auto Contribute = [&](int nStage, int nPartCode, int nMaterialId, CSkin& cSkin)
    {
        cSkin.SetProcessingValues(cExtents);
        GetHost()->ContributeSkinToBuffer(nStage, nBuffer, nPartCode, nLod, nSlot, MaterialOf(nMaterialId),
                                          &cSkin, 0, 0, 0);
    };
    switch (m_eStyle)
    {
        case STYLE_WRAP:
            Contribute(c_nStageBlended, -1, m_nInheritedMaterialId, pLod->m_cMainSkin);
            break;
        case STYLE_CUT:
        case STYLE_BAKE:
            Contribute(c_nStagePlain, -1, m_nInheritedMaterialId, pLod->m_cMainSkin);
            break;
        default:
            Contribute(c_nStagePlain, -1, m_nInheritedMaterialId, pLod->m_cMainSkin);
            Contribute(c_nStagePlain, -1, m_nChildMaterialId, pLod->m_cChildBandSkin);
            // The band's material record, so that a material dropped on the band lands on it.
            Contribute(c_nStagePlain, REC_BAND_MATERIAL_MATERIAL,
                       m_nBandMaterialId >= 1 ? m_nBandMaterialId : 0, pLod->m_cBandSkin);
            break;
    }
}
