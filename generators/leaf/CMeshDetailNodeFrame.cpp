// A mesh detail's frame: the season material and cutout, the projection of the start point onto the
// parent's surface and the rotations (a mesh flat in its XY plane pitched onto the surface).
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/SurfaceMeshes.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "framework/CRandom.h"

namespace
{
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
