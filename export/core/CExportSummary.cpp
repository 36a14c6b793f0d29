/*
 * Turns a compiled tree geometry into plain records, and those records into indented text.
 * MakeExportSummaryFile copies names and counts while it descends the batch tree;
 * BuildExportSummary then works from the records alone, apart from asking the file system to
 * resolve texture paths. A nesting level is passed by reference through the helpers, so a block
 * has to be closed before its next sibling is written, or everything after it is indented too far.
 * FillExportUsageData stands apart and reduces a model's statistics to a few string fields.
 */
#include "export/core/CExportSummary.h"

#include "framework/OrlString.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/SModelStats.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <initializer_list>

namespace
{
// Values above 2147483647 are shown as that number: the formatter is handed an int, and a larger
// value would turn negative in the cast.
std::string Count(std::uint32_t uiValue)
{
    return OrlFormatInt(static_cast<int>(std::min<std::uint32_t>(uiValue, 2147483647u)));
}

// "{" at the level, then one level deeper.
void Open(std::string& strText, int& nLevel)
{
    AddSummaryString("{", strText, nLevel);
    ++nLevel;
}

// One level up, then "}" and an empty line at that level.
void Close(std::string& strText, int& nLevel)
{
    --nLevel;
    AddSummaryString("}\n", strText, nLevel);
}

// canonicalFilePath looks at the disk and resolves symbolic links, so the result depends on the
// files present when the text is built, not when the records were filled.
std::string CanonicalPath(const std::string& strPath)
{
    return QFileInfo(QString::fromUtf8(strPath.c_str())).canonicalFilePath().toLocal8Bit().toStdString();
}

// The kinds are used as array indices without a range check, so callers may list only existing
// positions. A kind listed twice is added twice.
unsigned int SumPolygons(const SModelStats& sStats, std::initializer_list<int> kinds)
{
    unsigned int uiSum = 0;
    for (const int nKind : kinds)
    {
        uiSum += sStats.m_auiPolygons[nKind];
    }
    return uiSum;
}
// Expects a newly made record: sub-batches are appended, so a reused one would keep its old ones.
void FillSummaryBatch(const STreeGeometryBatch& sBatch, SExportSummaryBatch& sSummary)
{
    sSummary.m_strName = sBatch.m_strName;
    sSummary.m_uiVertices = static_cast<std::uint32_t>(sBatch.m_vecVertices.size());
    // The geometry's count is signed; a negative one is held to 0 because the cast would make it a
    // huge number.
    sSummary.m_uiPolygons = static_cast<std::uint32_t>(std::max(sBatch.m_nPolygons, 0));
    for (const auto& group : sBatch.m_mapPolygons)
    {
        // An empty polygon group still makes an entry, and so still counts as a draw call in the
        // text.
        sSummary.m_mapPolygonsByMaterial[group.first] = static_cast<std::uint32_t>(group.second.size());
    }
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (pChild != nullptr)
        {
            // The record is appended first and filled in place, which avoids copying a finished
            // subtree. The reference stays valid because the recursion grows only the child's own
            // list.
            sSummary.m_vSubBatches.emplace_back();
            FillSummaryBatch(*pChild, sSummary.m_vSubBatches.back());
        }
    }
}

} // namespace

SExportSummaryFile MakeExportSummaryFile(const CTreeGeometry& cGeometry, const std::string& strPath)
{
    SExportSummaryFile sFile;
    sFile.m_strPath = strPath;
    const STreeGeometryBatch& sRoot = cGeometry.m_sRootBatch;
    if (sRoot.m_vecChildren.empty())
    {
        // Ungrouped geometry stays in the root batch: it is the one top batch then.
        if (!sRoot.m_vecVertices.empty() || !sRoot.m_mapPolygons.empty())
        {
            sFile.m_vTopBatches.emplace_back();
            FillSummaryBatch(sRoot, sFile.m_vTopBatches.back());
        }
    }
    // Runs over nothing in the ungrouped case, so the root is never listed beside its children.
    // When there are children, vertices held by the root itself are not reported.
    for (const STreeGeometryBatch* pTop : sRoot.m_vecChildren)
    {
        if (pTop != nullptr)
        {
            sFile.m_vTopBatches.emplace_back();
            FillSummaryBatch(*pTop, sFile.m_vTopBatches.back());
        }
    }
    for (const auto& material : cGeometry.GetMaterials())
    {
        sFile.m_mapMaterialNames[material.first] = material.second.m_strName;
    }
    for (const STextureSummary& sTexture : cGeometry.m_vecTextureSummaries)
    {
        SExportSummaryTexture sEntry;
        sEntry.m_nMaterialID = sTexture.m_nMaterialID;
        sEntry.m_strPath = sTexture.m_strFile;
        sEntry.m_strFormat = sTexture.m_strFormat;
        sEntry.m_uiWidth = static_cast<std::uint32_t>(std::max(0, sTexture.m_nWidth));
        sEntry.m_uiHeight = static_cast<std::uint32_t>(std::max(0, sTexture.m_nHeight));
        sFile.m_vTextures.push_back(sEntry);
    }
    sFile.m_uiBones = static_cast<std::uint32_t>(cGeometry.m_mapBones.size());
    sFile.m_uiCollisionObjects = static_cast<std::uint32_t>(cGeometry.GetCollisionObjects().size());
    return sFile;
}

// The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and sort as the
// smallest. Textures of 512x1024 and 1024x512 compare as equal.
bool SExportSummaryTexture::operator<(const SExportSummaryTexture& other) const
{
    if (m_nMaterialID != other.m_nMaterialID)
    {
        return m_nMaterialID < other.m_nMaterialID;
    }
    return std::uint64_t(m_uiWidth) * m_uiHeight < std::uint64_t(other.m_uiWidth) * other.m_uiHeight;
}

void AddSummaryString(const std::string& strLine, std::string& strText, int nLevel)
{
    // Tested before the cast, since a negative level as size_t would ask for an enormous run of
    // tabs.
    if (nLevel > 0)
    {
        strText.append(static_cast<size_t>(nLevel), '\t');
    }
    strText += strLine;
    strText += '\n';
}

// A batch entered at level 2 gets two tabs for its name and braces, three for its counts and four
// for its material lines.
void BatchSummaryRecursive(const SExportSummaryBatch& sBatch, std::string& strText, int& nLevel)
{
    const int nEntry = nLevel;
    AddSummaryString(sBatch.m_strName, strText, nEntry);
    AddSummaryString("{", strText, nEntry);
    nLevel = nEntry + 1;
    // A batch without vertices, such as a pure group, shows none of the three count lines; the
    // material lines below depend on the map alone.
    if (sBatch.m_uiVertices > 0)
    {
        AddSummaryString("Vertices: " + Count(sBatch.m_uiVertices), strText, nLevel);
        AddSummaryString("Polygons: " + Count(sBatch.m_uiPolygons), strText, nLevel);
        AddSummaryString("Draw calls: " +
                             Count(static_cast<std::uint32_t>(sBatch.m_mapPolygonsByMaterial.size())),
                         strText, nLevel);
    }
    for (const auto& group : sBatch.m_mapPolygonsByMaterial)
    {
        AddSummaryString(
            OrlFormatString("MaterialID %u - %s polygons", group.first, Count(group.second).c_str()), strText,
            nEntry + 2);
    }
    if (!sBatch.m_vSubBatches.empty())
    {
        // The separating line is not quite empty: it still carries the level's tabs.
        AddSummaryString("", strText, nLevel);
        for (const SExportSummaryBatch& sSub : sBatch.m_vSubBatches)
        {
            BatchSummaryRecursive(sSub, strText, nLevel);
        }
    }
    nLevel = nEntry;
    AddSummaryString("}\n", strText, nLevel);
}

std::string BuildExportSummary(const std::vector<SExportSummaryFile>& vFiles)
{
    std::string strText;
    int nLevel = 0;
    for (const SExportSummaryFile& sFile : vFiles)
    {
        AddSummaryString(sFile.m_strPath, strText, nLevel);
        Open(strText, nLevel);

        AddSummaryString("Geometry", strText, nLevel);
        Open(strText, nLevel);
        for (const SExportSummaryBatch& sBatch : sFile.m_vTopBatches)
        {
            BatchSummaryRecursive(sBatch, strText, nLevel);
        }
        Close(strText, nLevel);

        AddSummaryString("Materials", strText, nLevel);
        Open(strText, nLevel);
        // The records are const, so a copy is sorted. Sorting brings the textures of one material
        // together, which the loop needs to write a single block per material; the stable sort
        // keeps equal ones in their recorded order.
        std::vector<SExportSummaryTexture> vTextures = sFile.m_vTextures;
        std::stable_sort(vTextures.begin(), vTextures.end());
        // While this is -1 no material block is open, so there is nothing to close.
        int nCurrent = -1;
        for (const SExportSummaryTexture& sTexture : vTextures)
        {
            if (sTexture.m_nMaterialID != nCurrent)
            {
                if (nCurrent != -1)
                {
                    Close(strText, nLevel);
                }
                const auto it = sFile.m_mapMaterialNames.find(sTexture.m_nMaterialID);
                const std::string strName = it == sFile.m_mapMaterialNames.end() ? std::string() : it->second;
                AddSummaryString(OrlFormatString("ID %d - %s", sTexture.m_nMaterialID, strName.c_str()),
                                 strText, nLevel);
                Open(strText, nLevel);
                nCurrent = sTexture.m_nMaterialID;
            }
            AddSummaryString(CanonicalPath(sTexture.m_strPath), strText, nLevel);
            // Size and format sit one level below the path without changing nLevel, as they have
            // no braces of their own.
            AddSummaryString(OrlFormatString("%ux%u", sTexture.m_uiWidth, sTexture.m_uiHeight), strText,
                             nLevel + 1);
            AddSummaryString(sTexture.m_strFormat, strText, nLevel + 1);
        }
        // The loop closes a block when the next material begins, so the last one is still open
        // here.
        if (nCurrent != -1)
        {
            Close(strText, nLevel);
        }
        Close(strText, nLevel);

        AddSummaryString("Other", strText, nLevel);
        Open(strText, nLevel);
        AddSummaryString("Bones: " + Count(sFile.m_uiBones), strText, nLevel);
        AddSummaryString("Collision objects: " + Count(sFile.m_uiCollisionObjects), strText, nLevel);
        Close(strText, nLevel);
        // Ends the file's own block and brings the level back to 0 for the next file.
        Close(strText, nLevel);
    }
    return strText;
}

void FillExportUsageData(const SModelStats& sStats, std::map<std::string, std::string>& mapUsage)
{
    mapUsage["TreeID"] = "Not available";
    mapUsage["BoneCount"] = OrlFormatString("%u", sStats.m_uiBones);
    // No index appears in two of these lists, so no polygon is counted twice. An index in none of
    // them, such as 2 or 12, adds to no field, so the four sums need not reach the model's total.
    mapUsage["PolyCountBranches"] = OrlFormatString("%u", SumPolygons(sStats, {0, 1, 3, 4, 5}));
    mapUsage["PolyCountFronds"] = OrlFormatString("%u", SumPolygons(sStats, {6}));
    mapUsage["PolyCountLeaves"] = OrlFormatString("%u", SumPolygons(sStats, {7, 8, 9, 10, 19}));
    mapUsage["PolyCountZones"] = OrlFormatString("%u", SumPolygons(sStats, {11, 15}));
}
