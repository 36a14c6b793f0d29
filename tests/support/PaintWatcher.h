#pragma once
// Runs a function as each paint of a watched widget begins (an event filter that lets the paint through).

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace dvtest
{
class CPaintWatcher : public QObject
{
public:
    CPaintWatcher(QWidget& cWidget, std::function<void()> fnPaint) : m_fnPaint(std::move(fnPaint))
    {
        cWidget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*pObject*/, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            m_fnPaint();
        return false;
    }

private:
    std::function<void()> m_fnPaint;
};
} // namespace dvtest
