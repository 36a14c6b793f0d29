#include "model/node/SCollisionBucket.h"

#include "model/node/CNode.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>

#include <climits>
#include <cmath>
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
    OrlBox3 cBox;
    if (pVertices == nullptr || pIndices == nullptr)
    {
        return cBox;
    }
    OrlVec3 vecMin = cBox.m_vecMin;
    OrlVec3 vecMax = cBox.m_vecMax;
    for (std::uint32_t i = uiFirst; i - uiFirst < uiCount; ++i)
    {
        const std::uint32_t uiIndex = pIndices[i];
        if (uiIndex >= uiVertices)
        {
            continue;
        }
        const CSkinVertex& sVertex = pVertices[uiIndex];
        const OrlVec3 p = bWithAnchor ? sVertex.m_vecPosition + sVertex.m_vecAnchor : sVertex.m_vecPosition;
        vecMin.x = std::min(vecMin.x, p.x);
        vecMin.y = std::min(vecMin.y, p.y);
        vecMin.z = std::min(vecMin.z, p.z);
        vecMax.x = std::max(vecMax.x, p.x);
        vecMax.y = std::max(vecMax.y, p.y);
        vecMax.z = std::max(vecMax.z, p.z);
    }
    return OrlBox3(vecMin, vecMax);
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
