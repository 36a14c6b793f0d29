/*
 * Finds the stored levels of a DDS file in its bytes and turns them upside down without decoding
 * them. ReadLayout checks the header, lets ReadFormat settle the pixel format, then walks the
 * levels from largest to smallest, recording an offset and a size for each. FlipLevel works on one
 * such level in place, swapping pixel rows or, for compressed formats, block rows whose insides
 * are flipped as well. UnitBytes is the common measure for both the sizes and the flips.
 * LoadFromFile reads the whole file into memory and passes the bytes to LoadFromData.
 */
#include "framework/CEktDDS.h"

#include "framework/OrlImageFile.h"
#include "platform/file/OrlReadFile.h"

#include <algorithm>
#include <cstring>

namespace
{
// The four magic bytes plus the 124-byte header. The header offsets used below count from the
// start of the file, so they include the magic.
constexpr std::size_t c_uiHeaderBytes = 128;

// Pixel-format flags, and the cube-map and volume capabilities.
constexpr std::uint32_t c_uiAlphaPixels = 0x1;
constexpr std::uint32_t c_uiFourCc = 0x4;
constexpr std::uint32_t c_uiLuminance = 0x20000;
constexpr std::uint32_t c_uiCubeMap = 0x200;
constexpr std::uint32_t c_uiVolume = 0x200000;
constexpr std::uint32_t c_uiHasDepth = 0x800000;

std::uint32_t Get32(const std::uint8_t* pBytes)
{
    // Assembling the value byte by byte reads the file's little-endian order on any machine and
    // needs no alignment.
    return std::uint32_t(pBytes[0]) | std::uint32_t(pBytes[1]) << 8 | std::uint32_t(pBytes[2]) << 16 |
           std::uint32_t(pBytes[3]) << 24;
}

// The plain byte layouts the reader uploads as they are: bits a pixel and the red, green, blue and
// alpha masks (grey in the red mask). Other masks (red first, 16-bit colours) go to the picture library.
struct SPlainLayout
{
    CEktDDS::EFormat m_eFormat;
    std::uint32_t m_uiBits;
    std::uint32_t m_auiMasks[4];
};

// The masks apply to a little-endian pixel value, so red at 0xFF0000 is the third byte in memory,
// which makes the order blue, green, red.
constexpr SPlainLayout c_asPlain[] = {
    {CEktDDS::EFormat::LUMINANCE_ALPHA, 16, {0xFF, 0, 0, 0xFF00}},
    {CEktDDS::EFormat::LUMINANCE, 8, {0xFF, 0, 0, 0}},
    {CEktDDS::EFormat::BGRA, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {CEktDDS::EFormat::BGR, 24, {0xFF0000, 0xFF00, 0xFF, 0}},
};

// Expects the full 128 bytes to be present, which ReadLayout checks first. eFormat may already be
// changed when the answer is false, so it counts only on true.
bool ReadFormat(const std::uint8_t* pHeader, CEktDDS::EFormat& eFormat)
{
    const std::uint32_t uiFlags = Get32(pHeader + 80);
    // A FourCC takes precedence: the bit count and masks are then not looked at.
    if ((uiFlags & c_uiFourCc) != 0)
    {
        const std::uint8_t* pFourCc = pHeader + 84;
        if (std::memcmp(pFourCc, "DXT1", 4) == 0)
            eFormat = CEktDDS::EFormat::DXT1;
        else if (std::memcmp(pFourCc, "DXT3", 4) == 0)
            eFormat = CEktDDS::EFormat::DXT3;
        else if (std::memcmp(pFourCc, "DXT5", 4) == 0)
            eFormat = CEktDDS::EFormat::DXT5;
        else
            return false;
        return true;
    }
    const bool bLuminance = (uiFlags & c_uiLuminance) != 0;
    const bool bAlpha = (uiFlags & c_uiAlphaPixels) != 0;
    eFormat = bLuminance ? (bAlpha ? CEktDDS::EFormat::LUMINANCE_ALPHA : CEktDDS::EFormat::LUMINANCE)
                         : (bAlpha ? CEktDDS::EFormat::BGRA : CEktDDS::EFormat::BGR);
    // The flags alone do not say how the bytes lie: the bit count and masks must be the plain layout.
    for (const SPlainLayout& sPlain : c_asPlain)
    {
        if (sPlain.m_eFormat != eFormat)
            continue;
        // For example, a 32-bit file without the alpha flag is taken for BGR, which needs 24 bits,
        // and is refused here.
        if (Get32(pHeader + 88) != sPlain.m_uiBits)
            return false;
        for (int i = 0; i < 4; ++i)
        {
            // Grey files need not state the masks they do not use.
            const std::uint32_t uiMask = Get32(pHeader + 92 + 4 * i);
            if (uiMask != sPlain.m_auiMasks[i] && !(bLuminance && sPlain.m_auiMasks[i] == 0 && uiMask == 0))
                return false;
        }
        return true;
    }
    return false;
}

// --- The vertical flip inside a block: its four pixel rows in reverse order ---

void FlipDxt1Block(std::uint8_t* pBlock)
{
    // Bytes 0 to 3 are the two end-point colours, which hold for the whole block and stay. Bytes 4
    // to 7 are the 2-bit indices, one byte for each pixel row, so reversing the rows is two swaps.
    std::swap(pBlock[4], pBlock[7]);
    std::swap(pBlock[5], pBlock[6]);
}

void FlipDxt3Block(std::uint8_t* pBlock)
{
    // One 16-bit word of explicit alpha a row, then a colour block.
    std::swap(pBlock[0], pBlock[6]);
    std::swap(pBlock[1], pBlock[7]);
    std::swap(pBlock[2], pBlock[4]);
    std::swap(pBlock[3], pBlock[5]);
    FlipDxt1Block(pBlock + 8);
}

void FlipDxt5Block(std::uint8_t* pBlock)
{
    // Two alpha end points, then 12 bits of alpha indices a row, row 0 lowest, then a colour block.
    std::uint64_t uiIndices = 0;
    // Gathers the 48 index bits into one number, because a 12-bit row straddles byte borders and
    // cannot be swapped bytewise.
    for (int i = 0; i < 6; ++i)
        uiIndices |= std::uint64_t(pBlock[2 + i]) << (8 * i);
    std::uint64_t uiFlipped = 0;
    // Row 0 moves from bits 0-11 to bits 36-47, row 1 from 12-23 to 24-35, and rows 2 and 3 the
    // opposite way. The end points in bytes 0 and 1 must keep their order, since it selects how
    // the indices are read.
    for (int nRow = 0; nRow < 4; ++nRow)
        uiFlipped |= ((uiIndices >> (12 * nRow)) & 0xFFF) << (12 * (3 - nRow));
    for (int i = 0; i < 6; ++i)
        pBlock[2 + i] = static_cast<std::uint8_t>(uiFlipped >> (8 * i));
    FlipDxt1Block(pBlock + 8);
}

// Call with compressed formats only: whatever is not DXT1 or DXT3 is handled as DXT5.
void FlipBlocks(std::uint8_t* pRow, std::size_t uiBlocks, CEktDDS::EFormat eFormat)
{
    const std::uint32_t uiBlockBytes = CEktDDS::UnitBytes(eFormat);
    for (std::size_t i = 0; i < uiBlocks; ++i)
    {
        std::uint8_t* pBlock = pRow + i * uiBlockBytes;
        if (eFormat == CEktDDS::EFormat::DXT1)
            FlipDxt1Block(pBlock);
        else if (eFormat == CEktDDS::EFormat::DXT3)
            FlipDxt3Block(pBlock);
        else
            FlipDxt5Block(pBlock);
    }
}
} // namespace

std::uint32_t CEktDDS::UnitBytes(EFormat eFormat)
{
    switch (eFormat)
    {
        case EFormat::DXT1:
            return 8;
        case EFormat::DXT3:
        case EFormat::DXT5:
            return 16;
        case EFormat::LUMINANCE:
            return 1;
        case EFormat::LUMINANCE_ALPHA:
            return 2;
        case EFormat::BGR:
            return 3;
        case EFormat::BGRA:
            return 4;
    }
    return 4;
}

// Halves the longer side, rounding down, until it reaches 1: 256 x 64 gives 9 levels, and a side
// of 5 gives 3 (5, 2, 1).
std::size_t CEktDDS::ChainLevels(std::uint32_t uiWidth, std::uint32_t uiHeight)
{
    std::size_t uiLevels = 1;
    for (std::uint32_t uiSide = std::max(uiWidth, uiHeight); uiSide > 1; uiSide /= 2)
        ++uiLevels;
    return uiLevels;
}

std::uint64_t CEktDDS::LevelBytes(EFormat eFormat, std::uint32_t uiWidth, std::uint32_t uiHeight)
{
    // Sides round up to whole blocks: 5 x 5 in DXT1 takes 2 x 2 blocks of 8 bytes, 32 in all, and
    // 1 x 1 still takes a full block. Widening before the multiplication matters because the
    // largest BGRA level exceeds 32 bits.
    if (IsCompressed(eFormat))
        return ((std::uint64_t(uiWidth) + 3) / 4) * ((std::uint64_t(uiHeight) + 3) / 4) * UnitBytes(eFormat);
    return std::uint64_t(uiWidth) * uiHeight * UnitBytes(eFormat);
}

bool CEktDDS::ReadLayout(const std::uint8_t* pData, std::size_t uiLength, SLayout& sLayout)
{
    // Cleared first, so that each refusal leaves an empty layout rather than one from an earlier
    // call.
    sLayout = SLayout();
    if (pData == nullptr || uiLength < c_uiHeaderBytes || std::memcmp(pData, "DDS ", 4) != 0)
        return false;
    const std::uint32_t uiCaps2 = Get32(pData + 112);
    // A depth of 0 or 1 is still a flat picture and passes even with the depth flag set.
    if ((uiCaps2 & (c_uiCubeMap | c_uiVolume)) != 0 ||
        ((Get32(pData + 8) & c_uiHasDepth) != 0 && Get32(pData + 24) > 1))
        return false;
    const std::uint32_t uiHeight = Get32(pData + 12);
    const std::uint32_t uiWidth = Get32(pData + 16);
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > c_uiMaxSide || uiHeight > c_uiMaxSide)
        return false;
    EFormat eFormat = EFormat::BGRA;
    if (!ReadFormat(pData, eFormat))
        return false;
    // No more levels than the chain down to 1 x 1 has.
    const auto uiChain = static_cast<std::uint32_t>(ChainLevels(uiWidth, uiHeight));
    const std::uint32_t uiStored = Get32(pData + 28);
    sLayout.m_eFormat = eFormat;
    sLayout.m_uiWidth = uiWidth;
    sLayout.m_uiHeight = uiHeight;
    // A stored count of 1 counts as mipmapped; only 0 does not, although both give one level here.
    sLayout.m_bMipmapped = uiStored != 0;
    // The cap also bounds the loop, whatever the header claims: a count of 20 on a 256 x 256
    // picture becomes 9.
    const std::uint32_t uiLevels = uiStored == 0 ? 1 : std::min(uiStored, uiChain);

    std::size_t uiAt = c_uiHeaderBytes;
    std::uint32_t uiLevelWidth = uiWidth;
    std::uint32_t uiLevelHeight = uiHeight;
    for (std::uint32_t i = 0; i < uiLevels; ++i)
    {
        const std::uint64_t uiBytes = LevelBytes(eFormat, uiLevelWidth, uiLevelHeight);
        // uiAt never exceeds uiLength, as the header and every earlier level fitted, so the
        // subtraction cannot wrap. Adding uiBytes to uiAt instead could.
        if (uiBytes > uiLength - uiAt)
        {
            sLayout = SLayout();
            return false;
        }
        SLevel sLevel;
        sLevel.m_uiOffset = uiAt;
        sLevel.m_uiBytes = static_cast<std::size_t>(uiBytes);
        sLevel.m_uiWidth = uiLevelWidth;
        sLevel.m_uiHeight = uiLevelHeight;
        sLayout.m_vLevels.push_back(sLevel);
        // Levels lie back to back without padding. An 8 x 8 DXT1 picture with four levels has
        // sizes 32, 8, 8 and 8 at offsets 128, 160, 168 and 176, so it needs 184 bytes.
        uiAt += sLevel.m_uiBytes;
        // The shorter side stays at 1 while the longer goes on halving: 8 x 2, 4 x 1, 2 x 1, 1 x
        // 1.
        uiLevelWidth = std::max<std::uint32_t>(1, uiLevelWidth / 2);
        uiLevelHeight = std::max<std::uint32_t>(1, uiLevelHeight / 2);
    }
    return true;
}

void CEktDDS::FlipLevel(std::uint8_t* pLevel, EFormat eFormat, std::uint32_t uiWidth, std::uint32_t uiHeight)
{
    if (!IsCompressed(eFormat))
    {
        const std::size_t uiRow = std::size_t(uiWidth) * UnitBytes(eFormat);
        // With an odd height the middle row is already in place: a height of 5 swaps rows 0 and 4,
        // then 1 and 3.
        for (std::uint32_t y = 0; y < uiHeight / 2; ++y)
            std::swap_ranges(pLevel + y * uiRow, pLevel + (y + 1) * uiRow,
                             pLevel + (uiHeight - 1 - y) * uiRow);
        return;
    }
    // Block rows are stored with every block of the row, a partial last one included.
    const std::size_t uiBlocks = (std::size_t(uiWidth) + 3) / 4;
    const std::size_t uiRow = uiBlocks * UnitBytes(eFormat);
    // Rounds down, unlike the width, so only block rows with all four pixel rows take part.
    const std::uint32_t uiRows = uiHeight / 4;
    for (std::uint32_t j = 0; j < uiRows / 2; ++j)
    {
        std::uint8_t* pTop = pLevel + j * uiRow;
        std::uint8_t* pBottom = pLevel + (uiRows - 1 - j) * uiRow;
        // Swapping block rows alone would leave the four pixel rows inside each block in their old
        // order, so both halves of the flip are needed.
        FlipBlocks(pTop, uiBlocks, eFormat);
        FlipBlocks(pBottom, uiBlocks, eFormat);
        std::swap_ranges(pTop, pTop + uiRow, pBottom);
    }
    // The middle block row has no partner but must still be flipped inside: a height of 12 swaps
    // block rows 0 and 2 and flips row 1 where it is.
    if (uiRows % 2 == 1)
        FlipBlocks(pLevel + (uiRows / 2) * uiRow, uiBlocks, eFormat);
}

std::uint32_t CEktDDS::LoadFromFile(const std::string& strPath, unsigned int eMinFilter,
                                    unsigned int eMagFilter, std::uint16_t& uiWidth, std::uint16_t& uiHeight,
                                    bool bFlip)
{
    // Set before the first return, so a file that cannot be read reports a size of 0.
    uiWidth = 0;
    uiHeight = 0;
    std::string strBytes;
    std::string strReason;
    if (strPath.empty() || !OrlReadRegularFile(strPath, OrlImageFile::c_nMaxFileBytes, strBytes, strReason) ||
        strBytes.empty())
        return 0;
    // The flip rearranges strBytes, a local copy, so the file itself is not changed.
    return LoadFromData(reinterpret_cast<std::uint8_t*>(strBytes.data()), strBytes.size(), eMinFilter,
                        eMagFilter, uiWidth, uiHeight, bFlip);
}
