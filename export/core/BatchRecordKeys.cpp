#include "export/core/BatchRecordKeys.h"

std::string CBatchRecordKeys::Key(const std::string& strParent, const std::string& strName)
{
    // The name with its line breaks and backslashes escaped, so that no name can imitate the separators.
    std::string strEscaped;
    strEscaped.reserve(strName.size());
    for (const char ch : strName)
    {
        if (ch == '\\')
            strEscaped += "\\\\";
        else if (ch == '\n')
            strEscaped += "\\n";
        else
            strEscaped += ch;
    }
    std::string strKey = strParent + "\n" + strEscaped;
    const int nOccurrence = m_mapSeen[strKey]++;
    return strKey + "\n" + std::to_string(nOccurrence);
}
