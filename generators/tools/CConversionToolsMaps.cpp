// The mesh converter's maps: the tile export's size, the export through the export services, and the
// materials and displacements made from the exported files.

#include "generators/tools/CConversionToolsNode.h"

#include "assets/CAssets.h"
#include "assets/SGenerateMap.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeGeometryCapture.h"
#include "model/generator/CGenerator.h"
#include "model/services/CExportServices.h"
#include "model/tree/CTreeModel.h"

#include <QFile>
#include <QString>

#include <cmath>

namespace
{
constexpr float c_fTwoPi = 6.2831855f;
const char* const c_pszVertexDisplacement = "VertexDisplacement";
// The asset kind of materials in the asset panes.
constexpr int c_nMaterialAssetKind = 1;

bool FileExists(const std::string& strFile)
{
    return QFile::exists(QString::fromStdString(strFile));
}

// The file beside strFile with the suffix before its extension.
std::string Companion(const std::string& strFile, const std::string& strSuffix)
{
    std::string strStem;
    std::string strExtension;
    SplitImageFileName(strFile, strStem, strExtension);
    return strStem + strSuffix + "." + strExtension;
}

// Assigns the file with the suffix to the material's layer when it exists.
bool FindMap(const std::string& strFile, const std::string& strSuffix, CAssets::SMaterial* pMaterial,
             EMapLayer eLayer)
{
    const std::string strCandidate = Companion(strFile, strSuffix);
    if (!FileExists(strCandidate))
    {
        return false;
    }
    CAssets::SMaterial::SMap& sMap = pMaterial->m_aMaps[eLayer];
    sMap.m_strTexFilename = strCandidate;
    sMap.m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_REGENERATE;
    return true;
}
} // namespace

bool CConversionToolsNode::TileExportSize(int nResolution, float fLength, float fRadius, float& fAspect,
                                          int& nWidth, int& nHeight)
{
    nWidth = nHeight = nResolution;
    fAspect = 1.0f;
    if (!(fLength > 0.0f) || !(fRadius > 0.0f) || !std::isfinite(fLength) || !std::isfinite(fRadius))
    {
        // A course without length or radius would give an endless tile, or none.
        fAspect = 0.0f;
        return false;
    }
    fAspect = c_fTwoPi * fRadius / fLength;
    if (!(fAspect > 0.0f) || !std::isfinite(fAspect))
    {
        return false;
    }
    const float fRes = static_cast<float>(nResolution);
    const float fOther = fRes / fAspect + 0.5f;
    const int f = fOther >= 2.0e9f ? 2000000000 : static_cast<int>(fOther);
    if (nResolution >= f)
    {
        nWidth = nResolution;
        nHeight = std::max(1, f);
    }
    else
    {
        nWidth = std::max(1, static_cast<int>(fRes / static_cast<float>(f) * fRes));
        nHeight = nResolution;
    }
    return true;
}

int CConversionToolsNode::TileResolution()
{
    static const int c_anResolutions[] = {512, 1024, 2048, 4096, 8192};
    const int nChoice = RecordEnumeration(REC_RESOLUTION);
    return nChoice >= 0 && nChoice < 5 ? c_anResolutions[nChoice] : 2048;
}

std::string CConversionToolsNode::ActionExportMaps(float& fAspect, const std::string* pPath)
{
    CGenerator* pGenerator = GetGenerator();
    if (pGenerator != nullptr && pGenerator->GetNumGeneratedNodes() != 1 && !IsSelected())
    {
        OrlSysApp::m_pOrlSysApp->PrintToConsole(
            "<alert>This generator has created multiple stitches.  Please select a single stitch in node "
            "editing mode to generate textures.\n");
        return std::string();
    }
    if (m_vSamples.empty() || m_cTileSkin.GetNumTriangles() == 0)
    {
        OrlWarning("The mesh converter has no tile to export: place its region on the mesh first.\n");
        return std::string();
    }
    int nWidth = 0;
    int nHeight = 0;
    const float fLength = m_vSamples.back().m_fLength;
    if (!TileExportSize(TileResolution(), fLength, m_fTileRadius, fAspect, nWidth, nHeight))
    {
        OrlWarning("The mesh converter's tile has a length of %g and a radius of %g: no maps are exported.\n",
                   static_cast<double>(fLength), static_cast<double>(m_fTileRadius));
        return std::string();
    }
    m_bExportingMaps = true;
    const std::string strFile = ExportServices().ExportTileTexture(this, nWidth, nHeight, pPath);
    m_bExportingMaps = false;
    return strFile;
}

void CConversionToolsNode::ActionMakeNewMaterial()
{
    const std::string strFile = ActionExportMaps(m_fTileAspect);
    if (strFile.empty())
    {
        return;
    }
    CTreeModel* pModel = GetModel();
    MakeMaterial(strFile, pModel != nullptr ? pModel->GetAssets() : nullptr, m_bHeightInMaterial, pModel);
    if (!m_bHeightInMaterial)
    {
        MakeDisplacement(strFile);
    }
}

int CConversionToolsNode::MakeMaterial(const std::string& strFile, CAssets* pAssets,
                                       bool bVertexDisplacementAsHeight, CTreeModel* pModel)
{
    if (pAssets == nullptr)
    {
        return -1;
    }
    const unsigned int uiIndex = pAssets->MakeNewMaterial(ImageFileBaseName(strFile), -1);
    if (uiIndex >= pAssets->Materials().size())
    {
        return -1;
    }
    CAssets::SMaterial* pMaterial = &pAssets->Materials()[uiIndex];
    struct SSuffix
    {
        const char* m_pszSuffix;
        EMapLayer m_eLayer;
    };
    // Later hits on a layer replace earlier ones.
    static const SSuffix c_asSuffixes[] = {
        {"", MAP_COLOR},
        {"_Opacity", MAP_OPACITY},
        {"_NRM", MAP_NORMAL},
        {"_Normal", MAP_NORMAL},
        {"_AO", MAP_AO},
        {"_AmbientOcclusion", MAP_AO},
        {"_Subsurface", MAP_SUBSURFACE_COLOR},
        {"_SubsurfaceColor", MAP_SUBSURFACE_COLOR},
        {"_SubsurfaceAmount", MAP_SUBSURFACE_AMOUNT},
    };
    for (const SSuffix& sSuffix : c_asSuffixes)
    {
        FindMap(strFile, sSuffix.m_pszSuffix, pMaterial, sSuffix.m_eLayer);
    }
    if (FindMap(strFile, bVertexDisplacementAsHeight ? "_VertexDisplacement" : "_Height", pMaterial,
                MAP_HEIGHT))
    {
        pMaterial->m_aMaps[MAP_HEIGHT].m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    }
    CAssets::SMaterial::SMap& sGloss = pMaterial->m_aMaps[MAP_GLOSS];
    if (FindMap(strFile, "_Roughness", pMaterial, MAP_GLOSS))
    {
        sGloss.SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT, true);
    }
    if (FindMap(strFile, "_Gloss", pMaterial, MAP_GLOSS))
    {
        sGloss.SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT, false);
    }
    if (!sGloss.m_strTexFilename.empty())
    {
        sGloss.m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    }
    CAssets::SMaterial::SMap& sAmount = pMaterial->m_aMaps[MAP_SUBSURFACE_AMOUNT];
    if (!sAmount.m_strTexFilename.empty())
    {
        sAmount.m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    }
    const int nId = pMaterial->m_nId;
    if (nId == -1)
    {
        return -1;
    }
    pAssets->SetChanged();
    pAssets->ComputeMapping();
    if (pModel != nullptr && pModel->GetAssets() == pAssets)
    {
        pModel->MaterialAssetsChanged(true, true, true);
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->EnsureAssetShowing(c_nMaterialAssetKind, nId, false);
    }
    return nId;
}

int CConversionToolsNode::MakeDisplacement(const std::string& strFile)
{
    const std::string strCandidate = Companion(strFile, std::string("_") + c_pszVertexDisplacement);
    if (!FileExists(strCandidate))
    {
        return -2;
    }
    CTreeModel* pModel = GetModel();
    if (pModel == nullptr)
    {
        return -1;
    }
    CAssets* pAssets = pModel->GetAssets();
    const unsigned int uiIndex = pAssets->MakeNewRoughness(ImageFileBaseName(strFile), -1);
    if (uiIndex >= pAssets->RoughnessAssets().size())
    {
        return -1;
    }
    CAssets::SRoughness* pRoughness = &pAssets->RoughnessAssets()[uiIndex];
    pRoughness->m_strFilename = strCandidate;
    pRoughness->m_bNormalize = false;
    const int nId = pRoughness->m_nId;
    if (nId == -1)
    {
        return -1;
    }
    pAssets->SetChanged();
    pAssets->ComputeMapping();
    pAssets->LoadRoughness(pRoughness);
    pModel->RoughnessAssetsChanged(true, true, true);
    return nId;
}
