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
    // The pixel array is kept when the new picture has the same shape: every byte is written below.
    if (m_vPixels.empty() || m_uiWidth != uiWidth || m_uiHeight != uiHeight || m_uiDepth != uiChannels)
    {
        if (!Create(uiWidth, uiHeight, static_cast<std::uint32_t>(uiChannels)))
            return Refuse();
    }
    const std::size_t uiPixels = std::size_t(uiWidth) * uiHeight;
    std::uint8_t* pOut = m_vPixels.data();

    if (!bRunLength)
    {
        if ((uiLength - uiAt) / uiStored < uiPixels)
            return Refuse();
        if (!bGrey)
        {
            std::memcpy(pOut, pBytes + uiAt, uiPixels * uiStored);
        }
        else
        {
            for (std::size_t i = 0; i < uiPixels; ++i)
                PutPixel(pBytes + uiAt + i, 1, uiChannels, pOut + i * uiChannels);
        }
    }
    else
    {
        // Packets until the picture is full; a packet reaching past its last pixel is cut there.
        std::size_t uiDone = 0;
        while (uiDone < uiPixels)
        {
            if (uiAt >= uiLength)
                return Refuse();
            const std::uint8_t uiPacket = pBytes[uiAt++];
            const std::size_t uiCount = std::min<std::size_t>((uiPacket & 0x7Fu) + 1u, uiPixels - uiDone);
            std::uint8_t* pTarget = pOut + uiDone * uiChannels;
            if ((uiPacket & 0x80u) != 0)
            {
                if (uiLength - uiAt < uiStored)
                    return Refuse();
                for (std::size_t i = 0; i < uiCount; ++i)
                    PutPixel(pBytes + uiAt, uiStored, uiChannels, pTarget + i * uiChannels);
                uiAt += uiStored;
            }
            else
            {
                if ((uiLength - uiAt) / uiStored < uiCount)
                    return Refuse();
                for (std::size_t i = 0; i < uiCount; ++i)
                    PutPixel(pBytes + uiAt + i * uiStored, uiStored, uiChannels, pTarget + i * uiChannels);
                uiAt += std::min<std::size_t>(((uiPacket & 0x7Fu) + 1u) * uiStored, uiLength - uiAt);
            }
            uiDone += uiCount;
        }
    }

    // Left to right, lowest row first, as files read through the picture library.
    const std::size_t uiRow = std::size_t(uiWidth) * uiChannels;
    const bool bParallel = uiPixels >= c_uiParallelPixels;
    if ((uiDescriptor & c_uiRightToLeft) != 0)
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
    if ((uiDescriptor & c_uiTopToBottom) != 0)
    {
#pragma omp parallel for schedule(static) if (bParallel)
        for (int y = 0; y < nHeight / 2; ++y)
        {
            std::uint8_t* pRow = pOut + std::size_t(y) * uiRow;
            std::swap_ranges(pRow, pRow + uiRow, pOut + std::size_t(nHeight - 1 - y) * uiRow);
        }
    }
    return true;
}
