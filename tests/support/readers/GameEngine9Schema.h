#pragma once
// The schema of the game-engine-9 model file (token "Dravolith9______") for the data-buffer reader,
// written from the file's layout tables, the decoding of its fixed records, and a text dump of a decoded
// file that names every item.

#include "tests/support/readers/DataBufferReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dvreaders
{
extern const char* const g_szGameEngine9Token;
const STableSchema& GameEngine9RootSchema();

// Reads a game-engine-9 model file; false with the reason.
bool ReadGameEngine9File(const std::vector<unsigned char>& vFile, SItem& sOut, std::string& strError);

// One 144-byte vertex record, field by field.
struct SGameEngine9Vertex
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
    float m_fAO;
    float m_fBlend;
    float m_fWindBranch1Pos;
    float m_fWindBranch1Dir;
    float m_fWindBranch1Weight;
    float m_fWindBranch2Pos;
    float m_fWindBranch2Dir;
    float m_fWindBranch2Weight;
    float m_fWindRipple;
    std::uint8_t m_uiFacingLeaf;
    std::uint8_t m_auiFill[3];
    std::uint32_t m_uiBoneId;
};
// One 16-byte draw call.
struct SGameEngine9DrawCall
{
    std::uint32_t m_uiMaterial;
    std::uint8_t m_uiFacingLeaves;
    std::uint8_t m_auiFill[3];
    std::uint32_t m_uiFirstIndex;
    std::uint32_t m_uiIndexCount;
};
// One 36-byte bone.
struct SGameEngine9Bone
{
    std::uint32_t m_uiId;
    std::uint32_t m_uiParentId;
    float m_afStart[3];
    float m_afEnd[3];
    float m_fRadius;
};

// The records of a decoded counted record array (vertices, draw calls, bones or u32 indices).
std::vector<SGameEngine9Vertex> GameEngine9Vertices(const SItem& sArray);
std::vector<SGameEngine9DrawCall> GameEngine9DrawCalls(const SItem& sArray);
std::vector<SGameEngine9Bone> GameEngine9Bones(const SItem& sArray);
std::vector<std::uint32_t> GameEngine9Indices(const SItem& sArray);

// One line per item, "path name = value": numbers in shortest round-trip form, records by their fields.
std::string DumpGameEngine9(const SItem& sRoot);
} // namespace dvreaders
