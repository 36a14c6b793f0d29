// Forest and world-building export: the instances that proxy and zone nodes stand for, written as text
// for world editors and forest tools, optionally repeated on a square grid of tiles.

#include "model/tree/CTreeModel.h"

#include "model/node/CNode.h"

#include "framework/OrlConsole.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlSaveFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
using InstanceMap = std::map<std::string, std::vector<CNode::SWorldBuildingData>>;

// The grid then has at most 65535 copies per axis, so that every count fits 64 bits.
constexpr unsigned int c_uiMaxTiles = 32768;

// printf's %g (six significant digits), whatever the process locale.
void AppendNumber(std::string& str, float f)
{
    char acBuffer[32];
    const std::to_chars_result result =
        std::to_chars(acBuffer, acBuffer + sizeof(acBuffer), f, std::chars_format::general, 6);
    str.append(acBuffer, result.ptr);
}

// The numbers separated by single spaces, then a line break.
void AppendLine(std::string& str, std::initializer_list<float> lstValues)
{
    bool bFirst = true;
    for (float f : lstValues)
    {
        if (!bFirst)
        {
            str += ' ';
        }
        AppendNumber(str, f);
        bFirst = false;
    }
    str += '\n';
}

// The text after the last slash or backslash (all of it without either).
std::string FileNameOf(const std::string& strPath)
{
    const size_t uiSlash = strPath.find_last_of("/\\");
    return uiSlash == std::string::npos ? strPath : strPath.substr(uiSlash + 1);
}

// The text up to and including the last slash or backslash; empty without either.
std::string FolderOf(const std::string& strPath)
{
    const size_t uiSlash = strPath.find_last_of("/\\");
    return uiSlash == std::string::npos ? std::string() : strPath.substr(0, uiSlash + 1);
}

std::string ExtentsText(const OrlBox3& cBox)
{
    return "{ min:" + cBox.m_vecMin.String() + "\n" + "  max:" + cBox.m_vecMax.String() + " }\n";
}

// The copies of every instance: m_uiCopies per axis, spaced by the tile size, starting at the offsets.
struct SGrid
{
    std::uint64_t m_uiCopies = 1;
    float m_fTileWidth = 0.0f;
    float m_fTileHeight = 0.0f;
    float m_fStartX = 0.0f;
    float m_fStartY = 0.0f;
};

// Writes one block of the file: the instances of one name, each repeated on the grid. One grid row is
// formatted at a time, so that large grids need little memory.
void WriteBlock(OrlSaveFile& cFile, const std::string& strKey,
                const std::vector<CNode::SWorldBuildingData>& vInstances, const SGrid& sGrid,
                CTreeModel::EWorldBuildingFormat eFormat, unsigned long long ullCount)
{
    const bool bForest = eFormat == CTreeModel::WORLD_BUILDING_FOREST;
    std::string strText = bForest ? FileNameOf(strKey) + "\n" : "\"" + strKey + "\"\n";
    strText += std::to_string(ullCount) + "\n";
    for (const CNode::SWorldBuildingData& sData : vInstances)
    {
        const float* m = sData.m_afOrientation;
        for (std::uint64_t gx = 0; gx < sGrid.m_uiCopies; ++gx)
        {
            for (std::uint64_t gy = 0; gy < sGrid.m_uiCopies; ++gy)
            {
                const float fX =
                    sData.m_afPosition[0] + sGrid.m_fStartX + static_cast<float>(gx) * sGrid.m_fTileWidth;
                const float fY =
                    sData.m_afPosition[1] + sGrid.m_fStartY + static_cast<float>(gy) * sGrid.m_fTileHeight;
                const float fZ = sData.m_afPosition[2];
                if (bForest)
                {
                    AppendLine(strText, {fX, fY, fZ, -std::atan2(m[1], m[0]), sData.m_fScale});
                }
                else
                {
                    AppendLine(strText, {fX, fY, fZ, m[6], m[7], m[8], m[0], m[1], m[2], sData.m_fScale});
                }
            }
            cFile.Write(strText.data(), strText.size());
            strText.clear();
        }
    }
    strText += "\n";
    cFile.Write(strText.data(), strText.size());
}
} // namespace

bool CTreeModel::ExportDVF(const std::string& strPath, CNode::EDVFNameSource eSource, unsigned int uiTiles,
                           EWorldBuildingFormat eFormat)
{
    if (m_pStartNode == nullptr)
    {
        return false;
    }
    if (uiTiles == 0 || uiTiles > c_uiMaxTiles)
    {
        OrlError(" Cannot export [%s]: the tile count must be from 1 to %u, not %u.\n", strPath.c_str(),
                 c_uiMaxTiles, uiTiles);
        return false;
    }
    if (eFormat != WORLD_BUILDING_ASCII && eFormat != WORLD_BUILDING_FOREST)
    {
        OrlError(" Cannot export [%s]: unknown world building format %d.\n", strPath.c_str(),
                 static_cast<int>(eFormat));
        return false;
    }
    OrlPrint("Exporting [%s]...\n\n", strPath.c_str());

    InstanceMap mapInstances;
    OrlBox3 cExtents;
    m_pStartNode->CollectWorldBuildingData(mapInstances, eSource, cExtents, FolderOf(strPath));

    SGrid sGrid;
    if (cExtents.IsValid())
    {
        sGrid.m_fTileWidth = cExtents.m_vecMax.x - cExtents.m_vecMin.x;
        sGrid.m_fTileHeight = cExtents.m_vecMax.y - cExtents.m_vecMin.y;
    }
    std::string strLine = "tile: ";
    AppendNumber(strLine, sGrid.m_fTileWidth);
    strLine += ' ';
    AppendNumber(strLine, sGrid.m_fTileHeight);
    OrlPrint(strLine + "\n\n");
    OrlPrint("extents: " + ExtentsText(cExtents) + "\n\n");

    unsigned long long ullTotal = 0;
    bool bWritten = false;
    OrlSaveFile cFile(strPath);
    if (mapInstances.empty())
    {
        OrlWarning(" No world building data available.\n");
    }
    else if (!cFile.Open(true))
    {
        OrlError(" Could not open [%s] for writing.\n", strPath.c_str());
    }
    else
    {
        sGrid.m_uiCopies = 2 * static_cast<std::uint64_t>(uiTiles) - 1;
        const float fHalf = static_cast<float>(sGrid.m_uiCopies / 2);
        sGrid.m_fStartX = -sGrid.m_fTileWidth * fHalf;
        sGrid.m_fStartY = -sGrid.m_fTileHeight * fHalf;

        std::string strSummary;
        for (const auto& [strKey, vInstances] : mapInstances)
        {
            const unsigned long long ullCount = vInstances.size() * sGrid.m_uiCopies * sGrid.m_uiCopies;
            WriteBlock(cFile, strKey, vInstances, sGrid, eFormat, ullCount);
            strSummary += std::to_string(ullCount) + "\t" + FileNameOf(strKey) + "\n";
            ullTotal += ullCount;
        }
        // The block lines go out only for a file that is complete in its place.
        bWritten = cFile.Commit();
        if (bWritten)
        {
            OrlPrint(strSummary);
        }
        else
        {
            OrlError(" " + cFile.GetError() + ".\n");
            ullTotal = 0;
        }
    }
    OrlPrint("\ndone [exported %llu trees].\n", ullTotal);
    return bWritten;
}
