#include "framework/OrlXMLInterface.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlXMLSerialiser.h"
#include "platform/file/OrlReadFile.h"

#include <omp.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
// Text from this marker on is not part of the document (see DocumentExtent).
constexpr std::string_view kEndMarker("DVR 06.0.0");
constexpr unsigned kReadChunk = 0x20000;
// Text as it stands: an element's text of white space only is kept (white space between elements is
// layout and goes). Line ends are read as XML reads them (CR LF and CR give LF), so a carriage return
// that belongs to a text is written as a character reference (OrlSerialiseXml); entities in attribute
// values are decoded and raw tabs and line breaks there read as spaces, so the writers write those as
// references too.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kNotBase64 = 0xFF;

// The value of every byte as a Base64 digit: '=' counts as 0, bytes outside the alphabet are kNotBase64.
constexpr std::array<unsigned char, 256> MakeBase64Values()
{
    std::array<unsigned char, 256> aValues{};
    for (auto& nValue : aValues)
        nValue = kNotBase64;
    for (unsigned i = 0; i < 64; ++i)
        aValues[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<unsigned char>(i);
    aValues['='] = 0;
    return aValues;
}
constexpr std::array<unsigned char, 256> kBase64Values = MakeBase64Values();

bool DecodeBase64(const char* pText, size_t nLength, char* pBuffer, size_t nSize)
{
    if (nLength * 6 / 8 < nSize)
        return false;
    auto* pOut = reinterpret_cast<unsigned char*>(pBuffer);
    auto* pIn = reinterpret_cast<const unsigned char*>(pText);
    std::fill(pOut, pOut + nSize, 0);
    size_t nOut = 0;
    // Four digits give three bytes; a group with a character outside the alphabet is left to the loop
    // below, which keeps the bits before that character.
    for (; nOut + 3 <= nSize; nOut += 3, pIn += 4)
    {
        const uint32_t a = kBase64Values[pIn[0]], b = kBase64Values[pIn[1]];
        const uint32_t c = kBase64Values[pIn[2]], d = kBase64Values[pIn[3]];
        if ((a | b | c | d) & 0x80)
            break;
        const uint32_t nGroup = a << 18 | b << 12 | c << 6 | d;
        pOut[nOut] = static_cast<unsigned char>(nGroup >> 16);
        pOut[nOut + 1] = static_cast<unsigned char>(nGroup >> 8);
        pOut[nOut + 2] = static_cast<unsigned char>(nGroup);
    }
    uint32_t nBits = 0;
    int nBitCount = 0;
    while (nOut < nSize)
    {
        const uint32_t nDigit = kBase64Values[*pIn++];
        if (nDigit == kNotBase64)
        {
            if (nBitCount > 0)
                pOut[nOut] = static_cast<unsigned char>(nBits << (8 - nBitCount));
            return false;
        }
        nBits = nBits << 6 | nDigit;
        nBitCount += 6;
        if (nBitCount >= 8)
        {
            nBitCount -= 8;
            pOut[nOut++] = static_cast<unsigned char>(nBits >> nBitCount);
            nBits &= (1u << nBitCount) - 1;
        }
    }
    return true;
}

// Numbers as text with '.' whatever the locale: printf's "%.*g" forms, and strtod's reading rules (the
// rules of pugixml's conversions) without the locale.
struct NumberText
{
    char m_acText[40];
};

NumberText FormatNumber(double dValue, int nPrecision)
{
    NumberText text;
    const auto result = std::to_chars(text.m_acText, text.m_acText + sizeof(text.m_acText) - 1, dValue,
                                      std::chars_format::general, nPrecision);
    *result.ptr = '\0';
    return text;
}

NumberText FormatNumber(int nValue)
{
    NumberText text;
    *std::to_chars(text.m_acText, text.m_acText + sizeof(text.m_acText) - 1, nValue).ptr = '\0';
    return text;
}

bool IsDigit(char c, bool bHex)
{
    return (c >= '0' && c <= '9') || (bHex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Whether a number that does not fit a double is too large rather than too small: its digits and
// exponent put it above 1 or below.
bool IsTooLarge(const char* pBegin, const char* pEnd, bool bHex)
{
    const char* p = pBegin;
    while (p < pEnd && *p == '0')
        ++p;
    long nLeadingDigits = 0;
    for (; p < pEnd && IsDigit(*p, bHex); ++p)
        ++nLeadingDigits;
    long nZerosAfterPoint = 0;
    if (nLeadingDigits == 0 && p < pEnd && *p == '.')
        for (++p; p < pEnd && *p == '0'; ++p)
            ++nZerosAfterPoint;
    long nExponent = 0;
    const char* pExponent = std::find_if(
        pBegin, pEnd, [bHex](char c) { return bHex ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E'); });
    if (pExponent < pEnd)
    {
        const char* q = pExponent + 1;
        const bool bNegative = q < pEnd && *q == '-';
        if (q < pEnd && (*q == '-' || *q == '+'))
            ++q;
        for (; q < pEnd && IsDigit(*q, false); ++q)
            nExponent = std::min(nExponent * 10 + (*q - '0'), 100000000L);
        if (bNegative)
            nExponent = -nExponent;
    }
    const long nDigitScale = bHex ? 4 : 1;
    return nExponent + nDigitScale * (nLeadingDigits > 0 ? nLeadingDigits : -nZerosAfterPoint) > 0;
}

double ParseDouble(const char* pText)
{
    const char* p = pText;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool bNegative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p == '-' || *p == '+')
        return 0.0;
    const char* pEnd = p + std::strlen(p);
    const bool bHex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (bHex)
        p += 2;
    // A sign after "0x" belongs to no number: only the 0 before it is read, as strtod reads it (the
    // conversion below would take the sign as the number's own).
    if (bHex && (*p == '-' || *p == '+'))
        return bNegative ? -0.0 : 0.0;
    double dValue = 0.0;
    const auto result =
        std::from_chars(p, pEnd, dValue, bHex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        dValue = IsTooLarge(p, result.ptr, bHex) ? HUGE_VAL : 0.0;
    else if (result.ec != std::errc())
        dValue = 0.0;
    return bNegative ? -dValue : dValue;
}

// A double rounded to the nearest float, with IEEE overflow to infinity.
float ToFloat(double dValue)
{
    constexpr double dFloatMax = std::numeric_limits<float>::max();
    constexpr double dRoundsToInfinity = 0x1.ffffffp+127; // the largest float plus half its last place
    const double dMagnitude = std::fabs(dValue);
    if (dMagnitude > dFloatMax)
        return static_cast<float>(std::copysign(
            dMagnitude >= dRoundsToInfinity ? std::numeric_limits<float>::infinity() : dFloatMax, dValue));
    return static_cast<float>(dValue);
}

bool IsTrueText(const char* pText)
{
    constexpr char acTrue[] = "true";
    for (size_t i = 0; i < 4; ++i)
    {
        const char c = pText[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != acTrue[i])
            return false;
    }
    return pText[4] == '\0';
}

// The text without the white space around it.
std::string_view Trimmed(const char* pText)
{
    std::string_view text(pText);
    const auto IsSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whether the text is a whole number of the int range as the reads take one: decimal, or hexadecimal
// after "0x", with one sign.
bool IsIntText(const char* pText)
{
    std::string_view text = Trimmed(pText);
    bool bNegative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        bNegative = text.front() == '-';
        text.remove_prefix(1);
    }
    const bool bHex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (bHex)
        text.remove_prefix(2);
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    unsigned long long nMagnitude = 0;
    const char* pEnd = text.data() + text.size();
    const auto result = std::from_chars(text.data(), pEnd, nMagnitude, bHex ? 16 : 10);
    const unsigned long long nLimit = bNegative ? 2147483648ull : 2147483647ull;
    return result.ec == std::errc() && result.ptr == pEnd && nMagnitude <= nLimit;
}

// Whether the text is one number as ParseDouble reads it (a decimal or "0x" hexadecimal number, "inf" or
// "nan", with one sign), the whole text taken.
bool IsNumberText(const char* pText)
{
    const std::string_view text = Trimmed(pText);
    const char* p = text.data();
    const char* pEnd = p + text.size();
    if (p < pEnd && (*p == '-' || *p == '+'))
        ++p;
    const bool bHex = pEnd - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (bHex)
        p += 2;
    if (p == pEnd || *p == '-' || *p == '+')
        return false;
    double dValue = 0.0;
    const auto result =
        std::from_chars(p, pEnd, dValue, bHex ? std::chars_format::hex : std::chars_format::general);
    return (result.ec == std::errc() || result.ec == std::errc::result_out_of_range) && result.ptr == pEnd;
}

// Whether the text is "true" or "false" in any case.
bool IsBoolText(const char* pText)
{
    const std::string_view text = Trimmed(pText);
    const auto Equal = [&text](std::string_view word)
    {
        return text.size() == word.size() &&
               std::equal(text.begin(), text.end(), word.begin(),
                          [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
    };
    return Equal("true") || Equal("false");
}

const char* BoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

// Where the text of a loaded file ends. The end marker counts outside the root element only, so that a
// user's text holding it is kept; the text also ends at its first zero byte.
class DocumentExtent
{
public:
    DocumentExtent(const char* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    size_t Length() const
    {
        const std::string_view text(m_pData, m_nSize);
        size_t nLength = text.find(kEndMarker);
        if (nLength != std::string_view::npos)
        {
            size_t nRootBegin = std::string_view::npos;
            const size_t nRootEnd = FindRootElement(nRootBegin);
            // A marker before the root counts; one inside it does not.
            if (nRootBegin != std::string_view::npos && nLength > nRootBegin)
                nLength = nRootEnd == std::string_view::npos
                              ? std::string_view::npos
                              : text.find(kEndMarker, std::max(nLength, nRootEnd));
        }
        return std::min(text.substr(0, nLength).find('\0'), std::min(nLength, m_nSize));
    }

private:
    // Finds where the first element of the document begins (npos when none does) and returns where it
    // ends (past its end tag), npos when it does not end. Skips what pugixml skips: text, comments, CDATA,
    // processing instructions, declarations, quoted attribute values.
    size_t FindRootElement(size_t& nRootBegin) const
    {
        const std::string_view text(m_pData, m_nSize);
        constexpr auto npos = std::string_view::npos;
        int nDepth = 0;
        size_t i = 0;
        while ((i = text.find('<', i)) != npos)
        {
            const std::string_view rest = text.substr(i);
            size_t nNext = npos;
            if (rest.substr(0, 4) == "<!--")
                nNext = Skip(text, i + 4, "-->");
            else if (rest.substr(0, 9) == "<![CDATA[")
                nNext = Skip(text, i + 9, "]]>");
            else if (rest.substr(0, 2) == "<?")
                nNext = Skip(text, i + 2, "?>");
            else if (rest.substr(0, 2) == "<!")
                nNext = SkipDeclaration(text, i + 2);
            else if (rest.substr(0, 2) == "</")
            {
                nNext = Skip(text, i + 2, ">");
                if (nNext != npos && --nDepth == 0)
                    return nNext;
            }
            else
            {
                if (nRootBegin == npos)
                    nRootBegin = i;
                nNext = SkipTag(text, i + 1);
                if (nNext != npos && text[nNext - 2] != '/')
                    ++nDepth;
                else if (nNext != npos && nDepth == 0)
                    return nNext;
            }
            if (nNext == npos)
                return npos;
            i = nNext;
        }
        return npos;
    }

    static size_t Skip(std::string_view text, size_t nFrom, std::string_view end)
    {
        const size_t nAt = text.find(end, nFrom);
        return nAt == std::string_view::npos ? nAt : nAt + end.size();
    }

    // A start tag: to past its '>', over quoted attribute values.
    static size_t SkipTag(std::string_view text, size_t nFrom)
    {
        for (size_t i = nFrom; i < text.size(); ++i)
        {
            if (text[i] == '>')
                return i + 1;
            if (text[i] == '"' || text[i] == '\'')
            {
                i = text.find(text[i], i + 1);
                if (i == std::string_view::npos)
                    break;
            }
        }
        return std::string_view::npos;
    }

    // <!DOCTYPE ...> with an internal subset in brackets.
    static size_t SkipDeclaration(std::string_view text, size_t nFrom)
    {
        int nBrackets = 0;
        for (size_t i = nFrom; i < text.size(); ++i)
        {
            const char c = text[i];
            if (c == '"' || c == '\'')
            {
                i = text.find(c, i + 1);
                if (i == std::string_view::npos)
                    break;
            }
            else if (c == '[')
                ++nBrackets;
            else if (c == ']')
                --nBrackets;
            else if (c == '>' && nBrackets <= 0)
                return i + 1;
        }
        return std::string_view::npos;
    }

    const char* m_pData;
    size_t m_nSize;
};

class StringXmlWriter : public pugi::xml_writer
{
public:
    explicit StringXmlWriter(std::string& strText) : m_strText(strText) {}

    void write(const void* pData, size_t nSize) override
    {
        m_strText.append(static_cast<const char*>(pData), nSize);
    }

    std::string& m_strText;
};

// Sinks of the serialiser into a file being saved; a failed write stays with the file.
class FileXmlWriter : public pugi::xml_writer
{
public:
    explicit FileXmlWriter(OrlSaveFile& file) : m_file(file) {}

    void write(const void* pData, size_t nSize) override
    {
        m_file.Write(static_cast<const char*>(pData), nSize);
    }

private:
    OrlSaveFile& m_file;
};

// The gzip file of the text (one member, zlib's default level, the header zlib writes), compressed in
// blocks of a fixed size on every core: each block is deflated on its own, with the 32 KiB of text before
// it as its dictionary, and ends on a byte boundary (a sync flush; the last block ends the stream), so
// the blocks' outputs joined in order are one deflate stream. A text within one block gives zlib's own
// single-stream bytes. The blocks and their dictionaries are fixed by the text alone, so the file is the
// same on any number of threads.
class GzipXmlWriter : public pugi::xml_writer
{
public:
    explicit GzipXmlWriter(OrlSaveFile& file) : m_file(file)
    {
        const int nThreads = std::max(1, omp_get_max_threads());
        m_nBatchBlocks = static_cast<size_t>(2 * nThreads);
        m_strPending.reserve(kBlockBytes);
        // ID1, ID2, deflate, no flags, no time, no extra flags at the default level, Unix.
        static const unsigned char c_aucHeader[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
        m_bGood = m_file.Write(reinterpret_cast<const char*>(c_aucHeader), sizeof(c_aucHeader));
    }

    void write(const void* pData, size_t nSize) override
    {
        const char* pBytes = static_cast<const char*>(pData);
        while (m_bGood && nSize > 0)
        {
            if (m_strPending.size() == kBlockBytes)
            {
                m_vBlocks.push_back(std::move(m_strPending));
                m_strPending = std::string();
                m_strPending.reserve(kBlockBytes);
                if (m_vBlocks.size() == m_nBatchBlocks)
                    CompressBlocks(false);
            }
            const size_t nPart = std::min(nSize, kBlockBytes - m_strPending.size());
            m_strPending.append(pBytes, nPart);
            pBytes += nPart;
            nSize -= nPart;
        }
    }

    // Ends the stream; true when every byte got written.
    bool Finish()
    {
        if (!m_bGood)
            return false;
        m_vBlocks.push_back(std::move(m_strPending));
        CompressBlocks(true);
        if (!m_bGood)
            return false;
        unsigned char aucTrailer[8];
        for (int k = 0; k < 4; ++k)
        {
            aucTrailer[k] = static_cast<unsigned char>(m_uiCrc >> (8 * k));
            aucTrailer[4 + k] = static_cast<unsigned char>(m_uiTotal >> (8 * k));
        }
        m_bGood = m_file.Write(reinterpret_cast<const char*>(aucTrailer), sizeof(aucTrailer));
        return m_bGood;
    }

private:
    static constexpr size_t kBlockBytes = size_t(1) << 20;
    static constexpr size_t kDictionaryBytes = 32768;

    struct SBlockOutput
    {
        std::vector<Bytef> m_vBytes;
        uLong m_uiCrc = 0;
        bool m_bGood = false;
    };

    // Deflates the held blocks side by side and writes their outputs in order; the last block of the text
    // ends the stream when bLast.
    void CompressBlocks(bool bLast)
    {
        const auto nBlocks = static_cast<int>(m_vBlocks.size());
        std::vector<SBlockOutput> vOutputs(m_vBlocks.size());
#pragma omp parallel for schedule(dynamic, 1)
        for (int b = 0; b < nBlocks; ++b)
        {
            const std::string& strBlock = m_vBlocks[static_cast<size_t>(b)];
            const std::string& strBefore = b > 0 ? m_vBlocks[static_cast<size_t>(b - 1)] : m_strDictionary;
            const size_t nDictionary = std::min(kDictionaryBytes, strBefore.size());
            vOutputs[static_cast<size_t>(b)] =
                Deflate(strBlock, strBefore.data() + strBefore.size() - nDictionary, nDictionary,
                        bLast && b + 1 == nBlocks);
        }
        for (size_t b = 0; b < m_vBlocks.size() && m_bGood; ++b)
        {
            const SBlockOutput& sOutput = vOutputs[b];
            const auto nSize = static_cast<z_off_t>(m_vBlocks[b].size());
            m_bGood = sOutput.m_bGood && m_file.Write(reinterpret_cast<const char*>(sOutput.m_vBytes.data()),
                                                      sOutput.m_vBytes.size());
            m_uiCrc = crc32_combine(m_uiCrc, sOutput.m_uiCrc, nSize);
            m_uiTotal += static_cast<uint32_t>(m_vBlocks[b].size());
        }
        const std::string& strLast = m_vBlocks.back();
        m_strDictionary.assign(strLast, strLast.size() - std::min(kDictionaryBytes, strLast.size()));
        m_vBlocks.clear();
    }

    static SBlockOutput Deflate(const std::string& strBlock, const char* pDictionary, size_t nDictionary,
                                bool bLast)
    {
        SBlockOutput sOutput;
        z_stream sStream{};
        if (deflateInit2(&sStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return sOutput;
        bool bGood =
            nDictionary == 0 || deflateSetDictionary(&sStream, reinterpret_cast<const Bytef*>(pDictionary),
                                                     static_cast<uInt>(nDictionary)) == Z_OK;
        // Room for the whole block in one call; a flush may need a few bytes more, given by growing.
        sOutput.m_vBytes.resize(deflateBound(&sStream, static_cast<uLong>(strBlock.size())) + 64);
        sStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(strBlock.data()));
        sStream.avail_in = static_cast<uInt>(strBlock.size());
        size_t nDone = 0;
        while (bGood)
        {
            sStream.next_out = sOutput.m_vBytes.data() + nDone;
            sStream.avail_out = static_cast<uInt>(sOutput.m_vBytes.size() - nDone);
            const int nResult = deflate(&sStream, bLast ? Z_FINISH : Z_SYNC_FLUSH);
            nDone = sOutput.m_vBytes.size() - sStream.avail_out;
            if (nResult == Z_STREAM_ERROR)
                bGood = false;
            else if (bLast ? nResult == Z_STREAM_END : sStream.avail_in == 0 && sStream.avail_out != 0)
                break;
            else if (sStream.avail_out != 0)
                bGood = false;
            else
                sOutput.m_vBytes.resize(2 * sOutput.m_vBytes.size());
        }
        sOutput.m_vBytes.resize(nDone);
        deflateEnd(&sStream);
        sOutput.m_uiCrc =
            crc32(0L, reinterpret_cast<const Bytef*>(strBlock.data()), static_cast<uInt>(strBlock.size()));
        sOutput.m_bGood = bGood;
        return sOutput;
    }

    OrlSaveFile& m_file;
    size_t m_nBatchBlocks = 1;
    std::string m_strPending;
    std::vector<std::string> m_vBlocks;
    // The last 32 KiB of the text compressed so far.
    std::string m_strDictionary;
    uLong m_uiCrc = 0;
    uint32_t m_uiTotal = 0;
    bool m_bGood = false;
};

// Runs a serialisation on a thread of its own while the calling thread hands its text to the sink (a
// compressor, a file) in the same order, piece by piece: the sink receives every byte the serialisation
// writes, in order, so what it writes does not depend on how the two threads run. Holds at most 48
// pieces of 1 MiB, so that the serialisation goes on while the sink compresses a batch. False when the
// serialisation failed (it ran out of memory); the sink then has only part of the text.
class CPipedSerialisation : public pugi::xml_writer
{
public:
    template <typename TSerialise>
    static bool Run(const TSerialise& fnSerialise, pugi::xml_writer& sink)
    {
        CPipedSerialisation cPipe;
        std::thread cProducer;
        try
        {
            cProducer = std::thread(
                [&]()
                {
                    bool bGood = true;
                    try
                    {
                        fnSerialise(static_cast<pugi::xml_writer&>(cPipe));
                        cPipe.Send();
                    }
                    catch (...)
                    {
                        bGood = false;
                    }
                    cPipe.Finish(bGood);
                });
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the calling thread writes alone.
            fnSerialise(sink);
            return true;
        }
        cPipe.Drain(sink);
        cProducer.join();
        return cPipe.m_bGood && cPipe.m_bSinkGood;
    }

    void write(const void* pData, size_t nSize) override
    {
        m_strPiece.append(static_cast<const char*>(pData), nSize);
        if (m_strPiece.size() >= c_nPieceBytes)
            Send();
    }

private:
    static constexpr size_t c_nPieceBytes = size_t(1) << 20;
    static constexpr size_t c_nMostPieces = 48;
    // Room for the serialiser's last write past a full piece.
    static constexpr size_t c_nPieceSlack = size_t(1) << 17;

    CPipedSerialisation() { m_strPiece.reserve(c_nPieceBytes + c_nPieceSlack); }

    // Queues the piece being filled, waiting while the queue is full.
    void Send()
    {
        if (m_strPiece.empty())
            return;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cvRoom.wait(lock, [&]() { return m_dqPieces.size() < c_nMostPieces; });
            m_dqPieces.push_back(std::move(m_strPiece));
        }
        m_cvPiece.notify_one();
        m_strPiece = std::string();
        m_strPiece.reserve(c_nPieceBytes + c_nPieceSlack);
    }

    void Finish(bool bGood)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bGood = bGood;
            m_bDone = true;
        }
        m_cvPiece.notify_one();
    }

    // Hands the pieces to the sink as they come, until the serialisation has finished.
    void Drain(pugi::xml_writer& sink)
    {
        for (;;)
        {
            std::string strPiece;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cvPiece.wait(lock, [&]() { return !m_dqPieces.empty() || m_bDone; });
                if (m_dqPieces.empty())
                    return;
                strPiece = std::move(m_dqPieces.front());
                m_dqPieces.pop_front();
            }
            m_cvRoom.notify_one();
            // A sink that fails takes no more, but the serialisation still runs to its end.
            try
            {
                if (m_bSinkGood)
                    sink.write(strPiece.data(), strPiece.size());
            }
            catch (...)
            {
                m_bSinkGood = false;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cvPiece;
    std::condition_variable m_cvRoom;
    std::deque<std::string> m_dqPieces;
    std::string m_strPiece;
    bool m_bDone = false;
    bool m_bGood = true;
    bool m_bSinkGood = true;
};

} // namespace

// Snapshot blocks: the text's size as 4 big-endian bytes, then the text as a zlib stream at the level
// given (the layout of Qt's qCompress). The stream, the text and the output are kept from block to
// block, so packing many documents in a row allocates only the blocks themselves: a stream's state
// alone is about 270 KB, and giving that back to the system at every block makes every thread of the
// process stop to flush its address translations.
struct OrlSnapshotPacker::SDef
{
    ~SDef()
    {
        if (m_bStarted)
            deflateEnd(&m_stream);
    }

    // The block of the text: m_vOut's first nBlock bytes; false when it cannot be packed.
    bool Deflate(const std::string& strText, int nLevel, size_t& nBlock)
    {
        nBlock = 0;
        if (strText.size() > std::numeric_limits<uint32_t>::max())
            return false;
        const auto nTextSize = static_cast<uLong>(strText.size());
        if (nTextSize == 0)
        {
            m_vOut.assign(4, '\0');
            nBlock = 4;
            return true;
        }
        if (m_bStarted && m_nLevel != nLevel)
        {
            deflateEnd(&m_stream);
            m_bStarted = false;
        }
        if (!m_bStarted)
        {
            m_stream = z_stream{};
            if (deflateInit(&m_stream, nLevel) != Z_OK)
                return false;
            m_bStarted = true;
            m_nLevel = nLevel;
        }
        else if (deflateReset(&m_stream) != Z_OK)
            return false;
        const uLong nBound = deflateBound(&m_stream, nTextSize);
        if (nBound > std::numeric_limits<uInt>::max() - 4u)
            return false;
        m_vOut.resize(4 + nBound);
        for (int i = 0; i < 4; ++i)
            m_vOut[i] = static_cast<char>(nTextSize >> (24 - 8 * i));
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(strText.data()));
        m_stream.avail_in = static_cast<uInt>(nTextSize);
        m_stream.next_out = reinterpret_cast<Bytef*>(m_vOut.data() + 4);
        m_stream.avail_out = static_cast<uInt>(nBound);
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return false;
        nBlock = 4 + static_cast<size_t>(m_stream.total_out);
        return true;
    }

    z_stream m_stream{};
    bool m_bStarted = false;
    int m_nLevel = 0;
    std::string m_strText;
    std::vector<char> m_vOut;
};

OrlSnapshotPacker::OrlSnapshotPacker() : m_pDef(std::make_unique<SDef>()) {}

OrlSnapshotPacker::~OrlSnapshotPacker() = default;

OrlSnapshotPacker::OrlSnapshotPacker(OrlSnapshotPacker&&) noexcept = default;

OrlSnapshotPacker& OrlSnapshotPacker::operator=(OrlSnapshotPacker&&) noexcept = default;

bool OrlSnapshotPacker::Pack(const OrlMasterXMLInterface& cXml, bool bFastest, std::string& strBlock)
{
    strBlock.clear();
    SDef& def = *m_pDef;
    def.m_strText.clear();
    cXml.SerialiseInto(def.m_strText);
    size_t nBlock = 0;
    if (!def.Deflate(def.m_strText, bFastest ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION, nBlock))
        return false;
    strBlock.assign(def.m_vOut.data(), nBlock);
    return true;
}

namespace
{
// Deflate expands by at most about 1032 to 1.
constexpr unsigned long long c_nDeflateMostRatio = 1032;

// The stated size is only a hint: the output grows as the stream demands, and a damaged or truncated
// stream gives false, as does one whose text goes past nLimit bytes (bTooLarge is set then, and nothing
// after the limit is expanded).
bool ExpandSnapshot(const char* pData, size_t nSize, size_t nLimit, std::string& strText, bool& bTooLarge)
{
    strText.clear();
    bTooLarge = false;
    if (nSize < 4 || nSize - 4 > std::numeric_limits<uInt>::max())
        return false;
    const auto* pBytes = reinterpret_cast<const unsigned char*>(pData);
    const size_t nStated =
        size_t(pBytes[0]) << 24 | size_t(pBytes[1]) << 16 | size_t(pBytes[2]) << 8 | pBytes[3];
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(pBytes + 4);
    stream.avail_in = static_cast<uInt>(nSize - 4);
    // Deflate's largest ratio bounds the text: a damaged size field cannot make us allocate more. One
    // byte past the limit shows that the text goes beyond it.
    const size_t nMost = nLimit + 1;
    strText.resize(std::max<size_t>(
        1, std::min({nStated, (nSize - 4) * static_cast<size_t>(c_nDeflateMostRatio), nMost})));
    size_t nDone = 0;
    int nResult = Z_OK;
    while (nResult == Z_OK && nDone < nMost)
    {
        if (nDone == strText.size())
            strText.resize(std::min(strText.size() * 2, nMost));
        stream.next_out = reinterpret_cast<Bytef*>(&strText[nDone]);
        stream.avail_out =
            static_cast<uInt>(std::min<size_t>(strText.size() - nDone, std::numeric_limits<uInt>::max()));
        nResult = inflate(&stream, Z_NO_FLUSH);
        nDone = reinterpret_cast<char*>(stream.next_out) - strText.data();
    }
    inflateEnd(&stream);
    bTooLarge = nDone > nLimit;
    strText.resize(std::min(nDone, nLimit));
    return nResult == Z_STREAM_END && !bTooLarge;
}

bool MoveTo(pugi::xml_node& hCursor, const pugi::xml_node& hTarget)
{
    if (!hTarget)
        return false;
    hCursor = hTarget;
    return true;
}

std::string Quoted(const std::string& strPath)
{
    return "\"" + strPath + "\"";
}

// Why reading a gzip-opened file failed, in words.
std::string GzipFailure(gzFile pFile, const std::string& strPath)
{
    int nError = Z_OK;
    std::string strMessage = gzerror(pFile, &nError);
    if (nError == Z_BUF_ERROR)
        return "the compressed data ends early (the file is truncated)";
    // zlib's messages begin with the path.
    const std::string strPrefix = strPath + ": ";
    if (strMessage.compare(0, strPrefix.size(), strPrefix) == 0)
        strMessage.erase(0, strPrefix.size());
    return nError == Z_ERRNO ? strMessage : "the compressed data is damaged (" + strMessage + ")";
}

std::string TooLarge(size_t nLimit)
{
    return "it holds more than " + std::to_string(nLimit) + " bytes of text, the most a document may have";
}

// Real documents compress about 5 to 35 times; deflate reaches about 1000 times on repeated text. A
// compressed file may expand to at most c_nMaxInflateRatio times its size (and c_nInflateFloor bytes
// whatever its size), so that a small file cannot claim the memory of a gigabyte document.
constexpr unsigned long long c_nMaxInflateRatio = 200;
constexpr unsigned long long c_nInflateFloor = 16ull << 20;
// A gzip file holds at least its 10-byte header and its 8-byte trailer.
constexpr long long c_nSmallestGzip = 18;

std::string InflatesTooFar(long long nFileSize, size_t nLimit)
{
    return "its " + std::to_string(nFileSize) + " compressed bytes expand past " + std::to_string(nLimit) +
           " bytes of text, more than " + std::to_string(c_nMaxInflateRatio) +
           " times their size that a document reaches: it is refused as a compression bomb";
}

// Reads a plain or gzip-compressed file whole; false with a reason when it is no regular file, cannot be
// read completely or holds more than nLimit bytes of text, or expands more than the ratio allows
// (then nothing past the limit is decompressed).
bool ReadWholeFile(const std::string& strPath, size_t nLimit, std::vector<char>& vData,
                   std::string& strReason)
{
    long long nFileSize = 0;
    const int nFile = OrlOpenRegularFile(strPath, strReason, nFileSize);
    if (nFile < 0)
        return false;
    // A gzip file ends with its text's size (modulo 4 GiB; a file of several members states the last
    // one's): read first as a hint of the size to make room for, so the text is not copied as it grows.
    unsigned char aStated[4] = {};
    const bool bStated = nFileSize >= c_nSmallestGzip && OrlReadFileAt(nFile, nFileSize - 4, aStated, 4);
    gzFile pFile = gzdopen(nFile, "rb");
    if (!pFile)
    {
        OrlCloseFile(nFile);
        strReason = "it cannot be opened";
        return false;
    }
    gzbuffer(pFile, kReadChunk);
    // A plain file's size is known beforehand: one that is too large is not read at all.
    std::string strTooLarge;
    if (gzdirect(pFile) == 1)
    {
        if (static_cast<unsigned long long>(nFileSize) > nLimit)
        {
            gzclose(pFile);
            strReason = TooLarge(nLimit);
            return false;
        }
        vData.reserve(static_cast<size_t>(nFileSize) + 1);
        strTooLarge = TooLarge(nLimit);
    }
    else
    {
        const unsigned long long nCompressed = static_cast<unsigned long long>(nFileSize);
        const unsigned long long nByRatio = nCompressed >= nLimit / c_nMaxInflateRatio
                                                ? nLimit
                                                : std::max(c_nInflateFloor, nCompressed * c_nMaxInflateRatio);
        if (nByRatio < nLimit)
        {
            nLimit = static_cast<size_t>(nByRatio);
            strTooLarge = InflatesTooFar(nFileSize, nLimit);
        }
        else
        {
            strTooLarge = TooLarge(nLimit);
        }
        // Trusted no further than the limit and deflate's largest ratio: a damaged or hostile size
        // reserves no more than the limit allows anyway. Room for one more chunk lets the last read,
        // which finds the end, land without growing.
        if (bStated)
        {
            const unsigned long long nStated = static_cast<unsigned long long>(aStated[0]) |
                                               static_cast<unsigned long long>(aStated[1]) << 8 |
                                               static_cast<unsigned long long>(aStated[2]) << 16 |
                                               static_cast<unsigned long long>(aStated[3]) << 24;
            const unsigned long long nHint =
                std::min<unsigned long long>({nStated, nLimit, nCompressed * c_nDeflateMostRatio});
            vData.reserve(static_cast<size_t>(nHint) + kReadChunk);
        }
    }
    // One byte past the limit shows that the text goes beyond it.
    const size_t nMost = std::max(nLimit, nLimit + 1);
    int nRead = 0;
    do
    {
        const size_t nWant = std::min<size_t>(kReadChunk, nMost - vData.size());
        const size_t nOld = vData.size();
        // Grown by doubling but never past the limit, so that the text never holds twice its size.
        if (vData.capacity() < nOld + nWant)
            vData.reserve(std::min(nMost, std::max(vData.capacity() * 2, nOld + nWant)));
        vData.resize(nOld + nWant);
        nRead = gzread(pFile, vData.data() + nOld, static_cast<unsigned>(nWant));
        vData.resize(nOld + static_cast<size_t>(std::max(nRead, 0)));
        if (vData.size() > nLimit)
        {
            gzclose(pFile);
            vData.clear();
            vData.shrink_to_fit();
            strReason = strTooLarge;
            return false;
        }
    } while (nRead > 0);
    int nError = Z_OK;
    gzerror(pFile, &nError);
    if (nError != Z_OK)
        strReason = GzipFailure(pFile, strPath);
    const int nClosed = gzclose(pFile);
    if (nError == Z_OK && nClosed != Z_OK)
    {
        nError = nClosed;
        strReason = "it cannot be read to its end";
    }
    return nError == Z_OK;
}

// Joins the text node hText with the text nodes that follow it directly into one node. The parser leaves
// a text that a comment or processing instruction interrupts as two nodes, while the written document has
// neither the comment nor the break: without the join, an element's text would read differently once the
// document is saved and loaded again.
void JoinFollowingText(pugi::xml_node hParent, pugi::xml_node hText)
{
    std::string strText = hText.value();
    for (pugi::xml_node hNext = hText.next_sibling(); hNext.type() == pugi::node_pcdata;
         hNext = hText.next_sibling())
    {
        strText += hNext.value();
        hParent.remove_child(hNext);
    }
    hText.set_value(strText.c_str());
}

// What a walk of a tree found.
enum class ETreeWalk
{
    Done,      // every element within the depth limit and, unless only checked, every text run joined
    TooDeep,   // an element nests past the limit
    NeedsJoin, // only checking: neighbouring text nodes that a walk that joins would join
};

// One walk over the tree under hTop (which is at level nTopDepth), without recursion, so that it is safe
// for any depth. It stops at the first element that nests more than nLimit levels deep; it joins every
// run of neighbouring text nodes into one, or with bCheckOnly changes nothing and stops at the first
// such run. It goes no deeper than the children of elements at level nDeepestParent. Each node is
// visited once.
ETreeWalk WalkTree(const pugi::xml_node& hTop, unsigned nTopDepth, unsigned nLimit, unsigned nDeepestParent,
                   bool bCheckOnly)
{
    pugi::xml_node hParent = hTop;
    unsigned nDepth = nTopDepth; // of hParent
    pugi::xml_node hChild = hTop.first_child();
    for (;;)
    {
        if (!hChild)
        {
            // Back up to the parent's next sibling; the walk ends at the top.
            if (hParent == hTop)
                return ETreeWalk::Done;
            hChild = hParent.next_sibling();
            hParent = hParent.parent();
            --nDepth;
            continue;
        }
        const pugi::xml_node_type eType = hChild.type();
        if (eType == pugi::node_element)
        {
            if (nDepth + 1 > nLimit)
                return ETreeWalk::TooDeep;
            const pugi::xml_node hFirst = nDepth < nDeepestParent ? hChild.first_child() : pugi::xml_node();
            if (hFirst)
            {
                hParent = hChild;
                ++nDepth;
                hChild = hFirst;
                continue;
            }
        }
        else if (eType == pugi::node_pcdata)
        {
            const pugi::xml_node hNext = hChild.next_sibling();
            if (hNext.type() != pugi::node_pcdata)
            {
                hChild = hNext;
                continue;
            }
            if (bCheckOnly)
                return ETreeWalk::NeedsJoin;
            JoinFollowingText(hParent, hChild);
        }
        hChild = hChild.next_sibling();
    }
}

// Below this many elements at level 3 one walk on this thread is quicker than a team.
constexpr size_t c_nParallelWalkElements = 512;

// False as soon as an element under hRoot (which is level 1) nests more than nLimit levels deep;
// otherwise every run of neighbouring text nodes has become one node. A large document's elements at
// level 3 (a model's generators, nodes and links) are checked on a team first, reading only: the walk on
// this thread then covers the first three levels, or, where a check found text to join, the whole tree.
// The outcome is the same on any number of threads.
bool CheckDepthAndJoinText(const pugi::xml_node& hRoot, unsigned nLimit)
{
    if (nLimit < 3)
        return nLimit >= 1 && WalkTree(hRoot, 1, nLimit, UINT_MAX, false) == ETreeWalk::Done;
    std::vector<pugi::xml_node> vThird;
    for (pugi::xml_node hSecond = hRoot.first_child(); hSecond; hSecond = hSecond.next_sibling())
        for (pugi::xml_node hThird = hSecond.first_child(); hThird; hThird = hThird.next_sibling())
            if (hThird.type() == pugi::node_element && hThird.first_child())
                vThird.push_back(hThird);
    if (vThird.size() < c_nParallelWalkElements)
        return WalkTree(hRoot, 1, nLimit, UINT_MAX, false) == ETreeWalk::Done;
    const auto nCount = static_cast<std::ptrdiff_t>(vThird.size());
    int nWorst = 0; // 0 done, 1 text to join, 2 too deep
#pragma omp parallel for schedule(dynamic, 64) reduction(max : nWorst)
    for (std::ptrdiff_t i = 0; i < nCount; ++i)
    {
        const ETreeWalk eWalk = WalkTree(vThird[static_cast<size_t>(i)], 3, nLimit, UINT_MAX, true);
        nWorst = std::max(nWorst, eWalk == ETreeWalk::TooDeep ? 2 : eWalk == ETreeWalk::NeedsJoin ? 1 : 0);
    }
    if (nWorst == 2)
        return false;
    return WalkTree(hRoot, 1, nLimit, nWorst == 1 ? UINT_MAX : 2, false) == ETreeWalk::Done;
}
} // namespace

// The elements and attributes of a document written in deferred form (NewDeferredData), kept flat (see
// SFlatXmlElement) with their names and texts in one buffer: writing them costs a copy of their bytes.
// The document built from them is made by the same appends, in the same order, that a direct write
// makes, and their text is the one OrlSerialiseXml gives for it, written without the document.
class CDeferredDocument
{
public:
    static constexpr uint32_t c_nNone = c_nFlatXmlNone;

    CDeferredDocument(const std::string& strRootName, const std::string& strComment)
        : m_strComment(strComment)
    {
        m_vElements.reserve(c_nFirstElements);
        m_strTexts.reserve(c_nFirstTextBytes);
        m_vElements.push_back(
            {c_nNone, c_nNone, c_nNone, c_nNone, Keep(strRootName.c_str()), c_nNone, c_nNone, c_nNone});
    }

    // The names' and texts' lengths as the caller measured them, without their zero bytes.
    uint32_t Append(uint32_t nParent, const char* szName, size_t nNameLength, const char* pText,
                    size_t nTextLength)
    {
        const auto nIndex = static_cast<uint32_t>(m_vElements.size());
        const uint32_t nName = Keep(szName, nNameLength);
        const uint32_t nText = pText != nullptr ? Keep(pText, nTextLength) : c_nNone;
        // Filled in place, member by member: a whole element assembled first and copied in is read back
        // wider than it was written, which stalls the copy on every element.
        SFlatXmlElement& sElement = m_vElements.emplace_back();
        sElement.m_nParent = nParent;
        sElement.m_nFirstChild = c_nNone;
        sElement.m_nLastChild = c_nNone;
        sElement.m_nNext = c_nNone;
        sElement.m_nName = nName;
        sElement.m_nText = nText;
        sElement.m_nFirstAttribute = c_nNone;
        sElement.m_nLastAttribute = c_nNone;
        SFlatXmlElement& sParent = m_vElements[nParent];
        if (sParent.m_nLastChild == c_nNone)
            sParent.m_nFirstChild = nIndex;
        else
            m_vElements[sParent.m_nLastChild].m_nNext = nIndex;
        sParent.m_nLastChild = nIndex;
        return nIndex;
    }

    // An element whose text is the Base64 text of the nSize bytes, which are kept as they are.
    void AppendBlock(uint32_t nParent, const char* szName, size_t nNameLength, const char* pData,
                     size_t nSize)
    {
        const auto nBlock = static_cast<uint32_t>(m_vBlocks.size());
        m_vBlocks.push_back({KeepBytes(pData, nSize), nSize});
        m_vElements[Append(nParent, szName, nNameLength, nullptr, 0)].m_nText = c_nFlatXmlBlock | nBlock;
    }

    void AppendAttribute(uint32_t nElement, const char* szName, size_t nNameLength, const char* pText,
                         size_t nTextLength)
    {
        const auto nIndex = static_cast<uint32_t>(m_vAttributes.size());
        const uint32_t nName = Keep(szName, nNameLength);
        const uint32_t nText = Keep(pText, nTextLength);
        m_vAttributes.push_back({nName, nText, c_nNone});
        SFlatXmlElement& sElement = m_vElements[nElement];
        if (sElement.m_nLastAttribute == c_nNone)
            sElement.m_nFirstAttribute = nIndex;
        else
            m_vAttributes[sElement.m_nLastAttribute].m_nNext = nIndex;
        sElement.m_nLastAttribute = nIndex;
    }

    // The first child of the element with that (non-empty) name, as pugixml's child() finds it.
    uint32_t FindChild(uint32_t nElement, const char* szName) const
    {
        for (uint32_t i = m_vElements[nElement].m_nFirstChild; i != c_nNone; i = m_vElements[i].m_nNext)
            if (std::strcmp(Text(m_vElements[i].m_nName), szName) == 0)
                return i;
        return c_nNone;
    }

    uint32_t Parent(uint32_t nElement) const { return m_vElements[nElement].m_nParent; }

    // Whether an element or attribute with names and texts of nBytes more bytes in all still has its
    // offsets and index in 32 bits; a document that grows past that is built and written directly.
    bool HasRoom(size_t nBytes) const
    {
        return nBytes < c_nMostBytes && m_strTexts.size() + nBytes < c_nMostBytes &&
               m_vElements.size() < c_nMostBytes && m_vAttributes.size() < c_nMostBytes;
    }
    // The same for an element with a block; the block's bytes are kept apart from the texts.
    bool HasRoomForBlock(size_t nNameBytes) const
    {
        return HasRoom(nNameBytes) && m_vBlocks.size() < c_nMostBytes - 1;
    }

    // Builds the document into the empty xml_document as NewData and the writes would have; the nodes of
    // the elements, by index, in vNodes.
    void Build(pugi::xml_document& xmlDocument, std::vector<pugi::xml_node>& vNodes) const
    {
        pugi::xml_node hDeclaration = xmlDocument.append_child(pugi::node_declaration);
        hDeclaration.append_attribute("version").set_value("1.0");
        hDeclaration.append_attribute("encoding").set_value("UTF-8");
        hDeclaration.append_attribute("standalone").set_value("no");
        if (!m_strComment.empty())
            xmlDocument.append_child(pugi::node_comment).set_value(m_strComment.c_str());
        vNodes.clear();
        vNodes.reserve(m_vElements.size());
        std::string strBlock;
        for (size_t i = 0; i < m_vElements.size(); ++i)
        {
            const SFlatXmlElement& sElement = m_vElements[i];
            pugi::xml_node hParent =
                i == 0 ? static_cast<pugi::xml_node>(xmlDocument) : vNodes[sElement.m_nParent];
            pugi::xml_node hElement = hParent.append_child(Text(sElement.m_nName));
            if (sElement.m_nText != c_nNone && (sElement.m_nText & c_nFlatXmlBlock) && hElement)
            {
                const SFlatXmlBlock& sBlock = m_vBlocks[sElement.m_nText & ~c_nFlatXmlBlock];
                OrlXMLInterface::Base64Encode(sBlock.m_pData, static_cast<unsigned>(sBlock.m_nSize),
                                              strBlock);
                hElement.append_child(pugi::node_pcdata).set_value(strBlock.c_str());
            }
            else if (sElement.m_nText != c_nNone && hElement)
                hElement.append_child(pugi::node_pcdata).set_value(Text(sElement.m_nText));
            // Attributes of different elements are kept apart, so their order against the elements is
            // immaterial; those of one element keep theirs.
            for (uint32_t a = sElement.m_nFirstAttribute; a != c_nNone; a = m_vAttributes[a].m_nNext)
                hElement.append_attribute(Text(m_vAttributes[a].m_nName))
                    .set_value(Text(m_vAttributes[a].m_nValue));
            vNodes.push_back(hElement);
        }
    }

    void Serialise(pugi::xml_writer& writer) const
    {
        OrlSerialiseFlatXml(m_strComment.c_str(), m_vElements.data(), m_vAttributes.data(), m_strTexts.data(),
                            m_vBlocks.data(), writer);
    }

private:
    // Room for a generator's properties without growing: growing copies what was written so far.
    static constexpr size_t c_nFirstElements = 2048;
    static constexpr size_t c_nFirstTextBytes = 32768;
    static constexpr size_t c_nMostBytes = size_t(1) << 31;

    // Offsets into the buffer, which moves as it grows; every text ends with a zero byte.
    uint32_t Keep(const char* szText) { return Keep(szText, std::strlen(szText)); }
    uint32_t Keep(const char* szText, size_t nLength)
    {
        const auto nOffset = static_cast<uint32_t>(m_strTexts.size());
        m_strTexts.append(szText, nLength + 1);
        return nOffset;
    }
    const char* Text(uint32_t nOffset) const { return m_strTexts.data() + nOffset; }

    // A copy of the bytes that stays where it is: in the current chunk of the blocks' bytes while they
    // fit, else in a new chunk (one of their own for bytes larger than a chunk), so that the blocks are
    // copied once, never moved as the store grows. The chunks start small and double up to their
    // largest size, and are not cleared first: a loaded generator's held copy is a document of its own
    // with a block or two of a few kilobytes, and ten thousand of them each clearing a whole large
    // chunk had spent most of a load clearing memory.
    const char* KeepBytes(const char* pData, size_t nSize)
    {
        if (nSize == 0)
            return nullptr;
        if (m_vChunks.empty() || m_nChunkFree < nSize)
        {
            m_nNextChunk =
                m_vChunks.empty() ? c_nFirstBlockChunkBytes : std::min(2 * m_nNextChunk, c_nBlockChunkBytes);
            const size_t nChunk = std::max(nSize, m_nNextChunk);
            m_vChunks.push_back(std::unique_ptr<char[]>(new char[nChunk]));
            m_nChunkUsed = 0;
            m_nChunkFree = nChunk;
        }
        char* pKept = m_vChunks.back().get() + m_nChunkUsed;
        std::memcpy(pKept, pData, nSize);
        m_nChunkUsed += nSize;
        m_nChunkFree -= nSize;
        return pKept;
    }

    static constexpr size_t c_nFirstBlockChunkBytes = size_t(16) << 10;
    static constexpr size_t c_nBlockChunkBytes = size_t(4) << 20;

    std::string m_strComment;
    std::string m_strTexts;
    std::vector<SFlatXmlElement> m_vElements;
    std::vector<SFlatXmlAttribute> m_vAttributes;
    std::vector<SFlatXmlBlock> m_vBlocks;
    std::vector<std::unique_ptr<char[]>> m_vChunks;
    size_t m_nChunkUsed = 0;
    size_t m_nChunkFree = 0;
    size_t m_nNextChunk = 0;
};

class OrlXMLInterfaceDef
{
public:
    virtual ~OrlXMLInterfaceDef() = default;

    bool IsValid() const { return m_pDeferred != nullptr || static_cast<bool>(m_hRoot); }
    // A deferred document is built at the first operation that needs its nodes.
    void Settle()
    {
        if (m_pDeferred != nullptr)
            Build();
    }
    void Build()
    {
        const std::unique_ptr<CDeferredDocument> pDeferred = std::move(m_pDeferred);
        std::vector<pugi::xml_node> vNodes;
        pDeferred->Build(m_xmlDocument, vNodes);
        m_hRoot = vNodes[0];
        m_hCursor = vNodes[m_nDeferredCursor];
        m_hLockedRoot = m_nDeferredLockedRoot != CDeferredDocument::c_nNone ? vNodes[m_nDeferredLockedRoot]
                                                                            : pugi::xml_node();
        m_vPositions.clear();
        for (uint32_t nPosition : m_vDeferredPositions)
            m_vPositions.push_back(vNodes[nPosition]);
        m_vDeferredPositions.clear();
        m_nDeferredCursor = 0;
        m_nDeferredLockedRoot = CDeferredDocument::c_nNone;
    }
    uint32_t DeferredRoot() const
    {
        return m_nDeferredLockedRoot != CDeferredDocument::c_nNone ? m_nDeferredLockedRoot : 0;
    }
    pugi::xml_node EffectiveRoot() const { return m_hLockedRoot ? m_hLockedRoot : m_hRoot; }

    void Close()
    {
        m_pDeferred.reset();
        m_vDeferredPositions.clear();
        m_nDeferredCursor = 0;
        m_nDeferredLockedRoot = CDeferredDocument::c_nNone;
        m_xmlDocument.reset();
        std::vector<char>().swap(m_vText);
        m_hCursor = m_hRoot = m_hLockedRoot = pugi::xml_node();
        m_vPositions.clear();
        m_hFoundIn = m_hFound = pugi::xml_node();
        m_bFound = false;
        m_hIndexed = m_hCounted = pugi::xml_node();
        m_vIndex.clear();
        m_nFinds = 0;
    }

    // The element that a write of a value appends, null when there is no document or the cursor is not
    // an element.
    pugi::xml_node AppendElement(const char* szName)
    {
        if (!IsValid())
            return pugi::xml_node();
        const pugi::xml_node hElement = m_hCursor.append_child(szName);
        if (hElement && m_hCursor == m_hIndexed && *hElement.name() != '\0')
            m_vIndex.push_back({hElement.name(), hElement});
        return hElement;
    }

    // The new element's text is its one child: appended directly, as the text's own setter would after
    // finding no text child in an element that has no children yet.
    bool AppendValue(const char* szName, const char* pText)
    {
        if (m_pDeferred != nullptr)
        {
            const size_t nName = std::strlen(szName);
            const size_t nText = std::strlen(pText);
            if (m_pDeferred->HasRoom(nName + nText + 2))
            {
                m_pDeferred->Append(m_nDeferredCursor, szName, nName, pText, nText);
                return true;
            }
            Build();
        }
        pugi::xml_node hElement = AppendElement(szName);
        return hElement && hElement.append_child(pugi::node_pcdata).set_value(pText);
    }

    // A value of binary bytes: kept as they are by a deferred document, else appended as their Base64
    // text.
    bool AppendData(const char* szName, const char* pData, unsigned nSize)
    {
        if (m_pDeferred != nullptr)
        {
            const size_t nName = std::strlen(szName);
            if (m_pDeferred->HasRoomForBlock(nName + 1))
            {
                m_pDeferred->AppendBlock(m_nDeferredCursor, szName, nName, pData, nSize);
                return true;
            }
            Build();
        }
        std::string strText;
        OrlXMLInterface::Base64Encode(pData, nSize, strText);
        return AppendValue(szName, strText.c_str());
    }

    bool AppendAttribute(const char* szName, const char* pText)
    {
        if (m_pDeferred != nullptr)
        {
            const size_t nName = std::strlen(szName);
            const size_t nText = std::strlen(pText);
            if (m_pDeferred->HasRoom(nName + nText + 2))
            {
                m_pDeferred->AppendAttribute(m_nDeferredCursor, szName, nName, pText, nText);
                return true;
            }
            Build();
        }
        if (!IsValid())
            return false;
        pugi::xml_attribute attribute = m_hCursor.append_attribute(szName);
        return attribute && attribute.set_value(pText);
    }

    // The first child element of the cursor with that name; null when there is none. Readers often ask
    // for one name twice in a row (whether it is there, then its value), so the last element found is
    // kept: elements are only ever appended, never renamed or removed while a document is held, so the
    // first of a name stays the first.
    pugi::xml_node Find(const char* szName)
    {
        Settle();
        if (!IsValid())
            return pugi::xml_node();
        // The names first: most differ in their first character.
        if (m_bFound && std::strcmp(m_strFound.c_str(), szName) == 0 && m_hFoundIn == m_hCursor)
            return m_hFound;
        const pugi::xml_node hChild = FindChild(szName);
        m_bFound = static_cast<bool>(hChild);
        if (m_bFound)
        {
            m_hFoundIn = m_hCursor;
            m_hFound = hChild;
            m_strFound.assign(szName);
        }
        return hChild;
    }

    // The cursor's first child of that name. An element asked for several names in a row (an object's
    // members, read one by one) gets a list of its named children, in order, walked without a call per
    // child and compared by first character before the whole name.
    pugi::xml_node FindChild(const char* szName) const
    {
        // No child without a name is listed: the empty name is left to pugixml, which matches it only on
        // a node that has a name, and an empty one.
        if (*szName == '\0')
            return m_hCursor.child(szName);
        if (m_hCursor != m_hIndexed)
        {
            if (m_hCursor != m_hCounted)
            {
                m_hCounted = m_hCursor;
                m_nFinds = 0;
            }
            if (++m_nFinds < c_nFindsBeforeIndex)
                return m_hCursor.child(szName);
            m_hIndexed = m_hCursor;
            m_vIndex.clear();
            for (pugi::xml_node hChild = m_hCursor.first_child(); hChild; hChild = hChild.next_sibling())
                if (*hChild.name() != '\0')
                    m_vIndex.push_back({hChild.name(), hChild});
        }
        for (const SNamedChild& sChild : m_vIndex)
            if (sChild.m_szName[0] == szName[0] && std::strcmp(sChild.m_szName, szName) == 0)
                return sChild.m_hNode;
        return pugi::xml_node();
    }

    pugi::xml_attribute FindAttribute(const char* szName)
    {
        Settle();
        return IsValid() ? m_hCursor.attribute(szName) : pugi::xml_attribute();
    }

    std::string Serialise()
    {
        std::string strText;
        SerialiseInto(strText);
        return strText;
    }

    void SerialiseInto(std::string& strText)
    {
        StringXmlWriter writer(strText);
        if (m_pDeferred != nullptr)
        {
            m_pDeferred->Serialise(writer);
            return;
        }
        OrlSerialiseXml(m_xmlDocument, writer);
    }

    // Takes the parse result: on success the document's root element becomes root and cursor, on failure
    // the document is discarded and the reason kept.
    bool Accept(const pugi::xml_parse_result& result, const std::string& strSource)
    {
        if (result)
            m_hRoot = m_xmlDocument.document_element();
        if (!result || !m_hRoot)
        {
            Close();
            return Fail("Cannot read " + strSource + ": " + result.description() + " at byte " +
                        std::to_string(result.offset));
        }
        if (!CheckDepthAndJoinText(m_hRoot, OrlMasterXMLInterface::c_nMaxDepth))
        {
            Close();
            return Fail("Cannot read " + strSource + ": its elements are nested more than " +
                        std::to_string(OrlMasterXMLInterface::c_nMaxDepth) +
                        " levels deep, deeper than any document may be");
        }
        m_hCursor = m_hRoot;
        return true;
    }

    bool Fail(std::string strMessage)
    {
        m_strLastError = std::move(strMessage);
        return false;
    }

    pugi::xml_node m_hCursor;
    pugi::xml_document m_xmlDocument;
    pugi::xml_node m_hRoot;
    pugi::xml_node m_hLockedRoot;
    std::vector<pugi::xml_node> m_vPositions;
    // The last element Find found, the element it was found in and the name asked for.
    mutable pugi::xml_node m_hFoundIn;
    mutable pugi::xml_node m_hFound;
    mutable std::string m_strFound;
    mutable bool m_bFound = false;
    // The children of one element with a name, in document order (FindChild); the element, and the
    // element whose lookups are being counted with their count. Children are only ever appended while a
    // document is held (AppendElement files them here), so the list stays whole.
    struct SNamedChild
    {
        const char* m_szName;
        pugi::xml_node m_hNode;
    };
    static constexpr int c_nFindsBeforeIndex = 3;
    mutable pugi::xml_node m_hIndexed;
    mutable std::vector<SNamedChild> m_vIndex;
    mutable pugi::xml_node m_hCounted;
    mutable int m_nFinds = 0;
    std::string m_strLastError;
    // The text of a file loaded in place: the document's strings point into it.
    std::vector<char> m_vText;
    // A document written in deferred form and not built yet, with its cursor, saved positions and
    // locked root as element indices.
    std::unique_ptr<CDeferredDocument> m_pDeferred;
    uint32_t m_nDeferredCursor = 0;
    std::vector<uint32_t> m_vDeferredPositions;
    uint32_t m_nDeferredLockedRoot = CDeferredDocument::c_nNone;
    // The damaged values reported since the last ReportDamagedValues.
    unsigned m_nDamagedValues = 0;
};

OrlXMLInterface::OrlXMLInterface() : m_pDef(std::make_unique<OrlXMLInterfaceDef>()) {}

OrlXMLInterface::~OrlXMLInterface() = default;

bool OrlXMLInterface::IsValid() const
{
    return m_pDef->IsValid();
}

bool OrlXMLInterface::MoveToRootNode()
{
    if (m_pDef->m_pDeferred != nullptr)
    {
        m_pDef->m_nDeferredCursor = m_pDef->DeferredRoot();
        return true;
    }
    if (!IsValid())
        return false;
    m_pDef->m_hCursor = m_pDef->EffectiveRoot();
    return true;
}

bool OrlXMLInterface::MoveToChildNode(const char* szName)
{
    OrlXMLInterfaceDef& def = *m_pDef;
    if (def.m_pDeferred != nullptr && *szName != '\0')
    {
        const uint32_t nChild = def.m_pDeferred->FindChild(def.m_nDeferredCursor, szName);
        if (nChild == CDeferredDocument::c_nNone)
            return false;
        def.m_nDeferredCursor = nChild;
        return true;
    }
    const pugi::xml_node hChild = m_pDef->Find(szName);
    if (!hChild)
        return false;
    m_pDef->m_hCursor = hChild;
    return true;
}

bool OrlXMLInterface::MoveToFirstChildNode()
{
    m_pDef->Settle();
    return IsValid() && MoveTo(m_pDef->m_hCursor, m_pDef->m_hCursor.first_child());
}

bool OrlXMLInterface::MoveToNextSibling()
{
    m_pDef->Settle();
    return IsValid() && MoveTo(m_pDef->m_hCursor, m_pDef->m_hCursor.next_sibling());
}

bool OrlXMLInterface::MoveToPreviousSibling()
{
    m_pDef->Settle();
    return IsValid() && MoveTo(m_pDef->m_hCursor, m_pDef->m_hCursor.previous_sibling());
}

bool OrlXMLInterface::MoveToParent()
{
    OrlXMLInterfaceDef& def = *m_pDef;
    if (def.m_pDeferred != nullptr)
    {
        // The root element's parent is the document, no place for the cursor either.
        const uint32_t nParent = def.m_pDeferred->Parent(def.m_nDeferredCursor);
        if (def.m_nDeferredCursor == def.DeferredRoot() || nParent == CDeferredDocument::c_nNone)
            return false;
        def.m_nDeferredCursor = nParent;
        return true;
    }
    if (!IsValid() || m_pDef->m_hCursor == m_pDef->EffectiveRoot())
        return false;
    const pugi::xml_node hParent = m_pDef->m_hCursor.parent();
    // The document node above the root element is no place for the cursor.
    return hParent.type() != pugi::node_document && MoveTo(m_pDef->m_hCursor, hParent);
}

bool OrlXMLInterface::AddChildNode(const char* szName)
{
    if (m_pDef->m_pDeferred != nullptr)
    {
        const size_t nName = std::strlen(szName);
        if (m_pDef->m_pDeferred->HasRoom(nName + 1))
        {
            m_pDef->m_pDeferred->Append(m_pDef->m_nDeferredCursor, szName, nName, nullptr, 0);
            return true;
        }
        m_pDef->Build();
    }
    return static_cast<bool>(m_pDef->AppendElement(szName));
}

bool OrlXMLInterface::AddAndMoveToChildNode(const char* szName)
{
    if (m_pDef->m_pDeferred != nullptr)
    {
        const size_t nName = std::strlen(szName);
        if (m_pDef->m_pDeferred->HasRoom(nName + 1))
        {
            m_pDef->m_nDeferredCursor =
                m_pDef->m_pDeferred->Append(m_pDef->m_nDeferredCursor, szName, nName, nullptr, 0);
            return true;
        }
        m_pDef->Build();
    }
    return MoveTo(m_pDef->m_hCursor, m_pDef->AppendElement(szName));
}

std::string OrlXMLInterface::GetRootNodeName() const
{
    m_pDef->Settle();
    return IsValid() ? m_pDef->EffectiveRoot().name() : std::string();
}

std::string OrlXMLInterface::GetNodeName() const
{
    m_pDef->Settle();
    return IsValid() ? m_pDef->m_hCursor.name() : std::string();
}

bool OrlXMLInterface::IsNodeNamed(const char* szName) const
{
    m_pDef->Settle();
    return std::strcmp(IsValid() ? m_pDef->m_hCursor.name() : "", szName) == 0;
}

std::string OrlXMLInterface::GetNodeContent() const
{
    m_pDef->Settle();
    return IsValid() ? m_pDef->m_hCursor.text().get() : std::string();
}

void OrlXMLInterface::FindChildTexts(const char* const* aszNames, std::size_t nNames,
                                     const char** apTexts) const
{
    m_pDef->Settle();
    std::fill(apTexts, apTexts + nNames, nullptr);
    if (!IsValid())
        return;
    std::size_t nFound = 0;
    for (pugi::xml_node hChild = m_pDef->m_hCursor.first_child(); hChild && nFound < nNames;
         hChild = hChild.next_sibling())
    {
        const char* szChild = hChild.name();
        std::size_t i = 0;
        while (i < nNames && (szChild[0] != aszNames[i][0] || std::strcmp(szChild, aszNames[i]) != 0))
            ++i;
        if (i < nNames && apTexts[i] == nullptr)
        {
            apTexts[i] = hChild.text().get();
            ++nFound;
        }
    }
}

bool OrlXMLInterface::HasData(const char* szName) const
{
    return static_cast<bool>(m_pDef->Find(szName));
}

bool OrlXMLInterface::PushPosition()
{
    if (m_pDef->m_pDeferred != nullptr)
    {
        m_pDef->m_vDeferredPositions.push_back(m_pDef->m_nDeferredCursor);
        return true;
    }
    if (!IsValid())
        return false;
    m_pDef->m_vPositions.push_back(m_pDef->m_hCursor);
    return true;
}

bool OrlXMLInterface::PopPosition()
{
    OrlXMLInterfaceDef& def = *m_pDef;
    if (def.m_pDeferred != nullptr)
    {
        if (def.m_vDeferredPositions.empty())
            return false;
        def.m_nDeferredCursor = def.m_vDeferredPositions.back();
        def.m_vDeferredPositions.pop_back();
        return true;
    }
    if (!IsValid() || m_pDef->m_vPositions.empty())
        return false;
    m_pDef->m_hCursor = m_pDef->m_vPositions.back();
    m_pDef->m_vPositions.pop_back();
    return true;
}

bool OrlXMLInterface::WriteBool(const char* szName, bool bValue)
{
    return m_pDef->AppendValue(szName, BoolText(bValue));
}

bool OrlXMLInterface::WriteInt(const char* szName, int nValue)
{
    return m_pDef->AppendValue(szName, FormatNumber(nValue).m_acText);
}

bool OrlXMLInterface::WriteChar(const char* szName, char cValue)
{
    const char acText[2] = {cValue, '\0'};
    return m_pDef->AppendValue(szName, acText);
}

bool OrlXMLInterface::WriteFloat(const char* szName, float fValue)
{
    return m_pDef->AppendValue(szName, FormatNumber(fValue, 9).m_acText);
}

bool OrlXMLInterface::WriteDouble(const char* szName, double dValue)
{
    return m_pDef->AppendValue(szName, FormatNumber(dValue, 17).m_acText);
}

bool OrlXMLInterface::WriteString(const char* szName, const std::string& strValue)
{
    return m_pDef->AppendValue(szName, strValue.c_str());
}

bool OrlXMLInterface::ReadBool(const char* szName, bool bDefault) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    return hElement ? IsTrueText(hElement.text().get()) : bDefault;
}

int OrlXMLInterface::ReadInt(const char* szName, int nDefault) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    return hElement ? hElement.text().as_int(0) : nDefault;
}

bool OrlXMLInterface::ReadBool(const char* szName, bool bDefault, bool& bDamaged) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    bDamaged = hElement && !IsBoolText(hElement.text().get());
    return hElement ? IsTrueText(hElement.text().get()) : bDefault;
}

int OrlXMLInterface::ReadInt(const char* szName, int nDefault, bool& bDamaged) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    bDamaged = hElement && !IsIntText(hElement.text().get());
    return hElement ? hElement.text().as_int(0) : nDefault;
}

double OrlXMLInterface::ReadDouble(const char* szName, double dDefault, bool& bDamaged) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    bDamaged = hElement && !IsNumberText(hElement.text().get());
    return hElement ? ParseDouble(hElement.text().get()) : dDefault;
}

char OrlXMLInterface::ReadChar(const char* szName, char cDefault) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    const char* pText = hElement ? hElement.text().get() : "";
    return *pText ? *pText : cDefault;
}

float OrlXMLInterface::ReadFloat(const char* szName, float fDefault) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    return hElement ? ToFloat(ParseDouble(hElement.text().get())) : fDefault;
}

double OrlXMLInterface::ReadDouble(const char* szName, double dDefault) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    return hElement ? ParseDouble(hElement.text().get()) : dDefault;
}

std::string OrlXMLInterface::ReadString(const char* szName, const std::string& strDefault) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    return hElement ? hElement.text().get() : strDefault;
}

bool OrlXMLInterface::WriteStringAttribute(const char* szName, const std::string& strValue)
{
    return m_pDef->AppendAttribute(szName, strValue.c_str());
}

bool OrlXMLInterface::WriteFloatAttribute(const char* szName, float fValue)
{
    return m_pDef->AppendAttribute(szName, FormatNumber(fValue, 9).m_acText);
}

bool OrlXMLInterface::WriteIntAttribute(const char* szName, int nValue)
{
    return m_pDef->AppendAttribute(szName, FormatNumber(nValue).m_acText);
}

bool OrlXMLInterface::WriteBoolAttribute(const char* szName, bool bValue)
{
    return m_pDef->AppendAttribute(szName, BoolText(bValue));
}

std::string OrlXMLInterface::ReadStringAttribute(const char* szName, const std::string& strDefault) const
{
    const pugi::xml_attribute attribute = m_pDef->FindAttribute(szName);
    return attribute ? attribute.value() : strDefault;
}

float OrlXMLInterface::ReadFloatAttribute(const char* szName, float fDefault) const
{
    const pugi::xml_attribute attribute = m_pDef->FindAttribute(szName);
    return attribute ? ToFloat(ParseDouble(attribute.value())) : fDefault;
}

int OrlXMLInterface::ReadIntAttribute(const char* szName, int nDefault) const
{
    const pugi::xml_attribute attribute = m_pDef->FindAttribute(szName);
    return attribute ? attribute.as_int(0) : nDefault;
}

int OrlXMLInterface::ReadIntAttribute(const char* szName, int nDefault, bool& bDamaged) const
{
    const pugi::xml_attribute attribute = m_pDef->FindAttribute(szName);
    bDamaged = attribute && !IsIntText(attribute.value());
    return attribute ? attribute.as_int(0) : nDefault;
}

bool OrlXMLInterface::ReadBoolAttribute(const char* szName, bool bDefault) const
{
    const pugi::xml_attribute attribute = m_pDef->FindAttribute(szName);
    return attribute ? IsTrueText(attribute.value()) : bDefault;
}

void OrlXMLInterface::WarnDamagedValue(const std::string& strText) const
{
    if (++m_pDef->m_nDamagedValues <= c_nShownDamagedValues)
        OrlWarning(strText);
}

void OrlXMLInterface::ReportDamagedValues() const
{
    const unsigned nMore = m_pDef->m_nDamagedValues > c_nShownDamagedValues
                               ? m_pDef->m_nDamagedValues - c_nShownDamagedValues
                               : 0;
    m_pDef->m_nDamagedValues = 0;
    if (nMore > 0)
        OrlWarning(
            "%u more damaged value%s of the document %s read with a replacement as well; only the first "
            "%u are shown.\n",
            nMore, nMore == 1 ? "" : "s", nMore == 1 ? "was" : "were", c_nShownDamagedValues);
}

bool OrlXMLInterface::WriteData(const char* szName, const char* pData, unsigned nSize)
{
    return m_pDef->AppendData(szName, pData, nSize);
}

bool OrlXMLInterface::ReadData(const char* szName, char* pBuffer, unsigned nSize) const
{
    const pugi::xml_node hElement = m_pDef->Find(szName);
    const char* pText = hElement ? hElement.text().get() : "";
    return *pText && DecodeBase64(pText, std::strlen(pText), pBuffer, nSize);
}

bool OrlXMLInterface::Base64Encode(const char* pData, unsigned nSize, std::string& strOut)
{
    strOut.resize((size_t(nSize) + 2) / 3 * 4);
    OrlEncodeBase64(pData, nSize, strOut.data());
    return true;
}

bool OrlXMLInterface::Base64Decode(const std::string& strText, char* pBuffer, unsigned nSize)
{
    return DecodeBase64(strText.data(), strText.size(), pBuffer, nSize);
}

bool OrlXMLInterface::Base64DecodeExact(const std::string& strText, char* pBuffer, unsigned nSize)
{
    if (strText.size() != (size_t(nSize) + 2) / 3 * 4 ||
        !DecodeBase64(strText.data(), strText.size(), pBuffer, nSize))
        return false;
    // Only the canonical text encodes the bytes back to itself: this refuses '=' inside the text and
    // stray bits that the lenient decoding drops.
    std::string strCanonical;
    Base64Encode(pBuffer, nSize, strCanonical);
    return strCanonical == strText;
}

void OrlMasterXMLInterface::NewData(const std::string& strRootName, const std::string& strComment)
{
    OrlXMLInterfaceDef& def = *m_pDef;
    def.Close();
    pugi::xml_node hDeclaration = def.m_xmlDocument.append_child(pugi::node_declaration);
    hDeclaration.append_attribute("version").set_value("1.0");
    hDeclaration.append_attribute("encoding").set_value("UTF-8");
    hDeclaration.append_attribute("standalone").set_value("no");
    if (!strComment.empty())
        def.m_xmlDocument.append_child(pugi::node_comment).set_value(strComment.c_str());
    def.m_hRoot = def.m_hCursor = def.m_xmlDocument.append_child(strRootName.c_str());
}

void OrlMasterXMLInterface::NewDeferredData(const std::string& strRootName, const std::string& strComment)
{
    OrlXMLInterfaceDef& def = *m_pDef;
    def.Close();
    def.m_pDeferred = std::make_unique<CDeferredDocument>(strRootName, strComment);
}

bool OrlMasterXMLInterface::LoadDataFromFile(const std::string& strPath, size_t nMaxTextSize)
{
    OrlXMLInterfaceDef& def = *m_pDef;
    def.Close();
    def.m_strLastError.clear();
    std::string strReason;
    if (!ReadWholeFile(strPath, nMaxTextSize, def.m_vText, strReason))
    {
        def.Close();
        return def.Fail("Cannot read " + Quoted(strPath) + ": " + strReason);
    }
    if (def.m_vText.empty())
        return def.Fail("Cannot read " + Quoted(strPath) + ": the file is empty");
    const size_t nLength = DocumentExtent(def.m_vText.data(), def.m_vText.size()).Length();
    if (nLength == 0)
    {
        def.Close();
        return def.Fail("Cannot read " + Quoted(strPath) + ": the file holds no document");
    }
    // Parsed in place, so that the text is not held twice while the document is built.
    return def.Accept(def.m_xmlDocument.load_buffer_inplace(def.m_vText.data(), nLength, kParseOptions,
                                                            pugi::encoding_utf8),
                      Quoted(strPath));
}

bool OrlMasterXMLInterface::LoadDataFromString(const std::string& strText)
{
    OrlXMLInterfaceDef& def = *m_pDef;
    def.Close();
    def.m_strLastError.clear();
    return def.Accept(def.m_xmlDocument.load_string(strText.c_str(), kParseOptions), "the XML text");
}

bool OrlMasterXMLInterface::LoadDataFromMemory(const char* pData, unsigned nSize)
{
    OrlXMLInterfaceDef& def = *m_pDef;
    def.Close();
    def.m_strLastError.clear();
    std::string strText;
    bool bTooLarge = false;
    if (!pData || !ExpandSnapshot(pData, nSize, c_nMaxTextSize, strText, bTooLarge) || strText.empty())
        return def.Fail("Cannot read the document snapshot: " +
                        (bTooLarge ? TooLarge(c_nMaxTextSize) : "the compressed block is damaged or empty"));
    return def.Accept(def.m_xmlDocument.load_string(strText.c_str(), kParseOptions), "the document snapshot");
}

bool OrlMasterXMLInterface::SaveDataToFile(const std::string& strPath, bool bGzip)
{
    OrlXMLInterfaceDef& def = *m_pDef;
    def.m_strLastError.clear();
    if (!IsValid())
        return def.Fail("Cannot write " + Quoted(strPath) + ": there is no document");
    OrlSaveFile file(strPath);
    if (!file.Open(false))
        return def.Fail(file.GetError());
    // A deferred document is written from its own form, on a thread of its own while this one compresses
    // and writes the text; a built one is written here.
    bool bSerialised = true;
    const auto fnWrite = [&](pugi::xml_writer& writer)
    {
        if (def.m_pDeferred != nullptr)
            bSerialised = CPipedSerialisation::Run(
                [&def](pugi::xml_writer& pipe) { def.m_pDeferred->Serialise(pipe); }, writer);
        else
            OrlSerialiseXml(def.m_xmlDocument, writer);
    };
    bool bWritten = true;
    if (bGzip)
    {
        GzipXmlWriter writer(file);
        fnWrite(writer);
        bWritten = writer.Finish();
    }
    else
    {
        FileXmlWriter writer(file);
        fnWrite(writer);
    }
    if (!bSerialised)
        return def.Fail("Cannot write " + Quoted(strPath) + ": there is not enough memory for its text");
    // Without a commit the temporary file goes away and the target stays as it was.
    return (bWritten && file.Commit()) || def.Fail(file.GetError());
}

std::string OrlMasterXMLInterface::SaveDataToString() const
{
    return IsValid() ? m_pDef->Serialise() : std::string();
}

char* OrlMasterXMLInterface::SaveDataToMemory(unsigned& nSize, bool, bool bFastest) const
{
    nSize = 0;
    OrlSnapshotPacker cPacker;
    std::string strBlock;
    if (!cPacker.Pack(*this, bFastest, strBlock))
        return nullptr;
    char* pBlock = new char[strBlock.size()];
    std::copy(strBlock.begin(), strBlock.end(), pBlock);
    nSize = static_cast<unsigned>(strBlock.size());
    return pBlock;
}

void OrlMasterXMLInterface::SerialiseInto(std::string& strText) const
{
    m_pDef->SerialiseInto(strText);
}

void OrlMasterXMLInterface::CloseData()
{
    m_pDef->Close();
}

bool OrlMasterXMLInterface::LockRoot()
{
    OrlXMLInterfaceDef& def = *m_pDef;
    if (def.m_pDeferred != nullptr)
    {
        if (def.m_nDeferredLockedRoot != CDeferredDocument::c_nNone)
            return false;
        def.m_nDeferredLockedRoot = def.m_nDeferredCursor;
        return true;
    }
    if (!IsValid() || def.m_hLockedRoot || def.m_hCursor.type() != pugi::node_element)
        return false;
    def.m_hLockedRoot = def.m_hCursor;
    return true;
}

bool OrlMasterXMLInterface::UnlockRoot()
{
    OrlXMLInterfaceDef& def = *m_pDef;
    if (def.m_pDeferred != nullptr)
    {
        if (def.m_nDeferredLockedRoot != CDeferredDocument::c_nNone)
        {
            def.m_nDeferredCursor = def.m_nDeferredLockedRoot;
            def.m_nDeferredLockedRoot = CDeferredDocument::c_nNone;
        }
        return true;
    }
    if (!IsValid())
        return false;
    if (def.m_hLockedRoot)
    {
        def.m_hCursor = def.m_hLockedRoot;
        def.m_hLockedRoot = pugi::xml_node();
    }
    return true;
}

const std::string& OrlMasterXMLInterface::GetLastError() const
{
    return m_pDef->m_strLastError;
}
