/*
 * Drives the tree model's culling of proxies and restoring of leaves, and reads the result from
 * the culled marks of small test nodes. The application object in use during a test turns the
 * progress dialog into a list of strings, so a test can compare what was reported and make a later
 * update answer as a cancel. Both fixtures build their nodes below the model's start node and
 * empty that list before the call under test. Culling reads place, radius and weight from the
 * nodes, so each expected result follows from the numbers given to them.
 */
#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The application services with a progress report that records its calls and answers a cancel after a
// number of updates.
class CProgressSysApp : public dvtest::TestSysApp
{
public:
    // The object installs itself as the global application and its destructor puts the former one
    // back, so several of these have to end in the reverse order of their creation.
    CProgressSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CProgressSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CProgressSysApp(const CProgressSysApp&) = delete;
    CProgressSysApp& operator=(const CProgressSysApp&) = delete;

    bool IsLoading() const override { return m_bLoading; }
    bool StartProgressDialog(const std::string& strTitle, int nSteps, bool bCancellable) override
    {
        // Three cancellable steps titled "Culling Proxies" are recorded as "start Culling Proxies
        // 3 c"; without the cancel option the last part is absent.
        m_vCalls.push_back("start " + strTitle + " " + std::to_string(nSteps) + (bCancellable ? " c" : ""));
        return true;
    }
    bool UpdateProgressDialog(int /*nValue*/, const std::string& strText) override
    {
        m_vCalls.push_back("update " + strText);
        // The count is compared before it drops: with 1 the first update returns true and the
        // second false, with 0 the first one already cancels.
        return m_nAccepts-- > 0;
    }
    void StopProgressDialog() override { m_vCalls.push_back("stop"); }

    int m_nAccepts = INT_MAX;
    bool m_bLoading = false;
    std::vector<std::string> m_vCalls;

private:
    OrlSysApp* m_pPrevious;
};

// A proxy with a place, a radius and a weight; its culled mark follows Cull unless collisions are not
// allowed, as the proxy kind does.
class CProxyTestNode : public dvtest::CTestNode
{
public:
    CProxyTestNode(const OrlVec3& p = OrlVec3(0.0f, 0.0f, 0.0f), float fRadius = 1.0f, float fWeight = 1.0f)
        : m_fRadius(fRadius), m_fWeight(fWeight)
    {
        m_vecStartPosition = p;
        // A proxy without this mark stays culled whatever its weight, so it is set here and taken
        // away only by the test that needs it.
        m_bValidPosition.store(true);
    }
    // The clone is a default proxy at the origin; place, radius and weight are not carried over.
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CProxyTestNode>(); }
    bool IsProxy() const override { return true; }
    float GetBroadCullRadius() override { return m_fRadius; }
    float GetWorldBuildingCollisionWeight() override { return m_fWeight; }
    // With m_bAllow off, Cull(true) stores false, so the call even clears a mark set earlier.
    void Cull(bool bCull) override { m_bCulled.store(bCull && m_bAllow); }

    bool m_bAllow = true;

private:
    float m_fRadius;
    float m_fWeight;
};

// A leaf whose culled mark follows Cull and that counts the resets of its spread position.
class CLeafTestNode : public dvtest::CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CLeafTestNode>(); }
    bool IsLeaf() const override { return true; }
    void Cull(bool bCull) override { m_bCulled.store(bCull); }
    void ResetCullPosition() override { ++m_nResets; }
    int m_nResets = 0;
};

class ProxyCulling : public ::testing::Test
{
protected:
    ProxyCulling()
    {
        CNode* pTemplate = m_cBuilder.KeepTemplate(std::make_unique<CProxyTestNode>());
        m_pProxies = m_cBuilder.AddGenerator(pTemplate, dvtest::SGeneratorOptions().Named("Proxies"));
        m_cApp.m_vCalls.clear();
    }
    // The builder takes the node over and the returned pointer only observes it. The record is
    // emptied on each call, so after the last Add it starts with the model call that follows.
    CProxyTestNode* Add(const OrlVec3& p, float fRadius, float fWeight)
    {
        m_cApp.m_vCalls.clear();
        return m_cBuilder.AddNode(std::make_unique<CProxyTestNode>(p, fRadius, fWeight), m_pProxies,
                                  m_cBuilder.Model().GetStartNode());
    }
    CTreeModel& Model() { return m_cBuilder.Model(); }

    // Declared before the builder, so it is installed before the model is built and is still there
    // when the model is destroyed.
    CProgressSysApp m_cApp;
    dvtest::CTestTreeBuilder m_cBuilder;
    CGenerator* m_pProxies = nullptr;
};

// The light proxy is added first, so being kept cannot come from the order of adding.
TEST_F(ProxyCulling, HeaviestFirstEachKeptProxyHoldsOthersOff)
{
    // Radii 1: kept proxies must be 2 apart. The heaviest, at x 0, keeps x 1.5 off; x 3 is kept.
    CProxyTestNode* pLight = Add(OrlVec3(1.5f, 0.0f, 0.0f), 1.0f, 0.2f);
    CProxyTestNode* pHeavy = Add(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f, 0.9f);
    CProxyTestNode* pFar = Add(OrlVec3(3.0f, 0.0f, 0.0f), 1.0f, 0.5f);
    Model().CullProxies();
    EXPECT_TRUE(pLight->IsCulled());
    EXPECT_FALSE(pHeavy->IsCulled());
    EXPECT_FALSE(pFar->IsCulled());
    EXPECT_EQ(m_cApp.m_vCalls.front(), "start Culling Proxies 3 c");
    EXPECT_EQ(m_cApp.m_vCalls[1], "update Pass 0 of 3");
    EXPECT_EQ(m_cApp.m_vCalls.back(), "stop");

    // A smaller scale lets the light one back; scale 0 keeps every proxy.
    Model().SetProxyCollisionScale(0.5f, true);
    // At scale 0.5 the needed distance falls from 2 to 1, and the light proxy is 1.5 away from
    // both others. The setter has culled again by itself, as no CullProxies call comes between.
    EXPECT_FALSE(pLight->IsCulled());
    // At scale 2 the needed distance is 4, more than the 3 between the far proxy and the heavy
    // one.
    Model().SetProxyCollisionScale(2.0f, true);
    EXPECT_TRUE(pFar->IsCulled());
    Model().SetProxyCollisionScale(0.0f, true);
    EXPECT_FALSE(pLight->IsCulled());
    EXPECT_FALSE(pFar->IsCulled());
}

TEST_F(ProxyCulling, TwoProxiesAtOneSpotKeepTheHeavier)
{
    // The distance is 0 and the radii add up to 1, so only one can stay; the lighter one comes
    // first to show that weight decides.
    CProxyTestNode* pA = Add(OrlVec3(5.0f, 5.0f, 0.0f), 0.5f, 0.3f);
    CProxyTestNode* pB = Add(OrlVec3(5.0f, 5.0f, 0.0f), 0.5f, 0.7f);
    Model().CullProxies();
    EXPECT_TRUE(pA->IsCulled());
    EXPECT_FALSE(pB->IsCulled());
}

TEST_F(ProxyCulling, ProxiesWithoutAPlaceStayCulledAndDisallowedOnesAreNeverCulled)
{
    CProxyTestNode* pPruned = Add(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f, 0.9f);
    CProxyTestNode* pInvalid = Add(OrlVec3(9.0f, 0.0f, 0.0f), 1.0f, 0.9f);
    CProxyTestNode* pDeleted = Add(OrlVec3(20.0f, 0.0f, 0.0f), 1.0f, 0.9f);
    // It is 0.5 from pBeside and lighter, so it would lose its place if its Cull accepted the
    // mark.
    CProxyTestNode* pNotAllowed = Add(OrlVec3(0.5f, 0.0f, 0.0f), 1.0f, 0.1f);
    CProxyTestNode* pBeside = Add(OrlVec3(1.0f, 0.0f, 0.0f), 1.0f, 0.5f);
    pPruned->Prune(true);
    pInvalid->m_bValidPosition.store(false);
    pDeleted->m_bDeleted.store(true);
    pNotAllowed->m_bAllow = false;
    Model().CullProxies();
    EXPECT_TRUE(pPruned->IsCulled());
    EXPECT_TRUE(pInvalid->IsCulled());
    EXPECT_TRUE(pDeleted->IsCulled());
    // The pruned heavy one does not hold the others off: the first valid one is kept.
    EXPECT_FALSE(pBeside->IsCulled());
    EXPECT_FALSE(pNotAllowed->IsCulled());
}

TEST_F(ProxyCulling, ACancelLeavesEveryProxyCulled)
{
    CProxyTestNode* pA = Add(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f, 0.9f);
    CProxyTestNode* pB = Add(OrlVec3(10.0f, 0.0f, 0.0f), 1.0f, 0.5f);
    // The proxies are 10 apart and both would be kept by a finished run, so two culled marks can
    // only come from the cancel at the second update.
    m_cApp.m_nAccepts = 1;
    Model().CullProxies();
    EXPECT_TRUE(pA->IsCulled());
    EXPECT_TRUE(pB->IsCulled());

    // Restoring stops after the node whose update cancels.
    m_cApp.m_vCalls.clear();
    m_cApp.m_nAccepts = 0;
    Model().RestoreProxies();
    EXPECT_FALSE(pA->IsCulled());
    EXPECT_TRUE(pB->IsCulled());
    EXPECT_EQ(m_cApp.m_vCalls,
              (std::vector<std::string>{"start Restoring Proxies 2 c", "update Proxy 0 of 2", "stop"}));
}

TEST_F(ProxyCulling, TheAutomaticSwitchCullsAndRestores)
{
    CProxyTestNode* pA = Add(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f, 0.9f);
    CProxyTestNode* pB = Add(OrlVec3(0.5f, 0.0f, 0.0f), 1.0f, 0.5f);
    Model().SetAutoCullProxies(true);
    EXPECT_TRUE(pB->IsCulled());
    Model().SetAutoCullProxies(false);
    EXPECT_FALSE(pA->IsCulled());
    EXPECT_FALSE(pB->IsCulled());
    // The idle pass culls again only with the switch on.
    Model().ClearNeedsCompute();
    Model().AutoCompute(true);
    EXPECT_FALSE(pB->IsCulled());
    // The member is set directly because SetAutoCullProxies(true) culls at once and would hide
    // whether AutoCompute does.
    Model().m_bAutoCullProxies = true;
    Model().AutoCompute(true);
    EXPECT_TRUE(pB->IsCulled());
}

// With no proxies there is no update between start and stop, but the dialog is still closed.
TEST(ProxyCullingWithoutProxies, StartsAndEndsAnEmptyReport)
{
    CProgressSysApp cApp;
    dvtest::CTestTreeBuilder cBuilder;
    cApp.m_vCalls.clear();
    cBuilder.Model().CullProxies();
    EXPECT_EQ(cApp.m_vCalls, (std::vector<std::string>{"start Culling Proxies 0 c", "stop"}));
}

class LeafRestoring : public ::testing::Test
{
protected:
    LeafRestoring()
    {
        CNode* pTemplate = m_cBuilder.KeepTemplate(std::make_unique<CLeafTestNode>());
        CGenerator* pLeaves = m_cBuilder.AddGenerator(pTemplate, dvtest::SGeneratorOptions().Named("Leaves"));
        for (int i = 0; i < 3; ++i)
        {
            m_apLeaves[i] = m_cBuilder.AddNode(std::make_unique<CLeafTestNode>(), pLeaves,
                                               m_cBuilder.Model().GetStartNode());
            // The leaves start culled, so a cleared mark shows that the model restored them.
            m_apLeaves[i]->Cull(true);
        }
        m_cApp.m_vCalls.clear();
    }
    CTreeModel& Model() { return m_cBuilder.Model(); }

    CProgressSysApp m_cApp;
    dvtest::CTestTreeBuilder m_cBuilder;
    CLeafTestNode* m_apLeaves[3] = {};
};

TEST_F(LeafRestoring, UnCullingReportsEachLeafAndStopsAfterACancel)
{
    // Update 0 is accepted and update 1 cancels, yet leaf 1 is still restored: the cancel takes
    // effect after the leaf it was reported for.
    m_cApp.m_nAccepts = 1;
    Model().UnCullLeaves();
    EXPECT_FALSE(m_apLeaves[0]->IsCulled());
    EXPECT_FALSE(m_apLeaves[1]->IsCulled());
    EXPECT_TRUE(m_apLeaves[2]->IsCulled());
    EXPECT_EQ(m_cApp.m_vCalls,
              (std::vector<std::string>{"start Restoring culled leaves 3 c", "update Restoring 0 of 3",
                                        "update Restoring 1 of 3", "stop"}));
}

TEST_F(LeafRestoring, NothingIsUnCulledWhileLoadingButPositionsAreReset)
{
    m_cApp.m_bLoading = true;
    Model().UnCullLeaves();
    EXPECT_TRUE(m_cApp.m_vCalls.empty());
    EXPECT_TRUE(m_apLeaves[0]->IsCulled());
    // Loading does not hold this call back. One reset per leaf also shows that UnCullLeaves made
    // none, and the report opens with 0 steps despite three leaves.
    Model().UnSpreadOutLeaves();
    for (CLeafTestNode* pLeaf : m_apLeaves)
        EXPECT_EQ(pLeaf->m_nResets, 1);
    EXPECT_EQ(m_cApp.m_vCalls.front(), "start Restoring leaf positions 0 c");
}

TEST_F(LeafRestoring, TheSettersRestoreFirstAndTheSwitchOnlyWhenItTurnsOff)
{
    // Set directly so that the next call goes from off to off, which must not restore.
    Model().m_bLeafCollisionEnabled = false;
    Model().EnableLeafCollision(false);
    EXPECT_TRUE(m_cApp.m_vCalls.empty());
    Model().EnableLeafCollision(true);
    EXPECT_TRUE(m_cApp.m_vCalls.empty());
    EXPECT_TRUE(m_apLeaves[0]->IsCulled());
    Model().EnableLeafCollision(false);
    EXPECT_FALSE(m_apLeaves[0]->IsCulled());

    for (int i = 0; i < 2; ++i)
    {
        m_apLeaves[0]->Cull(true);
        // Each round passes a setter the value it already holds, the first the style and the
        // second the automatic style.
        const int nStyle = Model().GetLeafCollisionStyle();
        if (i == 0)
            Model().SetLeafCollisionStyle(nStyle);
        else
            Model().SetLeafCollisionAutomaticStyle(Model().GetLeafCollisionAutomaticStyle());
        EXPECT_FALSE(m_apLeaves[0]->IsCulled()) << "the same value restores as well";
    }
    m_cApp.m_vCalls.clear();
    Model().SetLeafCollisionSpreadFactor(2.5f, true);
    EXPECT_FLOAT_EQ(Model().GetLeafCollisionSpreadFactor(), 2.5f);
    EXPECT_TRUE(m_cApp.m_vCalls.empty());
}
} // namespace
