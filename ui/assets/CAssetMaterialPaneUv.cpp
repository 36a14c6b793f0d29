// The material pane's cutout meshes and UV areas: one row of widgets per cutout mesh (the main one first)
// and per area, rebuilt from the shown material by every refresh; the areas' file export and import.
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CNoAdjustComboBox.h"
#include "ui/assets/UVAreasFile.h"
#include "ui/widgets/FormBuilder.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
OrlSysApp* App()
{
    return OrlSysApp::m_pOrlSysApp;
}

// A row's widget with a horizontal layout of spacing 4 and no margins.
QWidget* NewRow(QWidget* pParent, QHBoxLayout*& pLayout)
{
    auto* pRow = new QWidget(pParent);
    pRow->setContentsMargins(0, 0, 0, 0);
    pLayout = new QHBoxLayout(pRow);
    pLayout->setSpacing(4);
    pLayout->setContentsMargins(0, 0, 0, 0);
    return pRow;
}

// Trims rows from the front and appends new ones at the end until there are nCount.
template <class TRow, class FMake>
void FitRows(std::vector<TRow>& vRows, size_t uiCount, FMake fnMake)
{
    while (vRows.size() > uiCount)
    {
        // Deleting the row widget takes its buttons and combo with it, as Qt deletes children with
        // their parent, and also removes it from the layout. Any row will do for trimming, since
        // ShowLists fills all remaining rows again afterwards.
        delete vRows.front().m_pRow;
        vRows.erase(vRows.begin());
    }
    while (vRows.size() < uiCount)
        vRows.push_back(fnMake());
}

// Turns the sender of a signal into a row number by comparing widget pointers, so the rows need no
// stored index that would go stale when rows in front of them are deleted. A null sender, or one
// from no row, gives -1.
template <class TRow, class TWidget>
int RowOf(const std::vector<TRow>& vRows, TWidget* TRow::*pMember, const QObject* pSender)
{
    for (size_t i = 0; i < vRows.size(); ++i)
    {
        if (pSender != nullptr && vRows[i].*pMember == pSender)
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace

void CAssetMaterialPane::ConnectLists()
{
    Ui_AssetMaterialPane& u = *m_pUi;
    connect(u.m_pAddMeshButton, &QPushButton::clicked, this, &CAssetMaterialPane::AddMesh);
    connect(u.m_pAddUVButton, &QPushButton::clicked, this, &CAssetMaterialPane::AddUV);
    connect(u.m_pLoadUVs, &QPushButton::clicked, this, &CAssetMaterialPane::LoadUVs);
    connect(u.m_pSaveUVs, &QPushButton::clicked, this, &CAssetMaterialPane::SaveUVs);
}

// Sets the number of rows first, then what each one shows. Kept rows keep their connections, so a
// row is connected only when it is made. Like ShowSettings this must run guarded: refilling the
// combos emits currentIndexChanged, which CutoutMeshChanged would otherwise take for the user's
// choice.
void CAssetMaterialPane::ShowLists(const CAssets::SMaterial& sMaterial)
{
    Ui_AssetMaterialPane& u = *m_pUi;
    auto* pMeshLayout = static_cast<QVBoxLayout*>(u.m_pMeshScrollContents->layout());
    // Row 0 stands for m_nCutoutMeshId, hence the extra one: two supplemental meshes give three
    // rows, and row 2 shows entry 1.
    FitRows(
        m_vCutoutRows, 1 + sMaterial.m_vSupplementalCutoutMeshIds.size(),
        [&]()
        {
            SCutoutRow sRow;
            QHBoxLayout* pLayout = nullptr;
            sRow.m_pRow = NewRow(u.m_pMeshScrollContents, pLayout);
            sRow.m_pCombo = new CNoAdjustComboBox(sRow.m_pRow);
            sRow.m_pEdit = dvforms::Named(new QPushButton(tr("Edit..."), sRow.m_pRow), "m_pEditMeshButton");
            sRow.m_pGoTo = dvforms::NewNamed<QToolButton>(sRow.m_pRow, "m_pGoToMesh");
            sRow.m_pGoTo->setIcon(
                QIcon(QString::fromStdString((App() != nullptr ? App()->GetExePath() : std::string()) +
                                             "/../app_data/Asset Bars/goto.png")));
            sRow.m_pDelete = dvforms::NewNamed<QToolButton>(sRow.m_pRow, "m_pDeleteMesh");
            pLayout->addWidget(sRow.m_pCombo, 1);
            pLayout->addWidget(sRow.m_pEdit, 0);
            pLayout->addWidget(sRow.m_pGoTo, 0);
            pLayout->addWidget(sRow.m_pDelete, 0);
            connect(sRow.m_pCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &CAssetMaterialPane::CutoutMeshChanged);
            connect(sRow.m_pEdit, &QPushButton::clicked, this, &CAssetMaterialPane::GenerateMesh);
            connect(sRow.m_pGoTo, &QToolButton::clicked, this, &CAssetMaterialPane::GoToMesh);
            connect(sRow.m_pDelete, &QToolButton::clicked, this, &CAssetMaterialPane::DeleteSupplementalMesh);
            pMeshLayout->addWidget(sRow.m_pRow);
            return sRow;
        });
    const std::vector<CAssets::SMesh>& vMeshes = GetModel()->GetAssets()->Meshes();
    for (size_t k = 0; k < m_vCutoutRows.size(); ++k)
    {
        const SCutoutRow& sRow = m_vCutoutRows[k];
        const int nId = CutoutIdOfRow(sMaterial, static_cast<int>(k));
        sRow.m_pCombo->clear();
        // The first item added to an empty combo becomes current by itself. An ID that matches no
        // mesh therefore shows as "None", while the stored ID stays untouched.
        sRow.m_pCombo->addItem(tr("None"), -1);
        for (const CAssets::SMesh& sMesh : vMeshes)
        {
            sRow.m_pCombo->addItem(QString::fromStdString(sMesh.m_strName), sMesh.m_nId);
            if (sMesh.m_nId == nId)
                sRow.m_pCombo->setCurrentIndex(sRow.m_pCombo->count() - 1);
        }
        // Set on every refresh and not when the row is made, because FitRows removes rows from the
        // front: what was row 1 can become row 0, the main mesh, which has no delete.
        sRow.m_pDelete->setEnabled(k != 0);
        sRow.m_pDelete->setText(k != 0 ? QStringLiteral("X") : QString());
    }

    auto* pUVLayout = static_cast<QVBoxLayout*>(u.m_pUVScrollContents->layout());
    FitRows(m_vUVRows, sMaterial.m_vUVAreas.size(),
            [&]()
            {
                SUVRow sRow;
                QHBoxLayout* pLayout = nullptr;
                sRow.m_pRow = NewRow(u.m_pUVScrollContents, pLayout);
                sRow.m_pEdit = dvforms::NewNamed<QPushButton>(sRow.m_pRow, "m_pEditUVButton");
                sRow.m_pDelete = dvforms::NewNamed<QToolButton>(sRow.m_pRow, "m_pDeleteMesh");
                sRow.m_pDelete->setText(QStringLiteral("X"));
                pLayout->addWidget(sRow.m_pEdit, 1);
                pLayout->addWidget(sRow.m_pDelete, 0);
                connect(sRow.m_pEdit, &QPushButton::clicked, this, &CAssetMaterialPane::EditUV);
                connect(sRow.m_pDelete, &QToolButton::clicked, this, &CAssetMaterialPane::DeleteUV);
                pUVLayout->addWidget(sRow.m_pRow);
                return sRow;
            });
    // FitRows has just made the two counts equal, so k is a valid index into the areas too.
    for (size_t k = 0; k < m_vUVRows.size(); ++k)
        m_vUVRows[k].m_pEdit->setText(QString::fromStdString(sMaterial.m_vUVAreas[k].m_strName));
}

// Row n above 0 is supplemental entry n - 1. Row -1 needs no test of its own: -2 as a size_t is a
// huge number, fails the range check and gives -1.
int CAssetMaterialPane::CutoutIdOfRow(const CAssets::SMaterial& sMaterial, int nRow)
{
    if (nRow == 0)
        return sMaterial.m_nCutoutMeshId;
    const size_t uiEntry = static_cast<size_t>(nRow - 1);
    return uiEntry < sMaterial.m_vSupplementalCutoutMeshIds.size()
               ? sMaterial.m_vSupplementalCutoutMeshIds[uiEntry]
               : -1;
}

// The writable counterpart of CutoutIdOfRow. The pointer leads into the material, for supplemental
// rows into its vector, so use it at once and don't keep it over a change to that list.
int* CAssetMaterialPane::CutoutSlotOfRow(CAssets::SMaterial& sMaterial, int nRow)
{
    if (nRow == 0)
        return &sMaterial.m_nCutoutMeshId;
    const size_t uiEntry = static_cast<size_t>(nRow - 1);
    return nRow > 0 && uiEntry < sMaterial.m_vSupplementalCutoutMeshIds.size()
               ? &sMaterial.m_vSupplementalCutoutMeshIds[uiEntry]
               : nullptr;
}

// The common end of the handlers that make a mesh or delete a row. The controls are refreshed
// last, so they show the state left by the two calls before.
void CAssetMaterialPane::AfterListChange(bool bRepopulate)
{
    if (GetModel() == nullptr)
        return;
    if (bRepopulate)
        emit RepopulateRequested();
    GetModel()->MeshAssetsChanged(true, true, true);
    UpdateControls();
}

void CAssetMaterialPane::AddMesh()
{
    CAssets::SMaterial* pMaterial = RecordSettingChange("material change");
    if (pMaterial == nullptr)
        return;
    // -1 is an entry with no mesh yet. Its row shows "None" until the user picks a mesh or lets
    // GenerateMesh make one.
    pMaterial->m_vSupplementalCutoutMeshIds.push_back(-1);
    UpdateControls();
    Redraw();
}

void CAssetMaterialPane::CutoutMeshChanged(int /*nIndex*/)
{
    if (Guarded())
        return;
    auto* pCombo = qobject_cast<QComboBox*>(sender());
    const int nRow = RowOf(m_vCutoutRows, &SCutoutRow::m_pCombo, pCombo);
    CAssets::SMaterial* pMaterial = nRow >= 0 ? RecordSettingChange("material change") : nullptr;
    int* pSlot = pMaterial != nullptr ? CutoutSlotOfRow(*pMaterial, nRow) : nullptr;
    if (pSlot != nullptr)
        *pSlot = pCombo->currentData().isValid() ? pCombo->currentData().toInt() : -1;
    GetModel()->MeshAssetsChanged(true, true, true);
}

// Opens the row's mesh for editing and makes one first if the row has none. A row that already
// names a mesh needs no change to the material, so no undo entry is made for it.
void CAssetMaterialPane::GenerateMesh()
{
    const int nRow = RowOf(m_vCutoutRows, &SCutoutRow::m_pEdit, sender());
    CAssets::SMaterial* pMaterial = ShownMaterial();
    if (Guarded() || nRow < 0 || pMaterial == nullptr)
        return;
    m_vCutoutRows[static_cast<size_t>(nRow)].m_pEdit->setDown(false);
    int nMeshId = CutoutIdOfRow(*pMaterial, nRow);
    if (nMeshId == -1)
    {
        // The new mesh and the row's change are one undo step: undo takes both away.
        pMaterial = RecordSettingChange("material change");
        if (pMaterial == nullptr)
            return;
        const int nMaterialId = pMaterial->m_nId;
        CAssets* pAssets = GetModel()->GetAssets();
        const unsigned int uiIndex = pAssets->MakeNewMesh(pMaterial->m_strName + " Cutout", -1);
        CAssets::SMesh& sMesh = pAssets->Meshes()[uiIndex];
        sMesh.m_bEmbedded = true;
        sMesh.m_nCutoutMaterialId = nMaterialId;
        nMeshId = sMesh.m_nId;
        pAssets->SetChanged();
        pAssets->ComputeMapping();
        if ((pMaterial = ShownMaterial()) == nullptr)
            return;
        // The slot is taken from the record looked up again after the mesh was made. A row that no
        // longer exists gives null, and nothing is written.
        if (int* pSlot = CutoutSlotOfRow(*pMaterial, nRow))
            *pSlot = nMeshId;
        AfterListChange(true);
    }
    if (App() != nullptr)
        App()->EnsureAssetShowing(2, nMeshId, false);
    // The hook is optional: with none set, the mesh is still made and shown. It gets the
    // material's ID rather than a pointer.
    if (m_sEditorHooks.m_fnEditCutout && (pMaterial = ShownMaterial()) != nullptr)
        m_sEditorHooks.m_fnEditCutout(pMaterial->m_nId);
}

void CAssetMaterialPane::GoToMesh()
{
    const int nRow = RowOf(m_vCutoutRows, &SCutoutRow::m_pGoTo, sender());
    const CAssets::SMaterial* pMaterial = ShownMaterial();
    if (Guarded() || nRow < 0 || pMaterial == nullptr)
        return;
    const int nMeshId = CutoutIdOfRow(*pMaterial, nRow);
    if (nMeshId >= 0 && App() != nullptr)
        App()->EnsureAssetShowing(2, nMeshId, false);
}

// The row is tested before the undo entry is made. Row 0 is the main mesh, which is not in the
// supplemental list, and -1 is an unknown sender.
void CAssetMaterialPane::DeleteSupplementalMesh()
{
    const int nRow = RowOf(m_vCutoutRows, &SCutoutRow::m_pDelete, sender());
    if (Guarded() || nRow < 1)
        return;
    CAssets::SMaterial* pMaterial = RecordSettingChange("material change");
    if (pMaterial == nullptr || static_cast<size_t>(nRow) > pMaterial->m_vSupplementalCutoutMeshIds.size())
        return;
    // Row r erases entry r - 1. With three supplemental meshes the last row is 3, which passes the
    // size test, as 3 > 3 is false, and erases index 2.
    pMaterial->m_vSupplementalCutoutMeshIds.erase(pMaterial->m_vSupplementalCutoutMeshIds.begin() +
                                                  (nRow - 1));
    AfterListChange(true);
}

void CAssetMaterialPane::AddUV()
{
    CAssets::SMaterial* pMaterial = RecordSettingChange("material change");
    if (pMaterial == nullptr)
        return;
    const auto fnTaken = [&](const std::string& strName)
    {
        return std::any_of(pMaterial->m_vUVAreas.begin(), pMaterial->m_vUVAreas.end(),
                           [&](const SUVArea& sArea) { return sArea.m_strName == strName; });
    };
    std::string strName = "Area";
    // Takes the first free name of Area, Area_2, Area_3 and so on: with Area and Area_3 taken, the
    // new one is Area_2. The list is finite, so a free number is always reached.
    for (int n = 2; fnTaken(strName); ++n)
        strName = "Area_" + std::to_string(n);
    SUVArea sArea;
    sArea.m_strName = strName;
    // The new area covers the whole unit square, with its corners in order around the edge.
    sArea.m_avecCorners[0] = OrlVec2(0.0f, 0.0f);
    sArea.m_avecCorners[1] = OrlVec2(1.0f, 0.0f);
    sArea.m_avecCorners[2] = OrlVec2(1.0f, 1.0f);
    sArea.m_avecCorners[3] = OrlVec2(0.0f, 1.0f);
    pMaterial->m_vUVAreas.push_back(sArea);
    UpdateControls();
    // Opens the editor for the new area, which is in the last row once UpdateControls has rebuilt
    // the rows. It has to be a click, because EditUV finds its row through sender() and a direct
    // call would give it no matching button.
    if (!m_vUVRows.empty())
        m_vUVRows.back().m_pEdit->click();
    Redraw();
}

void CAssetMaterialPane::EditUV()
{
    const int nRow = RowOf(m_vUVRows, &SUVRow::m_pEdit, sender());
    CAssets::SMaterial* pMaterial = ShownMaterial();
    if (Guarded() || nRow < 0 || pMaterial == nullptr)
        return;
    m_vUVRows[static_cast<size_t>(nRow)].m_pEdit->setDown(false);
    if (!m_sEditorHooks.m_fnCreateUVEditor || !m_sEditorHooks.m_fnShowUVEditor)
        return;
    // The editor is made on first use and then kept, so its signal is connected once. If creation
    // fails the pointer stays null, and the next click tries again.
    if (m_pUVEditor == nullptr)
    {
        m_pUVEditor = m_sEditorHooks.m_fnCreateUVEditor(parentWidget() != nullptr ? parentWidget() : this);
        if (m_pUVEditor == nullptr)
            return;
        m_pUVEditor->setObjectName("UVEditor");
        // This form of connect matches names at run time. Renaming the signal or the slot would
        // still compile, but edits would no longer reach UVEdited.
        connect(m_pUVEditor, SIGNAL(UVAreaChanged(bool)), this, SLOT(UVEdited(bool)));
    }
    // The editor keeps the material's ID and finds the record again before every use.
    m_sEditorHooks.m_fnShowUVEditor(m_pUVEditor, GetModel()->GetAssets(), pMaterial, nRow);
}

// The editor decides through the flag which changes get an undo entry. The refresh and the redraw
// follow either way, so changes without an entry show as well.
void CAssetMaterialPane::UVEdited(bool bSaveForUndo)
{
    if (GetModel() == nullptr)
        return;
    if (bSaveForUndo)
        AddToUndo("uv area change");
    UpdateControls();
    Redraw();
    GetModel()->MeshAssetsChanged(true, true, true);
}

// Here the row number is the area's index, with no main row to subtract as there is for the cutout
// meshes.
void CAssetMaterialPane::DeleteUV()
{
    const int nRow = RowOf(m_vUVRows, &SUVRow::m_pDelete, sender());
    if (Guarded() || nRow < 0)
        return;
    CAssets::SMaterial* pMaterial = RecordSettingChange("material change");
    if (pMaterial == nullptr || static_cast<size_t>(nRow) >= pMaterial->m_vUVAreas.size())
        return;
    pMaterial->m_vUVAreas.erase(pMaterial->m_vUVAreas.begin() + nRow);
    AfterListChange(true);
}

void CAssetMaterialPane::SaveUVs()
{
    SaveLoadUVs(true);
}

void CAssetMaterialPane::LoadUVs()
{
    SaveLoadUVs(false);
}

void CAssetMaterialPane::SaveLoadUVs(bool bSave)
{
    if (Guarded() || ShownMaterial() == nullptr || App() == nullptr)
        return;
    QWidget* pParent = parentWidget() != nullptr ? parentWidget() : this;
    std::string strError;
    if (bSave)
    {
        const std::string strPath =
            App()->GetSaveFilename("Export UV Areas", "XML Files (*.xml)", std::string());
        // Looked up after the file dialog has returned, so the areas written are those of the
        // material shown at that moment.
        const CAssets::SMaterial* pMaterial = ShownMaterial();
        if (strPath.empty() || pMaterial == nullptr)
            return;
        if (!dvassets::WriteUVAreasFile(strPath, pMaterial->m_vUVAreas, strError))
        {
            App()->PrintToConsole("The UV areas could not be written to " + strPath + ": " + strError);
            QMessageBox::warning(
                pParent, tr("Export UV Areas"),
                tr("The UV areas could not be written to \"%1\":\n%2\n\nThe file was not changed.")
                    .arg(QString::fromStdString(strPath), QString::fromStdString(strError)));
        }
        return;
    }
    const std::string strPath =
        App()->GetOpenFilenameAt(this, "Import UV Areas", "XML Files (*.xml);All Files (*.*)", std::string());
    if (strPath.empty())
        return;
    std::vector<SUVArea> vAreas;
    std::vector<std::string> vRefused;
    if (!dvassets::ReadUVAreasFile(strPath, vAreas, strError, vRefused))
    {
        App()->PrintToConsole("No UV areas were read from " + strPath + ": " + strError);
        QMessageBox::warning(pParent, tr("Import UV Areas"),
                             tr("No UV areas were read from \"%1\":\n%2")
                                 .arg(QString::fromStdString(strPath), QString::fromStdString(strError)));
        return;
    }
    // Printed before the test for an empty list, so a file whose areas were all refused still
    // leaves a trace in the console although nothing is imported.
    for (const std::string& strName : vRefused)
        App()->PrintToConsole("Warning: the UV area \"" + strName + "\" of " + strPath +
                              " has a corner that is not a finite number and was left out");
    if (vAreas.empty())
        return;
    // The undo entry waits until there is something to add. A cancelled dialog, a failed read or a
    // file without usable areas makes none.
    CAssets::SMaterial* pMaterial = RecordSettingChange("uv area change");
    if (pMaterial == nullptr)
        return;
    // Existing areas stay and the imported ones go behind them: three areas and an import of two
    // give five.
    pMaterial->m_vUVAreas.insert(pMaterial->m_vUVAreas.end(), vAreas.begin(), vAreas.end());
    UpdateControls();
    Redraw();
    GetModel()->MeshAssetsChanged(true, true, true);
}
