#include "model/document/CObjectManager.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CGeneratorGraph.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlConsole.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CCollisionObject.h"
#include "scene/CSceneCamera.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace
{
// The undo label of a new link and of the old links it replaces.
const char* const c_szLinkCreationLabel = "link creation";

// A kind registered under a class identifier: its type and its creator.
struct SKindById
{
    std::string m_strType;
    CObjectManager::NodeCreator m_pCreate = nullptr;
};

// The registered node kinds, by class identifier and by type name.
struct SNodeKinds
{
    std::mutex m_cMutex;
    std::map<ORL_GUID, SKindById> m_mapById;
    std::map<std::string, CObjectManager::NodeCreator> m_mapByType;
    // The type names in the order of their first registration.
    std::vector<std::string> m_vTypes;
};

CObjectManager::NodeCreator CreatorOf(const CObjectManager::NodeCreator& pCreate)
{
    return pCreate;
}

CObjectManager::NodeCreator CreatorOf(const SKindById& sKind)
{
    return sKind.m_pCreate;
}

SNodeKinds& NodeKinds()
{
    static SNodeKinds s_sKinds;
    return s_sKinds;
}

template <class Key, class Entry>
std::unique_ptr<CNode> CreateFrom(const std::map<Key, Entry>& mapKinds, const Key& cKey)
{
    CObjectManager::NodeCreator pCreate = nullptr;
    {
        std::lock_guard<std::mutex> cLock(NodeKinds().m_cMutex);
        const auto it = mapKinds.find(cKey);
        if (it != mapKinds.end())
        {
            pCreate = CreatorOf(it->second);
        }
    }
    return pCreate != nullptr ? pCreate() : nullptr;
}

SModelServices::LinkRemover CurrentLinkRemover()
{
    const SModelServices::LinkRemover pRemover = ModelServices().m_pLinkRemover;
    return pRemover != nullptr ? pRemover : &CObjectManager::RemoveLinksUndoably;
}

std::string NameOf(const CGenerator* pGenerator)
{
    return pGenerator != nullptr ? pGenerator->GetName() : "(none)";
}

// The active display system, when there is one, drops the object; the notice waits for the GUI thread
// when a compute worker deletes the node.
void TellDisplaySystemOfDeletion(OrlBase* pObject)
{
    CTreeModel::NotifyObjectDeletion(pObject);
}

// A generator's level is its depth in the generator tree: every generator below pTop, along the links,
// takes its parent's level plus one (kept within the levels a document may carry). Whoever links a
// generator thus finds it, and what hangs below it, at the levels that the link gives.
void SetLevelsBelow(const CTreeModel& cModel, const CGenerator& cTop)
{
    // The links taken once: a walk of the links per generator below would be quadratic.
    const CGeneratorGraph cGraph(cModel.GetLinks());
    std::vector<const CGenerator*> vOpen{&cTop};
    std::set<const CGenerator*> setSeen{&cTop};
    while (!vOpen.empty())
    {
        const CGenerator* pParent = vOpen.back();
        vOpen.pop_back();
        const int nLevel =
            pParent->GetLevel() < CGenerator::c_nMaxLevel ? pParent->GetLevel() + 1 : CGenerator::c_nMaxLevel;
        for (CGenerator* pChild : cGraph.GetChildrenOf(pParent))
        {
            // A cycle left by an older document ends the walk instead of looping.
            if (setSeen.insert(pChild).second)
            {
                pChild->SetLevel(nLevel);
                vOpen.push_back(pChild);
            }
        }
    }
}

// Takes the node out of its generator's lists.
void RemoveFromGenerator(CNode& cNode)
{
    if (CGenerator* pGenerator = cNode.GetGenerator())
    {
        pGenerator->RemoveNode(&cNode);
    }
}
} // namespace

// --- Generators and links ----------------------------------------------------------------------------------

CGenerator* CObjectManager::NewGenerator(CTreeModel* pModel, CNode* pTemplateNode)
{
    if (pModel == nullptr)
    {
        OrlError("Object Manager : A generator needs a model\n");
        return nullptr;
    }
    if (pTemplateNode == nullptr)
    {
        // A kind whose prototype the model does not hold (its kind is not registered).
        OrlError("Object Manager : A generator needs a node template\n");
        return nullptr;
    }
    auto pGenerator = std::make_unique<CGenerator>(pModel, pTemplateNode);
    pModel->m_vGenerators.push_back(pGenerator.get());
    pGenerator->UpdateForces(pModel->GetForceObjects());
    pModel->GeneratorJoined(*pGenerator);
    return pGenerator.release();
}

CLink* CObjectManager::NewLink(CTreeModel* pModel, CGenerator* pSource, CGenerator* pTarget)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pModel == nullptr)
    {
        OrlError("Object Manager : A link needs a model\n");
        return nullptr;
    }
    if (pModel->WouldMakeCycle(pSource, pTarget))
    {
        OrlError("Object Manager : Cannot link " + NameOf(pSource) + " to " + NameOf(pTarget) + ": " +
                 NameOf(pTarget) + " would become its own ancestor\n");
        return nullptr;
    }
    auto pLink = std::make_unique<CLink>(pModel);
    pLink->SetSourceGenerator(pSource);
    pLink->SetTargetGenerator(pTarget);
    if (pSource != nullptr)
    {
        pSource->MarkNodeChildrenAsDirty();
    }
    if (pTarget != nullptr)
    {
        std::vector<CLink*> vOld;
        pModel->GetAllLinksTo(pTarget, vOld);
        for (CLink* pOld : vOld)
        {
            if (pApp != nullptr)
            {
                pApp->AddToUndoBuffer(pOld, c_szLinkCreationLabel, false);
            }
        }
        if (!vOld.empty() && !CurrentLinkRemover()(pModel, vOld))
        {
            OrlWarning("Object Manager : The link into " + NameOf(pTarget) +
                       " could not be removed; no second link into it was made\n");
            return nullptr;
        }
        if (pTarget->m_bHandDrawn)
        {
            // New strokes under the source go to this target only.
            pTarget->m_bHandDrawnTarget = true;
            std::vector<CGenerator*> vSiblings;
            if (pSource != nullptr)
            {
                pModel->GetAllGeneratorsLinkedFrom(pSource, vSiblings);
            }
            for (CGenerator* pSibling : vSiblings)
            {
                if (pSibling != pTarget)
                {
                    pSibling->m_bHandDrawnTarget = false;
                }
            }
        }
        // The generator's own parent pointer mirrors the link.
        pTarget->SetParentGenerator(pSource);
    }
    pModel->m_vLinks.push_back(pLink.get());
    if (pSource != nullptr && pTarget != nullptr)
    {
        SetLevelsBelow(*pModel, *pSource);
    }
    ViewNotices().RedrawPropertyBars(true, false);
    return pLink.release();
}

CCollisionObject* CObjectManager::NewCollisionObject(CTreeModel* pModel)
{
    if (pModel == nullptr)
    {
        OrlError("Object Manager : A collision object needs a model\n");
        return nullptr;
    }
    return pModel->AddCollisionObject(std::make_unique<CCollisionObject>());
}

CSceneCamera* CObjectManager::NewCamera(CTreeModel* pModel)
{
    if (pModel == nullptr)
    {
        OrlError("Object Manager : A camera needs a model\n");
        return nullptr;
    }
    return pModel->AddSceneCamera(std::make_unique<CSceneCamera>(pModel));
}

CForceObject* CObjectManager::NewForceObject(CTreeModel* pModel, CForceObject::EType eType)
{
    if (pModel == nullptr)
    {
        OrlError("Object Manager : A force needs a model\n");
        return nullptr;
    }
    auto* pForce = new CForceObject;
    if (OrlProperty* pType = pForce->GetTypeProperty())
    {
        pType->SetAsInt(eType);
        // The first kind is the property's own value, which setting it does not mark: the kind counts as
        // set all the same, so that the calculation below names a new force after its kind, whichever.
        pType->ValueChanged();
    }
    pModel->AddForce(pForce, "Force");
    // Calculated now, while the model holds it: the caller gets the force under its kind's name (or, while
    // a document loads, under the name the document gives it), and a name the caller sets stays.
    pForce->CalculateIfDirty();
    pModel->MaterialAssetsChanged(true, false, true);
    pModel->MeshAssetsChanged(true, false, true);
    return pForce;
}

CProjector* CObjectManager::NewProjector(CTreeModel* pModel, CProjector::EType eType)
{
    if (pModel == nullptr)
    {
        OrlError("Object Manager : A projector needs a model\n");
        return nullptr;
    }
    auto* pProjector = new CProjector(pModel);
    if (OrlProperty* pType = pProjector->GetShapeTypeProperty())
    {
        pType->SetAsInt(eType);
    }
    pModel->AddProjector(pProjector, "Projector");
    pProjector->RefreshGeneratorProperties();
    return pProjector;
}

bool CObjectManager::RemoveLinksUndoably(CTreeModel* pModel, const std::vector<CLink*>& vLinks)
{
    return pModel->DeleteObjects(std::vector<OrlPropertyContainer*>(vLinks.begin(), vLinks.end()), true,
                                 c_szLinkCreationLabel);
}

// --- Document windows ------------------------------------------------------------------------------------

CTreeWindow* CObjectManager::NewWindow(EInitialTreeType eType)
{
    if (eType != INITIAL_TREE_DEFAULT && eType != INITIAL_TREE_EMPTY)
    {
        OrlError("Object Manager : Unknown new window type\n");
        return nullptr;
    }
    const SModelServices::WindowCreator pCreate = ModelServices().m_pWindowCreator;
    if (pCreate == nullptr)
    {
        OrlError("Object Manager : No document window can be made: the window layer registered none\n");
        return nullptr;
    }
    return pCreate();
}

// --- Nodes -------------------------------------------------------------------------------------------------

void CObjectManager::DeleteNode(CNode* pNode, bool bRemoveFromGenerator, bool bDetachChildren,
                                bool bParentKeepsList)
{
    if (pNode == nullptr)
    {
        return;
    }
    // A copy: children leave the list while the walk goes on.
    const std::vector<OrlDisplayObject*> vChildren = pNode->GetChildren();
    for (OrlDisplayObject* pChild : vChildren)
    {
        if (bDetachChildren)
        {
            pChild->SetParent(nullptr, false);
            pNode->RemoveChild(pChild, false);
        }
        std::vector<OrlDisplayObject*> vSubtree;
        pChild->GetDescendants(vSubtree, false);
        for (auto it = vSubtree.rbegin(); it != vSubtree.rend(); ++it)
        {
            if (CNode* pSubNode = dynamic_cast<CNode*>(*it))
            {
                RemoveFromGenerator(*pSubNode);
            }
            (*it)->OnDelete();
            TellDisplaySystemOfDeletion(*it);
            // Its descendants are gone already; destruction takes it out of its parent's list.
            delete *it;
        }
    }
    if (bRemoveFromGenerator)
    {
        RemoveFromGenerator(*pNode);
    }
    pNode->OnDelete();
    if (bParentKeepsList)
    {
        pNode->SetSkipDetach(true);
    }
    if (pNode->IsSelected())
    {
        ViewNotices().RedrawPropertyBars(true, false);
    }
    TellDisplaySystemOfDeletion(pNode);
    delete pNode;
}

// --- Node kinds: registration table ----------------------------------------------------------------------

void CObjectManager::RegisterNodeKind(const ORL_GUID& cClassId, const std::string& strType,
                                      NodeCreator pCreate)
{
    if (pCreate == nullptr)
    {
        return;
    }
    SNodeKinds& sKinds = NodeKinds();
    std::lock_guard<std::mutex> cLock(sKinds.m_cMutex);
    // Some kinds share a class identifier: the identifier stays with the kind that registered it first,
    // and only that kind's own registration replaces its creator.
    const auto itById = sKinds.m_mapById.find(cClassId);
    if (itById == sKinds.m_mapById.end())
    {
        sKinds.m_mapById[cClassId] = SKindById{strType, pCreate};
    }
    else if (itById->second.m_strType == strType)
    {
        itById->second.m_pCreate = pCreate;
    }
    if (sKinds.m_mapByType.find(strType) == sKinds.m_mapByType.end())
    {
        sKinds.m_vTypes.push_back(strType);
    }
    sKinds.m_mapByType[strType] = pCreate;
}

bool CObjectManager::HasNodeKinds()
{
    SNodeKinds& sKinds = NodeKinds();
    std::lock_guard<std::mutex> cLock(sKinds.m_cMutex);
    return !sKinds.m_mapByType.empty();
}

std::vector<std::string> CObjectManager::GetNodeKindTypes()
{
    SNodeKinds& sKinds = NodeKinds();
    std::lock_guard<std::mutex> cLock(sKinds.m_cMutex);
    return sKinds.m_vTypes;
}

std::unique_ptr<CNode> CObjectManager::CreateNode(const ORL_GUID& cClassId)
{
    return CreateFrom(NodeKinds().m_mapById, cClassId);
}

std::unique_ptr<CNode> CObjectManager::CreateNode(const std::string& strType)
{
    return CreateFrom(NodeKinds().m_mapByType, strType);
}
