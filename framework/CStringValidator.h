#pragma once
// The name filter of the program: a search pattern of words, the wildcards '*' and '?', double quotes
// (straight or curly) for literal text, "=" and "==" prefixes for whole-text terms (case-insensitive and
// case-sensitive), "!" (not), "&" (and), "|" (or) and parentheses, compiled once into one regular
// expression that is then tested against any number of texts. Any pattern text compiles: unbalanced
// quotes and parentheses and dangling operators are absorbed, and an empty pattern accepts every text.
//
// "&" and "|" have no precedence: they are applied from right to left when a ')' or the end of the
// pattern is reached, so "a&b|c" means a & (b | c). A '!' binds to the one operand that follows it.
//
// Threading: a validator is immutable once made and may be shared by threads.

#include <QRegularExpression>
#include <QString>

class CStringValidator
{
public:
    // bCaseSensitive sets the expression-wide case rule (each term still carries its own inline rule);
    // bWildcards makes '*' any run of characters other than '/' and '?' one such character.
    CStringValidator(const QString& strPattern, bool bCaseSensitive, bool bWildcards);

    // True when the expression finds a match anywhere in strText.
    bool Check(const QString& strText) const;

    // The compiled expression's text.
    QString GetExpression() const { return m_cRegex.pattern(); }

private:
    QRegularExpression m_cRegex;
};
