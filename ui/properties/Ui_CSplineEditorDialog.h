#pragma once
// The curve editor dialog's form: one row of controls (parent level, Draw, presets, the X and Y fields,
// the pin) above the curve editor widget, which takes all extra height. Built in code on the dialog by
// setupUi; the dialog owns it.

class CBezierSplineEditor;
class CDoubleSpinBox;
class CNoWheelComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

class Ui_CSplineEditorDialog
{
public:
    // The preset entries, in the curve's preset numbering: item i applies preset i; item 0 is the header.
    static constexpr int c_nPresetCount = 24;

    // The file name of a preset entry's icon in the interface's picture folder; null for entries without
    // one (the header's comes from its owner).
    static const char* PresetIcon(int nItem);

    void setupUi(QWidget* pDialog);
    void retranslateUi(QWidget* pDialog);

    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* m_pParentLabel = nullptr;
    CNoWheelComboBox* m_pwParent = nullptr;
    QPushButton* m_pDraw = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    CNoWheelComboBox* m_pwPresets = nullptr;
    QLabel* label_3 = nullptr;
    CDoubleSpinBox* m_pwX = nullptr;
    QLabel* label_4 = nullptr;
    CDoubleSpinBox* m_pwY = nullptr;
    QPushButton* m_pwPin = nullptr;
    CBezierSplineEditor* m_pwEditor = nullptr;
};
