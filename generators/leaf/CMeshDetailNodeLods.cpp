// A mesh detail's levels of detail (each built from its own mesh level and attached anew; a detail that
// leaves at level 1 shrinks into its attachment point there), what it hands to the render buffers (the
// main skin in its stage, the strip skin opaque), the drawing of its vertex frames and the export (the
// main skin only), and the children it carries on its mesh's anchors.
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/KindLevels.h"
#include "generators/kind/SurfaceLevels.h"
#include "generators/kind/SurfaceMeshDefinitions.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/node/CNodeHost.h"

#include "assets/SMeshInfo.h"
#include "geometry/CTreeGeometry.h"

#include <array>
#include <cstdint>

namespace
{
// The buffers' part code of mesh-detail skins.
constexpr int c_nMeshDetailPartCode = 11;
} // namespace

// The levels' skins, their drawing and export, and the children on the mesh's anchors.
DV_SURFACE_MESH_LEVEL_DEFINITIONS(CMeshDetailNode, m_nMeshId, m_nMaterialId);

void CMeshDetailNode::ComputeLodSkin(int nLod, float fLodValue, bool bHide, const OrlVec3& /*vecCentre*/,
                                     float /*fSizeA*/, float /*fSizeB*/, bool /*bFlag*/)
{
    dvkind::ComputeSurfaceLevel(
        *this, m_sLod, GetLod(nLod), nLod, bHide, m_vecUnprojectedPos, m_vecStartPosition,
        [&](SLod& sLod) { ComputeMesh(sLod, nLod, fLodValue); },
        [](SLod& sLod) {
            return std::array<CSkin*, 2>{&sLod.m_cSkin, &sLod.m_cStripSkin};
        });
}

void CMeshDetailNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a detail contributes on every fill it
    // is asked for; m_bBuffersFilled only records that it did.
    SLod* pLod = dvkind::BufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    dvkind::ContributeLevelSkin(*this, pLod->m_cSkin, m_eSkinRenderStage, nBuffer, c_nMeshDetailPartCode,
                                nLod, nSlot, static_cast<unsigned int>(m_nMaterialId));
    if (pLod->m_cStripSkin.GetNumVertices() > 0)
    {
        dvkind::ContributeLevelSkin(*this, pLod->m_cStripSkin, m_eStripRenderStage, nBuffer,
                                    c_nMeshDetailPartCode, nLod, nSlot,
                                    static_cast<unsigned int>(m_nMaterialId));
    }
    m_bBuffersFilled = true;
}
