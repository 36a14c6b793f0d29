#pragma once
// Tools on meshes held as plain lists (vertices and triangle indices) before they become a skin: the cut of
// one triangle by a plane. The stitch and the branch mesh cut their bands with it; the cut appends to the
// caller's lists and never compacts them, so a caller cuts many triangles in one pass and drops the marked
// entries once.
//
// Threading: no state; each call writes only the lists it is handed.

#include "framework/EWindMode.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <vector>

class CSkinVertex;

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

// Drops every entry marked removed, keeping the order of the others.
void DropRemovedIndices(std::vector<unsigned int>& vIndices);
} // namespace StitchMeshTools
