#pragma once
// Helpers of the XML tests: a numeric locale with a decimal comma, a limit on the size of written files
// (so that a save fails part-way, also for root), and an independent gzip reader.

#include <string>

namespace dvtest
{
class TempDir;

// Sets LC_NUMERIC to a locale whose decimal mark is a comma for the object's lifetime: an installed one,
// or one built with localedef into a temporary folder. IsActive is false when neither is possible.
class ScopedCommaLocale
{
public:
    ScopedCommaLocale();
    ~ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool IsActive() const { return m_bActive; }

private:
    bool TrySet(const char* pName);

    std::string m_strPrevious;
    std::string m_strPreviousLocPath;
    bool m_bHadLocPath = false;
    bool m_bActive = false;
};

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
