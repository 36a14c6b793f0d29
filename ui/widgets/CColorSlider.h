#pragma once
// CColorSlider: a slider of the colour picker drawn as a gradient through its stops m_aColors (over a
// checkerboard when the first stop is translucent) with a line marking the value. A press or a drag
// sets the value straight from the pointer's place along the slider; keys step it as any slider's.
// The owner sizes and fills m_aColors.
//
// Threading: GUI thread only.

#include <QColor>
#include <QSlider>

#include <vector>

class CColorSlider : public QSlider
{
    Q_OBJECT
public:
    explicit CColorSlider(QWidget* pParent = nullptr);
    CColorSlider(Qt::Orientation eOrientation, QWidget* pParent = nullptr);

    // The value at a pointer position in widget coordinates: the slider's range spread over its length
    // (from the bottom for a vertical slider), not yet clamped; the minimum for an empty range or size.
    int ValueAt(const QPointF& cPoint) const;
    // The marker's place along the inner rectangle, in pixels from its start (at least 1; the start for
    // an empty range).
    int MarkerOffset() const;

    std::vector<QColor> m_aColors;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
};
