#pragma once
// CClickSlider: a slider whose value jumps to the point under the pointer on a press and while dragging;
// it emits sliderMoved and never sliderPressed or sliderReleased.
//
// CSmartSlider: a floating-point slider with a reset button "R", built on CClickSlider, with a
// square-law response when its range is symmetric around zero (finer control near 0).

#include <QSlider>
#include <QWidget>

class QToolButton;

class CClickSlider : public QSlider
{
    Q_OBJECT
public:
    explicit CClickSlider(QWidget* parent = nullptr);

    // The value for a pointer at (x, y); false when the slider is too small to map a position (then
    // it keeps its value).
    bool ValueAt(const QPoint& point, int& nValue) const;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void MoveTo(QMouseEvent* pEvent);
};

class CSmartSlider : public QWidget
{
    Q_OBJECT
public:
    explicit CSmartSlider(QWidget* parent = nullptr);

    void SetValue(float fValue);
    float GetValue() const;
    void SetMinMax(float fMinimum, float fMaximum);
    CClickSlider* GetSlider() const { return m_pSlider; }
    QToolButton* GetResetButton() const { return m_pReset; }

signals:
    void SliderChanged();

public slots:
    void SliderMoved(int nPosition);
    void Reset();

private:
    bool IsSymmetric() const { return m_fMinimum == -m_fMaximum; }

    CClickSlider* m_pSlider = nullptr;
    QToolButton* m_pReset = nullptr;
    float m_fMinimum = 0.0f;
    float m_fMaximum = 1.0f;
};
