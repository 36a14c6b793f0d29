/*
 * Checks what the editor shows and changes for spine generators and their nodes: tabs, icons,
 * seeds, limits, buttons, resets, drag handles and helper drawings. The generator rules are tested
 * by writing records in the derived property list and passing that same list to m_cTemplate. The
 * handle and hint tests instead fill nodes with straight spines, so expected points and counts
 * follow from sample heights and percents. Messages, redraws and button effects are read back from
 * the shared dvtest::SysApp(), which has to be cleared before its entries are counted.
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

#include "model/node/SManipulatorHandle.h"
#include <cfloat>
#include <memory>
#include <string>
#include <vector>
namespace
{
using spinetest::SpineFixture;

class SpineRules : public SpineFixture
{
protected:
    const CNode::PropertyList& List() const { return m_cGenerator.GetDerivedProperties(); }
    // The record number is used directly as the position in the list, without a range check, so
    // the REC_ values and the order of the derived properties have to stay in step.
    OrlProperty& Property(int nRecord) const { return *List()[static_cast<std::size_t>(nRecord)]; }
    // Casting to a reference throws std::bad_cast if the record holds no spline property, so a
    // wrong record number ends the test instead of yielding a bad object.
    CSplineProperty& Curve(int nRecord) const { return dynamic_cast<CSplineProperty&>(Property(nRecord)); }
};

TEST_F(SpineRules, TheBranchAndFrondTabsAddSegmentsOnlyWhenTheirGeometryIsOn)
{
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups;
    // Without a property list there are no switches to consult, and the branch tab gets its
    // segment entries as if its geometry were on.
    m_cTemplate.GetFilterGroups(vGroups, nullptr);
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
    // Only the end of the filter is compared, since the conditional segment entries are appended
    // after the fixed ones.
    EXPECT_EQ(strTail, vGroups[2].m_strFilter.substr(vGroups[2].m_strFilter.size() - strTail.size()));

    Property(CSpineNode::REC_GEOMETRY_BRANCH).SetAsBool(false);
    Property(CSpineNode::REC_GEOMETRY_FROND).SetAsBool(false);
    // The copy holds pointers to the same properties, so the two switches just turned off are seen
    // through it.
    const std::vector<OrlProperty*> vList = List();
    // The vector still holds the first eight groups. The exact matches at 2 and 3 hold only if the
    // call replaces them rather than appending behind them.
    m_cTemplate.GetFilterGroups(vGroups, &vList);
    EXPECT_EQ("Geometry Types:Branch|(Branch:)(?!Cap)|Segments:Radial|Segments:Optimization|Segments:Weld|"
              "Materials:Branch|Texture Coordinates:",
              vGroups[2].m_strFilter);
    EXPECT_EQ("Geometry Types:Frond|Geometry Types:Leaf|Frond:|Materials:Frond", vGroups[3].m_strFilter);
}

// The leaf switch counts only together with the frond switch. Branch and leaf without frond still
// give the plain branch icon, and leaf alone gives the spine icon, the same one a generator with
// no geometry has. The file name comes from a static function of the list, so this test needs no
// GL context.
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
        Property(CSpineNode::REC_GEOMETRY_BRANCH).SetAsBool(sCase.m_bBranch);
        Property(CSpineNode::REC_GEOMETRY_FROND).SetAsBool(sCase.m_bFrond);
        Property(CSpineNode::REC_GEOMETRY_LEAF_STYLE_FRONDS).SetAsBool(sCase.m_bLeaf);
        EXPECT_STREQ(sCase.m_szFile, CSpineNode::GetGeneratorIconFile(List()));
        // Representing leaves follows the same pairing: a frond must be on for the leaf style to
        // matter, whatever the branch switch says.
        EXPECT_EQ(sCase.m_bFrond && sCase.m_bLeaf, m_cTemplate.DoesGeneratorRepresentLeaves(List()));
    }
}

TEST_F(SpineRules, SeedsShowWithTheirGeometryAndUnknownSeedsAreReported)
{
    Property(CSpineNode::REC_GEOMETRY_BRANCH).SetAsBool(false);
    Property(CSpineNode::REC_GEOMETRY_FROND).SetAsBool(true);
    // With branches off and fronds on, seed 1 is the one that disappears; seeds 0, 2 and 3 stay
    // visible.
    EXPECT_TRUE(m_cTemplate.IsSeedPropertyVisible(0, List()));
    EXPECT_FALSE(m_cTemplate.IsSeedPropertyVisible(1, List()));
    EXPECT_TRUE(m_cTemplate.IsSeedPropertyVisible(2, List()));
    EXPECT_TRUE(m_cTemplate.IsSeedPropertyVisible(3, List()));
    // Cleared here so that the single message counted below can only come from the query for seed
    // 4.
    dvtest::SysApp().Clear();
    // An unknown seed is reported but still answered with true, so it stays visible in the editor.
    EXPECT_TRUE(m_cTemplate.IsSeedPropertyVisible(4, List()));
    ASSERT_EQ(1u, dvtest::SysApp().Messages().size());
    EXPECT_NE(std::string::npos, dvtest::SysApp().Messages()[0].find(
                                     "Generator queried visibility status of an invalid seed (4)"));
}

// The four styles cover each pairing of whole and fractional counts. Style 2, for example, makes
// the length count whole and leaves the radial, cap and frond shape counts fractional.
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
        // The curves take their integer flag and limits from the style during this call, so it has
        // to follow the write of the record.
        m_cTemplate.UpdateGeneratorGui(List());
        EXPECT_EQ(sCase.m_bLengthWhole, Curve(CSpineNode::REC_SEGMENTS_LENGTH).m_bInteger) << sCase.m_nStyle;
        // A whole count may not fall below 1, while a fractional one may go down to 0.
        EXPECT_FLOAT_EQ(sCase.m_bLengthWhole ? 1.0f : 0.0f,
                        Curve(CSpineNode::REC_SEGMENTS_LENGTH).m_fValueMin);
        for (const int nRecord : {CSpineNode::REC_SEGMENTS_RADIAL, CSpineNode::REC_SEGMENTS_CAP,
                                  CSpineNode::REC_SEGMENTS_FROND_SHAPE})
        {
            EXPECT_EQ(sCase.m_bRadialWhole, Curve(nRecord).m_bInteger) << sCase.m_nStyle << " " << nRecord;
            EXPECT_FLOAT_EQ(sCase.m_bRadialWhole ? 1.0f : 0.0f, Curve(nRecord).m_fValueMin);
            // The upper limit is the same in all four styles; only the lower one moves with the
            // flag.
            EXPECT_FLOAT_EQ(FLT_MAX, Curve(nRecord).m_fValueMax);
        }
    }
    // Style 1 is tried before style 0, so the last check sees the flag switched back on after it
    // was off.
    Property(CSpineNode::REC_PHYSICS_BONE_STYLE).SetAsInt(1);
    m_cTemplate.UpdateGeneratorGui(List());
    EXPECT_FALSE(Curve(CSpineNode::REC_PHYSICS_BONES).m_bInteger);
    Property(CSpineNode::REC_PHYSICS_BONE_STYLE).SetAsInt(0);
    m_cTemplate.UpdateGeneratorGui(List());
    EXPECT_TRUE(Curve(CSpineNode::REC_PHYSICS_BONES).m_bInteger);
    // Unlike the segment counts, a whole bone count keeps 0 as its minimum, so a spine without
    // bones remains possible.
    EXPECT_FLOAT_EQ(0.0f, Curve(CSpineNode::REC_PHYSICS_BONES).m_fValueMin);
}

TEST_F(SpineRules, TheWindWizardSetsTheGroupOrSilencesTheWeight)
{
    Property(CSpineNode::REC_WIND_GROUP).SetAsInt(1);
    Curve(CSpineNode::REC_WIND_WEIGHT).m_fValue = 0.5f;
    // Group 3 is not taken over: the stored group stays 1 and the weight drops from 0.5 to 0
    // instead.
    m_cTemplate.HandleWindWizardLeafWindGroup(List(), 3, false);
    EXPECT_FLOAT_EQ(0.0f, Curve(CSpineNode::REC_WIND_WEIGHT).m_fValue);
    EXPECT_EQ(1, Property(CSpineNode::REC_WIND_GROUP).GetAsInt());
    // Group 0 is accepted and replaces the stored 1.
    m_cTemplate.HandleWindWizardLeafWindGroup(List(), 0, false);
    EXPECT_EQ(0, Property(CSpineNode::REC_WIND_GROUP).GetAsInt());

    m_cTemplate.SetBranchWindEnabledOnGenerator(List(), true);
    EXPECT_TRUE(m_cTemplate.BranchWindEnabledOnGenerator(List()));
}

TEST_F(SpineRules, TheLightmapResetRestoresValueAndCurves)
{
    // A value away from the default, so that the return to 1 is visible.
    Curve(CSpineNode::REC_LIGHTMAP_WEIGHT).m_fValue = 3.0f;
    m_cTemplate.ResetGeneratorLightmapScalars(List());
    CSplineProperty& cWeight = Curve(CSpineNode::REC_LIGHTMAP_WEIGHT);
    EXPECT_FLOAT_EQ(1.0f, cWeight.m_fValue);
    // The reset has to leave a profile and a parent curve in place. The profile ends at 0.5 and
    // the parent curve reads 1 at its middle.
    ASSERT_NE(nullptr, cWeight.GetProfileSpline());
    EXPECT_FLOAT_EQ(0.5f, cWeight.GetProfileSpline()->Evaluate(1.0f));
    ASSERT_NE(nullptr, cWeight.GetParentSpline(0));
    EXPECT_FLOAT_EQ(1.0f, cWeight.GetParentSpline(0)->Evaluate(0.5f));
}

TEST_F(SpineRules, ButtonsAndTemplateSkipsAreTheirRecordsOnly)
{
    EXPECT_TRUE(m_cTemplate.IsGeneratorPropertyButton(&Property(CSpineNode::REC_WIND_EDIT_GLOBAL), List()));
    EXPECT_TRUE(m_cTemplate.IsGeneratorPropertyButton(&Property(CSpineNode::REC_HAND_DRAWN_TOGGLE), List()));
    // The wind apply record serves as the counterexample for both questions: it is neither a
    // button nor skipped for templates.
    EXPECT_FALSE(m_cTemplate.IsGeneratorPropertyButton(&Property(CSpineNode::REC_WIND_APPLY), List()));
    EXPECT_TRUE(m_cTemplate.SkipPropertyForTemplate(&Property(CSpineNode::REC_PHYSICS_CAP_OVERRIDE), List()));
    EXPECT_FALSE(m_cTemplate.SkipPropertyForTemplate(&Property(CSpineNode::REC_WIND_APPLY), List()));

    // Switched on first, because the check below could not tell a change from a switch that was
    // already off.
    Property(CSpineNode::REC_SPINE_PERTURBANCE).SetAsBool(true);
    m_cTemplate.HandleGeneratorHandDrawEnable(List());
    EXPECT_FALSE(static_cast<bool>(Property(CSpineNode::REC_SPINE_PERTURBANCE)));

    CSpineNode cLoose;
    // A node outside any generator answers true for a null property, whereas the node added to the
    // generator below answers false for it.
    EXPECT_TRUE(cLoose.IsPropertyRandom(nullptr));
    CSpineNode& cNode = AddSpine();
    // The node's own edit properties have to exist before GetNodeEditProperty is asked for them.
    cNode.AddPropertiesIfNecessary();
    EXPECT_TRUE(cNode.IsPropertyRandom(cNode.GetNodeEditProperty(CSpineNode::REC_FLARES_SEED)));
    EXPECT_TRUE(cNode.IsPropertyRandom(cNode.GetNodeEditProperty(CSpineNode::REC_SPINE_BREAK_SEED)));
    EXPECT_FALSE(cNode.IsPropertyRandom(cNode.GetNodeEditProperty(CSpineNode::REC_FLARES_NUMBER)));
    EXPECT_FALSE(cNode.IsPropertyRandom(nullptr));
}

TEST_F(SpineRules, TheNodesButtonsConvertItOrSelectTheWindAndNeverResetItsEdits)
{
    CSpineNode cLoose;
    EXPECT_FALSE(cLoose.IsPropertyButton(nullptr));
    CSpineNode& cParent = AddSpine();
    CSpineNode& cNode = AddSpine(&cParent);
    cNode.AddPropertiesIfNecessary();
    OrlProperty* pToggle = cNode.GetNodeEditProperty(CSpineNode::REC_HAND_DRAWN_TOGGLE);
    OrlProperty* pWind = cNode.GetNodeEditProperty(CSpineNode::REC_WIND_EDIT_GLOBAL);
    EXPECT_TRUE(cNode.IsPropertyButton(pToggle));
    EXPECT_TRUE(cNode.IsPropertyButton(pWind));
    EXPECT_FALSE(cNode.IsPropertyButton(cNode.GetNodeEditProperty(CSpineNode::REC_WIND_APPLY)));
    EXPECT_FALSE(cNode.IsPropertyButton(nullptr));
    // Gives the main part five samples, so the toggle has a spine to turn into a hand-drawn one.
    cNode.m_apFrameSpines[CSpineNode::PART_MAIN] =
        std::make_unique<std::vector<CSpineVertex>>(spinetest::Straight(5));

    // Nothing happens while a document loads or an undo runs.
    for (const bool bLoading : {true, false})
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetLoading(bLoading);
        // Exactly one of the two flags is set in each pass, which shows that loading and undoing
        // each block the buttons on their own.
        dvtest::SysApp().SetUndoing(!bLoading);
        cNode.ButtonPressed(pToggle);
        cNode.ButtonPressed(pWind);
        EXPECT_FALSE(cNode.IsHandDrawn());
        EXPECT_EQ(0, dvtest::SysApp().SelectAllCalls());
    }
    // The last pass left loading off and undoing on, so only the second flag needs to be turned
    // back before the presses that should work.
    dvtest::SysApp().SetUndoing(false);

    dvtest::SysApp().Clear();
    cNode.ButtonPressed(pToggle);
    ASSERT_TRUE(cNode.IsHandDrawn());
    // The conversion waits for the node's next compute to turn its roll back.
    EXPECT_TRUE(cNode.m_pHandDrawn->m_bWrapAround);
    EXPECT_LE(1, dvtest::SysApp().ActiveDisplayRedraws());
    ASSERT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws().back().m_bRefill);
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws().back().m_bImmediate);
    cNode.ButtonPressed(pWind);
    // The count runs from the last clear, so it also shows that pressing the toggle did not select
    // the wind.
    EXPECT_EQ(1, dvtest::SysApp().SelectAllCalls());
    // The base's reset of the node's edits never runs for these buttons.
    for (const auto& sCall : dvtest::SysApp().UndoCalls())
    {
        EXPECT_NE("node reset", sCall.m_strLabel);
    }
}

// The settings are put off their reset values inside the loop, because the first pass leaves all
// the curves reset and the second would otherwise prove nothing. The leaf style switch changes
// only the expected shape of the weight's profile; the other results are the same in both passes.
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
        // Starts the ripple's profile at the minimum, the opposite of the maximum curve expected
        // after the reset.
        cRipple.AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
        cLength.AllocateParentSpline();
        // A decaying curve is easy to tell from a flat one, so the weight's parent curve can only
        // match it by having been taken from the length.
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
        // Linear decay reads 1 - 0.25 = 0.75 here. The fixed number also catches a reset that
        // altered the length's curve along with the weight's, which comparing the two curves would
        // miss.
        EXPECT_NEAR(0.75f, cWeight.GetParentSpline(0)->Evaluate(0.25f), 1e-3f);

        EXPECT_FLOAT_EQ(0.0f, cRotation.m_fValue);
        // Rotation is the one setting reset to no value and full variance, so all of its result
        // comes from the variance.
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

namespace
{
using spinetest::SpineFixture;
using spinetest::Straight;

using SpineHandles = SpineFixture;

// The list already holds three entries, so the node's handles take slots 3 to 10: six fixed ones
// followed by one per force. The node remembers 3 as its start, and later updates rewrite its
// handles from there.
TEST_F(SpineHandles, ASampledNodeWithTwoForcesPublishesEightHandlesAfterTheOthers)
{
    CSpineNode& cNode = AddSpine();
    Fill(cNode, Straight(5));
    cNode.m_vForceOffsetProperties.resize(2);
    // The first force is left as it was made, so the two force handles show both outcomes: -1 for
    // it and index 1 for this one.
    cNode.m_vForceOffsetProperties[1].m_bEnabledOnGenerator = true;
    std::vector<SManipulatorHandle> vHandles(3);
    cNode.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(3u + 8u, vHandles.size());
    EXPECT_EQ(3, cNode.m_nManipulatorHandleStart);
    const std::vector<std::string> vTexts = {"Start angle",       "Start angle", "Roll",
                                             "Length (absolute)", "Position",    "Rotation"};
    const std::vector<int> vKinds = {4, 4, 4, 4, 5, 4, 5, 5};
    const std::vector<int> vRecords = {CSpineNode::REC_SPINE_START_ANGLE,
                                       CSpineNode::REC_SPINE_START_ANGLE,
                                       CSpineNode::REC_SPINE_ROLL,
                                       CSpineNode::REC_SPINE_LENGTH,
                                       -1,
                                       -1,
                                       -1,
                                       -1};
    for (std::size_t i = 0; i < 8; ++i)
    {
        const SManipulatorHandle& sHandle = vHandles[3 + i];
        EXPECT_EQ(&cNode, sHandle.m_pNode) << i;
        EXPECT_EQ(vKinds[i], sHandle.m_eShape) << i;
        EXPECT_EQ(vRecords[i], sHandle.m_nRecordIndex) << i;
        // Names are checked for the six fixed handles only; the two force handles have no entry in
        // vTexts.
        if (i < vTexts.size())
        {
            EXPECT_EQ(vTexts[i], sHandle.m_strName) << i;
        }
    }
    // Only the length ring keeps its direction; forces enabled on the generator name their index.
    EXPECT_TRUE(vHandles[6].m_bFixedDirection);
    EXPECT_FALSE(vHandles[3].m_bFixedDirection);
    EXPECT_EQ(-1, vHandles[9].m_nForcePropertyIndex);
    EXPECT_EQ(1, vHandles[10].m_nForcePropertyIndex);
    // The handles before the node's stay as they were.
    EXPECT_EQ(nullptr, vHandles[0].m_pNode);

    // A relative length is edited through its own record, at its own pace.
    Set(cNode, CSpineNode::REC_SPINE_LENGTH_STYLE, 1);
    // Rewrites the handles in place. The length ring is the node's fourth handle, so it is still
    // found at 3 + 3 = 6.
    cNode.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ("Length (relative)", vHandles[6].m_strName);
    EXPECT_EQ(CSpineNode::REC_SPINE_LENGTH_PERCENT, vHandles[6].m_nRecordIndex);
    EXPECT_FLOAT_EQ(500.0f, vHandles[6].m_fDragScale);
}

TEST_F(SpineHandles, AnUnsampledNodeOffersNoneAndAShortListStopsTheFillWithAWarning)
{
    CSpineNode& cEmpty = AddSpine();
    std::vector<SManipulatorHandle> vHandles(2);
    cEmpty.AppendManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(2u, vHandles.size());
    // A start of -1 marks a node that has no handles in the list.
    EXPECT_EQ(-1, cEmpty.m_nManipulatorHandleStart);

    CSpineNode& cNode = AddSpine();
    Fill(cNode, Straight(4));
    // Set by hand because this node did not go through AppendManipulatorHandles, which would also
    // have made room for all its handles.
    cNode.m_nManipulatorHandleStart = 0;
    std::vector<SManipulatorHandle> vShort(2);
    dvtest::SysApp().Clear();
    // Slots 0 and 1 are filled, and the third handle would need slot 2 of a list of 2. The fill
    // gives up there, which is why one message appears and not one for each handle left over.
    cNode.FillOutManipulatorHandles(vShort, nullptr);
    EXPECT_EQ("Start angle", vShort[1].m_strName);
    ASSERT_EQ(1u, dvtest::SysApp().Messages().size());
    EXPECT_NE(std::string::npos,
              dvtest::SysApp().Messages()[0].find("Node manipulator out of bounds [2 of 2]"));
}

// --- Helper hints ------------------------------------------------------------------------------------------

class SpineHelperHints : public SpineFixture
{
protected:
    // A forked node: the trunk has 5 samples up to z = 4, each arm 3 samples on from there.
    CSpineNode& Forked()
    {
        CSpineNode& cNode = AddSpine();
        cNode.SetBifurcated(true);
        // The arms use different steps to be told apart by their points: the left one has z = 4,
        // 5, 6 and the right one z = 4, 6, 8.
        Fill(cNode, Straight(5), Straight(3, 1.0f, 4.0f), Straight(3, 2.0f, 4.0f));
        // Lies below the first sample at z = 0, so the start shows up as a point of its own in the
        // strips.
        cNode.m_vecStartPosition = OrlVec3(0.0f, 0.0f, -1.0f);
        cNode.m_fBaseRadius = 1.0f;
        cNode.m_fTotalLength = 5.0f;
        return cNode;
    }

    // The seed id decides by its parity which arm a child belongs to. The position is far off the
    // Z axis, so the child cannot be mistaken for a spine sample at the end of a strip.
    CSpineNode& Child(CSpineNode& cParent, unsigned int uiSeedId)
    {
        CSpineNode& cChild = AddSpine(&cParent);
        cChild.m_uiSeedId = uiSeedId;
        cChild.m_vecStartPosition = OrlVec3(9.0f, 9.0f, 9.0f);
        return cChild;
    }
};

TEST_F(SpineHelperHints, ThePathRunsFromTheStartAlongTheChildsPartToTheChild)
{
    CSpineNode& cNode = Forked();
    const OrlVec3 vecChild(9.0f, 9.0f, 9.0f);
    const OrlVec3 vecStart(0.0f, 0.0f, -1.0f);
    // One object serves all the calls, so each call must drop the earlier strips; the empty
    // results further down depend on it.
    CSpineNode::SHelperHints sHints;
    // An odd seed id: the main part and the right arm; the walk stops below 60 percent.
    cNode.CollectHelperHints(0, false, 0.0f, 1.0f, 0.6f, 0.0f, 0.0f, &Child(cNode, 3), sHints);
    // The trunk's percents are 0, 0.25, 0.5, 0.75 and 1, so 0.6 admits z = 0, 1 and 2. The right
    // arm's are 0, 0.5 and 1, which admits z = 4 and 6.
    ASSERT_EQ(2u, sHints.m_vStrips.size());
    EXPECT_EQ(
        (std::vector<OrlVec3>{vecStart, OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, 0, 2), vecChild}),
        sHints.m_vStrips[0]);
    EXPECT_EQ((std::vector<OrlVec3>{OrlVec3(0, 0, 4), OrlVec3(0, 0, 6), vecChild}), sHints.m_vStrips[1]);
    EXPECT_TRUE(sHints.m_vGlyphs.empty());

    // An even seed id takes the left arm; a walk reaching the part's end does not run on to the child.
    cNode.CollectHelperHints(0, false, 0.0f, 0.5f, 4.0f, 0.0f, 0.0f, &Child(cNode, 2), sHints);
    // A limit of 4.0 is above each sample's percent, so no sample stops the walk. The first strip
    // is the start and the five trunk samples, six points with no child at the end.
    ASSERT_EQ(2u, sHints.m_vStrips.size());
    EXPECT_EQ(6u, sHints.m_vStrips[0].size());
    EXPECT_EQ((std::vector<OrlVec3>{OrlVec3(0, 0, 4), OrlVec3(0, 0, 5), OrlVec3(0, 0, 6)}),
              sHints.m_vStrips[1]);

    // Nothing without the level, with an empty span, or on a hidden or pruned node.
    cNode.CollectHelperHints(1, false, 0.0f, 1.0f, 0.6f, 0.0f, 0.0f, &Child(cNode, 3), sHints);
    // Only level 0 was filled, so level 1 has no samples to walk.
    EXPECT_TRUE(sHints.m_vStrips.empty());
    cNode.CollectHelperHints(0, false, 0.5f, 0.5f, 0.6f, 0.0f, 0.0f, &Child(cNode, 3), sHints);
    EXPECT_TRUE(sHints.m_vStrips.empty());
    // Comes last because the flag stays set on the node and would empty the results of any later
    // call.
    cNode.m_bPruned.store(true);
    cNode.CollectHelperHints(0, false, 0.0f, 1.0f, 0.6f, 0.0f, 0.0f, &Child(cNode, 3), sHints);
    EXPECT_TRUE(sHints.m_vStrips.empty());
}

TEST_F(SpineHelperHints, FalloffGlyphsShrinkAwayFromTheCentreSpotOnEveryPart)
{
    CSpineNode& cNode = Forked();
    CSpineNode::SHelperHints sHints;
    // No reach: one glyph of size 0 at the spot per walk, two walks per part.
    cNode.CollectHelperHints(0, true, 0.0f, 1.0f, 0.5f, 0.0f, 0.5f, nullptr, sHints);
    // Three parts with a forward and a backward walk each give 3 x 2 = 6 glyphs. The first lies on
    // the trunk, where 0.5 of the way up to z = 4 is z = 2.
    ASSERT_EQ(6u, sHints.m_vGlyphs.size());
    EXPECT_TRUE(sHints.m_vStrips.empty());
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 2.0f), sHints.m_vGlyphs[0].first);
    for (const auto& sGlyph : sHints.m_vGlyphs)
    {
        EXPECT_FLOAT_EQ(0.0f, sGlyph.second);
    }
    // A spot beyond the tip draws nothing.
    cNode.CollectHelperHints(0, true, 0.0f, 1.0f, 1.5f, 0.3f, 0.5f, nullptr, sHints);
    EXPECT_TRUE(sHints.m_vGlyphs.empty());

    // With a reach the walks start at full size (half the base radius) and shrink step by step; the
    // forward walk of the trunk stops at its tip.
    CSpineNode& cTrunk = AddSpine();
    // This node is not forked, so its counts come from two walks along a single part.
    Fill(cTrunk, Straight(5));
    cTrunk.m_fBaseRadius = 1.0f;
    cTrunk.m_fTotalLength = 5.0f;
    cTrunk.CollectHelperHints(0, true, 0.0f, 1.0f, 0.8f, 0.5f, 0.5f, nullptr, sHints);
    // Steps of 2.1 x 0.5 / 5 = 0.21: forward 0.8 only; backward 0.8, 0.59, 0.38 and 0.17, the first spot
    // beyond the reach, at size 0.
    ASSERT_EQ(5u, sHints.m_vGlyphs.size());
    EXPECT_FLOAT_EQ(0.5f, sHints.m_vGlyphs[0].second);
    EXPECT_FLOAT_EQ(0.5f, sHints.m_vGlyphs[1].second);
    // Starts at 2 because glyphs 0 and 1 are the first of either walk: both sit at the centre spot
    // with the same size, so neither is smaller or lower than the other.
    for (std::size_t i = 2; i < sHints.m_vGlyphs.size(); ++i)
    {
        EXPECT_LT(sHints.m_vGlyphs[i].second, sHints.m_vGlyphs[i - 1].second) << i;
        EXPECT_LT(sHints.m_vGlyphs[i].first.z, sHints.m_vGlyphs[i - 1].first.z) << i;
    }
    EXPECT_FLOAT_EQ(0.0f, sHints.m_vGlyphs.back().second);

    // A node of no radius cannot step: each walk ends after its first glyph.
    cTrunk.m_fBaseRadius = 0.0f;
    // The step is proportional to the glyph size, so a radius of 0 gives a step of 0 and a walk
    // that would stay on its spot for good if it did not stop.
    cTrunk.CollectHelperHints(0, true, 0.0f, 1.0f, 0.8f, 0.5f, 0.5f, nullptr, sHints);
    EXPECT_EQ(2u, sHints.m_vGlyphs.size());
}
} // namespace
