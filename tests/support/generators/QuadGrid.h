#pragma once
// Cage faces for the quad-exchange tests: a flat N x N grid of unit quads in the XY plane at height z,
// facing +Z. Vertex (i, j) has index first + (N + 1) j + i, quad (i, j) index N j + i (after the faces
// already in the lists) with corners (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1). Every face is in use
// and takeable. With nRows, the grid is N wide and nRows long (j up to nRows).

#include "geometry/CCatmullClark.h"
#include "geometry/CQuad.h"
#include "geometry/CSkinVertex.h"

#include <vector>

namespace dvtest
{
inline void AppendQuadGrid(std::vector<SSubDivFace>& vFaces, std::vector<CQuad>& vQuads,
                           std::vector<CSubDivVertex>& vVertices, int N, CNode* pOwner, float z = 0.0f,
                           int nRows = -1)
{
    const int nFirst = static_cast<int>(vVertices.size());
    const int nLength = nRows < 0 ? N : nRows;
    for (int j = 0; j <= nLength; ++j)
    {
        for (int i = 0; i <= N; ++i)
        {
            CSubDivVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(static_cast<float>(i), static_cast<float>(j), z);
            vVertices.push_back(sVertex);
        }
    }
    for (int j = 0; j < nLength; ++j)
    {
        for (int i = 0; i < N; ++i)
        {
            const int anCorners[4] = {nFirst + (N + 1) * j + i, nFirst + (N + 1) * j + i + 1,
                                      nFirst + (N + 1) * (j + 1) + i + 1, nFirst + (N + 1) * (j + 1) + i};
            SSubDivFace sFace;
            sFace.m_pOwner = pOwner;
            sFace.m_bActive = true;
            sFace.m_bQuad = true;
            CQuad cQuad;
            for (int c = 0; c < 4; ++c)
            {
                cQuad.m_anVertices[c] = anCorners[c];
                sFace[static_cast<std::size_t>(c)].m_vecPosition =
                    vVertices[static_cast<std::size_t>(anCorners[c])].m_vecPosition;
            }
            cQuad.m_bAvailable = true;
            vFaces.push_back(sFace);
            vQuads.push_back(cQuad);
        }
    }
}
} // namespace dvtest
