// How documents leave the program: Save, Save as (with or without assets), Save incremental, Revert, the
// close questions, closing a tab and the whole window, the model's confirmation questions, the file
// services of the writer and the compile command, and save-and-exit.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "assets/CAssets.h"

#include "framework/OrlString.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace
{
const char* const c_szDocumentFilter = "Dravolith Model Files (*.dvm)";

// The file name without its folder (both separators).
QString BareName(const std::string& strFile)
{
    return QString::fromStdString(OrlNoPath(strFile, "/\\"));
}
} // namespace

// --- Saving ----------------------------------------------------------------------------------------------

int MainWindow::ExecModal(QDialog& cDialog, bool bKeepOuter)
{
    const bool bWasModal = m_bModalOperation;
    m_bModalOperation = true;
    const int nResult = cDialog.exec();
    m_bModalOperation = bKeepOuter && bWasModal;
    return nResult;
}

bool MainWindow::Save()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr)
        return false;
    const std::string strFile = pWindow->GetCurrentFilename();
    // A backup opened after a crash is never overwritten by a plain Save: it asks for a name.
    if (!strFile.empty() && !BareName(strFile).startsWith(QLatin1Char('~')))
    {
        if (!pWindow->SaveFile(std::string(), false, false))
        {
            UpdateMenuStates();
            return false;
        }
        // The file now holds more than the backup: a backup left beside it would be offered after a
        // crash as if it held what the file lacks.
        DeleteBackupOf(strFile);
        SetCurrentFile(strFile);
        SaveThumbScreenshot();
        ScheduleAutoSave();
        return true;
    }
    const bool bSaved = SaveAs(false);
    if (bSaved)
        ScheduleAutoSave();
    return bSaved;
}

bool MainWindow::SaveAs(bool bWithAssets)
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr)
        return false;
    const std::string strOld = pWindow->GetCurrentFilename();
    const std::string strStem = OrlNoExtension(strOld, '.');
    const bool bOffer = !strStem.empty() && !BareName(strStem).startsWith(QLatin1Char('~'));
    QString strChosen =
        GetSaveFilename(this, tr("Save Dravolith Model File"), QLatin1String(c_szDocumentFilter),
                        bOffer ? QString::fromStdString(strStem) : QString());
    if (strChosen.isEmpty())
        return false;
    // The dialog may have let the window go.
    if (GetActiveTreeWindow(true) != pWindow)
        return false;
    const int nDot = strChosen.lastIndexOf(QLatin1Char('.'));
    if (nDot < 0 || nDot == strChosen.size() - 1 || nDot < strChosen.lastIndexOf(QLatin1Char('/')))
    {
        if (strChosen.endsWith(QLatin1Char('.')))
            strChosen.chop(1);
        strChosen += QStringLiteral(".dvm");
    }
    if (!pWindow->SaveFile(strChosen.toStdString(), bWithAssets, false))
    {
        // The old name, its file and its backup stay as they were.
        UpdateMenuStates();
        return false;
    }
    // The old name's backup goes only once the document is safe under its new one.
    if (!strOld.empty() && BackupPath(strOld) != BackupPath(strChosen.toStdString()))
        DeleteBackupOf(strOld);
    // A document recovered from a crash's backup is safe once saved under a name of its own: the
    // backup goes with it, so that the next start does not offer it again.
    if (IsBackupFile(strOld) && QFileInfo(QString::fromStdString(strOld)) != QFileInfo(strChosen))
        QFile::remove(QString::fromStdString(strOld));
    SetCurrentFile(strChosen.toStdString());
    SaveThumbScreenshot();
    return true;
}

void MainWindow::SlotSaveIncremental()
{
    if (!m_bGuiSuppressed)
    {
        CTreeWindow* pWindow = GetActiveTreeWindow(true);
        if (pWindow != nullptr && pWindow->SaveIncremental())
        {
            SetCurrentFile(pWindow->GetCurrentFilename());
            SaveThumbScreenshot();
        }
    }
    UpdateMenuStates();
}

void MainWindow::DeleteBackupOf(const std::string& strFile)
{
    const QString strBackup = QString::fromStdString(BackupPath(strFile));
    if (!strBackup.isEmpty() && QFileInfo::exists(strBackup))
        QFile::remove(strBackup);
}

// --- Revert and closing ----------------------------------------------------------------------------------

void MainWindow::SlotRevert()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr || pWindow->GetCurrentFilename().empty())
        return;
    QMessageBox cQuestion(
        QMessageBox::Warning, QString(),
        tr("All changes to this tree will be lost if you revert.\n\nDo you wish to revert the "
           "tree to the last saved state?\n"),
        QMessageBox::Yes | QMessageBox::No, this);
    cQuestion.setDefaultButton(QMessageBox::NoButton);
    const int nAnswer = ExecModal(cQuestion);
    if (nAnswer == QMessageBox::No)
        return;
    QPointer<QMdiSubWindow> pOldTab = mdiArea->currentSubWindow();
    if (pOldTab == nullptr || TreeWindowOfSubWindow(pOldTab) != pWindow)
        return;
    const std::string strFile = pWindow->GetCurrentFilename();
    // The file is read into a new tab first: the changes and the backup stay when it cannot be read.
    if (!LoadFile(QString::fromStdString(strFile), false, false))
        return;
    QMdiSubWindow* pNewTab = mdiArea->currentSubWindow();
    m_bClosing = true;
    ClearPropertyBar();
    DeleteBackupOf(strFile);
    delete pOldTab.data();
    m_bClosing = false;
    if (pNewTab != nullptr)
        mdiArea->setActiveSubWindow(pNewTab);
    RepopulateAssetBars();
    SelectionChanged(false);
    UpdateMenuStates();
}

bool MainWindow::AllowClose()
{
    return AllowCloseOf(GetActiveTreeWindow(true));
}

bool MainWindow::AllowCloseOf(CTreeWindow* pWindow)
{
    if (isMinimized())
        showMaximized();
    if (pWindow == nullptr)
        return true;

    const std::vector<std::string> vMeshes = pWindow->GetModel().GetAssets()->GetUnreconciledMeshes();
    if (!vMeshes.empty())
    {
        QString strText = tr("The following meshes were unembedded but their ") +
                          tr("associated files have not been confirmed via ") +
                          tr("reloading or reassigning.\n\n");
        for (const std::string& strMesh : vMeshes)
            strText += QString::fromStdString(strMesh) + "\n";
        QMessageBox cBox(QMessageBox::Warning, QString(), strText, QMessageBox::NoButton, this);
        cBox.setWindowModality(Qt::ApplicationModal);
        cBox.setInformativeText(tr("Close anyway?"));
        cBox.addButton(QMessageBox::Close);
        cBox.addButton(QMessageBox::Cancel);
        const int nAnswer = ExecModal(cBox);
        if (nAnswer != QMessageBox::Close)
            return false;
    }

    if (!pWindow->IsModified())
        return true;
    const std::string& strFile = pWindow->GetCurrentFilename();
    QString strText = strFile.empty() ? tr("This tree has been modified.")
                                      : tr("The tree [%1] has been modified.").arg(BareName(strFile));
    strText += tr("\n\nDo you wish to save your changes?\n");
    QMessageBox cBox(QMessageBox::Warning, QString(), strText,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    cBox.setDefaultButton(QMessageBox::Cancel);
    const int nAnswer = ExecModal(cBox);
    if (nAnswer == QMessageBox::No)
        return true;
    if (nAnswer == QMessageBox::Yes)
        return Save();
    return false;
}

void MainWindow::RemoveTab(QMdiSubWindow* pTab, bool bFocusFirst)
{
    if (pTab == nullptr)
        return;
    if (CTreeWindow* pWindow = TreeWindowOfSubWindow(pTab))
        DeleteBackupOf(pWindow->GetCurrentFilename());
    if (bFocusFirst)
    {
        pTab->setFocus();
        mdiArea->setActiveSubWindow(pTab);
    }
    delete pTab;
}

bool MainWindow::SlotClose()
{
    if (!AllowClose())
        return false;
    m_bClosing = true;
    ClearPropertyBar();
    RemoveTab(mdiArea != nullptr ? mdiArea->currentSubWindow() : nullptr, true);
    m_bClosing = false;
    RepopulateAssetBars();
    SelectionChanged(false);
    // The last document closed leaves the window empty, as it starts without one: a new untitled tree
    // put in its place would stay beside every document opened afterwards.
    UpdateMenuStates();
    return true;
}

void MainWindow::SlotCloseTab(int nIndex)
{
    if (mdiArea == nullptr)
        return;
    const QList<QMdiSubWindow*> vTabs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (nIndex < 0 || nIndex >= vTabs.size())
        return;
    mdiArea->setActiveSubWindow(vTabs[nIndex]);
    SlotClose();
}

void MainWindow::closeEvent(QCloseEvent* pEvent)
{
    if (mdiArea == nullptr)
    {
        QMainWindow::closeEvent(pEvent);
        return;
    }
    ClearPropertyBar();
    if (m_nFullscreenMode != 0)
        actionNormal->trigger();
    m_bClosing = true;
    m_pIdleTimer->stop();

    bool bCancelled = false;
    while (!mdiArea->subWindowList().isEmpty())
    {
        // The area's current tab; the first when the area has none current.
        QMdiSubWindow* pTab = mdiArea->currentSubWindow();
        if (pTab == nullptr)
        {
            pTab = mdiArea->subWindowList().first();
            mdiArea->setActiveSubWindow(pTab);
        }
        if (!AllowCloseOf(TreeWindowOfSubWindow(pTab)))
        {
            bCancelled = true;
            break;
        }
        RemoveTab(pTab, false);
        // The asset panes let go of the closed document's library before anything paints again (a
        // floating pane's preview would draw a mesh of it, and the next tab's question runs events).
        RepopulateAssetBars();
    }
    SaveWindowState();
    SavePreferences();

    if (bCancelled)
    {
        m_bClosing = false;
        pEvent->ignore();
        return;
    }
    // The GL resources go with the window, its destructor releasing them in the shared context.
    ClearPropertyBar();
    pEvent->accept();
}

// --- Questions of the model ------------------------------------------------------------------------------

QString MainWindow::NodeEditLossText(int nEdits)
{
    if (nEdits == 1)
        return tr("Warning: this action will result in the loss of 1 node/freehand edit.");
    return tr("Warning: this action will result in the loss of %1 node/freehand edits.").arg(nEdits);
}

bool MainWindow::OkayToClearNodeEdits(int nEdits)
{
    if (m_bGuiSuppressed || !m_cPreferences.m_bWarnAboutNodeEditLosses)
        return true;
    QMessageBox cBox(QMessageBox::Warning, tr("Confirm Node Edit Loss"), NodeEditLossText(nEdits));
    cBox.setInformativeText(tr("Continue?"));
    QPushButton* pAlways = cBox.addButton(tr("Always Yes"), QMessageBox::YesRole);
    QPushButton* pYes = cBox.addButton(tr("Yes"), QMessageBox::YesRole);
    cBox.addButton(tr("No"), QMessageBox::RejectRole);
    ExecModal(cBox, true);
    if (cBox.clickedButton() == pAlways)
    {
        m_cPreferences.m_bWarnAboutNodeEditLosses = false;
        return true;
    }
    return cBox.clickedButton() == pYes;
}

int MainWindow::ResolveNodeGeneratorConflict(const std::string& strText, const std::string& strInformative)
{
    if (m_bGuiSuppressed)
        return 3;
    QMessageBox cBox(QMessageBox::Warning, tr("Resolve Node/Generator Conflict"),
                     QString::fromStdString(strText));
    cBox.setInformativeText(QString::fromStdString(strInformative));
    QAbstractButton* const apButtons[] = {
        cBox.addButton(tr("Generator"), QMessageBox::YesRole),
        cBox.addButton(tr("Generator (clearing the conflicting node edit)"), QMessageBox::YesRole),
        cBox.addButton(tr("Node"), QMessageBox::YesRole)};
    cBox.addButton(tr("Cancel"), QMessageBox::RejectRole);
    ExecModal(cBox, true);
    for (int i = 0; i < 3; ++i)
    {
        if (cBox.clickedButton() == apButtons[i])
            return i;
    }
    return 3;
}

// --- File services ---------------------------------------------------------------------------------------

bool MainWindow::CopyFileTo(const std::string& strFrom, const std::string& strTo) const
{
    if (QFile::copy(QString::fromStdString(strFrom), QString::fromStdString(strTo)))
        return true;
    PrintToConsole("<warning>The file [%s] could not be copied to [%s].\n", strFrom.c_str(), strTo.c_str());
    return false;
}

bool DeleteNonEmptyDirectory(const QString& strFolder, QStringList* pNotRemoved)
{
    const QFileInfo cFolder(strFolder);
    if (!cFolder.exists() && !cFolder.isSymLink())
        return true;
    const auto Failed = [pNotRemoved](const QString& strPath)
    {
        if (pNotRemoved != nullptr)
            pNotRemoved->append(strPath);
    };
    // A link named as the folder itself goes as a link.
    if (cFolder.isSymLink())
    {
        const bool bRemoved = QFile::remove(strFolder);
        if (!bRemoved)
            Failed(strFolder);
        return bRemoved;
    }
    bool bAll = true;
    const QDir cDir(strFolder);
    const QFileInfoList vEntries = cDir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo& cEntry : vEntries)
    {
        const QString strPath = cEntry.absoluteFilePath();
        // A link, to a folder or not, is an entry of this folder: it is removed, never followed.
        if (cEntry.isDir() && !cEntry.isSymLink())
        {
            bAll = DeleteNonEmptyDirectory(strPath, pNotRemoved) && bAll;
            continue;
        }
        if (!QFile::remove(strPath))
        {
            Failed(strPath);
            bAll = false;
        }
    }
    if (!QDir().rmdir(strFolder))
    {
        Failed(strFolder);
        return false;
    }
    return bAll;
}

// --- Save and exit ---------------------------------------------------------------------------------------

void MainWindow::SaveAndExit()
{
    m_bSaveAndExit = true;
    ScheduleOnIdle(0.0f);
}

void MainWindow::RunSaveAndExit()
{
    m_bSaveAndExit = false;
    if (Save())
    {
        ExitAfterSave(0);
        return;
    }
    PrintToConsole("<alert>The document was not saved, so the program does not exit.\n");
}

void MainWindow::ExitAfterSave(int nStatus)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(nStatus);
}
