// Wildcard filters: '*', '?' and sets, case-sensitive, found anywhere in a text.
#include "framework/WildcardMatch.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(WildcardMatch, PatternsFindPartsOfNames)
{
    struct SCase
    {
        const char* m_szPattern;
        const char* m_szText;
        bool m_bFinds;
    };
    // An unclosed "[" is matched as a plain character, so it is found in "a[b". The empty pattern
    // finds nothing, whereas "*" finds even the empty text. The last row has four stars and no 'b'
    // in the text, which is costly for a matcher that tries every way to split the text.
    const SCase asCases[] = {
        {"Base", "Base 2", true},   {"base", "Base 2", false}, {"B*2", "My Base 2", true},
        {"B?se", "Bose", true},     {"B?se", "Bse", false},    {"[BC]ase", "Case", true},
        {"[!B]ase", "Base", false}, {"[a-c]x", "bx", true},    {"*", "", true},
        {"", "anything", false},    {"a.b", "aXb", false},     {"a.b", "a.b", true},
        {"(x)", "f(x)", true},      {"[", "a[b", true},        {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(std::string(sCase.m_szPattern) + " / " + sCase.m_szText);
        EXPECT_EQ(CWildcardMatcher(sCase.m_szPattern).Finds(sCase.m_szText), sCase.m_bFinds);
    }
}
} // namespace
