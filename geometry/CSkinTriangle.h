#pragma once
// The triangle record of the skin's tessellation and quad pairing, and the tolerant order of positions
// that names a triangle's edges by shared positions rather than by vertex indices, so that triangles
// meeting at a texture seam still find their common edge.

#include "framework/OrlVector.h"

#include <cstdint>
#include <map>

class CSkinVertex;

// Orders positions by x, then y, then z, where coordinates within the tolerance count as equal: positions
// whose coordinates all lie within it are equivalent.
class COrlVec3SortFunctor
{
public:
    bool operator()(const OrlVec3& p, const OrlVec3& q) const;

    float m_fTolerance = 0.0f;
};

using TPositionMap = std::map<OrlVec3, unsigned int, COrlVec3SortFunctor>;

struct STriangle
{
    // Fills the weight, which grows with the area and with how far the triangle is from equilateral (a
    // triangle whose corners coincide weighs 0), and the edge keys a-b, b-c, c-a as position ids, which
    // count up from 0 in the order positions are first met in the map.
    void Compute(const CSkinVertex* pVertices, TPositionMap& mapPositions);

    // Larger weights first.
    bool operator<(const STriangle& other) const { return m_fWeight > other.m_fWeight; }

    std::uint32_t m_auiIndices[3] = {0, 0, 0};
    // The ends of edges a-b, b-c and c-a, the smaller id first.
    OrlIVec2 m_aEdgeKeys[3];
    float m_fWeight = 0.0f;
    bool m_bPaired = false;
};
