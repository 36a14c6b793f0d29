/*
 * Splits a version text at its dots into whole numbers and answers two questions from them,
 * keeping no state between calls. Both tests go through ReadVersion, which hands each piece to
 * ReadField, so they share one reading of odd texts.
 */
#include "model/document/DocumentVersion.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace
{
// One field of a version text: decimal digits with optional blanks around them; anything else is 0. A
// number too long for an int counts as the largest int.
int ReadField(const std::string& strField)
{
    std::size_t i = 0;
    while (i < strField.size() && std::isspace(static_cast<unsigned char>(strField[i])) != 0)
    {
        ++i;
    }
    const std::size_t uiStart = i;
    long long llValue = 0;
    while (i < strField.size() && std::isdigit(static_cast<unsigned char>(strField[i])) != 0)
    {
        // Capping at every digit keeps the value at INT_MAX or less before the next
        // multiplication, so even a very long field cannot overflow the long long.
        llValue = std::min<long long>(llValue * 10 + (strField[i] - '0'), INT_MAX);
        ++i;
    }
    const std::size_t uiEnd = i;
    while (i < strField.size() && std::isspace(static_cast<unsigned char>(strField[i])) != 0)
    {
        ++i;
    }
    if (uiEnd == uiStart || i != strField.size())
    {
        return 0;
    }
    return static_cast<int>(llValue);
}

std::vector<int> ReadVersion(const std::string& strVersion)
{
    std::vector<int> vFields;
    if (strVersion.empty())
    {
        return vFields;
    }
    std::size_t uiStart = 0;
    for (;;)
    {
        const std::size_t uiDot = strVersion.find('.', uiStart);
        // Without a further dot uiDot is npos, and substr clips the huge count to the end of the
        // text. A trailing dot gives an empty last piece: "9." reads as 9, 0.
        vFields.push_back(ReadField(strVersion.substr(uiStart, uiDot - uiStart)));
        if (uiDot == std::string::npos)
        {
            return vFields;
        }
        uiStart = uiDot + 1;
    }
}
} // namespace

bool FileVersionIsNewer(std::string strVersion)
{
    const std::vector<int> vFields = ReadVersion(strVersion);
    const int anThis[3] = {9, 5, 1};
    for (std::size_t i = 0; i < 3; ++i)
    {
        if (i >= vFields.size())
        {
            return false;
        }
        // The first differing field decides, by number: 9.10 is later than 9.5.1 because 10 > 5.
        if (vFields[i] != anThis[i])
        {
            return vFields[i] > anThis[i];
        }
    }
    return false;
}

bool NeedToFixFrondCollision820(std::string strVersion)
{
    const std::vector<int> vFields = ReadVersion(strVersion);
    return vFields.size() >= 2 && vFields[0] == 8 && vFields[1] <= 1;
}
