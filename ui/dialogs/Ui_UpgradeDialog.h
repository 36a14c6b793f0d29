#pragma once
// The form of the legacy-upgrade dialog, written as the toolkit's generated forms are: setupUi builds the
// widgets into the dialog (the warning, the spine and leaf groups, the best practices, the two buttons),
// retranslateUi sets their texts.

class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Ui_UpgradeDialog
{
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QGroupBox* m_pwSpinesGroup = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label_4 = nullptr;
    QCheckBox* m_pwCaps = nullptr;
    QLabel* label_5 = nullptr;
    QCheckBox* m_pwFronds = nullptr;
    QLabel* label_3 = nullptr;
    QCheckBox* m_pwExtensions = nullptr;
    QGroupBox* m_pwLeavesGroup = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label_6 = nullptr;
    QComboBox* m_pwLeaves = nullptr;
    QLabel* label_2 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_pwUpgradeNow = nullptr;
    QPushButton* m_pwCancel = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
