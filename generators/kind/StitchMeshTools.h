#pragma once
// Tools on meshes held as plain lists (vertices and triangle indices) before they become a skin: the cut of
// one triangle by a plane, the weld of vertices that agree within tolerances, and the fill of a skin from
// the lists. The stitch and the branch mesh cut their bands with them; the cut appends to the caller's
// lists and never compacts them, so a caller cuts many triangles in one pass and drops the marked entries
// once.
//
// Threading: no state; each call writes only the lists it is handed.

#include "framework/EWindMode.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <cstddef>
#include <vector>

class CSkin;
class CSkinVertex;
class CSkinVertexExtra;

namespace StitchMeshTools
{
// Marks a triangle's index entries as removed.
constexpr unsigned int c_uiRemoved = 0xFFFFFFFFu;

// Cuts the triangle whose three index entries sit at positions nSlot0..nSlot2 of vIndices (in winding
// order) with the plane. A vertex is above the plane when its signed distance is greater than 0 (0, below
// and NaN count as below). A triangle with one or two vertices above is marked removed and replaced, at
// the end of vIndices, by three triangles meeting along the cut, or with bRemoveAbove by its part below
// the plane only; the two cut points are appended to vVertices (interpolated whole by CSkinVertex::Lerp in
// eWindMode) and, when the lists are given, their positions to pCutPoints and their indices to
// pCutIndices. A triangle wholly above is marked removed with bRemoveAbove and kept otherwise; one
// wholly below is kept. With bMarkBlend every visited vertex not above gets the LOD value -1, and the
// cut points -2. Slots or indices outside the lists leave everything unchanged.
void SplitTriangleWithPlane(const OrlPlane& cPlane, std::vector<CSkinVertex>& vVertices,
                            std::vector<unsigned int>& vIndices, int nSlot0, int nSlot1, int nSlot2,
                            Dravolith::EWindMode eWindMode, bool bRemoveAbove, bool bMarkBlend,
                            std::vector<OrlVec3>* pCutPoints, std::vector<unsigned int>* pCutIndices);

// SplitTriangleWithPlane for every whole triangle of vIndices in order (the triangles the cuts append
// are not cut again), each vertex's distance from the plane found once.
void SplitTrianglesWithPlane(const OrlPlane& cPlane, std::vector<CSkinVertex>& vVertices,
                             std::vector<unsigned int>& vIndices, Dravolith::EWindMode eWindMode,
                             bool bRemoveAbove, bool bMarkBlend, std::vector<OrlVec3>* pCutPoints,
                             std::vector<unsigned int>* pCutIndices);

// Drops every entry marked removed, keeping the order of the others.
void DropRemovedIndices(std::vector<unsigned int>& vIndices);

// Merges vertices whose positions agree within fPositionTolerance on each axis and whose texture
// coordinates agree within fTexCoordTolerance on each of u and v (so texture seams survive), and renumbers
// the triangles and the optional loop. Vertices are taken in list order: one that agrees with a vertex
// kept before it is merged into the earliest such vertex, otherwise it is kept with the next new number
// (0, 1, 2... in order of first appearance); the kept vertices are copies of their first appearance, and
// vertices no triangle uses stay. A triangle naming a vertex past the list (a removal mark among them)
// becomes (0, 0, 0), which covers no area, and the answer is false. The loop is renumbered entry by entry,
// skipping entries past the list and an entry equal to the one before it (its first and last entries
// are not compared). A tolerance not above 0 or not a number, a negative texture tolerance, or a vertex
// with a position or texture coordinate that is not a number changes nothing and answers false. The
// index count is read in whole triangles; a trailing partial triangle is left as it is.
//
// The merge looks only at neighbours within the tolerances, through a grid of cells sixteen times the
// tolerance wide: O(n) expected, and the result does not depend on the vertices' memory order.
//
// uiWelded names the first vertices as welded with these tolerances already (as this weld leaves its
// kept vertices: none agrees with another), such as the vertices of a weld before a cut that only
// appended new ones: each of them is kept as it is, without a search, and only the later vertices are
// merged (into the earliest vertex kept before them that they agree with, as ever).
bool WeldVertices(std::vector<CSkinVertex>& vVertices, std::vector<unsigned int>& vIndices,
                  float fPositionTolerance, float fTexCoordTolerance, std::vector<unsigned int>* pLoop,
                  std::size_t uiWelded = 0);

// Clears the skin and fills it from the lists: every vertex whole with its position w (ambient occlusion)
// set to 1, the extra records from pExtras (one per vertex; missing ones take the default record) or the
// default record, and the indices in whole triangles. A triangle naming a vertex past the list (a
// removal mark among them) is written as (0, 0, 0), so the skin never indexes past its vertices; a
// trailing partial triangle is dropped. An empty vertex list leaves the skin empty, indices too. The copy
// does not depend on the wind mode.
void GenerateSkinFromVectors(CSkin& cSkin, const std::vector<CSkinVertex>& vVertices,
                             const std::vector<unsigned int>& vIndices, Dravolith::EWindMode eWindMode,
                             const std::vector<CSkinVertexExtra>* pExtras);
// The lists made as a skin filled from them by GenerateSkinFromVectors holds them, without the skin: every
// position w 1, the indices in whole triangles, each naming vertices of the list or else (0, 0, 0), and
// none at all without vertices.
void MakeListsAsSkinHolds(std::vector<CSkinVertex>& vVertices, std::vector<unsigned int>& vIndices);
} // namespace StitchMeshTools
