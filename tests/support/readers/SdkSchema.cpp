/*
 * Describes the layout of the SDK model file as a tree of schema tables and uses it both to decode
 * a file and to print one. Each table is a static inside its own function, and a parent holds a
 * pointer to the child's static. ReadSdkFile hands the root table and the token to the data-buffer
 * reader, which fills a tree of items. DumpSdk then walks that tree and the same schema side by
 * side, pairing them by position alone, so the order of entries in every table is part of the file
 * format.
 */
#include "tests/support/readers/SdkSchema.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace dvreaders
{
// Sixteen characters before the terminating zero. A const pointer at namespace scope would be
// local to this source file, but the extern declaration in the header gives it external linkage.
const char* const g_szSdkToken = "DravolithSDK____";

namespace
{
using K = EItemKind;

// Holds the place of an item that has no named meaning here. Entries are matched by index, so
// leaving one out would shift all later names: in TreeInfo, "info" is item 5 only because three of
// these stand before it.
SItemSchema Reserved()
{
    return {"reserved", K::Reserved};
}

const STableSchema& InfoItem()
{
    // Built on the first call and alive until the program ends, so the address that TreeInfo
    // stores stays valid. The other tables follow the same pattern, and taking a child's address
    // builds the child first.
    static const STableSchema s{{{"key", K::String}, {"value", K::String}}};
    return s;
}

const STableSchema& TreeInfo()
{
    // "swap_yz" is read as a number, so the dump shows it as a number and not as true or false.
    static const STableSchema s{{{"swap_yz", K::U32},
                                 {"meters_per_unit", K::Float},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"info", K::TableArray, 0, &InfoItem()}}};
    return s;
}

const STableSchema& MaterialMap()
{
    // The third value of an entry is a size in bytes: the 16 bytes of "color" come out of the dump
    // as four floats.
    static const STableSchema s{{{"used", K::Bool}, {"file", K::String}, {"color", K::Record, 16}}};
    return s;
}

const STableSchema& Material()
{
    static const STableSchema s{
        {{"name", K::String}, {"billboard", K::Bool}, {"maps", K::TableArray, 0, &MaterialMap()}}};
    return s;
}

const STableSchema& WindCommon()
{
    // Items 2 to 4 are reserved, which puts "gust_frequency" at index 5.
    static const STableSchema s{{{"strength_response", K::Float},
                                 {"direction_response", K::Float},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"gust_frequency", K::Float},
                                 {"gust_strength_min", K::Float},
                                 {"gust_strength_max", K::Float},
                                 {"gust_duration_min", K::Float},
                                 {"gust_duration_max", K::Float},
                                 {"gust_rise_scalar", K::Float},
                                 {"gust_fall_scalar", K::Float}}};
    return s;
}

const STableSchema& WindBranch()
{
    // Used for three items of Wind, so a change here alters the layout of "shared", "branch1" and
    // "branch2" together.
    static const STableSchema s{{{"bend", K::FloatArray},
                                 {"oscillation", K::FloatArray},
                                 {"speed", K::FloatArray},
                                 {"turbulence", K::FloatArray},
                                 {"flexibility", K::FloatArray},
                                 {"independence", K::Float}}};
    return s;
}

const STableSchema& WindRipple()
{
    static const STableSchema s{{{"planar", K::FloatArray},
                                 {"directional", K::FloatArray},
                                 {"speed", K::FloatArray},
                                 {"flexibility", K::FloatArray},
                                 {"shimmer", K::Float},
                                 {"independence", K::Float}}};
    return s;
}

const STableSchema& Wind()
{
    // The three WindBranch tables are told apart in a dump only by their index, 1, 2 or 3. The
    // reserved runs put the heights and limits at 10 to 12 and the enable flags at 15 to 19.
    static const STableSchema s{{{"common", K::Table, 0, &WindCommon()},
                                 {"shared", K::Table, 0, &WindBranch()},
                                 {"branch1", K::Table, 0, &WindBranch()},
                                 {"branch2", K::Table, 0, &WindBranch()},
                                 {"ripple", K::Table, 0, &WindRipple()},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"height_start", K::Float},
                                 {"branch1_stretch_limit", K::Float},
                                 {"branch2_stretch_limit", K::Float},
                                 Reserved(),
                                 Reserved(),
                                 {"shared_enabled", K::Bool},
                                 {"branch1_enabled", K::Bool},
                                 {"branch2_enabled", K::Bool},
                                 {"ripple_enabled", K::Bool},
                                 {"shimmer_enabled", K::Bool}}};
    return s;
}

const STableSchema& CollisionObject()
{
    // Each position is 12 bytes, three floats.
    static const STableSchema s{
        {{"pos1", K::Record, 12}, {"pos2", K::Record, 12}, {"radius", K::Float}, {"name", K::String}}};
    return s;
}

const STableSchema& VertexAttribute()
{
    // Serves both the "vertex_attributes" and the "billboard_vertex_attributes" of the root.
    static const STableSchema s{{{"type", K::U32},
                                 {"count", K::U32},
                                 {"normalize", K::Bool},
                                 {"stream", K::U32},
                                 {"stream_name", K::String},
                                 {"description", K::String}}};
    return s;
}

const STableSchema& BillboardInfo()
{
    static const STableSchema s{
        {{"last_lod_is_billboard", K::Bool}, {"top_down", K::Bool}, {"count", K::U32}}};
    return s;
}

const STableSchema& StreamInfo()
{
    static const STableSchema s{{{"name", K::String}, {"stride", K::U32}, {"vertices", K::U32}}};
    return s;
}

const STableSchema& LodInfo()
{
    // A draw call is 16 bytes, four u32 words. Two draw calls are dumped as "(2) = " and eight
    // words in one run, without a mark between the records.
    static const STableSchema s{
        {{"streams", K::TableArray, 0, &StreamInfo()}, {"draw_calls", K::RecordArray, 16}}};
    return s;
}

const STableSchema& StreamData()
{
    // A block has no element size in the schema; the dump takes count and stride from the decoded
    // item.
    static const STableSchema s{{{"name", K::String}, {"vertices", K::Block}}};
    return s;
}

const STableSchema& LodData()
{
    static const STableSchema s{{{"streams", K::TableArray, 0, &StreamData()}, {"indices", K::Block}}};
    return s;
}

std::string Number(float fValue)
{
    char szText[32];
    // Nine significant digits are enough to tell any two floats apart, so equal text means equal
    // values: 0.1f prints as 0.100000001. The longest result, with sign and exponent, fits well
    // within the 32 characters.
    std::snprintf(szText, sizeof(szText), "%.9g", static_cast<double>(fValue));
    return szText;
}

// Reads the bytes as 32-bit words in the byte order of the machine and joins them with single
// spaces. Empty input gives an empty string.
std::string Words(const std::vector<unsigned char>& vBytes, bool bFloats)
{
    std::string strOut;
    // Stops before an incomplete word: 10 bytes give two words, and the last two bytes are not
    // printed.
    for (std::size_t i = 0; i + 4 <= vBytes.size(); i += 4)
    {
        std::uint32_t uiWord = 0;
        // Copied instead of read through a cast pointer, because the bytes have neither the type
        // nor a guaranteed alignment of a u32 or a float.
        std::memcpy(&uiWord, vBytes.data() + i, 4);
        float fWord = 0.0f;
        std::memcpy(&fWord, vBytes.data() + i, 4);
        strOut += (i == 0 ? "" : " ") + (bFloats ? Number(fWord) : std::to_string(uiWord));
    }
    return strOut;
}

std::string Hex(const std::vector<unsigned char>& vBytes)
{
    static const char c_szDigits[] = "0123456789abcdef";
    std::string strOut;
    for (unsigned char ch : vBytes)
    {
        // High half first, so the byte 0x3f becomes "3f" and the text keeps the order of the
        // bytes.
        strOut += c_szDigits[ch >> 4];
        strOut += c_szDigits[ch & 15];
    }
    return strOut;
}

// Writes the items of one table and calls itself for nested tables. strPath holds the indices down
// to this table, without names.
void Dump(const SItem& sItem, const STableSchema& sSchema, const std::string& strPath,
          std::ostringstream& cOut)
{
    // Ends at the shorter of the two lists: an item beyond the schema has no name or kind to print
    // it by, and an entry beyond the data has no value.
    for (std::size_t i = 0; i < sItem.m_vItems.size() && i < sSchema.m_vItems.size(); ++i)
    {
        const SItemSchema& sEntry = sSchema.m_vItems[i];
        const SItem& sChild = sItem.m_vItems[i];
        // The name follows the full index path, as in "root[4][0] swap_yz" for the first item of
        // "tree_info".
        const std::string strName = strPath + "[" + std::to_string(i) + "] " + sEntry.m_pszName;
        switch (sEntry.m_eKind)
        {
            // Prints nothing, but the index still counts on, so gaps in the numbers of a dump are
            // reserved items.
            case K::Reserved:
                break;
            case K::U32:
                cOut << strName << " = " << sChild.m_uiValue << "\n";
                break;
            case K::Float:
                cOut << strName << " = " << Number(sChild.m_fValue) << "\n";
                break;
            case K::Bool:
                cOut << strName << " = " << (sChild.m_bValue ? "true" : "false") << "\n";
                break;
            case K::String:
                cOut << strName << " = \"" << sChild.m_strValue << "\"\n";
                break;
            case K::FloatArray:
            {
                cOut << strName << " =";
                for (float fValue : sChild.m_vFloats)
                    cOut << " " << Number(fValue);
                cOut << "\n";
                break;
            }
            case K::Record:
                // Every single record in these schemas (extents, color, positions) is printed as
                // floats.
                cOut << strName << " = " << Words(sChild.m_vBytes, true) << "\n";
                break;
            // One form serves both record arrays, so a float inside a bone shows as the integer of
            // its bits: 1.0 appears as 1065353216.
            case K::RecordArray:
                // Bones hold floats after two ids; draw calls are all u32.
                cOut << strName << " (" << sChild.m_uiCount << ") = " << Words(sChild.m_vBytes, false)
                     << "\n";
                break;
            case K::Block:
                // The raw bytes as hex, since the schema doesn't say what an element of a block
                // consists of.
                cOut << strName << " (" << sChild.m_uiCount << " x " << sChild.m_uiStride
                     << ") = " << Hex(sChild.m_vBytes) << "\n";
                break;
            case K::Table:
                // The table gets no line of its own; only its path goes down. The schema pointer
                // must be set, as it is for each Table and TableArray entry above.
                Dump(sChild, *sEntry.m_pSchema, strPath + "[" + std::to_string(i) + "]", cOut);
                break;
            case K::TableArray:
                // The count is printed even for an empty array. The elements follow with a second
                // index: the streams of the second entry in "lod_info" are at root[31][1][0].
                cOut << strName << " (" << sChild.m_vItems.size() << ")\n";
                for (std::size_t e = 0; e < sChild.m_vItems.size(); ++e)
                    Dump(sChild.m_vItems[e], *sEntry.m_pSchema,
                         strPath + "[" + std::to_string(i) + "][" + std::to_string(e) + "]", cOut);
                break;
        }
    }
}
} // namespace

const STableSchema& SdkRootSchema()
{
    // 41 items, numbered 0 to 40, with "wind" at 10, "lod_info" at 31 and "lod_data" at 40.
    // "extents" is six floats and a bone is ten words. A new name belongs in the place of a
    // reserved entry, not between two entries.
    static const STableSchema s{{{"version_major", K::U32},
                                 {"version_minor", K::U32},
                                 {"user_data", K::String},
                                 {"extents", K::Record, 24},
                                 {"tree_info", K::Table, 0, &TreeInfo()},
                                 {"lightmap_size", K::U32},
                                 {"materials", K::TableArray, 0, &Material()},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"wind", K::Table, 0, &Wind()},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"collision_objects", K::TableArray, 0, &CollisionObject()},
                                 {"bones", K::RecordArray, 40},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"vertex_packer", K::String},
                                 {"vertex_packer_text", K::String},
                                 {"vertex_attributes", K::TableArray, 0, &VertexAttribute()},
                                 {"billboard_vertex_packer", K::String},
                                 {"billboard_vertex_packer_text", K::String},
                                 {"billboard_vertex_attributes", K::TableArray, 0, &VertexAttribute()},
                                 {"texture_packer", K::String},
                                 {"texture_packer_text", K::String},
                                 Reserved(),
                                 Reserved(),
                                 {"billboard_info", K::Table, 0, &BillboardInfo()},
                                 {"lod_info", K::TableArray, 0, &LodInfo()},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"lod_data", K::TableArray, 0, &LodData()}}};
    return s;
}

// The result and the error text are those of the general reader; only the token and the root table
// are chosen here.
bool ReadSdkFile(const std::vector<unsigned char>& vFile, SItem& sOut, std::string& strError)
{
    return ReadDataBufferFile(vFile, g_szSdkToken, SdkRootSchema(), sOut, strError);
}

// sRoot must have been decoded with SdkRootSchema, because the kind in the schema decides which
// member of an item is printed. A root without items gives an empty string.
std::string DumpSdk(const SItem& sRoot)
{
    std::ostringstream cOut;
    Dump(sRoot, SdkRootSchema(), "root", cOut);
    return cOut.str();
}
} // namespace dvreaders
