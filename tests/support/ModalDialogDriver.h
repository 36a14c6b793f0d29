#pragma once
// Drives a modal dialog from inside the event loop that runs it: once a dialog of the type is the active
// modal widget and shown, the action runs on it (a click, a key). The driver polls while it lives and
// gives up after c_nDialogWaitMs, so that a dialog that never comes does not leave the action pending for
// a later one. A loaded machine can take seconds to show a dialog, and one that comes after its driver
// gave up waits for a person: the wait is long, and costs a passing test nothing.
//
// A driver of Qt's file dialog that finds the program's own open dialog ("COpenDialog") instead clicks
// its "Use Native Dialog" button, as a person who wants the other dialog does, and then acts on the file
// dialog that the button opens (Qt's own under the tests, UseQtFileDialogs).

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace dvtest
{
// The longest a test waits for a dialog to come or to be answered.
constexpr int c_nDialogWaitMs = 30000;

// When the active modal widget is the program's own open dialog, clicks its "Use Native Dialog" button
// (queued: the click runs the file dialog's event loop, which must not run inside the caller) and
// answers true.
inline bool ClickUseNativeDialog()
{
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal == nullptr || !pModal->isVisible() || pModal->objectName() != QLatin1String("COpenDialog"))
        return false;
    auto* pNative = pModal->findChild<QPushButton*>(QStringLiteral("m_pUseNative"));
    if (pNative == nullptr)
        return false;
    QPointer<QWidget> pDialog(pModal);
    QMetaObject::invokeMethod(
        pNative,
        [pDialog, pNative]()
        {
            // Only while the open dialog still waits for a choice (not once a file dialog came).
            if (pDialog != nullptr && QApplication::activeModalWidget() == pDialog)
                pNative->click();
        },
        Qt::QueuedConnection);
    return true;
}

template <class TDialog>
class ModalDialogDriver
{
public:
    // nPollMs: how often the driver looks for the dialog (a benchmark that times the command around the
    // dialog looks more often, so that the wait for the first look stays out of its figures).
    explicit ModalDialogDriver(std::function<void(TDialog&)> fnAction, int nPollMs = c_nPollMs)
        : m_fnAction(std::move(fnAction))
    {
        m_cTimer.setInterval(nPollMs);
        QObject::connect(&m_cTimer, &QTimer::timeout, [this]() { Poll(); });
        m_cTimer.start();
        m_cWaited.start();
    }

    // Whether the action ran.
    bool Acted() const { return m_bActed; }
    // The parent of the dialog the action ran on (null before it ran).
    QWidget* DialogParent() const { return m_pParent; }

private:
    static constexpr int c_nPollMs = 10;

    void Poll()
    {
        TDialog* pDialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (pDialog == nullptr || !pDialog->isVisible())
        {
            if constexpr (std::is_same_v<TDialog, QFileDialog>)
                HandOverFromOpenDialog();
            if (m_cWaited.hasExpired(c_nDialogWaitMs))
                m_cTimer.stop();
            return;
        }
        m_cTimer.stop();
        m_bActed = true;
        m_pParent = pDialog->parentWidget();
        m_fnAction(*pDialog);
    }

    void HandOverFromOpenDialog()
    {
        if (!m_bHandedOver)
            m_bHandedOver = ClickUseNativeDialog();
    }

    std::function<void(TDialog&)> m_fnAction;
    bool m_bHandedOver = false;
    QTimer m_cTimer;
    QElapsedTimer m_cWaited;
    bool m_bActed = false;
    QWidget* m_pParent = nullptr;
};
} // namespace dvtest
