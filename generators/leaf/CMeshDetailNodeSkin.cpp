// A mesh detail's skin: the size, and each level's mesh laid out in the detail's frame and attached by its
// style. A material without a mesh gets a box of the detail's size.
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/SurfaceMeshes.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

namespace
{
constexpr EMessage c_eNoMesh = static_cast<EMessage>(67);
constexpr EMessage c_eNoSeasonMaterial = static_cast<EMessage>(68);
} // namespace

void CMeshDetailNode::ComputeSkin()
{
    m_vLowerLods.clear();
    m_bHasSkin.store(false);
    if (!m_bValidPosition.load())
    {
        return;
    }
    m_fSize = RecordFloat(REC_SCALE_PARENT) * dvkind::SurfaceSizeBase(*this) +
              RecordFloat(REC_SCALE_ABSOLUTE) * GetEffectiveSizeScalar();
    bool bBox = m_nMaterialId == 0;
    if (!bBox && m_nMaterialId != -9 && (m_nMeshId == 0 || m_nMeshId == -1))
    {
        ReportNewMessage(c_eNoMesh);
        bBox = true;
    }
    if (!bBox && m_nMaterialId == -9)
    {
        m_bValidPosition.store(false);
        Clear(m_sLod);
        ReportNewMessage(c_eNoSeasonMaterial);
        m_sLod.m_bDead = true;
        return;
    }
    if (bBox)
    {
        OrlBox3 cExtents;
        m_sLod.m_cStripSkin.Clear();
        CBranchMeshNode::ComputeStandInMesh(m_sLod.m_cSkin, m_fSize, m_vecStartPosition,
                                            m_matStartOrientation, cExtents);
        SetExtents(cExtents);
    }
    else
    {
        ComputeMesh(m_sLod, 0, 0.0f);
    }
    m_bHasSkin.store(true);
    m_sLod.m_bDead = false;
}

void CMeshDetailNode::ComputeForGrowth()
{
    ComputeFrame();
    ComputeSkin();
}

void CMeshDetailNode::ComputeMesh(SLod& sLod, int nLod, float fFraction)
{
    OrlBox3 cExtents;
    SetExtents(cExtents);
    CNodeModelHost* pModel = GetModelHost();
    const SMeshInfo* pMesh = Mesh();
    sLod.m_nMeshLod =
        pMesh != nullptr ? GetMeshIndex(pMesh, RecordProfile(REC_LOD_MESH_INDEX, fFraction)) : -2;
    const SMeshInfo::SLod* pLevel = dvkind::SurfaceMeshLevel(pMesh, sLod.m_nMeshLod);
    if (pModel == nullptr || pLevel == nullptr)
    {
        // No mesh, or knocked out at this level: nothing to show, no anchors.
        Clear(sLod);
        return;
    }
    // The mesh's scale once per skin pass: level 0 keeps the product for the levels after it.
    if (nLod == 0)
    {
        m_fSize *= pMesh->m_fScale;
    }
    const int nStyle = RecordEnumeration(REC_ATTACH_STYLE);
    dvkind::SSurfaceLayout sLayout;
    sLayout.m_matFrame = m_matStartOrientation;
    sLayout.m_vecPosition = m_vecStartPosition;
    sLayout.m_fSize = m_fSize;
    sLayout.m_bQuads = pModel->UseQuadsOnFrondsAndMeshes();
    if (nStyle == ATTACH_NONE)
    {
        sLayout.m_vecOffset =
            (m_matStartOrientation * OrlVec3::kUnitY) * (m_fSize * RecordFloat(REC_ATTACH_OFFSET));
    }
    dvkind::ParentSurfaceValues(
        *this, pModel->ComputeVertexColors() || pModel->GetWindStateMgr().GetMode() == Dravolith::ENGINE,
        sLayout);
    dvkind::LayOutMeshLevel(sLod.m_cSkin, *pLevel, sLayout, cExtents);
    switch (nStyle)
    {
        case ATTACH_SINK_DISCARD:
        case ATTACH_SINK_KEEP:
            WeldToSurface(static_cast<EAttachType>(nStyle), *pLevel, sLod);
            break;
        case ATTACH_WRAP:
            WrapToSurface(*pLevel, sLod);
            break;
        default:
            sLod.m_cStripSkin.Clear();
            break;
    }
    // The extents of the skin as attached.
    cExtents.MakeEmpty();
    for (unsigned int i = 0; i < sLod.m_cSkin.GetNumVertices(); ++i)
    {
        cExtents.ExpandAround(sLod.m_cSkin.GetVertices()[i].m_vecPosition);
    }
    SetExtents(cExtents);
    dvkind::ApplySurfaceVertexEdits(*this, sLod.m_cSkin, nLod);
}
