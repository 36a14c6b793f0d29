#pragma once
// An independent, strict reader of "cgf" chunk files for the tests, written from the file's layout tables
// (it shares nothing with the writer): a 16-byte header ("DVCh", version 0x746, the chunk count N, the
// table offset 16), N table entries of 16 bytes (u16 type, u16 version, u32 id, u32 size, u32 offset) and
// the chunks' data, read field by field as little-endian numbers.
//
// The reader accepts only what a correct writer produces: the signature and version; the table at 16;
// ids equal to table positions; the first chunk right after the table and each further one at the end of
// the one before rounded up to a multiple of 4, with zero fill between them and nothing after the last;
// known types with their versions; material, node and mesh records whose sizes match their data (the
// names NUL-terminated inside their fields, the node's property text with its NUL, the mesh arrays by its
// counts and flags, face indices inside the mesh). Anything else fails with a message naming the chunk.

#include <cstdint>
#include <string>
#include <vector>

namespace dvreaders
{
struct SCgfMaterialChunk
{
    std::string m_strName;
    std::int32_t m_nSubMaterials = 0;
    std::vector<std::int32_t> m_vPhysicsTypes;
    // The names after the physics types (multi-materials only).
    std::vector<std::string> m_vNames;
};

struct SCgfNodeChunk
{
    std::string m_strName;
    std::int32_t m_nObjectId = 0;
    std::int32_t m_nParentId = 0;
    std::int32_t m_nChildren = 0;
    std::int32_t m_nMaterialId = 0;
    float m_afTransform[16] = {};
    std::string m_strProperties;
};

struct SCgfMeshChunk
{
    int m_nFlags2 = 0;
    std::vector<float> m_vPositions;
    std::vector<float> m_vNormals;
    // Three vertex indices and a material index per face.
    std::vector<std::int32_t> m_vFaces;
    std::vector<float> m_vTexCoords;
    std::vector<std::uint8_t> m_vColors;
    std::vector<std::uint8_t> m_vAlpha;
};

struct SCgfChunkEntry
{
    std::uint16_t m_usType = 0;
    std::uint16_t m_usVersion = 0;
    std::uint32_t m_uiId = 0;
    std::uint32_t m_uiSize = 0;
    std::uint32_t m_uiOffset = 0;
    // Index into the list of its kind.
    std::size_t m_uiIndex = 0;
};

struct SCgfFile
{
    std::vector<SCgfChunkEntry> m_vChunks;
    std::vector<SCgfMaterialChunk> m_vMaterials;
    std::vector<SCgfNodeChunk> m_vNodes;
    std::vector<SCgfMeshChunk> m_vMeshes;

    // The node of the chunk id; null when that chunk is no node.
    const SCgfNodeChunk* Node(std::uint32_t uiId) const;
    const SCgfMeshChunk* Mesh(std::uint32_t uiId) const;
    const SCgfMaterialChunk* Material(std::uint32_t uiId) const;
    // Node names in chunk order.
    std::vector<std::string> NodeNames() const;
};

constexpr std::uint16_t c_usCgfMaterial = 0x1014;
constexpr std::uint16_t c_usCgfNode = 0x100B;
constexpr std::uint16_t c_usCgfMesh = 0x1000;

// Decodes the bytes; false with the reason in strError.
bool ReadCgf(const std::vector<std::uint8_t>& vBytes, SCgfFile& sOut, std::string& strError);
bool ReadCgfFile(const std::string& strPath, SCgfFile& sOut, std::string& strError);
} // namespace dvreaders
