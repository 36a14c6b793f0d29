#pragma once
// The paint panel's form: the "Brush" group (size, falloff and strength sliders) above the "Actions"
// group (the exclusive "+/-", "Set" and "Smooth" buttons, the channel boxes, the value field and colour
// button that Set paints, and "Clear"). Built in code on the panel by setupUi; the panel owns it.

class CColorButton;
class CDoubleSpinBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

class Ui_CFreehandPaintWidget
{
public:
    void setupUi(QWidget* pPanel);

    QGroupBox* m_pwBrushGroup = nullptr;
    QSlider* m_pwBrushSize = nullptr;
    QSlider* m_pwBrushFalloff = nullptr;
    QSlider* m_pwBrushStrength = nullptr;
    QGroupBox* m_pwToolGroup = nullptr;
    QPushButton* m_pwPlusMinusCheck = nullptr;
    QLabel* m_pwRGB = nullptr;
    QCheckBox* m_pwR = nullptr;
    QCheckBox* m_pwG = nullptr;
    QCheckBox* m_pwB = nullptr;
    QPushButton* m_pwSetCheck = nullptr;
    CDoubleSpinBox* m_pwSetValue = nullptr;
    CColorButton* m_pwSetColor = nullptr;
    QPushButton* m_pwSmoothCheck = nullptr;
    QPushButton* m_pwClear = nullptr;
};
