// The branch node's LOD records and the queries the model and the render buffers ask of them. Every
// query takes any LOD index: one the node holds no record for answers as a dead, empty LOD.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/EditSkins.h"

#include "model/node/CNodeHost.h"

// Holds the branch's geometry records by LOD index: LOD 0 lives in a member, the lower ones in an
// array shifted by one. PrepareForLods drops the old array and sizes a new one, so
// PrepareForLods(4) makes three records and GetLod(3) returns m_pLods[2]. Queries that take an
// index and read a record go through GetLod and handle its null. Pointers into the lower records
// end with the next PrepareForLods or ClearBranchData. A stitch is bracketed by
// PrepareToBeStitched and, on failure, RecoverFromBadStitch.
void CBranchNode::PrepareForLods(int nCount)
{
    m_pLods.reset();
    m_nNumLowerLods = 0;
    if (nCount > 1)
    {
        m_pLods = std::make_unique<SLod[]>(static_cast<std::size_t>(nCount - 1));
        m_nNumLowerLods = nCount - 1;
    }
    m_cLod0.m_bDead = false;
}

CBranchNode::SLod* CBranchNode::GetLod(int nLod)
{
    if (nLod == 0)
    {
        return &m_cLod0;
    }
    if (nLod < 0 || nLod > m_nNumLowerLods || m_pLods == nullptr)
    {
        return nullptr;
    }
    return &m_pLods[static_cast<std::size_t>(nLod - 1)];
}

const CBranchNode::SLod* CBranchNode::GetLod(int nLod) const
{
    return const_cast<CBranchNode*>(this)->GetLod(nLod);
}

bool CBranchNode::IsLodDead(int nLod)
{
    const SLod* pLod = GetLod(nLod);
    return pLod == nullptr || pLod->m_bDead;
}

void CBranchNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    // Pruned and deleted nodes give nothing even with bIncludeHidden, which lifts only the hidden
    // test below.
    if (m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    const bool bGeneratorHidden = m_pGenerator != nullptr && GetHost()->IsHidden();
    if ((IsHidden() || bGeneratorHidden) && !bIncludeHidden)
    {
        return;
    }
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    // UV cut tiles replace the branch skin: a LOD without cuts adds nothing rather than falling
    // back to the uncut skin.
    if (m_pUvCutData != nullptr)
    {
        if (static_cast<std::size_t>(nLod) < m_pUvCutData->m_vCuts.size())
        {
            for (CSkin& cTileSkin : m_pUvCutData->m_vCuts[static_cast<std::size_t>(nLod)].m_vSkins)
            {
                if (cTileSkin.GetNumIndices() != 0)
                {
                    vSkins.push_back(&cTileSkin);
                }
            }
        }
        return;
    }
    CSkin* pSkin = &pLod->m_cGeometry.m_cSkin;
    if (m_bSubDivision)
    {
        pSkin = GetSubDivSkin(nLod);
    }
    if (pSkin != nullptr && pSkin->GetNumVertices() != 0)
    {
        vSkins.push_back(pSkin);
    }
}

void CBranchNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_cLod0.m_cGeometry.m_cSkin);
}

bool CBranchNode::CanBeVertexEdited() const
{
    return !RecordBool(REC_DECORATOR_ENABLED);
}

int CBranchNode::GetNumEditSkins()
{
    return 2;
}

std::string CBranchNode::GetEditSkinName(int nIndex)
{
    return dvkind::EditSkinName({"Branch", "Blend"}, nIndex);
}

CSkin* CBranchNode::GetEditSkin(int nIndex, int nLod)
{
    SLod* pLod = GetLod(nLod);
    return dvkind::LevelEditSkin(pLod != nullptr ? &pLod->m_cGeometry : nullptr,
                                 {&SGeometry::m_cSkin, &SGeometry::m_cBlendSkin}, nIndex);
}

CSkin* CBranchNode::GetPaintSkin(int nLod)
{
    return nLod == 0 ? &m_cLod0.m_cGeometry.m_cSkin : nullptr;
}

void CBranchNode::GetStitchSkin(int nLod, CSkin*& pBackup, CSkin*& pSkin)
{
    // The backup is the LOD 0 copy whatever nLod is; pSkin keeps the caller's value when there is
    // no record.
    pBackup = &m_cPreStitchSkin;
    if (SLod* pLod = GetLod(nLod))
    {
        pSkin = &pLod->m_cGeometry.m_cSkin;
    }
}

void CBranchNode::PrepareToBeStitched()
{
    m_cPreStitchSkin = m_cLod0.m_cGeometry.m_cSkin;
}

void CBranchNode::RecoverFromBadStitch()
{
    // Needs an earlier PrepareToBeStitched, or LOD 0 is overwritten with whatever the backup last
    // held.
    m_cLod0.m_cGeometry.m_cSkin = m_cPreStitchSkin;
}

void CBranchNode::ClearBranchData()
{
    // Array and count go together, since GetLod checks its index against the count.
    m_pLods.reset();
    m_nNumLowerLods = 0;
    m_cLod0.m_cGeometry.m_vSamples.clear();
    m_cLod0.m_cGeometry.m_cSkin.Clear();
    m_cLod0.m_cGeometry.m_cBlendSkin.Clear();
    if (m_pSubDData != nullptr)
    {
        m_pSubDData->m_cSubDivSkin.Clear();
    }
}

void CBranchNode::CleanUpFrameMemory()
{
    m_vSpine.clear();
}

int CBranchNode::GetNumExtensionSpots()
{
    // Without extension spines the answer is one spot, not zero.
    return m_cLod0.m_pExtensionSpines == nullptr ? 1 : m_nNumExtensionSpots;
}
