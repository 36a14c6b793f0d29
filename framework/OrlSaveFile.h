#pragma once
// Writes a file under a temporary name in the target's folder and puts it in the target's place only
// when every byte was written: a failed or abandoned save leaves an existing target as it was. Writes
// are buffered. The document and export writers save through it.

#include <cstddef>
#include <memory>
#include <string>

class QSaveFile;

class OrlSaveFile
{
public:
    explicit OrlSaveFile(const std::string& strPath);
    // Without a successful Commit the temporary file is removed.
    ~OrlSaveFile();
    OrlSaveFile(const OrlSaveFile&) = delete;
    OrlSaveFile& operator=(const OrlSaveFile&) = delete;

    // Creates the temporary file; bText writes the platform's line ends.
    bool Open(bool bText);
    // False once any write has failed; later writes are dropped.
    bool Write(const char* pData, size_t nSize);
    // Writes what is buffered and replaces the target; false when anything failed, the target then
    // stays as it was.
    bool Commit();

    const std::string& GetPath() const { return m_strPath; }
    // "Cannot write "<path>": <reason>" after a failure.
    std::string GetError() const;

private:
    bool WriteOut(const char* pData, size_t nSize);
    bool Fail();

    std::unique_ptr<QSaveFile> m_pFile;
    std::string m_strPath;
    std::string m_strBuffer;
    std::string m_strReason;
    bool m_bFailed = false;
};
