#pragma once
// Answers the next message box or file dialog that a command runs modally, from inside its event loop:
// a message box by the text of one of its buttons, a file dialog (Qt's own, not the desktop's) by a file
// name typed into it and accepted. Each answerer acts once, and gives up as its driver does.

#include "tests/support/ModalDialogDriver.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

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
    // Chooses the file as TypeAndAccept does, a path by going to its folder and typing its name.
    explicit FileDialogAnswer(const QString& strFileName);
    bool Answered() const { return m_pDriver->Acted(); }

private:
    std::unique_ptr<ModalDialogDriver<QFileDialog>> m_pDriver;
};

// Types the text into the file dialog's file name field, as a person does, and accepts: one name or path,
// or several names in quotes. The field takes the text whether or not it has the keyboard focus, which the
// display gives the dialog at a moment of its own. A dialog that stays open, having taken no file, is
// cancelled and fails the test, where it would wait for a choice that never comes.
void TypeAndAccept(QFileDialog& cDialog, const QString& strTyped);
// Goes to the first file's folder and chooses the files there by their names.
void ChooseFiles(QFileDialog& cDialog, const QStringList& vPaths);

// Makes the program's file dialogs Qt's own, which tests can type into.
void UseQtFileDialogs();
} // namespace dvtest
