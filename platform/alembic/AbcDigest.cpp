#include "platform/alembic/AbcDigest.h"

#include <cstring>

namespace dvabc
{
namespace
{
constexpr std::uint64_t c_uiC1 = 0x87c37b91114253d5ULL;
constexpr std::uint64_t c_uiC2 = 0x4cf5ad432745937fULL;

inline std::uint64_t Rotate(std::uint64_t uiValue, int nBits)
{
    return (uiValue << nBits) | (uiValue >> (64 - nBits));
}

// The little-endian word at p: one load where the machine is little-endian.
inline std::uint64_t Load(const unsigned char* p)
{
#if (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_M_X64) ||             \
    defined(_M_ARM64)
    std::uint64_t uiValue;
    std::memcpy(&uiValue, p, sizeof(uiValue));
    return uiValue;
#else
    std::uint64_t uiValue = 0;
    for (int i = 7; i >= 0; --i)
        uiValue = (uiValue << 8) | p[i];
    return uiValue;
#endif
}

inline std::uint64_t Finish(std::uint64_t k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}
} // namespace

SDigest Murmur3x64_128(const void* pData, std::size_t nSize, std::uint32_t uiSeed)
{
    const unsigned char* pBytes = static_cast<const unsigned char*>(pData);
    std::uint64_t h1 = uiSeed;
    std::uint64_t h2 = uiSeed;
    const std::size_t nBlocks = nSize / 16;
    for (std::size_t i = 0; i < nBlocks; ++i)
    {
        std::uint64_t k1 = Load(pBytes + 16 * i);
        std::uint64_t k2 = Load(pBytes + 16 * i + 8);
        k1 *= c_uiC1;
        k1 = Rotate(k1, 31);
        k1 *= c_uiC2;
        h1 ^= k1;
        h1 = Rotate(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;
        k2 *= c_uiC2;
        k2 = Rotate(k2, 33);
        k2 *= c_uiC1;
        h2 ^= k2;
        h2 = Rotate(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }
    const unsigned char* pTail = pBytes + 16 * nBlocks;
    const std::size_t nTail = nSize & 15;
    std::uint64_t k1 = 0;
    std::uint64_t k2 = 0;
    for (std::size_t i = nTail; i > 8; --i)
        k2 ^= std::uint64_t{pTail[i - 1]} << (8 * (i - 9));
    if (nTail > 8)
    {
        k2 *= c_uiC2;
        k2 = Rotate(k2, 33);
        k2 *= c_uiC1;
        h2 ^= k2;
    }
    for (std::size_t i = nTail < 8 ? nTail : 8; i > 0; --i)
        k1 ^= std::uint64_t{pTail[i - 1]} << (8 * (i - 1));
    if (nTail > 0)
    {
        k1 *= c_uiC1;
        k1 = Rotate(k1, 31);
        k1 *= c_uiC2;
        h1 ^= k1;
    }
    h1 ^= nSize;
    h2 ^= nSize;
    h1 += h2;
    h2 += h1;
    h1 = Finish(h1);
    h2 = Finish(h2);
    h1 += h2;
    h2 += h1;
    SDigest aOut;
    for (int i = 0; i < 8; ++i)
    {
        aOut[static_cast<std::size_t>(i)] = static_cast<unsigned char>(h1 >> (8 * i));
        aOut[static_cast<std::size_t>(8 + i)] = static_cast<unsigned char>(h2 >> (8 * i));
    }
    return aOut;
}
} // namespace dvabc
