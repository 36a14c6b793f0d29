// The selection operations of CTreeModel: selecting everything, collecting and counting the selection,
// the relational select actions over the generator and node trees, and the model's reaction to a new
// selection (helper node, ghosting, highlighting).

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/services/AppServices.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CControlPoint.h"

#include "framework/OrlSysApp.h"
#include "scene/CAxis.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

// Keeps selection as flags on the objects themselves and derives lists, counts and per-generator
// state from those flags. CollectSelectedComponents is the refresh step: it rebuilds the counts,
// the sub-division flags, m_bHasSelectedNodes and the node caches, which HandleChangeOfSelection,
// GetNumObjectsSelected and the first-child action then read, so those see the state of the last
// collection. SelectAction turns the current selection into a list of relatives, swaps the
// selection for them and notifies the views. A process-wide registry under a mutex links helper
// nodes to their models, so that a node destroyed on another thread can still reach its model.
CTreeModel::ESelectStyle CTreeModel::m_eSelectStyle = CTreeModel::SELECT_STYLE_OUTLINE;

namespace
{
using dvmodel::App;

// Works on vectors of plain pointers and does not check the elements for null, so callers pass
// only existing objects.
template <class T>
void SelectEach(const std::vector<T*>& vObjects, bool bSelect)
{
    for (T* pObject : vObjects)
    {
        pObject->Select(bSelect);
    }
}

// Appends to vTargets, from pItem's siblings vSiblings (pItem among them): all of them for the
// all-siblings action, else the one after (next) or before (previous) pItem, wrapping around at either
// end, so that an only child is its own sibling. Nothing when pItem is not among them.
template <class T>
void AppendSiblings(const std::vector<T*>& vSiblings, const T* pItem, CTreeModel::ESelectAction eAction,
                    std::vector<T*>& vTargets)
{
    // A missing item has to end here: its index would equal the count, and the modulo below would
    // then pick an unrelated sibling, or divide by zero for an empty list.
    const auto it = std::find(vSiblings.begin(), vSiblings.end(), pItem);
    if (it == vSiblings.end())
    {
        return;
    }
    if (eAction == CTreeModel::SELECT_ALL_SIBLINGS)
    {
        vTargets.insert(vTargets.end(), vSiblings.begin(), vSiblings.end());
        return;
    }
    const size_t nCount = vSiblings.size();
    const size_t nIndex = static_cast<size_t>(it - vSiblings.begin());
    const bool bNext = eAction == CTreeModel::SELECT_NEXT_SIBLING;
    // With three siblings, next from index 2 gives 3 % 3 = 0, and previous from index 0 gives (0 +
    // 3 - 1) % 3 = 2. The count is added before subtracting because the index is unsigned and 0 -
    // 1 would wrap to a huge value.
    vTargets.push_back(vSiblings[bNext ? (nIndex + 1) % nCount : (nIndex + nCount - 1) % nCount]);
}

// Appends the children of pObject that are nodes, in child order.
void AppendChildNodes(const OrlDisplayObject* pObject, std::vector<CNode*>& vOut)
{
    for (OrlDisplayObject* pChild : pObject->GetChildren())
    {
        // Children of other types are passed over, so positions in vOut can differ from positions
        // in the child list.
        if (auto* pNode = dynamic_cast<CNode*>(pChild))
        {
            vOut.push_back(pNode);
        }
    }
}
} // namespace

// --- Selecting everything and collecting the selection --------------------------------------------------

void CTreeModel::SelectAll(bool bSelect, bool bDeselectModel)
{
    // The model is a selectable object too; its own flag changes only on request, and then only to
    // deselected, whatever bSelect says.
    if (bDeselectModel)
    {
        Select(false);
    }
    RecursiveSelect(bSelect);
    SelectEach(m_vGenerators, bSelect);
    SelectEach(m_vLinks, bSelect);
    SelectEach(m_vForceObjects, bSelect);
    SelectEach(m_vCollisionObjects, bSelect);
    SelectEach(m_vSceneCameras, bSelect);
    SelectEach(m_vProjectors, bSelect);
    // The control points are held by unique_ptr, which SelectEach cannot take, so they get their
    // own loop.
    for (const std::unique_ptr<CControlPoint>& pPoint : m_vControlPoints)
    {
        pPoint->Select(bSelect);
    }
}

// Appends to vSelected without clearing it: forces, links, collision objects, cameras, projectors
// and control points, then generators, and the walk of the node tree last. It is more than a
// query, since it also rewrites the model's selection counters and flags, the generators'
// m_bHasSelectedNodes and their node caches. With bGeneratorsAndNodesOnly the first six kinds are
// skipped and their counters stay at zero.
void CTreeModel::CollectSelectedComponents(std::vector<OrlPropertyContainer*>& vSelected,
                                           bool bGeneratorsAndNodesOnly, bool /*bUnused*/)
{
    m_nNumGeneratorsSelected = 0;
    m_nNumLinksSelected = 0;
    m_nNumNodesSelected = 0;
    m_nNumForcesSelected = 0;
    m_nNumCollisionObjectsSelected = 0;
    m_nNumControlPointsSelected = 0;
    m_nNumCenterControlPointsSelected = 0;
    m_nNumMeshForcesSelected = 0;
    m_nNumOtherForcesSelected = 0;
    m_nNumForces = 0;
    m_nNumMeshForces = 0;
    m_bSelectionAffectsSubD = false;
    m_bSelectionAffectsCages = false;

    if (!bGeneratorsAndNodesOnly)
    {
        for (CForceObject* pForce : m_vForceObjects)
        {
            pForce->SetHighlight(false);
            // The force type splits both the totals and the selected counts, so the mesh and other
            // selected counts add up to m_nNumForcesSelected.
            const bool bMesh = pForce->GetForceType() == CForceObject::FORCE_GEOMETRY;
            ++m_nNumForces;
            m_nNumMeshForces += bMesh ? 1 : 0;
            if (pForce->IsSelected())
            {
                vSelected.push_back(pForce);
                ++m_nNumForcesSelected;
                ++(bMesh ? m_nNumMeshForcesSelected : m_nNumOtherForcesSelected);
            }
        }
        for (CLink* pLink : m_vLinks)
        {
            if (pLink->IsSelected())
            {
                vSelected.push_back(pLink);
                ++m_nNumLinksSelected;
            }
        }
        for (CCollisionObject* pObject : m_vCollisionObjects)
        {
            if (pObject->IsSelected())
            {
                vSelected.push_back(pObject);
                ++m_nNumCollisionObjectsSelected;
            }
        }
        for (CSceneCamera* pCamera : m_vSceneCameras)
        {
            if (pCamera->IsSelected())
            {
                vSelected.push_back(pCamera);
            }
        }
        for (CProjector* pProjector : m_vProjectors)
        {
            if (pProjector->IsSelected())
            {
                vSelected.push_back(pProjector);
            }
        }
        for (const std::unique_ptr<CControlPoint>& pPoint : m_vControlPoints)
        {
            if (pPoint->IsSelected())
            {
                vSelected.push_back(pPoint.get());
                ++m_nNumControlPointsSelected;
                // A center point raises both counters: two selected points, one of them a center,
                // give 2 and 1.
                m_nNumCenterControlPointsSelected += pPoint->IsCenter() ? 1 : 0;
            }
        }
    }

    for (CGenerator* pGenerator : m_vGenerators)
    {
        // Reset for unselected generators as well, before the test below; the node pass further
        // down sets it again where it applies.
        pGenerator->m_bHasSelectedNodes = false;
        if (!pGenerator->IsSelected())
        {
            continue;
        }
        vSelected.push_back(pGenerator);
        ++m_nNumGeneratorsSelected;
        if (pGenerator->AffectsSubD())
        {
            m_bSelectionAffectsSubD = true;
            m_bSelectionAffectsCages = true;
        }
    }

    // Marks where the node walk starts to append. If the list holds 3 entries here and 7 after the
    // walk, 4 were found, whatever the caller had put in the list beforehand.
    const size_t nFirstNode = vSelected.size();
    GetSelectedDescendants(m_pStartNode, vSelected);
    std::set<CGenerator*> setGenerators;
    for (size_t i = nFirstNode; i < vSelected.size(); ++i)
    {
        auto* pNode = dynamic_cast<CNode*>(vSelected[i]);
        CGenerator* pGenerator = pNode != nullptr ? pNode->GetGenerator() : nullptr;
        // The insertion succeeds only the first time a generator turns up, so its cache is cleared
        // once however many of its nodes are selected. A generator without selected nodes never
        // gets here and keeps its earlier cache, which GatherNodeRelatives uses to return to
        // previously selected children.
        if (pGenerator != nullptr && setGenerators.insert(pGenerator).second)
        {
            pGenerator->ClearNodeCache();
            pGenerator->m_bHasSelectedNodes = true;
        }
    }
    for (CGenerator* pGenerator : setGenerators)
    {
        pGenerator->UpdateNodeCache();
    }
    m_nNumNodesSelected = static_cast<int>(vSelected.size() - nFirstNode);
}

// Walks depth first, a parent before its children, and goes below unselected objects too, so a
// selected node under an unselected parent is found. The two sub-division flags are only ever
// raised here; CollectSelectedComponents has to reset them before its walk.
void CTreeModel::GetSelectedDescendants(OrlDisplayObject* pRoot,
                                        std::vector<OrlPropertyContainer*>& vSelected)
{
    if (pRoot == nullptr)
    {
        return;
    }
    if (pRoot->IsSelected())
    {
        // A selected object that is no node is still appended, which is why callers cast the
        // results and check for null.
        if (auto* pNode = dynamic_cast<CNode*>(pRoot))
        {
            m_bSelectionAffectsSubD = m_bSelectionAffectsSubD || pNode->IsSubDivNode();
            m_bSelectionAffectsCages = m_bSelectionAffectsCages || pNode->IsSubDivCage();
            pNode->TagForces();
        }
        vSelected.push_back(pRoot);
    }
    for (OrlDisplayObject* pChild : pRoot->GetChildren())
    {
        GetSelectedDescendants(pChild, vSelected);
    }
}

// --- Relational select actions -------------------------------------------------------------------------

void CTreeModel::SelectAction(ESelectAction eAction)
{
    // The range test relies on SELECT_PARENT and SELECT_ALL_DESCENDANTS being the lowest and
    // highest values of the actions handled below.
    if (eAction < SELECT_PARENT || eAction > SELECT_ALL_DESCENDANTS)
    {
        if (App() != nullptr)
        {
            App()->PrintToConsole("<warning>Unknown select action %d; the selection stays as it is.\n",
                                  static_cast<int>(eAction));
        }
        return;
    }
    // Without an application the mode counts as 0, which is generator editing; modes from 1 up
    // work on nodes.
    const int nEditMode = App() != nullptr ? static_cast<int>(App()->GetEditMode()) : 0;
    std::vector<CGenerator*> vGenerators;
    std::vector<CNode*> vNodes;
    if (nEditMode < 1)
    {
        GatherGeneratorRelatives(eAction, vGenerators);
    }
    else
    {
        GatherNodeRelatives(eAction, vNodes);
    }
    // The manipulator lets go of its node before the selection changes.
    SetHelperNode(nullptr);
    // The descendant actions select their finds while gathering and leave both lists empty.
    // Skipping this block is what preserves that selection, as DeselectEverything would clear it
    // again.
    if (!vGenerators.empty() || !vNodes.empty())
    {
        DeselectEverything();
        SelectEach(vGenerators, true);
        SelectEach(vNodes, true);
    }
    // Only the node actions that return a list provide a helper, its first entry; after a
    // generator or descendant action there is none.
    SetHelperNode(vNodes.empty() ? nullptr : vNodes.front());
    m_bHighlightBuffersDirty = true;
    ViewNotices().SelectionChanged(false);
    ViewNotices().RedrawActiveView();
}

void CTreeModel::DeselectEverything()
{
    // The light, wind object and axis are single members that may be null, and SelectAll does not
    // name them, so they are handled here. The casts give the list one common element type.
    for (OrlDisplayObject* pObject :
         {static_cast<OrlDisplayObject*>(m_pLight), static_cast<OrlDisplayObject*>(m_pFan),
          static_cast<OrlDisplayObject*>(m_pAxis)})
    {
        if (pObject != nullptr)
        {
            pObject->Select(false);
        }
    }
    SelectAll(false, true);
    // The application deselects what the model does not hold (the view's own objects).
    if (App() != nullptr)
    {
        App()->SelectAll(false, true);
    }
}

void CTreeModel::GatherGeneratorRelatives(ESelectAction eAction, std::vector<CGenerator*>& vTargets)
{
    std::vector<CGenerator*> vSelected;
    // The selected generators are copied out first. The descendants case selects more generators
    // inside the loop, and these must not become starting points themselves.
    GetSelectedGenerators(vSelected);
    for (CGenerator* pGenerator : vSelected)
    {
        std::vector<CGenerator*> vRelatives;
        switch (eAction)
        {
            case SELECT_PARENT:
                // Adds each generator that the call reports, while the sibling actions below go by
                // the single parent from GetParentOf. Two selected generators with a common parent
                // put it into the list twice.
                GetAllGeneratorsLinkedTo(pGenerator, vTargets);
                break;
            case SELECT_NEXT_SIBLING:
            case SELECT_PREVIOUS_SIBLING:
            case SELECT_ALL_SIBLINGS:
                // A generator without a parent has no siblings here and adds nothing, not even
                // itself.
                if (CGenerator* pParent = GetParentOf(pGenerator))
                {
                    GetAllGeneratorsLinkedFrom(pParent, vRelatives);
                    AppendSiblings(vRelatives, pGenerator, eAction, vTargets);
                }
                break;
            case SELECT_FIRST_CHILD:
                GetAllGeneratorsLinkedFrom(pGenerator, vRelatives);
                if (!vRelatives.empty())
                {
                    vTargets.push_back(vRelatives.front());
                }
                break;
            case SELECT_ALL_CHILDREN:
                GetAllGeneratorsLinkedFrom(pGenerator, vTargets);
                break;
            case SELECT_ALL_DESCENDANTS:
                GetAllDescendantsOf(pGenerator, vRelatives);
                // Selected at once instead of being added to vTargets, so the generators that were
                // already selected stay selected as well.
                SelectEach(vRelatives, true);
                break;
        }
    }
}

void CTreeModel::GatherNodeRelatives(ESelectAction eAction, std::vector<CNode*>& vTargets)
{
    std::vector<OrlPropertyContainer*> vFound;
    // The walk reads the selection flags, so it must come before DeselectEverything; the other way
    // round it would find nothing. Since the old selection is gone afterwards, an action that
    // finds no relatives leaves nothing selected in node mode.
    GetSelectedDescendants(m_pStartNode, vFound);
    DeselectEverything();

    for (OrlPropertyContainer* pFound : vFound)
    {
        auto* pNode = dynamic_cast<CNode*>(pFound);
        if (pNode == nullptr)
        {
            continue;
        }
        OrlDisplayObject* pParent = pNode->GetParent();
        std::vector<CNode*> vRelatives;
        switch (eAction)
        {
            case SELECT_PARENT:
                // The start node is never a target, so selecting the parent of a node directly
                // below it adds nothing.
                if (auto* pParentNode = dynamic_cast<CNode*>(pParent);
                    pParentNode != nullptr && !pParentNode->IsStartNode())
                {
                    vTargets.push_back(pParentNode);
                }
                break;
            case SELECT_NEXT_SIBLING:
            case SELECT_PREVIOUS_SIBLING:
            case SELECT_ALL_SIBLINGS:
                if (pParent != nullptr)
                {
                    // Siblings are the parent's child nodes whichever generator made them, so
                    // stepping to the next one can lead into another generator's nodes.
                    AppendChildNodes(pParent, vRelatives);
                    AppendSiblings(vRelatives, pNode, eAction, vTargets);
                }
                break;
            case SELECT_FIRST_CHILD:
            {
                auto* pFirst = dynamic_cast<CNode*>(pNode->GetChild(0));
                // The cast also yields null when the first child is not a node; the action then
                // adds nothing for this parent.
                if (pFirst == nullptr)
                {
                    break;
                }
                // Prefer the children that were selected in the first child's generator before.
                std::vector<CNode*> vCached;
                if (pFirst->GetGenerator() != nullptr)
                {
                    pFirst->GetGenerator()->GetNodeCache(vCached);
                }
                // vTargets collects across all starting nodes, so only growth shows whether this
                // one contributed. If it holds 2 entries before the loop and still 2 after it, no
                // cached child was found and the first child is taken.
                const size_t nBefore = vTargets.size();
                for (OrlDisplayObject* pChild : pNode->GetChildren())
                {
                    // The cache can hold nodes below other parents; searching it for each child
                    // keeps only those of pNode. A match also proves that the child is a CNode,
                    // which the static_cast below depends on.
                    if (std::find(vCached.begin(), vCached.end(), pChild) != vCached.end())
                    {
                        vTargets.push_back(static_cast<CNode*>(pChild));
                    }
                }
                if (vTargets.size() == nBefore)
                {
                    vTargets.push_back(pFirst);
                }
                break;
            }
            case SELECT_ALL_CHILDREN:
                AppendChildNodes(pNode, vTargets);
                break;
            case SELECT_ALL_DESCENDANTS:
            {
                std::vector<OrlDisplayObject*> vDescendants;
                pNode->GetDescendants(vDescendants, true);
                // Must come after the deselection above, which would otherwise clear these flags
                // again.
                SelectEach(vDescendants, true);
                break;
            }
        }
    }
}

// --- Reactions to a new selection ------------------------------------------------------------------------

void CTreeModel::HandleChangeOfSelection(const std::vector<OrlPropertyContainer*>& vSelected)
{
    // During a save m_bHighlighting keeps its present value; without an application there is no
    // save to consider.
    if (App() == nullptr || !App()->IsSaving())
    {
        m_bHighlighting = true;
    }
    m_bHighlightBuffersDirty = true;
    // The helper stays while either it or its generator is selected, and is dropped only when
    // neither is.
    if (m_pHelperNode != nullptr && !m_pHelperNode->IsSelected() &&
        (m_pHelperNode->GetGenerator() == nullptr || !m_pHelperNode->GetGenerator()->IsSelected()))
    {
        SetHelperNode(nullptr);
    }
    HandleGhosting(vSelected);
    // Reads m_bHasSelectedNodes, so CollectSelectedComponents must have run for the new selection
    // first.
    m_bStitchNodesSelected = std::any_of(m_vActiveGenerators.begin(), m_vActiveGenerators.end(),
                                         [](const CGenerator* pGenerator)
                                         {
                                             return pGenerator->m_bHasSelectedNodes &&
                                                    pGenerator->GetTemplateNode() != nullptr &&
                                                    pGenerator->GetTemplateNode()->IsStitchNode();
                                         });
}

void CTreeModel::HandleGhosting(const std::vector<OrlPropertyContainer*>& vSelected)
{
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        // Cleared first, so a selection without control points ends with no active generator
        // ghosted.
        pGenerator->m_bGhosted = false;
    }
    for (OrlPropertyContainer* pObject : vSelected)
    {
        const auto* pPoint = dynamic_cast<const CControlPoint*>(pObject);
        if (pPoint == nullptr || pPoint->GetNode() == nullptr || pPoint->GetNode()->GetGenerator() == nullptr)
        {
            continue;
        }
        std::vector<CGenerator*> vAncestors;
        GetAllAncestorsOf(pPoint->GetNode()->GetGenerator(), vAncestors);
        for (CGenerator* pAncestor : vAncestors)
        {
            // Only ancestors whose template is a mesh node are ghosted, and
            // AssembleNodesForPicking then leaves them out. The value depends on the ancestor
            // alone, so reaching it through several points gives the same result.
            pAncestor->m_bGhosted =
                pAncestor->GetTemplateNode() != nullptr && pAncestor->GetTemplateNode()->IsMeshNode();
        }
    }
}

namespace
{
// Which model each helper node belongs to. Nodes are destroyed on any thread, and most of them are no
// helper: the count lets them pass without the lock.
struct SHelperRegistry
{
    std::mutex m_cMutex;
    std::map<const CNode*, CTreeModel*> m_mapModels;
    // Mirrors the map's size: written under the mutex, read without it.
    std::atomic<int> m_nCount{0};
};

SHelperRegistry& HelperRegistry()
{
    static SHelperRegistry sRegistry;
    return sRegistry;
}
} // namespace

// Enters or replaces the node's model, or removes the entry when pModel is null. The node pointer
// serves only as a key and is not dereferenced.
void CTreeModel::RegisterHelper(const CNode* pNode, CTreeModel* pModel)
{
    if (pNode == nullptr)
    {
        return;
    }
    SHelperRegistry& sRegistry = HelperRegistry();
    std::lock_guard<std::mutex> cLock(sRegistry.m_cMutex);
    if (pModel != nullptr)
    {
        sRegistry.m_mapModels[pNode] = pModel;
    }
    else
    {
        sRegistry.m_mapModels.erase(pNode);
    }
    // Taken from the map's size instead of being counted up and down, so registering one node
    // twice still gives 1 and removing an unknown node changes nothing. Storing it under the lock
    // keeps it in step with the map.
    sRegistry.m_nCount.store(static_cast<int>(sRegistry.m_mapModels.size()));
}

void CTreeModel::NodeDestroyed(CNode* pNode)
{
    SHelperRegistry& sRegistry = HelperRegistry();
    if (sRegistry.m_nCount.load() == 0)
    {
        return;
    }
    CTreeModel* pModel = nullptr;
    {
        // The lock covers only the lookup and is released before the model is called. std::mutex
        // is not recursive, so a callee that reached RegisterHelper with the lock still held would
        // block itself.
        std::lock_guard<std::mutex> cLock(sRegistry.m_cMutex);
        const auto it = sRegistry.m_mapModels.find(pNode);
        if (it != sRegistry.m_mapModels.end())
        {
            pModel = it->second;
        }
    }
    if (pModel != nullptr)
    {
        pModel->ClearHelperIfNecessary(pNode);
    }
}

CTreeModel::SHelperRegistration::~SHelperRegistration()
{
    // Takes the model's current helper out of the registry, so that NodeDestroyed can no longer
    // find this model through it. m_pHelperNode must still be readable at this point; a null
    // helper is ignored.
    RegisterHelper(m_pModel->m_pHelperNode, nullptr);
}

// --- Selection queries -----------------------------------------------------------------------------------

int CTreeModel::GetNumObjectsSelected() const
{
    // These counters date from the last CollectSelectedComponents, whereas the wind object, light
    // and axis below are asked for their present state.
    int nCount = m_nNumGeneratorsSelected + m_nNumLinksSelected + m_nNumNodesSelected + m_nNumForcesSelected +
                 m_nNumCollisionObjectsSelected + m_nNumControlPointsSelected +
                 m_nNumCenterControlPointsSelected;
    for (const OrlDisplayObject* pObject :
         {static_cast<const OrlDisplayObject*>(m_pFan), static_cast<const OrlDisplayObject*>(m_pLight),
          static_cast<const OrlDisplayObject*>(m_pAxis)})
    {
        nCount += pObject != nullptr && pObject->IsSelected() ? 1 : 0;
    }
    return nCount;
}

bool CTreeModel::AtLeastOneGeneratorSelected() const
{
    // Asks the generators directly instead of using m_nNumGeneratorsSelected, so the answer is
    // right even before the next collection.
    return std::any_of(m_vGenerators.begin(), m_vGenerators.end(),
                       [](const CGenerator* pGenerator) { return pGenerator->IsSelected(); });
}

void CTreeModel::GetSelectedGenerators(std::vector<CGenerator*>& vGenerators) const
{
    // Appends in model order and keeps what the list already holds.
    std::copy_if(m_vGenerators.begin(), m_vGenerators.end(), std::back_inserter(vGenerators),
                 [](const CGenerator* pGenerator) { return pGenerator->IsSelected(); });
}

CNode* CTreeModel::GetBestNodeForModeSwitch() const
{
    if (m_pHelperNode != nullptr)
    {
        return m_pHelperNode;
    }
    // Without a helper, the first node of the first selected active generator that has nodes is
    // used; selected generators without nodes are passed over.
    for (const CGenerator* pGenerator : m_vActiveGenerators)
    {
        if (pGenerator->IsSelected() && !pGenerator->GetNodes().empty())
        {
            return pGenerator->GetNodes().front();
        }
    }
    return nullptr;
}

CGenerator* CTreeModel::GetBestGeneratorForModeSwitch() const
{
    if (m_pHelperNode != nullptr)
    {
        // Can be null, as a helper need not have a generator; the search below is not tried in
        // that case.
        return m_pHelperNode->GetGenerator();
    }
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        if (pGenerator->m_bHasSelectedNodes)
        {
            return pGenerator;
        }
    }
    return nullptr;
}

OrlBox3 CTreeModel::GetExtentsOfSelectedGenerators() const
{
    // With no generator selected the box is returned just as it was constructed.
    OrlBox3 cBox;
    for (const CGenerator* pGenerator : m_vGenerators)
    {
        if (pGenerator->IsSelected())
        {
            pGenerator->AddToExtents(cBox);
        }
    }
    return cBox;
}

void CTreeModel::SetSelectionStyle(ESelectStyle eStyle)
{
    // Setting the current style again neither marks the highlight buffers for rebuilding nor
    // redraws the view.
    if (eStyle == m_eSelectStyle)
    {
        return;
    }
    m_bHighlightBuffersDirty = true;
    m_eSelectStyle = eStyle;
    ViewNotices().RedrawActiveView();
}
