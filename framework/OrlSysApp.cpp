/*
 * Fallback behaviour for an application object that overrides nothing, together with the working
 * code for messages, identifiers, the executable's folder, document paths and process exit. Other
 * code reaches the object through one static pointer, which the constructor sets and the
 * destructor clears, so callers must test it for null. Formatted messages funnel into a single
 * virtual text sink. The path and copy helpers are static, touch no object state and can be used
 * before an application object is published.
 */
#include "framework/OrlSysApp.h"

#include "framework/EWindMode.h"
#include "framework/OrlVector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QUuid>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <vector>
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

// Constant-initialised, so even code that runs during static initialisation reads null here.
OrlSysApp* OrlSysApp::m_pOrlSysApp = nullptr;

OrlSysApp::OrlSysApp(OrlSysApp* self)
{
    // Publishing happens while only the base part exists: a virtual call through the pointer
    // before the derived constructor starts reaches the defaults here.
    if (self)
        m_pOrlSysApp = self;
}

OrlSysApp::~OrlSysApp()
{
    // An unpublished or already replaced object leaves the current one in place.
    if (m_pOrlSysApp == this)
        m_pOrlSysApp = nullptr;
}

void OrlSysApp::PrintToConsole(const char* format, ...) const
{
    if (!format)
        return;
    std::string text;
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = OrlFormatStringV(text, format, arguments);
    va_end(arguments);
    // The std::string argument selects the virtual overload, so this does not recurse, and a
    // percent sign in the finished text is not read as a format again.
    if (formatted)
        PrintToConsole(text);
}

void OrlSysApp::PrintToConsole(const std::string&) const {}

ORL_GUID OrlSysApp::CreateUuid()
{
    const QUuid uuid = QUuid::createUuid();
    ORL_GUID guid;
    guid.m_uData1 = uuid.data1;
    guid.m_uData2 = uuid.data2;
    guid.m_uData3 = uuid.data3;
    for (int i = 0; i < 8; ++i)
        guid.m_aData4[i] = uuid.data4[i];
    return guid;
}

OrlProperty* OrlSysApp::CreateCustomProperty(OrlDataType, OrlPropertyContainer*, const std::string&, bool)
{
    return nullptr;
}

void OrlSysApp::AddToUndoBuffer(OrlSandboxIcon*, const std::string&, bool) {}

void OrlSysApp::SelectAll(bool, bool) {}

bool OrlSysApp::IsSaving() const
{
    return false;
}

bool OrlSysApp::IsLoading() const
{
    return false;
}

bool OrlSysApp::IsUndoing() const
{
    return false;
}

bool OrlSysApp::IsActualFileLoad() const
{
    return false;
}

bool OrlSysApp::IsGuiSuppressed() const
{
    return false;
}

EEditMode OrlSysApp::GetEditMode()
{
    // 0 is generator editing.
    return static_cast<EEditMode>(0);
}

void OrlSysApp::UpdateHintFlags(const std::string&) {}

void OrlSysApp::RedrawActiveDisplaySystem() {}

void OrlSysApp::EndAfterFatalError(int nStatus)
{
    // At once: no destructors run under the dialog that asked, only the console's lines go out first.
    std::fflush(nullptr);
    std::_Exit(nStatus);
}

void OrlSysApp::RedrawPropertyBars(bool, bool) {}

OrlDisplaySystem* OrlSysApp::GetActiveDisplaySystem()
{
    return nullptr;
}

OrlVec3 OrlSysApp::GetLookVector()
{
    return OrlVec3::kUnitY;
}

Dravolith::EWindMode OrlSysApp::GetWindMode() const
{
    return Dravolith::OFF;
}

bool OrlSysApp::IsMouseButtonDown(OrlMouseState::EMouseButtonType)
{
    return false;
}

// The mouse state's live button query is the application's answer, so that the input records need not
// know the application.
bool OrlMouseState::IsButtonDown(EMouseButtonType eButton) const
{
    // Without a published application the test stops at the null pointer and the button counts as
    // up.
    return OrlSysApp::m_pOrlSysApp && OrlSysApp::m_pOrlSysApp->IsMouseButtonDown(eButton);
}

std::string OrlSysApp::GetExePath() const
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath().toStdString();

        // No application object yet: ask the system.
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;)
    {
        // A full buffer means the name was cut off: the call then returns the buffer size, not a
        // smaller length. The loop doubles the buffer (260, 520, 1040, ...) until the name fits.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::string();
        if (length < buffer.size())
        {
            const QString file = QString::fromWCharArray(buffer.data(), static_cast<int>(length));
            return QFileInfo(file).absolutePath().toStdString();
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code error;
    const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::string();
    return file.parent_path().string();
#endif
}

// --- File names in documents -----------------------------------------------------------------------------

namespace
{
// Follows the same rule on every platform, so "C:\a.png" counts as absolute on Linux too.
bool IsAbsolutePath(const std::string& strPath)
{
    if (!strPath.empty() && (strPath[0] == '/' || strPath[0] == '\\'))
    {
        return true;
    }
    // A drive letter: "C:" followed by anything.
    return strPath.size() >= 2 && strPath[1] == ':' &&
           ((strPath[0] >= 'A' && strPath[0] <= 'Z') || (strPath[0] >= 'a' && strPath[0] <= 'z'));
}

// Files that cannot be opened count as different, which makes CopyFileTo move on to another name.
bool SameContent(const QString& strA, const QString& strB)
{
    QFile cA(strA);
    QFile cB(strB);
    if (cA.size() != cB.size() || !cA.open(QIODevice::ReadOnly) || !cB.open(QIODevice::ReadOnly))
    {
        return false;
    }
    // Reading in pieces of 65536 bytes bounds the memory used: 150000 bytes take reads of 65536,
    // 65536 and 18928. As the sizes are equal, the end of the first file is the end of both.
    constexpr qint64 c_nChunk = 1 << 16;
    while (!cA.atEnd())
    {
        if (cA.read(c_nChunk) != cB.read(c_nChunk))
        {
            return false;
        }
    }
    return true;
}
} // namespace

std::string OrlSysApp::ConvertPathToRelative(const std::string& strPath, const std::string& strBase)
{
    if (strBase.empty() || strPath.empty() || !IsAbsolutePath(strPath))
    {
        return strPath;
    }
    // With base "/proj/doc", "/proj/tex/a.png" becomes "../tex/a.png".
    return QDir(QString::fromStdString(strBase))
        .relativeFilePath(QString::fromStdString(strPath))
        .toStdString();
}

std::string OrlSysApp::ConvertPathToAbsolute(const std::string& strPath, const std::string& strBase)
{
    // An empty name must stay empty; joined to the base it would turn into the folder itself.
    if (strPath.empty())
    {
        return strPath;
    }
    if (IsAbsolutePath(strPath) || strBase.empty())
    {
        return QDir::cleanPath(QString::fromStdString(strPath)).toStdString();
    }
    // Cleaning resolves the ".." parts: "../tex/a.png" under "/proj/doc" gives "/proj/tex/a.png".
    return QDir::cleanPath(QString::fromStdString(strBase + "/" + strPath)).toStdString();
}

bool OrlSysApp::CopyFileTo(const std::string& strSource, const std::string& strFolder,
                           std::string& strNameUsed)
{
    // Cleared before the inputs are read, so strNameUsed must not be the same string as strSource
    // or strFolder.
    strNameUsed.clear();
    const QFileInfo cSource(QString::fromStdString(strSource));
    if (!cSource.isFile() || !cSource.isReadable())
    {
        return false;
    }
    const QDir cFolder(QString::fromStdString(strFolder));
    // Only the last extension is split off: "bark.old.png" gives "bark.old" and ".png", so its
    // second name is "bark.old_2.png".
    const QString strBase = cSource.completeBaseName();
    const QString strSuffix = cSource.suffix().isEmpty() ? QString() : "." + cSource.suffix();
    // Copy 1 is the plain name; the last name tried is "_9999", after which the call fails.
    for (int nCopy = 1; nCopy < 10000; ++nCopy)
    {
        const QString strName =
            nCopy == 1 ? cSource.fileName() : strBase + "_" + QString::number(nCopy) + strSuffix;
        const QString strTarget = cFolder.filePath(strName);
        const QFileInfo cTarget(strTarget);
        if (cTarget.exists())
        {
            // Equal canonical paths mean the source already lies in the folder, which saves
            // comparing its content with itself.
            if (cTarget.canonicalFilePath() == cSource.canonicalFilePath() ||
                SameContent(cSource.absoluteFilePath(), strTarget))
            {
                strNameUsed = strName.toStdString();
                return true;
            }
            continue;
        }
        // QFile::copy neither overwrites a file nor creates the folder, so strFolder must exist. A
        // failed copy ends the search without trying further names.
        if (!QFile::copy(cSource.absoluteFilePath(), strTarget))
        {
            return false;
        }
        strNameUsed = strName.toStdString();
        return true;
    }
    return false;
}

OrlVec3 OrlSysApp::GetClickPoint()
{
    return OrlVec3(0.0f, 0.0f, 0.0f);
}
