/*
 * Converts a pointer position to a slider value and the value back to a marker position, and
 * paints the strip from both. A press is handled as a move: ValueAt gives the value and
 * QSlider::setValue clamps it to the range, signals a change and has the slider repainted.
 * Painting reads m_aColors afresh each time, but changing that vector does not by itself cause a
 * repaint.
 */
#include "ui/widgets/CColorSlider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

CColorSlider::CColorSlider(QWidget* pParent) : QSlider(pParent) {}

CColorSlider::CColorSlider(Qt::Orientation eOrientation, QWidget* pParent) : QSlider(eOrientation, pParent) {}

// With a range of 0 to 255 and a width of 100, x = 50 gives 50 * 255 / 100 = 127. A vertical
// slider of height 100 gives 255 at y = 0, because the distance is counted from the bottom.
int CColorSlider::ValueAt(const QPointF& cPoint) const
{
    // Widened before subtracting, since the distance between two extreme limits does not fit an
    // int.
    const long long nRange = static_cast<long long>(maximum()) - minimum();
    const long long nExtent = orientation() == Qt::Horizontal ? width() : height();
    if (nExtent <= 0 || !std::isfinite(cPoint.x()) || !std::isfinite(cPoint.y()))
        return minimum();
    // Far outside the slider the place is its end: the value stays within reach of an int.
    const long long nAlong =
        orientation() == Qt::Horizontal
            ? std::clamp<long long>(std::llround(std::clamp(cPoint.x(), -1e9, 1e9)), -nExtent, 2 * nExtent)
            : nExtent - std::clamp<long long>(std::llround(std::clamp(cPoint.y(), -1e9, 1e9)), -nExtent,
                                              2 * nExtent);
    // A pointer beyond the end gives a value beyond the range: x = 150 in the example above gives
    // 382, which setValue cuts to 255.
    const long long nValue = minimum() + nAlong * nRange / nExtent;
    return static_cast<int>(
        std::clamp<long long>(nValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int CColorSlider::MarkerOffset() const
{
    // The inner rectangle: (1, 1) to (width - 2, height - 2).
    const long long nExtent = orientation() == Qt::Horizontal ? width() - 2 : height() - 2;
    const long long nRange = static_cast<long long>(maximum()) - minimum();
    long long nOffset = 0;
    if (nRange != 0)
        nOffset = nExtent * (value() - minimum()) / nRange;
    // The painter's y grows downwards, so the offset is turned round: with an extent of 100, a
    // value a quarter up the range lies at 75. An empty range puts the vertical marker at the
    // bottom.
    if (orientation() == Qt::Vertical)
        nOffset = nExtent - nOffset;
    return static_cast<int>(nOffset < 1 ? 1 : nOffset);
}

void CColorSlider::mousePressEvent(QMouseEvent* pEvent)
{
    // The base handler is not called, so QSlider's own page steps and handle dragging do not
    // start.
    mouseMoveEvent(pEvent);
}

void CColorSlider::mouseMoveEvent(QMouseEvent* pEvent)
{
    setValue(ValueAt(pEvent->localPos()));
    pEvent->accept();
}

void CColorSlider::paintEvent(QPaintEvent*)
{
    QPainter cPainter(this);
    // Built from two corner points, the rectangle ends one pixel short of the widget, which leaves
    // room for the outline that drawRect adds on the right and bottom.
    const QRect cRect(QPoint(0, 0), QPoint(width() - 2, height() - 2));
    if (cRect.width() <= 0 || cRect.height() <= 0)
        return;
    if (!m_aColors.empty() && m_aColors.front().alpha() < 255)
    {
        cPainter.fillRect(cRect, Qt::white);
        const int nSide = cRect.width() / 2;
        if (nSide > 0)
        {
            // The extra row covers the remainder at the top; intersected() cuts off what sticks
            // out.
            const int nRows = cRect.height() / nSide + 1;
            for (int nRow = 0; nRow < nRows; ++nRow)
            {
                const int nX = nRow % 2 == 0 ? cRect.left() : cRect.left() + nSide;
                const int nY = cRect.bottom() + 1 - (nRow + 1) * nSide;
                cPainter.fillRect(QRect(nX, nY, nSide, nSide).intersected(cRect), Qt::gray);
            }
        }
    }
    const QPointF cStart(cRect.left(), cRect.bottom());
    const QPointF cEnd = orientation() == Qt::Horizontal ? QPointF(cRect.right(), cRect.bottom())
                                                         : QPointF(cRect.left(), cRect.top());
    QLinearGradient cGradient(cStart, cEnd);
    const size_t nStops = m_aColors.size();
    // Stops are spread evenly, three of them at 0, 0.5 and 1; a single stop goes to 0.0, avoiding
    // a division by zero.
    for (size_t i = 0; i < nStops; ++i)
        cGradient.setColorAt(nStops > 1 ? static_cast<qreal>(i) / (nStops - 1) : 0.0, m_aColors[i]);
    cPainter.setPen(Qt::darkGray);
    cPainter.setBrush(nStops > 0 ? QBrush(cGradient) : QBrush(Qt::NoBrush));
    cPainter.drawRect(cRect);

    const QRect cInner = cRect.adjusted(1, 1, 0, 0);
    const int nOffset = MarkerOffset();
    QLine cMarker;
    if (orientation() == Qt::Horizontal)
        cMarker = QLine(cInner.left() + nOffset, cInner.top(), cInner.left() + nOffset, cInner.bottom());
    else
        cMarker = QLine(cInner.left(), cInner.top() + nOffset, cInner.right(), cInner.top() + nOffset);
    cPainter.setBrush(Qt::NoBrush);
    // A white line over a 3-pixel dark one keeps the marker visible on light and dark colours.
    cPainter.setPen(QPen(Qt::darkGray, 3));
    cPainter.drawLine(cMarker);
    cPainter.setPen(QPen(Qt::white, 1));
    cPainter.drawLine(cMarker);
}
