#include "platform/threads/StealingRanges.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

namespace
{
// Every item of a loop runs once and only once, whatever the team and however the costs lie: costly items
// side by side in one block, a team larger than the items, no items, and a thread that is held up so that
// others take its items (the single item of a block of one included).
TEST(StealingRanges, EveryItemRunsOnceOnAnyTeam)
{
    struct SCase
    {
        const char* m_pName;
        std::size_t m_uiItems;
        int m_nThreads;
        // Items below this run slowly; thread 0 waits before its first item for this many microseconds.
        std::size_t m_uiSlowBelow;
        int m_nHeldUpMicroseconds;
    };
    const SCase aCases[] = {
        {"one thread", 1000, 1, 0, 0},
        {"even items", 10000, 8, 0, 0},
        {"the costly items in the first block", 4000, 8, 300, 0},
        {"more threads than items", 3, 8, 0, 0},
        {"no items", 0, 4, 0, 0},
        {"a held-up owner", 64, 4, 0, 100000},
        {"one item a block, one owner held up", 4, 4, 0, 100000},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        std::vector<std::atomic<int>> vRuns(sCase.m_uiItems);
        std::vector<std::atomic<int>> vThreads(sCase.m_uiItems);
        dvthreads::CStealingRanges cRanges;
        // A second round on the same object starts from fresh blocks.
        for (int nRound = 0; nRound < 2; ++nRound)
        {
            for (std::atomic<int>& n : vRuns)
            {
                n.store(0);
            }
            cRanges.Reset(sCase.m_uiItems, sCase.m_nThreads);
            std::atomic<int> nOutside{0};
#pragma omp parallel num_threads(sCase.m_nThreads)
            {
                const int nThread = omp_get_thread_num();
                if (nThread == 0 && sCase.m_nHeldUpMicroseconds > 0 && omp_get_num_threads() > 1)
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(sCase.m_nHeldUpMicroseconds));
                }
                std::size_t uiItem = 0;
                while (cRanges.Next(nThread, uiItem))
                {
                    if (uiItem >= sCase.m_uiItems)
                    {
                        nOutside.fetch_add(1);
                        break;
                    }
                    vRuns[uiItem].fetch_add(1);
                    vThreads[uiItem].store(nThread);
                    if (uiItem < sCase.m_uiSlowBelow)
                    {
                        std::this_thread::sleep_for(std::chrono::microseconds(20));
                    }
                }
            }
            ASSERT_EQ(nOutside.load(), 0);
            for (std::size_t i = 0; i < sCase.m_uiItems; ++i)
            {
                ASSERT_EQ(vRuns[i].load(), 1) << "item " << i << " round " << nRound;
            }
        }
        if (sCase.m_nHeldUpMicroseconds > 0 && omp_get_max_threads() > 1)
        {
            // The held-up thread's first block went to the others.
            EXPECT_NE(vThreads[0].load(), 0);
        }
    }
}

// A thread asks only for its own block: a thread number outside the team gets nothing.
TEST(StealingRanges, AThreadOutsideTheTeamGetsNoItem)
{
    dvthreads::CStealingRanges cRanges;
    cRanges.Reset(10, 2);
    std::size_t uiItem = 0;
    EXPECT_FALSE(cRanges.Next(2, uiItem));
    EXPECT_FALSE(cRanges.Next(-1, uiItem));
    // On one thread the items come in order: its own block, then the other's from its back half on.
    std::vector<std::size_t> vOrder;
    while (cRanges.Next(0, uiItem))
    {
        vOrder.push_back(uiItem);
    }
    EXPECT_EQ(vOrder, (std::vector<std::size_t>{0, 1, 2, 3, 4, 7, 8, 9, 6, 5}));
}
} // namespace
