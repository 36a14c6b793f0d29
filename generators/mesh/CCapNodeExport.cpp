// A cap's geometry for the compiled geometry: the lip as a branch chunk and the cap skin as a cap chunk,
// both moving with the parent's bone at the cap's place.
#include "generators/mesh/CCapNode.h"

#include "generators/kind/KindLevels.h"
#include "generators/kind/LevelChunks.h"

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
    dvkind::CLevelChunks cChunks(cGeometry, *this, pLod, uiBone);
    // The whole lip; its seam pieces serve drawing only.
    cChunks.Add(GEOMETRY_BRANCHES, 0, m_nBranchMaterialId, RecordFloat(REC_LIGHTMAP_BRANCH_WEIGHT),
                pLod->m_cBranchSkin);
    cChunks.Add(GEOMETRY_CAPS, 1, m_nCapMaterialId, RecordFloat(REC_LIGHTMAP_CAP_WEIGHT), pLod->m_cCapSkin);
}
