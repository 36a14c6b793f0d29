/*
 * Finds image files that belong to a material by adding known suffixes to a given path and probing
 * the disk. ApplyCompanionRows walks a range of the table and calls FindMap for each row, which
 * builds the name and, when asked, writes the file into the row's layer. ApplyCompanionColours has
 * to run afterwards, because FindMap sets the colour of each layer it fills to white.
 */
#include "ui/assets/MaterialCompanionMaps.h"

#include "framework/OrlString.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <iterator>

namespace
{
struct SCompanionRow
{
    const char* m_pszSuffix;
    EMapLayer m_eLayer;
    // 0 leaves the gloss layer's inversion alone, 1 sets it, -1 clears it.
    int m_nInvert;
};

// Callers choose rows by their position counted from 1, so inserting or moving a row changes what
// their ranges mean.
constexpr SCompanionRow c_asRows[] = {
    {"", MAP_COLOR, 0},
    {"_Color", MAP_COLOR, 0},
    {"_Albedo", MAP_COLOR, 0},
    {"_Opacity", MAP_OPACITY, 0},
    {"_NRM", MAP_NORMAL, 0},
    {"_Normal", MAP_NORMAL, 0},
    {"_AO", MAP_AO, 0},
    {"_AmbientOcclusion", MAP_AO, 0},
    {"_Subsurface", MAP_SUBSURFACE_COLOR, 0},
    {"_SubsurfaceColor", MAP_SUBSURFACE_COLOR, 0},
    {"_SubsurfaceAmount", MAP_SUBSURFACE_AMOUNT, 0},
    {"_Height", MAP_HEIGHT, 0},
    {"_Displacement", MAP_HEIGHT, 0},
    {"_Roughness", MAP_GLOSS, 1},
    {"_Gloss", MAP_GLOSS, -1},
};
constexpr int c_nRows = static_cast<int>(std::size(c_asRows));

// Where the file's name starts: after the last slash or backslash, so that folders with dots or suffixes
// in their names change nothing.
std::string::size_type NameStart(const std::string& strPath)
{
    const std::string::size_type uiSlash = strPath.find_last_of("/\\");
    return uiSlash == std::string::npos ? 0 : uiSlash + 1;
}

void EraseLast(std::string& strPath, const std::string& strPart)
{
    // Takes the last occurrence wherever it stands in the file name, so "bark_Color_2.png" becomes
    // "bark_2.png"; one found in a folder is left.
    const std::string::size_type uiAt = strPath.rfind(strPart);
    if (uiAt != std::string::npos && uiAt >= NameStart(strPath))
        strPath.erase(uiAt, strPart.size());
}
} // namespace

namespace dvassets
{
std::string StripColorSuffixes(std::string strPath)
{
    EraseLast(strPath, "_Color");
    EraseLast(strPath, "_Albedo");
    return strPath;
}

bool FindMap(const std::string& strPath, const std::string& strSuffix, CAssets::SMaterial* pMaterial,
             EMapLayer eLayer, bool bSet)
{
    std::string::size_type uiDot = strPath.rfind('.');
    // A dot before the file name belongs to a folder: "a.b/bark" has no extension and must not be
    // split at "a".
    if (uiDot != std::string::npos && uiDot < NameStart(strPath))
        uiDot = std::string::npos;
    const std::string strExtension = uiDot == std::string::npos ? std::string() : strPath.substr(uiDot + 1);
    const std::string strBase = uiDot == std::string::npos ? strPath : strPath.substr(0, uiDot);
    const std::string strCandidate = strBase + strSuffix + "." + strExtension;
    const bool bExists = QFile::exists(QString::fromStdString(strCandidate));
    if (bExists && bSet && pMaterial != nullptr && eLayer >= 0 && eLayer < MAP_COUNT)
    {
        CAssets::SMaterial::SMap& sMap = pMaterial->m_aMaps[eLayer];
        sMap.m_strTexFilename = strCandidate;
        sMap.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        sMap.m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_REGENERATE;
        if (OrlStrcmpi(strExtension, "exr") || OrlStrcmpi(strExtension, "hdr"))
            sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_TO_LINEAR, false);
    }
    return bExists;
}

bool ApplyCompanionRows(const std::string& strPath, CAssets::SMaterial* pMaterial, int nFirst, int nLast,
                        bool bSet)
{
    bool bAny = false;
    // The range is clamped to the table, so 0 to 99 probes every row and a first row above the
    // last probes none.
    for (int nRow = std::max(1, nFirst); nRow <= std::min(c_nRows, nLast); ++nRow)
    {
        const SCompanionRow& sRow = c_asRows[nRow - 1];
        if (!FindMap(strPath, sRow.m_pszSuffix, pMaterial, sRow.m_eLayer, bSet))
            continue;
        bAny = true;
        // With both "_Roughness" and "_Gloss" present, row 14 sets the inversion and row 15 then
        // replaces the image and clears it, so image and flag stay matched.
        if (bSet && pMaterial != nullptr && sRow.m_nInvert != 0)
            pMaterial->m_aMaps[MAP_GLOSS].SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT, sRow.m_nInvert > 0);
    }
    return bAny;
}

void ApplyCompanionColours(CAssets::SMaterial& sMaterial)
{
    for (const EMapLayer eLayer : {MAP_GLOSS, MAP_SUBSURFACE_AMOUNT})
    {
        if (!sMaterial.m_aMaps[eLayer].m_strTexFilename.empty())
            sMaterial.m_aMaps[eLayer].m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    }
}
} // namespace dvassets
