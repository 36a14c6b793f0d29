/*
 * Converts between the bytes of a font file in memory and an SFontFile. ReadFontFile checks
 * lengths before it reads the fields they cover, and copies the image last; WriteFontFile emits
 * the same fields in the same order without checking them. Both go through the little-endian
 * helpers, so a change to the layout must be made in both functions and in the offsets of
 * SFontFile.
 */
#include "framework/OrlFontFile.h"

#include <cmath>
#include <cstring>

namespace
{
// Little-endian fields, assembled byte by byte so that the host's byte order does not matter.
std::uint32_t ReadU32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, so that the top byte is not shifted into the sign bit
    // of an int.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// The inverse of ReadU32: 6666 is 0x1A0A and becomes the bytes 0A 1A 00 00.
void WriteU32(std::vector<std::uint8_t>& vBytes, std::uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        vBytes.push_back(static_cast<std::uint8_t>(uiValue >> (8 * i)));
}

// Copies the bit pattern instead of converting the number: 0x3F800000 gives 1.0f, where a cast
// would give about a billion.
float ToFloat(std::uint32_t uiBits)
{
    float fValue = 0.0f;
    std::memcpy(&fValue, &uiBits, sizeof(fValue));
    return fValue;
}

std::uint32_t ToBits(float fValue)
{
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    return uiBits;
}
} // namespace

bool ReadFontFile(const std::uint8_t* pData, std::size_t nLength, SFontFile& sFont, std::string& strReason)
{
    // Only the magic number's four bytes are required at first, so that a short file of another
    // kind is reported as no font file and not as a truncated one.
    if (pData == nullptr || nLength < 4)
    {
        strReason = "it holds " + std::to_string(nLength) + " bytes, too few for a font file";
        return false;
    }
    const std::uint32_t uiMagic = ReadU32(pData);
    if (uiMagic != SFontFile::c_uiMagic)
    {
        strReason =
            "it is no font file (it starts with the number " + std::to_string(uiMagic) + ", not 6666)";
        return false;
    }
    // From here on every header and glyph read is in range: the last record starts at 16 + 255 *
    // 24 = 6136 and ends at 6160, the image offset.
    if (nLength < SFontFile::c_nImageOffset)
    {
        strReason = "it ends at byte " + std::to_string(nLength) +
                    ", before the end of its glyph table at byte " +
                    std::to_string(SFontFile::c_nImageOffset);
        return false;
    }
    sFont.m_uiWidth = ReadU32(pData + 4);
    sFont.m_uiHeight = ReadU32(pData + 8);
    sFont.m_uiSize = ReadU32(pData + 12);
    if (sFont.m_uiWidth == 0 || sFont.m_uiHeight == 0 || sFont.m_uiSize == 0)
    {
        strReason = "its image is " + std::to_string(sFont.m_uiWidth) + " x " +
                    std::to_string(sFont.m_uiHeight) + " pixels with a font size of " +
                    std::to_string(sFont.m_uiSize) + ": none of them may be 0";
        return false;
    }
    for (std::size_t c = 0; c < sFont.m_asGlyphs.size(); ++c)
    {
        const std::uint8_t* p = pData + SFontFile::c_nHeaderBytes + c * SFontFile::c_nGlyphBytes;
        SFontGlyph& sGlyph = sFont.m_asGlyphs[c];
        sGlyph.m_uiTop = ReadU32(p);
        sGlyph.m_uiLeft = ReadU32(p + 4);
        sGlyph.m_uiBottom = ReadU32(p + 8);
        sGlyph.m_uiRight = ReadU32(p + 12);
        sGlyph.m_nValid = static_cast<std::int32_t>(ReadU32(p + 16));
        sGlyph.m_fAdvance = ToFloat(ReadU32(p + 20));
        // The product is tested, not the advance alone: an advance of 1e38 is finite, but times a
        // size of 12 it overflows to infinity. Characters without a glyph are tested too.
        if (!std::isfinite(sGlyph.m_fAdvance * static_cast<float>(sFont.m_uiSize)))
        {
            strReason = "the advance of character " + std::to_string(c) + " is not a finite number of pixels";
            return false;
        }
    }
    // In 32 bits, 65536 x 65536 would wrap to 0 and pass the test below. The product of two 32-bit
    // numbers always fits in 64.
    const std::uint64_t uiImageBytes = std::uint64_t{sFont.m_uiWidth} * sFont.m_uiHeight;
    // Cannot wrap below zero, as nLength was checked against the image offset above.
    const std::uint64_t uiPresent = nLength - SFontFile::c_nImageOffset;
    if (uiImageBytes > uiPresent)
    {
        strReason = "its image of " + std::to_string(sFont.m_uiWidth) + " x " +
                    std::to_string(sFont.m_uiHeight) + " pixels needs " + std::to_string(uiImageBytes) +
                    " bytes, but only " + std::to_string(uiPresent) + " follow the glyph table";
        return false;
    }
    const std::uint8_t* pImage = pData + SFontFile::c_nImageOffset;
    sFont.m_vImage.assign(pImage, pImage + static_cast<std::size_t>(uiImageBytes));
    return true;
}

std::vector<std::uint8_t> WriteFontFile(const SFontFile& sFont)
{
    std::vector<std::uint8_t> vBytes;
    vBytes.reserve(SFontFile::c_nImageOffset + sFont.m_vImage.size());
    WriteU32(vBytes, SFontFile::c_uiMagic);
    WriteU32(vBytes, sFont.m_uiWidth);
    WriteU32(vBytes, sFont.m_uiHeight);
    WriteU32(vBytes, sFont.m_uiSize);
    for (const SFontGlyph& sGlyph : sFont.m_asGlyphs)
    {
        WriteU32(vBytes, sGlyph.m_uiTop);
        WriteU32(vBytes, sGlyph.m_uiLeft);
        WriteU32(vBytes, sGlyph.m_uiBottom);
        WriteU32(vBytes, sGlyph.m_uiRight);
        // A negative value keeps its bit pattern, which ReadFontFile casts back.
        WriteU32(vBytes, static_cast<std::uint32_t>(sGlyph.m_nValid));
        WriteU32(vBytes, ToBits(sGlyph.m_fAdvance));
    }
    vBytes.insert(vBytes.end(), sFont.m_vImage.begin(), sFont.m_vImage.end());
    return vBytes;
}
