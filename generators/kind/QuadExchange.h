#pragma once
// QuadExchange: the hole that a sub-division child cuts into the cage faces of its parent, shared by the
// kinds that hand out quads (the branch in sub-division mode and the sub-division node). The parent keeps
// its faces, one quad of vertex indices per face at the same index, and its sub-division vertices; the
// child asks with its start and footprint and receives the taken face indices and the hole's boundary.
//
// The cut, in order: the first free takeable face that the child's line meets; the faces under the
// footprint (a face in the way that is taken or not takeable refuses the cut); the faces taken; the start
// vertex of the boundary; the walk around it, the way the taken faces wind (so that it runs every boundary
// edge as the taken face on it does, also where a hole reaches the parent's open end). A walk is accepted
// only when it closes, passes every vertex once and uses every boundary edge, with at least four vertices:
// an island, a pinch or an open boundary refuses the cut, and the faces taken so far stay in the taken list
// for the child to give back.
//
// Threading: the functions touch only the vectors they are given; the caller holds its quad lock.

#include "geometry/CCatmullClark.h"
#include "geometry/CQuad.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace dvkind
{
// How a cut ended.
enum class EHoleCut
{
    // The hole is cut and its boundary walked.
    TAKEN = 0,
    // The child's line meets no free takeable face.
    NO_HIT,
    // A face under the footprint is taken or not takeable, or names a vertex the parent lacks.
    BLOCKED,
    // The taken faces leave no usable start vertex, or the boundary is not one closed loop.
    NO_LOOP
};

// What the child asks for: its line (the start position and the frame whose Y axis it grows along) and
// its footprint (the radius and the spreads above and below the hit point along the face's V); with
// m_bRectangular the hole grows by every face with three corners on it until none is left.
struct SHoleRequest
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matFrame{true};
    float m_fRadius = 0.0f;
    float m_fUpperSpread = 0.0f;
    float m_fLowerSpread = 0.0f;
    bool m_bRectangular = false;
};

// What the cut hands back: the hit point, the twist of the start vertex from the hit face's U direction
// (degrees), the boundary in loop order (copies of the parent's vertices) and the taken face indices.
struct SHoleCut
{
    OrlVec3 m_vecHit{0.0f, 0.0f, 0.0f};
    float m_fTwist = 0.0f;
    std::vector<CSubDivVertex> m_vLoop;
    std::vector<int> m_vTaken;
};

// The sphere around a face's corners (centre, radius in w), a little wider than the corners need: the face
// and its projection onto any plane lie inside it (the projection inside the projected centre's circle).
OrlVec4 FaceSphere(const SSubDivFace& sFace);
// One sphere per face, for parents that answer many cuts between two builds of their faces.
void ComputeFaceSpheres(const std::vector<SSubDivFace>& vFaces, std::vector<OrlVec4>& vSpheres);

// Faces per sphere block.
constexpr std::size_t c_uiSphereBlock = 64;
// One sphere around the spheres of each run of c_uiSphereBlock faces (the last run may be shorter); a
// block holding a sphere that is not finite gets an infinite radius.
void ComputeSphereBlocks(const std::vector<OrlVec4>& vSpheres, std::vector<OrlVec4>& vBlocks);

// Faces per sphere group: a group is as many faces as c_uiSphereBlock blocks, so that a large parent's
// cut passes over most of its blocks a group at a time.
constexpr std::size_t c_uiSphereGroup = c_uiSphereBlock * c_uiSphereBlock;
// One sphere around the spheres of each run of c_uiSphereGroup faces, made as the blocks are.
void ComputeSphereGroups(const std::vector<OrlVec4>& vSpheres, std::vector<OrlVec4>& vGroups);

// Faces per sphere strip: a block's faces in runs small enough to pass over most of a block that the line
// comes near, where a parent's blocks are wide (a ring of a branch).
constexpr std::size_t c_uiSphereStrip = 8;
static_assert(c_uiSphereBlock % c_uiSphereStrip == 0, "a block is whole strips");
// One sphere around the spheres of each run of c_uiSphereStrip faces, made as the blocks are.
void ComputeSphereStrips(const std::vector<OrlVec4>& vSpheres, std::vector<OrlVec4>& vStrips);

// Cuts the hole into the parent's faces and quads (their in-use flags cleared for the taken ones). The
// faces' spheres (pSpheres, one per face) let most faces be passed over without reading them; without
// them, or with a list of another size, each face's sphere is found from its corners. The blocks of those
// spheres (pBlocks, from ComputeSphereBlocks) let whole runs of faces be passed over that their own
// spheres would pass over one by one; they are used only beside a list of face spheres of the right size.
// The groups of those spheres (pGroups, from ComputeSphereGroups) do the same for runs of blocks, and
// their strips (pStrips, from ComputeSphereStrips) for parts of a block, each used only beside blocks
// that are used. The cut is the same with or without blocks, groups and strips.
// vLoop and vTaken of sCut are emptied first; on BLOCKED or NO_HIT nothing is taken.
EHoleCut CutHole(std::vector<SSubDivFace>& vFaces, std::vector<CQuad>& vQuads,
                 const std::vector<CSubDivVertex>& vVertices, const std::vector<OrlVec4>* pSpheres,
                 const SHoleRequest& sRequest, SHoleCut& sCut, const std::vector<OrlVec4>* pBlocks = nullptr,
                 const std::vector<OrlVec4>* pGroups = nullptr,
                 const std::vector<OrlVec4>* pStrips = nullptr);

// Frees the listed faces and their quads again (indices outside either list are skipped) and empties the
// list.
void GiveBackHole(std::vector<SSubDivFace>& vFaces, std::vector<CQuad>& vQuads, std::vector<int>& vTaken);

// The walk around a hole's boundary edges (each a pair of vertex indices, smaller first, in ascending
// order) from nStart along sFirst, taking at every vertex the first remaining edge that contains it. True,
// with the vertices in vLoop, when the walk returns to the start having used every edge, passing each
// vertex once, with at least four vertices.
bool WalkHoleBoundary(std::vector<std::pair<int, int>> vEdges, int nStart, const std::pair<int, int>& sFirst,
                      std::vector<int>& vLoop);
} // namespace dvkind
