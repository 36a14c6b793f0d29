/*
 * Composes GLSL 1.20 source text from the shader files and builds it into an OpenGL program.
 * Compose reads both stages with their includes expanded, puts the render mode or packer text in
 * for the placeholder and sets the version line and defines in front. Read errors travel inside
 * SShaderSources, so a caller can hand the result straight to Build, which reports them through
 * its log. Build compiles, fixes the attribute locations, links and assigns the texture units.
 * Bind then relies on the constant location that Build stored, and all GL work needs a current
 * context.
 */
#include "tests/support/GlStandardProgram.h"

#include "framework/CShaderConstants.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <fstream>
#include <set>
#include <vector>

namespace dvtest
{
namespace
{
const std::string c_strDataFolder = DV_DATA_SOURCE_DIR;

// Strips carriage returns too, so files with Windows line ends work. A blank line gives an empty
// string; "  a b\r" gives "a b".
std::string Trimmed(const std::string& strLine)
{
    const std::size_t nFirst = strLine.find_first_not_of(" \t\r");
    if (nFirst == std::string::npos)
        return std::string();
    return strLine.substr(nFirst, strLine.find_last_not_of(" \t\r") - nFirst + 1);
}

// Appends the file with its quoted includes expanded; a file that is being read already counts as
// unreadable, so that a cycle ends. False with strError naming the file that failed.
bool AppendExpanded(const std::string& strPath, std::set<std::string>& setReading, std::string& strOut,
                    std::string& strError)
{
    std::ifstream cFile(strPath);
    // The insert fails when the path is already in the set, meaning an outer call is still reading
    // that file.
    if (!cFile || !setReading.insert(strPath).second)
    {
        strError = "Failed to read [" + strPath + "]";
        return false;
    }
    const std::string strFolder = strPath.substr(0, strPath.find_last_of('/'));
    std::string strLine;
    while (std::getline(cFile, strLine))
    {
        const std::string strTrimmed = Trimmed(strLine);
        if (strTrimmed.compare(0, 8, "#include") == 0)
        {
            // For #include "a.fx" the quotes are at 9 and 14, so the name is the 14 - 9 - 1 = 4
            // characters from 10 on.
            const std::size_t nOpen = strTrimmed.find('"', 8);
            const std::size_t nClose = nOpen == std::string::npos ? nOpen : strTrimmed.find('"', nOpen + 1);
            if (nClose != std::string::npos &&
                !AppendExpanded(strFolder + "/" + strTrimmed.substr(nOpen + 1, nClose - nOpen - 1),
                                setReading, strOut, strError))
                return false;
            // The directive itself is not copied, as its file's text now stands in its place. An
            // include line without a quoted name is dropped.
            continue;
        }
        // getline removes the line end, and preprocessor directives need a line of their own, so
        // it is added again.
        strOut += strTrimmed + "\n";
    }
    // Only files still open stay in the set, so a file may be included again later and is then
    // expanded again.
    setReading.erase(strPath);
    return true;
}

bool ReadExpanded(const std::string& strPath, std::string& strOut, std::string& strError)
{
    std::set<std::string> setReading;
    return AppendExpanded(strPath, setReading, strOut, strError);
}

// Takes the inserted text from strInsertPath, or strInsertText as it stands when that path is
// empty; includes are expanded only in text read from a file. strDefines must end with a line
// break, or its last line would run into the shader text.
SShaderSources Compose(const std::string& strVertexFile, const std::string& strFragmentFile,
                       const std::string& strInsertPath, const std::string& strInsertText,
                       const std::string& strPlaceholder, const std::string& strDefines)
{
    SShaderSources sSources;
    std::string strVertex, strFragment, strInsert = strInsertText;
    const std::string strFolder = c_strDataFolder + "/standard_shaders/";
    // Reading stops at the first failure, which leaves both source strings empty and m_strError
    // set.
    if (!ReadExpanded(strFolder + strVertexFile, strVertex, sSources.m_strError) ||
        !ReadExpanded(strFolder + strFragmentFile, strFragment, sSources.m_strError) ||
        (!strInsertPath.empty() && !ReadExpanded(strInsertPath, strInsert, sSources.m_strError)))
        return sSources;
    // The search runs on the expanded text, so the placeholder may also come from an included
    // file. Only its first occurrence is replaced.
    const std::size_t nAt = strFragment.find(strPlaceholder);
    if (nAt != std::string::npos)
        strFragment.replace(nAt, strPlaceholder.size(), strInsert);
    // GLSL accepts only white space and comments before #version, so the defines have to follow
    // it.
    sSources.m_strVertex = "#version 120\n" + strDefines + strVertex;
    sSources.m_strFragment = "#version 120\n" + strDefines + strFragment;
    return sSources;
}

std::string InfoLog(GLuint uiObject, bool bProgram)
{
    GLint nLength = 0;
    if (bProgram)
        glGetProgramiv(uiObject, GL_INFO_LOG_LENGTH, &nLength);
    else
        glGetShaderiv(uiObject, GL_INFO_LOG_LENGTH, &nLength);
    // The extra byte keeps the buffer non-empty when the driver reports a length of 0; the result
    // is then an empty string.
    std::vector<char> vLog(std::size_t(nLength) + 1, '\0');
    GLsizei nWritten = 0;
    if (bProgram)
        glGetProgramInfoLog(uiObject, GLsizei(vLog.size()), &nWritten, vLog.data());
    else
        glGetShaderInfoLog(uiObject, GLsizei(vLog.size()), &nWritten, vLog.data());
    return std::string(vLog.data(), std::size_t(nWritten));
}

// Returns a shader that the caller must delete, or 0 with the reason in strLog.
GLuint Compile(GLenum eStage, const std::string& strSource, std::string& strLog)
{
    const GLuint uiShader = glCreateShader(eStage);
    const char* szSource = strSource.c_str();
    glShaderSource(uiShader, 1, &szSource, nullptr);
    glCompileShader(uiShader);
    GLint nCompiled = 0;
    glGetShaderiv(uiShader, GL_COMPILE_STATUS, &nCompiled);
    if (nCompiled)
        return uiShader;
    // The log belongs to the shader object, so it is read before the delete.
    strLog = std::string("Failed to compile ") + (eStage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             " shader: " + InfoLog(uiShader, false);
    glDeleteShader(uiShader);
    return 0;
}
} // namespace

// The index is the attribute location, so reordering the names changes where vertex data must be
// supplied: in_vPosition is 0 and in_vColor 11.
const char* const GlStandardProgram::c_apszAttributes[c_nAttributes] = {
    "in_vPosition",        "in_vNormal",  "in_vBinormal",        "in_vTangent",
    "in_vTexCoords",       "in_vLodData", "in_vBranchWindAlpha", "in_vBranchWindBeta",
    "in_vBranchWindGamma", "in_vAnchor",  "in_vPickIndex",       "in_vColor"};

// The index is the texture unit that Build assigns to the sampler.
const char* const GlStandardProgram::c_apszSamplers[c_nSamplers] = {
    "g_samColorOpacity", "g_samNormalGloss",     "g_samSpecularMetal", "g_samSubsurface",
    "g_samCustomAO",     "g_samCustom2Height",   "g_samShadow",        "g_samNoiseKernel",
    "g_samIBL",          "g_samBlendMaskBottom", "g_samBlendMaskTop"};

SShaderSources ComposeRenderModeSources(const std::string& strMode, const std::string& strDefines)
{
    return Compose("vs.fx", "fs.fx", c_strDataFolder + "/render_modes/" + strMode, std::string(),
                   "[[RENDER_MODE]]", strDefines);
}

SShaderSources ComposeTexturePackingSources(const std::string& strPacker)
{
    return Compose("TexturePacking_vs.fx", "TexturePacking_fs.fx", std::string(), strPacker,
                   "[[TEXTURE_PACKING]]",
                   "#define DV_OPENGL 1\n#define DV_WIND_REDAVEV 1\n#define DV_WIND_CODE_GPU\n");
}

GlStandardProgram::~GlStandardProgram()
{
    // An object without a program makes no GL call here; otherwise the program's context must
    // still be current.
    if (m_uiProgram)
        glDeleteProgram(m_uiProgram);
}

bool GlStandardProgram::Build(const SShaderSources& sSources)
{
    // The earlier program and its state go first, so a build that fails to read, compile or link
    // leaves Program() at 0 and ConstantsLocation() at -1.
    if (m_uiProgram)
        glDeleteProgram(m_uiProgram);
    m_uiProgram = 0;
    m_iConstants = -1;
    m_strLog.clear();
    if (!sSources.m_strError.empty())
    {
        m_strLog = sSources.m_strError;
        return false;
    }
    const GLuint uiVertex = Compile(GL_VERTEX_SHADER, sSources.m_strVertex, m_strLog);
    // The fragment stage is skipped after a vertex failure, so the log keeps the first error and
    // one test covers both cases.
    const GLuint uiFragment = uiVertex ? Compile(GL_FRAGMENT_SHADER, sSources.m_strFragment, m_strLog) : 0;
    if (!uiFragment)
    {
        if (uiVertex)
            glDeleteShader(uiVertex);
        return false;
    }
    const GLuint uiProgram = glCreateProgram();
    glAttachShader(uiProgram, uiVertex);
    glAttachShader(uiProgram, uiFragment);
    // Attribute bindings take effect at linking, so they must be set before it. Names the shader
    // does not use do no harm.
    for (int i = 0; i < c_nAttributes; ++i)
        glBindAttribLocation(uiProgram, GLuint(i), c_apszAttributes[i]);
    glLinkProgram(uiProgram);
    // Attached shaders are only marked for deletion and go away with the program, so this needs no
    // separate path for a failed link.
    glDeleteShader(uiVertex);
    glDeleteShader(uiFragment);
    GLint nLinked = 0;
    glGetProgramiv(uiProgram, GL_LINK_STATUS, &nLinked);
    if (!nLinked)
    {
        m_strLog = "Failed to link: " + InfoLog(uiProgram, true);
        glDeleteProgram(uiProgram);
        return false;
    }
    // glUniform1i writes to the current program, so it has to be in use while the units are set.
    glUseProgram(uiProgram);
    for (int i = 0; i < c_nSamplers; ++i)
    {
        const GLint iLocation = glGetUniformLocation(uiProgram, c_apszSamplers[i]);
        // A define set may leave a sampler unused; its location is then -1 and it is skipped.
        if (iLocation >= 0)
            glUniform1i(iLocation, i);
    }
    glUseProgram(0);
    m_iConstants = glGetUniformLocation(uiProgram, "CB");
    // Stored before the check for "CB", so a program that lacks it is still owned and gets deleted
    // by the next Build or the destructor.
    m_uiProgram = uiProgram;
    if (m_iConstants < 0)
    {
        m_strLog = "Could not find uniform location \"CB\" in linked program.";
        return false;
    }
    return true;
}

// The order matters: uniform uploads go to the program in use, and the shared register must hold
// this program's location before Commit. Call it after a successful Build.
void GlStandardProgram::Bind() const
{
    glUseProgram(m_uiProgram);
    CShaderConstants::m_iCurrentShaderUniformRegister = m_iConstants;
    g_cShaderConstants.Commit();
}

// Static because it touches only shared state: it releases whichever program is current and puts
// the shared register back to 0.
void GlStandardProgram::UnBind()
{
    CShaderConstants::m_iCurrentShaderUniformRegister = 0;
    glUseProgram(0);
}
} // namespace dvtest
