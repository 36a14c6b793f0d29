/*
 * Checks CStartNode, the root node of a CTreeModel, from its property records through to the
 * geometry, handles and XML it produces. Plain TEST cases build a node on its own to look at its
 * records and fixed answers, while StartNodeFixture cases use a model whose tree generator holds
 * one derived property per record. Values reach the node either through SetValue, which writes the
 * node's offset properties, or through the derived properties themselves. Tests that look at the
 * disc call ComputeFrame after setting values, because the radius and the skins come from that
 * step.
 */
#include "model/tree/CStartNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "geometry/CSkin.h"
#include "geometry/SBranchWindData.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using S = CStartNode;

// Marks a range with no practical limit. The records that may go below zero, sink and roll, use
// -c_fMax as their lower end. Ranges are compared exactly, so the constant has to be FLT_MAX
// itself and not merely a large number.
constexpr float c_fMax = FLT_MAX;

// A new model with its tree generator and start node; the generator gets one property per record of
// the start node (what the tree generator derives from them), holding the records' defaults.
class StartNodeFixture : public ::testing::Test
{
protected:
    // Fatal assertions here stop a test before its body starts, so the bodies use m_pStart and
    // m_pTree without checking them. The cast matters because GetStartNode returns a more general
    // node type, and a model with another kind of start node would give null.
    void SetUp() override
    {
        m_pStart = dynamic_cast<CStartNode*>(m_cModel.GetStartNode());
        ASSERT_NE(m_pStart, nullptr);
        m_pTree = m_cModel.GetTreeGenerator();
        ASSERT_NE(m_pTree, nullptr);
    }

    // The tree generator's derived properties, indexed by record.
    const CNode::PropertyList& Derived() { return m_pTree->GetDerivedProperties(); }

    OrlProperty* DerivedProperty(unsigned int uiRecord) { return Derived()[uiRecord]; }

    // Whether the model's automatic follow-up ran during fnAction (it settles the proxy-culling request).
    bool AutoComputeRuns(const std::function<void()>& fnAction)
    {
        // The follow-up is detected by its side effect: m_bCullProxies is raised by hand, the
        // action runs, and a lowered flag means the follow-up consumed the request. Raising it
        // inside this call makes calls independent, so a follow-up triggered by earlier setup, or
        // a flag left raised by an earlier false result, has no influence.
        m_cModel.ClearNeedsCompute();
        m_cModel.m_bCullProxies = true;
        fnAction();
        return !m_cModel.m_bCullProxies;
    }

    // The argument's type picks the overload, and with it the type held by the variant: 0.7f gives
    // a real, 1 an integer, true a Boolean. A double such as 0.7 would not compile, since its
    // conversions to float, int and bool are equally good.
    void SetValue(unsigned int uiRecord, float fValue)
    {
        m_pStart->SetOffsetPropertyValue(uiRecord, Variant(fValue));
    }
    // Enumerated records take the index of the choice, not its text or meaning. For example, 3 on
    // LIGHTMAP_TARGET_RESOLUTION selects the fourth entry, for which GetLightmapResolution answers
    // 128.
    void SetValue(unsigned int uiRecord, int nValue)
    {
        m_pStart->SetOffsetPropertyValue(uiRecord, Variant(nValue));
    }
    // Without this overload, a true or false argument would be promoted to int and arrive in the
    // node as an integer variant.
    void SetValue(unsigned int uiRecord, bool bValue)
    {
        m_pStart->SetOffsetPropertyValue(uiRecord, Variant(bValue));
    }

    // Static so that lambdas without a capture can call it, as the zero radius case of the buffer
    // test does. The variant is created empty and then assigned, which lets OrlVariant's
    // assignment for T settle the stored type.
    template <class T>
    static OrlVariant Variant(T value)
    {
        OrlVariant cValue;
        cValue = value;
        return cValue;
    }

    // Each test gets a new fixture and so a new model, which means values set in one test never
    // reach another. The two pointers below are borrowed from this model: the fixture does not
    // delete them, and they are of use only while the model exists.
    CTreeModel m_cModel;
    CStartNode* m_pStart = nullptr;
    CGenerator* m_pTree = nullptr;
};

// --- Records ---------------------------------------------------------------------------------------------

struct SRecordCase
{
    // Position of the record in the node's list, given by the CStartNode enumeration. The same
    // number indexes the offset properties, the derived properties and the name map, so a shifted
    // entry would break all of those together.
    unsigned int m_uiIndex;
    const char* m_pName;
    OrlDataType m_eType;
    // Held as float whatever the record's type and converted when compared: Booleans by a test
    // against zero, integers by a cast. The largest integer in the table, 10000000, is below 2 to
    // the 24th, so a float holds it exactly and nothing is lost on the way.
    float m_fDefault;
    float m_fMin;
    float m_fMax;
};

// Pins the whole record table, because other code finds records by index and by name. Adding,
// removing, renaming or moving a record needs a matching change here. The table may be in any
// order, since each row names its own index.
TEST(StartNodeRecords, EveryRecordHasItsNameTypeDefaultAndRange)
{
    // Enumerations carry their choice range; Booleans keep the record's 0..1.
    const SRecordCase aCases[] = {
        {S::SHAPE_RADIUS, "Shape:Radius", ORL_REAL, 10.0f, 0.0f, c_fMax},
        {S::SHAPE_SINK, "Shape:Sink", ORL_REAL, 0.0f, -c_fMax, c_fMax},
        {S::SHAPE_ROLL, "Shape:Roll", ORL_REAL, 0.0f, -c_fMax, c_fMax},
        {S::LOD_COUNT, "Level of Detail:Count", ORL_INTEGER, 3.0f, 1.0f, 10000.0f},
        {S::LOD_NEAR, "Level of Detail:Near", ORL_REAL, 100.0f, 0.0f, c_fMax},
        {S::LOD_FAR, "Level of Detail:Far", ORL_REAL, 300.0f, 0.0f, c_fMax},
        {S::LOD_BILLBOARD_START, "Level of Detail:Billboard start", ORL_REAL, 400.0f, 0.0f, c_fMax},
        {S::LOD_BILLBOARD_END, "Level of Detail:Billboard end", ORL_REAL, 500.0f, 0.0f, c_fMax},
        {S::LOD_PREVIEW_STYLE, "Level of Detail:Preview style", ORL_INTEGER, 0.0f, 0.0f, 2.0f},
        {S::LOD_TRANSITION_RANGE, "Level of Detail:Transition range", ORL_REAL, 1.0f, 0.0f, 1.0f},
        {S::LOD_ENABLED, "Level of Detail:Enabled", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::LEAF_CULL_TOLERANCE, "Leaf Collision:Cull tolerance", ORL_REAL, 0.45f, 0.0f, c_fMax},
        {S::LEAF_CULL, "Leaf Collision:Cull", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::LEAF_SPREAD_OUT, "Leaf Collision:Spread out", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::LEAF_RESTORE_CULLED, "Leaf Collision:Restore culled", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::LEAF_SPREAD_FACTOR, "Leaf Collision:Spread factor", ORL_REAL, 1.0f, 0.0f, c_fMax},
        {S::LEAF_AUTOMATIC, "Leaf Collision:Automatic", ORL_INTEGER, 4.0f, 0.0f, 4.0f},
        {S::LEAF_RESTORE_SPREAD, "Leaf Collision:Restore spread", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::LEAF_ENABLED, "Leaf Collision:Enabled", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::DEGRADATION_ENABLED, "Interactive Degradation:Enabled", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::DEGRADATION_LOW_DETAIL_NAVIGATION, "Interactive Degradation:Low detail navigation", ORL_BOOLEAN,
         0.0f, 0.0f, 1.0f},
        {S::FILE_USE_COMPRESSION, "File:Use compression", ORL_BOOLEAN, 1.0f, 0.0f, 1.0f},
        {S::FILE_EMBED_GEOMETRY, "File:Embed geometry", ORL_BOOLEAN, 1.0f, 0.0f, 1.0f},
        {S::FILE_COMPUTE_AO_ON_LOAD, "File:Compute AO on load", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::FILE_FIX_LEAF_WINDING, "File:Fix leaf winding", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::FILE_MAXIMIZE_COMPATIBILITY, "File:Maximize compatibility", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::PROXY_AUTOMATIC, "Proxy Collision:Automatic", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::PROXY_CULL, "Proxy Collision:Cull", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::PROXY_RESTORE_CULLED, "Proxy Collision:Restore culled", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::PROXY_SCALE, "Proxy Collision:Scale", ORL_REAL, 1.0f, 0.0f, c_fMax},
        {S::QUADS_BRANCHES_AND_CAPS, "Generation:Geometry:Branches/Caps", ORL_INTEGER, 0.0f, 0.0f, 1.0f},
        {S::QUADS_LEAVES_FRONDS_MESHES, "Generation:Geometry:Leaves/Fronds/Meshes", ORL_INTEGER, 0.0f, 0.0f,
         1.0f},
        {S::QUADS_SUBDIVISION, "Generation:Geometry:Subdivision", ORL_INTEGER, 0.0f, 0.0f, 1.0f},
        {S::LEAF_STYLE, "Leaf Collision:Style", ORL_INTEGER, 2.0f, 0.0f, 2.0f},
        {S::COMPILE_MAKE_BILLBOARDS, "Compile:Make billboards", ORL_BOOLEAN, 1.0f, 0.0f, 1.0f},
        {S::COMPILE_HORIZONTAL_BILLBOARD, "Compile:Horizontal billboard", ORL_BOOLEAN, 1.0f, 0.0f, 1.0f},
        {S::COMPILE_BILLBOARD_ATLAS_SIZE, "Compile:Billboard atlas size", ORL_INTEGER, 4.0f, 0.0f, 10.0f},
        {S::LEAF_VIEW_BASED, "Leaf Collision:View based", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::LEAF_COLLISION_TEST, "Leaf Collision:Collision test", ORL_INTEGER, 0.0f, 0.0f, 1.0f},
        {S::LOD_SCREEN_AREA_SCALE, "Level of Detail:Screen area scale", ORL_REAL, 1.0f, 0.0f, 5.0f},
        {S::LIGHTMAP_TARGET_RESOLUTION, "Lightmap:Target resolution", ORL_INTEGER, 3.0f, 0.0f, 8.0f},
        {S::LIGHTMAP_DISPLAY_MULTIPLIER, "Lightmap:Display multiplier", ORL_INTEGER, 0.0f, 0.0f, 3.0f},
        {S::LIGHTMAP_WORLD_UNITS_SCALE, "Lightmap:World units scale", ORL_REAL, 30.48f, 0.0f, c_fMax},
        {S::GLOBAL_RANDOMIZE_WITH_SEED, "Global:Randomize with seed", ORL_INTEGER, 0.0f, 0.0f, 10000000.0f},
        {S::LEAF_CULL_SIBLINGS, "Leaf Collision:Cull siblings", ORL_BOOLEAN, 1.0f, 0.0f, 1.0f},
        {S::SUBD_RELAX, "Subdivision:Relax", ORL_REAL, 0.25f, 0.0f, 1.0f},
        {S::SUBD_LEVEL, "Subdivision:Level", ORL_INTEGER, 0.0f, 0.0f, 12.0f},
        {S::DYNAMIC_LOD_NUMBER, "Dynamic LOD:Number", ORL_INTEGER, 1.0f, 1.0f, 10000.0f},
        {S::DYNAMIC_LOD_BRANCHES, "Dynamic LOD:Branches", ORL_REAL, 1.0f, 0.0f, 1.0f},
        {S::DYNAMIC_LOD_LEAVES, "Dynamic LOD:Leaves", ORL_REAL, 1.0f, 0.0f, 1.0f},
        {S::DYNAMIC_LOD_FRONDS, "Dynamic LOD:Fronds", ORL_REAL, 1.0f, 0.0f, 1.0f},
        {S::DYNAMIC_LOD_ENABLED, "Dynamic LOD:Enabled", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::DYNAMIC_LOD_GROW_SCALE, "Dynamic LOD:Leaf Settings:Grow scale", ORL_REAL, 2.0f, 1.0f, c_fMax},
        {S::DYNAMIC_LOD_DECORATIONS, "Dynamic LOD:Decorations", ORL_REAL, 1.0f, 0.0f, 1.0f},
        {S::VERTEX_COLORS, "Compute Flags:Vertex colors", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::VERTEX_COLOR_RED, "Vertex Color:Red", ORL_REAL, 0.0f, 0.0f, 1.0f},
        {S::VERTEX_COLOR_GREEN, "Vertex Color:Green", ORL_REAL, 0.0f, 0.0f, 1.0f},
        {S::VERTEX_COLOR_BLUE, "Vertex Color:Blue", ORL_REAL, 0.0f, 0.0f, 1.0f},
        {S::DYNAMIC_LOD_JUMBLE, "Dynamic LOD:Leaf Settings:Jumble", ORL_REAL, 0.1f, 0.0f, c_fMax},
        {S::DYNAMIC_LOD_SEED, "Dynamic LOD:Leaf Settings:Seed", ORL_INTEGER, 15000.0f, 0.0f, 30000.0f},
        {S::SDK_USER_DATA, "Dravolith SDK:User data", ORL_STRING, 0.0f, 0.0f, 1.0f},
        {S::RULES_EDIT_SCRIPT, "Rules:Edit script...", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
        {S::SHAPE_UNIFY_CHILD_ORIENTATIONS, "Shape:Unify child orientations", ORL_BOOLEAN, 0.0f, 0.0f, 1.0f},
    };
    CStartNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    // Fatal on purpose: the loop below indexes vRecs by enumeration value, and a shorter list
    // would be read past its end.
    ASSERT_EQ(vRecs.size(), static_cast<std::size_t>(S::NUM_RECORDS));
    // Equal counts together with the check for repeated indices in the loop prove full coverage:
    // if no index occurs twice and there are as many rows as records, no record can be left out.
    ASSERT_EQ(std::size(aCases), vRecs.size());
    std::set<unsigned int> setSeen;
    for (const SRecordCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // The second member of insert's result is false when the index was already present, which
        // catches a row copied without changing its index.
        EXPECT_TRUE(setSeen.insert(sCase.m_uiIndex).second);
        const SPropertyRec& sRec = vRecs[sCase.m_uiIndex];
        EXPECT_EQ(sRec.m_strName, sCase.m_pName);
        EXPECT_EQ(sRec.m_eDataType, sCase.m_eType);
        switch (sCase.m_eType)
        {
            case ORL_BOOLEAN:
                EXPECT_EQ(sRec.m_cDefault.GetBool(), sCase.m_fDefault != 0.0f);
                break;
            case ORL_INTEGER:
                EXPECT_EQ(sRec.m_cDefault.GetInt(), static_cast<int>(sCase.m_fDefault));
                break;
            case ORL_REAL:
                EXPECT_FLOAT_EQ(sRec.m_cDefault.GetFloat(), sCase.m_fDefault);
                break;
            // The string record, SDK_USER_DATA, lands here. Its m_fDefault in the table is not
            // read, so only its name, type, range and saved flag are checked.
            default:
                break;
        }
        EXPECT_EQ(sRec.m_fMin, sCase.m_fMin);
        EXPECT_EQ(sRec.m_fMax, sCase.m_fMax);
        EXPECT_TRUE(sRec.m_bSaved);
        // The name map must lead back to the same position as the enumeration. A name absent from
        // the map makes at() throw, which GoogleTest reports as a failure of this test.
        EXPECT_EQ(cNode.GetPropertyRecIndexMap().at(sCase.m_pName), static_cast<int>(sCase.m_uiIndex));
    }
    // The shown name may differ from the record's own name. This one is called "Compute
    // Flags:Vertex colors" but is displayed within the Vertex Color group, so code that looks a
    // record up has to use m_strName.
    EXPECT_EQ(vRecs[S::VERTEX_COLORS].m_strDisplayName, "Vertex Color:Compute");
    EXPECT_EQ(cNode.GetSeedNames(), std::vector<std::string>{"Random Seeds:Physics"});
}

// Each set lists the records that carry one flag. Comparing the flag with membership for all
// indices checks both directions: a listed record without the flag fails, and so does an unlisted
// record that has it.
TEST(StartNodeRecords, FlagsAndCurvesOfTheRecordsThatHaveThem)
{
    CStartNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    const std::set<unsigned int> setValues = {S::LOD_ENABLED,
                                              S::LEAF_ENABLED,
                                              S::DEGRADATION_ENABLED,
                                              S::FILE_EMBED_GEOMETRY,
                                              S::COMPILE_MAKE_BILLBOARDS,
                                              S::COMPILE_HORIZONTAL_BILLBOARD,
                                              S::LEAF_VIEW_BASED,
                                              S::LEAF_CULL_SIBLINGS,
                                              S::DYNAMIC_LOD_ENABLED,
                                              S::VERTEX_COLORS,
                                              S::RULES_EDIT_SCRIPT};
    // Records whose change asks for a new frame. The two lightmap choices are not in this set
    // although setting them marks the frame dirty too; that happens outside the record flag and
    // has its own test further down.
    const std::set<unsigned int> setFrame = {
        S::SHAPE_RADIUS,       S::SHAPE_SINK,        S::SHAPE_ROLL,
        S::SUBD_RELAX,         S::SUBD_LEVEL,        S::VERTEX_COLOR_RED,
        S::VERTEX_COLOR_GREEN, S::VERTEX_COLOR_BLUE, S::SHAPE_UNIFY_CHILD_ORIENTATIONS};
    // A subset of the frame set above: each record that dirties the skin also dirties the frame.
    // The shape records dirty the frame without this flag.
    const std::set<unsigned int> setSkin = {S::SUBD_RELAX, S::SUBD_LEVEL, S::VERTEX_COLOR_RED,
                                            S::VERTEX_COLOR_GREEN, S::VERTEX_COLOR_BLUE};
    const std::set<unsigned int> setCurves = {
        S::SUBD_RELAX,         S::DYNAMIC_LOD_BRANCHES,   S::DYNAMIC_LOD_LEAVES,
        S::DYNAMIC_LOD_FRONDS, S::DYNAMIC_LOD_GROW_SCALE, S::DYNAMIC_LOD_DECORATIONS};
    for (unsigned int i = 0; i < S::NUM_RECORDS; ++i)
    {
        SCOPED_TRACE(vRecs[i].m_strName);
        EXPECT_EQ(vRecs[i].m_bUpdatesGui, setValues.count(i) == 1);
        EXPECT_EQ(vRecs[i].m_bDirtiesFrame, setFrame.count(i) == 1);
        EXPECT_EQ(vRecs[i].m_bDirtiesSkin, setSkin.count(i) == 1);
        EXPECT_EQ(vRecs[i].m_bProfileCurve, setCurves.count(i) == 1);
        EXPECT_EQ(vRecs[i].m_bRandomSeed, i == S::DYNAMIC_LOD_SEED);
        // The conditional binds more loosely than the or, so this reads as (relax or level) ? 0 :
        // -1. The two subdivision records carry seed index 0 and the rest carry -1.
        EXPECT_EQ(vRecs[i].m_nSeedIndex, i == S::SUBD_RELAX || i == S::SUBD_LEVEL ? 0 : -1);
    }

    struct SCurveCase
    {
        // Describes the curve of one record. m_bValue is compared with m_bHasValue and
        // m_bLodDisplay with m_bLodCurve.
        unsigned int m_uiIndex;
        OrlBezierSpline::EPreset m_ePreset;
        bool m_bValue;
        bool m_bLodDisplay;
    };
    // The same six records as setCurves above. Two of them, relax and grow scale, have a value
    // beside their curve; the four LOD amounts have a curve without a value and are marked as LOD
    // curves instead. None of the six has a variance.
    const SCurveCase aCurves[] = {
        {S::SUBD_RELAX, OrlBezierSpline::PRESET_LINEAR_GROWTH, true, false},
        {S::DYNAMIC_LOD_BRANCHES, OrlBezierSpline::PRESET_DROOP, false, true},
        {S::DYNAMIC_LOD_LEAVES, OrlBezierSpline::PRESET_DROOP, false, true},
        {S::DYNAMIC_LOD_FRONDS, OrlBezierSpline::PRESET_DROOP, false, true},
        {S::DYNAMIC_LOD_GROW_SCALE, OrlBezierSpline::PRESET_MAX, true, false},
        {S::DYNAMIC_LOD_DECORATIONS, OrlBezierSpline::PRESET_DROOP, false, true},
    };
    for (const SCurveCase& sCase : aCurves)
    {
        const SPropertyRec& sRec = vRecs[sCase.m_uiIndex];
        SCOPED_TRACE(sRec.m_strName);
        EXPECT_EQ(sRec.m_eProfileCurvePreset, sCase.m_ePreset);
        EXPECT_EQ(sRec.m_bHasValue, sCase.m_bValue);
        EXPECT_FALSE(sRec.m_bHasVariance);
        EXPECT_EQ(sRec.m_bLodCurve, sCase.m_bLodDisplay);
    }
}

// The position of a name is the number stored in the record, so reordering a list would change the
// meaning of saved values. The list lengths also have to fit the ranges checked above: eleven
// atlas sizes go with 0 to 10, five automatic styles with 0 to 4.
TEST(StartNodeRecords, ChoicesOfTheEnumerations)
{
    CStartNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    const std::vector<std::string> vAtlas = {"4096x4096", "2048x4096", "2048x2048", "1024x2048",
                                             "1024x1024", "512x1024",  "512x512",   "256x512",
                                             "256x256",   "128x256",   "128x128"};
    EXPECT_EQ(vRecs[S::COMPILE_BILLBOARD_ATLAS_SIZE].m_vEnumerationNames, vAtlas);
    // Ties the default index of the atlas record, 4, to the size it selects. The next line does
    // the same for the lightmap default, 3, which selects "128".
    EXPECT_EQ(vRecs[S::COMPILE_BILLBOARD_ATLAS_SIZE].m_vEnumerationNames[4], "1024x1024");
    EXPECT_EQ(vRecs[S::LIGHTMAP_TARGET_RESOLUTION].m_vEnumerationNames[3], "128");
    EXPECT_EQ(vRecs[S::LEAF_AUTOMATIC].m_vEnumerationNames,
              (std::vector<std::string>{"None", "Cull", "Spread", "Spread then cull", "Cull then spread"}));
    EXPECT_EQ(vRecs[S::LIGHTMAP_DISPLAY_MULTIPLIER].m_vEnumerationNames,
              (std::vector<std::string>{"x1 (Same as target)", "x2", "x4", "x8"}));
    EXPECT_EQ(vRecs[S::LOD_PREVIEW_STYLE].m_vEnumerationNames,
              (std::vector<std::string>{"Manual", "Use screen area", "Use distances"}));
}

// The display order is separate from the record order, so a new record also needs a place in this
// list.
TEST(StartNodeRecords, DisplayOrderShowsEveryRecordOnceScriptButtonFirst)
{
    CStartNode cNode;
    const std::vector<int>& vOrder = cNode.GetPropertyOrder();
    ASSERT_EQ(vOrder.size(), static_cast<std::size_t>(S::NUM_RECORDS));
    // A set drops repeats, so an equal size means that no index is listed twice. Together with the
    // count above, no record's place can be taken by a second copy of another.
    EXPECT_EQ(std::set<int>(vOrder.begin(), vOrder.end()).size(), vOrder.size());
    EXPECT_EQ(vOrder.front(), static_cast<int>(S::RULES_EDIT_SCRIPT));
    EXPECT_EQ(vOrder[4], static_cast<int>(S::SHAPE_RADIUS));
    EXPECT_EQ(vOrder.back(), static_cast<int>(S::FILE_MAXIMIZE_COMPATIBILITY));
}

// Records must be built once. If a second call or a second node appended to the same lists, the
// counts would grow and the vector could move its storage, leaving references such as vRecs
// pointing at freed memory.
TEST(StartNodeRecords, BuildingAgainChangesNothing)
{
    CStartNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    const SPropertyRec* pFirst = vRecs.data();
    // Copied by value, unlike vRecs, so that the comparison at the end is with the order as it was
    // before the second build and not with the live list.
    const std::vector<int> vOrder = cNode.GetPropertyOrder();
    cNode.BuildPropertyRecs();
    CStartNode cOther;
    // An unchanged data pointer shows more than an unchanged size: the storage was not
    // reallocated, so references and pointers to records taken earlier still hold.
    EXPECT_EQ(cNode.GetPropertyRecs().data(), pFirst);
    EXPECT_EQ(cNode.GetPropertyRecs().size(), static_cast<std::size_t>(S::NUM_RECORDS));
    EXPECT_EQ(cNode.GetPropertyOrder(), vOrder);
    EXPECT_EQ(cNode.GetSeedNames().size(), 1u);
}

// The list passed in is replaced, not extended: it starts with two groups and ends with four,
// where appending would give six. The collision filter joins two name prefixes with a bar, so one
// group covers both leaf and proxy records.
TEST(StartNodeRecords, FilterGroupsOfTheTreeGenerator)
{
    CStartNode cNode;
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups(2);
    vGroups[0].m_strLabel = "old";
    cNode.GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(vGroups.size(), 4u);
    const char* aLabels[] = {"Gen", "Shape", "LOD", "Collision"};
    const char* aFilters[] = {"Generation:", "Shape:", "Dynamic LOD:", "Leaf Collision:|Proxy Collision:"};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(vGroups[i].m_strLabel, aLabels[i]);
        EXPECT_EQ(vGroups[i].m_strFilter, aFilters[i]);
        EXPECT_TRUE(vGroups[i].m_strIcon.empty());
    }
}

// A node without a generator answers from the record defaults. Atlas index 4, lightmap index 3
// (128) and multiplier index 0 (a scale of 1) come straight from the table.
TEST(StartNodeRecords, NewNodeHoldsTheDefaultsUntilTheGeneratorHandsItValues)
{
    CStartNode cNode;
    bool bHorizontal = false;
    int nAtlas = -1;
    // False although making billboards is on by default, because levels of detail are off by
    // default and billboards need both. The two arguments are still filled, and they start with
    // values other than the defaults so that a skipped write would show.
    EXPECT_FALSE(cNode.MakeBillboards(bHorizontal, nAtlas));
    EXPECT_TRUE(bHorizontal);
    EXPECT_EQ(nAtlas, 4);
    EXPECT_EQ(cNode.GetLightmapResolution(), 128);
    EXPECT_EQ(cNode.GetLightmapDisplayScale(), 1);
    // The radius is a computed value: it stays 0 until ComputeFrame or Load sets it, even though
    // the record's default is 10.
    cNode.ComputeFrame();
    EXPECT_FLOAT_EQ(cNode.GetRadius(), 10.0f);
}

// --- Generator property bar ---

TEST_F(StartNodeFixture, GeneratorPropertyVisibility)
{
    // Visibility is decided record by record, not by whole groups. For example, the two lightmap
    // choices are shown while the lightmap world units scale is hidden, and the Dynamic LOD
    // records are shown while the Level of Detail ones are not.
    const CNode::PropertyList& vDerived = Derived();
    const std::set<unsigned int> setShown = {S::SHAPE_RADIUS,
                                             S::SHAPE_SINK,
                                             S::SHAPE_ROLL,
                                             S::PROXY_AUTOMATIC,
                                             S::PROXY_CULL,
                                             S::PROXY_RESTORE_CULLED,
                                             S::PROXY_SCALE,
                                             S::QUADS_BRANCHES_AND_CAPS,
                                             S::QUADS_LEAVES_FRONDS_MESHES,
                                             S::QUADS_SUBDIVISION,
                                             S::LIGHTMAP_TARGET_RESOLUTION,
                                             S::LIGHTMAP_DISPLAY_MULTIPLIER,
                                             S::SUBD_RELAX,
                                             S::SUBD_LEVEL,
                                             S::DYNAMIC_LOD_NUMBER,
                                             S::DYNAMIC_LOD_BRANCHES,
                                             S::DYNAMIC_LOD_LEAVES,
                                             S::DYNAMIC_LOD_FRONDS,
                                             S::DYNAMIC_LOD_ENABLED,
                                             S::DYNAMIC_LOD_GROW_SCALE,
                                             S::DYNAMIC_LOD_DECORATIONS,
                                             S::VERTEX_COLORS,
                                             S::VERTEX_COLOR_RED,
                                             S::VERTEX_COLOR_GREEN,
                                             S::VERTEX_COLOR_BLUE,
                                             S::DYNAMIC_LOD_JUMBLE,
                                             S::DYNAMIC_LOD_SEED,
                                             S::SDK_USER_DATA,
                                             S::SHAPE_UNIFY_CHILD_ORIENTATIONS};
    for (unsigned int i = 0; i < S::NUM_RECORDS; ++i)
    {
        SCOPED_TRACE(vDerived[i]->GetName());
        EXPECT_EQ(m_pStart->IsGeneratorPropertyVisible(vDerived[i], vDerived), setShown.count(i) == 1);
    }
    // By name alone, for properties that are not the kind's.
    struct SNameCase
    {
        const char* m_pName;
        bool m_bShown;
    };
    const SNameCase aNames[] = {{"Generation:Size scalar", true},
                                {"Material Masks:Blend", false},
                                {"Foo:APEX cloth", false},
                                {"Random Seeds:Generation", true},
                                {"Other:Degradation level", false}};
    for (const SNameCase& sCase : aNames)
    {
        // The properties are all reals and none is in vDerived, so the name is the one thing that
        // differs between the rows and must decide the answer.
        OrlProperty* pProperty = m_pTree->CreateProperty(sCase.m_pName, ORL_REAL, true);
        EXPECT_EQ(m_pStart->IsGeneratorPropertyVisible(pProperty, vDerived), sCase.m_bShown) << sCase.m_pName;
    }
    // A null property counts as hidden and must not be dereferenced. The line after shows that the
    // node's own view and the generator's view differ: IsPropertyVisible hides the radius that
    // IsGeneratorPropertyVisible shows.
    EXPECT_FALSE(m_pStart->IsGeneratorPropertyVisible(nullptr, vDerived));
    EXPECT_FALSE(m_pStart->IsPropertyVisible(vDerived[S::SHAPE_RADIUS]));
}

// The six buttons are stored as Boolean records, so the data type alone cannot tell a button from
// a check box. The node has to recognise them by their place among the derived properties.
TEST_F(StartNodeFixture, PushButtonsAmongTheDerivedProperties)
{
    const CNode::PropertyList& vDerived = Derived();
    const std::set<unsigned int> setButtons = {S::LEAF_CULL,           S::LEAF_SPREAD_OUT,
                                               S::LEAF_RESTORE_CULLED, S::LEAF_RESTORE_SPREAD,
                                               S::PROXY_CULL,          S::RULES_EDIT_SCRIPT};
    for (unsigned int i = 0; i < S::NUM_RECORDS; ++i)
    {
        EXPECT_EQ(m_pStart->IsGeneratorPropertyButton(vDerived[i], vDerived), setButtons.count(i) == 1)
            << vDerived[i]->GetName();
    }
    // With an empty list there is no record to match the property against, so even the leaf cull
    // property is not taken for a button, and the list must not be indexed.
    EXPECT_FALSE(m_pStart->IsGeneratorPropertyButton(vDerived[S::LEAF_CULL], CNode::PropertyList()));
}

// Checks which controls are greyed out for four combinations of the switches. The switches form a
// chain: LOD enabled opens the LOD fields and the make billboards box, and that box together with
// LOD opens the horizontal billboard and the atlas size.
TEST_F(StartNodeFixture, EditableStatesFollowTheirSwitches)
{
    const CNode::PropertyList& vDerived = Derived();
    struct SCase
    {
        bool m_bLod;
        bool m_bBillboards;
        bool m_bLeaf;
        bool m_bEmbed;
    };
    // In the first row billboards are on but LOD is off, so the two billboard details must stay
    // closed. This row would fail if the update looked at the billboard switch alone.
    const SCase aCases[] = {{false, true, false, true},
                            {true, false, true, false},
                            {true, true, false, true},
                            {false, false, true, false}};
    const unsigned int aLod[] = {
        S::LOD_PREVIEW_STYLE,      S::LOD_COUNT,           S::LOD_NEAR,          S::LOD_FAR,
        S::LOD_TRANSITION_RANGE,   S::LOD_BILLBOARD_START, S::LOD_BILLBOARD_END, S::LOD_SCREEN_AREA_SCALE,
        S::COMPILE_MAKE_BILLBOARDS};
    const unsigned int aLeaf[] = {S::LEAF_CULL_TOLERANCE, S::LEAF_CULL,          S::LEAF_SPREAD_OUT,
                                  S::LEAF_RESTORE_CULLED, S::LEAF_SPREAD_FACTOR, S::LEAF_AUTOMATIC,
                                  S::LEAF_RESTORE_SPREAD, S::LEAF_STYLE,         S::LEAF_COLLISION_TEST,
                                  S::LEAF_VIEW_BASED};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message()
                     << sCase.m_bLod << sCase.m_bBillboards << sCase.m_bLeaf << sCase.m_bEmbed);
        // Closed by hand in each round, so the later expectation that it is editable proves that
        // UpdateGeneratorGui opened it and that it did not merely keep its starting state.
        vDerived[S::DEGRADATION_LOW_DETAIL_NAVIGATION]->SetGuiEditable(false);
        vDerived[S::LOD_ENABLED]->SetAsBool(sCase.m_bLod);
        vDerived[S::COMPILE_MAKE_BILLBOARDS]->SetAsBool(sCase.m_bBillboards);
        vDerived[S::LEAF_ENABLED]->SetAsBool(sCase.m_bLeaf);
        vDerived[S::FILE_EMBED_GEOMETRY]->SetAsBool(sCase.m_bEmbed);
        m_pStart->UpdateGeneratorGui(vDerived);
        for (unsigned int uiRecord : aLod)
        {
            EXPECT_EQ(vDerived[uiRecord]->IsGuiEditable(), sCase.m_bLod) << vDerived[uiRecord]->GetName();
        }
        for (unsigned int uiRecord : {S::COMPILE_HORIZONTAL_BILLBOARD, S::COMPILE_BILLBOARD_ATLAS_SIZE})
        {
            EXPECT_EQ(vDerived[uiRecord]->IsGuiEditable(), sCase.m_bLod && sCase.m_bBillboards);
        }
        for (unsigned int uiRecord : aLeaf)
        {
            EXPECT_EQ(vDerived[uiRecord]->IsGuiEditable(), sCase.m_bLeaf) << vDerived[uiRecord]->GetName();
        }
        EXPECT_TRUE(vDerived[S::DEGRADATION_LOW_DETAIL_NAVIGATION]->IsGuiEditable());
        // This dependency is reversed: computing AO on load can be edited while geometry is not
        // embedded.
        EXPECT_EQ(vDerived[S::FILE_COMPUTE_AO_ON_LOAD]->IsGuiEditable(), !sCase.m_bEmbed);
    }
    // A short list (a generator without its derived properties) is left alone.
    m_pStart->UpdateGeneratorGui(CNode::PropertyList());
}

// A press runs the automatic follow-up if the automatic style includes that operation. The cull
// button counts for cull and for both combined styles, the spread button for spread and for both
// combined styles, and with style none neither does.
TEST_F(StartNodeFixture, LeafCollisionButtonsRunTheFollowUpOnlyWhenTheAutomaticStyleDoesIt)
{
    const CNode::PropertyList& vDerived = Derived();
    struct SCase
    {
        int m_nAutomatic;
        bool m_bCullRuns;
        bool m_bSpreadRuns;
    };
    const SCase aCases[] = {{S::LEAF_AUTO_NONE, false, false},
                            {S::LEAF_AUTO_CULL, true, false},
                            {S::LEAF_AUTO_SPREAD, false, true},
                            {S::LEAF_AUTO_SPREAD_THEN_CULL, true, true},
                            {S::LEAF_AUTO_CULL_THEN_SPREAD, true, true}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nAutomatic);
        // Set outside AutoComputeRuns, so a follow-up caused by the style change itself is not
        // counted as an effect of the button.
        SetValue(S::LEAF_AUTOMATIC, sCase.m_nAutomatic);
        EXPECT_EQ(
            AutoComputeRuns([&] { m_pStart->GeneratorButtonPressed(vDerived[S::LEAF_CULL], vDerived); }),
            sCase.m_bCullRuns);
        EXPECT_EQ(AutoComputeRuns(
                      [&] { m_pStart->GeneratorButtonPressed(vDerived[S::LEAF_SPREAD_OUT], vDerived); }),
                  sCase.m_bSpreadRuns);
    }
    // Runs with the style left by the last row, cull then spread, under which both leaf buttons do
    // trigger the follow-up. A false result here therefore comes from the record pressed and not
    // from an inactive style.
    for (unsigned int uiRecord : {S::RULES_EDIT_SCRIPT, S::SHAPE_RADIUS, S::LEAF_RESTORE_CULLED})
    {
        EXPECT_FALSE(
            AutoComputeRuns([&] { m_pStart->GeneratorButtonPressed(vDerived[uiRecord], vDerived); }));
    }
}

// --- Reactions to new values ---

TEST_F(StartNodeFixture, NewValuesReachTheModel)
{
    struct SCase
    {
        // Each row sets one record and reads the model's matching setting back through
        // m_fnReached.
        const char* m_pWhat;
        std::function<void()> m_fnSet;
        std::function<bool()> m_fnReached;
    };
    const SCase aCases[] = {
        {"tolerance", [&] { SetValue(S::LEAF_CULL_TOLERANCE, 0.7f); },
         [&] { return m_cModel.GetLeafCollisionTolerance() == 0.7f; }},
        {"spread factor", [&] { SetValue(S::LEAF_SPREAD_FACTOR, 3.0f); },
         [&] { return m_cModel.GetLeafCollisionSpreadFactor() == 3.0f; }},
        {"automatic style", [&] { SetValue(S::LEAF_AUTOMATIC, 1); },
         [&] { return m_cModel.GetLeafCollisionAutomaticStyle() == 1; }},
        {"leaf style", [&] { SetValue(S::LEAF_STYLE, 0); },
         [&] { return m_cModel.GetLeafCollisionStyle() == 0; }},
        {"leaf collision", [&] { SetValue(S::LEAF_ENABLED, true); },
         [&] { return m_cModel.IsLeafCollisionEnabled(); }},
        {"automatic proxies", [&] { SetValue(S::PROXY_AUTOMATIC, true); },
         [&] { return m_cModel.GetAutoCullProxies(); }},
        {"proxy scale", [&] { SetValue(S::PROXY_SCALE, 2.5f); },
         [&] { return m_cModel.GetProxyCollisionScale() == 2.5f; }},
        {"quads on branches", [&] { SetValue(S::QUADS_BRANCHES_AND_CAPS, 1); },
         [&] { return m_cModel.UseQuadsOnBranchesAndCaps(); }},
        {"quads on leaves", [&] { SetValue(S::QUADS_LEAVES_FRONDS_MESHES, 1); },
         [&] { return m_cModel.UseQuadsOnFrondsAndMeshes(); }},
        {"quads on subdivision", [&] { SetValue(S::QUADS_SUBDIVISION, 1); },
         [&] { return m_cModel.UseQuadsOnSubdivision(); }},
        {"vertex colours on", [&] { SetValue(S::VERTEX_COLORS, true); },
         [&] { return m_cModel.ComputeVertexColors(); }},
        {"degradation", [&] { SetValue(S::DEGRADATION_ENABLED, true); },
         [&] { return m_cModel.m_sDegradation.m_bEnabled; }},
        {"low detail navigation", [&] { SetValue(S::DEGRADATION_LOW_DETAIL_NAVIGATION, true); },
         [&] { return m_cModel.m_sDegradation.m_bLowDetailNavigation; }},
    };
    for (const SCase& sCase : aCases)
    {
        // Checked before the set, so a row whose new value equals the default would fail and not
        // pass without proof. The rows share one model and build on each other, so a new row must
        // not depend on a setting that an earlier row already changed.
        EXPECT_FALSE(sCase.m_fnReached()) << sCase.m_pWhat;
        sCase.m_fnSet();
        EXPECT_TRUE(sCase.m_fnReached()) << sCase.m_pWhat;
    }
}

// Links each setting to the automatic operation that uses it: the tolerance matters to culling,
// the spread factor to spreading, the proxy scale to automatic proxies. A changed tolerance under
// the plain spread style, for example, runs nothing.
TEST_F(StartNodeFixture, ValuesThatRunTheAutomaticFollowUp)
{
    struct SCase
    {
        unsigned int m_uiRecord;
        int m_nAutomatic;
        bool m_bAutoProxies;
        bool m_bRuns;
    };
    const SCase aCases[] = {
        {S::LEAF_CULL_TOLERANCE, S::LEAF_AUTO_NONE, false, false},
        {S::LEAF_CULL_TOLERANCE, S::LEAF_AUTO_SPREAD, false, false},
        {S::LEAF_CULL_TOLERANCE, S::LEAF_AUTO_CULL, false, true},
        {S::LEAF_CULL_TOLERANCE, S::LEAF_AUTO_CULL_THEN_SPREAD, false, true},
        {S::LEAF_SPREAD_FACTOR, S::LEAF_AUTO_CULL, false, false},
        {S::LEAF_SPREAD_FACTOR, S::LEAF_AUTO_SPREAD, false, true},
        {S::LEAF_SPREAD_FACTOR, S::LEAF_AUTO_SPREAD_THEN_CULL, false, true},
        {S::PROXY_SCALE, S::LEAF_AUTO_NONE, false, false},
        {S::PROXY_SCALE, S::LEAF_AUTO_NONE, true, true},
        {S::LOD_NEAR, S::LEAF_AUTO_CULL, true, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message()
                     << sCase.m_uiRecord << " " << sCase.m_nAutomatic << " " << sCase.m_bAutoProxies);
        // Both switches are set before the flag is armed, so their own follow-ups do not affect
        // the result. All measured records are reals, which is why the one value 0.5f serves each
        // row.
        SetValue(S::LEAF_AUTOMATIC, sCase.m_nAutomatic);
        SetValue(S::PROXY_AUTOMATIC, sCase.m_bAutoProxies);
        EXPECT_EQ(AutoComputeRuns([&] { SetValue(sCase.m_uiRecord, 0.5f); }), sCase.m_bRuns);
    }
}

// A seed of 0 means do not randomize and leaves the model as it is; 1234 marks it for a new
// compute.
TEST_F(StartNodeFixture, RandomizeOnlyWithASeed)
{
    // Clears any request left from setting up the model, which would otherwise make the first
    // expectation fail.
    m_cModel.ClearNeedsCompute();
    SetValue(S::GLOBAL_RANDOMIZE_WITH_SEED, 0);
    EXPECT_FALSE(m_cModel.IsComputeNeeded());
    SetValue(S::GLOBAL_RANDOMIZE_WITH_SEED, 1234);
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
}

// Sends 0 to the records through both setters, the float one and the variant one, because each has
// to mark the model's LOD data when a Dynamic LOD record changes. The plain Level of Detail
// records, such as LOD_NEAR, must leave m_bLodsDirty alone.
TEST_F(StartNodeFixture, DynamicLevelOfDetailRecordsUpdateTheModelsLodData)
{
    const std::set<unsigned int> setLod = {
        S::DYNAMIC_LOD_NUMBER,      S::DYNAMIC_LOD_BRANCHES, S::DYNAMIC_LOD_LEAVES,
        S::DYNAMIC_LOD_FRONDS,      S::DYNAMIC_LOD_ENABLED,  S::DYNAMIC_LOD_GROW_SCALE,
        S::DYNAMIC_LOD_DECORATIONS, S::DYNAMIC_LOD_JUMBLE,   S::DYNAMIC_LOD_SEED};
    for (unsigned int i = 0; i < S::NUM_RECORDS; ++i)
    {
        // These records are skipped, so this test makes no statement about their effect on the LOD
        // data.
        if (i == S::GLOBAL_RANDOMIZE_WITH_SEED || i == S::VERTEX_COLORS || i == S::DEGRADATION_ENABLED ||
            i == S::DEGRADATION_LOW_DETAIL_NAVIGATION || i == S::LEAF_ENABLED)
        {
            continue;
        }
        // Lowered before each of the two setters. Nothing in this loop lowers it otherwise, so one
        // hit would make the following checks see a stale true.
        m_cModel.m_bLodsDirty = false;
        m_pStart->SetOffsetPropertyValueAsFloat(i, 0.0f);
        EXPECT_EQ(m_cModel.m_bLodsDirty, setLod.count(i) == 1) << "as float " << i;
        m_cModel.m_bLodsDirty = false;
        SetValue(i, 0.0f);
        EXPECT_EQ(m_cModel.m_bLodsDirty, setLod.count(i) == 1) << i;
    }
}

TEST_F(StartNodeFixture, LightmapChoicesMarkTheFrameDirtyAndIndicesPastTheRecordsAreIgnored)
{
    for (unsigned int uiRecord : {S::LIGHTMAP_TARGET_RESOLUTION, S::LIGHTMAP_DISPLAY_MULTIPLIER})
    {
        // ComputeFrame followed by the explicit store gives a known clean state, so a true flag
        // afterwards can come only from SetValue.
        m_pStart->ComputeFrame();
        m_pStart->m_bFrameDirty.store(false);
        SetValue(uiRecord, 2);
        EXPECT_TRUE(m_pStart->m_bFrameDirty.load());
    }
    const float fRadius = m_pStart->GetRadius();
    // NUM_RECORDS is the first index past the end, the usual off-by-one value, and 1000 lies far
    // beyond it. Both setters have to drop such an index without writing.
    m_pStart->SetOffsetPropertyValue(S::NUM_RECORDS, Variant(5.0f));
    m_pStart->SetOffsetPropertyValueAsFloat(1000, 5.0f);
    // Recomputed before the comparison, because the radius is taken from the records at this step
    // and a stray write to one would show up only then.
    m_pStart->ComputeFrame();
    EXPECT_EQ(m_pStart->GetRadius(), fRadius);
}

// Changing one of these details must keep the on or off state of leaf collision. While off, the
// change must not switch it on; while on, a restart that passes through off has to end with it on
// again.
TEST_F(StartNodeFixture, CollisionDetailChangesRestartLeafCollisionOnlyWhileEnabled)
{
    for (unsigned int uiRecord : {S::LEAF_VIEW_BASED, S::LEAF_COLLISION_TEST, S::LEAF_CULL_SIBLINGS})
    {
        SetValue(S::LEAF_ENABLED, false);
        SetValue(uiRecord, 1);
        EXPECT_FALSE(m_cModel.IsLeafCollisionEnabled());
        SetValue(S::LEAF_ENABLED, true);
        SetValue(uiRecord, 0);
        EXPECT_TRUE(m_cModel.IsLeafCollisionEnabled());
    }
}

// --- Disc ---

TEST(StartNodeDisc, RingSegmentsGrowWithTheRadiusAndStayBounded)
{
    struct SCase
    {
        float m_fRadius;
        int m_nSegments;
    };
    // The expected counts fit ten segments per unit of radius plus 32, kept between 1024 and
    // c_nMaxRingSegments. At 99.2 that is 992 + 32 = 1024, the point where growth starts; 200
    // gives 2032 and 6000 gives 60032. Negative radii, minus infinity and NaN take the lower
    // bound, and plus infinity takes the upper one.
    const SCase aCases[] = {
        {10.0f, 1024},
        {0.0f, 1024},
        {-5.0f, 1024},
        {99.2f, 1024},
        {200.0f, 2032},
        {6000.0f, 60032},
        {1.0e6f, CStartNode::c_nMaxRingSegments},
        {FLT_MAX, CStartNode::c_nMaxRingSegments},
        {std::numeric_limits<float>::infinity(), CStartNode::c_nMaxRingSegments},
        {-std::numeric_limits<float>::infinity(), 1024},
        {std::numeric_limits<float>::quiet_NaN(), 1024},
    };
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(CStartNode::RingSegments(sCase.m_fRadius), sCase.m_nSegments) << sCase.m_fRadius;
    }
}

// With u segments the outline has ring vertices 0 to u, the last repeating the first, plus the
// centre: u + 2. Its lines are u ring segments and one spoke, two indices each. The fill needs
// just the u + 1 ring vertices and u - 1 triangles, hence 3u - 3 indices.
TEST_F(StartNodeFixture, DiscSkinSizesFollowTheRingSegments)
{
    struct SCase
    {
        float m_fRadius;
        unsigned int m_uiSegments;
    };
    const SCase aCases[] = {{10.0f, 1024}, {200.0f, 2032}, {1.0e9f, CStartNode::c_nMaxRingSegments}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_fRadius);
        SetValue(S::SHAPE_RADIUS, sCase.m_fRadius);
        m_pStart->ComputeFrame();
        const unsigned int u = sCase.m_uiSegments;
        EXPECT_EQ(m_pStart->GetOutlineSkin().GetNumVertices(), u + 2);
        EXPECT_EQ(m_pStart->GetOutlineSkin().GetNumIndices(), 2 * (u + 1));
        EXPECT_EQ(m_pStart->GetFillSkin().GetNumVertices(), u + 1);
        EXPECT_EQ(m_pStart->GetFillSkin().GetNumIndices(), 3 * u - 3);
    }
    // Returns from the largest disc to the default, so the skins must also shrink again. The sizes
    // are written as plain numbers here, which guards against a mistake in the formulas used
    // above: 1024 segments give 1026 and 2050 for the outline, 1025 and 3069 for the fill.
    SetValue(S::SHAPE_RADIUS, 10.0f);
    m_pStart->ComputeFrame();
    EXPECT_EQ(m_pStart->GetOutlineSkin().GetNumVertices(), 1026u);
    EXPECT_EQ(m_pStart->GetOutlineSkin().GetNumIndices(), 2050u);
    EXPECT_EQ(m_pStart->GetFillSkin().GetNumVertices(), 1025u);
    EXPECT_EQ(m_pStart->GetFillSkin().GetNumIndices(), 3069u);
}

// Fixes the vertex layout that the index lists rely on. The sink moves the whole disc down along
// Z, and the roll turns where the ring starts but does not change the tangent, binormal or normal.
TEST_F(StartNodeFixture, DiscGeometryRingCentreAndIndices)
{
    SetValue(S::SHAPE_RADIUS, 4.0f);
    SetValue(S::SHAPE_SINK, 0.5f);
    SetValue(S::SHAPE_ROLL, 0.5f);
    m_pStart->ComputeFrame();
    EXPECT_TRUE(m_pStart->HasComputedFrame());
    EXPECT_TRUE(m_pStart->m_bValidPosition.load());
    EXPECT_FLOAT_EQ(m_pStart->GetRadius(), 4.0f);
    // The size reported is the radius plus 0.001, so it stays above zero even for a node whose
    // radius is 0.
    EXPECT_FLOAT_EQ(m_pStart->GetSize(), 4.001f);

    const CSkin& cOutline = m_pStart->GetOutlineSkin();
    const CSkin& cFill = m_pStart->GetFillSkin();
    const unsigned int u = 1024;
    const CSkinVertex* pRing = cOutline.GetVertices();
    // A roll of one half turns the first ring vertex onto +Y.
    EXPECT_VEC3_NEAR(pRing[0].m_vecPosition, OrlVec3(0.0f, 4.0f, -0.5f), 1e-5f);
    // Vertex u closes the ring at the position of vertex 0 but is a vertex of its own. A quarter
    // of the ring further on lies -X, which shows that the ring runs counterclockwise seen from
    // +Z.
    EXPECT_VEC3_NEAR(pRing[u].m_vecPosition, pRing[0].m_vecPosition, 1e-4f);
    EXPECT_VEC3_NEAR(pRing[u / 4].m_vecPosition, OrlVec3(-4.0f, 0.0f, -0.5f), 1e-4f);
    EXPECT_VEC3_NEAR(pRing[u + 1].m_vecPosition, OrlVec3(0.0f, 0.0f, -0.5f), 1e-6f);
    // The tolerance of 0 demands that the fill's ring equals the outline's bit for bit, so the
    // edge line and the filled area cannot drift apart. The samples include the first vertex and
    // the closing one.
    for (unsigned int i : {0u, 1u, u / 2, u})
    {
        EXPECT_VEC3_NEAR(cFill.GetVertices()[i].m_vecPosition, pRing[i].m_vecPosition, 0.0f);
        EXPECT_VEC3_NEAR(cFill.GetVertices()[i].m_vecNormal, OrlVec3(0.0f, 0.0f, 1.0f), 0.0f);
        EXPECT_VEC3_NEAR(pRing[i].m_vecBinormal, OrlVec3(0.0f, 1.0f, 0.0f), 0.0f);
        EXPECT_VEC3_NEAR(pRing[i].m_vecTangent, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
    }

    const unsigned int* pLines = cOutline.GetIndices();
    // The lines are pairs (i, i + 1) up to (u - 1, u). The last pair joins the centre, u + 1, to
    // vertex 0 and so draws the spoke that shows the roll.
    EXPECT_EQ(pLines[0], 0u);
    EXPECT_EQ(pLines[1], 1u);
    EXPECT_EQ(pLines[2 * u - 2], u - 1);
    EXPECT_EQ(pLines[2 * u - 1], u);
    EXPECT_EQ(pLines[2 * u], u + 1);
    EXPECT_EQ(pLines[2 * u + 1], 0u);
    const unsigned int* pTriangles = cFill.GetIndices();
    // The fill is a fan around ring vertex u and does not use the centre: triangle a is (u, a, a +
    // 1), checked for the first, the eighth and the last. Since u lies on vertex 0, the fan covers
    // the whole disc, and triangle 0 has no area.
    for (unsigned int a : {0u, 7u, u - 2})
    {
        EXPECT_EQ(pTriangles[3 * a], u);
        EXPECT_EQ(pTriangles[3 * a + 1], a);
        EXPECT_EQ(pTriangles[3 * a + 2], a + 1);
    }
}

// The colour goes into both skins, with alpha fixed at 255. While the model does not compute
// vertex colours the disc is black, whatever the three records hold.
TEST_F(StartNodeFixture, DiscColourFollowsTheVertexColourRecordsWhileTheModelComputesThem)
{
    struct SCase
    {
        bool m_bCompute;
        float m_afColor[3];
        unsigned char m_aucExpected[4];
    };
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    // The expected bytes fit value * 255 + 0.5 cut towards zero. So 0.5 gives 128, 2.0 gives 510
    // and keeps 254, and -1.0 gives -254.5, cut to -254, whose low 8 bits are 2. Clamping the
    // values to the range would give 255 and 0 for the last two and fail the test.
    const SCase aCases[] = {
        {true, {0.5f, 0.0f, 1.0f}, {128, 0, 255, 255}},
        {false, {0.5f, 0.0f, 1.0f}, {0, 0, 0, 255}},
        {true, {0.2f, 0.4f, 0.6f}, {51, 102, 153, 255}},
        // Values beyond the range keep their low 8 bits; values no integer holds give 0.
        {true, {2.0f, -1.0f, fNan}, {254, 2, 0, 255}},
        {true, {1.0e30f, -1.0e30f, 0.0f}, {0, 0, 0, 255}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_bCompute << " " << sCase.m_afColor[0] << " "
                                        << sCase.m_afColor[1] << " " << sCase.m_afColor[2]);
        SetValue(S::VERTEX_COLORS, sCase.m_bCompute);
        SetValue(S::VERTEX_COLOR_RED, sCase.m_afColor[0]);
        SetValue(S::VERTEX_COLOR_GREEN, sCase.m_afColor[1]);
        SetValue(S::VERTEX_COLOR_BLUE, sCase.m_afColor[2]);
        m_pStart->ComputeFrame();
        for (const CSkin* pSkin : {&m_pStart->GetOutlineSkin(), &m_pStart->GetFillSkin()})
        {
            for (unsigned int i : {0u, 500u, pSkin->GetNumVertices() - 1})
            {
                // Widened to int for the comparison, so a failing check prints numbers and not
                // characters. In the outline the last sampled vertex is the centre, which must
                // have the same colour as the ring.
                const std::uint8_t* pColor = pSkin->GetVertices()[i].m_aucColor;
                EXPECT_EQ(std::vector<int>(pColor, pColor + 4),
                          std::vector<int>(sCase.m_aucExpected, sCase.m_aucExpected + 4))
                    << i;
            }
        }
    }
}

// The size scalar multiplies the radius, 10 * 2 = 20, but not the sink, which stays 1. The start
// orientation turns the ring after it has been sunk, so the sink of the ring ends up along +Y.
TEST_F(StartNodeFixture, DiscTurnsWithTheStartOrientationAndScalesWithTheSizeScalar)
{
    m_pStart->m_matStartOrientation = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 90.0f);
    m_pStart->m_fLocalSizeScalar = 2.0f;
    SetValue(S::SHAPE_SINK, 1.0f);
    m_pStart->ComputeFrame();
    EXPECT_FLOAT_EQ(m_pStart->GetRadius(), 20.0f);
    const CSkinVertex* pRing = m_pStart->GetOutlineSkin().GetVertices();
    // (20, 0, -1) and (0, 20, -1) turned a quarter about X; the centre is not turned.
    EXPECT_VEC3_NEAR(pRing[0].m_vecPosition, OrlVec3(20.0f, 1.0f, 0.0f), 1e-5f);
    // Vertex 256 is a quarter of the way round, because a radius of 20 still gives the minimum of
    // 1024 segments. Vertex 1025 is the centre that follows the closing vertex.
    EXPECT_VEC3_NEAR(pRing[256].m_vecPosition, OrlVec3(0.0f, 1.0f, 20.0f), 1e-4f);
    EXPECT_VEC3_NEAR(pRing[1025].m_vecPosition, OrlVec3(0.0f, 0.0f, -1.0f), 0.0f);
}

// A zero radius does not empty the skin: the ring keeps its 1024 segments, with its vertices on
// the centre. Code that must not draw such a disc has to test the radius and not the vertex count,
// as the buffer test expects.
TEST_F(StartNodeFixture, ZeroRadiusPutsTheRingOnTheCentre)
{
    SetValue(S::SHAPE_RADIUS, 0.0f);
    m_pStart->ComputeFrame();
    EXPECT_EQ(m_pStart->GetRadius(), 0.0f);
    for (unsigned int i : {0u, 300u, 1024u})
    {
        EXPECT_VEC3_NEAR(m_pStart->GetOutlineSkin().GetVertices()[i].m_vecPosition, OrlVec3(0.0f, 0.0f, 0.0f),
                         0.0f);
    }
}

// Maps a radial fraction and an angle fraction to a point on the disc and a frame for what grows
// there. ComputeAnchorPoint and FetchGrowthStartData have to agree on both, so each row checks the
// two against the same numbers.
TEST_F(StartNodeFixture, AnchorPointsOnTheDisc)
{
    struct SCase
    {
        float m_fRoll;
        float m_fRadial;
        float m_fAngle;
        OrlVec3 m_vecPosition;
        float m_fFrameDegrees;
    };
    // The angle counts full turns while the roll counts half turns, so 0.25 of angle and 0.5 of
    // roll each turn by 90 degrees. The frame is turned by 90 + 180 * roll + 360 * angle: the
    // third row gives 90 + 0 + 90 = 180. At radial 0 the point is the centre, yet the angle still
    // turns the frame.
    const SCase aCases[] = {
        {0.0f, 1.0f, 0.0f, OrlVec3(10.0f, 0.0f, -2.0f), 90.0f},
        {0.5f, 1.0f, 0.0f, OrlVec3(0.0f, 10.0f, -2.0f), 180.0f},
        {0.0f, 0.5f, 0.25f, OrlVec3(0.0f, 5.0f, -2.0f), 180.0f},
        {0.0f, 0.0f, 0.75f, OrlVec3(0.0f, 0.0f, -2.0f), 360.0f},
    };
    SetValue(S::SHAPE_SINK, 2.0f);
    m_pStart->ComputeFrame();
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_fRoll << " " << sCase.m_fRadial << " " << sCase.m_fAngle);
        // Set after the one ComputeFrame call and not followed by another, so the anchor has to
        // use the current roll and not one kept from the last frame.
        SetValue(S::SHAPE_ROLL, sCase.m_fRoll);
        OrlVec3 vecPosition;
        OrlMatrix3 matFrame(false);
        OrlMatrix3 matFrame2(false);
        // Starts with a value that neither output should keep: the call must write 0 to the width
        // and -1 to the extra value.
        float fWidth = 5.0f;
        float fExtra = 5.0f;
        EXPECT_TRUE(m_pStart->ComputeAnchorPoint(sCase.m_fRadial, sCase.m_fAngle, 3, vecPosition, matFrame,
                                                 matFrame2, fWidth, fExtra, nullptr, 7, nullptr, true));
        EXPECT_VEC3_NEAR(vecPosition, sCase.m_vecPosition, 1e-5f);
        const OrlMatrix3 matExpected = OrlMatrix3::Rotation(OrlVec3(0.0f, 0.0f, 1.0f), sCase.m_fFrameDegrees);
        EXPECT_MAT3_NEAR(matFrame, matExpected, 1e-6f);
        EXPECT_MAT3_NEAR(matFrame2, matExpected, 1e-6f);
        EXPECT_EQ(fWidth, 0.0f);
        EXPECT_EQ(fExtra, -1.0f);

        OrlVec3 vecGrowthPosition;
        OrlMatrix3 matGrowth(false);
        OrlVec3 vecThird(7.0f, 7.0f, 7.0f);
        EXPECT_TRUE(m_pStart->FetchGrowthStartData(sCase.m_fRadial, sCase.m_fAngle, 0, vecGrowthPosition,
                                                   matGrowth, vecThird));
        EXPECT_VEC3_NEAR(vecGrowthPosition, sCase.m_vecPosition, 1e-5f);
        EXPECT_MAT3_NEAR(matGrowth, matExpected, 1e-6f);
        // The third vector is passed by reference but must come back as it was, so a caller has to
        // give it a value of its own.
        EXPECT_VEC3_NEAR(vecThird, OrlVec3(7.0f, 7.0f, 7.0f), 0.0f);
    }
}

// Turns a point on the disc's plane back into the radial and angle fractions that the anchor test
// maps forward. The outputs are set on a miss as well, to -1 and 0, so callers can tell a miss by
// the result or by the radial value.
TEST_F(StartNodeFixture, StrokesStartOnTheDiscOnlyWhileZonesAreDrawn)
{
    SetValue(S::SHAPE_SINK, 1.0f);
    m_pStart->ComputeFrame();
    struct SCase
    {
        unsigned int m_uiFlags;
        OrlVec3 m_vecPoint;
        bool m_bOnDisc;
        float m_fRadial;
        float m_fAngle;
    };
    // The first two rows differ in the flag bit 512 alone, and that bit decides; further bits do
    // not matter. The rim itself is outside: at distance 10 of 10 there is no hit. Angles are
    // signed, so a point on -Y gives -0.25 and not 0.75.
    const SCase aCases[] = {
        {0, OrlVec3(5.0f, 0.0f, -1.0f), false, -1.0f, 0.0f},
        {512, OrlVec3(5.0f, 0.0f, -1.0f), true, 0.5f, 0.0f},
        {512 | 1, OrlVec3(0.0f, 2.0f, -1.0f), true, 0.2f, 0.25f},
        {512, OrlVec3(0.0f, -2.0f, -1.0f), true, 0.2f, -0.25f},
        {512, OrlVec3(10.0f, 0.0f, -1.0f), false, -1.0f, 0.0f},
        {512, OrlVec3(20.0f, 0.0f, -1.0f), false, -1.0f, 0.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message()
                     << sCase.m_uiFlags << " " << sCase.m_vecPoint.x << " " << sCase.m_vecPoint.y);
        m_cModel.SetDrawFlags(sCase.m_uiFlags);
        float fRadial = 9.0f;
        float fAngle = 9.0f;
        // Starts as LEFT so that a missing reset shows. The requirement has to be NONE after a hit
        // and after a miss.
        CNode::ESeedRequirements eRequirements = CNode::SEED_REQUIREMENT_LEFT;
        EXPECT_EQ(m_pStart->GetNearestHandDrawnOriginationPercents(
                      sCase.m_vecPoint, fRadial, fAngle, eRequirements, OrlVec3(), OrlVec3(), OrlVec3()),
                  sCase.m_bOnDisc);
        EXPECT_FLOAT_EQ(fRadial, sCase.m_fRadial);
        EXPECT_NEAR(fAngle, sCase.m_fAngle, 1e-6f);
        EXPECT_EQ(eRequirements, CNode::SEED_REQUIREMENT_NONE);
    }
    // With a roll the angle is measured from the turned start.
    SetValue(S::SHAPE_ROLL, 0.5f);
    m_cModel.SetDrawFlags(512);
    float fRadial = 0.0f;
    float fAngle = 0.0f;
    CNode::ESeedRequirements eRequirements = CNode::SEED_REQUIREMENT_NONE;
    EXPECT_TRUE(m_pStart->GetNearestHandDrawnOriginationPercents(
        OrlVec3(0.0f, 5.0f, -1.0f), fRadial, fAngle, eRequirements, OrlVec3(), OrlVec3(), OrlVec3()));
    EXPECT_NEAR(fAngle, 0.0f, 1e-6f);
}

// The tests treat the disc as an endless plane, so a hit does not mean that the point lies within
// the radius. A caller that needs that has to compare the distance itself.
TEST_F(StartNodeFixture, RayTestsHitTheDiscPlaneAnywhere)
{
    SetValue(S::SHAPE_SINK, 2.0f);
    // The plane satisfies normal * point + d = 0, so with the normal on +Z a sink of 2 gives d = 2
    // and puts the plane at z = -2. The value follows SetValue without a call to ComputeFrame.
    EXPECT_FLOAT_EQ(m_pStart->GetHandDrawnStartPlane().d, 2.0f);
    EXPECT_VEC3_NEAR(m_pStart->GetHandDrawnStartPlane().Normal(), OrlVec3(0.0f, 0.0f, 1.0f), 0.0f);

    // The extra record is never touched by the disc's ray tests (its type is not complete in this layer).
    alignas(16) unsigned char aExtra[256] = {};
    CSkinVertexExtra& cExtra = *reinterpret_cast<CSkinVertexExtra*>(aExtra);
    struct SCase
    {
        OrlRay m_cRay;
        bool m_bHit;
        bool m_bReverseHit;
        OrlVec3 m_vecHit;
    };
    // The rows cover a plain hit, a hit 500 units out on a disc of radius 10, a plane behind the
    // ray and a ray parallel to the plane. With the plane behind, the forward test misses and the
    // reverse one hits. The reverse test also accepts planes in front, so it answers for the whole
    // line.
    const SCase aCases[] = {
        {OrlRay(OrlVec3(1.0f, 1.0f, 5.0f), OrlVec3(0.0f, 0.0f, -1.0f)), true, true,
         OrlVec3(1.0f, 1.0f, -2.0f)},
        {OrlRay(OrlVec3(500.0f, 0.0f, 5.0f), OrlVec3(0.0f, 0.0f, -1.0f)), true, true,
         OrlVec3(500.0f, 0.0f, -2.0f)},
        {OrlRay(OrlVec3(1.0f, 1.0f, -5.0f), OrlVec3(0.0f, 0.0f, -1.0f)), false, true,
         OrlVec3(1.0f, 1.0f, -2.0f)},
        {OrlRay(OrlVec3(1.0f, 1.0f, 5.0f), OrlVec3(1.0f, 0.0f, 0.0f)), false, false, OrlVec3()},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_cRay.m_vecOrigin.x);
        CSkinVertex cVertex;
        // The vertex starts with a normal and a texture coordinate that no hit produces. A hit
        // must replace them with +Z and 0, and a miss must leave the vertex as it was, so that an
        // earlier, nearer hit held in it survives.
        cVertex.m_vecNormal = OrlVec3(1.0f, 0.0f, 0.0f);
        cVertex.m_fU = 0.5f;
        int nIndex = 3;
        EXPECT_EQ(m_pStart->RayIntersects(sCase.m_cRay, 0.0f, cVertex, cExtra, 0, 0.0f, nullptr, nIndex),
                  sCase.m_bHit);
        if (sCase.m_bHit)
        {
            EXPECT_VEC3_NEAR(cVertex.m_vecPosition, sCase.m_vecHit, 1e-5f);
            EXPECT_VEC3_NEAR(cVertex.m_vecNormal, OrlVec3(0.0f, 0.0f, 1.0f), 0.0f);
            EXPECT_EQ(cVertex.m_fU, 0.0f);
        }
        else
        {
            EXPECT_VEC3_NEAR(cVertex.m_vecNormal, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
        }
        CSkinVertex cReverse;
        EXPECT_EQ(m_pStart->RayIntersectsReverse(sCase.m_cRay, cReverse, cExtra), sCase.m_bReverseHit);
        if (sCase.m_bReverseHit)
        {
            EXPECT_VEC3_NEAR(cReverse.m_vecPosition, sCase.m_vecHit, 1e-5f);
        }
    }
}

// A generator that records what its nodes contribute to its render buffers.
class CRecordingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // One recorded contribution. m_pSkin is kept for comparing addresses and is not owned; it
    // stays meaningful while the contributing node exists.
    struct SCall
    {
        int m_nStage;
        int m_nPick;
        int m_nPart;
        int m_nLod;
        int m_nPass;
        unsigned int m_uiMaterial;
        const CSkin* m_pSkin;
    };
    // Replaces the base method without calling it, so no render buffer is touched and the calls
    // are kept in order. The three counts at the end are not recorded, which means the tests make
    // no statement about them.
    void ContributeSkinToBuffer(int nStage, int nPickIndex, int nPartCode, int nLod, int nPass,
                                unsigned int uiMaterialId, CSkin* pSkin, unsigned int /*uiProxyCount*/,
                                unsigned int /*uiBoneCount*/, unsigned int /*uiCountC*/) override
    {
        m_vCalls.push_back({nStage, nPickIndex, nPartCode, nLod, nPass, uiMaterialId, pSkin});
    }
    std::vector<SCall> m_vCalls;
};

// Checks the conditions under which FillTreeBuffers hands over the disc. Each row after the first
// changes the ready state in one respect, so a failure names the condition that was lost.
TEST_F(StartNodeFixture, DiscSkinsGoToTheGeneratorsBuffersOnceInTheNodesPass)
{
    struct SCase
    {
        const char* m_pWhat;
        std::function<void(CStartNode&, CGenerator&)> m_fnSetup;
        int m_nPass;
        int m_nPassCount;
        bool m_bRefill;
        bool m_bContributes;
    };
    const auto fnNothing = [](CStartNode&, CGenerator&) {};
    // The pass is chosen by the node's seed id: with id 5 and four passes the node belongs to pass
    // 5 % 4 = 1, so pass 1 contributes and pass 2 does not. A pass count of 0 switches the split
    // off, which also avoids dividing by zero. The refill argument overrides only the flag for
    // geometry already reported, within these rows.
    const SCase aCases[] = {
        {"ready", fnNothing, 1, 4, false, true},
        {"other pass", fnNothing, 2, 4, false, false},
        {"no pass count", fnNothing, 0, 0, false, true},
        {"contributed already", [](CStartNode& cNode, CGenerator&) { cNode.m_bGeometryReported.store(true); },
         1, 4, false, false},
        {"contributed, refill", [](CStartNode& cNode, CGenerator&) { cNode.m_bGeometryReported.store(true); },
         1, 4, true, true},
        {"pruned", [](CStartNode& cNode, CGenerator&) { cNode.m_bPruned.store(true); }, 1, 4, false, false},
        {"deleted", [](CStartNode& cNode, CGenerator&) { cNode.m_bDeleted.store(true); }, 1, 4, false, false},
        {"hidden", [](CStartNode& cNode, CGenerator&) { cNode.OrlNode::Hide(true); }, 1, 4, false, false},
        {"generator hidden", [](CStartNode&, CGenerator& cGenerator) { cGenerator.OrlNode::Hide(true); }, 1,
         4, false, false},
        {"frame dirty", [](CStartNode& cNode, CGenerator&) { cNode.m_bFrameDirty.store(true); }, 1, 4, false,
         false},
        {"skin dirty", [](CStartNode& cNode, CGenerator&) { cNode.m_bSkinDirty.store(true); }, 1, 4, false,
         false},
        {"zero radius",
         [](CStartNode& cNode, CGenerator&)
         {
             // The setup runs after the node has been computed once with its default radius, so it
             // needs its own ComputeFrame; otherwise the old radius of 10 would still be in force.
             cNode.SetOffsetPropertyValue(S::SHAPE_RADIUS, Variant(0.0f));
             cNode.ComputeFrame();
         },
         1, 4, false, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pWhat);
        // Declared before the node so that it is destroyed after it, since the node keeps a
        // pointer to its generator.
        CRecordingGenerator cGenerator(&m_cModel, m_cModel.GetNodeTemplates()[0]);
        CStartNode cNode;
        cNode.SetGenerator(&cGenerator);
        cNode.m_uiSeedId = sCase.m_nPassCount == 0 ? 7 : 5;
        cNode.ComputeFrame();
        // The order matters: compute, clear both dirty flags by hand, then apply the row's setup.
        // Clearing after the setup would undo the rows that raise one of these flags, and the node
        // would contribute.
        cNode.m_bFrameDirty.store(false);
        cNode.m_bSkinDirty.store(false);
        sCase.m_fnSetup(cNode, cGenerator);
        cNode.FillTreeBuffers(9, 2, sCase.m_nPass, sCase.m_nPassCount, sCase.m_bRefill);
        if (!sCase.m_bContributes)
        {
            EXPECT_TRUE(cGenerator.m_vCalls.empty());
            continue;
        }
        // Fatal, because the next lines index both entries. The outline comes first at stage 16
        // and the fill second at stage 17.
        ASSERT_EQ(cGenerator.m_vCalls.size(), 2u);
        EXPECT_EQ(cGenerator.m_vCalls[0].m_nStage, 16);
        EXPECT_EQ(cGenerator.m_vCalls[0].m_pSkin, &cNode.GetOutlineSkin());
        EXPECT_EQ(cGenerator.m_vCalls[1].m_nStage, 17);
        EXPECT_EQ(cGenerator.m_vCalls[1].m_pSkin, &cNode.GetFillSkin());
        for (const CRecordingGenerator::SCall& sCall : cGenerator.m_vCalls)
        {
            EXPECT_EQ(sCall.m_nPick, 9);
            EXPECT_EQ(sCall.m_nPart, -1);
            EXPECT_EQ(sCall.m_nLod, 2);
            EXPECT_EQ(sCall.m_nPass, sCase.m_nPass);
            EXPECT_EQ(sCall.m_uiMaterial, 0u);
        }
        EXPECT_TRUE(cNode.m_bGeometryReported.load());
        // The first fill raised m_bGeometryReported, so a second one without refill must add
        // nothing and the count stays at two. Without that flag the disc would be in the buffers
        // twice.
        cNode.FillTreeBuffers(9, 2, sCase.m_nPass, sCase.m_nPassCount, false);
        EXPECT_EQ(cGenerator.m_vCalls.size(), 2u);
    }
}

// Three handles are appended after those already in the list, and the node remembers where its own
// begin so that UpdateManipulatorHandles can find them later. Entries from other nodes in front of
// them must not change.
TEST_F(StartNodeFixture, ManipulatorHandlesForRadiusRollAndSink)
{
    SetValue(S::SHAPE_SINK, 2.0f);
    SetValue(S::SHAPE_ROLL, 0.5f);
    m_pStart->m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    std::vector<SManipulatorHandle> vHandles(2);
    m_pStart->AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(vHandles.size(), 5u);
    EXPECT_EQ(m_pStart->m_nManipulatorHandleStart, 2);
    EXPECT_EQ(vHandles[0].m_eShape, 0);

    struct SCase
    {
        // What differs between the three handles. The two divisors are compared with m_fDragScale
        // and m_fDragScale2, and m_bSecondMeasure with m_bPixelTravel.
        const char* m_pName;
        int m_nRecord;
        float m_fFirstDivisor;
        float m_fSecondDivisor;
        bool m_bSecondMeasure;
        float m_fInner;
        float m_fOuter;
        float m_fArcStart;
        float m_fArcEnd;
        bool m_bFirstSwitch;
        bool m_bUpright;
    };
    // The arcs are in radians: radius spans 0.1 pi to either side of zero, roll 0.35 pi, and sink
    // runs from 0.35 pi to 0.65 pi, so it is centred on a quarter turn. The sink's divisor is
    // negative because a larger sink moves the disc down, against +Z.
    const SCase aCases[] = {
        {"Radius", S::SHAPE_RADIUS, 1.0f, 1.0f, false, 1.6f, 1.9f, -0.31415927f, 0.31415927f, true, true},
        {"Roll", S::SHAPE_ROLL, 1.0f, -500.0f, true, 1.0f, 1.5f, -1.0995574f, 1.0995574f, false, true},
        {"Sink", S::SHAPE_SINK, -5.0f, 1.0f, false, 0.5f, 0.8f, 1.0995574f, 2.042035f, true, false},
    };
    // A roll of 0.5 turns the frame a quarter about Z, as it turns the disc; radius and roll then stand up
    // (a quarter about Y).
    const OrlMatrix3 matFlat = OrlMatrix3::Rotation(OrlVec3(0.0f, 0.0f, 1.0f), 90.0f);
    const OrlMatrix3 matUpright = matFlat * OrlMatrix3::Rotation(OrlVec3(0.0f, 1.0f, 0.0f), 90.0f);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const SCase& sCase = aCases[i];
        const SManipulatorHandle& sHandle = vHandles[2 + i];
        SCOPED_TRACE(sCase.m_pName);
        EXPECT_EQ(sHandle.m_strName, sCase.m_pName);
        EXPECT_EQ(sHandle.m_eShape, 4);
        EXPECT_EQ(sHandle.m_pNode, m_pStart);
        EXPECT_EQ(sHandle.m_pGenerator, nullptr);
        EXPECT_EQ(sHandle.m_nRecordIndex, sCase.m_nRecord);
        EXPECT_EQ(sHandle.m_fDragScale, sCase.m_fFirstDivisor);
        EXPECT_EQ(sHandle.m_fDragScale2, sCase.m_fSecondDivisor);
        EXPECT_EQ(sHandle.m_bPixelTravel, sCase.m_bSecondMeasure);
        EXPECT_FLOAT_EQ(sHandle.m_fInnerRadius, sCase.m_fInner);
        EXPECT_FLOAT_EQ(sHandle.m_fOuterRadius, sCase.m_fOuter);
        EXPECT_EQ(sHandle.m_nSegments, 24);
        EXPECT_NEAR(sHandle.m_fArcStart, sCase.m_fArcStart, 1e-6f);
        EXPECT_NEAR(sHandle.m_fArcEnd, sCase.m_fArcEnd, 1e-6f);
        EXPECT_EQ(sHandle.m_bFirstSwitch, sCase.m_bFirstSwitch);
        EXPECT_FALSE(sHandle.m_bDimmed);
        EXPECT_FLOAT_EQ(sHandle.m_fLastNumber, 0.015f);
        EXPECT_FLOAT_EQ(sHandle.m_fSize, 1.0f);
        // The handles sit at the start position lowered by the sink: z = 3 - 2 = 1.
        EXPECT_VEC3_NEAR(sHandle.m_vPosition, OrlVec3(1.0f, 2.0f, 1.0f), 0.0f);
        EXPECT_MAT3_NEAR(sHandle.m_mOrientation, sCase.m_bUpright ? matUpright : matFlat, 1e-6f);
    }
}

// The node trusts neither its remembered start nor the list's length. It distinguishes a list that
// ends among its handles, which is reported, from a start outside the list, which is ignored
// without a message.
TEST_F(StartNodeFixture, ManipulatorHandlesOutsideTheListAreReported)
{
    dvtest::SysApp().Clear();
    // With start 1 and two entries, the first handle fits at index 1, while the next would fall on
    // index 2, past the end. The one that fits is still updated, and the warning ends with the
    // list size, 2.
    m_pStart->m_nManipulatorHandleStart = 1;
    std::vector<SManipulatorHandle> vShort(2);
    m_pStart->UpdateManipulatorHandles(vShort, nullptr);
    EXPECT_EQ(vShort[1].m_strName, "Radius");
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning>[INTERNAL WARNING]Node manipulator out of bounds ["));
    EXPECT_TRUE(dvtest::SysApp().Contains(", 2]."));

    dvtest::SysApp().Clear();
    // Start 4 lies beyond the list and -1 is below it. Neither may write or log, and the messages
    // are cleared before so that the earlier warning does not count.
    m_pStart->m_nManipulatorHandleStart = 4;
    m_pStart->UpdateManipulatorHandles(vShort, nullptr);
    m_pStart->m_nManipulatorHandleStart = -1;
    m_pStart->UpdateManipulatorHandles(vShort, nullptr);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    EXPECT_EQ(vShort[0].m_eShape, 0);
}

// --- Persistence ---

std::string SaveToText(CStartNode& cNode)
{
    // Save writes into the element at the cursor and does not create one, so a Model root with a
    // Node child is prepared first. The helper returns a string, so it can use EXPECT checks but
    // not ASSERT, which needs a function returning void.
    OrlMasterXMLInterface cXml;
    cXml.NewData("Model", "");
    cXml.AddAndMoveToChildNode("Node");
    cNode.Save(&cXml);
    // The cursor stays on the node's element.
    EXPECT_EQ(cXml.GetNodeName(), "Node");
    return cXml.SaveDataToString();
}

void LoadFromText(CStartNode& cNode, const std::string& strText)
{
    OrlMasterXMLInterface cXml;
    // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on
    // with a node that was not loaded and its own expectations fail as well.
    ASSERT_TRUE(cXml.LoadDataFromString(strText));
    ASSERT_TRUE(cXml.MoveToChildNode("Node"));
    cNode.Load(&cXml);
    EXPECT_EQ(cXml.GetNodeName(), "Node");
}

// Reads the saved text with pugixml and not with the framework's own reader, so an error that Save
// and Load share cannot cancel itself out. It also fixes the element names and the spelling of
// Booleans as true and false, on which stored files depend.
TEST_F(StartNodeFixture, SavedElementReadsBackWithAnIndependentParser)
{
    SetValue(S::SHAPE_RADIUS, 12.5f);
    SetValue(S::LOD_ENABLED, true);
    SetValue(S::LOD_NEAR, 150.0f);
    SetValue(S::FILE_EMBED_GEOMETRY, false);
    // Needed before saving: m_fRadius holds the computed radius, so without this call the new
    // value of 12.5 would not have reached it.
    m_pStart->ComputeFrame();
    m_pStart->m_mapTreeInfo = {{"Species", "Oak"}, {"Author", "R & D <team>"}};

    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(SaveToText(*m_pStart).c_str()));
    const pugi::xml_node cNode = cDocument.child("Model").child("Node");
    ASSERT_TRUE(cNode);
    EXPECT_FLOAT_EQ(cNode.child("m_fRadius").text().as_float(), 12.5f);
    EXPECT_STREQ(cNode.child("LOD_enabled").text().as_string(), "true");
    EXPECT_FLOAT_EQ(cNode.child("LOD_near").text().as_float(), 150.0f);
    EXPECT_FLOAT_EQ(cNode.child("LOD_far").text().as_float(), 300.0f);
    EXPECT_FLOAT_EQ(cNode.child("LOD_BB_start").text().as_float(), 400.0f);
    EXPECT_FLOAT_EQ(cNode.child("LOD_BB_end").text().as_float(), 500.0f);
    EXPECT_STREQ(cNode.child("GeometryEmbedded").text().as_string(), "false");
    std::vector<std::pair<std::string, std::string>> vItems;
    for (const pugi::xml_node& cItem : cNode.child("TreeInfo").children())
    {
        EXPECT_STREQ(cItem.name(), "Item");
        vItems.emplace_back(cItem.attribute("Key").as_string(), cItem.attribute("Value").as_string());
    }
    // The entries come back sorted by key, Author before Species, because they are kept in a map;
    // the order of insertion is not preserved. The ampersand and angle brackets show that values
    // are escaped when written.
    const std::vector<std::pair<std::string, std::string>> vExpected = {{"Author", "R & D <team>"},
                                                                        {"Species", "Oak"}};
    EXPECT_EQ(vItems, vExpected);
}

// The loading nodes start with an entry of their own, which must vanish: Load replaces the tree
// information and does not merge it. That holds for an empty saved map as well, where keeping the
// old entry would be the easiest mistake.
TEST_F(StartNodeFixture, SaveLoadRoundTrip)
{
    SetValue(S::SHAPE_RADIUS, 7.0f);
    m_pStart->ComputeFrame();
    m_pStart->m_mapTreeInfo = {{"Species", "Oak"}, {"Height", "12 m"}};
    const std::string strText = SaveToText(*m_pStart);

    CStartNode cLoaded;
    cLoaded.m_mapTreeInfo = {{"Stale", "entry"}};
    LoadFromText(cLoaded, strText);
    // Read without a ComputeFrame call, so the value comes from the file and not from the record's
    // default of 10.
    EXPECT_FLOAT_EQ(cLoaded.GetRadius(), 7.0f);
    EXPECT_EQ(cLoaded.m_mapTreeInfo, m_pStart->m_mapTreeInfo);
    // An empty map saves an empty element and loads empty.
    CStartNode cEmpty;
    CStartNode cAgain;
    cAgain.m_mapTreeInfo = {{"Stale", "entry"}};
    LoadFromText(cAgain, SaveToText(cEmpty));
    EXPECT_TRUE(cAgain.m_mapTreeInfo.empty());
}

// An edit adds to the record's value: 10 + 2 = 12. The edit has to be in m_vEdits before the
// offset property is given its index, since 0 refers to the entry just added.
TEST_F(StartNodeFixture, NodeEditsOfTheSettingsComeBackWithTheNodesElement)
{
    SEdit sEdit;
    sEdit.m_cOffset = 2.0f;
    m_pStart->m_vEdits.push_back(sEdit);
    m_pStart->m_pOffsetProperties[S::SHAPE_RADIUS].SetNodeEditIndex(0);
    m_pStart->ComputeFrame();
    EXPECT_FLOAT_EQ(m_pStart->GetRadius(), 12.0f);

    CStartNode cLoaded;
    LoadFromText(cLoaded, SaveToText(*m_pStart));
    EXPECT_FLOAT_EQ(cLoaded.GetRadius(), 12.0f);
    // The first check could pass from the saved radius alone. Computing again builds the radius
    // from the record and the edit, so a lost edit would bring it back to 10.
    cLoaded.ComputeFrame();
    EXPECT_FLOAT_EQ(cLoaded.GetRadius(), 12.0f);
}

// Load has to accept elements that are incomplete or contain unknown parts. Without an m_fRadius
// element the radius is 0, not the record's default of 10.
TEST(StartNodePersistence, LoadToleratesMissingAndDamagedTreeInformation)
{
    struct SCase
    {
        const char* m_pWhat;
        const char* m_pNode;
        float m_fRadius;
        std::map<std::string, std::string> m_mapInfo;
    };
    // An item counts only with a non-empty key and a value, so the entries with an empty key,
    // without a value and without a key are dropped, as are elements with another name and loose
    // text. Reading goes on after them, which the last valid item, C, proves.
    const SCase aCases[] = {
        {"nothing", "<Node/>", 0.0f, {}},
        {"radius only", "<Node><m_fRadius>3.5</m_fRadius></Node>", 3.5f, {}},
        {"repeated key keeps the last",
         "<Node><TreeInfo><Item Key='A' Value='1'/><Item Key='A' Value='2'/></TreeInfo></Node>",
         0.0f,
         {{"A", "2"}}},
        {"foreign elements and empty texts",
         "<Node><TreeInfo><Other Key='X' Value='1'/><Item Key='' Value='2'/><Item Key='B'/>"
         "<Item Value='3'/>text<Item Key='C' Value='4'/></TreeInfo></Node>",
         0.0f,
         {{"C", "4"}}},
        {"empty tree information", "<Node><TreeInfo/></Node>", 0.0f, {}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pWhat);
        CStartNode cNode;
        // Present in each round, so the rows whose element has no TreeInfo also show that old
        // entries are cleared in that case.
        cNode.m_mapTreeInfo = {{"Stale", "entry"}};
        LoadFromText(cNode, std::string("<Model>") + sCase.m_pNode + "</Model>");
        EXPECT_EQ(cNode.GetRadius(), sCase.m_fRadius);
        EXPECT_EQ(cNode.m_mapTreeInfo, sCase.m_mapInfo);
    }
}

// --- Switches ---

TEST_F(StartNodeFixture, SwitchesNeedTheGeneratorsProperty)
{
    EXPECT_EQ(m_pStart->GetUserData(), "");

    // A start node without a generator has no property to switch.
    CStartNode cLoose;
    // The result tells whether there was a property to switch. Without a generator the calls must
    // return false, the user data is empty, and UpdateDegradation has to return without doing
    // harm.
    EXPECT_FALSE(cLoose.ToggleInteractiveDegradation());
    EXPECT_FALSE(cLoose.SetInteractiveDegradation(true));
    EXPECT_FALSE(cLoose.ToggleLowDetailNavigation());
    EXPECT_FALSE(cLoose.SetLowDetailNavigation(true));
    EXPECT_FALSE(cLoose.ToggleLodEnabled());
    EXPECT_FALSE(cLoose.SetLodStyle(CTreeModel::LOD_STYLE_DISTANCES));
    EXPECT_EQ(cLoose.GetUserData(), "");
    cLoose.UpdateDegradation(true);
}

TEST_F(StartNodeFixture, SwitchesFlipOrSetTheirOwnProperty)
{
    const CNode::PropertyList& vDerived = Derived();
    struct SCase
    {
        const char* m_pWhat;
        std::function<bool()> m_fnSwitch;
        unsigned int m_uiRecord;
        bool m_bExpected;
    };
    // The rows depend on their order, since they share one model: degradation goes from off to on
    // and back to off before it is set. Moving or removing a toggle row changes what the next row
    // for the same record has to expect.
    const SCase aCases[] = {
        {"toggle degradation", [&] { return m_pStart->ToggleInteractiveDegradation(); },
         S::DEGRADATION_ENABLED, true},
        {"toggle degradation back", [&] { return m_pStart->ToggleInteractiveDegradation(); },
         S::DEGRADATION_ENABLED, false},
        {"set degradation", [&] { return m_pStart->SetInteractiveDegradation(true); }, S::DEGRADATION_ENABLED,
         true},
        {"toggle navigation", [&] { return m_pStart->ToggleLowDetailNavigation(); },
         S::DEGRADATION_LOW_DETAIL_NAVIGATION, true},
        {"set navigation", [&] { return m_pStart->SetLowDetailNavigation(false); },
         S::DEGRADATION_LOW_DETAIL_NAVIGATION, false},
        {"toggle dynamic lod", [&] { return m_pStart->ToggleLodEnabled(); }, S::DYNAMIC_LOD_ENABLED, true},
    };
    for (const SCase& sCase : aCases)
    {
        // True means that the property was found, not that it is now on: toggling degradation back
        // returns true while the property ends up false.
        EXPECT_TRUE(sCase.m_fnSwitch()) << sCase.m_pWhat;
        EXPECT_EQ(static_cast<bool>(*vDerived[sCase.m_uiRecord]), sCase.m_bExpected) << sCase.m_pWhat;
    }
    // ToggleLodEnabled acts on DYNAMIC_LOD_ENABLED. The similarly named LOD_ENABLED must keep its
    // value.
    EXPECT_FALSE(static_cast<bool>(*vDerived[S::LOD_ENABLED]));

    EXPECT_TRUE(m_pStart->SetLodStyle(CTreeModel::LOD_STYLE_SCREEN_AREA));
    EXPECT_EQ(vDerived[S::LOD_PREVIEW_STYLE]->GetAsInt(), 1);

    vDerived[S::SDK_USER_DATA]->SetAsString("engine tag 7");
    EXPECT_EQ(m_pStart->GetUserData(), "engine tag 7");
}

// UpdateDegradation copies the two switches to the model and leaves the level limit, set to 3
// here, alone. Its argument decides whether a new compute is requested as well.
TEST_F(StartNodeFixture, DegradationSettingsGoToTheModel)
{
    SetValue(S::DEGRADATION_ENABLED, true);
    SetValue(S::DEGRADATION_LOW_DETAIL_NAVIGATION, false);
    m_cModel.m_sDegradation.m_nLevelLimit = 3;
    // Cleared after the values are set, so a request caused by SetValue is not mistaken for one
    // made by UpdateDegradation(false).
    m_cModel.ClearNeedsCompute();
    m_pStart->UpdateDegradation(false);
    EXPECT_TRUE(m_cModel.m_sDegradation.m_bEnabled);
    EXPECT_FALSE(m_cModel.m_sDegradation.m_bLowDetailNavigation);
    EXPECT_EQ(m_cModel.m_sDegradation.m_nLevelLimit, 3);
    EXPECT_FALSE(m_cModel.IsComputeNeeded());
    m_pStart->UpdateDegradation(true);
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
}

TEST_F(StartNodeFixture, BillboardsNeedLevelsOfDetail)
{
    struct SCase
    {
        bool m_bLod;
        bool m_bMake;
        bool m_bHorizontal;
        int m_nAtlas;
        bool m_bResult;
    };
    // The result is LOD and make billboards together. The horizontal flag and the atlas index are
    // written in all rows, also where the result is false. The atlas value is the index of the
    // choice, so 10 stands for the last name in the list, not for a size in pixels.
    const SCase aCases[] = {{false, true, true, 4, false},
                            {true, false, false, 0, false},
                            {true, true, false, 10, true},
                            {false, false, true, 2, false}};
    for (const SCase& sCase : aCases)
    {
        SetValue(S::LOD_ENABLED, sCase.m_bLod);
        SetValue(S::COMPILE_MAKE_BILLBOARDS, sCase.m_bMake);
        SetValue(S::COMPILE_HORIZONTAL_BILLBOARD, sCase.m_bHorizontal);
        SetValue(S::COMPILE_BILLBOARD_ATLAS_SIZE, sCase.m_nAtlas);
        // Starts as the opposite of the expected value, so an output that was not written fails in
        // each row.
        bool bHorizontal = !sCase.m_bHorizontal;
        int nAtlas = -1;
        EXPECT_EQ(m_pStart->MakeBillboards(bHorizontal, nAtlas), sCase.m_bResult);
        EXPECT_EQ(bHorizontal, sCase.m_bHorizontal);
        EXPECT_EQ(nAtlas, sCase.m_nAtlas);
    }
}

TEST_F(StartNodeFixture, LightmapResolutionAndDisplayScale)
{
    // The valid indices 0 to 8 double from 16: index 3 gives 16 * 8 = 128 and index 8 gives 4096.
    // Anything outside, including -1, falls back to 128, the resolution of the default index.
    const int aResolutions[][2] = {{0, 16},   {1, 32},  {3, 128},   {5, 512},
                                   {8, 4096}, {9, 128}, {100, 128}, {-1, 128}};
    for (const auto& aCase : aResolutions)
    {
        SetValue(S::LIGHTMAP_TARGET_RESOLUTION, aCase[0]);
        EXPECT_EQ(m_pStart->GetLightmapResolution(), aCase[1]) << aCase[0];
    }
    // The scale is 1 shifted left by the index, so 3 gives 8. Unlike the resolution there is no
    // fallback: 33 gives 2, the same as index 1, which fits a shift that uses the low five bits of
    // the index.
    const int aScales[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {33, 2}};
    for (const auto& aCase : aScales)
    {
        SetValue(S::LIGHTMAP_DISPLAY_MULTIPLIER, aCase[0]);
        EXPECT_EQ(m_pStart->GetLightmapDisplayScale(), aCase[1]) << aCase[0];
    }
}

// The wizard works on the property list it is given and switches the leaf collision property off
// there. The last call passes an empty list, which has to be accepted without indexing it.
TEST_F(StartNodeFixture, GrowthWizardSwitchesLeafCollisionOff)
{
    const CNode::PropertyList& vDerived = Derived();
    vDerived[S::LEAF_ENABLED]->SetAsBool(true);
    m_pStart->GrowthWizard(vDerived, true, 3);
    EXPECT_FALSE(static_cast<bool>(*vDerived[S::LEAF_ENABLED]));
    m_pStart->GrowthWizard(CNode::PropertyList(), true, 3);
}

// Scales lengths by the factor but leaves the radius record at 8. The size scalar multiplies the
// radius when the disc is computed, while the sink is not multiplied by it, so the sink needs its
// own scaling and a scaled radius record would count the factor twice.
TEST_F(StartNodeFixture, GlobalScaleScalesSizeSinkAndDistancesButNotTheRadius)
{
    const CNode::PropertyList& vDerived = Derived();
    CSplineProperty* pSize = m_pTree->m_pSizeScalar;
    ASSERT_NE(pSize, nullptr);
    pSize->m_fValue = 1.5f;
    vDerived[S::SHAPE_SINK]->SetAsDouble(0.25);
    vDerived[S::SHAPE_RADIUS]->SetAsDouble(8.0);

    m_pStart->GlobalScale(2.0f, "scale");

    EXPECT_FLOAT_EQ(pSize->m_fValue, 3.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(*vDerived[S::SHAPE_SINK]), 0.5f);
    // The four distances were never set here, so they start from the record defaults 100, 300, 400
    // and 500 and double.
    EXPECT_FLOAT_EQ(static_cast<float>(*vDerived[S::LOD_NEAR]), 200.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(*vDerived[S::LOD_FAR]), 600.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(*vDerived[S::LOD_BILLBOARD_START]), 800.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(*vDerived[S::LOD_BILLBOARD_END]), 1000.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(*vDerived[S::SHAPE_RADIUS]), 8.0f);
    EXPECT_FLOAT_EQ(m_pStart->GetAverageSize(m_pTree, vDerived), 8.0f);
}

// --- Small answers ---

TEST_F(StartNodeFixture, VertexColourAndChildOrientationFollowTheRecords)
{
    // Green is left at its default of 0. With the compute switch off, the answer is black even
    // though red and blue still hold their values, which matches the colour of the disc.
    SetValue(S::VERTEX_COLOR_RED, 0.25f);
    SetValue(S::VERTEX_COLOR_BLUE, 1.0f);
    SetValue(S::VERTEX_COLORS, true);
    EXPECT_VEC3_NEAR(m_pStart->GetVertexColorFromPosition(0.5f, 1, true, OrlVec3()),
                     OrlVec3(0.25f, 0.0f, 1.0f), 0.0f);
    SetValue(S::VERTEX_COLORS, false);
    EXPECT_VEC3_NEAR(m_pStart->GetVertexColorFromPosition(0.5f, 1, true, OrlVec3()),
                     OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);

    EXPECT_FALSE(m_pStart->UnifyChildOrientations());
    SetValue(S::SHAPE_UNIFY_CHILD_ORIENTATIONS, true);
    EXPECT_TRUE(m_pStart->UnifyChildOrientations());
}

// Answers that do not depend on a generator or a model. Other code branches on them, for instance
// when deciding whether children may be added, so a change here alters how the whole tree treats
// its root.
TEST(StartNodeAnswers, KindAnswers)
{
    CStartNode cNode;
    EXPECT_TRUE(cNode.IsZoneNode());
    EXPECT_TRUE(cNode.IsSubDivCage());
    EXPECT_TRUE(cNode.CanHaveChildren());
    EXPECT_TRUE(cNode.CanOriginateHandDrawnObjects());
    EXPECT_TRUE(cNode.IsValid(true));
    EXPECT_FALSE(cNode.AffectsSeason());
    EXPECT_FALSE(cNode.AreChildrenHiddenWithParent());
    EXPECT_FALSE(cNode.CanContributeToCollections());
    EXPECT_FALSE(cNode.IsSeedPropertyVisible(0, CNode::PropertyList()));
    EXPECT_EQ(cNode.ArtDirectorSupport(), 0);
    EXPECT_FLOAT_EQ(cNode.GetSizeHint(), 0.5f);
    EXPECT_FLOAT_EQ(cNode.GetSize(), 0.001f);
    EXPECT_EQ(cNode.SizeOf(), sizeof(CStartNode));
    // Index 0 is the one valid random source, in line with the single seed name; 1 and -1 lie just
    // outside and give null, so callers have to check the result.
    EXPECT_NE(cNode.GetRandom(0), nullptr);
    EXPECT_EQ(cNode.GetRandom(1), nullptr);
    EXPECT_EQ(cNode.GetRandom(-1), nullptr);
    EXPECT_EQ(cNode.GetReturnCageNode(), nullptr);
    EXPECT_EQ(cNode.GetNumCageQuads(), 0);
    // Starts at 4 so that the reset to 0 is visible: the start node supplies no wind data, and the
    // block it returns is filled with zeros.
    int nCount = 4;
    const SBranchWindData sWind = cNode.GetBranchWindData(0.5f, 0, 1, nCount, true);
    EXPECT_EQ(nCount, 0);
    for (float fValue : sWind.m_afData)
    {
        EXPECT_EQ(fValue, 0.0f);
    }
    // A null generator and an empty list are accepted together and give 0.
    EXPECT_EQ(cNode.GetAverageSize(nullptr, CNode::PropertyList()), 0.0f);
}

// A cage kind for the maker hook: it counts the frames it computed and records its generator.
class CCountingCage : public dvtest::CTestNode
{
public:
    // Counts and computes nothing, so the test can tell that the start node passes its own
    // ComputeFrame on, and how often.
    void ComputeFrame() override { ++m_nFrames; }
    int GetNumCageQuads() const override { return 42; }
    int m_nFrames = 0;
    // Static because the maker runs before the test can reach any cage, and its lambda captures
    // nothing. The values stay after the test ends; -1 is the state before the maker has run.
    static int m_nLevelRecord;
    static int m_nRelaxRecord;
};
int CCountingCage::m_nLevelRecord = -1;
int CCountingCage::m_nRelaxRecord = -1;

// The maker is asked once, while the start node is constructed, and hands over a unique_ptr, so
// the new cage belongs to the node. From then on the node passes its generator and its frame
// computation to the cage and takes the quad count from it.
TEST_F(StartNodeFixture, ReturnCageIsMadeOwnedAndFedByTheStartNode)
{
    // An optional lets the scope end in the middle of the test: emplace installs the maker and
    // reset removes it at a chosen moment.
    std::optional<CModelServicesScope> oMaker;
    oMaker.emplace(dvtest::ServicesWith(&SModelServices::m_pReturnCageMaker,
                                        [](int nLevel, int nRelax) -> std::unique_ptr<CNode>
                                        {
                                            CCountingCage::m_nLevelRecord = nLevel;
                                            CCountingCage::m_nRelaxRecord = nRelax;
                                            return std::make_unique<CCountingCage>();
                                        }));
    {
        CStartNode cNode;
        // Removed right after the node was built, so the remaining checks prove that the node
        // keeps its cage and does not need the maker again.
        oMaker.reset();
        EXPECT_EQ(CCountingCage::m_nLevelRecord, static_cast<int>(S::SUBD_LEVEL));
        EXPECT_EQ(CCountingCage::m_nRelaxRecord, static_cast<int>(S::SUBD_RELAX));
        auto* pCage = dynamic_cast<CCountingCage*>(cNode.GetReturnCageNode());
        ASSERT_NE(pCage, nullptr);
        cNode.SetGenerator(m_pTree);
        EXPECT_EQ(pCage->GetGenerator(), m_pTree);
        cNode.ComputeFrame();
        EXPECT_EQ(pCage->m_nFrames, 1);
        // The number comes from the cage; a start node without one answers 0.
        EXPECT_EQ(cNode.GetNumCageQuads(), 42);
    }
    // Built when no maker is installed, so it has no cage. Code that uses GetReturnCageNode has to
    // allow for null.
    CStartNode cWithout;
    EXPECT_EQ(cWithout.GetReturnCageNode(), nullptr);
}
} // namespace
