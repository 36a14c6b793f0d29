// What a frond offers the property bar and the tools around it: the generator rows shown by wind mode,
// lighting style and vertex colours, the filter tabs, the "Edit global settings..." button, the growth
// wizard, the world-building records, and its four handles with the warnings when they do not fit.
#include "generators/card/CFrondNode.h"

#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

#include "tests/generators/card/FrondNodeFixture.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;

// Fixture for what a frond shows and offers outside its geometry. It adds two lookups to the
// shared frond fixture: one asks the static row rule without any node, the other finds a live
// node's property by its record number.
class FrondHooks : public CFrondFixture
{
protected:
    // The rule also takes the row's name, which is read here from the same table entry as the
    // number, so the two cannot disagree. Colours default to on, so that a wind or lighting check
    // is not decided by the vertex-colour switch.
    static bool Shown(int nRecord, Dravolith::EWindMode eMode, int nStyle, bool bColors = true)
    {
        return F::IsRecordShown(nRecord, F::RecordRows()[nRecord].m_szName, bColors, eMode, nStyle);
    }
    // A record number is not a property index on a node: the record stores the index, and
    // GetProperty takes that. The tests call AddPropertiesIfNecessary before they come here.
    static OrlProperty* NodeProperty(CFrondNode& cFrond, int nRecord)
    {
        const SPropertyRec& sRec = cFrond.GetPropertyRecs()[static_cast<std::size_t>(nRecord)];
        return cFrond.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex));
    }
};

TEST_F(FrondHooks, OnlyTheWindRowsOfTheApplicationsModeShow)
{
    // Each mode is asked for a row of its own family and for the same row of another one, so a
    // rule that showed everything or nothing would fail.
    EXPECT_TRUE(Shown(F::REC_VFX_WEIGHT, Dravolith::VFX, 0));
    EXPECT_FALSE(Shown(F::REC_GAMES_WEIGHT, Dravolith::VFX, 0));
    EXPECT_FALSE(Shown(F::REC_LEGACY_WEIGHT, Dravolith::VFX, 0));
    EXPECT_TRUE(Shown(F::REC_GAMES_BOOST, Dravolith::SDK, 0));
    EXPECT_FALSE(Shown(F::REC_VFX_BOOST, Dravolith::SDK, 0));
    EXPECT_TRUE(Shown(F::REC_ENGINE_CROSS, Dravolith::ENGINE, 0));
    EXPECT_FALSE(Shown(F::REC_LEGACY_CROSS, Dravolith::ENGINE, 0));
    // A legacy mode shows the legacy family alone.
    const Dravolith::EWindMode eLegacy = static_cast<Dravolith::EWindMode>(3);
    // The loop relies on the record order: the families lie side by side from the VFX weight to
    // the engine cross, and the legacy rows form one unbroken run inside that range. A record
    // added in between is tested as well.
    for (int nRecord = F::REC_VFX_WEIGHT; nRecord <= F::REC_ENGINE_CROSS; ++nRecord)
    {
        const bool bLegacy = nRecord >= F::REC_LEGACY_WEIGHT && nRecord <= F::REC_LEGACY_BOOST;
        EXPECT_EQ(Shown(nRecord, eLegacy, 0), bLegacy) << nRecord;
    }
    // The rows of no mode never show.
    for (int nRecord : {F::REC_WIND_AMOUNT, F::REC_WIND_CROSS, F::REC_RIBS_APPLY_WIND, F::REC_RIBS_AMOUNT,
                        F::REC_WIND_BOOST})
    {
        EXPECT_FALSE(Shown(nRecord, Dravolith::VFX, 1)) << nRecord;
    }
}

TEST_F(FrondHooks, TheLightingStyleShowsItsOwnRowsAndVertexColoursNeedTheModelsSwitch)
{
    // The loop below uses plain numbers. If a record is inserted before these rows, the build
    // stops here instead of the loop quietly testing other rows.
    static_assert(F::REC_GLOBAL_TINY == 74 && F::REC_EDIT_GLOBAL_SETTINGS == 81, "the global lighting rows");
    for (int nRecord = 74; nRecord <= 81; ++nRecord)
    {
        EXPECT_FALSE(Shown(nRecord, Dravolith::VFX, 1)) << nRecord;
        EXPECT_TRUE(Shown(nRecord, Dravolith::VFX, 0)) << nRecord;
    }
    for (int nRecord :
         {F::REC_LIGHTING_ALIGNMENT, F::REC_LIGHTING_SPREAD, F::REC_LIGHTING_SMOOTH, F::REC_PUFFINESS_AMOUNT,
          F::REC_PUFFINESS_ANCHOR, F::REC_ADJUST_UP, F::REC_ADJUST_OUT})
    {
        EXPECT_TRUE(Shown(nRecord, Dravolith::VFX, 1)) << nRecord;
        EXPECT_FALSE(Shown(nRecord, Dravolith::VFX, 0)) << nRecord;
    }
    // Only the colour argument differs between this call and the next, so the switch alone decides
    // the result.
    EXPECT_TRUE(Shown(F::REC_RED_VALUE, Dravolith::VFX, 0, true));
    EXPECT_FALSE(Shown(F::REC_RED_VALUE, Dravolith::VFX, 0, false));
    EXPECT_FALSE(Shown(F::REC_MESH_COLOR_STYLE, Dravolith::VFX, 1, false));
    // A row that has nothing to do with colours stays visible with the switch off, which shows
    // that the switch does not hide rows in general.
    EXPECT_TRUE(Shown(F::REC_SCALE_WIDTH, Dravolith::VFX, 1, false));
}

TEST_F(FrondHooks, TheNodesRowsFollowItsOwnLightingStyleAndHideTheChildCount)
{
    CFrondNode& cFrond = AddFrond(3);
    cFrond.AddPropertiesIfNecessary();
    // The lookups below go through the property index in the records, so the test stops here if
    // the properties were not added.
    ASSERT_TRUE(cFrond.m_bPropertiesAdded.load());
    OrlProperty* pTiny = NodeProperty(cFrond, F::REC_GLOBAL_TINY);
    OrlProperty* pAlignment = NodeProperty(cFrond, F::REC_LIGHTING_ALIGNMENT);
    ASSERT_NE(pTiny, nullptr);
    // The style is set on the node and the same two property pointers are asked again after each
    // change. Visibility must therefore follow the current value, without the properties being
    // added anew.
    Set(cFrond, F::REC_LIGHTING_STYLE, 1);
    EXPECT_FALSE(cFrond.IsPropertyVisible(pTiny));
    EXPECT_TRUE(cFrond.IsPropertyVisible(pAlignment));
    Set(cFrond, F::REC_LIGHTING_STYLE, 0);
    EXPECT_TRUE(cFrond.IsPropertyVisible(pTiny));
    EXPECT_FALSE(cFrond.IsPropertyVisible(pAlignment));
    // No vertex-colour rule at node level, and the mode-free wind rows stay hidden.
    Model().SetComputeVertexColors(false);
    // The static rule hides this row when colours are off, as the test above checks. The node's
    // own answer must not, so the two levels differ on purpose.
    EXPECT_TRUE(cFrond.IsPropertyVisible(NodeProperty(cFrond, F::REC_RED_VALUE)));
    Model().SetComputeVertexColors(true);
    EXPECT_FALSE(cFrond.IsPropertyVisible(NodeProperty(cFrond, F::REC_WIND_AMOUNT)));
    EXPECT_FALSE(cFrond.IsPropertyVisible(nullptr));
}

TEST_F(FrondHooks, TheBarHasEightTabs)
{
    CFrondNode& cFrond = AddFrond(3);
    // The list starts with two entries. Eight afterwards means that the call replaces the caller's
    // content; appending would give ten.
    std::vector<CFrondNode::SFilterGroup> vGroups(2);
    cFrond.GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(vGroups.size(), 8u);
    EXPECT_EQ(vGroups[0].m_strLabel, "Geometry");
    EXPECT_EQ(vGroups[0].m_strFilter, "Shape:|Segments:|Material:|Lighting:");
    EXPECT_EQ(vGroups[4].m_strFilter, "Season:|Vertex Color:|Material:|Lightmap");
    EXPECT_EQ(vGroups[7].m_strLabel, "LOD");
    EXPECT_EQ(vGroups[7].m_strFilter, "Dynamic LOD:");
}

TEST_F(FrondHooks, TheGlobalSettingsButtonSelectsTheLightAndKeepsTheNodesEdits)
{
    CFrondNode& cFrond = AddFrond(3);
    cFrond.AddPropertiesIfNecessary();
    ASSERT_TRUE(cFrond.m_bPropertiesAdded.load());
    // This edit is the witness for the button: it is confirmed before the press, so a missing mark
    // afterwards can only come from the press itself.
    NodeProperty(cFrond, F::REC_ROLL)->SetAsDouble(0.5);
    cFrond.InvokeCalculate();
    ASSERT_TRUE(cFrond.IsPropertyNodeEdited(F::REC_ROLL));
    OrlProperty* pButton = NodeProperty(cFrond, F::REC_EDIT_GLOBAL_SETTINGS);
    ASSERT_TRUE(cFrond.IsPropertyButton(pButton));
    // While a document loads nothing happens.
    dvtest::SysApp().Clear();
    dvtest::SysApp().SetLoading(true);
    // The press is ignored while loading, so the count stays at 0. The same press after loading
    // has ended counts 1, which shows that the button itself works.
    cFrond.ButtonPressed(pButton);
    EXPECT_EQ(dvtest::SysApp().SelectAllCalls(), 0);
    dvtest::SysApp().SetLoading(false);
    cFrond.ButtonPressed(pButton);
    EXPECT_EQ(dvtest::SysApp().SelectAllCalls(), 1);
    EXPECT_EQ(dvtest::SysApp().PropertyBarFilter(), "Global:");
    EXPECT_TRUE(cFrond.IsPropertyNodeEdited(F::REC_ROLL));
    // Selecting the light changes no property of the frond, so no undo step may be recorded.
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    // At generator level the generator's row is the button.
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    dvtest::SysApp().Clear();
    // The generator's list is indexed by the record number directly, unlike the node's properties.
    // The count was cleared just before, so 1 stands for this press alone.
    cFrond.GeneratorButtonPressed(vProperties[F::REC_EDIT_GLOBAL_SETTINGS], vProperties);
    EXPECT_EQ(dvtest::SysApp().SelectAllCalls(), 1);
    // The handler gets every row of the list but reacts to the settings row only: with the roll
    // row the count stays at 1.
    cFrond.GeneratorButtonPressed(vProperties[F::REC_ROLL], vProperties);
    EXPECT_EQ(dvtest::SysApp().SelectAllCalls(), 1);
}

TEST_F(FrondHooks, TheGrowthWizardShapesTheGrowthCurves)
{
    CFrondNode& cFrond = AddFrond(3);
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    // The wizard is called on a node but writes into the list it is given, so the results are read
    // back from the generator's curves.
    cFrond.GrowthWizard(vProperties, false, 0);
    // The cast gives null if the record is not a curve, and the assertions below stop the test
    // before such a pointer is used.
    const auto* pSpeed = dynamic_cast<CSplineProperty*>(vProperties[F::REC_GROWTH_SPEED_SCALE]);
    const auto* pCurl = dynamic_cast<CSplineProperty*>(vProperties[F::REC_GROWTH_CURL]);
    ASSERT_NE(pSpeed, nullptr);
    ASSERT_NE(pCurl, nullptr);
    EXPECT_FLOAT_EQ(pSpeed->m_fValue, 1.0f);
    EXPECT_FLOAT_EQ(pSpeed->m_fVariance, 0.25f);
    EXPECT_FLOAT_EQ(pCurl->m_fValue, -0.8f);
    EXPECT_FLOAT_EQ(pCurl->m_fVariance, 0.2f);
}

TEST_F(FrondHooks, FrondsOfOneMaterialShareTheirInstanceName)
{
    CFrondNode& cFirst = AddFrond(3);
    // The second frond goes under the same parent as the first. Both calls fill one map keyed by
    // instance name: a shared name gives one entry with two records, different names would give
    // two entries with one each.
    CFrondNode& cSecond = AddNode(m_pParent);
    std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
    cFirst.GetInstanceInfo(mapInstances);
    cSecond.GetInstanceInfo(mapInstances);
    ASSERT_EQ(mapInstances.size(), 1u);
    EXPECT_EQ(mapInstances.begin()->second.size(), 2u);
}

TEST_F(FrondHooks, FourHandlesAtTheTipAndAWarningForThoseThatDoNotFit)
{
    CFrondNode& cFrond = AddFrond(5);
    ASSERT_TRUE(Compute(cFrond));
    cFrond.AddPropertiesIfNecessary();
    // One entry is already in the list. Appending must keep it, so the four handles make five
    // entries and the frond's own start at index 1.
    std::vector<SManipulatorHandle> vHandles(1);
    cFrond.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(vHandles.size(), 5u);
    const char* const aszNames[4] = {"Roll", "Width scale", "Fold", "Curl"};
    const int anRecords[4] = {F::REC_ROLL, F::REC_SCALE_WIDTH, F::REC_FOLD, F::REC_CURL};
    for (int i = 0; i < 4; ++i)
    {
        // The offset of one skips the entry that was there before: i = 0 reads "Roll" at index 1
        // and i = 3 reads "Curl" at index 4.
        const SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(sHandle.m_strName, aszNames[i]);
        EXPECT_EQ(sHandle.m_nRecordIndex, anRecords[i]);
        EXPECT_EQ(sHandle.m_pNode, &cFrond);
        // The handle must point at the node's own property and not at the generator's, or dragging
        // it would not edit this frond alone.
        EXPECT_EQ(sHandle.m_pProperty, NodeProperty(cFrond, anRecords[i]));
        EXPECT_TRUE(sHandle.m_bEnabled);
        EXPECT_FLOAT_EQ(sHandle.m_fLineTolerance, 0.0375f);
    }
    // Roll above the tip, fold and curl below it.
    const OrlVec3 T = cFrond.m_vSuperVertices.back().m_vPosition;
    EXPECT_NEAR((vHandles[1].m_vPosition - T).z, 0.75f, 1e-5f);
    EXPECT_NEAR((vHandles[3].m_vPosition - T).z, -0.75f, 1e-5f);
    // The radius of the curl handle grows with the widest rib, so it depends on the computed skin:
    // an extent of 2 gives 0.3 * 2 + 0.9 = 1.5.
    EXPECT_FLOAT_EQ(vHandles[4].m_fInnerRadius, 0.3f * cFrond.m_fMaxRibExtent + 0.9f);
    EXPECT_FLOAT_EQ(vHandles[1].m_fArcEnd, 1.3089969f);
    EXPECT_FALSE(cFrond.m_bHandlesStale.load());

    // Room for two: "Roll" and "Width scale", then the warning with the index of the first left out.
    vHandles.resize(3);
    // After the resize this slot still holds "Width scale" from the first run. Emptying it makes
    // sure that the name found below was written by the update.
    vHandles[2] = SManipulatorHandle();
    dvtest::SysApp().Clear();
    cFrond.m_bHandlesStale.store(true);
    cFrond.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(vHandles[1].m_strName, "Roll");
    EXPECT_EQ(vHandles[2].m_strName, "Width scale");
    // Three entries allow the indices 0 to 2. "Roll" and "Width scale" take 1 and 2, and "Fold"
    // would need index 3, hence "3 of 3".
    EXPECT_TRUE(dvtest::SysApp().Contains("Node manipulator out of bounds [3 of 3]"));
    // A run that had to leave handles out keeps the stale flag set, while the complete run above
    // cleared it.
    EXPECT_TRUE(cFrond.m_bHandlesStale.load());
}
} // namespace
