#include "framework/OrlSaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

namespace
{
constexpr size_t kBufferSize = 0x10000;
// The largest amount handed to one write call.
constexpr size_t kMaxWrite = 0x40000000;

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

int SyncFile(int nFile)
{
    return _commit(nFile);
}

int CloseFile(int nFile)
{
    return _close(nFile);
}

void SyncFolder(const fs::path&) {}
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

int SyncFile(int nFile)
{
    return fsync(nFile);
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
#endif

// The file to replace: a symbolic link is followed to the file it names, so that the link stays.
fs::path ResolveTarget(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)))
        return path;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved;
}

// Why a target that exists cannot be replaced; empty when it is a regular file or does not exist.
std::string TargetFault(const fs::file_status& status)
{
    if (!fs::exists(status) || fs::is_regular_file(status))
        return std::string();
    if (fs::is_directory(status))
        return ErrorText(EISDIR);
    return "it is not a regular file";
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
    m_strReason.clear();
    m_strBuffer.clear();

    const fs::path target = ResolveTarget(fs::u8path(m_strPath));
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const std::string strFault = TargetFault(status);
    if (!strFault.empty())
        return Fail(strFault);
    m_strTarget = target.u8string();

    // A fresh name beside the target: created exclusively, so that no other file is ever written.
    std::random_device device;
    std::mt19937 random(device());
    std::uniform_int_distribution<int> digit(0, 35);
    const char* const pDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int nTry = 0; nTry < 100 && m_nFile < 0; ++nTry)
    {
        std::string strSuffix = ".";
        for (int i = 0; i < 8; ++i)
            strSuffix += pDigits[digit(random)];
        m_strTemporary = m_strTarget + strSuffix + ".tmp";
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
    // The replaced file's permissions carry over; failing to set them does not stop the save.
    if (fs::is_regular_file(status))
        fs::permissions(fs::u8path(m_strTemporary), status.permissions(), error);
    return true;
}

bool OrlSaveFile::Write(const char* pData, size_t nSize)
{
    if (m_bFailed || m_nFile < 0)
        return false;
    if (m_strBuffer.size() + nSize > kBufferSize)
    {
        if (!WriteOut(m_strBuffer.data(), m_strBuffer.size()))
            return false;
        m_strBuffer.clear();
    }
    if (nSize >= kBufferSize)
        return WriteOut(pData, nSize);
    m_strBuffer.append(pData, nSize);
    return true;
}

bool OrlSaveFile::Commit()
{
    if (m_bFailed || m_nFile < 0)
    {
        Discard();
        return false;
    }
    if (!WriteOut(m_strBuffer.data(), m_strBuffer.size()))
        return false;
    m_strBuffer.clear();
    if (SyncFile(m_nFile) != 0)
        return Fail("the data could not be stored on the disk: " + ErrorText(errno));
    // A failed close has released the descriptor all the same.
    const int nFile = m_nFile;
    m_nFile = -1;
    if (CloseFile(nFile) != 0)
        return Fail("the file could not be closed: " + ErrorText(errno));
    std::error_code error;
    fs::rename(fs::u8path(m_strTemporary), fs::u8path(m_strTarget), error);
    if (error)
        return Fail("the file could not take the target's place: " + error.message());
    m_strTemporary.clear();
    SyncFolder(fs::u8path(m_strTarget).parent_path());
    return true;
}

std::string OrlSaveFile::GetError() const
{
    return "Cannot write \"" + m_strPath + "\": " + m_strReason;
}

bool OrlSaveFile::WriteOut(const char* pData, size_t nSize)
{
    // A write can take part of the data without an error (a file size limit, a full disk): the write of
    // the rest then reports the cause.
    while (nSize > 0)
    {
        const long long nWritten = WriteSome(m_nFile, pData, std::min(nSize, kMaxWrite));
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return Fail(nWritten < 0 ? ErrorText(errno) : "the data could not be written completely");
        pData += nWritten;
        nSize -= static_cast<size_t>(nWritten);
    }
    return true;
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
}
