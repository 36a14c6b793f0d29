// The main window's file dialogs, each remembering its folder per filter under "FilterDirectories/", and
// the open command that loads every chosen document.
#include "ui/shell/MainWindow.h"

#include "framework/OrlString.h"

#include <QCoreApplication>
#include <QDir>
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

QStringList MainWindow::GetOpenFilenames(QWidget* pParent, const QString& strCaption,
                                         const QString& strFilter, const QString& strStart,
                                         QFileDialog::Options eOptions)
{
    const QString strKey = FolderKey(strFilter);
    const QString strSamples = QString::fromStdString(m_strExePath) + "/../samples/";
    QString strFrom = QString::fromStdString(OrlPath(strStart.toStdString(), "/\\"));
    if (strFrom.isEmpty())
    {
        strFrom = QSettings().value(strKey, strSamples).toString();
        if (!strStart.isEmpty())
            strFrom += "/" + strStart;
        // A remembered folder that has gone starts the dialog among the samples.
        if (!QFileInfo::exists(strFrom))
            strFrom = strSamples;
    }
    // The program's own dialog unless the native one is asked for.
    if (!m_cPreferences.m_bAlwaysUseNativeFileDialog)
        eOptions |= QFileDialog::DontUseNativeDialog;
    m_bModalOperation = true;
    const QStringList vFiles =
        QFileDialog::getOpenFileNames(pParent, strCaption, strFrom, strFilter, nullptr, eOptions);
    m_bModalOperation = false;
    if (!vFiles.isEmpty())
        QSettings().setValue(strKey, QFileInfo(vFiles.first()).absolutePath());
    RedrawActiveDisplaySystem();
    QCoreApplication::processEvents();
    return vFiles;
}

QString MainWindow::GetSaveFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                    const QString& strStart, QFileDialog::Options eOptions,
                                    QString* pSelectedFilter)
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
    m_bModalOperation = true;
    const QString strFile =
        QFileDialog::getSaveFileName(pParent, strCaption, strFrom, strFilter, pSelectedFilter, eOptions);
    m_bModalOperation = false;
    if (!strFile.isEmpty())
    {
        QSettings().setValue(strKey, QFileInfo(strFile).absolutePath());
        RedrawActiveDisplaySystem();
    }
    QCoreApplication::processEvents();
    return strFile;
}

void MainWindow::fileOpen()
{
    const QStringList vFiles = GetOpenFilenames(this, tr("Open Dravolith Model File"),
                                                QStringLiteral("Dravolith Model Files (*.dvm)"), QString());
    for (const QString& strFile : vFiles)
        LoadFile(strFile, false, false);
}
