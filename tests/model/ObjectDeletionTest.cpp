/*
 * Exercises CTreeModel::DeleteObjects on generators, links, nodes, force objects and collision
 * objects, with and without undo. The fixture builds a chain of three generators joined by two
 * links, then empties the shared application records, so that a case sees what its own deletion
 * recorded. Cases hand a list of objects to Delete and compare the model's lists, the link ends,
 * the undo calls, the warnings and the display removals. Lists with repeats, related objects,
 * foreign objects and null entries are covered too.
 */
#include "model/CTreeModel.h"

#include "model/CGenerator.h"
#include "model/CLink.h"
#include "model/CNode.h"
#include "model/CObjectManager.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "tests/model/DisplayRecorder.h"
#include "tests/model/GraphFixture.h"
#include "tests/model/TestNode.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using dvtest::GraphFixture;
using dvtest::SysApp;

namespace
{
// Deleting Branches, the middle of the chain, touches both a link that ends at it and a link that
// starts from it.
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
        // Has to come last, so that nothing recorded while the chain was built is counted by a
        // case.
        SysApp().Clear();
    }

    // Takes the list by value, so a case can pass a braced list and its own vector stays as it
    // was.
    bool Delete(std::vector<OrlPropertyContainer*> vObjects, bool bUndo)
    {
        return m_cModel.DeleteObjects(vObjects, bUndo);
    }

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
        auto* pNode = new dvtest::CTestNode(&m_nDestroyed);
        pNode->SetGenerator(pGenerator);
        // The generator and the parent each list the node, so a deletion has to clear it from both
        // places.
        pGenerator->AddNode(pNode);
        if (pParent != nullptr)
        {
            pParent->AddChild(pNode, true);
        }
        return pNode;
    }

    CGenerator* m_pTrunk = nullptr;
    CGenerator* m_pBranches = nullptr;
    CGenerator* m_pTwigs = nullptr;
    CLink* m_pToBranches = nullptr;
    CLink* m_pToTwigs = nullptr;
    // Nodes made by AddNode share this counter by address; a case that loops sets it back to 0
    // itself.
    int m_nDestroyed = 0;
};

TEST_F(ObjectDeletionTest, AGeneratorDeletedWithUndoTakesItsLinksAlong)
{
    EXPECT_TRUE(Delete({m_pBranches}, true));

    EXPECT_EQ((std::vector<CGenerator*>{m_pTrunk, m_pTwigs}), m_cModel.m_vGenerators);
    EXPECT_TRUE(m_cModel.m_vLinks.empty());
    EXPECT_EQ(nullptr, m_pTwigs->GetParentGenerator());
    // The two links first, then the generator, each under the deletion's label.
    const auto vUndo = SysApp().UndoCalls();
    ASSERT_EQ(3u, vUndo.size());
    EXPECT_EQ(m_pBranches, vUndo[2].m_pObject);
    EXPECT_EQ((std::vector<std::string>(3, "object deletion")), UndoLabels());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_TRUE(m_cModel.m_bClearDisplayLists);
    EXPECT_FALSE(SysApp().PropertyBarRedraws().empty());
}

// Both links stay listed here, each with null at the end that was Branches and its other end
// intact. Code that walks the links must therefore allow for a null end.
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
    // Trunk's one link has lost its target, so the walk down stops there and does not reach Twigs.
    m_cModel.GetAllDescendantsOf(m_pTrunk, vDescendants);
    EXPECT_TRUE(vDescendants.empty());
}

TEST_F(ObjectDeletionTest, ALinkListedWithItsEndIsDeletedOnce)
{
    // The second round adds Leaves to the same model again, so it also relies on the first round
    // having removed it completely.
    for (bool bUndo : {true, false})
    {
        SCOPED_TRACE(bUndo);
        CGenerator* pLeaves = Make("Leaves");
        CLink* pLink = Link(m_pTwigs, pLeaves);
        SysApp().Clear();

        // The link is listed twice and is also an end link of pLeaves: three ways to reach it, one
        // deletion.
        EXPECT_TRUE(Delete({pLink, pLeaves, pLink}, bUndo));

        EXPECT_EQ((std::vector<CLink*>{m_pToBranches, m_pToTwigs}), m_cModel.m_vLinks);
        EXPECT_EQ(3u, m_cModel.m_vGenerators.size());
        // With undo there is one call for the link and one for Leaves; deleting the link again
        // would raise the count.
        EXPECT_EQ(bUndo ? 2u : 0u, SysApp().UndoCalls().size());
    }
}

// Twigs is not listed but goes as well, because its parent is collapsed. In the first case, where
// the flag is not set, the same deletion keeps Twigs.
TEST_F(ObjectDeletionTest, ACollapsedGeneratorTakesItsSubtree)
{
    m_pBranches->m_bCollapsed = true;

    EXPECT_TRUE(Delete({m_pBranches}, true));

    EXPECT_EQ((std::vector<CGenerator*>{m_pTrunk}), m_cModel.m_vGenerators);
    EXPECT_TRUE(m_cModel.m_vLinks.empty());
}

TEST_F(ObjectDeletionTest, TheTreeGeneratorAndStartNodeAreRefused)
{
    CTreeModel cModel;
    CGenerator* pTree = cModel.GetTreeGenerator();
    CNode* pStart = cModel.GetStartNode();

    // A refusal is reported by a warning for each object, 2 here, and not by the result, which
    // stays true.
    EXPECT_TRUE(cModel.DeleteObjects({pTree, pStart}, true));

    EXPECT_EQ((std::vector<CGenerator*>{pTree}), cModel.m_vGenerators);
    EXPECT_EQ(pStart, cModel.GetStartNode());
    EXPECT_EQ((std::vector<CNode*>{pStart}), pTree->GetNodes());
    EXPECT_EQ(
        2, SysApp().Count("<warning>Tree Model : The tree generator and its start node cannot be deleted"));
    EXPECT_TRUE(SysApp().UndoCalls().empty());
}

// The foreign objects live on the stack and are not in the model's lists, so deleting them would
// free memory that never came from new. They and the null entry are passed over without an undo
// call.
TEST_F(ObjectDeletionTest, ObjectsOutsideTheModelAreSkipped)
{
    CGenerator cForeign(&m_cModel, m_vTemplates.front().get());
    CLink cForeignLink(&m_cModel);

    EXPECT_TRUE(Delete({&cForeign, &cForeignLink, nullptr}, true));

    EXPECT_EQ(3u, m_cModel.m_vGenerators.size());
    EXPECT_EQ(2u, m_cModel.m_vLinks.size());
    EXPECT_TRUE(SysApp().UndoCalls().empty());
}

TEST_F(ObjectDeletionTest, ANodeListedWithItsAncestorGoesOnce)
{
    // Either order of the list: the descendant goes with its ancestor and is not deleted twice.
    for (bool bDescendantFirst : {false, true})
    {
        SCOPED_TRACE(bDescendantFirst);
        m_nDestroyed = 0;
        dvtest::CTestNode cRoot;
        dvtest::CTestNode* pParent = AddNode(m_pBranches, &cRoot);
        dvtest::CTestNode* pChild = AddNode(m_pTwigs, pParent);
        // pChild lies between the two listed nodes and goes with pParent, which gives 3
        // destructions for 2 list entries but a single undo call.
        dvtest::CTestNode* pGrandChild = AddNode(m_pTwigs, pChild);
        std::vector<OrlPropertyContainer*> vList{pParent, pGrandChild};
        if (bDescendantFirst)
        {
            std::swap(vList[0], vList[1]);
        }

        EXPECT_TRUE(Delete(vList, true));

        EXPECT_EQ(3, m_nDestroyed);
        EXPECT_EQ(0u, cRoot.NumChildren());
        EXPECT_TRUE(m_pBranches->GetNodes().empty());
        EXPECT_TRUE(m_pTwigs->GetNodes().empty());
        EXPECT_EQ(1u, SysApp().UndoCalls().size());
        // Keeps this round's undo call out of the next round's count.
        SysApp().Clear();
    }
}

TEST_F(ObjectDeletionTest, ForcesAndCollisionObjectsLeaveTheViewsAndTheGenerators)
{
    // Has to exist before the deletion, since its display collects the removals that are compared
    // below.
    dvtest::CActiveDisplayScope cScope;
    CForceObject* pFirst = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION);
    CForceObject* pSecond = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_KNOCKOUT);
    CCollisionObject* pCollision = CObjectManager::NewCollisionObject(&m_cModel);
    ASSERT_EQ(2u, m_pTrunk->GetForceGroups().size());

    EXPECT_TRUE(Delete({pFirst, pCollision}, true));

    EXPECT_EQ((std::vector<CForceObject*>{pSecond}), m_cModel.GetForceObjects());
    EXPECT_TRUE(m_cModel.GetCollisionObjects().empty());
    const auto& vRemoved = cScope.m_cApp.m_cDisplay.m_vRemoved;
    EXPECT_EQ((std::vector<const OrlDisplayObject*>{pFirst, pCollision}), vRemoved);
    EXPECT_EQ(2u, cScope.m_cApp.UndoCalls().size());
    for (const CGenerator* pGenerator : m_cModel.m_vGenerators)
    {
        // Two groups were there before. One left for pFirst would still refer to an object that is
        // no longer in the model.
        ASSERT_EQ(1u, pGenerator->GetForceGroups().size());
        EXPECT_EQ(pSecond, pGenerator->GetForceGroups()[0].GetForceObject());
    }
}
} // namespace
