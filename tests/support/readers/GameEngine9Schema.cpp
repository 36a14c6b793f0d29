#include "tests/support/readers/GameEngine9Schema.h"

#include <ostream>

namespace dvreaders
{
const char* const g_szGameEngine9Token = "Dravolith9______";

namespace
{
using K = EItemKind;

constexpr std::uint32_t c_uiVertexSize = 144;
constexpr std::uint32_t c_uiDrawCallSize = 16;
constexpr std::uint32_t c_uiBoneSize = 36;

static_assert(sizeof(SGameEngine9Vertex) == c_uiVertexSize, "the reader's vertex is the file's");
static_assert(sizeof(SGameEngine9DrawCall) == c_uiDrawCallSize, "the reader's draw call is the file's");
static_assert(sizeof(SGameEngine9Bone) == c_uiBoneSize, "the reader's bone is the file's");

SItemSchema Reserved()
{
    return {"reserved", K::Reserved};
}

const STableSchema& InfoItem()
{
    static const STableSchema s{{{"key", K::String}, {"value", K::String}}};
    return s;
}

const STableSchema& TreeInfo()
{
    static const STableSchema s{{{"swap_yz", K::U32},
                                 {"meters_per_unit", K::Float},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"info", K::TableArray, 0, &InfoItem()}}};
    return s;
}

const STableSchema& Lod()
{
    static const STableSchema s{{{"vertices", K::RecordArray, c_uiVertexSize},
                                 {"indices", K::RecordArray, 4},
                                 {"draw_calls", K::RecordArray, c_uiDrawCallSize}}};
    return s;
}

const STableSchema& BillboardInfo()
{
    static const STableSchema s{{{"billboard_lod", K::Bool}, {"top_down", K::Bool}, {"count", K::U32}}};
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
    static const STableSchema s{{{"used", K::Bool}, {"file", K::String}, {"color", K::Record, 16}}};
    return s;
}

const STableSchema& Material()
{
    static const STableSchema s{{{"name", K::String},
                                 {"two_sided", K::Bool},
                                 {"flip_normals_on_backside", K::Bool},
                                 {"billboard", K::Bool},
                                 {"maps", K::TableArray, 0, &MaterialMap()}}};
    return s;
}

const STableSchema& WindCommon()
{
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
                                 {"gust_fall_scalar", K::Float},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"strength", K::Float}}};
    return s;
}

const STableSchema& WindLevel()
{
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
    static const STableSchema s{{{"common", K::Table, 0, &WindCommon()},
                                 {"shared", K::Table, 0, &WindLevel()},
                                 {"branch1", K::Table, 0, &WindLevel()},
                                 {"branch2", K::Table, 0, &WindLevel()},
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

bool DumpRecords(const SItem& sItem, const std::string& strName, std::ostream& cOut)
{
    // The fixed records (bounds, positions, colours) are floats, as the dump writes them.
    if (sItem.m_eKind != EItemKind::RecordArray)
        return false;
    cOut << strName << " (" << sItem.m_uiCount << ")";
    if (DumpNameIs(strName, "vertices"))
    {
        cOut << "\n";
        for (const SGameEngine9Vertex& v : GameEngine9Vertices(sItem))
        {
            const float afScalars[9] = {v.m_fAO,
                                        v.m_fBlend,
                                        v.m_fWindBranch1Pos,
                                        v.m_fWindBranch1Dir,
                                        v.m_fWindBranch1Weight,
                                        v.m_fWindBranch2Pos,
                                        v.m_fWindBranch2Dir,
                                        v.m_fWindBranch2Weight,
                                        v.m_fWindRipple};
            cOut << "  " << DumpFloats(v.m_afAnchor, 3) << " | " << DumpFloats(v.m_afOffset, 3) << " | "
                 << DumpFloats(v.m_afLodOffset, 3) << " | " << DumpFloats(v.m_afNormal, 3) << " | "
                 << DumpFloats(v.m_afTangent, 3) << " | " << DumpFloats(v.m_afBinormal, 3) << " | "
                 << DumpFloats(v.m_afTexcoord, 2) << " | " << DumpFloats(v.m_afLightmapTexcoord, 2) << " | "
                 << DumpFloats(v.m_afColor, 3) << " | " << DumpFloats(afScalars, 9) << " | "
                 << int(v.m_uiFacingLeaf) << " " << v.m_uiBoneId << "\n";
        }
        return true;
    }
    if (DumpNameIs(strName, "draw_calls"))
    {
        for (const SGameEngine9DrawCall& d : GameEngine9DrawCalls(sItem))
            cOut << " [" << d.m_uiMaterial << " " << int(d.m_uiFacingLeaves) << " " << d.m_uiFirstIndex << " "
                 << d.m_uiIndexCount << "]";
        cOut << "\n";
        return true;
    }
    if (DumpNameIs(strName, "bones"))
    {
        for (const SGameEngine9Bone& b : GameEngine9Bones(sItem))
            cOut << " [" << b.m_uiId << " " << b.m_uiParentId << " " << DumpFloats(b.m_afStart, 3) << " "
                 << DumpFloats(b.m_afEnd, 3) << " " << DumpNumber(b.m_fRadius) << "]";
        cOut << "\n";
        return true;
    }
    cOut << " =";
    for (std::uint32_t uiIndex : GameEngine9Indices(sItem))
        cOut << " " << uiIndex;
    cOut << "\n";
    return true;
}

} // namespace

const STableSchema& GameEngine9RootSchema()
{
    static const STableSchema s{{{"version_major", K::U32},
                                 {"version_minor", K::U32},
                                 {"bounds", K::Record, 24},
                                 {"tree_info", K::Table, 0, &TreeInfo()},
                                 Reserved(),
                                 {"lods", K::TableArray, 0, &Lod()},
                                 {"billboard_info", K::Table, 0, &BillboardInfo()},
                                 {"collision_objects", K::TableArray, 0, &CollisionObject()},
                                 Reserved(),
                                 Reserved(),
                                 {"materials", K::TableArray, 0, &Material()},
                                 {"lightmap_size", K::U32},
                                 {"texture_packing", K::String},
                                 Reserved(),
                                 Reserved(),
                                 {"wind", K::Table, 0, &Wind()},
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 Reserved(),
                                 {"bones", K::RecordArray, c_uiBoneSize}}};
    return s;
}

bool ReadGameEngine9File(const std::vector<unsigned char>& vFile, SItem& sOut, std::string& strError)
{
    return ReadDataBufferFile(vFile, g_szGameEngine9Token, GameEngine9RootSchema(), sOut, strError);
}

std::vector<SGameEngine9Vertex> GameEngine9Vertices(const SItem& sArray)
{
    return DecodeRecords<SGameEngine9Vertex>(sArray);
}

std::vector<SGameEngine9DrawCall> GameEngine9DrawCalls(const SItem& sArray)
{
    return DecodeRecords<SGameEngine9DrawCall>(sArray);
}

std::vector<SGameEngine9Bone> GameEngine9Bones(const SItem& sArray)
{
    return DecodeRecords<SGameEngine9Bone>(sArray);
}

std::vector<std::uint32_t> GameEngine9Indices(const SItem& sArray)
{
    return DecodeRecords<std::uint32_t>(sArray);
}

std::string DumpGameEngine9(const SItem& sRoot)
{
    return DumpDataBuffer(sRoot, GameEngine9RootSchema(), DumpRecords);
}
} // namespace dvreaders
