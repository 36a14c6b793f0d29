#pragma once
// Writes a file under a temporary name in the target's folder and puts it in the target's place only
// when every byte was written and stored: a failed or abandoned save leaves an existing target as it was.
// Commit writes out what is buffered, flushes the file to the disk (fsync), closes it, and only when all
// of that succeeded renames it over the target; a failure at any step removes the temporary file at once
// and is reported. While a large file is written, what is written is handed on to the disk in steps
// (Linux), so that the flush at the end finds little left to do. Past its first megabytes a large file
// is written around the system's file cache where the file system allows it (Linux): its bytes go from a
// buffer of whole disk blocks straight to the disk, so that the system does not take and clear a fresh
// page of memory for every page of the file. Every file the program writes (plain and gzip documents,
// the fast XML writer, exports) is saved through it.
//
// A replaced file of some megabytes loses its name with the replacement, and is freed (its pages and
// blocks) on a thread of its own, so that the save does not wait for it.
//
// The replaced file's permissions carry over; a new file gets the process's default ones. A target that
// is a symbolic link stays a link: the file it points to is replaced. A target that exists but is no
// regular file (a folder, a pipe, a device) or is read-only is refused by Open. Writes are buffered.
//
// Several files that must change together (the files of one export) are committed with CommitTogether:
// all of them are finished first (everything that can fail for want of room or a write error), and only
// then are the targets replaced; when a replacement still fails, the targets replaced before it get their
// old files back.
//
// Temporary files are named "<target>.<8 letters or digits>.tmp" and locked while they are written. A
// process that ended in the middle of a save leaves its temporary file behind; the next Open of the same
// target removes every such file that no save holds locked.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
    // Writes the bytes over ones written before, from uiPosition (a header whose fields are known only
    // at the end); later writes still append. Files opened as binary only: a text file, or bytes that
    // would reach past what was written, fail the file.
    bool WriteAt(unsigned long long uiPosition, const char* pData, size_t nSize);
    // Writes what is buffered, stores the file on the disk and closes it, without replacing the target
    // yet; false when anything failed, the temporary file is then gone. Later writes fail.
    bool Finish();
    // Finishes the file unless it was finished, then replaces the target; false when anything failed,
    // the target then stays as it was and the temporary file is gone.
    bool Commit();

    // Finishes every file, then replaces every target, in order; a target named twice ends with the last
    // file. False, with the failed file's GetError in strError, when any step failed: every target then
    // holds what it held before (a target that did not exist is gone again), and no temporary file of
    // the files stays. Files that were not open fail the whole commit.
    static bool CommitTogether(const std::vector<OrlSaveFile*>& vFiles, std::string& strError);

    const std::string& GetPath() const { return m_strPath; }
    // "Cannot write "<path>": <reason>" after a failure.
    std::string GetError() const;

private:
    // Appends the bytes to the file: past the cache (through the block buffer) once the file takes that.
    bool WriteOut(const char* pData, size_t nSize);
    // Hands the bytes to the file's descriptor as they are, in the mode it is in; a write past the cache
    // that the file system refuses, and the rest after it, go through the cache.
    bool WriteThrough(const char* pData, size_t nSize);
    // Turns writes past the cache on or off for the descriptor; false when the file system refuses.
    bool SetUncached(bool bOn);
    // Appends the bytes to the block buffer, writing it out whenever it is full.
    bool Stage(const char* pData, size_t nSize);
    // Writes out the whole blocks of the block buffer; bAll also the partial last block (through the
    // cache), which ends the file's writes past the cache.
    bool WriteStaged(bool bAll);
    // Keeps the first reason, drops the temporary file and returns false.
    bool Fail(const std::string& strReason);
    // Closes and removes the temporary file, if there is one.
    void Discard();

    std::string m_strPath;
    // The file that is replaced: the path, or the file a symbolic link there points to.
    std::string m_strTarget;
    std::string m_strTemporary;
    std::string m_strBuffer;
    // The buffer of whole disk blocks of a file written past the cache (null until then): its bytes
    // follow m_uiWritten, which is then a multiple of the block size.
    std::unique_ptr<char, void (*)(void*)> m_pBlocks{nullptr, std::free};
    size_t m_nStaged = 0;
    std::string m_strReason;
    int m_nFile = -1;
    // The bytes handed to the file so far (the buffer follows them).
    unsigned long long m_uiWritten = 0;
    // The bytes whose storing on the disk has been started (a large file's sync at the end then waits
    // for little).
    unsigned long long m_uiWriteBack = 0;
    bool m_bText = false;
    bool m_bFailed = false;
    // The descriptor writes past the cache; whether that was tried for this file.
    bool m_bUncached = false;
    bool m_bUncachedTried = false;
    // Finished and not yet committed: the temporary file is closed and complete.
    bool m_bFinished = false;
};
