// The batch's part in the model's leaf-collision pass: one drop for each leaf it built. A draw call holds
// the leaves of one mesh level, so every leaf spans the same number of indices; the vertex extras of a
// leaf carry its collision weight and the index of its location in the chunk, whose record names the
// node that carries the leaf. Runs on the thread that prepares the pass (the GUI thread, or the one an
// export computes collisions on), with no computation at the same time, and on that thread alone: the
// leaves are restored, measured and filed in order.

#include "generators/batched/CBatchedLeafNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/SCollisionBucket.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
// How many leaves ahead the filing asks for a leaf's records.
constexpr std::uint32_t c_uiLookAhead = 16;

// Files a batch's drops, keeping the bucket of the last carrier: the leaves of one carrier come one after
// another. A first round only counts the drops each bucket will get (making the buckets that get one), so
// that each bucket's list grows once to its size before the second round files them.
class CBatchFiler
{
public:
    explicit CBatchFiler(CollisionBuckets& mapBuckets) : m_mapBuckets(mapBuckets) {}

    void Count(const CNode* pCarrier)
    {
        Find(pCarrier);
        ++m_vCounts[m_uiBucket];
    }
    // Makes room for the counted drops and starts the filing round.
    void Reserve()
    {
        for (std::size_t i = 0; i < m_vBuckets.size(); ++i)
        {
            std::vector<SDrop>& vDrops = m_vBuckets[i]->m_vDrops;
            vDrops.reserve(vDrops.size() + m_vCounts[i]);
        }
        m_pCarrier = nullptr;
    }
    // The next drop of pCarrier's bucket, to be filled in.
    SDrop& File(const CNode* pCarrier)
    {
        Find(pCarrier);
        std::vector<SDrop>& vDrops = m_vBuckets[m_uiBucket]->m_vDrops;
        vDrops.emplace_back();
        return vDrops.back();
    }

private:
    void Find(const CNode* pCarrier)
    {
        if (pCarrier == m_pCarrier && !m_vBuckets.empty())
        {
            return;
        }
        m_pCarrier = pCarrier;
        SBucket* pBucket = &m_mapBuckets[BucketKeyAbove(pCarrier)];
        const auto itPlace = m_mapPlaces.emplace(pBucket, m_vBuckets.size());
        m_uiBucket = itPlace.first->second;
        if (itPlace.second)
        {
            m_vBuckets.push_back(pBucket);
            m_vCounts.push_back(0);
        }
    }

    CollisionBuckets& m_mapBuckets;
    const CNode* m_pCarrier = nullptr;
    std::size_t m_uiBucket = 0;
    std::vector<SBucket*> m_vBuckets;
    std::vector<std::size_t> m_vCounts;
    // Each bucket's place in m_vBuckets.
    std::unordered_map<const SBucket*, std::size_t> m_mapPlaces;
};
} // namespace

void CBatchedLeafNode::PrepareForCollisions(CollisionBuckets& mapBuckets, bool bRestore)
{
    const int nStyle = RecordEnumeration(REC_COLLISION_STYLE);
    if (nStyle == COLLISION_NOTHING)
    {
        return;
    }
    const CNodeModelHost* pModel = GetModelHost();
    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes();
    float fPivotThreshold = RecordFloat(REC_COLLISION_PIVOT_THRESHOLD);
    fPivotThreshold = std::isfinite(fPivotThreshold) ? std::clamp(fPivotThreshold, 0.0f, 1.0f) : 0.0f;
    const bool bTakeParent = RecordBool(REC_COLLISION_TAKE_PARENT);

    CBatchFiler cFiler(mapBuckets);
    // The first round counts the drops, the second restores the leaves and files them.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        const bool bFile = nRound == 1;
        if (bFile)
        {
            cFiler.Reserve();
        }
        for (SChunk& sChunk : m_vChunks)
        {
            for (const std::unique_ptr<SDrawCall>& pCall : sChunk.m_vDrawCalls)
            {
                CSkin& cSkin = pCall->m_cSkin;
                if (cSkin.GetVertices() == nullptr || cSkin.GetExtras() == nullptr ||
                    cSkin.GetNumIndices() == 0 || pCall->m_nBuiltLeaves <= 0)
                {
                    continue;
                }
                std::uint32_t* pIndices = bQuads ? cSkin.GetQuadIndices() : cSkin.GetIndices();
                const std::uint32_t uiCount = bQuads ? cSkin.GetNumQuadIndices() : cSkin.GetNumIndices();
                const std::uint32_t uiLeaves = static_cast<std::uint32_t>(pCall->m_nBuiltLeaves);
                const std::uint32_t uiPerLeaf = uiCount / uiLeaves;
                if (pIndices == nullptr || uiPerLeaf == 0)
                {
                    continue;
                }
                const unsigned int uiVertices = cSkin.GetNumVertices();
                // Every leaf holds the same run of vertices: each run is restored just before its leaf is
                // measured, while its vertices are at hand (a skin of another layout is restored whole).
                const unsigned int uiLeafVertices = uiVertices / uiLeaves;
                const bool bRestoreByLeaf = bFile && bRestore && uiLeafVertices * uiLeaves == uiVertices;
                if (bFile && bRestore && !bRestoreByLeaf)
                {
                    cSkin.RestorePositions();
                }
                CSkinVertex* pVertices = cSkin.GetVertices();
                const CSkinVertexExtra* pExtras = cSkin.GetExtras();
                const std::size_t uiLocations = sChunk.m_vLocations.size();
                for (std::uint32_t k = 0; k < uiLeaves; ++k)
                {
                    // The records of a leaf some way ahead are asked for now, so that they are at hand
                    // when it comes (the leaves' records are far apart for the hardware to foresee).
                    if (k + c_uiLookAhead < uiLeaves)
                    {
                        const std::uint32_t uiAhead = pIndices[(k + c_uiLookAhead) * uiPerLeaf];
                        if (bRestoreByLeaf)
                        {
                            for (unsigned int v = (k + c_uiLookAhead) * uiLeafVertices;
                                 v < (k + c_uiLookAhead + 1) * uiLeafVertices; ++v)
                            {
                                __builtin_prefetch(&pVertices[v].m_vecPosition);
                                __builtin_prefetch(&pExtras[v].m_vecKeptPosition);
                            }
                        }
                        if (uiAhead < uiVertices)
                        {
                            __builtin_prefetch(&pExtras[uiAhead].m_afGeneratorValues[1]);
                        }
                    }
                    if (bRestoreByLeaf)
                    {
                        // A position that already is its kept one is left as it is (its memory unwritten).
                        for (unsigned int v = k * uiLeafVertices; v < (k + 1) * uiLeafVertices; ++v)
                        {
                            OrlVec3& vecPosition = pVertices[v].m_vecPosition;
                            const OrlVec3& vecKept = pExtras[v].m_vecKeptPosition;
                            if (std::memcmp(&vecPosition, &vecKept, sizeof(OrlVec3)) != 0)
                            {
                                vecPosition = vecKept;
                            }
                        }
                    }
                    const std::uint32_t uiFirst = k * uiPerLeaf;
                    const std::uint32_t uiVertex = pIndices[uiFirst];
                    if (uiVertex >= uiVertices)
                    {
                        continue;
                    }
                    const CSkinVertexExtra& sExtra = pExtras[uiVertex];
                    const float fLocation = sExtra.m_afGeneratorValues[1];
                    if (!(fLocation >= 0.0f) || fLocation >= static_cast<float>(uiLocations))
                    {
                        continue;
                    }
                    CNode* pParent = sChunk.m_vLocations[static_cast<std::size_t>(fLocation)].m_pNode;
                    if (pParent == nullptr)
                    {
                        continue;
                    }
                    if (!bFile)
                    {
                        cFiler.Count(pParent);
                        continue;
                    }
                    SDrop& sDrop = cFiler.File(pParent);
                    sDrop.m_pVertices = pVertices;
                    sDrop.m_pIndices = pIndices;
                    sDrop.m_uiFirstIndex = uiFirst;
                    sDrop.m_uiNumIndices = uiPerLeaf;
                    sDrop.m_uiNumSkinVertices = uiVertices;
                    sDrop.m_bQuads = bQuads;
                    sDrop.m_fWeight = sExtra.m_afGeneratorValues[0];
                    sDrop.m_pParent = pParent;
                    sDrop.m_pNode = nullptr;
                    sDrop.m_bIgnoreSiblings = nStyle == COLLISION_IGNORE_SIBLINGS;
                    sDrop.m_bKnockOutOthersOnly = nStyle == COLLISION_KNOCK_OUT_OTHERS_ONLY;
                    sDrop.m_bTakeParent = bTakeParent;
                    sDrop.m_cBounds =
                        IndexedBounds(pVertices, uiVertices, pIndices, uiFirst, uiPerLeaf, false);
                    sDrop.m_fPivotDistance = LargestExtent(sDrop.m_cBounds) * fPivotThreshold;
                }
            }
        }
    }
}
