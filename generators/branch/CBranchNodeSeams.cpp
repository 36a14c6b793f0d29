// The UV seam cut of a tiled branch: after the skin pass has built a LOD's branch and blend skins, both are
// cut along the whole-number U and V lines into one part per tile; every part gets its own material, is
// mapped into that material's UV area, may be displaced through the area's roughness, and is drawn as a
// skin of its own.
//
// LOD 0's parts are numbered in cut order, and the tile-material list names the material of each. Lower
// LODs cut differently (other rings, other borders), so their parts find their material through their
// tile index, never by position in LOD 0's list, which they leave as it is.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/MaterialUvAreas.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int c_nNoArea = -10;
constexpr float c_fSeamTolerance = 0.00005f;
// The render stage of branch parts and of blend parts.
constexpr int c_nStageSkin = 0;
constexpr int c_nStageBlend = 1;

Dravolith::EWindMode WindModeOf(CGenerator* pGenerator)
{
    CNodeModelHost* pModel = pGenerator != nullptr ? CNode::HostOf(pGenerator)->GetModelHost() : nullptr;
    return pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;
}

// Cuts cSource into vParts, each part keeping the tile index the cutter gave it.
void CutIntoParts(const CSkin& cSource, Dravolith::EWindMode eMode, std::vector<CSkin>& vParts)
{
    std::vector<CSkin*> vCut;
    cSource.CutUVSeams(c_fSeamTolerance, eMode, vCut);
    vParts.resize(vCut.size());
    for (std::size_t k = 0; k < vCut.size(); ++k)
    {
        vParts[k] = *vCut[k];
        vParts[k].SetUVTile(vCut[k]->GetUVTile());
        delete vCut[k];
    }
}
} // namespace

bool CBranchNode::ApplyUvTiles(SLod& sLod, int nLodIndex)
{
    if (m_pUvCutData == nullptr || nLodIndex < 0)
    {
        return true;
    }
    SUvCutData& sData = *m_pUvCutData;
    SDisplacementRec sDisplacement;
    if (m_bDisplaced)
    {
        PrepareForDisplacement(sDisplacement, false, false);
    }
    const std::size_t uiLod = static_cast<std::size_t>(nLodIndex);
    if (uiLod >= sData.m_vCuts.size())
    {
        sData.m_vCuts.resize(uiLod + 1);
    }
    SUvCutData::SCut& sCut = sData.m_vCuts[uiLod];
    const Dravolith::EWindMode eMode = WindModeOf(m_pGenerator);
    CutIntoParts(sLod.m_cGeometry.m_cSkin, eMode, sCut.m_vSkins);
    CutIntoParts(sLod.m_cGeometry.m_cBlendSkin, eMode, sCut.m_vBlendSkins);
    const std::size_t uiParts = sCut.m_vSkins.size();

    sCut.m_vBlendMaterials.assign(sCut.m_vBlendSkins.size(), SUvAwareMaterial());
    sCut.m_vPartMaterials.clear();
    if (nLodIndex == 0)
    {
        if (!sData.m_bPatchwork)
        {
            sData.m_vTileMaterials.resize(uiParts, sData.m_sMaterial);
        }
        if (sData.m_vTileMaterials.size() < uiParts)
        {
            return false;
        }
        if (sData.m_bTipFirst && uiParts < sData.m_vTileMaterials.size())
        {
            sData.m_vTileMaterials.erase(sData.m_vTileMaterials.begin());
        }
        sCut.m_vPartMaterials.assign(sData.m_vTileMaterials.begin(),
                                     sData.m_vTileMaterials.begin() + static_cast<std::ptrdiff_t>(uiParts));
    }
    else
    {
        // A lower LOD's part shows the material of LOD 0's part on the same tile.
        sCut.m_vPartMaterials.reserve(uiParts);
        for (const CSkin& cPart : sCut.m_vSkins)
        {
            sCut.m_vPartMaterials.push_back(sData.m_bPatchwork ? GetUvTileMaterial(cPart.GetUVTile())
                                                               : sData.m_sMaterial);
        }
    }

    CNode* pParent = GetNodeParent();
    CNode* pWeldParent = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    OrlVec2 avecCorners[4];
    for (std::size_t i = 0; i < sCut.m_vBlendSkins.size(); ++i)
    {
        CSkin& cPart = sCut.m_vBlendSkins[i];
        if (pWeldParent == nullptr)
        {
            continue;
        }
        const SUvAwareMaterial sMaterial = pWeldParent->GetUvTileMaterial(cPart.GetUVTile());
        sCut.m_vBlendMaterials[i] = sMaterial;
        if (sMaterial.m_nUvAreaIndex != c_nNoArea &&
            dvkind::MaterialUvAreaCorners(GetModelHost(), sMaterial.m_nMaterialId, sMaterial.m_nUvAreaIndex,
                                          avecCorners))
        {
            cPart.ApplyUVArea(avecCorners);
        }
    }

    const OrlVec3 vecAxis = m_matStartOrientation * OrlVec3(0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < uiParts; ++i)
    {
        CSkin& cPart = sCut.m_vSkins[i];
        const SUvAwareMaterial& sMaterial = sCut.m_vPartMaterials[i];
        if (sMaterial.m_nUvAreaIndex != c_nNoArea &&
            dvkind::MaterialUvAreaCorners(GetModelHost(), sMaterial.m_nMaterialId, sMaterial.m_nUvAreaIndex,
                                          avecCorners))
        {
            cPart.ApplyUVArea(avecCorners);
        }
        if (!m_bDisplaced)
        {
            continue;
        }
        for (unsigned int v = 0; v < cPart.GetNumVertices(); ++v)
        {
            const CSkinVertexExtra& cExtra = cPart.GetExtras()[v];
            SDisplacementLocalRec sLocal;
            sLocal.m_vSpinePos = cExtra.m_vecSpinePosition;
            sLocal.m_fPercent = 1.0f;
            sLocal.m_fDistance = m_fSpineLength;
            // The vertex's fraction around its ring, which the paint lookup reads.
            sLocal.m_fUFraction = cExtra.m_afSurfaceValues[0];
            sLocal.m_fWeight = 1.0f;
            sLocal.m_bBelowWeld = false;
            sLocal.m_fWeldFraction = 1.0f;
            sLocal.m_vAxis = vecAxis;
            DisplaceVertexForUvArea(static_cast<std::uint32_t>(sMaterial.m_nMaterialId),
                                    cPart.GetVertices()[v], sDisplacement, sLocal);
        }
    }
    return true;
}

void CBranchNode::UvCutsFillTreeBuffers(int nBuffer, int nLod, int nSlot, int /*nUnused*/)
{
    SLod* pLod = GetLod(nLod);
    if (m_pUvCutData == nullptr || pLod == nullptr || pLod->m_bDead || m_pGenerator == nullptr || nLod < 0 ||
        static_cast<std::size_t>(nLod) >= m_pUvCutData->m_vCuts.size())
    {
        return;
    }
    SUvCutData::SCut& sCut = m_pUvCutData->m_vCuts[static_cast<std::size_t>(nLod)];
    const auto Contribute = [&](int nStage, CSkin& cPart, const SUvAwareMaterial& sMaterial)
    {
        cPart.SetProcessingValues(m_cSkinBox);
        GetHost()->ContributeSkinToBuffer(nStage, nBuffer, REC_MATERIALS_BRANCH, nLod, nSlot,
                                          static_cast<unsigned int>(sMaterial.m_nMaterialId), &cPart, 0, 0,
                                          0);
    };
    for (std::size_t i = 0; i < sCut.m_vSkins.size(); ++i)
    {
        Contribute(c_nStageSkin, sCut.m_vSkins[i],
                   i < sCut.m_vPartMaterials.size() ? sCut.m_vPartMaterials[i] : SUvAwareMaterial());
    }
    for (std::size_t i = 0; i < sCut.m_vBlendSkins.size(); ++i)
    {
        Contribute(c_nStageBlend, sCut.m_vBlendSkins[i],
                   i < sCut.m_vBlendMaterials.size() ? sCut.m_vBlendMaterials[i] : SUvAwareMaterial());
    }
}
