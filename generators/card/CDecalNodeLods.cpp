// A decal's levels of detail (each built from its own mesh level and projected anew; a decal that leaves
// at level 1 shrinks into its start point there), what it hands to the render buffers, the drawing of its
// vertex frames and the export, and the children it carries on its mesh's anchors.
#include "generators/card/CDecalNode.h"

#include "generators/kind/KindLevels.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/node/CNodeHost.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include <cstdint>

namespace
{
// The render stage and the buffers' part code of decal skins.
constexpr int c_nStageDecal = 0;
constexpr int c_nDecalPartCode = 9;
} // namespace

void CDecalNode::PrepareForLods(int nCount)
{
    dvkind::PrepareLevels(m_sLod, m_vLowerLods, nCount);
}

void CDecalNode::ComputeLodSkin(int nLod, float fLodValue, bool bHide, const OrlVec3& /*vecCentre*/,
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
        }
        return;
    }
    ComputeMesh(*pLod, nLod, fLodValue);
    const bool bParentDead = pParent != nullptr && pParent->IsLodDead(nLod);
    if (!bParentDead && !bHide)
    {
        pLod->m_bDead = false;
        pLod->m_cSkin.CopyPosToLodData();
        return;
    }
    pLod->m_bDead = true;
    if (nLod == 1 && !m_sLod.m_bDead && cSkin0.GetNumVertices() > 0)
    {
        // Fading out, level 0 shrinks into the start point (the parent's, when the parent leaves too).
        const OrlVec3 vecPoint = bParentDead ? m_vecUnsnappedPos : m_vecStartPosition;
        CSkinVertex* pVertices = cSkin0.GetVertices();
        for (unsigned int i = 0; i < cSkin0.GetNumVertices(); ++i)
        {
            pVertices[i].m_vecLodPosition = vecPoint;
        }
    }
}

void CDecalNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod.m_cSkin);
}

void CDecalNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    SLod* pLod = dvkind::ShownLevel(*this, GetLod(nLod), bIncludeHidden);
    if (pLod == nullptr)
    {
        return;
    }
    vSkins.push_back(&pLod->m_cSkin);
}

void CDecalNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a decal contributes on every fill it
    // is asked for; m_bBuffersFilled only records that it did.
    SLod* pLod = dvkind::BufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    dvkind::ContributeLevelSkin(*this, pLod->m_cSkin, c_nStageDecal, nBuffer, c_nDecalPartCode, nLod, nSlot,
                                static_cast<unsigned int>(m_nMaterial));
    m_bBuffersFilled = true;
}

void CDecalNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                         const OrlCameraDescription* pCamera)
{
    SLod* pLod = GetLod(nLod);
    dvkind::DrawSurfaceExtras(*this, pLod != nullptr ? &pLod->m_cSkin : nullptr, bChildren, nLod, eHints,
                              pCamera);
}

void CDecalNode::GatherExportData(CTreeGeometry& cGeometry)
{
    SLod* pLod = GetLod(cGeometry.m_sOptions.GatherLod);
    dvkind::GatherSurfaceChunk(*this, cGeometry, pLod != nullptr && !pLod->m_bDead ? &pLod->m_cSkin : nullptr,
                               m_nMaterial);
}

// --- Children on the mesh's anchors ----------------------------------------------------------------------

void CDecalNode::FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator,
                                    unsigned int uiSeed, float fFirst, float fLast, int nGroup)
{
    const SMeshInfo::SLod* pLevel =
        m_nMesh != -3 && m_bValidPosition.load() && m_sLod.m_cSkin.GetNumVertices() > 0
            ? dvkind::SurfaceMeshLevel(Mesh(), m_sLod.m_nMeshLod)
            : nullptr;
    if (pLevel != nullptr)
    {
        dvkind::FillAnchorLocations(*this, *pLevel, vLocations, pGenerator, uiSeed, fFirst, fLast, nGroup);
    }
}

bool CDecalNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,
                                    OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                    OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                    float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                                    CGenerator* pChildGenerator, bool bFlag)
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
        m_nMesh != -3 && m_bValidPosition.load() && m_sLod.m_cSkin.GetNumVertices() > 0
            ? dvkind::SurfaceMeshLevel(Mesh(), m_sLod.m_nMeshLod)
            : nullptr;
    return pLevel != nullptr &&
           dvkind::AnchorFrame(*this, m_sLod.m_cSkin, *pLevel, nAnchorIndex, fAnglePercent,
                               m_matStartOrientation, pChildGenerator, vecPosition, matOrientation,
                               matAttachmentFrame, fStartDistance, fRadiusLimit);
}
