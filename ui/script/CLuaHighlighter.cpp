/*
 * Colours rule scripts line by line in two passes. The first pass lays the single-line rules over
 * the text in list order; the second lays long strings and block comments over that result, so a
 * keyword inside a block comment ends up in the comment colour. The only memory between lines is
 * the block state that Qt stores with each line, which highlightBlock reads from the previous line
 * and sets for the current one.
 */
#include "ui/script/CLuaHighlighter.h"

#include <QTextCharFormat>

namespace
{
QTextCharFormat Format(const QColor& cColor, bool bItalic)
{
    QTextCharFormat cFormat;
    cFormat.setForeground(QBrush(cColor));
    cFormat.setFontItalic(bItalic);
    return cFormat;
}

// A word of the list, with at most one blank on either side.
QRegularExpression Words(const char* szWords)
{
    return QRegularExpression(QStringLiteral("\\b\\s{0,1}(%1)\\s{0,1}\\b").arg(QLatin1String(szWords)));
}

const QColor c_cNumber(0x2a, 0xa1, 0x98);
const QColor c_cComment(0x58, 0x6e, 0x75);
} // namespace

// The lazy repeat ends the literal at the first matching quote, and a backslash is consumed
// together with the character after it: "a\"b" is one literal, and 'a"b' may hold the other quote.
const QRegularExpression& CLuaHighlighter::StringLiteralPattern()
{
    // [^\1\\]: neither U+0001 nor a backslash.
    static const QRegularExpression s_cPattern(QStringLiteral("([\"'])(?:[^\\1\\\\]|\\\\.)*?\\1"));
    return s_cPattern;
}

CLuaHighlighter::CLuaHighlighter(QTextDocument* pDocument) : QSyntaxHighlighter(pDocument)
{
    // Order matters: in "x = 1 -- end" the word "end" first gets the keyword colour and then the
    // comment's. "elseif" is matched whole although "else" stands before it, because the word
    // boundary fails after "else" and the next alternatives are tried.
    m_vRules = {
        {QRegularExpression(QStringLiteral("\\b(0b|0x){0,1}[\\d.']+\\b")), c_cNumber, false},
        {Words("break|do|else|elseif|end|true|false|for|function|require|if|in|repeat|return|then|until|"
               "while"),
         QColor(0x70, 0x9d, 0x06), false},
        {Words("print|rule|rule_int|rule_check|rule_combo|rule_seed|season|set_season|timeline|"
               "timeline_frame|set_visible|set_property_value|set_property_variance|set_property_profile|"
               "set_property_parent"),
         QColor(0xa2, 0x59, 0x3a), false},
        {Words("local|nil|boolean|number|string|userdata|table|thread"), QColor(0xb5, 0x89, 0x00), false},
        {StringLiteralPattern(), c_cNumber, false},
        {QRegularExpression(QStringLiteral("--[^\\n]*")), c_cComment, true},
    };
    // The position is part of the stored state, rule n being state n + 1, so it must agree between
    // neighbouring lines.
    m_vBlockRules = {
        {QRegularExpression(QStringLiteral("\\[\\[")), QRegularExpression(QStringLiteral("\\]\\]")),
         c_cNumber, false},
        {QRegularExpression(QStringLiteral("--\\[\\[")), QRegularExpression(QStringLiteral("\\]\\]")),
         c_cComment, true},
    };
}

void CLuaHighlighter::highlightBlock(const QString& strText)
{
    for (const SHighlightRule& sRule : m_vRules)
    {
        const QTextCharFormat cFormat = Format(sRule.m_cColor, sRule.m_bItalic);
        QRegularExpressionMatchIterator it = sRule.m_cPattern.globalMatch(strText);
        while (it.hasNext())
        {
            const QRegularExpressionMatch cMatch = it.next();
            setFormat(cMatch.capturedStart(), cMatch.capturedLength(), cFormat);
        }
    }

    // Set before the early return below, so a line without a block clears what it stored earlier.
    // Qt highlights the next line again when this value changes.
    setCurrentBlockState(0);
    const int nPrevious = previousBlockState();
    int nRule = -1;
    int nStart = 0;
    // The first line of a document has -1 as its previous state and a closed line has 0; both go
    // to the search. State 1 continues rule 0 from column 0.
    if (nPrevious >= 1 && nPrevious <= static_cast<int>(m_vBlockRules.size()))
        nRule = nPrevious - 1;
    else
    {
        // The earliest start in the line opens its block; of two at one place, the longer.
        int nLength = 0;
        for (int n = 0; n < static_cast<int>(m_vBlockRules.size()); ++n)
        {
            const QRegularExpressionMatch cMatch = m_vBlockRules[n].m_cStart.match(strText);
            if (!cMatch.hasMatch())
                continue;
            // For "--[[ x" rule 0 matches at 2, then rule 1 matches at 0 and replaces it.
            if (nRule < 0 || cMatch.capturedStart() < nStart ||
                (cMatch.capturedStart() == nStart && cMatch.capturedLength() > nLength))
            {
                nRule = n;
                nStart = cMatch.capturedStart();
                nLength = cMatch.capturedLength();
            }
        }
        if (nRule < 0)
            return;
    }

    const SHighlightBlockRule& sRule = m_vBlockRules[nRule];
    const QTextCharFormat cFormat = Format(sRule.m_cColor, sRule.m_bItalic);
    // In "[[a]] .. [[b" the first round colours 0 to 5, the second starts at 9, finds no end,
    // colours the rest and leaves state 1. An empty line inside an open block colours nothing but
    // passes the state on.
    while (nStart >= 0)
    {
        const QRegularExpressionMatch cEnd = sRule.m_cEnd.match(strText, nStart);
        int nEnd = strText.size();
        if (cEnd.hasMatch())
            nEnd = cEnd.capturedEnd();
        else
            setCurrentBlockState(nRule + 1);
        setFormat(nStart, nEnd - nStart, cFormat);
        if (!cEnd.hasMatch())
            break;
        const QRegularExpressionMatch cNext = sRule.m_cStart.match(strText, nEnd);
        nStart = cNext.hasMatch() ? cNext.capturedStart() : -1;
    }
}
