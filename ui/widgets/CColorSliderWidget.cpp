/*
 * Maps a pointer column to an integer value and the value back to a marker column, and paints the
 * gradient with that marker. The three mouse handlers meet in Pick, which stores the value, asks
 * for a repaint and signals. Because setValue stays silent, an owner can send the signalled value
 * straight back without starting a loop.
 */
#include "ui/widgets/CColorSliderWidget.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CColorSliderWidget::CColorSliderWidget(QWidget* pParent, const QColor& cFirst, const QColor& cSecond)
    : QFrame(pParent), m_aColors{cFirst, cSecond}
{
}

void CColorSliderWidget::setMinMaxValues(int nMinimum, int nMaximum)
{
    m_nMin = nMinimum;
    m_nMax = nMaximum;
    update();
}

void CColorSliderWidget::setColors(const QList<QColor>& aColors)
{
    m_aColors = aColors;
    // Paints at once, whereas the update() used elsewhere waits for the event loop.
    repaint();
}

void CColorSliderWidget::setValue(int nValue)
{
    if (nValue == m_nValue)
        return;
    m_nValue = nValue;
    update();
}

// With limits 0 and 255 and a width of 200, x = 50 is a share of 0.25, and 63.75 is cut to 63.
// Reversed limits work too: from 100 to 0 the same share gives 75.
int CColorSliderWidget::ValueAt(qreal fX) const
{
    if (width() <= 0 || m_nMax == m_nMin)
        return m_nMin;
    const float fShare =
        std::clamp(static_cast<float>(std::round(fX)) / static_cast<float>(width()), 0.0f, 1.0f);
    // In 64 bits: the range of two extreme limits does not fit an int.
    const long long nRange = static_cast<long long>(m_nMax) - m_nMin;
    const long long nValue = m_nMin + static_cast<long long>(static_cast<double>(nRange) * fShare);
    // std::clamp needs its lower bound first, so the limits are ordered here.
    return static_cast<int>(
        std::clamp<long long>(nValue, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax)));
}

int CColorSliderWidget::MarkerX() const
{
    if (m_nMax == m_nMin)
        return 0;
    const float fX = static_cast<float>(width()) *
                     static_cast<float>(static_cast<long long>(m_nValue) - m_nMin) /
                     static_cast<float>(static_cast<long long>(m_nMax) - m_nMin);
    if (!std::isfinite(fX))
        return 0;
    // Converting a float outside the range of int is undefined, and a value far outside the limits
    // could produce one.
    return static_cast<int>(std::clamp(fX, -1.0e6f, 1.0e6f));
}

void CColorSliderWidget::Pick(qreal fX)
{
    m_nValue = ValueAt(fX);
    update();
    // Emitted last, so slots find the new value in value().
    emit valueChanged(m_nValue);
}

void CColorSliderWidget::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        Pick(pEvent->localPos().x());
}

void CColorSliderWidget::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
    {
        setCursor(Qt::ArrowCursor);
        // The release picks once more, so a plain click signals twice, on press and on release.
        Pick(pEvent->localPos().x());
    }
}

void CColorSliderWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
    // An exact comparison: a drag with a second button held down picks nothing.
    if (pEvent->buttons() == Qt::LeftButton)
        Pick(pEvent->localPos().x());
}

void CColorSliderWidget::paintEvent(QPaintEvent* pEvent)
{
    {
        // The inner block destroys this painter before QFrame::paintEvent opens its own; a widget
        // can have only one active painter. The frame is drawn last, over the gradient.
        QPainter cPainter(this);
        const QRect cRect(0, 0, width(), height());
        if (!isEnabled())
            cPainter.fillRect(cRect, Qt::gray);
        else
        {
            QLinearGradient cGradient(0, 0, width(), 0);
            const int nStops = m_aColors.size();
            for (int i = 0; i < nStops; ++i)
                cGradient.setColorAt(nStops > 1 ? static_cast<qreal>(i) / (nStops - 1) : 0.0, m_aColors[i]);
            cPainter.setPen(Qt::NoPen);
            cPainter.setBrush(cGradient);
            cPainter.drawRect(cRect);
            // For column 49 the white line is at 49, with dark grey ones at 48 and 50.
            const int nX = MarkerX();
            cPainter.setPen(QPen(Qt::white, 1));
            cPainter.drawLine(nX, 0, nX, height());
            cPainter.setPen(QPen(Qt::darkGray, 1));
            cPainter.drawLine(nX - 1, 0, nX - 1, height());
            cPainter.drawLine(nX + 1, 0, nX + 1, height());
        }
    }
    QFrame::paintEvent(pEvent);
}
