// The identifier the node manipulator gives a click placed on a node: the panel's stored choice, the
// edited child generator's own identifier or the smallest one its siblings leave free, and the answers
// for the edited node itself, its own generator's other nodes and unrelated nodes.
#include "ui/editing/CNodeManipulator.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/editing/DirectEditingNodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* c_pszUnrelated =
    "<warning>The selected node is not a child of the clicked node.  No new nodes added.\n";

using dvtest::CClickKind;

// A trunk generator under the tree generator with child generators "Child 0" ... below it, one node of
// each: the trunk's node is what the tests click, a child's node is the edited one.
class NodeManipulatorClickPlace : public testing::Test
{
protected:
    void SetUp() override { Build(); }
    // A fresh model with the trunk alone.
    void Build()
    {
        dvtest::SysApp().Clear();
        m_pManipulator = std::make_unique<CNodeManipulator>();
        m_pTree = std::make_unique<dvtest::CTestTreeBuilder>();
        m_pKind = m_pTree->KeepTemplate(std::make_unique<CClickKind>());
        m_pTrunk = Generator("Trunk", Model().GetTreeGenerator());
        m_pTrunkNode = Node(m_pTrunk, nullptr);
        m_pManipulator->SetTreeModel(&Model());
    }
    CTreeModel& Model() { return m_pTree->Model(); }
    CNodeManipulator& Manipulator() { return *m_pManipulator; }
    CGenerator* Generator(const std::string& strName, CGenerator* pParent)
    {
        return m_pTree->AddGenerator(m_pKind, dvtest::SGeneratorOptions().Named(strName).Below(pParent));
    }
    CNode* Node(CGenerator* pGenerator, CNode* pParent)
    {
        return m_pTree->AddNode(pGenerator->GetTemplateNode()->Clone(), pGenerator, pParent);
    }
    // Children of the trunk holding the identifiers given (a value below 1 is no identifier).
    std::vector<CGenerator*> Children(const std::vector<int>& vIds)
    {
        std::vector<CGenerator*> vChildren;
        for (int nId : vIds)
        {
            vChildren.push_back(Generator("Child " + std::to_string(vChildren.size()), m_pTrunk));
            vChildren.back()->HandleClickPlace(nId);
        }
        return vChildren;
    }
    void Edit(CNode* pNode) { Model().SetHelperNode(pNode); }

    std::unique_ptr<CNodeManipulator> m_pManipulator;
    std::unique_ptr<dvtest::CTestTreeBuilder> m_pTree;
    CClickKind* m_pKind = nullptr;
    CGenerator* m_pTrunk = nullptr;
    CNode* m_pTrunkNode = nullptr;
};

TEST_F(NodeManipulatorClickPlace, TheEditedChildTakesTheSmallestIdentifierItsSiblingsLeaveFree)
{
    struct SCase
    {
        const char* m_pszWhat;
        std::vector<int> m_vSiblings;
        int m_nExpected;
    };
    const SCase asCases[] = {
        {"siblings 1, 2 and 4", {1, 2, 4}, 3},
        {"no identifiers among the siblings", {-1, 0, -3}, 1},
        {"only the edited child", {}, 1},
        {"1 to 8 and 10", {1, 2, 3, 4, 5, 6, 7, 8, 10}, 9},
        {"all of 1 to 9", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        Build();
        Children(sCase.m_vSiblings);
        CGenerator* pEdited = Generator("Edited", m_pTrunk);
        pEdited->HandleClickPlace(-1);
        Edit(Node(pEdited, m_pTrunkNode));

        EXPECT_EQ(Manipulator().GetNextClickPlaceID(m_pTrunkNode), sCase.m_nExpected);
        // The identifier given is kept; none given leaves "Any".
        EXPECT_EQ(pEdited->GetClickPlaceID(), sCase.m_nExpected != 0 ? sCase.m_nExpected : -1);
        EXPECT_FALSE(dvtest::SysApp().Contains("not a child"));
        // A second click gets the same identifier without a new search.
        EXPECT_EQ(Manipulator().GetNextClickPlaceID(m_pTrunkNode), sCase.m_nExpected);
    }
}

TEST_F(NodeManipulatorClickPlace, AChildWithAnIdentifierKeepsItEvenWhenASiblingHoldsItToo)
{
    Children({1, 2});
    CGenerator* pEdited = Generator("Edited", m_pTrunk);
    pEdited->HandleClickPlace(2);
    Edit(Node(pEdited, m_pTrunkNode));
    EXPECT_EQ(Manipulator().GetNextClickPlaceID(m_pTrunkNode), 2);
}

TEST_F(NodeManipulatorClickPlace, OtherNodesAnswerByTheirRelationToTheEditedNode)
{
    m_pTrunk->RememberLastClickPlaceID(6);
    CGenerator* pOther = Generator("Other", Model().GetTreeGenerator());
    CNode* pOtherNode = Node(pOther, nullptr);
    CNode* pSecondTrunkNode = Node(m_pTrunk, nullptr);

    // Nothing edited: the clicked generator's last identifier.
    EXPECT_EQ(Manipulator().GetNextClickPlaceID(m_pTrunkNode), 6);
    // The edited node itself: its generator's last identifier.
    Edit(m_pTrunkNode);
    EXPECT_EQ(Manipulator().GetNextClickPlaceID(m_pTrunkNode), 6);
    // Another node of the edited node's generator: 1.
    EXPECT_EQ(Manipulator().GetNextClickPlaceID(pSecondTrunkNode), 1);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    // A node of an unrelated generator: 0 and the warning.
    EXPECT_EQ(Manipulator().GetNextClickPlaceID(pOtherNode), 0);
    EXPECT_EQ(dvtest::SysApp().Messages(), std::vector<std::string>{c_pszUnrelated});
    // No node: 0, without a word.
    EXPECT_EQ(Manipulator().GetNextClickPlaceID(nullptr), 0);
    EXPECT_EQ(dvtest::SysApp().Messages().size(), 1u);
}

TEST_F(NodeManipulatorClickPlace, ThePanelsStoredIdentifierHoldsForEveryClickAndAnythingOutsideOneToTenIsAuto)
{
    std::vector<CGenerator*> vChildren = Children({1, 2, 4});
    CGenerator* pEdited = Generator("Edited", m_pTrunk);
    pEdited->HandleClickPlace(-1);
    CNode* pEditedNode = Node(pEdited, m_pTrunkNode);
    CNode* pOtherNode = Node(Generator("Other", Model().GetTreeGenerator()), nullptr);
    Edit(pEditedNode);

    for (int nStored : {1, 5, 10})
    {
        SCOPED_TRACE(nStored);
        Manipulator().SetNextClickPlaceID(nStored);
        for (CNode* pClicked : {m_pTrunkNode, pEditedNode, pOtherNode, static_cast<CNode*>(nullptr)})
            EXPECT_EQ(Manipulator().GetNextClickPlaceID(pClicked), nStored);
        // Nothing is given to the edited child, and an unrelated click gives no warning.
        EXPECT_EQ(pEdited->GetClickPlaceID(), -1);
        EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    }
    for (int nStored : {11, -1, 0})
    {
        SCOPED_TRACE(nStored);
        Manipulator().SetNextClickPlaceID(nStored);
        EXPECT_EQ(Manipulator().GetNextClickPlaceID(nullptr), 0);
        EXPECT_EQ(Manipulator().GetNextClickPlaceID(m_pTrunkNode), 3);
    }
}
} // namespace
