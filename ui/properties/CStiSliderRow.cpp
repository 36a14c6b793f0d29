#include "ui/properties/CStiSliderRow.h"

#include <QSlider>

bool CStiSliderRow::eventFilter(QObject* pObject, QEvent* pEvent)
{
    // The wheel over the slider scrolls the page instead of moving the slider.
    if (FilterSliderWheel(pObject, pEvent, m_pSlider))
        return true;
    return CStiProperty::eventFilter(pObject, pEvent);
}

void CStiSliderRow::ForgetSliderControls()
{
    m_bUpdating = true;
    if (m_pSlider != nullptr)
        m_pSlider->removeEventFilter(this);
    m_pGroupButton = nullptr;
    m_pRandomizeButton = nullptr;
    m_pThumbWheel = nullptr;
    m_pSlider = nullptr;
    m_bSpinning = false;
}
