#pragma once
// OrlTimer: the program's stopwatch for generation steps, compute time slices, exports and script runs.
// It reads a monotonic clock of nanosecond resolution and 64-bit range, so elapsed times never run
// backwards, never wrap and do not jump when the wall clock is set. A timer belongs to one thread or
// task; it is a plain value and may be copied.

#include <chrono>

class OrlTimer
{
public:
    // Start and stop are both the moment of construction until set.
    OrlTimer();

    void Start();
    void Stop();

    // Stop - start, in seconds; GetMilliSec and GetMicroSec scale that single-precision value.
    float GetSec() const;
    float GetMilliSec() const;
    float GetMicroSec() const;

    // Now - start in milliseconds, leaving the stop instant alone, for polling a running task.
    float ReportMilliSec() const;

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point m_cStart;
    Clock::time_point m_cStop;
};
