#pragma once
// Reading picture files through FreeImage, for the texture streamer and for image data: the format
// from the contents (else from the name), a header check against the size limit before any pixel is
// decoded, and conversion into an OrlImage of four bytes a pixel (blue, green, red, alpha; rows in the
// file library's order, bottom row first) with Catmull-Rom resampling. Files are outside input: an
// unknown, unreadable, empty or oversized picture answers null or false and leaves the image empty.
// Only the asset library's own sources include this header.

#include <FreeImage.h>

#include <cstdint>
#include <string>

class OrlImage;

namespace ImageFile
{
// The most pixels a picture may have (8192 x 8192): a header asking for more is refused before its
// pixels are decoded.
constexpr std::uint64_t c_uiMaxPixels = std::uint64_t(1) << 26;

// The decoded picture in its own pixel type (8-bit pictures as 32 bits a pixel), or null. Icons keep
// their transparency mask as alpha; JPEG files are decoded accurately and turned upright by their
// orientation mark.
FIBITMAP* OpenBitmap(const std::string& strPath);
// Pictures of any pixel type are converted to 8 bits a channel; pictures without transparency get
// alpha 255.
bool Load(const std::string& strPath, OrlImage& cImage);
// Resamples a four-channel image to the size with a Catmull-Rom filter; false, the image unchanged, for
// an empty image, a zero or oversized target or a failed resampling.
bool Resize(OrlImage& cImage, unsigned int uiWidth, unsigned int uiHeight);
} // namespace ImageFile
