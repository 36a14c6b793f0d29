#pragma once
// The export summary and the usage fields of an export. The summary is a brace-structured plain text,
// one block per exported file: its batch tree with vertex, polygon and draw-call counts, the texture
// files written per material with their sizes and formats, and the bone and collision-object counts.
// Every line is the level's tabs, the text and a line feed, so a closing "}\n" leaves an empty line after
// each block. Counts carry thousands separators ("Vertices: 1,234,567").
//
// The text is built from plain records that the export manager fills from the compiled geometry, so it
// is built (and tested) without a window; only the window that shows it belongs to the user interface.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CTreeGeometry;
struct SModelStats;

// One batch of the exported batch tree.
struct SExportSummaryBatch
{
    std::string m_strName;
    std::uint32_t m_uiVertices = 0;
    std::uint32_t m_uiPolygons = 0;
    // Polygon count per material identifier; one entry per draw call.
    std::map<unsigned int, std::uint32_t> m_mapPolygonsByMaterial;
    std::vector<SExportSummaryBatch> m_vSubBatches;
};

// One texture file written by the export.
struct SExportSummaryTexture
{
    int m_nMaterialID = -1;
    std::string m_strPath;
    // The image format written, for example "DDS (DXT5)".
    std::string m_strFormat;
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;

    // By material identifier, then by pixel count, smaller first.
    bool operator<(const SExportSummaryTexture& other) const;
};

// One exported file.
struct SExportSummaryFile
{
    // The output file: folder, "/", base name and suffix.
    std::string m_strPath;
    // The levels of detail, in order.
    std::vector<SExportSummaryBatch> m_vTopBatches;
    std::vector<SExportSummaryTexture> m_vTextures;
    // Material names by identifier; an unknown identifier shows an empty name.
    std::map<int, std::string> m_mapMaterialNames;
    std::uint32_t m_uiBones = 0;
    std::uint32_t m_uiCollisionObjects = 0;
};

// The records of an exported geometry: its levels of detail (the root batch's children, or the root batch
// itself when it holds the ungrouped geometry) with their batches, its material names, bones and collision objects.
SExportSummaryFile MakeExportSummaryFile(const CTreeGeometry& cGeometry, const std::string& strPath);

// Appends nLevel tabs (none below 1), the line and a line feed.
void AddSummaryString(const std::string& strLine, std::string& strText, int nLevel);
// Appends the block of the batch and its sub-batches at nLevel; leaves nLevel as it found it.
void BatchSummaryRecursive(const SExportSummaryBatch& sBatch, std::string& strText, int& nLevel);
// The whole summary of the files, in order. Texture paths are written as the canonical absolute paths of
// the files (an empty line for a file that does not exist).
std::string BuildExportSummary(const std::vector<SExportSummaryFile>& vFiles);

// The usage fields of one exported model from its whole-model statistics: "TreeID", "BoneCount" and the
// polygon counts "PolyCountBranches", "PolyCountFronds", "PolyCountLeaves" and "PolyCountZones". Other
// entries of the map are kept.
void FillExportUsageData(const SModelStats& sStats, std::map<std::string, std::string>& mapUsage);
