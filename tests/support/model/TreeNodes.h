#pragma once
// The nodes of a model's scene graph of one kind, breadth first from the start node (the order in which
// the tree tests compare meshes and the benchmarks count output vertices), and a node's place in the tree.

#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/tree/CTreeModel.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace dvtest
{
template <class TNode>
std::vector<TNode*> TreeNodesOfKind(CTreeModel& cModel)
{
    std::vector<TNode*> vNodes;
    std::vector<CNode*> vQueue{cModel.GetStartNode()};
    for (std::size_t i = 0; i < vQueue.size(); ++i)
    {
        if (vQueue[i] == nullptr)
        {
            continue;
        }
        for (CNode* pChild : dvnode::ChildNodes(*vQueue[i]))
        {
            vQueue.push_back(pChild);
        }
        if (auto* pNode = dynamic_cast<TNode*>(vQueue[i]))
        {
            vNodes.push_back(pNode);
        }
    }
    return vNodes;
}

// A node's place in the tree: its index among its parent's children, from the root down.
inline std::vector<std::size_t> PlaceInTree(const CNode* pNode)
{
    std::vector<std::size_t> vPlace;
    for (const OrlDisplayObject* pObject = pNode; pObject->GetParent() != nullptr;
         pObject = pObject->GetParent())
    {
        const std::vector<OrlDisplayObject*>& vSiblings = pObject->GetParent()->GetChildren();
        vPlace.push_back(static_cast<std::size_t>(std::find(vSiblings.begin(), vSiblings.end(), pObject) -
                                                  vSiblings.begin()));
    }
    std::reverse(vPlace.begin(), vPlace.end());
    return vPlace;
}
} // namespace dvtest
