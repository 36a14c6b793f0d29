// The name filter: the expressions patterns compile to, what they accept, and patterns of any shape.
#include "framework/CStringValidator.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace
{
// Sample texts on which two filters are compared. They mix case, inner spaces, a slash that
// wildcards may not cross, literal operator characters and an empty text, so that expressions with
// different meanings are likely to disagree on at least one of them.
const QStringList c_vTexts = {
    QString(),
    QStringLiteral("oak"),
    QStringLiteral("OAK"),
    QStringLiteral("Oak"),
    QStringLiteral("oak tree"),
    QStringLiteral("my oak tree"),
    QStringLiteral("pine"),
    QStringLiteral("fir"),
    QStringLiteral("fir oak"),
    QStringLiteral("pine fir"),
    QStringLiteral("notes.txt"),
    QStringLiteral("a/b.txt"),
    QStringLiteral("axxb"),
    QStringLiteral("ax/b"),
    QStringLiteral("a*b|c"),
    QStringLiteral("ab"),
    QStringLiteral("c"),
    QStringLiteral("b"),
    QStringLiteral("x"),
    QStringLiteral("a"),
};

TEST(StringValidator, PatternsGiveTheirExpressionsAndCheckAsTheyDo)
{
    struct SCase
    {
        const char* m_szPattern;
        const char* m_szExpression;
    };
    // Operands of '&' and '|' come out in reverse order: "oak&pine" gives the lookahead for pine
    // first. That does not change what matches, but the strings are compared exactly. '=' anchors
    // the term with ^ and $, a second '=' turns its inline case rule to (?-i:, and '*' becomes
    // [^/]*, which stops at a slash. Negation ends in '.', so it needs at least one character and
    // refuses an empty text.
    const SCase asCases[] = {
        {"oak", "(?i:oak)"},
        {"=oak", "^(?i:oak)$"},
        {"==Oak", "^(?-i:Oak)$"},
        {"*.txt", "(?i:[^/]*\\.txt)"},
        {"!oak", "^(?!.*(?i:oak))."},
        {"oak&pine", "(?=.*(?i:pine))(?=.*(?i:oak))"},
        {"oak|pine", "((?i:pine)|(?i:oak))"},
        {"!(oak|pine)&fir", "(?=.*(?i:fir))(?=.*^(?!.*((?i:pine)|(?i:oak))).)"},
        // A group of one operand adds nothing beyond it, alone or joined to others.
        {"(oak)", "(?i:oak)"},
        {"(oak)&pine", "(?=.*(?i:pine))(?=.*(?i:oak))"},
        {"pine|(oak)", "((?i:oak)|(?i:pine))"},
        {"!(oak)", "^(?!.*(?i:oak))."},
        {"()", "[^/]*"},
        {"oak tree", "(?i:oak tree)"},
        {"= oak", "^(?i:oak)$"},
        {"\" oak \"", "(?i:oak)"},
        {"\"a*b|c\"", "(?i:a\\*b\\|c)"},
        {"a$+.[\\^{}]-", "(?i:a\\$\\+\\.\\[\\\\\\^\\{}]-)"},
        {"", ""},
        {"   ", ""},
        {"!", ""},
        {"=", ""},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szPattern);
        // The second argument is the case flag and the third switches the wildcards on.
        const CStringValidator cValidator(QString::fromUtf8(sCase.m_szPattern), false, true);
        const QString strExpression = QString::fromUtf8(sCase.m_szExpression);
        EXPECT_EQ(cValidator.GetExpression().toStdString(), strExpression.toStdString());
        // Check is the unanchored search of that expression, case-insensitive with the flag off.
        const QRegularExpression cReference(strExpression, QRegularExpression::CaseInsensitiveOption);
        // An invalid expression matches nothing, so without this stop the loop below would compare
        // against a meaningless reference.
        ASSERT_TRUE(cReference.isValid());
        for (const QString& strText : c_vTexts)
            EXPECT_EQ(cValidator.Check(strText), cReference.match(strText).hasMatch())
                << strText.toStdString();
    }
}

TEST(StringValidator, AcceptsTheTextsItsTermsDescribe)
{
    struct SCase
    {
        const char* m_szPattern;
        const char* m_szText;
        bool m_bAccepts;
    };
    // The rows state results directly, so they would also catch an expression that compiles as
    // expected but means the wrong thing. Patterns with no operand, such as "&" or "!", accept
    // everything, while "!oak" refuses the empty text. Quotes make operators literal, curly quotes
    // included, and an unclosed quote runs to the end. A whole term starting with '=' inside
    // quotes still anchors: "\"=oak\"" accepts "OAK" but not "oak tree".
    const SCase asCases[] = {
        {"Oak", "my oak tree", true},
        {"OAK", "my oak tree", true},
        {"=oak", "OAK", true},
        {"=oak", "oak tree", false},
        {"==oak", "oak", true},
        {"==oak", "Oak", false},
        {"a*b", "axxb", true},
        {"a*b", "ax/b", false},
        {"a?b", "axb", true},
        {"a?b", "a/b", false},
        {"", "", true},
        {"", "anything", true},
        {"   ", "", true},
        {"!", "", true},
        {"&", "x", true},
        {"|", "x", true},
        {"=", "", true},
        {"!oak", "", false},
        {"!oak", "my OAK", false},
        {"!oak", "pine", true},
        {"!(oak|pine)", "pine fir", false},
        {"!(oak|pine)", "fir", true},
        {"!(oak|pine)&fir", "fir", true},
        {"!(oak|pine)&fir", "fir oak", false},
        {"\"a*b|c\"", "xa*b|cx", true},
        {"\"a*b|c\"", "axb", false},
        {"\"a*b|c\"", "c", false},
        {"\xE2\x80\x9C"
         "a*b|c"
         "\xE2\x80\x9D",
         "a*b|c", true},
        {"\xE2\x80\x9C"
         "a*b|c"
         "\xE2\x80\x9D",
         "c", false},
        {"\"a|b", "a|b", true},
        {"\"a|b", "b", false},
        {"\"=oak\"", "oak tree", false},
        {"\"=oak\"", "OAK", true},
        {"oak!pine", "oak pine", true},
        {"()", "", true},
        {"()", "a/b", true},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(std::string(sCase.m_szPattern) + " / " + sCase.m_szText);
        EXPECT_EQ(CStringValidator(QString::fromUtf8(sCase.m_szPattern), false, true)
                      .Check(QString::fromUtf8(sCase.m_szText)),
                  sCase.m_bAccepts);
    }
}

TEST(StringValidator, LooseOperatorsAndGroupsBehaveAsTheirWrittenOutForms)
{
    // Each pair holds a loosely written pattern and its explicit form. Neither operator binds
    // tighter than the other: grouping runs to the right, so "a|b&c" means "a|(b&c)" and "a&b|c"
    // means "a&(b|c)". Missing or surplus brackets and dangling operators are tolerated, and a
    // double negation cancels out.
    const char* const aaszPairs[][2] = {
        {"a&b|c", "a&(b|c)"}, {"a|b&c", "a|(b&c)"}, {"(a|b", "(a|b)"}, {"a)", "a"},
        {"a&", "a"},          {"&a", "a"},          {"!!oak", "oak"},  {"(oak)", "oak"},
    };
    for (const auto& aszPair : aaszPairs)
    {
        SCOPED_TRACE(std::string(aszPair[0]) + " ~ " + aszPair[1]);
        const CStringValidator cLoose(QString::fromUtf8(aszPair[0]), false, true);
        const CStringValidator cWritten(QString::fromUtf8(aszPair[1]), false, true);
        // Equal expressions are a stricter demand than equal answers, since the sample texts
        // cannot tell all filters apart.
        EXPECT_EQ(cLoose.GetExpression(), cWritten.GetExpression());
        for (const QString& strText : c_vTexts)
            EXPECT_EQ(cLoose.Check(strText), cWritten.Check(strText)) << strText.toStdString();
    }
    // "a&b|c" needs a and one of b or c.
    const CStringValidator cAndOr(QStringLiteral("a&b|c"), false, true);
    EXPECT_TRUE(cAndOr.Check(QStringLiteral("ac")));
    // With '&' binding tighter, as in C, the pattern would read (a&b)|c and this text would pass.
    EXPECT_FALSE(cAndOr.Check(QStringLiteral("c")));
}

TEST(StringValidator, FlagsSetTheCaseRuleAndTheWildcards)
{
    // The case flag sets the expression-wide rule; each term keeps its own inline one.
    EXPECT_TRUE(CStringValidator(QStringLiteral("oak"), true, true).Check(QStringLiteral("OAK")));
    // Even with the case flag on, the term's own (?i: wins, so "OAK" still matches; only "=="
    // makes a term case-sensitive.
    EXPECT_TRUE(CStringValidator(QStringLiteral("=oak"), true, true).Check(QStringLiteral("OAK")));
    // The pattern is anchored, so '*' has to take up " trunk" and the capital O is the only reason
    // for the refusal. The next check, with a small o, shows that.
    EXPECT_FALSE(CStringValidator(QStringLiteral("==oak*"), true, true).Check(QStringLiteral("Oak trunk")));
    EXPECT_TRUE(CStringValidator(QStringLiteral("==oak*"), true, true).Check(QStringLiteral("oak trunk")));
    // Without wildcards '*' and '?' are literal and an empty group adds nothing.
    const CStringValidator cLiteral(QStringLiteral("a*b?"), false, false);
    EXPECT_EQ(cLiteral.GetExpression(), QStringLiteral("(?i:a\\*b\\?)"));
    EXPECT_TRUE(cLiteral.Check(QStringLiteral("xa*b?")));
    EXPECT_FALSE(cLiteral.Check(QStringLiteral("axb!")));
    // With wildcards on the same pattern gives "[^/]*", so an empty group depends on this flag.
    EXPECT_EQ(CStringValidator(QStringLiteral("()"), false, false).GetExpression(), QString());
}

TEST(StringValidator, EveryPatternCompiles)
{
    // Unbalanced brackets and quotes, operators without operands, characters with a meaning in
    // regular expressions, and text that is not well-formed: a lone high surrogate, a lone low
    // surrogate and a zero character. These show that user text is escaped or dropped, never
    // passed on as expression syntax that fails to compile.
    const QStringList vPatterns = {
        QStringLiteral("((((a"),
        QStringLiteral("))))"),
        QStringLiteral("\"unclosed (a|b"),
        QStringLiteral("&|!&|!"),
        QStringLiteral("!(&)"),
        QStringLiteral("a&(&b)"),
        QStringLiteral("(()|)&!()"),
        QStringLiteral("==="),
        QStringLiteral("[a-"),
        QStringLiteral("\\"),
        QStringLiteral("{2}"),
        QStringLiteral("(?<x>a)"),
        QStringLiteral("#a"),
        QString(QChar(0xD800)) + QStringLiteral("a"),
        QStringLiteral("b") + QChar(0xDC00),
        QString(QChar(0)) + QStringLiteral("x"),
    };
    for (const QString& strPattern : vPatterns)
    {
        SCOPED_TRACE(strPattern.toStdString());
        // Both settings are tried because '*', '?' and empty groups are translated differently in
        // each.
        for (bool bWildcards : {true, false})
        {
            const CStringValidator cValidator(strPattern, false, bWildcards);
            EXPECT_TRUE(QRegularExpression(cValidator.GetExpression()).isValid());
            // The answer is not checked here; the call only has to return for a text as odd as the
            // pattern itself.
            cValidator.Check(strPattern);
        }
    }
}
} // namespace
