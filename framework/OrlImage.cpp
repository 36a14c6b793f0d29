/*
 * Manages the pixel storage of an image and fills it with zeros, resampled data or the converted
 * content of a picture file. File reading runs from LoadFromFile through LoadFromFileQuietly,
 * which opens a FreeImage bitmap, reserves the pixels with Allocate and converts them row by row
 * on several threads. Create and the file reader get their size limits from Allocate, while Resize
 * tests the same side limit itself. The bitmap belongs to the reader once opened, so each way out
 * after that has to unload it.
 */
#include "framework/OrlImage.h"

#include "framework/OrlConsole.h"
#include "framework/OrlImageFile.h"
#include "framework/OrlSysApp.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <tuple>

// Allocate leaves the bytes undefined, so the fill is what makes them 0.
bool OrlImage::Create(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiDepth)
{
    if (!Allocate(uiWidth, uiHeight, uiDepth))
        return false;
    std::fill(m_vPixels.begin(), m_vPixels.end(), std::uint8_t(0));
    return true;
}

// The old pixels are gone even when the new size is refused. The size fields are set last, so an
// exception from the allocation leaves an empty image with sizes of 0.
bool OrlImage::Allocate(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiDepth)
{
    Clear();
    if (uiWidth == 0 || uiHeight == 0 || uiDepth == 0 || uiWidth > c_uiMaxSide || uiHeight > c_uiMaxSide ||
        uiDepth > c_uiMaxDepth)
        return false;
    // The first factor is widened so that the product is computed as size_t: the largest image,
    // 32768 · 32768 · 4, is 4,294,967,296 bytes, which would wrap to 0 in 32 bits.
    m_vPixels.resize(std::size_t(uiWidth) * uiHeight * uiDepth);
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    m_uiDepth = uiDepth;
    return true;
}

void OrlImage::Clear()
{
    // Clearing a vector keeps its capacity; the shrink asks for the memory back.
    m_vPixels.clear();
    m_vPixels.shrink_to_fit();
    m_uiWidth = m_uiHeight = m_uiDepth = 0;
}

// The signs are tested before the casts, since a negative int would turn into a huge unsigned
// number. The old pixels and sizes stay in place until the service has delivered, because it reads
// from them.
bool OrlImage::Resize(int nWidth, int nHeight)
{
    if (!IsValid() || nWidth <= 0 || nHeight <= 0 || std::uint32_t(nWidth) > c_uiMaxSide ||
        std::uint32_t(nHeight) > c_uiMaxSide || OrlSysApp::m_pOrlSysApp == nullptr)
        return false;
    // The service hands over an array of its own making, freed with delete[].
    const std::unique_ptr<unsigned char[]> pResized(OrlSysApp::m_pOrlSysApp->ResizeImageData(
        static_cast<int>(m_uiWidth), static_cast<int>(m_uiHeight), static_cast<int>(m_uiDepth),
        m_vPixels.data(), nWidth, nHeight));
    if (!pResized)
        return false;
    m_vPixels.assign(pResized.get(), pResized.get() + std::size_t(nWidth) * std::size_t(nHeight) * m_uiDepth);
    m_uiWidth = static_cast<std::uint32_t>(nWidth);
    m_uiHeight = static_cast<std::uint32_t>(nHeight);
    return true;
}

OrlImage* OrlImage::GetTempImage(int nWidth, int nHeight, int nDepth)
{
    // The images are shared without locks: only the GUI thread may hand them out.
    const QCoreApplication* pApplication = QCoreApplication::instance();
    // Without an application object there is no GUI thread to compare with, so the request is let
    // through.
    ORL_SOFT_CHECK(pApplication == nullptr || QThread::currentThread() == pApplication->thread(),
                   return nullptr);
    if (nWidth <= 0 || nHeight <= 0 || nDepth <= 0)
        return nullptr;
    static std::map<std::tuple<int, int, int>, std::unique_ptr<OrlImage>> s_mapImages;
    // The lookup inserts an empty slot for a new size. When Create refuses, as for a width of
    // 40000, the slot is erased again; pImage then refers to nothing, so the function returns at
    // once.
    std::unique_ptr<OrlImage>& pImage = s_mapImages[std::make_tuple(nWidth, nHeight, nDepth)];
    if (!pImage)
    {
        auto pNew = std::make_unique<OrlImage>();
        if (!pNew->Create(static_cast<std::uint32_t>(nWidth), static_cast<std::uint32_t>(nHeight),
                          static_cast<std::uint32_t>(nDepth)))
        {
            s_mapImages.erase(std::make_tuple(nWidth, nHeight, nDepth));
            return nullptr;
        }
        pImage = std::move(pNew);
    }
    return pImage.get();
}

namespace
{
// A channel value on the 0..255 scale as a byte: at or above 255 (or not a number) 255, above 0
// truncated, anything else 0.
std::uint8_t ToByte(float fValue)
{
    // Written as a negation so that NaN, which fails every comparison, ends here too. Converting
    // NaN or a number beyond a byte's range is undefined in C++.
    if (!(fValue < 255.0f))
        return 255;
    if (fValue > 0.0f)
        return static_cast<std::uint8_t>(fValue);
    return 0;
}

// Channels in red, green, blue order and not yet clamped; LoadFromFileQuietly swaps them and
// clamps through ToByte.
struct SPixel
{
    float r, g, b, a;
};

// The pixel in column x of a scan line of a bitmap that is not a standard bitmap, on the 0..255 scale.
SPixel ReadPixel(FREE_IMAGE_TYPE eType, const BYTE* pLine, unsigned int x)
{
    // The index x counts whole pixels of the type the line is cast to. Single-channel types repeat
    // their value in three channels with alpha 255. A 16-bit 32768 gives about 127.5, stored as
    // 127; negative values of signed types end as 0.
    switch (eType)
    {
        case FIT_UINT16:
        {
            const float f = reinterpret_cast<const std::uint16_t*>(pLine)[x] / 65535.0f * 255.0f;
            return {f, f, f, 255.0f};
        }
        case FIT_INT16:
        {
            const float f = reinterpret_cast<const std::int16_t*>(pLine)[x] / 32767.0f * 255.0f;
            return {f, f, f, 255.0f};
        }
        case FIT_UINT32:
        {
            // The largest value, 4294967295, rounds to 4294967296 as a float, so it still gives
            // exactly 255.
            const float f = static_cast<float>(reinterpret_cast<const std::uint32_t*>(pLine)[x]) *
                            (1.0f / 4294967296.0f) * 255.0f;
            return {f, f, f, 255.0f};
        }
        case FIT_INT32:
        {
            const float f = static_cast<float>(reinterpret_cast<const std::int32_t*>(pLine)[x]) *
                            (1.0f / 2147483648.0f) * 255.0f;
            return {f, f, f, 255.0f};
        }
        case FIT_FLOAT:
        {
            const float f = reinterpret_cast<const float*>(pLine)[x] * 255.0f;
            return {f, f, f, 255.0f};
        }
        case FIT_RGB16:
        {
            const FIRGB16& s = reinterpret_cast<const FIRGB16*>(pLine)[x];
            return {s.red / 65535.0f * 255.0f, s.green / 65535.0f * 255.0f, s.blue / 65535.0f * 255.0f,
                    255.0f};
        }
        case FIT_RGBA16:
        {
            const FIRGBA16& s = reinterpret_cast<const FIRGBA16*>(pLine)[x];
            return {s.red / 65535.0f * 255.0f, s.green / 65535.0f * 255.0f, s.blue / 65535.0f * 255.0f,
                    s.alpha / 65535.0f * 255.0f};
        }
        case FIT_RGBF:
        {
            // Float channels take 1.0 as full brightness: 2.0 becomes 510 here and is cut to 255
            // later, without tone mapping.
            const FIRGBF& s = reinterpret_cast<const FIRGBF*>(pLine)[x];
            return {s.red * 255.0f, s.green * 255.0f, s.blue * 255.0f, 255.0f};
        }
        case FIT_RGBAF:
        {
            const FIRGBAF& s = reinterpret_cast<const FIRGBAF*>(pLine)[x];
            return {s.red * 255.0f, s.green * 255.0f, s.blue * 255.0f, s.alpha * 255.0f};
        }
        // Types without a case, such as FIT_DOUBLE, come out opaque black instead of failing the
        // read.
        default:
            return {0.0f, 0.0f, 0.0f, 255.0f};
    }
}
} // namespace

bool OrlImage::LoadFromFile(const std::string& strPath, bool /*bFlag*/)
{
    std::string strReason;
    if (LoadFromFileQuietly(strPath, strReason))
        return true;
    // An empty path fails without a warning.
    if (!strPath.empty())
        OrlWarning("The picture \"%s\" is not read: %s.\n", strPath.c_str(), strReason.c_str());
    return false;
}

bool OrlImage::LoadFromFileQuietly(const std::string& strPath, std::string& strReason)
{
    Clear();
    FIBITMAP* pBitmap = OrlImageFile::OpenBitmap(strPath, strReason);
    if (pBitmap == nullptr)
        return false;
    FREE_IMAGE_TYPE eType = FreeImage_GetImageType(pBitmap);
    if (eType == FIT_BITMAP)
    {
        // The conversion makes a new bitmap and leaves the source alone, so the source is unloaded
        // whether or not it succeeded. Palettes and low bit depths become four bytes a pixel,
        // which the loop below relies on.
        FIBITMAP* p32 = FreeImage_ConvertTo32Bits(pBitmap);
        FreeImage_Unload(pBitmap);
        pBitmap = p32;
        if (pBitmap == nullptr)
        {
            strReason = "its pixels cannot be converted";
            return false;
        }
    }
    const unsigned int uiWidth = FreeImage_GetWidth(pBitmap);
    const unsigned int uiHeight = FreeImage_GetHeight(pBitmap);
    if (!Allocate(uiWidth, uiHeight, 4))
    {
        FreeImage_Unload(pBitmap);
        strReason = "its size is beyond what an image holds";
        return false;
    }
    // Asked once, before the loop, so that every row uses the same answer.
    const bool bTransparent = eType == FIT_BITMAP && FreeImage_IsTransparent(pBitmap);
    std::uint8_t* pOut = m_vPixels.data();
#pragma omp parallel for schedule(static)
    // Each row writes its own range of bytes and the vector is not resized meanwhile, so the
    // threads need no lock.
    for (int y = 0; y < static_cast<int>(uiHeight); ++y)
    {
        // FreeImage counts scan lines from the bottom, so copying them in order gives the lowest
        // row first without a flip.
        const BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        std::uint8_t* pRow = pOut + std::size_t(y) * uiWidth * 4;
        for (unsigned int x = 0; x < uiWidth; ++x)
        {
            std::uint8_t* pDst = pRow + std::size_t(x) * 4;
            if (eType == FIT_BITMAP)
            {
                const BYTE* pSrc = pLine + std::size_t(x) * 4;
                // The FI_RGBA constants follow FreeImage's byte order on the platform, while the
                // destination order is fixed.
                pDst[0] = pSrc[FI_RGBA_BLUE];
                pDst[1] = pSrc[FI_RGBA_GREEN];
                pDst[2] = pSrc[FI_RGBA_RED];
                pDst[3] = bTransparent ? pSrc[FI_RGBA_ALPHA] : 255;
                continue;
            }
            const SPixel sPixel = ReadPixel(eType, pLine, x);
            pDst[0] = ToByte(sPixel.b);
            pDst[1] = ToByte(sPixel.g);
            pDst[2] = ToByte(sPixel.r);
            pDst[3] = ToByte(sPixel.a);
        }
    }
    FreeImage_Unload(pBitmap);
    return true;
}

// Labels and patterns alternate between single bars, and a double bar ends the list. A format
// added here must also be added to GetQtFilenameFilters.
const std::string& OrlImage::GetFilenameFilters()
{
    static const std::string c_strFilters =
        "Images|*.bmp;*.exr;*.gif;*.hdr;*.jpg;*.jpeg;*.png;*.tga;*.tif;*.tiff|Bitmap (*.bmp)|*.bmp|Direct "
        "Draw "
        "Surface (*.dds)|*.dds|OpenEXR (*.exr)|*.exr|Compuserve GIF (*.gif)|*.gif|Radiance RGBE "
        "(*.hdr)|*.hdr|JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|Targa (*.tga)|*.tga|TIFF "
        "(*.tif,*.tiff)|*.tif;*.tiff|All (*.*)|*.*||";
    return c_strFilters;
}

// Here double semicolons separate the entries and spaces the patterns inside the parentheses.
const std::string& OrlImage::GetQtFilenameFilters()
{
    static const std::string c_strFilters =
        "Images (*.bmp *.exr *.gif *.hdr *.jpg *.jpeg *.png *.tga *.tif *.tiff);;Bitmap (*.bmp);;Direct Draw "
        "Surface (*.dds);;OpenEXR (*.exr);;Compuserve GIF (*.gif);;Radiance RGBE (*.hdr);;JPEG (*.jpg "
        "*.jpeg);;PNG (*.png);;Targa (*.tga);;TIFF (*.tif *.tiff);;All (*.*);;";
    return c_strFilters;
}
