/*
 * Edits the area and the V setting of one UV patch property in place. UpdateGUI reads the property
 * into the two combo boxes; a user's choice comes back through a slot, which records the undo
 * step, writes the value, and then refreshes the controls and the views. The combo box index and
 * the stored area index differ by an offset that depends on whether "Any" is listed, so UpdateGUI
 * and AreaOptionChanged must keep to the same layout. The flag m_bUpdating separates changes made
 * by the refresh from those made by the user.
 */
#include "ui/uvtools/CUvPatchDialog.h"

#include "assets/CAssets.h"
#include "framework/OrlSysApp.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CUvPatchProperty.h"
#include "model/tree/CTreeModel.h"

#include "ui_CUvPatchDialog.h"

#include <QString>

#include <vector>

// Only builds and connects the controls; UpdateGUI has to run before they show the property's
// values.
CUvPatchDialog::CUvPatchDialog(CUvPatchProperty* pPatch, QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(new Ui_UvPatchDialog), m_pPatch(pPatch)
{
    m_pUi->setupUi(this);
    connect(m_pUi->m_pwVSettingsCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(VSettingsChanged(int)));
    connect(m_pUi->m_pwMapArea, SIGNAL(currentIndexChanged(int)), this, SLOT(AreaOptionChanged(int)));
}

CUvPatchDialog::~CUvPatchDialog()
{
    delete m_pUi;
}

// Walks from the property to its container, the container's model and that model's assets. A
// container that is not a generator makes the cast null, and every later step passes the null on.
CAssets* CUvPatchDialog::GetAssets() const
{
    const auto* pGenerator =
        m_pPatch != nullptr ? dynamic_cast<CGenerator*>(m_pPatch->GetContainer()) : nullptr;
    CTreeModel* pModel = pGenerator != nullptr ? pGenerator->GetModel() : nullptr;
    return pModel != nullptr ? pModel->GetAssets() : nullptr;
}

void CUvPatchDialog::UpdateGUI()
{
    if (m_pPatch == nullptr)
        return;
    // Clearing and filling the combo boxes emits currentIndexChanged; without the flag the slots
    // would write those passing indices into the property and add undo entries.
    m_bUpdating = true;
    const int nSetting = static_cast<int>(m_pPatch->m_eVSetting);
    // A stored value with no entry in the list shows an empty selection instead of a wrong one.
    m_pUi->m_pwVSettingsCombo->setCurrentIndex(
        nSetting >= 0 && nSetting < m_pUi->m_pwVSettingsCombo->count() ? nSetting : -1);
    m_pUi->m_pwMapArea->clear();
    m_pUi->m_pwMapArea->addItem(tr("Whole map"));
    m_bHasAny = false;

    std::vector<CAssets::SGroupEntry> vEntries;
    CAssets* pAssets = GetAssets();
    if (pAssets != nullptr)
        pAssets->ExpandGroup(m_pPatch->GetMaterial(), vEntries);
    // Areas are offered only when the slot comes down to a single material. Otherwise "Whole map"
    // is the only entry and the stored index is left alone. An entry can only have come from
    // pAssets, so the pointer is not null here.
    if (vEntries.size() == 1)
    {
        std::vector<SUVArea> vAreas;
        pAssets->GetAllMaterialAssignedUVAreas(vEntries.front().m_nMaterialId, 0, vAreas);
        const int nAreas = static_cast<int>(vAreas.size());
        if (nAreas > 1)
        {
            m_bHasAny = true;
            m_pUi->m_pwMapArea->addItem(tr("Any"));
        }
        for (const SUVArea& sArea : vAreas)
            m_pUi->m_pwMapArea->addItem(QString::fromStdString(sArea.m_strName));

        const int nArea = m_pPatch->m_nAreaIndex;
        // Entry 0 is "Whole map", and "Any" takes entry 1 when listed. With three areas, area 1 is
        // therefore entry 3; with a single area, area 0 is entry 1. A stored "all areas" without
        // an "Any" entry shows as "Whole map" and stays stored.
        int nEntry = 0;
        if (nArea == CUvPatchProperty::c_nAllAreas)
        {
            nEntry = m_bHasAny ? 1 : 0;
        }
        else if (nArea >= 0 && nArea < nAreas)
        {
            nEntry = nArea + (m_bHasAny ? 2 : 1);
        }
        else if (nArea != CUvPatchProperty::c_nNoArea)
        {
            // The area is gone (deleted, or the material changed), or the index names none: back to
            // the whole map.
            m_pPatch->m_nAreaIndex = CUvPatchProperty::c_nNoArea;
            m_pPatch->JogProperty();
        }
        m_pUi->m_pwMapArea->setCurrentIndex(nEntry);
    }
    m_bUpdating = false;
}

void CUvPatchDialog::VSettingsChanged(int nIndex)
{
    // Index -1 means that nothing is selected, which is no choice to store.
    if (m_bUpdating || m_pPatch == nullptr || nIndex < 0)
        return;
    BeforeChange();
    m_pPatch->SetVSetting(static_cast<CUvPatchProperty::ESetting>(nIndex));
    AfterChange();
}

void CUvPatchDialog::AreaOptionChanged(int nIndex)
{
    if (m_bUpdating || m_pPatch == nullptr || nIndex < 0)
        return;
    int nArea = CUvPatchProperty::c_nNoArea;
    if (nIndex > 0)
    {
        // Reverses the offset used in UpdateGUI: with "Any" listed, entry 3 gives area 1; without
        // it, entry 1 gives area 0.
        if (!m_bHasAny)
            nArea = nIndex - 1;
        else
            nArea = nIndex == 1 ? CUvPatchProperty::c_nAllAreas : nIndex - 2;
    }
    BeforeChange();
    m_pPatch->m_nAreaIndex = nArea;
    m_pPatch->JogProperty();
    AfterChange();
}

void CUvPatchDialog::hideEvent(QHideEvent* pEvent)
{
    // The base class handles the event first. The deletion is deferred because the dialog is still
    // inside its own event handler.
    CClickAwayDialog::hideEvent(pEvent);
    // Each press of the button makes a dialog, and a popup hidden by a click elsewhere is not closed.
    deleteLater();
}

// Has to run before the property is written, so that the undo buffer gets the old state. A
// property without a container is changed without an undo entry.
void CUvPatchDialog::BeforeChange() const
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && m_pPatch->GetContainer() != nullptr)
        pApp->AddToUndoBuffer(m_pPatch->GetContainer(), "property change", false);
}

void CUvPatchDialog::AfterChange()
{
    // Reads the property back, so the controls show what was really stored; the redraws follow
    // after that.
    UpdateGUI();
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawPropertyBars(false, false);
    }
}
