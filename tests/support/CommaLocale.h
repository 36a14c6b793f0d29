#pragma once
// Switches LC_NUMERIC to a locale whose decimal mark is a comma for the object's lifetime, so that
// tests can show that numbers in files and texts ignore the user's locale. scripts/setup builds
// de_DE.UTF-8; IsActive is false when no such locale is installed.

#include <string>

namespace dvtest
{
class ScopedCommaLocale
{
public:
    ScopedCommaLocale();
    ~ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool IsActive() const { return m_bActive; }

private:
    std::string m_strPrevious;
    bool m_bActive = false;
};
} // namespace dvtest
