/*
 * Describes one model format to the generic table reader and turns its decoded items into typed
 * records and text. The root schema points to nested schemas, each built on first use, and both
 * reading and dumping pass that same root schema to the generic functions. While dumping, the
 * generic code calls back into DumpRecords, which picks a layout by the item's name and decodes
 * the raw bytes through the typed accessors. Item names in the schemas are therefore keys for the
 * dump, not just labels, and record sizes have to agree between schema, struct and offset
 * constants.
 */
#include "tests/support/readers/GameEngine8Schema.h"

#include <cstddef>
#include <ostream>

namespace dvreaders
{
// A namespace-scope const has internal linkage by default; the extern declaration in the header is
// what makes this definition visible to other sources.
const char* const g_szGameEngine8Token = "Dravolith___";

namespace
{
using K = EItemKind;
namespace V = GameEngine8Vertex;
namespace W = GameEngine8Wind;

// DecodeRecords divides the byte count by sizeof and copies the bytes straight in, so one byte of
// padding would shift every record after the first.
static_assert(sizeof(SGameEngine8Vertex) == V::c_uiSize, "the reader's vertex is the file's");
// The size alone would not notice two swapped members of equal size, so the offsets are compared
// too. The anchor is left out because a first member of such a struct sits at offset 0.
static_assert(offsetof(SGameEngine8Vertex, m_afOffset) == V::c_uiOffset &&
                  offsetof(SGameEngine8Vertex, m_afLodOffset) == V::c_uiLodOffset &&
                  offsetof(SGameEngine8Vertex, m_afNormal) == V::c_uiNormal &&
                  offsetof(SGameEngine8Vertex, m_afTangent) == V::c_uiTangent &&
                  offsetof(SGameEngine8Vertex, m_afBinormal) == V::c_uiBinormal &&
                  offsetof(SGameEngine8Vertex, m_afTexcoord) == V::c_uiTexcoord &&
                  offsetof(SGameEngine8Vertex, m_afLightmapTexcoord) == V::c_uiLightmapTexcoord &&
                  offsetof(SGameEngine8Vertex, m_afColor) == V::c_uiColor &&
                  offsetof(SGameEngine8Vertex, m_fWindBranchX) == V::c_uiWindBranchX &&
                  offsetof(SGameEngine8Vertex, m_fWindBranchY) == V::c_uiWindBranchY &&
                  offsetof(SGameEngine8Vertex, m_afWindNonBranch) == V::c_uiWindNonBranch &&
                  offsetof(SGameEngine8Vertex, m_uiReserved) == V::c_uiReserved &&
                  offsetof(SGameEngine8Vertex, m_fAO) == V::c_uiAO &&
                  offsetof(SGameEngine8Vertex, m_fBlend) == V::c_uiBlend &&
                  offsetof(SGameEngine8Vertex, m_uiBoneId) == V::c_uiBoneID &&
                  offsetof(SGameEngine8Vertex, m_uiWindLeaf2) == V::c_uiWindLeaf2 &&
                  offsetof(SGameEngine8Vertex, m_auiFill) == V::c_uiFill,
              "the reader's vertex fields sit at the file's offsets");
// The schemas below state 16 and 36 as plain numbers; a change to either struct has to be made
// there as well.
static_assert(sizeof(SGameEngine8DrawCall) == 16, "the reader's draw call is the file's");
static_assert(sizeof(SGameEngine8Bone) == 36, "the reader's bone is the file's");
// 1280 + 28 = 1308, so no bytes follow the options.
static_assert(W::c_uiOptions + W::c_nOptions == W::c_uiSize, "the options end the wind record");

// This and the following schema functions return a function-local static: it is built on the first
// call and keeps its address, which a parent schema stores as a pointer. Calling the nested
// function inside the parent's initializer also guarantees that the child exists first. The order
// of entries is the order of items in the file.
const STableSchema& Lod()
{
    static const STableSchema s{{{"vertices", K::RecordArray, GameEngine8Vertex::c_uiSize},
                                 {"indices", K::RecordArray, 4},
                                 {"draw_calls", K::RecordArray, 16}}};
    return s;
}

const STableSchema& CollisionObject()
{
    static const STableSchema s{
        {{"pos1", K::Record, 12}, {"pos2", K::Record, 12}, {"radius", K::Float}, {"name", K::String}}};
    return s;
}

const STableSchema& MaterialMap()
{
    // The item count must equal the schema's, so a map whose "used" is false still carries a file
    // string and a colour.
    static const STableSchema s{{{"used", K::Bool}, {"file", K::String}, {"color", K::Record, 16}}};
    return s;
}

const STableSchema& Material()
{
    static const STableSchema s{{{"name", K::String},
                                 {"two_sided", K::Bool},
                                 {"billboard", K::Bool},
                                 {"maps", K::TableArray, 0, &MaterialMap()}}};
    return s;
}

const STableSchema& InfoItem()
{
    static const STableSchema s{{{"key", K::String}, {"value", K::String}}};
    return s;
}

const STableSchema& TreeInfo()
{
    // The three reserved entries hold indices 2 to 4, which keeps "info" at index 5; dropping one
    // would decode "info" at the wrong index.
    static const STableSchema s{{{"swap_yz", K::U32},
                                 {"meters_per_unit", K::Float},
                                 {"reserved", K::Reserved},
                                 {"reserved", K::Reserved},
                                 {"reserved", K::Reserved},
                                 {"info", K::TableArray, 0, &InfoItem()}}};
    return s;
}
// A run of floats of the wind record: its name, byte offset and number of floats.
struct SWindValues
{
    std::string m_strName;
    std::size_t m_uiOffset;
    int m_nCount;
};

// The record's floats in record order.
const std::vector<SWindValues>& WindValues()
{
    // Built once by the lambda and then shared by later dumps. The runs follow one another without
    // a gap from byte 4, after the style word, to byte 1280, where the options start: 319 floats
    // in all. A run added or resized here must keep that chain.
    static const std::vector<SWindValues> s_vValues = []
    {
        std::vector<SWindValues> v;
        // The array size comes from the constant, so a surplus name fails to compile, but a
        // missing one leaves a null pointer, from which no std::string can be built.
        const char* const apszCommon[W::c_nCommon] = {
            "strength_response", "direction_response", "anchor_offset",     "anchor_distance_scale",
            "gust_frequency",    "gust_strength_min",  "gust_strength_max", "gust_duration_min",
            "gust_duration_max", "gust_rise_scalar",   "gust_fall_scalar"};
        for (int i = 0; i < W::c_nCommon; ++i)
            v.push_back({apszCommon[i], W::c_uiCommon + 4 * static_cast<std::size_t>(i), 1});
        const char* const apszOscillation[W::c_nOscillations] = {
            "global",       "branch1",      "branch2",      "leaf1_ripple", "leaf1_tumble",
            "leaf1_twitch", "leaf2_ripple", "leaf2_tumble", "leaf2_twitch", "frond_ripple"};
        // Each table is 10 floats, or 40 bytes: "leaf1_ripple" is index 3 and starts at 48 + 3 *
        // 40 = 168.
        for (int i = 0; i < W::c_nOscillations; ++i)
            v.push_back({std::string("oscillation.") + apszOscillation[i],
                         W::c_uiOscillation + 4 * W::c_nTable * static_cast<std::size_t>(i), W::c_nTable});
        v.push_back({"global_height", W::c_uiGlobalHeight, 1});
        v.push_back({"global_height_exponent", W::c_uiGlobalHeightExponent, 1});
        v.push_back({"global_distance", W::c_uiGlobalDistance, W::c_nTable});
        v.push_back({"global_direction_adherence", W::c_uiGlobalDirectionAdherence, W::c_nTable});
        for (int nLevel = 0; nLevel < 2; ++nLevel)
        {
            const std::string strLevel = "branch" + std::to_string(nLevel + 1) + ".";
            // Both levels share one inner layout and differ only in their base: "branch2.whip"
            // lies at 668 + 80 = 748.
            const std::size_t uiLevel = nLevel == 0 ? W::c_uiBranch1 : W::c_uiBranch2;
            v.push_back({strLevel + "distance", uiLevel + W::c_uiBranchDistance, W::c_nTable});
            v.push_back(
                {strLevel + "direction_adherence", uiLevel + W::c_uiBranchDirectionAdherence, W::c_nTable});
            v.push_back({strLevel + "whip", uiLevel + W::c_uiBranchWhip, W::c_nTable});
            v.push_back({strLevel + "turbulence", uiLevel + W::c_uiBranchTurbulence, 1});
            v.push_back({strLevel + "twitch", uiLevel + W::c_uiBranchTwitch, 1});
            v.push_back({strLevel + "twitch_freq_scale", uiLevel + W::c_uiBranchTwitchFreqScale, 1});
        }
        v.push_back({"frond_style_branch_anchor", W::c_uiFrondAnchor, 3});
        v.push_back({"max_branch_length", W::c_uiMaxBranchLength, 1});
        for (int nGroup = 0; nGroup < 2; ++nGroup)
        {
            const std::string strGroup = "leaf" + std::to_string(nGroup + 1) + ".";
            // The same scheme with the leaf bases: "leaf2.twitch_throw" lies at 1024 + 160 = 1184.
            const std::size_t uiGroup = nGroup == 0 ? W::c_uiLeaf1 : W::c_uiLeaf2;
            v.push_back({strGroup + "ripple_distance", uiGroup + W::c_uiLeafRippleDistance, W::c_nTable});
            v.push_back({strGroup + "tumble_flip", uiGroup + W::c_uiLeafTumbleFlip, W::c_nTable});
            v.push_back({strGroup + "tumble_twist", uiGroup + W::c_uiLeafTumbleTwist, W::c_nTable});
            v.push_back({strGroup + "tumble_direction_adherence",
                         uiGroup + W::c_uiLeafTumbleDirectionAdherence, W::c_nTable});
            v.push_back({strGroup + "twitch_throw", uiGroup + W::c_uiLeafTwitchThrow, W::c_nTable});
            v.push_back({strGroup + "twitch_sharpness", uiGroup + W::c_uiLeafTwitchSharpness, 1});
            v.push_back({strGroup + "leeward_scalar", uiGroup + W::c_uiLeafLeewardScalar, 1});
        }
        v.push_back({"frond_ripple_distance", W::c_uiFrondRippleDistance, W::c_nTable});
        v.push_back({"frond_ripple_tile", W::c_uiFrondRippleTile, 1});
        v.push_back({"frond_ripple_lighting_scalar", W::c_uiFrondRippleLightingScalar, 1});
        return v;
    }();
    return s_vValues;
}

// Decodes the same 1308 bytes twice, as 327 floats and as 327 words, because the style is an
// integer while the runs are floats. Byte offsets are divided by 4 to index either vector. The
// indexing relies on the full record size, which DumpRecords checks before calling.
void DumpWind(const SItem& sItem, const std::string& strName, std::ostream& cOut)
{
    const std::vector<float> vFloats = DecodeRecords<float>(sItem);
    const std::vector<std::uint32_t> vWords = DecodeRecords<std::uint32_t>(sItem);
    cOut << strName << ".style = " << vWords[W::c_uiStyle / 4] << "\n";
    for (const SWindValues& sValues : WindValues())
        cOut << strName << "." << sValues.m_strName << " = "
             << DumpFloats(vFloats.data() + sValues.m_uiOffset / 4, sValues.m_nCount) << "\n";
    cOut << strName << ".options =";
    // The options are single bytes, read from the raw data; without the int conversion they would
    // be streamed as characters.
    for (int i = 0; i < W::c_nOptions; ++i)
        cOut << " " << int(sItem.m_vBytes[W::c_uiOptions + static_cast<std::size_t>(i)]);
    cOut << "\n";
}

// The callback for DumpDataBuffer. Returning false hands the item back for the default float dump,
// so nothing may be written before that return. Record arrays are always handled here and start
// with their name and count, which leaves an empty array visible as "(0)".
bool DumpRecords(const SItem& sItem, const std::string& strName, std::ostream& cOut)
{
    if (sItem.m_eKind == EItemKind::Record)
    {
        // The other fixed records (positions, colours) are floats, as the dump writes them.
        if (!DumpNameIs(strName, "wind") || sItem.m_vBytes.size() != W::c_uiSize)
            return false;
        DumpWind(sItem, strName, cOut);
        return true;
    }
    cOut << strName << " (" << sItem.m_uiCount << ")";
    if (DumpNameIs(strName, "vertices"))
    {
        cOut << "\n";
        for (const SGameEngine8Vertex& v : GameEngine8Vertices(sItem))
        {
            // The five wind values are spread over three members; DumpFloats needs them in one
            // contiguous array.
            const float afWind[5] = {v.m_fWindBranchX, v.m_fWindBranchY, v.m_afWindNonBranch[0],
                                     v.m_afWindNonBranch[1], v.m_afWindNonBranch[2]};
            cOut << "  " << DumpFloats(v.m_afAnchor, 3) << " | " << DumpFloats(v.m_afOffset, 3) << " | "
                 << DumpFloats(v.m_afLodOffset, 3) << " | " << DumpFloats(v.m_afNormal, 3) << " | "
                 << DumpFloats(v.m_afTangent, 3) << " | " << DumpFloats(v.m_afBinormal, 3) << " | "
                 << DumpFloats(v.m_afTexcoord, 2) << " | " << DumpFloats(v.m_afLightmapTexcoord, 2) << " | "
                 << DumpFloats(v.m_afColor, 3) << " | " << DumpFloats(afWind, 5) << " | " << v.m_uiReserved
                 << " | " << DumpNumber(v.m_fAO) << " " << DumpNumber(v.m_fBlend) << " | " << v.m_uiBoneId
                 << " " << int(v.m_uiWindLeaf2) << " " << int(v.m_auiFill[0]) << " " << int(v.m_auiFill[1])
                 << " " << int(v.m_auiFill[2]) << "\n";
        }
        return true;
    }
    if (DumpNameIs(strName, "draw_calls"))
    {
        // All draw calls share the item's line: a single one with material 0, geometry type 1,
        // first index 0 and 6 indices ends it as "(1) [0 1 0 6]".
        for (const SGameEngine8DrawCall& d : GameEngine8DrawCalls(sItem))
            cOut << " [" << d.m_uiMaterial << " " << d.m_uiGeometryType << " " << d.m_uiFirstIndex << " "
                 << d.m_uiIndexCount << "]";
        cOut << "\n";
        return true;
    }
    if (DumpNameIs(strName, "bones"))
    {
        for (const SGameEngine8Bone& b : GameEngine8Bones(sItem))
            cOut << " [" << b.m_uiId << " " << b.m_uiParentId << " " << DumpFloats(b.m_afStart, 3) << " "
                 << DumpFloats(b.m_afEnd, 3) << " " << DumpNumber(b.m_fRadius) << "]";
        cOut << "\n";
        return true;
    }
    // Reached by any record array not named above, which in this schema is only "indices". A new
    // record array with another layout needs its own branch before this point, or it is printed as
    // u32 values.
    cOut << " =";
    for (std::uint32_t uiIndex : GameEngine8Indices(sItem))
        cOut << " " << uiIndex;
    cOut << "\n";
    return true;
}
} // namespace

// The entries must stay in the order of EGameEngine8Root, whose values index the decoded root's
// items: GE8_WIND is 7 and "wind" is the eighth entry. An item added to one has to be added at the
// same place in the other.
const STableSchema& GameEngine8RootSchema()
{
    static const STableSchema s{{{"version_major", K::U32},
                                 {"version_minor", K::U32},
                                 {"billboard_lod", K::Bool},
                                 {"lods", K::TableArray, 0, &Lod()},
                                 {"collision_objects", K::TableArray, 0, &CollisionObject()},
                                 {"materials", K::TableArray, 0, &Material()},
                                 {"lightmap_size", K::U32},
                                 {"wind", K::Record, GameEngine8Wind::c_uiSize},
                                 {"bones", K::RecordArray, 36},
                                 {"tree_info", K::Table, 0, &TreeInfo()}}};
    return s;
}

// The token takes the first 12 bytes and table offsets count from after it, so a root offset of 44
// means file byte 56.
bool ReadGameEngine8File(const std::vector<unsigned char>& vFile, SItem& sOut, std::string& strError)
{
    return ReadDataBufferFile(vFile, g_szGameEngine8Token, GameEngine8RootSchema(), sOut, strError);
}

// The caller must pass the "vertices" item, since neither kind nor name is checked here. The count
// follows from the bytes: 280 bytes give two vertices, none give an empty vector. The three
// accessors below work the same way with their own record sizes.
std::vector<SGameEngine8Vertex> GameEngine8Vertices(const SItem& sArray)
{
    return DecodeRecords<SGameEngine8Vertex>(sArray);
}

std::vector<SGameEngine8DrawCall> GameEngine8DrawCalls(const SItem& sArray)
{
    return DecodeRecords<SGameEngine8DrawCall>(sArray);
}

std::vector<SGameEngine8Bone> GameEngine8Bones(const SItem& sArray)
{
    return DecodeRecords<SGameEngine8Bone>(sArray);
}

std::vector<std::uint32_t> GameEngine8Indices(const SItem& sArray)
{
    return DecodeRecords<std::uint32_t>(sArray);
}

// The item must come from a read with this same root schema, because names and nesting are taken
// from the schema and matched to the items by position.
std::string DumpGameEngine8(const SItem& sRoot)
{
    return DumpDataBuffer(sRoot, GameEngine8RootSchema(), DumpRecords);
}
} // namespace dvreaders
