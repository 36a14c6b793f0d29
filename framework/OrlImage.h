#pragma once
// OrlImage: an image held in memory, 8 bits a channel, row after row without padding: the pixel in
// column c and row r starts at byte (r · width + c) · depth. An image with no pixels answers null for
// its data.
//
// Images read from files (LoadFromFile) always have four channels in blue, green, red, alpha order and
// keep the lowest row of the picture first, the layout that texture uploads take as it is.
//
// Scratch images (GetTempImage) are shared by every user of one size and belong to the GUI thread.

#include "framework/UninitialisedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

class OrlImage
{
public:
    // The largest width or height accepted, and the most channels.
    static constexpr std::uint32_t c_uiMaxSide = 1u << 15;
    static constexpr std::uint32_t c_uiMaxDepth = 4;

    OrlImage() = default;

    // Makes a width × height image of depth channels, every byte 0. A zero or too large size or depth
    // leaves the image empty and answers false.
    bool Create(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiDepth);
    // Back to an empty image.
    void Clear();
    // True when the image holds pixels.
    bool IsValid() const { return !m_vPixels.empty() && m_uiDepth > 0; }

    // Reads a picture file through OrlImageFile (the formats the program offers, the format found from
    // the content, else from the name) into four channels, blue, green, red, alpha, lowest row first.
    // Standard bitmaps keep their alpha only when they are transparent (else 255); 16-bit, 32-bit and
    // float pixels are scaled to 0..255 and clamped. The image is cleared first, so a failed read leaves
    // it empty: false, with a warning that names the file and the reason, for a missing, unreadable,
    // unknown or oversized file and for a side above c_uiMaxSide. The flag has no effect.
    bool LoadFromFile(const std::string& strPath, bool bFlag = false);
    // The same read without the warning, for callers that report the failure in their own words: the
    // reason (which does not name the file) goes to strReason.
    bool LoadFromFileQuietly(const std::string& strPath, std::string& strReason);

    // Reads TGA data of uiLength bytes from memory: uncompressed or run-length true colour (types 2
    // and 10, 24 or 32 bits) and grey (types 3 and 11, 8 bits, stored as three equal channels), either
    // orientation, turned to left to right and lowest row first like files read through LoadFromFile.
    // Colour maps, other types and depths, sizes of 0 or less and data that ends before the pixels do
    // are refused: false, the image empty. Run-length packets that run past the last pixel are cut there.
    bool LoadTGA(const void* pData, std::size_t uiLength);

    // Resamples the pixels to the new size through the application service (OrlSysApp::ResizeImageData),
    // keeping the channel count. False, the image unchanged, when it has no pixels, the size is out of
    // range or the service gives no result.
    bool Resize(int nWidth, int nHeight);

    // The scratch image of that size, made (every byte 0) on the first request and the same image
    // for every later one: what its previous user left stays in it. Null for a size Create refuses, and
    // away from the GUI thread. Scratch images live until the program ends.
    static OrlImage* GetTempImage(int nWidth, int nHeight, int nDepth);

    // The file-dialog filters of the image formats, in the host's two notations.
    static const std::string& GetFilenameFilters();
    static const std::string& GetQtFilenameFilters();

    std::uint32_t GetWidth() const { return m_uiWidth; }
    std::uint32_t GetHeight() const { return m_uiHeight; }
    // Channels, which is also the bytes a pixel: 4 for RGBA.
    std::uint32_t GetDepth() const { return m_uiDepth; }
    // The pixel bytes; null when the image holds none.
    const std::uint8_t* GetRawData() const { return m_vPixels.empty() ? nullptr : m_vPixels.data(); }
    std::uint8_t* GetRawData() { return m_vPixels.empty() ? nullptr : m_vPixels.data(); }

private:
    // Sizes the pixels for a picture whose every byte the caller writes (contents undefined); false,
    // the image empty, for sizes Create refuses.
    bool Allocate(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiDepth);

    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    std::uint32_t m_uiDepth = 0;
    std::vector<std::uint8_t, SUninitialisedAllocator<std::uint8_t>> m_vPixels;
};
