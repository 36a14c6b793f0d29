#pragma once
// The working record of the skin's UV seam cut: one fragment of the mesh with full copies of its corners,
// so that cutting never touches shared vertex data.

#include "geometry/CSkinVertex.h"

struct SCutTriangle
{
    // Moves the corners one place on (new 0 = old 2, new 1 = old 0, new 2 = old 1), each with its extra
    // record; the winding stays and the cut slots are left alone.
    void Rotate();

    // Slots 0-2: the corners in winding order; slots 3 and 4: the cut points of the line being applied.
    CSkinVertex m_acVertices[5];
    CSkinVertexExtra m_acExtras[5];
};
