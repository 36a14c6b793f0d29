#include "platform/usd/UsdValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include <omp.h>

namespace dvusd
{
namespace
{
// Elements per block of a parallel array; below two blocks an array is formatted in one piece.
constexpr std::size_t c_uiBlock = 8192;

bool AppendNonFinite(std::string& strOut, double dValue)
{
    if (std::isnan(dValue))
    {
        strOut += "nan";
        return true;
    }
    if (std::isinf(dValue))
    {
        strOut += dValue < 0.0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

// Stores the eight bytes of the word at p, its lowest byte first: one store where the word's memory
// order is that already.
void Store8(char* p, std::uint64_t uiWord)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(p, &uiWord, sizeof(uiWord));
#else
    for (int k = 0; k < 8; ++k)
        p[k] = static_cast<char>(uiWord >> (8 * k));
#endif
}

// The decimal digits of n < 10^8 as the eight bytes of a word, the first digit the lowest byte, each
// byte the digit's value (0 to 9, not yet its character): n split in halves of four digits, each half in
// halves of two, each of those in single digits, every split in all lanes of the word at once (x / 100
// as x * 5243 >> 19 for x < 10,000, x / 10 as x * 103 >> 10 for x < 100).
inline std::uint64_t EightDigits(std::uint32_t n)
{
    const std::uint64_t uiQuads = (n / 10000) | static_cast<std::uint64_t>(n % 10000) << 32;
    const std::uint64_t uiHundreds = ((uiQuads * 5243) >> 19) & 0x0000007F0000007Full;
    const std::uint64_t uiPairs = uiHundreds | (uiQuads - uiHundreds * 100) << 16;
    const std::uint64_t uiTens = ((uiPairs * 103) >> 10) & 0x000F000F000F000Full;
    return uiTens | (uiPairs - uiTens * 10) << 8;
}

// The three digits of each number below 1000 as characters in the low three bytes.
struct STriples
{
    std::uint32_t m_auText[1000];
    STriples()
    {
        for (std::uint32_t i = 0; i < 1000; ++i)
            m_auText[i] = ('0' + i / 100) | ('0' + i / 10 % 10) << 8 | ('0' + i % 10) << 16;
    }
};
const STriples s_cTriples;

// The bits of the floats 1e-4 and 1e6: the six-digit path takes the floats above the first (the
// float nearest 1e-4 lies below it) and below the second.
constexpr std::uint32_t c_uiBelowSixDigits = 0x38D1B717u;
constexpr std::uint32_t c_uiSixDigitsEnd = 0x49742400u;

// a when bFirst, else b, without a branch (which random data would mispredict).
inline std::uint64_t Choose(bool bFirst, std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t uiMask = 0ull - static_cast<std::uint64_t>(bFirst);
    return (a & uiMask) | (b & ~uiMask);
}

// "%g" of a float from 1e-4 up to 1e6 (uiBits its bits) without the general formatter: the six
// significant digits as an integer, rounded half to even, then placed about the point with trailing
// zeros dropped. Null for a value that rounds to 1e6, which the general formatter takes. The value's
// product with a power of ten is exact (a float's 24 bits times at most 5^10), so the rounding is that
// of the exact decimal value. The text is placed as whole words without a branch on its shape, so the
// caller's room must hold 17 characters past the text's start.
inline char* WriteSixDigits(char* pOut, std::uint32_t uiBits)
{
    // 10^k for k = -1 ... 10.
    static const double c_adPowers[] = {1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    const std::uint32_t uiAbs = uiBits & 0x7FFFFFFFu;
    float fAbs = 0.0f;
    std::memcpy(&fAbs, &uiAbs, sizeof(fAbs));
    const double dAbs = fAbs;
    // The decimal exponent of the leading digit is e0 = floor(b log10 2) for the binary exponent b
    // (1233 / 4096 is log10 2 closely enough for |b| < 100) or one more. Both roundings are made, to
    // six digits below 10^(e0 + 1) and to six below 10^(e0 + 2), and the second taken when the first
    // has seven digits: either the value lies above 10^(e0 + 1) or its rounding carries to it, which
    // gives the second's 100000 too. Rounding half to even: 2^52 added leaves the nearest integer, ties
    // to even, in the low bits of the sum's mantissa.
    const int nBinary = static_cast<int>(uiAbs >> 23) - 127;
    const int e0 = (nBinary * 1233 + 100 * 4096) / 4096 - 100;
    const double dLow = dAbs * c_adPowers[6 - e0] + 4503599627370496.0;
    const double dHigh = dAbs * c_adPowers[5 - e0] + 4503599627370496.0;
    std::uint64_t uiLow = 0;
    std::uint64_t uiHigh = 0;
    std::memcpy(&uiLow, &dLow, sizeof(uiLow));
    std::memcpy(&uiHigh, &dHigh, sizeof(uiHigh));
    uiLow &= 0xFFFFFFFFFFFFFull;
    uiHigh &= 0xFFFFFFFFFFFFFull;
    const bool bUp = uiLow >= 1000000;
    const auto n = static_cast<std::uint32_t>(Choose(bUp, uiHigh, uiLow));
    const int e = e0 + static_cast<int>(bUp);
    if (__builtin_expect(e > 5, 0))
        return nullptr;
    // The six digits in the word's low bytes, the first the lowest; the last that is not 0 (the units
    // digit at least) from the highest byte that differs from "0".
    const std::uint64_t uiDigits =
        s_cTriples.m_auText[n / 1000] | static_cast<std::uint64_t>(s_cTriples.m_auText[n % 1000]) << 24;
    int nLast = 7 - (__builtin_clzll(uiDigits ^ 0x303030303030ull) >> 3);
    nLast = std::max(nLast, e);
    char* p = pOut;
    *p = '-';
    p += uiBits >> 31;
    // e >= 0: the digits with "." after the units, dropped when nothing follows it. e < 0: "0." and
    // -e - 1 zeros before the digits.
    const unsigned uiPoint = 8u * static_cast<unsigned>(e + 1) & 63;
    const std::uint64_t uiWhole = (uiDigits & ((1ull << uiPoint) - 1)) | 0x2Eull << uiPoint |
                                  (uiDigits >> uiPoint) << ((uiPoint + 8) & 63);
    const bool bSmall = e < 0;
    Store8(p, Choose(bSmall, 0x3030303030302E30ull, uiWhole));
    Store8(p + Choose(bSmall, static_cast<std::uint64_t>(1 - e), 8), uiDigits);
    const auto uiWholeLength = static_cast<std::uint64_t>(nLast + 2 - (nLast == e ? 1 : 0));
    return p + Choose(bSmall, static_cast<std::uint64_t>(2 - e + nLast), uiWholeLength);
}

// The float's text by the general formatter: zero, values outside the six-digit path and values that
// are not finite.
__attribute__((noinline)) char* WriteOtherFloat(char* pOut, float fValue)
{
    if (fValue == 0.0f)
    {
        if (std::signbit(fValue))
            *pOut++ = '-';
        *pOut++ = '0';
        return pOut;
    }
    if (std::isnan(fValue))
    {
        std::memcpy(pOut, "nan", 3);
        return pOut + 3;
    }
    if (std::isinf(fValue))
    {
        if (fValue < 0.0f)
            *pOut++ = '-';
        std::memcpy(pOut, "inf", 3);
        return pOut + 3;
    }
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    if (((uiBits & 0x7FFFFFFFu) - (c_uiBelowSixDigits + 1)) < c_uiSixDigitsEnd - (c_uiBelowSixDigits + 1))
    {
        if (char* pEnd = WriteSixDigits(pOut, uiBits))
            return pEnd;
    }
    return std::to_chars(pOut, pOut + 32, static_cast<double>(fValue), std::chars_format::general, 6).ptr;
}

// The float's text at pOut (room for 34 characters); the end of the text.
inline char* WriteFloat(char* pOut, float fValue)
{
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    const std::uint32_t uiAbs = uiBits & 0x7FFFFFFFu;
    if (__builtin_expect(uiAbs - (c_uiBelowSixDigits + 1) < c_uiSixDigitsEnd - (c_uiBelowSixDigits + 1), 1))
    {
        if (char* pEnd = WriteSixDigits(pOut, uiBits))
            return pEnd;
    }
    else if (uiAbs == 0)
    {
        // 0 and -0.
        *pOut = '-';
        pOut += uiBits >> 31;
        *pOut = '0';
        return pOut + 1;
    }
    return WriteOtherFloat(pOut, fValue);
}

// The int's text at p (room for 16 characters); the end of the text. Values from 0 to 99,999,999 are
// placed as one word, their leading zero digits shifted out.
inline char* WriteInt(char* p, std::int32_t nValue)
{
    const auto uiValue = static_cast<std::uint32_t>(nValue);
    if (__builtin_expect(uiValue < 100000000u, 1))
    {
        const std::uint64_t uiValues = EightDigits(uiValue);
        // The leading zeros; for 0 all but the last digit.
        const unsigned uiZeros = static_cast<unsigned>(__builtin_ctzll(uiValues | 1ull << 56)) >> 3;
        Store8(p, (uiValues + 0x3030303030303030ull) >> (8 * uiZeros));
        return p + 8 - uiZeros;
    }
    return std::to_chars(p, p + 12, nValue).ptr;
}

void AppendTuple(std::string& strOut, const float* p, std::size_t uiWidth)
{
    char acText[4 + 4 * 34];
    char* pAt = acText;
    *pAt++ = '(';
    for (std::size_t k = 0; k < uiWidth && k < 4; ++k)
    {
        if (k != 0)
        {
            *pAt++ = ',';
            *pAt++ = ' ';
        }
        pAt = WriteFloat(pAt, p[k]);
    }
    *pAt++ = ')';
    strOut.append(acText, pAt);
}
} // namespace

float RoundToHalf(float fValue)
{
    // The normal halves (2^-14 up to the largest, 65504): the float's 24 significant bits rounded to 11,
    // half to even, on its bits; a carry steps into the next binade as it should.
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    const std::uint32_t uiAbs = uiBits & 0x7FFFFFFFu;
    if (uiAbs - 0x38800000u < 0x477FE000u - 0x38800000u)
    {
        const std::uint32_t uiRounded =
            ((uiAbs + 0xFFFu + ((uiAbs >> 13) & 1u)) & ~0x1FFFu) | (uiBits & 0x80000000u);
        float fRounded = 0.0f;
        std::memcpy(&fRounded, &uiRounded, sizeof(fRounded));
        return fRounded;
    }
    if (!std::isfinite(fValue) || fValue == 0.0f)
        return fValue;
    constexpr float c_fHalfMax = 65504.0f;
    if (std::fabs(fValue) >= c_fHalfMax)
        return std::copysign(c_fHalfMax, fValue);
    int nExponent = 0;
    const float fMantissa = std::frexp(fValue, &nExponent);
    // Eleven significant bits, fewer below the smallest normal half (2^-14).
    const int nBits = std::max(0, std::min(11, 11 + (nExponent - 1 + 14)));
    const float fScale = std::ldexp(1.0f, nBits);
    return std::ldexp(std::nearbyint(fMantissa * fScale) / fScale, nExponent);
}

void AppendFloat(std::string& strOut, float fValue)
{
    char acText[32];
    strOut.append(acText, WriteFloat(acText, fValue));
}

void AppendDouble(std::string& strOut, double dValue)
{
    if (AppendNonFinite(strOut, dValue))
        return;
    char acText[40];
    const auto result = std::to_chars(acText, acText + sizeof(acText), dValue);
    strOut.append(acText, result.ptr);
}

void AppendInt(std::string& strOut, std::int64_t nValue)
{
    char acText[24];
    const auto result = std::to_chars(acText, acText + sizeof(acText), nValue);
    strOut.append(acText, result.ptr);
}

std::string Float(float fValue)
{
    std::string str;
    AppendFloat(str, fValue);
    return str;
}

std::string Double(double dValue)
{
    std::string str;
    AppendDouble(str, dValue);
    return str;
}

std::string Int(std::int64_t nValue)
{
    std::string str;
    AppendInt(str, nValue);
    return str;
}

std::string Bool(bool bValue)
{
    return bValue ? "1" : "0";
}

std::string Float2(float a, float b)
{
    const float af[2] = {a, b};
    std::string str;
    AppendTuple(str, af, 2);
    return str;
}

std::string Float3(float a, float b, float c)
{
    const float af[3] = {a, b, c};
    std::string str;
    AppendTuple(str, af, 3);
    return str;
}

std::string Float4(float a, float b, float c, float d)
{
    const float af[4] = {a, b, c, d};
    std::string str;
    AppendTuple(str, af, 4);
    return str;
}

std::string Quath(float w, float x, float y, float z)
{
    return Float4(RoundToHalf(w), RoundToHalf(x), RoundToHalf(y), RoundToHalf(z));
}

std::string Matrix4d(const double* pRows)
{
    std::string str = "( ";
    for (int r = 0; r < 4; ++r)
    {
        if (r != 0)
            str += ", ";
        str += '(';
        for (int c = 0; c < 4; ++c)
        {
            if (c != 0)
                str += ", ";
            AppendDouble(str, pRows[4 * r + c]);
        }
        str += ')';
    }
    str += " )";
    return str;
}

std::string Quote(const std::string& strText)
{
    std::string str = "\"";
    for (const char ch : strText)
    {
        switch (ch)
        {
            case '"':
                str += "\\\"";
                break;
            case '\\':
                str += "\\\\";
                break;
            case '\n':
                str += "\\n";
                break;
            case '\r':
                str += "\\r";
                break;
            case '\t':
                str += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
                {
                    static const char c_acHex[] = "0123456789abcdef";
                    str += "\\x";
                    str += c_acHex[(static_cast<unsigned char>(ch) >> 4) & 0xF];
                    str += c_acHex[static_cast<unsigned char>(ch) & 0xF];
                }
                else
                {
                    str += ch;
                }
        }
    }
    str += '"';
    return str;
}

std::string AssetPath(const std::string& strPath)
{
    if (strPath.find('@') == std::string::npos)
        return "@" + strPath + "@";
    // Inside triple delimiters only a run of three "@" needs its escape.
    std::string str = "@@@";
    for (std::size_t i = 0; i < strPath.size(); ++i)
    {
        if (strPath.compare(i, 3, "@@@") == 0)
        {
            str += "\\@@@";
            i += 2;
            continue;
        }
        str += strPath[i];
    }
    str += "@@@";
    return str;
}

std::string Array(const std::vector<std::string>& vElements)
{
    std::string str = "[";
    for (std::size_t i = 0; i < vElements.size(); ++i)
    {
        if (i != 0)
            str += ", ";
        str += vElements[i];
    }
    str += ']';
    return str;
}

namespace
{
// The most characters one element of a numeric array takes, its separator included.
constexpr std::size_t c_uiMaxElement = 4 * 34 + 8;

// Elements uiFirst to uiEnd - 1 written by fnWrite(i, p) from p on, each but the array's first after ", ";
// the end of the text.
template <class TWrite>
char* WriteElements(std::size_t uiFirst, std::size_t uiEnd, char* p, const TWrite& fnWrite)
{
    for (std::size_t i = uiFirst; i < uiEnd; ++i)
    {
        if (i != 0)
        {
            *p++ = ',';
            *p++ = ' ';
        }
        p = fnWrite(i, p);
    }
    return p;
}

// fnBlock(b) for each of the uiBlocks blocks b, on all cores when there are two or more.
template <class TBlock>
void RunBlocks(std::size_t uiBlocks, const TBlock& fnBlock)
{
    if (uiBlocks >= 2)
    {
        const long long nBlocks = static_cast<long long>(uiBlocks);
#pragma omp parallel for schedule(static)
        for (long long b = 0; b < nBlocks; ++b)
            fnBlock(static_cast<std::size_t>(b));
    }
    else if (uiBlocks == 1)
    {
        fnBlock(0);
    }
}

// "[...]" of uiCount elements, elements uiFirst to uiEnd - 1 written by fnRange(uiFirst, uiEnd, p) at p
// as WriteElements writes them (at most c_uiMaxElement characters each, the end returned), in blocks on
// all cores when there are many.
template <class TRange>
std::string FormatNumericArray(std::size_t uiCount, const TRange& fnRange)
{
    // Each block's text goes into storage of its greatest length, left uninitialised: only the pages
    // written are ever touched.
    struct SBlock
    {
        std::unique_ptr<char[]> m_pText;
        std::size_t m_uiSize = 0;
    };
    const std::size_t uiBlocks = (uiCount + c_uiBlock - 1) / c_uiBlock;
    std::vector<SBlock> vBlocks(uiBlocks);
    const auto fnBlock = [&](std::size_t b)
    {
        SBlock& sBlock = vBlocks[b];
        const std::size_t uiFirst = b * c_uiBlock;
        const std::size_t uiEnd = std::min(uiCount, uiFirst + c_uiBlock);
        sBlock.m_pText.reset(new char[(uiEnd - uiFirst) * c_uiMaxElement]);
        char* const pStart = sBlock.m_pText.get();
        sBlock.m_uiSize = static_cast<std::size_t>(fnRange(uiFirst, uiEnd, pStart) - pStart);
    };
    RunBlocks(uiBlocks, fnBlock);
    std::size_t uiSize = 2;
    for (const SBlock& sBlock : vBlocks)
        uiSize += sBlock.m_uiSize;
    std::string str;
    str.reserve(uiSize);
    str += '[';
    for (const SBlock& sBlock : vBlocks)
        str.append(sBlock.m_pText.get(), sBlock.m_uiSize);
    str += ']';
    return str;
}

char* WriteTuple(char* p, const float* pValues, std::size_t uiWidth)
{
    *p++ = '(';
    char* pPart = p;
    p = WriteFloat(p, pValues[0]);
    for (std::size_t k = 1; k < uiWidth && k < 4; ++k)
    {
        *p++ = ',';
        *p++ = ' ';
        // A part with the bits of the one before has its text: copied whole words at a time (a float's
        // text is at most 16 characters, and the room of each is more).
        if (std::memcmp(&pValues[k], &pValues[k - 1], sizeof(float)) == 0)
        {
            const std::size_t uiLength = static_cast<std::size_t>(p - 2 - pPart);
            char acPart[16];
            std::memcpy(acPart, pPart, sizeof(acPart));
            std::memcpy(p, acPart, sizeof(acPart));
            pPart = p;
            p += uiLength;
            continue;
        }
        pPart = p;
        p = WriteFloat(p, pValues[k]);
    }
    *p++ = ')';
    return p;
}

// Elements uiFirst to uiEnd - 1 of the tuples of t_uiWidth floats, written as WriteElements writes
// them; a tuple with the bits of the one before copies its text.
template <std::size_t t_uiWidth>
char* WriteTupleElements(const float* pValues, std::size_t uiFirst, std::size_t uiEnd, char* p)
{
    const char* pLast = nullptr;
    std::size_t uiLast = 0;
    for (std::size_t i = uiFirst; i < uiEnd; ++i)
    {
        if (i != 0)
        {
            *p++ = ',';
            *p++ = ' ';
        }
        const float* pTuple = pValues + i * t_uiWidth;
        if (pLast != nullptr && std::memcmp(pTuple, pTuple - t_uiWidth, sizeof(float) * t_uiWidth) == 0)
        {
            std::memcpy(p, pLast, uiLast);
            pLast = p;
            p += uiLast;
            continue;
        }
        char* const pStart = p;
        p = WriteTuple(p, pTuple, t_uiWidth);
        pLast = pStart;
        uiLast = static_cast<std::size_t>(p - pStart);
    }
    return p;
}

// The elements of tuples of uiWidth floats (those of more than 4 as their first 4).
char* WriteTupleRange(const float* pValues, std::size_t uiWidth, std::size_t uiFirst, std::size_t uiEnd,
                      char* p)
{
    switch (uiWidth)
    {
        case 2:
            return WriteTupleElements<2>(pValues, uiFirst, uiEnd, p);
        case 3:
            return WriteTupleElements<3>(pValues, uiFirst, uiEnd, p);
        case 4:
            return WriteTupleElements<4>(pValues, uiFirst, uiEnd, p);
        default:
            return WriteElements(uiFirst, uiEnd, p,
                                 [pValues, uiWidth](std::size_t i, char* pAt)
                                 { return WriteTuple(pAt, pValues + i * uiWidth, uiWidth); });
    }
}
} // namespace

std::string FormattedArray(std::size_t uiCount,
                           const std::function<void(std::size_t, std::string&)>& fnElement)
{
    const std::size_t uiBlocks = (uiCount + c_uiBlock - 1) / c_uiBlock;
    std::vector<std::string> vBlocks(uiBlocks);
    const auto fnBlock = [&](std::size_t b)
    {
        std::string& strBlock = vBlocks[b];
        const std::size_t uiEnd = std::min(uiCount, (b + 1) * c_uiBlock);
        strBlock.reserve(24 * (uiEnd - b * c_uiBlock));
        for (std::size_t i = b * c_uiBlock; i < uiEnd; ++i)
        {
            if (i != 0)
                strBlock += ", ";
            fnElement(i, strBlock);
        }
    };
    RunBlocks(uiBlocks, fnBlock);
    std::size_t uiSize = 2;
    for (const std::string& strBlock : vBlocks)
        uiSize += strBlock.size();
    std::string str;
    str.reserve(uiSize);
    str += '[';
    for (const std::string& strBlock : vBlocks)
        str += strBlock;
    str += ']';
    return str;
}

std::string FloatArray(const float* pValues, std::size_t uiCount)
{
    return FormatNumericArray(uiCount,
                              [pValues](std::size_t uiFirst, std::size_t uiEnd, char* p)
                              {
                                  return WriteElements(uiFirst, uiEnd, p,
                                                       [pValues](std::size_t i, char* pAt)
                                                       { return WriteFloat(pAt, pValues[i]); });
                              });
}

std::string TupleArray(const float* pValues, std::size_t uiCount, std::size_t uiWidth)
{
    return FormatNumericArray(uiCount, [pValues, uiWidth](std::size_t uiFirst, std::size_t uiEnd, char* p)
                              { return WriteTupleRange(pValues, uiWidth, uiFirst, uiEnd, p); });
}

std::string IntArray(const std::int32_t* pValues, std::size_t uiCount)
{
    return FormatNumericArray(uiCount,
                              [pValues](std::size_t uiFirst, std::size_t uiEnd, char* p)
                              {
                                  return WriteElements(uiFirst, uiEnd, p,
                                                       [pValues](std::size_t i, char* pAt)
                                                       { return WriteInt(pAt, pValues[i]); });
                              });
}

std::string IntArray(const std::vector<std::int32_t>& vValues)
{
    return IntArray(vValues.data(), vValues.size());
}

std::string StringArray(const std::vector<std::string>& vValues)
{
    std::vector<std::string> vQuoted;
    vQuoted.reserve(vValues.size());
    for (const std::string& str : vValues)
        vQuoted.push_back(Quote(str));
    return Array(vQuoted);
}

std::string Matrix4dArray(const std::vector<double>& vRows)
{
    const std::size_t uiCount = vRows.size() / 16;
    return FormattedArray(uiCount,
                          [&vRows](std::size_t i, std::string& str) { str += Matrix4d(&vRows[16 * i]); });
}

std::shared_ptr<const SUsdNumbers> IntNumbers(std::vector<std::int32_t> vValues)
{
    auto pNumbers = std::make_shared<SUsdNumbers>();
    pNumbers->m_vInts = std::move(vValues);
    return pNumbers;
}

std::shared_ptr<const SUsdNumbers> FloatNumbers(std::vector<float> vValues, std::size_t uiWidth)
{
    auto pNumbers = std::make_shared<SUsdNumbers>();
    pNumbers->m_vFloats = std::move(vValues);
    pNumbers->m_uiWidth = std::max<std::size_t>(1, std::min<std::size_t>(uiWidth, 4));
    return pNumbers;
}

std::shared_ptr<const SUsdNumbers>
MadeIntNumbers(std::size_t uiCount,
               std::function<void(std::size_t uiFirst, std::size_t uiEnd, std::int32_t* pOut)> fnMake)
{
    auto pNumbers = std::make_shared<SUsdNumbers>();
    pNumbers->m_fnInts = std::move(fnMake);
    pNumbers->m_uiMade = uiCount;
    return pNumbers;
}

std::shared_ptr<const SUsdNumbers>
MadeFloatNumbers(std::size_t uiCount, std::size_t uiWidth,
                 std::function<void(std::size_t uiFirst, std::size_t uiEnd, float* pOut)> fnMake)
{
    auto pNumbers = std::make_shared<SUsdNumbers>();
    pNumbers->m_fnFloats = std::move(fnMake);
    pNumbers->m_uiMade = uiCount;
    pNumbers->m_uiWidth = std::max<std::size_t>(1, std::min<std::size_t>(uiWidth, 4));
    return pNumbers;
}

struct CUsdArrayWriter::SBlock
{
    // Storage of the block's greatest length, left uninitialised: only the pages written are touched,
    // and the same storage serves the blocks of every later array.
    std::unique_ptr<char[]> m_pText;
    std::size_t m_uiCapacity = 0;
    std::size_t m_uiSize = 0;
};

CUsdArrayWriter::CUsdArrayWriter() = default;
CUsdArrayWriter::~CUsdArrayWriter() = default;

namespace
{
// The blocks of uiCount elements, elements uiFirst to uiEnd - 1 written by fnRange(uiFirst, uiEnd, p) as
// WriteElements writes them, each in at most uiMaxElement characters (its separator included), formatted a round of blocks at a time and handed to fnPiece in order. One
// thread takes a block a round, so that its text stays in the cache on its way out; more threads take
// four blocks each a round, so that few rounds wait for their slowest thread.
template <class TRange>
bool WriteBlocks(std::vector<CUsdArrayWriter::SBlock>& vBlocks, std::size_t uiCount, std::size_t uiMaxElement,
                 const TRange& fnRange, const CUsdArrayWriter::Piece& fnPiece)
{
    if (!fnPiece("[", 1))
        return false;
    const std::size_t uiBlocks = (uiCount + c_uiBlock - 1) / c_uiBlock;
    const int nThreads = omp_get_max_threads();
    const std::size_t uiRound = std::min(uiBlocks, nThreads > 1 ? 4 * static_cast<std::size_t>(nThreads) : 1);
    if (vBlocks.size() < uiRound)
        vBlocks.resize(uiRound);
    for (std::size_t uiStart = 0; uiStart < uiBlocks; uiStart += uiRound)
    {
        const std::size_t uiNow = std::min(uiRound, uiBlocks - uiStart);
        const auto fnBlock = [&](std::size_t k)
        {
            CUsdArrayWriter::SBlock& sBlock = vBlocks[k];
            const std::size_t uiFirst = (uiStart + k) * c_uiBlock;
            const std::size_t uiEnd = std::min(uiCount, uiFirst + c_uiBlock);
            const std::size_t uiNeed = (uiEnd - uiFirst) * uiMaxElement;
            if (sBlock.m_uiCapacity < uiNeed)
            {
                sBlock.m_pText.reset(new char[uiNeed]);
                sBlock.m_uiCapacity = uiNeed;
            }
            char* const pStart = sBlock.m_pText.get();
            sBlock.m_uiSize = static_cast<std::size_t>(fnRange(uiFirst, uiEnd, pStart) - pStart);
        };
        if (uiNow >= 2)
        {
            const long long nNow = static_cast<long long>(uiNow);
#pragma omp parallel for schedule(static)
            for (long long k = 0; k < nNow; ++k)
                fnBlock(static_cast<std::size_t>(k));
        }
        else
        {
            fnBlock(0);
        }
        for (std::size_t k = 0; k < uiNow; ++k)
        {
            if (!fnPiece(vBlocks[k].m_pText.get(), vBlocks[k].m_uiSize))
                return false;
        }
    }
    return fnPiece("]", 1);
}

template <std::size_t t_uiWidth>
bool WriteTuples(std::vector<CUsdArrayWriter::SBlock>& vBlocks, const float* pValues, std::size_t uiCount,
                 const CUsdArrayWriter::Piece& fnPiece)
{
    return WriteBlocks(
        vBlocks, uiCount, 2 + t_uiWidth * 34 + 2,
        [pValues](std::size_t uiFirst, std::size_t uiEnd, char* p)
        { return WriteTupleElements<t_uiWidth>(pValues, uiFirst, uiEnd, p); },
        fnPiece);
}

// The elements uiFirst to uiEnd - 1 of a made array, made into storage of the block's own and written as
// the held numbers would be: the separator before the block's first element, then its elements.
template <class TValue, class TMake, class TWriteRange>
char* WriteMadeElements(const TMake& fnMake, std::size_t uiWidth, std::size_t uiFirst, std::size_t uiEnd,
                        char* p, const TWriteRange& fnWriteRange)
{
    std::vector<TValue> vValues((uiEnd - uiFirst) * std::max<std::size_t>(uiWidth, 1));
    fnMake(uiFirst, uiEnd, vValues.data());
    if (uiFirst != 0 && uiEnd != uiFirst)
    {
        *p++ = ',';
        *p++ = ' ';
    }
    return fnWriteRange(vValues.data(), uiEnd - uiFirst, p);
}
} // namespace

bool CUsdArrayWriter::Write(const SUsdNumbers& sNumbers, const Piece& fnPiece)
{
    const std::size_t uiCount = sNumbers.Count();
    if (sNumbers.m_fnInts)
    {
        return WriteBlocks(
            m_vBlocks, uiCount, 16,
            [&sNumbers](std::size_t uiFirst, std::size_t uiEnd, char* p)
            {
                return WriteMadeElements<std::int32_t>(
                    sNumbers.m_fnInts, 1, uiFirst, uiEnd, p,
                    [](const std::int32_t* pInts, std::size_t uiNow, char* pAt)
                    {
                        return WriteElements(0, uiNow, pAt,
                                             [pInts](std::size_t i, char* pTo)
                                             { return WriteInt(pTo, pInts[i]); });
                    });
            },
            fnPiece);
    }
    if (sNumbers.m_fnFloats)
    {
        const std::size_t uiWidth = sNumbers.m_uiWidth;
        return WriteBlocks(
            m_vBlocks, uiCount, uiWidth == 1 ? 36 : 2 + uiWidth * 34 + 2,
            [&sNumbers, uiWidth](std::size_t uiFirst, std::size_t uiEnd, char* p)
            {
                return WriteMadeElements<float>(sNumbers.m_fnFloats, uiWidth, uiFirst, uiEnd, p,
                                                [uiWidth](const float* pFloats, std::size_t uiNow, char* pAt)
                                                {
                                                    if (uiWidth == 1)
                                                        return WriteElements(
                                                            0, uiNow, pAt,
                                                            [pFloats](std::size_t i, char* pTo)
                                                            { return WriteFloat(pTo, pFloats[i]); });
                                                    return WriteTupleRange(pFloats, uiWidth, 0, uiNow, pAt);
                                                });
            },
            fnPiece);
    }
    const float* pFloats = sNumbers.m_vFloats.data();
    switch (sNumbers.m_uiWidth)
    {
        case 0:
        {
            const std::int32_t* pInts = sNumbers.m_vInts.data();
            return WriteBlocks(
                m_vBlocks, uiCount, 16,
                [pInts](std::size_t uiFirst, std::size_t uiEnd, char* p)
                {
                    return WriteElements(uiFirst, uiEnd, p,
                                         [pInts](std::size_t i, char* pAt)
                                         { return WriteInt(pAt, pInts[i]); });
                },
                fnPiece);
        }
        case 1:
            return WriteBlocks(
                m_vBlocks, uiCount, 36,
                [pFloats](std::size_t uiFirst, std::size_t uiEnd, char* p)
                {
                    return WriteElements(uiFirst, uiEnd, p,
                                         [pFloats](std::size_t i, char* pAt)
                                         { return WriteFloat(pAt, pFloats[i]); });
                },
                fnPiece);
        case 2:
            return WriteTuples<2>(m_vBlocks, pFloats, uiCount, fnPiece);
        case 3:
            return WriteTuples<3>(m_vBlocks, pFloats, uiCount, fnPiece);
        default:
            return WriteTuples<4>(m_vBlocks, pFloats, uiCount, fnPiece);
    }
}
} // namespace dvusd
