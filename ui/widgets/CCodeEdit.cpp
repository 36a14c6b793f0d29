#include "ui/widgets/CCodeEdit.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>

#include <algorithm>

namespace
{
// The margin: a plain child of the editor that asks the editor for its size and its painting, so that a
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

// Space on either side of the numbers, in widths of a digit.
constexpr int c_nMarginDigits = 1;
// A tab steps to the next multiple of this many spaces, as shader and script sources are written.
constexpr int c_nTabSpaces = 4;
} // namespace

CCodeEdit::CCodeEdit(QWidget* pParent) : QPlainTextEdit(pParent), m_pLineNumberArea(new CLineNumberArea(this))
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setTabStopDistance(c_nTabSpaces * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CCodeEdit::UpdateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CCodeEdit::UpdateLineNumberArea);
    UpdateLineNumberAreaWidth();
}

int CCodeEdit::LineNumberAreaWidth() const
{
    int nDigits = 1;
    for (int nLines = std::max(1, blockCount()); nLines >= 10; nLines /= 10)
        ++nDigits;
    const int nDigit = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    return (nDigits + 2 * c_nMarginDigits) * nDigit;
}

void CCodeEdit::LineNumberAreaPaintEvent(QPaintEvent* pEvent)
{
    QPainter cPainter(m_pLineNumberArea);
    const QPalette& cPalette = palette();
    cPainter.fillRect(pEvent->rect(), cPalette.color(QPalette::AlternateBase));
    cPainter.setPen(cPalette.color(QPalette::Disabled, QPalette::Text));
    cPainter.setFont(font());

    const int nRight = m_pLineNumberArea->width() - c_nMarginDigits * fontMetrics().horizontalAdvance('9');
    QTextBlock cBlock = firstVisibleBlock();
    qreal fTop = blockBoundingGeometry(cBlock).translated(contentOffset()).top();
    while (cBlock.isValid() && fTop <= pEvent->rect().bottom())
    {
        const qreal fBottom = fTop + blockBoundingRect(cBlock).height();
        if (cBlock.isVisible() && fBottom >= pEvent->rect().top())
        {
            cPainter.drawText(0, static_cast<int>(fTop), nRight, fontMetrics().height(),
                              Qt::AlignRight | Qt::AlignVCenter, QString::number(cBlock.blockNumber() + 1));
        }
        cBlock = cBlock.next();
        fTop = fBottom;
    }
}

void CCodeEdit::resizeEvent(QResizeEvent* pEvent)
{
    QPlainTextEdit::resizeEvent(pEvent);
    PlaceLineNumberArea();
}

void CCodeEdit::UpdateLineNumberAreaWidth()
{
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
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
    if (nScrolledY != 0)
        m_pLineNumberArea->scroll(0, nScrolledY);
    else
        m_pLineNumberArea->update(0, cRect.y(), m_pLineNumberArea->width(), cRect.height());
    if (cRect.contains(viewport()->rect()))
        UpdateLineNumberAreaWidth();
}
