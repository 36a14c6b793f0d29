// CGenerator's deletion of its generated nodes: through the object factory, or directly where nothing else
// holds them, and the removal of one node from its lists.
#include "model/generator/CGenerator.h"

#include "model/document/CObjectManager.h"
#include "model/node/CNode.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

struct CGenerator::SPendingDeletion
{
    std::unordered_set<CNode*> m_setNodes;
};

void CGenerator::RemoveNode(CNode* pNode)
{
    if (m_pPendingDeletion != nullptr)
    {
        m_pPendingDeletion->m_setNodes.erase(pNode);
    }
    for (std::vector<CNode*>* pList : {&m_vNodes, &m_vVisibleNodes})
    {
        const auto it = std::find(pList->begin(), pList->end(), pNode);
        if (it != pList->end())
        {
            pList->erase(it);
            m_bRebuildVertexBuffers.store(true);
        }
    }
    m_setListedNodes.erase(pNode);
}

void CGenerator::DeleteNodeList(bool bDetach)
{
    m_bRebuildVertexBuffers.store(true);
    std::vector<CNode*> vNodes;
    vNodes.swap(m_vNodes);
    m_vVisibleNodes.clear();
    m_setListedNodes.clear();
    // A node may hang below another node of the same list: deleting the upper one deletes it too and
    // takes it out of the pending set through RemoveNode.
    SPendingDeletion sPending{std::unordered_set<CNode*>(vNodes.begin(), vNodes.end())};
    m_pPendingDeletion = &sPending;
    for (CNode* pNode : vNodes)
    {
        if (pNode == nullptr || sPending.m_setNodes.erase(pNode) == 0)
        {
            continue;
        }
        OrlDisplayObject* pParent = pNode->GetParent();
        if (bDetach && pParent != nullptr && pParent->IsTreeNode())
        {
            pParent->RemoveChild(pNode, true);
        }
        CObjectManager::DeleteNode(pNode, false, true, false);
    }
    m_pPendingDeletion = nullptr;
}

void CGenerator::DeleteGeneratedNodes()
{
    DeleteNodeList(false);
}

void CGenerator::DeleteGeneratedNodesFast()
{
    std::vector<CNode*> vNodes;
    vNodes.swap(m_vNodes);
    m_vVisibleNodes.clear();
    m_setListedNodes.clear();
    // Destroying a node leaves its children orphaned, never deleted, so each node goes exactly once.
    for (CNode* pNode : vNodes)
    {
        delete pNode;
    }
}

void CGenerator::DestroyGeneratedNodes()
{
    MarkParentGeneratorNodeChildrenAsDirty();
    DeleteNodeList(true);
}
