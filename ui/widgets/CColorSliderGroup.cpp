/*
 * Lays out a caption and a strip in one row and keeps their values equal through two opposite
 * connections. A pick in the strip reaches setValue, which stores it and emits valueChanged; that
 * signal returns to the strip, which already holds the value and stops there. A value set from
 * outside takes the same path, starting at the group.
 */
#include "ui/widgets/CColorSliderGroup.h"

#include "ui/widgets/CColorSliderWidget.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace
{
QLabel* SideLabel(QWidget* pParent, const QString& strText)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    pLabel->setMaximumHeight(8);
    pLabel->setMinimumSize(10, 8);
    return pLabel;
}
} // namespace

CColorSliderGroup::CColorSliderGroup(QWidget* pParent, const QString& strCaption, const QColor& cFirst,
                                     const QColor& cSecond, bool bLabelRight)
    : QWidget(pParent)
{
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabel = SideLabel(pParent, strCaption);
    m_pLabel->setIndent(2);
    m_pSlider = new CColorSliderWidget(pParent, cFirst, cSecond);
    m_pSlider->setMaximumSize(16777215, 10);
    m_pSlider->setMinimumHeight(10);
    m_pSlider->setMaximumHeight(10);
    m_pSlider->setFrameShape(QFrame::Panel);
    m_pSlider->setFrameShadow(QFrame::Sunken);
    m_pLayout->addWidget(m_pLabel);
    m_pLayout->addWidget(m_pSlider);
    // Needs both widgets in the layout, since it takes one out and appends it again.
    setLabelRight(bLabelRight);
    connect(m_pSlider, &CColorSliderWidget::valueChanged, this, &CColorSliderGroup::setValue);
    connect(this, &CColorSliderGroup::valueChanged, m_pSlider, &CColorSliderWidget::setValue);
}

void CColorSliderGroup::setValue(int nValue)
{
    // This test ends the round trip between group and strip; without it the group would signal
    // values it already holds.
    if (nValue == m_nValue)
        return;
    m_nValue = nValue;
    emit valueChanged(m_nValue);
}

void CColorSliderGroup::setMinMaxValues(int nMinimum, int nMaximum)
{
    m_pSlider->setMinMaxValues(nMinimum, nMaximum);
    // A value of 200 with limits 0 and 100 becomes 100. If the limits are reversed, nMinimum wins.
    m_nValue = std::max(nMinimum, std::min(m_nValue, nMaximum));
}

void CColorSliderGroup::setLabelRight(bool bRight)
{
    // Whichever widget belongs last is moved to the end of the row. After addMargin it would land
    // behind the margin, so the side is chosen first.
    m_pLayout->removeWidget(bRight ? static_cast<QWidget*>(m_pLabel) : m_pSlider);
    m_pLayout->addWidget(bRight ? static_cast<QWidget*>(m_pLabel) : m_pSlider);
    m_pLabel->setAlignment((bRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void CColorSliderGroup::addMargin()
{
    QLabel* pMargin = SideLabel(parentWidget(), QString());
    pMargin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLayout->addWidget(pMargin);
}
