#pragma once
// The bytes of an uncompressed true-colour TGA file, written here byte by byte as the format describes,
// so that image readers are tested on files that no code under test wrote.

#include <cstdint>
#include <string>
#include <vector>

namespace dvtest
{
// uiDepth 3 or 4 channels; vPixels blue, green, red[, alpha] per pixel, lowest row first (or top row
// first with bTopFirst, which sets the descriptor's top-to-bottom bit).
inline std::string TgaBytes(unsigned int uiWidth, unsigned int uiHeight, unsigned int uiDepth,
                            const std::vector<std::uint8_t>& vPixels, bool bTopFirst = false)
{
    std::string strBytes(18, '\0');
    strBytes[2] = 2;
    strBytes[12] = static_cast<char>(uiWidth & 0xFF);
    strBytes[13] = static_cast<char>(uiWidth >> 8);
    strBytes[14] = static_cast<char>(uiHeight & 0xFF);
    strBytes[15] = static_cast<char>(uiHeight >> 8);
    strBytes[16] = static_cast<char>(uiDepth * 8);
    strBytes[17] = static_cast<char>((uiDepth == 4 ? 8 : 0) | (bTopFirst ? 0x20 : 0));
    strBytes.append(reinterpret_cast<const char*>(vPixels.data()), vPixels.size());
    return strBytes;
}

// A uiWidth x uiHeight 32-bit TGA of one colour given as blue, green, red, alpha.
inline std::string SolidTgaBytes(unsigned int uiWidth, unsigned int uiHeight, std::uint8_t b, std::uint8_t g,
                                 std::uint8_t r, std::uint8_t a)
{
    std::vector<std::uint8_t> vPixels;
    for (unsigned int i = 0; i < uiWidth * uiHeight; ++i)
        vPixels.insert(vPixels.end(), {b, g, r, a});
    return TgaBytes(uiWidth, uiHeight, 4, vPixels);
}
} // namespace dvtest
