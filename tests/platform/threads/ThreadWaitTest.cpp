#include "platform/threads/ThreadWait.h"

#include <gtest/gtest.h>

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
} // namespace
