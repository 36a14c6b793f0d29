#pragma once
// CShader: a value handle on one linked GLSL 1.20 program of the process-wide program map. Render-mode
// programs are built from a render-mode file with the standard vertex and fragment shaders and a define
// text (Load); texture-packing programs from a texture-packing file (LoadTexturePacker). Equal keys
// (mode + defines, or the packer's name) share one GL program within the process; across runs programs
// come back from their driver binaries, kept in the program-binary cache file (ShaderCache.h), which
// is read at the first load that can use binaries and written or deleted by FlushCache.
//
// A program is stale, and is built again, when any file its sources were made from (the mode or packer
// file, the standard files and every file their includes read) is newer than the program. A key whose
// load failed fails again at once, without compiling or reporting, until one of those files changes,
// so that a loader that tries again while nobody can fix the file only costs a few time checks.
//
// Every program gets the twelve vertex attributes of the tree buffers at fixed locations and the
// eleven samplers at fixed texture units, and reads its constants from the shared block, uploaded to its
// array "CB" whenever it is bound. Failures are reported through ReportShaderError (the console, or
// the shader error dialog that the shell installs) with the texts:
//   "Failed to read [path]\n"                          a source or include that cannot be read
//   "Failed to compile vertex|fragment shader[: log]"  with the full source text
//   "Failed to link render mode [mode][: log]"         "Failed to link texture packer [name][: log]"
//   "Could not find uniform location \"CB\" in linked program."  (the program is deleted)
// A binary that the driver refuses is dropped and the program built from source without a word.
//
// Result codes of the loads: 0 the program is ready; 1 it failed (reporting was off, the report went
// to the console, or Retry was chosen); 2 Abort was chosen. After a failure the shader is invalid and
// drawing with it falls back to fixed-function state.
//
// Threading: GUI thread only, with the application's GL context current; the program map, the
// current-register value and the counters are not guarded.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CShader
{
public:
    // No program: (0, -1).
    CShader() = default;

    // Builds or reuses the render-mode program of the mode file strMode (relative to the render-mode
    // folder) with the define text strDefines (complete lines); bReport chooses whether failures are
    // reported.
    int Load(const std::string& strMode, const std::string& strDefines, bool bReport);
    // The same for the texture-packing file strName, with the fixed defines of texture packing.
    int LoadTexturePacker(const std::string& strName, bool bReport);

    bool IsValid() const { return m_uiProgram != 0; }
    // False, changing nothing, for an invalid shader; otherwise makes the program current, makes its
    // "CB" the current constant register and commits the shared constant block to it.
    bool Bind() const;
    // No program current, no constant register.
    static void UnBind();

    // bWrite writes the program-binary cache file (when the driver has binaries and this run read the
    // file, so that a run that loaded nothing keeps it as it was), otherwise deletes it; in both cases
    // every GL program of the map is then released (when a context is current) and the map emptied.
    static void FlushCache(bool bWrite);

    unsigned int GetProgram() const { return m_uiProgram; }
    int GetShaderUniformRegister() const { return m_iShaderUniformRegister; }

    // The shader objects compiled in this process (a reused or restored program compiles none).
    static std::uint64_t CompiledShaderCount();
    // The cache file of the running installation.
    static std::string CachePath();
    // Test seam: the vendor string that the vendor define is made from; empty asks GL_VENDOR.
    static void SetVendorForTest(const std::string& strVendor);

private:
    struct SProgramKind;
    int LoadProgram(const SProgramKind& sKind, bool bReport);

    unsigned int m_uiProgram = 0;
    int m_iShaderUniformRegister = -1;
};

// One load of a series: answers its result code; bReport says whether failures are reported.
using FShaderLoad = std::function<int(bool bReport)>;

// Loads a series of programs the way a model loads its shaders, ending on every input: the loads run
// in order with reports and stop at the first failure; when it answered 1 (retry) the series runs once
// more, every load to the end without reports, so that the failure is told once, whatever can be built
// is, and a command line never waits for an answer. A load that fails then stays invalid. Answers 0
// when every load was ready, 1 when some stayed invalid, 2 as soon as a report chose Abort (nothing
// more is loaded).
int LoadShaderSeries(const std::vector<FShaderLoad>& vLoads);
