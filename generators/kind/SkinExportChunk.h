#pragma once
// The export chunk of one mesh-asset skin of a node (a card, a fin, a leaf mesh): its owners, type, mesh
// asset, material, skin, unwrap weight and level record; and a leaf reference's place in it.
//
// Threading: read where the node gathers its export data.

#include "generators/kind/KindLevels.h"

#include "geometry/CTreeGeometry.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

class CSkin;

namespace dvkind
{
// cSkin as a chunk of type eType of cNode's level pLodRecord: the node, its parent and its generator, the
// node's mesh asset (m_nMeshId) and material (m_nMaterialId), and the kind's REC_LIGHTMAP_WEIGHT value as
// the unwrap weight. The kind sets the rest.
template <class Kind>
STreeGeometryChunk SkinExportChunk(Kind& cNode, int eType, CSkin& cSkin, const void* pLodRecord)
{
    STreeGeometryChunk sChunk;
    SetChunkOwners(sChunk, cNode);
    sChunk.m_eGeometryType = eType;
    sChunk.m_nMeshId = cNode.m_nMeshId;
    sChunk.m_nMaterial = cNode.m_nMaterialId;
    sChunk.m_pSkin = &cSkin;
    sChunk.m_fUnwrapValue = cNode.RecordFloat(Kind::REC_LIGHTMAP_WEIGHT);
    sChunk.m_pLodRecord = pLodRecord;
    return sChunk;
}

// A leaf reference placed at the point of vecPlace (a node's GetPositionAndSize), three times its size,
// turned by matFrame (as an axis and an angle).
inline void PlaceLeafChunk(STreeGeometryChunk& sChunk, const OrlVec4& vecPlace, const OrlMatrix3& matFrame)
{
    sChunk.m_vecLeafPosition = OrlVec3(vecPlace.x, vecPlace.y, vecPlace.z);
    sChunk.m_fLeafScale = 3.0f * vecPlace.w;
    sChunk.m_vecLeafRotation = matFrame.ConvertToAxisAngle();
}
} // namespace dvkind
