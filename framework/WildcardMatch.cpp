#include "framework/WildcardMatch.h"

#include <vector>

// One element of a pattern: a literal character, any one character, any run, or a set.
struct SWildcardToken
{
    enum EKind
    {
        LITERAL,
        ONE,
        RUN,
        SET
    };
    EKind m_eKind = LITERAL;
    char m_cLiteral = 0;
    bool m_bNegated = false;
    // Pairs of first and last character of the set's ranges.
    std::vector<std::pair<char, char>> m_vRanges;

    bool Accepts(char c) const
    {
        switch (m_eKind)
        {
            case LITERAL:
                return c == m_cLiteral;
            case ONE:
                return true;
            case SET:
            {
                bool bIn = false;
                for (const auto& sRange : m_vRanges)
                    bIn = bIn || (c >= sRange.first && c <= sRange.second);
                return bIn != m_bNegated;
            }
            case RUN:
                break;
        }
        return false;
    }
};

struct CWildcardMatcher::SImpl
{
    std::vector<SWildcardToken> m_vTokens;
};

CWildcardMatcher::CWildcardMatcher(const std::string& strPattern) : m_pImpl(std::make_unique<SImpl>())
{
    std::vector<SWildcardToken>& vTokens = m_pImpl->m_vTokens;
    for (std::size_t i = 0; i < strPattern.size(); ++i)
    {
        SWildcardToken sToken;
        const char c = strPattern[i];
        const std::size_t uiClose = c == '[' ? strPattern.find(']', i + 2) : std::string::npos;
        if (c == '*')
        {
            sToken.m_eKind = SWildcardToken::RUN;
        }
        else if (c == '?')
        {
            sToken.m_eKind = SWildcardToken::ONE;
        }
        else if (uiClose != std::string::npos)
        {
            sToken.m_eKind = SWildcardToken::SET;
            std::size_t k = i + 1;
            if (strPattern[k] == '!' || strPattern[k] == '^')
            {
                sToken.m_bNegated = true;
                ++k;
            }
            for (; k < uiClose; ++k)
            {
                if (k + 2 < uiClose && strPattern[k + 1] == '-')
                {
                    sToken.m_vRanges.emplace_back(strPattern[k], strPattern[k + 2]);
                    k += 2;
                }
                else
                {
                    sToken.m_vRanges.emplace_back(strPattern[k], strPattern[k]);
                }
            }
            i = uiClose;
        }
        else
        {
            sToken.m_cLiteral = c;
        }
        vTokens.push_back(sToken);
    }
}

CWildcardMatcher::~CWildcardMatcher() = default;

bool CWildcardMatcher::Finds(const std::string& strText) const
{
    const std::vector<SWildcardToken>& vTokens = m_pImpl->m_vTokens;
    if (vTokens.empty())
        return false;
    // abReach[j]: the first j tokens can match a part of the text that ends at the current position; the
    // part may start anywhere, so position 0 of the tokens is always reachable. O(text x pattern).
    const std::size_t n = vTokens.size();
    std::vector<char> abReach(n + 1, 0);
    const auto fnCloseRuns = [&](std::vector<char>& ab)
    {
        for (std::size_t j = 0; j < n; ++j)
            if (ab[j] && vTokens[j].m_eKind == SWildcardToken::RUN)
                ab[j + 1] = 1;
    };
    abReach[0] = 1;
    fnCloseRuns(abReach);
    if (abReach[n])
        return true;
    std::vector<char> abNext(n + 1, 0);
    for (const char c : strText)
    {
        std::fill(abNext.begin(), abNext.end(), 0);
        abNext[0] = 1;
        for (std::size_t j = 0; j < n; ++j)
        {
            if (!abReach[j])
                continue;
            if (vTokens[j].m_eKind == SWildcardToken::RUN)
                abNext[j] = 1;
            else if (vTokens[j].Accepts(c))
                abNext[j + 1] = 1;
        }
        fnCloseRuns(abNext);
        if (abNext[n])
            return true;
        abReach.swap(abNext);
    }
    return false;
}
