#pragma once
// A limit on the address space of this process, for the tests of what runs out of memory: an allocation
// past the limit fails (std::bad_alloc, a thread that gets no stack) as on a full machine or under a
// user's limit, deterministically and without filling the machine. Meant for a child process of a death
// test ("threadsafe" style), whose failures cannot disturb the other tests.

#include <cstddef>

namespace dvtest
{
// Whether the limit can be tested here: not under the address sanitizer, whose shadow memory alone takes
// more address space than any limit leaves.
bool AddressSpaceLimitWorks();

// Gives every thread started afterwards a stack larger than any the C library keeps from ended threads, so
// that a new thread maps its stack, which a limit then refuses.
void MapTheStacksOfNewThreads();

// The address space of this process grows by at most uiHeadroom bytes for the object's lifetime; the
// previous limit comes back afterwards.
class ScopedAddressSpaceLimit
{
public:
    explicit ScopedAddressSpaceLimit(std::size_t uiHeadroom);
    ~ScopedAddressSpaceLimit();
    ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit&) = delete;
    ScopedAddressSpaceLimit& operator=(const ScopedAddressSpaceLimit&) = delete;

    // The bytes of address space this process holds now (the first field of /proc/self/statm).
    static std::size_t CurrentAddressSpace();

private:
    unsigned long m_nPrevious = 0;
};
} // namespace dvtest
