#pragma once
// The form of the season selector, written as the toolkit's generated forms are.

class CClickSlider;
class QCheckBox;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class Ui_CSeasonSelector
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* m_pPrevious = nullptr;
    CClickSlider* m_pwSeasonSlider = nullptr;
    QToolButton* m_pNext = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QCheckBox* m_pwShowDroppedLeaves = nullptr;
    QPushButton* m_pEdit = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
