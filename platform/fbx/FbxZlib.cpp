#include "platform/fbx/FbxZlib.h"

#include "platform/zlib/DeflateBlocks.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace fbxsdk
{
namespace
{
// zlib counts in 32-bit units: larger buffers are handed over in steps of this size.
constexpr std::size_t c_nStep = std::size_t(1) << 30;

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

bool FbxInflate(const std::uint8_t* pIn, std::size_t nIn, std::uint8_t* pOut, std::size_t nExpected,
                std::string& strError)
{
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
    std::array<std::uint8_t, 1 << 16> aScratch{};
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
        const bool bProbe = nProduced == nExpected;
        // Once the expected size is reached, one spare byte shows whether the stream holds more.
        const std::size_t nRoom =
            bProbe ? 1 : std::min(nExpected - nProduced, pOut != nullptr ? c_nStep : aScratch.size());
        stream.next_out = bProbe ? &cSpare : pOut != nullptr ? pOut + nProduced : aScratch.data();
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
    return true;
}

namespace
{
std::string DeflateInBlocks(const Bytef* pIn, std::size_t nIn, int iLevel)
{
    const std::size_t nBlocks = (nIn + c_nDeflateBlock - 1) / c_nDeflateBlock;
    dvzlib::CDeflateBlocks cBlocks(nBlocks, iLevel);
    const long long nCount = static_cast<long long>(nBlocks);
#pragma omp parallel for schedule(dynamic, 1)
    for (long long n = 0; n < nCount; ++n)
    {
        const std::size_t nAt = static_cast<std::size_t>(n) * c_nDeflateBlock;
        cBlocks.Deflate(static_cast<std::size_t>(n), pIn + nAt, std::min(c_nDeflateBlock, nIn - nAt));
    }
    return cBlocks.IsComplete() ? cBlocks.Join() : std::string();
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
