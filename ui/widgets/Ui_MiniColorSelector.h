#pragma once
// The colour picker's form: the swatch cell, the reset button and the eyedropper beside the bright-hue
// and grey strips, then one row a channel (H, S, V, R, G, B) of a label, a gradient slider and a text
// field. Built in code on the picker by setupUi; the picker owns it.

class CColorButton;
class CColorSlider;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

class Ui_MiniColorSelector
{
public:
    void setupUi(QWidget* pForm);
    void retranslateUi(QWidget* pForm);

    QVBoxLayout* verticalLayout = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QWidget* m_pColorSpace = nullptr;
    CColorButton* m_pwLast = nullptr;
    QToolButton* m_pwEyedropper = nullptr;
    CColorSlider* m_pwBrightHue = nullptr;
    CColorSlider* m_pwGray = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* label_5 = nullptr;
    QLabel* label_6 = nullptr;
    CColorSlider* m_pwHue = nullptr;
    CColorSlider* m_pwSaturation = nullptr;
    CColorSlider* m_pwValue = nullptr;
    CColorSlider* m_pwRed = nullptr;
    CColorSlider* m_pwGreen = nullptr;
    CColorSlider* m_pwBlue = nullptr;
    QLineEdit* m_pwHueEdit = nullptr;
    QLineEdit* m_pwSaturationEdit = nullptr;
    QLineEdit* m_pwValueEdit = nullptr;
    QLineEdit* m_pwRedEdit = nullptr;
    QLineEdit* m_pwGreenEdit = nullptr;
    QLineEdit* m_pwBlueEdit = nullptr;
};
