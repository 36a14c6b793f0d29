#pragma once
// CErrorDialog: the message list of one tree window, which shows the model's errors, warnings and notes
// by object. This form is the dialog without its list: the window makes it with its widget and tells it
// when the model's messages change; it counts the updates and stays hidden.
//
// Threading: GUI thread only.

#include <QDialog>

class CMessageReporter;

class CErrorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CErrorDialog(QWidget* pParent);

    // The reporter whose messages it lists (not owned; null for none).
    void SetReporter(CMessageReporter* pReporter) { m_pReporter = pReporter; }
    // The model's messages changed.
    void Update();
    int GetUpdateCount() const { return m_nUpdates; }

private:
    CMessageReporter* m_pReporter = nullptr;
    int m_nUpdates = 0;
};
