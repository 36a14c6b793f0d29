// What a computed leaf hands on: its level skins to drawing (facing leaves and meshes in the render stages
// of their wind group) and to the compiled geometry, and its instance to world building.
#include "generators/leaf/CLeafNode.h"

#include "generators/kind/InstanceData.h"
#include "generators/kind/KindLevels.h"

#include "model/node/CNodeHost.h"

#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include <cstdint>

void CLeafNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (!dvkind::ShowsSkins(*this, bIncludeHidden))
    {
        return;
    }
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= m_vLods.size())
    {
        return;
    }
    SLod& sLod = m_vLods[static_cast<std::size_t>(nLod)];
    if (sLod.m_pSkin != nullptr && !sLod.m_bDropped)
    {
        vSkins.push_back(sLod.m_pSkin.get());
    }
}

void CLeafNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a leaf contributes on every fill it is
    // asked for; m_bBuffersFilled only records that it did.
    if (m_bCulled.load() || !ContributesToBuffers(nSlot, nSlotCount) || m_vLods.empty())
    {
        return;
    }
    SLod& sLod = m_vLods[0];
    if (sLod.m_pSkin == nullptr || sLod.m_bDropped)
    {
        return;
    }
    const bool bFirstGroup = RecordEnumeration(REC_WIND_GROUP) == 0;
    const int nStage = bFirstGroup ? (m_bFacing ? c_nStageFacingFirst : c_nStageMeshFirst)
                                   : (m_bFacing ? c_nStageFacingSecond : c_nStageMeshSecond);
    sLod.m_pSkin->SetProcessingValues(GetExtents());
    GetHost()->ContributeSkinToBuffer(
        nStage, nBuffer, 20, nLod, nSlot,
        static_cast<unsigned int>(m_acOffsetProperties[REC_TYPE].GetAsMaterial(m_vEdits)), sLod.m_pSkin.get(),
        0, 0, 0);
    m_bBuffersFilled = true;
}

void CLeafNode::GatherExportData(CTreeGeometry& cGeometry)
{
    if (!dvkind::SelectedForExport(*this, cGeometry))
    {
        return;
    }
    const int nLod = cGeometry.m_sOptions.GatherLod;
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= m_vLods.size() || !IsVisible(false))
    {
        return;
    }
    SLod& sLod = m_vLods[static_cast<std::size_t>(nLod)];
    if (sLod.m_bDropped || sLod.m_pSkin == nullptr || sLod.m_pSkin->GetNumVertices() == 0)
    {
        return;
    }
    CSkin& cSkin = *sLod.m_pSkin;
    STreeGeometryChunk sChunk;
    dvkind::SetChunkOwners(sChunk, *this);
    sChunk.m_eGeometryType = m_bFacing ? c_nFacingChunk : c_nMeshChunk;
    sChunk.m_bWindLeaf2 = RecordEnumeration(REC_WIND_GROUP) == 1;
    sChunk.m_nMaterial = m_acOffsetProperties[REC_TYPE].GetAsMaterial(m_vEdits);
    sChunk.m_pSkin = &cSkin;
    sChunk.m_fUnwrapValue = RecordFloat(REC_LIGHTMAP_WEIGHT);
    sChunk.m_nMeshId = GetMeshId();
    sChunk.m_vecLeafPosition = m_vecPosition;
    sChunk.m_vecLeafRotation = m_vecAxisAngle;
    sChunk.m_fLeafScale = m_fWidth;
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        pVertices[i].m_vecAnchor = m_vecPosition;
    }
    // A leaf has no bone of its own: it moves with the bone of its nearest ancestor that has bones.
    cSkin.SetBoneID(static_cast<std::uint32_t>(
        GetBoneIDForPercent(m_fAbsoluteStartPercent, static_cast<int>(m_uiSeedId))));
    cGeometry.AddChunk(sChunk);
}

void CLeafNode::GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances)
{
    OrlVec4 vecSphere(0.0f, 0.0f, 0.0f, 0.0f);
    if (const CSkin* pSkin = LodSkin(0))
    {
        pSkin->ComputeCollisionInfo(vecSphere);
    }
    const SWorldBuildingData sData = dvkind::InstanceAt(OrlVec3(vecSphere.x, vecSphere.y, vecSphere.z),
                                                        vecSphere.w, m_matStartOrientation);
    const int nMaterial = m_acOffsetProperties[REC_TYPE].GetAsMaterial(m_vEdits);
    const std::string strName = dvkind::InstanceName(*this, nMaterial);
    mapInstances[strName].push_back(sData);
}
