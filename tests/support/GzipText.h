#pragma once
// The whole text of a file as zlib's gzip reader gives it: a compressed file inflated, a plain one as it
// is; empty when the file cannot be opened. The test program links zlib.

#include <zlib.h>

#include <cstddef>
#include <string>

namespace dvtest
{
inline std::string Inflate(const std::string& strPath)
{
    gzFile pFile = gzopen(strPath.c_str(), "rb");
    if (pFile == nullptr)
        return std::string();
    std::string strText;
    char acBuffer[65536];
    int nRead = 0;
    while ((nRead = gzread(pFile, acBuffer, sizeof(acBuffer))) > 0)
        strText.append(acBuffer, static_cast<std::size_t>(nRead));
    gzclose(pFile);
    return strText;
}
} // namespace dvtest
