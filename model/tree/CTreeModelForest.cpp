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
// The most instance lines one export writes, all blocks and copies together: some gigabytes of text, far
// more than any forest needs, and little enough that an export never runs for hours.
constexpr std::uint64_t c_uiMaxInstances = 100000000;

// printf's %g (six significant digits), whatever the process locale.
void AppendNumber(std::string& str, float f)
{
    char acBuffer[32];
    const std::to_chars_result result =
        std::to_chars(acBuffer, acBuffer + sizeof(acBuffer), f, std::chars_format::general, 6);
    str.append(acBuffer, result.ptr);
}

// The numbers separated by single spaces, then a line break; false, appending nothing, when one of them
// is not a finite number.
bool AppendLine(std::string& str, std::initializer_list<float> lstValues)
{
    for (float f : lstValues)
    {
        if (!std::isfinite(f))
        {
            return false;
        }
    }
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
    return true;
}

// A name as one line of the file: control characters become the escapes \n, \r, \t or \xHH, and with
// bQuoted a double quote becomes \". Every other byte is kept, backslashes of folder paths too.
std::string EscapedName(const std::string& strName, bool bQuoted)
{
    std::string strOut;
    for (const char c : strName)
    {
        const auto uc = static_cast<unsigned char>(c);
        if (c == '\n')
        {
            strOut += "\\n";
        }
        else if (c == '\r')
        {
            strOut += "\\r";
        }
        else if (c == '\t')
        {
            strOut += "\\t";
        }
        else if (uc < 0x20 || uc == 0x7F)
        {
            strOut += OrlFormatString("\\x%02X", static_cast<unsigned int>(uc));
        }
        else if (bQuoted && c == '"')
        {
            strOut += "\\\"";
        }
        else
        {
            strOut += c;
        }
    }
    return strOut;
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

// How a block ended.
enum class EBlock
{
    WRITTEN,
    // A value of a line is not a finite number.
    NOT_FINITE,
    // The file took no more data.
    WRITE_FAILED
};

// Writes one block of the file: the instances of one name, each repeated on the grid. One grid row is
// formatted at a time, so that large grids need little memory; the block ends at the first line with a
// value that is not finite and at the first write that fails.
EBlock WriteBlock(OrlSaveFile& cFile, const std::string& strKey,
                  const std::vector<CNode::SWorldBuildingData>& vInstances, const SGrid& sGrid,
                  CTreeModel::EWorldBuildingFormat eFormat, unsigned long long ullCount)
{
    const bool bForest = eFormat == CTreeModel::WORLD_BUILDING_FOREST;
    std::string strText =
        bForest ? EscapedName(FileNameOf(strKey), false) + "\n" : "\"" + EscapedName(strKey, true) + "\"\n";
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
                const bool bFinite =
                    bForest ? AppendLine(strText, {fX, fY, fZ, -std::atan2(m[1], m[0]), sData.m_fScale})
                            : AppendLine(strText,
                                         {fX, fY, fZ, m[6], m[7], m[8], m[0], m[1], m[2], sData.m_fScale});
                if (!bFinite)
                {
                    return EBlock::NOT_FINITE;
                }
            }
            if (!cFile.Write(strText.data(), strText.size()))
            {
                return EBlock::WRITE_FAILED;
            }
            strText.clear();
        }
    }
    strText += "\n";
    return cFile.Write(strText.data(), strText.size()) ? EBlock::WRITTEN : EBlock::WRITE_FAILED;
}

// The number of instance lines of the export, or false when it would pass c_uiMaxInstances.
bool CountInstances(const InstanceMap& mapInstances, std::uint64_t uiCopiesPerAxis, std::uint64_t& uiTotal)
{
    const std::uint64_t uiPerInstance = uiCopiesPerAxis * uiCopiesPerAxis;
    uiTotal = 0;
    for (const auto& sEntry : mapInstances)
    {
        const std::uint64_t uiInstances = sEntry.second.size();
        if (uiInstances > (c_uiMaxInstances - uiTotal) / uiPerInstance)
        {
            return false;
        }
        uiTotal += uiInstances * uiPerInstance;
    }
    return true;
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
    sGrid.m_uiCopies = 2 * static_cast<std::uint64_t>(uiTiles) - 1;
    std::uint64_t uiLines = 0;
    OrlSaveFile cFile(strPath);
    if (mapInstances.empty())
    {
        OrlWarning(" No world building data available.\n");
    }
    else if (!CountInstances(mapInstances, sGrid.m_uiCopies, uiLines))
    {
        std::size_t uiInstances = 0;
        for (const auto& sEntry : mapInstances)
        {
            uiInstances += sEntry.second.size();
        }
        OrlError(OrlFormatString(" Cannot export [%s]: %zu instances on a grid of %llu x %llu copies would "
                                 "be more than %llu instance lines.\n",
                                 strPath.c_str(), uiInstances,
                                 static_cast<unsigned long long>(sGrid.m_uiCopies),
                                 static_cast<unsigned long long>(sGrid.m_uiCopies),
                                 static_cast<unsigned long long>(c_uiMaxInstances)));
    }
    else if (!cFile.Open(true))
    {
        OrlError(" Could not open [%s] for writing.\n", strPath.c_str());
    }
    else
    {
        const float fHalf = static_cast<float>(sGrid.m_uiCopies / 2);
        sGrid.m_fStartX = -sGrid.m_fTileWidth * fHalf;
        sGrid.m_fStartY = -sGrid.m_fTileHeight * fHalf;

        std::string strSummary;
        EBlock eBlock = EBlock::WRITTEN;
        for (const auto& [strKey, vInstances] : mapInstances)
        {
            const unsigned long long ullCount = vInstances.size() * sGrid.m_uiCopies * sGrid.m_uiCopies;
            eBlock = WriteBlock(cFile, strKey, vInstances, sGrid, eFormat, ullCount);
            if (eBlock == EBlock::NOT_FINITE)
            {
                OrlError(OrlFormatString(" Cannot export [%s]: an instance of [%s] has a position, "
                                         "orientation or scale that is not a finite number on the grid.\n",
                                         strPath.c_str(), EscapedName(strKey, false).c_str()));
            }
            if (eBlock != EBlock::WRITTEN)
            {
                break;
            }
            strSummary += std::to_string(ullCount) + "\t" + EscapedName(FileNameOf(strKey), false) + "\n";
            ullTotal += ullCount;
        }
        // The block lines go out only for a file that is complete in its place; an abandoned file is
        // removed with the save file.
        bWritten = eBlock == EBlock::WRITTEN && cFile.Commit();
        if (bWritten)
        {
            OrlPrint(strSummary);
        }
        else
        {
            if (eBlock != EBlock::NOT_FINITE)
            {
                OrlError(" " + cFile.GetError() + ".\n");
            }
            ullTotal = 0;
        }
    }
    OrlPrint("\ndone [exported %llu trees].\n", ullTotal);
    return bWritten;
}
