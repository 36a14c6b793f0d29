#pragma once
// What the kinds' Calculate (their reaction to edited properties) shares: the node base's reaction first,
// the kind's own only once the node's properties exist, and the mark each changed record asks for.
//
// Threading: as Calculate, the user-interface thread.

#include "model/node/CNode.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CModelViewNotices.h"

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

// The mark that the changed record sRec asks of cNode: a plain enumeration redraws the property bars
// (refilled with bRefillBars), else a record that dirties the frame marks the frame, else one that dirties
// the skin marks the skin.
inline void MarkForChangedRecord(CNode& cNode, const SPropertyRec& sRec, bool bRefillBars)
{
    if (sRec.m_bPlainEnumeration)
    {
        ViewNotices().RedrawPropertyBars(bRefillBars, false);
    }
    else if (sRec.m_bDirtiesFrame)
    {
        cNode.MarkFrameAsDirty();
    }
    else if (sRec.m_bDirtiesSkin)
    {
        cNode.MarkSkinAsDirty();
    }
}
} // namespace dvkind
