#include "platform/threads/RegionErrors.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <atomic>
#include <new>
#include <stdexcept>

namespace
{
// Without the record, the throw inside the region would end the test program.
TEST(RegionErrors, AnExceptionInsideAParallelLoopIsRaisedAfterTheRegionAndStopsTheRest)
{
    for (const int nThreads : {1, 4})
    {
        SCOPED_TRACE(nThreads);
        dvthreads::CRegionErrors cErrors;
        std::atomic<int> nRan{0};
#pragma omp parallel for num_threads(nThreads) schedule(dynamic, 1)
        for (int i = 0; i < 1000; ++i)
        {
            cErrors.Run(
                [&]
                {
                    nRan.fetch_add(1);
                    if (i == 10)
                    {
                        throw std::bad_alloc();
                    }
                });
        }
        EXPECT_TRUE(cErrors.HasFailed());
        // On one thread the bodies after the failed one do not run; on more, those already started do.
        if (nThreads == 1)
        {
            EXPECT_EQ(nRan.load(), 11);
        }
        EXPECT_THROW(cErrors.Rethrow(), std::bad_alloc);
        // The record is empty again.
        EXPECT_FALSE(cErrors.HasFailed());
        EXPECT_NO_THROW(cErrors.Rethrow());
    }
}

TEST(RegionErrors, BodiesThatAllFinishRaiseNothingAndTheFirstErrorWins)
{
    dvthreads::CRegionErrors cErrors;
    EXPECT_TRUE(cErrors.Run([] {}));
    EXPECT_NO_THROW(cErrors.Rethrow());

    EXPECT_FALSE(cErrors.Run([] { throw std::runtime_error("first"); }));
    // A later body does not run once one has failed.
    bool bRan = false;
    EXPECT_FALSE(cErrors.Run([&] { bRan = true; }));
    EXPECT_FALSE(bRan);
    try
    {
        cErrors.Rethrow();
        ADD_FAILURE() << "nothing was raised";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "first");
    }
}
} // namespace
