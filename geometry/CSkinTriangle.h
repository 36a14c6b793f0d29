#pragma once
// The triangle record of the skin's tessellation and quad pairing, the tolerant order of positions
// that names a triangle's edges by shared positions rather than by vertex indices, so that triangles
// meeting at a texture seam still find their common edge, and the working lists of a tessellation, which
// a caller that refines skins again and again may keep between the calls.

#include "framework/OrlVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CSkinVertex;
class CSkinVertexExtra;

// Orders positions by x, then y, then z, where coordinates within the tolerance count as equal: positions
// whose coordinates all lie within it are equivalent.
class COrlVec3SortFunctor
{
public:
    bool operator()(const OrlVec3& p, const OrlVec3& q) const;

    float m_fTolerance = 0.0f;
};

// Ids of positions in the order they are first met, where a position whose coordinates all lie within
// the tolerance of a position met before takes that position's id (the smallest such id). The tolerance
// is applied as a search of the cells of a grid (twice the tolerance wide) that the tolerance box around a
// position touches, so the answer does not depend on any tolerant order; asked again, a position gets the
// same answer from the same search. A tolerance that is not above 0 or not finite, or a position too far
// out for its cell, matches exact positions only (their bits, -0 as 0). Both tables are flat (open
// addressing), the positions of a cell chained through the position list, and a bit per group of cells
// tells which hold no position, so that most searches read no table at all.
class CPositionIds
{
public:
    explicit CPositionIds(float fTolerance);

    // Forgets every position and vertex and takes the new tolerance, as a newly made map of it would be;
    // the room of the tables is kept for the next positions.
    void Reset(float fTolerance);

    // Room for about uiPositions distinct positions and vertices 0 to uiVertices - 1 without regrowing.
    void Reserve(std::size_t uiPositions, std::size_t uiVertices);
    unsigned int Id(const OrlVec3& vecPosition);
    // The id of vertex uiVertex at vecPosition, remembered by vertex: callers keep one vertex list, whose
    // vertices do not move, for the life of the ids.
    unsigned int IdOfVertex(unsigned int uiVertex, const OrlVec3& vecPosition)
    {
        if (uiVertex < m_vVertexIds.size() && m_vVertexIds[uiVertex] != c_uiNone)
        {
            return m_vVertexIds[uiVertex];
        }
        return NewIdOfVertex(uiVertex, vecPosition);
    }
    std::size_t size() const { return m_vPositions.size(); }

private:
    static constexpr std::uint32_t c_uiNone = 0xFFFFFFFFu;
    // An exact key (the coordinates' bits) of a position without a cell and its id; an empty slot has the
    // id c_uiNone.
    struct SExactSlot
    {
        std::uint32_t m_auiBits[3];
        std::uint32_t m_uiId;
    };
    // The last position filed in a cell and the high half of the cell's hash; an empty slot has the
    // position c_uiNone. The cell itself is that of its positions.
    struct SCellSlot
    {
        std::uint32_t m_uiLast;
        std::uint32_t m_uiTag;
    };
    // The cell of a position, and when pQuotients is given, the quotients whose floors its coordinates
    // are (each coordinate over the width).
    bool CellOf(const OrlVec3& vecPosition, std::int64_t* pCell, double* pQuotients = nullptr) const;
    unsigned int NewIdOfVertex(unsigned int uiVertex, const OrlVec3& vecPosition);
    unsigned int ExactId(const OrlVec3& vecPosition);
    std::size_t FindCell(const std::int64_t* pCell, std::uint64_t uiHash) const;
    // The occupancy bit of a cell's key (see CellKey): its bits mixed, the top ones taken.
    std::size_t OccupancyBit(std::uint64_t uiKey) const
    {
        return static_cast<std::size_t>(((uiKey ^ (uiKey >> 29)) * 0xBF58476D1CE4E5B9ull) >>
                                        m_nOccupiedShift);
    }
    bool MayHoldPositions(std::uint64_t uiKey) const
    {
        const std::size_t uiBit = OccupancyBit(uiKey);
        return (m_vOccupied[uiBit / 64] >> (uiBit % 64) & 1u) != 0;
    }
    void MarkOccupied(std::uint64_t uiKey)
    {
        const std::size_t uiBit = OccupancyBit(uiKey);
        m_vOccupied[uiBit / 64] |= std::uint64_t(1) << (uiBit % 64);
    }
    void GrowExact(std::size_t uiCapacity);
    void GrowCells(std::size_t uiCapacity);

    float m_fTolerance = 0.0f;
    bool m_bCells = false;
    double m_dWidth = 0.0;
    std::vector<OrlVec3> m_vPositions;
    // The position filed before each one in its cell, c_uiNone for the first.
    std::vector<std::uint32_t> m_vPreviousInCell;
    std::vector<std::uint32_t> m_vVertexIds;
    std::vector<SExactSlot> m_vExact;
    std::size_t m_uiExactCount = 0;
    std::vector<SCellSlot> m_vCells;
    std::size_t m_uiCellCount = 0;
    // A bit for every cell key that some cell holding positions has (OccupancyBit), 16 bits per slot of
    // the cell table; m_nOccupiedShift leaves as many bits of a mixed key as the bits have numbers.
    std::vector<std::uint64_t> m_vOccupied;
    int m_nOccupiedShift = 63;
};

using TPositionMap = CPositionIds;

struct STriangle
{
    // Fills the weight, which grows with the area and with how far the triangle is from equilateral (a
    // triangle whose corners coincide weighs 0), and the edge keys a-b, b-c, c-a as position ids, which
    // count up from 0 in the order positions are first met in the map.
    void Compute(const CSkinVertex* pVertices, TPositionMap& mapPositions);
    // The same from the vertices' positions alone.
    void Compute(const OrlVec3* pPositions, TPositionMap& mapPositions);

    // Larger weights first.
    bool operator<(const STriangle& other) const { return m_fWeight > other.m_fWeight; }

    std::uint32_t m_auiIndices[3] = {0, 0, 0};
    // The ends of edges a-b, b-c and c-a, the smaller id first.
    OrlIVec2 m_aEdgeKeys[3];
    float m_fWeight = 0.0f;
    bool m_bPaired = false;
};

// The lists a tessellation works in (CSkin::Tesselate), kept by a caller between calls so that their room
// is not handed back and faulted in again each time; each call starts them afresh, so what a call gives
// does not depend on what ran before. One call at a time may use a scratch.
class CTessellationScratch
{
public:
    // The corners of a new vertex, whose mean it is.
    struct SCorners
    {
        std::uint32_t m_auiCorners[3];
        std::uint32_t m_uiCount;
    };
    // What a slot held when it was filed, beyond its first corner (which its heap entry holds).
    struct SFiling
    {
        std::uint32_t m_uiSecond;
        std::uint32_t m_uiThird;
    };
    // A filing's key (its weight and first corner, as one number that orders as they do), slot and number.
    struct SHeapEntry
    {
        std::uint64_t m_uiKey;
        std::uint32_t m_uiSlot;
        std::uint32_t m_uiFiling;
    };
    // A slot that holds an edge, beside the edge's other position id.
    struct SEdgeEntry
    {
        int m_nOther;
        std::uint32_t m_uiSlot;
    };
    // The block of the arena that holds the entries of the edges under one position id.
    struct SEdgeList
    {
        std::uint32_t m_uiStart = 0;
        std::uint32_t m_uiCount = 0;
        // A block of m_uiCapacity = 4 << m_uiClass entries once m_uiCount > 0 or the list had one (0 before).
        std::uint32_t m_uiClass = 0;
        std::uint32_t m_uiCapacity = 0;
    };

    // A slot of the work list: its triangle and, while they are kept, the names across its edges (see
    // CSkin::Tesselate), in one cache line.
    struct alignas(64) SSlot
    {
        STriangle m_sTriangle;
        std::uint32_t m_auiAcross[3];
    };

    CTessellationScratch();
    // A copy starts with no room of its own (the lists hold nothing between calls).
    CTessellationScratch(const CTessellationScratch& other);
    CTessellationScratch& operator=(const CTessellationScratch& other);
    ~CTessellationScratch();

    CPositionIds m_cPositionIds{0.0f};
    std::vector<OrlVec3> m_vPositions;
    std::vector<SSlot> m_vWork;
    std::vector<unsigned int> m_vKept;
    std::vector<CSkinVertex> m_vMade;
    std::vector<CSkinVertexExtra> m_vMadeExtras;
    std::vector<SCorners> m_vCorners;
    std::vector<std::uint8_t> m_vModest;
    std::vector<std::uint8_t> m_vRefines;
    std::vector<SFiling> m_vFilings;
    std::vector<SHeapEntry> m_vHeap;
    std::vector<std::uint32_t> m_vLatest;
    std::vector<SHeapEntry> m_vLight;
    std::vector<SHeapEntry> m_vRun;
    std::vector<SHeapEntry> m_vRunSpare;
    std::vector<SEdgeList> m_vEdgeLists;
    std::vector<SEdgeEntry> m_vEdgeArena;
    std::vector<std::vector<std::uint32_t>> m_vFreeBlocks;
    std::vector<std::uint32_t> m_vCandidates;
    std::vector<std::uint32_t> m_vEdgeStarts;
};
