#pragma once
// Helpers of the XML and file tests: an independent gzip reader, and a pipe that cannot hang a test. The
// limit on the size of written files is the shared one (tests/support/FileSizeLimit.h).

#include "tests/support/FileSizeLimit.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace dvtest
{
// A named pipe in the folder for the object's lifetime. A reader that waits for a writer on it is let go
// after two seconds (a writer opens and closes it), so that a reader that should have refused the pipe
// makes its test fail instead of hanging it.
class ScopedPipe
{
public:
    explicit ScopedPipe(const std::string& strFolder);
    ~ScopedPipe();
    ScopedPipe(const ScopedPipe&) = delete;
    ScopedPipe& operator=(const ScopedPipe&) = delete;

    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
    std::mutex m_mutex;
    std::condition_variable m_cDone;
    bool m_bDone = false;
    std::thread m_cReleaser;
};

// The content of a gzip-compressed file through zlib's own reader; bOk is false on any read error.
std::string GunzipFile(const std::string& strPath, bool& bOk);

// The names of the entries of a folder, sorted.
std::string ListFolder(const std::string& strPath);
} // namespace dvtest
