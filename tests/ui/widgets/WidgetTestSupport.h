#pragma once
// Small helpers of the shared controls' tests: waiting for what the event loop brings, and a receiver of
// the colour picker's string-form connection that keeps every colour it is told.

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include <functional>
#include <vector>

namespace dvtest
{
// Processes events until the condition holds; false when nMs milliseconds pass first.
inline bool WaitUntil(const std::function<bool()>& fnCondition, int nMs = 3000)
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

class CColorReceiver : public QObject
{
    Q_OBJECT
public:
    std::vector<QColor> m_vColors;
public slots:
    void ColorChanged(QColor cColor) { m_vColors.push_back(cColor); }
};
} // namespace dvtest
