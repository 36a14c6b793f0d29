// A node's per-node edits: consolidation, storing them when editing ends, resets, copies between
// nodes, the subtree skip flag of smart saves, length scaling and copies of generator properties.
#include "model/node/CNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "scene/CForceObject.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/NodeFixtures.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using dvtest::CPropsNode;

// Base fixture: one node of the test kind on a level 1 generator, with a model behind it and a
// recorder for the notices that views receive. The tests change the node directly and then read
// its edit list, its slot indices and what the recorder and the test application captured.
class NodeEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Undo calls and messages are kept in an object shared between tests, so they are dropped
        // before each test; several tests count them exactly.
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        // A level above zero is needed by the skip-flag test, where level 0 alone makes every node
        // save.
        m_cGenerator.SetLevel(1);
        m_cNode.SetGenerator(&m_cGenerator);
    }

    // A child of pParent in the scene graph, of the test generator.
    CPropsNode* AddChild(CNode& cParent)
    {
        // Allocated with new and handed to the parent as a raw pointer. Tests must not delete it;
        // DestroyChildren in TearDown takes the subtree down.
        CPropsNode* pChild = new CPropsNode();
        pChild->SetGenerator(&m_cGenerator);
        cParent.AddChild(pChild, true);
        return pChild;
    }

    // GoogleTest runs TearDown before it destroys the fixture's members, so the children go while
    // their generator and the model still exist.
    void TearDown() override { m_cNode.DestroyChildren(); }

    dvtest::CViewNoticesRecorder m_cNotices;
    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    // The declaration order matters: the generator receives the addresses of the model and the
    // template, so both have to be declared before it. Members are destroyed in reverse, so the
    // node goes first and the model outlives the generator.
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CPropsNode m_cNode;
};

// --- Consolidation -----------------------------------------------------------------------------------------

TEST_F(NodeEditsTest, ZeroRecordEditGoesAndTheNextEditMovesDown)
{
    m_cNode.m_vPropertyRecs.push_back(dvtest::MakeRecord("Second real", ORL_REAL));
    // The fixture's node has three records, so the new one is number 3. The order list has to name
    // it before UseRecords() sets the node up for the longer list.
    m_cNode.m_vPropertyOrder.push_back(3);
    m_cNode.UseRecords();
    // This edit takes index 0 with a value that changes nothing, and the position edit after it
    // takes index 1. Consolidation has to remove the first and renumber the second.
    m_cNode.EditRecord(2, 0.0f);
    m_cNode.EditCommon(CNode::COMMON_POSITION, 0.5f);

    m_cNode.ConsolidateNodeEdits();

    ASSERT_EQ(m_cNode.m_vEdits.size(), 1u);
    // Moved from 1 to 0 together with the edit. If the list shrank without this correction, the
    // slot would point past its end.
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_POSITION], 0);
    EXPECT_EQ(m_cNode.m_vOffsets[2].GetNodeEditIndex(), -1);
    // Reads through the renumbered index, which shows that slot and list still agree.
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_POSITION), 0.5f);
}

struct SEditCase : dvtest::NamedCase
{
    // 0: a record of the type, 1: a force link, 2: a common offset, 3: nothing.
    int nOwner;
    // Only matters for rows owned by a record, since it is the type given to that record.
    OrlDataType eType;
    bool bProfileCurve;
    // 0: none, 1: the Min curve, 2: another curve.
    int nCurve;
    float fValue;
    // Stored as the edit's m_nOverride. In the force rows a non-zero override is a reason to keep
    // the edit even at strength 0.
    int nOverride;
    bool bKept;
};

class NodeConsolidationTest : public NodeEditsTest, public ::testing::WithParamInterface<SEditCase>
{
};

// Places a single edit in the list, links it to at most one owner and consolidates. The edit and
// its owner's index must then stay or go together.
TEST_P(NodeConsolidationTest, EditsThatChangeSomethingStay)
{
    const SEditCase& sCase = GetParam();
    SPropertyRec sRec = dvtest::MakeRecord("Value", sCase.eType);
    sRec.m_bProfileCurve = sCase.bProfileCurve;
    m_cNode.UseSingleRecord(sRec);
    // Every row has one force property, linked or not, so the checks at the end can read its index
    // unconditionally.
    m_cNode.m_vForceOffsetProperties.resize(1);

    SEdit sEdit;
    sEdit.m_cOffset = sCase.fValue;
    sEdit.m_nOverride = static_cast<int16_t>(sCase.nOverride);
    if (sCase.nCurve != 0)
    {
        // Both curves start at 0. The first also ends at 0 and counts as the Min curve; the second
        // rises to 1 and so carries a shape worth keeping.
        OrlBezierSpline cCurve = sCase.nCurve == 1 ? OrlBezierSpline::Curve(0.0f, 0.3f, 0.0f, 0.3f)
                                                   : OrlBezierSpline::Curve(0.0f, 0.3f, 1.0f, 0.3f);
        // The edit owns its own copy of the curve on the heap; cCurve may go out of scope
        // afterwards.
        sEdit.m_pProfile = std::make_unique<OrlBezierSpline>(cCurve);
    }
    m_cNode.m_vEdits.push_back(sEdit);
    // The edit is the only one, so the owner's index is 0. Owner 3 matches no branch and leaves
    // the edit without an owner.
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
    // Owners that were not linked must read -1 in either outcome, so the checks below also catch
    // an index written to the wrong owner.
    const int nExpectedIndex = sCase.bKept ? 0 : -1;
    EXPECT_EQ(m_cNode.m_vOffsets[0].GetNodeEditIndex(), sCase.nOwner == 0 ? nExpectedIndex : -1);
    EXPECT_EQ(m_cNode.m_vForceOffsetProperties[0].m_nEditIndex, sCase.nOwner == 1 ? nExpectedIndex : -1);
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_SINK], sCase.nOwner == 2 ? nExpectedIndex : -1);
}

// The rows spell out the rule. A number of 0 is dropped, but a string record keeps its edit
// whatever the number. A profile edit at 0 survives only with a curve other than Min, and a force
// edit at 0 with an override or such a curve. An edit that no owner refers to is kept even at 0.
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
    m_cNode.EditCommon(CNode::COMMON_X, 0.0f);
    m_cNode.EditCommon(CNode::COMMON_Y, 2.0f);
    // Z now shares edit 0 with X, while Y owns edit 1. When edit 0 goes, Y moves to 0, so a Z
    // index left at 0 would suddenly show Y's value of 2.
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
    // Unlinked force properties are included to show that storing keeps the list itself, not just
    // the edits.
    m_cNode.m_vForceOffsetProperties.resize(2);
    m_cNode.AddPropertiesIfNecessary();
    // Makes sure that there are properties to delete; without it the checks below could pass on a
    // node that had none.
    ASSERT_GT(m_cNode.GetNumProperties(), 0u);

    m_cNode.StoreNodeEditsAndDeleteProperties();

    EXPECT_EQ(m_cNode.GetNumProperties(), 0u);
    EXPECT_EQ(m_cNode.m_pCommonProperties, nullptr);
    EXPECT_FALSE(m_cNode.m_bPropertiesAdded.load());
    // Property pointers end with this call: the lookup answers null until properties are added
    // again, so callers have to fetch them anew.
    EXPECT_EQ(m_cNode.GetNodeEditProperty(0), nullptr);
    EXPECT_EQ(m_cNode.m_vEdits.size(), 1u);
    // The record still names its edit, which is how the value finds its way back into the property
    // that is created below.
    EXPECT_EQ(m_cNode.m_vOffsets[0].GetNodeEditIndex(), 0);
    EXPECT_EQ(m_cNode.m_vForceOffsetProperties.size(), 2u);

    // The next editing shows the stored edit again.
    m_cNode.AddPropertiesIfNecessary();
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetNodeEditProperty(0)->GetAsDouble()), 1.5f);
}

struct SAltCase : dvtest::NamedCase
{
    OrlDataType eType;
    bool bMaterialGroup;
    // Whether the reset is expected to write 0 to the record's alternate slot.
    bool bSet;
};

class NodeResetPropertyTest : public NodeEditsTest, public ::testing::WithParamInterface<SAltCase>
{
};

TEST_P(NodeResetPropertyTest, ResetDropsTheEditAndClearsTheAlternateValue)
{
    const SAltCase& sCase = GetParam();
    SPropertyRec sRec = dvtest::MakeRecord("Value", sCase.eType);
    // The slot number reappears as the first half of the recorded pair, so 3 sets it apart from
    // the record's own index 0.
    sRec.m_nAltValueIndex = 3;
    sRec.m_bMaterialGroup = sCase.bMaterialGroup;
    m_cNode.UseSingleRecord(sRec);
    m_cNode.EditRecord(0, 1);

    m_cNode.ResetProperty(0);

    EXPECT_TRUE(m_cNode.m_vOffsets[0].IsGenerated());
    if (sCase.bSet)
    {
        ASSERT_EQ(m_cNode.m_vAltSets.size(), 1u);
        // One call with slot 3 and value 0. The size check before it rules out a second write.
        EXPECT_EQ(m_cNode.m_vAltSets[0], std::make_pair(3, 0));
    }
    else
    {
        EXPECT_TRUE(m_cNode.m_vAltSets.empty());
    }
}

// The data type decides whether the alternate value is cleared, and a plain string record leaves
// it alone. A material group clears it even when its type is string, so the group flag has to be
// looked at apart from the type.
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
    // The valid records are 0 to 2, so 3 is the first index past the list and -1 the one before
    // it.
    m_cNode.ResetProperty(3);
    m_cNode.ResetProperty(-1);
    EXPECT_EQ(m_cNode.m_vOffsets[0].GetNodeEditIndex(), 0);
}

TEST_F(NodeEditsTest, ResettingOffsetsOfAnUnselectedNodeClearsEverythingAndDeletesTheProperties)
{
    m_cNode.EditRecord(0, 1.5f);
    m_cNode.EditCommon(CNode::COMMON_ANCHOR_Y, 1.0f);
    m_cNode.m_vForceOffsetProperties.resize(1);
    // Deliberately shares edit 0 with the record, so the reset has to clear both references before
    // or as the list is emptied.
    m_cNode.m_vForceOffsetProperties[0].m_nEditIndex = 0;
    m_cNode.AddPropertiesIfNecessary();
    // Cleared beforehand so that the mark checked below can only come from the reset.
    m_cNode.m_bFrameDirty = false;

    m_cNode.ResetOffsets();

    EXPECT_TRUE(m_cNode.m_vEdits.empty());
    EXPECT_TRUE(m_cNode.m_vOffsets[0].IsGenerated());
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_ANCHOR_Y], -1);
    EXPECT_EQ(m_cNode.m_vForceOffsetProperties[0].m_nEditIndex, -1);
    // The node was not selected, so its properties are deleted and not just refreshed.
    EXPECT_EQ(m_cNode.GetNumProperties(), 0u);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    EXPECT_FALSE(m_cNotices.PropertyBarRedraws().empty());
}

TEST_F(NodeEditsTest, CopyShowsTheSourcesValuesWhenThePropertyListsMatch)
{
    CPropsNode cSource;
    cSource.SetGenerator(&m_cGenerator);
    cSource.EditRecord(0, 2.5f);
    cSource.EditCommon(CNode::COMMON_X, 4.0f);
    // Only the source gets its properties here. The target has none of its own yet, and the checks
    // below still find its properties present and filled after the copy.
    cSource.AddPropertiesIfNecessary();

    m_cNode.CopyNodeEdits(&cSource);

    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetNodeEditProperty(0)->GetAsDouble()), 2.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetCommonProperty(CNode::COMMON_X)->GetAsDouble()), 4.0f);
    // Copying must leave the recording switched on; with the flag still set, later changes to the
    // node would not become edits.
    EXPECT_FALSE(m_cNode.m_bSuppressCalculate.load());
}

TEST_F(NodeEditsTest, CopyBetweenDifferentListsShowsTheNodesOwnEdits)
{
    CPropsNode cSource;
    cSource.SetGenerator(&m_cGenerator);
    cSource.m_vForceOffsetProperties.resize(1);
    cSource.EditRecord(0, 2.5f);
    cSource.AddPropertiesIfNecessary();
    // The extra property makes the source's list longer than the target's, so values could not be
    // matched up by position.
    cSource.CreateProperty("Extra", ORL_REAL, false);
    m_cNode.EditRecord(0, 0.75f);

    m_cNode.CopyNodeEdits(&cSource);

    // 0.75 is the target's own edit; 2.5 here would mean that the source's value had been taken in
    // spite of the mismatch.
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetNodeEditProperty(0)->GetAsDouble()), 0.75f);
    // A null source has to be accepted and simply return.
    m_cNode.CopyNodeEdits(nullptr);
}

// --- Skip flag ---------------------------------------------------------------------------------------------

TEST_F(NodeEditsTest, SkipFlagHoldsOnlyForCleanSubtreesBelowLevelZero)
{
    // The tree has two branches below the root: child with grandchild, and a sibling. That lets
    // the test tell ancestors of a changed node from nodes beside it.
    CPropsNode* pChild = AddChild(m_cNode);
    CPropsNode* pGrandChild = AddChild(*pChild);
    CPropsNode* pSibling = AddChild(m_cNode);

    // The call answers for the root and also stores a flag on each node below, and it works both
    // out anew on every call. The test therefore calls it again after each change.
    EXPECT_TRUE(m_cNode.ComputeChildrenSkipFlag());
    EXPECT_TRUE(pGrandChild->m_bSkipChildrenSave.load());

    // Each reason to save makes the node and its ancestors save, and leaves other branches alone.
    pGrandChild->m_bDeleted = true;
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    EXPECT_FALSE(pChild->m_bSkipChildrenSave.load());
    EXPECT_TRUE(pSibling->m_bSkipChildrenSave.load());
    // Each reason is undone before the next one is set, so every false answer has exactly one
    // cause.
    pGrandChild->m_bDeleted = false;

    pGrandChild->m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    pGrandChild->m_pHandDrawn.reset();

    pSibling->EditCommon(CNode::COMMON_Z, 1.0f);
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    EXPECT_TRUE(pChild->m_bSkipChildrenSave.load());
    pSibling->m_vEdits.clear();
    // The list and the slot are cleared together; an index of 0 into an empty list would be left
    // otherwise.
    pSibling->m_anCommonEditIndex[CNode::COMMON_Z] = -1;

    pSibling->m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    pSibling->m_pFreeHandData.reset();

    // The forcing flag counts even on a node that has no edits, drawings or deletions.
    pChild->m_bForceSaves = true;
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    pChild->m_bForceSaves = false;

    // All nodes share this generator, so the level changes for the whole tree and even the
    // unchanged grandchild must save.
    m_cGenerator.SetLevel(0);
    EXPECT_FALSE(m_cNode.ComputeChildrenSkipFlag());
    EXPECT_FALSE(pGrandChild->m_bSkipChildrenSave.load());
}

// --- Scaling -----------------------------------------------------------------------------------------------

TEST_F(NodeEditsTest, GlobalScaleMultipliesOnlyTheSpatialAndAnchorOffsetsWithOneUndoStepPerGroup)
{
    // The node gets edits of both scaled groups, X and Z in one and the anchor position in the
    // other, next to sink, anchor axis and record edits that must keep their values.
    m_cNode.EditCommon(CNode::COMMON_X, 1.0f);
    m_cNode.EditCommon(CNode::COMMON_Z, -2.0f);
    m_cNode.EditCommon(CNode::COMMON_ANCHOR_Y, 0.5f);
    m_cNode.EditCommon(CNode::COMMON_SINK, 0.25f);
    m_cNode.EditCommon(CNode::COMMON_ANCHOR_AXIS_X, 1.0f);
    m_cNode.EditRecord(0, 3.0f);
    CPropsNode* pChild = AddChild(m_cNode);
    // A position edit is a share along the parent and not a length, so it is not scaled and this
    // child records no undo step.
    pChild->EditCommon(CNode::COMMON_POSITION, 0.5f);
    CPropsNode* pGrandChild = AddChild(*pChild);
    pGrandChild->EditCommon(CNode::COMMON_Y, 1.5f);

    // Doubles the lengths: X 1 to 2, Z -2 to -4, anchor Y 0.5 to 1 and, two levels down, Y 1.5 to
    // 3.
    m_cNode.GlobalScale(2.0f, "units");

    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_X), 2.0f);
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_Z), -4.0f);
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_ANCHOR_Y), 1.0f);
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_SINK), 0.25f);
    EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(CNode::COMMON_ANCHOR_AXIS_X), 1.0f);
    EXPECT_FLOAT_EQ(m_cNode.m_vOffsets[0].GetRawPropertyValueAsFloat(m_cNode.m_vEdits), 3.0f);
    // A node with only a position edit is left alone, but its children are still visited.
    EXPECT_FLOAT_EQ(pChild->GetCommonOffsetValue(CNode::COMMON_POSITION), 0.5f);
    EXPECT_FLOAT_EQ(pGrandChild->GetCommonOffsetValue(CNode::COMMON_Y), 3.0f);

    const std::vector<dvtest::TestSysApp::SUndoCall> vUndo = dvtest::SysApp().UndoCalls();
    // Two steps for the root, one for each group it has edits in, and one for the grandchild,
    // which only has a spatial edit. The order is parent before descendant.
    ASSERT_EQ(vUndo.size(), 3u);
    // The cast brings the node to the base type before the addresses are compared, since a base
    // part need not start at the same address as the whole object.
    EXPECT_EQ(vUndo[0].m_pObject, static_cast<OrlSandboxIcon*>(&m_cNode));
    EXPECT_EQ(vUndo[1].m_pObject, static_cast<OrlSandboxIcon*>(&m_cNode));
    EXPECT_EQ(vUndo[2].m_pObject, static_cast<OrlSandboxIcon*>(pGrandChild));
    EXPECT_EQ(vUndo[0].m_strLabel, "units");
}

// A kind whose "Real" record is a length in scene units and whose "Density" record counts per length,
// with an Integer record that bears the length's name too.
class CLengthsNode : public CPropsNode
{
public:
    CLengthsNode()
    {
        // The base constructor has already set up three records, so \"Density\" becomes number 3
        // and the second \"Real\" number 4.
        m_vPropertyRecs.push_back(dvtest::MakeRecord("Density", ORL_REAL));
        m_vPropertyRecs.push_back(dvtest::MakeRecord("Real", ORL_INTEGER));
        // Names all five records, with the last ones still in their own order, and has to be
        // complete before UseRecords() runs.
        m_vPropertyOrder = {2, 0, 1, 3, 4};
        UseRecords();
    }
    const std::vector<std::string>& GetUnscaledLengthProperties() const override
    {
        // A reference is returned, so the list has to outlive the call; a function-local static
        // does, and it is built only once.
        static const std::vector<std::string> s_vNames{"Real"};
        return s_vNames;
    }
    const std::vector<std::string>& GetPerLengthProperties() const override
    {
        static const std::vector<std::string> s_vNames{"Density"};
        return s_vNames;
    }
};

// The node's own offsets of the kind's lengths scale with the scene, its counts per length against it,
// in the node's one undo step; other records keep their edits, and a node without such edits records
// nothing.
TEST_F(NodeEditsTest, GlobalScaleScalesTheNodesOwnEditsOfTheKindsLengthsAndCountsPerLength)
{
    CLengthsNode cNode;
    cNode.SetGenerator(&m_cGenerator);
    cNode.EditRecord(0, 1.5f);
    cNode.EditRecord(1, 7);
    cNode.EditRecord(3, 3.0f);
    // Same name as the length but of integer type, so matching by name alone would turn this 5
    // into 20.
    cNode.EditRecord(4, 5);
    CLengthsNode cPlain;
    cPlain.SetGenerator(&m_cGenerator);
    // This node only has an edit that no scaling concerns; it must not appear among the undo
    // steps.
    cPlain.EditRecord(1, 7);

    cNode.GlobalScale(4.0f, "units");
    cPlain.GlobalScale(4.0f, "units");

    // 1.5 * 4 = 6 for the length and 3 / 4 = 0.75 for the count per length, so the number of items
    // over a scaled length stays the same. The factor is a power of two, which keeps both results
    // exact.
    EXPECT_EQ(6.0f, cNode.m_vOffsets[0].GetRawPropertyValueAsFloat(cNode.m_vEdits));
    EXPECT_EQ(7, cNode.m_vOffsets[1].GetRawPropertyValueAsInt(cNode.m_vEdits));
    EXPECT_EQ(0.75f, cNode.m_vOffsets[3].GetRawPropertyValueAsFloat(cNode.m_vEdits));
    EXPECT_EQ(5, cNode.m_vOffsets[4].GetRawPropertyValueAsInt(cNode.m_vEdits));
    EXPECT_EQ(7, cPlain.m_vOffsets[1].GetRawPropertyValueAsInt(cPlain.m_vEdits));
    const std::vector<dvtest::TestSysApp::SUndoCall> vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_FALSE(vUndo.empty());
    // Every step has to belong to cNode, which also proves that cPlain recorded none.
    for (const dvtest::TestSysApp::SUndoCall& sCall : vUndo)
    {
        EXPECT_EQ(static_cast<OrlSandboxIcon*>(&cNode), sCall.m_pObject);
        EXPECT_EQ("units", sCall.m_strLabel);
    }
}

// --- Generator properties ----------------------------------------------------------------------------------

TEST_F(NodeEditsTest, GeneratorPropertyIsCopiedByNameWhenBothGeneratorsHaveIt)
{
    CGenerator cOther(&m_cModel, &m_cTemplate);
    m_cGenerator.CreateProperty("Length", ORL_REAL, true)->SetAsDouble(2.5);
    // The target property exists under the same name but has not been given the value yet, so the
    // 2.5 read later must come from the copy.
    OrlProperty* pTarget = cOther.CreateProperty("Length", ORL_REAL, true);

    CNode::CopyGeneratorProperty(&m_cGenerator, &cOther, "Length");
    EXPECT_FLOAT_EQ(static_cast<float>(pTarget->GetAsDouble()), 2.5f);

    // A name that neither generator has, and then a null source: both calls have to return without
    // touching the target, which is read once more below.
    CNode::CopyGeneratorProperty(&m_cGenerator, &cOther, "Missing");
    CNode::CopyGeneratorProperty(nullptr, &cOther, "Length");
    EXPECT_FLOAT_EQ(static_cast<float>(pTarget->GetAsDouble()), 2.5f);
}

TEST_F(NodeEditsTest, CurvePropertyCopiesItsValuesAndCurves)
{
    CGenerator cOther(&m_cModel, &m_cTemplate);
    auto* pSource = new CSplineProperty("Shape", &m_cGenerator);
    // Asserted and not just expected, because the copy looks the property up in the generator and
    // would have nothing to find if adding had failed.
    ASSERT_TRUE(m_cGenerator.AddProperty(pSource));
    pSource->m_fValue = 3.0f;
    pSource->m_fVariance = 0.5f;
    *pSource->AllocateProfileSpline() = OrlBezierSpline::Curve(0.2f, 0.3f, 0.8f, 0.3f);
    auto* pTarget = new CSplineProperty("Shape", &cOther);
    ASSERT_TRUE(cOther.AddProperty(pTarget));

    CNode::CopyGeneratorProperty(&m_cGenerator, &cOther, "Shape");

    EXPECT_FLOAT_EQ(pTarget->m_fValue, 3.0f);
    EXPECT_FLOAT_EQ(pTarget->m_fVariance, 0.5f);
    // Has to stop the test on null, as the next line dereferences the curve. The target started
    // without one, so the copy must have created it.
    ASSERT_NE(pTarget->GetProfileSpline(), nullptr);
    // 0.8 is the end value given to the source's curve, so reading at 1 shows that the shape was
    // copied and not merely some default curve.
    EXPECT_NEAR(pTarget->GetProfileSpline()->Evaluate(1.0f), 0.8f, 1e-4f);
    EXPECT_GT(pTarget->GetNumParentSplines(), 0);
}
// --- Recording property changes as edits -------------------------------------------------------------------

// A node of the test kind being edited: its properties exist and its dirty marks are clear.
class NodeCalculateTest : public NodeEditsTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it attaches the generator and clears the shared
        // application before properties are created.
        NodeEditsTest::SetUp();
        Begin();
    }

    void Begin()
    {
        m_cNode.AddPropertiesIfNecessary();
        // Comes after the properties are added, so anything their creation marks or reports is not
        // mistaken for the effect of a change in the test.
        Settle();
    }

    // Clears the dirty marks, the model's compute request and the captured messages.
    void Settle()
    {
        m_cNode.m_bFrameDirty.store(false);
        m_cModel.ClearNeedsCompute();
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
    }

    // What a read of any property does after a change.
    void Read() { m_cNode.CalculateIfDirty(); }

    // Looks the property up on each call and keeps no pointer, since storing the edits deletes the
    // properties and adding them creates new ones.
    OrlProperty* Record(int nRecord) { return m_cNode.GetNodeEditProperty(nRecord); }
};

struct SCommonCase : dvtest::NamedCase
{
    CNode::ECommonOffsets eOffset;
};

class NodeCommonEditTest : public NodeCalculateTest, public ::testing::WithParamInterface<SCommonCase>
{
};

// Each common property has its own slot; a second change overwrites the same edit.
TEST_P(NodeCommonEditTest, ChangeRecordsAnEditInItsOwnSlotOnly)
{
    const CNode::ECommonOffsets eOffset = GetParam().eOffset;
    OrlProperty* pProperty = m_cNode.GetCommonProperty(eOffset);
    ASSERT_NE(pProperty, nullptr);
    // The number of children is the one common value handled as an integer; it is set and read
    // back through the integer calls.
    const bool bInteger = eOffset == CNode::COMMON_NUMBER_OF_CHILDREN;

    // The first value creates the edit and the second must reuse it. Reading after each one makes
    // them two separate recordings, hence the two redraws expected below.
    for (int nValue : {3, 4})
    {
        if (bInteger)
        {
            pProperty->SetAsInt(nValue);
        }
        else
        {
            pProperty->SetAsDouble(nValue);
        }
        Read();
    }

    ASSERT_EQ(m_cNode.m_vEdits.size(), 1u);
    for (int i = 0; i < CNode::COMMON_OFFSET_COUNT; ++i)
    {
        // Index 0 in the property's own slot and -1 in all others, so a value recorded under a
        // neighbouring offset fails with that slot's number in the message.
        EXPECT_EQ(m_cNode.m_anCommonEditIndex[i], i == eOffset ? 0 : -1) << i;
    }
    if (bInteger)
    {
        EXPECT_EQ(m_cNode.m_vEdits[0].m_cOffset.GetInt(), 4);
    }
    else
    {
        EXPECT_FLOAT_EQ(m_cNode.GetCommonOffsetValue(eOffset), 4.0f);
    }
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 2);
    // The toolbox item records the undo step; the recording adds none.
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
}

// One row for each common property, because a mix-up between two of them, such as anchor X and
// anchor axis X, would only show for that pair.
INSTANTIATE_TEST_SUITE_P(
    Common, NodeCommonEditTest,
    ::testing::Values(SCommonCase{{"Position"}, CNode::COMMON_POSITION},
                      SCommonCase{{"Rotation"}, CNode::COMMON_ROTATION},
                      SCommonCase{{"SizeScalar"}, CNode::COMMON_SIZE_SCALAR},
                      SCommonCase{{"NumberOfChildren"}, CNode::COMMON_NUMBER_OF_CHILDREN},
                      SCommonCase{{"X"}, CNode::COMMON_X}, SCommonCase{{"Y"}, CNode::COMMON_Y},
                      SCommonCase{{"Z"}, CNode::COMMON_Z}, SCommonCase{{"Sink"}, CNode::COMMON_SINK},
                      SCommonCase{{"AnchorX"}, CNode::COMMON_ANCHOR_X},
                      SCommonCase{{"AnchorY"}, CNode::COMMON_ANCHOR_Y},
                      SCommonCase{{"AnchorZ"}, CNode::COMMON_ANCHOR_Z},
                      SCommonCase{{"AnchorAxisX"}, CNode::COMMON_ANCHOR_AXIS_X},
                      SCommonCase{{"AnchorAxisY"}, CNode::COMMON_ANCHOR_AXIS_Y},
                      SCommonCase{{"AnchorAxisZ"}, CNode::COMMON_ANCHOR_AXIS_Z},
                      SCommonCase{{"AnchorAngle"}, CNode::COMMON_ANCHOR_ANGLE}),
    dvtest::CaseName());

// Position and rotation move the views' node manipulators; anchor values of a selected node are told to
// the anchor view (which keeps its anchors: the notice skips).
TEST_F(NodeCalculateTest, ChangesTellTheManipulatorsAndTheAnchorView)
{
    struct SCase
    {
        const char* m_szName;
        CNode::ECommonOffsets m_eOffset;
        bool m_bSelected;
        int m_nManipulatorUpdates;
        bool m_bAnchorNotice;
    };
    // X is the counter-example for the manipulators, and the unselected anchor Y for the anchor
    // notice. Each row uses a property of its own, so writing 0.75 is a real change every time.
    const SCase asCases[] = {
        {"position", CNode::COMMON_POSITION, true, 1, false},
        {"rotation", CNode::COMMON_ROTATION, true, 1, false},
        {"x", CNode::COMMON_X, true, 0, false},
        {"anchor x", CNode::COMMON_ANCHOR_X, true, 0, true},
        {"anchor angle", CNode::COMMON_ANCHOR_ANGLE, true, 0, true},
        {"anchor of an unselected node", CNode::COMMON_ANCHOR_Y, false, 0, false},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        dvtest::SysApp().SetEditMode(1);
        // Calls the display object's own version directly, past any override in the node's
        // classes, so only the selection state is set.
        m_cNode.OrlDisplayObject::Select(sCase.m_bSelected);
        // Settling follows the selection, so notices caused by selecting are not counted as caused
        // by the change.
        Settle();
        m_cNode.GetCommonProperty(sCase.m_eOffset)->SetAsDouble(0.75);
        Read();
        EXPECT_EQ(m_cNotices.NodeManipulatorUpdates(), sCase.m_nManipulatorUpdates);
        // Either exactly one notice for this node with its skip flag set, or none; comparing whole
        // lists also catches a repeated notice.
        const std::vector<std::pair<CNode*, bool>> vExpected =
            sCase.m_bAnchorNotice ? std::vector<std::pair<CNode*, bool>>{{&m_cNode, true}}
                                  : std::vector<std::pair<CNode*, bool>>{};
        EXPECT_EQ(m_cNotices.AnchorNotices(), vExpected);
    }
    m_cNode.OrlDisplayObject::Select(false);
}

// A record that refreshes the property bars refreshes the selection and the generation editor when it
// changes; other records do not.
TEST_F(NodeCalculateTest, RefreshingRecordRefreshesTheSelection)
{
    for (const bool bRefreshes : {false, true})
    {
        SCOPED_TRACE(bRefreshes);
        m_cNode.m_vPropertyRecs[0].m_bRefreshesPropertyBars = bRefreshes;
        Settle();
        // The two passes write different values, 2.5 and then 1.5, so the second write is a change
        // as well and only the flag differs in effect.
        Record(0)->SetAsDouble(bRefreshes ? 1.5 : 2.5);
        Read();
        EXPECT_EQ(m_cNotices.SelectionChanges(), bRefreshes ? 1 : 0);
        EXPECT_EQ(m_cNotices.GenerationEditorRedraws(), bRefreshes ? 1 : 0);
    }
}

TEST_F(NodeCalculateTest, SizeScalarChangeReachesTheChildren)
{
    CPropsNode* pChild = AddChild(m_cNode);
    m_cNode.GetCommonProperty(CNode::COMMON_SIZE_SCALAR)->SetAsDouble(0.5);
    Read();
    // 1 plus the offset of 0.5. The child has its new inherited scalar right after the read,
    // without a compute of the model in between.
    EXPECT_FLOAT_EQ(pChild->m_fInheritedSizeScalar, 1.5f);
}

TEST_F(NodeCalculateTest, AllowForcesSetsTheFlagWithoutAnEdit)
{
    // This property has no edit slot: the value goes straight to the node's flag, but the frame is
    // still marked, as it is for a recorded edit.
    m_cNode.m_pCommonProperties->m_pAllowForces->SetAsBool(false);
    Read();
    EXPECT_FALSE(m_cNode.m_bAllowForces.load());
    EXPECT_TRUE(m_cNode.m_vEdits.empty());
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
}

TEST_F(NodeCalculateTest, NothingIsRecordedWhileTheCalculationIsSuppressed)
{
    OrlProperty* pX = m_cNode.GetCommonProperty(CNode::COMMON_X);
    m_cNode.m_bSuppressCalculate.store(true);
    pX->SetAsDouble(2.0);
    // The read happens while the flag is set and must drop the change, not postpone it. Lifting
    // the flag afterwards records nothing either.
    Read();
    m_cNode.m_bSuppressCalculate.store(false);
    EXPECT_TRUE(m_cNode.m_vEdits.empty());
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());
}

// Records "Real", "Int" and "Bool" keep their values by data type; the Boolean keeps the choice.
TEST_F(NodeCalculateTest, RecordChangesAreStoredByTheRecordsDataType)
{
    Record(0)->SetAsDouble(1.5);
    Record(1)->SetAsInt(-3);
    // "Generated" 0, "True" 1, "False" 2.
    Record(2)->SetAsInt(2);
    // One read picks up all three changes, each as an edit of its own.
    Read();

    ASSERT_EQ(m_cNode.m_vEdits.size(), 3u);
    EXPECT_FLOAT_EQ(m_cNode.m_vOffsets[0].GetAsFloat(m_cNode.m_vEdits), 1.5f);
    EXPECT_EQ(m_cNode.m_vOffsets[1].GetAsInt(m_cNode.m_vEdits), -3);
    OrlVariant cTrue;
    cTrue = true;
    // The generated value is set to true, yet the query below answers false: for a Boolean the
    // chosen \"False\" replaces the generated value and is not combined with it.
    m_cNode.m_vOffsets[2].SetValue(cTrue);
    EXPECT_FALSE(m_cNode.m_vOffsets[2].GetAsBool(m_cNode.m_vEdits));
    EXPECT_TRUE(m_cNode.IsPropertyNodeEdited(2));

    // The edits show again when the node is edited next time.
    m_cNode.StoreNodeEditsAndDeleteProperties();
    m_cNode.AddPropertiesIfNecessary();
    // The choice itself comes back as 2. Had only a truth value been stored, \"False\" could not
    // be told from \"Generated\".
    EXPECT_EQ(Record(2)->GetAsInt(), 2);
    EXPECT_EQ(Record(1)->GetAsInt(), -3);
}

TEST_F(NodeCalculateTest, CurveRecordKeepsItsValueAndAProfileThatIsNotMin)
{
    SPropertyRec sRec = dvtest::MakeRecord("Count", ORL_INTEGER);
    sRec.m_bProfileCurve = true;
    // The old properties belong to the old records, so they are removed before the record list is
    // replaced, and Begin() creates the ones for the new record.
    m_cNode.StoreNodeEditsAndDeleteProperties();
    m_cNode.UseSingleRecord(sRec);
    Begin();
    // The curve flag decides the property's type, even for an integer record; the cast gives null
    // if a plain property was made.
    auto* pCurve = dynamic_cast<CSplineProperty*>(Record(0));
    ASSERT_NE(pCurve, nullptr);

    // A Min profile makes no curve.
    pCurve->m_fValue = -2.7f;
    pCurve->MarkAsDirty();
    Read();
    ASSERT_EQ(m_cNode.m_vEdits.size(), 1u);
    // -2.7 becomes -2, so the fraction is cut off towards zero; rounding or flooring would give
    // -3.
    EXPECT_EQ(m_cNode.m_vEdits[0].m_cOffset.GetInt(), -2);
    EXPECT_EQ(m_cNode.m_vEdits[0].m_pProfile, nullptr);

    pCurve->SetProfileSpline(OrlBezierSpline::Curve(0.0f, 0.3f, 1.0f, 0.3f));
    Read();
    ASSERT_NE(m_cNode.m_vEdits[0].m_pProfile, nullptr);
    EXPECT_FALSE(m_cNode.m_vEdits[0].m_pProfile->IsMinCurve());

    // Back to Min: the edit's curve follows.
    pCurve->SetProfileSpline(OrlBezierSpline::Curve(0.0f, 0.3f, 0.0f, 0.3f));
    Read();
    // Once the edit has a curve it is kept and brought to Min, not removed. Dropping edits that
    // have become neutral is left to ConsolidateNodeEdits.
    ASSERT_NE(m_cNode.m_vEdits[0].m_pProfile, nullptr);
    EXPECT_TRUE(m_cNode.m_vEdits[0].m_pProfile->IsMinCurve());
    EXPECT_EQ(m_cNode.m_vEdits.size(), 1u);
}

// A material group with a Geometry column: the Material cell is the record's edit, the Geometry cell
// goes to the kind as alternate value.
TEST_F(NodeCalculateTest, MaterialGroupCellsGoToTheEditAndTheAlternateValue)
{
    SPropertyRec sRec = dvtest::MakeRecord("Material", ORL_INTEGER);
    sRec.m_bMaterialAsset = true;
    sRec.m_bMaterialGroup = true;
    sRec.m_bGeometryColumn = true;
    // Slot 6 is where the Geometry cell's value must arrive, as the pair (6, 21) further down.
    sRec.m_nAltValueIndex = 6;
    // The cells offer the library's assets.
    m_cModel.GetAssets()->AddMaterialAsset("Bark", 11);
    m_cModel.GetAssets()->AddMaterialAsset("Moss", 12);
    m_cModel.GetAssets()->AddMeshAsset("Leaf", 21);
    m_cNode.StoreNodeEditsAndDeleteProperties();
    m_cNode.UseSingleRecord(sRec);
    Begin();
    auto* pGroup = dynamic_cast<OrlMultiProperty*>(Record(0));
    ASSERT_NE(pGroup, nullptr);
    // Showing the node's state recorded nothing.
    EXPECT_TRUE(m_cNode.m_vEdits.empty());
    EXPECT_TRUE(m_cNode.m_vAltSets.empty());

    // Within group 0, cell 1 is the Material and cell 0 the Geometry. The ids 11 and 21 are among
    // the assets added above.
    pGroup->GetProperty(0, 1)->SetAsInt(11);
    pGroup->GetProperty(0, 0)->SetAsInt(21);
    Read();
    ASSERT_EQ(m_cNode.m_vEdits.size(), 1u);
    EXPECT_EQ(m_cNode.m_vOffsets[0].GetAsMaterial(m_cNode.m_vEdits), 11);
    EXPECT_EQ(m_cNode.m_vAltSets, (std::vector<std::pair<int, int>>{{6, 21}}));

    // With a second group the property no longer is the node's group: nothing is recorded.
    pGroup->AddPropertyGroup();
    pGroup->GetProperty(0, 1)->SetAsInt(12);
    Read();
    // Still 11 and not 12, although the cell was changed and read.
    EXPECT_EQ(m_cNode.m_vOffsets[0].GetAsMaterial(m_cNode.m_vEdits), 11);
}

TEST_F(NodeCalculateTest, ForceChangeKeepsStrengthCurveAndSwitch)
{
    CForceObject cForce;
    cForce.SetName("Wind");
    // Creates the property as well, because the node is already being edited; its pointer is
    // checked before use below.
    m_cNode.AddForceProperty(&cForce, true);
    CSplineProperty* pProperty = m_cNode.m_vForceOffsetProperties[0].m_pProperty;
    ASSERT_NE(pProperty, nullptr);

    pProperty->m_fValue = 0.25f;
    pProperty->SetEnabledComboValue(2);
    pProperty->SetProfileSpline(OrlBezierSpline::Curve(1.0f, 0.3f, 0.0f, 0.3f));
    Read();

    // Asserted first, because the edit list is read at 0 on the next line.
    ASSERT_EQ(m_cNode.m_vForceOffsetProperties[0].m_nEditIndex, 0);
    const SEdit& sEdit = m_cNode.m_vEdits[0];
    EXPECT_FLOAT_EQ(sEdit.m_cOffset.GetFloat(), 0.25f);
    // The switch's choice of 2 is kept in the edit's override field, next to strength and curve,
    // so one edit carries all three.
    EXPECT_EQ(sEdit.m_nOverride, 2);
    ASSERT_NE(sEdit.m_pProfile, nullptr);
    EXPECT_FALSE(sEdit.m_pProfile->IsMinCurve());
    // cForce is a local variable and dies before the fixture's node, so the properties made for it
    // are removed while it still exists.
    m_cNode.StoreNodeEditsAndDeleteProperties();
}

// A kind that answers as a sub-division cage.
class CCageKind : public CPropsNode
{
public:
    bool IsSubDivCage() const override { return true; }
};

struct SDirtyCase : dvtest::NamedCase
{
    bool bDirtiesParent;
    bool bSubDivision;
};

class NodeCalculateDirtyTest : public NodeCalculateTest, public ::testing::WithParamInterface<SDirtyCase>
{
};

// A change marks the node; the record's flag decides whether the parent follows, the kind whether the
// nearest cage above a sub-division node does.
TEST_P(NodeCalculateDirtyTest, ChangeMarksWhatTheRecordAsks)
{
    const SDirtyCase& sCase = GetParam();
    // The chain is root, cage, parent, edited node. The plain parent between cage and edited node
    // is what shows that the search for a cage passes over other kinds.
    CCageKind* pCage = new CCageKind();
    pCage->SetGenerator(&m_cGenerator);
    m_cNode.AddChild(pCage, true);
    CPropsNode* pParent = AddChild(*pCage);
    auto* pEdited = new dvtest::CFrameParent();
    pEdited->SetGenerator(&m_cGenerator);
    pEdited->m_bSubDiv = sCase.bSubDivision;
    // The flag belongs to the record that is changed below, not to the node.
    pEdited->m_vPropertyRecs[0].m_bDirtiesParentNodes = sCase.bDirtiesParent;
    pParent->AddChild(pEdited, true);
    pEdited->AddPropertiesIfNecessary();
    for (CNode* pNode : std::vector<CNode*>{pCage, pParent, pEdited})
    {
        // Attaching nodes and adding properties can leave marks, so they are cleared last.
        // Settle() only covers the fixture's root node.
        pNode->m_bFrameDirty.store(false);
    }
    Settle();

    pEdited->GetNodeEditProperty(0)->SetAsDouble(2.0);
    pEdited->CalculateIfDirty();

    EXPECT_TRUE(pEdited->m_bFrameDirty.load());
    // In the SubDivisionCage row the cage is marked while the parent below it is not, so the two
    // rules work independently of each other.
    EXPECT_EQ(pParent->m_bFrameDirty.load(), sCase.bDirtiesParent);
    EXPECT_EQ(pCage->m_bFrameDirty.load(), sCase.bSubDivision);
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeCalculateDirtyTest,
                         ::testing::Values(SDirtyCase{{"NodeOnly"}, false, false},
                                           SDirtyCase{{"Parent"}, true, false},
                                           SDirtyCase{{"SubDivisionCage"}, false, true}),
                         dvtest::CaseName());

// --- Single records ----------------------------------------------------------------------------------------

TEST_F(NodeCalculateTest, ClearedEditStaysInTheListAndIsNotRecordedAgain)
{
    Record(0)->SetAsDouble(1.5);
    Read();
    ASSERT_TRUE(m_cNode.IsPropertyNodeEdited(0));

    m_cNode.ClearPropertyNodeEdit(0);
    // Clearing also puts the property back to 0, and that must not count as a change: a recording
    // here would bring the edit back.
    Read();

    // The list keeps its length, so the indices of other owners stay valid; only the record lets
    // go of its edit.
    EXPECT_EQ(m_cNode.m_vEdits.size(), 1u);
    EXPECT_FALSE(m_cNode.IsPropertyNodeEdited(0));
    EXPECT_DOUBLE_EQ(Record(0)->GetAsDouble(), 0.0);
    // Outside the records: nothing.
    m_cNode.ClearPropertyNodeEdit(3);
    m_cNode.ClearPropertyNodeEdit(-1);
}

struct SEditedCase : dvtest::NamedCase
{
    int nRecord;
    bool bEdit;
    // The record's alternate-value slot and the slot that the kind holds as edited.
    int nAltSlot;
    int nEditedAlt;
    // True when record nRecord has an edit or when its alternate slot is the edited one.
    bool bEdited;
};

class NodeEditedQueryTest : public NodeEditsTest, public ::testing::WithParamInterface<SEditedCase>
{
};

TEST_P(NodeEditedQueryTest, EditOrEditedAlternateValueCounts)
{
    const SEditedCase& sCase = GetParam();
    m_cNode.m_vPropertyRecs[0].m_nAltValueIndex = sCase.nAltSlot;
    // The kind reports this slot as the one edited alternate value; the rows vary it against the
    // record's slot.
    m_cNode.m_nEditedAlt = sCase.nEditedAlt;
    if (sCase.bEdit)
    {
        // The edit goes to record 0 even in rows that ask about another number, so the rows
        // outside the list must answer false although an edit exists.
        m_cNode.EditRecord(0, 1.0f);
    }
    EXPECT_EQ(m_cNode.IsPropertyNodeEdited(sCase.nRecord), sCase.bEdited);
}

// In NoSlotIsNeverAnAlternate both slots are -1 and therefore equal, so comparing them is not
// enough: a record without a slot has to be ruled out first.
INSTANTIATE_TEST_SUITE_P(Cases, NodeEditedQueryTest,
                         ::testing::Values(SEditedCase{{"Generated"}, 0, false, -1, 5, false},
                                           SEditedCase{{"Edit"}, 0, true, -1, 5, true},
                                           SEditedCase{{"EditedAlternate"}, 0, false, 5, 5, true},
                                           SEditedCase{{"GeneratedAlternate"}, 0, false, 4, 5, false},
                                           SEditedCase{{"NoSlotIsNeverAnAlternate"}, 0, false, -1, -1, false},
                                           SEditedCase{{"PastTheRecords"}, 3, true, -1, 5, false},
                                           SEditedCase{{"Negative"}, -1, true, -1, 5, false}),
                         dvtest::CaseName());

TEST_F(NodeEditsTest, RecordMapNamesEachRecordAndARepeatedNameKeepsTheLater)
{
    // An entry for a record that does not exist; it has to vanish, so the map is rebuilt from
    // nothing and not just added to.
    m_cNode.m_mapPropertyRecIndices["Gone"] = 9;
    // Repeats the name of record 0 as record 3. The map can hold only one of them, and the
    // expected index 3 shows that the later one replaces the earlier.
    m_cNode.m_vPropertyRecs.push_back(dvtest::MakeRecord("Real", ORL_REAL));
    m_cNode.BuildPropertyRecMap();
    EXPECT_EQ(m_cNode.m_mapPropertyRecIndices,
              (std::map<std::string, int>{{"Real", 3}, {"Int", 1}, {"Bool", 2}}));
}

TEST_F(NodeEditsTest, DisplacementIndexOfTheRecordOrMinusOneOutside)
{
    m_cNode.m_vPropertyRecs[1].m_nDisplacementIndex = 4;
    EXPECT_EQ(m_cNode.GetDisplacementIndex(1), 4);
    // Compared with the record's own field and not with a number, so the check holds whatever the
    // default index is.
    EXPECT_EQ(m_cNode.GetDisplacementIndex(0), m_cNode.m_vPropertyRecs[0].m_nDisplacementIndex);
    EXPECT_EQ(m_cNode.GetDisplacementIndex(3), -1);
    EXPECT_EQ(m_cNode.GetDisplacementIndex(-1), -1);
}
} // namespace
