#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ComputeFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CTimedModel;

// The generator's pass setting for a first allowed pass of nFirstPass (the setting counts from 1).
void SetFirstPass(CGenerator* pGenerator, int nFirstPass)
{
    pGenerator->GetProperty("Generation:Shared:Pass")->SetAsInt(nFirstPass + 1);
}

// The tree generator, A and B under it, C under A: A and B place nNodes nodes on the start node, C one
// node on each node of A.
void BuildTree(CTimedModel& cTimed, int nNodes, int nPassOfC)
{
    CTreeModel& cModel = cTimed.m_cModel;
    CGenerator* pA = cTimed.AddGenerator(cModel.GetTreeGenerator(), nNodes);
    cTimed.AddGenerator(cModel.GetTreeGenerator(), nNodes);
    CGenerator* pC = cTimed.AddGenerator(pA, 1);
    SetFirstPass(pC, nPassOfC);
}

void MarkAllFramesDirty(const CTimedModel& cTimed)
{
    for (CNode* pNode : cTimed.Nodes())
    {
        pNode->MarkFrameAsDirty();
    }
}

// The tree as text, depth first: each node's generator level, seed id and frame computes.
std::vector<std::string> Signature(const CTimedModel& cTimed)
{
    std::vector<std::string> vOut;
    for (const dvtest::CTimedNode* pNode : cTimed.Nodes())
    {
        vOut.push_back(std::to_string(pNode->GetGenerator()->GetLevel()) + ":" +
                       std::to_string(pNode->m_uiSeedId) + ":" + std::to_string(pNode->m_nFrames));
    }
    return vOut;
}

// Draws until the compute has finished; the number of draws that computed, bounded.
int DrawUntilComputed(CTreeModel& cModel)
{
    int nDraws = 0;
    while ((cModel.IsQuantizing() || cModel.IsComputeNeeded()) && nDraws < 1000)
    {
        cModel.ComputeForDraw();
        ++nDraws;
    }
    return nDraws;
}

// A computed tree of ten nodes per generator, every node dirty again and slow to compute, in time
// slices.
void PrepareSlicedRecompute(CTimedModel& cTimed)
{
    BuildTree(cTimed, 10, 0);
    DrawUntilComputed(cTimed.m_cModel);
    cTimed.m_sShared.m_nCostMs = 200;
    cTimed.m_cModel.ToggleComputeStyle();
    MarkAllFramesDirty(cTimed);
}

TEST(ComputeSlices, ProgressTextShowsTenPlaces)
{
    struct SCase
    {
        float m_fProgress;
        std::string m_strExpected;
    };
    const SCase asCases[] = {
        {0.45f, "Computing Leaves [.....     ]"},
        {0.0f, "Computing Leaves [          ]"},
        {1.0f, "Computing Leaves [..........]"},
        {0.1f, "Computing Leaves [.         ]"},
    };
    for (const SCase& sCase : asCases)
    {
        EXPECT_EQ(CTreeModel::ComputeProgressText("Leaves", sCase.m_fProgress), sCase.m_strExpected);
    }
}

TEST(ComputeSlices, SlicedComputeGivesTheSameModelAsAnUnslicedOne)
{
    struct SCase
    {
        int m_nThreads;
        int m_nCostMs;
        bool m_bSliced;
    };
    const SCase asCases[] = {{1, 0, false}, {4, 0, false},  {16, 0, false}, {1, 50, true},
                             {4, 50, true}, {16, 50, true}, {3, 120, true}};
    std::vector<std::string> vReference;
    for (const SCase& sCase : asCases)
    {
        CTimedModel cTimed;
        cTimed.m_cModel.SetComputeThreadCount(sCase.m_nThreads);
        BuildTree(cTimed, 12, 0);
        // The first compute of a model is unsliced; recompute everything in slices of 300 ms.
        DrawUntilComputed(cTimed.m_cModel);
        if (sCase.m_bSliced)
        {
            cTimed.m_sShared.m_nCostMs = sCase.m_nCostMs;
            cTimed.m_cModel.ToggleComputeStyle();
            MarkAllFramesDirty(cTimed);
            const int nDraws = DrawUntilComputed(cTimed.m_cModel);
            EXPECT_GT(nDraws, 1) << sCase.m_nThreads;
            EXPECT_LT(nDraws, 1000) << sCase.m_nThreads;
        }
        else
        {
            MarkAllFramesDirty(cTimed);
            EXPECT_EQ(DrawUntilComputed(cTimed.m_cModel), 1);
        }
        for (CNode* pNode : cTimed.Nodes())
        {
            EXPECT_FALSE(pNode->m_bFrameDirty.load());
            EXPECT_FALSE(pNode->m_bSkinDirty.load());
        }
        const std::vector<std::string> vCounts = Signature(cTimed);
        EXPECT_EQ(vCounts.size(), 36u);
        if (vReference.empty())
        {
            vReference = vCounts;
        }
        EXPECT_EQ(vCounts, vReference) << sCase.m_nThreads << " threads, sliced " << sCase.m_bSliced;
        EXPECT_FALSE(cTimed.m_cModel.IsQuantizing());
        EXPECT_FALSE(cTimed.m_cModel.IsComputeNeeded());
    }
}

TEST(ComputeSlices, LargeModelComputesBitForBitAlikeOnEveryThreadCountWholeOrSliced)
{
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
    };
    const SCase asCases[] = {{1, false}, {4, false}, {16, false}, {1, true}, {4, true}, {16, true}};
    std::vector<std::string> vReference;
    for (const SCase& sCase : asCases)
    {
        CTimedModel cTimed;
        cTimed.m_cModel.SetComputeThreadCount(sCase.m_nThreads);
        // 24 nodes of A and of B, 16 of C on each node of A: C's loop hands out blocks of several nodes
        // when nothing can stop it.
        CGenerator* pA = cTimed.AddGenerator(cTimed.m_cModel.GetTreeGenerator(), 24);
        cTimed.AddGenerator(cTimed.m_cModel.GetTreeGenerator(), 24);
        cTimed.AddGenerator(pA, 16);
        DrawUntilComputed(cTimed.m_cModel);
        if (sCase.m_bSliced)
        {
            // 1 ms a node: two slices of 300 ms or more.
            cTimed.m_sShared.m_nCostMs = 1;
            cTimed.m_cModel.ToggleComputeStyle();
        }
        MarkAllFramesDirty(cTimed);
        const int nDraws = DrawUntilComputed(cTimed.m_cModel);
        const std::string strCase =
            std::to_string(sCase.m_nThreads) + " threads, sliced " + std::to_string(sCase.m_bSliced);
        if (sCase.m_bSliced)
        {
            EXPECT_GT(nDraws, 1) << strCase;
        }
        else
        {
            EXPECT_EQ(nDraws, 1) << strCase;
        }
        // Each node's place and values, bit for bit, and how often its frame was computed.
        std::vector<std::string> vSignature;
        for (const dvtest::CTimedNode* pNode : cTimed.Nodes())
        {
            std::uint32_t uiStart = 0;
            std::uint32_t uiSize = 0;
            const float fStart = pNode->m_fAbsoluteStartPercent;
            const float fSize = pNode->GetLocalSizeScalar();
            std::memcpy(&uiStart, &fStart, sizeof(uiStart));
            std::memcpy(&uiSize, &fSize, sizeof(uiSize));
            vSignature.push_back(std::to_string(pNode->GetGenerator()->GetLevel()) + ":" +
                                 std::to_string(pNode->m_uiSeedId) + ":" + std::to_string(uiStart) + ":" +
                                 std::to_string(uiSize) + ":" + std::to_string(pNode->m_nFrames));
        }
        ASSERT_EQ(vSignature.size(), 24u + 24u + 24u * 16u) << strCase;
        if (vReference.empty())
        {
            vReference = vSignature;
        }
        EXPECT_EQ(vSignature, vReference) << strCase;
        for (CNode* pNode : cTimed.Nodes())
        {
            EXPECT_FALSE(pNode->m_bFrameDirty.load() || pNode->m_bSkinDirty.load()) << strCase;
        }
    }
}

TEST(ComputeSlices, LateFirstPassDoesNotHangTheWalk)
{
    for (int nPass : {0, 2, 1073741822})
    {
        CTimedModel cTimed;
        BuildTree(cTimed, 2, nPass);
        EXPECT_EQ(DrawUntilComputed(cTimed.m_cModel), 1);
        EXPECT_EQ(cTimed.FrameCounts(), std::vector<int>(6, 1)) << nPass;
        // C, the last generator made, computed in its own pass.
        EXPECT_EQ(cTimed.m_cModel.GetGenerators().back()->GetCurrentPass(), nPass);
    }
}

// Generators that wait for a later pass compute, once it comes, in the order in which the walk reached
// them (their links' order), not in the order of their addresses: of two generators, the one at the lower
// address is linked first in one case and second in the other. The first linked places one node, the
// second two, so the frame log (seed ids) tells their order.
TEST(ComputeSlices, LatePassGeneratorsComputeInTheirLinksOrderWhateverTheirAddresses)
{
    for (bool bLowerFirst : {true, false})
    {
        SCOPED_TRACE(bLowerFirst ? "lower address linked first" : "lower address linked second");
        CTimedModel cTimed;
        CTreeModel& cModel = cTimed.m_cModel;
        cModel.SetComputeThreadCount(1);
        std::unique_ptr<dvtest::CRowGenerator> apLinked[2] = {
            std::make_unique<dvtest::CRowGenerator>(&cModel, cTimed.m_pTemplate),
            std::make_unique<dvtest::CRowGenerator>(&cModel, cTimed.m_pTemplate)};
        if (std::less<const void*>()(apLinked[0].get(), apLinked[1].get()) != bLowerFirst)
        {
            std::swap(apLinked[0], apLinked[1]);
        }
        for (int i = 0; i < 2; ++i)
        {
            dvtest::CRowGenerator* pGenerator = cTimed.m_cTree.AddGenerator(
                std::move(apLinked[i]),
                dvtest::SGeneratorOptions().Below(cModel.GetTreeGenerator()).LevelBelowParent());
            pGenerator->m_nPerParent = i + 1;
            SetFirstPass(pGenerator, 2);
        }
        DrawUntilComputed(cModel);
        EXPECT_EQ(cTimed.m_sShared.m_vSeedLog, (std::vector<unsigned int>{0, 0, 1}));
    }
}

TEST(ComputeSlices, QuantumTimeIsUnlimitedUntilTheFirstComputeAndThreeHundredAfter)
{
    CTimedModel cTimed;
    BuildTree(cTimed, 1, 0);
    EXPECT_GT(cTimed.m_cModel.GetQuantumTime(), 1.0e30f);
    DrawUntilComputed(cTimed.m_cModel);
    cTimed.m_cModel.Invalidate();
    cTimed.m_cModel.ComputeForDraw();
    EXPECT_FLOAT_EQ(cTimed.m_cModel.GetQuantumTime(), 300.0f);
    cTimed.m_cModel.SetUseQuantumComputing(false);
    cTimed.m_cModel.Invalidate();
    cTimed.m_cModel.ComputeForDraw();
    EXPECT_GT(cTimed.m_cModel.GetQuantumTime(), 1.0e30f);
}

TEST(ComputeSlices, BreakingARunningComputeStartsAgainFromTheTreeGenerator)
{
    CTimedModel cTimed;
    PrepareSlicedRecompute(cTimed);
    cTimed.m_cModel.ComputeForDraw();
    ASSERT_TRUE(cTimed.m_cModel.IsQuantizing());

    cTimed.m_cModel.Invalidate();
    EXPECT_FALSE(cTimed.m_cModel.IsQuantizing());
    EXPECT_TRUE(cTimed.m_cModel.IsComputeNeeded());
    DrawUntilComputed(cTimed.m_cModel);
    for (CNode* pNode : cTimed.Nodes())
    {
        EXPECT_FALSE(pNode->m_bFrameDirty.load());
    }
}

TEST(ComputeSlices, LatePassGeneratorIsPlacedAgainOnItsParentsBeforeItComputes)
{
    CTimedModel cTimed;
    CTreeModel& cModel = cTimed.m_cModel;
    CGenerator* pA = cTimed.AddGenerator(cModel.GetTreeGenerator(), 2);
    dvtest::CRowGenerator* pC = cTimed.AddGenerator(pA, 3);
    SetFirstPass(pC, 2);
    DrawUntilComputed(cModel);
    ASSERT_EQ(pC->GetNodes().size(), 6u);

    // In pass 0 the nodes of A may not delete C's surplus; C's own pass does.
    pC->m_nPerParent = 1;
    for (CNode* pNode : pA->GetNodes())
    {
        pNode->MarkFrameAsDirty();
    }
    DrawUntilComputed(cModel);
    EXPECT_EQ(pC->GetCurrentPass(), 2);
    EXPECT_EQ(pC->GetNodes().size(), 2u);
    for (CNode* pNode : pA->GetNodes())
    {
        EXPECT_EQ(pNode->GetChildren().size(), 1u);
    }
}

TEST(ComputeSlices, UnfinishedSliceAsksForAnotherIdlePass)
{
    struct CIdleSysApp : public dvtest::TestSysApp
    {
        CIdleSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
        ~CIdleSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
        void ScheduleOnIdle(float /*fDelayMs*/) override { ++m_nIdle; }
        int m_nIdle = 0;
        OrlSysApp* m_pPrevious;
    };
    CTimedModel cTimed;
    PrepareSlicedRecompute(cTimed);
    CIdleSysApp cApp;

    cTimed.m_cModel.ComputeForDraw();
    ASSERT_TRUE(cTimed.m_cModel.IsQuantizing());
    EXPECT_EQ(cApp.m_nIdle, 1);
    cTimed.m_cModel.ComputeForDraw();
    EXPECT_EQ(cApp.m_nIdle, 2);
}

} // namespace
