#pragma once
// One zlib stream made of blocks deflated on their own, so that the blocks can be deflated on any
// number of threads and the stream is the same on all of them: each block's raw deflate stream ends on
// a byte boundary (a synchronising flush) without closing the stream, the last one closes it, and the
// stream's checksum is combined from the blocks' checksums. Any zlib reader inflates the joined stream
// as usual.
//
// Threading: each block is deflated once, by one thread; different blocks may be deflated at once.
// Everything else is for one thread after the blocks are done.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dvzlib
{
class CDeflateBlocks
{
public:
    // nBlocks blocks at zlib level iLevel (1 fastest to 9 smallest; clamped).
    CDeflateBlocks(std::size_t nBlocks, int iLevel);

    // Deflates block b of the stream from nIn bytes; the last block closes the stream.
    void Deflate(std::size_t b, const void* pIn, std::size_t nIn);

    // Whether every block was deflated without a zlib failure.
    bool IsComplete() const;
    std::size_t GetBlockCount() const { return m_vBlocks.size(); }
    // The deflated bytes of block b.
    const std::string& GetBlock(std::size_t b) const { return m_vBlocks[b].m_strPacked; }
    // The stream's two header bytes (deflate, a 32 KiB window, the level's class) and its checksum of
    // all the blocks' input (written big-endian after the last block).
    void GetHeader(std::uint8_t acHeader[2]) const;
    std::uint32_t GetChecksum() const;
    // The whole stream: header, blocks, checksum.
    std::string Join() const;

private:
    struct SBlock
    {
        std::string m_strPacked;
        std::uint32_t m_uiAdler = 1;
        std::size_t m_nIn = 0;
        bool m_bDone = false;
    };
    int m_iLevel;
    std::vector<SBlock> m_vBlocks;
};
} // namespace dvzlib
