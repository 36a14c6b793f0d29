#pragma once
// CDoubleSpinBox: the number field of the forms. Its limits are its range as first configured: the first
// time they are needed they are taken over and the toolkit's range is opened to the whole float range,
// so that any typed number is accepted and clamped into the limits when it is committed (Return, Enter,
// focus out). The shown text snaps to the single step. A press on the arrows steps once and then drags:
// moving the pointer up or down changes the value with the square of the movement (Shift 100 times as
// much) while the pointer stays hidden and is put back after every move; StartSpin() and EndSpin() mark
// the drag so that owners make one undo entry of it. The wheel is passed on to the parent, so that a
// scrolling page scrolls. Text that is not a finite number is never taken over; an empty text commits 0.
// Leaving the field emits editingFinished() once when the value changed and not at all otherwise.
//
// Threading: GUI thread only.

#include <QDoubleSpinBox>
#include <QPoint>

class CDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit CDoubleSpinBox(QWidget* pParent = nullptr);

    // Takes the limits over when they are not yet taken, and clamps the current value into them.
    void FixValue();
    // The limits (taken over first when needed).
    void GetMinMax(float& fMinimum, float& fMaximum);

    QString textFromValue(double dValue) const override;
    double valueFromText(const QString& strText) const override;
    QValidator::State validate(QString& strText, int& nPosition) const override;
    // Leaves the text as typed: the toolkit's repair drops group separators, which would make "0,5" 5.
    void fixup(QString& strText) const override;

    // The text as a finite number; false for anything else.
    static bool ReadNumber(const QString& strText, double& dValue);

signals:
    void StartSpin();
    void EndSpin();

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    // Takes the limits over when they are not yet taken.
    void TakeLimits();

    QPoint m_ptPress;
    double m_dValue = 0.0;
    double m_dTotal = 0.0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    bool m_bSpinning = false;
};
