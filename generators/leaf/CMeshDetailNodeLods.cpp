// A mesh detail's levels of detail (each built from its own mesh level and attached anew; a detail that
// leaves at level 1 shrinks into its attachment point there), what it hands to the render buffers (the
// main skin in its stage, the strip skin opaque), the drawing of its vertex frames and the export (the
// main skin only), and the children it carries on its mesh's anchors.
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/KindLevels.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/node/CNodeHost.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include <cstdint>

namespace
{
// The buffers' part code of mesh-detail skins.
constexpr int c_nMeshDetailPartCode = 11;
} // namespace

void CMeshDetailNode::PrepareForLods(int nCount)
{
    dvkind::PrepareLevels(m_sLod, m_vLowerLods, nCount);
}

void CMeshDetailNode::ComputeLodSkin(int nLod, float fLodValue, bool bHide, const OrlVec3& /*vecCentre*/,
                                     float /*fSizeA*/, float /*fSizeB*/, bool /*bFlag*/)
{
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    CSkin& cSkin0 = m_sLod.m_cSkin;
    if (cSkin0.GetNumVertices() == 0)
    {
        pLod->m_bDead = true;
        return;
    }
    const OrlVec3& vecNormal = cSkin0.GetVertices()[0].m_vecNormal;
    if (vecNormal.x == 0.0f && vecNormal.y == 0.0f && vecNormal.z == 0.0f)
    {
        // Zeroed by collision.
        pLod->m_bDead = true;
        return;
    }
    CNode* pParent = GetNodeParent();
    if (nLod == 0)
    {
        pLod->m_bDead = bHide || (pParent != nullptr && pParent->IsLodDead(0));
        if (!pLod->m_bDead)
        {
            cSkin0.CopyPosToLodData();
            m_sLod.m_cStripSkin.CopyPosToLodData();
        }
        return;
    }
    ComputeMesh(*pLod, nLod, fLodValue);
    const bool bParentDead = pParent != nullptr && pParent->IsLodDead(nLod);
    if (!bParentDead && !bHide)
    {
        pLod->m_bDead = false;
        pLod->m_cSkin.CopyPosToLodData();
        pLod->m_cStripSkin.CopyPosToLodData();
        return;
    }
    pLod->m_bDead = true;
    if (nLod == 1 && !m_sLod.m_bDead && cSkin0.GetNumVertices() > 0)
    {
        // Fading out, level 0 shrinks into its attachment point (the start point on the parent, when the
        // parent leaves too).
        const OrlVec3 vecPoint = bParentDead ? m_vecUnprojectedPos : m_vecStartPosition;
        for (CSkin* pSkin : {&cSkin0, &m_sLod.m_cStripSkin})
        {
            CSkinVertex* pVertices = pSkin->GetVertices();
            for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
            {
                pVertices[i].m_vecLodPosition = vecPoint;
            }
        }
    }
}

void CMeshDetailNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod.m_cSkin);
}

void CMeshDetailNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    SLod* pLod = dvkind::ShownLevel(*this, GetLod(nLod), bIncludeHidden);
    if (pLod == nullptr)
    {
        return;
    }
    vSkins.push_back(&pLod->m_cSkin);
}

void CMeshDetailNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a detail contributes on every fill it
    // is asked for; m_bBuffersFilled only records that it did.
    SLod* pLod = dvkind::BufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    dvkind::ContributeLevelSkin(*this, pLod->m_cSkin, m_eSkinRenderStage, nBuffer, c_nMeshDetailPartCode,
                                nLod, nSlot, static_cast<unsigned int>(m_nMaterialId));
    if (pLod->m_cStripSkin.GetNumVertices() > 0)
    {
        dvkind::ContributeLevelSkin(*this, pLod->m_cStripSkin, m_eStripRenderStage, nBuffer,
                                    c_nMeshDetailPartCode, nLod, nSlot,
                                    static_cast<unsigned int>(m_nMaterialId));
    }
    m_bBuffersFilled = true;
}

void CMeshDetailNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                              const OrlCameraDescription* pCamera)
{
    SLod* pLod = GetLod(nLod);
    dvkind::DrawSurfaceExtras(*this, pLod != nullptr ? &pLod->m_cSkin : nullptr, bChildren, nLod, eHints,
                              pCamera);
}

void CMeshDetailNode::GatherExportData(CTreeGeometry& cGeometry)
{
    SLod* pLod = GetLod(cGeometry.m_sOptions.GatherLod);
    dvkind::GatherSurfaceChunk(*this, cGeometry, pLod != nullptr && !pLod->m_bDead ? &pLod->m_cSkin : nullptr,
                               m_nMaterialId);
}

// --- Children on the mesh's anchors ----------------------------------------------------------------------

void CMeshDetailNode::FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator,
                                         unsigned int uiSeed, float fFirst, float fLast, int nGroup)
{
    const SMeshInfo::SLod* pLevel =
        m_nMeshId != -3 && m_bValidPosition.load() && m_sLod.m_cSkin.GetNumVertices() > 0
            ? dvkind::SurfaceMeshLevel(Mesh(), m_sLod.m_nMeshLod)
            : nullptr;
    if (pLevel != nullptr)
    {
        dvkind::FillAnchorLocations(*this, *pLevel, vLocations, pGenerator, uiSeed, fFirst, fLast, nGroup);
    }
}

bool CMeshDetailNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,
                                         OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                         OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                         float& fRadiusLimit, CNode::SWeldHints* pHints,
                                         unsigned int uiSeedId, CGenerator* pChildGenerator, bool bFlag)
{
    if (!IsValid(false))
    {
        return false;
    }
    if (nAnchorIndex == -1)
    {
        CNode* pParent = GetNodeParent();
        return pParent != nullptr &&
               pParent->ComputeAnchorPoint(fPercent, fAnglePercent, nAnchorIndex, vecPosition, matOrientation,
                                           matAttachmentFrame, fStartDistance, fRadiusLimit, pHints, uiSeedId,
                                           pChildGenerator, bFlag);
    }
    const SMeshInfo::SLod* pLevel =
        m_nMeshId != -3 && m_bValidPosition.load() && m_sLod.m_cSkin.GetNumVertices() > 0
            ? dvkind::SurfaceMeshLevel(Mesh(), m_sLod.m_nMeshLod)
            : nullptr;
    return pLevel != nullptr &&
           dvkind::AnchorFrame(*this, m_sLod.m_cSkin, *pLevel, nAnchorIndex, fAnglePercent,
                               m_matStartOrientation, pChildGenerator, vecPosition, matOrientation,
                               matAttachmentFrame, fStartDistance, fRadiusLimit);
}
