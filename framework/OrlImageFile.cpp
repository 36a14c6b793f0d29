#include "framework/OrlImageFile.h"

#include <ImfRgbaFile.h>

#include <cstdint>
#include <exception>
#include <vector>

namespace
{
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
            static_cast<std::uint64_t>(nWidth * nHeight) > OrlImageFile::c_uiMaxPixels)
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

FIBITMAP* OrlImageFile::OpenBitmap(const std::string& strPath)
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
