// A cap's geometry for the compiled geometry: the lip as a branch chunk and the cap skin as a cap chunk,
// both moving with the parent's bone at the cap's place.
#include "generators/mesh/CCapNode.h"

#include "generators/kind/KindLevels.h"

#include "model/node/CNodeHost.h"

#include "geometry/CTreeGeometry.h"

#include <cstdint>

void CCapNode::GatherExportData(CTreeGeometry& cGeometry)
{
    if (!dvkind::GivesExportChunks(*this, cGeometry))
    {
        return;
    }
    const std::uint32_t uiBone = static_cast<std::uint32_t>(GetBoneIDForPercent(0.0f, 0));
    SLod* pLod = GetLod(cGeometry.m_sOptions.GatherLod);
    if (pLod == nullptr || pLod->m_bDead)
    {
        return;
    }
    STreeGeometryChunk sChunk;
    sChunk.m_pNode = this;
    sChunk.m_pParentNode = GetNodeParent();
    sChunk.m_pGenerator = m_pGenerator;
    sChunk.m_pLodRecord = pLod;
    // The whole lip; its seam pieces serve drawing only.
    if (pLod->m_cBranchSkin.GetNumVertices() > 0)
    {
        sChunk.m_eGeometryType = GEOMETRY_BRANCHES;
        sChunk.m_nSubIndex = 0;
        sChunk.m_nMaterial = m_nBranchMaterialId;
        sChunk.m_pSkin = &pLod->m_cBranchSkin;
        sChunk.m_fUnwrapValue = RecordFloat(REC_LIGHTMAP_BRANCH_WEIGHT);
        pLod->m_cBranchSkin.SetBoneID(uiBone);
        cGeometry.AddChunk(sChunk);
    }
    if (pLod->m_cCapSkin.GetNumVertices() > 0)
    {
        sChunk.m_eGeometryType = GEOMETRY_CAPS;
        sChunk.m_nSubIndex = 1;
        sChunk.m_nMaterial = m_nCapMaterialId;
        sChunk.m_pSkin = &pLod->m_cCapSkin;
        sChunk.m_fUnwrapValue = RecordFloat(REC_LIGHTMAP_CAP_WEIGHT);
        pLod->m_cCapSkin.SetBoneID(uiBone);
        cGeometry.AddChunk(sChunk);
    }
}
