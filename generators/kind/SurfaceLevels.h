#pragma once
// The levels of detail of the kinds that lay a mesh onto their parent's surface (the decal and the mesh
// detail), written once: how a level is built and when it leaves, and the mesh level their children hang
// on. Each kind hands its own level records, the points it shrinks into and the skins of a level.
//
// A kind's level record (TLod) holds m_cSkin (the main skin, built from the mesh level m_nMeshLod) and
// m_bDead; fnSkins(sLod) lists the skins of a level that move together, the main skin first.
//
// Threading: as the kinds' own members: a level is built on the worker that computes the node, after the
// node's parent.

#include "generators/kind/AnchoredSkins.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/node/CNode.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstddef>
#include <vector>

namespace dvkind
{
// Level nLod (pLod; null: nothing to do) of a surface node whose level 0 is sLod0. A node without a skin,
// or zeroed by collision (a null first normal), is dead at every level. Level 0 lives unless bHide or its
// parent's level 0 is dead; a lower level is built by fnBuild(*pLod) and lives unless bHide or the
// parent's level is dead. When level 1 leaves, level 0 shrinks into vecParentPoint (the parent leaves
// too) or vecStart.
template <class TLod, class FBuild, class FSkins>
void ComputeSurfaceLevel(CNode& cNode, TLod& sLod0, TLod* pLod, int nLod, bool bHide,
                         const OrlVec3& vecParentPoint, const OrlVec3& vecStart, FBuild&& fnBuild,
                         FSkins&& fnSkins)
{
    if (pLod == nullptr)
    {
        return;
    }
    CSkin& cSkin0 = sLod0.m_cSkin;
    if (IsEmptyOrKilled(cSkin0))
    {
        pLod->m_bDead = true;
        return;
    }
    CNode* pParent = cNode.GetNodeParent();
    if (nLod == 0)
    {
        pLod->m_bDead = bHide || (pParent != nullptr && pParent->IsLodDead(0));
        if (!pLod->m_bDead)
        {
            for (CSkin* pSkin : fnSkins(*pLod))
            {
                pSkin->CopyPosToLodData();
            }
        }
        return;
    }
    fnBuild(*pLod);
    const bool bParentDead = pParent != nullptr && pParent->IsLodDead(nLod);
    if (!bParentDead && !bHide)
    {
        pLod->m_bDead = false;
        for (CSkin* pSkin : fnSkins(*pLod))
        {
            pSkin->CopyPosToLodData();
        }
        return;
    }
    pLod->m_bDead = true;
    if (nLod == 1 && !sLod0.m_bDead && cSkin0.GetNumVertices() > 0)
    {
        const OrlVec3 vecPoint = bParentDead ? vecParentPoint : vecStart;
        for (CSkin* pSkin : fnSkins(sLod0))
        {
            CSkinVertex* pVertices = pSkin->GetVertices();
            for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
            {
                pVertices[i].m_vecLodPosition = vecPoint;
            }
        }
    }
}

// A surface node's level 0 (sLod0) as its ComputeSkin builds it, from its material nMaterial and mesh
// nMesh. The lower levels (vLower) are dropped first, and nothing more is done without a valid position.
// The size is the parent's share (REC_SCALE_PARENT) plus the absolute share (REC_SCALE_ABSOLUTE).
// Material 0, or a material without a mesh (0 or -1: message 67), gets the stand-in box pfnStandIn lays of
// that size, the level's other skins (fnSkins) emptied; no material of the season (-9: message 68) leaves
// the node without a valid position and its level dead; any other material's level is built by
// fnBuild(sLod0).
template <class TNode, class TLod, class FSkins, class FBuild>
void ComputeSurfaceSkin(TNode& cNode, TLod& sLod0, std::vector<TLod>& vLower, int nMaterial, int nMesh,
                        FSkins&& fnSkins, FBuild&& fnBuild,
                        void (*pfnStandIn)(CSkin&, float, const OrlVec3&, const OrlMatrix3&, OrlBox3&))
{
    cNode.m_bHasSkin.store(false);
    vLower.clear();
    if (!cNode.m_bValidPosition.load())
    {
        return;
    }
    cNode.m_fSize = cNode.RecordFloat(TNode::REC_SCALE_PARENT) * SurfaceSizeBase(cNode) +
                    cNode.RecordFloat(TNode::REC_SCALE_ABSOLUTE) * cNode.GetEffectiveSizeScalar();
    bool bBox = nMaterial == 0;
    if (!bBox && nMaterial != -9 && (nMesh == 0 || nMesh == -1))
    {
        cNode.ReportNewMessage(static_cast<EMessage>(67));
        bBox = true;
    }
    if (!bBox && nMaterial == -9)
    {
        cNode.m_bValidPosition.store(false);
        TNode::Clear(sLod0);
        cNode.ReportNewMessage(static_cast<EMessage>(68));
        sLod0.m_bDead = true;
        return;
    }
    if (bBox)
    {
        OrlBox3 cExtents;
        const auto apSkins = fnSkins(sLod0);
        for (std::size_t i = 1; i < apSkins.size(); ++i)
        {
            apSkins[i]->Clear();
        }
        pfnStandIn(sLod0.m_cSkin, cNode.m_fSize, cNode.m_vecStartPosition, cNode.m_matStartOrientation,
                   cExtents);
        cNode.SetExtents(cExtents);
    }
    else
    {
        fnBuild(sLod0);
    }
    cNode.m_bHasSkin.store(true);
    sLod0.m_bDead = false;
}

// The mesh level that a surface node's children hang on: the level sLod0's skin was built from, of the
// mesh fnMesh() answers; null (fnMesh not asked) while the node has no mesh (nMeshId -3), no valid position
// or no skin.
template <class TLod, class FMesh>
const SMeshInfo::SLod* SurfaceAnchorLevel(const CNode& cNode, int nMeshId, const TLod& sLod0, FMesh&& fnMesh)
{
    return nMeshId != -3 && cNode.m_bValidPosition.load() && sLod0.m_cSkin.GetNumVertices() > 0
               ? SurfaceMeshLevel(fnMesh(), sLod0.m_nMeshLod)
               : nullptr;
}

// The vertex frames (and the children's extras) of level pLod's main skin, as DrawSurfaceExtras draws
// them; a missing level draws no frames.
template <class TLod>
void DrawSurfaceLevelExtras(CNode& cNode, TLod* pLod, bool bChildren, int nLod, EHintFlags eHints,
                            const OrlCameraDescription* pCamera)
{
    DrawSurfaceExtras(cNode, pLod != nullptr ? &pLod->m_cSkin : nullptr, bChildren, nLod, eHints, pCamera);
}

// The export chunk of level pLod's main skin with material nMaterial, as GatherSurfaceChunk gathers it; a
// missing or dead level gives none.
template <class TLod>
void GatherSurfaceLevel(CNode& cNode, CTreeGeometry& cGeometry, TLod* pLod, int nMaterial)
{
    GatherSurfaceChunk(cNode, cGeometry, pLod != nullptr && !pLod->m_bDead ? &pLod->m_cSkin : nullptr,
                       nMaterial);
}

// Children's locations on the anchors of the mesh level the node's children hang on (SurfaceAnchorLevel);
// none while there is no such level.
template <class TLod, class FMesh>
void FillSurfaceAnchorLocations(CNode& cNode, int nMeshId, const TLod& sLod0, FMesh&& fnMesh,
                                std::vector<SLocation>& vLocations, CGenerator* pChild, unsigned int uiSeed,
                                float fFirst, float fLast, int nGroup)
{
    const SMeshInfo::SLod* pLevel = SurfaceAnchorLevel(cNode, nMeshId, sLod0, fnMesh);
    if (pLevel != nullptr)
    {
        FillAnchorLocations(cNode, *pLevel, vLocations, pChild, uiSeed, fFirst, fLast, nGroup);
    }
}

// A surface node's ComputeAnchorPoint: false for a node that is not valid; anchor -1 is the parent's
// point (false without a parent); any other anchor is AnchorFrame's on the level the children hang on,
// in the node's frame matFrame (false without that level).
template <class TNode, class TLod, class FMesh>
bool SurfaceAnchorPoint(TNode& cNode, int nMeshId, const TLod& sLod0, FMesh&& fnMesh,
                        const OrlMatrix3& matFrame, float fPercent, float fAnglePercent, int nAnchorIndex,
                        OrlVec3& vecPosition, OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame,
                        float& fStartDistance, float& fRadiusLimit, CNode::SWeldHints* pHints,
                        unsigned int uiSeedId, CGenerator* pChildGenerator, bool bFlag)
{
    if (!cNode.IsValid(false))
    {
        return false;
    }
    if (nAnchorIndex == -1)
    {
        return dvkind::ParentAnchorPoint(cNode, fPercent, fAnglePercent, vecPosition, matOrientation,
                                         matAttachmentFrame, fStartDistance, fRadiusLimit, pHints, uiSeedId,
                                         pChildGenerator, bFlag);
    }
    const SMeshInfo::SLod* pLevel = SurfaceAnchorLevel(cNode, nMeshId, sLod0, fnMesh);
    return pLevel != nullptr &&
           AnchorFrame(cNode, sLod0.m_cSkin, *pLevel, nAnchorIndex, fAnglePercent, matFrame, pChildGenerator,
                       vecPosition, matOrientation, matAttachmentFrame, fStartDistance, fRadiusLimit);
}
} // namespace dvkind
