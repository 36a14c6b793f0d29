#include "ui/shell/MainWindow.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace
{
struct SElideCase
{
    // The limit is the width of this text plus nExtra pixels.
    const char* m_szLimitText;
    int m_nExtra;
    const char* m_szExpected;
};
} // namespace

// "abcdefgh" loses its middle "e" first (parts "abcd" and "fgh"), then alternately the left part's last
// and the right part's first character; the result must be narrower than the limit, and when nothing
// fits before a part runs empty the text comes back whole, never a bare ellipsis.
TEST(Eliditide, ShortensInTheMiddleAlternatelyAndNeverToABareEllipsis)
{
    QFont cFont(QStringLiteral("DejaVu Sans Mono"));
    cFont.setStyleHint(QFont::TypeWriter);
    cFont.setPixelSize(12);
    const QFontMetrics cMetrics(cFont);
    const int w = cMetrics.horizontalAdvance(QLatin1Char('a'));
    ASSERT_GT(w, 0);
    for (const char c : std::string("bcdefgh."))
        ASSERT_EQ(w, cMetrics.horizontalAdvance(QLatin1Char(c))) << c << ": the font is not of fixed pitch";
    const auto Width = [&cMetrics](const char* szText)
    { return cMetrics.horizontalAdvance(QString::fromLatin1(szText)); };

    const SElideCase aCases[] = {
        {"abcdefgh", 0, "abcdefgh"}, // exactly as wide as the limit: it fits
        {"abcdefghabcd", 0, "abcdefgh"},
        // abc...fgh (9 characters) and abc...gh (8) are not narrower than the text less a pixel.
        {"abcdefgh", -1, "ab...gh"},
        {"ab...gh", 0, "ab...h"}, // strictly narrower only
        {"ab...gh", 1, "ab...gh"},
        {"ab...h", 1, "ab...h"},
        {"ab...h", 0, "a...h"},
        {"a...h", 1, "a...h"},
        {"a...h", 0, "abcdefgh"}, // the left part would run empty: the whole text
        {"a", 0, "abcdefgh"},
    };
    for (const SElideCase& sCase : aCases)
    {
        const int nLimit = Width(sCase.m_szLimitText) + sCase.m_nExtra;
        SCOPED_TRACE(testing::Message() << "limit " << sCase.m_szLimitText << " + " << sCase.m_nExtra);
        EXPECT_EQ(sCase.m_szExpected, MainWindow::Eliditide(QStringLiteral("abcdefgh"), nLimit, cMetrics));
    }
    // Texts too short to shorten come back whole.
    EXPECT_EQ("ab", MainWindow::Eliditide(QStringLiteral("ab"), 1, cMetrics));
    EXPECT_EQ("", MainWindow::Eliditide(QString(), 0, cMetrics));
}
