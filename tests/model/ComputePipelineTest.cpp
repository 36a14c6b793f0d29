#include "model/CGenerator.h"
#include "model/CObjectManager.h"
#include "model/CStartNode.h"
#include "model/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "tests/model/TestNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A node kind that writes its name into a shared log whenever its frame is computed.
class CLoggingNode : public dvtest::CTestNode
{
public:
    CLoggingNode(std::vector<std::string>* pLog, std::string strLabel)
        : m_pLog(pLog), m_strLabel(std::move(strLabel))
    {
    }
    // The nodes log into one vector, so they compute on one thread.
    bool ShouldForceSingleThreadedCompute() override { return true; }
    void ComputeFrame() override { m_pLog->push_back(m_strLabel); }

private:
    std::vector<std::string>* m_pLog;
    std::string m_strLabel;
};

// A model with the tree generator and three generators of the logging kind, created in the order A, C,
// B: A and B grow from the tree generator, C from A. A has two nodes, B and C one each.
class ComputePipeline : public ::testing::Test
{
protected:
    ComputePipeline()
    {
        CNode* pTemplate = m_cModel.AddNodeTemplate(std::make_unique<CLoggingNode>(&m_vLog, "template"));
        m_pA = AddGenerator(pTemplate, m_cModel.GetTreeGenerator());
        m_pC = AddGenerator(pTemplate, m_pA);
        m_pB = AddGenerator(pTemplate, m_cModel.GetTreeGenerator());
        m_pA0 = AddNode(m_pA, m_cModel.GetStartNode(), "A0");
        m_pA1 = AddNode(m_pA, m_cModel.GetStartNode(), "A1");
        m_pB0 = AddNode(m_pB, m_cModel.GetStartNode(), "B0");
        m_pC0 = AddNode(m_pC, m_pA0, "C0");
    }

    CGenerator* AddGenerator(CNode* pTemplate, CGenerator* pParent)
    {
        CGenerator* pGenerator = CObjectManager::NewGenerator(&m_cModel, pTemplate);
        EXPECT_NE(CObjectManager::NewLink(&m_cModel, pParent, pGenerator), nullptr);
        pGenerator->SetLevel(pParent->GetLevel() + 1);
        return pGenerator;
    }

    // A generated node of the generator, a display child of pParent; the scene graph owns it.
    CLoggingNode* AddNode(CGenerator* pGenerator, CNode* pParent, const std::string& strLabel)
    {
        auto* pNode = new CLoggingNode(&m_vLog, strLabel);
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        return pNode;
    }

    CStartNode* StartNode() { return dynamic_cast<CStartNode*>(m_cModel.GetStartNode()); }

    std::vector<std::string> m_vLog;
    CTreeModel m_cModel;
    CGenerator* m_pA = nullptr;
    CGenerator* m_pB = nullptr;
    CGenerator* m_pC = nullptr;
    CLoggingNode* m_pA0 = nullptr;
    CLoggingNode* m_pA1 = nullptr;
    CLoggingNode* m_pB0 = nullptr;
    CLoggingNode* m_pC0 = nullptr;
};

TEST_F(ComputePipeline, ComputesGeneratorsBreadthFirstFromTheTreeGenerator)
{
    ASSERT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_TRUE(m_cModel.Compute());

    EXPECT_EQ(m_vLog, (std::vector<std::string>{"A0", "A1", "B0", "C0"}));
    ASSERT_NE(StartNode(), nullptr);
    EXPECT_TRUE(StartNode()->HasComputedFrame());
    for (CNode* pNode :
         {static_cast<CNode*>(StartNode()), static_cast<CNode*>(m_pA0), static_cast<CNode*>(m_pC0)})
    {
        EXPECT_FALSE(pNode->m_bFrameDirty.load());
        EXPECT_FALSE(pNode->m_bSkinDirty.load());
    }
    EXPECT_EQ(m_cModel.GetActiveGenerators(),
              (std::vector<CGenerator*>{m_cModel.GetTreeGenerator(), m_pA, m_pB, m_pC}));
    EXPECT_FALSE(m_cModel.IsComputeNeeded());
    EXPECT_FALSE(m_cModel.IsComputing());
    EXPECT_TRUE(m_cModel.HasComputedOnce());
    EXPECT_TRUE(m_cModel.Advance());
    EXPECT_TRUE(m_pC->m_bRebuildVertexBuffers.load());
    EXPECT_TRUE(m_cModel.m_bRebuildVertexBuffers);
}

TEST_F(ComputePipeline, SecondComputeWithNothingDirtyComputesNothing)
{
    m_cModel.Compute();
    m_vLog.clear();
    // The draw path refills every generator's buffers; a generator with stale buffers recomputes its
    // subtree.
    for (CGenerator* pGenerator : m_cModel.m_vGenerators)
    {
        pGenerator->m_bRebuildVertexBuffers.store(false);
    }

    bool bChanged = false;
    EXPECT_TRUE(m_cModel.ComputeNormal(bChanged));
    EXPECT_FALSE(bChanged);
    EXPECT_TRUE(m_vLog.empty());
    EXPECT_FALSE(m_pA->m_bRebuildVertexBuffers.load());
}

TEST_F(ComputePipeline, OnlyDirtyNodesRecompute)
{
    m_cModel.Compute();
    m_vLog.clear();

    m_pC0->MarkFrameAsDirty();
    m_pA1->MarkFrameAsDirty();
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    bool bChanged = false;
    m_cModel.ComputeNormal(bChanged);

    EXPECT_TRUE(bChanged);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"A1", "C0"}));
    EXPECT_FALSE(m_cModel.IsComputeNeeded());
}

TEST_F(ComputePipeline, HiddenNodeStaysDirtyAndUncounted)
{
    m_cModel.Compute();
    m_vLog.clear();
    m_pB0->Hide(true);
    m_pB0->m_bFrameDirty.store(true);

    bool bChanged = false;
    m_cModel.ComputeNormal(bChanged);

    EXPECT_FALSE(bChanged);
    EXPECT_TRUE(m_vLog.empty());
    EXPECT_TRUE(m_pB0->m_bFrameDirty.load());
}

TEST_F(ComputePipeline, RestoringComputeRecomputesCleanNodes)
{
    m_cModel.Compute();
    m_vLog.clear();
    m_cModel.m_sDegradation.m_bRestore = true;

    bool bChanged = false;
    m_cModel.ComputeNormal(bChanged);

    EXPECT_EQ(m_vLog, (std::vector<std::string>{"A0", "A1", "B0", "C0"}));
}

TEST_F(ComputePipeline, HidingAGeneratorWithItsDescendantsStopsTheWalkBelowIt)
{
    struct SCase
    {
        bool m_bHideA;
        bool m_bHideC;
        std::vector<std::string> vExpected;
        bool m_bExcludedA;
    };
    const SCase asCases[] = {
        {true, true, {"B0"}, true},
        // A hidden generator with a shown descendant is still computed.
        {true, false, {"A0", "A1", "B0", "C0"}, false},
        {false, true, {"A0", "A1", "B0"}, false},
    };
    for (const SCase& sCase : asCases)
    {
        m_cModel.Invalidate();
        for (CNode* pNode : {static_cast<CNode*>(m_pA0), static_cast<CNode*>(m_pA1),
                             static_cast<CNode*>(m_pB0), static_cast<CNode*>(m_pC0)})
        {
            pNode->m_bFrameDirty.store(true);
        }
        m_pA->Hide(sCase.m_bHideA);
        m_pC->Hide(sCase.m_bHideC);
        m_vLog.clear();

        m_cModel.Compute();

        EXPECT_EQ(m_vLog, sCase.vExpected) << sCase.m_bHideA << sCase.m_bHideC;
        EXPECT_EQ(m_pA->m_bExcludedFromCompute.load(), sCase.m_bExcludedA);
        EXPECT_EQ(m_pC->m_bExcludedFromCompute.load(), sCase.m_bHideC);
    }
}

TEST_F(ComputePipeline, ComputeOffLeavesTheModelNeedingACompute)
{
    m_cModel.ToggleCompute();
    ASSERT_TRUE(m_cModel.IsComputeOff());

    EXPECT_TRUE(m_cModel.Compute());
    EXPECT_TRUE(m_vLog.empty());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_FALSE(m_cModel.HasComputedOnce());

    // Switching back on invalidates the model: the start node's frame computes again.
    m_cModel.ToggleCompute();
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    m_cModel.Compute();
    EXPECT_TRUE(StartNode()->HasComputedFrame());
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"A0", "A1", "B0", "C0"}));
}

TEST_F(ComputePipeline, InvalidateMarksTheStartNodeAndTheGenerators)
{
    m_cModel.Compute();
    m_pB->m_bGeneratorChanged.store(false);

    m_cModel.Invalidate();

    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_TRUE(StartNode()->m_bFrameDirty.load());
    EXPECT_TRUE(m_pB->m_bGeneratorChanged.load());
    EXPECT_TRUE(m_cModel.m_bDisplayListsDirty);
    EXPECT_TRUE(m_cModel.m_bClearDisplayLists);
}

TEST_F(ComputePipeline, GrowthCurveChangeInvalidatesOnlyWithGrowthOn)
{
    m_cModel.Compute();
    m_cModel.GetGrowthCurve()->SetChanged(true);

    m_cModel.Calculate();
    EXPECT_FALSE(m_cModel.IsComputeNeeded());

    m_cModel.m_sTimelineData.m_bGrowth = true;
    m_cModel.Calculate();
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
}

TEST_F(ComputePipeline, ToggleComputeStyleFlipsAndInvalidates)
{
    m_cModel.Compute();
    m_cModel.ToggleComputeStyle();
    EXPECT_EQ(m_cModel.GetComputeStyle(), 1);
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    m_cModel.ToggleComputeStyle();
    EXPECT_EQ(m_cModel.GetComputeStyle(), 0);
}

} // namespace
