#include "model/CGenerator.h"
#include "model/CTreeGeometry.h"
#include "model/CTreeModel.h"

#include "geometry/CSkin.h"
#include "tests/model/BatchedTreeFixture.h"
#include "tests/model/ComputeFixture.h"
#include "tests/model/TestNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nMaxLods = 3;

// A node kind with one skin per level of detail that hands the skin of the level being gathered, the
// way mesh kinds do; a batched variant stands for a whole generator.
class CMeshNode : public dvtest::CTestNode
{
public:
    explicit CMeshNode(bool bBatched = false) : m_bBatched(bBatched) {}
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CMeshNode>(m_bBatched); }
    bool IsBatched() override { return m_bBatched; }
    void GatherExportData(CTreeGeometry& cGeometry) override
    {
        STreeGeometryChunk sChunk;
        sChunk.m_pNode = this;
        sChunk.m_pGenerator = GetGenerator();
        sChunk.m_pSkin = &m_acSkins[cGeometry.m_nCurrentLod];
        cGeometry.AddChunk(sChunk);
    }

    CSkin m_acSkins[c_nMaxLods];

private:
    bool m_bBatched;
};

// The export side as the tests see it: records every chunk it is handed, stamped with the current level.
class CRecordingGeometry : public CTreeGeometry
{
public:
    void AddChunk(const STreeGeometryChunk& sChunk) override
    {
        m_vChunks.push_back(sChunk);
        m_vChunks.back().m_nLod = m_nCurrentLod;
    }
    void AddCollisionObject(const STreeGeometryCollision& sCollision) override
    {
        m_vCollisions.push_back(sCollision);
    }

    std::vector<STreeGeometryChunk> m_vChunks;
    std::vector<STreeGeometryCollision> m_vCollisions;
};

class ExportGathering : public ::testing::Test
{
protected:
    ExportGathering()
        : m_sTree(m_cModel, std::make_unique<CMeshNode>(), std::make_unique<CMeshNode>(true)),
          m_pA(m_sTree.m_pA), m_pB(m_sTree.m_pB), m_pL(m_sTree.m_pL)
    {
        m_cModel.Compute();
    }

    CMeshNode* Node(CGenerator* pGenerator, std::size_t nIndex) const
    {
        return dynamic_cast<CMeshNode*>(pGenerator == m_pL ? m_pL->GetBatchNode()
                                                           : pGenerator->GetNodes().at(nIndex));
    }

    // One level's expected hand-over: the nodes breadth first, then the batch node.
    std::vector<std::pair<CMeshNode*, CGenerator*>> LevelOrder() const
    {
        return {{Node(m_pA, 0), m_pA},
                {Node(m_pA, 1), m_pA},
                {Node(m_pB, 0), m_pB},
                {Node(m_pB, 1), m_pB},
                {Node(m_pL, 0), m_pL}};
    }

    CTreeModel m_cModel;
    dvtest::SBatchedTree m_sTree;
    CGenerator* m_pA;
    CGenerator* m_pB;
    CGenerator* m_pL;
};

TEST_F(ExportGathering, EveryGeneratorHandsItsSkinsForEachLevelGathered)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bGameExport;
        int m_nGroupingLod;
        int m_nModelLods;
        int m_nGathered;
    };
    const SCase aCases[] = {
        {"not a game export", false, 1, 3, 1},
        {"game export without level grouping", true, 0, 3, 1},
        {"game export of all levels", true, 1, 3, 3},
        {"game export of levels and billboard", true, 2, 2, 2},
        {"game export of a model with one level", true, 1, 1, 1},
        {"game export of a model without levels", true, 1, 0, 0},
    };
    ASSERT_NE(m_pL->GetBatchNode(), nullptr);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_cModel.SetNumLods(sCase.m_nModelLods);
        CRecordingGeometry cGeometry;
        cGeometry.m_bGameExport = sCase.m_bGameExport;
        cGeometry.m_nGroupingLod = sCase.m_nGroupingLod;
        m_cModel.GatherExportData(cGeometry);

        const auto vOrder = LevelOrder();
        ASSERT_EQ(cGeometry.m_vChunks.size(), vOrder.size() * static_cast<std::size_t>(sCase.m_nGathered));
        std::size_t nChunk = 0;
        for (int nLod = 0; nLod < sCase.m_nGathered; ++nLod)
        {
            for (const auto& sExpected : vOrder)
            {
                const STreeGeometryChunk& sChunk = cGeometry.m_vChunks[nChunk++];
                EXPECT_EQ(sChunk.m_nLod, nLod);
                EXPECT_EQ(sChunk.m_pNode, sExpected.first);
                EXPECT_EQ(sChunk.m_pGenerator, sExpected.second);
                EXPECT_EQ(sChunk.m_pSkin, &sExpected.first->m_acSkins[nLod]);
            }
        }
    }
}

TEST_F(ExportGathering, HiddenNodesAreVisitedAndHiddenBatchesAreNot)
{
    Node(m_pA, 0)->Hide(true);
    m_pL->Hide(true);
    CRecordingGeometry cGeometry;
    m_cModel.GatherExportData(cGeometry);
    std::vector<CNode*> vNodes;
    for (const STreeGeometryChunk& sChunk : cGeometry.m_vChunks)
    {
        vNodes.push_back(sChunk.m_pNode);
    }
    // The hidden node decides for itself (this kind always hands its skin); its children are still
    // walked.
    EXPECT_EQ(vNodes, (std::vector<CNode*>{Node(m_pA, 0), Node(m_pA, 1), Node(m_pB, 0), Node(m_pB, 1)}));
}

// Frame computes cost model time, so that a sliced compute stops after a few nodes.
class ExportCompute : public ::testing::Test
{
protected:
    ExportCompute()
    {
        m_pA = m_cTimed.AddGenerator(m_cTimed.m_cModel.GetTreeGenerator(), 4);
        m_pB = m_cTimed.AddGenerator(m_pA, 2);
        m_cTimed.m_cModel.SetComputeThreadCount(1);
        m_cTimed.m_sShared.m_bSingleThreaded = true;
    }

    CTreeModel& Model() { return m_cTimed.m_cModel; }
    // Every node of A and B computed its frame once more than before.
    void ExpectAllRecomputed(const std::vector<int>& vBefore)
    {
        const std::vector<int> vAfter = m_cTimed.FrameCounts();
        ASSERT_EQ(vAfter.size(), 12u);
        for (std::size_t i = 0; i < vAfter.size(); ++i)
        {
            EXPECT_EQ(vAfter[i], (i < vBefore.size() ? vBefore[i] : 0) + 1) << "node " << i;
        }
        EXPECT_FALSE(Model().IsQuantizing());
        EXPECT_FALSE(Model().IsComputeNeeded());
    }

    dvtest::CTimedModel m_cTimed;
    CGenerator* m_pA = nullptr;
    CGenerator* m_pB = nullptr;
};

TEST_F(ExportCompute, ComputesAFreshModelCompletely)
{
    m_cTimed.m_sShared.m_nCostMs = 200;
    Model().ExportCompute(2);
    ExpectAllRecomputed({});
    EXPECT_EQ(Model().m_nTransparencyStyle, 2);
}

TEST_F(ExportCompute, FinishesInOneCallWhatASlicedComputeLeftAndKeepsSlicing)
{
    Model().Compute();
    const std::vector<int> vBefore = m_cTimed.FrameCounts();
    m_cTimed.m_sShared.m_nCostMs = 200;
    Model().ToggleComputeStyle();
    Model().m_anPolysRemovedByCollision[1] = 5;
    Model().m_bCollisionAbort.store(true);
    Model().Compute();
    ASSERT_TRUE(Model().IsQuantizing()) << "the set-up must leave a sliced compute running";

    Model().ExportCompute(0);
    ExpectAllRecomputed(vBefore);
    EXPECT_FALSE(Model().m_bCollisionAbort.load());
    EXPECT_EQ(Model().m_anPolysRemovedByCollision[1], 0);

    // The slicing preference is the user's: the next interactive compute slices again.
    Model().Invalidate();
    Model().Compute();
    EXPECT_TRUE(Model().IsQuantizing());
}
} // namespace
