#include "platform/fbx/FbxZlib.h"

#include <zlib.h>

#include <algorithm>

namespace fbxsdk
{
namespace
{
// zlib counts in 32-bit units: larger buffers are handed over in steps of this size.
constexpr std::size_t c_nStep = std::size_t(1) << 30;
constexpr std::size_t c_nFirstOutput = 1024;

struct SInflateStream
{
    z_stream m_stream{};
    bool m_bOpen = false;
    ~SInflateStream()
    {
        if (m_bOpen)
            inflateEnd(&m_stream);
    }
};
} // namespace

bool FbxInflate(const std::uint8_t* pIn, std::size_t nIn, std::size_t nExpected,
                std::vector<std::uint8_t>& vOut, std::string& strError)
{
    vOut.clear();
    SInflateStream s;
    if (inflateInit(&s.m_stream) != Z_OK)
    {
        strError = "cannot start zlib";
        return false;
    }
    s.m_bOpen = true;
    z_stream& stream = s.m_stream;
    std::size_t nInLeft = nIn;
    std::size_t nProduced = 0;
    vOut.resize(std::min(nExpected, c_nFirstOutput + nIn * 4));
    for (;;)
    {
        if (stream.avail_in == 0 && nInLeft > 0)
        {
            const std::size_t nTake = std::min(nInLeft, c_nStep);
            stream.next_in = const_cast<Bytef*>(pIn + (nIn - nInLeft));
            stream.avail_in = static_cast<uInt>(nTake);
            nInLeft -= nTake;
        }
        std::uint8_t cSpare = 0;
        const bool bFull = nProduced == vOut.size();
        if (bFull && vOut.size() < nExpected)
            vOut.resize(std::min(nExpected, vOut.size() * 2));
        const bool bProbe = nProduced == vOut.size();
        // Once the expected size is reached, one spare byte shows whether the stream holds more.
        const std::size_t nRoom = bProbe ? 1 : std::min(vOut.size() - nProduced, c_nStep);
        stream.next_out = bProbe ? &cSpare : vOut.data() + nProduced;
        stream.avail_out = static_cast<uInt>(nRoom);
        const int iResult = inflate(&stream, Z_NO_FLUSH);
        const std::size_t nMade = nRoom - stream.avail_out;
        if (bProbe && nMade > 0)
        {
            strError = "zlib stream holds more than the " + std::to_string(nExpected) + " bytes expected";
            return false;
        }
        nProduced += nMade;
        if (iResult == Z_STREAM_END)
            break;
        if (iResult == Z_OK)
            continue;
        if (iResult == Z_BUF_ERROR && stream.avail_out > 0 && stream.avail_in == 0 && nInLeft == 0)
        {
            strError = "zlib stream ends early after " + std::to_string(nProduced) + " of " +
                       std::to_string(nExpected) + " bytes";
            return false;
        }
        if (iResult == Z_BUF_ERROR)
            continue;
        strError = "corrupt zlib stream";
        return false;
    }
    if (nProduced != nExpected)
    {
        strError = "zlib stream gives " + std::to_string(nProduced) + " bytes, expected " +
                   std::to_string(nExpected);
        return false;
    }
    vOut.resize(nProduced);
    return true;
}

namespace
{
// A raw deflate stream of one block: closed when it is the last, else ended by a synchronising flush so
// that the next block's stream can follow. False when zlib fails.
bool DeflateBlock(const Bytef* pIn, std::size_t nIn, bool bLast, int iLevel, std::string& strOut)
{
    z_stream s{};
    if (deflateInit2(&s, iLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    strOut.resize(deflateBound(&s, static_cast<uLong>(nIn)) + 64);
    s.next_in = const_cast<Bytef*>(pIn);
    s.avail_in = static_cast<uInt>(nIn);
    const int iFlush = bLast ? Z_FINISH : Z_SYNC_FLUSH;
    bool bDone = false;
    for (;;)
    {
        s.next_out = reinterpret_cast<Bytef*>(strOut.data()) + s.total_out;
        s.avail_out = static_cast<uInt>(strOut.size() - s.total_out);
        const int iResult = deflate(&s, iFlush);
        if (iResult == Z_STREAM_END || (!bLast && iResult == Z_OK && s.avail_out > 0 && s.avail_in == 0))
        {
            bDone = true;
            break;
        }
        if (iResult != Z_OK && iResult != Z_BUF_ERROR)
            break;
        strOut.resize(strOut.size() * 2);
    }
    strOut.resize(s.total_out);
    deflateEnd(&s);
    return bDone;
}

std::string DeflateInBlocks(const Bytef* pIn, std::size_t nIn, int iLevel)
{
    const std::size_t nBlocks = (nIn + c_nDeflateBlock - 1) / c_nDeflateBlock;
    std::vector<std::string> vPacked(nBlocks);
    std::vector<uLong> vAdler(nBlocks, 1);
    std::vector<char> vFailed(nBlocks, 0);
    const long long nCount = static_cast<long long>(nBlocks);
#pragma omp parallel for schedule(dynamic, 1)
    for (long long n = 0; n < nCount; ++n)
    {
        const std::size_t b = static_cast<std::size_t>(n);
        const std::size_t nAt = b * c_nDeflateBlock;
        const std::size_t nSize = std::min(c_nDeflateBlock, nIn - nAt);
        vAdler[b] = adler32(1, pIn + nAt, static_cast<uInt>(nSize));
        vFailed[b] = DeflateBlock(pIn + nAt, nSize, b + 1 == nBlocks, iLevel, vPacked[b]) ? 0 : 1;
    }
    std::size_t nTotal = 6;
    uLong uiAdler = 1;
    for (std::size_t b = 0; b < nBlocks; ++b)
    {
        if (vFailed[b] != 0)
            return {};
        nTotal += vPacked[b].size();
        const std::size_t nSize = std::min(c_nDeflateBlock, nIn - b * c_nDeflateBlock);
        uiAdler = adler32_combine(uiAdler, vAdler[b], static_cast<z_off_t>(nSize));
    }
    std::string strOut;
    strOut.reserve(nTotal);
    // The zlib header of a 32 KiB window and the level's class, then the blocks and the checksum.
    const int nClass = iLevel <= 1 ? 0 : iLevel <= 5 ? 1 : iLevel == 6 ? 2 : 3;
    int nFlags = nClass << 6;
    nFlags += 31 - (0x78 * 256 + nFlags) % 31;
    strOut.push_back(static_cast<char>(0x78));
    strOut.push_back(static_cast<char>(nFlags));
    for (const std::string& strBlock : vPacked)
        strOut += strBlock;
    for (int i = 3; i >= 0; --i)
        strOut.push_back(static_cast<char>((uiAdler >> (8 * i)) & 0xff));
    return strOut;
}
} // namespace

std::string FbxDeflate(const void* pIn, std::size_t nIn, int iLevel)
{
    iLevel = std::max(1, std::min(9, iLevel));
    if (nIn > c_nDeflateBlock)
        return DeflateInBlocks(static_cast<const Bytef*>(pIn), nIn, iLevel);
    uLongf nBound = compressBound(static_cast<uLong>(nIn));
    std::string strOut(nBound, '\0');
    if (compress2(reinterpret_cast<Bytef*>(strOut.data()), &nBound, static_cast<const Bytef*>(pIn),
                  static_cast<uLong>(nIn), iLevel) != Z_OK)
        return {};
    strOut.resize(nBound);
    return strOut;
}
} // namespace fbxsdk
