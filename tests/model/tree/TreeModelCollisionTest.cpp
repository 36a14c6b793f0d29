#include "model/tree/CTreeModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// A collision pass that reads the model until the model asks it to stop, the way the real pass does.
struct SAbortablePass
{
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bSawAbort{false};

    void Run(CTreeModel& cModel)
    {
        m_bStarted.store(true);
        while (!cModel.m_bCollisionAbort.load())
            std::this_thread::yield();
        // The model must still be whole when the pass notices the abort.
        m_bSawAbort.store(cModel.GetStartNode() != nullptr);
    }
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

TEST(CollisionStop, StopWithoutARunningPassLeavesTheAbortFlagAlone)
{
    CTreeModel cModel;
    cModel.StopCollisionThread();
    EXPECT_FALSE(cModel.m_bCollisionAbort.load());

    ASSERT_TRUE(cModel.m_cCollisionThread.Start([] {}));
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
    CTreeModel* pRaw = pModel.get();
    ASSERT_TRUE(pModel->m_cCollisionThread.Start([&] { sPass.Run(*pRaw); }));
    sPass.WaitUntilStarted();

    pModel.reset();
    EXPECT_TRUE(sPass.m_bSawAbort.load());
}
} // namespace
