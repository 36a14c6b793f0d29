#include "platform/fbx/FbxSaveFile.h"

#include <cerrno>
#include <cstring>
#include <random>

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fbxsdk
{
CFbxSaveFile::CFbxSaveFile(std::string strPath) : m_strPath(std::move(strPath)) {}

CFbxSaveFile::~CFbxSaveFile()
{
    Discard();
}

bool CFbxSaveFile::Fail(const std::string& strReason)
{
    if (!m_bFailed)
        m_strError = "cannot write \"" + m_strPath + "\": " + strReason;
    m_bFailed = true;
    return false;
}

void CFbxSaveFile::Discard()
{
    if (m_pFile)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_strTemporary.empty())
    {
        std::remove(m_strTemporary.c_str());
        m_strTemporary.clear();
    }
}

bool CFbxSaveFile::Open()
{
    Discard();
    m_bFailed = false;
    m_strError.clear();
    std::random_device cDevice;
    std::mt19937 cRandom(cDevice());
    for (int iTry = 0; iTry < 16 && !m_pFile; ++iTry)
    {
        m_strTemporary = m_strPath + ".tmp" + std::to_string(cRandom() % 1000000);
        // "x": never open a file that is there already.
        m_pFile = std::fopen(m_strTemporary.c_str(), "wbx");
        if (!m_pFile && errno != EEXIST)
            break;
    }
    if (!m_pFile)
    {
        const std::string strReason = std::strerror(errno);
        m_strTemporary.clear();
        return Fail("cannot create a file beside it (" + strReason + ")");
    }
    return true;
}

namespace
{
// Writes of at least this many bytes are copied into the file's pages on all cores.
constexpr std::size_t c_nMappedWrite = std::size_t(8) << 20;

// Copies the bytes into the file at its current position through a shared mapping, in pieces on all
// cores, and moves the position past them. The file's room is allocated first, so that a full disk shows
// here as a failure rather than as a fault while copying. False, with the file's bytes and position as
// they were up to the position, when any of this is not available: the caller then writes as usual.
bool WriteMapped(std::FILE* pFile, const void* pData, std::size_t nSize)
{
#ifdef __linux__
    if (std::fflush(pFile) != 0)
        return false;
    const int iFile = fileno(pFile);
    const off_t nAt = ftello(pFile);
    const long nPage = sysconf(_SC_PAGESIZE);
    if (iFile < 0 || nAt < 0 || nPage <= 0)
        return false;
    if (fallocate(iFile, 0, nAt, static_cast<off_t>(nSize)) != 0)
        return false;
    const off_t nLead = nAt % nPage;
    void* pMap =
        mmap(nullptr, nSize + static_cast<std::size_t>(nLead), PROT_WRITE, MAP_SHARED, iFile, nAt - nLead);
    if (pMap == MAP_FAILED)
        return false;
    char* pOut = static_cast<char*>(pMap) + nLead;
    const char* pIn = static_cast<const char*>(pData);
    constexpr std::size_t c_nPiece = std::size_t(1) << 20;
    const long long nPieces = static_cast<long long>((nSize + c_nPiece - 1) / c_nPiece);
#pragma omp parallel for schedule(dynamic, 4)
    for (long long i = 0; i < nPieces; ++i)
    {
        const std::size_t nFrom = static_cast<std::size_t>(i) * c_nPiece;
        std::memcpy(pOut + nFrom, pIn + nFrom, std::min(c_nPiece, nSize - nFrom));
    }
    const bool bUnmapped = munmap(pMap, nSize + static_cast<std::size_t>(nLead)) == 0;
    return fseeko(pFile, nAt + static_cast<off_t>(nSize), SEEK_SET) == 0 && bUnmapped;
#else
    (void)pFile;
    (void)pData;
    (void)nSize;
    return false;
#endif
}
} // namespace

bool CFbxSaveFile::Write(const void* pData, std::size_t nSize)
{
    if (m_bFailed)
        return false;
    if (!m_pFile)
        return Fail("the file is not open");
    if (nSize >= c_nMappedWrite && WriteMapped(m_pFile, pData, nSize))
        return true;
    if (nSize > 0 && std::fwrite(pData, 1, nSize, m_pFile) != nSize)
        return Fail(std::strerror(errno));
    return true;
}

bool CFbxSaveFile::Commit()
{
    if (m_bFailed || !m_pFile)
    {
        if (!m_bFailed)
            Fail("the file is not open");
        Discard();
        return false;
    }
    const bool bFlushed = std::fflush(m_pFile) == 0;
    const int iFlushError = errno;
    const bool bClosed = std::fclose(m_pFile) == 0;
    const int iCloseError = errno;
    m_pFile = nullptr;
    if (!bFlushed || !bClosed)
    {
        Fail(std::strerror(!bFlushed ? iFlushError : iCloseError));
        Discard();
        return false;
    }
#ifdef _WIN32
    const bool bMoved =
        MoveFileExA(m_strTemporary.c_str(), m_strPath.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    const std::string strReason = bMoved ? std::string() : "cannot replace it";
#else
    const bool bMoved = std::rename(m_strTemporary.c_str(), m_strPath.c_str()) == 0;
    const std::string strReason = bMoved ? std::string() : std::strerror(errno);
#endif
    if (!bMoved)
    {
        Fail(strReason);
        Discard();
        return false;
    }
    m_strTemporary.clear();
    return true;
}
} // namespace fbxsdk
