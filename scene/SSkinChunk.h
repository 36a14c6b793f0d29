#pragma once
// SSkinChunk: one run of a skin's drawn polygons that the leaf-collision pass tests leaves against. A
// node hands its mesh over as runs of at most a hundred indices, each with the box of the vertices its
// indices name, so that the pass can reject whole runs by their boxes before it tests triangles.
//
// The vertex and index arrays are borrowed from the render buffer that draws the skin (both from that
// one buffer, so that the indices always name the vertices they were drawn with); they stay valid until
// the buffer is refilled. A plain value type.

#include "framework/OrlVector.h"

#include <climits>

class CNode;
class CSkinVertex;

struct SSkinChunk
{
    // [first, end) positions in m_pIndices.
    unsigned int m_uiFirstIndex = 0;
    unsigned int m_uiEndIndex = 0;
    // The box of the positions the run's indices name; empty (+FLT_MAX, -FLT_MAX) for no vertex.
    OrlVec3 m_vecMin{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecMax{0.0f, 0.0f, 0.0f};
    const CSkinVertex* m_pVertices = nullptr;
    const unsigned int* m_pIndices = nullptr;
    // The length of the vertex array, which the pass checks the run's indices against; the largest value
    // where the node does not say.
    unsigned int m_uiNumVertices = UINT_MAX;
    // The indices form quads (four a polygon) rather than triangles.
    bool m_bQuads = false;
    CNode* m_pNode = nullptr;
};
