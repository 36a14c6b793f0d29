// CGenerationEditor: replacing a generator by one of another kind (leaf mesh and batched leaves), the
// growth wizard's conversion of every batched-leaf generator, the legacy-generator upgrade and a one-off
// frond-collision repair.
//
// A conversion keeps what the two kinds share: the properties of equal names, the level, the name (unless
// it speaks of batched leaves), the parent link and the links to the children, which move to the new
// generator. The old generator leaves the model's lists with its generated nodes; the undo record keeps
// it, so the step brings it back.

#include "ui/generationeditor/CGenerationEditor.h"

#include "ui/dialogs/UpgradeDialog.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QDialog>
#include <QMessageBox>

#include <algorithm>
#include <vector>

using dvmodel::App;

namespace
{
const char* const c_pszConversion = "generator conversion";
const char* const c_pszLeafMesh = "Leaf Mesh";
const char* const c_pszBatchedLeaf = "BatchedLeaf";

void Record(OrlSandboxIcon* pObject, bool bCreated)
{
    if (App() != nullptr)
        App()->AddToUndoBuffer(pObject, c_pszConversion, bCreated);
}

void PasteBuffer(const std::vector<CDravolithBaseObject::SBufferEntry>& vBuffer, CGenerator& cTarget)
{
    std::vector<OrlProperty*> vProperties;
    cTarget.GetProperties(vProperties, false);
    for (const CDravolithBaseObject::SBufferEntry& sEntry : vBuffer)
        CDravolithBaseObject::PasteBufferIntoProperty(sEntry, vProperties);
}

template <class T>
void Erase(std::vector<T*>& vList, const T* pObject)
{
    vList.erase(std::remove(vList.begin(), vList.end(), pObject), vList.end());
}

// The legacy kinds, by the type strings of their node templates.
bool IsSpineLike(const CGenerator* pGenerator)
{
    const std::string strType = pGenerator->GetType();
    return strType == "Spine" || strType == "SubDiv";
}

bool IsLegacyLeaf(const CGenerator* pGenerator)
{
    return pGenerator->GetType() == "Leaf";
}
} // namespace

CGenerator* CGenerationEditor::ConvertGeneratorToType(CGenerator* pOld, const std::string& strType)
{
    if (m_pTreeModel == nullptr || Listed(pOld) == nullptr)
        return nullptr;
    Record(pOld, false);
    // The factory appends the generator, binds it to the forces and hands it the material, displacement
    // and mesh lists; the masks follow here.
    CGenerator* pNew = NewGeneratorOfTemplate(m_pTreeModel->GetNodeTemplate(strType), pOld->GetLevel());
    if (pNew == nullptr)
        return nullptr;
    CAssets* pAssets = m_pTreeModel->GetAssets();
    std::vector<SAssetInfo> vMasks;
    pAssets->GetMaskAssets(vMasks);
    pNew->MaskAssetsChanged(vMasks);

    pOld->Select(false);
    pNew->Select(true);
    if (pOld->GetName().find("Batched") == std::string::npos)
        pNew->SetName(pOld->GetName());

    // Twice: the first pass adds the groups of multi-properties and the material choices the second pass
    // fills.
    std::vector<CDravolithBaseObject::SBufferEntry> vBuffer;
    std::vector<OrlProperty*> vOldProperties;
    pOld->GetProperties(vOldProperties, false);
    for (OrlProperty* pProperty : vOldProperties)
        CDravolithBaseObject::CopyPropertyToBuffer(pProperty, vBuffer);
    PasteBuffer(vBuffer, *pNew);
    std::vector<SAssetInfo> vMaterials;
    pAssets->GetMaterialAssets(vMaterials);
    pNew->MaterialAssetsChanged(vMaterials);
    PasteBuffer(vBuffer, *pNew);

    std::vector<CLink*> vIncoming;
    m_pTreeModel->GetAllLinksTo(pOld, vIncoming);
    if (vIncoming.size() == 1)
        MoveConvertedLinks(pOld, pNew);

    m_pTreeModel->m_bDisplayListsDirty = true;
    Record(pNew, true);
    m_pTreeModel->Invalidate();
    if (App() != nullptr)
        App()->RedrawActiveDisplaySystem();
    LayoutGenerators();
    return pNew;
}

void CGenerationEditor::MoveConvertedLinks(CGenerator* pOld, CGenerator* pNew)
{
    std::vector<CLink*> vIncoming;
    m_pTreeModel->GetAllLinksTo(pOld, vIncoming);
    CLink* pOldLink = vIncoming.front();
    CLink* pNewLink = CObjectManager::NewLink(m_pTreeModel, pOldLink->GetSourceGenerator(), pNew);
    if (pNewLink == nullptr)
        return;
    Record(pNewLink, true);

    // The children move under the new generator; the factory takes their old links out with undo.
    std::vector<CGenerator*> vChildren;
    m_pTreeModel->GetAllGeneratorsLinkedFrom(pOld, vChildren);
    for (CGenerator* pChild : vChildren)
    {
        if (CLink* pLink = CObjectManager::NewLink(m_pTreeModel, pNew, pChild))
            Record(pLink, true);
    }
    pNew->m_bHasDescendants = !vChildren.empty();

    Record(pOldLink, false);
    Erase(m_pTreeModel->m_vLinks, pOldLink);
    std::vector<CLink*> vRemoved{pOldLink};
    // Its nodes would stay under their parent nodes otherwise, drawn and computed for a generator the
    // model no longer lists.
    pOld->DeleteGeneratedNodes();
    Erase(m_pTreeModel->m_vGenerators, pOld);
    const std::vector<CLink*> vLinks = m_pTreeModel->GetLinks();
    for (CLink* pLink : vLinks)
    {
        if (pLink->GetSourceGenerator() == pOld || pLink->GetTargetGenerator() == pOld)
        {
            Record(pLink, false);
            Erase(m_pTreeModel->m_vLinks, pLink);
            vRemoved.push_back(pLink);
        }
    }
    // Recorded for undo, out of the lists: the old generator and its links go for good (the undo step
    // rebuilds them from its records).
    m_pTreeModel->DestroyRemovedObjects(vRemoved, pOld);
}

void CGenerationEditor::ConvertSelectedToType(const std::string& strType)
{
    if (m_pTreeModel == nullptr)
        return;
    std::vector<CGenerator*> vSelected;
    m_pTreeModel->GetSelectedGenerators(vSelected);
    for (CGenerator* pGenerator : vSelected)
        ConvertGeneratorToType(pGenerator, strType);
}

void CGenerationEditor::SlotConvertToLeafMesh()
{
    ConvertSelectedToType(c_pszLeafMesh);
}

void CGenerationEditor::SlotConvertToBatchedLeaf()
{
    ConvertSelectedToType(c_pszBatchedLeaf);
}

void CGenerationEditor::GrowthWizard()
{
    if (m_pTreeModel == nullptr)
        return;
    // Taken before the walk: an unlinked generator keeps its place after its conversion, and a walk of
    // the live list would convert it again and again.
    std::vector<CGenerator*> vBatched;
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (pGenerator->GetType() == c_pszBatchedLeaf)
            vBatched.push_back(pGenerator);
    }
    for (CGenerator* pGenerator : vBatched)
        ConvertGeneratorToType(pGenerator, c_pszLeafMesh);
}

bool CGenerationEditor::AreOldGeneratorsInUse(bool& bSelectedSpineLike, bool& bSelectedLeaf)
{
    if (m_pTreeModel == nullptr)
        return false;
    bool bAny = false;
    // The kind is its template's: asked once per template, since the tool bar asks on every idle pass.
    struct SKind
    {
        const CNode* m_pTemplate;
        bool m_bSpineLike;
        bool m_bLeaf;
    };
    std::vector<SKind> vKinds;
    for (const CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        auto it = std::find_if(vKinds.begin(), vKinds.end(),
                               [pTemplate](const SKind& sKind) { return sKind.m_pTemplate == pTemplate; });
        if (it == vKinds.end())
            it = vKinds.insert(vKinds.end(), {pTemplate, IsSpineLike(pGenerator), IsLegacyLeaf(pGenerator)});
        const bool bSpineLike = it->m_bSpineLike;
        const bool bLeaf = it->m_bLeaf;
        bAny = bAny || bSpineLike || bLeaf;
        if (pGenerator->IsSelected())
        {
            bSelectedSpineLike = bSelectedSpineLike || bSpineLike;
            bSelectedLeaf = bSelectedLeaf || bLeaf;
        }
    }
    return bAny;
}

void CGenerationEditor::SlotUpgradeLegacyGenerators()
{
    bool bSpineLike = false;
    bool bLeaf = false;
    AreOldGeneratorsInUse(bSpineLike, bLeaf);
    if (!bSpineLike && !bLeaf)
        return;
    UpgradeDialog cDialog(nullptr);
    cDialog.SetGroupVisibility(bSpineLike, bLeaf);
    if (cDialog.exec() != QDialog::Accepted || m_pTreeModel == nullptr)
        return;
    m_pTreeModel->StopCollisionThread();
    m_pTreeModel->UpgradeToV8(false, cDialog.MakeCaps(), cDialog.MakeFronds(), cDialog.EnableExtentsions(),
                              cDialog.IndividualLeaves());
    LayoutGenerators();
}

void CGenerationEditor::Fix()
{
    if (m_pTreeModel == nullptr)
        return;
    m_pTreeModel->HandleFrondCollisionPriorTo820();
    QMessageBox cBox(QMessageBox::Information, QString(), tr("All frond collision set to 'nothing'."),
                     QMessageBox::Ok);
    cBox.setDefaultButton(QMessageBox::Ok);
    cBox.setWindowModality(Qt::ApplicationModal);
    cBox.exec();
    m_pTreeModel->Invalidate();
    if (App() != nullptr)
        App()->RedrawActiveDisplaySystem();
}
