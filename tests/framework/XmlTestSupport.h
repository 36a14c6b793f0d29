#pragma once
// Helpers of the XML and file tests: a limit on the size of written files (so that a save fails
// part-way, also for root) and an independent gzip reader.

#include <string>

namespace dvtest
{
// Writes past the given number of bytes to any file fail (EFBIG) for the object's lifetime.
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

// The content of a gzip-compressed file through zlib's own reader; bOk is false on any read error.
std::string GunzipFile(const std::string& strPath, bool& bOk);

// The names of the entries of a folder, sorted.
std::string ListFolder(const std::string& strPath);
} // namespace dvtest
