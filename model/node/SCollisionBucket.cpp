#include "model/node/SCollisionBucket.h"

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
