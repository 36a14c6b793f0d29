/*
 * Checks the builder against a real CTreeModel: how a generator is named, linked and levelled,
 * which fields a node gets, who destroys what, and the empty start. Ownership is measured with
 * counters that CTestNode raises in its destructor, so a leak shows as a total too low and a
 * double release as one too high. Each test makes its own builder and shares no state with the
 * others.
 */
#include "tests/support/model/TestTreeBuilder.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using dvtest::CTestNode;
using dvtest::CTestTreeBuilder;
using dvtest::SGeneratorOptions;
using dvtest::SNodeOptions;

TEST(TestTreeBuilder, GeneratorsAreNamedBeforeTheyAreLinkedAndTakeTheLevelAsked)
{
    CTestTreeBuilder cTree;
    CNode* pTemplate = cTree.KeepTemplate(std::make_unique<CTestNode>());
    CGenerator* pTree = cTree.Gen("Tree");
    CGenerator* pA =
        cTree.AddGenerator(pTemplate, SGeneratorOptions().Named("A").Below(pTree).LevelBelowParent());
    CGenerator* pB = cTree.AddGenerator(pTemplate, SGeneratorOptions().Named("B").RawBelow(pA).Level(5));
    // Has neither name nor parent, so it enters no map and gets no link; the level is still
    // applied.
    CGenerator* pFree = cTree.AddGenerator(pTemplate, SGeneratorOptions().Free().Level(2));

    // Generators stand in the order they were added, and pFree is absent because the builder holds
    // it outside the model's list.
    EXPECT_EQ(cTree.Model().GetGenerators(), (std::vector<CGenerator*>{pTree, pA, pB}));
    EXPECT_EQ(cTree.Gen("A"), pA);
    EXPECT_EQ(cTree.Template("B"), pTemplate);
    EXPECT_EQ(cTree.LinkTo("A")->GetName(), "Tree->A");
    EXPECT_EQ(cTree.LinkTo("B")->GetName(), "A->B");
    // The factory's link sets the parent; a raw link does not.
    EXPECT_EQ(pA->GetParentGenerator(), pTree);
    EXPECT_EQ(pB->GetParentGenerator(), nullptr);
    EXPECT_EQ(pFree->GetLevel(), 2);
    // Compared with the parent's level and not with a number, so the check holds at whatever level
    // the tree generator starts.
    EXPECT_EQ(pA->GetLevel(), pTree->GetLevel() + 1);
    EXPECT_EQ(pB->GetLevel(), 5);
}

TEST(TestTreeBuilder, NodesTakeOnlyThePlaceAskedFor)
{
    CTestTreeBuilder cTree;
    CGenerator* pGenerator = cTree.AddGenerator(cTree.KeepTemplate(std::make_unique<CTestNode>()),
                                                SGeneratorOptions().Below(cTree.Gen("Tree")));
    CNode* pStart = cTree.Node("S");
    CTestNode* pPlain = cTree.AddNode(std::make_unique<CTestNode>(), pGenerator, pStart);
    CTestNode* pPlaced =
        cTree.AddNode(std::make_unique<CTestNode>(), pGenerator, pStart,
                      SNodeOptions().Named("p").Seed(7).Along(0.25f).Around(0.5f).Unlisted());
    CTestNode* pCurve = cTree.AddNode(std::make_unique<CTestNode>(), pGenerator, pPlaced,
                                      SNodeOptions().AlongParentCurve(0.75f));

    // A node fresh from its constructor supplies the expected values for what was not asked, so
    // the test survives a change of defaults.
    const CTestNode cFresh;
    EXPECT_EQ(pPlain->m_uiSeedId, cFresh.m_uiSeedId);
    EXPECT_EQ(pPlain->m_fRelativeStartPercent, cFresh.m_fRelativeStartPercent);
    EXPECT_EQ(pPlain->m_fAngleStartPercent, cFresh.m_fAngleStartPercent);
    EXPECT_EQ(pPlaced->m_uiSeedId, 7u);
    EXPECT_EQ(pPlaced->m_fRelativeStartPercent, 0.25f);
    EXPECT_EQ(pPlaced->m_fRelativeStartPercentForParentCurve, 0.25f);
    EXPECT_EQ(pPlaced->m_fAngleStartPercent, 0.5f);
    EXPECT_EQ(pCurve->m_fRelativeStartPercent, cFresh.m_fRelativeStartPercent);
    EXPECT_EQ(pCurve->m_fRelativeStartPercentForParentCurve, 0.75f);
    EXPECT_EQ(cTree.Node("p"), pPlaced);
    EXPECT_EQ(pCurve->GetParent(), pPlaced);
    EXPECT_EQ(pPlaced->GetGenerator(), pGenerator);
    // pPlaced is absent here yet present in the next check, because that one walks the scene
    // graph, which Unlisted does not affect.
    EXPECT_EQ(pGenerator->GetNodes(), (std::vector<CNode*>{pPlain, pCurve}));
    EXPECT_EQ(cTree.TreeNodes<CTestNode>(), (std::vector<CTestNode*>{pPlain, pPlaced, pCurve}));
}

// Every node goes exactly once, with what holds it; the kept templates outlive the model.
TEST(TestTreeBuilder, EachNodeGoesOnceWithWhatHoldsIt)
{
    // The counters live outside the block because the nodes and the template write to them until
    // the builder is gone.
    int nNodes = 0;
    int nTemplates = 0;
    {
        CTestTreeBuilder cTree;
        CNode* pTemplate = cTree.KeepTemplate(std::make_unique<CTestNode>(&nTemplates));
        CGenerator* pListed = cTree.AddGenerator(pTemplate, SGeneratorOptions().Below(cTree.Gen("Tree")));
        CGenerator* pFree = cTree.AddGenerator(pTemplate, SGeneratorOptions().Free().Level(1));
        // Listed in a generator of the model, below the start node or without a parent: the model's.
        CTestNode* pListedNode =
            cTree.AddNode(std::make_unique<CTestNode>(&nNodes), pListed, cTree.Node("S"));
        cTree.AddNode(std::make_unique<CTestNode>(&nNodes), pListed, pListedNode);
        cTree.AddNode(std::make_unique<CTestNode>(&nNodes), pListed, nullptr);
        // A root outside the model with nodes below it: the builder's, and the root's.
        CTestNode* pRoot = cTree.AddNode(std::make_unique<CTestNode>(&nNodes), pFree, nullptr,
                                         SNodeOptions().Unlisted().Root());
        CTestNode* pBelowRoot =
            cTree.AddNode(std::make_unique<CTestNode>(&nNodes), pFree, pRoot, SNodeOptions().Unlisted());
        // Listed, but in a generator outside the model; the root two steps up frees it, found by
        // walking up the parents.
        cTree.AddNode(std::make_unique<CTestNode>(&nNodes), pFree, pBelowRoot);
        // What nothing else frees: the builder's.
        cTree.AddNode(std::make_unique<CTestNode>(&nNodes), pFree, nullptr, SNodeOptions().Unlisted());
        // Being listed does not help here either: pFree is not in the model and no root stands
        // above.
        cTree.AddNode(std::make_unique<CTestNode>(&nNodes), pFree, nullptr);
        // The parent is the model's, but its destruction does not free this child and no list
        // names it, so the builder has to keep it.
        cTree.AddNode(std::make_unique<CTestNode>(&nNodes), pListed, pListedNode, SNodeOptions().Unlisted());

        cTree.DestroyModel();
        // Three nodes of the model, three of the root's tree and three kept singly make 9. The
        // template counter is still 0 because the builder holds the template beyond the model.
        EXPECT_EQ(nNodes, 9);
        EXPECT_EQ(nTemplates, 0);
    }
    // Still 9 after the builder's destructor, whose second release finds empty lists; only the
    // template's count has moved.
    EXPECT_EQ(nNodes, 9);
    EXPECT_EQ(nTemplates, 1);
}

TEST(TestTreeBuilder, AnEmptyStartHasNeitherTreeGeneratorNorStartNode)
{
    CTestTreeBuilder cTree(CTestTreeBuilder::EStart::Empty);
    EXPECT_TRUE(cTree.Model().GetGenerators().empty());
    EXPECT_EQ(cTree.Model().GetStartNode(), nullptr);
    // Register found no start node, so not even "S" has an entry.
    EXPECT_TRUE(cTree.Nodes().empty());
    EXPECT_TRUE(cTree.TreeNodes<CNode>().empty());
}
