// Assets dragged from the asset panes and dropped on the view: materials, meshes, displacements and masks
// put on nodes, generators of the dropped-on kind and geometry forces, with their undo steps; a mesh
// dropped where nothing takes it offers a geometry force.

#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CModelViewNotices.h"
#include "scene/CForceObject.h"

#include <algorithm>

namespace
{
// Null is tolerated on both sides: without an application object, or without a target, the drop
// goes on and no undo step is recorded.
void RecordUndo(OrlPropertyContainer* pObject, const char* szLabel)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr && pObject != nullptr)
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(pObject, szLabel, false);
}

// The base value of the node's offset property nIndex (its first value); -1 when it has none.
int BaseValue(CNode* pNode, int nIndex)
{
    // The number of property records serves as the length of the offset array, so that array must
    // hold at least one entry per record. With 5 records, indices 0 to 4 are read, while 5 or a
    // negative index gives -1.
    if (pNode->m_pOffsetProperties == nullptr || nIndex < 0 ||
        static_cast<std::size_t>(nIndex) >= pNode->GetPropertyRecs().size())
        return -1;
    return pNode->m_pOffsetProperties[nIndex].GetBaseValueAsInt();
}

bool SameKind(const CGenerator* pA, const CGenerator* pB)
{
    // Kind is the identity of the template node, compared by address. Two generators that both
    // lack a template node therefore count as the same kind.
    return pA->GetTemplateNode() == pB->GetTemplateNode();
}

// Each node that a drop on pNode reaches (GatherDropNodes), in order: its undo step szLabel, then fReplace.
template <class Replace>
void ReplaceOnDropNodes(CTreeModel& cModel, CNode* pNode, const char* szLabel, Replace&& fReplace)
{
    std::vector<CNode*> vNodes;
    // The targets are collected before the first one changes, so the replacing never runs while
    // the selection is being walked.
    cModel.GatherDropNodes(pNode, vNodes);
    for (CNode* pTarget : vNodes)
    {
        // The step is recorded per target and ahead of its change; after fReplace the old value
        // would no longer be there to record.
        RecordUndo(pTarget, szLabel);
        fReplace(*pTarget);
    }
}

// Each geometry force that a drop on pForce reaches (GatherDropForces), in order, to fDrop; the forces
// record their own undo steps.
template <class Drop>
void DropOnForces(CTreeModel& cModel, CForceObject* pForce, Drop&& fDrop)
{
    std::vector<CForceObject*> vForces;
    cModel.GatherDropForces(pForce, vForces);
    for (CForceObject* pTarget : vForces)
        fDrop(*pTarget);
}

// Each generator of pGenerator's kind that a drop on pGenerator reaches (GatherDropGenerators), in order:
// its undo step szLabel, then fReplace.
template <class Replace>
void ReplaceOnDropGenerators(CTreeModel& cModel, CGenerator* pGenerator, const char* szLabel,
                             Replace&& fReplace)
{
    std::vector<CGenerator*> vGenerators;
    cModel.GatherDropGenerators(pGenerator, vGenerators);
    for (CGenerator* pTarget : vGenerators)
    {
        // The gathered list is the whole selection, whatever its kinds. If three generators are
        // selected and two of them share pGenerator's template node, only those two get an undo
        // step and the replacement.
        if (!SameKind(pTarget, pGenerator))
            continue;
        RecordUndo(pTarget, szLabel);
        fReplace(*pTarget);
    }
}
} // namespace

// Adds to vGenerators without clearing it. A selected generator stands for the whole selection, an
// unselected one for itself alone, so dropping outside the selection leaves the selection
// untouched. Kinds are not filtered here; ReplaceOnDropGenerators does that.
void CTreeModel::GatherDropGenerators(CGenerator* pGenerator, std::vector<CGenerator*>& vGenerators)
{
    if (pGenerator == nullptr)
        return;
    if (pGenerator->IsSelected())
    {
        // Collected in a list of its own, so that entries the caller already has in vGenerators
        // stay, whatever the getter does with the vector it is given.
        std::vector<CGenerator*> vSelected;
        GetSelectedGenerators(vSelected);
        vGenerators.insert(vGenerators.end(), vSelected.begin(), vSelected.end());
    }
    else
        vGenerators.insert(vGenerators.begin(), pGenerator);
}

void CTreeModel::GatherDropNodes(CNode* pNode, std::vector<CNode*>& vNodes)
{
    if (pNode == nullptr)
        return;
    // The selection is found by walking down from the start node. Without one there is nothing to
    // walk, and even a selected node is then taken alone.
    if (!pNode->IsSelected() || m_pStartNode == nullptr)
    {
        vNodes.push_back(pNode);
        return;
    }
    std::vector<OrlPropertyContainer*> vSelected;
    GetSelectedDescendants(m_pStartNode, vSelected);
    // The walk yields property containers of several possible types; whatever is not a node is
    // passed over.
    for (OrlPropertyContainer* pObject : vSelected)
        if (CNode* pSelected = dynamic_cast<CNode*>(pObject))
            vNodes.push_back(pSelected);
}

void CTreeModel::GatherDropForces(CForceObject* pForce, std::vector<CForceObject*>& vForces)
{
    if (pForce == nullptr)
        return;
    if (!pForce->IsSelected())
    {
        vForces.push_back(pForce);
        return;
    }
    // The selected forces are taken in the order of the model's own list, which may hold null
    // entries.
    for (CForceObject* pOther : m_vForceObjects)
        if (pOther != nullptr && pOther->IsSelected())
            vForces.push_back(pOther);
}

// Common end of the drops that change the model: it asks for a new compute, marks the display
// lists for clearing and, when there is an application, redraws the view and the property bars. It
// belongs after the last replacement, so that what is redrawn reflects the finished change.
void CTreeModel::FinishDrop()
{
    NeedsCompute();
    m_bClearDisplayLists = true;
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, true);
    }
}

// Entry point of a drop. It looks the asset's ID up in this model's library, stores the position
// found there, and hands the drop to the handler for its type. With no object under the drop, only
// a mesh has an effect, through the offer of a geometry force.
void CTreeModel::DroppedOnObject(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject)
{
    // The drag may come from another document's pane: only an asset of this library is dropped.
    int nPosition = -1;
    switch (sDrop.m_eAssetType)
    {
        case 1:
            nPosition = m_cAssets.MaterialPosition(sDrop.m_nID);
            break;
        case 2:
            nPosition = m_cAssets.MeshPosition(sDrop.m_nID);
            break;
        case 3:
            nPosition = m_cAssets.RoughnessPosition(sDrop.m_nID);
            break;
        case 4:
            nPosition = m_cAssets.MaskPosition(sDrop.m_nID);
            break;
        default:
            break;
    }
    // Covers both an ID this library does not hold and an asset type outside 1 to 4, which leaves
    // the position at its initial -1.
    if (nPosition < 0)
        return;
    // The index that came with the drag may count positions in another library, so it is
    // overwritten in a copy. The handlers use m_nID to replace assets, and m_nIndex only for the
    // geometry force offer.
    SAssetDragDrop sResolved = sDrop;
    sResolved.m_nIndex = nPosition;
    if (pObject == nullptr)
    {
        // A declined offer changes nothing, so nothing is recomputed.
        if (sResolved.m_eAssetType == 2 && OfferGeometryForce(sResolved.m_nIndex))
            ResetCages(nullptr);
        return;
    }
    switch (sResolved.m_eAssetType)
    {
        case 1:
            DropMaterial(sResolved, pObject);
            break;
        case 2:
            DropMesh(sResolved, pObject);
            break;
        case 3:
            DropDisplacement(sResolved, pObject);
            break;
        case 4:
            DropMask(sResolved, pObject);
            break;
        default:
            break;
    }
    ResetCages(nullptr);
}

void CTreeModel::DropMaterial(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
        return;
    // The picked pair says which material was hit and through which property. It is copied once,
    // so every target of the drop works with the same two values.
    const int nPickedMaterial = m_nPickedBufferIndex;
    const int nPickedProperty = m_nPickedBufferSubIndex;
    if (CNode* pNode = dynamic_cast<CNode*>(pObject))
    {
        // A node with UV tiles takes the material on a tile, so the picked material plays no part
        // and the rest of the selection is not touched.
        if (pNode->HasUvTiles())
        {
            RecordUndo(pNode, "dropped material");
            pNode->DropMaterialOnUvTile(sDrop.m_nID);
            FinishDrop();
            return;
        }
        ReplaceOnDropNodes(*this, pNode, "dropped material",
                           [&](CNode& cTarget)
                           {
                               cTarget.ReplaceMaterialId(static_cast<unsigned int>(nPickedMaterial),
                                                         static_cast<unsigned int>(sDrop.m_nID),
                                                         nPickedProperty);
                           });
        FinishDrop();
        return;
    }
    if (CForceObject* pForce = dynamic_cast<CForceObject*>(pObject))
    {
        DropOnForces(*this, pForce, [&](CForceObject& cTarget) { cTarget.DropMaterial(sDrop.m_nID); });
        return;
    }
    CGenerator* pGenerator = dynamic_cast<CGenerator*>(pObject);
    if (pGenerator == nullptr)
        return;
    // A batched template is handled before the hover node is considered: the replacement goes to
    // this generator alone, not to the selected ones of its kind.
    if (pGenerator->GetTemplateNode() != nullptr && pGenerator->GetTemplateNode()->IsBatched())
    {
        pGenerator->ReplaceMaterialId(nPickedMaterial, sDrop.m_nID, nPickedProperty, false, false);
        FinishDrop();
        return;
    }
    int nReplace = nPickedMaterial;
    CNode* pHover = m_pDropNode;
    // An edited hover node shows its own material, not the one its generator gives it. Say
    // material 7 was picked but the property's base value is 4: the edit is reset and the
    // generators are asked to replace 4, since 7 is not their value.
    if (pHover != nullptr && nPickedProperty >= 0 && pHover->IsPropertyNodeEdited(nPickedProperty))
    {
        RecordUndo(pHover, "dropped material");
        // Must be read before ResetProperty, while the offset property still describes the edit.
        nReplace = BaseValue(pHover, nPickedProperty);
        pHover->ResetProperty(nPickedProperty);
    }
    ReplaceOnDropGenerators(
        *this, pGenerator, "dropped material",
        [&](CGenerator& cTarget)
        { cTarget.ReplaceMaterialId(nReplace, sDrop.m_nID, nPickedProperty, false, false); });
    FinishDrop();
}

void CTreeModel::DropDisplacement(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
        return;
    const int nPickedProperty = m_nPickedBufferSubIndex;
    if (CNode* pNode = dynamic_cast<CNode*>(pObject))
    {
        // The displacement index is derived from the picked property; -1 means there is none to
        // replace, and the drop ends with no undo step and no recompute.
        const int nIndex = pNode->GetDisplacementIndex(nPickedProperty);
        if (nIndex == -1)
            return;
        ReplaceOnDropNodes(*this, pNode, "dropped displacement",
                           [&](CNode& cTarget)
                           { cTarget.ReplaceRoughnessId(static_cast<unsigned int>(sDrop.m_nID), nIndex); });
        FinishDrop();
        return;
    }
    CGenerator* pGenerator = dynamic_cast<CGenerator*>(pObject);
    CNode* pHover = m_pDropNode;
    // On a generator, the node under the cursor supplies the displacement index, so without a
    // hover node there is nothing to go by.
    if (pGenerator == nullptr || pHover == nullptr)
        return;
    const int nIndex = pHover->GetDisplacementIndex(nPickedProperty);
    if (nIndex == -1)
        return;
    // The node's own edit is removed first, as it would otherwise keep overriding the value the
    // generators are about to receive.
    if (pHover->IsPropertyNodeEdited(nIndex))
    {
        RecordUndo(pHover, "dropped displacement");
        pHover->ResetProperty(nIndex);
    }
    ReplaceOnDropGenerators(*this, pGenerator, "dropped displacement",
                            [&](CGenerator& cTarget) { cTarget.ReplaceRoughnessId(sDrop.m_nID, nIndex); });
    FinishDrop();
}

void CTreeModel::DropMask(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject)
{
    if (CNode* pNode = dynamic_cast<CNode*>(pObject))
    {
        // A mask belongs to the generator, so a drop on a node is passed to the generator that
        // made it. If that one is selected, all selected generators receive the mask, with no
        // filter on kind.
        CGenerator* pGenerator = pNode->GetGenerator();
        if (pGenerator == nullptr)
            return;
        if (pGenerator->IsSelected())
        {
            std::vector<CGenerator*> vSelected;
            GetSelectedGenerators(vSelected);
            for (CGenerator* pTarget : vSelected)
                pTarget->DropMask(sDrop.m_nID);
        }
        else
            pGenerator->DropMask(sDrop.m_nID);
        FinishDrop();
        return;
    }
    // The generator records its own undo step.
    if (CGenerator* pGenerator = dynamic_cast<CGenerator*>(pObject))
        pGenerator->DropMask(sDrop.m_nID);
}

void CTreeModel::DropMesh(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
    {
        OfferGeometryForce(sDrop.m_nIndex);
        return;
    }
    CNode* pNode = dynamic_cast<CNode*>(pObject);
    // The start node takes no mesh itself. It falls through to the tests below and, if none of
    // them applies, to the offer of a geometry force.
    if (pNode != nullptr && pNode != m_pStartNode)
    {
        // Read before any replacement, because pNode is usually one of the targets. With mesh 5 on
        // pNode and mesh 9 dropped, every target is asked to replace 5 by 9; reading it inside the
        // loop could give 9 once pNode has changed.
        const int nMesh = pNode->GetMeshId();
        const int nIndex = pNode->GetMeshPropertyIndex();
        ReplaceOnDropNodes(*this, pNode, "dropped mesh",
                           [&](CNode& cTarget) {
                               cTarget.ReplaceMeshId(static_cast<unsigned int>(nMesh),
                                                     static_cast<unsigned int>(sDrop.m_nID), nIndex);
                           });
        FinishDrop();
        return;
    }
    CGenerator* pGenerator = dynamic_cast<CGenerator*>(pObject);
    // A generator at level 0 is not a mesh target and goes on to the later cases.
    if (pGenerator != nullptr && pGenerator->GetLevel() != 0)
    {
        if (pGenerator->GetTemplateNode() != nullptr && pGenerator->GetTemplateNode()->IsBatched())
        {
            pGenerator->DropMeshOnBatch(sDrop.m_nID);
            FinishDrop();
            return;
        }
        CNode* pHover = m_pDropNode;
        if (pHover == nullptr)
        {
            FinishDrop();
            return;
        }
        const int nMeshProperty = pHover->GetMeshPropertyIndex();
        // This kind of node has no mesh property, so the user is told on the console and no
        // generator is changed.
        if (nMeshProperty == -1)
        {
            if (OrlSysApp::m_pOrlSysApp != nullptr)
                OrlSysApp::m_pOrlSysApp->PrintToConsole("<alert> Meshes cannot be dropped on '%s' "
                                                        "generators. Try dropping a material with a mesh "
                                                        "assigned to it instead.\n",
                                                        pHover->GetType().c_str());
            FinishDrop();
            return;
        }
        // These two values identify what the generators should replace: the picked material and
        // the hover node's current mesh. Both give way to the generator's values if the node's
        // mesh was edited.
        int nMaterial = m_nPickedBufferIndex;
        int nReplace = pHover->GetMeshId();
        if (pHover->IsPropertyNodeEdited(nMeshProperty))
        {
            RecordUndo(pHover, "dropped mesh");
            const std::vector<SPropertyRec>& vRecords = pHover->GetPropertyRecs();
            // A mesh property's record names the paired value through its alternate index. The
            // mesh to replace comes from that pair and the material from the property's base
            // value; both are fetched before the reset below.
            const int nPair = static_cast<std::size_t>(nMeshProperty) < vRecords.size()
                                  ? vRecords[static_cast<std::size_t>(nMeshProperty)].m_nAltValueIndex
                                  : -1;
            nReplace = pHover->GetAltGeneratorValue(nPair);
            nMaterial = BaseValue(pHover, nMeshProperty);
            pHover->ResetProperty(nMeshProperty);
        }
        ReplaceOnDropGenerators(
            *this, pGenerator, "dropped mesh",
            [&](CGenerator& cTarget)
            { cTarget.ReplaceMeshId(nMaterial, nReplace, sDrop.m_nID, nMeshProperty, false, false); });
        FinishDrop();
        return;
    }
    if (CForceObject* pForce = dynamic_cast<CForceObject*>(pObject))
    {
        DropOnForces(*this, pForce, [&](CForceObject& cTarget) { cTarget.DropMesh(sDrop.m_nID); });
        FinishDrop();
        return;
    }
    OfferGeometryForce(sDrop.m_nIndex);
}

// Returns true only if a force was added. The view is asked first whether it can take one, so no
// menu appears when it cannot.
bool CTreeModel::OfferGeometryForce(int nMeshPosition)
{
    CModelViewNotices& cViews = ViewNotices();
    if (!cViews.CanAddGeometryForce())
        return false;
    const bool bAlt = OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsAltDown();
    // Holding Alt skips the menu and adds the force at once. Otherwise only entry 0, the first,
    // accepts; every other result counts as declining.
    if (!bAlt && cViews.ShowPopupMenu({"Add geometry force to the scene", "Cancel"}) != 0)
        return false;
    cViews.AddGeometryForce(nMeshPosition);
    return true;
}
