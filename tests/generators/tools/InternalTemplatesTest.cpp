// The internal templates the program ships (data/internal_templates): a stroke on each kind of node, and a
// click place that no generator takes, make the generators those templates hold.
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

// Kind, hand-drawn flag and level of each generator in model order.
struct SMade
{
    std::string m_strKind;
    bool m_bHandDrawn;
    int m_nLevel;

    bool operator==(const SMade& o) const
    {
        return m_strKind == o.m_strKind && m_bHandDrawn == o.m_bHandDrawn && m_nLevel == o.m_nLevel;
    }
};

void PrintTo(const SMade& s, std::ostream* pOut)
{
    *pOut << s.m_strKind << (s.m_bHandDrawn ? " drawn" : "") << " at " << s.m_nLevel;
}

class InternalTemplates : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        SysApp().Clear();
        // The program looks one folder up from its own: any folder beside the templates' serves.
        SysApp().SetExePath(std::string(DV_DATA_SOURCE_DIR) + "/samples");
    }
    void TearDown() override
    {
        Model().StopHandDrawing();
        SysApp().Clear();
    }

    CTreeModel& Model() { return m_cDocument.GetModel(); }

    // The generators added since uiFirst.
    std::vector<SMade> MadeSince(std::size_t uiFirst)
    {
        std::vector<SMade> vMade;
        for (std::size_t i = uiFirst; i < Model().GetGenerators().size(); ++i)
        {
            const CGenerator* pGenerator = Model().GetGenerators()[i];
            vMade.push_back(
                {pGenerator->GetTemplateNode()->GetType(), pGenerator->m_bHandDrawn, pGenerator->GetLevel()});
        }
        return vMade;
    }

    // A generator of the kind below the tree, with one node on the start node.
    CNode* NodeOfKind(const char* szKind)
    {
        CGenerator* pGenerator = m_cTree.AddGenerator(
            Model().GetNodeTemplate(szKind),
            dvtest::SGeneratorOptions().Named(szKind).Below(Model().GetTreeGenerator()).Level(1));
        return m_cTree.AddNode(pGenerator->GetTemplateNode()->Clone(), pGenerator, Model().GetStartNode(),
                               dvtest::SNodeOptions().Seed(3));
    }

    CTreeDocument m_cDocument;
    dvtest::CTestTreeBuilder m_cTree{Model()};
};

TEST_F(InternalTemplates, AStrokeOnEachKindOfNodeMakesItsTemplatesGenerators)
{
    struct SCase
    {
        const char* m_szWhat;
        // The kind of the stroke's node; none: the tree's start node.
        const char* m_szStrokeKind;
        std::vector<SMade> m_vMade;
    };
    const SCase aCases[] = {
        {"on the tree", nullptr, {{"Branch", true, 1}}},
        {"on a branch", "Branch", {{"Branch", true, 2}}},
        {"on a sub-division node", "SubDiv", {{"SubDiv", true, 2}}},
        // The target's branch grows from the target's point.
        {"on a mesh", "BranchMesh", {{"Target", true, 2}, {"Branch", true, 3}}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        CNode* pStroke =
            sCase.m_szStrokeKind != nullptr ? NodeOfKind(sCase.m_szStrokeKind) : Model().GetStartNode();
        const std::size_t uiBefore = Model().GetGenerators().size();

        ASSERT_TRUE(Model().StubNewHandDrawnNode(pStroke, 0.5f, 0.0f, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)))
            << testing::PrintToString(SysApp().Messages());

        EXPECT_EQ(MadeSince(uiBefore), sCase.m_vMade);
        CGenerator* pTaker = Model().GetGenerators()[uiBefore];
        EXPECT_EQ(Model().GetParentOf(pTaker), pStroke->GetGenerator());
        EXPECT_TRUE(pTaker->m_bHandDrawnTarget);
        ASSERT_NE(Model().m_pHandDrawnNode, nullptr);
        EXPECT_EQ(Model().m_pHandDrawnNode->GetGenerator(), pTaker);
        // Every generator of the template below the taker gets its end piece at the new node.
        for (std::size_t i = uiBefore + 1; i < Model().GetGenerators().size(); ++i)
        {
            const CGenerator* pBelow = Model().GetGenerators()[i];
            ASSERT_EQ(pBelow->GetNumGeneratedNodes(), 1u);
            EXPECT_EQ(pBelow->GetNodes().front()->GetNodeParent(), Model().m_pHandDrawnNode);
        }
        Model().StopHandDrawing();
    }
}

TEST_F(InternalTemplates, AClickPlaceNoGeneratorTakesGetsABranchGeneratorThatPlacesOnlyTheClicks)
{
    CGenerator* pTrunk = m_cTree.AddGenerator(
        Model().GetNodeTemplate("Branch"),
        dvtest::SGeneratorOptions().Named("Trunk").Below(Model().GetTreeGenerator()).Level(1));
    Model().RandomizeWithSeed(5);
    ASSERT_TRUE(m_cTree.Compute());
    ASSERT_EQ(pTrunk->GetNumGeneratedNodes(), 1u);
    const std::size_t uiBefore = Model().GetGenerators().size();

    Model().EnsureTakerForClickPlaceID(pTrunk, 3);

    ASSERT_EQ(MadeSince(uiBefore), (std::vector<SMade>{{"Branch", false, 2}}));
    CGenerator* pTaker = Model().GetGenerators()[uiBefore];
    EXPECT_EQ(Model().GetParentOf(pTaker), pTrunk);
    EXPECT_EQ(pTaker->GetClickPlaceID(), 3);
    ASSERT_TRUE(m_cTree.Compute());
    EXPECT_EQ(pTaker->GetNumGeneratedNodes(), 0u) << "it places no branch of its own";

    // Two clicks of its id and one of another on the trunk: two branches.
    CNode* pTrunkNode = pTrunk->GetNodes().front();
    pTrunkNode->AddClickPlace(0.3f, 0.0f, 3);
    pTrunkNode->AddClickPlace(0.6f, 0.5f, 3);
    pTrunkNode->AddClickPlace(0.8f, 0.2f, 4);
    pTaker->MarkNodesAsDirty();
    ASSERT_TRUE(m_cTree.Compute());
    EXPECT_EQ(pTaker->GetNumGeneratedNodes(), 2u);
}
} // namespace
