// Images as grids of values for roughness assets, masks and the height data of materials: channel
// choice, reduction and smoothing, the roughness adjustments, the read-back of a material's height
// texture, and the sRGB conversion of material colours.

#include "assets/CAssetImageCache.h"
#include "assets/CAssets.h"
#include "assets/CImageFile.h"

#include "framework/OrlConsole.h"
#include "framework/OrlImage.h"
#include "platform/file/OrlReadFile.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace
{
// The value of one BGRA pixel by the channel table.
float ChannelValue(const std::uint8_t* p, int nChannel)
{
    // Bytes lie in the order blue, green, red, alpha, so channel 1 is red at p[2] and 4 is alpha.
    // Any other number, 0 included, gives the mean of the three colours: the bytes 0, 51, 255 give
    // (1.0 + 0.2 + 0.0) / 3 = 0.4.
    switch (nChannel)
    {
        case 1:
            return static_cast<float>(p[2]) / 255.0f;
        case 2:
            return static_cast<float>(p[1]) / 255.0f;
        case 3:
            return static_cast<float>(p[0]) / 255.0f;
        case 4:
            return static_cast<float>(p[3]) / 255.0f;
        default:
            return (static_cast<float>(p[2]) / 255.0f + static_cast<float>(p[1]) / 255.0f +
                    static_cast<float>(p[0]) / 255.0f) /
                   3.0f;
    }
}

// The reduced side of a picture about to be smoothed: never below 32, an even number otherwise.
unsigned int ReducedSide(unsigned int uiSide, float fScale)
{
    // A side of 75 at scale 0.9 gives 67.5, cut to 67 and then 66. A side of 33 gives 28 and is
    // raised to 32.
    auto uiReduced = static_cast<unsigned int>(static_cast<float>(uiSide) * fScale);
    uiReduced &= ~1u;
    return std::max(32u, uiReduced);
}

// Sizes the grid for the picture; false, the grid empty, when there is no memory for it.
bool AllocateGrid(std::vector<float>& vData, unsigned int uiWidth, unsigned int uiHeight)
{
    try
    {
        // One factor is widened before the multiplication, so a large picture's count does not
        // wrap in 32 bits.
        vData.resize(static_cast<size_t>(uiWidth) * uiHeight);
    }
    catch (const std::bad_alloc&)
    {
        vData.clear();
        return false;
    }
    return true;
}

// Stores a grid in a record's shared image; an empty grid leaves no image and zero sizes.
template <typename TRecord>
void StoreGrid(TRecord& sRecord, std::vector<float>& vData, unsigned int uiWidth, unsigned int uiHeight)
{
    // The emptiness of the grid is the sign of a failed load, so a record never keeps sizes
    // without values.
    if (vData.empty())
    {
        sRecord.m_pImage.reset();
        sRecord.m_nImageWidth = 0;
        sRecord.m_nImageHeight = 0;
        return;
    }
    // The values move into a new shared vector, leaving vData spent. Whoever still holds the
    // former image goes on reading the old values undisturbed.
    sRecord.m_pImage = std::make_shared<std::vector<float>>(std::move(vData));
    sRecord.m_nImageWidth = static_cast<int>(uiWidth);
    sRecord.m_nImageHeight = static_cast<int>(uiHeight);
}

// One warning for a picture asset whose file gave no values: the system's words when the file cannot be
// opened, else the picture reader's reason. An asset without a file stays quiet.
void WarnPictureNotLoaded(const char* szKind, const std::string& strPath, std::string strReason)
{
    if (strPath.empty())
        return;
    std::string strOpen;
    long long nSize = 0;
    // The file is opened only to learn the reason. If it opens, the fault lies in its contents and
    // the reader's words stand; if not, the system's words replace them.
    const int nFile = OrlOpenRegularFile(strPath, strOpen, nSize);
    if (nFile >= 0)
        OrlCloseFile(nFile);
    else
        strReason = strOpen;
    OrlWarning("%s image [%s] cannot be loaded: %s; the asset has no values.\n", szKind, strPath.c_str(),
               strReason.c_str());
}

constexpr const char* c_szNoPicture = "it holds no picture of at least 2 x 2 pixels that can be read";

// The values of a picture decoded from a file, by the channel: reduced first and then smoothed when
// fSmooth is above 0. The decoded picture is only read.
bool FilePictureIntoData(std::vector<float>& vData, unsigned int& uiWidth, unsigned int& uiHeight,
                         const OrlImage& cDecoded, int nChannel, float fSmooth)
{
    const bool bSmooth = fSmooth > 0.0f;
    const OrlImage* pPicture = &cDecoded;
    OrlImage cReduced;
    if (bSmooth)
    {
        const unsigned int uiShort = std::min(cDecoded.GetWidth(), cDecoded.GetHeight());
        // Stronger smoothing works on a smaller picture, but the short side is kept from falling
        // below 32. At 1024 x 256 and fSmooth 5 the scale is 0.5, giving 512 x 128; at fSmooth 9
        // the limit 32 / 256 = 0.125 takes over, giving 128 x 32. A short side under 32 is
        // enlarged instead.
        const float fScale = std::max(1.0f - 0.1f * fSmooth, 32.0f / static_cast<float>(uiShort));
        const unsigned int uiReducedWidth = ReducedSide(cDecoded.GetWidth(), fScale);
        const unsigned int uiReducedHeight = ReducedSide(cDecoded.GetHeight(), fScale);
        // When the size stays the same, the decoded picture is read directly without a copy.
        // cReduced is declared outside this block because pPicture may point to it until the end.
        if (uiReducedWidth != cDecoded.GetWidth() || uiReducedHeight != cDecoded.GetHeight())
        {
            if (!ImageFile::Resample(cDecoded, uiReducedWidth, uiReducedHeight, cReduced))
                return false;
            pPicture = &cReduced;
        }
    }
    const unsigned int uiW = pPicture->GetWidth();
    const unsigned int uiH = pPicture->GetHeight();
    // The loop below steps four bytes per pixel, so any other depth must be turned away here.
    if (uiW < 2 || uiH < 2 || pPicture->GetDepth() != 4 || pPicture->GetRawData() == nullptr)
        return false;
    if (!AllocateGrid(vData, uiW, uiH))
        return false;
    const std::uint8_t* pPixels = pPicture->GetRawData();
    // The OpenMP loop runs over a signed count, and each pass writes only its own element, so the
    // threads need no lock.
    const auto nCount = static_cast<std::int64_t>(vData.size());
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < nCount; ++i)
        vData[static_cast<size_t>(i)] = ChannelValue(pPixels + 4 * i, nChannel);
    uiWidth = uiW;
    uiHeight = uiH;
    // Smoothing runs on the chosen channel's values in place, after the sizes are known.
    if (bSmooth)
        CAssets::SmoothImage(vData, uiW, uiH, fSmooth);
    return true;
}

// Empties the grid and its sizes before a load.
void ReleaseGrid(std::vector<float>& vData, unsigned int& uiWidth, unsigned int& uiHeight)
{
    // clear alone keeps the capacity. The request to shrink comes before the decoding, which needs
    // memory of its own.
    vData.clear();
    vData.shrink_to_fit();
    uiWidth = 0;
    uiHeight = 0;
}
} // namespace

// Fills the grid from the file at strPath or, when pImage is given, from that image. In the second
// case the path and nChannel play no part: the values are the image's alpha. On failure the grid
// is empty and both sizes are 0.
bool LoadImageIntoData(std::vector<float>& vData, unsigned int& uiWidth, unsigned int& uiHeight,
                       const std::string& strPath, int nChannel, float fSmooth, const QImage* pImage,
                       std::string* pReason)
{
    std::string strReason;
    std::string& strWhy = pReason != nullptr ? *pReason : strReason;
    strWhy = c_szNoPicture;
    ReleaseGrid(vData, uiWidth, uiHeight);
    if (pImage == nullptr)
    {
        OrlImage cImage;
        // A caller that passes pReason gets the loader's words and reports them itself, so the
        // quiet loader is used; without pReason the ordinary one is called.
        if (pReason != nullptr ? !cImage.LoadFromFileQuietly(strPath, strWhy) : !cImage.LoadFromFile(strPath))
            return false;
        // The loader had access to the reason, so the general one is put back for a picture that
        // decodes but cannot be used.
        strWhy = c_szNoPicture;
        return FilePictureIntoData(vData, uiWidth, uiHeight, cImage, nChannel, fSmooth);
    }
    const auto uiW = static_cast<unsigned int>(std::max(0, pImage->width()));
    const auto uiH = static_cast<unsigned int>(std::max(0, pImage->height()));
    if (uiW < 2 || uiH < 2)
        return false;
    if (!AllocateGrid(vData, uiW, uiH))
        return false;
    // A 32-bit image is read straight from its rows. Other depths go through pixel(), which looks
    // up palettes and converts, but is slower.
    const bool bTrueColor = pImage->depth() == 32;
    for (unsigned int y = 0; y < uiH; ++y)
    {
        // Each row is fetched by itself, as Qt may pad rows. constScanLine also avoids the deep
        // copy that scanLine makes of shared data.
        const auto* pLine = reinterpret_cast<const QRgb*>(pImage->constScanLine(static_cast<int>(y)));
        for (unsigned int x = 0; x < uiW; ++x)
        {
            const QRgb uiPixel =
                bTrueColor ? pLine[x] : pImage->pixel(static_cast<int>(x), static_cast<int>(y));
            vData[static_cast<size_t>(y) * uiW + x] = static_cast<float>(qAlpha(uiPixel)) / 255.0f;
        }
    }
    uiWidth = uiW;
    uiHeight = uiH;
    if (fSmooth > 0.0f)
        CAssets::SmoothImage(vData, uiW, uiH, fSmooth);
    return true;
}

bool CAssets::LoadPictureAsset(const std::string& strPath, int nChannel, float fSmooth,
                               std::vector<float>& vData, unsigned int& uiWidth, unsigned int& uiHeight,
                               std::string& strReason)
{
    ReleaseGrid(vData, uiWidth, uiHeight);
    CAssetImageCache* pCache = GetImageCache();
    // The pictures of files that no mask or displacement names any longer are let go first.
    ForgetUnusedPictures(&strPath);
    // The shared pointer keeps the picture alive while it is being read, even if the cache lets go
    // of it.
    const std::shared_ptr<const OrlImage> pPicture = pCache->Picture(strPath, strReason);
    if (!pPicture)
        return false;
    strReason = c_szNoPicture;
    return FilePictureIntoData(vData, uiWidth, uiHeight, *pPicture, nChannel, fSmooth);
}

void CAssets::ForgetUnusedPictures(const std::string* pAlsoKeep)
{
    // Without a cache there is nothing to forget, and none is created just for that.
    if (!m_pImageCache)
        return;
    m_pImageCache->KeepOnly(
        [this, pAlsoKeep](const std::string& strPath)
        {
            if (pAlsoKeep != nullptr && *pAlsoKeep == strPath)
                return true;
            // Roughness assets and masks share one cache, so a picture stays as long as a record
            // of either kind names its file. The comparison is by exact path text.
            return std::any_of(m_vRoughness.begin(), m_vRoughness.end(),
                               [&strPath](const SRoughness& s) { return s.m_strFilename == strPath; }) ||
                   std::any_of(m_vMasks.begin(), m_vMasks.end(),
                               [&strPath](const SMask& s) { return s.m_strFilename == strPath; });
        });
}

CAssetImageCache* CAssets::GetImageCache()
{
    // The cache is made at first use. The pointer returned is not the caller's to delete;
    // m_pImageCache owns it.
    if (!m_pImageCache)
        m_pImageCache = std::make_shared<CAssetImageCache>();
    return m_pImageCache.get();
}

const std::string& CAssets::GetImageFilters()
{
    return OrlImage::GetQtFilenameFilters();
}

bool CAssets::LoadRoughness(SRoughness* pRoughness)
{
    if (pRoughness == nullptr)
        return false;
    std::vector<float> vData;
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    std::string strReason;
    const bool bLoaded = LoadPictureAsset(pRoughness->m_strFilename, pRoughness->m_nChannel,
                                          pRoughness->m_fSmooth, vData, uiWidth, uiHeight, strReason);
    if (!bLoaded)
        WarnPictureNotLoaded("Roughness", pRoughness->m_strFilename, strReason);
    // The adjustments change the values before they are stored, so changing a setting means
    // loading the image again.
    if (bLoaded)
        AdjustRoughness(vData, uiWidth, pRoughness->m_fBrightness, pRoughness->m_fContrast,
                        pRoughness->m_bNormalize);
    // This runs after a failed load too. The grid is then empty, and the record loses its former
    // image instead of showing values of another file.
    StoreGrid(*pRoughness, vData, uiWidth, uiHeight);
    return bLoaded;
}

bool CAssets::LoadMask(SMask* pMask)
{
    if (pMask == nullptr)
        return false;
    std::vector<float> vData;
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    std::string strReason;
    // A mask is neither smoothed nor adjusted; it stores the plain channel values.
    const bool bLoaded =
        LoadPictureAsset(pMask->m_strFilename, pMask->m_nChannel, 0.0f, vData, uiWidth, uiHeight, strReason);
    if (!bLoaded)
        WarnPictureNotLoaded("Mask", pMask->m_strFilename, strReason);
    StoreGrid(*pMask, vData, uiWidth, uiHeight);
    return bLoaded;
}

bool CAssets::LoadRoughnessFromTexture(unsigned int uiTexture, void* pMap, SRoughness* pRoughness)
{
    if (pMap == nullptr || pRoughness == nullptr || uiTexture == 0)
        return false;
    const SMaterial::SMap& sMap = *static_cast<const SMaterial::SMap*>(pMap);
    QImage cImage;
    if (!ReadTextureImage(uiTexture, cImage))
        return false;
    // The Height map's settings act on the alpha bytes (stretching only a range above 0.001).
    std::vector<std::uint8_t> vBytes(cImage.constBits(), cImage.constBits() + cImage.sizeInBytes());
    // The settings work on a byte vector, so the pixels are copied out, changed and copied back
    // before the alpha values are read from the image.
    AdjustHeightAlpha(vBytes, static_cast<unsigned int>(cImage.width()), sMap);
    std::copy(vBytes.begin(), vBytes.end(), cImage.bits());

    std::vector<float> vData;
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    // The image is passed in, so the values come from its alpha. The file name goes along without
    // being opened, and smoothing here keeps the texture's size.
    const bool bLoaded = LoadImageIntoData(vData, uiWidth, uiHeight, pRoughness->m_strFilename,
                                           pRoughness->m_nChannel, pRoughness->m_fSmooth, &cImage);
    StoreGrid(*pRoughness, vData, uiWidth, uiHeight);
    return bLoaded;
}

void CAssets::LoadAllMaterialHeights()
{
    for (SMaterial& sMaterial : m_vMaterials)
    {
        // Only marked materials are read back, since fetching a texture from the graphics card is
        // slow.
        if (!sMaterial.m_bHeightDataOutOfDate)
            continue;
        SMaterial::SMap& sHeight = sMaterial.m_aMaps[MAP_HEIGHT];
        sMaterial.m_sHeightData.m_nChannel = 4;
        sMaterial.m_sHeightData.m_strFilename = sHeight.m_strTexFilename;
        // The last texture slot is the one whose alpha holds the height, which fits the channel 4
        // recorded above.
        LoadRoughnessFromTexture(sMaterial.m_aTextures[SMaterial::c_nTextureSlots - 1].m_uiTexture, &sHeight,
                                 &sMaterial.m_sHeightData);
        // With the mark cleared, later calls skip this material until something marks it again.
        sMaterial.m_bHeightDataOutOfDate = false;
    }
}
