#pragma once
// CStiSliderRow: what the number and curve rows share beyond the row base: the slider,
// thumb wheel and randomize button that may stand beside the spin box, the wheel over the slider
// scrolling the page instead of moving it, and the forgetting of these controls when the row is cleared.
//
// Threading: GUI thread only.

#include "ui/properties/CStiProperty.h"

class CThumbWheel;
class QPushButton;
class QSlider;

class CStiSliderRow : public CStiProperty
{
    Q_OBJECT
public:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

    QPushButton* m_pRandomizeButton = nullptr;
    CThumbWheel* m_pThumbWheel = nullptr;
    QSlider* m_pSlider = nullptr;

protected:
    // The first half of a clear: updates held off, the slider's wheel filter removed, the main control,
    // the randomize button, the wheel and the slider forgotten and any spin ended. The row kind forgets
    // its own controls, then clears the row base.
    void ForgetSliderControls();
};
