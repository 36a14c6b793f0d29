#include "export/core/ExportMaterials.h"

#include "assets/CAssets.h"
#include "export/core/CExportTransaction.h"
#include "export/core/ExportProgress.h"
#include "export/core/ExportTextures.h"
#include "framework/OrlConsole.h"
#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include <QChar>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace
{
constexpr const char* c_pszMatSuffix = "_Mat";
constexpr float c_fSmallValue = 0.00001f;

// The texture extension of the options, with its dot (".png").
std::string TextureExtension(const SExportOptions& sOptions)
{
    return sOptions.GetTextureExtension();
}

// The text after the last '/' or '\'.
std::string FileNamePart(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of("/\\");
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

// The folder of a path with its separator; empty without one.
std::string FolderPart(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of("/\\");
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
}

// The map takes its value from a texture: a file or a generated image.
bool HasTexture(const CAssets::SMaterial::SMap& sMap)
{
    return sMap.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED);
}

bool IsGenerated(const CAssets::SMaterial::SMap& sMap)
{
    return sMap.m_sGenerate.m_nType != SGenerateMap::TYPE_FILE;
}

// Layers whose 8-bit files hold sRGB colour.
bool IsSrgbLayer(EMapLayer eLayer)
{
    return eLayer == MAP_COLOR || eLayer == MAP_SPECULAR || eLayer == MAP_SUBSURFACE_COLOR ||
           eLayer == MAP_CUSTOM;
}

// Whether the material's maps are baked textures whose file names are already final.
bool IsBaked(const CTreeGeometry& cGeometry, int nMaterialId)
{
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    if (!sOptions.GameMode)
    {
        return sOptions.TextureUnwrapUVs;
    }
    return sOptions.AtlasInclude != SExportOptions::ATLAS_INCLUDE_NOTHING && nMaterialId >= 0 &&
           cGeometry.m_mapAtlasedMaterials.count(static_cast<std::uint32_t>(nMaterialId)) != 0;
}

// The first variation triplet a variation copy keeps; -1 for a base material.
int KeptTriplet(const CAssets::SMaterial& sMaterial)
{
    for (int k = 0; k < 3; ++k)
    {
        if (sMaterial.m_afVariations[3 * k] >= 0.0f)
        {
            return k;
        }
    }
    return -1;
}

// The texture files of one Materials element, made in two walks over the materials: the first collects
// the texture every map asks for (on copies of the materials, writing no XML), the jobs then run several
// at once, and the second walk, which writes the element, takes each job's result in turn. A request
// that cannot be foreseen (a tile after a missing one) is not collected and is served on the spot.
class CTextureRequests
{
public:
    // With pFiles the texture files are that export's files.
    explicit CTextureRequests(CExportTransaction* pFiles) : m_pFiles(pFiles) {}

    void StartCollecting() { m_bCollecting = true; }
    // Runs the collected jobs; from now on requests take their results.
    void RunCollected(const CTreeGeometry& cGeometry)
    {
        m_bCollecting = false;
        RunTextureJobs(cGeometry, m_vJobs, m_pFiles);
    }

    // The job of the map's texture: done now, or taken from the collected jobs. While collecting, a
    // foreseeable request is only recorded and the job counts as done.
    const STextureJob& Serve(const CTreeGeometry& cGeometry, const CAssets::SMaterial& sMaterial,
                             EMapLayer eLayer, const std::string& strPath, bool bForeseeable)
    {
        const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[eLayer];
        if (m_bCollecting)
        {
            m_sAssumed = STextureJob();
            m_sAssumed.m_bLoaded = true;
            m_sAssumed.m_bSaved = true;
            if (bForeseeable)
                m_vJobs.push_back(MakeJob(sMaterial, eLayer, strPath));
            return m_sAssumed;
        }
        if (bForeseeable && m_uiNext < m_vJobs.size())
        {
            const STextureJob& sJob = m_vJobs[m_uiNext];
            if (sJob.m_strFile == strPath && sJob.m_eLayer == eLayer &&
                sJob.m_sMaterial.m_nId == sMaterial.m_nId &&
                sJob.m_sMaterial.m_aMaps[eLayer].m_strTexFilename == sMap.m_strTexFilename)
            {
                ++m_uiNext;
                return sJob;
            }
        }
        m_sNow = MakeJob(sMaterial, eLayer, strPath);
        std::vector<STextureJob> vNow(1, std::move(m_sNow));
        RunTextureJobs(cGeometry, vNow, m_pFiles);
        m_sNow = std::move(vNow.front());
        return m_sNow;
    }

private:
    static STextureJob MakeJob(const CAssets::SMaterial& sMaterial, EMapLayer eLayer,
                               const std::string& strPath)
    {
        STextureJob sJob;
        sJob.m_sMaterial = sMaterial;
        sJob.m_eLayer = eLayer;
        sJob.m_strFile = strPath;
        sJob.m_bGrayscale = sMaterial.m_aMaps[eLayer].m_nTexSource != 0;
        sJob.m_bToSrgb = IsSrgbLayer(eLayer);
        sJob.m_eMipHandling = CTreeGeometry::MIP_HANDLING_PLAIN;
        return sJob;
    }

    CExportTransaction* m_pFiles;
    bool m_bCollecting = false;
    std::vector<STextureJob> m_vJobs;
    std::size_t m_uiNext = 0;
    STextureJob m_sAssumed;
    STextureJob m_sNow;
};

// Writes one map's texture file, or points a variation copy's shared map at its base's texture. False
// when no file stands for the map. A texture written now is described in the summary, and bWritten set.
bool ExportMap(CTreeGeometry& cGeometry, CAssets::SMaterial& sMaterial, EMapLayer eLayer,
               const std::string& strFolder, CTextureRequests& cRequests, bool bForeseeable,
               STextureSummary& sSummary, bool& bWritten)
{
    bWritten = false;
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[eLayer];
    const bool bBaked = IsBaked(cGeometry, sMaterial.m_nId);
    const std::string strName = sMaterial.m_strName;
    if (!bBaked && sOptions.TextureVariations && sMaterial.m_fVariationAmount != 0.0f &&
        eLayer != MAP_COLOR && eLayer != MAP_SUBSURFACE_COLOR && KeptTriplet(sMaterial) >= 0 &&
        strName.size() > 4)
    {
        // A variation copy shares its base material's non-colour maps.
        std::string strBase = strName.substr(0, strName.size() - 4);
        const size_t nUnderscore = strBase.rfind('_');
        if (nUnderscore != std::string::npos)
        {
            strBase.resize(nUnderscore);
        }
        sMap.m_strTexFilename = strBase + "_" + GetMapName(eLayer);
        return true;
    }

    // A baked map keeps its own file name; others are named after the material and the layer.
    const std::string strTexture = bBaked ? CutFileExtension(FileNamePart(sMap.m_strTexFilename))
                                          : GetExportTextureName(strName, eLayer);
    const std::string strPath = strFolder + strTexture + TextureExtension(sOptions);
    if (sOptions.TextureSkipWriting)
    {
        if (!bBaked)
        {
            sMap.m_strTexFilename = strTexture;
        }
        return true;
    }
    const STextureJob& sJob = cRequests.Serve(cGeometry, sMaterial, eLayer, strPath, bForeseeable);
    if (!sJob.m_bLoaded)
    {
        OrlWarning("The %s map of material \"%s\" is written as its constant value: its texture cannot be "
                   "loaded, so \"%s\" is not written.\n",
                   GetMapName(eLayer).c_str(), strName.c_str(), strPath.c_str());
        return false;
    }
    if (!bBaked)
    {
        sMap.m_strTexFilename = strTexture;
    }
    if (!sJob.m_bSaved)
    {
        OrlWarning("The %s map of material \"%s\" is written as its constant value: \"%s\" cannot be "
                   "written.\n",
                   GetMapName(eLayer).c_str(), strName.c_str(), strPath.c_str());
        return false;
    }
    sSummary = sJob.m_sSummary;
    sSummary.m_nMaterialID = sMaterial.m_nId;
    bWritten = true;
    return true;
}

// A baked texture named with the tile placeholder stands for one file per UDIM tile: each tile from 1001
// on is written until the geometry's tiles end or a tile has no texture. True when any tile stands.
bool ExportTiledMap(CTreeGeometry& cGeometry, CAssets::SMaterial& sMaterial, EMapLayer eLayer,
                    const std::string& strFolder, CTextureRequests& cRequests,
                    std::vector<STextureSummary>& vSummaries)
{
    static const std::string c_strTile = "<UDIM>";
    CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[eLayer];
    const std::string strTiled = sMap.m_strTexFilename;
    const size_t nTile = strTiled.find(c_strTile);
    if (nTile == std::string::npos)
    {
        STextureSummary sSummary;
        bool bWritten = false;
        const bool bResult =
            ExportMap(cGeometry, sMaterial, eLayer, strFolder, cRequests, true, sSummary, bWritten);
        if (bWritten)
        {
            vSummaries.push_back(sSummary);
        }
        return bResult;
    }
    // The unwrapped maps' tiles are named by the geometry; other tiled names by their placeholder.
    const bool bUnwrapped = strTiled == cGeometry.GetUnwrapTexturePath(&sMaterial, eLayer, -1);
    bool bAny = false;
    for (int nTileNumber = 1001; nTileNumber <= 1000 + cGeometry.m_nMaxTileCount; ++nTileNumber)
    {
        std::string strFile = strTiled;
        if (bUnwrapped)
            strFile = cGeometry.GetUnwrapTexturePath(&sMaterial, eLayer, nTileNumber);
        else
            strFile.replace(nTile, c_strTile.size(), std::to_string(nTileNumber));
        sMap.m_strTexFilename = strFile;
        STextureSummary sSummary;
        bool bWritten = false;
        // Which tiles stand is known only as they are loaded: each is served on the spot.
        if (!ExportMap(cGeometry, sMaterial, eLayer, strFolder, cRequests, false, sSummary, bWritten))
        {
            break;
        }
        bAny = true;
        if (bWritten)
        {
            vSummaries.push_back(sSummary);
        }
    }
    sMap.m_strTexFilename = strTiled;
    return bAny;
}

void WriteConstant(OrlFastXMLWriter& cWriter, CAssets::SMaterial::SMap& sMap)
{
    sMap.m_strTexFilename.clear();
    if (sMap.m_nTexSource != 0)
    {
        cWriter.WriteAttribute("Value", sMap.m_vecColor.x);
    }
    else
    {
        cWriter.WriteAttribute("ColorR", sMap.m_vecColor.x);
        cWriter.WriteAttribute("ColorG", sMap.m_vecColor.y);
        cWriter.WriteAttribute("ColorB", sMap.m_vecColor.z);
    }
}

void WriteTextureEntry(OrlFastXMLWriter& cWriter, CAssets::SMaterial::SMap& sMap,
                       const std::string& strSource, const SExportOptions& sOptions)
{
    sMap.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
    sMap.m_strTexFilename =
        CutFileExtension(FileNamePart(sMap.m_strTexFilename)) + TextureExtension(sOptions);
    cWriter.WriteAttribute("File", sMap.m_strTexFilename);
    cWriter.WriteAttribute("Source", strSource);
}

// Writes the material's maps: texture files where a texture stands for the map, constants otherwise.
// The summaries of the texture files written go to the geometry.
void WriteMaps(CTreeGeometry& cGeometry, CAssets::SMaterial& sMaterial, const std::string& strFolder,
               std::map<std::string, bool>& mapBakedDone, CTextureRequests& cRequests,
               OrlFastXMLWriter& cWriter)
{
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    const bool bBaked = IsBaked(cGeometry, sMaterial.m_nId);
    const bool bNoSubsurface = sMaterial.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor.x < c_fSmallValue;
    for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
    {
        const EMapLayer eLayer = static_cast<EMapLayer>(nLayer);
        CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[nLayer];
        // The map's texture before the export, named in the XML as its source.
        const std::string strSource = sMap.m_strTexFilename;
        const bool bFile = HasTexture(sMap) && !sMap.m_strTexFilename.empty();
        std::vector<STextureSummary> vSummaries;
        bool bTexture = false;
        if (bBaked && bFile)
        {
            // Each baked file is written once; later maps naming it share its result.
            const auto itDone = mapBakedDone.find(sMap.m_strTexFilename);
            if (itDone == mapBakedDone.end())
            {
                const std::string strBakedName = sMap.m_strTexFilename;
                bTexture = ExportTiledMap(cGeometry, sMaterial, eLayer, strFolder, cRequests, vSummaries);
                mapBakedDone[strBakedName] = bTexture;
            }
            else
            {
                bTexture = itDone->second;
            }
        }
        else
        {
            if ((eLayer == MAP_SUBSURFACE_COLOR || eLayer == MAP_SUBSURFACE_AMOUNT) && bNoSubsurface)
            {
                continue;
            }
            if (bFile || (HasTexture(sMap) && IsGenerated(sMap)))
            {
                STextureSummary sSummary;
                bool bWritten = false;
                bTexture =
                    ExportMap(cGeometry, sMaterial, eLayer, strFolder, cRequests, true, sSummary, bWritten) &&
                    !sMap.m_strTexFilename.empty();
                if (bWritten)
                {
                    vSummaries.push_back(sSummary);
                }
            }
            // A map with neither file nor generated image is its constant: texture-enabled or not, a
            // metallic value of 0 and an occlusion of 1 say nothing and are left out.
            else if (eLayer == MAP_OPACITY || eLayer == MAP_NORMAL ||
                     (eLayer == MAP_METALLIC && sMap.m_vecColor.x < c_fSmallValue) ||
                     (eLayer == MAP_AO && sMap.m_vecColor.x > 0.999f))
            {
                continue;
            }
        }
        cWriter.StartTag("Map");
        cWriter.WriteAttribute("Name", GetMapName(eLayer));
        if (bTexture)
        {
            WriteTextureEntry(cWriter, sMap, strSource, sOptions);
        }
        else
        {
            sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, false);
            WriteConstant(cWriter, sMap);
        }
        cWriter.EndTag();
        for (STextureSummary& sSummary : vSummaries)
        {
            sSummary.m_nMaterialID = sMaterial.m_nId;
            cGeometry.m_vecTextureSummaries.push_back(sSummary);
        }
    }
}

// One "Material" element for each material, in the order of their export names, with its maps.
void WriteMaterialElements(CTreeGeometry& cGeometry, const std::string& strFolder,
                           CTextureRequests& cRequests, bool bProgress, OrlFastXMLWriter& cWriter)
{
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    std::map<std::string, bool> mapBakedDone;
    const float fCount = static_cast<float>(cGeometry.m_mapMaterialsByName.size());
    int nDone = 0;
    for (const auto& entry : cGeometry.m_mapMaterialsByName)
    {
        if (bProgress)
        {
            ReportExportProgress("Exporting materials", static_cast<float>(nDone++) / fCount);
        }
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[entry.second];
        cWriter.StartTag("Material");
        cWriter.WriteAttribute("ID", std::max(0, entry.second));
        cWriter.WriteAttribute("Name", sMaterial.m_strName);
        cWriter.WriteAttribute("TwoSided", sMaterial.m_bTwoSided ? 1 : 0);
        cWriter.WriteAttribute("UserData", sMaterial.m_strUserData);
        cWriter.WriteAttribute("VertexOpacity", sOptions.IncludeVertexBlends != 0 ? 1 : 0);
        // The scene light of this version has no backside-normal flip: never flipped.
        cWriter.WriteAttribute("FlipNormalsOnBackside", 0);
        WriteMaps(cGeometry, sMaterial, strFolder, mapBakedDone, cRequests, cWriter);
        cWriter.EndTag();
    }
}

bool IsAsciiAlnum(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}
} // namespace

std::string SanitizeMaterialName(const std::string& strName)
{
    const QVector<uint> vCodes = QString::fromUtf8(strName.data(), static_cast<int>(strName.size())).toUcs4();
    QString strOut;
    for (const uint c : vCodes)
    {
        const bool bKeep = c < 128 ? IsAsciiAlnum(c) : QChar::isLetterOrNumber(c);
        if (bKeep)
        {
            strOut.append(QString::fromUcs4(&c, 1));
        }
        else if (strOut.isEmpty() || !strOut.endsWith(QLatin1Char('_')))
        {
            strOut.append(QLatin1Char('_'));
        }
    }
    return strOut.toUtf8().toStdString() + c_pszMatSuffix;
}

void SanitizeMaterialNames(CTreeGeometry& cGeometry)
{
    cGeometry.m_mapMaterialsByName.clear();
    const std::string strSuffix = c_pszMatSuffix;
    for (auto& entry : cGeometry.m_mapMaterials)
    {
        CAssets::SMaterial& sMaterial = entry.second;
        if (cGeometry.m_setSanitizedMaterials.insert(entry.first).second)
        {
            sMaterial.m_strName = SanitizeMaterialName(sMaterial.m_strName);
        }
        if (cGeometry.m_mapMaterialsByName.count(sMaterial.m_strName) != 0)
        {
            // Another material has the name: number this one, keeping "_Mat" at the end.
            const std::string strStem =
                sMaterial.m_strName.substr(0, sMaterial.m_strName.size() - strSuffix.size());
            for (int n = 2;; ++n)
            {
                const std::string strCandidate = strStem + "_" + std::to_string(n) + strSuffix;
                if (cGeometry.m_mapMaterialsByName.count(strCandidate) == 0)
                {
                    sMaterial.m_strName = strCandidate;
                    break;
                }
            }
        }
        cGeometry.m_mapMaterialsByName[sMaterial.m_strName] = entry.first;
        if (!cGeometry.m_sOptions.AtlasAllowSeparate)
        {
            sMaterial.m_strAtlasName.clear();
        }
    }
}

void PrepareMaterialVariations(CTreeGeometry& cGeometry)
{
    const bool bVariations = cGeometry.m_sOptions.TextureVariations;
    std::vector<int> vBases;
    for (auto& entry : cGeometry.m_mapMaterials)
    {
        CAssets::SMaterial& sMaterial = entry.second;
        if (!bVariations)
        {
            sMaterial.m_fVariationAmount = 0.0f;
        }
        else if (sMaterial.m_fVariationAmount > 0.0f && entry.first >= 0 && entry.first < 1000)
        {
            vBases.push_back(entry.first);
        }
    }
    for (const int nId : vBases)
    {
        CAssets::SMaterial sBase = cGeometry.m_mapMaterials[nId];
        for (int k = 0; k < 3; ++k)
        {
            CAssets::SMaterial sCopy = sBase;
            sCopy.m_nId = nId + 1000 * (k + 1);
            sCopy.m_strName = sBase.m_strName + "_v" + std::to_string(k + 2);
            for (int i = 0; i < 9; ++i)
            {
                if (i / 3 != k)
                {
                    sCopy.m_afVariations[i] = -1.0f;
                }
            }
            cGeometry.m_mapMaterials[sCopy.m_nId] = sCopy;
        }
        for (float& f : cGeometry.m_mapMaterials[nId].m_afVariations)
        {
            f = -1.0f;
        }
    }
    if (!vBases.empty())
    {
        for (STreeGeometryChunk& sChunk : cGeometry.m_vecChunks)
        {
            const auto it = cGeometry.m_mapMaterials.find(sChunk.m_nMaterial);
            if (it == cGeometry.m_mapMaterials.end() || it->second.m_fVariationAmount <= 0.0f ||
                sChunk.m_pSkin == nullptr || sChunk.m_pSkin->GetNumIndices() == 0)
            {
                continue;
            }
            const unsigned int uiFirst = sChunk.m_nFirstTriangleIndex > 0
                                             ? static_cast<unsigned int>(sChunk.m_nFirstTriangleIndex)
                                             : 0u;
            if (uiFirst >= sChunk.m_pSkin->GetNumIndices())
            {
                continue;
            }
            const unsigned int uiVertex = sChunk.m_pSkin->GetIndices()[uiFirst];
            if (uiVertex >= sChunk.m_pSkin->GetNumVertices())
            {
                continue;
            }
            const float fValue = sChunk.m_pSkin->GetVertices()[uiVertex].m_fBinormalW;
            const int nStep = std::min(3, std::max(0, static_cast<int>(4.0f * fValue)));
            sChunk.m_nMaterial += nStep * 1000;
        }
    }
    SanitizeMaterialNames(cGeometry);
}

std::string GetExportTextureName(const std::string& strMaterialName, EMapLayer eLayer)
{
    const std::string strSuffix = c_pszMatSuffix;
    std::string strBase = strMaterialName;
    if (strBase.size() >= strSuffix.size() &&
        strBase.compare(strBase.size() - strSuffix.size(), strSuffix.size(), strSuffix) == 0)
    {
        strBase.resize(strBase.size() - strSuffix.size());
    }
    return eLayer == MAP_COLOR ? strBase : strBase + "_" + GetMapName(eLayer);
}

std::string CutFileExtension(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of("/\\");
    const size_t nFirst = nSlash == std::string::npos ? 0 : nSlash + 1;
    const size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos || nDot < nFirst)
    {
        return strPath;
    }
    return strPath.substr(0, nDot);
}

std::string MaterialFilePath(const std::string& strOutputPath)
{
    return CutFileExtension(strOutputPath) + ".dvmat";
}

namespace
{
// The model's whole library instead of the geometry's materials when asked, and export names.
void PrepareExportedMaterials(CTreeGeometry& cGeometry, bool bAllMaterials)
{
    if (bAllMaterials && cGeometry.GetModel() != nullptr)
    {
        cGeometry.m_mapMaterials.clear();
        cGeometry.m_setSanitizedMaterials.clear();
        for (const CAssets::SMaterial& sMaterial : cGeometry.GetModel()->GetAssets()->Materials())
        {
            if (!sMaterial.m_bGroup)
            {
                cGeometry.m_mapMaterials[sMaterial.m_nId] = sMaterial;
            }
        }
        const bool bVariations = cGeometry.m_sOptions.TextureVariations;
        cGeometry.m_sOptions.TextureVariations = true;
        PrepareMaterialVariations(cGeometry);
        cGeometry.m_sOptions.TextureVariations = bVariations;
    }
    if (cGeometry.m_mapMaterialsByName.empty() && !cGeometry.m_mapMaterials.empty())
    {
        SanitizeMaterialNames(cGeometry);
    }
}

// The Materials element and the texture files of its maps; bOwnFile names the exported mesh in it.
void WriteMaterialsElement(CTreeGeometry& cGeometry, const std::string& strExportPath, OrlFastXMLWriter& cOut,
                           bool bOwnFile, CExportTransaction* pFiles)
{
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    cOut.StartTag("Materials");
    cOut.WriteAttribute("Count", static_cast<int>(cGeometry.m_mapMaterials.size()));
    if (bOwnFile)
    {
        cOut.WriteAttribute("Mesh", FileNamePart(strExportPath));
    }
    cOut.WriteAttribute("FlipOpacity", sOptions.TextureFlipOpacity ? 1 : 0);

    const std::string strFolder = FolderPart(strExportPath);
    CTextureRequests cRequests(pFiles);
    if (!sOptions.TextureSkipWriting)
    {
        // The first walk changes the materials as the second will: it works on copies.
        const auto mapMaterials = cGeometry.m_mapMaterials;
        const std::vector<STextureSummary> vSummaries = cGeometry.m_vecTextureSummaries;
        OrlFastXMLWriter cNoFile;
        cRequests.StartCollecting();
        WriteMaterialElements(cGeometry, strFolder, cRequests, false, cNoFile);
        cGeometry.m_mapMaterials = mapMaterials;
        cGeometry.m_vecTextureSummaries = vSummaries;
        cRequests.RunCollected(cGeometry);
    }
    WriteMaterialElements(cGeometry, strFolder, cRequests, true, cOut);
    cOut.EndTag();
}
} // namespace

bool ExportMaterials(CTreeGeometry& cGeometry, const std::string& strMaterialPath,
                     const std::string& strExportPath, OrlFastXMLWriter* pWriter, bool bAllMaterials,
                     CExportTransaction* pFiles)
{
    if (pWriter != nullptr)
    {
        PrepareExportedMaterials(cGeometry, bAllMaterials);
        WriteMaterialsElement(cGeometry, strExportPath, *pWriter, false, pFiles);
        return true;
    }
    CExportTransaction cFiles;
    return ExportMaterials(cGeometry, cFiles, strMaterialPath, strExportPath, bAllMaterials) &&
           cFiles.Commit();
}

bool ExportMaterials(CTreeGeometry& cGeometry, CExportTransaction& cFiles, const std::string& strMaterialPath,
                     const std::string& strExportPath, bool bAllMaterials)
{
    PrepareExportedMaterials(cGeometry, bAllMaterials);
    OrlSaveFile* pFile = cFiles.Open(strMaterialPath, true);
    if (pFile == nullptr)
    {
        OrlError("Cannot write the material file \"%s\".\n", strMaterialPath.c_str());
        return false;
    }
    OrlFastXMLWriter cWriter;
    cWriter.Open(*pFile, "Generated using Dravolith tools", false);
    WriteMaterialsElement(cGeometry, strExportPath, cWriter, true, &cFiles);
    if (!cWriter.Close())
    {
        OrlError("Cannot write the material file \"%s\".\n", strMaterialPath.c_str());
        return false;
    }
    return true;
}
