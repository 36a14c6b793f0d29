/*
 * Runs the visibility commands of a CTreeModel on one small fixed tree and reads back the hide and
 * isolate bits, the visible lists, the dirty marks and the recorded redraws. The fixture builds
 * generators and nodes by name, and Settle() then zeroes what the building left, so that an
 * expected count belongs to the command under test. A test selects or hides by name, runs the
 * command and compares name lists: generators in model order, nodes sorted. The application's edit
 * mode is shared state that steers toggle and isolate: 0 sends them to generators, 1 to nodes. The
 * last test needs no fixture and fills a model of its own.
 */
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using dvtest::SysApp;

namespace
{
using NameList = std::vector<std::string>;

// A node kind that counts its frame and children dirty marks and answers the sub-division questions as
// told; it is also the template of the test generators.
class CVisNode : public dvtest::CTestNode
{
public:
    // The count goes up before the base call, and the base still runs, so the node's real dirty
    // handling stays in force while the tests watch it.
    void MarkFrameAsDirty() override
    {
        ++m_nFrameMarks;
        CNode::MarkFrameAsDirty();
    }
    void MarkChildrenAsDirty() override
    {
        ++m_nChildrenMarks;
        CNode::MarkChildrenAsDirty();
    }
    // The answers come from plain flags, so a test can turn a node or a template into a cage or a
    // sub-division node after it was built.
    bool IsSubDivCage() const override { return m_bCage; }
    bool IsSubDivNode() const override { return m_bSubDiv; }
    bool CanBeSubDivNode() const override { return m_bSubDiv; }

    // Counts since the last Settle(). Tests expect exactly 1 where a second mark would be an
    // error, and only more than 0 where the number of marks does not matter.
    int m_nFrameMarks = 0;
    int m_nChildrenMarks = 0;
    bool m_bCage = false;
    bool m_bSubDiv = false;
};

// A model with the generator tree (levels in brackets)
//   Tree [0] -> A [1], B [1];  A -> A1 [2], A2 [2];  A1 -> A1a [3]
// and the node tree below the start node S
//   S -> a0, a1 (A);  a0 -> p0, p1 (A1), q0 (A2);  p0 -> r0, r1 (A1a);  p1 -> s0 (A1a);  S -> b0 (B).
class VisibilityTest : public ::testing::Test
{
public:
    // Order matters here: generators first, since the nodes name them, then the active generators,
    // and Settle() last, so that it drops what all the earlier steps caused.
    void SetUp() override
    {
        // The application object is not a member of the fixture, so its state is wiped before each
        // test as well as after it.
        SysApp().Clear();
        m_cNotices.Clear();
        const std::pair<const char*, const char*> aGenerators[] = {
            {"A", "Tree"}, {"B", "Tree"}, {"A1", "A"}, {"A2", "A"}, {"A1a", "A1"}};
        for (const auto& [szName, szParent] : aGenerators)
        {
            // The level is read from the parent, so a parent must stand before its children in the
            // table. A1a follows A1 (2) and becomes 3; the conceal and expose tests rely on these
            // numbers.
            m_cTree.MakeGenerator(szName, szParent)->SetLevel(m_cTree.Gen(szParent)->GetLevel() + 1);
        }
        // Each row is node name, generator, parent node. A parent must come before its children
        // here too: p0 hangs below a0, and r0 below p0.
        const char* const aNodes[][3] = {{"a0", "A", "S"},    {"a1", "A", "S"},    {"p0", "A1", "a0"},
                                         {"p1", "A1", "a0"},  {"q0", "A2", "a0"},  {"r0", "A1a", "p0"},
                                         {"r1", "A1a", "p0"}, {"s0", "A1a", "p1"}, {"b0", "B", "S"}};
        for (const auto& aNode : aNodes)
        {
            m_cTree.MakeNode(aNode[0], aNode[1], aNode[2]);
        }
        m_pModel->UpdateActiveGenerators();
        Settle();
    }

    // The model goes first, so that whatever its destruction reports is cleared along with the
    // rest. m_pModel must not be used after this.
    void TearDown() override
    {
        m_cTree.DestroyModel();
        SysApp().Clear();
        m_cNotices.Clear();
    }

    // Forgets the requests and dirty marks of the set-up so far.
    void Settle()
    {
        // The compute request is dropped too; otherwise a check for IsComputeNeeded() after a
        // command could pass because of the set-up.
        m_pModel->ClearNeedsCompute();
        for (const auto& [strName, pNode] : m_cTree.Nodes())
        {
            // The map also holds the start node S, and an entry that is no CVisNode has no
            // counters to reset, hence the checked cast.
            if (auto* pVis = dynamic_cast<CVisNode*>(pNode))
            {
                pVis->m_nFrameMarks = 0;
                pVis->m_nChildrenMarks = 0;
            }
        }
        SysApp().Clear();
        m_cNotices.Clear();
    }

    CGenerator* Gen(const std::string& strName) { return m_cTree.Gen(strName); }
    CNode* Node(const std::string& strName) { return m_cTree.Node(strName); }
    // This cast is unchecked, so the name must be one of the nodes made in SetUp() and not S.
    CVisNode* VisNode(const std::string& strName) { return static_cast<CVisNode*>(Node(strName)); }

    void SelectGenerators(const NameList& vNames)
    {
        for (const std::string& strName : vNames)
        {
            Gen(strName)->Select(true);
        }
    }

    void SelectNodes(const NameList& vNames)
    {
        // Node editing stays switched on after the return. A test that wants a generator command
        // afterwards must set the mode back to 0 itself.
        SysApp().SetEditMode(1);
        for (const std::string& strName : vNames)
        {
            Node(strName)->Select(true);
        }
    }

    // The generators (model order) or the generated nodes (fixture names, sorted) whose bit is set.
    template <typename Fn>
    NameList GeneratorsWhere(Fn fnTest) const
    {
        // The result follows the model's list: Tree, A, B, A1, A2, A1a. Expected lists must use
        // that order and not the order in which a test named the generators.
        NameList vNames;
        for (const CGenerator* pGenerator : m_pModel->GetGenerators())
        {
            if (fnTest(pGenerator))
            {
                vNames.push_back(pGenerator->GetName());
            }
        }
        return vNames;
    }

    template <typename Fn>
    NameList NodesWhere(Fn fnTest) const
    {
        NameList vNames;
        // The map's order decides the result, and the capital S sorts before the lower-case names,
        // so the start node comes first whenever it qualifies.
        for (const auto& [strName, pNode] : m_cTree.Nodes())
        {
            if (fnTest(pNode))
            {
                vNames.push_back(strName);
            }
        }
        return vNames;
    }

    NameList HiddenGenerators() const
    {
        return GeneratorsWhere([](const CGenerator* pGenerator) { return pGenerator->IsHidden(); });
    }
    NameList IsolatedGenerators() const
    {
        return GeneratorsWhere([](const CGenerator* pGenerator) { return pGenerator->IsIsolateHidden(); });
    }
    NameList HiddenNodes() const
    {
        return NodesWhere([](const CNode* pNode) { return pNode->IsHidden(); });
    }
    NameList IsolatedNodes() const
    {
        return NodesWhere([](const CNode* pNode) { return pNode->IsIsolateHidden(); });
    }

    // Works on the generators directly, without selection or edit mode, so a test can prepare
    // hidden ones before it selects others.
    void HideGenerators(const NameList& vNames)
    {
        for (const std::string& strName : vNames)
        {
            Gen(strName)->Hide(true);
        }
    }

    // Members are built in this order and destroyed in reverse: the recorder exists before the
    // tree and outlives it, and m_pModel, which is initialised from m_cTree, has to come after it.
    dvtest::CViewNoticesRecorder m_cNotices;
    dvtest::CNamedTree<CVisNode> m_cTree;
    CTreeModel* m_pModel = &m_cTree.Model();
};

// Already sorted, and without the start node; a test that expects S adds it by itself.
const NameList c_vAllGenerated{"a0", "a1", "b0", "p0", "p1", "q0", "r0", "r1", "s0"};

// --- Hide and unhide the selection
// --------------------------------------------------------------------------

TEST_F(VisibilityTest, ToggleHidesTheSelectedGeneratorsOrNodesByTheEditMode)
{
    struct SCase
    {
        const char* m_szName;
        int m_nEditMode;
        NameList m_vHiddenGenerators;
        NameList m_vHiddenNodes;
    };
    // The first expected list reads B, A1 although the selection is made as A1, B, because results
    // come in model order.
    const SCase aCases[] = {
        {"generator editing", 0, {"B", "A1"}, {}},
        {"node editing", 1, {}, {"p0", "q0"}},
    };
    // Both selections exist at the same time throughout the loop, so the edit mode alone decides
    // which of them a toggle reaches. SelectNodes() leaves mode 1 behind, and each case sets its
    // own.
    SelectGenerators({"A1", "B"});
    SelectNodes({"p0", "q0"});
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        SysApp().SetEditMode(sCase.m_nEditMode);

        m_pModel->VisibilityAction(CTreeModel::VISIBILITY_TOGGLE_SELECTED);

        EXPECT_EQ(sCase.m_vHiddenGenerators, HiddenGenerators());
        EXPECT_EQ(sCase.m_vHiddenNodes, HiddenNodes());
        // A hidden node leaves its generator's visible list.
        EXPECT_EQ(sCase.m_nEditMode == 0 ? 2u : 1u, Gen("A1")->GetVisibleNodes().size());

        // Again: everything is shown once more.
        m_pModel->VisibilityAction(CTreeModel::VISIBILITY_TOGGLE_SELECTED);
        // The second toggle also returns the tree to the state the next case starts from.
        EXPECT_TRUE(HiddenGenerators().empty());
        EXPECT_TRUE(HiddenNodes().empty());
    }
}

TEST_F(VisibilityTest, ToggledGeneratorsRecomputeTheirNodesChildren)
{
    SelectGenerators({"A1"});

    m_pModel->ToggleSelectedVisibility();

    EXPECT_TRUE(m_pModel->IsComputeNeeded());
    // p0 and p1 belong to the toggled A1 and are marked once each; q0 has the same parent node but
    // belongs to A2, so it must stay at 0.
    EXPECT_EQ(1, VisNode("p0")->m_nChildrenMarks);
    EXPECT_EQ(1, VisNode("p1")->m_nChildrenMarks);
    EXPECT_EQ(0, VisNode("q0")->m_nChildrenMarks);
}

TEST_F(VisibilityTest, ASubDivisionGeneratorShownAgainResetsItsCageAncestors)
{
    // A is a cage; A1's nodes are sub-division nodes, so A1 affects sub-division.
    m_cTree.Template("A")->m_bCage = true;
    // The flag is set on the template and on one existing node, p0, as the two answer separately.
    // The other node of A1 keeps its default.
    m_cTree.Template("A1")->m_bSubDiv = true;
    VisNode("p0")->m_bSubDiv = true;
    // Hidden before the toggle, so that the toggle shows it. Settle() below then discards the
    // marks that this hiding made.
    Gen("A1")->Hide(true);
    SelectGenerators({"A1"});
    Settle();

    m_pModel->ToggleSelectedVisibility();

    EXPECT_FALSE(Gen("A1")->IsHidden());
    // The cage generator A marks its nodes dirty; B is no ancestor and stays clean.
    EXPECT_GT(VisNode("a0")->m_nFrameMarks, 0);
    EXPECT_GT(VisNode("p0")->m_nFrameMarks, 0);
    EXPECT_EQ(0, VisNode("b0")->m_nFrameMarks);
}

TEST_F(VisibilityTest, ToggleReachesSelectedSceneObjectsInEitherMode)
{
    // The model takes the object over through the unique_ptr and hands back a plain pointer, which
    // the test uses only for looking and selecting.
    CForceObject* pForce = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    CCollisionObject* pCollision = m_pModel->AddCollisionObject(std::make_unique<CCollisionObject>());
    CSceneCamera* pCamera = m_pModel->AddSceneCamera(std::make_unique<CSceneCamera>(m_pModel));
    CProjector* pProjector = m_pModel->AddProjector(std::make_unique<CProjector>());
    // A second object of the same class as pForce, left unselected, shows that the toggle goes by
    // selection and not by kind.
    CForceObject* pUnselected = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    for (OrlDisplayObject* pObject : std::vector<OrlDisplayObject*>{pForce, pCollision, pCamera, pProjector})
    {
        pObject->Select(true);
    }

    m_pModel->ToggleSelectedVisibility();

    EXPECT_TRUE(pForce->IsHidden());
    EXPECT_TRUE(pCollision->IsHidden());
    EXPECT_TRUE(pCamera->IsHidden());
    EXPECT_TRUE(pProjector->IsHidden());
    EXPECT_FALSE(pUnselected->IsHidden());
}

// --- Isolate
// ------------------------------------------------------------------------------------------------

TEST_F(VisibilityTest, IsolateHidesTheRestAndTheSameCommandUnisolatesEverything)
{
    SelectGenerators({"A1"});
    CForceObject* pForce = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    // Adding an object may leave requests behind; dropping them lets the compute check below speak
    // for the isolate command alone.
    Settle();

    m_pModel->VisibilityAction(CTreeModel::VISIBILITY_ISOLATE_SELECTED);

    // Only the selected A1 is spared. Its ancestors Tree and A are isolated like the unrelated B,
    // and so is its child A1a: relationship does not protect a generator.
    EXPECT_EQ((NameList{"Tree", "A", "B", "A2", "A1a"}), IsolatedGenerators());
    EXPECT_TRUE(pForce->IsIsolateHidden());
    EXPECT_TRUE(m_pModel->IsAnythingIsolated());
    EXPECT_TRUE(IsolatedNodes().empty());
    EXPECT_TRUE(m_pModel->m_bClearDisplayLists);
    // Isolating recomputes nothing.
    EXPECT_FALSE(m_pModel->IsComputeNeeded());

    // A node isolated earlier in node editing is brought back with the generators.
    Node("r0")->IsolateHide(true);
    // A1 is still selected, yet the command now brings everything back, because something is
    // isolated already. The state, not the selection, picks the direction.
    m_pModel->VisibilityAction(CTreeModel::VISIBILITY_ISOLATE_SELECTED);

    EXPECT_TRUE(IsolatedGenerators().empty());
    EXPECT_TRUE(IsolatedNodes().empty());
    EXPECT_FALSE(pForce->IsIsolateHidden());
    EXPECT_FALSE(m_pModel->IsAnythingIsolated());
    EXPECT_TRUE(m_pModel->IsComputeNeeded());
    // What reappears is marked dirty: a generator recomputes its nodes' children, a node its frame.
    EXPECT_EQ(1, VisNode("a0")->m_nChildrenMarks);
    EXPECT_GT(VisNode("r0")->m_nFrameMarks, 0);
    EXPECT_EQ(0, VisNode("p0")->m_nChildrenMarks);
}

TEST_F(VisibilityTest, IsolateWithNothingSelectedOnlyUnisolates)
{
    // Both bits are set directly, one on a generator and one on a node. With no selection there is
    // nothing to keep, so a single call has to clear both kinds.
    Gen("B")->IsolateHide(true);
    Node("q0")->IsolateHide(true);

    m_pModel->IsolateSelectedVisibility();

    EXPECT_TRUE(IsolatedGenerators().empty());
    EXPECT_TRUE(IsolatedNodes().empty());
    EXPECT_FALSE(m_pModel->IsAnythingIsolated());
}

TEST_F(VisibilityTest, IsolateInNodeEditingKeepsTheSelectedNodes)
{
    SelectNodes({"p0", "r0"});

    m_pModel->IsolateSelectedVisibility();

    // The start node is isolated as well, since it is not selected. Of the nine generated nodes p0
    // and r0 drop out, which leaves seven and S, eight names in all.
    NameList vExpected{"S"};
    for (const std::string& strName : c_vAllGenerated)
    {
        if (strName != "p0" && strName != "r0")
        {
            vExpected.push_back(strName);
        }
    }
    // NodesWhere() returns sorted names, so the expected list is sorted the same way before the
    // comparison.
    std::sort(vExpected.begin(), vExpected.end());
    EXPECT_EQ(vExpected, IsolatedNodes());
    EXPECT_TRUE(IsolatedGenerators().empty());
    EXPECT_TRUE(m_pModel->IsAnythingIsolated());
}

TEST_F(VisibilityTest, AnythingIsolatedLooksAtTheCurrentModesCandidates)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bGenerator;
        bool m_bNode;
        int m_nEditMode;
        bool m_bExpected;
    };
    const SCase aCases[] = {
        {"nothing isolated", false, false, 0, false},
        {"generator, generator editing", true, false, 0, true},
        {"generator, node editing", true, false, 1, false},
        {"node, node editing", false, true, 1, true},
        {"node, generator editing", false, true, 0, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // Each case writes both bits, true or false, so nothing is carried over from the case
        // before.
        Gen("A2")->IsolateHide(sCase.m_bGenerator);
        Node("s0")->IsolateHide(sCase.m_bNode);
        SysApp().SetEditMode(sCase.m_nEditMode);

        // The answer is a stored one, so it is refreshed after the bits and the mode have changed
        // and before it is read.
        m_pModel->UpdateAnythingIsolated();

        EXPECT_EQ(sCase.m_bExpected, m_pModel->IsAnythingIsolated());
    }
}

// --- Show all
// -----------------------------------------------------------------------------------------------

TEST_F(VisibilityTest, ShowAllShowsEverythingButCamerasAndProjectors)
{
    CForceObject* pForce = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    CSceneCamera* pCamera = m_pModel->AddSceneCamera(std::make_unique<CSceneCamera>(m_pModel));
    CProjector* pProjector = m_pModel->AddProjector(std::make_unique<CProjector>());
    // The set-up mixes the two ways of being out of sight, hidden and isolated, on generators,
    // nodes and scene objects, so that the command has to undo both.
    pForce->IsolateHide(true);
    pCamera->Hide(true);
    pProjector->Hide(true);
    HideGenerators({"A1", "B"});
    Gen("A2")->IsolateHide(true);
    Node("r1")->Hide(true);
    Node("b0")->IsolateHide(true);
    Settle();

    m_pModel->VisibilityAction(CTreeModel::VISIBILITY_SHOW_ALL);

    EXPECT_TRUE(HiddenGenerators().empty());
    EXPECT_TRUE(HiddenNodes().empty());
    EXPECT_FALSE(pForce->IsHidden());
    EXPECT_TRUE(pCamera->IsHidden());
    EXPECT_TRUE(pProjector->IsHidden());
    EXPECT_FALSE(m_pModel->IsAnythingIsolated());
    // The generators that were hidden recompute their nodes' children; a shown one does not.
    EXPECT_EQ(1, VisNode("p0")->m_nChildrenMarks);
    EXPECT_EQ(1, VisNode("b0")->m_nChildrenMarks);
    EXPECT_EQ(0, VisNode("a0")->m_nChildrenMarks);
    // r0, r1 and s0: the node r1, hidden by itself before, is back in its generator's list.
    EXPECT_EQ(3u, Gen("A1a")->GetVisibleNodes().size());
}

TEST_F(VisibilityTest, EveryActionEndsWithTheVisibleListsAndTheRedraws)
{
    // The tree is reused from one action to the next. Action 2 shows r1 again, which is why the
    // loop hides it at the start of every round.
    for (int nAction : {0, 1, 2, 7})
    {
        SCOPED_TRACE(nAction);
        // The qualified name calls the base version without virtual dispatch, so an override
        // further down does not run and the list sizes below rest on the action itself.
        Node("r1")->OrlNode::Hide(true);
        SysApp().Clear();
        m_cNotices.Clear();

        m_pModel->VisibilityAction(static_cast<CTreeModel::EVisibilityAction>(nAction));

        // A1a owns r0, r1 and s0. Action 2 shows r1 and gives 3; after the others r1 is still
        // hidden and 2 remain.
        EXPECT_EQ(nAction == 2 ? 3u : 2u, Gen("A1a")->GetVisibleNodes().size());
        EXPECT_EQ(1, m_cNotices.GenerationEditorRedraws());
        // Shown nodes take their values again, and the start node's settings ask for redraws of their own
        // (requests coalesce into one idle redraw).
        EXPECT_LE(1, m_cNotices.ActiveViewRedraws());
    }
}

TEST_F(VisibilityTest, AModelWithProjectorsIsInvalidatedByEveryAction)
{
    // The case without a projector must run first, because the one added in the second round stays
    // in the model.
    for (bool bProjector : {false, true})
    {
        SCOPED_TRACE(bProjector);
        if (bProjector)
        {
            m_pModel->AddProjector(std::make_unique<CProjector>());
        }
        Settle();

        // The test above shows that 7 leaves a hidden node hidden, so a compute request here can
        // only be due to the projector.
        m_pModel->VisibilityAction(static_cast<CTreeModel::EVisibilityAction>(7));

        EXPECT_EQ(bProjector, m_pModel->IsComputeNeeded());
    }
}

// --- Conceal and expose
// -------------------------------------------------------------------------------------

TEST_F(VisibilityTest, ConcealAndExposeGoLevelByLevel)
{
    // One command and the complete list of hidden generators after it. Steps build on each other
    // within a case.
    struct SStep
    {
        bool m_bConceal;
        NameList m_vHiddenAfter;
    };
    struct SCase
    {
        const char* m_szName;
        NameList m_vSelected;
        NameList m_vHiddenBefore;
        std::vector<SStep> m_vSteps;
    };
    // Conceal takes the deepest visible level each time, but stops above a selected generator's
    // level and never reaches level 1. Expose starts at the selected or the deepest visible level
    // and shows the first level from there that has something hidden. In the last case A1 is
    // visible at level 2, so the first step shows A2 on that same level and the second shows A1a.
    const SCase aCases[] = {
        {"nothing selected: levels 3 and 2 go, 0 and 1 never; they come back innermost first",
         {},
         {},
         {{true, {"A1a"}},
          {true, {"A1", "A2", "A1a"}},
          {true, {"A1", "A2", "A1a"}},
          {false, {"A1a"}},
          {false, {}},
          {false, {}}}},
        {"a level-2 generator selected: only level 3 goes", {"A1"}, {}, {{true, {"A1a"}}, {true, {"A1a"}}}},
        {"a level-1 generator selected: exposing starts at its level",
         {"B"},
         {"B", "A1", "A2", "A1a"},
         {{false, {"A1", "A2", "A1a"}}, {false, {"A1a"}}, {false, {}}}},
        {"nothing selected: exposing starts at the deepest visible level",
         {},
         {"A2", "A1a"},
         {{false, {"A1a"}}, {false, {}}}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        for (CGenerator* pGenerator : m_pModel->GetGenerators())
        {
            // All cases share one model, so hidden and selected states are both reset before the
            // case sets its own.
            pGenerator->Hide(false);
            pGenerator->Select(false);
        }
        SelectGenerators(sCase.m_vSelected);
        HideGenerators(sCase.m_vHiddenBefore);
        int nStep = 0;
        for (const SStep& sStep : sCase.m_vSteps)
        {
            // Numbers the steps from 0 in a failure message, beneath the name of the case.
            SCOPED_TRACE(nStep++);
            if (sStep.m_bConceal)
            {
                m_pModel->HideDown();
            }
            else
            {
                m_pModel->HideUp();
            }
            EXPECT_EQ(sStep.m_vHiddenAfter, HiddenGenerators());
        }
    }
}

TEST_F(VisibilityTest, ExposeRecomputesWhatItShows)
{
    // With levels 2 and 3 hidden the deepest visible level is 1, so one expose shows A1 and A2 and
    // leaves A1a hidden. That is why r0 gets no mark.
    HideGenerators({"A1", "A2", "A1a"});
    Settle();

    m_pModel->HideUp();

    EXPECT_TRUE(m_pModel->IsComputeNeeded());
    EXPECT_EQ(1, VisNode("p0")->m_nChildrenMarks);
    EXPECT_EQ(1, VisNode("q0")->m_nChildrenMarks);
    EXPECT_EQ(0, VisNode("r0")->m_nChildrenMarks);
    EXPECT_EQ(1, m_cNotices.GenerationEditorRedraws());
}

TEST_F(VisibilityTest, ExposeWithEverythingHiddenAndNothingSelectedDoesNothing)
{
    // The tree generator is hidden too. With no visible level and no selection, expose has no
    // level to start from.
    for (CGenerator* pGenerator : m_pModel->GetGenerators())
    {
        pGenerator->Hide(true);
    }
    SysApp().Clear();
    m_cNotices.Clear();

    m_pModel->HideUp();

    // Six stands for Tree and the five generators from SetUp(): not one of them was shown.
    EXPECT_EQ(6u, HiddenGenerators().size());
    EXPECT_EQ(0, m_cNotices.GenerationEditorRedraws());
    // Conceal redraws the editor even when it hides nothing.
    m_pModel->HideDown();
    // The count has not been cleared since before the expose, so 1 also confirms that the expose
    // added nothing.
    EXPECT_EQ(1, m_cNotices.GenerationEditorRedraws());
}

TEST_F(VisibilityTest, HidingAGeneratorIsACheapNoOpWhenItIsHiddenAlready)
{
    Gen("A1")->Hide(true);
    Settle();
    // The first Hide() may have raised this flag and Settle() does not touch it, so it is lowered
    // by hand; a repeated Hide() that did its work again would show here.
    Gen("A1")->m_bRebuildVertexBuffers.store(false);

    Gen("A1")->Hide(true);

    EXPECT_FALSE(Gen("A1")->m_bRebuildVertexBuffers.load());
    EXPECT_EQ(0, VisNode("p0")->m_nFrameMarks);
}

// --- Focus
// --------------------------------------------------------------------------------------------------

TEST_F(VisibilityTest, FocusKeepsTheNodesTheirAncestorsAndWhatTheStyleAdds)
{
    struct SCase
    {
        const char* m_szName;
        NameList m_vFocus;
        CTreeModel::EFocusStyle m_eStyle;
        NameList m_vVisible;
    };
    // For p0 the siblings are p1 and q0: they share the parent a0, and that q0 belongs to another
    // generator does not matter. For s0 the ancestor path is p1 and a0. With an empty list only
    // the start node stays visible.
    const SCase aCases[] = {
        {"descendants", {"p0"}, CTreeModel::FOCUS_DESCENDANTS, {"a0", "p0", "r0", "r1"}},
        {"siblings", {"p0"}, CTreeModel::FOCUS_SIBLINGS, {"a0", "p0", "p1", "q0"}},
        {"ancestors of a leaf", {"r0"}, CTreeModel::FOCUS_ANCESTORS, {"a0", "p0", "r0"}},
        {"siblings of a node below the start node", {"b0"}, CTreeModel::FOCUS_SIBLINGS, {"a0", "a1", "b0"}},
        {"two nodes", {"s0", "b0"}, CTreeModel::FOCUS_ANCESTORS, {"a0", "b0", "p1", "s0"}},
        {"no nodes", {}, CTreeModel::FOCUS_DESCENDANTS, {}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // Undoes the focus of the case before, and Settle() then drops its redraws, so that the
        // single redraw expected below comes from the new focus.
        m_pModel->ShowEntireModel();
        Settle();
        std::vector<CNode*> vNodes;
        for (const std::string& strName : sCase.m_vFocus)
        {
            vNodes.push_back(Node(strName));
        }

        m_pModel->FocusOnNodes(vNodes, sCase.m_eStyle);

        NameList vVisible = NodesWhere([](const CNode* pNode) { return !pNode->IsHidden(); });
        // The tree generator keeps its node.
        EXPECT_EQ("S", vVisible.front());
        vVisible.erase(vVisible.begin());
        EXPECT_EQ(sCase.m_vVisible, vVisible);
        EXPECT_FALSE(m_pModel->IsComputeOff());
        EXPECT_TRUE(m_pModel->IsComputeNeeded());
        EXPECT_TRUE(Gen("A")->m_bRebuildVertexBuffers.load());
        EXPECT_EQ(1, m_cNotices.ActiveViewRedraws());
    }
}

TEST_F(VisibilityTest, FocusListsOnlyTheVisibleNodesAndLeavesComputingAsItWas)
{
    m_pModel->ToggleCompute();
    // The toggle only switches computing off if it was on, so the starting state is confirmed
    // before the test relies on it.
    ASSERT_TRUE(m_pModel->IsComputeOff());
    std::vector<CNode*> vNodes{Node("q0")};

    m_pModel->FocusOnNodes(vNodes, CTreeModel::FOCUS_ANCESTORS);

    EXPECT_TRUE(m_pModel->IsComputeOff());
    // The path to q0 runs through a0, so A lists a0 and not a1, while A1 has no node on the path
    // and lists nothing.
    EXPECT_EQ((std::vector<CNode*>{Node("a0")}), Gen("A")->GetVisibleNodes());
    EXPECT_TRUE(Gen("A1")->GetVisibleNodes().empty());
    EXPECT_EQ((std::vector<CNode*>{Node("q0")}), Gen("A2")->GetVisibleNodes());
}

TEST_F(VisibilityTest, ClearingTheFocusShowsEveryNodeButKeepsHiddenGenerators)
{
    Gen("B")->Hide(true);
    std::vector<CNode*> vNodes{Node("r0")};
    m_pModel->FocusOnNodes(vNodes, CTreeModel::FOCUS_ANCESTORS);
    // s0 lies outside the focus and is isolated as well, so showing the model has to lift both
    // states from it.
    Node("s0")->IsolateHide(true);
    Settle();

    m_pModel->ShowEntireModel();

    EXPECT_TRUE(HiddenNodes().empty());
    // B was hidden as a generator before the focus. Clearing the focus works on nodes and must
    // leave that choice alone.
    EXPECT_EQ((NameList{"B"}), HiddenGenerators());
    EXPECT_EQ(3u, Gen("A1a")->GetVisibleNodes().size());
    EXPECT_TRUE(m_pModel->IsComputeNeeded());
    EXPECT_EQ(1, m_cNotices.ActiveViewRedraws());
}
} // namespace

// --- A generator's nodes as a whole
// -------------------------------------------------------------------------

TEST(GeneratorNodeVisibilityTest, HideAndShowAllNodesReachEveryNodeButNotTheTreeGenerators)
{
    // A small list runs on one thread, a long one in parallel.
    for (int nNodes : {3, 1500})
    {
        SCOPED_TRACE(nNodes);
        CTreeModel cModel;
        CVisNode cTemplate;
        CGenerator* pGenerator = CObjectManager::NewGenerator(&cModel, &cTemplate);
        for (int i = 0; i < nNodes; ++i)
        {
            auto* pNode = new CVisNode();
            // The three calls that follow link the node up by hand: into the node tree, to its
            // generator, and into the generator's own list, which the hide and show calls walk.
            cModel.GetStartNode()->AddChild(pNode, true);
            pNode->SetGenerator(pGenerator);
            pGenerator->AddNode(pNode);
        }
        const auto Count = [&](auto fnTest)
        { return std::count_if(pGenerator->GetNodes().begin(), pGenerator->GetNodes().end(), fnTest); };
        // One node is isolated beforehand, so showing all nodes has to bring back an isolated one
        // as well as the plainly hidden ones.
        pGenerator->GetNodes().back()->IsolateHide(true);

        pGenerator->HideAllNodes();
        // The start node belongs to the tree generator. The same call that hides the other nodes
        // must leave it visible.
        cModel.GetTreeGenerator()->HideAllNodes();

        EXPECT_EQ(nNodes, Count([](const CNode* pNode) { return pNode->IsHiddenRaw(); }));
        EXPECT_FALSE(cModel.GetStartNode()->IsHidden());

        // Now the opposite: the start node is hidden by hand, and showing all nodes of the tree
        // generator must not bring it back.
        cModel.GetStartNode()->Hide(true);
        pGenerator->ShowAllNodes();
        cModel.GetTreeGenerator()->ShowAllNodes();

        EXPECT_EQ(0, Count([](const CNode* pNode) { return pNode->IsHidden(); }));
        EXPECT_TRUE(cModel.GetStartNode()->IsHidden());
    }
}
