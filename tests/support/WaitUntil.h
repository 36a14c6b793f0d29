#pragma once
// Waiting for what the event loop brings: a test waits for a condition, never for a time. The limit is
// only there so that a condition that never comes fails the test instead of hanging it.

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace dvtest
{
// Processes events until the condition holds; false when nMs milliseconds pass first. The default is
// generous: on a machine running many tests at once a step can take several times its quiet time, and a
// condition that comes costs no more for it.
inline bool WaitUntil(const std::function<bool()>& fnCondition, int nMs = 10000)
{
    QElapsedTimer cTimer;
    cTimer.start();
    while (!fnCondition())
    {
        if (cTimer.elapsed() > nMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}
} // namespace dvtest
