#pragma once
// The displacement pane's form: the list row (drag button, name combo, "+/-", add-from-file and
// copy/paste buttons), the file name with browse and reload, channel, smoothing, brightness, contrast and
// normalising, then the preview of the processed image. Built in code on the dock by setupUi; the pane
// owns it and makes its own connections.
//
// Threading: GUI thread only.

#include "ui/assets/Ui_AssetListRow.h"

class CClickSlider;
class COpenGLPreview;
class QCheckBox;
class QGridLayout;
class QLabel;

class Ui_AssetDisplacementPane : public Ui_AssetListRow
{
public:
    void setupUi(QDockWidget* pDock);
    void retranslateUi(QDockWidget* pDock);

    QVBoxLayout* verticalLayout = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* label_7 = nullptr;
    QLabel* label_8 = nullptr;
    CClickSlider* m_pSmoothing = nullptr;
    QLabel* label_2 = nullptr;
    CClickSlider* m_pBrightness = nullptr;
    QLabel* label_3 = nullptr;
    CClickSlider* m_pContrast = nullptr;
    QLabel* label_4 = nullptr;
    QCheckBox* m_pNormalize = nullptr;
    COpenGLPreview* m_pwPreview = nullptr;
};
