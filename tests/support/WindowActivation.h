#pragma once
// Making a top-level widget the active window for a test. A window's shortcuts fire only while it is the
// active window, and the program's views follow the pointer only then; the activation is the X server's
// to give: a window the program only called active (QApplication::setActiveWindow) loses that to the
// server's next focus change, and a dialog or popup that closed may not have given it back yet on a busy
// machine. So the window asks the server for the focus and the test waits until the server has given it
// and the application has followed.

#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace dvtest
{
// The longest a test waits for a window to become active.
constexpr int c_nActivationWaitMs = 10000;

// True once the window is the active one, for the server and for the application.
inline bool ActivateAndWait(QWidget& cWindow)
{
    cWindow.activateWindow();
    QApplication::setActiveWindow(&cWindow);
    return QTest::qWaitForWindowActive(&cWindow, c_nActivationWaitMs) &&
           WaitUntil([&] { return cWindow.isActiveWindow(); }, c_nActivationWaitMs);
}
} // namespace dvtest
