#include "model/document/CMessageReporter.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlXMLInterface.h"
#include "geometry/CBone.h"
#include "geometry/SBranchWindData.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ValueFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A node kind that writes its generator's name and its seed id into a shared log whenever its frame is
// computed.
class CLoggingNode : public dvtest::CTestNode
{
public:
    explicit CLoggingNode(std::vector<std::string>* pLog) : m_pLog(pLog) {}
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CLoggingNode>(m_pLog); }
    // The nodes log into one vector, so they compute on one thread.
    bool ShouldForceSingleThreadedCompute() override { return true; }
    void ComputeFrame() override
    {
        m_pLog->push_back((GetGenerator() != nullptr ? GetGenerator()->GetName() : "") +
                          std::to_string(m_uiSeedId));
    }

private:
    std::vector<std::string>* m_pLog;
};

// A node kind that keeps the wind record its frame compute makes by default, on whatever thread.
class CWindRecordNode : public dvtest::CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CWindRecordNode>(); }
    void ComputeFrame() override { m_sRecord = SBranchWindData(); }

    SBranchWindData m_sRecord{Dravolith::OFF};
};

// A model with the tree generator and three generators of the logging kind, created in the order A, C,
// B: A and B grow from the tree generator, C from A. A places two nodes, B one, C one on the first node
// of A only.
class ComputePipeline : public ::testing::Test
{
protected:
    ComputePipeline()
    {
        CNode* pTemplate = m_cTree.GiveTemplate(std::make_unique<CLoggingNode>(&m_vLog));
        m_pA = AddGenerator(pTemplate, m_cModel.GetTreeGenerator(), "A", 2);
        m_pC = AddGenerator(pTemplate, m_pA, "C", 1);
        m_pC->m_vPerParent = {1, 0};
        m_pB = AddGenerator(pTemplate, m_cModel.GetTreeGenerator(), "B", 1);
    }

    dvtest::CRowGenerator* AddGenerator(CNode* pTemplate, CGenerator* pParent, const std::string& strName,
                                        int nPerParent)
    {
        dvtest::CRowGenerator* pGenerator = m_cTree.AddRowGenerator(pTemplate, pParent, nPerParent);
        pGenerator->SetName(strName);
        return pGenerator;
    }

    // The first compute places the nodes; finds them.
    void ComputeAndFindNodes()
    {
        m_cModel.Compute();
        ASSERT_EQ(m_pA->GetNodes().size(), 2u);
        ASSERT_EQ(m_pB->GetNodes().size(), 1u);
        ASSERT_EQ(m_pC->GetNodes().size(), 1u);
        m_pA0 = m_pA->GetNodes()[0];
        m_pA1 = m_pA->GetNodes()[1];
        m_pB0 = m_pB->GetNodes()[0];
        m_pC0 = m_pC->GetNodes()[0];
    }

    CStartNode* StartNode() { return dynamic_cast<CStartNode*>(m_cModel.GetStartNode()); }

    std::vector<std::string> m_vLog;
    dvtest::CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    dvtest::CRowGenerator* m_pA = nullptr;
    dvtest::CRowGenerator* m_pB = nullptr;
    dvtest::CRowGenerator* m_pC = nullptr;
    CNode* m_pA0 = nullptr;
    CNode* m_pA1 = nullptr;
    CNode* m_pB0 = nullptr;
    CNode* m_pC0 = nullptr;
};

TEST_F(ComputePipeline, ComputesGeneratorsBreadthFirstFromTheTreeGenerator)
{
    ASSERT_TRUE(m_cModel.IsComputeNeeded());
    ComputeAndFindNodes();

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

// Records made on the compute's workers take the computing model's wind mode, and the mode is published
// only while the model computes.
TEST(ComputeWindDefaults, RecordsMadeDuringAComputeTakeTheModelsWindMode)
{
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CNode* pTemplate = cTree.GiveTemplate(std::make_unique<CWindRecordNode>());
    cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 6);
    cModel.m_cWindStateMgr.SetMode(Dravolith::VFX);
    cModel.Compute();

    const std::vector<CWindRecordNode*> vNodes = cTree.TreeNodes<CWindRecordNode>();
    ASSERT_EQ(vNodes.size(), 6u);
    const SBranchWindData sVfx(Dravolith::VFX);
    for (const CWindRecordNode* pNode : vNodes)
    {
        EXPECT_TRUE(std::equal(std::begin(pNode->m_sRecord.m_afData), std::end(pNode->m_sRecord.m_afData),
                               std::begin(sVfx.m_afData)));
    }
    EXPECT_EQ(SBranchWindData::GetDefaultMode(), Dravolith::OFF);
}

TEST_F(ComputePipeline, SecondComputeWithNothingDirtyComputesNothing)
{
    ComputeAndFindNodes();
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

TEST_F(ComputePipeline, ChangedGeneratorRecomputesItsSubtreeOnly)
{
    struct SCase
    {
        const char* m_pszChanged;
        bool m_bA;
        bool m_bB;
        bool m_bC;
    };
    // A's subtree is A and C; the tree generator's is every generator.
    const SCase asCases[] = {{"A", true, false, true}, {"C", false, false, true}, {"Tree", true, true, true}};
    ComputeAndFindNodes();
    for (const SCase& sCase : asCases)
    {
        // The draw path refills every generator's buffers.
        for (CGenerator* pGenerator : m_cModel.m_vGenerators)
        {
            pGenerator->m_bRebuildVertexBuffers.store(false);
        }
        const std::string strChanged = sCase.m_pszChanged;
        CGenerator* pChanged = strChanged == "A"   ? static_cast<CGenerator*>(m_pA)
                               : strChanged == "C" ? static_cast<CGenerator*>(m_pC)
                                                   : m_cModel.GetTreeGenerator();
        pChanged->MarkAsDirty();
        m_vLog.clear();

        bool bChanged = false;
        m_cModel.ComputeNormal(bChanged);

        // A recomputed generator must refill its buffers; nodes that are not dirty keep their frames.
        EXPECT_EQ(m_pA->m_bRebuildVertexBuffers.load(), sCase.m_bA) << strChanged;
        EXPECT_EQ(m_pB->m_bRebuildVertexBuffers.load(), sCase.m_bB) << strChanged;
        EXPECT_EQ(m_pC->m_bRebuildVertexBuffers.load(), sCase.m_bC) << strChanged;
        EXPECT_TRUE(m_vLog.empty()) << strChanged;
    }
}

TEST_F(ComputePipeline, DebugMarksFromManyThreadsAreKeptUntilTheNextCompute)
{
    CTreeModel::SDebugMark sMark;
    sMark.m_strLabel = "pull";
#pragma omp parallel for num_threads(8)
    for (int i = 0; i < 64; ++i)
    {
        m_cModel.AddForceDebugMark(sMark);
    }
    ASSERT_EQ(m_cModel.m_vDebugMarks.size(), 64u);
    EXPECT_EQ(m_cModel.m_vDebugMarks.back().m_strLabel, "pull");

    m_cModel.Compute();
    EXPECT_TRUE(m_cModel.m_vDebugMarks.empty());
}

TEST_F(ComputePipeline, OnlyDirtyNodesRecompute)
{
    ComputeAndFindNodes();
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
    ComputeAndFindNodes();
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
    ComputeAndFindNodes();
    // A degraded compute while the user drags; the one after the release restores full detail.
    SDegradation sSettings;
    sSettings.m_bEnabled = true;
    m_cModel.UpdateDegradation(sSettings, false);
    dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    bool bChanged = false;
    m_cModel.ComputeNormal(bChanged);
    dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    m_vLog.clear();

    bChanged = false;
    m_cModel.ComputeNormal(bChanged);

    EXPECT_TRUE(m_cModel.m_sDegradation.m_bRestore);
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
    ComputeAndFindNodes();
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

TEST_F(ComputePipeline, AHeldInvalidationWaitsForTheLastReleaseAndHappensOnce)
{
    m_cModel.Compute();
    ASSERT_FALSE(m_cModel.IsComputeNeeded());
    m_pB->m_bGeneratorChanged.store(false);
    // An outer and an inner hold: nothing is marked until the outer one ends.
    m_cModel.HoldInvalidation();
    m_cModel.HoldInvalidation();
    m_cModel.Invalidate();
    m_cModel.Invalidate();
    m_cModel.ReleaseInvalidation();
    EXPECT_FALSE(m_pB->m_bGeneratorChanged.load());
    EXPECT_FALSE(m_cModel.IsComputeNeeded());
    m_cModel.ReleaseInvalidation();
    EXPECT_TRUE(m_pB->m_bGeneratorChanged.load());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_TRUE(StartNode()->m_bFrameDirty.load());

    // A hold that nothing asked of releases nothing, and a release without a hold is no hold.
    m_cModel.Compute();
    m_pB->m_bGeneratorChanged.store(false);
    m_cModel.HoldInvalidation();
    m_cModel.ReleaseInvalidation();
    m_cModel.ReleaseInvalidation();
    EXPECT_FALSE(m_pB->m_bGeneratorChanged.load());
    m_cModel.Invalidate();
    EXPECT_TRUE(m_pB->m_bGeneratorChanged.load());
}

TEST_F(ComputePipeline, GrowthCurveChangeInvalidatesOnlyWithGrowthOn)
{
    ComputeAndFindNodes();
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

// The application services that the compute talks to, recording what it was asked.
// The message pane's notice, logged with the application's calls.
class CMessageNotices : public CModelViewNotices
{
public:
    explicit CMessageNotices(std::vector<std::string>& vCalls) : m_vCalls(vCalls) {}
    void UpdateMessages() override { m_vCalls.push_back("messages"); }

private:
    std::vector<std::string>& m_vCalls;
};

class CRecordingSysApp : public dvtest::TestSysApp
{
public:
    CRecordingSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CRecordingSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CRecordingSysApp(const CRecordingSysApp&) = delete;
    CRecordingSysApp& operator=(const CRecordingSysApp&) = delete;

    bool StartProgressDialog(const std::string& strTitle, int nValue, bool bCancellable) override
    {
        m_vCalls.push_back("start " + strTitle + " " + std::to_string(nValue) + " " +
                           std::to_string(bCancellable));
        return m_bAcceptDialog;
    }
    void StopProgressDialog() override { m_vCalls.push_back("stop"); }
    void EnableMultithreading(bool bEnable) override
    {
        m_vCalls.push_back("threads " + std::to_string(bEnable));
    }
    void ScheduleOnIdle(float /*fDelayMs*/) override { m_vCalls.push_back("idle"); }

    bool m_bAcceptDialog = true;
    std::vector<std::string> m_vCalls;

private:
    OrlSysApp* m_pPrevious;
    CMessageNotices m_cNotices{m_vCalls};
    CModelServicesScope m_cNoticesScope{&m_cNotices};
};

TEST_F(ComputePipeline, ProgressDialogFramesTheComputeAndCanRefuseIt)
{
    struct SCase
    {
        bool m_bAccept;
        bool m_bRecording;
        bool m_bResult;
        std::vector<std::string> m_vCalls;
    };
    const SCase asCases[] = {
        // A compute that changed nodes asks for another idle pass.
        {true, false, true, {"start Compute 0 1", "stop", "threads 1", "messages", "idle"}},
        {false, false, false, {"start Compute 0 1", "messages"}},
        {true, true, true, {"threads 1", "messages", "idle"}},
    };
    for (const SCase& sCase : asCases)
    {
        dvtest::CTestTreeBuilder cTree;
        CTreeModel& cModel = cTree.Model();
        std::vector<std::string> vLog;
        CNode* pTemplate = cTree.GiveTemplate(std::make_unique<CLoggingNode>(&vLog));
        cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 2)->SetName("A");
        cModel.m_bRecording = sCase.m_bRecording;
        CRecordingSysApp cApp;
        cApp.m_bAcceptDialog = sCase.m_bAccept;

        EXPECT_EQ(cModel.Compute(), sCase.m_bResult);

        EXPECT_EQ(cApp.m_vCalls, sCase.m_vCalls) << sCase.m_bAccept << sCase.m_bRecording;
        // A refused dialog leaves the model as it was, still needing a compute.
        EXPECT_EQ(cModel.IsComputeNeeded(), !sCase.m_bResult);
        EXPECT_EQ(vLog.empty(), !sCase.m_bResult);
        EXPECT_EQ(cModel.HasComputedOnce(), sCase.m_bResult);
    }
}

TEST_F(ComputePipeline, ComputeWithNothingChangedFinishesOnce)
{
    ComputeAndFindNodes();
    CRecordingSysApp cApp;
    for (CGenerator* pGenerator : m_cModel.m_vGenerators)
    {
        pGenerator->m_bRebuildVertexBuffers.store(false);
    }

    // Up to date generators, and generators that must refill their buffers but have no dirty node.
    for (bool bRefill : {false, true})
    {
        cApp.m_vCalls.clear();
        m_cModel.m_vGenerators.back()->m_bRebuildVertexBuffers.store(bRefill);
        m_cModel.NeedsCompute();
        EXPECT_TRUE(m_cModel.Compute());
        EXPECT_EQ(cApp.m_vCalls,
                  (std::vector<std::string>{"start Compute 0 1", "stop", "threads 1", "messages"}))
            << bRefill;
        EXPECT_FALSE(m_cModel.IsComputeNeeded());
    }
}

// A node that adds a ripple to the model's wind anchor, taken from a shared value when its frame computes.
class CRippleNode : public dvtest::CTestNode
{
public:
    explicit CRippleNode(const float* pShared) : m_pShared(pShared) {}
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CRippleNode>(m_pShared); }
    void ComputeFrame() override { m_fRipple = *m_pShared; }
    void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor, float& fRipple) override
    {
        fRipple += m_fRipple;
        CNode::ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRipple);
    }

private:
    const float* m_pShared;
    float m_fRipple = 0.0f;
};

TEST(ComputeWind, FinishedComputeLeavesTheWindAnchorOfTheComputedNodes)
{
    for (int nThreads : {1, 4, 16})
    {
        float fRipple = 0.25f;
        CTreeModel cModel;
        dvtest::CTestTreeBuilder cTree{cModel};
        cModel.SetComputeThreadCount(nThreads);
        // A clock that stands still: a sliced compute finishes in its first slice, however slow the machine.
        cModel.SetComputeClock([]() { return 0.0; });
        CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CRippleNode>(&fRipple));
        CGenerator* pGenerator = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 4);
        cModel.Compute();
        EXPECT_FLOAT_EQ(cModel.m_fWindRipple, 1.0f) << nThreads;
        EXPECT_FALSE(cModel.m_bWindAnchorDirty) << nThreads;

        // Whole and sliced recomputes of moved nodes.
        for (bool bSliced : {false, true})
        {
            cModel.SetUseQuantumComputing(bSliced);
            fRipple = bSliced ? 2.0f : 0.5f;
            for (CNode* pNode : pGenerator->GetNodes())
            {
                pNode->MarkFrameAsDirty();
            }
            cModel.Compute();
            EXPECT_FLOAT_EQ(cModel.m_fWindRipple, 4.0f * fRipple)
                << nThreads << " threads, sliced " << bSliced;
            EXPECT_FALSE(cModel.m_bWindAnchorDirty) << nThreads << " threads, sliced " << bSliced;
        }
    }
}

// A compute that runs longer than 300 ms goes on in slices, and a fast one switches back, but neither
// reaches the saved model: it keeps the style that was chosen (or read), so that a saved file does not
// depend on the machine's speed.
TEST(ComputeStyle, TheAutomaticSwitchStaysOutOfTheSavedModel)
{
    CTreeModel cModel;
    dvtest::CTestTreeBuilder cTree{cModel};
    float fRipple = 0.25f;
    CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CRippleNode>(&fRipple));
    cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 4);
    const auto SavedStyle = [&cModel]()
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Extra", "");
        cModel.Save(&cXml);
        pugi::xml_document cDoc;
        EXPECT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
        const pugi::xml_node cStyle = cDoc.child("Extra").child("m_eComputeStyle");
        EXPECT_TRUE(cStyle) << "no compute style saved";
        return cStyle.text().as_int(-1);
    };
    const auto ComputeAll = [&cModel]()
    {
        for (int i = 0; i < 20 && (i == 0 || cModel.IsComputeNeeded() || cModel.IsComputing()); ++i)
        {
            cModel.Compute();
        }
    };
    // A slow machine: every reading of the clock is 400 ms later.
    auto pNow = std::make_shared<double>(0.0);
    cModel.SetComputeClock([pNow]() { return *pNow += 400.0; });
    cModel.Compute();
    ASSERT_EQ(cModel.GetComputeStyle(), 1) << "the long compute did not switch to slices";
    EXPECT_EQ(cModel.GetChosenComputeStyle(), 0);
    EXPECT_EQ(SavedStyle(), 0);

    // The user's choice is saved, and stays when a fast compute switches back.
    cModel.ToggleComputeStyle();
    cModel.ToggleComputeStyle();
    ASSERT_EQ(cModel.GetComputeStyle(), 1);
    EXPECT_EQ(SavedStyle(), 1);
    cModel.SetComputeClock([]() { return 0.0; });
    ComputeAll();
    EXPECT_EQ(cModel.GetComputeStyle(), 0) << "the fast compute did not switch back";
    EXPECT_EQ(SavedStyle(), 1);

    // What a document holds is the choice, and the style computed in until a compute switches.
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString("<Extra><m_eComputeStyle>0</m_eComputeStyle></Extra>"));
    cModel.Load(&cXml);
    EXPECT_EQ(cModel.GetComputeStyle(), 0);
    EXPECT_EQ(SavedStyle(), 0);
}

// Node kind of the three-level tree: remembers how often its frame and skin were computed.
class CTreeTestNode : public dvtest::CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CTreeTestNode>(); }
    void ComputeFrame() override { ++m_nFrames; }
    void ComputeSkin() override { ++m_nSkins; }

    int m_nFrames = 0;
    int m_nSkins = 0;
};

TEST(ComputeTree, ThreeLevelsOfGeneratorsBuildTheTreeOfNodes)
{
    for (int nThreads : {1, 2, 4, 16})
    {
        dvtest::CTestTreeBuilder cTree;
        CTreeModel& cModel = cTree.Model();
        cModel.SetComputeThreadCount(nThreads);
        // Each compute runs in one go, however slow the machine (slices are tested on their own).
        cModel.SetUseQuantumComputing(false);
        CNode* pTemplate = cTree.GiveTemplate(std::make_unique<CTreeTestNode>());
        CGenerator* pTrunks = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 3);
        CGenerator* pBranches = cTree.AddRowGenerator(pTemplate, pTrunks, 2);
        CGenerator* pTwigs = cTree.AddRowGenerator(pTemplate, pBranches, 4);

        EXPECT_TRUE(cModel.Compute());

        EXPECT_EQ(pTrunks->GetNodes().size(), 3u);
        EXPECT_EQ(pBranches->GetNodes().size(), 6u);
        EXPECT_EQ(pTwigs->GetNodes().size(), 24u);
        // Each level hangs below the one above, with seed ids and start percents by place.
        struct SLevel
        {
            CGenerator* m_pGenerator;
            CGenerator* m_pParent;
            int m_nPerParent;
        };
        const SLevel asLevels[] = {
            {pTrunks, cModel.GetTreeGenerator(), 3}, {pBranches, pTrunks, 2}, {pTwigs, pBranches, 4}};
        for (const SLevel& sLevel : asLevels)
        {
            for (CNode* pNode : sLevel.m_pGenerator->GetNodes())
            {
                auto* pParent = dynamic_cast<CNode*>(pNode->GetParent());
                ASSERT_NE(pParent, nullptr);
                EXPECT_EQ(pParent->GetGenerator(), sLevel.m_pParent);
                EXPECT_EQ(pParent->GetChildren().size(), static_cast<std::size_t>(sLevel.m_nPerParent));
                const auto& vSiblings = pParent->GetChildren();
                const auto uiPlace = static_cast<unsigned int>(
                    std::find(vSiblings.begin(), vSiblings.end(), pNode) - vSiblings.begin());
                EXPECT_EQ(pNode->m_uiSeedId, uiPlace) << nThreads;
                EXPECT_FLOAT_EQ(pNode->m_fAbsoluteStartPercent,
                                static_cast<float>(uiPlace + 1) /
                                    static_cast<float>(sLevel.m_nPerParent + 1));
                auto* pTreeNode = dynamic_cast<CTreeTestNode*>(pNode);
                ASSERT_NE(pTreeNode, nullptr);
                EXPECT_EQ(pTreeNode->m_nFrames, 1) << nThreads;
                EXPECT_EQ(pTreeNode->m_nSkins, 1) << nThreads;
                EXPECT_FALSE(pNode->m_bFrameDirty.load() || pNode->m_bSkinDirty.load() ||
                             pNode->m_bChildrenDirty.load());
            }
        }
        for (CNode* pTwig : pTwigs->GetNodes())
        {
            EXPECT_TRUE(pTwig->GetChildren().empty());
        }
        EXPECT_FALSE(cModel.IsComputeNeeded());

        // Fewer twigs per branch: the recompute of the branches deletes the surplus.
        dynamic_cast<dvtest::CRowGenerator*>(pTwigs)->m_nPerParent = 1;
        for (CNode* pBranch : pBranches->GetNodes())
        {
            pBranch->MarkFrameAsDirty();
        }
        cModel.Compute();
        EXPECT_EQ(pTwigs->GetNodes().size(), 6u) << nThreads;
        EXPECT_EQ(pTrunks->GetNodes().size(), 3u) << nThreads;
    }
}

// What the nodes of CAheadNode's kind saw while the model computed.
struct SAheadLog
{
    std::atomic<int> m_nChildren{0};
    // Children computed while their parents' generator was still in its node loop.
    std::atomic<int> m_nAhead{0};
    std::atomic<int> m_nOverWait{0};
};

// Parents and children of one kind. The first parent can wait in its skin pass until a child of another
// parent has been computed, which only a child computed within the parents' loop can be; a parent can
// also ask its children to compute in seed order.
class CAheadNode : public dvtest::CTestNode
{
public:
    CAheadNode(SAheadLog* pLog, const CGenerator* const* ppParents, bool bWait, bool bOrdered)
        : m_pLog(pLog), m_ppParents(ppParents), m_bWait(bWait), m_bOrdered(bOrdered)
    {
    }
    std::unique_ptr<CNode> Clone() const override
    {
        return std::make_unique<CAheadNode>(m_pLog, m_ppParents, m_bWait, m_bOrdered);
    }
    void ComputeFrame() override { ++m_nFrames; }
    void ComputeSkin() override
    {
        ++m_nSkins;
        if (GetGenerator() == *m_ppParents)
        {
            if (m_bWait && m_uiSeedId == 0)
            {
                const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (m_pLog->m_nChildren.load() == 0 && std::chrono::steady_clock::now() < tEnd)
                {
                    std::this_thread::yield();
                }
                if (m_pLog->m_nChildren.load() == 0)
                {
                    ++m_pLog->m_nOverWait;
                }
            }
            return;
        }
        ++m_pLog->m_nChildren;
        if (!(*m_ppParents)->IsComputeFinished())
        {
            ++m_pLog->m_nAhead;
        }
    }
    bool ShouldCauseSingleThreadedComputeOfChildren() override { return m_bOrdered; }

    SAheadLog* m_pLog;
    const CGenerator* const* m_ppParents;
    bool m_bWait;
    bool m_bOrdered;
    int m_nFrames = 0;
    int m_nSkins = 0;
};

TEST(ComputeTree, ChildrenOfFinishedParentsComputeWithinTheParentsLoopOnlyWhereTheirOwnLoopWouldBeParallel)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bOrdered;
        bool m_bSliced;
        bool m_bAhead;
    };
    const SCase asCases[] = {
        {"unsliced", false, false, true},
        {"parents order their children", true, false, false},
        {"sliced", false, true, false},
    };
    for (const SCase& sCase : asCases)
    {
        SAheadLog sLog;
        const CGenerator* pParentsGenerator = nullptr;
        dvtest::CTestTreeBuilder cTree;
        CTreeModel& cModel = cTree.Model();
        cModel.SetComputeThreadCount(4);
        cModel.SetUseQuantumComputing(sCase.m_bSliced);
        // A clock that stands still: a sliced compute never runs out of time, so one call finishes it on
        // a loaded machine too.
        cModel.SetComputeClock([] { return 0.0; });
        CNode* pTemplate = cTree.GiveTemplate(
            std::make_unique<CAheadNode>(&sLog, &pParentsGenerator, false, sCase.m_bOrdered));
        CGenerator* pParents = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 8);
        CGenerator* pChildren = cTree.AddRowGenerator(pTemplate, pParents, 5);
        pParentsGenerator = pParents;
        // The first compute, which creates the nodes, runs in one go: the second is the one watched.
        cModel.Compute();
        ASSERT_EQ(pChildren->GetNodes().size(), 40u) << sCase.m_szName;
        for (CNode* pNode : pParents->GetNodes())
        {
            static_cast<CAheadNode*>(pNode)->m_bWait = sCase.m_bAhead;
        }
        for (CNode* pNode : cTree.TreeNodes<CAheadNode>())
        {
            static_cast<CAheadNode*>(pNode)->m_nFrames = 0;
            static_cast<CAheadNode*>(pNode)->m_nSkins = 0;
        }
        sLog.m_nChildren = 0;
        sLog.m_nAhead = 0;
        for (CNode* pNode : pParents->GetNodes())
        {
            pNode->MarkFrameAsDirty();
        }
        pChildren->m_bRebuildVertexBuffers.store(false);

        bool bChanged = false;
        cModel.ComputeNormal(bChanged);

        EXPECT_TRUE(bChanged) << sCase.m_szName;
        EXPECT_TRUE(pChildren->IsComputeFinished()) << sCase.m_szName;
        // Changes made ahead are the child generator's own.
        EXPECT_TRUE(pChildren->m_bRebuildVertexBuffers.load()) << sCase.m_szName;
        EXPECT_EQ(sLog.m_nChildren.load(), 40) << sCase.m_szName;
        EXPECT_EQ(sLog.m_nOverWait.load(), 0) << sCase.m_szName;
        if (sCase.m_bAhead)
        {
            EXPECT_GT(sLog.m_nAhead.load(), 0) << sCase.m_szName;
        }
        else
        {
            EXPECT_EQ(sLog.m_nAhead.load(), 0) << sCase.m_szName;
        }
        for (CNode* pNode : cTree.TreeNodes<CAheadNode>())
        {
            EXPECT_EQ(static_cast<CAheadNode*>(pNode)->m_nFrames, 1) << sCase.m_szName;
            EXPECT_EQ(static_cast<CAheadNode*>(pNode)->m_nSkins, 1) << sCase.m_szName;
            EXPECT_FALSE(pNode->m_bFrameDirty.load() || pNode->m_bSkinDirty.load()) << sCase.m_szName;
        }
    }
}

} // namespace

namespace
{
TEST(ComputeTree, PlacedNodesGetBitIdenticalValuesOnEveryThreadCount)
{
    std::vector<std::vector<int>> vReference;
    for (int nThreads : {1, 4, 16})
    {
        // Two curves with variance drawn from one seed: every node's values come from its own stream.
        dvtest::SKindTables sTables;
        sTables.m_vSeedNames = {"Random Seeds:Base"};
        const unsigned int uiLength = sTables.Add(dvtest::CurveRecord("Length", 3.0f, 0.5f, 0));
        const unsigned int uiTwist = sTables.Add(dvtest::CurveRecord("Twist", 1.0f, 0.3f, 0));
        CTreeModel cModel;
        dvtest::CTestTreeBuilder cTree{cModel};
        cModel.SetComputeThreadCount(nThreads);
        cModel.SetUseQuantumComputing(false);
        CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<dvtest::CValueNode>(&sTables));
        CGenerator* pBranches = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 12);
        CGenerator* pLeaves = cTree.AddRowGenerator(pTemplate, pBranches, 40);
        for (CGenerator* pGenerator : {pBranches, pLeaves})
        {
            pGenerator->GetSeedRecords()[0].m_pProperty->SetAsInt(1234);
            for (unsigned int uiRecord : {uiLength, uiTwist})
            {
                static_cast<CSplineProperty*>(pGenerator->GetDerivedProperty(uiRecord))->m_bHasVariance =
                    true;
            }
        }

        // The first compute creates and values every node; the second places them again.
        cModel.Compute();
        for (CNode* pBranch : pBranches->GetNodes())
        {
            pBranch->MarkFrameAsDirty();
        }
        cModel.Compute();

        std::vector<std::vector<int>> vValues;
        for (const dvtest::CValueNode* pNode : cTree.TreeNodes<dvtest::CValueNode>())
        {
            std::vector<int> vBits = pNode->Bits();
            vBits.push_back(static_cast<int>(pNode->m_uiSeedId));
            vValues.push_back(vBits);
        }
        ASSERT_EQ(vValues.size(), 12u + 12u * 40u) << nThreads;
        // The leaves of one branch differ from each other.
        EXPECT_NE(vValues[1], vValues[2]);
        if (vReference.empty())
        {
            vReference = vValues;
        }
        EXPECT_EQ(vValues, vReference) << nThreads << " threads";
    }
}

// How often the finishing walks visited the nodes of CWalkedNode's kind.
struct SWalkCounts
{
    std::atomic<int> m_nBones{0};
    std::atomic<int> m_nAnchor{0};
};

// A node kind with one bone under its parent's and a point, a maximum and a ripple for the wind anchor,
// all from a weight its frame compute sets; counts the walks over it.
class CWalkedNode : public dvtest::CTestNode
{
public:
    explicit CWalkedNode(SWalkCounts* pCounts) : m_pCounts(pCounts) {}
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CWalkedNode>(m_pCounts); }
    void ComputeFrame() override
    {
        m_fWeight = 0.1f * static_cast<float>(m_uiSeedId + 1) + 0.013f;
        m_bValidPosition.store(true);
    }
    void ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind) override
    {
        ++m_pCounts->m_nBones;
        m_vBones.clear();
        m_vBones.reserve(1);
        CBone cBone;
        cBone.m_uiID = CBone::m_uiNextID++;
        cBone.m_nParentID = static_cast<std::int32_t>(pParent->m_uiID);
        cBone.m_fMass = m_fWeight;
        m_vBones.push_back(cBone);
        pParent->m_vChildren.push_back(&m_vBones.back());
        CNode::ComputeExtra(&m_vBones.back(), fTopZ, bGrassWind);
    }
    void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor, float& fRipple) override
    {
        ++m_pCounts->m_nAnchor;
        vecSum = vecSum + OrlVec3(m_fWeight, 1.0f / m_fWeight, 0.0f);
        ++nCount;
        vecAnchor.x = std::max(vecAnchor.x, m_fWeight);
        fRipple += m_fWeight * 0.37f;
        CNode::ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRipple);
    }

private:
    SWalkCounts* m_pCounts;
    float m_fWeight = 0.0f;
    std::vector<CBone> m_vBones;
};

// The bone tree below a bone, depth first: ID, parent ID and mass with children's bits of each bone.
void AppendBones(const CBone& cBone, std::vector<std::int64_t>& vOut)
{
    std::uint32_t uiMass;
    std::memcpy(&uiMass, &cBone.m_fMassWithChildren, sizeof(uiMass));
    vOut.insert(vOut.end(), {cBone.m_uiID, cBone.m_nParentID, uiMass});
    for (const CBone* pChild : cBone.m_vChildren)
    {
        AppendBones(*pChild, vOut);
    }
}

TEST(ComputeFinishingWalks, UnchangedModelKeepsItsBonesAndAnchorAndEveryThreadCountWholeOrSlicedGivesTheSame)
{
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
    };
    const SCase asCases[] = {{1, false}, {4, false}, {16, false}, {1, true}, {4, true}, {16, true}};
    std::vector<std::int64_t> vReference;
    for (const SCase& sCase : asCases)
    {
        const int nThreads = sCase.m_nThreads;
        SWalkCounts sCounts;
        CTreeModel cModel;
        dvtest::CTestTreeBuilder cTree{cModel};
        cModel.SetComputeThreadCount(nThreads);
        // After the first compute, sliced recomputes run with a clock that stands still: each finishes
        // in its first slice.
        cModel.SetUseQuantumComputing(sCase.m_bSliced);
        cModel.SetComputeClock([]() { return 0.0; });
        CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CWalkedNode>(&sCounts));
        CGenerator* pBranches = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 5);
        CGenerator* pLeaves = cTree.AddRowGenerator(pTemplate, pBranches, 30);
        const int nNodes = 5 + 5 * 30;
        auto fnResult = [&cModel]()
        {
            std::vector<std::int64_t> vResult;
            AppendBones(cModel.m_vBones[0], vResult);
            const OrlVec4& v = cModel.m_vWindAnchor;
            for (float fValue : {v.x, v.y, v.z, v.w})
            {
                std::uint32_t uiBits;
                std::memcpy(&uiBits, &fValue, sizeof(uiBits));
                vResult.push_back(uiBits);
            }
            std::uint32_t uiRipple;
            std::memcpy(&uiRipple, &cModel.m_fWindRipple, sizeof(uiRipple));
            vResult.push_back(uiRipple);
            return vResult;
        };

        cModel.Compute();
        const std::vector<std::int64_t> vFirst = fnResult();
        ASSERT_EQ(pLeaves->GetNodes().size(), 150u);
        // The bone pass visits every node once on one thread; split over the team, it first visits the
        // subtrees it hands out twice (counting their bones, then numbering them), and once when their
        // bones start where they did at the walk before.
        const int nBoneVisits = sCounts.m_nBones.load();
        if (nThreads == 1)
        {
            EXPECT_EQ(nBoneVisits, nNodes) << sCase.m_bSliced;
        }
        EXPECT_GE(nBoneVisits, nNodes) << nThreads << sCase.m_bSliced;
        EXPECT_LE(nBoneVisits, 2 * nNodes) << nThreads << sCase.m_bSliced;
        EXPECT_EQ(sCounts.m_nAnchor.load(), nNodes) << nThreads << sCase.m_bSliced;
        EXPECT_EQ(vFirst.size(), 3u * (nNodes + 1) + 5u) << nThreads << sCase.m_bSliced;

        // Nothing dirty: the walks are not repeated, and what they gave stays.
        cModel.NeedsCompute();
        cModel.Compute();
        EXPECT_EQ(sCounts.m_nBones.load(), nBoneVisits) << nThreads << sCase.m_bSliced;
        EXPECT_EQ(sCounts.m_nAnchor.load(), nNodes) << nThreads << sCase.m_bSliced;
        EXPECT_EQ(fnResult(), vFirst) << nThreads << sCase.m_bSliced;

        // A recomputed node, a node whose validity changes and an invalidated model walk again.
        int nVisitsBefore = sCounts.m_nBones.load();
        const auto fnWalkedAgain = [&]()
        {
            const int nVisits = sCounts.m_nBones.load() - nVisitsBefore;
            nVisitsBefore = sCounts.m_nBones.load();
            return nVisits >= nNodes - 1 && nVisits <= 2 * nNodes;
        };
        pLeaves->GetNodes()[7]->MarkFrameAsDirty();
        cModel.Compute();
        // The same bones as before: every node is visited once.
        EXPECT_EQ(sCounts.m_nBones.load(), nBoneVisits + nNodes) << nThreads << sCase.m_bSliced;
        EXPECT_TRUE(fnWalkedAgain()) << nThreads << sCase.m_bSliced;
        EXPECT_EQ(sCounts.m_nAnchor.load(), 2 * nNodes) << nThreads << sCase.m_bSliced;
        EXPECT_EQ(fnResult(), vFirst) << nThreads << sCase.m_bSliced;
        pLeaves->GetNodes()[9]->m_bValidPosition.store(false);
        cModel.NeedsCompute();
        cModel.Compute();
        EXPECT_TRUE(fnWalkedAgain()) << nThreads << sCase.m_bSliced;
        EXPECT_FALSE(pLeaves->GetNodes()[9]->m_bHierarchyValid.load()) << nThreads << sCase.m_bSliced;
        pLeaves->GetNodes()[9]->m_bValidPosition.store(true);
        cModel.Invalidate();
        cModel.Compute();
        EXPECT_TRUE(fnWalkedAgain()) << nThreads << sCase.m_bSliced;
        EXPECT_EQ(sCounts.m_nAnchor.load(), 4 * nNodes) << nThreads << sCase.m_bSliced;
        EXPECT_EQ(fnResult(), vFirst) << nThreads << sCase.m_bSliced;

        if (vReference.empty())
        {
            vReference = vFirst;
        }
        EXPECT_EQ(vFirst, vReference) << nThreads << " threads, sliced " << sCase.m_bSliced;
    }
}

// Nodes with many children: the finishing walks split their subtrees over the compute team. The bones
// keep their IDs in depth-first order and their links in walk order, and bones and anchor are the same
// on every thread count, whole or sliced, also when the split comes at the first level below the root.
TEST(ComputeFinishingWalks, SplitWalksOverManyChildrenGiveTheSameBonesAndAnchorOnEveryThreadCount)
{
    struct SShape
    {
        int m_nBranches;
        int m_nLeaves;
    };
    const SShape asShapes[] = {{3, 200}, {100, 70}};
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
    };
    const SCase asCases[] = {{1, false}, {4, false}, {16, false}, {16, true}};
    for (const SShape& sShape : asShapes)
    {
        std::vector<std::int64_t> vReference;
        for (const SCase& sCase : asCases)
        {
            SWalkCounts sCounts;
            CTreeModel cModel;
            dvtest::CTestTreeBuilder cTree{cModel};
            cModel.SetComputeThreadCount(sCase.m_nThreads);
            cModel.SetUseQuantumComputing(sCase.m_bSliced);
            cModel.SetComputeClock([]() { return 0.0; });
            CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CWalkedNode>(&sCounts));
            CGenerator* pBranches =
                cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), sShape.m_nBranches);
            cTree.AddRowGenerator(pTemplate, pBranches, sShape.m_nLeaves);
            const std::size_t nNodes = static_cast<std::size_t>(sShape.m_nBranches * (1 + sShape.m_nLeaves));
            cModel.Compute();
            // One more whole walk after a changed node, as an edit gives.
            pBranches->GetNodes()[1]->MarkFrameAsDirty();
            cModel.Compute();

            std::vector<std::int64_t> vResult;
            AppendBones(cModel.m_vBones[0], vResult);
            ASSERT_EQ(vResult.size(), 3u * (nNodes + 1)) << sCase.m_nThreads;
            // Depth first, the IDs count up from the root's 0 and each bone names the bone it hangs on.
            for (std::size_t i = 0; i < nNodes + 1; ++i)
            {
                EXPECT_EQ(vResult[3 * i], static_cast<std::int64_t>(i)) << sCase.m_nThreads;
            }
            EXPECT_EQ(cModel.m_vBones[0].m_uiNumChildren, nNodes) << sCase.m_nThreads;
            for (float fValue : {cModel.m_vWindAnchor.x, cModel.m_fWindRipple})
            {
                std::uint32_t uiBits;
                std::memcpy(&uiBits, &fValue, sizeof(uiBits));
                vResult.push_back(uiBits);
            }
            if (vReference.empty())
            {
                vReference = vResult;
            }
            EXPECT_EQ(vResult, vReference) << sCase.m_nThreads << " threads, sliced " << sCase.m_bSliced
                                           << ", " << sShape.m_nBranches << " x " << sShape.m_nLeaves;
        }
    }
}

// Counts the threads that have run MarkTeamThreads: each thread's first run constructs its own mark.
std::atomic<int> g_nThreadsSeen{0};

struct SThreadMark
{
    SThreadMark() { ++g_nThreadsSeen; }
    bool m_bSeen = true;
};

// Marks every thread of a team of nThreads, the team the compute's parallel regions are given.
void MarkTeamThreads(int nThreads)
{
    std::atomic<int> nMarked{0};
#pragma omp parallel num_threads(nThreads)
    {
        thread_local SThreadMark sMark;
        if (sMark.m_bSeen)
        {
            ++nMarked;
        }
    }
    ASSERT_EQ(nMarked.load(), nThreads);
}

TEST(ComputeFinishingWalks, RepeatedComputesKeepTheirWorkerThreads)
{
    // Every parallel region of a compute has the compute's team size: a smaller team in one step (the
    // finishing walks, the message consolidation) would end the surplus worker threads, and the next
    // node loop would have to start new ones.
    constexpr int c_nThreads = 16;
    SWalkCounts sCounts;
    CTreeModel cModel;
    dvtest::CTestTreeBuilder cTree{cModel};
    cModel.SetComputeThreadCount(c_nThreads);
    cModel.SetUseQuantumComputing(false);
    CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CWalkedNode>(&sCounts));
    CGenerator* pBranches = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 8);
    CGenerator* pLeaves = cTree.AddRowGenerator(pTemplate, pBranches, 400);
    // Enough generators that their messages are consolidated in parallel, fewer than the threads.
    for (int i = 0; i < 8; ++i)
    {
        cTree.AddRowGenerator(pTemplate, pBranches, 1);
    }
    auto fnRecompute = [&]()
    {
        for (CNode* pNode : pLeaves->GetNodes())
        {
            pNode->MarkFrameAsDirty();
        }
        cModel.Compute();
    };
    cModel.Compute();
    ASSERT_EQ(pLeaves->GetNodes().size(), 8u * 400u);
    MarkTeamThreads(c_nThreads);
    const int nSeen = g_nThreadsSeen.load();
    const int nWalks = sCounts.m_nBones.load();
    for (int i = 0; i < 3; ++i)
    {
        fnRecompute();
    }
    // The recomputes walked the bones again, and the team is made of the same threads.
    EXPECT_GT(sCounts.m_nBones.load(), nWalks);
    MarkTeamThreads(c_nThreads);
    EXPECT_EQ(g_nThreadsSeen.load(), nSeen);
}

// A kind that the finishing walks visit, whose every node with an odd seed id reports message 5 when its
// frame is computed.
class CReportingNode : public dvtest::CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CReportingNode>(); }
    void ComputeFrame() override
    {
        m_bValidPosition.store(true);
        if (m_uiSeedId % 2u == 1u)
        {
            ReportNewMessage(static_cast<EMessage>(5));
        }
    }
};

TEST(ComputeFinishingWalks, MessagesOfTheNodeLoopsAreConsolidatedAlikeOnEveryThreadCount)
{
    // Per generator: how many nodes carry the message after the compute.
    std::vector<std::size_t> vReference;
    for (int nThreads : {1, 2, 3, 4, 16})
    {
        CTreeModel cModel;
        dvtest::CTestTreeBuilder cTree{cModel};
        cModel.SetComputeThreadCount(nThreads);
        cModel.SetUseQuantumComputing(false);
        CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CReportingNode>());
        CGenerator* pBranches = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 6);
        std::vector<CGenerator*> vGenerators{pBranches};
        for (int i = 0; i < 10; ++i)
        {
            vGenerators.push_back(cTree.AddRowGenerator(pTemplate, pBranches, 3 + 40 * i));
        }
        auto fnCounts = [&]()
        {
            std::vector<std::size_t> vCounts;
            for (CGenerator* pGenerator : vGenerators)
            {
                const std::vector<CMessageReporter::SNewMessage>& vMessages =
                    pGenerator->GetReporter()->GetNewMessages();
                EXPECT_LE(vMessages.size(), 1u);
                vCounts.push_back(vMessages.empty() ? 0u : vMessages.front().m_setObjects.size());
            }
            return vCounts;
        };
        cModel.Compute();
        const std::vector<std::size_t> vFirst = fnCounts();
        // Three of six branches; on each of them half of a generator's odd number of leaves.
        EXPECT_EQ(vFirst.front(), 3u) << nThreads;
        EXPECT_EQ(vFirst[1], 6u * 1u) << nThreads;
        // A recompute of every leaf reports the same again; the walks run, and so does consolidation.
        for (CGenerator* pGenerator : vGenerators)
        {
            for (CNode* pNode : pGenerator->GetNodes())
            {
                pNode->MarkFrameAsDirty();
            }
        }
        cModel.Compute();
        EXPECT_EQ(fnCounts(), vFirst) << nThreads;
        if (vReference.empty())
        {
            vReference = vFirst;
        }
        EXPECT_EQ(vFirst, vReference) << nThreads << " threads";
    }
}

// A kind that answers that it has no bones and no anchor share; counts the walks that visit it anyway.
class CQuietNode : public dvtest::CTestNode
{
public:
    explicit CQuietNode(SWalkCounts* pCounts) : m_pCounts(pCounts) {}
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CQuietNode>(m_pCounts); }
    bool BuildsBonesOrWindAnchor() const override { return false; }
    void ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind) override
    {
        ++m_pCounts->m_nBones;
        CNode::ComputeExtra(pParent, fTopZ, bGrassWind);
    }
    void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor, float& fRipple) override
    {
        ++m_pCounts->m_nAnchor;
        CNode::ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRipple);
    }

private:
    SWalkCounts* m_pCounts;
};

TEST(ComputeFinishingWalks, SubtreesOfKindsWithoutBonesOrAnchorAreNotWalked)
{
    for (int nThreads : {1, 4})
    {
        SWalkCounts sQuiet;
        SWalkCounts sWalked;
        CTreeModel cModel;
        dvtest::CTestTreeBuilder cTree{cModel};
        cModel.SetComputeThreadCount(nThreads);
        CNode* pQuiet = cModel.AddNodeTemplate(std::make_unique<CQuietNode>(&sQuiet));
        CNode* pWalked = cModel.AddNodeTemplate(std::make_unique<CWalkedNode>(&sWalked));
        // Quiet nodes with walked children are visited on the way; a quiet subtree is not.
        CGenerator* pQuietAbove = cTree.AddRowGenerator(pQuiet, cModel.GetTreeGenerator(), 3);
        cTree.AddRowGenerator(pWalked, pQuietAbove, 2);
        CGenerator* pQuietOnly = cTree.AddRowGenerator(pQuiet, cModel.GetTreeGenerator(), 4);
        cTree.AddRowGenerator(pQuiet, pQuietOnly, 2);
        cModel.Compute();
        EXPECT_EQ(sQuiet.m_nBones.load(), 3) << nThreads;
        EXPECT_EQ(sQuiet.m_nAnchor.load(), 3) << nThreads;
        EXPECT_EQ(sWalked.m_nBones.load(), 6) << nThreads;
        EXPECT_EQ(sWalked.m_nAnchor.load(), 6) << nThreads;
        // The root bone and the six bones of the walked kind.
        std::vector<std::int64_t> vBones;
        AppendBones(cModel.m_vBones[0], vBones);
        EXPECT_EQ(vBones.size(), 3u * 7u) << nThreads;

        // The public passes mark the generators themselves.
        cModel.ComputeExtra();
        cModel.ComputeWindAnchor();
        EXPECT_EQ(sQuiet.m_nBones.load(), 6) << nThreads;
        EXPECT_EQ(sWalked.m_nAnchor.load(), 12) << nThreads;
    }
}
} // namespace
