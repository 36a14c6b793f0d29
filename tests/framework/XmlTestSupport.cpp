/*
 * Reads gzip files back through zlib and lists folders in a fixed order, so that tests can compare
 * both as plain strings.
 */
#include "tests/framework/XmlTestSupport.h"

#include "tests/support/TempDir.h"

#include <zlib.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace dvtest
{
std::string GunzipFile(const std::string& strPath, bool& bOk)
{
    std::string strText;
    bOk = false;
    gzFile pFile = gzopen(strPath.c_str(), "rb");
    if (!pFile)
        return strText;
    // zlib also reads uncompressed files, passing them through as they are. Such a file leaves bOk
    // false here.
    if (gzdirect(pFile) == 0)
    {
        std::vector<char> vChunk(1 << 16);
        int nRead = 0;
        while ((nRead = gzread(pFile, vChunk.data(), static_cast<unsigned>(vChunk.size()))) > 0)
            strText.append(vChunk.data(), static_cast<size_t>(nRead));
        int nError = Z_OK;
        // gzread alone can't tell a truncated file from a complete one, hence the look at the
        // error state.
        gzerror(pFile, &nError);
        bOk = nRead == 0 && nError == Z_OK;
    }
    // gzclose comes first in the condition so that it runs even when bOk is already false.
    bOk = gzclose(pFile) == Z_OK && bOk;
    return strText;
}

std::string ListFolder(const std::string& strPath)
{
    std::vector<std::string> vNames;
    for (const auto& entry : std::filesystem::directory_iterator(strPath))
        vNames.push_back(entry.path().filename().string());
    std::sort(vNames.begin(), vNames.end());
    std::string strList;
    for (const auto& strName : vNames)
        strList += (strList.empty() ? "" : " ") + strName;
    return strList;
}
} // namespace dvtest
