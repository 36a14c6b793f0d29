#pragma once
// The triangle record of the skin's tessellation and quad pairing, and the tolerant order of positions
// that names a triangle's edges by shared positions rather than by vertex indices, so that triangles
// meeting at a texture seam still find their common edge.

#include "framework/OrlVector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CSkinVertex;

// Orders positions by x, then y, then z, where coordinates within the tolerance count as equal: positions
// whose coordinates all lie within it are equivalent.
class COrlVec3SortFunctor
{
public:
    bool operator()(const OrlVec3& p, const OrlVec3& q) const;

    float m_fTolerance = 0.0f;
};

// Ids of positions in the order they are first met, where a position whose coordinates all lie within
// the tolerance of a position met before takes that position's id (the smallest such id). Keys are exact
// (their bits, -0 as 0) and the tolerance is applied as a search of the cells of a grid (twice the tolerance
// wide) that the tolerance box around a position touches, so the answer does not depend on any tolerant order. A tolerance that
// is not above 0 or not finite, or a position too far out for its cell, matches exact positions only.
class CPositionIds
{
public:
    explicit CPositionIds(float fTolerance);

    unsigned int Id(const OrlVec3& vecPosition);
    // The id of vertex uiVertex at vecPosition, remembered by vertex: callers keep one vertex list, whose
    // vertices do not move, for the life of the ids.
    unsigned int IdOfVertex(unsigned int uiVertex, const OrlVec3& vecPosition);
    std::size_t size() const { return m_vPositions.size(); }

private:
    struct SKey
    {
        std::int64_t m_aiValues[3];
        bool operator==(const SKey& other) const
        {
            return m_aiValues[0] == other.m_aiValues[0] && m_aiValues[1] == other.m_aiValues[1] &&
                   m_aiValues[2] == other.m_aiValues[2];
        }
    };
    struct SKeyHash
    {
        std::size_t operator()(const SKey& sKey) const;
    };
    bool CellOf(const OrlVec3& vecPosition, SKey& sCell) const;

    float m_fTolerance;
    std::vector<OrlVec3> m_vPositions;
    std::vector<std::int64_t> m_vVertexIds;
    std::unordered_map<SKey, unsigned int, SKeyHash> m_mapExact;
    std::unordered_map<SKey, std::vector<unsigned int>, SKeyHash> m_mapCells;
};

using TPositionMap = CPositionIds;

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
