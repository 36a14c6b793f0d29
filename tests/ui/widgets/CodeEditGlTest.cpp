/*
 * Drives shown editors with synthesised key and mouse events and checks the line number margin,
 * the editing keys and word selection. The margin tests build their own editor and read widths,
 * geometry or grabbed pixels from it; the input tests share a fixture that shows the text, places
 * a selection and turns character positions into points to click. Each test waits for the window
 * to be exposed before it measures or sends input. Expected positions are character offsets into
 * the document, with a line break counting as one character.
 */
#include "ui/widgets/CCodeEdit.h"

#include "tests/support/GlReferenceImage.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace
{
// The lines are joined without a trailing break, so the editor gets exactly nCount blocks:
// Lines(2) is "x = 1;", a break and "x = 2;". A final break would add an empty numbered line and
// shift the digit boundaries the tests rely on.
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
    // A virtual call made while the base class is being constructed cannot reach the override
    // below, so the width is applied here, where the call resolves to this class.
    CMarkerEdit() { UpdateLineNumberAreaWidth(); }
    int LineNumberAreaWidth() const override { return 40; }
    void LineNumberAreaPaintEvent(QPaintEvent* pEvent) override
    {
        // A widget may be painted only during its own paint event, so this must be called from the
        // margin's. The temporary painter ends with the statement.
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
    // Nine lines need one digit and a hundred need three, hence two more digit advances.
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
    // The bottom left pixel lies far below the two numbers, so it gives the margin's plain colour
    // without the test having to name it.
    const QRgb uBackground = cMargin.pixel(0, cMargin.height() - 1);
    const int nLineHeight = cEdit.fontMetrics().height();
    // Ink in the rows of the first line, none far below the last.
    const auto Ink = [&](int nTop, int nBottom)
    {
        int nInk = 0;
        // Rows are clipped to the image, since pixel() is valid only inside it.
        for (int y = nTop; y < nBottom && y < cMargin.height(); ++y)
            for (int x = 0; x < cMargin.width(); ++x)
                nInk += cMargin.pixel(x, y) != uBackground ? 1 : 0;
        return nInk;
    };
    EXPECT_GT(Ink(0, 2 * nLineHeight), 0);
    // Two lines end near two line heights; starting at four leaves room for the document's top
    // margin.
    EXPECT_EQ(0, Ink(4 * nLineHeight, cMargin.height()));
}

TEST(CodeEdit, ADerivedEditorChoosesTheMarginsWidthAndPainting)
{
    CMarkerEdit cEdit;
    cEdit.resize(300, 200);
    // A thousand lines would widen a margin that follows the digits, so a width still at 40 shows
    // that the override decides.
    cEdit.setPlainText(Lines(1000));
    cEdit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cEdit));
    EXPECT_EQ(40, cEdit.LineNumberArea()->width());
    const QImage cMargin = cEdit.LineNumberArea()->grab().toImage();
    // The alpha bits are forced on so that only the colour channels are compared.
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

namespace
{
// A shown editor holding strText, with the keyboard focus.
class CodeEditInput : public testing::Test
{
protected:
    // Has to run before the other helpers, which work on the text and layout it sets up. The
    // window is made active before the focus is set because hasFocus() holds only in the active
    // window.
    void Show(const QString& strText)
    {
        m_cEdit.resize(400, 300);
        m_cEdit.setPlainText(strText);
        m_cEdit.show();
        QApplication::setActiveWindow(&m_cEdit);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_cEdit));
        m_cEdit.setFocus();
    }
    // Selects from nAnchor to nPosition (character positions of the document).
    void Select(int nAnchor, int nPosition)
    {
        // textCursor() returns a copy, so the selection takes effect only through setTextCursor().
        // The first move sets anchor and position together and the second moves the position
        // alone: Select(7, 2) selects backwards, and equal arguments leave a bare cursor.
        QTextCursor cCursor = m_cEdit.textCursor();
        cCursor.setPosition(nAnchor);
        cCursor.setPosition(nPosition, QTextCursor::KeepAnchor);
        m_cEdit.setTextCursor(cCursor);
    }
    // The viewport point a quarter of a character into the character at nPosition.
    QPoint PointAt(int nPosition)
    {
        QTextCursor cCursor = m_cEdit.textCursor();
        cCursor.setPosition(nPosition);
        const QRect cRect = m_cEdit.cursorRect(cCursor);
        // A click goes to the nearest gap between characters. A quarter of the way in, the point
        // is over the character yet still nearer its left edge, so it resolves to nPosition and
        // not to the one after.
        return QPoint(cRect.left() + m_cEdit.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 4,
                      cRect.center().y());
    }
    // Qt separates the lines of selected text with the paragraph separator U+2029, not with a
    // newline.
    QString Selected() const { return m_cEdit.textCursor().selectedText(); }

    CCodeEdit m_cEdit;
};
} // namespace

TEST(CodeEdit, TheNumberColumnIsOneDigitWiderThanTheLineCountAndTheTextStartsFivePixelsAfterIt)
{
    // Lines, and the column's width in advances of '9'.
    const struct
    {
        int m_nLines;
        int m_nWidths;
    } aCases[] = {{1, 2}, {9, 2}, {10, 3}, {99, 3}, {100, 4}};
    // The counts sit on both sides of each digit boundary: 9 has one digit and takes two advances,
    // 10 has two and takes three.
    CCodeEdit cEdit;
    cEdit.resize(300, 200);
    cEdit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cEdit));
    const int nDigit = cEdit.fontMetrics().horizontalAdvance(QLatin1Char('9'));
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nLines);
        cEdit.setPlainText(Lines(sCase.m_nLines));
        EXPECT_EQ(sCase.m_nWidths * nDigit, cEdit.LineNumberAreaWidth());
        EXPECT_EQ(sCase.m_nWidths * nDigit, cEdit.LineNumberArea()->width());
        // right() is the last pixel inside the column, so one is added to reach the first pixel
        // past it: a column over pixels 0 to 15 puts the viewport at 16 plus the gap.
        EXPECT_EQ(cEdit.LineNumberArea()->geometry().right() + 1 + CCodeEdit::c_nNumberGap,
                  cEdit.viewport()->geometry().left());
    }
}

TEST(CodeEdit, TheNumberColumnIsDarkGreyWithLightGreyDigits)
{
    CCodeEdit cEdit;
    cEdit.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cEdit.resize(300, 160);
    cEdit.setPlainText(Lines(12));
    cEdit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cEdit));
    // In this format each pixel reads back with full alpha, as qRgb() builds its values, so the
    // two compare directly.
    const QImage cColumn = cEdit.LineNumberArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(qRgb(128, 128, 128), cColumn.pixel(0, 0));
    EXPECT_EQ(qRgb(128, 128, 128), cColumn.pixel(cColumn.width() - 1, cColumn.height() - 1));
    // The digits are drawn in light grey: the brightest pixel of the first line's row is (192, 192, 192).
    QRgb uBrightest = 0;
    // Smoothed glyph edges blend the digit colour into the darker ground, so only the brightest
    // pixel can be expected to carry the pure pen colour.
    for (int y = 0; y < cEdit.fontMetrics().height(); ++y)
        for (int x = 0; x < cColumn.width(); ++x)
            if (qGray(cColumn.pixel(x, y)) > qGray(uBrightest))
                uBrightest = cColumn.pixel(x, y);
    EXPECT_EQ(qRgb(192, 192, 192), uBrightest);
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/code_edit_numbers").Matches(cColumn));
}

TEST_F(CodeEditInput, TabOverSeveralLinesIndentsEveryLineTheSelectionTouchesInOneUndoStep)
{
    Show("a\nb\nc\nd");
    // From the start of "a" to the start of "c": the line where the selection ends counts too.
    Select(0, 4);
    QTest::keyClick(&m_cEdit, Qt::Key_Tab);
    EXPECT_EQ("\ta\n\tb\n\tc\nd", m_cEdit.toPlainText());
    const QChar cBreak(QChar::ParagraphSeparator);
    // The selection has grown to whole lines: it takes in the new tabs and also "c", which lay
    // just past its end before.
    EXPECT_EQ(QString("\ta") + cBreak + "\tb" + cBreak + "\tc", Selected());
    // A single undo has to take back all three tabs.
    m_cEdit.undo();
    EXPECT_EQ("a\nb\nc\nd", m_cEdit.toPlainText());
}

TEST_F(CodeEditInput, ShiftTabRemovesOneBlankPerLineAndLeavesOtherLines)
{
    Show("    a\nb\n\tc");
    Select(0, m_cEdit.toPlainText().size());
    QTest::keyClick(&m_cEdit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ("   a\nb\nc", m_cEdit.toPlainText());
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift held; both must unindent. Three
    // blanks become two here, and the lines without any stay as they are.
    QTest::keyClick(&m_cEdit, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ("  a\nb\nc", m_cEdit.toPlainText());
}

TEST_F(CodeEditInput, TabInsideOneLineTypesATabInPlaceOfTheSelection)
{
    Show("abc");
    Select(1, 2);
    QTest::keyClick(&m_cEdit, Qt::Key_Tab);
    EXPECT_EQ("a\tc", m_cEdit.toPlainText());
    // Tab usually moves the focus on to another widget; here it must stay in the text.
    EXPECT_TRUE(m_cEdit.hasFocus());
}

TEST_F(CodeEditInput, ReturnStartsTheNewLineWithTheBlanksOfTheCurrentOne)
{
    Show("\t\tx = 1");
    // Position 4 is between the blank and the "=". That blank stays behind on the old line, and
    // only the two leading tabs are repeated on the new one.
    Select(4, 4);
    QTest::keyClick(&m_cEdit, Qt::Key_Return);
    EXPECT_EQ("\t\tx \n\t\t= 1", m_cEdit.toPlainText());
}

TEST_F(CodeEditInput, CtrlReturnAppliesAndLeavesTheText)
{
    Show("rule('a', 1, 0, 2)");
    // With "rule" selected, a key that typed a line break would replace the word, so both text and
    // selection are checked afterwards.
    Select(0, 4);
    QSignalSpy cApply(&m_cEdit, &CCodeEdit::Apply);
    QTest::keyClick(&m_cEdit, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(&m_cEdit, Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(2, cApply.count());
    EXPECT_EQ("rule('a', 1, 0, 2)", m_cEdit.toPlainText());
    EXPECT_EQ("rule", Selected());
}

TEST_F(CodeEditInput, LeftAndRightCollapseASelectionToItsStartAndEnd)
{
    Show("alpha beta");
    const struct
    {
        Qt::Key m_eKey;
        Qt::KeyboardModifiers m_eModifiers;
        int m_nPosition;
    } aCases[] = {{Qt::Key_Left, Qt::NoModifier, 2},
                  {Qt::Key_Left, Qt::ShiftModifier, 2},
                  {Qt::Key_Right, Qt::NoModifier, 7},
                  {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 7}};
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nPosition);
        // The selection runs backwards, with the cursor at 2 and the anchor at 7. Left and Right
        // must therefore go by document order: Right lands on 7 although the cursor was at 2.
        // Shift, which normally extends a selection, collapses it too.
        Select(7, 2);
        QTest::keyClick(&m_cEdit, sCase.m_eKey, sCase.m_eModifiers);
        EXPECT_FALSE(m_cEdit.textCursor().hasSelection());
        EXPECT_EQ(sCase.m_nPosition, m_cEdit.textCursor().position());
    }
    // Without a selection the cursor moves as usual.
    QTest::keyClick(&m_cEdit, Qt::Key_Left);
    // The last case left the cursor at 7, so one step left gives 6.
    EXPECT_EQ(6, m_cEdit.textCursor().position());
}

TEST_F(CodeEditInput, CtrlClickSelectsTheWordOrTheRunOfBlanksUnderThePointer)
{
    Show("alpha   beta");
    const struct
    {
        // "alpha" fills positions 0 to 4, the blanks 5 to 7 and "beta" 8 to 11. Position 5 touches
        // the end of "alpha", but the pointer is over a blank, so the blanks win.
        int m_nPosition;
        const char* m_szSelected;
    } aCases[] = {{2, "alpha"}, {5, "   "}, {6, "   "}, {7, "   "}, {9, "beta"}};
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nPosition);
        QTest::mouseClick(m_cEdit.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          PointAt(sCase.m_nPosition));
        EXPECT_EQ(sCase.m_szSelected, Selected());
    }
    // A plain click selects nothing.
    QTest::mouseClick(m_cEdit.viewport(), Qt::LeftButton, Qt::NoModifier, PointAt(2));
    EXPECT_FALSE(m_cEdit.textCursor().hasSelection());
}

TEST_F(CodeEditInput, ACtrlClickDraggedBackKeepsTheWholeWordSelected)
{
    Show("one two three");
    const QPoint ptPress = PointAt(9);
    QTest::mousePress(m_cEdit.viewport(), Qt::LeftButton, Qt::ControlModifier, ptPress);
    ASSERT_EQ("three", Selected());
    // The drag back to "two", with the button held.
    const QPoint ptTo = PointAt(4);
    // A move has no button of its own; the held left button appears only in the button state,
    // which is what makes this a drag.
    QMouseEvent cMove(QEvent::MouseMove, ptTo, m_cEdit.viewport()->mapToGlobal(ptTo), Qt::NoButton,
                      Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(m_cEdit.viewport(), &cMove);
    QTest::mouseRelease(m_cEdit.viewport(), Qt::LeftButton, Qt::ControlModifier, ptTo);
    // "three" covers 8 to 13. Dragging back moves the anchor to its far end, 13, and the position
    // to the start of "two", 4; an anchor left at 8 would drop the pressed word from the
    // selection.
    EXPECT_EQ(13, m_cEdit.textCursor().anchor());
    EXPECT_EQ(4, m_cEdit.textCursor().position());
    EXPECT_EQ("two three", Selected());
}

TEST_F(CodeEditInput, AReadOnlyEditorTakesNoEditsFromItsKeys)
{
    Show("\tone\n\ttwo\nthree");
    m_cEdit.setReadOnly(true);
    const QString strText = m_cEdit.toPlainText();
    Select(0, strText.size());
    QTest::keyClick(&m_cEdit, Qt::Key_Tab);
    QTest::keyClick(&m_cEdit, Qt::Key_Backtab, Qt::ShiftModifier);
    Select(2, 2);
    QTest::keyClick(&m_cEdit, Qt::Key_Return);
    EXPECT_EQ(strText, m_cEdit.toPlainText());
    // Moving through the text still works.
    Select(1, 4);
    // Positions 1 to 4 hold "one" after the tab, so Right collapses the selection to 4, in front
    // of the line break.
    QTest::keyClick(&m_cEdit, Qt::Key_Right);
    EXPECT_EQ(4, m_cEdit.textCursor().position());
    EXPECT_FALSE(m_cEdit.textCursor().hasSelection());
}
