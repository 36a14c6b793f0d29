/*
 * Turns the generic dialog driver into ready answers: each constructor hands its driver a lambda,
 * which the driver's timer runs from inside the dialog's event loop. An answerer must therefore
 * exist before the command that blocks on the dialog, and outlive the answer. Both ways of
 * choosing files end in TypeAndAccept, which accepts the dialog or cancels it with a test failure.
 */
#include "tests/support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace dvtest
{
MessageBoxAnswer::MessageBoxAnswer(const QString& strButton)
{
    m_pDriver = std::make_unique<ModalDialogDriver<QMessageBox>>(
        [this, strButton](QMessageBox& cBox)
        {
            // Kept even when no button matches, so Text() can be filled while Answered() stays
            // false.
            m_strText = cBox.text();
            for (QAbstractButton* pButton : cBox.buttons())
            {
                if (pButton->text().remove(QLatin1Char('&')) == strButton)
                {
                    m_bClicked = true;
                    pButton->click();
                    return;
                }
            }
        });
}

FileDialogAnswer::FileDialogAnswer(const QString& strFileName)
{
    m_pDriver = std::make_unique<ModalDialogDriver<QFileDialog>>(
        [strFileName](QFileDialog& cDialog)
        {
            if (QFileInfo(strFileName).isAbsolute())
                ChooseFiles(cDialog, {strFileName});
            else
                TypeAndAccept(cDialog, strFileName);
        });
}

void TypeAndAccept(QFileDialog& cDialog, const QString& strTyped)
{
    // The dialog fills the field from a selection only while the field has no focus; typing does not wait.
    QLineEdit* pName = cDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (pName == nullptr)
    {
        ADD_FAILURE() << "the file dialog has no file name field";
        cDialog.reject();
        return;
    }
    pName->setText(strTyped);
    // QFileDialog::accept is protected, so it is called by name; on the same thread it runs at
    // once, and the visibility check below sees its result.
    QMetaObject::invokeMethod(&cDialog, "accept");
    if (cDialog.isVisible())
    {
        ADD_FAILURE() << "the file dialog stayed open after '" << strTyped.toStdString() << "' was typed";
        cDialog.reject();
    }
}

void ChooseFiles(QFileDialog& cDialog, const QStringList& vPaths)
{
    cDialog.setDirectory(QFileInfo(vPaths.value(0)).absolutePath());
    if (vPaths.size() == 1)
    {
        TypeAndAccept(cDialog, QFileInfo(vPaths.front()).fileName());
        return;
    }
    // Only names are typed, so /d/a.txt and /d/b.txt become "a.txt" "b.txt", looked up in the
    // first file's folder.
    QStringList vQuoted;
    for (const QString& strPath : vPaths)
        vQuoted.append('"' + QFileInfo(strPath).fileName() + '"');
    TypeAndAccept(cDialog, vQuoted.join(' '));
}

void UseQtFileDialogs()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
}
} // namespace dvtest
