// Images as grids of values for roughness assets, masks and the height data of materials: channel
// choice, reduction and smoothing, the roughness adjustments, the read-back of a material's height
// texture, and the sRGB conversion of material colours.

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
    auto uiReduced = static_cast<unsigned int>(static_cast<float>(uiSide) * fScale);
    uiReduced &= ~1u;
    return std::max(32u, uiReduced);
}

// Stores a grid in a record's shared image; an empty grid leaves no image and zero sizes.
template <typename TRecord>
void StoreGrid(TRecord& sRecord, std::vector<float>& vData, unsigned int uiWidth, unsigned int uiHeight)
{
    if (vData.empty())
    {
        sRecord.m_pImage.reset();
        sRecord.m_nImageWidth = 0;
        sRecord.m_nImageHeight = 0;
        return;
    }
    sRecord.m_pImage = std::make_shared<std::vector<float>>(std::move(vData));
    sRecord.m_nImageWidth = static_cast<int>(uiWidth);
    sRecord.m_nImageHeight = static_cast<int>(uiHeight);
}
// Warns that the picture of a mask or roughness asset gave it no values, with the system's reason when
// the file cannot be opened. An asset without a file stays quiet.
// One warning for a picture asset whose file gave no values: the system's words when the file cannot be
// opened, else the picture reader's reason.
void WarnPictureNotLoaded(const char* szKind, const std::string& strPath, std::string strReason)
{
    if (strPath.empty())
        return;
    std::string strOpen;
    long long nSize = 0;
    const int nFile = OrlOpenRegularFile(strPath, strOpen, nSize);
    if (nFile >= 0)
        OrlCloseFile(nFile);
    else
        strReason = strOpen;
    OrlWarning("%s image [%s] cannot be loaded: %s; the asset has no values.\n", szKind, strPath.c_str(),
               strReason.c_str());
}
} // namespace

bool LoadImageIntoData(std::vector<float>& vData, unsigned int& uiWidth, unsigned int& uiHeight,
                       const std::string& strPath, int nChannel, float fSmooth, const QImage* pImage,
                       std::string* pReason)
{
    std::string strReason;
    std::string& strWhy = pReason != nullptr ? *pReason : strReason;
    strWhy = "it holds no picture of at least 2 x 2 pixels that can be read";
    vData.clear();
    vData.shrink_to_fit();
    uiWidth = 0;
    uiHeight = 0;
    const bool bSmooth = fSmooth > 0.0f;
    OrlImage cImage;
    if (pImage == nullptr)
    {
        if (pReason != nullptr ? !cImage.LoadFromFileQuietly(strPath, strWhy) : !cImage.LoadFromFile(strPath))
            return false;
        strWhy = "it holds no picture of at least 2 x 2 pixels that can be read";
        if (bSmooth)
        {
            const unsigned int uiShort = std::min(cImage.GetWidth(), cImage.GetHeight());
            const float fScale = std::max(1.0f - 0.1f * fSmooth, 32.0f / static_cast<float>(uiShort));
            if (!ImageFile::Resize(cImage, ReducedSide(cImage.GetWidth(), fScale),
                                   ReducedSide(cImage.GetHeight(), fScale)))
                return false;
        }
    }
    const unsigned int uiW =
        pImage != nullptr ? static_cast<unsigned int>(std::max(0, pImage->width())) : cImage.GetWidth();
    const unsigned int uiH =
        pImage != nullptr ? static_cast<unsigned int>(std::max(0, pImage->height())) : cImage.GetHeight();
    if (uiW < 2 || uiH < 2)
        return false;
    try
    {
        vData.resize(static_cast<size_t>(uiW) * uiH);
    }
    catch (const std::bad_alloc&)
    {
        vData.clear();
        return false;
    }
    if (pImage != nullptr)
    {
        for (unsigned int y = 0; y < uiH; ++y)
        {
            const auto* pLine = reinterpret_cast<const QRgb*>(pImage->constScanLine(static_cast<int>(y)));
            const bool bTrueColor = pImage->depth() == 32;
            for (unsigned int x = 0; x < uiW; ++x)
            {
                const QRgb uiPixel =
                    bTrueColor ? pLine[x] : pImage->pixel(static_cast<int>(x), static_cast<int>(y));
                vData[static_cast<size_t>(y) * uiW + x] = static_cast<float>(qAlpha(uiPixel)) / 255.0f;
            }
        }
    }
    else
    {
        const std::uint8_t* pPixels = cImage.GetRawData();
        const auto nCount = static_cast<std::int64_t>(vData.size());
#pragma omp parallel for schedule(static)
        for (std::int64_t i = 0; i < nCount; ++i)
            vData[static_cast<size_t>(i)] = ChannelValue(pPixels + 4 * i, nChannel);
    }
    uiWidth = uiW;
    uiHeight = uiH;
    if (bSmooth)
        CAssets::SmoothImage(vData, uiW, uiH, fSmooth);
    return true;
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
    const bool bLoaded =
        LoadImageIntoData(vData, uiWidth, uiHeight, pRoughness->m_strFilename, pRoughness->m_nChannel,
                          pRoughness->m_fSmooth, nullptr, &strReason);
    if (!bLoaded)
        WarnPictureNotLoaded("Roughness", pRoughness->m_strFilename, strReason);
    if (bLoaded)
        AdjustRoughness(vData, uiWidth, pRoughness->m_fBrightness, pRoughness->m_fContrast,
                        pRoughness->m_bNormalize);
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
    const bool bLoaded = LoadImageIntoData(vData, uiWidth, uiHeight, pMask->m_strFilename, pMask->m_nChannel,
                                           0.0f, nullptr, &strReason);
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
    AdjustHeightAlpha(vBytes, static_cast<unsigned int>(cImage.width()), sMap);
    std::copy(vBytes.begin(), vBytes.end(), cImage.bits());

    std::vector<float> vData;
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    const bool bLoaded = LoadImageIntoData(vData, uiWidth, uiHeight, pRoughness->m_strFilename,
                                           pRoughness->m_nChannel, pRoughness->m_fSmooth, &cImage);
    StoreGrid(*pRoughness, vData, uiWidth, uiHeight);
    return bLoaded;
}

void CAssets::LoadAllMaterialHeights()
{
    for (SMaterial& sMaterial : m_vMaterials)
    {
        if (!sMaterial.m_bHeightDataOutOfDate)
            continue;
        SMaterial::SMap& sHeight = sMaterial.m_aMaps[MAP_HEIGHT];
        sMaterial.m_sHeightData.m_nChannel = 4;
        sMaterial.m_sHeightData.m_strFilename = sHeight.m_strTexFilename;
        LoadRoughnessFromTexture(sMaterial.m_aTextures[SMaterial::c_nTextureSlots - 1].m_uiTexture, &sHeight,
                                 &sMaterial.m_sHeightData);
        sMaterial.m_bHeightDataOutOfDate = false;
    }
}
