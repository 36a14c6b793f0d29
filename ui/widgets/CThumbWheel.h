#pragma once
// CThumbWheel: a horizontal strip dragged with the mouse like a thumb wheel. Each move reports its motion
// in pixels (ten times that with Shift) and counts the whole steps of 20 pixels it passed.
//
// CThumbWheelNumber: a thumb wheel, a spin box and an optional reset button in one row for one floating
// value; a pixel of wheel motion changes the value by 0.01.

#include <QWidget>

class CDoubleSpinBox;
class QToolButton;

class CThumbWheel : public QWidget
{
    Q_OBJECT
public:
    explicit CThumbWheel(QWidget* parent = nullptr);

    // Clears the motion state and sets the step back to 20 pixels; does not repaint by itself.
    void Reset();
    // Pixels of motion a step (at least 1).
    void SetStepSize(int iPixels) { m_iStepSize = iPixels > 0 ? iPixels : 1; }
    int GetStepSize() const { return m_iStepSize; }
    // Whole steps passed in the last move (negative to the left).
    int GetSteps() const { return m_iSteps; }
    int GetTotalMotion() const { return m_iTotalMotion; }
    int GetStepRemainder() const { return m_iStepRemainder; }
    // The x positions of the grooves drawn over a strip of the given width.
    std::vector<int> GrooveXs(int iWidth) const;

signals:
    void SignalStartSpin();
    void SignalEndSpin();
    void SignalValueChanged(int nValue);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    int m_iTotalMotion = 0;
    int m_iDelta = 0;
    int m_iCurrentX = 0;
    int m_iLastX = 0;
    int m_iStepRemainder = 0;
    int m_iSteps = 0;
    int m_iStepSize = 20;
};

class CThumbWheelNumber : public QWidget
{
    Q_OBJECT
public:
    explicit CThumbWheelNumber(QWidget* parent = nullptr);

    // The reset button shows unless the default is the largest float (no default).
    void SetDefault(float fDefault);
    void SetMinMax(float fMinimum, float fMaximum);
    void SetValue(float fValue, bool bAsDefault);
    float GetValue() const;

    CThumbWheel* GetWheel() const { return m_pWheel; }
    CDoubleSpinBox* GetSpinBox() const { return m_pSpinBox; }
    QToolButton* GetResetButton() const { return m_pReset; }

signals:
    void ValueChanged();

public slots:
    void ThumbWheelChanged(int iSteps);
    void SpinBoxChanged(double fValue);
    void Reset();

private:
    CThumbWheel* m_pWheel = nullptr;
    CDoubleSpinBox* m_pSpinBox = nullptr;
    QToolButton* m_pReset = nullptr;
    float m_fDefault = 3.4028235e38f;
};
