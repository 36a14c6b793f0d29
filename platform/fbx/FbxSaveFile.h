#pragma once
// Writes a file so that it is never reported written when it is not: the bytes go to a temporary
// file beside the target, every write and the close are checked, and only then does the temporary
// file take the target's place. A failed or abandoned save removes the temporary file and leaves an
// existing target as it was.

#include <cstddef>
#include <cstdio>
#include <string>

namespace fbxsdk
{
class CFbxSaveFile
{
public:
    explicit CFbxSaveFile(std::string strPath);
    // Without a successful Commit the temporary file is removed.
    ~CFbxSaveFile();
    CFbxSaveFile(const CFbxSaveFile&) = delete;
    CFbxSaveFile& operator=(const CFbxSaveFile&) = delete;

    // Creates the temporary file; false with a message when it cannot be made.
    bool Open();
    // False once any write has failed; later writes are dropped.
    bool Write(const void* pData, std::size_t nSize);
    // Closes the temporary file and puts it in the target's place; false with a message when
    // anything failed (the target then stays as it was).
    bool Commit();

    const std::string& GetPath() const { return m_strPath; }
    // "cannot write "<path>": <reason>" after a failure.
    const std::string& GetError() const { return m_strError; }

private:
    bool Fail(const std::string& strReason);
    void Discard();

    std::string m_strPath;
    std::string m_strTemporary;
    std::string m_strError;
    std::FILE* m_pFile = nullptr;
    bool m_bFailed = false;
};
} // namespace fbxsdk
