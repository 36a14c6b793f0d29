#pragma once
// The form of the "Generate Collision Objects" dialog, written as the toolkit's generated forms are:
// setupUi builds the widgets into the dialog, retranslateUi sets their texts.

class CDoubleSpinBox;
class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class Ui_CollisionObjectDialog
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QCheckBox* m_pwClear = nullptr;
    QGroupBox* m_pwCapsules = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_3 = nullptr;
    CDoubleSpinBox* m_pwNumCapsules = nullptr;
    QLabel* label_4 = nullptr;
    CDoubleSpinBox* m_pwCapsulePercentage = nullptr;
    QGroupBox* m_pwSpheres = nullptr;
    QFormLayout* formLayout_2 = nullptr;
    QLabel* label_6 = nullptr;
    QCheckBox* m_pwLeaves = nullptr;
    QLabel* label_7 = nullptr;
    QCheckBox* m_pwForces = nullptr;
    QLabel* label_8 = nullptr;
    QCheckBox* m_pwZones = nullptr;
    QLabel* label = nullptr;
    CDoubleSpinBox* m_pwNumSpheres = nullptr;
    QLabel* label_2 = nullptr;
    CDoubleSpinBox* m_pwSpherePercentage = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
