#include "ui/widgets/CDoubleSpinBox.h"

#include "framework/OrlSysApp.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Steps of 2^52 and more are shown as they are: they have no fraction to snap.
constexpr double c_dSnapLimit = 4503599627370496.0;
} // namespace

CDoubleSpinBox::CDoubleSpinBox(QWidget* pParent) : QDoubleSpinBox(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
    lineEdit()->setValidator(nullptr);
    lineEdit()->installEventFilter(this);
    setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    m_dValue = value();
}

bool CDoubleSpinBox::ReadNumber(const QString& strText, double& dValue)
{
    bool bNumber = false;
    const double dRead = strText.trimmed().toDouble(&bNumber);
    if (!bNumber || !std::isfinite(dRead))
        return false;
    dValue = dRead;
    return true;
}

void CDoubleSpinBox::TakeLimits()
{
    if (m_dMin != m_dMax)
        return;
    m_dMin = minimum();
    m_dMax = maximum();
    setRange(-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
}

void CDoubleSpinBox::FixValue()
{
    TakeLimits();
    if (m_dValue < m_dMin)
    {
        m_dValue = m_dMax < m_dMin ? m_dMax : m_dMin;
        setValue(m_dValue);
    }
    else if (m_dValue > m_dMax)
    {
        m_dValue = m_dMax;
        setValue(m_dValue);
    }
}

void CDoubleSpinBox::GetMinMax(float& fMinimum, float& fMaximum)
{
    TakeLimits();
    fMinimum = static_cast<float>(m_dMin);
    fMaximum = static_cast<float>(m_dMax);
}

QString CDoubleSpinBox::textFromValue(double dValue) const
{
    const double dStep = singleStep();
    double dShown = dValue;
    if (dStep > 0.0 && std::isfinite(dStep))
    {
        const double dSteps = dValue / dStep;
        if (std::fabs(dSteps) < c_dSnapLimit)
            dShown = std::floor(dSteps + 0.5) * dStep;
    }
    // Whole-number fields show every digit: six significant ones would turn 2147483647 into 2.14748e+09,
    // which the next commit would read back as another number.
    if (decimals() == 0 && std::fabs(dShown) < c_dSnapLimit)
        return QString::number(dShown, 'f', 0);
    return QString::number(dShown, 'g', 6);
}

double CDoubleSpinBox::valueFromText(const QString& strText) const
{
    double dValue = 0.0;
    return ReadNumber(strText, dValue) ? dValue : 0.0;
}

QValidator::State CDoubleSpinBox::validate(QString& strText, int&) const
{
    double dValue = 0.0;
    return ReadNumber(strText, dValue) ? QValidator::Acceptable : QValidator::Invalid;
}

void CDoubleSpinBox::fixup(QString&) const {}

bool CDoubleSpinBox::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == lineEdit() && pEvent->type() == QEvent::MouseButtonDblClick)
    {
        lineEdit()->selectAll();
        return true;
    }
    return QDoubleSpinBox::eventFilter(pObject, pEvent);
}

void CDoubleSpinBox::mousePressEvent(QMouseEvent* pEvent)
{
    emit StartSpin();
    // One step for a press on an arrow, without the toolkit's auto-repeat.
    QDoubleSpinBox::mousePressEvent(pEvent);
    QMouseEvent cRelease(QEvent::MouseButtonRelease, pEvent->localPos(), pEvent->windowPos(),
                         pEvent->screenPos(), pEvent->button(), Qt::NoButton, pEvent->modifiers());
    QDoubleSpinBox::mouseReleaseEvent(&cRelease);
    m_dValue = value();
    FixValue();
    if (!m_bSpinning)
        QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_bSpinning = true;
    m_ptPress = pEvent->localPos().toPoint();
    m_dValue = value();
    m_dTotal = m_dValue;
    pEvent->accept();
}

void CDoubleSpinBox::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (pEvent->buttons() == Qt::NoButton || !m_bSpinning)
    {
        QDoubleSpinBox::mouseMoveEvent(pEvent);
        return;
    }
    lineEdit()->deselect();
    double dDy = m_ptPress.y() - pEvent->localPos().toPoint().y();
    if (OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsShiftDown())
        dDy *= 10.0;
    m_dTotal += singleStep() * 0.01 * dDy * std::fabs(dDy);
    if (std::isfinite(m_dTotal))
        setValue(m_dTotal);
    else
        m_dTotal = value();
    QCursor::setPos(mapToGlobal(m_ptPress));
    m_dValue = value();
    FixValue();
    // Painted with the next pass of the event loop, once for the step.
    update();
    pEvent->accept();
}

void CDoubleSpinBox::mouseReleaseEvent(QMouseEvent* pEvent)
{
    setCursor(Qt::ArrowCursor);
    if (m_bSpinning)
    {
        QApplication::restoreOverrideCursor();
        m_bSpinning = false;
    }
    m_dValue = value();
    FixValue();
    emit EndSpin();
    pEvent->accept();
}

double CDoubleSpinBox::StepFrom(double dValue, int nDirection, double dSingleStep, bool bWholeNumbers)
{
    if (bWholeNumbers || !std::isfinite(dValue))
        return dSingleStep;
    double dSize = std::max(std::fabs(dValue), 0.1);
    // Towards zero an exact power of ten counts as the size below it.
    if ((dValue > 0.0) != (nDirection > 0) && dValue != 0.0)
        dSize *= 1.0 - 1e-9;
    const double dStep = std::pow(10.0, std::floor(std::log10(dSize)) - 1.0);
    return std::isfinite(dStep) ? std::max(dStep, dSingleStep) : dSingleStep;
}

void CDoubleSpinBox::stepBy(int nSteps)
{
    TakeLimits();
    const int nDirection = nSteps < 0 ? -1 : 1;
    double dNew = value();
    for (int i = 0; i < std::abs(nSteps); ++i)
        dNew += nDirection * StepFrom(dNew, nDirection, singleStep(), decimals() == 0);
    // Within the limits (the toolkit's range is the whole float range once they are taken over).
    dNew = m_dMax < m_dMin ? m_dMax : std::min(std::max(dNew, m_dMin), m_dMax);
    if (!std::isfinite(dNew))
        return;
    setValue(dNew);
    m_dValue = value();
    selectAll();
}

void CDoubleSpinBox::wheelEvent(QWheelEvent* pEvent)
{
    // Only the field being edited takes the wheel: over the others the page scrolls.
    if (!hasFocus() || pEvent->angleDelta().y() == 0)
    {
        pEvent->ignore();
        return;
    }
    emit StartSpin();
    QDoubleSpinBox::wheelEvent(pEvent);
    emit EndSpin();
    pEvent->accept();
}

void CDoubleSpinBox::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter)
    {
        if (lineEdit()->text().trimmed().isEmpty())
            setValue(0.0);
        else
            interpretText();
        m_dValue = value();
        FixValue();
    }
    QDoubleSpinBox::keyPressEvent(pEvent);
}

void CDoubleSpinBox::keyReleaseEvent(QKeyEvent* pEvent)
{
    QDoubleSpinBox::keyReleaseEvent(pEvent);
}

void CDoubleSpinBox::focusInEvent(QFocusEvent* pEvent)
{
    lineEdit()->selectAll();
    m_dValue = value();
    FixValue();
    QDoubleSpinBox::focusInEvent(pEvent);
}

void CDoubleSpinBox::focusOutEvent(QFocusEvent* pEvent)
{
    lineEdit()->deselect();
    // The typed text counts first, so that a change made without keyboard tracking is seen.
    if (lineEdit()->text().trimmed().isEmpty())
        setValue(0.0);
    else
        interpretText();
    const bool bUnchanged = m_dValue == value();
    m_dValue = value();
    FixValue();
    // The toolkit's own handling emits editingFinished() once; nothing at all for an unchanged value.
    const bool bWasBlocked = bUnchanged ? blockSignals(true) : signalsBlocked();
    QDoubleSpinBox::focusOutEvent(pEvent);
    if (bUnchanged)
        blockSignals(bWasBlocked);
}
