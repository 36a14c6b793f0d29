/*
 * Turns definition files into exporters that hand a tree to an outside program by way of an
 * intermediate XML document. RegisterCustomExporters fills a file-local list that owns the
 * exporters, while the registries of the base class hold plain pointers to them. An exporter
 * therefore has to take itself out of its registry before it is destroyed, and the list is emptied
 * from its end. During an export, control runs from ExportFile to the exporter registered for
 * "xml", then to FindProgram's result through RunProgram, with CKeptOutput looking after a file
 * that already lies at the output path.
 */
#include "export/core/CTreeGeometryCustomExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/ExportMaterials.h"
#include "framework/OrlConsole.h"
#include "framework/OrlFolderListing.h"
#include "framework/OrlRunProgram.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>

#include <memory>
#include <vector>

namespace
{
// Compared exactly with the root element's name, so a different case is another root.
const char* const c_pszRoot = "DravolithMeshExporter";
// Definitions are a handful of lines; anything near this size is not one.
constexpr std::size_t c_nMaxDefinitionText = std::size_t(1) << 20;
// One limit of 600000 ms shared by all custom exporters; RunProgram copies it when a program
// starts, so a change affects the next run and not one under way.
int s_nTimeLimitMs = 10 * 60 * 1000;

// Folds ASCII letters alone and leaves other bytes as they are, so UTF-8 text survives.
// GetExtensionOfFilename folds the same way, which lets a registered key match an extension taken
// from a path.
std::string Lower(std::string str)
{
    for (char& c : str)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return str;
}

std::string Trimmed(const std::string& str)
{
    return QString::fromStdString(str).trimmed().toStdString();
}

// The length test keeps substr from starting before the text and also refuses a bare ".dme":
// "a.DME" has five characters and passes, ".dme" has four and does not.
bool EndsWithDme(const std::string& strName)
{
    return strName.size() > 4 && Lower(strName.substr(strName.size() - 4)) == ".dme";
}

// Why a lower-cased extension cannot be registered; empty when it can.
std::string ExtensionFault(const std::string& strExtension)
{
    if (strExtension.empty())
        return "it names no extension";
    // ExportFile looks up the "xml" exporter to write its document; a custom exporter under that
    // key would find itself there.
    if (strExtension == "xml")
        return "the extension \"xml\" is the format of the document that custom exporters convert";
    // ExportGeometry branches off for "dve" before it consults a registry, so an exporter under
    // this key would not be reached.
    if (strExtension == "dve")
        return "the extension \"dve\" is the engine model's";
    // Upper case fails here too, so the caller lowers the text first. A dot must fail because
    // lookups use what follows the last dot: "tar.gz" as a key would never match, since "a.tar.gz"
    // is looked up as "gz".
    for (const char c : strExtension)
    {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return "the extension \"" + strExtension + "\" may hold only letters, digits, \"_\" and \"-\"";
    }
    return std::string();
}

// The exporters of the last registration, in registration order. Made after the registries (see
// RegisterCustomExporters), so that it goes before them at the end of the program.
std::vector<std::unique_ptr<CTreeGeometryCustomExporter>>& Registered()
{
    static std::vector<std::unique_ptr<CTreeGeometryCustomExporter>> s_vExporters;
    return s_vExporters;
}

void DropRegistered()
{
    // Say A replaced a built-in exporter and B then replaced A. Popping B gives the key back to A,
    // and popping A gives it back to the built-in one. In the other order A would find B under the
    // key and leave it, and B would then register the destroyed A.
    std::vector<std::unique_ptr<CTreeGeometryCustomExporter>>& vExporters = Registered();
    // Latest first, so that each key goes back through the exporters it passed through.
    while (!vExporters.empty())
        vExporters.pop_back();
}

// The older file at an export's output path while the program runs: moved aside beside the file it is
// (the target of a symbolic link at the path, so that the program writes through the link), put back
// when the export fails, removed when it succeeds.
class CKeptOutput
{
public:
    // Nothing on disk changes until MoveAside. The class has no destructor that settles the
    // matter, so the owner must end with Drop or Restore; otherwise a moved file stays under its
    // backup name.
    explicit CKeptOutput(const std::string& strPath) : m_strPath(QString::fromStdString(strPath)) {}
    CKeptOutput(const CKeptOutput&) = delete;
    CKeptOutput& operator=(const CKeptOutput&) = delete;

    // False, with the reason, when what lies at the path cannot be an output or cannot be moved.
    bool MoveAside(std::string& strError)
    {
        const QFileInfo cInfo(m_strPath);
        m_strTarget = m_strPath;
        // exists() follows links, so a link whose target is missing counts as not existing.
        // canonicalFilePath would be empty for it, hence symLinkTarget, which still tells Restore
        // where the program's file would appear.
        if (cInfo.isSymLink())
            m_strTarget = cInfo.exists() ? cInfo.canonicalFilePath() : cInfo.symLinkTarget();
        // Nothing to move, but m_strTarget is already set, so Restore can remove a partial output.
        if (!cInfo.exists())
            return true;
        if (cInfo.isDir())
        {
            strError = "\"" + m_strPath.toStdString() + "\" is a folder";
            return false;
        }
        if (!cInfo.isFile())
        {
            strError = "\"" + m_strPath.toStdString() + "\" is not a regular file";
            return false;
        }
        for (int nTry = 0; nTry < 100; ++nTry)
        {
            // The backup stays in the target's own folder, so the rename does not cross file
            // systems. Eight hex digits are padded with zeros: 48879 turns "oak.fbx" into
            // "oak.fbx.0000beef.old".
            const QString strBackup =
                m_strTarget + QStringLiteral(".%1.old").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                            QLatin1Char('0'));
            // A rename never replaces an existing file.
            if (QFile::rename(m_strTarget, strBackup))
            {
                m_strBackup = strBackup;
                return true;
            }
            // Another random name helps only when this one was taken. If the backup name is free,
            // the rename failed for some other reason and further tries would fail alike.
            if (!QFileInfo::exists(strBackup))
                break;
        }
        strError = "the older file \"" + m_strTarget.toStdString() + "\" could not be moved aside";
        return false;
    }

    // Removes what the program left and puts the older file back.
    void Restore()
    {
        const QFileInfo cLeft(m_strTarget);
        // The leftover has to go first, because QFile::rename refuses to overwrite. Working on the
        // target rather than on the path keeps a symbolic link in place.
        if (cLeft.exists() && !cLeft.isDir())
            QFile::remove(m_strTarget);
        if (m_strBackup.isEmpty())
            return;
        if (!QFile::rename(m_strBackup, m_strTarget))
        {
            OrlError("The older file \"%s\" could not be put back; it is kept as \"%s\".\n",
                     m_strTarget.toUtf8().constData(), m_strBackup.toUtf8().constData());
        }
        // Forgotten even after a failed rename, so that a later Drop cannot delete the file the
        // message above just named.
        m_strBackup.clear();
    }

    // Failing to delete the backup is only a warning; the new output is already there and the
    // export still counts as successful.
    void Drop()
    {
        if (!m_strBackup.isEmpty() && !QFile::remove(m_strBackup))
            OrlWarning("The older file \"%s\" could not be removed.\n", m_strBackup.toUtf8().constData());
        m_strBackup.clear();
    }

private:
    QString m_strPath;
    // Set by MoveAside: the path itself, or the file behind it when the path is a link.
    QString m_strTarget;
    // Filled only after a successful rename, so a non-empty value means that an older file waits
    // to be put back or deleted.
    QString m_strBackup;
};
} // namespace

// Stores its arguments unchecked and does not touch a registry. The extension must already be
// lower case and without a dot, because lookups compare it exactly.
CTreeGeometryCustomExporter::CTreeGeometryCustomExporter(const std::string& strExtension,
                                                         const std::string& strName,
                                                         const std::string& strExecutable,
                                                         const std::string& strExtraArguments,
                                                         bool bGameExporter)
    : m_strExtension(strExtension), m_strName(strName), m_strExecutable(strExecutable),
      m_strExtraArguments(strExtraArguments), m_bGameExporter(bGameExporter)
{
}

CTreeGeometryCustomExporter::~CTreeGeometryCustomExporter()
{
    if (!m_bRegistered)
        return;
    // Whatever took the key since keeps it.
    const Registry& mapRegistry = GetRegistry(m_bGameExporter);
    const auto it = mapRegistry.find(m_strExtension);
    if (it == mapRegistry.end() || it->second != this)
        return;
    // m_pReplaced must still be alive here. Register and Unregister ask the exporter for
    // IsGameExporter to choose the registry; for this object the call still reaches the override,
    // since the destructor's body runs before the members go.
    if (m_pReplaced != nullptr)
        Register(m_strExtension, m_pReplaced);
    else
        Unregister(m_strExtension, this);
}

// Call it once per exporter: a second call would find this exporter under the key and record it as
// its own predecessor.
void CTreeGeometryCustomExporter::RegisterReplacing()
{
    const Registry& mapRegistry = GetRegistry(m_bGameExporter);
    const auto it = mapRegistry.find(m_strExtension);
    // Must be read before Register overwrites the entry. Null means the key was free, and the
    // destructor then erases it.
    m_pReplaced = it == mapRegistry.end() ? nullptr : it->second;
    Register(m_strExtension, this);
    m_bRegistered = true;
}

std::string CTreeGeometryCustomExporter::GetFolder()
{
    std::string strExe;
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        strExe = OrlSysApp::m_pOrlSysApp->GetExePath();
    else if (QCoreApplication::instance() != nullptr)
        strExe = QCoreApplication::applicationDirPath().toStdString();
    // The ".." is resolved in the text alone: "/opt/app/bin" gives "/opt/app/custom_exporters".
    // FindProgram compares path prefixes and relies on this cleaned form.
    return QDir::cleanPath(QString::fromStdString(strExe + "/../custom_exporters")).toStdString();
}

void CTreeGeometryCustomExporter::SetTimeLimit(int nMilliseconds)
{
    s_nTimeLimitMs = nMilliseconds;
}

int CTreeGeometryCustomExporter::GetTimeLimit()
{
    return s_nTimeLimitMs;
}

// Tries the definitions' folder, then an absolute path, then the search path; strError is written
// only when the result is empty.
std::string CTreeGeometryCustomExporter::FindProgram(std::string& strError) const
{
    if (m_strExecutable.empty())
    {
        strError = "the definition names no Executable";
        return std::string();
    }
    const std::string strFolder = GetFolder();
    const QString strExecutable = QString::fromStdString(m_strExecutable);
    // A file inside the folder ("../" cannot lead out of it).
    const QString strInside = QString::fromStdString(strFolder) + "/";
    // Cleaning before the prefix test is what exposes "..": "../tool" ends up beside the folder
    // and fails the test, while "sub/../tool" stays inside and passes. An absolute path is tried
    // below the folder first as well, and normally just is not found there.
    QStringList vCandidates{QDir::cleanPath(strInside + strExecutable)};
#ifdef _WIN32
    vCandidates.push_back(vCandidates.front() + ".exe");
#endif
    for (const QString& strCandidate : vCandidates)
    {
        const QFileInfo cCandidate(strCandidate);
        // The slash at the end of strInside matters: without it "../custom_exporters2/tool" would
        // pass as lying inside the folder.
        if (strCandidate.startsWith(strInside) && cCandidate.isFile())
            return cCandidate.absoluteFilePath().toStdString();
    }
    if (QDir::isAbsolutePath(strExecutable))
    {
        if (QFileInfo(strExecutable).isFile())
            return m_strExecutable;
        strError = "\"" + m_strExecutable + "\" is not a file";
        return std::string();
    }
    // A relative path would run whatever lies in the current folder.
    if (strExecutable.contains('/') || strExecutable.contains('\\'))
    {
        strError = "\"" + m_strExecutable + "\" is not in \"" + strFolder +
                   "\", and other relative paths are not used";
        return std::string();
    }
    // Only a bare name gets this far, since names with a separator have returned above.
    const QString strFound = QStandardPaths::findExecutable(strExecutable);
    if (strFound.isEmpty())
    {
        strError = "\"" + m_strExecutable + "\" is neither in \"" + strFolder + "\" nor on the search path";
        return std::string();
    }
    return strFound.toStdString();
}

bool CTreeGeometryCustomExporter::RunProgram(const std::string& strProgram,
                                             const std::string& strDocument) const
{
    SOrlProgramRun sRun;
    sRun.m_strProgram = strProgram;
    // Empty ExtraArguments add nothing, leaving the document as the sole argument. With -q "big
    // tree" and the document "/out/oak 1.xml" the program receives three arguments: -q, big tree
    // and /out/oak 1.xml.
    for (const QString& strArgument : QProcess::splitCommand(QString::fromStdString(m_strExtraArguments)))
        sRun.m_vArguments.push_back(strArgument.toStdString());
    sRun.m_vArguments.push_back(strDocument);
    sRun.m_strTitle = "The custom exporter application";
    sRun.m_nTimeLimitMs = s_nTimeLimitMs;
    CExportManager* pManager = CExportManager::Get();
    // Polled while the program runs, so that a cancel in the dialog can end the wait.
    sRun.m_fnCancelled = [pManager]() { return pManager->WasCancelled(); };
    pManager->SetProgress(QStringLiteral("Running the custom exporter application"), 0.5f);
    const EOrlProgramEnd eEnd = OrlRunProgram(sRun);
    if (eEnd == EOrlProgramEnd::CANCELLED)
        OrlWarning("The export was cancelled: the custom exporter application \"%s\" was stopped.\n",
                   strProgram.c_str());
    return eEnd == EOrlProgramEnd::FINISHED;
}

// The order keeps early failures cheap: name clash, missing "xml" exporter and missing program are
// all found before anything is written. For "/out/oak.fbx" the document is "/out/oak.xml".
bool CTreeGeometryCustomExporter::ExportFile()
{
    const std::string strPath = m_strOutputPath;
    // The document keeps the output's base name: that is how the program finds it.
    const std::string strDocument = CutFileExtension(strPath) + ".xml";
    const QFileInfo cDocument(QString::fromStdString(strDocument));
    // The link test catches a link with a missing target, which exists() does not report; the
    // inner exporter would write through it. Equal paths mean the output itself ends in ".xml".
    if (strDocument == strPath || cDocument.exists() || cDocument.isSymLink())
    {
        OrlError("The custom exporter writes its document to \"%s\", where a file already lies; move it away "
                 "or export under another name.\n",
                 strDocument.c_str());
        return false;
    }
    CTreeGeometryExporter* pInner = GetExporterForFilename(strDocument, m_bGameExporter);
    // Finding itself would make Export call this method again without end.
    if (pInner == nullptr || pInner == this)
    {
        OrlError("No %sexporter of raw XML documents is registered for the custom exporter \"%s\".\n",
                 m_bGameExporter ? "game " : "", m_strName.c_str());
        return false;
    }
    std::string strError;
    const std::string strProgram = FindProgram(strError);
    if (strProgram.empty())
    {
        OrlError("The custom exporter application could not be started: %s.\n", strError.c_str());
        return false;
    }

    // Calls Export and not ExportGeometry, because m_pGeometry has been prepared already. A second
    // preparation would scale bones twice: at scale 2 a radius of 3 would become 12 instead of 6.
    if (!pInner->Export(m_pGeometry, strDocument))
        return false;
    // Created after the document is written, so a failing inner export leaves the file at the
    // output path untouched.
    CKeptOutput cOlder(strPath);
    bool bWritten = cOlder.MoveAside(strError);
    if (!bWritten)
        OrlError("The custom exporter cannot write \"%s\": %s.\n", strPath.c_str(), strError.c_str());
    else
        bWritten = RunProgram(strProgram, strDocument);
    QFile::remove(QString::fromStdString(strDocument));
    // A good exit code is not enough. Because an older file was moved away before the run, a file
    // found here comes from the program; otherwise the old one would pass for new output.
    if (bWritten && !QFileInfo::exists(QString::fromStdString(strPath)))
    {
        OrlError("The custom exporter application \"%s\" ended without writing \"%s\".\n", strProgram.c_str(),
                 strPath.c_str());
        bWritten = false;
    }
    if (bWritten)
        cOlder.Drop();
    else
        cOlder.Restore();
    return bWritten;
}

void RegisterCustomExporters()
{
    // The registries first, so that they outlive the list of exporters that leave them.
    CTreeGeometryExporter::GetRegistry(false);
    CTreeGeometryExporter::GetRegistry(true);
    // Comes before the folder test, so a call after the folder has vanished still takes the
    // earlier exporters away. It also keeps new exporters from recording old ones, about to be
    // destroyed, as their predecessors.
    DropRegistered();

    const std::string strFolder = CTreeGeometryCustomExporter::GetFolder();
    if (!QFileInfo(QString::fromStdString(strFolder)).isDir())
        return;
    for (const SOrlFolderEntry& sEntry : OrlListFolder(strFolder, false))
    {
        if (sEntry.m_bFolder || !EndsWithDme(sEntry.m_strPath))
            continue;
        const std::string strFile = strFolder + "/" + sEntry.m_strPath;
        OrlMasterXMLInterface cXml;
        if (!cXml.LoadDataFromFile(strFile, c_nMaxDefinitionText))
        {
            OrlWarning("The custom exporter definition \"%s\" was skipped: %s.\n", strFile.c_str(),
                       cXml.GetLastError().c_str());
            continue;
        }
        if (cXml.GetRootNodeName() != c_pszRoot)
        {
            OrlWarning("The custom exporter definition \"%s\" was skipped: its root element is \"%s\", not "
                       "\"%s\".\n",
                       strFile.c_str(), cXml.GetRootNodeName().c_str(), c_pszRoot);
            continue;
        }
        cXml.MoveToRootNode();
        // " FBX " becomes "fbx" before it is checked.
        const std::string strExtension = Lower(Trimmed(cXml.ReadString("Extension", "")));
        const std::string strFault = ExtensionFault(strExtension);
        if (!strFault.empty())
        {
            OrlWarning("The custom exporter definition \"%s\" was skipped: %s.\n", strFile.c_str(),
                       strFault.c_str());
            continue;
        }
        // ExtraArguments stay untrimmed, as splitting ignores blanks around them. An empty
        // Executable is accepted here and reported by FindProgram at export time.
        auto pExporter = std::make_unique<CTreeGeometryCustomExporter>(
            strExtension, Trimmed(cXml.ReadString("Name", "")), Trimmed(cXml.ReadString("Executable", "")),
            cXml.ReadString("ExtraArguments", ""), cXml.ReadBool("GameExporter", false));
        // The lookup takes a file name, so a dummy one is built: "x.fbx" yields "fbx". It has to
        // precede RegisterReplacing, after which it would find the new exporter.
        const CTreeGeometryExporter* pTaken =
            CTreeGeometryExporter::GetExporterForFilename("x." + strExtension, pExporter->IsGameExporter());
        if (pTaken != nullptr)
        {
            OrlPrint("The custom exporter definition \"%s\" replaces the %sformat \"%s\" of the extension "
                     "\"%s\".\n",
                     strFile.c_str(), pExporter->IsGameExporter() ? "game " : "",
                     Trimmed(pTaken->GetName()).c_str(), strExtension.c_str());
        }
        pExporter->RegisterReplacing();
        // The registry keeps the raw address, which stays valid because moving a unique_ptr does
        // not move its object. Appending preserves registration order, on which DropRegistered
        // depends.
        Registered().push_back(std::move(pExporter));
    }
}
