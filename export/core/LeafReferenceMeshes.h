#pragma once
// The distinct leaf meshes that the leaf references of a geometry instance: one per (material, mesh
// asset, level of detail), in key order, each with the level's geometry from the model's asset library,
// its name (material + "_" + mesh + "_lod" + level, blanks of the mesh name as "_") and the unwrap group
// that places its texture coordinates, when the options unwrap (or, in game exports, build an atlas).
//
// A key that has nothing to write (the library lacks the mesh asset or the level, or the geometry lacks
// the material) is left out with one console warning; its references are to be left out as well, never
// shown as some other mesh. Triangles naming a vertex past the level's vertices are dropped.
//
// Threading: the caller's thread; reads the geometry and the library only.

#include "assets/SMeshInfo.h"
#include "framework/OrlVector.h"
#include "geometry/SChunkGroup.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CAssets;
class CTreeGeometry;
struct STreeGeometryChunk;

struct SLeafRefKey
{
    std::int32_t m_nMaterial = 0;
    std::int32_t m_nMesh = 0;
    std::int32_t m_nLod = 0;

    bool operator<(const SLeafRefKey& o) const
    {
        if (m_nMaterial != o.m_nMaterial)
            return m_nMaterial < o.m_nMaterial;
        if (m_nMesh != o.m_nMesh)
            return m_nMesh < o.m_nMesh;
        return m_nLod < o.m_nLod;
    }
    bool operator==(const SLeafRefKey& o) const
    {
        return m_nMaterial == o.m_nMaterial && m_nMesh == o.m_nMesh && m_nLod == o.m_nLod;
    }
    static SLeafRefKey Of(const STreeGeometryChunk& sChunk);
};

struct SLeafReferenceMesh
{
    SLeafRefKey m_sKey;
    // The first chunk of the key, in chunk order; not owned.
    const STreeGeometryChunk* m_pChunk = nullptr;
    // The level's vertices; not owned (the asset library's).
    const SMeshInfo::SLod* m_pLod = nullptr;
    std::string m_strMaterial;
    std::string m_strName;
    // Three vertex indices a triangle, every one below the level's vertex count.
    std::vector<std::int32_t> m_vTriangles;
    // The unwrap group, its bounds made safe: an axis without extent measures from its start.
    bool m_bGrouped = false;
    SChunkGroup m_sGroup;

    // A texture coordinate of the level, placed through the group (with the chunk's wrap shift) when
    // there is one, else as it is.
    OrlVec2 TexCoord(const OrlVec2& vecUv) const;
};

struct SLeafReferenceMeshes
{
    // In key order.
    std::vector<SLeafReferenceMesh> m_vMeshes;
    // Keys left out, whose references are left out too.
    std::set<SLeafRefKey> m_setRefused;
    // Each key's position in m_vMeshes.
    std::map<SLeafRefKey, std::int32_t> m_mapIndex;
};

// The rows of a leaf reference's rotation (axis x, y, z turned by w degrees), which are the images of
// the axes, worked out in double precision and each given in single precision.
void LeafRotationRows(const OrlVec4& vecRotation, OrlVec3 avecRows[3]);
// A chunk of kind leaf or camera-facing leaf with a mesh asset identifier above 0.
bool IsLeafReferenceChunk(const STreeGeometryChunk& sChunk);
// The mesh name with each blank (isspace) as "_", a blank after the first place dropped when the text
// so far already ends in "_": "Oak Leaf", "Oak   Leaf" and "Oak_ Leaf" all give "Oak_Leaf".
std::string CleanLeafMeshName(const std::string& strName);
// The first chunk of each leaf-reference key, in chunk order, keyed in key order.
std::map<SLeafRefKey, STreeGeometryChunk*> FirstLeafReferenceChunks(std::vector<STreeGeometryChunk>& vChunks);
// The unwrap group that places the chunk's texture coordinates: the game's atlas when it takes anything
// in, the unwrapped layout of any other export. False when the options place nothing or the geometry has
// no group for the chunk. The group comes without its chunk list, its bounds made safe: an axis without
// a finite, positive extent measures from its start (no coordinate is divided by zero).
bool FindLeafUnwrapGroup(CTreeGeometry& cGeometry, STreeGeometryChunk& sChunk, SChunkGroup& sGroup);
// The leaf meshes of the geometry's chunks; pAssets may be null (every key then is refused).
// strExporter begins the warnings ("Alembic export").
SLeafReferenceMeshes CollectLeafReferenceMeshes(CTreeGeometry& cGeometry, const CAssets* pAssets,
                                                const std::string& strExporter);
