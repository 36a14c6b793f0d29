// The branch generator's page and generation-editor answers, asked with the generator's property list as
// the generator asks: visibility and greying, buttons, shaping, styles, bone display, selection strings,
// icon colours, lightmap resets and the growth wizard.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include "framework/EWindMode.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SManipulatorHandle.h"
#include "scene/CForceObject.h"
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
namespace
{
// Fixture for the generator's page. The questions go to a node, by default the template, together
// with the generator's derived property list, so a test changes an entry in that list and then
// asks the node what it makes of it.
class BranchGeneratorPage : public dvtest::BranchFixture
{
protected:
    const CNode::PropertyList& List() const { return m_cGenerator.GetDerivedProperties(); }
    // The record index found by name doubles as the position in the derived list, so this lookup
    // relies on the list being kept in record order.
    OrlProperty& P(const char* szRecord) const
    {
        const int nRecord = CBranchNode::FindRecord(szRecord);
        EXPECT_GE(nRecord, 0) << szRecord;
        return *List()[static_cast<std::size_t>(nRecord)];
    }
    // The cast is to a reference, so a record that is not a curve throws std::bad_cast here
    // instead of being read through the wrong type.
    CSplineProperty& C(const char* szRecord) const { return dynamic_cast<CSplineProperty&>(P(szRecord)); }
    // A whole-number setting may be held by a curve in the generator's list. A curve takes the
    // number as its float value, anything else takes it through SetAsInt, and callers need not
    // know which kind a record is.
    void SetInt(const char* szRecord, int nValue) const
    {
        if (auto* pCurve = dynamic_cast<CSplineProperty*>(&P(szRecord)))
        {
            pCurve->m_fValue = static_cast<float>(nValue);
        }
        else
        {
            P(szRecord).SetAsInt(nValue);
        }
    }
    // The node the generator asks: the template while there are no generated nodes.
    bool Shown(const char* szRecord, CBranchNode* pNode = nullptr)
    {
        return (pNode != nullptr ? pNode : &m_cTemplate)->IsGeneratorPropertyVisible(&P(szRecord), List());
    }
    // The visibility query also sets the greying flag, so Shown has to run before IsGuiEditable is
    // read; read alone, the flag would be left over from an earlier query. A hidden property fails
    // the expectation, because its greying means nothing.
    bool Editable(const char* szRecord, CBranchNode* pNode = nullptr)
    {
        EXPECT_TRUE(Shown(szRecord, pNode)) << szRecord;
        return P(szRecord).IsGuiEditable();
    }
};

TEST_F(BranchGeneratorPage, VertexColoursAndDecoratorModeDecideWhatIsShown)
{
    // The generator asks its first generated node, which reads the model's switch.
    CBranchNode& cNode = AddBranch(nullptr);
    // The switch belongs to the model and not to the property list, so it is changed there and the
    // same node is asked again.
    m_cTree.Model().SetComputeVertexColors(false);
    EXPECT_FALSE(Shown("Vertex Color:Red:Style", &cNode));
    m_cTree.Model().SetComputeVertexColors(true);
    EXPECT_TRUE(Shown("Vertex Color:Red:Style", &cNode));

    // From here the template is asked, and the decorator setting comes from the list. Geometry and
    // tiling records disappear, while material, V mapping and lightmap records stay.
    P("Decorator:Enabled").SetAsBool(true);
    EXPECT_FALSE(Shown("Segments:Length:Absolute"));
    EXPECT_FALSE(Shown("UV Mapping:Tiling:Seed"));
    EXPECT_TRUE(Shown("Materials:Branch"));
    EXPECT_TRUE(Shown("UV Mapping:V:Style"));
    EXPECT_TRUE(Shown("Lightmap:Weight"));
    // The generator's own knockout curve, no record of the node's, stays for a decorator.
    CSplineProperty cKnockout("Generation:Knockout", nullptr);
    // Both curves are built here with just a name and are not in the list, so the different
    // answers for Knockout and Resolution can come only from their names.
    EXPECT_TRUE(m_cTemplate.IsGeneratorPropertyVisible(&cKnockout, List()));
    CSplineProperty cResolution("Generation:Resolution", nullptr);
    EXPECT_FALSE(m_cTemplate.IsGeneratorPropertyVisible(&cResolution, List()));

    P("Decorator:Enabled").SetAsBool(false);
    EXPECT_TRUE(Shown("Segments:Length:Absolute"));
    // Switching decorator mode off hides the decorator's own scale again. The other two records
    // are hidden as well, although "Fit to mesh" still counts as a button on this page.
    EXPECT_FALSE(Shown("Decorator:Scale"));
    EXPECT_FALSE(Shown("Spine:Break:Broken"));
    EXPECT_FALSE(Shown("Hand Drawn:Fit to mesh"));
}

// Covers two rules for greying the V scale: in the general case the tiling style decides, and on
// an extension the override setting decides instead.
TEST_F(BranchGeneratorPage, TilingStyleGreysTheVScalingOnlyInTheGeneralCase)
{
    SetInt("UV Mapping:Tiling:Style", 2);
    // The override is set to 1, which would free the V scale on an extension. The template is not
    // an extension, so tiling style 2 still greys it.
    SetInt("UV Mapping:V:Override V coords for extensions", 1);
    EXPECT_FALSE(Editable("UV Mapping:V:Scale"));
    EXPECT_TRUE(Editable("UV Mapping:Tiling:Seed"));
    SetInt("UV Mapping:Tiling:Style", 0);
    EXPECT_TRUE(Editable("UV Mapping:V:Scale"));
    EXPECT_FALSE(Editable("UV Mapping:Tiling:Seed"));

    // The generator's only node, an extension: the override decides.
    CBranchNode& cNode = AddBranch(nullptr);
    // The flag is set directly, without generating a real extension. Passing this node to the
    // queries is what selects the extension rule.
    cNode.m_bExtension.store(true);
    SetInt("UV Mapping:Tiling:Style", 2);
    struct SCase
    {
        int m_nOverride;
        bool m_bU;
        bool m_bV;
    };
    // Tiling style stays at 2 throughout, so the general rule would grey V in every row. Override
    // 0 greys both scales, 1 and 3 free both, and 2 frees V but keeps U grey. With override 2, for
    // example, V:Scale is editable and U:Absolute is not.
    for (const SCase& sCase :
         {SCase{0, false, false}, SCase{1, true, true}, SCase{2, false, true}, SCase{3, true, true}})
    {
        SetInt("UV Mapping:V:Override V coords for extensions", sCase.m_nOverride);
        EXPECT_EQ(sCase.m_bV, Editable("UV Mapping:V:Scale", &cNode)) << sCase.m_nOverride;
        EXPECT_EQ(sCase.m_bU, Editable("UV Mapping:U:Absolute", &cNode)) << sCase.m_nOverride;
        EXPECT_FALSE(Shown("Materials:Branch", &cNode));
    }
    // Clearing the flag on the same node brings the branch material back, which shows that it was
    // hidden by the extension state and not by a setting in the list.
    cNode.m_bExtension.store(false);
    EXPECT_TRUE(Shown("Materials:Branch", &cNode));
}

TEST_F(BranchGeneratorPage, UAbsoluteIsEditableInTheGeneralCaseWhateverFractionalSays)
{
    for (const bool bFractional : {true, false})
    {
        P("UV Mapping:U:Fractional:Enable").SetAsBool(bFractional);
        // The flag is cleared before each query, so a true answer must have been written by the
        // query itself. On the node's own page the fractional switch does grey this property.
        P("UV Mapping:U:Absolute").SetGuiEditable(false);
        EXPECT_TRUE(Editable("UV Mapping:U:Absolute"));
    }
}

// Skin type 0 greys the subdivision setting and 2 frees it. Shape style 2 frees the distribution
// and greys the position, while style 1 frees the position.
TEST_F(BranchGeneratorPage, SkinAndShapeSettingsGreyTheirProperties)
{
    SetInt("Skin:Type", 0);
    EXPECT_FALSE(Editable("Skin:Subdivision:Smooth"));
    SetInt("Skin:Type", 2);
    EXPECT_TRUE(Editable("Skin:Subdivision:Smooth"));
    SetInt("Shape Control:Style", 2);
    EXPECT_TRUE(Editable("Shape Control:Distribution"));
    EXPECT_FALSE(Editable("Shape Control:Position"));
    SetInt("Shape Control:Style", 1);
    EXPECT_TRUE(Editable("Shape Control:Position"));
}

TEST_F(BranchGeneratorPage, SelectionStringIconAndColourFollowTheSkinType)
{
    struct SCase
    {
        int m_nSkin;
        bool m_bDecorator;
        const char* m_szKey;
        const char* m_szIcon;
        int m_anColour[3];
    };
    // Skin types 1 and 2 share one string, icon and colour. Decorator mode replaces the icon and
    // the colour but leaves the selection string to the skin type, as the last row shows with skin
    // 2.
    const SCase asCases[] = {
        {0, false, "Branch_Polygons", "/../app_data/generator_branch_node.tga", {133, 35, 7}},
        {1, false, "Branch_SubD", "/../app_data/generator_branches_subd.tga", {7, 104, 133}},
        {2, false, "Branch_SubD", "/../app_data/generator_branches_subd.tga", {7, 104, 133}},
        {3, false, "Branch_Spine", "/../app_data/generator_branch_spine.tga", {0, 0, 0}},
        {2, true, "Branch_SubD", "/../app_data/generator_branch_node_decorator.tga", {170, 70, 35}},
    };
    for (const SCase& sCase : asCases)
    {
        // Both settings are written for every row because the list keeps its values between rows;
        // a decorator flag left on would change the icon of the next one.
        SetInt("Skin:Type", sCase.m_nSkin);
        P("Decorator:Enabled").SetAsBool(sCase.m_bDecorator);
        EXPECT_EQ(sCase.m_szKey, m_cTemplate.GetSelectionString(List()));
        EXPECT_STREQ(sCase.m_szIcon, CBranchNode::GetGeneratorIconFile(List()));
        const OrlVec4 vecColour = m_cTemplate.GetDefaultBackgroundIconColor(List());
        // The table holds colour channels from 0 to 255 and the node answers in the range 0 to 1,
        // so 133 is expected as 133 / 255, about 0.522. Alpha is expected to be 1 in every row.
        EXPECT_FLOAT_EQ(sCase.m_anColour[0] / 255.0f, vecColour.x) << sCase.m_nSkin;
        EXPECT_FLOAT_EQ(sCase.m_anColour[1] / 255.0f, vecColour.y) << sCase.m_nSkin;
        EXPECT_FLOAT_EQ(sCase.m_anColour[2] / 255.0f, vecColour.z) << sCase.m_nSkin;
        EXPECT_FLOAT_EQ(1.0f, vecColour.w);
    }
}

TEST_F(BranchGeneratorPage, ShapeAnalysisStylesHandDrawingAndBones)
{
    struct SCase
    {
        int m_nStyle;
        bool m_bStop;
        bool m_bShape;
    };
    // The first and third flags follow the shape style and are true for 1 and 2. The second
    // follows the stop setting alone, so the last row, style 0 with stop on, expects false, true,
    // false.
    for (const SCase& sCase :
         {SCase{0, false, false}, SCase{1, true, true}, SCase{2, false, true}, SCase{0, true, false}})
    {
        SetInt("Shape Control:Style", sCase.m_nStyle);
        P("Spine:Length:Stop shape control").SetAsBool(sCase.m_bStop);
        // The flags start as true, so each false that is expected has to be written by the call.
        bool abFlags[3] = {true, true, true};
        m_cTemplate.AnalyzeShapeControls(abFlags[0], abFlags[1], abFlags[2], List(), true);
        EXPECT_EQ(sCase.m_bShape, abFlags[0]);
        EXPECT_EQ(sCase.m_bStop, abFlags[1]);
        EXPECT_EQ(sCase.m_bShape, abFlags[2]);
    }

    CBranchNode cOther;
    CGenerator& cSource = *m_cTree.AddGenerator(&cOther);
    OrlProperty* pSourceSkin = cSource.GetDerivedProperties()[CBranchNode::REC_SKIN_TYPE];
    if (auto* pCurve = dynamic_cast<CSplineProperty*>(pSourceSkin))
    {
        pCurve->m_fValue = 3.0f;
    }
    else
    {
        pSourceSkin->SetAsInt(3);
    }
    // This generator's own skin type is set to 0 first, which would give "Branch_Polygons".
    // "Branch_Spine" can therefore appear only if the source's value 3 was copied over.
    SetInt("Skin:Type", 0);
    m_cTemplate.MatchStyles(List(), cSource.GetDerivedProperties());
    EXPECT_EQ("Branch_Spine", m_cTemplate.GetSelectionString(List()));

    // Both noise amounts start above zero, so the zeros expected below show that enabling hand
    // drawing flattens them in the list.
    C("Spine:Noise:Early:Amount").m_fValue = 0.4f;
    C("Spine:Noise:Late:Amount").m_fValue = 0.2f;
    m_cTemplate.HandleGeneratorHandDrawEnable(List());
    EXPECT_EQ(0.0f, C("Spine:Noise:Early:Amount").m_fValue);
    EXPECT_EQ(0.0f, C("Spine:Noise:Late:Amount").m_fValue);

    for (const int nStyle : {0, 1})
    {
        SetInt("Physics:Bone style", nStyle);
        // The maximum is lowered to 10 before each update, so finding FLT_MAX afterwards proves
        // that the update wrote the limit. The curve counts in whole numbers for bone style 0 and
        // not for style 1.
        C("Physics:Bones").m_fValueMax = 10.0f;
        m_cTemplate.UpdateGeneratorGui(List());
        EXPECT_EQ(nStyle != 1, C("Physics:Bones").m_bInteger);
        EXPECT_EQ(0.0f, C("Physics:Bones").m_fValueMin);
        EXPECT_EQ(FLT_MAX, C("Physics:Bones").m_fValueMax);
    }
}

TEST_F(BranchGeneratorPage, ButtonsOnTheGeneratorPage)
{
    for (const char* szButton :
         {"Wind:Edit global wind", "Hand Drawn:Convert to hand drawn", "Hand Drawn:Fit to mesh"})
    {
        EXPECT_TRUE(m_cTemplate.IsGeneratorPropertyButton(&P(szButton), List())) << szButton;
    }
    EXPECT_FALSE(m_cTemplate.IsGeneratorPropertyButton(&P("Skin:Type"), List()));

    // The same press is made twice, first while loading and then not. The message list must be
    // checked in between, as the second press adds the warning.
    dvtest::SysApp().SetLoading(true);
    m_cTemplate.GeneratorButtonPressed(&P("Hand Drawn:Fit to mesh"), List());
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    dvtest::SysApp().SetLoading(false);
    m_cTemplate.GeneratorButtonPressed(&P("Hand Drawn:Fit to mesh"), List());
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning>'Fit to mesh' should be done on a node by node basis."));
    m_cTemplate.GeneratorButtonPressed(&P("Wind:Edit global wind"), List());
    EXPECT_EQ(1, dvtest::SysApp().SelectAllCalls());
    // On the generator's page the answer is true for every seed index below NUM_SEEDS.
    for (unsigned int i = 0; i < CBranchNode::NUM_SEEDS; ++i)
    {
        EXPECT_TRUE(m_cTemplate.IsSeedPropertyVisible(i, List()));
    }
}

TEST_F(BranchGeneratorPage, GrowthWizardSetsStartPercentByLevel)
{
    struct SCase
    {
        bool m_bInPlace;
        int m_nLevel;
        float m_fStart;
        float m_fSmoothing;
        int m_nTiming;
    };
    // Levels 0 and 1 both start at 0.8, level 3 at 0.4 and level 10 at 0.2, so deeper levels get a
    // smaller start value. Growing in place ignores that scale: level 3 then starts at 1.0,
    // without smoothing and with timing style 0.
    const SCase asCases[] = {
        {false, 0, 0.8f, 0.75f, 1},  {false, 1, 0.8f, 0.75f, 1}, {false, 3, 0.4f, 0.75f, 1},
        {false, 10, 0.2f, 0.75f, 1}, {true, 3, 1.0f, 0.0f, 0},
    };
    for (const SCase& sCase : asCases)
    {
        // Three parent levels are allocated up front so that the single parent spline expected
        // below shows the wizard cutting them back.
        C("Growth:Timing:Start %").AllocateParentLevels(3);
        m_cTemplate.GrowthWizard(List(), sCase.m_bInPlace, sCase.m_nLevel);
        EXPECT_FLOAT_EQ(sCase.m_fStart, C("Growth:Timing:Start %").m_fValue) << sCase.m_nLevel;
        EXPECT_FLOAT_EQ(sCase.m_fSmoothing, C("Growth:Smoothing").m_fValue);
        EXPECT_EQ(1, C("Growth:Timing:Start %").GetNumParentSplines());
        EXPECT_EQ(sCase.m_nTiming, P("Growth:Timing:Style").GetAsInt());
        EXPECT_EQ(!sCase.m_bInPlace, static_cast<bool>(P("Growth:Mapping:Animate texture")));
        EXPECT_FLOAT_EQ(sCase.m_bInPlace ? 15.0f : 10.0f, C("Growth:Timing:Offset").m_fVariance);
        // This is an assertion because the next two lines read through the pointer. The radius
        // profile has to run from 0 at its start to 1 at its end.
        ASSERT_NE(nullptr, C("Growth:Radius").GetProfileSpline());
        EXPECT_NEAR(0.0f, C("Growth:Radius").GetProfileSpline()->Evaluate(0.0f), 1e-4f);
        EXPECT_NEAR(1.0f, C("Growth:Radius").GetProfileSpline()->Evaluate(1.0f), 1e-4f);
    }
}

// The generator's reset writes 1 into the list and leaves one parent spline. The node's reset
// drops the node's own edit, and it records an undo step only if there was an edit to drop.
TEST_F(BranchGeneratorPage, LightmapResetsDropTheNodesEditAndRecordUndoOnlyThen)
{
    C("Lightmap:Weight").m_fValue = 0.3f;
    m_cTemplate.ResetGeneratorLightmapScalars(List());
    EXPECT_EQ(1.0f, C("Lightmap:Weight").m_fValue);
    EXPECT_EQ(1, C("Lightmap:Weight").GetNumParentSplines());

    CBranchNode& cNode = AddBranch(nullptr);
    // The node has no edit yet, so this reset must leave the undo list empty; otherwise each press
    // on an unedited node would add an undo step that changes nothing.
    cNode.ResetLightmapScalars();
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    // The edit properties must exist before one can be fetched, and the test calls Calculate after
    // changing the value and before asking whether the node counts as edited.
    cNode.AddPropertiesIfNecessary();
    cNode.GetNodeEditProperty(CBranchNode::REC_LIGHTMAP_WEIGHT)->SetAsDouble(0.25);
    cNode.Calculate();
    ASSERT_TRUE(cNode.IsPropertyNodeEdited(CBranchNode::REC_LIGHTMAP_WEIGHT));
    cNode.ResetLightmapScalars();
    ASSERT_EQ(1u, dvtest::SysApp().UndoCalls().size());
    EXPECT_EQ("reset lightmap scalars", dvtest::SysApp().UndoCalls()[0].m_strLabel);
    EXPECT_FALSE(cNode.IsPropertyNodeEdited(CBranchNode::REC_LIGHTMAP_WEIGHT));
}
} // namespace

namespace
{
// The test application with a wind mode and a record of the property-bar filter.
class CWindSysApp : public dvtest::TestSysApp
{
public:
    // The mode is read again on each call, so a test can change m_eMode between two visibility
    // queries on the same node.
    Dravolith::EWindMode GetWindMode() const override { return m_eMode; }
    // Only records the text, so clearing the filter shows up as one empty entry, which differs
    // from the setter not having been called at all.
    void SetPropertyBarFilter(const std::string& strFilter) override { m_vFilters.push_back(strFilter); }

    Dravolith::EWindMode m_eMode = Dravolith::OFF;
    std::vector<std::string> m_vFilters;
};

// Fixture for a node's own property page: one parentless branch with its edit properties in place,
// and an application object whose modes the tests control.
class BranchPropertyPage : public dvtest::BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pSaved = OrlSysApp::m_pOrlSysApp;
        // The global application pointer is switched before the branch is added, so whatever the
        // node asks through that pointer from then on reaches m_cApp.
        OrlSysApp::m_pOrlSysApp = &m_cApp;
        m_pNode = &AddBranch(nullptr);
        m_pNode->AddPropertiesIfNecessary();
    }
    // m_cApp is destroyed with the fixture, so the global pointer must be put back or later tests
    // would reach a dead object.
    void TearDown() override { OrlSysApp::m_pOrlSysApp = m_pSaved; }

    // Unlike its namesake in the generator fixture, this returns the node's own edit property, so
    // it depends on AddPropertiesIfNecessary having run in SetUp.
    OrlProperty& P(const char* szRecord) const
    {
        const int nRecord = CBranchNode::FindRecord(szRecord);
        EXPECT_GE(nRecord, 0) << szRecord;
        OrlProperty* pProperty = m_pNode->GetNodeEditProperty(nRecord);
        EXPECT_NE(nullptr, pProperty) << szRecord;
        return *pProperty;
    }
    // This button sits in the node's common properties and not among the branch records, so it
    // cannot be looked up by record name.
    OrlProperty* ClearButton() const { return m_pNode->m_pCommonProperties->m_pClearNodeEdits; }
    bool Shown(const char* szRecord) const { return m_pNode->IsPropertyVisible(&P(szRecord)); }
    // Shown, and then whether the query left it editable.
    bool Editable(const char* szRecord) const
    {
        OrlProperty& cProperty = P(szRecord);
        EXPECT_TRUE(m_pNode->IsPropertyVisible(&cProperty)) << szRecord;
        return cProperty.IsGuiEditable();
    }
    template <class T>
    void SetRecord(const char* szRecord, T value)
    {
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
    // This record stays hidden even with vertex colours computed, so the model's switch is not the
    // only condition.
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
    // A group is not kept whole: the extension material is hidden although the branch material
    // stays, and the tiling style although the V scale stays. The decorator switch itself is
    // hidden too.
    for (const char* szHidden : {"Materials:Extension", "Skin:Radius:Absolute", "UV Mapping:Tiling:Style",
                                 "Decorator:Enabled", "Spine:Break:Seed"})
    {
        EXPECT_FALSE(Shown(szHidden)) << szHidden;
    }
    // The list goes in with one labelled group and must come back unchanged, so a decorator
    // neither adds tabs nor clears those already there. An ordinary branch replaces the contents.
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups(1);
    vGroups[0].m_strLabel = "kept";
    m_pNode->GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(1u, vGroups.size());
    EXPECT_EQ("kept", vGroups[0].m_strLabel);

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
    // Several rows set the same control to different values, so greying is checked in both
    // directions. Skin type 2 frees the smoothing and greys the welding offset, and type 0 does
    // the reverse.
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
        EXPECT_EQ(sCase.m_bEditable, Editable(sCase.m_szProperty))
            << sCase.m_szControl << "=" << sCase.m_nValue << ": " << sCase.m_szProperty;
    }
}

// The fractional switch chooses between two sets: on, only the fractional value can be edited;
// off, only the absolute and relative values can.
TEST_F(BranchPropertyPage, FractionalUSwapsTheEditableUProperties)
{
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
    // No tiling style has been set here, so this checks that the seed is grey on a new branch.
    EXPECT_FALSE(Editable("UV Mapping:Tiling:Seed"));
    SetRecord("Segments:Features:Mesh:Enabled", true);
    EXPECT_TRUE(Editable("Segments:Features:Mesh:LOD offset"));
    SetRecord("Segments:Features:Mesh:Enabled", false);
    EXPECT_FALSE(Editable("Segments:Features:Mesh:LOD offset"));
}

TEST_F(BranchPropertyPage, OnlyTheWindModesOwnGroupIsShown)
{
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
    // For the games group the weight style also matters: style 0 hides the amount, 1 hides the
    // value and 5 hides both. LEGACY_BEST and OFF show the same legacy group.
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
            // A record is expected if it begins with the mode's prefix and is not listed as
            // hidden. In the second row "Wind:Games:Weight:Value" matches the prefix but is then
            // ruled out by the list, while "Wind:VFX:Apply" already fails on the prefix.
            bool bExpected = strRecord.compare(0, std::string(sCase.m_szShown).size(), sCase.m_szShown) == 0;
            for (const std::string& strHidden : sCase.m_vAlsoHidden)
            {
                bExpected = bExpected && strHidden != strRecord;
            }
            EXPECT_EQ(bExpected, Shown(szRecord)) << "mode " << sCase.m_eMode << ": " << szRecord;
        }
        // These stay hidden in all the modes tested, including the legacy rotation in the two
        // modes that show the rest of its group.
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
    // These names end in "Seed" as well, so the ending alone does not earn a randomize button.
    for (const char* szSeed :
         {"Displacement:Shape:Seed", "Skin:Splits:Seed", "Growth:Noise:Seed", "UV Mapping:Tiling:Seed",
          "Spine:Jink:Seed", "Segments:Features:Freehand:Seed", "Forces:Obstruction:Follow:Noise:Seed"})
    {
        EXPECT_FALSE(m_pNode->IsPropertyRandom(&P(szSeed))) << szSeed;
    }
    // A null property is a permitted question, and the answer is no.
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
        // Three blank groups go in and the labels must match exactly, so the call has to replace
        // the contents and not append to them.
        std::vector<CDravolithBaseObject::SFilterGroup> vGroups(3);
        m_pNode->GetFilterGroups(vGroups, nullptr);
        std::vector<std::string> vLabels;
        for (const auto& sGroup : vGroups)
        {
            vLabels.push_back(sGroup.m_strLabel);
            EXPECT_TRUE(sGroup.m_strIcon.empty());
        }
        // Mode 0 expects all twelve labels. Modes 1 and 2 skip the first, "Gen", and expect the
        // other eleven in the same order.
        EXPECT_EQ(nMode == 0 ? vAll : std::vector<std::string>(vAll.begin() + 1, vAll.end()), vLabels)
            << nMode;
        const auto& sSpine = vGroups[nMode == 0 ? 1 : 0];
        EXPECT_EQ("Control the shape of the \"center line\" of the branch", sSpine.m_strToolTip);
        // Counting from the end finds the material tab whether or not "Gen" is present: 12 - 5 = 7
        // in the full list and 11 - 5 = 6 in the shorter one.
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

    // The first pass is loading without undoing and the second undoing without loading, so each
    // state must block the buttons on its own.
    for (const bool bLoading : {true, false})
    {
        m_cApp.SetLoading(bLoading);
        m_cApp.SetUndoing(!bLoading);
        m_pNode->ButtonPressed(&P("Wind:Edit global wind"));
        m_pNode->ButtonPressed(ClearButton());
    }
    EXPECT_EQ(0, m_cApp.SelectAllCalls());
    EXPECT_TRUE(m_cApp.m_vFilters.empty());
    EXPECT_TRUE(m_cApp.UndoCalls().empty());
}

TEST_F(BranchPropertyPage, GlobalWindButtonClearsSelectionAndFilterButKeepsNodeEdits)
{
    P("Spine:Break:Seed").SetAsInt(77);
    m_pNode->Calculate();
    // The edit is asserted before any button is pressed; without it, the later checks that it
    // survives one button and goes with the other would prove nothing.
    ASSERT_TRUE(m_pNode->IsPropertyNodeEdited(CBranchNode::FindRecord("Spine:Break:Seed")));

    m_pNode->ButtonPressed(&P("Wind:Edit global wind"));
    EXPECT_EQ(1, m_cApp.SelectAllCalls());
    EXPECT_EQ(std::vector<std::string>{""}, m_cApp.m_vFilters);
    EXPECT_TRUE(m_pNode->IsPropertyNodeEdited(CBranchNode::FindRecord("Spine:Break:Seed")));
    EXPECT_TRUE(m_cApp.UndoCalls().empty());

    // The node base's own button still resets the node.
    m_pNode->ButtonPressed(ClearButton());
    ASSERT_EQ(1u, m_cApp.UndoCalls().size());
    EXPECT_EQ("node reset", m_cApp.UndoCalls()[0].m_strLabel);
    EXPECT_FALSE(m_pNode->IsPropertyNodeEdited(CBranchNode::FindRecord("Spine:Break:Seed")));
}
} // namespace

namespace
{
// Stands for the tree's root node as a branch's parent.
class CRootStandIn : public CBranchNode
{
public:
    // A branch whose parent answers true here is treated as a trunk, which decides between the
    // absolute and the relative radius ring.
    bool IsStartNode() const override { return true; }
};

// Fixture for manipulator handles and the paint radius. Spine samples are written straight into
// LOD 0, so expected positions and radii follow from simple numbers and no spine has to be
// computed.
class BranchHandles : public dvtest::BranchFixture
{
protected:
    // A branch whose LOD 0 has 11 samples up the Z axis, radius 1 at the base narrowing to 0.5.
    CBranchNode& Branch(CNode* pParent)
    {
        CBranchNode& cNode = AddBranch(pParent);
        for (int i = 0; i <= 10; ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            sSample.m_fLength = static_cast<float>(i);
            sSample.m_fPercent = static_cast<float>(i) / 10.0f;
            // The radius falls by 0.05 per sample, giving 1.0 at sample 0, 0.75 at sample 5 and
            // 0.5 at sample 10.
            sSample.m_fRadius = 1.0f - 0.05f * static_cast<float>(i);
            cNode.m_cLod0.m_cGeometry.m_vSamples.push_back(sSample);
        }
        return cNode;
    }
    void AddForce(CBranchNode& cNode, bool bEnabled)
    {
        // The offset entry holds a plain pointer, so the fixture owns the force. Holding it by
        // unique_ptr keeps its address valid when the vector grows.
        m_vForces.push_back(std::make_unique<CForceObject>());
        CNode::SForceOffsetProperty sOffset;
        sOffset.m_pForce = m_vForces.back().get();
        sOffset.m_bEnabledOnGenerator = bEnabled;
        cNode.m_vForceOffsetProperties.push_back(sOffset);
    }

    std::vector<std::unique_ptr<CForceObject>> m_vForces;
};

TEST_F(BranchHandles, RingsNameTheirRecordsAndTheLengthRingFollowsTheLengthStyle)
{
    struct SCase
    {
        float m_fAbsolute;
        const char* m_szName;
        const char* m_szRecord;
        float m_fDivisor;
        bool m_bScreen;
    };
    // An absolute length of 0 makes the ring edit the percentage of the parent, with a drag scale
    // of 500 and pixel travel. With 2.5 it edits the absolute length at scale 1, without pixel
    // travel.
    for (const SCase& sCase :
         {SCase{0.0f, "Length (relative to length of parent)", "Spine:Length:+ % of parent", 500.0f, true},
          SCase{2.5f, "Length (absolute amount)", "Spine:Length:Absolute", 1.0f, false}})
    {
        CBranchNode& cNode = Branch(nullptr);
        Set(cNode, CBranchNode::REC_LENGTH_ABSOLUTE, sCase.m_fAbsolute);
        // Two entries are already in the list, so this node's handles must start at index 2 and
        // its six rings bring the size to 8.
        std::vector<SManipulatorHandle> vHandles(2);
        cNode.AppendManipulatorHandles(vHandles, nullptr);
        EXPECT_EQ(2, cNode.m_nManipulatorHandleStart);
        ASSERT_EQ(8u, vHandles.size());
        const char* const aszNames[] = {"Start angle", "Start angle",  "Noise (late)",
                                        "Gravity",     sCase.m_szName, "Radius (relative to parent)"};
        for (std::size_t i = 0; i < 6; ++i)
        {
            const SManipulatorHandle& sHandle = vHandles[2 + i];
            EXPECT_EQ(4, sHandle.m_eShape);
            EXPECT_EQ(aszNames[i], sHandle.m_strName);
            EXPECT_EQ(&cNode, sHandle.m_pNode);
            // No edit properties were added to this node, so the rings name their records by index
            // but have no property to point at.
            EXPECT_EQ(nullptr, sHandle.m_pProperty);
            EXPECT_EQ(-1, sHandle.m_nForcePropertyIndex);
        }
        // The length ring is the fifth of the six, at index 2 + 4. Its arc starts at -5 degrees,
        // about -0.087 radians.
        const SManipulatorHandle& sLength = vHandles[6];
        EXPECT_EQ(CBranchNode::FindRecord(sCase.m_szRecord), sLength.m_nRecordIndex);
        EXPECT_EQ(sCase.m_fDivisor, sLength.m_fDragScale);
        EXPECT_EQ(sCase.m_fDivisor, sLength.m_fDragScale2);
        EXPECT_EQ(sCase.m_bScreen, sLength.m_bPixelTravel);
        EXPECT_TRUE(sLength.m_bMiddleSegment);
        EXPECT_EQ(9, sLength.m_nSegments);
        EXPECT_NEAR(-5.0f * 3.14159265f / 180.0f, sLength.m_fArcStart, 1e-6f);
        EXPECT_EQ(CBranchNode::FindRecord("Spine:Orientation:Start angle"), vHandles[2].m_nRecordIndex);
        EXPECT_EQ(-500.0f, vHandles[2].m_fDragScale);
        EXPECT_FALSE(vHandles[2].m_bMiddleSegment);
        // Every general ring sits on the second sample.
        EXPECT_EQ(1.0f, vHandles[3].m_vPosition.z);
        EXPECT_FLOAT_EQ(0.015f, vHandles[3].m_fThickness);
        // The radius ring too, where the node answers no anchor point a tenth along it.
        EXPECT_NEAR(1.0f, vHandles[7].m_vPosition.z, 1e-5f);
    }
}

TEST_F(BranchHandles, TheRadiusRingIsAbsoluteOnlyOnATrunk)
{
    CRootStandIn& cRoot = MakeParent<CRootStandIn>(false);
    CBranchNode& cTrunk = Branch(&cRoot);
    // The parent of this branch is the trunk and not the root, so it gets the relative radius
    // ring.
    CBranchNode& cBranch = Branch(&cTrunk);
    struct SCase
    {
        CBranchNode* m_pNode;
        const char* m_szName;
        const char* m_szRecord;
        float m_fWorld;
        float m_fScreen;
    };
    for (const SCase& sCase :
         {SCase{&cTrunk, "Radius (absolute)", "Skin:Radius:Absolute", 10.0f, 1.0f},
          SCase{&cBranch, "Radius (relative to parent)", "Skin:Radius:+ % of parent", 50.0f, 10.0f}})
    {
        // The edit properties have to exist before the handles are built, since the ring takes its
        // property pointer from them.
        sCase.m_pNode->AddPropertiesIfNecessary();
        std::vector<SManipulatorHandle> vHandles;
        sCase.m_pNode->AppendManipulatorHandles(vHandles, nullptr);
        ASSERT_EQ(6u, vHandles.size());
        const SManipulatorHandle& sRadius = vHandles[5];
        EXPECT_EQ(sCase.m_szName, sRadius.m_strName);
        const int nRecord = CBranchNode::FindRecord(sCase.m_szRecord);
        EXPECT_EQ(nRecord, sRadius.m_nRecordIndex);
        EXPECT_EQ(sCase.m_pNode->GetNodeEditProperty(nRecord), sRadius.m_pProperty);
        EXPECT_NE(nullptr, sRadius.m_pProperty);
        EXPECT_EQ(sCase.m_fWorld, sRadius.m_fDragScale);
        EXPECT_EQ(sCase.m_fScreen, sRadius.m_fDragScale2);
        EXPECT_FALSE(sRadius.m_bPixelTravel);
        EXPECT_EQ(0.5f, sRadius.m_fSize);
    }
}

TEST_F(BranchHandles, AHandDrawnBranchWithTwoForcesGetsExactlyTwoArrows)
{
    CBranchNode& cNode = Branch(nullptr);
    // Having hand-drawn data is enough to suppress the six rings, although the spine samples are
    // there; only the force arrows remain.
    cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    AddForce(cNode, true);
    AddForce(cNode, false);
    m_vForces[0]->SetName("Pull");
    std::vector<SManipulatorHandle> vHandles;
    cNode.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(2u, vHandles.size());
    for (const SManipulatorHandle& sArrow : vHandles)
    {
        EXPECT_EQ(5, sArrow.m_eShape);
        EXPECT_EQ(-1, sArrow.m_nRecordIndex);
        EXPECT_FLOAT_EQ(sArrow.m_vPosition.z + 1.0f, sArrow.m_vTip.z);
        EXPECT_EQ(10.0f, sArrow.m_fDragScale);
    }
    // A force that is disabled on the generator still gets an arrow, but with property index -1 in
    // place of its position in the list.
    EXPECT_EQ(0, vHandles[0].m_nForcePropertyIndex);
    EXPECT_EQ(-1, vHandles[1].m_nForcePropertyIndex);
    EXPECT_EQ("Pull", vHandles[0].m_strName);
}

TEST_F(BranchHandles, NoSamplesNoHandlesAndAShortListStopsWithAWarning)
{
    CBranchNode& cEmpty = AddBranch(nullptr);
    // One entry is present beforehand, so an unchanged size of 1 shows that a node without samples
    // appends nothing. Its start index is then -1.
    std::vector<SManipulatorHandle> vHandles(1);
    cEmpty.AppendManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(-1, cEmpty.m_nManipulatorHandleStart);
    EXPECT_EQ(1u, vHandles.size());
    // The direction is filled with 7 so that it can be seen to stay untouched when there is no
    // spine to measure against.
    OrlVec3 vecDirection(7.0f, 7.0f, 7.0f);
    EXPECT_EQ(0.0f, cEmpty.ConvertPositionToPaintRadius(0.5f, OrlVec3(), vecDirection));
    EXPECT_EQ(7.0f, vecDirection.x);

    CBranchNode& cNode = Branch(nullptr);
    AddForce(cNode, true);
    cNode.AppendManipulatorHandles(vHandles, nullptr);
    // One entry was there already, and the node adds six rings and one arrow: 1 + 6 + 1 = 8.
    ASSERT_EQ(8u, vHandles.size());
    // The node's handles start at index 1, so a list of 4 has room for its first three, the last
    // being "Noise (late)" at index 3. The next would go to index 4, where the update stops and
    // warns.
    vHandles.resize(4);
    dvtest::SysApp().Clear();
    cNode.UpdateManipulatorHandles(vHandles, nullptr);
    EXPECT_TRUE(dvtest::SysApp().Contains("Node manipulator out of bounds [4 of 4]"));
    EXPECT_EQ("Noise (late)", vHandles[3].m_strName);
}

TEST_F(BranchHandles, PaintRadiusIsTheSpineRadiusAtThePercent)
{
    CBranchNode& cNode = Branch(nullptr);
    OrlVec3 vecDirection;
    // Percent 0.45 lies halfway between sample 4 with radius 0.8 and sample 5 with 0.75, giving
    // 0.775. The spine is at (0, 0, 4.5) there, so the direction to the point runs along +X and
    // comes back with length 1, not 3.
    EXPECT_FLOAT_EQ(0.775f,
                    cNode.ConvertPositionToPaintRadius(0.45f, OrlVec3(3.0f, 0.0f, 4.5f), vecDirection));
    EXPECT_NEAR(1.0f, vecDirection.x, 1e-5f);
    EXPECT_NEAR(0.0f, vecDirection.z, 1e-5f);
}
} // namespace
