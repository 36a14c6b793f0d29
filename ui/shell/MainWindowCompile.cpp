// Tools > Compile tree...: the outside compiler tool is run on the active document with a settings file
// ("temp.dvs") in a fresh temporary folder, and the real-time model files and billboard atlases it writes
// there are copied beside the document. The temporary folder is removed on every path; every failure is
// told on the console and leaves the document and its folder as they were.
#include "ui/shell/MainWindow.h"

#include "ui/shell/CompilerSettings.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/CExportProgressDialog.h"

#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlConsole.h"
#include "framework/OrlRunProgram.h"
#include "framework/OrlSaveFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <string>
#include <vector>

namespace
{
// The tool may take its time over a large tree, but not forever.
constexpr int c_nCompileTimeLimitMs = 30 * 60 * 1000;

// The temporary folder, removed with everything in it when the command ends.
class CTemporaryFolder
{
public:
    CTemporaryFolder()
        : m_strPath(QDir::tempPath() + "/" + QUuid::createUuid().toString() + "/"),
          m_bMade(QDir().mkpath(m_strPath))
    {
    }
    ~CTemporaryFolder()
    {
        if (m_bMade && !DeleteNonEmptyDirectory(m_strPath))
            OrlWarning("The compiler's temporary folder \"%s\" could not be removed.\n",
                       m_strPath.toUtf8().constData());
    }
    CTemporaryFolder(const CTemporaryFolder&) = delete;
    CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

    bool IsMade() const { return m_bMade; }
    // Ends in "/".
    const QString& GetPath() const { return m_strPath; }

private:
    QString m_strPath;
    bool m_bMade;
};

bool WriteWhole(const std::string& strPath, const QByteArray& aBytes)
{
    OrlSaveFile cFile(strPath);
    return cFile.Open(false) && cFile.Write(aBytes.constData(), static_cast<size_t>(aBytes.size())) &&
           cFile.Commit();
}

// The document's folder as stored, up to and including its last separator; a name stored without a
// folder is taken in the folder it was found in, not wherever the program runs.
std::string DocumentFolder(const std::string& strDocument)
{
    const std::string::size_type uiSlash = strDocument.find_last_of("/\\");
    if (uiSlash == std::string::npos)
        return QFileInfo(QString::fromStdString(strDocument)).absolutePath().toStdString() + "/";
    return strDocument.substr(0, uiSlash + 1);
}
} // namespace

std::string MainWindow::CompilerToolPath() const
{
    if (!m_strCompilerTool.empty())
        return m_strCompilerTool;
#ifdef _WIN32
    return GetExePath() + "/../win32/Dravolith Compiler.com";
#else
    return GetExePath() + "/Dravolith Compiler";
#endif
}

void MainWindow::CompileTree()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow == nullptr)
        return;
    const std::string strDocument = pWindow->GetCurrentFilename();
    if (strDocument.empty() || !QFileInfo(QString::fromStdString(strDocument)).isFile())
    {
        OrlError("The tree cannot be compiled: the document%s%s%s is not saved as a file; save it first.\n",
                 strDocument.empty() ? "" : " \"", strDocument.c_str(), strDocument.empty() ? "" : "\"");
        return;
    }
    const std::string strTool = CompilerToolPath();
    const QFileInfo cTool(QString::fromStdString(strTool));
    if (!cTool.isFile() || !cTool.isExecutable())
    {
        OrlError("The tree cannot be compiled: the compiler \"%s\" is missing or cannot be run.\n",
                 strTool.c_str());
        return;
    }

    SCompilerSettings sSettings;
    sSettings.m_strDocument = strDocument;
    if (const auto* pStart = dynamic_cast<const CStartNode*>(pWindow->GetModel().GetStartNode()))
        sSettings.m_bBillboards =
            pStart->MakeBillboards(sSettings.m_bHorizontalBillboard, sSettings.m_nBillboardAtlasSize);
    const CTemporaryFolder cFolder;
    if (!cFolder.IsMade())
    {
        OrlError("The tree cannot be compiled: the temporary folder \"%s\" could not be made.\n",
                 cFolder.GetPath().toUtf8().constData());
        return;
    }
    sSettings.m_strOutputFolder = cFolder.GetPath().toStdString();
    const std::string strSettings = sSettings.m_strOutputFolder + "temp.dvs";
    if (!WriteWhole(strSettings, QByteArray::fromStdString(CompilerSettingsText(sSettings))))
    {
        OrlError("The tree cannot be compiled: the settings file \"%s\" could not be written.\n",
                 strSettings.c_str());
        return;
    }

    CExportProgressDialog cProgress(this);
    cProgress.ClearState();
    cProgress.SetCurrentMessage(tr("Compiling Tree"));
    cProgress.show();
    SOrlProgramRun sRun;
    sRun.m_strProgram = cTool.absoluteFilePath().toStdString();
    sRun.m_vArguments = {"-compile", strSettings};
    sRun.m_strTitle = "The compiler";
    sRun.m_nTimeLimitMs = c_nCompileTimeLimitMs;
    sRun.m_fnCancelled = [&cProgress]()
    {
        QApplication::processEvents();
        return cProgress.IsCancelled();
    };
    const EOrlProgramEnd eEnd = OrlRunProgram(sRun);
    cProgress.hide();
    if (eEnd == EOrlProgramEnd::CANCELLED)
    {
        OrlWarning("The compile was cancelled: the compiler \"%s\" was stopped; nothing was copied.\n",
                   sRun.m_strProgram.c_str());
        return;
    }
    if (eEnd != EOrlProgramEnd::FINISHED)
    {
        OrlError("The tree \"%s\" was not compiled; nothing was copied.\n", strDocument.c_str());
        return;
    }

    const QDir cResults(cFolder.GetPath() + QString::fromStdString(CompilerAtlasName(strDocument)));
    const QStringList vNames =
        // Links are left where they are: a result is a file the tool wrote, not one it points at.
        cResults.entryList({QStringLiteral("*.tga"), QStringLiteral("*.dvr")}, QDir::Files | QDir::NoSymLinks,
                           QDir::Name);
    if (vNames.isEmpty())
    {
        OrlError("The compiler \"%s\" ended without writing any results into \"%s\"; nothing was copied.\n",
                 sRun.m_strProgram.c_str(), cResults.path().toUtf8().constData());
        return;
    }
    const std::string strTarget = DocumentFolder(strDocument);
    int nCopied = 0;
    for (const QString& strName : vNames)
    {
        const std::string strCopy = strTarget + strName.toStdString();
        QFile cSource(cResults.filePath(strName));
        // Written under a temporary name and renamed: a failed copy keeps an older result.
        if (!cSource.open(QIODevice::ReadOnly) || !WriteWhole(strCopy, cSource.readAll()))
        {
            OrlError("The compiler's result \"%s\" could not be copied to \"%s\".\n",
                     cSource.fileName().toUtf8().constData(), strCopy.c_str());
            continue;
        }
        ++nCopied;
    }
    OrlPrint("Compiled \"%s\": %d of %d files copied beside it.\n", strDocument.c_str(), nCopied,
             static_cast<int>(vNames.size()));
}
