#pragma once
// Cancels a modal dialog that no test answers. A dialog that a test does not expect, or one that comes
// after its answerer gave up, waits for a person who never comes: the test program would hang until the
// test command kills it, without a word of what it waited for. The watchdog looks once a second, from
// inside whichever event loop runs; a dialog that stays the modal one for longer than the limit fails the
// running test, with its class, caption and text, and is cancelled.

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace dvtest
{
class CModalWatchdog
{
public:
    explicit CModalWatchdog(int nLimitMs);

private:
    void Look();

    int m_nLimitMs;
    QTimer m_cTimer;
    QPointer<QWidget> m_pSeen;
    QElapsedTimer m_cSince;
};
} // namespace dvtest
