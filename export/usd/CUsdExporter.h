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
// Wind and growth animation: the batch tree is walked once per frame of the animation
// (CTreeGeometryAnimation), each frame at time code 0, 1, ... N - 1 with AnimationFPS time codes per
// second. A wind animation writes the topology, normals and primvars once at the default time and the
// points (and velocities, in units per second) of every frame; a growth animation writes everything per
// frame, and a prim first seen at frame f gets empty arrays and a zero translate at every earlier frame
// (and at every frame it is missing from). The samples are spooled to a temporary file as they are made,
// so that memory holds one frame's data, and copied into the file at the end.
//
// The layer is written once, after the whole walk, through the export's files (CExportTransaction):
// a cancelled or failed export leaves every older file at their paths as it was.
//
// The game variant (CTreeGeometryUSDGameExporter, extension "usd" in the game registry) is the same
// exporter with the game switches: the levels of detail that GroupingLod chooses (ChooseGameLevels), one
// still pass with no animation, velocities or spine curves, progress per batch, RGBA vertex colours,
// subsets without a family name, and materials made from the packed textures of the export's
// texture-packer definition, listed in the game material file (".dvgmat") beside the stage instead of
// the material side file.
//
// Threading: GUI thread only, as every export; the large arrays are formatted on all cores in blocks, so
// the file is the same on any number of threads.

#include "export/core/CRosterExporter.h"
#include "export/core/LeafReferenceMeshes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct STreeGeometryBatch;
struct STreeGeometryChunk;
class CTreeGeometryAnimation;
struct SChunkIdentity;
class CNode;

class CExportTransaction;
class CTexturePacker;
class OrlFastXMLWriter;

namespace dvusd
{
class CUsdLayer;
class CUsdPrim;
struct SUsdAttribute;
struct SUsdNumbers;
} // namespace dvusd

namespace Dravolith
{
class CWindStateMgr;
} // namespace Dravolith

class CTreeGeometryUSDExporter : public CRosterExporter
{
public:
    // The seven geometry type names, by the type a compiled vertex carries.
    static const std::vector<std::string>& GeometryTypeNames();

    CTreeGeometryUSDExporter();
    ~CTreeGeometryUSDExporter() override;

    // A still export reads the batches, the chunks' spines and placements and the leaf references'
    // meshes, which the compile keeps; the game export's levels are left to read the model.
    bool ReadsBatchesOnly() const override { return !IsGameExporter(); }

protected:
    // The exporter of the roster's class pszClass (the plain or the game identity).
    explicit CTreeGeometryUSDExporter(const char* pszClass);

    bool ExportFile() override;
    // Shows the export's progress; goes to the export manager.
    virtual void ReportProgress(const char* pszMessage, float fFraction);
    // The wind state manager the animation starts from; null takes the model's own.
    virtual const Dravolith::CWindStateMgr* WindSource() const { return nullptr; }

private:
    struct SHierarchy;
    struct SMeshData;
    struct SPrims;

    // The layer of the whole export; false when cancelled or the geometry cannot be written (with a
    // message).
    bool WriteLayer(dvusd::CUsdLayer& cLayer);
    // The hierarchy tables of every chunk, and the entry of faces whose key has none when one is needed.
    void CalculateHierarchy();
    // The index of the entry of a vertex's hierarchy key; the default entry's when it has none.
    std::int32_t HierarchyIndex(const SChunkIdentity& sKey) const;

    // The prim of the batch below cParent, then those of its sub-batches; false when cancelled or the
    // batch cannot be written.
    bool ExportBatchRecursive(const STreeGeometryBatch& sBatch, dvusd::CUsdPrim& cParent, bool bRoot);
    bool ExportMesh(const STreeGeometryBatch& sBatch, SMeshData& sData);
    // The topology, normals, primvars and subsets of a mesh, with the point data made by ExportMesh (no
    // colours when pColors is null).
    bool WriteStatic(const STreeGeometryBatch& sBatch, SMeshData& sData,
                     const std::shared_ptr<const dvusd::SUsdNumbers>& pNormals,
                     const std::shared_ptr<const dvusd::SUsdNumbers>& pBlendAo,
                     const std::shared_ptr<const dvusd::SUsdNumbers>& pColors);
    // Whether the large arrays of the meshes are made from the batches when the layer is written instead
    // of held until then: in a still export, whose batches stay as they are until the layer is written.
    bool MakesArraysAtWrite() const { return !m_sOptions.AnimationWind && !m_sOptions.AnimationGrowth; }
    bool ExportSpine(const STreeGeometryBatch& sBatch, SMeshData& sData);
    // Sets the value at the default time, or as the current frame's sample when bSampled.
    void SetValue(dvusd::SUsdAttribute& sAttribute, const std::string& strValue, bool bSampled);
    // The same with a numeric array, kept as its numbers until it is written.
    void SetValue(dvusd::SUsdAttribute& sAttribute, const std::shared_ptr<const dvusd::SUsdNumbers>& pNumbers,
                  bool bSampled);
    // Empty values (empty arrays, a zero translate) for every sampled attribute of the prim at the
    // frames [nFirst, nEnd), with its subsets and spine curves when bChildren.
    void EmptySamples(dvusd::CUsdPrim& cPrim, int nFirst, int nEnd, bool bChildren);
    // Empties the prims of a growth frame that the frame did not visit.
    void EmptyUnvisited();
    // The "Materials" scope below the root prim, one material per export material.
    void ExportMaterials(dvusd::CUsdPrim& cRoot);
    // The leaf-mesh key of a leaf reference: material, mesh asset, level of the asset.
    using SRefKey = SLeafRefKey;
    // The shared leaf meshes under "LeafMeshes" below the root prim, one per key not made yet (hidden,
    // instanceable, in the mesh asset's own coordinates); a key whose mesh asset or level the library
    // does not hold is left out with a warning.
    void ExportLeafRefMeshes(dvusd::CUsdPrim& cRoot);
    // The point instancer "LeafReferences" of a batch's leaf references that have a shared mesh.
    void ExportLeafReferences(const STreeGeometryBatch& sBatch, SMeshData& sData);

    // The game's materials: the packed textures of every material that the levels of detail list, in
    // the game material file and as preview surfaces; false when a material cannot be packed.
    bool ExportGameMaterials(dvusd::CUsdPrim& cRoot);

    // The prototype index of every shared leaf mesh of the current export, and the meshes' paths by
    // index.
    std::map<SRefKey, int> m_mapPrototypeIndices;
    std::vector<std::string> m_vPrototypes;
    // The keys already reported as having no mesh.
    std::map<SRefKey, bool> m_mapMissingMeshes;
    // The options of the current export, with the animation, velocity and spine switches cleared in a
    // game export.
    SExportOptions m_sOptions;
    bool m_bGame = false;
    // Batches reported so far in a game export, of m_nBatchTotal.
    int m_nBatchesDone = 0;
    int m_nBatchTotal = 1;
    // The game export's packer and material-file writer, and the export's files (which the packed
    // textures join), while it runs.
    CTexturePacker* m_pPacker = nullptr;
    CExportTransaction* m_pFiles = nullptr;
    OrlFastXMLWriter* m_pGameWriter = nullptr;

    std::unique_ptr<SHierarchy> m_pHierarchy;
    // The prims made for the batches, subsets and spines, reused on later frames.
    std::unique_ptr<SPrims> m_pPrims;
    // The frame being written; the layer and the animation of the current export.
    int m_nFrame = 0;
    dvusd::CUsdLayer* m_pLayer = nullptr;
    CTreeGeometryAnimation* m_pAnimation = nullptr;
    // The root batch's name at the start: a growth step builds the batch tree again without it.
    std::string m_strRootName;
    // The material prim's path of every material identifier.
    std::map<int, std::string> m_mapMaterials;
    std::vector<std::string> m_vGeometryTypeNames;
    std::string m_strError;
};

// The game variant: see above.
class CTreeGeometryUSDGameExporter : public CTreeGeometryUSDExporter
{
public:
    CTreeGeometryUSDGameExporter();
};
