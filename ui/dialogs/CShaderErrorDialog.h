#pragma once
// CShaderErrorDialog: the modal dialog through which a shader failure reaches the user when the program
// runs with its window. It shows the failure's message and, when there is one, the whole source text
// that failed, with the line that the driver's message names selected and scrolled into the middle of
// the view. Retry accepts the dialog (the caller loads again, for example after the file was mended);
// Abort and the Escape key reject it.
//
// Threading: GUI thread only.

#include <QDialog>

class QShowEvent;
class Ui_CShaderErrorDialog;

class CShaderErrorDialog : public QDialog
{
    Q_OBJECT
public:
    // An empty source hides the "Shader Source" box. The parent is the main window (null: none).
    CShaderErrorDialog(const QString& strMessage, const QString& strSource, QWidget* pParent = nullptr);
    ~CShaderErrorDialog() override;

    // The 1-based source line that a compiler message names, or -1: the second whole number among the
    // message's words (a log that writes "source:line(column)" names the line second), or its only one
    // when that is its last word.
    static int FailingLine(const QString& strMessage);

    // Runs the dialog modally: 1 when the user chose Retry, 2 when Abort (or Escape).
    static int Ask(const QString& strMessage, const QString& strSource, QWidget* pParent);

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    Ui_CShaderErrorDialog* m_pUi = nullptr;
};
