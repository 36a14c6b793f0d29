#include "model/document/CMessageReporter.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/NodeFixtures.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CPropsNode;
using dvtest::CTestNode;

// A kind that shows three control points while it is hand-drawn and counts the model's requests to
// drop its own.
class CPointNode : public CPropsNode
{
public:
    void UpdateControlPoints() override
    {
        CTreeModel* pModel = GetGenerator() != nullptr ? GetGenerator()->GetModel() : nullptr;
        if (pModel == nullptr)
            return;
        for (int i = 0; i < 3; ++i)
            pModel->AddControlPoint(std::make_unique<CControlPoint>(this, CControlPoint::PART_OUT_HANDLE));
    }
    void KillControlPoints() override { ++m_nKills; }

    int m_nKills = 0;
};

// The builder keeps the template, which outlives the model whose generator (made by the factory) it serves.
class NodeTeardownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_pGenerator = m_cTree.AddGenerator(m_cTree.KeepTemplate(std::make_unique<CTestNode>()));
        ASSERT_NE(m_pGenerator, nullptr);
    }
    void TearDown() override
    {
        for (CPointNode* pNode : m_vNodes)
            CObjectManager::DeleteNode(pNode, true, false, false);
        m_cParent.DestroyChildren();
        dvtest::SysApp().Clear();
    }

    // A generated node of the generator below the parent; hand-drawn when asked.
    CPointNode* NewNode(bool bHandDrawn)
    {
        CPointNode* pNode = m_cTree.AddNode(std::make_unique<CPointNode>(), m_pGenerator, &m_cParent);
        if (bHandDrawn)
            pNode->SetHandDrawn(true, OrlVec3(0, 0, 0), OrlMatrix3(true), 1.0f, false);
        m_vNodes.push_back(pNode);
        return pNode;
    }
    // Deletes the node as the object factory does.
    void Delete(CPointNode* pNode)
    {
        m_vNodes.erase(std::remove(m_vNodes.begin(), m_vNodes.end(), pNode), m_vNodes.end());
        CObjectManager::DeleteNode(pNode, true, false, false);
    }
    int PointsOf(const CNode* pNode) const
    {
        const auto& vPoints = m_cModel.GetControlPoints();
        return static_cast<int>(std::count_if(vPoints.begin(), vPoints.end(),
                                              [pNode](const std::unique_ptr<CControlPoint>& pPoint)
                                              { return pPoint->GetNode() == pNode; }));
    }
    bool IsCandidate(CNode* pNode) const
    {
        const std::vector<CNode*>& vCandidates = m_cModel.m_vControlPointKillCandidates;
        return std::find(vCandidates.begin(), vCandidates.end(), pNode) != vCandidates.end();
    }
    // Gives the node three control points of its own.
    void ShowPoints(CPointNode* pNode)
    {
        pNode->UpdateControlPoints();
        ASSERT_EQ(PointsOf(pNode), 3);
    }

    dvtest::CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    CGenerator* m_pGenerator = nullptr;
    dvtest::CFrameParent m_cParent;
    std::vector<CPointNode*> m_vNodes;
};

// --- Selection and hiding in each edit mode ----------------------------------------------------------------

struct SModeCase
{
    const char* szName;
    int nEditMode;
    bool bHandDrawn;
    // After Select(true).
    bool bNodeSelected;
    bool bGeneratorSelected;
    bool bPropertiesAdded;
    // After Select(false): noted for the next draw, and what the draw leaves of its control points.
    bool bKillCandidate;
    int nPointsAfterDraw;
};

class NodeModeTest : public NodeTeardownTest, public ::testing::WithParamInterface<SModeCase>
{
};

TEST_P(NodeModeTest, SelectDeselectHideAndDelete)
{
    const SModeCase& sCase = GetParam();
    dvtest::SysApp().SetEditMode(sCase.nEditMode);
    CPointNode* pNode = NewNode(sCase.bHandDrawn);
    ShowPoints(pNode);

    pNode->Select(true);
    EXPECT_EQ(pNode->IsSelected(), sCase.bNodeSelected);
    EXPECT_EQ(m_pGenerator->IsSelected(), sCase.bGeneratorSelected);
    EXPECT_EQ(pNode->m_bPropertiesAdded.load(), sCase.bPropertiesAdded);
    // A hand-drawn node selected for editing shows its points (again).
    const int nShown = PointsOf(pNode);
    EXPECT_EQ(nShown, sCase.bHandDrawn && sCase.bNodeSelected ? 6 : 3);

    pNode->Select(false);
    EXPECT_FALSE(pNode->IsSelected());
    EXPECT_EQ(pNode->m_pCommonProperties, nullptr);
    EXPECT_EQ(IsCandidate(pNode), sCase.bKillCandidate);
    // The points stay until the draw finds the node deselected.
    EXPECT_EQ(PointsOf(pNode), nShown);
    m_cModel.ProcessControlPointKillCandidates();
    EXPECT_EQ(PointsOf(pNode), sCase.nPointsAfterDraw);
    EXPECT_TRUE(m_cModel.m_vControlPointKillCandidates.empty());

    // Hiding and showing work alike in every mode.
    m_pGenerator->m_bRebuildVertexBuffers.store(false);
    pNode->m_bFrameDirty.store(false);
    pNode->Hide(true);
    EXPECT_TRUE(pNode->IsHidden());
    EXPECT_TRUE(pNode->m_bFrameDirty.load());
    EXPECT_TRUE(m_pGenerator->m_bRebuildVertexBuffers.load());
    pNode->ToggleHidden();
    EXPECT_FALSE(pNode->IsHidden());

    // Deleted while noted again: nothing of the model names it afterwards.
    pNode->Select(true);
    pNode->Select(false);
    Delete(pNode);
    EXPECT_EQ(PointsOf(pNode), 0);
    EXPECT_FALSE(IsCandidate(pNode));
    const std::vector<CNode*>& vNodes = m_pGenerator->GetNodes();
    EXPECT_EQ(std::find(vNodes.begin(), vNodes.end(), pNode), vNodes.end());
}

INSTANTIATE_TEST_SUITE_P(
    EditModes, NodeModeTest,
    ::testing::Values(SModeCase{"GeneratorEditing", 0, false, false, true, false, false, 3},
                      SModeCase{"GeneratorEditingHandDrawn", 0, true, false, true, false, false, 3},
                      SModeCase{"NodeEditing", 1, false, true, false, true, false, 3},
                      SModeCase{"NodeEditingHandDrawn", 1, true, true, false, true, true, 0},
                      SModeCase{"FreeHandEditing", 2, false, true, false, true, false, 3},
                      SModeCase{"FreeHandEditingHandDrawn", 2, true, true, false, true, true, 0}),
    [](const ::testing::TestParamInfo<SModeCase>& sInfo) { return std::string(sInfo.param.szName); });

// A kind that answers whether it supports scene anchors.
class CAnchoredNode : public CPointNode
{
public:
    bool SupportsSceneAnchorsNoMatterWhat() override { return m_bAnchors; }
    bool m_bAnchors = true;
};

// Only a change of selection of a node that supports scene anchors reaches the anchor view; a destroyed
// node's anchor is removed from it.
TEST_F(NodeTeardownTest, SelectionChangesReachTheAnchorViewAndDeletionRemovesTheAnchor)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bAnchors;
        int m_nEditMode;
        bool m_bSelectFirst;
        bool m_bSelect;
        bool m_bNotice;
    };
    const SCase asCases[] = {
        {"selected in node editing", true, 1, false, true, true},
        {"deselected in node editing", true, 1, true, false, true},
        {"selected again", true, 1, true, true, false},
        {"selected in generator editing stays unselected", true, 0, false, true, false},
        {"kind without anchors", false, 1, false, true, false},
    };
    dvtest::CViewNoticesRecorder cNotices;
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        auto* pNode = new CAnchoredNode();
        pNode->m_bAnchors = sCase.m_bAnchors;
        pNode->SetGenerator(m_pGenerator);
        m_pGenerator->AddNode(pNode);
        m_cParent.AddChild(pNode, true);
        dvtest::SysApp().SetEditMode(1);
        pNode->Select(sCase.m_bSelectFirst);
        dvtest::SysApp().SetEditMode(sCase.m_nEditMode);
        cNotices.Clear();

        pNode->Select(sCase.m_bSelect);
        const std::vector<std::pair<CNode*, bool>> vExpected =
            sCase.m_bNotice ? std::vector<std::pair<CNode*, bool>>{{pNode, false}}
                            : std::vector<std::pair<CNode*, bool>>{};
        EXPECT_EQ(cNotices.AnchorNotices(), vExpected);

        cNotices.Clear();
        pNode->Select(false);
        CObjectManager::DeleteNode(pNode, true, false, false);
        EXPECT_EQ(cNotices.RemovedAnchors(), std::vector<CNode*>{pNode});
    }
}

TEST_F(NodeTeardownTest, ACandidateSelectedAgainBeforeTheDrawKeepsItsPoints)
{
    dvtest::SysApp().SetEditMode(1);
    CPointNode* pNode = NewNode(true);
    pNode->Select(true);
    pNode->Select(false);
    pNode->Select(true);
    const int nShown = PointsOf(pNode);
    m_cModel.ProcessControlPointKillCandidates();
    EXPECT_EQ(PointsOf(pNode), nShown);
    EXPECT_EQ(pNode->m_nKills, 0);
}

// --- Removing control points -----------------------------------------------------------------------------

TEST_F(NodeTeardownTest, KillingANodesPointsKeepsTheOthersInOrder)
{
    CPointNode* pFirst = NewNode(true);
    CPointNode* pSecond = NewNode(true);
    ShowPoints(pFirst);
    ShowPoints(pSecond);
    std::vector<CControlPoint*> vSecond;
    for (const auto& pPoint : m_cModel.GetControlPoints())
        if (pPoint->GetNode() == pSecond)
            vSecond.push_back(pPoint.get());

    // Without force a selected point keeps them all.
    m_cModel.GetControlPoints()[1]->Select(true);
    m_cModel.KillControlPoints(pFirst, false);
    EXPECT_EQ(PointsOf(pFirst), 3);
    EXPECT_EQ(pFirst->m_nKills, 0);

    m_cModel.KillControlPoints(pFirst, true);
    EXPECT_EQ(PointsOf(pFirst), 0);
    EXPECT_EQ(pFirst->m_nKills, 1);
    ASSERT_EQ(m_cModel.GetControlPoints().size(), 3u);
    for (size_t i = 0; i < vSecond.size(); ++i)
        EXPECT_EQ(m_cModel.GetControlPoints()[i].get(), vSecond[i]);

    // The node is told even when none of its points was listed.
    m_cModel.KillControlPoints(pFirst, true);
    EXPECT_EQ(pFirst->m_nKills, 2);
}

TEST_F(NodeTeardownTest, KillingWithoutANodeEmptiesTheListAndTellsEachOwnerOnce)
{
    CPointNode* pFirst = NewNode(true);
    CPointNode* pSecond = NewNode(true);
    ShowPoints(pFirst);
    ShowPoints(pSecond);
    m_cModel.KillControlPoints(nullptr, false);
    EXPECT_TRUE(m_cModel.GetControlPoints().empty());
    EXPECT_EQ(pFirst->m_nKills, 1);
    EXPECT_EQ(pSecond->m_nKills, 1);

    // An empty list tells nobody.
    m_cModel.KillControlPoints(pFirst, true);
    EXPECT_EQ(pFirst->m_nKills, 1);
}

TEST_F(NodeTeardownTest, KillsAskedForInAParallelRegionWaitForTheGuiThread)
{
    constexpr int kNodes = 8;
    std::vector<CPointNode*> vNodes;
    for (int i = 0; i < kNodes; ++i)
    {
        vNodes.push_back(NewNode(true));
        ShowPoints(vNodes.back());
    }
    int nParallel = 0;
#pragma omp parallel for num_threads(4) reduction(+ : nParallel)
    for (int i = 0; i < kNodes; ++i)
    {
        nParallel += omp_in_parallel() != 0 ? 1 : 0;
        vNodes[static_cast<size_t>(i)]->CeaseBeingHandDrawn();
    }
    if (nParallel == 0)
        GTEST_SKIP() << "OpenMP ran the region on one thread";
    // Nothing of the list was touched by the workers.
    EXPECT_EQ(m_cModel.GetControlPoints().size(), static_cast<size_t>(3 * kNodes));
    EXPECT_FALSE(m_cModel.m_cControlPointKills.IsEmpty());

    m_cModel.DrainControlPointKills();
    EXPECT_TRUE(m_cModel.GetControlPoints().empty());
    EXPECT_TRUE(m_cModel.m_cControlPointKills.IsEmpty());
    for (CPointNode* pNode : vNodes)
        EXPECT_EQ(pNode->m_nKills, 1);
}

TEST_F(NodeTeardownTest, QueuedKillsRunBeforeTheNextKillOnTheGuiThread)
{
    CPointNode* pFirst = NewNode(true);
    CPointNode* pSecond = NewNode(true);
    ShowPoints(pFirst);
    ShowPoints(pSecond);
    m_cModel.m_cControlPointKills.Push(pFirst, true);
    m_cModel.KillControlPoints(pSecond, true);
    EXPECT_TRUE(m_cModel.GetControlPoints().empty());
    EXPECT_EQ(pFirst->m_nKills, 1);
    EXPECT_TRUE(m_cModel.m_cControlPointKills.IsEmpty());
}

// --- Teardown ----------------------------------------------------------------------------------------------

TEST_F(NodeTeardownTest, ADestroyedNodeLeavesNoPointerInTheModel)
{
    dvtest::SysApp().SetEditMode(1);
    CPointNode* pNode = NewNode(true);
    CPointNode* pOther = NewNode(true);
    ShowPoints(pNode);
    ShowPoints(pOther);
    m_cModel.SetHelperNode(pNode);
    m_cModel.SetControlPointKillCandidate(pNode);
    m_cModel.SetControlPointKillCandidate(pOther);
    m_cModel.m_cControlPointKills.Push(pNode, true);
    m_cModel.m_mapControlPointsToAdd[pNode] = 3;
    m_cModel.m_pHandDrawnNode = pNode;
    m_cModel.m_pHandDrawnStrokeNode = pNode;
    m_cModel.m_pDropNode = pNode;
    m_cModel.m_pHoverObject = pNode;

    Delete(pNode);

    EXPECT_EQ(m_cModel.GetHelperNode(), nullptr);
    EXPECT_EQ(PointsOf(pNode), 0);
    EXPECT_EQ(PointsOf(pOther), 3);
    EXPECT_EQ(m_cModel.m_vControlPointKillCandidates, std::vector<CNode*>{pOther});
    EXPECT_TRUE(m_cModel.m_cControlPointKills.IsEmpty());
    EXPECT_TRUE(m_cModel.m_mapControlPointsToAdd.empty());
    EXPECT_EQ(m_cModel.m_pHandDrawnNode, nullptr);
    EXPECT_EQ(m_cModel.m_pHandDrawnStrokeNode, nullptr);
    EXPECT_EQ(m_cModel.m_pDropNode, nullptr);
    EXPECT_EQ(m_cModel.m_pHoverObject, nullptr);
    const std::vector<CNode*>& vNodes = m_pGenerator->GetNodes();
    EXPECT_EQ(vNodes, std::vector<CNode*>{pOther});
    // The next draw handles only the live candidate.
    m_cModel.ProcessControlPointKillCandidates();
    EXPECT_EQ(PointsOf(pOther), 0);
    EXPECT_EQ(pOther->m_nKills, 1);
}

TEST_F(NodeTeardownTest, ADestroyedNodesMessagesAreWithdrawn)
{
    CPointNode* pNode = NewNode(false);
    CPointNode* pOther = NewNode(false);
    pNode->ReportNewMessage(MESSAGE_SYSTEM_ERROR);
    pOther->ReportNewMessage(MESSAGE_SYSTEM_ERROR);
    m_pGenerator->GetReporter()->ConsolidateMessages();
    Delete(pNode);
    m_pGenerator->GetReporter()->ConsolidateMessages();
    int nCount = 0;
    EXPECT_EQ(m_pGenerator->GetReporter()->GetFirstNewMessage(nCount), MESSAGE_SYSTEM_ERROR);
    EXPECT_EQ(nCount, 1);
    int nOwn = -1;
    EXPECT_EQ(m_pGenerator->GetReporter()->GetFirstNewMessageForNode(pOther, nOwn), MESSAGE_SYSTEM_ERROR);
}

TEST_F(NodeTeardownTest, ANodeDestroyedOutsideTheFactoryLeavesItsGeneratorsLists)
{
    CPointNode* pNode = NewNode(false);
    CPointNode* pOther = NewNode(false);
    m_vNodes.erase(std::remove(m_vNodes.begin(), m_vNodes.end(), pNode), m_vNodes.end());
    delete pNode;
    EXPECT_EQ(m_pGenerator->GetNodes(), std::vector<CNode*>{pOther});
    const std::vector<CNode*>& vVisible = m_pGenerator->GetVisibleNodes();
    EXPECT_EQ(std::find(vVisible.begin(), vVisible.end(), pNode), vVisible.end());
}

TEST(NodeTeardownOrderTest, ANodeThatOutlivesItsGeneratorIsDestroyedSafely)
{
    CTreeModel cModel;
    CTestNode cTemplate;
    auto pNode = std::make_unique<CTestNode>();
    {
        CGenerator cGenerator(&cModel, &cTemplate);
        pNode->SetGenerator(&cGenerator);
        cModel.SetHelperNode(pNode.get());
    }
    pNode.reset();
    EXPECT_EQ(cModel.GetHelperNode(), nullptr);
}

TEST(NodeTeardownOrderTest, AModelClearedWithHandDrawnNodesKeepsNoPoints)
{
    CTestNode cTemplate;
    auto pModel = std::make_unique<CTreeModel>();
    CGenerator* pGenerator = CObjectManager::NewGenerator(pModel.get(), &cTemplate);
    auto* pNode = new CPointNode();
    pNode->SetGenerator(pGenerator);
    pGenerator->AddNode(pNode);
    pNode->UpdateControlPoints();
    pModel->SetControlPointKillCandidate(pNode);
    pModel->Clear(true, false);
    EXPECT_TRUE(pModel->GetControlPoints().empty());
    EXPECT_TRUE(pModel->m_vControlPointKillCandidates.empty());
    pModel.reset();
}
} // namespace
