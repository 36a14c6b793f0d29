#pragma once
// A pane's drag started as a person starts it: its drag button pressed with the display's pointer. The
// drag runs an event loop of its own from the press on; a timer's step in that loop finds the running drag
// (a QDrag child of the pane) once it has its data, hands it to the test, and releases the button.

#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QDrag>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace dvtest
{
// The pointer moved onto the button and pressed; fnDuring runs with the running drag, then the button is
// released. True once the drag has run and ended.
inline bool DragFromButton(XTestPointer& cPointer, QWidget& cPane, QWidget& cButton,
                           const std::function<void(QDrag&)>& fnDuring)
{
    const QPoint cAt = cButton.mapToGlobal(cButton.rect().center());
    if (!cPointer.MoveToAndWait(cAt.x(), cAt.y()))
        return false;
    bool bReleased = false;
    QTimer cHand;
    QObject::connect(&cHand, &QTimer::timeout,
                     [&]()
                     {
                         QDrag* pRunning = cPane.findChild<QDrag*>();
                         if (pRunning == nullptr || pRunning->mimeData() == nullptr)
                             return;
                         cHand.stop();
                         fnDuring(*pRunning);
                         cPointer.Release(1);
                         bReleased = true;
                     });
    cHand.start(10);
    cPointer.Press(1);
    const bool bEnded = WaitUntil([&]() { return bReleased; }, 30000) &&
                        WaitUntil([&]() { return cPane.findChild<QDrag*>() == nullptr; }, 10000);
    cHand.stop();
    if (!bReleased)
        cPointer.Release(1);
    return bEnded;
}
} // namespace dvtest
