// The cage's document element: the node's own, and a loaded cage computes again.
#include "generators/stitch/CCageNode.h"

void CCageNode::Save(OrlXMLInterface* pXml)
{
    CNode::Save(pXml);
}

void CCageNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
