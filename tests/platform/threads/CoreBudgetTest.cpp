/*
 * Checks how a thread team is sized from the load of the machine. Kernel tick counters are parsed
 * into busy and total ticks, a count of busy cores is turned into a team size, and the default
 * size is asked for by eight threads at once.
 */
#include "platform/threads/CoreBudget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace
{
TEST(CoreBudget, ReadsTheMachineLineOfTheKernelsTimes)
{
    std::uint64_t uiBusy = 0;
    std::uint64_t uiTotal = 0;
    // user nice system idle iowait irq softirq steal guest guest_nice
    ASSERT_TRUE(dvthreads::ReadMachineTicks("cpu  100 2 30 5000 7 1 4 3 50 0\ncpu0 1 2 3 4 5 6 7 8 9 0\n",
                                            uiBusy, uiTotal));
    // Guest time (50) stays out of the sum because the kernel already counts it in user time; idle
    // and iowait enter the total only: 140 + 5007 = 5147.
    EXPECT_EQ(uiBusy, 100u + 2u + 30u + 1u + 4u + 3u);
    EXPECT_EQ(uiTotal, uiBusy + 5000u + 7u);

    // An older kernel's four fields.
    ASSERT_TRUE(dvthreads::ReadMachineTicks("intr 5\ncpu 10 0 5 100\n", uiBusy, uiTotal));
    EXPECT_EQ(uiBusy, 15u);
    EXPECT_EQ(uiTotal, 115u);

    for (const char* szBad : {"", "cpu0 1 2 3 4\n", "cpu 1 2\n", "intr 1 2 3 4\n", "cpux 1 2 3 4 5\n"})
    {
        EXPECT_FALSE(dvthreads::ReadMachineTicks(szBad, uiBusy, uiTotal)) << '"' << szBad << '"';
    }
    EXPECT_FALSE(dvthreads::ReadMachineTicks(nullptr, uiBusy, uiTotal));
}

struct STeamCase
{
    int m_nCores;
    double m_dOtherBusy;
    int m_nTeam;
};

class CoreBudgetTeam : public testing::TestWithParam<STeamCase>
{
};

TEST_P(CoreBudgetTeam, TakesTheFreeCoresWithinFourAndTheCores)
{
    EXPECT_EQ(dvthreads::TeamForLoad(GetParam().m_nCores, GetParam().m_dOtherBusy), GetParam().m_nTeam);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, CoreBudgetTeam,
    testing::Values(STeamCase{16, 0.0, 16}, STeamCase{16, 0.3, 16}, STeamCase{16, 3.4, 13},
                    STeamCase{16, 8.0, 8}, STeamCase{16, 11.6, 4}, STeamCase{16, 14.9, 4},
                    STeamCase{16, 200.0, 4},
                    // Sampling noise below zero and unreadable figures count as a quiet machine.
                    STeamCase{16, -2.0, 16}, STeamCase{16, std::numeric_limits<double>::quiet_NaN(), 16},
                    STeamCase{16, std::numeric_limits<double>::infinity(), 16},
                    // Fewer cores than the least team: all of them, and never fewer than one.
                    STeamCase{2, 5.0, 2}, STeamCase{1, 0.0, 1}, STeamCase{0, 0.0, 1}, STeamCase{-3, 1.0, 1}));

TEST(CoreBudget, TheDefaultTeamStaysWithinItsBoundsOnManyThreadsAtOnce)
{
    std::vector<std::thread> vThreads;
    // Thread t writes only the 50 slots from t * 50 on, so the vector needs no lock; it is read
    // after the joins.
    std::vector<int> vSeen(8 * 50, 0);
    for (int t = 0; t < 8; ++t)
    {
        vThreads.emplace_back(
            [t, &vSeen]
            {
                for (int i = 0; i < 50; ++i)
                {
                    vSeen[static_cast<std::size_t>(t * 50 + i)] = dvthreads::DefaultTeamSize(16);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
    }
    for (std::thread& cThread : vThreads)
    {
        cThread.join();
    }
    for (int nTeam : vSeen)
    {
        EXPECT_GE(nTeam, 4);
        EXPECT_LE(nTeam, 16);
    }
    // A single core overrides the least team of four.
    EXPECT_EQ(dvthreads::DefaultTeamSize(1), 1);
}
} // namespace
