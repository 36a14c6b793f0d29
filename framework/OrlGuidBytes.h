#pragma once
// A class identifier written as its 16 bytes in memory order, as the classes that name themselves by a
// fixed identifier keep it.

#include "framework/OrlGuid.h"

#include <cstdint>
#include <cstring>

inline ORL_GUID GuidFromBytes(const std::uint8_t (&auiBytes)[sizeof(ORL_GUID)])
{
    ORL_GUID cGuid;
    std::memcpy(&cGuid, auiBytes, sizeof(cGuid));
    return cGuid;
}

// The same, given as two 64-bit halves whose bytes lie in memory low byte first.
inline ORL_GUID GuidFromHalves(std::uint64_t uiFirst, std::uint64_t uiSecond)
{
    std::uint8_t auiBytes[sizeof(ORL_GUID)];
    for (int i = 0; i < 8; ++i)
    {
        auiBytes[i] = static_cast<std::uint8_t>(uiFirst >> (8 * i));
        auiBytes[8 + i] = static_cast<std::uint8_t>(uiSecond >> (8 * i));
    }
    return GuidFromBytes(auiBytes);
}
