#pragma once
// The ".dv" game model file exporter: the levels of detail that GroupingLod chooses, each as its batches'
// vertices (converted on the worker pool), triangle indices and one draw call per batch and material;
// the materials with their packed maps, collision objects, bones, the legacy wind record and the tree
// information.
//
// The file goes through the export's transaction beside its target: it is put in place only after a
// whole, uncancelled export whose every write succeeded; a failed or cancelled export leaves an older
// file as it was. The batches must hold triangles (game batching splits quads): a polygon of four
// corners fails the export with an internal error instead of losing its fourth corner.
//
// Threading: the GUI thread, one export at a time; the vertex conversion runs on the OpenMP pool with a
// static split, each record written by one thread, so the bytes do not depend on the thread count.

#include "export/core/CRosterExporter.h"
#include "export/databuffer/GameEngine8Writers.h"

#include <cstdint>
#include <map>
#include <string>

class CExportTransaction;
class OrlMatrix3;
class OrlSaveFile;
struct SExportVertex;
struct STreeGeometryBatch;

class CTreeGeometryGameExporter : public CRosterExporter
{
public:
    CTreeGeometryGameExporter();

    using MaterialIndices = std::map<std::uint32_t, std::uint32_t>;

    // Appends the geometry of the batch and of all its descendants (depth first) to the level: its
    // vertices in export axes, three indices per triangle and one draw call per material entry (a
    // material without an index gets 0, and is entered so). False with the reason in strError when a
    // polygon is not a triangle or an index would not fit; bCancelled when the export was cancelled
    // between batches.
    bool AddBatchGeometry(const STreeGeometryBatch& sBatch,
                          DravolithDataBuffer::GameEngine8::CLodWriter& cLod,
                          MaterialIndices& mapMaterialIndices, const OrlMatrix3& mtxExport,
                          std::string& strError, bool& bCancelled) const;
    // One vertex record of a compiled vertex: every value finite (a value that is not is written 0).
    static void ConvertVertex(const SExportVertex& sVertex, const OrlMatrix3& mtxExport,
                              DravolithDataBuffer::GameEngine8::SVertex& sOut);

protected:
    bool ExportFile() override;

private:
    // AddBatchGeometry without the level's reserve.
    bool AddBatchTree(const STreeGeometryBatch& sBatch, DravolithDataBuffer::GameEngine8::CLodWriter& cLod,
                      MaterialIndices& mapMaterialIndices, const OrlMatrix3& mtxExport, std::string& strError,
                      bool& bCancelled) const;
    bool ExportLevels(CExportTransaction& cFiles, OrlSaveFile& cFile);
    // The exported materials with their packed maps (files of cFiles) and indices; false when the export
    // was cancelled.
    bool ExportMaterials(CExportTransaction& cFiles);
    void Clear();

    DravolithDataBuffer::GameEngine8::CTreeWriter m_cWriter;
    MaterialIndices m_mapMaterialIndices;
};
