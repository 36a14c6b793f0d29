#pragma once
// A named pipe that cannot hang a test: the tests of every reader of named files make one to show that
// the reader refuses it instead of waiting for a writer.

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
    explicit ScopedPipe(const std::string& strFolder, const std::string& strName = "pipe");
    ~ScopedPipe();
    ScopedPipe(const ScopedPipe&) = delete;
    ScopedPipe& operator=(const ScopedPipe&) = delete;

    const std::string& Path() const { return m_strPath; }
    // Whether a reader was found waiting on the pipe and had to be let go.
    bool ReaderWaited() const;

private:
    std::string m_strPath;
    mutable std::mutex m_mutex;
    std::condition_variable m_cDone;
    bool m_bDone = false;
    bool m_bReaderWaited = false;
    std::thread m_cReleaser;
};
} // namespace dvtest
