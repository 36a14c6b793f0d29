#include "export/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

const char c_acDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

namespace
{
// Powers of ten as doubles, 10^-60 to 10^60.
struct SPowersOfTen
{
    static constexpr int c_nLowest = -60;
    double m_adValues[121];
    SPowersOfTen()
    {
        for (int i = 0; i < 121; ++i)
        {
            m_adValues[i] = std::pow(10.0, i + c_nLowest);
        }
    }
    double operator()(int nExponent) const { return m_adValues[nExponent - c_nLowest]; }
};

char* PutNumberExact(char* p, float f, int nDigits)
{
    return std::to_chars(p, p + 32, static_cast<double>(f), std::chars_format::general, nDigits).ptr;
}

void PutWord(char* p, std::uint64_t uiWord)
{
    std::memcpy(p, &uiWord, sizeof(uiWord));
}

// The text of a number of at most seven significant digits (uiDigits, nDigits of them, the first not zero)
// with the decimal exponent nExponent, built in words that hold the characters in memory order (a
// little-endian machine's), so that no character is stored twice or read back. Writes at most 16 bytes.
char* PutShortDigits(char* p, bool bNegative, std::uint32_t uiDigits, int nDigits, int nExponent)
{
    // Eight places of digits with leading zeros, the first place in the lowest byte.
    const std::uint64_t uiPlaces = EightDecimalPlaces(uiDigits);
    // Trailing zeros: the highest bytes that are '0'; the first digit is not one.
    const int nKept = nDigits - (__builtin_clzll(uiPlaces ^ 0x3030303030303030ull) >> 3);
    // The significant digits from the lowest byte, and only the kept ones (zero bytes above them).
    const std::uint64_t uiDigitBytes = uiPlaces >> (8 * (8 - nDigits));
    const std::uint64_t uiKept = uiDigitBytes & ((std::uint64_t{1} << (8 * nKept)) - 1u);
    *p = '-';
    p += bNegative ? 1 : 0;
    if (nExponent < -4 || nExponent >= nDigits)
    {
        // The first digit, the point and the other kept digits, then the exponent of two digits at least.
        PutWord(p, (uiKept & 0xFFu) | std::uint64_t{'.'} << 8 | (uiKept & ~std::uint64_t{0xFF}) << 8);
        p += nKept > 1 ? nKept + 1 : 1;
        const int nMagnitude = nExponent < 0 ? -nExponent : nExponent;
        p[0] = 'e';
        p[1] = nExponent < 0 ? '-' : '+';
        std::memcpy(p + 2, c_acDigitPairs + 2 * nMagnitude, 2);
        return p + 4;
    }
    if (nExponent < 0)
    {
        // "0.", the zeros after the point, the kept digits.
        std::memcpy(p, "0.000000", 8);
        PutWord(p + 1 - nExponent, uiKept);
        return p + 1 - nExponent + nKept;
    }
    // The digits up to the exponent's place (zeros among them), then the point and the other kept digits;
    // the point lands after the text when there are none.
    const int nWhole = nExponent + 1;
    const std::uint64_t uiWholeMask = (std::uint64_t{1} << (8 * nWhole)) - 1u;
    PutWord(p,
            (uiDigitBytes & uiWholeMask) | std::uint64_t{'.'} << (8 * nWhole) | (uiKept & ~uiWholeMask) << 8);
    return p + (nKept > nWhole ? nKept + 1 : nWhole);
}
} // namespace

char* PutGeneralNumber(char* p, float f, int nDigits)
{
    static const SPowersOfTen s_cPowers;
    static const std::uint32_t s_auiLimits[10] = {1u,      10u,      100u,      1000u,      10000u,
                                                  100000u, 1000000u, 10000000u, 100000000u, 1000000000u};
    const double dAbs = std::fabs(static_cast<double>(f));
    if (!(dAbs > 0.0) || !std::isfinite(f) || nDigits < 1 || nDigits > 9)
    {
        if (f == 0.0f)
        {
            if (std::signbit(f))
            {
                *p++ = '-';
            }
            *p++ = '0';
            return p;
        }
        return PutNumberExact(p, f, nDigits);
    }
    // A whole number below 10^nDigits is its integer's text: it needs no scaling, and no digit of it is
    // dropped or rounded. Common in texture coordinates and axis-aligned normals.
    if (dAbs < static_cast<double>(s_auiLimits[nDigits]))
    {
        const std::uint32_t uiInteger = static_cast<std::uint32_t>(dAbs);
        if (static_cast<double>(uiInteger) == dAbs)
        {
            *p = '-';
            p += std::signbit(f) ? 1 : 0;
            return std::to_chars(p, p + 10, uiInteger).ptr;
        }
    }
    // The decimal exponent: the largest e with 10^e <= |f|, estimated from the binary exponent (it is
    // the estimate or one more; near powers of ten the scaled value corrects an error of one).
    // A normal float's biased exponent e gives |f| = 0.1xxx (binary) x 2^(e - 126), frexp's exponent.
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &f, sizeof(uiBits));
    const int nBiased = static_cast<int>((uiBits >> 23) & 0xFFu);
    int nBinary = nBiased - 126;
    if (nBiased == 0)
    {
        std::frexp(dAbs, &nBinary);
    }
    int nExponent = ((nBinary - 1) * 78913) >> 18;
    nExponent += s_cPowers(nExponent + 1) <= dAbs ? 1 : 0;
    const int nLast = nDigits - 1;
    double dScaled = dAbs * s_cPowers(nLast - nExponent);
    if (dScaled < static_cast<double>(s_auiLimits[nLast]) - 0.5)
    {
        --nExponent;
        dScaled = dAbs * s_cPowers(nLast - nExponent);
    }
    // Positive and below 10^nDigits: the truncation is the floor.
    const std::uint32_t uiWhole = static_cast<std::uint32_t>(dScaled);
    const double dFraction = dScaled - static_cast<double>(uiWhole);
    if (std::fabs(dFraction - 0.5) < 1e-7)
    {
        return PutNumberExact(p, f, nDigits);
    }
    std::uint32_t uiDigits = uiWhole + (dFraction > 0.5 ? 1u : 0u);
    if (uiDigits >= s_auiLimits[nDigits])
    {
        uiDigits /= 10u;
        ++nExponent;
    }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (nDigits <= 7)
    {
        return PutShortDigits(p, std::signbit(f), uiDigits, nDigits, nExponent);
    }
#endif
    // The digits from the last, two at a time.
    char acDigits[10];
    int i = nLast;
    for (; i >= 1; i -= 2)
    {
        const std::uint32_t uiPair = uiDigits % 100u;
        uiDigits /= 100u;
        acDigits[i - 1] = c_acDigitPairs[2 * uiPair];
        acDigits[i] = c_acDigitPairs[2 * uiPair + 1];
    }
    if (i == 0)
    {
        acDigits[0] = static_cast<char>('0' + uiDigits);
    }
    int nKept = nDigits;
    while (nKept > 1 && acDigits[nKept - 1] == '0')
    {
        --nKept;
    }
    if (f < 0.0f)
    {
        *p++ = '-';
    }
    if (nExponent < -4 || nExponent >= nDigits)
    {
        *p++ = acDigits[0];
        if (nKept > 1)
        {
            *p++ = '.';
            std::memcpy(p, acDigits + 1, static_cast<std::size_t>(nKept - 1));
            p += nKept - 1;
        }
        *p++ = 'e';
        *p++ = nExponent < 0 ? '-' : '+';
        const int nMagnitude = nExponent < 0 ? -nExponent : nExponent;
        *p++ = static_cast<char>('0' + nMagnitude / 10);
        *p++ = static_cast<char>('0' + nMagnitude % 10);
        return p;
    }
    if (nExponent < 0)
    {
        *p++ = '0';
        *p++ = '.';
        for (int i = -1; i > nExponent; --i)
        {
            *p++ = '0';
        }
        std::memcpy(p, acDigits, static_cast<std::size_t>(nKept));
        return p + nKept;
    }
    for (int i = 0; i <= nExponent; ++i)
    {
        *p++ = i < nKept ? acDigits[i] : '0';
    }
    if (nKept > nExponent + 1)
    {
        *p++ = '.';
        std::memcpy(p, acDigits + nExponent + 1, static_cast<std::size_t>(nKept - nExponent - 1));
        p += nKept - nExponent - 1;
    }
    return p;
}
