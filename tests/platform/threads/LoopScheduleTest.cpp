// The compute's loops take the schedule they name, or the one a test forces while it forces one, and
// after it their own again.
#include "platform/threads/LoopSchedule.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <utility>

namespace
{
// The kind and chunk that a loop with schedule(runtime) started now on this thread runs with.
std::pair<omp_sched_t, int> RuntimeSchedule()
{
    omp_sched_t eKind = omp_sched_auto;
    int nChunk = -1;
    omp_get_schedule(&eKind, &nChunk);
    return {eKind, nChunk};
}
} // namespace

TEST(LoopSchedule, ALoopTakesItsOwnScheduleOrTheForcedOneWhileItIsForced)
{
    using dvthreads::ELoopSchedule;
    dvthreads::UseLoopSchedule(ELoopSchedule::DYNAMIC, 64);
    EXPECT_EQ(RuntimeSchedule(), std::make_pair(omp_sched_dynamic, 64));
    dvthreads::UseLoopSchedule(ELoopSchedule::STATIC, 0);
    EXPECT_EQ(RuntimeSchedule().first, omp_sched_static);
    {
        const dvthreads::CForcedLoopSchedule cForced(ELoopSchedule::DYNAMIC, 1);
        dvthreads::UseLoopSchedule(ELoopSchedule::STATIC, 0);
        EXPECT_EQ(RuntimeSchedule(), std::make_pair(omp_sched_dynamic, 1));
        // A worker of a team that starts a loop of its own takes the forced schedule too.
        std::pair<omp_sched_t, int> aInner[2];
#pragma omp parallel num_threads(2)
        {
            dvthreads::UseLoopSchedule(ELoopSchedule::GUIDED, 8);
            aInner[omp_get_thread_num()] = RuntimeSchedule();
        }
        EXPECT_EQ(aInner[0], std::make_pair(omp_sched_dynamic, 1));
        EXPECT_EQ(aInner[1], std::make_pair(omp_sched_dynamic, 1));
    }
    dvthreads::UseLoopSchedule(ELoopSchedule::GUIDED, 8);
    EXPECT_EQ(RuntimeSchedule(), std::make_pair(omp_sched_guided, 8));
}
