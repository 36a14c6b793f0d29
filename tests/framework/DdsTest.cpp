// The DDS reader's part without GL: the header and the levels it finds, and the vertical flip.
#include "framework/CEktDDS.h"

#include "tests/support/framework/DdsBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;
using dvtest::SDdsHeader;

// Passes the whole string, header included, so offsets in the layout count from the start of the
// file.
bool Layout(const std::string& strFile, CEktDDS::SLayout& sLayout)
{
    return CEktDDS::ReadLayout(reinterpret_cast<const std::uint8_t*>(strFile.data()), strFile.size(),
                               sLayout);
}

// A level of nBlocks blocks whose bytes all differ.
Bytes Blocks(std::size_t uiBlocks, std::size_t uiBlockBytes)
{
    // 13 is odd, so i * 13 + 1 takes 256 different values modulo 256 before it repeats. The bytes
    // are therefore distinct up to 256 of them; the largest level built here, 6 x 12 in DXT3, has
    // 96.
    Bytes vBytes(uiBlocks * uiBlockBytes);
    for (std::size_t i = 0; i < vBytes.size(); ++i)
        vBytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
    return vBytes;
}
} // namespace

TEST(DdsLayoutTest, FindsEveryStoredLevel)
{
    // DXT5, 256 x 256, nine levels: the last two of one block each.
    std::size_t uiBytes = 0;
    // Rounding up with (s + 3) / 4 gives sides 2 and 1 a whole block each. The loop ends because 1
    // / 2 is 0, after nine passes and 87408 bytes.
    for (std::uint32_t s = 256; s >= 1; s /= 2)
        uiBytes += std::size_t((s + 3) / 4) * ((s + 3) / 4) * 16;
    CEktDDS::SLayout sLayout;
    ASSERT_TRUE(Layout(dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT5", 256, 256, 9), uiBytes), sLayout));
    EXPECT_EQ(sLayout.m_eFormat, CEktDDS::EFormat::DXT5);
    EXPECT_TRUE(sLayout.m_bMipmapped);
    ASSERT_EQ(sLayout.m_vLevels.size(), 9u);
    // The levels start after the 4 magic bytes and the 124 bytes of header.
    EXPECT_EQ(sLayout.m_vLevels[0].m_uiOffset, 128u);
    // 64 x 64 blocks of 16 bytes.
    EXPECT_EQ(sLayout.m_vLevels[0].m_uiBytes, 65536u);
    EXPECT_EQ(sLayout.m_vLevels[7].m_uiWidth, 2u);
    EXPECT_EQ(sLayout.m_vLevels[7].m_uiBytes, 16u);
    EXPECT_EQ(sLayout.m_vLevels[8].m_uiBytes, 16u);
    // The last level ends exactly where the file does, so the offsets leave no gap and no overlap
    // across the nine levels.
    EXPECT_EQ(sLayout.m_vLevels[8].m_uiOffset + 16, 128 + uiBytes);
}

TEST(DdsLayoutTest, ReadsTheFormatFromTheHeader)
{
    // Built from the uncompressed header by replacing its flags, bit count and masks: a single
    // 8-bit channel in the first mask, the others empty.
    SDdsHeader sGrey = SDdsHeader::Plain(false, 4, 4, 0);
    sGrey.m_uiFormatFlags = 0x20000;
    sGrey.m_uiBits = 8;
    sGrey.m_auiMasks[0] = 0xFF;
    sGrey.m_auiMasks[1] = sGrey.m_auiMasks[2] = 0;
    // The same grey in the low byte with alpha in the high byte, which makes two bytes a pixel.
    SDdsHeader sGreyAlpha = sGrey;
    sGreyAlpha.m_uiFormatFlags = 0x20001;
    sGreyAlpha.m_uiBits = 16;
    sGreyAlpha.m_auiMasks[3] = 0xFF00;
    // The sizes are for one 4 x 4 level: one block of 8 or 16 bytes, or 16 pixels of 3, 4, 1 or 2
    // bytes. Three formats share the size 16, so the format is compared as well as the size. The
    // mip count of 0 must still give one level.
    const struct
    {
        SDdsHeader m_sHeader;
        CEktDDS::EFormat m_eFormat;
        std::size_t m_uiLevelBytes;
    } aCases[] = {
        {SDdsHeader::Compressed("DXT1", 4, 4, 0), CEktDDS::EFormat::DXT1, 8},
        {SDdsHeader::Compressed("DXT3", 4, 4, 0), CEktDDS::EFormat::DXT3, 16},
        {SDdsHeader::Compressed("DXT5", 4, 4, 0), CEktDDS::EFormat::DXT5, 16},
        {SDdsHeader::Plain(false, 4, 4, 0), CEktDDS::EFormat::BGR, 48},
        {SDdsHeader::Plain(true, 4, 4, 0), CEktDDS::EFormat::BGRA, 64},
        {sGrey, CEktDDS::EFormat::LUMINANCE, 16},
        {sGreyAlpha, CEktDDS::EFormat::LUMINANCE_ALPHA, 32},
    };
    for (const auto& c : aCases)
    {
        CEktDDS::SLayout sLayout;
        ASSERT_TRUE(Layout(dvtest::DdsFileBytes(c.m_sHeader, c.m_uiLevelBytes), sLayout)) << int(c.m_eFormat);
        EXPECT_EQ(sLayout.m_eFormat, c.m_eFormat);
        // Fatal, because the next line reads the first level.
        ASSERT_EQ(sLayout.m_vLevels.size(), 1u);
        EXPECT_EQ(sLayout.m_vLevels[0].m_uiBytes, c.m_uiLevelBytes);
        EXPECT_FALSE(sLayout.m_bMipmapped);
    }
}

TEST(DdsLayoutTest, CapsTheLevelCountAtTheChainTheSizeAllows)
{
    // 16 x 4 has five levels (16 x 4 ... 1 x 1); the header claims 40.
    CEktDDS::SLayout sLayout;
    // The sides halve down to 1 separately: 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1. That takes 4, 2,
    // 1, 1 and 1 blocks, 72 bytes in all, so the file is complete for five levels and has nothing
    // for a sixth.
    ASSERT_TRUE(Layout(
        dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 16, 4, 40), 4 * 8 + 2 * 8 + 8 + 8 + 8), sLayout));
    ASSERT_EQ(sLayout.m_vLevels.size(), 5u);
    EXPECT_EQ(sLayout.m_vLevels[4].m_uiWidth, 1u);
    EXPECT_EQ(sLayout.m_vLevels[4].m_uiHeight, 1u);
}

TEST(DdsLayoutTest, RefusesWhatItCannotUploadAsStoredAndDataShortOfItsLevels)
{
    // The changed headers below start from one that is otherwise readable, and their files hold
    // enough bytes for a plain 4 x 4 level. The refusal must therefore come from the changed field
    // and not from short data.
    SDdsHeader sCube = SDdsHeader::Compressed("DXT1", 4, 4, 0);
    sCube.m_uiCaps2 = 0x200 | 0xFC00;
    SDdsHeader sVolume = SDdsHeader::Compressed("DXT1", 4, 4, 0);
    sVolume.m_uiCaps2 = 0x200000;
    SDdsHeader sNoAlphaIn32Bits = SDdsHeader::Plain(false, 4, 4, 0);
    sNoAlphaIn32Bits.m_uiBits = 32;
    SDdsHeader sRedFirst = SDdsHeader::Plain(true, 4, 4, 0);
    // Exchanges the first and third colour masks; the pixel size stays at four bytes, so only the
    // channel order is different.
    std::swap(sRedFirst.m_auiMasks[0], sRedFirst.m_auiMasks[2]);
    std::string strBadMagic = dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 4, 4, 0), 8);
    strBadMagic[3] = 'X';
    // The short files miss by a single byte: 127 of 128 header bytes, 31 of 32 bytes for an 8 x 8
    // DXT1 level, and 111 of the 112 that four DXT5 levels need. The width 65536 is the first that
    // the loader's 16-bit size outputs cannot hold; it would become 0 there.
    const struct
    {
        const char* m_szCase;
        std::string m_strFile;
    } aCases[] = {
        {"no bytes", std::string()},
        {"a short header", dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 4, 4, 0), 0).substr(0, 127)},
        {"another magic", strBadMagic},
        {"a cube map", dvtest::DdsFileBytes(sCube, 8 * 6)},
        {"a volume", dvtest::DdsFileBytes(sVolume, 8 * 4)},
        {"another FourCC", dvtest::DdsFileBytes(SDdsHeader::Compressed("ATI2", 4, 4, 0), 16)},
        {"a size of 0 x 0", dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 0, 0, 0), 8)},
        {"a width of 0", dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 0, 4, 0), 8)},
        {"a width beyond 16 bits", dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 65536, 4, 0), 8)},
        {"a level one byte short", dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 8, 8, 0), 31)},
        {"the last level one byte short",
         dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT5", 8, 8, 4), 64 + 16 + 16 + 15)},
        // 65535^2 pixels of four bytes: beyond 32 bits, where a narrower size would wrap to a small one.
        {"a huge level", dvtest::DdsFileBytes(SDdsHeader::Plain(true, 65535, 65535, 0), 1024)},
        {"32 bits without alpha", dvtest::DdsFileBytes(sNoAlphaIn32Bits, 64)},
        {"red first", dvtest::DdsFileBytes(sRedFirst, 64)},
    };
    for (const auto& c : aCases)
    {
        CEktDDS::SLayout sLayout;
        EXPECT_FALSE(Layout(c.m_strFile, sLayout)) << c.m_szCase;
        // A refusal must also leave no levels behind, including those that were found before the
        // one that did not fit.
        EXPECT_TRUE(sLayout.m_vLevels.empty()) << c.m_szCase;
    }
    CEktDDS::SLayout sLayout;
    // The length claims more than a full header, so only a check of the pointer itself can refuse
    // this call.
    EXPECT_FALSE(CEktDDS::ReadLayout(nullptr, 1000, sLayout));
}

TEST(DdsFlipTest, ADxt1LevelOfThreeBlockRowsSwapsRowsZeroAndTwoAndFlipsEveryBlock)
{
    // 8 x 12: three rows of two blocks.
    const Bytes vStored = Blocks(6, 8);
    Bytes vLevel = vStored;
    CEktDDS::FlipLevel(vLevel.data(), CEktDDS::EFormat::DXT1, 8, 12);
    // Builds the expected block from the stored one. The first four bytes are the two end colours,
    // which serve the whole block and stay; the last four hold one index byte for each pixel row,
    // so reversing them turns the block upside down.
    const auto Flipped = [&](std::size_t uiBlock)
    {
        const std::uint8_t* p = vStored.data() + uiBlock * 8;
        return Bytes{p[0], p[1], p[2], p[3], p[7], p[6], p[5], p[4]};
    };
    // Entry i names the stored block expected at place i. The middle row keeps its place, but its
    // blocks 2 and 3 must still be flipped inside.
    const std::size_t auiFrom[6] = {4, 5, 2, 3, 0, 1};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Bytes(vLevel.begin() + i * 8, vLevel.begin() + (i + 1) * 8), Flipped(auiFrom[i])) << i;
}

TEST(DdsFlipTest, BlocksReverseTheirAlphaAndColourRows)
{
    // DXT3: four alpha words (rows 0..3), then a colour block with index bytes 12..15.
    Bytes vDxt3 = {0x10, 0x11, 0x20, 0x21, 0x30, 0x31, 0x40, 0x41, 1, 2, 3, 4, 0xA, 0xB, 0xC, 0xD};
    // Each alpha row is two bytes, and it moves as a pair: 0x10, 0x11 goes to the end without its
    // bytes being swapped.
    CEktDDS::FlipLevel(vDxt3.data(), CEktDDS::EFormat::DXT3, 4, 4);
    EXPECT_EQ(vDxt3, (Bytes{0x40, 0x41, 0x30, 0x31, 0x20, 0x21, 0x10, 0x11, 1, 2, 3, 4, 0xD, 0xC, 0xB, 0xA}));

    // DXT5: alpha rows of 12 bits, 0x123 (row 0), 0x456, 0x789, 0xABC, little-endian after the end points.
    const std::uint64_t uiRows = 0x123ull | 0x456ull << 12 | 0x789ull << 24 | 0xABCull << 36;
    Bytes vDxt5 = {200, 100};
    // Writes the 48 bits lowest byte first. Rows 0x123 and 0x456 become 0x23, 0x61, 0x45, so the
    // middle byte belongs to both rows and reversing whole bytes would not flip them.
    for (int i = 0; i < 6; ++i)
        vDxt5.push_back(static_cast<std::uint8_t>(uiRows >> (8 * i)));
    vDxt5.insert(vDxt5.end(), {1, 2, 3, 4, 0xA, 0xB, 0xC, 0xD});
    CEktDDS::FlipLevel(vDxt5.data(), CEktDDS::EFormat::DXT5, 4, 4);
    std::uint64_t uiFlipped = 0;
    for (int i = 0; i < 6; ++i)
        uiFlipped |= std::uint64_t(vDxt5[2 + i]) << (8 * i);
    EXPECT_EQ(uiFlipped, 0xABCull | 0x789ull << 12 | 0x456ull << 24 | 0x123ull << 36);
    // The end points must keep their order, because in DXT5 the comparison of the first with the
    // second selects how the alpha values in between are formed.
    EXPECT_EQ(vDxt5[0], 200);
    EXPECT_EQ(vDxt5[1], 100);
    EXPECT_EQ(Bytes(vDxt5.begin() + 8, vDxt5.end()), (Bytes{1, 2, 3, 4, 0xD, 0xC, 0xB, 0xA}));
}

TEST(DdsFlipTest, FlippingTwiceRestoresEveryLevelAndSmallLevelsStay)
{
    // The sizes cover two, three and five rows of blocks, odd pixel heights with a middle row, and
    // widths that are not a multiple of four.
    const struct
    {
        CEktDDS::EFormat m_eFormat;
        std::uint32_t m_uiWidth;
        std::uint32_t m_uiHeight;
    } aCases[] = {
        {CEktDDS::EFormat::DXT1, 16, 8}, {CEktDDS::EFormat::DXT3, 6, 12},
        {CEktDDS::EFormat::DXT5, 4, 20}, {CEktDDS::EFormat::BGR, 5, 3},
        {CEktDDS::EFormat::BGRA, 2, 7},  {CEktDDS::EFormat::LUMINANCE_ALPHA, 3, 2},
    };
    for (const auto& c : aCases)
    {
        const Bytes vStored = Blocks(CEktDDS::LevelBytes(c.m_eFormat, c.m_uiWidth, c.m_uiHeight), 1);
        Bytes vLevel = vStored;
        CEktDDS::FlipLevel(vLevel.data(), c.m_eFormat, c.m_uiWidth, c.m_uiHeight);
        // Without this check a flip that did nothing would pass the comparison after the second
        // flip.
        EXPECT_NE(vLevel, vStored);
        CEktDDS::FlipLevel(vLevel.data(), c.m_eFormat, c.m_uiWidth, c.m_uiHeight);
        EXPECT_EQ(vLevel, vStored);
    }
    // Levels lower than a block have no rows of blocks to move.
    for (const std::uint32_t uiSide : {1u, 2u})
    {
        const Bytes vStored = Blocks(1, 16);
        Bytes vLevel = vStored;
        CEktDDS::FlipLevel(vLevel.data(), CEktDDS::EFormat::DXT5, uiSide, uiSide);
        EXPECT_EQ(vLevel, vStored);
    }
    // Uncompressed rows swap whole: 1 x 2 grey.
    Bytes vGrey = {1, 2};
    CEktDDS::FlipLevel(vGrey.data(), CEktDDS::EFormat::LUMINANCE, 1, 2);
    EXPECT_EQ(vGrey, (Bytes{2, 1}));
}

TEST(DdsFlipTest, RowsOfBlocksIncludeTheirPartialLastBlock)
{
    // 6 x 8: two rows of two blocks each (the second block half used); the rows swap whole.
    const Bytes vStored = Blocks(4, 8);
    Bytes vLevel = vStored;
    CEktDDS::FlipLevel(vLevel.data(), CEktDDS::EFormat::DXT1, 6, 8);
    // Block 0 now comes from block 2 and block 1 from block 3, at 8 bytes a block: bytes 0 and 8
    // come from 16 and 24.
    EXPECT_EQ(vLevel[0], vStored[16]);
    EXPECT_EQ(vLevel[8], vStored[24]);
    // The index bytes are reversed as well: the first of block 0 is the last of stored block 2, 16
    // + 7 = 23, and the last of block 3 is the first of stored block 1, 8 + 4 = 12.
    EXPECT_EQ(vLevel[4], vStored[23]);
    EXPECT_EQ(vLevel[31], vStored[12]);
}
