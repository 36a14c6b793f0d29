/*
 * Polls the active modal widget and times how long the same one stays. Each look either forgets,
 * starts timing or, past the limit, reports and cancels.
 */
#include "tests/support/ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace dvtest
{
CModalWatchdog::CModalWatchdog(int nLimitMs) : m_nLimitMs(nLimitMs)
{
    // Looks at least about twice per limit: 500 ms gives 250, 30000 gives 1000.
    m_cTimer.setInterval(std::min(1000, nLimitMs / 2));
    QObject::connect(&m_cTimer, &QTimer::timeout, [this]() { Look(); });
    m_cTimer.start();
}

void CModalWatchdog::Look()
{
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal == nullptr || !pModal->isVisible())
    {
        m_pSeen = nullptr;
        return;
    }
    // Time counts from the first look that saw the dialog; QPointer clears itself when a dialog is
    // destroyed.
    if (pModal != m_pSeen)
    {
        m_pSeen = pModal;
        m_cSince.start();
        return;
    }
    if (!m_cSince.hasExpired(m_nLimitMs))
        return;
    // Forgotten first, so a widget that survives the cancel gets a fresh wait.
    m_pSeen = nullptr;
    std::string strText;
    if (const QMessageBox* pBox = qobject_cast<QMessageBox*>(pModal))
        strText = ": " + pBox->text().toStdString();
    ADD_FAILURE() << "a modal " << pModal->metaObject()->className() << " '"
                  << pModal->windowTitle().toStdString() << "' waited " << m_nLimitMs
                  << " ms for an answer that no test gave" << strText << "; it is cancelled";
    if (QDialog* pDialog = qobject_cast<QDialog*>(pModal))
        pDialog->reject();
    else
        pModal->close();
}
} // namespace dvtest
