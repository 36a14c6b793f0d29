#pragma once
// The SDK model file exporter ("dvsdk"): the levels of detail that GroupingLod chooses, packed vertex by
// vertex by the vertex-packing program of SDKVertexPacking (the billboard level by
// SDKBillboardVertexPacking), regrouped into draw calls by material and by the batch type the program
// chose, with killed triangles dropped, vertices compacted and 16- or 32-bit indices; the materials with
// their packed maps, collision objects, bones, wind, extents and tree information.
//
// The file goes through the export's transaction: it is put in place only after a whole, uncancelled
// export, and a failed or cancelled export leaves an older file as it was.
//
// Threading: the GUI thread, one export at a time (the exporter holds the state of the running export).

#include "export/core/CRosterExporter.h"
#include "export/databuffer/SdkWriters.h"
#include "export/databuffer/VertexPacking.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CExportTransaction;
class OrlSaveFile;
struct STreeGeometryBatch;

class CSdkExporter : public CRosterExporter
{
public:
    CSdkExporter();

    // The folder of the vertex-packing definitions and programs: the installation's.
    static std::string VertexPackingFolder();

protected:
    bool ExportFile() override;

private:
    // The export after its texture packer; false on any failure, with its message printed.
    bool ExportLevels(const std::string& strTexturePackerText, CExportTransaction& cFiles,
                      OrlSaveFile& cFile);
    // Loads the definition (billboard or not) and prepares its program; false with a console message.
    bool PrepareProgram(bool bBillboard);
    // The materials with their packed maps, files of cFiles.
    void ExportMaterials(CExportTransaction& cFiles);
    void FillWind();
    void ComputeExtents(const STreeGeometryBatch& sBatch);
    // False on a failed program call (m_strLuaError holds its message) or a cancel.
    bool AddLod(const STreeGeometryBatch& sLevel);
    bool AddBatchGeometry(const STreeGeometryBatch& sBatch, std::vector<std::vector<unsigned char>>& vecData,
                          std::vector<std::uint32_t>& vecIndices,
                          std::vector<DravolithDataBuffer::DravolithSDK::SDrawCall>& vecDrawCalls,
                          bool& bHadVertices);
    void Clear();

    DravolithDataBuffer::DravolithSDK::CTreeWriter m_sTreeWriter;
    std::map<std::uint32_t, std::uint32_t> m_mapMaterialIndices;
    VertexPacking::CVertexProgram m_cProgram;
    std::string m_strLuaError;
    bool m_bLuaError = false;
    bool m_bForce32bitIndices = false;
    std::vector<VertexPacking::SStream> m_vecStreams;
    // Minimum x, y, z then maximum x, y, z of the whole tree, in model space until it is transformed.
    float m_afExtents[6] = {};
    bool m_bExtentsValid = false;
};
