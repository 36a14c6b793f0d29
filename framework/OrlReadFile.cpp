/*
 * Opens a path for reading and hands back a descriptor only if it belongs to a regular file. Both
 * platform variants open first and then query the descriptor, not the path, so the type and size
 * describe the very file that was opened.
 */
#include "framework/OrlReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>

#include <QString>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <system_error>

namespace
{
std::string ErrorText(int nError)
{
    return std::generic_category().message(nError);
}

const char* const kNotRegular = "it is a pipe, socket or device, not a regular file";
} // namespace

#ifdef _WIN32
int OrlOpenRegularFile(const std::string& strPath, std::string& strReason, long long& nSize)
{
    nSize = 0;
    // Binary mode stops the runtime from translating line ends, which would make the bytes read
    // differ from nSize.
    const int nFile = _wopen(reinterpret_cast<const wchar_t*>(QString::fromStdString(strPath).utf16()),
                             _O_RDONLY | _O_BINARY);
    if (nFile < 0)
    {
        strReason = ErrorText(errno);
        return -1;
    }
    struct _stat64 status = {};
    // The mask strips the permission bits, which would otherwise spoil the comparison.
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
        // The reason is taken before close, which may overwrite errno.
        strReason = ErrorText(errno);
        close(nFile);
        return -1;
    }
    if (!S_ISREG(status.st_mode))
    {
        // Opening a directory read-only succeeds here, so it has to be turned away by type.
        strReason = S_ISDIR(status.st_mode) ? ErrorText(EISDIR) : kNotRegular;
        close(nFile);
        return -1;
    }
    // Reads of a regular file do not block anyway; the flag goes so that nothing depends on it.
    const int nFlags = fcntl(nFile, F_GETFL);
    // If the flags cannot be read, the descriptor is still returned, with O_NONBLOCK left on.
    if (nFlags != -1)
        fcntl(nFile, F_SETFL, nFlags & ~O_NONBLOCK);
    nSize = status.st_size;
    return nFile;
}

void OrlCloseFile(int nFile)
{
    close(nFile);
}
#endif
