// Batch preprocessing for export: numbering, finished occlusion, welded points, V and winding flips,
// polygon order, pivots and extents.

#include "geometry/CTreeGeometry.h"

#include "framework/HugePages.h"
#include "framework/UninitialisedAllocator.h"
#include "geometry/SkinParallel.h"
#include "platform/threads/RegionErrors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

namespace
{
// The blocks of a polygon list ordered on the team; a fixed count, so that the blocks do not depend on
// the number of threads (the order would not either).
constexpr std::size_t c_uiSortBlocks = 256;
// The parts of a polygon list that are ordered one after another through the room of one, then merged.
constexpr std::size_t c_uiSortParts = 4;

bool CountsAsTransparent(const STreeGeometryBatch& sBatch, const STreeGeometryBatch::SPolygon& sPolygon)
{
    const int nCorners = sPolygon.IsTriangle() ? 3 : 4;
    const std::size_t uiCount = sBatch.m_vecVertices.size();
    for (int k = 0; k < nCorners; ++k)
    {
        const std::uint32_t uiVertex = sPolygon.m_auiVertices[k];
        if (uiVertex < uiCount && sBatch.m_vecVertices[uiVertex].m_fVertexAlpha < 1.0f)
            return true;
    }
    return false;
}

// Weld keys are equal when identities and positions are (positions compared as floats, so -0 equals
// 0); the hash agrees with that equality. Point numbers follow the vertex order, not the table's, so the
// result is that of the ordered key map, found in constant time per vertex.
struct SPointKeyHash
{
    std::size_t operator()(const SUniquePointKey& k) const
    {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.m_sObject.m_pOwner);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(k.m_sObject.m_nSubIndex);
        for (int i = 0; i < 3; ++i)
        {
            const float f = k.m_vecPosition[i] + 0.0f;
            std::uint32_t uiBits = 0;
            std::memcpy(&uiBits, &f, sizeof(uiBits));
            h = (h ^ uiBits) * 0x100000001B3ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

struct SPointKeyEqual
{
    bool operator()(const SUniquePointKey& a, const SUniquePointKey& b) const
    {
        return a.m_sObject == b.m_sObject && a.m_vecPosition.x == b.m_vecPosition.x &&
               a.m_vecPosition.y == b.m_vecPosition.y && a.m_vecPosition.z == b.m_vecPosition.z;
    }
};

// A key with a coordinate that is no number equals no key, itself included: its vertex is always a point
// of its own. Such keys are kept out of the tables, where every one would probe all the others of its
// hash.
bool WeldsWithNothing(const SUniquePointKey& k)
{
    return std::isnan(k.m_vecPosition.x) || std::isnan(k.m_vecPosition.y) || std::isnan(k.m_vecPosition.z);
}

// The slots of an open-addressed table for uiKeys keys: a power of two at least twice as many.
std::size_t TableSlots(std::size_t uiKeys)
{
    std::size_t uiSlots = 16;
    while (uiSlots < 2 * uiKeys)
        uiSlots *= 2;
    return uiSlots;
}

// How many vertices ahead the weld asks for a vertex's position.
constexpr std::size_t c_uiWeldAhead = 8;

// Asks for the cache lines of what a vertex's weld key reads: its anchor and offset, which make its
// position, its identity and its kind.
void PrefetchWeldKey(const SExportVertex& v)
{
    __builtin_prefetch(&v.m_vecAnchor);
    __builtin_prefetch(reinterpret_cast<const char*>(&v.m_vecOffset) + sizeof(v.m_vecOffset) - 1);
    __builtin_prefetch(&v.m_sObjectId);
    __builtin_prefetch(&v.m_eChunkGeometryType);
}

// The vertices of a weld whose freed tables are worth handing back to the system.
constexpr std::size_t c_uiTrimmedWeld = std::size_t(1) << 16;

// The blocks of vertices the weld lists and numbers on the team; a fixed count, so that the blocks do not
// depend on the number of threads (the points would not either).
constexpr std::size_t c_uiVertexBlocks = 256;

// Takes the corners of the box of some points into boxExtents, axis by axis, as expanding boxExtents
// around those points in their order would have (the first of equal values stays, as there).
void TakeExtents(OrlBox3& boxExtents, const OrlBox3& boxPart)
{
    for (int i = 0; i < 3; ++i)
    {
        if (boxPart.m_vecMin[i] < boxExtents.m_vecMin[i])
            boxExtents.m_vecMin[i] = boxPart.m_vecMin[i];
        if (boxPart.m_vecMax[i] > boxExtents.m_vecMax[i])
            boxExtents.m_vecMax[i] = boxPart.m_vecMax[i];
    }
}

// The logistic ground curve through 0.5 at h = 0.5, flat outside [0, 1]; a height that is no number
// counts as the top.
float GroundCurve(float h)
{
    if (!(h < 1.0f))
        return 1.0f / (std::exp(-6.0f) + 1.0f);
    if (h <= 0.0f)
        return 1.0f / (std::exp(6.0f) + 1.0f);
    return 1.0f / (std::exp(-(12.0f * h - 6.0f)) + 1.0f);
}
} // namespace

bool SUniquePointKey::operator<(const SUniquePointKey& other) const
{
    // Identities compare first, the missing one (sub-division branches) lowest: keys of one identity
    // weld by position, and mixing keys with and without an identity still gives a strict weak order.
    if (m_sObject != other.m_sObject)
        return m_sObject < other.m_sObject;
    if (m_vecPosition.x != other.m_vecPosition.x)
        return m_vecPosition.x < other.m_vecPosition.x;
    if (m_vecPosition.y != other.m_vecPosition.y)
        return m_vecPosition.y < other.m_vecPosition.y;
    return m_vecPosition.z < other.m_vecPosition.z;
}

int SSortPolygonsFunctor::Key(const STreeGeometryBatch& sBatch, const STreeGeometryBatch::SPolygon& sPolygon)
{
    return (sPolygon.IsTriangle() ? 0 : 2) + (CountsAsTransparent(sBatch, sPolygon) ? 1 : 0);
}

bool SSortPolygonsFunctor::operator()(const STreeGeometryBatch::SPolygon& a,
                                      const STreeGeometryBatch::SPolygon& b) const
{
    return Key(*m_pBatch, a) < Key(*m_pBatch, b);
}

void SSortPolygonsFunctor::StableSort(const STreeGeometryBatch& sBatch,
                                      std::vector<STreeGeometryBatch::SPolygon>& vPolygons)
{
    // The order has four classes, so a stable sort by the comparator is a stable bucket pass over keys
    // read once per polygon: equal keys keep their order, as they do under std::stable_sort. Each of
    // c_uiSortParts parts of the list is ordered on its own through a copy of one part (room for a
    // quarter of the list, not the whole), then neighbouring ordered parts are merged in place, pairwise
    // in rounds, by rotations that interleave their classes. A pass over a part runs over blocks of it:
    // each block counts its keys, and writes its polygons of a class after those of the same class in
    // the blocks before it, which is the place a pass over the part in order gives them.
    using SPolygon = STreeGeometryBatch::SPolygon;
    using SCounts = std::array<std::size_t, c_nKeys>;
    const std::size_t uiCount = vPolygons.size();
    if (uiCount < 2)
        return;
    // Every key is written before it is read.
    std::vector<std::uint8_t, SUninitialisedAllocator<std::uint8_t>> vKeys(uiCount);
    dvskin::ParallelFor(uiCount, [&](std::size_t i)
                        { vKeys[i] = static_cast<std::uint8_t>(Key(sBatch, vPolygons[i])); });
    if (std::is_sorted(vKeys.begin(), vKeys.end()))
        return;
    const bool bTeam = dvskin::WorthThreads(uiCount);
    // The polygons of a half are copied aside, then written back to their places: the copy's room is
    // not cleared before it is written, and both passes run on the team.
    struct SPolygonBytes
    {
        std::uint32_t m_auiValues[8];
    };
    static_assert(sizeof(SPolygonBytes) == sizeof(SPolygon) && std::is_trivially_copyable<SPolygon>::value,
                  "a polygon is copied as its bytes");
    const std::size_t uiPart = (uiCount + c_uiSortParts - 1) / c_uiSortParts;
    std::vector<SPolygonBytes, SUninitialisedAllocator<SPolygonBytes>> vCopy(uiPart);
    SPolygon* pPolygons = vPolygons.data();
    // Orders [uiBegin, uiEnd) by class and answers its count of each class.
    auto fnOrderRange = [&](std::size_t uiBegin, std::size_t uiEnd)
    {
        const std::size_t uiRange = uiEnd - uiBegin;
        const std::size_t uiBlocks = bTeam ? c_uiSortBlocks : 1;
        const std::size_t uiBlockSize = (uiRange + uiBlocks - 1) / uiBlocks;
        auto fnBlock = [&](std::size_t b, std::size_t& uiFirst, std::size_t& uiLast)
        {
            uiFirst = uiBegin + std::min(uiRange, b * uiBlockSize);
            uiLast = uiBegin + std::min(uiRange, b * uiBlockSize + uiBlockSize);
        };
        // Per block: the count of each class, then where the block's first polygon of each class goes.
        std::vector<SCounts> vCounts(uiBlocks);
        dvskin::ParallelForEach(uiBlocks,
                                [&](std::size_t b)
                                {
                                    std::size_t uiFirst = 0;
                                    std::size_t uiLast = 0;
                                    fnBlock(b, uiFirst, uiLast);
                                    SCounts auiCount{};
                                    for (std::size_t i = uiFirst; i < uiLast; ++i)
                                        ++auiCount[vKeys[i]];
                                    vCounts[b] = auiCount;
                                });
        SCounts auiTotal{};
        std::size_t uiNext = uiBegin;
        for (int k = 0; k < c_nKeys; ++k)
        {
            for (SCounts& auiCount : vCounts)
            {
                const std::size_t uiHere = auiCount[static_cast<std::size_t>(k)];
                auiCount[static_cast<std::size_t>(k)] = uiNext;
                uiNext += uiHere;
                auiTotal[static_cast<std::size_t>(k)] += uiHere;
            }
        }
        dvskin::ParallelForEach(uiBlocks,
                                [&](std::size_t b)
                                {
                                    std::size_t uiFirst = 0;
                                    std::size_t uiLast = 0;
                                    fnBlock(b, uiFirst, uiLast);
                                    std::memcpy(static_cast<void*>(vCopy.data() + (uiFirst - uiBegin)),
                                                pPolygons + uiFirst, (uiLast - uiFirst) * sizeof(SPolygon));
                                });
        dvskin::ParallelForEach(uiBlocks,
                                [&](std::size_t b)
                                {
                                    std::size_t uiFirst = 0;
                                    std::size_t uiLast = 0;
                                    fnBlock(b, uiFirst, uiLast);
                                    SCounts auiNext = vCounts[b];
                                    for (std::size_t i = uiFirst; i < uiLast; ++i)
                                        std::memcpy(static_cast<void*>(pPolygons + auiNext[vKeys[i]]++),
                                                    vCopy.data() + (i - uiBegin), sizeof(SPolygon));
                                });
        return auiTotal;
    };
    // The ordered parts as runs: where each begins and its count of each class.
    std::vector<std::size_t> vRunBegins;
    std::vector<SCounts> vRunCounts;
    for (std::size_t uiBegin = 0; uiBegin < uiCount; uiBegin += uiPart)
    {
        vRunBegins.push_back(uiBegin);
        vRunCounts.push_back(fnOrderRange(uiBegin, std::min(uiCount, uiBegin + uiPart)));
    }
    std::vector<SPolygonBytes, SUninitialisedAllocator<SPolygonBytes>>().swap(vCopy);
    // Two neighbouring runs read F0 F1 F2 F3 S0 S1 S2 S3 (a class of each run in its order); each class
    // of the second run is turned in front of the first run's later classes, which gives F0 S0 F1 S1 ...
    // A rotation is three reversals of swaps that the team shares; the first two, of the two sides, run
    // together.
    auto fnReverse = [&](std::size_t uiBegin, std::size_t uiEnd)
    {
        const std::size_t uiSwaps = (uiEnd - uiBegin) / 2;
        dvskin::ParallelFor(uiSwaps, [&](std::size_t i)
                            { std::swap(pPolygons[uiBegin + i], pPolygons[uiEnd - 1 - i]); });
    };
    // [uiBegin, uiMiddle) and [uiMiddle, uiEnd) reversed apart, on one team.
    auto fnReverseBoth = [&](std::size_t uiBegin, std::size_t uiMiddle, std::size_t uiEnd)
    {
        const std::size_t uiFirstSwaps = (uiMiddle - uiBegin) / 2;
        dvskin::ParallelFor(uiFirstSwaps + (uiEnd - uiMiddle) / 2,
                            [&](std::size_t i)
                            {
                                if (i < uiFirstSwaps)
                                    std::swap(pPolygons[uiBegin + i], pPolygons[uiMiddle - 1 - i]);
                                else
                                    std::swap(pPolygons[uiMiddle + (i - uiFirstSwaps)],
                                              pPolygons[uiEnd - 1 - (i - uiFirstSwaps)]);
                            });
    };
    auto fnMerge = [&](std::size_t uiBegin, const SCounts& auiFirst, const SCounts& auiSecond)
    {
        std::size_t uiLater = 0;
        for (std::size_t uiHere : auiFirst)
            uiLater += uiHere;
        std::size_t uiPlaced = uiBegin + auiFirst[0];
        uiLater -= auiFirst[0];
        SCounts auiMerged{};
        for (std::size_t k = 0; k < static_cast<std::size_t>(c_nKeys); ++k)
        {
            const std::size_t uiMiddle = uiPlaced + uiLater;
            const std::size_t uiEnd = uiMiddle + auiSecond[k];
            if (uiLater > 0 && auiSecond[k] > 0)
            {
                fnReverseBoth(uiPlaced, uiMiddle, uiEnd);
                fnReverse(uiPlaced, uiEnd);
            }
            uiPlaced += auiSecond[k];
            if (k + 1 < static_cast<std::size_t>(c_nKeys))
            {
                uiPlaced += auiFirst[k + 1];
                uiLater -= auiFirst[k + 1];
            }
            auiMerged[k] = auiFirst[k] + auiSecond[k];
        }
        return auiMerged;
    };
    // Rounds of pairwise merges of neighbours in list order; a last run without a neighbour waits for
    // the next round.
    while (vRunBegins.size() > 1)
    {
        std::size_t uiKept = 0;
        for (std::size_t r = 0; r < vRunBegins.size(); r += 2, ++uiKept)
        {
            vRunBegins[uiKept] = vRunBegins[r];
            vRunCounts[uiKept] = r + 1 < vRunBegins.size()
                                     ? fnMerge(vRunBegins[r], vRunCounts[r], vRunCounts[r + 1])
                                     : vRunCounts[r];
        }
        vRunBegins.resize(uiKept);
        vRunCounts.resize(uiKept);
    }
}

namespace
{
// The values the batch's own preprocessing reads besides the batch.
struct SBatchLight
{
    const float* m_pAmbientOcclusion;
    const float* m_pGroundEffect;
    const SExportOptions* m_pOptions;
    // The geometry spares memory (it releases the model's skins): the weld's freed tables are handed
    // back to the system before the polygons are ordered.
    bool m_bReturnsFreedMemory;
};

// The weld's numbering: each vertex's point.
using TPointRemap = std::vector<std::uint32_t, SUninitialisedAllocator<std::uint32_t>>;

// The ambient occlusion a vertex is finished with: brightness, contrast and range, then the ground's
// effect by height.
struct SOcclusionFinish
{
    float m_fBrightness;
    float m_fContrast;
    float m_fMinimum;
    float m_fMaximum;
    float m_fGroundAmount;
    float m_fGroundStart;
    float m_fGroundRange;

    explicit SOcclusionFinish(const SBatchLight& sLight)
        : m_fBrightness(sLight.m_pAmbientOcclusion[0]), m_fContrast(sLight.m_pAmbientOcclusion[1]),
          m_fMinimum(sLight.m_pAmbientOcclusion[2]), m_fMaximum(sLight.m_pAmbientOcclusion[3]),
          m_fGroundAmount(sLight.m_pGroundEffect[0]), m_fGroundStart(sLight.m_pGroundEffect[2]),
          m_fGroundRange(sLight.m_pGroundEffect[3])
    {
    }

    void operator()(SExportVertex& v) const
    {
        float a = std::clamp((v.m_fAmbientOcclusion + m_fBrightness - 0.5f) * m_fContrast + 0.5f, 0.0f, 1.0f);
        a = a * (m_fMaximum - m_fMinimum) + m_fMinimum;
        const float h = (v.Position().z - m_fGroundStart) / m_fGroundRange;
        const float f = GroundCurve(h);
        v.m_fAmbientOcclusion = a * (f * (1.0f - m_fGroundAmount) + m_fGroundAmount);
    }
};

inline bool IsLeafVertex(const SExportVertex& v)
{
    return v.m_eChunkGeometryType == GEOMETRY_LEAVES ||
           v.m_eChunkGeometryType == GEOMETRY_CAMERA_FACING_LEAVES;
}

// The key a vertex welds by: its position, and but for sub-division branches its object.
inline SUniquePointKey WeldKey(const SExportVertex& v)
{
    SUniquePointKey sKey;
    if (v.m_eChunkGeometryType != GEOMETRY_SUBDIV_BRANCHES)
        sKey.m_sObject = v.m_sObjectId;
    sKey.m_vecPosition = v.Position();
    return sKey;
}

// A leaf vertex is a point of its own; its box is its position, or for a facing leaf the sphere of its
// corner's reach around the anchor.
inline void AddLeafExtents(const SExportVertex& v, OrlBox3& boxExtents)
{
    if (v.m_eChunkGeometryType == GEOMETRY_LEAVES)
    {
        boxExtents.ExpandAround(v.Position());
        return;
    }
    const float r = v.m_vecOffset.Length();
    for (int nAxis = 0; nAxis < 3; ++nAxis)
    {
        OrlVec3 vecStep(0.0f, 0.0f, 0.0f);
        vecStep[nAxis] = r;
        boxExtents.ExpandAround(v.m_vecAnchor + vecStep);
        boxExtents.ExpandAround(v.m_vecAnchor - vecStep);
    }
}

// The batch's vertices finished and welded into points on this thread through one map, the points
// numbered where they first occur.
void WeldPointsInOneTable(STreeGeometryBatch& B, TPointRemap& vRemap, SOcclusionFinish fnFinishOcclusion)
{
    const std::size_t uiVertices = B.m_vecVertices.size();
    std::unordered_map<SUniquePointKey, std::uint32_t, SPointKeyHash, SPointKeyEqual> mapPoints;
    mapPoints.reserve(uiVertices);
    for (std::size_t i = 0; i < uiVertices; ++i)
    {
        SExportVertex& v = B.m_vecVertices[i];
        fnFinishOcclusion(v);
        if (IsLeafVertex(v))
        {
            vRemap[i] = static_cast<std::uint32_t>(B.m_vecPoints.size());
            B.m_vecPoints.push_back(static_cast<std::uint32_t>(i));
            AddLeafExtents(B.m_vecVertices[i], B.m_boxExtents);
            continue;
        }
        const SUniquePointKey sKey = WeldKey(v);
        if (WeldsWithNothing(sKey))
        {
            // Kept out of the table, where all such keys would share one chain.
            vRemap[i] = static_cast<std::uint32_t>(B.m_vecPoints.size());
            B.m_vecPoints.push_back(static_cast<std::uint32_t>(i));
            B.m_boxExtents.ExpandAround(v.Position());
            continue;
        }
        const auto itInserted = mapPoints.emplace(sKey, static_cast<std::uint32_t>(B.m_vecPoints.size()));
        if (itInserted.second)
        {
            B.m_vecPoints.push_back(static_cast<std::uint32_t>(i));
            B.m_boxExtents.ExpandAround(v.Position());
        }
        vRemap[i] = itInserted.first->second;
    }
}

// The keys of a large batch split by hash into shards.
constexpr std::uint32_t c_uiShards = 64;
// The shard of a leaf vertex, which welds with nothing.
constexpr std::uint8_t c_uiLeafShard = 0xFF;
using TVertexShards = std::vector<std::uint8_t, SUninitialisedAllocator<std::uint8_t>>;

// The vertices of block b of the batch's c_uiVertexBlocks blocks.
inline void VertexBlock(std::size_t uiVertices, std::size_t b, std::size_t& uiBegin, std::size_t& uiEnd)
{
    const std::size_t uiBlockSize = (uiVertices + c_uiVertexBlocks - 1) / c_uiVertexBlocks;
    uiBegin = std::min(uiVertices, b * uiBlockSize);
    uiEnd = std::min(uiVertices, uiBegin + uiBlockSize);
}

// The members of each shard in vertex order (vMembers from vStart[k] to vStart[k + 1]), listed in blocks
// of vertices on the team: a block writes its members of a shard after those of the blocks before it.
void ListShardMembers(const TVertexShards& vShard, std::vector<std::size_t>& vStart,
                      std::vector<std::uint32_t, SUninitialisedAllocator<std::uint32_t>>& vMembers)
{
    const std::size_t uiVertices = vShard.size();
    std::vector<std::array<std::size_t, c_uiShards>> vBlockShards(c_uiVertexBlocks);
    dvskin::ParallelForEach(c_uiVertexBlocks,
                            [&](std::size_t b)
                            {
                                std::size_t uiBegin = 0;
                                std::size_t uiEnd = 0;
                                VertexBlock(uiVertices, b, uiBegin, uiEnd);
                                std::array<std::size_t, c_uiShards>& auiCount = vBlockShards[b];
                                auiCount.fill(0);
                                for (std::size_t i = uiBegin; i < uiEnd; ++i)
                                    if (vShard[i] != c_uiLeafShard)
                                        ++auiCount[vShard[i]];
                            });
    vStart.assign(c_uiShards + 1, 0);
    for (std::uint32_t k = 0; k < c_uiShards; ++k)
    {
        std::size_t uiNext = vStart[k];
        for (std::array<std::size_t, c_uiShards>& auiCount : vBlockShards)
        {
            const std::size_t uiHere = auiCount[k];
            auiCount[k] = uiNext;
            uiNext += uiHere;
        }
        vStart[k + 1] = uiNext;
    }
    vMembers.resize(vStart[c_uiShards]);
    dvskin::ParallelForEach(c_uiVertexBlocks,
                            [&](std::size_t b)
                            {
                                std::size_t uiBegin = 0;
                                std::size_t uiEnd = 0;
                                VertexBlock(uiVertices, b, uiBegin, uiEnd);
                                std::array<std::size_t, c_uiShards>& auiNext = vBlockShards[b];
                                for (std::size_t i = uiBegin; i < uiEnd; ++i)
                                    if (vShard[i] != c_uiLeafShard)
                                        vMembers[auiNext[vShard[i]]++] = static_cast<std::uint32_t>(i);
                            });
}

// Every vertex but the leaves' gets its first vertex (the first of its key in vertex order), shard by
// shard on the team.
void FindFirstVertices(const STreeGeometryBatch& B, const std::vector<std::size_t>& vStart,
                       const std::vector<std::uint32_t, SUninitialisedAllocator<std::uint32_t>>& vMembers,
                       TPointRemap& vFirst)
{
    std::size_t uiLargest = 0;
    for (std::uint32_t k = 0; k < c_uiShards; ++k)
        uiLargest = std::max(uiLargest, vStart[k + 1] - vStart[k]);
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel
    {
        // Each thread's table of the keys met so far in its shard, open-addressed, at most half full: a
        // slot holds the low half of its key's hash and the key's first vertex, whose key the comparison
        // reads. Made once per thread for its largest shard.
        struct SSlot
        {
            std::uint32_t m_uiHash;
            std::uint32_t m_uiFirst;
        };
        std::vector<SSlot> vSlots;
        cErrors.Run([&] { vSlots.reserve(TableSlots(uiLargest)); });
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t nShard = 0; nShard < static_cast<std::int64_t>(c_uiShards); ++nShard)
        {
            if (cErrors.HasFailed())
            {
                continue;
            }
            try
            {
                const std::size_t uiBegin = vStart[static_cast<std::size_t>(nShard)];
                const std::size_t uiEnd = vStart[static_cast<std::size_t>(nShard) + 1];
                const std::size_t uiMask = TableSlots(uiEnd - uiBegin) - 1;
                vSlots.assign(uiMask + 1, SSlot{0, STreeGeometryBatch::c_uiNone});
                for (std::size_t m = uiBegin; m < uiEnd; ++m)
                {
                    if (m + c_uiWeldAhead < uiEnd)
                        PrefetchWeldKey(B.m_vecVertices[vMembers[m + c_uiWeldAhead]]);
                    const std::uint32_t uiVertex = vMembers[m];
                    const SUniquePointKey sKey = WeldKey(B.m_vecVertices[uiVertex]);
                    if (WeldsWithNothing(sKey))
                    {
                        vFirst[uiVertex] = uiVertex;
                        continue;
                    }
                    const std::size_t uiHash = SPointKeyHash()(sKey);
                    const std::uint32_t uiShortHash = static_cast<std::uint32_t>(uiHash);
                    for (std::size_t uiSlot = uiHash & uiMask;; uiSlot = (uiSlot + 1) & uiMask)
                    {
                        SSlot& sSlot = vSlots[uiSlot];
                        if (sSlot.m_uiFirst == STreeGeometryBatch::c_uiNone)
                        {
                            sSlot = SSlot{uiShortHash, uiVertex};
                            vFirst[uiVertex] = uiVertex;
                            break;
                        }
                        if (sSlot.m_uiHash == uiShortHash &&
                            SPointKeyEqual()(WeldKey(B.m_vecVertices[sSlot.m_uiFirst]), sKey))
                        {
                            vFirst[uiVertex] = sSlot.m_uiFirst;
                            break;
                        }
                    }
                }
            }
            catch (...)
            {
                cErrors.KeepCurrent();
            }
        }
    }
    cErrors.Rethrow();
}

// The points where they first occur, numbered in blocks on the team: each block counts its points and
// makes the box of their extents, then numbers them after those of the blocks before it; the welded
// vertices then take their first vertex's number.
void NumberFirstPoints(STreeGeometryBatch& B, const TVertexShards& vShard, const TPointRemap& vFirst,
                       TPointRemap& vRemap)
{
    const std::size_t uiVertices = vShard.size();
    auto fnIsPoint = [&](std::size_t i) { return vShard[i] == c_uiLeafShard || vFirst[i] == i; };
    std::vector<std::size_t> vBlockPoints(c_uiVertexBlocks + 1, 0);
    std::vector<OrlBox3> vBlockExtents(c_uiVertexBlocks);
    dvskin::ParallelForEach(c_uiVertexBlocks,
                            [&](std::size_t b)
                            {
                                std::size_t uiBegin = 0;
                                std::size_t uiEnd = 0;
                                VertexBlock(uiVertices, b, uiBegin, uiEnd);
                                std::size_t uiPoints = 0;
                                OrlBox3& boxExtents = vBlockExtents[b];
                                for (std::size_t i = uiBegin; i < uiEnd; ++i)
                                {
                                    if (vShard[i] == c_uiLeafShard)
                                        AddLeafExtents(B.m_vecVertices[i], boxExtents);
                                    else if (vFirst[i] == i)
                                        boxExtents.ExpandAround(B.m_vecVertices[i].Position());
                                    else
                                        continue;
                                    ++uiPoints;
                                }
                                vBlockPoints[b + 1] = uiPoints;
                            });
    for (std::size_t b = 0; b < c_uiVertexBlocks; ++b)
    {
        vBlockPoints[b + 1] += vBlockPoints[b];
        TakeExtents(B.m_boxExtents, vBlockExtents[b]);
    }
    dvskin::ReserveTouched(B.m_vecPoints, vBlockPoints[c_uiVertexBlocks]);
    B.m_vecPoints.resize(vBlockPoints[c_uiVertexBlocks]);
    dvskin::ParallelForEach(c_uiVertexBlocks,
                            [&](std::size_t b)
                            {
                                std::size_t uiBegin = 0;
                                std::size_t uiEnd = 0;
                                VertexBlock(uiVertices, b, uiBegin, uiEnd);
                                std::size_t uiNext = vBlockPoints[b];
                                for (std::size_t i = uiBegin; i < uiEnd; ++i)
                                {
                                    if (!fnIsPoint(i))
                                        continue;
                                    vRemap[i] = static_cast<std::uint32_t>(uiNext);
                                    B.m_vecPoints[uiNext++] = static_cast<std::uint32_t>(i);
                                }
                            });
    dvskin::ParallelFor(uiVertices,
                        [&](std::size_t i)
                        {
                            if (!fnIsPoint(i))
                                vRemap[i] = vRemap[vFirst[i]];
                        });
}

// The same points as WeldPointsInOneTable on many threads: the keys are split by hash into shards, each
// shard finds the first vertex of each of its keys in vertex order, and one pass in vertex order then
// numbers the points where they first occur, as the single table does.
void WeldPointsInShards(STreeGeometryBatch& B, TPointRemap& vRemap, SOcclusionFinish fnFinishOcclusion)
{
    const std::size_t uiVertices = B.m_vecVertices.size();
    TVertexShards vShard(uiVertices);
    dvskin::ParallelFor(uiVertices,
                        [&](std::size_t i)
                        {
                            SExportVertex& v = B.m_vecVertices[i];
                            fnFinishOcclusion(v);
                            vShard[i] = IsLeafVertex(v)
                                            ? c_uiLeafShard
                                            : static_cast<std::uint8_t>((SPointKeyHash()(WeldKey(v)) >> 40) %
                                                                        c_uiShards);
                        });
    std::vector<std::size_t> vStart;
    std::vector<std::uint32_t, SUninitialisedAllocator<std::uint32_t>> vMembers;
    ListShardMembers(vShard, vStart, vMembers);
    TPointRemap vFirst(uiVertices);
    FindFirstVertices(B, vStart, vMembers, vFirst);
    NumberFirstPoints(B, vShard, vFirst, vRemap);
}

// Each polygon's points from its vertices' numbering; each polygon reads the numbering alone and writes
// only its own points.
void NumberPolygonPoints(STreeGeometryBatch& B, const TPointRemap& vRemap)
{
    for (auto& sMaterialPolygons : B.m_mapPolygons)
    {
        // A named list, not a structured binding: lambdas may not capture bindings before C++20.
        std::vector<STreeGeometryBatch::SPolygon>& vPolygons = sMaterialPolygons.second;
        dvskin::ParallelFor(vPolygons.size(),
                            [&](std::size_t i)
                            {
                                STreeGeometryBatch::SPolygon& sPolygon = vPolygons[i];
                                for (int k = 0; k < 4; ++k)
                                {
                                    const std::uint32_t uiVertex = sPolygon.m_auiVertices[k];
                                    sPolygon.m_auiPoints[k] = uiVertex < vRemap.size()
                                                                  ? vRemap[uiVertex]
                                                                  : STreeGeometryBatch::c_uiNone;
                                }
                            });
    }
}

// The flips the options ask for: the texture coordinates upside down, and the polygons' winding turned
// when an odd number of axes is mirrored.
void FlipAsAsked(STreeGeometryBatch& B, const SExportOptions& sOptions)
{
    if (sOptions.TransformFlipV)
    {
        dvskin::ParallelFor(B.m_vecVertices.size(),
                            [&](std::size_t i)
                            {
                                SExportVertex& v = B.m_vecVertices[i];
                                v.m_vecTexCoord.y = 1.0f - v.m_vecTexCoord.y;
                                v.m_vecLightmapTexCoord.y = 1.0f - v.m_vecLightmapTexCoord.y;
                            });
    }
    const int nFlips = (sOptions.TransformFlipX ? 1 : 0) + (sOptions.TransformFlipY ? 1 : 0) +
                       (sOptions.TransformFlipZ ? 1 : 0);
    if (nFlips % 2 == 1)
    {
        for (auto& rEntry : B.m_mapPolygons)
        {
            std::vector<STreeGeometryBatch::SPolygon>& vPolygons = rEntry.second;
            dvskin::ParallelFor(vPolygons.size(),
                                [&](std::size_t i)
                                {
                                    STreeGeometryBatch::SPolygon& p = vPolygons[i];
                                    const int nLast = p.IsTriangle() ? 2 : 3;
                                    std::swap(p.m_auiPoints[1], p.m_auiPoints[nLast]);
                                    std::swap(p.m_auiVertices[1], p.m_auiVertices[nLast]);
                                });
        }
    }
}

// Finishes one batch's vertices, welds its points, flips as asked and orders its polygons. Reads and
// writes nothing but the batch, so batches can be finished at once.
void PreProcessOneBatch(STreeGeometryBatch& B, const SBatchLight& sLight)
{
    const SExportOptions& sOptions = *sLight.m_pOptions;
    // Every vertex gets its point number below, before the polygons read them.
    TPointRemap vRemap(B.m_vecVertices.size());
    B.m_vecPoints.clear();
    B.m_boxExtents.MakeEmpty();
    if (B.m_vecVertices.empty())
        B.m_boxExtents = OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f));

    const SOcclusionFinish fnFinishOcclusion(sLight);
    const std::size_t uiVertices = B.m_vecVertices.size();
    // A large batch takes the shards on one thread too: their tables hold a few bytes per vertex where
    // the map holds a node for each point.
    if (uiVertices < dvskin::c_uiParallelThreshold)
        WeldPointsInOneTable(B, vRemap, fnFinishOcclusion);
    else
        WeldPointsInShards(B, vRemap, fnFinishOcclusion);
    NumberPolygonPoints(B, vRemap);

    // The numbering is read no more. The weld's tables lie in the heaps of the threads that made them,
    // which keep freed pages resident: handed back, the copy that orders the polygons takes their place.
    decltype(vRemap)().swap(vRemap);
    if (sLight.m_bReturnsFreedMemory && uiVertices >= c_uiTrimmedWeld)
        ReturnFreedMemory();

    FlipAsAsked(B, sOptions);
    // A stable order read from the batch alone: it repeats on every run and two geometries can be
    // preprocessed at once.
    for (auto& [uiMaterial, vPolygons] : B.m_mapPolygons)
    {
        (void)uiMaterial;
        SSortPolygonsFunctor::StableSort(B, vPolygons);
    }
    // The order's copy of a part may have come from a heap, which keeps its freed pages resident:
    // handed back, the writer's buffers take its place.
    if (sLight.m_bReturnsFreedMemory && uiVertices >= c_uiTrimmedWeld)
        ReturnFreedMemory();
}

// The batches of a batch tree in pre-order, each with its parent (null for the first).
void CollectPreOrder(STreeGeometryBatch* pBatch, STreeGeometryBatch* pParent,
                     std::vector<std::pair<STreeGeometryBatch*, STreeGeometryBatch*>>& vOrder)
{
    vOrder.emplace_back(pBatch, pParent);
    for (STreeGeometryBatch* pChild : pBatch->m_vecChildren)
        CollectPreOrder(pChild, pBatch, vOrder);
}
} // namespace

void CTreeGeometry::PreProcessBatchGeometryRecursive(STreeGeometryBatch* pBatch,
                                                     const OrlVec3& vecParentPivot)
{
    if (pBatch == nullptr)
        return;
    std::vector<std::pair<STreeGeometryBatch*, STreeGeometryBatch*>> vOrder;
    CollectPreOrder(pBatch, nullptr, vOrder);

    // Numbers, pivots and polygon totals in pre-order: a batch without polygons takes its first
    // sub-batch's pivot as it stands when the batch is reached, before that sub-batch takes its own.
    for (const auto& [pEntry, pParent] : vOrder)
    {
        STreeGeometryBatch& B = *pEntry;
        B.m_nIndex = m_nBatchCounter++;
        if (B.m_mapPolygons.empty() && !B.m_vecChildren.empty())
            B.m_vecPivot = B.m_vecChildren.front()->m_vecPivot;
        for (const auto& rEntry : B.m_mapPolygons)
            m_nPolygonTotal += static_cast<int>(rEntry.second.size());
        B.m_vecPivotRelative = B.m_vecPivot - (pParent != nullptr ? pParent->m_vecPivot : vecParentPivot);
    }

    // Each batch's own work reads only that batch. With two or more batches holding vertices they are
    // shared out over the team, the largest first, each batch on one thread; a single one keeps its
    // loops parallel instead.
    const SBatchLight sLight{m_afAmbientOcclusion, m_afGroundEffect, &m_sOptions, m_bReleasesSkins};
    std::vector<STreeGeometryBatch*> vWork;
    vWork.reserve(vOrder.size());
    std::size_t uiVertexTotal = 0;
    for (const auto& rEntry : vOrder)
    {
        vWork.push_back(rEntry.first);
        uiVertexTotal += rEntry.first->m_vecVertices.size();
    }
    std::stable_sort(vWork.begin(), vWork.end(),
                     [](const STreeGeometryBatch* a, const STreeGeometryBatch* b)
                     { return a->m_vecVertices.size() > b->m_vecVertices.size(); });
    const bool bShared =
        vWork.size() > 1 && vWork[1]->m_vecVertices.size() > 0 && dvskin::WorthThreads(uiVertexTotal);
    if (bShared)
    {
        const std::int64_t nCount = static_cast<std::int64_t>(vWork.size());
        dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(dynamic, 1)
        for (std::int64_t i = 0; i < nCount; ++i)
        {
            cErrors.Run([&] { PreProcessOneBatch(*vWork[static_cast<std::size_t>(i)], sLight); });
        }
        cErrors.Rethrow();
    }
    else
    {
        for (STreeGeometryBatch* pEntry : vWork)
            PreProcessOneBatch(*pEntry, sLight);
    }

    // Total extents from the leaves up: a batch's own box, then its sub-batches' totals in their order.
    for (auto it = vOrder.rbegin(); it != vOrder.rend(); ++it)
    {
        STreeGeometryBatch& B = *it->first;
        B.m_boxTotalExtents = B.m_boxExtents;
        for (STreeGeometryBatch* pChild : B.m_vecChildren)
        {
            if (pChild->m_boxTotalExtents.IsValid())
            {
                B.m_boxTotalExtents.ExpandAround(pChild->m_boxTotalExtents.m_vecMin);
                B.m_boxTotalExtents.ExpandAround(pChild->m_boxTotalExtents.m_vecMax);
            }
        }
    }
}
