#pragma once
// A collision pass for the export tests: it runs a little while on its own and then records that it
// finished, so that a test can tell whether an export waited for it.

#include <atomic>
#include <thread>

namespace dvtest
{
struct SFinitePass
{
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bFinished{false};

    void operator()()
    {
        m_bStarted.store(true);
        for (int i = 0; i < 1000; ++i)
            std::this_thread::yield();
        m_bFinished.store(true);
    }
    void WaitUntilStarted() const
    {
        while (!m_bStarted.load())
            std::this_thread::yield();
    }
};
} // namespace dvtest
