#pragma once
// CColorSliderWidget: a framed horizontal strip that shows a gradient through a list of colours with a
// marker at an integer value between a minimum and a maximum; a left press, drag or release picks the
// value under the pointer and signals it (every pick signals, also an unchanged value). setValue
// stores without a signal. An empty range draws the marker at the start and picks the minimum.
//
// Threading: GUI thread only.

#include <QColor>
#include <QFrame>
#include <QList>

class CColorSliderWidget : public QFrame
{
    Q_OBJECT
public:
    CColorSliderWidget(QWidget* pParent, const QColor& cFirst, const QColor& cSecond);

    void setMinMaxValues(int nMinimum, int nMaximum);
    void setColors(const QList<QColor>& aColors);
    int value() const { return m_nValue; }
    int minimum() const { return m_nMin; }
    int maximum() const { return m_nMax; }

    // The value a pick at x (widget coordinates) gives.
    int ValueAt(qreal fX) const;
    // The marker's column.
    int MarkerX() const;

    QList<QColor> m_aColors;

public slots:
    void setValue(int nValue);

signals:
    void valueChanged(int nValue);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void Pick(qreal fX);

    int m_nMin = 0;
    int m_nMax = 255;
    int m_nValue = 40;
};
