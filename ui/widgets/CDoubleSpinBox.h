#pragma once
// CDoubleSpinBox: the number field of the forms. Its limits are its range as first configured: the first
// time they are needed they are taken over and the toolkit's range is opened to the whole float range,
// so that any typed number is accepted and clamped into the limits when it is committed (Return, Enter,
// focus out). The shown text snaps to the single step. A press on the arrows steps once and then drags:
// moving the pointer up or down changes the value with the square of the movement (Shift 100 times as
// much) while the pointer stays hidden and is put back after every move; StartSpin() and EndSpin() mark
// the drag so that owners make one undo entry of it. The arrows, the Up and Down keys and the wheel step
// a whole-number field by its single step and any other by a step that follows the value's size (a tenth
// of its leading power of ten, 1 on 40, 0.01 on 0.5), clamped into the limits. The wheel steps the field
// that has the keyboard focus (the one being edited), one StartSpin()/EndSpin() pair per notch, and is
// passed on to the parent over any other, so that a scrolling page scrolls. Text that is not a finite number is never taken over; an empty text commits 0.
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
    // The step from dValue in the direction of nDirection (+1 up, -1 down) for a field of that single step
    // and whole-number kind: dSingleStep for whole numbers, else a tenth of the leading power of ten of
    // the value (0.01 below 0.1), never below dSingleStep. Towards zero the step of the smaller size
    // applies at an exact power of ten, so that 10 steps down to 9.9 and 9.9 back up to 10.
    static double StepFrom(double dValue, int nDirection, double dSingleStep, bool bWholeNumbers);
    void stepBy(int nSteps) override;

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
