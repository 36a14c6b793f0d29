#include "framework/OrlSaveFile.h"

#include <QSaveFile>
#include <QString>

namespace
{
constexpr size_t kBufferSize = 0x10000;
} // namespace

OrlSaveFile::OrlSaveFile(const std::string& strPath)
    : m_pFile(std::make_unique<QSaveFile>(QString::fromStdString(strPath))), m_strPath(strPath)
{
}

OrlSaveFile::~OrlSaveFile() = default;

bool OrlSaveFile::Open(bool bText)
{
    // Our own buffer instead of Qt's: QSaveFile::commit ignores a failure of its final flush.
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (bText)
        mode |= QIODevice::Text;
    m_bFailed = false;
    m_strBuffer.clear();
    return m_pFile->open(mode) || Fail();
}

bool OrlSaveFile::Write(const char* pData, size_t nSize)
{
    if (m_bFailed)
        return false;
    if (m_strBuffer.size() + nSize > kBufferSize)
    {
        if (!WriteOut(m_strBuffer.data(), m_strBuffer.size()))
            return false;
        m_strBuffer.clear();
    }
    if (nSize >= kBufferSize)
        return WriteOut(pData, nSize);
    m_strBuffer.append(pData, nSize);
    return true;
}

bool OrlSaveFile::Commit()
{
    if (m_bFailed || !m_pFile->isOpen())
        return false;
    return (WriteOut(m_strBuffer.data(), m_strBuffer.size()) && m_pFile->commit()) || Fail();
}

std::string OrlSaveFile::GetError() const
{
    return "Cannot write \"" + m_strPath + "\": " + m_strReason;
}

bool OrlSaveFile::WriteOut(const char* pData, size_t nSize)
{
    // A write can take part of the data without an error (a file size limit, a full disk): the write of
    // the rest then reports the cause.
    while (nSize > 0)
    {
        const qint64 nWritten = m_pFile->write(pData, static_cast<qint64>(nSize));
        if (nWritten <= 0)
            return Fail();
        pData += nWritten;
        nSize -= static_cast<size_t>(nWritten);
    }
    return true;
}

bool OrlSaveFile::Fail()
{
    if (!m_bFailed)
    {
        m_bFailed = true;
        m_strReason = m_pFile->error() == QFileDevice::NoError ? "the data could not be written completely"
                                                               : m_pFile->errorString().toStdString();
    }
    return false;
}
