// The leaf-collision pass's decisions. Determinism: the parallel steps work bucket by bucket, each bucket
// on one worker, and the serial passes visit their candidate pairs sorted into the order of a full walk
// over every pair, so that neither the thread count nor the grid decides a verdict.

#include "model/tree/CLeafCollisionPass.h"

#include "model/node/CNode.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <tuple>

namespace
{
// A box the pass can test: every component finite and inside the float range, minimum ≤ maximum.
bool TestableBox(const OrlBox3& cBox)
{
    for (int i = 0; i < 3; ++i)
    {
        const float fMin = cBox.m_vecMin[i];
        const float fMax = cBox.m_vecMax[i];
        // Each test is written as a negated comparison so that NaN, for which every comparison is
        // false, ends up rejected. A component equal to the largest float fails too, because the
        // bound is strict. A flat box, with minimum equal to maximum, passes.
        if (!(std::fabs(fMin) < std::numeric_limits<float>::max()) ||
            !(std::fabs(fMax) < std::numeric_limits<float>::max()) || !(fMin <= fMax))
        {
            return false;
        }
    }
    return true;
}

// Closed intervals on all three axes.
bool Overlap(const OrlBox3& a, const OrlBox3& b)
{
    // Touching counts as overlap: on one axis [0, 1] and [1, 2] meet at 1. ClusterPlanes depends
    // on this, since its boxes are flat in z, from 0 to 0, and would never meet under strict
    // comparisons.
    return a.m_vecMin.x <= b.m_vecMax.x && b.m_vecMin.x <= a.m_vecMax.x && a.m_vecMin.y <= b.m_vecMax.y &&
           b.m_vecMin.y <= a.m_vecMax.y && a.m_vecMin.z <= b.m_vecMax.z && b.m_vecMin.z <= a.m_vecMax.z;
}

// Widens cBox to the union of both boxes, component by component. It checks nothing itself, so
// callers pass as cBy only boxes that passed TestableBox.
void Grow(OrlBox3& cBox, const OrlBox3& cBy)
{
    cBox.m_vecMin.x = std::min(cBox.m_vecMin.x, cBy.m_vecMin.x);
    cBox.m_vecMin.y = std::min(cBox.m_vecMin.y, cBy.m_vecMin.y);
    cBox.m_vecMin.z = std::min(cBox.m_vecMin.z, cBy.m_vecMin.z);
    cBox.m_vecMax.x = std::max(cBox.m_vecMax.x, cBy.m_vecMax.x);
    cBox.m_vecMax.y = std::max(cBox.m_vecMax.y, cBy.m_vecMax.y);
    cBox.m_vecMax.z = std::max(cBox.m_vecMax.z, cBy.m_vecMax.z);
}

// Uses the steady clock, so a change of the system time during a pass cannot distort the figure or
// make it negative.
double MsSince(std::chrono::steady_clock::time_point tStart)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
}

// Either verdict takes a drop out of later pairs: EliminateInBucket sets m_bRemoved, the serial
// passes set m_bKnockedOut. Apply treats the two alike.
bool Marked(const SDrop& d)
{
    return d.m_bRemoved || d.m_bKnockedOut;
}

// The pair filter, less the box test and the sibling rule.
bool MayCollide(const SDrop& a, const SDrop& b)
{
    if (Marked(a) || Marked(b) || (a.m_bKnockOutOthersOnly && b.m_bKnockOutOthersOnly))
    {
        return false;
    }
    // The null check matters because a drop may have no node (see Apply): without it, a drop with
    // no parent would match every drop with no node and those pairs would never be tested.
    if (a.m_bIgnoreParent && a.m_pParent != nullptr && b.m_pNode == a.m_pParent)
    {
        return false;
    }
    if (b.m_bIgnoreParent && b.m_pParent != nullptr && a.m_pNode == b.m_pParent)
    {
        return false;
    }
    // Two drops of weight zero pass through each other. One zero against any other weight still
    // collides, and the weight comparison then picks the zero one as loser unless a knock-out-only
    // piece is involved.
    return !(a.m_fWeight == 0.0f && b.m_fWeight == 0.0f);
}

// Marks the loser of a pair that met: the other of a knock-out-only piece, else the lighter, and at equal
// weights a when bAOnTie.
void HitTheLoser(SDrop& a, SDrop& b, bool bAOnTie)
{
    // Both flags cannot be set here, since MayCollide turns such pairs away; callers must have
    // asked it first. Weight plays no part once one side is knock-out-only.
    if (a.m_bKnockOutOthersOnly)
    {
        b.m_bKnockedOut = true;
    }
    else if (b.m_bKnockOutOthersOnly)
    {
        a.m_bKnockedOut = true;
    }
    else if (a.m_fWeight != b.m_fWeight)
    {
        (a.m_fWeight < b.m_fWeight ? a : b).m_bKnockedOut = true;
    }
    else
    {
        (bAOnTie ? a : b).m_bKnockedOut = true;
    }
}

// A uniform grid of boxes that answers which boxes may overlap a query box. Boxes spanning too many cells
// are kept aside and offered to every query. Answers are candidates: callers test the boxes themselves.
class CBoxGrid
{
public:
    // Boxes that are not testable are left out; vBoxes must stay alive while the grid is queried.
    explicit CBoxGrid(const std::vector<OrlBox3>& vBoxes) : m_vBoxes(vBoxes), m_vSeen(vBoxes.size(), 0)
    {
        OrlBox3 cAll;
        std::vector<float> vSizes;
        vSizes.reserve(vBoxes.size());
        for (const OrlBox3& cBox : vBoxes)
        {
            if (TestableBox(cBox))
            {
                Grow(cAll, cBox);
                const OrlVec3 v = cBox.m_vecMax - cBox.m_vecMin;
                // A box counts by its longest side, so one of 1 by 2 by 9 enters the median as 9.
                vSizes.push_back(std::max({v.x, v.y, v.z}));
            }
        }
        // With no testable box both lists stay empty, which Query checks before it works out any
        // cell.
        if (vSizes.empty())
        {
            return;
        }
        // About one box a cell: the median box size, but never so small that an axis needs more cells
        // than a key holds.
        std::nth_element(vSizes.begin(), vSizes.begin() + static_cast<std::ptrdiff_t>(vSizes.size() / 2),
                         vSizes.end());
        m_vecOrigin = cAll.m_vecMin;
        const OrlVec3 vecSpan = cAll.m_vecMax - cAll.m_vecMin;
        const float fSpan = std::max({vecSpan.x, vecSpan.y, vecSpan.z});
        // For longest sides 1, 2 and 9 in a span of 100 the median 2 wins, as 100 / 1048575 is far
        // smaller. The last term keeps the size above zero when all boxes are points at one place,
        // since Cell divides by it.
        m_fCell = std::max({vSizes[vSizes.size() / 2], fSpan / static_cast<float>(c_nAxisCells - 1), 1e-6f});
        for (std::uint32_t i = 0; i < vBoxes.size(); ++i)
        {
            if (!TestableBox(vBoxes[i]))
            {
                continue;
            }
            int lo[3];
            int hi[3];
            Cells(vBoxes[i], lo, hi);
            // The cells a box covers, counted in 64 bits: the cast on the first factor widens the
            // whole product. With cells of size 2, a box from 3 to 7 past the origin covers cells
            // 1 to 3 on that axis, so 3 cells.
            const long long nCells =
                static_cast<long long>(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
            if (nCells > c_nLargeCells)
            {
                // Filing such a box in every cell would swell the entry list; here it costs one
                // overlap test per query instead.
                m_vLarge.push_back(i);
                continue;
            }
            for (int x = lo[0]; x <= hi[0]; ++x)
                for (int y = lo[1]; y <= hi[1]; ++y)
                    for (int z = lo[2]; z <= hi[2]; ++z)
                        m_vEntries.emplace_back(Key(x, y, z), i);
        }
        // Sorted by key and then by box index, so the boxes of one cell lie side by side and Query
        // can find them by binary search.
        std::sort(m_vEntries.begin(), m_vEntries.end());
    }

    // Appends to vOut the boxes that overlap cQuery (closed), each once, in no particular order.
    void Query(const OrlBox3& cQuery, std::vector<std::uint32_t>& vOut)
    {
        if (m_vEntries.empty() && m_vLarge.empty())
        {
            return;
        }
        // A new stamp makes every box unseen again without clearing m_vSeen. The stamps start at 0
        // and the first query uses 1. Since Query writes this state, one grid must not be queried
        // from several threads at once.
        ++m_uiStamp;
        auto fnOffer = [&](std::uint32_t i)
        {
            // A box filed in several cells comes up once for each cell it shares with the query;
            // the stamp lets only the first through, so vOut holds no duplicates.
            if (m_vSeen[i] != m_uiStamp)
            {
                m_vSeen[i] = m_uiStamp;
                if (Overlap(m_vBoxes[i], cQuery))
                {
                    vOut.push_back(i);
                }
            }
        };
        for (std::uint32_t i : m_vLarge)
        {
            fnOffer(i);
        }
        int lo[3];
        int hi[3];
        Cells(cQuery, lo, hi);
        const long long nCells =
            static_cast<long long>(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
        // When the query covers more cells than there are entries, testing every entry is cheaper
        // than a binary search per cell. A query of 10 by 10 by 10 cells over 300 entries takes
        // this way. The answer is the same set.
        if (nCells > static_cast<long long>(m_vEntries.size()))
        {
            for (const auto& sEntry : m_vEntries)
            {
                fnOffer(sEntry.second);
            }
            return;
        }
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z)
                {
                    const std::uint64_t uiKey = Key(x, y, z);
                    // Index 0 is the smallest a box can have, so the search lands on the first
                    // entry of this cell, or on a later cell's entry if this one is empty, and
                    // then the loop below ends at once.
                    auto it = std::lower_bound(m_vEntries.begin(), m_vEntries.end(),
                                               std::make_pair(uiKey, std::uint32_t(0)));
                    for (; it != m_vEntries.end() && it->first == uiKey; ++it)
                    {
                        fnOffer(it->second);
                    }
                }
    }

private:
    // Cell numbers run from 0 to 1048575. They fit the 21 bits Key gives each axis, and the
    // highest is exact as a float, which the clamp in Cell needs.
    static constexpr int c_nAxisCells = 1 << 20;
    // The most cells a box may be filed under, as many as 8 by 8 by 8. A box of 9 by 8 by 8 cells,
    // 576, goes to m_vLarge.
    static constexpr long long c_nLargeCells = 512;

    // Packs three cell numbers into one key, x highest, then y, then z. They must not be negative
    // and must fit 21 bits, or they would spill into the neighbouring field and two cells could
    // share a key; Cell's clamp ensures both.
    static std::uint64_t Key(int x, int y, int z)
    {
        return (static_cast<std::uint64_t>(x) << 42) | (static_cast<std::uint64_t>(y) << 21) |
               static_cast<std::uint64_t>(z);
    }
    // Maps a coordinate to its cell, clamped to the grid. Build and query use the same mapping,
    // which never decreases as the coordinate grows, so two boxes that overlap share at least one
    // cell, even where the query reaches outside the grid.
    int Cell(float f, int nAxis) const
    {
        const float fCell = std::floor((f - m_vecOrigin[nAxis]) / m_fCell);
        // The clamp is done on the float, before the cast: a quotient too large for int would make
        // the conversion undefined.
        return static_cast<int>(std::min(std::max(fCell, 0.0f), static_cast<float>(c_nAxisCells - 1)));
    }
    void Cells(const OrlBox3& cBox, int* lo, int* hi) const
    {
        for (int i = 0; i < 3; ++i)
        {
            lo[i] = Cell(cBox.m_vecMin[i], i);
            hi[i] = Cell(cBox.m_vecMax[i], i);
        }
    }

    // A reference, not a copy: the indices in the lists below and in Query's answers refer to this
    // vector, so it must not change or move its contents' order while the grid is in use.
    const std::vector<OrlBox3>& m_vBoxes;
    // Pairs of cell key and box index, one for every cell a box covers, sorted by the constructor.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_vEntries;
    std::vector<std::uint32_t> m_vLarge;
    // For each box, the stamp of the last query that was offered it.
    std::vector<std::uint32_t> m_vSeen;
    std::uint32_t m_uiStamp = 0;
    OrlVec3 m_vecOrigin{0.0f, 0.0f, 0.0f};
    float m_fCell = 1.0f;
};

// A candidate pair of a serial pass: the partner's bucket, the drop and the partner (their indices), in
// the order a full walk visits them.
struct SCandidate
{
    std::uint32_t m_uiOtherBucket;
    std::uint32_t m_uiDrop;
    std::uint32_t m_uiOtherDrop;

    // The order decides verdicts, because a drop knocked out by one pair takes no part in later
    // ones. The grid answers in no fixed order, so sorting by these three numbers is what makes
    // the result repeatable.
    bool operator<(const SCandidate& o) const
    {
        return std::tie(m_uiOtherBucket, m_uiDrop, m_uiOtherDrop) <
               std::tie(o.m_uiOtherBucket, o.m_uiDrop, o.m_uiOtherDrop);
    }
};
} // namespace

// Resets the pass, gathers the drops that can be tested and copies their vertices into
// m_vVertices. It keeps pointers to the buckets in mapBuckets, which must stay in place until
// Decide and Apply are done; Decide also reorders the drops within them.
void CLeafCollisionPass::Prepare(CollisionBuckets& mapBuckets, const std::vector<SSkinChunk>& vChunks,
                                 const SSettings& sSettings)
{
    m_sSettings = sSettings;
    m_vBuckets.clear();
    m_vDropInfos.clear();
    m_vChunks.clear();
    m_vVertices.clear();
    m_nSkippedDrops = 0;
    m_nSkippedChunks = 0;
    m_bDecided = false;
    m_bStopped = false;

    // Counts the drops' indices first, so that the copy loop below does not reallocate again and
    // again. Chunk vertices come on top and may still grow the array, which does no harm as the
    // infos hold offsets, not pointers.
    std::size_t uiVertices = 0;
    for (auto& sEntry : mapBuckets)
    {
        for (const SDrop& d : sEntry.second.m_vDrops)
        {
            uiVertices += d.m_uiNumIndices;
        }
    }
    m_vVertices.reserve(uiVertices);

    for (auto& sEntry : mapBuckets)
    {
        SBucket& cBucket = sEntry.second;
        m_vBuckets.push_back(&cBucket);
        // One info for each drop, at the same position; every later step relies on this pairing.
        // The reference holds only until the next bucket is added, when the outer vector may move.
        std::vector<SDropInfo>& vInfos = m_vDropInfos.emplace_back(cBucket.m_vDrops.size());
        for (std::size_t i = 0; i < cBucket.m_vDrops.size(); ++i)
        {
            SDrop& d = cBucket.m_vDrops[i];
            // Old marks go for every drop, even one that is then left out. Decide does not clear
            // them, so fresh verdicts need a Prepare before each Decide.
            d.m_bRemoved = false;
            d.m_bKnockedOut = false;
            if (d.m_uiNumIndices == 0)
            {
                // Nothing to test, and nothing wrong.
                continue;
            }
            // A NaN weight is refused because it has no place in the weight order or in the
            // comparisons that choose a loser. The end of the index run is added up in 64 bits, so
            // a run near the 32-bit limit cannot wrap round to a small number and pass.
            bool bTestable =
                d.m_pVertices != nullptr && d.m_pIndices != nullptr && !std::isnan(d.m_fWeight) &&
                TestableBox(d.m_cBounds) &&
                static_cast<std::uint64_t>(d.m_uiFirstIndex) + d.m_uiNumIndices <= d.m_uiNumSkinIndices;
            // Checks every index before any vertex is read; the copy below and Apply both use the
            // indices without further checks. The loop ends at the first bad one.
            for (std::uint32_t k = 0; bTestable && k < d.m_uiNumIndices; ++k)
            {
                bTestable = d.m_pIndices[d.m_uiFirstIndex + k] < d.m_uiNumSkinVertices;
            }
            if (!bTestable)
            {
                ++m_nSkippedDrops;
                continue;
            }
            SDropInfo& sInfo = vInfos[i];
            sInfo.m_bTestable = true;
            // The copy is unindexed: one vertex for each index, repeats included. A drop of 6
            // indices that starts at offset 30 owns entries 30 to 35.
            sInfo.m_uiFirst = static_cast<std::uint32_t>(m_vVertices.size());
            sInfo.m_uiCount = d.m_uiNumIndices;
            for (std::uint32_t k = 0; k < d.m_uiNumIndices; ++k)
            {
                const CSkinVertex& v = d.m_pVertices[d.m_pIndices[d.m_uiFirstIndex + k]];
                m_vVertices.push_back(SCollisionVertex{v.m_vecPosition, v.m_vecAnchor});
            }
        }
    }

    // Below quality 2 no step tests drops against chunks, so they are neither checked nor copied,
    // and the skipped count stays 0.
    if (sSettings.m_nQuality < 2)
    {
        return;
    }
    for (const SSkinChunk& c : vChunks)
    {
        const OrlBox3 cBox(c.m_vecMin, c.m_vecMax);
        // The end index is exclusive: a run from 6 to 12 has 6 indices. A run with first equal to
        // end is accepted and gives a chunk without vertices.
        bool bTestable = c.m_pVertices != nullptr && c.m_pIndices != nullptr &&
                         c.m_uiFirstIndex <= c.m_uiEndIndex && TestableBox(cBox);
        for (unsigned int i = c.m_uiFirstIndex; bTestable && i < c.m_uiEndIndex; ++i)
        {
            bTestable = c.m_pIndices[i] < c.m_uiNumVertices;
        }
        if (!bTestable)
        {
            ++m_nSkippedChunks;
            continue;
        }
        SChunkInfo sInfo;
        sInfo.m_sChunk = c;
        sInfo.m_cBounds = cBox;
        sInfo.m_uiFirst = static_cast<std::uint32_t>(m_vVertices.size());
        sInfo.m_uiCount = c.m_uiEndIndex - c.m_uiFirstIndex;
        for (unsigned int i = c.m_uiFirstIndex; i < c.m_uiEndIndex; ++i)
        {
            const CSkinVertex& v = c.m_pVertices[c.m_pIndices[i]];
            m_vVertices.push_back(SCollisionVertex{v.m_vecPosition, v.m_vecAnchor});
        }
        m_vChunks.push_back(sInfo);
    }
}

// The test is not symmetric: pivot distance and sphere threshold come from a alone. Intersect(a,
// b) and Intersect(b, a) may therefore differ, and callers must keep the order of their pair.
bool CLeafCollisionPass::Intersect(const SDrop& a, const SDropInfo& ia, const SDrop& b,
                                   const SDropInfo& ib) const
{
    SMeshPairFlags sFlags;
    sFlags.m_bASphere = m_sSettings.m_bSphericalTests || a.m_bSphereTest;
    sFlags.m_bBSphere = m_sSettings.m_bSphericalTests || b.m_bSphereTest;
    sFlags.m_bAFrond = a.m_bFrond;
    sFlags.m_bBFrond = b.m_bFrond;
    sFlags.m_bAQuads = a.m_bQuads;
    sFlags.m_bBQuads = b.m_bQuads;
    return MeshesIntersect(a.m_fPivotDistance, a.m_fSphereThreshold, m_vVertices.data() + ia.m_uiFirst,
                           ia.m_uiCount, m_vVertices.data() + ib.m_uiFirst, ib.m_uiCount, sFlags);
}

// Tests a drop against a branch chunk. Unlike in Intersect, the general m_bSphericalTests setting
// has no effect here; only the drop's own flag asks for the sphere test.
bool CLeafCollisionPass::HitsChunk(const SDrop& a, const SDropInfo& ia, const SChunkInfo& c) const
{
    SMeshPairFlags sFlags;
    sFlags.m_bBIsBranch = true;
    sFlags.m_bASphere = a.m_bSphereTest;
    sFlags.m_bAFrond = a.m_bFrond;
    sFlags.m_bAQuads = a.m_bQuads;
    sFlags.m_bBQuads = c.m_sChunk.m_bQuads;
    return MeshesIntersect(a.m_fPivotDistance, a.m_fSphereThreshold, m_vVertices.data() + ia.m_uiFirst,
                           ia.m_uiCount, m_vVertices.data() + c.m_uiFirst, c.m_uiCount, sFlags);
}

// Works out one bucket's bounds, drop order and nearby chunks. It runs on several workers at once
// and needs no lock, because it writes only to its own bucket and to that bucket's entries in the
// per-bucket tables.
void CLeafCollisionPass::PrepareBucket(std::size_t uiBucket)
{
    SBucket& cBucket = *m_vBuckets[uiBucket];
    std::vector<SDropInfo>& vInfos = m_vDropInfos[uiBucket];
    cBucket.m_cBounds = OrlBox3();
    const std::size_t n = cBucket.m_vDrops.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        if (vInfos[i].m_bTestable)
        {
            Grow(cBucket.m_cBounds, cBucket.m_vDrops[i].m_cBounds);
        }
    }

    // The weight order; drops that take no part go last, and full ties keep their filing order.
    std::vector<CDropSortFunctor::SKey> vKeys(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // A testable drop has at least one index, so its first copied vertex exists; drops without
        // indices never become testable. NaN heights become minus infinity below, since NaN would
        // break the consistent ordering that the sort requires.
        const float fZ = vInfos[i].m_bTestable ? m_vVertices[vInfos[i].m_uiFirst].m_vecAnchor.z : 0.0f;
        vKeys[i] = {cBucket.m_vDrops[i].m_fWeight,
                    std::isnan(fZ) ? -std::numeric_limits<float>::infinity() : fZ};
    }
    // Sorts positions rather than the drops, so that one order can be applied to both arrays. Each
    // entry names the old position: an order of 2, 0, 1 puts old drop 2 first.
    std::vector<std::size_t> vOrder(n);
    std::iota(vOrder.begin(), vOrder.end(), std::size_t(0));
    const CDropSortFunctor cLess;
    std::stable_sort(vOrder.begin(), vOrder.end(),
                     [&](std::size_t a, std::size_t b)
                     {
                         if (vInfos[a].m_bTestable != vInfos[b].m_bTestable)
                         {
                             return vInfos[a].m_bTestable;
                         }
                         return vInfos[a].m_bTestable && cLess(vKeys[a], vKeys[b]);
                     });
    std::vector<SDrop> vDrops(n);
    std::vector<SDropInfo> vSorted(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        vDrops[i] = cBucket.m_vDrops[vOrder[i]];
        vSorted[i] = vInfos[vOrder[i]];
    }
    // Drops and infos change places together. If only one were swapped, each drop would be tested
    // with the vertices of another.
    cBucket.m_vDrops.swap(vDrops);
    vInfos.swap(vSorted);

    cBucket.m_vSkinChunks.clear();
    std::vector<std::uint32_t>& vChunks = m_vBucketChunks[uiBucket];
    vChunks.clear();
    if (m_sSettings.m_nQuality > 1 && TestableBox(cBucket.m_cBounds))
    {
        for (std::uint32_t c = 0; c < m_vChunks.size(); ++c)
        {
            if (Overlap(m_vChunks[c].m_cBounds, cBucket.m_cBounds))
            {
                // The two lists run in parallel: the bucket gets the chunks themselves, while
                // vChunks keeps their positions in m_vChunks, through which EliminateInBucket
                // finds the bounds and copied vertices.
                cBucket.m_vSkinChunks.push_back(m_vChunks[c].m_sChunk);
                vChunks.push_back(c);
            }
        }
    }
}

// Settles the collisions inside one bucket. Verdicts depend on the order of the drops, so
// PrepareBucket must have sorted them. Workers write marks only to their own bucket's drops and
// share just read-only data, apart from the stop flag.
void CLeafCollisionPass::EliminateInBucket(std::size_t uiBucket, const StopQuery& fnStop,
                                           std::atomic<bool>& bStop)
{
    std::vector<SDrop>& vDrops = m_vBuckets[uiBucket]->m_vDrops;
    const std::vector<SDropInfo>& vInfos = m_vDropInfos[uiBucket];
    const std::size_t n = vDrops.size();
    for (std::size_t i = 0; i < n && !bStop.load(std::memory_order_relaxed); ++i)
    {
        SDrop& a = vDrops[i];
        const SDropInfo& ia = vInfos[i];
        if (a.m_bRemoved || !ia.m_bTestable)
        {
            continue;
        }
        // Fronds and knock-out-only pieces are never removed by a branch chunk. A hit removes the
        // drop whatever its weight, and before it can remove any other drop in its own turn.
        if (m_sSettings.m_nQuality >= 2 && !a.m_bFrond && !a.m_bKnockOutOthersOnly)
        {
            for (std::uint32_t c : m_vBucketChunks[uiBucket])
            {
                const SChunkInfo& sChunk = m_vChunks[c];
                if ((a.m_bIgnoreParent && sChunk.m_sChunk.m_pNode == a.m_pParent) ||
                    !Overlap(a.m_cBounds, sChunk.m_cBounds))
                {
                    continue;
                }
                if (HitsChunk(a, ia, sChunk))
                {
                    a.m_bRemoved = true;
                    break;
                }
            }
        }
        // Runs over all drops, not just those after i, because the test and the sibling rule
        // depend on which drop comes first: a pair that misses as (i, j) may still meet as (j, i).
        // It ends as soon as a itself is removed.
        for (std::size_t j = 0; j < n && !a.m_bRemoved; ++j)
        {
            SDrop& b = vDrops[j];
            // Only a's flag is asked about siblings, so two siblings of which one ignores the
            // other can still meet when the other one takes its turn as a.
            if (j == i || !vInfos[j].m_bTestable || !MayCollide(a, b) || !Overlap(a.m_cBounds, b.m_cBounds) ||
                (a.m_bIgnoreSiblings && a.m_pParent != nullptr && a.m_pParent == b.m_pParent))
            {
                continue;
            }
            if (!Intersect(a, ia, b, vInfos[j]))
            {
                continue;
            }
            if (a.m_bKnockOutOthersOnly)
            {
                b.m_bRemoved = true;
            }
            else if (b.m_bKnockOutOthersOnly)
            {
                a.m_bRemoved = true;
            }
            else if (a.m_fWeight > b.m_fWeight)
            {
                b.m_bRemoved = true;
            }
            else
            {
                // Reached when a is lighter or the weights are equal. With 0.4 against 0.9 a goes,
                // and with 0.7 against 0.7 it is also a, the drop whose turn it is.
                a.m_bRemoved = true;
            }
        }
        // Asked after each drop that took its turn, by whichever worker is running, so fnStop must
        // bear being called from several threads at once. One yes ends the work of all.
        if (fnStop && fnStop())
        {
            bStop.store(true);
        }
    }
}

// Runs the steps in a fixed order: prepare all buckets, eliminate inside each, then compare across
// buckets and by discs on this thread. Each step skips drops marked by an earlier one. It returns
// false if stopped, and Apply then does nothing.
bool CLeafCollisionPass::Decide(const StopQuery& fnStop)
{
    const auto tStart = std::chrono::steady_clock::now();
    m_bDecided = false;
    m_bStopped = false;
    const std::int64_t nBuckets = static_cast<std::int64_t>(m_vBuckets.size());
    // Sized before the parallel loops, so that workers only fill their own entry and never resize
    // the shared outer vector.
    m_vBucketChunks.assign(m_vBuckets.size(), {});
    std::atomic<bool> bStop{false};

#pragma omp parallel for schedule(static)
    for (std::int64_t b = 0; b < nBuckets; ++b)
    {
        // An OpenMP loop cannot be left with break, so after a stop the remaining turns run
        // through empty.
        if (bStop.load(std::memory_order_relaxed))
        {
            continue;
        }
        PrepareBucket(static_cast<std::size_t>(b));
        if (fnStop && fnStop())
        {
            bStop.store(true);
        }
    }

    const auto tElimination = std::chrono::steady_clock::now();
    if (!bStop.load())
    {
#pragma omp parallel for schedule(static)
        for (std::int64_t b = 0; b < nBuckets; ++b)
        {
            if (!bStop.load(std::memory_order_relaxed))
            {
                EliminateInBucket(static_cast<std::size_t>(b), fnStop, bStop);
            }
        }
    }
    m_dEliminationMs = MsSince(tElimination);

    // The chain ends at the first step that is stopped. After a stop the buckets may be partly
    // sorted and marked, but with m_bDecided false Apply leaves the skins and nodes alone.
    const bool bFinished = !bStop.load() && CrossBuckets(fnStop) && ClusterPlanes(fnStop);
    m_dDecisionMs = MsSince(tStart);
    m_bStopped = !bFinished;
    m_bDecided = bFinished;
    return bFinished;
}

// Compares drops of different buckets. A pair can come up twice, once from each bucket's side,
// which matters because Intersect is not symmetric. It returns false only when asked to stop.
bool CLeafCollisionPass::CrossBuckets(const StopQuery& fnStop)
{
    const int nQuality = m_sSettings.m_nQuality;
    if (nQuality < 1 || m_vBuckets.size() < 2)
    {
        return true;
    }
    // Every drop that takes part, by its place in the map.
    std::vector<SRef> vRefs;
    std::vector<OrlBox3> vBoxes;
    std::vector<std::vector<std::uint32_t>> vIndexOf(m_vBuckets.size());
    for (std::uint32_t p = 0; p < m_vBuckets.size(); ++p)
    {
        const std::vector<SDrop>& vDrops = m_vBuckets[p]->m_vDrops;
        // UINT32_MAX stands for a drop that takes no part; the others get their position in vRefs
        // and vBoxes, which is also the index the grid answers with.
        vIndexOf[p].assign(vDrops.size(), UINT32_MAX);
        for (std::uint32_t i = 0; i < vDrops.size(); ++i)
        {
            if (m_vDropInfos[p][i].m_bTestable)
            {
                vIndexOf[p][i] = static_cast<std::uint32_t>(vRefs.size());
                vRefs.push_back({p, i});
                vBoxes.push_back(vDrops[i].m_cBounds);
            }
        }
    }
    CBoxGrid cGrid(vBoxes);
    std::vector<std::uint32_t> vFound;
    std::vector<SCandidate> vCandidates;
    for (std::uint32_t p = 0; p < m_vBuckets.size(); ++p)
    {
        SBucket& cP = *m_vBuckets[p];
        vCandidates.clear();
        for (std::uint32_t i = 0; i < cP.m_vDrops.size(); ++i)
        {
            // Skips drops already marked, including those knocked out while an earlier bucket had
            // its turn. Marked partners stay in the grid and are turned away later by MayCollide.
            if (vIndexOf[p][i] == UINT32_MAX || Marked(cP.m_vDrops[i]))
            {
                continue;
            }
            vFound.clear();
            cGrid.Query(cP.m_vDrops[i].m_cBounds, vFound);
            for (std::uint32_t g : vFound)
            {
                const SRef& r = vRefs[g];
                // Pairs within one bucket are left out, as EliminateInBucket has dealt with them.
                if (r.m_uiBucket != p && Overlap(cP.m_cBounds, m_vBuckets[r.m_uiBucket]->m_cBounds))
                {
                    vCandidates.push_back({r.m_uiBucket, i, r.m_uiDrop});
                }
            }
        }
        std::sort(vCandidates.begin(), vCandidates.end());
        std::size_t uiLastBlock = SIZE_MAX;
        for (std::size_t k = 0; k < vCandidates.size(); ++k)
        {
            const SCandidate& c = vCandidates[k];
            SDrop& a = cP.m_vDrops[c.m_uiDrop];
            SDrop& b = m_vBuckets[c.m_uiOtherBucket]->m_vDrops[c.m_uiOtherDrop];
            // The checkpoint after each drop of a bucket pair (after each pair on High).
            const std::size_t uiBlock = (static_cast<std::size_t>(c.m_uiOtherBucket) << 32) | c.m_uiDrop;
            if (nQuality == 3 || uiBlock != uiLastBlock)
            {
                uiLastBlock = uiBlock;
                if (fnStop && fnStop())
                {
                    return false;
                }
            }
            // The marks are read again here because the candidates were gathered before this
            // bucket's walk began: an earlier pair may have knocked out a or b since. The mesh
            // test comes last, after the cheap flags.
            if (Marked(a) || !MayCollide(a, b) ||
                !Intersect(a, m_vDropInfos[p][c.m_uiDrop], b,
                           m_vDropInfos[c.m_uiOtherBucket][c.m_uiOtherDrop]))
            {
                continue;
            }
            // Below quality 3 both drops go, whatever their weights, save a knock-out-only piece.
            // At quality 3 only the loser does: of weights 0.9 and 0.4 the drop with 0.4 goes, and
            // at equal weights a.
            if (nQuality < 3)
            {
                if (!b.m_bKnockOutOthersOnly)
                {
                    b.m_bKnockedOut = true;
                }
                if (!a.m_bKnockOutOthersOnly)
                {
                    a.m_bKnockedOut = true;
                }
            }
            else
            {
                HitTheLoser(a, b, true);
            }
        }
    }
    return !(fnStop && fnStop());
}

// Thins out drops that crowd each other seen along z. It needs no mesh test, runs at any quality,
// and also pairs drops of the same bucket. Drops marked by the steps before take no part.
bool CLeafCollisionPass::ClusterPlanes(const StopQuery& fnStop)
{
    const float fScale = m_sSettings.m_fClusterPlaneScale;
    // Written as a negation so that a NaN scale also switches the step off, like zero and negative
    // ones.
    if (!(fScale > 0.0f))
    {
        return true;
    }
    // Each drop as a disc in the x-y plane: the centre of its box and the distance from there to the
    // box's maximum corner.
    struct SDisc
    {
        std::uint32_t m_uiBucket;
        std::uint32_t m_uiDrop;
        float x;
        float y;
        float z;
        float r;
    };
    std::vector<SDisc> vDiscs;
    // The reach of each disc as a partner (its radius times the scale), and as the drop tested.
    std::vector<OrlBox3> vReach;
    std::vector<std::vector<std::uint32_t>> vIndexOf(m_vBuckets.size());
    for (std::uint32_t p = 0; p < m_vBuckets.size(); ++p)
    {
        const std::vector<SDrop>& vDrops = m_vBuckets[p]->m_vDrops;
        vIndexOf[p].assign(vDrops.size(), UINT32_MAX);
        for (std::uint32_t i = 0; i < vDrops.size(); ++i)
        {
            if (!m_vDropInfos[p][i].m_bTestable)
            {
                continue;
            }
            const OrlBox3& cBox = vDrops[i].m_cBounds;
            const OrlVec3 c = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
            const float fDx = cBox.m_vecMax.x - c.x;
            const float fDy = cBox.m_vecMax.y - c.y;
            // A box from (0, 0) to (6, 8) has its centre at (3, 4), so the radius is the root of 9
            // + 16, which is 5. The height of the box does not count.
            const float r = std::sqrt(fDx * fDx + fDy * fDy);
            vIndexOf[p][i] = static_cast<std::uint32_t>(vDiscs.size());
            vDiscs.push_back({p, i, c.x, c.y, c.z, r});
            const float fReach = r * fScale;
            // With z at 0 for every box the grid works in the plane alone. vReach and vDiscs grow
            // together, so a box index from the grid is also a disc index.
            vReach.emplace_back(OrlVec3(c.x - fReach, c.y - fReach, 0.0f),
                                OrlVec3(c.x + fReach, c.y + fReach, 0.0f));
        }
    }
    CBoxGrid cGrid(vReach);
    std::vector<std::uint32_t> vFound;
    std::vector<SCandidate> vCandidates;
    for (std::uint32_t y = 0; y < m_vBuckets.size(); ++y)
    {
        SBucket& cY = *m_vBuckets[y];
        vCandidates.clear();
        for (std::uint32_t i = 0; i < cY.m_vDrops.size(); ++i)
        {
            const std::uint32_t uiSelf = vIndexOf[y][i];
            if (uiSelf == UINT32_MAX || Marked(cY.m_vDrops[i]))
            {
                continue;
            }
            const SDisc& a = vDiscs[uiSelf];
            vFound.clear();
            // The square around a, unscaled, is tested against the scaled squares of the partners.
            // Squares enclose their circles, so this finds the close pairs plus some at the
            // corners, which the distance test below sorts out.
            cGrid.Query(OrlBox3(OrlVec3(a.x - a.r, a.y - a.r, 0.0f), OrlVec3(a.x + a.r, a.y + a.r, 0.0f)),
                        vFound);
            for (std::uint32_t g : vFound)
            {
                const SDisc& b = vDiscs[g];
                const float fDx = a.x - b.x;
                const float fDy = a.y - b.y;
                // Only the partner's radius is scaled, so the side matters. With radii 5 and 1 and
                // scale 0.5 the large drop reaches 0.5 + 5 = 5.5, the small one 2.5 + 1 = 3.5; at
                // distance 4 only the large drop finds the pair. Equality does not count.
                if (g != uiSelf && std::sqrt(fDx * fDx + fDy * fDy) < b.r * fScale + a.r)
                {
                    vCandidates.push_back({b.m_uiBucket, i, b.m_uiDrop});
                }
            }
        }
        std::sort(vCandidates.begin(), vCandidates.end());
        for (const SCandidate& c : vCandidates)
        {
            SDrop& a = cY.m_vDrops[c.m_uiDrop];
            SDrop& b = m_vBuckets[c.m_uiOtherBucket]->m_vDrops[c.m_uiOtherDrop];
            if (!Marked(a) && MayCollide(a, b))
            {
                // At equal weights the lower one goes (a when it is not higher).
                const float fZa = vDiscs[vIndexOf[y][c.m_uiDrop]].z;
                // The heights of the box centres matter only at equal weights: with a at 2 and b
                // at 3, a is knocked out. The discs are reached through vIndexOf, whose entries
                // are valid here as every candidate came from a disc.
                const float fZb = vDiscs[vIndexOf[c.m_uiOtherBucket][c.m_uiOtherDrop]].z;
                HitTheLoser(a, b, fZa <= fZb);
            }
            if (fnStop && fnStop())
            {
                return false;
            }
        }
    }
    return true;
}

// Carries out the verdicts and adds the polygons lost to the two counters, which are not reset
// here, so the caller must set them first. It works through the same drop and info positions that
// Decide left behind.
void CLeafCollisionPass::Apply(int& nLeafPolygons, int& nFrondPolygons)
{
    if (!m_bDecided)
    {
        return;
    }
    for (std::size_t p = 0; p < m_vBuckets.size(); ++p)
    {
        std::vector<SDrop>& vDrops = m_vBuckets[p]->m_vDrops;
        for (std::size_t i = 0; i < vDrops.size(); ++i)
        {
            SDrop& d = vDrops[i];
            if (!m_vDropInfos[p][i].m_bTestable || !Marked(d))
            {
                continue;
            }
            if (d.m_pNode != nullptr)
            {
                // A drop with its own node is handed to that node, and the pass leaves its skin
                // vertices untouched.
                d.m_pNode->EliminatedDuringCollision();
                d.m_pNode->CollisionKill();
            }
            else
            {
                // Degenerate polygons at the origin; the index run stays.
                for (std::uint32_t k = 0; k < d.m_uiNumIndices; ++k)
                {
                    CSkinVertex& v = d.m_pVertices[d.m_pIndices[d.m_uiFirstIndex + k]];
                    // All corners fall on one point, so the polygons have no area and nothing is
                    // drawn, while vertex and index counts stay as they were. The verdicts are not
                    // disturbed, as they were reached on the copy in m_vVertices.
                    v.m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
                    v.m_vecNormal = OrlVec3(0.0f, 0.0f, 0.0f);
                    v.m_vecLodPosition = OrlVec3(0.0f, 0.0f, 0.0f);
                    v.m_sWindData.Zero();
                    v.m_fWindExtraX = 0.0f;
                    v.m_fWindExtraY = 0.0f;
                    v.m_fWindExtraZ = 0.0f;
                }
            }
            // Twelve indices count as 3 polygons for quads and as 4 for triangles; the division
            // drops an incomplete last one.
            const int nPolygons = static_cast<int>(d.m_uiNumIndices / (d.m_bQuads ? 4u : 3u));
            (d.m_bFrond ? nFrondPolygons : nLeafPolygons) += nPolygons;
            // A frond always takes its parent along, any other drop only if m_bTakeParent is set.
            // When several marked drops share a parent, its CollisionKill is called once for each.
            if ((d.m_bFrond || d.m_bTakeParent) && d.m_pParent != nullptr)
            {
                d.m_pParent->CollisionKill();
            }
        }
    }
    // The verdicts are spent: a second Apply changes nothing.
    m_bDecided = false;
}
