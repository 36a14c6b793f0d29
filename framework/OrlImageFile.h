#pragma once
// Opening picture files through FreeImage for OrlImage and for the readers that need a picture's own
// pixel type: the format from the contents (else from the name), a header check against the size limit
// before any pixel is decoded, OpenEXR files through the OpenEXR library. Files are outside input: an
// unknown, unreadable, empty or oversized picture answers null.

#include <FreeImage.h>

#include <cstdint>
#include <string>

namespace OrlImageFile
{
// The most pixels a picture may have (8192 x 8192): a header asking for more is refused before its
// pixels are decoded.
constexpr std::uint64_t c_uiMaxPixels = std::uint64_t(1) << 26;

// The decoded picture in its own pixel type (standard bitmaps as 32 bits a pixel), or null; the caller
// unloads it. Icons keep their transparency mask as alpha; JPEG files are decoded accurately and turned
// upright by their orientation mark.
FIBITMAP* OpenBitmap(const std::string& strPath);
} // namespace OrlImageFile
