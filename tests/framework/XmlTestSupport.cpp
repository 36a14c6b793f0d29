#include "tests/framework/XmlTestSupport.h"

#include "tests/support/TempDir.h"

#include <zlib.h>

#include <sys/resource.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace dvtest
{
namespace
{
// A locale built once per test program; its folder lives as long as the program.
std::unique_ptr<TempDir>& BuiltLocaleFolder()
{
    static std::unique_ptr<TempDir> pFolder;
    return pFolder;
}
} // namespace

ScopedCommaLocale::ScopedCommaLocale()
{
    const char* pPrevious = std::setlocale(LC_NUMERIC, nullptr);
    m_strPrevious = pPrevious ? pPrevious : "C";
    const char* pLocPath = std::getenv("LOCPATH");
    m_bHadLocPath = pLocPath != nullptr;
    m_strPreviousLocPath = pLocPath ? pLocPath : "";
    for (const char* pName : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (TrySet(pName))
            return;
    // Only the numeric category is needed: a small definition is enough for localedef.
    auto& pFolder = BuiltLocaleFolder();
    if (!pFolder)
    {
        pFolder = std::make_unique<TempDir>();
        const std::string strSource = pFolder->WriteFile(
            "comma.src",
            "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
        const std::string strCommand = "localedef -c -i '" + strSource + "' -f UTF-8 '" +
                                       pFolder->File("comma_TEST.UTF-8") + "' >/dev/null 2>&1";
        [[maybe_unused]] const int nResult = std::system(strCommand.c_str());
    }
    setenv("LOCPATH", pFolder->Path().c_str(), 1);
    TrySet("comma_TEST.UTF-8");
}

ScopedCommaLocale::~ScopedCommaLocale()
{
    std::setlocale(LC_NUMERIC, m_strPrevious.c_str());
    if (m_bHadLocPath)
        setenv("LOCPATH", m_strPreviousLocPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

bool ScopedCommaLocale::TrySet(const char* pName)
{
    m_bActive = std::setlocale(LC_NUMERIC, pName) != nullptr && std::localeconv()->decimal_point[0] == ',';
    if (!m_bActive)
        std::setlocale(LC_NUMERIC, m_strPrevious.c_str());
    return m_bActive;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long nBytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_nPrevious = limit.rlim_cur;
    limit.rlim_cur = nBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Without this the process would be stopped by the signal instead of seeing a failed write.
    m_pPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_nPrevious;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_pPreviousHandler);
}

std::string GunzipFile(const std::string& strPath, bool& bOk)
{
    std::string strText;
    bOk = false;
    gzFile pFile = gzopen(strPath.c_str(), "rb");
    if (!pFile)
        return strText;
    if (gzdirect(pFile) == 0)
    {
        std::vector<char> vChunk(1 << 16);
        int nRead = 0;
        while ((nRead = gzread(pFile, vChunk.data(), static_cast<unsigned>(vChunk.size()))) > 0)
            strText.append(vChunk.data(), static_cast<size_t>(nRead));
        int nError = Z_OK;
        gzerror(pFile, &nError);
        bOk = nRead == 0 && nError == Z_OK;
    }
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
