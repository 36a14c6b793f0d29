#pragma once
// The bytes of small DDS, GIF, Radiance and BMP pictures, written byte by byte as the formats describe, so
// that the picture reader is tested on files that no code under test wrote, also on ones whose headers
// lie about their size; and the bytes of a picture encoded by the picture library in any of its formats.

#include <FreeImage.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dvtest
{
inline void PutLittleEndian(std::string& strBytes, std::size_t uiAt, std::uint32_t uiValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        strBytes[uiAt + static_cast<std::size_t>(i)] = static_cast<char>((uiValue >> (8 * i)) & 0xFFu);
}

// A DDS file of uiWidth x uiHeight: uncompressed 32-bit pixels (blue, green, red, alpha a pixel, top row
// first) when strFourCc is empty, otherwise that compression; the pixel bytes are appended as given.
inline std::string DdsBytes(std::uint32_t uiWidth, std::uint32_t uiHeight, const std::string& strFourCc,
                            const std::string& strPixels)
{
    std::string strBytes(128, '\0');
    strBytes.replace(0, 4, "DDS ");
    PutLittleEndian(strBytes, 4, 124, 4);
    PutLittleEndian(strBytes, 8, 0x1007, 4); // caps, height, width and pixel format are given
    PutLittleEndian(strBytes, 12, uiHeight, 4);
    PutLittleEndian(strBytes, 16, uiWidth, 4);
    PutLittleEndian(strBytes, 76, 32, 4);
    if (strFourCc.empty())
    {
        PutLittleEndian(strBytes, 80, 0x41, 4); // RGB with alpha
        PutLittleEndian(strBytes, 88, 32, 4);
        PutLittleEndian(strBytes, 92, 0x00FF0000u, 4);
        PutLittleEndian(strBytes, 96, 0x0000FF00u, 4);
        PutLittleEndian(strBytes, 100, 0x000000FFu, 4);
        PutLittleEndian(strBytes, 104, 0xFF000000u, 4);
    }
    else
    {
        PutLittleEndian(strBytes, 80, 0x4, 4); // compressed
        strBytes.replace(84, 4, strFourCc);
    }
    PutLittleEndian(strBytes, 108, 0x1000, 4); // a texture
    return strBytes + strPixels;
}

// A GIF of a logical screen uiScreenWidth x uiScreenHeight holding one uiWidth x uiHeight picture of
// two colours (black, white) whose pixels are all black, a comment before it.
inline std::string GifBytes(std::uint16_t uiScreenWidth, std::uint16_t uiScreenHeight, std::uint16_t uiWidth,
                            std::uint16_t uiHeight)
{
    std::string strBytes = "GIF89a";
    strBytes += std::string(7, '\0');
    PutLittleEndian(strBytes, 6, uiScreenWidth, 2);
    PutLittleEndian(strBytes, 8, uiScreenHeight, 2);
    strBytes[10] = static_cast<char>(0x80); // a global table of two colours
    strBytes += std::string("\0\0\0\xFF\xFF\xFF", 6);
    strBytes += std::string("\x21\xFE\x05hello\x00", 9);
    std::string strImage(10, '\0');
    strImage[0] = 0x2C;
    PutLittleEndian(strImage, 5, uiWidth, 2);
    PutLittleEndian(strImage, 7, uiHeight, 2);
    strBytes += strImage;
    // LZW with two-bit codes: clear, one black pixel, end.
    strBytes += std::string("\x02\x02\x44\x01\x00\x3B", 6);
    return strBytes;
}

// A Radiance picture: the header with the given size line, then the pixel bytes (red, green, blue,
// exponent a pixel, flat, top row first).
inline std::string RadianceBytes(const std::string& strSizeLine, const std::vector<std::uint8_t>& vPixels)
{
    std::string strBytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + strSizeLine + "\n";
    strBytes.append(reinterpret_cast<const char*>(vPixels.data()), vPixels.size());
    return strBytes;
}
// A BMP file of the given size and bits a pixel (no palette): its file header, a 40-byte information
// header with the compression given (0 plain), then the pixel bytes as given.
inline std::string BmpBytes(std::int32_t nWidth, std::int32_t nHeight, std::uint16_t uiBits,
                            std::uint32_t uiCompression, const std::string& strPixels)
{
    std::string strBytes(54, '\0');
    strBytes[0] = 'B';
    strBytes[1] = 'M';
    PutLittleEndian(strBytes, 2, static_cast<std::uint32_t>(54 + strPixels.size()), 4);
    PutLittleEndian(strBytes, 10, 54, 4);
    PutLittleEndian(strBytes, 14, 40, 4);
    PutLittleEndian(strBytes, 18, static_cast<std::uint32_t>(nWidth), 4);
    PutLittleEndian(strBytes, 22, static_cast<std::uint32_t>(nHeight), 4);
    PutLittleEndian(strBytes, 26, 1, 2);
    PutLittleEndian(strBytes, 28, uiBits, 2);
    PutLittleEndian(strBytes, 30, uiCompression, 4);
    PutLittleEndian(strBytes, 34, static_cast<std::uint32_t>(strPixels.size()), 4);
    return strBytes + strPixels;
}

// The bitmap encoded in the format with the library's flags; the bitmap is unloaded.
inline std::string EncodedBitmap(FIBITMAP* pBitmap, FREE_IMAGE_FORMAT eFormat, int nFlags = 0)
{
    FIMEMORY* pMemory = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(eFormat, pBitmap, pMemory, nFlags);
    BYTE* pData = nullptr;
    DWORD uiSize = 0;
    FreeImage_AcquireMemory(pMemory, &pData, &uiSize);
    std::string strBytes(reinterpret_cast<const char*>(pData), uiSize);
    FreeImage_CloseMemory(pMemory);
    FreeImage_Unload(pBitmap);
    return strBytes;
}
} // namespace dvtest
