#pragma once
// The variance popup's form: the variance with its thumb wheel, the distribution list and the outlier
// slider above the "Cohesion" box (the cohesion slider from cohesive to random, and the noise scale and
// offset with their thumb wheels). Built in code on the dialog by setupUi; the dialog owns it and sets
// the fields' ranges and colours itself.

class CClickSlider;
class CDoubleSpinBox;
class CThumbWheel;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

class Ui_CVarianceSettingsDialog
{
public:
    void setupUi(QWidget* pDialog);
    void retranslateUi(QWidget* pDialog);

    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_5 = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    CThumbWheel* m_pwVarianceWheel = nullptr;
    CDoubleSpinBox* m_pwVariance = nullptr;
    QLabel* label_6 = nullptr;
    QComboBox* m_pwDistribution = nullptr;
    QLabel* label_7 = nullptr;
    QSlider* m_pwFavorOutliers = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QGroupBox* groupBox = nullptr;
    QFormLayout* formLayout_2 = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    CClickSlider* m_pwCohesion = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    CThumbWheel* m_pwScaleThumbwheel = nullptr;
    CDoubleSpinBox* m_pwCohesionScale = nullptr;
    QLabel* label_4 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    CThumbWheel* m_pwOffsetThumbwheel = nullptr;
    CDoubleSpinBox* m_pwCohesionOffset = nullptr;
};
