// CGenerationEditor: assets dragged from the asset panes onto generator icons. The drag is read through
// the one asset-drag reader (an asset record under its own format, its kind matching the format); an
// asset the model's library does not hold is ignored, so a drag from another program or another
// document never writes a stray identifier into a property. A material, mesh or displacement goes into
// one of the target's slots (a menu asks when there are several) and reaches the selected generators of
// the target's kind when the target is selected; a mask goes to every selected generator.

#include "ui/generationeditor/CGenerationEditor.h"

#include "ui/widgets/AssetDragData.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <cmath>
#include <vector>

using dvmodel::App;

namespace
{
constexpr int c_nMaterial = 1;
constexpr int c_nMesh = 2;
constexpr int c_nDisplacement = 3;
constexpr int c_nMask = 4;
constexpr float c_fDropRadius = 1.0f;

void FinishDrop(CTreeModel& cModel)
{
    cModel.NeedsCompute();
    cModel.m_bClearDisplayLists = true;
    cModel.m_bRebuildVertexBuffers = true;
    if (App() == nullptr)
        return;
    App()->RedrawActiveDisplaySystem();
    App()->RedrawPropertyBars(true, true);
    App()->RedrawGenerationEditor(false);
}
} // namespace

// --- Events ------------------------------------------------------------------------------------------------

void CGenerationEditor::SetDropMouse(const QPoint& cPosition)
{
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    GetWindowSize(uiWidth, uiHeight, false);
    m_cGrid.SetMouseCoordinates(cPosition.x(), static_cast<int>(uiHeight) - cPosition.y());
}

void CGenerationEditor::DragMoveEvent(QDragMoveEvent* pEvent)
{
    if (pEvent == nullptr || m_pTreeModel == nullptr)
        return;
    SetDropMouse(pEvent->pos());
    const bool bHover = UpdateHoverGenerator();
    const bool bLevel = UpdateHoverLevel();
    if ((bHover || bLevel) && App() != nullptr)
        App()->RedrawGenerationEditor(false);
}

CGenerator* CGenerationEditor::DropTarget(const OrlVec2& vecPoint) const
{
    if (m_pTreeModel == nullptr || !std::isfinite(vecPoint.x) || !std::isfinite(vecPoint.y))
        return nullptr;
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (pGenerator->m_bHiddenByCollapse)
            continue;
        const OrlVec2 vecCentre = pGenerator->GetGenIconPosition(m_fAnimation);
        const float fDx = vecCentre.x - vecPoint.x;
        const float fDy = vecCentre.y - vecPoint.y;
        if (std::sqrt(fDx * fDx + fDy * fDy) < c_fDropRadius)
            return pGenerator;
    }
    return nullptr;
}

void CGenerationEditor::DropEvent(QDropEvent* pEvent)
{
    if (pEvent == nullptr || m_pTreeModel == nullptr || pEvent->mimeData() == nullptr)
        return;
    SetDropMouse(pEvent->pos());
    CGenerator* pTarget = DropTarget(MouseInEditor());
    if (pTarget == nullptr)
        return;
    CTreeModel::SAssetDragDrop sDrop;
    if (!ReadAssetDragDrop(*pEvent->mimeData(), sDrop))
        return;
    // Each kind (material, mesh, displacement, mask) with where the library holds its assets and how it
    // drops; only an asset of this model's library is dropped.
    static const struct
    {
        int m_nKind;
        int (CAssets::*m_fnPosition)(int) const;
        void (CGenerationEditor::*m_fnDrop)(const CTreeModel::SAssetDragDrop&, CGenerator*);
    } c_asKinds[] = {{c_nMaterial, &CAssets::MaterialPosition, &CGenerationEditor::DropMaterial},
                     {c_nMesh, &CAssets::MeshPosition, &CGenerationEditor::DropMesh},
                     {c_nDisplacement, &CAssets::RoughnessPosition, &CGenerationEditor::DropDisplacement},
                     {c_nMask, &CAssets::MaskPosition, &CGenerationEditor::DropMask}};
    for (const auto& sKind : c_asKinds)
    {
        if (sKind.m_nKind == sDrop.m_eAssetType &&
            (m_pTreeModel->GetAssets()->*sKind.m_fnPosition)(sDrop.m_nID) >= 0)
            (this->*sKind.m_fnDrop)(sDrop, pTarget);
    }
}

// --- Slots -------------------------------------------------------------------------------------------------

std::vector<CGenerationEditor::SSlot> CGenerationEditor::DropSlots(CGenerator* pTarget, int nKind)
{
    std::vector<SSlot> vSlots;
    CNode* pTemplate = pTarget != nullptr ? pTarget->GetTemplateNode() : nullptr;
    if (pTemplate == nullptr)
        return vSlots;
    const std::vector<SPropertyRec>& vRecs = pTemplate->GetPropertyRecs();
    for (std::size_t i = 0; i < vRecs.size(); ++i)
    {
        const SPropertyRec& sRec = vRecs[i];
        const int nIndex = static_cast<int>(i);
        if (!sRec.m_bMaterialAsset)
            continue;
        const bool bShown = pTarget->IsPropertyVisible(nIndex);
        if (nKind == c_nMaterial && bShown)
            vSlots.push_back({sRec.m_strName, nIndex, -1});
        else if (nKind == c_nMesh && sRec.m_bGeometryColumn &&
                 (bShown || pTemplate->AllowDropsOnHiddenProperties()))
            vSlots.push_back({sRec.m_strName, nIndex, -1});
        else if (nKind == c_nDisplacement && sRec.m_nDisplacementIndex != -1 && bShown)
            vSlots.push_back({sRec.m_strName, sRec.m_nDisplacementIndex, -1});
    }
    return vSlots;
}

QString CGenerationEditor::SlotLabel(const std::string& strName, const char* pszPrefix, const char* pszSuffix)
{
    const std::size_t uiColon = strName.rfind(':');
    const std::string strLast = uiColon == std::string::npos ? strName : strName.substr(uiColon + 1);
    return QString::fromLatin1(pszPrefix) + QString::fromStdString(strLast).toLower() +
           QString::fromLatin1(pszSuffix);
}

void CGenerationEditor::DropIntoSlot(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget, int nKind)
{
    if (m_pTreeModel == nullptr || pTarget == nullptr)
        return;
    const std::vector<SSlot> vSlots = DropSlots(pTarget, nKind);
    if (vSlots.empty())
        return;
    int nSlot = vSlots.front().m_nIndex;
    bool bAdding = false;
    if (vSlots.size() > 1)
    {
        bAdding = nKind != c_nDisplacement && App() != nullptr && App()->IsAltDown();
        const char* pszPrefix = bAdding ? "Add " : "Replace ";
        const char* pszSuffix =
            nKind == c_nMaterial ? " material" : (nKind == c_nMesh ? " mesh" : " displacement source");
        QMenu cMenu;
        for (const SSlot& sSlot : vSlots)
            cMenu.addAction(SlotLabel(sSlot.m_strName, pszPrefix, pszSuffix))->setData(sSlot.m_nIndex);
        const QAction* pChosen = RunMenu(cMenu);
        if (pChosen == nullptr)
            return;
        nSlot = pChosen->data().toInt();
        // The menu's loop may have let undo delete the target meanwhile.
        if (Listed(pTarget) == nullptr)
            return;
    }
    // Alt held while the asset goes in adds a row with a single slot too.
    const bool bAdd = bAdding || (nKind != c_nDisplacement && App() != nullptr && App()->IsAltDown());
    const char* pszLabel = nKind == c_nMaterial
                               ? "dropped material"
                               : (nKind == c_nMesh ? "dropped mesh" : "dropped displacement");
    std::vector<CGenerator*> vGenerators;
    m_pTreeModel->GatherDropGenerators(pTarget, vGenerators);
    for (CGenerator* pGenerator : vGenerators)
    {
        if (pGenerator->GetTemplateNode() != pTarget->GetTemplateNode())
            continue;
        if (App() != nullptr)
            App()->AddToUndoBuffer(pGenerator, pszLabel, false);
        if (nKind == c_nMaterial)
            pGenerator->ReplaceMaterialId(0, sDrop.m_nID, nSlot, true, bAdd);
        else if (nKind == c_nMesh)
            pGenerator->ReplaceMeshId(0, 0, sDrop.m_nID, nSlot, true, bAdd);
        else
            pGenerator->ReplaceRoughnessId(sDrop.m_nID, nSlot);
    }
    FinishDrop(*m_pTreeModel);
}

void CGenerationEditor::DropMaterial(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget)
{
    DropIntoSlot(sDrop, pTarget, c_nMaterial);
}

void CGenerationEditor::DropMesh(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget)
{
    DropIntoSlot(sDrop, pTarget, c_nMesh);
}

void CGenerationEditor::DropDisplacement(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget)
{
    DropIntoSlot(sDrop, pTarget, c_nDisplacement);
}

void CGenerationEditor::DropMask(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget)
{
    if (m_pTreeModel == nullptr || pTarget == nullptr)
        return;
    // Each generator records its own "dropped mask" step.
    if (pTarget->IsSelected())
    {
        std::vector<CGenerator*> vSelected;
        m_pTreeModel->GetSelectedGenerators(vSelected);
        for (CGenerator* pGenerator : vSelected)
            pGenerator->DropMask(sDrop.m_nID);
    }
    else
    {
        pTarget->DropMask(sDrop.m_nID);
    }
    FinishDrop(*m_pTreeModel);
}
