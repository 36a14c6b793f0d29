/*
 * Pairs a named pipe with a thread that sleeps until the destructor wakes it or two seconds pass,
 * then opens the write end to free a blocked reader. The mutex guards both flags.
 */
#include "tests/support/ScopedPipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace dvtest
{
ScopedPipe::ScopedPipe(const std::string& strFolder, const std::string& strName)
    : m_strPath(strFolder + "/" + strName)
{
    // An existing path fails here too, before the thread starts.
    if (mkfifo(m_strPath.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the pipe " + m_strPath);
    m_cReleaser = std::thread(
        [this]()
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_cDone.wait_for(lock, std::chrono::seconds(2), [this]() { return m_bDone; }))
                return;
            // Without a reader this open fails at once; with one waiting, it lets the reader go on.
            const int nFile = open(m_strPath.c_str(), O_WRONLY | O_NONBLOCK);
            if (nFile >= 0)
            {
                m_bReaderWaited = true;
                close(nFile);
            }
        });
}

ScopedPipe::~ScopedPipe()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bDone = true;
    }
    // The flag is set before this, so a thread not yet waiting still sees it.
    m_cDone.notify_all();
    m_cReleaser.join();
    std::remove(m_strPath.c_str());
}

bool ScopedPipe::ReaderWaited() const
{
    // The releaser holds this lock from its open until the flag is set, so a just-freed reader
    // gets true.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bReaderWaited;
}
} // namespace dvtest
