#pragma once
// Unwrap groups: the chunks that share one UV layout and are placed, scaled and rendered together in an
// atlas cell, a UDIM tile or a lightmap cell. SChunkGroupKey decides which chunks share a group; the
// groups of a geometry live in a map ordered by it, and every walk over them follows that order.
//
// Identities in the key are ordinals the geometry hands out in gather order (CTreeGeometry::
// GeneratorOrdinal and ObjectOrdinal), never addresses, so that groups, their packing and their names
// depend only on the document and the options.

#include "framework/OrlVector.h"
#include "geometry/CAreaFast.h"
#include "geometry/SAtlasTransform.h"

#include <cfloat>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct STreeGeometryChunk;

struct SChunkGroupKey
{
    // 0 for unwrapping and lightmaps; 1 and 2 for the two layers of a blend map.
    int m_nPass = 0;
    // The chunk's material identifier as stored (variations included).
    int m_nMaterial = 0;
    // The control: a geometry type, a generator ordinal, an object ordinal, or 0.
    std::uint64_t m_uiControl = 0;
    // The object that gets a UV space of its own; 0 when the chunks are stacked.
    std::uint64_t m_uiObject = 0;
    // The separation index of a material that separates its chunks, else 0.
    int m_nSeparate = 0;
    // The atlas number, else 0.
    int m_nAtlas = 0;

    // Pass, material, control, separation, atlas, then object.
    bool operator<(const SChunkGroupKey& o) const;
    bool operator==(const SChunkGroupKey& o) const;
    // "material_control_object_separate_atlas", the two identities as the lower-case hexadecimal of their
    // low 32 bits; the pass is not part of it. The key of manual atlas adjustments.
    std::string GetName() const;
};

// One unwrap group; the packer's area is its placement.
struct SChunkGroup : SArea
{
    // The lightmap size before the texel scaling.
    OrlVec2 m_vecBaseSize{0.0f, 0.0f};
    SAtlasTransform m_sAdjustment;
    // The member chunks in the order they were keyed; not owned.
    std::vector<STreeGeometryChunk*> m_vecChunks;
    // Bounds of the group's texture coordinates in its own rotated frame.
    OrlVec2 m_vecMin{FLT_MAX, FLT_MAX};
    OrlVec2 m_vecMax{-FLT_MAX, -FLT_MAX};
    float m_fUnwrapValue = 1.0f;
    // The size factor of the dialog row that controls the group.
    float m_fScale = 1.0f;
    // The largest surface area of one member chunk.
    float m_fArea = 0.0f;
    // Rotation of the group's UV layout, radians.
    float m_fAngle = 0.0f;
    // UDIM tile (1001 and up) in UDIM layouts, else 0.
    int m_nTile = 0;
    // The member chunks keep their own UV spaces.
    bool m_bUnwrapped = false;
    // Not rotated; the whole UV rectangle is filled.
    bool m_bFillRect = false;
};

using ChunkGroupMap = std::map<SChunkGroupKey, SChunkGroup>;

// The packing order: full-height groups first (the wider first), then the taller, then the larger area.
// Callers sort with std::stable_sort over a list in key order, so ties keep the key order.
struct CSortChunkGroups
{
    bool operator()(const SChunkGroup* a, const SChunkGroup* b) const;
};

// Copies the whole adjustment of every group whose name the map holds; the others keep theirs. Returns
// the names that name no group, in name order.
std::vector<std::string> ApplyAdjustments(ChunkGroupMap& mapGroups,
                                          const std::map<std::string, SAtlasTransform>& mapAdjustments);

// The placement of a texture coordinate of a group whose member it is: (u, v) already carries the
// chunk's wrap shift and the U offset rule. Rotation by the group's angle, normalisation by its bounds,
// then the UDIM tile or the atlas cell with the manual adjustment.
OrlVec2 PlaceTexCoord(const SChunkGroup& sGroup, const OrlVec2& vecUv);
