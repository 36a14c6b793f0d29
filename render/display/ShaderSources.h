#pragma once
// The GLSL texts of the shader programs, assembled at run time from the installation's data folders by a
// small preprocessor of our own that runs before the GL compiler sees them.
//
// Reading a file: every line is trimmed; a line starting with "//" is a comment and is dropped, and a
// comment holding "<IGNORE_GPU>" drops the lines after it until a comment holding "<END_IGNORE>" (each
// file keeps its own ignoring state, so a file that ends while ignoring leaves its includer alone);
// '#include "name"' is replaced by that file, read from the folder of the file that includes it (an
// include without a quoted name, such as one in angle brackets, is dropped). Every kept line ends with
// one "\n". A file that is already being read further up the includes is not read again: including it
// fails as any unreadable file does, so a cycle ends instead of recursing.
//
// Composing: the vertex and fragment texts are headed by "#version 120", the vendor define and the
// define text; the render-mode (or texture-packing) file's text takes the place of its placeholder in
// the fragment text. The vendor string comes from the caller (GL_VENDOR in the program, any text in
// tests), so nothing here needs a GL context.
//
// Result codes: 0 read completely; otherwise what the failure report answered (1 retry, 2 abort), or 1
// when nothing reports.
//
// Threading: GUI thread (inside program loads); the functions hold no state of their own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Shows a failure with the source text it concerns (empty when there is none) and answers 1 (try
// again) or 2 (give up). An empty function reports nothing: the failure answers 1.
using FShaderErrorReport = std::function<int(const std::string& strMessage, const std::string& strSource)>;

// The folders that shader files are looked up in.
struct SShaderFolders
{
    // The executable's folder and the user's writable application-data folder, without trailing
    // separators.
    std::string m_strExe;
    std::string m_strUser;

    // The running program's folders.
    static SShaderFolders FromApplication();

    std::string RenderModeFolder() const;
    std::string UserRenderModeFolder() const;
    std::string StandardShaderFolder() const;
    std::string TexturePackingFolder() const;
    std::string UserTexturePackingFolder() const;
    // The executable's render-mode folder when it holds the mode file, else the user's (untested).
    std::string ChooseRenderModeFolder(const std::string& strMode) const;
};

// The newest modification time of a set of source files, in ticks of the file clock since its fixed
// epoch, so that a value written by one run means the same in the next; null when none of the files
// exists.
class CShaderTimeStamp
{
public:
    CShaderTimeStamp() = default;
    static CShaderTimeStamp FromTicks(std::int64_t iTicks);
    // The newest of the files' times; missing files contribute nothing.
    static CShaderTimeStamp Newest(const std::vector<std::string>& vPaths);

    bool IsNull() const { return m_bNull; }
    // Zero when null.
    std::int64_t GetTicks() const { return m_bNull ? 0 : m_iTicks; }
    // A null time is earlier than any other; nothing is earlier than a null one.
    bool IsEarlierThan(const CShaderTimeStamp& cOther) const;
    bool operator==(const CShaderTimeStamp& cOther) const;

private:
    std::int64_t m_iTicks = 0;
    bool m_bNull = true;
};

// Appends the processed lines of the file at strPath, its includes expanded, to strOutput. vReading
// holds the canonical names of the files being read further up (empty for a first file; it is the same
// again on return); pRead, when given, collects the path of every file that was read, includes too.
int LoadFileRecursive(const std::string& strPath, std::string& strOutput, const FShaderErrorReport& fnReport,
                      std::vector<std::string>& vReading, std::vector<std::string>* pRead = nullptr);
// One file with its includes into strOutput (replaced; it holds what was read also after a failure).
int PreprocessShader(const std::string& strPath, std::string& strOutput, const FShaderErrorReport& fnReport,
                     std::vector<std::string>* pRead = nullptr);

// "#define NVIDIA\n" when the vendor string names that vendor in any case; empty otherwise.
std::string VendorDefine(const std::string& strVendor);

// The two source texts of one program and every file read to make them.
struct SShaderSourceTexts
{
    std::string m_strVertex;
    std::string m_strFragment;
    std::vector<std::string> m_vFilesRead;
};

// The defines of every texture-packing program.
extern const char* const c_pszTexturePackerDefines;

// vs.fx and fs.fx of the standard shaders with the render-mode file put into fs.fx, each headed by the
// version, the vendor define and strDefines (complete lines). The first file that cannot be read ends
// the composition with its result.
int ComposeRenderModeSources(const SShaderFolders& sFolders, const std::string& strMode,
                             const std::string& strDefines, const std::string& strVendor,
                             const FShaderErrorReport& fnReport, SShaderSourceTexts& sTexts);
// The texture-packing shaders with the packer file put into the fragment text; the packer file comes
// from the executable's folder, else (a miss there is not reported) from the user's.
int ComposeTexturePackerSources(const SShaderFolders& sFolders, const std::string& strPacker,
                                const std::string& strVendor, const FShaderErrorReport& fnReport,
                                SShaderSourceTexts& sTexts);

// The files whose times decide whether a program is stale before anything is read: the mode or packer
// file and the standard files it is built from. A built program adds the files its sources read.
std::vector<std::string> RenderModeTimeStampFiles(const SShaderFolders& sFolders, const std::string& strMode);
std::vector<std::string> TexturePackerTimeStampFiles(const SShaderFolders& sFolders,
                                                     const std::string& strPacker);

// The newest time of the fixed files and of every file the program's sources read now (composed
// without reporting). A program restored from a binary is checked against it, since the binary's
// record names no includes; a program built in this run can use its own list of files read.
CShaderTimeStamp RenderModeSourcesTime(const SShaderFolders& sFolders, const std::string& strMode);
CShaderTimeStamp TexturePackerSourcesTime(const SShaderFolders& sFolders, const std::string& strPacker);
