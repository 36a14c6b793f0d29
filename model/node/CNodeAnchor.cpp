// The node's side of the anchor object: the stitch placement hook and the list of attached anchors (whose
// notice to the anchors at the node's end is in model/tree/NodeModelLinks.cpp).
#include "model/node/CNode.h"

#include "model/services/CModelViewNotices.h"

#include <algorithm>

void CNode::AutoPosition(const OrlVec3& /*vecPoint*/, const OrlVec3& /*vecLookVector*/) {}

void CNode::HandleAnchorForNode(bool bSkip)
{
    ViewNotices().HandleAnchorForNode(this, bSkip);
}

void CNode::CAnchorList::Add(CAnchor* pAnchor)
{
    if (pAnchor != nullptr && std::find(m_vAnchors.begin(), m_vAnchors.end(), pAnchor) == m_vAnchors.end())
    {
        m_vAnchors.push_back(pAnchor);
    }
}

void CNode::CAnchorList::Remove(CAnchor* pAnchor)
{
    m_vAnchors.erase(std::remove(m_vAnchors.begin(), m_vAnchors.end(), pAnchor), m_vAnchors.end());
}
