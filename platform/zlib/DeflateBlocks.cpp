/*
 * Deflates every block into its own slot, together with the input length and checksum, then
 * strings the slots into one zlib stream. Deflate writes slot b alone, and the other methods just
 * read the slots. A zlib failure is not returned by Deflate; it shows in IsComplete, to be asked
 * before Join.
 */
#include "platform/zlib/DeflateBlocks.h"

#include <zlib.h>

#include <algorithm>

namespace dvzlib
{
CDeflateBlocks::CDeflateBlocks(std::size_t nBlocks, int iLevel)
    : m_iLevel(std::max(1, std::min(9, iLevel))), m_vBlocks(nBlocks)
{
}

void CDeflateBlocks::Deflate(std::size_t b, const void* pIn, std::size_t nIn)
{
    SBlock& sBlock = m_vBlocks[b];
    sBlock.m_nIn = nIn;
    sBlock.m_uiAdler =
        static_cast<std::uint32_t>(adler32(1, static_cast<const Bytef*>(pIn), static_cast<uInt>(nIn)));
    std::string& strOut = sBlock.m_strPacked;
    z_stream s{};
    // The negative window size asks for raw deflate without a header or trailer, as Join adds one
    // of each for the whole stream. On failure m_bDone stays false.
    if (deflateInit2(&s, m_iLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    const bool bLast = b + 1 == m_vBlocks.size();
    strOut.resize(deflateBound(&s, static_cast<uLong>(nIn)) + 64);
    s.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(pIn));
    s.avail_in = static_cast<uInt>(nIn);
    const int iFlush = bLast ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;)
    {
        s.next_out = reinterpret_cast<Bytef*>(strOut.data()) + s.total_out;
        s.avail_out = static_cast<uInt>(strOut.size() - s.total_out);
        const int iResult = deflate(&s, iFlush);
        // A flush is finished when output space is left over; a full buffer may hide pending
        // bytes, so it is doubled and deflate called again.
        if (iResult == Z_STREAM_END || (!bLast && iResult == Z_OK && s.avail_out > 0 && s.avail_in == 0))
        {
            sBlock.m_bDone = true;
            break;
        }
        if (iResult != Z_OK && iResult != Z_BUF_ERROR)
            break;
        strOut.resize(strOut.size() * 2);
    }
    strOut.resize(s.total_out);
    deflateEnd(&s);
}

bool CDeflateBlocks::IsComplete() const
{
    return std::all_of(m_vBlocks.begin(), m_vBlocks.end(), [](const SBlock& s) { return s.m_bDone; });
}

void CDeflateBlocks::GetHeader(std::uint8_t acHeader[2]) const
{
    const int nClass = m_iLevel <= 1 ? 0 : m_iLevel <= 5 ? 1 : m_iLevel == 6 ? 2 : 3;
    acHeader[0] = 0x78;
    int nFlags = nClass << 6;
    // Makes the two bytes, read big-endian, a multiple of 31. Level 6 gives class 2, flags 128:
    // 30848 % 31 is 3, so 28 is added and the byte is 0x9C.
    nFlags += 31 - (0x78 * 256 + nFlags) % 31;
    acHeader[1] = static_cast<std::uint8_t>(nFlags);
}

std::uint32_t CDeflateBlocks::GetChecksum() const
{
    uLong uiAdler = 1;
    // Combining needs each block's input length, and the order of the blocks matters.
    for (const SBlock& sBlock : m_vBlocks)
        uiAdler = adler32_combine(uiAdler, sBlock.m_uiAdler, static_cast<z_off_t>(sBlock.m_nIn));
    return static_cast<std::uint32_t>(uiAdler);
}

std::string CDeflateBlocks::Join() const
{
    std::size_t nTotal = 6;
    for (const SBlock& sBlock : m_vBlocks)
        nTotal += sBlock.m_strPacked.size();
    std::string strOut;
    strOut.reserve(nTotal);
    std::uint8_t acHeader[2];
    GetHeader(acHeader);
    strOut.append(reinterpret_cast<const char*>(acHeader), 2);
    for (const SBlock& sBlock : m_vBlocks)
        strOut += sBlock.m_strPacked;
    const std::uint32_t uiAdler = GetChecksum();
    for (int i = 3; i >= 0; --i)
        strOut.push_back(static_cast<char>((uiAdler >> (8 * i)) & 0xff));
    return strOut;
}
} // namespace dvzlib
