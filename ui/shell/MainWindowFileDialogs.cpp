// The main window's file dialogs, each remembering its folder per filter under "FilterDirectories/" (the
// program's own open dialog unless the preferences ask for the desktop's), and the open command that loads
// every chosen document.
#include "ui/shell/MainWindow.h"

#include "ui/dialogs/COpenDialog.h"
#include "ui/widgets/FormBuilder.h"

#include "framework/OrlString.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace
{
const char* const c_szNoFolder = "&&NONE&&";

QString FolderKey(const QString& strFilter)
{
    return QStringLiteral("FilterDirectories/") + strFilter;
}

// The folder a save dialog starts in before any file was saved with its filter.
QString FirstSaveFolder()
{
#ifdef _WIN32
    const QSettings cShell("Microsoft", "Windows");
    const QString strDocuments = cShell.value("CurrentVersion/Explorer/Shell Folders/Personal").toString();
    if (!strDocuments.isEmpty())
        return strDocuments;
#endif
    return QDir::homePath();
}
} // namespace

// Where an open dialog starts: the starting path's folder as it is; otherwise the folder remembered for
// the filter (the samples when none is), with a bare name put in it. bFallBack starts among the samples
// when the remembered start has gone.
QString MainWindow::OpenDialogStart(const QString& strKey, const QString& strStart, bool bFallBack) const
{
    const QString strSamples = QString::fromStdString(m_strExePath) + "/../samples/";
    QString strFrom = QString::fromStdString(OrlPath(strStart.toStdString(), "/\\"));
    if (strFrom.isEmpty())
    {
        strFrom = QSettings().value(strKey, strSamples).toString();
        if (!strStart.isEmpty())
            strFrom += "/" + strStart;
        if (bFallBack && !QFileInfo::exists(strFrom))
            strFrom = strSamples;
    }
    return strFrom;
}

QStringList MainWindow::RunOpenDialog(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                      const QString& strStart, QFileDialog::Options eOptions, bool bSeveral)
{
    const QString strKey = FolderKey(strFilter);
    // A remembered folder that has gone starts the multi-file dialog among the samples.
    const QString strFrom = OpenDialogStart(strKey, strStart, bSeveral);
    m_bModalOperation = true;
    QStringList vFiles;
    if (m_cPreferences.m_bAlwaysUseNativeFileDialog)
    {
        if (bSeveral)
            vFiles =
                QFileDialog::getOpenFileNames(pParent, strCaption, strFrom, strFilter, nullptr, eOptions);
        else
        {
            const QString strFile =
                QFileDialog::getOpenFileName(pParent, strCaption, strFrom, strFilter, nullptr, eOptions);
            if (!strFile.isEmpty())
                vFiles.append(strFile);
        }
    }
    else
    {
        // The program's own dialog, always over the main window; it lists folders, so a start that names
        // a file starts in the file's folder.
        const QString strFolder = QFileInfo(strFrom).isDir() ? strFrom : QFileInfo(strFrom).absolutePath();
        const QString strTitle = strCaption.isEmpty() ? tr("Open") : strCaption;
        if (bSeveral)
            vFiles = COpenDialog::GetFilenames(this, strTitle, strFilter, strFolder);
        else
        {
            const QString strFile = COpenDialog::GetFilename(this, strTitle, strFilter, strFolder);
            if (!strFile.isEmpty())
                vFiles.append(strFile);
        }
    }
    m_bModalOperation = false;
    if (!vFiles.isEmpty())
        QSettings().setValue(strKey, QFileInfo(vFiles.first()).absolutePath());
    RedrawActiveDisplaySystem();
    QCoreApplication::processEvents();
    return vFiles;
}

QString MainWindow::GetOpenFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                    const QString& strStart, QFileDialog::Options eOptions)
{
    return RunOpenDialog(pParent, strCaption, strFilter, strStart, eOptions, false).value(0);
}

QStringList MainWindow::GetOpenFilenames(QWidget* pParent, const QString& strCaption,
                                         const QString& strFilter, const QString& strStart,
                                         QFileDialog::Options eOptions)
{
    return RunOpenDialog(pParent, strCaption, strFilter, strStart, eOptions, true);
}

std::string MainWindow::GetOpenFilename(const std::string& strCaption, const std::string& strFilter)
{
    if (m_bGuiSuppressed)
        return std::string();
    return GetOpenFilename(this, QString::fromStdString(strCaption), QString::fromStdString(strFilter),
                           QString())
        .toStdString();
}

std::vector<std::string> MainWindow::GetOpenFilenames(QWidget* pParent, const std::string& strCaption,
                                                      const std::string& strFilter)
{
    std::vector<std::string> vFiles;
    if (m_bGuiSuppressed)
        return vFiles;
    const QStringList vChosen =
        GetOpenFilenames(pParent != nullptr ? pParent : this, QString::fromStdString(strCaption),
                         QString::fromStdString(strFilter), QString());
    for (const QString& strFile : vChosen)
        vFiles.push_back(strFile.toUtf8().toStdString());
    return vFiles;
}

std::string MainWindow::GetOpenFilenameAt(QWidget* pParent, const std::string& strCaption,
                                          const std::string& strFilter, const std::string& strPath)
{
    if (m_bGuiSuppressed)
        return std::string();
    return GetOpenFilename(pParent != nullptr ? pParent : this, QString::fromStdString(strCaption),
                           QString::fromStdString(strFilter), QString::fromStdString(strPath))
        .toUtf8()
        .toStdString();
}

std::string MainWindow::GetSaveFilename(const std::string& strCaption, const std::string& strFilter,
                                        const std::string& strSuggestedName)
{
    return SaveFilenameOverWindow(strCaption, strFilter, strSuggestedName, false);
}

std::string MainWindow::SaveFilenameOverWindow(const std::string& strCaption, const std::string& strFilter,
                                               const std::string& strSuggestedName, bool bCallerRedraws)
{
    if (m_bGuiSuppressed)
        return std::string();
    return GetSaveFilename(this, QString::fromStdString(strCaption), QString::fromStdString(strFilter),
                           QString::fromStdString(strSuggestedName), QFileDialog::Options(), nullptr,
                           bCallerRedraws)
        .toStdString();
}

QString MainWindow::AskSaveFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                    const QString& strStart)
{
    return GetSaveFilename(pParent, strCaption, strFilter, strStart);
}

QString MainWindow::GetSaveFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                    const QString& strStart, QFileDialog::Options eOptions,
                                    QString* pSelectedFilter, bool bCallerRedraws)
{
    const QString strKey = FolderKey(strFilter);
    QString strFrom;
    if (!OrlPath(strStart.toStdString(), "/\\").empty())
        strFrom = strStart;
    else
    {
        strFrom = QSettings().value(strKey, QString::fromLatin1(c_szNoFolder)).toString();
        if (strFrom == QLatin1String(c_szNoFolder))
            strFrom = FirstSaveFolder();
        if (!strStart.isEmpty())
            strFrom += "/" + strStart;
    }
    // One save dialog, made on first use and kept for the window's lifetime: building a file dialog (its
    // views, its file system model and its sidebar) is most of what asking for a file costs. It is set up
    // as QFileDialog::getSaveFileName sets up its own.
    QFileDialog* pDialog =
        findChild<QFileDialog*>(QStringLiteral("SaveFileDialog"), Qt::FindDirectChildrenOnly);
    if (pDialog == nullptr)
    {
        pDialog = dvforms::NewNamed<QFileDialog>(this, "SaveFileDialog");
    }
    pDialog->setWindowTitle(strCaption);
    pDialog->setOptions(eOptions);
    pDialog->setFileMode(QFileDialog::AnyFile);
    pDialog->setAcceptMode(QFileDialog::AcceptSave);
    pDialog->setNameFilter(strFilter);
    if (pSelectedFilter != nullptr && !pSelectedFilter->isEmpty())
        pDialog->selectNameFilter(*pSelectedFilter);
    const QFileInfo cFrom(strFrom);
    if (!strFrom.isEmpty() && cFrom.isDir())
    {
        pDialog->setDirectory(strFrom);
        pDialog->selectFile(QString());
    }
    else
    {
        pDialog->setDirectory(cFrom.absolutePath());
        pDialog->selectFile(cFrom.fileName());
    }
    // The kept dialog belongs to the main window whichever widget asks (pParent), and is modal over the
    // whole program as the static call's dialog is.
    pDialog->setWindowModality(Qt::ApplicationModal);
    Q_UNUSED(pParent);
    m_bModalOperation = true;
    QString strFile;
    if (pDialog->exec() == QDialog::Accepted)
    {
        strFile = pDialog->selectedFiles().value(0);
        if (pSelectedFilter != nullptr)
            *pSelectedFilter = pDialog->selectedNameFilter();
    }
    m_bModalOperation = false;
    if (!strFile.isEmpty())
    {
        // Stored only when it changed: each store written rewrites the whole settings file.
        const QString strFolder = QFileInfo(strFile).absolutePath();
        QSettings cSettings;
        if (cSettings.value(strKey).toString() != strFolder)
            cSettings.setValue(strKey, strFolder);
    }
    if (bCallerRedraws)
        return strFile;
    if (!strFile.isEmpty())
        RedrawActiveDisplaySystem();
    QCoreApplication::processEvents();
    return strFile;
}

void MainWindow::fileOpen()
{
    LoadFiles(GetOpenFilenames(this, tr("Open Dravolith Model File"),
                               QStringLiteral("Dravolith Model Files (*.dvm)"), QString()),
              false);
}
