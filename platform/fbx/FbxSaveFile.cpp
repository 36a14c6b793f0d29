/*
 * Open creates a randomly named temporary file beside the target, Write appends to it, and Commit
 * flushes, closes and renames it over the target. Failures go through Fail, whose flag makes later
 * writes return at once and makes Commit discard the temporary file. Discard, which Open and the
 * destructor also run, closes the handle before it removes the file; an empty temporary name means
 * there is nothing to remove.
 */
#include "platform/fbx/FbxSaveFile.h"

#include <cerrno>
#include <cstring>
#include <random>

#ifdef _WIN32
#include <windows.h>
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
    // The first failure keeps its message; later ones mostly follow from it and would hide the
    // cause.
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
        // Only a name clash is worth another random name; a missing directory would fail the same
        // way 16 times.
        if (!m_pFile && errno != EEXIST)
            break;
    }
    if (!m_pFile)
    {
        const std::string strReason = std::strerror(errno);
        // After 16 clashes this name belongs to a file that was already there, which Discard would
        // otherwise delete.
        m_strTemporary.clear();
        return Fail("cannot create a file beside it (" + strReason + ")");
    }
    return true;
}

bool CFbxSaveFile::Write(const void* pData, std::size_t nSize)
{
    if (m_bFailed)
        return false;
    if (!m_pFile)
        return Fail("the file is not open");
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
    // errno is copied before fclose can overwrite it, so a failed flush is reported with its own
    // reason.
    const int iFlushError = errno;
    const bool bClosed = std::fclose(m_pFile) == 0;
    const int iCloseError = errno;
    // fclose ends the stream even when it fails, so the pointer is dropped before Discard could
    // close it again.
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
