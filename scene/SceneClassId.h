#pragma once
// The class identifiers of the scene objects, given as two 64-bit halves laid out in memory order (low
// byte first), as documents and the display system's class comparisons see them.

#include "framework/OrlGuid.h"

#include <cstdint>

inline ORL_GUID MakeSceneClassId(std::uint64_t uiFirst, std::uint64_t uiSecond)
{
    std::uint8_t auiBytes[16];
    for (int i = 0; i < 8; ++i)
    {
        auiBytes[i] = static_cast<std::uint8_t>(uiFirst >> (8 * i));
        auiBytes[8 + i] = static_cast<std::uint8_t>(uiSecond >> (8 * i));
    }
    ORL_GUID cGuid;
    cGuid.m_uData1 = static_cast<std::uint32_t>(auiBytes[0]) | static_cast<std::uint32_t>(auiBytes[1]) << 8 |
                     static_cast<std::uint32_t>(auiBytes[2]) << 16 |
                     static_cast<std::uint32_t>(auiBytes[3]) << 24;
    cGuid.m_uData2 = static_cast<std::uint16_t>(auiBytes[4] | auiBytes[5] << 8);
    cGuid.m_uData3 = static_cast<std::uint16_t>(auiBytes[6] | auiBytes[7] << 8);
    for (int i = 0; i < 8; ++i)
    {
        cGuid.m_aData4[i] = auiBytes[8 + i];
    }
    return cGuid;
}
