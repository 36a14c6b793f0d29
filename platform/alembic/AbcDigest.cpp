#include "platform/alembic/AbcDigest.h"

#include <algorithm>
#include <cstring>

namespace dvabc
{
namespace
{
// The block and the end of the digest are shared by the whole and the pieces, and kept inline in both.
#if defined(__GNUC__)
#define DV_DIGEST_INLINE inline __attribute__((always_inline))
#else
#define DV_DIGEST_INLINE inline
#endif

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

// One block of 16 bytes into the state.
DV_DIGEST_INLINE void Block(std::uint64_t& h1, std::uint64_t& h2, const unsigned char* p)
{
    std::uint64_t k1 = Load(p);
    std::uint64_t k2 = Load(p + 8);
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

// The little-endian words of the last bytes (fewer than 16), the second of the bytes past the eighth.
inline void TailWords(const unsigned char* pTail, std::size_t nTail, std::uint64_t& k1, std::uint64_t& k2)
{
    k1 = 0;
    k2 = 0;
    for (std::size_t i = nTail; i > 8; --i)
        k2 ^= std::uint64_t{pTail[i - 1]} << (8 * (i - 9));
    for (std::size_t i = nTail < 8 ? nTail : 8; i > 0; --i)
        k1 ^= std::uint64_t{pTail[i - 1]} << (8 * (i - 1));
}

// The low nBytes bytes (up to 8) of a word.
inline std::uint64_t LowBytes(std::uint64_t uiWord, std::size_t nBytes)
{
    return nBytes >= 8 ? uiWord : uiWord & ((std::uint64_t{1} << (8 * nBytes)) - 1);
}

// The tail words (k1, k2, as TailWords makes them) and the length into the state, and the digest.
DV_DIGEST_INLINE SDigest Final(std::uint64_t h1, std::uint64_t h2, std::uint64_t k1, std::uint64_t k2,
                               std::size_t nTail, std::uint64_t uiSize)
{
    if (nTail > 8)
    {
        k2 *= c_uiC2;
        k2 = Rotate(k2, 33);
        k2 *= c_uiC1;
        h2 ^= k2;
    }
    if (nTail > 0)
    {
        k1 *= c_uiC1;
        k1 = Rotate(k1, 31);
        k1 *= c_uiC2;
        h1 ^= k1;
    }
    h1 ^= uiSize;
    h2 ^= uiSize;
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
} // namespace

SDigest Murmur3x64_128(const void* pData, std::size_t nSize, std::uint32_t uiSeed)
{
    const unsigned char* pBytes = static_cast<const unsigned char*>(pData);
    std::uint64_t h1 = uiSeed;
    std::uint64_t h2 = uiSeed;
    const std::size_t nBlocks = nSize / 16;
    for (std::size_t i = 0; i < nBlocks; ++i)
        Block(h1, h2, pBytes + 16 * i);
    std::uint64_t k1 = 0;
    std::uint64_t k2 = 0;
    TailWords(pBytes + 16 * nBlocks, nSize & 15, k1, k2);
    return Final(h1, h2, k1, k2, nSize & 15, nSize);
}

void CMurmur3x64_128::Add(const void* pData, std::size_t nSize)
{
    const unsigned char* pBytes = static_cast<const unsigned char*>(pData);
    m_uiSize += nSize;
    if (m_nTail > 0)
    {
        const std::size_t nTake = std::min(nSize, 16 - m_nTail);
        std::memcpy(m_aucTail + m_nTail, pBytes, nTake);
        m_nTail += nTake;
        pBytes += nTake;
        nSize -= nTake;
        if (m_nTail < 16)
            return;
        Block(m_uiH1, m_uiH2, m_aucTail);
        m_nTail = 0;
    }
    for (; nSize >= 16; nSize -= 16, pBytes += 16)
        Block(m_uiH1, m_uiH2, pBytes);
    if (nSize > 0)
        std::memcpy(m_aucTail, pBytes, nSize);
    m_nTail = nSize;
}

SDigest CMurmur3x64_128::Finish() const
{
    // The tail's block holds 16 bytes, of which those past the tail are left from earlier ones: the
    // words are read whole and cut to the tail.
    const std::uint64_t k1 = LowBytes(Load(m_aucTail), m_nTail);
    const std::uint64_t k2 = m_nTail > 8 ? LowBytes(Load(m_aucTail + 8), m_nTail - 8) : 0;
    return Final(m_uiH1, m_uiH2, k1, k2, m_nTail, m_uiSize);
}
} // namespace dvabc
