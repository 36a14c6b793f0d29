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

// "%g" of a value from 1e-4 up to 1e6 without the general formatter: the six significant digits as an
// integer, rounded half to even, then placed about the point with trailing zeros dropped. Null for other
// values, which the general formatter takes. The value's product with the power of ten is exact (a
// float's 24 bits times at most 5^9), so the rounding is that of the exact decimal value; the digits are
// placed as whole words, so the caller's room must hold 16 characters past the text's start.
char* WriteSixDigits(char* pOut, double dValue)
{
    static const double c_adPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // 10^k for k = -4 ... 6.
    static const double c_adTens[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    static const char c_acPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const double dAbs = std::fabs(dValue);
    if (!(dAbs >= 1e-4 && dAbs < 1e6))
        return nullptr;
    // The decimal exponent e of the leading digit, -4 to 5: floor(b log10 2) for the binary exponent b
    // (1233 / 4096 is log10 2 closely enough for |b| < 100) is e or one below it.
    std::uint64_t uiBits = 0;
    std::memcpy(&uiBits, &dAbs, sizeof(uiBits));
    const int nBinary = static_cast<int>((uiBits >> 52) & 0x7FF) - 1023;
    int e = (nBinary * 1233 + 100 * 4096) / 4096 - 100;
    if (dAbs >= c_adTens[e + 5])
        ++e;
    // The six digits, rounded half to even: 2^52 added leaves the nearest integer, ties to even, in the
    // low bits of the sum's mantissa.
    const double dShifted = dAbs * c_adPowers[5 - e] + 4503599627370496.0;
    std::uint64_t uiShifted = 0;
    std::memcpy(&uiShifted, &dShifted, sizeof(uiShifted));
    auto n = static_cast<std::uint32_t>(uiShifted & 0xFFFFFFFFFFFFFull);
    if (n >= 1000000)
    {
        n /= 10;
        ++e;
        if (e > 5)
            return nullptr;
    }
    if (n < 100000)
        return nullptr;
    const auto fnPair = [](std::uint32_t u) -> std::uint64_t
    {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(c_acPairs[2 * u])) |
               static_cast<std::uint64_t>(static_cast<unsigned char>(c_acPairs[2 * u + 1])) << 8;
    };
    // The digits as a word, the first the lowest byte; the last digit that is not "0" (the units digit
    // at least) from the word's zero bytes above it.
    const std::uint64_t uiDigits = fnPair(n / 10000) | fnPair((n / 100) % 100) << 16 | fnPair(n % 100) << 32;
    int nLast = 7 - (__builtin_clzll(uiDigits ^ 0x303030303030ull) >> 3);
    nLast = std::max(nLast, e);
    char* p = pOut;
    if (dValue < 0.0)
        *p++ = '-';
    if (e < 0)
    {
        // "0." and -e - 1 zeros before the digits.
        Store8(p, 0x3030303030302E30ull);
        char* const pDigits = p + 1 - e;
        Store8(pDigits, uiDigits);
        return pDigits + nLast + 1;
    }
    Store8(p, uiDigits);
    if (nLast == e)
        return p + e + 1;
    p[e + 1] = '.';
    Store8(p + e + 2, uiDigits >> (8 * (e + 1)));
    return p + nLast + 2;
}

// The float's text at pOut (room for 32 characters); the end of the text.
char* WriteFloat(char* pOut, float fValue)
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
    if (char* pEnd = WriteSixDigits(pOut, static_cast<double>(fValue)))
        return pEnd;
    return std::to_chars(pOut, pOut + 32, static_cast<double>(fValue), std::chars_format::general, 6).ptr;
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

// "[...]" of uiCount elements, each written by fnWrite(i, p) at p (at most c_uiMaxElement characters,
// its end returned), in blocks on all cores when there are many.
template <class TWrite>
std::string FormatNumericArray(std::size_t uiCount, const TWrite& fnWrite)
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
        sBlock.m_uiSize = static_cast<std::size_t>(WriteElements(uiFirst, uiEnd, pStart, fnWrite) - pStart);
    };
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
    for (std::size_t k = 0; k < uiWidth && k < 4; ++k)
    {
        if (k != 0)
        {
            *p++ = ',';
            *p++ = ' ';
        }
        p = WriteFloat(p, pValues[k]);
    }
    *p++ = ')';
    return p;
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
                              [pValues](std::size_t i, char* p) { return WriteFloat(p, pValues[i]); });
}

std::string TupleArray(const float* pValues, std::size_t uiCount, std::size_t uiWidth)
{
    return FormatNumericArray(uiCount, [pValues, uiWidth](std::size_t i, char* p)
                              { return WriteTuple(p, pValues + i * uiWidth, uiWidth); });
}

std::string IntArray(const std::int32_t* pValues, std::size_t uiCount)
{
    return FormatNumericArray(uiCount, [pValues](std::size_t i, char* p)
                              { return std::to_chars(p, p + 16, pValues[i]).ptr; });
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
// The blocks of uiCount elements, element i written by fnWrite(i, p) in at most uiMaxElement characters
// (its separator included), formatted a round of blocks at a time and handed to fnPiece in order. One
// thread takes a block a round, so that its text stays in the cache on its way out; more threads take
// four blocks each a round, so that few rounds wait for their slowest thread.
template <class TWrite>
bool WriteBlocks(std::vector<CUsdArrayWriter::SBlock>& vBlocks, std::size_t uiCount, std::size_t uiMaxElement,
                 const TWrite& fnWrite, const CUsdArrayWriter::Piece& fnPiece)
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
            sBlock.m_uiSize =
                static_cast<std::size_t>(WriteElements(uiFirst, uiEnd, pStart, fnWrite) - pStart);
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
        [pValues](std::size_t i, char* p) { return WriteTuple(p, pValues + i * t_uiWidth, t_uiWidth); },
        fnPiece);
}
} // namespace

bool CUsdArrayWriter::Write(const SUsdNumbers& sNumbers, const Piece& fnPiece)
{
    const std::size_t uiCount = sNumbers.Count();
    const float* pFloats = sNumbers.m_vFloats.data();
    switch (sNumbers.m_uiWidth)
    {
        case 0:
        {
            const std::int32_t* pInts = sNumbers.m_vInts.data();
            return WriteBlocks(
                m_vBlocks, uiCount, 16,
                [pInts](std::size_t i, char* p) { return std::to_chars(p, p + 12, pInts[i]).ptr; }, fnPiece);
        }
        case 1:
            return WriteBlocks(
                m_vBlocks, uiCount, 36,
                [pFloats](std::size_t i, char* p) { return WriteFloat(p, pFloats[i]); }, fnPiece);
        case 2:
            return WriteTuples<2>(m_vBlocks, pFloats, uiCount, fnPiece);
        case 3:
            return WriteTuples<3>(m_vBlocks, pFloats, uiCount, fnPiece);
        default:
            return WriteTuples<4>(m_vBlocks, pFloats, uiCount, fnPiece);
    }
}
} // namespace dvusd
