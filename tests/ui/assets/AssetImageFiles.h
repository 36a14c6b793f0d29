#pragma once
// Image files for the mask and displacement panes' tests, written by FreeImage, and FreeImage's own
// decoding of them to compare the panes' loaded images with: a grey ramp from black at the left to white
// at the right, the same in every row, so that a row order does not matter.

#include <FreeImage.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
// A grey picture whose value at column x is fnValue(x) in every row, written in the format (PNG, TGA);
// false when FreeImage could not write it.
template <class TValue>
bool WriteColumns(const std::string& strPath, int nWidth, int nHeight, FREE_IMAGE_FORMAT eFormat,
                  TValue fnValue)
{
    FIBITMAP* pBitmap = FreeImage_Allocate(nWidth, nHeight, 24);
    if (pBitmap == nullptr)
        return false;
    for (int y = 0; y < nHeight; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        for (int x = 0; x < nWidth; ++x)
        {
            const auto uValue = static_cast<BYTE>(fnValue(x));
            pLine[3 * x + FI_RGBA_RED] = uValue;
            pLine[3 * x + FI_RGBA_GREEN] = uValue;
            pLine[3 * x + FI_RGBA_BLUE] = uValue;
        }
    }
    const bool bSaved = FreeImage_Save(eFormat, pBitmap, strPath.c_str(), 0) != 0;
    FreeImage_Unload(pBitmap);
    return bSaved;
}

// A ramp from black at the left to white at the right.
inline bool WriteRamp(const std::string& strPath, int nWidth, int nHeight,
                      FREE_IMAGE_FORMAT eFormat = FIF_PNG)
{
    return WriteColumns(strPath, nWidth, nHeight, eFormat,
                        [nWidth](int x) { return nWidth > 1 ? x * 255 / (nWidth - 1) : 0; });
}

// Black and white stripes nPeriod pixels wide: a picture that smoothing blurs.
inline bool WriteStripes(const std::string& strPath, int nWidth, int nHeight, int nPeriod,
                         FREE_IMAGE_FORMAT eFormat = FIF_PNG)
{
    return WriteColumns(strPath, nWidth, nHeight, eFormat,
                        [nPeriod](int x) { return (x / nPeriod) % 2 == 0 ? 0 : 255; });
}

// The bytes of a PNG file whose header claims a picture of the size and that holds no pixels: a
// hostile file that a reader must refuse before it allocates.
inline std::string HugePngBytes(std::uint32_t uiWidth, std::uint32_t uiHeight)
{
    auto BigEndian = [](std::uint32_t ui)
    {
        return std::string{static_cast<char>(ui >> 24), static_cast<char>(ui >> 16),
                           static_cast<char>(ui >> 8), static_cast<char>(ui)};
    };
    auto Chunk = [&BigEndian](const std::string& strType, const std::string& strData)
    {
        const std::string strBody = strType + strData;
        const auto uiCrc = static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(strBody.data()), static_cast<uInt>(strBody.size())));
        return BigEndian(static_cast<std::uint32_t>(strData.size())) + strBody + BigEndian(uiCrc);
    };
    // 8 bits, colour type 2 (RGB), deflate, no filter, no interlace.
    const std::string strHeader =
        BigEndian(uiWidth) + BigEndian(uiHeight) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", strHeader) + Chunk("IEND", std::string());
}

// The grey value (the mean of red, green and blue over 255) of every pixel of the file's first row as
// FreeImage decodes it; empty when it cannot read the file.
inline std::vector<float> DecodedRow(const std::string& strPath)
{
    std::vector<float> vRow;
    const FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileType(strPath.c_str(), 0);
    FIBITMAP* pRead = eFormat != FIF_UNKNOWN ? FreeImage_Load(eFormat, strPath.c_str(), 0) : nullptr;
    if (pRead == nullptr)
        return vRow;
    FIBITMAP* pBitmap = FreeImage_ConvertTo24Bits(pRead);
    FreeImage_Unload(pRead);
    const BYTE* pLine = FreeImage_GetScanLine(pBitmap, 0);
    for (unsigned int x = 0; x < FreeImage_GetWidth(pBitmap); ++x)
    {
        const float fSum = static_cast<float>(pLine[3 * x + FI_RGBA_RED]) + pLine[3 * x + FI_RGBA_GREEN] +
                           pLine[3 * x + FI_RGBA_BLUE];
        vRow.push_back(fSum / 3.0f / 255.0f);
    }
    FreeImage_Unload(pBitmap);
    return vRow;
}

// Every row of the loaded image equals the decoded row within a small tolerance.
inline void ExpectRowsOf(const std::shared_ptr<std::vector<float>>& pImage, int nWidth, int nHeight,
                         const std::vector<float>& vRow)
{
    ASSERT_TRUE(pImage);
    ASSERT_EQ(static_cast<int>(vRow.size()), nWidth);
    ASSERT_EQ(pImage->size(), static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
            ASSERT_NEAR((*pImage)[static_cast<size_t>(y * nWidth + x)], vRow[static_cast<size_t>(x)], 1e-5f)
                << "at " << x << ", " << y;
    }
}
} // namespace dvtest
