/*
 * Makes nodes through a table of registered creator functions and destroys nodes together with
 * their subtrees. Registration fills two maps under one mutex, one keyed by class identifier and
 * one by type name, and the CreateNode overloads look their creator up there. Deletion first
 * flattens the subtree into a list, then takes the nodes off their generators, notifies and frees
 * them, ending with the node asked for.
 */
#include "model/CObjectManager.h"

#include "model/CGenerator.h"
#include "model/CNode.h"

#include "framework/OrlSysApp.h"

#include <map>
#include <mutex>
#include <vector>

namespace
{
// The registered node kinds, by class identifier and by type name.
struct SNodeKinds
{
    std::mutex m_cMutex;
    std::map<ORL_GUID, CObjectManager::NodeCreator> m_mapById;
    std::map<std::string, CObjectManager::NodeCreator> m_mapByType;
};

SNodeKinds& NodeKinds()
{
    // Built on the first call, so kinds can register during static initialisation whatever the
    // order of the source files.
    static SNodeKinds s_sKinds;
    return s_sKinds;
}

template <class Key>
std::unique_ptr<CNode> CreateFrom(const std::map<Key, CObjectManager::NodeCreator>& mapKinds, const Key& cKey)
{
    CObjectManager::NodeCreator pCreate = nullptr;
    {
        // The lock covers only the lookup. The creator runs after its release, so a creator that
        // itself calls CreateNode or RegisterNodeKind does not deadlock.
        std::lock_guard<std::mutex> cLock(NodeKinds().m_cMutex);
        const auto it = mapKinds.find(cKey);
        if (it != mapKinds.end())
        {
            pCreate = it->second;
        }
    }
    return pCreate != nullptr ? pCreate() : nullptr;
}

// The descendant nodes of pNode, each after its own descendants.
void CollectDescendantsDeepestFirst(const CNode& cNode, std::vector<CNode*>& vNodes)
{
    // With children B and D, where B has child C, the result is C, B, D. A child that is not a
    // node is skipped with everything below it.
    for (OrlDisplayObject* pChild : cNode.GetChildren())
    {
        if (CNode* pChildNode = dynamic_cast<CNode*>(pChild))
        {
            CollectDescendantsDeepestFirst(*pChildNode, vNodes);
            vNodes.push_back(pChildNode);
        }
    }
}
} // namespace

void CObjectManager::DeleteNode(CNode* pNode, bool bRemoveFromGenerator, bool /*bDetachChildren*/,
                                bool /*bFlag*/)
{
    if (pNode == nullptr)
    {
        return;
    }
    // Collected before anything is destroyed, because each destruction changes a child list that
    // the walk reads.
    std::vector<CNode*> vDescendants;
    CollectDescendantsDeepestFirst(*pNode, vDescendants);
    for (CNode* pDescendant : vDescendants)
    {
        if (CGenerator* pGenerator = pDescendant->GetGenerator())
        {
            pGenerator->RemoveNode(pDescendant);
        }
        pDescendant->OnDelete();
        // Its children are gone already; destruction takes it out of its parent's list.
        delete pDescendant;
    }
    if (bRemoveFromGenerator && pNode->GetGenerator() != nullptr)
    {
        pNode->GetGenerator()->RemoveNode(pNode);
    }
    pNode->OnDelete();
    if (pNode->IsSelected() && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
    }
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
    sKinds.m_mapById[cClassId] = pCreate;
    sKinds.m_mapByType[strType] = pCreate;
}

std::unique_ptr<CNode> CObjectManager::CreateNode(const ORL_GUID& cClassId)
{
    return CreateFrom(NodeKinds().m_mapById, cClassId);
}

std::unique_ptr<CNode> CObjectManager::CreateNode(const std::string& strType)
{
    return CreateFrom(NodeKinds().m_mapByType, strType);
}
