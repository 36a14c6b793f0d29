#include "tests/support/FileSizeLimit.h"

#include <sys/resource.h>

#include <csignal>

namespace dvtest
{
ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long nBytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_nPrevious = limit.rlim_cur;
    limit.rlim_cur = nBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Without this the process would be stopped by the signal instead of seeing a failed write.
    m_pPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_nPrevious;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_pPreviousHandler);
}
} // namespace dvtest
