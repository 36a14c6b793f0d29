#pragma once
// Splits a text file into lines and words, for the readers of text mesh and model files.
//
// NextLine reads one line at a time (any length; a CR LF line end leaves a space before the line
// feed). NextWord returns the words of the current line, optionally continuing on the next line and
// classifying each word as Color ("#" and 6 or 8 hex digits), String (begins with a letter, or is
// empty), Integer or Real. Words end at tabs and line breaks, and at spaces and commas as the options
// say; with commas as delimiters, an empty field yields an empty word. With quoted strings on, text
// between double quotation marks is one word. Words longer than MaxWordLength characters are cut with
// a console warning. Returned words and lines stay valid until the next call.
//
// Anything in the file is accepted: malformed text gives words as described and never reads beyond
// the data. A scanner belongs to one thread.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

enum OrlDataType : int;

class OrlTextScanner
{
public:
    static constexpr int MaxWordLength = 1024;

    OrlTextScanner();
    virtual ~OrlTextScanner();
    OrlTextScanner(const OrlTextScanner&) = delete;
    OrlTextScanner& operator=(const OrlTextScanner&) = delete;

    // The largest file Open accepts (4 GiB, far above any text mesh); a larger one is refused before
    // any byte is read.
    static constexpr long long MaxFileBytes = 4LL << 30;

    // Opens a UTF-8 path for reading, closing any open file first. False for a null or empty path
    // (nothing changes then) or when the path names no regular file, one larger than MaxFileBytes, or
    // it cannot be opened (no file is open then; GetLastError says why). A pipe or a device is refused
    // at once, never waited on.
    bool Open(const char* path);
    // "Cannot read "<path>": <reason>" after a failed Open; empty after a successful one.
    const std::string& GetLastError() const { return m_strLastError; }
    // True when a file was open and closing it succeeded.
    bool Close();

    // The next line, zero-terminated, with its line feed when it had one; null at the end of the
    // file or when no file is open. A zero byte in the file ends a line and is dropped.
    char* NextLine();

    // The next word of the current line, or null when the line has no more words (with nextLine, the
    // first word of the next line is returned instead, and classified). type is set to Integer, Real,
    // String or Color when classify is set, and to String for empty and quoted words.
    char* NextWord(OrlDataType& type, bool nextLine, bool classify);
    char* NextWord(bool nextLine);

    // Moves over tabs and line breaks (and spaces when they delimit); then, with skipComma and commas
    // as delimiters, over one comma and the white space after it.
    void SkipWhiteSpace(bool skipComma);
    // Reads the quoted string at the cursor into the word buffer.
    void ReadQuoteDelimitedString();

    static bool IsColor(const char* word, int length);
    static bool IsString(const char* word, int length);
    static bool IsInt(const char* word, int length);

    // The number of the current line; the first line is 1.
    unsigned LineNum() const { return m_uLineNum; }

    void SetReadIntsAsFloats(bool enable) { m_bReadIntsAsFloats = enable; }
    void SetCommaDelimiter(bool enable) { m_bCommaDelimiter = enable; }
    void SetSpaceDelimiter(bool enable) { m_bSpaceDelimiter = enable; }
    void SetQuotesDelimitStrings(bool enable) { m_bQuotesDelimitStrings = enable; }

private:
    static constexpr std::size_t ReadBufferSize = 4096;

    bool IsWhiteSpace(char c) const;
    bool EndsWord(char c) const;
    bool RefillReadBuffer();
    void PrintMaxWordWarning() const;

    std::FILE* m_pFile = nullptr;

    char m_aReadBuffer[ReadBufferSize];
    std::size_t m_uReadCount = 0;
    std::size_t m_uReadPos = 0;

    std::vector<char> m_vLineBuffer;
    char* m_pCursor = nullptr;
    unsigned m_uLineNum = 0;
    // Set when a leading comma has been consumed as an empty first field, so that the next word does
    // not take the following comma as its own separator.
    bool m_bCommaConsumed = false;

    char m_szWord[MaxWordLength + 1];

    bool m_bReadIntsAsFloats = false;
    bool m_bCommaDelimiter = true;
    bool m_bSpaceDelimiter = false;
    bool m_bQuotesDelimitStrings = false;
    std::string m_strLastError;
};
