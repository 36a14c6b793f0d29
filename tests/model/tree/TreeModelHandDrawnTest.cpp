/*
 * Google Test cases that pin how a tree model turns strokes, conversions and click places into
 * generators, links and nodes. A fixture holds a document with a trunk generator below the tree
 * generator and one trunk node; each test sets flags on generators or nodes, runs a model
 * operation and compares what it leaves behind, often including the undo calls and messages the
 * application object recorded. Those records are cleared after the set-up steps wherever their
 * exact number matters. A stroke begins with StubNewHandDrawnNode and ends with StopHandDrawing,
 * which resets the model's two stroke pointers. Templates are real files, written to a temporary
 * directory and read back through the executable's path.
 */
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerationAlgorithm.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <QDir>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;
using dvtest::SysApp;

// nCount points up the z axis, one apart.
std::vector<OrlVec3> Spine(int nCount)
{
    // Spine(11) runs from z = 0 to z = 10, so eleven points make a curve ten units long. A count
    // of zero or less gives an empty curve.
    std::vector<OrlVec3> vPoints;
    for (int i = 0; i < nCount; ++i)
        vPoints.emplace_back(0.0f, 0.0f, static_cast<float>(i));
    return vPoints;
}

// A node kind whose answers to the hand-drawing questions are switches, and which counts what the end
// of a stroke asks of it.
class CDrawKind : public CTestNode
{
public:
    explicit CDrawKind(std::string strType) : m_strType(std::move(strType)) {}
    // One string serves as both type and generator name, so a kind registered as "Leaf" is also
    // looked up as "Leaf" when a template is written.
    std::string GetType() const override { return m_strType; }
    std::string GetGeneratorName() const override { return m_strType; }
    // Builds a fresh object and copies the switches and the conversion points by hand. A switch
    // added to the class must be added here too, or nodes cloned from a template fall back to its
    // default. The call log is left out, so a clone records just the calls made on itself.
    std::unique_ptr<CNode> Clone() const override
    {
        auto pClone = std::make_unique<CDrawKind>(m_strType);
        pClone->m_bRestrictToOne = m_bRestrictToOne;
        pClone->m_bSubDivNode = m_bSubDivNode;
        pClone->m_bCage = m_bCage;
        pClone->m_bConvert = m_bConvert;
        pClone->m_bClickPlaces = m_bClickPlaces;
        pClone->m_vConversionPoints = m_vConversionPoints;
        return pClone;
    }
    bool RestrictToOneChild() const override { return m_bRestrictToOne; }
    bool IsSubDivNode() const override { return m_bSubDivNode; }
    bool IsSubDivCage() const override { return m_bCage; }
    bool CanConvertToHandDrawn() const override { return m_bConvert; }
    bool CanHandleClickPlace() const override { return m_bClickPlaces; }
    // Replaces whatever the caller's vector held. With m_vConversionPoints cleared it hands back
    // an empty curve, which is how a test gets a node that may convert but has nothing to convert.
    void GetConvertToHandDrawnPoints(std::vector<OrlVec3>& vPoints) override
    {
        vPoints = m_vConversionPoints;
    }
    // This and UpdateControlPoints do no work beyond logging their name. The log keeps the order
    // of the calls, so a test can check that the size is accounted for before the control points
    // are updated.
    void AccountForHandDrawnSize() override { m_vCalls.emplace_back("size"); }
    void UpdateControlPoints() override { m_vCalls.emplace_back("points"); }

    std::string m_strType;
    bool m_bRestrictToOne = false;
    bool m_bSubDivNode = false;
    bool m_bCage = false;
    // On by default, like m_bClickPlaces, so a test that needs a refusal has to switch it off on
    // the node itself or on the template before cloning.
    bool m_bConvert = true;
    bool m_bClickPlaces = true;
    // A straight spine of eleven points up the z axis.
    std::vector<OrlVec3> m_vConversionPoints = Spine(11);
    std::vector<std::string> m_vCalls;
};

// Gives null for a node of another class. The callers use the result unchecked, so pass nodes that
// were cloned from a CDrawKind.
CDrawKind* Kind(CNode* pNode)
{
    return dynamic_cast<CDrawKind*>(pNode);
}

// A model document that knows the kinds "Branch", "Leaf" and "Cage", with a trunk
// generator below the tree generator and one trunk node on the start node.
class CEditDocument : public CTreeDocument
{
public:
    // The model takes ownership of each kind, and the pointers kept here are its registered
    // templates. The cage switch is set on the template rather than on a node, so that clones made
    // later carry it.
    CEditDocument()
    {
        CTreeModel& cModel = GetModel();
        m_pBranch = Kind(cModel.AddNodeTemplate(std::make_unique<CDrawKind>("Branch")));
        m_pLeaf = Kind(cModel.AddNodeTemplate(std::make_unique<CDrawKind>("Leaf")));
        m_pCage = Kind(cModel.AddNodeTemplate(std::make_unique<CDrawKind>("Cage")));
        m_pCage->m_bCage = true;
    }

    // The level is derived from the parent, so a generator made below the tree has level 1 and one
    // made below that has level 2. The level checks in the tests count from there.
    CGenerator* Make(CNode* pTemplate, const std::string& strName, CGenerator* pParent)
    {
        return m_cTree.AddGenerator(
            pTemplate, dvtest::SGeneratorOptions().Named(strName).Below(pParent).LevelBelowParent());
    }

    // A generated node of pGenerator placed by hand on pParent (the scene graph holds it).
    CNode* AddNode(CGenerator* pGenerator, CNode* pParent, unsigned int uiSeed)
    {
        // Clones the generator's own template node, so a node takes the switches as they stand
        // there at this moment. A later change to the template does not reach nodes already
        // placed.
        return m_cTree.AddNode(pGenerator->GetTemplateNode()->Clone(), pGenerator, pParent,
                               dvtest::SNodeOptions().Seed(uiSeed));
    }

    // The initialiser may call GetModel() because the base class is fully constructed before the
    // members.
    dvtest::CTestTreeBuilder m_cTree{GetModel()};
    // These three point into the model, which owns the kinds, and are usable as long as the
    // document lives.
    CDrawKind* m_pBranch = nullptr;
    CDrawKind* m_pLeaf = nullptr;
    CDrawKind* m_pCage = nullptr;
};

// Google Test builds a new fixture object for each test, so the document, the trunk and the
// temporary directory start afresh. The application object is reached through a function instead,
// and therefore has to be cleared at both ends.
class HandDrawnEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cNotices.Clear();
        // Template paths are built as the executable's path plus "/../internal_templates/", so the
        // two directories must be siblings. "bin" has to exist as well, since some systems walk
        // through it to resolve the "..".
        QDir(QString::fromStdString(m_cDir.Path())).mkpath("bin");
        QDir(QString::fromStdString(m_cDir.Path())).mkpath("internal_templates");
        // The path is set after Clear. Tests that clear the application object again and then need
        // a template set it once more.
        SysApp().SetExePath(m_cDir.Path() + "/bin");
        m_pTree = Model().GetTreeGenerator();
        m_pTrunk = m_cDocument.Make(m_cDocument.m_pBranch, "Trunk", m_pTree);
        // Seed 11 is looked for again after the whole generator has been converted, to show that a
        // conversion keeps a node's seed.
        m_pTrunkNode = m_cDocument.AddNode(m_pTrunk, Model().GetStartNode(), 11);
    }

    void TearDown() override
    {
        // Ends a stroke that a test left open, for instance after a failed ASSERT, while the
        // document still exists. It comes before the clearing so that anything it records is
        // dropped as well.
        Model().StopHandDrawing();
        SysApp().Clear();
        m_cNotices.Clear();
    }

    CTreeModel& Model() { return m_cDocument.GetModel(); }

    // Writes a template of the given generators (kind, level) linked in a chain, the first at the top.
    void WriteTemplate(const std::string& strFile,
                       const std::vector<std::pair<std::string, int>>& vGenerators)
    {
        // A separate document supplies the generators, so the fixture's model gains neither
        // generators nor links from writing a file. The list {Branch, 3}, {Leaf, 4} becomes two
        // generators and one link from the first to the second.
        CEditDocument cSource;
        std::vector<CGenerator*> vMade;
        for (const auto& [strKind, nLevel] : vGenerators)
        {
            CGenerator* pGenerator = CObjectManager::NewGenerator(
                &cSource.GetModel(), cSource.GetModel().GetNodeTemplate(strKind));
            // The prefix lets a test tell a renamed generator from an untouched one: after a
            // stroke the taker is called "Trunk" or "Branches", while the one below it is still
            // "Template Leaf".
            pGenerator->SetName("Template " + strKind);
            pGenerator->SetLevel(nLevel);
            vMade.push_back(pGenerator);
        }
        OrlMasterXMLInterface cXml;
        cSource.InitializeXML(&cXml);
        for (CGenerator* pGenerator : vMade)
            cSource.SaveObject(pGenerator, &cXml, 0, true);
        // Starts at 1 because each link joins a generator to the one before it. A list of one
        // generator writes no link.
        for (size_t i = 1; i < vMade.size(); ++i)
            cSource.SaveObject(CObjectManager::NewLink(&cSource.GetModel(), vMade[i - 1], vMade[i]), &cXml, 0,
                               true);
        m_cDir.WriteFile("internal_templates/" + strFile, cXml.SaveDataToString());
    }

    std::vector<CGenerator*> Children(const CGenerator* pGenerator)
    {
        std::vector<CGenerator*> vChildren;
        Model().GetAllGeneratorsLinkedFrom(pGenerator, vChildren);
        return vChildren;
    }

    // Declared ahead of the document, so it is constructed before it and destroyed after it.
    // Notices sent while the document is being built or torn down still find a live recorder.
    dvtest::CViewNoticesRecorder m_cNotices;
    dvtest::TempDir m_cDir;
    CEditDocument m_cDocument;
    CGenerator* m_pTree = nullptr;
    CGenerator* m_pTrunk = nullptr;
    CNode* m_pTrunkNode = nullptr;
};

// --- Strokes ---------------------------------------------------------------------------------------------

TEST_F(HandDrawnEditingTest, StrokeWithoutDocumentMakesATakerFromTheFirstKind)
{
    struct SCase
    {
        const char* szWhat;
        bool bFromStart;
        const char* szName;
        int nLevel;
    };
    // The taker's level is one more than that of the stroked node's generator: the start node
    // leads to level 1, and a node of the level 1 trunk to level 2. The name follows from where
    // the stroke starts.
    const SCase aCases[] = {
        {"from the start node", true, "Trunk", 1},
        {"from a trunk node", false, "Branches", 2},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        CTreeModel cModel;
        cModel.AddNodeTemplate(std::make_unique<CDrawKind>("Branch"));
        CNode* pStroke = cModel.GetStartNode();
        if (!sCase.bFromStart)
        {
            // The trunk is assembled by hand here because a bare model has no tree builder. The
            // node has to be hung in the scene graph, told its generator and entered in that
            // generator's list; the later check of the taker's parent relies on GetGenerator().
            CGenerator* pTrunk =
                CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate(std::string("Branch")));
            pTrunk->SetLevel(1);
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk);
            pStroke = pTrunk->GetTemplateNode()->Clone().release();
            cModel.GetStartNode()->AddChild(pStroke, true);
            pStroke->SetGenerator(pTrunk);
            pTrunk->AddNode(pStroke);
        }
        // Cleared after the trunk is in place, so the counts of one selection call, one sandbox
        // call and four undo calls belong to the stroke alone.
        SysApp().Clear();
        m_cNotices.Clear();
        const size_t nGenerators = cModel.GetGenerators().size();

        // The start and the angle get different values, 0.25 and 0.5, so that a mix-up of the two
        // would show in the checks below.
        ASSERT_TRUE(cModel.StubNewHandDrawnNode(pStroke, 0.25f, 0.5f, OrlVec3(1, 0, 2), OrlVec3(1, 0, 0)));

        ASSERT_EQ(cModel.GetGenerators().size(), nGenerators + 1);
        // New generators are appended, so the last one is the taker once the size check has shown
        // that exactly one was added.
        CGenerator* pTaker = cModel.GetGenerators().back();
        EXPECT_EQ(pTaker->GetName(), sCase.szName);
        EXPECT_EQ(pTaker->GetLevel(), sCase.nLevel);
        EXPECT_TRUE(pTaker->m_bHandDrawn);
        EXPECT_TRUE(pTaker->m_bHandDrawnTarget);
        EXPECT_TRUE(pTaker->m_bEverBeenLinked);
        EXPECT_EQ(cModel.GetParentOf(pTaker), pStroke->GetGenerator());
        ASSERT_EQ(pTaker->GetNumGeneratedNodes(), 1u);
        CNode* pNew = pTaker->GetNodes().front();
        EXPECT_EQ(cModel.m_pHandDrawnNode, pNew);
        EXPECT_EQ(cModel.m_pHandDrawnStrokeNode, pStroke);
        EXPECT_EQ(pNew->GetNodeParent(), pStroke);
        EXPECT_TRUE(pNew->IsHandDrawn());
        EXPECT_FLOAT_EQ(pNew->m_fAbsoluteStartPercent, 0.25f);
        EXPECT_FLOAT_EQ(pNew->m_fRelativeStartPercent, 0.25f);
        EXPECT_FLOAT_EQ(pNew->m_fAngleStartPercent, 0.5f);
        EXPECT_EQ(SysApp().SelectAllCalls(), 1);
        EXPECT_EQ(SysApp().OrganizeSandboxCalls(), 1);

        // The stroke node's state, then the new node, the taker and the link as created.
        const auto vUndo = SysApp().UndoCalls();
        ASSERT_EQ(vUndo.size(), 4u);
        EXPECT_EQ(vUndo[0].m_pObject, pStroke);
        EXPECT_FALSE(vUndo[0].m_bCreated);
        EXPECT_EQ(vUndo[1].m_pObject, pNew);
        EXPECT_EQ(vUndo[2].m_pObject, pTaker);
        EXPECT_EQ(vUndo[3].m_pObject, cModel.GetLinks().back());
        // Entry 0 is the stroke node, which was changed and not created, so this check starts at
        // 1.
        for (size_t i = 1; i < vUndo.size(); ++i)
            EXPECT_TRUE(vUndo[i].m_bCreated);
        for (const auto& sCall : vUndo)
            EXPECT_EQ(sCall.m_strLabel, "hand drawn node");
        // The model is local to this pass of the loop and TearDown stops just the fixture's own
        // model, so the stroke is ended here before the model goes.
        cModel.StopHandDrawing();
    }
}

TEST_F(HandDrawnEditingTest, StrokeGoesToTheExistingTargetChild)
{
    // A sibling of the same kind, made first and without the flags. If the model simply took the
    // first child, the stroke would land here and the count of zero below would fail.
    CGenerator* pOther = m_cDocument.Make(m_cDocument.m_pBranch, "Other", m_pTrunk);
    CGenerator* pTarget = m_cDocument.Make(m_cDocument.m_pBranch, "Drawn", m_pTrunk);
    pTarget->m_bHandDrawn = true;
    pTarget->m_bHandDrawnTarget = true;
    const size_t nGenerators = Model().GetGenerators().size();
    const size_t nLinks = Model().GetLinks().size();
    SysApp().Clear();
    m_cNotices.Clear();

    ASSERT_TRUE(Model().StubNewHandDrawnNode(m_pTrunkNode, 0.5f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)));

    EXPECT_EQ(Model().GetGenerators().size(), nGenerators);
    EXPECT_EQ(Model().GetLinks().size(), nLinks);
    EXPECT_EQ(pOther->GetNumGeneratedNodes(), 0u);
    ASSERT_EQ(pTarget->GetNumGeneratedNodes(), 1u);
    CNode* pNew = pTarget->GetNodes().front();
    const auto vUndo = SysApp().UndoCalls();
    // Three entries instead of the four of a newly made taker: the target existed already, so its
    // changed state is saved, and there is no link to record.
    ASSERT_EQ(vUndo.size(), 3u);
    EXPECT_EQ(vUndo[0].m_pObject, m_pTrunkNode);
    EXPECT_FALSE(vUndo[0].m_bCreated);
    EXPECT_EQ(vUndo[1].m_pObject, pTarget);
    EXPECT_FALSE(vUndo[1].m_bCreated);
    EXPECT_EQ(vUndo[2].m_pObject, pNew);
    EXPECT_TRUE(vUndo[2].m_bCreated);

    // A second stroke adds a second node to the same generator.
    Model().StopHandDrawing();
    // The first stroke has been ended, so this one starts from clean stroke pointers. The flags on
    // the target are still set, and no second generator is needed as its kind allows more than one
    // child.
    ASSERT_TRUE(Model().StubNewHandDrawnNode(m_pTrunkNode, 0.75f, 0.0f, OrlVec3(0, 0, 2), OrlVec3(1, 0, 0)));
    EXPECT_EQ(pTarget->GetNumGeneratedNodes(), 2u);
}

TEST_F(HandDrawnEditingTest, TargetBelowASubDivisionCageTakesTheStroke)
{
    // The stroke is on a trunk node, yet the target is a grandchild of the trunk: Trunk, then
    // Cage, then "In cage". The search for a target has to look through the cage, which it knows
    // by the switch set on the "Cage" kind.
    CGenerator* pCage = m_cDocument.Make(m_cDocument.m_pCage, "Cage", m_pTrunk);
    CGenerator* pInCage = m_cDocument.Make(m_cDocument.m_pBranch, "In cage", pCage);
    pInCage->m_bHandDrawn = true;
    pInCage->m_bHandDrawnTarget = true;

    ASSERT_TRUE(Model().StubNewHandDrawnNode(m_pTrunkNode, 0.5f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)));
    EXPECT_EQ(pInCage->GetNumGeneratedNodes(), 1u);
}

TEST_F(HandDrawnEditingTest, OneChildKindsGetADuplicateGeneratorForTheSecondStroke)
{
    // Set on the kind before the target generator is made from it, so that the target's nodes are
    // restricted to one child.
    m_cDocument.m_pBranch->m_bRestrictToOne = true;
    CGenerator* pTarget = m_cDocument.Make(m_cDocument.m_pBranch, "Drawn", m_pTrunk);
    pTarget->m_bHandDrawn = true;
    pTarget->m_bHandDrawnTarget = true;
    ASSERT_TRUE(Model().StubNewHandDrawnNode(m_pTrunkNode, 0.5f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)));
    Model().StopHandDrawing();
    ASSERT_EQ(pTarget->GetNumGeneratedNodes(), 1u);
    // Counted after the first stroke, so the one generator more that is expected below is the
    // duplicate made for the second stroke.
    const size_t nGenerators = Model().GetGenerators().size();

    ASSERT_TRUE(Model().StubNewHandDrawnNode(m_pTrunkNode, 0.6f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)));

    EXPECT_EQ(pTarget->GetNumGeneratedNodes(), 1u);
    ASSERT_EQ(Model().GetGenerators().size(), nGenerators + 1);
    // The duplicate hangs beside the original under the same trunk and keeps its name unchanged,
    // with no number added. Each of the two ends up with one node.
    CGenerator* pCopy = Model().GetGenerators().back();
    EXPECT_EQ(pCopy->GetName(), "Drawn");
    EXPECT_TRUE(pCopy->m_bHandDrawn);
    EXPECT_EQ(Model().GetParentOf(pCopy), m_pTrunk);
    EXPECT_EQ(pCopy->GetNumGeneratedNodes(), 1u);
}

TEST_F(HandDrawnEditingTest, TemplatesKeepTheirRelativeLevels)
{
    struct SCase
    {
        const char* szWhat;
        bool bFromStart;
        const char* szFile;
        int nTakerLevel;
    };
    // The file holds levels 3 and 4 and the model shifts both by the same amount. From the start
    // node they become 1 and 2, from a trunk node 2 and 3.
    const SCase aCases[] = {
        {"a trunk from the start node", true, "hand_drawn_trunk.dvt", 1},
        {"a branch from a trunk node", false, "hand_drawn_branch.dvt", 2},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        WriteTemplate(sCase.szFile, {{"Branch", 3}, {"Leaf", 4}});
        // The fixture's document already holds a generator called "Trunk", which would turn the
        // name expected in the first case into "Trunk 2". A new document for each case avoids that
        // and starts the counts over.
        CEditDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        CNode* pStroke = cModel.GetStartNode();
        if (!sCase.bFromStart)
        {
            CGenerator* pTrunk = cDocument.Make(cDocument.m_pBranch, "Trunk", cModel.GetTreeGenerator());
            pStroke = cDocument.AddNode(pTrunk, cModel.GetStartNode(), 1);
        }
        const size_t nBefore = cModel.GetGenerators().size();

        ASSERT_TRUE(cModel.StubNewHandDrawnNode(pStroke, 0.5f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)));

        ASSERT_EQ(cModel.GetGenerators().size(), nBefore + 2);
        // The template's generators are appended in the order of the file, top first, so the taker
        // is at nBefore and its child right after it.
        CGenerator* pTaker = cModel.GetGenerators()[nBefore];
        CGenerator* pBelow = cModel.GetGenerators()[nBefore + 1];
        EXPECT_EQ(pTaker->GetLevel(), sCase.nTakerLevel);
        EXPECT_EQ(pBelow->GetLevel(), sCase.nTakerLevel + 1);
        EXPECT_EQ(pTaker->GetName(), sCase.bFromStart ? "Trunk" : "Branches");
        EXPECT_EQ(pBelow->GetName(), "Template Leaf");
        EXPECT_EQ(cModel.GetParentOf(pTaker), pStroke->GetGenerator());
        EXPECT_EQ(cModel.GetParentOf(pBelow), pTaker);
        EXPECT_EQ(pTaker->GetNumGeneratedNodes(), 1u);
        EXPECT_FALSE(pTaker->IsSelected());
        cModel.StopHandDrawing();
    }
}

TEST_F(HandDrawnEditingTest, LevelsBelowTheDeepestGeneratorsStayInRange)
{
    struct SCase
    {
        const char* szWhat;
        int nTrunkLevel;
        std::vector<std::pair<std::string, int>> vTemplate;
        std::vector<int> vLevels;
    };
    // In the first case one level more than INT_MAX would overflow an int, so both generators are
    // held at the highest level. In the second both arrive as 1 and are shifted by the same step
    // below the level 1 trunk, which makes them 2 and 2 and not 2 and 3.
    const SCase aCases[] = {
        {"a trunk at the highest level",
         INT_MAX,
         {{"Branch", 3}, {"Leaf", 4}},
         {CGenerator::c_nMaxLevel, CGenerator::c_nMaxLevel}},
        // The template's levels are refused on reading and both become 1.
        {"a template at the extreme levels", 1, {{"Branch", INT_MIN}, {"Leaf", INT_MAX}}, {2, 2}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        WriteTemplate("hand_drawn_branch.dvt", sCase.vTemplate);
        CEditDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        CGenerator* pTrunk = cDocument.Make(cDocument.m_pBranch, "Trunk", cModel.GetTreeGenerator());
        pTrunk->SetLevel(sCase.nTrunkLevel);
        CNode* pStroke = cDocument.AddNode(pTrunk, cModel.GetStartNode(), 1);
        const size_t nBefore = cModel.GetGenerators().size();

        ASSERT_TRUE(cModel.StubNewHandDrawnNode(pStroke, 0.5f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)));

        std::vector<int> vLevels;
        // Collects what was added after the count was taken. Comparing the whole list checks the
        // number of new generators along with their levels.
        for (size_t i = nBefore; i < cModel.GetGenerators().size(); ++i)
            vLevels.push_back(cModel.GetGenerators()[i]->GetLevel());
        EXPECT_EQ(vLevels, sCase.vLevels);
        cModel.StopHandDrawing();
    }

    // A click-place taker below the highest level.
    WriteTemplate("click_place.dvt", {{"Leaf", 5}});
    // The same limit applies to the other way of bringing in a template: the new taker would
    // belong one level below the trunk, which is already as deep as a generator can be.
    m_pTrunk->SetLevel(INT_MAX);
    const size_t nGenerators = Model().GetGenerators().size();
    Model().EnsureTakerForClickPlaceID(m_pTrunk, 3);
    ASSERT_EQ(Model().GetGenerators().size(), nGenerators + 1);
    EXPECT_EQ(Model().GetGenerators().back()->GetLevel(), CGenerator::c_nMaxLevel);
}

TEST_F(HandDrawnEditingTest, ATakenTakerNameGetsANumber)
{
    WriteTemplate("hand_drawn_trunk.dvt", {{"Branch", 1}});
    // Guards the premise of the test: the fixture's trunk must hold the name for the number to
    // appear. With the name free, the same kind of stroke gives plain "Trunk".
    ASSERT_EQ(m_pTrunk->GetName(), "Trunk");

    ASSERT_TRUE(
        Model().StubNewHandDrawnNode(Model().GetStartNode(), 0.0f, 0.0f, OrlVec3(), OrlVec3(1, 0, 0)));

    EXPECT_EQ(Model().GetGenerators().back()->GetName(), "Trunk 2");
}

TEST_F(HandDrawnEditingTest, AHandDrawnChildOfTheTakerGetsAnEndPiece)
{
    CGenerator* pTarget = m_cDocument.Make(m_cDocument.m_pBranch, "Drawn", m_pTrunk);
    pTarget->m_bHandDrawn = true;
    pTarget->m_bHandDrawnTarget = true;
    // Hand drawn but not a target, and a child of the target. One stroke therefore fills two
    // generators: the target gets the drawn node and this one a piece attached to it.
    CGenerator* pEnd = m_cDocument.Make(m_cDocument.m_pLeaf, "End", pTarget);
    pEnd->m_bHandDrawn = true;

    ASSERT_TRUE(Model().StubNewHandDrawnNode(m_pTrunkNode, 0.5f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)));

    ASSERT_EQ(pEnd->GetNumGeneratedNodes(), 1u);
    CNode* pPiece = pEnd->GetNodes().front();
    EXPECT_EQ(pPiece->GetNodeParent(), Model().m_pHandDrawnNode);
    // The piece starts at 0, the base of the drawn node, and not at the 0.5 where the stroke met
    // the trunk.
    EXPECT_FLOAT_EQ(pPiece->m_fAbsoluteStartPercent, 0.0f);
    EXPECT_TRUE(pPiece->IsHandDrawn());
    EXPECT_NE(pPiece->m_uiSeedId, Model().m_pHandDrawnNode->m_uiSeedId);
}

TEST_F(HandDrawnEditingTest, MissingOrBrokenTemplatesCreateNothing)
{
    struct SCase
    {
        const char* szWhat;
        const char* szContent;
        // The expected text is szTag, the template's path and szMessage joined together. The
        // broken text is 23 bytes long, so byte 22 in its message is the last one, counted from
        // zero.
        const char* szTag;
        const char* szMessage;
    };
    // An internal template that is missing is the program's error; one that cannot be read is told to
    // the user.
    const SCase aCases[] = {
        {"missing", nullptr, "<error>File [", "] cannot be found"},
        {"not XML", "<Dravolith><Generators>", "<alert>Cannot read \"",
         "\": Start-end tags mismatch at byte 22"},
        {"another document", "<Other/>", "<alert>File [", "] is not a valid Dravolith template file"},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        // No file is written for a null content. That case must stay first, because the cases
        // share one directory and the later ones leave a file behind.
        if (sCase.szContent != nullptr)
            m_cDir.WriteFile("internal_templates/hand_drawn_branch.dvt", sCase.szContent);
        SysApp().Clear();
        m_cNotices.Clear();
        SysApp().SetExePath(m_cDir.Path() + "/bin");
        const size_t nGenerators = Model().GetGenerators().size();
        const size_t nLinks = Model().GetLinks().size();

        // A failed stroke must leave the counts and both stroke pointers as they were, which also
        // lets the next case run on the same document.
        EXPECT_FALSE(
            Model().StubNewHandDrawnNode(m_pTrunkNode, 0.5f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)));

        EXPECT_EQ(Model().m_pHandDrawnNode, nullptr);
        EXPECT_EQ(Model().m_pHandDrawnStrokeNode, nullptr);
        EXPECT_EQ(Model().GetGenerators().size(), nGenerators);
        EXPECT_EQ(Model().GetLinks().size(), nLinks);
        // The path is compared as it was joined, with "/bin/../" still in it, so a model that
        // tidied the path before reporting it would not match.
        const std::string strMessage = std::string(sCase.szTag) + m_cDir.Path() +
                                       "/bin/../internal_templates/" + "hand_drawn_branch.dvt" +
                                       sCase.szMessage;
        EXPECT_TRUE(SysApp().Contains(strMessage)) << strMessage;
    }
    // A null stroke node is refused with false as well.
    EXPECT_FALSE(Model().StubNewHandDrawnNode(nullptr, 0.5f, 0.0f, OrlVec3(), OrlVec3(1, 0, 0)));
}

TEST_F(HandDrawnEditingTest, StrokeOfPointsBecomesTheNewBranch)
{
    CGenerator* pTarget = m_cDocument.Make(m_cDocument.m_pBranch, "Drawn", m_pTrunk);
    pTarget->m_bHandDrawn = true;
    pTarget->m_bHandDrawnTarget = true;
    ASSERT_TRUE(Model().StubNewHandDrawnNode(m_pTrunkNode, 0.5f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)));
    // Kept in a local because StopHandDrawing sets the model's pointer to null, while the node
    // lives on and is examined afterwards.
    CNode* pNew = Model().m_pHandDrawnNode;
    ASSERT_NE(pNew, nullptr);
    // The stub: twenty points away from the trunk.
    ASSERT_EQ(pNew->m_pHandDrawn->m_vHandDrawnPoints.size(), 20u);

    std::vector<OrlVec3> vStroke;
    // Thirty points, so that the size check at the end can tell the stroke from the twenty points
    // of the stub. The last one is at x = 2.9, z = 2.45.
    for (int i = 0; i < 30; ++i)
        vStroke.emplace_back(0.1f * static_cast<float>(i), 0.0f, 1.0f + 0.05f * static_cast<float>(i));
    Model().HandDrawing(vStroke);
    // The points have to be on the node before the stroke ends, since ending it asks the node to
    // account for its new size and to update its control points.
    pNew->SetHandDrawnData(vStroke, pNew->GetCurveFitForNewHandDrawnObjects(), 1);
    Model().StopHandDrawing();

    EXPECT_EQ(Kind(pNew)->m_vCalls, (std::vector<std::string>{"size", "points"}));
    EXPECT_EQ(Model().m_pHandDrawnNode, nullptr);
    EXPECT_EQ(Model().m_pHandDrawnStrokeNode, nullptr);
    EXPECT_EQ(pNew->m_pHandDrawn->m_vHandDrawnPoints.size(), vStroke.size());
    EXPECT_FALSE(pNew->m_pHandDrawn->m_cSpline.GetPoints().empty());
    // Ending again asks nothing of anyone.
    Model().StopHandDrawing();
    // With the stroke pointer already null, the second end has no node to ask, so the log stays at
    // two entries.
    EXPECT_EQ(Kind(pNew)->m_vCalls.size(), 2u);
}

// --- Conversions -----------------------------------------------------------------------------------------

TEST_F(HandDrawnEditingTest, ConvertingANodeReportsWhetherItChangedForm)
{
    struct SCase
    {
        const char* szWhat;
        bool bStartDrawn;
        bool bUseState;
        bool bState;
        bool bExpected;
        bool bDrawnAfter;
    };
    // The result is true when the form changes and false when the node already has the wanted one.
    // With bUseState off the call flips the form whatever bState says: the first case passes false
    // and still ends hand drawn.
    const SCase aCases[] = {
        {"toggle a generated node", false, false, false, true, true},
        {"a generated node to hand drawn", false, true, true, true, true},
        {"a generated node to generated", false, true, false, false, false},
        {"a hand-drawn node to hand drawn", true, true, true, false, true},
        {"toggle a hand-drawn node", true, false, false, true, false},
        {"a hand-drawn node to generated", true, true, false, true, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        CNode* pNode = m_cDocument.AddNode(m_pTrunk, Model().GetStartNode(), 5);
        if (sCase.bStartDrawn)
        {
            // Brings the node into its starting form. This happens before the records are cleared,
            // so its undo entry is not counted with that of the call under test.
            ASSERT_TRUE(Model().ConvertNodeToHandDrawn(pNode, true, true, false));
        }
        // Added after the preparing conversion, as a conversion back to generated form removes
        // control points. What is left at the end then depends on the tested call alone.
        Model().AddControlPoint(std::make_unique<CControlPoint>(pNode, CControlPoint::PART_OUT_HANDLE));
        SysApp().Clear();
        m_cNotices.Clear();
        // The steps above may have asked for a compute. Without clearing the flag, a conversion
        // that changes nothing would seem to have asked for one.
        Model().ClearNeedsCompute();

        EXPECT_EQ(Model().ConvertNodeToHandDrawn(pNode, sCase.bUseState, sCase.bState, false),
                  sCase.bExpected);

        EXPECT_EQ(pNode->IsHandDrawn(), sCase.bDrawnAfter);
        EXPECT_EQ(Model().IsComputeNeeded(), sCase.bExpected);
        const auto vUndo = SysApp().UndoCalls();
        ASSERT_EQ(vUndo.size(), sCase.bExpected ? 1u : 0u);
        if (sCase.bExpected)
        {
            EXPECT_EQ(vUndo[0].m_pObject, pNode);
            EXPECT_EQ(vUndo[0].m_strLabel, "Toggle hand drawn");
            EXPECT_FALSE(vUndo[0].m_bCreated);
        }
        // Back to generated form, its control points go.
        const bool bPointsGone = sCase.bStartDrawn && !sCase.bDrawnAfter;
        EXPECT_EQ(Model().GetControlPoints().empty(), bPointsGone);
        // Several cases leave their control point in place. It is removed here so that the next
        // case starts with an empty list.
        Model().KillControlPointsNow(nullptr, true);
    }
}

TEST_F(HandDrawnEditingTest, ConvertedNodeKeepsItsPlaceAndCurve)
{
    CNode* pNode = m_cDocument.AddNode(m_pTrunk, Model().GetStartNode(), 5);
    // Each value is set by hand and differs from the others, so that the checks show which one was
    // carried over into the drawn form.
    pNode->m_fAbsoluteStartPercent = 0.3f;
    pNode->m_fAngleStartPercent = 0.125f;
    pNode->m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);

    ASSERT_TRUE(Model().ConvertNodeToHandDrawn(pNode, false, false, false));

    EXPECT_EQ(pNode->m_uiSeedId, 5u);
    EXPECT_FLOAT_EQ(pNode->m_fAbsoluteStartPercent, 0.3f);
    EXPECT_FLOAT_EQ(pNode->m_fAngleStartPercent, 0.125f);
    ASSERT_NE(pNode->m_pHandDrawn, nullptr);
    EXPECT_EQ(pNode->m_pHandDrawn->m_vecStartPos, OrlVec3(1.0f, 2.0f, 3.0f));
    // The spine resampled to a hundred evenly spaced points from its base to its tip.
    const std::vector<OrlVec3>& vPoints = pNode->m_pHandDrawn->m_vHandDrawnPoints;
    ASSERT_EQ(vPoints.size(), 100u);
    EXPECT_FLOAT_EQ(vPoints.front().z, 0.0f);
    // A hundred points have 99 gaps over a length of 10, so point 50 is at 500 / 99, about 5.05.
    // It lies between the spine's own points at 5 and 6, which shows that the curve was
    // interpolated and not copied.
    EXPECT_NEAR(vPoints[50].z, 50.0f * 10.0f / 99.0f, 1e-4f);
    EXPECT_FLOAT_EQ(vPoints.back().z, 10.0f);
}

TEST_F(HandDrawnEditingTest, NodesThatCannotConvertStayAsTheyAre)
{
    struct SCase
    {
        const char* szWhat;
        bool bCanConvert;
        bool bPoints;
        size_t nUndoCalls;
    };
    // The two refusals come at different moments. A kind that cannot convert is turned down before
    // anything is saved; an empty curve is noticed after the node's state went to undo, so one
    // call is recorded although the node stays the same.
    const SCase aCases[] = {
        {"a kind that cannot convert", false, true, 0u},
        {"a node without a curve", true, false, 1u},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        CNode* pNode = m_cDocument.AddNode(m_pTrunk, Model().GetStartNode(), 5);
        // Set on the node and not on the template, because the node is a clone with switches of
        // its own.
        Kind(pNode)->m_bConvert = sCase.bCanConvert;
        if (!sCase.bPoints)
            Kind(pNode)->m_vConversionPoints.clear();
        SysApp().Clear();
        m_cNotices.Clear();

        EXPECT_FALSE(Model().ConvertNodeToHandDrawn(pNode, false, false, false));
        EXPECT_FALSE(pNode->IsHandDrawn());
        EXPECT_EQ(SysApp().UndoCalls().size(), sCase.nUndoCalls);
    }
    EXPECT_FALSE(Model().ConvertNodeToHandDrawn(nullptr, false, false, false));
}

TEST_F(HandDrawnEditingTest, ConvertingAGeneratorConvertsEveryNode)
{
    // A sibling below the same parent that holds the target flag. Converting the trunk makes the
    // trunk the target and must take the flag away here, so that the two do not both claim the
    // next stroke.
    CGenerator* pSibling = m_cDocument.Make(m_cDocument.m_pBranch, "Sibling", m_pTree);
    pSibling->m_bHandDrawn = true;
    pSibling->m_bHandDrawnTarget = true;
    CNode* pSecond = m_cDocument.AddNode(m_pTrunk, Model().GetStartNode(), 12);
    SysApp().Clear();
    m_cNotices.Clear();

    Model().ConvertGeneratorToHandDrawn(m_pTrunk);

    EXPECT_TRUE(m_pTrunk->m_bHandDrawn);
    EXPECT_TRUE(m_pTrunk->m_bHandDrawnTarget);
    EXPECT_FALSE(pSibling->m_bHandDrawnTarget);
    EXPECT_TRUE(m_pTrunkNode->IsHandDrawn());
    EXPECT_TRUE(pSecond->IsHandDrawn());
    EXPECT_EQ(m_pTrunkNode->m_uiSeedId, 11u);
    EXPECT_FALSE(m_pTrunk->GetProperty("Forces:Allow forces")->GetAsInt() != 0);
    ASSERT_FALSE(SysApp().UndoCalls().empty());
    // The generator is saved for undo ahead of its nodes.
    EXPECT_EQ(SysApp().UndoCalls().front().m_pObject, m_pTrunk);

    // Already hand drawn: nothing more happens.
    SysApp().Clear();
    m_cNotices.Clear();
    // Unlike the conversion of a node without a given state, this is no toggle: a second call
    // leaves a hand-drawn generator as it is.
    Model().ConvertGeneratorToHandDrawn(m_pTrunk);
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    // A generator without nodes is left alone.
    CGenerator* pEmpty = m_cDocument.Make(m_cDocument.m_pBranch, "Empty", m_pTrunk);
    Model().ConvertGeneratorToHandDrawn(pEmpty);
    EXPECT_FALSE(pEmpty->m_bHandDrawn);
}

// The first placement mode, remembering the counts that conversions force on it.
class CCountingMode : public CGenerationAlgorithm
{
public:
    using CGenerationAlgorithm::CGenerationAlgorithm;
    // Logs the count and does not pass it to the base class. The log is static because the factory
    // makes the object and the test holds no pointer to it; it must therefore be cleared before
    // use.
    void SetFrequency(unsigned int uiCount) override { s_vCounts.push_back(uiCount); }
    static std::vector<unsigned int> s_vCounts;
};
std::vector<unsigned int> CCountingMode::s_vCounts;

// A factory that makes no algorithm. The test registers it for mode 0 as soon as its own generator
// exists, so that generators made later do not get the counting mode.
std::unique_ptr<CGenerationAlgorithm> NeutralMode(CGenerator*)
{
    return nullptr;
}

TEST_F(HandDrawnEditingTest, ConvertingAGeneratorKeepsItsNodeCountInTheFirstMode)
{
    // The order matters: the counting factory has to be registered while "Branches" is made, and
    // is replaced right after. The registry is reached through a static call and would otherwise
    // carry the counting mode over into other tests.
    CGenerationAlgorithm::RegisterMode(0,
                                       [](CGenerator* pGenerator) -> std::unique_ptr<CGenerationAlgorithm>
                                       { return std::make_unique<CCountingMode>(pGenerator); });
    CGenerator* pBranches = m_cDocument.Make(m_cDocument.m_pBranch, "Branches", m_pTrunk);
    CGenerationAlgorithm::RegisterMode(0, &NeutralMode);
    for (unsigned int uiSeed = 0; uiSeed < 3; ++uiSeed)
        m_cDocument.AddNode(pBranches, m_pTrunkNode, uiSeed);
    // Moves the generator away from mode 0 first, so that the conversion has to switch back to it.
    // PullData makes the new value take effect, as the check of the index confirms.
    pBranches->GetProperty("Generation:Mode")->SetAsInt(8);
    pBranches->GetProperty("Generation:Mode")->PullData();
    ASSERT_EQ(pBranches->GetCurrentGenerationAlgorithmIndex(), 8);
    // Counts logged while the generator was being set up are dropped, leaving the single 3 that
    // the conversion passes on for the three nodes.
    CCountingMode::s_vCounts.clear();

    Model().ConvertGeneratorToHandDrawn(pBranches);

    EXPECT_TRUE(pBranches->m_bHandDrawn);
    EXPECT_EQ(CCountingMode::s_vCounts, std::vector<unsigned int>{3u});
    // The algorithm in use changes to 0 while the property still reads 8. Code that needs the mode
    // in effect has to ask for the index, not for the property.
    EXPECT_EQ(pBranches->GetCurrentGenerationAlgorithmIndex(), 0);
    EXPECT_EQ(pBranches->GetProperty("Generation:Mode")->GetAsInt(), 8);
}

TEST_F(HandDrawnEditingTest, SelectedNodesAndGeneratorsConvert)
{
    CGenerator* pOther = m_cDocument.Make(m_cDocument.m_pBranch, "Other", m_pTree);
    CNode* pOtherNode = m_cDocument.AddNode(pOther, Model().GetStartNode(), 3);
    SysApp().SetEditMode(1);
    m_pTrunkNode->Select(true);

    Model().ConvertSelectedNodesToHandDrawn();
    EXPECT_TRUE(m_pTrunkNode->IsHandDrawn());
    EXPECT_FALSE(pOtherNode->IsHandDrawn());
    // Selected nodes are toggled, so a second call on the same selection brings the node back to
    // its generated form.
    Model().ConvertSelectedNodesToHandDrawn();
    EXPECT_FALSE(m_pTrunkNode->IsHandDrawn());
    // Deselected before the generators' turn, so that the second half depends on the selected
    // generator alone and the trunk must stay unconverted.
    m_pTrunkNode->Select(false);

    SysApp().SetEditMode(0);
    pOther->Select(true);
    Model().ConvertSelectedGeneratorsToHandDrawn();
    EXPECT_TRUE(pOther->m_bHandDrawn);
    EXPECT_TRUE(pOtherNode->IsHandDrawn());
    EXPECT_FALSE(m_pTrunk->m_bHandDrawn);
}

// --- Targets and sources ---------------------------------------------------------------------------------

TEST_F(HandDrawnEditingTest, TargetsAndSourcesFollowTheSelection)
{
    CGenerator* pFirst = m_cDocument.Make(m_cDocument.m_pBranch, "First", m_pTrunk);
    CGenerator* pSecond = m_cDocument.Make(m_cDocument.m_pBranch, "Second", m_pTrunk);
    CGenerator* pPlain = m_cDocument.Make(m_cDocument.m_pBranch, "Plain", m_pTrunk);
    pFirst->m_bHandDrawn = true;
    pSecond->m_bHandDrawn = true;
    pFirst->m_bHandDrawnTarget = true;
    SysApp().Clear();
    m_cNotices.Clear();

    // A generator that is not hand drawn cannot become the target, and the attempt must not cost
    // the present target its flag.
    Model().ForceTargetOnThisGenerator(pPlain);
    EXPECT_FALSE(pPlain->m_bHandDrawnTarget);
    EXPECT_TRUE(pFirst->m_bHandDrawnTarget);
    Model().ForceTargetOnThisGenerator(pSecond);
    EXPECT_FALSE(pFirst->m_bHandDrawnTarget);
    EXPECT_TRUE(pSecond->m_bHandDrawnTarget);
    // Covers both calls above, including the one that was refused.
    EXPECT_EQ(m_cNotices.GenerationEditorRedraws(), 2);

    EXPECT_FALSE(Model().AtLeastOneHandDrawnGeneratorSelected());
    // A selection alone is not enough: the answer turns true once a hand-drawn generator is part
    // of it.
    pPlain->Select(true);
    EXPECT_FALSE(Model().AtLeastOneHandDrawnGeneratorSelected());
    pFirst->Select(true);
    EXPECT_TRUE(Model().AtLeastOneHandDrawnGeneratorSelected());

    // The first becomes the target (the second loses it); the plain one is not hand drawn.
    Model().ToggleTargetsOnSelectedGenerators();
    EXPECT_TRUE(pFirst->m_bHandDrawnTarget);
    EXPECT_FALSE(pSecond->m_bHandDrawnTarget);
    EXPECT_FALSE(pPlain->m_bHandDrawnTarget);
    Model().ToggleTargetsOnSelectedGenerators();
    EXPECT_FALSE(pFirst->m_bHandDrawnTarget);

    // The flags are read first, so the test does not depend on their defaults. The source flag
    // flips even on the plain generator, which is not hand drawn, while the unselected second one
    // keeps its value.
    const bool bPlainSource = pPlain->m_bHandDrawnSource;
    const bool bSecondSource = pSecond->m_bHandDrawnSource;
    Model().ToggleHandDrawnSourceOnSelectedGenerators();
    EXPECT_EQ(pPlain->m_bHandDrawnSource, !bPlainSource);
    EXPECT_EQ(pSecond->m_bHandDrawnSource, bSecondSource);
}

// --- Click places ----------------------------------------------------------------------------------------

TEST_F(HandDrawnEditingTest, ClickPlaceTakerIsFoundAmongTheChildren)
{
    struct SCase
    {
        const char* szWhat;
        int nFirst;
        int nSecond;
        int nFirstAfter;
        int nSecondAfter;
    };
    // -3 ready, -2 none, -1 any.
    const SCase aCases[] = {
        {"a later child takes the id already", -3, 4, -3, 4},
        {"a child takes any id", -1, -3, -1, -3},
        {"the first ready child takes it", 2, -3, 2, 4},
        {"of two ready children the first", -3, -3, 4, -3},
    };
    // The cases fix an order of preference. In the first, the ready child comes first but stays at
    // -3, because a later one already takes id 4: the children are searched for a taker before a
    // ready one is claimed. In the third, a child holding id 2 is passed over and the ready one
    // after it changes from -3 to 4.
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szWhat);
        CEditDocument cDocument;
        CGenerator* pTrunk =
            cDocument.Make(cDocument.m_pBranch, "Trunk", cDocument.GetModel().GetTreeGenerator());
        CGenerator* pFirst = cDocument.Make(cDocument.m_pLeaf, "First", pTrunk);
        CGenerator* pSecond = cDocument.Make(cDocument.m_pLeaf, "Second", pTrunk);
        // HandleClickPlace sets the id that GetClickPlaceID reads back, so it serves to put each
        // child into its starting state.
        pFirst->HandleClickPlace(sCase.nFirst);
        pSecond->HandleClickPlace(sCase.nSecond);
        const size_t nGenerators = cDocument.GetModel().GetGenerators().size();

        cDocument.GetModel().EnsureTakerForClickPlaceID(pTrunk, 4);

        EXPECT_EQ(pFirst->GetClickPlaceID(), sCase.nFirstAfter);
        EXPECT_EQ(pSecond->GetClickPlaceID(), sCase.nSecondAfter);
        // A child could take the id in every case, so no template may be brought in.
        EXPECT_EQ(cDocument.GetModel().GetGenerators().size(), nGenerators);
    }
}

TEST_F(HandDrawnEditingTest, WithoutAReadyChildTheClickPlaceTemplateTakesTheId)
{
    // No document, or no template: nothing happens.
    CTreeModel cLoose;
    const size_t nLoose = cLoose.GetGenerators().size();
    cLoose.EnsureTakerForClickPlaceID(cLoose.GetTreeGenerator(), 3);
    EXPECT_EQ(cLoose.GetGenerators().size(), nLoose);
    const size_t nGenerators = Model().GetGenerators().size();
    // This model has a document but no template file. The attempt leaves the generators alone and
    // reports the file that was not found.
    Model().EnsureTakerForClickPlaceID(m_pTrunk, 3);
    EXPECT_EQ(Model().GetGenerators().size(), nGenerators);
    EXPECT_TRUE(SysApp().Contains("click_place.dvt] cannot be found"));

    WriteTemplate("click_place.dvt", {{"Leaf", 5}, {"Branch", 6}});
    SysApp().Clear();
    m_cNotices.Clear();
    // Set again after Clear, since this time the template has to be found.
    SysApp().SetExePath(m_cDir.Path() + "/bin");
    Model().EnsureTakerForClickPlaceID(m_pTrunk, 3);

    ASSERT_EQ(Model().GetGenerators().size(), nGenerators + 2);
    CGenerator* pTaker = Model().GetGenerators()[nGenerators];
    CGenerator* pBelow = Model().GetGenerators()[nGenerators + 1];
    EXPECT_EQ(pTaker->GetClickPlaceID(), 3);
    // The trunk is at level 1, so the taker goes from the template's 5 to 2.
    EXPECT_EQ(pTaker->GetLevel(), 2);
    // What hangs below the taker follows it down, whatever level the template gave it.
    EXPECT_EQ(pBelow->GetLevel(), 3);
    EXPECT_EQ(Model().GetParentOf(pTaker), m_pTrunk);
    EXPECT_EQ(Model().GetParentOf(pBelow), pTaker);
    EXPECT_TRUE(pTaker->m_bEverBeenLinked);
    // Two generators come in, but the sandbox is arranged once for the whole template.
    EXPECT_EQ(SysApp().OrganizeSandboxCalls(), 1);
}

TEST_F(HandDrawnEditingTest, ClickPlaceIsFilledByTheNextCompute)
{
    CTreeModel& cModel = Model();
    cModel.SetUseQuantumComputing(false);
    // A trunk placed by a row generator, so that the compute keeps it.
    CGenerator* pRow = m_cDocument.m_cTree.AddRowGenerator(m_cDocument.m_pBranch, m_pTree, 1);
    CGenerator* pTwigs = m_cDocument.Make(m_cDocument.m_pLeaf, "Twigs", pRow);
    pTwigs->HandleClickPlace(-3);
    // The first compute creates the row's node. It also shows that a generator which is merely
    // ready, with no click place to fill, makes no nodes.
    cModel.NeedsCompute();
    cModel.Compute();
    ASSERT_EQ(pRow->GetNumGeneratedNodes(), 1u);
    EXPECT_EQ(pTwigs->GetNumGeneratedNodes(), 0u);
    CNode* pParent = pRow->GetNodes().front();

    // The id links the two sides: "Twigs" is changed from ready to taking id 7, then the parent
    // node gets a click place with the same id, and the next compute places a node there.
    cModel.EnsureTakerForClickPlaceID(pRow, 7);
    ASSERT_EQ(pTwigs->GetClickPlaceID(), 7);
    pParent->AddClickPlace(0.5f, 0.25f, 7);
    cModel.Compute();

    ASSERT_EQ(pTwigs->GetNumGeneratedNodes(), 1u);
    CNode* pPlaced = pTwigs->GetNodes().front();
    // pParent was taken before the second compute, so this holds only if that compute kept the
    // row's node and did not replace it.
    EXPECT_EQ(pPlaced->GetNodeParent(), pParent);
    EXPECT_FLOAT_EQ(pPlaced->m_fAbsoluteStartPercent, 0.5f);
    EXPECT_FLOAT_EQ(pPlaced->m_fAngleStartPercent, 0.25f);
}

} // namespace
