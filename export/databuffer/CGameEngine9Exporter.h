#pragma once
// The game-engine-9 model file exporter ("dv9"): the levels of detail that GroupingLod chooses, each as
// 144-byte vertices converted in parallel, 32-bit indices and one draw call per material of each batch;
// the model's bounds in export space, which the vertices' wind cells are counted in; the materials with
// their packed maps, the games wind configuration, collision objects, bones and tree information.
//
// The file goes through the export's transaction: it is put in place only after a whole, uncancelled
// export, and a failed or cancelled export leaves an older file as it was.
//
// Threading: the GUI thread, one export at a time (the exporter holds the state of the running export);
// the vertex conversion runs on the OpenMP pool and gives the same bytes on any number of threads.

#include "export/core/CRosterExporter.h"
#include "export/databuffer/GameEngine9Writers.h"
#include "framework/OrlPrimitives.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CExportTransaction;
class CTreeGeometry;
struct STreeGeometryBatch;

class CTreeGeometryGameExporter9 : public CRosterExporter
{
public:
    CTreeGeometryGameExporter9();

    // The whole file of the geometry (prepared for export) in memory, as an export to strPath writes it
    // (the geometry loses the levels that GroupingLod drops); false on a cancel or a failure (printed).
    bool BuildFile(CTreeGeometry& cGeometry, const std::string& strPath, std::vector<unsigned char>& vecFile);

protected:
    bool ExportFile() override;

private:
    // The file's bytes of m_pGeometry; false on a failure (printed) or a cancel. The packed textures are
    // files of pFiles (each put in place at once without it).
    bool BuildTree(std::vector<unsigned char>& vecFile, CExportTransaction* pFiles);
    void ExportMaterials(CExportTransaction* pFiles);
    void ExportWind();
    void ComputeExtents(const STreeGeometryBatch& sBatch);
    // False when the export was cancelled.
    bool AddLod(const STreeGeometryBatch& sLevel);
    bool AddBatchGeometry(const STreeGeometryBatch& sBatch,
                          DravolithDataBuffer::GameEngine9::CLodWriter& cLod,
                          const DravolithDataBuffer::GameEngine9::SWindGrid& sGrid);
    void Clear();

    DravolithDataBuffer::GameEngine9::CTreeWriter m_cTreeWriter;
    std::map<std::uint32_t, std::uint32_t> m_mapMaterialIndices;
    // The extents of the batches, in model space until they are transformed into export space.
    OrlBox3 m_boxBounds;
};
