#include "tests/support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

namespace dvtest
{
MessageBoxAnswer::MessageBoxAnswer(const QString& strButton)
{
    m_pDriver = std::make_unique<ModalDialogDriver<QMessageBox>>(
        [this, strButton](QMessageBox& cBox)
        {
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
            if (QLineEdit* pName = cDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                pName->setText(strFileName);
            cDialog.selectFile(strFileName);
            QMetaObject::invokeMethod(&cDialog, "accept");
        });
}

void UseQtFileDialogs()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
}
} // namespace dvtest
