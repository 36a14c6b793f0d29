/*
 * Paints a borrowed array of bins column by column, reading it anew at each repaint.
 */
#include "ui/widgets/CHistogramControl.h"

#include <QPainter>

#include <cmath>

CHistogramControl::CHistogramControl(QWidget* pParent) : QWidget(pParent) {}

void CHistogramControl::SetHistogram(const float* pHistogram)
{
    m_pHistogram = pHistogram;
}

// An inner width of 512 shows each bin twice (column 511 gives bin 255); one of 128 shows every
// second bin (column 127 gives 254). The product is taken in long long so that it cannot overflow.
int CHistogramControl::BinForColumn(int nColumn, int nInner)
{
    return nInner > 0 ? static_cast<int>(static_cast<long long>(nColumn) * c_nBins / nInner) : 0;
}

void CHistogramControl::paintEvent(QPaintEvent*)
{
    QPainter cPainter(this);
    const int nWidth = width();
    const int nHeight = height();
    cPainter.fillRect(rect(), QColor(200, 200, 200, 255));
    if (m_pHistogram == nullptr)
        return;
    // The last column offset: nWidth - 4 inner columns, drawn at x 2 to nWidth - 3.
    const int nLast = nWidth - 5;
    if (nLast < 0 || nHeight < 5)
        return;
    cPainter.setPen(Qt::black);
    const int nBottom = nHeight - 3;
    // A value far outside [0, 1] still ends inside the range of a pixel row.
    const double dLimit = 1.0e6;
    for (int i = 0; i <= nLast; ++i)
    {
        const float fValue = m_pHistogram[BinForColumn(i, nLast + 1)];
        if (!std::isfinite(fValue))
            continue;
        const double dTop = nBottom - (nHeight - 4) * static_cast<double>(fValue);
        const int nTop = static_cast<int>(dTop < -dLimit ? -dLimit : (dTop > dLimit ? dLimit : dTop));
        cPainter.drawLine(i + 2, nBottom, i + 2, nTop);
    }
}
