// Autosave: a single-shot timer writes a backup of the active document beside its file ("~" + name +
// ".dvk") every interval, and a backup left by a program that did not close its document is offered
// back at the next start.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlString.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace
{
const char* const c_szLastBackupKey = "LastBackupFile";
} // namespace

bool MainWindow::IsBackupFile(const std::string& strFile)
{
    static const QRegularExpression c_cBackup(QStringLiteral("^~.*\\.dvk$"));
    return c_cBackup.match(QFileInfo(QString::fromStdString(strFile)).fileName()).hasMatch();
}

int MainWindow::AutosaveIntervalMs(float fMinutes)
{
    // An interval of 0 (still offered by the preferences dialog) would rewrite the document on every
    // pass of the event loop.
    const float fInterval = std::max(fMinutes, CAppPreferences::MIN_AUTOSAVE_INTERVAL);
    return static_cast<int>(1000.0f * fInterval * 60.0f);
}

void MainWindow::ScheduleAutoSave()
{
    if (m_pAutosaveTimer != nullptr)
        m_pAutosaveTimer->stop();
    if (m_bGuiSuppressed || !m_cPreferences.m_bEnableAutosave)
        return;
    if (m_pAutosaveTimer == nullptr)
    {
        m_pAutosaveTimer = new QTimer(this);
        m_pAutosaveTimer->setSingleShot(true);
        connect(m_pAutosaveTimer, &QTimer::timeout, this, &MainWindow::SlotAutoSave);
    }
    m_pAutosaveTimer->start(AutosaveIntervalMs(m_cPreferences.m_fAutosaveInterval));
}

void MainWindow::SlotAutoSave()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    const std::string strFile = pWindow != nullptr ? pWindow->GetCurrentFilename() : std::string();
    // A document without changes is its own file: a backup would only hold what that file holds, and
    // would be offered as a recovery after a crash that lost nothing.
    if (!strFile.empty() && pWindow->IsModified())
    {
        const std::string strBackup = BackupPath(strFile);
        const bool bNotify = m_cPreferences.m_bNotifyInConsole;
        if (bNotify)
            PrintToConsole("Autosaving '%s' ... ", OrlNoPath(strBackup, "/\\").c_str());
        // The writer writes to the backup and leaves the document's name and modified mark alone.
        m_bAutoSaving = true;
        const bool bWritten = pWindow->SaveFile(strBackup, false, false);
        m_bAutoSaving = false;
        if (bNotify)
            PrintToConsole(bWritten ? "success.\n" : "failed.\n");
        QSettings().setValue(c_szLastBackupKey, bWritten ? QString::fromStdString(strBackup) : QString());
    }
    ScheduleAutoSave();
}

void MainWindow::CheckForBackupRecovery()
{
    const QString strBackup = QSettings().value(c_szLastBackupKey).toString();
    if (strBackup.isEmpty() || !QFileInfo::exists(strBackup))
        return;
    QMessageBox cBox(
        QMessageBox::Information, tr("Backup File Detected"),
        tr("The Dravolith Zerodar has detected the presence of the following recovery file: '%1'")
            .arg(QString::fromLocal8Bit(strBackup.toLocal8Bit())),
        QMessageBox::Yes | QMessageBox::No, this);
    cBox.setInformativeText(tr("Would you like to load this file now?"));
    cBox.setDefaultButton(QMessageBox::Yes);
    QPushButton* pDelete = cBox.addButton(tr("No (and delete the file)"), QMessageBox::RejectRole);
    // Esc answers No: the backup is kept, never deleted by a box closed without a choice.
    cBox.setEscapeButton(QMessageBox::No);
    ExecModal(cBox);
    QAbstractButton* pClicked = cBox.clickedButton();
    if (pClicked == cBox.button(QMessageBox::Yes))
        LoadFile(strBackup, false, false);
    else if (pClicked == pDelete && IsBackupFile(strBackup.toStdString()))
        QFile::remove(strBackup);
}
