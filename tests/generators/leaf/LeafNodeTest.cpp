// The leaf: its records and the property bar (order, tabs, which rows show and which are editable), its
// buttons and the wind and lightmap resets, the level-of-detail basis of its generators, leaf collision,
// and what it hands the render buffers and the compiled geometry.
#include "tests/generators/leaf/LeafNodeFixture.h"

#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"

#include "geometry/CTreeGeometry.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace leaftest;

// Two kinds of property list are in play: a node's own list, reached through its records, and the
// generator's derived list, indexed by record number. The helpers keep the two lookups apart, so
// that a test can name a row by its record constant in either.
class LeafNode : public LeafFixture
{
protected:
    // The record number is not used as the property index: the record's m_nPropertyIndex
    // translates it. The tests call AddPropertiesIfNecessary on the leaf before they look anything
    // up here.
    static OrlProperty* NodeProperty(CLeafNode& cLeaf, int nRecord)
    {
        const SPropertyRec& sRec = cLeaf.GetPropertyRecs()[static_cast<std::size_t>(nRecord)];
        return cLeaf.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex));
    }
    // The derived list runs parallel to the records, so the record number is the index as it
    // stands. There is no range check.
    OrlProperty* GeneratorProperty(int nRecord) const
    {
        return m_cGenerator.GetDerivedProperties()[static_cast<std::size_t>(nRecord)];
    }
    // A named stand-in property for the visibility rules, which go by name.
    static std::unique_ptr<OrlProperty> Named(const std::string& strName)
    {
        return std::make_unique<OrlProperty>(strName, nullptr, ORL_REAL, false);
    }
};
} // namespace

// --- Records and the property bar ----------------------------------------------------------------------

TEST_F(LeafNode, TheRecordsShowInTheirOrderAndTheWindGroupShowsAsOneAndTwo)
{
    const std::vector<SPropertyRec>& vRecs = m_cTemplate.GetPropertyRecs();
    ASSERT_EQ(77u, vRecs.size());
    // The order maps a display position to a record index, so each name below takes two lookups:
    // vOrder[12] gives the index of the size record, and vRecs gives its name. Both sizes are
    // asserted first because position 76 is read.
    const std::vector<int>& vOrder = m_cTemplate.GetPropertyOrder();
    ASSERT_EQ(77u, vOrder.size());
    // Position 0 is the weld, 12 the size, 46 the wind scalar and the lightmap weight comes last.
    EXPECT_EQ("Placement:Weld", vRecs[static_cast<std::size_t>(vOrder[0])].m_strName);
    EXPECT_EQ("Leaves:Size", vRecs[static_cast<std::size_t>(vOrder[12])].m_strName);
    EXPECT_EQ("Wind:Scalar", vRecs[static_cast<std::size_t>(vOrder[46])].m_strName);
    EXPECT_EQ("Lightmap:Weight", vRecs[static_cast<std::size_t>(vOrder[76])].m_strName);
    // The shown names start at 1 while the stored group starts at 0: a stored 1 reads "2" in the
    // bar and is the second wind group.
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), vRecs[L::REC_WIND_GROUP].m_vEnumerationNames);
    // The stored orientation is the position in this list: 0 default, 1 sky sensitive, 2 camera
    // facing. The tests below set it by these numbers.
    EXPECT_EQ((std::vector<std::string>{"Default", "Sky sensitive", "Camera facing"}),
              vRecs[L::REC_ORIENTATION].m_vEnumerationNames);
    EXPECT_EQ((std::vector<std::string>{"Random Seeds:Placement", "Random Seeds:Skin",
                                        "Random Seeds:Level of detail"}),
              m_cTemplate.GetSeedNames());
    // The upgrade of older generators finds the leaf's records by these names.
    for (const char* szName :
         {"Placement:Weld", "Leaves:Size", "Leaves:Use actual size", "Leaves:Flip", "Leaves:Type",
          "Meshes:Alignment", "Meshes:Hang", "Meshes:Up rotation", "Meshes:Out rotation",
          "Meshes:Right rotation", "Lighting:Global smoothing", "Lighting:Puffiness"})
    {
        // The name is streamed so that a failure tells which record was renamed or dropped.
        EXPECT_EQ(1u, m_cTemplate.GetPropertyRecIndexMap().count(szName)) << szName;
    }
}

TEST_F(LeafNode, SevenTabsAndNoGenerationTabWhileEditingNodes)
{
    // The list starts with three filler groups and must come back with seven, not ten: the call
    // replaces what the vector held. The second call checks the same, with six after seven.
    std::vector<CNode::SFilterGroup> vGroups(3);
    m_cTemplate.GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(7u, vGroups.size());
    EXPECT_EQ("Gen", vGroups[0].m_strLabel);
    EXPECT_EQ("Generation:|Placement:|Leaves:|Meshes:", vGroups[1].m_strFilter);
    EXPECT_EQ("Normal|Ambient|Lighting|Lightmap", vGroups[4].m_strFilter);
    EXPECT_EQ("Animation", vGroups[6].m_strLabel);
    EXPECT_EQ("Wind|Growth|Season", vGroups[6].m_strFilter);
    // The mode lives in the shared test application and not in the template, so the same template
    // answers differently on the next call. The first tab drops out and the rest move up by one,
    // which puts Placement at index 0.
    dvtest::SysApp().SetEditMode(1);
    m_cTemplate.GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(6u, vGroups.size());
    EXPECT_EQ("Placement", vGroups[0].m_strLabel);
}

TEST_F(LeafNode, TheNodeListHidesWhatOnlyTheGeneratorSetsAndFollowsTheNodesOrientation)
{
    CLeafNode& cLeaf = Leaf();
    cLeaf.AddPropertiesIfNecessary();
    // Asserted, not merely expected, because the lookups below dereference properties that exist
    // only once they have been added.
    ASSERT_TRUE(cLeaf.m_bPropertiesAdded.load());
    // Both the property and its visibility are looked up again at each call, so a changed setting
    // shows in the next answer.
    const auto Shown = [&cLeaf](int nRecord)
    { return cLeaf.IsPropertyVisible(NodeProperty(cLeaf, nRecord)); };
    EXPECT_FALSE(Shown(L::REC_MAX_DISTANCE));
    EXPECT_FALSE(Shown(L::REC_CARD_OFFSET_B));
    EXPECT_FALSE(Shown(L::REC_EDIT_LEAF_COLLISION));
    EXPECT_TRUE(Shown(L::REC_DISTANCE));
    EXPECT_TRUE(Shown(L::REC_HANG));
    EXPECT_FALSE(Shown(L::REC_SENSITIVITY_SKY));
    EXPECT_FALSE(Shown(L::REC_LOD_KEEP));
    EXPECT_FALSE(Shown(L::REC_SEASON_LIFE));
    EXPECT_FALSE(Shown(L::REC_GROWTH_SPEED));
    EXPECT_TRUE(Shown(L::REC_GLOBAL_REFERENCE));
    EXPECT_FALSE(Shown(L::REC_GLOBAL_ANCHOR));
    // Both values change before the next four checks. The hang row gives way to the sky
    // sensitivity, and the global reference gives way to the anchor.
    Set(cLeaf, L::REC_ORIENTATION, 1);
    Set(cLeaf, L::REC_GLOBAL_STYLE, 1);
    EXPECT_FALSE(Shown(L::REC_HANG));
    EXPECT_TRUE(Shown(L::REC_SENSITIVITY_SKY));
    EXPECT_FALSE(Shown(L::REC_GLOBAL_REFERENCE));
    EXPECT_TRUE(Shown(L::REC_GLOBAL_ANCHOR));
    // Camera facing shows neither the hang and alignment pair nor the sensitivities.
    Set(cLeaf, L::REC_ORIENTATION, 2);
    EXPECT_FALSE(Shown(L::REC_ALIGNMENT));
    EXPECT_FALSE(Shown(L::REC_SENSITIVITY_PARENT));
    // A null property is a legal question and counts as hidden.
    EXPECT_FALSE(cLeaf.IsPropertyVisible(nullptr));
    // This name is hidden although the property belongs to no record of the leaf, since the rule
    // goes by name. The temporary lives until the call has returned.
    EXPECT_FALSE(cLeaf.IsPropertyVisible(Named("Common:Number of children").get()));
}

// The placement scales the size by one plus the span of the generator's distances.
TEST_F(LeafNode, TheRelativeSizeFactorIsOnePlusTheSpanOfTheGeneratorsDistances)
{
    // The list holds pointers, so values written through pMin and pMax below are seen by the next
    // call that gets this list. The defaults give 1 + (4 - 0.5) = 4.5.
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    auto* pMin = dynamic_cast<CSplineProperty*>(GeneratorProperty(L::REC_MIN_DISTANCE));
    auto* pMax = dynamic_cast<CSplineProperty*>(GeneratorProperty(L::REC_MAX_DISTANCE));
    ASSERT_NE(pMin, nullptr);
    ASSERT_NE(pMax, nullptr);
    // The defaults 0.5 and 4.
    EXPECT_FLOAT_EQ(m_cTemplate.GetRelativeSizeFactor(vProperties), 4.5f);
    struct SCase
    {
        float m_fMin, m_fMax, m_fFactor;
    };
    // Equal distances give 1, and 1 to 3 gives 1 + 2 = 3. The reversed pair 3 and 1 would give -1
    // by plain subtraction but must give 1, so a negative span counts as zero. From -2 to 2 the
    // span is 4 and the factor 5.
    for (const SCase& s : {SCase{0.0f, 0.0f, 1.0f}, SCase{1.0f, 3.0f, 3.0f}, SCase{3.0f, 1.0f, 1.0f},
                           SCase{-2.0f, 2.0f, 5.0f}})
    {
        pMin->m_fValue = s.m_fMin;
        pMax->m_fValue = s.m_fMax;
        EXPECT_FLOAT_EQ(m_cTemplate.GetRelativeSizeFactor(vProperties), s.m_fFactor)
            << s.m_fMin << " " << s.m_fMax;
    }
    // Without any properties the factor is neutral, so the size stays unscaled.
    EXPECT_FLOAT_EQ(m_cTemplate.GetRelativeSizeFactor({}), 1.0f);
}

TEST_F(LeafNode, TheGeneratorListLocksTheDistancesWhileWelded)
{
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    // Asking whether a row is visible also refreshes its editable flag. Each IsGuiEditable check
    // below therefore needs a Shown call for the same row after the last change.
    const auto Shown = [&](int nRecord)
    { return m_cTemplate.IsGeneratorPropertyVisible(GeneratorProperty(nRecord), vProperties); };
    EXPECT_FALSE(Shown(L::REC_DISTANCE));
    EXPECT_FALSE(Shown(L::REC_KEEP_OVERRIDE));
    EXPECT_FALSE(Shown(L::REC_IGNORE_SPREAD));
    EXPECT_TRUE(Shown(L::REC_MAX_DISTANCE));
    EXPECT_TRUE(GeneratorProperty(L::REC_MAX_DISTANCE)->IsGuiEditable());
    EXPECT_TRUE(Shown(L::REC_SURFACE_ADHESION));
    // Visible and editable are separate answers: this row is shown but locked until the weld is
    // on.
    EXPECT_FALSE(GeneratorProperty(L::REC_SURFACE_ADHESION)->IsGuiEditable());
    // With both switches on, the maximum distance, the exponent and the size are locked, while the
    // surface adhesion opens. The distance row stays visible throughout; only its editing goes.
    GeneratorProperty(L::REC_WELD)->SetAsBool(true);
    GeneratorProperty(L::REC_USE_ACTUAL_SIZE)->SetAsBool(true);
    EXPECT_TRUE(Shown(L::REC_MAX_DISTANCE));
    EXPECT_FALSE(GeneratorProperty(L::REC_MAX_DISTANCE)->IsGuiEditable());
    // The result is dropped on purpose: the call is made only to bring the editable flag up to
    // date.
    Shown(L::REC_EXPONENT);
    EXPECT_FALSE(GeneratorProperty(L::REC_EXPONENT)->IsGuiEditable());
    Shown(L::REC_SURFACE_ADHESION);
    EXPECT_TRUE(GeneratorProperty(L::REC_SURFACE_ADHESION)->IsGuiEditable());
    Shown(L::REC_SIZE);
    EXPECT_FALSE(GeneratorProperty(L::REC_SIZE)->IsGuiEditable());
    EXPECT_FALSE(Shown(L::REC_SEASON_VISIBILITY));
    // The generator's list follows the generator's own orientation by the same rule as the node's
    // list: alignment goes and the sensitivities come.
    GeneratorProperty(L::REC_ORIENTATION)->SetAsInt(1);
    EXPECT_FALSE(Shown(L::REC_ALIGNMENT));
    EXPECT_TRUE(Shown(L::REC_SENSITIVITY_ANGLE));
}

// --- Buttons and resets --------------------------------------------------------------------------------

TEST_F(LeafNode, TheWindButtonSelectsTheFanAndTheCollisionButtonTheStartGenerator)
{
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    OrlProperty* pCollision = vProperties[L::REC_EDIT_LEAF_COLLISION];
    OrlProperty* pWind = vProperties[L::REC_EDIT_GLOBAL_WIND];
    EXPECT_TRUE(m_cTemplate.IsGeneratorPropertyButton(pCollision, vProperties));
    EXPECT_TRUE(m_cTemplate.IsGeneratorPropertyButton(pWind, vProperties));
    EXPECT_FALSE(m_cTemplate.IsGeneratorPropertyButton(vProperties[L::REC_SIZE], vProperties));
    // Clearing first makes the select-all count start at zero. It is cumulative from here on: 1,
    // 2, still 2 while loading, then 3 after the node's button.
    dvtest::SysApp().Clear();
    m_cTemplate.GeneratorButtonPressed(pCollision, vProperties);
    EXPECT_EQ("Leaf Collision", dvtest::SysApp().PropertyBarFilter());
    EXPECT_EQ(1, dvtest::SysApp().SelectAllCalls());
    m_cTemplate.GeneratorButtonPressed(pWind, vProperties);
    EXPECT_EQ("", dvtest::SysApp().PropertyBarFilter());
    EXPECT_EQ(2, dvtest::SysApp().SelectAllCalls());
    // Nothing while a document loads.
    dvtest::SysApp().SetLoading(true);
    m_cTemplate.GeneratorButtonPressed(pCollision, vProperties);
    EXPECT_EQ(2, dvtest::SysApp().SelectAllCalls());
    // Loading must be switched off again before the node's button is pressed, or that press could
    // be ignored like the one above.
    dvtest::SysApp().SetLoading(false);

    CLeafNode& cLeaf = Leaf();
    cLeaf.AddPropertiesIfNecessary();
    OrlProperty* pNodeWind = NodeProperty(cLeaf, L::REC_EDIT_GLOBAL_WIND);
    EXPECT_TRUE(cLeaf.IsPropertyButton(pNodeWind));
    EXPECT_TRUE(cLeaf.IsPropertyButton(NodeProperty(cLeaf, L::REC_EDIT_LEAF_COLLISION)));
    EXPECT_FALSE(cLeaf.IsPropertyButton(NodeProperty(cLeaf, L::REC_SIZE)));
    // The node's button leads to the same selection as the generator's, so it raises the same
    // counter.
    cLeaf.ButtonPressed(pNodeWind);
    EXPECT_EQ(3, dvtest::SysApp().SelectAllCalls());
}

TEST_F(LeafNode, TheWindWizardSetsTheGroupAndTheWeightAndTheResetsRestoreTheirCurves)
{
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    auto* pWeight = dynamic_cast<CSplineProperty*>(vProperties[L::REC_WIND_SCALAR]);
    ASSERT_NE(nullptr, pWeight);
    // Choosing group 1 stores the group and leaves a weight curve that already stands at 1 at its
    // start.
    m_cTemplate.HandleWindWizardLeafWindGroup(vProperties, 1, false);
    EXPECT_EQ(1, vProperties[L::REC_WIND_GROUP]->GetAsInt());
    ASSERT_NE(nullptr, pWeight->GetProfileSpline());
    EXPECT_FLOAT_EQ(1.0f, pWeight->GetProfileSpline()->Evaluate(0.0f));
    // Group 0 without force leaves the curve; group 3 silences the leaves.
    pWeight->GetProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // The linear growth curve set just before starts at 0, unlike the one that group 1 left at 1,
    // so a curve rewritten by this call would show at position 0.
    m_cTemplate.HandleWindWizardLeafWindGroup(vProperties, 0, false);
    EXPECT_EQ(0, vProperties[L::REC_WIND_GROUP]->GetAsInt());
    EXPECT_NEAR(0.0f, pWeight->GetProfileSpline()->Evaluate(0.0f), 1e-4f);
    // Group 3 is not stored, as the record knows only the values 0 and 1. The weight's value drops
    // to 0 instead, and the group reads 0.
    m_cTemplate.HandleWindWizardLeafWindGroup(vProperties, 3, false);
    EXPECT_EQ(0.0f, pWeight->m_fValue);
    EXPECT_EQ(0, vProperties[L::REC_WIND_GROUP]->GetAsInt());

    // The value is still 0 from the silenced group, so reading 1 afterwards proves that the reset
    // wrote it. The curve must rise from 0 to 1.
    m_cTemplate.ResetWindWeightsForGenerator(vProperties);
    EXPECT_EQ(1.0f, pWeight->m_fValue);
    EXPECT_NEAR(0.0f, pWeight->GetProfileSpline()->Evaluate(0.0f), 1e-4f);
    EXPECT_NEAR(1.0f, pWeight->GetProfileSpline()->Evaluate(1.0f), 1e-4f);

    auto* pLightmap = dynamic_cast<CSplineProperty*>(vProperties[L::REC_LIGHTMAP_WEIGHT]);
    ASSERT_NE(nullptr, pLightmap);
    // An odd value is set first so that the reset to 0 is a visible change.
    pLightmap->m_fValue = 3.0f;
    m_cTemplate.ResetGeneratorLightmapScalars(vProperties);
    EXPECT_EQ(0.0f, pLightmap->m_fValue);
    // Guards the access to parent spline 0 in the next line.
    ASSERT_GT(pLightmap->GetNumParentSplines(), 0);
    EXPECT_FLOAT_EQ(1.0f, pLightmap->GetParentSpline(0)->Evaluate(0.25f));
}

TEST_F(LeafNode, ALightmapResetOfAnEditedNodeRecordsOneUndoStep)
{
    CLeafNode& cLeaf = Leaf();
    cLeaf.AddPropertiesIfNecessary();
    NodeProperty(cLeaf, L::REC_LIGHTMAP_WEIGHT)->SetAsDouble(2.0);
    cLeaf.InvokeCalculate();
    // Establishes that the node really carries an edit; otherwise the reset would have nothing to
    // take back and the checks below would prove little.
    ASSERT_TRUE(cLeaf.IsPropertyNodeEdited(L::REC_LIGHTMAP_WEIGHT));
    // Drops whatever the edit and the calculation recorded, so that the single undo step counted
    // below can come only from the reset.
    dvtest::SysApp().Clear();
    cLeaf.ResetLightmapScalars();
    EXPECT_FALSE(cLeaf.IsPropertyNodeEdited(L::REC_LIGHTMAP_WEIGHT));
    ASSERT_EQ(1u, dvtest::SysApp().UndoCalls().size());
}

// --- Level-of-detail basis -----------------------------------------------------------------------------

TEST(LeafLodBasis, TheSizesSpanTheValueAndTheVarianceOverTheCurve)
{
    // The numbers fit a variance taken by magnitude and applied after the curve: 4 * 1 + 0.5 = 4.5
    // at the curve's top, and 4 * 0.25 - 0.5 = 0.5 at its bottom. The negative sign of the
    // variance does not swap the two sizes.
    const CLeafNode::SLodBasis sBasis = CLeafNode::MakeLodBasis(4.0f, -0.5f, 1.0f, 0.25f);
    EXPECT_FLOAT_EQ(4.5f, sBasis.m_fMaxSize);
    EXPECT_FLOAT_EQ(0.5f, sBasis.m_fMinSize);
}

// The basis belongs to its generator: a generator made later (even at a freed address) has none until its
// own compute is prepared.
TEST_F(LeafNode, TheBasisGoesWithItsGenerator)
{
    m_cTemplate.ComputeLodValues(&m_cGenerator, m_cGenerator.GetDerivedProperties());
    const OrlVec4* pBasis = m_cTemplate.GetLodValues(&m_cGenerator);
    ASSERT_NE(nullptr, pBasis);
    EXPECT_FLOAT_EQ(4.5f, pBasis->x);
    EXPECT_FLOAT_EQ(3.5f, pBasis->y);
    // Declared outside the block because the serial must outlive the generator it came from.
    std::uint64_t uiSerial = 0;
    {
        // The block destroys this generator before the next one is made, so the allocator may hand
        // out the same address again. A basis looked up by address alone could then pass to the
        // wrong generator.
        auto pOther = std::make_unique<CGenerator>(nullptr, &m_cTemplate);
        uiSerial = pOther->GetSerial();
        m_cTemplate.ComputeLodValues(pOther.get(), m_cGenerator.GetDerivedProperties());
        EXPECT_NE(nullptr, m_cTemplate.GetLodValues(pOther.get()));
    }
    auto pLater = std::make_unique<CGenerator>(nullptr, &m_cTemplate);
    // The serial tells two generators apart even when their addresses match, which is why the
    // later one finds no basis below.
    EXPECT_NE(uiSerial, pLater->GetSerial());
    EXPECT_EQ(nullptr, m_cTemplate.GetLodValues(pLater.get()));
    // The first generator's basis has survived the others coming and going.
    EXPECT_NE(nullptr, m_cTemplate.GetLodValues(&m_cGenerator));
}

// --- Leaf collision ------------------------------------------------------------------------------------

TEST_F(LeafNode, SpreadingMovesTheLeafOnceAndAResetTakesItBackUnlessItIsIgnored)
{
    CLeafNode& cLeaf = Leaf();
    Set(cLeaf, L::REC_DISTANCE, 0.0f);
    Compute(cLeaf);
    // A copy of the unspread position, the baseline for every comparison below.
    const OrlVec3 vecPlaced = cLeaf.m_vecPosition;
    // Stands in for a collision pass that wants the leaf moved. The next compute adds the offset
    // to the position, keeps the unmoved place as the cull position, and zeroes the offset so that
    // it is not added twice.
    cLeaf.m_vecSpreadOffset = OrlVec3(0.5f, 0.0f, 0.0f);
    Compute(cLeaf);
    ExpectNear(vecPlaced + OrlVec3(0.5f, 0.0f, 0.0f), cLeaf.m_vecPosition);
    ExpectNear(vecPlaced, cLeaf.m_vecCullPosition);
    ExpectNear(OrlVec3(0.0f, 0.0f, 0.0f), cLeaf.m_vecSpreadOffset);
    // The first argument chooses the place: true gives the cull position, false the spread one.
    // The fourth component is a third of the leaf's width.
    const OrlVec4 vecCull = cLeaf.GetPositionAndSize(true, false);
    EXPECT_FLOAT_EQ(vecPlaced.x, vecCull.x);
    EXPECT_FLOAT_EQ(cLeaf.m_fWidth / 3.0f, vecCull.w);
    EXPECT_FLOAT_EQ(vecPlaced.x + 0.5f, cLeaf.GetPositionAndSize(false, false).x);

    // The ignored case comes first because it must leave the offset in place. Once a reset has
    // taken the leaf back, there would be nothing left to tell the two cases apart.
    Set(cLeaf, L::REC_IGNORE_SPREAD, true);
    cLeaf.ResetCullPosition();
    EXPECT_FLOAT_EQ(vecPlaced.x + 0.5f, cLeaf.m_vecPosition.x);
    Set(cLeaf, L::REC_IGNORE_SPREAD, false);
    cLeaf.ResetCullPosition();
    ExpectNear(vecPlaced, cLeaf.m_vecPosition);
    // The reset also moves the anchor of the skin already built, without another compute.
    EXPECT_EQ(vecPlaced.x, cLeaf.LodSkin(0)->GetAnchor().x);

    cLeaf.Cull(true);
    EXPECT_TRUE(cLeaf.m_bCulled.load());
    EXPECT_FLOAT_EQ(1.0f, cLeaf.GetCullScalar());
    EXPECT_FLOAT_EQ(1.0f, cLeaf.GetSpreadScalar());
}

// --- Render buffers and export -------------------------------------------------------------------------

TEST_F(LeafNode, CardsAndMeshesTakeTheStagesOfTheirWindGroup)
{
    // This generator notes the stage and part of what is sent to the render buffers, so the choice
    // can be read back. The tree takes it over, and pGenerator is only a pointer to it.
    auto* pGenerator =
        m_cTree.AddGenerator(std::make_unique<CRecordingGenerator>(&m_cTree.Model(), &m_cTemplate),
                             dvtest::SGeneratorOptions().Free());
    // Each generator needs a basis of its own; the one computed for the fixture's generator does
    // not serve this one.
    m_cTemplate.ComputeLodValues(pGenerator, pGenerator->GetDerivedProperties());
    AddMesh(7, {SquareLevel()});
    // Three settings and the results expected from them. Mesh 0 means a plain card.
    struct SCase
    {
        int m_nMesh;
        int m_nGroup;
        int m_nOrientation;
        int m_nStage;
        int m_nChunk;
    };
    // Cards go to stage 7 and meshes to 8, and the second wind group adds 2 to either. The chunk
    // type is 5 for cards and 4 for meshes. In the last case a camera facing mesh is treated as a
    // card: stage 9 and type 5, not 10 and 4.
    const SCase aCases[] = {
        {0, 0, 0, 7, 5}, {0, 1, 0, 9, 5}, {7, 0, 0, 8, 4}, {7, 1, 0, 10, 4}, {7, 1, 2, 9, 5},
    };
    for (const SCase& s : aCases)
    {
        CLeafNode& cLeaf = *m_cTree.AddNode(std::make_unique<CLeafNode>(), pGenerator, m_pParent,
                                            dvtest::SNodeOptions().Seed(4));
        // The defaults go in before the settings of the case, which they would otherwise
        // overwrite.
        dvtest::ApplyRecordDefaults(cLeaf);
        UseMesh(cLeaf, s.m_nMesh);
        Set(cLeaf, L::REC_WIND_GROUP, s.m_nGroup);
        Set(cLeaf, L::REC_ORIENTATION, s.m_nOrientation);
        Compute(cLeaf);
        pGenerator->m_vStages.clear();
        cLeaf.FillTreeBuffers(0, 0, 0, 1, false);
        ASSERT_EQ(1u, pGenerator->m_vStages.size());
        EXPECT_EQ(s.m_nStage, pGenerator->m_vStages[0]) << s.m_nMesh << " " << s.m_nGroup;
        EXPECT_EQ(20, pGenerator->m_vParts[0]);
        CTreeGeometry cGeometry;
        cLeaf.GatherExportData(cGeometry);
        ASSERT_EQ(1u, cGeometry.GetChunks().size());
        const STreeGeometryChunk& sChunk = cGeometry.GetChunks()[0];
        EXPECT_EQ(s.m_nChunk, sChunk.m_eGeometryType);
        // The flag depends on the wind group alone, not on whether the leaf is a card or a mesh.
        EXPECT_EQ(s.m_nGroup == 1, sChunk.m_bWindLeaf2);
        // The mesh number is kept even where a camera facing mesh exports as a card.
        EXPECT_EQ(s.m_nMesh, sChunk.m_nMeshId);
        EXPECT_FLOAT_EQ(cLeaf.m_fWidth, sChunk.m_fLeafScale);
        ExpectNear(cLeaf.m_vecPosition, cLeaf.LodSkin(0)->GetVertices()[2].m_vecAnchor);
        // A level the leaf does not have exports nothing.
        CTreeGeometry cLower;
        // The export must not fall back to level 0 when the requested level is absent.
        cLower.m_sOptions.GatherLod = 1;
        cLeaf.GatherExportData(cLower);
        EXPECT_TRUE(cLower.GetChunks().empty());
        std::vector<CSkin*> vSkins;
        // An absent level adds no entry at all, not even a null one.
        cLeaf.GetRenderedSkins(3, vSkins, true);
        EXPECT_TRUE(vSkins.empty());
        cLeaf.GetRenderedSkins(0, vSkins, false);
        EXPECT_EQ(1u, vSkins.size());
    }
}

TEST_F(LeafNode, ExportedVerticesMoveWithTheParentsBoneWhereTheLeafSits)
{
    // A leaf has no bone of its own: every vertex of its exported skin takes the bone of the parent at
    // the leaf's place along it, asked once per export.
    AddMesh(7, {SquareLevel()});
    for (const int nMesh : {0, 7})
    {
        CLeafNode& cLeaf = Leaf(6);
        UseMesh(cLeaf, nMesh);
        Compute(cLeaf);
        ASSERT_NE(nullptr, cLeaf.LodSkin(0));
        // Two bones on the same leaf: the second export must report 42 and not an id kept from the
        // first, and 42 cannot be mistaken for a field left at zero.
        for (const int nBone : {0, 42})
        {
            m_pParent->m_nBone = nBone;
            // The parent logs every percent it is asked for. Emptying the log lets the count below
            // cover this one export.
            m_pParent->m_vBonePercents.clear();
            CTreeGeometry cGeometry;
            cLeaf.GatherExportData(cGeometry);
            ASSERT_EQ(1u, cGeometry.GetChunks().size());
            const CSkin* pSkin = cGeometry.GetChunks()[0].m_pSkin;
            // Without vertices the loop below would pass without checking anything.
            ASSERT_GT(pSkin->GetNumVertices(), 0u);
            for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
            {
                EXPECT_EQ(static_cast<std::uint32_t>(nBone), pSkin->GetExtras()[i].m_uiBoneID)
                    << nMesh << " " << i;
            }
            // One question for the whole skin, not one per vertex.
            ASSERT_EQ(1u, m_pParent->m_vBonePercents.size());
            EXPECT_FLOAT_EQ(cLeaf.m_fAbsoluteStartPercent +
                                cLeaf.GetCommonOffsetValue(CNode::COMMON_POSITION),
                            m_pParent->m_vBonePercents[0]);
        }
    }
}

TEST_F(LeafNode, AnInstanceIsTheSkinsCollisionSphereInTheStartFrameUnderItsMaterialOrElseItsGenerator)
{
    // The generator's name is the key under which the instance goes while the leaf has no
    // material.
    m_cGenerator.SetName("Leaves");
    CLeafNode& cLeaf = Leaf(4);
    Compute(cLeaf);
    // The sphere is computed afresh from the skin: its centre must be the instance's position and
    // its radius the scale. Exact comparison is intended, as both sides come from the same
    // calculation. A failed assertion in here leaves only the lambda.
    const auto ExpectTheLeafs = [&](const CNode::SWorldBuildingData& sData)
    {
        ASSERT_NE(nullptr, cLeaf.LodSkin(0));
        OrlVec4 vecSphere(0.0f, 0.0f, 0.0f, 0.0f);
        cLeaf.LodSkin(0)->ComputeCollisionInfo(vecSphere);
        ASSERT_GT(vecSphere.w, 0.0f);
        EXPECT_EQ(vecSphere.x, sData.m_afPosition[0]);
        EXPECT_EQ(vecSphere.y, sData.m_afPosition[1]);
        EXPECT_EQ(vecSphere.z, sData.m_afPosition[2]);
        EXPECT_EQ(vecSphere.w, sData.m_fScale);
        for (int e = 0; e < 9; ++e)
        {
            EXPECT_EQ(cLeaf.m_matStartOrientation.Data()[e], sData.m_afOrientation[e]) << e;
        }
    };
    std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
    cLeaf.GetInstanceInfo(mapInstances);
    // The size must be checked before the lookup, because operator[] on a map inserts a missing
    // key.
    ASSERT_EQ(1u, mapInstances.size());
    ASSERT_EQ(1u, mapInstances["Leaves"].size());
    ExpectTheLeafs(mapInstances["Leaves"][0]);

    // With a material the instance goes under the material's name.
    m_cTree.Model().GetAssets()->MakeNewMaterial("Leaf material", 5);
    // The type holds the material's id, 5 as created above. No compute follows, so the name is
    // resolved when the instances are gathered.
    Set(cLeaf, L::REC_TYPE, 5);
    // Empties the map so that the entry under the generator's name does not count as a second one.
    mapInstances.clear();
    cLeaf.GetInstanceInfo(mapInstances);
    ASSERT_EQ(1u, mapInstances.size());
    ASSERT_EQ(1u, mapInstances["Leaf material"].size());
    ExpectTheLeafs(mapInstances["Leaf material"][0]);
}

TEST_F(LeafNode, ThreeHandlesOnAParentAndNoneWithoutLevels)
{
    CLeafNode& cLeaf = Leaf();
    // Two handles already in the list stand for those of other nodes; appending must leave them in
    // front.
    std::vector<SManipulatorHandle> vHandles(2);
    cLeaf.AppendManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(2u, vHandles.size());
    // A start of -1 means that the leaf has no handles in the list. After the compute it is 2, the
    // index of the leaf's first handle, with position and rotation at 3 and 4.
    EXPECT_EQ(-1, cLeaf.m_nManipulatorHandleStart);
    Compute(cLeaf);
    cLeaf.AppendManipulatorHandles(vHandles, nullptr);
    ASSERT_EQ(5u, vHandles.size());
    EXPECT_EQ(2, cLeaf.m_nManipulatorHandleStart);
    EXPECT_EQ("Size", vHandles[2].m_strName);
    EXPECT_EQ(4, vHandles[2].m_eShape);
    // The record index ties the size handle to the property it edits.
    EXPECT_EQ(L::REC_SIZE, vHandles[2].m_nRecordIndex);
    EXPECT_EQ("Position", vHandles[3].m_strName);
    EXPECT_EQ(5, vHandles[3].m_eShape);
    EXPECT_FLOAT_EQ(30.0f, vHandles[3].m_fDragScale);
    EXPECT_EQ("Rotation", vHandles[4].m_strName);
    ExpectNear(cLeaf.m_vecStartPosition, vHandles[4].m_vPosition);
    // The size ring stands on the leaf's anchor on its parent.
    ExpectNear(m_pParent->m_vecAt + OrlVec3(0.0f, 0.0f, cLeaf.m_fAbsoluteStartPercent),
               vHandles[2].m_vPosition);
}
