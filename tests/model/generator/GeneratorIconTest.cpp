/*
 * Checks how a CGenerator keeps the state of its tree icon and passes selection, hiding and
 * read-outs on to its nodes. Each test gets a fresh fixture, adds generators through Add and
 * sometimes nodes through AddNodes, calls the generator, then reads back positions, flags and
 * selections. Messages, undo calls and the edit mode go through SysApp(), which is shared between
 * the tests, so it is cleared around each one. The collapse tests build a small hierarchy on top
 * of the same fixture. Positions and fades take a progress value fT, where 0 is the start of a
 * move and 1 its end, so no test depends on real time.
 */
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

// A kind with its own icon colours, selection string and batch-count message; it counts the icon
// texture binds it is asked for.
class CIconNode : public dvtest::CTestNode
{
public:
    // The defaults describe a plain kind that leaves its colours and selection string to CNode. A
    // test overrides just the fields it cares about.
    struct SConfig
    {
        std::string m_strType = "Icon Test";
        bool m_bOwnColors = false;
        bool m_bBatched = false;
        std::string m_strBatchMessage;
        std::string m_strSelection;
    };

    explicit CIconNode(const SConfig& sConfig) : m_s(sConfig) {}

    std::string GetType() const override { return m_s.m_strType; }
    // The clone gets the same configuration but starts with m_nBinds at 0, so binds are counted
    // per object and not per kind.
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CIconNode>(m_s); }
    bool IsBatched() override { return m_s.m_bBatched; }
    std::string GetBatchCountMessage() override { return m_s.m_strBatchMessage; }
    std::string GetSelectionString(const PropertyList& vProperties) override
    {
        // An empty m_strSelection means "use the base class", so this kind cannot be configured to
        // return an empty selection string itself.
        return m_s.m_strSelection.empty() ? CNode::GetSelectionString(vProperties) : m_s.m_strSelection;
    }
    OrlVec4 GetDefaultForegroundIconColor(const PropertyList& vProperties) override
    {
        return m_s.m_bOwnColors ? OrlVec4(0.1f, 0.2f, 0.3f, 1.0f)
                                : CNode::GetDefaultForegroundIconColor(vProperties);
    }
    OrlVec4 GetDefaultBackgroundIconColor(const PropertyList& vProperties) override
    {
        return m_s.m_bOwnColors ? OrlVec4(0.4f, 0.5f, 0.6f, 0.5f)
                                : CNode::GetDefaultBackgroundIconColor(vProperties);
    }
    void BindGeneratorIconTexture(const PropertyList& /*vProperties*/) override { ++m_nBinds; }

    SConfig m_s;
    int m_nBinds = 0;
};

// A model whose generators hang below the tree generator; their nodes hang below the start node, which
// owns them.
class GeneratorIconTest : public ::testing::Test
{
protected:
    void SetUp() override { SysApp().Clear(); }
    // Tests that select nodes switch the edit mode to 1. It is put back to 0 here so that the next
    // test does not inherit it. GoogleTest runs this before the fixture's members are destroyed.
    void TearDown() override
    {
        SysApp().SetEditMode(0);
        SysApp().Clear();
    }

    // Adds a named generator with a template of its own. A null parent means directly below the
    // tree generator. Each call appends exactly one template, so the n-th generator added in a
    // test, counting from 0, uses m_vTemplates[n].
    CGenerator* Add(const std::string& strName, CGenerator* pParent = nullptr,
                    const CIconNode::SConfig& sConfig = CIconNode::SConfig())
    {
        m_vTemplates.push_back(m_cTree.KeepTemplate(std::make_unique<CIconNode>(sConfig)));
        return m_cTree.AddGenerator(m_vTemplates.back(),
                                    dvtest::SGeneratorOptions().Named(strName).Below(
                                        pParent != nullptr ? pParent : m_cModel.GetTreeGenerator()));
    }

    // The nodes have the default configuration whatever kind the generator's template is. They
    // come back in creation order, so a test can name a node by its index. The pointers do not own
    // the nodes.
    std::vector<CNode*> AddNodes(CGenerator* pGenerator, int nCount)
    {
        std::vector<CNode*> vNodes;
        for (int i = 0; i < nCount; ++i)
        {
            vNodes.push_back(m_cTree.AddNode(std::make_unique<CIconNode>(CIconNode::SConfig()), pGenerator,
                                             m_cModel.GetStartNode()));
        }
        return vNodes;
    }

    // Turns the selection into one flag per node, in the order of vNodes, so that a test can
    // compare the whole pattern at once and also notice nodes that should not be selected.
    static std::vector<bool> Selection(const std::vector<CNode*>& vNodes)
    {
        std::vector<bool> vSelected;
        for (const CNode* pNode : vNodes)
        {
            vSelected.push_back(pNode->IsSelected());
        }
        return vSelected;
    }

    // The builder keeps the templates, which outlive the model that destroys the generators pointing at them.
    dvtest::CTestTreeBuilder m_cTree;
    // This reference is initialised from m_cTree, so it has to stay declared after it: members are
    // initialised in declaration order.
    CTreeModel& m_cModel = m_cTree.Model();
    // The templates in the order they were made.
    std::vector<CIconNode*> m_vTemplates;
};

TEST_F(GeneratorIconTest, IconPositionMovesFromWhereTheIconIsTowardsTheTarget)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bImmediately;
        float m_fT;
        OrlVec2 m_vecExpected;
    };
    // The icon sits at (2, 4) when the move to (10, -4) is set.
    const SCase aCases[] = {
        {"animated, start", false, 0.0f, OrlVec2(2.0f, 4.0f)},
        {"animated, half way", false, 0.5f, OrlVec2(6.0f, 0.0f)},
        {"animated, end", false, 1.0f, OrlVec2(10.0f, -4.0f)},
        {"immediate, start", true, 0.0f, OrlVec2(10.0f, -4.0f)},
        {"immediate, end", true, 1.0f, OrlVec2(10.0f, -4.0f)},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // Each case gets a new generator, so no position is carried over from the case before.
        // Half way, the expected x is 2 + (10 - 2) * 0.5 = 6 and y is 4 + (-4 - 4) * 0.5 = 0. An
        // immediate move is already at the target when fT is 0.
        CGenerator* pGenerator = Add(sCase.m_szName);
        pGenerator->SetGenIconPosition(OrlVec2(2.0f, 4.0f), true);
        pGenerator->SetGenIconPosition(OrlVec2(10.0f, -4.0f), sCase.m_bImmediately);
        const OrlVec2 vecPosition = pGenerator->GetGenIconPosition(sCase.m_fT);
        EXPECT_FLOAT_EQ(vecPosition.x, sCase.m_vecExpected.x);
        EXPECT_FLOAT_EQ(vecPosition.y, sCase.m_vecExpected.y);
    }
}

TEST_F(GeneratorIconTest, AMoveSetMidwayStartsFromTheSampledPosition)
{
    CGenerator* pGenerator = Add("Branches");
    pGenerator->SetGenIconPosition(OrlVec2(0.0f, 0.0f), true);
    pGenerator->SetGenIconPosition(OrlVec2(10.0f, 0.0f), false);
    // The result is dropped on purpose: sampling is what tells the generator where the icon is
    // now. Half way from (0, 0) to (10, 0) is (5, 0), and the next move has to start there, not at
    // (10, 0), or the icon would jump.
    pGenerator->GetGenIconPosition(0.5f);
    pGenerator->SetGenIconPosition(OrlVec2(10.0f, 10.0f), false);
    const OrlVec2 vecStart = pGenerator->GetGenIconPosition(0.0f);
    EXPECT_FLOAT_EQ(vecStart.x, 5.0f);
    EXPECT_FLOAT_EQ(vecStart.y, 0.0f);
}

TEST_F(GeneratorIconTest, FadeValuesStepAndEndByThemselves)
{
    struct SCase
    {
        int m_nPolicy;
        float m_fT;
        float m_fExpected;
        int m_nPolicyAfter;
    };
    // Policy 0 shows the icon fully and 2 hides it, whatever fT is. Policy 1 fades in and 3 fades
    // out, and their values at 0.5 add up to 1, with 0.3535534 being 0.5 to the power 1.5. Once fT
    // reaches 1 or more, reading the value also ends the fade: 1 becomes 0 and 3 becomes 2.
    const SCase aCases[] = {
        {0, 0.3f, 1.0f, 0}, {2, 0.3f, 0.0f, 2}, {1, 0.0f, 0.0f, 1}, {1, 0.5f, 0.6464466f, 1},
        {1, 1.0f, 1.0f, 0}, {1, 1.5f, 1.0f, 0}, {3, 0.0f, 1.0f, 3}, {3, 0.5f, 0.3535534f, 3},
        {3, 1.0f, 0.0f, 2}, {3, 2.0f, 0.0f, 2},
    };
    CGenerator* pGenerator = Add("Leaves");
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(::testing::Message() << "policy " << sCase.m_nPolicy << " at " << sCase.m_fT);
        // All cases share one generator, and GetFadeValue may change the policy, so it is set anew
        // before each read.
        pGenerator->m_eFadePolicy = sCase.m_nPolicy;
        EXPECT_NEAR(pGenerator->GetFadeValue(sCase.m_fT), sCase.m_fExpected, 1e-6f);
        EXPECT_EQ(pGenerator->m_eFadePolicy, sCase.m_nPolicyAfter);
    }
    EXPECT_TRUE(SysApp().Messages().empty());
}

TEST_F(GeneratorIconTest, AnUnknownFadePolicyIsReportedAndShowsTheIcon)
{
    CGenerator* pGenerator = Add("Fronds");
    pGenerator->m_eFadePolicy = 9;
    EXPECT_FLOAT_EQ(pGenerator->GetFadeValue(0.5f), 1.0f);
    EXPECT_TRUE(SysApp().Contains("<error>INTERNAL ERROR:  Invalid fade policy for Fronds."));
    // The bad value is reported but not repaired, and the icon counts as fully visible.
    EXPECT_EQ(pGenerator->m_eFadePolicy, 9);
}

// Trunk -> Branches -> Twigs, and Trunk -> Roots.
class GeneratorCollapseTest : public GeneratorIconTest
{
protected:
    // GoogleTest calls just the most derived SetUp, so the base version has to be called by hand.
    // The trunk is left in the middle of a move from (0, 0) to (4, 8), which makes its position
    // depend on the fT given to ToggleCollapsed. The other icons stand still.
    void SetUp() override
    {
        GeneratorIconTest::SetUp();
        m_pTrunk = Add("Trunk");
        m_pBranches = Add("Branches", m_pTrunk);
        m_pTwigs = Add("Twigs", m_pBranches);
        m_pRoots = Add("Roots", m_pTrunk);
        m_pTrunk->SetGenIconPosition(OrlVec2(0.0f, 0.0f), true);
        m_pTrunk->SetGenIconPosition(OrlVec2(4.0f, 8.0f), false);
        m_pBranches->SetGenIconPosition(OrlVec2(10.0f, 0.0f), true);
        m_pTwigs->SetGenIconPosition(OrlVec2(20.0f, 0.0f), true);
        m_pRoots->SetGenIconPosition(OrlVec2(-10.0f, 0.0f), true);
    }

    // m_bCollapsed belongs to the generator that was toggled, m_bHiddenByCollapse to those below
    // it. A generator can have both when it was collapsed itself and then an ancestor was
    // collapsed too.
    struct SIconState
    {
        bool m_bCollapsed;
        bool m_bHiddenByCollapse;
        int m_nFadePolicy;
    };
    static void ExpectState(CGenerator* pGenerator, const SIconState& sState)
    {
        SCOPED_TRACE(pGenerator->GetName());
        EXPECT_EQ(pGenerator->m_bCollapsed, sState.m_bCollapsed);
        EXPECT_EQ(pGenerator->m_bHiddenByCollapse, sState.m_bHiddenByCollapse);
        EXPECT_EQ(pGenerator->m_eFadePolicy, sState.m_nFadePolicy);
    }

    CGenerator* m_pTrunk = nullptr;
    CGenerator* m_pBranches = nullptr;
    CGenerator* m_pTwigs = nullptr;
    CGenerator* m_pRoots = nullptr;
};

TEST_F(GeneratorCollapseTest, ToggleWithoutChildrenChangesNothing)
{
    m_pTwigs->ToggleCollapsed(0.5f);
    ExpectState(m_pTwigs, {false, false, 0});
    EXPECT_FLOAT_EQ(m_pTwigs->GetGenIconPosition(1.0f).x, 20.0f);
}

TEST_F(GeneratorCollapseTest, CollapsingFadesTheSubtreeOutTowardsTheIcon)
{
    m_pTrunk->ToggleCollapsed(0.5f);
    ExpectState(m_pTrunk, {true, false, 0});
    // The collapse reaches Twigs two levels down as well as the direct children. Their own
    // m_bCollapsed stays false, since they are hidden and not collapsed themselves.
    for (CGenerator* pGenerator : {m_pBranches, m_pTwigs, m_pRoots})
    {
        ExpectState(pGenerator, {false, true, 3});
        SCOPED_TRACE(pGenerator->GetName());
        // The trunk's icon was half way to (4, 8).
        const OrlVec2 vecEnd = pGenerator->GetGenIconPosition(1.0f);
        EXPECT_FLOAT_EQ(vecEnd.x, 2.0f);
        EXPECT_FLOAT_EQ(vecEnd.y, 4.0f);
    }
    // The move out starts at the child's own position. Sampling at 1 in the loop did not shift
    // that start; a later read at 0 still gives 10.
    EXPECT_FLOAT_EQ(m_pBranches->GetGenIconPosition(0.0f).x, 10.0f);
}

TEST_F(GeneratorCollapseTest, ExpandingShowsAChildButKeepsItsOwnCollapsedSubtreeHidden)
{
    m_pBranches->ToggleCollapsed(1.0f);
    ExpectState(m_pTwigs, {false, true, 3});
    // Reading the fade at 1 completes it, so Twigs goes from policy 3 to 2. If a later collapse
    // wrongly started the fade again, the policy would return to 3 and the next check would show
    // it.
    m_pTwigs->GetFadeValue(1.0f);
    ExpectState(m_pTwigs, {false, true, 2});

    m_pTrunk->ToggleCollapsed(0.0f);
    // Already hidden by the collapse below: no new fade.
    ExpectState(m_pTwigs, {false, true, 2});
    ExpectState(m_pBranches, {true, true, 3});

    // Expanding the trunk fades its direct children in with policy 1. Branches is still collapsed,
    // so the walk must not reveal Twigs beneath it; otherwise a subtree the user had folded would
    // open again.
    m_pTrunk->ToggleCollapsed(0.0f);
    ExpectState(m_pTrunk, {false, false, 0});
    ExpectState(m_pBranches, {true, false, 1});
    ExpectState(m_pRoots, {false, false, 1});
    ExpectState(m_pTwigs, {false, true, 2});
    // An expanded icon jumps to the parent's icon.
    EXPECT_FLOAT_EQ(m_pRoots->GetGenIconPosition(0.0f).x, 0.0f);
}

TEST_F(GeneratorCollapseTest, CleanUpMovesEveryDescendantOfACollapsedGeneratorToItsIcon)
{
    // The flag is set directly, without ToggleCollapsed, so Twigs still has its old position at x
    // = 20. That shows that it is the clean-up, started two levels higher at the trunk, which
    // moves it to (30, 6).
    m_pBranches->m_bCollapsed = true;
    m_pBranches->SetGenIconPosition(OrlVec2(30.0f, 6.0f), true);
    m_pTrunk->CleanUpCollapsedIconPositions(1.0f);
    const OrlVec2 vecTwigs = m_pTwigs->GetGenIconPosition(1.0f);
    EXPECT_FLOAT_EQ(vecTwigs.x, 30.0f);
    EXPECT_FLOAT_EQ(vecTwigs.y, 6.0f);
    // Not below a collapsed generator: left where it was.
    EXPECT_FLOAT_EQ(m_pRoots->GetGenIconPosition(1.0f).x, -10.0f);
}

TEST_F(GeneratorCollapseTest, ACycleInTheLinksEnds)
{
    // A damaged graph: Twigs links back to Trunk.
    auto* pBack = new CLink(&m_cModel);
    pBack->SetSourceGenerator(m_pTwigs);
    pBack->SetTargetGenerator(m_pTrunk);
    m_cModel.m_vLinks.push_back(pBack);

    // The links now run Trunk, Branches, Twigs and back to Trunk. Collapsing, cleaning up and
    // expanding all walk down the links and have to stop at a generator they have already met. A
    // walk that did not would never return, so this test would hang or crash instead of failing a
    // check.
    m_pTrunk->ToggleCollapsed(1.0f);
    ExpectState(m_pTwigs, {false, true, 3});
    m_pTrunk->CleanUpCollapsedIconPositions(1.0f);
    m_pTrunk->ToggleCollapsed(1.0f);
    ExpectState(m_pTwigs, {false, false, 1});
}

TEST_F(GeneratorIconTest, IconColoursComeFromTheKindUntilTheUserSetsThem)
{
    CIconNode::SConfig sOwn;
    sOwn.m_strType = "Coloured";
    sOwn.m_bOwnColors = true;
    CGenerator* pPlain = Add("Plain");
    CGenerator* pColoured = Add("Coloured", nullptr, sOwn);

    EXPECT_VEC4_NEAR(pPlain->GetForegroundIconColor(), OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_VEC4_NEAR(pPlain->GetBackgroundIconColor(), OrlVec4(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC4_NEAR(pColoured->GetForegroundIconColor(), OrlVec4(0.1f, 0.2f, 0.3f, 1.0f), 0.0f);
    EXPECT_VEC4_NEAR(pColoured->GetBackgroundIconColor(), OrlVec4(0.4f, 0.5f, 0.6f, 0.5f), 0.0f);

    // All components are zero, the same as the plain kind's background default. The getter must
    // still return this value, so whether a colour was set has to come from the flag and not from
    // the value.
    pColoured->SetForegroundIconColor(OrlVec4(0.0f, 0.0f, 0.0f, 0.0f));
    pColoured->SetBackgroundIconColor(OrlVec4(1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(pColoured->m_bSetForegroundIconColor);
    EXPECT_VEC4_NEAR(pColoured->GetForegroundIconColor(), OrlVec4(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC4_NEAR(pColoured->GetBackgroundIconColor(), OrlVec4(1.0f, 0.0f, 1.0f, 1.0f), 0.0f);

    // The generator has no nodes here, so the bind has to go to its template. Index 1 is the
    // template of the second Add call, the coloured one.
    pColoured->BindGeneratorIconTexture();
    EXPECT_EQ(m_vTemplates[1]->m_nBinds, 1);
}

TEST_F(GeneratorIconTest, NodeSelectionOperations)
{
    SysApp().SetEditMode(1);
    CGenerator* pGenerator = Add("Leaves");
    std::vector<CNode*> vNodes = AddNodes(pGenerator, 4);

    pGenerator->SelectGeneratedNodes(true);
    // Round brackets build four equal flags. The brace lists further down stand inside an extra
    // pair of brackets because the macro would otherwise split them at their commas.
    EXPECT_EQ(Selection(vNodes), std::vector<bool>(4, true));
    pGenerator->SelectGeneratedNodes(false);
    EXPECT_EQ(Selection(vNodes), std::vector<bool>(4, false));

    // Node 0 has no edits but is selected beforehand. It ends up deselected, which shows that the
    // call replaces the selection and does not add to it.
    vNodes[0]->Select(true);
    vNodes[2]->m_vEdits.emplace_back();
    pGenerator->SelectNodesWithEdits();
    EXPECT_EQ(Selection(vNodes), (std::vector<bool>{false, false, true, false}));

    pGenerator->SelectGeneratedNodes(false);
    vNodes[1]->Hide(true);
    vNodes[3]->Hide(true);
    pGenerator->SelectAndRevealHiddenNodes();
    EXPECT_EQ(Selection(vNodes), (std::vector<bool>{false, true, false, true}));
    EXPECT_FALSE(vNodes[1]->IsHiddenRaw());
    EXPECT_FALSE(vNodes[3]->IsHiddenRaw());
}

TEST_F(GeneratorIconTest, ANodeSelectionSurvivesASwitchThroughGeneratorEditing)
{
    SysApp().SetEditMode(1);
    CGenerator* pGenerator = Add("Leaves");
    std::vector<CNode*> vNodes = AddNodes(pGenerator, 5);
    vNodes[1]->Select(true);
    vNodes[4]->Select(true);

    // Remembers the selected nodes by index, here 1 and 4, and selects the generator in their
    // place. SwitchToNodeEditingMode later applies those indices and deselects the generator.
    pGenerator->SelectIfAnyGeneratedNodesAreSelected();
    EXPECT_TRUE(pGenerator->IsSelected());
    pGenerator->SelectGeneratedNodes(false);

    pGenerator->SwitchToNodeEditingMode();
    EXPECT_EQ(Selection(vNodes), (std::vector<bool>{false, true, false, false, true}));
    EXPECT_FALSE(pGenerator->IsSelected());

    // Nothing selected now: the generator is deselected and the cache is kept.
    pGenerator->SelectGeneratedNodes(false);
    // Selected first, so that the check after the next call can tell a real deselection from a
    // generator that was never selected.
    pGenerator->Select(true);
    pGenerator->SelectIfAnyGeneratedNodesAreSelected();
    EXPECT_FALSE(pGenerator->IsSelected());
    pGenerator->Select(true);
    pGenerator->SwitchToNodeEditingMode();
    EXPECT_EQ(Selection(vNodes), (std::vector<bool>{false, true, false, false, true}));
}

TEST_F(GeneratorIconTest, AStaleNodeCacheIndexWrapsAroundTheShorterList)
{
    SysApp().SetEditMode(1);
    CGenerator* pGenerator = Add("Leaves");
    std::vector<CNode*> vNodes = AddNodes(pGenerator, 5);
    vNodes[4]->Select(true);
    pGenerator->SelectIfAnyGeneratedNodesAreSelected();
    // Node 4 is deselected once its index is remembered, so that a selection seen later can come
    // just from the cache.
    vNodes[4]->Select(false);

    for (CNode* pGone : {vNodes[3], vNodes[4]})
    {
        // The node is taken out of the generator's list and the start node's children before it is
        // deleted, as both would otherwise keep a dangling pointer and the start node could delete
        // it again. vNodes still holds the two dead pointers, so the rest of the test uses vLeft.
        pGenerator->RemoveNode(pGone);
        m_cModel.GetStartNode()->RemoveChild(pGone, true);
        delete pGone;
    }
    const std::vector<CNode*> vLeft(vNodes.begin(), vNodes.begin() + 3);
    pGenerator->SwitchToNodeEditingMode();
    // Index 4 of three nodes: node 1.
    EXPECT_EQ(Selection(vLeft), (std::vector<bool>{false, true, false}));
}

TEST_F(GeneratorIconTest, SwitchingToNodeEditingNeedsASelectedGeneratorWithNodes)
{
    SysApp().SetEditMode(1);
    CGenerator* pEmpty = Add("Empty");
    pEmpty->Select(true);
    pEmpty->SwitchToNodeEditingMode();
    // With no nodes to switch to, the generator stays selected, so the user does not end up with
    // nothing selected.
    EXPECT_TRUE(pEmpty->IsSelected());

    CGenerator* pGenerator = Add("Leaves");
    std::vector<CNode*> vNodes = AddNodes(pGenerator, 2);
    vNodes[0]->Select(true);
    pGenerator->SelectIfAnyGeneratedNodesAreSelected();
    // The cache holds node 0 and the generator has nodes, so it is the missing generator selection
    // that must keep the cache from being applied.
    pGenerator->Select(false);
    vNodes[0]->Select(false);
    pGenerator->SwitchToNodeEditingMode();
    EXPECT_EQ(Selection(vNodes), (std::vector<bool>{false, false}));
}

TEST_F(GeneratorIconTest, HiddenStatesAreRestoredAsRemembered)
{
    CGenerator* pGenerator = Add("Branches");
    pGenerator->Hide(true);
    pGenerator->SaveHiddenStates();
    pGenerator->Hide(false);
    pGenerator->RestoreHiddenStates();
    EXPECT_TRUE(pGenerator->IsHiddenRaw());

    // The second round checks the other direction: a remembered visible state has to undo a later
    // hide, so restoring cannot simply mean hiding.
    pGenerator->Hide(false);
    pGenerator->SaveHiddenStates();
    pGenerator->Hide(true);
    pGenerator->RestoreHiddenStates();
    EXPECT_FALSE(pGenerator->IsHiddenRaw());
}

TEST_F(GeneratorIconTest, FocusHidesTheOtherNodesWithAnUndoRecordEach)
{
    CGenerator* pGenerator = Add("Leaves");
    std::vector<CNode*> vNodes = AddNodes(pGenerator, 3);
    // Drops whatever was recorded while the nodes were being added, so that the undo calls counted
    // below come from FocusOnNodes.
    SysApp().Clear();
    // The argument lists the nodes to keep visible. Node 1 is left alone and gets no undo record;
    // nodes 0 and 2 are hidden and recorded in list order.
    pGenerator->FocusOnNodes({vNodes[1]});

    EXPECT_TRUE(vNodes[0]->IsHiddenRaw());
    EXPECT_FALSE(vNodes[1]->IsHiddenRaw());
    EXPECT_TRUE(vNodes[2]->IsHiddenRaw());
    const std::vector<dvtest::TestSysApp::SUndoCall> vCalls = SysApp().UndoCalls();
    ASSERT_EQ(vCalls.size(), 2u);
    EXPECT_EQ(vCalls[0].m_pObject, vNodes[0]);
    EXPECT_EQ(vCalls[1].m_pObject, vNodes[2]);
    for (const auto& sCall : vCalls)
    {
        EXPECT_EQ(sCall.m_strLabel, "compute focus");
        EXPECT_FALSE(sCall.m_bCreated);
    }
}

TEST_F(GeneratorIconTest, NodeCountTextGroupsThousands)
{
    struct SCase
    {
        unsigned int m_uiCount;
        const char* m_szText;
    };
    // Groups after the first must keep their leading zeros: 1005 is "1,005", not "1,5". The last
    // case is the largest value of a 32-bit unsigned int, so the grouping must not pass through a
    // signed type of the same size.
    const SCase aCases[] = {
        {0u, "0"},
        {7u, "7"},
        {999u, "999"},
        {1000u, "1,000"},
        {1005u, "1,005"},
        {1234567u, "1,234,567"},
        {1000000u, "1,000,000"},
        {1000000000u, "1,000,000,000"},
        {4294967295u, "4,294,967,295"},
    };
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(CGenerator::FrequencyText(sCase.m_uiCount), sCase.m_szText) << sCase.m_uiCount;
    }
}

TEST_F(GeneratorIconTest, ReadOuts)
{
    CIconNode::SConfig sBatched;
    sBatched.m_strType = "Batched";
    sBatched.m_bBatched = true;
    sBatched.m_strBatchMessage = "12 leaves";
    CGenerator* pBatched = Add("Batched", nullptr, sBatched);
    // A batched kind without its batch node has no message.
    EXPECT_EQ(pBatched->GetFrequencyMessage(), "");
    // This template has the type "Batched", the same string as the Type attribute in the XML
    // below. The reader has to stand on the Extra element before Load is called, which is why each
    // step towards it is an ASSERT.
    m_cModel.AddNodeTemplate(std::make_unique<CIconNode>(sBatched));
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString("<Dravolith><Extra><Batched Type=\"Batched\"/></Extra></Dravolith>"));
    ASSERT_TRUE(cXml.MoveToRootNode());
    ASSERT_TRUE(cXml.MoveToChildNode("Extra"));
    pBatched->Load(&cXml);
    ASSERT_NE(pBatched->GetBatchNode(), nullptr);
    EXPECT_EQ(pBatched->GetFrequencyMessage(), "12 leaves");

    CIconNode::SConfig sNamed;
    sNamed.m_strType = "Named";
    sNamed.m_strSelection = "Named kind 3";
    CGenerator* pNamed = Add("Named", nullptr, sNamed);
    EXPECT_EQ(pNamed->GetSelectionString(), "Named kind 3");

    CGenerator* pLeaves = Add("Leaves");
    // No selection string was configured, so the call falls through to CNode, which answers with
    // the type name.
    EXPECT_EQ(pLeaves->GetSelectionString(), "Icon Test");
    std::vector<CNode*> vNodes = AddNodes(pLeaves, 3);
    EXPECT_EQ(pLeaves->GetFrequencyMessage(), "3");

    // One of the three nodes is hidden and the visible nodes are updated before the report, which
    // then gives 3 nodes with 2 visible.
    vNodes[0]->Hide(true);
    pLeaves->UpdateVisibleNodes();
    SysApp().Clear();
    pLeaves->PrintReport();
    EXPECT_EQ(SysApp().Messages(), std::vector<std::string>{"\tLeaves,\t3 nodes (2 visible)\n"});

    SysApp().Clear();
    pLeaves->Debug("%s %d", "quiet", 5);
    EXPECT_TRUE(SysApp().Messages().empty());
}
} // namespace
