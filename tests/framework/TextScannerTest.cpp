/*
 * Checks the scanner that reads a text file line by line and cuts each line into typed words. The
 * fixture writes the bytes of a case to a temporary file, sets the delimiter options and opens the
 * file; the tests then pull lines with NextLine and words with NextWord. A line has to be current
 * before words can be taken from it, so the order of these calls is part of what is tested.
 * Further tests cover line ends, length limits, refused files, reopening and random input.
 * Warnings are read back from the shared recording services, which are cleared before each test.
 */
#include "framework/OrlTextScanner.h"

#include "framework/OrlVariant.h"

#include "tests/framework/XmlTestSupport.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One word as the scanner gave it, with its type. The text is copied into a std::string, so
// collected words do not depend on the scanner's buffer.
struct SWord
{
    std::string m_strText;
    OrlDataType m_eType;

    bool operator==(const SWord& other) const
    {
        return m_strText == other.m_strText && m_eType == other.m_eType;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of SWord.
// Failures then show text and type name instead of raw bytes.
void PrintTo(const SWord& word, std::ostream* out)
{
    *out << '"' << word.m_strText << "\" " << OrlDataTypeName(word.m_eType);
}

// Bits that can be combined. NoCommas is the inverted one: with options 0 commas separate words,
// and spaces do not.
enum EOptions
{
    Spaces = 1,
    Quotes = 2,
    IntsAsFloats = 4,
    NoCommas = 8,
};

// The scanner is a member, so tests that load several inputs reuse one scanner and also show that
// nothing is carried over from the previous file.
class TextScannerTest : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }

    // All four switches are set on each call, so an option of an earlier Load cannot linger.
    void SetOptions(int options)
    {
        m_cScanner.SetSpaceDelimiter((options & Spaces) != 0);
        m_cScanner.SetQuotesDelimitStrings((options & Quotes) != 0);
        m_cScanner.SetReadIntsAsFloats((options & IntsAsFloats) != 0);
        m_cScanner.SetCommaDelimiter((options & NoCommas) == 0);
    }

    // Writes the bytes to a file and opens it.
    void Load(const std::string& bytes, int options = 0)
    {
        SetOptions(options);
        // A failed ASSERT leaves only this function, not the test that called it; the test goes on
        // with a scanner that has no input.
        ASSERT_TRUE(m_cScanner.Open(m_cDir.WriteFile("input.txt", bytes).c_str()));
    }

    // Every word of the file, read with NextWord(type, true, true) until it gives null.
    std::vector<SWord> AllWords()
    {
        std::vector<SWord> words;
        // Each call consumes input or ends it: more calls than bytes plus lines means a loop.
        for (int calls = 0; calls < 1000000; ++calls)
        {
            // Reset for each word, so a word the scanner failed to classify shows up as
            // uninitialized instead of keeping the type of the one before.
            OrlDataType type = ORL_UNINITIALIZED;
            const char* word = m_cScanner.NextWord(type, true, true);
            // Only null means the end. An empty word is a valid pointer to "" and is collected
            // like the others.
            if (!word)
                return words;
            words.push_back({word, type});
        }
        ADD_FAILURE() << "the scanner does not reach the end of its input";
        return words;
    }

    // The words of the first line, read with NextWord(false).
    std::vector<std::string> WordsOfFirstLine()
    {
        std::vector<std::string> words;
        // NextWord(false) never fetches a line by itself, so the first one has to be made current
        // here.
        if (!m_cScanner.NextLine())
            return words;
        while (const char* word = m_cScanner.NextWord(false))
        {
            words.push_back(word);
            // Bounds the loop should the scanner never finish a line; the comparison in the test
            // then fails instead of hanging.
            if (words.size() > 1000)
                break;
        }
        return words;
    }

    // Declared before the scanner and therefore destroyed after it, so the folder outlives the
    // object that reads from it.
    dvtest::TempDir m_cDir;
    OrlTextScanner m_cScanner;
};
} // namespace

TEST_F(TextScannerTest, CrLfLineEndLeavesASpace)
{
    Load("v 1 2 3\r\n", Spaces);
    const char* line = m_cScanner.NextLine();
    ASSERT_NE(nullptr, line);
    // The line feed is kept and the carriage return before it turns into a space.
    EXPECT_STREQ("v 1 2 3 \n", line);
    EXPECT_EQ(1u, m_cScanner.LineNum());
    for (const char* expected : {"v", "1", "2", "3"})
    {
        const char* word = m_cScanner.NextWord(false);
        ASSERT_NE(nullptr, word);
        EXPECT_STREQ(expected, word);
    }
    // The trailing space and line feed must not produce an extra empty word.
    EXPECT_EQ(nullptr, m_cScanner.NextWord(false));
    EXPECT_EQ(nullptr, m_cScanner.NextLine());
}

TEST_F(TextScannerTest, NextWordContinuesOnTheNextLineAndClassifiesIt)
{
    Load("x 12\n-3\n", Spaces);
    OrlDataType type = ORL_UNINITIALIZED;
    // The third argument asks for classification, yet this word gets a type although it is false:
    // a word from a line fetched by the call itself is classified in any case. "12" lies on the
    // line already current, so its type stays untouched, while "-3" again comes from a new line
    // and becomes an integer.
    EXPECT_STREQ("x", m_cScanner.NextWord(type, true, false));
    EXPECT_EQ(ORL_STRING, type);

    // Without classification the type is left alone.
    type = ORL_COLOR;
    EXPECT_STREQ("12", m_cScanner.NextWord(type, true, false));
    EXPECT_EQ(ORL_COLOR, type);

    EXPECT_EQ(nullptr, m_cScanner.NextWord(type, false, true));
    EXPECT_STREQ("-3", m_cScanner.NextWord(type, true, false));
    EXPECT_EQ(ORL_INTEGER, type);
    EXPECT_EQ(2u, m_cScanner.LineNum());
    EXPECT_EQ(nullptr, m_cScanner.NextWord(type, true, false));
}

TEST_F(TextScannerTest, NoWordBeforeTheFirstLineWithoutNextLine)
{
    Load("a\n");
    EXPECT_EQ(nullptr, m_cScanner.NextWord(false));
    EXPECT_STREQ("a", m_cScanner.NextWord(true));
}

TEST_F(TextScannerTest, EmptyLineGivesAnEmptyStringWord)
{
    Load("\n\na\n", Spaces);
    // Each blank line yields one empty word, so callers see it instead of having it skipped: two
    // blank lines and "a" make three words.
    EXPECT_EQ((std::vector<SWord>{{"", ORL_STRING}, {"", ORL_STRING}, {"a", ORL_STRING}}), AllWords());
}

TEST_F(TextScannerTest, CommasSeparateFields)
{
    // Each comma closes a field, so n commas give n + 1 fields, empty ones included. Spaces are
    // ordinary characters here, which is why "1, 2" keeps the blank in its second word, but a tab
    // separates even without the space option.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a,,b", {"a", "", "b"}}, {"a,b,c", {"a", "b", "c"}}, {",a", {"", "a"}},
        {",,a", {"", "", "a"}},   {"a,", {"a", ""}},          {",", {"", ""}},
        {"a,,", {"a", "", ""}},   {"a b,c", {"a b", "c"}},    {"a\tb", {"a", "b"}},
        {"1, 2", {"1", " 2"}},
    };
    for (const auto& c : cases)
    {
        Load(std::string(c.first) + "\n");
        EXPECT_EQ(c.second, WordsOfFirstLine()) << c.first;
    }
}

TEST_F(TextScannerTest, SpacesAndCommasTogether)
{
    // With both delimiters on, the blanks around a comma merge with it: "2 ,3" gives two words,
    // not an empty one between them.
    Load("1, 2 ,3\t 4\n", Spaces);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), WordsOfFirstLine());
    Load("a b,c\n", Spaces | NoCommas);
    EXPECT_EQ((std::vector<std::string>{"a", "b,c"}), WordsOfFirstLine());
}

TEST_F(TextScannerTest, QuotedStringIsOneWord)
{
    // The number is an integer here and a real in the second pass; the option changes the type and
    // leaves the text alone.
    Load("name \"two words\" 5\n", Spaces | Quotes);
    EXPECT_EQ((std::vector<SWord>{{"name", ORL_STRING}, {"two words", ORL_STRING}, {"5", ORL_INTEGER}}),
              AllWords());
    Load("name \"two words\" 5\n", Spaces | Quotes | IntsAsFloats);
    EXPECT_EQ((std::vector<SWord>{{"name", ORL_STRING}, {"two words", ORL_STRING}, {"5", ORL_REAL}}),
              AllWords());
    // Quoted text that looks like a number is still a string; without the option quotes are characters.
    Load("\"12\" \"\"\n", Spaces | Quotes);
    EXPECT_EQ((std::vector<SWord>{{"12", ORL_STRING}, {"", ORL_STRING}}), AllWords());
    Load("\"a b\"\n", Spaces);
    // The types follow from the first character: a quote is not a letter, so "\"a" falls through
    // to real, while "b\"" starts with a letter and is a string.
    EXPECT_EQ((std::vector<SWord>{{"\"a", ORL_REAL}, {"b\"", ORL_STRING}}), AllWords());
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(TextScannerTest, WordsAreClassified)
{
    struct SCase
    {
        const char* m_szWord;
        OrlDataType m_eType;
        OrlDataType m_eTypeWithIntsAsFloats;
    };
    // A colour is '#' with exactly six or eight hex digits; seven digits or a 'g' fail. Digits
    // with an optional leading minus form an integer, and a leading letter makes a string. What
    // fits none of these counts as real, even "-" or "_a", so ORL_REAL does not promise that the
    // text is a number.
    const SCase cases[] = {
        {"#ff00aa", ORL_COLOR, ORL_COLOR}, {"#FF00AA80", ORL_COLOR, ORL_COLOR},
        {"#ff00a", ORL_REAL, ORL_REAL},    {"#ff00aa0", ORL_REAL, ORL_REAL},
        {"#ff00ag", ORL_REAL, ORL_REAL},   {"-12", ORL_INTEGER, ORL_REAL},
        {"12", ORL_INTEGER, ORL_REAL},     {"0", ORL_INTEGER, ORL_REAL},
        {"-", ORL_REAL, ORL_REAL},         {"1-2", ORL_REAL, ORL_REAL},
        {"1.5", ORL_REAL, ORL_REAL},       {"1e5", ORL_REAL, ORL_REAL},
        {"x1", ORL_STRING, ORL_STRING},    {"Leaf", ORL_STRING, ORL_STRING},
        {"_a", ORL_REAL, ORL_REAL},
    };
    for (const SCase& c : cases)
    {
        for (bool intsAsFloats : {false, true})
        {
            Load(std::string(c.m_szWord) + "\n", Spaces | (intsAsFloats ? IntsAsFloats : 0));
            const OrlDataType expected = intsAsFloats ? c.m_eTypeWithIntsAsFloats : c.m_eType;
            EXPECT_EQ((std::vector<SWord>{{c.m_szWord, expected}}), AllWords()) << intsAsFloats;
        }
    }
}

TEST_F(TextScannerTest, LinesOfAnyLengthAcrossReadBlocks)
{
    // Lines shorter and longer than the line buffer's first size and the read block, the last one
    // without its line feed.
    std::vector<std::string> lines;
    std::string content;
    // The lengths do not count the line feed, so values just below, at and above 1024 and 4096
    // move the line end across both boundaries. The short line after 12000 and the one after 70000
    // would show remains of a longer line in the buffer.
    for (int length : {0, 1, 1023, 1024, 1025, 4095, 4096, 4097, 5000, 12000, 3, 70000, 17})
    {
        std::string line;
        for (int i = 0; i < length; ++i)
            line += static_cast<char>('!' + (i * 7 + length) % 90);
        lines.push_back(line + "\n");
        content += line + "\n";
    }
    lines.push_back("last");
    content += "last";
    Load(content);

    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const char* line = m_cScanner.NextLine();
        ASSERT_NE(nullptr, line) << i;
        // The fill characters run from '!' (33) to 'z' (122), so no line contains a line end,
        // carriage return or zero byte of its own. The comparison thus covers the whole line.
        EXPECT_EQ(lines[i], line) << i;
        EXPECT_EQ(i + 1, m_cScanner.LineNum());
    }
    EXPECT_EQ(nullptr, m_cScanner.NextLine());
}

TEST_F(TextScannerTest, CarriageReturnsBecomeSpaces)
{
    Load("a\rb\r\n\rc", Spaces);
    // A carriage return does not end a line, even standing alone: the three in the input become
    // spaces and only the line feed splits.
    EXPECT_STREQ("a b \n", m_cScanner.NextLine());
    EXPECT_STREQ(" c", m_cScanner.NextLine());
    EXPECT_EQ(nullptr, m_cScanner.NextLine());
}

TEST_F(TextScannerTest, LongWordIsCutWithAWarning)
{
    // A word of exactly the maximum length passes whole and without a warning; the single message
    // expected below belongs to the longer word.
    const std::string exact(OrlTextScanner::MaxWordLength, 'e');
    Load(exact + " " + std::string(1500, 'w') + "\n", Spaces);
    const std::vector<SWord> words = AllWords();
    ASSERT_EQ(3u, words.size());
    EXPECT_EQ(exact, words[0].m_strText);
    EXPECT_EQ(std::string(1024, 'w'), words[1].m_strText);
    // Nothing is lost when a plain word is cut: 1500 - 1024 = 476 characters follow as a word of
    // their own.
    EXPECT_EQ(std::string(476, 'w'), words[2].m_strText);
    EXPECT_EQ(std::vector<std::string>{"<warning> Max word size of 1024 reached\n"},
              dvtest::SysApp().Messages());
}

TEST_F(TextScannerTest, LongQuotedStringIsCutAndReadingGoesOnAfterIt)
{
    // In contrast to a plain word, the rest of an overlong quoted string is dropped up to its
    // closing quote. If it were read on as words, the tail and the " q" would appear before
    // "next".
    Load("\"" + std::string(1500, 'q') + " q\" next\n", Spaces | Quotes);
    const std::vector<SWord> words = AllWords();
    ASSERT_EQ(2u, words.size());
    EXPECT_EQ((SWord{std::string(1024, 'q'), ORL_STRING}), words[0]);
    EXPECT_EQ((SWord{"next", ORL_STRING}), words[1]);
    EXPECT_EQ(std::vector<std::string>{"<warning> Max word size of 1024 reached\n"},
              dvtest::SysApp().Messages());
}

TEST_F(TextScannerTest, MissingClosingQuoteIsReported)
{
    // An unclosed string ends with its line, so the following line is read normally. Its text
    // keeps the space made from the carriage return but not the line feed, and the warning quotes
    // it in that form.
    Load("first\nsay \"hello world\r\nnext\n", Spaces | Quotes);
    EXPECT_EQ(
        (std::vector<SWord>{
            {"first", ORL_STRING}, {"say", ORL_STRING}, {"hello world ", ORL_STRING}, {"next", ORL_STRING}}),
        AllWords());
    EXPECT_EQ(
        std::vector<std::string>{
            "<warning> string \"hello world \" on line 2 missing closing double quotes\n"},
        dvtest::SysApp().Messages());
}

TEST_F(TextScannerTest, EmptyFileHasNoLines)
{
    Load("");
    EXPECT_EQ(nullptr, m_cScanner.NextLine());
    EXPECT_EQ(nullptr, m_cScanner.NextWord(true));
    // The number counts lines delivered, so it stays 0 when there are none.
    EXPECT_EQ(0u, m_cScanner.LineNum());
    EXPECT_TRUE(m_cScanner.Close());
    // Close reports whether a file was open: true the first time, false once it is closed.
    EXPECT_FALSE(m_cScanner.Close());
}

TEST_F(TextScannerTest, MissingFileAndBadPathsFailToOpen)
{
    EXPECT_FALSE(m_cScanner.Close());
    EXPECT_FALSE(m_cScanner.Open(m_cDir.File("missing.obj").c_str()));
    // The combined condition accepts either outcome for a folder: a refused open, or an open that
    // delivers no line.
    EXPECT_FALSE(m_cScanner.Open(m_cDir.Path().c_str()) && m_cScanner.NextLine());
    EXPECT_FALSE(m_cScanner.Open(nullptr));
    EXPECT_FALSE(m_cScanner.Open(""));
    EXPECT_EQ(nullptr, m_cScanner.NextLine());
    EXPECT_EQ(nullptr, m_cScanner.NextWord(true));
}

TEST_F(TextScannerTest, OnlyRegularFilesAreOpenedAndTheRefusalSaysWhy)
{
    const dvtest::ScopedPipe pipe(m_cDir.Path());
    // Sparse: one byte past the limit costs no disk space.
    const std::string huge = m_cDir.WriteFile("huge.obj", "v 1 2 3\n");
    // The limit itself is still allowed, so the file has to be one byte larger: 4294967296 + 1 =
    // 4294967297, the size named in the expected message.
    std::filesystem::resize_file(huge, OrlTextScanner::MaxFileBytes + 1);
    const std::pair<std::string, std::string> cases[] = {
        {huge, "it holds 4294967297 bytes, more than the 4294967296 a text file may have"},
        {pipe.Path(), "it is a pipe, socket or device, not a regular file"},
        {"/dev/null", "it is a pipe, socket or device, not a regular file"},
        {m_cDir.Path(), "Is a directory"},
        {m_cDir.File("missing.obj"), "No such file or directory"},
    };
    // Each refusal has to name the path and its own reason, and must leave no input behind. The
    // reasons for the folder and the missing file are the system's error texts.
    for (const auto& [path, reason] : cases)
    {
        EXPECT_FALSE(m_cScanner.Open(path.c_str())) << path;
        EXPECT_EQ("Cannot read \"" + path + "\": " + reason, m_cScanner.GetLastError());
        EXPECT_EQ(nullptr, m_cScanner.NextLine()) << path;
    }
    // A plain blocking open of a pipe for reading waits for a writer, so the refusal has to come
    // without such a wait.
    EXPECT_FALSE(pipe.ReaderWaited());
    Load("a\n");
    // A successful open clears the message of the failure before it.
    EXPECT_EQ("", m_cScanner.GetLastError());
}

TEST_F(TextScannerTest, FailedOpenClosesThePreviousFile)
{
    Load("a\nb\n");
    EXPECT_STREQ("a\n", m_cScanner.NextLine());
    // Trying to open a well-formed path gives up the current file even if the new one does not
    // exist. The line "b" is no longer reachable and Close finds nothing to close.
    EXPECT_FALSE(m_cScanner.Open(m_cDir.File("missing.obj").c_str()));
    EXPECT_EQ(nullptr, m_cScanner.NextLine());
    EXPECT_EQ(nullptr, m_cScanner.NextWord(false));
    EXPECT_FALSE(m_cScanner.Close());
}

TEST_F(TextScannerTest, RejectedPathKeepsTheOpenFile)
{
    Load("a\nb\n");
    EXPECT_STREQ("a\n", m_cScanner.NextLine());
    EXPECT_FALSE(m_cScanner.Open(""));
    EXPECT_STREQ("b\n", m_cScanner.NextLine());
    EXPECT_EQ(2u, m_cScanner.LineNum());
}

TEST_F(TextScannerTest, ReopeningStartsOver)
{
    const std::string path = m_cDir.WriteFile("twice.txt", "one\ntwo\n");
    ASSERT_TRUE(m_cScanner.Open(path.c_str()));
    EXPECT_STREQ("one\n", m_cScanner.NextLine());
    EXPECT_STREQ("two\n", m_cScanner.NextLine());
    // No Close is needed between the two opens; the second starts at the top of the file again.
    ASSERT_TRUE(m_cScanner.Open(path.c_str()));
    EXPECT_EQ(0u, m_cScanner.LineNum());
    // The last line of the first pass must not remain current, or its words could still be read
    // here.
    EXPECT_EQ(nullptr, m_cScanner.NextWord(false));
    EXPECT_STREQ("one\n", m_cScanner.NextLine());
    EXPECT_EQ(1u, m_cScanner.LineNum());
}

TEST_F(TextScannerTest, ZeroBytesEndLines)
{
    // The explicit length keeps the embedded zeros, and its 11th byte is the literal's own
    // terminator, so the input also ends in a zero. That last zero ends "ef" and starts no further
    // line. The two zeros after the line feed each end an empty line.
    Load(std::string("ab\0cd\n\0\0ef", 11));
    std::vector<std::string> lines;
    while (const char* line = m_cScanner.NextLine())
    {
        lines.push_back(line);
        ASSERT_LT(lines.size(), 10u) << "the scanner does not reach the end of its input";
    }
    // A zero byte disappears from the line it ends, whereas a line feed stays in it.
    EXPECT_EQ((std::vector<std::string>{"ab", "cd\n", "", "", "ef"}), lines);
}

TEST_F(TextScannerTest, MalformedInputEndsCleanly)
{
    // Random bytes rich in the characters the scanner reacts to, under every combination of options.
    std::mt19937 random(1234);
    const char special[] = {'\0', '\n', '\r', '\t', ' ', ',', '"', '#', '-', '.', '1', 'a', 'F'};
    std::string bytes;
    for (int i = 0; i < 30000; ++i)
    {
        // One draw serves twice: its remainder by 3 chooses the kind of byte and its upper bits
        // the value. About a third are arbitrary bytes, the others come from the 13 special
        // characters. The fixed seed gives the same input on each run.
        const unsigned int pick = random();
        bytes += pick % 3 == 0 ? static_cast<char>(pick >> 8) : special[(pick >> 8) % sizeof(special)];
    }
    // A long stretch without any delimiter or line end.
    bytes.insert(12345, std::string(5000, 'z'));

    // The four option bits give the combinations 0 to 15.
    for (int options = 0; options < 16; ++options)
    {
        Load(bytes, options);
        for (const SWord& word : AllWords())
            ASSERT_LE(word.m_strText.size(), static_cast<std::size_t>(OrlTextScanner::MaxWordLength));
        // Once the words have run out, the lines must have run out as well.
        EXPECT_EQ(nullptr, m_cScanner.NextLine());
    }
}
