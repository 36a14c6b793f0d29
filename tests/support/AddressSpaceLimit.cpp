/*
 * Lowers the soft address space limit to what is mapped now plus a headroom, and puts the old
 * value back on destruction. MapTheStacksOfNewThreads must run before the threads under test
 * start, as it changes only the defaults for later ones.
 */
#include "tests/support/AddressSpaceLimit.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace dvtest
{
bool AddressSpaceLimitWorks()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

void MapTheStacksOfNewThreads()
{
    pthread_attr_t sAttributes;
    pthread_attr_init(&sAttributes);
    pthread_attr_setstacksize(&sAttributes, 256u << 20);
    pthread_setattr_default_np(&sAttributes);
    pthread_attr_destroy(&sAttributes);
}

std::size_t ScopedAddressSpaceLimit::CurrentAddressSpace()
{
    unsigned long nPages = 0;
    if (std::FILE* pFile = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(pFile, "%lu", &nPages) != 1)
        {
            nPages = 0;
        }
        std::fclose(pFile);
    }
    // The file counts pages: 1000 pages of 4096 bytes make 4096000 bytes. A failed read gives 0.
    return static_cast<std::size_t>(nPages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

ScopedAddressSpaceLimit::ScopedAddressSpaceLimit(std::size_t uiHeadroom)
{
    rlimit sLimit{};
    getrlimit(RLIMIT_AS, &sLimit);
    m_nPrevious = sLimit.rlim_cur;
    // The hard limit stays as it was, so the destructor can raise the soft one again without
    // privileges.
    sLimit.rlim_cur = CurrentAddressSpace() + uiHeadroom;
    setrlimit(RLIMIT_AS, &sLimit);
}

ScopedAddressSpaceLimit::~ScopedAddressSpaceLimit()
{
    rlimit sLimit{};
    getrlimit(RLIMIT_AS, &sLimit);
    sLimit.rlim_cur = m_nPrevious;
    setrlimit(RLIMIT_AS, &sLimit);
}
} // namespace dvtest
