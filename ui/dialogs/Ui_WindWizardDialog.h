#pragma once
// The form of the wind wizard dialog, written as the toolkit's generated forms are: setupUi builds the
// widgets into the dialog, retranslateUi sets their texts. The leaves group's form layout holds four
// fixed rows; the wizard appends one row per leaf generator after them.

class CNoWheelComboBox;
class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QVBoxLayout;

class Ui_WindWizardDialog
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label = nullptr;
    CNoWheelComboBox* m_pwModelCombo = nullptr;
    QLabel* label_2 = nullptr;
    CNoWheelComboBox* m_pwWeightsAndLevels = nullptr;
    QLabel* label_4 = nullptr;
    CNoWheelComboBox* m_pwConditions = nullptr;
    QLabel* m_pwFavorLabel = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* m_pwSpeedLabel = nullptr;
    QSlider* m_pwFavorSlider = nullptr;
    QLabel* m_pwQuality = nullptr;
    QGroupBox* m_pwLeavesGroup = nullptr;
    QFormLayout* formLayout_2 = nullptr;
    QLabel* m_pwLeafLikeLabel = nullptr;
    CNoWheelComboBox* m_pwLeafDescriptionCombo = nullptr;
    QLabel* m_pwIndividualLabel = nullptr;
    QCheckBox* m_pwIndividualLeaves = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_6 = nullptr;
    QDialogButtonBox* m_pwButtonBox = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
