#pragma once
// CutoutSlot: the geometry of a stored cutout level, without OpenGL. The cutout editor builds the outline
// mesh (straightened units), collects its canvas state and calls StoreGeometry, which turns them into the
// level's embedded mesh: vertices about the pivot, scaled by the straightened aspect and turned by minus
// the angle; texture coordinates through the band; colours and layer weights read from the rasters;
// back copies for two-sided cutouts; tangent frames; anchor records; the box and the normalising radius.
// The cutout record itself (points, rasters, settings) is the editor's to copy.
//
// Contracts kept whatever the input: raster cells are read only inside their raster (a short or missing
// raster gives white and weight 0); triangles with an index outside the vertices are left out; an anchor
// on a degenerate triangle (no barycentric frame) is looked for in the next one; a level other than the
// High one whose High scale is not finite and positive keeps its own radius instead of collapsing onto
// the origin.
//
// Threading: sequential, on the calling thread; results do not depend on the thread count.

#include "assets/SMeshInfo.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace CutoutSlot
{
// Back copies lie this far behind the front, before normalisation.
constexpr float c_fBackOffset = 0.001f;
// The side values of an anchor (the canvas's EAnchorSide).
constexpr int c_nSideAutomatic = 0;
constexpr int c_nSideRight = 2;

struct SSlotInput
{
    // The outline mesh in straightened units (z 0) and its triangles.
    std::vector<OrlVec3> m_vVertices;
    std::vector<int> m_vIndices;
    // The canvas's outline points (without the pivot): the anchor distances are relative to the
    // farthest of them.
    std::vector<OrlVec3> m_vOutline;
    OrlVec3 m_vecPivot{0.5f, 0.25f, 0.0f};
    float m_fStraightenAspect = 1.0f;
    float m_fAngle = 0.0f;
    // Square rasters: packed colours (red in the lowest byte) and 256 x 256 byte layers.
    std::vector<std::uint32_t> m_vColors;
    std::vector<std::vector<std::uint8_t>> m_vLayers;
    // Anchor pairs (point, then handle), one ID and one side a pair.
    std::vector<OrlVec3> m_vAnchors;
    std::vector<int> m_vAnchorIds;
    std::vector<int> m_vAnchorSides;
    bool m_bTwoSided = false;
    // Straightened units to the material's texture coordinates; the position itself when empty.
    std::function<OrlVec3(const OrlVec3&)> m_fnToTexture;
    // For any level but the High one: the High level's scale, which the level shares.
    bool m_bHigh = true;
    float m_fHighScale = 1.0f;
};

// The cell of a raster of side nSide for a coordinate: integer part of (v · side + 0.5), held within
// [0, side − 1]; 0 for a raster of no side or a coordinate that is not finite.
int RasterCell(float fValue, int nSide);

// The barycentric weights of p on the triangle (a, b, c) in x and y; false for a degenerate triangle.
bool Barycentric(const OrlVec3& p, const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, OrlVec3& vecWeights);

// Whether p lies in the triangle: its three edge functions all negative or none.
bool InTriangle(const OrlVec3& p, const OrlVec3& a, const OrlVec3& b, const OrlVec3& c);

// Fills the level's vertices, triangles (quads emptied), layer weight lists, anchor records, extents,
// original extents and scale from the editor's state.
void StoreGeometry(const SSlotInput& sInput, SMeshInfo::SLod& sLod);
} // namespace CutoutSlot
