/*
 * Turns horizontal mouse drags into changes of a number. A press stores the start position, a move
 * turns the distance since the previous event into a pixel count, and CThumbWheelNumber adds a
 * hundredth of that count to its spin box. The spin box holds the value: wheel, reset button and
 * typing meet in its valueChanged signal, which goes out as ValueChanged. The wheel itself keeps
 * only motion, from which it places the grooves it paints.
 */
#include "ui/widgets/CThumbWheel.h"

#include "framework/OrlSysApp.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/FormBuilder.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
int RoundX(const QMouseEvent* pEvent)
{
    // Floor after adding a half rounds alike on both sides of zero, where a bare cast would cut
    // towards zero: -1.3 gives -1 and -1.7 gives -2.
    return static_cast<int>(std::floor(pEvent->localPos().x() + 0.5));
}
} // namespace

CThumbWheel::CThumbWheel(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

// CThumbWheelNumber::SetValue runs this too, so a size given through SetStepSize lasts only until
// the next SetValue.
void CThumbWheel::Reset()
{
    m_iTotalMotion = 0;
    m_iDelta = 0;
    m_iCurrentX = 0;
    m_iLastX = 0;
    m_iStepRemainder = 0;
    m_iSteps = 0;
    m_iStepSize = 20;
}

void CThumbWheel::mousePressEvent(QMouseEvent* pEvent)
{
    m_iCurrentX = RoundX(pEvent);
    // The first move is measured from here. The total motion is kept, so the grooves do not jump
    // on a new press.
    m_iLastX = m_iCurrentX;
    m_iDelta = 0;
    emit SignalStartSpin();
}

void CThumbWheel::mouseReleaseEvent(QMouseEvent* pEvent)
{
    m_iCurrentX = RoundX(pEvent);
    m_iLastX = m_iCurrentX;
    m_iDelta = 0;
    emit SignalEndSpin();
}

void CThumbWheel::mouseMoveEvent(QMouseEvent* pEvent)
{
    m_iCurrentX = RoundX(pEvent);
    m_iDelta = m_iCurrentX - m_iLastX;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bShift =
        (pApp != nullptr && pApp->IsShiftDown()) || (pEvent->modifiers() & Qt::ShiftModifier) != 0;
    if (bShift)
        m_iDelta *= 10;
    m_iSteps = 0;
    m_iTotalMotion += m_iDelta;
    m_iLastX = m_iCurrentX;
    m_iStepRemainder += m_iDelta;
    // With steps of 20, a motion of 45 counts two steps and carries 5 into the next move; exactly
    // 20 stays in the remainder, as the test is strict.
    while (m_iStepRemainder > m_iStepSize)
    {
        m_iStepRemainder -= m_iStepSize;
        ++m_iSteps;
    }
    while (m_iStepRemainder < -m_iStepSize)
    {
        m_iStepRemainder += m_iStepSize;
        --m_iSteps;
    }
    emit SignalValueChanged(m_iDelta);
    update();
}

std::vector<int> CThumbWheel::GrooveXs(int iWidth) const
{
    std::vector<int> vXs;
    if (iWidth <= 1)
        return vXs;
    // The remainder of the total motion shifts the pattern: a total of 45 with steps of 20 puts
    // grooves at 5, 25, 45. A negative total starts left of the strip: -5 gives -5, 15, 35.
    for (int x = m_iTotalMotion % m_iStepSize; x < iWidth; x += m_iStepSize)
        vXs.push_back(x);
    return vXs;
}

void CThumbWheel::paintEvent(QPaintEvent* /*pEvent*/)
{
    QPainter cPainter(this);
    QStyleOption cOption;
    cOption.initFrom(this);
    // A direct QWidget subclass has to draw this itself for a style sheet's background to show.
    style()->drawPrimitive(QStyle::PE_Widget, &cOption, &cPainter, this);
    QPen cPen(QColor(54, 54, 54), 1, Qt::SolidLine);
    cPen.setCosmetic(true);
    cPainter.setPen(cPen);
    cPainter.setBrush(Qt::NoBrush);
    const QRect rect = contentsRect();
    for (int x : GrooveXs(rect.width()))
        cPainter.drawLine(rect.left() + x, rect.top() + rect.height() - 2, rect.left() + x, rect.top() + 1);
}

CThumbWheelNumber::CThumbWheelNumber(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(5);
    m_pWheel = new CThumbWheel(this);
    m_pSpinBox = new CDoubleSpinBox(this);
    m_pSpinBox->setDecimals(3);
    m_pSpinBox->setSingleStep(0.001);
    m_pReset = dvforms::NewNamed<QToolButton>(this, "ThumbwheelReset");
    m_pReset->hide();
    pLayout->addWidget(m_pWheel);
    pLayout->addWidget(m_pSpinBox);
    pLayout->addWidget(m_pReset);
    connect(m_pWheel, &CThumbWheel::SignalValueChanged, this, &CThumbWheelNumber::ThumbWheelChanged);
    connect(m_pSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CThumbWheelNumber::SpinBoxChanged);
    connect(m_pReset, &QToolButton::clicked, this, &CThumbWheelNumber::Reset);
}

void CThumbWheelNumber::SetDefault(float fDefault)
{
    m_fDefault = fDefault;
    m_pReset->setVisible(fDefault != FLT_MAX);
}

void CThumbWheelNumber::SetMinMax(float fMinimum, float fMaximum)
{
    m_pSpinBox->setMinimum(fMinimum);
    m_pSpinBox->setMaximum(fMaximum);
}

void CThumbWheelNumber::SetValue(float fValue, bool bAsDefault)
{
    m_pSpinBox->setValue(fValue);
    if (bAsDefault)
        SetDefault(fValue);
    m_pWheel->Reset();
}

float CThumbWheelNumber::GetValue() const
{
    return static_cast<float>(m_pSpinBox->value());
}

// The argument is the wheel's motion in pixels, not its step count: 5 pixels at 1.0 give 1.05, and
// with Shift 1.5.
void CThumbWheelNumber::ThumbWheelChanged(int iSteps)
{
    float fMin = 0.0f, fMax = 0.0f;
    m_pSpinBox->GetMinMax(fMin, fMax);
    float fValue = static_cast<float>(iSteps) / 100.0f + GetValue();
    if (fMin <= fMax)
        fValue = std::min(std::max(fValue, fMin), fMax);
    m_pSpinBox->setValue(fValue);
}

void CThumbWheelNumber::SpinBoxChanged(double /*fValue*/)
{
    emit ValueChanged();
}

void CThumbWheelNumber::Reset()
{
    m_pSpinBox->setValue(m_fDefault);
}
