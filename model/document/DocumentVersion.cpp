#include "model/document/DocumentVersion.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace
{
// One part of a version text: decimal digits with optional blanks around them; anything else is 0. A
// number too long for an int counts as the largest int.
int ReadPart(const std::string& strPart)
{
    std::size_t i = 0;
    while (i < strPart.size() && std::isspace(static_cast<unsigned char>(strPart[i])) != 0)
    {
        ++i;
    }
    const std::size_t uiStart = i;
    long long llValue = 0;
    while (i < strPart.size() && std::isdigit(static_cast<unsigned char>(strPart[i])) != 0)
    {
        llValue = std::min<long long>(llValue * 10 + (strPart[i] - '0'), INT_MAX);
        ++i;
    }
    const std::size_t uiEnd = i;
    while (i < strPart.size() && std::isspace(static_cast<unsigned char>(strPart[i])) != 0)
    {
        ++i;
    }
    if (uiEnd == uiStart || i != strPart.size())
    {
        return 0;
    }
    return static_cast<int>(llValue);
}

std::vector<int> ReadVersion(const std::string& strVersion)
{
    std::vector<int> vParts;
    if (strVersion.empty())
    {
        return vParts;
    }
    std::size_t uiStart = 0;
    for (;;)
    {
        const std::size_t uiDot = strVersion.find('.', uiStart);
        vParts.push_back(ReadPart(strVersion.substr(uiStart, uiDot - uiStart)));
        if (uiDot == std::string::npos)
        {
            return vParts;
        }
        uiStart = uiDot + 1;
    }
}
} // namespace

bool FileVersionIsNewer(std::string strVersion)
{
    const std::vector<int> vParts = ReadVersion(strVersion);
    const int anThis[3] = {9, 5, 1};
    for (std::size_t i = 0; i < 3; ++i)
    {
        if (i >= vParts.size())
        {
            return false;
        }
        if (vParts[i] != anThis[i])
        {
            return vParts[i] > anThis[i];
        }
    }
    return false;
}

bool NeedToFixFrondCollision820(std::string strVersion)
{
    const std::vector<int> vParts = ReadVersion(strVersion);
    return vParts.size() >= 2 && vParts[0] == 8 && vParts[1] <= 1;
}
