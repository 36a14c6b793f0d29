// The branch generator's page and generation-editor answers, asked with the generator's property list as
// the generator asks: visibility and greying, buttons, shaping, styles, bone display, selection strings,
// icon colours, lightmap resets and the growth wizard.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include <cfloat>
#include <string>
#include <vector>

namespace
{
// Sets records in one generator's derived property list, then asks a branch node about that list
// and checks the answer. The helpers look records up by name, so a test changes a setting and
// queries the same list the node reads. With no generated node, the questions go to the fixture's
// template; a test that needs the model's switch, an extension or node edits adds a real branch
// and passes or calls that. Settings carry over within a test, so the order of the steps matters.
class BranchGeneratorPage : public dvtest::BranchFixture
{
protected:
    const CNode::PropertyList& List() const { return m_cGenerator.GetDerivedProperties(); }
    // A record's number is also its index in the derived list, so the name must be one that
    // FindRecord knows; a negative result is reported with the name.
    OrlProperty& P(const char* szRecord) const
    {
        const int nRecord = CBranchNode::FindRecord(szRecord);
        EXPECT_GE(nRecord, 0) << szRecord;
        return *List()[static_cast<std::size_t>(nRecord)];
    }
    // The reference cast throws std::bad_cast if the record is not a spline property, so a wrong
    // name ends the test instead of reading a foreign type.
    CSplineProperty& C(const char* szRecord) const { return dynamic_cast<CSplineProperty&>(P(szRecord)); }
    void SetInt(const char* szRecord, int nValue) const
    {
        // A whole-number setting may be held by a spline property, whose value is the float
        // m_fValue; other property types take it through SetAsInt. Callers need not know which one
        // a record uses.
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
    // The visibility question also sets the property's editable flag, so Shown must run before
    // IsGuiEditable is read; without it the flag would be the one left by an earlier question. The
    // property must be visible for the answer to count.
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
    m_cTree.Model().SetComputeVertexColors(false);
    EXPECT_FALSE(Shown("Vertex Color:Red:Style", &cNode));
    m_cTree.Model().SetComputeVertexColors(true);
    EXPECT_TRUE(Shown("Vertex Color:Red:Style", &cNode));

    // Decorator mode hides the length and tiling seed records but leaves material, V style and
    // lightmap weight on the page.
    P("Decorator:Enabled").SetAsBool(true);
    EXPECT_FALSE(Shown("Segments:Length:Absolute"));
    EXPECT_FALSE(Shown("UV Mapping:Tiling:Seed"));
    EXPECT_TRUE(Shown("Materials:Branch"));
    EXPECT_TRUE(Shown("UV Mapping:V:Style"));
    EXPECT_TRUE(Shown("Lightmap:Weight"));

    P("Decorator:Enabled").SetAsBool(false);
    EXPECT_TRUE(Shown("Segments:Length:Absolute"));
    EXPECT_FALSE(Shown("Decorator:Scale"));
    EXPECT_FALSE(Shown("Spine:Break:Broken"));
    EXPECT_FALSE(Shown("Hand Drawn:Fit to mesh"));
}

TEST_F(BranchGeneratorPage, TilingStyleGreysTheVScalingOnlyInTheGeneralCase)
{
    // The override is set to 1 here although the template is no extension: V scale stays greyed,
    // which shows that tiling style 2 decides alone in this case.
    SetInt("UV Mapping:Tiling:Style", 2);
    SetInt("UV Mapping:V:Override V coords for extensions", 1);
    EXPECT_FALSE(Editable("UV Mapping:V:Scale"));
    EXPECT_TRUE(Editable("UV Mapping:Tiling:Seed"));
    SetInt("UV Mapping:Tiling:Style", 0);
    EXPECT_TRUE(Editable("UV Mapping:V:Scale"));
    EXPECT_FALSE(Editable("UV Mapping:Tiling:Seed"));

    // The generator's only node, an extension: the override decides.
    CBranchNode& cNode = AddBranch(nullptr);
    cNode.m_bExtension.store(true);
    // Style 2 greyed V scale for the template above, so an editable V scale in the cases below can
    // only come from the override.
    SetInt("UV Mapping:Tiling:Style", 2);
    struct SCase
    {
        int m_nOverride;
        bool m_bU;
        bool m_bV;
    };
    // Override 0 greys both scales, 1 and 3 free both, and 2 frees V but leaves U greyed.
    for (const SCase& sCase :
         {SCase{0, false, false}, SCase{1, true, true}, SCase{2, false, true}, SCase{3, true, true}})
    {
        SetInt("UV Mapping:V:Override V coords for extensions", sCase.m_nOverride);
        EXPECT_EQ(sCase.m_bV, Editable("UV Mapping:V:Scale", &cNode)) << sCase.m_nOverride;
        EXPECT_EQ(sCase.m_bU, Editable("UV Mapping:U:Absolute", &cNode)) << sCase.m_nOverride;
        EXPECT_FALSE(Shown("Materials:Branch", &cNode));
    }
    // The same node shows the branch materials again once the flag is cleared, so the extension
    // flag alone hid them.
    cNode.m_bExtension.store(false);
    EXPECT_TRUE(Shown("Materials:Branch", &cNode));
}

TEST_F(BranchGeneratorPage, UAbsoluteIsEditableInTheGeneralCaseWhateverFractionalSays)
{
    for (const bool bFractional : {true, false})
    {
        P("UV Mapping:U:Fractional:Enable").SetAsBool(bFractional);
        // Starting from greyed means the expected true has to be written by the visibility
        // question in each round.
        P("UV Mapping:U:Absolute").SetGuiEditable(false);
        EXPECT_TRUE(Editable("UV Mapping:U:Absolute"));
    }
}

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
    // The last row repeats skin type 2 with the decorator on: the key stays "Branch_SubD" while
    // icon and colour change, so the decorator overrides only those two.
    const SCase asCases[] = {
        {0, false, "Branch_Polygons", "/../app_data/generator_branch_node.tga", {133, 35, 7}},
        {1, false, "Branch_SubD", "/../app_data/generator_branches_subd.tga", {7, 104, 133}},
        {2, false, "Branch_SubD", "/../app_data/generator_branches_subd.tga", {7, 104, 133}},
        {3, false, "Branch_Spine", "/../app_data/generator_branch_spine.tga", {0, 0, 0}},
        {2, true, "Branch_SubD", "/../app_data/generator_branch_node_decorator.tga", {170, 70, 35}},
    };
    for (const SCase& sCase : asCases)
    {
        SetInt("Skin:Type", sCase.m_nSkin);
        P("Decorator:Enabled").SetAsBool(sCase.m_bDecorator);
        EXPECT_EQ(sCase.m_szKey, m_cTemplate.GetSelectionString(List()));
        EXPECT_STREQ(sCase.m_szIcon, CBranchNode::GetGeneratorIconFile(List()));
        const OrlVec4 vecColour = m_cTemplate.GetDefaultBackgroundIconColor(List());
        // The table holds 0 to 255 channels and the node answers in 0 to 1, so 133 is expected as
        // 133 / 255, about 0.522.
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
    // The first and third flags are true for styles 1 and 2 and false for 0. The row with style 0
    // and stop on shows that the second flag follows the stop setting by itself.
    for (const SCase& sCase :
         {SCase{0, false, false}, SCase{1, true, true}, SCase{2, false, true}, SCase{0, true, false}})
    {
        SetInt("Shape Control:Style", sCase.m_nStyle);
        P("Spine:Length:Stop shape control").SetAsBool(sCase.m_bStop);
        // All flags start true, so each expected false must have been written by the call.
        bool abFlags[3] = {true, true, true};
        m_cTemplate.AnalyzeShapeControls(abFlags[0], abFlags[1], abFlags[2], List(), true);
        EXPECT_EQ(sCase.m_bShape, abFlags[0]);
        EXPECT_EQ(sCase.m_bStop, abFlags[1]);
        EXPECT_EQ(sCase.m_bShape, abFlags[2]);
    }

    CBranchNode cOther;
    CGenerator& cSource = *m_cTree.AddGenerator(&cOther);
    OrlProperty* pSourceSkin = cSource.GetDerivedProperties()[CBranchNode::REC_SKIN_TYPE];
    // SetInt reaches only the fixture generator's list, so the source generator's skin type is
    // written here by the same two routes.
    if (auto* pCurve = dynamic_cast<CSplineProperty*>(pSourceSkin))
    {
        pCurve->m_fValue = 3.0f;
    }
    else
    {
        pSourceSkin->SetAsInt(3);
    }
    // Type 0 would answer "Branch_Polygons", so "Branch_Spine" below proves that type 3 came over
    // from the source list.
    SetInt("Skin:Type", 0);
    m_cTemplate.MatchStyles(List(), cSource.GetDerivedProperties());
    EXPECT_EQ("Branch_Spine", m_cTemplate.GetSelectionString(List()));

    C("Spine:Noise:Early:Amount").m_fValue = 0.4f;
    C("Spine:Noise:Late:Amount").m_fValue = 0.2f;
    m_cTemplate.HandleGeneratorHandDrawEnable(List());
    EXPECT_EQ(0.0f, C("Spine:Noise:Early:Amount").m_fValue);
    EXPECT_EQ(0.0f, C("Spine:Noise:Late:Amount").m_fValue);

    for (const int nStyle : {0, 1})
    {
        SetInt("Physics:Bone style", nStyle);
        // The limit is lowered in each round so that FLT_MAX must come from the update; style 1
        // makes the bone count fractional, style 0 whole.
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

    // A press during loading must do nothing. The message list is checked before loading ends,
    // because the next press adds the warning.
    dvtest::SysApp().SetLoading(true);
    m_cTemplate.GeneratorButtonPressed(&P("Hand Drawn:Fit to mesh"), List());
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    dvtest::SysApp().SetLoading(false);
    m_cTemplate.GeneratorButtonPressed(&P("Hand Drawn:Fit to mesh"), List());
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning>'Fit to mesh' should be done on a node by node basis."));
    m_cTemplate.GeneratorButtonPressed(&P("Wind:Edit global wind"), List());
    EXPECT_EQ(1, dvtest::SysApp().SelectAllCalls());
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
    // Level 3 appears in both modes: it starts at 0.4 normally but at 1.0 in place, where
    // smoothing and timing style also drop to 0.
    const SCase asCases[] = {
        {false, 0, 0.8f, 0.75f, 1},  {false, 1, 0.8f, 0.75f, 1}, {false, 3, 0.4f, 0.75f, 1},
        {false, 10, 0.2f, 0.75f, 1}, {true, 3, 1.0f, 0.0f, 0},
    };
    for (const SCase& sCase : asCases)
    {
        // Three parent levels are allocated before each run, so the single one expected below
        // shows that the wizard cut them back.
        C("Growth:Timing:Start %").AllocateParentLevels(3);
        m_cTemplate.GrowthWizard(List(), sCase.m_bInPlace, sCase.m_nLevel);
        EXPECT_FLOAT_EQ(sCase.m_fStart, C("Growth:Timing:Start %").m_fValue) << sCase.m_nLevel;
        EXPECT_FLOAT_EQ(sCase.m_fSmoothing, C("Growth:Smoothing").m_fValue);
        EXPECT_EQ(1, C("Growth:Timing:Start %").GetNumParentSplines());
        EXPECT_EQ(sCase.m_nTiming, P("Growth:Timing:Style").GetAsInt());
        EXPECT_EQ(!sCase.m_bInPlace, static_cast<bool>(P("Growth:Mapping:Animate texture")));
        EXPECT_FLOAT_EQ(sCase.m_bInPlace ? 15.0f : 10.0f, C("Growth:Timing:Offset").m_fVariance);
        // The assertion stops the test before a null profile is dereferenced; the profile must
        // rise from 0 at the start to 1 at the end.
        ASSERT_NE(nullptr, C("Growth:Radius").GetProfileSpline());
        EXPECT_NEAR(0.0f, C("Growth:Radius").GetProfileSpline()->Evaluate(0.0f), 1e-4f);
        EXPECT_NEAR(1.0f, C("Growth:Radius").GetProfileSpline()->Evaluate(1.0f), 1e-4f);
    }
}

TEST_F(BranchGeneratorPage, LightmapResetsDropTheNodesEditAndRecordUndoOnlyThen)
{
    C("Lightmap:Weight").m_fValue = 0.3f;
    m_cTemplate.ResetGeneratorLightmapScalars(List());
    EXPECT_EQ(1.0f, C("Lightmap:Weight").m_fValue);
    EXPECT_EQ(1, C("Lightmap:Weight").GetNumParentSplines());

    CBranchNode& cNode = AddBranch(nullptr);
    // This node has no edit to drop, so the reset must leave the undo list empty.
    cNode.ResetLightmapScalars();
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    cNode.AddPropertiesIfNecessary();
    cNode.GetNodeEditProperty(CBranchNode::REC_LIGHTMAP_WEIGHT)->SetAsDouble(0.25);
    cNode.Calculate();
    // Without a registered edit, the reset below would have nothing to drop and its checks would
    // prove nothing.
    ASSERT_TRUE(cNode.IsPropertyNodeEdited(CBranchNode::REC_LIGHTMAP_WEIGHT));
    cNode.ResetLightmapScalars();
    // Exactly one entry must exist before it is indexed, and it belongs to the second reset since
    // the first recorded none.
    ASSERT_EQ(1u, dvtest::SysApp().UndoCalls().size());
    EXPECT_EQ("reset lightmap scalars", dvtest::SysApp().UndoCalls()[0].m_strLabel);
    EXPECT_FALSE(cNode.IsPropertyNodeEdited(CBranchNode::REC_LIGHTMAP_WEIGHT));
}
} // namespace
