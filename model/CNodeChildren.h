#pragma once
// Walks over the child nodes of a node, shared by the node's sources.

#include "model/CNode.h"

#include <vector>

namespace dvnode
{
// Calls visit(CNode&) for each display-object child of cParent that is a node, in child order.
template <class Visit>
void ForEachChildNode(const OrlDisplayObject& cParent, Visit visit)
{
    // Only nodes answer IsTreeNode (CNode's answer is final), which is far cheaper than a dynamic cast on
    // walks over every node of a model.
    for (OrlDisplayObject* pChild : cParent.GetChildren())
    {
        if (pChild != nullptr && pChild->IsTreeNode())
        {
            visit(*static_cast<CNode*>(pChild));
        }
    }
}

// The node's display-object children that are nodes, in child order.
inline std::vector<CNode*> ChildNodes(const CNode& cParent)
{
    std::vector<CNode*> vNodes;
    ForEachChildNode(cParent, [&](CNode& cChild) { vNodes.push_back(&cChild); });
    return vNodes;
}
} // namespace dvnode
