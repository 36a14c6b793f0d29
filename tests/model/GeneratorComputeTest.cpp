#include "model/CGenerator.h"
#include "model/CTreeModel.h"

#include "tests/model/ComputeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dvtest::CTimedModel;

// One generator under the tree generator with nodes of the given seed ids, all frame-dirty.
class GeneratorCompute : public ::testing::Test
{
protected:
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
        pGenerator->ComputeNodesQuantized(m_cExtents, bChanged, dSlice, bDone, dModelStartMs, false);
        return bDone;
    }

    CTimedModel m_cTimed;
    OrlBox3 m_cExtents;
};

TEST_F(GeneratorCompute, SingleThreadRunsInAscendingSeedOrder)
{
    m_cTimed.m_sShared.m_bSingleThreaded = true;
    CGenerator* pGenerator = MakeGenerator({2, 0, 1, 0, 2, 1});
    bool bChanged = false;

    EXPECT_TRUE(RunOnce(pGenerator, bChanged));

    EXPECT_TRUE(bChanged);
    EXPECT_EQ(m_cTimed.m_sShared.m_vSeedLog, (std::vector<unsigned int>{0, 0, 1, 1, 2, 2}));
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
        vSeeds.push_back(19 - i);
    }
    CGenerator* pGenerator = MakeGenerator(vSeeds);
    bool bChanged = false;

    // 8 nodes of 40 ms pass 300 ms: the node at sorted position 7 is the last of this call.
    EXPECT_FALSE(RunOnce(pGenerator, bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ(pGenerator->GetResumeIndex(), 8);
    EXPECT_FLOAT_EQ(pGenerator->GetComputeProgress(), 0.35f);
    EXPECT_FALSE(pGenerator->IsComputeFinished());

    // A later model compute has its budget again.
    m_cTimed.m_sShared.m_nCostMs = 0;
    EXPECT_TRUE(RunOnce(pGenerator, bChanged, m_cTimed.m_sShared.m_nClockMs.load()));
    std::vector<unsigned int> vExpected;
    for (unsigned int i = 0; i < 20; ++i)
    {
        vExpected.push_back(i);
    }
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
    const SCase asCases[] = {
        {16, 4, 0},   {16, 5, 0},    {16, 40, 0}, {2, 1, 0},   {16, 4, 400},
        {16, 5, 400}, {16, 40, 400}, {2, 1, 400}, {1, 7, 400}, {3, 9, 100},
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
            pGenerator->ComputeNodesQuantized(cExtents, bChanged, dSlice, bDone, 0.0, false);
        }
        EXPECT_TRUE(bDone) << sCase.m_nThreads << " threads, " << sCase.m_nNodes << " nodes";
        EXPECT_EQ(cTimed.FrameCounts(), std::vector<int>(static_cast<std::size_t>(sCase.m_nNodes), 1))
            << sCase.m_nThreads << " threads, " << sCase.m_nNodes << " nodes";
        for (CNode* pNode : pGenerator->GetNodes())
        {
            EXPECT_FALSE(pNode->m_bFrameDirty.load());
        }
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
            if (i >= uiChunkEnd)
            {
                EXPECT_TRUE(vNodes[i]->m_bFrameDirty.load()) << i << " after chunk end " << uiChunkEnd;
            }
        }
        EXPECT_LT(pGenerator->GetResumeIndex(), static_cast<int>(uiChunkEnd));
    }
    // A stop in the last chunk finishes the generator once every node has run. How many nodes a call
    // runs before the stop depends on how many threads really run at once; every call runs at least one.
    bool bDone = false;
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

TEST_F(GeneratorCompute, EmptyOrExcludedGeneratorIsDoneAtOnce)
{
    CGenerator* pEmpty = MakeGenerator({});
    bool bChanged = false;
    EXPECT_TRUE(RunOnce(pEmpty, bChanged));
    EXPECT_FALSE(bChanged);
    EXPECT_TRUE(pEmpty->MaComputedForPass(0));

    CGenerator* pExcluded = MakeGenerator({0, 1});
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
    const SCase asCases[] = {{1, 0, false}, {1, 1, true}, {1, 2, true}, {0, 0, true}, {1073741822, 5, false}};
    for (const SCase& sCase : asCases)
    {
        CGenerator* pGenerator = MakeGenerator({});
        pGenerator->SetFirstAllowedPass(sCase.m_nFirst);
        EXPECT_EQ(pGenerator->MaOkayForPass(sCase.m_nPass), sCase.m_bOkay)
            << sCase.m_nFirst << " " << sCase.m_nPass;
    }
}

TEST_F(GeneratorCompute, UnchangedGeneratorWithCleanNodesIsNotRecomputed)
{
    CGenerator* pGenerator = MakeGenerator({0, 1});
    bool bChanged = false;
    RunOnce(pGenerator, bChanged);
    pGenerator->m_bRebuildVertexBuffers.store(false);

    EXPECT_FALSE(pGenerator->HideForQuantizedCompute(false));
    EXPECT_TRUE(RunOnce(pGenerator, bChanged));
    EXPECT_EQ(m_cTimed.FrameCounts(), (std::vector<int>{1, 1}));

    pGenerator->MarkAsDirty();
    EXPECT_TRUE(pGenerator->HideForQuantizedCompute(false));
    EXPECT_TRUE(pGenerator->IsHiddenDuringCompute());
}

TEST_F(GeneratorCompute, AngleOffsetsFanOutAndAverageTimeIsPerNode)
{
    CGenerator* pEmpty = MakeGenerator({});
    EXPECT_FLOAT_EQ(pEmpty->MaGetAngleOffset(), 0.0f);
    EXPECT_FLOAT_EQ(pEmpty->MaGetAngleOffset(), 29.0f);
    EXPECT_FLOAT_EQ(pEmpty->MaGetAngleOffset(), 58.0f);
    EXPECT_FLOAT_EQ(pEmpty->GetAverageComputeTime(), 0.0f);

    m_cTimed.m_sShared.m_nCostMs = 10;
    CGenerator* pGenerator = MakeGenerator({0, 1, 2, 3});
    bool bChanged = false;
    EXPECT_TRUE(RunOnce(pGenerator, bChanged));
    EXPECT_FLOAT_EQ(pGenerator->GetLastComputeTime(), 40.0f);
    EXPECT_FLOAT_EQ(pGenerator->GetAverageComputeTime(), 10.0f);
}

TEST_F(GeneratorCompute, ExtentsMergeOnlyValidBoxes)
{
    OrlBox3 cTarget(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    CGenerator::MergeExtents(cTarget, OrlBox3());
    EXPECT_FLOAT_EQ(cTarget.m_vecMax[0], 1.0f);
    CGenerator::MergeExtents(cTarget, OrlBox3(OrlVec3(-1.0f, 0.5f, 0.5f), OrlVec3(0.5f, 2.0f, 0.5f)));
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

    pGenerator->AddNode(pFirst);
    pGenerator->AddNode(nullptr);
    EXPECT_EQ(pGenerator->GetNodes(), (std::vector<CNode*>{pFirst, pSecond}));

    // Taken out and added back, and a list emptied and refilled in the same length.
    pGenerator->RemoveNode(pFirst);
    pGenerator->AddNode(pFirst);
    EXPECT_EQ(pGenerator->GetNodes(), (std::vector<CNode*>{pSecond, pFirst}));
    pGenerator->RemoveNode(pFirst);
    pGenerator->RemoveNode(pSecond);
    pGenerator->AddNode(pSecond);
    pGenerator->AddNode(pFirst);
    pGenerator->AddNode(pSecond);
    EXPECT_EQ(pGenerator->GetNodes(), (std::vector<CNode*>{pSecond, pFirst}));
    EXPECT_EQ(pGenerator->GetVisibleNodes(), (std::vector<CNode*>{pSecond, pFirst}));
}

TEST_F(GeneratorCompute, NodeCacheKeepsSelectedIndicesAcrossAShrinkingList)
{
    CGenerator* pGenerator = MakeGenerator({0, 1, 2, 3, 4, 5, 6});
    std::vector<CNode*> vNodes = pGenerator->GetNodes();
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
        delete vNodes[i];
    }
    vCached.clear();
    pGenerator->GetNodeCache(vCached);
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
        pGenerator->m_bComputeWhileHidden.store(true);
        pGenerator->UpdateActiveStatus();
        EXPECT_EQ(pGenerator->IsTopologicalLeaf(), sCase.m_bLeaf) << sCase.m_nChildren;
        EXPECT_FALSE(pGenerator->m_bComputeWhileHidden.load());
    }
}

} // namespace
