// The rule script colours on a document of their own: the single-line rules and their order, and the
// block rules with the state each line ends in.
#include "ui/script/CLuaHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const QColor c_cString(42, 161, 152);
const QColor c_cKeyword(112, 157, 6);
const QColor c_cFunction(162, 89, 58);
const QColor c_cType(181, 137, 0);
const QColor c_cComment(88, 110, 117);

// A document of the text with the highlighter on it, highlighted.
class LuaHighlighter : public testing::Test
{
protected:
    void SetText(const QString& strText)
    {
        m_cDocument.setPlainText(strText);
        m_cHighlighter.rehighlight();
    }
    // The format the highlighter gave to character nColumn of line nLine; none: an invalid format.
    QTextCharFormat FormatAt(int nLine, int nColumn) const
    {
        const QTextBlock cBlock = m_cDocument.findBlockByNumber(nLine);
        for (const QTextLayout::FormatRange& sRange : cBlock.layout()->formats())
            if (nColumn >= sRange.start && nColumn < sRange.start + sRange.length)
                return sRange.format;
        return QTextCharFormat();
    }
    QColor ColorAt(int nLine, int nColumn) const
    {
        const QTextCharFormat cFormat = FormatAt(nLine, nColumn);
        return cFormat.hasProperty(QTextFormat::ForegroundBrush) ? cFormat.foreground().color() : QColor();
    }
    std::vector<int> States() const
    {
        std::vector<int> vStates;
        for (QTextBlock cBlock = m_cDocument.begin(); cBlock.isValid(); cBlock = cBlock.next())
            vStates.push_back(cBlock.userState());
        return vStates;
    }

    QTextDocument m_cDocument;
    CLuaHighlighter m_cHighlighter{&m_cDocument};
};
} // namespace

TEST_F(LuaHighlighter, EachLineRuleColoursItsWords)
{
    SetText("local n = rule('Count', 12, 0, 0x10) if n then return end");
    const struct
    {
        int m_nColumn;
        QColor m_cColor;
    } aCases[] = {
        {0, c_cType},      // local
        {6, QColor()},     // n
        {10, c_cFunction}, // rule
        {15, c_cString},   // 'Count', a string (over the word it holds)
        {24, c_cString},   // 12, a number
        {32, c_cString},   // 0x10
        {38, c_cKeyword},  // if
        {43, c_cKeyword},  // then
        {48, c_cKeyword},  // return
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nColumn);
        EXPECT_EQ(sCase.m_cColor, ColorAt(0, sCase.m_nColumn));
    }
    EXPECT_EQ(std::vector<int>{0}, States());
}

TEST_F(LuaHighlighter, ALineCommentIsGreyItalicToTheEndAndLeavesTheCodeBeforeIt)
{
    SetText("x = 'a' -- rule 'b' 12");
    EXPECT_EQ(c_cString, ColorAt(0, 4));
    EXPECT_FALSE(FormatAt(0, 4).fontItalic());
    // Set explicitly, also where it is off.
    EXPECT_TRUE(FormatAt(0, 4).hasProperty(QTextFormat::FontItalic));
    for (int nColumn = 8; nColumn < 22; ++nColumn)
    {
        SCOPED_TRACE(nColumn);
        EXPECT_EQ(c_cComment, ColorAt(0, nColumn));
        EXPECT_TRUE(FormatAt(0, nColumn).fontItalic());
    }
}

TEST_F(LuaHighlighter, QuotesHoldEscapesAndEndAtTheirOwnKind)
{
    SetText("s = \"it's \\\" end\" e = 1");
    // From the opening double quote to the closing one, past the single quote and the escaped quote.
    for (int nColumn = 4; nColumn <= 16; ++nColumn)
    {
        SCOPED_TRACE(nColumn);
        EXPECT_EQ(c_cString, ColorAt(0, nColumn));
    }
    EXPECT_EQ(QColor(), ColorAt(0, 18));
    const QRegularExpressionMatch cMatch = CLuaHighlighter::StringLiteralPattern().match("a = 'x\\'y' b");
    ASSERT_TRUE(cMatch.hasMatch());
    EXPECT_EQ("'x\\'y'", cMatch.captured(0));
}

TEST_F(LuaHighlighter, ALongStringOverFourLinesLeavesItOpenOnTheFirstThree)
{
    SetText("s = [[one\nrule two\nend\nthree]] x = 1");
    EXPECT_EQ((std::vector<int>{1, 1, 1, 0}), States());
    EXPECT_EQ(QColor(), ColorAt(0, 0));
    for (const auto& sAt : std::vector<std::pair<int, int>>{{0, 4}, {0, 8}, {1, 0}, {1, 6}, {2, 1}, {3, 6}})
    {
        SCOPED_TRACE(sAt.first * 100 + sAt.second);
        EXPECT_EQ(c_cString, ColorAt(sAt.first, sAt.second));
        EXPECT_FALSE(FormatAt(sAt.first, sAt.second).fontItalic());
    }
    // Past the closing brackets the line's own rules hold again.
    EXPECT_EQ(QColor(), ColorAt(3, 9));
}

TEST_F(LuaHighlighter, TwoDashesAndTwoBracketsOpenACommentNotAString)
{
    SetText("x = 1 --[[ a\nrule('b')\n]] y = 2");
    EXPECT_EQ((std::vector<int>{2, 2, 0}), States());
    for (const auto& sAt : std::vector<std::pair<int, int>>{{0, 6}, {0, 8}, {1, 0}, {1, 5}, {2, 1}})
    {
        SCOPED_TRACE(sAt.first * 100 + sAt.second);
        EXPECT_EQ(c_cComment, ColorAt(sAt.first, sAt.second));
        EXPECT_TRUE(FormatAt(sAt.first, sAt.second).fontItalic());
    }
    EXPECT_EQ(QColor(), ColorAt(2, 3));
    EXPECT_EQ(c_cString, ColorAt(2, 7));
}

TEST_F(LuaHighlighter, ABlockClosedInItsLineLetsTheSameKindOpenAgainThere)
{
    SetText("a = [[x]] b = [[y\nz]]");
    EXPECT_EQ((std::vector<int>{1, 0}), States());
    EXPECT_EQ(QColor(), ColorAt(0, 10));
    EXPECT_EQ(c_cString, ColorAt(0, 14));
    // An edit that closes the block changes the state of the line, and so the next line's colours.
    SetText("a = [[x]] b = [[y]]\nz = nil");
    EXPECT_EQ((std::vector<int>{0, 0}), States());
    EXPECT_EQ(QColor(), ColorAt(1, 0));
}
