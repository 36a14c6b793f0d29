/*
 * Checks a stopwatch with two kinds of reading: GetSec, GetMilliSec and GetMicroSec give the span
 * fixed by Stop, while ReportMilliSec keeps running after it. PollPast waits on the running
 * reading, so a test can be sure that measurable time has gone by before it stops the timer again.
 */
#include "framework/OrlTimer.h"

#include <gtest/gtest.h>

namespace
{
// Polls the running timer until it reads more than fMilliSec, checking that no reading goes back.
void PollPast(const OrlTimer& cTimer, float fMilliSec)
{
    float fPrevious = 0.0f;
    float fNow = 0.0f;
    // The iteration limit makes a clock that stands still end in the failing assertion below
    // instead of an endless loop.
    for (long i = 0; i < 100000000 && fNow <= fMilliSec; ++i)
    {
        fNow = cTimer.ReportMilliSec();
        ASSERT_GE(fNow, fPrevious);
        fPrevious = fNow;
    }
    ASSERT_GT(fNow, fMilliSec);
}
} // namespace

TEST(OrlTimer, NewTimerMeasuresNothing)
{
    const OrlTimer cTimer;
    EXPECT_EQ(0.0f, cTimer.GetSec());
    EXPECT_GE(cTimer.ReportMilliSec(), 0.0f);
}

TEST(OrlTimer, ElapsedTimeIsNeverNegativeAndGrows)
{
    OrlTimer cTimer;
    cTimer.Start();
    cTimer.Stop();
    const float fFirst = cTimer.GetSec();
    EXPECT_GE(fFirst, 0.0f);

    // Waiting past the first span makes the strict comparison below hold even when the clock ticks
    // coarsely.
    PollPast(cTimer, cTimer.GetMilliSec());
    cTimer.Stop();
    EXPECT_GT(cTimer.GetSec(), fFirst);
}

TEST(OrlTimer, UnitsScaleTheSecondsExactly)
{
    OrlTimer cTimer;
    cTimer.Start();
    PollPast(cTimer, 0.0f);
    cTimer.Stop();
    const float fSec = cTimer.GetSec();
    EXPECT_GT(fSec, 0.0f);
    EXPECT_EQ(fSec * 1000.0f, cTimer.GetMilliSec());
    EXPECT_EQ(fSec * 1000000.0f, cTimer.GetMicroSec());
}

TEST(OrlTimer, PollingLeavesTheStopAlone)
{
    OrlTimer cTimer;
    cTimer.Start();
    cTimer.Stop();
    const float fSec = cTimer.GetSec();
    PollPast(cTimer, cTimer.GetMilliSec());
    EXPECT_EQ(fSec, cTimer.GetSec());

    const OrlTimer cCopy = cTimer;
    EXPECT_EQ(fSec, cCopy.GetSec());
}
