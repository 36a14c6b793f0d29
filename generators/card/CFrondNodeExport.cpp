// What a computed frond hands on: its skins to drawing and picking, one "Fronds" chunk per skin of the
// exported level to the compiled geometry (with the bones of its parent branch), and its level-0 skin to
// the collision pass (its drop).
#include "generators/card/CFrondNode.h"

#include "generators/kind/CollisionDrops.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/NodeExportChunk.h"

#include "generators/branch/CBranchNode.h"

#include "model/node/CNodeHost.h"

#include "geometry/CBone.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/CRandom.h"

#include <cstdint>
#include <vector>

namespace
{
// The render stage and part code of frond skins.
constexpr int c_nStageFrond = 6;
constexpr int c_nFrondPartCode = 2;
// The chunk's index within its node: the front skin, and the back skin of the back material.
constexpr int c_nFrontChunk = 0;
constexpr int c_nBackChunk = 1;

// Each vertex takes the bone whose stretch of the branch holds its row's percent on the branch, the
// frond's own bone before the first.
void AssignBranchBones(CSkin& cSkin, const std::vector<CBone>& vBones, std::uint32_t uiFallback)
{
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const CBone* pBone = CBranchNode::FindBoneForPercent(vBones, pExtras[i].m_afGeneratorValues[2]);
        pExtras[i].m_uiBoneID = pBone != nullptr ? pBone->m_uiID : uiFallback;
    }
}
} // namespace

void CFrondNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod0.m_cSkin);
}

void CFrondNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (SLod* pLod = dvkind::ShownLevel(*this, GetLod(nLod), bIncludeHidden))
    {
        vSkins.push_back(&pLod->m_cSkin);
        if (m_bHasBackSkin)
        {
            vSkins.push_back(&pLod->m_cBackSkin);
        }
    }
}

void CFrondNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a frond contributes on every fill it is
    // asked for; m_bBuffersFilled only records that it did.
    SLod* pLod = dvkind::UnculledBufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    dvkind::ContributeLevelSkin(*this, pLod->m_cSkin, c_nStageFrond, nBuffer, c_nFrondPartCode, nLod, nSlot,
                                static_cast<unsigned int>(m_nMaterialId));
    if (m_bHasBackSkin)
    {
        dvkind::ContributeLevelSkin(*this, pLod->m_cBackSkin, c_nStageFrond, nBuffer, c_nFrondPartCode, nLod,
                                    nSlot, static_cast<unsigned int>(m_nBackMaterialId));
    }
    m_bBuffersFilled = true;
}

void CFrondNode::GatherExportData(CTreeGeometry& cGeometry)
{
    if (!IsVisible(false))
    {
        return;
    }
    if (!dvkind::SelectedForExport(*this, cGeometry))
    {
        return;
    }
    SLod* pLod = GetLod(cGeometry.m_sOptions.GatherLod);
    if (pLod == nullptr)
    {
        return;
    }

    // Bones: the parent's at the frond's start, or per row along a parent branch that has bones.
    CNode* pParent = GetNodeParent();
    const std::uint32_t uiBone = dvkind::ParentStartBone(*this);
    // The skeleton is built once, on the branch's full-detail spine, and every level exports with it; a
    // lower level of the branch holds a copy of it only once the branch has gathered that level itself.
    std::vector<CBone> vBones;
    const auto* pBranch = dynamic_cast<const CBranchNode*>(pParent);
    if (pBranch != nullptr)
    {
        pBranch->GetBones(0, vBones);
    }
    CSkin* apSkins[2] = {&pLod->m_cSkin, &pLod->m_cBackSkin};
    for (CSkin* pSkin : apSkins)
    {
        if (vBones.empty())
        {
            pSkin->SetBoneID(uiBone);
        }
        else
        {
            AssignBranchBones(*pSkin, vBones, uiBone);
        }
    }

    if (pLod->m_bDead)
    {
        return;
    }
    STreeGeometryChunk sChunk = dvkind::NodeExportChunk(*this);
    sChunk.m_pParentNode = pParent;
    sChunk.m_eGeometryType = GEOMETRY_FRONDS;
    sChunk.m_nMeshId = m_nMeshId;
    sChunk.m_pLodRecord = pLod;
    if (pLod->m_cSkin.GetNumIndices() > 0)
    {
        sChunk.m_nSubIndex = c_nFrontChunk;
        sChunk.m_nMaterial = m_nMaterialId;
        sChunk.m_pSkin = &pLod->m_cSkin;
        cGeometry.AddChunk(sChunk);
    }
    if (m_bHasBackSkin && pLod->m_cBackSkin.GetNumIndices() > 0)
    {
        sChunk.m_nSubIndex = c_nBackChunk;
        sChunk.m_nMaterial = m_nBackMaterialId;
        sChunk.m_pSkin = &pLod->m_cBackSkin;
        cGeometry.AddChunk(sChunk);
    }
}

// --- Collision input -----------------------------------------------------------------------------------

void CFrondNode::TakeCollisionValues()
{
    m_sCollision.m_nStyle = RecordEnumeration(REC_COLLISION_STYLE);
    m_sCollision.m_fWeight = RecordFloat(REC_COLLISION_WEIGHT);
    m_sCollision.m_fPivotThreshold = RecordFloat(REC_COLLISION_PIVOT_THRESHOLD);
    m_sCollision.m_bRemoveDescendants = RecordBool(REC_COLLISION_REMOVE_DESCENDANTS);
}

void CFrondNode::PrepareForCollisions(CollisionBuckets& mapBuckets, bool /*bRestore*/)
{
    const int nStyle = m_sCollision.m_nStyle;
    CSkin& cSkin = m_sLod0.m_cSkin;
    if (dvkind::OutOfCollisions(*this, nStyle) || m_sLod0.m_bDead || cSkin.GetVertices() == nullptr ||
        cSkin.GetNumVertices() == 0)
    {
        return;
    }
    SDrop sDrop = dvkind::WholeSkinDrop(cSkin);
    sDrop.m_cBounds = IndexedBounds(sDrop.m_pVertices, cSkin.GetNumVertices(), sDrop.m_pIndices, 0,
                                    sDrop.m_uiNumIndices, false);
    CRandom cRandom(CollisionSeed(m_vecStartPosition, m_fAngleStartPercent));
    sDrop.m_fWeight = m_sCollision.m_fWeight * cRandom.GetNext();
    sDrop.m_fPivotDistance = LargestExtent(sDrop.m_cBounds) * m_sCollision.m_fPivotThreshold;
    dvkind::SetDropStyle(sDrop, nStyle);
    sDrop.m_pParent = GetNodeParent();
    sDrop.m_pNode = this;
    sDrop.m_bFrond = true;
    sDrop.m_fSphereThreshold = 0.1f;
    // The bucket of the frond's third ancestor up: the key above its grandparent.
    const CNode* pGrandparent = sDrop.m_pParent != nullptr ? sDrop.m_pParent->GetNodeParent() : nullptr;
    FileDrop(mapBuckets, pGrandparent != nullptr ? BucketKeyAbove(pGrandparent) : OrlVec3(0.0f, 0.0f, 0.0f),
             sDrop);
}

void CFrondNode::CollisionKill()
{
    m_sLod0.m_cSkin.ZeroForCollision();
    if (m_sCollision.m_bRemoveDescendants)
    {
        CNode::CollisionKill();
    }
}
