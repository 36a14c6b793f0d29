#include "platform/file/OrlReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <stdio.h>

#include <filesystem>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <system_error>

namespace
{
std::string ErrorText(int nError)
{
    return std::generic_category().message(nError);
}

const char* const kNotRegular = "it is a pipe, socket or device, not a regular file";

#ifdef _WIN32
long long ReadSome(int nFile, char* pBuffer, std::size_t nCount)
{
    return _read(nFile, pBuffer, static_cast<unsigned>(nCount));
}
#else
long long ReadSome(int nFile, char* pBuffer, std::size_t nCount)
{
    for (;;)
    {
        const ssize_t nRead = read(nFile, pBuffer, nCount);
        if (nRead >= 0 || errno != EINTR)
            return nRead;
    }
}
#endif

// Up to nCount bytes into pBuffer, fewer only at the end of the file; -1 on a read error.
long long ReadUpTo(int nFile, char* pBuffer, std::size_t nCount)
{
    constexpr std::size_t c_nChunk = std::size_t(1) << 20;
    std::size_t nDone = 0;
    while (nDone < nCount)
    {
        const long long nRead = ReadSome(nFile, pBuffer + nDone, std::min(c_nChunk, nCount - nDone));
        if (nRead < 0)
            return -1;
        if (nRead == 0)
            break;
        nDone += static_cast<std::size_t>(nRead);
    }
    return static_cast<long long>(nDone);
}
} // namespace

#ifdef _WIN32
int OrlOpenRegularFile(const std::string& strPath, std::string& strReason, long long& nSize)
{
    nSize = 0;
    const int nFile = _wopen(std::filesystem::u8path(strPath).c_str(), _O_RDONLY | _O_BINARY);
    if (nFile < 0)
    {
        strReason = ErrorText(errno);
        return -1;
    }
    struct _stat64 status = {};
    if (_fstat64(nFile, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
    {
        strReason = (status.st_mode & _S_IFMT) == _S_IFDIR ? ErrorText(EISDIR) : kNotRegular;
        _close(nFile);
        return -1;
    }
    nSize = status.st_size;
    return nFile;
}

void OrlCloseFile(int nFile)
{
    _close(nFile);
}

bool OrlReadFileAt(int nFile, long long nOffset, void* pBuffer, std::size_t nCount)
{
    const long long nWas = _lseeki64(nFile, 0, SEEK_CUR);
    if (nWas < 0 || nOffset < 0 || _lseeki64(nFile, nOffset, SEEK_SET) != nOffset)
        return false;
    const bool bRead = _read(nFile, pBuffer, static_cast<unsigned>(nCount)) == static_cast<int>(nCount);
    return _lseeki64(nFile, nWas, SEEK_SET) == nWas && bRead;
}
#else
int OrlOpenRegularFile(const std::string& strPath, std::string& strReason, long long& nSize)
{
    nSize = 0;
    // Without O_NONBLOCK opening a pipe waits for a writer; O_NOCTTY keeps a terminal from becoming the
    // process's controlling terminal.
    const int nFile = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nFile < 0)
    {
        strReason = ErrorText(errno);
        return -1;
    }
    struct stat status = {};
    if (fstat(nFile, &status) != 0)
    {
        strReason = ErrorText(errno);
        close(nFile);
        return -1;
    }
    if (!S_ISREG(status.st_mode))
    {
        strReason = S_ISDIR(status.st_mode) ? ErrorText(EISDIR) : kNotRegular;
        close(nFile);
        return -1;
    }
    // Reads of a regular file do not block anyway; the flag goes so that nothing depends on it.
    const int nFlags = fcntl(nFile, F_GETFL);
    if (nFlags != -1)
        fcntl(nFile, F_SETFL, nFlags & ~O_NONBLOCK);
    nSize = status.st_size;
    return nFile;
}

void OrlCloseFile(int nFile)
{
    close(nFile);
}

bool OrlReadFileAt(int nFile, long long nOffset, void* pBuffer, std::size_t nCount)
{
    if (nOffset < 0)
        return false;
    auto* pAt = static_cast<char*>(pBuffer);
    while (nCount > 0)
    {
        const ssize_t nRead = pread(nFile, pAt, nCount, static_cast<off_t>(nOffset));
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            return false;
        pAt += nRead;
        nOffset += nRead;
        nCount -= static_cast<std::size_t>(nRead);
    }
    return true;
}
#endif

namespace
{
// Reads the regular file at the path into strBytes. Once it is open, fnPlan(nSize, nCount, nMost,
// strReason) gives how many bytes to read and the most that may come, or refuses the file unread with
// false and the reason. A read error, or more than nMost bytes read, clears strBytes and gives false.
template <class FPlan>
bool ReadRegular(const std::string& strPath, std::string& strBytes, std::string& strReason, FPlan fnPlan)
{
    strBytes.clear();
    long long nSize = 0;
    const int nFile = OrlOpenRegularFile(strPath, strReason, nSize);
    if (nFile < 0)
        return false;
    std::size_t nCount = 0;
    long long nMost = 0;
    if (!fnPlan(nSize, nCount, nMost, strReason))
    {
        OrlCloseFile(nFile);
        return false;
    }
    strBytes.resize(nCount);
    const long long nRead = ReadUpTo(nFile, strBytes.data(), nCount);
    const int nError = errno;
    OrlCloseFile(nFile);
    if (nRead < 0 || nRead > nMost)
    {
        strReason = nRead < 0 ? ErrorText(nError) : "it grew while it was read";
        strBytes.clear();
        return false;
    }
    strBytes.resize(static_cast<std::size_t>(nRead));
    return true;
}
} // namespace

bool OrlReadRegularFile(const std::string& strPath, long long nMaxBytes, std::string& strBytes,
                        std::string& strReason)
{
    return ReadRegular(
        strPath, strBytes, strReason,
        [nMaxBytes](long long nSize, std::size_t& nCount, long long& nMost, std::string& strWhy)
        {
            if (nSize > nMaxBytes)
            {
                strWhy = "it holds " + std::to_string(nSize) + " bytes, more than the " +
                         std::to_string(nMaxBytes) + " bytes that may be read";
                return false;
            }
            // One byte more than the size shows a file that grew since it was opened.
            nCount = static_cast<std::size_t>(nSize) + 1;
            nMost = nSize;
            return true;
        });
}

bool OrlReadFileStart(const std::string& strPath, std::size_t nCount, std::string& strBytes,
                      std::string& strReason)
{
    return ReadRegular(strPath, strBytes, strReason,
                       [nCount](long long, std::size_t& nToRead, long long& nMost, std::string&)
                       {
                           nToRead = nCount;
                           nMost = std::numeric_limits<long long>::max();
                           return true;
                       });
}
