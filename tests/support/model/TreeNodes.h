#pragma once
// The nodes of a model's scene graph of one kind, breadth first from the start node: the order in which
// the tree tests compare meshes and the benchmarks count output vertices.

#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/tree/CTreeModel.h"

#include <cstddef>
#include <vector>

namespace dvtest
{
template <class TNode> std::vector<TNode*> TreeNodesOfKind(CTreeModel& cModel)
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
} // namespace dvtest
