// The asset library's readers of outside files: pictures (texture preparation and image data) and raw
// XML geometry files as mesh levels.

#include "fuzz/FuzzTargets.h"

#include "assets/CAssets.h"
#include "assets/CTextureStreamer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The first byte of an input picks the file name's extension, which decides the format when the
// contents do not.
const char* const c_aszExtensions[] = {".png", ".jpg", ".tga", ".bmp", ".exr", ".dds",
                                       ".tif", ".psd", ".hdr", ".ico", ".gif", ".webp"};
constexpr std::size_t c_nExtensions = sizeof(c_aszExtensions) / sizeof(c_aszExtensions[0]);

// The cast there and back rejects fractions. Clearing the lowest set bit leaves zero only when a
// single bit was set: 256 & 255 is 0, but 96 & 95 is 64. Zero would pass that bit test, so it is
// refused on its own.
bool IsPowerOfTwo(float f)
{
    const auto n = static_cast<std::uint64_t>(f);
    return static_cast<float>(n) == f && n != 0 && (n & (n - 1)) == 0;
}
} // namespace

// The remainder lets every byte value name an extension: 14 wraps to index 2, ".tga".
const char* FuzzTextureImageExtension(std::uint8_t uiSelector)
{
    return c_aszExtensions[uiSelector % c_nExtensions];
}

void FuzzTextureImage(const std::uint8_t* pData, std::size_t nSize)
{
    // The selector byte must exist before it is read; a one-byte input goes on as an empty
    // picture.
    if (nSize < 1)
        return;
    const std::string strPath =
        FuzzInputFile(std::string("picture") + FuzzTextureImageExtension(pData[0]), pData + 1, nSize - 1);

    STextureLoad sRequest;
    // The selector byte is reused for each choice. With 130 (0x82) the top bit is set, so normal
    // and gloss are prepared from a ".gif" name (130 % 12 = 10) with second channel 4.
    sRequest.m_eTextures = (pData[0] & 0x80) != 0 ? GL_TEXTURES_NORMAL_GLOSS : GL_TEXTURES_COLOR_OPACITY;
    sRequest.m_strFilename = strPath;
    // Both maps name the same file, which is what lets the two failure flags be compared below.
    sRequest.m_strFilename2 = strPath;
    sRequest.m_nChannel2 = pData[0] % 6;
    sRequest.m_nMaxResolution = 256;
    CTextureStreamer::ActualLoad(sRequest);
    // No branch on failure comes first, so a picture that could not be read must still leave a
    // complete level chain of valid sides.
    FuzzCheck(sRequest.m_vPixels.size() ==
                  STextureLoad::LevelChainWords(static_cast<std::uint64_t>(sRequest.m_fTextureWidth),
                                                static_cast<std::uint64_t>(sRequest.m_fTextureHeight)),
              "a prepared texture holds every level");
    FuzzCheck(sRequest.m_bLoaded, "a prepared texture is marked loaded");
    FuzzCheck(sRequest.m_bFailed == sRequest.m_bFailed2, "one file reads the same for both maps");
    FuzzCheck(IsPowerOfTwo(sRequest.m_fTextureWidth) && IsPowerOfTwo(sRequest.m_fTextureHeight) &&
                  sRequest.m_fTextureWidth <= 256.0f && sRequest.m_fTextureHeight <= 256.0f,
              "texture sides are powers of two within the limit");
    FuzzCheck(sRequest.m_fMin <= sRequest.m_fMax && sRequest.m_fMax <= 1.0f, "alpha statistics in range");

    std::vector<float> vData;
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    const bool bRead = LoadImageIntoData(vData, uiWidth, uiHeight, strPath, pData[0] % 5, 0.0f, nullptr);
    // The rule runs one way: image data may refuse a picture that the texture accepts, but not the
    // reverse.
    FuzzCheck(!bRead || !sRequest.m_bFailed, "image data reads only what the texture reads");
    // Widening before the multiplication keeps large sides from wrapping in 32 bits.
    FuzzCheck(vData.size() == static_cast<std::size_t>(uiWidth) * uiHeight, "the grid matches its sizes");
    for (float f : vData)
        FuzzCheck(f >= 0.0f && f <= 1.0f, "grid values within 0..1");
}

void FuzzRawMesh(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strPath = FuzzInputFile("raw.xml", pData, nSize);
    for (const char* szFilter : {"", "#Trunk"})
    {
        // A fresh level for each name keeps vertices of the first load from vouching for indices
        // of the second.
        SMeshInfo::SLod sLod;
        sLod.m_strFilename = strPath + szFilter;
        CAssets::LoadRawFile(nullptr, sLod);
        const std::size_t uiVertices = sLod.m_vVertices.size();
        // An empty level passes, so a file that yields no geometry is no failure here.
        FuzzCheck(sLod.m_vTriangles.size() % 3 == 0 && sLod.m_vQuads.size() % 4 == 0, "whole faces only");
        for (const std::vector<int>* pIndices : {&sLod.m_vTriangles, &sLod.m_vQuads})
            for (int nIndex : *pIndices)
                FuzzCheck(nIndex >= 0 && static_cast<std::size_t>(nIndex) < uiVertices,
                          "indices name vertices");
    }
}
