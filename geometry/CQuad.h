#pragma once
// CQuad: the topology record of one face of a sub-division cage. A node that hands faces to its cage keeps
// one quad per face, at the same index: the four vertex indices of the face's corners (into the node's
// sub-division vertices) and whether the quad is free. A sub-division child that grows out of the node
// takes quads (clears the flag) and gives them back later.
//
// Plain values, copied by whole records.

#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

class CQuad
{
public:
    // Indices -1 (unset), free, zero normal, every corner value 1.
    CQuad();

    // The face normal of the corners p0..p3: the unit normal of the triangle (p2; p0, p1) plus the
    // unnormalised cross product (p3 - p2) x (p0 - p2), normalised (a zero vector stays zero).
    static OrlVec3 FaceNormal(const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, const OrlVec3& p3);
    // FaceNormal of this quad's corners in vVertices; zero when an index is outside the vector.
    OrlVec3 ComputeNormal(const std::vector<CSubDivVertex>& vVertices) const;

    std::int32_t m_anVertices[4];
    // True while no sub-division child holds the quad.
    bool m_bAvailable;
    OrlVec3 m_vecNormal;
    float m_afCornerValues[4];
};
