/*
 * Answers an export's requests for user feedback. The progress calls go straight to one dialog
 * that lives as long as this object, while the question, the failure box and the summary run
 * modally and return once the user has closed them. The cursor pair shares one flag, so that this
 * object undoes only the override it set itself. File names are asked for through the application
 * object instead of a widget made here.
 */
#include "ui/export/CExportWidgetsUi.h"

#include "export/core/CExportManager.h"
#include "framework/OrlSysApp.h"
#include "ui/widgets/CExportProgressDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// The progress dialog is built up front and stays hidden until ShowProgress, so the other methods
// use m_pProgress without a null check.
CExportWidgetsUi::CExportWidgetsUi(QWidget* pMainWindow)
    : m_pMainWindow(pMainWindow), m_pProgress(new CExportProgressDialog(pMainWindow))
{
}

CExportWidgetsUi::~CExportWidgetsUi()
{
    // The manager outlives the main window: it must not keep a dangling interface.
    if (CExportManager::Get()->GetUi() == this)
    {
        CExportManager::Get()->SetUi(nullptr);
    }
    // An export that ends without restoring the cursor would otherwise leave the whole application
    // showing the wait cursor.
    RestoreCursor();
    // Parented dialogs go with their parent; one without a parent is ours.
    if (m_pMainWindow == nullptr)
    {
        delete m_pProgress;
    }
}

void CExportWidgetsUi::ClearProgress()
{
    m_pProgress->ClearState();
}

void CExportWidgetsUi::ShowProgress()
{
    m_pProgress->show();
}

void CExportWidgetsUi::CloseProgress()
{
    m_pProgress->close();
}

bool CExportWidgetsUi::IsProgressVisible() const
{
    return m_pProgress->isVisible();
}

QString CExportWidgetsUi::GetProgressMessage() const
{
    return m_pProgress->GetCurrentMessage();
}

void CExportWidgetsUi::SetProgressMessage(const QString& strMessage)
{
    m_pProgress->SetCurrentMessage(strMessage);
}

void CExportWidgetsUi::SetProgressFraction(float fFraction)
{
    m_pProgress->SetCurrent(fFraction);
}

void CExportWidgetsUi::RepaintProgress()
{
    // repaint() paints at once, whereas update() would wait for the event loop, which a long
    // export on this thread may not reach for a while.
    m_pProgress->repaint();
}

bool CExportWidgetsUi::IsProgressCancelled() const
{
    return m_pProgress->IsCancelled();
}

void CExportWidgetsUi::SetWaitCursor()
{
    // Qt keeps override cursors on a stack: two sets would need two restores. The flag keeps this
    // object's share of the stack at one entry or none.
    if (!m_bWaitCursor)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bWaitCursor = true;
    }
}

void CExportWidgetsUi::RestoreCursor()
{
    if (m_bWaitCursor)
    {
        QApplication::restoreOverrideCursor();
        m_bWaitCursor = false;
    }
}

QString CExportWidgetsUi::GetSaveImageFilename(const QString& strTitle, const QString& strFilter,
                                               const QString& strSuggested,
                                               const QString& /*strSelectedFilter*/)
{
    // Without an application object there is no save dialog to run, and the caller gets an empty
    // name.
    if (OrlSysApp::m_pOrlSysApp == nullptr)
    {
        return QString();
    }
    // toStdString and fromStdString both use UTF-8, so titles and paths outside ASCII survive the
    // round trip.
    return QString::fromStdString(OrlSysApp::m_pOrlSysApp->GetSaveFilename(
        strTitle.toStdString(), strFilter.toStdString(), strSuggested.toStdString()));
}

bool CExportWidgetsUi::AskToContinue(const QString& strTitle, const QString& strQuestion)
{
    // Only Yes gives true; dismissing the box in any other way counts as a no.
    return QMessageBox::question(m_pMainWindow, strTitle, strQuestion, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void CExportWidgetsUi::ShowExportFailure(const QString& strPath)
{
    // The context "CExportManager" is part of the key under which translations are looked up, so
    // changing it would lose them. The path is filled in after translation, which lets a
    // translator move the %1.
    QMessageBox::warning(
        m_pMainWindow, QApplication::translate("CExportManager", "Export"),
        QApplication::translate("CExportManager", "Something went wrong when exporting\n%1").arg(strPath));
}

void CExportWidgetsUi::ShowSummary(const std::string& strText)
{
    // The dialog lives on the stack, and the widgets below have it as their parent, so they are
    // destroyed with it when exec() has returned.
    QDialog cDialog(m_pMainWindow, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    cDialog.setObjectName(QStringLiteral("ExportSummaryDialog"));
    cDialog.resize(551, 565);
    cDialog.setWindowTitle(QApplication::translate("ExportSummaryDialog", "Export Summary"));
    cDialog.setWindowIcon(QIcon(QStringLiteral(":/APP_ICON")));
    auto* pLayout = new QVBoxLayout(&cDialog);
    pLayout->setObjectName(QStringLiteral("verticalLayout"));
    pLayout->setSpacing(5);
    pLayout->setContentsMargins(5, 5, 5, 5);
    auto* pText = new QPlainTextEdit(&cDialog);
    pText->setObjectName(QStringLiteral("m_pText"));
    pText->setReadOnly(true);
    pText->setTabStopDistance(25.0);
    // The text is read as UTF-8, with its length passed along instead of being searched for.
    pText->setPlainText(QString::fromUtf8(strText.c_str(), static_cast<int>(strText.size())));
    pLayout->addWidget(pText);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, &cDialog);
    pButtons->setObjectName(QStringLiteral("buttonBox"));
    pLayout->addWidget(pButtons);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, &cDialog, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, &cDialog, &QDialog::reject);
    cDialog.exec();
}
