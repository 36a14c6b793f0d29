#include "ui/widgets/CSmartSlider.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace
{
const int c_nSmartRange = 100000;

int RoundCoordinate(double d)
{
    return static_cast<int>(std::floor(d + 0.5));
}
} // namespace

CClickSlider::CClickSlider(QWidget* parent) : QSlider(parent) {}

bool CClickSlider::ValueAt(const QPoint& point, int& nValue) const
{
    // The handle takes 19 pixels, so the track is the rest; a slider no wider than that has no track.
    double f = 0.0;
    if (orientation() == Qt::Horizontal)
    {
        const int nTrack = width() - 19;
        if (nTrack <= 0)
            return false;
        f = static_cast<double>(point.x()) / nTrack;
    }
    else
    {
        const int nTrack = height() - 19;
        if (nTrack <= 0)
            return false;
        f = 1.0 - static_cast<double>(point.y()) / nTrack;
    }
    const double dValue = minimum() + (static_cast<double>(maximum()) - minimum()) * f + 0.5;
    const double dClamped =
        std::min(std::max(dValue, static_cast<double>(minimum())), static_cast<double>(maximum()));
    nValue = static_cast<int>(dClamped);
    return true;
}

void CClickSlider::MoveTo(QMouseEvent* pEvent)
{
    pEvent->accept();
    int nValue = 0;
    const QPoint point(RoundCoordinate(pEvent->localPos().x()), RoundCoordinate(pEvent->localPos().y()));
    if (!ValueAt(point, nValue))
        return;
    setValue(nValue);
    emit sliderMoved(value());
}

void CClickSlider::mousePressEvent(QMouseEvent* pEvent)
{
    MoveTo(pEvent);
}

void CClickSlider::mouseMoveEvent(QMouseEvent* pEvent)
{
    MoveTo(pEvent);
}

void CClickSlider::mouseReleaseEvent(QMouseEvent* pEvent)
{
    pEvent->accept();
}

CSmartSlider::CSmartSlider(QWidget* parent) : QWidget(parent)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pSlider = new CClickSlider(this);
    m_pSlider->setOrientation(Qt::Horizontal);
    m_pSlider->setRange(0, c_nSmartRange);
    m_pSlider->setSingleStep(1);
    m_pSlider->setValue(0);
    m_pReset = new QToolButton(this);
    m_pReset->setText(QStringLiteral("R"));
    pLayout->addWidget(m_pSlider);
    pLayout->addWidget(m_pReset);
    connect(m_pSlider, &QSlider::sliderMoved, this, &CSmartSlider::SliderMoved);
    connect(m_pReset, &QToolButton::clicked, this, &CSmartSlider::Reset);
}

void CSmartSlider::SetValue(float fValue)
{
    // An empty or undefined range has no positions: the slider keeps its place.
    if (!(m_fMaximum > m_fMinimum) || std::isnan(fValue))
        return;
    float c = std::min(std::max(fValue, m_fMinimum), m_fMaximum);
    if (IsSymmetric())
        c = std::copysign(std::sqrt(std::fabs(c)), c);
    const double dPosition =
        (static_cast<double>(c) - m_fMinimum) / (static_cast<double>(m_fMaximum) - m_fMinimum);
    if (!std::isfinite(dPosition))
        return;
    m_pSlider->setValue(static_cast<int>(std::min(std::max(dPosition, 0.0), 1.0) * c_nSmartRange));
}

float CSmartSlider::GetValue() const
{
    float c =
        (m_fMaximum - m_fMinimum) * (static_cast<float>(m_pSlider->value()) / c_nSmartRange) + m_fMinimum;
    if (IsSymmetric())
        c = std::copysign(c * c, c);
    return c;
}

void CSmartSlider::SetMinMax(float fMinimum, float fMaximum)
{
    const float fValue = GetValue();
    m_fMinimum = fMinimum;
    m_fMaximum = fMaximum;
    SetValue(fValue);
}

void CSmartSlider::SliderMoved(int /*nPosition*/)
{
    emit SliderChanged();
}

void CSmartSlider::Reset()
{
    SetValue(0.0f);
    emit SliderChanged();
}
