#include "framework/OrlSaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
constexpr size_t kBufferSize = 0x10000;
// The largest amount handed to one write call.
constexpr size_t kMaxWrite = 0x40000000;
// Written bytes are handed on to the disk in steps of this many while the file is written.
constexpr unsigned long long kWriteBackStep = 0x800000;
// A replaced file of this many bytes or more is freed on a thread of its own (see HoldOldFile).
constexpr long long kReleaseAside = 0x400000;
// A file of this many bytes goes on past the system's cache (Linux), from the next block boundary on;
// its bytes pass through a buffer of this many bytes, aligned to and written in whole blocks of
// kBlockSize (a multiple of every disk's block size that such writes need).
constexpr unsigned long long kUncachedFrom = 0x800000;
constexpr size_t kBlockBuffer = 0x400000;
constexpr size_t kBlockSize = 0x1000;

namespace fs = std::filesystem;

std::string ErrorText(int nError)
{
    return std::generic_category().message(nError);
}

#ifdef _WIN32
int CreateNew(const fs::path& path, bool bText)
{
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | (bText ? _O_TEXT : _O_BINARY),
                  _S_IREAD | _S_IWRITE);
}

long long WriteSome(int nFile, const char* pData, size_t nSize)
{
    return _write(nFile, pData, static_cast<unsigned>(nSize));
}

long long WriteSomeAt(int nFile, unsigned long long uiPosition, const char* pData, size_t nSize)
{
    if (_lseeki64(nFile, static_cast<long long>(uiPosition), SEEK_SET) < 0)
        return -1;
    const long long nWritten = _write(nFile, pData, static_cast<unsigned>(nSize));
    const int nError = errno;
    if (_lseeki64(nFile, 0, SEEK_END) < 0)
        return -1;
    errno = nError;
    return nWritten;
}

int SyncFile(int nFile)
{
    return _commit(nFile);
}

int CloseFile(int nFile)
{
    return _close(nFile);
}

void StartWriteBack(int, unsigned long long, unsigned long long) {}

bool SetUncachedWrites(int, bool bOn)
{
    return !bOn;
}

char* NewBlockBuffer()
{
    return nullptr;
}

void SyncFolder(const fs::path&) {}

// A file that is open cannot be removed here, so no lock is needed to keep a live save's file.
void LockFile(int) {}

bool RemoveIfUnlocked(const fs::path& path)
{
    std::error_code error;
    return fs::remove(path, error);
}

bool IsWritable(const fs::path&)
{
    return true;
}

int HoldOldFile(const fs::path&)
{
    return -1;
}

void ReleaseOldFile(int) {}
#else
int CreateNew(const fs::path& path, bool)
{
    // 0666: the process's umask takes off what the user does not want new files to allow.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

long long WriteSome(int nFile, const char* pData, size_t nSize)
{
    return write(nFile, pData, nSize);
}

long long WriteSomeAt(int nFile, unsigned long long uiPosition, const char* pData, size_t nSize)
{
    return pwrite(nFile, pData, nSize, static_cast<off_t>(uiPosition));
}

int SyncFile(int nFile)
{
    return fsync(nFile);
}

// Starts storing the range on the disk without waiting, so that the sync at the end finds little left
// to do. Only a hint: the sync reports any failure.
void StartWriteBack(int nFile, unsigned long long uiFrom, unsigned long long uiSize)
{
#ifdef __linux__
    sync_file_range(nFile, static_cast<off_t>(uiFrom), static_cast<off_t>(uiSize), SYNC_FILE_RANGE_WRITE);
#else
    (void)nFile;
    (void)uiFrom;
    (void)uiSize;
#endif
}

// Turns the descriptor's writes past the system's cache on or off; false when the file system has no
// such writes (the descriptor then stays as it was).
bool SetUncachedWrites(int nFile, bool bOn)
{
#ifdef __linux__
    const int nFlags = fcntl(nFile, F_GETFL);
    if (nFlags < 0)
        return false;
    return fcntl(nFile, F_SETFL, bOn ? (nFlags | O_DIRECT) : (nFlags & ~O_DIRECT)) == 0;
#else
    (void)nFile;
    return !bOn;
#endif
}

// A buffer of kBlockBuffer bytes on a block boundary; null when there is no room.
char* NewBlockBuffer()
{
    return static_cast<char*>(std::aligned_alloc(kBlockSize, kBlockBuffer));
}

int CloseFile(int nFile)
{
    return close(nFile);
}

// Stores the folder's new entry after a rename. Some file systems cannot sync a folder: best effort.
void SyncFolder(const fs::path& folder)
{
    const int nFolder = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder >= 0)
    {
        fsync(nFolder);
        close(nFolder);
    }
}

// Held while the temporary file is written, so that a save of the same target elsewhere does not take
// it for one left behind. The lock of another save is released in a moment: waiting for it is safe.
void LockFile(int nFile)
{
    while (flock(nFile, LOCK_EX) != 0 && errno == EINTR)
    {
    }
}

// Removes a temporary file that no save holds locked; false when it stays.
bool RemoveIfUnlocked(const fs::path& path)
{
    const int nFile = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (nFile < 0)
        return false;
    bool bRemoved = false;
    if (flock(nFile, LOCK_EX | LOCK_NB) == 0)
        bRemoved = unlink(path.c_str()) == 0;
    close(nFile);
    return bRemoved;
}

// Whether this process may write the file: its permissions for this user (a user who may write every
// file is asked as well).
bool IsWritable(const fs::path& path)
{
    return access(path.c_str(), W_OK) == 0 || errno != EACCES;
}

// The file that a replacement is about to take the last name of, held open when it is large: the system
// frees a file's pages and blocks when its last name and its last descriptor are gone, which for a file
// of tens of megabytes takes tens of milliseconds. Held, the file loses its name at once, and the
// freeing waits for ReleaseOldFile. -1 for a small file, or when it cannot be opened (it is then freed
// with its name, as before).
int HoldOldFile(const fs::path& path)
{
    const int nFile = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (nFile < 0)
        return -1;
    struct stat status = {};
    if (fstat(nFile, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < kReleaseAside)
    {
        close(nFile);
        return -1;
    }
    return nFile;
}

// Closes a file held by HoldOldFile on a thread of its own, which then frees it while the save goes on;
// nothing of the file has a name any more, so a process that ends first leaves nothing behind (the
// system closes the descriptor). Without a thread it is closed here. A file only read has nothing to
// report at its close.
void ReleaseOldFile(int nFile)
{
    if (nFile < 0)
        return;
    try
    {
        std::thread([nFile]() { close(nFile); }).detach();
    }
    catch (const std::system_error&)
    {
        close(nFile);
    }
}
#endif

// Fresh temporary names beside a target: "<target>.<8 of [0-9a-z]>.tmp".
class CTemporaryNames
{
public:
    CTemporaryNames() : m_random(std::random_device()()) {}

    std::string Next(const std::string& strTarget)
    {
        const char* const pDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::uniform_int_distribution<int> digit(0, 35);
        std::string strName = strTarget + ".";
        for (int i = 0; i < 8; ++i)
            strName += pDigits[digit(m_random)];
        return strName + ".tmp";
    }

private:
    std::mt19937 m_random;
};

// The file at the target as it was before a replacement, kept under a temporary name as a second link
// to it, so that the replacement can be undone; empty when there was none or no link can be made (a
// file system without them): that replacement is then final.
std::string KeepOldFile(const std::string& strTarget, CTemporaryNames& names)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::u8path(strTarget), error))
        return std::string();
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        const std::string strKept = names.Next(strTarget);
        fs::create_hard_link(fs::u8path(strTarget), fs::u8path(strKept), error);
        if (!error)
            return strKept;
        if (error != std::errc::file_exists)
            break;
    }
    return std::string();
}

// Whether a temporary file of a save of the target has this name: "<target's name>.<8 of [0-9a-z]>.tmp".
bool IsTemporaryName(const std::string& strName, const std::string& strTarget)
{
    constexpr size_t kRandom = 8;
    if (strName.size() != strTarget.size() + 1 + kRandom + 4 ||
        strName.compare(0, strTarget.size(), strTarget) != 0 || strName[strTarget.size()] != '.' ||
        strName.compare(strName.size() - 4, 4, ".tmp") != 0)
        return false;
    const auto itRandom = strName.begin() + static_cast<std::ptrdiff_t>(strTarget.size() + 1);
    return std::all_of(itRandom, itRandom + kRandom,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// Removes what saves of the target that ended without finishing left behind. A save under way elsewhere
// holds its file locked and keeps it.
void RemoveStaleTemporaries(const fs::path& target)
{
    const fs::path folder = target.parent_path();
    const std::string strTarget = target.filename().u8string();
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code statusError;
        if (IsTemporaryName(it->path().filename().u8string(), strTarget) &&
            fs::is_regular_file(it->symlink_status(statusError)))
            RemoveIfUnlocked(it->path());
    }
}

// The file to replace: a symbolic link is followed to the file it names, so that the link stays.
fs::path ResolveTarget(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)))
        return path;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved;
}

// Why a target that exists cannot be replaced; empty when it is a writable regular file or does not
// exist. A file that nobody may write is refused also for a user whom the system lets write it anyway.
std::string TargetFault(const fs::path& target, const fs::file_status& status)
{
    if (!fs::exists(status))
        return std::string();
    if (fs::is_directory(status))
        return ErrorText(EISDIR);
    if (!fs::is_regular_file(status))
        return "it is not a regular file";
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & kWrite) == fs::perms::none || !IsWritable(target))
        return "it is read-only";
    return std::string();
}
} // namespace

OrlSaveFile::OrlSaveFile(const std::string& strPath) : m_strPath(strPath) {}

OrlSaveFile::~OrlSaveFile()
{
    Discard();
}

bool OrlSaveFile::Open(bool bText)
{
    Discard();
    m_bFailed = false;
    m_bFinished = false;
    m_strReason.clear();
    m_strBuffer.clear();
    m_uiWritten = 0;
    m_uiWriteBack = 0;
    m_bText = bText;
    m_bUncachedTried = false;

    const fs::path target = ResolveTarget(fs::u8path(m_strPath));
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const std::string strFault = TargetFault(target, status);
    if (!strFault.empty())
        return Fail(strFault);
    m_strTarget = target.u8string();
    RemoveStaleTemporaries(target);

    // A fresh name beside the target: created exclusively, so that no other file is ever written.
    CTemporaryNames names;
    for (int nTry = 0; nTry < 100 && m_nFile < 0; ++nTry)
    {
        m_strTemporary = names.Next(m_strTarget);
        m_nFile = CreateNew(fs::u8path(m_strTemporary), bText);
        if (m_nFile < 0 && errno != EEXIST)
            break;
    }
    if (m_nFile < 0)
    {
        const int nError = errno;
        m_strTemporary.clear();
        return Fail(ErrorText(nError));
    }
    LockFile(m_nFile);
    // The replaced file's permissions carry over; failing to set them does not stop the save.
    if (fs::is_regular_file(status))
        fs::permissions(fs::u8path(m_strTemporary), status.permissions(), error);
    return true;
}

bool OrlSaveFile::Write(const char* pData, size_t nSize)
{
    if (m_bFailed || m_nFile < 0)
        return false;
    if (m_pBlocks)
        return Stage(pData, nSize);
    if (m_strBuffer.size() + nSize > kBufferSize)
    {
        if (!WriteOut(m_strBuffer.data(), m_strBuffer.size()))
            return false;
        m_strBuffer.clear();
        if (m_pBlocks)
            return Stage(pData, nSize);
    }
    if (nSize >= kBufferSize)
        return WriteOut(pData, nSize);
    m_strBuffer.append(pData, nSize);
    return true;
}

bool OrlSaveFile::WriteAt(unsigned long long uiPosition, const char* pData, size_t nSize)
{
    if (m_bFailed || m_nFile < 0)
        return false;
    if (m_bText)
        return Fail("a text file cannot be written over");
    char* const pBuffer = m_pBlocks ? m_pBlocks.get() : m_strBuffer.data();
    const unsigned long long uiEnd = m_uiWritten + (m_pBlocks ? m_nStaged : m_strBuffer.size());
    if (uiPosition > uiEnd || uiEnd - uiPosition < nSize)
        return Fail("a write over earlier bytes reaches past the end");
    // The part still in the buffer is changed there, the part before it in the file.
    if (uiPosition + nSize > m_uiWritten)
    {
        const unsigned long long uiFrom = std::max(uiPosition, m_uiWritten);
        const size_t nSkip = static_cast<size_t>(uiFrom - uiPosition);
        std::copy(pData + nSkip, pData + nSize, pBuffer + (uiFrom - m_uiWritten));
        nSize = nSkip;
    }
    // Bytes written past the cache are written over through it: such writes take whole blocks only.
    const bool bUncached = m_bUncached && nSize > 0;
    if (bUncached)
        SetUncached(false);
    while (nSize > 0)
    {
        const long long nWritten = WriteSomeAt(m_nFile, uiPosition, pData, std::min(nSize, kMaxWrite));
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return Fail(nWritten < 0 ? ErrorText(errno) : "the data could not be written completely");
        pData += nWritten;
        uiPosition += static_cast<unsigned long long>(nWritten);
        nSize -= static_cast<size_t>(nWritten);
    }
    if (bUncached)
        SetUncached(true);
    return true;
}

bool OrlSaveFile::Finish()
{
    if (m_bFinished && !m_bFailed)
        return true;
    if (m_bFailed || m_nFile < 0)
    {
        Discard();
        return false;
    }
    if (!WriteOut(m_strBuffer.data(), m_strBuffer.size()))
        return false;
    m_strBuffer.clear();
    if (m_pBlocks && !WriteStaged(true))
        return false;
    m_pBlocks.reset();
    m_bUncached = false;
    if (SyncFile(m_nFile) != 0)
        return Fail("the data could not be stored on the disk: " + ErrorText(errno));
    // A failed close has released the descriptor (and the lock) all the same.
    const int nFile = m_nFile;
    m_nFile = -1;
    if (CloseFile(nFile) != 0)
        return Fail("the file could not be closed: " + ErrorText(errno));
    m_bFinished = true;
    return true;
}

bool OrlSaveFile::Commit()
{
    if (!Finish())
        return false;
    m_bFinished = false;
    std::error_code error;
    const int nOld = HoldOldFile(fs::u8path(m_strTarget));
    fs::rename(fs::u8path(m_strTemporary), fs::u8path(m_strTarget), error);
    // The old file stays as it was when the rename failed; either way nothing else holds it.
    ReleaseOldFile(nOld);
    if (error)
        return Fail("the file could not take the target's place: " + error.message());
    m_strTemporary.clear();
    SyncFolder(fs::u8path(m_strTarget).parent_path());
    return true;
}

bool OrlSaveFile::CommitTogether(const std::vector<OrlSaveFile*>& vFiles, std::string& strError)
{
    const auto fnDiscardAll = [&]()
    {
        for (OrlSaveFile* pFile : vFiles)
            pFile->Discard();
    };
    for (OrlSaveFile* pFile : vFiles)
    {
        if (!pFile->Finish())
        {
            strError = pFile->GetError();
            fnDiscardAll();
            return false;
        }
    }
    CTemporaryNames names;
    std::vector<std::string> vKept;
    for (OrlSaveFile* pFile : vFiles)
        vKept.push_back(KeepOldFile(pFile->m_strTarget, names));
    std::error_code error;
    size_t nReplaced = 0;
    for (; nReplaced < vFiles.size(); ++nReplaced)
    {
        OrlSaveFile& cFile = *vFiles[nReplaced];
        fs::rename(fs::u8path(cFile.m_strTemporary), fs::u8path(cFile.m_strTarget), error);
        if (error)
        {
            cFile.Fail("the file could not take the target's place: " + error.message());
            strError = cFile.GetError();
            break;
        }
        cFile.m_strTemporary.clear();
        cFile.m_bFinished = false;
    }
    // Undone in reverse order, so that a target named twice gets its first old file back.
    for (size_t n = nReplaced < vFiles.size() ? nReplaced : 0; n-- > 0;)
    {
        const fs::path target = fs::u8path(vFiles[n]->m_strTarget);
        if (!vKept[n].empty())
            fs::rename(fs::u8path(vKept[n]), target, error);
        else
            fs::remove(target, error);
        vKept[n].clear();
    }
    for (const std::string& strKept : vKept)
    {
        if (strKept.empty())
            continue;
        const int nOld = HoldOldFile(fs::u8path(strKept));
        fs::remove(fs::u8path(strKept), error);
        ReleaseOldFile(nOld);
    }
    fnDiscardAll();
    if (nReplaced < vFiles.size())
        return false;
    // Each folder once: one sync stores the new entries of every target in it.
    std::set<std::string> setFolders;
    for (OrlSaveFile* pFile : vFiles)
    {
        const fs::path folder = fs::u8path(pFile->m_strTarget).parent_path();
        if (setFolders.insert(folder.u8string()).second)
            SyncFolder(folder);
    }
    return true;
}

std::string OrlSaveFile::GetError() const
{
    return "Cannot write \"" + m_strPath + "\": " + m_strReason;
}

bool OrlSaveFile::WriteOut(const char* pData, size_t nSize)
{
    if (m_pBlocks)
        return Stage(pData, nSize);
    // A large file goes on past the cache from the first block boundary of these bytes on; the bytes
    // before it are written through the cache, which keeps them when the file system refuses.
    const size_t nHead = static_cast<size_t>((kBlockSize - m_uiWritten % kBlockSize) % kBlockSize);
    if (!m_bUncachedTried && m_uiWritten + nSize >= kUncachedFrom && nSize > nHead)
    {
        m_bUncachedTried = true;
        m_pBlocks.reset(NewBlockBuffer());
        if (m_pBlocks)
        {
            if (!WriteThrough(pData, nHead))
                return false;
            pData += nHead;
            nSize -= nHead;
            if (SetUncached(true))
                return Stage(pData, nSize);
            m_pBlocks.reset();
        }
    }
    return WriteThrough(pData, nSize);
}

bool OrlSaveFile::WriteThrough(const char* pData, size_t nSize)
{
    // A write can take part of the data without an error (a file size limit, a full disk): the write of
    // the rest then reports the cause.
    while (nSize > 0)
    {
        const long long nWritten = WriteSome(m_nFile, pData, std::min(nSize, kMaxWrite));
        if (nWritten < 0 && errno == EINTR)
            continue;
        // A file system that takes writes past the cache but refuses one, or a part written that ends
        // inside a block, has the rest go through the cache.
        if (nWritten < 0 && errno == EINVAL && m_bUncached && SetUncached(false))
            continue;
        if (nWritten <= 0)
            return Fail(nWritten < 0 ? ErrorText(errno) : "the data could not be written completely");
        pData += nWritten;
        nSize -= static_cast<size_t>(nWritten);
        m_uiWritten += static_cast<unsigned long long>(nWritten);
    }
    if (!m_bUncached && m_uiWritten - m_uiWriteBack >= kWriteBackStep)
    {
        StartWriteBack(m_nFile, m_uiWriteBack, m_uiWritten - m_uiWriteBack);
        m_uiWriteBack = m_uiWritten;
    }
    return true;
}

bool OrlSaveFile::SetUncached(bool bOn)
{
    if (!SetUncachedWrites(m_nFile, bOn))
        return false;
    m_bUncached = bOn;
    return true;
}

bool OrlSaveFile::Stage(const char* pData, size_t nSize)
{
    while (nSize > 0)
    {
        const size_t nTaken = std::min(nSize, kBlockBuffer - m_nStaged);
        std::memcpy(m_pBlocks.get() + m_nStaged, pData, nTaken);
        m_nStaged += nTaken;
        pData += nTaken;
        nSize -= nTaken;
        if (m_nStaged == kBlockBuffer && !WriteStaged(false))
            return false;
    }
    return true;
}

bool OrlSaveFile::WriteStaged(bool bAll)
{
    const size_t nBlocks = m_nStaged / kBlockSize * kBlockSize;
    const size_t nRest = m_nStaged - nBlocks;
    if (!WriteThrough(m_pBlocks.get(), nBlocks))
        return false;
    m_nStaged = nRest;
    if (nRest > 0)
        std::memmove(m_pBlocks.get(), m_pBlocks.get() + nBlocks, nRest);
    if (!bAll || nRest == 0)
        return true;
    // The partial last block, through the cache, at a block boundary: the end of the file.
    m_nStaged = 0;
    if (m_bUncached && !SetUncached(false))
        return Fail("the last bytes could not be written: " + ErrorText(errno));
    return WriteThrough(m_pBlocks.get(), nRest);
}

bool OrlSaveFile::Fail(const std::string& strReason)
{
    if (!m_bFailed)
    {
        m_bFailed = true;
        m_strReason = strReason;
    }
    Discard();
    return false;
}

void OrlSaveFile::Discard()
{
    if (m_nFile >= 0)
    {
        CloseFile(m_nFile);
        m_nFile = -1;
    }
    if (!m_strTemporary.empty())
    {
        std::error_code error;
        fs::remove(fs::u8path(m_strTemporary), error);
        m_strTemporary.clear();
    }
    m_strBuffer.clear();
    m_pBlocks.reset();
    m_nStaged = 0;
    m_bUncached = false;
    m_bFinished = false;
}
