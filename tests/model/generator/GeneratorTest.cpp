/*
 * Checks how a generator names itself, owns its algorithm objects, keeps its node lists, finds its
 * parent through links, and reads and writes its part of a document. The fixture holds one model,
 * one template, two generators and a root node; MakeNode hangs heap nodes under that root and
 * counts their destruction, so deletion tests compare a number. The document tests go through
 * SaveDocument and LoadDocument, or feed hand-written text built by Document. A shared test
 * application collects messages and holds the undo and file-load flags, so the fixture clears it
 * around each test. The last tests check how a node's edits change a season material.
 */
#include "model/generator/CGenerationAlgorithm.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/VariantValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;

// The template kind of the tree generator.
class CStartTestNode : public CTestNode
{
public:
    // A generator whose template answers true here reports itself as the tree generator. The
    // ancestry tests also use this kind as a parent template that can be told apart from
    // m_cTemplate.
    bool IsStartNode() const override { return true; }
    std::string GetGeneratorName() const override { return "Start"; }
};

// A batched kind, for batch nodes read from a document.
class CBatchTestNode : public CTestNode
{
public:
    // This text is the key that a Batched element's Type attribute is matched against once the
    // kind is registered with the model, so it must equal the string in the batch tests exactly.
    std::string GetType() const override { return "Batch Test"; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CBatchTestNode>(); }
};

// Records the calls that the generator makes on its algorithm objects.
std::vector<std::string>& AlgorithmCalls()
{
    // A static inside the function is built on first use and shared by all algorithm objects in
    // the process. A test that counts calls must therefore clear the list first.
    static std::vector<std::string> s_vCalls;
    return s_vCalls;
}

class CRecordingAlgorithm : public CGenerationAlgorithm
{
public:
    using CGenerationAlgorithm::CGenerationAlgorithm;
    // The entry from the destructor shows when the owning generator frees the object; no other
    // call in the list can prove that.
    ~CRecordingAlgorithm() override { AlgorithmCalls().push_back("destroyed"); }
    void CreateProperties() override { AlgorithmCalls().push_back("create"); }
    void SetDefaults() override { AlgorithmCalls().push_back("defaults"); }
};

class GeneratorTest : public ::testing::Test
{
protected:
    // Some tests return with the undo or file-load flag still set on the shared application.
    // Clearing before and after keeps that state and old messages out of the next test.
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override
    {
        // The nodes go while the whole fixture is still alive, because their destructors count
        // into m_nDestroyed and they hang under m_cRoot. The child generator is emptied first, as
        // its nodes may sit below nodes of m_cGenerator.
        m_cChildGenerator.DeleteGeneratedNodes();
        m_cGenerator.DeleteGeneratedNodes();
        dvtest::SysApp().Clear();
    }

    // A new node of cGenerator hung under pParent (when given); counted when destroyed.
    CTestNode* MakeNode(CGenerator& cGenerator, CNode* pParent)
    {
        // The node is on the heap and the generator's delete calls free it, at the latest in
        // TearDown. A test that takes a node out with RemoveNode has to delete it itself.
        auto* pNode = new CTestNode(&m_nDestroyed);
        pNode->SetGenerator(&cGenerator);
        cGenerator.AddNode(pNode);
        if (pParent != nullptr)
        {
            pParent->AddChild(pNode, true);
        }
        return pNode;
    }

    // Writes the generator as the document does: "Generator" with "Type", "Level" and "Extra".
    static std::string SaveDocument(CGenerator& cGenerator)
    {
        // The writer has a current element, so the order of calls decides the nesting: Type and
        // Level are written while Generator is current, and Save then puts its values inside
        // Extra.
        OrlMasterXMLInterface cXml;
        cXml.NewData("Dravolith", "");
        cXml.AddAndMoveToChildNode("Generator");
        cXml.WriteStringAttribute("Type", cGenerator.GetType());
        cXml.WriteInt("Level", cGenerator.GetLevel());
        cXml.AddAndMoveToChildNode("Extra");
        cGenerator.Save(&cXml);
        return cXml.SaveDataToString();
    }

    // Reads a document written by SaveDocument into the generator as the document does.
    static void LoadDocument(CGenerator& cGenerator, const std::string& strText)
    {
        // A failed ASSERT here leaves this helper only, not the calling test, which goes on and
        // fails at its own checks. The macro also needs a function that returns void.
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromString(strText));
        ASSERT_TRUE(cXml.MoveToRootNode());
        ASSERT_TRUE(cXml.MoveToChildNode("Generator"));
        // The outer level is set before Load runs, so that Load can replace it with a level found
        // in Extra or leave it as it is. Without a Level element the generator gets 1.
        cGenerator.SetLevel(cXml.ReadInt("Level", 1));
        ASSERT_TRUE(cXml.MoveToChildNode("Extra"));
        cGenerator.Load(&cXml);
    }

    // The names of the children of "Extra" in the document.
    static std::vector<std::string> ExtraChildren(const std::string& strText)
    {
        // Each step of the condition runs only if the one before it succeeded. When one fails, the
        // result is an empty list, which shows up in the caller's comparison.
        OrlMasterXMLInterface cXml;
        std::vector<std::string> vNames;
        if (cXml.LoadDataFromString(strText) && cXml.MoveToRootNode() && cXml.MoveToChildNode("Generator") &&
            cXml.MoveToChildNode("Extra") && cXml.MoveToFirstChildNode())
        {
            // The cursor already stands on the first child, so its name is taken before moving on;
            // a plain while loop would skip it.
            do
            {
                vNames.push_back(cXml.GetNodeName());
            } while (cXml.MoveToNextSibling());
        }
        return vNames;
    }

    // Builds text that Save would not write, such as values out of range or missing elements. The
    // outer Level is fixed at 2, so a test can tell whether the level came from there or from
    // Extra.
    static std::string Document(const std::string& strExtra)
    {
        return "<Dravolith><Generator Type=\"Test\"><Level>2</Level><Extra>" + strExtra +
               "</Extra></Generator></Dravolith>";
    }

    // The model and the template are declared before the generators, which keep pointers to them.
    // Members are destroyed in reverse order, so both outlive the generators.
    CTreeModel m_cModel;
    CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    // Shares the template with m_cGenerator but has no parent generator at first; a test that
    // needs the relation sets it itself.
    CGenerator m_cChildGenerator{&m_cModel, &m_cTemplate};
    // Joins no generator's list, so deleting generated nodes leaves it in place and its child
    // count can be checked afterwards.
    CTestNode m_cRoot;
    // Counts nodes made by MakeNode only. The root, the template and nodes local to a test are
    // built without this pointer and do not change it.
    int m_nDestroyed = 0;
};

// --- Construction -----------------------------------------------------------------------------------------

TEST_F(GeneratorTest, NewGeneratorIsNamedAfterItsKindWithItsDefaults)
{
    // The name is the same text that the template returns as its type, so a generator can be used
    // without naming it first.
    EXPECT_EQ(m_cGenerator.GetName(), "Test");
    EXPECT_EQ(m_cGenerator.GetLevel(), 0);
    EXPECT_FALSE(m_cGenerator.IsTreeGenerator());
    EXPECT_TRUE(m_cGenerator.m_bHandDrawnSource);
    EXPECT_FALSE(m_cGenerator.m_bHandDrawn);
    // The flag starts out true. Tests of what sets it must store false first, or they would pass
    // without the call doing anything.
    EXPECT_TRUE(m_cGenerator.m_bRebuildVertexBuffers.load());
    EXPECT_TRUE(m_cGenerator.m_bActive);
    EXPECT_FALSE(m_cGenerator.UsesTransforms());
    EXPECT_EQ(m_cGenerator.GetColor().w, 0.0f);
    EXPECT_EQ(m_cGenerator.GetCurrentGenerationAlgorithmIndex(), 0);
    // Each mode index gives an object bound to this generator, while the indices just below and
    // just above the range give null. Callers that pass an unchecked index therefore have to test
    // the result.
    for (int nMode = 0; nMode < CGenerationAlgorithm::c_nNumModes; ++nMode)
    {
        ASSERT_NE(m_cGenerator.GetGenerationAlgorithm(nMode), nullptr) << nMode;
        EXPECT_EQ(m_cGenerator.GetGenerationAlgorithm(nMode)->GetGenerator(), &m_cGenerator);
    }
    EXPECT_EQ(m_cGenerator.GetGenerationAlgorithm(-1), nullptr);
    EXPECT_EQ(m_cGenerator.GetGenerationAlgorithm(CGenerationAlgorithm::c_nNumModes), nullptr);
}

// The template's generator name is "Start", yet the generator is called "Tree": being the tree
// generator overrides the naming from the template.
TEST_F(GeneratorTest, TheTreeGeneratorIsNamedTree)
{
    CStartTestNode cStart;
    CGenerator cTree(&m_cModel, &cStart);
    EXPECT_TRUE(cTree.IsTreeGenerator());
    EXPECT_EQ(cTree.GetName(), "Tree");
}

TEST_F(GeneratorTest, RegisteredModesMakeTheAlgorithmObjectsWhichTheGeneratorSetsUpAndFrees)
{
    // The creator is registered on the class, not on one generator, and this test does not take it
    // back. The fixture's generators were built earlier, so they hold no recording object from
    // this call.
    CGenerationAlgorithm::RegisterMode(4,
                                       [](CGenerator* pGenerator) -> std::unique_ptr<CGenerationAlgorithm>
                                       { return std::make_unique<CRecordingAlgorithm>(pGenerator); });
    // Outside the modes, or without a creator, nothing is registered.
    CGenerationAlgorithm::RegisterMode(CGenerationAlgorithm::c_nNumModes, nullptr);
    CGenerationAlgorithm::RegisterMode(5, nullptr);
    // Cleared after registering and right before the generator is built, so that the list holds
    // the calls of this one generator.
    AlgorithmCalls().clear();
    {
        // The inner scope ends the generator's life before the last comparison, which needs the
        // entry made by the algorithm's destructor.
        CGenerator cGenerator(&m_cModel, &m_cTemplate);
        EXPECT_NE(dynamic_cast<CRecordingAlgorithm*>(cGenerator.GetGenerationAlgorithm(4)), nullptr);
        EXPECT_EQ(dynamic_cast<CRecordingAlgorithm*>(cGenerator.GetGenerationAlgorithm(5)), nullptr);
        // Properties have to exist before defaults can be given to them, so the order of the two
        // entries matters as much as their number.
        EXPECT_EQ(AlgorithmCalls(), (std::vector<std::string>{"create", "defaults"}));
    }
    EXPECT_EQ(AlgorithmCalls(), (std::vector<std::string>{"create", "defaults", "destroyed"}));
    EXPECT_EQ(CGenerationAlgorithm::Create(CGenerationAlgorithm::c_nNumModes, nullptr), nullptr);
}

TEST_F(GeneratorTest, GeneratorsOfOneKindShareTheTemplateWhichOutlivesThem)
{
    auto pOther = std::make_unique<CGenerator>(&m_cModel, &m_cTemplate);
    EXPECT_EQ(pOther->GetTemplateNode(), m_cGenerator.GetTemplateNode());
    EXPECT_EQ(pOther->GetClassID(), m_cGenerator.GetClassID());
    // OnDelete removes generated nodes, and the template is not one of them. The template must
    // still answer after the generator is gone, because other generators of the kind point to the
    // same object.
    pOther->OnDelete();
    pOther.reset();
    EXPECT_EQ(m_cTemplate.GetType(), "Test");
    EXPECT_EQ(m_nDestroyed, 0);
}

// --- Node lists
// ---------------------------------------------------------------------------------------------

TEST_F(GeneratorTest, RemovingANodeOfNeitherListChangesNothing)
{
    CTestNode* pNode = MakeNode(m_cGenerator, &m_cRoot);
    m_cGenerator.UpdateVisibleNodes();
    // Lowered by hand so that the check after removing the stranger means something: a removal
    // that finds nothing must not ask for new buffers, while the real removal further down must.
    m_cGenerator.m_bRebuildVertexBuffers.store(false);
    CTestNode cStranger;
    m_cGenerator.RemoveNode(&cStranger);
    EXPECT_EQ(m_cGenerator.GetNodes(), std::vector<CNode*>{pNode});
    EXPECT_EQ(m_cGenerator.GetVisibleNodes(), std::vector<CNode*>{pNode});
    EXPECT_FALSE(m_cGenerator.m_bRebuildVertexBuffers.load());

    m_cGenerator.RemoveNode(pNode);
    EXPECT_TRUE(m_cGenerator.GetNodes().empty());
    EXPECT_TRUE(m_cGenerator.GetVisibleNodes().empty());
    EXPECT_TRUE(m_cGenerator.m_bRebuildVertexBuffers.load());
    // RemoveNode only takes the node off both lists. It still hangs under the root, so it is
    // detached there before the delete; otherwise the root would keep a pointer to freed memory.
    m_cRoot.RemoveChild(pNode, true);
    delete pNode;
}

TEST_F(GeneratorTest, VisibleNodesAreTheShownGeneratedNodesInOrder)
{
    CTestNode* pFirst = MakeNode(m_cGenerator, &m_cRoot);
    CTestNode* pHidden = MakeNode(m_cGenerator, &m_cRoot);
    CTestNode* pLast = MakeNode(m_cGenerator, &m_cRoot);
    // The qualified name calls the base class version directly and goes around any override in the
    // node classes, so just the hidden state is set.
    pHidden->OrlNode::Hide(true);
    // The visible list is a separate copy, brought up to date by this call. Of three nodes it
    // keeps the two shown ones in their order, while the count of generated nodes stays at 3.
    m_cGenerator.UpdateVisibleNodes();
    EXPECT_EQ(m_cGenerator.GetVisibleNodes(), (std::vector<CNode*>{pFirst, pLast}));
    EXPECT_EQ(m_cGenerator.GetNumGeneratedNodes(), 3u);
}

TEST_F(GeneratorTest, AppendAndCollectCopyTheGeneratedNodesInOrder)
{
    CTestNode* pFirst = MakeNode(m_cGenerator, &m_cRoot);
    CTestNode* pSecond = MakeNode(m_cGenerator, &m_cRoot);
    // The entry already in the vector must survive, which shows that the nodes are added at the
    // end and the output is not cleared.
    std::vector<CNode*> vAppended{nullptr};
    m_cGenerator.AppendGeneratedNodes(vAppended);
    EXPECT_EQ(vAppended, (std::vector<CNode*>{nullptr, pFirst, pSecond}));

    std::vector<CNode*> vCollected(4, nullptr);
    // The index is both input and output: it starts at 1, two nodes go to slots 1 and 2, and it
    // comes back as 3, ready for the next generator. Slots 0 and 3 stay null.
    unsigned int uiIndex = 1;
    m_cGenerator.CollectNodes(uiIndex, vCollected);
    EXPECT_EQ(uiIndex, 3u);
    EXPECT_EQ(vCollected, (std::vector<CNode*>{nullptr, pFirst, pSecond, nullptr}));

    // An output that is too short is not written past its end.
    std::vector<CNode*> vShort(1, nullptr);
    // With room for one node the index stops at 1, so it counts the nodes written and not the
    // nodes that exist.
    uiIndex = 0;
    m_cGenerator.CollectNodes(uiIndex, vShort);
    EXPECT_EQ(uiIndex, 1u);
    EXPECT_EQ(vShort, std::vector<CNode*>{pFirst});
}

// Node A of the generator carries node B of the same generator and node C of a child generator.
TEST_F(GeneratorTest, DeletingGeneratedNodesDeletesEachSubtreeOnceAndEmptiesTheLists)
{
    // B is in the generator's list and also below A. Deleting A's subtree already frees B, so a
    // plain loop over the list would free it twice. A, B, C and the single node make the expected
    // 4.
    CTestNode* pA = MakeNode(m_cGenerator, &m_cRoot);
    MakeNode(m_cGenerator, pA);
    MakeNode(m_cChildGenerator, pA);
    MakeNode(m_cGenerator, &m_cRoot);
    m_cGenerator.UpdateVisibleNodes();
    m_cGenerator.m_bRebuildVertexBuffers.store(false);

    m_cGenerator.DeleteGeneratedNodes();
    EXPECT_EQ(m_nDestroyed, 4);
    EXPECT_TRUE(m_cGenerator.GetNodes().empty());
    EXPECT_TRUE(m_cGenerator.GetVisibleNodes().empty());
    // C went away as part of A's subtree, although its own generator was not asked to delete
    // anything. Its list must drop the pointer as well.
    EXPECT_TRUE(m_cChildGenerator.GetNodes().empty());
    EXPECT_TRUE(m_cGenerator.m_bRebuildVertexBuffers.load());
    EXPECT_EQ(m_cRoot.NumChildren(), 0u);
}

TEST_F(GeneratorTest, OnDeleteDeletesTheGeneratedNodes)
{
    MakeNode(m_cGenerator, &m_cRoot);
    MakeNode(m_cGenerator, &m_cRoot);
    m_cGenerator.OnDelete();
    EXPECT_EQ(m_nDestroyed, 2);
    EXPECT_TRUE(m_cGenerator.GetNodes().empty());
}

TEST_F(GeneratorTest, FastDeletionDeletesOnlyTheListedNodesAndOrphansTheirChildren)
{
    CTestNode* pA = MakeNode(m_cGenerator, &m_cRoot);
    CTestNode* pChild = MakeNode(m_cChildGenerator, pA);
    // The fast way does not follow subtrees: only A is freed, and its child lives on without a
    // parent. The child is still listed by its own generator, whose call then brings the count to
    // 2.
    m_cGenerator.DeleteGeneratedNodesFast();
    EXPECT_EQ(m_nDestroyed, 1);
    EXPECT_TRUE(m_cGenerator.GetNodes().empty());
    EXPECT_EQ(pChild->GetParent(), nullptr);
    m_cChildGenerator.DeleteGeneratedNodesFast();
    EXPECT_EQ(m_nDestroyed, 2);
}

TEST_F(GeneratorTest, DestroyingGeneratedNodesDetachesThemAndDirtiesTheParentGeneratorsChildren)
{
    // The parent generator must be set here, because it is through this relation that the nodes to
    // be marked are found.
    m_cChildGenerator.SetParentGenerator(&m_cGenerator);
    CTestNode* pParent = MakeNode(m_cGenerator, &m_cRoot);
    MakeNode(m_cChildGenerator, pParent);
    MakeNode(m_cChildGenerator, pParent);
    // Adding the children may already have raised the flag, so it is lowered to show that
    // destroying them raises it.
    pParent->m_bChildrenDirty.store(false);

    m_cChildGenerator.DestroyGeneratedNodes();
    EXPECT_EQ(m_nDestroyed, 2);
    EXPECT_EQ(pParent->NumChildren(), 0u);
    EXPECT_TRUE(m_cChildGenerator.GetNodes().empty());
    EXPECT_TRUE(pParent->m_bChildrenDirty.load());
}

TEST_F(GeneratorTest, ResetDropsTheNodeEditsExceptOnTheTreeGenerator)
{
    CTestNode* pNode = MakeNode(m_cGenerator, &m_cRoot);
    pNode->m_vEdits.emplace_back();
    // Level 0 is what counts as the tree generator for Reset, even though this template is no
    // start node. The same call drops the edits once the level is 1.
    m_cGenerator.Reset();
    EXPECT_TRUE(pNode->HasNodeEdits());

    m_cGenerator.SetLevel(1);
    m_cGenerator.Reset();
    EXPECT_FALSE(pNode->HasNodeEdits());
}

// --- Queries and copies
// --------------------------------------------------------------------------------------

TEST_F(GeneratorTest, ParentTemplateAndAncestry)
{
    CStartTestNode cStart;
    CGenerator cTree(&m_cModel, &cStart);
    m_cGenerator.SetParentGenerator(&cTree);
    // A generator without a parent gives a null template instead of failing, so callers must be
    // ready for null at the top of the tree.
    EXPECT_EQ(cTree.GetParentTemplateNode(), nullptr);
    EXPECT_EQ(m_cGenerator.GetParentTemplateNode(), &cStart);
    EXPECT_FALSE(m_cGenerator.IsAncestorOf(&m_cGenerator));
    EXPECT_TRUE(cTree.IsAncestorOf(&m_cGenerator));
    // The parent is a local of this test, while m_cGenerator lives on into TearDown. Clearing the
    // pointer keeps it from referring to a destroyed generator.
    m_cGenerator.SetParentGenerator(nullptr);
}

TEST_F(GeneratorTest, TheParentTemplateFollowsTheModelsLinks)
{
    CStartTestNode cStart;
    CGenerator cSource(&m_cModel, &cStart);
    auto* pLink = new CLink(&m_cModel);
    pLink->SetSourceGenerator(&cSource);
    pLink->SetTargetGenerator(&m_cGenerator);
    m_cModel.m_vLinks.push_back(pLink);
    // The generator's own parent pointer stays null; the template and the ancestry are found by
    // searching the model's links for one that targets this generator.
    EXPECT_EQ(m_cGenerator.GetParentGenerator(), nullptr);
    EXPECT_EQ(m_cGenerator.GetParentTemplateNode(), &cStart);
    EXPECT_TRUE(cSource.IsAncestorOf(&m_cGenerator));
    EXPECT_FALSE(m_cGenerator.IsAncestorOf(&cSource));
    // The model's list holds a plain pointer, so the entry is taken out before the link is
    // deleted.
    m_cModel.m_vLinks.pop_back();
    delete pLink;
}

// Links that a damaged document closes into a cycle: the ancestry query still ends.
TEST_F(GeneratorTest, AncestryEndsOnCyclicLinks)
{
    CGenerator cOther(&m_cModel, &m_cTemplate);
    CGenerator cThird(&m_cModel, &m_cTemplate);
    std::vector<std::unique_ptr<CLink>> vLinks;
    // Two links point from m_cGenerator to cOther and back again. A walk up from cOther for cThird
    // would go round forever unless it noticed the cycle; it must end and answer false.
    for (std::pair<CGenerator*, CGenerator*> sEnds :
         {std::make_pair(&m_cGenerator, &cOther), std::make_pair(&cOther, &m_cGenerator)})
    {
        vLinks.push_back(std::make_unique<CLink>(&m_cModel));
        vLinks.back()->SetSourceGenerator(sEnds.first);
        vLinks.back()->SetTargetGenerator(sEnds.second);
        m_cModel.m_vLinks.push_back(vLinks.back().get());
    }
    EXPECT_TRUE(m_cGenerator.IsAncestorOf(&cOther));
    EXPECT_FALSE(cThird.IsAncestorOf(&cOther));
    // Drops the two borrowed pointers from the end of the model's list before vLinks frees the
    // links.
    m_cModel.m_vLinks.resize(m_cModel.m_vLinks.size() - vLinks.size());
}

struct SLibraryCase
{
    // Becomes part of the test's name, so it must be unique within the suite and free of spaces
    // and punctuation.
    const char* m_szName;
    int m_nNodes;
    int m_nEdited;
    int m_nLevel;
    std::string m_strReport;
};

class GeneratorLibraryCheckTest : public GeneratorTest, public ::testing::WithParamInterface<SLibraryCase>
{
};

TEST_P(GeneratorLibraryCheckTest, ReportsEditedNodesAndTheClassicMode)
{
    const SLibraryCase& sCase = GetParam();
    for (int i = 0; i < sCase.m_nNodes; ++i)
    {
        CTestNode* pNode = MakeNode(m_cGenerator, &m_cRoot);
        // The first m_nEdited nodes get one edit without any content; having an entry is enough to
        // count as edited.
        if (i < sCase.m_nEdited)
        {
            pNode->m_vEdits.emplace_back();
        }
    }
    m_cGenerator.SetLevel(sCase.m_nLevel);
    EXPECT_EQ(m_cGenerator.TreeLibraryCheck(), sCase.m_strReport);
}

// The first two cases fix the limit between 2 of 8 (25 percent, silent) and 3 of 8 (37.5 percent,
// reported). No nodes at all must not end in a division by zero. The last case keeps the starting
// algorithm but moves to level 1, where it is an error; at level 0 the same setting passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorLibraryCheckTest,
    ::testing::Values(SLibraryCase{"TwoOfEight", 8, 2, 0, ""},
                      SLibraryCase{"ThreeOfEight", 8, 3, 0,
                                   "<warning>3 of 8 nodes are node edited, probably won't randomize well\n"},
                      SLibraryCase{"NoNodes", 0, 0, 0, ""},
                      SLibraryCase{"ClassicBelowTheTree", 1, 0, 1,
                                   "<error>'Classic' generation algorithm in use\n"}),
    [](const ::testing::TestParamInfo<SLibraryCase>& info) { return std::string(info.param.m_szName); });

TEST_F(GeneratorTest, NodesMarkedDeletedDoNotCountAsEdited)
{
    CTestNode* pNode = MakeNode(m_cGenerator, &m_cRoot);
    pNode->m_vEdits.emplace_back();
    EXPECT_EQ(m_cGenerator.NumGeneratedNodesWithEdits(), 1u);
    // The edit stays on the node; the mark alone takes it out of the count, from 1 to 0.
    pNode->m_bDeleted.store(true);
    EXPECT_EQ(m_cGenerator.NumGeneratedNodesWithEdits(), 0u);
}

TEST_F(GeneratorTest, MatchBasicsCopiesHiddenStateNameAndCollapseFlags)
{
    CTestNode* pNode = MakeNode(m_cChildGenerator, &m_cRoot);
    // The target and its node are first given the opposite of what is expected, so that each later
    // check proves a change.
    pNode->m_bFrameDirty.store(false);
    pNode->m_bGeometryReported.store(true);
    m_cGenerator.SetName("Twigs");
    m_cGenerator.Hide(true);
    m_cGenerator.m_bCollapsed = true;
    m_cGenerator.m_bHasDescendants = true;
    m_cChildGenerator.m_bExcludedFromCompute.store(true);
    m_cChildGenerator.m_bRebuildVertexBuffers.store(false);

    // The values go from the object to the argument. The target's nodes are also marked, since
    // they must be framed again and reported anew.
    m_cGenerator.MatchBasics(&m_cChildGenerator);
    EXPECT_TRUE(m_cChildGenerator.IsHiddenRaw());
    EXPECT_EQ(m_cChildGenerator.GetName(), "Twigs");
    EXPECT_TRUE(m_cChildGenerator.m_bCollapsed);
    EXPECT_FALSE(m_cChildGenerator.m_bHiddenByCollapse);
    EXPECT_TRUE(m_cChildGenerator.m_bHasDescendants);
    EXPECT_FALSE(m_cChildGenerator.m_bExcludedFromCompute.load());
    EXPECT_TRUE(m_cChildGenerator.m_bRebuildVertexBuffers.load());
    EXPECT_TRUE(pNode->m_bFrameDirty.load());
    EXPECT_FALSE(pNode->m_bGeometryReported.load());
    // A null target is accepted and ignored.
    m_cGenerator.MatchBasics(nullptr);
}

// --- Document
// -----------------------------------------------------------------------------------------------

TEST_F(GeneratorTest, SaveWritesTheTwentyValuesInOrderAndNoBatchWithoutABatchNode)
{
    // The names and their order are the saved format, so renaming or moving one changes the
    // documents. The level is not in this list because SaveDocument writes it beside Extra.
    EXPECT_EQ(ExtraChildren(SaveDocument(m_cGenerator)),
              (std::vector<std::string>{"m_bHasDescendants",
                                        "m_bHandDrawn",
                                        "m_bHandDrawnTarget",
                                        "m_bHandDrawnSource",
                                        "m_bEverBeenLinked",
                                        "m_bCollapsed",
                                        "m_bHiddenByCollapse",
                                        "m_eFadePolicy",
                                        "m_nOrderValue",
                                        "m_nMaPass",
                                        "m_bSetForegroundIconColor",
                                        "m_vecForegroundIconColor_r",
                                        "m_vecForegroundIconColor_g",
                                        "m_vecForegroundIconColor_b",
                                        "m_vecForegroundIconColor_a",
                                        "m_bSetBackgroundIconColor",
                                        "m_vecBackgroundIconColor_r",
                                        "m_vecBackgroundIconColor_g",
                                        "m_vecBackgroundIconColor_b",
                                        "m_vecBackgroundIconColor_a"}));
}

TEST_F(GeneratorTest, AFileLoadRestoresEverySavedValue)
{
    m_cGenerator.SetLevel(3);
    m_cGenerator.m_bHasDescendants = true;
    m_cGenerator.m_bHandDrawn = true;
    m_cGenerator.m_bHandDrawnTarget = true;
    // The hand-drawn source flag is true on a new generator, so it is saved as false here; the
    // loaded generator could otherwise show the right value without reading it.
    m_cGenerator.m_bHandDrawnSource = false;
    m_cGenerator.m_bEverBeenLinked = true;
    m_cGenerator.m_bCollapsed = true;
    m_cGenerator.m_bHiddenByCollapse = true;
    m_cGenerator.m_eFadePolicy = 3;
    m_cGenerator.m_nOrderValue = -7;
    m_cGenerator.m_nMaPass = 4;
    m_cGenerator.m_bSetForegroundIconColor = true;
    m_cGenerator.m_vecForegroundIconColor = OrlVec4(0.1f, 0.2f, 0.3f, 0.4f);
    m_cGenerator.m_bSetBackgroundIconColor = true;
    m_cGenerator.m_vecBackgroundIconColor = OrlVec4(0.5f, 0.6f, 0.7f, 0.8f);
    const std::string strText = SaveDocument(m_cGenerator);

    CGenerator cLoaded(&m_cModel, &m_cTemplate);
    // The hand-drawing flags are taken from a document only in a file load or an undo, so without
    // this line several of the checks below would fail.
    dvtest::SysApp().SetActualFileLoad(true);
    LoadDocument(cLoaded, strText);
    EXPECT_EQ(cLoaded.GetLevel(), 3);
    EXPECT_TRUE(cLoaded.m_bHasDescendants);
    EXPECT_TRUE(cLoaded.m_bHandDrawn);
    EXPECT_TRUE(cLoaded.m_bHandDrawnTarget);
    EXPECT_FALSE(cLoaded.m_bHandDrawnSource);
    EXPECT_TRUE(cLoaded.m_bEverBeenLinked);
    EXPECT_TRUE(cLoaded.m_bCollapsed);
    EXPECT_TRUE(cLoaded.m_bHiddenByCollapse);
    EXPECT_EQ(cLoaded.m_eFadePolicy, 3);
    EXPECT_EQ(cLoaded.m_nOrderValue, -7);
    EXPECT_EQ(cLoaded.m_nMaPass, 4);
    EXPECT_TRUE(cLoaded.m_bSetForegroundIconColor);
    // The colours are compared exactly, not within a tolerance, so the text must carry enough
    // digits to give back the same float.
    EXPECT_EQ(cLoaded.m_vecForegroundIconColor.y, 0.2f);
    EXPECT_EQ(cLoaded.m_vecForegroundIconColor.w, 0.4f);
    EXPECT_TRUE(cLoaded.m_bSetBackgroundIconColor);
    EXPECT_EQ(cLoaded.m_vecBackgroundIconColor.x, 0.5f);
    EXPECT_EQ(cLoaded.m_vecBackgroundIconColor.z, 0.7f);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

// A paste or an import keeps the target's hand-drawing flags; an undo takes the document's.
TEST_F(GeneratorTest, OnlyUndoAndFileLoadsTakeTheHandDrawingFlags)
{
    m_cGenerator.m_bHandDrawnTarget = true;
    m_cGenerator.m_bEverBeenLinked = true;
    m_cGenerator.m_bHandDrawnSource = false;
    const std::string strText = SaveDocument(m_cGenerator);

    CGenerator cPasted(&m_cModel, &m_cTemplate);
    // Neither flag of the application is set, which stands for a paste. The document says true,
    // true and false, but the generator keeps its own false, false and true.
    LoadDocument(cPasted, strText);
    EXPECT_FALSE(cPasted.m_bHandDrawnTarget);
    EXPECT_FALSE(cPasted.m_bEverBeenLinked);
    EXPECT_TRUE(cPasted.m_bHandDrawnSource);

    // The same text is read again into the same generator, so the different result comes from the
    // undo state alone.
    dvtest::SysApp().SetUndoing(true);
    LoadDocument(cPasted, strText);
    EXPECT_TRUE(cPasted.m_bHandDrawnTarget);
    EXPECT_TRUE(cPasted.m_bEverBeenLinked);
    EXPECT_FALSE(cPasted.m_bHandDrawnSource);
}

// Document puts 2 in the outer Level. An empty Extra leaves that 2, an inner 5 replaces it, and an
// inner -3 is refused, so the 2 set just before Load stays.
TEST_F(GeneratorTest, TheLevelInExtraIsTakenOnlyWhenPresentAndNotNegative)
{
    LoadDocument(m_cGenerator, Document(""));
    EXPECT_EQ(m_cGenerator.GetLevel(), 2);
    LoadDocument(m_cGenerator, Document("<Level>5</Level>"));
    EXPECT_EQ(m_cGenerator.GetLevel(), 5);
    LoadDocument(m_cGenerator, Document("<Level>-3</Level>"));
    EXPECT_EQ(m_cGenerator.GetLevel(), 2);
}

TEST_F(GeneratorTest, AnEmptyExtraKeepsEveryValue)
{
    m_cGenerator.m_nOrderValue = 9;
    m_cGenerator.m_bCollapsed = true;
    // A missing element means "keep the present value", not "go back to the default": 9 and true
    // were set by hand and survive, without a warning.
    LoadDocument(m_cGenerator, Document(""));
    EXPECT_EQ(m_cGenerator.m_nOrderValue, 9);
    EXPECT_TRUE(m_cGenerator.m_bCollapsed);
    EXPECT_TRUE(m_cGenerator.m_bHandDrawnSource);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(GeneratorTest, DamagedValuesAreRefusedWithAWarning)
{
    m_cGenerator.m_eFadePolicy = 1;
    m_cGenerator.m_vecForegroundIconColor = OrlVec4(0.25f, 0.25f, 0.25f, 0.25f);
    // Each value is judged on its own. 9 is outside 0..3 and nan is not finite, so both keep their
    // earlier values, yet the order value after them is still read as 4.
    LoadDocument(m_cGenerator, Document("<m_eFadePolicy>9</m_eFadePolicy>"
                                        "<m_vecForegroundIconColor_g>nan</m_vecForegroundIconColor_g>"
                                        "<m_nOrderValue>4</m_nOrderValue>"));
    EXPECT_EQ(m_cGenerator.m_eFadePolicy, 1);
    EXPECT_EQ(m_cGenerator.m_vecForegroundIconColor.y, 0.25f);
    EXPECT_EQ(m_cGenerator.m_nOrderValue, 4);
    EXPECT_TRUE(dvtest::SysApp().Contains(
        "<warning>Generator 'Test': \"m_eFadePolicy\" 9 is not in 0..3 and was not loaded.\n"));
    EXPECT_TRUE(dvtest::SysApp().Contains("\"m_vecForegroundIconColor_g\" is not a finite number"));
}

TEST_F(GeneratorTest, ABatchedElementOfAKnownTypeBecomesTheBatchNodeAndIsSavedAgain)
{
    // The model must know a template of this type before the load; without it the element would be
    // skipped as in the next test.
    m_cModel.AddNodeTemplate(std::make_unique<CBatchTestNode>());
    LoadDocument(m_cGenerator, Document("<Batched Type=\"Batch Test\"/><m_nMaPass>6</m_nMaPass>"));
    ASSERT_NE(m_cGenerator.GetBatchNode(), nullptr);
    EXPECT_EQ(m_cGenerator.GetBatchNode()->GetType(), "Batch Test");
    EXPECT_EQ(m_cGenerator.GetBatchNode()->GetGenerator(), &m_cGenerator);
    // This value follows the Batched element, so reading it shows that the reader returns to the
    // level of Extra after making the batch node.
    EXPECT_EQ(m_cGenerator.m_nMaPass, 6);

    const std::string strText = SaveDocument(m_cGenerator);
    const std::vector<std::string> vNames = ExtraChildren(strText);
    // The 20 plain values plus the Batched element, which is written last.
    ASSERT_EQ(vNames.size(), 21u);
    EXPECT_EQ(vNames.back(), "Batched");
    EXPECT_NE(strText.find("<Batched Type=\"Batch Test\""), std::string::npos);
}

TEST_F(GeneratorTest, ABatchedElementOfAnUnknownTypeIsSkippedWithAWarning)
{
    LoadDocument(m_cGenerator, Document("<Batched Type=\"No Such Kind\"/><m_nMaPass>6</m_nMaPass>"));
    EXPECT_EQ(m_cGenerator.GetBatchNode(), nullptr);
    EXPECT_EQ(m_cGenerator.m_nMaPass, 6);
    EXPECT_TRUE(dvtest::SysApp().Contains("'No Such Kind', which has no node template"));
    LoadDocument(m_cGenerator, Document("<Batched/>"));
    EXPECT_EQ(m_cGenerator.GetBatchNode(), nullptr);
    EXPECT_TRUE(dvtest::SysApp().Contains("'&$UNKNOWN&$'"));
}

// --- Season material of a node
// --------------------------------------------------------------------------------

struct SSeasonMaterialCase
{
    const char* m_szName;
    bool m_bWithGenerator;
    // The node's material edit (none when 0) and mesh edit.
    int m_nMaterialEdit;
    // 0 means no mesh edit and keeps the mesh; -1 means inherit and gives 0.
    int m_nMeshEdit;
    int m_nMaterial;
    int m_nMesh;
};

class GeneratorSeasonMaterialTest : public GeneratorTest,
                                    public ::testing::WithParamInterface<SSeasonMaterialCase>
{
};

// The caller passes material 11 and mesh 12; the property's base material is 5, the mesh base 4.
TEST_P(GeneratorSeasonMaterialTest, TheNodesEditsApplyOnTopOfTheGeneratorsPick)
{
    const SSeasonMaterialCase& sCase = GetParam();
    CTestNode cNode;
    if (sCase.m_bWithGenerator)
    {
        cNode.SetGenerator(&m_cGenerator);
    }
    COffsetProperty cProperty;
    cProperty.SetValue(dvtest::IntValue(5));
    std::vector<SEdit> vEdits;
    if (sCase.m_nMaterialEdit != 0)
    {
        vEdits.emplace_back();
        // The edit is stored in vEdits, and the property finds it by index. Without the index set
        // on the next line the property would count as unedited.
        vEdits.back().m_cOffset = dvtest::IntValue(sCase.m_nMaterialEdit);
        cProperty.SetNodeEditIndex(0);
    }
    int nMaterial = 11;
    int nMesh = 12;
    // Passed in to show that the area stays untouched when no material group is picked, which
    // holds for all the cases below.
    int nArea = -10;
    cProperty.GetAsSeasonMaterial(&cNode, 0, vEdits, dvtest::IntValue(4), dvtest::IntValue(sCase.m_nMeshEdit),
                                  nMaterial, nMesh, true, &nArea);
    EXPECT_EQ(nMaterial, sCase.m_nMaterial);
    EXPECT_EQ(nMesh, sCase.m_nMesh);
    EXPECT_EQ(nArea, -10);
}

// An edit replaces and does not add: with base 5, an edit of 7 gives 7, not 12. The bases 5 and 4
// appear in no result, so without an edit the caller's 11 and 12 stay. An edit of -1 gives 0 for
// the material and the mesh alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorSeasonMaterialTest,
    ::testing::Values(SSeasonMaterialCase{"NoGeneratorNoEdits", false, 0, 0, 11, 12},
                      SSeasonMaterialCase{"GeneratorWithoutMaterialGroups", true, 0, 0, 11, 12},
                      SSeasonMaterialCase{"InheritEditGivesZero", true, -1, 0, 0, 12},
                      SSeasonMaterialCase{"MaterialEdit", false, 7, 0, 7, 12},
                      SSeasonMaterialCase{"MeshEditOverrides", true, 0, 9, 11, 9},
                      SSeasonMaterialCase{"MeshEditMinusOneGivesZero", false, 0, -1, 11, 0}),
    [](const ::testing::TestParamInfo<SSeasonMaterialCase>& info)
    { return std::string(info.param.m_szName); });

// Without a node there is nothing to look up, so both numbers come back as they were; the area
// pointer may be null as well.
TEST_F(GeneratorTest, ANullNodeKeepsWhatWasPassedIn)
{
    COffsetProperty cProperty;
    int nMaterial = 3;
    int nMesh = 8;
    cProperty.GetAsSeasonMaterial(nullptr, 0, {}, dvtest::IntValue(4), dvtest::IntValue(0), nMaterial, nMesh,
                                  false, nullptr);
    EXPECT_EQ(nMaterial, 3);
    EXPECT_EQ(nMesh, 8);
}
} // namespace
