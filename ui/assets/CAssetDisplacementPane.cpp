/*
 * Shows one roughness record in sliders, a channel box and a preview, and writes changes back to
 * it. A slider or the normalise box goes through BeginValueChange, which sees to undo, then stores
 * its value, and ScheduleReload queues ReloadChanged, which loads the image and tells the model.
 * The channel box goes through EditShown instead and reloads at once. m_bUpdating is up while
 * UpdateControls fills the widgets, so that their signals aren't written back; m_bSliderHeld links
 * the event filter to BeginValueChange.
 */
#include "ui/assets/CAssetDisplacementPane.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/assets/Ui_AssetDisplacementPane.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSmartSlider.h"

#include "model/tree/CTreeModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>

#include <algorithm>

namespace
{
constexpr int c_nChannels = 5;

// The texts and the drag identification that the shared pane code uses for this kind of record.
// They are matched by position, so their order has to follow the members of SKind.
const CAssetImagePane::SKind c_sDisplacementKind = {"Displacement",         "Displacements",
                                                    "Open Displacement",    "add displacement",
                                                    "paste displacement",   "duplicate displacement",
                                                    "displacements change", "load displacement",
                                                    "DV_Roughness",         3};
const TAssetRecordPane<CAssets::SRoughness>::SRecords c_sRoughnessRecords = {
    &CAssets::RoughnessAssets, &CAssets::MakeNewRoughness, &CAssets::LoadRoughness,
    &CAssets::RoughnessPosition, &dvassets::ApplyRoughnessList};
} // namespace

CAssetDisplacementPane::CAssetDisplacementPane(QWidget* pParent)
    : TAssetRecordPane("dockDisplacements", tr("Displacements"), c_sDisplacementKind, c_sRoughnessRecords,
                       pParent),
      m_pUi(new Ui_AssetDisplacementPane)
{
    // The form has to be set up before SetupShared, which keeps its address, and before the
    // connections; UpdateControls comes last to show the initial state.
    Ui_AssetDisplacementPane& u = *m_pUi;
    u.setupUi(this);
    u.dockWidgetContents->setMinimumSize(1, 1);
    SetupShared(u, u.m_pwPreview);
    u.m_pwPreview->show();
    connect(u.m_pwChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetDisplacementPane::Channel);
    connect(u.m_pSmoothing, &QSlider::valueChanged, this, &CAssetDisplacementPane::SmoothChange);
    connect(u.m_pBrightness, &QSlider::valueChanged, this, &CAssetDisplacementPane::BrightnessChange);
    connect(u.m_pContrast, &QSlider::valueChanged, this, &CAssetDisplacementPane::ContrastChange);
    // Unlike toggled, clicked isn't emitted by the setChecked call in UpdateControls.
    connect(u.m_pNormalize, &QCheckBox::clicked, this, &CAssetDisplacementPane::NormalizeChange);
    for (CClickSlider* pSlider : {u.m_pSmoothing, u.m_pBrightness, u.m_pContrast})
        pSlider->installEventFilter(this);
    UpdateControls();
}

CAssetDisplacementPane::~CAssetDisplacementPane()
{
    delete m_pUi;
}

// Clamped at both ends: 2500 gives 0.25 and so 2.5, 12000 gives 10, and a negative value gives 0.
float CAssetDisplacementPane::SmoothFromSlider(int nValue)
{
    const float fQuotient = static_cast<float>(nValue) / 10000.0f;
    if (fQuotient >= 1.0f)
        return 10.0f;
    return fQuotient > 0.0f ? fQuotient * 10.0f : 0.0f;
}

// Here the sign is kept: -5000 gives -0.5, while -20000 stops at -1 and 15000 at 1.
float CAssetDisplacementPane::LevelFromSlider(int nValue)
{
    const float fQuotient = static_cast<float>(nValue) / 10000.0f;
    return fQuotient >= 1.0f ? 1.0f : std::max(fQuotient, -1.0f);
}

// The cast drops the fraction: a smoothing of 0.12345 becomes 123.45 and then 123. The record
// keeps its exact value, as UpdateControls blocks the slots while it sets the slider.
int CAssetDisplacementPane::SliderFromSmooth(float fSmooth)
{
    return static_cast<int>(10000.0f * fSmooth / 10.0f);
}

int CAssetDisplacementPane::SliderFromLevel(float fLevel)
{
    return static_cast<int>(10000.0f * fLevel);
}

void CAssetDisplacementPane::NotifyModel()
{
    if (GetModel() != nullptr)
        GetModel()->RoughnessAssetsChanged(true, true, true);
}

// When the loaded record is the shown one, the preview is given it again after the load. Other
// records load without touching the preview.
void CAssetDisplacementPane::LoadRecord(int nIndex)
{
    TAssetRecordPane::LoadRecord(nIndex);
    if (nIndex == m_nCurrent)
        m_pUi->m_pwPreview->SetRoughness(&At(nIndex));
}

void CAssetDisplacementPane::UpdateControls()
{
    // The previous value is restored at the end rather than false, so a call made while an update
    // is already running doesn't lift the block early.
    const bool bWasUpdating = m_bUpdating;
    m_bUpdating = true;
    Ui_AssetDisplacementPane& u = *m_pUi;
    if (RefreshList(u.dockWidgetContents, tr("No displacements")))
    {
        CAssets::SRoughness& sRecord = *Current();
        u.m_pwFilename->setText(QString::fromStdString(sRecord.m_strFilename));
        // A channel from a document outside the list shows greyscale, which is what the load reads then.
        const bool bKnownChannel = sRecord.m_nChannel >= 0 && sRecord.m_nChannel < c_nChannels;
        u.m_pwChannel->setCurrentIndex(bKnownChannel ? sRecord.m_nChannel : 0);
        u.m_pSmoothing->setValue(SliderFromSmooth(sRecord.m_fSmooth));
        u.m_pBrightness->setValue(SliderFromLevel(sRecord.m_fBrightness));
        u.m_pContrast->setValue(SliderFromLevel(sRecord.m_fContrast));
        u.m_pNormalize->setChecked(sRecord.m_bNormalize);
        u.m_pwPreview->SetRoughness(&sRecord);
    }
    else
    {
        u.m_pwPreview->SetRoughness(nullptr);
    }
    m_bUpdating = bWasUpdating;
}

// An event filter sees the press before the slider does, so the undo entry is made while the
// record still has its old value.
bool CAssetDisplacementPane::eventFilter(QObject* pObject, QEvent* pEvent)
{
    const Ui_AssetDisplacementPane& u = *m_pUi;
    if (pObject == u.m_pSmoothing || pObject == u.m_pBrightness || pObject == u.m_pContrast)
    {
        if (pEvent->type() == QEvent::MouseButtonPress && !m_bSliderHeld && !m_bUpdating &&
            Current() != nullptr && static_cast<QWidget*>(pObject)->isEnabled())
        {
            // One entry for the whole drag, before the press sets its first value.
            AddToUndo("displacement change");
            m_bSliderHeld = true;
        }
        else if (pEvent->type() == QEvent::MouseButtonRelease)
        {
            m_bSliderHeld = false;
        }
    }
    return TAssetRecordPane::eventFilter(pObject, pEvent);
}

// Must be called before the record is written, so that undo captures the old value. A drag over 30
// values adds nothing here, its press having made the entry; a keyboard step adds one.
bool CAssetDisplacementPane::BeginValueChange()
{
    if (m_bUpdating || Current() == nullptr)
        return false;
    if (!m_bSliderHeld)
        AddToUndo("displacement change");
    return true;
}

void CAssetDisplacementPane::ScheduleReload()
{
    // The id is stored, not the index, because the list may change before the queued call runs.
    // Both fields are refreshed even when a call is already pending, so the latest change decides.
    // Current() must not be null, which BeginValueChange has checked.
    m_nReloadId = Current()->m_nId;
    m_pReloadAssets = Assets();
    if (m_bReloadQueued)
        return;
    m_bReloadQueued = true;
    QMetaObject::invokeMethod(this, &CAssetDisplacementPane::ReloadChanged, Qt::QueuedConnection);
}

void CAssetDisplacementPane::ReloadChanged()
{
    // Cleared first, so that a value changed from here on can queue another reload.
    m_bReloadQueued = false;
    // The stored library pointer is compared and not followed: if the pane has moved to another
    // library in the meantime, the reload is dropped.
    if (Assets() == nullptr || Assets() != m_pReloadAssets)
        return;
    const std::vector<CAssets::SRoughness>& vRecords = List();
    for (size_t i = 0; i < vRecords.size(); ++i)
    {
        if (vRecords[i].m_nId != m_nReloadId)
            continue;
        LoadRecord(static_cast<int>(i));
        ++m_nValueReloads;
        NotifyModel();
        Redraw();
        return;
    }
}

void CAssetDisplacementPane::SmoothChange(int nValue)
{
    if (!BeginValueChange())
        return;
    Current()->m_fSmooth = SmoothFromSlider(nValue);
    ScheduleReload();
}

void CAssetDisplacementPane::BrightnessChange(int nValue)
{
    if (!BeginValueChange())
        return;
    Current()->m_fBrightness = LevelFromSlider(nValue);
    ScheduleReload();
}

void CAssetDisplacementPane::ContrastChange(int nValue)
{
    if (!BeginValueChange())
        return;
    Current()->m_fContrast = LevelFromSlider(nValue);
    ScheduleReload();
}

void CAssetDisplacementPane::NormalizeChange()
{
    if (!BeginValueChange())
        return;
    Current()->m_bNormalize = m_pUi->m_pNormalize->isChecked();
    ScheduleReload();
}

// The box sends -1 when it is cleared. A channel is a single choice and not a stream of values, so
// it needs no queued reload.
void CAssetDisplacementPane::Channel(int nIndex)
{
    if (nIndex < 0 || m_bUpdating || Current() == nullptr)
        return;
    EditShown(
        "channel change", [this, nIndex](int n) { At(n).m_nChannel = nIndex; }, true);
    Redraw();
}
