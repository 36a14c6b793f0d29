// The object deletion of CTreeModel: explicit lists of nodes, links, generators, force objects and
// collision objects leave the model, with undo records when asked.

#include "model/CTreeModel.h"

#include "model/CGenerator.h"
#include "model/CLink.h"
#include "model/CNode.h"
#include "model/CObjectManager.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlSysApp.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"

#include <algorithm>
#include <unordered_set>

namespace
{
using ObjectSet = std::unordered_set<const OrlPropertyContainer*>;

template <typename T>
bool Contains(const std::vector<T*>& vList, const T* pObject)
{
    return std::find(vList.begin(), vList.end(), pObject) != vList.end();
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

void Warn(const std::string& strText)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->PrintToConsole(strText);
    }
}
} // namespace

bool CTreeModel::DeleteObjects(const std::vector<OrlPropertyContainer*>& vObjects, bool bUndo)
{
    BreakQuantizedCompute();
    // A new compute starts from scratch: nothing may point at what goes now.
    m_vQuantumGenerators.clear();
    m_vQuantumPrevious.clear();
    m_setQuantumWaiting.clear();

    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const auto Record = [&](OrlSandboxIcon* pObject)
    {
        if (bUndo && pApp != nullptr)
        {
            pApp->AddToUndoBuffer(pObject, "object deletion", false);
        }
    };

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
            Warn("<warning>Tree Model : The tree generator and its start node cannot be deleted\n");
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
        else if (auto* pLink = dynamic_cast<CLink*>(pObject))
        {
            vLinks.push_back(pLink);
        }
        else if (auto* pGenerator = dynamic_cast<CGenerator*>(pObject))
        {
            if (Contains(m_vGenerators, pGenerator))
            {
                vGenerators.push_back(pGenerator);
            }
        }
        else if (auto* pForce = dynamic_cast<CForceObject*>(pObject))
        {
            if (Contains(m_vForceObjects, pForce))
            {
                vSceneObjects.push_back(pForce);
            }
        }
        else if (auto* pCollision = dynamic_cast<CCollisionObject*>(pObject))
        {
            if (Contains(m_vCollisionObjects, pCollision))
            {
                vSceneObjects.push_back(pCollision);
            }
        }
    }

    bool bLinksChanged = false;
    const auto DeleteLink = [&](CLink* pLink)
    {
        Record(pLink);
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
        bLinksChanged = true;
    };

    // Nodes first: the deletion notices of links and generators below delete generated nodes too.
    for (CNode* pNode : vNodes)
    {
        if (pNode->CausesAutoComputes())
        {
            m_bCullProxies = true;
        }
        Record(pNode);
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
                    DeleteLink(pLink);
                }
            }
        }
    }

    for (CLink* pLink : vLinks)
    {
        if (Contains(m_vLinks, pLink))
        {
            DeleteLink(pLink);
        }
    }

    for (CGenerator* pGenerator : vGenerators)
    {
        if (pGenerator->GetTemplateNode() != nullptr && pGenerator->GetTemplateNode()->CausesAutoComputes())
        {
            m_bCullProxies = true;
        }
        Record(pGenerator);
        pGenerator->OnDelete();
        Erase(m_vGenerators, pGenerator);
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
    }

    bool bForcesChanged = false;
    OrlDisplaySystem* pDisplay = pApp != nullptr ? pApp->GetActiveDisplaySystem() : nullptr;
    for (OrlDisplayObject* pObject : vSceneObjects)
    {
        Record(pObject);
        if (pDisplay != nullptr)
        {
            pDisplay->RemoveObject(pObject);
        }
        pObject->OnDelete();
        if (auto* pForce = dynamic_cast<CForceObject*>(pObject))
        {
            Erase(m_vForceObjects, pForce);
            bForcesChanged = true;
        }
        else
        {
            Erase(m_vCollisionObjects, dynamic_cast<CCollisionObject*>(pObject));
        }
        delete pObject;
    }

    if (bForcesChanged)
    {
        // Force groups and the nodes' force links drop the deleted forces.
        UpdateForcesOnGenerators();
    }
    if (!vGenerators.empty())
    {
        GeneratorsChanged();
    }
    if (bLinksChanged)
    {
        NeedsCompute();
        m_bCullProxies = true;
    }
    UpdateActiveGenerators();
    if (pApp != nullptr)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawPropertyBars(true, false);
    }
    m_bClearDisplayLists = true;
    return true;
}
