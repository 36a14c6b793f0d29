#pragma once
// CExportProgressDialog: the application-modal window that an export shows while it runs: the current
// message painted above a bar of the current fraction, and a Cancel button that sets the cancel flag
// the exporters poll through the export manager. The flag stays set until the next ClearState().

#include <QDialog>
#include <QString>

class QPaintEvent;

class CExportProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CExportProgressDialog(QWidget* pParent);

    // Message "Exporting mesh", fraction 0, cancel flag cleared; repaints.
    void ClearState();

    const QString& GetCurrentMessage() const { return m_strMessage; }
    float GetCurrent() const { return m_fProgress; }
    bool IsCancelled() const { return m_bCancelled; }

public slots:
    void SetCurrentMessage(const QString& strMessage);
    // The fraction done, clamped to 0..1; a value of 1 or more, or not a number, gives 1. Repaints.
    void SetCurrent(float fPercentage);
    // Sets the cancel flag.
    void Cancel();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strMessage;
    float m_fProgress = 0.0f;
    bool m_bCancelled = false;
};
