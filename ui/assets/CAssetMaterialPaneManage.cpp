// Whole materials of the material pane: new ones from image files with their companion maps, the copy
// menu (copy, paste, paste new, duplicate, paste map adjustments), and the drag that hands the shown
// material to the model. Sets are never listed, copied into or renamed here.
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/MaterialCompanionMaps.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlImage.h"
#include "framework/OrlSysApp.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMimeData>

#include <string>
#include <vector>

namespace
{
// Creates, copies and drags whole material records, sharing the copy buffer, the index of the
// shown material and the model's library. A change records its undo entry before it writes, and a
// record is looked up again by index or ID where a step in between may have moved it. A new record
// is filled in completely before the name combo and the model hear of it. The copy buffer is a
// full record held by value, so a paste does not depend on its source still existing, and the
// paste commands do nothing until a copy has set the valid mark.
OrlSysApp* App()
{
    return OrlSysApp::m_pOrlSysApp;
}

// The image adjustments of a map, without its file, colour, enabled state or load marks.
void CopyMapAdjustments(CAssets::SMaterial::SMap& sTarget, const CAssets::SMaterial::SMap& sSource)
{
    using SMap = CAssets::SMaterial::SMap;
    sTarget.m_nTexSource = sSource.m_nTexSource;
    sTarget.m_fTexBrightness = sSource.m_fTexBrightness;
    sTarget.m_fTexContrast = sSource.m_fTexContrast;
    sTarget.m_fTexSaturation = sSource.m_fTexSaturation;
    sTarget.m_fTexRed = sSource.m_fTexRed;
    sTarget.m_fTexGreen = sSource.m_fTexGreen;
    sTarget.m_fTexBlue = sSource.m_fTexBlue;
    sTarget.m_fTexMin = sSource.m_fTexMin;
    sTarget.m_fTexMax = sSource.m_fTexMax;
    // FLAG_ENABLED is not in this mask, so pasting adjustments cannot switch a map on or off.
    const unsigned uiAdjustments = SMap::FLAG_TO_LINEAR | SMap::FLAG_NORMALIZE | SMap::FLAG_INVERT |
                                   SMap::FLAG_INVERT_RED | SMap::FLAG_INVERT_GREEN | SMap::FLAG_INVERT_BLUE;
    // Clears the adjustment bits of the target and takes them from the source, leaving all other
    // bits alone. A target with ENABLED and INVERT and a source with only NORMALIZE give ENABLED
    // and NORMALIZE.
    sTarget.m_uiFlags = (sTarget.m_uiFlags & ~uiAdjustments) | (sSource.m_uiFlags & uiAdjustments);
}
} // namespace

void CAssetMaterialPane::ConnectManagement()
{
    Ui_AssetMaterialPane& u = *m_pUi;
    connect(u.m_pwAddSpecial, &QPushButton::clicked, this, &CAssetMaterialPane::AddSpecial);
    connect(u.m_pwAddRemove, &QPushButton::clicked, this, &CAssetMaterialPane::AddRemove);
    // Wired to pressed, not clicked: a drag has to start while the mouse button is still held.
    connect(u.m_pwDrag, &QPushButton::pressed, this, &CAssetMaterialPane::Drag);
    // All five actions share one slot, which tells them apart by sender() and the action's data,
    // so it does nothing when called directly.
    for (QAction* pAction : m_apCopyPasteActions)
        connect(pAction, &QAction::triggered, this, &CAssetMaterialPane::slotCopyPaste);
}

void CAssetMaterialPane::AddSpecial()
{
    m_pUi->m_pwAddSpecial->setDown(false);
    if (GetModel() == nullptr || App() == nullptr)
        return;
    const std::vector<std::string> vFiles =
        App()->GetOpenFilenames(this, "Open Map", OrlImage::GetQtFilenameFilters());
    // The file dialog ran its own event loop, in which the model may have gone, so it is checked
    // again before the library is fetched.
    if (GetModel() == nullptr)
        return;
    CAssets* pAssets = GetModel()->GetAssets();
    // Holds the last new record's ID and not its address, because the next append may move the
    // records. It stays -1 when the dialog was cancelled or each file was skipped.
    int nLastId = -1;
    for (const std::string& strFile : vFiles)
    {
        const std::string strPath = dvassets::StripColorSuffixes(strFile);
        // An unusable name skips just this file, before an undo entry or a record exists for it.
        if (strPath.empty() || !CAssets::CheckFilenameForXML(strPath))
            continue;
        // Recorded inside the loop, so three accepted files give three undo entries.
        AddToUndo("add material");
        const unsigned int uiIndex = pAssets->MakeNewMaterial(dvassets::AssetNameOf(strPath), -1);
        // This reference holds only until the next MakeNewMaterial, so it is fetched anew in each
        // round.
        CAssets::SMaterial& sMaterial = pAssets->Materials()[uiIndex];
        nLastId = sMaterial.m_nId;
        dvassets::ApplyCompanionRows(strPath, &sMaterial, 1, 15, true);
        dvassets::ApplyCompanionColours(sMaterial);
    }
    if (nLastId != -1)
        FinishAdding(1, nLastId);
}

void CAssetMaterialPane::slotCopyPaste(bool /*bChecked*/)
{
    auto* pAction = qobject_cast<QAction*>(sender());
    CTreeModel* pModel = GetModel();
    if (m_bUpdating || pAction == nullptr || pModel == nullptr)
        return;
    CAssets* pAssets = pModel->GetAssets();
    // An action without a number as its data yields 0 here and therefore acts as a copy.
    const int nStep = pAction->data().toInt();
    CAssets::SMaterial* pShown = ShownMaterial();
    switch (nStep)
    {
        case 1:
            if (pShown == nullptr || !m_bCopyValid)
                return;
            AddToUndo("paste material");
            // Recording the undo entry comes between the check and the write, so the pointer taken
            // before it is replaced by a fresh one.
            if ((pShown = ShownMaterial()) != nullptr)
                dvassets::CopyKeepingIdentity(*pShown, m_sCopyBuffer);
            break;
        case 2:
        case 3:
        {
            if (nStep == 2 ? !m_bCopyValid : pShown == nullptr)
                return;
            AddToUndo(nStep == 2 ? "paste material" : "duplicate material");
            const std::string strName = nStep == 2 ? m_sCopyBuffer.m_strName : pShown->m_strName;
            const unsigned int uiIndex = pAssets->MakeNewMaterial(strName, -1);
            // The append may have moved the records in memory: the source is looked up again.
            const CAssets::SMaterial* pSource = nStep == 2 ? &m_sCopyBuffer : ShownMaterial();
            CAssets::SMaterial& sNew = pAssets->Materials()[uiIndex];
            if (pSource != nullptr)
                dvassets::CopyKeepingIdentity(sNew, *pSource);
            // The source's set state and child list must not reach the new record: the pane lists
            // only plain materials, and ShowNewMaterial relies on finding this one in the combo.
            sNew.m_bGroup = false;
            sNew.m_vChildren.clear();
            ShowNewMaterial();
            break;
        }
        case 4:
            if (pShown == nullptr || !m_bCopyValid)
                return;
            AddToUndo("paste map adjustments");
            if ((pShown = ShownMaterial()) == nullptr)
                return;
            // Goes over the slots by position: slot 3 of the buffer changes slot 3 of the shown
            // material and no other.
            for (int i = 0; i < MAP_COUNT; ++i)
                CopyMapAdjustments(pShown->m_aMaps[i], m_sCopyBuffer.m_aMaps[i]);
            break;
        default:
            // Copying changes nothing in the library, so this branch records no undo entry and
            // returns before the notifications below.
            if (pShown == nullptr)
                return;
            // The record copy leaves the height samples and the textures behind.
            m_sCopyBuffer = *pShown;
            m_bCopyValid = true;
            UpdateControls();
            return;
    }
    // ShowNewMaterial lets pending events run, so the model fetched at the top may no longer be
    // the pane's model.
    if (GetModel() == nullptr)
        return;
    GetModel()->RoughnessAssetsChanged(true, true, true);
    GetModel()->MaterialAssetsChanged(true, true, true);
    emit RepopulateRequested();
}

void CAssetMaterialPane::ShowNewMaterial()
{
    if (GetModel() == nullptr)
        return;
    // The mapping is computed before the refresh, so that the controls are filled from a library
    // that already accounts for the new record.
    GetModel()->GetAssets()->ComputeMapping();
    UpdateControls();
    QComboBox* pCombo = m_pUi->m_pwNameCombo;
    // The appended record is taken to be the last entry of the combo. With an empty combo this is
    // index -1, which selects nothing.
    pCombo->setCurrentIndex(pCombo->count() - 1);
    // Pending events run once between the two refreshes; the pane's slots keep still meanwhile.
    const bool bWasUpdating = m_bUpdating;
    // The former state is saved and put back, so a call made while the pane is already updating
    // does not lift the outer guard too early.
    m_bUpdating = true;
    QCoreApplication::processEvents();
    m_bUpdating = bWasUpdating;
    UpdateControls();
}

QMimeData* CAssetMaterialPane::MakeDragData() const
{
    const CAssets::SMaterial* pMaterial = ShownMaterial();
    if (pMaterial == nullptr)
        return nullptr;
    return dvassets::NewAssetDragData("DV_Material",
                                      dvassets::AssetDragBytes(1, m_nCurrentIndex, pMaterial->m_nId));
}

void CAssetMaterialPane::Drag()
{
    // The drag loop takes the mouse release, so the button would stay drawn as pressed without
    // this.
    m_pUi->m_pwDrag->setDown(false);
    if (Guarded())
        return;
    QMimeData* pData = MakeDragData();
    // Without a shown material there is nothing to hand over, and no drag is started.
    if (pData == nullptr)
        return;
    dvassets::RunAssetDrag(this, pData);
}
