#pragma once
// The form of the preferences dialog, written as the toolkit's generated forms are: setupUi builds the
// widgets into the dialog, retranslateUi sets their texts. Four pages of rows (a text label and a control)
// with a reset button at the foot of each, and a fifth page, "Data", that the dialog removes.

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QWidget;

class Ui_AppPreferences
{
public:
    QTabWidget* tabWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    QWidget* General = nullptr;
    QCheckBox* m_pwWarnAboutNodeLosses = nullptr;
    QCheckBox* m_pwMultithreading = nullptr;
    QCheckBox* m_pwAlwaysUseNativeFileDialogs = nullptr;
    QSlider* m_pDisplayScaling = nullptr;
    QCheckBox* m_pwUseBackgroundComputing = nullptr;
    QGroupBox* m_pwAutosaveGroup = nullptr;
    QCheckBox* m_pwEnableAutosave = nullptr;
    QCheckBox* m_pwNotifyInConsole = nullptr;
    QDoubleSpinBox* m_pwAutosaveInterval = nullptr;
    QPushButton* pResetGeneral = nullptr;

    QWidget* TreeWindow = nullptr;
    QCheckBox* m_pwHighlightGeneratorsNodes = nullptr;
    QComboBox* m_pHeightIndicator = nullptr;
    QDoubleSpinBox* m_pwTexelDensityTarget = nullptr;
    QComboBox* m_pwFanOptions = nullptr;
    QGroupBox* m_pwNavigationGroup = nullptr;
    QCheckBox* m_pwReversePanning = nullptr;
    QCheckBox* m_pwReverseRotating = nullptr;
    QCheckBox* m_pwReverseZooming = nullptr;
    QComboBox* m_pwControlScheme = nullptr;
    QPushButton* m_pResetTreeWindow = nullptr;

    QWidget* PropertyBar = nullptr;
    QComboBox* m_pwGroupClick = nullptr;
    QCheckBox* m_pwSmoothScrolling = nullptr;
    QCheckBox* m_pwUseGroupStacking = nullptr;
    QLabel* m_pwSlidersLabel = nullptr;
    QCheckBox* m_pwUseSliders = nullptr;
    QPushButton* pResetPropertyBar = nullptr;

    QWidget* Render = nullptr;
    QComboBox* m_pwNumSamples = nullptr;
    QComboBox* m_pwNumShadowSamples = nullptr;
    QComboBox* m_pMaxTextureResolution = nullptr;
    QCheckBox* m_pCacheShadersToDisk = nullptr;
    QPushButton* m_pClearShaderCache = nullptr;
    QLabel* m_pwFootnote1 = nullptr;
    QLabel* m_pwFootnote2 = nullptr;
    QPushButton* pResetRender = nullptr;

    QWidget* Data = nullptr;
    QCheckBox* m_pwAllowAnalytics = nullptr;

    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);
};
