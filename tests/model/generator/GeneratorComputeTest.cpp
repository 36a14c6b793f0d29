/*
 * Checks how a generator computes its nodes within a time budget, and the state around that:
 * passes, extents, node lists, active status, edit mode and hand-drawn values. Most tests build a
 * model on a simulated clock where each node costs a set number of milliseconds, call
 * ComputeNodesQuantized until it reports done, and then compare how often each node ran. The
 * generator keeps its resume position between calls, so repeated calls on one generator continue
 * the same loop. Depending on thread count, node count and the single-thread flag, that loop goes
 * in seed order, in list order or in parallel chunks. Tests that loop over a table mostly build a
 * new model per row, so that clock, thread count and nodes do not carry over.
 */
#include "model/generator/CGenerationAlgorithm.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ComputeFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CTimedModel;

// One generator under the tree generator with nodes of the given seed ids, all frame-dirty.
class GeneratorCompute : public ::testing::Test
{
protected:
    // The seeds are added in the given order, which becomes the list order. Repeated seeds are
    // allowed, and an empty list gives a generator without nodes.
    CGenerator* MakeGenerator(const std::vector<unsigned int>& vSeeds)
    {
        CGenerator* pGenerator = m_cTimed.AddGenerator(m_cTimed.m_cModel.GetTreeGenerator());
        for (unsigned int uiSeed : vSeeds)
        {
            m_cTimed.AddNode(pGenerator, m_cTimed.m_cModel.GetStartNode(), uiSeed);
        }
        return pGenerator;
    }

    // One call of the node loop without slices: time is up once the model compute passes 300 ms.
    bool RunOnce(CGenerator* pGenerator, bool& bChanged, double dModelStartMs = 0.0)
    {
        bool bDone = false;
        double dSlice = 0.0;
        // The budget is measured from dModelStartMs. With the default of 0 the clock keeps running
        // from call to call, so once 300 ms have passed each further call is out of time from its
        // start. A caller that passes the current clock gets a full budget again.
        pGenerator->ComputeNodesQuantized(m_cExtents, bChanged, dSlice, bDone, dModelStartMs, false);
        return bDone;
    }

    CTimedModel m_cTimed;
    OrlBox3 m_cExtents;
};

TEST_F(GeneratorCompute, SingleThreadRunsInAscendingSeedOrder)
{
    m_cTimed.m_sShared.m_bSingleThreaded = true;
    // The list order differs from the seed order and each seed appears twice, so the log shows
    // both the sorting and that nodes with equal seeds all run.
    CGenerator* pGenerator = MakeGenerator({2, 0, 1, 0, 2, 1});
    bool bChanged = false;

    EXPECT_TRUE(RunOnce(pGenerator, bChanged));

    EXPECT_TRUE(bChanged);
    EXPECT_EQ(m_cTimed.m_sShared.m_vSeedLog, (std::vector<unsigned int>{0, 0, 1, 1, 2, 2}));
    // Asking uses up the report: the first call after a compute answers true and the next one
    // false.
    EXPECT_TRUE(pGenerator->MaOkayToReport());
    EXPECT_FALSE(pGenerator->MaOkayToReport());
}

TEST_F(GeneratorCompute, InterruptedSeedOrderLoopResumesAtTheNextNode)
{
    m_cTimed.m_sShared.m_bSingleThreaded = true;
    m_cTimed.m_sShared.m_nCostMs = 40;
    std::vector<unsigned int> vSeeds;
    for (unsigned int i = 0; i < 20; ++i)
    {
        // Seeds run from 19 down to 0, so the order of computing is the reverse of the list order.
        vSeeds.push_back(19 - i);
    }
    CGenerator* pGenerator = MakeGenerator(vSeeds);
    bool bChanged = false;

    // 8 nodes of 40 ms pass 300 ms: the node at sorted position 7 is the last of this call.
    EXPECT_FALSE(RunOnce(pGenerator, bChanged));
    EXPECT_TRUE(bChanged);
    // The loop stops at sorted position 7 and resumes at 8, because the interrupted node has
    // already been computed. The progress is taken from the position where it stopped: 7 of 20 is
    // 0.35.
    EXPECT_EQ(pGenerator->GetResumeIndex(), 8);
    EXPECT_FLOAT_EQ(pGenerator->GetComputeProgress(), 0.35f);
    EXPECT_FALSE(pGenerator->IsComputeFinished());

    // A later model compute has its budget again.
    m_cTimed.m_sShared.m_nCostMs = 0;
    // The current clock is passed as the model's start, so the 320 ms already spent do not count
    // against this call.
    EXPECT_TRUE(RunOnce(pGenerator, bChanged, m_cTimed.m_sShared.m_nClockMs.load()));
    std::vector<unsigned int> vExpected;
    for (unsigned int i = 0; i < 20; ++i)
    {
        vExpected.push_back(i);
    }
    // Seeds 0 to 19 appear once each over both calls, so the second call neither repeated node 7
    // nor skipped node 8.
    EXPECT_EQ(m_cTimed.m_sShared.m_vSeedLog, vExpected);
    for (int nFrames : m_cTimed.FrameCounts())
    {
        EXPECT_EQ(nFrames, 1);
    }
}

TEST_F(GeneratorCompute, EveryThreadCountComputesEveryNodeOnceThroughSlices)
{
    struct SCase
    {
        int m_nThreads;
        int m_nNodes;
        int m_nCostMs;
    };
    // The rows pair thread counts with node counts below, equal to and above them. With a cost of
    // 0 no budget runs out, while at 400 a single node exceeds it and the loop has to be resumed.
    const SCase asCases[] = {
        {16, 4, 0},  {16, 5, 0},  {16, 40, 0}, {2, 1, 0},   {16, 4, 400}, {16, 5, 400}, {16, 40, 400},
        {2, 1, 400}, {1, 7, 400}, {3, 9, 100}, {4, 1, 400}, {4, 2, 400},  {4, 40, 0},   {4, 40, 400},
    };
    for (const SCase& sCase : asCases)
    {
        CTimedModel cTimed;
        cTimed.m_cModel.SetComputeThreadCount(sCase.m_nThreads);
        cTimed.m_sShared.m_nCostMs = sCase.m_nCostMs;
        CGenerator* pGenerator = cTimed.AddGenerator(cTimed.m_cModel.GetTreeGenerator());
        for (int i = 0; i < sCase.m_nNodes; ++i)
        {
            cTimed.AddNode(pGenerator, cTimed.m_cModel.GetStartNode(), static_cast<unsigned int>(i));
        }
        OrlBox3 cExtents;
        bool bDone = false;
        // Each call runs at least one node; a loop is bounded by one call per node and one to finish.
        for (int nCall = 0; nCall <= sCase.m_nNodes + 1 && !bDone; ++nCall)
        {
            bool bChanged = false;
            double dSlice = 0.0;
            // The start stays 0 for each call, so with costly nodes the later calls begin with the
            // budget already spent. They still have to make progress, or the loop bound ends the
            // attempt with bDone false.
            pGenerator->ComputeNodesQuantized(cExtents, bChanged, dSlice, bDone, 0.0, false);
        }
        EXPECT_TRUE(bDone) << sCase.m_nThreads << " threads, " << sCase.m_nNodes << " nodes";
        // Exactly one frame per node rules out both a node lost between two calls and a node
        // computed again after an interruption.
        EXPECT_EQ(cTimed.FrameCounts(), std::vector<int>(static_cast<std::size_t>(sCase.m_nNodes), 1))
            << sCase.m_nThreads << " threads, " << sCase.m_nNodes << " nodes";
        for (CNode* pNode : pGenerator->GetNodes())
        {
            EXPECT_FALSE(pNode->m_bFrameDirty.load());
        }
    }
}

TEST_F(GeneratorCompute, CallWithoutABudgetRunsEveryNodeAndReadsTheClockOnlyForTheGenerator)
{
    struct SCase
    {
        int m_nThreads;
        bool m_bSingle;
        int m_nNodes;
    };
    // Seed order, list order, and the parallel loop in blocks of one node and of several.
    const SCase asCases[] = {{1, true, 40},  {16, false, 3},  {1, false, 40},
                             {4, false, 40}, {4, false, 600}, {16, false, 600}};
    for (const SCase& sCase : asCases)
    {
        CTimedModel cTimed;
        // Atomic, because the clock may be read from several compute threads at once.
        std::atomic<int> nClockReads{0};
        cTimed.m_cModel.SetComputeClock(
            [&]()
            {
                ++nClockReads;
                return static_cast<double>(cTimed.m_sShared.m_nClockMs.load());
            });
        cTimed.m_cModel.SetComputeThreadCount(sCase.m_nThreads);
        // Any node alone would use up a budget.
        cTimed.m_sShared.m_nCostMs = 400;
        cTimed.m_sShared.m_bSingleThreaded = sCase.m_bSingle;
        CGenerator* pGenerator = cTimed.AddGenerator(cTimed.m_cModel.GetTreeGenerator());
        for (int i = 0; i < sCase.m_nNodes; ++i)
        {
            // Seeds fall as the list index rises, so seed order and list order visit the nodes in
            // opposite directions.
            CNode* pNode = cTimed.AddNode(pGenerator, cTimed.m_cModel.GetStartNode(),
                                          static_cast<unsigned int>(sCase.m_nNodes - 1 - i));
            // Node i spans x from i to i + 1; every third node is clean and still adds its box.
            pNode->SetExtents(OrlBox3(OrlVec3(static_cast<float>(i), 0.0f, 0.0f),
                                      OrlVec3(static_cast<float>(i + 1), 1.0f, 1.0f)));
            // These nodes have no work left: nothing is dirty and their handles are already stale.
            // They must not be computed, yet their boxes still count.
            if (i % 3 == 1)
            {
                pNode->m_bFrameDirty.store(false);
                pNode->m_bSkinDirty.store(false);
                pNode->m_bHandlesStale.store(true);
            }
        }
        // A model that has not computed yet computes unsliced: its quantum time is unlimited.
        ASSERT_GT(cTimed.m_cModel.GetQuantumTime(), 1.0e30f);
        OrlBox3 cExtents;
        bool bChanged = false;
        bool bDone = false;
        double dSlice = 0.0;
        // The last argument is true here, where RunOnce passes false. With false, a node of 400 ms
        // ends the call. With true, the same cost has no effect and all nodes run in one call.
        pGenerator->ComputeNodesQuantized(cExtents, bChanged, dSlice, bDone, 0.0, true);

        const std::string strCase =
            std::to_string(sCase.m_nThreads) + " threads, " + std::to_string(sCase.m_nNodes) + " nodes";
        EXPECT_TRUE(bDone) << strCase;
        EXPECT_TRUE(bChanged) << strCase;
        const std::vector<int> vCounts = cTimed.FrameCounts();
        for (std::size_t i = 0; i < vCounts.size(); ++i)
        {
            // With 3 nodes the expected counts are 1, 0 and 1, since only node 1 was marked clean.
            EXPECT_EQ(vCounts[i], i % 3 == 1 ? 0 : 1) << strCase << ", node " << i;
        }
        EXPECT_FLOAT_EQ(cExtents.m_vecMin[0], 0.0f) << strCase;
        // The boxes join up end to end, so 40 nodes give an x range from 0 to 40. A box lost while
        // the threads' results are merged could show at either end.
        EXPECT_FLOAT_EQ(cExtents.m_vecMax[0], static_cast<float>(sCase.m_nNodes)) << strCase;
        // The clock times the generator (its start, its slice and its finish), not its nodes.
        EXPECT_LE(nClockReads.load(), 3) << strCase;
    }
}

TEST_F(GeneratorCompute, ParallelLoopStopsAtTheEndOfAChunkOfOneNodePerThread)
{
    m_cTimed.m_cModel.SetComputeThreadCount(16);
    m_cTimed.m_sShared.m_nCostMs = 400;
    std::vector<unsigned int> vSeeds(40, 0);
    CGenerator* pGenerator = MakeGenerator(vSeeds);
    const std::vector<CNode*>& vNodes = pGenerator->GetNodes();

    // Chunks are 0-15, 16-31 and 32-39: a call that runs out of time leaves the later chunks alone.
    for (std::size_t uiChunkEnd : {std::size_t{16}, std::size_t{32}})
    {
        bool bChanged = false;
        EXPECT_FALSE(RunOnce(pGenerator, bChanged));
        EXPECT_TRUE(bChanged);
        for (std::size_t i = 0; i < vNodes.size(); ++i)
        {
            // Only nodes beyond the chunk are checked. How many nodes inside it ran depends on the
            // scheduling of the threads, so the test makes no claim about them.
            if (i >= uiChunkEnd)
            {
                EXPECT_TRUE(vNodes[i]->m_bFrameDirty.load()) << i << " after chunk end " << uiChunkEnd;
            }
        }
        // A resume position below the chunk end means that no node of a later chunk was passed
        // over.
        EXPECT_LT(pGenerator->GetResumeIndex(), static_cast<int>(uiChunkEnd));
    }
    // A stop in the last chunk finishes the generator once every node has run. How many nodes a call
    // runs before the stop depends on how many threads really run at once; every call runs at least one.
    bool bDone = false;
    // One node per call is guaranteed, so 40 nodes need far fewer than 100 calls. The bound only
    // keeps a loop without progress from hanging the test.
    for (int nCall = 0; nCall < 100 && !bDone; ++nCall)
    {
        bool bChanged = false;
        bDone = RunOnce(pGenerator, bChanged);
    }
    EXPECT_TRUE(bDone);
    EXPECT_EQ(m_cTimed.FrameCounts(), std::vector<int>(40, 1));
}

TEST_F(GeneratorCompute, ListOrderLoopRerunsTheInterruptedNode)
{
    m_cTimed.m_cModel.SetComputeThreadCount(16);
    m_cTimed.m_sShared.m_nCostMs = 400;
    CGenerator* pGenerator = MakeGenerator({0, 1, 2, 3});
    bool bChanged = false;

    EXPECT_FALSE(RunOnce(pGenerator, bChanged));
    // The list-order loop resumes at the interrupted node itself, unlike the seed-order loop,
    // which resumes after it. The second call visits node 0 again, finds it clean and goes on to
    // node 1, so node 0 keeps its count of 1.
    EXPECT_EQ(pGenerator->GetResumeIndex(), 0);
    EXPECT_EQ(m_cTimed.FrameCounts(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_FALSE(RunOnce(pGenerator, bChanged));
    EXPECT_EQ(pGenerator->GetResumeIndex(), 1);
    EXPECT_EQ(m_cTimed.FrameCounts(), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_FALSE(RunOnce(pGenerator, bChanged));
    // Interrupted at the last node, the same call finishes the generator.
    EXPECT_TRUE(RunOnce(pGenerator, bChanged));
    EXPECT_EQ(m_cTimed.FrameCounts(), (std::vector<int>{1, 1, 1, 1}));
}

// A node whose frame compute takes the generator's last node out of its list and out of the scene, as a
// compute that rebuilds a generator's nodes may; the test owns the node taken out.
class CShrinkingNode : public dvtest::CTimedNode
{
public:
    // The generator is only referred to, so it has to outlive the computes of this node.
    CShrinkingNode(SShared* pShared, CGenerator* pGenerator) : CTimedNode(pShared), m_pGenerator(pGenerator)
    {
    }
    // Runs the timed compute first, so this node is counted like the others, and changes the list
    // only afterwards.
    void ComputeFrame() override
    {
        CTimedNode::ComputeFrame();
        // back() on an empty list is undefined, so the method leaves before it reaches that call.
        if (m_pGenerator->GetNodes().empty())
            return;
        CNode* pLast = m_pGenerator->GetNodes().back();
        m_pGenerator->RemoveNode(pLast);
        // The node is taken out of its parent as well, so that the scene no longer refers to it
        // when m_vRemoved takes over its ownership.
        if (OrlDisplayObject* pParent = pLast->GetParent())
            pParent->RemoveChild(pLast, true);
        m_vRemoved.emplace_back(pLast);
    }

    std::vector<std::unique_ptr<CNode>> m_vRemoved;

private:
    CGenerator* m_pGenerator;
};

// The list-order loop reads the list afresh at every step: a node taken out while the loop runs is not
// computed (the loop kept the first length and read past the list's end).
TEST_F(GeneratorCompute, ListOrderLoopStopsAtTheEndOfAListThatShrinksWhileItRuns)
{
    m_cTimed.m_cModel.SetComputeThreadCount(16);
    CGenerator* pGenerator = m_cTimed.AddGenerator(m_cTimed.m_cModel.GetTreeGenerator());
    // Added first, this node stands at the front of the list and removes the last one before the
    // loop gets there.
    CShrinkingNode* pShrinking = m_cTimed.m_cTree.AddNode(
        std::make_unique<CShrinkingNode>(&m_cTimed.m_sShared, pGenerator), pGenerator,
        m_cTimed.m_cModel.GetStartNode(), dvtest::SNodeOptions().Seed(0));
    std::vector<dvtest::CTimedNode*> vOthers;
    for (unsigned int uiSeed : {1u, 2u, 3u})
        vOthers.push_back(m_cTimed.AddNode(pGenerator, m_cTimed.m_cModel.GetStartNode(), uiSeed));
    ASSERT_EQ(pGenerator->GetNodes().size(), 4u);
    bool bChanged = false;
    EXPECT_TRUE(RunOnce(pGenerator, bChanged));
    ASSERT_EQ(pGenerator->GetNodes().size(), 3u);
    ASSERT_EQ(pShrinking->m_vRemoved.size(), 1u);
    // The pointer in vOthers is still valid, because the shrinking node keeps the removed node
    // alive. That is also what allows the final check of its frame count.
    EXPECT_EQ(pShrinking->m_vRemoved[0].get(), vOthers.back());
    // Of four nodes the one with seed 3 was taken out, so three are left and each ran once. The
    // removed node stays at 0 frames.
    EXPECT_EQ(m_cTimed.FrameCounts(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(vOthers.back()->m_nFrames, 0);
}

TEST_F(GeneratorCompute, EmptyOrExcludedGeneratorIsDoneAtOnce)
{
    CGenerator* pEmpty = MakeGenerator({});
    bool bChanged = false;
    EXPECT_TRUE(RunOnce(pEmpty, bChanged));
    EXPECT_FALSE(bChanged);
    // An empty generator still counts as computed for the pass, so nothing that waits for it is
    // held up.
    EXPECT_TRUE(pEmpty->MaComputedForPass(0));

    CGenerator* pExcluded = MakeGenerator({0, 1});
    // An excluded generator reports done without running its nodes, and its compute time is 0.
    // Done therefore does not mean that the nodes are up to date.
    pExcluded->m_bExcludedFromCompute.store(true);
    EXPECT_TRUE(RunOnce(pExcluded, bChanged));
    EXPECT_FALSE(bChanged);
    EXPECT_FLOAT_EQ(pExcluded->GetLastComputeTime(), 0.0f);
    EXPECT_EQ(m_cTimed.FrameCounts(), (std::vector<int>{0, 0}));
}

TEST_F(GeneratorCompute, FirstAllowedPassGatesThePasses)
{
    struct SCase
    {
        int m_nFirst;
        int m_nPass;
        bool m_bOkay;
    };
    // A pass is allowed from the first allowed pass onwards: with 1 as the first, pass 0 is
    // refused and passes 1 and 2 are accepted. The last row shows that a very large value keeps a
    // generator out of early passes.
    const SCase asCases[] = {{1, 0, false}, {1, 1, true}, {1, 2, true}, {0, 0, true}, {1073741822, 5, false}};
    for (const SCase& sCase : asCases)
    {
        CGenerator* pGenerator = MakeGenerator({});
        pGenerator->SetFirstAllowedPass(sCase.m_nFirst);
        EXPECT_EQ(pGenerator->MaOkayForPass(sCase.m_nPass), sCase.m_bOkay)
            << sCase.m_nFirst << " " << sCase.m_nPass;
    }
}

TEST_F(GeneratorCompute, ThePassSettingDecidesTheFirstPassOfAModelCompute)
{
    // Tree -> A (pass setting 1) -> B (pass setting 2): B waits for the model's second pass.
    CGenerator* pA = m_cTimed.AddGenerator(m_cTimed.m_cModel.GetTreeGenerator(), 2);
    CGenerator* pB = m_cTimed.AddGenerator(pA, 1);
    // The setting counts from 1 and the passes from 0, so a setting of 2 means first pass 1, and
    // the later setting of 4 means first pass 3.
    pB->GetProperty("Generation:Shared:Pass")->SetAsInt(2);
    bool bChanged = false;
    ASSERT_TRUE(m_cTimed.m_cModel.ComputeNormal(bChanged));

    EXPECT_EQ(pA->GetFirstAllowedPass(), 0);
    EXPECT_EQ(pB->GetFirstAllowedPass(), 1);
    EXPECT_EQ(pA->GetCurrentPass(), 0);
    EXPECT_EQ(pB->GetCurrentPass(), 1);
    EXPECT_TRUE(pB->MaComputedForPass(1));
    EXPECT_FALSE(pB->MaOkayForPass(0));
    EXPECT_TRUE(pB->MaOkayForPass(1));
    // Every node of both generators was placed and computed once.
    EXPECT_EQ(pB->GetNodes().size(), 2u);
    // Four counts of 1 stand for the two nodes of B and two of A. Waiting for the second pass did
    // not make A compute again.
    EXPECT_EQ(m_cTimed.FrameCounts(), std::vector<int>(4, 1));

    // A later pass setting moves the generator on at the next compute.
    pB->GetProperty("Generation:Shared:Pass")->SetAsInt(4);
    // The model has already finished a compute, so it is invalidated before the changed setting is
    // tried.
    m_cTimed.m_cModel.Invalidate();
    bChanged = false;
    ASSERT_TRUE(m_cTimed.m_cModel.ComputeNormal(bChanged));
    EXPECT_EQ(pB->GetFirstAllowedPass(), 3);
    EXPECT_EQ(pB->GetCurrentPass(), 3);
    EXPECT_FALSE(pB->MaOkayForPass(2));
}

TEST_F(GeneratorCompute, UnchangedGeneratorWithCleanNodesIsNotRecomputed)
{
    CGenerator* pGenerator = MakeGenerator({0, 1});
    bool bChanged = false;
    RunOnce(pGenerator, bChanged);
    // The test clears the rebuild flag by hand. With clean nodes, nothing then asks for work until
    // MarkAsDirty is called.
    pGenerator->m_bRebuildVertexBuffers.store(false);

    EXPECT_FALSE(pGenerator->HideForQuantizedCompute(false));
    EXPECT_TRUE(RunOnce(pGenerator, bChanged));
    EXPECT_EQ(m_cTimed.FrameCounts(), (std::vector<int>{1, 1}));

    pGenerator->MarkAsDirty();
    // The result tells whether the generator was hidden for the compute. A dirty one is, and
    // IsHiddenDuringCompute agrees.
    EXPECT_TRUE(pGenerator->HideForQuantizedCompute(false));
    EXPECT_TRUE(pGenerator->IsHiddenDuringCompute());
}

TEST_F(GeneratorCompute, AngleOffsetsFanOutAndAverageTimeIsPerNode)
{
    CGenerator* pEmpty = MakeGenerator({});
    // Each call moves the offset on by 29, starting at 0, so the method is not a plain getter and
    // an extra call shifts the later values.
    EXPECT_FLOAT_EQ(pEmpty->MaGetAngleOffset(), 0.0f);
    EXPECT_FLOAT_EQ(pEmpty->MaGetAngleOffset(), 29.0f);
    EXPECT_FLOAT_EQ(pEmpty->MaGetAngleOffset(), 58.0f);
    EXPECT_FLOAT_EQ(pEmpty->GetAverageComputeTime(), 0.0f);

    m_cTimed.m_sShared.m_nCostMs = 10;
    CGenerator* pGenerator = MakeGenerator({0, 1, 2, 3});
    bool bChanged = false;
    EXPECT_TRUE(RunOnce(pGenerator, bChanged));
    // Four nodes of 10 ms make 40 ms for the generator and 10 ms on average. The empty generator
    // above gives 0 instead of dividing by its node count.
    EXPECT_FLOAT_EQ(pGenerator->GetLastComputeTime(), 40.0f);
    EXPECT_FLOAT_EQ(pGenerator->GetAverageComputeTime(), 10.0f);
}

TEST_F(GeneratorCompute, ExtentsMergeOnlyValidBoxes)
{
    OrlBox3 cTarget(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    // A box built without corners is not valid, and merging it leaves the target as it was.
    CGenerator::MergeExtents(cTarget, OrlBox3());
    EXPECT_FLOAT_EQ(cTarget.m_vecMax[0], 1.0f);
    CGenerator::MergeExtents(cTarget, OrlBox3(OrlVec3(-1.0f, 0.5f, 0.5f), OrlVec3(0.5f, 2.0f, 0.5f)));
    // Each side moves only outwards: the minimum x drops from 0 to -1 and the maximum y rises from
    // 1 to 2, while the maximum z stays at 1 because 0.5 lies inside.
    EXPECT_FLOAT_EQ(cTarget.m_vecMin[0], -1.0f);
    EXPECT_FLOAT_EQ(cTarget.m_vecMax[1], 2.0f);
    EXPECT_FLOAT_EQ(cTarget.m_vecMax[2], 1.0f);
}

TEST_F(GeneratorCompute, ParallelLoopHandsOutOnlyNodesWithWorkInChunksOfOnePerThread)
{
    m_cTimed.m_cModel.SetComputeThreadCount(16);
    m_cTimed.m_sShared.m_nCostMs = 400;
    // 60 nodes, every third one clean: 40 nodes with work, in chunks of 16, 16 and 8.
    CGenerator* pGenerator = MakeGenerator(std::vector<unsigned int>(60, 0));
    const std::vector<CNode*>& vNodes = pGenerator->GetNodes();
    std::vector<CNode*> vWorking;
    for (std::size_t i = 0; i < vNodes.size(); ++i)
    {
        if (i % 3 == 2)
        {
            vNodes[i]->m_bFrameDirty.store(false);
            vNodes[i]->m_bSkinDirty.store(false);
            // Handles already marked stale mean that even the step that marks them is not needed,
            // so these nodes have no work at all.
            vNodes[i]->m_bHandlesStale.store(true);
        }
        else
        {
            vWorking.push_back(vNodes[i]);
        }
    }
    // A clean node still adds its extents.
    vNodes[59]->SetExtents(OrlBox3(OrlVec3(5.0f, 5.0f, 5.0f), OrlVec3(6.0f, 6.0f, 6.0f)));

    for (std::size_t uiChunkEnd : {std::size_t{16}, std::size_t{32}})
    {
        bool bChanged = false;
        EXPECT_FALSE(RunOnce(pGenerator, bChanged));
        // The index counts nodes with work, not list positions. Two of every three nodes have
        // work, so the first one after chunk end 16 is node 24 of the list.
        for (std::size_t k = uiChunkEnd; k < vWorking.size(); ++k)
        {
            EXPECT_TRUE(vWorking[k]->m_bFrameDirty.load()) << k << " after chunk end " << uiChunkEnd;
        }
    }
    bool bDone = false;
    for (int nCall = 0; nCall < 100 && !bDone; ++nCall)
    {
        bool bChanged = false;
        bDone = RunOnce(pGenerator, bChanged);
    }
    EXPECT_TRUE(bDone);
    const std::vector<int> vCounts = m_cTimed.FrameCounts();
    for (std::size_t i = 0; i < vCounts.size(); ++i)
    {
        EXPECT_EQ(vCounts[i], i % 3 == 2 ? 0 : 1) << i;
    }
    EXPECT_FLOAT_EQ(m_cExtents.m_vecMax[0], 6.0f);
}

TEST_F(GeneratorCompute, CleanNodesComputeOnlyToMarkTheirHandlesStale)
{
    struct SCase
    {
        int m_nThreads;
        bool m_bSingle;
    };
    // Seed order, list order and the parallel loop.
    const SCase asCases[] = {{1, true}, {16, false}, {2, false}};
    for (const SCase& sCase : asCases)
    {
        CTimedModel cTimed;
        cTimed.m_cModel.SetComputeThreadCount(sCase.m_nThreads);
        cTimed.m_sShared.m_bSingleThreaded = sCase.m_bSingle;
        CGenerator* pGenerator = cTimed.AddGenerator(cTimed.m_cModel.GetTreeGenerator());
        for (unsigned int i = 0; i < 3; ++i)
        {
            CNode* pNode = cTimed.AddNode(pGenerator, cTimed.m_cModel.GetStartNode(), i);
            pNode->m_bFrameDirty.store(false);
            pNode->m_bSkinDirty.store(false);
            // Only node 1 starts with handles that are not stale. It has work to do, but only that
            // of setting the mark: its frame count stays 0 and the generator reports no change.
            pNode->m_bHandlesStale.store(i != 1);
        }
        OrlBox3 cExtents;
        bool bChanged = false;
        bool bDone = false;
        double dSlice = 0.0;
        pGenerator->ComputeNodesQuantized(cExtents, bChanged, dSlice, bDone, 0.0, false);

        EXPECT_TRUE(bDone) << sCase.m_nThreads;
        EXPECT_FALSE(bChanged) << sCase.m_nThreads;
        EXPECT_EQ(cTimed.FrameCounts(), (std::vector<int>{0, 0, 0})) << sCase.m_nThreads;
        for (CNode* pNode : pGenerator->GetNodes())
        {
            EXPECT_TRUE(pNode->m_bHandlesStale.load()) << sCase.m_nThreads;
        }
    }
}

TEST_F(GeneratorCompute, AddNodeListsEachNodeOnceAndAgainAfterItsRemoval)
{
    CGenerator* pGenerator = MakeGenerator({0, 1});
    CNode* pFirst = pGenerator->GetNodes()[0];
    CNode* pSecond = pGenerator->GetNodes()[1];
    EXPECT_EQ(pGenerator->GetVisibleNodes(), (std::vector<CNode*>{pFirst, pSecond}));

    // A node already in the list and a null pointer are both ignored, so the list keeps its length
    // and order.
    pGenerator->AddNode(pFirst);
    pGenerator->AddNode(nullptr);
    EXPECT_EQ(pGenerator->GetNodes(), (std::vector<CNode*>{pFirst, pSecond}));

    // Taken out and added back, and a list emptied and refilled in the same length.
    pGenerator->RemoveNode(pFirst);
    // Removing a node makes it new again to AddNode, which appends it. The first node therefore
    // ends up behind the second.
    pGenerator->AddNode(pFirst);
    EXPECT_EQ(pGenerator->GetNodes(), (std::vector<CNode*>{pSecond, pFirst}));
    pGenerator->RemoveNode(pFirst);
    pGenerator->RemoveNode(pSecond);
    pGenerator->AddNode(pSecond);
    pGenerator->AddNode(pFirst);
    // This second add of pSecond has to be recognised as a duplicate, although the node was taken
    // out and put back since it was first listed.
    pGenerator->AddNode(pSecond);
    EXPECT_EQ(pGenerator->GetNodes(), (std::vector<CNode*>{pSecond, pFirst}));
    EXPECT_EQ(pGenerator->GetVisibleNodes(), (std::vector<CNode*>{pSecond, pFirst}));
}

TEST_F(GeneratorCompute, NodeCacheKeepsSelectedIndicesAcrossAShrinkingList)
{
    CGenerator* pGenerator = MakeGenerator({0, 1, 2, 3, 4, 5, 6});
    // A copy of the list, not a reference: the loop below removes nodes from the generator while
    // it still walks the original seven.
    std::vector<CNode*> vNodes = pGenerator->GetNodes();
    // The qualified name calls the base's Select directly, so no override in the node's class
    // takes part.
    vNodes[1]->OrlSandboxIcon::Select(true);
    vNodes[6]->OrlSandboxIcon::Select(true);
    pGenerator->UpdateNodeCache();

    std::vector<CNode*> vCached;
    pGenerator->GetNodeCache(vCached);
    EXPECT_EQ(vCached, (std::vector<CNode*>{vNodes[1], vNodes[6]}));

    // Down to four nodes: the cached indices 1 and 6 give nodes 1 and 2.
    for (std::size_t i = 4; i < vNodes.size(); ++i)
    {
        pGenerator->RemoveNode(vNodes[i]);
        m_cTimed.m_cModel.GetStartNode()->RemoveChild(vNodes[i], true);
        // The node is deleted only after both the generator's list and its parent have let go of
        // it. The cache keeps indices instead of pointers and so holds nothing that dangles.
        delete vNodes[i];
    }
    vCached.clear();
    pGenerator->GetNodeCache(vCached);
    // Index 6 lies beyond the four remaining nodes and gives node 2, which is what wrapping by the
    // list length yields: 6 modulo 4 is 2. Index 1 is unaffected.
    EXPECT_EQ(vCached, (std::vector<CNode*>{vNodes[1], vNodes[2]}));

    CGenerator* pEmpty = MakeGenerator({});
    pEmpty->UpdateNodeCache();
    vCached.clear();
    pEmpty->GetNodeCache(vCached);
    EXPECT_TRUE(vCached.empty());
}

TEST_F(GeneratorCompute, TopologicalLeafWhenEveryChildGeneratorIsHidden)
{
    struct SCase
    {
        int m_nChildren;
        std::vector<bool> m_vHidden;
        bool m_bLeaf;
    };
    // A hidden child counts as none, so a generator whose children are all hidden is a leaf, just
    // like one without children. A single shown child is enough to make it no leaf.
    const SCase asCases[] = {
        {0, {}, true},           {1, {true}, true}, {1, {false}, false}, {2, {true, false}, false},
        {2, {true, true}, true},
    };
    for (const SCase& sCase : asCases)
    {
        CTimedModel cTimed;
        CGenerator* pGenerator = cTimed.AddGenerator(cTimed.m_cModel.GetTreeGenerator());
        for (int i = 0; i < sCase.m_nChildren; ++i)
        {
            cTimed.AddGenerator(pGenerator)->Hide(sCase.m_vHidden[static_cast<std::size_t>(i)]);
        }
        // Set beforehand to show that UpdateActiveStatus clears the flag again, whatever the
        // children are.
        pGenerator->m_bComputeWhileHidden.store(true);
        pGenerator->UpdateActiveStatus();
        EXPECT_EQ(pGenerator->IsTopologicalLeaf(), sCase.m_bLeaf) << sCase.m_nChildren;
        EXPECT_FALSE(pGenerator->m_bComputeWhileHidden.load());
    }
}

// --- Active status
// ------------------------------------------------------------------------------------------

TEST_F(GeneratorCompute, ActiveFlagFollowsTheActiveCurveAtTheClampedModelResolution)
{
    struct SCase
    {
        float m_fStart;
        float m_fEnd;
        float m_fResolution;
        bool m_bWasActive;
        bool m_bActive;
    };
    // Straight profiles from m_fStart at resolution 0 to m_fEnd at resolution 1.
    const SCase asCases[] = {
        {0.5f, 0.5f, 0.3f, false, true},   // exactly 0.5 is active
        {0.49f, 0.49f, 0.3f, true, false}, // just below is not
        {1.0f, 0.0f, 0.0f, false, true},   {1.0f, 0.0f, 1.0f, true, false},
        {1.0f, 0.0f, 7.0f, true, false},  // clamped to 1
        {1.0f, 0.0f, -3.0f, false, true}, // clamped to 0
        {0.0f, 1.0f, 1.0f, true, true},   // unchanged flag leaves the nodes alone
    };
    for (const SCase& sCase : asCases)
    {
        CTimedModel cTimed;
        CGenerator* pGenerator = cTimed.AddGenerator(cTimed.m_cModel.GetTreeGenerator());
        ASSERT_NE(pGenerator->m_pActive, nullptr);
        CNode* pNode = cTimed.AddNode(pGenerator, cTimed.m_cModel.GetStartNode(), 0);
        // The node starts clean, so its flag afterwards shows whether the status update made it
        // dirty.
        pNode->m_bFrameDirty.store(false);
        pGenerator->m_pActive->SetProfileSpline(
            OrlBezierSpline::Curve(sCase.m_fStart, 0.0f, sCase.m_fEnd, 0.0f));
        cTimed.m_cModel.m_fResolution = sCase.m_fResolution;
        pGenerator->m_bActive = sCase.m_bWasActive;
        pGenerator->UpdateActiveStatus();
        EXPECT_EQ(pGenerator->m_bActive, sCase.m_bActive) << sCase.m_fStart << " at " << sCase.m_fResolution;
        // Nodes become dirty only when the flag flips. In the first row it goes from false to true
        // and the node turns dirty; in the last row it was true already and the node stays clean.
        EXPECT_EQ(pNode->m_bFrameDirty.load(), sCase.m_bWasActive != sCase.m_bActive) << sCase.m_fResolution;
    }
}

TEST_F(GeneratorCompute, ModelStatusPassRunsTheActiveCurveOfEveryActiveGenerator)
{
    CGenerator* pGenerator = MakeGenerator({0});
    pGenerator->m_pActive->SetProfileSpline(OrlBezierSpline::Curve(0.0f, 0.0f, 0.0f, 0.0f));
    // The list of active generators is brought up to date first, because the status pass works
    // through that list.
    m_cTimed.m_cModel.UpdateActiveGenerators();
    m_cTimed.m_cModel.ComputeActiveGeneratorsStatus();
    EXPECT_FALSE(pGenerator->m_bActive);
    EXPECT_TRUE(m_cTimed.m_cModel.GetTreeGenerator()->m_bActive);
}

// An algorithm that forbids its generator's parent to change resolution.
class CResolutionLockingAlgorithm : public CGenerationAlgorithm
{
public:
    using CGenerationAlgorithm::CGenerationAlgorithm;
    bool ShouldStopParentFromChangingResolution() override { return true; }
};

std::unique_ptr<CGenerationAlgorithm> MakeLockingAlgorithm(CGenerator* pGenerator)
{
    return std::make_unique<CResolutionLockingAlgorithm>(pGenerator);
}

// Registered in place of an algorithm maker, it gives a new generator no algorithm, and so nothing
// that could lock its parent.
std::unique_ptr<CGenerationAlgorithm> NoAlgorithm(CGenerator*)
{
    return nullptr;
}

TEST_F(GeneratorCompute, ResolutionIsLockedOnlyAboveADirectChildThatForbidsIt)
{
    // Tree -> A -> B (locking) -> C, and A -> D.
    CGenerator* pTree = m_cTimed.m_cModel.GetTreeGenerator();
    CGenerator* pA = m_cTimed.AddGenerator(pTree);
    // The mode's maker is used when a generator is created, so the locking one is registered just
    // for B and replaced before C and D are made. The registration is static and outlives this
    // model, so the locking maker must not be left in place.
    CGenerationAlgorithm::RegisterMode(0, &MakeLockingAlgorithm);
    CGenerator* pB = m_cTimed.AddGenerator(pA);
    CGenerationAlgorithm::RegisterMode(0, &NoAlgorithm);
    CGenerator* pC = m_cTimed.AddGenerator(pB);
    CGenerator* pD = m_cTimed.AddGenerator(pA);
    ASSERT_TRUE(pB->ShouldStopParentFromChangingResolution());
    ASSERT_FALSE(pD->ShouldStopParentFromChangingResolution());
    pB->m_bResolutionLocked = true; // stale marks are cleared
    m_cTimed.m_cModel.UpdateActiveGenerators();
    m_cTimed.m_cModel.ComputeActiveGeneratorsStatus();
    EXPECT_FALSE(pTree->m_bResolutionLocked);
    // Only A has a direct child that forbids the change. The lock does not climb on to the tree
    // generator, and it does not apply to B itself or to its child C.
    EXPECT_TRUE(pA->m_bResolutionLocked);
    EXPECT_FALSE(pB->m_bResolutionLocked);
    EXPECT_FALSE(pC->m_bResolutionLocked);
    EXPECT_FALSE(pD->m_bResolutionLocked);
}

// --- Edit mode
// -----------------------------------------------------------------------------------------------

TEST_F(GeneratorCompute, RecomputeInAnEditModeRebuildsEveryShownNode)
{
    struct SCase
    {
        int m_nEditMode;
        bool m_bDirty;
    };
    // Mode 0 leaves clean nodes alone, while modes 1 and 2 mark them dirty. The generator is
    // hidden for the compute in all three.
    const SCase asCases[] = {{0, false}, {1, true}, {2, true}};
    for (const SCase& sCase : asCases)
    {
        CTimedModel cTimed;
        CGenerator* pGenerator = cTimed.AddGenerator(cTimed.m_cModel.GetTreeGenerator());
        CNode* pShown = cTimed.AddNode(pGenerator, cTimed.m_cModel.GetStartNode(), 0);
        CNode* pHidden = cTimed.AddNode(pGenerator, cTimed.m_cModel.GetStartNode(), 1);
        pHidden->Hide(true);
        // Hiding the node does not by itself settle the generator's list of visible nodes, so the
        // list is updated before the compute relies on it.
        pGenerator->UpdateVisibleNodes();
        pShown->m_bFrameDirty.store(false);
        pHidden->m_bFrameDirty.store(false);
        dvtest::SysApp().SetEditMode(sCase.m_nEditMode);
        EXPECT_TRUE(pGenerator->HideForQuantizedCompute(true));
        // The edit mode belongs to the application, not to this model, so it is set back before
        // the checks. Otherwise later tests would run in it.
        dvtest::SysApp().SetEditMode(0);
        EXPECT_EQ(pShown->m_bFrameDirty.load(), sCase.m_bDirty) << sCase.m_nEditMode;
        EXPECT_FALSE(pHidden->m_bFrameDirty.load()) << sCase.m_nEditMode;
    }
}

// --- Hand-drawn node values -----------------------------------------------------------------------------

class HandDrawnValues : public GeneratorCompute
{
protected:
    void SetUp() override
    {
        m_pGenerator = m_cTimed.AddGenerator(m_cTimed.m_cModel.GetTreeGenerator());
        // The three nodes hang on a node of the tree generator, so their start percents of 0, 0.5
        // and 1 refer to a parent inside the model.
        m_pParent =
            m_cTimed.AddNode(m_cTimed.m_cModel.GetTreeGenerator(), m_cTimed.m_cModel.GetStartNode(), 0);
        for (unsigned int uiSeed = 0; uiSeed < 3; ++uiSeed)
        {
            CNode* pNode = m_cTimed.AddNode(m_pGenerator, m_pParent, uiSeed);
            pNode->SetRelativeStartPercent(0.5f * static_cast<float>(uiSeed));
            m_vNodes.push_back(pNode);
        }
        for (CSplineProperty* pCurve : {m_pGenerator->m_pSizeScalar, m_pGenerator->m_pSink})
        {
            ASSERT_NE(pCurve, nullptr);
            // Without variance a value depends only on the property and its parent curve, so the
            // tests can compute it exactly.
            pCurve->m_fVariance = 0.0f;
        }
    }

    CGenerator* m_pGenerator = nullptr;
    CNode* m_pParent = nullptr;
    std::vector<CNode*> m_vNodes;
};

TEST_F(HandDrawnValues, ValuesFollowTheParentCurveAtEachNodesStartPercent)
{
    // A straight parent curve from 0 to 1 scales the value by the node's start percent.
    const OrlBezierSpline cRamp = OrlBezierSpline::Curve(0.0f, 0.0f, 1.0f, 0.0f);
    m_pGenerator->m_pSizeScalar->SetParentSpline(cRamp);
    m_pGenerator->m_pSizeScalar->m_fValue = 2.0f;
    m_pGenerator->m_pSink->SetParentSpline(cRamp);
    m_pGenerator->m_pSink->m_fValue = -0.4f;
    m_pGenerator->ComputeSizeScalarsForHandDrawnNodes();
    m_pGenerator->ComputeSinkForHandDrawnNodes();
    const float afPercent[] = {0.0f, 0.5f, 1.0f};
    for (std::size_t i = 0; i < m_vNodes.size(); ++i)
    {
        // With the ramp, the node at 0.5 gets 2.0 * 0.5 = 1.0 as its size and -0.4 * 0.5 = -0.2 as
        // its sink. The node at 0 gets 0 for both.
        EXPECT_NEAR(m_vNodes[i]->GetLocalSizeScalar(), 2.0f * afPercent[i], 1e-3f) << i;
        EXPECT_NEAR(m_vNodes[i]->GetSink(), -0.4f * afPercent[i], 1e-3f) << i;
    }
}

TEST_F(HandDrawnValues, VarianceIsDrawnFromEachNodesOwnSeed)
{
    CSplineProperty* pSize = m_pGenerator->m_pSizeScalar;
    pSize->m_fValue = 1.0f;
    pSize->m_fVariance = 0.5f;
    pSize->m_bHasVariance = true;
    m_pGenerator->ComputeSizeScalarsForHandDrawnNodes();
    std::vector<float> vFirst;
    for (CNode* pNode : m_vNodes)
    {
        vFirst.push_back(pNode->GetLocalSizeScalar());
    }
    // The values go with the seeds: swapping two nodes' seeds swaps their values.
    std::swap(m_vNodes[0]->m_uiSeedId, m_vNodes[2]->m_uiSeedId);
    m_pGenerator->ComputeSizeScalarsForHandDrawnNodes();
    EXPECT_FLOAT_EQ(m_vNodes[0]->GetLocalSizeScalar(), vFirst[2]);
    EXPECT_FLOAT_EQ(m_vNodes[1]->GetLocalSizeScalar(), vFirst[1]);
    EXPECT_FLOAT_EQ(m_vNodes[2]->GetLocalSizeScalar(), vFirst[0]);
    // Without these two checks the swap would also pass if the variance had no effect and all
    // values were equal.
    EXPECT_NE(vFirst[0], vFirst[1]);
    EXPECT_NE(vFirst[1], vFirst[2]);
    // The sink keeps its own curve: untouched by the size scalar.
    for (CNode* pNode : m_vNodes)
    {
        EXPECT_FLOAT_EQ(pNode->GetSink(), 0.0f);
    }
}

TEST_F(HandDrawnValues, GeneratorsWithoutTheCurvesLeaveTheirNodesAlone)
{
    m_pGenerator->m_pSizeScalar = nullptr;
    m_pGenerator->m_pSink = nullptr;
    // Values other than the defaults, so an overwritten value would be noticed.
    m_vNodes[1]->SetLocalSizeScalar(3.0f);
    m_vNodes[1]->SetSink(0.7f);
    m_pGenerator->ComputeSizeScalarsForHandDrawnNodes();
    m_pGenerator->ComputeSinkForHandDrawnNodes();
    EXPECT_FLOAT_EQ(m_vNodes[1]->GetLocalSizeScalar(), 3.0f);
    EXPECT_FLOAT_EQ(m_vNodes[1]->GetSink(), 0.7f);
}

TEST_F(HandDrawnValues, ChangedCurvesReachTheNodesOfHandDrawnGeneratorsOnly)
{
    struct SCase
    {
        bool m_bHandDrawn;
        bool m_bSize;
        bool m_bSink;
    };
    const SCase asCases[] = {
        {true, true, false}, {true, false, true}, {true, true, true}, {false, true, true}};
    for (const SCase& sCase : asCases)
    {
        // Works off changes still pending from the setup or the previous row, before the node
        // values are reset. Otherwise they would be applied by the call under test.
        m_pGenerator->InvokeCalculate();
        for (CNode* pNode : m_vNodes)
        {
            pNode->SetLocalSizeScalar(1.0f);
            pNode->SetSink(0.0f);
        }
        m_pGenerator->m_bHandDrawn = sCase.m_bHandDrawn;
        if (sCase.m_bSize)
        {
            m_pGenerator->m_pSizeScalar->m_fValue = 3.0f;
            // The mark, not the value, sends the curve to the nodes. In the second row the size
            // property still holds 3 from the first, but it is not marked, so the nodes keep their
            // size of 1.
            m_pGenerator->m_pSizeScalar->MarkAsDirty();
        }
        if (sCase.m_bSink)
        {
            m_pGenerator->m_pSink->m_fValue = 0.25f;
            m_pGenerator->m_pSink->MarkAsDirty();
        }
        m_pGenerator->InvokeCalculate();
        const CNode* pLast = m_vNodes.back();
        // The last node has no variance and stands at start percent 1. In the row that is not
        // hand-drawn both curves change, and the node still keeps 1 and 0.
        EXPECT_FLOAT_EQ(pLast->GetLocalSizeScalar(), sCase.m_bHandDrawn && sCase.m_bSize ? 3.0f : 1.0f)
            << sCase.m_bHandDrawn << sCase.m_bSize << sCase.m_bSink;
        EXPECT_FLOAT_EQ(pLast->GetSink(), sCase.m_bHandDrawn && sCase.m_bSink ? 0.25f : 0.0f)
            << sCase.m_bHandDrawn << sCase.m_bSize << sCase.m_bSink;
    }
}

} // namespace
