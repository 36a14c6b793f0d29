#pragma once
// Walks over the child nodes of a node, shared by the node's sources.

#include "model/node/CNode.h"

#include <cstddef>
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

// As ForEachChildNode, for walks that visit every node once and wait on memory for most of each visit
// (the bone pass, the anchor walk, the hierarchy validity): the children's cache lines are asked for
// ahead of their visits, the first line (the one a node's kind is read from) far ahead and, once it is
// there, the lines of the generator and of the children that a visit reads, and those that
// fetchAlso(const CNode&) asks for.
template <class Visit, class FetchAlso>
void ForEachChildNodeFetchingAhead(const OrlDisplayObject& cParent, Visit visit, FetchAlso fetchAlso)
{
    constexpr std::size_t c_nFirstLineAhead = 16;
    constexpr std::size_t c_nNodeAhead = 8;
    const std::vector<OrlDisplayObject*>& vChildren = cParent.GetChildren();
    const std::size_t nCount = vChildren.size();
    for (std::size_t i = 0; i < nCount; ++i)
    {
        if (i + c_nFirstLineAhead < nCount)
        {
            __builtin_prefetch(vChildren[i + c_nFirstLineAhead]);
        }
        if (i + c_nNodeAhead < nCount)
        {
            if (const CNode* pAhead = AsNode(vChildren[i + c_nNodeAhead]))
            {
                __builtin_prefetch(&pAhead->m_pGenerator);
                __builtin_prefetch(&pAhead->GetChildren());
                fetchAlso(*pAhead);
            }
        }
        if (CNode* pNode = AsNode(vChildren[i]))
        {
            visit(*pNode);
        }
    }
}

template <class Visit>
void ForEachChildNodeFetchingAhead(const OrlDisplayObject& cParent, Visit visit)
{
    ForEachChildNodeFetchingAhead(cParent, visit, [](const CNode&) {});
}

// The node's display-object children that are nodes, in child order.
inline std::vector<CNode*> ChildNodes(const CNode& cParent)
{
    std::vector<CNode*> vNodes;
    ForEachChildNode(cParent, [&](CNode& cChild) { vNodes.push_back(&cChild); });
    return vNodes;
}

// Calls visit(CNode&) for cRoot and every node below it, depth first: a node before its children, and
// the children of a node in reverse child order.
template <class Visit>
void ForEachNodeBelow(CNode& cRoot, Visit visit)
{
    std::vector<CNode*> vStack{&cRoot};
    while (!vStack.empty())
    {
        CNode* pNode = vStack.back();
        vStack.pop_back();
        visit(*pNode);
        ForEachChildNode(*pNode, [&](CNode& cChild) { vStack.push_back(&cChild); });
    }
}
} // namespace dvnode
