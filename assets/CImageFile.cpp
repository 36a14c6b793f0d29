// Catmull-Rom resampling of OrlImage pictures through FreeImage.

#include "assets/CImageFile.h"

#include "framework/OrlImage.h"

#include <FreeImage.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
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
        // An allocation failure is turned into false here, so that Resample still gets to unload
        // the bitmap.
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
    // Row by row, because a bitmap's rows are reached by scan line while the image's are packed.
    // Resample fills the source with the same row numbering, so the picture comes back the same
    // way up.
    for (unsigned int y = 0; y < uiHeight; ++y)
        std::memcpy(pOut + y * uiRow, FreeImage_GetScanLine(pBitmap, static_cast<int>(y)), uiRow);
    return true;
}

} // namespace

bool ImageFile::Resample(const OrlImage& cSource, unsigned int uiWidth, unsigned int uiHeight,
                         OrlImage& cResult)
{
    if (cSource.GetRawData() == nullptr || cSource.GetDepth() != 4 || uiWidth == 0 || uiHeight == 0 ||
        uiWidth > OrlImage::c_uiMaxSide || uiHeight > OrlImage::c_uiMaxSide)
        return false;
    // With equal sizes the pixels are copied exactly, without a pass through the filter.
    if (uiWidth == cSource.GetWidth() && uiHeight == cSource.GetHeight())
    {
        cResult = cSource;
        return true;
    }
    FIBITMAP* pSource =
        FreeImage_Allocate(static_cast<int>(cSource.GetWidth()), static_cast<int>(cSource.GetHeight()), 32);
    if (pSource == nullptr)
        return false;
    const size_t uiRow = static_cast<size_t>(cSource.GetWidth()) * 4;
    for (unsigned int y = 0; y < cSource.GetHeight(); ++y)
        std::memcpy(FreeImage_GetScanLine(pSource, static_cast<int>(y)), cSource.GetRawData() + y * uiRow,
                    uiRow);
    FIBITMAP* pScaled =
        FreeImage_Rescale(pSource, static_cast<int>(uiWidth), static_cast<int>(uiHeight), FILTER_CATMULLROM);
    // The source is no longer needed whether or not the scaling worked, so unloading it before the
    // test covers both ways out.
    FreeImage_Unload(pSource);
    if (pScaled == nullptr)
        return false;
    // Filled separately and moved over only on success, so a failed copy leaves cResult as it was.
    OrlImage cScaled;
    const bool bCopied = CopyFromBitmap(pScaled, cScaled);
    FreeImage_Unload(pScaled);
    if (bCopied)
        cResult = std::move(cScaled);
    return bCopied;
}
