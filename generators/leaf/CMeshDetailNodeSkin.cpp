// A mesh detail's skin: the size, and each level's mesh laid out in the detail's frame and attached by its
// style. A material without a mesh gets a box of the detail's size.
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/SurfaceLevels.h"
#include "generators/kind/SurfaceMeshes.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include <array>

void CMeshDetailNode::ComputeSkin()
{
    dvkind::ComputeSurfaceSkin(
        *this, m_sLod, m_vLowerLods, m_nMaterialId, m_nMeshId,
        [](SLod& sLod) {
            return std::array<CSkin*, 2>{&sLod.m_cSkin, &sLod.m_cStripSkin};
        },
        [this](SLod& sLod) { ComputeMesh(sLod, 0, 0.0f); }, &CBranchMeshNode::ComputeStandInMesh);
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
