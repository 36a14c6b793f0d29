/*
 * Turns data and groups into a little-endian byte stream and hands it to an output held in memory
 * or in a temporary file. WriteData and WriteGroup return the child word that a later WriteGroup
 * or Close takes, so a caller works from the leaves up to the root. Both ask Room for space in the
 * block buffer first and otherwise go through Put, which empties the buffer before it writes
 * directly, so bytes leave in offset order. The position counts buffered bytes as written, so
 * offsets are known before the bytes are out. The first failure sticks, and later writes are
 * refused.
 */
#include "platform/alembic/OgawaWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace dvabc
{
namespace
{
// Lowest byte first: 258 (0x0102) is stored as 02 01 and six zeros. pOut may be unaligned, as it
// is after data of an odd size.
void PutWord(unsigned char* pOut, std::uint64_t uiValue)
{
#if (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_M_X64) ||             \
    defined(_M_ARM64)
    std::memcpy(pOut, &uiValue, sizeof(uiValue));
#else
    for (int i = 0; i < 8; ++i)
        pOut[i] = static_cast<unsigned char>(uiValue >> (8 * i));
#endif
}

// Call it right after the C call that failed, since a later one may change errno.
std::string ErrorText()
{
    return std::generic_category().message(errno);
}
} // namespace

bool COgawaMemoryOutput::WriteAt(std::uint64_t uiPosition, const void* pData, std::size_t nSize)
{
    if (!m_strError.empty())
        return false;
    // Subtracting instead of adding keeps a huge position from wrapping round; the first test
    // keeps the subtraction itself valid. With 16 bytes held, 8 bytes at position 8 fit, but at
    // position 9 only 7 are left and the write is refused.
    if (uiPosition > m_strBytes.size() || m_strBytes.size() - uiPosition < nSize)
    {
        m_strError = "a write over earlier bytes lies past the end";
        return false;
    }
    std::memcpy(&m_strBytes[static_cast<std::size_t>(uiPosition)], pData, nSize);
    return true;
}

COgawaSpoolOutput::~COgawaSpoolOutput()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

bool COgawaSpoolOutput::Fail(const std::string& strWhat)
{
    if (m_strError.empty())
        m_strError = "Cannot write the archive's spool: " + strWhat;
    return false;
}

// Creates the file on first use. Write, WriteAt and CopyTo all start here, so after one error they
// all refuse.
bool COgawaSpoolOutput::Ensure()
{
    if (!m_strError.empty())
        return false;
    if (m_pFile == nullptr)
    {
        m_pFile = std::tmpfile();
        if (m_pFile == nullptr)
            return Fail(ErrorText());
    }
    return true;
}

bool COgawaSpoolOutput::Write(const void* pData, std::size_t nSize)
{
    if (!Ensure())
        return false;
    // Consecutive appends skip the seek; it is needed after WriteAt, or after a CopyTo that
    // stopped early.
    if (m_uiPosition != m_uiSize)
    {
        if (std::fseek(m_pFile, 0, SEEK_END) != 0)
            return Fail(ErrorText());
        m_uiPosition = m_uiSize;
    }
    if (nSize != 0 && std::fwrite(pData, 1, nSize, m_pFile) != nSize)
        return Fail(ErrorText());
    m_uiSize += nSize;
    m_uiPosition = m_uiSize;
    return true;
}

bool COgawaSpoolOutput::WriteAt(std::uint64_t uiPosition, const void* pData, std::size_t nSize)
{
    if (!Ensure())
        return false;
    if (uiPosition > m_uiSize || m_uiSize - uiPosition < nSize)
        return Fail("a write over earlier bytes lies past the end");
    if (std::fseek(m_pFile, static_cast<long>(uiPosition), SEEK_SET) != 0)
        return Fail(ErrorText());
    if (nSize != 0 && std::fwrite(pData, 1, nSize, m_pFile) != nSize)
        return Fail(ErrorText());
    // The size stays as it was, since the range lies within it. Writing 8 bytes at 8 leaves the
    // position at 16, so the next append seeks to the end first.
    m_uiPosition = uiPosition + nSize;
    return true;
}

bool COgawaSpoolOutput::CopyTo(const std::function<bool(const char*, std::size_t)>& fnWrite)
{
    if (!Ensure())
        return false;
    if (std::fflush(m_pFile) != 0 || std::fseek(m_pFile, 0, SEEK_SET) != 0)
        return Fail(ErrorText());
    m_uiPosition = 0;
    std::vector<char> vBlock(std::size_t{1} << 20);
    std::uint64_t uiLeft = m_uiSize;
    while (uiLeft > 0)
    {
        const std::size_t nBlock = static_cast<std::size_t>(std::min<std::uint64_t>(uiLeft, vBlock.size()));
        if (std::fread(vBlock.data(), 1, nBlock, m_pFile) != nBlock)
            return Fail(std::ferror(m_pFile) ? ErrorText() : std::string("it ended early"));
        // Counted before fnWrite runs, so the position is still right if fnWrite refuses the
        // block.
        m_uiPosition += nBlock;
        uiLeft -= nBlock;
        if (!fnWrite(vBlock.data(), nBlock))
            return false;
    }
    return true;
}

bool COgawaWriter::Fail(const std::string& strWhat)
{
    if (!m_bFailed)
    {
        m_bFailed = true;
        const std::string strReason = m_pOutput != nullptr ? m_pOutput->GetError() : std::string();
        m_strError = strWhat + (strReason.empty() ? std::string() : ": " + strReason);
    }
    return false;
}

bool COgawaWriter::Flush()
{
    if (m_nBuffered == 0)
        return true;
    // The position already includes the buffered bytes: at position 300 with 100 buffered, the
    // block starts at byte 200.
    const std::uint64_t uiStart = m_uiPosition - m_nBuffered;
    const bool bWritten = m_pOutput->Write(m_vBuffer.data(), m_nBuffered);
    m_nBuffered = 0;
    if (!bWritten)
        return Fail("Cannot write the archive at byte " + std::to_string(uiStart));
    return true;
}

void COgawaWriter::SetBuffered(bool bBuffered)
{
    // There is no result to return here; a failed flush shows in HasFailed and makes later writes
    // fail.
    if (!bBuffered && m_bBuffered && !m_bFailed && m_pOutput != nullptr)
        Flush();
    m_bBuffered = bBuffered;
    if (bBuffered)
        m_vBuffer.resize(c_nBufferBlock);
}

// The caller must fill all nSize bytes before its next write, which may flush them. On nullptr it
// must check m_bFailed to tell a failed flush from a request that has to go through Put. With
// 262000 of the 262144 bytes used, 144 more still fit, while 200 flush first.
unsigned char* COgawaWriter::Room(std::size_t nSize)
{
    if (!m_bBuffered || m_bFailed || m_pOutput == nullptr || m_bClosed || nSize >= c_nBufferBlock)
        return nullptr;
    if (m_nBuffered + nSize > c_nBufferBlock && !Flush())
        return nullptr;
    unsigned char* pRoom = m_vBuffer.data() + m_nBuffered;
    m_nBuffered += nSize;
    m_uiPosition += nSize;
    return pRoom;
}

bool COgawaWriter::Put(const void* pData, std::size_t nSize)
{
    if (m_bFailed)
        return false;
    if (m_pOutput == nullptr || m_bClosed)
        return Fail("The archive is not open");
    if (nSize == 0)
        return true;
    if (m_bBuffered)
    {
        if (unsigned char* pRoom = Room(nSize))
        {
            std::memcpy(pRoom, pData, nSize);
            return true;
        }
        // Earlier bytes must leave the buffer before this large piece is written directly, or the
        // file would no longer match the offsets handed out.
        if (m_bFailed || !Flush())
            return false;
    }
    if (!m_pOutput->Write(pData, nSize))
        return Fail("Cannot write the archive at byte " + std::to_string(m_uiPosition));
    m_uiPosition += nSize;
    return true;
}

bool COgawaWriter::Open(COgawaOutput& cOutput)
{
    m_pOutput = &cOutput;
    m_uiPosition = 0;
    m_bFailed = false;
    m_bClosed = false;
    m_strError.clear();
    // Opening ends buffering, so SetBuffered has to come after Open; the header goes straight to
    // the output.
    m_bBuffered = false;
    m_nBuffered = 0;
    const unsigned char acHeader[c_uiHeaderSize] = {'O', 'g', 'a', 'w', 'a', 0x00, 0x00, 0x01,
                                                    0,   0,   0,   0,   0,   0,    0,    0};
    return Put(acHeader, sizeof(acHeader));
}

// A failure returns the same word as empty data, so only HasFailed tells them apart. A head of 3
// bytes and a body of 5 at position 16 store the size 8 and then the 8 bytes; the word is 16 with
// the top bit set, and the position becomes 32.
std::uint64_t COgawaWriter::WriteData(const void* pHead, std::size_t nHead, const void* pBody,
                                      std::size_t nBody)
{
    const std::uint64_t uiSize = std::uint64_t{nHead} + nBody;
    if (uiSize == 0)
        return c_uiDataBit;
    const std::uint64_t uiOffset = m_uiPosition;
    if (unsigned char* pRoom = Room(8 + static_cast<std::size_t>(uiSize)))
    {
        PutWord(pRoom, uiSize);
        if (nHead > 0)
            std::memcpy(pRoom + 8, pHead, nHead);
        if (nBody > 0)
            std::memcpy(pRoom + 8 + nHead, pBody, nBody);
        return uiOffset | c_uiDataBit;
    }
    if (m_bFailed)
        return c_uiDataBit;
    // A small data goes to the output in one write.
    constexpr std::size_t c_nGathered = 4096;
    if (!m_bBuffered && uiSize <= c_nGathered)
    {
        unsigned char acData[8 + c_nGathered];
        PutWord(acData, uiSize);
        if (nHead > 0)
            std::memcpy(acData + 8, pHead, nHead);
        if (nBody > 0)
            std::memcpy(acData + 8 + nHead, pBody, nBody);
        if (!Put(acData, 8 + static_cast<std::size_t>(uiSize)))
            return c_uiDataBit;
        return uiOffset | c_uiDataBit;
    }
    unsigned char acSize[8];
    PutWord(acSize, uiSize);
    // A null head or body is fine here, because Put returns before reading when the size is 0.
    if (!Put(acSize, 8) || !Put(pHead, nHead) || !Put(pBody, nBody))
        return c_uiDataBit;
    return uiOffset | c_uiDataBit;
}

// Stores the count and then the child words in the given order: two children at position 32 take
// 24 bytes, and the next item starts at 56. 0 also comes back on failure.
std::uint64_t COgawaWriter::WriteGroup(const std::uint64_t* pChildren, std::size_t nChildren)
{
    if (nChildren == 0)
        return 0;
    const std::uint64_t uiOffset = m_uiPosition;
    if (unsigned char* pRoom = Room(8 * (nChildren + 1)))
    {
        PutWord(pRoom, nChildren);
        for (std::size_t i = 0; i < nChildren; ++i)
            PutWord(pRoom + 8 * (i + 1), pChildren[i]);
        return uiOffset;
    }
    if (m_bFailed)
        return 0;
    m_vScratch.resize(8 * (nChildren + 1));
    PutWord(m_vScratch.data(), nChildren);
    for (std::size_t i = 0; i < nChildren; ++i)
        PutWord(m_vScratch.data() + 8 * (i + 1), pChildren[i]);
    if (!Put(m_vScratch.data(), m_vScratch.size()))
        return 0;
    return uiOffset;
}

bool COgawaWriter::Close(std::uint64_t uiRoot)
{
    if (m_bFailed)
        return false;
    if (m_pOutput == nullptr || m_bClosed)
        return Fail("The archive is not open");
    // The root has to be a group that occupies bytes, so the empty group and any data word are
    // refused, and the refusal counts as a failure of the writer.
    if (uiRoot == 0 || (uiRoot & c_uiDataBit) != 0)
        return Fail("The archive has no root group");
    // WriteAt goes past the buffer, so everything buffered has to be in the output first.
    if (!Flush())
        return false;
    m_bBuffered = false;
    unsigned char acRoot[8];
    PutWord(acRoot, uiRoot);
    if (!m_pOutput->WriteAt(8, acRoot, 8))
        return Fail("Cannot write the archive's root offset");
    // Set last: if writing the root offset fails, the file is not marked as finished.
    const unsigned char ucFrozen = 0xff;
    if (!m_pOutput->WriteAt(5, &ucFrozen, 1))
        return Fail("Cannot close the archive");
    m_bClosed = true;
    return true;
}
} // namespace dvabc
