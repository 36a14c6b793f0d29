// The name filter: any pattern compiles to a valid expression, and the pattern's text, quoted, is a
// literal term that finds itself and that a '!' in front turns into its refusal.
//
// Input: one byte of flags (bit 0 the case flag, bit 1 the wildcard flag), then the pattern in UTF-8.

#include "fuzz/FuzzTargets.h"

#include "framework/CStringValidator.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

namespace
{
bool IsQuote(QChar c)
{
    return c == QChar(0x0022) || c == QChar(0x201C) || c == QChar(0x201D);
}
} // namespace

void FuzzNameFilter(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize == 0)
        return;
    const bool bCaseSensitive = (pData[0] & 1) != 0;
    const bool bWildcards = (pData[0] & 2) != 0;
    const QString strPattern =
        QString::fromUtf8(reinterpret_cast<const char*>(pData + 1), static_cast<int>(nSize - 1));
    const CStringValidator cValidator(strPattern, bCaseSensitive, bWildcards);
    FuzzCheck(QRegularExpression(cValidator.GetExpression()).isValid(),
              "name_filter: the pattern gives an invalid expression: " +
                  cValidator.GetExpression().toStdString());
    const bool bAcceptsPattern = cValidator.Check(strPattern);
    FuzzCheck(cValidator.Check(strPattern) == bAcceptsPattern, "name_filter: a check changed the validator");
    if (cValidator.GetExpression().isEmpty())
        FuzzCheck(bAcceptsPattern && cValidator.Check(QString()), "name_filter: an empty expression refused");

    // The pattern's text without quotes and without outer blanks, which quoting does not keep.
    QString strLiteral;
    for (QChar c : strPattern)
    {
        if (!IsQuote(c))
            strLiteral += c;
    }
    strLiteral = strLiteral.trimmed();
    if (strLiteral.isEmpty() || strLiteral.startsWith(QLatin1Char('=')) ||
        !QStringView(strLiteral).isValidUtf16())
        return;
    const QString strQuoted = QLatin1Char('"') + strLiteral + QLatin1Char('"');
    const CStringValidator cLiteral(strQuoted, bCaseSensitive, bWildcards);
    FuzzCheck(cLiteral.Check(strLiteral) && cLiteral.Check(QLatin1Char('/') + strLiteral + QLatin1Char('/')),
              "name_filter: quoted text does not find itself: " + strLiteral.toStdString());
    FuzzCheck(!CStringValidator(QLatin1Char('!') + strQuoted, bCaseSensitive, bWildcards).Check(strLiteral),
              "name_filter: a refused quoted text accepts itself: " + strLiteral.toStdString());
}
