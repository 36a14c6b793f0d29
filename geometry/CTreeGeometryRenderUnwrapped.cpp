// The rendering of unwrapped maps without the drawing itself: which groups and layers are drawn, the
// names of the images, the test that drops a layer of one flat empty colour, the dilation from the
// opacity image and the writing of the TIFF files into the geometry's temporary folder.
#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlString.h"
#include "geometry/CCaptureContextScope.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/CTreeGeometryCapture.h"
#include "geometry/SCaptureServices.h"

#include <FreeImage.h>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
constexpr std::uint32_t c_uiBlack = 0x000000u;
constexpr std::uint32_t c_uiWhite = 0xFFFFFFu;
// The largest atlas side drawn.
constexpr float c_fMaxSide = 16384.0f;

// The colour (R * 65536 + G * 256 + B) that makes a layer empty; black or white for the layers that
// name none.
bool EmptyColour(int nLayer, std::uint32_t& uiColour)
{
    switch (nLayer)
    {
        case MAP_NORMAL:
            uiColour = 0x8080FFu;
            return true;
        case MAP_GLOSS:
            uiColour = 0x404040u;
            return true;
        case MAP_SPECULAR:
            uiColour = 0xBFBFBFu;
            return true;
        default:
            return false;
    }
}

} // namespace

bool CTreeGeometry::IsEmptyUnwrappedLayer(const QImage& cImage, int nLayer)
{
    if (nLayer == MAP_OPACITY || nLayer >= MAP_COUNT || cImage.isNull())
        return false;
    const std::uint32_t uiFirst = reinterpret_cast<const std::uint32_t*>(cImage.constScanLine(0))[0];
    const int nWidth = cImage.width();
    const int nHeight = cImage.height();
    bool bUniform = true;
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        bool bRow = true;
#pragma omp atomic read
        bRow = bUniform;
        if (!bRow)
            continue;
        const std::uint32_t* pRow = reinterpret_cast<const std::uint32_t*>(cImage.constScanLine(y));
        for (int x = 0; x < nWidth; ++x)
        {
            if (pRow[x] != uiFirst)
            {
#pragma omp atomic write
                bUniform = false;
                break;
            }
        }
    }
    if (!bUniform)
        return false;
    const long long nColour = static_cast<long long>(uiFirst & 0xFFFFFFu);
    std::uint32_t uiEmpty = 0;
    if (!EmptyColour(nLayer, uiEmpty))
        return std::llabs(nColour - c_uiBlack) <= 2 || std::llabs(nColour - c_uiWhite) <= 2;
    return std::llabs(nColour - static_cast<long long>(uiEmpty)) <= 2;
}

namespace
{

// The image (RGB32) encoded by the picture library in the format of the file's name.
bool EncodeWithPictureLibrary(const QImage& cImage, const std::string& strFile, QByteArray& aBytes)
{
    const FREE_IMAGE_FORMAT eFormat = FreeImage_GetFIFFromFilename(strFile.c_str());
    if (eFormat == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(eFormat) ||
        !FreeImage_FIFSupportsExportBPP(eFormat, 24))
        return false;
    const int nWidth = cImage.width();
    const int nHeight = cImage.height();
    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> pBitmap(FreeImage_Allocate(nWidth, nHeight, 24),
                                                           [](FIBITMAP* p) { FreeImage_Unload(p); });
    if (pBitmap == nullptr)
        return false;
    for (int y = 0; y < nHeight; ++y)
    {
        // The picture library's rows run bottom up.
        const QRgb* pIn = reinterpret_cast<const QRgb*>(cImage.constScanLine(nHeight - 1 - y));
        BYTE* pOut = FreeImage_GetScanLine(pBitmap.get(), y);
        for (int x = 0; x < nWidth; ++x, pOut += 3)
        {
            pOut[FI_RGBA_RED] = static_cast<BYTE>(qRed(pIn[x]));
            pOut[FI_RGBA_GREEN] = static_cast<BYTE>(qGreen(pIn[x]));
            pOut[FI_RGBA_BLUE] = static_cast<BYTE>(qBlue(pIn[x]));
        }
    }
    std::unique_ptr<FIMEMORY, void (*)(FIMEMORY*)> pMemory(FreeImage_OpenMemory(),
                                                           [](FIMEMORY* p) { FreeImage_CloseMemory(p); });
    BYTE* pData = nullptr;
    DWORD uiSize = 0;
    if (pMemory == nullptr || !FreeImage_SaveToMemory(eFormat, pBitmap.get(), pMemory.get(), 0) ||
        !FreeImage_AcquireMemory(pMemory.get(), &pData, &uiSize))
        return false;
    aBytes = QByteArray(reinterpret_cast<const char*>(pData), static_cast<int>(uiSize));
    return true;
}

// Writes the image through the safe save in the format its file's extension names: TIFF, PNG, JPEG and
// BMP through Qt's writers, Targa and other formats Qt does not write through the picture library; false
// with the reason.
bool SaveImage(const QImage& cImage, const std::string& strFile, std::string& strError)
{
    std::string strStem;
    std::string strExtension;
    SplitImageFileName(strFile, strStem, strExtension);
    const QByteArray aFormat = QString::fromStdString(strExtension).toLower().toLatin1();
    QByteArray aBytes;
    if (aFormat.isEmpty() || aFormat == "tif" || QImageWriter::supportedImageFormats().contains(aFormat))
    {
        QBuffer cBuffer(&aBytes);
        cBuffer.open(QIODevice::WriteOnly);
        QImageWriter cWriter(&cBuffer, aFormat.isEmpty() || aFormat == "tif" ? QByteArray("tiff") : aFormat);
        cWriter.setQuality(100);
        if (!cWriter.write(cImage))
        {
            strError = OrlFormatString("cannot write \"%s\": %s", strFile.c_str(),
                                       cWriter.errorString().toStdString().c_str());
            return false;
        }
    }
    else if (!EncodeWithPictureLibrary(cImage, strFile, aBytes))
    {
        strError = OrlFormatString("cannot write \"%s\": the format is not known.", strFile.c_str());
        return false;
    }
    OrlSaveFile cFile(strFile);
    if (!cFile.Open(false) || !cFile.Write(aBytes.constData(), static_cast<size_t>(aBytes.size())) ||
        !cFile.Commit())
    {
        strError = cFile.GetError();
        return false;
    }
    return true;
}
} // namespace

void CTreeGeometry::DilateUnwrappedMaps(QImage& cOpacity, const std::vector<QImage*>& vImages)
{
    if (cOpacity.isNull())
        return;
    std::vector<int> vMap;
    Capture::MakeStreakMap(cOpacity, vMap);
    for (QImage* pImage : vImages)
        ApplyAtlasStreakMap(*pImage, vMap);
}

void CTreeGeometry::ApplyAtlasStreakMap(QImage& cImage, const std::vector<int>& vMap)
{
    const int nWidth = cImage.width();
    const int nHeight = cImage.height();
    if (cImage.depth() != 32 ||
        vMap.size() != 3u * static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight))
        return;
    // Every named pixel is opaque and opaque pixels never change, so rows do not depend on each other.
    const int nStride = static_cast<int>(cImage.bytesPerLine() / 4);
    std::uint32_t* pPixels = reinterpret_cast<std::uint32_t*>(cImage.bits());
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            const int* pEntry = &vMap[3u * (static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) +
                                            static_cast<std::size_t>(x))];
            if ((pEntry[0] != x || pEntry[1] != y) && pEntry[0] >= 0 && pEntry[0] < nWidth &&
                pEntry[1] >= 0 && pEntry[1] < nHeight)
                pPixels[y * nStride + x] = pPixels[pEntry[1] * nStride + pEntry[0]];
        }
    }
}

bool CTreeGeometry::RenderUnwrapped(bool bAtlas, const OrlVec2& vecSize, const std::string& strPath,
                                    int nAtlas, bool bDisplacement, std::string& strError)
{
    // A capture writes its images beside the chosen file, in its format, and keeps them; an export's
    // images are temporary TIFF files.
    const bool bCapture = m_bCaptureMode || m_bBlendCapture;
    if (bCapture && !bAtlas)
    {
        strError = "a texture capture is drawn as one image per layer, not in tiles.";
        return false;
    }
    const std::string strExtension = bCapture ? m_sOptions.GetTextureExtension() : std::string(".tif");
    // The shared context for every layer; the one current before is current again at the end.
    const CCaptureContextScope cContext;
    std::string strCaptureStem;
    std::string strCaptureExtension;
    SplitImageFileName(strPath, strCaptureStem, strCaptureExtension);
    m_strUnwrapBase =
        bCapture ? strCaptureStem : UnwrapTemporaryStem(OrlNoExtension(OrlNoPath(strPath, "/\\"), '.'));
    if (m_strUnwrapBase.empty())
    {
        strError = "no temporary folder can be made for the unwrapped texture maps.";
        return false;
    }

    std::vector<const SChunkGroup*> vGroups;
    for (const auto& sEntry : m_mapChunkGroups)
    {
        if (sEntry.first.m_nAtlas != nAtlas)
            continue;
        vGroups.push_back(&sEntry.second);
        // The materials drawn, with their variations, and their two-sided flags.
        std::vector<int> vMaterials(1, sEntry.first.m_nMaterial);
        for (const STreeGeometryChunk* pChunk : sEntry.second.m_vecChunks)
        {
            if (pChunk->m_pBlendSkin != nullptr)
                vMaterials.push_back(pChunk->m_nBlendMaterial);
        }
        for (int nMaterial : vMaterials)
        {
            // Identifier 0 is drawn as the default material and counts as drawn like any other.
            if (nMaterial < 0)
                continue;
            const auto it = m_mapMaterials.find(nMaterial);
            const bool bTwoSided = it != m_mapMaterials.end() && it->second.m_bTwoSided;
            for (int nVariation = 0; nVariation < 4; ++nVariation)
                m_mapAtlasedMaterials[static_cast<std::uint32_t>(nMaterial % 1000 + 1000 * nVariation)] =
                    bTwoSided;
        }
    }

    const int nLayers = bDisplacement ? c_nDisplacementLayer + 1 : MAP_COUNT;
    auto fnFile = [&](int nLayer, int nTile)
    {
        const std::string strFile = UnwrappedImageName(m_strUnwrapBase, nLayer, nTile, strExtension);
        if (!bCapture && std::find(m_vecTemporaryFiles.begin(), m_vecTemporaryFiles.end(), strFile) ==
                             m_vecTemporaryFiles.end())
            m_vecTemporaryFiles.push_back(strFile);
        return strFile;
    };
    // The progress told on the console, when asked for: each layer's name as it is drawn (not the
    // displacement layer's), and the dilation.
    auto fnTellLayer = [&](int nLayer)
    {
        if (m_bPrintUnwrapProgress && nLayer < MAP_COUNT)
            OrlPrint("  %s\n", GetMapName(static_cast<EMapLayer>(nLayer)).c_str());
    };
    auto fnTellStreaking = [&]
    {
        if (m_bPrintUnwrapProgress)
            OrlPrint("Streaking maps...\n");
    };
    // One map counted in the progress; true when the export was cancelled.
    auto fnCancelled = [&]
    {
        const float fDone = m_nTotalMapsToRender > 0 ? static_cast<float>(m_nTotalMapsRendered) /
                                                           static_cast<float>(m_nTotalMapsToRender)
                                                     : 0.0f;
        Capture::SetProgress("Rendering unwrapped textures", fDone);
        ++m_nTotalMapsRendered;
        return Capture::WasCancelled();
    };
    auto fnDraw = [&](const std::vector<const SChunkGroup*>& vDrawn, int nLayer, int nTile, int nWidth,
                      int nHeight, QImage& cImage)
    {
        std::string strWhy;
        if (DrawUnwrappedMap(vDrawn, nLayer, nWidth, nHeight, bDisplacement, cImage, strWhy) &&
            cImage.width() == nWidth && cImage.height() == nHeight)
        {
            cImage = cImage.convertToFormat(QImage::Format_RGB32);
            return true;
        }
        if (strWhy.empty())
            strWhy = "it was drawn at another size.";
        strError = OrlFormatString("the unwrapped map \"%s\" cannot be drawn: %s",
                                   UnwrappedImageName(m_strUnwrapBase, nLayer, nTile, strExtension).c_str(),
                                   strWhy.c_str());
        return false;
    };

    if (!bAtlas)
    {
        // Tile by tile: every layer of a tile drawn, dilated from its opacity and written.
        for (const SChunkGroup* pGroup : vGroups)
        {
            const int nWidth = static_cast<int>(pGroup->m_vecSize.x);
            const int nHeight = static_cast<int>(pGroup->m_vecSize.y);
            std::vector<QImage> vImages(static_cast<std::size_t>(nLayers));
            for (int nLayer = 0; nLayer < nLayers; ++nLayer)
            {
                fnTellLayer(nLayer);
                if (fnCancelled())
                    return true;
                if (!fnDraw({pGroup}, nLayer, pGroup->m_nTile, nWidth, nHeight,
                            vImages[static_cast<std::size_t>(nLayer)]))
                    return false;
            }
            std::vector<QImage*> vDilated;
            for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
            {
                if (nLayer != MAP_OPACITY)
                    vDilated.push_back(&vImages[static_cast<std::size_t>(nLayer)]);
            }
            fnTellStreaking();
            DilateUnwrappedMaps(vImages[MAP_OPACITY], vDilated);
            for (int nLayer = 0; nLayer < nLayers; ++nLayer)
            {
                if (!SaveImage(vImages[static_cast<std::size_t>(nLayer)], fnFile(nLayer, pGroup->m_nTile),
                               strError))
                    return false;
            }
        }
        return true;
    }

    int nWidth = vecSize.x < 1.0f || vecSize.x > c_fMaxSide ? 0 : static_cast<int>(vecSize.x);
    int nHeight = vecSize.y < 1.0f || vecSize.y > c_fMaxSide ? 0 : static_cast<int>(vecSize.y);
    if (nWidth < 1 || nHeight < 1)
    {
        strError =
            OrlFormatString("an unwrapped atlas of %g x %g pixels cannot be drawn.", vecSize.x, vecSize.y);
        return false;
    }
    // The atlas is a fraction of its side throughout: a side the graphics card cannot hold is held to it.
    const int nLargest = Capture::MaxTextureSize();
    if (nLargest > 0 && std::max(nWidth, nHeight) > nLargest)
    {
        OrlWarning("The unwrapped atlas of %d x %d pixels is drawn at %d pixels, the largest side of this "
                   "graphics card.\n",
                   nWidth, nHeight, nLargest);
        nWidth = std::min(nWidth, nLargest);
        nHeight = std::min(nHeight, nLargest);
    }
    std::vector<QImage> vHeld(MAP_COUNT);
    for (int nLayer = 0; nLayer < nLayers; ++nLayer)
    {
        fnTellLayer(nLayer);
        if (fnCancelled())
            return true;
        QImage cImage;
        if (!fnDraw(vGroups, nLayer, 0, nWidth, nHeight, cImage))
            return false;
        if (IsEmptyUnwrappedLayer(cImage, nLayer))
        {
            m_mapDroppedUnwrapImages[UnwrappedImageName(m_strUnwrapBase, nLayer, 0, ".tif")] =
                reinterpret_cast<const std::uint32_t*>(cImage.constScanLine(0))[0] & 0xFFFFFFu;
            continue;
        }
        if (nLayer == c_nDisplacementLayer)
        {
            if (!SaveImage(cImage, fnFile(nLayer, 0), strError))
                return false;
            continue;
        }
        vHeld[static_cast<std::size_t>(nLayer)] = std::move(cImage);
    }
    std::vector<QImage*> vDilated;
    for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
    {
        if (nLayer != MAP_OPACITY && !vHeld[static_cast<std::size_t>(nLayer)].isNull())
            vDilated.push_back(&vHeld[static_cast<std::size_t>(nLayer)]);
    }
    fnTellStreaking();
    DilateUnwrappedMaps(vHeld[MAP_OPACITY], vDilated);
    for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
    {
        // A capture's opacity only guides the dilation.
        const QImage& cImage = vHeld[static_cast<std::size_t>(nLayer)];
        if (!cImage.isNull() && !(bCapture && nLayer == MAP_OPACITY) &&
            !SaveImage(cImage, fnFile(nLayer, 0), strError))
            return false;
    }
    return true;
}

bool CTreeGeometry::RenderBlendMap(const std::string& strPath, std::string& strError)
{
    strError.clear();
    if (!m_bCaptureMode || !m_bBlendCapture)
    {
        strError = "a blend map is drawn only by a blended-material capture.";
        return false;
    }
    m_mapChunkGroups.clear();
    m_mapAtlasIndex.clear();
    m_mapAtlasIndex[""] = 0;
    m_mapDroppedUnwrapImages.clear();
    // The first chunk is the ground, every other one is drawn over it.
    bool bFirst = true;
    for (STreeGeometryChunk& sChunk : m_vecChunks)
    {
        GetUnwrapKey(&sChunk, true, m_sOptions.GameMode, bFirst ? 1 : 2);
        bFirst = false;
    }
    if (m_mapChunkGroups.empty())
    {
        strError = OrlFormatString("nothing was gathered to draw into \"%s\".", strPath.c_str());
        return false;
    }
    // Every chunk over the whole image at its own texture coordinates.
    for (auto& sEntry : m_mapChunkGroups)
    {
        SChunkGroup& sGroup = sEntry.second;
        sGroup.m_vecMin = OrlVec2(0.0f, 0.0f);
        sGroup.m_vecMax = OrlVec2(1.0f, 1.0f);
        sGroup.m_vecOutPos = OrlVec2(0.0f, 0.0f);
        sGroup.m_vecOutSize = OrlVec2(1.0f, 1.0f);
        sGroup.m_sAdjustment = SAtlasTransform();
        sGroup.m_fAngle = 0.0f;
        sGroup.m_nTile = 0;
        sGroup.m_bUnwrapped = false;
        sGroup.m_bFullHeight = false;
        sGroup.m_bFillRect = false;
    }
    m_nTotalMapsRendered = 0;
    m_nTotalMapsToRender = c_nDisplacementLayer + 1;
    return RenderUnwrapped(true, m_vecCaptureSize, strPath, 0, true, strError);
}
