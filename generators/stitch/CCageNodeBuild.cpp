#include "generators/stitch/CCageNode.h"

#include "generators/kind/SkinWriteAhead.h"
#include "generators/stitch/LinearValueRefinement.h"
#include "generators/stitch/Primvar.h"
#include "generators/stitch/SmoothPositionRefinement.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "scene/CWindStateMgr.h"

#include "geometry/CCatmullClark.h"
#include "geometry/CSkin.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "platform/threads/RegionErrors.h"

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>

// The cage's surface. The corners of the contributions' enabled faces are merged into cage points (corners
// within COSDVertex's tolerance share one), moved by their offsets and relaxed, checked edge by edge and
// refined uniformly with Catmull-Clark rules; the refined quads are handed back to their contributors.
// Every sum runs in the order of the cage's own numbering (contribution, face, corner), whatever the
// thread count: each item of a parallel loop (a point, a quad, a contribution) is computed whole by one
// thread, which writes only that item's entries.

namespace
{
constexpr EMessage c_eEdgeWithoutVertex = static_cast<EMessage>(88);
constexpr EMessage c_eEdgeToItself = static_cast<EMessage>(89);
constexpr EMessage c_eNonManifoldEdge = static_cast<EMessage>(90);
constexpr EMessage c_eEdgeTwice = static_cast<EMessage>(91);
constexpr EMessage c_eRevertedToCage = static_cast<EMessage>(92);
constexpr EMessage c_eInternalError = static_cast<EMessage>(93);
constexpr EMessage c_eLevelReduced = static_cast<EMessage>(111);

static_assert(sizeof(COSDVertex) == 3 * sizeof(float), "cage points are packed position triples");

// What the corners merged into one cage point bring: offsets A (all), offsets B (the non-zero ones) and
// the smallest relax parameter, which becomes the point's relax weight.
struct SMover
{
    OrlVec3 m_vecOffsetA{0.0f, 0.0f, 0.0f};
    int m_nOffsetsA = 0;
    OrlVec3 m_vecOffsetB{0.0f, 0.0f, 0.0f};
    int m_nOffsetsB = 0;
    float m_fRelax = 0.0f;
};

bool IsZero(const OrlVec3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

OrlVec3 AsVec(const COSDVertex& v)
{
    return OrlVec3(v.x, v.y, v.z);
}

void SetPoint(COSDVertex& v, const OrlVec3& p)
{
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
}

// The cell of a coordinate in a grid of the merge tolerance: positions within the tolerance lie in the
// same or a neighbouring cell. Coordinates that are not finite (or too large for a cell number) share one
// cell, where they are told apart exactly.
constexpr std::int64_t c_nNoCell = std::numeric_limits<std::int64_t>::max();
std::int64_t Cell(float f)
{
    const double c = std::floor(static_cast<double>(f) / static_cast<double>(COSDVertex::c_fTolerance));
    return std::fabs(c) < 4.0e18 ? static_cast<std::int64_t>(c) : c_nNoCell;
}

struct SCellKey
{
    std::int64_t x;
    std::int64_t y;
    std::int64_t z;
    bool operator==(const SCellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Mixed through every bit, so that the open-addressed table sees no runs of neighbouring blocks.
std::uint64_t CellHash(const SCellKey& k)
{
    const auto Rotate = [](std::uint64_t u, int n) { return u << n | u >> (64 - n); };
    std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull ^
                      Rotate(static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full, 21) ^
                      Rotate(static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull, 42);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

// A position's three words with -0 read as +0: equal keys are positions that COSDVertex's exact order
// does not tell apart.
std::uint64_t ExactKeyHash(const COSDVertex& p, std::array<std::uint32_t, 3>& aKey)
{
    std::memcpy(aKey.data(), &p, sizeof(COSDVertex));
    std::uint64_t uiHash = 14695981039346656037ull;
    for (std::uint32_t& uiWord : aKey)
    {
        uiWord = uiWord == 0x80000000u ? 0u : uiWord;
        uiHash = (uiHash ^ uiWord) * 1099511628211ull;
    }
    return uiHash;
}

// Whether two such keys are equal, word by word (a call to compare memory would cost more than the words).
bool SameKey(const std::array<std::uint32_t, 3>& a, const std::array<std::uint32_t, 3>& b)
{
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2])) == 0;
}

// Finds, for each corner position in turn, the cage point it joins: the first point made whose position is
// within the tolerance of it and whose tolerance cell is the same or a neighbouring one, or a new point.
// A point found exactly is that first point (a point made earlier within the tolerance would have taken it
// when it was made). The points are kept in blocks of c_nBlock tolerance cells a side, one open-addressed
// table of blocks with a list of points each: a corner's neighbourhood of cells mostly lies in one block,
// so that one look-up finds an exact equal or every candidate. Positions that are not finite join only
// their exact equals. Neither table is walked in its own order.
//
// A position is looked up through its SQuery, which keeps what the look-up works out from the position
// alone (its exact key and hash, its cell and home block), so that a query fetched ahead is not worked out
// again when it is found.
class CPointMerger
{
public:
    // What a look-up works out from the position alone. Prepare fills the key; the cells come with the
    // first look-up that needs them.
    struct SQuery
    {
        COSDVertex m_sPosition;
        std::array<std::uint32_t, 3> m_aKey{};
        std::uint64_t m_uiKeyHash = 0;
        // m_sCell and m_sHome hold the cell and its block; m_bFinite whether the position has a cell.
        bool m_bCells = false;
        bool m_bFinite = false;
        SCellKey m_sCell{0, 0, 0};
        SCellKey m_sHome{0, 0, 0};
        std::uint64_t m_uiHomeHash = 0;
    };

    // uiCorners: about how many corners will be looked up.
    CPointMerger() = default;
    explicit CPointMerger(std::size_t uiCorners) { Reset(uiCorners); }

    // Empty again for about uiCorners corners; the tables keep their memory for the next build.
    void Reset(std::size_t uiCorners)
    {
        std::size_t uiSize = 1024;
        while (uiSize < uiCorners / 2 && uiSize < (std::size_t(1) << 24))
        {
            uiSize *= 2;
        }
        m_vBlocks.assign(uiSize, SBlock{});
        m_uiUsed = 0;
        m_vNext.clear();
        m_vNext.reserve(std::min<std::size_t>(uiCorners, std::size_t(1) << 26));
        m_mapExact.clear();
        m_vRecent.assign(c_uiRecent, SRecent{});
    }

    // A new query for position p.
    static void Prepare(const COSDVertex& p, SQuery& sQuery)
    {
        sQuery.m_sPosition = p;
        sQuery.m_uiKeyHash = ExactKeyHash(p, sQuery.m_aKey);
        sQuery.m_bCells = false;
    }

    // The index of the point the query's position joins; bNew when it makes a new one (numbered uiNext,
    // which is the count of points made so far).
    // Always inlined: the merge's loop calls it for every corner.
    [[gnu::always_inline]] std::uint32_t Find(SQuery& sQuery, std::uint32_t uiNext,
                                              const std::vector<COSDVertex>& vPoints, bool& bNew)
    {
        // A position asked before joins the point it joined then: points made since come later and
        // points do not move while they are merged.
        SRecent& sRecent = Recent(sQuery);
        if (sRecent.m_uiPoint != 0 && SameKey(sRecent.m_aKey, sQuery.m_aKey))
        {
            bNew = false;
            return sRecent.m_uiPoint - 1;
        }
        const std::uint32_t uiPoint = FindPoint(sQuery, uiNext, vPoints, bNew);
        sRecent.m_aKey = sQuery.m_aKey;
        sRecent.m_uiPoint = uiPoint + 1;
        return uiPoint;
    }

    // Fetches the block slot that Find will read for the query, unless its position was asked recently.
    void Fetch(SQuery& sQuery)
    {
        const SRecent& sRecent = Recent(sQuery);
        if (sRecent.m_uiPoint != 0 && SameKey(sRecent.m_aKey, sQuery.m_aKey))
        {
            return;
        }
        Cells(sQuery);
        if (!sQuery.m_bFinite)
        {
            return;
        }
        const std::size_t uiMask = m_vBlocks.size() - 1;
        __builtin_prefetch(&m_vBlocks[static_cast<std::size_t>(sQuery.m_uiHomeHash) & uiMask]);
        // And the slots of the neighbouring blocks that a cell at a block's border searches too.
        const SCellKey& sCell = sQuery.m_sCell;
        const SCellKey sLow = Block(SCellKey{sCell.x - 1, sCell.y - 1, sCell.z - 1});
        const SCellKey sHigh = Block(SCellKey{sCell.x + 1, sCell.y + 1, sCell.z + 1});
        if (sLow == sHigh)
        {
            return;
        }
        for (std::int64_t bx = sLow.x; bx <= sHigh.x; ++bx)
        {
            for (std::int64_t by = sLow.y; by <= sHigh.y; ++by)
            {
                for (std::int64_t bz = sLow.z; bz <= sHigh.z; ++bz)
                {
                    const SCellKey sBlock{bx, by, bz};
                    if (!(sBlock == sQuery.m_sHome))
                    {
                        __builtin_prefetch(&m_vBlocks[static_cast<std::size_t>(CellHash(sBlock)) & uiMask]);
                    }
                }
            }
        }
    }

    // The block of tolerance cells that holds cell sCell.
    static SCellKey BlockOfCell(const SCellKey& sCell) { return Block(sCell); }

private:
    // The query's cell and home block, worked out once.
    static void Cells(SQuery& sQuery)
    {
        if (sQuery.m_bCells)
        {
            return;
        }
        const COSDVertex& p = sQuery.m_sPosition;
        sQuery.m_sCell = SCellKey{Cell(p.x), Cell(p.y), Cell(p.z)};
        sQuery.m_bFinite =
            sQuery.m_sCell.x != c_nNoCell && sQuery.m_sCell.y != c_nNoCell && sQuery.m_sCell.z != c_nNoCell;
        sQuery.m_sHome = Block(sQuery.m_sCell);
        sQuery.m_uiHomeHash = CellHash(sQuery.m_sHome);
        sQuery.m_bCells = true;
    }

    [[gnu::always_inline]] std::uint32_t FindPoint(SQuery& sQuery, std::uint32_t uiNext,
                                                   const std::vector<COSDVertex>& vPoints, bool& bNew)
    {
        // Grown here rather than when the last block came, whose point was not yet in vPoints.
        if (m_uiUsed * 2 > m_vBlocks.size())
        {
            Grow(vPoints);
        }
        Cells(sQuery);
        const COSDVertex& p = sQuery.m_sPosition;
        if (!sQuery.m_bFinite)
        {
            return FindExactOnly(p, uiNext, vPoints, bNew);
        }
        const SCellKey& sCell = sQuery.m_sCell;
        const std::array<std::uint32_t, 3>& aKey = sQuery.m_aKey;
        // The block of p itself first: an exact equal there ends the search.
        const SCellKey& sHome = sQuery.m_sHome;
        // The home block's slot, which the scan reads and a new point joins (the table does not change
        // in between).
        SBlock& sHomeSlot = Slot(sHome, sQuery.m_uiHomeHash, vPoints);
        std::uint32_t uiBest = 0xFFFFFFFFu;
        bool bExact = false;
        ScanSlot(sHomeSlot, p, sCell, aKey, vPoints, uiBest, bExact);
        if (!bExact)
        {
            const SCellKey sLow = Block(SCellKey{sCell.x - 1, sCell.y - 1, sCell.z - 1});
            const SCellKey sHigh = Block(SCellKey{sCell.x + 1, sCell.y + 1, sCell.z + 1});
            for (std::int64_t bx = sLow.x; bx <= sHigh.x; ++bx)
            {
                for (std::int64_t by = sLow.y; by <= sHigh.y; ++by)
                {
                    for (std::int64_t bz = sLow.z; bz <= sHigh.z; ++bz)
                    {
                        const SCellKey sBlock{bx, by, bz};
                        if (!(sBlock == sHome))
                        {
                            ScanSlot(Slot(sBlock, CellHash(sBlock), vPoints), p, sCell, aKey, vPoints, uiBest,
                                     bExact);
                        }
                    }
                }
            }
        }
        bNew = uiBest == 0xFFFFFFFFu;
        if (!bNew)
        {
            return uiBest;
        }
        if (sHomeSlot.m_uiHead == 0)
        {
            sHomeSlot.m_uiCheck = static_cast<std::uint32_t>(sQuery.m_uiHomeHash >> 32);
            ++m_uiUsed;
        }
        m_vNext.push_back(sHomeSlot.m_uiHead);
        sHomeSlot.m_uiHead = uiNext + 1;
        return uiNext;
    }

    static constexpr std::int64_t c_nBlock = 32;
    // The recent positions and the points they joined, by their exact hash: the corners of neighbouring
    // faces come close after each other.
    static constexpr std::size_t c_uiRecent = 4096;
    struct SRecent
    {
        std::array<std::uint32_t, 3> m_aKey{};
        // One more than the point; 0 for an empty entry.
        std::uint32_t m_uiPoint = 0;
    };
    SRecent& Recent(const SQuery& sQuery)
    {
        return m_vRecent[static_cast<std::size_t>(sQuery.m_uiKeyHash) & (c_uiRecent - 1)];
    }

    // A block is told by the high half of its hash and then by the block of its last point, so that a
    // slot takes two words.
    struct SBlock
    {
        // One more than the last point made in the block; 0 for an empty slot.
        std::uint32_t m_uiHead = 0;
        std::uint32_t m_uiCheck = 0;
    };
    static SCellKey BlockOf(const COSDVertex& q) { return Block(SCellKey{Cell(q.x), Cell(q.y), Cell(q.z)}); }

    static std::int64_t FloorDiv(std::int64_t n)
    {
        return n >= 0 ? n / c_nBlock : -((-n + c_nBlock - 1) / c_nBlock);
    }
    static SCellKey Block(const SCellKey& sCell)
    {
        return SCellKey{FloorDiv(sCell.x), FloorDiv(sCell.y), FloorDiv(sCell.z)};
    }

    // The slot of block sBlock of hash uiHash (CellHash): the block's, or the empty one it would take.
    SBlock& Slot(const SCellKey& sBlock, std::uint64_t uiHash, const std::vector<COSDVertex>& vPoints)
    {
        const std::size_t uiMask = m_vBlocks.size() - 1;
        const auto uiCheck = static_cast<std::uint32_t>(uiHash >> 32);
        for (std::size_t i = static_cast<std::size_t>(uiHash) & uiMask;; i = (i + 1) & uiMask)
        {
            SBlock& sSlot = m_vBlocks[i];
            if (sSlot.m_uiHead == 0 ||
                (sSlot.m_uiCheck == uiCheck && BlockOf(vPoints[sSlot.m_uiHead - 1]) == sBlock))
            {
                return sSlot;
            }
        }
    }

    // The points of one block: the lowest index within the tolerance and a neighbouring cell of p goes
    // to uiBest; bExact when one of them is p exactly.
    void ScanSlot(const SBlock& sSlot, const COSDVertex& p, const SCellKey& sCell,
                  const std::array<std::uint32_t, 3>& aKey, const std::vector<COSDVertex>& vPoints,
                  std::uint32_t& uiBest, bool& bExact) const
    {
        for (std::uint32_t uiLink = sSlot.m_uiHead; uiLink != 0; uiLink = m_vNext[uiLink - 1])
        {
            const std::uint32_t uiPoint = uiLink - 1;
            const COSDVertex& q = vPoints[uiPoint];
            if (uiPoint >= uiBest || !p.IsNear(q))
            {
                continue;
            }
            std::array<std::uint32_t, 3> aOther;
            ExactKeyHash(q, aOther);
            if (SameKey(aOther, aKey))
            {
                uiBest = uiPoint;
                bExact = true;
                return;
            }
            if (std::llabs(Cell(q.x) - sCell.x) <= 1 && std::llabs(Cell(q.y) - sCell.y) <= 1 &&
                std::llabs(Cell(q.z) - sCell.z) <= 1)
            {
                uiBest = uiPoint;
            }
        }
    }

    // Twice the slots; the points' lists are kept, their blocks moved.
    void Grow(const std::vector<COSDVertex>& vPoints)
    {
        std::vector<SBlock> vOld(m_vBlocks.size() * 2, SBlock{});
        vOld.swap(m_vBlocks);
        const std::size_t uiMask = m_vBlocks.size() - 1;
        for (const SBlock& sOld : vOld)
        {
            if (sOld.m_uiHead == 0)
            {
                continue;
            }
            // The blocks are distinct: the first free slot is the block's.
            std::size_t i = static_cast<std::size_t>(CellHash(BlockOf(vPoints[sOld.m_uiHead - 1]))) & uiMask;
            while (m_vBlocks[i].m_uiHead != 0)
            {
                i = (i + 1) & uiMask;
            }
            m_vBlocks[i] = sOld;
        }
    }

    std::uint32_t FindExactOnly(const COSDVertex& p, std::uint32_t uiNext,
                                const std::vector<COSDVertex>& vPoints, bool& bNew)
    {
        std::array<std::uint32_t, 3> aKey;
        const std::uint64_t uiHash = ExactKeyHash(p, aKey);
        const auto itExact = m_mapExact.equal_range(uiHash);
        for (auto it = itExact.first; it != itExact.second; ++it)
        {
            std::array<std::uint32_t, 3> aOther;
            ExactKeyHash(vPoints[it->second], aOther);
            if (SameKey(aOther, aKey))
            {
                bNew = false;
                return it->second;
            }
        }
        bNew = true;
        m_vNext.push_back(0);
        m_mapExact.emplace(uiHash, uiNext);
        return uiNext;
    }

    std::vector<SBlock> m_vBlocks;
    std::size_t m_uiUsed = 0;
    // For each point, one more than the point made before it in its block (0 ends the list).
    std::vector<std::uint32_t> m_vNext;
    // The points that are not in a block.
    std::unordered_multimap<std::uint64_t, std::uint32_t> m_mapExact;
    std::vector<SRecent> m_vRecent;
};

// A position, and the seven face-varying values of a corner, as the sub-division library interpolates them.
using SPosition = dvstitch::TPrimvar<3>;
using SValues = dvstitch::TPrimvar<CCageNode::c_nCornerValues>;

// The seven face-varying values of a face corner (u, v, the four wind weights and the spine percent) into
// pTo. They lie side by side in the corner and are copied from there: values gathered into a row aside
// and copied on would be read back over the words just written.
static_assert(offsetof(SSubDivCorner, m_fV) == offsetof(SSubDivCorner, m_fU) + sizeof(float) &&
                  offsetof(SSubDivCorner, m_afWind) == offsetof(SSubDivCorner, m_fU) + 2 * sizeof(float) &&
                  offsetof(SSubDivCorner, m_fPercent) ==
                      offsetof(SSubDivCorner, m_fU) + (CCageNode::c_nCornerValues - 1) * sizeof(float),
              "a corner's face-varying values lie side by side");
void CopyCornerValues(const SSubDivCorner& sCorner, float* pTo)
{
    std::memcpy(pTo, &sCorner.m_fU, CCageNode::c_nCornerValues * sizeof(float));
}

// Index lists of a CSR table: for each of uiRows rows, the entries that name it, in entry order.
struct SIncidence
{
    std::vector<std::uint32_t> m_vStart;
    std::vector<std::uint32_t> m_vEntries;
};

// For every row, the entries e (0 .. uiEntries - 1) with fnRow(e) == row, in ascending e.
template <class Row>
void FillIncidence(SIncidence& sTable, std::vector<std::uint32_t>& vFill, std::size_t uiRows,
                   std::size_t uiEntries, Row&& fnRow)
{
    sTable.m_vStart.assign(uiRows + 1, 0);
    for (std::size_t e = 0; e < uiEntries; ++e)
    {
        ++sTable.m_vStart[fnRow(e) + 1];
    }
    for (std::size_t r = 0; r < uiRows; ++r)
    {
        sTable.m_vStart[r + 1] += sTable.m_vStart[r];
    }
    sTable.m_vEntries.resize(uiEntries);
    vFill.assign(sTable.m_vStart.begin(), sTable.m_vStart.end() - 1);
    for (std::size_t e = 0; e < uiEntries; ++e)
    {
        sTable.m_vEntries[vFill[fnRow(e)]++] = static_cast<std::uint32_t>(e);
    }
}

template <class Row>
SIncidence Incidence(std::size_t uiRows, std::size_t uiEntries, Row&& fnRow)
{
    SIncidence sTable;
    std::vector<std::uint32_t> vFill;
    FillIncidence(sTable, vFill, uiRows, uiEntries, std::forward<Row>(fnRow));
    return sTable;
}

// Output vertices merged by CSkinVertex's order: two records are one vertex when no word of either is
// before the other's. A word's key is its bit pattern with -0 read as +0, so that equal keys are exactly
// equivalent records; the tables only find them, the numbering is that of first appearance.
//
// A corner's vertex is made from its refined position (one index; position, normal, binormal, tangent and
// the kept position follow from it and the slot) and the words its corner record sets (the position's w,
// u, v and the four wind weights). One table hashes the position's words: a corner finds there the vertex
// made before at its place with its words, told by the position's hash and the words in a small key of
// its own, and then by its index, or else by the whole record (made from another index at the same place).
// At most one vertex at a place has a corner's words and its whole record, so that the first such vertex
// met is the one. Most corners that ask make a new vertex: they read only the hashes and keys of their
// place's few neighbours in the table. The vertices themselves are made afterwards, from the corner each
// was first made of, straight into the skin.
class CVertexMerger
{
public:
    // The words of a vertex that its corner record sets, as keys.
    using TValueKey = std::array<std::uint32_t, 7>;

    // Refined quads share most corners (about one vertex per quad): the table starts at twice that and
    // doubles when half full, small enough to stay in the cache.
    CVertexMerger() = default;

    // Empty again for about uiCorners corners; the table keeps its memory for the next contribution.
    void Reset(std::size_t uiCorners)
    {
        std::size_t uiSize = 16;
        while (uiSize < uiCorners / 2)
        {
            uiSize *= 2;
        }
        m_vPlaces.assign(uiSize, 0);
        m_vKeys.clear();
        m_vPlaceHashes.clear();
        m_vCorners.clear();
    }

    static std::uint32_t WordKey(float f)
    {
        std::uint32_t uiWord;
        std::memcpy(&uiWord, &f, sizeof(uiWord));
        return uiWord == 0x80000000u ? 0u : uiWord;
    }

    // The hash of a position's words, as the table keys it.
    static std::uint64_t PlaceHash(const OrlVec3& vecPosition)
    {
        std::uint64_t uiHash = 14695981039346656037ull;
        for (float f : {vecPosition.x, vecPosition.y, vecPosition.z})
        {
            uiHash = (uiHash ^ WordKey(f)) * 1099511628211ull;
        }
        return uiHash ^ (uiHash >> 29);
    }

    // The index of the vertex of corner uiCorner, made from refined position uiPosition with value words
    // aValues at a place of hash uiPlace (PlaceHash); fnSame(v, uiCorner) tells whether vertex v, made
    // from another position, has the corner's whole record, asked only of a vertex at a place of the same
    // hash with the same value words (which the whole record holds too). A new vertex remembers uiCorner.
    template <class TSame>
    unsigned int Find(std::uint32_t uiCorner, std::uint32_t uiPosition, const TValueKey& aValues,
                      std::uint64_t uiPlace, TSame&& fnSame)
    {
        if (2 * (m_vKeys.size() + 1) > m_vPlaces.size())
        {
            Grow();
        }
        const std::size_t uiMask = m_vPlaces.size() - 1;
        std::size_t j = static_cast<std::size_t>(uiPlace) & uiMask;
        for (;; j = (j + 1) & uiMask)
        {
            const std::uint32_t uiSlot = m_vPlaces[j];
            if (uiSlot == 0)
            {
                break;
            }
            const std::uint32_t v = uiSlot - 1;
            const SKey& sOther = m_vKeys[v];
            if (m_vPlaceHashes[v] == uiPlace && SameValues(sOther.m_aValues, aValues) &&
                (sOther.m_uiPosition == uiPosition || fnSame(v, uiCorner)))
            {
                return v;
            }
        }
        m_vKeys.push_back(SKey{uiPosition, aValues});
        m_vPlaceHashes.push_back(uiPlace);
        m_vCorners.push_back(uiCorner);
        const auto uiCount = static_cast<std::uint32_t>(m_vKeys.size());
        m_vPlaces[j] = uiCount;
        return uiCount - 1;
    }

    // Fetches the slot of the table that Find reads first for a position of hash uiPlace (PlaceHash).
    void FetchPlace(std::uint64_t uiPlace) const
    {
        __builtin_prefetch(&m_vPlaces[static_cast<std::size_t>(uiPlace) & (m_vPlaces.size() - 1)]);
    }

    // The corner each vertex was first made of, in vertex order.
    const std::vector<std::uint32_t>& Corners() const { return m_vCorners; }
    // The refined position vertex v was made from.
    std::uint32_t PositionOf(std::uint32_t v) const { return m_vKeys[v].m_uiPosition; }
    // Vertex v's value words and its place's hash, as Find was given them.
    const TValueKey& ValuesOf(std::uint32_t v) const { return m_vKeys[v].m_aValues; }
    std::uint64_t PlaceOf(std::uint32_t v) const { return m_vPlaceHashes[v]; }
    std::size_t Count() const { return m_vKeys.size(); }

private:
    struct SKey
    {
        std::uint32_t m_uiPosition;
        TValueKey m_aValues;
    };

    // Word by word (a call to compare memory would cost more than the words).
    static bool SameValues(const TValueKey& a, const TValueKey& b)
    {
        std::uint32_t uiDiffer = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            uiDiffer |= a[i] ^ b[i];
        }
        return uiDiffer == 0;
    }

    // Twice the slots, every vertex put back where its hash sends it.
    void Grow()
    {
        m_vPlaces.assign(m_vPlaces.size() * 2, 0);
        const std::size_t uiMask = m_vPlaces.size() - 1;
        for (std::size_t v = 0; v < m_vKeys.size(); ++v)
        {
            std::size_t j = static_cast<std::size_t>(m_vPlaceHashes[v]) & uiMask;
            while (m_vPlaces[j] != 0)
            {
                j = (j + 1) & uiMask;
            }
            m_vPlaces[j] = static_cast<std::uint32_t>(v + 1);
        }
    }

    // The table (one more than a vertex index; 0 for an empty slot).
    std::vector<std::uint32_t> m_vPlaces;
    // Per vertex: its position index and value words, its position's hash and the corner it was made of.
    std::vector<SKey> m_vKeys;
    std::vector<std::uint64_t> m_vPlaceHashes;
    std::vector<std::uint32_t> m_vCorners;
};

// Whether two value rows hold the same words (bit for bit).
bool SameRow(const float* pA, const float* pB)
{
    std::uint32_t uiDiffer = 0;
    for (int i = 0; i < CCageNode::c_nCornerValues; ++i)
    {
        std::uint32_t uiA;
        std::uint32_t uiB;
        std::memcpy(&uiA, pA + i, sizeof(uiA));
        std::memcpy(&uiB, pB + i, sizeof(uiB));
        uiDiffer |= uiA ^ uiB;
    }
    return uiDiffer == 0;
}

// Whether two floats are the same word (so that the same input, NaN or -0 included, gives the same result).
bool SameWord(float a, float b)
{
    std::uint32_t uiA;
    std::uint32_t uiB;
    std::memcpy(&uiA, &a, sizeof(uiA));
    std::memcpy(&uiB, &b, sizeof(uiB));
    return uiA == uiB;
}

// A row whose peer is not yet known.
constexpr std::uint32_t c_uiNoPeer = 0xFFFFFFFFu;

// A team merge keeps a row's vertex (one more than it) in the low c_nTeamRowShift bits and one more than its
// share above them: at most c_nMostTeamShares shares of fewer than c_uiTeamRowMask corners each.
constexpr int c_nTeamRowShift = 25;
constexpr std::uint32_t c_uiTeamRowMask = (1u << c_nTeamRowShift) - 1;
constexpr int c_nMostTeamShares = 127;
// A team merge cuts its contribution into this many shares per thread, so that a thread that loses its core
// for a while holds the others up by one small share, not by all of its work.
constexpr int c_nTeamSharesPerThread = 4;

int ThreadCount(const CNode& cNode)
{
    const CNodeModelHost* pModel = cNode.GetModelHost();
    return pModel != nullptr ? std::max(pModel->GetComputeThreadCount(), 1) : 1;
}

// Below this many items of a loop per thread, the threads cost more than they save (a team's start and its
// barrier, and on a busy machine its slowest thread).
constexpr std::size_t c_uiItemsPerThread = 16384;

// The threads a loop over uiCount items is worth: one per c_uiItemsPerThread items, 1 .. nThreads. The
// result of every loop is the same on any team size.
int LoopThreads(int nThreads, std::size_t uiCount)
{
    return static_cast<int>(
        std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(std::max(nThreads, 1)),
                                                       uiCount / c_uiItemsPerThread)));
}

// The threads a loop of light items is worth (one that only copies or clears a few words per item): eight
// times as many items per thread as LoopThreads asks, since such a loop ends sooner than a team starts.
int LightLoopThreads(int nThreads, std::size_t uiCount)
{
    return LoopThreads(nThreads, uiCount / 8);
}

OrlVec3 Normalised(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// How many faces ahead the point merge fetches its blocks.
constexpr std::size_t c_uiFacesAhead = 4;

// How many quads (or vertices) ahead the frames are fetched.
constexpr std::uint32_t c_uiFramesAhead = 8;
// How many quads ahead the vertex merge fetches its value rows.
constexpr std::uint32_t c_uiRowsAhead = 16;
// How many quads ahead the vertex merge fetches the slots its corners read first in the merger's table (the
// quad's frames were fetched before).
constexpr std::uint32_t c_uiPlacesAhead = 4;

// A quad's normal and binormal, side by side: the positions' sums read them in the order of their corners.
struct SQuadFrame
{
    OrlVec3 m_vecNormal;
    OrlVec3 m_vecBinormal;
};

// What every vertex made from one refined position in one slot shares: the position, the normal, the
// binormal (normalised twice, as the vertex takes it) and the tangent.
struct SCornerFrame
{
    OrlVec3 m_vecPosition;
    OrlVec3 m_vecNormal;
    OrlVec3 m_vecBinormal;
    OrlVec3 m_vecTangent;
};
static_assert(sizeof(SCornerFrame) == 12 * sizeof(float), "a corner frame is twelve words");

// Whether two frames give their vertices the same words in CSkinVertex's order (every word equal, -0 read
// as +0).
bool SameFrame(const SCornerFrame& a, const SCornerFrame& b)
{
    const unsigned char* pA = reinterpret_cast<const unsigned char*>(&a);
    const unsigned char* pB = reinterpret_cast<const unsigned char*>(&b);
    std::uint32_t uiDiffer = 0;
    for (std::size_t i = 0; i < 12; ++i)
    {
        std::uint32_t uiA;
        std::uint32_t uiB;
        std::memcpy(&uiA, pA + 4 * i, sizeof(uiA));
        std::memcpy(&uiB, pB + 4 * i, sizeof(uiB));
        uiDiffer |= (uiA == 0x80000000u ? 0u : uiA) ^ (uiB == 0x80000000u ? 0u : uiB);
    }
    return uiDiffer == 0;
}

// The working tables of the point merge on a team (see SpreadMerge below), kept from one build to the next.
// Every entry a build reads it has written first in the same build.
struct SSpreadMergeTables
{
    // Per contribution its faces (none for a contribution without), and its first face in their run.
    std::vector<const std::vector<SSubDivFace>*> m_vFaceLists;
    std::vector<std::size_t> m_vFaceStart;
    // Per share of a pass's items: its count (faces kept, corners that make points), then its first.
    std::vector<std::size_t> m_vShareCounts;
    // Per corner: its position and the exact hash of its position's words.
    std::vector<COSDVertex> m_vPositions;
    std::vector<std::uint64_t> m_vHashes;
    // The corners by shard, ascending within each (m_vShardStart[s] to m_vShardStart[s + 1]), and each
    // share's counts per shard while they are sorted.
    std::vector<std::uint32_t> m_vOrder;
    std::vector<std::uint32_t> m_vShardStart;
    std::vector<std::uint32_t> m_vShardCounts;
    // Each shard's hash table: m_vTableStart[s] to m_vTableStart[s + 1] of m_vTable (one more than a corner;
    // 0 for an empty slot).
    std::vector<std::size_t> m_vTableStart;
    std::vector<std::uint32_t> m_vTable;
    // The tables of step 2, laid out the same way: a block of CPointMerger's and one more than the last
    // first corner in it (0 for an empty slot).
    struct SBlockSlot
    {
        SCellKey m_sBlock{0, 0, 0};
        std::uint32_t m_uiHead = 0;
    };
    std::vector<SBlockSlot> m_vBlockTable;
    // Per corner: an earlier corner at its exact position whose own entry names the first one there (the
    // first names itself). By place in the shards' order, of the first corners in a block, the one before.
    std::vector<std::uint32_t> m_vFirst;
    std::vector<std::uint32_t> m_vCellNext;
    // The positions of the corners in m_vOrder's order, where step 2 reads them.
    std::vector<COSDVertex> m_vSorted;
    // Per share: the places met last in its corners, by their exact hash.
    struct SRecentPlace
    {
        std::array<std::uint32_t, 3> m_aKey{};
        // One more than the corner; 0 for an empty entry.
        std::uint32_t m_uiCorner = 0;
    };
    std::vector<SRecentPlace> m_vRecent;
    // Per corner: c_uLoose .. c_uNotFirst (below); for a linked first corner, the first corner of the point it
    // joins.
    std::vector<std::uint8_t> m_vLinked;
    std::vector<std::uint32_t> m_vJoins;
    // Per corner that makes a point: its point; per point, that corner.
    std::vector<std::uint32_t> m_vPointOf;
    std::vector<std::uint32_t> m_vPointCorner;
    // The serial merge of the linked corners: their positions as points and the corner of each.
    std::vector<COSDVertex> m_vLinkedPoints;
    std::vector<std::uint32_t> m_vLinkedCorners;
};
} // namespace

struct CCageNode::STopologyCache
{
    // The key: the point count and the four point indices per quad.
    int m_nPoints = -1;
    std::vector<std::uint32_t> m_vQuads;
    // Each point's quad-edge neighbours (every one once, in ascending order) from m_vNeighbourStart[point]
    // to m_vNeighbourStart[point + 1].
    bool m_bNeighbours = false;
    std::vector<std::uint32_t> m_vNeighbourStart;
    std::vector<std::uint32_t> m_vNeighbours;
    // The edge checks ran; what they told, in order: a message (88 .. 91; with 89 the point joined to
    // itself) or, with c_nFlagQuad, a quad whose contributor makes trouble.
    static constexpr int c_nFlagQuad = -1;
    bool m_bEdgesChecked = false;
    std::vector<std::pair<int, std::uint32_t>> m_vEdgeEvents;
    // The refiner refined to m_nLevel, and the cage quad of each of its finest faces.
    int m_nLevel = -1;
    std::unique_ptr<OpenSubdiv::Far::TopologyRefiner> m_pRefiner;
    std::vector<std::uint32_t> m_vParents;
    // m_vRefinedQuads and m_vRefinedCorners hold the refiner's finest quads and their value rows.
    bool m_bFinestKept = false;
    // Counts every writing of m_vRefinedQuads and m_vRefinedCorners (0 before the first), so that
    // BreakUpMesh tells them unchanged by this stamp instead of by their contents.
    std::uint64_t m_uiFinestStamp = 0;

    // The build's working buffers, kept from one build to the next (whatever the topology) so that a cage
    // of about the same size neither allocates nor touches fresh pages. Every entry a build reads it has
    // written first in the same build.
    CPointMerger m_cPointMerger;
    SSpreadMergeTables m_sSpread;
    std::vector<SMover> m_vMovers;
    std::vector<COSDVertex> m_vRelaxed;
    std::vector<SPosition> m_vPositions;
    std::vector<SValues> m_vValues;
    std::vector<std::uint32_t> m_vRefinedQuads;
    std::vector<std::uint32_t> m_vRefinedCorners;
    std::vector<CCageNode::SQuadRecord> m_vRecords;
    // BreakUpMesh's tables.
    std::vector<std::uint8_t> m_vSlots;
    std::vector<std::uint32_t> m_vOwners;
    std::vector<SQuadFrame> m_vQuadFrames;
    std::vector<SCornerFrame> m_vFrames;
    SIncidence m_sCorners;
    SIncidence m_sOwned;
    // The quads, position count and contribution count m_sCorners and m_sOwned were made for (with
    // m_vSlots and m_vOwners), and whether they were made whole. Made for the finest quads of stamp
    // m_uiIncidenceStamp (not 0), the quads are those and m_vIncidenceQuads is empty.
    std::vector<std::uint32_t> m_vIncidenceQuads;
    std::uint64_t m_uiIncidenceStamp = 0;
    std::size_t m_uiIncidenceQuadCount = 0;
    std::size_t m_uiIncidencePositions = 0;
    std::size_t m_uiIncidenceOwners = 0;
    bool m_bIncidenceKept = false;
    // The finest quads and rows of stamp m_uiCheckedStamp (not 0) were found to name positions below
    // m_uiCheckedPositions and rows below m_uiCheckedValues, in m_uiCheckedQuads quads.
    std::uint64_t m_uiCheckedStamp = 0;
    std::size_t m_uiCheckedPositions = 0;
    std::size_t m_uiCheckedValues = 0;
    std::size_t m_uiCheckedQuads = 0;
    std::vector<std::uint32_t> m_vFill;
    // With rows owned by one quad: for each value row, one more than the vertex its corners were merged
    // into (0 while none was).
    std::vector<std::uint32_t> m_vRowVertices;
    // With rows owned by one quad: for each value row its peer, the row met last before it (in the order
    // of the rows' first corners) of the same contribution at the same position and slot, or the row
    // itself when there is none. Made for the finest quads and rows of stamp m_uiPeerStamp (not 0), with
    // the corner and contribution tables they were then.
    std::vector<std::uint32_t> m_vRowPeers;
    std::uint64_t m_uiPeerStamp = 0;
    // What one worker thread merges a contribution's vertices in before they go to its skins.
    struct SThreadScratch
    {
        std::array<std::vector<unsigned int>, 2> m_avIndices;
        std::array<CVertexMerger, 2> m_aMergers;
    };
    std::vector<SThreadScratch> m_vThreads;
    // The scratch of the contribution with the most quads, whichever thread merges it: the largest tables
    // stay from one build to the next, where the scratch of a thread that had not merged it before would
    // grow to them afresh, page by page, while the other threads wait for the largest contribution.
    SThreadScratch m_sLargest;
    // The order in which the contributions are handed to the threads (BreakUpMesh).
    std::vector<int> m_vContributionOrder;
    // The largest contribution merged by a team, when it is long enough (MergeContributionOnTeam): its
    // quads in shares, each merged on its own in its own mergers; each share's vertices sorted into shards by
    // their places' hashes and found again, shard by shard, in the vertices of the earlier shares; then
    // numbered as one merge in quad order would number them. Kept from one build to the next.
    struct STeamShare
    {
        std::array<CVertexMerger, 2> m_aMergers;
        std::array<std::vector<unsigned int>, 2> m_avIndices;
        // Per slot and vertex of the share: the earlier share's vertex it is (share << 32 | vertex), or
        // itself.
        std::array<std::vector<std::uint64_t>, 2> m_avFirst;
        // Per slot and vertex: its number among the vertices first made in this share, then its number in
        // the contribution.
        std::array<std::vector<std::uint32_t>, 2> m_avRank;
        std::array<std::vector<std::uint32_t>, 2> m_avNumber;
        // Per slot: the share's vertices shard by shard (each shard's in vertex order) with what the
        // shards find them by, and where each shard's begin.
        struct SShardKey
        {
            std::uint64_t m_uiPlace;
            CVertexMerger::TValueKey m_aValues;
            std::uint32_t m_uiPosition;
            std::uint32_t m_uiVertex;
        };
        std::array<std::vector<SShardKey>, 2> m_avShardKeys;
        std::array<std::vector<std::uint32_t>, 2> m_avShardStart;
        // Per slot: how many vertices were first made here, the number of the first, and where the share's
        // indices begin in the contribution's.
        std::array<std::uint32_t, 2> m_auiFirstMade{};
        std::array<std::uint32_t, 2> m_auiBase{};
        std::array<std::size_t, 2> m_auiIndexBase{};
    };
    struct STeamShard
    {
        std::array<CVertexMerger, 2> m_aMergers;
        // Per slot and vertex of the shard: the share's vertex it was first met as (share << 32 | vertex).
        std::array<std::vector<std::uint64_t>, 2> m_avFirst;
    };
    struct STeamMerge
    {
        std::vector<STeamShare> m_vShares;
        std::vector<STeamShard> m_vShards;
        // The contribution's vertices and indices, per slot.
        std::array<std::uint32_t, 2> m_auiVertices{};
        std::array<std::size_t, 2> m_auiIndices{};
    };
    STeamMerge m_sTeam;

    // The steps of a build that read the cage and write only what is kept here. FindNeighbours: each
    // point's quad-edge neighbours. CheckEdges: the edge checks' events. MakeRefiner: the refiner of the
    // quads at nLevel and the cage quad of each finest face; true when the one made before was kept.
    // RefinePrimvars: the refined positions and values of every level (pFinest and pFinestValues, the
    // finest level's). WriteFinestQuads: the finest quads, their value rows and their records; those of a
    // kept refiner (bRefined) only their records.
    void FindNeighbours(const std::vector<std::uint32_t>& vCageQuads, std::size_t uiQuads, int nPoints);
    void CheckEdges(const std::vector<std::uint32_t>& vCageQuads, std::size_t uiQuads, int nPoints);
    bool MakeRefiner(const std::vector<std::uint32_t>& vCageQuads, std::size_t uiQuads, int nPoints,
                     int nLevel);
    void RefinePrimvars(const std::vector<COSDVertex>& vCagePoints, int nLevel, int nThreads,
                        SPosition*& pFinest, SValues*& pFinestValues);
    void WriteFinestQuads(bool bRefined, const std::vector<std::uint32_t>& vQuadOwners, int nThreads);

    // Keeps what was kept when the points and quads are the same (bSameQuads: vQuads is m_vQuads, as the
    // build found while it made them); forgets it otherwise.
    void Key(int nPoints, const std::vector<std::uint32_t>& vQuads, bool bSameQuads)
    {
        if (nPoints == m_nPoints && bSameQuads)
        {
            return;
        }
        m_nPoints = nPoints;
        m_vQuads = vQuads;
        m_bNeighbours = false;
        m_vNeighbourStart.clear();
        m_vNeighbours.clear();
        m_bEdgesChecked = false;
        m_vEdgeEvents.clear();
        m_nLevel = -1;
        m_pRefiner.reset();
        m_vParents.clear();
        m_bFinestKept = false;
    }
};

void CCageNode::STopologyCacheDeleter::operator()(STopologyCache* pCache) const
{
    delete pCache;
}

int CCageNode::AffordableLevel(std::uint64_t uiQuads, int nLevel)
{
    int nAffordable = 0;
    std::uint64_t uiRefined = uiQuads;
    while (nAffordable < nLevel && uiRefined <= c_uiMaxRefinedQuads / 4)
    {
        uiRefined *= 4;
        ++nAffordable;
    }
    return uiQuads <= c_uiMaxRefinedQuads ? nAffordable : 0;
}

namespace
{
// The faces of every contribution: a corner count to merge of at most four times this, so that the tables
// are made once at about their size without reading the faces twice.
std::size_t CountFaces(const std::vector<CCageNode::SNodeData>& vNodeData)
{
    std::size_t uiFaces = 0;
    for (const CCageNode::SNodeData& sData : vNodeData)
    {
        if (const std::vector<SSubDivFace>* pFaces = sData.m_pNode->GetFaces())
        {
            uiFaces += pFaces->size();
        }
    }
    return uiFaces;
}

// A new cage point's mover takes its first corner's offsets and relax parameter; fMaxRelax: the largest
// a new point took.
[[gnu::always_inline]] inline void StartMover(SMover& sMover, const SSubDivCorner& sCorner, float& fMaxRelax)
{
    sMover.m_vecOffsetA = sCorner.m_vecDisplacement;
    sMover.m_nOffsetsA = 1;
    if (!IsZero(sCorner.m_vecOffset))
    {
        sMover.m_vecOffsetB = sCorner.m_vecOffset;
        sMover.m_nOffsetsB = 1;
    }
    sMover.m_fRelax = sCorner.m_fRelaxWeight;
    fMaxRelax = std::max(fMaxRelax, sCorner.m_fRelaxWeight);
}

// A later corner of a point adds its offsets; the point keeps the smaller relax parameter.
[[gnu::always_inline]] inline void AddToMover(SMover& sMover, const SSubDivCorner& sCorner)
{
    sMover.m_vecOffsetA += sCorner.m_vecDisplacement;
    ++sMover.m_nOffsetsA;
    if (!IsZero(sCorner.m_vecOffset))
    {
        sMover.m_vecOffsetB += sCorner.m_vecOffset;
        ++sMover.m_nOffsetsB;
    }
    sMover.m_fRelax = std::min(sMover.m_fRelax, sCorner.m_fRelaxWeight);
}

// A corner joins cage point uiPoint: a new point (bNew) starts its mover, one made before adds to it.
void JoinMover(std::vector<SMover>& vMovers, bool bNew, std::uint32_t uiPoint, const SSubDivCorner& sCorner,
               float& fMaxRelax)
{
    if (bNew)
    {
        // Made in place: a mover made aside and copied in would be read back over its words.
        StartMover(vMovers.emplace_back(), sCorner, fMaxRelax);
        return;
    }
    AddToMover(vMovers[uiPoint], sCorner);
}

// Moves every point by the mean of its merged corners' offsets B (bOffsetsB) or A, where it has any.
void AddMeanOffsets(std::vector<COSDVertex>& vPoints, const std::vector<SMover>& vMovers, bool bOffsetsB,
                    int nThreads)
{
    const int nPoints = static_cast<int>(vPoints.size());
#pragma omp parallel for schedule(static) num_threads(LoopThreads(nThreads, vPoints.size()))
    for (int i = 0; i < nPoints; ++i)
    {
        const SMover& sMover = vMovers[static_cast<std::size_t>(i)];
        const int nOffsets = bOffsetsB ? sMover.m_nOffsetsB : sMover.m_nOffsetsA;
        if (nOffsets > 0)
        {
            const OrlVec3& vecOffset = bOffsetsB ? sMover.m_vecOffsetB : sMover.m_vecOffsetA;
            SetPoint(vPoints[static_cast<std::size_t>(i)],
                     AsVec(vPoints[static_cast<std::size_t>(i)]) + vecOffset / static_cast<float>(nOffsets));
        }
    }
}

// The merger's queries of a face fetched ahead (the face's index; none when it is not a face's).
struct SAheadFace
{
    std::size_t m_uiFace = std::numeric_limits<std::size_t>::max();
    std::array<CPointMerger::SQuery, 4> m_asQueries;
};
using TAheadFaces = std::array<SAheadFace, 8>;
static_assert(c_uiFacesAhead < std::tuple_size<TAheadFaces>::value,
              "every face fetched ahead keeps its queries until it is merged");

// Prepares the queries of face f + c_uiFacesAhead, if there is one, and fetches their blocks.
void FetchFaceAhead(const std::vector<SSubDivFace>& vFaces, std::size_t f, CPointMerger& cMerger,
                    TAheadFaces& aAhead)
{
    if (f + c_uiFacesAhead >= vFaces.size())
    {
        return;
    }
    SAheadFace& sAhead = aAhead[(f + c_uiFacesAhead) % aAhead.size()];
    sAhead.m_uiFace = f + c_uiFacesAhead;
    const SSubDivFace& sAheadFace = vFaces[f + c_uiFacesAhead];
    for (std::size_t k = 0; k < 4; ++k)
    {
        COSDVertex sAheadPosition;
        SetPoint(sAheadPosition, sAheadFace[k].m_vecPosition);
        CPointMerger::Prepare(sAheadPosition, sAhead.m_asQueries[k]);
        cMerger.Fetch(sAhead.m_asQueries[k]);
    }
}

// --- The point merge on a team -----------------------------------------------------------------------------
//
// The serial merge (a corner joins the lowest-numbered point made before it within the tolerance in a
// neighbouring cell, or makes a new point) gives the same result as these steps, which spread over a team:
//   1. the corners at one exact position go together: each knows the first of them, and a later one joins
//      whatever point the first joined (a point made earlier within the tolerance of the position would
//      have taken the first). Each share of corners first finds the places it met a moment before, so
//      that only the others are looked up among all the corners;
//   2. a first corner with no other first corner within the tolerance in a neighbouring cell makes its own
//      point, whatever came before it;
//   3. the others ("linked") see only each other: they are merged by the serial rule, in corner order,
//      on one thread;
//   4. the points are numbered by their corners' order, and every point's mover takes its corners in
//      corner order, so that the sums run as the serial merge runs them.
// The shards and shares below decide only which thread does what, never a result.

constexpr std::uint32_t c_uiNoCorner = 0xFFFFFFFFu;
constexpr int c_nShardBits = 8;
constexpr std::size_t c_uiShards = std::size_t(1) << c_nShardBits;
// m_vLinked's values: a first corner not (yet) known to be linked, one that is, a first corner whose
// position has no cell (it joins only its exact equals), and a corner that is not the first at its
// position.
constexpr std::uint8_t c_uLoose = 0;
constexpr std::uint8_t c_uLinked = 1;
constexpr std::uint8_t c_uNoCell = 2;
constexpr std::uint8_t c_uNotFirst = 3;
// A corner whose place its share had not met recently (before step 1 tells whether it is a first one).
constexpr std::uint8_t c_uUnmet = 4;
// Places a share keeps of those it met, a power of two.
constexpr std::size_t c_uiRecentPlaces = 4096;

std::size_t ShardOfHash(std::uint64_t uiHash)
{
    return static_cast<std::size_t>(uiHash >> (64 - c_nShardBits));
}

// Item range of share t of nShares over uiItems items.
std::size_t ShareBegin(std::size_t uiItems, int t, int nShares)
{
    return uiItems * static_cast<std::size_t>(t) / static_cast<std::size_t>(nShares);
}

SCellKey CellOf(const COSDVertex& p)
{
    return SCellKey{Cell(p.x), Cell(p.y), Cell(p.z)};
}

bool HasCell(const SCellKey& k)
{
    return k.x != c_nNoCell && k.y != c_nNoCell && k.z != c_nNoCell;
}

// A table of at least twice the entries, a power of two (none for none).
std::size_t TableSize(std::size_t uiEntries)
{
    std::size_t uiSize = uiEntries == 0 ? 0 : 2;
    while (uiSize < 2 * uiEntries)
    {
        uiSize *= 2;
    }
    return uiSize;
}

// Sizes each shard's table after its entry count (m_vShardStart) and clears nothing: each shard's
// pass clears its own part.
void SizeShardTables(SSpreadMergeTables& s)
{
    s.m_vTableStart.resize(c_uiShards + 1);
    std::size_t uiRun = 0;
    for (std::size_t sh = 0; sh < c_uiShards; ++sh)
    {
        s.m_vTableStart[sh] = uiRun;
        uiRun += TableSize(s.m_vShardStart[sh + 1] - s.m_vShardStart[sh]);
    }
    s.m_vTableStart[c_uiShards] = uiRun;
    if (s.m_vTable.size() < uiRun)
    {
        s.m_vTable.resize(uiRun);
    }
    if (s.m_vBlockTable.size() < uiRun)
    {
        s.m_vBlockTable.resize(uiRun);
    }
}

// Sorts items 0 .. uiItems - 1 into shards, stably (m_vOrder, m_vShardStart), with bPositions the corners'
// positions beside them (m_vSorted); fnShardOf gives an item's shard, c_uiShards for none. Called by every
// thread of the region.
template <bool bPositions, class TShardOf>
void SortIntoShards(SSpreadMergeTables& s, std::size_t uiItems, int nShares, const TShardOf& fnShardOf)
{
#pragma omp for schedule(static)
    for (int t = 0; t < nShares; ++t)
    {
        std::uint32_t* pCounts = &s.m_vShardCounts[static_cast<std::size_t>(t) * c_uiShards];
        std::fill(pCounts, pCounts + c_uiShards, 0u);
        const std::size_t uiEnd = ShareBegin(uiItems, t + 1, nShares);
        for (std::size_t i = ShareBegin(uiItems, t, nShares); i < uiEnd; ++i)
        {
            const std::size_t uiShard = fnShardOf(i);
            if (uiShard < c_uiShards)
            {
                ++pCounts[uiShard];
            }
        }
    }
#pragma omp single
    {
        std::uint32_t uiRun = 0;
        for (std::size_t sh = 0; sh < c_uiShards; ++sh)
        {
            s.m_vShardStart[sh] = uiRun;
            for (int t = 0; t < nShares; ++t)
            {
                std::uint32_t& uiCount = s.m_vShardCounts[static_cast<std::size_t>(t) * c_uiShards + sh];
                const std::uint32_t uiShareCount = uiCount;
                uiCount = uiRun;
                uiRun += uiShareCount;
            }
        }
        s.m_vShardStart[c_uiShards] = uiRun;
    }
#pragma omp for schedule(static)
    for (int t = 0; t < nShares; ++t)
    {
        std::uint32_t* pNext = &s.m_vShardCounts[static_cast<std::size_t>(t) * c_uiShards];
        const std::size_t uiEnd = ShareBegin(uiItems, t + 1, nShares);
        for (std::size_t i = ShareBegin(uiItems, t, nShares); i < uiEnd; ++i)
        {
            const std::size_t uiShard = fnShardOf(i);
            if (uiShard < c_uiShards)
            {
                const std::uint32_t uiAt = pNext[uiShard]++;
                s.m_vOrder[uiAt] = static_cast<std::uint32_t>(i);
                if (bPositions)
                {
                    s.m_vSorted[uiAt] = s.m_vPositions[i];
                }
            }
        }
    }
}

// Corners uiBegin .. uiEnd of one share: a corner at a place met a moment before in the share names the
// corner met there (m_vFirst, c_uNotFirst); the others are c_uUnmet.
void MeetRecentPlaces(SSpreadMergeTables& s, std::size_t uiBegin, std::size_t uiEnd,
                      SSpreadMergeTables::SRecentPlace* pRecent)
{
    std::fill(pRecent, pRecent + c_uiRecentPlaces, SSpreadMergeTables::SRecentPlace{});
    for (std::size_t i = uiBegin; i < uiEnd; ++i)
    {
        std::array<std::uint32_t, 3> aKey;
        ExactKeyHash(s.m_vPositions[i], aKey);
        SSpreadMergeTables::SRecentPlace& sRecent =
            pRecent[static_cast<std::size_t>(s.m_vHashes[i]) & (c_uiRecentPlaces - 1)];
        if (sRecent.m_uiCorner != 0 && SameKey(sRecent.m_aKey, aKey))
        {
            s.m_vFirst[i] = sRecent.m_uiCorner - 1;
            s.m_vLinked[i] = c_uNotFirst;
            continue;
        }
        sRecent.m_aKey = aKey;
        sRecent.m_uiCorner = static_cast<std::uint32_t>(i) + 1;
        s.m_vLinked[i] = c_uUnmet;
    }
}

// Step 1 for one shard of the corners a share had not met recently: the first corner at each one's exact
// position (the table holds places in the shards' order and compares the positions' words).
void GroupExactShard(SSpreadMergeTables& s, std::size_t uiShard)
{
    const std::uint32_t uiBegin = s.m_vShardStart[uiShard];
    const std::uint32_t uiEnd = s.m_vShardStart[uiShard + 1];
    std::uint32_t* pTable = s.m_vTable.data() + s.m_vTableStart[uiShard];
    const std::size_t uiSize = s.m_vTableStart[uiShard + 1] - s.m_vTableStart[uiShard];
    std::fill(pTable, pTable + uiSize, 0u);
    const std::size_t uiMask = uiSize - 1;
    for (std::uint32_t k = uiBegin; k < uiEnd; ++k)
    {
        const std::uint32_t i = s.m_vOrder[k];
        std::array<std::uint32_t, 3> aKey;
        const std::uint64_t uiHash = ExactKeyHash(s.m_vSorted[k], aKey);
        for (std::size_t j = static_cast<std::size_t>(uiHash) & uiMask;; j = (j + 1) & uiMask)
        {
            if (pTable[j] == 0)
            {
                pTable[j] = k + 1;
                s.m_vFirst[i] = i;
                s.m_vLinked[i] = HasCell(CellOf(s.m_vSorted[k])) ? c_uLoose : c_uNoCell;
                break;
            }
            const std::uint32_t uiFirst = pTable[j] - 1;
            std::array<std::uint32_t, 3> aOther;
            ExactKeyHash(s.m_vSorted[uiFirst], aOther);
            if (SameKey(aOther, aKey))
            {
                s.m_vFirst[i] = s.m_vOrder[uiFirst];
                s.m_vLinked[i] = c_uNotFirst;
                break;
            }
        }
    }
}

// The slot of block sBlock (hash uiHash) in its shard's table: the block's, or the empty one it would take;
// none when the shard has no table.
SSpreadMergeTables::SBlockSlot* FindBlockSlot(SSpreadMergeTables& s, const SCellKey& sBlock,
                                              std::uint64_t uiHash)
{
    const std::size_t uiShard = ShardOfHash(uiHash);
    const std::size_t uiSize = s.m_vTableStart[uiShard + 1] - s.m_vTableStart[uiShard];
    if (uiSize == 0)
    {
        return nullptr;
    }
    SSpreadMergeTables::SBlockSlot* pTable = s.m_vBlockTable.data() + s.m_vTableStart[uiShard];
    const std::size_t uiMask = uiSize - 1;
    for (std::size_t j = static_cast<std::size_t>(uiHash) & uiMask;; j = (j + 1) & uiMask)
    {
        if (pTable[j].m_uiHead == 0 || pTable[j].m_sBlock == sBlock)
        {
            return &pTable[j];
        }
    }
}

// Step 2's table for one shard: the first corners of each block, chained (m_vCellNext), all by their place
// in the shards' order, beside their positions (m_vSorted), so that a shard's search reads its own run.
void GroupBlockShard(SSpreadMergeTables& s, std::size_t uiShard)
{
    SSpreadMergeTables::SBlockSlot* pTable = s.m_vBlockTable.data() + s.m_vTableStart[uiShard];
    std::fill(pTable, pTable + (s.m_vTableStart[uiShard + 1] - s.m_vTableStart[uiShard]),
              SSpreadMergeTables::SBlockSlot{});
    for (std::uint32_t k = s.m_vShardStart[uiShard]; k < s.m_vShardStart[uiShard + 1]; ++k)
    {
        const SCellKey sBlock = CPointMerger::BlockOfCell(CellOf(s.m_vSorted[k]));
        SSpreadMergeTables::SBlockSlot* pSlot = FindBlockSlot(s, sBlock, CellHash(sBlock));
        s.m_vCellNext[k] = pSlot->m_uiHead == 0 ? c_uiNoCorner : pSlot->m_uiHead - 1;
        pSlot->m_sBlock = sBlock;
        pSlot->m_uiHead = k + 1;
    }
}

// Step 2 for the first corner at k in the shards' order: whether another first corner lies within the
// tolerance in a neighbouring cell (the blocks of the cells next to its own, as the serial merge searches
// them).
bool HasNearFirst(SSpreadMergeTables& s, std::uint32_t k)
{
    const COSDVertex& p = s.m_vSorted[k];
    const SCellKey sCell = CellOf(p);
    const SCellKey sLow = CPointMerger::BlockOfCell(SCellKey{sCell.x - 1, sCell.y - 1, sCell.z - 1});
    const SCellKey sHigh = CPointMerger::BlockOfCell(SCellKey{sCell.x + 1, sCell.y + 1, sCell.z + 1});
    for (std::int64_t bx = sLow.x; bx <= sHigh.x; ++bx)
    {
        for (std::int64_t by = sLow.y; by <= sHigh.y; ++by)
        {
            for (std::int64_t bz = sLow.z; bz <= sHigh.z; ++bz)
            {
                const SCellKey sBlock{bx, by, bz};
                const SSpreadMergeTables::SBlockSlot* pSlot = FindBlockSlot(s, sBlock, CellHash(sBlock));
                if (pSlot == nullptr || pSlot->m_uiHead == 0)
                {
                    continue;
                }
                for (std::uint32_t v = pSlot->m_uiHead - 1; v != c_uiNoCorner; v = s.m_vCellNext[v])
                {
                    const COSDVertex& q = s.m_vSorted[v];
                    if (v != k && p.IsNear(q) && std::llabs(Cell(q.x) - sCell.x) <= 1 &&
                        std::llabs(Cell(q.y) - sCell.y) <= 1 && std::llabs(Cell(q.z) - sCell.z) <= 1)
                    {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// Step 3, on the calling thread: the linked first corners merged among themselves in corner order
// (m_vJoins: the first corner of the point each joins).
void MergeLinkedCorners(SSpreadMergeTables& s, CPointMerger& cMerger)
{
    const std::size_t uiCorners = s.m_vLinked.size();
    s.m_vLinkedPoints.clear();
    s.m_vLinkedCorners.clear();
    std::size_t uiLinked = 0;
    for (std::size_t i = 0; i < uiCorners; ++i)
    {
        uiLinked += s.m_vLinked[i] == c_uLinked ? 1 : 0;
    }
    if (uiLinked == 0)
    {
        return;
    }
    cMerger.Reset(uiLinked);
    for (std::size_t i = 0; i < uiCorners; ++i)
    {
        if (s.m_vLinked[i] != c_uLinked)
        {
            continue;
        }
        CPointMerger::SQuery sQuery;
        CPointMerger::Prepare(s.m_vPositions[i], sQuery);
        bool bNew = false;
        const std::uint32_t uiPoint = cMerger.Find(
            sQuery, static_cast<std::uint32_t>(s.m_vLinkedPoints.size()), s.m_vLinkedPoints, bNew);
        if (bNew)
        {
            s.m_vLinkedPoints.push_back(s.m_vPositions[i]);
            s.m_vLinkedCorners.push_back(static_cast<std::uint32_t>(i));
        }
        s.m_vJoins[i] = s.m_vLinkedCorners[uiPoint];
    }
}

// The least team the point merge goes out to, and the most: its steps are bound by the memory's speed, and
// each waits for the slowest thread of a larger team without gaining.
constexpr int c_nLeastMergeTeam = 4;
constexpr int c_nMostMergeTeam = 8;

// The first corner of the point that corner i's first corner joins.
std::uint32_t PointCorner(const SSpreadMergeTables& s, std::uint32_t i)
{
    const std::uint32_t uiFirst = s.m_vFirst[s.m_vFirst[i]];
    return s.m_vLinked[uiFirst] == c_uLinked ? s.m_vJoins[uiFirst] : uiFirst;
}

bool MakesPoint(const SSpreadMergeTables& s, std::size_t i)
{
    const std::uint8_t uLinked = s.m_vLinked[i];
    return uLinked != c_uNotFirst && (uLinked != c_uLinked || s.m_vJoins[i] == i);
}

// The least team that refines the positions and the values together, each point and each parent quad's
// values on whichever thread; a smaller team refines them side by side, one thread each.
constexpr int c_nLeastRefineTeam = 3;

// Every level's positions (pPositions, the cage's first) and linear values (pValues) refined by a team of
// nTeam, each refined point and each parent quad's children made whole by one thread, with the sums of
// RefineSmoothPositions and InterpolateLinearValues; the levels in turn, a level's edge and point
// points after all its face points. The values of the quads refined from one cage quad go to one thread
// together: only they share values. False when a level is not one that these rules refine (then what was
// written is not to be trusted).
bool RefineOnTeam(const OpenSubdiv::Far::TopologyRefiner& cRefiner, int nLevel, SPosition* pPositions,
                  SValues* pValues, int nTeam)
{
    namespace Far = OpenSubdiv::Far;
    namespace Sdc = OpenSubdiv::Sdc;
    if (cRefiner.GetFVarLinearInterpolation(0) != Sdc::Options::FVAR_LINEAR_ALL)
    {
        return false;
    }
    const int nCageQuads = cRefiner.GetLevel(0).GetNumFaces();
    for (int nRefined = 1; nRefined <= nLevel; ++nRefined)
    {
        const Far::TopologyLevel& cParent = cRefiner.GetLevel(nRefined - 1);
        if (!dvstitch::SmoothRefinementApplies(cRefiner, nRefined) ||
            cRefiner.GetLevel(nRefined).GetNumFaces() == 0 || nCageQuads == 0 ||
            static_cast<std::int64_t>(cParent.GetNumFaces()) != static_cast<std::int64_t>(nCageQuads)
                                                                    << (2 * (nRefined - 1)))
        {
            return false;
        }
    }
    std::atomic<bool> bFailed(false);
#pragma omp parallel num_threads(nTeam)
    {
        SPosition* pFrom = pPositions;
        SValues* pValuesFrom = pValues;
        for (int nRefined = 1; nRefined <= nLevel; ++nRefined)
        {
            const Far::TopologyLevel& cParent = cRefiner.GetLevel(nRefined - 1);
            const Far::TopologyLevel& cChild = cRefiner.GetLevel(nRefined);
            SPosition* pTo = pFrom + cParent.GetNumVertices();
            SValues* pValuesTo = pValuesFrom + cParent.GetNumFVarValues(0);
            const dvstitch::CLinearValueLevel cValues(cParent, cChild, 0);
            const int nPerCageQuad = 1 << (2 * (nRefined - 1));
            bool bDone = true;
#pragma omp for schedule(static) nowait
            for (int q = 0; q < nCageQuads; ++q)
            {
                for (int f = q * nPerCageQuad; f < (q + 1) * nPerCageQuad; ++f)
                {
                    bDone = cValues.Face(f, pValuesFrom, pValuesTo) && bDone;
                }
            }
            const int nFaces = cParent.GetNumFaces();
#pragma omp for schedule(static)
            for (int f = 0; f < nFaces; ++f)
            {
                bDone = dvstitch::RefineSmoothFacePoint(cParent, f, pFrom, pTo) && bDone;
            }
            const int nEdges = cParent.GetNumEdges();
#pragma omp for schedule(static) nowait
            for (int e = 0; e < nEdges; ++e)
            {
                bDone = dvstitch::RefineSmoothEdgePoint(cParent, cChild, e, pFrom, pTo) && bDone;
            }
            const int nPoints = cParent.GetNumVertices();
#pragma omp for schedule(static)
            for (int v = 0; v < nPoints; ++v)
            {
                bDone = dvstitch::RefineSmoothVertexPoint(cParent, cChild, v, pFrom, pTo) && bDone;
            }
            if (!bDone)
            {
                bFailed.store(true, std::memory_order_relaxed);
            }
            pFrom = pTo;
            pValuesFrom = pValuesTo;
        }
    }
    return !bFailed.load(std::memory_order_relaxed);
}
} // namespace

void CCageNode::STopologyCache::FindNeighbours(const std::vector<std::uint32_t>& vCageQuads,
                                               std::size_t uiQuads, int nPoints)
{
    std::vector<std::uint64_t> vPairs;
    vPairs.reserve(vCageQuads.size() * 2);
    for (std::size_t q = 0; q < uiQuads; ++q)
    {
        for (int k = 0; k < 4; ++k)
        {
            const std::uint64_t a = vCageQuads[4 * q + static_cast<std::size_t>(k)];
            const std::uint64_t b = vCageQuads[4 * q + static_cast<std::size_t>((k + 1) % 4)];
            if (a != b)
            {
                vPairs.push_back(a << 32 | b);
                vPairs.push_back(b << 32 | a);
            }
        }
    }
    std::sort(vPairs.begin(), vPairs.end());
    vPairs.erase(std::unique(vPairs.begin(), vPairs.end()), vPairs.end());
    // The sorted pairs of a point are its neighbours in ascending order.
    std::vector<std::uint32_t>& vStart = m_vNeighbourStart;
    std::vector<std::uint32_t>& vNeighbours = m_vNeighbours;
    vStart.assign(static_cast<std::size_t>(nPoints) + 1, 0);
    vNeighbours.resize(vPairs.size());
    for (std::size_t e = 0; e < vPairs.size(); ++e)
    {
        ++vStart[static_cast<std::size_t>(vPairs[e] >> 32) + 1];
        vNeighbours[e] = static_cast<std::uint32_t>(vPairs[e] & 0xFFFFFFFFu);
    }
    for (std::size_t r = 0; r < static_cast<std::size_t>(nPoints); ++r)
    {
        vStart[r + 1] += vStart[r];
    }
    m_bNeighbours = true;
}

void CCageNode::STopologyCache::CheckEdges(const std::vector<std::uint32_t>& vCageQuads, std::size_t uiQuads,
                                           int nPoints)
{
    std::vector<std::pair<int, std::uint32_t>>& vEvents = m_vEdgeEvents;
    vEvents.clear();
    std::unordered_map<std::uint64_t, int> mapEdgeFaces;
    std::unordered_map<std::uint64_t, char> mapDirected;
    mapEdgeFaces.reserve(uiQuads * 4);
    mapDirected.reserve(uiQuads * 4);
    for (std::size_t q = 0; q < uiQuads; ++q)
    {
        bool bFails = false;
        for (int k = 0; k < 4; ++k)
        {
            const std::uint64_t a = vCageQuads[4 * q + static_cast<std::size_t>(k)];
            const std::uint64_t b = vCageQuads[4 * q + static_cast<std::size_t>((k + 1) % 4)];
            if (a >= static_cast<std::uint64_t>(nPoints) || b >= static_cast<std::uint64_t>(nPoints))
            {
                vEvents.emplace_back(static_cast<int>(c_eEdgeWithoutVertex), 0u);
                bFails = true;
                continue;
            }
            if (a == b)
            {
                vEvents.emplace_back(static_cast<int>(c_eEdgeToItself), static_cast<std::uint32_t>(a));
                bFails = true;
                continue;
            }
            const std::uint64_t uiUndirected = std::min(a, b) << 32 | std::max(a, b);
            const auto itFaces = mapEdgeFaces.find(uiUndirected);
            if (mapDirected.count(b << 32 | a) != 0 && itFaces != mapEdgeFaces.end() && itFaces->second >= 2)
            {
                vEvents.emplace_back(static_cast<int>(c_eNonManifoldEdge), 0u);
                bFails = true;
            }
            if (mapDirected.count(a << 32 | b) != 0)
            {
                vEvents.emplace_back(static_cast<int>(c_eEdgeTwice), 0u);
                bFails = true;
            }
        }
        if (bFails)
        {
            vEvents.emplace_back(STopologyCache::c_nFlagQuad, static_cast<std::uint32_t>(q));
            continue;
        }
        // Later quads are still tested against every quad that passed, so that each fault is told.
        for (int k = 0; k < 4; ++k)
        {
            const std::uint64_t a = vCageQuads[4 * q + static_cast<std::size_t>(k)];
            const std::uint64_t b = vCageQuads[4 * q + static_cast<std::size_t>((k + 1) % 4)];
            mapDirected[a << 32 | b] = 1;
            ++mapEdgeFaces[std::min(a, b) << 32 | std::max(a, b)];
        }
    }
    m_bEdgesChecked = true;
}

bool CCageNode::STopologyCache::MakeRefiner(const std::vector<std::uint32_t>& vCageQuads, std::size_t uiQuads,
                                            int nPoints, int nLevel)
{
    namespace Far = OpenSubdiv::Far;
    namespace Sdc = OpenSubdiv::Sdc;
    if (m_pRefiner && m_nLevel == nLevel)
    {
        return true;
    }
    m_pRefiner.reset();
    m_nLevel = -1;
    m_bFinestKept = false;
    const std::vector<int> vVertsPerFace(uiQuads, 4);
    std::vector<int> vFaceVertices(vCageQuads.begin(), vCageQuads.end());
    std::vector<int> vValueIndices(uiQuads * 4);
    for (std::size_t i = 0; i < vValueIndices.size(); ++i)
    {
        vValueIndices[i] = static_cast<int>(i);
    }
    Far::TopologyDescriptor sDescriptor;
    sDescriptor.numVertices = nPoints;
    sDescriptor.numFaces = static_cast<int>(uiQuads);
    sDescriptor.numVertsPerFace = vVertsPerFace.data();
    sDescriptor.vertIndicesPerFace = vFaceVertices.data();
    Far::TopologyDescriptor::FVarChannel sChannel;
    sChannel.numValues = static_cast<int>(vValueIndices.size());
    sChannel.valueIndices = vValueIndices.data();
    sDescriptor.numFVarChannels = 1;
    sDescriptor.fvarChannels = &sChannel;
    Sdc::Options sOptions;
    sOptions.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    sOptions.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_ALL);
    using CFactory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    std::unique_ptr<Far::TopologyRefiner> pNew(
        CFactory::Create(sDescriptor, CFactory::Options(Sdc::SCHEME_CATMARK, sOptions)));
    if (!pNew)
    {
        throw std::runtime_error("cage topology refused");
    }
    Far::TopologyRefiner::UniformOptions sUniform(nLevel);
    sUniform.fullTopologyInLastLevel = true;
    pNew->RefineUniform(sUniform);
    // Each level's parent cage quad of every face: the face-varying regions are the cage quads, and the
    // quad and owner channels pass on exactly.
    std::vector<std::uint32_t> vParents(uiQuads);
    for (std::size_t q = 0; q < uiQuads; ++q)
    {
        vParents[q] = static_cast<std::uint32_t>(q);
    }
    for (int nRefined = 1; nRefined <= nLevel; ++nRefined)
    {
        const Far::TopologyLevel& cLevel = pNew->GetLevel(nRefined);
        std::vector<std::uint32_t> vNext(static_cast<std::size_t>(cLevel.GetNumFaces()));
        for (int f = 0; f < cLevel.GetNumFaces(); ++f)
        {
            vNext[static_cast<std::size_t>(f)] =
                vParents[static_cast<std::size_t>(cLevel.GetFaceParentFace(f))];
        }
        vParents = std::move(vNext);
    }
    m_vParents = std::move(vParents);
    m_pRefiner = std::move(pNew);
    m_nLevel = nLevel;
    return false;
}

void CCageNode::STopologyCache::RefinePrimvars(const std::vector<COSDVertex>& vCagePoints, int nLevel,
                                               int nThreads, SPosition*& pFinest, SValues*& pFinestValues)
{
    namespace Far = OpenSubdiv::Far;
    namespace Sdc = OpenSubdiv::Sdc;
    const Far::TopologyRefiner* pRefiner = m_pRefiner.get();
    const int nPoints = static_cast<int>(vCagePoints.size());
    // Every position and value is written before it is read: the cage's positions here and its values while
    // its faces were read, each refined one by the refiner from its parents.
    std::vector<SPosition>& vPositions = m_vPositions;
    std::vector<SValues>& vValues = m_vValues;
    vPositions.resize(static_cast<std::size_t>(pRefiner->GetNumVerticesTotal()));
    vValues.resize(static_cast<std::size_t>(pRefiner->GetNumFVarValuesTotal(0)));
    for (int i = 0; i < nPoints; ++i)
    {
        const COSDVertex& p = vCagePoints[static_cast<std::size_t>(i)];
        vPositions[static_cast<std::size_t>(i)] = SPosition{{p.x, p.y, p.z}};
    }
    // The positions and the face-varying values refine apart from each other: two threads when the surface
    // is large enough. The positions refine by the rules their points follow, told by their tags, and the
    // values, all linear, quad by quad in the order of memory (with the library's own passes for anything
    // else).
    const Far::PrimvarRefiner cPrimvars(*pRefiner);
    SPosition* pSource = vPositions.data();
    SValues* pValueSource = vValues.data();
    for (int nRefined = 1; nRefined < nLevel; ++nRefined)
    {
        pSource += pRefiner->GetLevel(nRefined - 1).GetNumVertices();
        pValueSource += pRefiner->GetLevel(nRefined - 1).GetNumFVarValues(0);
    }
    // The finest level's positions and values.
    pFinest = pSource + pRefiner->GetLevel(nLevel - 1).GetNumVertices();
    pFinestValues = pValueSource + pRefiner->GetLevel(nLevel - 1).GetNumFVarValues(0);
    const int nTeam = LoopThreads(nThreads, vValues.size());
    if (nTeam >= c_nLeastRefineTeam &&
        RefineOnTeam(*pRefiner, nLevel, vPositions.data(), vValues.data(), nTeam))
    {
        return;
    }
    const bool bTwoChannels = nTeam > 1;
#pragma omp parallel sections num_threads(2) if (bTwoChannels)
    {
#pragma omp section
        {
            SPosition* pFrom = vPositions.data();
            for (int nRefined = 1; nRefined <= nLevel; ++nRefined)
            {
                SPosition* pTo = pFrom + pRefiner->GetLevel(nRefined - 1).GetNumVertices();
                if (!dvstitch::RefineSmoothPositions(*pRefiner, nRefined, pFrom, pTo))
                {
                    cPrimvars.Interpolate(nRefined, pFrom, pTo);
                }
                pFrom = pTo;
            }
        }
#pragma omp section
        {
            SValues* pFrom = vValues.data();
            // The quad-by-quad sums are those of the linear rules only.
            const bool bLinear = pRefiner->GetFVarLinearInterpolation(0) == Sdc::Options::FVAR_LINEAR_ALL;
            for (int nRefined = 1; nRefined <= nLevel; ++nRefined)
            {
                SValues* pTo = pFrom + pRefiner->GetLevel(nRefined - 1).GetNumFVarValues(0);
                if (!bLinear ||
                    !dvstitch::InterpolateLinearValues(pRefiner->GetLevel(nRefined - 1),
                                                       pRefiner->GetLevel(nRefined), 0, pFrom, pTo))
                {
                    cPrimvars.InterpolateFaceVarying(nRefined, pFrom, pTo, 0);
                }
                pFrom = pTo;
            }
        }
    }
}

void CCageNode::STopologyCache::WriteFinestQuads(bool bRefined, const std::vector<std::uint32_t>& vQuadOwners,
                                                 int nThreads)
{
    namespace Far = OpenSubdiv::Far;
    const Far::TopologyLevel& cFinest = m_pRefiner->GetLevel(m_nLevel);
    const std::size_t uiRefined = static_cast<std::size_t>(cFinest.GetNumFaces());
    const std::vector<std::uint32_t>& vParents = m_vParents;
    // Every entry is written below.
    std::vector<std::uint32_t>& vQuads = m_vRefinedQuads;
    std::vector<std::uint32_t>& vCorners = m_vRefinedCorners;
    std::vector<SQuadRecord>& vRecords = m_vRecords;
    const bool bFinestKept =
        bRefined && m_bFinestKept && vQuads.size() == uiRefined * 4 && vCorners.size() == uiRefined * 4;
    m_bFinestKept = false;
    vQuads.resize(uiRefined * 4);
    vCorners.resize(uiRefined * 4);
    vRecords.resize(uiRefined);
    const std::int64_t nRefinedFaces = static_cast<std::int64_t>(uiRefined);
    bool bAllQuads = true;
    if (bFinestKept)
    {
#pragma omp parallel for schedule(static) num_threads(LightLoopThreads(nThreads, uiRefined))
        for (std::int64_t i = 0; i < nRefinedFaces; ++i)
        {
            const std::uint32_t uiCageQuad = vParents[static_cast<std::size_t>(i)];
            vRecords[static_cast<std::size_t>(i)] = SQuadRecord{vQuadOwners[uiCageQuad], uiCageQuad};
        }
    }
    else
    {
        ++m_uiFinestStamp;
#pragma omp parallel for schedule(static) num_threads(LoopThreads(nThreads, uiRefined)) reduction(&& : bAllQuads)
        for (std::int64_t i = 0; i < nRefinedFaces; ++i)
        {
            const std::size_t f = static_cast<std::size_t>(i);
            const Far::ConstIndexArray aVertices = cFinest.GetFaceVertices(static_cast<Far::Index>(f));
            const Far::ConstIndexArray aValues = cFinest.GetFaceFVarValues(static_cast<Far::Index>(f), 0);
            if (aVertices.size() != 4 || aValues.size() != 4)
            {
                bAllQuads = false;
                continue;
            }
            const std::uint32_t uiCageQuad = vParents[f];
            for (int k = 0; k < 4; ++k)
            {
                vQuads[4 * f + static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(aVertices[k]);
                vCorners[4 * f + static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(aValues[k]);
            }
            vRecords[f] = SQuadRecord{vQuadOwners[uiCageQuad], uiCageQuad};
        }
    }
    if (!bAllQuads)
    {
        throw std::runtime_error("refined face is not a quad");
    }
    m_bFinestKept = true;
}

void CCageNode::OpenSubDivBuild()
{
    // 1. Nothing to build without contributions.
    m_bSubDError = false;
    {
        const std::lock_guard<std::mutex> cGuard(m_cContributorsLock);
        if (m_vNodeData.empty())
        {
            return;
        }
        SortByPlace(m_vNodeData);
    }
    m_bNeedsBuild.store(false);
    const int nAskedLevel = GetCageLevel();
    const int nThreads = ThreadCount(*this);
    if (!m_pTopologyCache)
    {
        m_pTopologyCache.reset(new STopologyCache);
    }
    STopologyCache& sCache = *m_pTopologyCache;

    // 2. The cage points and quads; 3 to 6, the points moved.
    const float fMaxRelax = MergeCagePoints(sCache);
    MoveCagePoints(sCache, fMaxRelax, nThreads);

    // 7. Unrefined at level 0 and while the user holds the space bar during a drag.
    const std::size_t uiQuads = m_vQuadFaces.size();
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bSpaceHeld = pApp != nullptr && OrlSysApp::m_pOrlSysApp->IsUserCausingComputes() &&
                            OrlSysApp::m_pOrlSysApp->IsCharacterDown(' ');
    const int nLevel = AffordableLevel(uiQuads, nAskedLevel);
    if (nLevel < nAskedLevel)
    {
        // Reported also while the space bar holds the cage unrefined, so that the message stays put
        // through a drag.
        ReportNewMessage(c_eLevelReduced);
    }
    m_nBuiltLevel = 0;
    if (nLevel == 0 || bSpaceHeld || uiQuads == 0)
    {
        RedistributeCage();
        return;
    }

    try
    {
        // 8 and 9. Bad edges: the cage as it is.
        if (!CheckCageEdges(sCache))
        {
            return;
        }
        // 10. The refined surface.
        RefineCage(sCache, nLevel, nThreads);
    }
    catch (const std::exception&)
    {
        // 11. The library or the memory gave out: the cage as it is.
        m_nBuiltLevel = 0;
        ReportNewMessage(c_eInternalError);
        RedistributeCage();
    }
}

float CCageNode::MergeCagePoints(STopologyCache& sCache)
{
    m_vCageQuads.clear();
    m_vCagePoints.clear();
    m_vQuadOwners.clear();
    m_vQuadFaces.clear();
    m_vQuadSlots.clear();
    const std::size_t uiFaces = CountFaces(m_vNodeData);
    const std::size_t uiCorners = 4 * uiFaces;
    // A team of fewer threads does not win back the steps' extra passes over the corners.
    const int nTeam = std::min(LoopThreads(ThreadCount(*this), uiCorners), c_nMostMergeTeam);
    if (nTeam >= c_nLeastMergeTeam)
    {
        return MergeCagePointsOnTeam(sCache, nTeam);
    }
    std::vector<SMover>& vMovers = sCache.m_vMovers;
    vMovers.clear();
    vMovers.reserve(uiCorners / 4 + 16);
    m_vCagePoints.reserve(uiCorners / 4 + 16);
    m_vCageQuads.reserve(uiCorners);
    m_vQuadOwners.reserve(uiFaces);
    m_vQuadFaces.reserve(uiFaces);
    m_vQuadSlots.reserve(uiFaces);
    CPointMerger& cMerger = sCache.m_cPointMerger;
    cMerger.Reset(uiCorners);
    // The cage corners' face-varying values go to the head of the refiner's value table while their faces
    // are read here (the table keeps them when it takes its full size).
    std::vector<SValues>& vCornerValues = sCache.m_vValues;
    if (vCornerValues.size() < uiCorners)
    {
        vCornerValues.resize(uiCorners);
    }
    // Whether the quads made so far are those of the kept topology, told while they are made.
    const std::vector<std::uint32_t>& vKeptQuads = sCache.m_vQuads;
    std::uint32_t uiQuadsDiffer = 0;
    float fMaxRelax = 0.0f;
    TAheadFaces aAhead;
    for (std::size_t c = 0; c < m_vNodeData.size(); ++c)
    {
        const std::vector<SSubDivFace>* pFaces = m_vNodeData[c].m_pNode->GetFaces();
        if (pFaces == nullptr)
        {
            continue;
        }
        // The queries of the faces fetched ahead, by face (none yet in this contribution).
        for (SAheadFace& sAhead : aAhead)
        {
            sAhead.m_uiFace = std::numeric_limits<std::size_t>::max();
        }
        for (std::size_t f = 0; f < pFaces->size(); ++f)
        {
            const SSubDivFace& sFace = (*pFaces)[f];
            // A face for no skin slot of its contributor has nowhere to go.
            if (!sFace.m_bActive || sFace.m_nPart < 0 || sFace.m_nPart > 1)
            {
                continue;
            }
            FetchFaceAhead(*pFaces, f, cMerger, aAhead);
            SAheadFace& sQueries = aAhead[f % aAhead.size()];
            const bool bFetched = sQueries.m_uiFace == f;
            for (std::size_t k = 0; k < 4; ++k)
            {
                const SSubDivCorner& sCorner = sFace[k];
                CPointMerger::SQuery& sQuery = sQueries.m_asQueries[k];
                if (!bFetched)
                {
                    COSDVertex sPosition;
                    SetPoint(sPosition, sCorner.m_vecPosition);
                    CPointMerger::Prepare(sPosition, sQuery);
                }
                const COSDVertex& sPosition = sQuery.m_sPosition;
                bool bNew = false;
                const std::uint32_t uiPoint = cMerger.Find(
                    sQuery, static_cast<std::uint32_t>(m_vCagePoints.size()), m_vCagePoints, bNew);
                if (bNew)
                {
                    m_vCagePoints.push_back(sPosition);
                }
                JoinMover(vMovers, bNew, uiPoint, sCorner, fMaxRelax);
                const std::size_t uiCornerIndex = m_vCageQuads.size();
                uiQuadsDiffer |= uiCornerIndex < vKeptQuads.size() ? vKeptQuads[uiCornerIndex] ^ uiPoint : 1u;
                m_vCageQuads.push_back(uiPoint);
                CopyCornerValues(sCorner, vCornerValues[uiCornerIndex].m_af);
            }
            m_vQuadOwners.push_back(static_cast<std::uint32_t>(c));
            m_vQuadFaces.push_back(&sFace);
            m_vQuadSlots.push_back(static_cast<std::uint8_t>(sFace.m_nPart));
        }
    }
    sCache.Key(static_cast<int>(m_vCagePoints.size()), m_vCageQuads,
               uiQuadsDiffer == 0 && m_vCageQuads.size() == vKeptQuads.size());
    return fMaxRelax;
}

float CCageNode::MergeCagePointsOnTeam(STopologyCache& sCache, int nTeam)
{
    SSpreadMergeTables& s = sCache.m_sSpread;
    // The faces, in their run over the contributions.
    const std::size_t uiContributions = m_vNodeData.size();
    s.m_vFaceLists.resize(uiContributions);
    s.m_vFaceStart.resize(uiContributions + 1);
    std::size_t uiFaces = 0;
    for (std::size_t c = 0; c < uiContributions; ++c)
    {
        s.m_vFaceLists[c] = m_vNodeData[c].m_pNode->GetFaces();
        s.m_vFaceStart[c] = uiFaces;
        uiFaces += s.m_vFaceLists[c] != nullptr ? s.m_vFaceLists[c]->size() : 0;
    }
    s.m_vFaceStart[uiContributions] = uiFaces;
    const int nShares = nTeam;
    s.m_vShareCounts.assign(static_cast<std::size_t>(nShares) + 1, 0);
    // Calls fnFace(contribution, face) for the faces of share t that go to a skin slot, in order.
    const auto ForShareFaces = [&s, uiFaces, nShares](int t, const auto& fnFace)
    {
        const std::size_t uiBegin = ShareBegin(uiFaces, t, nShares);
        const std::size_t uiEnd = ShareBegin(uiFaces, t + 1, nShares);
        std::size_t c =
            static_cast<std::size_t>(std::upper_bound(s.m_vFaceStart.begin(), s.m_vFaceStart.end(), uiBegin) -
                                     s.m_vFaceStart.begin() - 1);
        for (std::size_t g = uiBegin; g < uiEnd; ++g)
        {
            while (g >= s.m_vFaceStart[c + 1])
            {
                ++c;
            }
            const SSubDivFace& sFace = (*s.m_vFaceLists[c])[g - s.m_vFaceStart[c]];
            if (sFace.m_bActive && sFace.m_nPart >= 0 && sFace.m_nPart <= 1)
            {
                fnFace(c, sFace);
            }
        }
    };
#pragma omp parallel for schedule(static) num_threads(nTeam)
    for (int t = 0; t < nShares; ++t)
    {
        std::size_t uiKept = 0;
        ForShareFaces(t, [&uiKept](std::size_t, const SSubDivFace&) { ++uiKept; });
        s.m_vShareCounts[static_cast<std::size_t>(t)] = uiKept;
    }
    std::size_t uiQuads = 0;
    for (std::size_t& uiCount : s.m_vShareCounts)
    {
        const std::size_t uiShare = uiCount;
        uiCount = uiQuads;
        uiQuads += uiShare;
    }
    const std::size_t uiCorners = 4 * uiQuads;
    m_vQuadOwners.resize(uiQuads);
    m_vQuadFaces.resize(uiQuads);
    m_vQuadSlots.resize(uiQuads);
    m_vCageQuads.resize(uiCorners);
    std::vector<SValues>& vCornerValues = sCache.m_vValues;
    if (vCornerValues.size() < uiCorners)
    {
        vCornerValues.resize(uiCorners);
    }
    s.m_vPositions.resize(uiCorners);
    s.m_vHashes.resize(uiCorners);
    s.m_vOrder.resize(uiCorners);
    s.m_vShardStart.resize(c_uiShards + 1);
    s.m_vShardCounts.resize(static_cast<std::size_t>(nShares) * c_uiShards);
    s.m_vFirst.resize(uiCorners);
    s.m_vRecent.resize(static_cast<std::size_t>(nShares) * c_uiRecentPlaces);
    s.m_vCellNext.resize(uiCorners);
    s.m_vSorted.resize(uiCorners);
    s.m_vLinked.resize(uiCorners);
    s.m_vJoins.resize(uiCorners);
    s.m_vPointOf.resize(uiCorners);
    // The quads and their corners' positions and values; the corners sorted by their exact hash's shard.
#pragma omp parallel num_threads(nTeam)
    {
#pragma omp for schedule(static)
        for (int t = 0; t < nShares; ++t)
        {
            std::size_t q = s.m_vShareCounts[static_cast<std::size_t>(t)];
            ForShareFaces(t,
                          [&](std::size_t c, const SSubDivFace& sFace)
                          {
                              m_vQuadOwners[q] = static_cast<std::uint32_t>(c);
                              m_vQuadFaces[q] = &sFace;
                              m_vQuadSlots[q] = static_cast<std::uint8_t>(sFace.m_nPart);
                              for (std::size_t k = 0; k < 4; ++k)
                              {
                                  const std::size_t i = 4 * q + k;
                                  SetPoint(s.m_vPositions[i], sFace[k].m_vecPosition);
                                  std::array<std::uint32_t, 3> aKey;
                                  s.m_vHashes[i] = ExactKeyHash(s.m_vPositions[i], aKey);
                                  CopyCornerValues(sFace[k], vCornerValues[i].m_af);
                              }
                              ++q;
                          });
            MeetRecentPlaces(s, 4 * s.m_vShareCounts[static_cast<std::size_t>(t)], 4 * q,
                             &s.m_vRecent[static_cast<std::size_t>(t) * c_uiRecentPlaces]);
        }
        SortIntoShards<true>(s, uiCorners, nShares,
                             [&s](std::size_t i) {
                                 return s.m_vLinked[i] == c_uUnmet ? ShardOfHash(s.m_vHashes[i]) : c_uiShards;
                             });
    }
    SizeShardTables(s);

    // Step 1; the first corners with a cell sorted by their cell's shard.
#pragma omp parallel num_threads(nTeam)
    {
#pragma omp for schedule(dynamic, 1)
        for (int sh = 0; sh < static_cast<int>(c_uiShards); ++sh)
        {
            GroupExactShard(s, static_cast<std::size_t>(sh));
        }
        // The block's hash of a first corner's position, worked out where the corners are read in order.
        SortIntoShards<true>(
            s, uiCorners, nShares,
            [&s](std::size_t i)
            {
                return s.m_vLinked[i] == c_uLoose
                           ? ShardOfHash(CellHash(CPointMerger::BlockOfCell(CellOf(s.m_vPositions[i]))))
                           : c_uiShards;
            });
    }
    SizeShardTables(s);

    // Step 2.
#pragma omp parallel num_threads(nTeam)
    {
#pragma omp for schedule(dynamic, 1)
        for (int sh = 0; sh < static_cast<int>(c_uiShards); ++sh)
        {
            GroupBlockShard(s, static_cast<std::size_t>(sh));
        }
        // By shard: the blocks a corner searches are mostly its own, in its shard's table.
#pragma omp for schedule(dynamic, 1)
        for (int sh = 0; sh < static_cast<int>(c_uiShards); ++sh)
        {
            for (std::uint32_t k = s.m_vShardStart[sh]; k < s.m_vShardStart[sh + 1]; ++k)
            {
                if (HasNearFirst(s, k))
                {
                    s.m_vLinked[s.m_vOrder[k]] = c_uLinked;
                }
            }
        }
    }
    // Step 3.
    MergeLinkedCorners(s, sCache.m_cPointMerger);
    // Step 4: the points numbered in corner order.
    s.m_vShareCounts.assign(static_cast<std::size_t>(nShares) + 1, 0);
#pragma omp parallel for schedule(static) num_threads(nTeam)
    for (int t = 0; t < nShares; ++t)
    {
        std::size_t uiMade = 0;
        const std::size_t uiEnd = ShareBegin(uiCorners, t + 1, nShares);
        for (std::size_t i = ShareBegin(uiCorners, t, nShares); i < uiEnd; ++i)
        {
            uiMade += MakesPoint(s, i) ? 1 : 0;
        }
        s.m_vShareCounts[static_cast<std::size_t>(t)] = uiMade;
    }
    std::size_t uiPoints = 0;
    for (std::size_t& uiCount : s.m_vShareCounts)
    {
        const std::size_t uiShare = uiCount;
        uiCount = uiPoints;
        uiPoints += uiShare;
    }
    m_vCagePoints.resize(uiPoints);
    std::vector<SMover>& vMovers = sCache.m_vMovers;
    vMovers.assign(uiPoints, SMover{});
    s.m_vPointCorner.resize(uiPoints);
    const std::vector<std::uint32_t>& vKeptQuads = sCache.m_vQuads;
    std::uint32_t uiQuadsDiffer = 0;
    float fMaxRelax = 0.0f;
#pragma omp parallel num_threads(nTeam)
    {
#pragma omp for schedule(static)
        for (int t = 0; t < nShares; ++t)
        {
            auto uiPoint = static_cast<std::uint32_t>(s.m_vShareCounts[static_cast<std::size_t>(t)]);
            const std::size_t uiEnd = ShareBegin(uiCorners, t + 1, nShares);
            for (std::size_t i = ShareBegin(uiCorners, t, nShares); i < uiEnd; ++i)
            {
                if (MakesPoint(s, i))
                {
                    s.m_vPointOf[i] = uiPoint;
                    s.m_vPointCorner[uiPoint] = static_cast<std::uint32_t>(i);
                    m_vCagePoints[uiPoint] = s.m_vPositions[i];
                    ++uiPoint;
                }
            }
        }
        std::uint32_t uiDiffer = 0;
#pragma omp for schedule(static)
        for (int t = 0; t < nShares; ++t)
        {
            const std::size_t uiEnd = ShareBegin(uiCorners, t + 1, nShares);
            for (std::size_t i = ShareBegin(uiCorners, t, nShares); i < uiEnd; ++i)
            {
                const std::uint32_t uiPoint = s.m_vPointOf[PointCorner(s, static_cast<std::uint32_t>(i))];
                uiDiffer |= i < vKeptQuads.size() ? vKeptQuads[i] ^ uiPoint : 1u;
                m_vCageQuads[i] = uiPoint;
            }
        }
        // Each point's corners in corner order: the corners sorted by their point's shard.
        SortIntoShards<false>(s, uiCorners, nShares,
                              [&s, uiPoints, &vPoints = m_vCageQuads](std::size_t i) {
                                  return static_cast<std::size_t>(static_cast<std::uint64_t>(vPoints[i]) *
                                                                  c_uiShards / uiPoints);
                              });
        float fThreadMax = 0.0f;
#pragma omp for schedule(dynamic, 1)
        for (int sh = 0; sh < static_cast<int>(c_uiShards); ++sh)
        {
            for (std::uint32_t k = s.m_vShardStart[sh]; k < s.m_vShardStart[sh + 1]; ++k)
            {
                const std::uint32_t i = s.m_vOrder[k];
                const std::uint32_t p = m_vCageQuads[i];
                const SSubDivCorner& sCorner = (*m_vQuadFaces[i / 4])[i % 4];
                if (s.m_vPointCorner[p] == i)
                {
                    StartMover(vMovers[p], sCorner, fThreadMax);
                }
                else
                {
                    AddToMover(vMovers[p], sCorner);
                }
            }
        }
        // The largest of the non-NaN weights and +0: the same whichever thread saw which.
#pragma omp critical(dvCageMergeReduce)
        {
            uiQuadsDiffer |= uiDiffer;
            fMaxRelax = std::max(fMaxRelax, fThreadMax);
        }
    }
    sCache.Key(static_cast<int>(m_vCagePoints.size()), m_vCageQuads,
               uiQuadsDiffer == 0 && m_vCageQuads.size() == vKeptQuads.size());
    return fMaxRelax;
}

void CCageNode::MoveCagePoints(STopologyCache& sCache, float fMaxRelax, int nThreads)
{
    const int nPoints = static_cast<int>(m_vCagePoints.size());
    const auto uiPointCount = static_cast<std::size_t>(nPoints);
    std::vector<SMover>& vMovers = sCache.m_vMovers;

    // 3. Offsets B.
    AddMeanOffsets(m_vCagePoints, vMovers, true, nThreads);

    // 4. Relax weights through the relax curve, scaled to the largest parameter.
    const float fRelax = RelaxAmount();
    if (fMaxRelax > 0.0f)
    {
        // The points of one ring come one after another with the same parameter: the curve is read once
        // for each run of equal parameters (its value depends on the parameter alone).
        bool bLast = false;
        float fLastIn = 0.0f;
        float fLastOut = 0.0f;
        for (SMover& sMover : vMovers)
        {
            const float fIn = sMover.m_fRelax / fMaxRelax;
            if (!bLast || !SameWord(fIn, fLastIn))
            {
                fLastIn = fIn;
                fLastOut = RelaxCurve(fIn);
                bLast = true;
            }
            sMover.m_fRelax = fLastOut;
        }
    }

    // 5. Ten passes towards the mean of the quad-edge neighbours; each pass reads the previous positions.
    if (fRelax > 0.0f && nPoints > 0)
    {
        if (!sCache.m_bNeighbours)
        {
            sCache.FindNeighbours(m_vCageQuads, m_vQuadFaces.size(), nPoints);
        }
        const std::vector<std::uint32_t>& vStart = sCache.m_vNeighbourStart;
        const std::vector<std::uint32_t>& vNeighbours = sCache.m_vNeighbours;
        // Each pass reads the points into the other buffer, then takes it.
        std::vector<COSDVertex>& vRelaxed = sCache.m_vRelaxed;
        vRelaxed.resize(static_cast<std::size_t>(nPoints));
        for (int nPass = 0; nPass < c_nRelaxPasses; ++nPass)
        {
            const COSDVertex* pFrom = m_vCagePoints.data();
            COSDVertex* pTo = vRelaxed.data();
#pragma omp parallel for schedule(static) num_threads(LoopThreads(nThreads, uiPointCount))
            for (int i = 0; i < nPoints; ++i)
            {
                const std::size_t u = static_cast<std::size_t>(i);
                const std::uint32_t uiBegin = vStart[u];
                const std::uint32_t uiEnd = vStart[u + 1];
                const OrlVec3 p = AsVec(pFrom[u]);
                OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
                for (std::uint32_t e = uiBegin; e < uiEnd; ++e)
                {
                    vecSum += AsVec(pFrom[vNeighbours[e]]);
                }
                const OrlVec3 vecMean = uiEnd > uiBegin ? vecSum / static_cast<float>(uiEnd - uiBegin) : p;
                SetPoint(pTo[u], p + (vecMean - p) * (vMovers[u].m_fRelax * fRelax));
            }
            m_vCagePoints.swap(vRelaxed);
        }
    }

    // 6. Offsets A.
    AddMeanOffsets(m_vCagePoints, vMovers, false, nThreads);
}

bool CCageNode::CheckCageEdges(STopologyCache& sCache)
{
    // Our own edge checks: the library would take such quads without a word. The same quads tell the same
    // again.
    if (!sCache.m_bEdgesChecked)
    {
        sCache.CheckEdges(m_vCageQuads, m_vQuadFaces.size(), static_cast<int>(m_vCagePoints.size()));
    }
    const std::vector<std::pair<int, std::uint32_t>>& vEvents = sCache.m_vEdgeEvents;
    for (const std::pair<int, std::uint32_t>& pairEvent : vEvents)
    {
        if (pairEvent.first == STopologyCache::c_nFlagQuad)
        {
            m_vNodeData[m_vQuadOwners[pairEvent.second]].m_pNode->FlagAsTroubleMaker();
            continue;
        }
        ReportNewMessage(static_cast<EMessage>(pairEvent.first));
        if (pairEvent.first == static_cast<int>(c_eEdgeToItself))
        {
            m_vErrorPos = AsVec(m_vCagePoints[pairEvent.second]);
        }
    }
    if (!vEvents.empty())
    {
        ReportNewMessage(c_eRevertedToCage);
        RedistributeCage();
        m_bSubDError = true;
        return false;
    }
    return true;
}

void CCageNode::RefineCage(STopologyCache& sCache, int nLevel, int nThreads)
{
    // Catmull-Clark, boundaries by edges only, face-varying values linear; uniform to the level. The
    // refiner of the same quads at the same level is the one made before.
    const bool bRefined =
        sCache.MakeRefiner(m_vCageQuads, m_vQuadFaces.size(), static_cast<int>(m_vCagePoints.size()), nLevel);
    SPosition* pSource = nullptr;
    SValues* pValueSource = nullptr;
    sCache.RefinePrimvars(m_vCagePoints, nLevel, nThreads, pSource, pValueSource);

    // BuildFinalMesh: the finest level's quads with their corners' value rows and their records. A refiner
    // used again has its quads and rows from the last build: only the records, which follow the
    // contributions, are written again.
    sCache.WriteFinestQuads(bRefined, m_vQuadOwners, nThreads);
    m_nBuiltLevel = nLevel;
    const OpenSubdiv::Far::TopologyLevel& cFinest = sCache.m_pRefiner->GetLevel(nLevel);
    BreakUpMesh(&pSource[0].m_af[0], static_cast<std::size_t>(cFinest.GetNumVertices()),
                &pValueSource[0].m_af[0], static_cast<std::size_t>(cFinest.GetNumFVarValues(0)),
                sCache.m_vRecords, sCache.m_vRefinedCorners, sCache.m_vRefinedQuads, true);
}

void CCageNode::RedistributeCage()
{
    // Each corner its own value row.
    const std::size_t uiQuads = m_vQuadFaces.size();
    std::vector<SQuadRecord> vRecords(uiQuads);
    std::vector<std::uint32_t> vCorners(uiQuads * 4);
    std::vector<float> vValues(uiQuads * 4 * c_nCornerValues);
    for (std::size_t q = 0; q < uiQuads; ++q)
    {
        vRecords[q] = SQuadRecord{m_vQuadOwners[q], static_cast<std::uint32_t>(q)};
        for (std::size_t k = 0; k < 4; ++k)
        {
            vCorners[4 * q + k] = static_cast<std::uint32_t>(4 * q + k);
            CopyCornerValues((*m_vQuadFaces[q])[k], vValues.data() + (4 * q + k) * c_nCornerValues);
        }
    }
    BreakUpMesh(m_vCagePoints.empty() ? nullptr : &m_vCagePoints[0].x, m_vCagePoints.size(), vValues.data(),
                uiQuads * 4, vRecords, vCorners, m_vCageQuads);
}

namespace
{
// The quads and value rows one BreakUpMesh call reads (see its declaration): four indices per quad into
// m_pPositions and into m_vCorners, whose entries name rows of m_pValues.
struct SBreakUpQuads
{
    const float* m_pPositions;
    std::size_t m_uiPositions;
    const float* m_pValues;
    std::size_t m_uiValues;
    const std::vector<std::uint32_t>& m_vCorners;
    const std::vector<std::uint32_t>& m_vQuads;
    std::size_t m_uiQuads;
};

inline OrlVec3 PositionAt(const float* pPositions, std::uint32_t i)
{
    return OrlVec3(pPositions[3 * i], pPositions[3 * i + 1], pPositions[3 * i + 2]);
}

// The value row of corner e (an index into the quads and the corners).
inline const float* CornerRow(const float* pValues, const std::vector<std::uint32_t>& vCorners, std::size_t e)
{
    return pValues + CCageNode::c_nCornerValues * static_cast<std::size_t>(vCorners[e]);
}

// Every quad must name one cage quad and one contribution with a node. Each quad's slot and contribution
// are read here from its record once, into the cache's tables. The corner and contribution tables of the
// last call stay while its quads, slots and contributions stay (as they do while the cage keeps its
// topology): bSameTables tells so. uiStamp: the stamp of the cage's own finest quads and rows when these
// are they, else 0. False when a quad is invalid.
bool ReadQuadRecords(CCageNode::STopologyCache& sCache, const SBreakUpQuads& sIn,
                     const std::vector<CCageNode::SQuadRecord>& vRecords,
                     const std::vector<CCageNode::SNodeData>& vNodeData,
                     const std::vector<std::uint8_t>& vQuadSlots, std::size_t uiCageQuads, int nThreads,
                     std::uint64_t& uiStamp, bool& bSameTables)
{
    const std::size_t uiPositions = sIn.m_uiPositions;
    const std::size_t uiValues = sIn.m_uiValues;
    const std::size_t uiQuads = sIn.m_uiQuads;
    const std::vector<std::uint32_t>& vQuads = sIn.m_vQuads;
    const std::vector<std::uint32_t>& vCorners = sIn.m_vCorners;
    std::vector<std::uint8_t>& vSlots = sCache.m_vSlots;
    std::vector<std::uint32_t>& vOwners = sCache.m_vOwners;
    // The cage's own finest quads and rows are told unchanged by their stamp: then neither their indices
    // (checked when they were written) nor the quads the tables were made for need reading again.
    uiStamp = &vQuads == &sCache.m_vRefinedQuads && &vCorners == &sCache.m_vRefinedCorners
                  ? sCache.m_uiFinestStamp
                  : 0;
    const bool bIndicesChecked = uiStamp != 0 && sCache.m_uiCheckedStamp == uiStamp &&
                                 sCache.m_uiCheckedPositions == uiPositions &&
                                 sCache.m_uiCheckedValues == uiValues && sCache.m_uiCheckedQuads == uiQuads;
    const bool bQuadsKept = uiStamp != 0 && sCache.m_uiIncidenceStamp == uiStamp;
    const std::vector<std::uint32_t>& vKeptQuads = sCache.m_vIncidenceQuads;
    const bool bMayKeep =
        sCache.m_bIncidenceKept && vSlots.size() == uiQuads && vOwners.size() == uiQuads &&
        sCache.m_uiIncidenceQuadCount == uiQuads && (bQuadsKept || vKeptQuads.size() == 4 * uiQuads) &&
        sCache.m_uiIncidencePositions == uiPositions && sCache.m_uiIncidenceOwners == vNodeData.size();
    sCache.m_bIncidenceKept = false;
    sCache.m_uiCheckedStamp = 0;
    vSlots.resize(uiQuads);
    vOwners.resize(uiQuads);
    const std::int64_t nCheckedQuads = static_cast<std::int64_t>(uiQuads);
    bool bAllValid = true;
    bool bSame = bMayKeep;
#pragma omp parallel for schedule(static) num_threads(LoopThreads(nThreads, uiQuads))                      \
    reduction(&& : bAllValid, bSame)
    for (std::int64_t i = 0; i < nCheckedQuads; ++i)
    {
        const std::size_t q = static_cast<std::size_t>(i);
        const CCageNode::SQuadRecord& sRecord = vRecords[q];
        bool bValid = sRecord.m_uiQuad < uiCageQuads && sRecord.m_uiOwner < vNodeData.size() &&
                      vNodeData[sRecord.m_uiOwner].m_pNode != nullptr;
        for (std::size_t k = 0; k < 4 && bValid && !bIndicesChecked; ++k)
        {
            bValid = vQuads[4 * q + k] < uiPositions && vCorners[4 * q + k] < uiValues;
        }
        if (!bValid)
        {
            bAllValid = false;
            continue;
        }
        const std::uint8_t uiSlot = vQuadSlots[sRecord.m_uiQuad];
        if (bMayKeep)
        {
            std::uint32_t uiDiffer = (vSlots[q] ^ uiSlot) | (vOwners[q] ^ sRecord.m_uiOwner);
            for (std::size_t k = 0; k < 4 && !bQuadsKept; ++k)
            {
                uiDiffer |= vKeptQuads[4 * q + k] ^ vQuads[4 * q + k];
            }
            bSame = bSame && uiDiffer == 0;
        }
        vSlots[q] = uiSlot;
        vOwners[q] = sRecord.m_uiOwner;
    }
    bSameTables = bSame;
    if (!bAllValid)
    {
        return false;
    }
    sCache.m_uiCheckedStamp = uiStamp;
    sCache.m_uiCheckedPositions = uiPositions;
    sCache.m_uiCheckedValues = uiValues;
    sCache.m_uiCheckedQuads = uiQuads;
    return true;
}

// Each quad's normal and binormal. Every entry is written before it is read.
void ComputeQuadFrames(std::vector<SQuadFrame>& vQuadFrames, const SBreakUpQuads& sIn, int nThreads)
{
    const float* pPositions = sIn.m_pPositions;
    const float* pValues = sIn.m_pValues;
    const std::vector<std::uint32_t>& vQuads = sIn.m_vQuads;
    const std::vector<std::uint32_t>& vCorners = sIn.m_vCorners;
    const std::size_t uiQuads = sIn.m_uiQuads;
    vQuadFrames.resize(uiQuads);
    const int nQuads = static_cast<int>(uiQuads);
#pragma omp parallel for schedule(static) num_threads(LoopThreads(nThreads, uiQuads))
    for (int i = 0; i < nQuads; ++i)
    {
        const std::size_t q = static_cast<std::size_t>(i);
        const OrlVec3 P0 = PositionAt(pPositions, vQuads[4 * q]);
        const OrlVec3 P1 = PositionAt(pPositions, vQuads[4 * q + 1]);
        const OrlVec3 P2 = PositionAt(pPositions, vQuads[4 * q + 2]);
        const OrlVec3 P3 = PositionAt(pPositions, vQuads[4 * q + 3]);
        const float u0 = CornerRow(pValues, vCorners, 4 * q)[0];
        const float u1 = CornerRow(pValues, vCorners, 4 * q + 1)[0];
        const float u2 = CornerRow(pValues, vCorners, 4 * q + 2)[0];
        const float u3 = CornerRow(pValues, vCorners, 4 * q + 3)[0];
        vQuadFrames[q].m_vecNormal = Normalised((P0 - P2).Cross(P1 - P3));
        vQuadFrames[q].m_vecBinormal = (P1 - P3) * (u0 - u2) - (P0 - P2) * (u1 - u3);
    }
}

// The corners of each position and slot, and the quads of each contribution, in quad order; with what
// they were made for, so that the next call can tell them unchanged.
void FillQuadIncidence(CCageNode::STopologyCache& sCache, const SBreakUpQuads& sIn, std::size_t uiOwners,
                       std::uint64_t uiStamp)
{
    const std::size_t uiPositions = sIn.m_uiPositions;
    const std::size_t uiQuads = sIn.m_uiQuads;
    const std::vector<std::uint32_t>& vQuads = sIn.m_vQuads;
    const std::vector<std::uint8_t>& vSlots = sCache.m_vSlots;
    const std::vector<std::uint32_t>& vOwners = sCache.m_vOwners;
    FillIncidence(sCache.m_sCorners, sCache.m_vFill, uiPositions * 2, uiQuads * 4,
                  [&](std::size_t e) { return vSlots[e / 4] * uiPositions + vQuads[e]; });
    FillIncidence(sCache.m_sOwned, sCache.m_vFill, uiOwners, uiQuads,
                  [&vOwners](std::size_t q) { return vOwners[q]; });
    if (uiStamp != 0)
    {
        std::vector<std::uint32_t>().swap(sCache.m_vIncidenceQuads);
    }
    else
    {
        sCache.m_vIncidenceQuads.assign(vQuads.begin(),
                                        vQuads.begin() + static_cast<std::ptrdiff_t>(4 * uiQuads));
    }
    sCache.m_uiIncidenceStamp = uiStamp;
    sCache.m_uiIncidenceQuadCount = uiQuads;
    sCache.m_uiIncidencePositions = uiPositions;
    sCache.m_uiIncidenceOwners = uiOwners;
}

// The loops over every position's group in each slot deal their groups out in chunks of this many: a
// slot that few positions use (most cages put nearly all their quads in the first) would otherwise leave
// the threads of its half of the groups with nothing to do.
constexpr int c_nSlotGroupChunk = 1024;

// The frame of each position and slot: its quads' normals and binormals summed in quad order, normalised
// where not zero (the vertex normalises the binormal once more), and the tangent.
void SumCornerFrames(CCageNode::STopologyCache& sCache, const SBreakUpQuads& sIn, int nThreads)
{
    const float* pPositions = sIn.m_pPositions;
    const std::size_t uiPositions = sIn.m_uiPositions;
    const SIncidence& sCorners = sCache.m_sCorners;
    const std::vector<SQuadFrame>& vQuadFrames = sCache.m_vQuadFrames;
    std::vector<SCornerFrame>& vFrames = sCache.m_vFrames;
    vFrames.resize(uiPositions * 2);
    const int nAccumulators = static_cast<int>(uiPositions * 2);
#pragma omp parallel for schedule(static, c_nSlotGroupChunk)                                                 \
    num_threads(LoopThreads(nThreads, uiPositions * 2))
    for (int i = 0; i < nAccumulators; ++i)
    {
        const std::size_t a = static_cast<std::size_t>(i);
        const std::uint32_t uiBegin = sCorners.m_vStart[a];
        const std::uint32_t uiEnd = sCorners.m_vStart[a + 1];
        // A position without a corner in the slot is read by no vertex.
        if (uiBegin == uiEnd)
        {
            continue;
        }
        OrlVec3 vecNormal(0.0f, 0.0f, 0.0f);
        OrlVec3 vecBinormal(0.0f, 0.0f, 0.0f);
        for (std::uint32_t e = uiBegin; e < uiEnd; ++e)
        {
            const std::size_t q = sCorners.m_vEntries[e] / 4;
            const SQuadFrame& sQuad = vQuadFrames[q];
            vecNormal += sQuad.m_vecNormal;
            vecBinormal += sQuad.m_vecBinormal;
        }
        SCornerFrame& sFrame = vFrames[a];
        sFrame.m_vecPosition =
            PositionAt(pPositions, static_cast<std::uint32_t>(a < uiPositions ? a : a - uiPositions));
        sFrame.m_vecNormal = Normalised(vecNormal);
        sFrame.m_vecBinormal = Normalised(Normalised(vecBinormal));
        sFrame.m_vecTangent = sFrame.m_vecBinormal.Cross(sFrame.m_vecNormal);
    }
}

// With rows owned by one quad: every row's vertex not yet known (0). Each row is written later only by the
// thread of its quad's contribution.
void ClearRowVertices(std::vector<std::uint32_t>& vRowVertices, std::size_t uiValues, int nThreads)
{
    vRowVertices.resize(uiValues);
    std::uint32_t* pRowVertices = vRowVertices.data();
    const std::int64_t nRows = static_cast<std::int64_t>(uiValues);
#pragma omp parallel for schedule(static) num_threads(LightLoopThreads(nThreads, uiValues))
    for (std::int64_t i = 0; i < nRows; ++i)
    {
        pRowVertices[i] = 0;
    }
}

// With rows owned by one quad: each row's peer. A row with the words of its peer is the peer's vertex: the
// same position, slot, contribution and words make the same record, which the merge would find. The peers
// follow from the quads alone and are kept while the quads and their rows are.
void FindRowPeers(CCageNode::STopologyCache& sCache, const SBreakUpQuads& sIn, int nThreads,
                  std::uint64_t uiStamp, bool bSameTables)
{
    const std::size_t uiPositions = sIn.m_uiPositions;
    const std::size_t uiValues = sIn.m_uiValues;
    const std::vector<std::uint32_t>& vCorners = sIn.m_vCorners;
    const SIncidence& sCorners = sCache.m_sCorners;
    const std::vector<std::uint32_t>& vOwners = sCache.m_vOwners;
    std::vector<std::uint32_t>& vRowPeers = sCache.m_vRowPeers;
    if (uiStamp != 0 && bSameTables && sCache.m_uiPeerStamp == uiStamp && vRowPeers.size() == uiValues)
    {
        return;
    }
    sCache.m_uiPeerStamp = 0;
    vRowPeers.assign(uiValues, c_uiNoPeer);
    std::uint32_t* pPeers = vRowPeers.data();
    const std::int64_t nGroups = static_cast<std::int64_t>(uiPositions * 2);
    // Each row lies in one group (its position and its quad's slot): a group's rows are written by the
    // group's thread alone.
#pragma omp parallel for schedule(static, c_nSlotGroupChunk)                                                 \
    num_threads(LoopThreads(nThreads, uiPositions * 2))
    for (std::int64_t i = 0; i < nGroups; ++i)
    {
        const std::size_t a = static_cast<std::size_t>(i);
        // The last row met in the group of each contribution met there; the rows of contributions past the
        // first c_uiOwners are their own peers.
        constexpr std::size_t c_uiOwners = 8;
        std::array<std::uint32_t, c_uiOwners> auiOwners;
        std::array<std::uint32_t, c_uiOwners> auiLast;
        std::size_t uiOwners = 0;
        for (std::uint32_t n = sCorners.m_vStart[a]; n < sCorners.m_vStart[a + 1]; ++n)
        {
            const std::uint32_t e = sCorners.m_vEntries[n];
            const std::uint32_t uiRow = vCorners[e];
            if (pPeers[uiRow] != c_uiNoPeer)
            {
                continue;
            }
            const std::uint32_t uiOwner = vOwners[e / 4];
            std::size_t o = 0;
            while (o < uiOwners && auiOwners[o] != uiOwner)
            {
                ++o;
            }
            if (o < uiOwners)
            {
                pPeers[uiRow] = auiLast[o];
                auiLast[o] = uiRow;
            }
            else
            {
                pPeers[uiRow] = uiRow;
                if (uiOwners < c_uiOwners)
                {
                    auiOwners[uiOwners] = uiOwner;
                    auiLast[uiOwners] = uiRow;
                    ++uiOwners;
                }
            }
        }
    }
    sCache.m_uiPeerStamp = uiStamp;
}

// What the vertices of one contribution are made with: the wind record and the wind weights a corner's
// vertex keeps (the corner's by mode and wind level, or the contributor's own).
struct SContributionWind
{
    SBranchWindData m_sWind;
    bool m_bWindWeights;
    int m_nKeptWeights;

    std::array<float, 4> Weights(const float* pRow) const
    {
        std::array<float, 4> afWeights;
        for (int w = 0; w < 4; ++w)
        {
            float fWeight = m_sWind.m_afData[3 * w + 2];
            if (m_bWindWeights)
            {
                fWeight = w < m_nKeptWeights ? pRow[2 + w] : 0.0f;
                if (fWeight < 0.1f)
                {
                    fWeight = 0.0f;
                }
            }
            afWeights[static_cast<std::size_t>(w)] = fWeight;
        }
        return afWeights;
    }
};

// The merge settings one BreakUpMesh call shares among its contributions.
struct SMergeSettings
{
    bool m_bRowsOwned;
    bool m_bKeepQuads;
    bool m_bDropKeptOcclusion;
};

// Fetches the frames of quad q's corners, which its look-ups and new vertices read: the refined positions
// are numbered far from each other.
[[gnu::always_inline]] inline void FetchQuadFrames(std::size_t q, const std::vector<SCornerFrame>& vFrames,
                                                   const std::vector<std::uint8_t>& vSlots,
                                                   const std::vector<std::uint32_t>& vQuads,
                                                   std::size_t uiPositions)
{
    for (std::size_t k = 0; k < 4; ++k)
    {
        __builtin_prefetch(&vFrames[vSlots[q] * uiPositions + vQuads[4 * q + k]]);
    }
}

// Fetches the value rows of quad q's corners and, with rows owned by one quad, the vertices they were
// merged into and their peers: the refiner numbers them far from each other too.
[[gnu::always_inline]] inline void FetchQuadRows(std::size_t q, const std::vector<std::uint32_t>& vCorners,
                                                 const float* pValues, bool bRowsOwned,
                                                 const std::uint32_t* pRowVertices,
                                                 const std::uint32_t* pRowPeers)
{
    for (std::size_t k = 0; k < 4; ++k)
    {
        const std::uint32_t uiRow = vCorners[4 * q + k];
        const float* pRow = pValues + CCageNode::c_nCornerValues * static_cast<std::size_t>(uiRow);
        __builtin_prefetch(pRow);
        __builtin_prefetch(pRow + CCageNode::c_nCornerValues - 1);
        if (bRowsOwned)
        {
            __builtin_prefetch(&pRowVertices[uiRow]);
            __builtin_prefetch(&pRowPeers[uiRow]);
        }
    }
}

// The vertex of corner e, at refined position p with value row pRow, in a merger of one slot and
// contribution (pSlotFrames: that slot's frames).
[[gnu::always_inline]] inline unsigned int FindCornerVertex(CVertexMerger& cMerger,
                                                            const SCornerFrame* pSlotFrames,
                                                            const SContributionWind& sWind, std::uint32_t e,
                                                            std::uint32_t p, const float* pRow)
{
    const std::array<float, 4> afWeights = sWind.Weights(pRow);
    const CVertexMerger::TValueKey aValues{
        CVertexMerger::WordKey(pRow[6]),      CVertexMerger::WordKey(pRow[0]),
        CVertexMerger::WordKey(pRow[1]),      CVertexMerger::WordKey(afWeights[0]),
        CVertexMerger::WordKey(afWeights[1]), CVertexMerger::WordKey(afWeights[2]),
        CVertexMerger::WordKey(afWeights[3])};
    const std::uint64_t uiPlace = CVertexMerger::PlaceHash(pSlotFrames[p].m_vecPosition);
    // Vertex v and the corner are of one slot and contribution, made from one prototype, and have the same
    // value words: their records differ at most in their frames' words (those of two positions at one
    // place).
    const auto Same = [&](std::uint32_t v, std::uint32_t)
    { return SameFrame(pSlotFrames[cMerger.PositionOf(v)], pSlotFrames[p]); };
    return cMerger.Find(e, p, aValues, uiPlace, Same);
}

// The vertices of a contribution's quads (its entries uiOwnedBegin .. uiOwnedEnd of the owned table),
// merged per slot in quad order into the scratch's mergers, and each corner's vertex index written into
// the scratch's index lists, each slot's as many as its quads' corners.
[[gnu::always_inline]] inline void
MergeContributionCorners(CCageNode::STopologyCache& sCache,
                         CCageNode::STopologyCache::SThreadScratch& sScratch, const SBreakUpQuads& sIn,
                         const SContributionWind& sWind, std::uint32_t uiOwnedBegin, std::uint32_t uiOwnedEnd,
                         bool bRowsOwned)
{
    const std::size_t uiPositions = sIn.m_uiPositions;
    const float* pValues = sIn.m_pValues;
    const std::vector<std::uint32_t>& vQuads = sIn.m_vQuads;
    const std::vector<std::uint32_t>& vCorners = sIn.m_vCorners;
    const std::vector<std::uint8_t>& vSlots = sCache.m_vSlots;
    const std::vector<SCornerFrame>& vFrames = sCache.m_vFrames;
    const SIncidence& sOwned = sCache.m_sOwned;
    std::vector<std::uint32_t>& vRowVertices = sCache.m_vRowVertices;
    const std::vector<std::uint32_t>& vRowPeers = sCache.m_vRowPeers;
    const std::size_t uiOwnedCorners = 4 * static_cast<std::size_t>(uiOwnedEnd - uiOwnedBegin);
    std::array<std::vector<unsigned int>, 2>& avIndices = sScratch.m_avIndices;
    std::array<CVertexMerger, 2>& aMergers = sScratch.m_aMergers;
    // Each slot's indices are as many as its quads' corners: written in place, one after the other.
    std::array<std::size_t, 2> auiSlotCorners{0, 0};
    for (std::uint32_t o = uiOwnedBegin; o < uiOwnedEnd; ++o)
    {
        auiSlotCorners[vSlots[sOwned.m_vEntries[o]]] += 4;
    }
    std::array<unsigned int*, 2> apIndices{};
    for (int s = 0; s < 2; ++s)
    {
        avIndices[s].clear();
        avIndices[s].resize(auiSlotCorners[static_cast<std::size_t>(s)]);
        apIndices[static_cast<std::size_t>(s)] = avIndices[s].data();
        aMergers[s].Reset(uiOwnedCorners);
    }
    for (std::uint32_t o = uiOwnedBegin; o < uiOwnedEnd; ++o)
    {
        const std::size_t q = sOwned.m_vEntries[o];
        const int s = vSlots[q];
        // The frames of the quad a few ahead, which its corners' look-ups and new vertices read: the refined
        // positions are numbered far apart.
        if (o + c_uiFramesAhead < uiOwnedEnd)
        {
            FetchQuadFrames(sOwned.m_vEntries[o + c_uiFramesAhead], vFrames, vSlots, vQuads, uiPositions);
        }
        // The merger's slots that the corners of a nearer quad look up first, from the positions fetched
        // above.
        if (o + c_uiPlacesAhead < uiOwnedEnd)
        {
            const std::size_t uiAhead = sOwned.m_vEntries[o + c_uiPlacesAhead];
            const std::size_t uiSlotBase = static_cast<std::size_t>(vSlots[uiAhead]) * uiPositions;
            for (std::size_t k = 0; k < 4; ++k)
            {
                aMergers[vSlots[uiAhead]].FetchPlace(
                    CVertexMerger::PlaceHash(vFrames[uiSlotBase + vQuads[4 * uiAhead + k]].m_vecPosition));
            }
        }
        // And the value rows of a quad further ahead, with the vertices they were merged into: the refiner
        // numbers them far apart too.
        if (o + c_uiRowsAhead < uiOwnedEnd)
        {
            FetchQuadRows(sOwned.m_vEntries[o + c_uiRowsAhead], vCorners, pValues, bRowsOwned,
                          vRowVertices.data(), vRowPeers.data());
        }
        CVertexMerger& cMerger = aMergers[s];
        for (std::size_t k = 0; k < 4; ++k)
        {
            const auto e = static_cast<std::uint32_t>(4 * q + k);
            const std::uint32_t uiRow = vCorners[e];
            if (bRowsOwned && vRowVertices[uiRow] != 0)
            {
                *apIndices[static_cast<std::size_t>(s)]++ = vRowVertices[uiRow] - 1;
                continue;
            }
            const std::uint32_t p = vQuads[e];
            const float* pRow = CornerRow(pValues, vCorners, e);
            if (bRowsOwned)
            {
                const std::uint32_t uiPeer = vRowPeers[uiRow];
                if (uiPeer != uiRow && vRowVertices[uiPeer] != 0 &&
                    SameRow(pRow, pValues + CCageNode::c_nCornerValues * static_cast<std::size_t>(uiPeer)))
                {
                    vRowVertices[uiRow] = vRowVertices[uiPeer];
                    *apIndices[static_cast<std::size_t>(s)]++ = vRowVertices[uiRow] - 1;
                    continue;
                }
            }
            const unsigned int uiVertex = FindCornerVertex(
                cMerger, vFrames.data() + static_cast<std::size_t>(s) * uiPositions, sWind, e, p, pRow);
            *apIndices[static_cast<std::size_t>(s)]++ = uiVertex;
            if (bRowsOwned)
            {
                vRowVertices[uiRow] = uiVertex + 1;
            }
        }
    }
}

// The shard of a team merge that a vertex at a place of hash uiPlace falls in: by the hash's high word,
// which the mergers' tables do not use.
inline std::size_t ShardOf(std::uint64_t uiPlace, std::size_t uiShards)
{
    return static_cast<std::size_t>(((uiPlace >> 32) * uiShards) >> 32);
}

// One share of a team merge (entries uiBegin .. uiEnd of the owned table): its corners merged per slot in
// quad order into the share's own mergers, as one merge of these quads alone would, and its vertices
// sorted into uiShards shards.
//
// With rows owned by one quad, a row's corners after its first take the first's vertex, and a row its
// peer's (as MergeContributionCorners does): each row's vertex is kept tagged with the share and read only
// by the share that wrote it, since a row at a share's border is met by two. Another share's tag, or one
// written over, only sends the corner to the look-up, which finds the same vertex.
void MergeTeamShare(CCageNode::STopologyCache& sCache, CCageNode::STopologyCache::STeamShare& sShare,
                    const SBreakUpQuads& sIn, const SContributionWind& sWind, std::uint32_t uiBegin,
                    std::uint32_t uiEnd, std::size_t uiShards, std::uint32_t uiShare, bool bRowsOwned)
{
    std::uint32_t* pRowVertices = sCache.m_vRowVertices.data();
    const std::uint32_t* pRowPeers = sCache.m_vRowPeers.data();
    const std::uint32_t uiTag = (uiShare + 1) << c_nTeamRowShift;
    // The share's vertex kept for row r, or none (c_uiNoPeer).
    const auto RowVertex = [pRowVertices, uiTag](std::uint32_t r)
    {
        const std::uint32_t uiKept = __atomic_load_n(&pRowVertices[r], __ATOMIC_RELAXED);
        return (uiKept & ~c_uiTeamRowMask) == uiTag ? (uiKept & c_uiTeamRowMask) - 1 : c_uiNoPeer;
    };
    const auto KeepRowVertex = [pRowVertices, uiTag](std::uint32_t r, std::uint32_t v)
    { __atomic_store_n(&pRowVertices[r], uiTag | (v + 1), __ATOMIC_RELAXED); };
    const std::size_t uiPositions = sIn.m_uiPositions;
    const float* pValues = sIn.m_pValues;
    const std::vector<std::uint32_t>& vQuads = sIn.m_vQuads;
    const std::vector<std::uint32_t>& vCorners = sIn.m_vCorners;
    const std::vector<std::uint8_t>& vSlots = sCache.m_vSlots;
    const std::vector<SCornerFrame>& vFrames = sCache.m_vFrames;
    const SIncidence& sOwned = sCache.m_sOwned;
    std::array<std::size_t, 2> auiSlotCorners{0, 0};
    for (std::uint32_t o = uiBegin; o < uiEnd; ++o)
    {
        auiSlotCorners[vSlots[sOwned.m_vEntries[o]]] += 4;
    }
    std::array<unsigned int*, 2> apIndices{};
    for (std::size_t s = 0; s < 2; ++s)
    {
        sShare.m_avIndices[s].resize(auiSlotCorners[s]);
        apIndices[s] = sShare.m_avIndices[s].data();
        sShare.m_aMergers[s].Reset(4 * static_cast<std::size_t>(uiEnd - uiBegin));
    }
    for (std::uint32_t o = uiBegin; o < uiEnd; ++o)
    {
        const std::size_t q = sOwned.m_vEntries[o];
        const std::size_t s = vSlots[q];
        if (o + c_uiFramesAhead < uiEnd)
        {
            FetchQuadFrames(sOwned.m_vEntries[o + c_uiFramesAhead], vFrames, vSlots, vQuads, uiPositions);
        }
        if (o + c_uiRowsAhead < uiEnd)
        {
            FetchQuadRows(sOwned.m_vEntries[o + c_uiRowsAhead], vCorners, pValues, bRowsOwned, pRowVertices,
                          pRowPeers);
        }
        for (std::size_t k = 0; k < 4; ++k)
        {
            const auto e = static_cast<std::uint32_t>(4 * q + k);
            const std::uint32_t uiRow = vCorners[e];
            const float* pRow = CornerRow(pValues, vCorners, e);
            if (!bRowsOwned)
            {
                *apIndices[s]++ = FindCornerVertex(sShare.m_aMergers[s], vFrames.data() + s * uiPositions,
                                                   sWind, e, vQuads[e], pRow);
                continue;
            }
            std::uint32_t v = RowVertex(uiRow);
            if (v != c_uiNoPeer)
            {
                *apIndices[s]++ = v;
                continue;
            }
            const std::uint32_t uiPeer = pRowPeers[uiRow];
            if (uiPeer != uiRow)
            {
                v = RowVertex(uiPeer);
                if (v != c_uiNoPeer &&
                    !SameRow(pRow, pValues + CCageNode::c_nCornerValues * static_cast<std::size_t>(uiPeer)))
                {
                    v = c_uiNoPeer;
                }
            }
            if (v == c_uiNoPeer)
            {
                v = FindCornerVertex(sShare.m_aMergers[s], vFrames.data() + s * uiPositions, sWind, e,
                                     vQuads[e], pRow);
            }
            KeepRowVertex(uiRow, v);
            *apIndices[s]++ = v;
        }
    }
    // Each slot's vertices shard by shard, in vertex order within a shard.
    for (std::size_t s = 0; s < 2; ++s)
    {
        const CVertexMerger& cMerger = sShare.m_aMergers[s];
        const auto uiCount = static_cast<std::uint32_t>(cMerger.Count());
        std::vector<std::uint32_t>& vStart = sShare.m_avShardStart[s];
        vStart.assign(uiShards + 1, 0);
        for (std::uint32_t v = 0; v < uiCount; ++v)
        {
            ++vStart[ShardOf(cMerger.PlaceOf(v), uiShards) + 1];
        }
        for (std::size_t k = 0; k < uiShards; ++k)
        {
            vStart[k + 1] += vStart[k];
        }
        std::vector<CCageNode::STopologyCache::STeamShare::SShardKey>& vKeys = sShare.m_avShardKeys[s];
        vKeys.resize(uiCount);
        for (std::uint32_t v = 0; v < uiCount; ++v)
        {
            const std::uint64_t uiPlace = cMerger.PlaceOf(v);
            vKeys[vStart[ShardOf(uiPlace, uiShards)]++] = {uiPlace, cMerger.ValuesOf(v),
                                                           cMerger.PositionOf(v), v};
        }
        // Each shard's start again (the loop above moved each to the next shard's).
        for (std::size_t k = uiShards; k > 0; --k)
        {
            vStart[k] = vStart[k - 1];
        }
        vStart[0] = 0;
        sShare.m_avFirst[s].resize(uiCount);
        sShare.m_avRank[s].resize(uiCount);
        sShare.m_avNumber[s].resize(uiCount);
    }
}

// Shard k of a team merge: the shares' vertices of the shard, share by share in share order, each found
// among those met before it (the same place, value words and frame, as the merge finds a vertex). Each
// share's vertex learns the one it was first met as; every vertex lies in one shard, so each is written
// by one shard alone.
void ResolveTeamShard(const CCageNode::STopologyCache& sCache, CCageNode::STopologyCache::STeamMerge& sTeam,
                      std::size_t k, std::size_t uiPositions)
{
    CCageNode::STopologyCache::STeamShard& sShard = sTeam.m_vShards[k];
    for (std::size_t s = 0; s < 2; ++s)
    {
        const SCornerFrame* pSlotFrames = sCache.m_vFrames.data() + s * uiPositions;
        std::size_t uiCount = 0;
        for (const CCageNode::STopologyCache::STeamShare& sShare : sTeam.m_vShares)
        {
            uiCount += sShare.m_avShardStart[s][k + 1] - sShare.m_avShardStart[s][k];
        }
        CVertexMerger& cMerger = sShard.m_aMergers[s];
        cMerger.Reset(4 * uiCount);
        std::vector<std::uint64_t>& vFirst = sShard.m_avFirst[s];
        vFirst.clear();
        for (std::size_t i = 0; i < sTeam.m_vShares.size(); ++i)
        {
            CCageNode::STopologyCache::STeamShare& sShare = sTeam.m_vShares[i];
            const std::vector<std::uint32_t>& vStart = sShare.m_avShardStart[s];
            for (std::uint32_t n = vStart[k]; n < vStart[k + 1]; ++n)
            {
                const CCageNode::STopologyCache::STeamShare::SShardKey& sKey = sShare.m_avShardKeys[s][n];
                const std::uint32_t v = sKey.m_uiVertex;
                const std::uint32_t p = sKey.m_uiPosition;
                const std::size_t uiBefore = cMerger.Count();
                const auto Same = [&](std::uint32_t w, std::uint32_t)
                { return SameFrame(pSlotFrames[cMerger.PositionOf(w)], pSlotFrames[p]); };
                const unsigned int w = cMerger.Find(v, p, sKey.m_aValues, sKey.m_uiPlace, Same);
                if (w == uiBefore)
                {
                    vFirst.push_back(static_cast<std::uint64_t>(i) << 32 | v);
                }
                sShare.m_avFirst[s][v] = vFirst[w];
            }
        }
    }
}

// Where share i of nShares begins among the contribution's entries uiOwnedBegin .. uiOwnedEnd of the owned
// table (i = nShares: where the last ends).
inline std::uint32_t TeamShareBegin(std::uint32_t uiOwnedBegin, std::uint32_t uiOwnedEnd, std::size_t i,
                                    std::size_t uiShares)
{
    const std::uint64_t uiQuads = uiOwnedEnd - uiOwnedBegin;
    return uiOwnedBegin + static_cast<std::uint32_t>(uiQuads * i / uiShares);
}

// The team merge's tables made ready for nShares shares and as many shards.
void StartTeamMerge(CCageNode::STopologyCache::STeamMerge& sTeam, int nShares)
{
    sTeam.m_vShares.resize(static_cast<std::size_t>(nShares));
    sTeam.m_vShards.resize(static_cast<std::size_t>(nShares));
}

// Share i's own sets numbered in the order it met them (once every shard is resolved).
void RankTeamShare(CCageNode::STopologyCache::STeamMerge& sTeam, int i)
{
    CCageNode::STopologyCache::STeamShare& sShare = sTeam.m_vShares[static_cast<std::size_t>(i)];
    for (std::size_t s = 0; s < 2; ++s)
    {
        std::uint32_t uiRank = 0;
        const std::size_t uiCount = sShare.m_avFirst[s].size();
        for (std::size_t v = 0; v < uiCount; ++v)
        {
            if (sShare.m_avFirst[s][v] == (static_cast<std::uint64_t>(i) << 32 | v))
            {
                sShare.m_avRank[s][v] = uiRank++;
            }
        }
        sShare.m_auiFirstMade[s] = uiRank;
    }
}

// Each share's first vertex and first index in the contribution, and the contribution's counts (once every
// share is ranked).
void NumberTeamShares(CCageNode::STopologyCache::STeamMerge& sTeam)
{
    std::array<std::uint32_t, 2> auiVertices{0, 0};
    std::array<std::size_t, 2> auiIndices{0, 0};
    for (CCageNode::STopologyCache::STeamShare& sShare : sTeam.m_vShares)
    {
        for (std::size_t s = 0; s < 2; ++s)
        {
            sShare.m_auiBase[s] = auiVertices[s];
            sShare.m_auiIndexBase[s] = auiIndices[s];
            auiVertices[s] += sShare.m_auiFirstMade[s];
            auiIndices[s] += sShare.m_avIndices[s].size();
        }
    }
    sTeam.m_auiVertices = auiVertices;
    sTeam.m_auiIndices = auiIndices;
}

// The vertices of a contribution's quads (its entries uiOwnedBegin .. uiOwnedEnd of the owned table) merged
// by a team of nTeam threads in nShares shares, into the team's index lists and the corners its vertices were first made
// of: the same vertices, numbers and indices as MergeContributionCorners gives. A merge in quad order
// numbers each set of corners that find one another (the same place, value words and frame: equal words
// are the same vertex) by its first corner; each share finds its own sets with their first corners, the
// shards tell which of them an earlier share met first, and the sets first met in a share are numbered
// after all the earlier shares', in the order the share met them.
void MergeContributionOnTeam(CCageNode::STopologyCache& sCache, const SBreakUpQuads& sIn,
                             const SContributionWind& sWind, std::uint32_t uiOwnedBegin,
                             std::uint32_t uiOwnedEnd, int nShares, int nTeam, bool bRowsOwned,
                             dvthreads::CRegionErrors& cErrors)
{
    CCageNode::STopologyCache::STeamMerge& sTeam = sCache.m_sTeam;
    const auto uiShares = static_cast<std::size_t>(nShares);
    StartTeamMerge(sTeam, nShares);
#pragma omp parallel for schedule(dynamic, 1) num_threads(nTeam)
    for (int i = 0; i < nShares; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        cErrors.Run(
            [&]
            {
                MergeTeamShare(sCache, sTeam.m_vShares[u], sIn, sWind,
                               TeamShareBegin(uiOwnedBegin, uiOwnedEnd, u, uiShares),
                               TeamShareBegin(uiOwnedBegin, uiOwnedEnd, u + 1, uiShares), uiShares,
                               static_cast<std::uint32_t>(u), bRowsOwned);
            });
    }
    if (cErrors.HasFailed())
    {
        return;
    }
#pragma omp parallel for schedule(dynamic, 1) num_threads(nTeam)
    for (int k = 0; k < nShares; ++k)
    {
        cErrors.Run([&] { ResolveTeamShard(sCache, sTeam, static_cast<std::size_t>(k), sIn.m_uiPositions); });
    }
    if (cErrors.HasFailed())
    {
        return;
    }
#pragma omp parallel for schedule(dynamic, 1) num_threads(nTeam)
    for (int i = 0; i < nShares; ++i)
    {
        RankTeamShare(sTeam, i);
    }
    NumberTeamShares(sTeam);
}

// Whether merging the largest contribution (nLargest) on a team of nShares first, then the others on nLoop
// threads, ends clearly sooner than all of them in one loop, which lasts at least as long as the largest
// alone: by their corners, with c_uiTeamMergeCost corners for the team's passes, each of which waits for
// its slowest thread (on a busy machine, one that lost its core for a while).
constexpr std::size_t c_uiTeamMergeCost = 65536;
bool TeamMergePays(const SIncidence& sOwned, int nContributions, int nLargest, int nShares, int nLoop)
{
    const auto Corners = [&sOwned](int c)
    {
        const auto u = static_cast<std::size_t>(c);
        return 4 * static_cast<std::size_t>(sOwned.m_vStart[u + 1] - sOwned.m_vStart[u]);
    };
    std::size_t uiTotal = 0;
    std::size_t uiSecond = 0;
    for (int c = 0; c < nContributions; ++c)
    {
        uiTotal += Corners(c);
        if (c != nLargest)
        {
            uiSecond = std::max(uiSecond, Corners(c));
        }
    }
    const std::size_t uiLargest = Corners(nLargest);
    const auto Share = [](std::size_t uiCorners, int nThreads)
    {
        const auto uiThreads = static_cast<std::size_t>(std::max(nThreads, 1));
        return (uiCorners + uiThreads - 1) / uiThreads;
    };
    const std::size_t uiOneLoop = std::max(uiLargest, Share(uiTotal, nLoop));
    const std::size_t uiTeamFirst =
        Share(uiLargest, nShares) + std::max(uiSecond, Share(uiTotal - uiLargest, nLoop)) + c_uiTeamMergeCost;
    return uiTeamFirst < uiOneLoop;
}

// What every vertex of a contribution starts as: the filler's defaults with the contributor's wind record,
// and every extra record as the filler's defaults.
[[gnu::always_inline]] inline void MakeVertexPrototypes(const SContributionWind& sWind,
                                                        CSkinVertex& cPrototype,
                                                        CSkinVertexExtra& cExtraPrototype)
{
    CSkinVertex::SetDefaultValues(&cPrototype);
    cPrototype.m_sWindData = sWind.m_sWind;
    CSkinVertexExtra::SetDefaultValues(&cExtraPrototype);
}

// The extra record every vertex of a slot's skin starts as: a skin that keeps no occlusion of its own gets
// every vertex unlit (as clearing it afterwards would set them), straight from the prototype, without a
// second pass.
inline CSkinVertexExtra SlotExtraPrototype(const CSkinVertexExtra& cExtraPrototype, bool bUnlit)
{
    CSkinVertexExtra cSlotExtra = cExtraPrototype;
    if (bUnlit)
    {
        cSlotExtra.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    return cSlotExtra;
}

// The vertex of corner e (an index into the quads and the corners) written into cVertex and cExtra, which
// hold nothing yet: made in place from the prototypes, since a vertex made aside and copied in would be
// read back word by word over the words just set in it.
[[gnu::always_inline]] inline void
MakeCornerVertex(CSkinVertex& cVertex, CSkinVertexExtra& cExtra, const CSkinVertex& cPrototype,
                 const CSkinVertexExtra& cSlotExtra, std::uint32_t e, const SBreakUpQuads& sIn,
                 const CCageNode::STopologyCache& sCache, const SContributionWind& sWind)
{
    const std::uint32_t p = sIn.m_vQuads[e];
    const float* pRow = CornerRow(sIn.m_pValues, sIn.m_vCorners, e);
    const SCornerFrame& sFrame = sCache.m_vFrames[sCache.m_vSlots[e / 4] * sIn.m_uiPositions + p];
    const std::array<float, 4> afWeights = sWind.Weights(pRow);
    cVertex = cPrototype;
    cVertex.m_vecPosition = sFrame.m_vecPosition;
    cVertex.m_fPositionW = pRow[6];
    cVertex.m_vecNormal = sFrame.m_vecNormal;
    cVertex.m_vecBinormal = sFrame.m_vecBinormal;
    cVertex.m_vecTangent = sFrame.m_vecTangent;
    cVertex.m_fU = pRow[0];
    cVertex.m_fV = pRow[1];
    cVertex.m_vecLodPosition = cVertex.m_vecPosition;
    for (int w = 0; w < 4; ++w)
    {
        cVertex.m_sWindData.m_afData[3 * w + 2] = afWeights[static_cast<std::size_t>(w)];
    }
    cExtra = cSlotExtra;
    cExtra.m_afGeneratorValues[2] = cVertex.m_fPositionW;
    cVertex.m_fPositionW = 1.0f;
}

// The contributor's sub-division skins from the scratch's mergers and index lists, each vertex made once
// from the corner it was first made of.
[[gnu::always_inline]] inline void
WriteContributionSkins(CNode* pNode, const CCageNode::STopologyCache& sCache,
                       CCageNode::STopologyCache::SThreadScratch& sScratch, const SBreakUpQuads& sIn,
                       const SContributionWind& sWind, const SMergeSettings& sSettings)
{
    std::array<std::vector<unsigned int>, 2>& avIndices = sScratch.m_avIndices;
    std::array<CVertexMerger, 2>& aMergers = sScratch.m_aMergers;
    const std::size_t uiPositions = sIn.m_uiPositions;
    const float* pValues = sIn.m_pValues;
    const std::vector<SCornerFrame>& vFrames = sCache.m_vFrames;
    const std::vector<std::uint32_t>& vQuads = sIn.m_vQuads;
    const std::vector<std::uint32_t>& vCorners = sIn.m_vCorners;
    const std::vector<std::uint8_t>& vSlots = sCache.m_vSlots;
    CSkinVertex cPrototype;
    CSkinVertexExtra cExtraPrototype;
    MakeVertexPrototypes(sWind, cPrototype, cExtraPrototype);
    for (int s = 0; s < 2; ++s)
    {
        CSkin* pSkin = pNode->GetSubDivSkin(s);
        if (pSkin == nullptr)
        {
            continue;
        }
        if (avIndices[s].empty())
        {
            pSkin->Clear();
            continue;
        }
        const std::vector<std::uint32_t>& vMade = aMergers[s].Corners();
        pSkin->SetNumVertices(static_cast<unsigned int>(vMade.size()));
        CSkinVertex* pVertices = pSkin->GetVertices();
        CSkinVertexExtra* pExtras = pSkin->GetExtras();
        const bool bUnlit = pSkin->GetKeptAmbientOcclusion().empty();
        const CSkinVertexExtra cSlotExtra = SlotExtraPrototype(cExtraPrototype, bUnlit);
        for (std::size_t i = 0; i < vMade.size(); ++i)
        {
            if (i + c_uiFramesAhead < vMade.size())
            {
                const std::uint32_t e = vMade[i + c_uiFramesAhead];
                __builtin_prefetch(&vFrames[vSlots[e / 4] * uiPositions + vQuads[e]]);
                __builtin_prefetch(CornerRow(pValues, vCorners, e));
            }
            dvkind::FetchSkinRecordsAhead(pVertices, pExtras, i, vMade.size());
            MakeCornerVertex(pVertices[i], pExtras[i], cPrototype, cSlotExtra, vMade[i], sIn, sCache, sWind);
        }
        pSkin->CopyQuadIndices(avIndices[s], sSettings.m_bKeepQuads);
        if (!bUnlit)
        {
            pSkin->ClearAmbientOcclusion(true, sSettings.m_bDropKeptOcclusion);
        }
    }
}

// The skins of a contribution merged by the team, opened for its shares' vertices and indices.
struct STeamSkins
{
    struct SSlotSkin
    {
        CSkin* m_pSkin = nullptr;
        CSkinVertex* m_pVertices = nullptr;
        CSkinVertexExtra* m_pExtras = nullptr;
        unsigned int* m_pTriangles = nullptr;
        unsigned int* m_pQuads = nullptr;
        bool m_bUnlit = true;
        CSkinVertexExtra m_cExtra;
    };
    std::array<SSlotSkin, 2> m_asSkins;
    CSkinVertex m_cPrototype;
};

// The contributor's skins sized for the team's vertices and indices (NumberTeamShares told them); false
// when that failed.
bool OpenTeamSkins(CNode* pNode, const CCageNode::STopologyCache::STeamMerge& sTeam,
                   const SContributionWind& sWind, const SMergeSettings& sSettings, STeamSkins& sSkins,
                   dvthreads::CRegionErrors& cErrors)
{
    CSkinVertexExtra cExtraPrototype;
    MakeVertexPrototypes(sWind, sSkins.m_cPrototype, cExtraPrototype);
    sSkins.m_asSkins = {};
    return cErrors.Run(
        [&]
        {
            for (std::size_t s = 0; s < 2; ++s)
            {
                CSkin* pSkin = pNode->GetSubDivSkin(static_cast<int>(s));
                if (pSkin == nullptr)
                {
                    continue;
                }
                if (sTeam.m_auiIndices[s] == 0)
                {
                    pSkin->Clear();
                    continue;
                }
                STeamSkins::SSlotSkin& sSkin = sSkins.m_asSkins[s];
                sSkin.m_pSkin = pSkin;
                pSkin->SetNumVertices(sTeam.m_auiVertices[s]);
                sSkin.m_pVertices = pSkin->GetVertices();
                sSkin.m_pExtras = pSkin->GetExtras();
                sSkin.m_bUnlit = pSkin->GetKeptAmbientOcclusion().empty();
                sSkin.m_cExtra = SlotExtraPrototype(cExtraPrototype, sSkin.m_bUnlit);
                // The indices as CSkin::CopyQuadIndices sets them: the quads kept (or freed), and two
                // triangles per quad.
                const auto uiIndices = static_cast<unsigned int>(sTeam.m_auiIndices[s]);
                if (sSettings.m_bKeepQuads)
                {
                    pSkin->SetNumQuadIndices(uiIndices);
                    sSkin.m_pQuads = pSkin->GetQuadIndices();
                }
                else
                {
                    pSkin->ClearQuadIndices(true);
                }
                pSkin->SetNumIndices(uiIndices / 4 * 6);
                sSkin.m_pTriangles = pSkin->GetIndices();
            }
        });
}

// Share i's vertices numbered in the contribution, the vertices first made in it written into the opened
// skins, and its indices.
void WriteTeamShareSkins(CCageNode::STopologyCache& sCache, const SBreakUpQuads& sIn,
                         const SContributionWind& sWind, const STeamSkins& sSkins, int i)
{
    CCageNode::STopologyCache::STeamMerge& sTeam = sCache.m_sTeam;
    CCageNode::STopologyCache::STeamShare& sShare = sTeam.m_vShares[static_cast<std::size_t>(i)];
    for (std::size_t s = 0; s < 2; ++s)
    {
        const STeamSkins::SSlotSkin& sSkin = sSkins.m_asSkins[s];
        if (sSkin.m_pSkin == nullptr)
        {
            continue;
        }
        const std::vector<std::uint32_t>& vMadeOf = sShare.m_aMergers[s].Corners();
        std::vector<std::uint32_t>& vNumber = sShare.m_avNumber[s];
        const std::size_t uiCount = vNumber.size();
        for (std::size_t v = 0; v < uiCount; ++v)
        {
            const std::uint64_t uiFirst = sShare.m_avFirst[s][v];
            const CCageNode::STopologyCache::STeamShare& sFirst = sTeam.m_vShares[uiFirst >> 32];
            const auto w = static_cast<std::uint32_t>(uiFirst);
            const std::uint32_t n = sFirst.m_auiBase[s] + sFirst.m_avRank[s][w];
            vNumber[v] = n;
            if (&sFirst == &sShare)
            {
                MakeCornerVertex(sSkin.m_pVertices[n], sSkin.m_pExtras[n], sSkins.m_cPrototype,
                                 sSkin.m_cExtra, vMadeOf[v], sIn, sCache, sWind);
            }
        }
        const std::vector<unsigned int>& vLocal = sShare.m_avIndices[s];
        const std::size_t uiFirstQuad = sShare.m_auiIndexBase[s] / 4;
        for (std::size_t t = 0; 4 * t < vLocal.size(); ++t)
        {
            const std::array<unsigned int, 4> auiQuad{vNumber[vLocal[4 * t]], vNumber[vLocal[4 * t + 1]],
                                                      vNumber[vLocal[4 * t + 2]], vNumber[vLocal[4 * t + 3]]};
            const std::size_t q = uiFirstQuad + t;
            if (sSkin.m_pQuads != nullptr)
            {
                std::copy(auiQuad.begin(), auiQuad.end(), sSkin.m_pQuads + 4 * q);
            }
            unsigned int* pTriangles = sSkin.m_pTriangles + 6 * q;
            pTriangles[0] = auiQuad[0];
            pTriangles[1] = auiQuad[1];
            pTriangles[2] = auiQuad[2];
            pTriangles[3] = auiQuad[0];
            pTriangles[4] = auiQuad[2];
            pTriangles[5] = auiQuad[3];
        }
    }
}

// The opened skins' occlusion cleared, once every share is written.
void CloseTeamSkins(const STeamSkins& sSkins, const SMergeSettings& sSettings,
                    dvthreads::CRegionErrors& cErrors)
{
    cErrors.Run(
        [&]
        {
            for (const STeamSkins::SSlotSkin& sSkin : sSkins.m_asSkins)
            {
                if (sSkin.m_pSkin != nullptr && !sSkin.m_bUnlit)
                {
                    sSkin.m_pSkin->ClearAmbientOcclusion(true, sSettings.m_bDropKeptOcclusion);
                }
            }
        });
}

// The skins of the contribution merged by the team (MergeContributionOnTeam), the same as
// WriteContributionSkins writes from a merge in quad order, on a team of nTeam over its nShares: each
// share's vertices numbered in the contribution, the vertices first made in it written, and its indices.
void WriteTeamSkins(CNode* pNode, CCageNode::STopologyCache& sCache, const SBreakUpQuads& sIn,
                    const SContributionWind& sWind, const SMergeSettings& sSettings, int nShares, int nTeam,
                    dvthreads::CRegionErrors& cErrors)
{
    STeamSkins sSkins;
    if (!OpenTeamSkins(pNode, sCache.m_sTeam, sWind, sSettings, sSkins, cErrors))
    {
        return;
    }
#pragma omp parallel for schedule(dynamic, 1) num_threads(nTeam)
    for (int i = 0; i < nShares; ++i)
    {
        WriteTeamShareSkins(sCache, sIn, sWind, sSkins, i);
    }
    CloseTeamSkins(sSkins, sSettings, cErrors);
}

// The largest contribution merged by the team beside the others, in one loop: its shares are the loop's
// first items, and the steps that need all of a step before them done run as tasks, started by the last
// item of the step before, which the loop's threads take up as they run out of contributions. The steps
// and their results are those of MergeContributionOnTeam and WriteTeamSkins; only when each runs differs.
struct SBesideMerge
{
    CCageNode::STopologyCache& m_sCache;
    const SBreakUpQuads& m_sIn;
    const SMergeSettings& m_sSettings;
    dvthreads::CRegionErrors& m_cErrors;
    CNode* m_pNode;
    SContributionWind m_sWind;
    std::uint32_t m_uiOwnedBegin;
    std::uint32_t m_uiOwnedEnd;
    int m_nShares;
    bool m_bRowsOwned;
    STeamSkins m_sSkins;
    std::atomic<int> m_nSharesLeft{0};
    std::atomic<int> m_nShardsLeft{0};
    std::atomic<int> m_nWritesLeft{0};
};

// Whether the largest contribution (nLargest) merged in nShares shares beside the others, on a loop of
// nLoop threads, ends clearly sooner than merged whole by one of them, which the loop then waits for: by
// their corners, the loop beside lasts as long as the second largest, the threads' fair share of all the
// corners, or a share and the team's later passes (about half of c_uiTeamMergeCost corners spread over the
// threads that finished first), whichever is longest, and a thread's worth of corners more for the items
// that come late.
bool BesideMergePays(const SIncidence& sOwned, int nContributions, int nLargest, int nShares, int nLoop)
{
    std::size_t uiTotal = 0;
    std::size_t uiSecond = 0;
    for (int c = 0; c < nContributions; ++c)
    {
        const auto u = static_cast<std::size_t>(c);
        const std::size_t uiCorners =
            4 * static_cast<std::size_t>(sOwned.m_vStart[u + 1] - sOwned.m_vStart[u]);
        uiTotal += uiCorners;
        if (c != nLargest)
        {
            uiSecond = std::max(uiSecond, uiCorners);
        }
    }
    const auto uiLargestAt = static_cast<std::size_t>(nLargest);
    const std::size_t uiLargest =
        4 * static_cast<std::size_t>(sOwned.m_vStart[uiLargestAt + 1] - sOwned.m_vStart[uiLargestAt]);
    const auto Share = [](std::size_t uiCorners, int nThreads)
    {
        const auto uiThreads = static_cast<std::size_t>(std::max(nThreads, 1));
        return (uiCorners + uiThreads - 1) / uiThreads;
    };
    const std::size_t uiBeside =
        std::max({uiSecond, Share(uiTotal, nLoop), Share(uiLargest, nShares) + c_uiTeamMergeCost / 2}) +
        c_uiItemsPerThread;
    return nShares > 1 && uiBeside < uiLargest;
}

void WriteBesideShare(SBesideMerge& sMerge, int i)
{
    WriteTeamShareSkins(sMerge.m_sCache, sMerge.m_sIn, sMerge.m_sWind, sMerge.m_sSkins, i);
    if (sMerge.m_nWritesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        CloseTeamSkins(sMerge.m_sSkins, sMerge.m_sSettings, sMerge.m_cErrors);
    }
}

// One task of fnStep for each share (or shard), nLeft counting down the tasks still to end: the loop's
// threads take them up as they run out of items, at the latest at the loop's end.
void StartBesideTasks(SBesideMerge& sMerge, std::atomic<int>& nLeft, void (*fnStep)(SBesideMerge&, int))
{
    nLeft.store(sMerge.m_nShares, std::memory_order_relaxed);
    SBesideMerge* pMerge = &sMerge;
    for (int i = 0; i < sMerge.m_nShares; ++i)
    {
#pragma omp task firstprivate(pMerge, i, fnStep)
        fnStep(*pMerge, i);
    }
}

// Shard k resolved; the last shard ranks and numbers the shares, opens the skins and starts their writes.
void ResolveBesideShard(SBesideMerge& sMerge, int k)
{
    CCageNode::STopologyCache::STeamMerge& sTeam = sMerge.m_sCache.m_sTeam;
    sMerge.m_cErrors.Run(
        [&] {
            ResolveTeamShard(sMerge.m_sCache, sTeam, static_cast<std::size_t>(k), sMerge.m_sIn.m_uiPositions);
        });
    if (sMerge.m_nShardsLeft.fetch_sub(1, std::memory_order_acq_rel) != 1 || sMerge.m_cErrors.HasFailed())
    {
        return;
    }
    for (int i = 0; i < sMerge.m_nShares; ++i)
    {
        RankTeamShare(sTeam, i);
    }
    NumberTeamShares(sTeam);
    if (!OpenTeamSkins(sMerge.m_pNode, sTeam, sMerge.m_sWind, sMerge.m_sSettings, sMerge.m_sSkins,
                       sMerge.m_cErrors))
    {
        return;
    }
    StartBesideTasks(sMerge, sMerge.m_nWritesLeft, WriteBesideShare);
}

// Share i merged; the last share starts the shards. Kept out of line: inlined, it would crowd the
// contribution loop that one thread runs alone.
[[gnu::noinline]] void MergeBesideShare(SBesideMerge& sMerge, int i)
{
    const auto u = static_cast<std::size_t>(i);
    const auto uiShares = static_cast<std::size_t>(sMerge.m_nShares);
    sMerge.m_cErrors.Run(
        [&]
        {
            MergeTeamShare(sMerge.m_sCache, sMerge.m_sCache.m_sTeam.m_vShares[u], sMerge.m_sIn,
                           sMerge.m_sWind,
                           TeamShareBegin(sMerge.m_uiOwnedBegin, sMerge.m_uiOwnedEnd, u, uiShares),
                           TeamShareBegin(sMerge.m_uiOwnedBegin, sMerge.m_uiOwnedEnd, u + 1, uiShares),
                           uiShares, static_cast<std::uint32_t>(u), sMerge.m_bRowsOwned);
        });
    if (sMerge.m_nSharesLeft.fetch_sub(1, std::memory_order_acq_rel) != 1 || sMerge.m_cErrors.HasFailed())
    {
        return;
    }
    StartBesideTasks(sMerge, sMerge.m_nShardsLeft, ResolveBesideShard);
}
} // namespace

void CCageNode::BreakUpMesh(const float* pPositions, std::size_t uiPositions, const float* pValues,
                            std::size_t uiValues, const std::vector<SQuadRecord>& vRecords,
                            const std::vector<std::uint32_t>& vCorners,
                            const std::vector<std::uint32_t>& vQuads, bool bRowsOwned)
{
    const std::size_t uiQuads = std::min({vQuads.size() / 4, vCorners.size() / 4, vRecords.size()});
    const SBreakUpQuads sIn{pPositions, uiPositions, pValues, uiValues, vCorners, vQuads, uiQuads};
    const int nThreads = ThreadCount(*this);
    if (!m_pTopologyCache)
    {
        m_pTopologyCache.reset(new STopologyCache);
    }
    STopologyCache& sCache = *m_pTopologyCache;

    // 2. Every quad must name one cage quad and one contribution with a node.
    std::uint64_t uiStamp = 0;
    bool bSameTables = false;
    if (!ReadQuadRecords(sCache, sIn, vRecords, m_vNodeData, m_vQuadSlots,
                         std::min(m_vQuadFaces.size(), m_vQuadSlots.size()), nThreads, uiStamp, bSameTables))
    {
        OrlError(" Invalid subdivsion surface detected.\n");
        return;
    }

    // Each quad's normal and binormal, then their sums per position and slot in quad order (3. normalised
    // where not zero).
    ComputeQuadFrames(sCache.m_vQuadFrames, sIn, nThreads);
    if (!bSameTables)
    {
        FillQuadIncidence(sCache, sIn, m_vNodeData.size(), uiStamp);
    }
    sCache.m_bIncidenceKept = true;
    SumCornerFrames(sCache, sIn, nThreads);

    // 4. and 5. The vertices of each contribution, merged per slot in quad order.
    const CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? static_cast<Dravolith::EWindMode>(pModel->GetWindStateMgr().GetMode())
                          : SBranchWindData::GetDefaultMode();
    const bool bWindWeights = eMode == Dravolith::SDK || eMode == Dravolith::VFX;
    // Each thread merges its contributions in its own buffers (a contribution's result does not depend on
    // the thread or on what the buffers held before).
    std::vector<STopologyCache::SThreadScratch>& vScratch = sCache.m_vThreads;
    if (vScratch.size() < static_cast<std::size_t>(nThreads))
    {
        vScratch.resize(static_cast<std::size_t>(nThreads));
    }
    const int nContributions = static_cast<int>(m_vNodeData.size());
    // A row's corners share their position and value words: the corners after its first take the vertex
    // the first was merged into (the one the merge would find for them) without a look-up.
    if (bRowsOwned)
    {
        ClearRowVertices(sCache.m_vRowVertices, uiValues, nThreads);
        FindRowPeers(sCache, sIn, nThreads, uiStamp, bSameTables);
    }
    const SMergeSettings sSettings{bRowsOwned, pModel != nullptr && pModel->UseQuadsOnSubdivision(),
                                   pModel != nullptr && pModel->IsAmbientOcclusionRequested()};
    const SIncidence& sOwned = sCache.m_sOwned;
    // The first of the contributions with the most quads.
    int nLargest = 0;
    for (int c = 1; c < nContributions; ++c)
    {
        const std::size_t u = static_cast<std::size_t>(c);
        const std::size_t l = static_cast<std::size_t>(nLargest);
        if (sOwned.m_vStart[u + 1] - sOwned.m_vStart[u] > sOwned.m_vStart[l + 1] - sOwned.m_vStart[l])
        {
            nLargest = c;
        }
    }
    const auto ContributionWind = [bWindWeights](CNode* pNode)
    {
        const SBranchWindData sWindData = pNode->GetWindConstructionData();
        const int nWindLevel = pNode->GetBranchWindLevel();
        return SContributionWind{sWindData, bWindWeights,
                                 nWindLevel >= 4 ? 4 : (nWindLevel >= 1 && nWindLevel <= 3 ? nWindLevel : 0)};
    };
    dvthreads::CRegionErrors cErrors;
    // The largest contribution, when long enough for several threads, merged and written by the whole team
    // first: alone it would hold one thread long after the others had taken every other contribution.
    const std::size_t uiLargestCorners =
        nContributions > 0
            ? 4 * static_cast<std::size_t>(sOwned.m_vStart[static_cast<std::size_t>(nLargest) + 1] -
                                           sOwned.m_vStart[static_cast<std::size_t>(nLargest)])
            : 0;
    const int nLargestTeam = LoopThreads(nThreads, uiLargestCorners);
    const int nLargestShares =
        std::min<int>(static_cast<int>(std::min<std::size_t>(uiLargestCorners / c_uiItemsPerThread,
                                                             static_cast<std::size_t>(c_nMostTeamShares))),
                      c_nTeamSharesPerThread * nLargestTeam);
    const int nTeamMerged =
        nLargestTeam > 1 &&
                uiLargestCorners / static_cast<std::size_t>(nLargestShares) + 4 < c_uiTeamRowMask &&
                TeamMergePays(sOwned, nContributions, nLargest, nLargestTeam,
                              LoopThreads(nThreads, 4 * uiQuads))
            ? nLargest
            : -1;
    if (nTeamMerged >= 0)
    {
        CNode* pNode = m_vNodeData[static_cast<std::size_t>(nTeamMerged)].m_pNode;
        const SContributionWind sWind = ContributionWind(pNode);
        MergeContributionOnTeam(sCache, sIn, sWind, sOwned.m_vStart[static_cast<std::size_t>(nTeamMerged)],
                                sOwned.m_vStart[static_cast<std::size_t>(nTeamMerged) + 1], nLargestShares,
                                nLargestTeam, bRowsOwned, cErrors);
        if (!cErrors.HasFailed())
        {
            WriteTeamSkins(pNode, sCache, sIn, sWind, sSettings, nLargestShares, nLargestTeam, cErrors);
        }
    }
    // Contributions differ much in size (a trunk and its twigs): each thread takes the next one free, the
    // largest first, so that no large one starts late and holds the others' threads up at the end. Which
    // thread merges which contribution, and when, changes none of its vertices.
    std::vector<int>& vOrder = sCache.m_vContributionOrder;
    vOrder.resize(static_cast<std::size_t>(nContributions));
    for (int c = 0; c < nContributions; ++c)
    {
        vOrder[static_cast<std::size_t>(c)] = c;
    }
    std::stable_sort(vOrder.begin(), vOrder.end(),
                     [&sOwned](int a, int b)
                     {
                         const auto ua = static_cast<std::size_t>(a);
                         const auto ub = static_cast<std::size_t>(b);
                         return sOwned.m_vStart[ua + 1] - sOwned.m_vStart[ua] >
                                sOwned.m_vStart[ub + 1] - sOwned.m_vStart[ub];
                     });
    // Otherwise the largest, when it bounds the loop, merged in shares beside the other contributions.
    const int nAllLoop = LoopThreads(nThreads, 4 * uiQuads);
    const int nBeside =
        nTeamMerged < 0 && nLargestTeam > 1 &&
                uiLargestCorners / static_cast<std::size_t>(nLargestShares) + 4 < c_uiTeamRowMask &&
                BesideMergePays(sOwned, nContributions, nLargest, nLargestShares,
                                std::min(nAllLoop, nContributions - 1 + nLargestShares))
            ? nLargest
            : -1;
    const int nBesideShares = nBeside >= 0 ? nLargestShares : 0;
    const int nItems = nBesideShares + nContributions - (nBeside >= 0 ? 1 : 0);
    std::unique_ptr<SBesideMerge> pBeside;
    if (nBeside >= 0)
    {
        CNode* pNode = m_vNodeData[static_cast<std::size_t>(nBeside)].m_pNode;
        pBeside.reset(new SBesideMerge{sCache,
                                       sIn,
                                       sSettings,
                                       cErrors,
                                       pNode,
                                       ContributionWind(pNode),
                                       sOwned.m_vStart[static_cast<std::size_t>(nBeside)],
                                       sOwned.m_vStart[static_cast<std::size_t>(nBeside) + 1],
                                       nBesideShares,
                                       bRowsOwned,
                                       {},
                                       {},
                                       {},
                                       {}});
        pBeside->m_nSharesLeft.store(nBesideShares, std::memory_order_relaxed);
        StartTeamMerge(sCache.m_sTeam, nBesideShares);
        // The beside merge leaves the largest contribution out of the loop's contributions: the others
        // follow its shares, the largest first.
        vOrder.erase(std::find(vOrder.begin(), vOrder.end(), nBeside));
    }
    SBesideMerge* const pBesideMerge = pBeside.get();
    // No more threads than items: a thread without one would only wait at the loop's end.
    const int nLoopThreads = std::min(nAllLoop, std::max(nItems, 1));
#pragma omp parallel num_threads(nLoopThreads) if (nItems > 1)
    {
#pragma omp for schedule(dynamic, 1)
        for (int n = 0; n < nItems; ++n)
        {
            if (n < nBesideShares)
            {
                MergeBesideShare(*pBesideMerge, n);
                continue;
            }
            const int c = vOrder[static_cast<std::size_t>(n - nBesideShares)];
            if (c == nTeamMerged || cErrors.HasFailed())
            {
                continue;
            }
            try
            {
                CNode* pNode = m_vNodeData[static_cast<std::size_t>(c)].m_pNode;
                STopologyCache::SThreadScratch& sScratch =
                    c == nLargest ? sCache.m_sLargest
                                  : vScratch[static_cast<std::size_t>(omp_get_thread_num())];
                const SContributionWind sWind = ContributionWind(pNode);
                MergeContributionCorners(sCache, sScratch, sIn, sWind,
                                         sOwned.m_vStart[static_cast<std::size_t>(c)],
                                         sOwned.m_vStart[static_cast<std::size_t>(c) + 1], bRowsOwned);
                // 6. The contributor's sub-division skins.
                WriteContributionSkins(pNode, sCache, sScratch, sIn, sWind, sSettings);
            }
            catch (...)
            {
                // Kept for after the region, which an exception must not leave.
                cErrors.KeepCurrent();
            }
        }
        // The beside merge's tasks are done by the end of the region.
    }
    cErrors.Rethrow();
}
