/*
 * Checks the prototypes that a tree model builds from the registered node kinds: their order, type
 * names, labels, lookups and sharing between generators. The fixture registers the kinds and then
 * builds a model, whose templates the tests read by position or by type name. The last test does
 * without the fixture and carries generators through XML from one document to another, where their
 * type names must find the second model's prototypes.
 */
#include "generators/GeneratorKinds.h"
#include "generators/base/CBaseNode.h"
#include "generators/card/CCardNode.h"
#include "generators/leaf/CLeafMeshNode.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/tools/CTargetNode.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A model built with every generator kind registered.
class NodeTemplatesTest : public ::testing::Test
{
protected:
    // The order matters. The model builds its templates in its constructor, so the kinds have to
    // be registered by then, and the log is cleared in between so that it holds only what that
    // construction reports.
    NodeTemplatesTest()
    {
        RegisterGeneratorKinds();
        dvtest::SysApp().Clear();
        m_pModel = std::make_unique<CTreeModel>();
    }

    // The branch kind is registered where its generator is built; until then its position stays empty.
    static bool BranchKindRegistered()
    {
        return CObjectManager::CreateNode(std::string("Branch")) != nullptr;
    }

    // Held by pointer because a plain member would be constructed before the constructor's body
    // has registered the kinds.
    std::unique_ptr<CTreeModel> m_pModel;
};

TEST_F(NodeTemplatesTest, EveryPositionHoldsItsKindWithItsLabel)
{
    struct SPosition
    {
        const char* szType;
        const char* szLabel;
    };
    // The index in this array is the template's position, which other tests here use as a bare
    // number: 2 is the leaf mesh, 13 the card, 19 the leaf. Type and label can differ, as
    // "BranchMesh" and "Mesh" do; lookups go by the type.
    const SPosition aPositions[] = {
        {"Tree", "Tree"},
        {"Branch", "Branch"},
        {"Leaf Mesh", "Leaf mesh"},
        {"BatchedLeaf", "Batched leaf"},
        {"Frond", "Frond"},
        {"Cap", "Cap"},
        {"Fin", "Fin"},
        {"Knot", "Knot"},
        {"BranchMesh", "Mesh"},
        {"Conversion-Tools", "Mesh converter"},
        {"Stitch", "Stitch"},
        {"Target", "Target"},
        {"Zone", "Zone"},
        {"Card", "Card"},
        {"Cage", "Cage"},
        {"MeshDetail", "Mesh detail"},
        {"Decal", "Decal"},
        {"Base", "Base"},
        {"Spine", "Spine"},
        {"Leaf", "Leaf"},
        {"Proxy", "Proxy"},
        {"SubDiv", "SubDiv"},
    };
    // Fatal on failure, since the loop below walks exactly 22 positions.
    ASSERT_EQ(m_pModel->GetNumNodeTemplates(), 22u);
    for (unsigned int i = 0; i < 22u; ++i)
    {
        SCOPED_TRACE(aPositions[i].szType);
        CNode* pTemplate = m_pModel->GetNodeTemplate(i);
        if (i == 1 && !BranchKindRegistered())
        {
            // The empty position still counts among the 22, so the kinds after it keep their
            // numbers.
            EXPECT_EQ(pTemplate, nullptr);
            continue;
        }
        ASSERT_NE(pTemplate, nullptr);
        EXPECT_EQ(pTemplate->GetType(), aPositions[i].szType);
        EXPECT_EQ(pTemplate->GetGeneratorName(), aPositions[i].szLabel);
        EXPECT_EQ(m_pModel->GetNodeTemplate(std::string(aPositions[i].szType)), pTemplate);
        // Prototypes belong to the model, not to its scene graph.
        EXPECT_EQ(pTemplate->GetParent(), nullptr);
    }
    std::vector<std::string> vExpected;
    if (!BranchKindRegistered())
    {
        vExpected.push_back("<error>[INTERNAL ERROR - CTreeModel::BuildNodeTemplateVector( )]No node kind is "
                            "registered under the type [Branch]; its generators cannot be made.\n");
    }
    // The whole log is compared, so any further message fails the test. The unsuccessful
    // CreateNode calls made by BranchKindRegistered must therefore log nothing.
    EXPECT_EQ(dvtest::SysApp().Messages(), vExpected);
}

TEST_F(NodeTemplatesTest, LookupsByPositionAndKindName)
{
    EXPECT_EQ(m_pModel->GetNodeTemplate(std::string("Leaf Mesh")), m_pModel->GetNodeTemplate(2u));
    EXPECT_NE(dynamic_cast<CLeafMeshNode*>(m_pModel->GetNodeTemplate(2u)), nullptr);
    // Drops what building the model may have logged about the branch kind, so that the checks
    // below see only the lookups' own messages.
    dvtest::SysApp().Clear();
    // Names must match exactly: another case or a missing space already misses. A miss by name is
    // silent, unlike a position out of range below.
    for (const char* szMiss : {"leaf mesh", "LeafMesh", "BatchedTwig", ""})
    {
        EXPECT_EQ(m_pModel->GetNodeTemplate(std::string(szMiss)), nullptr) << szMiss;
    }
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    // The first position past the end, as the valid ones run from 0 to 21. It yields null and
    // exactly one error.
    EXPECT_EQ(m_pModel->GetNodeTemplate(22u), nullptr);
    EXPECT_EQ(
        (std::vector<std::string>{"<error>[INTERNAL ERROR - CTreeModel::GetNodeTemplate( )]Node template "
                                  "index out of range (22 not int [0, 22))"}),
        dvtest::SysApp().Messages());
}

TEST_F(NodeTemplatesTest, GeneratorsOfOneKindShareItsPrototype)
{
    CGenerator* pLeafA = CObjectManager::NewGenerator(m_pModel.get(), m_pModel->GetNodeTemplate(19u));
    CGenerator* pLeafB = CObjectManager::NewGenerator(m_pModel.get(), m_pModel->GetNodeTemplate(19u));
    CGenerator* pLeafMesh = CObjectManager::NewGenerator(m_pModel.get(), m_pModel->GetNodeTemplate(2u));
    ASSERT_NE(pLeafA, nullptr);
    ASSERT_NE(pLeafB, nullptr);
    ASSERT_NE(pLeafMesh, nullptr);
    // The generators hold the prototype itself, not a copy, so changing it through one leaf
    // generator would reach the other as well.
    EXPECT_EQ(pLeafA->GetTemplateNode(), pLeafB->GetTemplateNode());
    EXPECT_NE(pLeafA->GetTemplateNode(), pLeafMesh->GetTemplateNode());
    EXPECT_EQ(pLeafA->GetType(), "Leaf");
    EXPECT_EQ(pLeafMesh->GetType(), "Leaf Mesh");

    // Two models never share prototypes.
    CTreeModel cOther;
    EXPECT_NE(cOther.GetNodeTemplate(19u), m_pModel->GetNodeTemplate(19u));
}

TEST_F(NodeTemplatesTest, KindsThatShareAClassIdentifierKeepTheirOwnTypes)
{
    // Leaf mesh and card carry one class identifier, stitch and target another: the identifier makes the
    // kind registered first, while each type name makes its own kind.
    ASSERT_EQ(CLeafMeshNode::ClassId(), CCardNode::ClassId());
    ASSERT_EQ(CStitchNode::ClassId(), CTargetNode::ClassId());
    // CreateNode hands back an owning temporary that lives until the end of the full expression,
    // so the raw pointer is compared while the node still exists. The card's identifier yields a
    // leaf mesh here.
    EXPECT_NE(dynamic_cast<CLeafMeshNode*>(CObjectManager::CreateNode(CCardNode::ClassId()).get()), nullptr);
    EXPECT_NE(dynamic_cast<CStitchNode*>(CObjectManager::CreateNode(CTargetNode::ClassId()).get()), nullptr);
    EXPECT_NE(dynamic_cast<CCardNode*>(CObjectManager::CreateNode(std::string("Card")).get()), nullptr);
    EXPECT_NE(dynamic_cast<CTargetNode*>(CObjectManager::CreateNode(std::string("Target")).get()), nullptr);
    // The model's own templates have to be made by type name: made by identifier, position 13
    // would hold a leaf mesh and position 11 a stitch.
    EXPECT_NE(dynamic_cast<CCardNode*>(m_pModel->GetNodeTemplate(13u)), nullptr);
    EXPECT_NE(dynamic_cast<CTargetNode*>(m_pModel->GetNodeTemplate(11u)), nullptr);

    // Registering again (start-up may run twice) changes nothing.
    RegisterGeneratorKinds();
    // If the second registration replaced the first entry, or put the card ahead of it, the shared
    // identifier would now yield another kind.
    EXPECT_NE(dynamic_cast<CLeafMeshNode*>(CObjectManager::CreateNode(CCardNode::ClassId()).get()), nullptr);
}

TEST_F(NodeTemplatesTest, OnlyConversionToolsAndStitchNodesForceNodeSaves)
{
    for (unsigned int i = 0; i < m_pModel->GetNumNodeTemplates(); ++i)
    {
        const CNode* pTemplate = m_pModel->GetNodeTemplate(i);
        // The branch position may be empty, as in the position test.
        if (pTemplate == nullptr)
        {
            continue;
        }
        const bool bForced = pTemplate->GetType() == "Conversion-Tools" || pTemplate->GetType() == "Stitch";
        EXPECT_EQ(pTemplate->ForceNodeSaves(), bForced) << pTemplate->GetType();
    }
}
TEST(NodeTemplatesDocumentTest, DocumentsNameKindsThatAnotherModelResolvesToItsOwnPrototypes)
{
    // Needed here because this test has no fixture to register the kinds before the documents
    // build their models.
    RegisterGeneratorKinds();
    CTreeDocument cSource;
    CTreeModel& cModel = cSource.GetModel();
    // Leaf, card and mesh converter, deliberately not in the order of their positions, so that the
    // list at the end shows the order of creation and not that of the templates.
    for (unsigned int uiPosition : {19u, 13u, 9u})
    {
        CGenerator* pGenerator = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate(uiPosition));
        ASSERT_NE(pGenerator, nullptr);
        pGenerator->SetLevel(1);
        // Links the new generator beneath the tree generator that the model already has, which
        // matches its level of 1.
        ASSERT_NE(CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pGenerator), nullptr);
    }
    // One XML object is both written and read, so the graph passes from document to document
    // without a file.
    OrlMasterXMLInterface cXml;
    cSource.InitializeXML(&cXml);
    cSource.SaveGeneratorGraph(&cXml);

    CTreeDocument cTarget;
    ASSERT_TRUE(cTarget.LoadGeneratorGraph(&cXml));
    std::vector<std::string> vTypes;
    for (const CGenerator* pGenerator : cTarget.GetModel().GetGenerators())
    {
        vTypes.push_back(pGenerator->GetType());
        // The pointer must be the target model's own prototype. One still pointing into cSource
        // would have the right type name but belong to the other model.
        EXPECT_EQ(pGenerator->GetTemplateNode(), cTarget.GetModel().GetNodeTemplate(pGenerator->GetType()));
    }
    // "Tree" stands once, at the front: loading leaves no second tree generator beside the one
    // from the saved graph.
    EXPECT_EQ((std::vector<std::string>{"Tree", "Leaf", "Card", "Conversion-Tools"}), vTypes);
}
} // namespace
