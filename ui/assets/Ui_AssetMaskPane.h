#pragma once
// The mask pane's form: the list row (drag button, name combo, "+/-", add-from-file and copy/paste
// buttons), behaviour, type and fuzziness, and a stack of three pages: 0 the image mask (file, channel,
// preview), 1 the terrain mask (slope and elevation ranges), 2 the texcoord mask (U and V ranges). Built
// in code on the dock by setupUi; the pane owns it and makes its own connections.
//
// Threading: GUI thread only.

#include "ui/assets/Ui_AssetListRow.h"

class CDoubleSpinBox;
class COpenGLPreview;
class QGridLayout;
class QLabel;
class QRadioButton;
class QStackedWidget;

class Ui_AssetMaskPane : public Ui_AssetListRow
{
public:
    void setupUi(QDockWidget* pDock);
    void retranslateUi(QDockWidget* pDock);

    QVBoxLayout* verticalLayout_2 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label_6 = nullptr;
    CNoWheelComboBox* m_pwBehavior = nullptr;
    QLabel* label_5 = nullptr;
    CNoWheelComboBox* m_pwType = nullptr;
    QLabel* label_7 = nullptr;
    CDoubleSpinBox* m_pwFuzziness = nullptr;
    QStackedWidget* m_pwStack = nullptr;

    // Image page.
    QWidget* page = nullptr;
    QGridLayout* gridLayout_4 = nullptr;
    QLabel* label_8 = nullptr;
    QLabel* label_9 = nullptr;
    COpenGLPreview* m_pwPreview = nullptr;

    // Terrain page.
    QWidget* page_2 = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* m_pwLabel1 = nullptr;
    CDoubleSpinBox* m_pwMin1 = nullptr;
    CDoubleSpinBox* m_pwMax1 = nullptr;
    QRadioButton* m_pwRelative = nullptr;
    CDoubleSpinBox* m_pwMin2 = nullptr;
    CDoubleSpinBox* m_pwMax2 = nullptr;
    QRadioButton* m_pwAbsolute = nullptr;
    CDoubleSpinBox* m_pwAbsMin = nullptr;
    CDoubleSpinBox* m_pwAbsMax = nullptr;

    // Texcoord page.
    QWidget* page_3 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label_11 = nullptr;
    QLabel* label_10 = nullptr;
    QLabel* m_pwLabel1_2 = nullptr;
    CDoubleSpinBox* m_pwMinU = nullptr;
    CDoubleSpinBox* m_pwMaxU = nullptr;
    QLabel* m_pwLabel2_2 = nullptr;
    CDoubleSpinBox* m_pwMinV = nullptr;
    CDoubleSpinBox* m_pwMaxV = nullptr;
};
