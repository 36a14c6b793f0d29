// The mesh pane's list as a whole: the add/remove dialog's list applied to the library, the copy and
// paste menu over the pane's clipboard, and the shown mesh handed to the cutout editor.
#include "ui/assets/AssetMeshPaneForm.h"
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/CAssetAddRemoveDialog.h"
#include "ui/assets/CAssetMeshPane.h"

#include "model/tree/CTreeModel.h"

#include <QAction>

#include <algorithm>
#include <set>
#include <utility>

namespace
{
// The record takes every setting and level of the source but keeps its own ID and name, and no
// combined-level cache of another mesh.
void TakeOver(CAssets::SMesh& sTarget, const CAssets::SMesh& sSource)
{
    dvassets::CopyKeepingIdentity(sTarget, sSource);
    sTarget.m_pCombinedLods.reset();
}
} // namespace

void CAssetMeshPane::AddRemove()
{
    m_pUi->m_pwAddRemove->setDown(false);
    CTreeModel* pModel = GetModel();
    if (m_bUpdating || pModel == nullptr)
        return;
    CAssets& cAssets = *pModel->GetAssets();
    CAssetAddRemoveDialog cDialog(window() != this ? window() : parentWidget());
    cDialog.SetAsset("Mesh", "Meshes");
    cAssets.GetMeshAssets(cDialog.m_asAssets);
    const CAssets::SMesh* pShown = CurrentMesh();
    const int nShownId = pShown != nullptr ? pShown->m_nId : -1;
    // The dialog runs events of its own: the pane's slots keep still, and a library changed meanwhile
    // (another document made active) is not edited with the old list.
    m_bUpdating = true;
    const int nResult = cDialog.exec();
    m_bUpdating = false;
    if (nResult != QDialog::Accepted || GetModel() != pModel)
        return;
    std::vector<SAssetInfo> vEntries = cDialog.m_asAssets;
    AddToUndo("meshes change");

    int nFirstNewId = -1;
    std::set<int> vKept;
    for (SAssetInfo& sEntry : vEntries)
    {
        if (sEntry.m_nId == -1)
        {
            // A copy source that is gone (or never was) gives a plain new mesh.
            const CAssets::SMesh* pSource =
                sEntry.m_nDuplicateOf != -1 ? cAssets.FindMesh(sEntry.m_nDuplicateOf) : nullptr;
            const CAssets::SMesh sSource = pSource != nullptr ? *pSource : CAssets::SMesh();
            CAssets::SMesh& sNew =
                cAssets
                    .Meshes()[cAssets.MakeNewMesh(sEntry.m_strName.empty() ? "Mesh" : sEntry.m_strName, -1)];
            if (pSource != nullptr)
                TakeOver(sNew, sSource);
            sEntry.m_nId = sNew.m_nId;
            sEntry.m_strName = sNew.m_strName;
            if (nFirstNewId == -1)
                nFirstNewId = sNew.m_nId;
            cAssets.ComputeMapping();
        }
        vKept.insert(sEntry.m_nId);
    }
    std::vector<CAssets::SMesh>& vMeshes = cAssets.Meshes();
    for (size_t i = 0; i < vMeshes.size();)
    {
        if (vKept.count(vMeshes[i].m_nId) == 0)
            cAssets.DeleteMesh(static_cast<unsigned int>(i));
        else
            ++i;
    }
    // The entries' order and names; an entry whose mesh the library does not hold is passed over.
    size_t uiPlace = 0;
    for (const SAssetInfo& sEntry : vEntries)
    {
        auto itMesh = std::find_if(vMeshes.begin() + static_cast<std::ptrdiff_t>(uiPlace), vMeshes.end(),
                                   [&](const CAssets::SMesh& sMesh) { return sMesh.m_nId == sEntry.m_nId; });
        if (itMesh == vMeshes.end())
            continue;
        if (itMesh != vMeshes.begin() + static_cast<std::ptrdiff_t>(uiPlace))
            std::swap(*itMesh, vMeshes[uiPlace]);
        if (!sEntry.m_strName.empty())
            vMeshes[uiPlace].m_strName = sEntry.m_strName;
        ++uiPlace;
    }
    cAssets.ComputeMapping();
    cAssets.SetChanged();
    UpdateControls();
    const int nShow = cAssets.MeshPosition(nFirstNewId != -1 ? nFirstNewId : nShownId);
    if (nShow >= 0)
        m_pUi->m_pwNameCombo->setCurrentIndex(nShow);
    emit RepopulateRequested();
    pModel->MeshAssetsChanged(true, true, true);
}

void CAssetMeshPane::slotCopyPaste(bool /*bChecked*/)
{
    const auto* pAction = qobject_cast<const QAction*>(sender());
    CAssets* pAssets = Assets();
    if (m_bUpdating || pAction == nullptr || pAssets == nullptr)
        return;
    CAssets::SMesh* pMesh = CurrentMesh();
    const int nEntry = pAction->data().toInt();
    if (nEntry == 0 && pMesh != nullptr)
    {
        m_cClipboardMesh = *pMesh;
        m_cClipboardMesh.m_pCombinedLods.reset();
        m_bClipboardFull = true;
        UpdateControls();
        return;
    }
    if (nEntry == 1 && pMesh != nullptr && m_bClipboardFull)
    {
        AddToUndo("paste mesh");
        TakeOver(*pMesh, m_cClipboardMesh);
        pAssets->SetChanged();
        GetModel()->MeshAssetsChanged(true, true, true);
        emit RepopulateRequested();
        return;
    }
    const bool bPasteNew = nEntry == 2 && m_bClipboardFull;
    if (!bPasteNew && (nEntry != 3 || pMesh == nullptr))
        return;
    // The source is copied before the list grows and moves its records.
    const CAssets::SMesh sSource = bPasteNew ? m_cClipboardMesh : *pMesh;
    AddToUndo(bPasteNew ? "paste mesh" : "duplicate mesh");
    CAssets::SMesh& sNew = pAssets->Meshes()[pAssets->MakeNewMesh(sSource.m_strName, -1)];
    TakeOver(sNew, sSource);
    pAssets->ComputeMapping();
    pAssets->SetChanged();
    GetModel()->MeshAssetsChanged(true, true, true);
    UpdateControls();
    m_pUi->m_pwNameCombo->setCurrentIndex(m_pUi->m_pwNameCombo->count() - 1);
    UpdateControls();
    emit RepopulateRequested();
}

void CAssetMeshPane::EditCutout(int iMaterialID)
{
    CAssets::SMesh* pMesh = CurrentMesh();
    if (m_bUpdating || pMesh == nullptr || !m_fnRunCutoutEditor)
        return;
    const int nId = pMesh->m_nId;
    if (!pMesh->m_bEmbedded)
    {
        if (!Ask(tr("Editing this mesh will convert it to embedded.\nIt will no longer reference files on "
                    "disk.\n\nDo "
                    "you wish to continue?")))
            return;
        // The question's event loop may have changed the library.
        pMesh = CurrentMesh();
        if (pMesh == nullptr || pMesh->m_nId != nId)
            return;
        AddToUndo("embed mesh");
        pMesh->m_bEmbedded = true;
        UpdateControls();
    }
    if (iMaterialID != -1)
        pMesh->m_nCutoutMaterialId = iMaterialID;
    m_fnRunCutoutEditor(GetModel(), pMesh);
    // What the editor stored is shown.
    RedrawPreview(true);
}
