#include "platform/fbx/FbxAsciiReader.h"

#include "platform/fbx/FbxRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace fbxsdk
{
namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool IsWordChar(char c)
{
    return !IsBlank(c) && c != '\n' && c != ',' && c != ':' && c != '{' && c != '}' && c != '"' && c != ';' &&
           c != '*';
}

enum class ETokenKind
{
    End,
    Newline,
    Comma,
    Colon,
    Open,
    Close,
    Text, // a quoted text, without its quotes
    Word, // a bare word or number
    Count // "*N"
};

struct SToken
{
    ETokenKind m_eKind = ETokenKind::End;
    std::string_view m_strText;
    std::size_t m_nLine = 1;
};

// One parsed number: an integer when it has no fraction or exponent and fits 64 bits.
struct SNumber
{
    bool m_bInteger = false;
    std::int64_t m_iValue = 0;
    double m_dValue = 0.0;
};

// Whether a decimal number that a double cannot hold is too large for it rather than too small: its
// order of magnitude, from the digits before the point (or the zeros after it) and the exponent.
bool TooLargeForDouble(std::string_view strWord)
{
    std::size_t i = strWord.find_first_not_of("+-");
    long long nMagnitude = 0;
    bool bSignificant = false;
    for (; i < strWord.size() && strWord[i] >= '0' && strWord[i] <= '9'; ++i)
    {
        bSignificant = bSignificant || strWord[i] != '0';
        nMagnitude += bSignificant ? 1 : 0;
    }
    if (!bSignificant && i < strWord.size() && strWord[i] == '.')
    {
        for (++i; i < strWord.size() && strWord[i] == '0'; ++i)
            --nMagnitude;
    }
    const std::size_t uiExponent = strWord.find_first_of("eE");
    if (uiExponent != std::string_view::npos)
    {
        const char* pBegin = strWord.data() + uiExponent + 1;
        const char* pEnd = strWord.data() + strWord.size();
        if (pBegin != pEnd && *pBegin == '+')
            ++pBegin;
        long long nExponent = 0;
        const auto [pAt, eError] = std::from_chars(pBegin, pEnd, nExponent);
        if (eError == std::errc::result_out_of_range)
            return pBegin != pEnd && *pBegin != '-';
        nMagnitude += nExponent;
    }
    return nMagnitude > 0;
}

enum class ENumber
{
    None,
    Number,
    // A number beyond the largest double: it has no value to stand for it.
    TooLarge,
};

ENumber ParseNumber(std::string_view strWord, SNumber& rNumber)
{
    const char* pBegin = strWord.data();
    const char* pEnd = pBegin + strWord.size();
    if (pBegin != pEnd && *pBegin == '+')
        ++pBegin;
    if (pBegin == pEnd)
        return ENumber::None;
    std::int64_t iValue = 0;
    auto [pInt, eInt] = std::from_chars(pBegin, pEnd, iValue);
    if (eInt == std::errc() && pInt == pEnd)
    {
        rNumber.m_bInteger = true;
        rNumber.m_iValue = iValue;
        rNumber.m_dValue = static_cast<double>(iValue);
        return ENumber::Number;
    }
    double dValue = 0.0;
    auto [pDouble, eDouble] = std::from_chars(pBegin, pEnd, dValue);
    if (pDouble != pEnd || (eDouble != std::errc() && eDouble != std::errc::result_out_of_range))
        return ENumber::None;
    // A value too small for a double is 0; one too large is no value at all.
    if (eDouble == std::errc::result_out_of_range)
    {
        if (TooLargeForDouble(strWord))
            return ENumber::TooLarge;
        dValue = 0.0;
    }
    rNumber.m_bInteger = false;
    rNumber.m_dValue = dValue;
    return ENumber::Number;
}

std::string TooLarge(std::string_view strWord)
{
    return "the number " + std::string(strWord) + " is too large for a double";
}

class CTextParser
{
public:
    CTextParser(const char* pText, std::size_t nSize, std::string& strError)
        : m_pText(pText), m_nSize(nSize), m_strError(strError)
    {
    }

    bool ReadList(CFbxRecord& rParent, int iDepth, bool bTop)
    {
        for (;;)
        {
            SToken cToken = Next();
            if (cToken.m_eKind == ETokenKind::Newline)
                continue;
            if (cToken.m_eKind == ETokenKind::End)
            {
                if (m_bOpenText)
                    return Fail(cToken.m_nLine, "quoted text without its closing quote");
                if (!bTop)
                    return Fail(cToken.m_nLine, "the file ends inside a nested list (a \"}\" is missing)");
                return true;
            }
            if (cToken.m_eKind == ETokenKind::Close)
            {
                if (bTop)
                    return Fail(cToken.m_nLine, "\"}\" without a nested list to close");
                return true;
            }
            if (cToken.m_eKind != ETokenKind::Word || Peek().m_eKind != ETokenKind::Colon)
                return Fail(cToken.m_nLine, "expected a record name followed by \":\"");
            Next();
            if (iDepth > CFbxAsciiReader::c_nMaxDepth)
            {
                return Fail(cToken.m_nLine,
                            "records nested deeper than " + std::to_string(CFbxAsciiReader::c_nMaxDepth));
            }
            CFbxRecord cRecord(std::string(cToken.m_strText));
            cRecord.SetPosition(cToken.m_nLine);
            if (!ReadRecordBody(cRecord, iDepth))
                return false;
            rParent.GetChildren().push_back(std::move(cRecord));
        }
    }

private:
    bool Fail(std::size_t nLine, const std::string& strWhat)
    {
        m_strError = "FBX text: " + strWhat + " at line " + std::to_string(nLine);
        return false;
    }

    SToken Peek()
    {
        const std::size_t nPos = m_nPos;
        const std::size_t nLine = m_nLine;
        SToken cToken = Next();
        m_nPos = nPos;
        m_nLine = nLine;
        return cToken;
    }

    SToken Next()
    {
        SToken cToken;
        for (;;)
        {
            while (m_nPos < m_nSize && IsBlank(m_pText[m_nPos]))
                ++m_nPos;
            if (m_nPos < m_nSize && m_pText[m_nPos] == ';')
            {
                while (m_nPos < m_nSize && m_pText[m_nPos] != '\n')
                    ++m_nPos;
                continue;
            }
            break;
        }
        cToken.m_nLine = m_nLine;
        if (m_nPos >= m_nSize)
            return cToken;
        const char c = m_pText[m_nPos];
        const std::size_t nStart = m_nPos;
        switch (c)
        {
            case '\n':
                ++m_nPos;
                ++m_nLine;
                cToken.m_eKind = ETokenKind::Newline;
                return cToken;
            case ',':
                ++m_nPos;
                cToken.m_eKind = ETokenKind::Comma;
                return cToken;
            case ':':
                ++m_nPos;
                cToken.m_eKind = ETokenKind::Colon;
                return cToken;
            case '{':
                ++m_nPos;
                cToken.m_eKind = ETokenKind::Open;
                return cToken;
            case '}':
                ++m_nPos;
                cToken.m_eKind = ETokenKind::Close;
                return cToken;
            case '"':
            {
                ++m_nPos;
                const std::size_t nBegin = m_nPos;
                while (m_nPos < m_nSize && m_pText[m_nPos] != '"')
                {
                    if (m_pText[m_nPos] == '\n')
                        ++m_nLine;
                    ++m_nPos;
                }
                if (m_nPos >= m_nSize)
                {
                    cToken.m_eKind = ETokenKind::End;
                    cToken.m_strText = std::string_view();
                    m_bOpenText = true;
                    return cToken;
                }
                cToken.m_eKind = ETokenKind::Text;
                cToken.m_strText = std::string_view(m_pText + nBegin, m_nPos - nBegin);
                ++m_nPos;
                return cToken;
            }
            case '*':
                ++m_nPos;
                while (m_nPos < m_nSize && IsWordChar(m_pText[m_nPos]))
                    ++m_nPos;
                cToken.m_eKind = ETokenKind::Count;
                cToken.m_strText = std::string_view(m_pText + nStart + 1, m_nPos - nStart - 1);
                return cToken;
            default:
                while (m_nPos < m_nSize && IsWordChar(m_pText[m_nPos]))
                    ++m_nPos;
                cToken.m_eKind = ETokenKind::Word;
                cToken.m_strText = std::string_view(m_pText + nStart, m_nPos - nStart);
                return cToken;
        }
    }

    static std::string DecodeText(std::string_view strText)
    {
        std::string strOut;
        strOut.reserve(strText.size());
        for (std::size_t i = 0; i < strText.size(); ++i)
        {
            if (strText.compare(i, 6, "&quot;") == 0)
            {
                strOut.push_back('"');
                i += 5;
            }
            else
            {
                strOut.push_back(strText[i]);
            }
        }
        return strOut;
    }

    bool ReadRecordBody(CFbxRecord& rRecord, int iDepth)
    {
        bool bAfterComma = false;
        for (;;)
        {
            const SToken cToken = Peek();
            switch (cToken.m_eKind)
            {
                case ETokenKind::End:
                    if (m_bOpenText)
                        return Fail(cToken.m_nLine, "quoted text without its closing quote");
                    return true;
                case ETokenKind::Close:
                    return true;
                case ETokenKind::Newline:
                    Next();
                    if (!bAfterComma)
                        return true;
                    continue;
                case ETokenKind::Comma:
                    Next();
                    bAfterComma = true;
                    continue;
                case ETokenKind::Open:
                    Next();
                    rRecord.SetNestedList(true);
                    return ReadList(rRecord, iDepth + 1, false);
                case ETokenKind::Colon:
                    return Fail(cToken.m_nLine,
                                "unexpected \":\" among the values of \"" + rRecord.GetName() + "\"");
                case ETokenKind::Text:
                    Next();
                    rRecord.AddValue(CFbxValue::String(DecodeText(cToken.m_strText)));
                    break;
                case ETokenKind::Word:
                {
                    Next();
                    if (Peek().m_eKind == ETokenKind::Colon)
                        return Fail(cToken.m_nLine, "record \"" + std::string(cToken.m_strText) +
                                                        "\" starts on the line of another record's values");
                    SNumber sNumber;
                    const ENumber eNumber = ParseNumber(cToken.m_strText, sNumber);
                    if (eNumber == ENumber::TooLarge)
                        return Fail(cToken.m_nLine, TooLarge(cToken.m_strText));
                    if (eNumber == ENumber::None)
                        rRecord.AddValue(CFbxValue::String(std::string(cToken.m_strText)));
                    else if (!sNumber.m_bInteger)
                        rRecord.AddValue(CFbxValue::Double(sNumber.m_dValue));
                    else if (sNumber.m_iValue >= std::numeric_limits<std::int32_t>::min() &&
                             sNumber.m_iValue <= std::numeric_limits<std::int32_t>::max())
                        rRecord.AddValue(CFbxValue::Int32(static_cast<std::int32_t>(sNumber.m_iValue)));
                    else
                        rRecord.AddValue(CFbxValue::Int64(sNumber.m_iValue));
                    break;
                }
                case ETokenKind::Count:
                {
                    Next();
                    CFbxValue cArray;
                    if (!ReadArray(cToken, cArray))
                        return false;
                    rRecord.AddValue(std::move(cArray));
                    return true;
                }
            }
            bAfterComma = false;
        }
    }

    // "*N { a: v, v, ... }" after the count token.
    bool ReadArray(const SToken& cCount, CFbxValue& rArray)
    {
        SNumber sCount;
        if (ParseNumber(cCount.m_strText, sCount) != ENumber::Number || !sCount.m_bInteger ||
            sCount.m_iValue < 0)
            return Fail(cCount.m_nLine,
                        "array count \"*" + std::string(cCount.m_strText) + "\" is not a count");
        const std::uint64_t nCount = static_cast<std::uint64_t>(sCount.m_iValue);
        SToken cToken = Next();
        while (cToken.m_eKind == ETokenKind::Newline)
            cToken = Next();
        if (cToken.m_eKind != ETokenKind::Open)
            return Fail(cToken.m_nLine, "expected \"{\" after the array count");
        // Every element takes at least two characters (digit and separator): a count that the text left
        // cannot hold is refused before anything is reserved.
        const std::uint64_t nMost = (m_nSize - m_nPos) / 2 + 1;
        if (nCount > nMost)
        {
            return Fail(cToken.m_nLine, "array count " + std::to_string(nCount) + " cannot fit in the " +
                                            std::to_string(m_nSize - m_nPos) + " bytes left in the file");
        }
        // Room is taken for no more elements than the text up to the array's closing brace can hold:
        // elements past it are no part of the array, and a count beyond them fails once it is closed.
        const void* pClose = std::memchr(m_pText + m_nPos, '}', m_nSize - m_nPos);
        const std::size_t nNode =
            pClose != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(pClose) - (m_pText + m_nPos))
                : m_nSize - m_nPos;
        const std::size_t nReserve = static_cast<std::size_t>(std::min<std::uint64_t>(nCount, nNode / 2 + 1));
        std::vector<std::int64_t> vIntegers;
        std::vector<double> vDoubles;
        vIntegers.reserve(nReserve);
        bool bAllIntegers = true;
        bool bFitsInt32 = true;
        bool bSeenA = false;
        bool bExpectValue = true;
        for (;;)
        {
            cToken = Next();
            if (cToken.m_eKind == ETokenKind::Newline)
                continue;
            if (cToken.m_eKind == ETokenKind::Close)
                break;
            if (cToken.m_eKind == ETokenKind::End)
                return Fail(cToken.m_nLine, "the file ends inside an array");
            if (!bSeenA)
            {
                if (cToken.m_eKind != ETokenKind::Word || cToken.m_strText != "a" ||
                    Next().m_eKind != ETokenKind::Colon)
                    return Fail(cToken.m_nLine, "expected \"a:\" inside an array");
                bSeenA = true;
                continue;
            }
            if (cToken.m_eKind == ETokenKind::Comma)
            {
                if (bExpectValue)
                    return Fail(cToken.m_nLine, "empty element in an array");
                bExpectValue = true;
                continue;
            }
            SNumber sNumber;
            const ENumber eNumber = cToken.m_eKind == ETokenKind::Word && bExpectValue
                                        ? ParseNumber(cToken.m_strText, sNumber)
                                        : ENumber::None;
            if (eNumber == ENumber::TooLarge)
                return Fail(cToken.m_nLine, TooLarge(cToken.m_strText));
            if (eNumber != ENumber::Number)
                return Fail(cToken.m_nLine, "array element is not a number");
            bExpectValue = false;
            if (vIntegers.size() + vDoubles.size() >= nCount)
                return Fail(cToken.m_nLine,
                            "array holds more than its " + std::to_string(nCount) + " elements");
            if (bAllIntegers && !sNumber.m_bInteger)
            {
                bAllIntegers = false;
                vDoubles.reserve(nReserve);
                for (std::int64_t i : vIntegers)
                    vDoubles.push_back(static_cast<double>(i));
                vIntegers = {};
            }
            if (bAllIntegers)
            {
                vIntegers.push_back(sNumber.m_iValue);
                bFitsInt32 = bFitsInt32 && sNumber.m_iValue >= std::numeric_limits<std::int32_t>::min() &&
                             sNumber.m_iValue <= std::numeric_limits<std::int32_t>::max();
            }
            else
            {
                vDoubles.push_back(sNumber.m_dValue);
            }
        }
        const std::size_t nRead = vIntegers.size() + vDoubles.size();
        if (nRead != nCount)
        {
            return Fail(cToken.m_nLine, "array holds " + std::to_string(nRead) +
                                            " elements but its count is " + std::to_string(nCount));
        }
        if (nRead > 0 && bExpectValue)
            return Fail(cToken.m_nLine, "array ends with a \",\"");
        if (!bAllIntegers)
            rArray = CFbxValue::DoubleArray(std::move(vDoubles));
        else if (bFitsInt32)
            rArray = CFbxValue::Int32Array(std::vector<std::int32_t>(vIntegers.begin(), vIntegers.end()));
        else
            rArray = CFbxValue::Int64Array(std::move(vIntegers));
        return true;
    }

    const char* m_pText;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
    std::size_t m_nLine = 1;
    bool m_bOpenText = false;
    std::string& m_strError;
};

// "; FBX 7.5.0 project file" gives 7500.
std::uint32_t VersionFromComment(const char* pText, std::size_t nSize)
{
    std::string_view strText(pText, std::min<std::size_t>(nSize, 200));
    const std::size_t nAt = strText.find("FBX ");
    const std::size_t nLineEnd = strText.find('\n');
    if (nAt == std::string_view::npos || (nLineEnd != std::string_view::npos && nAt > nLineEnd))
        return 0;
    int aiParts[3] = {0, 0, 0};
    const char* p = strText.data() + nAt + 4;
    const char* pEnd = strText.data() + strText.size();
    for (int i = 0; i < 3; ++i)
    {
        auto [pNext, eError] = std::from_chars(p, pEnd, aiParts[i]);
        if (eError != std::errc() || aiParts[i] < 0 || aiParts[i] > 99)
            return 0;
        p = pNext;
        if (i < 2)
        {
            if (p == pEnd || *p != '.')
                return 0;
            ++p;
        }
    }
    return static_cast<std::uint32_t>(aiParts[0] * 1000 + aiParts[1] * 100 + aiParts[2]);
}
} // namespace

bool CFbxAsciiReader::IsText(const char* pText, std::size_t nSize)
{
    std::size_t i = 0;
    if (nSize >= 3 && static_cast<unsigned char>(pText[0]) == 0xef &&
        static_cast<unsigned char>(pText[1]) == 0xbb && static_cast<unsigned char>(pText[2]) == 0xbf)
        i = 3;
    while (i < nSize && (IsBlank(pText[i]) || pText[i] == '\n'))
        ++i;
    if (i >= nSize)
        return false;
    if (pText[i] == ';')
        return true;
    const std::size_t nWord = i;
    while (i < nSize && IsWordChar(pText[i]))
        ++i;
    return i > nWord && i < nSize && pText[i] == ':';
}

bool CFbxAsciiReader::Read(const char* pText, std::size_t nSize, CFbxRecordTree& rTree, std::string& strError)
{
    rTree = CFbxRecordTree();
    std::size_t nSkip = 0;
    if (nSize >= 3 && static_cast<unsigned char>(pText[0]) == 0xef &&
        static_cast<unsigned char>(pText[1]) == 0xbb && static_cast<unsigned char>(pText[2]) == 0xbf)
        nSkip = 3;
    CFbxRecordTree cTree;
    cTree.SetText(true);
    CTextParser cParser(pText + nSkip, nSize - nSkip, strError);
    if (!cParser.ReadList(cTree.GetRoot(), 0, true))
        return false;
    std::uint32_t nVersion = VersionFromComment(pText + nSkip, nSize - nSkip);
    if (const CFbxRecord* pHeader = cTree.GetRoot().FindChild("FBXHeaderExtension"))
    {
        if (const CFbxRecord* pVersion = pHeader->FindChild("FBXVersion"))
        {
            const std::int64_t iVersion = pVersion->GetValue(0).GetInt64();
            if (pVersion->GetValue(0).IsNumber() && iVersion > 0 && iVersion < 100000)
                nVersion = static_cast<std::uint32_t>(iVersion);
        }
    }
    cTree.SetVersion(nVersion);
    rTree = std::move(cTree);
    return true;
}
} // namespace fbxsdk
