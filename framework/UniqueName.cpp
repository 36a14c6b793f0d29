#include "framework/UniqueName.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace
{
// A whole word that is a decimal integer (with an optional sign) below the largest long long.
bool ReadCount(const std::string& strWord, long long& nValue)
{
    if (strWord.empty())
        return false;
    size_t i = (strWord[0] == '-' || strWord[0] == '+') ? 1 : 0;
    if (i == strWord.size())
        return false;
    for (; i < strWord.size(); ++i)
    {
        if (strWord[i] < '0' || strWord[i] > '9')
            return false;
    }
    errno = 0;
    nValue = std::strtoll(strWord.c_str(), nullptr, 10);
    return errno == 0 && nValue < LLONG_MAX;
}
} // namespace

std::string UniqueName(const std::string& strName, const std::function<bool(const std::string&)>& bTaken)
{
    std::vector<std::string> vParts;
    size_t nFrom = 0;
    for (size_t nBlank = strName.find(' '); nBlank != std::string::npos; nBlank = strName.find(' ', nFrom))
    {
        vParts.push_back(strName.substr(nFrom, nBlank - nFrom));
        nFrom = nBlank + 1;
    }
    vParts.push_back(strName.substr(nFrom));

    std::string strCandidate = strName;
    while (bTaken(strCandidate))
    {
        long long nValue = 0;
        if (ReadCount(vParts.back(), nValue))
            vParts.back() = std::to_string(nValue + 1);
        else
            vParts.push_back("2");
        strCandidate = vParts.front();
        for (size_t i = 1; i < vParts.size(); ++i)
            strCandidate += ' ' + vParts[i];
    }
    return strCandidate;
}
