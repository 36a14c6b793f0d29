#pragma once
// Writes a file under a temporary name in the target's folder and puts it in the target's place only
// when every byte was written and stored: a failed or abandoned save leaves an existing target as it was.
// Commit writes out what is buffered, flushes the file to the disk (fsync), closes it, and only when all
// of that succeeded renames it over the target; a failure at any step removes the temporary file at once
// and is reported. Every file the program writes (plain and gzip documents, the fast XML writer, exports)
// is saved through it.
//
// The replaced file's permissions carry over; a new file gets the process's default ones. A target that
// is a symbolic link stays a link: the file it points to is replaced. A target that exists but is no
// regular file (a folder, a pipe, a device) is refused by Open. Writes are buffered.

#include <cstddef>
#include <string>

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
    // Writes what is buffered, stores the file on the disk and replaces the target; false when anything
    // failed, the target then stays as it was and the temporary file is gone.
    bool Commit();

    const std::string& GetPath() const { return m_strPath; }
    // "Cannot write "<path>": <reason>" after a failure.
    std::string GetError() const;

private:
    bool WriteOut(const char* pData, size_t nSize);
    // Keeps the first reason, drops the temporary file and returns false.
    bool Fail(const std::string& strReason);
    // Closes and removes the temporary file, if there is one.
    void Discard();

    std::string m_strPath;
    // The file that is replaced: the path, or the file a symbolic link there points to.
    std::string m_strTarget;
    std::string m_strTemporary;
    std::string m_strBuffer;
    std::string m_strReason;
    int m_nFile = -1;
    bool m_bFailed = false;
};
