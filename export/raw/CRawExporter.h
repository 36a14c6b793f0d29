#pragma once
// The raw XML geometry format ("DravolithRaw", extension "xml"): the system's own neutral text dump of a
// compiled geometry. Every batch of the batch tree becomes an "Object" with its welded points, its
// vertices with all their attributes, its polygons by material, its leaf references and its spine; the
// file also carries the materials, the meshes that leaf references point to and the bones. The asset
// library reads it back as a mesh (CAssets::LoadRawFile).
//
// Float attributes print as "%g", list values as "%.7g" followed by a blank, whatever the locale.
// Positions are relative to their Object's pivot and converted by the geometry's export transform;
// directions are converted and renormalised.
//
// The file is one of the export's files (CExportTransaction): it takes its place only after an export
// that was not cancelled and whose every byte got written, so a cancelled or failed export leaves an
// older file at the path as it was.
//
// Threading: GUI thread only, as every export.

#include "export/core/CRosterExporter.h"
#include "framework/OrlFastXMLWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct STreeGeometryBatch;
namespace Dravolith
{
class CWindStateMgr;
}

// The walk and writing shared by the plain and game variants of the format.
class CRawExporterInner
{
public:
    // Writes the Object of sBatch and then, depth first in child order, those of its sub-batches; pParent
    // (null for the first batch of a walk) gives "ParentID". bGame adds the game variant's lists, bBones
    // the bone identifiers. Returns false when the export was cancelled on the way.
    bool ExportBatchRecursive(const STreeGeometryBatch& sBatch, const STreeGeometryBatch* pParent,
                              const CTreeGeometry& cGeometry, bool bGame, bool bBones);
    // Numbers the (mesh, material) pairs of the geometry's leaf references in the order they first occur
    // and writes their "Meshes" element; nothing when there are none. bTangents adds the binormal and
    // tangent lists.
    void ExportLeafRefMeshes(const CTreeGeometry& cGeometry, bool bTangents);
    // The "Bones" element: every bone in ascending identifier order.
    void ExportBones(const CTreeGeometry& cGeometry);

    // Appends the value as "%.7g" prints it, followed by one blank.
    static void AppendListValue(std::string& strList, float fValue);
    static void AppendListValue(std::string& strList, std::int64_t nValue);

    OrlFastXMLWriter m_cWriter;
    // The number of the "Mesh" of each (mesh, material) pair, by mesh then material.
    std::map<std::pair<int, int>, int> m_mapMeshIDs;
    bool m_bReportProgress = false;
    std::uint32_t m_nObjectsWritten = 0;
};

class CTreeGeometryRawExporter : public CRosterExporter
{
public:
    CTreeGeometryRawExporter();

protected:
    bool ExportFile() override;

private:
    CRawExporterInner m_cInner;
};

// The game variant: the levels of detail that the options choose, each written from its own batch as a
// tree of Objects in the game layout (level-of-detail positions, binormals, tangents, lightmap
// coordinates, the wind values of the geometry's wind mode, bone identifiers), the materials with their
// packed maps (when a texture packer is chosen) and source maps, the scene's wind settings, the collision
// objects, the bones and the branch spines.
class CTreeGeometryRawExporterGame : public CRosterExporter
{
public:
    CTreeGeometryRawExporterGame();

    // The "Wind" element of the model's wind mode into the writer (CRawExporterWind.cpp); fScale
    // converts lengths.
    static void ExportWind(OrlFastXMLWriter& cWriter, const Dravolith::CWindStateMgr& cWind, float fScale);

protected:
    bool ExportFile() override;

private:
    CRawExporterInner m_cInner;
};
