#pragma once
// The bytes of DDS files written here field by field as the container describes, so that the DDS reader
// is tested on headers that no code under test wrote, lying ones included.

#include <cstdint>
#include <cstring>
#include <string>

namespace dvtest
{
struct SDdsHeader
{
    std::uint32_t m_uiWidth = 4;
    std::uint32_t m_uiHeight = 4;
    std::uint32_t m_uiMipCount = 0;
    // Pixel-format flags: 0x4 FourCC, 0x1 alpha pixels, 0x40 RGB, 0x20000 luminance.
    std::uint32_t m_uiFormatFlags = 0x4;
    const char* m_szFourCc = "DXT1";
    std::uint32_t m_uiBits = 0;
    std::uint32_t m_auiMasks[4] = {0, 0, 0, 0};
    std::uint32_t m_uiCaps2 = 0;

    static SDdsHeader Compressed(const char* szFourCc, std::uint32_t uiWidth, std::uint32_t uiHeight,
                                 std::uint32_t uiMipCount)
    {
        SDdsHeader sHeader;
        sHeader.m_szFourCc = szFourCc;
        sHeader.m_uiWidth = uiWidth;
        sHeader.m_uiHeight = uiHeight;
        sHeader.m_uiMipCount = uiMipCount;
        return sHeader;
    }
    // Blue, green, red in bytes (24 bits), with alpha after them when bAlpha (32 bits).
    static SDdsHeader Plain(bool bAlpha, std::uint32_t uiWidth, std::uint32_t uiHeight,
                            std::uint32_t uiMipCount)
    {
        SDdsHeader sHeader;
        sHeader.m_uiFormatFlags = 0x40 | (bAlpha ? 0x1 : 0);
        sHeader.m_szFourCc = "\0\0\0\0";
        sHeader.m_uiBits = bAlpha ? 32 : 24;
        sHeader.m_auiMasks[0] = 0xFF0000;
        sHeader.m_auiMasks[1] = 0xFF00;
        sHeader.m_auiMasks[2] = 0xFF;
        sHeader.m_auiMasks[3] = bAlpha ? 0xFF000000 : 0;
        sHeader.m_uiWidth = uiWidth;
        sHeader.m_uiHeight = uiHeight;
        sHeader.m_uiMipCount = uiMipCount;
        return sHeader;
    }
};

inline void PutDds32(std::string& strBytes, std::size_t uiAt, std::uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        strBytes[uiAt + i] = static_cast<char>((uiValue >> (8 * i)) & 0xFF);
}

// The 128-byte header, then uiDataBytes bytes of level data counting up from uiSeed.
inline std::string DdsFileBytes(const SDdsHeader& sHeader, std::size_t uiDataBytes, std::uint8_t uiSeed = 0)
{
    std::string strBytes(128, '\0');
    std::memcpy(&strBytes[0], "DDS ", 4);
    PutDds32(strBytes, 4, 124);
    // Caps, height, width, pixel format and mip count present.
    PutDds32(strBytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | (sHeader.m_uiMipCount != 0 ? 0x20000 : 0));
    PutDds32(strBytes, 12, sHeader.m_uiHeight);
    PutDds32(strBytes, 16, sHeader.m_uiWidth);
    PutDds32(strBytes, 28, sHeader.m_uiMipCount);
    PutDds32(strBytes, 76, 32);
    PutDds32(strBytes, 80, sHeader.m_uiFormatFlags);
    std::memcpy(&strBytes[84], sHeader.m_szFourCc, 4);
    PutDds32(strBytes, 88, sHeader.m_uiBits);
    for (int i = 0; i < 4; ++i)
        PutDds32(strBytes, 92 + 4 * static_cast<std::size_t>(i), sHeader.m_auiMasks[i]);
    PutDds32(strBytes, 108, 0x1000 | (sHeader.m_uiMipCount > 1 ? 0x400008 : 0));
    PutDds32(strBytes, 112, sHeader.m_uiCaps2);
    for (std::size_t i = 0; i < uiDataBytes; ++i)
        strBytes.push_back(static_cast<char>(static_cast<std::uint8_t>(uiSeed + i)));
    return strBytes;
}
} // namespace dvtest
