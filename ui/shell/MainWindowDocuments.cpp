// The main window's document loading, the File commands that open and merge documents, the recent-file
// list with its menu, the tabs' titles and the document-relative file names.
#include "ui/shell/MainWindow.h"

#include "ui/shell/CLaunchDialog.h"

#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/dialogs/CTreeImportDialog.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/script/CScriptPane.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemGroupWidget.h"

#include "assets/CAssets.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlConsole.h"
#include "framework/OrlString.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QStringList>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <new>
#include <vector>

namespace
{
const char* const c_szRecentFiles = "recentFileList";
const char* const c_szDocumentFolderKey = "FilterDirectories/Dravolith Model Files (*.dvm)";
const char* const c_szDocumentFilter = "Dravolith Model Files (*.dvm)";
const char* const c_szUntitled = "New Dravolith";
// The widest a recent-file entry may be, before the display scaling.
const int c_nRecentEntryWidth = 400;
} // namespace

bool MainWindow::LoadFile(const QString& strPath, bool bAsNew, bool bComputeDisabled)
{
    CTreeWindow* pWindow = nullptr;
    bool bLoaded = false;
    try
    {
        // Everything that runs inside the load (asset paths, generator loading) addresses the new
        // document.
        pWindow = NewCommandLineTreeWindow();
        m_pLoadingTreeWindow = pWindow;
        pWindow->AddObject(&pWindow->GetModel());
        bLoaded = pWindow->LoadFile(strPath.toUtf8().toStdString(), false, nullptr, bComputeDisabled);
    }
    catch (const std::bad_alloc&)
    {
        // The half-read document goes with its window below; the other documents stay as they were.
        OrlError("Not enough memory to open \"%s\".\n", strPath.toUtf8().constData());
    }
    if (pWindow == nullptr)
    {
        m_pLoadingTreeWindow = nullptr;
        return false;
    }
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
            if (dockGenerationEditor != nullptr)
                dockGenerationEditor->raise();
            CDisplaySystemGroupWidget* pGroup = createTreeWindowWidget(pWindow);
            pWindow->ZoomAllOnceComputed();
            // The new tab is the current one, titled after the document's name.
            if (QMdiSubWindow* pTab = qobject_cast<QMdiSubWindow*>(pGroup->parentWidget()))
                mdiArea->setActiveSubWindow(pTab);
            SetCurrentFile(bAsNew ? std::string() : strPath.toStdString());
            if (m_pGenerationEditor != nullptr)
            {
                m_pGenerationEditor->UpdateGeneratorDescendants();
                bool bSpineLike = false;
                bool bLeaf = false;
                if (m_pGenerationEditor->AreOldGeneratorsInUse(bSpineLike, bLeaf))
                    PrintToConsole(
                        "<warning>This model uses legacy generators.  Consider upgrading them in the "
                        "Generation Editor for better peformance and more modeling features.\n");
            }
            const bool bRules = pWindow->GetModel().HasRules();
            if (actionScript_editor != nullptr)
                actionScript_editor->setVisible(bRules);
            if (m_pScriptPane != nullptr)
            {
                // Bound to the loaded model, whose script the load has just compiled.
                m_pScriptPane->SetTreeModel(&pWindow->GetModel());
                m_pScriptPane->setVisible(bRules);
            }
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
        UpdateRecentFileMenu();
    }
    // The tab of the active document: the one being loaded first, which may not be current yet.
    QMdiSubWindow* pSubWindow = nullptr;
    if (mdiArea != nullptr)
    {
        const CTreeWindow* pActive = GetActiveTreeWindow(true);
        for (QMdiSubWindow* pTab : mdiArea->subWindowList())
        {
            if (TreeWindowOfSubWindow(pTab) == pActive)
                pSubWindow = pTab;
        }
    }
    if (pSubWindow != nullptr)
    {
        if (strPath.empty())
            pSubWindow->setWindowTitle(QString::fromLatin1(c_szUntitled) + "[*]");
        else
        {
            pSubWindow->setWindowTitle(QString::fromStdString(OrlNoPath(strPath, "/\\")) + "[*]");
            const QList<QTabBar*> vTabBars = mdiArea->findChildren<QTabBar*>();
            const int nIndex = mdiArea->subWindowList().indexOf(pSubWindow);
            if (vTabBars.size() == 1 && nIndex >= 0)
                vTabBars.first()->setTabToolTip(nIndex, QString::fromStdString(strPath));
        }
    }
    UpdateMenuStates();
}

void MainWindow::ClearSaveInfo()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
        pWindow->SetCurrentFilename(std::string());
    SetCurrentFile(std::string());
}

QString MainWindow::RecentFileEntryText(int nIndex, const QString& strPath)
{
    // An "&" of the path would otherwise be the entry's accelerator and vanish from its text.
    QString strShown = QString::fromLocal8Bit(strPath.toLocal8Bit());
    strShown.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (nIndex < 9)
        return QStringLiteral("&%1 %2").arg(nIndex + 1).arg(strShown);
    return QStringLiteral("   ") + strShown;
}

void MainWindow::UpdateRecentFileMenu()
{
    if (m_bGuiSuppressed || menuRecents == nullptr)
        return;
    const QStringList vFiles = QSettings().value(c_szRecentFiles).toStringList();
    std::vector<QAction*> vOld;
    vOld.swap(m_vRecentActions);
    const QFontMetrics cMetrics(menuFile->font());
    const int nLimit = static_cast<int>(c_nRecentEntryWidth * GetDisplayScaling(false));
    for (int i = 0; i < std::min<int>(vFiles.size(), c_nMaxRecentFiles); ++i)
    {
        QAction* pAction = new QAction(Eliditide(RecentFileEntryText(i, vFiles[i]), nLimit, cMetrics), this);
        pAction->setData(vFiles[i]);
        connect(pAction, &QAction::triggered, this, &MainWindow::SlotRecentFile);
        menuRecents->insertAction(actionRecentFiles, pAction);
        m_vRecentActions.push_back(pAction);
    }
    // The entry that runs may be among the old ones: they go once its signal has returned.
    for (QAction* pAction : vOld)
    {
        menuRecents->removeAction(pAction);
        pAction->deleteLater();
    }
    actionRecentFiles->setVisible(m_vRecentActions.empty());
    actionRecentFiles->setEnabled(false);
}

void MainWindow::SlotRecentFile()
{
    if (const QAction* pAction = qobject_cast<QAction*>(sender()))
        LoadFile(pAction->data().toString(), false, false);
}

// --- File commands ---------------------------------------------------------------------------------------

void MainWindow::SetupFileActions()
{
    connect(actionNew, &QAction::triggered, this, &MainWindow::fileNew);
    connect(actionWind_wizard, &QAction::triggered, this, &MainWindow::RunWindWizard);
    connect(actionRender_photo, &QAction::triggered, this, &MainWindow::SlotRenderPhoto);
    connect(actionOpen_compute_disabled, &QAction::triggered, this, &MainWindow::fileOpenComputeDisabled);
    connect(actionImport_tree_parts, &QAction::triggered, this, &MainWindow::fileImport);
    connect(actionImport_material_asset, &QAction::triggered, this, &MainWindow::ImportMaterialAsset);
    connect(actionImport_mesh_asset, &QAction::triggered, this, &MainWindow::ImportMeshAsset);
    connect(actionImport_camera_from_FBX, &QAction::triggered, this, &MainWindow::SlotImportCamera);
    connect(actionSave, &QAction::triggered, this, &MainWindow::SlotSave);
    connect(actionSaveAs, &QAction::triggered, this, &MainWindow::SlotSaveAs);
    connect(actionSaveAsWithAssets, &QAction::triggered, this, &MainWindow::SlotSaveAsWithAssets);
    connect(actionSaveIncremental, &QAction::triggered, this, &MainWindow::SlotSaveIncremental);
    connect(actionRevert_to_saved, &QAction::triggered, this, &MainWindow::SlotRevert);
    connect(actionClose, &QAction::triggered, this, &MainWindow::SlotClose);

    // The tabs' close buttons ask the close questions: the area's own handling would close the tab
    // without them.
    mdiArea->setTabsClosable(true);
    if (QTabBar* pTabBar = mdiArea->findChild<QTabBar*>())
    {
        QObject::disconnect(pTabBar, SIGNAL(tabCloseRequested(int)), mdiArea, nullptr);
        connect(pTabBar, &QTabBar::tabCloseRequested, this, &MainWindow::SlotCloseTab);
    }
    UpdateRecentFileMenu();
}

void MainWindow::LoadFiles(const QStringList& vFiles, bool bComputeDisabled)
{
    for (const QString& strFile : vFiles)
        LoadFile(strFile, false, bComputeDisabled);
}

void MainWindow::fileNew()
{
    if (m_bGuiSuppressed)
        return;
    CLaunchDialog cDialog(this);
    cDialog.SetToNew();
    cDialog.exec();
    QSettings().setValue(QStringLiteral("ShowNewOnStart"), cDialog.ShouldShowOnStart());
}

void MainWindow::NewEmptyDocument()
{
    if (m_bGuiSuppressed)
        return;
    CTreeWindow* pWindow = new CTreeWindow;
    pWindow->AddObject(&pWindow->GetModel());
    pWindow->SetName(c_szUntitled);
    pWindow->SetModified(false);
    CDisplaySystemGroupWidget* pGroup = createTreeWindowWidget(pWindow);
    // The view frames the new tree as an opened document's does: its camera and clip planes were set for
    // the empty scene the tree window started with (far beyond its clip planes, which hid the ground).
    pWindow->ZoomAllOnceComputed();
    if (QMdiSubWindow* pTab = qobject_cast<QMdiSubWindow*>(pGroup->parentWidget()))
        mdiArea->setActiveSubWindow(pTab);
    SetCurrentFile(std::string());
    m_bRepopulateAssetBars = true;
    RepopulateAssetBars();
    UpdateMenuStates();
    RedrawActiveDisplaySystem();
}

void MainWindow::ScheduleLaunchDialog()
{
    if (!m_bShowLaunchDialog || m_bGuiSuppressed ||
        !QSettings().value(QStringLiteral("ShowNewOnStart"), true).toBool())
        return;
    // Once the window is up and the event loop runs, as the user's own File > New.
    QTimer::singleShot(0, this, &MainWindow::fileNew);
}

void MainWindow::fileOpenComputeDisabled()
{
    LoadFiles(
        GetOpenFilenames(this, tr("Open Dravolith Model File"), QLatin1String(c_szDocumentFilter), QString()),
        true);
}

void MainWindow::OpenSampleTree()
{
    LoadFiles(GetOpenFilenames(this, tr("Open Dravolith Model File"), QLatin1String(c_szDocumentFilter),
                               QString::fromStdString(m_strExePath) + "/../samples/"),
              false);
}

namespace
{
// The pane bound to the active document's model first, when a refresh of the panes is still owed.
bool BindToActive(MainWindow& cWindow, CAssetPane* pPane)
{
    CTreeWindow* pWindow = cWindow.GetActiveTreeWindow(true);
    if (pPane == nullptr || pWindow == nullptr)
        return false;
    if (pPane->GetModel() != &pWindow->GetModel())
        cWindow.RepopulateAssetBars();
    return pPane->GetModel() == &pWindow->GetModel();
}
} // namespace

void MainWindow::ImportMaterialAsset()
{
    if (BindToActive(*this, m_pMaterialPane))
        m_pMaterialPane->AddSpecial();
}

void MainWindow::ImportMeshAsset()
{
    if (BindToActive(*this, m_pMeshPane))
        m_pMeshPane->AddSpecial();
}

void MainWindow::SlotImportCamera()
{
    if (GetActiveTreeWindow(true) == nullptr)
        return;
    const QStringList vFiles =
        GetOpenFilenames(this, tr("Import Camera from fbx"), QStringLiteral("FBX Files (*.fbx)"), QString());
    for (const QString& strFile : vFiles)
    {
        // The window may have gone while the dialog ran.
        if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
            pWindow->SetFbxCameraFile(strFile.toUtf8().toStdString());
    }
    if (!vFiles.isEmpty())
    {
        SelectionChanged(false);
        RedrawActiveDisplaySystem();
    }
}

void MainWindow::fileImport()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr)
        return;
    const QString strFile = GetOpenFilename(this, tr("Import Dravolith Model File"),
                                            QLatin1String(c_szDocumentFilter), QString());
    if (strFile.isEmpty())
        return;
    CTreeImportDialog cDialog(this);
    const int nResult = ExecModal(cDialog);
    if (nResult != QDialog::Accepted)
        return;
    SImportOptions sOptions;
    cDialog.GetOptions(sOptions);
    // The window may have gone while the dialog ran.
    pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr)
        return;
    m_pLoadingTreeWindow = pWindow;
    const bool bImported = pWindow->ImportFile(strFile.toUtf8().toStdString(), sOptions);
    m_pLoadingTreeWindow = nullptr;
    if (bImported && m_pGenerationEditor != nullptr)
        m_pGenerationEditor->SlotArrangeGenerators();
    m_bRepopulateAssetBars = true;
    SelectionChanged(false);
    UpdateMenuStates();
    RedrawActiveDisplaySystem();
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
