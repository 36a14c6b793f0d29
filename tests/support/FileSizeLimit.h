#pragma once
// A limit on the size of the files this process writes, for the tests of saves that run out of room: a
// write past the limit fails (EFBIG) instead of stopping the process, also for root, as a full disk
// makes it fail.

namespace dvtest
{
// Writes past the given number of bytes to any file fail for the object's lifetime; the limit and the
// signal's handling before it come back afterwards.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(unsigned long nBytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long m_nPrevious = 0;
    void (*m_pPreviousHandler)(int) = nullptr;
};
} // namespace dvtest
