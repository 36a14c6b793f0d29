#include "ui/shell/Ui_AppPreferences.h"

#include "ui/widgets/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace
{
constexpr dvforms::CFormText Tr("AppPreferences");

QComboBox* NewList(QWidget* pParent, const char* szName, std::initializer_list<const char*> lItems)
{
    auto* pList = dvforms::NewNamed<QComboBox>(pParent, szName);
    for (const char* szItem : lItems)
        pList->addItem(Tr(szItem));
    return pList;
}

QDoubleSpinBox* NewNumber(QWidget* pParent, const char* szName, double dMaximum)
{
    auto* pNumber = dvforms::NewNamed<QDoubleSpinBox>(pParent, szName);
    pNumber->setDecimals(2);
    pNumber->setRange(0.0, dMaximum);
    pNumber->setSingleStep(0.1);
    return pNumber;
}

QGroupBox* NewGroup(QWidget* pParent, const char* szName, const char* szTitle)
{
    auto* pGroup = dvforms::NewNamed<QGroupBox>(pParent, szName);
    pGroup->setTitle(Tr(szTitle));
    return pGroup;
}

// A page: its rows, then the given groups, room, and the reset button at the left of the foot.
QWidget* NewPage(QTabWidget* pTabs, const char* szName, QFormLayout*& pRows,
                 std::initializer_list<QWidget*> lBelow, QPushButton*& pReset, const char* szResetName,
                 const char* szResetText)
{
    auto* pPage = dvforms::NewNamed<QWidget>(pTabs, szName);
    auto* pColumn = new QVBoxLayout(pPage);
    auto* pRowsHolder = new QWidget(pPage);
    pRows = dvforms::NewFormRows(pRowsHolder);
    pRows->setContentsMargins(0, 0, 0, 0);
    pColumn->addWidget(pRowsHolder);
    for (QWidget* pBelow : lBelow)
    {
        pBelow->setParent(pPage);
        pColumn->addWidget(pBelow);
    }
    pColumn->addStretch(1);
    auto* pFoot = new QHBoxLayout();
    pReset = dvforms::NewNamed<QPushButton>(pPage, szResetName);
    pReset->setText(Tr(szResetText));
    pReset->setAutoDefault(false);
    pFoot->addWidget(pReset);
    pFoot->addStretch(1);
    pColumn->addLayout(pFoot);
    return pPage;
}
} // namespace

void Ui_AppPreferences::setupUi(QDialog* pDialog)
{
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("AppPreferences"));
    pDialog->resize(500, 366);
    pDialog->setModal(true);
    pDialog->setSizeGripEnabled(false);
    pDialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    auto* pColumn = new QVBoxLayout(pDialog);
    tabWidget = dvforms::NewNamed<QTabWidget>(pDialog, "tabWidget");
    pColumn->addWidget(tabWidget);

    // General.
    m_pwAutosaveGroup = NewGroup(pDialog, "m_pwAutosaveGroup", "Autosave");
    QFormLayout* pAutosave = dvforms::NewFormRows(m_pwAutosaveGroup);
    m_pwEnableAutosave = dvforms::NewNamed<QCheckBox>(m_pwAutosaveGroup, "m_pwEnableAutosave");
    m_pwNotifyInConsole = dvforms::NewNamed<QCheckBox>(m_pwAutosaveGroup, "m_pwNotifyInConsole");
    m_pwAutosaveInterval = NewNumber(m_pwAutosaveGroup, "m_pwAutosaveInterval", 1000.0);
    pAutosave->addRow(Tr("Enable"), m_pwEnableAutosave);
    pAutosave->addRow(Tr("Notify in console"), m_pwNotifyInConsole);
    pAutosave->addRow(Tr("Interval (min)"), m_pwAutosaveInterval);
    QFormLayout* pRows = nullptr;
    General = NewPage(tabWidget, "General", pRows, {m_pwAutosaveGroup}, pResetGeneral, "pResetGeneral",
                      "Reset General Preferences");
    m_pwWarnAboutNodeLosses = dvforms::NewNamed<QCheckBox>(General, "m_pwWarnAboutNodeLosses");
    m_pwMultithreading = dvforms::NewNamed<QCheckBox>(General, "m_pwMultithreading");
    m_pwAlwaysUseNativeFileDialogs = dvforms::NewNamed<QCheckBox>(General, "m_pwAlwaysUseNativeFileDialogs");
    m_pDisplayScaling = dvforms::NewNamed<QSlider>(General, "m_pDisplayScaling");
    m_pDisplayScaling->setOrientation(Qt::Horizontal);
    m_pDisplayScaling->setRange(0, 1000);
    m_pDisplayScaling->setPageStep(100);
    m_pwUseBackgroundComputing = dvforms::NewNamed<QCheckBox>(General, "m_pwUseBackgroundComputing");
    pRows->addRow(Tr("Warn about node edit losses"), m_pwWarnAboutNodeLosses);
    pRows->addRow(Tr("Use multiple processors"), m_pwMultithreading);
    pRows->addRow(Tr("Always use native file dialogs"), m_pwAlwaysUseNativeFileDialogs);
    pRows->addRow(Tr("Display scaling"), m_pDisplayScaling);
    pRows->addRow(Tr("Use background computing"), m_pwUseBackgroundComputing);
    tabWidget->addTab(General, QString());

    // Tree Window.
    m_pwNavigationGroup = NewGroup(pDialog, "m_pwNavigationGroup", "Navigation");
    QFormLayout* pNavigation = dvforms::NewFormRows(m_pwNavigationGroup);
    m_pwReversePanning = dvforms::NewNamed<QCheckBox>(m_pwNavigationGroup, "m_pwReversePanning");
    m_pwReverseRotating = dvforms::NewNamed<QCheckBox>(m_pwNavigationGroup, "m_pwReverseRotating");
    m_pwReverseZooming = dvforms::NewNamed<QCheckBox>(m_pwNavigationGroup, "m_pwReverseZooming");
    m_pwControlScheme =
        NewList(m_pwNavigationGroup, "m_pwControlScheme", {"Default", "Autodesk Maya", "Autodesk 3ds Max"});
    pNavigation->addRow(Tr("Reverse panning"), m_pwReversePanning);
    pNavigation->addRow(Tr("Reverse rotating"), m_pwReverseRotating);
    pNavigation->addRow(Tr("Reverse zooming"), m_pwReverseZooming);
    pNavigation->addRow(Tr("Control scheme"), m_pwControlScheme);
    TreeWindow = NewPage(tabWidget, "TreeWindow", pRows, {m_pwNavigationGroup}, m_pResetTreeWindow,
                         "m_pResetTreeWindow", "Reset Tree Window Preferences");
    m_pwHighlightGeneratorsNodes = dvforms::NewNamed<QCheckBox>(TreeWindow, "m_pwHighlightGeneratorsNodes");
    m_pHeightIndicator = NewList(TreeWindow, "m_pHeightIndicator",
                                 {"Kilometer", "Meter", "Centimeter", "Mile", "Yard", "Foot", "Inch"});
    m_pwTexelDensityTarget = NewNumber(TreeWindow, "m_pwTexelDensityTarget", 65536.0);
    m_pwFanOptions = NewList(TreeWindow, "m_pwFanOptions", {"Always", "When wind is on", "Never"});
    pRows->addRow(Tr("Hide selection indicator on edit"), m_pwHighlightGeneratorsNodes);
    pRows->addRow(Tr("Scene unit"), m_pHeightIndicator);
    pRows->addRow(Tr("Texel density target (texels/unit)"), m_pwTexelDensityTarget);
    pRows->addRow(Tr("Show fan"), m_pwFanOptions);
    tabWidget->addTab(TreeWindow, QString());

    // Property Bar.
    PropertyBar = NewPage(tabWidget, "PropertyBar", pRows, {}, pResetPropertyBar, "pResetPropertyBar",
                          "Reset Property Bar Preferences");
    m_pwGroupClick = NewList(PropertyBar, "m_pwGroupClick", {"Reveals", "Slams to top"});
    m_pwSmoothScrolling = dvforms::NewNamed<QCheckBox>(PropertyBar, "m_pwSmoothScrolling");
    m_pwUseGroupStacking = dvforms::NewNamed<QCheckBox>(PropertyBar, "m_pwUseGroupStacking");
    m_pwSlidersLabel = dvforms::NewNamed<QLabel>(PropertyBar, "m_pwSlidersLabel");
    m_pwSlidersLabel->setText(Tr("Use sliders where possible"));
    m_pwUseSliders = dvforms::NewNamed<QCheckBox>(PropertyBar, "m_pwUseSliders");
    pRows->addRow(Tr("Group click"), m_pwGroupClick);
    pRows->addRow(Tr("Animate scrolling"), m_pwSmoothScrolling);
    pRows->addRow(Tr("Use group stacking"), m_pwUseGroupStacking);
    pRows->addRow(m_pwSlidersLabel, m_pwUseSliders);
    tabWidget->addTab(PropertyBar, QString());

    // Render, with its footnotes under the rows.
    m_pwFootnote1 = dvforms::NewNamed<QLabel>(pDialog, "m_pwFootnote1");
    m_pwFootnote1->setText(Tr("1 - Applies to newly created windows."));
    m_pwFootnote1->setWordWrap(true);
    m_pwFootnote2 = dvforms::NewNamed<QLabel>(pDialog, "m_pwFootnote2");
    m_pwFootnote2->setText(
        Tr("2 - Must be enabled for alpha-to-coverage (\"Best available\" transparency setting) to work.  "
           "Works only when the graphics card driver allows applications to control their anti-aliasing "
           "settings."));
    m_pwFootnote2->setWordWrap(true);
    Render = NewPage(tabWidget, "Render", pRows, {m_pwFootnote1, m_pwFootnote2}, pResetRender, "pResetRender",
                     "Reset Render Preferences");
    m_pwNumSamples = NewList(Render, "m_pwNumSamples", {"Disabled", "2x", "4x", "8x"});
    m_pwNumShadowSamples = NewList(Render, "m_pwNumShadowSamples", {"1", "5", "9", "17", "25"});
    m_pMaxTextureResolution =
        NewList(Render, "m_pMaxTextureResolution", {"512", "1024", "2048", "4096", "8192"});
    m_pCacheShadersToDisk = dvforms::NewNamed<QCheckBox>(Render, "m_pCacheShadersToDisk");
    m_pClearShaderCache = dvforms::NewNamed<QPushButton>(Render, "m_pClearShaderCache");
    m_pClearShaderCache->setText(Tr("Clear Shader Cache"));
    m_pClearShaderCache->setAutoDefault(false);
    pRows->addRow(Tr("Multi-sampling <sup>1,2</sup>"), m_pwNumSamples);
    pRows->addRow(Tr("Shadow anti-aliasing samples <sup>1</sup>"), m_pwNumShadowSamples);
    pRows->addRow(Tr("Max texture resolution <sup>1</sup>"), m_pMaxTextureResolution);
    pRows->addRow(Tr("Cache shaders to disk"), m_pCacheShadersToDisk);
    pRows->addRow(QString(), m_pClearShaderCache);
    tabWidget->addTab(Render, QString());

    // Data: the usage-reporting consent, kept in the form for its check box.
    Data = dvforms::NewNamed<QWidget>(tabWidget, "Data");
    auto* pData = new QVBoxLayout(Data);
    for (const char* szLine :
         {"Anonymous usage data helps to decide what to improve.", "No document or file content is reported.",
          "Nothing identifies you or your machine.", "You can change this at any time."})
    {
        auto* pLine = new QLabel(Tr(szLine), Data);
        pLine->setWordWrap(true);
        pData->addWidget(pLine);
    }
    m_pwAllowAnalytics = dvforms::NewNamed<QCheckBox>(Data, "m_pwAllowAnalytics");
    m_pwAllowAnalytics->setText(Tr("Allow anonymous data to be reported"));
    pData->addWidget(m_pwAllowAnalytics);
    pData->addStretch(1);
    tabWidget->addTab(Data, QString());

    buttonBox = dvforms::NewNamed<QDialogButtonBox>(pDialog, "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    pColumn->addWidget(buttonBox);

    retranslateUi(pDialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    tabWidget->setCurrentIndex(0);
}

void Ui_AppPreferences::retranslateUi(QDialog* pDialog)
{
    pDialog->setWindowTitle(Tr("Preferences"));
    tabWidget->setTabText(tabWidget->indexOf(General), Tr("General"));
    tabWidget->setTabText(tabWidget->indexOf(TreeWindow), Tr("Tree Window"));
    tabWidget->setTabText(tabWidget->indexOf(PropertyBar), Tr("Property Bar"));
    tabWidget->setTabText(tabWidget->indexOf(Render), Tr("Render"));
    tabWidget->setTabText(tabWidget->indexOf(Data), Tr("Data"));
}
