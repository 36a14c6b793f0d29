/*
 * Saves a small node tree and checks which nodes reach the XML, in what order and with which
 * fields. The fixture builds a start node, two branches and a leaf below the first branch, and
 * WrittenNodes saves the tree and returns the identifiers found under Nodes. A plain save writes
 * all four. Smart save leaves out subtrees that can be regenerated, as decided by
 * CanSkipSavingChildren, unless leaf collision or a deleted node requires them.
 */
#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::string GuidText(const ORL_GUID& cGuid)
{
    std::string strText;
    OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(&cGuid), sizeof(ORL_GUID), strText);
    return strText;
}

// The start node with two branch nodes below it and a leaf node below the first branch.
class NodeTreeDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        CNode* pTemplate = m_cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
        m_pBranches = CObjectManager::NewGenerator(&m_cModel, pTemplate);
        m_pBranches->SetLevel(1);
        m_pLeaves = CObjectManager::NewGenerator(&m_cModel, pTemplate);
        m_pLeaves->SetLevel(2);
        m_pStart = m_cModel.GetStartNode();
        m_pBranch1 = MakeNode("B1", m_pBranches, m_pStart);
        m_pBranch2 = MakeNode("B2", m_pBranches, m_pStart);
        m_pLeaf = MakeNode("L1", m_pLeaves, m_pBranch1);
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    // Connects the node in both directions: the parent gets it as a child, the node learns its
    // generator, and the generator lists the node. Saving needs these ties, since the parent and
    // generator identifiers are written with the node.
    static CNode* MakeNode(const std::string& strName, CGenerator* pGenerator, CNode* pParent)
    {
        auto* pNode = new dvtest::CTestNode();
        pNode->SetName(strName);
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        return pNode;
    }

    // The written nodes' identifiers, in document order; the "Nodes" element is read with pugixml.
    std::vector<std::string> WrittenNodes(pugi::xml_document& cDoc)
    {
        // Goes through the complete save path with a fresh interface. The parsed text lands in the
        // caller's cDoc, because the pugixml nodes a test reads afterwards are only handles into
        // that document.
        OrlMasterXMLInterface cXml;
        m_cDocument.InitializeXML(&cXml);
        m_cDocument.SaveNodeTree(&cXml);
        EXPECT_FALSE(cXml.m_bSmartSave) << "the interface's flag is restored";
        EXPECT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
        std::vector<std::string> vGuids;
        for (pugi::xml_node cNode : cDoc.child("Dravolith").child("Nodes").children())
        {
            EXPECT_STREQ("Node", cNode.name());
            vGuids.push_back(cNode.child("GUID").text().as_string());
        }
        return vGuids;
    }

    std::vector<std::string> Guids(const std::vector<CNode*>& vNodes) const
    {
        std::vector<std::string> vGuids;
        for (const CNode* pNode : vNodes)
        {
            vGuids.push_back(GuidText(pNode->GetGuid()));
        }
        return vGuids;
    }

    CTreeDocument m_cDocument;
    CTreeModel& m_cModel = m_cDocument.GetModel();
    CGenerator* m_pBranches = nullptr;
    CGenerator* m_pLeaves = nullptr;
    CNode* m_pStart = nullptr;
    CNode* m_pBranch1 = nullptr;
    CNode* m_pBranch2 = nullptr;
    CNode* m_pLeaf = nullptr;
};
} // namespace

TEST_F(NodeTreeDocumentTest, EveryNodeIsWrittenBreadthFirstWithItsGeneratorAndParent)
{
    pugi::xml_document cDoc;
    // Both branches come before the leaf. A depth-first walk would put the leaf between them,
    // right after its parent B1.
    EXPECT_EQ(Guids({m_pStart, m_pBranch1, m_pBranch2, m_pLeaf}), WrittenNodes(cDoc));
    const pugi::xml_node cNodes = cDoc.child("Dravolith").child("Nodes");
    const pugi::xml_node cStart = cNodes.first_child();
    EXPECT_STREQ(m_pStart->GetType().c_str(), cStart.attribute("Type").as_string());
    EXPECT_TRUE(cStart.child("ParentGUID").empty()) << "the root node has no parent node";
    // The start node belongs to the model's tree generator, so it has a generator identifier even
    // without a parent.
    EXPECT_EQ(GuidText(m_cModel.GetTreeGenerator()->GetGuid()),
              cStart.child("GeneratorGUID").text().as_string());
    const pugi::xml_node cLeaf = cNodes.last_child();
    EXPECT_EQ(GuidText(m_pBranch1->GetGuid()), cLeaf.child("ParentGUID").text().as_string());
    EXPECT_EQ(GuidText(m_pLeaves->GetGuid()), cLeaf.child("GeneratorGUID").text().as_string());
    EXPECT_EQ(m_pLeaf->GetName(), cLeaf.child("Name").text().as_string());
    std::vector<std::string> vChildren;
    for (pugi::xml_node cChild : cLeaf.children())
    {
        vChildren.push_back(cChild.name());
    }
    // Names and order are both compared, so a moved, added or lost field fails here.
    EXPECT_EQ((std::vector<std::string>{"GeneratorGUID", "ParentGUID", "Name", "GUID", "Hidden", "Extra",
                                        "Properties"}),
              vChildren);
}

TEST_F(NodeTreeDocumentTest, SmartSaveLeavesOutRegenerableSubtreesAndNames)
{
    m_cDocument.SetSmartSave(true);
    pugi::xml_document cDoc;
    // The start node's generator is at level 0, so its children are written; each branch is the top of
    // a subtree that can be regenerated.
    EXPECT_EQ(Guids({m_pStart, m_pBranch1, m_pBranch2}), WrittenNodes(cDoc));
    for (pugi::xml_node cNode : cDoc.child("Dravolith").child("Nodes").children())
    {
        // Names are left out for the nodes that are still written, too, not just together with
        // skipped subtrees.
        EXPECT_TRUE(cNode.child("Name").empty());
    }
    // The answer concerns a node's children, not the node: B1 itself is written and only the leaf
    // below it is dropped. For the start node it is false, which is why both branches appear.
    EXPECT_TRUE(m_cDocument.CanSkipSavingChildren(m_pBranch1));
    EXPECT_FALSE(m_cDocument.CanSkipSavingChildren(m_pStart));
    m_cDocument.SetSmartSave(false);
    EXPECT_FALSE(m_cDocument.CanSkipSavingChildren(m_pBranch1)) << "only under smart save";
}

TEST_F(NodeTreeDocumentTest, WithLeafCollisionOnSmartSaveWritesEveryNode)
{
    // The setup is otherwise that of the previous test, where the leaf was left out, so its return
    // comes from this switch alone.
    m_cModel.EnableLeafCollision(true);
    m_cDocument.SetSmartSave(true);
    pugi::xml_document cDoc;
    EXPECT_EQ(Guids({m_pStart, m_pBranch1, m_pBranch2, m_pLeaf}), WrittenNodes(cDoc));
}

TEST_F(NodeTreeDocumentTest, ANodeThatCannotBeRegeneratedKeepsItsAncestorsSubtreeWritten)
{
    // A node marked deleted must be written so that it stays deleted.
    m_pLeaf->m_bDeleted.store(true);
    // The mark sits on the leaf, but the decision is made at B1. One such node anywhere below a
    // branch is enough to have that branch's children written.
    m_cDocument.SetSmartSave(true);
    pugi::xml_document cDoc;
    EXPECT_EQ(Guids({m_pStart, m_pBranch1, m_pBranch2, m_pLeaf}), WrittenNodes(cDoc));
}

TEST_F(NodeTreeDocumentTest, TemplateFormWritesNoNodes)
{
    OrlMasterXMLInterface cXml;
    m_cDocument.InitializeXML(&cXml);
    // The last argument selects the template form. The node passed in belongs to a generator and
    // would be written in a document save, yet no Nodes element appears.
    m_cDocument.SaveObject(m_pLeaf, &cXml, 0, true);
    EXPECT_FALSE(cXml.HasData("Nodes"));
}
