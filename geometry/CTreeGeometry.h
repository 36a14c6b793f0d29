#pragma once
// CTreeGeometry: a model's compiled (export) geometry. The model walks its nodes, batched generators and
// scene objects once per level of detail and hands their meshes over as chunks, then its collision
// objects as collision records; the exporters batch and write what was handed over. The export side
// copies the export options into the settings below before the model gathers.
//
// This share keeps what was handed over and offers the two steps that follow the gathering for the
// lightmap preview: the material preparation (the materials the chunks use, looked up in the asset
// library or in a given map) and the lightmap coordinates (kept at the asked resolution; no packing
// yet). Both are virtual so that the export side can refine them.
//
// Ownership: a chunk borrows its node, generator, object and skin pointers from the model, which
// outlives the geometry; the model and the asset library given at construction are borrowed too.
// Threading: gathering runs on the GUI thread, one call after another, so the hand-over operations are
// never called concurrently.

#include "assets/CAssets.h"
#include "framework/OrlVector.h"

#include <map>
#include <string>
#include <vector>

class CGenerator;
class CNode;
class CSkin;
class CTreeModel;

// One generator mesh (or part of one) handed to the compiled geometry.
struct STreeGeometryChunk
{
    // The level of detail; the hand-over overwrites it with the geometry's current level.
    int m_nLod = 0;
    // The generated node that made the chunk.
    CNode* m_pNode = nullptr;
    // The parent to use instead of the node's own when batches follow the node hierarchy.
    CNode* m_pParentNode = nullptr;
    // A scene object that owns the mesh (a force object with a mesh).
    const void* m_pObject = nullptr;
    CGenerator* m_pGenerator = nullptr;
    // 0 branches, 1 sub-division branches, 2 caps, 3 fronds, 4 leaves, 5 camera-facing leaves, 6 meshes,
    // 7 not set.
    int m_eGeometryType = 7;
    // The part within the node; -1 marks a blend skin split off another chunk.
    int m_nSubIndex = 0;
    int m_nMaterial = -1;
    // The mesh; not owned.
    CSkin* m_pSkin = nullptr;
};

// One collision object of the model.
struct STreeGeometryCollision
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    // The far end of a capsule; equal to the position for a sphere.
    OrlVec3 m_vecPosition2{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    std::string m_strUserData;
};

class CTreeGeometry
{
public:
    using MaterialMap = std::map<int, CAssets::SMaterial>;

    // An empty geometry of pModel whose material preparation looks materials up in pAssets (the
    // model's library). Either may be null: without a library no material is found.
    explicit CTreeGeometry(CTreeModel* pModel = nullptr, const CAssets* pAssets = nullptr);
    virtual ~CTreeGeometry();
    CTreeGeometry(const CTreeGeometry&) = delete;
    CTreeGeometry& operator=(const CTreeGeometry&) = delete;

    // Appends a copy of the chunk, stamped with m_nCurrentLod.
    virtual void AddChunk(const STreeGeometryChunk& sChunk);
    // Appends a copy of the record.
    virtual void AddCollisionObject(const STreeGeometryCollision& sCollision);

    // Fills the material map with one record per material identifier that a chunk uses (identifiers
    // below 0 are skipped), from pMaterials, or from the asset library when pMaterials is null. An
    // identifier found in neither gets a default record carrying the identifier.
    virtual void PreProcessMaterials(const MaterialMap* pMaterials);
    // Lays out lightmap coordinates for the chunks at nResolution texels and writes back the resolution
    // settled on. This share lays nothing out: the resolution stays as asked (a value below 1 becomes 1)
    // and is kept as the lightmap size.
    virtual void ComputeLightmapUVs(int& nResolution);

    CTreeModel* GetModel() const { return m_pModel; }
    const std::vector<STreeGeometryChunk>& GetChunks() const { return m_vChunks; }
    const std::vector<STreeGeometryCollision>& GetCollisionObjects() const { return m_vCollisionObjects; }
    const MaterialMap& GetMaterials() const { return m_mapMaterials; }
    int GetLightmapSize() const { return m_nLightmapSize; }

    // Export settings that the gathering reads, copied from the export options by the export side.
    // Game export: with m_nGroupingLod not 0, every level of detail of the model is gathered.
    bool m_bGameExport = false;
    // 0 gathers the highest level only.
    int m_nGroupingLod = 1;
    // Only selected objects (or those of selected generators) are gathered.
    bool m_bGroupingOnlySelected = false;
    // The level of detail being gathered; written by the model before each walk.
    int m_nCurrentLod = 0;

private:
    CTreeModel* m_pModel;
    const CAssets* m_pAssets;
    std::vector<STreeGeometryChunk> m_vChunks;
    std::vector<STreeGeometryCollision> m_vCollisionObjects;
    MaterialMap m_mapMaterials;
    int m_nLightmapSize = 0;
};
