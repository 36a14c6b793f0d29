/*
 * Builds the chunk file in two growing buffers, the table m_vChunks and the data m_vData, and
 * joins them only on output. StartChunk records where a chunk's data begins, AddChunkData and
 * AddChunkSpace append to it, and EndChunk fills in the size and pads. Write and Bytes put
 * HeaderAndTable in front, which shifts offsets in copies of the entries, so the stored table
 * stays relative. m_bOpen marks a chunk whose size is not known yet.
 */
#include "export/cgf/CCgfChunkFile.h"

#include "framework/OrlSaveFile.h"

#include <cstring>

namespace
{
// Adding 3 and clearing the two low bits rounds up to a multiple of 4: 5 gives 8, 8 stays 8, 0
// stays 0.
std::size_t PaddedSize(std::uint64_t uiSize)
{
    return static_cast<std::size_t>((uiSize + 3u) & ~std::uint64_t(3));
}

void PutU32(std::uint8_t* p, std::uint32_t uiValue)
{
    std::memcpy(p, &uiValue, 4);
}

// The header and the table with absolute offsets.
std::vector<std::uint8_t> HeaderAndTable(const std::vector<SCGFChunk>& vChunks)
{
    const std::size_t uiCount = vChunks.size();
    std::vector<std::uint8_t> vOut(CCgfChunkFile::c_uiHeaderSize + sizeof(SCGFChunk) * uiCount);
    std::memcpy(vOut.data(), "DVCh", 4);
    PutU32(vOut.data() + 4, CCgfChunkFile::c_uiVersion);
    PutU32(vOut.data() + 8, static_cast<std::uint32_t>(uiCount));
    PutU32(vOut.data() + 12, static_cast<std::uint32_t>(CCgfChunkFile::c_uiHeaderSize));
    const std::uint32_t uiDataStart = static_cast<std::uint32_t>(vOut.size());
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        SCGFChunk sEntry = vChunks[i];
        // Two chunks put the data area at 16 + 2 * 16 = 48, so a relative offset of 8 becomes 56.
        sEntry.m_uiOffset += uiDataStart;
        std::memcpy(vOut.data() + CCgfChunkFile::c_uiHeaderSize + sizeof(SCGFChunk) * i, &sEntry,
                    sizeof(SCGFChunk));
    }
    return vOut;
}
} // namespace

std::uint32_t CCgfChunkFile::StartChunk(std::uint16_t usType, std::uint16_t usVersion, const void* pRecord,
                                        std::size_t uiSize)
{
    // Ending the open chunk first fixes its size and pads the buffer, so the new offset is a
    // multiple of 4.
    if (m_bOpen)
        EndChunk();
    SCGFChunk sEntry;
    sEntry.m_usType = usType;
    sEntry.m_usVersion = usVersion;
    sEntry.m_uiId = static_cast<std::uint32_t>(m_vChunks.size());
    sEntry.m_uiOffset = static_cast<std::uint32_t>(m_vData.size());
    m_vChunks.push_back(sEntry);
    m_bOpen = true;
    AddChunkData(pRecord, uiSize);
    return sEntry.m_uiId;
}

// A chunk has to be open, which is not checked here. pData must not point into m_vData, since the
// insert may move that buffer.
void CCgfChunkFile::AddChunkData(const void* pData, std::size_t uiSize)
{
    if (uiSize == 0)
        return;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(pData);
    m_vData.insert(m_vData.end(), p, p + uiSize);
}

std::uint8_t* CCgfChunkFile::AddChunkSpace(std::size_t uiSize)
{
    const std::size_t uiStart = m_vData.size();
    m_vData.resize(uiStart + uiSize, 0);
    return m_vData.data() + uiStart;
}

std::uint32_t CCgfChunkFile::EndChunk()
{
    if (m_vChunks.empty())
        return 0;
    SCGFChunk& sEntry = m_vChunks.back();
    if (m_bOpen)
    {
        // The size is taken before the padding: offset 8 with 13 bytes in the buffer gives size 5,
        // then the buffer grows to 16.
        sEntry.m_uiSize = static_cast<std::uint32_t>(m_vData.size() - sEntry.m_uiOffset);
        m_vData.resize(PaddedSize(m_vData.size()), 0);
        m_bOpen = false;
    }
    return sEntry.m_uiId;
}

// The size limit set by SetSizeLimit survives.
void CCgfChunkFile::Clear()
{
    m_vChunks.clear();
    m_vData.clear();
    m_bOpen = false;
}

std::uint64_t CCgfChunkFile::FileSize() const
{
    return c_uiHeaderSize + sizeof(SCGFChunk) * static_cast<std::uint64_t>(m_vChunks.size()) +
           PaddedSize(m_vData.size());
}

bool CCgfChunkFile::Fits(std::uint64_t uiMore) const
{
    const std::uint64_t uiLimit = m_uiSizeLimit < c_uiMaxFileSize ? m_uiSizeLimit : c_uiMaxFileSize;
    const std::uint64_t uiSize = FileSize();
    // uiMore is compared alone first so that the sum cannot wrap. With limit 100 and size 40, 42
    // more bytes fit (40 + 16 + 44 = 100), 45 do not.
    return uiSize <= uiLimit && uiMore <= uiLimit &&
           uiSize + sizeof(SCGFChunk) + PaddedSize(uiMore) <= uiLimit;
}

bool CCgfChunkFile::Write(OrlSaveFile& cFile, std::string& strError) const
{
    if (m_bOpen)
    {
        strError = "a chunk of the file was not ended";
        return false;
    }
    if (!Fits(0))
    {
        strError = "the file would be larger than 4 GiB, which its 32-bit offsets cannot describe";
        return false;
    }
    const std::vector<std::uint8_t> vHead = HeaderAndTable(m_vChunks);
    if (!cFile.Write(reinterpret_cast<const char*>(vHead.data()), vHead.size()) ||
        (!m_vData.empty() && !cFile.Write(reinterpret_cast<const char*>(m_vData.data()), m_vData.size())))
    {
        strError = cFile.GetError();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> CCgfChunkFile::Bytes() const
{
    std::vector<std::uint8_t> vOut = HeaderAndTable(m_vChunks);
    vOut.insert(vOut.end(), m_vData.begin(), m_vData.end());
    return vOut;
}

std::string CCgfChunkFile::CutUtf8(const std::string& strText, std::size_t uiMaxBytes)
{
    if (strText.size() <= uiMaxBytes)
        return strText;
    // This index is the first byte left out. "a" plus a two-byte character, cut to 2, steps back
    // from 2 to 1 and keeps "a".
    std::size_t uiCut = uiMaxBytes;
    // Back over continuation bytes to the lead byte of the character that crosses the limit.
    while (uiCut > 0 && (static_cast<unsigned char>(strText[uiCut]) & 0xC0u) == 0x80u)
        --uiCut;
    // Bytes that are no UTF-8 (a run of continuation bytes longer than a character) are cut at the limit.
    if (uiMaxBytes - uiCut > 3)
        uiCut = uiMaxBytes;
    return strText.substr(0, uiCut);
}

void CCgfChunkFile::CopyName(char* pField, std::size_t uiField, const std::string& strText)
{
    std::memset(pField, 0, uiField);
    if (uiField == 0)
        return;
    const std::string strCut = CutUtf8(strText, uiField - 1);
    std::memcpy(pField, strCut.data(), strCut.size());
}
