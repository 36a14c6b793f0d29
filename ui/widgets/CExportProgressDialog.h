#pragma once
// CExportProgressDialog: the application-modal window that an export shows while it runs: the current
// message above a progress bar of the current fraction, and a Cancel button that sets the cancel flag
// the exporters poll through the export manager.

#include <QDialog>
#include <QString>

class QPaintEvent;

class CExportProgressDialog : public QDialog
{
public:
    explicit CExportProgressDialog(QWidget* pParent);

    // Sets the cancel flag.
    void Cancel() { m_bCancelled = true; }
    // Message "Exporting mesh", fraction 0, cancel flag cleared; repaints.
    void ClearState();
    // The fraction clamped to 0..1; repaints.
    void SetCurrent(float fFraction);
    void SetCurrentMessage(const QString& strMessage);

    const QString& GetCurrentMessage() const { return m_strMessage; }
    float GetCurrent() const { return m_fFraction; }
    bool IsCancelled() const { return m_bCancelled; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strMessage;
    float m_fFraction = 0.0f;
    bool m_bCancelled = false;
};
