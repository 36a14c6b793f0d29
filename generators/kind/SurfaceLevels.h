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

#include "generators/kind/KindVectors.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/node/CNode.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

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
} // namespace dvkind
