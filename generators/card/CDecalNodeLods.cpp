// A decal's levels of detail (each built from its own mesh level and projected anew; a decal that leaves
// at level 1 shrinks into its start point there), what it hands to the render buffers, the drawing of its
// vertex frames and the export, and the children it carries on its mesh's anchors.
#include "generators/card/CDecalNode.h"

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
// The render stage and the buffers' part code of decal skins.
constexpr int c_nStageDecal = 0;
constexpr int c_nDecalPartCode = 9;
} // namespace

// The levels' skins, their drawing and export, and the children on the mesh's anchors.
DV_SURFACE_MESH_LEVEL_DEFINITIONS(CDecalNode, m_nMesh, m_nMaterial);

void CDecalNode::ComputeLodSkin(int nLod, float fLodValue, bool bHide, const OrlVec3& /*vecCentre*/,
                                float /*fSizeA*/, float /*fSizeB*/, bool /*bFlag*/)
{
    dvkind::ComputeSurfaceLevel(
        *this, m_sLod, GetLod(nLod), nLod, bHide, m_vecUnsnappedPos, m_vecStartPosition,
        [&](SLod& sLod) { ComputeMesh(sLod, nLod, fLodValue); },
        [](SLod& sLod) { return std::array<CSkin*, 1>{&sLod.m_cSkin}; });
}

void CDecalNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a decal contributes on every fill it
    // is asked for; m_bBuffersFilled only records that it did.
    SLod* pLod = dvkind::BufferedLevel(*this, GetLod(nLod), nSlot, nSlotCount);
    if (pLod == nullptr)
    {
        return;
    }
    dvkind::ContributeLevelSkin(*this, pLod->m_cSkin, c_nStageDecal, nBuffer, c_nDecalPartCode, nLod, nSlot,
                                static_cast<unsigned int>(m_nMaterial));
    m_bBuffersFilled = true;
}
