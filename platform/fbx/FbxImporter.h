#pragma once
// Reads an FBX file (binary or text) into a scene. Initialize reads the file and checks that it is
// one of the two forms; Import builds the scene from it. Failures leave a message in GetStatus that
// names the file and, for corrupt content, where in the file reading stopped. Running out of memory is
// one of those failures (eInsufficientMemory), with the scene emptied again.

#include "platform/fbx/FbxIO.h"

#include <cstdint>
#include <string>

namespace fbxsdk
{
class FbxDocument;

class FbxImporter : public FbxObject
{
public:
    using FbxObject::FbxObject;
    static FbxImporter* Create(FbxManager* pManager, const char* pName);

    // The largest file Initialize reads (1 GiB); a larger one is refused before any byte is read.
    static constexpr long long c_nMaxFileBytes = 1LL << 30;

    // Reads the file, which must be a regular file of at most c_nMaxFileBytes; iFileFormat -1 detects
    // the form, otherwise it is the registry's reader id.
    bool Initialize(const char* pFileName, int iFileFormat = -1, FbxIOSettings* pSettings = nullptr);
    // Replaces the scene's content with the file's; false when the file is corrupt or of a version
    // that cannot be read.
    bool Import(FbxDocument* pDocument);
    // The same from bytes in memory (iFileFormat as for Initialize).
    bool ImportFromMemory(const void* pData, std::size_t nSize, FbxDocument* pDocument, int iFileFormat = -1);

    FbxStatus& GetStatus() { return m_cStatus; }
    const char* GetFileName() const { return m_strFileName.c_str(); }
    bool IsFBX() const { return true; }
    // The file's version (7.4.0 for 7400); known after Initialize for binary files and after Import
    // for text files.
    void GetFileVersion(int& iMajor, int& iMinor, int& iRevision) const;

private:
    bool ReadScene(const void* pData, std::size_t nSize, FbxDocument* pDocument, int iFileFormat);

    std::string m_strFileName;
    std::string m_strBytes;
    int m_iFormat = -1;
    std::uint32_t m_nVersion = 0;
    FbxStatus m_cStatus;
};
} // namespace fbxsdk
