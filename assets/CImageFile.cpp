// Catmull-Rom resampling of OrlImage pictures through FreeImage.

#include "assets/CImageFile.h"

#include "framework/OrlImage.h"

#include <FreeImage.h>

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

} // namespace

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
