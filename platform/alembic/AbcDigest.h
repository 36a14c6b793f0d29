#pragma once
// The 128-bit digests that key an archive's samples, as the format keys them: MurmurHash3 x64-128 of
// the sample's bytes as they lie in the file (little-endian), seed 0. The format's own hash takes the
// size of one plain value instead of a seed, only to read the bytes in that order on a big-endian host;
// here the bytes are hashed as written, which gives the same digest.

#include <array>
#include <cstddef>
#include <cstdint>

namespace dvabc
{
using SDigest = std::array<unsigned char, 16>;

// MurmurHash3 x64-128: the two 64-bit halves, each little-endian, the first half first.
SDigest Murmur3x64_128(const void* pData, std::size_t nSize, std::uint32_t uiSeed);

// The same digest of bytes that come in pieces (the strings of a sample, each with its NUL), without
// joining them first.
class CMurmur3x64_128
{
public:
    explicit CMurmur3x64_128(std::uint32_t uiSeed = 0) : m_uiH1(uiSeed), m_uiH2(uiSeed) {}
    void Add(const void* pData, std::size_t nSize);
    // The digest of everything added so far.
    SDigest Finish() const;

private:
    std::uint64_t m_uiH1;
    std::uint64_t m_uiH2;
    std::uint64_t m_uiSize = 0;
    // The bytes past the last whole block of 16.
    unsigned char m_aucTail[16] = {};
    std::size_t m_nTail = 0;
};
} // namespace dvabc
