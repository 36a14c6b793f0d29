#pragma once
// CTreeGeometry: the gathering side of a model's compiled (export) geometry. The model walks its nodes,
// batched generators and scene objects once per level of detail and hands their meshes to the geometry;
// the export side derives the compiled geometry from this class, copies the export options into the
// settings below and batches and writes what was handed over.
//
// Ownership: a chunk borrows its node, generator, object and skin pointers from the model, which
// outlives the geometry. Threading: gathering runs on the GUI thread, one call after another, so the
// hand-over operations are never called concurrently.

#include "framework/OrlVector.h"

#include <string>

class CGenerator;
class CNode;
class CSkin;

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
    OrlVec3 m_vecPosition;
    // The far end of a capsule; equal to the position for a sphere.
    OrlVec3 m_vecPosition2;
    float m_fRadius = 0.0f;
    std::string m_strUserData;
};

class CTreeGeometry
{
public:
    CTreeGeometry() = default;
    virtual ~CTreeGeometry() = default;
    CTreeGeometry(const CTreeGeometry&) = delete;
    CTreeGeometry& operator=(const CTreeGeometry&) = delete;

    // Takes a copy of the chunk, stamped with m_nCurrentLod.
    virtual void AddChunk(const STreeGeometryChunk& sChunk) = 0;
    // Takes a copy of the record.
    virtual void AddCollisionObject(const STreeGeometryCollision& sCollision) = 0;

    // Export settings that the gathering reads, copied from the export options by the export side.
    // Game export: with m_nGroupingLod not 0, every level of detail of the model is gathered.
    bool m_bGameExport = false;
    // 0 gathers the highest level only.
    int m_nGroupingLod = 1;
    // Only selected objects (or those of selected generators) are gathered.
    bool m_bGroupingOnlySelected = false;
    // The level of detail being gathered; written by the model before each walk.
    int m_nCurrentLod = 0;
};
