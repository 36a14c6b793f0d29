#pragma once
// The program's bitmap-font file (".fnt"), read and written without OpenGL: a 16-byte header (the magic
// number 6666, the image width W and height H in pixels, the font size S in pixels), 256 glyph records of
// 24 bytes for the character codes 0 to 255, then the glyph image, W x H coverage bytes, W bytes a row,
// the first row stored at texture coordinate v = 0. Everything is little-endian.
//
// OrlTextureText builds its texture and display lists from what ReadFontFile gives; scripts/make_font.cpp
// writes the program's font through WriteFontFile. Plain data, no state: any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SFontGlyph
{
    // The glyph's box in the image: rows top and bottom, columns left and right.
    std::uint32_t m_uiTop = 0;
    std::uint32_t m_uiLeft = 0;
    std::uint32_t m_uiBottom = 0;
    std::uint32_t m_uiRight = 0;
    // Non-zero when the character has a glyph.
    std::int32_t m_nValid = 0;
    // How far the pen moves after the glyph, as a fraction of the font size.
    float m_fAdvance = 0.0f;
};

struct SFontFile
{
    static constexpr std::uint32_t c_uiMagic = 6666;
    static constexpr std::size_t c_nHeaderBytes = 16;
    static constexpr std::size_t c_nGlyphBytes = 24;
    // Where the image starts: after the header and the 256 glyph records.
    static constexpr std::size_t c_nImageOffset = c_nHeaderBytes + 256 * c_nGlyphBytes;

    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    std::uint32_t m_uiSize = 0;
    std::array<SFontGlyph, 256> m_asGlyphs{};
    // W x H coverage bytes.
    std::vector<std::uint8_t> m_vImage;
};

// Reads a whole font file from memory. False, with the reason in strReason, for a magic number other than
// 6666, data that ends before the header, a glyph record or the W x H image bytes (the product taken in
// 64 bits), a width, height or size of 0 (the image would be empty, the glyph scale divides by S), and an
// advance that is not a finite number of pixels (it would move every later glyph to nowhere). Bytes after
// the image are ignored. sFont is complete on success and unspecified on failure.
bool ReadFontFile(const std::uint8_t* pData, std::size_t nLength, SFontFile& sFont, std::string& strReason);

// The file's bytes; the image must hold W x H bytes.
std::vector<std::uint8_t> WriteFontFile(const SFontFile& sFont);
