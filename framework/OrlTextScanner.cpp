/*
 * Reads a text file in blocks, joins them into one line at a time and cuts that line into words
 * through a single moving cursor. Open has to succeed before NextLine gives anything, and NextLine
 * sets the cursor that the word and white-space methods then advance. Every line is closed by a
 * zero byte that counts neither as white space nor as word text, which is what stops the scanning
 * loops at the end of the data.
 */
#include "framework/OrlTextScanner.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlVariant.h"
#include "platform/file/OrlReadFile.h"

#ifdef _WIN32
#include <stdio.h>
#endif

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::size_t InitialLineCapacity = 1024;

bool IsLineEnd(char c)
{
    return c == '\0' || c == '\n' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
} // namespace

OrlTextScanner::OrlTextScanner() : m_vLineBuffer(InitialLineCapacity, '\0')
{
    m_szWord[0] = '\0';
}

OrlTextScanner::~OrlTextScanner()
{
    Close();
}

bool OrlTextScanner::Open(const char* path)
{
    if (!path || !*path)
        return false;
    Close();
    m_uLineNum = 0;
    // With both at 0 the first NextLine has to refill, so no bytes of a previous file are seen.
    m_uReadCount = 0;
    m_uReadPos = 0;
    m_pCursor = nullptr;
    m_bCommaConsumed = false;
    m_vLineBuffer[0] = '\0';

    m_strLastError.clear();
    std::string reason;
    long long size = 0;
    int file = OrlOpenRegularFile(path, reason, size);
    if (file >= 0 && size > MaxFileBytes)
    {
        OrlCloseFile(file);
        file = -1;
        reason = "it holds " + std::to_string(size) + " bytes, more than the " +
                 std::to_string(MaxFileBytes) + " a text file may have";
    }
    if (file >= 0)
    {
#ifdef _WIN32
        m_pFile = _fdopen(file, "rb");
#else
        m_pFile = fdopen(file, "rb");
#endif
        // On success the stream owns the descriptor and Close needs only fclose; without a stream
        // the descriptor is still open and has to be closed here.
        if (!m_pFile)
        {
            reason = "it cannot be opened";
            OrlCloseFile(file);
        }
    }
    if (!m_pFile)
        m_strLastError = "Cannot read \"" + std::string(path) + "\": " + reason;
    return m_pFile != nullptr;
}

bool OrlTextScanner::Close()
{
    if (!m_pFile)
        return false;
    const bool closed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    return closed;
}

// Overwrites the block, so it may run only once the block is used up. A read error that yields no
// bytes looks the same to NextLine as the end of the file.
bool OrlTextScanner::RefillReadBuffer()
{
    m_uReadPos = 0;
    m_uReadCount = std::fread(m_aReadBuffer, 1, ReadBufferSize, m_pFile);
    // A CR LF line end becomes a space and a line feed.
    std::replace(m_aReadBuffer, m_aReadBuffer + m_uReadCount, '\r', ' ');
    return m_uReadCount > 0;
}

// Gathers a line from as many blocks as it spans: with "ab" at the end of one block and "c" and a
// line feed at the start of the next, length goes from 0 to 2 to 4.
char* OrlTextScanner::NextLine()
{
    if (!m_pFile)
        return nullptr;

    std::size_t length = 0;
    for (;;)
    {
        if (m_uReadPos >= m_uReadCount && !RefillReadBuffer())
        {
            // The last line of a file may lack its line feed.
            if (length == 0)
                return nullptr;
            break;
        }

        const char* begin = m_aReadBuffer + m_uReadPos;
        const char* end = m_aReadBuffer + m_uReadCount;
        const char* stop = begin;
        while (stop != end && *stop != '\n' && *stop != '\0')
            ++stop;
        const bool lineEnds = stop != end;
        // The line feed stays with the line; a zero byte is dropped.
        const std::size_t count =
            static_cast<std::size_t>(stop - begin) + (lineEnds && *stop == '\n' ? 1 : 0);

        std::size_t capacity = m_vLineBuffer.size();
        // The extra 1 is for the closing zero: 1000 bytes held and 100 more need 1101, so a
        // capacity of 1024 doubles to 2048.
        while (length + count + 1 > capacity)
            capacity *= 2;
        if (capacity != m_vLineBuffer.size())
            m_vLineBuffer.resize(capacity);
        std::memcpy(m_vLineBuffer.data() + length, begin, count);
        length += count;
        // Moves past a zero byte too, although it was not copied; the next call would otherwise
        // stop on it again.
        m_uReadPos += static_cast<std::size_t>(stop - begin) + (lineEnds ? 1 : 0);
        if (lineEnds)
            break;
    }

    m_vLineBuffer[length] = '\0';
    ++m_uLineNum;
    // Set only after the loop, since growing the buffer may move it.
    m_pCursor = m_vLineBuffer.data();
    m_bCommaConsumed = false;
    return m_pCursor;
}

bool OrlTextScanner::IsWhiteSpace(char c) const
{
    return c == '\t' || c == '\n' || c == '\r' || (c == ' ' && m_bSpaceDelimiter);
}

bool OrlTextScanner::EndsWord(char c) const
{
    return IsLineEnd(c) || IsWhiteSpace(c) || (c == ',' && m_bCommaDelimiter);
}

void OrlTextScanner::SkipWhiteSpace(bool skipComma)
{
    if (!m_pCursor)
        return;
    while (IsWhiteSpace(*m_pCursor))
        ++m_pCursor;
    // One comma at most: a second one has to stay, because it bounds an empty field.
    if (skipComma && m_bCommaDelimiter && *m_pCursor == ',')
    {
        ++m_pCursor;
        while (IsWhiteSpace(*m_pCursor))
            ++m_pCursor;
    }
}

void OrlTextScanner::PrintMaxWordWarning() const
{
    if (OrlSysApp::m_pOrlSysApp)
        OrlSysApp::m_pOrlSysApp->PrintToConsole("<warning> Max word size of %d reached\n", MaxWordLength);
}

void OrlTextScanner::ReadQuoteDelimitedString()
{
    m_szWord[0] = '\0';
    if (!m_pCursor)
        return;
    if (*m_pCursor == '"')
        ++m_pCursor;

    int length = 0;
    bool cut = false;
    while (*m_pCursor != '"' && !IsLineEnd(*m_pCursor))
    {
        if (length == MaxWordLength)
        {
            PrintMaxWordWarning();
            cut = true;
            break;
        }
        m_szWord[length++] = *m_pCursor++;
    }
    m_szWord[length] = '\0';
    // The rest of an over-long string is dropped, so that reading goes on after its closing quote.
    if (cut)
    {
        while (*m_pCursor != '"' && !IsLineEnd(*m_pCursor))
            ++m_pCursor;
    }

    if (IsLineEnd(*m_pCursor))
    {
        if (OrlSysApp::m_pOrlSysApp)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning> string \"%s\" on line %d missing closing double quotes\n", m_szWord,
                static_cast<int>(LineNum()));
    }
    else
        ++m_pCursor;
}

// Each call leaves the cursor behind the white space after its word but before a comma, which the
// next call takes as the separator. So 1,,2 gives 1, an empty word and 2. Without classify, the
// type of an unquoted, non-empty word stays as the caller had it.
char* OrlTextScanner::NextWord(OrlDataType& type, bool nextLine, bool classify)
{
    if (!m_pCursor || *m_pCursor == '\0')
    {
        if (!nextLine || !NextLine())
            return nullptr;
        // A word found on a further line is always classified.
        classify = true;
    }

    // An empty first field.
    if (m_pCursor == m_vLineBuffer.data() && *m_pCursor == ',' && m_bCommaDelimiter)
    {
        ++m_pCursor;
        m_bCommaConsumed = true;
        m_szWord[0] = '\0';
        type = ORL_STRING;
        return m_szWord;
    }

    // In the line ,,5 the empty first field has used up the first comma, so the cursor stays at
    // the second and gives another empty word; the third call skips that comma and reads 5.
    SkipWhiteSpace(!m_bCommaConsumed);
    m_bCommaConsumed = false;
    if (*m_pCursor == '\0')
    {
        m_szWord[0] = '\0';
        type = ORL_STRING;
        return m_szWord;
    }

    if (m_bQuotesDelimitStrings && *m_pCursor == '"')
    {
        ReadQuoteDelimitedString();
        type = ORL_STRING;
    }
    else
    {
        int length = 0;
        while (!EndsWord(*m_pCursor))
        {
            if (length == MaxWordLength)
            {
                // The rest of the word is left for the next call.
                PrintMaxWordWarning();
                break;
            }
            m_szWord[length++] = *m_pCursor++;
        }
        m_szWord[length] = '\0';

        if (classify)
        {
            // What fails every test ends as Real: 1.5 and 1e5, but also a lone minus sign.
            if (IsColor(m_szWord, length))
                type = ORL_COLOR;
            else if (length == 0 || IsString(m_szWord, length))
                type = ORL_STRING;
            else if (m_bReadIntsAsFloats)
                type = ORL_REAL;
            else if (IsInt(m_szWord, length))
                type = ORL_INTEGER;
            else
                type = ORL_REAL;
        }
    }

    // Takes the line feed as well, so the cursor reaches the closing zero and the next call sees
    // that the line is finished instead of returning an extra empty word.
    SkipWhiteSpace(false);
    return m_szWord;
}

char* OrlTextScanner::NextWord(bool nextLine)
{
    OrlDataType type = ORL_UNINITIALIZED;
    return NextWord(type, nextLine, false);
}

bool OrlTextScanner::IsColor(const char* word, int length)
{
    if (!word || (length != 7 && length != 9) || word[0] != '#')
        return false;
    return std::all_of(word + 1, word + length, IsHexDigit);
}

bool OrlTextScanner::IsString(const char* word, int length)
{
    return word && length > 0 && ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

// Checks the form alone, an optional minus and at least one digit, so a word that passes may still
// be too large for an int.
bool OrlTextScanner::IsInt(const char* word, int length)
{
    if (!word || length <= 0)
        return false;
    const char* digits = word[0] == '-' ? word + 1 : word;
    const char* end = word + length;
    return digits != end && std::all_of(digits, end, IsDigit);
}
