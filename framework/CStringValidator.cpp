#include "framework/CStringValidator.h"

#include <QChar>
#include <QList>
#include <QStringList>

#include <vector>

namespace
{
bool IsQuote(QChar c)
{
    return c == QChar(0x0022) || c == QChar(0x201C) || c == QChar(0x201D);
}

bool IsOperator(QChar c)
{
    return c == QLatin1Char('!') || c == QLatin1Char('&') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
           c == QLatin1Char('|');
}

// The working state of one compilation: the current term, the finished operands as expression
// fragments and the operator stack (top at the end).
class CPatternCompiler
{
public:
    explicit CPatternCompiler(bool bWildcards) : m_bWildcards(bWildcards) {}

    // Scans the pattern and returns the expression text; empty when the pattern holds no term.
    QString CreateRegex(const QString& strPattern);

private:
    void AddClearChar(QChar c);
    void SaveToken();
    void CheckNot();
    void Collapse();
    void Combine(const QString& strOpen, const QString& strJoin, const QString& strClose);

    bool m_bWildcards;
    bool m_bQuoted = false;
    QString m_strTerm;
    QStringList m_vTerms;
    QList<QChar> m_vOperators;
    // How many terms had been saved when each open '(' on the stack was pushed, innermost last: a
    // group during which none was saved is empty.
    std::vector<long long> m_vGroupStarts;
    long long m_nSaved = 0;
};

QString CPatternCompiler::CreateRegex(const QString& strPattern)
{
    for (int i = 0; i < strPattern.size(); ++i)
    {
        QChar c = strPattern.at(i);
        // A lone surrogate is not text the expression engine takes: it stands for the replacement
        // character, so that every pattern compiles.
        if (c.isHighSurrogate() && i + 1 < strPattern.size() && strPattern.at(i + 1).isLowSurrogate())
        {
            AddClearChar(c);
            AddClearChar(strPattern.at(++i));
            continue;
        }
        if (c.isSurrogate())
            c = QChar(QChar::ReplacementCharacter);
        if (IsQuote(c))
        {
            m_bQuoted = !m_bQuoted;
        }
        else if (!m_bQuoted && IsOperator(c))
        {
            SaveToken();
            if (c == QLatin1Char(')'))
            {
                Collapse();
            }
            else
            {
                if (c == QLatin1Char('('))
                    m_vGroupStarts.push_back(m_nSaved);
                m_vOperators.append(c);
            }
        }
        else
        {
            AddClearChar(c);
        }
    }
    SaveToken();
    Collapse();
    return m_vTerms.isEmpty() ? QString() : m_vTerms.first();
}

void CPatternCompiler::AddClearChar(QChar c)
{
    if (c == QLatin1Char('*') || c == QLatin1Char('?'))
    {
        if (m_bWildcards && !m_bQuoted)
            m_strTerm += c == QLatin1Char('*') ? QStringLiteral("[^/]*") : QStringLiteral("[^/]");
        else
            m_strTerm += QLatin1Char('\\') + c;
        return;
    }
    static const QString s_strEscaped = QStringLiteral("$()+.[\\^{|");
    if (s_strEscaped.contains(c))
        m_strTerm += QLatin1Char('\\');
    m_strTerm += c;
}

void CPatternCompiler::SaveToken()
{
    QString strText = m_strTerm.trimmed();
    m_strTerm.clear();
    int nEquals = 0;
    while (strText.startsWith(QLatin1Char('=')))
    {
        strText.remove(0, 1);
        ++nEquals;
        strText = strText.trimmed();
    }
    if (strText.isEmpty())
        return;
    if (nEquals == 0)
        m_vTerms.append(QStringLiteral("(?i:") + strText + QLatin1Char(')'));
    else if (nEquals == 1)
        m_vTerms.append(QStringLiteral("^(?i:") + strText + QStringLiteral(")$"));
    else
        m_vTerms.append(QStringLiteral("^(?-i:") + strText + QStringLiteral(")$"));
    ++m_nSaved;
    CheckNot();
}

void CPatternCompiler::CheckNot()
{
    if (m_vTerms.isEmpty() || m_vOperators.isEmpty())
        return;
    int nNots = 0;
    while (!m_vOperators.isEmpty() && m_vOperators.last() == QLatin1Char('!'))
    {
        m_vOperators.removeLast();
        ++nNots;
    }
    if (nNots % 2 == 1)
        m_vTerms.last() = QStringLiteral("^(?!.*") + m_vTerms.last() + QStringLiteral(").");
}

// Replaces the last two operands, L and R, by strOpen + R + strJoin + L + strClose.
void CPatternCompiler::Combine(const QString& strOpen, const QString& strJoin, const QString& strClose)
{
    // With fewer than two operands the operator is dropped.
    if (m_vTerms.size() < 2)
        return;
    const QString strR = m_vTerms.takeLast();
    const QString strL = m_vTerms.takeLast();
    m_vTerms.append(strOpen + strR + strJoin + strL + strClose);
}

void CPatternCompiler::Collapse()
{
    while (!m_vOperators.isEmpty())
    {
        const QChar c = m_vOperators.takeLast();
        if (c == QLatin1Char('&'))
        {
            Combine(QStringLiteral("(?=.*"), QStringLiteral(")(?=.*"), QStringLiteral(")"));
        }
        else if (c == QLatin1Char('|'))
        {
            Combine(QStringLiteral("("), QStringLiteral("|"), QStringLiteral(")"));
        }
        else if (c == QLatin1Char('('))
        {
            // A group adds nothing beyond its operands; an empty one stands for any text.
            const long long nStart = m_vGroupStarts.back();
            m_vGroupStarts.pop_back();
            if (nStart == m_nSaved && m_bWildcards)
            {
                m_vTerms.append(QStringLiteral("[^/]*"));
                ++m_nSaved;
            }
            break;
        }
        // A '!' popped here has no operand and is dropped.
    }
    CheckNot();
}
} // namespace

CStringValidator::CStringValidator(const QString& strPattern, bool bCaseSensitive, bool bWildcards)
    : m_cRegex(CPatternCompiler(bWildcards).CreateRegex(strPattern),
               bCaseSensitive ? QRegularExpression::NoPatternOption
                              : QRegularExpression::CaseInsensitiveOption)
{
    m_cRegex.optimize();
}

bool CStringValidator::Check(const QString& strText) const
{
    return m_cRegex.match(strText).hasMatch();
}
