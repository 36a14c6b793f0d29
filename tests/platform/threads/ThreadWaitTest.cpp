#include "platform/threads/ThreadWait.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct SWaitCase
{
    std::vector<const char*> m_vEnvironment;
    bool m_bNeedsBoundedSpin;
};

class ThreadWait : public testing::TestWithParam<SWaitCase>
{
};

TEST_P(ThreadWait, BoundsTheSpinOnlyWhereTheEnvironmentChoseNothing)
{
    std::vector<const char*> vEnvironment = GetParam().m_vEnvironment;
    vEnvironment.push_back(nullptr);
    EXPECT_EQ(dvthreads::NeedsBoundedSpin(vEnvironment.data()), GetParam().m_bNeedsBoundedSpin);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ThreadWait,
    testing::Values(SWaitCase{{}, true}, SWaitCase{{"HOME=/root", "PATH=/bin"}, true},
                    // Names that only begin like the runtime's, or hold them in their value.
                    SWaitCase{{"GOMP_SPINCOUNTS=5", "OMP_WAIT=passive", "X=GOMP_SPINCOUNT=1"}, true},
                    SWaitCase{{"HOME=/root", "GOMP_SPINCOUNT=300000"}, false},
                    SWaitCase{{"OMP_WAIT_POLICY=passive"}, false}, SWaitCase{{"GOMP_SPINCOUNT="}, false}));

TEST(ThreadWaitVariable, ReadsTheValueOfTheWholeName)
{
    const std::vector<const char*> vEnvironment{"GOMP_SPINCOUNTS=1", "GOMP_SPINCOUNT=250", "GOMP_SPINCOUNT=9",
                                                nullptr};
    ASSERT_NE(dvthreads::FindVariable(vEnvironment.data(), "GOMP_SPINCOUNT"), nullptr);
    EXPECT_EQ(std::string(dvthreads::FindVariable(vEnvironment.data(), "GOMP_SPINCOUNT")), "250");
    EXPECT_EQ(dvthreads::FindVariable(vEnvironment.data(), "OMP_WAIT_POLICY"), nullptr);
    EXPECT_EQ(dvthreads::FindVariable(nullptr, "GOMP_SPINCOUNT"), nullptr);
}

TEST(ThreadWaitVariable, TheAddedEntryHoldsTheBoundedSpinCount)
{
    const std::vector<const char*> vEnvironment{dvthreads::c_szBoundedSpinEntry, nullptr};
    const char* szValue = dvthreads::FindVariable(vEnvironment.data(), dvthreads::c_szSpinCountVariable);
    ASSERT_NE(szValue, nullptr);
    EXPECT_STREQ(szValue, dvthreads::c_szBoundedSpinCount);
    EXPECT_FALSE(dvthreads::NeedsBoundedSpin(vEnvironment.data()));
}

#if defined(__linux__)
// The start-up entry ran in this program (the link kept it) and the program that runs is the one started
// again with the runtime's wait chosen: the bounded spin count, or the one the environment that started
// the tests chose.
TEST(ThreadWaitStartup, RunsWithTheRuntimeWaitChosen)
{
    EXPECT_TRUE(std::getenv(dvthreads::c_szSpinCountVariable) != nullptr ||
                std::getenv(dvthreads::c_szWaitPolicyVariable) != nullptr);
}
#endif

// Thread-local state with a heap block, as the generators' working records hold; it counts its ends.
std::atomic<int> g_nEndedRecords{0};
struct SThreadRecord
{
    std::vector<int> m_vValues = std::vector<int>(64, 1);
    ~SThreadRecord() { ++g_nEndedRecords; }
};

// The idle threads end with their thread-local state destroyed, before the call returns, and the next
// parallel region has its team again.
TEST(ThreadWaitEnd, TheIdleThreadsEndWithTheirThreadLocalStateAndComeBackForTheNextRegion)
{
    constexpr int c_nTeam = 4;
    std::atomic<int> nWorkers{0};
    const int nBefore = g_nEndedRecords.load();
#pragma omp parallel num_threads(c_nTeam)
    {
        thread_local SThreadRecord t_sRecord;
        t_sRecord.m_vValues[0] = omp_get_thread_num();
        if (omp_get_thread_num() != 0)
            ++nWorkers;
    }
    dvthreads::EndIdleThreads();
    // Every thread of the team but the calling one (whose state lasts as long as it does) has ended.
    EXPECT_EQ(g_nEndedRecords.load() - nBefore, nWorkers.load());
    int nTeam = 0;
#pragma omp parallel num_threads(c_nTeam)
    {
#pragma omp single
        nTeam = omp_get_num_threads();
    }
    EXPECT_EQ(nTeam, c_nTeam);
}
} // namespace

struct SArenaCase
{
    std::vector<const char*> m_vEnvironment;
    bool m_bNeedsArenaLimit;
};

class ThreadWaitArenas : public testing::TestWithParam<SArenaCase>
{
};

TEST_P(ThreadWaitArenas, LimitsTheArenasOnlyWhereTheEnvironmentSetNoLimit)
{
    std::vector<const char*> vEnvironment = GetParam().m_vEnvironment;
    vEnvironment.push_back(nullptr);
    EXPECT_EQ(dvthreads::NeedsArenaLimit(vEnvironment.data()), GetParam().m_bNeedsArenaLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ThreadWaitArenas,
    testing::Values(SArenaCase{{}, true}, SArenaCase{{"MALLOC_ARENA_MAXX=3", "X=MALLOC_ARENA_MAX=1"}, true},
                    SArenaCase{{"GLIBC_TUNABLES=glibc.malloc.tcache_count=0"}, true},
                    SArenaCase{{"HOME=/root", "MALLOC_ARENA_MAX=16"}, false},
                    SArenaCase{{"GLIBC_TUNABLES=glibc.malloc.check=0:glibc.malloc.arena_max=2"}, false}));

TEST(ThreadWaitArenaLimit, IsOnePerCoreWithinTwoAndSixteen)
{
    const std::pair<long, int> aCases[] = {{-1, 2},  {0, 2},   {1, 2},   {2, 2},   {3, 3},
                                           {12, 12}, {16, 16}, {17, 16}, {256, 16}};
    for (const auto& [nCores, nArenas] : aCases)
        EXPECT_EQ(dvthreads::MallocArenaLimit(nCores), nArenas) << nCores << " cores";
}
