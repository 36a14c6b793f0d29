// The main window's document loading and the document-relative file names.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlString.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace
{
const char* const c_szRecentFiles = "recentFileList";
const char* const c_szDocumentFolderKey = "FilterDirectories/Dravolith Model Files (*.dvm)";
} // namespace

bool MainWindow::LoadFile(const QString& strPath, bool bAsNew, bool bComputeDisabled)
{
    // Everything that runs inside the load (asset paths, generator loading) addresses the new document.
    CTreeWindow* pWindow = NewCommandLineTreeWindow();
    m_pLoadingTreeWindow = pWindow;
    pWindow->AddObject(&pWindow->GetModel());

    const bool bLoaded = pWindow->LoadFile(strPath.toUtf8().toStdString(), false, nullptr, bComputeDisabled);
    if (bLoaded)
    {
        if (bAsNew)
        {
            pWindow->SetCurrentFilename(std::string());
            pWindow->SetName("New Dravolith");
        }
        else
        {
            SetCurrentFile(strPath.toStdString());
            QSettings().setValue(c_szDocumentFolderKey, QFileInfo(strPath).absolutePath());
        }
        m_bRepaintNow = true;
        m_bRepopulateAssetBars = true;
        // In the window the document opens in a tab of its own, which owns it from now on.
        if (!m_bGuiSuppressed)
        {
            m_pCommandLineTreeWindow = nullptr;
            createTreeWindowWidget(pWindow);
            pWindow->ZoomAllOnceComputed();
        }
    }
    else
    {
        m_pLoadingTreeWindow = nullptr;
        m_pCommandLineTreeWindow = nullptr;
        RemoveFromRecentFiles(strPath);
        delete pWindow;
        SelectionChanged(false);
    }
    m_pLoadingTreeWindow = nullptr;
    RepopulateAssetBars();
    UpdateMenuStates();
    RedrawActiveDisplaySystem();
    return bLoaded;
}

void MainWindow::SetCurrentFile(std::string strPath)
{
    if (m_bGuiSuppressed)
        return;
    if (!strPath.empty())
    {
        for (char& c : strPath)
        {
            if (c == '\\')
                c = '/';
        }
        const QString strEntry = QString::fromStdString(strPath);
        QSettings cSettings;
        QStringList vFiles = cSettings.value(c_szRecentFiles).toStringList();
        vFiles.removeAll(strEntry);
        vFiles.prepend(strEntry);
        while (vFiles.size() > c_nMaxRecentFiles)
            vFiles.removeLast();
        cSettings.setValue(c_szRecentFiles, vFiles);
    }
    // The window title, the tab's tool tip and the recent-file menu come with the interactive window.
    UpdateMenuStates();
}

void MainWindow::RemoveFromRecentFiles(const QString& strPath)
{
    QSettings cSettings;
    if (!cSettings.contains(c_szRecentFiles))
        return;
    QStringList vFiles = cSettings.value(c_szRecentFiles).toStringList();
    if (vFiles.removeAll(strPath) > 0)
        cSettings.setValue(c_szRecentFiles, vFiles);
}

bool MainWindow::IsActualFileLoad() const
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow != nullptr && pWindow->IsActualFileLoad();
}

std::string MainWindow::GetDocumentFolder() const
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    const std::string strFolder =
        pWindow != nullptr ? OrlPath(pWindow->GetCurrentFilename(), "/\\") : std::string();
    return strFolder.empty() ? GetExePath() : strFolder;
}

std::string MainWindow::ConvertPathToRelative(const std::string& strPath) const
{
    if (strPath.empty())
        return strPath;
    return QDir(QString::fromStdString(GetDocumentFolder()))
        .relativeFilePath(QString::fromStdString(strPath))
        .toStdString();
}

std::string MainWindow::ConvertPathToAbsolute(const std::string& strPath) const
{
    // "*" marks a path stored as it is; a drive letter, a scheme or a network share stays untouched.
    if (!strPath.empty() && strPath[0] == '*')
        return strPath.substr(1);
    if (strPath.find(':') != std::string::npos || strPath.rfind("//", 0) == 0)
        return strPath;
    if (strPath.empty())
        return strPath;
    const QString strJoined =
        QString::fromStdString(OrlSysApp::ConvertPathToAbsolute(strPath, GetDocumentFolder()));
    // A folder that is itself relative is taken against the current folder.
    return QDir(strJoined).absolutePath().toStdString();
}

std::string MainWindow::BackupPath(const std::string& strFile)
{
    if (strFile.empty())
        return std::string();
    const std::size_t uiSlash = strFile.find_last_of("/\\");
    const std::string strFolder =
        uiSlash == std::string::npos ? std::string() : strFile.substr(0, uiSlash + 1);
    std::string strName = uiSlash == std::string::npos ? strFile : strFile.substr(uiSlash + 1);
    const std::size_t uiDot = strName.rfind('.');
    if (uiDot != std::string::npos)
        strName.erase(uiDot);
    return strFolder + "~" + strName + ".dvk";
}

int MainWindow::WriteBackupsOfModifiedDocuments()
{
    // The documents in the tabs, then the command line's and the one being loaded.
    std::vector<CTreeWindow*> vWindows = GetTreeWindows();
    for (CTreeWindow* pWindow : {m_pCommandLineTreeWindow, m_pLoadingTreeWindow})
        if (pWindow != nullptr && std::find(vWindows.begin(), vWindows.end(), pWindow) == vWindows.end())
            vWindows.push_back(pWindow);
    int nWritten = 0;
    for (CTreeWindow* pWindow : vWindows)
    {
        const std::string strBackup = BackupPath(pWindow->GetCurrentFilename());
        if (!pWindow->IsModified() || strBackup.empty())
            continue;
        // Written as the autosave writes it: the document keeps its name and its modified mark.
        const bool bWasAutoSaving = m_bAutoSaving;
        m_bAutoSaving = true;
        const bool bWritten = pWindow->SaveFile(strBackup, false, false);
        m_bAutoSaving = bWasAutoSaving;
        if (bWritten)
            ++nWritten;
        else
            PrintToConsole("<error> The backup [%s] could not be written.\n", strBackup.c_str());
    }
    return nWritten;
}

void MainWindow::EndAfterFatalError(int nStatus)
{
    WriteBackupsOfModifiedDocuments();
    OrlSysApp::EndAfterFatalError(nStatus);
}
