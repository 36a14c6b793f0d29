// Hidden state, click places, anchor points, visibility and validity of a node.
// Operations whose full behaviour is still to come keep the framework's behaviour or answer neutrally.
#include "model/CNode.h"

#include "model/CGenerator.h"
#include "model/CNodeRecords.h"

void CNode::Hide(bool bHide)
{
    OrlDisplayObject::Hide(bHide);
    HiddenStateChanged();
}

void CNode::ToggleHidden()
{
    OrlDisplayObject::ToggleHidden();
    HiddenStateChanged();
}

void CNode::HiddenStateChanged()
{
    MarkFrameAsDirty();
    if (m_pGenerator != nullptr)
    {
        m_pGenerator->m_bRebuildVertexBuffers.store(true);
    }
}

bool CNode::IsValid(bool /*bCheckAncestors*/)
{
    return m_bValidPosition.load();
}

bool CNode::HasValidAncestors()
{
    return true;
}
