/*
 * A plain-text editor for code, with a line-number column on its left and its own handling of Tab,
 * Return, the arrow keys and Ctrl+press. The column is a child widget with no state beyond its
 * editor pointer: it calls back into the editor, which paints the numbers from its visible blocks.
 * The column's width follows the number of digits in the block count and also sets the viewport's
 * left margin, so text and numbers stay apart. Key handling falls through to QPlainTextEdit
 * wherever no special case applies. A Ctrl+press leaves a flag and a position behind for the next
 * mouse move.
 */
#include "ui/widgets/CCodeEdit.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace
{
// The column: a plain child of the editor that asks the editor for its size and its painting, so that a
// derived editor changes both by overriding the editor alone.
class CLineNumberArea : public QWidget
{
public:
    explicit CLineNumberArea(CCodeEdit* pEditor) : QWidget(pEditor), m_pEditor(pEditor) {}

    QSize sizeHint() const override { return QSize(m_pEditor->LineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* pEvent) override { m_pEditor->LineNumberAreaPaintEvent(pEvent); }

private:
    CCodeEdit* m_pEditor;
};

// Tab stops of the editor before a user sets its own, in pixels.
constexpr qreal c_fTabStop = 40.0;
// The numbers end this many pixels in from the column's right edge.
constexpr int c_nNumberInset = 4;

int LeadingBlanks(const QString& strLine)
{
    // A line made up only of blanks counts in full; an empty line gives 0.
    int n = 0;
    while (n < strLine.size() && strLine.at(n).isSpace())
        ++n;
    return n;
}
} // namespace

// The column is created before the body runs because the slots connected there use it; as a child
// widget it is deleted with the editor.
CCodeEdit::CCodeEdit(QWidget* pParent) : QPlainTextEdit(pParent), m_pLineNumberArea(new CLineNumberArea(this))
{
    setTabStopDistance(c_fTabStop);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CCodeEdit::UpdateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CCodeEdit::UpdateLineNumberArea);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Has to follow setFont, since the width is measured in digits of the current font.
    UpdateLineNumberAreaWidth();
}

int CCodeEdit::LineNumberAreaWidth() const
{
    int nDigits = 1;
    // One digit more than the count needs, as padding: 120 lines step through 120, 12 and 1,
    // giving nDigits = 3 and a width of four nines.
    for (int nLines = std::max(1, blockCount()); nLines >= 10; nLines /= 10)
        ++nDigits;
    return (nDigits + 1) * fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

void CCodeEdit::LineNumberAreaPaintEvent(QPaintEvent* pEvent)
{
    QPainter cPainter(m_pLineNumberArea);
    cPainter.fillRect(pEvent->rect(), Qt::darkGray);
    cPainter.setPen(Qt::lightGray);
    cPainter.setFont(font());

    const QRect& cArea = pEvent->rect();
    const int nRight = m_pLineNumberArea->width() - c_nNumberInset;
    const int nFontHeight = fontMetrics().height();
    QTextBlock cBlock = firstVisibleBlock();
    // Block geometry is in document coordinates; contentOffset brings it to viewport coordinates,
    // which the column shares vertically because both start at the same top.
    int nTop = static_cast<int>(blockBoundingGeometry(cBlock).translated(contentOffset()).top());
    int nBottom = nTop + static_cast<int>(blockBoundingRect(cBlock).height());
    while (cBlock.isValid() && nTop <= cArea.bottom())
    {
        // Blocks above the dirty rectangle are stepped over without drawing, but still advance
        // nTop for those below.
        if (cBlock.isVisible() && nBottom >= cArea.top())
        {
            cPainter.drawText(QRect(QPoint(0, nTop), QPoint(nRight, nTop + nFontHeight)),
                              Qt::AlignRight | Qt::AlignBottom, QString::number(cBlock.blockNumber() + 1));
        }
        cBlock = cBlock.next();
        nTop = nBottom;
        nBottom = nTop + static_cast<int>(blockBoundingRect(cBlock).height());
    }
}

void CCodeEdit::SelectUnderCursor(const QPoint& ptPress)
{
    QTextCursor cCursor = textCursor();
    const QString strLine = cCursor.block().text();
    const int nBlockStart = cCursor.block().position();
    const int nColumn = cCursor.positionInBlock();
    // The run of blanks around nAt, from its first blank to just after its last.
    const auto SelectBlanks = [&](int nAt)
    {
        int nFirst = nAt;
        while (nFirst > 0 && strLine.at(nFirst - 1).isSpace())
            --nFirst;
        int nEnd = nAt + 1;
        while (nEnd < strLine.size() && strLine.at(nEnd).isSpace())
            ++nEnd;
        cCursor.setPosition(nBlockStart + nFirst);
        cCursor.setPosition(nBlockStart + nEnd, QTextCursor::KeepAnchor);
    };
    // The text cursor sits between characters, so a press on the right half of a blank can leave
    // it after that blank. The second test catches this: in "a  b" with the cursor at column 3 and
    // the press left of it, the blank at 2 was hit and columns 1 to 3 are selected.
    if (nColumn < strLine.size() && strLine.at(nColumn).isSpace())
        SelectBlanks(nColumn);
    else if (ptPress.x() < cursorRect(cCursor).left() && nColumn > 0 && strLine.at(nColumn - 1).isSpace())
        SelectBlanks(nColumn - 1);
    else
        cCursor.select(QTextCursor::WordUnderCursor);
    m_bCtrlSelection = true;
    setTextCursor(cCursor);
}

void CCodeEdit::IndentSelectedLines(bool bIndent)
{
    QTextCursor cCursor = textCursor();
    QTextDocument* pDocument = document();
    // Block numbers are kept rather than positions, because each edit shifts the positions after
    // it while the number of lines stays the same. A selection that ends at the start of a line
    // includes that line.
    const int nFirst = pDocument->findBlock(cCursor.selectionStart()).blockNumber();
    const int nLast = pDocument->findBlock(cCursor.selectionEnd()).blockNumber();
    // Groups the edits of all the lines into a single undo step, although each is made through its
    // own cursor.
    cCursor.beginEditBlock();
    for (int n = nFirst; n <= nLast; ++n)
    {
        const QTextBlock cBlock = pDocument->findBlockByNumber(n);
        QTextCursor cLine(cBlock);
        if (bIndent)
            cLine.insertText(QStringLiteral("\t"));
        else if (!cBlock.text().isEmpty() && cBlock.text().at(0).isSpace())
        {
            // Unindenting takes one blank character per line, be it a tab or a single space.
            cLine.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            cLine.removeSelectedText();
        }
    }
    cCursor.endEditBlock();
    const QTextBlock cLastBlock = pDocument->findBlockByNumber(nLast);
    cCursor.setPosition(pDocument->findBlockByNumber(nFirst).position());
    // A block's length counts its separator, so subtracting 1 ends the selection after the last
    // character of the line.
    cCursor.setPosition(cLastBlock.position() + cLastBlock.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(cCursor);
}

void CCodeEdit::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    QTextCursor cCursor = textCursor();
    // A read-only editor (a shown source) takes no edits, not even those made on its keys' behalf.
    const bool bEditable = !isReadOnly();
    if (bEditable && (nKey == Qt::Key_Tab || nKey == Qt::Key_Backtab))
    {
        // Only a selection spanning several lines is indented as a block; otherwise the key goes
        // on to the base class.
        if (cCursor.hasSelection() &&
            document()->findBlock(cCursor.selectionStart()) != document()->findBlock(cCursor.selectionEnd()))
        {
            const bool bUnindent = nKey == Qt::Key_Backtab || pEvent->modifiers().testFlag(Qt::ShiftModifier);
            IndentSelectedLines(!bUnindent);
            pEvent->accept();
            return;
        }
    }
    else if (bEditable && (nKey == Qt::Key_Return || nKey == Qt::Key_Enter))
    {
        if (pEvent->modifiers().testFlag(Qt::ControlModifier))
        {
            emit Apply();
            pEvent->accept();
            return;
        }
        // Read before the base class handles the key, which replaces the selection and splits the
        // line. Return at the end of "\tfoo" thus starts the next line with one tab.
        const QString strLine = document()->findBlock(cCursor.selectionStart()).text();
        const QString strIndent = strLine.left(LeadingBlanks(strLine));
        QPlainTextEdit::keyPressEvent(pEvent);
        if (!strIndent.isEmpty())
            insertPlainText(strIndent);
        pEvent->accept();
        return;
    }
    else if ((nKey == Qt::Key_Left || nKey == Qt::Key_Right) && cCursor.hasSelection())
    {
        cCursor.setPosition(nKey == Qt::Key_Left ? cCursor.selectionStart() : cCursor.selectionEnd());
        setTextCursor(cCursor);
        pEvent->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(pEvent);
}

void CCodeEdit::mousePressEvent(QMouseEvent* pEvent)
{
    m_bCtrlSelection = false;
    m_ptPress = pEvent->localPos().toPoint();
    const bool bCtrl = pEvent->modifiers().testFlag(Qt::ControlModifier);
    // A press inside a selection would start dragging it, and its release would drop the new selection.
    if (bCtrl && textCursor().hasSelection())
        setTextCursor(cursorForPosition(m_ptPress));
    // The base class places the text cursor at the press, which SelectUnderCursor then reads, so
    // the order matters.
    QPlainTextEdit::mousePressEvent(pEvent);
    if (bCtrl)
        SelectUnderCursor(m_ptPress);
}

void CCodeEdit::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bCtrlSelection)
    {
        const QPoint ptMouse = pEvent->localPos().toPoint();
        // The base class extends a drag from the anchor, so a drag to the left or upwards needs
        // the anchor at the selection's end. With a word at 10 to 15, dragging to 4 then selects 4
        // to 15 instead of losing the word.
        if (ptMouse.x() < m_ptPress.x() || ptMouse.y() < m_ptPress.y())
        {
            QTextCursor cCursor = textCursor();
            const int nStart = cCursor.selectionStart();
            cCursor.setPosition(cCursor.selectionEnd());
            cCursor.setPosition(nStart, QTextCursor::KeepAnchor);
            setTextCursor(cCursor);
        }
    }
    // Only the first move after the press picks the direction; later moves leave the anchor alone.
    m_bCtrlSelection = false;
    QPlainTextEdit::mouseMoveEvent(pEvent);
}

void CCodeEdit::resizeEvent(QResizeEvent* pEvent)
{
    QPlainTextEdit::resizeEvent(pEvent);
    PlaceLineNumberArea();
}

void CCodeEdit::UpdateLineNumberAreaWidth(int /*nUnused*/)
{
    // The gap is added to the margin but not to the column's own width, so it stays empty between
    // numbers and text.
    setViewportMargins(LineNumberAreaWidth() + c_nNumberGap, 0, 0, 0);
    PlaceLineNumberArea();
}

void CCodeEdit::PlaceLineNumberArea()
{
    const QRect cContents = contentsRect();
    m_pLineNumberArea->setGeometry(
        QRect(cContents.left(), cContents.top(), LineNumberAreaWidth(), cContents.height()));
}

void CCodeEdit::UpdateLineNumberArea(const QRect& cRect, int nScrolledY)
{
    // Scrolling shifts the pixels already painted, so only the uncovered strip needs new numbers.
    if (nScrolledY != 0)
        m_pLineNumberArea->scroll(0, nScrolledY);
    else
        m_pLineNumberArea->update(0, cRect.y(), m_pLineNumberArea->width(), cRect.height());
    // An update covering the whole viewport also measures the width again, catching changes that
    // came without a new block count.
    if (cRect.contains(viewport()->rect()))
        UpdateLineNumberAreaWidth();
}
