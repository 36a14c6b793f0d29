// A mesh detail's frame and skin: the season material and cutout, the projection of the start point onto
// the parent's surface, the rotations (a mesh flat in its XY plane pitched onto the surface), the size,
// and each level's mesh laid out in the detail's frame and attached by its style. A material without a
// mesh gets a box of the detail's size.
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/SurfaceMeshes.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include "framework/CRandom.h"

namespace
{
constexpr EMessage c_eNoMesh = static_cast<EMessage>(67);
constexpr EMessage c_eNoSeasonMaterial = static_cast<EMessage>(68);

// A box that holds no point, or no depth in z: the mesh lies flat in its XY plane (or has no extent).
bool IsFlatInZ(const OrlBox3& cBox)
{
    return !cBox.IsValid() || cBox.m_vecMax.z - cBox.m_vecMin.z == 0.0f;
}
} // namespace

void CMeshDetailNode::ComputeFrame()
{
    Clear(m_sLod);
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_fSize = 0.0f;
    m_eSkinRenderStage = 0;
    m_eStripRenderStage = 0;
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr)
    {
        return;
    }

    m_acOffsetProperties[REC_MATERIAL].GetAsSeasonMaterial(this, REC_MATERIAL, m_vEdits,
                                                           AltGeneratorVariant(0), AltOffsetVariant(0),
                                                           m_nMaterialId, m_nMeshId, false, nullptr);
    CRandom cPick(static_cast<unsigned int>(m_nLocationValue) + GetCumulativeSeedId());
    const float d = cPick.GetNext();
    m_nMeshId = pModel->GetAssets()->GetMaterialAssignedCutout(m_nMaterialId, m_nMeshId,
                                                               static_cast<unsigned int>(d * 1000.0f));

    if (!FetchStartData(nullptr, nullptr))
    {
        return;
    }
    m_vecUnprojectedPos = m_vecStartPosition;
    m_matUnrotated = m_matStartOrientation;

    OrlVec3 vecHit;
    OrlVec3 vecNormal;
    if (dvkind::CastOnSurface(dvkind::SurfaceCaster(*this), m_vecStartPosition,
                              m_matStartOrientation * OrlVec3::kUnitY, vecHit, vecNormal))
    {
        m_vecStartPosition = vecHit;
    }

    const SMeshInfo* pMesh = Mesh();
    const float fPitch = pMesh != nullptr && IsFlatInZ(pMesh->m_vLods[0].m_cExtents) ? -90.0f : 0.0f;
    m_matStartOrientation.RotateX(RecordFloat(REC_ROTATION_X) * 360.0f + fPitch);
    m_matStartOrientation.RotateY(RecordFloat(REC_ROTATION_Y) * 360.0f);
    m_matStartOrientation.RotateZ(RecordFloat(REC_ROTATION_Z) * 360.0f);
    m_bValidPosition.store(true);
}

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
