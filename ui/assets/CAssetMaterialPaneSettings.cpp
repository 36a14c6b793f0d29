// The material pane's settings that are not maps: face culling, the colour variations, the back-side
// material, the unwrap and atlas handling, the texture resolution and the user data; and a new set made
// from the shown material. Each handler records one undo entry first (a drag-spin one at its start), then
// stores the control's value in the shown material.
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/SpinFieldWiring.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace
{
OrlSysApp* App()
{
    return OrlSysApp::m_pOrlSysApp;
}

constexpr float c_fVariationSteps = 10000.0f;
} // namespace

// Must run once per pane: Qt keeps duplicate connections, so after a second call one combo change
// would record two undo entries.
void CAssetMaterialPane::ConnectSettings()
{
    Ui_AssetMaterialPane& u = *m_pUi;
    connect(u.m_pwTwoSided, &QCheckBox::toggled, this, &CAssetMaterialPane::TwoSidedToggled);
    connect(u.m_pVariationAmount, &QSlider::valueChanged, this, &CAssetMaterialPane::VariationAmountChange);
    for (CColorButton* pButton : {u.m_pVariation1, u.m_pVariation2, u.m_pVariation3})
    {
        connect(pButton, &QPushButton::clicked, this, &CAssetMaterialPane::VariationColorClicked);
        connect(pButton, &CColorButton::pasteColor, this, &CAssetMaterialPane::VariationColorChanged);
    }
    connect(u.m_pBackMaterial, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMaterialPane::BackMaterialChanged);
    // The number fields don't use a plain valueChanged connection, which would store half-typed
    // numbers. The last argument runs once the new value is stored and tells the model what that
    // value makes out of date.
    ConnectNumberField(u.m_pBackSpacing, "material change", &CAssets::SMaterial::m_fBackSpacing,
                       [](CTreeModel& cModel) { cModel.MeshAssetsChanged(true, true, true); });
    ConnectNumberField(u.m_pwUnwrapScale, "unwrap scale change", &CAssets::SMaterial::m_fUnwrapScale,
                       [](CTreeModel& cModel)
                       {
                           // The unwrapped coordinates live in the display lists: the next draw builds them
                           // again.
                           cModel.m_bDisplayListsDirty = true;
                           cModel.m_bClearDisplayLists = true;
                       });
    connect(u.m_pUnwrapAction, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMaterialPane::UnwrapActionChanged);
    connect(u.m_pAtlas, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMaterialPane::AtlasChanged);
    connect(u.m_pAtlasName, &QLineEdit::editingFinished, this, &CAssetMaterialPane::AtlasNameChanged);
    connect(u.m_pwResolutionCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetMaterialPane::ResolutionComboChanged);
    connect(u.m_pwUserData, &QLineEdit::editingFinished, this, &CAssetMaterialPane::UserData);
    connect(u.m_pMakeNewGroup, &QPushButton::clicked, this, &CAssetMaterialPane::MakeGroup);
}

// Needs to run while Guarded() holds. Filling the controls emits the same signals as a user's
// edit, and the guard is what stops the handlers: without it, clearing the back material list
// would record an undo entry and store -1 as the back material.
void CAssetMaterialPane::ShowSettings(const CAssets::SMaterial& sMaterial)
{
    Ui_AssetMaterialPane& u = *m_pUi;
    u.m_pwTwoSided->setChecked(sMaterial.m_bTwoSided);
    // The inverse of VariationAmountChange: an amount of 0.5 puts the slider at 0.5 * 0.5 * 10000
    // = 2500, which reads back as sqrt(0.25) = 0.5.
    u.m_pVariationAmount->setValue(
        static_cast<int>(sMaterial.m_fVariationAmount * sMaterial.m_fVariationAmount * c_fVariationSteps));
    CColorButton* const apButtons[3] = {u.m_pVariation1, u.m_pVariation2, u.m_pVariation3};
    for (int i = 0; i < 3; ++i)
    {
        // The RGB triples lie one after another, so the third colour starts at index 6.
        const float* pRgb = &sMaterial.m_afVariations[3 * i];
        apButtons[i]->SetColor(QColor::fromRgbF(pRgb[0], pRgb[1], pRgb[2], 1.0));
    }
    u.m_pwUnwrapScale->setValue(sMaterial.m_fUnwrapScale);
    u.m_pwUserData->setText(QString::fromStdString(sMaterial.m_strUserData));
    u.m_pwResolutionCombo->setCurrentIndex(sMaterial.m_nResolution);

    // Every other plain material may be the back side; an id that names none of them shows as "None"
    // and stays stored until the user picks another.
    u.m_pBackMaterial->clear();
    u.m_pBackMaterial->addItem(tr("None"), -1);
    u.m_pBackMaterial->setCurrentIndex(0);
    for (const CAssets::SMaterial& sRecord : GetModel()->GetAssets()->Materials())
    {
        // Sets and the material itself are skipped, so row numbers don't follow the material list.
        // That is why each entry carries its ID as item data.
        if (sRecord.m_bGroup || sRecord.m_nId == sMaterial.m_nId)
            continue;
        u.m_pBackMaterial->addItem(QString::fromStdString(sRecord.m_strName), sRecord.m_nId);
        if (sRecord.m_nId == sMaterial.m_nBackMaterialId)
            u.m_pBackMaterial->setCurrentIndex(u.m_pBackMaterial->count() - 1);
    }
    u.m_pBackSpacing->setValue(sMaterial.m_fBackSpacing);
    u.m_pUnwrapAction->setCurrentIndex(sMaterial.m_nUnwrapAction);
    u.m_pAtlas->setCurrentIndex(sMaterial.m_nAtlas);
    u.m_pAtlasName->setText(QString::fromStdString(sMaterial.m_strAtlasName));

    // The colour picker follows the variation it was opened for only while that material is shown.
    if (m_nVariationMaterialId != -1 && m_nVariationMaterialId != sMaterial.m_nId)
    {
        // VariationColorChanged writes to whatever material is shown, so without the disconnect a
        // colour picked later would land in the wrong one. Resetting the ID to -1 makes this run
        // once for each opening of the picker.
        if (App() != nullptr)
            App()->DisconnectColor(this, SLOT(VariationColorChanged(QColor)));
        m_nVariationMaterialId = -1;
    }
}

// The common start of the handlers that store a value. Null means there is nothing to do: the pane
// is guarded or no material is shown. The pointer is looked up after AddToUndo, so callers never
// hold one from before the entry. They must write only after this returns, or the entry would not
// come before the change.
CAssets::SMaterial* CAssetMaterialPane::RecordSettingChange(const char* pszLabel)
{
    if (Guarded() || ShownMaterial() == nullptr)
        return nullptr;
    AddToUndo(pszLabel);
    return ShownMaterial();
}

void CAssetMaterialPane::TwoSidedToggled(bool bOn)
{
    CAssets::SMaterial* pMaterial = RecordSettingChange("material change");
    if (pMaterial == nullptr)
        return;
    pMaterial->m_bTwoSided = bOn;
    UpdateControls();
    RepaintPreview();
    Redraw();
}

void CAssetMaterialPane::VariationAmountChange(int nValue)
{
    CAssets::SMaterial* pMaterial = RecordSettingChange("material change");
    if (pMaterial == nullptr)
        return;
    // The slider is the square of the amount, so that small amounts get the finer steps.
    const float fValue = static_cast<float>(nValue) / c_fVariationSteps;
    // Clamps the amount to 0..1 and keeps sqrt away from negative numbers. Position 2500 gives 0.5
    // and position 100 gives 0.1.
    pMaterial->m_fVariationAmount = fValue >= 1.0f ? 1.0f : (fValue > 0.0f ? std::sqrt(fValue) : 0.0f);
    Redraw();
}

// Changes no colour itself: the picker delivers it later to VariationColorChanged. The button and
// the material's ID are remembered because the sender is then no longer the button.
void CAssetMaterialPane::VariationColorClicked()
{
    auto* pButton = qobject_cast<CColorButton*>(sender());
    const CAssets::SMaterial* pMaterial = ShownMaterial();
    if (Guarded() || pButton == nullptr || pMaterial == nullptr)
        return;
    m_pVariationButton = pButton;
    m_nVariationMaterialId = pMaterial->m_nId;
    if (App() != nullptr)
        App()->EditColor(std::string(), pButton->GetColor(), this, SLOT(VariationColorChanged(QColor)),
                         pButton->mapToGlobal(QPoint(0, pButton->height() - 1)));
    // Opening the picker changes nothing, so the undo entry waits for the first colour that
    // arrives. A picker closed untouched leaves no entry behind.
    m_bUndoPending = true;
}

// Serves two sources. For a paste the sender is the colour button itself; for the picker it is
// not, and the button remembered by VariationColorClicked is used instead.
void CAssetMaterialPane::VariationColorChanged(QColor cColor)
{
    if (Guarded())
        return;
    auto* pButton = qobject_cast<CColorButton*>(sender());
    if (pButton == nullptr)
        pButton = m_pVariationButton;
    const Ui_AssetMaterialPane& u = *m_pUi;
    // A null button matches none of the three and gives -1 as well, so the test below returns
    // before pButton is used.
    const int nVariation = pButton == u.m_pVariation1
                               ? 0
                               : (pButton == u.m_pVariation2 ? 1 : (pButton == u.m_pVariation3 ? 2 : -1));
    if (nVariation < 0 || ShownMaterial() == nullptr)
        return;
    pButton->SetColor(cColor);
    // The first colour clears the flag, so the later ones from the same opening of the picker
    // share one undo entry, made while the old colour is still stored.
    if (m_bUndoPending)
    {
        AddToUndo("variation change");
        m_bUndoPending = false;
    }
    CAssets::SMaterial* pMaterial = ShownMaterial();
    if (pMaterial == nullptr)
        return;
    float* pRgb = &pMaterial->m_afVariations[3 * nVariation];
    pRgb[0] = static_cast<float>(cColor.redF());
    pRgb[1] = static_cast<float>(cColor.greenF());
    pRgb[2] = static_cast<float>(cColor.blueF());
    Redraw();
}

// The row index is ignored, as it says nothing about the ID; that comes from the item data. "None"
// carries -1, and a list with no current row gives -1 too.
void CAssetMaterialPane::BackMaterialChanged(int /*nIndex*/)
{
    CAssets::SMaterial* pMaterial = RecordSettingChange("material change");
    if (pMaterial == nullptr)
        return;
    const QVariant cData = m_pUi->m_pBackMaterial->currentData();
    pMaterial->m_nBackMaterialId = cData.isValid() ? cData.toInt() : -1;
    GetModel()->MeshAssetsChanged(true, true, true);
}

// Decides whether a number field's value is to be stored, and makes the undo entry if one is
// needed. During a drag-spin the answer is yes without a new entry, because the drag's start made
// one for all its steps. Otherwise the values are compared as floats: 0.1 in the control is a
// double and would not equal a stored 0.1f.
bool CAssetMaterialPane::StartSpinBoxChange(const QDoubleSpinBox* pSpin, float CAssets::SMaterial::*pfValue,
                                            const char* pszLabel)
{
    const CAssets::SMaterial* pMaterial = ShownMaterial();
    if (Guarded() || pMaterial == nullptr)
        return false;
    if (m_bSpinActive)
        return true;
    // A finished edit that left the value as stored (the focus passing on) is no change to undo.
    if (static_cast<float>(pSpin->value()) == pMaterial->*pfValue)
        return false;
    AddToUndo(pszLabel);
    return true;
}

// Lets one store function serve both typed edits and drag-spins. The lambdas keep pszLabel as a
// bare pointer, so the label must outlive the connections, as a string literal does.
void CAssetMaterialPane::ConnectNumberField(CDoubleSpinBox* pSpin, const char* pszLabel,
                                            float CAssets::SMaterial::*pfValue, NumberStored fnStored)
{
    const auto fnDone = [this, pSpin, pszLabel, pfValue, fnStored]()
    { StoreNumberField(pSpin, pszLabel, pfValue, fnStored); };
    // Typed values are taken when the editing finishes; a drag-spin applies every step.
    const auto fnChanged = [this, fnDone](double /*dValue*/)
    {
        if (m_bSpinActive)
            fnDone();
    };
    const auto fnStart = [this, pszLabel]()
    {
        // The flag is set only if the undo entry was made. Steps of a drag that started while
        // guarded, or with no material shown, are then ignored by fnChanged.
        if (RecordSettingChange(pszLabel) != nullptr)
            m_bSpinActive = true;
    };
    dvforms::ConnectSpinField(pSpin, this, fnChanged, fnDone, fnStart, &CAssetMaterialPane::EndScroll);
}

void CAssetMaterialPane::StoreNumberField(const CDoubleSpinBox* pSpin, const char* pszLabel,
                                          float CAssets::SMaterial::*pfValue, NumberStored fnStored)
{
    // Read before StartSpinBoxChange, so the value stored is the one the control held on entry,
    // whatever the undo call does to the controls.
    const float fValue = static_cast<float>(pSpin->value());
    if (!StartSpinBoxChange(pSpin, pfValue, pszLabel))
        return;
    CAssets::SMaterial* pMaterial = ShownMaterial();
    if (pMaterial == nullptr)
        return;
    pMaterial->*pfValue = fValue;
    fnStored(*GetModel());
    Redraw();
}

// The row number itself is stored, as in AtlasChanged and ResolutionComboChanged, and ShowSettings
// selects by it. Reordering the entries of these combos would therefore change what existing
// materials mean.
void CAssetMaterialPane::UnwrapActionChanged(int nIndex)
{
    if (CAssets::SMaterial* pMaterial = RecordSettingChange("material change"))
        pMaterial->m_nUnwrapAction = nIndex;
}

void CAssetMaterialPane::AtlasChanged(int nIndex)
{
    if (CAssets::SMaterial* pMaterial = RecordSettingChange("material change"))
        pMaterial->m_nAtlas = nIndex;
}

// The name is stored as UTF-8 because ShowSettings reads it back with fromStdString, which expects
// UTF-8. Names beyond ASCII survive the round trip.
void CAssetMaterialPane::AtlasNameChanged()
{
    if (CAssets::SMaterial* pMaterial = RecordSettingChange("material change"))
        pMaterial->m_strAtlasName = m_pUi->m_pAtlasName->text().toUtf8().toStdString();
}

void CAssetMaterialPane::UserData()
{
    if (CAssets::SMaterial* pMaterial = RecordSettingChange("user data change"))
        pMaterial->m_strUserData = m_pUi->m_pwUserData->text().toUtf8().toStdString();
}

void CAssetMaterialPane::ResolutionComboChanged(int nSelection)
{
    CAssets::SMaterial* pMaterial = RecordSettingChange("material change");
    if (pMaterial == nullptr || nSelection < 0 || nSelection == pMaterial->m_nResolution)
        return;
    pMaterial->m_nResolution = nSelection;
    // Every texture is read again at the new size, through the streamer rather than at once.
    pMaterial->m_bHeightDataOutOfDate = true;
    for (CAssets::SMaterial::SMap& sMap : pMaterial->m_aMaps)
    {
        // Just these two bits change; the map's other load flags keep their state.
        sMap.m_uiLoadState |= CAssets::SMaterial::SMap::LOAD_REGENERATE;
        sMap.m_uiLoadState &= ~CAssets::SMaterial::SMap::LOAD_AT_ONCE;
    }
    GetModel()->RoughnessAssetsChanged(true, true, true);
    UpdateControls();
    m_pUi->m_pwPreview->repaint();
    Redraw();
}

// The new set starts with the shown material as its one member. The ID and name are copied first,
// because pShown points into the list that MakeNewMaterial adds to and is not used after that.
void CAssetMaterialPane::MakeGroup()
{
    CTreeModel* pModel = GetModel();
    const CAssets::SMaterial* pShown = ShownMaterial();
    if (pModel == nullptr || pShown == nullptr)
        return;
    const int nMemberId = pShown->m_nId;
    const std::string strName = pShown->m_strName + " Set";
    AddToUndo("add material set");
    CAssets* pAssets = pModel->GetAssets();
    const unsigned int uiIndex = pAssets->MakeNewMaterial(strName, -1);
    // MakeNewMaterial's result is a position in Materials(), while the member below is named by
    // its material ID. The two must not be mixed up.
    CAssets::SMaterial& sSet = pAssets->Materials()[uiIndex];
    sSet.m_bGroup = true;
    CAssets::SMaterial::SChild sMember;
    sMember.m_nMaterialId = nMemberId;
    sMember.m_fWeight = 1.0f;
    sSet.m_vChildren.assign(1, sMember);
    pAssets->SetChanged();
    pAssets->ComputeMapping();
    UpdateControls();
    emit RepopulateRequested();
    if (App() != nullptr)
        App()->EnsureAssetShowing(1, static_cast<int>(uiIndex), true);
    pModel->MaterialAssetsChanged(true, true, true);
}
