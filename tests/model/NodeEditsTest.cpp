// A node's per-node edits: consolidation, storing them when editing ends, resets, copies between
// nodes, the subtree skip flag of smart saves, length scaling and copies of generator properties.
#include "model/CNode.h"

#include "model/CGenerator.h"
#include "model/CNodeRecords.h"
#include "model/COffsetProperty.h"
#include "model/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "tests/model/NodeFixtures.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CPropsNode;

// Gives each test one node at level 1 with a generator behind it. Tests change the node's edits
// through its helpers or directly through its public vectors, where an owner names its edit by
// index and -1 means that it has none.
class NodeEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object is shared between tests. Undo calls and property bar redraws
        // recorded earlier would otherwise be counted by the tests that read them.
        dvtest::SysApp().Clear();
        // At level 0 the skip flag is false for the whole subtree, so the skip tests need a higher
        // level to start from.
        m_cGenerator.SetLevel(1);
        m_cNode.SetGenerator(&m_cGenerator);
    }

    // A child of pParent in the scene graph, of the test generator.
    CPropsNode* AddChild(CNode& cParent)
    {
        // Allocated with new and handed to the parent; tests must not delete it, because TearDown
        // destroys the children.
        CPropsNode* pChild = new CPropsNode();
        pChild->SetGenerator(&m_cGenerator);
        cParent.AddChild(pChild, true);
        return pChild;
    }

    // Runs before the members are destroyed, so the children go while their generator still
    // exists.
    void TearDown() override { m_cNode.DestroyChildren(); }

    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    // Declared last and so destroyed first, before the generator it points to.
    CPropsNode m_cNode;
};

// --- Consolidation -----------------------------------------------------------------------------------------

TEST_F(NodeEditsTest, ZeroRecordEditGoesAndTheNextEditMovesDown)
{
    m_cNode.m_vPropertyRecs.push_back(dvtest::MakeRecord("Second real", ORL_REAL));
    m_cNode.m_vPropertyOrder.push_back(3);
    m_cNode.UseRecords();
    // This edit takes index 0 and the position edit takes index 1. Dropping the zero edit must
    // therefore move the position edit to 0, and its owner's index with it.
    m_cNode.EditRecord(2, 0.0f);
    m_cNode.EditCommon(CNode::COMMON_POSITION, 0.5f);

    m_cNode.ConsolidateNodeEdits();

    ASSERT_EQ(m_cNode.m_vEdits.size(), 1u);
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_POSITION], 0);
    EXPECT_EQ(m_cNode.m_vOffsets[2].GetNodeEditIndex(), -1);
    // Reads the value through the moved index: an index left at 1 would point past the end of the
    // list.
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_POSITION), 0.5f);
}

// One edit, the place that refers to it, and whether consolidation is expected to keep it.
struct SEditCase : dvtest::NamedCase
{
    // 0: a record of the type, 1: a force link, 2: a common offset, 3: nothing.
    int nOwner;
    // Type of the record at index 0. It matters for the cases where that record owns the edit; the
    // others pass a real as filler.
    OrlDataType eType;
    bool bProfileCurve;
    // 0: none, 1: the Min curve, 2: another curve.
    int nCurve;
    float fValue;
    // Override stored in the edit. The force cases show its effect: 2 keeps a zero edit, 0 lets it
    // go.
    int nOverride;
    bool bKept;
};

// Adds the case parameter to the common fixture, so each case starts with a fresh node and no
// edits.
class NodeConsolidationTest : public NodeEditsTest, public ::testing::WithParamInterface<SEditCase>
{
};

TEST_P(NodeConsolidationTest, EditsThatChangeSomethingStay)
{
    const SEditCase& sCase = GetParam();
    SPropertyRec sRec = dvtest::MakeRecord("Value", sCase.eType);
    sRec.m_bProfileCurve = sCase.bProfileCurve;
    m_cNode.UseSingleRecord(sRec);
    // Provides a force link for the cases that need one, and lets the others check that its index
    // stays at -1.
    m_cNode.m_vForceOffsetProperties.resize(1);

    SEdit sEdit;
    sEdit.m_cOffset = sCase.fValue;
    sEdit.m_nOverride = static_cast<int16_t>(sCase.nOverride);
    if (sCase.nCurve != 0)
    {
        // The third argument is the curve's end value: the first curve ends at 0 and the second at
        // 1. The first equals the minimum and counts as no change, while the second is a real edit
        // even when the offset is zero.
        OrlBezierSpline cCurve = sCase.nCurve == 1 ? OrlBezierSpline::Curve(0.0f, 0.3f, 0.0f, 0.3f)
                                                   : OrlBezierSpline::Curve(0.0f, 0.3f, 1.0f, 0.3f);
        sEdit.m_pProfile = std::make_unique<OrlBezierSpline>(cCurve);
    }
    // Stored directly instead of through EditRecord, so that the case controls each field. The
    // edit lands at index 0, and the branches below decide which owner names it; owner 3 matches
    // none of them and leaves the edit unreferenced.
    m_cNode.m_vEdits.push_back(sEdit);
    if (sCase.nOwner == 0)
    {
        m_cNode.m_vOffsets[0].SetNodeEditIndex(0);
    }
    else if (sCase.nOwner == 1)
    {
        m_cNode.m_vForceOffsetProperties[0].m_nEditIndex = 0;
    }
    else if (sCase.nOwner == 2)
    {
        m_cNode.m_anCommonEditIndex[CNode::COMMON_SINK] = 0;
    }

    m_cNode.ConsolidateNodeEdits();

    EXPECT_EQ(m_cNode.m_vEdits.size(), sCase.bKept ? 1u : 0u);
    // A kept edit stays at index 0, as it is the only one. A removed edit must reset its owner to
    // -1, or the owner would name an entry that no longer exists. The other two places are
    // expected to be -1 either way.
    const int nExpectedIndex = sCase.bKept ? 0 : -1;
    EXPECT_EQ(m_cNode.m_vOffsets[0].GetNodeEditIndex(), sCase.nOwner == 0 ? nExpectedIndex : -1);
    EXPECT_EQ(m_cNode.m_vForceOffsetProperties[0].m_nEditIndex, sCase.nOwner == 1 ? nExpectedIndex : -1);
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_SINK], sCase.nOwner == 2 ? nExpectedIndex : -1);
}

// Zero alone does not decide the outcome. A zero real, integer or common offset goes, but a zero
// edit on a string record stays, as does one with a shaped curve or a force override. An edit
// without an owner stays as well: consolidation judges an edit through the owner that refers to
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeConsolidationTest,
    ::testing::Values(SEditCase{{"ZeroReal"}, 0, ORL_REAL, false, 0, 0.0f, 0, false},
                      SEditCase{{"NonZeroReal"}, 0, ORL_REAL, false, 0, 0.5f, 0, true},
                      SEditCase{{"ZeroInteger"}, 0, ORL_INTEGER, false, 0, 0.0f, 0, false},
                      SEditCase{{"ZeroString"}, 0, ORL_STRING, false, 0, 0.0f, 0, true},
                      SEditCase{{"ProfileWithoutCurve"}, 0, ORL_REAL, true, 0, 0.0f, 0, false},
                      SEditCase{{"ProfileWithMinCurve"}, 0, ORL_REAL, true, 1, 0.0f, 0, false},
                      SEditCase{{"ProfileWithShapedCurve"}, 0, ORL_REAL, true, 2, 0.0f, 0, true},
                      SEditCase{{"ForceWithOverride"}, 1, ORL_REAL, false, 0, 0.0f, 2, true},
                      SEditCase{{"ForceWithoutOverride"}, 1, ORL_REAL, false, 0, 0.0f, 0, false},
                      SEditCase{{"ForceWithShapedCurve"}, 1, ORL_REAL, false, 2, 0.0f, 0, true},
                      SEditCase{{"ZeroCommon"}, 2, ORL_REAL, false, 0, 0.0f, 0, false},
                      SEditCase{{"NonZeroCommon"}, 2, ORL_REAL, false, 0, -1.0f, 0, true},
                      SEditCase{{"Unreferenced"}, 3, ORL_REAL, false, 0, 0.0f, 0, true}),
    dvtest::CaseName());

// An index that two owners share (damaged data) leaves neither naming another edit after the shared
// one goes.
TEST_F(NodeEditsTest, SharedIndexIsClearedForEveryOwnerWhenItsEditGoes)
{
    // X takes index 0 with a zero value and Y takes index 1. Once X's edit is removed, Y's edit
    // moves down to 0, so if Z kept its 0 it would silently show Y's value of 2.
    m_cNode.EditCommon(CNode::COMMON_X, 0.0f);
    m_cNode.EditCommon(CNode::COMMON_Y, 2.0f);
    m_cNode.m_anCommonEditIndex[CNode::COMMON_Z] = 0;

    m_cNode.ConsolidateNodeEdits();

    ASSERT_EQ(m_cNode.m_vEdits.size(), 1u);
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_X], -1);
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_Z], -1);
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_Y], 0);
}

// --- Storing, resetting, copying ---------------------------------------------------------------------------

TEST_F(NodeEditsTest, StoringDeletesThePropertiesAndKeepsTheEdits)
{
    m_cNode.EditRecord(0, 1.5f);
    // Two links without edits, there to show that storing keeps the links themselves and not just
    // the edits.
    m_cNode.m_vForceOffsetProperties.resize(2);
    m_cNode.AddPropertiesIfNecessary();
    ASSERT_GT(m_cNode.GetNumProperties(), 0u);

    // The properties are only the editable view of the edits. Deleting them must also clear the
    // added flag, because the next call of AddPropertiesIfNecessary has to build them again.
    m_cNode.StoreNodeEditsAndDeleteProperties();

    EXPECT_EQ(m_cNode.GetNumProperties(), 0u);
    EXPECT_EQ(m_cNode.m_pCommonProperties, nullptr);
    EXPECT_FALSE(m_cNode.m_bPropertiesAdded.load());
    // With the properties gone the lookup gives null, so callers must add the properties before
    // they use its result.
    EXPECT_EQ(m_cNode.GetNodeEditProperty(0), nullptr);
    EXPECT_EQ(m_cNode.m_vEdits.size(), 1u);
    EXPECT_EQ(m_cNode.m_vOffsets[0].GetNodeEditIndex(), 0);
    EXPECT_EQ(m_cNode.m_vForceOffsetProperties.size(), 2u);

    // The next editing shows the stored edit again.
    m_cNode.AddPropertiesIfNecessary();
    // 1.5 can come only from the stored edit here, since the property that showed it before was
    // deleted.
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetNodeEditProperty(0)->GetAsDouble()), 1.5f);
}

// Decides by record type and material group flag whether a reset also writes the alternate value.
struct SAltCase : dvtest::NamedCase
{
    OrlDataType eType;
    bool bMaterialGroup;
    // True if the reset is expected to set the alternate value to 0, false if it must leave it
    // alone.
    bool bSet;
};

class NodeResetPropertyTest : public NodeEditsTest, public ::testing::WithParamInterface<SAltCase>
{
};

TEST_P(NodeResetPropertyTest, ResetDropsTheEditAndClearsTheAlternateValue)
{
    const SAltCase& sCase = GetParam();
    SPropertyRec sRec = dvtest::MakeRecord("Value", sCase.eType);
    // An index that can be recognised in the result: the recorded call must be the pair (3, 0),
    // the alternate value's index and the value it is set to.
    sRec.m_nAltValueIndex = 3;
    sRec.m_bMaterialGroup = sCase.bMaterialGroup;
    m_cNode.UseSingleRecord(sRec);
    m_cNode.EditRecord(0, 1);

    m_cNode.ResetProperty(0);

    EXPECT_TRUE(m_cNode.m_vOffsets[0].IsGenerated());
    if (sCase.bSet)
    {
        ASSERT_EQ(m_cNode.m_vAltSets.size(), 1u);
        EXPECT_EQ(m_cNode.m_vAltSets[0], std::make_pair(3, 0));
    }
    else
    {
        // Dropping the edit does not depend on the type; a string record still loses its edit
        // although no alternate value is set.
        EXPECT_TRUE(m_cNode.m_vAltSets.empty());
    }
}

// The last two cases differ only in the material group flag: the same string type sets no
// alternate value without it and sets one with it.
INSTANTIATE_TEST_SUITE_P(Cases, NodeResetPropertyTest,
                         ::testing::Values(SAltCase{{"Real"}, ORL_REAL, false, true},
                                           SAltCase{{"Integer"}, ORL_INTEGER, false, true},
                                           SAltCase{{"Boolean"}, ORL_BOOLEAN, false, true},
                                           SAltCase{{"String"}, ORL_STRING, false, false},
                                           SAltCase{{"MaterialGroupOfAnyType"}, ORL_STRING, true, true}),
                         dvtest::CaseName());

TEST_F(NodeEditsTest, ResetOfARecordOutsideTheListChangesNothing)
{
    m_cNode.EditRecord(0, 1.5f);
    // Index 3 is past the end and -1 is the value for no record. Both must return without touching
    // the edit of record 0.
    m_cNode.ResetProperty(3);
    m_cNode.ResetProperty(-1);
    EXPECT_EQ(m_cNode.m_vOffsets[0].GetNodeEditIndex(), 0);
}

TEST_F(NodeEditsTest, ResettingOffsetsOfAnUnselectedNodeClearsEverythingAndDeletesTheProperties)
{
    m_cNode.EditRecord(0, 1.5f);
    m_cNode.EditCommon(CNode::COMMON_ANCHOR_Y, 1.0f);
    m_cNode.m_vForceOffsetProperties.resize(1);
    // Shares index 0 with the record's edit. That is enough to give the link something to clear,
    // because the reset empties the whole edit list and any index left behind would dangle.
    m_cNode.m_vForceOffsetProperties[0].m_nEditIndex = 0;
    m_cNode.AddPropertiesIfNecessary();
    // Cleared by hand, so that the flag found set afterwards must come from the reset.
    m_cNode.m_bFrameDirty = false;

    m_cNode.ResetOffsets();

    EXPECT_TRUE(m_cNode.m_vEdits.empty());
    EXPECT_TRUE(m_cNode.m_vOffsets[0].IsGenerated());
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_ANCHOR_Y], -1);
    EXPECT_EQ(m_cNode.m_vForceOffsetProperties[0].m_nEditIndex, -1);
    // The node is not selected, so nothing needs its properties after the reset and they are
    // deleted with the edits.
    EXPECT_EQ(m_cNode.GetNumProperties(), 0u);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
}

TEST_F(NodeEditsTest, CopyShowsTheSourcesValuesWhenThePropertyListsMatch)
{
    CPropsNode cSource;
    cSource.SetGenerator(&m_cGenerator);
    cSource.EditRecord(0, 2.5f);
    cSource.EditCommon(CNode::COMMON_X, 4.0f);
    // The source needs its properties as well, because the copy goes from property to property and
    // not from edit list to edit list.
    cSource.AddPropertiesIfNecessary();

    // The target has neither edits nor properties yet. The copy has to create the properties
    // before it can transfer 2.5 and 4 into them.
    m_cNode.CopyNodeEdits(&cSource);

    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetNodeEditProperty(0)->GetAsDouble()), 2.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetCommonProperty(CNode::COMMON_X)->GetAsDouble()), 4.0f);
    // Calculation must not stay suppressed after the copy, or later property changes would go
    // without their effect.
    EXPECT_FALSE(m_cNode.m_bSuppressCalculate.load());
}

TEST_F(NodeEditsTest, CopyBetweenDifferentListsShowsTheNodesOwnEdits)
{
    CPropsNode cSource;
    cSource.SetGenerator(&m_cGenerator);
    // The force link and the extra property below make the source's list differ from the target's,
    // so properties can no longer be matched between the two.
    cSource.m_vForceOffsetProperties.resize(1);
    cSource.EditRecord(0, 2.5f);
    cSource.AddPropertiesIfNecessary();
    cSource.CreateProperty("Extra", ORL_REAL, false);
    m_cNode.EditRecord(0, 0.75f);

    m_cNode.CopyNodeEdits(&cSource);

    // Without matching lists the source's 2.5 is not taken over; the target shows its own stored
    // 0.75.
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetNodeEditProperty(0)->GetAsDouble()), 0.75f);
    // A null source is accepted and the call simply returns.
    m_cNode.CopyNodeEdits(nullptr);
}

// --- Skip flag ---------------------------------------------------------------------------------------------

TEST_F(NodeEditsTest, SkipFlagHoldsOnlyForCleanSubtreesBelowLevelZero)
{
    // The tree has two branches: the child with a grandchild, and the sibling. A change in one
    // branch can thus be told apart from its effect on the other.
    CPropsNode* pChild = AddChild(m_cNode);
    CPropsNode* pGrandChild = AddChild(*pChild);
    CPropsNode* pSibling = AddChild(m_cNode);

    EXPECT_TRUE(m_cNode.ComputeChildrenSkipFlag());
    EXPECT_TRUE(pGrandChild->m_bSkipChildrenSave.load());

    // Each reason to save makes the node and its ancestors save, and leaves other branches alone.
    pGrandChild->m_bDeleted = true;
    // Each reason is set alone, checked and then undone. A reason left in place would make the
    // following checks pass for the wrong cause.
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    // The flag is worked out from the bottom up: a dirty grandchild clears it on the child and on
    // the root, since a skipped ancestor would leave the grandchild unsaved.
    EXPECT_FALSE(pChild->m_bSkipChildrenSave.load());
    EXPECT_TRUE(pSibling->m_bSkipChildrenSave.load());
    pGrandChild->m_bDeleted = false;

    pGrandChild->m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    pGrandChild->m_pHandDrawn.reset();

    pSibling->EditCommon(CNode::COMMON_Z, 1.0f);
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    EXPECT_TRUE(pChild->m_bSkipChildrenSave.load());
    // The edit list and the index are reset together; an index still at 0 would refer to an edit
    // that is gone.
    pSibling->m_vEdits.clear();
    pSibling->m_anCommonEditIndex[CNode::COMMON_Z] = -1;

    pSibling->m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    pSibling->m_pFreeHandData.reset();

    pChild->m_bForceSaves = true;
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    pChild->m_bForceSaves = false;

    // The nodes share this generator, so the whole tree moves to level 0, where even a clean
    // subtree has to be saved.
    m_cGenerator.SetLevel(0);
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    EXPECT_FALSE(pGrandChild->m_bSkipChildrenSave.load());
}

// --- Scaling -----------------------------------------------------------------------------------------------

TEST_F(NodeEditsTest, GlobalScaleMultipliesOnlyTheSpatialAndAnchorOffsetsWithOneUndoStepPerGroup)
{
    // X and Z are spatial offsets and anchor Y is a length, so these three are doubled. The sink,
    // the anchor axis and the record's value must come through unchanged.
    m_cNode.EditCommon(CNode::COMMON_X, 1.0f);
    m_cNode.EditCommon(CNode::COMMON_Z, -2.0f);
    m_cNode.EditCommon(CNode::COMMON_ANCHOR_Y, 0.5f);
    m_cNode.EditCommon(CNode::COMMON_SINK, 0.25f);
    m_cNode.EditCommon(CNode::COMMON_ANCHOR_AXIS_X, 1.0f);
    m_cNode.EditRecord(0, 3.0f);
    CPropsNode* pChild = AddChild(m_cNode);
    pChild->EditCommon(CNode::COMMON_POSITION, 0.5f);
    CPropsNode* pGrandChild = AddChild(*pChild);
    pGrandChild->EditCommon(CNode::COMMON_Y, 1.5f);

    m_cNode.GlobalScale(2.0f, "units");

    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_X), 2.0f);
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_Z), -4.0f);
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_ANCHOR_Y), 1.0f);
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_SINK), 0.25f);
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_ANCHOR_AXIS_X), 1.0f);
    EXPECT_FLOAT_EQ(m_cNode.m_vOffsets[0].GetRawPropertyValueAsFloat(m_cNode.m_vEdits), 3.0f);
    // A node with only a position edit is left alone, but its children are still visited.
    EXPECT_FLOAT_EQ(pChild->GetCommonOffsetValue(CNode::COMMON_POSITION), 0.5f);
    // 1.5 becomes 3 although the parent between them has nothing to scale, so the descent must not
    // stop at a node without lengths.
    EXPECT_FLOAT_EQ(pGrandChild->GetCommonOffsetValue(CNode::COMMON_Y), 3.0f);

    const std::vector<dvtest::TestSysApp::SUndoCall> vUndo = dvtest::SysApp().UndoCalls();
    // Two steps come from the root, one for its spatial group and one for its anchor group, and
    // one from the grandchild's spatial group. The child adds none because its position edit is
    // not scaled.
    ASSERT_EQ(vUndo.size(), 3u);
    // Compared through the base class the undo record stores, as the address of a base part can
    // differ from that of the whole object.
    EXPECT_EQ(vUndo[0].m_pObject, static_cast<OrlSandboxIcon*>(&m_cNode));
    EXPECT_EQ(vUndo[1].m_pObject, static_cast<OrlSandboxIcon*>(&m_cNode));
    EXPECT_EQ(vUndo[2].m_pObject, static_cast<OrlSandboxIcon*>(pGrandChild));
    EXPECT_EQ(vUndo[0].m_strLabel, "units");
}

// --- Generator properties ----------------------------------------------------------------------------------

TEST_F(NodeEditsTest, GeneratorPropertyIsCopiedByNameWhenBothGeneratorsHaveIt)
{
    CGenerator cOther(&m_cModel, &m_cTemplate);
    m_cGenerator.CreateProperty("Length", ORL_REAL, true)->SetAsDouble(2.5);
    OrlProperty* pTarget = cOther.CreateProperty("Length", ORL_REAL, true);

    CNode::CopyGeneratorProperty(&m_cGenerator, &cOther, "Length");
    EXPECT_FLOAT_EQ(static_cast<float>(pTarget->GetAsDouble()), 2.5f);

    // An unknown name and a null source must both leave the target as it is, so it still holds the
    // 2.5 of the first copy.
    CNode::CopyGeneratorProperty(&m_cGenerator, &cOther, "Missing");
    CNode::CopyGeneratorProperty(nullptr, &cOther, "Length");
    EXPECT_FLOAT_EQ(static_cast<float>(pTarget->GetAsDouble()), 2.5f);
}

TEST_F(NodeEditsTest, CurvePropertyCopiesItsValuesAndCurves)
{
    CGenerator cOther(&m_cModel, &m_cTemplate);
    // Built by hand because the value, variance and curve are members of this class and are set on
    // it directly.
    auto* pSource = new CSplineProperty("Shape", &m_cGenerator);
    ASSERT_TRUE(m_cGenerator.AddProperty(pSource));
    pSource->m_fValue = 3.0f;
    pSource->m_fVariance = 0.5f;
    *pSource->AllocateProfileSpline() = OrlBezierSpline::Curve(0.2f, 0.3f, 0.8f, 0.3f);
    auto* pTarget = new CSplineProperty("Shape", &cOther);
    ASSERT_TRUE(cOther.AddProperty(pTarget));

    CNode::CopyGeneratorProperty(&m_cGenerator, &cOther, "Shape");

    EXPECT_FLOAT_EQ(pTarget->m_fValue, 3.0f);
    EXPECT_FLOAT_EQ(pTarget->m_fVariance, 0.5f);
    ASSERT_NE(pTarget->GetProfileSpline(), nullptr);
    // The source curve ends at 0.8, so evaluating at 1 must give that value. The tolerance allows
    // for rounding in the curve evaluation.
    EXPECT_NEAR(pTarget->GetProfileSpline()->Evaluate(1.0f), 0.8f, 1e-4f);
    EXPECT_GT(pTarget->GetNumParentSplines(), 0);
}
} // namespace
