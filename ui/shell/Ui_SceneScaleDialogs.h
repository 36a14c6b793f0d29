#pragma once
// The forms of the two scene-scaling dialogs, written as the toolkit's generated forms are: setupUi builds
// the widgets into the dialog, retranslateUi sets their texts. Ui_ScaleDialog asks for a factor,
// Ui_UnitConversionDialog for the unit to convert from and the unit to convert to (the scene units in
// their table order, plural).

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QFrame;
class QGridLayout;
class QLabel;

class Ui_ScaleDialog
{
public:
    QLabel* label = nullptr;
    QFrame* line = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_2 = nullptr;
    QDoubleSpinBox* m_pwScale = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The smallest factor the spin box takes: a factor of 0 would collapse the scene.
    static constexpr double c_dSmallestScale = 0.00001;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};

class Ui_UnitConversionDialog
{
public:
    QLabel* label = nullptr;
    QLabel* m_pCurrentUnit = nullptr;
    QFrame* line = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* m_pwConvertFrom = nullptr;
    QComboBox* m_pwConvertTo = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
