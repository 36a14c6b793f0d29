/*
 * Checks the model's growth, batch and sub-division passes with node kinds that count the calls
 * they receive. A typical test builds a tree, runs Compute once with growth off to place the
 * nodes, then changes the timeline, flags, visibility or thread count and runs a pass again. The
 * counters are never reset, so tests that run several cases note the counts beforehand and compare
 * the difference. Flags that a pass should change are first set to the opposite value.
 */
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/BatchedTreeFixture.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A node kind that counts its growth computes, keeps the growth position it grew to and, when batched,
// counts its batch computes.
class CGrowingNode : public dvtest::CTestNode
{
public:
    explicit CGrowingNode(bool bBatched = false) : m_bBatched(bBatched) {}
    // Passes on only the batched flag. A clone starts with zero counters and an m_fGrownTo of -1,
    // so its counts are its own and not those of the node it came from.
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CGrowingNode>(m_bBatched); }
    void ComputeForGrowth() override
    {
        ++m_nGrowths;
        // A node without a generator or model still counts the call but keeps its old m_fGrownTo.
        if (GetGenerator() != nullptr && GetGenerator()->GetModel() != nullptr)
        {
            m_fGrownTo = GetGenerator()->GetModel()->m_sTimelineData.m_fGrowthFrame;
        }
    }
    bool IsBatched() override { return m_bBatched; }
    void ComputeBatch() override { ++m_nBatchComputes; }
    void GrowthWizard(const PropertyList& /*vProperties*/, bool bFlag, int nValue) override
    {
        m_vWizardCalls.emplace_back(bFlag, nValue);
    }

    std::atomic<int> m_nGrowths{0};
    // Stays at -1 until the first growth compute, which tells an ungrown node from one grown to
    // position 0.
    float m_fGrownTo = -1.0f;
    int m_nBatchComputes = 0;
    // The flag and generator level of each growth-wizard call.
    std::vector<std::pair<bool, int>> m_vWizardCalls;

private:
    bool m_bBatched;
};

// The application services with a progress dialog that accepts a number of updates and then refuses.
class CProgressSysApp : public dvtest::TestSysApp
{
public:
    // Replaces the global application pointer for the lifetime of the object, and the destructor
    // puts the earlier one back. Nested instances must therefore be destroyed in reverse order of
    // creation.
    CProgressSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CProgressSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    // A copy would restore the global pointer a second time when destroyed, so copying is ruled
    // out.
    CProgressSysApp(const CProgressSysApp&) = delete;
    CProgressSysApp& operator=(const CProgressSysApp&) = delete;

    bool UpdateProgressDialog(int /*nValue*/, const std::string& strText) override
    {
        // Stored before the answer is worked out, so the text is seen even when the very first
        // update is refused.
        m_strLastText = strText;
        // Compares first and then counts down: with m_nAccepts at 1 the first call returns true
        // and the second false. At 0 the first call is already refused.
        return m_nAccepts-- > 0;
    }

    int m_nAccepts = INT_MAX;
    std::string m_strLastText;

private:
    OrlSysApp* m_pPrevious;
};

// Fixture with generator A at level 1 and, below it, B and the batched L at level 2. A and B have
// two nodes each, and each node of B hangs under the node of A with the same index. The tests
// drive m_cModel through its passes and read the counters of these nodes and of L's batch node.
class Growth : public ::testing::Test
{
protected:
    Growth()
        : m_sTree(m_cModel, std::make_unique<CGrowingNode>(), std::make_unique<CGrowingNode>(true)),
          m_pA(m_sTree.m_pA), m_pB(m_sTree.m_pB), m_pL(m_sTree.m_pL)
    {
        // One thread gives a fixed order of computes, which the cancelling test relies on when it
        // counts accepted updates.
        m_cModel.SetComputeThreadCount(1);
    }

    // Places the nodes with growth off, then switches growth on at frame uiFrame of uiEnd.
    void PlaceAndStartGrowth(unsigned int uiFrame, unsigned int uiEnd)
    {
        m_cModel.Compute();
        // A failed ASSERT leaves only this helper, not the calling test, and it compiles here only
        // because the helper returns void.
        ASSERT_EQ(m_pA->GetNodes().size(), 2u);
        ASSERT_EQ(m_pB->GetNodes().size(), 2u);
        ASSERT_NE(BatchNode(), nullptr);
        m_cModel.m_sTimelineData.m_bGrowth = true;
        m_cModel.m_sTimelineData.m_uiCurrentFrame = uiFrame;
        m_cModel.m_sTimelineData.m_uiEndFrame = uiEnd;
        for (CNode* pNode : AllNodes())
        {
            // Raised on all nodes, so a flag found lowered later shows that the growth pass
            // reached that node.
            pNode->m_bGeometryReported.store(true);
        }
        m_cModel.m_bClearDisplayLists = false;
    }

    CGrowingNode* Node(CGenerator* pGenerator, std::size_t nIndex)
    {
        // An index past the end throws from at(), and a node of another kind gives null.
        return dynamic_cast<CGrowingNode*>(pGenerator->GetNodes().at(nIndex));
    }
    // Null while L has no batch node, so tests must place the nodes before they call Growths(),
    // which dereferences it.
    CGrowingNode* BatchNode() { return dynamic_cast<CGrowingNode*>(m_pL->GetBatchNode()); }
    // The start node, then the nodes of A and B.
    std::vector<CNode*> AllNodes()
    {
        return {m_cModel.GetStartNode(), Node(m_pA, 0), Node(m_pA, 1), Node(m_pB, 0), Node(m_pB, 1)};
    }
    // Growth computes of A0, A1, B0, B1 and the batch node since vBefore (empty: all of them).
    std::vector<int> Growths(const std::vector<int>& vBefore = {})
    {
        std::vector<int> vGrowths{Node(m_pA, 0)->m_nGrowths.load(), Node(m_pA, 1)->m_nGrowths.load(),
                                  Node(m_pB, 0)->m_nGrowths.load(), Node(m_pB, 1)->m_nGrowths.load(),
                                  BatchNode()->m_nGrowths.load()};
        for (std::size_t i = 0; i < vBefore.size() && i < vGrowths.size(); ++i)
        {
            vGrowths[i] -= vBefore[i];
        }
        return vGrowths;
    }

    // Members are initialised in the order declared: the tree is built on the model, and the three
    // pointers are then copied out of the tree. Reordering these lines would use members before
    // they exist.
    CTreeModel m_cModel;
    dvtest::SBatchedTree m_sTree;
    CGenerator* m_pA;
    CGenerator* m_pB;
    CGenerator* m_pL;
};

TEST(GrowthPosition, IsTheEndFrameTimesTheCurveAtTheTimelineFraction)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bGrowth;
        OrlBezierSpline::EPreset m_ePreset;
        unsigned int m_uiCurrent;
        unsigned int m_uiEnd;
        float m_fExpected;
    };
    // For the decaying quarter case, 100 / 400 is 0.25, where the curve stands at 0.75, and 0.75 *
    // 400 gives 300. Frame 600 of 300 is a fraction of 2, held to 1, so the result is 300. An end
    // frame of 0 must give 0 and not a division by zero.
    const SCase aCases[] = {
        {"halfway, linear", true, OrlBezierSpline::PRESET_LINEAR_GROWTH, 150, 300, 150.0f},
        {"start, linear", true, OrlBezierSpline::PRESET_LINEAR_GROWTH, 0, 300, 0.0f},
        {"end, linear", true, OrlBezierSpline::PRESET_LINEAR_GROWTH, 300, 300, 300.0f},
        {"past the end clamps", true, OrlBezierSpline::PRESET_LINEAR_GROWTH, 600, 300, 300.0f},
        {"start, decaying curve", true, OrlBezierSpline::PRESET_LINEAR_DECAY, 0, 300, 300.0f},
        {"quarter, decaying curve", true, OrlBezierSpline::PRESET_LINEAR_DECAY, 100, 400, 300.0f},
        {"no end frame", true, OrlBezierSpline::PRESET_LINEAR_DECAY, 5, 0, 0.0f},
        {"growth off keeps the position", false, OrlBezierSpline::PRESET_LINEAR_GROWTH, 150, 300, -7.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CTreeModel cModel;
        cModel.GetGrowthCurve()->GetProfileSpline()->SelectPreset(sCase.m_ePreset);
        cModel.m_sTimelineData.m_bGrowth = sCase.m_bGrowth;
        cModel.m_sTimelineData.m_uiCurrentFrame = sCase.m_uiCurrent;
        cModel.m_sTimelineData.m_uiEndFrame = sCase.m_uiEnd;
        // No case computes a negative position, so -7 survives only if SetupGrowth leaves the
        // field alone, as it must with growth off.
        cModel.m_sTimelineData.m_fGrowthFrame = -7.0f;
        cModel.SetupGrowth();
        EXPECT_FALSE(std::isnan(cModel.m_sTimelineData.m_fGrowthFrame));
        EXPECT_NEAR(cModel.m_sTimelineData.m_fGrowthFrame, sCase.m_fExpected, 0.01f);
    }
}

TEST_F(Growth, EveryComputeGrowsEveryNodeToTheCurrentFrame)
{
    PlaceAndStartGrowth(100, 200);
    m_cModel.m_bClearDisplayLists = false;
    for (CGenerator* pGenerator : m_cModel.GetGenerators())
    {
        // Lowered because the placing compute may have set it; only the growth pass should raise
        // it again below.
        pGenerator->m_bNodesChanged.store(false);
    }

    EXPECT_TRUE(m_cModel.Compute());
    EXPECT_EQ(Growths(), (std::vector<int>{1, 1, 1, 1, 1}));
    for (CNode* pNode : AllNodes())
    {
        EXPECT_FALSE(pNode->m_bGeometryReported.load());
    }
    for (CGenerator* pGenerator : {m_pA, m_pB})
    {
        // Frame 100 of 200 is a fraction of 0.5, and on the model's default curve that gives
        // position 100.
        EXPECT_EQ(dynamic_cast<CGrowingNode*>(pGenerator->GetNodes()[0])->m_fGrownTo, 100.0f);
        EXPECT_TRUE(pGenerator->m_bNodesChanged.load());
    }
    EXPECT_TRUE(m_cModel.m_bClearDisplayLists);

    // Moving along the timeline grows the nodes further.
    m_cModel.m_sTimelineData.m_uiCurrentFrame = 200;
    EXPECT_TRUE(m_cModel.Compute());
    EXPECT_EQ(Growths(), (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_NEAR(Node(m_pB, 1)->m_fGrownTo, 200.0f, 0.01f);

    // A collision pass that is still owed comes first: no growth.
    m_cModel.m_bCollisionPending = true;
    m_cModel.Compute();
    EXPECT_EQ(Growths(), (std::vector<int>{2, 2, 2, 2, 2}));
    // Has to be cleared before the next check. Otherwise the pending collision pass would hold
    // growth back and the switched-off growth would not be tested.
    m_cModel.m_bCollisionPending = false;

    // With growth off a compute grows nothing.
    m_cModel.m_sTimelineData.m_bGrowth = false;
    m_cModel.Compute();
    EXPECT_EQ(Growths(), (std::vector<int>{2, 2, 2, 2, 2}));
}

TEST_F(Growth, WizardReachesEveryActiveTemplateWithTheGeneratorLevel)
{
    // The calls go to the template nodes and not to placed ones, so no Compute is needed first.
    m_cModel.DoGrowthWizard(true);
    auto* pTemplate = dynamic_cast<CGrowingNode*>(m_pA->GetTemplateNode());
    auto* pBatched = dynamic_cast<CGrowingNode*>(m_pL->GetTemplateNode());
    // A and B share their template.
    EXPECT_EQ(pTemplate->m_vWizardCalls, (std::vector<std::pair<bool, int>>{{true, 1}, {true, 2}}));
    EXPECT_EQ(pBatched->m_vWizardCalls, (std::vector<std::pair<bool, int>>{{true, 2}}));
    m_cModel.DoGrowthWizard(false);
    // The earlier call stays in the list, so only the last entry belongs to the second run.
    EXPECT_EQ(pBatched->m_vWizardCalls.back(), std::make_pair(false, 2));
}

TEST_F(Growth, HiddenNodesGrowButTheirChildrenDoNot)
{
    struct SCase
    {
        const char* m_pName;
        // 0 the start node, 1 the first node of A.
        int m_nHidden;
        std::vector<int> m_vGrowths;
    };
    // Counts are for A0, A1, B0, B1 and the batch node. Hiding the start node stops everything
    // below it, while the batch node still grows. Hiding A0 stops only its child B0; A0 itself, A1
    // and B1 grow.
    const SCase aCases[] = {
        {"hidden start node", 0, {0, 0, 0, 0, 1}},
        {"hidden node of A", 1, {1, 1, 0, 1, 1}},
    };
    PlaceAndStartGrowth(10, 20);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        for (CNode* pNode : AllNodes())
        {
            pNode->m_bGeometryReported.store(true);
        }
        const std::vector<int> vBefore = Growths();
        CNode* pHidden = sCase.m_nHidden == 0 ? m_cModel.GetStartNode() : Node(m_pA, 0);
        pHidden->Hide(true);
        EXPECT_TRUE(m_cModel.ComputeGrowth());
        // Shown again at once, so the next case starts with a single hidden node.
        pHidden->Hide(false);
        EXPECT_EQ(Growths(vBefore), sCase.m_vGrowths);
        // The start node has no place in the counts, so its lowered flag is the proof that it grew
        // while hidden.
        EXPECT_FALSE(pHidden->m_bGeometryReported.load());
    }
}

TEST_F(Growth, CancellingTheProgressDialogStopsThePass)
{
    struct SCase
    {
        const char* m_pName;
        int m_nAccepts;
        bool m_bRecording;
        bool m_bResult;
        // Growth computes of A0, A1, B0, B1 and the batch node.
        std::vector<int> m_vGrowths;
    };
    // With three accepted updates, the first goes to the start node and the next two to A0 and A1;
    // the fourth, at B, is refused. With one, only the start node gets through, which the counts
    // do not show. The recording case would be refused at once if it asked the dialog at all.
    const SCase aCases[] = {
        {"refused at once", 0, false, false, {0, 0, 0, 0, 0}},
        {"refused on the second wave", 1, false, false, {0, 0, 0, 0, 0}},
        {"refused on the third wave", 3, false, false, {1, 1, 0, 0, 0}},
        {"no dialog while recording", 0, true, true, {1, 1, 1, 1, 1}},
        {"never refused", INT_MAX, false, true, {1, 1, 1, 1, 1}},
    };
    PlaceAndStartGrowth(1, 2);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        const std::vector<int> vBefore = Growths();
        m_cModel.m_bClearDisplayLists = false;
        m_cModel.m_bRecording = sCase.m_bRecording;
        {
            // The inner block ends the life of cApp, and with it the replaced application pointer,
            // before the remaining checks run.
            CProgressSysApp cApp;
            cApp.m_nAccepts = sCase.m_nAccepts;
            EXPECT_EQ(m_cModel.Compute(), sCase.m_bResult);
            // An empty text while recording shows that the dialog was never updated.
            EXPECT_EQ(cApp.m_strLastText, sCase.m_bRecording ? "" : "Computing...");
        }
        m_cModel.m_bRecording = false;
        EXPECT_EQ(Growths(vBefore), sCase.m_vGrowths);
        // The batch growth and the display-list clear follow only a finished pass.
        EXPECT_EQ(m_cModel.m_bClearDisplayLists, sCase.m_bResult);
    }
}

TEST_F(Growth, BatchIsRebuiltWhenItsGeneratorOrAnAncestorChanged)
{
    m_cModel.Compute();
    ASSERT_NE(BatchNode(), nullptr);
    // The first compute builds the batch once; the cases below count from there.
    EXPECT_EQ(BatchNode()->m_nBatchComputes, 1);

    struct SCase
    {
        const char* m_pName;
        CGenerator* m_pChanged;
        bool m_bRebuilt;
    };
    // L's ancestors are A and the tree generator, so a change in either forces a rebuild. B shares
    // the parent A but is no ancestor of L, so its change does not matter.
    const SCase aCases[] = {
        {"nothing changed", nullptr, false},
        {"the batched generator", m_pL, true},
        {"its parent", m_pA, true},
        {"the tree generator", m_cModel.GetTreeGenerator(), true},
        {"a generator beside it", m_pB, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        for (CGenerator* pGenerator : m_cModel.GetGenerators())
        {
            // Writes the flag on every generator, which also removes the mark of the previous
            // case. With a null m_pChanged none matches and all flags are lowered.
            pGenerator->m_bNodesChanged.store(pGenerator == sCase.m_pChanged);
        }
        const int nBefore = BatchNode()->m_nBatchComputes;
        EXPECT_EQ(m_cModel.ComputeBatches(), sCase.m_bRebuilt);
        EXPECT_EQ(BatchNode()->m_nBatchComputes - nBefore, sCase.m_bRebuilt ? 1 : 0);
    }
}

TEST_F(Growth, HiddenBatchedGeneratorMakesNoBatchNode)
{
    // Hidden before the first compute, so there is no batch node left over from an earlier pass.
    m_pL->Hide(true);
    m_cModel.Compute();
    EXPECT_EQ(m_pL->GetBatchNode(), nullptr);
    // Asking the generator directly must fail as well and must not create the batch node as a side
    // effect.
    EXPECT_FALSE(m_pL->ComputeBatch());
    EXPECT_EQ(m_pL->GetBatchNode(), nullptr);
}

// A node kind that checks, as it grows, that its parent grew before it in the same pass (the pass's count
// is the model's growth position) and counts its own growths.
class COrderedGrowingNode : public dvtest::CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<COrderedGrowingNode>(); }
    void ComputeForGrowth() override
    {
        // The test writes a new whole number into the growth position before each pass. Such small
        // whole numbers are exact as floats, so comparing with != is reliable.
        const float fPass = GetGenerator()->GetModel()->m_sTimelineData.m_fGrowthFrame;
        // Null for a node with no parent or with a parent of another kind; the order check is then
        // skipped.
        const auto* pParent = dynamic_cast<const COrderedGrowingNode*>(GetNodeParent());
        if (pParent != nullptr && pParent->m_fPass.load() != fPass)
        {
            m_nBeforeParent.fetch_add(1);
        }
        m_nGrowths.fetch_add(1);
        // Stored last, so a child that reads this pass's number knows that its parent has finished
        // counting.
        m_fPass.store(fPass);
    }

    std::atomic<int> m_nGrowths{0};
    std::atomic<int> m_nBeforeParent{0};
    // Passes are numbered from 1, so -1 marks a node that has not grown in any pass.
    std::atomic<float> m_fPass{-1.0f};
};

// The growth pass on a team: every node of a wide tree grows once a pass, after its parent, whatever the
// team's size; a hidden node's children do not grow; the generators whose nodes grew are marked changed.
TEST(GrowthOnATeam, EveryNodeGrowsOnceAfterItsParentAndHiddenNodesStopTheirSubtree)
{
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CNode* pTemplate = cTree.GiveTemplate(std::make_unique<COrderedGrowingNode>());
    // Each generator places its row under every node of its parent: 3 nodes, then 3 * 40 = 120,
    // then 120 * 2 = 240.
    CGenerator* pA = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 3);
    CGenerator* pB = cTree.AddRowGenerator(pTemplate, pA, 40);
    CGenerator* pC = cTree.AddRowGenerator(pTemplate, pB, 2);
    cModel.SetComputeThreadCount(1);
    cModel.Compute();
    ASSERT_EQ(pB->GetNodes().size(), 120u);
    ASSERT_EQ(pC->GetNodes().size(), 240u);
    cModel.m_sTimelineData.m_bGrowth = true;
    // Its two children in C are the only nodes expected not to grow; the hidden node itself still
    // does.
    CNode* pHidden = pB->GetNodes()[57];
    pHidden->Hide(true);
    const auto Grown = [](const CNode* pNode)
    { return dynamic_cast<const COrderedGrowingNode*>(pNode)->m_nGrowths.load(); };
    int nPass = 0;
    for (const int nThreads : {1, 4, 16})
    {
        SCOPED_TRACE(nThreads);
        cModel.SetComputeThreadCount(nThreads);
        std::vector<int> vBefore;
        for (CGenerator* pGenerator : {pA, pB, pC})
        {
            // Lowered before each team size, so each pass has to mark the generators itself.
            pGenerator->m_bNodesChanged.store(false);
            for (const CNode* pNode : pGenerator->GetNodes())
            {
                vBefore.push_back(Grown(pNode));
            }
        }
        // Set by hand, and ComputeGrowth is called directly, because Compute would replace the
        // position with one worked out from the timeline.
        cModel.m_sTimelineData.m_fGrowthFrame = static_cast<float>(++nPass);
        ASSERT_TRUE(cModel.ComputeGrowth());
        std::size_t i = 0;
        for (CGenerator* pGenerator : {pA, pB, pC})
        {
            EXPECT_TRUE(pGenerator->m_bNodesChanged.load());
            for (const CNode* pNode : pGenerator->GetNodes())
            {
                const bool bUnderHidden = pNode->GetNodeParent() == pHidden;
                // The index i walks the generators and nodes in the same order in which vBefore
                // was filled; changing one loop without the other would mix up the counts.
                EXPECT_EQ(Grown(pNode) - vBefore[i++], bUnderHidden ? 0 : 1);
                // This count is never reset, so a single node that grew too early in one pass
                // fails the later passes as well.
                EXPECT_EQ(dynamic_cast<const COrderedGrowingNode*>(pNode)->m_nBeforeParent.load(), 0);
            }
        }
    }
}

TEST(Batches, ModelWithoutBatchedGeneratorsBuildsNone)
{
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CNode* pTemplate = cTree.GiveTemplate(std::make_unique<CGrowingNode>());
    CGenerator* pA = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 2);
    cModel.Compute();
    cModel.UpdateActiveGenerators();
    // Even a generator marked as changed causes no batch work when nothing in the tree is batched.
    pA->m_bNodesChanged.store(true);
    EXPECT_FALSE(cModel.ComputeBatches());
    EXPECT_EQ(pA->GetBatchNode(), nullptr);
}

// Sub-division node kinds: a sub-division node computes its frame only in the sub-division pass; a cage
// also counts its sub-division computes. Both log the level of their generator.
class CSubDivNode : public dvtest::CTestNode
{
public:
    // The level log is borrowed and shared: clones get the same pointer, so all nodes write to one
    // list, which must outlive them.
    CSubDivNode(bool bCage, std::vector<int>* pLevels) : m_bCage(bCage), m_pLevels(pLevels) {}
    std::unique_ptr<CNode> Clone() const override
    {
        return std::make_unique<CSubDivNode>(m_bCage, m_pLevels);
    }
    // ComputeFrame appends to the shared log without a lock, so frames of these nodes must not be
    // computed at the same time.
    bool ShouldForceSingleThreadedCompute() override { return true; }
    // m_bCage selects one of two roles that exclude each other: a cage is not a sub-division node,
    // and a sub-division node is not a cage.
    bool CanBeSubDivNode() const override { return !m_bCage; }
    bool IsSubDivNode() const override { return !m_bCage; }
    bool IsSubDivCage() const override { return m_bCage; }
    void ComputeFrame() override
    {
        ++m_nFrames;
        m_pLevels->push_back(GetGenerator()->GetLevel());
    }
    void ComputeSubD() override { ++m_nSubDs; }

    std::atomic<int> m_nFrames{0};
    std::atomic<int> m_nSubDs{0};

private:
    bool m_bCage;
    std::vector<int>* m_pLevels;
};

// Fixture with three templates, plain, sub-division and cage, and a plain generator A of two nodes
// under the tree generator. The tests add their own generators on top, run Compute and total up
// the counters of the nodes with Counts().
class SubDivision : public ::testing::Test
{
protected:
    SubDivision()
    {
        m_pPlain = m_cTree.GiveTemplate(std::make_unique<CGrowingNode>());
        m_pSubDiv = m_cTree.GiveTemplate(std::make_unique<CSubDivNode>(false, &m_vLevels));
        m_pCage = m_cTree.GiveTemplate(std::make_unique<CSubDivNode>(true, &m_vLevels));
        m_pA = m_cTree.AddRowGenerator(m_pPlain, m_cModel.GetTreeGenerator(), 2);
        m_cModel.SetComputeThreadCount(1);
    }

    // Total frame and sub-division computes of the generator's nodes.
    static std::pair<int, int> Counts(const CGenerator* pGenerator)
    {
        std::pair<int, int> sCounts{0, 0};
        for (CNode* pNode : pGenerator->GetNodes())
        {
            auto* pSubDiv = dynamic_cast<CSubDivNode*>(pNode);
            if (pSubDiv == nullptr)
            {
                // ASSERT macros cannot be used in a function that returns a value, so the failure
                // is recorded and the node skipped.
                ADD_FAILURE() << "a node of the generator is not a sub-division node";
                continue;
            }
            sCounts.first += pSubDiv->m_nFrames.load();
            sCounts.second += pSubDiv->m_nSubDs.load();
        }
        return sCounts;
    }

    // Declared before m_cTree and so destroyed after it: the nodes in the tree hold a pointer to
    // this list.
    std::vector<int> m_vLevels;
    dvtest::CTestTreeBuilder m_cTree;
    // Bound to the model inside m_cTree, so it has to be declared after it.
    CTreeModel& m_cModel = m_cTree.Model();
    CNode* m_pPlain = nullptr;
    CNode* m_pSubDiv = nullptr;
    CNode* m_pCage = nullptr;
    CGenerator* m_pA = nullptr;
};

TEST_F(SubDivision, NodesComputeInTheSubDivisionPassParentsFirst)
{
    // The active list goes down A's subtree before Y's children: D (level 3) comes before M (level 2).
    CGenerator* pY = m_cTree.AddRowGenerator(m_pPlain, m_cModel.GetTreeGenerator(), 1);
    CGenerator* pX = m_cTree.AddRowGenerator(m_pPlain, m_pA, 1);
    CGenerator* pD = m_cTree.AddRowGenerator(m_pSubDiv, pX, 1);
    CGenerator* pM = m_cTree.AddRowGenerator(m_pSubDiv, pY, 1);
    // The walk places the nodes; only the next sub-division pass computes them.
    m_cModel.Compute();
    // D has two nodes because its chain starts from A's two nodes, with one X and one D under
    // each. M hangs under the single node of Y.
    ASSERT_EQ(pD->GetNodes().size(), 2u);
    ASSERT_EQ(pM->GetNodes().size(), 1u);
    EXPECT_EQ(Counts(pD).first + Counts(pM).first, 0);
    // Emptied so that the list holds only the levels logged by the next compute.
    m_vLevels.clear();
    m_cModel.Invalidate();
    m_cModel.Compute();
    EXPECT_EQ(Counts(pD).first, 2);
    EXPECT_EQ(Counts(pM).first, 1);
    // M at level 2 comes before both nodes of D at level 3. Following the active list instead
    // would give 3, 3, 2.
    EXPECT_EQ(m_vLevels, (std::vector<int>{2, 3, 3}));
}

TEST_F(SubDivision, CagesAreSubDividedUnlessHeldOutOfTheCompute)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bHidden;
        int m_nSubDs;
    };
    const SCase aCases[] = {
        {"shown cage", false, 2},
        {"hidden cage without descendants", true, 0},
    };
    CGenerator* pCage = m_cTree.AddRowGenerator(m_pCage, m_cModel.GetTreeGenerator(), 2);
    m_cModel.Compute();
    ASSERT_EQ(pCage->GetNodes().size(), 2u);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        pCage->Hide(sCase.m_bHidden);
        const int nBefore = Counts(pCage).second;
        m_cModel.Compute();
        // Hiding keeps the nodes in place, so the count of 0 for the hidden cage comes from
        // skipped computes and not from missing nodes.
        ASSERT_EQ(pCage->GetNodes().size(), 2u);
        EXPECT_EQ(Counts(pCage).second - nBefore, sCase.m_nSubDs);
    }
}

TEST_F(SubDivision, EveryCageGeneratorIsSubDividedOnAnyThreadCount)
{
    // The two cage generators sit at different levels, one directly under the tree generator and
    // one under A, where one cage for each of A's two nodes makes two again.
    CGenerator* pFirst = m_cTree.AddRowGenerator(m_pCage, m_cModel.GetTreeGenerator(), 2);
    CGenerator* pSecond = m_cTree.AddRowGenerator(m_pCage, m_pA, 1);
    m_cModel.Compute();
    ASSERT_EQ(pSecond->GetNodes().size(), 2u);
    for (int nThreads : {1, 4, 16})
    {
        m_cModel.SetComputeThreadCount(nThreads);
        // Taken anew for each thread count: every compute must add exactly one sub-division per
        // cage node, so 2 for each generator, with no cage missed or done twice.
        const int nFirst = Counts(pFirst).second;
        const int nSecond = Counts(pSecond).second;
        m_cModel.Compute();
        EXPECT_EQ(Counts(pFirst).second - nFirst, 2) << nThreads;
        EXPECT_EQ(Counts(pSecond).second - nSecond, 2) << nThreads;
    }
}
} // namespace
