#include "generators/card/CDecalNode.h"
#include "generators/kind/AxisTurns.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "framework/CRandom.h"

// The frame pass: the decal's material and mesh, turned onto the surface.

using dvkind::TurnedAbout;

void CDecalNode::ComputeFrame()
{
    Clear(m_sLod);
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_fSize = 0.0f;
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr)
    {
        return;
    }

    // The season's material and mesh, then one of the material's cutouts.
    m_acOffsetProperties[REC_MATERIAL].GetAsSeasonMaterial(this, REC_MATERIAL, m_vEdits,
                                                           AltGeneratorVariant(0), AltOffsetVariant(0),
                                                           m_nMaterial, m_nMesh, false, nullptr);
    CRandom cPick(static_cast<unsigned int>(m_nLocationValue) + GetCumulativeSeedId());
    const float r = cPick.GetNext();
    m_nMesh = pModel->GetAssets()->GetMaterialAssignedCutout(m_nMaterial, m_nMesh,
                                                             static_cast<unsigned int>(r * 1000.0f + 0.0f));

    if (!FetchStartData(nullptr, nullptr))
    {
        return;
    }
    // Valid only once the mesh is turned onto the surface.
    m_bValidPosition.store(false);
    m_vecUnsnappedPos = m_vecStartPosition;

    // Onto the surface along +Y; a miss keeps the start position.
    OrlVec3 vecHit;
    OrlVec3 vecNormal;
    if (dvkind::CastOnSurface(dvkind::SurfaceCaster(*this), m_vecStartPosition,
                              m_matStartOrientation * OrlVec3::kUnitY, vecHit, vecNormal))
    {
        m_vecStartPosition = vecHit;
    }
    m_matProjection = m_matStartOrientation;

    // The substitutes (a box, or nothing for the season) are the skin pass's; a missing asset takes the
    // grid. A mesh whose level is knocked out, or that has no level, gives no decal.
    const bool bSubstitute = m_nMaterial == 0 || m_nMaterial == -9 || m_nMesh == 0 || m_nMesh == -1;
    const SMeshInfo* pMesh = Mesh();
    if (pMesh == nullptr && !bSubstitute)
    {
        pMesh = SubstituteGrid();
    }
    if (pMesh == nullptr)
    {
        m_bValidPosition.store(bSubstitute);
        return;
    }
    const SMeshInfo::SLod* pLevel =
        dvkind::SurfaceMeshLevel(pMesh, GetMeshIndex(pMesh, MeshIndexValue(0.0f)));
    if (pLevel == nullptr)
    {
        return;
    }
    const OrlVec3 vecSize = pLevel->m_cExtents.IsValid()
                                ? pLevel->m_cExtents.m_vecMax - pLevel->m_cExtents.m_vecMin
                                : OrlVec3(0.0f, 0.0f, 0.0f);
    const float a = RecordFloat(REC_ORIENTATION) * 360.0f;
    OrlMatrix3& M = m_matStartOrientation;
    if (vecSize.z == 0.0f)
    {
        M = TurnedAbout(TurnedAbout(M, 0, -90.0f), 2, a);
    }
    else if (vecSize.y == 0.0f)
    {
        M = TurnedAbout(M, 1, a);
    }
    else if (vecSize.x == 0.0f)
    {
        M = TurnedAbout(TurnedAbout(M, 2, 90.0f), 0, a);
    }
    else
    {
        M = TurnedAbout(M, 1, a);
    }
    m_bValidPosition.store(true);
}
