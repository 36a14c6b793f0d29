#pragma once
// Answers the next message box or file dialog that a command runs modally, from inside its event loop:
// a message box by the text of one of its buttons, a file dialog (Qt's own, not the desktop's) by a file
// name typed into it and accepted. Each answerer acts once and gives up after a few seconds.

#include "tests/support/ModalDialogDriver.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>

#include <memory>

namespace dvtest
{
class MessageBoxAnswer
{
public:
    // Clicks the button whose text (without its mnemonic "&") is strButton.
    explicit MessageBoxAnswer(const QString& strButton);
    bool Answered() const { return m_bClicked; }
    // The text of the box that was answered.
    const QString& Text() const { return m_strText; }

private:
    std::unique_ptr<ModalDialogDriver<QMessageBox>> m_pDriver;
    bool m_bClicked = false;
    QString m_strText;
};

class FileDialogAnswer
{
public:
    // Types the name into the dialog's file name field and accepts it.
    explicit FileDialogAnswer(const QString& strFileName);
    bool Answered() const { return m_pDriver->Acted(); }

private:
    std::unique_ptr<ModalDialogDriver<QFileDialog>> m_pDriver;
};

// Makes the program's file dialogs Qt's own, which tests can type into.
void UseQtFileDialogs();
} // namespace dvtest
