#pragma once
// Walks over the child nodes of a node, shared by the node's sources.

#include "model/node/CNode.h"

#include <vector>

namespace dvnode
{
// The node that pObject is; null for other display objects (and for null). Only nodes answer IsTreeNode
// (CNode's answer is final), which is far cheaper than a dynamic cast on walks over every node.
inline CNode* AsNode(OrlDisplayObject* pObject)
{
    return pObject != nullptr && pObject->IsTreeNode() ? static_cast<CNode*>(pObject) : nullptr;
}
inline const CNode* AsNode(const OrlDisplayObject* pObject)
{
    return pObject != nullptr && pObject->IsTreeNode() ? static_cast<const CNode*>(pObject) : nullptr;
}

// Calls visit(CNode&) for each display-object child of cParent that is a node, in child order.
template <class Visit>
void ForEachChildNode(const OrlDisplayObject& cParent, Visit visit)
{
    for (OrlDisplayObject* pChild : cParent.GetChildren())
    {
        if (CNode* pNode = AsNode(pChild))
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
