// A mesh detail's levels of detail (each built from its own mesh level and attached anew; a detail that
// leaves at level 1 shrinks into its attachment point there), what it hands to the render buffers (the
// main skin in its stage, the strip skin opaque), the drawing of its vertex frames and the export (the
// main skin only), and the children it carries on its mesh's anchors.
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/KindLevels.h"
#include "generators/kind/SurfaceLevels.h"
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

void CMeshDetailNode::PrepareForLods(int nCount)
{
    dvkind::PrepareLevels(m_sLod, m_vLowerLods, nCount);
}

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

void CMeshDetailNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod.m_cSkin);
}

void CMeshDetailNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (SLod* pLod = dvkind::ShownLevel(*this, GetLod(nLod), bIncludeHidden))
    {
        vSkins.push_back(&pLod->m_cSkin);
    }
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

void CMeshDetailNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                              const OrlCameraDescription* pCamera)
{
    dvkind::DrawSurfaceLevelExtras(*this, GetLod(nLod), bChildren, nLod, eHints, pCamera);
}

void CMeshDetailNode::GatherExportData(CTreeGeometry& cGeometry)
{
    dvkind::GatherSurfaceLevel(*this, cGeometry, GetLod(cGeometry.m_sOptions.GatherLod), m_nMaterialId);
}

// --- Children on the mesh's anchors ----------------------------------------------------------------------

void CMeshDetailNode::FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator,
                                         unsigned int uiSeed, float fFirst, float fLast, int nGroup)
{
    dvkind::FillSurfaceAnchorLocations(
        *this, m_nMeshId, m_sLod, [this]() { return Mesh(); }, vLocations, pGenerator, uiSeed, fFirst, fLast,
        nGroup);
}

bool CMeshDetailNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,
                                         OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                         OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                         float& fRadiusLimit, CNode::SWeldHints* pHints,
                                         unsigned int uiSeedId, CGenerator* pChildGenerator, bool bFlag)
{
    return dvkind::SurfaceAnchorPoint(
        *this, m_nMeshId, m_sLod, [this]() { return Mesh(); }, m_matStartOrientation, fPercent, fAnglePercent,
        nAnchorIndex, vecPosition, matOrientation, matAttachmentFrame, fStartDistance, fRadiusLimit, pHints,
        uiSeedId, pChildGenerator, bFlag);
}
