/*
 * Checks the rules that a spine generator applies to its property list, and the buttons of a
 * single spine node. A test writes records in the generator's derived list, hands that list to the
 * template node, and reads back the answer or the changed records. The values live in the
 * generator's properties, so a change made by one call is seen by the next. Messages, redraws and
 * undo calls go to a shared test application, which is cleared before they are counted.
 */
#include "generators/spine/CSpineNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;

// The accessors reach the generator's own property objects and copy nothing, so what a test writes
// through them is what the template reads.
class SpineRules : public SpineFixture
{
protected:
    const CNode::PropertyList& List() const { return m_cGenerator.GetDerivedProperties(); }
    // The record number is the index into the list, so it must be one that the derived list
    // contains.
    OrlProperty& Property(int nRecord) const { return *List()[static_cast<std::size_t>(nRecord)]; }
    // The cast to a reference throws std::bad_cast for a record that is no spline property, so a
    // wrong record number fails at once and not later through a null pointer.
    CSplineProperty& Curve(int nRecord) const { return dynamic_cast<CSplineProperty&>(Property(nRecord)); }
};

// Asked without a list, the template ends the branch filter with the segment records. With both
// geometry switches off that ending is gone, though the segment entries further forward in the
// branch filter remain.
TEST_F(SpineRules, TheBranchAndFrondTabsAddSegmentsOnlyWhenTheirGeometryIsOn)
{
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups;
    m_cTemplate.GetFilterGroups(vGroups, nullptr);
    // The groups are read by index below, 2 for Branch and 3 for Frond, so a wrong number of them
    // has to stop the test.
    ASSERT_EQ(8u, vGroups.size());
    std::vector<std::string> vLabels;
    for (const auto& sGroup : vGroups)
    {
        vLabels.push_back(sGroup.m_strLabel);
    }
    EXPECT_EQ(
        (std::vector<std::string>{"Gen", "Spine", "Branch", "Frond", "Cap", "Material", "Animation", "LOD"}),
        vLabels);
    const std::string strTail = "|Segments:Radial|Segments:Length|Segments:Optimization";
    // Compares the end of the filter alone. The filter must be at least as long as strTail, or the
    // unsigned subtraction wraps round and substr throws.
    EXPECT_EQ(strTail, vGroups[2].m_strFilter.substr(vGroups[2].m_strFilter.size() - strTail.size()));

    Property(CSpineNode::REC_GEOMETRY_BRANCH).SetAsBool(false);
    Property(CSpineNode::REC_GEOMETRY_FROND).SetAsBool(false);
    // The copy holds pointers to the same properties, so it carries the two switches just turned
    // off.
    const std::vector<OrlProperty*> vList = List();
    // The vector still holds the groups of the first call, which this one has to replace for index
    // 2 to show the new filter.
    m_cTemplate.GetFilterGroups(vGroups, &vList);
    EXPECT_EQ("Geometry Types:Branch|(Branch:)(?!Cap)|Segments:Radial|Segments:Optimization|Segments:Weld|"
              "Materials:Branch|Texture Coordinates:",
              vGroups[2].m_strFilter);
    EXPECT_EQ("Geometry Types:Frond|Geometry Types:Leaf|Frond:|Materials:Frond", vGroups[3].m_strFilter);
}

// The leaf switch has an effect only together with fronds: branch and leaf give the plain branch
// icon, and leaf alone gives the spine icon. DoesGeneratorRepresentLeaves needs the same pair of
// switches.
TEST_F(SpineRules, TheIconFollowsTheGeometrySwitches)
{
    struct SCase
    {
        bool m_bBranch;
        bool m_bFrond;
        bool m_bLeaf;
        const char* m_szFile;
    };
    const SCase asCases[] = {
        {true, false, true, "generator_branch.tga"},
        {true, true, true, "generator_branch-frond-leaf.tga"},
        {true, true, false, "generator_branch-frond.tga"},
        {false, true, true, "generator_frond_leaf.tga"},
        {false, true, false, "generator_frond.tga"},
        {false, false, true, "generator_spine.tga"},
    };
    for (const SCase& sCase : asCases)
    {
        // Each pass writes all three switches, as the properties keep the values of the case
        // before.
        Property(CSpineNode::REC_GEOMETRY_BRANCH).SetAsBool(sCase.m_bBranch);
        Property(CSpineNode::REC_GEOMETRY_FROND).SetAsBool(sCase.m_bFrond);
        Property(CSpineNode::REC_GEOMETRY_LEAF_STYLE_FRONDS).SetAsBool(sCase.m_bLeaf);
        EXPECT_STREQ(sCase.m_szFile, CSpineNode::GetGeneratorIconFile(List()));
        EXPECT_EQ(sCase.m_bFrond && sCase.m_bLeaf, m_cTemplate.DoesGeneratorRepresentLeaves(List()));
    }
}

// With branches off and fronds on, seed 1 is the one hidden among seeds 0 to 3. Seed 4 is past the
// known ones: it is reported once and still counts as visible.
TEST_F(SpineRules, SeedsShowWithTheirGeometryAndUnknownSeedsAreReported)
{
    Property(CSpineNode::REC_GEOMETRY_BRANCH).SetAsBool(false);
    Property(CSpineNode::REC_GEOMETRY_FROND).SetAsBool(true);
    EXPECT_TRUE(m_cTemplate.IsSeedPropertyVisible(0, List()));
    EXPECT_FALSE(m_cTemplate.IsSeedPropertyVisible(1, List()));
    EXPECT_TRUE(m_cTemplate.IsSeedPropertyVisible(2, List()));
    EXPECT_TRUE(m_cTemplate.IsSeedPropertyVisible(3, List()));
    dvtest::SysApp().Clear();
    EXPECT_TRUE(m_cTemplate.IsSeedPropertyVisible(4, List()));
    ASSERT_EQ(1u, dvtest::SysApp().Messages().size());
    // The text is searched for and not compared, as the logged line may hold more, such as a level
    // tag in front or a line break at the end.
    EXPECT_NE(std::string::npos, dvtest::SysApp().Messages()[0].find(
                                     "Generator queried visibility status of an invalid seed (4)"));
}

// A whole count has the integer flag and a minimum of 1, a real one has no flag and a minimum of
// 0. Style 1 makes the radial, cap and frond shape counts whole, style 2 the length count, style 3
// all of them and style 0 none.
TEST_F(SpineRules, TheSegmentStyleDecidesWhichCountsAreWhole)
{
    struct SCase
    {
        int m_nStyle;
        bool m_bLengthWhole;
        bool m_bRadialWhole;
    };
    for (const SCase& sCase :
         {SCase{0, false, false}, SCase{1, false, true}, SCase{2, true, false}, SCase{3, true, true}})
    {
        Property(CSpineNode::REC_SEGMENTS_STYLE).SetAsInt(sCase.m_nStyle);
        // The flags and limits are read after this call, which derives them from the style just
        // written.
        m_cTemplate.UpdateGeneratorGui(List());
        EXPECT_EQ(sCase.m_bLengthWhole, Curve(CSpineNode::REC_SEGMENTS_LENGTH).m_bInteger) << sCase.m_nStyle;
        EXPECT_FLOAT_EQ(sCase.m_bLengthWhole ? 1.0f : 0.0f,
                        Curve(CSpineNode::REC_SEGMENTS_LENGTH).m_fValueMin);
        for (const int nRecord : {CSpineNode::REC_SEGMENTS_RADIAL, CSpineNode::REC_SEGMENTS_CAP,
                                  CSpineNode::REC_SEGMENTS_FROND_SHAPE})
        {
            EXPECT_EQ(sCase.m_bRadialWhole, Curve(nRecord).m_bInteger) << sCase.m_nStyle << " " << nRecord;
            EXPECT_FLOAT_EQ(sCase.m_bRadialWhole ? 1.0f : 0.0f, Curve(nRecord).m_fValueMin);
            EXPECT_FLOAT_EQ(FLT_MAX, Curve(nRecord).m_fValueMax);
        }
    }
    // Style 1 comes before style 0 so that the flag is seen to go off and come on again. Unlike
    // the segment counts, the bone count keeps a minimum of 0 when it is whole, so no bones at all
    // is a valid entry.
    Property(CSpineNode::REC_PHYSICS_BONE_STYLE).SetAsInt(1);
    m_cTemplate.UpdateGeneratorGui(List());
    EXPECT_FALSE(Curve(CSpineNode::REC_PHYSICS_BONES).m_bInteger);
    Property(CSpineNode::REC_PHYSICS_BONE_STYLE).SetAsInt(0);
    m_cTemplate.UpdateGeneratorGui(List());
    EXPECT_TRUE(Curve(CSpineNode::REC_PHYSICS_BONES).m_bInteger);
    EXPECT_FLOAT_EQ(0.0f, Curve(CSpineNode::REC_PHYSICS_BONES).m_fValueMin);
}

// A request for group 3 sets the weight to 0 and leaves the group record at 1, while a request for
// group 0 is written to the record.
TEST_F(SpineRules, TheWindWizardSetsTheGroupOrSilencesTheWeight)
{
    Property(CSpineNode::REC_WIND_GROUP).SetAsInt(1);
    Curve(CSpineNode::REC_WIND_WEIGHT).m_fValue = 0.5f;
    m_cTemplate.HandleWindWizardLeafWindGroup(List(), 3, false);
    EXPECT_FLOAT_EQ(0.0f, Curve(CSpineNode::REC_WIND_WEIGHT).m_fValue);
    EXPECT_EQ(1, Property(CSpineNode::REC_WIND_GROUP).GetAsInt());
    m_cTemplate.HandleWindWizardLeafWindGroup(List(), 0, false);
    EXPECT_EQ(0, Property(CSpineNode::REC_WIND_GROUP).GetAsInt());

    m_cTemplate.SetBranchWindEnabledOnGenerator(List(), true);
    EXPECT_TRUE(m_cTemplate.BranchWindEnabledOnGenerator(List()));
}

TEST_F(SpineRules, TheLightmapResetRestoresValueAndCurves)
{
    // Set away from 1 so that the value checked below can only come from the reset.
    Curve(CSpineNode::REC_LIGHTMAP_WEIGHT).m_fValue = 3.0f;
    m_cTemplate.ResetGeneratorLightmapScalars(List());
    CSplineProperty& cWeight = Curve(CSpineNode::REC_LIGHTMAP_WEIGHT);
    EXPECT_FLOAT_EQ(1.0f, cWeight.m_fValue);
    // The splines are reached through pointers, so a missing one has to stop the test before it is
    // evaluated.
    ASSERT_NE(nullptr, cWeight.GetProfileSpline());
    EXPECT_FLOAT_EQ(0.5f, cWeight.GetProfileSpline()->Evaluate(1.0f));
    ASSERT_NE(nullptr, cWeight.GetParentSpline(0));
    EXPECT_FLOAT_EQ(1.0f, cWeight.GetParentSpline(0)->Evaluate(0.5f));
}

TEST_F(SpineRules, ButtonsAndTemplateSkipsAreTheirRecordsOnly)
{
    EXPECT_TRUE(m_cTemplate.IsGeneratorPropertyButton(&Property(CSpineNode::REC_WIND_EDIT_GLOBAL), List()));
    EXPECT_TRUE(m_cTemplate.IsGeneratorPropertyButton(&Property(CSpineNode::REC_HAND_DRAWN_TOGGLE), List()));
    EXPECT_FALSE(m_cTemplate.IsGeneratorPropertyButton(&Property(CSpineNode::REC_WIND_APPLY), List()));
    EXPECT_TRUE(m_cTemplate.SkipPropertyForTemplate(&Property(CSpineNode::REC_PHYSICS_CAP_OVERRIDE), List()));
    EXPECT_FALSE(m_cTemplate.SkipPropertyForTemplate(&Property(CSpineNode::REC_WIND_APPLY), List()));

    // Switched on first so that enabling hand drawing can be seen to switch it off.
    Property(CSpineNode::REC_SPINE_PERTURBANCE).SetAsBool(true);
    m_cTemplate.HandleGeneratorHandDrawEnable(List());
    EXPECT_FALSE(static_cast<bool>(Property(CSpineNode::REC_SPINE_PERTURBANCE)));

    // This node has had no properties added, and a null then counts as random. Once a node has its
    // properties a null no longer does, so the answer for null depends on that step.
    CSpineNode cLoose;
    EXPECT_TRUE(cLoose.IsPropertyRandom(nullptr));
    CSpineNode& cNode = AddSpine();
    cNode.AddPropertiesIfNecessary();
    EXPECT_TRUE(cNode.IsPropertyRandom(cNode.GetNodeEditProperty(CSpineNode::REC_FLARES_SEED)));
    EXPECT_TRUE(cNode.IsPropertyRandom(cNode.GetNodeEditProperty(CSpineNode::REC_SPINE_BREAK_SEED)));
    EXPECT_FALSE(cNode.IsPropertyRandom(cNode.GetNodeEditProperty(CSpineNode::REC_FLARES_NUMBER)));
    EXPECT_FALSE(cNode.IsPropertyRandom(nullptr));
}

// Follows both buttons from their recognition to their effects: blocked while loading or undoing,
// then the toggle makes the node hand drawn and the wind button makes one select-all call.
TEST_F(SpineRules, TheNodesButtonsConvertItOrSelectTheWindAndNeverResetItsEdits)
{
    CSpineNode cLoose;
    EXPECT_FALSE(cLoose.IsPropertyButton(nullptr));
    CSpineNode& cParent = AddSpine();
    CSpineNode& cNode = AddSpine(&cParent);
    // Has to come before the lookups below, which fetch the node's own edit properties.
    cNode.AddPropertiesIfNecessary();
    OrlProperty* pToggle = cNode.GetNodeEditProperty(CSpineNode::REC_HAND_DRAWN_TOGGLE);
    OrlProperty* pWind = cNode.GetNodeEditProperty(CSpineNode::REC_WIND_EDIT_GLOBAL);
    EXPECT_TRUE(cNode.IsPropertyButton(pToggle));
    EXPECT_TRUE(cNode.IsPropertyButton(pWind));
    EXPECT_FALSE(cNode.IsPropertyButton(cNode.GetNodeEditProperty(CSpineNode::REC_WIND_APPLY)));
    EXPECT_FALSE(cNode.IsPropertyButton(nullptr));
    // No compute runs in this test, so the main spine is put in by hand before the toggle is
    // pressed.
    cNode.m_apFrameSpines[CSpineNode::PART_MAIN] =
        std::make_unique<std::vector<CSpineVertex>>(spinetest::Straight(5));

    // Nothing happens while a document loads or an undo runs.
    for (const bool bLoading : {true, false})
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetLoading(bLoading);
        // The flags are opposite in each pass, so each is shown to block the buttons without the
        // other.
        dvtest::SysApp().SetUndoing(!bLoading);
        cNode.ButtonPressed(pToggle);
        cNode.ButtonPressed(pWind);
        EXPECT_FALSE(cNode.IsHandDrawn());
        EXPECT_EQ(0, dvtest::SysApp().SelectAllCalls());
    }
    // The last pass left loading off and undoing on, so just this flag has to be put back.
    dvtest::SysApp().SetUndoing(false);

    dvtest::SysApp().Clear();
    cNode.ButtonPressed(pToggle);
    ASSERT_TRUE(cNode.IsHandDrawn());
    // The conversion waits for the node's next compute to turn its roll back.
    EXPECT_TRUE(cNode.m_pHandDrawn->m_bWrapAround);
    // At least one redraw is required; the exact number is left open.
    EXPECT_LE(1, dvtest::SysApp().ActiveDisplayRedraws());
    ASSERT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws().back().m_bRefill);
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws().back().m_bImmediate);
    cNode.ButtonPressed(pWind);
    EXPECT_EQ(1, dvtest::SysApp().SelectAllCalls());
    // The base's reset of the node's edits never runs for these buttons.
    for (const auto& sCall : dvtest::SysApp().UndoCalls())
    {
        EXPECT_NE("node reset", sCall.m_strLabel);
    }
}

// Both passes use the same generator, so the values are spoiled again at the start of each one.
// The leaf switch changes the shape of the weight's profile and nothing else that is checked here.
TEST_F(SpineRules, TheWindWeightResetRestoresTheCurvesAndTakesTheLengthsParentCurve)
{
    for (const bool bLeafStyle : {false, true})
    {
        Property(CSpineNode::REC_GEOMETRY_LEAF_STYLE_FRONDS).SetAsBool(bLeafStyle);
        CSplineProperty& cWeight = Curve(CSpineNode::REC_WIND_WEIGHT);
        CSplineProperty& cRotation = Curve(CSpineNode::REC_WIND_ROTATION);
        CSplineProperty& cRipple = Curve(CSpineNode::REC_WIND_FRONDS_RIPPLE_SCALE);
        CSplineProperty& cLength = Curve(CSpineNode::REC_SPINE_LENGTH);
        cWeight.m_fValue = 3.0f;
        cWeight.m_fVariance = 0.5f;
        cRotation.m_fValue = 2.0f;
        cRotation.m_fVariance = 0.0f;
        cRipple.m_fValue = 4.0f;
        cRipple.m_fVariance = 0.3f;
        // Starts from the minimum preset, so that a maximum curve after the reset shows that an
        // existing profile is replaced as well.
        cRipple.AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
        cLength.AllocateParentSpline();
        // A curve that differs from a flat one, so that the weight's parent curve can be
        // recognised as taken from the length.
        cLength.GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY);

        m_cGenerator.ResetWindWeights();
        EXPECT_FLOAT_EQ(1.0f, cWeight.m_fValue);
        EXPECT_FLOAT_EQ(0.0f, cWeight.m_fVariance);
        ASSERT_NE(nullptr, cWeight.GetProfileSpline());
        OrlBezierSpline& cProfile = *cWeight.GetProfileSpline();
        EXPECT_NEAR(0.0f, cProfile.Evaluate(0.0f), 1e-4f) << bLeafStyle;
        EXPECT_NEAR(1.0f, cProfile.Evaluate(1.0f), 1e-4f) << bLeafStyle;
        // The custom curve starts flat and rises late; the preset rises evenly.
        if (bLeafStyle)
        {
            EXPECT_NEAR(0.5f, cProfile.Evaluate(0.5f), 1e-3f);
        }
        else
        {
            EXPECT_LT(cProfile.Evaluate(0.5f), 0.45f);
        }
        ASSERT_NE(nullptr, cWeight.GetParentSpline(0));
        EXPECT_NEAR(cLength.GetParentSpline(0)->Evaluate(0.25f), cWeight.GetParentSpline(0)->Evaluate(0.25f),
                    1e-5f);
        // The linear decay falls from 1 to 0, so at 0.25 it gives 1 - 0.25 = 0.75.
        EXPECT_NEAR(0.75f, cWeight.GetParentSpline(0)->Evaluate(0.25f), 1e-3f);

        // Rotation is reset the other way round from weight and ripple: value 0 and variance 1,
        // where those get value 1 and variance 0.
        EXPECT_FLOAT_EQ(0.0f, cRotation.m_fValue);
        EXPECT_FLOAT_EQ(1.0f, cRotation.m_fVariance);
        ASSERT_NE(nullptr, cRotation.GetParentSpline(0));
        EXPECT_TRUE(cRotation.GetParentSpline(0)->IsMaxCurve());
        EXPECT_FLOAT_EQ(1.0f, cRipple.m_fValue);
        EXPECT_FLOAT_EQ(0.0f, cRipple.m_fVariance);
        EXPECT_TRUE(cRipple.GetProfileSpline()->IsMaxCurve());
        EXPECT_TRUE(cRipple.GetParentSpline(0)->IsMaxCurve());
    }
}
} // namespace
