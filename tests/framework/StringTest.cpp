/*
 * Checks the free text helpers: printf-style formatting, digit grouping, case-blind comparison,
 * splitting at separators and number parsing. Most tests walk a table of inputs with the exact
 * results expected and stream the input into the failure message, so a failing row can be told
 * from its neighbours. The tests share no state, and the one that changes the process locale does
 * so through a scoped object.
 */
#include "framework/OrlString.h"

#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// A null format that the compiler cannot see at the call.
const char* NoFormat()
{
    // The volatile pointer has to be read at run time, so the compiler can neither fold it to a
    // literal null nor warn about a null format at the call.
    static const char* volatile format = nullptr;
    return format;
}

} // namespace

TEST(StringTest, FormatStringFormatsLikePrintf)
{
    EXPECT_EQ("Generator 7: 2.50 [Leaf]", OrlFormatString("Generator %d: %.2f [%s]", 7, 2.5, "Leaf"));
    // A valid format may produce no characters at all; the result is then an empty string, the
    // same as for a null format.
    EXPECT_EQ("", OrlFormatString("%s", ""));
}

TEST(StringTest, FormatStringHasNoLengthLimit)
{
    // The result is 1 + 100000 + 1 + 100000 + 4 = 200006 characters long, so a formatter with a
    // fixed buffer would cut it.
    const std::string part(100000, 'x');
    const std::string text = OrlFormatString("<%s|%s|%d>", part.c_str(), part.c_str(), 42);
    EXPECT_EQ("<" + part + "|" + part + "|42>", text);
}

TEST(StringTest, FormatStringOfNullFormatIsEmpty)
{
    EXPECT_EQ("", OrlFormatString(NoFormat()));
}

TEST(StringTest, FormatIntGroupsDigitsInThrees)
{
    // The rows sit on both sides of each new comma (999 and 1000, 999999 and 1000000) and at both
    // ends of int. INT_MIN matters because its magnitude, 2147483648, does not fit in an int:
    // negating it before grouping would overflow.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1001, "1,001"},
        {65536, "65,536"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {100000000, "100,000,000"},
        {999999999, "999,999,999"},
        {1000000000, "1,000,000,000"},
        {INT_MAX, "2,147,483,647"},
        {-1, "-1"},
        {-999, "-999"},
        {-1234, "-1,234"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, OrlFormatInt(c.first)) << c.first;
}

TEST(StringTest, StrcmpiComparesWholeTextsIgnoringAsciiCase)
{
    // The texts are std::string, not const char*, so that a row can carry a zero byte with its
    // length.
    struct SCase
    {
        std::string m_strA;
        std::string m_strB;
        bool m_bEqual;
    };
    // '@' is 0x40 and '`' is 0x60. They differ only in bit 0x20, just like 'A' and 'a', so folding
    // case by masking that bit without a letter check would wrongly make them equal.
    const SCase cases[] = {
        {"Leaf", "LEAF", true},
        {"Leaf", "Leaf ", false},
        {"", "", true},
        {"", "a", false},
        {"Branch_01", "bRANCH_01", true},
        {"a", "b", false},
        // '@' and '`' sit next to the letters; they are not case pairs.
        {"@", "`", false},
        {"[", "{", false},
        // Bytes beyond ASCII are compared as they are.
        {"\xC3\xA9", "\xC3\x89", false},
        // The whole text counts, past an embedded zero too.
        {std::string("a\0b", 3), std::string("a\0c", 3), false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.m_bEqual, OrlStrcmpi(c.m_strA, c.m_strB)) << c.m_strA << " / " << c.m_strB;
        // Equality has to hold with the arguments swapped too, which matters most for rows of
        // different length.
        EXPECT_EQ(c.m_bEqual, OrlStrcmpi(c.m_strB, c.m_strA)) << c.m_strB << " / " << c.m_strA;
    }
}

TEST(StringTest, ExtensionSplitsAtTheLastSeparator)
{
    struct SCase
    {
        const char* m_szText;
        char m_cSeparator;
        const char* m_szExtension;
        const char* m_szNoExtension;
    };
    // Without a separator the whole text is the part before it and the extension is empty. The
    // separator itself lands in neither half: "a.b.c" gives "a.b" and "c".
    const SCase cases[] = {
        {"tree.dvm", '.', "dvm", "tree"},
        {"a.b.c", '.', "c", "a.b"},
        {"noext", '.', "", "noext"},
        {"", '.', "", ""},
        {".hidden", '.', "hidden", ""},
        {"trailing.", '.', "", "trailing"},
        {"Generation:Shared:Pass", ':', "Pass", "Generation:Shared"},
        {"dir.v2/file", '/', "file", "dir.v2"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.m_szExtension, OrlExtension(c.m_szText, c.m_cSeparator)) << c.m_szText;
        EXPECT_EQ(c.m_szNoExtension, OrlNoExtension(c.m_szText, c.m_cSeparator)) << c.m_szText;
    }
}

TEST(StringTest, PathSplitsAtTheLastOfEitherSeparator)
{
    struct SCase
    {
        const char* m_szPath;
        const char* m_szSeparators;
        const char* m_szFolder;
        const char* m_szName;
    };
    // Unlike the extension split, the folder keeps its closing separator: "a/b\c.dvm" gives "a/b\"
    // and "c.dvm".
    const SCase cases[] = {
        {"a/b\\c.dvm", "/\\", "a/b\\", "c.dvm"},
        {"a\\b/c.dvm", "/\\", "a\\b/", "c.dvm"},
        {"c.dvm", "/\\", "", "c.dvm"},
        {"", "/\\", "", ""},
        {"/trees/oak/", "/\\", "/trees/oak/", ""},
        {"/", "/\\", "/", ""},
        // Only the given separators count.
        {"a/b\\c.dvm", "/", "a/", "b\\c.dvm"},
        {"a/b", "", "", "a/b"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.m_szFolder, OrlPath(c.m_szPath, c.m_szSeparators)) << c.m_szPath;
        EXPECT_EQ(c.m_szName, OrlNoPath(c.m_szPath, c.m_szSeparators)) << c.m_szPath;
        // As the separator stays with the folder, joining folder and name gives back the exact
        // path, whatever the separators.
        EXPECT_EQ(c.m_szPath,
                  OrlPath(c.m_szPath, c.m_szSeparators) + OrlNoPath(c.m_szPath, c.m_szSeparators));
    }
}

TEST(StringTest, AtofParsesTheLeadingNumber)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 16777217 is 2^24 + 1, which a float cannot hold; the tie rounds to the even neighbour
    // 16777216. An incomplete exponent is dropped and the number before it kept, so "1e+" gives 1.
    const std::pair<const char*, float> cases[] = {
        {"  -2.5e2", -250.0f},
        {"3", 3.0f},
        {"", 0.0f},
        {"abc", 0.0f},
        {"1.5x", 1.5f},
        {"-", 0.0f},
        {"1e", 1.0f},
        {"1e+", 1.0f},
        {".5", 0.5f},
        {"-.5", -0.5f},
        {"+2", 2.0f},
        {"\t\r\n 7", 7.0f},
        {"1.5E-3", 0.0015f},
        {"2.", 2.0f},
        {"1,5", 1.0f},
        // Correctly rounded, not summed digit by digit.
        {"0.1", 0.1f},
        {"123.456", 123.456f},
        {"16777217", 16777216.0f},
        // Other control characters end the parse at once.
        {"\v5", 0.0f},
        {"\x01 5", 0.0f},
        // Only decimal numbers: no special values, no hexadecimal, no second sign.
        {"inf", 0.0f},
        {"nan", 0.0f},
        {"-infinity", 0.0f},
        {"0x10", 0.0f},
        {"--5", 0.0f},
        {"+-5", 0.0f},
        {"0e400", 0.0f},
        // Beyond the float range: infinity or zero, with the sign.
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e99999999999999999999", inf},
        {"1e-50", 0.0f},
        {"0.0000000000000000000000000000000000000000000000000001", 0.0f},
        {"123456789012345678901234567890123456789012345678901234567890", inf},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, OrlAtof<float>(c.first)) << '"' << c.first << '"';
    // A null pointer reads as zero, like a text without a number.
    EXPECT_EQ(0.0f, OrlAtof<float>(nullptr));
}

TEST(StringTest, AtofOfDoubleKeepsDoublePrecision)
{
    EXPECT_EQ(0.1, OrlAtof<double>("0.1"));
    // Both this value and 0.1 would come out differently if the parse went through float: 1e300
    // would become infinity.
    EXPECT_EQ(-1.0e300, OrlAtof<double>("-1e300"));
    EXPECT_EQ(std::numeric_limits<double>::infinity(), OrlAtof<double>("1e400"));
}

TEST(StringTest, AtofIgnoresTheNumericLocale)
{
    const dvtest::ScopedCommaLocale locale;
    // Without such a locale the checks below would pass without proving anything, so the test is
    // reported as skipped instead.
    if (!locale.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(1.5f, OrlAtof<float>("1.5"));
    EXPECT_EQ(-250.0f, OrlAtof<float>("-2.5e2"));
    // The comma ends the number even where the locale uses it as the decimal point; a locale-aware
    // parse would give 1.5.
    EXPECT_EQ(1.0f, OrlAtof<float>("1,5"));
    EXPECT_EQ(0.25, OrlAtof<double>("0.25"));
}
