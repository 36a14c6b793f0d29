/*
 * Tests when a tree model's collision pass may run, be stopped and take effect. The first tests
 * put a hand-made pass on the model's thread and check that a stop, or the model's destructor,
 * raises the abort flag and waits for the pass to end. The fixture tests run the real pass over
 * two crossing leaves: StartCollisionThread has the nodes file their drops, the thread reaches its
 * verdicts, and a later AutoCompute applies them, while RunCollisionHere does it all in one call.
 * The pending flag stays set until verdicts are applied, so a dropped pass can be started again.
 */
#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/SCollisionBucket.h"

#include "geometry/CSkinVertex.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// A collision pass that reads the model until the model asks it to stop, the way the real pass does.
struct SAbortablePass
{
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bSawAbort{false};

    // The abort flag is the one way out of the loop, so a stop that waited without raising it
    // would never return.
    void Run(CTreeModel& cModel)
    {
        m_bStarted.store(true);
        while (!cModel.m_bCollisionAbort.load())
            std::this_thread::yield();
        // The model must still be whole when the pass notices the abort.
        m_bSawAbort.store(cModel.GetStartNode() != nullptr);
    }
    // Called before the stop, so that the stop meets a pass already inside Run and not a thread
    // that has yet to begin.
    void WaitUntilStarted() const
    {
        while (!m_bStarted.load())
            std::this_thread::yield();
    }
};

TEST(CollisionStop, NewModelHasNoBonesNoDebugMarksAndNoRunningPass)
{
    CTreeModel cModel;
    EXPECT_TRUE(cModel.m_vBones.empty());
    EXPECT_TRUE(cModel.m_cDrawHelp.IsEmpty());
    EXPECT_FALSE(cModel.m_cCollisionThread.IsRunning());
    EXPECT_FALSE(cModel.m_bCollisionAbort.load());
}

TEST(CollisionStop, StopAbortsARunningPassAndWaitsForIt)
{
    CTreeModel cModel;
    SAbortablePass sPass;
    ASSERT_TRUE(cModel.m_cCollisionThread.Start([&] { sPass.Run(cModel); }));
    sPass.WaitUntilStarted();

    cModel.StopCollisionThread();
    EXPECT_TRUE(sPass.m_bSawAbort.load());
    EXPECT_FALSE(cModel.m_cCollisionThread.IsRunning());
}

// A flag raised by an idle stop could end the next pass at once. Idle means both that no pass has
// run yet and that one has finished.
TEST(CollisionStop, StopWithoutARunningPassLeavesTheAbortFlagAlone)
{
    CTreeModel cModel;
    cModel.StopCollisionThread();
    EXPECT_FALSE(cModel.m_bCollisionAbort.load());

    ASSERT_TRUE(cModel.m_cCollisionThread.Start([] {}));
    // Waits for the empty pass to finish, or the stop below might meet a running pass and rightly
    // raise the flag.
    while (cModel.m_cCollisionThread.IsRunning())
        std::this_thread::yield();
    cModel.StopCollisionThread();
    cModel.StopCollisionThread();
    EXPECT_FALSE(cModel.m_bCollisionAbort.load());
}

TEST(CollisionStop, DestroyingTheModelStopsARunningPassWhileTheModelIsWhole)
{
    auto pModel = std::make_unique<CTreeModel>();
    SAbortablePass sPass;
    // The pass uses a raw pointer because reset() empties the unique_ptr before it deletes the
    // model, and the pass still reads the model while the destructor waits for it.
    CTreeModel* pRaw = pModel.get();
    ASSERT_TRUE(pModel->m_cCollisionThread.Start([&] { sPass.Run(*pRaw); }));
    sPass.WaitUntilStarted();

    pModel.reset();
    EXPECT_TRUE(sPass.m_bSawAbort.load());
}

// A node that files one square leaf (half-size 1, at the origin, facing an axis) of its own skin into the
// bucket at the origin, and counts what the pass does to it.
class CSquareLeafNode : public dvtest::CTestNode
{
public:
    // The corners spread over the two axes other than nFacing. Facing 2 gives u = 0 and v = 1, a
    // square in the plane z = 0 with corners (-1,-1,0), (1,-1,0), (1,1,0) and (-1,1,0). Facing 0
    // gives u = 1 and v = 2, a square in the plane x = 0. The two cross along the line from
    // (0,-1,0) to (0,1,0).
    CSquareLeafNode(int nFacing = 2, float fWeight = 0.5f) : m_nFacing(nFacing), m_fWeight(fWeight)
    {
        const int u = (nFacing + 1) % 3;
        const int v = (nFacing + 2) % 3;
        const float afU[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
        const float afV[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        for (int k = 0; k < 4; ++k)
        {
            OrlVec3 p(0.0f, 0.0f, 0.0f);
            p[u] = afU[k];
            p[v] = afV[k];
            m_vVertices[k].m_vecPosition = p;
            m_vVertices[k].m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
        }
    }
    std::unique_ptr<CNode> Clone() const override
    {
        return std::make_unique<CSquareLeafNode>(m_nFacing, m_fWeight);
    }
    bool SupportsCollision() override { return true; }
    // The drop points into this node's own vertex and index vectors, so neither may be resized or
    // freed while a pass can still read them. Filing under the origin puts the fixture's two
    // leaves in the same bucket.
    void PrepareForCollisions(CollisionBuckets& mapBuckets, bool bRestore) override
    {
        m_nRestores += bRestore ? 1 : 0;
        // Runs before the drop is filed, so a test can act in the middle of a start.
        if (m_fnWhileFiling)
            m_fnWhileFiling();
        SDrop d;
        d.m_pNode = this;
        d.m_pVertices = m_vVertices.data();
        d.m_pIndices = m_vIndices.data();
        d.m_uiNumIndices = 4;
        d.m_uiNumSkinVertices = 4;
        d.m_uiNumSkinIndices = 4;
        d.m_bQuads = true;
        d.m_fWeight = m_fWeight;
        d.m_cBounds = IndexedBounds(m_vVertices.data(), 4, m_vIndices.data(), 0, 4, false);
        FileDrop(mapBuckets, OrlVec3(0.0f, 0.0f, 0.0f), d);
    }
    void CollisionKill() override { ++m_nKills; }

    std::vector<CSkinVertex> m_vVertices = std::vector<CSkinVertex>(4);
    std::vector<std::uint32_t> m_vIndices{0, 1, 2, 3};
    int m_nRestores = 0;
    int m_nKills = 0;
    std::function<void()> m_fnWhileFiling;

private:
    int m_nFacing;
    float m_fWeight;
};

// Two crossing leaves under the start node: the light one loses to the heavy one.
class LeafCollisionOfTheModel : public ::testing::Test
{
protected:
    LeafCollisionOfTheModel()
    {
        // The two nodes below differ in facing, 2 against 0, so they cross, and in weight, 0.1
        // against 0.9, so the loser is known beforehand.
        CNode* pTemplate = m_cBuilder.KeepTemplate(std::make_unique<CSquareLeafNode>());
        CGenerator* pLeaves = m_cBuilder.AddGenerator(pTemplate, dvtest::SGeneratorOptions().Named("Leaves"));
        CNode* pStart = Model().GetStartNode();
        m_pLight = m_cBuilder.AddNode(std::make_unique<CSquareLeafNode>(2, 0.1f), pLeaves, pStart);
        m_pHeavy = m_cBuilder.AddNode(std::make_unique<CSquareLeafNode>(0, 0.9f), pLeaves, pStart);
    }
    CTreeModel& Model() { return m_cBuilder.Model(); }
    void WaitForThePass()
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Model().m_cCollisionThread.IsRunning() && std::chrono::steady_clock::now() < tEnd)
            std::this_thread::yield();
        ASSERT_FALSE(Model().m_cCollisionThread.IsRunning());
    }

    dvtest::CTestTreeBuilder m_cBuilder;
    CSquareLeafNode* m_pLight = nullptr;
    CSquareLeafNode* m_pHeavy = nullptr;
};

TEST_F(LeafCollisionOfTheModel, QualityZeroStartsNoThreadYetAPassInPlaceStillEliminatesInBuckets)
{
    Model().SetCollisionQuality(0);
    Model().m_bCollisionPending = true;
    EXPECT_FALSE(Model().StartCollisionThread());
    EXPECT_FALSE(Model().m_cCollisionThread.IsRunning());

    Model().RunCollisionHere();
    EXPECT_TRUE(m_pLight->m_bEliminatedDuringCollision.load());
    EXPECT_EQ(m_pLight->m_nKills, 1);
    EXPECT_FALSE(m_pHeavy->m_bEliminatedDuringCollision.load());
    // One restore after two calls: the refused start filed nothing, and the pass in place filed
    // once.
    EXPECT_EQ(m_pHeavy->m_nRestores, 1);
    EXPECT_FALSE(Model().m_bCollisionPending);
    EXPECT_EQ(Model().GetNumBatchedLeafPolysRemovedByCollision(), 1);
    EXPECT_EQ(Model().GetNumFrondPolysRemovedByCollision(), 0);
}

TEST_F(LeafCollisionOfTheModel, TheThreadOnlyDecidesAndTheIdlePassApplies)
{
    Model().SetCollisionQuality(1);
    Model().m_bCollisionPending = true;
    ASSERT_TRUE(Model().StartCollisionThread());
    // The generators filed their drops before the thread started.
    EXPECT_EQ(m_pLight->m_nRestores, 1);
    WaitForThePass();
    // The thread has finished, yet the nodes are untouched: its verdict waits in the model until
    // AutoCompute applies it.
    EXPECT_FALSE(m_pLight->m_bEliminatedDuringCollision.load());
    EXPECT_EQ(m_pLight->m_nKills, 0);
    EXPECT_TRUE(Model().m_bCollisionPending);
    // No second pass while the first waits to be applied.
    EXPECT_FALSE(Model().StartCollisionThread());

    Model().AutoCompute(false);
    EXPECT_TRUE(m_pLight->m_bEliminatedDuringCollision.load());
    EXPECT_EQ(m_pLight->m_nKills, 1);
    EXPECT_FALSE(m_pHeavy->m_bEliminatedDuringCollision.load());
    EXPECT_FALSE(Model().m_bCollisionPending);
    EXPECT_EQ(Model().GetNumBatchedLeafPolysRemovedByCollision(), 1);
    // Applied once.
    Model().AutoCompute(false);
    EXPECT_EQ(m_pLight->m_nKills, 1);
}

TEST_F(LeafCollisionOfTheModel, AStopAfterTheStartDropsThePassWhateverTheTiming)
{
    Model().SetCollisionQuality(3);
    Model().m_bCollisionPending = true;
    ASSERT_TRUE(Model().StartCollisionThread());
    // The thread may not have begun, may be deciding or may have decided: nothing is applied.
    Model().StopCollisionThread();
    Model().AutoCompute(false);
    EXPECT_FALSE(m_pLight->m_bEliminatedDuringCollision.load());
    EXPECT_EQ(m_pLight->m_nKills, 0);
    EXPECT_TRUE(Model().m_bCollisionPending);

    // The next start clears the stop: that pass runs and applies.
    ASSERT_TRUE(Model().StartCollisionThread());
    WaitForThePass();
    Model().AutoCompute(false);
    EXPECT_EQ(m_pLight->m_nKills, 1);
}

TEST_F(LeafCollisionOfTheModel, AStopWhileTheDropsAreFiledStartsNoThreadAndKeepsThePassPending)
{
    Model().SetCollisionQuality(1);
    Model().m_bCollisionPending = true;
    // The stop arrives while the generators file their drops, before any thread runs.
    m_pLight->m_fnWhileFiling = [this] { Model().m_bCollisionAbort.store(true); };
    // The flag is raised from inside this call, so the start has to clear it before the drops are
    // filed and look at it afterwards; clearing it later would lose the stop.
    EXPECT_FALSE(Model().StartCollisionThread());
    EXPECT_FALSE(Model().m_cCollisionThread.IsRunning());
    Model().AutoCompute(false);
    EXPECT_EQ(m_pLight->m_nKills, 0);
    EXPECT_TRUE(Model().m_bCollisionPending);

    // With the hook left in place, the next start would raise the flag against itself again.
    m_pLight->m_fnWhileFiling = nullptr;
    ASSERT_TRUE(Model().StartCollisionThread());
    WaitForThePass();
    Model().AutoCompute(false);
    EXPECT_EQ(m_pLight->m_nKills, 1);
    EXPECT_FALSE(Model().m_bCollisionPending);
}

TEST_F(LeafCollisionOfTheModel, AStopWhileNothingRunsDoesNotStopTheNextPass)
{
    Model().SetCollisionQuality(1);
    Model().StopCollisionThread();
    Model().RunCollisionHere();
    EXPECT_EQ(m_pLight->m_nKills, 1);
}

TEST_F(LeafCollisionOfTheModel, TheThreadAndAPassInPlaceGiveTheSameVerdicts)
{
    Model().SetCollisionQuality(3);
    Model().m_bCollisionPending = true;
    ASSERT_TRUE(Model().StartCollisionThread());
    WaitForThePass();
    Model().AutoCompute(false);
    const bool bLight = m_pLight->m_bEliminatedDuringCollision.load();
    const bool bHeavy = m_pHeavy->m_bEliminatedDuringCollision.load();
    // Filing the drops does not clear these flags in this node class, so they are lowered by hand;
    // otherwise the first verdict would still stand when the second is compared.
    m_pLight->m_bEliminatedDuringCollision.store(false);
    m_pHeavy->m_bEliminatedDuringCollision.store(false);
    Model().RunCollisionHere();
    EXPECT_EQ(m_pLight->m_bEliminatedDuringCollision.load(), bLight);
    EXPECT_EQ(m_pHeavy->m_bEliminatedDuringCollision.load(), bHeavy);
    // Rules out the empty agreement in which neither pass eliminated anything.
    EXPECT_TRUE(bLight);
}

TEST_F(LeafCollisionOfTheModel, AModelDestroyedWhileItsPassRunsWaitsForIt)
{
    Model().SetCollisionQuality(3);
    Model().m_bCollisionPending = true;
    ASSERT_TRUE(Model().StartCollisionThread());
    // Passes by returning: the thread may be reading vertices that belong to the nodes, so it has
    // to end before the nodes go.
    m_cBuilder.DestroyModel();
    SUCCEED();
}
} // namespace
