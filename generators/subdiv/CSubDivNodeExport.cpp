// What a computed sub-division node hands on: its two skins (written by its cage) to the generator's
// render buffers and to the drawn list, and to export one chunk per skin with triangles, with the bone ids
// of its vertices, and its bones.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/NodeExportChunk.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/CNodeHost.h"

#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"

namespace
{
// Render stages of the side and the cap skin.
constexpr int c_nStageSide = 3;
constexpr int c_nStageCap = 5;
// The draw flag that leaves the sub-division skins out of the drawn list.
constexpr unsigned int c_uiHideSubDivSkins = 1u << 20;
} // namespace

void CSubDivNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a node contributes on every fill it is
    // asked for; m_bBuffersFilled only records that it did.
    if (!ContributesToBuffers(nSlot, nSlotCount) || m_bCulled.load())
    {
        return;
    }
    m_cSkin.SetProcessingValues(m_cBox);
    GetHost()->ContributeSkinToBuffer(c_nStageSide, nBuffer, REC_MATERIALS_BRANCH, nLod, nSlot,
                                      static_cast<unsigned int>(m_nMaterialId), &m_cSkin, 0, 0, 0);
    m_cCapSkin.SetProcessingValues(m_cBox);
    GetHost()->ContributeSkinToBuffer(c_nStageCap, nBuffer, REC_MATERIALS_CAP, nLod, nSlot,
                                      static_cast<unsigned int>(m_nCapMaterialId), &m_cCapSkin, 0, 0, 0);
    m_bBuffersFilled = true;
}

void CSubDivNode::GetRenderedSkins(int /*nLod*/, std::vector<CSkin*>& vSkins, bool bForce)
{
    if (m_bCulled.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    if (!bForce && (IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden())))
    {
        return;
    }
    m_cSkin.SetProcessingValues(m_cBox);
    const CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && (pModel->GetDrawFlags() & c_uiHideSubDivSkins) != 0)
    {
        return;
    }
    vSkins.push_back(&m_cSkin);
    vSkins.push_back(&m_cCapSkin);
}

void CSubDivNode::AssignBoneIDs()
{
    std::uint32_t uiBone = dvkind::ParentStartBone(*this);
    if (m_vBones.empty())
    {
        m_cSkin.SetBoneID(uiBone);
    }
    else
    {
        // The cage keeps each vertex's percent along the spine in the third generator value.
        CSkinVertexExtra* pExtras = m_cSkin.GetExtras();
        for (unsigned int i = 0; i < m_cSkin.GetNumVertices(); ++i)
        {
            const float fPercent = pExtras[i].m_afGeneratorValues[2];
            const CBone* pBone =
                fPercent > 0.0f ? CBranchNode::FindBoneForPercent(m_vBones, fPercent) : nullptr;
            pExtras[i].m_uiBoneID = pBone != nullptr ? pBone->m_uiID : uiBone;
        }
        uiBone = m_vBones.back().m_uiID;
    }
    m_cCapSkin.SetBoneID(uiBone);
}

void CSubDivNode::GatherExportData(CTreeGeometry& cGeometry)
{
    if (!dvkind::GivesExportChunks(*this, cGeometry))
    {
        return;
    }
    STreeGeometryChunk sChunk = dvkind::NodeExportChunk(*this);
    AssignBoneIDs();
    if (m_cSkin.GetNumIndices() > 0)
    {
        sChunk.m_eGeometryType = GEOMETRY_SUBDIV_BRANCHES;
        sChunk.m_nMaterial = m_nMaterialId;
        sChunk.m_pSkin = &m_cSkin;
        cGeometry.AddChunk(sChunk);
    }
    if (m_cCapSkin.GetNumIndices() > 0)
    {
        sChunk.m_eGeometryType = GEOMETRY_CAPS;
        sChunk.m_nMaterial = m_nCapMaterialId;
        sChunk.m_pSkin = &m_cCapSkin;
        cGeometry.AddChunk(sChunk);
    }
    for (const CBone& cBone : m_vBones)
    {
        cGeometry.AddBone(&cBone, this);
    }
}
