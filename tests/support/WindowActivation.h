#pragma once
// Making a top-level widget the active window for a test. A window's shortcuts fire only while it is the
// active window, and the program's views follow the pointer only then; the activation is the X server's
// to give: a window the program only called active (QApplication::setActiveWindow) loses that to the
// server's next focus change, and a dialog or popup that closed may not have given it back yet on a busy
// machine. So the window asks the server for the focus and the test waits until the server has given it
// and the application has followed.

#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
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

// Moves the display's pointer to a corner of the screen outside the window and waits until neither the
// window nor any of its widgets is under it: a pointer that an earlier step or test left over a control
// lights that control in a grab, or not, as the hover events happen to arrive.
inline bool ParkPointerOutside(QWidget& cWindow)
{
    const QRect cScreen = cWindow.screen()->geometry();
    QCursor::setPos(cWindow.frameGeometry().contains(cScreen.topLeft()) ? cScreen.bottomRight()
                                                                        : cScreen.topLeft());
    return WaitUntil(
        [&]()
        {
            if (cWindow.underMouse())
                return false;
            for (const QWidget* pChild : cWindow.findChildren<QWidget*>())
                if (pChild->underMouse())
                    return false;
            return true;
        });
}
} // namespace dvtest
