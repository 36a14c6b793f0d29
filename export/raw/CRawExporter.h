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

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CTreeModel;
class OrlMatrix3;
struct OrlBox3;
struct OrlVec2;
struct OrlVec3;
struct OrlVec4;
struct SChunkGroup;
struct STreeGeometryBatch;
struct STreeGeometryChunk;
namespace Dravolith
{
class CWindStateMgr;
}

// How a raw export learns of a cancel and tells its progress: through the export manager
// (CExportManager::Get), unless a derived exporter answers otherwise.
class CRawExportChannel
{
public:
    virtual ~CRawExportChannel() = default;
    virtual bool IsCancelled() const;
    virtual void ReportProgress(const char* pszMessage, float fFraction) const;
};

// The text of one list element, built value by value: each value's text is put straight into the list's
// storage, followed by its blank, as CRawExporterInner::AppendListValue appends it to a string.
class CRawListText
{
public:
    void Add(float fValue);
    void Add(std::int64_t nValue);
    // Empty, with the room it had.
    void Clear();
    // The text so far, ready to be written.
    const std::string& Text();

private:
    // Room for one more value's text at the end.
    char* Room()
    {
        if (m_strText.size() - m_uiSize < c_uiValueRoom)
        {
            Grow();
        }
        return &m_strText[m_uiSize];
    }
    void Grow();

    // The longest value text and its blank, with a margin.
    static constexpr std::size_t c_uiValueRoom = 48;
    // The storage; its first m_uiSize bytes hold the text.
    std::string m_strText;
    std::size_t m_uiSize = 0;
};

// The walk and writing shared by the plain and game variants of the format.
class CRawExporterInner
{
public:
    explicit CRawExporterInner(const CRawExportChannel& cChannel) : m_cChannel(cChannel) {}

    // Writes the Object of sBatch and then, depth first in child order, those of its sub-batches; pParent
    // (null for the first batch of a walk) gives "ParentID". bGame adds the game variant's lists, bBones
    // the bone identifiers. Returns false when the export was cancelled on the way.
    bool ExportBatchRecursive(const STreeGeometryBatch& sBatch, const STreeGeometryBatch* pParent,
                              const CTreeGeometry& cGeometry, bool bGame, bool bBones);
    // Numbers the (mesh, material) pairs of the geometry's leaf references in the order they first occur
    // and writes their "Meshes" element; nothing when there are none. bTangents adds the binormal and
    // tangent lists.
    // The texture coordinates of a Mesh are placed by the unwrap group of the chunk it is written for, in
    // the game variant's atlas (when it takes anything in) or the plain variant's unwrapped layout.
    void ExportLeafRefMeshes(CTreeGeometry& cGeometry, bool bTangents);
    // A mesh vertex's texture coordinate as written: unchanged without a group, else with the chunk's
    // wrap shift, in the group's cell or tile.
    static OrlVec2 MeshTexCoord(const SChunkGroup* pGroup, const STreeGeometryChunk& sChunk,
                                const OrlVec2& vecUv);
    // The "Bones" element: every bone in ascending identifier order.
    void ExportBones(const CTreeGeometry& cGeometry);

    // Appends the value as "%.7g" prints it, followed by one blank.
    static void AppendListValue(std::string& strList, float fValue);
    static void AppendListValue(std::string& strList, std::int64_t nValue);
    // The same value texts, with their blank, written at p (at least 48 bytes free); the end is returned.
    static char* PutListValue(char* p, float fValue);
    static char* PutListValue(char* p, std::int64_t nValue);
    // The six "Bounds" attributes of the box in export axes: per axis the smaller and the larger of the
    // two converted corners, so that a flipped axis keeps its minimum below its maximum.
    static void WriteBounds(OrlFastXMLWriter& cWriter, const OrlMatrix3& mtx, const OrlBox3& cBox);
    // Three attributes named after a stem and its axes ("Start" gives "StartX", "StartY", "StartZ") with
    // the vector's components.
    static void WriteAxisAttributes(OrlFastXMLWriter& cWriter, const std::string& strStem,
                                    const OrlVec3& vec);
    // The leaf rotation (axis in x, y, z, angle in degrees in w) followed by the export transform, as an
    // axis and an angle in degrees. The transform's scale is divided out, axis by axis, first: it is
    // written apart, in "Scale".
    static OrlVec4 LeafRotation(const OrlMatrix3& mtx, const OrlVec4& vecRotation);
    // The file name, without its folder, of the document of the tree window that shows the model; false
    // when no window shows it (or it has no document).
    static bool SourceName(const CTreeModel* pModel, std::string& strName);

    const CRawExportChannel& m_cChannel;
    OrlFastXMLWriter m_cWriter;
    // The number of the "Mesh" of each (mesh, material) pair, by mesh then material.
    // 0 for a pair whose mesh the library does not hold.
    std::map<std::pair<int, int>, int> m_mapMeshIDs;
    // The number of levels of each mesh a "Mesh" was written for; a reference to a level beyond them
    // is numbered 0.
    std::map<int, std::size_t> m_mapMeshLevels;
    bool m_bReportProgress = false;
    std::uint32_t m_nObjectsWritten = 0;
    // The storage of list texts, kept from one element to the next (SLists in the walk takes and gives
    // back the first m_uiListsInUse in turn); a deque, so that a text handed out stays where it is.
    std::deque<CRawListText> m_dqLists;
    std::size_t m_uiListsInUse = 0;
    // The block texts of a list written a round of blocks at a time, kept from one list to the next.
    std::vector<CRawListText> m_vListBlocks;
};

class CTreeGeometryRawExporter : public CRosterExporter, public CRawExportChannel
{
public:
    CTreeGeometryRawExporter();

    // The walk reads the compiled batches, and of the chunks only the leaf references' skins, which the
    // compile keeps.
    bool ReadsBatchesOnly() const override { return true; }

protected:
    bool ExportFile() override;
    // One answer for both bases (the export manager's); a test's override serves both.
    bool IsCancelled() const override { return CTreeGeometryExporter::IsCancelled(); }

private:
    CRawExporterInner m_cInner{*this};
};

// The game variant: the levels of detail that the options choose, each written from its own batch as a
// tree of Objects in the game layout (level-of-detail positions, binormals, tangents, lightmap
// coordinates, the wind values of the geometry's wind mode, bone identifiers), the materials with their
// packed maps (when a texture packer is chosen) and source maps, the scene's wind settings, the collision
// objects, the bones and the branch spines.
class CTreeGeometryRawExporterGame : public CRosterExporter, public CRawExportChannel
{
public:
    CTreeGeometryRawExporterGame();

    // The "Wind" element of the model's wind mode into the writer (CRawExporterWind.cpp); fScale
    // converts lengths.
    static void ExportWind(OrlFastXMLWriter& cWriter, const Dravolith::CWindStateMgr& cWind, float fScale);

protected:
    bool ExportFile() override;
    // One answer for both bases (the export manager's); a test's override serves both.
    bool IsCancelled() const override { return CTreeGeometryExporter::IsCancelled(); }

private:
    CRawExporterInner m_cInner{*this};
};
