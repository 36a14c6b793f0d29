#include "model/CObjectManager.h"

#include "model/CGenerator.h"
#include "model/CNode.h"

#include "framework/OrlSysApp.h"

#include <vector>

namespace
{
// The descendant nodes of pNode, each after its own descendants.
void CollectDescendantsDeepestFirst(const CNode& cNode, std::vector<CNode*>& vNodes)
{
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
