#pragma once
// Wind applied to exported vertices: each vertex of a batch is moved by the effects-mode wind of a
// ticked wind state manager, read from the vertex's own wind block (the effects layout of the compiled
// geometry). Used by animated exports, frame by frame.
//
// Threading: a data-parallel loop over the vertices; each vertex is written by one thread only, so the
// result does not depend on the thread count. The manager is only read.

#include <vector>

struct SExportVertex;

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
