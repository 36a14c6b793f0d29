#pragma once
// The fuzz targets: one entry function per reader of outside input. Each entry reads the bytes the way
// the program reads a file of that kind and, where the read succeeds, writes what it read and reads that
// back; the second read must succeed and give the same result. A broken round trip throws
// CFuzzFailure; a crash, a sanitizer report, a hang or unbounded memory is the reader's fault.
//
// The libFuzzer program (FuzzMain.cpp, one for every target, built with -DDV_FUZZ=ON) and the regression test
// (tests/fuzz) call the same entries, so that every input kept under fuzz/regressions/<name>/ runs in
// the normal test suite too.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A round trip that failed or changed what was read.
class CFuzzFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using FuzzEntry = void (*)(const std::uint8_t* pData, std::size_t nSize);

struct SFuzzTarget
{
    // The target's name: its program is fuzz_<name>, its inputs lie in fuzz/corpus/<name>/.
    const char* m_szName;
    FuzzEntry m_pEntry;
};

// Every target, in a fixed order.
const std::vector<SFuzzTarget>& FuzzTargets();
// The target of that name; null when there is none.
const SFuzzTarget* FindFuzzTarget(const std::string& strName);

// Throws CFuzzFailure with the text when the condition does not hold.
void FuzzCheck(bool bCondition, const std::string& strWhat);

// A file of this process's own temporary folder (made on first use, removed at exit), for readers that
// read files only. The same name gives the same path.
std::string FuzzTempPath(const std::string& strName);
// Writes the bytes to the path; throws when the file cannot be written.
void FuzzWriteFile(const std::string& strPath, const void* pData, std::size_t nSize);
// Writes the bytes as the temporary file strName (FuzzTempPath, FuzzWriteFile) and answers its path.
std::string FuzzInputFile(const std::string& strName, const void* pData, std::size_t nSize);
// The file's bytes; empty when it cannot be read.
std::string FuzzReadFile(const std::string& strPath);

// The entries, by reader.
void FuzzXmlText(const std::uint8_t* pData, std::size_t nSize);
void FuzzXmlFile(const std::uint8_t* pData, std::size_t nSize);
void FuzzXmlSnapshot(const std::uint8_t* pData, std::size_t nSize);
void FuzzBase64(const std::uint8_t* pData, std::size_t nSize);
void FuzzCurve(const std::uint8_t* pData, std::size_t nSize);
void FuzzTextScanner(const std::uint8_t* pData, std::size_t nSize);
void FuzzNodeData(const std::uint8_t* pData, std::size_t nSize);
void FuzzSkinBinary(const std::uint8_t* pData, std::size_t nSize);
void FuzzSkinXml(const std::uint8_t* pData, std::size_t nSize);
void FuzzFbxRecords(const std::uint8_t* pData, std::size_t nSize);
void FuzzFbxScene(const std::uint8_t* pData, std::size_t nSize);
void FuzzModelDocument(const std::uint8_t* pData, std::size_t nSize);
void FuzzModelTemplate(const std::uint8_t* pData, std::size_t nSize);
void FuzzModelFile(const std::uint8_t* pData, std::size_t nSize);
void FuzzMeshDvh(const std::uint8_t* pData, std::size_t nSize);
void FuzzMeshObj(const std::uint8_t* pData, std::size_t nSize);
void FuzzTextureImage(const std::uint8_t* pData, std::size_t nSize);
void FuzzRawMesh(const std::uint8_t* pData, std::size_t nSize);
void FuzzFbxMesh(const std::uint8_t* pData, std::size_t nSize);
void FuzzMeshPrepare(const std::uint8_t* pData, std::size_t nSize);
void FuzzAssetLibrary(const std::uint8_t* pData, std::size_t nSize);
// The lists of one embedded mesh level (counts, blocks and their bytes made from the input) in a library
// element, through the asset library's round trip.
void FuzzEmbeddedMesh(const std::uint8_t* pData, std::size_t nSize);
void FuzzFontFile(const std::uint8_t* pData, std::size_t nSize);
void FuzzShaderCache(const std::uint8_t* pData, std::size_t nSize);
void FuzzTgaData(const std::uint8_t* pData, std::size_t nSize);
void FuzzDds(const std::uint8_t* pData, std::size_t nSize);
void FuzzExportOptions(const std::uint8_t* pData, std::size_t nSize);
void FuzzMaterialXml(const std::uint8_t* pData, std::size_t nSize);
void FuzzLightPresets(const std::uint8_t* pData, std::size_t nSize);
// The tests' own point-cache readers: an XML description, a NUL and a data file; a PC2 file.
void FuzzPointCache(const std::uint8_t* pData, std::size_t nSize);
void FuzzPc2(const std::uint8_t* pData, std::size_t nSize);
void FuzzAlembicArchive(const std::uint8_t* pData, std::size_t nSize);
// The tests' own reader of chunk files.
void FuzzCgfFile(const std::uint8_t* pData, std::size_t nSize);
// A whole document file, computed and exported to every registered format.
void FuzzExportModel(const std::uint8_t* pData, std::size_t nSize);
void FuzzNameFilter(const std::uint8_t* pData, std::size_t nSize);
// A rule script's text, compiled and run against a small model.
void FuzzRuleScript(const std::uint8_t* pData, std::size_t nSize);
// The file browser's reading of a document's embedded thumbnail and tree information.
void FuzzDocumentThumbnail(const std::uint8_t* pData, std::size_t nSize);
// The file name extension that a texture_image input's first byte selects.
const char* FuzzTextureImageExtension(std::uint8_t uiSelector);
