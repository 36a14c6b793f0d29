#pragma once
// CHistogramControl: a widget that draws a 256-bin histogram as black columns on grey, the bins stretched
// or sampled across its inner width (a 2-pixel border on every side); 1 fills the inner height. Without
// a histogram it is a plain grey rectangle. Values are drawn as they are (above 1 past the top, below 0
// downward) except those that are not finite numbers, which draw as empty bins.
//
// Threading: GUI thread only.

#include <QWidget>

class CHistogramControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int c_nBins = 256;

    explicit CHistogramControl(QWidget* pParent = nullptr);

    // c_nBins values, not owned: the caller keeps them alive while the control shows them. Null for
    // none. Does not repaint.
    void SetHistogram(const float* pHistogram);

    // The bin drawn in column offset nColumn of an inner width of nInner columns.
    static int BinForColumn(int nColumn, int nInner);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    const float* m_pHistogram = nullptr;
};
