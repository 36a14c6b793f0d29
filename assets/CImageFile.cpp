// Picture files through FreeImage into OrlImage, and Catmull-Rom resampling.

#include "assets/CImageFile.h"

#include "framework/OrlImage.h"

#include <ImfRgbaFile.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

namespace
{
// Copies a 32-bit picture into the image; false when the sizes are not accepted.
bool CopyFromBitmap(FIBITMAP* pBitmap, OrlImage& cImage)
{
    const unsigned int uiWidth = FreeImage_GetWidth(pBitmap);
    const unsigned int uiHeight = FreeImage_GetHeight(pBitmap);
    try
    {
        if (!cImage.Create(uiWidth, uiHeight, 4))
            return false;
    }
    catch (const std::bad_alloc&)
    {
        cImage.Clear();
        return false;
    }
    std::uint8_t* pOut = cImage.GetRawData();
    const size_t uiRow = static_cast<size_t>(uiWidth) * 4;
    for (unsigned int y = 0; y < uiHeight; ++y)
        std::memcpy(pOut + y * uiRow, FreeImage_GetScanLine(pBitmap, static_cast<int>(y)), uiRow);
    return true;
}

// A picture of another pixel type as 32 bits a pixel (a new bitmap; the source stays), null when it
// cannot be converted.
FIBITMAP* To32Bits(FIBITMAP* pBitmap)
{
    FIBITMAP* pConverted = FreeImage_ConvertTo32Bits(pBitmap);
    if (pConverted != nullptr)
        return pConverted;
    FIBITMAP* pStandard = FreeImage_ConvertToStandardType(pBitmap, TRUE);
    if (pStandard == nullptr)
        return nullptr;
    pConverted = FreeImage_ConvertTo32Bits(pStandard);
    FreeImage_Unload(pStandard);
    return pConverted;
}

// OpenEXR pictures are read by the OpenEXR library itself: it reports a damaged or short file by an
// exception, where the picture library's own stream would read past the end without stopping.
FIBITMAP* LoadExr(const std::string& strPath)
{
    try
    {
        Imf::RgbaInputFile cFile(strPath.c_str());
        const Imath::Box2i cWindow = cFile.dataWindow();
        const std::int64_t nWidth = static_cast<std::int64_t>(cWindow.max.x) - cWindow.min.x + 1;
        const std::int64_t nHeight = static_cast<std::int64_t>(cWindow.max.y) - cWindow.min.y + 1;
        if (nWidth <= 0 || nHeight <= 0 ||
            static_cast<std::uint64_t>(nWidth * nHeight) > ImageFile::c_uiMaxPixels)
            return nullptr;
        std::vector<Imf::Rgba> vPixels(static_cast<std::size_t>(nWidth * nHeight));
        cFile.setFrameBuffer(vPixels.data() - cWindow.min.x -
                                 static_cast<std::int64_t>(cWindow.min.y) * nWidth,
                             1, static_cast<std::size_t>(nWidth));
        cFile.readPixels(cWindow.min.y, cWindow.max.y);
        FIBITMAP* pBitmap =
            FreeImage_AllocateT(FIT_RGBAF, static_cast<int>(nWidth), static_cast<int>(nHeight));
        if (pBitmap == nullptr)
            return nullptr;
        // The file runs top down, the picture library's rows bottom up.
        for (std::int64_t y = 0; y < nHeight; ++y)
        {
            auto* pLine =
                reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(pBitmap, static_cast<int>(nHeight - 1 - y)));
            const Imf::Rgba* pIn = vPixels.data() + y * nWidth;
            for (std::int64_t x = 0; x < nWidth; ++x)
                pLine[x] = FIRGBAF{static_cast<float>(pIn[x].r), static_cast<float>(pIn[x].g),
                                   static_cast<float>(pIn[x].b), static_cast<float>(pIn[x].a)};
        }
        return pBitmap;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
} // namespace

FIBITMAP* ImageFile::OpenBitmap(const std::string& strPath)
{
    if (strPath.empty())
        return nullptr;
    FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileType(strPath.c_str(), 0);
    if (eFormat == FIF_UNKNOWN)
        eFormat = FreeImage_GetFIFFromFilename(strPath.c_str());
    if (eFormat == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(eFormat))
        return nullptr;
    if (eFormat == FIF_EXR)
        return LoadExr(strPath);
    int nFlags = 0;
    if (eFormat == FIF_ICO)
        nFlags = ICO_MAKEALPHA;
    else if (eFormat == FIF_JPEG)
        nFlags = JPEG_ACCURATE | JPEG_EXIFROTATE;
    const auto WithinLimits = [](FIBITMAP* pBitmap)
    {
        const std::uint64_t uiPixels =
            static_cast<std::uint64_t>(FreeImage_GetWidth(pBitmap)) * FreeImage_GetHeight(pBitmap);
        return uiPixels > 0 && uiPixels <= c_uiMaxPixels;
    };
    // The header alone first, where the format can read it without the pixels.
    if (FreeImage_FIFSupportsNoPixels(eFormat))
    {
        FIBITMAP* pHeader = FreeImage_Load(eFormat, strPath.c_str(), nFlags | FIF_LOAD_NOPIXELS);
        if (pHeader == nullptr)
            return nullptr;
        const bool bAccepted = WithinLimits(pHeader);
        FreeImage_Unload(pHeader);
        if (!bAccepted)
            return nullptr;
    }
    FIBITMAP* pBitmap = FreeImage_Load(eFormat, strPath.c_str(), nFlags);
    if (pBitmap == nullptr)
        return nullptr;
    if (!WithinLimits(pBitmap) ||
        (FreeImage_GetImageType(pBitmap) == FIT_BITMAP && !FreeImage_HasPixels(pBitmap)))
    {
        FreeImage_Unload(pBitmap);
        return nullptr;
    }
    if (FreeImage_GetImageType(pBitmap) == FIT_BITMAP && FreeImage_GetBPP(pBitmap) != 32)
    {
        FIBITMAP* pConverted = FreeImage_ConvertTo32Bits(pBitmap);
        FreeImage_Unload(pBitmap);
        pBitmap = pConverted;
    }
    return pBitmap;
}

bool ImageFile::Load(const std::string& strPath, OrlImage& cImage)
{
    cImage.Clear();
    FIBITMAP* pBitmap = OpenBitmap(strPath);
    if (pBitmap == nullptr)
        return false;
    FIBITMAP* p32 = pBitmap;
    if (FreeImage_GetImageType(pBitmap) != FIT_BITMAP)
    {
        p32 = To32Bits(pBitmap);
        FreeImage_Unload(pBitmap);
        if (p32 == nullptr)
            return false;
    }
    const bool bCopied = CopyFromBitmap(p32, cImage);
    FreeImage_Unload(p32);
    return bCopied;
}

bool ImageFile::Resize(OrlImage& cImage, unsigned int uiWidth, unsigned int uiHeight)
{
    if (cImage.GetRawData() == nullptr || cImage.GetDepth() != 4 || uiWidth == 0 || uiHeight == 0 ||
        uiWidth > OrlImage::c_uiMaxSide || uiHeight > OrlImage::c_uiMaxSide)
        return false;
    if (uiWidth == cImage.GetWidth() && uiHeight == cImage.GetHeight())
        return true;
    FIBITMAP* pSource =
        FreeImage_Allocate(static_cast<int>(cImage.GetWidth()), static_cast<int>(cImage.GetHeight()), 32);
    if (pSource == nullptr)
        return false;
    const size_t uiRow = static_cast<size_t>(cImage.GetWidth()) * 4;
    for (unsigned int y = 0; y < cImage.GetHeight(); ++y)
        std::memcpy(FreeImage_GetScanLine(pSource, static_cast<int>(y)), cImage.GetRawData() + y * uiRow,
                    uiRow);
    FIBITMAP* pScaled =
        FreeImage_Rescale(pSource, static_cast<int>(uiWidth), static_cast<int>(uiHeight), FILTER_CATMULLROM);
    FreeImage_Unload(pSource);
    if (pScaled == nullptr)
        return false;
    OrlImage cScaled;
    const bool bCopied = CopyFromBitmap(pScaled, cScaled);
    FreeImage_Unload(pScaled);
    if (bCopied)
        cImage = std::move(cScaled);
    return bCopied;
}
