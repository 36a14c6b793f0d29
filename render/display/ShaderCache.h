#pragma once
// The process-wide map of shader programs, keyed by their source identity, and its program-binary cache
// file: the GL program binaries of a run kept in one file per installation, handed back to the driver
// at the next run instead of compiling.
//
// Keys: a render-mode program is its mode file's name immediately followed by its define text; a
// texture-packing program is its file's name. The map is ordered by plain byte comparison of the keys.
//
// The file lies in the cache location, named by the URL-safe Base64 text of the MD5 digest of the
// application's folder (so each installation has its own, and no "/" can name a folder nobody made).
// It is a data-buffer table file with the token "DravolithShaderCache": a root table of one item, the
// list of programs, each a table of key (string), time stamp (8 bytes), binary (byte array) and binary
// format (u32). Reading checks every position, count and length against the file; a table that does
// not fit ends the reading and keeps what was read before it. A file that is short, foreign or damaged
// is ignored without a message: a missing binary only costs compile time. Writing goes through the
// program's save file, so a crash never leaves half a cache.
//
// This layer handles binaries as bytes with their format numbers and needs no GL context; fetching
// and handing binaries to the driver, and deleting programs, are the shader programs' own work.
//
// Threading: GUI thread only; nothing is locked.

#include "render/display/ShaderSources.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One program of the map.
struct SCachedShader
{
    // The newest modification time of the sources the binary or program was built from.
    CShaderTimeStamp m_cTimeStamp;
    // The program binary (empty: none) and its format token (0: none).
    std::vector<unsigned char> m_vBinary;
    std::uint32_t m_uiBinaryFormat = 0;
    // The GL program made in this process (0: none yet) and its "CB" location.
    std::uint32_t m_uiProgram = 0;
    std::int32_t m_iShaderUniformRegister = 0;
    // Known in this process only, never written: the files the program's time covers (the fixed ones
    // and every file its sources read; empty until they were composed), and for a key whose load
    // failed, the newest time of those files at the failure, so that it fails again at once until one
    // of them changes.
    std::vector<std::string> m_vSourceFiles;
    bool m_bFailed = false;
    CShaderTimeStamp m_cFailedTimeStamp;

    // True when sources newer than the entry's time exist (a null entry time is older than any).
    bool IsStale(const CShaderTimeStamp& cNewest) const;
    // Forgets the time, the binary and the program (whose GL names the caller has deleted).
    void Reset();
};

using TShaderProgramMap = std::map<std::string, SCachedShader>;

extern const char* const c_pszShaderCacheToken;

std::string RenderModeKey(const std::string& strMode, const std::string& strDefines);
std::string TexturePackerKey(const std::string& strPacker);

// "/" + the URL-safe Base64 text (with "=" padding) of the MD5 digest of the folder's UTF-8 bytes + ".bin".
std::string ShaderCacheFileName(const std::string& strAppFolder);
// The cache file of the installation in strAppFolder; the cache location is created when missing.
std::string ShaderCachePath(const std::string& strAppFolder);

// The file image of the map, in key order; entries without a binary are written with an empty one.
std::vector<unsigned char> ShaderCacheBytes(const TShaderProgramMap& mapShaders);
// Takes the binaries of a file image into the map (time, binary and format of each entry that has a
// binary; a key that occurs twice keeps its last). Reads nothing outside the bytes. Answers the number
// of entries taken.
std::size_t ReadShaderCacheBytes(const unsigned char* pBytes, std::size_t uiSize,
                                 TShaderProgramMap& mapShaders);
// The same from a file; nothing when it is missing, no regular file or cannot be read.
std::size_t ReadShaderCacheFile(const std::string& strPath, TShaderProgramMap& mapShaders);
// False when the file could not be written (nothing is reported).
bool WriteShaderCacheFile(const std::string& strPath, const TShaderProgramMap& mapShaders);
// Removes the file if there is one.
void DeleteShaderCacheFile(const std::string& strPath);

// The program map with its cache file. Nothing is read when the map is made: the file is read at the
// first Find that can use binaries, so that it is read only once the GL extensions are known.
class CShaderProgramMap
{
public:
    explicit CShaderProgramMap(std::string strCachePath);

    // The entry of the key, made empty when new. bBinaries: the driver takes program binaries; the
    // first such call reads the cache file.
    SCachedShader& Find(const std::string& strKey, bool bBinaries);
    // Writes the file (bWrite, only when bBinaries and the file was read in this map's life, so that a
    // run that used no binaries keeps the file it found) or deletes it, then empties the map; the
    // caller has released the programs. The next Find reads the file again.
    void Flush(bool bWrite, bool bBinaries);

    TShaderProgramMap& GetEntries() { return m_mapShaders; }
    const std::string& GetCachePath() const { return m_strCachePath; }

private:
    std::string m_strCachePath;
    TShaderProgramMap m_mapShaders;
    bool m_bFirst = true;
};
