// The start node's property records: the tree-wide settings of a model, their display order and the
// filter groups of the tree generator.

#include "model/tree/CStartNode.h"

#include "model/node/SPropertyRec.h"

#include <cfloat>
#include <initializer_list>

namespace
{
// A record's curve: none, or a profile curve of the given preset with its shown numbers.
struct SCurve
{
    // While this is false, Real ignores the other three members and leaves the record's curve
    // fields at their defaults.
    bool m_bProfile = false;
    OrlBezierSpline::EPreset m_ePreset = OrlBezierSpline::PRESET_LINEAR_GROWTH;
    bool m_bValue = false;
    bool m_bLodDisplay = false;
};

// Record flags beyond the type, default and range.
enum EFlags : unsigned int
{
    FLAG_NONE = 0,
    // A change updates the generator's user interface (the editable state of other records).
    FLAG_VALUES = 1u << 0,
    // Used alone by the shape records; the vertex colours and subdivision records combine it with
    // FLAG_SKIN.
    FLAG_FRAME = 1u << 1,
    FLAG_SKIN = 1u << 2,
    FLAG_RANDOM = 1u << 3,
    // The record draws from seed 0.
    FLAG_SEED0 = 1u << 4
};

// Stands for no practical limit; its negative serves as the open lower end for sink and roll.
constexpr float c_fMax = FLT_MAX;

// The four switches are written whether their bit is set or not, but the seed index is touched
// only with FLAG_SEED0 and otherwise keeps the default from SPropertyRec.
void ApplyFlags(SPropertyRec& sRec, unsigned int uiFlags)
{
    sRec.m_bUpdatesGui = (uiFlags & FLAG_VALUES) != 0;
    sRec.m_bDirtiesFrame = (uiFlags & FLAG_FRAME) != 0;
    sRec.m_bDirtiesSkin = (uiFlags & FLAG_SKIN) != 0;
    sRec.m_bRandomSeed = (uiFlags & FLAG_RANDOM) != 0;
    if ((uiFlags & FLAG_SEED0) != 0)
    {
        sRec.m_nSeedIndex = 0;
    }
}

// The record at uiIndex with its name, type and flags; the caller sets the rest.
SPropertyRec& Named(std::vector<SPropertyRec>& vRecs, unsigned int uiIndex, const char* pName,
                    OrlDataType eType, unsigned int uiFlags)
{
    // The index is not checked, so vRecs must already hold NUM_RECORDS entries. The returned
    // reference stays valid because the builders never resize the vector.
    SPropertyRec& sRec = vRecs[uiIndex];
    sRec.m_strName = pName;
    sRec.m_eDataType = eType;
    ApplyFlags(sRec, uiFlags);
    return sRec;
}

void Real(std::vector<SPropertyRec>& vRecs, unsigned int uiIndex, const char* pName, float fDefault,
          float fMin, float fMax, unsigned int uiFlags = FLAG_NONE, const SCurve& sCurve = SCurve())
{
    SPropertyRec& sRec = Named(vRecs, uiIndex, pName, ORL_REAL, uiFlags);
    sRec.m_cDefault = fDefault;
    sRec.m_fMin = fMin;
    sRec.m_fMax = fMax;
    if (sCurve.m_bProfile)
    {
        // A profile curve always comes without variance here. The value and level-of-detail
        // switches are taken from sCurve.
        sRec.m_bProfileCurve = true;
        sRec.m_eProfileCurvePreset = sCurve.m_ePreset;
        sRec.m_bLodCurve = sCurve.m_bLodDisplay;
        sRec.m_bHasValue = sCurve.m_bValue;
        sRec.m_bHasVariance = false;
    }
}

// The limits are floats although the value is an integer; the largest one in use, 10000000, is
// still exact in a float.
void Integer(std::vector<SPropertyRec>& vRecs, unsigned int uiIndex, const char* pName, int nDefault,
             float fMin, float fMax, unsigned int uiFlags = FLAG_NONE)
{
    SPropertyRec& sRec = Named(vRecs, uiIndex, pName, ORL_INTEGER, uiFlags);
    sRec.m_cDefault = nDefault;
    sRec.m_fMin = fMin;
    sRec.m_fMax = fMax;
}

// An enumeration: the value is the position in the list. Its range spans the choices.
void Choice(std::vector<SPropertyRec>& vRecs, unsigned int uiIndex, const char* pName, int nDefault,
            std::vector<std::string> vNames)
{
    SPropertyRec& sRec = Named(vRecs, uiIndex, pName, ORL_INTEGER, FLAG_NONE);
    sRec.m_cDefault = nDefault;
    sRec.m_fMin = 0.0f;
    // Three names give the range 0 to 2. The size has to be read before the next line moves the
    // list away.
    sRec.m_fMax = static_cast<float>(vNames.size()) - 1.0f;
    sRec.m_vEnumerationNames = std::move(vNames);
}

void Boolean(std::vector<SPropertyRec>& vRecs, unsigned int uiIndex, const char* pName, bool bDefault,
             unsigned int uiFlags = FLAG_NONE)
{
    // Only the default is set; a Boolean record keeps the range fields of a fresh SPropertyRec.
    Named(vRecs, uiIndex, pName, ORL_BOOLEAN, uiFlags).m_cDefault = bDefault;
}

// The curve of the four dynamic level-of-detail amounts that run from 0 to 1: branches, leaves,
// fronds and decorations. m_bValue stays false, so Real clears m_bHasValue for them.
SCurve LodCurve()
{
    SCurve sCurve;
    sCurve.m_bProfile = true;
    sCurve.m_ePreset = OrlBezierSpline::PRESET_DROOP;
    sCurve.m_bLodDisplay = true;
    return sCurve;
}

// The counterpart of LodCurve for grow scale and relax: the record keeps a value beside its curve,
// and the level-of-detail switch stays off.
SCurve ValueCurve(OrlBezierSpline::EPreset ePreset)
{
    SCurve sCurve;
    sCurve.m_bProfile = true;
    sCurve.m_ePreset = ePreset;
    sCurve.m_bValue = true;
    return sCurve;
}

// Shared by the three geometry choices. The stored value is the position, 0 for triangles and 1
// for quads, so reordering the names would change the meaning of stored values.
const std::vector<std::string> c_vTopology = {"Triangles", "Quads"};

// The display order of the records.
const int c_anPropertyOrder[] = {61, 30, 31, 32, 0,  1,  2,  62, 46, 45, 10, 8,  3,  4,  5,  6,
                                 7,  9,  39, 51, 47, 48, 53, 49, 50, 52, 58, 59, 34, 35, 36, 60,
                                 40, 41, 42, 54, 55, 56, 57, 18, 33, 16, 15, 13, 17, 11, 38, 12,
                                 14, 37, 44, 26, 29, 27, 28, 19, 20, 43, 21, 22, 23, 24, 25};
// Each entry is an ERecord index; the first, 61, puts RULES_EDIT_SCRIPT on top. The check compares
// only the count, so an index entered twice in place of another would still compile. A new record
// needs its number added above.
static_assert(sizeof(c_anPropertyOrder) / sizeof(c_anPropertyOrder[0]) == CStartNode::NUM_RECORDS,
              "every record has a display position");
} // namespace

// The order matters at both ends: blank records first, since the builders write by index, and the
// name map last, since it reads the finished names. The builders fill separate records, so their
// order among themselves does not matter.
void CStartNode::FillKindTables(SNodeKindTables& sTables)
{
    sTables.m_vSeedNames = {"Random Seeds:Physics"};
    std::vector<SPropertyRec>& vRecs = sTables.m_vPropertyRecs;
    vRecs.assign(NUM_RECORDS, SPropertyRec());
    BuildLodPropertyRecs(vRecs);
    BuildLeafCollisionPropertyRecs(vRecs);
    BuildInteractiveDegradationPropertyRecs(vRecs);
    BuildFilePropertyRecs(vRecs);
    BuildProxyCollisionPropertyRecs(vRecs);
    BuildLightmapPropertyRecs(vRecs);
    BuildSubDPropertyRecs(vRecs);
    sTables.m_vPropertyOrder.assign(std::begin(c_anPropertyOrder), std::end(c_anPropertyOrder));
    // The names must be unique: with a repeated name the later record would replace the earlier
    // one in the map. A record that no builder fills would be entered under an empty name.
    for (unsigned int i = 0; i < NUM_RECORDS; ++i)
    {
        sTables.m_mapPropertyRecIndices[vRecs[i].m_strName] = static_cast<int>(i);
    }
}

// Shape, levels of detail, topology, billboards, dynamic levels of detail, vertex colours and the rest
// of the general settings.
void CStartNode::BuildLodPropertyRecs(std::vector<SPropertyRec>& v)
{
    Real(v, SHAPE_RADIUS, "Shape:Radius", 10.0f, 0.0f, c_fMax, FLAG_FRAME);
    // Sink and roll may be negative. A negative sink raises the disc, because its plane lies at z
    // = -sink, and roll may exceed a full turn, which is 2.
    Real(v, SHAPE_SINK, "Shape:Sink", 0.0f, -c_fMax, c_fMax, FLAG_FRAME);
    Real(v, SHAPE_ROLL, "Shape:Roll", 0.0f, -c_fMax, c_fMax, FLAG_FRAME);
    Boolean(v, SHAPE_UNIFY_CHILD_ORIENTATIONS, "Shape:Unify child orientations", false, FLAG_FRAME);

    Integer(v, LOD_COUNT, "Level of Detail:Count", 3, 1.0f, 10000.0f);
    // The defaults rise from near 100 through far 300 to billboards from 400 to 500, but each
    // record has its own range from 0, so the records themselves do not enforce that order.
    Real(v, LOD_NEAR, "Level of Detail:Near", 100.0f, 0.0f, c_fMax);
    Real(v, LOD_FAR, "Level of Detail:Far", 300.0f, 0.0f, c_fMax);
    Real(v, LOD_BILLBOARD_START, "Level of Detail:Billboard start", 400.0f, 0.0f, c_fMax);
    Real(v, LOD_BILLBOARD_END, "Level of Detail:Billboard end", 500.0f, 0.0f, c_fMax);
    Choice(v, LOD_PREVIEW_STYLE, "Level of Detail:Preview style", 0,
           {"Manual", "Use screen area", "Use distances"});
    Real(v, LOD_TRANSITION_RANGE, "Level of Detail:Transition range", 1.0f, 0.0f, 1.0f);
    // Flagged because the editable state of other properties depends on it (UpdateGeneratorGui);
    // the same holds for "Compile:Make billboards", "Leaf Collision:Enabled" and "File:Embed
    // geometry".
    Boolean(v, LOD_ENABLED, "Level of Detail:Enabled", false, FLAG_VALUES);
    Real(v, LOD_SCREEN_AREA_SCALE, "Level of Detail:Screen area scale", 1.0f, 0.0f, 5.0f);

    Choice(v, QUADS_BRANCHES_AND_CAPS, "Generation:Geometry:Branches/Caps", 0, c_vTopology);
    Choice(v, QUADS_LEAVES_FRONDS_MESHES, "Generation:Geometry:Leaves/Fronds/Meshes", 0, c_vTopology);
    Choice(v, QUADS_SUBDIVISION, "Generation:Geometry:Subdivision", 0, c_vTopology);

    Boolean(v, COMPILE_MAKE_BILLBOARDS, "Compile:Make billboards", true, FLAG_VALUES);
    Boolean(v, COMPILE_HORIZONTAL_BILLBOARD, "Compile:Horizontal billboard", true, FLAG_VALUES);
    std::vector<std::string> vAtlasSizes;
    // The integer halves make the two shifts advance in turn: i = 1 gives shifts 1 and 0, so
    // 2048x4096, and the last, i = 10, gives 5 and 5, so 128x128.
    for (int i = 0; i < 11; ++i)
    {
        // Width by height: 4096x4096, 2048x4096, 2048x2048, ...; the width halves first, then the height.
        vAtlasSizes.push_back(std::to_string(4096 >> ((i + 1) / 2)) + "x" + std::to_string(4096 >> (i / 2)));
    }
    // Default index 4 shifts both sides by 2, which is 1024x1024. MakeBillboards answers this
    // index, not the size in texels.
    Choice(v, COMPILE_BILLBOARD_ATLAS_SIZE, "Compile:Billboard atlas size", 4, vAtlasSizes);

    Integer(v, GLOBAL_RANDOMIZE_WITH_SEED, "Global:Randomize with seed", 0, 0.0f, 10000000.0f);

    Integer(v, DYNAMIC_LOD_NUMBER, "Dynamic LOD:Number", 1, 1.0f, 10000.0f);
    Real(v, DYNAMIC_LOD_BRANCHES, "Dynamic LOD:Branches", 1.0f, 0.0f, 1.0f, FLAG_NONE, LodCurve());
    Real(v, DYNAMIC_LOD_LEAVES, "Dynamic LOD:Leaves", 1.0f, 0.0f, 1.0f, FLAG_NONE, LodCurve());
    Real(v, DYNAMIC_LOD_FRONDS, "Dynamic LOD:Fronds", 1.0f, 0.0f, 1.0f, FLAG_NONE, LodCurve());
    Boolean(v, DYNAMIC_LOD_ENABLED, "Dynamic LOD:Enabled", false, FLAG_VALUES);
    // The minimum of 1 means the scale can enlarge leaves but not shrink them.
    Real(v, DYNAMIC_LOD_GROW_SCALE, "Dynamic LOD:Leaf Settings:Grow scale", 2.0f, 1.0f, c_fMax, FLAG_NONE,
         ValueCurve(OrlBezierSpline::PRESET_MAX));
    Real(v, DYNAMIC_LOD_DECORATIONS, "Dynamic LOD:Decorations", 1.0f, 0.0f, 1.0f, FLAG_NONE, LodCurve());
    Real(v, DYNAMIC_LOD_JUMBLE, "Dynamic LOD:Leaf Settings:Jumble", 0.1f, 0.0f, c_fMax);
    // The one record with FLAG_RANDOM, which marks its value as a random seed; the default lies in
    // the middle of the range.
    Integer(v, DYNAMIC_LOD_SEED, "Dynamic LOD:Leaf Settings:Seed", 15000, 0.0f, 30000.0f, FLAG_RANDOM);

    Boolean(v, VERTEX_COLORS, "Compute Flags:Vertex colors", false, FLAG_VALUES);
    // Only the shown name moves to the "Vertex Color" group. The index map is keyed by m_strName,
    // so lookups must keep using "Compute Flags:Vertex colors".
    v[VERTEX_COLORS].m_strDisplayName = "Vertex Color:Compute";
    // The three channels default to black and lie between 0 and 1. A change dirties both the frame
    // and the skin.
    Real(v, VERTEX_COLOR_RED, "Vertex Color:Red", 0.0f, 0.0f, 1.0f, FLAG_FRAME | FLAG_SKIN);
    Real(v, VERTEX_COLOR_GREEN, "Vertex Color:Green", 0.0f, 0.0f, 1.0f, FLAG_FRAME | FLAG_SKIN);
    Real(v, VERTEX_COLOR_BLUE, "Vertex Color:Blue", 0.0f, 0.0f, 1.0f, FLAG_FRAME | FLAG_SKIN);

    // The helpers above make no text records, so this one calls Named directly and sets just the
    // default, a variant of the string type.
    Named(v, SDK_USER_DATA, "Dravolith SDK:User data", ORL_STRING, FLAG_NONE).m_cDefault =
        OrlVariant(ORL_STRING);

    // A Boolean that serves as a push button in the user interface; see IsGeneratorPropertyButton.
    Boolean(v, RULES_EDIT_SCRIPT, "Rules:Edit script...", false, FLAG_VALUES);
}

void CStartNode::BuildLeafCollisionPropertyRecs(std::vector<SPropertyRec>& v)
{
    Real(v, LEAF_CULL_TOLERANCE, "Leaf Collision:Cull tolerance", 0.45f, 0.0f, c_fMax);
    // Cull, spread out, restore culled and restore spread are push buttons: their Booleans start
    // off, and GeneratorButtonPressed carries out the action.
    Boolean(v, LEAF_CULL, "Leaf Collision:Cull", false);
    Boolean(v, LEAF_SPREAD_OUT, "Leaf Collision:Spread out", false);
    Boolean(v, LEAF_RESTORE_CULLED, "Leaf Collision:Restore culled", false);
    Real(v, LEAF_SPREAD_FACTOR, "Leaf Collision:Spread factor", 1.0f, 0.0f, c_fMax);
    // The names must stay in the order of ELeafAutomatic, because the stored value is the
    // position; the default, 4, is "Cull then spread".
    Choice(v, LEAF_AUTOMATIC, "Leaf Collision:Automatic", LEAF_AUTO_CULL_THEN_SPREAD,
           {"None", "Cull", "Spread", "Spread then cull", "Cull then spread"});
    Boolean(v, LEAF_RESTORE_SPREAD, "Leaf Collision:Restore spread", false);
    Boolean(v, LEAF_ENABLED, "Leaf Collision:Enabled", false, FLAG_VALUES);
    Choice(v, LEAF_STYLE, "Leaf Collision:Style", 2, {"Classic", "Accelerated", "Best guess"});
    Boolean(v, LEAF_VIEW_BASED, "Leaf Collision:View based", false, FLAG_VALUES);
    Choice(v, LEAF_COLLISION_TEST, "Leaf Collision:Collision test", 0, {"Favor speed", "Favor accuracy"});
    Boolean(v, LEAF_CULL_SIBLINGS, "Leaf Collision:Cull siblings", true, FLAG_VALUES);
}

void CStartNode::BuildInteractiveDegradationPropertyRecs(std::vector<SPropertyRec>& v)
{
    Boolean(v, DEGRADATION_ENABLED, "Interactive Degradation:Enabled", false, FLAG_VALUES);
    // Read together with the switch above by UpdateDegradation. Unlike that switch, it does not
    // refresh the user interface.
    Boolean(v, DEGRADATION_LOW_DETAIL_NAVIGATION, "Interactive Degradation:Low detail navigation", false);
}

void CStartNode::BuildFilePropertyRecs(std::vector<SPropertyRec>& v)
{
    Boolean(v, FILE_USE_COMPRESSION, "File:Use compression", true);
    Boolean(v, FILE_EMBED_GEOMETRY, "File:Embed geometry", true, FLAG_VALUES);
    Boolean(v, FILE_COMPUTE_AO_ON_LOAD, "File:Compute AO on load", false);
    Boolean(v, FILE_FIX_LEAF_WINDING, "File:Fix leaf winding", false);
    Boolean(v, FILE_MAXIMIZE_COMPATIBILITY, "File:Maximize compatibility", false);
}

void CStartNode::BuildProxyCollisionPropertyRecs(std::vector<SPropertyRec>& v)
{
    Boolean(v, PROXY_AUTOMATIC, "Proxy Collision:Automatic", false);
    // Also a push button, in contrast to the automatic switch above it.
    Boolean(v, PROXY_CULL, "Proxy Collision:Cull", false);
    Boolean(v, PROXY_RESTORE_CULLED, "Proxy Collision:Restore culled", false);
    Real(v, PROXY_SCALE, "Proxy Collision:Scale", 1.0f, 0.0f, c_fMax);
}

void CStartNode::BuildLightmapPropertyRecs(std::vector<SPropertyRec>& v)
{
    // Choice i stands for 16 << i texels, so the default 3 is 128, the size GetLightmapResolution
    // also falls back to. New entries have to keep the doubling and agree with that method.
    Choice(v, LIGHTMAP_TARGET_RESOLUTION, "Lightmap:Target resolution", 3,
           {"16", "32", "64", "128", "256", "512", "1024", "2048", "4096"});
    // Choice i stands for a factor of 1 << i, which gives 1, 2, 4 and 8.
    Choice(v, LIGHTMAP_DISPLAY_MULTIPLIER, "Lightmap:Display multiplier", 0,
           {"x1 (Same as target)", "x2", "x4", "x8"});
    Real(v, LIGHTMAP_WORLD_UNITS_SCALE, "Lightmap:World units scale", 30.48f, 0.0f, c_fMax);
}

void CStartNode::BuildSubDPropertyRecs(std::vector<SPropertyRec>& v)
{
    // Relax and level both draw from seed index 0, the kind's single seed name "Random
    // Seeds:Physics", and dirty the frame as well as the skin.
    Real(v, SUBD_RELAX, "Subdivision:Relax", 0.25f, 0.0f, 1.0f, FLAG_FRAME | FLAG_SKIN | FLAG_SEED0,
         ValueCurve(OrlBezierSpline::PRESET_LINEAR_GROWTH));
    // Level 0 is the default; the range ends at 12.
    Integer(v, SUBD_LEVEL, "Subdivision:Level", 0, 0.0f, 12.0f, FLAG_FRAME | FLAG_SKIN | FLAG_SEED0);
}

void CStartNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                 const std::vector<OrlProperty*>* /*pProperties*/)
{
    // The list is replaced, not extended, so groups the caller had put in are lost.
    vGroups.clear();
    // The filters are the group prefixes of the record names, so renaming a record's prefix means
    // changing its filter too. The collision group joins two prefixes with a bar, and "LOD" covers
    // the dynamic records, not those under "Level of Detail:".
    for (const auto& sGroup : {std::make_pair("Gen", "Generation:"), std::make_pair("Shape", "Shape:"),
                               std::make_pair("LOD", "Dynamic LOD:"),
                               std::make_pair("Collision", "Leaf Collision:|Proxy Collision:")})
    {
        SFilterGroup sFilter;
        sFilter.m_strLabel = sGroup.first;
        sFilter.m_strFilter = sGroup.second;
        vGroups.push_back(sFilter);
    }
}
