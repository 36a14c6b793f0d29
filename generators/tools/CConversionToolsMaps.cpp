// The mesh converter's maps: the tile export's size, the export through the export services, and the
// materials and displacements made from the exported files.

#include "generators/tools/CConversionToolsNode.h"

#include "assets/CAssets.h"
#include "assets/SGenerateMap.h"
#include "framework/CShaderConstants.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeGeometryCapture.h"
#include "model/node/CNodeHost.h"
#include "model/services/CExportServices.h"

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
    // SplitImageFileName fills both parts. The dot is added back here, so stem bark and extension
    // png with suffix _VertexDisplacement give bark_VertexDisplacement.png.
    std::string strStem;
    std::string strExtension;
    SplitImageFileName(strFile, strStem, strExtension);
    return strStem + strSuffix + "." + strExtension;
}

} // namespace

bool CConversionToolsNode::TileExportSize(int nResolution, float fLength, float fRadius, float& fAspect,
                                          int& nWidth, int& nHeight)
{
    nWidth = nHeight = nResolution;
    fAspect = 1.0f;
    // Written as negated comparisons so that a NaN, which fails every comparison, is refused along
    // with zero and negative values.
    if (!(fLength > 0.0f) || !(fRadius > 0.0f) || !std::isfinite(fLength) || !std::isfinite(fRadius))
    {
        // A course without length or radius would give an endless tile, or none.
        fAspect = 0.0f;
        return false;
    }
    fAspect = c_fTwoPi * fRadius / fLength;
    // Two finite inputs can still give a quotient that overflows to infinity or underflows to
    // zero, and the division by fAspect below needs neither.
    if (!(fAspect > 0.0f) || !std::isfinite(fAspect))
    {
        return false;
    }
    const float fRes = static_cast<float>(nResolution);
    // The height that keeps the aspect when the width is the full resolution, rounded to the
    // nearest pixel: resolution 2048 with aspect 2 gives 1024.
    const float fOther = fRes / fAspect + 0.5f;
    // A very small aspect makes fOther larger than an int can hold, and converting such a float is
    // undefined, so it is capped first.
    const int f = fOther >= 2.0e9f ? 2000000000 : static_cast<int>(fOther);
    if (nResolution >= f)
    {
        nWidth = nResolution;
        nHeight = std::max(1, f);
    }
    else
    {
        // The height would exceed the resolution, so both sides shrink by the same factor:
        // resolution 2048 with aspect 0.5 gives f = 4096, hence a width of 2048 / 4096 * 2048 =
        // 1024 and a height of 2048. Here f is above nResolution, so a positive resolution never
        // divides by zero.
        nWidth = std::max(1, static_cast<int>(fRes / static_cast<float>(f) * fRes));
        nHeight = nResolution;
    }
    return true;
}

int CConversionToolsNode::TileResolution()
{
    static const int c_anResolutions[] = {512, 1024, 2048, 4096, 8192};
    const int nChoice = RecordEnumeration(REC_RESOLUTION);
    // The record's value is an index into the table; one outside 0..4 falls back to 2048 instead
    // of reading past the array.
    return nChoice >= 0 && nChoice < 5 ? c_anResolutions[nChoice] : 2048;
}

std::string CConversionToolsNode::ActionExportMaps(float& fAspect, const std::string* pPath)
{
    CGenerator* pGenerator = GetGenerator();
    // With several generated nodes the button alone does not say which one is meant, so this node
    // must itself be selected.
    if (pGenerator != nullptr && CNode::HostOf(pGenerator)->GetNumGeneratedNodes() != 1 && !IsSelected())
    {
        OrlSysApp::m_pOrlSysApp->PrintToConsole(
            "<alert>This generator has created multiple stitches.  Please select a single stitch in node "
            "editing mode to generate textures.\n");
        return std::string();
    }
    // This check also guarantees a last sample for the back() call below.
    if (m_vSamples.empty() || m_cTileSkin.GetNumTriangles() == 0)
    {
        OrlWarning("The mesh converter has no tile to export: place its region on the mesh first.\n");
        return std::string();
    }
    int nWidth = 0;
    int nHeight = 0;
    // Lengths run along the course, so the last sample holds the length of the whole.
    const float fLength = m_vSamples.back().m_fLength;
    if (!TileExportSize(TileResolution(), fLength, m_fTileRadius, fAspect, nWidth, nHeight))
    {
        OrlWarning("The mesh converter's tile has a length of %g and a radius of %g: no maps are exported.\n",
                   static_cast<double>(fLength), static_cast<double>(m_fTileRadius));
        return std::string();
    }
    // The render-mode shaders draw a tile texture while the maps are captured.
    g_cShaderConstants[c_nTileBlendConstant] = 1.0f;
    g_cShaderConstants[c_nTileTextureConstant] = 1.0f;
    // Raised only around the export call, because GatherExportData hands over the tile skin while
    // it is set.
    m_bExportingMaps = true;
    const std::string strFile = ExportServices().ExportTileTexture(this, nWidth, nHeight, pPath);
    m_bExportingMaps = false;
    g_cShaderConstants[c_nTileTextureConstant] = 0.0f;
    return strFile;
}

void CConversionToolsNode::ActionMakeNewMaterial()
{
    const std::string strFile = ActionExportMaps(m_fTileAspect);
    if (strFile.empty())
    {
        return;
    }
    CNodeModelHost* pModel = GetModelHost();
    MakeMaterial(strFile, pModel != nullptr ? pModel->GetAssets() : nullptr, m_bHeightInMaterial);
    // The height goes to one place only: into the material through the flag above, or into a
    // displacement asset of its own.
    if (!m_bHeightInMaterial)
    {
        MakeDisplacement(strFile);
    }
}

int CConversionToolsNode::MakeMaterial(const std::string& strFile, CAssets* pAssets,
                                       bool bVertexDisplacementAsHeight)
{
    if (pAssets == nullptr)
    {
        return -1;
    }
    // The library names the material and finds its companion maps; the model hears of it through
    // the library's listener.
    const int nId = pAssets->MakeMaterialFromFilename(strFile, bVertexDisplacementAsHeight);
    if (nId == -1)
    {
        return -1;
    }
    pAssets->SetChanged();
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->EnsureAssetShowing(c_nMaterialAssetKind, nId, false);
    }
    return nId;
}

int CConversionToolsNode::MakeDisplacement(const std::string& strFile)
{
    const std::string strCandidate = Companion(strFile, std::string("_") + c_pszVertexDisplacement);
    // Tested before the library is touched, so a missing map leaves no empty asset behind.
    if (!FileExists(strCandidate))
    {
        return -2;
    }
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr)
    {
        return -1;
    }
    CAssets* pAssets = pModel->GetAssets();
    const unsigned int uiIndex = pAssets->MakeNewRoughness(ImageFileBaseName(strFile), -1);
    // The index is unsigned, so a -1 from the library would wrap to the largest value and be
    // refused here too.
    if (uiIndex >= pAssets->RoughnessAssets().size())
    {
        return -1;
    }
    // Points into the library's own list and is used until LoadRoughness, so entries must not be
    // added or removed in between.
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
    // Needs the file name and the normalise flag set above; the model is told only afterwards.
    pAssets->LoadRoughness(pRoughness);
    pModel->RoughnessAssetsChanged(true, true, true);
    return nId;
}
