#include "ui/widgets/CCodeEdit.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
QString Lines(int nCount)
{
    QStringList vLines;
    for (int n = 1; n <= nCount; ++n)
        vLines << QStringLiteral("x = %1;").arg(n);
    return vLines.join(QLatin1Char('\n'));
}

// An editor whose margin is a fixed 40 pixels painted in one colour, as an extending editor's would be.
class CMarkerEdit : public CCodeEdit
{
public:
    CMarkerEdit() { UpdateLineNumberAreaWidth(); }
    int LineNumberAreaWidth() const override { return 40; }
    void LineNumberAreaPaintEvent(QPaintEvent* pEvent) override
    {
        QPainter(LineNumberArea()).fillRect(pEvent->rect(), Qt::magenta);
    }
};
} // namespace

TEST(CodeEdit, TheMarginGrowsWithTheDigitsOfTheLastLineAndTheTextStartsBesideIt)
{
    CCodeEdit cEdit;
    cEdit.resize(300, 200);
    cEdit.setPlainText(Lines(9));
    cEdit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cEdit));
    const int nOneDigit = cEdit.LineNumberAreaWidth();
    EXPECT_GT(nOneDigit, 0);
    EXPECT_EQ(nOneDigit, cEdit.LineNumberArea()->width());
    EXPECT_GE(cEdit.viewport()->geometry().left(), cEdit.LineNumberArea()->geometry().right());

    const int nDigit = cEdit.fontMetrics().horizontalAdvance(QLatin1Char('9'));
    cEdit.setPlainText(Lines(100));
    EXPECT_EQ(nOneDigit + 2 * nDigit, cEdit.LineNumberAreaWidth());
    EXPECT_EQ(cEdit.LineNumberAreaWidth(), cEdit.LineNumberArea()->width());
    EXPECT_GE(cEdit.viewport()->geometry().left(), cEdit.LineNumberArea()->geometry().right());

    // Lines go again, and so does the room they took.
    cEdit.setPlainText(Lines(3));
    EXPECT_EQ(nOneDigit, cEdit.LineNumberArea()->width());
}

TEST(CodeEdit, TheMarginShowsNumbersBesideTheLinesAndIsBlankBelowThem)
{
    CCodeEdit cEdit;
    cEdit.resize(300, 200);
    cEdit.setPlainText(Lines(2));
    cEdit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cEdit));
    const QImage cMargin = cEdit.LineNumberArea()->grab().toImage();
    const QRgb uBackground = cMargin.pixel(0, cMargin.height() - 1);
    const int nLineHeight = cEdit.fontMetrics().height();
    // Ink in the rows of the first line, none far below the last.
    const auto Ink = [&](int nTop, int nBottom)
    {
        int nInk = 0;
        for (int y = nTop; y < nBottom && y < cMargin.height(); ++y)
            for (int x = 0; x < cMargin.width(); ++x)
                nInk += cMargin.pixel(x, y) != uBackground ? 1 : 0;
        return nInk;
    };
    EXPECT_GT(Ink(0, 2 * nLineHeight), 0);
    EXPECT_EQ(0, Ink(4 * nLineHeight, cMargin.height()));
}

TEST(CodeEdit, ADerivedEditorChoosesTheMarginsWidthAndPainting)
{
    CMarkerEdit cEdit;
    cEdit.resize(300, 200);
    cEdit.setPlainText(Lines(1000));
    cEdit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cEdit));
    EXPECT_EQ(40, cEdit.LineNumberArea()->width());
    const QImage cMargin = cEdit.LineNumberArea()->grab().toImage();
    EXPECT_EQ(QColor(Qt::magenta).rgb(), cMargin.pixel(20, 10) | 0xff000000u);
}

TEST(CodeEdit, EditsLikeAPlainTextEditor)
{
    CCodeEdit cEdit;
    cEdit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cEdit));
    QTest::keyClicks(&cEdit, "a = 1;");
    QTest::keyClick(&cEdit, Qt::Key_Return);
    QTest::keyClicks(&cEdit, "b");
    EXPECT_EQ("a = 1;\nb", cEdit.toPlainText());
    EXPECT_EQ(2, cEdit.blockCount());
}
