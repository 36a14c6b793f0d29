// The export manager's node texture exports: a compiled geometry of just the asking nodes in capture
// mode, drawn into image files (geometry/CTreeGeometryCapture.h) and written through the texture saving.

#include "export/core/CExportManager.h"
#include "export/core/CExportUi.h"
#include "export/core/ExportTextures.h"

#include "assets/SGenerateMap.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/CTreeGeometryCapture.h"
#include "geometry/SExportOptions.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CExportServices.h"
#include "model/tree/CTreeModel.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace
{
const char* const c_pszImageFilter =
    "Bitmap (*.bmp);;JPEG (*.jpg *.jpeg);;Portable Network Graphics (*.png);;"
    "Targa (*.tga);;TIFF (*.tif *.tiff);;";
const char* const c_pszImageSelectedFilter = "Portable Network Graphics (*.png)";
const char* const c_pszVertexDisplacement = "VertexDisplacement";

// Layers whose pictures hold colours, which are read linear and written back in sRGB when their map
// asks for linear reading.
bool IsColourLayer(int nLayer)
{
    return nLayer == MAP_COLOR || nLayer == MAP_SPECULAR || nLayer == MAP_SUBSURFACE_COLOR ||
           nLayer == MAP_CUSTOM || nLayer == MAP_CUSTOM2;
}

std::string UpperCase(std::string str)
{
    std::transform(str.begin(), str.end(), str.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return str;
}

// The options of a capture: the defaults, grouped by hierarchy over all levels, with geometry, vertex
// blends and unwrapped coordinates, saving in the chosen file's format.
SExportOptions CaptureOptions(const std::string& strFile)
{
    SExportOptions sOptions;
    sOptions.Grouping = SExportOptions::GROUPING_HIERARCHY;
    sOptions.GroupingHierarchyLevel = 0;
    sOptions.Include3dGeometry = true;
    sOptions.IncludeVertexBlends = 1;
    sOptions.TextureUnwrapUVs = true;
    std::string strStem;
    std::string strExtension;
    SplitImageFileName(strFile, strStem, strExtension);
    sOptions.TextureSaveFormat = UpperCase(strExtension);
    return sOptions;
}

// The pictures a capture samples, loaded once per material and layer, with wrapping lookups.
class CCaptureTextures
{
public:
    explicit CCaptureTextures(const CTreeGeometry& cGeometry) : m_cGeometry(cGeometry) {}

    const CAssets::SMaterial* Material(int nMaterial) const
    {
        const auto it = m_cGeometry.GetMaterials().find(nMaterial);
        if (it != m_cGeometry.GetMaterials().end())
        {
            return &it->second;
        }
        CTreeModel* pModel = m_cGeometry.GetModel();
        return pModel != nullptr ? pModel->GetAssets()->FindMaterial(nMaterial) : nullptr;
    }

    void Sample(int nMaterial, int nLayer, float fU, float fV, float afRgb[3])
    {
        const STextureData& sTexture = Texture(nMaterial, nLayer);
        if (!sTexture.HasPixels() || sTexture.m_nWidth <= 0 || sTexture.m_nHeight <= 0)
        {
            return;
        }
        const auto Wrap = [](float f, int nSide)
        {
            const float fFraction = std::isfinite(f) ? f - std::floor(f) : 0.0f;
            return std::min(nSide - 1, std::max(0, static_cast<int>(fFraction * static_cast<float>(nSide))));
        };
        const int x = Wrap(fU, sTexture.m_nWidth);
        const int y = Wrap(fV, sTexture.m_nHeight);
        const std::size_t uiChannels = static_cast<std::size_t>(sTexture.m_nChannels);
        const float* p =
            sTexture.m_vecPixels.data() +
            uiChannels * (static_cast<std::size_t>(y) * static_cast<std::size_t>(sTexture.m_nWidth) +
                          static_cast<std::size_t>(x));
        afRgb[0] = p[0];
        afRgb[1] = p[1];
        afRgb[2] = p[2];
    }

    // Whether the layer's picture should go back to sRGB when written.
    bool ToSrgb(int nMaterial, int nLayer) const
    {
        const CAssets::SMaterial* pMaterial = Material(nMaterial);
        return pMaterial != nullptr && IsColourLayer(nLayer) &&
               pMaterial->m_aMaps[nLayer].HasFlag(CAssets::SMaterial::SMap::FLAG_TO_LINEAR);
    }

private:
    const STextureData& Texture(int nMaterial, int nLayer)
    {
        const std::pair<int, int> key(nMaterial, nLayer);
        auto it = m_mapTextures.find(key);
        if (it == m_mapTextures.end())
        {
            STextureData sTexture;
            const CAssets::SMaterial* pMaterial = Material(nMaterial);
            if (pMaterial != nullptr && nLayer >= 0 && nLayer < MAP_COUNT)
            {
                LoadTexture(m_cGeometry, *pMaterial, static_cast<EMapLayer>(nLayer), true, sTexture);
            }
            it = m_mapTextures.emplace(key, std::move(sTexture)).first;
        }
        return it->second;
    }

    const CTreeGeometry& m_cGeometry;
    std::map<std::pair<int, int>, STextureData> m_mapTextures;
};

bool SaveCaptureImage(const std::string& strFile, SCaptureImage& sImage, bool bGrey, bool bToSrgb)
{
    STextureData sTexture;
    sTexture.m_nWidth = sImage.m_nWidth;
    sTexture.m_nHeight = sImage.m_nHeight;
    sTexture.m_nChannels = 3;
    sTexture.m_vecPixels = std::move(sImage.m_vecPixels);
    return SaveTexture(strFile, bGrey, sTexture, bToSrgb, nullptr, CTreeGeometry::MIP_HANDLING_PLAIN);
}

// The first chunk's material: the one the capture samples.
int CaptureMaterial(const CTreeGeometry& cGeometry)
{
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        if (sChunk.m_pSkin != nullptr && sChunk.m_pSkin->GetNumTriangles() > 0)
        {
            return sChunk.m_nMaterial;
        }
    }
    return -1;
}

// Draws the capture and writes its files: the colour map to strFile and, for a tile, every other mapped
// layer and the height beside it. True when the colour map was written.
bool DrawAndSave(const CTreeGeometry& cGeometry, const std::string& strFile, bool bTile)
{
    CCaptureTextures cTextures(cGeometry);
    const int nMaterial = CaptureMaterial(cGeometry);
    std::vector<int> vLayers = {MAP_COLOR};
    const CAssets::SMaterial* pMaterial = cTextures.Material(nMaterial);
    if (bTile)
    {
        for (int nLayer = MAP_COLOR + 1; pMaterial != nullptr && nLayer < MAP_COUNT; ++nLayer)
        {
            if (!pMaterial->m_aMaps[nLayer].m_strTexFilename.empty())
            {
                vLayers.push_back(nLayer);
            }
        }
        vLayers.push_back(c_nCaptureHeightLayer);
    }
    if (g_bPrintUnwrapProgress)
    {
        for (const int nLayer : vLayers)
        {
            if (nLayer != c_nCaptureHeightLayer)
            {
                OrlPrint("  %s\n", GetMapName(static_cast<EMapLayer>(nLayer)).c_str());
            }
        }
    }
    std::vector<SCaptureImage> vImages;
    const FCaptureSampler fnSample =
        [&cTextures](int nSampled, int nLayer, float fU, float fV, float afRgb[3])
    { cTextures.Sample(nSampled, nLayer, fU, fV, afRgb); };
    if (!RenderCapture(cGeometry, vLayers, fnSample, vImages))
    {
        OrlWarning("Nothing was captured for \"%s\": the geometry has no triangles to draw at a size of "
                   "%g x %g pixels.\n",
                   strFile.c_str(), static_cast<double>(cGeometry.m_vecCaptureSize.x),
                   static_cast<double>(cGeometry.m_vecCaptureSize.y));
        return false;
    }
    std::string strStem;
    std::string strExtension;
    SplitImageFileName(strFile, strStem, strExtension);
    bool bColour = false;
    for (std::size_t i = 0; i < vLayers.size(); ++i)
    {
        const int nLayer = vLayers[i];
        if (nLayer == MAP_COLOR)
        {
            bColour = SaveCaptureImage(strFile, vImages[i], false, cTextures.ToSrgb(nMaterial, nLayer));
            if (!bColour)
            {
                return false;
            }
            continue;
        }
        const std::string strName = nLayer == c_nCaptureHeightLayer
                                        ? std::string(c_pszVertexDisplacement)
                                        : GetMapName(static_cast<EMapLayer>(nLayer));
        const std::string strLayerFile = strStem + "_" + strName + "." + strExtension;
        SaveCaptureImage(strLayerFile, vImages[i], !IsColourLayer(nLayer) && nLayer != MAP_NORMAL,
                         nLayer != c_nCaptureHeightLayer && cTextures.ToSrgb(nMaterial, nLayer));
    }
    return bColour;
}
} // namespace

std::string CExportManager::ChooseImageFile(CNode* pNode)
{
    if (m_pUi == nullptr)
    {
        return std::string();
    }
    CGenerator* pGenerator = pNode != nullptr ? pNode->GetGenerator() : nullptr;
    const QString strSuggested =
        QString::fromStdString(pGenerator != nullptr ? pGenerator->GetName() : std::string()) + ".png";
    const QString strFile = m_pUi->GetSaveImageFilename(
        QCoreApplication::translate("CExportManager", "Save Image"), QString::fromLatin1(c_pszImageFilter),
        strSuggested, QString::fromLatin1(c_pszImageSelectedFilter));
    return strFile.toStdString();
}

bool CExportManager::Capture(const std::vector<CNode*>& vNodes, const OrlVec2& vecSize,
                             const std::string& strFile, ECapture eCapture)
{
    m_bCaptureFailed = true;
    if (m_pGeometry != nullptr)
    {
        OrlWarning("A texture capture cannot start while an export runs.\n");
        return false;
    }
    if (m_pUi != nullptr)
    {
        m_pUi->SetWaitCursor();
    }
    CGenerator* pGenerator = vNodes.front() != nullptr ? vNodes.front()->GetGenerator() : nullptr;
    CTreeModel* pModel = pGenerator != nullptr ? pGenerator->GetModel() : nullptr;
    m_pModel = pModel;
    m_pGeometry = std::make_unique<CTreeGeometry>(
        pModel, CaptureOptions(strFile), pModel != nullptr ? pModel->GetAssets() : nullptr,
        pModel != nullptr ? static_cast<Dravolith::EWindMode>(pModel->m_cWindStateMgr.GetMode())
                          : Dravolith::VFX);
    m_pGeometry->m_bCaptureMode = true;
    m_pGeometry->m_bBlendCapture = eCapture == ECapture::BLENDED_MATERIAL;
    m_pGeometry->m_vecCaptureSize = vecSize;
    m_strPath = QString::fromStdString(strFile);
    for (CNode* pNode : vNodes)
    {
        if (pNode != nullptr)
        {
            pNode->GatherExportData(*m_pGeometry);
        }
    }
    m_pGeometry->PreProcessMaterials(nullptr);
    bool bWritten = false;
    if (eCapture == ECapture::BLENDED_MATERIAL)
    {
        // The blended material needs the chunks drawn over each other with their blends and masks: the
        // geometry draws it through OpenGL, and tells its progress where the model asks for it.
        m_pGeometry->m_bPrintUnwrapProgress = g_bPrintUnwrapProgress;
        std::string strError;
        bWritten = m_pGeometry->RenderBlendMap(strFile, strError);
        if (!bWritten)
            OrlWarning("The blended material cannot be drawn into \"%s\": %s\n", strFile.c_str(),
                       strError.c_str());
    }
    else
    {
        bWritten = DrawAndSave(*m_pGeometry, strFile, eCapture == ECapture::TILE);
    }
    // The least capture keeps no capture values of its own in the materials, so there is nothing to write
    // back into the model's assets.
    ReleaseRun();
    m_bCaptureFailed = !bWritten;
    return bWritten;
}

std::string CExportManager::ExportTileTexture(CNode* pNode, const OrlVec2& vecSize, const std::string* pPath)
{
    m_bCaptureFailed = false;
    if (m_pUi != nullptr)
    {
        m_pUi->HoldIdleRedraws(true);
    }
    std::string strFile = pPath != nullptr ? *pPath : ChooseImageFile(pNode);
    if (!strFile.empty() && !Capture({pNode}, vecSize, strFile, ECapture::TILE))
    {
        strFile.clear();
    }
    if (m_pUi != nullptr)
    {
        m_pUi->HoldIdleRedraws(false);
    }
    return strFile;
}

std::string CExportManager::ExportBlendTexture(CNode* pNode, const OrlVec2& vecSize)
{
    m_bCaptureFailed = false;
    if (m_pUi != nullptr)
    {
        m_pUi->HoldIdleRedraws(true);
    }
    std::string strFile = ChooseImageFile(pNode);
    if (!strFile.empty() && !Capture({pNode}, vecSize, strFile, ECapture::BLEND))
    {
        strFile.clear();
    }
    if (m_pUi != nullptr)
    {
        m_pUi->HoldIdleRedraws(false);
    }
    return strFile;
}

std::string CExportManager::ExportBlendedMaterial(const std::vector<CNode*>& vNodes, const OrlVec2& vecSize)
{
    m_bCaptureFailed = false;
    if (vNodes.empty())
    {
        return std::string();
    }
    if (m_pUi != nullptr)
    {
        m_pUi->HoldIdleRedraws(true);
    }
    std::string strFile = ChooseImageFile(vNodes.front());
    if (!strFile.empty() && !Capture(vNodes, vecSize, strFile, ECapture::BLENDED_MATERIAL))
    {
        strFile.clear();
    }
    if (m_pUi != nullptr)
    {
        m_pUi->HoldIdleRedraws(false);
    }
    return strFile;
}
