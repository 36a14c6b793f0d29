/*
 * Composes the GLSL source texts of a program and finds the newest time of the files behind them.
 * The Compose functions run the standard files and the mode or packer file through
 * PreprocessShader, which expands includes by LoadFileRecursive, then put the mode or packer text
 * in place of the placeholder and the version, vendor and define lines on top. The paths read are
 * gathered in m_vFilesRead on the way. The SourcesTime functions repeat the composing silently
 * just to get that list, join it with the fixed files and ask CShaderTimeStamp for the newest
 * time.
 */
#include "render/display/ShaderSources.h"

#include "framework/OrlSysApp.h"
#include "platform/file/OrlReadFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace
{
const char* const c_pszVersionLine = "#version 120\n";
const char* const c_pszRenderModePlaceholder = "[[RENDER_MODE]]";
const char* const c_pszTexturePackingPlaceholder = "[[TEXTURE_PACKING]]";

// The cast matters: isspace is undefined for negative values, which a plain char can have in
// non-ASCII text.
bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Inner blanks stay and a carriage return goes: "  a b \r" gives "a b". In a line of blanks the
// first iterator ends up behind the last, hence the comparison before the string is built.
std::string Trimmed(const std::string& strLine)
{
    const auto itFirst = std::find_if_not(strLine.begin(), strLine.end(), IsBlank);
    const auto itLast = std::find_if_not(strLine.rbegin(), strLine.rend(), IsBlank).base();
    return itFirst < itLast ? std::string(itFirst, itLast) : std::string();
}

bool StartsWith(const std::string& strText, const char* pszStart)
{
    return strText.compare(0, std::char_traits<char>::length(pszStart), pszStart) == 0;
}

// The same file reached by different spellings (a "../" that comes back, a link) gives the same name,
// so that an include cycle is seen whatever path it takes.
std::string CanonicalName(const std::string& strPath)
{
    std::error_code cError;
    // The error_code form does not throw; a path that cannot be resolved, such as a missing file,
    // gets a purely textual clean-up instead.
    const std::filesystem::path cCanonical = std::filesystem::canonical(strPath, cError);
    if (cError)
        return std::filesystem::path(strPath).lexically_normal().string();
    return cCanonical.string();
}

// The whole file; false when it is no regular file or cannot be read.
bool ReadWholeFile(const std::string& strPath, std::string& strText)
{
    std::string strReason;
    long long nSize = 0;
    const int nDescriptor = OrlOpenRegularFile(strPath, strReason, nSize);
    if (nDescriptor < 0)
        return false;
    QFile cFile;
    if (!cFile.open(nDescriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    {
        OrlCloseFile(nDescriptor);
        return false;
    }
    const QByteArray aBytes = cFile.readAll();
    if (cFile.error() != QFileDevice::NoError)
        return false;
    strText.assign(aBytes.constData(), static_cast<std::size_t>(aBytes.size()));
    return true;
}

// An empty fnReport means a silent attempt, which counts as a failure without abort.
int ReportReadFailure(const std::string& strPath, const FShaderErrorReport& fnReport)
{
    if (!fnReport)
        return 1;
    return fnReport("Failed to read [" + strPath + "]\n", std::string());
}

std::string FolderOf(const std::string& strPath)
{
    const std::size_t uiSlash = strPath.rfind('/');
    return uiSlash == std::string::npos ? std::string(".") : strPath.substr(0, uiSlash);
}

// A text without the placeholder stays unchanged, and a second placeholder would remain in it.
void ReplaceFirst(std::string& strText, const char* pszPlaceholder, const std::string& strBy)
{
    const std::size_t uiAt = strText.find(pszPlaceholder);
    if (uiAt != std::string::npos)
        strText.replace(uiAt, std::char_traits<char>::length(pszPlaceholder), strBy);
}

// Compares paths as spelled and keeps the order of first appearance; the linear search suits short
// lists.
void AddFilesRead(std::vector<std::string>& vAll, const std::vector<std::string>& vRead)
{
    for (const std::string& strFile : vRead)
        if (std::find(vAll.begin(), vAll.end(), strFile) == vAll.end())
            vAll.push_back(strFile);
}

bool FileExists(const std::string& strPath)
{
    std::error_code cError;
    return std::filesystem::exists(strPath, cError);
}
} // namespace

const char* const c_pszTexturePackerDefines =
    "#define DV_OPENGL 1\n#define DV_WIND_REDAVEV 1\n#define DV_WIND_CODE_GPU\n";

SShaderFolders SShaderFolders::FromApplication()
{
    SShaderFolders sFolders;
    if (OrlSysApp::m_pOrlSysApp)
        sFolders.m_strExe = OrlSysApp::m_pOrlSysApp->GetExePath();
    else if (QCoreApplication::instance())
        sFolders.m_strExe = QCoreApplication::applicationDirPath().toStdString();
    sFolders.m_strUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    return sFolders;
}

std::string SShaderFolders::RenderModeFolder() const
{
    return m_strExe + "/../render_modes/";
}

std::string SShaderFolders::UserRenderModeFolder() const
{
    return m_strUser + "/render_modes/";
}

std::string SShaderFolders::StandardShaderFolder() const
{
    return m_strExe + "/../standard_shaders/";
}

std::string SShaderFolders::TexturePackingFolder() const
{
    return m_strExe + "/../texture_packing/";
}

std::string SShaderFolders::UserTexturePackingFolder() const
{
    return m_strUser + "/texture_packing/";
}

// The installed folder wins over the user's. When neither has the file the user folder is
// answered, so the read failure then names that path.
std::string SShaderFolders::ChooseRenderModeFolder(const std::string& strMode) const
{
    return FileExists(RenderModeFolder() + strMode) ? RenderModeFolder() : UserRenderModeFolder();
}

CShaderTimeStamp CShaderTimeStamp::FromTicks(std::int64_t iTicks)
{
    CShaderTimeStamp cStamp;
    cStamp.m_iTicks = iTicks;
    cStamp.m_bNull = false;
    return cStamp;
}

// Files whose time cannot be read are skipped, so a missing file neither fails the call nor makes
// anything stale; if none can be read the result is null. Ticks 5, missing, 9 give 9.
CShaderTimeStamp CShaderTimeStamp::Newest(const std::vector<std::string>& vPaths)
{
    CShaderTimeStamp cNewest;
    for (const std::string& strPath : vPaths)
    {
        std::error_code cError;
        const std::filesystem::file_time_type cTime = std::filesystem::last_write_time(strPath, cError);
        if (cError)
            continue;
        const CShaderTimeStamp cStamp =
            FromTicks(static_cast<std::int64_t>(cTime.time_since_epoch().count()));
        if (cNewest.IsEarlierThan(cStamp))
            cNewest = cStamp;
    }
    return cNewest;
}

// Null counts as older than any real time, but not as older than null: null against 5 is true, 5
// against null and null against null are false.
bool CShaderTimeStamp::IsEarlierThan(const CShaderTimeStamp& cOther) const
{
    if (cOther.m_bNull)
        return false;
    return m_bNull || m_iTicks < cOther.m_iTicks;
}

bool CShaderTimeStamp::operator==(const CShaderTimeStamp& cOther) const
{
    return m_bNull == cOther.m_bNull && GetTicks() == cOther.GetTicks();
}

// Appends the expanded text to strOutput and answers 0, or the code of the first failure, which
// ends the outer levels too. vReading is the stack of files now open, by canonical name: a file
// that includes itself, directly or through others, is reported as unreadable instead of recursing
// without end, while including it twice side by side is allowed and expands it twice.
int LoadFileRecursive(const std::string& strPath, std::string& strOutput, const FShaderErrorReport& fnReport,
                      std::vector<std::string>& vReading, std::vector<std::string>* pRead)
{
    const std::string strName = CanonicalName(strPath);
    std::string strText;
    if (std::find(vReading.begin(), vReading.end(), strName) != vReading.end() ||
        !ReadWholeFile(strPath, strText))
        return ReportReadFailure(strPath, fnReport);
    // Noted only after a successful read, and under the path as spelled, so one file may be listed
    // under two spellings.
    if (pRead && std::find(pRead->begin(), pRead->end(), strPath) == pRead->end())
        pRead->push_back(strPath);

    vReading.push_back(strName);
    // Local to this file: an ignored section left open in an include ends with that include.
    bool bIgnoring = false;
    int iResult = 0;
    std::size_t uiStart = 0;
    while (uiStart < strText.size() && iResult == 0)
    {
        // A last line without a newline is still taken and gets one in the output, so included
        // text cannot run into the line that follows it.
        std::size_t uiEnd = strText.find('\n', uiStart);
        if (uiEnd == std::string::npos)
            uiEnd = strText.size();
        const std::string strLine = Trimmed(strText.substr(uiStart, uiEnd - uiStart));
        uiStart = uiEnd + 1;

        // Tested before bIgnoring, as the end marker would otherwise never be seen inside an
        // ignored section. Lines that begin with "//" are all dropped from the output; a comment
        // behind code stays.
        if (StartsWith(strLine, "//"))
        {
            if (strLine.find("<IGNORE_GPU>") != std::string::npos)
                bIgnoring = true;
            else if (strLine.find("<END_IGNORE>") != std::string::npos)
                bIgnoring = false;
        }
        else if (!bIgnoring && StartsWith(strLine, "#include"))
        {
            // The search starts behind the eight characters of "#include". In #include "math.h"
            // the quotes stand at 9 and 16, so six characters from 10 on are the name. A line
            // without two quotes is dropped.
            const std::size_t uiOpen = strLine.find('"', 8);
            const std::size_t uiClose = uiOpen == std::string::npos ? uiOpen : strLine.find('"', uiOpen + 1);
            if (uiClose != std::string::npos)
            {
                const std::string strInclude = strLine.substr(uiOpen + 1, uiClose - uiOpen - 1);
                // The path is relative to the including file, not to the file the load began with.
                iResult = LoadFileRecursive(FolderOf(strPath) + "/" + strInclude, strOutput, fnReport,
                                            vReading, pRead);
            }
        }
        else if (!bIgnoring)
        {
            strOutput += strLine;
            strOutput += '\n';
        }
    }
    // Reached after a failed include as well, so the stack is balanced for the caller.
    vReading.pop_back();
    return iResult;
}

// Starts with an empty stack and replaces strOutput, even on failure, when it holds the text
// collected so far. pRead, in contrast, is added to, so several calls can share one list.
int PreprocessShader(const std::string& strPath, std::string& strOutput, const FShaderErrorReport& fnReport,
                     std::vector<std::string>* pRead)
{
    std::string strCollected;
    std::vector<std::string> vReading;
    const int iResult = LoadFileRecursive(strPath, strCollected, fnReport, vReading, pRead);
    strOutput = std::move(strCollected);
    return iResult;
}

std::string VendorDefine(const std::string& strVendor)
{
    std::string strUpper = strVendor;
    // Folding to upper case makes the search ignore case: "nvidia corporation" yields the define,
    // an empty vendor yields nothing.
    std::transform(strUpper.begin(), strUpper.end(), strUpper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return strUpper.find("NVIDIA") != std::string::npos ? "#define NVIDIA\n" : std::string();
}

namespace
{
// GLSL wants #version ahead of everything but comments and blanks, so the head goes in at position
// 0, in front of the finished text. strDefines must end in a newline, or its last line would merge
// with the first line of the source.
void HeadSources(const std::string& strVendor, const std::string& strDefines, SShaderSourceTexts& sTexts)
{
    const std::string strHead = c_pszVersionLine + VendorDefine(strVendor) + strDefines;
    sTexts.m_strVertex.insert(0, strHead);
    sTexts.m_strFragment.insert(0, strHead);
}
} // namespace

// Stops at the first failure and answers its code. The texts are then incomplete, but m_vFilesRead
// still lists what was read up to there, which RenderModeSourcesTime relies on.
int ComposeRenderModeSources(const SShaderFolders& sFolders, const std::string& strMode,
                             const std::string& strDefines, const std::string& strVendor,
                             const FShaderErrorReport& fnReport, SShaderSourceTexts& sTexts)
{
    sTexts = SShaderSourceTexts();
    const std::string strStandard = sFolders.StandardShaderFolder();
    std::string strModeText;
    int iResult = PreprocessShader(strStandard + "vs.fx", sTexts.m_strVertex, fnReport, &sTexts.m_vFilesRead);
    if (iResult == 0)
        iResult =
            PreprocessShader(strStandard + "fs.fx", sTexts.m_strFragment, fnReport, &sTexts.m_vFilesRead);
    if (iResult == 0)
        iResult = PreprocessShader(sFolders.ChooseRenderModeFolder(strMode) + strMode, strModeText, fnReport,
                                   &sTexts.m_vFilesRead);
    if (iResult != 0)
        return iResult;
    ReplaceFirst(sTexts.m_strFragment, c_pszRenderModePlaceholder, strModeText);
    HeadSources(strVendor, strDefines, sTexts);
    return 0;
}

int ComposeTexturePackerSources(const SShaderFolders& sFolders, const std::string& strPacker,
                                const std::string& strVendor, const FShaderErrorReport& fnReport,
                                SShaderSourceTexts& sTexts)
{
    sTexts = SShaderSourceTexts();
    const std::string strStandard = sFolders.StandardShaderFolder();
    std::string strPackerText;
    int iResult = PreprocessShader(strStandard + "TexturePacking_vs.fx", sTexts.m_strVertex, fnReport,
                                   &sTexts.m_vFilesRead);
    if (iResult == 0)
        iResult = PreprocessShader(strStandard + "TexturePacking_fs.fx", sTexts.m_strFragment, fnReport,
                                   &sTexts.m_vFilesRead);
    if (iResult != 0)
        return iResult;
    std::vector<std::string> vPackerRead;
    // The installed packer is tried silently, because a failure there just leads on to the user's
    // folder; the second attempt is the one that reports. An unreadable include fails the first
    // attempt as much as a missing packer does.
    if (PreprocessShader(sFolders.TexturePackingFolder() + strPacker, strPackerText, FShaderErrorReport(),
                         &vPackerRead) != 0)
    {
        // Files of a failed attempt are no sources of the program.
        vPackerRead.clear();
        iResult = PreprocessShader(sFolders.UserTexturePackingFolder() + strPacker, strPackerText, fnReport,
                                   &vPackerRead);
    }
    // Merged before the result is tested, so that files read by a failed second attempt still
    // count towards the time.
    AddFilesRead(sTexts.m_vFilesRead, vPackerRead);
    if (iResult != 0)
        return iResult;
    ReplaceFirst(sTexts.m_strFragment, c_pszTexturePackingPlaceholder, strPackerText);
    HeadSources(strVendor, c_pszTexturePackerDefines, sTexts);
    return 0;
}

// The fixed files are listed whether or not an include reads them, so a newer math.h alone makes
// the program stale.
std::vector<std::string> RenderModeTimeStampFiles(const SShaderFolders& sFolders, const std::string& strMode)
{
    const std::string strStandard = sFolders.StandardShaderFolder();
    return {sFolders.ChooseRenderModeFolder(strMode) + strMode, strStandard + "fs.fx", strStandard + "vs.fx",
            strStandard + "math.h", strStandard + "variables.h"};
}

// Names the installed packer only; one taken from the user's folder enters the time through
// m_vFilesRead.
std::vector<std::string> TexturePackerTimeStampFiles(const SShaderFolders& sFolders,
                                                     const std::string& strPacker)
{
    const std::string strStandard = sFolders.StandardShaderFolder();
    return {sFolders.TexturePackingFolder() + strPacker, strStandard + "TexturePacking_fs.fx",
            strStandard + "TexturePacking_vs.fx", strStandard + "math.h"};
}

// Defines and vendor can be left empty since they do not affect which files are read. The result
// code is ignored on purpose: after a failure the fixed files and those already read still give a
// time, which changes once one of them is saved with a newer one.
CShaderTimeStamp RenderModeSourcesTime(const SShaderFolders& sFolders, const std::string& strMode)
{
    SShaderSourceTexts sTexts;
    ComposeRenderModeSources(sFolders, strMode, std::string(), std::string(), FShaderErrorReport(), sTexts);
    std::vector<std::string> vFiles = RenderModeTimeStampFiles(sFolders, strMode);
    AddFilesRead(vFiles, sTexts.m_vFilesRead);
    return CShaderTimeStamp::Newest(vFiles);
}

// Works as RenderModeSourcesTime does, and likewise reads the source files anew at each call,
// though it compiles nothing.
CShaderTimeStamp TexturePackerSourcesTime(const SShaderFolders& sFolders, const std::string& strPacker)
{
    SShaderSourceTexts sTexts;
    ComposeTexturePackerSources(sFolders, strPacker, std::string(), FShaderErrorReport(), sTexts);
    std::vector<std::string> vFiles = TexturePackerTimeStampFiles(sFolders, strPacker);
    AddFilesRead(vFiles, sTexts.m_vFilesRead);
    return CShaderTimeStamp::Newest(vFiles);
}
