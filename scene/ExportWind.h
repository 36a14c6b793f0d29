#pragma once
// Wind applied to exported vertices: each vertex of a batch is moved by the effects-mode wind of a
// ticked wind state manager, read from the vertex's own wind block (the effects layout of the compiled
// geometry). Used by animated exports, frame by frame.
//
// Threading: a data-parallel loop over the vertices; each vertex is written by one thread only, so the
// result does not depend on the thread count. The manager is only read.

#include <cstddef>
#include <vector>

struct SExportSpineVertex;
struct SExportVertex;
struct SWindInputVfx;

namespace Dravolith
{
class CWindStateMgr;
}

// Moves every vertex's offset (anchor plus offset is the position) and its normal, binormal and tangent
// by the manager's effects wind. Vertices of meshes and of unset geometry types stay. bFastNoise and
// fInstanceNoiseScale come from the export options. Nothing moves unless the manager is in effects mode.
void MoveExportVerticesByWindVfx(std::vector<SExportVertex>& vVertices,
                                 const Dravolith::CWindStateMgr& cManager, bool bFastNoise = false,
                                 float fInstanceNoiseScale = 0.0f);

// The effects evaluation's geometry type of an export vertex: 1 branch (branches, sub-division branches,
// caps), 2 frond, 3 or 4 leaf (4 in the second leaf group), 5 or 6 camera-facing leaf, 0 no wind (meshes
// and chunks without a type).
float WindGeometryTypeVfx(const SExportVertex& sVertex);
// The record's point from an export vertex: geometry type, position (anchor plus offset), anchor, frame,
// the twelve branch wind values and the four wind extras. Instance, switches and block stay.
void SetWindInputVfx(SWindInputVfx& sInput, const SExportVertex& sVertex);
// A spine sample as a branch point: its position and twelve wind values, everything else zero.
void SetWindInputVfx(SWindInputVfx& sInput, const SExportSpineVertex& sSample);
// How many vertices ahead of the one being set a loop over export vertices asks for with
// PrefetchExportVertices: enough for the memory's latency at the wind's pace, close enough that the lines
// are still cached when the loop comes to them.
constexpr std::size_t c_uiWindPrefetchAhead = 8;
// Asks the processor to bring the cache lines of uiCount vertices from pFirst on into its caches, without
// waiting for them: a vertex spans four or five lines, and the loops that set records from consecutive
// vertices otherwise stall on each new line they touch.
void PrefetchExportVertices(const SExportVertex* pFirst, std::size_t uiCount);
