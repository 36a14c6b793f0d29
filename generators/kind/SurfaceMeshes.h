#pragma once
// What the kinds that lay a mesh asset onto their parent's surface (the decal and the mesh detail) do
// alike: the choice of the mesh level, the ray caster of the surface they lie on, the size they take from
// their parent, the layout of one mesh level in the node's frame, the vertex edits, and the children they
// carry on the anchors of their mesh.
//
// Mesh assets come from files and documents: a level that does not exist, an anchor past its list and an
// anchor triangle outside the skin are refused here before anything is read.
//
// Threading: every function reads only what it is handed (and the node's parent, computed before it);
// the caster is shared by the siblings that lie on one parent, each of which only casts into it.

#include "assets/SMeshInfo.h"
#include "geometry/SBranchWindData.h"
#include "scene/CRayCast.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CGenerator;
class CNode;
class CSkin;
class CTreeGeometry;
class OrlCameraDescription;
enum EHintFlags : int;
struct SLocation;

namespace dvkind
{
// The mesh level a surface mesh builds from, for the resolution fResolution (the generator's resolution
// curve at the model's resolution), the level offset and the level's mesh-index value fX. -2 (knocked
// out: nothing at this level) when fResolution ≤ 0 on a topological leaf generator and the mesh has other
// than three levels. A mesh without levels counts as no mesh.
int ChooseSurfaceMeshLevel(const SMeshInfo* pMesh, bool bTopologicalLeaf, float fResolution, int nOffset,
                           float fX);
// The generator's resolution curve of record nRecord at the model's resolution; fDefault without the curve.
float SurfaceMeshResolution(const CNode& cNode, int nRecord, float fDefault = 1.0f);
// Makes the profile curve of the generator's record nRecord, so that the workers only read it.
void MakeResolutionCurve(const CGenerator* pGenerator, int nRecord);
// The mesh asset nMeshId of the node's model; null for none, and for an asset without levels.
const SMeshInfo* SurfaceMesh(const CNode& cNode, int nMeshId);
// Level nLevel of the mesh; null for no mesh, a knocked-out answer (-2) or a level it does not have.
const SMeshInfo::SLod* SurfaceMeshLevel(const SMeshInfo* pMesh, int nLevel);

// The caster of the surface the node lies on: its parent's weld parent, started on that node's edit skin
// (level 0). Null without a parent, a weld parent or a skin with triangles.
const CRayCast* SurfaceCaster(CNode& cNode);
// One cast along a direction of any length, nearest hit; a zero or not finite direction is no ray and
// misses.
bool CastHitOnSurface(const CRayCast* pCaster, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                      CRayCast::SHit& sHit);
// The answers of many rays: m_vHits[i] holds ray i's record where m_abHit[i] is set (what it holds
// elsewhere is left from earlier casts).
struct SSurfaceHits
{
    std::vector<CRayCast::SHit> m_vHits;
    std::unique_ptr<bool[]> m_abHit;
    std::size_t m_uiCapacity = 0;
};
// Many rays at once (packets through the caster), each answered as CastHitOnSurface answers it alone;
// the arrays are reused from one cast to the next.
void CastManyOnSurface(const CRayCast* pCaster, const std::vector<OrlVec3>& vOrigins,
                       const std::vector<OrlVec3>& vDirections, SSurfaceHits& sHits);
// The same, answering the hit point and the (not normalised) triangle normal.
bool CastOnSurface(const CRayCast* pCaster, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                   OrlVec3& vecPoint, OrlVec3& vecNormal);

// What a surface mesh's size is relative to: the radius its parent gave it when the parent (or the
// parent's ray parent) is a branch, else the parent's size; 0 without a parent.
float SurfaceSizeBase(CNode& cNode);

// A colour of channels 0..1 as bytes: 255 from 1 up, 0 from 0 down (and for NaN), rounded between.
void PackSurfaceColour(const OrlVec3& vecColour, std::uint8_t aucColour[4]);

// How one mesh level is laid out: vertex i of the skin is vertex i of the level, at
// frame × (position × size) + position + offset.
struct SSurfaceLayout
{
    OrlMatrix3 m_matFrame{true};
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecOffset{0.0f, 0.0f, 0.0f};
    float m_fSize = 1.0f;
    bool m_bQuads = false;
    SBranchWindData m_sWind;
    std::uint8_t m_aucColour[4] = {255, 255, 255, 255};
};
// The skin of the level as the layout places it; the extents grow by every vertex.
void LayOutMeshLevel(CSkin& cSkin, const SMeshInfo::SLod& sLevel, const SSurfaceLayout& sLayout,
                     OrlBox3& cExtents);
// The wind record and colour the node's parent gives it where it sits (bVertexColours: the parent's
// colour, else opaque white).
void ParentSurfaceValues(CNode& cNode, bool bVertexColours, SSurfaceLayout& sLayout);

// The node's stored vertex edits of edit skin 0 applied to the skin of level nLod (message 103 when they
// no longer fit it).
void ApplySurfaceVertexEdits(CNode& cNode, CSkin& cSkin, int nLod);

// Children on the mesh anchors of sLevel (its oriented anchors when it has any): one location per anchor
// of group nGroup (0: every group) inside fFirst..fLast, pruned by the child generator's curve.
void FillAnchorLocations(CNode& cNode, const SMeshInfo::SLod& sLevel, std::vector<SLocation>& vLocations,
                         CGenerator* pChild, unsigned int uiSeed, float fFirst, float fLast, int nGroup);
// The point and frame of a child at anchor nAnchor of sLevel on the node's skin cSkin (built from that
// level, in its vertex order), for the node's frame matFrame. False with message 62 on the node when the
// anchor or its triangle lies outside the level or the skin.
bool AnchorFrame(CNode& cNode, const CSkin& cSkin, const SMeshInfo::SLod& sLevel, int nAnchor,
                 float fAnglePercent, const OrlMatrix3& matFrame, CGenerator* pChild, OrlVec3& vecPosition,
                 OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                 float& fRadiusLimit);

// The vertex frames of the node's level skin (null: none) while the node or its generator is selected and
// shown and the model draws frames; then, with bChildren, the extras of the node's children.
void DrawSurfaceExtras(CNode& cNode, CSkin* pSkin, bool bChildren, int nLod, EHintFlags eHints,
                       const OrlCameraDescription* pCamera);
// The export chunk of the node's level skin (null, or a dead level: none) with material nMaterial, its
// bone the parent's at the node's start; nothing for a node that is hidden, or not selected when the
// export takes only the selection.
void GatherSurfaceChunk(CNode& cNode, CTreeGeometry& cGeometry, CSkin* pSkin, int nMaterial);
} // namespace dvkind
