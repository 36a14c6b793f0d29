#pragma once
// CTreeGeometryAlembicExporter: writes the compiled geometry of one model as an Alembic archive on the
// Ogawa container (extension "abc"), through our own layer (platform/alembic). Every batch of the batch
// tree becomes a transform object holding its translation from its parent batch; a batch with vertices
// gets a polygon mesh "<batch>_Shape" under it with indexed normals and texture coordinates, "blend_ao",
// "color" when the model computes vertex colours, zero velocities when asked for, and one face set
// "<material>SG" per material of the export (empty when the batch has no polygon of it) that names
// "/Materials/<material>". Corners are written in the reverse of their stored order. Beside the archive
// the material side file (".dvmat") and the textures are written first.
//
// Names: a batch's name with "/" written as "_" (an empty name as "_"); a name that a sibling object
// already holds (a sub-batch named like the mesh, or two sub-batches of one name) gets "_2", "_3", ...
// Objects are found again by the batch's place in the tree, never by its name alone.
//
// The archive is written straight into the export's save file (CExportTransaction) while the batch
// tree is walked; the file takes the target's place only after the archive closed without fault: a
// cancelled or failed export leaves every older file at its paths as it was.
//
// Wind animation: the batch tree is walked once per frame of the animation (CTreeGeometryAnimation), one
// time sample per frame, 1 / AnimationFPS seconds apart from time 0. Frame 0 writes everything; later
// frames write the transforms' translations and the meshes' positions (and velocities, in units per
// second) alone, so that a reader holds the frame-0 topology, normals, parameters and face sets. The
// animation steps before every frame, the first included, and ends at the step that reaches
// AnimationLength: 1 s at 30 frames a second gives the 29 frames at 1/30 s ... 29/30 s of the wind.
//
// Growth animation: every step builds the batch tree again for the timeline's next frame (frames 0 to the
// end frame less one), and every frame writes whole meshes (topology, normals, parameters and face sets)
// with their points in model space under transforms that stay at rest, and the hierarchy tables of that
// frame's build. A batch is found again by its parent, name and occurrence (CBatchRecordKeys). Sample k
// of every object is frame k: a mesh first grown at frame f starts with f single-triangle placeholders
// (face sets {0}), a spine curve with f empty curves, a transform with f rest samples; a mesh or spine
// that a frame lacks takes a placeholder or an empty curve for that frame, and a face set of a material
// that a frame's build lacks an empty face list. Velocities add the vertices' growth vectors to the wind's
// step. Leaf references are placed once, at frame 0, in model space like the points.
//
// With CacheExtraAttributes every face also names its geometry kind and the node it came from, as
// indices into per-export tables: the kind names, the hierarchy paths (unique names from the top down,
// a repeated generator name numbered "_2", "_3", ...), levels, anchors (the node's start frame in export
// axes) and spine texts, numbered in the order the chunks and their ancestors are first met, so that
// the file is the same on every run. A face whose owner has no entry uses one entry with an empty path
// and level 0.
//
// Leaf references (IncludeLeafReferences): each distinct leaf mesh (material, mesh asset, level) is
// written once, static, under "LeafMeshes" at the top, named material + "_" + mesh + "_lod" + level, in
// the asset's own coordinates, with one face set per material of the export (all its triangles in its
// own material's, face 0 in the others). Every batch then places its leaf references, per material, as
// "<batch>_<material>_Group": transforms "<batch>_<material>_Instance_<n>" holding the placement matrix
// (CacheAlembicLeafRefs "Transforms"), or a point cloud with a 3 x 3 "transform" and the "mesh" name per
// point ("Particles"). A reference whose mesh asset, level or material cannot be found has no mesh and
// is left out with a warning. Placements are relative to the batch's pivot.
//
// Branch spines (IncludeBranchSpines): one linear curve "<batch>_Spine" per batch spine, a sample every
// frame, widths of the radius times the export scale; a curve first made at a later frame starts with
// an empty sample for each frame before.
//
// Threading: GUI thread only, as every export; the arrays are filled on all cores, each element by one
// iteration, and their keys made one array per iteration, so the archive is the same on any number of
// threads. A thread of the export's own writes the archive's bytes into the file, in the order they were
// made, while the next ones are made.

#include "export/core/BatchRecordKeys.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/core/ExportHierarchy.h"
#include "export/core/LeafReferenceMeshes.h"

#include "geometry/CTreeGeometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct STreeGeometryBatch;
struct STreeGeometryChunk;
class CTreeGeometryAnimation;
class CNode;

namespace dvabc
{
class OCurves;
class OObject;
class OPolyMesh;
} // namespace dvabc

namespace Dravolith
{
class CWindStateMgr;
} // namespace Dravolith

class CTreeGeometryAlembicExporter : public CTreeGeometryExporter
{
public:
    CTreeGeometryAlembicExporter();
    ~CTreeGeometryAlembicExporter() override;

    std::string GetExtension() const override { return "abc"; }
    std::string GetName() const override { return "  Alembic IO"; }
    // A still export reads the batches, the chunks' spines and placements and the leaf references'
    // meshes, which the compile keeps.
    bool ReadsBatchesOnly() const override { return true; }
    void SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown) override;

    // The seven geometry kind names, by the kind a compiled vertex carries.
    static const std::vector<std::string>& GeometryTypeNames();
    // Why the options cannot be exported by this writer; empty when they can.
    static std::string RefusedOptions(const SExportOptions& sOptions);
    // A batch's object name: "/" written as "_", an empty name as "_".
    static std::string ObjectName(const std::string& strName);
    // strName, or strName_2, strName_3, ... : the first that setTaken does not hold, which is then added.
    static std::string UniqueName(const std::string& strName, std::set<std::string>& setTaken);

protected:
    bool ExportFile() override;
    // The wind state manager the animation starts from; null takes the model's own.
    virtual const Dravolith::CWindStateMgr* WindSource() const { return nullptr; }
    // Advances the animation by one frame (a growth step builds the geometry again); true while frames
    // remain.
    virtual bool StepAnimation(CTreeGeometryAnimation& cAnimation);

private:
    struct SMeshData;
    struct SFrameBuffers;
    // The hierarchy tables of the whole geometry, and the entry of faces whose owner has none.
    void CalculateHierarchy();
    // The entry of a vertex's owner; the default entry (made when first needed) for an owner without one.
    std::int32_t HierarchyIndex(const SChunkIdentity& sKey);

    // The objects and samples of the batch below cParent (whose record is keyed strParentKey), then those
    // of its sub-batches; false when cancelled or the batch cannot be written (m_strError tells why).
    bool ExportBatchRecursive(const STreeGeometryBatch& sBatch, dvabc::OObject& cParent,
                              std::set<std::string>& setSiblings, const std::string& strParentKey);
    bool ExportMesh(const STreeGeometryBatch& sBatch, SMeshData& sData);
    // The steps of ExportMesh: the mesh's objects and parameters, made on its first sample; the kind,
    // hierarchy entry and level of each face (that of the vertex named by its polygon's first vertex
    // index) and their parameters written; the face set of every material of the export written.
    bool MakeMeshObjects(const STreeGeometryBatch& sBatch, SMeshData& sData, bool bExtras, bool bColors);
    // The batch's animated points of this frame into the frame buffers, with those one frame earlier when
    // bPrevious.
    bool AnimateBatchPoints(const STreeGeometryBatch& sBatch, bool bPrevious);
    // A sample of this frame's positions (and velocities) alone, bounded by the box pBounds, for a mesh
    // whose faces do not change.
    bool WritePositionsSample(const STreeGeometryBatch& sBatch, SMeshData& sData, const double* pBounds);
    void CollectFaceOwners(const STreeGeometryBatch& sBatch, std::size_t uiFaces,
                           std::vector<std::uint32_t>& vKinds, std::vector<std::uint32_t>& vEntries,
                           std::vector<std::uint16_t>& vLevels);
    void WriteFaceOwners(SMeshData& sData, const std::vector<std::uint32_t>& vKinds,
                         const std::vector<std::uint32_t>& vEntries,
                         const std::vector<std::uint16_t>& vLevels);
    bool WriteFaceSets(const STreeGeometryBatch& sBatch, SMeshData& sData,
                       const std::map<std::uint32_t, std::size_t>& mapFirst);
    // One single-triangle sample of zeros on the mesh, its parameters and its face sets ({0}), for a frame
    // at which its batch has no vertices.
    bool WritePlaceholder(SMeshData& sData);
    // Growth: a placeholder or empty curve for this frame on every mesh and spine that it did not reach.
    bool FillUnvisited();
    // The reference meshes under "LeafMeshes" below cTop (whose name enters setTop) and the names and
    // index the batches refer to them by.
    bool ExportLeafRefMeshes(dvabc::OObject& cTop, std::set<std::string>& setTop);
    // The batch's leaf references below cParent, whose children's names setChildren holds.
    bool ExportLeafReferences(const STreeGeometryBatch& sBatch, dvabc::OObject& cParent,
                              std::set<std::string>& setChildren);
    // This frame's sample of the batch's spine curve, made below cParent on first use.
    bool ExportSpine(const STreeGeometryBatch& sBatch, dvabc::OObject& cParent, dvabc::OCurves& cCurves,
                     std::set<std::string>& setChildren);
    // Empty curves on cCurves up to uiSamples samples, for the frames at which its batch has no spine.
    bool PadSpine(dvabc::OCurves& cCurves, std::uint32_t uiSamples);
    // Drops the batches' records, which hold the archive's objects, and the position arrays.
    void ClearRecords();

    // The records of the batches by their parent, name and occurrence.
    std::map<std::string, std::unique_ptr<SMeshData>> m_mapMeshes;
    // The arrays of a mesh's positions, kept from batch to batch and frame to frame of one export so that
    // an animation fills them again instead of making and clearing new ones.
    std::unique_ptr<SFrameBuffers> m_pBuffers;
    CBatchRecordKeys m_cKeys;
    CTreeGeometryAnimation* m_pAnimation = nullptr;
    std::uint32_t m_uiTimeSampling = 0;
    // The frame being written.
    int m_nFrame = 0;
    // The kind names, hierarchy entries (in numbering order) and the entry of every owner key.
    std::vector<std::string> m_vKindNames;
    CExportHierarchy m_cHierarchy;
    std::int32_t m_nDefaultEntry = -1;
    // The leaf meshes of this export: the written objects, their names in key order and each key's place.
    SLeafReferenceMeshes m_sLeafMeshes;
    std::map<SLeafRefKey, std::unique_ptr<dvabc::OPolyMesh>> m_mapRefObjects;
    std::vector<std::string> m_vRefNames;
    std::string m_strError;
};
