#include "model/node/SCollisionBucket.h"

#include "model/node/CNode.h"

#include "geometry/CSkinVertex.h"

#include <xmmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

const char* const c_apszCollsionStyleNames[4] = {"Everything", "Ignore siblings", "Knock out others only",
                                                 "Nothing"};

namespace
{
constexpr std::size_t c_uiReservedDrops = 1024;
constexpr std::size_t c_uiReservedChunks = 128;

std::int64_t Term(float fProduct)
{
    if (std::isnan(fProduct))
    {
        return 0;
    }
    const double dTruncated = std::trunc(static_cast<double>(fProduct));
    if (dTruncated <= static_cast<double>(INT_MIN))
    {
        return INT_MIN;
    }
    if (dTruncated >= static_cast<double>(INT_MAX))
    {
        return INT_MAX;
    }
    return static_cast<std::int64_t>(dTruncated);
}
// The point a box takes of a vertex: its position, plus its anchor with TAnchor.
template <bool TAnchor>
OrlVec3 BoxPoint(const CSkinVertex& sVertex)
{
    return TAnchor ? sVertex.m_vecPosition + sVertex.m_vecAnchor : sVertex.m_vecPosition;
}

// The same point in the first three of four lanes; the fourth holds the word that follows in the vertex.
static_assert(offsetof(CSkinVertex, m_vecPosition) + 4 * sizeof(float) <= sizeof(CSkinVertex) &&
                  offsetof(CSkinVertex, m_vecAnchor) + 4 * sizeof(float) <= sizeof(CSkinVertex),
              "four lanes from the position and from the anchor stay inside the vertex");
template <bool TAnchor>
__m128 BoxLanes(const CSkinVertex& sVertex)
{
    const __m128 vecPosition = _mm_loadu_ps(&sVertex.m_vecPosition.x);
    return TAnchor ? _mm_add_ps(vecPosition, _mm_loadu_ps(&sVertex.m_vecAnchor.x)) : vecPosition;
}

// The box of the named vertices taken one index after the other: a coordinate replaces a bound only when
// it lies strictly beyond it, so that of equal coordinates (0 and -0) the first named stays, and one that
// is not a number never enters.
template <bool TAnchor>
OrlBox3 OrderedBounds(const CSkinVertex* pVertices, unsigned int uiVertices, const std::uint32_t* pIndices,
                      std::uint32_t uiFirst, std::uint32_t uiCount)
{
    OrlBox3 cBox;
    OrlVec3 vecMin = cBox.m_vecMin;
    OrlVec3 vecMax = cBox.m_vecMax;
    for (std::uint32_t i = uiFirst; i - uiFirst < uiCount; ++i)
    {
        const std::uint32_t uiIndex = pIndices[i];
        if (uiIndex >= uiVertices)
        {
            continue;
        }
        const OrlVec3 p = BoxPoint<TAnchor>(pVertices[uiIndex]);
        vecMin.x = std::min(vecMin.x, p.x);
        vecMin.y = std::min(vecMin.y, p.y);
        vecMin.z = std::min(vecMin.z, p.z);
        vecMax.x = std::max(vecMax.x, p.x);
        vecMax.y = std::max(vecMax.y, p.y);
        vecMax.z = std::max(vecMax.z, p.z);
    }
    return OrlBox3(vecMin, vecMax);
}

// The same box from four running boxes over every fourth index, merged at the end: the bounds are those
// of the ordered walk (min and max keep the bound where a coordinate does not lie strictly beyond it, as
// there), and so are their bits, unless a bound is zero, which could be 0 or -0 by the order.
template <bool TAnchor>
OrlBox3 LanedBounds(const CSkinVertex* pVertices, unsigned int uiVertices, const std::uint32_t* pIndices,
                    std::uint32_t uiFirst, std::uint32_t uiCount)
{
    const OrlBox3 cEmpty;
    const __m128 vecEmptyMin = _mm_setr_ps(cEmpty.m_vecMin.x, cEmpty.m_vecMin.y, cEmpty.m_vecMin.z, 0.0f);
    const __m128 vecEmptyMax = _mm_setr_ps(cEmpty.m_vecMax.x, cEmpty.m_vecMax.y, cEmpty.m_vecMax.z, 0.0f);
    __m128 avecMin[4] = {vecEmptyMin, vecEmptyMin, vecEmptyMin, vecEmptyMin};
    __m128 avecMax[4] = {vecEmptyMax, vecEmptyMax, vecEmptyMax, vecEmptyMax};
    const auto Take = [&](std::uint32_t uiIndex, int nLane)
    {
        if (uiIndex < uiVertices)
        {
            const __m128 p = BoxLanes<TAnchor>(pVertices[uiIndex]);
            // (p < bound) ? p : bound, and (p > bound) ? p : bound.
            avecMin[nLane] = _mm_min_ps(p, avecMin[nLane]);
            avecMax[nLane] = _mm_max_ps(p, avecMax[nLane]);
        }
    };
    std::uint32_t k = 0;
    for (; uiCount - k >= 4; k += 4)
    {
        const std::uint32_t i = uiFirst + k;
        Take(pIndices[i], 0);
        Take(pIndices[i + 1], 1);
        Take(pIndices[i + 2], 2);
        Take(pIndices[i + 3], 3);
    }
    for (; k < uiCount; ++k)
    {
        Take(pIndices[uiFirst + k], 0);
    }
    const __m128 vecMin = _mm_min_ps(_mm_min_ps(avecMin[0], avecMin[1]), _mm_min_ps(avecMin[2], avecMin[3]));
    const __m128 vecMax = _mm_max_ps(_mm_max_ps(avecMax[0], avecMax[1]), _mm_max_ps(avecMax[2], avecMax[3]));
    alignas(16) float afMin[4];
    alignas(16) float afMax[4];
    _mm_store_ps(afMin, vecMin);
    _mm_store_ps(afMax, vecMax);
    return OrlBox3(OrlVec3(afMin[0], afMin[1], afMin[2]), OrlVec3(afMax[0], afMax[1], afMax[2]));
}
} // namespace

SBucket::SBucket()
{
    m_vDrops.reserve(c_uiReservedDrops);
    m_vSkinChunks.reserve(c_uiReservedChunks);
}

void FileDrop(CollisionBuckets& mapBuckets, const OrlVec3& vecKey, const SDrop& sDrop)
{
    mapBuckets[vecKey].m_vDrops.push_back(sDrop);
}

unsigned int CollisionSeed(const OrlVec3& vecPosition, float fAngle)
{
    const std::int64_t nSum = Term(vecPosition.x * 100.0f) + Term(vecPosition.y * 100.0f) +
                              Term(vecPosition.z * 100.0f) + Term(fAngle * 500.0f);
    return static_cast<unsigned int>(static_cast<std::uint64_t>(nSum));
}

OrlVec3 BucketKeyAbove(const CNode* pCarrier)
{
    const CNode* pAncestor = pCarrier != nullptr ? pCarrier->GetNodeParent() : nullptr;
    return pAncestor != nullptr ? pAncestor->GetStartPosition() : OrlVec3(0.0f, 0.0f, 0.0f);
}

OrlBox3 IndexedBounds(const CSkinVertex* pVertices, unsigned int uiVertices, const std::uint32_t* pIndices,
                      std::uint32_t uiFirst, std::uint32_t uiCount, bool bWithAnchor)
{
    if (pVertices == nullptr || pIndices == nullptr)
    {
        return OrlBox3();
    }
    const OrlBox3 cBox = bWithAnchor ? LanedBounds<true>(pVertices, uiVertices, pIndices, uiFirst, uiCount)
                                     : LanedBounds<false>(pVertices, uiVertices, pIndices, uiFirst, uiCount);
    if (cBox.m_vecMin.x != 0.0f && cBox.m_vecMin.y != 0.0f && cBox.m_vecMin.z != 0.0f &&
        cBox.m_vecMax.x != 0.0f && cBox.m_vecMax.y != 0.0f && cBox.m_vecMax.z != 0.0f)
    {
        return cBox;
    }
    return bWithAnchor ? OrderedBounds<true>(pVertices, uiVertices, pIndices, uiFirst, uiCount)
                       : OrderedBounds<false>(pVertices, uiVertices, pIndices, uiFirst, uiCount);
}

float LargestExtent(const OrlBox3& cBox)
{
    if (!cBox.IsValid())
    {
        return 0.0f;
    }
    const OrlVec3 vecSize = cBox.m_vecMax - cBox.m_vecMin;
    return std::max({std::fabs(vecSize.x), std::fabs(vecSize.y), std::fabs(vecSize.z)});
}
