#pragma once
// Drives a modal dialog from inside the event loop that runs it: once a dialog of the type is the active
// modal widget and shown, the action runs on it (a click, a key). The driver polls while it lives and
// gives up after a few seconds, so that a dialog that never comes does not leave the action pending for
// a later test.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace dvtest
{
template <class TDialog>
class ModalDialogDriver
{
public:
    explicit ModalDialogDriver(std::function<void(TDialog&)> fnAction) : m_fnAction(std::move(fnAction))
    {
        m_cTimer.setInterval(c_nPollMs);
        QObject::connect(&m_cTimer, &QTimer::timeout, [this]() { Poll(); });
        m_cTimer.start();
    }

    // Whether the action ran.
    bool Acted() const { return m_bActed; }
    // The parent of the dialog the action ran on (null before it ran).
    QWidget* DialogParent() const { return m_pParent; }

private:
    static constexpr int c_nPollMs = 10;
    static constexpr int c_nMaxPolls = 500;

    void Poll()
    {
        TDialog* pDialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (pDialog == nullptr || !pDialog->isVisible())
        {
            if (++m_nPolls >= c_nMaxPolls)
                m_cTimer.stop();
            return;
        }
        m_cTimer.stop();
        m_bActed = true;
        m_pParent = pDialog->parentWidget();
        m_fnAction(*pDialog);
    }

    std::function<void(TDialog&)> m_fnAction;
    QTimer m_cTimer;
    int m_nPolls = 0;
    bool m_bActed = false;
    QWidget* m_pParent = nullptr;
};
} // namespace dvtest
