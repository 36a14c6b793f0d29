/*
 * Turns rows supplied by a callback into a complete PNG file held in memory. EncodePng cuts the
 * image into bands, and parallel threads fetch each band's rows, pass them through FilterRow and
 * hand the filtered bytes to the shared deflater under the band's index. Once every band is done,
 * one serial pass computes where each data chunk starts, and a second parallel loop copies the
 * streams to those places and adds the checksums. The output string is filled only at the very
 * end, so a failure leaves it empty.
 */
#include "export/core/TexturePng.h"

#include "platform/threads/RegionErrors.h"
#include "platform/zlib/DeflateBlocks.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace dvtexture
{
namespace
{
// About this many bytes of filtered rows go into one band: enough for the compressor to find its
// matches, small enough to give every core work on ordinary texture sizes.
constexpr std::size_t c_uiBandBytes = 256 * 1024;

const std::uint8_t c_acSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Writes the most significant byte first, as PNG lengths and checksums require, whatever the
// machine's own byte order.
void PutBigEndian(std::uint8_t* p, std::uint32_t n)
{
    p[0] = static_cast<std::uint8_t>(n >> 24);
    p[1] = static_cast<std::uint8_t>(n >> 16);
    p[2] = static_cast<std::uint8_t>(n >> 8);
    p[3] = static_cast<std::uint8_t>(n);
}

// The sum of the filtered bytes read as signed values: smaller sums compress better.
std::uint32_t Cost(const std::uint8_t* __restrict p, std::size_t n)
{
    std::uint32_t uiSum = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::uint32_t v = p[i];
        // 255 counts as 1 (that is, -1) and 128 as 128. EncodePng limits a row to 16 MiB, so the
        // sum is at most 2^31 and cannot overflow.
        uiSum += v < 128 ? v : 256 - v;
    }
    return uiSum;
}

// One row filtered into pOut (the filter's type byte, then the row) by whichever of the filters None,
// Sub, Up and Paeth costs least; pAbove is the unfiltered row above (zeros above the top row).
// pScratch has room for three rows.
void FilterRow(const std::uint8_t* __restrict pRow, const std::uint8_t* __restrict pAbove,
               std::size_t uiBytes, std::size_t uiPixel, std::uint8_t* __restrict pOut,
               std::uint8_t* __restrict pScratch)
{
    // Three rows of scratch that overlap nothing else, so that the compiler may work on many bytes at once.
    std::uint8_t* __restrict pSub = pScratch;
    std::uint8_t* __restrict pUp = pScratch + uiBytes;
    std::uint8_t* __restrict pPaeth = pScratch + 2 * uiBytes;
    const std::size_t uiFirst = std::min(uiPixel, uiBytes);
    for (std::size_t i = 0; i < uiFirst; ++i)
    {
        // Left of the row everything is 0: the Paeth predictor is the byte above.
        pSub[i] = pRow[i];
        // The difference wraps modulo 256, and a decoder's addition wraps back: 3 - 5 is stored as
        // 254, and 254 + 5 gives 3 again.
        pUp[i] = static_cast<std::uint8_t>(pRow[i] - pAbove[i]);
        pPaeth[i] = pUp[i];
    }
    for (std::size_t i = uiFirst; i < uiBytes; ++i)
    {
        const int a = pRow[i - uiPixel];
        const int b = pAbove[i];
        const int c = pAbove[i - uiPixel];
        const int pa = std::abs(b - c);
        const int pb = std::abs(a - c);
        const int pc = std::abs(a + b - 2 * c);
        // Picks the neighbour nearest to a + b - c; ties go to a, then b, an order the decoder
        // must share. With a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b is the
        // prediction.
        const int nPredicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        pSub[i] = static_cast<std::uint8_t>(pRow[i] - a);
        pUp[i] = static_cast<std::uint8_t>(pRow[i] - b);
        pPaeth[i] = static_cast<std::uint8_t>(pRow[i] - nPredicted);
    }
    const std::uint8_t* apCandidates[4] = {pRow, pSub, pUp, pPaeth};
    // PNG's numbers for the candidates above, which differ from their indices: type 3 (Average) is
    // not tried, so index 3 means type 4.
    const std::uint8_t auiTypes[4] = {0, 1, 2, 4};
    int nBest = 0;
    std::uint32_t uiBest = Cost(pRow, uiBytes);
    for (int k = 1; k < 4; ++k)
    {
        const std::uint32_t uiCost = Cost(apCandidates[k], uiBytes);
        // Strictly less, so on a tie the earlier candidate stays and the result is deterministic.
        if (uiCost < uiBest)
        {
            uiBest = uiCost;
            nBest = k;
        }
    }
    pOut[0] = auiTypes[nBest];
    std::memcpy(pOut + 1, apCandidates[nBest], uiBytes);
}

} // namespace

bool EncodePng(int nWidth, int nHeight, int nChannels, PngRowSource fnRow, const void* pContext, int iLevel,
               std::string& strOut)
{
    strOut.clear();
    if (nWidth <= 0 || nHeight <= 0 || (nChannels != 1 && nChannels != 3 && nChannels != 4) ||
        fnRow == nullptr)
        return false;
    iLevel = iLevel < 1 ? 1 : iLevel > 9 ? 9 : iLevel;
    const std::size_t uiPixel = static_cast<std::size_t>(nChannels);
    const std::size_t uiRowBytes = static_cast<std::size_t>(nWidth) * uiPixel;
    if (uiRowBytes + 1 > c_uiBandBytes * 64)
        return false;
    // The + 1 is the filter type byte of each row. A 1024 x 1024 RGBA image has 4097 bytes a row,
    // hence 63 rows a band and 17 bands, the last with 16 rows. A row longer than a band still
    // gets a band of its own.
    const int nBandRows = static_cast<int>(std::max<std::size_t>(1, c_uiBandBytes / (uiRowBytes + 1)));
    const int nBands = (nHeight + nBandRows - 1) / nBandRows;

    dvzlib::CDeflateBlocks cBands(static_cast<std::size_t>(nBands), iLevel);
    // An exception must not leave an OpenMP region, so the work that may throw runs through
    // cErrors and Rethrow follows after the region.
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel
    {
        std::vector<std::uint8_t> vRows;
        std::vector<std::uint8_t> vScratch;
        std::vector<std::uint8_t> vFiltered;
        cErrors.Run(
            [&]
            {
                vRows.assign(2 * uiRowBytes, 0);
                vScratch.resize(3 * uiRowBytes);
            });
#pragma omp for schedule(dynamic, 1)
        for (int nBand = 0; nBand < nBands; ++nBand)
        {
            cErrors.Run(
                [&]
                {
                    const int nFirst = nBand * nBandRows;
                    const int nEnd = std::min(nHeight, nFirst + nBandRows);
                    vFiltered.resize(static_cast<std::size_t>(nEnd - nFirst) * (uiRowBytes + 1));
                    std::uint8_t* pAbove = vRows.data();
                    std::uint8_t* pRow = vRows.data() + uiRowBytes;
                    // The previous band may belong to another thread, so its last row is fetched
                    // again. For the top band the zeros must be written anew, because the buffer
                    // may hold rows of a band this thread did before.
                    if (nFirst > 0)
                        fnRow(pContext, nFirst - 1, pAbove);
                    else
                        std::fill_n(pAbove, uiRowBytes, std::uint8_t(0));
                    for (int y = nFirst; y < nEnd; ++y)
                    {
                        fnRow(pContext, y, pRow);
                        FilterRow(pRow, pAbove, uiRowBytes, uiPixel,
                                  vFiltered.data() + static_cast<std::size_t>(y - nFirst) * (uiRowBytes + 1),
                                  vScratch.data());
                        // The unfiltered row becomes the row above the next one; the old buffer is
                        // overwritten by the next fetch.
                        std::swap(pAbove, pRow);
                    }
                    cBands.Deflate(static_cast<std::size_t>(nBand), vFiltered.data(), vFiltered.size());
                });
        }
    }
    cErrors.Rethrow();
    if (!cBands.IsComplete())
        return false;

    // Each band's stream is one data chunk; the first also holds the zlib header, the last the checksum.
    const std::size_t uiBands = cBands.GetBlockCount();
    std::vector<std::size_t> vChunkAt(uiBands);
    // The header chunk takes 25 bytes: length 4, type 4, data 13, CRC 4. The first data chunk
    // therefore starts at byte 33.
    std::size_t uiSize = sizeof(c_acSignature) + 25;
    for (std::size_t b = 0; b < uiBands; ++b)
    {
        vChunkAt[b] = uiSize;
        // With a single band both additions apply, 6 bytes in all.
        const std::size_t uiData = cBands.GetBlock(b).size() + (b == 0 ? 2 : 0) + (b + 1 == uiBands ? 4 : 0);
        // A PNG chunk length may not exceed 2^31 - 1.
        if (uiData > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        uiSize += 12 + uiData;
    }
    const std::size_t uiEnd = uiSize;
    uiSize += 12;
    std::string strFile(uiSize, '\0');
    std::uint8_t* pFile = reinterpret_cast<std::uint8_t*>(strFile.data());
    std::memcpy(pFile, c_acSignature, sizeof(c_acSignature));
    std::uint8_t* pHeader = pFile + sizeof(c_acSignature);
    PutBigEndian(pHeader, 13);
    std::memcpy(pHeader + 4, "IHDR", 4);
    PutBigEndian(pHeader + 8, static_cast<std::uint32_t>(nWidth));
    PutBigEndian(pHeader + 12, static_cast<std::uint32_t>(nHeight));
    pHeader[16] = 8;
    pHeader[17] = nChannels == 1 ? 0 : nChannels == 3 ? 2 : 6;
    pHeader[18] = 0; // deflate
    pHeader[19] = 0; // adaptive filtering
    pHeader[20] = 0; // not interlaced
    // A chunk's CRC covers its type and data but not its length: 4 + 13 bytes here.
    PutBigEndian(pHeader + 21, static_cast<std::uint32_t>(crc32(0, pHeader + 4, 17)));
    const int nChunks = static_cast<int>(uiBands);
#pragma omp parallel for schedule(dynamic, 1)
    // The offsets are fixed beforehand and the chunks do not overlap, so the threads can write
    // into the one buffer without locking.
    for (int nChunk = 0; nChunk < nChunks; ++nChunk)
    {
        const std::size_t b = static_cast<std::size_t>(nChunk);
        const std::size_t uiNext = b + 1 < vChunkAt.size() ? vChunkAt[b + 1] : uiEnd;
        std::uint8_t* p = pFile + vChunkAt[b];
        // Recovers the data size from the distance to the next chunk, less the 12 bytes of length,
        // type and CRC.
        const std::size_t uiData = uiNext - vChunkAt[b] - 12;
        PutBigEndian(p, static_cast<std::uint32_t>(uiData));
        std::memcpy(p + 4, "IDAT", 4);
        std::uint8_t* q = p + 8;
        if (b == 0)
        {
            cBands.GetHeader(q);
            q += 2;
        }
        const std::string& strBand = cBands.GetBlock(b);
        std::memcpy(q, strBand.data(), strBand.size());
        q += strBand.size();
        if (b + 1 == uiBands)
        {
            PutBigEndian(q, cBands.GetChecksum());
            q += 4;
        }
        // Must come last, since it reads the type and all the data just copied.
        PutBigEndian(q, static_cast<std::uint32_t>(crc32(0, p + 4, static_cast<uInt>(uiData + 4))));
    }
    std::uint8_t* pEnd = pFile + uiEnd;
    PutBigEndian(pEnd, 0);
    std::memcpy(pEnd + 4, "IEND", 4);
    PutBigEndian(pEnd + 8, static_cast<std::uint32_t>(crc32(0, pEnd + 4, 4)));
    strOut = std::move(strFile);
    return true;
}
} // namespace dvtexture
