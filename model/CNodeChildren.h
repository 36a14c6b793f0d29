#pragma once
// A visitor over the child nodes of a node, shared by the node's sources.

#include "model/CNode.h"

#include <vector>

namespace dvnode
{
// The node's display-object children that are nodes, in child order.
inline std::vector<CNode*> ChildNodes(const CNode& cParent)
{
    std::vector<CNode*> vNodes;
    for (OrlDisplayObject* pChild : cParent.GetChildren())
    {
        if (CNode* pNode = dynamic_cast<CNode*>(pChild))
        {
            vNodes.push_back(pNode);
        }
    }
    return vNodes;
}
} // namespace dvnode
