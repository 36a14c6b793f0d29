#pragma once
// The one reader of picture files, for OrlImage, the texture preparation and the export: only regular
// files of at most c_nMaxFileBytes, only the formats the program offers (IsReadFormat), the format from
// the contents (else from the name), and the size from the header before any pixel is decoded: a
// picture of more than c_uiMaxPixels is refused. FreeImage reads only the header where it can do so
// without the pixels; DDS, GIF and Radiance headers are read here, and OpenEXR files go through the
// OpenEXR library itself. Files are outside input: every refusal answers null with the reason.

#include <FreeImage.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace OrlImageFile
{
// The most pixels a picture may have (8192 x 8192; slices of a volume count as well): a header asking
// for more is refused before its pixels are decoded.
constexpr std::uint64_t c_uiMaxPixels = std::uint64_t(1) << 26;
// The largest picture file that is read at all.
constexpr long long c_nMaxFileBytes = 1LL << 30;

// What a picture's header says.
struct SHeader
{
    FREE_IMAGE_FORMAT m_eFormat = FIF_UNKNOWN;
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    // Slices of a volume picture; 1 for every flat one.
    std::uint32_t m_uiDepth = 1;
};

// Whether the format is one the program reads: BMP, DDS, OpenEXR, GIF, Radiance HDR, JPEG, PNG, Targa
// and TIFF, the formats of its file dialogs, and icons (whose mask gives their alpha).
bool IsReadFormat(FREE_IMAGE_FORMAT eFormat);

// The format that the file name's extension names (FIF_UNKNOWN for none). Safe on any thread: the
// library's own look-up splits its extension lists with strtok, whose state all threads share, so
// every look-up of the program goes through this one, one at a time.
FREE_IMAGE_FORMAT FormatFromFilename(const std::string& strPath);

// The picture's format and size from its header alone; false with the reason (which does not name the
// file) when it is no regular file, too large a file, of no format the program reads, damaged or
// beyond the pixel budget.
bool ReadHeader(const std::string& strPath, SHeader& sHeader, std::string& strReason);

// The decoded picture in its own pixel type (standard bitmaps as 32 bits a pixel), or null with the
// reason as for ReadHeader; the caller unloads it. JPEG files are decoded accurately and turned upright
// by their orientation mark; icons get their alpha from their mask.
FIBITMAP* OpenBitmap(const std::string& strPath, std::string& strReason);
// A JPEG picture held in memory (a document's embedded thumbnail), decoded as OpenBitmap decodes a file:
// its header checked against the pixel budget before any pixel, accurately, upright, as 32 bits a pixel.
// Null with the reason when the bytes are no JPEG, damaged or too large; the caller unloads it.
FIBITMAP* OpenJpegFromMemory(const std::string& strBytes, std::string& strReason);
// The decoded picture as three-channel 32-bit float RGB, or null when there is no memory; the caller
// unloads it. Float pictures keep their whole range (the picture library's own conversion clamps them to
// 0..1); other pictures go through the library's conversion.
FIBITMAP* ToRgbFloats(FIBITMAP* pSource);

// The picture decoded (OpenBitmap) and turned into three-channel 32-bit float RGB (ToRgbFloats), or null
// with the reason when it cannot be read or converted or has no pixel; bDisplayEncoded tells whether its
// channels are display-encoded (any file but Radiance and OpenEXR, by the lower-case extension). The
// caller unloads it.
FIBITMAP* OpenRgbFloats(const std::string& strPath, bool& bDisplayEncoded, std::string& strReason);

// The file name's extension after the last '.' (not one of a folder), in lower case; empty without one.
std::string LowerExtension(const std::string& strPath);

// A colour channel of a loaded picture clamped to 0..65000 (not-a-number to 0) and, for a display-encoded
// picture (any but Radiance and OpenEXR files), turned from sRGB to linear.
inline float ConditionChannel(float c, bool bDisplayEncoded)
{
    c = c > 0.0f ? (c < 65000.0f ? c : 65000.0f) : 0.0f;
    if (!bDisplayEncoded)
        return c;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
} // namespace OrlImageFile
