// The branch node's page of the property bar, asked as the bar asks: shown and greyed properties, the
// push buttons, randomize buttons and the filter tabs.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "model/node/CNodeRecords.h"

#include "framework/EWindMode.h"
#include "framework/OrlProperty.h"

#include <string>
#include <vector>

namespace
{
// The test application with a wind mode and a record of the property-bar filter.
class CWindSysApp : public dvtest::TestSysApp
{
public:
    Dravolith::EWindMode GetWindMode() const override { return m_eMode; }
    // Keeps each request in order and does nothing else, so a test can check both what was asked
    // and how often.
    void SetPropertyBarFilter(const std::string& strFilter) override { m_vFilters.push_back(strFilter); }

    Dravolith::EWindMode m_eMode = Dravolith::OFF;
    std::vector<std::string> m_vFilters;
};

class BranchPropertyPage : public dvtest::BranchFixture
{
protected:
    // The application pointer is global, so it is saved and replaced before the branch is made;
    // the node then meets m_cApp from the start. The properties must be added before P can look
    // any of them up.
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pSaved = OrlSysApp::m_pOrlSysApp;
        OrlSysApp::m_pOrlSysApp = &m_cApp;
        m_pNode = &AddBranch(nullptr);
        m_pNode->AddPropertiesIfNecessary();
    }
    // m_cApp is a member of the fixture and dies with it, so the global pointer has to go back to
    // the old application or it would dangle in the next test.
    void TearDown() override { OrlSysApp::m_pOrlSysApp = m_pSaved; }

    // Turns a record's name into its index and then into this node's property. The checks are
    // EXPECT because ASSERT can only be used in functions that return void; the name goes into the
    // message, so a mistyped record is easy to spot.
    OrlProperty& P(const char* szRecord) const
    {
        const int nRecord = CBranchNode::FindRecord(szRecord);
        EXPECT_GE(nRecord, 0) << szRecord;
        OrlProperty* pProperty = m_pNode->GetNodeEditProperty(nRecord);
        EXPECT_NE(nullptr, pProperty) << szRecord;
        return *pProperty;
    }
    // Comes from the properties common to nodes and is reached through its own pointer, not
    // through a record name.
    OrlProperty* ClearButton() const { return m_pNode->m_pCommonProperties->m_pClearNodeEdits; }
    bool Shown(const char* szRecord) const { return m_pNode->IsPropertyVisible(&P(szRecord)); }
    // Shown, and then whether the query left it editable.
    bool Editable(const char* szRecord) const
    {
        // The order matters: greying is a side effect of the visibility query. Reading the
        // editable state first would give the result of an earlier query, from before the setting
        // was changed.
        OrlProperty& cProperty = P(szRecord);
        EXPECT_TRUE(m_pNode->IsPropertyVisible(&cProperty)) << szRecord;
        return cProperty.IsGuiEditable();
    }
    template <class T>
    void SetRecord(const char* szRecord, T value)
    {
        // T is taken from the argument, so callers pass a bool for a switch and an int for a
        // choice.
        Set(*m_pNode, CBranchNode::FindRecord(szRecord), value);
    }

    CWindSysApp m_cApp;
    OrlSysApp* m_pSaved = nullptr;
    CBranchNode* m_pNode = nullptr;
};

TEST_F(BranchPropertyPage, VertexColourPropertiesFollowTheModelsSwitch)
{
    m_cTree.Model().SetComputeVertexColors(false);
    EXPECT_FALSE(Shown("Vertex Color:Red:Style"));
    m_cTree.Model().SetComputeVertexColors(true);
    EXPECT_TRUE(Shown("Vertex Color:Red:Style"));
    // Stays hidden although the switch is on, so the switch does not simply reveal the whole
    // vertex colour group.
    EXPECT_FALSE(Shown("Vertex Color:Hidden Green:Value"));
}

TEST_F(BranchPropertyPage, DecoratorModeKeepsOnlyItsOwnGroupsAndAddsNoTabs)
{
    SetRecord("Decorator:Enabled", true);
    for (const char* szShown :
         {"Materials:Branch", "UV Mapping:V:Scale", "Lightmap:Weight", "Decorator:Position"})
    {
        EXPECT_TRUE(Shown(szShown)) << szShown;
    }
    // Even the switch that turned the mode on is hidden here, as are groups that an ordinary
    // branch shows, such as the skin radius.
    for (const char* szHidden : {"Materials:Extension", "Skin:Radius:Absolute", "UV Mapping:Tiling:Style",
                                 "Decorator:Enabled", "Spine:Break:Seed"})
    {
        EXPECT_FALSE(Shown(szHidden)) << szHidden;
    }
    // One entry is put in beforehand. Decorator mode must neither clear the list nor add to it, so
    // exactly this entry has to remain.
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups(1);
    vGroups[0].m_strLabel = "kept";
    m_pNode->GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(1u, vGroups.size());
    EXPECT_EQ("kept", vGroups[0].m_strLabel);

    // Switching back has to undo both effects: the decorator group goes and the skin group
    // returns.
    SetRecord("Decorator:Enabled", false);
    EXPECT_FALSE(Shown("Decorator:Position"));
    EXPECT_TRUE(Shown("Skin:Radius:Absolute"));
}

TEST_F(BranchPropertyPage, SettingsGreyTheirDependentProperties)
{
    struct SCase
    {
        const char* m_szControl;
        int m_nValue;
        const char* m_szProperty;
        bool m_bEditable;
    };
    // Skin types 0 and 3 leave the welding offset editable, types 1 and 2 the subdivision
    // smoothing. Shape control style 1 frees the position, style 2 the distribution. Settings stay
    // in force from case to case, so the shape control cases run with skin type 3.
    const SCase asCases[] = {
        {"Skin:Type", 0, "Skin:Subdivision:Smooth", false},
        {"Skin:Type", 0, "Skin:Welding:Offset", true},
        {"Skin:Type", 2, "Skin:Subdivision:Smooth", true},
        {"Skin:Type", 2, "Skin:Welding:Offset", false},
        {"Skin:Type", 1, "Skin:Subdivision:Smooth", true},
        {"Skin:Type", 3, "Skin:Welding:Offset", true},
        {"Shape Control:Style", 2, "Shape Control:Distribution", true},
        {"Shape Control:Style", 2, "Shape Control:Position", false},
        {"Shape Control:Style", 1, "Shape Control:Position", true},
        {"Shape Control:Style", 0, "Shape Control:Distribution", false},
    };
    for (const SCase& sCase : asCases)
    {
        SetRecord(sCase.m_szControl, sCase.m_nValue);
        // Editable also expects the property to be shown, so a greyed property has to stay visible
        // and not disappear.
        EXPECT_EQ(sCase.m_bEditable, Editable(sCase.m_szProperty))
            << sCase.m_szControl << "=" << sCase.m_nValue << ": " << sCase.m_szProperty;
    }
}

TEST_F(BranchPropertyPage, FractionalUSwapsTheEditableUProperties)
{
    // Switching on and then off again shows that the greying is lifted as well as applied.
    for (const bool bFractional : {true, false})
    {
        SetRecord("UV Mapping:U:Fractional:Enable", bFractional);
        EXPECT_EQ(!bFractional, Editable("UV Mapping:U:Absolute"));
        EXPECT_EQ(!bFractional, Editable("UV Mapping:U:+ Relative"));
        EXPECT_EQ(bFractional, Editable("UV Mapping:U:Fractional:Value"));
    }
}

TEST_F(BranchPropertyPage, TilingAndFeatureSettingsNeedTilesAndMeshes)
{
    // Asked before anything is set: the branch as created has no tiling that could use a seed.
    EXPECT_FALSE(Editable("UV Mapping:Tiling:Seed"));
    SetRecord("Segments:Features:Mesh:Enabled", true);
    EXPECT_TRUE(Editable("Segments:Features:Mesh:LOD offset"));
    SetRecord("Segments:Features:Mesh:Enabled", false);
    EXPECT_FALSE(Editable("Segments:Features:Mesh:LOD offset"));
}

TEST_F(BranchPropertyPage, OnlyTheWindModesOwnGroupIsShown)
{
    // Every mode is checked against the whole list, so a group that wrongly stays visible fails
    // just as a missing one does.
    const char* const aszWind[] = {"Wind:Games:Apply",
                                   "Wind:Games:Weight:Style",
                                   "Wind:Games:Weight:Value",
                                   "Wind:Games:Weight:Amount",
                                   "Wind:Games:Level offset",
                                   "Wind:VFX:Apply",
                                   "Wind:VFX:Weight",
                                   "Wind:VFX:Inherited weight scale",
                                   "Wind:VFX:Level offset",
                                   "Wind:Legacy UE4/Tolva:Apply",
                                   "Wind:Legacy UE4/Tolva:Weight",
                                   "Wind:Lumberyard:Apply",
                                   "Wind:Lumberyard:Weight"};
    struct SCase
    {
        Dravolith::EWindMode m_eMode;
        int m_nGamesStyle;
        const char* m_szShown; // the prefix of every shown wind record
        std::vector<std::string> m_vAlsoHidden;
    };
    // In the games group the style picks the weight's companion: 0 shows the value, 1 the amount,
    // and 5 neither. LEGACY_BEST and OFF both show the legacy group, so that group is present even
    // with wind off.
    const SCase asCases[] = {
        {Dravolith::SDK, 0, "Wind:Games:", {"Wind:Games:Weight:Amount"}},
        {Dravolith::SDK, 1, "Wind:Games:", {"Wind:Games:Weight:Value"}},
        {Dravolith::SDK, 5, "Wind:Games:", {"Wind:Games:Weight:Value", "Wind:Games:Weight:Amount"}},
        {Dravolith::VFX, 0, "Wind:VFX:", {}},
        {Dravolith::ENGINE, 0, "Wind:Lumberyard:", {}},
        {Dravolith::LEGACY_BEST, 0, "Wind:Legacy UE4/Tolva:", {}},
        {Dravolith::OFF, 0, "Wind:Legacy UE4/Tolva:", {}},
    };
    for (const SCase& sCase : asCases)
    {
        m_cApp.m_eMode = sCase.m_eMode;
        SetRecord("Wind:Games:Weight:Style", sCase.m_nGamesStyle);
        for (const char* szRecord : aszWind)
        {
            const std::string strRecord = szRecord;
            // A record is expected when it begins with the case's prefix: "Wind:Games:Apply"
            // matches "Wind:Games:", "Wind:VFX:Apply" does not. The names listed as also hidden
            // are then taken out again.
            bool bExpected = strRecord.compare(0, std::string(sCase.m_szShown).size(), sCase.m_szShown) == 0;
            for (const std::string& strHidden : sCase.m_vAlsoHidden)
            {
                bExpected = bExpected && strHidden != strRecord;
            }
            EXPECT_EQ(bExpected, Shown(szRecord)) << "mode " << sCase.m_eMode << ": " << szRecord;
        }
        // These stay hidden in each of the modes tried, including the legacy rotation while the
        // rest of its group is shown.
        for (const char* szHidden : {"Wind:Legacy UE4/Tolva:Rotation", "Wind:Apply", "Wind:Edit global wind"})
        {
            EXPECT_FALSE(Shown(szHidden)) << "mode " << sCase.m_eMode << ": " << szHidden;
        }
    }
}

TEST_F(BranchPropertyPage, FourSeedsGetARandomizeButton)
{
    for (const char* szSeed :
         {"Spine:Break:Seed", "Displacement:Seed", "Displacement:Flares:Seed", "Spine:Noise:Seed"})
    {
        EXPECT_TRUE(m_pNode->IsPropertyRandom(&P(szSeed))) << szSeed;
    }
    // Being a seed is not enough for a randomize button; these seven go without one.
    for (const char* szSeed :
         {"Displacement:Shape:Seed", "Skin:Splits:Seed", "Growth:Noise:Seed", "UV Mapping:Tiling:Seed",
          "Spine:Jink:Seed", "Segments:Features:Freehand:Seed", "Forces:Obstruction:Follow:Noise:Seed"})
    {
        EXPECT_FALSE(m_pNode->IsPropertyRandom(&P(szSeed))) << szSeed;
    }
    // A null property is a valid question here and gets a plain no.
    EXPECT_FALSE(m_pNode->IsPropertyRandom(nullptr));
}

TEST_F(BranchPropertyPage, TheGenTabOnlyInGeneratorEditing)
{
    const std::vector<std::string> vAll = {"Gen",       "Spine",    "Forces",       "Shape",
                                           "Skin",      "UV",       "Displacement", "Material",
                                           "Animation", "Segments", "LOD",          "Hand Drawn"};
    for (const int nMode : {0, 1, 2})
    {
        m_cApp.SetEditMode(nMode);
        // Three blank entries are put in first. The labels are compared as a whole list, so the
        // call has to replace the blanks and not append to them.
        std::vector<CDravolithBaseObject::SFilterGroup> vGroups(3);
        m_pNode->GetFilterGroups(vGroups, nullptr);
        std::vector<std::string> vLabels;
        for (const auto& sGroup : vGroups)
        {
            vLabels.push_back(sGroup.m_strLabel);
            EXPECT_TRUE(sGroup.m_strIcon.empty());
        }
        // Only edit mode 0 has the Gen tab; in the other modes the remaining eleven keep their
        // order.
        EXPECT_EQ(nMode == 0 ? vAll : std::vector<std::string>(vAll.begin() + 1, vAll.end()), vLabels)
            << nMode;
        const auto& sSpine = vGroups[nMode == 0 ? 1 : 0];
        EXPECT_EQ("Control the shape of the \"center line\" of the branch", sSpine.m_strToolTip);
        // Counted from the end, where the missing Gen tab shifts nothing: the last five are
        // Material, Animation, Segments, LOD and Hand Drawn, so this is the Material tab in every
        // mode.
        EXPECT_EQ("Materials:|Season:|Vertex Color:|Lightmap", vGroups[vGroups.size() - 5].m_strFilter);
    }
}

TEST_F(BranchPropertyPage, ButtonsAreRecognisedAndIgnoredWhileLoadingOrUndoing)
{
    for (const char* szButton :
         {"Wind:Edit global wind", "Hand Drawn:Convert to hand drawn", "Hand Drawn:Fit to mesh"})
    {
        EXPECT_TRUE(m_pNode->IsPropertyButton(&P(szButton))) << szButton;
    }
    EXPECT_FALSE(m_pNode->IsPropertyButton(&P("Spine:Break:Seed")));
    EXPECT_TRUE(m_pNode->IsPropertyButton(ClearButton()));

    for (const bool bLoading : {true, false})
    {
        m_cApp.SetLoading(bLoading);
        // Exactly one of the two states is on in each round, so each has to block the buttons by
        // itself.
        m_cApp.SetUndoing(!bLoading);
        m_pNode->ButtonPressed(&P("Wind:Edit global wind"));
        m_pNode->ButtonPressed(ClearButton());
    }
    // Checked after both rounds: a single press that got through in either would leave a selection
    // call, a filter or an undo entry.
    EXPECT_EQ(0, m_cApp.SelectAllCalls());
    EXPECT_TRUE(m_cApp.m_vFilters.empty());
    EXPECT_TRUE(m_cApp.UndoCalls().empty());
}

TEST_F(BranchPropertyPage, GlobalWindButtonClearsSelectionAndFilterButKeepsNodeEdits)
{
    P("Spine:Break:Seed").SetAsInt(77);
    m_pNode->Calculate();
    // Stops the test if the edit didn't register, since the later checks that it is kept and then
    // cleared would prove nothing.
    ASSERT_TRUE(m_pNode->IsPropertyNodeEdited(CBranchNode::FindRecord("Spine:Break:Seed")));

    m_pNode->ButtonPressed(&P("Wind:Edit global wind"));
    EXPECT_EQ(1, m_cApp.SelectAllCalls());
    EXPECT_EQ(std::vector<std::string>{""}, m_cApp.m_vFilters);
    // The wind button changes the selection and the filter but not the node: the edited seed stays
    // edited and no undo step is recorded.
    EXPECT_TRUE(m_pNode->IsPropertyNodeEdited(CBranchNode::FindRecord("Spine:Break:Seed")));
    EXPECT_TRUE(m_cApp.UndoCalls().empty());

    // The node base's own button still resets the node.
    m_pNode->ButtonPressed(ClearButton());
    // ASSERT, because the next line reads the first entry, which an empty list doesn't have.
    ASSERT_EQ(1u, m_cApp.UndoCalls().size());
    EXPECT_EQ("node reset", m_cApp.UndoCalls()[0].m_strLabel);
    EXPECT_FALSE(m_pNode->IsPropertyNodeEdited(CBranchNode::FindRecord("Spine:Break:Seed")));
}
} // namespace
