// Reading TGA data from memory. The data is outside input: every read is checked against its length
// and every write against the pixel array before it happens.
#include "framework/OrlImage.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::size_t c_uiHeaderBytes = 18;
// Orientation bits of the descriptor: pixels stored right to left, rows stored top to bottom.
constexpr std::uint8_t c_uiRightToLeft = 0x10;
constexpr std::uint8_t c_uiTopToBottom = 0x20;
// Below this many pixels the orientation passes are not worth the workers' start.
constexpr std::size_t c_uiParallelPixels = 65536;

int SignedSide(const std::uint8_t* pBytes)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(pBytes[0] | pBytes[1] << 8));
}

// One stored pixel (uiStored bytes: 1 for grey, else blue, green, red[, alpha]) into uiChannels bytes.
inline void PutPixel(const std::uint8_t* pSource, std::size_t uiStored, std::size_t uiChannels,
                     std::uint8_t* pTarget)
{
    if (uiStored == 1)
        std::memset(pTarget, pSource[0], uiChannels);
    else
        std::memcpy(pTarget, pSource, uiChannels);
}
} // namespace

bool OrlImage::LoadTGA(const void* pData, std::size_t uiLength)
{
    const auto* pBytes = static_cast<const std::uint8_t*>(pData);
    const auto Refuse = [this]()
    {
        Clear();
        return false;
    };
    if (pBytes == nullptr || uiLength < c_uiHeaderBytes)
        return Refuse();
    const std::uint8_t uiIdLength = pBytes[0];
    const std::uint8_t uiColourMap = pBytes[1];
    const std::uint8_t uiType = pBytes[2];
    const int nWidth = SignedSide(pBytes + 12);
    const int nHeight = SignedSide(pBytes + 14);
    const std::uint8_t uiBits = pBytes[16];
    const std::uint8_t uiDescriptor = pBytes[17];
    const bool bGrey = uiType == 3 || uiType == 11;
    const bool bRunLength = uiType == 10 || uiType == 11;
    if (uiColourMap != 0 || (uiType != 2 && uiType != 3 && uiType != 10 && uiType != 11) || nWidth <= 0 ||
        nHeight <= 0)
        return Refuse();
    // Grey pixels are one byte; true-colour pixels three or four, which become the channels.
    if (bGrey ? uiBits != 8 : uiBits != 24 && uiBits != 32)
        return Refuse();
    const std::size_t uiStored = uiBits / 8u;
    const std::size_t uiChannels = bGrey ? 3 : uiStored;
    std::size_t uiAt = c_uiHeaderBytes + uiIdLength;
    if (uiAt > uiLength)
        return Refuse();

    const auto uiWidth = static_cast<std::uint32_t>(nWidth);
    const auto uiHeight = static_cast<std::uint32_t>(nHeight);
    // Data too short for the size it claims is refused before the pixels are allocated: stored pixels
    // take their bytes, and a packet of at most 128 pixels at least its header and one pixel.
    const std::size_t uiClaimed = std::size_t(uiWidth) * uiHeight;
    const std::size_t uiLeft = uiLength - uiAt;
    if (bRunLength ? uiLeft / (1 + uiStored) < (uiClaimed + 127) / 128 : uiLeft / uiStored < uiClaimed)
        return Refuse();
    // The pixel array is kept when the new picture has the same shape: every byte is written below.
    if (m_vPixels.empty() || m_uiWidth != uiWidth || m_uiHeight != uiHeight || m_uiDepth != uiChannels)
    {
        if (!Allocate(uiWidth, uiHeight, static_cast<std::uint32_t>(uiChannels)))
            return Refuse();
    }
    const std::size_t uiPixels = std::size_t(uiWidth) * uiHeight;
    std::uint8_t* pOut = m_vPixels.data();

    const std::size_t uiRow = std::size_t(uiWidth) * uiChannels;
    const bool bParallel = uiPixels >= c_uiParallelPixels;
    const bool bRightToLeft = (uiDescriptor & c_uiRightToLeft) != 0;
    const bool bTopToBottom = (uiDescriptor & c_uiTopToBottom) != 0;
    if (!bRunLength)
    {
        if ((uiLength - uiAt) / uiStored < uiPixels)
            return Refuse();
        // Each stored row goes straight to its place, left to right and lowest row first.
        const std::uint8_t* pStored = pBytes + uiAt;
#pragma omp parallel for schedule(static) if (bParallel)
        for (int y = 0; y < nHeight; ++y)
        {
            const std::uint8_t* pFrom = pStored + std::size_t(y) * uiWidth * uiStored;
            std::uint8_t* pTo = pOut + std::size_t(bTopToBottom ? nHeight - 1 - y : y) * uiRow;
            if (!bGrey && !bRightToLeft)
            {
                std::memcpy(pTo, pFrom, uiRow);
                continue;
            }
            for (std::size_t x = 0; x < uiWidth; ++x)
                PutPixel(pFrom + x * uiStored, uiStored, uiChannels,
                         pTo + (bRightToLeft ? uiWidth - 1 - x : x) * uiChannels);
        }
        return true;
    }
    // Packets until the picture is full; a packet reaching past its last pixel is cut there. Pixels go
    // straight to their row, the rows of a top-to-bottom picture in reverse order.
    std::size_t uiDone = 0;
    // Where the next pixel goes: its column, and the start of its row in the pixel array.
    std::size_t uiColumn = 0;
    std::size_t uiStoredRow = 0;
    const auto RowStart = [&](std::size_t uiRowIndex)
    { return pOut + (bTopToBottom ? std::size_t(nHeight) - 1 - uiRowIndex : uiRowIndex) * uiRow; };
    std::uint8_t* pRowStart = RowStart(0);
    while (uiDone < uiPixels)
    {
        if (uiAt >= uiLength)
            return Refuse();
        const std::uint8_t uiPacket = pBytes[uiAt++];
        const std::size_t uiCount = std::min<std::size_t>((uiPacket & 0x7Fu) + 1u, uiPixels - uiDone);
        const bool bRepeat = (uiPacket & 0x80u) != 0;
        if (bRepeat ? uiLength - uiAt < uiStored : (uiLength - uiAt) / uiStored < uiCount)
            return Refuse();
        std::uint8_t aPixel[4] = {};
        if (bRepeat)
            PutPixel(pBytes + uiAt, uiStored, uiChannels, aPixel);
        // The packet's pixels, row piece by row piece.
        for (std::size_t uiLeft = uiCount, uiFrom = uiAt; uiLeft > 0;)
        {
            const std::size_t uiPiece = std::min(uiLeft, uiWidth - uiColumn);
            std::uint8_t* pTarget = pRowStart + uiColumn * uiChannels;
            if (bRepeat && uiChannels == 4)
            {
                for (std::size_t i = 0; i < uiPiece; ++i)
                    std::memcpy(pTarget + i * 4, aPixel, 4);
            }
            else if (bRepeat)
            {
                for (std::size_t i = 0; i < uiPiece; ++i)
                    std::memcpy(pTarget + i * 3, aPixel, 3);
            }
            else if (bGrey)
            {
                for (std::size_t i = 0; i < uiPiece; ++i)
                    PutPixel(pBytes + uiFrom + i, 1, uiChannels, pTarget + i * uiChannels);
            }
            else
            {
                std::memcpy(pTarget, pBytes + uiFrom, uiPiece * uiStored);
            }
            uiFrom += uiPiece * uiStored;
            uiDone += uiPiece;
            uiLeft -= uiPiece;
            uiColumn += uiPiece;
            if (uiColumn == uiWidth && uiDone < uiPixels)
            {
                uiColumn = 0;
                pRowStart = RowStart(++uiStoredRow);
            }
        }
        uiAt +=
            bRepeat ? uiStored : std::min<std::size_t>(((uiPacket & 0x7Fu) + 1u) * uiStored, uiLength - uiAt);
    }

    // Left to right, as files read through the picture library.
    if (bRightToLeft)
    {
#pragma omp parallel for schedule(static) if (bParallel)
        for (int y = 0; y < nHeight; ++y)
        {
            std::uint8_t* pRow = pOut + std::size_t(y) * uiRow;
            for (std::size_t x = 0; x < uiWidth / 2; ++x)
                std::swap_ranges(pRow + x * uiChannels, pRow + (x + 1) * uiChannels,
                                 pRow + (uiWidth - 1 - x) * uiChannels);
        }
    }
    return true;
}
