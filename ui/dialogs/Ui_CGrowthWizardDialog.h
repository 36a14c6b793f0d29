#pragma once
// The form of the growth wizard dialog, written as the toolkit's generated forms are: setupUi builds the
// widgets into the dialog, retranslateUi sets their texts.

class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

class Ui_CGrowthWizardDialog
{
public:
    QVBoxLayout* verticalLayout_3 = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* gridLayout = nullptr;
    QRadioButton* m_pwGrow = nullptr;
    QLabel* label = nullptr;
    QRadioButton* m_pwReveal = nullptr;
    QLabel* label_2 = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label_3 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
