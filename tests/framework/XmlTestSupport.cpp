#include "tests/framework/XmlTestSupport.h"

#include "tests/support/TempDir.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace dvtest
{
ScopedPipe::ScopedPipe(const std::string& strFolder) : m_strPath(strFolder + "/pipe")
{
    if (mkfifo(m_strPath.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the pipe " + m_strPath);
    m_cReleaser = std::thread(
        [this]()
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_cDone.wait_for(lock, std::chrono::seconds(2), [this]() { return m_bDone; }))
                return;
            // Without a reader this open fails at once; with one waiting, it lets the reader go on.
            const int nFile = open(m_strPath.c_str(), O_WRONLY | O_NONBLOCK);
            if (nFile >= 0)
                close(nFile);
        });
}

ScopedPipe::~ScopedPipe()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bDone = true;
    }
    m_cDone.notify_all();
    m_cReleaser.join();
    std::remove(m_strPath.c_str());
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
