#pragma once
// The start that the kinds' Calculate (their reaction to edited properties) shares: the node base's
// reaction first, and the kind's own only once the node's properties exist.
//
// Threading: as Calculate, the user-interface thread.

#include "model/node/CNode.h"

namespace dvkind
{
// The node base's reaction to cNode's edited properties, unless the node's updates are suppressed; true
// when it ran and the node's properties are added, so that the kind goes on to react to its changed
// records.
inline bool CalculateNodeBase(CNode& cNode)
{
    if (cNode.m_bSuppressCalculate.load())
    {
        return false;
    }
    cNode.CNode::Calculate();
    return cNode.m_bPropertiesAdded.load();
}
} // namespace dvkind
