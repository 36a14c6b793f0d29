/*
 * Gives the dock's code direct access to every widget and layout of the form through public
 * pointers. They are null until setupUi has run, and the class frees nothing: once the content is
 * set on the dock, Qt's parent chain owns the objects, so the pointers must not be used after the
 * dock is gone.
 */
#pragma once
// The form of the timeline dock, written as the toolkit's generated forms are: setupUi builds the widgets
// into the dock, retranslateUi sets their texts (rich-text tool tips, one paragraph each).

class CClickSlider;
// Forward declarations are enough for pointers; code that calls into a widget includes that
// widget's own header.
class CDoubleSpinBox;
class CNoWheelComboBox;
class CSplineButton;
class QComboBox;
class QDockWidget;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

class Ui_Timeline
{
public:
    QWidget* dockWidgetContents = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_pwRewind = nullptr;
    QPushButton* m_pwStop = nullptr;
    QPushButton* m_pwPlay = nullptr;
    QPushButton* m_pwLoop = nullptr;
    CClickSlider* m_pwTimeSlider = nullptr;
    QLineEdit* m_pwFrameBox = nullptr;
    QPushButton* m_pwStepBack = nullptr;
    QPushButton* m_pwStepForward = nullptr;
    QLabel* m_pwEndLabel = nullptr;
    CDoubleSpinBox* m_pwEndFrame = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QGroupBox* groupBox = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QLabel* label_3 = nullptr;
    CNoWheelComboBox* m_pPlaybackFPS = nullptr;
    QGroupBox* m_pwWind = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* label_2 = nullptr;
    CSplineButton* m_pwWindCurve = nullptr;
    QGroupBox* m_pwGrowth = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QLabel* m_pwBranchRateLabel = nullptr;
    CDoubleSpinBox* m_pwBranchRate = nullptr;
    CSplineButton* m_pwGrowthCurve = nullptr;
    QPushButton* m_pwGrowthWizard = nullptr;
    QGroupBox* m_pwAnimateForces = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QLabel* label = nullptr;
    QComboBox* m_pwForceSmoothing = nullptr;

    // Call once per dock and before anything else touches the members; a second call would build a
    // second set of widgets and overwrite the pointers.
    void setupUi(QDockWidget* pDock);
    void retranslateUi(QDockWidget* pDock);
};
