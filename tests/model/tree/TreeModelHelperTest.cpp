/*
 * Drives a three-level named tree through CTreeModel's helper node and display resolution, and
 * checks what follows from them: the ray caster's skin, the recorded notices, the debug marks,
 * hidden nodes and the need to compute. The fixture builds the tree first and then clears the
 * compute mark and the recorders, so a test counts what its own calls cause. Tests that set a
 * helper as preparation clear the recorders once more before the call they examine. The resolution
 * steps run as a parameter table on the same tree.
 */
#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

#include "geometry/CSkin.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/CommandTree.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// A kind with an edit skin of its own.
class CSkinNode : public dvtest::CTestNode
{
public:
    // Hands out the address of the node's own member, so a test can tell by pointer which node the
    // ray caster took its skin from.
    CSkin* GetEditSkin(int /*nIndex*/, int /*nLod*/) override { return &m_cSkin; }
    CSkin m_cSkin;
};

// Tree - Trunk (t) - Branches (b, b2 on t) - Twigs (w on b).
class HelperNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cNotices.Clear();
        dvtest::BuildThreeLevels(m_cTree);
        m_cTree.MakeNode("b2", "Branches", "t");
        // Cleared after the last node is made, so that IsComputeNeeded() later answers for the
        // test's calls and not for the build.
        Model().ClearNeedsCompute();
        SysApp().Clear();
        m_cNotices.Clear();
    }
    void TearDown() override { SysApp().Clear(); }

    CTreeModel& Model() { return m_cTree.Model(); }
    // The cast is not checked at run time; it relies on the tree making nodes of its template
    // argument.
    CSkinNode* Node(const std::string& strName) { return static_cast<CSkinNode*>(m_cTree.Node(strName)); }
    const CRayCast& RayCast() { return Model().m_cHelperRayCast; }

    dvtest::CViewNoticesRecorder m_cNotices;
    // Declared after the recorder, so the tree is destroyed first and the recorder still exists
    // while the nodes go.
    dvtest::CNamedTree<CSkinNode> m_cTree;
};

TEST_F(HelperNodeTest, TheRayCasterFollowsTheHelperNodesEditSkin)
{
    Model().SetHelperNode(Node("b"));
    EXPECT_TRUE(RayCast().IsStarted());
    EXPECT_EQ(&Node("b")->m_cSkin, RayCast().GetSkin());
    EXPECT_TRUE(Model().m_bRebuildNodePercentBuffers);
    EXPECT_EQ(1, m_cNotices.ActiveViewRedraws());
    EXPECT_EQ(1, m_cNotices.NodeManipulatorDialogUpdates());

    // Goes from one helper straight to another with no null between; the skin must switch in this
    // one call.
    Model().SetHelperNode(Node("w"));
    EXPECT_EQ(&Node("w")->m_cSkin, RayCast().GetSkin());

    Model().SetHelperNode(nullptr);
    EXPECT_FALSE(RayCast().IsStarted());
    EXPECT_EQ(nullptr, Model().GetHelperNode());
}

TEST_F(HelperNodeTest, SettingTheSameHelperAgainChangesNothing)
{
    Model().SetHelperNode(Node("b"));
    // Lowered by hand, so the check below can see only a mark raised by the second call.
    Model().m_bHighlightBuffersDirty = false;
    SysApp().Clear();
    m_cNotices.Clear();

    Model().SetHelperNode(Node("b"));

    EXPECT_EQ(0, m_cNotices.ActiveViewRedraws());
    EXPECT_EQ(0, m_cNotices.NodeManipulatorDialogUpdates());
    EXPECT_FALSE(Model().m_bHighlightBuffersDirty);
    EXPECT_EQ(&Node("b")->m_cSkin, RayCast().GetSkin());
}

TEST_F(HelperNodeTest, OnlyDroppingTheHelperEmptiesTheDebugMarks)
{
    Model().SetHelperNode(Node("b"));
    Model().m_vDebugMarks.resize(2);

    // Forgetting another node, or the helper because it goes, keeps the marks.
    Model().ClearHelperIfNecessary(Node("w"));
    EXPECT_EQ(Node("b"), Model().GetHelperNode());
    Model().ClearHelperIfNecessary(Node("b"));
    EXPECT_EQ(nullptr, Model().GetHelperNode());
    EXPECT_FALSE(RayCast().IsStarted());
    EXPECT_EQ(2u, Model().m_vDebugMarks.size());

    // The helper is already null here, so a node is set first to make the null call a real change.
    Model().SetHelperNode(Node("w"));
    Model().SetHelperNode(nullptr);
    EXPECT_TRUE(Model().m_vDebugMarks.empty());
}

TEST_F(HelperNodeTest, ADestroyedHelperNodeLeavesNoPointerBehind)
{
    Model().SetHelperNode(Node("w"));

    // Goes through the generator and tells the model nothing about its helper: the pointer and the
    // ray caster must both be let go as a result of the destruction.
    m_cTree.Gen("Twigs")->DeleteGeneratedNodes();

    EXPECT_EQ(nullptr, Model().GetHelperNode());
    EXPECT_FALSE(RayCast().IsStarted());
    EXPECT_EQ(nullptr, RayCast().GetSkin());
}

TEST_F(HelperNodeTest, TheHelperStaysWhileItOrItsGeneratorIsSelected)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bNodeSelected;
        bool m_bGeneratorSelected;
        bool m_bKept;
    };
    for (const SCase& c : {SCase{"node", true, false, true}, SCase{"generator", false, true, true},
                           SCase{"neither", false, false, false}})
    {
        SCOPED_TRACE(c.m_szName);
        // Nodes are selected in node editing.
        SysApp().SetEditMode(1);
        Model().SetHelperNode(Node("b"));
        Node("b")->Select(c.m_bNodeSelected);
        m_cTree.Gen("Branches")->Select(c.m_bGeneratorSelected);

        std::vector<OrlPropertyContainer*> vSelected;
        // The list is gathered after both flags are set, because the model is then handed this
        // list.
        Model().CollectSelectedComponents(vSelected, false, false);
        Model().HandleChangeOfSelection(vSelected);

        EXPECT_EQ(c.m_bKept ? Node("b") : nullptr, Model().GetHelperNode());
        Node("b")->Select(false);
        m_cTree.Gen("Branches")->Select(false);
    }
}

TEST_F(HelperNodeTest, AnEditShowsOnlyTheHelperAndItsSiblingsWhileDegradationIsOn)
{
    Model().SetHelperNode(Node("b"));

    // With the switch off, the same helper and the same call must leave w visible, so the hiding
    // further down is due to the switch.
    Model().m_sDegradation.m_bEnabled = false;
    Model().PrepareForEdit();
    EXPECT_FALSE(Node("w")->IsHidden());

    Model().m_sDegradation.m_bEnabled = true;
    Model().PrepareForEdit();
    // For helper b the sibling b2 stays, and so does t, on which both hang; w, a child of b, is
    // hidden.
    EXPECT_FALSE(Node("b")->IsHidden());
    EXPECT_FALSE(Node("b2")->IsHidden());
    EXPECT_FALSE(Node("t")->IsHidden());
    EXPECT_TRUE(Node("w")->IsHidden());

    Model().EndEdit();
    EXPECT_FALSE(Node("w")->IsHidden());
}

// --- Display resolution -----------------------------------------------------------------------------------

TEST_F(HelperNodeTest, ANewResolutionDropsTheHelperAndTheSelectionAndRecomputes)
{
    Model().SetHelperNode(Node("b"));
    SysApp().Clear();
    m_cNotices.Clear();

    Model().SetResolutionFromGUI(0.667f);

    EXPECT_FLOAT_EQ(0.667f, Model().GetResolution());
    EXPECT_EQ(nullptr, Model().GetHelperNode());
    EXPECT_EQ(1, SysApp().SelectAllCalls());
    EXPECT_TRUE(Model().IsComputeNeeded());
    EXPECT_TRUE(Model().m_bDisplayListsDirty);
    EXPECT_TRUE(Model().m_bClearDisplayLists);
}

TEST_F(HelperNodeTest, TheCurrentResolutionOrNotANumberChangesNothing)
{
    // Comes first because a new resolution drops the helper and asks for a compute; the helper is
    // set and the mark cleared after it.
    Model().SetResolutionFromGUI(0.333f);
    Model().SetHelperNode(Node("b"));
    Model().ClearNeedsCompute();
    // NaN compares unequal even to itself, so a comparison with the current value would not be
    // enough to stop it.
    for (float fValue : {0.333f, std::numeric_limits<float>::quiet_NaN()})
    {
        SysApp().Clear();
        m_cNotices.Clear();
        Model().SetResolutionFromGUI(fValue);
        EXPECT_EQ(0, SysApp().SelectAllCalls());
        EXPECT_EQ(Node("b"), Model().GetHelperNode());
        EXPECT_FALSE(Model().IsComputeNeeded());
        EXPECT_FLOAT_EQ(0.333f, Model().GetResolution());
    }
    // The recorder is emptied at the start of each round, so this counts the last round alone, the
    // one with NaN.
    EXPECT_EQ(1, SysApp().Count("<warning>"));
}

// One step on the scale 0, 0.333, 0.667, 1, where coarser moves towards 1; m_bRecomputed tells
// whether the step was taken.
struct SStepCase
{
    float m_fStart;
    bool m_bCoarser;
    float m_fExpected;
    bool m_bRecomputed;
};

class ResolutionStepTest : public HelperNodeTest, public ::testing::WithParamInterface<SStepCase>
{
};

TEST_P(ResolutionStepTest, OneStepAtATimeWithinTheFourSteps)
{
    const SStepCase& c = GetParam();
    // Written straight to the field: SetResolutionFromGUI() could ask for a compute itself, and
    // the check below could not tell whether the step was taken.
    Model().m_fResolution = c.m_fStart;
    Model().SetHelperNode(Node("b"));
    SysApp().Clear();
    m_cNotices.Clear();

    if (c.m_bCoarser)
    {
        Model().DecreaseResolution();
    }
    else
    {
        Model().IncreaseResolution();
    }

    // An exact comparison: two steps from 0 must give 0.667f and not a sum such as 0.333f +
    // 0.333f.
    EXPECT_EQ(c.m_fExpected, Model().GetResolution());
    EXPECT_EQ(c.m_bRecomputed, Model().IsComputeNeeded());
    // The helper node and the selection go even when the step is not taken.
    EXPECT_EQ(nullptr, Model().GetHelperNode());
    EXPECT_EQ(1, SysApp().SelectAllCalls());
}

// The ends hold: 1 stays 1 when coarser and 0 stays 0 when finer. The value 0.5 is none of the
// four steps, so neither direction moves it.
INSTANTIATE_TEST_SUITE_P(
    Steps, ResolutionStepTest,
    ::testing::Values(SStepCase{0.0f, true, 0.333f, true}, SStepCase{0.333f, true, 0.667f, true},
                      SStepCase{0.667f, true, 1.0f, true}, SStepCase{1.0f, true, 1.0f, false},
                      SStepCase{1.0f, false, 0.667f, true}, SStepCase{0.667f, false, 0.333f, true},
                      SStepCase{0.333f, false, 0.0f, true}, SStepCase{0.0f, false, 0.0f, false},
                      SStepCase{0.5f, true, 0.5f, false}, SStepCase{0.5f, false, 0.5f, false}));
} // namespace
