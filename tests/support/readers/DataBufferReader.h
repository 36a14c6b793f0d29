#pragma once
// An independent, strict reader of data-buffer files for the tests, driven by schema tables.
//
// A file is a fixed-width token and one root table; a table of N items is [u32 N][N u32 offsets counted
// from the table's first byte][the items], every item starting on a multiple of 4, its extent ending
// where the next item starts (the last one's at the table's end). Nothing in the bytes types the items:
// a schema lists, per index, the encoding the format puts there, and the reader decodes by it.
//
// The reader accepts only what a correct writer produces: the token; an item count equal to the
// schema's; the first offset right after the header; offsets 4-aligned, increasing and inside their
// table; every item exactly its encoding's extent (the value and fill to the next multiple of 4, the
// fill zero); a bool 0 or 1; a string of L - 1 characters without NUL, then a NUL; sub-tables that
// consume their item's whole extent; nothing after the root table. Any other byte fails with a message
// that names the path of the item (as "root[3].elements[0][2]").
//
// Formats add their schemas as tables of SItemSchema; a table array names the schema of its elements.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dvreaders
{
enum class EItemKind
{
    U32,
    Float,
    Bool,
    String,
    // [u32 count][count floats]
    FloatArray,
    // One u32 0 that keeps the later indices.
    Reserved,
    // m_uiSize bytes, then fill.
    Record,
    // [u32 count][count records of m_uiSize bytes], then fill.
    RecordArray,
    // [u32 count][u32 stride][count * stride bytes], then fill; m_uiSize fixes the stride unless 0.
    Block,
    // A complete table of schema m_pSchema.
    Table,
    // A table whose items are tables of schema m_pSchema, any number of them.
    TableArray,
};

struct STableSchema;

struct SItemSchema
{
    const char* m_pszName;
    EItemKind m_eKind;
    std::uint32_t m_uiSize = 0;
    const STableSchema* m_pSchema = nullptr;
};

struct STableSchema
{
    std::vector<SItemSchema> m_vItems;
};

// One decoded item; only the members of its kind are set.
struct SItem
{
    EItemKind m_eKind = EItemKind::Reserved;
    std::uint32_t m_uiValue = 0;
    float m_fValue = 0.0f;
    bool m_bValue = false;
    std::string m_strValue;
    std::vector<float> m_vFloats;
    // The bytes of a record, of the records of an array or of a block, after their counts.
    std::vector<unsigned char> m_vBytes;
    std::uint32_t m_uiCount = 0;
    std::uint32_t m_uiStride = 0;
    // A table's items, or a table array's elements (each a Table item).
    std::vector<SItem> m_vItems;
};

// Decodes a whole file; false with the reason in strError.
bool ReadDataBufferFile(const std::vector<unsigned char>& vFile, const std::string& strToken,
                        const STableSchema& sRoot, SItem& sOut, std::string& strError);
// Decodes bytes that are exactly one table.
bool ReadDataBufferTable(const unsigned char* pBytes, std::size_t uiSize, const STableSchema& sSchema,
                         SItem& sOut, std::string& strError);

// A decoded file as text, one line per item, "path name = value": floats with nine significant digits
// (enough to read back the same float). fnRecords is offered every fixed record and record array (with
// its name, as "root[3][0] vertices"), writes those the format decodes itself and answers true for them;
// a fixed record it leaves is dumped as floats, a record array as u32 values.
using RecordDump = std::function<bool(const SItem& sItem, const std::string& strName, std::ostream& cOut)>;
std::string DumpDataBuffer(const SItem& sRoot, const STableSchema& sSchema, const RecordDump& fnRecords);
// A float as the dump writes it, and a run of them separated by spaces.
std::string DumpNumber(float fValue);
std::string DumpFloats(const float* pValues, int nCount);
// True when a dump name is that of the item strItem (its last word).
bool DumpNameIs(const std::string& strName, const std::string& strItem);

// The bytes of a record or of a record array's records as whole TRecord values (a trivially copyable
// type of the format's record size).
template <class TRecord>
std::vector<TRecord> DecodeRecords(const SItem& sItem)
{
    std::vector<TRecord> vOut(sItem.m_vBytes.size() / sizeof(TRecord));
    if (!vOut.empty())
        std::memcpy(static_cast<void*>(vOut.data()), sItem.m_vBytes.data(), vOut.size() * sizeof(TRecord));
    return vOut;
}
} // namespace dvreaders
