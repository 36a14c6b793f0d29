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
    for (OrlDisplayObject* pChild : cParent.GetChildren())
    {
        if (CNode* pNode = dynamic_cast<CNode*>(pChild))
        {
            visit(*pNode);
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
