#pragma once
// Wildcard patterns as the filters of the property interface take them: '*' stands for any run of
// characters, '?' for any one character and "[...]" for one character of a set ("[!...]" or "[^...]"
// for one outside it); every other character stands for itself, case-sensitive. A pattern "finds" a text
// when some part of the text matches it whole.
//
// Threading: a matcher is immutable once made and may be shared by threads.

#include <memory>
#include <string>

class CWildcardMatcher
{
public:
    explicit CWildcardMatcher(const std::string& strPattern);
    ~CWildcardMatcher();
    CWildcardMatcher(const CWildcardMatcher&) = delete;
    CWildcardMatcher& operator=(const CWildcardMatcher&) = delete;

    // True when some part of strText matches the pattern; an empty pattern finds nothing.
    bool Finds(const std::string& strText) const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_pImpl;
};
