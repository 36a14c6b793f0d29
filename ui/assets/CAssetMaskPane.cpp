/*
 * Shows one mask record of the library in a dock and writes edits back to it. A refresh goes
 * through UpdateControls, which raises the updating flag, fills the shared list row and lets
 * ShowMask set the widgets and page for the record's type; the edit slots change nothing while
 * that flag is up, so filling a widget does not count as an edit. The spin boxes share one set of
 * slots keyed by EFamily, whose number picks the widget in GetSpinBox and the record field in
 * c_asFamilies. During a drag the scrolling flag lets passing values through and holds back
 * further undo entries.
 */
#include "ui/assets/CAssetMaskPane.h"
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/assets/Ui_AssetMaskPane.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/SpinFieldWiring.h"

#include "model/tree/CTreeModel.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

#include <cfloat>

namespace
{
// The spin-box families: the field each one edits and its undo label, in the order of EFamily.
struct SFamily
{
    // A pointer to member, so one slot can write whichever field the family names.
    float CAssets::SMask::*m_pField;
    const char* m_pszLabel;
};
// Indexed by EFamily, as is the widget array in GetSpinBox, so the three orders must change
// together. MIN2 is 3, for example: entry 3 here is m_fMinElevation and entry 3 there is m_pwMin2.
const SFamily c_asFamilies[CAssetMaskPane::FAMILY_COUNT] = {
    {&CAssets::SMask::m_fFuzziness, "fuzziness change"},
    {&CAssets::SMask::m_fMinSlope, "min slope change"},
    {&CAssets::SMask::m_fMaxSlope, "max slope change"},
    {&CAssets::SMask::m_fMinElevation, "min elevation change"},
    {&CAssets::SMask::m_fMaxElevation, "max elevation change"},
    {&CAssets::SMask::m_fAbsMinElevation, "abs min elevation change"},
    {&CAssets::SMask::m_fAbsMaxElevation, "abs max elevation change"},
    {&CAssets::SMask::m_fMinU, "min U change"},
    {&CAssets::SMask::m_fMaxU, "max U change"},
    {&CAssets::SMask::m_fMinV, "min V change"},
    {&CAssets::SMask::m_fMaxV, "max V change"}};

// The type numbers are stored in the records and are also the indices of the type combo. The page
// numbers below follow another order, so a type must not be used as a page: terrain is type 0 on
// page 1, texcoord type 1 on page 2, image type 2 on page 0.
constexpr int c_nTypeTerrain = 0;
constexpr int c_nTypeTexcoord = 1;
constexpr int c_nTypeImage = 2;
constexpr int c_nPageImage = 0;
constexpr int c_nPageTerrain = 1;
constexpr int c_nPageTexcoord = 2;
constexpr int c_nChannels = 5;

} // namespace

// Filled by position, so the entries must follow the member order of SKind.
const CAssetImagePane::SKind c_sMaskKind = {
    "Mask",           "Masks",        "Open Mask", "add mask", "paste mask",
    "duplicate mask", "masks change", "load mask", "DV_Mask",  4};
const TAssetRecordPane<CAssets::SMask>::SRecords c_sMaskRecords = {&CAssets::Masks, &CAssets::MakeNewMask,
                                                                   &CAssets::LoadMask, &CAssets::MaskPosition,
                                                                   &dvassets::ApplyMaskList};

CAssetMaskPane::CAssetMaskPane(QWidget* pParent)
    : TAssetRecordPane("dockMasks", tr("Masks"), c_sMaskKind, c_sMaskRecords, pParent),
      m_pUi(new Ui_AssetMaskPane)
{
    Ui_AssetMaskPane& u = *m_pUi;
    u.setupUi(this);
    // Docked beside the other panes it takes the width the window gives it, as they do.
    u.dockWidgetContents->setMinimumSize(1, 1);
    SetupShared(u, u.m_pwPreview);
    connect(u.m_pwType, qOverload<int>(&QComboBox::currentIndexChanged), this, &CAssetMaskPane::TypeChanged);
    connect(u.m_pwBehavior, qOverload<int>(&QComboBox::currentIndexChanged), this, &CAssetMaskPane::Behavior);
    connect(u.m_pwChannel, qOverload<int>(&QComboBox::currentIndexChanged), this, &CAssetMaskPane::Channel);
    connect(u.m_pwRelative, &QRadioButton::clicked, this, &CAssetMaskPane::TerrainRelative);
    connect(u.m_pwAbsolute, &QRadioButton::clicked, this, &CAssetMaskPane::TerrainAbsolute);
    // The family is captured by value, because the lambdas run long after the loop variable is
    // gone.
    for (int i = 0; i < FAMILY_COUNT; ++i)
    {
        const EFamily eFamily = static_cast<EFamily>(i);
        dvforms::ConnectSpinField(
            GetSpinBox(eFamily), this, [this, eFamily](double) { ValueChanged(eFamily); },
            [this, eFamily]() { ValueDone(eFamily); }, [this, eFamily]() { ValueStartScroll(eFamily); },
            &CAssetMaskPane::EndScroll);
    }
    UpdateControls();
}

CAssetMaskPane::~CAssetMaskPane()
{
    delete m_pUi;
}

// The array must list the widgets in EFamily order. A number outside the families gives null,
// which ValueDone relies on before it indexes the field table.
CDoubleSpinBox* CAssetMaskPane::GetSpinBox(EFamily eFamily) const
{
    const Ui_AssetMaskPane& u = *m_pUi;
    CDoubleSpinBox* const apSpins[FAMILY_COUNT] = {u.m_pwFuzziness, u.m_pwMin1,   u.m_pwMax1,   u.m_pwMin2,
                                                   u.m_pwMax2,      u.m_pwAbsMin, u.m_pwAbsMax, u.m_pwMinU,
                                                   u.m_pwMaxU,      u.m_pwMinV,   u.m_pwMaxV};
    return eFamily >= 0 && eFamily < FAMILY_COUNT ? apSpins[eFamily] : nullptr;
}

const char* CAssetMaskPane::UndoLabel(EFamily eFamily)
{
    return eFamily >= 0 && eFamily < FAMILY_COUNT ? c_asFamilies[eFamily].m_pszLabel : "";
}

void CAssetMaskPane::TakeFile(int nIndex, const std::string& strPath)
{
    CAssets::SMask& sMask = At(nIndex);
    sMask.m_strFilename = strPath;
    // Without the image type ShowMask would not show the file name or hand the mask to the
    // preview.
    sMask.m_nType = c_nTypeImage;
}

void CAssetMaskPane::NotifyModel()
{
    if (GetModel() != nullptr)
        GetModel()->MaskAssetsChanged(true, true, true);
}

void CAssetMaskPane::UpdateControls()
{
    // The old flag is put back at the end instead of cleared, so a refresh inside another one does
    // not let the slots run too early.
    const bool bWasUpdating = m_bUpdating;
    m_bUpdating = true;
    Ui_AssetMaskPane& u = *m_pUi;
    if (RefreshList(u.dockWidgetContents, tr("No masks")))
    {
        // RefreshList returned true, so there is a record and Current() can be dereferenced.
        ShowMask(*Current());
    }
    else
    {
        u.m_pwStack->setCurrentIndex(c_nPageTerrain);
        u.m_pwPreview->SetMask(nullptr);
    }
    m_bUpdating = bWasUpdating;
}

void CAssetMaskPane::ShowMask(CAssets::SMask& sMask)
{
    Ui_AssetMaskPane& u = *m_pUi;
    u.m_pwBehavior->setCurrentIndex(sMask.m_bExclusive ? 1 : 0);
    u.m_pwFuzziness->setValue(sMask.m_fFuzziness);
    // A type from a document outside the list selects nothing and shows the terrain page.
    const bool bKnownType = sMask.m_nType >= c_nTypeTerrain && sMask.m_nType <= c_nTypeImage;
    u.m_pwType->setCurrentIndex(bKnownType ? sMask.m_nType : -1);
    u.m_pwPreview->SetMask(sMask.m_nType == c_nTypeImage ? &sMask : nullptr);
    if (sMask.m_nType == c_nTypeImage)
    {
        u.m_pwStack->setCurrentIndex(c_nPageImage);
        u.m_pwFilename->setText(QString::fromStdString(sMask.m_strFilename));
        const bool bKnownChannel = sMask.m_nChannel >= 0 && sMask.m_nChannel < c_nChannels;
        // An unknown channel number selects nothing in the combo; the record itself keeps the
        // number.
        u.m_pwChannel->setCurrentIndex(bKnownChannel ? sMask.m_nChannel : -1);
        return;
    }
    if (sMask.m_nType == c_nTypeTexcoord)
    {
        // The record's fields are floats, so this range holds every finite value they can have,
        // and the spin boxes do not clamp what they are given.
        const double dLargest = static_cast<double>(FLT_MAX);
        for (CDoubleSpinBox* pSpin : {u.m_pwMinU, u.m_pwMaxU, u.m_pwMinV, u.m_pwMaxV})
            pSpin->setRange(-dLargest, dLargest);
        u.m_pwMinU->setValue(sMask.m_fMinU);
        u.m_pwMinV->setValue(sMask.m_fMinV);
        u.m_pwMaxU->setValue(sMask.m_fMaxU);
        u.m_pwMaxV->setValue(sMask.m_fMaxV);
        u.m_pwStack->setCurrentIndex(c_nPageTexcoord);
        for (CDoubleSpinBox* pSpin : {u.m_pwMin2, u.m_pwMax2, u.m_pwAbsMin, u.m_pwAbsMax})
            pSpin->setEnabled(true);
        return;
    }
    // Ranges come before values, since a spin box clamps a value to the range it has at that
    // moment. A stored slope of 1.5 would be shown as 1, while the record keeps 1.5 until the box
    // is edited.
    u.m_pwMin1->setRange(-1.0, 1.0);
    u.m_pwMax1->setRange(-1.0, 1.0);
    u.m_pwMin2->setRange(0.0, 1.0);
    u.m_pwMax2->setRange(0.0, 1.0);
    u.m_pwMin1->setValue(sMask.m_fMinSlope);
    u.m_pwMin2->setValue(sMask.m_fMinElevation);
    u.m_pwMax1->setValue(sMask.m_fMaxSlope);
    u.m_pwMax2->setValue(sMask.m_fMaxElevation);
    u.m_pwAbsMin->setValue(sMask.m_fAbsMinElevation);
    u.m_pwAbsMax->setValue(sMask.m_fAbsMaxElevation);
    u.m_pwRelative->setChecked(sMask.m_bUseRelative);
    u.m_pwAbsolute->setChecked(!sMask.m_bUseRelative);
    u.m_pwStack->setCurrentIndex(c_nPageTerrain);
    // Only the pair of elevation boxes that the mode uses can be edited; the values of the other
    // pair stay in the record.
    u.m_pwMin2->setEnabled(sMask.m_bUseRelative);
    u.m_pwMax2->setEnabled(sMask.m_bUseRelative);
    u.m_pwAbsMin->setEnabled(!sMask.m_bUseRelative);
    u.m_pwAbsMax->setEnabled(!sMask.m_bUseRelative);
}

// The undo entry is taken here, before the drag writes its first value, so one undo step goes back
// to the state before the whole drag.
void CAssetMaskPane::ValueStartScroll(EFamily eFamily)
{
    if (m_bUpdating || Current() == nullptr)
        return;
    AddToUndo(UndoLabel(eFamily));
    m_bScrolling = true;
}

void CAssetMaskPane::ValueChanged(EFamily eFamily)
{
    // Outside a drag the change is ignored, and the value is written once when ValueDone reports
    // it as finished.
    if (m_bScrolling)
        ValueDone(eFamily);
}

void CAssetMaskPane::ValueDone(EFamily eFamily)
{
    CAssets::SMask* pMask = Current();
    CDoubleSpinBox* pSpin = GetSpinBox(eFamily);
    if (m_bUpdating || pMask == nullptr || pSpin == nullptr)
        return;
    // In a drag ValueStartScroll has already recorded the entry; any other edit records its own
    // before the field changes.
    if (!m_bScrolling)
        AddToUndo(UndoLabel(eFamily));
    // The family is within the table here, because GetSpinBox returned a widget for it.
    pMask->*c_asFamilies[eFamily].m_pField = static_cast<float>(pSpin->value());
    NotifyModel();
}

void CAssetMaskPane::EndScroll()
{
    m_bScrolling = false;
}

void CAssetMaskPane::TypeChanged(int nIndex)
{
    CAssets::SMask* pMask = Current();
    // An index of -1 means the combo has no selection and must not become a type.
    if (m_bUpdating || pMask == nullptr || nIndex < 0)
        return;
    pMask->m_nType = nIndex;
    UpdateControls();
}

void CAssetMaskPane::Behavior(int nIndex)
{
    if (nIndex >= 0)
        EditShown(
            "behavior change", [this, nIndex](int n) { At(n).m_bExclusive = nIndex == 1; }, true);
}

void CAssetMaskPane::Channel(int nIndex)
{
    if (nIndex >= 0)
        EditShown(
            "channel change", [this, nIndex](int n) { At(n).m_nChannel = nIndex; }, true);
}

void CAssetMaskPane::Layer(int nValue)
{
    // The mask is looked up first because its type decides the reload: only an image mask is
    // loaded again after a layer change.
    const CAssets::SMask* pMask = Current();
    if (pMask != nullptr)
        EditShown(
            "layer change", [this, nValue](int n) { At(n).m_nLayer = nValue; },
            pMask->m_nType == c_nTypeImage);
}

void CAssetMaskPane::TerrainRelative(bool bChecked)
{
    CAssets::SMask* pMask = Current();
    if (m_bUpdating || pMask == nullptr)
        return;
    pMask->m_bUseRelative = bChecked;
    NotifyModel();
    // The refresh swaps which elevation boxes are enabled.
    UpdateControls();
}

void CAssetMaskPane::TerrainAbsolute(bool bChecked)
{
    // Both radio buttons end in one setter: a click on the absolute button passes true, which
    // arrives as false and turns m_bUseRelative off.
    TerrainRelative(!bChecked);
}
