#pragma once
// The schema of the ".dv" game model file (token "Dravolith___") for the data-buffer reader, written from
// the file's layout tables, with the offsets of its fixed records, their decoding and a text dump of a
// decoded file that names every item.

#include "tests/support/readers/DataBufferReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
// Offsets inside a branch level and inside a leaf group.
constexpr std::size_t c_uiBranchDistance = 0, c_uiBranchDirectionAdherence = 40, c_uiBranchWhip = 80,
                      c_uiBranchTurbulence = 120, c_uiBranchTwitch = 124, c_uiBranchTwitchFreqScale = 128;
constexpr std::size_t c_uiLeafRippleDistance = 0, c_uiLeafTumbleFlip = 40, c_uiLeafTumbleTwist = 80,
                      c_uiLeafTumbleDirectionAdherence = 120, c_uiLeafTwitchThrow = 160,
                      c_uiLeafTwitchSharpness = 200, c_uiLeafLeewardScalar = 204;
// Values in a table, common values, oscillation tables and option bytes.
constexpr int c_nTable = 10, c_nCommon = 11, c_nOscillations = 10, c_nOptions = 28;
} // namespace GameEngine8Wind

// One vertex record, field by field.
struct SGameEngine8Vertex
{
    float m_afAnchor[3];
    float m_afOffset[3];
    float m_afLodOffset[3];
    float m_afNormal[3];
    float m_afTangent[3];
    float m_afBinormal[3];
    float m_afTexcoord[2];
    float m_afLightmapTexcoord[2];
    float m_afColor[3];
    float m_fWindBranchX;
    float m_fWindBranchY;
    float m_afWindNonBranch[3];
    std::uint32_t m_uiReserved;
    float m_fAO;
    float m_fBlend;
    std::uint32_t m_uiBoneId;
    std::uint8_t m_uiWindLeaf2;
    std::uint8_t m_auiFill[3];
};
// One 16-byte draw call.
struct SGameEngine8DrawCall
{
    std::uint32_t m_uiMaterial;
    std::uint32_t m_uiGeometryType;
    std::uint32_t m_uiFirstIndex;
    std::uint32_t m_uiIndexCount;
};
// One 36-byte bone.
struct SGameEngine8Bone
{
    std::uint32_t m_uiId;
    std::uint32_t m_uiParentId;
    float m_afStart[3];
    float m_afEnd[3];
    float m_fRadius;
};

// The records of a decoded counted record array (vertices, draw calls, bones or u32 indices).
std::vector<SGameEngine8Vertex> GameEngine8Vertices(const SItem& sArray);
std::vector<SGameEngine8DrawCall> GameEngine8DrawCalls(const SItem& sArray);
std::vector<SGameEngine8Bone> GameEngine8Bones(const SItem& sArray);
std::vector<std::uint32_t> GameEngine8Indices(const SItem& sArray);

// One line per item, "path name = value": numbers in shortest round-trip form. A vertex is one line of
// its fields in record order, groups split by "|": anchor, offset, level-of-detail offset, normal,
// tangent, binormal, texture coordinates, lightmap coordinates, colour, the five wind values (branch x,
// branch direction, the three of leaves and fronds), the reserved word, ambient occlusion and blend, then
// bone, second-leaf flag and the three fill bytes. A draw call is [material geometry-type first count], a
// bone [id parent start end radius]; the wind record is one line per value by its name.
std::string DumpGameEngine8(const SItem& sRoot);
} // namespace dvreaders
