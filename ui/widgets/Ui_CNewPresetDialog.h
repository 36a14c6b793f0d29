#pragma once
// The new-preset popup's form: a name field and a description, then Cancel and OK at the right. Built in
// code on the popup by setupUi; the popup owns it.

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

class Ui_CNewPresetDialog
{
public:
    void setupUi(QWidget* pDialog);
    void retranslateUi(QWidget* pDialog);

    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* m_pName = nullptr;
    QLabel* label_2 = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pOk = nullptr;
};
