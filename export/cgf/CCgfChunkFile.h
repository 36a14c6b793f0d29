#pragma once
// The chunk file of the "cgf" game format: a 16-byte header ("DVCh", version 0x746, the chunk count and
// the table offset 16), a table of 16-byte chunk entries (type, version, id, size, offset) and the data
// area, each chunk's data followed by zero bytes up to the next multiple of 4. Every number is
// little-endian; a chunk's id is its position in the table.
//
// CCgfChunkFile assembles the whole file in memory (one table, one data buffer) and writes it in three
// writes at the end of an export. Chunks are started, filled in pieces and ended one after the other; they
// never nest. Sizes and offsets are 32-bit: a file that would pass 4 GiB is refused before it is written,
// and the exporter asks Fits before it adds a large chunk.
//
// Threading: one file belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class OrlSaveFile;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the chunk records are written as they lie in memory");

#pragma pack(push, 1)
// One entry of the chunk table.
struct SCGFChunk
{
    std::uint16_t m_usType = 0;
    std::uint16_t m_usVersion = 0;
    std::uint32_t m_uiId = 0;
    // Data bytes, without the padding after them.
    std::uint32_t m_uiSize = 0;
    // Relative to the data area while the file is built; absolute in the written file.
    std::uint32_t m_uiOffset = 0;
};

// The record of a material chunk; the physics types and names follow it.
struct SCGFMaterial
{
    char m_szName[128] = {};
    std::int32_t m_nSubMaterials = 0;
};

// The record of a node chunk; its property text with the NUL follows it when it has one.
struct SCGFNode
{
    char m_szName[64] = {};
    // The mesh chunk the node shows; 0 for none, 0xFFFFFFFF for a mesh that had no faces.
    std::int32_t m_nObjectId = 0;
    std::int32_t m_nParentId = 0;
    std::int32_t m_nChildren = 0;
    std::int32_t m_nMaterialId = 0;
    std::int32_t m_nReserved = 0;
    // Row by row.
    float m_afTransform[16] = {};
    std::uint8_t m_aucReserved[40] = {};
    std::int32_t m_nPositionController = 0;
    std::int32_t m_nRotationController = 0;
    std::int32_t m_nScaleController = 0;
    // The property text's length plus its NUL; 0 without text.
    std::int32_t m_nPropertyLength = 0;
};

// The record of a mesh chunk; the vertex, face, topology, texture-coordinate and (flags 7) colour and alpha
// arrays follow it.
struct SCGFMesh
{
    std::uint8_t m_ucFlags1 = 0;
    // 7 with colour and alpha arrays, 4 without.
    std::uint8_t m_ucFlags2 = 0;
    std::uint16_t m_usReserved = 0;
    std::int32_t m_nVertices = 0;
    std::int32_t m_nTexCoords = 0;
    std::int32_t m_nFaces = 0;
    std::int32_t m_nVertexAnimation = 0;
};

struct SCGFVertex
{
    float m_afPosition[3] = {};
    float m_afNormal[3] = {};
};

struct SCGFFace
{
    std::int32_t m_anVertices[3] = {};
    std::int32_t m_nMaterial = 0;
};

struct SCGFUV
{
    float m_fU = 0.0f;
    float m_fV = 0.0f;
};

struct SCGFRGB
{
    std::uint8_t m_ucRed = 0;
    std::uint8_t m_ucGreen = 0;
    std::uint8_t m_ucBlue = 0;
};
#pragma pack(pop)

static_assert(sizeof(SCGFChunk) == 16 && sizeof(SCGFMaterial) == 132 && sizeof(SCGFNode) == 204 &&
                  sizeof(SCGFMesh) == 20 && sizeof(SCGFVertex) == 24 && sizeof(SCGFFace) == 16 &&
                  sizeof(SCGFUV) == 8 && sizeof(SCGFRGB) == 3,
              "the chunk records have their file sizes");

// The chunk type and version of each record.
template <typename TRecord>
struct SCgfChunkKind;
template <>
struct SCgfChunkKind<SCGFMaterial>
{
    static constexpr std::uint16_t c_usType = 0x1014;
    static constexpr std::uint16_t c_usVersion = 0x0802;
};
template <>
struct SCgfChunkKind<SCGFNode>
{
    static constexpr std::uint16_t c_usType = 0x100B;
    static constexpr std::uint16_t c_usVersion = 0x0824;
};
template <>
struct SCgfChunkKind<SCGFMesh>
{
    static constexpr std::uint16_t c_usType = 0x1000;
    static constexpr std::uint16_t c_usVersion = 0x0745;
};

class CCgfChunkFile
{
public:
    static constexpr std::uint32_t c_uiVersion = 0x746;
    static constexpr std::size_t c_uiHeaderSize = 16;
    // The largest file that 32-bit offsets and sizes describe.
    static constexpr std::uint64_t c_uiMaxFileSize = 0xFFFFFFFFull;

    // Starts a chunk of the record's kind with the record as its first bytes; answers its id.
    template <typename TRecord>
    std::uint32_t StartChunk(const TRecord& sRecord)
    {
        return StartChunk(SCgfChunkKind<TRecord>::c_usType, SCgfChunkKind<TRecord>::c_usVersion, &sRecord,
                          sizeof(TRecord));
    }
    std::uint32_t StartChunk(std::uint16_t usType, std::uint16_t usVersion, const void* pRecord,
                             std::size_t uiSize);
    // Appends uiSize bytes to the open chunk; nothing (pData unread) for 0.
    void AddChunkData(const void* pData, std::size_t uiSize);
    // Appends uiSize zero bytes to the open chunk and answers where they begin, for data filled in place;
    // valid until the next addition.
    std::uint8_t* AddChunkSpace(std::size_t uiSize);
    // Makes room for uiMore further bytes without moving the buffer again.
    void Reserve(std::size_t uiMore) { m_vData.reserve(m_vData.size() + uiMore); }
    // Closes the chunk started last: its size, then zero bytes up to a multiple of 4. Answers its id.
    std::uint32_t EndChunk();
    // Empties the table and the buffer; ids start again from 0.
    void Clear();

    // Header, table and data as they would be written.
    std::uint64_t FileSize() const;
    // Whether uiMore further data bytes (with their padding and one more table entry) keep the file within
    // the limit.
    bool Fits(std::uint64_t uiMore) const;
    // The limit of the file's size; tests lower it to reach it with small files.
    void SetSizeLimit(std::uint64_t uiLimit) { m_uiSizeLimit = uiLimit; }

    const std::vector<SCGFChunk>& GetChunks() const { return m_vChunks; }
    const std::vector<std::uint8_t>& GetData() const { return m_vData; }

    // Writes header, table (offsets made absolute) and data into the file. False, with the reason in
    // strError and nothing written, when the file would pass the size limit or a chunk is still open;
    // false, with the file's error, when a write fails.
    bool Write(OrlSaveFile& cFile, std::string& strError) const;
    // The same bytes in memory.
    std::vector<std::uint8_t> Bytes() const;

    // The text cut to at most uiMaxBytes bytes at a UTF-8 character boundary: a character whose bytes do not
    // all fit is left out whole.
    static std::string CutUtf8(const std::string& strText, std::size_t uiMaxBytes);
    // Copies the text, cut to uiField - 1 bytes as CutUtf8 cuts, into a field of uiField bytes, NUL filled.
    static void CopyName(char* pField, std::size_t uiField, const std::string& strText);

private:
    std::vector<SCGFChunk> m_vChunks;
    std::vector<std::uint8_t> m_vData;
    bool m_bOpen = false;
    std::uint64_t m_uiSizeLimit = c_uiMaxFileSize;
};
