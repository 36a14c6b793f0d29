/*
 * Checks the font file format in both directions: WriteFontFile turns a small hand-made font into
 * bytes, and ReadFontFile must give the same fields back or refuse damaged bytes with a fitting
 * reason. The refusal cases start from the bytes of a valid font and spoil them through SetU32,
 * SetF32 or a resize, so the rest of the file stays valid. AdvanceOffset finds the float that the
 * last cases replace.
 */
#include "framework/OrlFontFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A small font: a 4 x 3 image with distinct bytes, glyphs for 'A' and 'B'.
SFontFile SmallFont()
{
    SFontFile sFont;
    sFont.m_uiWidth = 4;
    sFont.m_uiHeight = 3;
    sFont.m_uiSize = 32;
    // The bytes run 1, 21, 41 up to 221, all below 256, so none wraps and a shifted or swapped
    // image byte shows up in the comparison.
    for (std::uint8_t i = 0; i < 12; ++i)
        sFont.m_vImage.push_back(static_cast<std::uint8_t>(i * 20 + 1));
    sFont.m_asGlyphs['A'] = {0, 0, 3, 2, 1, 0.5f};
    // The negative valid value shows that the field keeps its sign through the file.
    sFont.m_asGlyphs['B'] = {1, 2, 2, 4, -7, 0.25f};
    return sFont;
}

// Stores the low byte first, as the file does, whatever the machine's own order: 6667 becomes
// 0x0B, 0x1A, 0, 0. The four bytes must already exist, since the vector is not grown.
void SetU32(std::vector<std::uint8_t>& vBytes, std::size_t nOffset, std::uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        vBytes[nOffset + i] = static_cast<std::uint8_t>(uiValue >> (8 * i));
}

// Copies the bit pattern instead of converting the value, so NaN and infinity reach the file
// unchanged.
void SetF32(std::vector<std::uint8_t>& vBytes, std::size_t nOffset, float fValue)
{
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    SetU32(vBytes, nOffset, uiBits);
}

// The advance is the last four of a record's 24 bytes. For 'A', code 65, that is 16 + 65 * 24 + 20
// = 1596.
std::size_t AdvanceOffset(int nCode)
{
    return SFontFile::c_nHeaderBytes + std::size_t(nCode) * SFontFile::c_nGlyphBytes + 20;
}
} // namespace

TEST(FontFile, AWrittenFontReadsBackFieldForField)
{
    const SFontFile sWritten = SmallFont();
    const std::vector<std::uint8_t> vBytes = WriteFontFile(sWritten);
    // A 16-byte header and 256 records of 24 bytes make 6160; the 4 x 3 image adds one byte a
    // pixel.
    ASSERT_EQ(vBytes.size(), 6160u + 12u);
    // The layout: little-endian magic, sizes, then the records in code order.
    EXPECT_EQ(vBytes[0], 6666 & 0xFF);
    EXPECT_EQ(vBytes[1], 6666 >> 8);
    EXPECT_EQ(vBytes[4], 4);
    EXPECT_EQ(vBytes[16 + 'A' * 24 + 8], 3);     // bottom
    EXPECT_EQ(vBytes[16 + 'B' * 24 + 16], 0xF9); // valid -7
    EXPECT_EQ(vBytes[6160], 1);

    SFontFile sRead;
    std::string strReason;
    ASSERT_TRUE(ReadFontFile(vBytes.data(), vBytes.size(), sRead, strReason)) << strReason;
    EXPECT_EQ(sRead.m_uiWidth, 4u);
    EXPECT_EQ(sRead.m_uiHeight, 3u);
    EXPECT_EQ(sRead.m_uiSize, 32u);
    EXPECT_EQ(sRead.m_vImage, sWritten.m_vImage);
    for (int c = 0; c < 256; ++c)
    {
        const SFontGlyph& a = sWritten.m_asGlyphs[c];
        const SFontGlyph& b = sRead.m_asGlyphs[c];
        EXPECT_EQ(a.m_uiTop, b.m_uiTop) << c;
        EXPECT_EQ(a.m_uiLeft, b.m_uiLeft) << c;
        EXPECT_EQ(a.m_uiBottom, b.m_uiBottom) << c;
        EXPECT_EQ(a.m_uiRight, b.m_uiRight) << c;
        EXPECT_EQ(a.m_nValid, b.m_nValid) << c;
        EXPECT_EQ(a.m_fAdvance, b.m_fAdvance) << c;
    }

    // Bytes after the image are no part of the font.
    std::vector<std::uint8_t> vLonger = vBytes;
    vLonger.insert(vLonger.end(), 100, 0xAB);
    ASSERT_TRUE(ReadFontFile(vLonger.data(), vLonger.size(), sRead, strReason)) << strReason;
    EXPECT_EQ(sRead.m_vImage, sWritten.m_vImage);
}

TEST(FontFile, BrokenFilesAreRefusedWithTheirReason)
{
    // Each case spoils the small font's bytes one way; the reason names what is wrong.
    struct SCase
    {
        const char* m_szWhat;
        std::function<void(std::vector<std::uint8_t>&)> m_fnSpoil;
        const char* m_szReason;
    };
    // In the last case 3.0e38 is still a finite float, but 32 times it, at this font's size, is
    // past the largest float of about 3.4e38.
    const SCase asCases[] = {
        {"empty", [](std::vector<std::uint8_t>& v) { v.clear(); }, "too few"},
        {"three bytes", [](std::vector<std::uint8_t>& v) { v.resize(3); }, "too few"},
        {"another magic number", [](std::vector<std::uint8_t>& v) { SetU32(v, 0, 6667); }, "not 6666"},
        {"ends inside the header", [](std::vector<std::uint8_t>& v) { v.resize(10); }, "glyph table"},
        {"ends inside the glyph table", [](std::vector<std::uint8_t>& v) { v.resize(6159); }, "glyph table"},
        {"one image byte short", [](std::vector<std::uint8_t>& v) { v.pop_back(); }, "needs 12 bytes"},
        {"no image bytes", [](std::vector<std::uint8_t>& v) { v.resize(6160); }, "only 0"},
        {"width 0", [](std::vector<std::uint8_t>& v) { SetU32(v, 4, 0); }, "may be 0"},
        {"height 0", [](std::vector<std::uint8_t>& v) { SetU32(v, 8, 0); }, "may be 0"},
        {"size 0", [](std::vector<std::uint8_t>& v) { SetU32(v, 12, 0); }, "may be 0"},
        // 65,536 x 65,537 is 65,536 in 32 bits, which the 12 image bytes would nearly pass; in 64 bits it
        // is 4,295,032,832.
        {"a product that wraps in 32 bits",
         [](std::vector<std::uint8_t>& v)
         {
             // The resize supplies exactly the 65,536 image bytes that the wrapped product would
             // ask for, so a reader multiplying in 32 bits would accept the file.
             SetU32(v, 4, 65536);
             SetU32(v, 8, 65537);
             v.resize(6160 + 65536);
         },
         "4295032832"},
        {"a size that claims more rows", [](std::vector<std::uint8_t>& v) { SetU32(v, 8, 0xFFFFFFFFu); },
         "needs"},
        {"an advance that is no number",
         [](std::vector<std::uint8_t>& v)
         { SetF32(v, AdvanceOffset('A'), std::numeric_limits<float>::quiet_NaN()); },
         "character 65"},
        {"an infinite advance",
         [](std::vector<std::uint8_t>& v)
         { SetF32(v, AdvanceOffset(255), std::numeric_limits<float>::infinity()); },
         "character 255"},
        {"an advance that overflows in pixels",
         [](std::vector<std::uint8_t>& v) { SetF32(v, AdvanceOffset(0), 3.0e38f); }, "character 0"},
    };
    for (const SCase& sCase : asCases)
    {
        // Fresh bytes for each case keep one case's damage out of the next.
        std::vector<std::uint8_t> vBytes = WriteFontFile(SmallFont());
        sCase.m_fnSpoil(vBytes);
        SFontFile sRead;
        std::string strReason;
        EXPECT_FALSE(ReadFontFile(vBytes.data(), vBytes.size(), sRead, strReason)) << sCase.m_szWhat;
        EXPECT_NE(strReason.find(sCase.m_szReason), std::string::npos) << sCase.m_szWhat << ": " << strReason;
    }
    SFontFile sRead;
    std::string strReason;
    // A null pointer is refused even though the length given with it is not 0.
    EXPECT_FALSE(ReadFontFile(nullptr, 100, sRead, strReason));
}
