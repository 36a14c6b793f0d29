/*
 * Moves preference values between a CAppPreferences object and the form's controls, in both
 * directions. Fill and the page resets share one fill function per page, the resets passing a
 * default-constructed object, so a reset changes controls and nothing else until CopyTo is called.
 * CopyTo is the inverse of Fill, and a new preference needs a line in both. Values that a control
 * cannot hold directly, such as the scaling, the height indicator and the texture resolution, are
 * converted on the way in and converted back on the way out.
 */
#include "ui/shell/CAppPreferencesDialog.h"

#include "ui/shell/Ui_AppPreferences.h"

#include "framework/CAppPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace
{
// The tab's index in the form as built. It comes after the four pages of EPage, so removing it
// leaves their indices 0 to 3 unchanged.
constexpr int c_nDataPage = 4;
constexpr int c_nSmallestTexturePower = 9; // 512
// Five powers of two from the smallest: 512, 1024, 2048, 4096 and 8192. The form's list has to
// hold its entries in this order.
constexpr int c_nTextureEntries = 5;

// The controls of one page shown from a preferences value: the dialog's fill and the page's reset share it.
void FillGeneral(Ui_AppPreferences& cForm, const CAppPreferences& cPreferences)
{
    cForm.m_pwWarnAboutNodeLosses->setChecked(cPreferences.m_bWarnAboutNodeEditLosses);
    cForm.m_pwMultithreading->setChecked(cPreferences.m_bMultithreading);
    cForm.m_pwAlwaysUseNativeFileDialogs->setChecked(cPreferences.m_bAlwaysUseNativeFileDialog);
    // The slider works in whole thousandths: a scaling of 1.25 is shown as 1250, and CopyTo
    // multiplies by 0.001 to get 1.25 back. The cast drops any fraction of a step.
    cForm.m_pDisplayScaling->setValue(static_cast<int>(1000.0f * cPreferences.m_fDisplayScaling));
    cForm.m_pwUseBackgroundComputing->setChecked(cPreferences.m_bUseBackgroundComputing);
    cForm.m_pwEnableAutosave->setChecked(cPreferences.m_bEnableAutosave);
    cForm.m_pwNotifyInConsole->setChecked(cPreferences.m_bNotifyInConsole);
    cForm.m_pwAutosaveInterval->setValue(static_cast<double>(cPreferences.m_fAutosaveInterval));
}

void FillTreeWindow(Ui_AppPreferences& cForm, const CAppPreferences& cPreferences)
{
    cForm.m_pwHighlightGeneratorsNodes->setChecked(cPreferences.m_bHighlightSelectedGeneratorsNodes);
    // The preference is kept as a number, the list works with the enum's positions; HeightFtoE and
    // HeightEtoF translate, so the list's order must follow EHeightIndicator.
    cForm.m_pHeightIndicator->setCurrentIndex(CAppPreferences::HeightFtoE(cPreferences.m_fSizeIndicator));
    cForm.m_pwTexelDensityTarget->setValue(static_cast<double>(cPreferences.m_fTexelDensityTarget));
    cForm.m_pwFanOptions->setCurrentIndex(cPreferences.m_nFanVisibility);
    cForm.m_pwReversePanning->setChecked(cPreferences.m_bReversePanning);
    cForm.m_pwReverseRotating->setChecked(cPreferences.m_bReverseRotating);
    cForm.m_pwReverseZooming->setChecked(cPreferences.m_bReverseZooming);
    cForm.m_pwControlScheme->setCurrentIndex(cPreferences.m_eControlScheme);
}

void FillPropertyBar(Ui_AppPreferences& cForm, const CAppPreferences& cPreferences)
{
    cForm.m_pwGroupClick->setCurrentIndex(cPreferences.m_iGroupClick);
    cForm.m_pwSmoothScrolling->setChecked(cPreferences.m_bSmoothScrolling);
    cForm.m_pwUseGroupStacking->setChecked(cPreferences.m_bUseGroupStacking);
    cForm.m_pwUseSliders->setChecked(cPreferences.m_bUseSliders);
}

void FillRender(Ui_AppPreferences& cForm, const CAppPreferences& cPreferences)
{
    cForm.m_pwNumSamples->setCurrentIndex(cPreferences.m_nSamples);
    cForm.m_pwNumShadowSamples->setCurrentIndex(cPreferences.m_nShadowSamples);
    // Stored as a size in pixels rather than as a list position, unlike the two sample counts
    // above.
    cForm.m_pMaxTextureResolution->setCurrentIndex(
        CAppPreferencesDialog::TextureResolutionIndex(cPreferences.m_nMaxTextureResolution));
    cForm.m_pCacheShadersToDisk->setChecked(cPreferences.m_bCacheShadersToDisk);
}

// A list's entry, or the first when none is current (a stored index outside the list shows none).
int Entry(const QComboBox* pList)
{
    // Qt reports -1 when nothing is selected. Raising that to 0 keeps CopyTo from storing a
    // negative index or casting one to an enum.
    return std::max(pList->currentIndex(), 0);
}
} // namespace

CAppPreferencesDialog::CAppPreferencesDialog(QWidget* pParent)
    : QDialog(pParent), m_pForm(std::make_unique<Ui_AppPreferences>())
{
    m_pForm->setupUi(this);
    // The slider option is hidden but still filled and copied, so its stored value passes through
    // the dialog unchanged unless the property bar is reset.
    m_pForm->m_pwSlidersLabel->hide();
    m_pForm->m_pwUseSliders->hide();
    // removeTab takes the page out of the tab widget without deleting it, so the page's controls
    // stay valid; the page itself is then hidden explicitly.
    m_pForm->tabWidget->removeTab(c_nDataPage);
    m_pForm->Data->hide();
    connect(m_pForm->m_pClearShaderCache, &QPushButton::clicked, this,
            &CAppPreferencesDialog::ClearShaderCache);
    connect(m_pForm->pResetGeneral, &QPushButton::clicked, this, &CAppPreferencesDialog::ResetGeneral);
    connect(m_pForm->m_pResetTreeWindow, &QPushButton::clicked, this,
            &CAppPreferencesDialog::ResetTreeWindow);
    connect(m_pForm->pResetPropertyBar, &QPushButton::clicked, this,
            &CAppPreferencesDialog::ResetPropertyBar);
    connect(m_pForm->pResetRender, &QPushButton::clicked, this, &CAppPreferencesDialog::ResetRender);
}

// Defined here, where Ui_AppPreferences is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
CAppPreferencesDialog::~CAppPreferencesDialog() = default;

int CAppPreferencesDialog::TextureResolutionIndex(int nResolution)
{
    // Base-2 logarithm, by dividing the natural logarithm by ln 2. Raising the input to at least 1
    // keeps zero and negative sizes out of the logarithm; they end up at index 0.
    const double dPower = std::log(static_cast<double>(std::max(nResolution, 1))) / 0.6931472;
    // Adding 0.5 before the cast rounds to the nearest power. For 3000 the power is about 11.55,
    // which becomes 12, and 12 - 9 gives index 3, the entry for 4096.
    const int nIndex = static_cast<int>(dPower + 0.5) - c_nSmallestTexturePower;
    // Sizes outside the list take its nearest end: 256 gives -1 and becomes 0, 16384 gives 5 and
    // becomes 4.
    return std::clamp(nIndex, 0, c_nTextureEntries - 1);
}

int CAppPreferencesDialog::TextureResolutionForIndex(int nIndex)
{
    // Index 3 gives 2 to the power 12, so 4096. The index is clamped first, and the added 0.5
    // keeps a result just below the whole number from being cut to one less.
    return static_cast<int>(
        std::pow(2.0, std::clamp(nIndex, 0, c_nTextureEntries - 1) + c_nSmallestTexturePower) + 0.5);
}

void CAppPreferencesDialog::Fill(const CAppPreferences& cPreferences)
{
    FillGeneral(*m_pForm, cPreferences);
    FillTreeWindow(*m_pForm, cPreferences);
    FillPropertyBar(*m_pForm, cPreferences);
    FillRender(*m_pForm, cPreferences);
    // Set here and in none of the page fills, so no reset button changes the analytics choice.
    m_pForm->m_pwAllowAnalytics->setChecked(cPreferences.m_bAllowAnalytics);
}

// Overwrites the members that have a control and leaves the others as they are, so the caller
// should pass the current preferences rather than a fresh object.
void CAppPreferencesDialog::CopyTo(CAppPreferences& cPreferences) const
{
    const Ui_AppPreferences& cForm = *m_pForm;
    cPreferences.m_fDisplayScaling = static_cast<float>(cForm.m_pDisplayScaling->value()) * 0.001f;
    cPreferences.m_bHighlightSelectedGeneratorsNodes = cForm.m_pwHighlightGeneratorsNodes->isChecked();
    cPreferences.m_bWarnAboutNodeEditLosses = cForm.m_pwWarnAboutNodeLosses->isChecked();
    cPreferences.m_fSizeIndicator = CAppPreferences::HeightEtoF(
        static_cast<CAppPreferences::EHeightIndicator>(Entry(cForm.m_pHeightIndicator)));
    cPreferences.m_fTexelDensityTarget = static_cast<float>(cForm.m_pwTexelDensityTarget->value());
    cPreferences.m_nFanVisibility = Entry(cForm.m_pwFanOptions);
    cPreferences.m_bMultithreading = cForm.m_pwMultithreading->isChecked();
    cPreferences.m_bAlwaysUseNativeFileDialog = cForm.m_pwAlwaysUseNativeFileDialogs->isChecked();
    cPreferences.m_bAllowAnalytics = cForm.m_pwAllowAnalytics->isChecked();
    cPreferences.m_bUseBackgroundComputing = cForm.m_pwUseBackgroundComputing->isChecked();
    cPreferences.m_bReversePanning = cForm.m_pwReversePanning->isChecked();
    cPreferences.m_bReverseRotating = cForm.m_pwReverseRotating->isChecked();
    cPreferences.m_bReverseZooming = cForm.m_pwReverseZooming->isChecked();
    cPreferences.m_eControlScheme = Entry(cForm.m_pwControlScheme);
    cPreferences.m_bEnableAutosave = cForm.m_pwEnableAutosave->isChecked();
    cPreferences.m_bNotifyInConsole = cForm.m_pwNotifyInConsole->isChecked();
    cPreferences.m_fAutosaveInterval = static_cast<float>(cForm.m_pwAutosaveInterval->value());
    cPreferences.m_bUseGroupStacking = cForm.m_pwUseGroupStacking->isChecked();
    cPreferences.m_bSmoothScrolling = cForm.m_pwSmoothScrolling->isChecked();
    cPreferences.m_iGroupClick = Entry(cForm.m_pwGroupClick);
    // Read from the hidden check box, which still holds what Fill put there.
    cPreferences.m_bUseSliders = cForm.m_pwUseSliders->isChecked();
    cPreferences.m_nSamples = Entry(cForm.m_pwNumSamples);
    cPreferences.m_nShadowSamples = Entry(cForm.m_pwNumShadowSamples);
    cPreferences.m_nMaxTextureResolution = TextureResolutionForIndex(Entry(cForm.m_pMaxTextureResolution));
    cPreferences.m_bCacheShadersToDisk = cForm.m_pCacheShadersToDisk->isChecked();
}

void CAppPreferencesDialog::ShowPage(int nPage)
{
    // EPage values can be used directly because the removed tab stood behind these pages.
    m_pForm->tabWidget->setCurrentIndex(nPage);
}

void CAppPreferencesDialog::ResetGeneral()
{
    FillGeneral(*m_pForm, CAppPreferences());
    // The reset leaves the slider one step above the bottom.
    m_pForm->m_pDisplayScaling->setValue(1);
}

void CAppPreferencesDialog::ResetTreeWindow()
{
    FillTreeWindow(*m_pForm, CAppPreferences());
}

void CAppPreferencesDialog::ResetPropertyBar()
{
    FillPropertyBar(*m_pForm, CAppPreferences());
}

void CAppPreferencesDialog::ResetRender()
{
    FillRender(*m_pForm, CAppPreferences());
}

void CAppPreferencesDialog::ClearShaderCache()
{
    // The request goes out before the message box opens, so it does not depend on how the box is
    // closed.
    emit ShaderCacheClearRequested();
    QMessageBox::information(
        this, tr("Shader Cache"),
        tr("The shader cache will be cleared the next time you close and restart the Dravolith Zerodar"),
        QMessageBox::Ok);
}

void CAppPreferencesDialog::showEvent(QShowEvent* pEvent)
{
    // Qt raises a size of zero to the dialog's minimum, so the dialog opens as small as its
    // contents allow and a size the user gave it earlier is not kept.
    resize(0, 0);
    QDialog::showEvent(pEvent);
}
