#pragma once
// The schema of the ".dv" game model file (token "Dravolith___") for the data-buffer reader, written from
// the file's layout tables, with the offsets of its fixed records.

#include "tests/support/readers/DataBufferReader.h"

#include <cstddef>
#include <string>

namespace dvreaders
{
extern const char* const g_szGameEngine8Token;
const STableSchema& GameEngine8RootSchema();

// Reads a ".dv" file; false with the reason.
bool ReadGameEngine8File(const std::vector<unsigned char>& vFile, SItem& sOut, std::string& strError);

// Root items.
enum EGameEngine8Root : std::size_t
{
    GE8_VERSION_MAJOR,
    GE8_VERSION_MINOR,
    GE8_BILLBOARD_LOD,
    GE8_LODS,
    GE8_COLLISION_OBJECTS,
    GE8_MATERIALS,
    GE8_LIGHTMAP_SIZE,
    GE8_WIND,
    GE8_BONES,
    GE8_TREE_INFO,
    GE8_ROOT_ITEMS
};

// The vertex record: 140 bytes, byte offsets of its members.
namespace GameEngine8Vertex
{
constexpr std::size_t c_uiSize = 140;
constexpr std::size_t c_uiAnchor = 0, c_uiOffset = 12, c_uiLodOffset = 24, c_uiNormal = 36, c_uiTangent = 48,
                      c_uiBinormal = 60, c_uiTexcoord = 72, c_uiLightmapTexcoord = 80, c_uiColor = 88,
                      c_uiWindBranchX = 100, c_uiWindBranchY = 104, c_uiWindNonBranch = 108,
                      c_uiReserved = 120, c_uiAO = 124, c_uiBlend = 128, c_uiBoneID = 132,
                      c_uiWindLeaf2 = 136, c_uiFill = 137;
} // namespace GameEngine8Vertex

// The wind record: 1308 bytes, byte offsets of its parts.
namespace GameEngine8Wind
{
constexpr std::size_t c_uiSize = 1308;
constexpr std::size_t c_uiStyle = 0, c_uiCommon = 4, c_uiOscillation = 48, c_uiGlobalHeight = 448,
                      c_uiGlobalHeightExponent = 452, c_uiGlobalDistance = 456,
                      c_uiGlobalDirectionAdherence = 496, c_uiBranch1 = 536, c_uiBranch2 = 668,
                      c_uiFrondAnchor = 800, c_uiMaxBranchLength = 812, c_uiLeaf1 = 816, c_uiLeaf2 = 1024,
                      c_uiFrondRippleDistance = 1232, c_uiFrondRippleTile = 1272,
                      c_uiFrondRippleLightingScalar = 1276, c_uiOptions = 1280;
// Sizes of a branch level (33 floats) and a leaf group (52 floats).
constexpr std::size_t c_uiBranchSize = 132, c_uiLeafSize = 208;
} // namespace GameEngine8Wind
} // namespace dvreaders
