#pragma once
// CTreeGeometryUSDExporter: writes the compiled geometry of one model as a USD stage in USD text
// (extension "usd"), through our own layer (platform/usd). The root batch becomes the default prim, a
// scope holding "Materials" (one preview-surface network per export material) and one prim per batch of
// the batch tree: a mesh with normals, "st", "blend_ao" and, when the model computes them, "color", one
// "SG" subset per material bound to its material, an optional "Spine" of linear curves; a batch without
// vertices is a scope. With CacheExtraAttributes every face also names its geometry type and the node it
// came from: a hierarchy of unique paths, levels, placements and spine texts, numbered in the order the
// chunks came, so that the file is the same on every run.
//
// The tree information goes into the layer's customLayerData, the up axis and the metres per unit into
// its metadata. Beside the file the material side file (".dvmat") and the textures are written first.
// The layer is written once, after the whole walk, through the export's files (CExportTransaction):
// a cancelled or failed export leaves every older file at their paths as it was. Wind and growth
// animation are not written yet: an export that asks for them fails with a message.
//
// Threading: GUI thread only, as every export; the large arrays are formatted on all cores in blocks, so
// the file is the same on any number of threads.

#include "export/core/CRosterExporter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct STreeGeometryBatch;
struct STreeGeometryChunk;
struct SChunkIdentity;
class CNode;

namespace dvusd
{
class CUsdLayer;
class CUsdPrim;
} // namespace dvusd

class CTreeGeometryUSDExporter : public CRosterExporter
{
public:
    // The seven geometry type names, by the type a compiled vertex carries.
    static const std::vector<std::string>& GeometryTypeNames();

    CTreeGeometryUSDExporter();
    ~CTreeGeometryUSDExporter() override;

protected:
    bool ExportFile() override;
    // Whether the user cancelled the export; asks the export manager.
    virtual bool IsCancelled() const;

private:
    // One node or scene object that contributed geometry.
    struct SHierarchyInfo
    {
        std::int32_t m_nIndex = -1;
        std::int32_t m_nLevel = -1;
        std::string m_strPath;
        std::string m_strSpine;
        // Rows of the placement in export axes, translation last.
        double m_adTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    };
    struct SHierarchy;

    // The layer of the whole export; false when cancelled or the geometry cannot be written (with a
    // message).
    bool WriteLayer(dvusd::CUsdLayer& cLayer);
    // The hierarchy entries of every chunk with their placements, numbered in creation order.
    void CalculateHierarchy();
    // The entry of a chunk (pNode null) or of a node (pChunk null), after its ancestors'; its index.
    std::int32_t CalculateHierarchy(CNode* pNode, const STreeGeometryChunk* pChunk,
                                    std::map<std::string, int>& mapCounts, int nDepth);
    void ComputeHierarchyTransforms();
    // The index of the entry of a vertex's hierarchy key; the default entry's when it has none.
    std::int32_t HierarchyIndex(const SChunkIdentity& sKey) const;

    // The prim of the batch below cParent, then those of its sub-batches; false when cancelled or the
    // batch cannot be written.
    bool ExportBatchRecursive(const STreeGeometryBatch& sBatch, dvusd::CUsdPrim& cParent, bool bRoot);
    bool ExportMesh(const STreeGeometryBatch& sBatch, dvusd::CUsdPrim& cMesh);
    void ExportSpine(const STreeGeometryBatch& sBatch, dvusd::CUsdPrim& cMesh);
    // The "Materials" scope below the root prim, one material per export material.
    void ExportMaterials(dvusd::CUsdPrim& cRoot);

    std::unique_ptr<SHierarchy> m_pHierarchy;
    // The material prim's path of every material identifier.
    std::map<int, std::string> m_mapMaterials;
    std::vector<std::string> m_vGeometryTypeNames;
    std::string m_strError;
};
