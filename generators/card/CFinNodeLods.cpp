// The fin's lower levels of detail (a coarser mesh level, or dead: the level above then shrinks into the
// fin's anchor in its LOD positions), and what a computed fin hands on: its skins to drawing and the
// compiled geometry, its instance to world building, and its level-0 skin to the collision pass (its drop).
#include "generators/card/CFinNode.h"

#include "generators/kind/CollisionDrops.h"
#include "generators/kind/InstanceData.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/SkinExportChunk.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/CRandom.h"

#include <algorithm>

namespace
{
// The render stage and part code of fin skins.
constexpr int c_nStageFin = 6;
constexpr int c_nFinPartCode = 3;
// The geometry type of fin chunks: the frond type.
constexpr int c_nFinChunk = 3;

using dvkind::IsEmptyOrKilled;
} // namespace

void CFinNode::PrepareForLods(int nCount)
{
    dvkind::PrepareLevels(m_sLod0, m_vLowerLods, nCount);
}

void CFinNode::ComputeLodSkin(int nLod, float fLodFraction, bool bDrop, const OrlVec3& /*vecValue*/,
                              float /*fFirst*/, float /*fSecond*/, bool /*bFlag*/)
{
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    if (IsEmptyOrKilled(m_sLod0.m_cSkin) || !m_bValidPosition.load())
    {
        pLod->m_bDead = true;
        Clear(*pLod);
        return;
    }
    if (nLod != 0)
    {
        bool bDropped = false;
        bool bHidden = false;
        ComputeFin(m_nMeshId, *pLod, nLod, fLodFraction, GetSeasonPercent(bDropped, bHidden));
    }
    CNode* pParent = GetNodeParent();
    if (bDrop || (pParent != nullptr && pParent->IsLodDead(nLod)))
    {
        pLod->m_bDead = true;
        SLod* pAbove = nLod >= 1 ? GetLod(nLod - 1) : nullptr;
        if (pAbove != nullptr && !pAbove->m_bDead && pAbove->m_cSkin.GetNumVertices() > 0)
        {
            CSkinVertex* pVertices = pAbove->m_cSkin.GetVertices();
            for (unsigned int i = 0; i < pAbove->m_cSkin.GetNumVertices(); ++i)
            {
                pVertices[i].m_vecLodPosition = m_vecStartCopy;
            }
        }
        return;
    }
    pLod->m_bDead = false;
    CSkinVertex* pVertices = pLod->m_cSkin.GetVertices();
    for (unsigned int i = 0; i < pLod->m_cSkin.GetNumVertices(); ++i)
    {
        pVertices[i].m_vecLodPosition = pVertices[i].m_vecPosition;
    }
}

void CFinNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod0.m_cSkin);
}

void CFinNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (SLod* pLod = dvkind::ShownLevel(*this, GetLod(nLod), bIncludeHidden))
    {
        vSkins.push_back(&pLod->m_cSkin);
    }
}

void CFinNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a fin contributes on every fill it is
    // asked for; m_bBuffersFilled only records that it did.
    SLod* pLod = dvkind::UnculledBufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    dvkind::ContributeLevelSkin(*this, pLod->m_cSkin, c_nStageFin, nBuffer, c_nFinPartCode, nLod, nSlot,
                                static_cast<unsigned int>(m_nMaterialId));
    m_bBuffersFilled = true;
}

void CFinNode::GatherExportData(CTreeGeometry& cGeometry)
{
    SLod* pLod = dvkind::GatheredLevel(*this, cGeometry, GetLod(cGeometry.m_sOptions.GatherLod));
    if (pLod == nullptr)
    {
        return;
    }
    CSkin& cSkin = pLod->m_cSkin;
    if (cSkin.GetNumIndices() == 0 || cSkin.GetNumVertices() == 0)
    {
        return;
    }
    const STreeGeometryChunk sChunk = dvkind::SkinExportChunk(*this, c_nFinChunk, cSkin, pLod);
    // A fin has no bone of its own: it moves with the bone of its nearest ancestor that has bones.
    cSkin.SetBoneID(static_cast<std::uint32_t>(GetBoneIDForPercent(0.0f, 0)));
    cGeometry.AddChunk(sChunk);
}

void CFinNode::GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances)
{
    // A fin's instance sits at the origin with scale 1: only its frame is exported.
    const int nMaterial = m_acOffsetProperties[REC_TYPE].GetAsMaterial(m_vEdits);
    mapInstances[dvkind::InstanceName(*this, nMaterial)].push_back(
        dvkind::InstanceAt(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f, m_matStartOrientation));
}

void CFinNode::CollisionKill()
{
    m_sLod0.m_cSkin.ZeroForCollision();
    CNode::CollisionKill();
}

bool CFinNode::CanBeKnockedOutByCollision()
{
    const int nStyle = RecordEnumeration(REC_COLLISION_STYLE);
    return nStyle == 0 || nStyle == 1;
}

void CFinNode::PrepareForCollisions(CollisionBuckets& mapBuckets, bool /*bRestore*/)
{
    const int nStyle = RecordEnumeration(REC_COLLISION_STYLE);
    CSkin& cSkin = m_sLod0.m_cSkin;
    if (dvkind::OutOfCollisions(*this, nStyle) || cSkin.GetVertices() == nullptr)
    {
        return;
    }
    SDrop sDrop = dvkind::WholeSkinDrop(cSkin);
    // A fin of "Knock out others only" is protected in the pass as well as from the rebuild before it.
    dvkind::SetDropStyle(sDrop, nStyle);
    CRandom cRandom(CollisionSeed(m_vecStartPosition, m_fAngleStartPercent));
    sDrop.m_fWeight = cRandom.GetNext() * RecordFloat(REC_COLLISION_WEIGHT);
    sDrop.m_cBounds = IndexedBounds(sDrop.m_pVertices, cSkin.GetNumVertices(), sDrop.m_pIndices, 0,
                                    sDrop.m_uiNumIndices, true);
    sDrop.m_fPivotDistance = LargestExtent(sDrop.m_cBounds) * RecordFloat(REC_COLLISION_PIVOT_THRESHOLD);
    sDrop.m_pParent = GetNodeParent();
    sDrop.m_pNode = this;
    sDrop.m_bIgnoreParent = true;
    FileDrop(mapBuckets, BucketKeyAbove(GetNodeParent()), sDrop);
}
