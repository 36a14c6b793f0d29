#pragma once
// CProgressDialog: a window-modal label over a progress bar, with an optional Cancel button, for long
// work that runs on the GUI thread. The caller runs the work, lets Qt process events and reads
// WasCancelled(); a dialog made with a maximum of 0 or less shows a busy bar whatever values it gets.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

class CProgressDialog : public QDialog
{
    Q_OBJECT
public:
    CProgressDialog(QWidget* pParent, int nMaximum, bool bCancelButton);

    // Sets the bar's value unless the dialog is busy; always sets the label's text.
    void SetCurrent(int nValue, QString strMessage);
    bool WasCancelled() const { return m_bCancelled; }
    bool IsBusy() const { return m_bBusy; }

public slots:
    // Sets the cancel flag; nothing resets it (a new dialog is made for each run).
    void Cancel();

private:
    QProgressBar* m_pProgressBar;
    QLabel* m_pLabel;
    bool m_bCancelled = false;
    bool m_bBusy;
};
