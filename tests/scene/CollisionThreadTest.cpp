/*
 * Runs passes on a CCollisionThread and checks that Stop, a second Start and the destructor each
 * wait for the pass in progress, and that an empty pass is refused. Where a test has to look at
 * the thread in mid-pass it uses SHeldPass: it waits for the started flag, makes its checks, then
 * sets the release flag. The last test limits address space, so it runs in a child process and
 * answers through the exit code.
 */
#include "scene/CCollisionThread.h"

#include "tests/support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// A pass that runs until it is released, so that the tests decide when it ends.
struct SHeldPass
{
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bRelease{false};
    std::atomic<bool> m_bFinished{false};

    void operator()()
    {
        m_bStarted.store(true);
        // The pass ends only after m_bRelease is set, so a test has to set or arrange the release
        // before anything that waits for the pass, or both sides wait forever.
        while (!m_bRelease.load())
            std::this_thread::yield();
        // Stored last, so that true proves the pass ran to its end and was not merely released.
        m_bFinished.store(true);
    }
    void WaitUntilStarted() const
    {
        while (!m_bStarted.load())
            std::this_thread::yield();
    }
};

TEST(CollisionThread, RunsThePassOnAnotherThreadUntilItReturns)
{
    CCollisionThread cThread;
    SHeldPass sPass;
    // Not atomic: the pass writes it, and the test reads it only after Stop has waited for the
    // pass.
    std::thread::id idPass;
    ASSERT_TRUE(cThread.Start(
        [&]
        {
            idPass = std::this_thread::get_id();
            sPass();
        }));
    sPass.WaitUntilStarted();
    EXPECT_TRUE(cThread.IsRunning());

    sPass.m_bRelease.store(true);
    cThread.Stop();
    EXPECT_TRUE(sPass.m_bFinished.load());
    EXPECT_FALSE(cThread.IsRunning());
    EXPECT_NE(idPass, std::this_thread::get_id());
}

TEST(CollisionThread, StopWaitsForThePass)
{
    CCollisionThread cThread;
    SHeldPass sPass;
    ASSERT_TRUE(cThread.Start([&] { sPass(); }));
    sPass.WaitUntilStarted();
    // Stop blocks this thread, so the release has to come from another one. The delay makes it
    // likely that Stop is already waiting by then.
    std::thread cReleaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            sPass.m_bRelease.store(true);
        });
    cThread.Stop();
    // Stop returned, so the pass must have finished rather than been left behind.
    EXPECT_TRUE(sPass.m_bFinished.load());
    cReleaser.join();
}

TEST(CollisionThread, StopIsSafeWithoutStartAndWhenRepeated)
{
    CCollisionThread cThread;
    cThread.Stop();
    EXPECT_FALSE(cThread.IsRunning());

    int nRuns = 0;
    ASSERT_TRUE(cThread.Start([&] { ++nRuns; }));
    cThread.Stop();
    cThread.Stop();
    EXPECT_EQ(nRuns, 1);
    EXPECT_FALSE(cThread.IsRunning());
}

TEST(CollisionThread, StartAgainWaitsForThePreviousPassAndRunsTheNewOne)
{
    CCollisionThread cThread;
    std::atomic<int> nActive{0};
    std::atomic<int> nMostActive{0};
    std::atomic<int> nRuns{0};
    auto fnPass = [&]
    {
        // Two passes at once would make this 2 for the later one, and nMostActive would keep the
        // 2. One after the other, each sees 1.
        const int nNow = ++nActive;
        if (nNow > nMostActive.load())
            nMostActive.store(nNow);
        // Keeps the first pass active for a while, so that a second Start that did not wait would
        // overlap it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++nRuns;
        --nActive;
    };
    ASSERT_TRUE(cThread.Start(fnPass));
    ASSERT_TRUE(cThread.Start(fnPass));
    cThread.Stop();
    EXPECT_EQ(nRuns.load(), 2);
    EXPECT_EQ(nMostActive.load(), 1);
}

TEST(CollisionThread, EmptyPassStartsNothing)
{
    CCollisionThread cThread;
    EXPECT_FALSE(cThread.Start({}));
    EXPECT_FALSE(cThread.IsRunning());
}

TEST(CollisionThread, DestructorWaitsForARunningPass)
{
    SHeldPass sPass;
    // Declared outside the block, like sPass, so that both outlive cThread, whose destructor is
    // what waits here.
    std::thread cReleaser;
    {
        CCollisionThread cThread;
        ASSERT_TRUE(cThread.Start([&] { sPass(); }));
        sPass.WaitUntilStarted();
        cReleaser = std::thread([&] { sPass.m_bRelease.store(true); });
    }
    EXPECT_TRUE(sPass.m_bFinished.load());
    cReleaser.join();
}
} // namespace

// Under a limit of address space that leaves no room for a thread's stack the pass runs on the calling
// thread; the failed start had ended the program.
TEST(CollisionThreadDeathTest, WithoutAThreadThePassRunsHere)
{
    if (!dvtest::AddressSpaceLimitWorks())
    {
        GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than the limit";
    }
    // This style runs the test program anew for the child instead of only forking, so the child
    // does not inherit a process that already had threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dvtest::MapTheStacksOfNewThreads();
            CCollisionThread cThread;
            std::thread::id idPass;
            bool bStarted = false;
            {
                const dvtest::ScopedAddressSpaceLimit cLimit(16u << 20);
                bStarted = cThread.Start([&] { idPass = std::this_thread::get_id(); });
            }
            cThread.Stop();
            std::exit(bStarted && idPass == std::this_thread::get_id() && !cThread.IsRunning() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}
