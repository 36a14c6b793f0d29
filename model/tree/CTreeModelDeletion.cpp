// The object deletion of CTreeModel: explicit lists of nodes, links, generators, force objects and
// collision objects leave the model, and so does what is selected in the views, with undo records
// ("object deletion"). Also the count of node edits at stake, the cage reset and the deletion notices
// to the views.

#include "model/tree/CTreeModel.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/services/AppServices.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlConsole.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlSysApp.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"

#include <omp.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_set>

namespace
{
using dvmodel::App;

using ObjectSet = std::unordered_set<const OrlPropertyContainer*>;
const char* const c_szUndoLabel = "object deletion";

OrlDisplaySystem* ActiveDisplay()
{
    return App() != nullptr ? App()->GetActiveDisplaySystem() : nullptr;
}

template <typename T>
bool Contains(const std::vector<T*>& vList, const T* pObject)
{
    return std::find(vList.begin(), vList.end(), pObject) != vList.end();
}

// True when pObject is a T; it then goes into vTaken if the model owns it (it is in vOwned).
template <typename T, typename U>
bool TakeOwned(OrlPropertyContainer* pObject, const std::vector<T*>& vOwned, std::vector<U*>& vTaken)
{
    auto* pTyped = dynamic_cast<T*>(pObject);
    if (pTyped == nullptr)
    {
        return false;
    }
    if (Contains(vOwned, pTyped))
    {
        vTaken.push_back(pTyped);
    }
    return true;
}

// Takes pObject out of vList; false when it was not there.
template <typename T>
bool Erase(std::vector<T*>& vList, const T* pObject)
{
    const auto it = std::find(vList.begin(), vList.end(), pObject);
    if (it == vList.end())
    {
        return false;
    }
    vList.erase(it);
    return true;
}

// True when an ancestor of pNode in the scene graph is in setObjects.
bool HasListedAncestor(const CNode* pNode, const ObjectSet& setObjects)
{
    for (const OrlDisplayObject* pParent = pNode->GetParent(); pParent != nullptr;
         pParent = pParent->GetParent())
    {
        if (setObjects.count(pParent) != 0)
        {
            return true;
        }
    }
    return false;
}

// Records the object in the open undo step under the label before it changes or goes; nothing without
// bUndo or object.
void RecordForDeletion(OrlSandboxIcon* pObject, bool bUndo, const std::string& strLabel = c_szUndoLabel)
{
    if (bUndo && pObject != nullptr && App() != nullptr)
    {
        App()->AddToUndoBuffer(pObject, strLabel, false);
    }
}

// Deletion notices that worker threads left for the GUI thread.
struct SDeferredNotices
{
    std::mutex m_cMutex;
    std::vector<OrlBase*> m_vObjects;
};

SDeferredNotices& DeferredNotices()
{
    static SDeferredNotices s_sNotices;
    return s_sNotices;
}
} // namespace

// What one deletion noticed on its way, for the reactions at its end.
struct CTreeModel::SDeletionNotes
{
    bool m_bGenerators = false;
    bool m_bLinks = false;
    bool m_bSubDivision = false;
    bool m_bShaping = false;
    bool m_bAutoComputes = false;
    // The label the deleted objects are recorded under for undo.
    std::string m_strUndoLabel = c_szUndoLabel;
    // Forces out of the model's list, destroyed once the generators and nodes have let go of them.
    std::vector<CForceObject*> m_vForces;
};

// --- Deletion notices
// ---------------------------------------------------------------------------------------

void CTreeModel::NotifyObjectDeletion(OrlBase* pObject)
{
    if (pObject == nullptr)
    {
        return;
    }
    if (omp_in_parallel() != 0)
    {
        SDeferredNotices& sNotices = DeferredNotices();
        std::lock_guard<std::mutex> cLock(sNotices.m_cMutex);
        sNotices.m_vObjects.push_back(pObject);
        return;
    }
    FlushDeletionNotices();
    if (OrlDisplaySystem* pDisplay = ActiveDisplay())
    {
        pDisplay->OnObjectDeletion(pObject);
    }
}

void CTreeModel::FlushDeletionNotices()
{
    std::vector<OrlBase*> vObjects;
    {
        SDeferredNotices& sNotices = DeferredNotices();
        std::lock_guard<std::mutex> cLock(sNotices.m_cMutex);
        vObjects.swap(sNotices.m_vObjects);
    }
    OrlDisplaySystem* pDisplay = ActiveDisplay();
    if (pDisplay == nullptr)
    {
        return;
    }
    for (OrlBase* pObject : vObjects)
    {
        pDisplay->OnObjectDeletion(pObject);
    }
}

// --- Node-edit losses and cages
// -----------------------------------------------------------------------------

int CTreeModel::CountPotentialNodeEditLosses(const std::vector<CGenerator*>& vGenerators,
                                             bool bIncludeDescendants)
{
    if (App() == nullptr || !App()->IsWarningAboutNodeEditLosses())
    {
        return 0;
    }
    // Breadth first; the callers pass the selection as the first level, so a selected generator further
    // down is not counted twice.
    std::vector<CGenerator*> vCurrent = vGenerators;
    std::vector<CGenerator*> vNext;
    std::set<const CGenerator*> setVisited;
    int nSum = 0;
    for (int nDepth = 0; !vCurrent.empty(); ++nDepth)
    {
        for (CGenerator* pGenerator : vCurrent)
        {
            if (pGenerator == nullptr || !setVisited.insert(pGenerator).second)
            {
                continue;
            }
            if (nDepth == 0 || !pGenerator->IsSelected())
            {
                nSum += static_cast<int>(pGenerator->NumGeneratedNodesWithEdits());
            }
            GetAllGeneratorsLinkedFrom(pGenerator, vNext);
        }
        vCurrent.clear();
        if (!bIncludeDescendants)
        {
            break;
        }
        vCurrent.swap(vNext);
    }
    return nSum;
}

void CTreeModel::ResetCages(CGenerator* pGenerator)
{
    const auto IsCage = [](const CGenerator* pCandidate)
    { return pCandidate->GetTemplateNode() != nullptr && pCandidate->GetTemplateNode()->IsSubDivCage(); };
    std::vector<CGenerator*> vCandidates;
    if (pGenerator == nullptr)
    {
        vCandidates = m_vGenerators;
    }
    else if (pGenerator->AffectsSubD())
    {
        GetAllAncestorsOf(pGenerator, vCandidates);
    }
    for (CGenerator* pCandidate : vCandidates)
    {
        if (IsCage(pCandidate))
        {
            pCandidate->MarkNodesAsDirty();
        }
    }
}

// --- Shared steps
// -------------------------------------------------------------------------------------------

void CTreeModel::ForgetQuantizedCompute()
{
    BreakQuantizedCompute();
    // A new compute starts from scratch: nothing may point at what goes now.
    m_vQuantumGenerators.clear();
    m_vQuantumPrevious.clear();
    m_vQuantumWaiting.clear();
}

void CTreeModel::DeleteLinkNow(CLink* pLink, bool bUndo, SDeletionNotes& sNotes)
{
    RecordForDeletion(pLink, bUndo, sNotes.m_strUndoLabel);
    CGenerator* pTarget = pLink->GetTargetGenerator();
    if (pTarget != nullptr && pTarget->GetParentGenerator() == pLink->GetSourceGenerator())
    {
        pTarget->SetParentGenerator(nullptr);
    }
    if (pTarget != nullptr && pTarget->IsTreeGenerator())
    {
        // A link into the tree generator was never valid; its deletion must not take the start node.
        pLink->SetTargetGenerator(nullptr);
    }
    pLink->OnDelete();
    Erase(m_vLinks, pLink);
    delete pLink;
    sNotes.m_bLinks = true;
}

void CTreeModel::DeleteGeneratorNow(CGenerator* pGenerator, bool bUndo, SDeletionNotes& sNotes)
{
    const CNode* pTemplate = pGenerator->GetTemplateNode();
    sNotes.m_bAutoComputes =
        sNotes.m_bAutoComputes || (pTemplate != nullptr && pTemplate->CausesAutoComputes());
    sNotes.m_bSubDivision = sNotes.m_bSubDivision || pGenerator->AffectsSubD();
    sNotes.m_bShaping = sNotes.m_bShaping || pGenerator->IsShaping();
    RecordForDeletion(pGenerator, bUndo, sNotes.m_strUndoLabel);
    pGenerator->OnDelete();
    Erase(m_vGenerators, pGenerator);
    Erase(m_vActiveGenerators, pGenerator);
    // Links and parent pointers that still name it lose that end.
    for (CLink* pLink : m_vLinks)
    {
        if (pLink->GetSourceGenerator() == pGenerator)
        {
            pLink->SetSourceGenerator(nullptr);
        }
        if (pLink->GetTargetGenerator() == pGenerator)
        {
            pLink->SetTargetGenerator(nullptr);
        }
    }
    for (CGenerator* pOther : m_vGenerators)
    {
        if (pOther->GetParentGenerator() == pGenerator)
        {
            pOther->SetParentGenerator(nullptr);
        }
    }
    delete pGenerator;
    sNotes.m_bGenerators = true;
}

void CTreeModel::DestroyRemovedObjects(const std::vector<CLink*>& vLinks, CGenerator* pGenerator)
{
    SDeletionNotes sNotes;
    for (CLink* pLink : vLinks)
    {
        if (pLink != nullptr)
        {
            DeleteLinkNow(pLink, false, sNotes);
        }
    }
    if (pGenerator != nullptr)
    {
        DeleteGeneratorNow(pGenerator, false, sNotes);
    }
    FinishDeletion(sNotes);
}

void CTreeModel::DeleteSceneObjectNow(OrlDisplayObject* pObject, bool bUndo, SDeletionNotes& sNotes)
{
    RecordForDeletion(pObject, bUndo, sNotes.m_strUndoLabel);
    // The views drop it while it still exists.
    if (OrlDisplaySystem* pDisplay = ActiveDisplay())
    {
        pDisplay->RemoveObject(pObject);
    }
    if (m_pHoverObject == pObject)
    {
        m_pHoverObject = nullptr;
    }
    pObject->OnDelete();
    if (auto* pForce = dynamic_cast<CForceObject*>(pObject))
    {
        Erase(m_vForceObjects, pForce);
        m_setChangedForces.erase(pForce);
        m_setDeferredChangedForces.erase(pForce);
        sNotes.m_vForces.push_back(pForce);
        return;
    }
    if (auto* pCollision = dynamic_cast<CCollisionObject*>(pObject))
    {
        Erase(m_vCollisionObjects, pCollision);
    }
    else if (auto* pCamera = dynamic_cast<CSceneCamera*>(pObject))
    {
        Erase(m_vSceneCameras, pCamera);
    }
    else if (auto* pProjector = dynamic_cast<CProjector*>(pObject))
    {
        Erase(m_vProjectors, pProjector);
    }
    delete pObject;
}

void CTreeModel::FinishDeletion(const SDeletionNotes& sNotes)
{
    if (!sNotes.m_vForces.empty())
    {
        // Force groups and the nodes' force links compare with the forces they drop, so those still exist.
        UpdateForcesOnGenerators();
        for (CForceObject* pForce : sNotes.m_vForces)
        {
            delete pForce;
        }
    }
    if (sNotes.m_bGenerators)
    {
        GeneratorsChanged();
    }
    if (sNotes.m_bShaping)
    {
        Invalidate();
    }
    if (sNotes.m_bLinks)
    {
        NeedsCompute();
        m_bCullProxies = true;
    }
    if (sNotes.m_bAutoComputes)
    {
        m_bCullProxies = true;
    }
    if (sNotes.m_bSubDivision)
    {
        for (CGenerator* pGenerator : m_vGenerators)
        {
            if (pGenerator->AffectsSubD())
            {
                pGenerator->MarkNodesAsDirty();
            }
        }
    }
    m_bClearDisplayLists = true;
    UpdateActiveGenerators();
}

// --- Deleting a list of objects
// -----------------------------------------------------------------------------

bool CTreeModel::DeleteObjects(const std::vector<OrlPropertyContainer*>& vObjects, bool bUndo)
{
    return DeleteObjects(vObjects, bUndo, c_szUndoLabel);
}

bool CTreeModel::DeleteObjects(const std::vector<OrlPropertyContainer*>& vObjects, bool bUndo,
                               const std::string& strUndoLabel)
{
    ForgetQuantizedCompute();
    FlushDeletionNotices();

    // The work list: the objects, a collapsed generator's subtree with it, each once; never the tree
    // generator or the start node.
    std::vector<OrlPropertyContainer*> vList;
    ObjectSet setListed;
    const auto Add = [&](OrlPropertyContainer* pObject)
    {
        if (pObject == nullptr || setListed.count(pObject) != 0)
        {
            return;
        }
        const auto* pGenerator = dynamic_cast<const CGenerator*>(pObject);
        if ((pGenerator != nullptr && pGenerator->IsTreeGenerator()) || pObject == m_pStartNode)
        {
            OrlWarning("Tree Model : The tree generator and its start node cannot be deleted\n");
            return;
        }
        setListed.insert(pObject);
        vList.push_back(pObject);
    };
    for (OrlPropertyContainer* pObject : vObjects)
    {
        Add(pObject);
        auto* pGenerator = dynamic_cast<CGenerator*>(pObject);
        if (pGenerator != nullptr && pGenerator->m_bCollapsed && Contains(m_vGenerators, pGenerator))
        {
            std::vector<CGenerator*> vDescendants;
            GetAllDescendantsOf(pGenerator, vDescendants);
            for (CGenerator* pDescendant : vDescendants)
            {
                Add(pDescendant);
            }
        }
    }

    // Sorted by kind before anything is deleted, so that no deleted object is looked at again. Nodes
    // below a listed node go with it.
    std::vector<CNode*> vNodes;
    std::vector<CLink*> vLinks;
    std::vector<CGenerator*> vGenerators;
    std::vector<OrlDisplayObject*> vSceneObjects;
    for (OrlPropertyContainer* pObject : vList)
    {
        if (auto* pNode = dynamic_cast<CNode*>(pObject))
        {
            if (!HasListedAncestor(pNode, setListed))
            {
                vNodes.push_back(pNode);
            }
        }
        else
        {
            // The first kind pObject is decides; one the model does not own is passed over.
            static_cast<void>(TakeOwned(pObject, m_vLinks, vLinks) ||
                              TakeOwned(pObject, m_vGenerators, vGenerators) ||
                              TakeOwned(pObject, m_vForceObjects, vSceneObjects) ||
                              TakeOwned(pObject, m_vCollisionObjects, vSceneObjects) ||
                              TakeOwned(pObject, m_vSceneCameras, vSceneObjects) ||
                              TakeOwned(pObject, m_vProjectors, vSceneObjects));
        }
    }

    // The user may decline to lose the node edits of the generators concerned; nothing is deleted then.
    std::vector<CGenerator*> vAffected;
    for (const CLink* pLink : vLinks)
    {
        vAffected.push_back(pLink->GetTargetGenerator());
    }
    vAffected.insert(vAffected.end(), vGenerators.begin(), vGenerators.end());
    const bool bUndoing = App() != nullptr && App()->IsUndoing();
    const int nLosses = CountPotentialNodeEditLosses(vAffected, true);
    if (!bUndoing && nLosses > 0 && !App()->OkayToClearNodeEdits(nLosses))
    {
        return false;
    }

    // The property bar may show the objects (a selected link that a new link replaces, a generator that
    // the generation editor deletes): it lets go of them before they go, and follows the selection
    // afterwards.
    if (!vNodes.empty() || !vLinks.empty() || !vGenerators.empty() || !vSceneObjects.empty())
    {
        ViewNotices().ClearPropertyBar();
    }

    SDeletionNotes sNotes;
    sNotes.m_strUndoLabel = strUndoLabel;
    // Nodes first: the deletion notices of links and generators below delete generated nodes too.
    for (CNode* pNode : vNodes)
    {
        sNotes.m_bAutoComputes = sNotes.m_bAutoComputes || pNode->CausesAutoComputes();
        RecordForDeletion(pNode, bUndo, sNotes.m_strUndoLabel);
        pNode->OnDelete();
        CObjectManager::DeleteNode(pNode, true, true, false);
    }

    // The links into and out of deleted generators, unless listed themselves.
    if (bUndo)
    {
        for (CGenerator* pGenerator : vGenerators)
        {
            std::vector<CLink*> vAttached;
            GetAllLinksFrom(pGenerator, vAttached);
            GetAllLinksTo(pGenerator, vAttached);
            for (CLink* pLink : vAttached)
            {
                if (setListed.count(pLink) == 0 && Contains(m_vLinks, pLink))
                {
                    DeleteLinkNow(pLink, bUndo, sNotes);
                }
            }
        }
    }

    for (CLink* pLink : vLinks)
    {
        CGenerator* pSource = pLink->GetSourceGenerator();
        CGenerator* pTarget = pLink->GetTargetGenerator();
        if (pSource != nullptr && pTarget != nullptr)
        {
            // The target's buffers hold geometry placed through the link.
            pTarget->ClearTreeBuffers();
            pTarget->m_bRebuildVertexBuffers.store(true);
            sNotes.m_bSubDivision = sNotes.m_bSubDivision || pSource->AffectsSubD() || pTarget->AffectsSubD();
            sNotes.m_bShaping = sNotes.m_bShaping || pSource->IsShaping() || pTarget->IsShaping();
        }
        DeleteLinkNow(pLink, bUndo, sNotes);
    }

    for (CGenerator* pGenerator : vGenerators)
    {
        DeleteGeneratorNow(pGenerator, bUndo, sNotes);
    }

    for (OrlDisplayObject* pObject : vSceneObjects)
    {
        DeleteSceneObjectNow(pObject, bUndo, sNotes);
    }

    FinishDeletion(sNotes);
    ViewNotices().RedrawActiveView();
    ViewNotices().RedrawPropertyBars(true, false);
    ViewNotices().SelectionChanged(false);
    return true;
}

// --- Deleting the selection of the views
// --------------------------------------------------------------------

void CTreeModel::DeleteSelectedWindowObjects()
{
    ForgetQuantizedCompute();
    FlushDeletionNotices();
    SDeletionNotes sNotes;
    // The property bar lets go of the objects before they go.
    ViewNotices().ClearPropertyBar();

    // Nodes, deepest first: the selection in pre-order, walked backwards, puts children before parents,
    // so a node's subtree has been dealt with before the node goes.
    std::vector<OrlPropertyContainer*> vSelected;
    GetSelectedDescendants(this, vSelected);
    for (auto it = vSelected.rbegin(); it != vSelected.rend(); ++it)
    {
        auto* pNode = dynamic_cast<CNode*>(*it);
        if (pNode == nullptr || pNode == m_pStartNode)
        {
            continue;
        }
        sNotes.m_bAutoComputes = sNotes.m_bAutoComputes || pNode->CausesAutoComputes();
        if (!pNode->IsHandDrawn())
        {
            // A placed node stays, marked deleted: its generator honours the mark when it recomputes.
            if (pNode->IsSubDivNode() && pNode->GetGenerator() != nullptr)
            {
                ResetCages(pNode->GetGenerator());
            }
            RecordForDeletion(pNode, true);
            pNode->Delete();
            continue;
        }
        RecordForDeletion(pNode, true);
        RecordForDeletion(pNode->GetGenerator(), true);
        RecordForDeletion(pNode->GetNodeParent(), true);
        RecordForDeletion(pNode->GetSupportNode(), true);
        pNode->OnDelete();
        CObjectManager::DeleteNode(pNode, true, true, false);
    }

    const auto Selected = [](const auto& vObjects)
    {
        std::vector<OrlDisplayObject*> vOut;
        for (OrlDisplayObject* pObject : vObjects)
        {
            if (pObject->IsSelected())
            {
                vOut.push_back(pObject);
            }
        }
        return vOut;
    };
    for (OrlDisplayObject* pObject : Selected(m_vCollisionObjects))
    {
        DeleteSceneObjectNow(pObject, true, sNotes);
    }
    // Forces are recorded now and destroyed after every generator and node has been recorded, since
    // their force links change with them.
    const std::vector<OrlDisplayObject*> vForces = Selected(m_vForceObjects);
    for (OrlDisplayObject* pForce : vForces)
    {
        RecordForDeletion(pForce, true);
    }
    for (OrlDisplayObject* pObject : Selected(m_vSceneCameras))
    {
        DeleteSceneObjectNow(pObject, true, sNotes);
    }
    for (OrlDisplayObject* pObject : Selected(m_vProjectors))
    {
        DeleteSceneObjectNow(pObject, true, sNotes);
    }
    if (!vForces.empty())
    {
        for (CGenerator* pGenerator : m_vGenerators)
        {
            RecordForDeletion(pGenerator, true);
            for (CNode* pNode : pGenerator->GetNodes())
            {
                RecordForDeletion(pNode, true);
            }
        }
        for (OrlDisplayObject* pForce : vForces)
        {
            DeleteSceneObjectNow(pForce, false, sNotes);
        }
    }

    std::vector<CGenerator*> vGenerators;
    for (CGenerator* pGenerator : m_vGenerators)
    {
        if (pGenerator->IsSelected() && !pGenerator->IsTreeGenerator())
        {
            vGenerators.push_back(pGenerator);
        }
    }
    for (CGenerator* pGenerator : vGenerators)
    {
        std::vector<CLink*> vAttached;
        GetAllLinksFrom(pGenerator, vAttached);
        GetAllLinksTo(pGenerator, vAttached);
        for (CLink* pLink : vAttached)
        {
            if (Contains(m_vLinks, pLink))
            {
                DeleteLinkNow(pLink, true, sNotes);
            }
        }
        DeleteGeneratorNow(pGenerator, true, sNotes);
    }
    // Only the proxy culling and the display lists follow a deletion in the views; a node marked
    // deleted asks for its own recompute.
    sNotes.m_bSubDivision = false;
    sNotes.m_bShaping = false;
    sNotes.m_bLinks = false;

    FinishDeletion(sNotes);
    ViewNotices().SelectionChanged(false);
    ViewNotices().RedrawActiveView();
}
