#pragma once
// Pages of large memory: huge pages for fresh memory that is written through soon after it is made
// (faulting it in 4 KiB at a time can cost more than the writing itself), and freed pages handed back to
// the system.

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>

// Asks for huge pages for the whole 2 MiB pages that lie within [pBegin, pEnd), where the system grants
// them on request. Only a hint: where it is refused the pages are faulted in as they come.
inline void AdviseHugePages(const void* pBegin, const void* pEnd)
{
#if defined(__linux__)
    constexpr std::uintptr_t c_uiHugePage = std::uintptr_t(1) << 21;
    const std::uintptr_t uiFirst =
        (reinterpret_cast<std::uintptr_t>(pBegin) + c_uiHugePage - 1) & ~(c_uiHugePage - 1);
    const std::uintptr_t uiLast = reinterpret_cast<std::uintptr_t>(pEnd) & ~(c_uiHugePage - 1);
    if (uiLast > uiFirst)
        madvise(reinterpret_cast<void*>(uiFirst), uiLast - uiFirst, MADV_HUGEPAGE);
#else
    (void)pBegin;
    (void)pEnd;
#endif
}

// Hands the pages of freed blocks back to the system. Blocks freed from the heaps of worker threads stay
// resident otherwise, and what is made next comes on top of them.
inline void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
