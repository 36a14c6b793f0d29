#include "tests/support/readers/GameEngine8Schema.h"

namespace dvreaders
{
const char* const g_szGameEngine8Token = "Dravolith___";

namespace
{
using K = EItemKind;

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
    static const STableSchema s{{{"swap_yz", K::U32},
                                 {"meters_per_unit", K::Float},
                                 {"reserved", K::Reserved},
                                 {"reserved", K::Reserved},
                                 {"reserved", K::Reserved},
                                 {"info", K::TableArray, 0, &InfoItem()}}};
    return s;
}
} // namespace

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

bool ReadGameEngine8File(const std::vector<unsigned char>& vFile, SItem& sOut, std::string& strError)
{
    return ReadDataBufferFile(vFile, g_szGameEngine8Token, GameEngine8RootSchema(), sOut, strError);
}
} // namespace dvreaders
