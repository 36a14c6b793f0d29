#include "render/display/CShader.h"

#include "render/display/ShaderCache.h"
#include "render/display/ShaderErrorReporter.h"
#include "render/display/ShaderSources.h"

#include "geometry/CTreeBuffer.h"

#include "framework/CShaderConstants.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace
{
// The sampler of each texture unit, 0 to 10.
const char* const c_apszSamplers[] = {"g_samColorOpacity",    "g_samNormalGloss", "g_samSpecularMetal",
                                      "g_samSubsurface",      "g_samCustomAO",    "g_samCustom2Height",
                                      "g_samShadow",          "g_samNoiseKernel", "g_samIBL",
                                      "g_samBlendMaskBottom", "g_samBlendMaskTop"};

const char* const c_pszReadFailure = "Failed to read [";
const char* const c_pszNoConstants = "Could not find uniform location \"CB\" in linked program.";

// The process-wide state of the programs. The map is made at the first load and again after each
// flush, so that its cache file follows the installation that is running then.
struct SShaderState
{
    std::unique_ptr<CShaderProgramMap> m_pMap;
    std::string m_strVendorForTest;
    std::uint64_t m_uiCompiled = 0;
    // Whether the driver takes program binaries: -1 not asked yet.
    int m_iBinaries = -1;
};

SShaderState& State()
{
    static SShaderState s_sState;
    return s_sState;
}

CShaderProgramMap& Programs()
{
    SShaderState& sState = State();
    if (!sState.m_pMap)
        sState.m_pMap = std::make_unique<CShaderProgramMap>(CShader::CachePath());
    return *sState.m_pMap;
}

bool HasExtension(const char* pszName)
{
    const char* pszAll = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!pszAll)
        return false;
    const std::size_t uiLength = std::strlen(pszName);
    for (const char* p = std::strstr(pszAll, pszName); p; p = std::strstr(p + 1, pszName))
        if ((p == pszAll || p[-1] == ' ') && (p[uiLength] == ' ' || p[uiLength] == '\0'))
            return true;
    return false;
}

// Asked once, with a context current: the extension and at least one binary format.
bool BinariesAvailable()
{
    SShaderState& sState = State();
    if (sState.m_iBinaries < 0)
    {
        GLint nFormats = 0;
        const bool bExtension = HasExtension("GL_ARB_get_program_binary");
        if (bExtension)
            glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &nFormats);
        sState.m_iBinaries = bExtension && nFormats > 0 ? 1 : 0;
    }
    return sState.m_iBinaries == 1;
}

std::string Vendor()
{
    const SShaderState& sState = State();
    if (!sState.m_strVendorForTest.empty())
        return sState.m_strVendorForTest;
    const char* pszVendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    return pszVendor ? pszVendor : std::string();
}

std::string InfoLog(GLuint uiObject, bool bProgram)
{
    GLint nLength = 0;
    if (bProgram)
        glGetProgramiv(uiObject, GL_INFO_LOG_LENGTH, &nLength);
    else
        glGetShaderiv(uiObject, GL_INFO_LOG_LENGTH, &nLength);
    std::vector<char> vLog(static_cast<std::size_t>(std::max(nLength, 0)) + 1, '\0');
    GLsizei nWritten = 0;
    if (bProgram)
        glGetProgramInfoLog(uiObject, static_cast<GLsizei>(vLog.size()), &nWritten, vLog.data());
    else
        glGetShaderInfoLog(uiObject, static_cast<GLsizei>(vLog.size()), &nWritten, vLog.data());
    return std::string(vLog.data(), static_cast<std::size_t>(std::max(nWritten, 0)));
}

std::string WithLog(std::string strMessage, const std::string& strLog)
{
    if (!strLog.empty())
        strMessage += ": " + strLog;
    return strMessage;
}

// Sets the fixed texture unit of every sampler the program declares. The program current before is
// current again afterwards, so that a load between a Bind and its draw changes nothing.
void BindTextureSamplers(GLuint uiProgram)
{
    GLint nCurrent = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nCurrent);
    glUseProgram(uiProgram);
    for (GLint i = 0; i < GLint(std::size(c_apszSamplers)); ++i)
    {
        const GLint iLocation = glGetUniformLocation(uiProgram, c_apszSamplers[i]);
        if (iLocation >= 0)
            glUniform1i(iLocation, i);
    }
    glUseProgram(static_cast<GLuint>(nCurrent));
}

// A shader object of the stage with the source, compiled; 0 with the failure's message otherwise.
GLuint CompileShader(bool bVertex, const std::string& strSource, std::string& strMessage)
{
    const GLuint uiShader = glCreateShader(bVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    ++State().m_uiCompiled;
    if (uiShader == 0)
    {
        strMessage = std::string("Failed to compile ") + (bVertex ? "vertex" : "fragment") + " shader";
        return 0;
    }
    const char* pszSource = strSource.c_str();
    glShaderSource(uiShader, 1, &pszSource, nullptr);
    glCompileShader(uiShader);
    GLint nCompiled = 0;
    glGetShaderiv(uiShader, GL_COMPILE_STATUS, &nCompiled);
    if (nCompiled)
        return uiShader;
    strMessage = WithLog(std::string("Failed to compile ") + (bVertex ? "vertex" : "fragment") + " shader",
                         InfoLog(uiShader, false));
    glDeleteShader(uiShader);
    return 0;
}

// The shaders of a program are flagged for deletion once it is linked, so deleting the program frees
// them too.
void ReleaseProgram(SCachedShader& sEntry)
{
    if (sEntry.m_uiProgram != 0 && CTreeBuffer::HasCurrentContext())
        glDeleteProgram(sEntry.m_uiProgram);
    sEntry.m_uiProgram = 0;
    sEntry.m_iShaderUniformRegister = 0;
}

// Hands the entry's binary to the driver; true with the entry's program made, false (and nothing
// left behind) when the driver refuses it or the program lacks "CB".
bool RestoreFromBinary(SCachedShader& sEntry)
{
    const GLuint uiProgram = glCreateProgram();
    if (uiProgram == 0)
        return false;
    CTreeBuffer::BindVertexAttributes(uiProgram);
    glProgramBinary(uiProgram, sEntry.m_uiBinaryFormat, sEntry.m_vBinary.data(),
                    static_cast<GLsizei>(sEntry.m_vBinary.size()));
    // A format the driver does not know is an error of the call, not of the drawing after it.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLint nLinked = 0;
    glGetProgramiv(uiProgram, GL_LINK_STATUS, &nLinked);
    const GLint iConstants = nLinked ? glGetUniformLocation(uiProgram, "CB") : -1;
    if (iConstants < 0)
    {
        glDeleteProgram(uiProgram);
        return false;
    }
    BindTextureSamplers(uiProgram);
    sEntry.m_uiProgram = uiProgram;
    sEntry.m_iShaderUniformRegister = iConstants;
    return true;
}

void FetchBinary(GLuint uiProgram, SCachedShader& sEntry)
{
    GLint nLength = 0;
    glGetProgramiv(uiProgram, GL_PROGRAM_BINARY_LENGTH, &nLength);
    sEntry.m_vBinary.clear();
    sEntry.m_uiBinaryFormat = 0;
    if (nLength <= 0)
        return;
    sEntry.m_vBinary.resize(static_cast<std::size_t>(nLength));
    GLsizei nWritten = 0;
    GLenum eFormat = 0;
    glGetProgramBinary(uiProgram, nLength, &nWritten, &eFormat, sEntry.m_vBinary.data());
    if (nWritten <= 0)
    {
        sEntry.m_vBinary.clear();
        return;
    }
    sEntry.m_vBinary.resize(static_cast<std::size_t>(nWritten));
    sEntry.m_uiBinaryFormat = eFormat;
}

void AddFiles(std::vector<std::string>& vAll, const std::vector<std::string>& vMore)
{
    for (const std::string& strFile : vMore)
        if (!strFile.empty() && std::find(vAll.begin(), vAll.end(), strFile) == vAll.end())
            vAll.push_back(strFile);
}

// Remembers that the key failed while its files had the time they have now.
void RememberFailure(SCachedShader& sEntry, std::vector<std::string> vFiles)
{
    sEntry.m_bFailed = true;
    sEntry.m_cFailedTimeStamp = CShaderTimeStamp::Newest(vFiles);
    sEntry.m_vSourceFiles = std::move(vFiles);
}

int Report(bool bReport, const std::string& strMessage, const std::string& strSource)
{
    return bReport ? ReportShaderError(strMessage, strSource) : 1;
}
} // namespace

// What differs between render-mode and texture-packing programs.
struct CShader::SProgramKind
{
    std::string m_strKey;
    // The link failure's message, naming the file.
    std::string m_strLinkFailure;
    std::function<std::vector<std::string>(const SShaderFolders&)> m_fnFixedFiles;
    std::function<int(const SShaderFolders&, const std::string& strVendor, const FShaderErrorReport&,
                      SShaderSourceTexts&)>
        m_fnCompose;
};

int CShader::Load(const std::string& strMode, const std::string& strDefines, bool bReport)
{
    SProgramKind sKind;
    sKind.m_strKey = RenderModeKey(strMode, strDefines);
    sKind.m_strLinkFailure = "Failed to link render mode [" + strMode + "]";
    sKind.m_fnFixedFiles = [&strMode](const SShaderFolders& sFolders)
    { return RenderModeTimeStampFiles(sFolders, strMode); };
    sKind.m_fnCompose = [&](const SShaderFolders& sFolders, const std::string& strVendor,
                            const FShaderErrorReport& fnReport, SShaderSourceTexts& sTexts)
    { return ComposeRenderModeSources(sFolders, strMode, strDefines, strVendor, fnReport, sTexts); };
    return LoadProgram(sKind, bReport);
}

int CShader::LoadTexturePacker(const std::string& strName, bool bReport)
{
    SProgramKind sKind;
    sKind.m_strKey = TexturePackerKey(strName);
    sKind.m_strLinkFailure = "Failed to link texture packer [" + strName + "]";
    sKind.m_fnFixedFiles = [&strName](const SShaderFolders& sFolders)
    { return TexturePackerTimeStampFiles(sFolders, strName); };
    sKind.m_fnCompose = [&](const SShaderFolders& sFolders, const std::string& strVendor,
                            const FShaderErrorReport& fnReport, SShaderSourceTexts& sTexts)
    { return ComposeTexturePackerSources(sFolders, strName, strVendor, fnReport, sTexts); };
    return LoadProgram(sKind, bReport);
}

int CShader::LoadProgram(const SProgramKind& sKind, bool bReport)
{
    *this = CShader();
    if (!CTreeBuffer::HasCurrentContext())
        return Report(bReport, sKind.m_strLinkFailure + ": no OpenGL context is current", std::string());

    const SShaderFolders sFolders = SShaderFolders::FromApplication();
    const bool bBinaries = BinariesAvailable();
    SCachedShader& sEntry = Programs().Find(sKind.m_strKey, bBinaries);

    // A binary from the file names none of its includes: they are found by composing once, without a
    // word, so that an edited include makes the binary stale too.
    if (sEntry.m_vSourceFiles.empty() && !sEntry.m_vBinary.empty())
    {
        SShaderSourceTexts sTexts;
        sKind.m_fnCompose(sFolders, std::string(), FShaderErrorReport(), sTexts);
        sEntry.m_vSourceFiles = sKind.m_fnFixedFiles(sFolders);
        AddFiles(sEntry.m_vSourceFiles, sTexts.m_vFilesRead);
    }
    const std::vector<std::string> vFixed = sKind.m_fnFixedFiles(sFolders);
    const CShaderTimeStamp cNewest =
        CShaderTimeStamp::Newest(sEntry.m_vSourceFiles.empty() ? vFixed : sEntry.m_vSourceFiles);

    if (sEntry.m_bFailed)
    {
        if (sEntry.m_cFailedTimeStamp == cNewest)
            return 1;
        sEntry.m_bFailed = false;
    }
    if ((sEntry.m_uiProgram != 0 || !sEntry.m_vBinary.empty()) && sEntry.IsStale(cNewest))
    {
        ReleaseProgram(sEntry);
        sEntry.Reset();
        sEntry.m_vSourceFiles.clear();
    }

    if (sEntry.m_uiProgram == 0 && bBinaries && !sEntry.m_vBinary.empty() && !RestoreFromBinary(sEntry))
    {
        sEntry.m_vBinary.clear();
        sEntry.m_uiBinaryFormat = 0;
    }
    if (sEntry.m_uiProgram != 0)
    {
        m_uiProgram = sEntry.m_uiProgram;
        m_iShaderUniformRegister = sEntry.m_iShaderUniformRegister;
        return 0;
    }

    // Build from source. A file that cannot be read is reported only after the failure is remembered
    // with the files' times of now, so that a file repaired while the report is shown counts as changed.
    std::string strReadFailure;
    const FShaderErrorReport fnCapture = [&strReadFailure](const std::string& strMessage, const std::string&)
    {
        strReadFailure = strMessage;
        return 1;
    };
    SShaderSourceTexts sTexts;
    std::vector<std::string> vFiles = vFixed;
    if (sKind.m_fnCompose(sFolders, Vendor(), fnCapture, sTexts) != 0)
    {
        AddFiles(vFiles, sTexts.m_vFilesRead);
        if (strReadFailure.compare(0, std::strlen(c_pszReadFailure), c_pszReadFailure) == 0)
        {
            const std::size_t uiStart = std::strlen(c_pszReadFailure);
            AddFiles(vFiles, {strReadFailure.substr(uiStart, strReadFailure.rfind(']') - uiStart)});
        }
        RememberFailure(sEntry, std::move(vFiles));
        return Report(bReport, strReadFailure, std::string());
    }
    AddFiles(vFiles, sTexts.m_vFilesRead);
    const CShaderTimeStamp cBuilt = CShaderTimeStamp::Newest(vFiles);

    std::string strMessage;
    const GLuint uiVertex = CompileShader(true, sTexts.m_strVertex, strMessage);
    if (uiVertex == 0)
    {
        RememberFailure(sEntry, std::move(vFiles));
        return Report(bReport, strMessage, sTexts.m_strVertex);
    }
    const GLuint uiFragment = CompileShader(false, sTexts.m_strFragment, strMessage);
    if (uiFragment == 0)
    {
        glDeleteShader(uiVertex);
        RememberFailure(sEntry, std::move(vFiles));
        return Report(bReport, strMessage, sTexts.m_strFragment);
    }

    const GLuint uiProgram = glCreateProgram();
    glAttachShader(uiProgram, uiVertex);
    glAttachShader(uiProgram, uiFragment);
    CTreeBuffer::BindVertexAttributes(uiProgram);
    glLinkProgram(uiProgram);
    // Flagged now, freed with the program.
    glDeleteShader(uiVertex);
    glDeleteShader(uiFragment);
    GLint nLinked = 0;
    glGetProgramiv(uiProgram, GL_LINK_STATUS, &nLinked);
    if (!nLinked)
    {
        const std::string strLog = InfoLog(uiProgram, true);
        glDeleteProgram(uiProgram);
        RememberFailure(sEntry, std::move(vFiles));
        return Report(bReport, WithLog(sKind.m_strLinkFailure, strLog), std::string());
    }
    const GLint iConstants = glGetUniformLocation(uiProgram, "CB");
    if (iConstants < 0)
    {
        // A program without the constant block could never be bound usefully, and one the map does not
        // hold would never be freed.
        glDeleteProgram(uiProgram);
        RememberFailure(sEntry, std::move(vFiles));
        return Report(bReport, c_pszNoConstants, std::string());
    }
    BindTextureSamplers(uiProgram);

    sEntry.m_uiProgram = uiProgram;
    sEntry.m_iShaderUniformRegister = iConstants;
    sEntry.m_cTimeStamp = cBuilt;
    sEntry.m_vSourceFiles = std::move(vFiles);
    if (bBinaries)
        FetchBinary(uiProgram, sEntry);
    m_uiProgram = uiProgram;
    m_iShaderUniformRegister = iConstants;
    return 0;
}

bool CShader::Bind() const
{
    if (m_uiProgram == 0)
        return false;
    glUseProgram(m_uiProgram);
    CShaderConstants::m_iCurrentShaderUniformRegister = m_iShaderUniformRegister;
    g_cShaderConstants.Commit();
    return true;
}

void CShader::UnBind()
{
    CShaderConstants::m_iCurrentShaderUniformRegister = 0;
    glUseProgram(0);
}

void CShader::FlushCache(bool bWrite)
{
    SShaderState& sState = State();
    if (!sState.m_pMap)
    {
        // Nothing was loaded in this run: a file to keep stays as it is.
        if (!bWrite)
            DeleteShaderCacheFile(CachePath());
        return;
    }
    for (auto& [strKey, sEntry] : sState.m_pMap->GetEntries())
        ReleaseProgram(sEntry);
    sState.m_pMap->Flush(bWrite, sState.m_iBinaries == 1);
    sState.m_pMap.reset();
}

std::uint64_t CShader::CompiledShaderCount()
{
    return State().m_uiCompiled;
}

std::string CShader::CachePath()
{
    return ShaderCachePath(SShaderFolders::FromApplication().m_strExe);
}

void CShader::SetVendorForTest(const std::string& strVendor)
{
    State().m_strVendorForTest = strVendor;
}

int LoadShaderSeries(const std::vector<FShaderLoad>& vLoads)
{
    int iFirst = 0;
    for (const FShaderLoad& fnLoad : vLoads)
    {
        iFirst = fnLoad(true);
        if (iFirst != 0)
            break;
    }
    if (iFirst != 1)
        return iFirst;
    int iResult = 0;
    for (const FShaderLoad& fnLoad : vLoads)
        if (fnLoad(false) != 0)
            iResult = 1;
    return iResult;
}
