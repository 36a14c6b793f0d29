#pragma once
// The X display the window tests run on, for the X server's pointer and keys (XTestInput.h), and a run of
// the event loop for a while, for a step whose effect comes on no event a test can wait for.

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <string>

namespace dvtest
{
// The display named by DISPLAY; empty when it is not set.
inline std::string TestDisplay()
{
    const char* pDisplay = std::getenv("DISPLAY");
    return pDisplay != nullptr ? pDisplay : "";
}

// Events for nMs milliseconds.
inline void RunEvents(int nMs)
{
    QElapsedTimer cTimer;
    cTimer.start();
    while (cTimer.elapsed() < nMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}
} // namespace dvtest
