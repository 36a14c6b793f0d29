/*
 * Deletes objects from a tree model, by an explicit list or by the selection of the views, and
 * checks what is left in the model and what was announced. The first group of tests works on a
 * chain of three generators, the last on a small named model with generated and hand-drawn nodes,
 * and between them one test covers notices sent by worker threads. Results are read from the
 * model's lists, from a counter that nodes raise when destroyed, and from recorders for undo
 * calls, display changes and view notices. Those recorders are cleared after the setup, so they
 * hold only what the deletion caused.
 */
#include "model/tree/CTreeModel.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/DisplayRecorder.h"
#include "tests/support/model/GraphFixture.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using dvtest::GraphFixture;
using dvtest::SysApp;

namespace
{
// The chain is Trunk -> Branches -> Twigs, so Branches has a link on both sides and its deletion
// touches a source end and a target end.
class ObjectDeletionTest : public GraphFixture
{
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        m_pTrunk = Make("Trunk");
        m_pBranches = Make("Branches");
        m_pTwigs = Make("Twigs");
        m_pToBranches = Link(m_pTrunk, m_pBranches);
        m_pToTwigs = Link(m_pBranches, m_pTwigs);
        // Building the chain leaves records of its own; clearing them last lets the tests compare
        // exact counts.
        SysApp().Clear();
        m_cNotices.Clear();
    }

    bool Delete(std::vector<OrlPropertyContainer*> vObjects, bool bUndo)
    {
        return m_cModel.DeleteObjects(vObjects, bUndo);
    }

    // The labels are in call order, one per recorded object, so the length of the result is also
    // the number of undo calls.
    std::vector<std::string> UndoLabels() const
    {
        std::vector<std::string> vOut;
        for (const auto& sCall : SysApp().UndoCalls())
        {
            vOut.push_back(sCall.m_strLabel);
        }
        return vOut;
    }

    // A node of pGenerator below pParent (or free), counting its destruction in m_nDestroyed.
    dvtest::CTestNode* AddNode(CGenerator* pGenerator, CNode* pParent)
    {
        // The returned pointer does not own the node and dangles once a deletion takes it, which
        // is why tests look at the counter and the generators' lists afterwards.
        return m_cTree.AddNode(std::make_unique<dvtest::CTestNode>(&m_nDestroyed), pGenerator, pParent);
    }

    CGenerator* m_pTrunk = nullptr;
    CGenerator* m_pBranches = nullptr;
    CGenerator* m_pTwigs = nullptr;
    CLink* m_pToBranches = nullptr;
    CLink* m_pToTwigs = nullptr;
    int m_nDestroyed = 0;
};

TEST_F(ObjectDeletionTest, AGeneratorDeletedWithUndoTakesItsLinksAlong)
{
    EXPECT_TRUE(Delete({m_pBranches}, true));

    EXPECT_EQ((std::vector<CGenerator*>{m_pTrunk, m_pTwigs}), m_cModel.m_vGenerators);
    EXPECT_TRUE(m_cModel.m_vLinks.empty());
    // Twigs itself survives; with its incoming link gone it has no parent.
    EXPECT_EQ(nullptr, m_pTwigs->GetParentGenerator());
    // The two links first, then the generator, each under the deletion's label.
    const auto vUndo = SysApp().UndoCalls();
    ASSERT_EQ(3u, vUndo.size());
    EXPECT_EQ(m_pBranches, vUndo[2].m_pObject);
    EXPECT_EQ((std::vector<std::string>(3, "object deletion")), UndoLabels());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_TRUE(m_cModel.m_bClearDisplayLists);
    EXPECT_FALSE(m_cNotices.PropertyBarRedraws().empty());
    // The property bar, which may show the generator, let go of it.
    EXPECT_EQ(1, m_cNotices.PropertyBarClears());
}

// The counterpart of the deletion with undo: both links remain in the model's list, each with a
// null pointer where Branches was, so code that follows links has to expect an empty end.
TEST_F(ObjectDeletionTest, WithoutUndoTheLinksStayButLoseTheDeletedEnd)
{
    EXPECT_TRUE(Delete({m_pBranches}, false));

    EXPECT_TRUE(SysApp().UndoCalls().empty());
    ASSERT_EQ((std::vector<CLink*>{m_pToBranches, m_pToTwigs}), m_cModel.m_vLinks);
    EXPECT_EQ(m_pTrunk, m_pToBranches->GetSourceGenerator());
    EXPECT_EQ(nullptr, m_pToBranches->GetTargetGenerator());
    EXPECT_EQ(nullptr, m_pToTwigs->GetSourceGenerator());
    EXPECT_EQ(m_pTwigs, m_pToTwigs->GetTargetGenerator());
    EXPECT_EQ(nullptr, m_pTwigs->GetParentGenerator());
    // The queries no longer reach a deleted generator.
    std::vector<CGenerator*> vDescendants;
    // The walk from Trunk meets a link whose target is null and ends there, so Twigs, now cut off,
    // is not found either.
    m_cModel.GetAllDescendantsOf(m_pTrunk, vDescendants);
    EXPECT_TRUE(vDescendants.empty());
}

// The link is reachable in three ways, listed twice and attached to a listed generator. Without
// undo a link normally outlives its end, but here it goes because it is listed itself.
TEST_F(ObjectDeletionTest, ALinkListedWithItsEndIsDeletedOnce)
{
    for (bool bUndo : {true, false})
    {
        SCOPED_TRACE(bUndo);
        CGenerator* pLeaves = Make("Leaves");
        CLink* pLink = Link(m_pTwigs, pLeaves);
        SysApp().Clear();
        m_cNotices.Clear();

        EXPECT_TRUE(Delete({pLink, pLeaves, pLink}, bUndo));

        EXPECT_EQ((std::vector<CLink*>{m_pToBranches, m_pToTwigs}), m_cModel.m_vLinks);
        EXPECT_EQ(3u, m_cModel.m_vGenerators.size());
        // One call for the link and one for the generator, although the list has three entries.
        EXPECT_EQ(bUndo ? 2u : 0u, SysApp().UndoCalls().size());
    }
}

TEST_F(ObjectDeletionTest, ACollapsedGeneratorTakesItsSubtree)
{
    // Collapsing makes Branches stand for what is below it, so Twigs, which is not listed, goes as
    // well and only Trunk remains.
    m_pBranches->m_bCollapsed = true;

    EXPECT_TRUE(Delete({m_pBranches}, true));

    EXPECT_EQ((std::vector<CGenerator*>{m_pTrunk}), m_cModel.m_vGenerators);
    EXPECT_TRUE(m_cModel.m_vLinks.empty());
}

TEST_F(ObjectDeletionTest, TheTreeGeneratorAndStartNodeAreRefused)
{
    // A model of its own is used because the fixture's list of generators starts with Trunk and
    // has no tree generator in it.
    CTreeModel cModel;
    CGenerator* pTree = cModel.GetTreeGenerator();
    CNode* pStart = cModel.GetStartNode();

    // A refusal is not a failure: the call still returns true and warns once for each of the two
    // objects.
    EXPECT_TRUE(cModel.DeleteObjects({pTree, pStart}, true));

    EXPECT_EQ((std::vector<CGenerator*>{pTree}), cModel.m_vGenerators);
    EXPECT_EQ(pStart, cModel.GetStartNode());
    EXPECT_EQ((std::vector<CNode*>{pStart}), pTree->GetNodes());
    EXPECT_EQ(
        2, SysApp().Count("<warning>Tree Model : The tree generator and its start node cannot be deleted"));
    EXPECT_TRUE(SysApp().UndoCalls().empty());
}

TEST_F(ObjectDeletionTest, ObjectsOutsideTheModelAreSkipped)
{
    // Both objects name m_cModel as their model but are not in its lists, so the lists must decide
    // what belongs to it. They live on the stack, where deleting them would be invalid.
    CGenerator cForeign(&m_cModel, m_vTemplates.front().get());
    CLink cForeignLink(&m_cModel);

    EXPECT_TRUE(Delete({&cForeign, &cForeignLink, nullptr}, true));

    EXPECT_EQ(3u, m_cModel.m_vGenerators.size());
    EXPECT_EQ(2u, m_cModel.m_vLinks.size());
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    // Nothing went, so the property bar keeps what it shows.
    EXPECT_EQ(0, m_cNotices.PropertyBarClears());
}

TEST_F(ObjectDeletionTest, ANodeListedWithItsAncestorGoesOnce)
{
    // Either order of the list: the descendant goes with its ancestor and is not deleted twice.
    for (bool bDescendantFirst : {false, true})
    {
        SCOPED_TRACE(bDescendantFirst);
        m_nDestroyed = 0;
        // The root is on the stack and belongs to no generator, so the deletion can only detach
        // children from it.
        dvtest::CTestNode cRoot;
        dvtest::CTestNode* pParent = AddNode(m_pBranches, &cRoot);
        dvtest::CTestNode* pChild = AddNode(m_pTwigs, pParent);
        dvtest::CTestNode* pGrandChild = AddNode(m_pTwigs, pChild);
        std::vector<OrlPropertyContainer*> vList{pParent, pGrandChild};
        if (bDescendantFirst)
        {
            std::swap(vList[0], vList[1]);
        }

        EXPECT_TRUE(Delete(vList, true));

        // Parent, child and grandchild are each destroyed once; a second deletion of the
        // grandchild would use freed memory.
        EXPECT_EQ(3, m_nDestroyed);
        EXPECT_EQ(0u, cRoot.NumChildren());
        EXPECT_TRUE(m_pBranches->GetNodes().empty());
        EXPECT_TRUE(m_pTwigs->GetNodes().empty());
        // One undo call covers the whole subtree. In either order the listed grandchild adds none
        // of its own, so the covered nodes have to be sorted out before anything is recorded.
        EXPECT_EQ(1u, SysApp().UndoCalls().size());
        SysApp().Clear();
        m_cNotices.Clear();
    }
}

TEST_F(ObjectDeletionTest, ForcesAndCollisionObjectsLeaveTheViewsAndTheGenerators)
{
    // While this scope exists, undo calls and display removals go to its own application, so the
    // checks read cScope.m_cApp and not SysApp().
    dvtest::CActiveDisplayScope cScope;
    // A generated node links to every force; the links must let go of a force before it is destroyed.
    dvtest::CTestNode cRoot;
    AddNode(m_pTrunk, &cRoot);
    CForceObject* pFirst = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION);
    CForceObject* pSecond = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_KNOCKOUT);
    CCollisionObject* pCollision = CObjectManager::NewCollisionObject(&m_cModel);
    // One group per force; the collision object adds none.
    ASSERT_EQ(2u, m_pTrunk->GetForceGroups().size());

    EXPECT_TRUE(Delete({pFirst, pCollision}, true));

    EXPECT_EQ((std::vector<CForceObject*>{pSecond}), m_cModel.GetForceObjects());
    EXPECT_TRUE(m_cModel.GetCollisionObjects().empty());
    const auto& vRemoved = cScope.m_cApp.m_cDisplay.m_vRemoved;
    // The views are told in the order of the list, and only about the two listed objects.
    EXPECT_EQ((std::vector<const OrlDisplayObject*>{pFirst, pCollision}), vRemoved);
    EXPECT_EQ(2u, cScope.m_cApp.UndoCalls().size());
    for (const CGenerator* pGenerator : m_cModel.m_vGenerators)
    {
        ASSERT_EQ(1u, pGenerator->GetForceGroups().size());
        // The remaining group must belong to the second force, which shows that the right entry
        // was taken out and not simply the last one.
        EXPECT_EQ(pSecond, pGenerator->GetForceGroups()[0].GetForceObject());
    }
    // The node goes while cRoot, its parent on the stack, still exists.
    m_pTrunk->DeleteGeneratedNodes();
}

TEST_F(ObjectDeletionTest, ListedObjectsThatGoWithAnEarlierOneAreNotUsedAfterwards)
{
    // A generator's nodes go with it and a node's subtree with the node: whichever comes first in the
    // list, each object is deleted once and nothing deleted is looked at again.
    struct SCase
    {
        const char* m_szName;
        bool m_bGeneratorFirst;
        bool m_bGrandChild;
    };
    // The two flags give all four combinations of which entry comes first and how deep the listed
    // node lies.
    const SCase aCases[] = {
        {"generator, then its node", true, false},
        {"node, then its generator", false, false},
        {"generator, then a node below one of its nodes", true, true},
        {"a node below one of its nodes, then the generator", false, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CGenerator* pLeaves = Make("Leaves");
        Link(m_pTwigs, pLeaves);
        m_nDestroyed = 0;
        dvtest::CTestNode cRoot;
        dvtest::CTestNode* pTwig = AddNode(m_pTwigs, &cRoot);
        dvtest::CTestNode* pLeaf = AddNode(pLeaves, pTwig);
        // The leaf belongs to another generator than the one listed. It goes with Twigs only
        // because its parent node is one of that generator's nodes.
        CNode* pListed = sCase.m_bGrandChild ? pLeaf : pTwig;
        std::vector<OrlPropertyContainer*> vList{m_pTwigs, pListed};
        if (!sCase.m_bGeneratorFirst)
        {
            std::swap(vList[0], vList[1]);
        }

        EXPECT_TRUE(Delete(vList, false));

        // Twig and leaf are destroyed once each in every case. With the leaf listed first, it goes
        // alone and the generator then takes the twig.
        EXPECT_EQ(2, m_nDestroyed);
        EXPECT_EQ(0u, cRoot.NumChildren());
        EXPECT_TRUE(pLeaves->GetNodes().empty());
        EXPECT_EQ((std::vector<CGenerator*>{m_pTrunk, m_pBranches, pLeaves}), m_cModel.m_vGenerators);
        // Deleting with undo also removes the link that still ends at Leaves; the fixture's Twigs
        // and its link are then made anew for the next round.
        EXPECT_TRUE(Delete({pLeaves}, true));
        m_pTwigs = Make("Twigs");
        m_pToTwigs = Link(m_pBranches, m_pTwigs);
        SysApp().Clear();
        m_cNotices.Clear();
    }
}

TEST_F(ObjectDeletionTest, TheUserMayDeclineToLoseNodeEdits)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bWarn;
        bool m_bOkay;
        bool m_bUndoing;
        bool m_bDeleted;
        // Holds one number per question the user was asked, the count of edits at stake; an empty
        // list means that no question came up.
        std::vector<int> m_vQuestions;
    };
    // In the last case the user's answer is set to no, but the deletion still goes through,
    // because while an undo is applied nobody is asked.
    const SCase aCases[] = {
        {"warning off", false, false, false, true, {}},
        {"the user agrees", true, true, false, true, {2}},
        {"the user declines", true, false, false, false, {2}},
        {"an undo is applied", true, false, true, true, {}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // The link's target has two nodes with edits; its source has one, which the link does not touch.
        dvtest::CTestNode cRoot;
        AddNode(m_pBranches, &cRoot)->m_vEdits.emplace_back();
        AddNode(m_pTwigs, &cRoot)->m_vEdits.emplace_back();
        AddNode(m_pTwigs, &cRoot)->m_vEdits.emplace_back();
        // This node has no edits, so three nodes below the link's target still make a question
        // about 2.
        AddNode(m_pTwigs, &cRoot);
        SysApp().SetWarningAboutNodeEditLosses(sCase.m_bWarn);
        SysApp().SetOkayToClearNodeEdits(sCase.m_bOkay);
        SysApp().SetUndoing(sCase.m_bUndoing);

        // Declining is the case in which DeleteObjects returns false.
        EXPECT_EQ(sCase.m_bDeleted, Delete({m_pToTwigs}, true));

        EXPECT_EQ(sCase.m_vQuestions, SysApp().NodeEditLossQuestions());
        EXPECT_EQ(sCase.m_bDeleted ? 1u : 2u, m_cModel.m_vLinks.size());
        EXPECT_EQ(sCase.m_bDeleted ? 1u : 0u, SysApp().UndoCalls().size());
        // A declined deletion must leave no trace: the link stays, nothing is recorded for undo
        // and neither the selection nor the property bar is touched.
        EXPECT_EQ(sCase.m_bDeleted ? 1 : 0, m_cNotices.SelectionChanges());
        EXPECT_EQ(sCase.m_bDeleted ? 1 : 0, m_cNotices.PropertyBarClears());
        // The nodes have to go before this round's cRoot does, and the next round counts edits
        // from zero again.
        m_pBranches->DeleteGeneratedNodes();
        m_pTwigs->DeleteGeneratedNodes();
        if (sCase.m_bDeleted)
        {
            // Only a link that was really deleted is replaced; otherwise Twigs would get a second
            // one.
            m_pToTwigs = Link(m_pBranches, m_pTwigs);
        }
        SysApp().Clear();
        m_cNotices.Clear();
    }
}

TEST_F(ObjectDeletionTest, EditsOfEveryGeneratorBelowADeletedOneAreCounted)
{
    dvtest::CTestNode cRoot;
    AddNode(m_pBranches, &cRoot)->m_vEdits.emplace_back();
    AddNode(m_pTwigs, &cRoot)->m_vEdits.emplace_back();
    SysApp().SetWarningAboutNodeEditLosses(true);

    // With true the count goes on below the listed generator, 1 edit on Branches plus 1 on Twigs;
    // with false it stops at the first level and gives 1.
    EXPECT_EQ(2, m_cModel.CountPotentialNodeEditLosses({m_pBranches}, true));
    EXPECT_EQ(1, m_cModel.CountPotentialNodeEditLosses({m_pBranches}, false));
    // A selected generator below the first level was counted with the first level already.
    m_pTwigs->Select(true);
    // Twigs is now selected but not listed, so the walk skips it and the result drops to 1. The
    // count is right only if the list holds the selected generators, as in the next call, where 1
    // + 1 gives 2 and not 3.
    EXPECT_EQ(1, m_cModel.CountPotentialNodeEditLosses({m_pBranches}, true));
    EXPECT_EQ(2, m_cModel.CountPotentialNodeEditLosses({m_pBranches, m_pTwigs}, true));
    m_pBranches->DeleteGeneratedNodes();
    m_pTwigs->DeleteGeneratedNodes();
}

TEST_F(ObjectDeletionTest, ALinkDeletionRefillsItsTargetAndFollowsShapingAndSubDivision)
{
    // A cage kind: its generator affects sub-division.
    class CCageNode : public dvtest::CTestNode
    {
    public:
        bool IsSubDivCage() const override { return true; }
    };
    struct SCase
    {
        const char* m_szName;
        bool m_bShapingSource;
        bool m_bCageTarget;
    };
    const SCase aCases[] = {
        {"plain link", false, false},
        {"shaping source", true, false},
        {"sub-division target", false, true},
    };
    // A cage generator outside the link shows the sub-division reaction: its nodes are marked dirty.
    m_vTemplates.push_back(std::make_unique<CCageNode>());
    // The pointer stays valid when m_vTemplates grows, since the vector moves the owning pointers
    // and not the nodes.
    CNode* pCageTemplate = m_vTemplates.back().get();
    // This generator lives through all rounds and is not linked to the others, so its node can
    // become dirty only by a reaction that reaches beyond the link.
    CGenerator* pWatch = CObjectManager::NewGenerator(&m_cModel, pCageTemplate);
    dvtest::CTestNode cRoot;
    CNode* pWatchNode = AddNode(pWatch, &cRoot);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CGenerator* pTarget = m_pTwigs;
        CLink* pLink = m_pToTwigs;
        if (sCase.m_bCageTarget)
        {
            pTarget = CObjectManager::NewGenerator(&m_cModel, pCageTemplate);
            pLink = Link(m_pBranches, pTarget);
        }
        m_pBranches->m_bShaping = sCase.m_bShapingSource;
        // These marks are lowered after the generators and links are set up and right before the
        // deletion, so a raised mark comes from the deletion alone.
        pTarget->m_bRebuildVertexBuffers.store(false);
        pWatchNode->m_bFrameDirty.store(false);
        m_cModel.m_bDisplayListsDirty = false;

        EXPECT_TRUE(Delete({pLink}, true));

        // Raised in each of the three cases, while the two checks below are raised by one case
        // each: shaping source for the first, cage target for the second.
        EXPECT_TRUE(pTarget->m_bRebuildVertexBuffers.load());
        // Shaping invalidates the whole model; sub-division recomputes every generator that affects it.
        EXPECT_EQ(sCase.m_bShapingSource, m_cModel.m_bDisplayListsDirty);
        EXPECT_EQ(sCase.m_bCageTarget, pWatchNode->m_bFrameDirty.load());
        EXPECT_TRUE(m_cModel.IsComputeNeeded());
        if (sCase.m_bCageTarget)
        {
            // The cage target was made for this round only. In the other cases the target is the
            // fixture's Twigs, which stays and gets its link back.
            EXPECT_TRUE(Delete({pTarget}, false));
        }
        else
        {
            m_pToTwigs = Link(m_pBranches, m_pTwigs);
        }
        m_pBranches->m_bShaping = false;
        SysApp().Clear();
        m_cNotices.Clear();
    }
    pWatch->DeleteGeneratedNodes();
}

// --- Deletion notices
// -----------------------------------------------------------------------------------------

TEST(DeletionNoticeTest, NoticesFromAParallelRegionWaitForTheGuiThread)
{
    dvtest::CActiveDisplayScope cScope;
    // A reference to the recorder's list, so later checks see notices that arrive after this line.
    const auto& vDeleted = cScope.m_cApp.m_cDisplay.m_vDeleted;
    dvtest::CTestNode cFromWorker;
    dvtest::CTestNode cFromGui;
    dvtest::CTestNode cRoot;
    // Allocated on the heap because DeleteNode destroys it; afterwards the pointer serves only as
    // an address to compare.
    auto* pNode = new dvtest::CTestNode();
    cRoot.AddChild(pNode, true);

#pragma omp parallel num_threads(2)
    {
        // Thread 0 of the region is the thread that runs the test and does nothing here, so both
        // notices come from the worker. If the region got a single thread, nothing would be sent
        // and the count of 3 below would fail.
        if (omp_get_thread_num() == 1)
        {
            CTreeModel::NotifyObjectDeletion(&cFromWorker);
            // The deletion itself sends a notice too, which waits behind the one for cFromWorker.
            CObjectManager::DeleteNode(pNode, true, true, false);
        }
    }

    EXPECT_TRUE(vDeleted.empty());
    // Only the notice waits: the node has already left its parent when the region ends.
    EXPECT_EQ(0u, cRoot.NumChildren());
    // The GUI thread's next notice sends the waiting ones first.
    CTreeModel::NotifyObjectDeletion(&cFromGui);
    // Two waiting notices and the new one, in the order they were raised, so the views hear about
    // older deletions first.
    ASSERT_EQ(3u, vDeleted.size());
    EXPECT_EQ(&cFromWorker, vDeleted[0]);
    EXPECT_EQ(pNode, vDeleted[1]);
    EXPECT_EQ(&cFromGui, vDeleted[2]);

#pragma omp parallel num_threads(2)
    {
        if (omp_get_thread_num() == 1)
        {
            CTreeModel::NotifyObjectDeletion(&cFromWorker);
        }
    }
    // Flushing delivers the waiting notice without a new one, 3 + 1 = 4. The second flush finds
    // nothing left, so a notice is not sent twice.
    CTreeModel::FlushDeletionNotices();
    EXPECT_EQ(4u, vDeleted.size());
    CTreeModel::FlushDeletionNotices();
    EXPECT_EQ(4u, vDeleted.size());
}

// --- Deleting the selection of the views ------------------------------------------------------------------

// A model with the generator tree Tree -> A -> B and the node tree S -> a0 (A) -> b0 (B), S -> a1 (A,
// hand drawn).
class WindowDeletionTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        SysApp().Clear();
        m_cNotices.Clear();
        m_cTree.MakeGenerator("A", "Tree");
        m_cTree.MakeGenerator("B", "A");
        // Each node raises m_nDestroyed when it is destroyed, so the three nodes made here can be
        // counted; the start node S is not among them.
        m_cTree.MakeNode("a0", "A", "S", new dvtest::CTestNode(&m_nDestroyed));
        m_cTree.MakeNode("b0", "B", "a0", new dvtest::CTestNode(&m_nDestroyed));
        m_cTree.MakeNode("a1", "A", "S", new dvtest::CTestNode(&m_nDestroyed))
            ->SetHandDrawn(true, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), 1.0f, false);
        // The generators were just made, and the list of active ones is brought up to date before
        // a test deletes from it.
        m_pModel->UpdateActiveGenerators();
    }

    void TearDown() override
    {
        // The model goes first, so that whatever its destruction records is wiped by the two calls
        // after it.
        m_cTree.DestroyModel();
        SysApp().Clear();
        m_cNotices.Clear();
    }

    CGenerator* Gen(const std::string& strName) { return m_cTree.Gen(strName); }
    CNode* Node(const std::string& strName) { return m_cTree.Node(strName); }

    // The recorded objects of the undo calls, each checked for the deletion's label.
    std::vector<const OrlSandboxIcon*> UndoObjects(const dvtest::TestSysApp& cApp) const
    {
        std::vector<const OrlSandboxIcon*> vObjects;
        for (const auto& sCall : cApp.UndoCalls())
        {
            EXPECT_EQ("object deletion", sCall.m_strLabel);
            EXPECT_FALSE(sCall.m_bCreated);
            vObjects.push_back(sCall.m_pObject);
        }
        return vObjects;
    }

    // Recorder and counter are declared before the tree and so outlive it; the nodes write to the
    // counter while the tree is destroyed.
    dvtest::CViewNoticesRecorder m_cNotices;
    int m_nDestroyed = 0;
    dvtest::CNamedTree<dvtest::CTestNode> m_cTree;
    CTreeModel* m_pModel = &m_cTree.Model();
};

TEST_F(WindowDeletionTest, PlacedNodesAreMarkedDeletedAndHandDrawnNodesGo)
{
    dvtest::CActiveDisplayScope cScope;
    m_cNotices.Clear();
    SysApp().SetEditMode(1);
    // The scope has its own application, so the edit mode is set on both.
    cScope.m_cApp.SetEditMode(1);
    for (const char* szName : {"S", "a0", "a1"})
    {
        // The qualified call goes past any override in the node classes and runs only the base
        // class's selection.
        Node(szName)->OrlDisplayObject::Select(true);
    }
    CNode* pPlaced = Node("a0");
    CNode* pHandDrawn = Node("a1");

    m_pModel->DeleteSelectedWindowObjects();

    // Children before parents: the hand-drawn node (last in pre-order) with its generator and parent,
    // then the placed node. The start node is never deleted.
    EXPECT_EQ((std::vector<const OrlSandboxIcon*>{pHandDrawn, Gen("A"), Node("S"), pPlaced}),
              UndoObjects(cScope.m_cApp));
    // Only the hand-drawn a1 is destroyed. The generated a0 remains an object of its generator and
    // just carries the deleted mark, so b0 below it stays too.
    EXPECT_EQ(1, m_nDestroyed);
    EXPECT_EQ((std::vector<const OrlBase*>{pHandDrawn}), cScope.m_cApp.m_cDisplay.m_vDeleted);
    EXPECT_EQ((std::vector<CNode*>{pPlaced}), Gen("A")->GetNodes());
    EXPECT_TRUE(pPlaced->m_bDeleted.load());
    EXPECT_FALSE(pPlaced->IsSelected());
    EXPECT_FALSE(Node("S")->m_bDeleted.load());
    // A was recorded for undo because it lost a node, not because it goes itself.
    EXPECT_EQ((std::vector<CGenerator*>{Gen("Tree"), Gen("A"), Gen("B")}), m_pModel->GetGenerators());
    EXPECT_EQ(1, m_cNotices.PropertyBarClears());
    EXPECT_EQ(1, m_cNotices.SelectionChanges());
    EXPECT_TRUE(m_pModel->m_bClearDisplayLists);
}

TEST_F(WindowDeletionTest, SelectedGeneratorsGoWithTheirLinksButTheTreeGeneratorStays)
{
    Gen("Tree")->Select(true);
    Gen("A")->Select(true);
    // Fetched beforehand, since the generator is gone after the deletion and only its address is
    // compared.
    CGenerator* pA = Gen("A");

    m_pModel->DeleteSelectedWindowObjects();

    // The link to B comes before the link to A, and the generator after both. The tree generator
    // was selected as well but leaves no entry.
    EXPECT_EQ((std::vector<const OrlSandboxIcon*>{m_cTree.LinkTo("B"), m_cTree.LinkTo("A"), pA}),
              UndoObjects(SysApp()));
    EXPECT_EQ((std::vector<CGenerator*>{Gen("Tree"), Gen("B")}), m_pModel->GetGenerators());
    EXPECT_TRUE(m_pModel->GetLinks().empty());
    // B still exists but has no parent any more, so it drops out of the active generators.
    EXPECT_EQ((std::vector<CGenerator*>{Gen("Tree")}), m_pModel->GetActiveGenerators());
    EXPECT_EQ(nullptr, Gen("B")->GetParentGenerator());
    // A's nodes went with it, and b0 with its parent a0.
    EXPECT_EQ(3, m_nDestroyed);
    EXPECT_EQ(0u, Node("S")->NumChildren());
}

TEST_F(WindowDeletionTest, SceneObjectsLeaveTheViewsWhileTheyStillExist)
{
    dvtest::CActiveDisplayScope cScope;
    // Gives an object a name and selects it, then hands it back, so that creating, naming and
    // selecting fit in one expression.
    const auto Named = [](OrlDisplayObject* pObject, const char* szName)
    {
        pObject->SetName(szName);
        pObject->Select(true);
        return pObject;
    };
    OrlDisplayObject* pCollision =
        Named(m_pModel->AddCollisionObject(std::make_unique<CCollisionObject>()), "collision");
    Named(m_pModel->AddSceneCamera(std::make_unique<CSceneCamera>(m_pModel)), "camera");
    Named(m_pModel->AddProjector(std::make_unique<CProjector>()), "projector");
    CForceObject* pForce = CObjectManager::NewForceObject(m_pModel, CForceObject::FORCE_DIRECTION);
    CForceObject* pKept = CObjectManager::NewForceObject(m_pModel, CForceObject::FORCE_KNOCKOUT);
    // A new force becomes the selection; this one stays out of it.
    pKept->Select(false);
    Named(pForce, "force");
    // What the model keeps of the objects besides its lists forgets them too.
    m_pModel->m_setChangedForces.insert(pForce);
    // Either set would keep a dangling pointer if the deletion did not take the force out of it,
    // and the hover pointer set next would do the same for the collision object.
    m_pModel->m_setDeferredChangedForces.insert(pForce);
    m_pModel->m_pHoverObject = pCollision;
    // Making the objects has left entries in the scope's records, which have to go before the
    // deletion is counted.
    cScope.m_cApp.Clear();

    m_pModel->DeleteSelectedWindowObjects();

    // Names are compared instead of addresses, because a name can be read only while the object
    // exists. The force comes last here, while in the undo record it is second.
    EXPECT_EQ((std::vector<std::string>{"collision", "camera", "projector", "force"}),
              cScope.m_cApp.m_cDisplay.m_vRemovedNames);
    EXPECT_TRUE(m_pModel->GetCollisionObjects().empty());
    EXPECT_TRUE(m_pModel->GetSceneCameras().empty());
    EXPECT_TRUE(m_pModel->GetProjectors().empty());
    EXPECT_EQ((std::vector<CForceObject*>{pKept}), m_pModel->GetForceObjects());
    // The kept force's own change stays recorded.
    EXPECT_EQ(0u, m_pModel->m_setChangedForces.count(pForce));
    EXPECT_TRUE(m_pModel->m_setDeferredChangedForces.empty());
    EXPECT_EQ(nullptr, m_pModel->m_pHoverObject);
    // The force is recorded first; every generator and node follows before it goes, since their force
    // links change with it.
    const auto vUndo = UndoObjects(cScope.m_cApp);
    // Four deleted objects, then the three generators Tree, A and B, then the four nodes S, a0, b0
    // and a1, 11 in all. The objects fill indexes 0 to 3, so the first generator is at 4.
    ASSERT_EQ(4u + 3u + 4u, vUndo.size());
    EXPECT_EQ(pCollision, vUndo[0]);
    EXPECT_EQ(pForce, vUndo[1]);
    EXPECT_EQ(Gen("Tree"), vUndo[4]);
    for (const CGenerator* pGenerator : m_pModel->GetGenerators())
    {
        // Each generator had two groups, one per force, and must be left with the one of the force
        // that was not selected.
        ASSERT_EQ(1u, pGenerator->GetForceGroups().size());
        EXPECT_EQ(pKept, pGenerator->GetForceGroups()[0].GetForceObject());
    }
}
} // namespace
