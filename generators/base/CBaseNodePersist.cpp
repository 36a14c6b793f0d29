#include "generators/base/CBaseNode.h"

// The Base node's element: the node's own, after which the frame is computed again.

void CBaseNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
