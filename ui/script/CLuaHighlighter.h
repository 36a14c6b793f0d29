#pragma once
// CLuaHighlighter: the colours of rule scripts in the code editor. Six single-line rules (numbers,
// keywords, the rule script's functions, type and value words, quoted strings, line comments) are
// applied in order, a later rule overwriting an earlier one where they overlap. Two block rules (long
// strings between "[[" and "]]", block comments between "--[[" and "]]") may span lines: a line's block
// state is 0 when no block is open at its end, else the open rule's number counted from 1.
//
// When no block is open from the line before, the block rule whose start occurs first in the line opens,
// the one with the longer start on a tie, so that "--[[" opens a comment, not the long string inside it.
//
// Threading: GUI thread only.

#include <QColor>
#include <QRegularExpression>
#include <QSyntaxHighlighter>

#include <vector>

class QTextDocument;

class CLuaHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    struct SHighlightRule
    {
        QRegularExpression m_cPattern;
        QColor m_cColor;
        bool m_bItalic = false;
    };
    struct SHighlightBlockRule
    {
        QRegularExpression m_cStart;
        QRegularExpression m_cEnd;
        QColor m_cColor;
        bool m_bItalic = false;
    };

    explicit CLuaHighlighter(QTextDocument* pDocument);

    // A single- or double-quoted string literal with its escapes; the script pane keeps non-ASCII text
    // inside these.
    static const QRegularExpression& StringLiteralPattern();

    const std::vector<SHighlightRule>& GetRules() const { return m_vRules; }
    const std::vector<SHighlightBlockRule>& GetBlockRules() const { return m_vBlockRules; }

protected:
    void highlightBlock(const QString& strText) override;

private:
    std::vector<SHighlightRule> m_vRules;
    std::vector<SHighlightBlockRule> m_vBlockRules;
};
